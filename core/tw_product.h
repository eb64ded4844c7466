// The product's identity as captions, report headers, system descriptions,
// its settings key and its data folders name it.
#pragma once

inline constexpr char kProductName[] = "Pravix";
inline constexpr char kProductVersion[] = "2.0";
inline constexpr char kProductEdition[] = "";
// The maker's short name (in captions, menu entries and the crash report)
// and the product number, which name the product's data folders.
inline constexpr char kProductMakerShortName[] = "Vostrelin";
inline constexpr char16_t kProductMakerShortNameW[] = u"Vostrelin";
inline constexpr char16_t kProductNumberW[] = u"52904";
// The page the framework's help on regular expressions opens.
inline constexpr char16_t kRegexSyntaxAddress[] = u"https://www.pcre.org/current/doc/html/pcre2syntax.html";

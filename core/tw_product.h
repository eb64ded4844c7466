// The product's identity as captions, report headers, system descriptions
// and its settings key name it.
#pragma once

inline constexpr char kProductName[] = "Pravix";
inline constexpr char kProductVersion[] = "2.0";
inline constexpr char kProductEdition[] = "";

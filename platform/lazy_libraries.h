// The window, drawing, font and sound libraries, libdbus, and the text (ICU),
// TLS and digest (OpenSSL) and pattern (PCRE2) libraries are loaded on first
// use (lazy_libraries.cpp): a program that never calls them never loads them.
#pragma once

enum class LazyLibrary {
  kCairo,
  kPixman,
  kFontconfig,
  kFreetype,
  kAlsa,
  kX11,
  kXkbcommon,
  kXfixes,
  kXext,
  kDbus,
  kIcuuc,
  kIcui18n,
  kSsl,
  kCrypto,
  kPcre2_8,
  kPcre2_16,
  kSm,
  kIce,
  kXrandr,
  kXinerama,
};

// Whether the library has been loaded by this process's calls.
bool lazy_library_loaded(LazyLibrary library);
// Loads the library now if need be; false when it cannot be loaded here.
// A library that is optional (the X extensions' XRandR and Xinerama) is
// asked this before its functions are called: a call into a library that
// cannot be loaded ends the program.
bool lazy_library_available(LazyLibrary library);

// The window, drawing, font and sound libraries and libdbus are loaded on first use
// (lazy_libraries.cpp): a program that never calls them never loads them.
#pragma once

enum class LazyLibrary { kCairo, kPixman, kFontconfig, kFreetype, kAlsa, kX11, kXkbcommon, kXfixes, kXext, kDbus };

// Whether the library has been loaded by this process's calls.
bool lazy_library_loaded(LazyLibrary library);

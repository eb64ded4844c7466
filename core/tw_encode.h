// Text encodings that need no code page: byte-order marks and byte swapping.
// (Conversions through a code page are in system/tw_codepage.h.)
#pragma once

#include <cstdint>

// Encoding codes of String::detect_encoding and String::strip_bom.
constexpr int kEncodingNone = 1;     // no mark: 8-bit text
constexpr int kEncodingUtf16LE = 2;  // FF FE
constexpr int kEncodingUtf16BE = 3;  // FE FF
constexpr int kEncodingUtf8 = 4;     // EF BB BF

void uint16_swap_in_place(uint16_t* value);
void uint32_swap_in_place(uint32_t* value);
uint16_t uint16_byte_swap(uint16_t value);
uint32_t uint32_byte_swap(uint32_t value);

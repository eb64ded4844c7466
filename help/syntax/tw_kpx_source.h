// The text encodings of KPX sources. A document's text is 8-bit text in
// code page 1252, and the bytecode keeps it byte for byte; a source file may
// be written in UTF-8 (with or without a byte-order mark) or in code page
// 1252, and is brought to code page 1252 before it is compiled.
#pragma once

#include "core/tw_string.h"

// In place: a UTF-8 byte-order mark is removed; text that is well-formed
// UTF-8 and holds characters beyond ASCII is converted to code page 1252
// (a character the code page lacks becomes "?"); any other text is code
// page 1252 already and stays as it is.
void kpx_source_decode(String* text);

// Topic bytecode: the compiled content of a topic and the body of a topic in
// a compiled document file. A topic is a sequence of commands:
//
//   u8 command id (1..87), u8 parameter count n (0..255), n parameters
//
// A parameter is a variable reference, the byte 0xFF followed by a u8 name
// length and the name, or a value in the tagged binary form of Var (a tag
// byte 0..26 and its data; a text has tag 1, 2 or 3 with a u8, u16 or u32
// length chosen by its length). A run of document text is the command get
// with one text parameter; integers are tag 11, rationals tag 16, Booleans
// tags 5 and 6. Little-endian throughout.
#pragma once

#include <cstdint>

#include "core/tw_stream.h"
#include "help/model/tw_kpx_records.h"

constexpr uint8_t kKPXVariableTag = 0xFF;
// The most parameters a command, and the most bytes a variable name, can
// hold in the encoding.
constexpr int kKPXMaxParameters = 255;
constexpr int kKPXMaxVariableName = 255;

// Writes a run of document text as a get command; an empty run writes
// nothing.
bool bytecode_text_write(OutputStream* out, const char* bytes, int length);
// Writes a command without parameters.
bool bytecode_bare_write(OutputStream* out, uint8_t id);
// Writes a command; false (nothing written) when it cannot be encoded: more
// than 255 parameters, a variable name longer than 255 bytes, or a value
// without a tagged form.
bool bytecode_command_write(OutputStream* out, const KPXCommand& command);
// Reads one command: id, parameters, variable references by name with no
// value. False when the bytes end first or a value cannot be read.
bool bytecode_command_decode(ByteStream* in, KPXCommand* command);

// The KPX compiler: turns a document's source into topics. It cuts the
// source into topics at every topic command, registers index keywords,
// contents entries and sections, expands the compile-time commands (const,
// load, parse of a literal text), converts pictures to PNG, and writes every
// other command, and every run of document text, into the current topic's
// bytecode (help/compiler/tw_kpx_bytecode.h). Laying out is left to
// rendering.
//
// Source syntax: every character other than backslash, tab, CR and LF is
// document text; a line break (CR LF, LF CR, CR or LF) ends the paragraph
// and compiles to para, a tab to tab; two backslashes stand for one
// backslash; a backslash and an asterisk open a comment that runs to the
// next asterisk and backslash; any other backslash starts a command
// (help/syntax/tw_kpx_parse.h), which consumes a line break directly after
// it.
#pragma once

#include "core/tw_stream.h"
#include "help/model/tw_kpx_document.h"

// Error codes of the compiler (the codes of parsing are 1 to 13).
constexpr int kKPXErrorPropertySyntax = 14;
constexpr int kKPXErrorUnexpectedEnd = 15;
constexpr int kKPXErrorUnclosed = 16;
constexpr int kKPXErrorBitmapOpen = 17;
constexpr int kKPXErrorBitmapConvert = 18;
// Limits that keep a hostile or broken source from exhausting the program:
// nested load and parse, and the nested source they bring in altogether;
// the encoding's bounds; the size of one topic's bytecode.
constexpr int kKPXErrorNestingDepth = 19;
constexpr int kKPXErrorExpansion = 20;
constexpr int kKPXErrorTooManyParameters = 21;
constexpr int kKPXErrorNameTooLong = 22;
constexpr int kKPXErrorTopicTooLarge = 23;

// How deep load and parse may nest.
constexpr int kKPXMaxNesting = 64;
// The nested source (loaded files, parsed texts) one compile may bring in.
constexpr int64_t kKPXMaxExpansion = INT64_C(64) << 20;
// The largest bytecode of one topic.
constexpr int kKPXMaxTopicBytecode = 256 << 20;

// Compiles the document's source from its start into topics and tables;
// the previous topics, tables, constants and warnings are dropped. Without a
// measuring canvas or without a source it does nothing and returns true.
// False on an error that stops the compile (the topics compiled so far
// remain, the warnings say why); errors that let compiling go on only add
// warnings. Every topic's rendition is emptied.
bool compile_document(KPXDocument* document);

// Compiles one scanner, from its start, into the document's current output
// (false without one).
// A nested stream (a loaded file, a literal parse text) counts against the
// nesting and expansion limits; passing one stops the whole compile. Each
// stream has its own stack of open links.
bool compile_stream(KPXDocument* document, Streng* scanner, bool top_level);

// Writes a command to the current output; false (with a warning) when it
// cannot be encoded or the topic grows too large.
bool command_write(KPXDocument* document, const KPXCommand& command);

// Converts the picture of a bitmap command (width, height, kind, data) for
// the bytecode: embedded and packed kinds are decoded, picture files loaded
// and encoded as PNG (kind 6).
void bitmap_convert(KPXDocument* document, KPXCommand* command);
// Inflates a zlib stream in place; false (text unchanged) for a damaged or
// truncated stream or one that would pass 64 MB.
bool kpx_picture_inflate(String* s);

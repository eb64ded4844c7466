// CSV records: comma- (or otherwise) separated values read from and written
// to byte streams in four encodings, with quoted fields that may span lines
// and optional comment lines; separator guessing; column headings.
//
// Encodings: 0 8-bit text in the caller's code page, 1 UTF-8, 2 UTF-16
// little-endian, 3 UTF-16 big-endian. A record read in encoding 3 is handed
// out as UTF-16 little-endian, like one read in encoding 2.
#pragma once

#include <cstdint>

#include "core/tw_collection.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

constexpr int32_t kCsvEncodingAnsi = 0;
constexpr int32_t kCsvEncodingUtf8 = 1;
constexpr int32_t kCsvEncodingUtf16Le = 2;
constexpr int32_t kCsvEncodingUtf16Be = 3;

// The flag word shared by the reader, splitter, unquoter and writer.
constexpr uint32_t kCsvComments = 0x1;     // a record starting with '#' is a comment line
constexpr uint32_t kCsvAppend = 0x2;       // the reader appends to the field list
constexpr uint32_t kCsvBackslash = 0x8;    // a backslash takes the next character literally
constexpr uint32_t kCsvQuoteAll = 0x20;    // the writer quotes every field
constexpr uint32_t kCsvKeepBlanks = 0x40;  // no skipping of spaces, no trimming

// Byte-order-mark kind (ByteStream::read_bom) to CSV encoding.
int csv_encoding_from_bom(int bom_kind);
bool csv_encoding_is_wide(int encoding);
// Reads the byte-order mark at the stream's position and gives its encoding.
int csv_encoding_of_stream(ByteStream* stream);

// The raw text of one record (without its line break); false at the end of
// the stream. Null or empty separators: the record runs to the first line
// break outside double quotes. comments (may be null) collects comment lines
// when kCsvComments is set.
bool csv_record_read(ByteStream* stream, String* record, int encoding, uint32_t flags, const char* separators,
                     String* comments);
// Appends the record's unquoted fields to the list; empty separators mean ",".
void csv_record_split(const String* record, Vector<String>* fields, const char* separators, int encoding,
                      uint32_t flags);
// Clears the list (unless kCsvAppend), reads one record and splits it.
bool csv_record_read_fields(ByteStream* stream, Vector<String>* fields, int encoding, uint32_t flags,
                            const char* separators, String* comments);
// Reads one record, guesses its separator (stored through separator_out) and
// splits it; true when some field is not empty.
bool csv_record_read_guessing(ByteStream* stream, Vector<String>* fields, int encoding, uint32_t flags,
                              char* separator_out, String* comments);
// The first record of a file: the encoding from the byte-order mark, then as
// csv_record_read_guessing.
bool csv_record_read_first(ByteStream* stream, Vector<String>* fields, int* encoding_out, uint32_t flags,
                           char* separator_out, String* comments);
// ',', TAB, ';' or '|': the one that occurs most often outside double quotes
// (ties in that order); ',' when none occurs.
char csv_separator_guess(const String* record, int encoding);

void csv_field_unquote(String* field, uint32_t flags);
void csv_field_unquote_wide(String* field, uint32_t flags);

// line_text: a zero-terminated 8-bit text for kCsvEncodingAnsi and
// kCsvEncodingUtf8, UTF-16 for the UTF-16 encodings, or null. It replaces
// the line breaks inside a field and ends a record. Both give false when
// the stream refuses a write.
bool csv_field_write(OutputStream* stream, const String& field, int encoding, uint32_t flags, const void* line_text);
bool csv_record_write(OutputStream* stream, int encoding, uint32_t flags, const Collection<String>& fields,
                      char separator, const void* line_text);

// Code-page conversions of fields; the results of the conversions.
bool csv_field_widen(String* field, bool wide, int code_page);
bool csv_fields_widen(Vector<String>* fields, bool wide, int code_page);
bool csv_fields_narrow(Vector<String>* fields, bool wide, int code_page);

// The styles of column headings.
constexpr int kColumnNameLetters = 0;  // spreadsheet letters (0 A, 25 Z, 26 AA, 702 AAA); any other style too
constexpr int kColumnNameNumbers = 1;  // the number index + 1
// A column heading; a negative index gives an empty text.
void column_name_make(int style, int index, String* out);

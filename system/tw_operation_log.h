// The header and closing lines of the logs of long operations: the product,
// what was performed and when, and the time it took.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

class OutputStream;

// Flags of the report header.
constexpr unsigned kHeaderNoProductName = 0x1;
constexpr unsigned kHeaderNoVersion = 0x2;
constexpr unsigned kHeaderNoTickNote = 0x4;
constexpr unsigned kHeaderNoLineBreak = 0x8;
// Flag of the completion note: append without trimming and spacing.
constexpr unsigned kCompletionDirect = 0x10;

// Appends the header of an operation report: the product's name and
// version, then "<verb> performed on <date and time>\r\n".
void performed_on_header_append(String& out, const char* verb, unsigned flags);
void performed_on_header_append_w(String& out, const char* verb, unsigned flags);
// The same written to a stream, 8-bit / UTF-16.
void performed_on_header_write(OutputStream& out, const char* verb, unsigned flags);
void performed_on_header_write_w(OutputStream& out, const char* verb, unsigned flags);
void header_tick_note();
uint32_t header_elapsed_ms();
// Appends "Operation completed: <date and time>\r\nElapsed time: <duration>".
void completion_note_append(String& out, unsigned flags, int64_t ms);
void completion_note_append_w(String& out, unsigned flags, int64_t ms);
void completion_note_since_header(String& out, unsigned flags);
// The stream forms cannot look back, so they never trim: "\r\n\r\n" and
// the note, or with kCompletionDirect the note alone.
void completion_note_write(OutputStream& out, unsigned flags, int64_t ms);
void completion_note_write_w(OutputStream& out, unsigned flags, int64_t ms);

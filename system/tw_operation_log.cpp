/*
 * Builds the opening and closing lines of operation reports, appended to a String or written to an
 * OutputStream. The 8-bit append functions compose the wording; the _w forms widen their result,
 * and the write forms fill a temporary String and pass its bytes on. Unless told not to, a header
 * stores the tick count in one process-wide variable, from which completion_note_since_header
 * later measures, so the header has to come first. The latest header wins: overlapping operations
 * that need their own times must pass ms themselves.
 */
#include "system/tw_operation_log.h"

#include <atomic>
#include <cstring>

#include "core/tw_product.h"
#include "core/tw_stream.h"
#include "platform/threads.h"
#include "system/tw_locale.h"
#include "system/tw_system_private.h"
#include "system/tw_ticks.h"

namespace {

// The tick count of the last report header.
std::atomic<uint32_t> g_header_tick{0};

}  // namespace

using system_private::is_blank;
using system_private::widen;

void performed_on_header_append(String& out, const char* verb, unsigned flags) {
  if (!(flags & kHeaderNoProductName)) {
    out.append(kProductName);
    out.append_char(' ');
  }
  if (!(flags & kHeaderNoVersion)) {
    out.append(kProductVersion);
    out.append_char(' ');
  }
  if (!(flags & kHeaderNoLineBreak)) out.append("\r\n", 2);
  if (verb && *verb) {
    size_t n = std::strlen(verb);
    out.append(verb, static_cast<int>(n));
    // A verb that ends in a line break starts a new sentence: "Copy\n" gives "Copy\nPerformed on
    // ", while "Copy" gives "Copy performed on ".
    out.append(verb[n - 1] == '\n' ? "P" : " p");
  } else {
    out.append("P");
  }
  out.append("erformed on ");
  out.append_string(current_date_time_text());
  out.append("\r\n", 2);
  if (!(flags & kHeaderNoTickNote)) header_tick_note();
}

void performed_on_header_append_w(String& out, const char* verb, unsigned flags) {
  String narrow;
  performed_on_header_append(narrow, verb, flags);
  out.append_string(widen(narrow));
}

void performed_on_header_write(OutputStream& out, const char* verb, unsigned flags) {
  String text;
  performed_on_header_append(text, verb, flags);
  out.write(text.data, text.length);
}

void performed_on_header_write_w(OutputStream& out, const char* verb, unsigned flags) {
  String text;
  performed_on_header_append_w(text, verb, flags);
  out.write(text.data, text.length);
}

void header_tick_note() { g_header_tick = GetTickCount(); }

uint32_t header_elapsed_ms() { return tick_count_elapsed(g_header_tick); }

void completion_note_append(String& out, unsigned flags, int64_t ms) {
  if (!(flags & kCompletionDirect)) {
    // An empty text stops at n = 0 and still gets the two line breaks.
    int n = out.length;
    while (n > 0 && is_blank(static_cast<unsigned char>(out.data[n - 1]))) --n;
    out.set_length(n);
    out.append("\r\n\r\n", 4);
  }
  out.append("Operation completed: ");
  out.append_string(current_date_time_text());
  out.append("\r\nElapsed time: ");
  out.append_string(duration_text(ms));
}

void completion_note_append_w(String& out, unsigned flags, int64_t ms) {
  if (!(flags & kCompletionDirect)) {
    int n = out.length_wide();
    while (n > 0 && is_blank(out.wdata()[n - 1])) --n;
    // n counts 16-bit units but set_length takes bytes, so 5 remaining units become 10.
    out.set_length(n * 2);
    out.append_wide(u"\r\n\r\n");
  }
  String narrow;
  // The spacing is already in out, so kCompletionDirect keeps the empty narrow text from adding a
  // second one.
  completion_note_append(narrow, kCompletionDirect, ms);
  out.append_string(widen(narrow));
}

void completion_note_write(OutputStream& out, unsigned flags, int64_t ms) {
  String text;
  completion_note_append(text, flags, ms);  // an empty text has nothing to trim
  out.write(text.data, text.length);
}

void completion_note_write_w(OutputStream& out, unsigned flags, int64_t ms) {
  String text;
  completion_note_append_w(text, flags, ms);
  out.write(text.data, text.length);
}

void completion_note_since_header(String& out, unsigned flags) {
  completion_note_append(out, flags, header_elapsed_ms());
}

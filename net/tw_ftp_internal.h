// Helpers shared by the FTP client's sources (tw_ftp.cpp, tw_ftp_listing.cpp,
// tw_ftp_files.cpp): keep-alive timings, the checks that keep a name from
// carrying a second command, and the moves between UTF-16 and the wire's
// code page. Not for use outside the FTP client.
#pragma once

#include <cstring>

#include "core/tw_codepage_convert.h"
#include "net/tw_ftp.h"

namespace ftp_detail {

// Keep-alive probes on the control connection while a transfer runs.
inline constexpr uint32_t kKeepAliveIdleMs = 10000;
inline constexpr uint32_t kKeepAliveIntervalMs = 1000;
inline constexpr int kUtf8 = 65001;

// A name that would end a command line early, or be cut at a zero byte,
// can carry a second command: such names are refused before sending.
inline bool unsafe_in_command(const String& text) {
  return text.length > 0 && (memchr(text.data, '\r', text.length) || memchr(text.data, '\n', text.length) ||
                             memchr(text.data, 0, text.length));
}

inline bool unsafe_in_command_wide(const String& wide) {
  const char16_t* w = wide.w_str();
  for (int i = 0; i < wide.length_wide(); ++i)
    if (w[i] == u'\r' || w[i] == u'\n' || w[i] == 0) return true;
  return false;
}

// UTF-16 to the wire's code page ("?" for what it cannot carry).
inline void narrow(const String& wide, String* out, int code_page) {
  if (code_page == kUtf8) {
    ftp_utf8_from_wide(wide, out);
    return;
  }
  if (wide.is_empty() || !wide_string_to_multibyte(wide, out, code_page, "?", 0)) out->free();
}

// The wire's code page to UTF-16.
inline bool widen(const String& text, String* out, int code_page) {
  if (code_page == kUtf8) {
    ftp_utf8_to_wide(text, out);
    return true;
  }
  return string_to_wide(text, out, code_page);
}

// An 8-bit log in a code page appended to a UTF-16 log (which grows to
// twice the 8-bit bound).
inline void log_widen_append(String* log, const String& text, int code_page) {
  if (!log || text.is_empty() || log->length >= 2 * kFtpSessionLogLimit) return;
  String wide;
  if (widen(text, &wide, code_page)) log->append_string(wide);
}

// The last line of collected reply lines that starts with a reply code
// (the line that ended the reply); empty when there is none.
inline void reply_last_line(const String& lines, String* out) {
  out->free();
  int end = lines.length;
  while (end > 0) {
    int start = end;
    while (start > 0 && lines.data[start - 1] != '\n' && lines.data[start - 1] != '\r') --start;
    int n = end - start;
    const char* line = lines.data + start;
    if (n >= 3 && line[0] >= '0' && line[0] <= '9' && line[1] >= '0' && line[1] <= '9' && line[2] >= '0' &&
        line[2] <= '9') {
      out->assign(line, n);
      return;
    }
    end = start;
    while (end > 0 && (lines.data[end - 1] == '\n' || lines.data[end - 1] == '\r')) --end;
  }
}

}  // namespace ftp_detail

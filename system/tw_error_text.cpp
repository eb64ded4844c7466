/*
 * Turns error codes into readable text and wraps the thread's last error value. The text getters
 * all end in system_error_text, which builds UTF-16; the narrow ones convert its result
 * afterwards. The last_error getters take the code from GetLastError at the moment of the call, so
 * they must run before any other call that may change it.
 */
#include "system/tw_error_text.h"

#include "platform/error_reason.h"
#include "platform/kernel.h"
#include "platform/locale.h"
#include "system/tw_system_private.h"

using system_private::format_text;
using system_private::is_blank;
using system_private::narrow_ansi;
using system_private::widen;

namespace {

// The error code of a wrong password, whose text is the product's own.
constexpr uint32_t kErrorInvalidPassword = 86;
// The language of a locale: the low word of its identifier.
constexpr uint32_t kLocaleLanguageMask = 0xFFFF;

}  // namespace

String system_error_text(uint32_t code, uint32_t language) {
  String out;
  if (code == 0) return out;
  if (code == kErrorInvalidPassword) {
    out.assign_wide(u"Incorrect password.");
    return out;
  }
  try {
    // An error of the system's own is told in the system's words, as a
    // sentence ("Permission denied.").
    if (int err = error_reason_errno(code)) {
      std::u16string reason = error_reason_text(err);
      // Without a reason text the code falls through to its Windows message below.
      if (!reason.empty()) {
        out.assign_wide(reason.data(), static_cast<int>(reason.size()));
        out.append_wchar(u'.');
        return out;
      }
    }
    WCHAR buffer[4096];
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD n = FormatMessageW(flags, nullptr, code, language, buffer, 4096, nullptr);
    // A message missing in the asked language is looked up once more with language 0, which leaves
    // the choice of language to the system.
    if (n == 0 && language != 0) n = FormatMessageW(flags, nullptr, code, 0, buffer, 4096, nullptr);
    while (n > 0 && is_blank(buffer[n - 1])) --n;
    if (n > 0) {
      out.assign_wide(buffer, static_cast<int>(n));
    } else {
      // Also reached when the message was nothing but blanks. An unknown code 42 reads "Error
      // 0x0000002A".
      out = widen(format_text("Error 0x%08X", code));
    }
  } catch (...) {
    out.free();
  }
  return out;
}

int error_code_shown(uint32_t code) {
  int err = error_reason_errno(code);
  return err != 0 ? err : static_cast<int>(code);
}

// The bits above the low word select a sort order, not a language: locale 0x00010407 gives
// language 0x0407.
String error_code_text_w(uint32_t code) { return system_error_text(code, GetThreadLocale() & kLocaleLanguageMask); }

String error_code_text(uint32_t code) { return narrow_ansi(error_code_text_w(code)); }

String last_error_text() { return error_code_text(GetLastError()); }

String last_error_text_w() { return error_code_text_w(GetLastError()); }

// With 5 pending, a call with 87 returns 5 and changes nothing; with no error pending it returns 0
// and 87 becomes the last error.
uint32_t last_error_or_set(uint32_t code) {
  uint32_t last = GetLastError();
  if (last != 0) return last;
  SetLastError(code);
  return 0;
}

void last_error_clear() { SetLastError(0); }

int last_error_set(uint32_t code) {
  SetLastError(code);
  return 0;
}

void last_error_set_invalid_parameter() { SetLastError(ERROR_INVALID_PARAMETER); }

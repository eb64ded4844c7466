// The root's text operations, built on the value text (the control's text
// as UTF-16): emptiness and blankness, the 8-bit and UTF-16 forms,
// comparisons, the length, copying to the clipboard and formatted setting.
// The classes with texts of their own override them.
#include <cstdarg>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"

bool Control::do_text_is_empty() const { return text_length() < 1; }

bool Control::text_is_blank() const {
  String text;
  value_text_get(text);
  const char16_t* p = text.w_str();
  for (int i = 0; i < text.length_wide(); ++i) {
    char16_t c = p[i];
    if (c != u' ' && c != u'\r' && c != u'\n' && c != u'\t') return false;
  }
  return true;
}

void Control::do_text_get(String& out) {
  String wide;
  value_text_get(wide);
  if (!wide_string_to_multibyte(wide, &out, code_page_get(), "?", 0)) out.free();
}

void Control::do_text_get_wide(String& out) { value_text_get(out); }

bool Control::text_equals(const char* text) const {
  String narrow;
  const_cast<Control*>(this)->text_get(narrow);
  return narrow.equals_cstr(text ? text : "");
}

bool Control::text_equals_nocase(const char* text) const {
  String narrow;
  const_cast<Control*>(this)->text_get(narrow);
  return narrow.equals_cstr_nocase(text ? text : "");
}

int Control::text_length() const {
  String wide;
  value_text_get(wide);
  return wide.length_wide();
}

bool Control::text_copy() {
  if (!window_) return false;
  String wide;
  value_text_get(wide);
  return window_->host_clipboard_text_set(wide);
}

bool Control::text_format_set(const char* format, ...) {
  va_list args;
  va_start(args, format);
  String text = String::init_vformat(format, args);
  va_end(args);
  return text_set(text.c_str());
}

// Editbox: its value exchanged with a Var and its saved options.
//
// The value is the text's bytes. UTF-16 text travels as UTF-8 (a lone
// surrogate half becomes "?"), unless the wide-value option keeps it
// UTF-16; 8-bit text travels as it is, or widened from the control's code
// page with the wide-value option. A UTF-8 value that is not valid UTF-8
// is refused.
#include "controls/editbox/tw_editbox.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_varstore.h"

namespace {

// UTF-16 units as UTF-8; a surrogate half without its partner becomes "?".
void values_utf16_to_utf8(const char16_t* p, int n, String& out) {
  out.free();
  out.reserve(n * 3);
  for (int i = 0; i < n; ++i) {
    uint32_t c = p[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out.append_char('?');
      continue;
    }
    char bytes[4];
    out.append(bytes, utf8_encode(c, bytes));
  }
}

// Strict UTF-8 to UTF-16: false for anything that is not well-formed UTF-8
// (stray or missing continuation bytes, overlong forms, surrogates, values
// above U+10FFFF).
bool values_utf8_to_utf16(const String& in, String& out) {
  out.free();
  out.reserve(in.length * 2);
  const auto* p = reinterpret_cast<const unsigned char*>(in.data ? in.data : "");
  int n = in.length;
  for (int i = 0; i < n;) {
    uint32_t b = p[i];
    int more;
    uint32_t c, lowest;
    if (b < 0x80) {
      out.append_wchar(static_cast<char16_t>(b));
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      more = 1;
      c = b & 0x1F;
      lowest = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      more = 2;
      c = b & 0x0F;
      lowest = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      more = 3;
      c = b & 0x07;
      lowest = 0x10000;
    } else {
      return false;
    }
    for (int k = 1; k <= more; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
      c = (c << 6) | (p[i + k] & 0x3F);
    }
    if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    if (c >= 0x10000) {
      c -= 0x10000;
      out.append_wchar(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.append_wchar(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.append_wchar(static_cast<char16_t>(c));
    }
    i += more + 1;
  }
  return true;
}

}  // namespace

void Editbox::do_value_get(Var& out) const {
  bool wide_value = edit_options2.has(EditOption2::WideValue);
  String bytes;
  if (is_wide() && !wide_value) {
    values_utf16_to_utf8(text.w_str(), text.length_wide(), bytes);
  } else if (!is_wide() && wide_value) {
    if (!string_to_wide(text, &bytes, code_page_get())) bytes.free();
  } else {
    bytes = text;
  }
  out.string_take(bytes);
}

bool Editbox::do_value_is_default() const {
  String fallback;
  default_value().format_into(&fallback);
  if (is_wide()) {
    if (text.length == 0) return fallback.length == 0;
    if (!edit_options2.has(EditOption2::WideValue)) {
      String wide;
      return values_utf8_to_utf16(fallback, wide) && wide.equals(text);
    }
  }
  return fallback.equals(text);
}

bool Editbox::do_value_reset() {
  change_begin(true);
  bool recorded = undo_suppression == 0;
  if (!value_set(default_value())) {
    if (recorded) undo_withdraw();
    change_end();
    return false;
  }
  selection_cancel();
  caret_home_after_text();
  change_end();
  return true;
}

bool Editbox::do_value_set(const Var& value) {
  String bytes;
  value.format_into(&bytes);
  bool wide_value = edit_options2.has(EditOption2::WideValue);
  if (!is_wide()) {
    if (wide_value) {
      String narrow;
      if (bytes.length & 1) bytes.set_length(bytes.length - 1);
      if (!wide_string_to_multibyte(bytes, &narrow, code_page_get(), "?", 0)) return false;
      bytes.take(narrow);
    }
    text_assign(bytes);
  } else if (!wide_value) {
    if (value_leading_bar_drop() && bytes.length > 0 && bytes.data[0] == '|') bytes.remove_left(1);
    String wide;
    if (!values_utf8_to_utf16(bytes, wide)) return false;
    text_replace_whole(std::move(wide), TextWidth::Wide);
    text_changed_steps(false);
  } else {
    if (bytes.length & 1) bytes.set_length(bytes.length - 1);
    text_replace_whole(std::move(bytes), TextWidth::Wide);
    text_changed_steps(false);
  }
  caret_home_after_text();
  return true;
}

// ---- Saved options and value ----

bool Editbox::do_options_exchange(VarStore& store) {
  if (name().is_empty()) return false;
  if (edit_options.has(EditOption::WordWrapOffered)) {
    String key = name().concat_cstr("WordBreak");
    bool on = word_wrap_get();
    if (store.bool_exchange(key.c_str(), &on) && !store.writing) word_wrap_set(on);
  }
  if (!edit_options.has(EditOption::NoFixedPitchChoice)) {
    String key = name().concat_cstr("FixedPitch");
    bool on = fixed_pitch_get();
    if (store.bool_exchange(key.c_str(), &on) && !store.writing) fixed_pitch_set(on);
  }
  return Control::do_options_exchange(store);
}

bool Editbox::do_value_exchange(VarStore& store) {
  bool done = Control::do_value_exchange(store);
  if (!store.writing && name().length > 0) {
    caret_clamp();
    caret_scroll_into_view();
  }
  return done;
}

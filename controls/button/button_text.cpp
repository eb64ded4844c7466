// The captions of buttons, check boxes and radio buttons set as text, and
// the check box's label.
#include <algorithm>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas_units.h"

namespace {

// The caption without the backtick that marks its hotkey (the first
// backtick, when an ASCII letter or digit follows it).
String button_text_label(const String& wide, int32_t* hotkey = nullptr, String* marked = nullptr) {
  // The outputs get their no-hotkey values first: 0, and the text unchanged. A caption without a
  // mark leaves the loop with these intact.
  String label = wide;
  if (hotkey) *hotkey = 0;
  if (marked) *marked = wide;
  const char16_t* p = label.w_str();
  // The bound stops one short of the end, so a closing backtick, with nothing after it to mark,
  // stays in the label.
  for (int i = 0; p && i + 1 < label.length_wide(); ++i) {
    if (p[i] != u'`') continue;
    char16_t next = p[i + 1];
    bool alnum = (next >= u'0' && next <= u'9') || (next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z');
    // The first backtick decides alone. In "a` `b" the search ends at the one before the space,
    // and both stay in the text.
    if (!alnum) break;
    label.remove_range_wide(i, 1);
    // Lower-case letters are folded to capitals, 'v' (118) to 'V' (86), and digits pass as they
    // are. hotkey_test compares for equality, so its character must come in the same form.
    if (hotkey) *hotkey = (next >= u'a' && next <= u'z') ? next - 32 : next;
    if (marked) {
      // The hotkey character underlined by the caption box's codes.
      marked->free();
      marked->assign_wide(label.w_str(), i);
      marked->append_wchar(u'\\');
      marked->append_wchar(u'U');
      marked->append_wchar(label.w_str()[i]);
      marked->append_wchar(u'\\');
      marked->append_wchar(u'u');
      marked->append_wide(label.w_str() + i + 1, label.length_wide() - i - 1);
    }
    break;
  }
  return label;
}

}  // namespace

// ---- Buttons ----

bool ButtonControl::do_text_set(const char* text) {
  String wide;
  // A failed conversion returns before anything is changed, so the old caption, hotkey and title
  // all stay.
  if (!multibyte_to_wide(text ? text : "", INT_MAX, &wide, code_page_get())) return false;
  caption.take(wide);
  int32_t hotkey = 0;
  String marked;
  // The caption keeps its backtick; the caption box gets the underlined form and the balloon title
  // the plain label.
  String label = button_text_label(caption, &hotkey, &marked);
  hotkey_set(hotkey);
  caption_box.text_set_wide(marked.w_str() ? marked.w_str() : u"");
  // Only an empty title is filled, so one left by an earlier caption also stays when the text
  // changes.
  if (balloon().title.is_empty()) {
    if (!wide_string_to_multibyte(label, &balloon_edit().title, code_page_get(), "?", 0)) balloon_edit().title.free();
  }
  if (is_shown()) {
    layout_request();
    invalidate();
  }
  return true;
}

bool ButtonControl::do_text_set_wide(const char16_t* text) {
  caption.assign_wide(text ? text : u"");
  int32_t hotkey = 0;
  String marked;
  String label = button_text_label(caption, &hotkey, &marked);
  hotkey_set(hotkey);
  caption_box.text_set_wide(marked.w_str() ? marked.w_str() : u"");
  // An empty label must not get this far: the mark alone would make the title non-empty and keep
  // later captions out of it.
  if (balloon().title.is_empty() && label.length > 0) {
    // A UTF-16 title is held behind the byte-order mark FF FE.
    balloon_edit().title.assign("\xFF\xFE", 2);
    balloon_edit().title.append_string(label);
  }
  if (is_shown()) {
    layout_request();
    invalidate();
  }
  return true;
}

bool ButtonControl::text_equals(const char* text) const {
  String narrow;
  // The comparison takes in the backtick, so the caption "`Save" does not equal "Save". A caption
  // that can't be converted equals nothing.
  if (!wide_string_to_multibyte(caption, &narrow, code_page_get(), "?", 0)) return false;
  return narrow.equals_cstr(text ? text : "");
}

bool ButtonControl::text_equals_nocase(const char* text) const {
  String narrow;
  if (!wide_string_to_multibyte(caption, &narrow, code_page_get(), "?", 0)) return false;
  return narrow.equals_cstr_nocase(text ? text : "");
}

// ---- Check boxes and radio buttons ----

bool CheckboxControl::do_text_set(const char* text) {
  String wide;
  if (!multibyte_to_wide(text ? text : "", INT_MAX, &wide, 1252)) return false;
  caption.take(wide);
  check_flags.remove(CheckFlag::WideCaption);
  // The caption and the flag must be in place first, since this call reads the caption to derive
  // the hotkey and the box's text.
  checkbox_caption_apply();
  layout_request();
  invalidate();
  return true;
}

bool CheckboxControl::do_text_set_wide(const char16_t* text) {
  caption.assign_wide(text ? text : u"");
  check_flags.add(CheckFlag::WideCaption);
  checkbox_caption_apply();
  layout_request();
  invalidate();
  return true;
}

void CheckboxControl::checkbox_caption_apply() {
  int32_t hotkey = 0;
  String marked;
  button_text_label(caption, &hotkey, &marked);
  hotkey_set(hotkey);
  // caption_refresh calls back here only when this flag is clear, so the two can't call each other
  // without end.
  if (check_flags.has(CheckFlag::CaptionRefresh)) {
    caption_refresh();
  } else {
    caption_box.text_set_wide(marked.w_str() ? marked.w_str() : u"");
  }
}

void CheckboxControl::label_font_apply() { caption_box.font_set(font_get()); }

void CheckboxControl::label_size_get(int32_t& width, int32_t& height) {
  const Rect& inner = inner_rect_get();
  // Rectangle edges are inclusive, hence the added 1: left 10 and right 109 make a width of 100.
  width = inner.right - inner.left + 1;
  height = inner.bottom - inner.top + 1;
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  // An unset mark size counts as one font unit; the gap is added before the conversion to pixels.
  double units = mark_size_units == kUnsetLow ? 1.0 : mark_size_units;
  int32_t box = font_units_to_pixels(units + mark_gap_units, canvas);
  // The label sits right of the box.
  width -= box;
  width -= font_units_to_pixels(caption_box.margins.left + caption_box.margins.right, canvas);
  height -= font_units_to_pixels(caption_box.margins.top + caption_box.margins.bottom, canvas);
  width = std::max(0, width);
  height = std::max(0, height);
}

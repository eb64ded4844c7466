// Editbox: the control text operations (the text in either width, the
// setters of every kind, byte-order marks), the tab distance and word
// wrap, the whole-text filters, and the looks of the text control.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/editbox/edit_units.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "core/tw_chars.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// The editbox line spacing a stored LineSpacing setting is kept within (the
// range the print options allow).
constexpr double kEditboxLineSpacingMinimum = 0.1;
// Upper end of the clamp in line_spacing_apply: a stored 40 is laid out as 25, a stored 0.02 as
// the minimum 0.1.
constexpr double kEditboxLineSpacingMaximum = 25.0;

}  // namespace

// ---- Reading ----

bool Editbox::text_is_blank() const {
  // The lambda receives the units in the width the editbox holds, so one loop serves both widths.
  // Empty text counts as blank because the loop never runs; a no-break space counts as content.
  return edit_units_apply(*this, [](auto p, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      int32_t c = edit_units::value(p[i]);
      if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return false;
    }
    return true;
  });
}

void Editbox::do_text_get(String& out) { units_to_narrow(0, text_units(), out); }

void Editbox::do_text_get_wide(String& out) { units_to_wide(0, text_units(), out); }

// Gives a pointer into the editbox's own text, not a copy, so don't keep it across a change of the
// text. An 8-bit editbox gets g_empty_wtext rather than a conversion; do_text_get_wide converts.
const char16_t* Editbox::text_wide_get() const { return is_wide() ? text.w_str() : g_empty_wtext; }

// Finds the word touching a position, with end exclusive. In "ab cd", position 2 is the space, so
// the word before it is taken and the result is 0 to 2. The position after the last character is
// allowed. On false, start and end are left as they were.
bool Editbox::word_bounds_at(int32_t position, int32_t& start, int32_t& end) {
  String wide;
  units_to_wide(0, text_units(), wide);
  int32_t n = wide.length_wide();
  const char16_t* p = wide.w_str();
  if (position < 0 || position > n) return false;
  // The range check makes word(-1) and word(n) false, which is what stops the two widening loops
  // at the ends of the text.
  auto word = [&](int32_t i) { return i >= 0 && i < n && wchar_is_word(p[i]); };
  int32_t at = word(position) ? position : (word(position - 1) ? position - 1 : -1);
  if (at < 0) return false;
  start = at;
  while (word(start - 1)) --start;
  end = at + 1;
  while (word(end)) ++end;
  return true;
}

// ---- Setting ----

void Editbox::text_changed_steps(bool filter) {
  if (filter) {
    // The filter works on a copy, so the stored text is replaced only when filtering really
    // changed something.
    String units = text;
    text_filter_units(units, text_width);
    if (!units.equals(text)) text_replace_whole(std::move(units), text_width);
  }
  // A filtered editbox keeps its layout: the text is laid into it anew.
  filter_reapply();
  if (text_units() == 0) selection_cancel();
  // The new text may be shorter than the old caret index, so the caret is brought into range
  // before it is refreshed.
  caret_clamp();
  caret_refresh();
  invalidate();
}

// Null sets an empty text. The editbox becomes 8-bit whatever width it had, and the text goes
// through the filter once it is stored.
bool Editbox::do_text_set(const char* narrow) {
  text_replace_whole(String(narrow ? narrow : ""), TextWidth::Narrow);
  text_changed_steps(true);
  return true;
}

bool Editbox::do_text_set_wide(const char16_t* wide) {
  String units;
  units.assign_wide(wide ? wide : u"");
  text_replace_whole(std::move(units), TextWidth::Wide);
  // Passing false means that text set this way is not filtered, unlike text_assign_wide.
  text_changed_steps(false);
  return true;
}

void Editbox::text_assign(const String& narrow) {
  text_replace_whole(String(narrow), TextWidth::Narrow);
  text_changed_steps(true);
}

void Editbox::text_assign_wide(const String& wide) {
  text_replace_whole(String(wide), TextWidth::Wide);
  text_changed_steps(true);
}

// Type 1 takes the value as 8-bit text and type 2 as UTF-16; for another type the text stays
// untouched and the result is false.
bool Editbox::text_value_set(int32_t type, const String& value) {
  if (type == 1) {
    text_assign(value);
    return true;
  }
  if (type == 2) {
    text_assign_wide(value);
    return true;
  }
  return false;
}

// The editbox's own setters: a class whose setters choose otherwise (a
// pick-only combobox) sets its edit part through these.
bool Editbox::text_set_converted(const char* narrow) {
  // The selection and caret are reset before the conversion, so a failed conversion still moves
  // the caret to 0 while the old text stays.
  selection_cancel();
  caret = 0;
  if (!is_wide()) return Editbox::do_text_set(narrow);
  String wide;
  if (!multibyte_to_wide(narrow ? narrow : "", INT_MAX, &wide, code_page_get())) return false;
  return Editbox::do_text_set_wide(wide.w_str());
}

bool Editbox::text_set_converted_wide(const char16_t* wide) {
  selection_cancel();
  caret = 0;
  if (is_wide()) return Editbox::do_text_set_wide(wide);
  String narrow;
  if (!wide_to_multibyte(wide ? wide : u"", INT_MAX, &narrow, code_page_get(), "?", 0)) return false;
  return Editbox::do_text_set(narrow.c_str());
}

// Converts the argument to the width the editbox already has, so the width is kept. Unlike
// text_set_converted it goes through text_set and text_set_wide, and does no caret or selection
// reset of its own.
bool Editbox::text_set_by_width(const char* narrow) {
  if (!is_wide()) return text_set(narrow);
  String wide;
  if (!multibyte_to_wide(narrow ? narrow : "", INT_MAX, &wide, code_page_get())) return false;
  return text_set_wide(wide.w_str());
}

bool Editbox::text_set_by_width_wide(const char16_t* wide) {
  if (is_wide()) return text_set_wide(wide);
  String narrow;
  if (!wide_to_multibyte(wide ? wide : u"", INT_MAX, &narrow, code_page_get(), "?", 0)) return false;
  return text_set(narrow.c_str());
}

// Hands over UTF-16 even when the editbox holds 8-bit text. A failed conversion returns before the
// text is touched.
bool Editbox::text_set_as_wide(const char* narrow) {
  String wide;
  if (!multibyte_to_wide(narrow ? narrow : "", INT_MAX, &wide, code_page_get())) return false;
  return text_set_wide(wide.w_str());
}

bool Editbox::text_set_undoable(const char* narrow, bool record_undo) {
  // change_begin and change_end must pair up, so the result is held in a variable and a refused
  // text still closes the change.
  change_begin(record_undo);
  bool done = text_set(narrow);
  change_end();
  return done;
}

bool Editbox::text_set_undoable_wide(const char16_t* wide, bool record_undo) {
  change_begin(record_undo);
  bool done = text_set_wide(wide);
  change_end();
  return done;
}

bool Editbox::text_replace_all(const char* narrow) {
  bool done = text_set_undoable(narrow, true);
  caret_home_after_text();
  return done;
}

bool Editbox::text_replace_all_wide(const char16_t* wide) {
  bool done = text_set_undoable_wide(wide, true);
  caret_home_after_text();
  return done;
}

bool Editbox::text_clear() {
  // Returning here keeps an already empty editbox from opening a change for undo.
  if (text_units() == 0) return false;
  change_begin(true);
  // The setter of the current width is used because the narrow one would turn a UTF-16 editbox
  // into an 8-bit one.
  if (is_wide()) {
    text_set_wide(u"");
  } else {
    text_set("");
  }
  change_end();
  return true;
}

namespace {

// The text of bytes that may start with a byte-order mark, and the width
// it is: UTF-16 (either byte order, or UTF-8 converted) or 8-bit.
bool editbox_bom_text(const String& bytes, String& units, TextWidth& width) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data ? bytes.data : "");
  int n = bytes.length;
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    // An odd last byte cannot form a unit and is dropped: 7 bytes leave 5 after the mark, of which
    // 4 are kept as two units.
    units.assign(bytes.data + 2, (n - 2) & ~1);
    width = TextWidth::Wide;
    return true;
  }
  if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    units.assign(bytes.data + 2, (n - 2) & ~1);
    // Swaps each pair into the byte order held in memory: 00 41 becomes 41 00, the letter A.
    for (int i = 0; i + 1 < units.length; i += 2) std::swap(units.data[i], units.data[i + 1]);
    width = TextWidth::Wide;
    return true;
  }
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    width = TextWidth::Wide;
    // 65001 is the UTF-8 code page. A failed conversion makes the whole function fail, so callers
    // must not use units then.
    return multibyte_to_wide(bytes.data + 3, n - 3, &units, 65001);
  }
  // Without a mark the bytes count as 8-bit text, even if they happen to be valid UTF-8.
  units = bytes;
  width = TextWidth::Narrow;
  return true;
}

}  // namespace

bool Editbox::text_set_with_bom(const String& bytes) {
  String units;
  TextWidth width;
  if (!editbox_bom_text(bytes, units, width)) return false;
  if (width == TextWidth::Wide) return text_set_wide(units.w_str());
  return text_set(units.c_str());
}

// The widths must match as well as the units: unmarked "abc" does not equal the same letters held
// as UTF-16. The mark itself is not compared.
bool Editbox::text_equals_with_bom(const String& bytes) {
  String units;
  TextWidth width;
  if (!editbox_bom_text(bytes, units, width)) return false;
  return width == text_width && units.equals(text);
}

// ---- Filters ----

void Editbox::text_filter(String& narrow) { EditText::text_filter_units(narrow, TextWidth::Narrow); }

// Naming EditText bypasses Editbox::text_filter_units, which calls this method and would otherwise
// recurse without end.
void Editbox::text_filter_wide(String& wide) { EditText::text_filter_units(wide, TextWidth::Wide); }

void Editbox::text_filter_units(String& units, TextWidth width) {
  if (width == TextWidth::Wide) {
    text_filter_wide(units);
  } else {
    text_filter(units);
  }
}

// ---- Tab distance and word wrap ----

void Editbox::tab_distance_set(double characters) {
  text_box.tab_set(characters, TextBox::kTabAverageChars);
  // Marks the distance as chosen, so that tab_distance_default no longer replaces it with the
  // stored setting.
  tab_distance_explicit = true;
  caret_refresh();
  invalidate();
}

void Editbox::tab_distance_set_units(double units) {
  text_box.tab_set(units, TextBox::kTabInches);
  tab_distance_explicit = true;
  caret_refresh();
  invalidate();
}

void Editbox::tab_distance_set_pixels(int32_t pixels) {
  text_box.tab_set(pixels, TextBox::kTabPixels);
  tab_distance_explicit = true;
  caret_refresh();
  invalidate();
}

void Editbox::tab_distance_default() {
  if (tab_distance_explicit) return;
  if (fixed_pitch_get()) {
    tab_distance_set(setting_int_get(kSettingTabDistanceFixed));
  } else {
    tab_distance_set_units(setting_double_get(kSettingTabDistanceVariable));
  }
  // The setter called above marked the distance as explicit. Clearing the mark lets a later call
  // pick the default again, for instance after the pitch has changed.
  tab_distance_explicit = false;
}

// A single-line editbox reports no wrap even when its option would allow it.
bool Editbox::word_wrap_get() const { return is_multi_line() && !edit_options.has(EditOption::WordWrapOff); }

void Editbox::word_wrap_set(bool on) {
  if (on && !is_multi_line()) return;
  // The option and the text box agree before anything is skipped: a new
  // editbox's text box starts unwrapped without the option saying so.
  if (on == word_wrap_get() && on == text_box.word_wrap) return;
  edit_options.set(EditOption::WordWrapOff, !on);
  text_box.word_wrap = on;
  if (on) text_box.horizontal_scroll = 0;
  text_relayout();
}

void Editbox::text_relayout() {
  // The layout and the cached caret line are dropped before the test for being shown, so a hidden
  // editbox does not keep stale lines.
  text_box.layout_reset();
  caret_line_cache_ = -1;
  if (!is_shown()) return;
  // The layout request may end the editbox's life, so members are touched afterwards only if the
  // reference is still alive.
  ControlRef self(this);
  layout_request();
  if (!self.alive()) return;
  caret_refresh();
  invalidate();
}

void Editbox::word_wrap_toggle() { word_wrap_set(!word_wrap_get()); }

// Note the sense: true turns wrapping off. Only the option changes, not the text box or the
// layout; word_wrap_set brings these into line.
void Editbox::word_wrap_option_set(bool off) { edit_options.set(EditOption::WordWrapOff, off); }

// A negative limit means none. Text already longer than a new limit is cut at once.
void Editbox::limit_set(int32_t limit) {
  length_limit = limit;
  if (limit < 0 || text_units() <= limit) return;
  // A cut between the halves of a surrogate pair goes before the pair.
  int32_t cut = limit;
  // With one letter and a surrogate pair, 3 units, a limit of 2 would split the pair, so the cut
  // moves to 1.
  surrogate_step(cut, false);
  text_truncate(cut);
}

void Editbox::line_spacing_apply() {
  double spacing = 1.0;
  if (is_multi_line()) {
    spacing = setting_double_get(kSettingLineSpacing);
    // No usable value (none declared, 0 or below) leaves the lines as the
    // font makes them; one out of reason typed into the interface editor is
    // kept within what a line can show.
    if (!std::isfinite(spacing) || spacing <= 0) spacing = 1.0;
    // The clamp follows the fallback to 1.0; in the other order a stored 0 would become 0.1 and
    // squeeze the lines together.
    spacing = std::clamp(spacing, kEditboxLineSpacingMinimum, kEditboxLineSpacingMaximum);
  }
  line_spacing_take(spacing);
}

void Editbox::line_spacing_take(double spacing) {
  // An unchanged spacing returns early and saves a full relayout.
  if (spacing == text_box.line_spacing) return;
  text_box.line_spacing_set(spacing);
  text_relayout();
}

void Editbox::step_buttons_glyphs_refresh() {
  // Buttons are recognised by their command, so other feature buttons keep their icons.
  for (ButtonControl* b : feature_buttons) {
    if (b->commands.main == command_value(CommandId::StepUp)) b->icon_set(setting_int_get(kSettingBA_Increment));
    if (b->commands.main == command_value(CommandId::StepDown)) b->icon_set(setting_int_get(kSettingBA_Decrement));
  }
  invalidate();
}

// ---- The text control's looks ----

void TextControl::large_set() {
  font_scale = 1.12;
  font_choice_edit().scale = font_scale;
  text_style = 'a';
  line_spacing_factor = 0.68;
  paragraph_spacing_factor = 0.75;
  // The factor is also kept in line_spacing_factor, from which line_spacing_apply takes it again
  // later.
  text_box.line_spacing_set(line_spacing_factor);
  font_refresh();
}

void TextControl::medium_set() {
  font_scale = 1.12;
  font_choice_edit().scale = font_scale;
  text_style = 'a';
  line_spacing_factor = 0.8;
  paragraph_spacing_factor = 0.9;
  text_box.line_spacing_set(line_spacing_factor);
  font_refresh();
}

// Uses the control's own factor in place of the stored LineSpacing setting, and without the clamp.
void TextControl::line_spacing_apply() { line_spacing_take(line_spacing_factor); }

void TextControl::text_alt_set(const char* value) {
  text_style = 'b';
  text_set(value);
}

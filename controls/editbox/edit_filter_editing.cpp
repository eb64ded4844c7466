// The editbox text model under an input filter: typing, deleting, the sign
// and the text laid into the layout, each carried out by the filter on the
// text's units and put back as one change.
#include <algorithm>

#include "controls/editbox/tw_edit_text.h"

namespace {

// The filter's units as the model's text (8-bit text byte for byte: the
// filter only writes characters below 256).
String filter_units_of(const std::u16string& laid, bool wide) {
  String units;
  if (wide) {
    units.assign_wide(laid.c_str());
  } else {
    for (char16_t c : laid) units.append_char(static_cast<char>(c));
  }
  return units;
}

}  // namespace

std::u16string EditText::filter_text_get() const {
  int32_t n = text_units();
  std::u16string out(static_cast<size_t>(n), u'\0');
  for (int32_t i = 0; i < n; ++i) out[static_cast<size_t>(i)] = static_cast<char16_t>(unit_at(i));
  return out;
}

void EditText::filter_template(String& out) const { out = filter_units_of(filter.empty_layout(), is_wide()); }

int32_t EditText::filter_first_position() const {
  return filter_active() ? filter.caret_first(filter_text_get()) : 0;
}

int32_t EditText::filter_last_position() const {
  return filter_active() ? filter.caret_last(filter_text_get()) : text_units();
}

void EditText::filter_text_put(const std::u16string& after, int32_t caret_after, bool undo) {
  String units = filter_units_of(after, is_wide());
  change_begin(undo);
  if (!units.equals(text)) units_replace(0, text_units(), units);
  selection_clear_quiet();
  caret_set(caret_after, true);
  edit_selection_changed();
  change_end();
}

void EditText::filter_reapply() {
  if (!filter_active()) return;
  std::u16string laid = filter_text_get();
  if (!filter.text_apply(laid)) laid = filter.empty_layout();
  String units = filter_units_of(laid, is_wide());
  if (!units.equals(text)) text_replace_whole(std::move(units), text_width);
  int32_t position = std::clamp(caret, 0, text_units());
  caret = filter.caret_snap(laid, position, true);
}

bool EditText::filter_char_type(int32_t character, bool overtype) {
  if (!edit_rules().writable) return false;
  std::u16string after = filter_text_get();
  int32_t position = caret;
  if (selection_marked()) {
    // Typing over a selection first empties its positions.
    position = filter.range_delete(after, selection_start(), selection_end() - 1);
  }
  bool typed = overtype ? filter.char_overtype(after, position, character)
                        : filter.char_type(after, position, character);
  if (!typed && !filter.literal_jump(after, position, character)) return false;
  filter_text_put(after, position, true);
  return true;
}

bool EditText::filter_units_type(const String& units) {
  int32_t n = is_wide() ? units.length / 2 : units.length;
  bool typed = false;
  for (int32_t i = 0; i < n; ++i) {
    int32_t c = is_wide() ? static_cast<int32_t>(units.w_str()[i]) : static_cast<uint8_t>(units.data[i]);
    if (filter_char_type(c, false)) typed = true;
  }
  return typed;
}

bool EditText::filter_char_delete(bool backward) {
  if (selection_marked()) return filter_range_delete(selection_start(), selection_end() - 1);
  std::u16string after = filter_text_get();
  int32_t n = std::min(filter.size(), static_cast<int32_t>(after.size()));
  auto fixed = [&](int32_t p) {
    FilterItemKind kind = filter.items[static_cast<size_t>(p)].kind;
    return kind == FilterItemKind::Literal || kind == FilterItemKind::SoftLiteral;
  };
  int32_t position = caret;
  if (backward) {
    // The nearest position before the caret that is no literal (the sign
    // counts: Backspace there clears it).
    position = caret - 1;
    while (position >= 0 && position < n && fixed(position)) --position;
    if (position < 0 || position >= n) return false;
  } else {
    while (position < n && fixed(position) && position != filter.split) ++position;
    if (position >= n) return false;
  }
  if (!filter.char_delete(after, position)) return false;
  // Left of the split the later characters come to the caret, which stays;
  // elsewhere the caret goes back to the emptied position.
  bool left = filter.split >= 0 && position < filter.split;
  int32_t caret_after = backward && !left ? position : caret;
  filter_text_put(after, caret_after, true);
  return true;
}

bool EditText::filter_range_delete(int32_t first, int32_t last) {
  if (!edit_rules().writable) return false;
  std::u16string after = filter_text_get();
  int32_t n = static_cast<int32_t>(after.size());
  first = std::clamp(first, 0, n);
  last = std::clamp(last, -1, n - 1);
  if (last < first) return false;
  int32_t position = filter.range_delete(after, first, last);
  filter_text_put(after, position, true);
  return true;
}

bool EditText::filter_sign_key(int32_t key) {
  if (!filter_active() || !edit_rules().writable) return false;
  std::u16string after = filter_text_get();
  if (!filter.sign_key(after, key)) return false;
  filter_text_put(after, caret, false);
  return true;
}

bool EditText::filter_sign_set(bool shown) {
  if (!filter_active()) return false;
  std::u16string after = filter_text_get();
  if (!filter.sign_set(after, shown)) return false;
  filter_text_put(after, caret, false);
  return true;
}

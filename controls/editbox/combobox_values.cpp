// Combobox: its text and its value exchanged with a Var, by the combobox's
// kind: the focused entry's index, data word or text, the edit part's text
// (the editbox's value), or the embedded list's value. A check list (check
// boxes before the entries) gives and takes the checked entries' data
// words, "3,7,12".
#include "controls/editbox/tw_combobox.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_varstore.h"

namespace {

// Decides whether the Data kind handles a comma-joined list or a single number.
// do_value_is_default asks it before it looks at the kind.
bool combov_check_list(const Combobox& box) { return box.list.list_flags.has(ListFlag::CheckBoxes); }

// With single selection the focus index alone decides and the Selected flags are not read. With
// multiple selection the entry is indexed directly, so the index must be in range.
bool combov_entry_selected(const Combobox& box, int index) {
  if (!box.list.list_flags.has(ListFlag::MultipleSelection)) return box.list.focus_index == index;
  return box.list.entries[index].flags.has(ListEntryFlag::Selected);
}

// A Var's text as 8-bit text: with the wide-value option its bytes are
// UTF-16.
String combov_value_text(const Combobox& box, const Var& value, int code_page) {
  String text;
  value.format_into(&text);
  if (!box.edit_options2.has(EditOption2::WideValue)) return text;
  // UTF-16 units take two bytes, so an odd last byte is half a unit and is dropped: 5 bytes become
  // 4.
  if (text.length & 1) text.set_length(text.length - 1);
  String narrow;
  if (!wide_string_to_multibyte(text, &narrow, code_page, "?", 0)) narrow.free();
  return narrow;
}

}  // namespace

// A focus index that no longer fits the entries counts as no focus: with three entries, 3 gives
// -1. Callers therefore need only test for >= 0 before indexing the entries.
int32_t Combobox::entry_focused() const {
  int32_t index = list.focus_index;
  return index >= 0 && index < static_cast<int32_t>(list.entries.size()) ? index : -1;
}

// An index of -1 is valid and means no entry: it empties the text and answers true. Other indexes
// out of range are refused before anything changes. The text goes in through Editbox's setters by
// name, because Combobox's own setters would either search the list and come back here, or reset
// the focus index just set.
bool Combobox::entry_choose(int32_t index) {
  if (index < -1 || index >= static_cast<int32_t>(list.entries.size())) return false;
  // With multiple selection the other entries keep their flags, so choosing one adds it to the
  // selection.
  if (!list.list_flags.has(ListFlag::MultipleSelection)) {
    for (ListboxEntry& e : list.entries) e.flags.remove(ListEntryFlag::Selected);
  }
  list.focus_index = index;
  if (index < 0) {
    if (is_wide()) {
      Editbox::do_text_set_wide(u"");
    } else {
      Editbox::do_text_set("");
    }
    list.invalidate();
    return true;
  }
  ListboxEntry& entry = list.entries[index];
  entry.flags.add(ListEntryFlag::Selected);
  if (is_wide()) {
    Editbox::do_text_set_wide(entry.text_wide.w_str());
  } else {
    Editbox::do_text_set(entry.text.c_str());
  }
  caret_home_after_text();
  list.invalidate();
  return true;
}

// ---- Text ----

bool Combobox::do_text_set(const char* narrow) {
  String wanted(narrow ? narrow : "");
  // A text that equals an entry chooses that entry. Without a match, FreeText decides whether the
  // text is taken as it stands or refused with nothing changed.
  if (is_pick_only()) {
    int index = list.entry_find_text(wanted, false);
    if (index >= 0) return entry_choose(index);
    if (!combo_flags.has(ComboFlag::FreeText)) return false;
  }
  // Free text belongs to no entry, so the Index and Data kinds report -1 from here on.
  list.focus_index = -1;
  return text_set_converted(wanted.c_str());
}

bool Combobox::do_text_set_wide(const char16_t* wide) {
  String wanted;
  wanted.assign_wide(wide ? wide : u"");
  if (is_pick_only()) {
    int index = list.entry_find_text(wanted, true);
    if (index >= 0) return entry_choose(index);
    if (!combo_flags.has(ComboFlag::FreeText)) return false;
  }
  list.focus_index = -1;
  return text_set_converted_wide(wanted.w_str());
}

// Both indexes go together with the entries they pointed at. The button and the layout are
// refreshed last, when the list and the text are already empty.
void Combobox::do_clear() {
  list.entries.clear();
  list.focus_index = -1;
  list.anchor_index = -1;
  list.invalidate();
  Editbox::do_clear();
  drop_button_refresh();
  layout_request();
}

// ---- Value ----

void Combobox::do_value_get(Var& out) const {
  int32_t focused = entry_focused();
  bool wide_value = edit_options2.has(EditOption2::WideValue);
  switch (kind) {
    case ComboKind::Index: out.set_int(focused); return;
    case ComboKind::Data:
      if (combov_check_list(*this)) {
        String joined;
        for (size_t i = 0; i < list.entries.size(); ++i) {
          if (!combov_entry_selected(*this, static_cast<int>(i))) continue;
          // The comma goes before each number but the first. Numbers come out in entry order, so
          // setting "12,3" reads back as "3,12" when the entry with 3 stands first.
          if (joined.length > 0) joined.append_char(',');
          joined.append_int(list.entries[i].data);
        }
        if (wide_value) string_widen(joined, 1252);
        out.string_take(joined);
        return;
      }
      // -1 stands for no focused entry, so an entry whose own data word is -1 cannot be told apart
      // from it by the value.
      out.set_int(focused >= 0 ? list.entries[focused].data : -1);
      return;
    case ComboKind::Text: Editbox::do_value_get(out); return;
    case ComboKind::EntryText: {
      String text;
      if (focused >= 0) text = list.entries[focused].text;
      // Entry texts are widened as code page 1252, and do_value_set narrows with the same page, so
      // a value read here finds its entry again.
      if (wide_value) string_widen(text, 1252);
      out.string_take(text);
      return;
    }
    case ComboKind::List: list.value_get(out); return;
  }
  String empty;
  out.string_take(empty);
}

bool Combobox::do_value_set(const Var& value) {
  // Cases that break out leave their answer here, and a miss then empties the choice below. The
  // check list, Text and List cases return directly and skip that step.
  bool found = false;
  switch (kind) {
    case ComboKind::Index: {
      int32_t index = edit_options2.has(EditOption2::WideValue)
                          ? combov_value_text(*this, value, code_page_get()).to_int()
                          : value.to_int();
      // The test for >= 0 is needed because entry_choose(-1) succeeds: a value of -1 must end as
      // "not found", which still clears the choice but answers false.
      found = index >= 0 && entry_choose(index);
      break;
    }
    case ComboKind::Data: {
      if (combov_check_list(*this)) {
        // The listed data words become the selection; the answer is false
        // whatever was found.
        String text = combov_value_text(*this, value, code_page_get());
        for (ListboxEntry& e : list.entries) e.flags.remove(ListEntryFlag::Selected);
        list.focus_index = -1;
        int position = 0, data = 0;
        while (text.next_int(&position, &data)) {
          // Every entry with the listed data word is marked, duplicates included. A number that
          // fits no entry is passed over.
          for (ListboxEntry& e : list.entries) {
            if (e.data == data) e.flags.add(ListEntryFlag::Selected);
          }
        }
        list.invalidate();
        return false;
      }
      int32_t data = edit_options2.has(EditOption2::WideValue)
                         ? combov_value_text(*this, value, code_page_get()).to_int()
                         : value.to_int();
      // The loop stops at the first match, so among entries sharing a data word the first one is
      // chosen.
      for (size_t i = 0; i < list.entries.size() && !found; ++i) {
        if (list.entries[i].data == data) found = entry_choose(static_cast<int32_t>(i));
      }
      break;
    }
    case ComboKind::Text: {
      if (is_pick_only()) {
        bool wide_value = edit_options2.has(EditOption2::WideValue);
        String text;
        value.format_into(&text);
        int index;
        if (!is_wide()) {
          if (wide_value) text = combov_value_text(*this, value, code_page_get());
          index = list.entry_find_text(text, false);
        } else {
          String wide;
          // A wide edit part searches in UTF-16. With the wide-value option the Var's bytes are
          // already that; otherwise they are read as UTF-8 (code page 65001), and a failed
          // conversion searches for an empty text.
          if (wide_value) {
            wide.take(text);
          } else if (!multibyte_to_wide(text.c_str(), text.length, &wide, 65001)) {
            wide.free();
          }
          index = list.entry_find_text(wide, true);
        }
        if (index >= 0) return entry_choose(index);
      }
      return Editbox::do_value_set(value);
    }
    case ComboKind::EntryText: {
      String text = combov_value_text(*this, value, 1252);
      int index = list.entry_find_text(text, false);
      found = index >= 0 && entry_choose(index);
      break;
    }
    case ComboKind::List: return list.value_set(value);
  }
  if (!found) entry_choose(-1);
  return found;
}

bool Combobox::do_value_is_default() const {
  if (kind == ComboKind::List) return list.value_is_default();
  if (combov_check_list(*this)) return Control::do_value_is_default();
  const Var& fallback = default_value();
  bool wide_value = edit_options2.has(EditOption2::WideValue);
  int32_t focused = entry_focused();
  switch (kind) {
    case ComboKind::Index: {
      // Only a string default can hold UTF-16 bytes; a numeric one goes straight to to_int.
      int32_t wanted = wide_value && fallback.type == kVarString
                           ? combov_value_text(*this, fallback, code_page_get()).to_int()
                           : fallback.to_int();
      return focused == wanted;
    }
    case ComboKind::Data: {
      // A null default means that nothing is chosen, so it is met exactly when no entry is
      // focused.
      if (fallback.type == kVarNull) return focused < 0;
      int32_t wanted = wide_value && fallback.type == kVarString
                           ? combov_value_text(*this, fallback, code_page_get()).to_int()
                           : fallback.to_int();
      return focused >= 0 && list.entries[focused].data == wanted;
    }
    case ComboKind::EntryText: {
      String text, wanted;
      if (focused >= 0) text = list.entries[focused].text;
      if (wide_value) string_widen(text, 1252);
      fallback.format_into(&wanted);
      return text.equals(wanted);
    }
    case ComboKind::Text: {
      // With CompareExact the comparison is left to Control; the comparisons below ignore case.
      if (list.list_flags.has(ListFlag::CompareExact)) break;
      String wanted;
      fallback.format_into(&wanted);
      if (!is_wide() && !wide_value) return text.equals_nocase(wanted);
      Var mine;
      Editbox::do_value_get(mine);
      if (is_wide()) return mine.text.equals_nocase(wanted);
      // A narrow edit part with wide values: the default is brought down to the control's code
      // page and compared with the text itself.
      String narrow_wanted;
      if (wanted.length & 1) wanted.set_length(wanted.length - 1);
      if (!wide_string_to_multibyte(wanted, &narrow_wanted, code_page_get(), "?", 0)) narrow_wanted.free();
      return text.equals_nocase(narrow_wanted);
    }
    default: break;
  }
  return Control::do_value_is_default();
}

bool Combobox::do_value_reset() {
  if (kind == ComboKind::List) return list.value_reset();
  if (is_pick_only()) {
    // Setting the value can end the control's life, so the notice is sent only if the reference
    // says that it is still there. The answer is true even when the default matched no entry.
    ControlRef self(this);
    value_set(default_value());
    if (self.alive()) selection_changed_notice();
    return true;
  }
  return Editbox::do_value_reset();
}

bool Combobox::do_value_exchange(VarStore& store) {
  if (kind == ComboKind::Text) return Control::do_value_exchange(store);
  return Editbox::do_value_exchange(store);
}

// ---- The glyph chooser ----

void GlyphCombobox::do_value_get(Var& out) const {
  int32_t focused = entry_focused();
  out.set_int(focused >= 0 ? list.entries[focused].data : -1);
}

bool GlyphCombobox::do_value_set(const Var& value) {
  int32_t data = value.to_int();
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (list.entries[i].data == data) return entry_choose(static_cast<int32_t>(i));
  }
  // Unlike Combobox::do_value_set, a miss leaves the current choice as it was.
  return false;
}

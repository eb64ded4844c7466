// The combobox switched between an editable field and a pick-only list,
// its kind, the entries of its drop-down list, and the ready-made lists:
// text encodings, character sets, named colours and font faces.
#include "controls/editbox/tw_combobox.h"
#include "controls/host/tw_control_host.h"
#include "core/tw_list.h"
#include "draw/tw_color.h"
#include "system/tw_codepage.h"
#include "system/tw_gdi_font.h"

// Leaves at once when the field is already in the wanted state, so repeated calls repaint nothing.
// The kind is written directly rather than through kind_set, so the list's value_kind stays as it
// was.
void Combobox::editable_set(bool editable) {
  if (editable == !is_pick_only()) return;
  if (!editable) {
    pick_only_set();
    // A pick-only field has no caret. One showing at the moment of the switch is dropped both from
    // the control's state and from the host, as the NoCaret option is only a setting for later.
    if (state_has(ControlState::ShowsCaret)) {
      state_set(ControlState::ShowsCaret, false);
      if (window()) window()->host_caret_destroy();
    }
  } else {
    combo_flags.remove(ComboFlag::NotEditable);
  }
  // On the way to pick-only these two repeat what pick_only_set did; on the way back they are what
  // lifts the options again.
  edit_options.set(EditOption::NoCaret, !editable);
  edit_options.set(EditOption::ReadOnly, !editable);
  cursor_set(editable ? ControlCursor::IBeam : ControlCursor::Hand);
  kind = editable ? ComboKind::Text : ComboKind::Data;
  drop_button_icon_refresh();
  // The pick-only look: the field in the list's highlight pair.
  if (skin().normal_background == 10) {
    skin_edit().normal_background = 69;
    skin_edit().normal_text = 70;
  }
  invalidate();
}

void Combobox::pick_only_set() {
  edit_options.remove(EditOption::SelectOnFocus);
  combo_flags.add(ComboFlag::NotEditable);
  edit_options.add(EditOption::NoCaret | EditOption::ReadOnly);
}

void Combobox::kind_set(ComboKind new_kind) {
  kind = new_kind;
  if (new_kind == ComboKind::List) list.value_kind = ListValueKind::CheckedEntries;
}

// The first entry put into an empty list becomes the choice, so emptiness is sampled before the
// add. Later entries need no drop button refresh here, because its visibility depends on the list
// being empty or not, never on the count.
ListboxEntry* Combobox::entry_add(const char* text, int32_t value, const char* data_text, FlagWord<ListAddFlag> flags) {
  const bool was_empty = list.entries.empty();
  ListboxEntry* added = list.entry_add(text, value, data_text, flags);
  if (added && was_empty && !list.entries.empty()) return first_entry_take();
  return added;
}

ListboxEntry* Combobox::entry_add_wide(const char16_t* text, int32_t value, const char* data_text,
                                       FlagWord<ListAddFlag> flags) {
  const bool was_empty = list.entries.empty();
  ListboxEntry* added = list.entry_add_wide(text, value, data_text, flags);
  if (added && was_empty && !list.entries.empty()) return first_entry_take();
  return added;
}

ListboxEntry* Combobox::first_entry_take() {
  // A check list focuses it without checking it.
  if (list.list_flags.has(ListFlag::MultipleSelection)) {
    // Writing the index directly leaves the edit text and the entry's Selected flag alone.
    list.focus_index = 0;
  } else {
    entry_choose(0);
  }
  drop_button_refresh();
  // Looked up again instead of reusing the pointer from the add, since choosing runs in between.
  // Index 0 is the new entry because the list was empty before it.
  return list.entry_at(0);
}

// Unlike entry_add, a bulk add chooses nothing, even when the list was empty.
void Combobox::entries_add_list(const std::vector<String>& texts, FlagWord<ListAddFlag> flags) {
  list.entries_add_list(texts, flags);
  layout_request();
  drop_button_refresh();
}

// ---- Ready-made lists ----

void Combobox::encodings_fill(FlagWord<EncodingListFlag> flags) {
  struct Fixed {
    EncodingListFlag flag;     // the flag that adds it (None: always)
    EncodingListFlag without;  // the flag that leaves it out (None: never)
    const char* name;
    int32_t code_page;
  };
  static constexpr Fixed kFixed[] = {
      {EncodingListFlag::SystemDefault, EncodingListFlag::None, "System Default", 0},
      {EncodingListFlag::Utf16, EncodingListFlag::None, "UTF-16 (16-bit Unicode, little endian)", 1200},
      {EncodingListFlag::Utf16, EncodingListFlag::None, "UTF-16 (16-bit Unicode, big endian)", 1201},
      {EncodingListFlag::Utf32, EncodingListFlag::None, "UTF-32 (32-bit Unicode, little endian)", 12000},
      {EncodingListFlag::Utf32, EncodingListFlag::None, "UTF-32 (32-bit Unicode, big endian)", 12001},
      {EncodingListFlag::None, EncodingListFlag::NoUtf8, "UTF-8 (8-bit Unicode)", 65001},
      {EncodingListFlag::None, EncodingListFlag::NoUtf7, "UTF-7 (7-bit Unicode)", 65000},
  };
  // With only Utf16 passed, the rows 1200, 1201, 65001 and 65000 are added, while System Default
  // and both UTF-32 rows are skipped. Rows whose second flag is None rely on has(None) answering
  // false.
  for (const Fixed& f : kFixed) {
    if (f.flag != EncodingListFlag::None && !flags.has(f.flag)) continue;
    if (flags.has(f.without)) continue;
    // Goes to the list directly, past Combobox::entry_add, so the first row is not chosen on its
    // own. The list is not cleared first either: the rows join whatever it holds.
    list.entry_add(f.name, f.code_page, nullptr, ListAddFlag::None);
  }
  for (int i = 0; i < kCodePageTableSize; ++i) {
    const CodePageRow* row = code_page_table_at(i);
    if (!row) continue;
    const int cp = row->code_page;
    // These pages are the business of the fixed rows. Taken from the table as well, UTF-8 could
    // appear twice, or come back in spite of NoUtf8.
    if (cp == 1200 || cp == 1201 || cp == 65000 || cp == 65001) continue;
    // The system's name of the page, narrowed with the ANSI page (1252).
    String wide = code_page_display_name_get_w(cp);
    if (wide.is_empty()) continue;
    String name;
    if (!wide_string_to_multibyte(wide, &name, 1252, "?", 0) || name.is_empty()) continue;
    list.entry_add(name.c_str(), cp, nullptr, ListAddFlag::None);
  }
  list.entries_changed();
  // Value 0 is the code page of the System Default row, which is there only if SystemDefault was
  // passed too.
  if (flags.has(EncodingListFlag::SelectSystemDefault)) entry_choose(list.index_of_data(0));
  drop_button_refresh();
}

// Appends to the present entries without clearing or choosing. The cursor carries the table
// position from one call to the next, and a record without a display name is listed under its
// plain name.
void Combobox::charsets_fill() {
  int cursor = 0;
  for (const CharsetRecord* r = charset_table_first(&cursor); r; r = charset_table_next(&cursor)) {
    // Offered: the Windows font character sets.
    if (r->kind != 1) continue;
    list.entry_add(r->display_name ? r->display_name : r->name, r->gdi_charset, nullptr, ListAddFlag::None);
  }
  list.entries_changed();
  drop_button_refresh();
}

void Combobox::colours_fill() {
  // Sorting is switched off while the colours go in, so they arrive in table order, and the
  // earlier setting is put back once at the end.
  const bool sorted = list.list_flags.has(ListFlag::Sorted);
  list.clear();
  list.list_flags.remove(ListFlag::Sorted);
  int index = 0;
  String name;
  Color c = color_name_first(&index, &name);
  for (int n = 0; n < kNamedColorCount; ++n) {
    // The entry's value keeps the low 24 bits: a word of 0xFF102030 gives 0x102030. The swatch
    // below takes the whole colour, top byte included.
    const int32_t rgb = static_cast<int32_t>(c.word() & 0xFFFFFF);
    ListboxEntry* e = list.entry_add(name.c_str(), rgb, nullptr, ListAddFlag::None);
    if (e) e->swatch = c;
    c = color_name_next(&index, &name);
  }
  list.sorted_set(sorted);
  list.entries_changed();
  drop_button_refresh();
}

// The faces are collected before the list is cleared. Each entry has the value 0, so a font can be
// told from another by its text but not by its value.
void Combobox::fonts_fill(int32_t flags) {
  List<String> faces;
  font_families_enumerate(faces, flags);
  std::vector<String> names(static_cast<size_t>(faces.count));
  if (!names.empty()) faces.copy_to(names.data());
  const bool sorted = list.list_flags.has(ListFlag::Sorted);
  list.clear();
  list.list_flags.remove(ListFlag::Sorted);
  for (const String& n : names) list.entry_add(n.c_str(), 0, nullptr, ListAddFlag::None);
  list.sorted_set(sorted);
  list.entries_changed();
  drop_button_refresh();
}

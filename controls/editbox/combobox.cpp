// Combobox, glyph chooser and picker history: members, copies, clone and
// the selection-change reports.
#include "controls/editbox/tw_combobox.h"

#include <new>

#include "controls/control/tw_control_notices.h"
#include "core/tw_codepage_convert.h"

namespace {

// The chooser's entries carry the numbers 0 to 79 as their data.
constexpr int kComboGlyphCount = 80;
constexpr int32_t kComboKeyEnter = 13;
constexpr int32_t kComboKeyEscape = 27;

}  // namespace

Combobox::Combobox() {
  type_set(ControlType::Combobox);
  separator.assign_wide(u", ");
  edit_options.add(EditOption::ComboPart);
  list.state_set(ControlState::NoDisplay, true);
  list.options_set(ControlOption::DisplayManual, true);
  list.list_flags.add(ListFlag::DropDown);
  list.state_set(ControlState::WantsDoubleClicks, false);
  list.host_control_set(this);
  list.context_menu().items_edit().key_option_add("Select entry\tEnter", kComboKeyEnter, 0);
  list.context_menu().items_edit().key_option_add("Close list\tEscape", kComboKeyEscape, 0);
  subcontrols_register();
  drop_button_create();
}

Combobox::Combobox(const Combobox& other)
    : Editbox(other),
      list(other.list),
      separator(other.separator),
      combo_flags(other.combo_flags),
      kind(other.kind),
      list_command(other.list_command),
      rows_visible(other.rows_visible),
      remembers(other.remembers),
      match_kind(other.match_kind),
      history_limit(other.history_limit),
      no_history(other.no_history),
      no_history_offered(other.no_history_offered),
      history_sorted(other.history_sorted),
      history_sorted_fixed(other.history_sorted_fixed),
      keep_duplicates(other.keep_duplicates) {
  for (int i = 0; i < 2; ++i) texts[i] = other.texts[i];
  // The list came over as a copy, so it must be tied to this combobox instead of the one copied
  // from.
  list.host_control_set(this);
  // Registered anew because the registration takes the address of this object's own list.
  subcontrols_register();
  drop_button_create();
}

// Null when there is no memory for the new object.
Combobox* Combobox::clone() const { return new (std::nothrow) Combobox(*this); }

void Combobox::subcontrols_register() {
  // The edit box registers its own parts first, then the list joins them.
  Editbox::subcontrols_register();
  subcontrol_add(&list);
}

// The list gets the same host as the edit box, after it. The base's result is not passed on; the
// answer is always 1.
int Combobox::window_attach_after(ControlHost* host) {
  Editbox::window_attach_after(host);
  list.window_set(host);
  return 1;
}

bool Combobox::command_dispatch(int32_t id) {
  // A combobox command that is not live, or that combo_command turns down, still gets its chance
  // with the edit box.
  if (command_is_live(id, CommandFamily::Combobox) && combo_command(id)) return true;
  return Editbox::command_dispatch(id);
}

void Combobox::selection_change_begin(int32_t reason) {
  // Reason 0 marks a silent change: nobody is told, and at its end list_command is not run either.
  if (reason == 0) return;
  notice_owners_first(
      this, [&](Control* o) { o->owner_notices().notice_selection_change_begins(this, reason); },
      [&](ControlHost* w) { w->host_notices().selection_change_begins(this, reason); });
}

void Combobox::selection_change_end(int32_t reason) {
  if (reason == 0) return;
  // A notified owner or window may destroy this combobox. The reference is taken beforehand, and
  // alive() is asked before list_command, since reading a member of a destroyed object would be an
  // error.
  ControlRef self(this);
  notice_owners_first(
      this, [&](Control* o) { o->owner_notices().notice_selection_change_ends(this, reason); },
      [&](ControlHost* w) { w->host_notices().selection_change_ends(this, reason); });
  if (self.alive() && list_command != command_value(CommandId::None)) {
    command_run(list_command, CommandRunFlag::ToWindow, order());
  }
}

// ---- The glyph chooser ----

GlyphCombobox::GlyphCombobox() {
  // Replaces the type that the base constructor has just set.
  type_set(ControlType::GlyphCombobox);
  combo_flags.add(ComboFlag::NotEditable | ComboFlag::EntryPicture);
  edit_options.add(EditOption::NoFixedPitchChoice | EditOption::FixedGlyphs);
  list.entries.resize(kComboGlyphCount);
  for (int i = 0; i < kComboGlyphCount; ++i) list.entries[i].data = i;
  list.columns = 2;
}

// ---- The picker history ----

PickerCombobox::PickerCombobox() {
  // Without this do_history_add returns at once and nothing is ever recorded.
  remembers = true;
  combo_flags.add(ComboFlag::History);
  // Sorted also decides where do_history_add puts a text: in its alphabetical place instead of at
  // the front.
  list.list_flags.add(ListFlag::PickerEntries | ListFlag::PickerOrder |
                      ListFlag::PickerRemember | ListFlag::Sorted);
  list.list_word = 0;
  history_sorted = true;
}

bool PickerCombobox::command_dispatch(int32_t id) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::DontRemember:
      // Empties the list only when no_history is on; the flag itself is not changed here.
      if (no_history) list_clear();
      return true;
    case CommandId::SortList:
      // The list is sorted only with history_sorted on and history_sorted_fixed off; any other
      // pairing turns sorting off.
      list.sorted_set(history_sorted && !history_sorted_fixed);
      list.invalidate();
      return true;
    default:
      return Combobox::command_dispatch(id);
  }
}

// ---- History ----

namespace {

// An empty text counts as blank too, because the loop then finds nothing against it.
bool combo_text_is_blank(const String& text, bool wide) {
  int n = wide ? text.length_wide() : text.length;
  for (int i = 0; i < n; ++i) {
    int c = wide ? text.w_str()[i] : static_cast<unsigned char>(text.data[i]);
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') return false;
  }
  return true;
}

}  // namespace

void Combobox::do_history_add() {
  // Texts of several lines are not recorded, nor are blank ones, which the check below turns away.
  if (!remembers || no_history || is_multi_line()) return;
  bool wide = text_width == TextWidth::Wide;
  if (combo_text_is_blank(text, wide)) return;
  int found = list.entry_find_text(text, wide);
  ListboxEntry entry;
  if (found >= 0) {
    // A known text is moved out before its slot is erased, then put in again below, so it keeps
    // its other data and does not appear twice.
    entry = std::move(list.entries[found]);
    list.entries.erase(list.entries.begin() + found);
  } else if (wide) {
    // Both forms are filled whichever one was typed, because the sorted insertion compares
    // text_wide.
    entry.text_wide = text;
    wide_string_to_multibyte(text, &entry.text, code_page_get(), "?", 0);
  } else {
    entry.text = text;
    string_to_wide(text, &entry.text_wide, code_page_get());
  }
  if (list.list_flags.has(ListFlag::Sorted)) {
    // A sorted list keeps the text in its place.
    auto at = list.entries.begin();
    while (at != list.entries.end() && at->text_wide.compare_string_wide_nocase(entry.text_wide) < 0) ++at;
    // Goes before the first entry that is not smaller, ignoring case: adding "cat" to "Bee", "Dog"
    // puts it between them. If all are smaller it goes to the end.
    list.entries.insert(at, std::move(entry));
  } else {
    // Unsorted, the latest text comes first: using c again in a, b, c gives c, a, b.
    list.entries.insert(list.entries.begin(), std::move(entry));
  }
  list.invalidate();
}

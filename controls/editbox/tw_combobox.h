// Combobox (an editbox with a drop-down list), the glyph chooser and the
// history combobox of the pickers. This file holds their members, copies,
// the clone operation and the selection-change reports; opening the list,
// histories and the combobox commands come with the combobox concerns
// (controls/README.md).
#pragma once

#include "controls/editbox/tw_editbox.h"
#include "controls/button/tw_button.h"
#include "controls/list/tw_listbox.h"

class VarStore;

enum class ComboFlag : uint32_t {
  None = 0,
  DropButtonAlways = 0x1,  // the drop button shows even with an empty list
  DropBusy = 0x4,       // the list is opening or closing
  KeepEditText = 0x8,   // choosing an entry leaves the edit text alone
  EditsEntry = 0x10,    // the edit text edits the focused entry's text
  FreeText = 0x20,      // a pick-only combobox takes any text
  DownKeepsClosed = 0x40,  // the Down key does not open the list
  WidestEntry = 0x80,   // as wide as its longest entry
  History = 0x200,      // a picker's history
  NotEditable = 0x400,
  ClickFocus = 0x1000,  // a click on the drop button may take the focus
  EntryPicture = 0x2000,  // an entry's picture and glyph go to the edit part
};
template <>
struct FlagEnumTraits<ComboFlag> {
  static constexpr bool enabled = true;
};

// Which encodings encodings_fill offers (the named code pages always follow).
enum class EncodingListFlag : uint32_t {
  None = 0,
  SystemDefault = 0x1,        // "System Default" first
  SelectSystemDefault = 0x2,  // and chosen
  Utf16 = 0x4,                // the UTF-16 pair
  Utf32 = 0x8,                // the UTF-32 pair
  NoUtf8 = 0x10,
  NoUtf7 = 0x20,
};
template <>
struct FlagEnumTraits<EncodingListFlag> {
  static constexpr bool enabled = true;
};

// What a combobox's value is.
enum class ComboKind : int32_t {
  Index = 0,      // the focused entry's index
  Data = 1,       // the focused entry's data word (a check list: the checked ones')
  Text = 2,       // the edit part's text
  EntryText = 3,  // the focused entry's text
  List = 6,       // the embedded list's value
};

class Combobox : public Editbox {
 public:
  // The statistics report, with its drop-down list closed first
  // (editbox/editbox_statistics.cpp).
  void statistics() override;
  Listbox list;  // the drop-down list
  String separator;  // between the texts of several selected entries
  String texts[2];
  FlagWord<ComboFlag> combo_flags;
  ComboKind kind = ComboKind::Text;
  int32_t list_command = 11000;
  int32_t rows_visible = 10;
  bool remembers = false;
  ControlHost* drop_window = nullptr;  // the list's own window while it is open

  Combobox();
  Combobox(const Combobox& other);
  // An open list's own window goes with the combobox.
  ~Combobox() override;

  // A new combobox copied from this one (null when memory runs out); the
  // classes that add members of their own give their own class.
  virtual Combobox* clone() const;

  bool is_pick_only() const { return combo_flags.has(ComboFlag::NotEditable); }
 protected:
  // Puts the current text at the top of the drop-down list (into its
  // place in a sorted list); a text without a visible character is not
  // remembered, a known one moves up instead of appearing twice.
  void do_history_add() override;
  void subcontrols_register() override;

 public:
  // A selection change by the user begins or ends (reason 0: nothing is
  // sent): the owners, then the window; after the end the list command
  // runs.
  void selection_change_begin(int32_t reason);
  void selection_change_end(int32_t reason);

  // ======== Editability and ready-made lists (editbox/combobox_fill.cpp) ========
  // Editable (kind Text, I-beam) or pick-only (kind Data, no typing, hand
  // cursor); nothing when unchanged.
  void editable_set(bool editable);
  // Pick-only as far as the text goes: the field takes no typing, pasting
  // or text tools (its text changes only when an entry is chosen); its
  // kind, cursor and look stay as they are.
  void pick_only_set();
  void kind_set(ComboKind new_kind);
  // Entries of the drop-down list; an empty list takes the first one as
  // the current entry.
  ListboxEntry* entry_add(const char* text, int32_t value, const char* data_text, FlagWord<ListAddFlag> flags);
  ListboxEntry* entry_add_wide(const char16_t* text, int32_t value, const char* data_text, FlagWord<ListAddFlag> flags);
  void entries_add_list(const std::vector<String>& texts, FlagWord<ListAddFlag> flags);
  // The first entry of a list that was empty becomes the current one.
  ListboxEntry* first_entry_take();
  // The Unicode encodings the flags ask for, then the named code pages.
  void encodings_fill(FlagWord<EncodingListFlag> flags);
  // The offered character sets with their character-set numbers.
  void charsets_fill();
  // The 130 named colours with their RGB values and swatches.
  void colours_fill();
  // The installed font families (flags of font_families_enumerate).
  void fonts_fill(int32_t flags);

  // ======== The drop-down list (editbox/combobox_list.cpp) ========
  // What the list matches the edit text against: 1 the number in it against
  // the entries' values, else the texts.
  int32_t match_kind = 0;
  bool opened_by_key = false;
  int32_t focus_at_open = -1;
  int32_t drop_button_state = 0;  // 0 hidden, 2 shown
  // The history: its entry limit, no history at all, kept sorted (saved as
  // "Sorted" unless fixed), duplicates kept when loading.
  int32_t history_limit = INT32_MAX;
  bool no_history = false;
  // Whether the "Don't remember" choice (no_history, saved as "Disabled")
  // is offered and saved.
  bool no_history_offered = true;
  bool history_sorted = false;
  bool history_sorted_fixed = false;
  bool keep_duplicates = false;
  bool drop_is_open() const { return list.is_displayed(); }
  void drop_open();
  void drop_open_by_key() {
    opened_by_key = true;
    drop_open();
  }
  void drop_toggle();
  void drop_close();
  // Closes and gives the list back the entry focused when it opened.
  void drop_cancel();
 protected:
  bool do_modes_cancel() override;
 public:

  // ======== Keys, wheel, the open list, commands (editbox/combobox_input.cpp) ========
  // Typed text is completed from the first entry that starts with it (the
  // completion selected, so that typing on replaces it).
  bool autocomplete = false;
  // The entry focused before the last wheel step (-1: none).
  int32_t wheel_index_before = -1;
  // The drop button: the first feature button, hidden while the list is
  // empty (unless DropButtonAlways); it runs the list-open command.
  void drop_button_create();
  // Clears the choice (text and focused entry) with the selection-change
  // reports; false when there was none.
  bool choice_clear();

 protected:
  // A pick-only combobox opens its list on a press (a disabled one beeps);
  // an editable one places the caret as an editbox does.
  bool left_press(const MouseEvent& event) override;
  // Down (unless DownKeepsClosed or in a table's cell), Alt+Down and F4
  // open the list; Enter opens it in a cell editor; a letter opens a
  // pick-only list at the first entry with that letter. The rest is the
  // editbox's.
  bool key_down(const KeyEvent& event) override;
  // A turn steps the choice by one entry (not while the pointer is moving
  // across, nor with the CBIgnoreWheel setting); the open list scrolls.
  bool vwheel(const MouseEvent& event, double amount) override;
  bool mouse_moved(const MouseEvent& event) override;
  // The list's click or Enter chooses its focused entry (shown for a
  // moment, then the list closes and the owners and the window hear of
  // the change); Escape cancels.
  bool query_list_event(Control* source, int32_t event) override;
  // A press outside the open list releases the drop button; a click there
  // closes the list, cancelled.
  void outside_press(const MouseEvent& event) override;
  void outside_click(const MouseEvent& event) override;
  void after_typing(int32_t character) override;

 private:
  // The family's commands: Append, Clear list, open, Clear selection,
  // close.
  bool combo_command(int32_t id);
  // The next choice from the list goes in at the caret instead of
  // replacing the text (the Append button).
  bool append_next_choice = false;
  // The pointer's last moves over the combobox (for the wheel).
  Point wheel_move_point_;
  uint32_t wheel_move_at_ = 0;
  uint32_t wheel_moving_at_ = 0;
  bool wheel_move_seen_ = false;
  bool wheel_moving_ = false;

 public:
  // Places the list below the edit part (above it when the work area ends
  // below and there is more room above); false when no room is left.
  bool drop_place();
  // Where a list of that height goes for a field at that screen rectangle
  // within the work area; empty when nothing of it fits.
  static Rect drop_rect_compute(const Rect& field_screen, int list_height, const Rect& work_area);
  // The edit part's rectangle without its label.
  void text_rect_get(Rect& out);
  bool drop_button_state_update();
  void drop_button_refresh();
  void drop_button_icon_refresh();
  // The drop button (the first feature button), created on first use.
  ButtonControl* drop_button_get();
  // Shows the entry's text in the edit part and focuses it.
  bool entry_select(int32_t index);
  bool entry_select_notify(int32_t index, int32_t reason);
  bool entry_select_by_data(int32_t value) { return entry_select(list.index_of_data(value)); }
  bool entry_select_by_data_text(const char* text) { return entry_select(list.index_of_data_text(text)); }
  bool entry_select_by_text(const char* text) { return entry_select(list.index_of_text(text)); }
  bool entry_select_by_text_wide(const char16_t* text) { return entry_select(list.index_of_text_wide(text)); }
  int32_t entry_matching_text();
  void selection_clear(FlagWord<ListSelectAllFlag> flags);
  // Takes the list's chosen entry into the edit text (a check list: the
  // checked entries' texts joined); with notify the owners hear of it.
  void choice_take(bool notify);
  void list_clear();
  // "Clear List": asks first; true when the list was emptied.
  bool list_clear_prompt();
  ListboxEntry* focused_entry() { return list.focused_entry(); }
  bool index_invalid(int32_t index) const { return list.index_invalid(index); }
  // Empties the list, turns its sorting off and adds the texts of a block
  // (texts ended by a zero byte, the block by two).
  void entries_set_multistring(const char* block);
  void entries_copy_from(const Combobox& other);
  // Exchanges the list's entries under the name (multi-line comboboxes keep
  // none); after loading the drop button follows.
  bool list_state_exchange(VarStore& store, const char* name);
  // A pick-only combobox on the highlight field shows its focus as that
  // highlight unless the SeparateFocus setting is on.
  bool focus_as_highlight() const;
  // The list's saved text is kept within 4096 characters.
  void list_text_limit_setup() { list.value_length_limit = 4096; }
  // Saves the list under the name followed by "List" (saving adds the text
  // to the history and keeps the limit; loading drops duplicate texts).
  bool list_state_save_restore(VarStore& store);

 private:
  // The entries' texts as one value, a text a line, under the name.
  bool list_texts_exchange(VarStore& store, const char* name);

 protected:
  // ======== Metrics (editbox/combobox_metrics.cpp) ========
  int do_natural_width_get() override;
 public:

 protected:
  // ---- Text and value (editbox/combobox_values.cpp) ----
  // A pick-only combobox chooses the entry with the text; without such an
  // entry it refuses unless free text is allowed.
  bool do_text_set(const char* text) override;
  bool do_text_set_wide(const char16_t* text) override;
  void do_clear() override;
  void do_value_get(Var& out) const override;
  bool do_value_is_default() const override;
  bool do_value_reset() override;
  bool do_value_set(const Var& value) override;
  bool do_value_exchange(VarStore& store) override;
 public:
  using Control::value_exchange;
 protected:
  // A remembering combobox saves "Disabled" (when offered) and "Sorted"
  // (unless the order is fixed), applies the sorting after loading, then
  // its remembered list; then the editbox's options.
  bool do_options_exchange(VarStore& store) override;
 public:
  // Focuses and selects the entry at the index (-1: none) and shows its
  // text in the edit part; false for an index outside the list.
  bool entry_choose(int32_t index);
  // The focused entry of the list, or -1.
  int32_t entry_focused() const;

 protected:
  // Control's hooks this class answers.
  int window_attach_after(ControlHost* host) override;
  bool command_dispatch(int32_t id) override;
  void setting_changed(uint32_t code, int32_t index) override;
  void displayed_after(bool on) override;
  // Losing the focus closes an open list, cancelled.
  void focus_changed(bool gained) override;
  // The focus arrived by Tab or by a checkbox's focus move: a pick-only
  // combobox opens its drop-down list, an editable one selects its text.
  void focus_given_by_checkbox() override;
};

// Makes a history combobox: the edit part's text limit, the history's entry
// limit, unsorted for good.
void combobox_limits_set(Combobox& box, int32_t text_limit, int32_t entry_limit);

class GlyphCombobox : public Combobox {
 public:
  GlyphCombobox();
  GlyphCombobox(const GlyphCombobox& other) = default;

 protected:
  // The value is the glyph number, the focused entry's data word.
  void do_value_get(Var& out) const override;
  bool do_value_set(const Var& value) override;
};

class PickerCombobox : public Combobox {
 public:
  int32_t entry_limit = INT32_MAX;
  bool switches[7] = {false, true, false, false, false, true, true};

  PickerCombobox();
  PickerCombobox(const PickerCombobox& other) = default;

 protected:
  // Control's hooks this class answers.
  // "Don't remember" (the option now on clears the remembered entries) and
  // "Sort list" (the list follows the option); the menu's check items flip
  // the options before these run.
  bool command_dispatch(int32_t id) override;
};

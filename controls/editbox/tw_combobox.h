// Combobox (an editbox with a drop-down list), the glyph chooser and the
// history combobox of the pickers. This file holds their members, copies,
// the clone operation and the selection-change reports; opening the list,
// histories and the combobox commands come with the combobox concerns
// (controls/README.md).
#pragma once

#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"

enum class ComboFlag : uint32_t {
  None = 0,
  FreeText = 0x20,      // a pick-only combobox takes any text
  WidestEntry = 0x80,   // as wide as its longest entry
  History = 0x200,      // a picker's history
  NotEditable = 0x400,
  EntryPicture = 0x2000,  // an entry's picture and glyph go to the edit part
};
template <>
struct FlagEnumTraits<ComboFlag> {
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
  Listbox list;  // the drop-down list
  String separator;  // between the texts of several selected entries
  String texts[2];
  FlagWord<ComboFlag> combo_flags;
  ComboKind kind = ComboKind::Text;
  int32_t list_command = 11000;
  int32_t rows_visible = 10;
  bool remembers = false;

  Combobox();
  Combobox(const Combobox& other);

  // A new combobox copied from this one (null when memory runs out); the
  // classes that add members of their own give their own class.
  virtual Combobox* clone() const;

  bool is_pick_only() const { return combo_flags.has(ComboFlag::NotEditable); }
  // Puts the current text at the top of the drop-down list (into its
  // place in a sorted list); a text without a visible character is not
  // remembered, a known one moves up instead of appearing twice.
  void history_add() override;
  void subcontrols_register() override;
  int window_attach_after(ControlHost* host) override;
  bool command_dispatch(int32_t id) override;

  // A selection change by the user begins or ends (reason 0: nothing is
  // sent): the owners, then the window; after the end the list command
  // runs.
  void selection_change_begin(int32_t reason);
  void selection_change_end(int32_t reason);

  // ======== Metrics (editbox/combobox_metrics.cpp) ========
  int natural_width_get() override;

  // ---- Text and value (editbox/combobox_values.cpp) ----
  // A pick-only combobox chooses the entry with the text; without such an
  // entry it refuses unless free text is allowed.
  bool text_set(const char* text) override;
  bool text_set_wide(const char16_t* text) override;
  void clear() override;
  void value_get(Var& out) const override;
  bool value_is_default() const override;
  bool value_reset() override;
  bool value_set(const Var& value) override;
  bool value_exchange(VarStore& store) override;
  using Control::value_exchange;
  // Focuses and selects the entry at the index (-1: none) and shows its
  // text in the edit part; false for an index outside the list.
  bool entry_choose(int32_t index);
  // The focused entry of the list, or -1.
  int32_t entry_focused() const;
};

class GlyphCombobox : public Combobox {
 public:
  GlyphCombobox();
  GlyphCombobox(const GlyphCombobox& other) = default;

  // The value is the glyph number, the focused entry's data word.
  void value_get(Var& out) const override;
  bool value_set(const Var& value) override;
};

class PickerCombobox : public Combobox {
 public:
  int32_t entry_limit = INT32_MAX;
  bool switches[7] = {false, true, false, false, false, true, true};

  PickerCombobox();
  PickerCombobox(const PickerCombobox& other) = default;
  bool command_dispatch(int32_t id) override;
};

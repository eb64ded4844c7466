// NamedTextList: a list of named texts to edit: the names in a listbox on
// the left, a splitter bar, and an editbox on the right showing the text of
// the selected entry. The entries are saved as numbered keys
// ("NumEntries", "N0", "V0", ...).
#pragma once

#include <cstdint>
#include <memory>

#include "controls/control/tw_control.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"

constexpr int32_t kCommandSplitterMinimize = 11508;

class NamedTextList : public Control {
 public:
  double minimum_size = 5.0;      // interface units
  bool stacked = false;           // the listbox is laid out above the editor
  int32_t text_code_page = 65001; // a UTF-16 editor's texts are saved in it
  bool move_buttons = false;      // with the list's UserMoves: Move Up and Move Down buttons
  int32_t move_buttons_style = 6;
  Listbox list;                   // entry names; each entry's text in its text_data
  SplitterBar splitter;

  NamedTextList();
  NamedTextList(const NamedTextList& other);
  ~NamedTextList() override;

  // Appends an entry: 8-bit name and text, or UTF-16 ones.
  void entry_add(const char* name, const char* text);
  void entry_add_wide(const char16_t* name, const char16_t* text);
  int32_t entry_count() const { return static_cast<int32_t>(list.entries.size()); }
  // The name (8-bit, or UTF-16 with wide names) and the text (in the
  // editor's width) of an entry; empty outside the entries.
  String name_at(int32_t index) const;
  String text_at(int32_t index) const;

  // True at once for the selected entry; otherwise commits the editor,
  // selects the entry and loads the editor.
  bool select(int32_t index);
  // The editor's text into the selected entry, and back.
  void commit();
  void load();
  void wide_names_set(bool on) { wide_names_ = on; }
  bool wide_names() const { return wide_names_; }
  // The editor, made on first use (multi-line, word-wrapped).
  Editbox* editor();
  // Gives the list the share of the width its names need (at most half).
  void splitter_minimize();
  void compact_set();

  // Saves or loads the entries at the store's current place: "NumEntries",
  // then "N<i>" (names; UTF-8 when wide) and "V<i>" (texts; a UTF-16
  // editor's in the text code page, "?" for what it cannot hold). Saving
  // commits first; loading replaces every entry and selects the first.
  bool entries_exchange(VarStore& store);
 protected:
  // The entries in the section named after the control (nothing for an
  // unnamed control; loading empties the list first).
  bool do_value_exchange(VarStore& store) override;
 public:
  using Control::value_exchange;
 protected:
  // The control's options, then the editor's under the name + ".edit".
  bool do_options_exchange(VarStore& store) override;
 public:
  // The editor's options (when it exists) under editor_name and the
  // splitter's under splitter_name; after loading the parts are laid out
  // again. A window that keeps the two in a section of its own runs it.
  void parts_exchange(VarStore& store, const char* editor_name, const char* splitter_name);

 protected:
  void do_clear() override;

  int window_attach_after(ControlHost* host) override;
  void do_relayout() override;
  int do_natural_height_get(int width) override;
  void enabled_changed(bool enabled) override;
  void notice_list_event(Control* source, int32_t event) override;
  bool query_list_event(Control* source, int32_t event) override;
  void notice_entry_removed(Control* source, int32_t index) override;
  // A setting that moves things about gives the list its share again.
  void setting_changed(uint32_t code, int32_t index) override;
  // The editor taking the focus accepts a name being typed in the list.
  void subcontrol_focus_notice(Control* control, bool gained) override;

 private:
  void enabling_apply();
  void editor_clear();
  void parts_register();

  bool wide_names_ = false;
  std::unique_ptr<Editbox> editor_;

 protected:
  // Control's hooks this class answers.
  bool command_dispatch(int32_t id) override;

 protected:
  // Control's hooks this class answers.
  // Hidden, a name being typed in the list is cancelled.
  void displayed_after(bool on) override;
};

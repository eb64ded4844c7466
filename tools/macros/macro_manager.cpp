// The macro manager: the table of slots filled from and saved to the macro
// store, the slot numbers and hotkeys, and the commands that add, delete,
// play and record.
#include "tools/macros/tw_macro_manager.h"

#include <string>

#include "controls/button/tw_button.h"
#include "controls/editbox/macros.h"
#include "controls/table/tw_table.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_sound.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Edits the stored macros in a table window and tells the caller which one to play or record. The
// constructor builds the table and buttons and loads one row per slot; a row's position is its
// slot number, so numbers and hotkeys are rewritten when the table reports a change. Buttons reach
// command through control_command, and the edits go back to the store as a whole on OK, Play or
// Record. The window itself neither plays nor records: it leaves a code, which macro_manager_run
// returns after the window's loop.
MacroManagerHook g_macro_manager_hook = nullptr;

// These numbers must match the order of the columns array in the constructor, as the columns are
// added in that order and cells are addressed by number.
constexpr int32_t kColumnSlot = 0;
constexpr int32_t kColumnMacro = 1;
constexpr int32_t kColumnPlay = 2;
constexpr int32_t kColumnRecord = 3;
constexpr int32_t kColumnNotes = 4;
constexpr double kMacroButtonScale = 1.175;

struct MacroColumn {
  const char* title;
  FlagWord<ColumnFlag> flags;
  double width;
  const char* tooltip;
};

}  // namespace

MacroManager::MacroManager() {
  title_set("Macro Manager");
  help_file_set("tarnwick.kpxc");
  help_topic_set("macro manager");
  icon_set(&g_picture_macro);
  // Escape closes it (a cell being edited takes it first), as Ctrl+F4 does.
  state_words().flags2 |= kState2EscCloses;
  settings_section = "Macros";
  settings_parts = ToolSettingsPart::Position | ToolSettingsPart::Options | ToolSettingsPart::ControlStates;
  table = form.table_add(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  table->name_set("MacroTable");
  const MacroColumn columns[5] = {
      {"Slot", ColumnFlag::SortNumeric | ColumnFlag::ReadOnly, 1, "The slot number for the macro."},
      {"Macro", ColumnFlag::None, 4, "The keystrokes that the macro will play out."},
      {"Hotkey-Play", ColumnFlag::ReadOnly, 1, "The hotkey to play the macro (cannot be changed)."},
      {"Hotkey-Record", ColumnFlag::ReadOnly, 1, "The hotkey to begin recording over the macro (cannot be changed)."},
      {"Notes", ColumnFlag::WideCells, 4, "Any description or notes that might be useful to you."},
  };
  for (int32_t c = 0; c < 5; ++c) {
    table->column_add(columns[c].title, columns[c].flags, ColumnLayoutFlag::None, columns[c].width);
    if (ButtonControl* header = table->column_header_get(c)) header->balloon_help_set(nullptr, columns[c].tooltip, nullptr);
  }
  table->row_button_add();
  table->feature_button_add("Add", kCommandMacroAdd, "Add a new macro.", nullptr, FeatureOption::None,
                            &g_picture_table_row_add, nullptr);
  table->feature_button_add("Delete", kCommandMacroDelete, "Delete the selected macro.", nullptr,
                            FeatureOption::NeedsSelection, &g_picture_table_row_delete, nullptr);
  table->feature_button_add("Play", kCommandMacroPlay, "Play the selected macro.", nullptr,
                            FeatureOption::NeedsSelection, nullptr, nullptr);
  table->feature_button_add("Record", kCommandMacroRecord, "Record a new macro in this slot.", nullptr,
                            FeatureOption::NeedsSelection, nullptr, nullptr);
  form.focus_control = table;

  form.groupbox_add(LayoutFlag::NewRow, nullptr, nullptr, nullptr);
  const struct {
    const char* caption;
    int32_t command;
    const char* tip;
    Picture* picture;
  } buttons[3] = {{"OK", kCommandOk, "Save changes and exit.", &g_picture_ok},
                  {"Cancel", kCommandCancel, "Exit without saving.", &g_picture_cancel},
                  {"Help", kCommandMacroHelp, "Display help on this window.", &g_picture_help}};
  for (int i = 0; i < 3; ++i) {
    ButtonControl* b = form.button_add_picture(i == 0 ? LayoutFlag::CentreRow : LayoutFlag::None, buttons[i].caption,
                                               buttons[i].picture);
    b->commands.main = buttons[i].command;
    b->font_choice_edit().scale = kMacroButtonScale;
    b->balloon_help_set("", buttons[i].tip, nullptr);
  }
  form.container_close();
  // Comes last, because it writes into the columns added above.
  table_fill();
}

MacroManager::~MacroManager() { dialog_clear(); }

void MacroManager::table_fill() {
  const int32_t count = macro_count();
  for (int32_t slot = 0; slot < count; ++slot) {
    const int32_t row = table->row_add();
    String keys, notes;
    macro_text_get(slot, keys, &notes);
    table->cell_text_set(row, kColumnMacro, keys.c_str());
    table->cell_text_set_wide(row, kColumnNotes, notes);
  }
  rows_number();
}

void MacroManager::rows_number() {
  // Should writing a cell come back through table_cell_changed, which calls this method, the flag
  // ends the nested call at once instead of letting it recurse.
  if (numbering_) return;
  numbering_ = true;
  for (int32_t row = 0; row < table->row_count(); ++row) {
    table->cell_text_set(row, kColumnSlot, std::to_string(row).c_str());
    table->cell_text_set(row, kColumnPlay, macro_play_shortcut(row).c_str());
    table->cell_text_set(row, kColumnRecord, macro_record_shortcut(row).c_str());
  }
  numbering_ = false;
}

void MacroManager::table_save() {
  table->cell_edit_close(false);
  // The count is set first, so that each row written below is a slot within it.
  macro_count_set(table->row_count());
  for (int32_t row = 0; row < table->row_count(); ++row) {
    const String notes = table->cell_display_text_get(row, kColumnNotes);
    // The note is copied by its wide length; an empty one becomes an empty string without w_str
    // being asked.
    const std::u16string wide_notes =
        notes.length_wide() ? std::u16string(notes.w_str(), static_cast<size_t>(notes.length_wide())) : u"";
    macro_text_set(row, table->cell_text_get(row, kColumnMacro), wide_notes.c_str());
  }
}

void MacroManager::end(int32_t code) {
  // Stored before the close, so the result is in place when the loop ends and macro_manager_run
  // reads it.
  result_ = code;
  close(CloseFlag::None);
}

void MacroManager::command(int id) {
  const int32_t row = table->focus_row_valid() ? table->focus_row() : -1;
  switch (id) {
    case kCommandMacroAdd: {
      const int32_t added = table->row_add();
      // Numbered before the editor opens, so the new row already shows its slot and hotkeys while
      // its keys are entered.
      rows_number();
      table->row_cell_focus(added);
      table->cell_edit_open(added, kColumnMacro);
      return;
    }
    case kCommandMacroDelete:
      if (row < 0) return;
      // Hotkeys belong to positions: removing one of these rows would move the later macros up by
      // one, each to another slot's hotkeys.
      if (row < kMacroSlotsWithHotkeys) {
        message_box("The macros with hotkeys cannot be deleted.", "Delete Macro", MessageFlag::None, &g_picture_error);
        return;
      }
      table->current_rows_remove(RowRemoveFlag::None, 1);
      // The rows behind the gap have moved up: after row 12 of 15 is removed, the former row 13 is
      // slot 12.
      rows_number();
      return;
    case kCommandMacroPlay:
    case kCommandMacroRecord:
      if (row < 0) {
        system_sound_hand_play();
        return;
      }
      table_save();
      // One number carries both the slot and the choice, with 0 left for neither: playing row 4
      // gives 5, recording it gives ~4 = -5, and row 0 gives 1 or -1. The slot comes back as code
      // - 1 for a positive code and ~code for a negative one.
      end(id == kCommandMacroPlay ? row + 1 : ~row);
      return;
    case kCommandOk:
      table_save();
      end(0);
      return;
    case kCommandCancel:
      // The same code as for OK, so the caller cannot tell the two apart; the edits are simply not
      // written to the store.
      end(0);
      return;
    default:
      break;
  }
  ToolDialog::command(id);
}

bool MacroManager::control_command(Control* source, int32_t id) {
  switch (id) {
    case kCommandMacroAdd:
    case kCommandMacroDelete:
    case kCommandMacroPlay:
    case kCommandMacroRecord:
    case kCommandOk:
    case kCommandCancel:
      command(id);
      return true;
    default:
      // The Help button's command is not in the list above and goes to ToolDialog, like other ids.
      return ToolDialog::control_command(source, id);
  }
}

void MacroManager::table_cell_changed(TableControl* source, int32_t row, int32_t column, const String& old_text,
                                      uint32_t flags) {
  if (source == table) rows_number();
}

void MacroManager::table_rows_count_changed(TableControl* source, int32_t old_count, int32_t reason) {
  if (source == table) rows_number();
}

void MacroManager::before_loop() {
  table->feature_buttons_enable();
  if (g_macro_manager_hook) g_macro_manager_hook(*this);
  // In a headless run no user is there to end the loop, so the window cancels itself. The hook may
  // have ended it already, say with a Play command; the checks keep Cancel from replacing that
  // result with 0.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

int32_t macro_manager_run(WindowBase* owner) {
  MacroManager window;
  window.run(owner, "Macro Manager");
  return window.result();
}

MacroManagerHook macro_manager_hook_set(MacroManagerHook hook) {
  // Handed back so that the caller can restore it later.
  MacroManagerHook previous = g_macro_manager_hook;
  g_macro_manager_hook = hook;
  return previous;
}

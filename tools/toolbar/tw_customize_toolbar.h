// The "Customize Toolbar" dialog: a table of the toolbar's items in their
// display order (command, visible, separator, description, hotkey) with
// Move Up, Move Down and Reset, and the appearance, size and rows. Every
// change is applied to the live toolbar at once; Cancel puts back exactly
// what the toolbar had when the dialog opened, OK keeps it. The dialog
// keeps its place and its table's settings in its own section
// "CustomizeToolbar" of "globals.ini".
#pragma once

#include <cstdint>
#include <vector>

#include "tools/frame/tw_tool_window.h"
#include "tools/toolbar/tw_toolbar_core.h"

class Combobox;
class Editbox;
class TableControl;

class CustomizeToolbarDialog : public ToolDialog {
 public:
  // The table's columns; kColumnItem (never shown) holds each row's item index.
  static constexpr int32_t kColumnCommand = 0;
  static constexpr int32_t kColumnVisible = 1;
  static constexpr int32_t kColumnSeparate = 2;
  static constexpr int32_t kColumnDescription = 3;
  static constexpr int32_t kColumnHotkey = 4;
  static constexpr int32_t kColumnItem = 5;
  static constexpr int32_t kCommandMoveUp = 11299;
  static constexpr int32_t kCommandMoveDown = 11300;
  static constexpr int32_t kCommandReset = 11075;
  // The OK and Cancel buttons' font scale.
  static constexpr double kButtonScale = 1.175;

  explicit CustomizeToolbarDialog(ToolbarCore& core);

  TableControl* table = nullptr;
  Combobox* appearance_box = nullptr;  // null unless the appearance is selectable
  Combobox* size_box = nullptr;
  Editbox* rows_box = nullptr;  // null unless more than one row is offered; steps 1 .. maximum rows

  // Runs the dialog over the owner; true when it closed with OK.
  bool run_over(WindowBase* owner);
  // The table from the toolbar, and the dialog's state into the toolbar.
  void rows_fill();
  void apply(bool with_owner);
  // The current row one place up or down (then applied).
  bool row_move_by(int delta);
  // Reset: the toolbar's defaults, refilled and applied.
  void reset();
  // Cancel: everything as it was when the dialog opened.
  void restore();

 protected:
  void command(int id) override;
  void before_loop() override;
  void table_cell_changed(TableControl* changed, int32_t row, int32_t column, const String& old_text,
                          uint32_t flags) override;
  void selection_change_ends(Control* control, int32_t reason) override;
  // A change of the rows (typed or stepped) is applied at once.
  void control_edit_ends(Control* control) override;
  // The items table's settings, under "Table".
  void own_settings_exchange(VarStore& store) override;
  void table_cell_focus(TableControl* focused, int32_t row, int32_t column, bool entering) override;

 private:
  ToolbarCore& core_;
  std::vector<int32_t> saved_order_;
  std::vector<uint32_t> saved_flags_;
  std::vector<ToolItemSeparator> saved_separators_;
  int32_t saved_appearance_ = 1;
  int32_t saved_size_ = 4;
  int32_t saved_rows_ = 1;
  bool filling_ = false;
  // The row Move Up and Move Down take while no cell holds the focus: the
  // one last focused or changed.
  int32_t current_row_ = -1;
};

// Runs in place of the dialog's wait when set: the test drives the dialog
// and ends it. Answers the previous hook.
using CustomizeToolbarHook = void (*)(CustomizeToolbarDialog& dialog);
CustomizeToolbarHook customize_toolbar_hook_set(CustomizeToolbarHook hook);

// OwnerNotices: what a control hears from its subcontrols (and from
// itself) as their owner: a table's cells, rows and columns, a tree's
// branches and focus, a list's entries and events, a scrollbar, a radio
// button, a check box, a button's clicks. Control inherits them protected:
// the reporting subcontrol reaches them through its owner's public
// interface object (owner->owner_notices().notice_...), and a control class
// overrides them among its protected hooks. Every receiver does nothing and
// answers false (not taken, no veto) until a control class overrides it.
#pragma once

#include <cstdint>

#include "controls/control/tw_input_events.h"
#include "core/tw_string.h"

class ButtonControl;
class Control;
class Menu;
class Scrollbar;
class TableControl;
class TreeControl;
enum class TableMenuStep : int32_t;
struct TreeControlBranch;

class OwnerNotices {
 public:
  virtual ~OwnerNotices() = default;

  virtual bool notice_cell_button(TableControl* table, int32_t row, int32_t column) { return false; }
  virtual bool notice_branch_added(TreeControl* tree, TreeControlBranch* branch) { return false; }
  virtual bool notice_branch_data(TreeControl* tree, TreeControlBranch* branch) { return false; }
  // A tree's focus about to move to a branch (true vetoes) and moved (the
  // branch it left); a branch about to be removed (true vetoes) and
  // removed (its path).
  virtual bool veto_tree_focus(TreeControl* tree, TreeControlBranch* branch, int32_t reason) { return false; }
  virtual void notice_tree_focus(TreeControl* tree, TreeControlBranch* old_branch, int32_t reason) {}
  virtual bool veto_branch_remove(TreeControl* tree, TreeControlBranch* branch) { return false; }
  virtual void notice_branch_removed(TreeControl* tree, const String& path) {}
  // A tree's branch about to be dragged out (true vetoes); a dragged
  // branch about to land under the target as the path given (true
  // refuses), and landed there.
  virtual bool veto_branch_drag(TreeControl* tree, TreeControlBranch* branch) { return false; }
  virtual bool veto_branch_drop(TreeControl* tree, TreeControlBranch* target, const String& path) { return false; }
  virtual void notice_branch_dropped(TreeControl* tree, TreeControlBranch* target, const String& path) {}
  virtual bool notice_cell_value(TableControl* table, int32_t row, int32_t column, Control* source) {
    return false;
  }
  virtual bool veto_cell_focus(TableControl* table, int32_t row, int32_t column, bool entering) { return false; }
  virtual void notice_cell_focus(TableControl* table, int32_t row, int32_t column, bool entering) {}
  virtual bool notice_table_selection(TableControl* table, int32_t row, int32_t column, int32_t state) {
    return false;
  }
  // A Shift+click's range of rows of a table inside this control (display
  // positions first..last): true takes it over (the table picks nothing);
  // afterwards each owner hears the range picked.
  virtual bool take_table_range(TableControl* table, int32_t first, int32_t last) { return false; }
  virtual void notice_table_range(TableControl* table, int32_t first, int32_t last) {}
  // A table inside this control: rows about to go (true refuses) and gone;
  // a column or row move step (true refuses) and done; a column hidden or
  // shown.
  virtual bool subcontrol_rows_removing(TableControl* table, int32_t first, int32_t last) { return false; }
  virtual void subcontrol_rows_removed(TableControl* table, int32_t first, int32_t last) {}
  virtual bool veto_column_move(TableControl* table, int32_t from, int32_t to) { return false; }
  virtual void notice_column_move(TableControl* table, int32_t from, int32_t to) {}
  virtual bool veto_row_move(TableControl* table, int32_t from, int32_t to) { return false; }
  virtual void notice_row_move(TableControl* table, int32_t from, int32_t to) {}
  virtual void notice_column_visibility(TableControl* table, int32_t column) {}
  virtual void notice_drop_down(Control* source, bool opened) {}
  virtual void notice_edit_begins(Control* source) {}
  virtual void notice_edit_ends(Control* source) {}
  virtual void notice_entry_removing(Control* source, int32_t index) {}
  virtual void notice_entry_removed(Control* source, int32_t index) {}
  virtual void notice_selection_change_begins(Control* source, int32_t reason) {}
  virtual void notice_selection_change_ends(Control* source, int32_t reason) {}
  virtual void notice_list_event(Control* source, int32_t event) {}
  virtual bool query_list_event(Control* source, int32_t event) { return false; }
  virtual bool veto_item_event(Control* source, int32_t event, void* item, int32_t detail) { return false; }
  virtual bool notice_item_event(Control* source, int32_t event, void* item, int32_t detail) { return false; }
  virtual bool query_scrollbar_action(Scrollbar* scrollbar, int32_t action) { return false; }
  virtual void notice_scrollbar_changed(Scrollbar* scrollbar) {}
  virtual void notice_radio_changed(Control* source, bool checked) {}
  // A button's click offered up its owners (true: taken).
  virtual bool notice_button_clicked(Control* button) { return false; }
  // A subcontrol button was clicked with the left or the right mouse
  // button (the event in the button's coordinates), before its command
  // runs.
  virtual void button_left_click(ButtonControl* button, const MouseEvent& event) {}
  virtual void button_right_click(ButtonControl* button, const MouseEvent& event) {}
  virtual void notice_drop_down_opened(Control* source) {}
  // A tree's context menu on its focused branch: the tree itself, then each
  // owner, may add branch items.
  virtual void branch_menu_add(TreeControl* tree, TreeControlBranch* branch, Menu& menu) {}
  // A table's context menu at each of its steps: the table itself, then
  // each owner, may add items.
  virtual void table_menu_step(TableControl* table, TableMenuStep step, Menu& menu) {}
  // A check box or a radio button inside this control changed its check.
  virtual void check_changed_notice(Control* source, bool checked) {}
};

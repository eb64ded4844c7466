// The "Customize Toolbar" dialog and ToolbarCore::customize.
#include <algorithm>
#include <memory>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/table/tw_table.h"
#include "draw/tw_picture_globals.h"
#include "tools/toolbar/tw_customize_toolbar.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Null means that no hook is called; before_loop checks this.
CustomizeToolbarHook g_customize_hook = nullptr;

// Indexed by table column, so the order must follow the first five columns added in the
// constructor. The sixth, Item, is never shown and has no tip.
const char* const kTips[5] = {
    "The feature/tool that the toolbar icon will activate.  This can also be static text.",
    "If checked, the icon is visible",
    "Determines if there is a separator or row break after this icon.",
    "An overview of what this tool does.",
    "The key that launches this tool.",
};

}  // namespace

// Returns the hook that was set before, so that a caller can put it back.
CustomizeToolbarHook customize_toolbar_hook_set(CustomizeToolbarHook hook) {
  CustomizeToolbarHook previous = g_customize_hook;
  g_customize_hook = hook;
  return previous;
}

// The dialog edits the toolbar while it is open. When this returns false after a run, restore()
// has already undone those edits; the order is normalized only after OK.
bool ToolbarCore::customize() {
  if (customisation_disabled || !window_) return false;
  CustomizeToolbarDialog dialog(*this);
  if (!dialog.run_over(window_->root_owner())) return false;
  order_normalize();
  return true;
}

// Builds the controls only; run_over fills in the values. The appearance and rows boxes exist only
// if the toolbar supports them, so other methods test these pointers before use.
CustomizeToolbarDialog::CustomizeToolbarDialog(ToolbarCore& core) : core_(core) {
  size_fraction_set(0.8);
  icon_set(&g_picture_customize);
  settings_section = "CustomizeToolbar";
  settings_parts = ToolSettingsPart::Position | ToolSettingsPart::Options;
  state_words().flags2 |= kState2EscCloses;
  table = form.table_add(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  table->column_add("Command", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 4);
  table->column_add_check("Visible", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  // The entry numbers 0, 1 and 2 are cast straight to ToolItemSeparator in apply() and come from
  // it in rows_fill(), so they must agree with the values of that enum.
  auto separate = std::make_unique<Combobox>();
  separate->kind_set(ComboKind::Index);
  separate->entry_add("No", 0, nullptr, ListAddFlag::None);
  separate->entry_add("Group", 1, nullptr, ListAddFlag::None);
  separate->entry_add("Row", 2, nullptr, ListAddFlag::None);
  table->column_insert_with_choices(kColumnSeparate, "Separate", ColumnFlag::ChoicesButton | ColumnFlag::ChoicesPickOnly,
                                    ColumnLayoutFlag::None, 1.5, std::move(separate));
  table->column_add("Description", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 6);
  table->column_add("Hotkey", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 1.5);
  // Holds the item's index in the toolbar. Rows can be moved, so the row number doesn't identify
  // an item; apply() reads the index from here.
  table->column_add_int("Item", ColumnFlag::NeverShown | ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 0, -1);
  for (int32_t c = 0; c < 5; ++c) {
    if (ButtonControl* header = table->column_header_get(c)) header->balloon_help_set(nullptr, kTips[c], nullptr);
  }
  form.focus_control = table;
  const struct {
    int32_t command;
    const char* caption;
    const char* tip;
  } buttons[3] = {{kCommandMoveUp, "Move Up", "Move the current row up."},
                  {kCommandMoveDown, "Move Down", "Move the current row down."},
                  {kCommandReset, "Reset", "Reset the toolbar configuration to the default."}};
  // Only the first button starts a new row; the others follow it on the same line.
  bool first = true;
  for (const auto& b : buttons) {
    ButtonControl* button =
        form.button_add(first ? FlagWord<LayoutFlag>(LayoutFlag::NewRow | LayoutFlag::NaturalWidth)
                              : FlagWord<LayoutFlag>(LayoutFlag::NaturalWidth),
                        b.caption);
    button->commands.main = b.command;
    button->balloon_help_set(nullptr, b.tip, nullptr);
    first = false;
  }
  if (core_.appearance_selectable) {
    form.text_add(LayoutFlag::NewRow | LayoutFlag::NaturalWidth, "Appearance: ");
    appearance_box = form.drop_list_add(LayoutFlag::NaturalWidth);
    appearance_box->kind_set(ComboKind::Index);
    appearance_box->entry_add("Icons Only", 0, nullptr, ListAddFlag::None);
    appearance_box->entry_add("Icons & Label", 1, nullptr, ListAddFlag::None);
  }
  // The size label continues the line of the appearance box, or starts a new row itself when there
  // is no such box.
  form.text_add(appearance_box ? FlagWord<LayoutFlag>(LayoutFlag::NaturalWidth)
                               : FlagWord<LayoutFlag>(LayoutFlag::NewRow | LayoutFlag::NaturalWidth),
                "Size: ");
  size_box = form.drop_list_add(LayoutFlag::NaturalWidth);
  size_box->kind_set(ComboKind::Index);
  // The entry number is the size index, which apply() hands to size_set as it is.
  for (int i = 0; i < kToolbarSizeCount; ++i)
    size_box->entry_add(toolbar_size_get(i)->name, i, nullptr, ListAddFlag::None);
  if (core_.maximum_rows > 1) {
    form.text_add(LayoutFlag::NaturalWidth, "Rows: ");
    rows_box = form.editbox_add(LayoutFlag::NaturalWidth);
    rows_box->numeric_with_buttons_set(1, core_.maximum_rows);
  }
  button_row_add(ButtonRowFlag::None);
  // Must come after button_row_add, since OK and Cancel are found among the form's controls by
  // their commands.
  for (Control* c : form.controls) {
    auto* button = dynamic_cast<ButtonControl*>(c);
    if (button && (button->commands.main == kCommandOk || button->commands.main == kCommandCancel)) {
      button->font_choice_edit().scale = kButtonScale;
    }
  }
}

// Fills the controls, saves the toolbar's state, runs the dialog and then either applies the
// controls a last time or puts the saved state back.
bool CustomizeToolbarDialog::run_over(WindowBase* owner) {
  // Setting the boxes may call the change handlers, which would apply values that are only half
  // filled in; the flag makes them return.
  filling_ = true;
  rows_fill();
  if (appearance_box) appearance_box->entry_choose(core_.appearance);
  size_box->entry_choose(core_.size_get());
  if (rows_box) rows_box->text_set(std::to_string(core_.rows).c_str());
  filling_ = false;
  // Saved after rows_fill(), which may have replaced an order of the wrong length, so Cancel
  // returns to an order that covers the items.
  saved_order_ = core_.order_get();
  saved_flags_.clear();
  saved_separators_.clear();
  // Saved by item index and not by row, so that restoring doesn't depend on how the rows were
  // moved.
  for (int i = 0; i < core_.item_count(); ++i) {
    saved_flags_.push_back(core_.item_at(i)->flags.word());
    saved_separators_.push_back(core_.item_at(i)->separator);
  }
  saved_appearance_ = core_.appearance;
  saved_size_ = core_.size_get();
  saved_rows_ = core_.rows;
  const bool ok = run(owner, "Customize Toolbar") == kExitOk;
  core_.owner_rearrange_request();
  if (ok) {
    apply(true);
  } else {
    restore();
  }
  return ok;
}

// Rebuilds the table from the toolbar, one row per item in display order. The earlier value of the
// flag is put back at the end, so a call from run_over leaves it set.
void CustomizeToolbarDialog::rows_fill() {
  const bool was_filling = filling_;
  filling_ = true;
  // An order whose length differs from the item count is replaced by the natural one: three
  // entries for five items become 0, 1, 2, 3, 4. Only the length is checked.
  if (static_cast<int>(core_.order_get().size()) != core_.item_count()) {
    std::vector<int32_t> natural(static_cast<size_t>(core_.item_count()));
    for (size_t i = 0; i < natural.size(); ++i) natural[i] = static_cast<int32_t>(i);
    core_.order_set(natural);
  }
  // With an empty table the last row would be -1, hence the check.
  if (table->row_count() > 0) {
    table->rows_remove(0, table->row_count() - 1, RowRemoveFlag::NoWindowNotices | RowRemoveFlag::NoOwnerNotices, 0);
  }
  for (int32_t index : core_.order_get()) {
    const ToolItem* item = core_.item_at(index);
    if (!item) continue;
    const int32_t row = table->row_add();
    table->cell_text_set(row, kColumnCommand, item->display_name().c_str());
    table->cell_check_set(row, kColumnVisible, !item->is_hidden());
    table->cell_choice_set(row, kColumnSeparate, static_cast<int32_t>(item->separator));
    table->cell_text_set(row, kColumnDescription, item->description.c_str());
    table->cell_text_set(row, kColumnHotkey, item->hotkey.c_str());
    table->cell_int_set(row, kColumnItem, index);
  }
  filling_ = was_filling;
}

// Writes the table and boxes back to the toolbar. Rows showing items 2, 0, 1 give the order {2, 0,
// 1}. with_owner decides whether toolbar_changed is called too; the new layout is made either way.
void CustomizeToolbarDialog::apply(bool with_owner) {
  std::vector<int32_t> order = core_.order_get();
  for (int32_t row = 0; row < table->row_count() && row < static_cast<int32_t>(order.size()); ++row) {
    const int32_t index = static_cast<int32_t>(table->cell_int_get(row, kColumnItem));
    ToolItem* item = core_.item_at(index);
    if (!item) continue;
    order[static_cast<size_t>(row)] = index;
    item->flags.set(ToolItemFlag::Hidden, !table->cell_checked(row, kColumnVisible));
    const int32_t separate = table->cell_choice_get(row, kColumnSeparate);
    // No choice, or one outside 0 to 2, counts as no separator, so the cast gets only known
    // values.
    item->separator = separate >= 0 && separate <= 2 ? static_cast<ToolItemSeparator>(separate) : ToolItemSeparator::None;
  }
  core_.order_set(order);
  // A negative entry means that nothing is chosen, and the toolbar keeps its value; the size is
  // treated alike.
  if (appearance_box && appearance_box->entry_focused() >= 0) core_.appearance = appearance_box->entry_focused();
  if (size_box->entry_focused() >= 0) core_.size_set(size_box->entry_focused(), false);
  if (rows_box) {
    String text;
    rows_box->text_get(text);
    const int rows = text.to_int();
    // A number out of range is ignored and the old count stays: with a maximum of 3, both 0 and 4
    // change nothing.
    if (rows >= 1 && rows <= core_.maximum_rows) core_.rows = rows;
  }
  core_.layout();
  core_.owner_rearrange_request();
  if (with_owner) core_.toolbar_changed();
}

// Moves the focused row, or the last one remembered if the table has no valid focus. In a table of
// four rows, moving row 3 down would give 4 and is refused.
bool CustomizeToolbarDialog::row_move_by(int delta) {
  const int32_t from = table->focus_row_valid() ? table->focus_row() : current_row_;
  const int32_t to = from + delta;
  // from is checked by itself because -1 moved down by one would give 0, which looks like a valid
  // target.
  if (from < 0 || to < 0 || to >= table->row_count()) return false;
  if (!table->row_move(from, to, RowMoveFlag::Quiet)) return false;
  table->row_cell_focus(to);
  current_row_ = to;
  // Reads the order from the rows, so it must follow the move.
  apply(true);
  return true;
}

void CustomizeToolbarDialog::reset() {
  // apply() below reads this box; with its old text the previous row count would be written over
  // the default.
  if (rows_box) rows_box->text_set(std::to_string(core_.default_rows).c_str());
  core_.config_reset();
  // Only now does the toolbar hold its default order and flags for the table to show.
  rows_fill();
  apply(false);
}

// Puts back what run_over saved. Flags return as a whole word, not just the hidden bit.
void CustomizeToolbarDialog::restore() {
  core_.order_set(saved_order_);
  for (int i = 0; i < core_.item_count() && i < static_cast<int>(saved_flags_.size()); ++i) {
    ToolItem* item = core_.item_at(i);
    item->flags = static_cast<ToolItemFlag>(saved_flags_[static_cast<size_t>(i)]);
    item->separator = saved_separators_[static_cast<size_t>(i)];
  }
  if (core_.appearance_selectable) core_.appearance = saved_appearance_;
  core_.size_set(saved_size_, false);
  core_.rows = saved_rows_;
  core_.layout();
  // Edits were already announced while the dialog was open, so their undoing has to be announced
  // as well.
  core_.toolbar_changed();
}

void CustomizeToolbarDialog::command(int id) {
  switch (id) {
    case kCommandMoveUp: row_move_by(-1); return;
    case kCommandMoveDown: row_move_by(1); return;
    case kCommandReset: reset(); return;
    default: ToolDialog::command(id);
  }
}

// The controls are filled and the state is saved by now, since run_over does both before run(); a
// hook can change the dialog at once.
void CustomizeToolbarDialog::before_loop() {
  if (g_customize_hook) g_customize_hook(*this);
}

void CustomizeToolbarDialog::table_cell_changed(TableControl* changed, int32_t row, int32_t column,
                                                const String& old_text, uint32_t flags) {
  // Without the filling check, each cell set by rows_fill() would apply a table that is still
  // incomplete.
  if (changed != table || filling_) return;
  current_row_ = row;
  apply(true);
}

void CustomizeToolbarDialog::table_cell_focus(TableControl* focused, int32_t row, int32_t column, bool entering) {
  // Leaving a cell doesn't clear the row, so the move buttons still have one when the table loses
  // its focus.
  if (focused == table && entering) current_row_ = row;
}

void CustomizeToolbarDialog::control_edit_ends(Control* control) {
  ToolDialog::control_edit_ends(control);
  // The null check matters: without it a null control would equal a rows box that was never
  // created.
  if (!filling_ && control && control == rows_box) apply(true);
}

void CustomizeToolbarDialog::own_settings_exchange(VarStore& store) { table->options_exchange_as(store, "Table"); }

void CustomizeToolbarDialog::selection_change_ends(Control* control, int32_t reason) {
  ToolDialog::selection_change_ends(control, reason);
  // Takes effect on the toolbar at once; Cancel undoes it from the saved values.
  if (!filling_ && control && (control == size_box || control == appearance_box)) apply(true);
}

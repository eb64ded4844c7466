// The first preview, "Active Window, Sizable": a bar drawer of six folders
// holding a sample of every control kind, a menu bar, and the table of what
// a click on each sample selects.
#include <string>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table.h"
#include "controls/tree/tw_tree.h"
#include "system/tw_gdi_font.h"
#include "draw/tw_picture_globals.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/previews/tw_preview_windows.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "tools/drawers/tw_drawer.h"
#include "tools/pickers/tw_path_bar.h"
#include "tools/small/tw_small_controls.h"
#include "window/tw_menu.h"

namespace {

// Builds the active preview window from sample controls and maps a click on a sample to the skin
// elements it stands for. build() makes the outer drawer first and then has folder_fill() fill its
// six pages, keeping pointers to the samples in members; element_for_control() later compares the
// clicked control with those pointers. The window adopts the controls, while the drawers and the
// group box place them. focus_elements_update() reapplies the colours that depend on a setting,
// and arranged() corrects the layout after the host has arranged or sized itself.
template <class T>
bool sample_among(const std::vector<T*>& list, const Control* c) {
  for (const Control* x : list) {
    if (x == c) return true;
  }
  return false;
}

// The focus sample: drawn as if it had the keyboard focus.
class FocusSampleCombobox : public Combobox {
 protected:
  bool focus_look_get() const override { return true; }
  double focus_brightness_get() const override {
    // With separate focus colours the brightness stays at 1.0, since the colour pair already sets
    // the focus apart. Otherwise the setting is held between 0.2 and 2.0: 0.05 gives 0.2, 1.3
    // stays as it is and 3.5 gives 2.0.
    if (setting_bool_get(kSettingSeparateFocus)) return 1.0;
    const double factor = setting_double_get(kSettingFocusBrightness);
    return factor < 0.2 ? 0.2 : (factor > 2.0 ? 2.0 : factor);
  }
};

// The column divider under the point, as the table last painted them: -1
// none, 1 the divider left of the focus column, 2 the one right of it (the
// two drawn in the focus colour), 0 any other.
int table_divider_at(const TableControl& table, Point point) {
  const int32_t focus = table.focus_column();
  for (int32_t c = 0; c < table.column_count(); ++c) {
    const TableColumn* column = table.column_get(c);
    if (!column->is_shown() || !column->divider_rect.contains_point(point)) continue;
    if (c == focus) return 2;
    // Asks for the next shown column, so a hidden column in between does not matter. With four
    // shown columns and the focus on column 2, the divider of column 1 gives 1, that of column 2
    // gives 2 and the others give 0. The focus >= 0 test keeps a table without a focus column out
    // of this case.
    if (focus >= 0 && table.column_next_shown(c + 1) == focus) return 1;
    return 0;
  }
  return -1;
}

// The control comes back without an owner; the caller hands it to the window through add, member
// or tab.
TextControl* sample_text_new(const char* text) {
  auto* t = new TextControl();
  t->text_set(text);
  t->text_style = 'a';
  return t;
}

}  // namespace

InterfacePreviewWindow1::InterfacePreviewWindow1()
    : InterfacePreviewWindow("Tarnwick Interface Preview Window 1", "Active Window, Sizable", true,
                             WindowStyle::Child | WindowStyle::Caption | WindowStyle::SystemMenu |
                                 WindowStyle::Sizable) {}

InterfacePreviewWindow1::~InterfacePreviewWindow1() = default;

// Runs once, from the host's create_controls(). drawer_ and its six folders must exist before
// folder_fill() is called, because that adds controls to pages by number.
void InterfacePreviewWindow1::build() {
  Window* w = host_window();
  auto* drawer = new BarDrawer();
  drawer_ = drawer;
  w->control_adopt(drawer);
  for (const char* name : {"Folder 1", "Folder 2", "Folder 3", "Folder 4", "Folder 5", "Folder 6"})
    drawer->folder_add(name, "", nullptr);
  for (int i = 0; i < 6; ++i) folder_fill(i);
  w->layout_edit().entry_add(drawer, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);

  auto* bar = new MenuBar();
  Menu* first = bar->menu_add("&Menu1");
  first->option_add("Option 1\tHotkey 1", kCommandNone);
  first->option_add("Option 2\tHotkey 2", kCommandNone);
  // Menu2 to Menu9 get no options and only fill the bar; with Menu1 that makes nine menus.
  for (int i = 2; i <= 9; ++i) bar->menu_add(("Menu" + std::to_string(i)).c_str());
  w->menu_bar_set(bar);
  focus_elements_update();
}

// Meant for one call per folder number from 0 to 5; another number adds nothing. A second call for
// the same folder would add its samples again and overwrite the pointers that clicks are compared
// with.
void InterfacePreviewWindow1::folder_fill(int folder) {
  Window* w = host_window();
  auto add = [&](Control* c, FlagWord<LayoutFlag> flags) {
    w->control_adopt(c);
    drawer_->page_control_add(folder, c, flags);
    return c;
  };
  switch (folder) {
    case 0: {
      focus_combo_ = new FocusSampleCombobox();
      focus_combo_->combo_flags.remove(ComboFlag::NotEditable);
      for (int i = 1; i <= 7; ++i)
        focus_combo_->entry_add(("Entry " + std::to_string(i)).c_str(), i, nullptr, ListAddFlag::None);
      focus_combo_->text_set("Dynamic combobox with focus");
      add(focus_combo_, LayoutFlag::NewRow);
      static_combo_ = new Combobox();
      static_combo_->combo_flags.add(ComboFlag::NotEditable);
      static_combo_->entry_add("Static combobox", 0, nullptr, ListAddFlag::None);
      static_combo_->text_set("Static combobox");
      static_combo_->state_set(ControlState::NotFocusable, true);
      add(static_combo_, LayoutFlag::NewRow);
      highlight_simple_ = new RadioControl();
      highlight_simple_->text_set("Highlight/simple");
      // Groups 1 and 2 keep the two highlight samples apart, so neither is the alternative of the
      // other; the checked and unchecked radio buttons of the third folder share group 3.
      highlight_simple_->group = 1;
      add(highlight_simple_, LayoutFlag::NewRow);
      highlight_simple_->highlighted_set(true, HighlightFlag::None);
      highlight_complex_ = new RadioControl();
      highlight_complex_->text_set("Highlight/complex");
      highlight_complex_->group = 2;
      // The same two numbers that element_for_control() selects for this control, so a click leads
      // to the colours seen here.
      highlight_complex_->skin_edit().highlight_background = 69;
      highlight_complex_->skin_edit().highlight_text = 70;
      add(highlight_complex_, LayoutFlag::None);
      highlight_complex_->highlighted_set(true, HighlightFlag::None);
      scrollbar_ = new Scrollbar();
      scrollbar_->vertical_set(false);
      scrollbar_->notch_count = 7;
      scrollbar_->state_set(ControlState::NotFocusable, true);
      add(scrollbar_, LayoutFlag::NewRow);
      hint_ = sample_text_new("Click anywhere to select the corresponding skin element.");
      hint_->font_style_bits_add(kFontItalic);
      add(hint_, LayoutFlag::NewRow);
      return;
    }
    case 1: {
      for (const char* text : {"Checkbox (checked)", "Checkbox (unchecked)"}) {
        auto* box = new CheckboxControl();
        box->text_set(text);
        add(box, checkboxes_.empty() ? LayoutFlag::NewRow : LayoutFlag::None);
        checkboxes_.push_back(box);
      }
      checkboxes_[0]->checked_set(true);
      listbox_ = new Listbox();
      listbox_->caption.set("Listbox");
      for (int i = 1; i <= 3; ++i)
        listbox_->entry_add(("Entry " + std::to_string(i)).c_str(), i, nullptr, ListAddFlag::None);
      listbox_->entries_changed();
      add(listbox_, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
      listbox_->focus_set(2, Listbox::kReasonKey, ListFocusFlag::None);
      return;
    }
    case 2: {
      for (const char* text : {"Radio button (checked)", "Radio button (unchecked)"}) {
        auto* radio = new RadioControl();
        radio->text_set(text);
        radio->group = 3;
        add(radio, radios_.empty() ? LayoutFlag::NewRow : LayoutFlag::None);
        radios_.push_back(radio);
      }
      radios_[0]->check_set(true, CheckSetFlag::None);
      tree_ = new TreeControl();
      tree_->caption.set("Tree");
      add(tree_, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
      tree_->branch_add("Main branch 1", nullptr, BranchAddFlag::None, nullptr);
      // Kept because it is the parent of the sub branches and the branch that gets the tree's
      // focus at the end.
      TreeControlBranch* main2 = tree_->branch_add("Main branch 2", nullptr, BranchAddFlag::None, nullptr);
      tree_->branch_add("Sub branch 2-1", main2, BranchAddFlag::None, nullptr);
      tree_->branch_add("Sub branch 2-2", main2, BranchAddFlag::None, nullptr);
      TreeControlBranch* sub23 = tree_->branch_add("Sub branch 2-3", main2, BranchAddFlag::None, nullptr);
      tree_->branch_add("Sub branch 2-3-1", sub23, BranchAddFlag::None, nullptr);
      tree_->branch_add("Sub branch 2-3-2", sub23, BranchAddFlag::None, nullptr);
      // A repeated sibling name reuses the branch that has it.
      tree_->branch_add("Sub branch 2-3", main2, BranchAddFlag::None, nullptr);
      TreeControlBranch* main3 = tree_->branch_add("Main branch 3", nullptr, BranchAddFlag::None, nullptr);
      tree_->branch_add("Sub branch 3-1", main3, BranchAddFlag::None, nullptr);
      tree_->branch_add("Sub branch 3-2", main3, BranchAddFlag::None, nullptr);
      tree_->state_set(ControlState::NotFocusable, true);
      tree_->focus_branch_set(main2, TreeFocusFlag::None, 0);
      return;
    }
    case 3: {
      table_ = new TableControl();
      add(table_, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
      table_->column_add("Column 1", ColumnFlag::None, ColumnLayoutFlag::Highlighted, 1.0);
      table_->column_add("Column 2", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
      table_->column_add_check("Column 3", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
      table_->column_add("Column 4", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
      for (int row = 0; row < 4; ++row) {
        table_->row_add();
        // Column 2 holds checks and is skipped here; it gets its state below, checked in rows 0
        // and 2. The texts count from 1, so the cell at row 1, column 3 reads "column 4 row 2".
        for (int column : {0, 1, 3}) {
          const std::string text = "column " + std::to_string(column + 1) + " row " + std::to_string(row + 1);
          table_->cell_text_set(row, column, text.c_str());
        }
        table_->cell_check_set(row, 2, row == 0 || row == 2);
      }
      table_->sort_set(0, true, true);
      table_->state_set(ControlState::NotFocusable, true);
      table_->row_button_add();
      // The cell of row 3, column 3 is shown in edit mode: it holds the
      // table's focus and takes the focus pair, though the table itself
      // never has the keyboard focus.
      table_->table_options.add(TableOption::FocusAnyCell);
      table_->cell_color_flags.add(CellColorFlag::FocusCellColours);
      // Indices count from 0, so this is the third row and the third column. element_for_control()
      // recognises the cell by asking the table for its focus cell.
      table_->cell_edit(2, 2, CellEditFlag::None);
      auto* label = sample_text_new("Meter:");
      add(label, LayoutFlag::NewRow | LayoutFlag::FixedWidth | LayoutFlag::CentreVertically);
      meter_ = new MeterControl();
      meter_->fraction_set(0.25);
      add(meter_, LayoutFlag::None);
      return;
    }
    case 4: {
      groupbox_ = new Groupbox();
      groupbox_->title.assign_wide(u"Groupbox");
      add(groupbox_, LayoutFlag::NewRow);
      // The window adopts these controls as well, but the group box places them, so they do not go
      // through add.
      auto member = [&](Control* c) {
        w->control_adopt(c);
        groupbox_->control_add(c, LayoutFlag::NewRow);
      };
      TextControl* text = sample_text_new("Drawer Text");
      member(text);
      drawer_texts_.push_back(text);
      auto* box = new CheckboxControl();
      box->text_set("Disabled checkbox");
      auto* radio = new RadioControl();
      radio->text_set("Disabled radio");
      radio->group = 4;
      auto* button = new ButtonControl();
      button->text_set("Disabled button");
      // Borrowed, so the button does not own the picture; the global must outlive it.
      button->picture.set_borrowed(&g_picture_ok);
      auto* edit = new Editbox();
      edit->text_set("Disabled editbox");
      // The casts give the list one element type; without them the loop over four different
      // classes would not compile.
      for (Control* c : {static_cast<Control*>(box), static_cast<Control*>(radio), static_cast<Control*>(button),
                         static_cast<Control*>(edit)}) {
        member(c);
        c->enable(false);
        disabled_.push_back(c);
      }
      return;
    }
    case 5: {
      // The tabbed drawer is filled before it goes onto its folder, so that
      // the folder's hiding reaches its pages' controls.
      tabs_ = new DrawerControl();
      w->control_adopt(tabs_);
      for (const char* name : {"Tab 1", "Tab 2", "Tab 3"}) tabs_->folder_add(name, "", nullptr);
      // Everything goes on page 0, so the second and third tabs have no controls.
      auto tab = [&](Control* c, FlagWord<LayoutFlag> flags) {
        w->control_adopt(c);
        tabs_->page_control_add(0, c, flags);
      };
      TextControl* text = sample_text_new("Drawer Text");
      tab(text, LayoutFlag::NewRow);
      drawer_texts_.push_back(text);
      path_bar_ = new PathBarControl();
      tab(path_bar_, LayoutFlag::NewRow);
      for (const char16_t* layer : {u"This", u"Is", u"A", u"Breadcrumb", u"Bar"}) {
        path_bar_->arrow_add();
        String wide;
        wide.assign_wide(layer);
        path_bar_->layer_add(wide);
      }
      editbox_ = new Editbox();
      editbox_->caption.set("Editbox");
      editbox_->hint.assign_wide(u"This is an empty-text watermark.");
      tab(editbox_, LayoutFlag::NewRow);
      add(tabs_, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
      return;
    }
    default: return;
  }
}

// Does nothing before build() has made the combobox. The normal and the focus pair are set alike,
// so the sample has the same colours whichever of the two is drawn.
void InterfacePreviewWindow1::focus_elements_update() {
  if (!focus_combo_) return;
  const bool separate = setting_bool_get(kSettingSeparateFocus);
  SkinPairs& skin = focus_combo_->skin_edit();
  // Separate focus colours use 13 and 14. Without them the sample takes 54 and 55, the pair that
  // the static combobox also selects, and focus_brightness_get() supplies the difference.
  skin.normal_background = separate ? 13 : 54;
  skin.normal_text = separate ? 14 : 55;
  skin.focus_background = skin.normal_background;
  skin.focus_text = skin.normal_text;
  focus_combo_->invalidate();
}

void InterfacePreviewWindow1::table_refresh() {
  if (table_) table_->layout_request();
}

// The host calls this after arranging and after a size change, neither of which waits for build();
// the null checks cover a call that comes first.
void InterfacePreviewWindow1::arranged() {
  // The drawer lays its pages out again on its place (its first place came
  // before it was shown, when it could not).
  if (drawer_ && drawer_->is_shown()) drawer_->relayout();
  // The tabbed drawer's pages stay hidden while its own folder is.
  if (tabs_ && !tabs_->is_shown()) tabs_->subcontrols_hidden_set(true);
  if (tree_) tree_->layout_request();
}

void InterfacePreviewWindow1::caption_select() { select_pair(4, 6); }

void InterfacePreviewWindow1::client_click(Point point) { select_pair(0, 1); }

// True ends the host's walk up the owners; false sends the click on to the next owner. Since the
// select calls return false without an open editor, even a hit on a known sample can give false.
bool InterfacePreviewWindow1::element_for_control(Control* c, Point p) {
  // Without this test a null control would match any sample pointer that is still null.
  if (!c) return false;
  if (c == focus_combo_) return select_pair(13, 14);
  if (c == static_combo_) return select_pair(54, 55);
  if (c == highlight_simple_) return select_pair(10, 11);
  if (c == highlight_complex_) return select_pair(69, 70);
  if (c == meter_) return select_pair(79, 80);
  if (c == scrollbar_) return select_cycle(12, 44, 45);
  if (c == hint_) return select_one(1);
  if (sample_among(radios_, c)) return select_pair(42, 43);
  if (sample_among(checkboxes_, c)) return select_pair(40, 41);
  if (c == drawer_) {
    // Either way the drawer's own handling of the click runs.
    auto* bar = static_cast<BarDrawer*>(drawer_);
    if (bar->bar_area().contains_point(p)) {
      select_pair(71, 72);
    } else {
      select_one(17);
    }
    return false;
  }
  if (c == tree_) {
    // The caption is tested first; otherwise a click on it would select the pair used for the rest
    // of the tree.
    if (tree_->caption.rect_get(*tree_).contains_point(p)) return select_pair(38, 39);
    bool on_furl = false;
    if (tree_->branch_hit(p, &on_furl) && on_furl) return select_one(75);
    return select_pair(36, 37);
  }
  if (c == listbox_) {
    if (listbox_->caption.rect_get(*listbox_).contains_point(p)) return select_pair(34, 35);
    return select_pair(32, 33);
  }
  if (c == editbox_) {
    if (editbox_->caption.rect_get(*editbox_).contains_point(p)) return select_pair(84, 85);
    return select_pair(54, 55);
  }
  if (c == table_) {
    int32_t row = -1;
    int32_t column = -1;
    // The order of the tests matters: the focus cell comes first, then column 0. With the focus on
    // row 2, column 2, a click there gives 13 and 14, one on row 1, column 0 gives 88 and 89, and
    // other cells go on to the button and divider tests.
    if (table_->cell_at_point(p, row, column) && row >= 0) {
      int32_t edit_row = -1;
      int32_t edit_column = -1;
      if (table_->cell_focus_get(edit_row, edit_column) && row == edit_row && column == edit_column)
        return select_pair(13, 14);
      if (column == 0) return select_pair(88, 89);
    }
    if (ButtonControl* button = table_->row_button_get();
        button && button->is_shown() && button->rect_get().contains_point(p))
      return select_pair(23, 24);
    // No divider gives the table's general pair, a divider beside the focus column gives 63, and
    // one farther away gives 61.
    switch (table_divider_at(*table_, p)) {
      case -1: return select_pair(52, 53);
      case 1:
      case 2: return select_one(63);
      default: return select_one(61);
    }
  }
  // A click inside the frame returns false without selecting anything, so it goes on to the group
  // box's owner.
  if (c == groupbox_) return frame_band_contains(groupbox_, p) && select_pair(20, 90);
  if (sample_among(drawer_texts_, c)) return select_pair(1, 17);
  if (sample_among(disabled_, c)) return select_pair(8, 9);
  if (c == tabs_) return select_pair(17, 18);
  if (c == path_bar_) return select_pair(81, 82);
  // Reached by a control that no member keeps, such as the "Meter:" label, whose click then passes
  // to its owner.
  return false;
}

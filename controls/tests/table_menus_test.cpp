// The table's menus on a test host: the context menu's items with and
// without a selection, raised on a heading, and in a disabled table; the
// options and tools submenus; an item carrying its column to the command;
// a command whose handler destroys the table; the measures and the
// bookmark.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "controls/tests/table_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

bool table_menu_checked(const MenuOption& o) {
  return o.bound_flag ? *o.bound_flag != (o.flags.has(MenuOptionFlag::Inverted)) : o.flags.has(MenuOptionFlag::Checked);
}

std::vector<std::string> table_menu_texts(const Menu& menu) {
  std::vector<std::string> out;
  for (int i = 0; i < menu.count(); ++i) {
    const MenuOption* o = menu.at(i);
    out.push_back(o->is_separator() ? std::string("-")
                                    : o->text_get() + std::string(table_menu_checked(*o) ? " [x]" : ""));
  }
  return out;
}

class TableMenuHost : public TableHost {
 public:
  using TableHost::TableHost;
  std::vector<std::string> shown;
  std::map<std::string, std::vector<std::string>> submenus;
  std::string choose;
  TableControl* destroy_on_sort = nullptr;
  int32_t argument = 0;
  void host_command_argument_set(int32_t value) override { argument = value; }
  int32_t host_command_argument_get() const override { return argument; }
  MenuOption* host_menu_popup(Menu* menu, Point, FlagWord<PopupFlag>, Control*) override {
    shown = table_menu_texts(*menu);
    submenus.clear();
    MenuOption* chosen = nullptr;
    std::function<void(Menu&)> walk = [&](Menu& m) {
      for (int i = 0; i < m.count(); ++i) {
        MenuOption* o = m.at(i);
        if (o->submenu) {
          submenus[o->text_get()] = table_menu_texts(*o->submenu);
          walk(*o->submenu);
        } else if (!choose.empty() && choose == o->text_get()) {
          chosen = o;
        }
      }
    };
    walk(*menu);
    return chosen;
  }
  void table_sort_changed(TableControl* table) override {
    if (table == destroy_on_sort) {
      destroy_on_sort = nullptr;
      delete table;
    }
  }
};

using Texts = std::vector<std::string>;

class TableMenusTest : public ::testing::Test {
 protected:
  Log log;
  TableMenuHost host{&log};
  TableControl table;

  void SetUp() override {
    table_setup(table, host, {"name", "size"}, {{"b", "2"}, {"a", "1"}, {"c", "3"}});
    table.no_capture_item_set(true);
    table.selection_mode_set(TableSelection::MultipleRows);
    table.menu_options = TableMenuOption::RowsDeletable | TableMenuOption::DualSortingItem;
    // The headings are shown where the layout puts them.
    for (int32_t c = 0; c < table.column_count(); ++c) table.column_header_get(c)->display_set(true);
  }
  Texts menu_at(Control* origin) {
    host.shown.clear();
    origin->context_menu().popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, {});
    return host.shown;
  }
};

TEST_F(TableMenusTest, TheItemsFollowTheSelectionAndTheTablesState) {
  // No row to act on: only selecting, the options and the tools.
  EXPECT_EQ(menu_at(&table), (Texts{"-", "Select all rows\tCtrl+Shift+A", "Table options", "Table tools", "-"}));
  EXPECT_EQ(host.submenus["Table tools"],
            (Texts{"Column widths: default", "Column widths: maximize", "Column widths: minimize", "Export to CSV file",
                   "Export to HTML file", "Jump to row", "Statistics"}));
  EXPECT_EQ(host.submenus["Table options"],
            (Texts{"Alternating rows", "Row dividers", "Tab through cells", "Dual column sorting"}));
  const bool by_setting = setting_bool_get(kSettingAlternatingRows);
  EXPECT_EQ(host.submenus["Alternating rows"],
            (Texts{std::string("Default (") + (by_setting ? "Enabled" : "Disabled") + ") [x]", "Enabled", "Disabled"}));

  // Two rows selected and a focused cell: delete, deselect, the bookmark.
  table.row_select(0, true, TableSelectFlag::None);
  table.row_select(1, true, TableSelectFlag::None);
  ASSERT_TRUE(table.cell_edit(1, 0, CellEditFlag::FocusOnly));
  EXPECT_EQ(menu_at(&table), (Texts{"-", "Delete rows", "Duplicate selected rows\tCtrl+Shift+I", "Deselect all rows",
                                    "Select all rows\tCtrl+Shift+A", "Table options", "Table tools", "-"}));
  EXPECT_EQ(host.submenus["Table tools"].front(), "Bookmark-set");

  // Sorted: the way back to the rows' own order.
  ASSERT_TRUE(table.sort_set(0, true, true));
  EXPECT_EQ(menu_at(&table)[1], "Delete rows");
  EXPECT_NE(std::find(host.shown.begin(), host.shown.end(), "Don't sort rows"), host.shown.end());

  // Disabled: nothing that changes the table.
  table.enable(false);
  EXPECT_EQ(menu_at(&table), (Texts{"-", "Table options", "Table tools", "-"}));
  EXPECT_EQ(host.submenus["Table tools"], (Texts{"Bookmark-set", "Column widths: default", "Column widths: maximize",
                                                 "Column widths: minimize", "Statistics"}));
}

TEST_F(TableMenusTest, AHeadingsMenuActsOnItsColumn) {
  ButtonControl* heading = table.column_header_get(1);
  const Texts shown = menu_at(heading);
  ASSERT_GE(shown.size(), 7u);
  // The heading's own item (a button's), then the table's column menu.
  EXPECT_EQ(Texts(shown.begin(), shown.begin() + 6), (Texts{"Copy text to clipboard", "-", "Sort ascending", "Sort descending",
                                                               "Column width: maximize", "Column width: minimize"}));
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Column options"), shown.end());
  EXPECT_EQ(host.submenus["Alignment"], (Texts{"Left [x]", "Center", "Right"}));
  EXPECT_EQ(host.submenus["Sort method"].size(), 6u);
  // The chosen item carries its column, whatever cell has the focus.
  ASSERT_TRUE(table.cell_edit(0, 0, CellEditFlag::FocusOnly));
  host.choose = "Sort descending";
  menu_at(heading);
  EXPECT_EQ(table.sort_state_get(), -2);
  EXPECT_EQ(table_column_texts(table, 0), (std::vector<std::string>{"c", "b", "a"}));
  host.choose = "Right";
  menu_at(heading);
  EXPECT_EQ(table.column_get(1)->alignment_get(), kColumnAlignRight);
  EXPECT_EQ(table.column_get(0)->alignment_get(), kColumnAlignLeft);
  // On a sorted column's heading: "Don't sort rows" for it.
  menu_at(heading);
  EXPECT_NE(std::find(host.shown.begin(), host.shown.end(), "Don't sort rows"), host.shown.end());
}

TEST(TableMenusLife, AHandlerThatDestroysTheTableEndsTheRunQuietly) {
  Log log;
  TableMenuHost host(&log);
  auto* table = new TableControl;
  table_setup(*table, host, {"name"}, {{"b"}, {"a"}});
  table->column_header_get(0)->display_set(true);
  host.destroy_on_sort = table;
  host.choose = "Sort ascending";
  const ControlRef ref(table);
  table->column_header_get(0)->context_menu().popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, {});
  EXPECT_FALSE(ref.alive()) << testing::PrintToString(host.shown);
}

TEST_F(TableMenusTest, MeasuresAndTheBookmark) {
  table.column_width_set(0, 50);
  table.column_width_set(1, 30);
  const int32_t divider = table.divider_width_get();
  EXPECT_EQ(table.column_x_get(0), 49);
  EXPECT_EQ(table.column_x_get(1), 50 + divider + 30 - 1);
  EXPECT_EQ(table.column_x_get(2), -1);
  // A hidden column takes no width before the next one.
  table.column_add("extra", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.column_width_set(2, 20);
  table.column_hidden_set(1, true);
  EXPECT_EQ(table.column_x_get(2), 50 + divider + 20 - 1);
  EXPECT_EQ(table.visible_columns_count(), 2);

  EXPECT_FALSE(table.bookmark_set());
  ASSERT_TRUE(table.cell_edit(2, 0, CellEditFlag::FocusOnly));
  EXPECT_TRUE(table.bookmark_set());
  ASSERT_TRUE(table.cell_edit(0, 0, CellEditFlag::FocusOnly));
  EXPECT_TRUE(table.bookmark_return());
  EXPECT_EQ(table.focus_row(), 2);
}

}  // namespace

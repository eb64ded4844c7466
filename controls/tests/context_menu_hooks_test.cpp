// The window's part in the context menus of a tree and a table, raised
// through the window's routes (the context-menu key, right clicks, a click
// on the table's menu button): the window's items in the tree's submenus
// and its claim at the end; the window's items at each step of a table's
// menu; a handler that takes the table away midway; a column whose marks
// select rows; the per-column copy options; the tools of a menu button's
// drop-down placed flat.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/table/tw_table.h"
#include "controls/tests/input_test_support.h"
#include "controls/tests/table_test_support.h"
#include "controls/tests/tree_test_support.h"
#include "controls/tree/tw_tree.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"

namespace {

using Texts = std::vector<std::string>;

Texts hooks_texts(const Menu& menu) {
  Texts out;
  for (int i = 0; i < menu.count(); ++i) out.push_back(menu.at(i)->is_separator() ? "-" : menu.at(i)->text_get());
  return out;
}

// A window that shows no popup: it notes the menu and its submenus and
// answers with the item named by `choose`; its hooks add the items the test
// asks for.
class HooksWindow : public PaintLogWindow {
 public:
  bool shown = false;
  Texts top;
  std::map<std::string, Texts> submenus;
  std::string choose;
  MenuOption* host_menu_popup(Menu* menu, Point, FlagWord<PopupFlag>, Control*) override {
    shown = true;
    top = hooks_texts(*menu);
    submenus.clear();
    MenuOption* chosen = nullptr;
    std::function<void(Menu&)> walk = [&](Menu& m) {
      for (int i = 0; i < m.count(); ++i) {
        MenuOption* o = m.at(i);
        if (o->submenu) {
          submenus[o->text_get()] = hooks_texts(*o->submenu);
          walk(*o->submenu);
        } else if (!choose.empty() && !o->is_separator() && choose == o->text_get()) {
          chosen = o;
        }
      }
    };
    walk(*menu);
    return chosen;
  }

  // The tree's hooks: the item each adds (empty: none), and the end's claim.
  std::map<std::string, std::string> tree_items;
  bool claim_tree_menu = false;
  void add_from(const char* hook, Menu& menu) {
    auto it = tree_items.find(hook);
    if (it != tree_items.end()) menu.option_add(it->second.c_str(), 30001);
  }
  void branch_options_add(TreeControl*, Menu& menu) override { add_from("branch options", menu); }
  void branch_tools_add(TreeControl*, TreeControlBranch*, Menu& menu) override { add_from("branch tools", menu); }
  void tree_options_add(TreeControl*, Menu& menu) override { add_from("tree options", menu); }
  void tree_tools_add(TreeControl*, Menu& menu) override { add_from("tree tools", menu); }
  bool tree_menu_end(TreeControl*) override { return claim_tree_menu; }

  // The table's steps: each adds "step N" when asked to; one may destroy
  // the table.
  bool table_steps = false;
  int destroy_at_step = -1;
  std::unique_ptr<TableControl>* owned_table = nullptr;
  void table_menu_step(TableControl*, TableMenuStep step, Menu& menu) override {
    const int n = static_cast<int>(step);
    if (n == destroy_at_step && owned_table) {
      owned_table->reset();
      return;
    }
    if (table_steps) menu.option_add(("step " + std::to_string(n)).c_str(), 30002);
  }
};

class ContextMenuHooks : public WindowTest {
 protected:
  std::unique_ptr<HooksWindow> window = std::make_unique<HooksWindow>();
  HooksWindow& w = *window;

  void SetUp() override {
    WindowTest::SetUp();
    input_test_now() = 1000000;
    user_clock_set(input_test_clock);
    tick_count_source_set(input_test_clock);
    ASSERT_TRUE(w.create(kControlsTestStyle));
    w.frame_rect_set(Rect(100, 100, 499, 699), 1);
    w.activate_window();
    controls_pump();
  }
  void TearDown() override {
    window.reset();
    WindowTest::TearDown();
    user_clock_set(nullptr);
    tick_count_source_set(nullptr);
  }
  void advance(DWORD ms) {
    input_test_now() += ms;
    controls_pump();
  }
  void pressed(int button, bool down, Point p) {
    const LPARAM lparam =
        static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFF));
    const WPARAM mk = down ? (button == 1 ? MK_RBUTTON : MK_LBUTTON) : 0;
    w.button_message(button, down, mk, lparam, static_cast<uint32_t>(input_test_now()));
    advance(50);
  }
  // A right click at a canvas point; whether a menu was shown.
  bool right_click(Point p) {
    w.shown = false;
    pressed(1, true, p);
    pressed(1, false, p);
    advance(1000);
    return w.shown;
  }
  bool left_click(Point p) {
    w.shown = false;
    pressed(0, true, p);
    pressed(0, false, p);
    advance(1000);
    return w.shown;
  }
  // The context-menu key to the focused control.
  bool menu_key() {
    w.shown = false;
    w.key_route(kKeyApps, 0);
    controls_pump();
    return w.shown;
  }
};

}  // namespace

namespace {

bool hooks_has(const Texts& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The texts of `texts` that `keep` names, in their order.
Texts hooks_only(const Texts& texts, const Texts& keep) {
  Texts out;
  for (const std::string& t : texts) {
    if (hooks_has(keep, t)) out.push_back(t);
  }
  return out;
}

TEST_F(ContextMenuHooks, TheWindowFillsTheTreesSubmenusAndMayClaimTheWholeMenu) {
  TreeControl tree;
  tree.no_capture_item_set(true);
  tree.window_set(&w);
  tree.rect_set(Rect(2, 2, 200, 200));
  tree.display_set(true);
  tree_build(tree, {"A\\a1", "B"});
  tree.tree_options = TreeOption::InsertMain;
  tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::None, 0);
  tree.focus_request();
  controls_pump();
  struct Case {
    const char* what;
    std::map<std::string, std::string> items;  // hook -> the item it adds
    std::map<std::string, Texts> submenus;     // what the submenus then hold; absent ones listed empty
  };
  const Texts branch_tools = {"Collapse all children", "Copy branch name", "Expand all children"};
  const Case cases[] = {
      // A branch of one child has nothing for "Branch options": it goes.
      {"nothing from the window", {}, {{"Branch options", {}}, {"Branch tools", branch_tools},
                                       {"Tree options", {"Alphabetize main branches"}}}},
      {"a branch option keeps the submenu", {{"branch options", "Window option"}},
       {{"Branch options", {"Window option"}}}},
      // The branch tools are sorted with the window's item among them.
      {"a branch tool", {{"branch tools", "Bookmark it"}},
       {{"Branch tools", {"Bookmark it", "Collapse all children", "Copy branch name", "Expand all children"}}}},
      {"a tree option", {{"tree options", "Window tree option"}},
       {{"Tree options", {"Alphabetize main branches", "Window tree option"}}}},
      {"a tree tool", {{"tree tools", "Aardvark tool"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.tree_items = c.items;
    ASSERT_TRUE(menu_key());
    for (const auto& [name, items] : c.submenus) {
      if (items.empty()) {
        EXPECT_FALSE(hooks_has(w.top, name)) << name;
      } else {
        EXPECT_EQ(w.submenus[name], items) << name;
      }
    }
    if (c.items.count("tree tools")) {
      ASSERT_TRUE(hooks_has(w.top, "Tree tools"));
      EXPECT_EQ(w.submenus["Tree tools"].front(), "Aardvark tool");
    }
  }
  // The window claims the menu at its end: nothing of the tree is shown.
  w.tree_items.clear();
  w.claim_tree_menu = true;
  EXPECT_FALSE(menu_key());
  w.claim_tree_menu = false;
  EXPECT_TRUE(menu_key());
}

class TableMenuHooks : public ContextMenuHooks {
 protected:
  std::unique_ptr<TableControl> owned = std::make_unique<TableControl>();
  TableControl& table = *owned;

  void SetUp() override {
    ContextMenuHooks::SetUp();
    table.no_capture_item_set(true);
    table.window_set(&w);
    table.rect_set(Rect(2, 2, 380, 300));
  }
  void TearDown() override {
    if (owned) owned->window_set(nullptr);
    owned.reset();
    ContextMenuHooks::TearDown();
  }
  void rows(std::initializer_list<std::vector<const char*>> texts) {
    for (const auto& row : texts) {
      const int32_t r = table.row_add();
      for (size_t c = 0; c < row.size(); ++c) table.cell_text_set(r, static_cast<int32_t>(c), row[c]);
    }
    table.display_set(true);
    table.relayout();
    for (int32_t c = 0; c < table.column_count(); ++c) table.column_header_get(c)->display_set(true);
    controls_pump();
  }
  Point cell_point(int32_t row, int32_t column) {
    const Rect r = table.cell_rect_get(row, column);
    return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  Point heading_point(int32_t column) { return centre_of(*table.column_header_get(column)); }
};

TEST_F(TableMenuHooks, TheWindowAddsItsItemsAtEachStepOfTheMenu) {
  table.column_add("name", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
  table.column_add("size", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
  rows({{"b", "2"}, {"a", "1"}});
  w.table_steps = true;
  const Texts marks = {"step 0", "Sort ascending", "step 1", "step 2", "Table options", "Table tools", "step 3"};
  ASSERT_TRUE(right_click(heading_point(1)));
  EXPECT_EQ(hooks_only(w.top, marks), marks);
  // On a cell there is no column menu between the first two steps.
  ASSERT_TRUE(right_click(cell_point(0, 0)));
  EXPECT_EQ(hooks_only(w.top, marks),
            (Texts{"step 0", "step 1", "step 2", "Table options", "Table tools", "step 3"}));
}

TEST_F(TableMenuHooks, AStepThatTakesTheTableAwayEndsTheMenuQuietly) {
  table.column_add("name", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
  rows({{"b"}, {"a"}});
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    if (!owned) {
      owned = std::make_unique<TableControl>();
      owned->no_capture_item_set(true);
      owned->window_set(&w);
      owned->rect_set(Rect(2, 2, 380, 300));
      owned->column_add("name", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
      owned->row_add();
      owned->display_set(true);
      owned->relayout();
    }
    w.owned_table = &owned;
    w.destroy_at_step = step;
    const Rect r = owned->cell_rect_get(0, 0);
    EXPECT_FALSE(right_click(Point((r.left + r.right) / 2, (r.top + r.bottom) / 2)));
    EXPECT_EQ(owned, nullptr);
  }
  w.destroy_at_step = -1;
}

TEST_F(TableMenuHooks, AColumnWhoseMarksSelectRowsOffersSelectingAndDeselectingThem) {
  table.column_add("pick", ColumnFlag::NoChoices | ColumnFlag::Markable | ColumnFlag::MultiMark,
                   ColumnLayoutFlag::None, 1.0);
  table.column_add("name", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
  rows({{"x", "b"}, {"y", "a"}, {"z", "c"}});
  ASSERT_EQ(table.selection_mode_get(), TableSelection::Cells);
  auto marks = [&] {
    std::string out;
    for (int32_t r = 0; r < table.row_count(); ++r) out += table.cell_marked(r, 0) ? '1' : '0';
    return out;
  };
  const std::string select = "Select all rows\tCtrl+Shift+A";
  const std::string deselect = "Deselect all rows";
  // Another column has no row selection to offer.
  ASSERT_TRUE(right_click(cell_point(1, 1)));
  EXPECT_FALSE(hooks_has(w.top, select));
  EXPECT_FALSE(hooks_has(w.top, deselect));
  struct Step {
    const char* what;
    Point at;
    std::string choose;
    std::string marks;
  };
  const Step steps[] = {
      {"select from a cell", cell_point(2, 0), select, "111"},
      {"deselect from the heading", heading_point(0), deselect, "000"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    w.choose = s.choose;
    ASSERT_TRUE(right_click(s.at));
    EXPECT_TRUE(hooks_has(w.top, s.choose));
    EXPECT_EQ(marks(), s.marks);
  }
  w.choose.clear();
  // Every row marked: only deselecting is left.
  ASSERT_TRUE(right_click(heading_point(0)));
  EXPECT_TRUE(hooks_has(w.top, select));
  w.choose = select;
  right_click(heading_point(0));
  w.choose.clear();
  ASSERT_TRUE(right_click(heading_point(0)));
  EXPECT_FALSE(hooks_has(w.top, select));
  EXPECT_TRUE(hooks_has(w.top, deselect));
}

TEST_F(TableMenuHooks, EachColumnChoosesItsOwnCopyItems) {
  table.column_add("copied", ColumnFlag::NoChoices, ColumnLayoutFlag::CellCopy, 1.0);
  table.column_add("kept", ColumnFlag::NoChoices, ColumnLayoutFlag::NoColumnCopy, 1.0);
  rows({{"one", "two"}, {"three", "four"}});
  struct Case {
    const char* what;
    bool heading;
    int32_t column;
    std::string item;
    bool offered;
  };
  const Case cases[] = {
      {"a cell with the copy option", false, 0, "Copy cell text", true},
      {"a cell without it", false, 1, "Copy cell text", false},
      {"a column that may be copied", true, 0, "Copy entire column to clipboard", true},
      {"a column kept from copying", true, 1, "Copy entire column to clipboard", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(right_click(c.heading ? heading_point(c.column) : cell_point(1, c.column)));
    EXPECT_EQ(hooks_has(w.top, c.item), c.offered);
  }
  // The copied cell is the one under the pointer.
  w.choose = "Copy cell text";
  ASSERT_TRUE(right_click(cell_point(1, 0)));
  String clip;
  ASSERT_TRUE(static_cast<ControlHost&>(w).host_clipboard_text_get(clip));
  EXPECT_EQ(table_u8(clip), "three");
  w.choose.clear();
}

TEST_F(TableMenuHooks, TheMenuButtonsDropDownHoldsTheToolsFlat) {
  table.column_add("name", ColumnFlag::NoChoices, ColumnLayoutFlag::None, 1.0);
  rows({{"b"}, {"a"}});
  ButtonControl* button = table.row_button_add();
  ASSERT_NE(button, nullptr);
  table.relayout();
  controls_pump();
  ASSERT_FALSE(button->rect_get().is_empty());
  // As a context menu the tools have their submenu.
  ASSERT_TRUE(right_click(cell_point(0, 0)));
  EXPECT_TRUE(hooks_has(w.top, "Table tools"));
  EXPECT_FALSE(hooks_has(w.top, "Column widths: default"));
  // As the button's drop-down they are among the items.
  ASSERT_TRUE(left_click(centre_of(*button)));
  EXPECT_FALSE(hooks_has(w.top, "Table tools"));
  EXPECT_TRUE(hooks_has(w.top, "Column widths: default"));
  EXPECT_TRUE(hooks_has(w.top, "Table options"));
}

}  // namespace

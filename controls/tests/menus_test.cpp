// The controls' popup menus, headless: keys driving a menu bar's menu and
// its submenu, stepping, the slide-in, painting, and the context menus of
// controls (their assembly up the owner chain and the editbox items).
#include <functional>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/menus/tw_class_menus.h"
#include "controls/menus/tw_menu_look.h"
#include "controls/menus/tw_popup_menu_window.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/user_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tests/window_test_access.h"
#include "window/tw_file_history.h"

namespace {

// A client point as a mouse message carries it.
LPARAM menus_point_lparam(int x, int y) {
  return MAKELPARAM(x, y);
}

// ---- Driving popups ----

std::vector<std::function<void(MenuWindow*)>>& menus_steps() {
  static std::vector<std::function<void(MenuWindow*)>> steps;
  return steps;
}
std::vector<std::string>& menus_seen() {
  static std::vector<std::string> seen;
  return seen;
}

void menus_test_hook(MenuWindow* window) {
  menus_seen().push_back(window->menu ? window->menu->title.c_str() : "?");
  if (menus_steps().empty()) {
    menu_popup_close_current();
    return;
  }
  auto step = menus_steps().front();
  menus_steps().erase(menus_steps().begin());
  step(window);
}

// Presses and lets go of keys, as the user types them; the popup's loop
// takes them.
void menus_keys_type(std::initializer_list<int> keys) {
  for (int vk : keys) {
    user_input_key(vk, true, 0);
    user_input_key(vk, false, 0);
  }
}

// The labels of a menu's items; a disabled item's label ends in " (off)".
std::vector<std::string> menus_texts_of(const Menu& menu) {
  std::vector<std::string> out;
  for (int i = 0; i < menu.count(); ++i) {
    const MenuOption* o = menu.at(i);
    if (o->is_separator()) {
      out.push_back("-");
    } else {
      out.push_back(o->text_get() + std::string(o->flags.has(MenuOptionFlag::Disabled) ? " (off)" : ""));
    }
  }
  return out;
}

class PopupMenuTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    menus_steps().clear();
    menus_seen().clear();
    popup_menu_windows_install();
    menu_popup_test_hook_set(menus_test_hook);
  }
  void TearDown() override {
    menu_popup_test_hook_set(nullptr);
    WindowTest::TearDown();
  }
};

// A window of controls with a menu bar: File (Open, Recent with two
// entries, Exit), Edit, View.
class MenusBarWindow : public PaintLogWindow {
 public:
  MenusBarWindow() {
    auto* bar = new MenuBar();
    Menu* file = bar->menu_add("&File");
    file->option_add("&Open", 17101);
    Menu* recent = file->submenu_add("&Recent", nullptr, 17110);
    recent->option_add("&One", 17111);
    recent->option_add("&Two", 17112);
    file->separator_add();
    file->option_add("E&xit", 17102);
    bar->menu_add("&Edit")->option_add("&Copy", 17201);
    bar->menu_add("&View")->option_add("&Zoom", 17301);
    menu_bar_set(bar);
  }
};

// Notes how many windows exist when a command arrives.
class MenusCommandWatchWindow : public MenusBarWindow {
 public:
  int windows_at_command = -1;
  bool menu_open_at_command = true;
  void command(int id) override {
    if (id >= 17000 && id < 18000) {
      windows_at_command = user_window_count();
      menu_open_at_command = menu_popup_is_open();
    }
    MenusBarWindow::command(id);
  }
};

TEST_F(PopupMenuTest, KeysStepIntoASubmenuAndTheChosenCommandRunsAfterTheChainClosed) {
  MenusCommandWatchWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  WindowTestAccess::nc_paint(&w);
  int windows = user_window_count();
  menus_steps().push_back([](MenuWindow*) { menus_keys_type({VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}); });
  w.commands.clear();
  EXPECT_TRUE(WindowTestAccess::menu_bar_open(&w, 0));
  ASSERT_FALSE(w.commands.empty());
  EXPECT_EQ(w.commands.back(), 17112);
  EXPECT_EQ(menus_seen(), std::vector<std::string>{"&File"});
  // The whole chain (menu and submenu) was gone before the command ran.
  EXPECT_EQ(w.windows_at_command, windows);
  EXPECT_FALSE(w.menu_open_at_command);
  EXPECT_FALSE(menu_popup_is_open());
}

// A window that goes away when its Exit command runs.
class MenusExitingWindow : public MenusBarWindow {
 public:
  static bool& deleted() {
    static bool flag = false;
    return flag;
  }
  void command(int id) override {
    if (id == 17102) {
      deleted() = true;
      delete this;
      return;
    }
    MenusBarWindow::command(id);
  }
};

TEST_F(PopupMenuTest, AWindowItsMenuCommandDestroysLeavesNoMenuWindowBehind) {
  auto* w = new MenusExitingWindow();
  ASSERT_TRUE(w->create(kControlsTestStyle));
  WindowTestAccess::nc_paint(w);
  int windows = user_window_count();
  MenusExitingWindow::deleted() = false;
  // File: Open, Recent (its submenu opens as it is passed), -, Exit.
  menus_steps().push_back([](MenuWindow*) { menus_keys_type({VK_DOWN, VK_DOWN, VK_RETURN}); });
  WindowTestAccess::menu_bar_open(w, 0);
  EXPECT_TRUE(MenusExitingWindow::deleted());
  EXPECT_FALSE(menu_popup_is_open());
  EXPECT_EQ(user_window_count(), windows - 1);
}

TEST_F(PopupMenuTest, LeftAndRightMoveThroughTheMenusOfTheBar) {
  MenusBarWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  WindowTestAccess::nc_paint(&w);
  // Left in the first menu opens the last; Right on an option without a
  // submenu in the last opens the first; Escape closes.
  menus_steps().push_back([](MenuWindow*) { menus_keys_type({VK_LEFT}); });
  menus_steps().push_back([](MenuWindow*) { menus_keys_type({VK_RIGHT}); });
  menus_steps().push_back([](MenuWindow*) { menus_keys_type({VK_ESCAPE}); });
  EXPECT_TRUE(WindowTestAccess::menu_bar_open(&w, 0));
  EXPECT_EQ(menus_seen(), (std::vector<std::string>{"&File", "&View", "&File"}));
  EXPECT_FALSE(menu_popup_is_open());
  EXPECT_TRUE(std::find(w.commands.begin(), w.commands.end(), 17101) == w.commands.end());
}

TEST_F(PopupMenuTest, ASubmenuOpenedAndClosedTwentyTimesLeavesNothingBehind) {
  MenusBarWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  WindowTestAccess::nc_paint(&w);
  int windows = user_window_count();
  std::vector<MenuWindow*> submenus;
  int windows_with_submenu = 0;
  menus_steps().push_back([&](MenuWindow* m) {
    auto* first = static_cast<PopupMenuWindow*>(m);
    first->slide_end(false);
    first->item_step(+1);  // to "Recent"
    for (int i = 0; i < 20; ++i) {
      first->key_right();
      ASSERT_NE(first->submenu_get(), nullptr);
      submenus.push_back(first->submenu_get());
      windows_with_submenu = user_window_count();
      first->submenu_get()->key_left();
      EXPECT_EQ(first->submenu_get(), nullptr);
    }
    menu_popup_close_current();
  });
  EXPECT_TRUE(WindowTestAccess::menu_bar_open(&w, 0));
  EXPECT_EQ(windows_with_submenu, windows + 2);  // the menu and one submenu
  for (MenuWindow* s : submenus) EXPECT_FALSE(WindowBase::is_alive(s));
  EXPECT_EQ(user_window_count(), windows);
}

// ---- Stepping, the slide, painting ----

TEST_F(PopupMenuTest, UpAndDownStepOverWhatCannotBeChosenAndDoNotWrap) {
  PaintLogWindow owner;
  ASSERT_TRUE(owner.create(kControlsTestStyle));
  struct Case {
    const char* name;
    const char* options;  // one letter an option: o plain, x disabled, - a separator
    int start;
    int delta;
    int expected;
  };
  const Case cases[] = {
      {"down from the first", "ooo", 0, +1, 1},   {"down on the last stays", "ooo", 2, +1, 2},
      {"up on the first stays", "ooo", 0, -1, 0}, {"over a separator and a disabled option", "o-xo", 0, +1, 3},
      {"up over them", "o-xo", 3, -1, 0},         {"nothing below: stays", "ox", 0, +1, 0},
  };
  for (const Case& c : cases) {
    Menu menu;
    for (const char* o = c.options; *o; ++o) {
      if (*o == '-') {
        menu.options.add_new();
      } else {
        menu.option_add("Option", 17001, nullptr, *o == 'x' ? MenuOptionFlag::Disabled : MenuOptionFlag::None);
      }
    }
    auto* w = new PopupMenuWindow();
    ASSERT_TRUE(w->prepare(&owner, &menu, MenuWindowFlag::NoShownHook)) << c.name;
    w->highlighted = c.start;
    w->item_step(c.delta);
    EXPECT_EQ(w->highlighted, c.expected) << c.name;
    menu_window_release(w);
  }
  // A menu whose options are all disabled: Down leaves no highlight.
  Menu dead;
  dead.option_add("A", 17001, nullptr, MenuOptionFlag::Disabled);
  auto* w = new PopupMenuWindow();
  EXPECT_FALSE(w->prepare(&owner, &dead, MenuWindowFlag::NoShownHook));  // nothing to choose: it does not open
  w->menu = &dead;
  w->highlighted = -1;
  w->item_step(+1);
  EXPECT_EQ(w->highlighted, -1);
  menu_window_release(w);
}

TEST(MenuSlide, TheEdgeEasesInAndStaysWithinItsLimit) {
  EXPECT_EQ(menu_slide_offset(0.0, 200), 181);
  EXPECT_EQ(menu_slide_offset(1.0, 200), 0);
  for (int step = 0; step <= 100; ++step) {
    double t = step / 100.0;
    EXPECT_LE(menu_slide_offset(t, 15), 5) << t;
    EXPECT_GE(menu_slide_offset(t, 15), 0) << t;
    if (step > 0) {
      EXPECT_LE(menu_slide_offset(t, 200), menu_slide_offset(t - 0.01, 200)) << t;
    }
  }
}

TEST_F(PopupMenuTest, TheMenuPaintsItsRowsAndTheHighlight) {
  PaintLogWindow owner;
  ASSERT_TRUE(owner.create(kControlsTestStyle));
  Menu menu;
  menu.option_add("&First\tCtrl+F", 17001);
  menu.check_option_add("Checked", 17002)->checked_set(true);
  menu.separator_add();
  menu.item_add("Glyph", 17003, 21);
  menu.submenu_add("More", nullptr, 17004)->option_add("Inner", 17005);
  Color background = menu_look_color(MenuLookElement::Background);
  Color highlight = menu_look_color(MenuLookElement::Highlight);
  COLORREF row_first = CLR_INVALID, row_last = CLR_INVALID;
  menus_steps().push_back([&](MenuWindow* m) {
    m->slide_end(false);
    m->update();
    Rect first, last;
    ASSERT_TRUE(m->item_rect_get(0, &first));
    ASSERT_TRUE(m->item_rect_get(4, &last));
    // Right of the label, left of the key text: only the row's fill.
    row_first = user_test_pixel(m->hwnd(), first.left + first.width() / 2, first.top + 1);
    row_last = user_test_pixel(m->hwnd(), last.left + last.width() / 2, last.top + 1);
    menu_popup_close_current();
  });
  owner.menu_popup_at(Point(100, 100), &menu, {});
  EXPECT_EQ(row_first, highlight.word() & 0xFFFFFF);
  EXPECT_EQ(row_last, background.word() & 0xFFFFFF);
}

TEST_F(PopupMenuTest, ACheckedOptionShowsItsMarkUnlessDisabledWithTheEmptyBoxFlag) {
  PaintLogWindow owner;
  ASSERT_TRUE(owner.create(kControlsTestStyle));
  Menu menu;
  menu.option_add("Top", 17001);
  menu.check_option_add("Checked", 17002)->checked_set(true);
  MenuOption* disabled = menu.check_option_add("Disabled", 17003);
  disabled->checked_set(true);
  disabled->flags.add(MenuOptionFlag::Disabled);
  MenuOption* empty = menu.check_option_add("Empty box", 17004);
  empty->checked_set(true);
  empty->flags.add(MenuOptionFlag::Disabled | MenuOptionFlag::EmptyBox);
  COLORREF mark = menu_look_color(MenuLookElement::CheckMark).word() & 0xFFFFFF;
  std::vector<int> mark_pixels;
  menus_steps().push_back([&](MenuWindow* m) {
    m->slide_end(false);
    m->update();
    for (int i = 1; i <= 3; ++i) {
      Rect r;
      ASSERT_TRUE(m->item_rect_get(i, &r));
      int count = 0;
      for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x < r.left + m->icon_column; ++x) count += user_test_pixel(m->hwnd(), x, y) == mark;
      }
      mark_pixels.push_back(count);
    }
    menu_popup_close_current();
  });
  owner.menu_popup_at(Point(100, 100), &menu, {});
  // The box's frame is in the mark's colour too: the mark adds to it.
  ASSERT_EQ(mark_pixels.size(), 3u);
  EXPECT_GT(mark_pixels[2], 0);
  EXPECT_GT(mark_pixels[0], mark_pixels[2]);
  EXPECT_EQ(mark_pixels[1], mark_pixels[0]);  // disabled alone still shows the mark
}

// ---- Context menus ----

// A host that records the menus its controls pop up and answers with the
// option of a text.
class MenusHost : public RecordingHost {
 public:
  explicit MenusHost(Log* log = nullptr) : RecordingHost(log) {}
  std::vector<std::string> shown;
  std::vector<std::vector<std::string>> submenus;
  std::string choose;
  Control* destroy_during = nullptr;
  MenuOption* host_menu_popup(Menu* menu, Point, FlagWord<PopupFlag>, Control*) override {
    shown = menus_texts_of(*menu);
    submenus.clear();
    MenuOption* chosen = nullptr;
    for (int i = 0; i < menu->count(); ++i) {
      MenuOption* o = menu->at(i);
      if (o->submenu) submenus.push_back(menus_texts_of(*o->submenu));
      if (!choose.empty() && choose == o->text_get()) chosen = o;
      if (o->submenu) {
        for (int k = 0; k < o->submenu->count(); ++k) {
          if (!choose.empty() && choose == o->submenu->at(k)->text_get()) chosen = o->submenu->at(k);
        }
      }
    }
    if (destroy_during) delete destroy_during;
    return chosen;
  }
};

// A control that adds its own items (and may stop the walk to its owners).
class MenusControl : public RecordingControl {
 public:
  std::vector<const char*> items;
  bool complete = false;
  MenusControl(Log* log, const char* name) : RecordingControl(log, name) {}
  void attach(ControlHost* host) {
    window_set(host);
    display_set(true);
  }
  bool context_menu_build(Control* origin, int x, int y) override {
    for (const char* text : items) context_menu().item_add(text, 17100, nullptr, MenuOptionFlag::None);
    return complete;
  }
};

TEST(ContextMenus, TheMenuIsAssembledUpTheOwnerChainWithTheFrameworksItems) {
  MenusHost host;
  MenusControl owner(nullptr, "owner");
  MenusControl control(nullptr, "control");
  owner.subcontrol_add(&control);
  owner.attach(&host);
  control.attach(&host);
  owner.items = {"Owner's"};
  control.items = {"Mine"};
  // A permanent item shown only while the control is enabled.
  control.context_menu().items_edit().option_add("Enabled only", 17120, nullptr, MenuOptionFlag::NeedsEnabled);
  control.no_capture_item_set(true);

  control.options_set(ControlOption::FontSizeMenu, true);
  control.options_set(ControlOption::OffersLoadDefault, true);
  control.size_class_set(-1, false);
  EXPECT_FALSE(control.context_menu().popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, {}));
  EXPECT_EQ(host.shown, (std::vector<std::string>{"Enabled only", "Mine", "Owner's", "-", "Font size",
                                                  "Load default value"}));
  ASSERT_EQ(host.submenus.size(), 1u);
  EXPECT_EQ(host.submenus[0], (std::vector<std::string>{"Huge", "Large", "Big", "Normal", "Small", "Tiny"}));
  // The items the build added are gone again; the permanent one stays.
  EXPECT_EQ(control.context_menu().items().count(), 1);

  // Disabled: neither the enabled-only item nor "Load default value".
  control.enable(false);
  control.context_menu().popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, {});
  EXPECT_EQ(host.shown, (std::vector<std::string>{"Mine", "Owner's", "-", "Font size"}));
  control.enable(true);

  // A control that takes no items from its owners.
  control.state_set(ControlState::NoOwnerMenuItems, true);
  control.options_set(ControlOption::FontSizeMenu, false);
  control.context_menu().popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, {});
  EXPECT_EQ(host.shown, (std::vector<std::string>{"Enabled only", "Mine", "-", "Load default value"}));
  control.state_set(ControlState::NoOwnerMenuItems, false);

  // A control whose build completes the menu stops the walk: nothing of it
  // or its owners is copied (the separator goes when the menu is laid out).
  control.complete = true;
  control.context_menu().popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, {});
  EXPECT_EQ(host.shown, (std::vector<std::string>{"-", "Load default value"}));

  // Nothing with text: no menu at all.
  MenusHost quiet;
  MenusControl empty(nullptr, "empty");
  empty.attach(&quiet);
  empty.no_capture_item_set(true);
  EXPECT_FALSE(empty.context_menu().popup(kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, {}));
  EXPECT_TRUE(quiet.shown.empty());
  control.window_set(nullptr);
  owner.window_set(nullptr);
}

TEST(ContextMenus, TheChosenItemRunsAsTheControlsCommandUnlessTheControlWentAway) {
  Log log;
  MenusHost host(&log);
  MenusControl control(&log, "control");
  control.attach(&host);
  control.no_capture_item_set(true);
  control.handles_id = 17100;
  control.items = {"Do it"};
  host.choose = "Do it";
  EXPECT_TRUE(control.context_menu().popup(10, 10, kUnsetInt, kUnsetInt, {}));
  EXPECT_EQ(log, (std::vector<std::string>{"window control-command 17100", "control command 17100"}));
  EXPECT_FALSE(control.options_has(ControlOption::MenuOpen));

  // The font size chosen from the submenu reaches the control.
  control.options_set(ControlOption::FontSizeMenu, true);
  host.choose = "Huge";
  EXPECT_TRUE(control.context_menu().popup(10, 10, kUnsetInt, kUnsetInt, {}));
  EXPECT_EQ(control.size_class_get(), 3);

  // Key items: refused for modifiers -1 and for key 0.
  EXPECT_EQ(control.context_menu().key_item_add("Nothing", 'A', -1, nullptr, MenuOptionFlag::None), nullptr);
  EXPECT_EQ(control.context_menu().key_item_add("Nothing", 0, 2, nullptr, MenuOptionFlag::None), nullptr);
  EXPECT_EQ(control.context_menu().item_add("Out of range", 18026, nullptr, MenuOptionFlag::None), nullptr);

  // A control destroyed while its menu is open carries out nothing.
  auto* doomed = new MenusControl(&log, "doomed");
  doomed->attach(&host);
  doomed->no_capture_item_set(true);
  doomed->items = {"Do it"};
  host.choose = "Do it";
  host.destroy_during = doomed;
  log.clear();
  EXPECT_FALSE(doomed->context_menu().popup(10, 10, kUnsetInt, kUnsetInt, {}));
  EXPECT_TRUE(log.empty());
  control.window_set(nullptr);
}

// ---- The editbox items ----

// The menu of the facts, flattened: top-level texts, then each submenu as
// "Title: item, item, ...".
std::vector<std::string> menus_editbox_items(const EditboxMenuFacts& f, bool* all_enabled) {
  Menu menu;
  editbox_menu_items_add(menu, f);
  menu_separators_tidy(&menu);
  std::vector<std::string> out;
  *all_enabled = true;
  std::function<void(const Menu&, const std::string&)> walk = [&](const Menu& m, const std::string& prefix) {
    for (int i = 0; i < m.count(); ++i) {
      const MenuOption* o = m.at(i);
      if (o->flags.has(MenuOptionFlag::Disabled)) *all_enabled = false;
      out.push_back(prefix + (o->is_separator() ? "-" : o->text_get()));
      if (o->submenu) walk(*o->submenu, prefix + o->text_get() + ": ");
    }
  };
  walk(menu, "");
  return out;
}

bool menus_contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

TEST(EditboxMenus, SelectionReadOnlyAndPasswordDecideTheItems) {
  EditboxMenuFacts base;
  base.multi_line = true;
  base.has_text = true;
  base.count = 40;
  base.clipboard_has_text = true;
  base.macros = false;
  struct Case {
    const char* name;
    std::function<void(EditboxMenuFacts&)> set;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"with a selection",
       [](EditboxMenuFacts& f) { f.selection = true; },
       {"Cut\tCtrl+X", "Copy\tCtrl+C", "Paste\tCtrl+V", "Select &all\tCtrl+A",
        "Editbox tools: Convert case: Convert selection to lower case\tCtrl+Shift+L",
        "Editbox tools: Statistics\tCtrl+S"},
       {"Copy all\tCtrl+C", "Cut line\tCtrl+X", "Deselect"}},
      {"without a selection",
       [](EditboxMenuFacts&) {},
       {"Cut line\tCtrl+X", "Copy all\tCtrl+C", "Paste\tCtrl+V", "Select &all\tCtrl+A",
        "Editbox tools: Convert case: Convert all to upper case\tCtrl+Shift+U"},
       {"Cut\tCtrl+X", "Copy\tCtrl+C"}},
      {"read-only with a selection",
       [](EditboxMenuFacts& f) {
         f.writable = false;
         f.selection = true;
       },
       {"Copy\tCtrl+C", "Deselect", "&Search\tCtrl+F"},
       {"Cut\tCtrl+X", "Paste\tCtrl+V", "Select &all\tCtrl+A", "Search and &replace\tCtrl+R",
        "Editbox options: Insert mode\tInsert", "Editbox tools: Calcu&lator\tCtrl+L"}},
      {"a password field",
       [](EditboxMenuFacts& f) {
         f.copy_forbidden = true;
         f.selection = true;
       },
       {"Paste\tCtrl+V", "Select &all\tCtrl+A"},
       {"Cut\tCtrl+X", "Cut line\tCtrl+X", "Copy\tCtrl+C", "Copy all\tCtrl+C", "Editbox tools: Statistics\tCtrl+S",
        "Editbox tools: Speak\tAlt+Shift+S", "Editbox tools: Sp&ell check\tCtrl+E"}},
  };
  for (const Case& c : cases) {
    EditboxMenuFacts f = base;
    c.set(f);
    bool all_enabled = false;
    std::vector<std::string> items = menus_editbox_items(f, &all_enabled);
    EXPECT_TRUE(all_enabled) << c.name;
    for (const std::string& text : c.present) EXPECT_TRUE(menus_contains(items, text)) << c.name << ": " << text;
    for (const std::string& text : c.absent) EXPECT_FALSE(menus_contains(items, text)) << c.name << ": " << text;
  }
}

TEST(EditboxMenus, AnEmptyEditboxOffersPasteAndItsOptions) {
  EditboxMenuFacts f;
  f.clipboard_has_text = true;
  f.multi_line = true;
  f.word_wrap_allowed = true;
  f.word_wrap_on = true;
  f.more_tools = false;
  f.calculator = false;
  f.character_map = false;
  f.quick_text = false;
  bool all_enabled = false;
  std::vector<std::string> items = menus_editbox_items(f, &all_enabled);
  EXPECT_EQ(items, (std::vector<std::string>{"Paste\tCtrl+V", "Editbox options",
                                             "Editbox options: Fixed-pitch",
                                             "Editbox options: Insert mode\tInsert",
                                             "Editbox options: Word wrap"}));
}

// A window whose clipboard holds text.
class MenusPasteHost : public MenusHost {
 public:
  bool host_clipboard_has_text() override { return true; }
};

TEST(EditboxMenus, AnEditboxsSelectionReadOnlyAndPasswordDecideItsItems) {
  struct Case {
    const char* name;
    std::function<void(Editbox&)> set;
    std::vector<std::string> shown;  // the top level, labels and enabled states
    std::vector<std::string> tools_absent;
  };
  const Case cases[] = {
      {"with a selection",
       [](Editbox& e) { e.selection_set(0, 4); },
       {"-", "Cut\tCtrl+X", "Copy\tCtrl+C", "Paste\tCtrl+V", "Select &all\tCtrl+A", "Editbox options", "Editbox tools",
        "-"},
       {}},
      {"without a selection",
       [](Editbox&) {},
       {"-", "Copy all\tCtrl+C", "Paste\tCtrl+V", "Select &all\tCtrl+A", "Editbox options", "Editbox tools", "-"},
       {}},
      {"read-only with a selection",
       [](Editbox& e) {
         e.edit_options.add(EditOption::ReadOnly);
         e.selection_set(0, 4);
       },
       // Its tools: reading it aloud.
       {"-", "Copy\tCtrl+C", "Deselect", "Editbox options", "Editbox tools", "-"},
       {}},
      {"a password field with a selection",
       [](Editbox& e) {
         e.password_set();
         e.selection_set(0, 4);
       },
       {"-", "Paste\tCtrl+V", "Select &all\tCtrl+A", "Editbox options", "Editbox tools", "-"},
       {"Statistics\tCtrl+S", "Statistics", "Speak\tAlt+Shift+S", "Sp&ell check\tCtrl+E"}},
  };
  for (const Case& c : cases) {
    MenusPasteHost host;
    Editbox editbox;
    editbox.window_set(&host);
    editbox.display_set(true);
    editbox.name_set("editbox");
    editbox.no_capture_item_set(true);
    editbox.text_set("Some text");
    c.set(editbox);
    editbox.context_menu().popup(10, 10, kUnsetInt, kUnsetInt, {});
    EXPECT_EQ(host.shown, c.shown) << c.name;
    for (const auto& submenu : host.submenus) {
      for (const std::string& text : c.tools_absent) EXPECT_FALSE(menus_contains(submenu, text)) << c.name << ": " << text;
    }
    editbox.window_set(nullptr);
  }
}

TEST(EditboxMenus, ARealEditboxOffersOnlyWhatItsHandlersCanDo) {
  MenusHost host;
  Editbox editbox;
  editbox.window_set(&host);
  editbox.display_set(true);
  editbox.name_set("editbox");
  editbox.no_capture_item_set(true);
  editbox.text = "Some text";
  editbox.context_menu().popup(10, 10, kUnsetInt, kUnsetInt, {});
  // Items are offered only for commands whose handlers are built; the
  // menu never shows two separators in a row.
  for (size_t i = 1; i < host.shown.size(); ++i) EXPECT_FALSE(host.shown[i] == "-" && host.shown[i - 1] == "-");
  for (int32_t id : {command_value(CommandId::Cut), command_value(CommandId::Paste)}) {
    EXPECT_EQ(context_menu_command_offered(id, ControlType::Editbox), command_is_live(id, CommandFamily::Editbox));
  }
  EXPECT_TRUE(context_menu_command_offered(11177, ControlType::Editbox));  // a window's command
  EXPECT_TRUE(context_menu_command_offered(command_value(CommandId::CopyText), ControlType::Button));
  editbox.window_set(nullptr);
}

}  // namespace

namespace {

DWORD g_menus_test_clock = 100000;
DWORD menus_test_clock() { return g_menus_test_clock; }

TEST_F(PopupMenuTest, TheSlideEndsOnItsTimerWithTheWholeFrame) {
  PaintLogWindow owner;
  ASSERT_TRUE(owner.create(kControlsTestStyle));
  Var on;
  on.set_int(1);
  setting_store(kSettingMenuSlide, on, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
  Menu menu;
  for (const char* text : {"One", "Two", "Three", "Four"}) menu.option_add(text, 17001);
  user_clock_set(menus_test_clock);
  menu_clock_set(menus_test_clock);
  bool sliding_at_start = false, sliding_at_end = true;
  Rect start, end, whole;
  menus_steps().push_back([&](MenuWindow* m) {
    sliding_at_start = m->slide_on;
    whole = m->frame;
    m->frame_rect_get(&start);
    // Time passes; the window's timer steps the slide until it ends.
    for (int step = 0; step < 30 && m->slide_on; ++step) {
      g_menus_test_clock += 10;
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    sliding_at_end = m->slide_on;
    m->frame_rect_get(&end);
    menu_popup_close_current();
  });
  owner.menu_popup_at(Point(100, 100), &menu, {});
  user_clock_set(nullptr);
  menu_clock_set(nullptr);
  EXPECT_TRUE(sliding_at_start);
  EXPECT_LT(start.height(), whole.height());
  EXPECT_FALSE(sliding_at_end);
  EXPECT_EQ(end, whole);
}

}  // namespace

namespace {

// Pumps what waits (the popup's own loop runs after the hook).
void menus_pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

TEST_F(PopupMenuTest, TypedLettersAClickOutsideAndAKeyDuringTheSlide) {
  MenusCommandWatchWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  Menu menu;
  menu.option_add("Copy", 17401);
  menu.option_add("S&cale", 17402);
  menu.option_add("Delete", 17403);
  // A letter that is an option's hotkey runs that option, though another
  // text begins with it.
  menus_steps().push_back([](MenuWindow*) { user_input_key('C', true, u'c'), user_input_key('C', false, 0); });
  MenuOption* chosen = w.menu_popup_at(Point(100, 100), &menu, {});
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen->text_get(), "S&cale");

  // A letter that no hotkey has selects the next option beginning with it.
  int highlighted = -1;
  menus_steps().push_back([&](MenuWindow* m) {
    m->slide_end(false);
    user_input_key('D', true, u'd');
    user_input_key('D', false, 0);
    menus_pump();
    highlighted = m->highlighted;
    menu_popup_close_current();
  });
  w.menu_popup_at(Point(100, 100), &menu, {});
  EXPECT_EQ(highlighted, 2);

  // A click beside every menu window closes the chain without a choice.
  menus_steps().push_back([](MenuWindow* m) {
    m->slide_end(false);
    Rect f = m->frame;
    user_input_mouse_button(0, true, f.right + 40, f.bottom + 40);
    user_input_mouse_button(0, false, f.right + 40, f.bottom + 40);
  });
  EXPECT_EQ(w.menu_popup_at(Point(100, 100), &menu, {}), nullptr);
  EXPECT_FALSE(menu_popup_is_open());

  // A key during the slide shows the menu whole and is then taken.
  bool sliding_before = false, sliding_after = true;
  int after_down = -1;
  menus_steps().push_back([&](MenuWindow* m) {
    sliding_before = m->slide_on;
    menus_keys_type({VK_DOWN});
    menus_pump();
    sliding_after = m->slide_on;
    after_down = m->highlighted;
    menu_popup_close_current();
  });
  Var on;
  on.set_int(1);
  setting_store(kSettingMenuSlide, on, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
  // The clocks stand still, so the slide cannot end on its own before the
  // key arrives (a slow machine would otherwise finish it first).
  user_clock_set(menus_test_clock);
  menu_clock_set(menus_test_clock);
  w.menu_popup_at(Point(100, 100), &menu, {});
  user_clock_set(nullptr);
  menu_clock_set(nullptr);
  EXPECT_TRUE(sliding_before);
  EXPECT_FALSE(sliding_after);
  EXPECT_EQ(after_down, 1);
}

TEST_F(PopupMenuTest, HoldingAScrollArrowStepsOnceThenRepeatsAfterAPause) {
  PaintLogWindow owner;
  ASSERT_TRUE(owner.create(kControlsTestStyle));
  Menu menu;
  for (int i = 0; i < 300; ++i) menu.option_add("Row", 17001 + i);
  user_clock_set(menus_test_clock);
  menu_clock_set(menus_test_clock);
  std::vector<int> highlights;
  bool scrolls = false;
  menus_steps().push_back([&](MenuWindow* m) {
    auto* w = static_cast<PopupMenuWindow*>(m);
    w->slide_end(false);
    scrolls = w->menu_flags.has(MenuWindowFlag::Scrolls);
    w->scroll_arrow_press(false);
    highlights.push_back(w->highlighted);  // one step at once
    for (int tick = 0; tick < 5; ++tick) {
      g_menus_test_clock += 100;
      menus_pump();
      highlights.push_back(w->highlighted);
    }
    w->scroll_stop();
    menu_popup_close_current();
  });
  owner.menu_popup_at(Point(100, 100), &menu, {});
  user_clock_set(nullptr);
  menu_clock_set(nullptr);
  EXPECT_TRUE(scrolls);
  // At once; nothing until 250 ms passed; then one every 100 ms.
  EXPECT_EQ(highlights, (std::vector<int>{1, 1, 1, 2, 3, 4}));
}

// A window with a recent list whose entries the user may delete from a
// menu: Open, then the entries (commands 11023 + n).
class MenusRecentWindow : public PaintLogWindow {
 public:
  MenusRecentWindow() { menu_client_set(&client_); }

  bool refuse = false;

 private:
  class Client : public WindowMenuClient {
   public:
    explicit Client(MenusRecentWindow* owner) : WindowMenuClient(owner), owner_(owner) {}
    bool menu_item_deleting(Menu* menu, int index) override { return owner_->refuse; }
    int menu_item_deleted(Menu* menu, int index) override {
      auto& entries = owner_->command_state().recent_entries;
      entries.erase(entries.begin() + (index - 1));
      return 0;
    }

   private:
    MenusRecentWindow* owner_;
  };
  Client client_{this};
};

TEST_F(PopupMenuTest, DeletingARecentEntryNumbersTheOthersAgainAndTheItemMenuOffersWhatApplies) {
  MenusRecentWindow owner;
  ASSERT_TRUE(owner.create(kControlsTestStyle));
  // The recent list holds UTF-16 paths, shown as numbered labels.
  for (const char16_t* name : {u"alpha.txt", u"beta.txt", u"gamma.txt"}) {
    String entry;
    entry.assign_wide(name);
    owner.command_state().recent_entries.push_back(entry);
  }
  Menu menu;
  menu.option_add("&Open", 17001);
  for (int i = 0; i < 3; ++i) {
    menu.option_add_wide(recent_file_label(i, owner.command_state().recent_entries[static_cast<size_t>(i)]).w_str(),
                         kCommandRecentFirst + i, nullptr, MenuOptionFlag::Deletable | MenuOptionFlag::Renamable);
  }
  auto entries = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < menu.count(); ++i) {
      out.push_back(std::string(menu.at(i)->text_get()) + " " + std::to_string(menu.at(i)->command));
    }
    return out;
  };
  std::vector<std::string> after_open, after_refusal, after_delete, item_menu_of_entry;
  bool item_menu_of_open_shown = false;
  menus_steps().push_back([&](MenuWindow* m) {
    auto* w = static_cast<PopupMenuWindow*>(m);
    w->slide_end(false);
    menus_keys_type({VK_DELETE});  // on Open: not deletable, nothing goes
    menus_pump();
    after_open = entries();
    menus_keys_type({VK_DOWN});
    owner.refuse = true;  // the owner keeps "alpha.txt"
    menus_keys_type({VK_DELETE});
    menus_pump();
    after_refusal = entries();
    owner.refuse = false;
    menus_keys_type({VK_DELETE});
    menus_pump();
    after_delete = entries();
    // The item menu of an entry: Delete and Rename; of Open: none at all.
    menus_steps().push_back([&](MenuWindow* item) {
      item_menu_of_entry = menus_texts_of(*item->menu);
      item->menu_close();
    });
    Rect r;
    ASSERT_TRUE(w->item_rect_get(1, &r));
    w->button_message(1, true, MK_RBUTTON, menus_point_lparam(r.left + 4, (r.top + r.bottom) / 2), 1000);
    menus_pump();
    size_t steps_before = menus_steps().size();
    menus_steps().push_back([&](MenuWindow* item) {
      item_menu_of_open_shown = true;
      item->menu_close();
    });
    ASSERT_TRUE(w->item_rect_get(0, &r));
    w->button_message(1, true, MK_RBUTTON, menus_point_lparam(r.left + 4, (r.top + r.bottom) / 2), 5000);
    menus_pump();
    if (menus_steps().size() > steps_before) menus_steps().pop_back();
    menu_popup_close_current();
  });
  owner.menu_popup_at(Point(100, 100), &menu, {});
  const std::vector<std::string> all = {"&Open 17001", "&1  alpha.txt 11023", "&2  beta.txt 11024",
                                        "&3  gamma.txt 11025"};
  EXPECT_EQ(after_open, all);
  EXPECT_EQ(after_refusal, all);
  EXPECT_EQ(after_delete, (std::vector<std::string>{"&Open 17001", "&1  beta.txt 11023", "&2  gamma.txt 11024"}));
  EXPECT_EQ(owner.command_state().recent_entries.size(), 2u);
  EXPECT_EQ(item_menu_of_entry, (std::vector<std::string>{"Delete\tDel", "Rename\tCtrl+R"}));
  EXPECT_FALSE(item_menu_of_open_shown);
  EXPECT_FALSE(menu_popup_is_open());
}

// A control painted in one colour that notes the capture's hooks.
class MenusSwatchControl : public RecordingControl {
 public:
  std::vector<std::string> hooks;
  MenusSwatchControl() : RecordingControl(nullptr, "swatch") {}
  void paint(Canvas& canvas, const LookState& look) override {
    canvas.rect_fill(rect_get(), Color::from_rgb(0x20, 0xC0, 0x40));
  }
  void capture_prepare() override { hooks.push_back("prepare"); }
  void capture_paint(Bitmap& bitmap) override { hooks.push_back("paint " + std::to_string(bitmap.width)); }
};

TEST_F(PopupMenuTest, ACapturedControlImageHoldsTheControlAtItsSizeOrScaled) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  MenusSwatchControl swatch;
  swatch.window_set(&w);
  swatch.rect_set(Rect(10, 20, 49, 39));  // 40 by 20
  swatch.display_set(true);
  controls_pump();
  Bitmap image;
  ASSERT_TRUE(swatch.image_capture(image, RenderFlag::None, 1.0));
  EXPECT_EQ(image.width, 40);
  EXPECT_EQ(image.pixel_height(), 20);
  // Corner to corner the control's own pixels: the image sits on it.
  for (Point p : {Point(0, 0), Point(20, 10), Point(39, 19)}) {
    EXPECT_EQ(image.pixel_color_get(p.x, p.y).word(), Color::from_rgb(0x20, 0xC0, 0x40).word()) << p.x << "," << p.y;
  }
  EXPECT_EQ(swatch.hooks, (std::vector<std::string>{"prepare", "paint 40"}));
  // Scaled: the hooks see the image at the control's size first.
  Bitmap half;
  ASSERT_TRUE(swatch.image_capture(half, RenderFlag::PrintQuality, 0.5));
  EXPECT_EQ(half.width, 20);
  EXPECT_EQ(half.pixel_height(), 10);
  // A control that is not shown gives nothing.
  swatch.display_set(false);
  Bitmap none;
  EXPECT_FALSE(swatch.image_capture(none, RenderFlag::None, 1.0));
  swatch.window_set(nullptr);
}

}  // namespace

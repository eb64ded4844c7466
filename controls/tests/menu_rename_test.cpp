// Renaming a popup menu's option in place: Ctrl+R or the item menu's
// Rename lays an editbox over a renamable option; Enter commits, Escape
// cancels, and the owner window may refuse or adjust the rename.
#include <functional>
#include <string>
#include <vector>

#include "controls/menus/tw_menu_rename.h"
#include "controls/menus/tw_popup_menu_window.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/user_test_support.h"
#include "window/tw_keys.h"

namespace {

std::u16string menu_rename_test_text(const char16_t* t) { return t ? std::u16string(t) : std::u16string(); }

// An owner that records the rename hooks and answers as the case says.
class MenuRenameOwner : public PaintLogWindow {
 public:
  MenuRenameOwner() { menu_client_set(&client_); }

  bool refuse_start = false;
  bool refuse_text = false;
  std::u16string replace_with;  // non-empty: the owner puts this text in place
  int starting = 0;
  int renamed = 0;
  std::u16string offered;  // the text the owner was offered

 private:
  class Client : public WindowMenuClient {
   public:
    explicit Client(MenuRenameOwner* owner) : WindowMenuClient(owner), owner_(owner) {}
    bool menu_option_rename_starting(MenuWindow*, MenuOption*) override {
      ++owner_->starting;
      return owner_->refuse_start;
    }
    bool menu_option_renaming(MenuWindow*, MenuOption*, String& text) override {
      owner_->offered = menu_rename_test_text(text.w_str());
      if (!owner_->replace_with.empty()) text.assign_wide(owner_->replace_with.c_str());
      return owner_->refuse_text;
    }
    void menu_option_renamed(MenuWindow*, MenuOption*) override { ++owner_->renamed; }

   private:
    MenuRenameOwner* owner_;
  };
  Client client_{this};
};

// The popups opened while a test runs: each one runs the next step; one
// without a step is counted and closed.
std::function<void(MenuWindow*)> g_menu_rename_step;
int g_menu_rename_popups = 0;

void menu_rename_test_hook(MenuWindow* window) {
  ++g_menu_rename_popups;
  auto step = std::move(g_menu_rename_step);
  g_menu_rename_step = nullptr;
  if (step) {
    step(window);
  } else {
    menu_popup_close_current();
  }
}

void menu_rename_pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Keys as the user types them, through the window's input; a key held
// down with the others (Ctrl) comes first.
void menu_rename_keys(std::initializer_list<int> keys, int held = 0) {
  if (held) user_input_key(held, true, 0);
  for (int vk : keys) {
    char16_t text = (vk >= 'A' && vk <= 'Z' && !held) ? static_cast<char16_t>(vk) : 0;
    user_input_key(vk, true, text);
    user_input_key(vk, false, 0);
  }
  if (held) user_input_key(held, false, 0);
  menu_rename_pump();
}

// The centre of a menu option on the screen.
Point menu_rename_option_centre(PopupMenuWindow* w, int index) {
  Rect r;
  w->item_rect_get(index, &r);
  w->rect_client_to_screen(r);
  return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class MenuRenameTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    popup_menu_windows_install();
    g_menu_rename_step = nullptr;
    g_menu_rename_popups = 0;
    menu_popup_test_hook_set(menu_rename_test_hook);
  }
  void TearDown() override {
    menu_popup_test_hook_set(nullptr);
    WindowTest::TearDown();
  }
};

TEST_F(MenuRenameTest, EnterCommitsEscapeCancelsAndTheOwnerDecides) {
  struct Case {
    const char* name;
    bool renamable;
    bool by_command;          // the item menu's Rename instead of Ctrl+R
    bool refuse_start;
    bool refuse_text;
    const char16_t* replace;  // the owner's own text, or null
    const char16_t* typed;    // the editor's text when the key comes
    int32_t key;
    bool starts;
    const char16_t* expected;          // the option's text afterwards
    const char16_t* expected_display;  // what the menu shows
    int renamed;
  };
  const Case cases[] = {
      {"Enter commits; & shows literally", true, false, false, false, nullptr, u"A & B", kKeyEnter, true,
       u"A && B", u"A & B", 1},
      {"the item menu's Rename", true, true, false, false, nullptr, u"New", kKeyEnter, true, u"New", u"New", 1},
      {"Escape cancels", true, false, false, false, nullptr, u"New", kKeyEsc, true, u"Old", u"Old", 0},
      {"the owner refuses the start", true, false, true, false, nullptr, u"New", kKeyEnter, false, u"Old", u"Old", 0},
      {"the owner refuses the text", true, false, false, true, nullptr, u"New", kKeyEnter, true, u"Old", u"Old", 0},
      {"the owner adjusts the text", true, false, false, false, u"Fixed", u"New", kKeyEnter, true, u"Fixed",
       u"Fixed", 1},
      {"an empty text is refused", true, false, false, false, nullptr, u"", kKeyEnter, true, u"Old", u"Old", 0},
      {"a control character is refused", true, false, false, false, nullptr, u"A\tB", kKeyEnter, true, u"Old",
       u"Old", 0},
      {"an unchanged text is no rename", true, false, false, false, nullptr, u"Old", kKeyEnter, true, u"Old", u"Old",
       0},
      {"a plain option does not start", false, false, false, false, nullptr, u"New", kKeyEnter, false, u"Old",
       u"Old", 0},
  };
  for (const Case& c : cases) {
    MenuRenameOwner owner;
    ASSERT_TRUE(owner.create(kControlsTestStyle)) << c.name;
    owner.refuse_start = c.refuse_start;
    owner.refuse_text = c.refuse_text;
    if (c.replace) owner.replace_with = c.replace;
    Menu menu;
    menu.option_add("First", 17001);
    menu.option_add("Old", 17002, nullptr, c.renamable ? MenuOptionFlag::Renamable : MenuOptionFlag::None);
    auto* w = new PopupMenuWindow();
    ASSERT_TRUE(w->prepare(&owner, &menu, MenuWindowFlag::NoShownHook)) << c.name;
    w->place();
    w->highlighted = 1;
    if (c.by_command) {
      w->command_send(11313, 0);
    } else {
      w->key_route('R', kKeyFlagCtrl);
    }
    ASSERT_EQ(w->rename_editor != nullptr, c.starts) << c.name;
    if (c.starts) {
      Rect option_rect;
      ASSERT_TRUE(w->item_rect_get(1, &option_rect));
      EXPECT_EQ(w->rename_editor->rect_get(), option_rect) << c.name;
      String shown;
      w->rename_editor->value_text_get(shown);
      EXPECT_EQ(menu_rename_test_text(shown.w_str()), u"Old") << c.name;
      w->rename_editor->text_set_wide(c.typed);
      // The menu window passes the key to the rename box.
      EXPECT_TRUE(w->key_route(c.key, 0)) << c.name;
      EXPECT_EQ(w->rename_editor, nullptr) << c.name;
    }
    EXPECT_EQ(menu_rename_test_text(menu.at(1)->text_wide_get()), c.expected) << c.name;
    EXPECT_EQ(menu_rename_test_text(menu.at(1)->display_text_wide_get()), c.expected_display) << c.name;
    EXPECT_EQ(owner.renamed, c.renamed) << c.name;
    EXPECT_EQ(owner.starting, c.renamable ? 1 : 0) << c.name;
    EXPECT_TRUE(WindowBase::is_alive(w)) << c.name;  // Enter and Escape end the rename, not the menu
    menu_window_release(w);
  }
}

TEST_F(MenuRenameTest, OneRenameAtATimeAndClosingTheMenuEndsIt) {
  MenuRenameOwner owner;
  ASSERT_TRUE(owner.create(kControlsTestStyle));
  Menu menu;
  menu.option_add("One", 17001, nullptr, MenuOptionFlag::Renamable);
  menu.option_add("Two", 17002, nullptr, MenuOptionFlag::Renamable);
  auto* w = new PopupMenuWindow();
  ASSERT_TRUE(w->prepare(&owner, &menu, MenuWindowFlag::NoShownHook));
  w->place();
  EXPECT_FALSE(w->option_rename_begin(5));
  ASSERT_TRUE(w->option_rename_begin(0));
  EXPECT_FALSE(w->option_rename_begin(1));
  EXPECT_EQ(w->rename_index, 0);
  // Activating another option keeps the name typed so far.
  w->rename_editor->text_set_wide(u"Uno");
  w->highlight_step(+1);
  EXPECT_EQ(w->rename_editor, nullptr);
  EXPECT_EQ(menu_rename_test_text(menu.at(0)->text_wide_get()), u"Uno");
  // Closing the menu cancels an open rename.
  ASSERT_TRUE(w->option_rename_begin(1));
  w->rename_editor->text_set_wide(u"Dos");
  w->menu_close();
  EXPECT_EQ(menu_rename_test_text(menu.at(1)->text_wide_get()), u"Two");
  menu_window_release(w);
}

// While an option is renamed the rename box has the keys and the mouse
// over it: Enter, Escape, Up and Down end the rename (Up and Down move the
// highlight on), a click in the box places the caret, and elsewhere the
// pointer selects nothing, the right button opens no item menu and the
// highlight stays on the option being renamed.
TEST_F(MenuRenameTest, TheRenameBoxHasTheKeysAndTheMouseUntilItEnds) {
  MenuRenameOwner owner;
  ASSERT_TRUE(owner.create(kControlsTestStyle));
  Menu menu;
  menu.option_add("One", 17001, nullptr, MenuOptionFlag::Renamable);
  menu.option_add("Two", 17002, nullptr, MenuOptionFlag::Renamable);
  menu.option_add("Three", 17003, nullptr, MenuOptionFlag::Renamable);
  struct Seen {
    bool renaming = false;
    int highlight_after_move = -1;
    bool renaming_after_move = false;
    int popups_after_right_click = -1;
    bool renaming_after_right_click = false;
    bool renaming_after_box_click = false;
    bool renaming_after_down = true;
    int highlight_after_down = -1;
    bool renaming_after_up = true;
    int highlight_after_up = -1;
    bool escape_closed_the_box = false;
    bool menu_open_after_escape = false;
  } seen;
  g_menu_rename_step = [&](MenuWindow* m) {
    auto* w = static_cast<PopupMenuWindow*>(m);
    w->slide_end(false);
    w->item_select(1);
    menu_rename_keys({'R'}, VK_CONTROL);
    seen.renaming = w->rename_editor != nullptr;
    if (!seen.renaming) {
      menu_popup_close_current();
      return;
    }

    // The pointer over another option selects nothing.
    Point three = menu_rename_option_centre(w, 2);
    user_input_mouse_move(three.x, three.y);
    menu_rename_pump();
    seen.highlight_after_move = w->highlighted;
    seen.renaming_after_move = w->rename_editor != nullptr;
    // The right button opens no item menu while renaming.
    int popups = g_menu_rename_popups;
    user_input_mouse_button(1, true, three.x, three.y);
    user_input_mouse_button(1, false, three.x, three.y);
    menu_rename_pump();
    seen.popups_after_right_click = g_menu_rename_popups - popups;
    seen.renaming_after_right_click = w->rename_editor != nullptr;
    // A click in the box past the text puts the caret after it.
    Rect box = w->rename_editor->rect_get();
    w->rect_client_to_screen(box);
    Point end(box.left + box.width() * 3 / 4, (box.top + box.bottom) / 2);
    user_input_mouse_move(end.x, end.y);
    user_input_mouse_button(0, true, end.x, end.y);
    user_input_mouse_button(0, false, end.x, end.y);
    menu_rename_pump();
    seen.renaming_after_box_click = w->rename_editor != nullptr;
    if (!seen.renaming_after_box_click) {
      menu_popup_close_current();
      return;
    }
    menu_rename_keys({'X'});
    // Down accepts and moves the highlight on.
    menu_rename_keys({VK_DOWN});
    seen.renaming_after_down = w->rename_editor != nullptr;
    seen.highlight_after_down = w->highlighted;
    // Up from a rename of the third accepts it and moves back up.
    menu_rename_keys({'R'}, VK_CONTROL);
    if (w->rename_editor) w->rename_editor->text_set_wide(u"Drei");
    menu_rename_keys({VK_UP});
    seen.renaming_after_up = w->rename_editor != nullptr;
    seen.highlight_after_up = w->highlighted;
    // Escape cancels the rename and leaves the menu open.
    menu_rename_keys({'R'}, VK_CONTROL);
    if (w->rename_editor) w->rename_editor->text_set_wide(u"Nein");
    menu_rename_keys({VK_ESCAPE});
    seen.escape_closed_the_box = w->rename_editor == nullptr;
    seen.menu_open_after_escape = WindowBase::is_alive(w) && !w->is_closing();
    menu_popup_close_current();
  };
  EXPECT_EQ(owner.menu_popup_at(Point(100, 100), &menu, {}), nullptr);
  ASSERT_TRUE(seen.renaming);
  EXPECT_EQ(seen.highlight_after_move, 1);
  EXPECT_TRUE(seen.renaming_after_move);
  EXPECT_EQ(seen.popups_after_right_click, 0);
  EXPECT_TRUE(seen.renaming_after_right_click);
  EXPECT_TRUE(seen.renaming_after_box_click);
  EXPECT_FALSE(seen.renaming_after_down);
  EXPECT_EQ(seen.highlight_after_down, 2);
  EXPECT_EQ(menu_rename_test_text(menu.at(1)->text_wide_get()), u"TwoX");
  EXPECT_FALSE(seen.renaming_after_up);
  EXPECT_EQ(seen.highlight_after_up, 1);
  EXPECT_EQ(menu_rename_test_text(menu.at(2)->text_wide_get()), u"Drei");
  EXPECT_TRUE(seen.escape_closed_the_box);
  EXPECT_TRUE(seen.menu_open_after_escape);
  EXPECT_EQ(menu_rename_test_text(menu.at(1)->text_wide_get()), u"TwoX");
  EXPECT_EQ(owner.renamed, 2);
}

}  // namespace

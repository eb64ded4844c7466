// Renaming a popup menu's option in place: Ctrl+R or the item menu's
// Rename lays an editbox over a renamable option; Enter commits, Escape
// cancels, and the owner window may refuse or adjust the rename.
#include <string>

#include "controls/menus/tw_menu_rename.h"
#include "controls/menus/tw_popup_menu_window.h"
#include "controls/tests/controls_test_support.h"
#include "window/tw_keys.h"

namespace {

std::u16string menu_rename_test_text(const char16_t* t) { return t ? std::u16string(t) : std::u16string(); }

// An owner that records the rename hooks and answers as the case says.
class MenuRenameOwner : public PaintLogWindow {
 public:
  bool refuse_start = false;
  bool refuse_text = false;
  std::u16string replace_with;  // non-empty: the owner puts this text in place
  int starting = 0;
  int renamed = 0;
  std::u16string offered;  // the text the owner was offered

  bool menu_option_rename_starting(MenuWindow*, MenuOption*) override {
    ++starting;
    return refuse_start;
  }
  bool menu_option_renaming(MenuWindow*, MenuOption*, String& text) override {
    offered = menu_rename_test_text(text.w_str());
    if (!replace_with.empty()) text.assign_wide(replace_with.c_str());
    return refuse_text;
  }
  void menu_option_renamed(MenuWindow*, MenuOption*) override { ++renamed; }
};

class MenuRenameTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    popup_menu_windows_install();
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
    menu.option_add("Old", 17002, nullptr, c.renamable ? kMenuOptionRenamable : 0);
    auto* w = new PopupMenuWindow();
    ASSERT_TRUE(w->prepare(&owner, &menu, 0x80000)) << c.name;
    w->place();
    w->highlighted = 1;
    if (c.by_command) {
      w->command(11313);
    } else {
      w->key_down_hook('R', kKeyFlagCtrl);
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
      EXPECT_TRUE(w->key_down_hook(c.key, 0)) << c.name;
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
  menu.option_add("One", 17001, nullptr, kMenuOptionRenamable);
  menu.option_add("Two", 17002, nullptr, kMenuOptionRenamable);
  auto* w = new PopupMenuWindow();
  ASSERT_TRUE(w->prepare(&owner, &menu, 0x80000));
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

}  // namespace

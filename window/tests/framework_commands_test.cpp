/*
 * Sends command numbers to a window and checks what the framework does with them: toggling
 * settings, zooming the font, changing skins, opening help and answering for tool windows that are
 * not installed. The fixture supplies the window, a skin folder and a fake opener, so results are
 * read back from the settings, from the message boxes collected in boxes_seen() and from files
 * under root_. Skin files have to be written before the command that looks for them is sent. The
 * last test needs no window and checks the ready-made menu entries alone.
 */
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/tw_product.h"
#include "storage/tw_settings_access.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_tool_window_door.h"
#include "window/tw_window_commands.h"

namespace {

constexpr WindowStyle kFrameworkPlain = WindowStyle::Caption | WindowStyle::SystemMenu;

// Copies each UTF-16 unit into one char, so it suits ASCII text only.
std::string utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// The framework started headless, the skins in a global folder of the
// test's own, and a stand-in for the desktop's opener (xdg-open) first on
// PATH that writes the arguments it was given, one a line, to "opened.txt".
class FrameworkCommands : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    global_folder_set(path_string(global_));
    bin_ = root_ + "/bin";
    mkdir(bin_.c_str(), 0755);
    std::string opener = bin_ + "/xdg-open";
    // The script writes to opened.tmp and renames it when done. opened() waits only for the final
    // name to exist, so without the rename it could read a half-written file.
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << root_
                          << "/opened.tmp\"\nmv \"" << root_ << "/opened.tmp\" \"" << root_ << "/opened.txt\"\n";
    chmod(opener.c_str(), 0700);
    const char* path = getenv("PATH");
    saved_path_ = path ? path : "";
    // The old PATH stays behind the new folder because the script itself still has to find mv
    // there.
    setenv("PATH", (bin_ + ":" + saved_path_).c_str(), 1);
    ASSERT_TRUE(window_.create(kFrameworkPlain));
  }
  void TearDown() override {
    window_.close(CloseFlag::Forced);
    setenv("PATH", saved_path_.c_str(), 1);
    WindowTest::TearDown();
  }
  void skin_write(const std::string& name, int border) { skin_write_to(global_file(name), border); }
  // A skin the user saved: in "Skins" of the user folder.
  void user_skin_write(const std::string& name, int border) {
    std::filesystem::create_directories(user_file("Skins"));
    skin_write_to(user_file("Skins/" + name), border);
  }
  // The border value works as a marker: the tests give skins different numbers and read
  // kSettingMenuBorderType afterwards to tell which file was really applied, even when two files
  // share a title.
  void skin_write_to(const std::string& path, int border) {
    file_write(path, "[Colors]\r\nWindowBackground=1,2,3\r\n[Tarnwick]\r\nMenuBorderType=" + std::to_string(border) +
                         "\r\n");
  }
  // The opener may finish after the command has returned, so this polls for up to 500 x 10 ms = 5
  // seconds. After that it reads anyway and leaves the caller's comparison to fail.
  std::string opened() {
    std::string path = root_ + "/opened.txt";
    for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return file_text(path);
  }

  WindowBase window_;
  std::string bin_;
  std::string saved_path_;
};

TEST_F(FrameworkCommands, BooleanSettingTogglesBackAndForthAndOtherTypesStay) {
  setting_store(kSettingBalloonHelpEnabled, Var(), 0);
  Var on;
  on.set_bool(true);
  setting_store(kSettingBalloonHelpEnabled, on, 0);
  // A setting's command is 14000 plus its index; the same rule is used for the font size below and
  // for the settings menu in a later test.
  int command = 14000 + kSettingBalloonHelpEnabled;
  EXPECT_EQ(window_.command_send(command, 0), 1);
  EXPECT_FALSE(setting_bool_get(kSettingBalloonHelpEnabled));
  // The toggle also reaches the user's settings file before the command returns, with false
  // written as 0.
  EXPECT_EQ(line_of(user_file("settings.ini"), "BalloonHelpEnabled"), "BalloonHelpEnabled=0");
  window_.command_send(command, 0);
  EXPECT_TRUE(setting_bool_get(kSettingBalloonHelpEnabled));
  // A setting of another type is not turned into a Boolean.
  double size = control_font_size_get();
  window_.command_send(14000 + kSettingControlFontSize, 0);
  EXPECT_EQ(control_font_size_get(), size);
}

TEST_F(FrameworkCommands, ZoomKeysChangeTheFontSizeAndDropWaitingKeys) {
  // The step is half a point: 11121 goes 10 to 10.5 to 11, and 11122 goes back to 10.5. The key
  // binding at the end takes the last step to 10, so the cases have to run in this order.
  control_font_size_set(10);
  struct Case {
    int command;
    double size;
  } cases[] = {{11121, 10.5}, {11121, 11}, {11122, 10.5}};
  for (const Case& c : cases) {
    // Two messages are queued ahead of the command: a key press, which the command must remove,
    // and a private message, which it must leave. The PeekMessageW calls below look for them by
    // exact number, so neither check can pick up the other message.
    PostMessageW(window_.hwnd(), WM_KEYDOWN, 'A', 0);
    PostMessageW(window_.hwnd(), WM_USER + 3, 0, 0);
    EXPECT_EQ(window_.command_send(c.command, 0), 1);
    EXPECT_DOUBLE_EQ(control_font_size_get(), c.size);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));  // other messages stay
  }
  // The bound key reaches the same command.
  EXPECT_TRUE(key_binding_send(&window_, 0x10000016, 0));
  EXPECT_DOUBLE_EQ(control_font_size_get(), 10);
}

// Five files make five titles with the built-in one: b.skin and B.skin count as the same title
// because case is ignored, and notes.txt is left out for its extension.
TEST_F(FrameworkCommands, NextAndPreviousSkinWrapAroundTheSortedSkins) {
  skin_write("b.skin", 1);
  skin_write("A.skin", 2);
  skin_write("c.skin", 3);
  file_write(global_file("notes.txt"), "not a skin");
  // The user's own skins are listed with the installation's; a title in
  // both is the user's skin, listed once.
  user_skin_write("B.skin", 5);
  user_skin_write("mine.skin", 6);
  std::vector<String> names = skin_names_list();
  std::vector<std::string> listed;
  for (const String& n : names) listed.push_back(n.c_str());
  // The order ignores case too; a plain byte comparison would put "Default" before "c".
  EXPECT_EQ(listed, (std::vector<std::string>{"A", "B", "c", "Default", "mine"}));
  // The current skin is not in the list, so the first "next" starts at the top with A. From there
  // the steps go on to B, back to A, back past the start to mine, then Default, and forward
  // through mine past the end to A. Border 5 for B shows that the user's file was read and not the
  // installation's, which holds 1.
  skin_name_set("missing.skin");
  // "Default" is the built-in skin (MenuBorderType 3), applied by name.
  struct Step {
    int command;
    const char* skin;
    int border;
  } steps[] = {{11098, "A.skin", 2},    {11098, "B.skin", 5},       {11099, "A.skin", 2},   {11099, "mine.skin", 6},
               {11099, "Default.skin", 3}, {11098, "mine.skin", 6}, {11098, "A.skin", 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.skin);
    EXPECT_EQ(window_.command_send(s.command, 0), 1);
    EXPECT_STREQ(skin_name_get().c_str(), s.skin);
    EXPECT_EQ(setting_int_get(kSettingMenuBorderType), s.border);
  }
}

TEST_F(FrameworkCommands, SkinImportFromAMenuEntryAndItsFailure) {
  skin_write("Ocean.skin", 4);
  // The skin is found by the text of the menu entry that carries the command. The number alone
  // could not lead to it, since Ocean is the only skin file here and 13004 is no position in so
  // short a list.
  ASSERT_NE(WindowTestAccess::window_menu_item_add(&window_, "Ocean", 13004, nullptr, MenuOptionFlag::None), nullptr);
  ASSERT_NE(WindowTestAccess::window_menu_item_add(&window_, "Nope", 13005, nullptr, MenuOptionFlag::None), nullptr);
  EXPECT_EQ(window_.command_send(13004, 0), 1);
  EXPECT_STREQ(skin_name_get().c_str(), "Ocean.skin");
  EXPECT_EQ(setting_int_get(kSettingMenuBorderType), 4);
  EXPECT_TRUE(boxes_seen().empty());
  // A failed import returns 0 where a successful one returns 1, and the previous skin stays in
  // force.
  EXPECT_EQ(window_.command_send(13005, 0), 0);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(utf8(boxes_seen()[0].text), "Failed to import skin \"Nope\".");
  EXPECT_STREQ(skin_name_get().c_str(), "Ocean.skin");
}

TEST_F(FrameworkCommands, RegexHelpOpensThePageThroughTheOpenerOrReportsTheFailure) {
  EXPECT_EQ(window_.command_send(11584, 0), 1);
  // The opener writes one line per argument, so a single line proves that it got the address whole
  // and nothing else.
  EXPECT_EQ(opened(), utf8(kRegexSyntaxAddress) + "\n");
  EXPECT_TRUE(boxes_seen().empty());
  // No opener on PATH: an error box under the page's caption.
  setenv("PATH", (root_ + "/nothing").c_str(), 1);
  window_.command_send(11584, 0);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(utf8(boxes_seen()[0].caption), "Regex Help");
  EXPECT_EQ(utf8(boxes_seen()[0].text), "Failed to open URL in the system default browser.");
}

TEST_F(FrameworkCommands, ToolWindowCommandsWithoutTheirWindowSaySoAndOthersAreNotHandled) {
  struct Case {
    int command;
    const char* text;
  };
  const Case cases[] = {
      {11302, "The colour picker is not available in this build of Pravix."},
      {11155, "The calculator is not available in this build of Pravix."},
      {11156, "The calendar is not available in this build of Pravix."},
      {11162, "The character map is not available in this build of Pravix."},
      {11163, "The Unicode character map is not available in this build of Pravix."},
      {11537, "The clipboard inspector is not available in this build of Pravix."},
      {11551, "The regex tester is not available in this build of Pravix."},
      {11348, "The support feedback is not available in this build of Pravix."},
      {11126, "The interface editor is not available in this build of Pravix."},
      {11390, "The skin browser is not available in this build of Pravix."},
      {11460, "The System Tools window is not available in this build of Pravix."},
      {11191, "The interface help is not available in this build of Pravix."},
      {11371, "The window image capture is not available in this build of Pravix."},
  };
  // A command without its window still counts as handled, because the message is the answer to it.
  // The boxes are cleared for each case so that the count of one belongs to that command alone.
  for (const Case& c : cases) {
    boxes_seen().clear();
    EXPECT_TRUE(tool_window_command_is(c.command)) << c.command;
    EXPECT_FALSE(tool_window_installed(c.command)) << c.command;
    EXPECT_TRUE(framework_command_handler(&window_, c.command)) << c.command;
    ASSERT_EQ(boxes_seen().size(), 1u) << c.command;
    EXPECT_EQ(utf8(boxes_seen()[0].caption), "Pravix");
    EXPECT_EQ(utf8(boxes_seen()[0].text), c.text);
  }
  boxes_seen().clear();
  // These numbers belong to no tool window: 11097 and 11100, for instance, sit just outside the
  // two skin commands. The handler must turn them down without showing a box, and nothing can be
  // installed under them.
  for (int command : {11000, 11097, 11100, 12999, 14129, 0}) {
    EXPECT_FALSE(framework_command_handler(&window_, command)) << command;
    EXPECT_FALSE(tool_window_install(command, [](WindowBase*, int) { return true; })) << command;
  }
  EXPECT_TRUE(boxes_seen().empty());
}

// An installed window opens in place of the message, over the window that
// got the command; taking it out brings the message back.
TEST_F(FrameworkCommands, AnInstalledToolWindowOpensOverTheCommandsWindow) {
  // The opener lambda captures nothing, so it hands its arguments back through static variables.
  static WindowBase* opened_over = nullptr;
  static int opened_for = 0;
  ASSERT_TRUE(tool_window_install(11155, [](WindowBase* window, int command) {
    opened_over = window;
    opened_for = command;
    return true;
  }));
  EXPECT_TRUE(tool_window_installed(11155));
  window_.command_send(11155, 0);
  EXPECT_EQ(opened_over, &window_);
  EXPECT_EQ(opened_for, 11155);
  EXPECT_TRUE(boxes_seen().empty());
  // Installing nullptr takes the window out again. It also matters beyond this test, since the
  // test before it expects 11155 to have no window.
  ASSERT_TRUE(tool_window_install(11155, nullptr));
  window_.command_send(11155, 0);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(utf8(boxes_seen()[0].text), "The calculator is not available in this build of Pravix.");
}

TEST_F(FrameworkCommands, SkinsAndInterfaceMenusAreFilledFromTheFolderAndTheSettings) {
  skin_write("Ocean.skin", 1);
  skin_write("Dusk.skin", 1);
  skin_name_set("ocean.skin");
  Menu menu;
  // A leftover entry that the fill has to remove; if it stayed, every position in the expected
  // list would shift by one.
  menu.option_add("stale", 13000);
  EXPECT_EQ(skins_menu_fill(&menu), 2);
  std::vector<std::pair<std::string, int>> got;
  for (int i = 0; i < menu.count(); ++i) got.push_back({menu.at(i)->text_get(), menu.at(i)->command});
  // The built-in skin takes 13000 and the skin files follow in sorted order from 13001. The entry
  // with no text and command 0 divides them from the two stepping commands.
  std::vector<std::pair<std::string, int>> expected = {{"Default", 13000},
                                                       {"Dusk", 13001},
                                                       {"Ocean", 13002},
                                                       {"", 0},
                                                       {"Next skin\tCtrl+F11", 11098},
                                                       {"Previous skin\tCtrl+F12", 11099}};
  EXPECT_EQ(got, expected);

  int index = -1;
  for (int i = 0; i < settings_count(); ++i) {
    // Keeps the last setting that carries the flag, so the test does not depend on one particular
    // setting. An index still at -1 means there was none, and the assertion stops the test before
    // it is used.
    if (setting_flags_get(i) & kSettingMenuCheck) index = i;
  }
  ASSERT_GE(index, 0);
  Menu settings_menu;
  settings_menu.check_option_add("A setting", 14000 + index);
  // True comes first and false second, so the update must both set the check mark and clear it
  // again.
  for (bool value : {true, false}) {
    Var v;
    v.set_bool(value);
    setting_store(index, v, 0);
    interface_settings_menu_update(&settings_menu);
    EXPECT_EQ(settings_menu.at(0)->checked_get(), value);
  }
}

TEST(MenuEntries, TextsCommandsAndPictures) {
  struct Case {
    MenuOption* (*add)(Menu*);
    const char* text;
    int command;
  } cases[] = {
      {menu_entry_about_add, "&About", 11378},
      {menu_entry_contact_add, "Contact us", 11348},
      {menu_entry_exit_add, "E&xit\tCtrl+F4", 11140},
      {menu_entry_help_add, "&Help\tF1", 11377},
      {menu_entry_revision_history_add, "View revision history", 11276},
      {menu_entry_website_add, "Vostrelin website", 11349},
      {menu_entry_print_add, "&Print", 11467},
      {menu_entry_update_check_add, "&Check for update", 11123},
  };
  Menu menu;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MenuOption* option = c.add(&menu);
    ASSERT_NE(option, nullptr);
    // The returned option must be the entry just appended, because callers go on to change it
    // through this pointer. All the cases share one menu, which shows that an entry is added at
    // the end and not over another.
    EXPECT_EQ(option, menu.at(menu.count() - 1));
    EXPECT_STREQ(option->text_get(), c.text);
    EXPECT_EQ(option->command, c.command);
    EXPECT_EQ(option->flags, FlagWord<MenuOptionFlag>());
  }
}

}  // namespace

/*
 * Exercises how a window takes commands and what they lead to: direct and posted sends, hotkeys
 * and key bindings, the default command table, and the texts of the window menu. ProbeWindow lists
 * the commands that arrive, while CommandWindow keeps the default table and logs only the
 * operations those commands reach. Menu checks pass through menu_texts, which opens the menu near
 * the window's corner; the overridden window_menu_popup copies the texts instead of displaying
 * anything. Settings, clipboard contents, command hooks and the recorded broadcasts live outside
 * the window under test, so tests clear or set them before they measure.
 */
#include <chrono>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/threads.h"
#include "storage/tw_config.h"
#include "storage/tw_settings.h"
#include "system/tw_user.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_private.h"

namespace {

// Leaves out WindowStyle::Show; the tests that capture, maximize or minimize the window add it
// themselves.
constexpr WindowStyle kCommandsPlain = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MaximizeBox |
                                       WindowStyle::MinimizeBox | WindowStyle::Sizable;

// A window that keeps the default command table and records what the
// commands reach: saved settings, the shutdown questions, the menus shown.
class CommandWindow : public WindowBase {
 public:
  // One entry per call, in call order. Creating a window already logs an arrangement, so tests
  // that compare the whole log clear it after create.
  std::vector<std::string> log;
  std::vector<std::string> shown;  // the texts of the last menu popped up
  // Handed back unchanged by query_end_session, so true means the window refuses to let the
  // session end.
  bool refuse_end_session = false;
  // Makes the popup try to open the same menu again while the first opening is still under way.
  bool reenter_menu = false;
  // Starts as true so that a test expecting false passes only if the nested opening really ran and
  // was refused.
  bool reentry_answer = true;
  // Bare pointers that are read at each menu opening, so the texts must outlive the window's use
  // of them; string literals do.
  std::vector<const char*> extra_options;

  // Touches no settings. A save with reason 80 is logged as "save 80".
  bool settings_load_save(bool load, int reason) override {
    log.push_back(std::string(load ? "load " : "save ") + std::to_string(reason));
    return true;
  }
  bool query_end_session() override {
    log.push_back("query_end_session");
    return refuse_end_session;
  }
  void end_session() override { log.push_back("end_session"); }
  void arrange_before_sizing() override { log.push_back("arrange"); }
  void help_show() override { log.push_back("help"); }
  void interface_changed() override { log.push_back("interface_changed"); }
  // Adds the extra texts in the order given, so their place in the finished menu tells whether the
  // options were sorted.
  void window_menu_extend(Menu* menu) override {
    for (const char* text : extra_options) menu->option_add(text, 17000);
  }
  // Stands in for the real popup: the menu is complete by now, so its texts are copied here. With
  // reenter_menu set, a nested opening that was not refused would arrive here again and repeat
  // without end.
  bool window_menu_popup(Menu* menu, int x, int y) override {
    shown.clear();
    for (int i = 0; i < menu->count(); ++i) shown.push_back(menu->at(i)->text_get());
    if (reenter_menu) reentry_answer = WindowTestAccess::window_menu_open(this, x, y, true);
    return true;
  }
  // The window menu's texts as a right click would show them (the client
  // area is let open the menu: until the caption is drawn, the client area
  // covers the whole window).
  std::vector<std::string> menu_texts() {
    // The point lies 2 pixels right of and 1 below the window's top left corner, in screen
    // coordinates.
    Rect r;
    ::window_rect_get(hwnd(), &r);
    // Only flags2 is saved and put back. The mark for an open menu is in the other word, flags, so
    // a test can still see whether the opening cleared it.
    uint32_t saved = state_words().flags2;
    state_words().flags2 |= kState2ClientRightClickMenu;
    // Emptied first, so a refused opening gives an empty list and not the texts of the menu
    // before.
    shown.clear();
    WindowTestAccess::window_menu_open(this, r.left + 2, r.top + 1, false);
    state_words().flags2 = saved;
    return shown;
  }
};

// Compares whole texts, key text included: "E&xit" does not match "E&xit\tCtrl+F4".
bool contains(const std::vector<std::string>& list, const std::string& text) {
  for (const std::string& s : list) {
    if (s == text) return true;
  }
  return false;
}

// Global because the hook is a plain function with no object to write to; it outlives a test and
// must be cleared before use.
std::vector<int> hook_calls;
// Accepts 11998 alone, so one hook can show both possible results of a send.
bool hook_record(WindowBase*, int command) {
  hook_calls.push_back(command);
  return command == 11998;
}

// ---- Sending ----

TEST_F(WindowTest, CommandSendSkipsNoCommandAndUnfilteredSendsAnything) {
  ProbeWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain));
  // Both values that stand for no command give 0 and never reach the window's handler.
  EXPECT_EQ(w.command_send(kCommandNone, 0), 0);
  EXPECT_EQ(w.command_send(0, 0), 0);
  EXPECT_TRUE(w.commands.empty());
  w.command_send(12001, 5);
  EXPECT_EQ(w.command_state().argument, 5);
  // The unfiltered send lets the same two values through, which is why the list below holds 0 and
  // kCommandNone after 12001.
  WindowTestAccess::command_send_unfiltered(&w, 0, 0);
  WindowTestAccess::command_send_unfiltered(&w, kCommandNone, 0);
  EXPECT_EQ(w.commands, (std::vector<int>{12001, 0, kCommandNone}));

  // Never created and without an owner: the send gives 0, the post fails, and its own handler
  // hears nothing.
  ProbeWindow detached;
  EXPECT_EQ(WindowTestAccess::command_send_unfiltered(&detached, 12001, 0), 0);
  EXPECT_FALSE(WindowTestAccess::parent_command_post(&detached, 12001, 0));
  EXPECT_TRUE(detached.commands.empty());

  // A posted command runs later, in the parent.
  ProbeWindow child;
  // The owner link is what makes w the parent that the posted command goes to.
  child.owner_link_set(&w);
  ASSERT_TRUE(child.create(kCommandsPlain));
  EXPECT_TRUE(WindowTestAccess::parent_command_post(&child, 12002, 9));
  // Still the three commands from above; 12002 arrives only when the queue is pumped.
  EXPECT_EQ(w.commands.size(), 3u);
  message_queue_pump();
  EXPECT_EQ(w.commands.back(), 12002);
  EXPECT_EQ(w.command_state().argument, 9);
}

// ---- Hotkeys and key bindings ----

TEST_F(WindowTest, HotkeysTakeValidCommandsOnlyAndKeepKeyAndFlagsApart) {
  // The window is never created: hotkeys are kept in its command state and need no window handle.
  ProbeWindow w;
  // The accepted commands run from 1 to 18025, and the rows sit on both edges of that range.
  struct Case {
    int command;
    bool accepted;
  } cases[] = {{0, false}, {1, true}, {18025, true}, {18026, false}, {-3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Without this, the 'Q' accepted in an earlier row would answer the lookup of a refused one.
    w.command_state().hotkeys.clear();
    EXPECT_EQ(w.hotkey_add('Q', KeyModifier::None, c.command), c.accepted);
    EXPECT_EQ(WindowTestAccess::hotkey_lookup(&w, 'Q', 0), c.accepted ? c.command : 0);
  }
  w.command_state().hotkeys.clear();
  ASSERT_TRUE(w.hotkey_add('A', KeyModifier::Ctrl, 12000));
  ASSERT_TRUE(w.hotkey_add('A', KeyModifier::None, 12001));
  // Ctrl is looked up as flag value 2, no modifier as 0.
  EXPECT_EQ(WindowTestAccess::hotkey_lookup(&w, 'A', 2), 12000);
  EXPECT_EQ(WindowTestAccess::hotkey_lookup(&w, 'A', 0), 12001);
  // A modifier without its own entry finds nothing; the lookup does not fall back to the plain
  // 'A'.
  EXPECT_EQ(WindowTestAccess::hotkey_lookup(&w, 'A', 4), 0);
  EXPECT_EQ(WindowTestAccess::hotkey_lookup(&w, 2, 'A'), 0);  // flags and key are not interchangeable
  ASSERT_TRUE(w.hotkey_add('A', KeyModifier::Ctrl, 12005));  // replaces
  EXPECT_EQ(WindowTestAccess::hotkey_lookup(&w, 'A', 2), 12005);
  // Binds F1 to 11377, the command that a later test follows to help_show.
  EXPECT_TRUE(w.help_hotkey_add());
  EXPECT_EQ(WindowTestAccess::hotkey_lookup(&w, kKeyF1, 0), 11377);
}

TEST_F(WindowTest, StartupBindsTheZoomAndSkinKeysAndASentBindingReachesTheWindow) {
  // The same two keys appear with flags 0 and 2 and lead to different commands, so the flags are
  // part of what is looked up.
  struct Case {
    uint32_t key, flags;
    int command;
  } cases[] = {{0x10000015, 0, 11121}, {0x10000016, 0, 11122}, {0x10000015, 2, 11098}, {0x10000016, 2, 11099}};
  for (const Case& c : cases) {
    const KeyBinding* b = key_binding_find(c.key, c.flags);
    ASSERT_NE(b, nullptr) << std::hex << c.key << " " << c.flags;
    EXPECT_EQ(b->command, c.command);
  }
  // Flags must match exactly: 1 finds nothing although the key is bound with 0 and with 2.
  EXPECT_EQ(key_binding_find(0x10000015, 1), nullptr);
  ProbeWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain));
  // The binding is added without naming a window; the window comes in only when the key is sent.
  key_binding_add('K', 6, 12345);
  EXPECT_TRUE(key_binding_send(&w, 'K', 6));
  EXPECT_EQ(w.commands, std::vector<int>{12345});
  // Flag 2 is one of the bits in 6, yet a partial match is not enough.
  EXPECT_FALSE(key_binding_send(&w, 'K', 2));
  EXPECT_FALSE(key_binding_send(nullptr, 'K', 6));
  // Neither failed send reached the window.
  EXPECT_EQ(w.commands.size(), 1u);
}

// ---- The default command table ----

TEST_F(WindowTest, OkCancelAndExitCloseTheWindowWithTheirExitCodes) {
  // Starting from an exit code of 7, command 11021 writes 1, 11022 writes 0 and 11140 leaves the 7
  // alone.
  struct Case {
    int command;
    int exit_code;
  } cases[] = {{11021, 1}, {11022, 0}, {11140, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CommandWindow w;
    ASSERT_TRUE(w.create(kCommandsPlain));
    // Differs from both codes that the commands write, so a code left untouched can be told from
    // one that was set.
    w.window_identity().exit_code = 7;
    w.command_send(c.command, 0);
    // The handle is gone as soon as the send returns, so closing does not wait for the message
    // queue.
    EXPECT_EQ(w.hwnd(), nullptr);
    EXPECT_EQ(w.window_identity().exit_code, c.exit_code);
    queue_drain();
  }
}

TEST_F(WindowTest, CommandsOutsideTheTableGoToTheHooksWhoseAnswerIsTheResult) {
  framework_command_hook_add(hook_record);
  // The list is shared by all tests in the process, so it starts empty here.
  hook_calls.clear();
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain));
  // The hook's true comes back as 1, and its false for 11997 as 0.
  EXPECT_EQ(w.command_send(11998, 0), 1);
  EXPECT_EQ(w.command_send(11997, 0), 0);
  // Commands of the table do not reach the hooks.
  w.command_send(11316, 0);
  w.command_send(11508, 0);
  // Neither 11316 nor 11508 shows up, so the table handled both before the hooks were asked.
  EXPECT_EQ(hook_calls, (std::vector<int>{11998, 11997}));
}

TEST_F(WindowTest, OptionCommandsSaveAndBroadcastOnlyWhenTheWindowMay) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain));
  w.log.clear();  // placing the new window arranged it once
  // Broadcasts are recorded in place of being posted, which lets the test count them and read
  // their parameters.
  config_hooks().broadcast_post = [](uint32_t m, uint32_t wp, int32_t lp) { heard().broadcasts.push_back({m, wp, lp}); };
  heard().broadcasts.clear();
  // No settings-broadcast message: nothing is written.
  w.command_send(11079, 0);
  EXPECT_TRUE(w.log.empty());
  // A message number other than 0 is what lets the same command save and broadcast from here on.
  w.command_state().settings_broadcast_message = RegisterWindowMessageA("Command Test Saved");
  // Each of these must cause exactly one save, with reason 80, and exactly one broadcast; both
  // records are cleared before every command.
  for (int command : {11079, 11531, 11225, 11529, 11177}) {
    SCOPED_TRACE(command);
    w.log.clear();
    heard().broadcasts.clear();
    w.command_send(command, 0);
    EXPECT_EQ(w.log, std::vector<std::string>{"save 80"});
    ASSERT_EQ(heard().broadcasts.size(), 1u);
    EXPECT_EQ(heard().broadcasts[0].message, w.command_state().settings_broadcast_message);
    // The broadcast carries the sender's process id as its wParam.
    EXPECT_EQ(heard().broadcasts[0].wparam, GetCurrentProcessId());
  }
  // The broadcast message is still set, so it is this switch alone that stops the save.
  w.window_switches().settings_save_suppressed = true;
  w.log.clear();
  w.command_send(11079, 0);
  EXPECT_TRUE(w.log.empty());
}

TEST_F(WindowTest, AboveAllCommandFollowsTheWindowsFlag) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain));
  // On first, then off: the second pass shows that the command also takes WS_EX_TOPMOST away and
  // does not merely set it.
  for (bool on : {true, false}) {
    w.window_switches().above_all = on;
    w.command_send(11177, 0);
    EXPECT_EQ((GetWindowLongW(w.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, on);
  }
}

TEST_F(WindowTest, KeyCommandPausesAfterCtrlCAndCtrlXOnly) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain));
  // Ctrl must be the only modifier: 'C' with flags 3 does not pause, nor does 'C' without any.
  struct Case {
    uint32_t key, flags;
    bool pauses;
  } cases[] = {{'C', 2, true}, {'X', 2, true}, {'V', 2, false}, {'C', 0, false}, {'C', 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    auto start = std::chrono::steady_clock::now();
    // The key fills the low bits and the flags start at bit 29: 'C' (0x43) with flags 2 becomes
    // 0x40000043.
    w.command_send(11223, static_cast<LPARAM>(c.key | (c.flags << 29)));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (c.pauses) {
      // A pause lasts at least 100 ms. The limit of 90 for the other keys keeps the two outcomes
      // apart.
      EXPECT_GE(ms, 100);
    } else {
      EXPECT_LT(ms, 90);
    }
  }
}

TEST_F(WindowTest, ShutdownSimulationArrangeAndHelpReachTheirOperations) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain));
  w.log.clear();  // placing the new window arranged it once
  // A refusal ends the simulation after the question; with it lifted, end_session follows the same
  // question.
  w.refuse_end_session = true;
  w.command_send(11501, 0);
  EXPECT_EQ(w.log, std::vector<std::string>{"query_end_session"});
  w.log.clear();
  w.refuse_end_session = false;
  w.command_send(11501, 0);
  EXPECT_EQ(w.log, (std::vector<std::string>{"query_end_session", "end_session"}));
  w.log.clear();
  // Marks an arrangement as owed; the command must carry it out and also clear the mark.
  w.state_words().flags2 |= kState2ArrangePending;
  w.command_send(11532, 0);
  EXPECT_EQ(w.log, std::vector<std::string>{"arrange"});
  EXPECT_EQ(w.state_words().flags2 & kState2ArrangePending, 0u);
  w.log.clear();
  w.command_send(11377, 0);
  EXPECT_EQ(w.log, std::vector<std::string>{"help"});
}

// With the developer switch on, the window menu's render-speed test
// repaints the window and says how fast in the "Render Speed" box.
TEST_F(WindowTest, TheRenderSpeedItemOfTheDeveloperMenuReportsTheRenderSpeed) {
  // The switch is set before the framework is shut down and started again, and the window is made
  // only after that restart.
  global_bool_set("Tarnwick", "Developer", true);
  framework_shutdown();
  ASSERT_TRUE(framework_startup(0));
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain | WindowStyle::Show));
  EXPECT_TRUE(contains(w.menu_texts(), "DEBUG: render speed test"));
  // Boxes noted earlier would spoil the count of exactly one below.
  boxes_seen().clear();
  w.command_send(kCommandRenderSpeedTest, 0);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Render Speed");
  // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
  // measured time open.
  EXPECT_EQ(boxes_seen()[0].text.rfind(u"Time to render window 100 times: ", 0), 0u);
  global_bool_set("Tarnwick", "Developer", false);
}

TEST_F(WindowTest, CaptureCommandPutsTheImageOnTheClipboardAndEmptyingRemovesIt) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain | WindowStyle::Show));
  // Emptying the clipboard first ensures that the image found later comes from the capture.
  w.command_send(11530, 0);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
  w.command_send(11536, 0);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  w.command_send(11530, 0);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

TEST_F(WindowTest, InterfaceRefreshPutsTheInterfaceSettingsBackAndTellsTheWindow) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain));
  // The values stored here, 5 and 0, differ from those expected afterwards, so a refresh that did
  // nothing would fail both checks.
  Var five;
  five.set_int(5);
  setting_store(kSettingMenuBorderType, five, 0);
  Var zero;
  zero.set_int(0);
  setting_store(kSettingControlIconQuality, zero, 0);
  WindowRoutes::interface_refresh(&w);
  EXPECT_NE(setting_int_get(kSettingMenuBorderType), 5);  // the default, or the default skin's
  EXPECT_EQ(setting_int_get(kSettingControlIconQuality), 2);
  // Guards the call to back(), which is undefined on an empty vector. Only the last entry is
  // compared because creating the window has already logged others.
  ASSERT_FALSE(w.log.empty());
  EXPECT_EQ(w.log.back(), "interface_changed");
}

// ---- The window menu ----

TEST_F(WindowTest, WindowMenuOfANormalWindowInOrder) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain));
  // Empty texts are separators, and the menu begins with one. They part the window's items, the
  // options and the exit item; the comparison covers the order as well.
  std::vector<std::string> expected = {"",
                                       "&Center window",
                                       "Ca&pture window image\tPrtSc",
                                       "&Enlarge window\tShift+F6",
                                       "M&aximize window\tCtrl+F7",
                                       "Maximize/left\tCtrl+Alt+F6",
                                       "Maximize/right\tCtrl+Alt+F7",
                                       "M&inimize window\tCtrl+F6",
                                       "Re&fresh window\tAlt+F5",
                                       "&Shrink window\tShift+F7",
                                       "",
                                       "Above all",
                                       "Balloon help disabled",
                                       "",
                                       "E&xit\tCtrl+F4"};
  EXPECT_EQ(w.menu_texts(), expected);
  // The key texts of the size items can be switched off.
  WindowTestAccess::input_state(&w).minimize_key_off = 1;
  // One switch covers both Enlarge and Shrink. The items stay in the menu and lose only the key
  // text after the tab.
  WindowTestAccess::input_state(&w).resize_keys_off = 1;
  std::vector<std::string> texts = w.menu_texts();
  EXPECT_TRUE(contains(texts, "M&inimize window"));
  EXPECT_TRUE(contains(texts, "&Enlarge window"));
  EXPECT_TRUE(contains(texts, "&Shrink window"));
}

TEST_F(WindowTest, MaximizedWindowMenuOffersTheOtherModesAndUnmaximize) {
  // In each mode the menu leaves out the mode the window is already in. Ctrl+F7 then belongs to
  // "Unmaximize", so from the left or right mode the plain "Maximize" is offered without a key
  // text.
  struct Case {
    int command;
    std::vector<std::string> present, absent;
  } cases[] = {
      {11133,
       {"Maximize/left\tCtrl+Alt+F6", "Maximize/right\tCtrl+Alt+F7", "&Unmaximize window\tCtrl+F7"},
       {"M&aximize window\tCtrl+F7", "M&aximize window", "&Center window", "&Enlarge window\tShift+F6"}},
      {11401,
       {"M&aximize window", "Maximize/right\tCtrl+Alt+F7", "&Unmaximize window\tCtrl+F7"},
       {"Maximize/left\tCtrl+Alt+F6", "M&aximize window\tCtrl+F7"}},
      {11402,
       {"M&aximize window", "Maximize/left\tCtrl+Alt+F6", "&Unmaximize window\tCtrl+F7"},
       {"Maximize/right\tCtrl+Alt+F7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    CommandWindow w;
    ASSERT_TRUE(w.create(kCommandsPlain | WindowStyle::Show));
    w.command_send(c.command, 0);
    ASSERT_TRUE(w.is_maximized());
    std::vector<std::string> texts = w.menu_texts();
    for (const std::string& t : c.present) EXPECT_TRUE(contains(texts, t)) << t;
    for (const std::string& t : c.absent) EXPECT_FALSE(contains(texts, t)) << t;
    // The same command leads out of all three modes.
    w.command_send(11136, 0);
    EXPECT_FALSE(w.is_maximized());
  }
}

TEST_F(WindowTest, SizeCommandsMinimizeRestoreAndScale) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain | WindowStyle::Show));
  w.command_send(11134, 0);
  EXPECT_TRUE(w.is_minimized());
  w.command_send(11188, 0);
  EXPECT_FALSE(w.is_minimized());
  Rect before;
  ASSERT_TRUE(w.screen_rect_get(&before));
  // 11199 enlarges in both directions; 11201 is then measured against the enlarged size, so no
  // exact return to the first size is required.
  w.command_send(11199, 0);
  Rect larger;
  w.screen_rect_get(&larger);
  EXPECT_GT(larger.width(), before.width());
  EXPECT_GT(larger.height(), before.height());
  w.command_send(11201, 0);
  Rect smaller;
  w.screen_rect_get(&smaller);
  EXPECT_LT(smaller.width(), larger.width());
}

TEST_F(WindowTest, MinimizedWindowMenuOffersUnminimizeAndNoImageRefreshOrOptions) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain | WindowStyle::Show));
  // Minimized through the system call and not by a command: the menu has to go by the window's
  // actual state.
  ShowWindow(w.hwnd(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(w.hwnd()));
  std::vector<std::string> texts = w.menu_texts();
  EXPECT_TRUE(contains(texts, "&Unminimize window"));
  for (const char* absent : {"Ca&pture window image\tPrtSc", "Re&fresh window\tAlt+F5", "Above all",
                             "Balloon help disabled", "M&inimize window\tCtrl+F6"}) {
    EXPECT_FALSE(contains(texts, absent)) << absent;
  }
}

TEST_F(WindowTest, WindowMenuFlagsDecideItemsAndTheExitKeyText) {
  // A null present text means that the row checks only for absence, as in the two rows where
  // closing is disabled or refused.
  struct Case {
    uint32_t state, state2;
    const char* present;
    const char* absent;
  } cases[] = {
      {0, kState2ExitEsc, "E&xit\tEsc", "E&xit\tCtrl+F4"},
      {0, kState2ExitNoKeyText, "E&xit", "E&xit\tCtrl+F4"},
      {kStateCloseDisabled, 0, nullptr, "E&xit\tCtrl+F4"},
      {kStateCloseRefused, 0, nullptr, "E&xit\tCtrl+F4"},
      {0, kState2MenuNoMaximize, "M&inimize window\tCtrl+F6", "M&aximize window\tCtrl+F7"},
      {0, kState2MenuNoMinimize, "M&aximize window\tCtrl+F7", "M&inimize window\tCtrl+F6"},
      {0, kState2MenuNoAboveAllItem, "Balloon help disabled", "Above all"},
      {0, kState2MenuNoBalloonItem, "Above all", "Balloon help disabled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.state2));
    // A new window for each row, so flags from one row do not add up with those of the next.
    CommandWindow w;
    ASSERT_TRUE(w.create(kCommandsPlain));
    w.state_words().flags |= c.state;
    w.state_words().flags2 |= c.state2;
    std::vector<std::string> texts = w.menu_texts();
    if (c.present) {
      EXPECT_TRUE(contains(texts, c.present));
    }
    EXPECT_FALSE(contains(texts, c.absent));
    // Only the two closing rows set a state flag. The list search matches whole texts, so the exit
    // item without key text has to be ruled out separately.
    if (c.state) {
      EXPECT_FALSE(contains(texts, "E&xit"));
    }
  }
}

TEST_F(WindowTest, OptionItemsAreSortedWithTheWindowsOwnUnlessAskedNotTo) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain));
  // Brings in "Edge gap disabled", an item that the normal window's menu does not have.
  w.window_switches().edge_gap_applicable = true;
  // Deliberately out of alphabetical order, so that the sorted and the unsorted menu differ.
  w.extra_options = {"Zebra", "Autosave"};
  auto options_of = [](const std::vector<std::string>& texts) {
    // The items between the last two separators.
    std::vector<std::string> out;
    // The count is 1 in the window's items, 2 in the options and 3 at the exit item, so only texts
    // met at a count of 2 are kept.
    int separators = 0;
    for (const std::string& t : texts) {
      if (t.empty()) {
        ++separators;
      } else if (separators == 2) {
        out.push_back(t);
      }
    }
    return out;
  };
  EXPECT_EQ(options_of(w.menu_texts()), (std::vector<std::string>{"Above all", "Autosave", "Balloon help disabled",
                                                                  "Edge gap disabled", "Zebra"}));
  // Unsorted, the window's own options come first and the extra ones follow in the order they were
  // added.
  w.state_words().flags2 |= kState2MenuOptionsUnsorted;
  EXPECT_EQ(options_of(w.menu_texts()), (std::vector<std::string>{"Above all", "Balloon help disabled",
                                                                  "Edge gap disabled", "Zebra", "Autosave"}));
}

TEST_F(WindowTest, OpeningLeavesTheWindowsOwnMenuAsItWasAndRefusesReentry) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain));
  // An item needs a text and a command no higher than 18025, the same upper limit as for hotkeys;
  // otherwise nothing is added and null comes back.
  EXPECT_EQ(WindowTestAccess::window_menu_item_add(&w, "", 12000, nullptr, MenuOptionFlag::None), nullptr);
  EXPECT_EQ(WindowTestAccess::window_menu_item_add(&w, "Bad", 18026, nullptr, MenuOptionFlag::None), nullptr);
  ASSERT_NE(WindowTestAccess::window_menu_item_add(&w, "Own item", 12000, nullptr, MenuOptionFlag::None), nullptr);
  w.reenter_menu = true;
  std::vector<std::string> texts = w.menu_texts();
  // The window's own item leads, with the default items after it.
  EXPECT_EQ(texts.front(), "Own item");
  EXPECT_GT(texts.size(), 5u);
  EXPECT_FALSE(w.reentry_answer);
  // The default items were there for that opening only; if they stayed, every opening would add
  // them again.
  ASSERT_EQ(w.command_state().window_menu.count(), 1);
  EXPECT_STREQ(w.command_state().window_menu.at(0)->text_get(), "Own item");
  // A mark left set would make the window refuse its menu from then on, as it refused the nested
  // opening.
  EXPECT_EQ(w.state_words().flags & kStateWindowMenuOpen, 0u);
}

TEST_F(WindowTest, ClientAreaPointOpensTheMenuOnlyWhenTheWindowAllowsIt) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kCommandsPlain | WindowStyle::Show));
  POINT p{5, 5};
  // The menu is opened at a screen position, so the client point is converted first.
  ClientToScreen(w.hwnd(), &p);
  EXPECT_FALSE(WindowTestAccess::window_menu_open(&w, p.x, p.y, false));
  EXPECT_TRUE(w.shown.empty());
  // A right click on the caption opens it.
  Rect frame;
  ASSERT_TRUE(w.screen_rect_get(&frame));
  // With no caption height, the point used below would not lie on a caption at all.
  ASSERT_GT(WindowTestAccess::caption_height_get(&w), 0);
  // WM_NCRBUTTONUP carries screen coordinates; the point is 2 pixels below the frame's upper
  // border, inside the caption.
  SendMessageW(w.hwnd(), WM_NCRBUTTONUP, HTCAPTION,
               MAKELPARAM(frame.left + 40, frame.top + w.frame_layout().border + 2));
  EXPECT_FALSE(w.shown.empty());
  w.shown.clear();
  w.state_words().flags2 |= kState2ClientRightClickMenu;
  EXPECT_TRUE(WindowTestAccess::window_menu_open(&w, p.x, p.y, false));
  EXPECT_FALSE(w.shown.empty());
  // A right click in the client area: the same rule, and no menu while a
  // modifier key is held.
  struct Case {
    uint32_t state2;
    int32_t flags;
    bool opens;
  } cases[] = {{kState2ClientRightClickMenu, 0, true}, {kState2ClientRightClickMenu, 0x8, true},
               {kState2ClientRightClickMenu, 0x1, false}, {kState2ClientRightClickMenu, 0x2, false},
               {kState2ClientRightClickMenu, 0x4, false}, {0, 0, false}};
  uint32_t saved = w.state_words().flags2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The permission bit was already set above, so it is masked out before the row's value goes
    // in; otherwise the last row would open the menu.
    w.state_words().flags2 = (saved & ~kState2ClientRightClickMenu) | c.state2;
    w.shown.clear();
    WindowRoutes::right_click(&w, 5, 5, c.flags);
    EXPECT_EQ(!w.shown.empty(), c.opens);
  }
  w.state_words().flags2 = saved;
  // A window with a modal child never opens it.
  ProbeWindow child;
  // The child is never created: the link alone blocks the menu. The permission bit is set again by
  // now, so it cannot be the cause of the refusal.
  w.window_links().modal_child = &child;
  w.shown.clear();
  EXPECT_FALSE(WindowTestAccess::window_menu_open(&w, p.x, p.y, false));
  // Unlinked before the test ends, because child was declared after w and is destroyed first.
  w.window_links().modal_child = nullptr;
  {
    // A window that was never created has no handle and refuses the menu.
    CommandWindow fresh;
    EXPECT_FALSE(WindowTestAccess::window_menu_open(&fresh, 0, 0, true));
  }
}

}  // namespace

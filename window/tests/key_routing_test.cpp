// Keystrokes typed into a framework window, through the window manager's
// input (key states, WM_CHAR from TranslateMessage, Alt codes) to the
// window's routing and its key operations.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/presenter.h"
#include "platform/tests/user_test_support.h"
#include "storage/tw_settings_access.h"
#include "system/tw_clipboard.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_tool_window_door.h"
#include "window/tw_window_commands.h"

namespace {

// Checks what a window logs and returns when keys come in by two roads. Tests that use type() or
// user_input_key feed simulated input, which pump() delivers to the focused window, so they call
// SetFocus first. The others call key_route directly with a key code and flags. Both roads end in
// the text log of KeyWindow, compared line by line with the expected keys. Num Lock, the Alt code,
// the key bindings, the input lock and the installed tool window outlive a single window, so a
// test that changes one of them puts it back.
constexpr WindowStyle kRoutingPlain = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show;

// Gives one log line: the key in hex, then the low three bits of the flags. Home without modifiers
// becomes "key 10000003/0" and Ctrl+Shift+X becomes "key 58/3". Higher flag bits are masked off,
// so expected lines do not depend on them.
std::string key_text(const char* what, int32_t key, int32_t flags) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s %x/%x", what, static_cast<unsigned>(key), static_cast<unsigned>(flags & 7));
  return buffer;
}

// Records what reaches its overrides instead of acting on it. Because key returns true, key_route
// reports a key that got this far as handled, just like a built-in key; a test has to read the log
// to tell the two apart.
class KeyWindow : public ProbeWindow {
 public:
  bool hook_takes_f2 = false;
  bool key(int32_t key, int32_t flags) override {
    log.push_back(key_text("key", key, flags));
    return true;
  }
  void key_up(int32_t key, int32_t flags) override { log.push_back(key_text("up", key, flags)); }
  bool key_down_hook(int32_t key, int32_t flags) override {
    // Without the flag the hook logs nothing, so tests that leave it off see no trace of the hook
    // in their log.
    if (hook_takes_f2 && key == kKeyF1 + 1) {
      log.push_back(key_text("hook", key, flags));
      return true;
    }
    // False lets the routing go on to its later steps, ending in key.
    return false;
  }
};

// One input step: a key pressed (with the character it makes) or released.
struct Stroke {
  int vk;
  bool down;
  // Stays 0 where the stroke is to bring no character, as for the releases in these tests.
  char16_t text = 0;
};

class KeyRoutingTest : public WindowTest {
 protected:
  // Pumps after each stroke, so the window has handled one before the next changes the key state.
  // A test of keys that pile up in the queue must call user_input_key itself and pump once at the
  // end.
  void type(const std::vector<Stroke>& strokes) {
    for (const Stroke& s : strokes) {
      user_input_key(s.vk, s.down, s.text);
      pump();
    }
  }
};

TEST_F(KeyRoutingTest, KeystrokesReachTheWindowAsFrameworkKeys) {
  struct Case {
    const char* name;
    std::vector<Stroke> strokes;
    std::vector<std::string> expected;
  };
  // Keypad cases toggle Num Lock at the start and again at the end, so the next case finds it as
  // before. Alt with 6 and 5 is code 65, hence "key 41/0"; Alt with 0, 2, 3, 3 is code 233, hence
  // "key e9/0". Ctrl+A and Enter carry a character as well as a press, yet expect a single "key"
  // line: the control character must not be routed a second time.
  const Case cases[] = {
      {"a letter arrives as its character; its release as the plain key",
       {{'A', true, u'a'}, {'A', false}},
       {"key 61/0", "up 61/0"}},
      {"Shift gives the shifted character",
       {{VK_SHIFT, true}, {'A', true, u'A'}, {'A', false}, {VK_SHIFT, false}},
       {"key 41/1", "up 41/1"}},
      {"Ctrl with a letter routes the upper-case letter with Ctrl",
       {{VK_CONTROL, true}, {'A', true, 1}, {'A', false}, {VK_CONTROL, false}},
       {"key 41/2", "up 41/2"}},
      {"a special key routes on its press",
       {{VK_HOME, true}, {VK_HOME, false}},
       {"key 10000003/0", "up 10000003/0"}},
      {"Ctrl with a keypad digit routes the keypad code",
       {{VK_NUMLOCK, true}, {VK_NUMLOCK, false}, {VK_CONTROL, true}, {VK_NUMPAD0 + 7, true}, {VK_CONTROL, false},
        {VK_NUMPAD0 + 7, false}, {VK_NUMLOCK, true}, {VK_NUMLOCK, false}},
       {"key 1000001e/2"}},
      {"a keypad digit with Num Lock arrives as its character",
       {{VK_NUMLOCK, true}, {VK_NUMLOCK, false}, {VK_NUMPAD0 + 7, true, u'7'}, {VK_NUMPAD0 + 7, false}, {VK_NUMLOCK, true},
        {VK_NUMLOCK, false}},
       {"key 37/0"}},
      {"Print Screen acts on its release only", {{VK_SNAPSHOT, true}, {VK_SNAPSHOT, false}}, {"key 10000027/0"}},
      {"control characters come only as key presses", {{VK_RETURN, true, u'\r'}, {VK_RETURN, false}},
       {"key d/0", "up d/0"}},
      {"Alt with keypad digits types the character of the code when Alt goes up",
       {{VK_NUMLOCK, true}, {VK_NUMLOCK, false}, {VK_MENU, true}, {VK_NUMPAD0 + 6, true, u'6'}, {VK_NUMPAD0 + 6, false},
        {VK_NUMPAD0 + 5, true, u'5'}, {VK_NUMPAD0 + 5, false}, {VK_MENU, false}, {VK_NUMLOCK, true}, {VK_NUMLOCK, false}},
       {"key 41/0"}},
      {"Alt with a leading zero types from the ANSI code page",
       {{VK_NUMLOCK, true}, {VK_NUMLOCK, false}, {VK_MENU, true}, {VK_NUMPAD0, true}, {VK_NUMPAD0, false},
        {VK_NUMPAD0 + 2, true}, {VK_NUMPAD0 + 2, false}, {VK_NUMPAD0 + 3, true}, {VK_NUMPAD0 + 3, false}, {VK_NUMPAD0 + 3, true},
        {VK_NUMPAD0 + 3, false}, {VK_MENU, false}, {VK_NUMLOCK, true}, {VK_NUMLOCK, false}},
       {"key e9/0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyWindow w;
    ASSERT_TRUE(w.create(kRoutingPlain));
    SetFocus(w.hwnd());
    type(c.strokes);
    // The whole log is compared, so the strokes of Shift, Ctrl, Alt and Num Lock must leave no
    // lines of their own.
    EXPECT_EQ(w.log, c.expected);
    EXPECT_FALSE(key_alt_code_is_typing());
  }
}

// Keys typed faster than the window takes them keep the modifiers held
// when they were pressed.
TEST_F(KeyRoutingTest, KeysReadTheModifiersOfTheirOwnMoment) {
  KeyWindow w;
  ASSERT_TRUE(w.create(kRoutingPlain));
  SetFocus(w.hwnd());
  // Clears the messages of creation and focus first, so that the strokes below are queued together
  // and handled in one go.
  pump();
  // By the time the single pump runs, Ctrl and Shift have both been released. The expected "/2"
  // and "/1" come out only if the flags are taken from the key state that belongs to each message,
  // not from the keyboard as it is now.
  user_input_key(VK_CONTROL, true, 0);
  user_input_key('B', true, 2);
  user_input_key('B', false, 0);
  user_input_key(VK_CONTROL, false, 0);
  user_input_key(VK_SHIFT, true, 0);
  user_input_key(VK_F6 + 3, true, 0);
  user_input_key(VK_SHIFT, false, 0);
  pump();
  EXPECT_EQ(w.log, (std::vector<std::string>{"key 42/2", "up 42/2", "key 10000013/1"}));
  // A negative value would mean that Shift is still down for this thread once the queue is empty.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(KeyRoutingTest, AltCodeBeingTypedIsKnownUntilAltGoesUp) {
  KeyWindow w;
  ASSERT_TRUE(w.create(kRoutingPlain));
  SetFocus(w.hwnd());
  // Stops in the middle of code 66, with Alt and the second 6 still held; the next call to type()
  // finishes it, and 66 is 0x42, the "key 42/0" below.
  type({{VK_NUMLOCK, true}, {VK_NUMLOCK, false}, {VK_MENU, true}, {VK_NUMPAD0 + 6, true}, {VK_NUMPAD0 + 6, false},
        {VK_NUMPAD0 + 6, true}});
  EXPECT_TRUE(key_alt_code_is_typing());
  EXPECT_TRUE(w.log.empty());  // the digits are the system's, not the window's
  type({{VK_NUMPAD0 + 6, false}, {VK_MENU, false}, {VK_NUMLOCK, true}, {VK_NUMLOCK, false}});
  EXPECT_FALSE(key_alt_code_is_typing());
  EXPECT_EQ(w.log, std::vector<std::string>{"key 42/0"});
}

// The built-in window keys, routed directly: (key, flags) on a window in a
// given state, and what happened.
TEST_F(KeyRoutingTest, BuiltInWindowKeys) {
  // One direct call of key_route: state is added to the window's flags and state2 to its flags2. A
  // false handled leaves the key to the system, while true covers both a built-in action and a key
  // that reached key; closed and expected tell which.
  struct Case {
    const char* name;
    int32_t key;
    int32_t flags;
    uint32_t state;
    uint32_t state2;
    bool handled;
    bool closed;
    std::vector<std::string> expected;
  };
  // Used together with kState2CloseDisabled for the two refused closes, which end differently:
  // Alt+F4 returns false and logs nothing, Ctrl+F4 goes on to key and returns true.
  const uint32_t refused = kStateCloseDisabled | kStateCloseRefused;
  const Case cases[] = {
      {"Alt+F4 closes", kKeyF4, kKeyFlagAlt, 0, 0, true, true, {}},
      {"Alt+F4 on a window that refuses closing goes to the system", kKeyF4, kKeyFlagAlt, refused, kState2CloseDisabled,
       false, false, {}},
      {"Ctrl+F4 closes", kKeyF4, kKeyFlagCtrl, 0, 0, true, true, {}},
      {"Ctrl+F4 on a window that refuses closing reaches key", kKeyF4, kKeyFlagCtrl, refused, kState2CloseDisabled,
       true, false, {"key 1000000e/2"}},
      {"Esc closes a window that asks for it", kKeyEsc, 0, 0, kState2EscCloses, true, true, {}},
      {"Esc elsewhere reaches key", kKeyEsc, 0, 0, 0, true, false, {"key 1b/0"}},
      {"Shift+F6 on a window that may not grow reaches key", kKeyF6, kKeyFlagShift, kStateNoEnlarge, 0, true, false,
       {"key 10000010/1"}},
      {"Shift+F7 on a window that may not shrink reaches key", kKeyF7, kKeyFlagShift, kStateNoShrink, 0, true, false,
       {"key 10000011/1"}},
      {"Ctrl+F6 on a window that may not minimize reaches key", kKeyF6, kKeyFlagCtrl, kStateNoMinimize, 0, true, false,
       {"key 10000010/2"}},
      {"Ctrl+F7 on a window that may not maximize reaches key", kKeyF7, kKeyFlagCtrl, kStateNoMaximize, 0, true, false,
       {"key 10000011/2"}},
      {"Alt with keypad digits starts an Alt code", kKeyPad0 + 6, kKeyFlagAlt, 0, 0, false, false, {}},
      {"other Alt keys go to the system", 'x', kKeyFlagAlt, 0, 0, false, false, {}},
      {"Ctrl+Shift keys reach key", 'X', kKeyFlagCtrl | kKeyFlagShift, 0, 0, true, false, {"key 58/3"}},
      {"the key hook takes its keys first", kKeyF1 + 1, 0, 0, 0, true, false, {"hook 1000000c/0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyWindow w;
    // On for the whole table: only the last case uses the hook's key, and the others show that a
    // hook returning false does not stop the routing.
    w.hook_takes_f2 = true;
    ASSERT_TRUE(w.create(kRoutingPlain));
    w.state_words().flags |= c.state;
    w.state_words().flags2 |= c.state2;
    EXPECT_EQ(w.key_route(c.key, c.flags), c.handled);
    // A closed window has lost its native handle, while the object w itself lives on to the end of
    // the loop body.
    EXPECT_EQ(w.hwnd() == nullptr, c.closed);
    std::vector<std::string> keys;
    // Searching backwards from position 0 can match only at the start of the line, so this keeps
    // lines with either prefix and ignores whatever else the window logged.
    for (const std::string& line : w.log)
      if (line.rfind("key ", 0) == 0 || line.rfind("hook ", 0) == 0) keys.push_back(line);
    EXPECT_EQ(keys, c.expected);
    // The Alt+keypad 6 case starts an Alt code, and no release of Alt ever arrives here to finish
    // it. Without this call the typing state would carry over into the next case.
    key_alt_code_end(VK_MENU);
  }
}

TEST_F(KeyRoutingTest, CtrlKeypadPlusAndMinusChangeTheControlFontSize) {
  KeyWindow w;
  ASSERT_TRUE(w.create(kRoutingPlain));
  // The size does not belong to this window, so the test measures relative to the starting value,
  // and the minus key takes back the 0.5 that the plus key added.
  double before = control_font_size_get();
  EXPECT_TRUE(w.key_route(kKeyPadPlus, kKeyFlagCtrl));
  EXPECT_DOUBLE_EQ(control_font_size_get(), before + 0.5);
  EXPECT_TRUE(w.key_route(kKeyPadMinus, kKeyFlagCtrl));
  EXPECT_DOUBLE_EQ(control_font_size_get(), before);
  // An empty log shows that both keys were used up before key.
  EXPECT_TRUE(w.log.empty());
}

TEST_F(KeyRoutingTest, ClosingWindowsAndTheInputLockTakeNoKeys) {
  KeyWindow w;
  ASSERT_TRUE(w.create(kRoutingPlain));
  SetFocus(w.hwnd());
  ASSERT_TRUE(input_lock_acquire());
  // Zeroed so that a nonzero value afterwards can only come from the keys typed under the lock.
  last_input_tick_set(0);
  last_activity_tick_set(0);
  type({{'A', true, u'a'}, {'A', false}, {VK_HOME, true}, {VK_HOME, false}});
  // Released before the checks, as the lock is not tied to this window; the log still shows what
  // arrived while it was held.
  input_lock_release();
  EXPECT_TRUE(w.log.empty());
  EXPECT_NE(last_input_tick_get(), 0u);  // the keys still count as input
  EXPECT_NE(last_activity_tick_get(), 0u);
  // While closing, key_route refuses the key, but the message handlers return true and so take the
  // message themselves. With the flag cleared, the release of Alt returns false again.
  w.state_words().flags |= kStateClosing;
  EXPECT_FALSE(w.key_route('a', 0));
  EXPECT_TRUE(WindowTestAccess::key_down_message(&w, VK_HOME));
  EXPECT_TRUE(WindowTestAccess::key_up_message(&w, VK_HOME));
  EXPECT_TRUE(WindowTestAccess::sys_key_up_message(&w, VK_MENU));
  w.state_words().flags &= ~kStateClosing;
  EXPECT_FALSE(WindowTestAccess::sys_key_up_message(&w, VK_MENU));
  EXPECT_TRUE(w.log.empty());
}

// A key handler that deletes its own window ends the routing cleanly.
TEST_F(KeyRoutingTest, AWindowDeletedByItsKeyHookEndsTheRouting) {
  // Returning false after the delete asks the routing to continue, so key_route has to notice by
  // itself that the window is gone and must not touch it again. The return is legal because it
  // reads no member.
  struct Doomed : KeyWindow {
    bool key_down_hook(int32_t key, int32_t flags) override {
      delete this;
      return false;
    }
  };
  // On the heap because the hook deletes it; after key_route the pointer dangles, so the test
  // neither uses nor deletes it.
  auto* w = new Doomed;
  ASSERT_TRUE(w->create(kRoutingPlain));
  EXPECT_FALSE(w->key_route('a', 0));
}


namespace {

TEST_F(KeyRoutingTest, HotkeysOfTheWindowComeBeforeTheGlobalOnesAndTheWindowKeys) {
  KeyWindow w;
  ASSERT_TRUE(w.create(kRoutingPlain));
  // The first key has both a window hotkey (4242) and a global binding (4343), the next key only a
  // binding (4444). Commands of 4242 and 4444 therefore prove the order, and that 4343 did not run
  // as well.
  ASSERT_TRUE(w.hotkey_add(kKeyF1 + 8, KeyModifier::Ctrl, 4242));
  key_binding_add(kKeyF1 + 8, kKeyFlagCtrl, 4343);
  key_binding_add(kKeyF1 + 9, kKeyFlagCtrl, 4444);
  EXPECT_TRUE(w.key_route(kKeyF1 + 8, kKeyFlagCtrl));
  EXPECT_TRUE(w.key_route(kKeyF1 + 9, kKeyFlagCtrl));
  EXPECT_EQ(w.commands, (std::vector<int>{4242, 4444}));
  // Alt+F4 as a hotkey is the window's, not the close key.
  ASSERT_TRUE(w.hotkey_add(kKeyF4, KeyModifier::Alt, 4545));
  EXPECT_TRUE(w.key_route(kKeyF4, kKeyFlagAlt));
  EXPECT_NE(w.hwnd(), nullptr);
  EXPECT_EQ(w.commands.back(), 4545);
  EXPECT_TRUE(w.log.empty());
  // The bindings are global and would otherwise still answer these keys in later tests.
  key_bindings_clear();
}

TEST_F(KeyRoutingTest, WindowKeysActOnTheWindow) {
  KeyWindow w;
  ASSERT_TRUE(w.create(kRoutingPlain | WindowStyle::MinimizeBox | WindowStyle::MaximizeBox | WindowStyle::Sizable));
  RECT before;
  GetWindowRect(w.hwnd(), &before);
  EXPECT_TRUE(w.key_route(kKeyF6, kKeyFlagShift));  // 5 % larger
  RECT after;
  GetWindowRect(w.hwnd(), &after);
  EXPECT_GT(after.right - after.left, before.right - before.left);
  EXPECT_TRUE(w.key_route(kKeyF5, kKeyFlagCtrl | kKeyFlagAlt));  // the window's image onto the clipboard
  EXPECT_TRUE(clipboard_format_available(CF_DIB));
  // Minimizing comes last, since the size comparison and the image above need the window in its
  // normal state.
  EXPECT_TRUE(w.key_route(kKeyF6, kKeyFlagCtrl));
  EXPECT_TRUE(IsIconic(w.hwnd()));
  EXPECT_TRUE(w.log.empty());
}

// Print Screen, on its release, offers the window's image (the capture
// window of the tools), then reaches the window's key operation too.
TEST_F(KeyRoutingTest, PrintScreenOffersTheWindowsImage) {
  // Static so that the handler below can reach it without a capture; it therefore keeps its
  // contents between runs and is cleared first.
  static std::vector<WindowBase*> offered;
  offered.clear();
  ASSERT_TRUE(tool_window_install(kCommandCaptureDialog, [](WindowBase* window, int) {
    offered.push_back(window);
    return true;
  }));
  KeyWindow w;
  ASSERT_TRUE(w.create(kRoutingPlain));
  SetFocus(w.hwnd());
  type({{VK_SNAPSHOT, true}});
  EXPECT_TRUE(offered.empty());  // the press is the system's
  type({{VK_SNAPSHOT, false}});
  // Exactly one offer, carrying the window that had the focus; the log line after it shows that an
  // accepted offer does not keep the key from key.
  EXPECT_EQ(offered, std::vector<WindowBase*>{&w});
  EXPECT_EQ(w.log, std::vector<std::string>{"key 10000027/0"});
  // With a modifier held it is a key like any other.
  offered.clear();
  w.log.clear();
  EXPECT_TRUE(w.key_route(kKeyPrintScreen, kKeyFlagCtrl));
  EXPECT_TRUE(offered.empty());
  EXPECT_EQ(w.log, std::vector<std::string>{"key 10000027/2"});
  // Takes the handler out again, or later tests would still reach this one.
  tool_window_install(kCommandCaptureDialog, nullptr);
}

TEST_F(KeyRoutingTest, CloseKeysOfAnEmbeddedPaneCancelTheOwnersModes) {
  struct Owner : KeyWindow {
    int cancels = 0;
    void modes_cancel() override { ++cancels; }
  };
  struct Pane : KeyWindow {
    bool is_embedded_pane() override { return true; }
  };
  // Declared before the pane, so it is destroyed after it and the pane's link to its owner stays
  // valid throughout.
  Owner owner;
  ASSERT_TRUE(owner.create(kRoutingPlain));
  Pane pane;
  pane.owner_link_set(&owner);
  ASSERT_TRUE(pane.create(kRoutingPlain));
  // Each close key counts as handled and calls modes_cancel on the owner once, giving 2, while the
  // pane keeps its native window.
  EXPECT_TRUE(pane.key_route(kKeyF4, kKeyFlagAlt));
  EXPECT_TRUE(pane.key_route(kKeyF4, kKeyFlagCtrl));
  EXPECT_EQ(owner.cancels, 2);
  EXPECT_NE(pane.hwnd(), nullptr);
}

}  // namespace

}  // namespace

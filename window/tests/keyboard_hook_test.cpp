// The framework's keyboard hook: Windows+Down on the focused framework
// window (once per 250 ms, never on a disabled window), and F5 and Delete
// handed from a native child window to its framework window when the
// focused control claims them.
#include <string>
#include <vector>

#include "platform/tests/user_test_support.h"
#include "platform/threads.h"
#include "window/tests/window_test_support.h"
#include "window/tw_keyboard_hook.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

constexpr WindowStyle kHookPlain = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show;

DWORD g_hook_now = 1000;
DWORD hook_clock() { return g_hook_now; }

class HookWindow : public ProbeWindow {
 public:
  bool claims = false;
  std::vector<std::string> keys;
  bool focused_control_claims_key(int virtual_key) override { return claims && virtual_key == VK_F5; }
  bool key(int32_t key, int32_t flags) override {
    keys.push_back("down " + std::to_string(key - kKeySpecial));
    return true;
  }
  void key_up(int32_t key, int32_t flags) override { keys.push_back("up " + std::to_string(key - kKeySpecial)); }
};

class KeyboardHookTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tick_count_source_set(hook_clock);
    keyboard_hook_reset();
    recording_class_register();
  }
  void TearDown() override {
    tick_count_source_set(nullptr);
    WindowTest::TearDown();
  }
  // Windows+Down at a tick.
  void windows_down(DWORD at) {
    g_hook_now = at;
    user_input_key(VK_LWIN, true, 0);
    user_input_key(VK_DOWN, true, 0);
    user_input_key(VK_DOWN, false, 0);
    user_input_key(VK_LWIN, false, 0);
    pump();
  }
};


TEST_F(KeyboardHookTest, WindowsDownMinimizesTheFocusedWindowAtMostOncePer250Ms) {
  ASSERT_TRUE(keyboard_hook_installed());
  HookWindow w;
  ASSERT_TRUE(w.create(kHookPlain));
  SetFocus(w.hwnd());
  pump();
  w.commands.clear();
  struct Step {
    DWORD at;
    size_t commands;
  };
  // 100 ms after the first: nothing; 300 ms after the first: again.
  const Step steps[] = {{1000, 1}, {1100, 1}, {1300, 2}, {1550, 2}, {1600, 3}};
  for (const Step& s : steps) {
    windows_down(s.at);
    EXPECT_EQ(w.commands.size(), s.commands) << s.at;
  }
  for (int id : w.commands) EXPECT_EQ(id, kCommandMinimize);
  // The Down key itself never reaches the window.
  EXPECT_TRUE(w.keys.empty());
  // A disabled window gets no command; the key is still swallowed.
  w.commands.clear();
  w.disable(true);
  windows_down(5000);
  EXPECT_TRUE(w.commands.empty());
  EXPECT_TRUE(w.keys.empty());
}

TEST_F(KeyboardHookTest, AClaimedFunctionKeyReachesTheFrameworkWindowFromANativeChild) {
  HookWindow w;
  ASSERT_TRUE(w.create(kHookPlain));
  HWND child = make_window(WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, w.hwnd());
  ASSERT_NE(child, nullptr);
  SetFocus(child);
  pump();
  // Unclaimed: the native child keeps F5.
  user_input_key(VK_F5, true, 0);
  user_input_key(VK_F5, false, 0);
  pump();
  EXPECT_TRUE(w.keys.empty());
  w.claims = true;
  user_input_key(VK_F5, true, 0);
  user_input_key(VK_F5, false, 0);
  pump();
  EXPECT_EQ(w.keys, (std::vector<std::string>{"down " + std::to_string(kKeyF5 - kKeySpecial),
                                              "up " + std::to_string(kKeyF5 - kKeySpecial)}));
  DestroyWindow(child);
}

}  // namespace

// Test support of the interface editor: the framework started headless in
// a fresh home with the editor installed, the editor opened over an owner
// window with a step run while it is open, the broadcasts of the settings
// counted on their way to the windows, and the keys typed through the
// window's key route.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/tw_skin_editor.h"
#include "storage/tw_config.h"
#include "storage/tw_settings.h"
#include "tools/tw_tools.h"
#include "tools/treepage/tw_tree_page.h"
#include "window/tests/window_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"

inline std::function<void(InterfaceEditorWindow&)>& editor_step() {
  static std::function<void(InterfaceEditorWindow&)> step;
  return step;
}

// The broadcasts posted while a test runs (and passed on to the windows).
inline std::vector<Broadcast>& editor_broadcasts() {
  static std::vector<Broadcast> seen;
  return seen;
}

inline void (*&editor_broadcast_forward())(uint32_t, uint32_t, int32_t) {
  static void (*forward)(uint32_t, uint32_t, int32_t) = nullptr;
  return forward;
}

inline std::string editor_narrow(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) {
    const char16_t c = wide.w_str()[i];
    out += c < 128 ? static_cast<char>(c) : '?';
  }
  return out;
}

class EditorTest : public WindowTest {
 protected:
  WindowBase owner_;

  void SetUp() override {
    WindowTest::SetUp();
    editor_step() = nullptr;
    editor_broadcasts().clear();
    editor_broadcast_forward() = config_hooks().broadcast_post;
    config_hooks().broadcast_post = [](uint32_t message, uint32_t wparam, int32_t lparam) {
      editor_broadcasts().push_back({message, wparam, lparam});
      if (editor_broadcast_forward()) editor_broadcast_forward()(message, wparam, lparam);
    };
    interface_editor_hook_set([](InterfaceEditorWindow& w) {
      if (editor_step()) editor_step()(w);
    });
    tools_install();
    skin_editor_install();
    ASSERT_TRUE(owner_.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  }

  void TearDown() override {
    owner_.close(CloseFlag::Forced);
    interface_editor_hook_set(nullptr);
    editor_step() = nullptr;
    skin_editor_uninstall();
    tools_uninstall();
    WindowTest::TearDown();
  }

  // Opens the editor over the owner (command 11126) with the step.
  void open_with(std::function<void(InterfaceEditorWindow&)> step) {
    bool ran = false;
    editor_step() = [&](InterfaceEditorWindow& w) {
      ran = true;
      step(w);
    };
    owner_.command_send(kCommandInterfaceEditor, 0);
    EXPECT_TRUE(ran) << "the editor did not open";
    editor_step() = nullptr;
  }

  // The settings-changed broadcasts of one setting.
  static int stores_of(int index) {
    int n = 0;
    for (const Broadcast& b : editor_broadcasts()) n += b.wparam == kBroadcastSettingChanged && b.lparam == index;
    return n;
  }

  // Dispatches what waits in the queue (posted broadcasts among it).
  static void pump() {
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // Shows the page of the setting's control (its branch selected through
  // the tree), clicks into the control through the window's mouse route
  // and types the text over its whole content.
  static void type_into(InterfaceEditorWindow& w, int index, const char* text) {
    click_on(w, index);
    w.key_route('A', kKeyFlagCtrl);
    for (const char* p = text; *p; ++p) w.key_route(static_cast<unsigned char>(*p), 0);
  }
  static void click_on(InterfaceEditorWindow& w, int index) {
    Control* c = w.setting_control_get(index);
    ASSERT_NE(c, nullptr);
    // The window is the active one again (as a click on it makes it), after
    // a message box took the activation.
    SetForegroundWindow(w.hwnd());
    SetFocus(w.hwnd());
    w.tree_pages()->focus_control(c);
    const Rect r = c->rect_get();
    const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                          static_cast<uint32_t>(r.left + 3));
    static uint32_t tick = 100000;
    tick += 1000;
    w.button_message(0, true, MK_LBUTTON, at, tick);
    w.button_message(0, false, 0, at, tick + 10);
    ASSERT_TRUE(c->has_focus());
  }
};

// Test support of the window system: a fresh HOME, the framework started
// headless around each test, a window class that records what reaches it,
// and the message boxes answered and recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file.h"
#include "platform/tests/runtime_folder.h"
#include "platform/user_test.h"
#include "storage/tests/settings_test_support.h"
#include "system/tw_message_pump.h"
#include "window/tw_framework.h"
#include "window/tw_window.h"

struct BoxSeen {
  std::u16string caption;
  std::u16string text;
  UINT type;
};

inline std::vector<BoxSeen>& boxes_seen() {
  static std::vector<BoxSeen> seen;
  return seen;
}

inline int box_answer_record(const std::u16string& caption, const std::u16string& text, UINT type) {
  boxes_seen().push_back({caption, text, type});
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return IDOK;
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
  }
  return IDOK;
}

// Drops whatever waits in the thread's queue (WM_QUIT included).
inline void queue_drain() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// The program finds its temporary folder once, under the runtime folder
// XDG_RUNTIME_DIR names then, and keeps it. Each test points that variable
// at a folder of its own, which goes with the test: so the temporary
// folder is found first under a runtime folder of the whole test program
// (removed when the program ends), before any test's folder is entered, and
// every test of the program can make temporary files. The variable keeps
// its value between the tests.
class WindowTestTempFolder {
 public:
  static void settle() { static WindowTestTempFolder once; }
  ~WindowTestTempFolder() {
    if (made_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(made_, ec);
  }

 private:
  WindowTestTempFolder() {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string before = old ? old : "";
    char pattern[] = "/tmp/pravix-tests-runtime-XXXXXX";
    if (!mkdtemp(pattern)) return;
    made_ = pattern;
    setenv("XDG_RUNTIME_DIR", made_.c_str(), 1);
    char16_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    if (old) {
      setenv("XDG_RUNTIME_DIR", before.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  std::string made_;
};

class WindowTest : public SettingsHome {
 protected:
  void SetUp() override {
    SettingsHome::SetUp();
    WindowTestTempFolder::settle();
    // The per-user socket folder of this test alone: tests running at the
    // same time must not hear each other's broadcasts.
    runtime_.enter(root_);
    boxes_seen().clear();
    user_test_message_box_answer_set(box_answer_record);
    ASSERT_TRUE(framework_startup(0));
    main_window_handle_set(nullptr);
    queue_drain();
  }

  void TearDown() override {
    queue_drain();
    framework_shutdown();
    main_window_handle_set(nullptr);
    user_test_message_box_answer_set(nullptr);
    runtime_.leave();
    SettingsHome::TearDown();
  }

 private:
  RuntimeFolder runtime_;
};

// A window that records the operations the framework calls on it.
class ProbeWindow : public WindowBase {
 public:
  std::vector<std::string> log;
  std::vector<int> commands;
  std::vector<uint32_t> timers;
  std::vector<uint32_t> hooked;
  bool veto = false;
  int idle_calls = 0;
  int idle_true_left = 0;
  int reloads = 0;
  void (*on_command)(ProbeWindow*, int) = nullptr;
  void (*on_timer)(ProbeWindow*, uint32_t) = nullptr;

  bool may_close(FlagWord<CloseFlag> flags) override {
    log.push_back("may_close");
    return !veto;
  }
  void closing() override { log.push_back("closing"); }
  void after_close() override { log.push_back("after_close"); }
  void command(int id) override {
    commands.push_back(id);
    if (on_command) on_command(this, id);
  }
  void timer(uint32_t id) override {
    timers.push_back(id);
    if (on_timer) on_timer(this, id);
  }
  bool message_hook(uint32_t message, WPARAM wparam, LPARAM lparam) override {
    if (message >= WM_USER && message < WM_APP) {
      hooked.push_back(message);
      return true;
    }
    return false;
  }
  bool idle() override {
    ++idle_calls;
    if (idle_true_left > 0) {
      --idle_true_left;
      return true;
    }
    return false;
  }
  void settings_reload() override { ++reloads; }
  // Moved or sized, a window sends commands of its own (the frame's
  // re-evaluation, the relayout); a probe keeps still then, so that its
  // command list holds only what the test sent.
  void moved() override {}
  void size_changed(int width, int height) override {}
};

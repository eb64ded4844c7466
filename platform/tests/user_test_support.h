// Window-manager test helpers: a window class whose procedure records the
// messages it gets, a fixture that runs headless and checks that every
// window made was destroyed, and message pumping.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/presenter.h"
#include "platform/user.h"
#include "platform/user_test.h"

struct Seen {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

// What every window of the recording class got, in order, from all
// threads. A test may answer a message itself through `answer`.
class MessageLog {
 public:
  static MessageLog& get() {
    static MessageLog log;
    return log;
  }
  void add(const Seen& s) {
    std::lock_guard<std::mutex> hold(lock_);
    seen_.push_back(s);
  }
  std::vector<Seen> take() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<Seen> out;
    out.swap(seen_);
    return out;
  }
  // The messages of the listed kinds only, as (window, message) pairs.
  std::vector<std::pair<HWND, UINT>> take_only(std::initializer_list<UINT> kinds) {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Seen& s : take())
      for (UINT k : kinds)
        if (s.message == k) out.emplace_back(s.window, s.message);
    return out;
  }
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> answer;

 private:
  std::mutex lock_;
  std::vector<Seen> seen_;
};

inline LRESULT recording_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MessageLog& log = MessageLog::get();
  log.add(Seen{window, message, wparam, lparam});
  LRESULT result = 0;
  if (log.answer && log.answer(window, message, wparam, lparam, &result)) return result;
  return DefWindowProcW(window, message, wparam, lparam);
}

constexpr const char16_t* kRecordingClass = u"Recording Window";

inline void recording_class_register() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = recording_proc;
  wc.cbWndExtra = 16;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kRecordingClass;
  RegisterClassExW(&wc);  // once per process; later calls fail harmlessly
}

inline HWND make_window(DWORD style, int x, int y, int cx, int cy, HWND parent = nullptr, DWORD ex_style = 0,
                        int id = 0) {
  return CreateWindowExW(ex_style, kRecordingClass, u"", style, x, y, cx, cy, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// Handles everything waiting in the calling thread's queue.
inline void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool headless = [] {
      user_presenter_set(presenter_headless_create());
      return true;
    }();
    (void)headless;
    recording_class_register();
    MessageLog::get().answer = nullptr;
    user_test_reset();
    MessageLog::get().take();
    windows_before_ = user_window_count();
  }
  void TearDown() override {
    MessageLog::get().answer = nullptr;
    user_clock_set(nullptr);
    user_test_message_box_answer_set(nullptr);
    EXPECT_EQ(user_window_count(), windows_before_) << "a test left windows behind";
    user_test_reset();
  }
  int windows_before_ = 0;
};

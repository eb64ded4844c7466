// Test support of framework windows on an X server of their own: the
// fixture starts Xvfb on a free display, installs the X11 presenter for the
// test and puts the headless one back after it.
#pragma once

#include <cstdlib>
#include <string>

// The leak checker runs with AddressSanitizer only.
#if defined(__SANITIZE_ADDRESS__)
#define X11_WINDOW_TEST_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define X11_WINDOW_TEST_HAS_LSAN 1
#endif
#endif
#ifdef X11_WINDOW_TEST_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/presenter.h"
#include "platform/tests/xvfb_server.h"
#include "window/tests/window_test_support.h"

// Dispatches what waits in the thread's queue; a WM_QUIT is passed over.
inline void x11_messages_pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// cairo keeps a block of its X11 drawing of a window for the display's life
// (the X presenter does not finish cairo's device when the test puts the
// headless presenter back); it is not ours to free. A test that draws
// windows under X holds one of these while it does: the leak checker
// passes over what is allocated meanwhile.
class CairoDisplayCacheLeakPass {
 public:
  CairoDisplayCacheLeakPass() {
#ifdef X11_WINDOW_TEST_HAS_LSAN
    __lsan_disable();
#endif
  }
  ~CairoDisplayCacheLeakPass() {
#ifdef X11_WINDOW_TEST_HAS_LSAN
    __lsan_enable();
#endif
  }
  CairoDisplayCacheLeakPass(const CairoDisplayCacheLeakPass&) = delete;
  CairoDisplayCacheLeakPass& operator=(const CairoDisplayCacheLeakPass&) = delete;
};

// The framework started on an X display of its own; started_ says whether
// it could be (tests skip otherwise).
class X11WindowTest : public WindowTest {
 protected:
  void SetUp() override {
    if (!xvfb_.start(screen())) return;
    const char* old = std::getenv("DISPLAY");
    if (old) old_display_ = old;
    setenv("DISPLAY", xvfb_.display.c_str(), 1);
    display_prepare();
    Presenter* p = presenter_x11_create();
    if (!p) return;
    user_presenter_set(p);
    started_ = true;
    WindowTest::SetUp();
  }
  void TearDown() override {
    if (started_) {
      WindowTest::TearDown();
      user_presenter_set(presenter_headless_create());
    }
    display_clients_stop();
    xvfb_.stop();
    if (old_display_.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", old_display_.c_str(), 1);
    }
  }
  // Other programs on the display stop here, before the X server does.
  virtual void display_clients_stop() {}
  // The X screen's size and depth.
  virtual const char* screen() const { return "800x600x24"; }
  // Sets the display up before the presenter reads it.
  virtual void display_prepare() {}

  XvfbServer xvfb_;
  std::string old_display_;
  bool started_ = false;
};

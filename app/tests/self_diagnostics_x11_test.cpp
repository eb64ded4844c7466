// The main window's self diagnostics under Xvfb, in this process: the
// command opens a busy window with the program's icon that says
// "Testing..." while the test files are written and then the bare number of
// each cycle; Escape ends the cycles, and a box says how they went. The busy
// window is photographed into self_diagnostics_under_x.png beside the
// program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_window/main_window.h"
#include "app/tests/replicate_test_support.h"
#include "draw/tw_picture_globals.h"
#include "platform/tests/xwd_image.h"
#include "tools/waiting/tw_busy_window.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_keys.h"

namespace {

// What the busy window showed while the cycles ran.
struct DiagnosticsSeen {
  std::vector<std::string> texts;  // each text it showed, in order
  Picture* icon = nullptr;
  bool ended = false;
  std::string shot_command, shot_file, image;
  Rect rect;
};
DiagnosticsSeen& diagnostics_seen() {
  static DiagnosticsSeen seen;
  return seen;
}

// A timer's tick while the command pumps: the busy window's text is noted
// each time it changed; from the third cycle on the window is photographed
// and Escape pressed in it.
void diagnostics_tick(ProbeWindow*, uint32_t) {
  DiagnosticsSeen& seen = diagnostics_seen();
  HWND handle = FindWindowA(nullptr, "Self-Diagnostics");
  auto* busy = handle ? dynamic_cast<BusyWindow*>(window_from_hwnd(handle)) : nullptr;
  if (!busy || seen.ended) return;
  std::string text = replicate_test::utf8(busy->text_get());
  if (seen.texts.empty() || seen.texts.back() != text) seen.texts.push_back(text);
  seen.icon = busy->caption_state().icon_picture;
  // The cycle's number, however the text puts it.
  size_t digits = text.find_first_of("0123456789");
  if (digits == std::string::npos || std::atoi(text.c_str() + digits) < 3) return;
  seen.ended = true;
  RECT r;
  GetWindowRect(busy->hwnd(), &r);
  seen.rect = Rect(r.left, r.top, r.right - 1, r.bottom - 1);
  if (std::system(seen.shot_command.c_str()) == 0) {
    std::ifstream in(seen.shot_file, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    seen.image = data.str();
  }
  busy->key_route(kKeyEsc, 0);
}

class SelfDiagnosticsUnderX : public X11WindowTest {};

TEST_F(SelfDiagnosticsUnderX, TheBusyWindowSaysTestingThenEachCycleUntilEscape) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  setenv("XDG_STATE_HOME", (root_ + "/state").c_str(), 1);
  DiagnosticsSeen& seen = diagnostics_seen();
  seen = DiagnosticsSeen();
  seen.shot_file = root_ + "/diagnostics.xwd";
  seen.shot_command = "xwd -root -silent -display " + xvfb_.display + " > '" + seen.shot_file + "' 2>/dev/null";

  MainWindow w;
  ASSERT_TRUE(w.window_show(false));
  ASSERT_TRUE(w.project_new());
  ProbeWindow ticker;
  ASSERT_TRUE(ticker.create(WindowStyle::Caption));
  ticker.on_timer = diagnostics_tick;
  // The first tick waits in the queue: the first pump of the command, when
  // the busy window has just opened, runs it.
  PostMessageW(ticker.hwnd(), WM_TIMER, 1, 0);
  ticker.timer_set(10, 1);
  w.command_send(kCommandSelfDiagnostics, 0);
  ticker.timer_kill(1);
  unsetenv("XDG_STATE_HOME");

  ASSERT_TRUE(seen.ended) << "the cycles did not reach 3";
  // "Testing..." first, then the bare numbers of the cycles, rising (a tick
  // may miss a cycle that ran between two of them).
  ASSERT_GE(seen.texts.size(), 2u);
  EXPECT_EQ(seen.texts.front(), "Testing...");
  int previous = 0;
  for (size_t i = 1; i < seen.texts.size(); ++i) {
    const std::string& text = seen.texts[i];
    EXPECT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
    EXPECT_GT(std::atoi(text.c_str()), previous) << text;
    previous = std::atoi(text.c_str());
  }
  EXPECT_EQ(seen.icon, &g_picture_dulm);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Self-Diagnostics");
  EXPECT_EQ(boxes_seen()[0].text, u"The self diagnostics completed successfully.");
  EXPECT_EQ(FindWindowA(nullptr, "Self-Diagnostics"), nullptr) << "the busy window stayed";
  // A successful run takes its folders with it.
  EXPECT_FALSE(std::filesystem::exists(root_ + "/state/pravix/Pravix Test Source"));
  if (!seen.image.empty()) {
    xwd_png_write(seen.image, seen.rect.left, seen.rect.top, seen.rect.right, seen.rect.bottom,
                  (std::filesystem::path(PRAVIX_PROGRAM).parent_path() / "self_diagnostics_under_x.png").string());
  }
  w.project_close(ProjectCloseFlag::NoHistory);
}

}  // namespace

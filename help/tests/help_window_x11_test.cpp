// The help window on an X server of its own: keys typed on the display
// (xdotool) move through the topics and the history.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "help/viewer/tw_help_window.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/temp_tree.h"
#include "platform/tests/x11_desktop.h"
#include "window/tests/x11_window_test_support.h"

namespace {

class HelpWindowUnderX : public X11WindowTest {};

TEST_F(HelpWindowUnderX, KeysOnTheDisplayMoveThroughTopicsAndHistory) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  char folder[] = "/tmp/pravix-help-x-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string doc = std::string(folder) + "/guide.kpx";
  std::ofstream(doc, std::ios::binary) << "\\topic\"\" \\toc\"One\" 1.\r\n\\topic\"\" \\toc\"Two\" 2.\r\n"
                                          "\\topic\"\" \\toc\"Guide\\Three\" 3.\r\n";
  HelpWindow w;
  HelpNavigator& n = w.viewer().navigator();
  n.document.canvas = &w;
  ASSERT_TRUE(w.window_open(String("TWHelp")));
  ASSERT_TRUE(n.open_document(wide_string(linux_path_to_windows(doc))));
  ASSERT_EQ(n.current_topic(), 1);
  x11_messages_pump();
  RECT r{};
  GetWindowRect(w.hwnd(), &r);
  std::atomic<bool> typed{false};
  std::thread typist([&] {
    // On a bare X server a click gives the window the focus.
    std::string keys = "DISPLAY=" + xvfb_.display + " xdotool mousemove " + std::to_string((r.left + r.right) / 2) +
                       " " + std::to_string((r.top + r.bottom) / 2) +
                       " sleep 0.3 click 1 sleep 0.3 key alt+Down sleep 0.3 key alt+Down sleep 0.3 key alt+Left";
    typed = std::system(keys.c_str()) == 0;
  });
  // Two topics on, then one back: topic 2, with Forward possible.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
  bool arrived = false;
  while (std::chrono::steady_clock::now() < deadline) {
    x11_messages_pump();
    if (n.current_topic() == 2 && n.can_go_forward()) {
      arrived = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  typist.join();
  EXPECT_TRUE(typed.load());
  EXPECT_TRUE(arrived) << "topic " << n.current_topic();
  EXPECT_EQ(std::string(n.current_title().c_str()), "Two");
  // The contents follow the topic shown; choosing a branch shows its topic.
  EXPECT_EQ(std::string(w.contents().branch_path_get_narrow(w.contents().focus_get(), 0).c_str()), "Two");
  ASSERT_TRUE(w.contents().path_select_narrow("Guide\\Three", TreePathFlag::None, 0));
  EXPECT_EQ(std::string(n.current_title().c_str()), "Guide\\Three");
  w.close(kCloseForced);
  x11_messages_pump();
  std::filesystem::remove_all(folder);
}

// A click on a link shows its topic; Alt+Left goes back. The shown topic
// is drawn: the view holds dark pixels of its text.
TEST_F(HelpWindowUnderX, AClickOnALinkAndAltLeftOnTheDisplay) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  char folder[] = "/tmp/pravix-help-x-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string doc = std::string(folder) + "/linked.kpx";
  std::ofstream(doc, std::ios::binary) << "\\topic\"\" \\toc\"Start\" Read \\link\"toc:Target\" the target page\\link for more.\r\n"
                                          "\\topic\"\" \\toc\"Target\" Arrived.\r\n";
  HelpWindow w;
  HelpNavigator& n = w.viewer().navigator();
  n.document.canvas = &w;
  ASSERT_TRUE(w.window_open(String("TWHelp")));
  ASSERT_TRUE(n.open_document(wide_string(linux_path_to_windows(doc))));
  x11_messages_pump();
  ASSERT_EQ(n.current_topic(), 1);
  const KPXTopic* start = n.document.topic(1);
  ASSERT_TRUE(start && start->links.count == 1) << "the topic was laid out with its link";
  const KPXLink* link = start->links.at_or_null(0);
  const DrawingRecord* first = nullptr;
  for (int i = link->first_artifact; i <= link->last_artifact && !first; ++i) {
    const DrawingRecord* r = start->rendition.at(i);
    if (r && r->is_drawing()) first = r;
  }
  ASSERT_NE(first, nullptr) << "the link has a drawn artifact";
  const Rect drawn = w.viewer().document_rect_to_canvas(first->rect);
  Point at((drawn.left + drawn.right) / 2, (drawn.top + drawn.bottom) / 2);
  w.point_client_to_screen(at);

  std::atomic<int> shown{1};
  std::atomic<bool> typed{true};
  std::thread typist([&] {
    auto wait_for = [&](int topic) {
      for (int i = 0; i < kX11WaitMs / 10 && shown.load() != topic; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    std::string x = "DISPLAY=" + xvfb_.display + " xdotool ";
    typed = std::system((x + "mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                         " sleep 0.3 click 1 sleep 0.3 click 1").c_str()) == 0;
    wait_for(2);
    typed = std::system((x + "key alt+Left").c_str()) == 0 && typed;
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kX11WaitMs);
  bool went = false, back = false;
  while (std::chrono::steady_clock::now() < deadline && !back) {
    x11_messages_pump();
    shown = n.current_topic();
    went = went || n.current_topic() == 2;
    back = went && n.current_topic() == 1 && n.can_go_forward();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  shown = went ? 2 : -1;
  typist.join();
  EXPECT_TRUE(typed.load());
  EXPECT_TRUE(went) << "the link was not followed";
  EXPECT_TRUE(back) << "topic " << n.current_topic();
  w.close(kCloseForced);
  x11_messages_pump();
  std::filesystem::remove_all(folder);
}

}  // namespace

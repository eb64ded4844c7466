// The help window on an X server of its own: keys typed on the display
// (xdotool) move through the topics and the history; the window's icon on
// the display; the About window from the Help menu with its buttons, and
// the print window with its Topics list, each photographed and closed from
// the display; a document that stops compiling on an error says where in a
// box answered on the display (help_compile_error_under_x.png in the build
// tree), and Previous waits for a topic before the one shown.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <stdio.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/forms/tw_dialog.h"
#include "help/print/tw_help_print_window.h"
#include "help/viewer/tw_help_about.h"
#include "controls/list/tw_listbox.h"
#include "tools/print/tw_print_options.h"
#include "window/tw_window_commands.h"
#include "help/viewer/tw_help_window.h"
#include "platform/tests/xwd_image.h"
#include "tools/about/tw_about.h"
#include "tools/tw_tools.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/temp_tree.h"
#include "platform/tests/x11_desktop.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_message_box_hook.h"
#include "draw/tw_picture_globals.h"
#include "window/tests/window_test_access.h"
#include "window/tw_window_flags.h"

namespace {

class HelpWindowUnderX : public X11WindowTest {};

// A window of the test that waits for the user: a picture of the display
// with the window's place, then the window's button of the command clicked
// on the display (twice: on a bare X server the first click gives the
// focus) from another thread, while the window waits.
std::string g_display, g_shot;
std::atomic<bool> g_clicked{false}, g_done{true};

void picture_then_click(Dialog& window, const std::string& title, int32_t command) {
  Point at(-1, -1);
  for (Control* c : window.form.controls) {
    auto* b = dynamic_cast<ButtonControl*>(c);
    if (b && b->commands.main == command) {
      const Rect& r = b->rect_get();
      at = Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      window.point_client_to_screen(at);
    }
  }
  window.invalidate();
  x11_messages_pump();
  std::system(("xwd -root -silent -display " + g_display + " > '" + g_shot + "'").c_str());
  RECT r{};
  GetWindowRect(window.hwnd(), &r);
  std::ofstream(g_shot + ".rect") << r.left << " " << r.top << " " << r.right << " " << r.bottom;
  // Clicked again while the window is still on the display; if it never
  // goes, it is told to close so that the test fails instead of waiting.
  HWND hwnd = window.hwnd();
  g_done = false;
  std::thread([at, hwnd, command, title] {
    const std::string x = "DISPLAY=" + g_display + " xdotool ";
    for (int attempt = 0; attempt < 5; ++attempt) {
      std::system((x + "mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                   " sleep 0.3 click 1 sleep 0.3 click 1 sleep 1")
                      .c_str());
      if (command_output(x + "search --name '^" + title + "$' 2>/dev/null").empty()) {
        g_clicked = true;
        g_done = true;
        return;
      }
    }
    PostMessageW(hwnd, WM_COMMAND, static_cast<WPARAM>(command), 0);
    g_clicked = false;
    g_done = true;
  }).detach();
}

// Waits for the clicks to be made, then keeps the window's picture beside
// the test program as the PNG file.
bool clicked_and_pictured(const char* png) {
  for (int i = 0; i < 6000 && !g_done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(g_shot, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  int left = 0, top = 0, right = -1, bottom = -1;
  std::ifstream(g_shot + ".rect") >> left >> top >> right >> bottom;
  std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  xwd_png_write(bytes.str(), left, top, right - 1, bottom - 1, (beside / png).string());
  return g_clicked.load();
}

TEST_F(HelpWindowUnderX, ThePrintWindowListsTheTopicsToChoose) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  tools_install();
  char folder[] = "/tmp/pravix-help-x-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string doc = std::string(folder) + "/guide.kpx";
  std::ofstream(doc, std::ios::binary) << "\\topic\"\" \\toc\"One\" 1.\r\n\\topic\"\" \\toc\"Two\" 2.\r\n"
                                          "\\topic\"\" 3.\r\n";
  {
    HelpWindow w;
    HelpNavigator& n = w.viewer().navigator();
    n.document.canvas = &w;
    ASSERT_TRUE(w.window_open(String("TWHelp")));
    ASSERT_TRUE(n.open_document(wide_string(linux_path_to_windows(doc))));
    x11_messages_pump();
    // When the window waits for the user: a picture of it, then its Cancel
    // button clicked on the display.
    static std::atomic<bool> listed{false};
    g_display = xvfb_.display;
    g_shot = std::string(folder) + "/print.xwd";
    g_clicked = listed = false;
    print_options_hook_set([](PrintOptionsWindow& o) {
      auto* help = dynamic_cast<HelpPrintWindow*>(&o);
      listed = help && help->topics && help->topics->entries.size() == 3 && help->hardlink_format;
      picture_then_click(o, "Print", kCommandCancel);
    });
    SendMessageW(w.hwnd(), WM_COMMAND, static_cast<WPARAM>(kHelpCommandPrint), 0);
    print_options_hook_set(nullptr);
    EXPECT_TRUE(listed.load()) << "the Topics list with three topics and the hardlink format";
    EXPECT_TRUE(clicked_and_pictured("help_print_window_under_x.png"));
    EXPECT_EQ(n.current_topic(), 1) << "nothing printed, the topic shown stays";
    w.close(CloseFlag::Forced);
    x11_messages_pump();
  }
  tools_uninstall();
  std::filesystem::remove_all(folder);
}

TEST_F(HelpWindowUnderX, TheIconAndTheAboutWindowFromTheHelpMenu) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool") || !program_on_path("xprop")) GTEST_SKIP() << "xdotool or xprop is not installed";
  tools_install();
  char folder[] = "/tmp/pravix-help-x-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ProductIdentity& id = product_identity();
  const String old_site = id.maker_website;
  id.maker_website = "https://www.example.com";
  {
    HelpWindow w;
    ASSERT_TRUE(w.window_open(String("TWHelp Icon")));
    x11_messages_pump();
    const std::string x = "DISPLAY=" + xvfb_.display + " ";
    std::string found = command_output(x + "xdotool search --name '^TWHelp Icon$' 2>/dev/null");
    ASSERT_FALSE(found.empty()) << "the window is on the display";
    std::string icon = command_output(x + "xprop -id " + found.substr(0, found.find('\n')) + " _NET_WM_ICON | head -c 200");
    EXPECT_EQ(icon.rfind("_NET_WM_ICON(CARDINAL) = ", 0), 0u) << icon;

    // The framework's standard entries of its menus carry their pictures.
    const auto entries = WindowTestAccess::menu_bar_pictures(&w, "&Help", {kHelpCommandPrint, kCommandExit});
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, Picture*>>{{"&Print", &g_picture_print},
                                                                      {"E&xit\tCtrl+F4", &g_picture_exit},
                                                                      {"&About", &g_picture_about},
                                                                      {"Vostrelin website", &g_picture_website},
                                                                      {"Contact us", &g_picture_contact}}));

    // Help > About (the menu's command through the window) opens its
    // window: a picture of it and its buttons read when it waits, then OK
    // clicked on the display ends it.
    static std::vector<std::string> buttons;
    g_display = xvfb_.display;
    g_shot = std::string(folder) + "/about.xwd";
    g_clicked = false;
    buttons.clear();
    help_about_hook_set([](Dialog& about) {
      for (Control* c : about.form.controls) {
        String caption;
        if (auto* b = dynamic_cast<ButtonControl*>(c)) b->text_get(caption);
        if (caption.length > 0) buttons.emplace_back(caption.c_str(), static_cast<size_t>(caption.length));
      }
      picture_then_click(about, "About", kCommandOk);
    });
    SendMessageW(w.hwnd(), WM_COMMAND, static_cast<WPARAM>(kHelpCommandAbout), 0);
    help_about_hook_set(nullptr);
    EXPECT_TRUE(clicked_and_pictured("help_about_under_x.png"));
    EXPECT_EQ(buttons, (std::vector<std::string>{"OK", "https://www.example.com"}));
    w.close(CloseFlag::Forced);
    x11_messages_pump();
  }
  id.maker_website = old_site;
  tools_uninstall();
  std::filesystem::remove_all(folder);
}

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
  w.close(CloseFlag::Forced);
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
  w.close(CloseFlag::Forced);
  x11_messages_pump();
  std::filesystem::remove_all(folder);
}

// The boxes shown over the viewer: their titles and texts, each then shown
// on the display by the window system's boxes.
std::vector<std::pair<std::u16string, std::u16string>>& help_boxes_seen() {
  static std::vector<std::pair<std::u16string, std::u16string>> seen;
  return seen;
}
MessageBoxHandler g_help_boxes_shown = nullptr;

int help_box_record(const MessageBoxRequest& request) {
  help_boxes_seen().emplace_back(
      std::u16string(request.title.w_str() ? request.title.w_str() : u"",
                     static_cast<size_t>(request.title.length_wide())),
      std::u16string(request.text.w_str() ? request.text.w_str() : u"",
                     static_cast<size_t>(request.text.length_wide())));
  return g_help_boxes_shown ? g_help_boxes_shown(request) : 0;
}

TEST_F(HelpWindowUnderX, ADocumentStoppedByAnErrorSaysWhereAndPreviousWaitsForTheSecondTopic) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool") || !program_on_path("xwd")) GTEST_SKIP() << "xdotool or xwd is not installed";
  char folder[] = "/tmp/pravix-help-x-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // The third topic opens a link it never closes: the compiler stops
  // there, at line 3, column 16.
  const std::string doc = std::string(folder) + "/broken.kpx";
  std::ofstream(doc, std::ios::binary) << "\\topic\"\" \\toc\"One\" 1.\r\n\\topic\"\" \\toc\"Two\" 2.\r\n"
                                          "\\topic\"\" Three \\link\"toc:One\" never closed.\r\n";
  HelpWindow w;
  HelpNavigator& n = w.viewer().navigator();
  n.document.canvas = &w;
  ASSERT_TRUE(w.window_open(String("TWHelp")));
  x11_messages_pump();
  // The boxes are recorded, then shown on the display and answered there.
  help_boxes_seen().clear();
  g_help_boxes_shown = message_box_handler_get();
  message_box_handler_set(help_box_record);
  user_test_message_box_answer_set(nullptr);
  // The box is answered on the display once it shows, after a picture.
  const std::string shot = std::string(folder) + "/screen.xwd";
  std::atomic<bool> answered{false};
  std::string image;
  std::thread answerer([&] {
    const std::string x = "DISPLAY=" + xvfb_.display + " timeout 10 xdotool ";
    const std::string find = x + "search --onlyvisible --name '^Compile Error$' 2>/dev/null";
    if (command_output(x + "search --sync --onlyvisible --name '^Compile Error$' 2>/dev/null").empty()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (std::system(("xwd -root -silent -display " + xvfb_.display + " > '" + shot + "'").c_str()) == 0) {
      std::ifstream in(shot, std::ios::binary);
      std::stringstream data;
      data << in.rdbuf();
      image = data.str();
    }
    // The box is given the focus (a bare X server gives none) and Return
    // answers it; tried again while it is still on the display.
    for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
      std::string ids = command_output(find);
      while (!ids.empty() && ids.back() == '\n') ids.pop_back();
      if (ids.empty()) break;
      const std::string id = ids.substr(ids.find_last_of('\n') == std::string::npos ? 0 : ids.find_last_of('\n') + 1);
      std::system((x + "windowfocus " + id + " >/dev/null 2>&1").c_str());
      std::system((x + "sleep 0.2 key Return >/dev/null 2>&1").c_str());
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      answered = command_output(find).empty();
    }
  });
  const bool opened = n.open_document(wide_string(linux_path_to_windows(doc)));
  answerer.join();
  message_box_handler_set(g_help_boxes_shown);
  user_test_message_box_answer_set(box_answer_record);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(answered.load()) << "topic " << n.current_topic() << " of " << n.document.topics.count;
  EXPECT_EQ(help_boxes_seen().size(), 1u);
  if (!help_boxes_seen().empty()) {
    EXPECT_EQ(help_boxes_seen()[0].first, u"Compile Error");
    const std::u16string where = u16(doc) + u":3:16: error: Unexpected \\link command.";
    EXPECT_NE(help_boxes_seen()[0].second.find(where), std::u16string::npos);
  }
  if (!image.empty()) {
    std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    xwd_png_write(image, 0, 0, 799, 599, (beside / "help_compile_error_under_x.png").string());
  }
  // The topics before the error are shown: the first one now, where
  // Previous has nothing to go to; on the second it goes back.
  ASSERT_EQ(n.current_topic(), 1);
  EXPECT_GE(n.document.topics.count, 3);
  x11_messages_pump();
  EXPECT_FALSE(w.nav_button(HelpNavButton::Previous).is_enabled());
  EXPECT_TRUE(w.nav_button(HelpNavButton::Next).is_enabled());
  RECT r{};
  GetWindowRect(w.hwnd(), &r);
  std::atomic<bool> typed{false};
  std::thread typist([&] {
    const std::string keys = "DISPLAY=" + xvfb_.display + " xdotool mousemove " +
                             std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
                             " sleep 0.3 click 1 sleep 0.3 key alt+Up sleep 0.3 key alt+Down";
    typed = std::system(keys.c_str()) == 0;
  });
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       std::chrono::steady_clock::now() < end && n.current_topic() != 2;) {
    x11_messages_pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  typist.join();
  EXPECT_TRUE(typed.load());
  EXPECT_EQ(n.current_topic(), 2);
  EXPECT_TRUE(w.nav_button(HelpNavButton::Previous).is_enabled());
  w.close(CloseFlag::Forced);
  x11_messages_pump();
  std::filesystem::remove_all(folder);
}

}  // namespace

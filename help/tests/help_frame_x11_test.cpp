// The help window's frame on an X server of its own: the navigation
// buttons clicked through the history and the topics, the splitter dragged
// wider, the view's menu from its button and from a right click offering
// the viewer's commands before the view's own, the current topic added to
// the favourites with the button beside its title, and a topic aligned to
// the middle with the balloons over its links, and the selection mode set
// from the Options menu and kept with the document with the window's place.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/control/tw_command_ids.h"
#include "help/tests/help_x11_test_support.h"
#include "help/viewer/tw_help_window.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/temp_tree.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "window/tests/window_test_access.h"
#include "window/tw_menu_window.h"

namespace {

// What the last popup offered (separators as "-"), and the command the
// hook chooses in the next one (0: none, the popup is closed).
std::vector<std::string> g_offered;
int g_choose = 0;
std::atomic<int> g_popups{0};

void menu_answer(MenuWindow* window) {
  g_offered.clear();
  for (int i = 0; i < window->menu->count(); ++i) {
    const MenuOption* o = window->menu->at(i);
    g_offered.push_back(window->menu->is_separator(i) ? "-" : o->text_get());
  }
  MenuOption* pick = g_choose ? window->menu->find(g_choose) : nullptr;
  if (pick) {
    window->choose(pick);
  } else {
    menu_popup_close_current();
  }
  ++g_popups;
}

class HelpFrameUnderX : public HelpX11Test {
 protected:
  void SetUp() override {
    HelpX11Test::SetUp();
    g_offered.clear();
    g_choose = 0;
    g_popups = 0;
  }
  void TearDown() override {
    menu_popup_test_hook_set(nullptr);
    HelpX11Test::TearDown();
  }
  static std::string at(HelpWindow& w, Point p) {
    w.point_client_to_screen(p);
    return std::to_string(p.x) + " " + std::to_string(p.y);
  }
  static Point centre(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  bool click(HelpWindow& w, const Control& c, int button = 1) {
    return xdo("mousemove " + at(w, centre(c.rect_get())) + " sleep 0.2 click " + std::to_string(button));
  }
  // The window's picture beside the test program, for a look at what the
  // test saw.
  void photograph(HelpWindow& w, const std::string& folder, const char* png) {
    const std::string shot = folder + "/shot.xwd";
    w.invalidate();
    x11_messages_pump();
    if (!program_on_path("xwd") ||
        std::system(("xwd -root -silent -display " + xvfb_.display + " > '" + shot + "'").c_str()) != 0)
      return;
    std::ifstream in(shot, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    RECT r{};
    GetWindowRect(w.hwnd(), &r);
    std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    xwd_png_write(bytes.str(), r.left, r.top, r.right - 1, r.bottom - 1, (beside / png).string());
  }
  bool open(HelpWindow& w, const std::string& folder) {
    std::string doc = folder + "/frame.kpx";
    std::ofstream(doc, std::ios::binary) << "\\topic\"\" \\toc\"One\" The first page.\r\n"
                                            "\\topic\"\" \\toc\"Two\" The second page.\r\n"
                                            "\\topic\"\" \\toc\"Three\" The third page.\r\n";
    HelpNavigator& n = w.viewer().navigator();
    n.document.canvas = &w;
    if (!w.window_open(String("TWHelp"))) return false;
    if (!n.open_document(wide_string(linux_path_to_windows(doc)))) return false;
    x11_messages_pump();
    return n.current_topic() == 1;
  }
};

TEST_F(HelpFrameUnderX, NavigationButtonsAndTheSplitterOnTheDisplay) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  char folder[] = "/tmp/pravix-help-frame-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  HelpWindow w;
  ASSERT_TRUE(open(w, folder));
  HelpNavigator& n = w.viewer().navigator();

  // The row along the top of the topic's side, left to right, each with
  // its glyph, balloon and key; the view below it, the splitter between
  // the panes and the view.
  struct Expected {
    HelpNavButton which;
    const char* name;
    int glyph;
    const char* title;
    const char* hotkey;
  };
  const Expected row[] = {
      {HelpNavButton::Back, "Back", 27, "History/Back", "Alt+Left"},
      {HelpNavButton::Forward, "Forward", 23, "History/Forward", "Alt+Right"},
      {HelpNavButton::Previous, "Previous", 21, "Topic/Previous", "Alt+Up"},
      {HelpNavButton::Next, "Next", 25, "Topic/Next", "Alt+Down"},
      {HelpNavButton::Menu, "", 77, "", ""},
  };
  const Rect view = w.viewer().rect_get();
  int left = w.splitter().rect_get().right;
  for (const Expected& e : row) {
    ButtonControl& b = w.nav_button(e.which);
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(b.name().c_str(), e.name);
    EXPECT_EQ(b.icon, e.glyph);
    EXPECT_STREQ(b.balloon().title.c_str(), e.title);
    EXPECT_STREQ(b.balloon().hotkey.c_str(), e.hotkey);
    EXPECT_GT(b.rect_get().left, left);
    EXPECT_LT(b.rect_get().bottom, view.top);
    left = b.rect_get().right;
  }
  EXPECT_LT(w.panes().drawer.rect_get().right, w.splitter().rect_get().left);
  EXPECT_LT(w.splitter().rect_get().right, view.left);

  // At the first topic nothing is in the history yet.
  EXPECT_FALSE(w.nav_button(HelpNavButton::Back).is_enabled());
  EXPECT_FALSE(w.nav_button(HelpNavButton::Forward).is_enabled());
  EXPECT_TRUE(w.nav_button(HelpNavButton::Next).is_enabled());

  // Next twice, then Back, then Forward: the topics and the buttons'
  // states follow.
  ASSERT_TRUE(until([&] { return click(w, w.nav_button(HelpNavButton::Next)); }, [&] { return n.current_topic() == 2; }));
  ASSERT_TRUE(until([&] { return click(w, w.nav_button(HelpNavButton::Next)); }, [&] { return n.current_topic() == 3; }));
  EXPECT_FALSE(w.nav_button(HelpNavButton::Next).is_enabled()) << "the last topic";
  EXPECT_TRUE(w.nav_button(HelpNavButton::Back).is_enabled());
  ASSERT_TRUE(until([&] { return click(w, w.nav_button(HelpNavButton::Back)); }, [&] { return n.current_topic() == 2; }));
  EXPECT_TRUE(w.nav_button(HelpNavButton::Forward).is_enabled());
  ASSERT_TRUE(until([&] { return click(w, w.nav_button(HelpNavButton::Forward)); },
                    [&] { return n.current_topic() == 3 && !n.can_go_forward(); }));
  EXPECT_FALSE(w.nav_button(HelpNavButton::Forward).is_enabled());
  ASSERT_TRUE(until([&] { return click(w, w.nav_button(HelpNavButton::Previous)); },
                    [&] { return n.current_topic() == 2; }));

  // The splitter dragged 120 pixels to the right widens the panes and
  // narrows the view; the topic is laid out for the new width.
  const int panes_before = w.panes().drawer.rect_get().right;
  const int width_before = n.document.page_width;
  Point grip = centre(w.splitter().rect_get());
  Point to(grip.x + 120, grip.y);
  ASSERT_TRUE(until(
      [&] {
        return xdo("mousemove " + at(w, grip) + " sleep 0.3 mousedown 1 sleep 0.3 mousemove " + at(w, Point(grip.x + 60, grip.y)) +
                   " sleep 0.3 mousemove " + at(w, to) + " sleep 0.5 mouseup 1");
      },
      [&] { return w.panes().drawer.rect_get().right >= panes_before + 100 && !w.splitter().dragging; }));
  EXPECT_GT(w.splitter().fraction, 0.3);
  EXPECT_GT(w.viewer().rect_get().left, view.left + 100);
  EXPECT_LT(n.document.page_width, width_before);

  // A look at the frame: the tabs, the splitter, the button row.
  photograph(w, folder, "help_frame_under_x.png");
  w.close(CloseFlag::Forced);
  x11_messages_pump();
  std::filesystem::remove_all(folder);
}

TEST_F(HelpFrameUnderX, TheViewsMenuOffersTheViewersCommandsFirst) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  char folder[] = "/tmp/pravix-help-frame-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  HelpWindow w;
  ASSERT_TRUE(open(w, folder));
  HelpNavigator& n = w.viewer().navigator();
  menu_popup_test_hook_set(menu_answer);

  // The menu button: at the first topic with no history and nothing
  // selected, the viewer offers Next, Locate, Print and Speak (no Previous:
  // no topic comes before the first), then the view's Select all; choosing
  // Next topic shows topic 2.
  g_choose = kHelpCommandNext;
  ASSERT_TRUE(until([&] { return click(w, w.nav_button(HelpNavButton::Menu)); },
                    [&] { return g_popups == 1 && n.current_topic() == 2; }));
  std::vector<std::string> first(g_offered.begin(), g_offered.begin() + std::min<size_t>(g_offered.size(), 6));
  EXPECT_EQ(first, (std::vector<std::string>{"&Next topic\tCtrl+N", "&Locate in Table Of Contents\tCtrl+L", "Print",
                                             "Speak\tAlt+Shift+S", "-", "Select &all\tCtrl+A"}));

  // A right click in the view after Next and a selection: Back is offered
  // now, and Locate selection in Index; the view's Copy follows the
  // separator. Choosing Back goes back.
  SendMessageW(w.hwnd(), WM_COMMAND, command_value(CommandId::SelectAll), 0);
  ASSERT_EQ(w.viewer().selecting(), DocumentSelecting::Finished);
  g_choose = kHelpCommandBack;
  ASSERT_TRUE(until([&] { return click(w, w.viewer(), 3); }, [&] { return g_popups == 2 && n.current_topic() == 1; }));
  auto has = [&](const char* text) { return std::find(g_offered.begin(), g_offered.end(), text) != g_offered.end(); };
  ASSERT_FALSE(g_offered.empty());
  EXPECT_EQ(g_offered[0], "&Back\tCtrl+B");
  EXPECT_TRUE(has("Locate selection in Index\tCtrl+I"));
  auto separator = std::find(g_offered.begin(), g_offered.end(), "-");
  auto copy = std::find(g_offered.begin(), g_offered.end(), "Copy\tCtrl+C");
  EXPECT_LT(separator, copy) << "the view's own items after the viewer's";
  EXPECT_FALSE(has("&Forward\tCtrl+F")) << "nothing to go forward to before Back ran";

  // The Favorites pane: the topic shown stands in "FavTopic"; its button
  // adds it to the list.
  w.panes().pane_show(HelpPane::Favorites);
  x11_messages_pump();
  String title;
  w.panes().favourite_topic.text_get(title);
  EXPECT_STREQ(title.c_str(), "One");
  ASSERT_TRUE(until([&] { return click(w, *w.panes().favourite_add_button); },
                    [&] { return w.panes().favourites_list.entries.size() == 1; }));
  EXPECT_STREQ(w.panes().favourites_list.entries[0].text.c_str(), "One");
  w.close(CloseFlag::Forced);
  x11_messages_pump();
  std::filesystem::remove_all(folder);
}

// A topic aligned to the middle is drawn lowered by half the free height;
// its links are hit where they are drawn. Over a link the balloon is
// "External Hyperlink" with the address of a link that leaves the
// document, standing against the link's rectangle; off the links it goes.
TEST_F(HelpFrameUnderX, ACentredTopicWithItsLinksBalloons) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  char folder[] = "/tmp/pravix-help-frame-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string doc = std::string(folder) + "/centred.kpx";
  std::ofstream(doc, std::ios::binary)
      // A topic's properties stand on the topic command that ends it.
      << "\\topic\"\" \\toc\"Middle\" See \\link\"https://example.com/guide\" the site\\link or "
         "\\link\"toc:Other\" the other page\\link to read.\r\n"
         "\\topic\"jy=1\" \\toc\"Other\" At the bottom.\r\n\\topic\"jy=2\"";
  HelpWindow w;
  HelpNavigator& n = w.viewer().navigator();
  n.document.canvas = &w;
  ASSERT_TRUE(w.window_open(String("TWHelp")));
  ASSERT_TRUE(n.open_document(wide_string(linux_path_to_windows(doc))));
  x11_messages_pump();
  ASSERT_EQ(n.current_topic(), 1);
  HelpViewer& v = w.viewer();
  const int free = v.visible_height() - v.document_height();
  ASSERT_GT(free, 10);
  EXPECT_EQ(v.document_offset(), free / 2);

  // The two links' drawn rectangles, in the window.
  const KPXTopic* topic = n.document.topic(1);
  ASSERT_EQ(topic->links.count, 2);
  auto link_rect = [&](int index) {
    const KPXLink* link = topic->links.at_or_null(index);
    for (int k = link->first_artifact; k <= link->last_artifact; ++k) {
      const DrawingRecord* r = topic->rendition.at(k);
      if (r && r->is_drawing()) return v.document_rect_to_canvas(r->rect);
    }
    return Rect(0, 0, -1, -1);
  };
  const Rect external = link_rect(0), internal = link_rect(1);
  ASSERT_FALSE(external.is_empty());
  ASSERT_FALSE(internal.is_empty());
  EXPECT_GT(external.top, v.rect_get().top + free / 4) << "drawn lowered";

  struct Case {
    const char* what;
    Point at;
    int link;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {"external link", centre(external), 0, "External Hyperlink", "https://example.com/guide"},
      {"internal link", centre(internal), 1, "External Hyperlink", ""},
      {"beside the text", Point(v.rect_get().left + 5, v.rect_get().top + 5), -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(until([&] { return xdo("mousemove " + at(w, c.at)); }, [&] { return v.balloon_link() == c.link; }));
    EXPECT_STREQ(v.balloon().title.c_str(), c.title);
    EXPECT_STREQ(v.balloon().text.c_str(), c.text);
    if (c.link >= 0) {
      // The balloon stands against the link on the screen.
      Rect on_screen = v.screen_rect_get();
      Point corner(c.link == 0 ? external.left : internal.left, c.link == 0 ? external.top : internal.top);
      EXPECT_EQ(at(w, corner), std::to_string(on_screen.left) + " " + std::to_string(on_screen.top));
    }
  }

  photograph(w, folder, "help_centred_under_x.png");

  // A click where the internal link is drawn follows it; the next topic
  // sits at the bottom.
  ASSERT_TRUE(until([&] { return xdo("mousemove " + at(w, centre(internal)) + " sleep 0.2 click 1"); },
                    [&] { return n.current_topic() == 2; }));
  EXPECT_EQ(v.document_offset(), std::max(0, v.visible_height() - v.document_height()));
  w.close(CloseFlag::Forced);
  x11_messages_pump();
  std::filesystem::remove_all(folder);
}

// The Options menu's "Selection mode" sets the view's mode and drops the
// selection made in the old one; the document's settings keep the mode and
// the window's place, so the document opens with them again.
TEST_F(HelpFrameUnderX, TheSelectionModeFromTheOptionsMenuStaysWithTheDocument) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  char folder[] = "/tmp/pravix-help-frame-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // The settings go to a data folder of the test's own.
  std::string position;
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const char* old = std::getenv(name);
    saved.push_back({name, old ? old : ""});
    setenv(name, folder, 1);
  }
  {
    HelpWindow w;
    ASSERT_TRUE(open(w, folder));
    HelpNavigator& n = w.viewer().navigator();
    ASSERT_GT(n.companion_path().length_wide(), 0);
    SendMessageW(w.hwnd(), WM_COMMAND, command_value(CommandId::SelectAll), 0);
    ASSERT_EQ(w.viewer().selecting(), DocumentSelecting::Finished);
    Menu* modes = WindowTestAccess::menu_bar_menu_find(&w, command_value(CommandId::SelectionMode));
    ASSERT_NE(modes, nullptr);
    MenuOption* block = nullptr;
    for (int i = 0; i < modes->count(); ++i)
      if (std::string(modes->at(i)->text_get()) == "Block") block = modes->at(i);
    ASSERT_NE(block, nullptr);
    // Chosen as the menu window chooses: the radio group takes the value,
    // then the option runs.
    modes->radio_select(block->radio_value, 0, false);
    menu_option_run(&w, block);
    EXPECT_EQ(w.viewer().selection_mode(), DocumentSelectionMode::Block);
    EXPECT_EQ(w.viewer().selecting(), DocumentSelecting::None);
    // The window placed elsewhere; its place is kept with the document.
    ASSERT_TRUE(w.position_text_apply("30,40,529,439"));
    x11_messages_pump();
    position = WindowTestAccess::position_text_get(&w).c_str();
    ASSERT_TRUE(n.settings_save());
    w.close(CloseFlag::Forced);
    x11_messages_pump();
  }
  {
    HelpWindow again;
    ASSERT_TRUE(open(again, folder));
    ASSERT_NE(std::string(WindowTestAccess::position_text_get(&again).c_str()), position)
        << "a new window opens elsewhere";
    again.viewer().navigator().settings_load();
    x11_messages_pump();
    EXPECT_EQ(again.viewer().selection_mode(), DocumentSelectionMode::Block);
    EXPECT_EQ(std::string(WindowTestAccess::position_text_get(&again).c_str()), position);
    again.close(CloseFlag::Forced);
    x11_messages_pump();
  }
  for (auto& [name, value] : saved) {
    if (value.empty()) {
      unsetenv(name.c_str());
    } else {
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

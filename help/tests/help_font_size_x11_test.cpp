// The help window's font size from the Options menu, on an X server of its
// own: topics are laid out in twips for the view's width, a larger size
// zooms the view and lays the topic out again for it, the link is clicked
// where it is drawn now, and the size is kept with the document.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "help/viewer/tw_help_window.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/temp_tree.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "system/tw_person_paths.h"
#include "window/tests/window_test_access.h"
#include "window/tests/x11_window_test_support.h"
#include "window/tw_menu_window.h"

namespace {

class HelpFontSizeUnderX : public X11WindowTest {
 protected:
  bool open(HelpWindow& w, const std::string& doc) {
    HelpNavigator& n = w.viewer().navigator();
    n.document.canvas = &w;
    if (!w.window_open(String("TWHelp"))) return false;
    if (!n.open_document(wide_string(linux_path_to_windows(doc)))) return false;
    x11_messages_pump();
    return n.current_topic() == 1;
  }
  // The first drawn artifact of the shown topic's first link, where the
  // view draws it.
  static bool link_drawn(HelpWindow& w, Rect* out) {
    HelpNavigator& n = w.viewer().navigator();
    const KPXTopic* topic = n.document.topic(n.current_topic());
    const KPXLink* link = topic ? topic->links.at_or_null(0) : nullptr;
    if (!link) return false;
    for (int i = std::max(0, link->first_artifact); i <= link->last_artifact; ++i) {
      const DrawingRecord* r = topic->rendition.at(i);
      if (r && r->is_drawing()) {
        *out = w.viewer().document_rect_to_canvas(r->rect);
        return true;
      }
    }
    return false;
  }
  // The width topics are laid out for: the view beside its scrollbar.
  static int view_pixels(HelpViewer& v) {
    const Rect r = v.rect_get();
    return r.right - r.left + 1 - v.scrollbar.natural_width_get() - 2 * v.border_px();
  }
};

TEST_F(HelpFontSizeUnderX, TheOptionsFontSizeZoomsTheTopicAndStaysWithTheDocument) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  char folder[] = "/tmp/pravix-help-size-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    const char* old = std::getenv(name);
    saved.push_back({name, old ? old : ""});
    setenv(name, folder, 1);
  }
  const std::string doc = std::string(folder) + "/sized.kpx";
  std::ofstream(doc, std::ios::binary)
      << "\\topic\"\" \\toc\"Start\" Read \\link\"toc:Target\" the target page\\link for more.\r\n"
         "\\topic\"\" \\toc\"Target\" Arrived.\r\n";
  std::string companion;
  {
    HelpWindow w;
    ASSERT_TRUE(open(w, doc));
    HelpViewer& v = w.viewer();
    HelpNavigator& n = v.navigator();
    String shown;
    shown.assign_wide(path_for_person(n.companion_path().w_str()).c_str());
    String narrow;
    ASSERT_TRUE(wide_string_to_multibyte(shown, &narrow, 65001, "?", 0));
    companion = narrow.c_str() ? narrow.c_str() : "";

    // Twips for the view's width; the text at its size in points.
    EXPECT_DOUBLE_EQ(v.zoom(), 1.0);
    EXPECT_NEAR(n.document.page_width / v.scale_x(), view_pixels(v), 1.0);
    Rect normal;
    ASSERT_TRUE(link_drawn(w, &normal));
    EXPECT_GE(normal.height(), 10) << "the topic is not laid out in the view's units";
    EXPECT_LE(normal.height(), 30);

    // Options > Font size > Large, as the menu window chooses it: the
    // radio group takes the step, then the option runs.
    Menu* sizes = WindowTestAccess::menu_bar_menu_find(&w, kHelpCommandFontSize);
    ASSERT_NE(sizes, nullptr);
    std::vector<std::string> labels;
    MenuOption* large = nullptr;
    for (int i = 0; i < sizes->count(); ++i) {
      labels.push_back(sizes->at(i)->text_get());
      if (labels.back() == "Large") large = sizes->at(i);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"Huge", "Large", "Big", "Normal", "Small", "Tiny"}));
    ASSERT_NE(large, nullptr);
    sizes->radio_select(large->radio_value, 0, false);
    menu_option_run(&w, large);
    x11_messages_pump();
    EXPECT_DOUBLE_EQ(v.zoom(), 1.4);
    EXPECT_EQ(v.size_class_get(), 2);
    // Laid out again for the same pixels in the zoomed units, drawn larger.
    EXPECT_NEAR(n.document.page_width / v.scale_x(), view_pixels(v), 1.0);
    Rect zoomed;
    ASSERT_TRUE(link_drawn(w, &zoomed));
    EXPECT_NEAR(zoomed.height(), normal.height() * 1.4, 2.0);

    // The window as it looks now, for a look at it.
    w.invalidate();
    x11_messages_pump();
    const std::string shot = std::string(folder) + "/shot.xwd";
    if (program_on_path("xwd") &&
        std::system(("xwd -root -silent -display " + xvfb_.display + " > '" + shot + "'").c_str()) == 0) {
      std::ifstream in(shot, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      RECT r{};
      GetWindowRect(w.hwnd(), &r);
      std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path();
      xwd_png_write(bytes.str(), r.left, r.top, r.right - 1, r.bottom - 1, (beside / "help_font_size.png").string());
    }

    // A click where the link is drawn now follows it.
    Point at((zoomed.left + zoomed.right) / 2, (zoomed.top + zoomed.bottom) / 2);
    w.point_client_to_screen(at);
    ASSERT_EQ(std::system(("DISPLAY=" + xvfb_.display + " timeout 60 xdotool mousemove --sync " +
                           std::to_string(at.x) + " " + std::to_string(at.y) + " click 1")
                              .c_str()),
              0);
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
         std::chrono::steady_clock::now() < end && n.current_topic() != 2;) {
      x11_messages_pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(n.current_topic(), 2) << "the link was not followed at its zoomed place";
    ASSERT_TRUE(n.settings_save());
    w.close(CloseFlag::Forced);
    x11_messages_pump();
  }
  // The step under General/Doc_FS of the document's settings.
  std::ifstream in(companion, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Doc_FS=2"), std::string::npos) << companion << ":\n" << text.str();
  {
    HelpWindow again;
    ASSERT_TRUE(open(again, doc));
    again.viewer().navigator().settings_load();
    x11_messages_pump();
    EXPECT_DOUBLE_EQ(again.viewer().zoom(), 1.4);
    EXPECT_EQ(*again.viewer().font_size_binding(), 2) << "the menu's radio items show the step";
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

// The help window's panes on an X server of its own: the drawer's tabs,
// the index typed into and chosen from, a search typed into the field the
// Search tab focuses and entered, with its results and highlights, the
// occurrence buttons moving on to the next result, and the topic's text
// selected and copied in the view.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/button/tw_checkbox.h"
#include "controls/control/tw_command_ids.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/list/tw_listbox.h"
#include "draw/tests/pdf_read_support.h"
#include "help/print/tw_help_print_window.h"
#include "help/tests/help_x11_test_support.h"
#include "help/viewer/tw_help_window.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/temp_tree.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xwd_image.h"
#include "tools/print/tw_print_options.h"
#include "tools/tw_tools.h"
#include "window/tw_framework_commands.h"
#include "window/tw_message_box_hook.h"

namespace {

class HelpPanesUnderX : public HelpX11Test {
 protected:
  // The centre of a control in screen coordinates.
  static Point centre(HelpWindow& w, const Control& c) {
    Rect r = c.rect_get();
    Point p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    w.point_client_to_screen(p);
    return p;
  }
  // A click at the screen point, then the window's messages pumped until
  // done holds. A balloon left over from where the pointer rested may lie
  // over the point, and a click on a balloon only hides it, for a user as
  // here: so the pointer first goes aside, to the screen's far corner, until
  // no balloon is shown (it goes once the pointer has left what it
  // describes), and then to the point to click.
  bool click_at(Point at, const std::function<bool()>& done) {
    const std::string aside = "mousemove " + std::to_string(GetSystemMetrics(SM_CXSCREEN) - 1) + " " +
                              std::to_string(GetSystemMetrics(SM_CYSCREEN) - 1);
    if (!until([&] { return xdo(aside); }, [] { return !balloon_is_shown(); })) return false;
    return until(
        [&] { return xdo("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " sleep 0.2 click 1"); },
        done);
  }
  bool click(HelpWindow& w, const Control& c, const std::function<bool()>& done) {
    return click_at(centre(w, c), done);
  }
  // A click on the drawer's tab of the pane.
  bool tab_click(HelpWindow& w, HelpPane pane, const std::function<bool()>& done) {
    const Rect& r = w.panes().drawer.folder_at(static_cast<int>(pane))->tab_rect;
    Point p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    w.point_client_to_screen(p);
    return click_at(p, done);
  }
  // The viewer's window opened on the document at the Linux path, shown
  // on the display; false when either could not be opened.
  static bool viewer_open(HelpWindow& w, const std::string& doc) {
    w.viewer().navigator().document.canvas = &w;
    if (!w.window_open(String("TWHelp"))) return false;
    if (!w.viewer().navigator().open_document(wide_string(linux_path_to_windows(doc)))) return false;
    x11_messages_pump();
    return true;
  }
  // A click on a list's entry.
  bool entry_click(HelpWindow& w, Listbox& list, int index, const std::function<bool()>& done) {
    Rect r = list.entry_rect(index);
    Point p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    w.point_client_to_screen(p);
    return click_at(p, done);
  }
};

TEST_F(HelpPanesUnderX, IndexAndSearchPanesDriveTheView) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  if (!program_on_path("xwd")) GTEST_SKIP() << "xwd is not installed";
  char folder[] = "/tmp/pravix-help-panes-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string doc = std::string(folder) + "/panes.kpx";
  std::ofstream(doc, std::ios::binary)
      << "\\topic\"\" \\toc\"Welcome\"\\index\"start\" Welcome to the guide.\r\n"
         "\\topic\"\" \\toc\"Ferns\"\\index\"plants\" Ferns grow in the shade. Shade suits ferns.\r\n"
         "\\topic\"\" \\toc\"Mosses\"\\index\"mosses\" Mosses like shade and water.\r\n"
         "\\topic\"\" \\toc\"Rocks\"\\index\"Rocks sit in the sun.\" Rocks sit in the sun.\r\n";
  HelpWindow w;
  HelpNavigator& n = w.viewer().navigator();
  HelpPanes& p = w.panes();
  ASSERT_TRUE(viewer_open(w, doc));
  ASSERT_EQ(n.current_topic(), 1);
  // The view shows the topic's rendition; the index holds the keywords.
  EXPECT_EQ(w.viewer().document(), &n.document.topic(1)->rendition);
  EXPECT_EQ(p.index_list.entries.size(), 4u);
  EXPECT_EQ(p.pane(), HelpPane::Contents);
  EXPECT_TRUE(p.contents.is_shown());
  std::vector<std::u16string> tabs;
  for (int i = 0; i < p.drawer.folder_count(); ++i) {
    const String& name = p.drawer.folder_at(i)->name;
    tabs.emplace_back(name.w_str(), static_cast<size_t>(name.length_wide()));
  }
  EXPECT_EQ(tabs, (std::vector<std::u16string>{u"Contents", u"Index", u"Search", u"Favorites"}));

  // Index: its tab shows the pane; typing "mo" selects "mosses";
  // clicking it shows its topic.
  ASSERT_TRUE(tab_click(w, HelpPane::Index, [&] {
    return p.pane() == HelpPane::Index && p.index_list.is_shown() && !p.drawer.slide_running();
  }));
  EXPECT_FALSE(p.contents.is_shown());
  ASSERT_TRUE(click(w, p.index_search, [&] { return p.index_search.has_focus(); }));
  ASSERT_TRUE(until([&] { return xdo("type --delay 50 mo"); },
                    [&] {
                      return p.index_list.focus_get() >= 0 &&
                             std::string(p.index_list.entries[p.index_list.focus_get()].text.c_str()) == "mosses";
                    }));
  EXPECT_EQ(n.current_topic(), 1) << "typing only selects the keyword";
  ASSERT_TRUE(entry_click(w, p.index_list, p.index_list.focus_get(), [&] { return n.current_topic() == 3; }));

  // Search: its tab puts the focus into the field, so the words go there
  // at once; "shade or sun" matches three topics; Enter lists them and
  // marks "shade" in the topic shown.
  ASSERT_TRUE(tab_click(w, HelpPane::Search, [&] {
    return p.search_field.is_shown() && p.search_field.has_focus() && !p.drawer.slide_running();
  }));
  ASSERT_TRUE(until([&] { return xdo("type --delay 30 'shade or sun'") && xdo("key Return"); },
                    [&] { return p.search_results.entries.size() == 3; }));
  std::vector<std::string> titles;
  for (const ListboxEntry& e : p.search_results.entries) titles.push_back(e.text.c_str());
  EXPECT_EQ(titles, (std::vector<std::string>{"Ferns", "Mosses", "Rocks"}));
  EXPECT_EQ(std::string(p.search_results.entries[0].text_data.c_str()), "toc:Ferns");
  // The topic shown (Mosses) is marked where "shade" stands.
  ASSERT_EQ(n.current_topic(), 3);
  ASSERT_EQ(p.highlights().size(), 1u);
  EXPECT_EQ(w.viewer().highlights().size(), 1u);

  // Next occurrence: the first mark of the topic, then on to the next
  // result (Rocks) at its first mark.
  ASSERT_TRUE(click(w, *p.next_occurrence, [&] { return p.current_occurrence() == 0; }));
  EXPECT_EQ(w.viewer().current_highlight(), 0);
  ASSERT_TRUE(click(w, *p.next_occurrence, [&] { return n.current_topic() == 4; }));
  EXPECT_EQ(p.current_occurrence(), 0);
  EXPECT_EQ(p.highlights().size(), 1u) << "\"sun\" in Rocks";
  // And past the last result it wraps round to Ferns, where "shade" is
  // marked once per text run.
  ASSERT_TRUE(click(w, *p.next_occurrence, [&] { return n.current_topic() == 2; }));
  ASSERT_FALSE(p.highlights().empty());

  // Choosing a result in the list shows it.
  ASSERT_TRUE(entry_click(w, p.search_results, 1, [&] { return n.current_topic() == 3; }));

  // The marks are drawn: a screenshot holds the current mark's red or the
  // highlight's yellow inside the view.
  w.viewer().current_highlight_set(0);
  const std::string shot = std::string(folder) + "/screen.xwd";
  std::string image;
  bool coloured = false;
  POINT origin{0, 0};
  ClientToScreen(w.hwnd(), &origin);
  // The mark's document rectangle where the view shows it.
  Rect mark = w.viewer().document_rect_to_canvas(p.highlights()[0].rect);
  for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
       std::chrono::steady_clock::now() < end && !coloured;) {
    w.invalidate();
    x11_messages_pump();
    if (std::system(("xwd -root -silent -display " + xvfb_.display + " > '" + shot + "'").c_str()) != 0) continue;
    std::ifstream in(shot, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    image = bytes.str();
    coloured = xwd_pixel(image, origin.x + mark.right - 1, origin.y + mark.top + 1) == 0xFF0000;
  }
  EXPECT_TRUE(coloured) << "the current mark is not drawn red";
  if (!image.empty()) {
    RECT r{};
    GetWindowRect(w.hwnd(), &r);
    // Beside the test program, for a look at what the test saw.
    std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    xwd_png_write(image, r.left, r.top, r.right - 1, r.bottom - 1, (beside / "help_panes_under_x.png").string());
  }

  // Switching the marks off and re-applying removes them.
  *p.highlight_switch() = false;
  SendMessageW(w.hwnd(), WM_COMMAND, kHelpCommandHighlightSwitch, 0);
  EXPECT_TRUE(w.viewer().highlights().empty());

  // On Rocks, Select all from the menu selects the topic's text, which is
  // also an index keyword: locating the selection in the index brings the
  // Index pane forward on it; Deselect from the menu drops the selection.
  ASSERT_TRUE(n.follow_hyperlink(String("toc:Rocks"), HelpGo::None));
  SendMessageW(w.hwnd(), WM_COMMAND, command_value(CommandId::SelectAll), 0);
  ASSERT_EQ(w.viewer().selecting(), DocumentSelecting::Finished);
  SendMessageW(w.hwnd(), WM_COMMAND, kHelpCommandLocateIndex, 0);
  EXPECT_EQ(p.pane(), HelpPane::Index);
  ASSERT_GE(p.index_list.focus_get(), 0);
  EXPECT_EQ(std::string(p.index_list.entries[p.index_list.focus_get()].text.c_str()), "Rocks sit in the sun.");
  SendMessageW(w.hwnd(), WM_COMMAND, command_value(CommandId::SelectionClear), 0);
  EXPECT_EQ(w.viewer().selecting(), DocumentSelecting::None);

  // A search that finds nothing says so, in a box titled "Search".
  static MessageBoxRequest told;
  told = MessageBoxRequest();
  const MessageBoxHandler earlier = message_box_handler_get();
  message_box_handler_set([](const MessageBoxRequest& request) {
    told = request;
    return 0;
  });
  ASSERT_TRUE(tab_click(w, HelpPane::Search, [&] { return p.search_field.is_shown() && !p.drawer.slide_running(); }));
  p.search_field.text_set("zzzz");
  ASSERT_TRUE(click(w, *p.search_button, [&] { return told.text.length > 0; }));
  message_box_handler_set(earlier);
  EXPECT_EQ(std::u16string(told.text.w_str(), static_cast<size_t>(told.text.length_wide())), u"No matches found.");
  EXPECT_EQ(std::u16string(told.title.w_str(), static_cast<size_t>(told.title.length_wide())), u"Search");
  w.close(CloseFlag::Forced);
  x11_messages_pump();
  std::filesystem::remove_all(folder);
}

// Typing in the Index field brings the keyword that begins most like the
// text into view, selected, in a list far longer than the pane shows: at
// its end and in its middle, and back to its start.
TEST_F(HelpPanesUnderX, TypingInTheIndexShowsTheBestKeywordSelected) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  char folder[] = "/tmp/pravix-help-index-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string doc = std::string(folder) + "/index.kpx";
  {
    std::ofstream out(doc, std::ios::binary);
    for (int i = 0; i < 120; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Keyword %03d", i);
      out << "\\topic\"\" \\toc\"" << name << "\"\\index\"" << name << "\" About " << name << ".\r\n";
    }
    out << "\\topic\"\" \\toc\"Zebra\"\\index\"zebra crossing\" Stripes.\r\n";
  }
  HelpWindow w;
  HelpNavigator& n = w.viewer().navigator();
  HelpPanes& p = w.panes();
  ASSERT_TRUE(viewer_open(w, doc));
  ASSERT_EQ(p.index_list.entries.size(), 121u);
  ASSERT_TRUE(tab_click(w, HelpPane::Index, [&] {
    return p.pane() == HelpPane::Index && p.index_list.is_shown() && !p.drawer.slide_running();
  }));
  ASSERT_TRUE(click(w, p.index_search, [&] { return p.index_search.has_focus(); }));
  Listbox& list = p.index_list;
  const Rect shown = list.rect_get();
  // The pane shows far fewer rows than the list holds.
  const Rect pane = p.drawer.rect_get();
  ASSERT_LT(pane.height(), list.entry_rect(0).height() * 60);
  // The focused entry's text, and whether its row lies inside the list.
  auto focused = [&] {
    const int f = list.focus_get();
    return f >= 0 && f < static_cast<int>(list.entries.size()) ? std::string(list.entries[f].text.c_str()) : "";
  };
  // Its row lies inside the list, and the list inside the pane.
  auto in_view = [&] {
    const Rect r = list.entry_rect(list.focus_get());
    return !r.is_empty() && r.top >= std::max(shown.top, pane.top) && r.bottom <= std::min(shown.bottom, pane.bottom);
  };
  struct Step {
    const char* keys;  // what xdotool types (after the field's text is selected)
    const char* keyword;
  } steps[] = {{"zeb", "zebra crossing"}, {"keyword 06", "Keyword 060"}, {"keyword 0", "Keyword 000"},
               {"keyword 119", "Keyword 119"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    ASSERT_TRUE(until([&] { return xdo("key ctrl+a") && xdo(std::string("type --delay 40 '") + s.keys + "'"); },
                      [&] { return focused() == s.keyword; }))
        << "focused: " << focused();
    EXPECT_TRUE(in_view()) << "the keyword is not in view: top " << list.top_index << ", its row "
                           << list.entry_rect(list.focus_get()).top << ", the list " << shown.top << ".."
                           << shown.bottom << ", the pane " << pane.top << ".." << pane.bottom;
    EXPECT_TRUE(list.entries[list.focus_get()].flags.has(ListEntryFlag::Selected)) << "the keyword is not selected";
  }
  EXPECT_EQ(n.current_topic(), 1) << "typing only selects the keyword";
  w.close(CloseFlag::Forced);
  x11_messages_pump();
  std::filesystem::remove_all(folder);
}

// File > Print's command on the window prints the document shown to the
// PDF chosen in the print options, and the view shows the screen's layout
// again afterwards.
TEST_F(HelpPanesUnderX, ThePrintCommandPrintsTheDocument) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  char folder[] = "/tmp/pravix-help-print-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string doc = std::string(folder) + "/printed.kpx";
  std::ofstream(doc, std::ios::binary) << "\\topic\"\" \\toc\"First\" See \\link\"toc:Second\" the second\\link page.\r\n"
                                          "\\topic\"\" \\toc\"Second\" Printed second.\r\n";
  static std::string pdf;
  pdf = std::string(folder) + "/printed.pdf";
  tools_install();
  print_options_hook_set([](PrintOptionsWindow& o) {
    // Every topic, not only the one shown.
    if (auto* help = dynamic_cast<HelpPrintWindow*>(&o))
      help->topics->command_run(command_value(CommandId::CheckAll), CommandRunFlag::None, 0);
    o.printer->entry_choose(0);
    o.pdf_path->text_set(pdf.c_str());
    o.preview->checked_set(false);
    o.command_message(kCommandOk, 0);
  });
  HelpWindow w;
  HelpNavigator& n = w.viewer().navigator();
  ASSERT_TRUE(viewer_open(w, doc));
  const int width = n.document.page_width;
  SendMessageW(w.hwnd(), WM_COMMAND, kHelpCommandPrint, 0);
  print_options_hook_set(nullptr);
  tools_uninstall();
  std::string text = text_of_pdf(pdf);
  EXPECT_NE(text.find("the second (page 2)"), std::string::npos) << text;
  EXPECT_NE(text.find("Printed second."), std::string::npos) << text;
  // The screen's layout is back, without page references.
  EXPECT_EQ(n.document.page_width, width);
  EXPECT_EQ(w.viewer().document(), &n.document.topic(1)->rendition);
  EXPECT_EQ(n.document.topic(1)->links.count, 1);
  EXPECT_LT(n.document.topic(1)->links.at_or_null(0)->suffix_artifact, 0);
  w.close(CloseFlag::Forced);
  x11_messages_pump();
  std::filesystem::remove_all(folder);
}

}  // namespace

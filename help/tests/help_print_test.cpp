// Printing documents: page division over laid-out runs, and a document
// printed to PDF (read back with pdftotext and pdfinfo) with its page
// references, page numbers and table of contents, the preview's pages
// being the print's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "draw/tests/pdf_read_support.h"
#include "dulm/tw_dulm_run.h"
#include "help/print/tw_help_print.h"
#include "help/print/tw_help_print_book.h"
#include "help/print/tw_help_print_window.h"
#include "controls/list/tw_listbox.h"
#include "controls/control/tw_command_ids.h"
#include "core/tests/test_support.h"
#include "tools/waiting/tw_progress_window.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/temp_tree.h"
#include "tools/print/tw_print_options.h"
#include "tools/tw_tools.h"
#include "tools/print/tw_print_preview.h"
#include "window/tests/window_test_support.h"
#include "window/tw_framework_commands.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/button/tw_checkbox.h"

namespace {

// A rendition of runs, each (top, bottom), with keep switches where the
// top is -1 (on) or -2 (off).
Rendition runs(std::initializer_list<std::pair<int, int>> rows, int kind = kDrawText) {
  Rendition r;
  for (auto [top, bottom] : rows) {
    // A negative top adds a keep switch and no shape, so the row takes up no room and its second
    // number goes unused.
    if (top < 0) {
      r.switch_add(top == -1);
      continue;
    }
    r.shape_add(kind, Rect(0, top, 50, bottom));
  }
  return r;
}

// The expected numbers are the heights of successive pages, not positions. With a page 100 high, a
// run from 80 to 109 crosses the bottom and starts in the lower half, so the first page ends at 80
// and the next starts there: {80, 100}. A run from 30 to 149 starts in the upper half and is cut
// at 100 instead. A keep range may move from the upper half too: begun at 45 with its last run
// crossing at 90 to 110, it gives {45, 100}.
TEST(HelpPrintPages, DivisionMovesRunsInTheLowerHalfAndKeepsRanges) {
  struct Case {
    const char* name;
    Rendition rendition;
    // One height for each page, the last one being the full 100 even when its runs end sooner.
    std::vector<int> pages;
  };
  Case cases[] = {
      {"runs that fit", runs({{0, 9}, {10, 19}, {20, 29}}), {100}},
      {"a run crossing the bottom in the lower half moves on", runs({{0, 9}, {80, 109}}), {80, 100}},
      {"a run crossing the bottom in the upper half is cut", runs({{0, 9}, {30, 149}}), {100, 100}},
      {"a keep range moves from its start", runs({{0, 39}, {-1, 0}, {45, 59}, {60, 74}, {90, 110}, {-2, 0}}),
       {45, 100}},
      {"a keep range begun on the page's first row moves only the run",
       runs({{-1, 0}, {0, 60}, {61, 120}, {121, 130}, {-2, 0}}), {61, 100}},
      {"a run after a closed keep range moves alone", runs({{-1, 0}, {10, 20}, {-2, 0}, {70, 120}}), {70, 100}},
      {"an empty rendition has no pages", Rendition(), {}},
  };
  for (Case& c : cases) EXPECT_EQ(help_pages_divide(c.rendition, 100, 1), c.pages) << c.name;
  // A picture counts as a run; a line does not (outside a keep range).
  EXPECT_EQ(help_pages_divide(runs({{0, 9}, {80, 109}}, kDrawBitmap), 100, 1), (std::vector<int>{80, 100}));
  // The same rows as lines are cut where the page ends: the first page keeps its full 100 and the
  // part from 100 to 109 falls on the second.
  EXPECT_EQ(help_pages_divide(runs({{0, 9}, {80, 109}}, kDrawLine), 100, 1), (std::vector<int>{100, 100}));
}

// Each title is compared with the one before it, and lines are printed from the first level that
// differs. Only the deepest level carries the page; the levels above it get -1. After "A", the
// title A, B, C on page 4 gives B at level 1 with -1 and C at level 2 with 4. When nothing
// differs, the last level is still printed, so that the second page isn't lost.
TEST(HelpPrintBook, AnEntryPrintsItsFirstDifferingLevelWithUpperLevelsAsHeadings) {
  using L = std::vector<HelpBookLine>;
  struct Case {
    const char* name;
    std::vector<HelpBookEntry> entries;
    L lines;
  };
  Case cases[] = {
      {"one level", {{{"Intro"}, 1}}, L{{0, "Intro", 1}}},
      {"a second level under the same first prints only itself",
       {{{"Guide", "Setup"}, 2}, {{"Guide", "Use"}, 5}},
       L{{0, "Guide", -1}, {1, "Setup", 2}, {1, "Use", 5}}},
      {"another first level is a heading again",
       {{{"Guide", "Use"}, 2}, {{"Tools", "Use"}, 3}},
       L{{0, "Guide", -1}, {1, "Use", 2}, {0, "Tools", -1}, {1, "Use", 3}}},
      {"a title equal to the previous one prints its last level",
       {{{"A", "B"}, 1}, {{"A", "B"}, 2}},
       L{{0, "A", -1}, {1, "B", 1}, {1, "B", 2}}},
      {"a deeper title after a shorter one", {{{"A"}, 1}, {{"A", "B", "C"}, 4}},
       L{{0, "A", 1}, {1, "B", -1}, {2, "C", 4}}},
  };
  for (const Case& c : cases) EXPECT_EQ(help_book_lines(c.entries, false), c.lines) << c.name;
  // The index's levels compare without regard to case.
  EXPECT_EQ(help_book_lines({{{"apple"}, 1}, {{"Apple", "green"}, 2}}, true), (L{{0, "apple", 1}, {1, "green", 2}}));
}

// A comma splits a keyword into levels, whether or not a space follows it, and enclosing quotes
// are dropped from the printed text. Anchors are looked up as "i:" and the whole keyword in lower
// case, quotes and spaces kept, and the page printed is the anchor's plus one: zebra's 4 becomes
// 5. A keyword without an anchor keeps its line, with -1 as the page.
TEST(HelpPrintBook, IndexKeywordsSortWithTheirSubEntriesAndTakeTheirAnchorsPage) {
  KPXDocument d;
  for (const char* k : {"zebra", "Apple, green", "\"Banana\"", "apple", "Apple,red", "apple pie"})
    d.index_add(String(k), 1);
  // Pages are 0-based in the table; "Apple,red" has no anchor.
  std::unordered_map<std::string, int> anchors = {
      {"i:zebra", 4}, {"i:apple, green", 1}, {"i:\"banana\"", 2}, {"i:apple", 0}, {"i:apple pie", 3}};
  using L = std::vector<HelpBookLine>;
  // "apple" comes before its sub-entries and "apple pie" after them, so the order goes by level
  // and not by the whole keyword's characters. The capital in "Apple, green" opens no second
  // heading.
  EXPECT_EQ(help_index_lines(d, anchors), (L{{0, "apple", 1},
                                             {1, "green", 2},
                                             {1, "red", -1},
                                             {0, "apple pie", 4},
                                             {0, "Banana", 3},
                                             {0, "zebra", 5}}));
}

// The hook set by the fixture looks here each time it runs, so a test assigns its steps before it
// calls help_document_print and may replace them between two prints.
std::function<void(PrintOptionsWindow&)>& options_act() {
  static std::function<void(PrintOptionsWindow&)> act;
  return act;
}
std::function<void(PrintPreview&)>& preview_act() {
  static std::function<void(PrintPreview&)> act;
  return act;
}

// A document of three topics whose middle one takes several pages, with
// index keywords and a link from the first to the last.
std::string book_source() {
  // The forced break after each of the 120 lines keeps them from flowing together, which makes the
  // middle topic several pages long. The tests assert that length before they rely on it.
  std::string long_text;
  for (int i = 0; i < 120; ++i) long_text += "Setting up line " + std::to_string(i) + ". \\lb\r\n";
  return std::string("\\topic\"\" \\toc\"Intro\" \\index\"Start\" Start here, then read \\link\"toc:Guide\\Use\" the "
                     "use\\link next.\r\n") +
         "\\topic\"\" \\toc\"Guide\\Setup\" \\index\"Setup\" " + long_text +
         "\\topic\"\" \\toc\"Guide\\Use\" \\index\"Setup, using\" Use it.\r\n";
}

// The Topics list's Check All, as the user presses it.
void all_topics_choose(PrintOptionsWindow& w) {
  // The cast to a reference throws std::bad_cast if the options window isn't the help's own, so a
  // wrong window can't pass unnoticed.
  auto& help = dynamic_cast<HelpPrintWindow&>(w);
  ASSERT_NE(help.topics, nullptr);
  help.topics->command_run(command_value(CommandId::CheckAll), CommandRunFlag::None, 0);
}

// Prints without a user: the hooks hand each options window and preview to the steps the running
// test has stored, and these fill in the fields and send the OK command. The canvas is a member,
// so it outlives the navigators that the tests create as locals and point at it.
class HelpPrintPdf : public WindowTest {
 protected:
  // The book below, opened for a screen 500 units wide.
  bool book_open(HelpNavigator& n) {
    std::string doc = root_ + "/book.kpx";
    // The stream is a temporary, destroyed at the end of the statement, so the file is written out
    // and closed before the document is opened.
    std::ofstream(doc, std::ios::binary) << book_source();
    n.document.canvas = &canvas_;
    n.document.page_width = 500;
    return n.open_document(wide_string(linux_path_to_windows(doc)));
  }
  void SetUp() override {
    WindowTest::SetUp();
    tools_install();
    ASSERT_TRUE(canvas_.memory_dc_create_screen());
    // The steps are looked up when the window appears, not now, and with none stored the window is
    // left as it is.
    print_options_hook_set([](PrintOptionsWindow& w) {
      if (options_act()) options_act()(w);
    });
    print_preview_hook_set([](PrintPreview& p) {
      if (preview_act()) preview_act()(p);
    });
    PrintTarget t;
    // At 72 dots an inch one dot is one point, and the layout doesn't depend on a printer of the
    // machine running the test.
    t.dpi = 72;
    print_target_set(t);
  }
  void TearDown() override {
    // Stored steps hold references to locals of the test body, which have ended by now, so they
    // are dropped before anything else is taken down.
    options_act() = nullptr;
    preview_act() = nullptr;
    print_options_hook_set(nullptr);
    print_preview_hook_set(nullptr);
    print_target_clear();
    tools_uninstall();
    WindowTest::TearDown();
  }
  Canvas canvas_;
};

// Prints the same book twice, straight and through the preview, and expects the same pages from
// both. The pages run Intro, Setup, Use, contents: if Setup filled pages 2 to 4, Use would be page
// 5 and the PDF would have 6 pages.
TEST_F(HelpPrintPdf, ADocumentPrintsWithPageReferencesNumbersAndContents) {
  if (!program_on_path("pdftotext") || !program_on_path("pdfinfo")) GTEST_SKIP() << "poppler-utils are missing";
  std::string long_text;
  for (int i = 0; i < 120; ++i) long_text += "Setting up line " + std::to_string(i) + ". \\lb\r\n";
  std::string doc = root_ + "/book.kpx";
  std::ofstream(doc, std::ios::binary)
      << "\\topic\"\" \\toc\"Intro\" Start here, then read \\link\"toc:Guide\\Use\" the use\\link next.\r\n"
      << "\\topic\"\" \\toc\"Guide\\Setup\" " << long_text
      << "\\topic\"\" \\toc\"Guide\\Use\" Use it.\r\n";
  HelpNavigator n;
  n.document.canvas = &canvas_;
  n.document.page_width = 500;
  ASSERT_TRUE(n.open_document(wide_string(linux_path_to_windows(doc))));
  ASSERT_EQ(n.current_topic(), 1);
  std::string pdf = root_ + "/book.pdf";
  int preview_pages = -1;
  for (bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "through the preview" : "straight");
    // Without this the second pass could read the PDF left by the first and pass without printing.
    std::filesystem::remove(pdf);
    options_act() = [&](PrintOptionsWindow& w) {
      all_topics_choose(w);
      w.printer->entry_choose(0);
      w.pdf_path->text_set(pdf.c_str());
      w.preview->checked_set(preview);
      w.print_contents->checked_set(true);
      w.number_format->text_set("Page ?");
      w.command_message(kCommandOk, 0);
    };
    preview_act() = [&](PrintPreview& p) {
      // A number beyond the end lands on the last page, so the page read back is the number of
      // pages in the preview.
      p.page_set(INT32_MAX);
      preview_pages = p.page();
      p.command_message(kCommandOk, 0);
    };
    ASSERT_TRUE(help_document_print(n, nullptr));
    std::string text = text_of_pdf(pdf);
    // Intro on page 1, Setup from page 2 over several pages, Use after
    // it, then the contents page.
    const int use = n.document.topic(3)->first_page + 1;
    const int pages = use + 1;
    // Setup starts on page 2, so Use beyond page 3 means that Setup fills at least pages 2 and 3.
    ASSERT_GT(use, 3) << "Setup takes more than one page";
    EXPECT_EQ(n.document.topic(2)->first_page + 1, 2);
    EXPECT_EQ(page_count_of(pdf), pages);
    EXPECT_NE(text.find("the use (page " + std::to_string(use) + ")"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1"), std::string::npos);
    EXPECT_NE(text.find("Page " + std::to_string(pages)), std::string::npos);
    size_t contents = text.find("Table Of Contents");
    ASSERT_NE(contents, std::string::npos) << text;
    // The titles' words also stand in the topics' own text, so entries are looked for only from
    // the contents heading on.
    std::string page = text.substr(contents);
    // Gives the text from the entry's first occurrence to the end of its line, or an empty string
    // when the entry isn't there.
    auto line_of = [&](const std::string& entry) {
      size_t at = page.find(entry);
      if (at == std::string::npos) return std::string();
      size_t end = page.find('\n', at);
      return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
    };
    // The page number follows a dot and a space at the end of the leader, so Intro's line holds ".
    // 1".
    EXPECT_NE(line_of("Intro").find(". 1"), std::string::npos) << line_of("Intro");
    // No topic is titled just "Guide"; the line stands there only as the upper level of Setup and
    // Use.
    EXPECT_EQ(line_of("Guide").find_first_of("0123456789"), std::string::npos) << "a heading line has no page";
    EXPECT_NE(line_of("Setup").find(". 2"), std::string::npos) << line_of("Setup");
    EXPECT_NE(line_of("Use").find(". " + std::to_string(use)), std::string::npos) << line_of("Use");
    if (preview) {
      EXPECT_EQ(preview_pages, pages) << "the preview's pages are the print's";
    }
  }
  // The screen's layout is back: no page references in the topic shown.
  EXPECT_TRUE(n.document.hardlink_format.is_empty());
  EXPECT_EQ(n.document.page_width, 500);
  EXPECT_TRUE(n.settings.printer.print_toc) << "the options are read back into the viewer's settings";
}

// Selects the first and third topics, leaving out the long one between them. Pages are still
// numbered as in the whole document, so Use keeps the number it would have had and the PDF has a
// gap where Setup was.
TEST_F(HelpPrintPdf, ChosenTopicsPrintAloneKeepingTheirNumbersWithTheIndexAndNoReferences) {
  if (!program_on_path("pdftotext") || !program_on_path("pdfinfo")) GTEST_SKIP() << "poppler-utils are missing";
  HelpNavigator n;
  ASSERT_TRUE(book_open(n));
  std::string pdf = root_ + "/chosen.pdf";
  std::vector<std::string> entries;
  options_act() = [&](PrintOptionsWindow& w) {
    auto& help = dynamic_cast<HelpPrintWindow&>(w);
    ASSERT_NE(help.topics, nullptr);
    ASSERT_NE(help.hardlink_format, nullptr);
    for (int i = 0; i < static_cast<int>(help.topics->entries.size()); ++i) {
      // The texts are copied out because they are compared after the print has returned.
      entries.push_back(help.topics->text_get(i).c_str());
      // The current topic is chosen at the start.
      EXPECT_EQ(help.topics->entry_is_selected(i), i == 0) << entries.back();
    }
    // An entry's data is its topic's number. Selecting this one adds to the topic already
    // selected, so Intro is printed as well.
    help.topics->entry_select(help.topics->index_of_data(3), true, ListSelectFlag::None);
    help.hardlink_format->text_set("Disabled");
    w.printer->entry_choose(0);
    w.pdf_path->text_set(pdf.c_str());
    w.preview->checked_set(false);
    w.print_index->checked_set(true);
    w.number_format->text_set("Page ?");
    w.command_message(kCommandOk, 0);
  };
  ASSERT_TRUE(help_document_print(n, nullptr));
  EXPECT_EQ(entries, (std::vector<std::string>{"Intro", "Guide\\Setup", "Guide\\Use"}));
  const int use = n.document.topic(3)->first_page + 1;
  ASSERT_GT(use, 3);
  // Intro, Use and the index page: Setup's pages are left out, their
  // numbers too.
  EXPECT_EQ(page_count_of(pdf), 3);
  std::string text = text_of_pdf(pdf);
  EXPECT_EQ(text.find("Setting up line"), std::string::npos);
  EXPECT_NE(text.find("Page " + std::to_string(use)), std::string::npos) << text;
  // Page 2 would be Setup's first page, so its number must not appear in the footers.
  EXPECT_EQ(text.find("Page 2"), std::string::npos) << text;
  EXPECT_NE(text.find("read the use"), std::string::npos) << text;
  // The link's own words are still printed; only the reference after them is gone.
  EXPECT_EQ(text.find("(page"), std::string::npos) << "no page reference: " << text;
  size_t index = text.find("Index");
  ASSERT_NE(index, std::string::npos) << text;
  std::string page = text.substr(index);
  auto line_of = [&](const std::string& entry) {
    size_t at = page.find(entry);
    if (at == std::string::npos) return std::string();
    // With no newline left the subtraction still gives a count beyond the text's end, and substr
    // then stops at the end.
    return page.substr(at, page.find('\n', at) - at);
  };
  // The index lists keywords of topics left out of the print too, with the page they have in the
  // whole document.
  EXPECT_NE(line_of("Setup").find(". 2"), std::string::npos) << page;
  EXPECT_NE(line_of("using").find(". " + std::to_string(use)), std::string::npos) << page;
  EXPECT_NE(line_of("Start").find(". 1"), std::string::npos) << page;
  EXPECT_LT(page.find("Setup"), page.find("using"));
  EXPECT_LT(page.find("Setup"), page.find("Start")) << "sorted: " << page;
  EXPECT_EQ(n.settings.printer.hardlink_format.c_str(), std::string("Disabled"));
  EXPECT_TRUE(n.settings.printer.print_index);
}

// Confirms the options with nothing selected. The print must report failure and tell the user why,
// leaving the window open for another choice.
TEST_F(HelpPrintPdf, PrintIsRefusedWithoutAChosenTopic) {
  HelpNavigator n;
  ASSERT_TRUE(book_open(n));
  bool open_after = false;
  options_act() = [&](PrintOptionsWindow& w) {
    auto& help = dynamic_cast<HelpPrintWindow&>(w);
    // The current topic is selected when the window opens, so it has to be cleared first.
    help.topics->command_run(command_value(CommandId::UncheckAll), CommandRunFlag::None, 0);
    ASSERT_EQ(help.topics->selected_count(), 0);
    w.command_message(kCommandOk, 0);
    // Read inside the steps, straight after OK, while the window can still be asked.
    open_after = w.hwnd() && !w.is_closing();
  };
  EXPECT_FALSE(help_document_print(n, nullptr));
  EXPECT_TRUE(open_after) << "the window stays open";
  ASSERT_FALSE(boxes_seen().empty());
  EXPECT_EQ(boxes_seen().back().text, u"You must select at least one topic to print.");
}

// The console display of a headless progress window: records the texts
// and asks to stop once a text begins with the given words.
class StoppingConsole : public DulmProgress {
 public:
  explicit StoppingConsole(std::string at) : at_(std::move(at)) {}
  void text_set(const String& text) override {
    std::string line = narrow_of(text);
    if (!line.empty()) texts.push_back(line);
    // The words may stand anywhere in the text, after a stage's prefix for instance. Once set, the
    // stop stays set, so each print needs a console of its own.
    if (line.find(at_) != std::string::npos) stop_ = true;
  }
  // The stop is reported both here and by cancelled(), so the print learns of it whichever of the
  // two it asks.
  bool fraction_set(double) override { return stop_; }
  bool cancelled() const override { return stop_; }
  std::vector<std::string> texts;

 private:
  std::string at_;
  bool stop_ = false;
};

uint32_t g_tick = 0;
// Each reading is 250 later than the one before, so time passes for the progress code with no real
// waiting. The count runs on from one print to the next and is never reset.
uint32_t stepping_clock() { return g_tick += 250; }

// Stops one print while pages are being printed and one while they are being divided, then lets a
// third run through. The same flag is expected of the return value and of the file's existence, so
// a stopped print leaves no PDF behind.
TEST_F(HelpPrintPdf, TheProgressReportsEachStageAndAbortLeavesNoFile) {
  HelpNavigator n;
  ASSERT_TRUE(book_open(n));
  std::string pdf = root_ + "/stopped.pdf";
  options_act() = [&](PrintOptionsWindow& w) {
    all_topics_choose(w);
    w.printer->entry_choose(0);
    w.pdf_path->text_set(pdf.c_str());
    w.preview->checked_set(false);
    w.command_message(kCommandOk, 0);
  };
  struct Case {
    const char* stop_at;
    bool printed;
  };
  for (Case c : {Case{"Printing page #2 of", false}, Case{"Dividing pages", false}, Case{"no such text", true}}) {
    SCOPED_TRACE(c.stop_at);
    // Clears away any earlier file, so that the check below speaks of this print alone.
    std::filesystem::remove(pdf);
    StoppingConsole console(c.stop_at);
    progress_console_set(&console);
    progress_clock_set(stepping_clock);
    bool ok = help_document_print(n, nullptr);
    // The console is a local of this pass, so it is detached before it goes out of scope, and
    // before any check.
    progress_clock_set(nullptr);
    progress_console_set(nullptr);
    EXPECT_EQ(ok, c.printed);
    EXPECT_EQ(std::filesystem::exists(pdf), c.printed);
    auto seen = [&](const std::string& words) {
      return std::any_of(console.texts.begin(), console.texts.end(),
                         [&](const std::string& t) { return t.find(words) != std::string::npos; });
    };
    EXPECT_TRUE(seen("Printing...: Initializing printer"));
    EXPECT_TRUE(seen("Calculating layout..."));
    EXPECT_TRUE(seen("Confecting topic 1"));
    // Hyperlinks are connected after the pages are divided and before they are printed. The stop
    // at "Printing page #2 of", told by its first letter, therefore comes after this text, and the
    // stop at "Dividing pages" before it.
    EXPECT_EQ(seen("Connecting hyperlinks for topic 3"), c.printed || c.stop_at[0] == 'P');
    // This is the last topic's only page, reached only when nothing stopped the print.
    EXPECT_EQ(seen("(topic #3 page #1 of 1)"), c.printed);
    EXPECT_EQ(progress_global(), nullptr) << "the progress window is closed";
    // The screen's layout is back whatever the outcome.
    EXPECT_TRUE(n.document.hardlink_format.is_empty());
    EXPECT_EQ(n.document.page_width, 500);
  }
}

}  // namespace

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
#include "help/print/tw_help_print.h"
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
    if (top < 0) {
      r.switch_add(top == -1);
      continue;
    }
    r.shape_add(kind, Rect(0, top, 50, bottom));
  }
  return r;
}

TEST(HelpPrintPages, DivisionMovesRunsInTheLowerHalfAndKeepsRanges) {
  struct Case {
    const char* name;
    Rendition rendition;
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
  EXPECT_EQ(help_pages_divide(runs({{0, 9}, {80, 109}}, kDrawLine), 100, 1), (std::vector<int>{100, 100}));
}

std::function<void(PrintOptionsWindow&)>& options_act() {
  static std::function<void(PrintOptionsWindow&)> act;
  return act;
}
std::function<void(PrintPreview&)>& preview_act() {
  static std::function<void(PrintPreview&)> act;
  return act;
}

class HelpPrintPdf : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tools_install();
    ASSERT_TRUE(canvas_.memory_dc_create_screen());
    print_options_hook_set([](PrintOptionsWindow& w) {
      if (options_act()) options_act()(w);
    });
    print_preview_hook_set([](PrintPreview& p) {
      if (preview_act()) preview_act()(p);
    });
    PrintTarget t;
    t.dpi = 72;
    print_target_set(t);
  }
  void TearDown() override {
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
    std::filesystem::remove(pdf);
    options_act() = [&](PrintOptionsWindow& w) {
      w.printer->entry_choose(0);
      w.pdf_path->text_set(pdf.c_str());
      w.preview->checked_set(preview);
      w.print_contents->checked_set(true);
      w.number_format->text_set("Page ?");
      w.command(kCommandOk);
    };
    preview_act() = [&](PrintPreview& p) {
      p.page_set(INT32_MAX);
      preview_pages = p.page();
      p.command(kCommandOk);
    };
    ASSERT_TRUE(help_document_print(n, nullptr));
    std::string text = text_of_pdf(pdf);
    // Intro on page 1, Setup from page 2 over several pages, Use after
    // it, then the contents page.
    const int use = n.document.topic(3)->first_page + 1;
    const int pages = use + 1;
    ASSERT_GT(use, 3) << "Setup takes more than one page";
    EXPECT_EQ(n.document.topic(2)->first_page + 1, 2);
    EXPECT_EQ(page_count_of(pdf), pages);
    EXPECT_NE(text.find("the use (page " + std::to_string(use) + ")"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 1"), std::string::npos);
    EXPECT_NE(text.find("Page " + std::to_string(pages)), std::string::npos);
    size_t contents = text.find("Table Of Contents");
    ASSERT_NE(contents, std::string::npos) << text;
    std::string page = text.substr(contents);
    auto line_of = [&](const std::string& entry) {
      size_t at = page.find(entry);
      if (at == std::string::npos) return std::string();
      size_t end = page.find('\n', at);
      return page.substr(at, end == std::string::npos ? std::string::npos : end - at);
    };
    EXPECT_NE(line_of("Intro").find(". 1"), std::string::npos) << line_of("Intro");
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

}  // namespace

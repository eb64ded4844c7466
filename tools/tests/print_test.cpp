// Printing headless: an editbox's text and a tree through Ctrl+P and the
// tree's command, the print options window answered by its test hook, the
// PDF read back with the poppler tools (page count and size, the text);
// the options window's rows, settings and checks; the page range; the
// preview's pages against the print's; the printer list through a stub
// "lpstat" and a print handed to a stub "lp".
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/input_test_support.h"
#include "controls/tests/tree_test_support.h"
#include "draw/tests/pdf_read_support.h"
#include "draw/tw_surface.h"
#include "storage/tw_ini.h"
#include "tools/print/tw_control_print.h"
#include "tools/print/tw_print_options.h"
#include "tools/print/tw_print_preview.h"
#include "tools/tests/print_test_support.h"
#include "tools/tw_tools.h"
#include "tools/waiting/tw_choice_window.h"
#include "controls/messages/tw_text_window.h"
#include "core/tw_codepage_convert.h"
#include "system/tw_person_paths.h"
#include "system/tw_shell.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Ctrl+P in a multi-line editbox: 200 lines on Letter and on A4, every line
// printed once, each page numbered, the page size the paper's; a page range
// of 2..3 gives two pages.
TEST_F(PrintTest, AnEditboxPrintsItsLinesOnNumberedPagesOfThePaper) {
  Editbox box;
  box.edit_options.add(EditOption::MultiLine);
  place(&box, 100);
  box.text_set(lines_text(200).c_str());
  ASSERT_TRUE(box.focus_request());
  struct Case {
    double width, height;
    const char* size;  // as pdfinfo reports it, in points
  };
  const Case cases[] = {{8.5, 11.0, "612 x 792 pts"}, {8.27, 11.69, "595.44 x 841.68 pts"}};
  int pages[2] = {0, 0};
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(cases[c].size);
    unlink(pdf_.c_str());
    paper(cases[c].width, cases[c].height);
    print_to_pdf(false);
    keys({{'P', kKeyFlagCtrl}});
    pages[c] = page_count_of(pdf_);
    ASSERT_GT(pages[c], 1);
    EXPECT_NE(pdf_info(pdf_).find(cases[c].size), std::string::npos) << pdf_info(pdf_);
    std::string text = text_of_pdf(pdf_);
    for (int i = 1; i <= 200; ++i) EXPECT_NE(text.find("line " + std::to_string(i) + "\n"), std::string::npos) << i;
    for (int p = 1; p <= pages[c]; ++p) {
      EXPECT_NE(page_text_packed(pdf_, p).find("-" + std::to_string(p) + "-"), std::string::npos) << p;
    }
  }
  // The taller A4 page holds more lines: never more pages than Letter.
  EXPECT_LE(pages[1], pages[0]);

  unlink(pdf_.c_str());
  print_to_pdf(false, [](PrintOptionsWindow& window) {
    window.first_page->text_set("2");
    window.last_page->text_set("3");
  });
  keys({{'P', kKeyFlagCtrl}});
  EXPECT_EQ(page_count_of(pdf_), 2);
  EXPECT_NE(page_text_packed(pdf_, 1).find("-2-"), std::string::npos);
}

// A password field prints its mask, never its text.
TEST_F(PrintTest, APasswordFieldPrintsItsMask) {
  Editbox box;
  box.edit_options.add(EditOption::MultiLine);
  box.password_set();
  place(&box, 40);
  box.text_set("secret-word");
  print_to_pdf(false);
  ASSERT_TRUE(editbox_print(box, 1, PrintDialogFlag::None, nullptr));
  std::string text = text_of_pdf(pdf_);
  EXPECT_EQ(text.find("secret"), std::string::npos);
  EXPECT_NE(text.find("***********"), std::string::npos) << text;
}

// An empty editbox says so; Cancel prints nothing and still saves what was
// edited in "PrintText".
TEST_F(PrintTest, NothingToPrintAndCancelSavesTheOptions) {
  Editbox box;
  box.edit_options.add(EditOption::MultiLine);
  place(&box, 40);
  EXPECT_FALSE(editbox_print(box, 1, PrintDialogFlag::None, nullptr));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"There is nothing to print.");
  box.text_set("text");
  options_act() = [](PrintOptionsWindow& window) {
    window.margin_top->text_set("1.25");
    window.command_message(kCommandCancel, 0);
  };
  EXPECT_FALSE(editbox_print(box, 1, PrintDialogFlag::None, nullptr));
  EXPECT_NE(access(pdf_.c_str(), F_OK), 0);
  // The next run opens with it.
  std::string seen;
  options_act() = [&seen](PrintOptionsWindow& window) {
    seen = InputTest::text_of(*window.margin_top);
    window.command_message(kCommandCancel, 0);
  };
  editbox_print(box, 1, PrintDialogFlag::None, nullptr);
  EXPECT_EQ(seen, "1.25");
}

// A tree whose first branch has 120 visible rows: its rows go on over the
// following pages, every one printed, and the range 2..2 prints the second
// page only.
TEST_F(PrintTest, ATreeContinuesABranchTallerThanAPageOnTheNextPages) {
  TreeControl tree;
  place(&tree, 200);
  std::vector<std::string> paths;
  for (int i = 1; i <= 119; ++i) paths.push_back("Big\\row" + std::to_string(i));
  paths.push_back("Small");
  for (const std::string& p : paths)
    tree.branch_create(tree_wide(p.c_str()), nullptr, BranchAddFlag::Path | BranchAddFlag::FromRoot, nullptr);
  tree.all_furl_set(false);
  print_to_pdf(false);
  ASSERT_TRUE(tree.command_run(command_value(CommandId::TreePrint), CommandRunFlag::None, 0));
  const int pages = page_count_of(pdf_);
  ASSERT_GT(pages, 1);
  std::string text = text_of_pdf(pdf_);
  for (int i = 1; i <= 119; ++i) EXPECT_NE(text.find("row" + std::to_string(i) + "\n"), std::string::npos) << i;
  EXPECT_NE(text.find("Small"), std::string::npos);
  // The tree is as it was.
  EXPECT_TRUE(tree.layout_is_valid());

  unlink(pdf_.c_str());
  print_to_pdf(false, [](PrintOptionsWindow& window) {
    window.first_page->text_set("2");
    window.last_page->text_set("2");
  });
  ASSERT_TRUE(tree.command_run(command_value(CommandId::TreePrint), CommandRunFlag::None, 0));
  EXPECT_EQ(page_count_of(pdf_), 1);
  EXPECT_NE(page_text_packed(pdf_, 1).find("-2-"), std::string::npos);
}

// An editbox class that prints its own way: it notes the job it is offered
// and takes it or not.
class OwnPrintEditbox : public Editbox {
 public:
  bool takes = false;
  std::vector<std::u16string> offered;

 protected:
  bool print_hook(PrintJob* job) override {
    offered.push_back(u16_of(job->document_name));
    return takes;
  }
};

// The class is asked before the options open: when it takes the job the
// options never open and nothing else prints; otherwise the text prints.
TEST_F(PrintTest, AClassThatPrintsItselfTakesTheJobFirst) {
  OwnPrintEditbox box;
  box.edit_options.add(EditOption::MultiLine);
  place(&box, 60);
  box.text_set("own way");
  ASSERT_TRUE(box.focus_request());
  for (bool takes : {true, false}) {
    SCOPED_TRACE(takes);
    box.takes = takes;
    box.offered.clear();
    unlink(pdf_.c_str());
    int opened = 0;
    std::string path = pdf_;
    options_act() = [&opened, path](PrintOptionsWindow& window) {
      ++opened;
      window.pdf_path->text_set(path.c_str());
      window.preview->checked_set(false);
      window.command_message(kCommandOk, 0);
    };
    keys({{'P', kKeyFlagCtrl}});
    ASSERT_EQ(box.offered.size(), 1u);
    EXPECT_FALSE(box.offered[0].empty()) << "the job carries its document name";
    EXPECT_EQ(opened, takes ? 0 : 1);
    EXPECT_EQ(access(pdf_.c_str(), F_OK) == 0, !takes);
  }
}

// The options' font and line spacing rows print a tree too: twice the font
// size, or a line spacing of 2, about twice the pages; the tree's own font
// and line gap are back afterwards.
TEST_F(PrintTest, ATreePrintsInTheOptionsFontAndLineSpacing) {
  TreeControl tree;
  place(&tree, 200);
  for (int i = 1; i <= 150; ++i)
    tree.branch_create(tree_wide(("row" + std::to_string(i)).c_str()), nullptr, BranchAddFlag::FromRoot, nullptr);
  tree.line_gap_set(0.25);
  FontDescriptor own;
  tree.font_spec_get(own);
  struct Case {
    const char* size;
    const char* spacing;
  };
  const Case cases[] = {{"10", "1.0"}, {"20", "1.0"}, {"10", "2.0"}};
  std::vector<int> pages;
  for (const Case& c : cases) {
    unlink(pdf_.c_str());
    print_to_pdf(false, [c](PrintOptionsWindow& window) {
      window.font_size->text_set(c.size);
      window.line_spacing->text_set(c.spacing);
    });
    ASSERT_TRUE(tree.command_run(command_value(CommandId::TreePrint), CommandRunFlag::None, 0));
    pages.push_back(page_count_of(pdf_));
  }
  ASSERT_GT(pages[0], 1);
  for (size_t i = 1; i < pages.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].size) + " points, spacing " + cases[i].spacing);
    EXPECT_GE(pages[i], 2 * pages[0] - 1);
    EXPECT_LE(pages[i], 2 * pages[0] + 1);
  }
  FontDescriptor after;
  tree.font_spec_get(after);
  EXPECT_EQ(after.size, own.size);
  EXPECT_STREQ(after.face.c_str(), own.face.c_str());
  EXPECT_EQ(tree.line_gap_get(), 0.25);
}

// The pages of rows: whole rows while they fit, a row taller than a page
// cut and continued.
TEST(TreePagesDivide, WholeRowsPerPageAndTallRowsContinued) {
  using Rows = std::vector<std::pair<int, int>>;
  struct Case {
    const char* name;
    Rows rows;
    int height;
    Rows pages;
  };
  const Case cases[] = {
      {"three rows of 10 on pages of 25", {{0, 9}, {10, 19}, {20, 29}}, 25, {{0, 19}, {20, 29}}},
      {"exactly full", {{0, 9}, {10, 19}}, 20, {{0, 19}}},
      {"a row of 50 on pages of 20", {{0, 9}, {10, 59}, {60, 69}}, 20, {{0, 9}, {10, 29}, {30, 49}, {50, 69}}},
      {"no rows", {}, 20, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tree_pages_divide(c.rows, c.height), c.pages);
  }
}

// The rows' choices: the page number and title positions without their
// own rows, the number format disabled at "Nowhere".
TEST_F(PrintTest, TheOptionsPositionsAndDependentFields) {
  TextPrintJob job;
  {
    PrintOptionsWindow window(job, PrintOptionRow::NumberFormat | PrintOptionRow::TitleText);
    EXPECT_EQ(window.number_position_get(), kPrintBandTopRight);
    EXPECT_EQ(window.title_position_get(), kPrintBandTopLeft);
  }
  struct Case {
    int number;
    int title;
  };
  const Case opposite[] = {{1, 3}, {3, 1}, {4, 6}, {5, 2}, {6, 4}, {0, 5}, {2, 5}};
  for (const Case& c : opposite) {
    PrintOptionsWindow window(job, PrintOptionRow::NumberPosition | PrintOptionRow::NumberFormat |
                                       PrintOptionRow::TitleText);
    window.number_position->entry_choose(c.number);
    EXPECT_EQ(window.title_position_get(), c.title) << c.number;
  }
  PrintOptionsWindow window(job, PrintOptionRow::NumberPosition | PrintOptionRow::NumberFormat);
  bool enabled_at_nowhere = true;
  options_act() = [&](PrintOptionsWindow& w) {
    w.number_position->entry_choose(0);
    w.host_notices().selection_change_ends(w.number_position, 0);
    enabled_at_nowhere = w.number_format->is_enabled();
    w.command_message(kCommandCancel, 0);
  };
  EXPECT_FALSE(window.run(&w, "PrintTest"));
  EXPECT_FALSE(enabled_at_nowhere);
}

// The title field's button (11009) asks which variable to insert and puts
// the chosen one at the caret; Cancel inserts nothing.
TEST_F(PrintTest, TheTitleFieldInsertsAVariableAtTheCaret) {
  struct Case {
    bool ok;
    int chosen;
    std::string text;
  } cases[] = {{true, 4, "Report {page}"}, {true, 0, "Report {date}"}, {false, 4, "Report "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    static Case current;
    current = c;
    static std::u16string title;
    choice_answer_hook_set([](ChoiceWindow& choice) {
      title = u16_of(choice.title);
      choice.focused = current.chosen;
      return current.ok;
    });
    TextPrintJob job;
    PrintOptionsWindow window(job, PrintOptionRow::TitleText | PrintOptionRow::TitlePosition);
    std::string text;
    options_act() = [&text](PrintOptionsWindow& w) {
      w.title_text->text_set("Report ");
      w.title_text->caret_set(7);
      ButtonControl* button = w.title_text->feature_button_get(0);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->commands.main, 11009);
      const Point p = centre_of(*button);
      const LPARAM at =
          static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFF));
      w.button_message(0, true, MK_LBUTTON, at, 3000);
      w.button_message(0, false, 0, at, 3050);
      text = InputTest::text_of(*w.title_text);
      w.command_message(kCommandCancel, 0);
    };
    title.clear();
    window.run(&w, "PrintTest");
    choice_answer_hook_set(nullptr);
    EXPECT_EQ(title, u"Insert Variable");
    EXPECT_EQ(text, c.text);
  }
}

// Print refuses bad fields and an empty PDF path, and stays open.
TEST_F(PrintTest, PrintChecksTheFieldsFirst) {
  struct Case {
    const char* name;
    std::function<void(PrintOptionsWindow&)> edit;
  };
  const Case cases[] = {
      {"margin above 5", [](PrintOptionsWindow& w) { w.margin_left->text_set("6"); }},
      {"font size 1", [](PrintOptionsWindow& w) { w.font_size->text_set("1"); }},
      {"first page after the last", [](PrintOptionsWindow& w) {
         w.first_page->text_set("4");
         w.last_page->text_set("2");
       }},
      {"no PDF file", [](PrintOptionsWindow& w) { w.pdf_path->text_set(""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextPrintJob job;
    std::string path = pdf_;
    bool stayed = false;
    options_act() = [&](PrintOptionsWindow& w) {
      w.pdf_path->text_set(path.c_str());
      c.edit(w);
      w.command_message(kCommandOk, 0);
      stayed = WindowBase::is_alive(&w) && w.hwnd() && !w.is_closing();
      w.command_message(kCommandCancel, 0);
    };
    boxes_seen().clear();
    EXPECT_FALSE(text_print(job, &w));
    EXPECT_TRUE(stayed);
    EXPECT_NE(access(pdf_.c_str(), F_OK), 0);
  }
}

// A PDF path typed without its folder is taken in the documents folder (the
// default PDF's): refused while its folder is missing, the message naming
// the whole path; printed there once the folder exists. Neither the
// program's folder nor the working folder sees it.
TEST_F(PrintTest, ARelativePdfPathIsTakenInTheDocumentsFolder) {
  const std::string documents = dir_ + "/Documents";
  const std::string work = dir_ + "/work";
  ASSERT_EQ(mkdir(documents.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
  setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(chdir(work.c_str()), 0);
  Editbox box;
  box.edit_options.add(EditOption::MultiLine);
  place(&box, 40);
  box.text_set("relative");
  bool stayed = false;
  options_act() = [&stayed](PrintOptionsWindow& w) {
    w.printer->entry_choose(0);
    w.pdf_path->text_set("abc/def/ghi.pdf");
    w.preview->checked_set(false);
    w.command_message(kCommandOk, 0);
    stayed = WindowBase::is_alive(&w) && w.hwnd() && !w.is_closing();
    if (stayed) w.command_message(kCommandCancel, 0);
  };
  boxes_seen().clear();
  EXPECT_FALSE(editbox_print(box, 1, PrintDialogFlag::None, nullptr));
  EXPECT_TRUE(stayed);
  ASSERT_EQ(boxes_seen().size(), 1u);
  const std::u16string missing = boxes_seen()[0].text;
  const std::string shown = "The folder of the PDF file does not exist:\r\n" + documents + "/abc/def/ghi.pdf";
  EXPECT_EQ(std::string(missing.begin(), missing.end()), shown);

  ASSERT_EQ(std::system(("mkdir -p '" + documents + "/abc/def' '" + work + "/abc/def'").c_str()), 0);
  stayed = false;
  EXPECT_TRUE(editbox_print(box, 1, PrintDialogFlag::None, nullptr));
  EXPECT_FALSE(stayed);
  EXPECT_NE(page_text_packed(documents + "/abc/def/ghi.pdf", 1).find("relative"), std::string::npos);
  EXPECT_NE(access((work + "/abc/def/ghi.pdf").c_str(), F_OK), 0) << "the working folder took the PDF";
  ASSERT_EQ(chdir(before), 0);
  unsetenv("XDG_DOCUMENTS_DIR");
}

// The preview draws the same pages the print makes: the page count of the
// preview equals the PDF's; zoom keeps the page centred; paging stops at
// the ends; Print All returns true.
TEST_F(PrintTest, ThePreviewShowsThePrintsPages) {
  Editbox box;
  box.edit_options.add(EditOption::MultiLine);
  place(&box, 100);
  box.text_set(lines_text(150).c_str());
  print_to_pdf(true);
  int preview_pages = 0;
  bool stuck_at_end = false;
  std::vector<double> centre_offsets;
  preview_act() = [&](PrintPreview& preview) {
    OffscreenSurface surface;
    ASSERT_TRUE(surface.create(Size(900, 700), 32, nullptr));
    const Rect area(0, 0, 899, 699);
    for (double zoom : {0.3, 0.4, 0.5}) {
      preview.zoom_set(zoom);
      ASSERT_TRUE(preview.page_draw(surface.canvas, area));
      Size page = preview.page_pixels(surface.canvas.dpi_get().width);
      centre_offsets.push_back(preview.page_origin().x + page.width / 2.0 - 450);
    }
    preview_pages = preview.page_count();
    preview.page_set(preview.page_count());
    stuck_at_end = !preview.page_step(1);
    EXPECT_FALSE(preview.zoom_set(50) && preview.zoom() != 10);
    EXPECT_EQ(preview.zoom(), 10);
    EXPECT_FALSE(preview.zoom_step(0.1));
    preview.command_message(kCommandOk, 0);
  };
  ASSERT_TRUE(editbox_print(box, 1, PrintDialogFlag::None, nullptr));
  EXPECT_EQ(preview_pages, page_count_of(pdf_));
  EXPECT_TRUE(stuck_at_end);
  for (double d : centre_offsets) EXPECT_LE(std::abs(d), 1.0);
  // Exit prints nothing.
  unlink(pdf_.c_str());
  preview_act() = [](PrintPreview& preview) { preview.command_message(kCommandCancel, 0); };
  EXPECT_FALSE(editbox_print(box, 1, PrintDialogFlag::None, nullptr));
  EXPECT_NE(access(pdf_.c_str(), F_OK), 0);
}

// "Reverse order" in the print options: the text is laid out whole, then
// its pages print from the last to the first, a page range too.
TEST_F(PrintTest, ReverseOrderPrintsTheLastPageFirst) {
  struct Case {
    bool reverse;
    const char* first;
    const char* last;
  };
  const Case cases[] = {{false, "", ""}, {true, "", ""}, {false, "2", "3"}, {true, "2", "3"}};
  std::vector<std::vector<std::string>> printed;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reverse ? "reverse " : "") + c.first + ".." + c.last);
    TextPrintJob job;
    PrintOptionsWindow window(job, PrintOptionRow::Reverse);
    std::string path = pdf_;
    options_act() = [&c, path](PrintOptionsWindow& w) {
      w.printer->entry_choose(0);
      w.pdf_path->text_set(path.c_str());
      w.first_page->text_set(c.first);
      w.last_page->text_set(c.last);
      ASSERT_NE(w.reverse, nullptr);
      w.reverse->checked_set(c.reverse);
      w.command_message(kCommandOk, 0);
    };
    ASSERT_TRUE(window.run(&w, "PrintText"));
    window.job_fill();
    EXPECT_EQ(job.reverse_order, c.reverse);
    ASSERT_TRUE(text_print_with_job(String(lines_text(150).c_str()), job));
    std::vector<std::string> pages;
    for (int p = 1; p <= page_count_of(pdf_); ++p) pages.push_back(page_text_packed(pdf_, p));
    printed.push_back(pages);
  }
  ASSERT_GE(printed[0].size(), 3u);
  EXPECT_EQ(printed[1], std::vector<std::string>(printed[0].rbegin(), printed[0].rend()));
  EXPECT_EQ(printed[2], (std::vector<std::string>{printed[0][1], printed[0][2]}));
  EXPECT_EQ(printed[3], (std::vector<std::string>{printed[0][2], printed[0][1]}));
}

TEST(PageRange, TheChecksOfFirstAndLast) {
  struct Case {
    int first, last;
    int field;
    bool ok;
  };
  const Case cases[] = {{1, 5, 0, true}, {3, 3, 0, true}, {0, 2, 1, false}, {6, 6, 1, false},
                        {2, 6, 2, false}, {4, 2, 0, false}};
  for (const Case& c : cases) {
    int field = -1;
    const char* error = page_range_check(5, c.first, c.last, &field);
    EXPECT_EQ(error == nullptr, c.ok) << c.first << ".." << c.last;
    EXPECT_EQ(field, c.field) << c.first << ".." << c.last;
  }
}

// A stub "lpstat" names the printers; a stub "lp" records its arguments:
// one destination, the copies beyond one, one file, no shell; the file is
// gone afterwards.
TEST_F(PrintTest, PrintersComeFromLpstatAndThePrintGoesToLp) {
  std::string bin = dir_ + "/bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  std::string record = dir_ + "/lp-args";
  {
    std::ofstream lpstat(bin + "/lpstat");
    lpstat << "#!/bin/sh\nprintf 'office\\nlab;rm -rf x\\n'\n";
    std::ofstream lp(bin + "/lp");
    lp << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record << "'; done\n"
       << "last=\"\"; for a in \"$@\"; do last=\"$a\"; done\ncp \"$last\" '" << record << ".pdf'\n";
  }
  chmod((bin + "/lpstat").c_str(), 0700);
  chmod((bin + "/lp").c_str(), 0700);
  std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin + ":" + old_path).c_str(), 1);

  std::vector<String> names;
  String why;
  EXPECT_TRUE(printer_names_read(&names, &why));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_STREQ(names[1].c_str(), "lab;rm -rf x");

  Editbox box;
  box.edit_options.add(EditOption::MultiLine);
  place(&box, 40);
  box.text_set("to the printer");
  // One copy is lp's own default; more go as -n.
  struct Case {
    const char* copies;
    std::vector<std::string> options;
  } cases[] = {{"1", {"-d", "lab;rm -rf x", "--"}}, {"3", {"-d", "lab;rm -rf x", "-n", "3", "--"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    unlink(record.c_str());
    const std::string copies = c.copies;
    options_act() = [copies](PrintOptionsWindow& window) {
      window.printer->entry_choose(2);
      window.host_notices().selection_change_ends(window.printer, 0);
      EXPECT_TRUE(window.copies->is_enabled());
      window.copies->text_set(copies.c_str());
      window.preview->checked_set(false);
      window.command_message(kCommandOk, 0);
    };
    EXPECT_TRUE(editbox_print(box, 1, PrintDialogFlag::None, nullptr));
    std::ifstream in(record);
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);) args.push_back(line);
    ASSERT_EQ(args.size(), c.options.size() + 1);
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.end() - 1), c.options);
    EXPECT_NE(text_of_pdf(record + ".pdf").find("to the printer"), std::string::npos);
    EXPECT_NE(access(args.back().c_str(), F_OK), 0) << "the temporary PDF is deleted";
  }

  // Without lpstat the list is empty and says why; the PDF file still works.
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(printer_names_read(&names, &why));
  EXPECT_TRUE(names.empty());
  EXPECT_NE(std::string(why.c_str()).find("lpstat"), std::string::npos);
  setenv("PATH", old_path.c_str(), 1);
}

// The text window's standard buttons, as its flags ask for them: captions,
// commands and balloon texts; Print prints the text and Save As saves it,
// both leaving the window open; Exit closes it.
TEST_F(PrintTest, TheTextWindowsPrintAndSaveAsButtonsKeepItOpen) {
  struct Case {
    TextWindowFlag flags;
    std::vector<std::u16string> captions;
  } cases[] = {
      {TextWindowFlag::None, {u"`OK"}},
      // With them, the menu button without caption comes last.
      {TextWindowFlag::PrintButton | TextWindowFlag::SaveAsButton, {u"`OK", u"Save As", u"Print", u""}},
      {TextWindowFlag::CopyButton | TextWindowFlag::ExitButton, {u"Copy", u"Exit", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(flag_bits(c.flags));
    std::unique_ptr<TextWindow> shown(
        text_window_show(&w, "Log", "a line", nullptr, TextWindowFlag::ReturnOpen | c.flags));
    ASSERT_NE(shown, nullptr);
    std::vector<std::u16string> captions;
    for (ButtonControl* b : shown->buttons) captions.push_back(u16_of(b->caption));
    EXPECT_EQ(captions, c.captions);
  }

  std::unique_ptr<TextWindow> log(text_window_show(&w, "Log", "first line\r\nsecond line", nullptr,
                                                   TextWindowFlag::ReturnOpen | TextWindowFlag::PrintButton |
                                                       TextWindowFlag::SaveAsButton | TextWindowFlag::ExitButton));
  ASSERT_NE(log, nullptr);
  ASSERT_EQ(log->buttons.size(), 4u);
  ButtonControl* save = log->buttons[0];
  ButtonControl* print = log->buttons[1];
  ButtonControl* exit = log->buttons[2];
  EXPECT_EQ(print->commands.main, command_value(CommandId::PrintFeature));
  EXPECT_STREQ(print->balloon().text.c_str(), "Print the text.");
  EXPECT_EQ(save->commands.main, command_value(CommandId::SaveToFile));
  EXPECT_STREQ(save->balloon().text.c_str(), "Save the text to a file.");
  EXPECT_STREQ(exit->balloon().text.c_str(), "Close the window.");
  auto press = [&](ButtonControl* b) {
    const Point p = centre_of(*b);
    const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFF));
    log->button_message(0, true, MK_LBUTTON, at, 2000);
    if (WindowBase::is_alive(log.get())) log->button_message(0, false, 0, at, 2050);
  };

  print_to_pdf(false);
  press(print);
  ASSERT_TRUE(WindowBase::is_alive(log.get()));
  EXPECT_FALSE(log->is_closing());
  EXPECT_NE(text_of_pdf(pdf_).find("second line"), std::string::npos);

  // Save As asks for the file (the framework's picker stands in for the
  // desktop's chooser) and writes the text there.
  static std::string saved;
  saved = dir_ + "/saved.txt";
  FileDialogDoor door;
  door.picker = [](const PathPromptRequest&, String* path) {
    multibyte_to_wide(saved.c_str(), static_cast<int>(saved.size()), path, 65001);
    *path = path_from_person(*path);
    return true;
  };
  file_dialog_door_set(door);
  press(save);
  ASSERT_TRUE(WindowBase::is_alive(log.get()));
  EXPECT_FALSE(log->is_closing());
  std::ifstream in(saved, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The window's text is UTF-16: saved with its byte-order mark.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const std::u16string wide(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  EXPECT_NE(wide.find(u"first line\r\nsecond line"), std::u16string::npos);

  press(exit);
  EXPECT_EQ(log->window_identity().exit_code, kCommandExit);
}

// The window menu's Print (11139): the window's image through the print
// options window titled "Print Window", on one page.
TEST_F(PrintTest, TheWindowsPrintCommandPrintsItsImage) {
  // The capture lets the window settle for a while: the real clock.
  user_clock_set(nullptr);
  tick_count_source_set(nullptr);
  std::string title;
  std::string path = pdf_;
  options_act() = [&title, path](PrintOptionsWindow& window) {
    title = window.window_identity().title.c_str();
    window.printer->entry_choose(0);
    window.pdf_path->text_set(path.c_str());
    if (window.preview) window.preview->checked_set(false);
    window.command_message(kCommandOk, 0);
  };
  w.command_send(kCommandPrint, 0);
  EXPECT_EQ(title, "Print Window");
  EXPECT_EQ(page_count_of(pdf_), 1);
}

}  // namespace

// The rich-text control's Print, chosen from its menu through the window's
// mouse route: the print options, the PDF written with the document's
// words on pages of whole lines, the preview breaking the pages alike, an
// empty document, a printer that refuses the job ("Failed to print.") and,
// for the other controls' print, the printer's error said too; the
// clipboard inspector's rich text printed from its menu.
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "draw/tw_surface.h"
#include "system/tw_clipboard.h"
#include "tools/clipboard/tw_clipboard_inspector.h"
#include "tools/print/tw_control_print.h"
#include "tools/richtext/tw_rich_text_control.h"
#include "tools/tests/print_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_menu_window.h"
#include "window/tw_tool_window_door.h"

namespace {

// The command the popup chooses (0: none), and what it offered.
int32_t g_rich_print_choice = 0;
std::vector<std::string> g_rich_print_offered;

void rich_print_menu_answer(MenuWindow* window) {
  g_rich_print_offered.clear();
  for (int i = 0; i < window->menu->count(); ++i) {
    if (!window->menu->is_separator(i)) g_rich_print_offered.push_back(window->menu->at(i)->text_get());
  }
  MenuOption* pick = g_rich_print_choice ? window->menu->find(g_rich_print_choice) : nullptr;
  if (pick) {
    window->choose(pick);
  } else {
    menu_popup_close_current();
  }
}

// A document of numbered paragraphs, each a whole line of its own in two
// styles.
std::string rich_print_document(int paragraphs) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs24 ";
  for (int i = 1; i <= paragraphs; ++i) {
    rtf += "\\b Paragraph\\b0  " + std::to_string(i) + " \\cf1 ends\\cf0  here\\par ";
  }
  return rtf + "}";
}

class RichTextPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    g_rich_print_choice = 0;
    g_rich_print_offered.clear();
    menu_popup_test_hook_set(rich_print_menu_answer);
    rich.read_only = true;
    place(&rich, 150);
  }
  void TearDown() override {
    menu_popup_test_hook_set(nullptr);
    rich.window_set(nullptr);
    PrintTest::TearDown();
  }
  // A right click on the document and the menu's Print chosen.
  void print_from_menu() {
    g_rich_print_choice = kCommandRichPrint;
    const Rect r = rich.rect_get();
    const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>(r.top + 20) << 16) | static_cast<uint32_t>(r.left + 20));
    w.button_message(1, true, MK_RBUTTON, at, 5000);
    w.button_message(1, false, 0, at, 5050);
    controls_pump();
  }
  RichTextControl rich;
};

TEST_F(RichTextPrintTest, TheMenusPrintWritesTheDocumentOnPagesOfWholeLines) {
  ASSERT_TRUE(rich.rtf_set(rich_print_document(150).c_str()));
  print_to_pdf(false);
  print_from_menu();
  ASSERT_GE(g_rich_print_offered.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(g_rich_print_offered.begin(), g_rich_print_offered.begin() + 3),
            (std::vector<std::string>{"Copy", "Print", "Save as"}));
  ASSERT_EQ(access(pdf_.c_str(), F_OK), 0);
  const int pages = page_count_of(pdf_);
  ASSERT_GT(pages, 1);
  // Every paragraph on exactly one page, whole, in order.
  std::vector<std::string> texts;
  for (int page = 1; page <= pages; ++page) texts.push_back(page_text_packed(pdf_, page));
  int last_page = 0;
  for (int i = 1; i <= 150; ++i) {
    const std::string line = "Paragraph" + std::to_string(i) + "endshere";
    int found = 0, on = 0;
    for (int page = 1; page <= pages; ++page) {
      if (texts[static_cast<size_t>(page - 1)].find(line) == std::string::npos) continue;
      ++found;
      on = page;
    }
    EXPECT_EQ(found, 1) << line;
    EXPECT_GE(on, last_page) << line;
    last_page = on;
  }
  EXPECT_TRUE(boxes_seen().empty());
  // The print leaves no selection.
  EXPECT_FALSE(rich.has_selection());
}

TEST_F(RichTextPrintTest, ThePreviewBreaksThePagesAsThePrintDoes) {
  ASSERT_TRUE(rich.rtf_set(rich_print_document(120).c_str()));
  print_to_pdf(true);
  int preview_pages = 0;
  preview_act() = [&](PrintPreview& preview) {
    OffscreenSurface surface;
    ASSERT_TRUE(surface.create(Size(600, 800), 32, nullptr));
    ASSERT_TRUE(preview.page_draw(surface.canvas, Rect(0, 0, 599, 799)));
    preview_pages = preview.page_count();
    preview.command_message(kCommandOk, 0);
  };
  print_from_menu();
  ASSERT_EQ(access(pdf_.c_str(), F_OK), 0);
  EXPECT_GT(preview_pages, 1);
  EXPECT_EQ(preview_pages, page_count_of(pdf_));
  // Leaving the preview prints nothing.
  unlink(pdf_.c_str());
  preview_act() = [](PrintPreview& preview) { preview.command_message(kCommandCancel, 0); };
  print_from_menu();
  EXPECT_NE(access(pdf_.c_str(), F_OK), 0);
}

TEST_F(RichTextPrintTest, NothingToPrintAPrinterThatRefusesAndTheOtherControlsToo) {
  // An empty document: said, nothing printed.
  ASSERT_TRUE(rich.rtf_set("{\\rtf1\\ansi }"));
  print_to_pdf(false);
  print_from_menu();
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"There is nothing to print.");
  EXPECT_NE(access(pdf_.c_str(), F_OK), 0);

  // A printer whose spooler refuses the job.
  const std::string bin = dir_ + "/bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  std::ofstream(bin + "/lpstat") << "#!/bin/sh\nprintf 'office\\n'\n";
  std::ofstream(bin + "/lp") << "#!/bin/sh\nexit 1\n";
  chmod((bin + "/lpstat").c_str(), 0700);
  chmod((bin + "/lp").c_str(), 0700);
  const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin + ":" + old_path).c_str(), 1);
  options_act() = [](PrintOptionsWindow& window) {
    window.printer->entry_choose(1);
    window.host_notices().selection_change_ends(window.printer, 0);
    if (window.preview) window.preview->checked_set(false);
    window.command_message(kCommandOk, 0);
  };
  ASSERT_TRUE(rich.rtf_set(rich_print_document(5).c_str()));
  boxes_seen().clear();
  print_from_menu();
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Print");
  EXPECT_EQ(boxes_seen()[0].text.rfind(u"Failed to print.  ", 0), 0u);
  EXPECT_GT(boxes_seen()[0].text.size(), std::u16string(u"Failed to print.  ").size());

  // The editbox's print to that printer says it failed too.
  Editbox box;
  box.edit_options.add(EditOption::MultiLine);
  place(&box, 40);
  box.text_set("to a printer that refuses");
  boxes_seen().clear();
  EXPECT_FALSE(editbox_print(box, 1, PrintDialogFlag::None, nullptr));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Printer Error");
  EXPECT_NE(boxes_seen()[0].text.find(u"Error ending printer job."), std::u16string::npos);
  setenv("PATH", old_path.c_str(), 1);
  box.window_set(nullptr);
}

// The clipboard inspector's rich-text view is a viewer: a right click on
// the rich text it shows (opened by its command over the window) offers
// Copy, Print and Save as, and Print writes the document.
TEST_F(RichTextPrintTest, TheClipboardInspectorsRichTextPrintsFromItsMenu) {
  const uint32_t rtf_format = clipboard_format_register("text/rtf");
  ASSERT_TRUE(clipboard_data_set(String(rich_print_document(3).c_str()), rtf_format, 0));
  print_to_pdf(false);
  g_rich_print_choice = kCommandRichPrint;
  bool shown = false;
  static std::function<void(ClipboardInspector&)> act;
  act = [&](ClipboardInspector& inspector) {
    RichTextControl& view = inspector.panes->rich;
    shown = inspector.panes->view() == ClipboardView::RichText && view.is_displayed();
    EXPECT_TRUE(view.read_only);
    const Rect r = view.rect_get();
    const LPARAM at =
        static_cast<LPARAM>((static_cast<uint32_t>(r.top + 10) << 16) | static_cast<uint32_t>(r.left + 10));
    inspector.button_message(1, true, MK_RBUTTON, at, 5000);
    inspector.button_message(1, false, 0, at, 5050);
    controls_pump();
    inspector.command_message(kCommandCancel, 0);
  };
  clipboard_inspector_hook_set([](ClipboardInspector& inspector) { act(inspector); });
  EXPECT_TRUE(tool_window_command_run(&w, kCommandClipboardInspector));
  clipboard_inspector_hook_set(nullptr);
  act = nullptr;
  clipboard_empty();
  EXPECT_TRUE(shown);
  ASSERT_GE(g_rich_print_offered.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(g_rich_print_offered.begin(), g_rich_print_offered.begin() + 3),
            (std::vector<std::string>{"Copy", "Print", "Save as"}));
  ASSERT_EQ(access(pdf_.c_str(), F_OK), 0);
  const std::string printed = page_text_packed(pdf_, 1);
  for (const char* line : {"Paragraph1endshere", "Paragraph2endshere", "Paragraph3endshere"})
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
}

}  // namespace

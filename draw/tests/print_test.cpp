/*
 * Prints text, pictures and a text box into a PDF file in a temporary folder and checks what comes
 * out. The fixture sets a print target before a test, and tests that need another resolution, path
 * or printer replace it. A job is filled in and printed, its canvas is released, and then the file
 * is read back as a page count, as text or as rendered pixels. The layout tests call the computing
 * functions directly and compare rectangles. Rectangles have inclusive edges, so 0 to 599 is 600
 * pixels.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tests/pdf_read_support.h"
#include "draw/tw_picture.h"
#include "draw/tw_print.h"
#include "draw/tw_text_box.h"

namespace {

String wide(const char16_t* text) {
  String s;
  s.append_wide(text);
  return s;
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_defaults_ready();
    char pattern[] = "/tmp/pravix-print-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    pdf_ = dir_ + "/out.pdf";
    PrintTarget t;
    t.pdf_path = pdf_.c_str();
    // At 72 dpi one pixel is one point, which keeps font sizes and band heights easy to compare.
    t.dpi = 72;
    print_target_set(t);
  }
  // The target is held outside the fixture, so it is cleared here to keep it from reaching the
  // next test.
  void TearDown() override {
    print_target_clear();
    std::string rm = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(rm.c_str()), 0);
  }
  // A new folder for each test, so output of an earlier test cannot satisfy a check.
  std::string dir_;
  std::string pdf_;
};

TEST_F(Printing, PagedTextPrintsTheRangeWithPageNumbersAndHeaderFields) {
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "line " + std::to_string(i) + "\r\n";
  TextPrintJob job;
  job.document_name = wide(u"Report");
  job.first_page = 3;
  job.last_page = 4;
  job.page_number_position = kPrintBandBottomCenter;
  job.page_number_format = "Page ?";
  job.header_position = kPrintBandTopLeft;
  job.header_template = "{filename} p{page}";
  job.file_name = "report.txt";
  ASSERT_TRUE(text_print_with_job(String(text.data(), static_cast<int>(text.size())), job));
  // The count covers the whole text, not just the printed range. At least 5 pages also means that
  // page 5 exists, so its absence from the PDF below shows that the range was kept.
  EXPECT_GE(job.page_count, 5);
  job.canvas.dc_release();
  EXPECT_EQ(page_count_of(pdf_), 2);
  std::string printed = text_of_pdf(pdf_);
  EXPECT_NE(printed.find("Page 3"), std::string::npos) << printed.substr(0, 400);
  EXPECT_NE(printed.find("Page 4"), std::string::npos);
  EXPECT_NE(printed.find("report.txt p3"), std::string::npos);
  EXPECT_NE(printed.find("report.txt p4"), std::string::npos);
  EXPECT_EQ(printed.find("Page 2"), std::string::npos);
  EXPECT_EQ(printed.find("Page 5"), std::string::npos);
  EXPECT_EQ(printed.find("line 1\n"), std::string::npos);
}

TEST_F(Printing, LongLinesWrapAndAnEmptyTextPrintsNoPage) {
  TextPrintJob job;
  std::string words;
  // This makes 410 characters with no line break, so a second printed line can only come from
  // wrapping.
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  ASSERT_TRUE(text_print_with_job(String(words.data(), static_cast<int>(words.size())), job));
  job.canvas.dc_release();
  EXPECT_EQ(page_count_of(pdf_), 1);
  std::string printed = text_of_pdf(pdf_);
  EXPECT_NE(printed.find("word0"), std::string::npos);
  EXPECT_NE(printed.find("word59"), std::string::npos);
  // More than one printed line.
  EXPECT_NE(printed.find('\n'), printed.rfind('\n'));

  TextPrintJob empty;
  // Empty text counts as success, so callers have to look at page_count to learn that nothing was
  // printed.
  ASSERT_TRUE(text_print_with_job(String(), empty));
  EXPECT_EQ(empty.page_count, 0);
  empty.canvas.dc_release();
  // Both jobs use the same path, so this also shows that the words of the first job are gone from
  // the file.
  EXPECT_EQ(text_of_pdf(pdf_).find("word"), std::string::npos);
}

TEST_F(Printing, BandsNeedANumberMarkAndAHeaderText) {
  TextPrintJob job;
  job.page_number_position = kPrintBandBottomRight;
  // Without a "?" there is no place for the number, so the layout switches this band off and takes
  // no space for it.
  job.page_number_format = "page";
  job.header_position = kPrintBandTopCenter;
  job.header_template = "{filename}";  // the file name is empty
  Rect area(0, 0, 599, 799);
  FontDescriptor font;
  print_header_layout(job, &area, font, 72);
  EXPECT_EQ(job.page_number_position, kPrintBandNone);
  EXPECT_EQ(job.header_position, kPrintBandNone);
  EXPECT_EQ(area, Rect(0, 0, 599, 799));
  // Both at the top share the shrink of two band heights: 10 pt at 72 dpi
  // with the 1/72 constant 0.01388888888889 comes to just over 10, so 11.
  job.page_number_position = kPrintBandTopLeft;
  job.page_number_format = "-?-";
  // The first layout call set both positions to none, so they have to be given again before the
  // second.
  job.header_position = kPrintBandTopRight;
  job.header_template = "{page} of {filepath}";
  print_header_layout(job, &area, font, 72);
  EXPECT_EQ(area, Rect(0, 22, 599, 799));
  // Rows 0 to 10 are the 11 rows of one band, and two such bands move the top of the area to 22.
  EXPECT_EQ(job.page_number_band, Rect(0, 0, 599, 10));
  job.current_page = 7;
  job.file_path = "/a/b";
  String header;
  print_header_expand(job, &header);
  EXPECT_EQ(std::string(header.c_str(), static_cast<size_t>(header.length)), "7 of /a/b");
}

TEST_F(Printing, APictureFillsThePrintWidthCentredOnThePage) {
  PrintTarget t;
  t.pdf_path = pdf_.c_str();
  t.dpi = 96;
  print_target_set(t);
  Picture picture;
  picture.pixels = bitmap_made(200, 100, 24, [](int, int) { return Color::from_rgb(255, 0, 0).word(); });
  PicturePrintJob job;
  job.picture = &picture;
  ASSERT_TRUE(job.canvas.print_setup(nullptr, PrintDialogFlag::None, nullptr, nullptr));
  // Margins smaller than the unprintable border keep the printable area.
  job.margin_left = job.margin_right = job.margin_top = job.margin_bottom = 0;
  EXPECT_EQ(print_rect_compute(job), job.canvas.printable);
  job.margin_left = job.margin_right = 0.25;
  job.margin_top = job.margin_bottom = 0.5;
  Rect r = print_rect_compute(job);
  // Margins are in inches: 0.25 * 96 = 24 and 0.5 * 96 = 48. The far edges are 816 - 24 = 792 and
  // 1056 - 48 = 1008.
  EXPECT_EQ(r, Rect(24, 48, 792, 1008));
  // The size of a Letter page at 96 dpi, so preview pixels and page pixels match one to one.
  CanvasOnDib preview(816, 1056);
  job.preview = &preview.canvas;
  // The width of 769 gives a height of 769 * 100 / 200 = 384. Rows 48 to 1008 are 961, which
  // leaves (961 - 384) / 2 = 288 above the picture, and 48 + 288 = 336.
  ASSERT_TRUE(picture_page_print(job));
  // 769 wide and 384 high, centred vertically: rows 336 to 719.
  EXPECT_EQ(preview.dib.px(400, 336), 0xFF0000u);
  EXPECT_EQ(preview.dib.px(400, 719), 0xFF0000u);
  // Rows 335 and 720, directly beside the picture, are not checked, which leaves one row of
  // tolerance for scaling at the edges.
  EXPECT_EQ(preview.dib.px(400, 334), kWhite);
  EXPECT_EQ(preview.dib.px(400, 721), kWhite);
  EXPECT_EQ(preview.dib.px(24, 500), 0xFF0000u);
  EXPECT_EQ(preview.dib.px(22, 500), kWhite);
  // The same on paper: one page.
  job.preview = nullptr;
  ASSERT_TRUE(picture_page_print(job));
  job.canvas.dc_release();
  // The preview call used the same job and canvas, so a count of 1 also shows that it added no
  // page.
  EXPECT_EQ(page_count_of(pdf_), 1);
}

// The page's pixel at (x, y) as pdftoppm renders the first page at the
// resolution (0xRRGGBB); -1 when it cannot be read.
long pdf_pixel(const std::string& pdf, int dpi, int x, int y) {
  std::string base = pdf + "-page";
  // With -singlefile pdftoppm writes base.ppm without a page number in the name, which is the name
  // opened below.
  std::string command = "pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" + pdf + "' '" + base + "'";
  if (std::system(command.c_str()) != 0) return -1;
  std::ifstream in(base + ".ppm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, max = 0;
  in >> magic >> width >> height >> max;
  // One whitespace byte separates the header from the binary pixels, and >> leaves it unread.
  // Without this call each colour byte would be off by one.
  in.get();
  std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove((base + ".ppm").c_str());
  // Three bytes per pixel and no row padding. On a page 204 wide, (25, 125) starts at (125 * 204 +
  // 25) * 3 = 76575.
  size_t at = (static_cast<size_t>(y) * width + x) * 3;
  if (magic != "P6" || max != 255 || x >= width || y >= height || at + 3 > pixels.size()) return -1;
  // Going through unsigned char keeps 0xFF at 255. A signed char would become -1 and fill the
  // upper bits of the result.
  auto byte = [&](size_t i) { return static_cast<long>(static_cast<unsigned char>(pixels[at + i])); };
  return byte(0) << 16 | byte(1) << 8 | byte(2);
}

// A picture with transparent parts prints over white paper: its
// transparent pixels (whose colour bits are black) show the paper, on the
// preview and in the PDF.
TEST_F(Printing, APicturesTransparentPartsPrintAsThePaper) {
  PrintTarget t;
  t.pdf_path = pdf_.c_str();
  t.dpi = 96;
  print_target_set(t);
  Picture picture;
  // The left quarter fully transparent (black colour bits), the rest opaque red.
  picture.pixels = bitmap_made(200, 100, 32, [](int x, int) { return x < 50 ? 0x00000000u : 0xFF0000FFu; });
  PicturePrintJob job;
  job.picture = &picture;
  ASSERT_TRUE(job.canvas.print_setup(nullptr, PrintDialogFlag::None, nullptr, nullptr));
  // The picture lies at (24, 336) to (792, 719); its left quarter ends near x 216.
  CanvasOnDib preview(816, 1056);
  job.preview = &preview.canvas;
  ASSERT_TRUE(picture_page_print(job));
  // x 100 lies in the transparent quarter and x 600 in the red part, both well away from the
  // boundary.
  EXPECT_EQ(preview.dib.px(100, 500), kWhite);
  EXPECT_EQ(preview.dib.px(600, 500), 0xFF0000u);
  job.preview = nullptr;
  ASSERT_TRUE(picture_page_print(job));
  job.canvas.dc_release();
  // At 24 dots per inch the page is a quarter of that.
  EXPECT_EQ(pdf_pixel(pdf_, 24, 25, 125), 0xFFFFFF);
  // The preview point (600, 500) divided by 4 gives (150, 125).
  EXPECT_EQ(pdf_pixel(pdf_, 24, 150, 125), 0xFF0000);
}

TEST_F(Printing, FailuresAreReportedAndCancelledDialogsPrintNothing) {
  PrintTarget t;
  t.pdf_path = (dir_ + "/missing/out.pdf").c_str();
  print_target_set(t);
  TextPrintJob job;
  EXPECT_FALSE(text_print_with_job(String("text", 4), job));
  // The error text holds UTF-16 units behind a char pointer, so it is recast and measured with
  // length_wide.
  std::u16string message(reinterpret_cast<const char16_t*>(printer_error_last().c_str()),
                         static_cast<size_t>(printer_error_last().length_wide()));
  // rfind with position 0 can match only at the start, which makes this a prefix test and leaves
  // the rest of the message open.
  EXPECT_EQ(message.rfind(u"Error starting printer job.  If this problem persists", 0), 0u);
  print_target_clear();
  TextPrintJob cancelled;
  EXPECT_FALSE(text_print_with_job(String("text", 4), cancelled));
  EXPECT_EQ(access(pdf_.c_str(), F_OK), -1);
}

TEST_F(Printing, APrinterThatTakesNoJobReportsTheEndAndLeavesNoFile) {
  PrintTarget t;
  t.printer = "pravix-no-such-printer";
  print_target_set(t);
  TextPrintJob job;
  ASSERT_TRUE(job.canvas.print_setup(nullptr, PrintDialogFlag::None, nullptr, nullptr));
  // The path is asked for while the device context still exists, because the canvas is released
  // before the file is looked for.
  std::string spooled = pdf_printer_dc_path(job.canvas.hdc_get());
  // An empty path would make the last check pass without proving anything, since access fails on
  // it too.
  ASSERT_FALSE(spooled.empty());
  // No CUPS printer of that name: handing the file over fails.
  EXPECT_FALSE(text_print_with_job(String("to the printer", 14), job));
  std::u16string message(reinterpret_cast<const char16_t*>(printer_error_last().c_str()),
                         static_cast<size_t>(printer_error_last().length_wide()));
  // The message names the end of the job, not its start, so the failure came after the job had
  // begun.
  EXPECT_EQ(message.rfind(u"Error ending printer job.", 0), 0u);
  job.canvas.dc_release();
  EXPECT_EQ(access(spooled.c_str(), F_OK), -1);
}

TEST_F(Printing, ATextBoxGetsItsOwnSettingsBackWhenTheJobAsks) {
  TextBox box;
  box.text_set(String("a text box\r\nof two lines", 24));
  box.font_size_set(20.0);
  box.wrap_width_set(100);
  box.line_spacing_set(1.5);
  TextPrintJob job;
  // The job's size differs from the box's 20, so a box left with the print settings would fail the
  // checks below.
  job.text_font_size = 9.0;
  ASSERT_TRUE(text_box_pages_print(box, job));
  EXPECT_EQ(job.page_count, 1);
  EXPECT_DOUBLE_EQ(box.font.size, 20.0);
  EXPECT_EQ(box.wrap_width, 100);
  EXPECT_DOUBLE_EQ(box.line_spacing, 1.5);
  job.canvas.dc_release();
  std::string printed = text_of_pdf(pdf_);
  EXPECT_NE(printed.find("of two lines"), std::string::npos) << printed;
}

}  // namespace

// Printing under an X server (Xvfb started here, driven by xdotool): Ctrl+P
// in an editbox opens the print options window, the user leaves "PDF file"
// chosen and presses Return, and the PDF exists with the editbox's lines.
// The window is photographed into the build tree (print_options_under_x.png).
// The preview's toolbar is clicked the same way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "draw/tests/pdf_read_support.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x_driver.h"
#include "platform/tests/xwd_image.h"
#include "storage/tests/settings_test_support.h"
#include "tools/print/tw_print_preview.h"

namespace {

class PrintUnderX : public SettingsHome {};

TEST_F(PrintUnderX, CtrlPOpensThePrintOptionsAndReturnWritesThePdf) {
  std::string shot = root_ + "/screen.xwd";
  std::string pdf = root_ + "/printed.pdf";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  bool driven = true;
  bool photographed = false;
  auto run = [&](const std::string& args) {
    std::string command = "DISPLAY=" + driver.server.display + " timeout 60 xdotool " + args;
    driven = driven && std::system(command.c_str()) == 0;
  };
  int l = 0, t = 0, r = 0, b = 0, x = 0, y = 0;
  ProgramLines result = program_lines_run(
      PRAVIX_TOOLS_PRINT_SMOKE, pdf,
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "field %d %d", &x, &y) == 2) {
          run("sleep 0.3 key ctrl+p");
          return;
        }
        if (std::sscanf(line.c_str(), "print %d %d %d %d", &l, &t, &r, &b) == 4) {
          run("search --sync --onlyvisible --name '^Print$' windowfocus --sync");
          run("sleep 1");
          if (std::system(driver.xwd.c_str()) == 0) {
            std::ifstream in(shot, std::ios::binary);
            std::stringstream data;
            data << in.rdbuf();
            xwd_png_write(data.str(), l, t, r, b, std::string(PRAVIX_TOOLS_BINARY_DIR) + "/print_options_under_x.png");
            photographed = true;
          }
          run("key Return");
          return;
        }
      });
  std::string all;
  for (const std::string& line : result.lines) all += line + "\n";
  if (!result.lines.empty() && result.lines[0].find("headless") != std::string::npos) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driven) << all;
  EXPECT_TRUE(photographed) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_NE(all.find("printed\n"), std::string::npos) << all;
  EXPECT_EQ(access(pdf.c_str(), F_OK), 0) << all;
  std::string text = text_of_pdf(pdf);
  EXPECT_NE(text.find("printed line 80"), std::string::npos) << text;
}

// The text window's Print button clicked under X: the print options open,
// Return prints the window's text, and the window stays open until its OK
// button closes it.
TEST_F(PrintUnderX, TheTextWindowsPrintButtonPrintsItsText) {
  std::string shot = root_ + "/screen.xwd";
  std::string pdf = root_ + "/window.pdf";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  bool driven = true;
  bool photographed = false;
  auto run = [&](const std::string& args) {
    std::string command = "DISPLAY=" + driver.server.display + " timeout 60 xdotool " + args;
    driven = driven && std::system(command.c_str()) == 0;
  };
  int x = 0, y = 0, l = 0, t = 0, r = 0, b = 0, ok_x = 0, ok_y = 0;
  ProgramLines result = program_lines_run(
      PRAVIX_TOOLS_PRINT_SMOKE, pdf,
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}, {"PRINT_SMOKE_FORM", "text"}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "close %d %d", &ok_x, &ok_y) == 2) return;
        if (std::sscanf(line.c_str(), "button %d %d", &x, &y) == 2) {
          run("search --sync --onlyvisible --name '^Log$' windowfocus --sync");
          run("sleep 0.5 mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
          return;
        }
        if (std::sscanf(line.c_str(), "print %d %d %d %d", &l, &t, &r, &b) == 4) {
          run("search --sync --onlyvisible --name '^Print$' windowfocus --sync");
          run("sleep 1");
          if (std::system(driver.xwd.c_str()) == 0) {
            std::ifstream in(shot, std::ios::binary);
            std::stringstream data;
            data << in.rdbuf();
            xwd_png_write(data.str(), 0, 0, 1023, 767,
                          std::string(PRAVIX_TOOLS_BINARY_DIR) + "/print_text_window_under_x.png");
            photographed = true;
          }
          run("key Return");
          // Still open after its print: its OK button closes it.
          run("sleep 1 search --sync --onlyvisible --name '^Log$' mousemove --sync " + std::to_string(ok_x) + " " +
              std::to_string(ok_y) + " click 1");
          return;
        }
      });
  std::string all;
  for (const std::string& line : result.lines) all += line + "\n";
  if (!result.lines.empty() && result.lines[0].find("headless") != std::string::npos) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driven) << all;
  EXPECT_TRUE(photographed) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_NE(all.find("printed\n"), std::string::npos) << all;
  EXPECT_NE(text_of_pdf(pdf).find("window line 30"), std::string::npos);
}

// The print preview under X: Ctrl+P, Return in the print options with
// "Print Preview" checked; the preview's toolbar clicked (Zoom In twice,
// Next Page), photographed (print_preview_under_x.png), then Print All:
// the PDF holds the text and the zoom was kept.
TEST_F(PrintUnderX, ThePreviewsToolbarZoomsAndPrintsAll) {
  std::string shot = root_ + "/screen.xwd";
  std::string pdf = root_ + "/previewed.pdf";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  bool driven = true;
  bool photographed = false;
  auto run = [&](const std::string& args) {
    std::string command = "DISPLAY=" + driver.server.display + " timeout 60 xdotool " + args;
    driven = driven && std::system(command.c_str()) == 0;
  };
  auto click = [&](const Point& p) {
    run("mousemove --sync " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1 sleep 1");
  };
  std::map<int, Point> items;
  int l = 0, t = 0, r = 0, b = 0, x = 0, y = 0, command = 0;
  ProgramLines result = program_lines_run(
      PRAVIX_TOOLS_PRINT_SMOKE, pdf,
      {{"DISPLAY", driver.server.display.c_str()}, {"XDG_RUNTIME_DIR", root_.c_str()}, {"PRINT_SMOKE_FORM", "preview"}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "field %d %d", &x, &y) == 2) {
          run("sleep 0.3 key ctrl+p");
          return;
        }
        if (std::sscanf(line.c_str(), "print %d %d %d %d", &l, &t, &r, &b) == 4) {
          run("search --sync --onlyvisible --name '^Print$' windowfocus --sync key Return");
          return;
        }
        if (std::sscanf(line.c_str(), "item %d %d %d", &command, &x, &y) == 3) {
          items[command] = Point(x, y);
          return;
        }
        if (std::sscanf(line.c_str(), "preview %d %d %d %d", &l, &t, &r, &b) == 4) {
          run("search --sync --onlyvisible --name '^Print Preview$' windowfocus --sync sleep 1");
          click(items[kPreviewZoomIn]);
          click(items[kPreviewZoomIn]);
          click(items[kPreviewNextPage]);
          if (std::system(driver.xwd.c_str()) == 0) {
            std::ifstream in(shot, std::ios::binary);
            std::stringstream data;
            data << in.rdbuf();
            xwd_png_write(data.str(), l, t, r, b, std::string(PRAVIX_TOOLS_BINARY_DIR) + "/print_preview_under_x.png");
            photographed = true;
          }
          click(items[kPreviewPrintAll]);
          return;
        }
      });
  std::string all;
  for (const std::string& line : result.lines) all += line + "\n";
  if (!result.lines.empty() && result.lines[0].find("headless") != std::string::npos) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driven) << all;
  EXPECT_TRUE(photographed) << all;
  EXPECT_EQ(items.size(), 3u) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_NE(all.find("scale 1.2\n"), std::string::npos) << all;
  EXPECT_NE(all.find("printed\n"), std::string::npos) << all;
  EXPECT_NE(text_of_pdf(pdf).find("printed line 80"), std::string::npos);
}

}  // namespace

// Printing under an X server (Xvfb started here, driven by xdotool): Ctrl+P
// in an editbox opens the print options window, the user leaves "PDF file"
// chosen and presses Return, and the PDF exists with the editbox's lines.
// The window is photographed into the build tree (print_options_under_x.png).
// The preview's toolbar is clicked the same way. A PDF path typed right
// after a click on "Print Preview" is where the print goes; one that cannot
// be written ("/", folders that do not exist) is refused in an error the
// options window shows over itself (print_pdf_refused_under_x.png), and
// nothing is printed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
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
  bool photographed = false;
  auto run = [&](const std::string& args) { driver.run(args); };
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
          if (driver.photograph(l, t, r, b, std::string(PRAVIX_TOOLS_BINARY_DIR) + "/print_options_under_x.png"))
            photographed = true;
          run("key Return");
          return;
        }
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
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
  bool photographed = false;
  auto run = [&](const std::string& args) { driver.run(args); };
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
          if (driver.photograph(0, 0, 1023, 767,
                                std::string(PRAVIX_TOOLS_BINARY_DIR) + "/print_text_window_under_x.png"))
            photographed = true;
          run("key Return");
          // Still open after its print: its OK button closes it.
          run("sleep 1 search --sync --onlyvisible --name '^Log$' mousemove --sync " + std::to_string(ok_x) + " " +
              std::to_string(ok_y) + " click 1");
          return;
        }
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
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
  bool photographed = false;
  auto run = [&](const std::string& args) { driver.run(args); };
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
          if (driver.photograph(l, t, r, b, std::string(PRAVIX_TOOLS_BINARY_DIR) + "/print_preview_under_x.png"))
            photographed = true;
          click(items[kPreviewPrintAll]);
          return;
        }
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driver.driven) << all;
  EXPECT_TRUE(photographed) << all;
  EXPECT_EQ(items.size(), 3u) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_NE(all.find("scale 1.2\n"), std::string::npos) << all;
  EXPECT_NE(all.find("printed\n"), std::string::npos) << all;
  EXPECT_NE(text_of_pdf(pdf).find("printed line 80"), std::string::npos);
}

// Runs the print smoke program with the options left to the user: the
// "Print Preview" box is clicked, then the PDF field, the path typed, and
// Print clicked (from the Log window's Print button when from_text_window,
// else Ctrl+P in the editbox). With a shot name an "Error" window is
// expected instead of the print: it is photographed and answered, then the
// options are cancelled. The program's lines come back.
struct TypedPrint {
  std::string all;
  // The Log window's place before and after the pointer moved (no button
  // held) once its print was done.
  std::string log_before, log_after;
  bool log_open_after_click = false;  // its OK clicked once
  bool driven = true;
  bool error_shown = false;
  int code = -1;
  bool headless = false;
  int seconds = 0;  // how long the program ran
};

TypedPrint typed_print_run(XDriver& driver, const std::string& root, const std::string& typed,
                           const std::string& shot_name, bool from_text_window = false) {
  TypedPrint outcome;
  const std::string shot = root + "/screen.xwd";
  const std::string x = "DISPLAY=" + driver.server.display + " timeout 60 xdotool ";
  auto run = [&](const std::string& args) {
    if (std::system((x + args).c_str()) == 0) return;
    outcome.driven = false;
    outcome.all += "failed: xdotool " + args + "\n";
  };
  Point preview, pdf, go, stop, close;
  const auto started = std::chrono::steady_clock::now();
  ProgramLines result = program_lines_run(
      PRAVIX_TOOLS_PRINT_SMOKE, typed,
      {{"DISPLAY", driver.server.display.c_str()},
       {"XDG_RUNTIME_DIR", root.c_str()},
       {"PRINT_SMOKE_TYPED", "1"},
       {"PRINT_SMOKE_FORM", from_text_window ? "text" : ""}},
      [&](const std::string& line) {
        int px = 0, py = 0;
        if (std::sscanf(line.c_str(), "field %d %d", &px, &py) == 2) {
          run("sleep 0.3 key ctrl+p");
        } else if (std::sscanf(line.c_str(), "button %d %d", &px, &py) == 2) {
          run("search --sync --onlyvisible --name '^Log$' windowfocus --sync");
          run("sleep 0.5 mousemove --sync " + std::to_string(px) + " " + std::to_string(py) + " click 1");
        } else if (std::sscanf(line.c_str(), "close %d %d", &px, &py) == 2) {
          close = Point(px, py);
        } else if (std::sscanf(line.c_str(), "preview %d %d", &px, &py) == 2) {
          preview = Point(px, py);
        } else if (std::sscanf(line.c_str(), "pdf %d %d", &px, &py) == 2) {
          pdf = Point(px, py);
        } else if (std::sscanf(line.c_str(), "go %d %d", &px, &py) == 2) {
          go = Point(px, py);
        } else if (std::sscanf(line.c_str(), "stop %d %d", &px, &py) == 2) {
          stop = Point(px, py);
        } else if (line.rfind("print ", 0) == 0) {
          // On a bare X server a click gives the window the focus.
          run("search --sync --onlyvisible --name '^Print$' windowfocus --sync sleep 0.5");
          // The pointer rests on the box a moment, as a person's does: long
          // enough for the box's balloon to show, which the press in the
          // PDF field must take away before the field takes the keyboard.
          run("mousemove --sync " + std::to_string(preview.x) + " " + std::to_string(preview.y) + " click 1 sleep 1.5");
          run("mousemove --sync " + std::to_string(pdf.x) + " " + std::to_string(pdf.y) + " click 1 sleep 0.3");
          run("key ctrl+a sleep 0.2 type --delay 30 '" + typed + "'");
          run("sleep 0.3 mousemove --sync " + std::to_string(go.x) + " " + std::to_string(go.y) + " click 1");
          if (from_text_window && shot_name.empty()) {
            // Printed: the Log window stays where it is while the pointer
            // moves with no button held, and its OK button closes it.
            const std::string where = x + "search --onlyvisible --name '^Log$' getwindowgeometry 2>/dev/null";
            run("sleep 1.5");
            outcome.log_before = command_output(where);
            run("mousemove_relative --sync 120 90 sleep 0.3 mousemove_relative --sync 60 40 sleep 0.5");
            outcome.log_after = command_output(where);
            run("mousemove --sync " + std::to_string(close.x) + " " + std::to_string(close.y) + " click 1 sleep 1");
            outcome.log_open_after_click = !command_output(where).empty();
            return;
          }
          // A path that cannot be written: the error shows over the
          // options, which stay open; it is answered, then the options
          // cancelled.
          if (shot_name.empty()) return;
          const std::string quick = "DISPLAY=" + driver.server.display + " timeout 10 xdotool ";
          outcome.error_shown =
              !command_output(quick + "search --sync --onlyvisible --name '^Error$' 2>/dev/null").empty();
          if (!outcome.error_shown) return;
          run("sleep 1");
          if (std::system(driver.xwd.c_str()) == 0) {
            std::ifstream in(shot, std::ios::binary);
            std::stringstream data;
            data << in.rdbuf();
            xwd_png_write(data.str(), 0, 0, 1023, 767, std::string(PRAVIX_TOOLS_BINARY_DIR) + "/" + shot_name);
          }
          // A click in the window of the name shown last gives it the focus
          // (a bare X server gives none), then the key; tried again while
          // it stays.
          auto answer = [&](const char* name, const char* key) {
            const std::string find = quick + "search --onlyvisible --name '^" + name + "$' 2>/dev/null";
            for (int attempt = 0; attempt < 5; ++attempt) {
              std::string ids = command_output(find);
              while (!ids.empty() && ids.back() == '\n') ids.pop_back();
              if (ids.empty()) return;
              const size_t cut = ids.find_last_of('\n');
              const std::string id = ids.substr(cut == std::string::npos ? 0 : cut + 1);
              std::system((quick + "mousemove --window " + id + " 40 60 click 1 >/dev/null 2>&1").c_str());
              std::system((quick + "sleep 0.3 key " + key + " sleep 0.5 >/dev/null 2>&1").c_str());
            }
            outcome.driven = false;
            outcome.all += std::string("failed: ") + name + " stays\n";
          };
          answer("Error", "Return");
          // The options stayed open for another path: cancelled.
          run("sleep 1 mousemove --sync " + std::to_string(stop.x) + " " + std::to_string(stop.y) + " click 1");
        }
      });
  for (const std::string& line : result.lines) outcome.all += line + "\n";
  outcome.headless = !result.lines.empty() && result.lines[0].find("headless") != std::string::npos;
  outcome.code = result.exit_code;
  outcome.seconds =
      static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count());
  return outcome;
}

TEST_F(PrintUnderX, APdfPathTypedRightAfterThePreviewBoxIsWhereThePrintGoes) {
  XDriver driver;
  if (std::string why = driver.start(root_ + "/screen.xwd"); !why.empty()) GTEST_SKIP() << why;
  const std::string pdf = root_ + "/typed.pdf";
  TypedPrint outcome = typed_print_run(driver, root_, pdf, "");
  if (outcome.headless) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(outcome.driven) << outcome.all;
  EXPECT_EQ(outcome.code, 0) << outcome.all;
  EXPECT_EQ(access(pdf.c_str(), F_OK), 0) << outcome.all;
  EXPECT_NE(text_of_pdf(pdf).find("printed line 80"), std::string::npos);
}

TEST_F(PrintUnderX, FromTheTextWindowATypedPathPrintsAndTheWindowStaysPut) {
  XDriver driver;
  if (std::string why = driver.start(root_ + "/screen.xwd"); !why.empty()) GTEST_SKIP() << why;
  const std::string pdf = root_ + "/typed-log.pdf";
  TypedPrint outcome = typed_print_run(driver, root_, pdf, "", true);
  if (outcome.headless) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(outcome.driven) << outcome.all;
  EXPECT_EQ(outcome.code, 0) << outcome.all;
  EXPECT_EQ(access(pdf.c_str(), F_OK), 0) << outcome.all;
  EXPECT_NE(text_of_pdf(pdf).find("window line 30"), std::string::npos);
  EXPECT_NE(outcome.log_before.find("Position"), std::string::npos) << outcome.all;
  EXPECT_EQ(outcome.log_after, outcome.log_before);
  EXPECT_FALSE(outcome.log_open_after_click) << "the first click after the print was not the Log's own";
}

TEST_F(PrintUnderX, APdfPathThatCannotBeWrittenIsRefusedWhereItWasTyped) {
  XDriver driver;
  if (std::string why = driver.start(root_ + "/screen.xwd"); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    std::string typed;
    std::string written;  // where a print would land
    const char* shot;
  } cases[] = {
      {"/", "", "print_pdf_refused_under_x.png"},
      {root_ + "/no/such/folder/x.pdf", root_ + "/no/such/folder/x.pdf", "print_pdf_refused_folder_under_x.png"},
      {"no/such/folder/x.pdf", "", "print_pdf_refused_relative_under_x.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypedPrint outcome = typed_print_run(driver, root_, c.typed, c.shot);
    if (outcome.headless) GTEST_SKIP() << "no X11 presenter";
    EXPECT_TRUE(outcome.driven) << outcome.all;
    EXPECT_TRUE(outcome.error_shown) << outcome.all;
    EXPECT_EQ(outcome.code, 0) << outcome.all;
    // Cancelled at once: the program ended before its minute.
    EXPECT_LT(outcome.seconds, 45) << outcome.all;
    if (!c.written.empty()) {
      EXPECT_NE(access(c.written.c_str(), F_OK), 0);
    }
  }
}

}  // namespace

// The file path box under an X server (Xvfb started here, driven by
// xdotool): a name typed into the box, Ctrl+B, and, where the desktop has no
// file chooser, the framework's file picker that starts in the box's base
// folder; the file typed into its path field comes back into the box
// relative to the base, and the window is photographed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/tests/program_lines.h"
#include "platform/tests/x_driver.h"
#include "platform/tests/xwd_image.h"
#include "storage/tests/settings_test_support.h"

namespace {

class FileBoxUnderX : public SettingsHome {};

TEST_F(FileBoxUnderX, CtrlBBrowsesThroughThePickerIntoTheBoxRelativeToTheBase) {
  std::string shot = root_ + "/screen.xwd";
  XDriver driver;
  if (std::string why = driver.start(shot); !why.empty()) GTEST_SKIP() << why;
  const std::string folder = root_ + "/work";
  std::filesystem::create_directories(folder + "/sub");
  std::ofstream(folder + "/sub/b.txt") << "b\n";
  // No chooser on the program's PATH and no session bus: the system's
  // file dialog asks through the framework's file picker.
  const std::string no_programs = root_ + "/no-programs";
  std::filesystem::create_directories(no_programs);
  bool driven = true;
  bool photographed = false;
  auto run = [&](const std::string& args) {
    // Each step ends within a minute, the wait for the picker included.
    std::string command = "DISPLAY=" + driver.server.display + " timeout 60 xdotool " + args;
    driven = driven && std::system(command.c_str()) == 0;
  };
  int l = 0, t = 0, width = 0, height = 0, x = 0, y = 0;
  ProgramLines result = program_lines_run(
      PRAVIX_TOOLS_FILE_SMOKE, "60000",
      {{"DISPLAY", driver.server.display.c_str()},
       {"XDG_RUNTIME_DIR", root_.c_str()},
       {"PATH", no_programs.c_str()},
       {"DBUS_SESSION_BUS_ADDRESS", nullptr},
       {"PRAVIX_FILE_SMOKE_FOLDER", folder.c_str()}},
      [&](const std::string& line) {
        if (std::sscanf(line.c_str(), "ready %d %d %d %d", &l, &t, &width, &height) == 4) return;
        if (std::sscanf(line.c_str(), "file %d %d", &x, &y) == 2) {
          // A bare name typed, then Ctrl+B: the picker opens in the base
          // folder (the name has no folder of its own), its path field
          // focused with the folder selected; the file's path below it is
          // typed after the folder.
          run("sleep 0.3 type --delay 60 notes");
          run("key ctrl+b");
          run("search --sync --onlyvisible --name '^Choose File$' windowfocus --sync");
          run("sleep 1 key End");
          run("sleep 0.3 type --delay 60 sub/b.txt");
          run("sleep 0.3 key Return");
          return;
        }
        if (line.rfind("chosen ", 0) == 0) {
          photographed = driver.photograph(l, t, l + width - 1, t + height - 1,
                                           std::string(PRAVIX_TOOLS_BINARY_DIR) + "/file_box_under_x.png");
        }
      });
  std::string all = program_lines_text(result);
  if (program_lines_headless(result)) GTEST_SKIP() << "no X11 presenter";
  EXPECT_TRUE(driven) << all;
  EXPECT_TRUE(photographed) << all;
  EXPECT_EQ(result.exit_code, 0) << all;
  EXPECT_NE(all.find("chosen sub/b.txt\n"), std::string::npos) << all;
  EXPECT_NE(all.find("text sub/b.txt\n"), std::string::npos) << all;
}

}  // namespace

// Window and control images headless: the capture dialogs answered by
// their test hook, opened by the window command 11371 and the control
// command "Capture control image"; files read back (a PNG's size is the
// drawn size times the factor), the clipboard's image, the factor and path
// checks, the remembered path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/tests/input_test_support.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_config.h"
#include "system/tw_clipboard.h"
#include "system/tw_person_paths.h"
#include "tools/capture/tw_capture.h"
#include "tools/tw_tools.h"
#include "window/tw_window_commands.h"

namespace {

constexpr uint32_t kDibFormat = 8;  // the clipboard's device-independent bitmap

std::function<void(WindowBase&)>& dialog_act() {
  static std::function<void(WindowBase&)> act;
  return act;
}

// The width and height of a PNG file (its header), -1 when it is none.
std::pair<int, int> png_size(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char b[24] = {};
  if (!in.read(reinterpret_cast<char*>(b), 24) || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return {-1, -1};
  auto be = [&](int at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
  return {be(16), be(20)};
}

// A Linux path in the program's form.
String wide_of(const std::string& text) {
  String out;
  multibyte_to_wide(text.c_str(), static_cast<int>(text.size()), &out, 65001);
  return path_from_person(out);
}

class CaptureTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // The capture lets the screen settle for a while: the real clock.
    user_clock_set(nullptr);
    tick_count_source_set(nullptr);
    char pattern[] = "/tmp/pravix-capture-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    dialog_act() = nullptr;
    capture_dialog_hook_set([](WindowBase& dialog) {
      ++opened();
      if (dialog_act()) dialog_act()(dialog);
    });
    opened() = 0;
    tools_install();
    field.edit_options.add(EditOption::MultiLine);
    place(&field, 60);
    field.text_set("captured text");
  }
  void TearDown() override {
    tools_uninstall();
    capture_dialog_hook_set(nullptr);
    InputTest::TearDown();
    std::string rm = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(rm.c_str()), 0);
  }
  static int& opened() {
    static int n = 0;
    return n;
  }
  Size client_size() {
    Rect r;
    EXPECT_TRUE(w.client_rect_get(&r));
    return Size(r.width(), r.height());
  }
  Editbox field;
  std::string dir_;
};

// The window's image in a file: its size is the client size times the
// factor; a factor of 0.5 halves both sides.
TEST_F(CaptureTest, AWindowSavedToPngHasItsSizeTimesTheFactor) {
  const Size size = client_size();
  for (double factor : {1.0, 0.5}) {
    SCOPED_TRACE(factor);
    std::string path = dir_ + "/window-" + std::to_string(static_cast<int>(factor * 10)) + ".png";
    ASSERT_TRUE(window_image_save(w, wide_of(path), 0, 100, factor));
    std::pair<int, int> png = png_size(path);
    EXPECT_EQ(png.first, static_cast<int>(std::lround(size.width * factor)));
    EXPECT_EQ(png.second, static_cast<int>(std::lround(size.height * factor)));
  }
  // An unwritable place is reported, and nothing is left.
  boxes_seen().clear();
  EXPECT_FALSE(window_image_save(w, wide_of(dir_ + "/missing/x.png"), 0, 100, 1.0));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Save Window Image");
}

// Copied: the clipboard holds the image.
TEST_F(CaptureTest, TheCopyPutsTheImageOnTheClipboard) {
  clipboard_empty();
  ASSERT_TRUE(window_image_copy(w, kCaptureGreyscaleText, 1.0));
  String dib;
  ASSERT_TRUE(clipboard_data_get(&dib, kDibFormat));
  ASSERT_GE(dib.length, 40);
  int32_t width = 0;
  std::memcpy(&width, dib.c_str() + 4, 4);
  EXPECT_EQ(width, client_size().width);
}

// Command 11371 of the window menu opens "Capture Window Image"; the save
// is remembered for the next time; a factor of 0 and an empty path keep
// the dialog open with their messages; Cancel captures nothing.
TEST_F(CaptureTest, TheWindowCommandOpensTheDialogWithItsChecks) {
  std::string path = dir_ + "/menu.png";
  std::string typed = path;
  int runs = 0;
  dialog_act() = [&](WindowBase& dialog) {
    ++runs;
    if (runs == 1) capture_dialog_choose(dialog, 2, typed.c_str(), true, false, 0.0);  // the scale is invalid
    else if (runs == 2) capture_dialog_choose(dialog, 2, "", true, false, 1.0);       // no path
    else capture_dialog_choose(dialog, 2, typed.c_str(), true, false, 0.5);
  };
  boxes_seen().clear();
  w.command_send(kCommandCaptureDialog, 0);
  EXPECT_EQ(runs, 3);
  ASSERT_GE(boxes_seen().size(), 2u);
  EXPECT_EQ(boxes_seen()[0].text, u"The scale is invalid.");
  EXPECT_EQ(boxes_seen()[1].text, u"The image filepath must be specified.");
  EXPECT_EQ(png_size(path).first, static_cast<int>(std::lround(client_size().width * 0.5)));
  String remembered;
  ASSERT_TRUE(global_string_get("Capture", "Filepath", &remembered));
  EXPECT_NE(std::string(remembered.c_str()).find("menu.png"), std::string::npos);
  // Cancel: nothing happens.
  unlink(path.c_str());
  dialog_act() = [](WindowBase& dialog) { dialog.command(kCommandCancel); };
  w.command_send(kCommandCaptureDialog, 0);
  EXPECT_NE(access(path.c_str(), F_OK), 0);
}

// A control's "Capture control image": the dialog over the control, the
// control's image saved at its size times the factor.
TEST_F(CaptureTest, AControlIsCapturedThroughItsCommand) {
  std::string path = dir_ + "/control.png";
  std::string typed = path;
  dialog_act() = [&](WindowBase& dialog) { capture_dialog_choose(dialog, 2, typed.c_str(), false, false, 0.5); };
  ASSERT_TRUE(field.command_run(command_value(CommandId::CaptureImage), CommandRunFlag::None, 0));
  EXPECT_EQ(opened(), 1);
  const Rect& r = field.rect_get();
  std::pair<int, int> png = png_size(path);
  EXPECT_EQ(png.first, static_cast<int>(std::lround(r.width() * 0.5)));
  EXPECT_EQ(png.second, static_cast<int>(std::lround(r.height() * 0.5)));
}

}  // namespace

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
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/tests/input_test_support.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_config.h"
#include "storage/tw_settings_access.h"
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
String capture_path_of(const std::string& text) {
  String out;
  multibyte_to_wide(text.c_str(), static_cast<int>(text.size()), &out, 65001);
  return path_from_person(out);
}

// A control that notes, whenever it paints, its window's client width and
// the control font size.
class PaintProbe : public Control {
 public:
  explicit PaintProbe(WindowBase& host) : host_(host) {}
  std::vector<std::pair<int, double>> seen;

 protected:
  void paint(Canvas& canvas, const LookState& look) override {
    Rect r;
    host_.client_rect_get(&r);
    seen.emplace_back(r.width(), control_font_size_get());
    Control::paint(canvas, look);
  }

 private:
  WindowBase& host_;
};

std::string file_text(const String& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
    ASSERT_TRUE(window_image_save(w, capture_path_of(path), CaptureFlag::None, 100, factor));
    std::pair<int, int> png = png_size(path);
    EXPECT_EQ(png.first, static_cast<int>(std::lround(size.width * factor)));
    EXPECT_EQ(png.second, static_cast<int>(std::lround(size.height * factor)));
  }
  // An unwritable place is reported, and nothing is left.
  boxes_seen().clear();
  EXPECT_FALSE(window_image_save(w, capture_path_of(dir_ + "/missing/x.png"), CaptureFlag::None, 100, 1.0));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Save Window Image");
}

// Copied: the clipboard holds the image.
TEST_F(CaptureTest, TheCopyPutsTheImageOnTheClipboard) {
  clipboard_empty();
  ASSERT_TRUE(window_image_copy(w, CaptureFlag::GreyscaleText, 1.0));
  String dib;
  ASSERT_TRUE(clipboard_data_get(&dib, kDibFormat));
  ASSERT_GE(dib.length, 40);
  int32_t width = 0;
  std::memcpy(&width, dib.c_str() + 4, 4);
  EXPECT_EQ(width, client_size().width);
  // Ctrl+Alt+F5 copies the same image at once.
  clipboard_empty();
  keys({{kKeyF5, kKeyFlagCtrl | kKeyFlagAlt}});
  ASSERT_TRUE(clipboard_data_get(&dib, kDibFormat));
  ASSERT_GE(dib.length, 40);
  std::memcpy(&width, dib.c_str() + 4, 4);
  EXPECT_EQ(width, client_size().width);
}

// A capture for printing draws the interface 1.5 times larger when the work
// area holds the window at least twice over (the control font and the
// client area grow together), and not otherwise; the image keeps the
// window's width, and the window, the font size and the settings file are
// as they were.
TEST_F(CaptureTest, APrintCaptureDrawsTheInterfaceLargerOnlyWhereThereIsRoom) {
  PaintProbe probe(w);
  place(&probe, 20);
  const Rect work = w.work_area_get();
  struct Case {
    Rect frame;
    bool enlarged;
  } cases[] = {{Rect(100, 100, 399, 299), true}, {work, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enlarged);
    w.frame_rect_set(c.frame, 1);
    const Size before = client_size();
    const double font = control_font_size_get();
    const std::string settings = file_text(settings_ini_path_get());
    probe.seen.clear();
    Bitmap image;
    ASSERT_TRUE(window_image_render(w, image, CaptureFlag::Enlarge, 1.0));
    ASSERT_FALSE(probe.seen.empty());
    // Drawn at about 1.5 times the width (the frame's own rules may take a
    // few pixels), in a font of 1.5 times the size.
    const int drawn_width = probe.seen.back().first;
    if (c.enlarged) {
      EXPECT_GE(drawn_width, before.width * 1.4);
      EXPECT_LE(drawn_width, before.width * 1.5 + 1);
    } else {
      EXPECT_EQ(drawn_width, before.width);
    }
    EXPECT_EQ(probe.seen.back().second, c.enlarged ? font * 1.5 : font);
    EXPECT_EQ(image.width, before.width);
    // The height in proportion to the enlarged window's.
    EXPECT_NEAR(image.pixel_height(), before.height, before.height * 0.1);
    EXPECT_EQ(client_size().width, before.width);
    EXPECT_EQ(client_size().height, before.height);
    EXPECT_EQ(control_font_size_get(), font);
    EXPECT_EQ(file_text(settings_ini_path_get()), settings);
  }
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
  dialog_act() = [](WindowBase& dialog) { dialog.command_send(kCommandCancel, 0); };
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

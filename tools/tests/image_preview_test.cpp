// The image preview headless: a PNG with transparent pixels on the
// checkerboard (no frame controls), an animated GIF of five frames stepped
// through with wrapping and a typed frame number, the zoom's limits through
// the buttons, the scale field and the wheel, and the file path box's
// Preview opening it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/controls_test_support.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_image.h"
#include "tools/paths/tw_file_browse_editbox.h"
#include "tools/pickers/tw_image_preview.h"
#include "tools/tests/path_box_test_support.h"
#include "window/tw_menu.h"

namespace {

std::string text_of(Editbox* box) {
  String text;
  box->text_get(text);
  return text.c_str();
}

// A GIF of `frames` frames of one pixel each.
std::string gif_frames(int frames) {
  std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
  gif += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  for (int i = 0; i < frames; ++i) {
    gif += std::string("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
    gif += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
    gif += std::string("\x02\x02\x44\x01\x00", 5);
  }
  gif += "\x3b";
  return gif;
}

class ImagePreviewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    folder_ = root_ + "/images";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    image_preview_window_hook_set(nullptr);
    WindowTest::TearDown();
  }
  String wide(const std::string& linux_path) { return pb_wide(pb_drive(linux_path)); }
  std::string folder_;
};

TEST_F(ImagePreviewTest, PngShowsOnTheCheckerboardWithoutFrameControls) {
  // 8 x 4, 32 bits: left half opaque blue, right half fully transparent.
  Bitmap source;
  ASSERT_TRUE(source.create(8, 4, 32));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) source.pixel_set(x, y, x < 4 ? 0xFFFF0000u : 0x00000000u);
  const std::string png = folder_ + "/half.png";
  ASSERT_TRUE(picture_save_file(pb_drive(png).c_str(), source, 100, 0));
  ImagePreview preview;
  ASSERT_TRUE(preview.load(wide(png)));
  EXPECT_EQ(preview.frame_count(), 1);
  EXPECT_TRUE(preview.previous->is_hidden());
  EXPECT_TRUE(preview.frame_field->is_hidden());
  const Bitmap& shown = preview.picture_get();
  ASSERT_EQ(shown.width, 8);
  EXPECT_EQ(shown.pixel_get(0, 0) & 0xFFFFFF, 0xFF0000u);
  // Transparent pixels take the squares: (4..7, 0..3) is the second square.
  EXPECT_EQ(shown.pixel_get(4, 0) & 0xFFFFFF, kPreviewSquareDark);
  EXPECT_FALSE(preview.average_color_get().is_none());
  // Previous and Next do nothing with one frame; a file that is no image
  // fails and changes nothing.
  preview.command_message(kCommandPreviewFrameNext, 0);
  EXPECT_EQ(preview.frame_current(), 0);
  std::ofstream(folder_ + "/broken.png") << "not an image";
  EXPECT_FALSE(preview.load(wide(folder_ + "/broken.png")));
  EXPECT_EQ(preview.picture_get().width, 8);
}

// The average colour names the colour the pixels hold (0xFF3070C0 is
// C07030: alpha, blue, green, red from the high byte down), through a saved
// PNG, in 32 and 24 bits.
TEST_F(ImagePreviewTest, TheAverageColourIsThePixelsColour) {
  struct Case {
    int bits;
    uint32_t value;
  } cases[] = {{32, 0xFF3070C0u}, {24, 0x3070C0u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    Bitmap source;
    ASSERT_TRUE(source.create(4, 4, c.bits));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) source.pixel_set(x, y, c.value);
    const std::string png = folder_ + "/colour" + std::to_string(c.bits) + ".png";
    ASSERT_TRUE(picture_save_file(pb_drive(png).c_str(), source, 100, 0));
    ImagePreview preview;
    ASSERT_TRUE(preview.load(wide(png)));
    EXPECT_EQ(preview.picture_get().pixel_color_get(1, 1), Color::from_rgb(0xC0, 0x70, 0x30));
    String hex;
    preview.average_color_get().hex_format(&hex);
    EXPECT_STREQ(hex.c_str(), "C07030");
  }
}

TEST_F(ImagePreviewTest, GifFramesWrapAndATypedFrameIsLimited) {
  const std::string gif = folder_ + "/five.gif";
  std::ofstream(gif, std::ios::binary) << gif_frames(5);
  static int previous_count = 0;
  static std::string field_after_previous, field_after_next;
  static int typed_frame = -1;
  image_preview_window_hook_set([](ImagePreview& p) {
    previous_count = p.frame_count();
    EXPECT_EQ(text_of(p.frame_field), "1/5");
    EXPECT_FALSE(p.next->is_hidden());
    p.command_message(kCommandPreviewFramePrevious, 0);
    field_after_previous = text_of(p.frame_field);
    p.command_message(kCommandPreviewFrameNext, 0);
    field_after_next = text_of(p.frame_field);
    p.frame_field->text_set("9");
    p.host_notices().control_edit_ends(p.frame_field);
    typed_frame = p.frame_current();
  });
  ASSERT_TRUE(image_preview_show(nullptr, wide(gif), nullptr));
  EXPECT_EQ(previous_count, 5);
  EXPECT_EQ(field_after_previous, "5/5");
  EXPECT_EQ(field_after_next, "1/5");
  EXPECT_EQ(typed_frame, 4);
}

TEST_F(ImagePreviewTest, ZoomStaysWithinItsLimits) {
  ImagePreview preview;
  struct Case {
    double from;
    int command;
    double to;
  } cases[] = {
      {1.0, kCommandPreviewZoomOut, 0.1},
      {19.5, kCommandPreviewZoomIn, 20.0},
      {2.0, kCommandPreviewZoomIn, 3.0},
      {0.1, kCommandPreviewZoomOut, 0.1},
  };
  for (const Case& c : cases) {
    preview.zoom_set(c.from, false);
    preview.command_message(c.command, 0);
    EXPECT_DOUBLE_EQ(preview.zoom_get(), c.to) << c.from;
  }
  EXPECT_EQ(text_of(preview.scale), "0.1");
  // A number typed into the scale field, limited; the field keeps it.
  preview.scale->text_set("35");
  preview.host_notices().control_edit_ends(preview.scale);
  EXPECT_DOUBLE_EQ(preview.zoom_get(), 20.0);
  EXPECT_EQ(text_of(preview.scale), "35");
}

TEST_F(ImagePreviewTest, AForwardWheelNotchOverTheImageMakesItSmaller) {
  const std::string gif = folder_ + "/one.gif";
  std::ofstream(gif, std::ios::binary) << gif_frames(1);
  static double zoom_after_notch = 0;
  image_preview_window_hook_set([](ImagePreview& p) {
    p.zoom_set(1.0, false);
    const Rect r = p.canvas->rect_get();
    Point over((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    p.point_client_to_screen(over);
    SendMessageW(p.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(over.x, over.y));
    zoom_after_notch = p.zoom_get();
  });
  ASSERT_TRUE(image_preview_show(nullptr, wide(gif), nullptr));
  EXPECT_NEAR(zoom_after_notch, 0.8, 1e-9);
}

TEST_F(ImagePreviewTest, TheFileBoxPreviewOpensTheImage) {
  const std::string gif = folder_ + "/one.gif";
  std::ofstream(gif, std::ios::binary) << gif_frames(1);
  static std::u16string shown;
  image_preview_window_hook_set([](ImagePreview& p) { shown = p.picture_get().width > 0 ? u"yes" : u"no"; });
  Window window;
  FileBrowseEditbox box;
  box.window_set(&window);
  box.text_set_wide(pb_u16(gif).c_str());
  box.command_run(kCommandFilePreview, CommandRunFlag::None, 0);
  box.window_set(nullptr);
  EXPECT_EQ(shown, u"yes");
}

}  // namespace

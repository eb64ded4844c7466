// The image control: its menu only with an image, the sizes it asks for,
// the aspect-preserving image rectangle, "Save image as" writing the file or
// reporting the failure, and a 32-bit image blended over the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "controls/forms/tw_form_builder.h"
#include "controls/window/tw_window.h"
#include "draw/tw_surface.h"
#include "system/tw_person_paths.h"
#include "tools/image/tw_image_control.h"
#include "tools/tw_tools.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tests/window_test_support.h"
#include "window/tw_menu.h"

namespace {

std::unique_ptr<Picture> image_test_picture(int width, int height) {
  auto picture = std::make_unique<Picture>();
  EXPECT_TRUE(picture->pixels.create(width, height, 24));
  return picture;
}

// The program's form of a Linux path.
String image_test_wide(const std::string& s) {
  String out;
  std::u16string wide(s.begin(), s.end());
  out.assign_wide(path_from_person(wide).c_str());
  return out;
}

class ImageControlTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
    image.window_set(&w);
    image.rect_set(Rect(0, 0, 299, 299));
    image.display_set(true);
    folder_ = std::filesystem::temp_directory_path() / ("pravix-image-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    image.window_set(nullptr);
    window_.reset();
    std::filesystem::remove_all(folder_);
    WindowTest::TearDown();
  }
  std::vector<std::string> menu_labels() {
    Menu menu;
    image.context_menu().build_all(menu, 1, Point(10, 10));
    std::vector<std::string> out;
    for (int i = 0; i < menu.count(); ++i) {
      if (menu.at(i)->text.length) out.push_back(menu.at(i)->text.c_str());
    }
    return out;
  }
  std::unique_ptr<Window> window_ = std::make_unique<Window>();
  Window& w = *window_;
  PictureImageControl image;
  std::filesystem::path folder_;
};

TEST_F(ImageControlTest, SaveImageAsIsOfferedOnlyForAnImageThatMayBeExported) {
  auto has_save = [&]() {
    auto items = menu_labels();
    return std::find(items.begin(), items.end(), "Save image as") != items.end();
  };
  EXPECT_TRUE(image.is_empty());
  EXPECT_FALSE(has_save());
  image.picture_set(image_test_picture(100, 50));
  EXPECT_FALSE(image.is_empty());
  EXPECT_TRUE(has_save());
  image.no_export = true;
  EXPECT_FALSE(has_save());
  // Attached to a window, an image control has no border.
  EXPECT_EQ(image.border_px(), 0);
}

TEST_F(ImageControlTest, TheImageKeepsItsAspectInTheRectangleAndInTheHeightAsked) {
  image.picture_set(image_test_picture(100, 50));
  EXPECT_EQ(image.image_size().width, 100);
  EXPECT_EQ(image.image_size().height, 50);
  // A 20-pixel-high rectangle takes a 40-pixel-wide image, centred.
  image.rect_set(Rect(0, 0, 99, 19));
  Rect r = image.image_rect();
  EXPECT_EQ(r.width(), 40);
  EXPECT_EQ(r.left, 30);
  image.keep_rect = true;
  EXPECT_EQ(image.image_rect().width(), 100);
  // The height for a width: the image's proportion, at most the fixed height.
  image.fixed_height = 1000;
  EXPECT_EQ(static_cast<Control&>(image).natural_height_get(300), 150);
  image.fixed_height = 40;
  EXPECT_EQ(static_cast<Control&>(image).natural_height_get(300), 40);
  image.height_set(30);
  EXPECT_EQ(image.fixed_width, 60);
}

TEST_F(ImageControlTest, ExportingWritesTheFileOrReportsTheFailure) {
  image.picture_set(image_test_picture(8, 4));
  const std::string good = (folder_ / "shot.png").string();
  static std::u16string reported;
  reported.clear();
  ButtonMessageHook previous = button_message_hook_set([](const ButtonMessage& m) {
    reported = std::u16string(m.text.w_str(), m.text.length_wide());
    return 0;
  });
  EXPECT_TRUE(image.export_to(image_test_wide(good)));
  button_message_hook_set(previous);
  EXPECT_TRUE(std::filesystem::exists(good));
  EXPECT_EQ(reported.rfind(u"The image was exported successfully.", 0), 0u);
  // An extension no image format answers to.
  const std::string bad = (folder_ / "shot.xyz").string();
  boxes_seen().clear();
  EXPECT_FALSE(image.export_to(image_test_wide(bad)));
  EXPECT_FALSE(std::filesystem::exists(bad));
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Save Image As");
  EXPECT_EQ(boxes_seen()[0].text, u"Failed to save image file.\r\n\r\nFile:  " + std::u16string(bad.begin(), bad.end()));
}

TEST_F(ImageControlTest, TheFormBuilderMakesAPictureImageControlOnceTheToolsAreInstalled) {
  tools_install();
  FormBuilder form;
  EXPECT_NE(dynamic_cast<PictureImageControl*>(form.image_add(LayoutFlag::NewRow)), nullptr);
  tools_uninstall();
  FormBuilder plain;
  EXPECT_EQ(dynamic_cast<ImageControl*>(plain.image_add(LayoutFlag::NewRow)), nullptr);
}

// An image control that shows a bitmap of its own.
class BitmapImage : public ImageControl {
 public:
  Bitmap bitmap;
  Bitmap* bitmap_source() override { return &bitmap; }
};

// A 32-bit image filling its rectangle is blended by its alpha over what is
// painted below it, here a known grey: the opaque third is its own colour,
// the half-transparent blue third lies halfway between blue and the grey,
// the transparent third shows the grey.
TEST_F(ImageControlTest, AThirtyTwoBitImageIsBlendedOverTheBackgroundByItsAlpha) {
  BitmapImage blended;
  ASSERT_TRUE(blended.bitmap.create(6, 6, 32));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      uint32_t argb = x < 2 ? 0xFF00C000u : x < 4 ? 0x80FF0000u : 0x00000000u;
      blended.bitmap.pixel_set(x, y, argb);
    }
  }
  blended.draw_flags = ImageDrawFlag::Fill;
  blended.window_set(&w);
  blended.rect_set(Rect(20, 20, 139, 79));
  blended.display_set(true);
  OffscreenSurface surface;
  ASSERT_TRUE(surface.create(Size(200, 120), 32, nullptr));
  const int grey = 0x60;
  surface.canvas.rect_fill(Rect(0, 0, 199, 119), Color::from_rgb(grey, grey, grey));
  blended.window_paint(surface.canvas);
  // Probes in the middle of each third of the image, away from the
  // resampled edges. Raw 32-bit values are 0xAABBGGRR.
  const Rect r = blended.image_rect();
  ASSERT_GT(r.width(), 30);
  const int y = (r.top + r.bottom) / 2;
  const COLORREF opaque = GetPixel(surface.canvas.hdc, r.left + r.width() / 6, y);
  const COLORREF half = GetPixel(surface.canvas.hdc, r.left + r.width() / 2, y);
  const COLORREF clear = GetPixel(surface.canvas.hdc, r.left + r.width() * 5 / 6, y);
  EXPECT_EQ(opaque, RGB(0, 0xC0, 0));
  EXPECT_EQ(clear, RGB(grey, grey, grey));
  auto near = [](int got, int wanted) { return std::abs(got - wanted) <= 3; };
  EXPECT_TRUE(near(GetBValue(half), 0x80 + grey * 127 / 255)) << std::hex << half;
  EXPECT_TRUE(near(GetGValue(half), grey * 127 / 255)) << std::hex << half;
  EXPECT_TRUE(near(GetRValue(half), grey * 127 / 255)) << std::hex << half;
  blended.window_set(nullptr);
}

}  // namespace

// Images another program copies (xclip owning the X clipboard) in the
// formats beyond PNG and BMP are read as CF_DIB through the image library
// the framework's start-up hands the clipboard. Skipped (with the reason)
// only when Xvfb cannot start here or xclip is missing.
#include "window/tests/x11_window_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "draw/tests/image_fixtures.h"
#include "draw/tw_image.h"
#include "platform/tests/program_lines.h"
#include "platform/tests/x11_desktop.h"
#include "system/tw_clipboard.h"

namespace {

class X11ClipboardImageTest : public X11WindowTest {};

// 32 x 16 in four 16 x 8 quarters: green, red / blue, white.
const Color kClipQuarters[4] = {Color::from_rgb(0, 255, 0), Color::from_rgb(255, 0, 0), Color::from_rgb(0, 0, 255),
                                Color::from_rgb(255, 255, 255)};

std::string clip_quarters_file(int format) {
  Bitmap picture =
      fixtures::bitmap_filled(32, 16, 24, [](int x, int y) { return kClipQuarters[(y / 8) * 2 + x / 16].word(); });
  Image image;
  String bytes;
  EXPECT_TRUE(image_load_picture_data(&image, picture));
  EXPECT_TRUE(image_encode(image, &bytes, format, 100, kImageJpegSubsampling444));
  return bytes_of(bytes);
}

// xclip takes the CLIPBOARD with the file's bytes as the one target (it
// serves them from the background until another owner takes it).
bool clip_offer(const std::string& display, const std::string& folder, const char* target, const std::string& bytes) {
  std::string path = folder + "/offered";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  std::string command = "DISPLAY=" + display + " timeout 60 xclip -selection clipboard -t " + target + " -i '" + path +
                        "' >/dev/null 2>&1 &";
  return std::system(command.c_str()) == 0;
}

// A user copies an image in another program (a JPEG from a browser, a GIF,
// a TIFF, a WebP) and Pravix reads it as a bitmap: the size, and the
// colours of the four quarters (near, for the lossy formats); a phone's
// JPEG that is stored turned comes upright. A damaged file gives nothing,
// and the next image is read as before.
TEST_F(X11ClipboardImageTest, ImagesOtherProgramsCopyInOtherFormatsAreReadAsBitmaps) {
  if (!started_) GTEST_SKIP() << "Xvfb could not start on a free display here";
  if (!program_on_path("xclip")) GTEST_SKIP() << "xclip is not installed";
  std::string folder = std::string(std::getenv("HOME")) + "/clip";
  std::filesystem::create_directories(folder);
  const std::string jpeg = clip_quarters_file(kImageFormatJpeg);

  struct Case {
    const char* what;
    const char* target;
    std::string bytes;
    int width, height;  // 0: nothing is read
    // The quarters' colours from the top left, as they must come.
    std::vector<Color> quarters;
  };
  const std::vector<Color> upright(kClipQuarters, kClipQuarters + 4);
  const Case cases[] = {
      {"a JPEG", "image/jpeg", jpeg, 32, 16, upright},
      {"a GIF", "image/gif", clip_quarters_file(kImageFormatGif), 32, 16, upright},
      {"a TIFF", "image/tiff", clip_quarters_file(kImageFormatTiff), 32, 16, upright},
      {"a WebP", "image/webp", clip_quarters_file(kImageFormatWebp), 32, 16, upright},
      // Stored a quarter turn left of how it is seen (orientation 8): seen
      // upright it is 16 wide, the green quarter bottom left.
      {"a JPEG stored turned",
       "image/jpeg",
       fixtures::jpeg_with_orientation(jpeg, 8),
       16,
       32,
       {kClipQuarters[1], kClipQuarters[3], kClipQuarters[0], kClipQuarters[2]}},
      {"a damaged JPEG", "image/jpeg", jpeg.substr(0, 200), 0, 0, {}},
      {"a JPEG after the damaged one", "image/jpeg", jpeg, 32, 16, upright},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    // Our own text first, so that each image is a change of owner.
    ASSERT_TRUE(clipboard_utf8_text_set("ours", 0));
    ASSERT_TRUE(clip_offer(xvfb_.display, folder, c.target, c.bytes));
    ASSERT_TRUE(x11_wait_until([] { return clipboard_format_available(CF_DIB); }, kX11WaitMs, x11_messages_pump))
        << "the image was never offered";
    String dib;
    x11_wait_until([&] { return clipboard_dib_get(&dib).length > 0 || c.width == 0; }, kX11WaitMs, x11_messages_pump);
    if (c.width == 0) {
      EXPECT_EQ(dib.length, 0);
      continue;
    }
    Bitmap read;
    ASSERT_TRUE(read.from_string(dib)) << dib.length << " bytes";
    ASSERT_EQ(read.width, c.width);
    ASSERT_EQ(read.pixel_height(), c.height);
    const int w = c.width, h = c.height;
    const POINT centres[4] = {{w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}};
    for (int q = 0; q < 4; ++q) {
      Color seen = read.pixel_color_get(centres[q].x, centres[q].y);
      EXPECT_LT(Color::distance(seen, c.quarters[q]), 40)
          << "quarter " << q << ": " << std::hex << seen.word() << " for " << c.quarters[q].word();
    }
  }
}

}  // namespace

// Images other programs put on the clipboard (BMP files, PNGs) and packed
// DIBs: any bytes give a refusal or an image whose conversions agree with
// each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/clipboard_image.h"

namespace {

// Small enough that every input runs quickly.
constexpr uint64_t kPixels = 1 << 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string dib, bmp, png, back;

  // A BMP file: its DIB makes a file again that gives the same DIB.
  if (dib_from_bmp_file(input, &dib, kPixels)) {
    if (!bmp_file_from_dib(dib, &bmp, kPixels) || !dib_from_bmp_file(bmp, &back, kPixels) || back != dib) std::abort();
  } else if (!dib.empty()) {
    std::abort();
  }

  // A packed DIB: what makes a PNG makes a BMP file, and the PNG reads back.
  if (png_from_dib(input, &png, kPixels)) {
    if (!bmp_file_from_dib(input, &bmp, kPixels) || !dib_from_png(png, &back, kPixels)) std::abort();
  } else if (!png.empty()) {
    std::abort();
  }

  // A PNG.
  if (!dib_from_png(input, &dib, kPixels) && !dib.empty()) std::abort();
  return 0;
}

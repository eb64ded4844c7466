#include "draw/tw_freeimage.h"

#include <FreeImage.h>
#include <FreeImagePlus.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Runs a call of the library; an exception is a failure.
template <class F>
auto guarded(F f, decltype(f()) failure) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    return failure;
  }
}

FIBITMAP* dib_of(fipImage* image) { return image ? static_cast<FIBITMAP*>(*image) : nullptr; }

// Replaces the image's bitmap with a new one made from it; false (image
// unchanged) when the library made none.
bool dib_replace(fipImage* image, FIBITMAP* made) {
  if (!made) return false;
  *image = made;
  return true;
}

FIMEMORY* memory_over(const void* bytes, int length) {
  return FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<DWORD>(length));
}

}  // namespace

// ---- Image ----

Image::Image() : image_(new fipImage()) {}
Image::~Image() { delete image_; }
Image::Image(const Image& other) : image_(new fipImage()) { *this = other; }

Image& Image::operator=(const Image& other) {
  if (this == &other) return *this;
  if (!other.is_valid()) {
    clear();
    return *this;
  }
  FIBITMAP* copy = guarded([&] { return FreeImage_Clone(dib_of(other.image_)); }, nullptr);
  if (copy) {
    *image_ = copy;
  } else {
    clear();
  }
  return *this;
}

bool Image::is_valid() const { return image_->isValid() != FALSE; }
void Image::clear() { image_->clear(); }
int Image::width() const { return static_cast<int>(image_->getWidth()); }
int Image::height() const { return static_cast<int>(image_->getHeight()); }
int Image::bits() const { return static_cast<int>(image_->getBitsPerPixel()); }
int Image::scan_width() const { return static_cast<int>(image_->getScanWidth()); }

bool Image::is_standard() const { return is_valid() && image_->getImageType() == FIT_BITMAP; }

bool Image::standardize() {
  if (!is_valid()) return false;
  if (is_standard()) return true;
  return guarded([&] { return dib_replace(image_, FreeImage_ConvertToStandardType(dib_of(image_), TRUE)); }, false);
}

bool Image::is_555() const { return is_valid() && FreeImage_GetGreenMask(dib_of(image_)) == FI16_555_GREEN_MASK; }

uint8_t* Image::scan_line(int y) const {
  if (!is_valid() || y < 0 || y >= height()) return nullptr;
  return image_->getScanLine(static_cast<unsigned>(y));
}

const uint8_t* Image::palette() const {
  return is_valid() ? reinterpret_cast<const uint8_t*>(image_->getPalette()) : nullptr;
}

int Image::palette_size() const {
  // The library counts the palette in bytes.
  return is_valid() && image_->getPalette() ? static_cast<int>(image_->getPaletteSize() / sizeof(RGBQUAD)) : 0;
}

Color Image::palette_color(int index) const {
  const uint8_t* p = palette();
  if (!p || index < 0 || index >= palette_size()) return Color::none();
  return Color::from_rgb(p[4 * index + 2], p[4 * index + 1], p[4 * index]);
}

bool Image::palette_color_set(int index, Color color) {
  RGBQUAD* p = is_valid() ? image_->getPalette() : nullptr;
  if (!p || index < 0 || index >= palette_size()) return false;
  p[index].rgbRed = color.red;
  p[index].rgbGreen = color.green;
  p[index].rgbBlue = color.blue;
  return true;
}

int Image::transparent_index() const { return is_valid() ? FreeImage_GetTransparentIndex(dib_of(image_)) : -1; }

void Image::transparent_index_set(int index) {
  if (is_valid()) FreeImage_SetTransparentIndex(dib_of(image_), index);
}

bool Image::pixel_index(int x, int y, uint8_t* out) const {
  if (!is_valid() || x < 0 || y < 0 || x >= width() || y >= height()) return false;
  return image_->getPixelIndex(static_cast<unsigned>(x), static_cast<unsigned>(y), out) != FALSE;
}

bool Image::color_quantize(int quantizer) {
  if (!is_valid()) return false;
  return guarded(
      [&] {
        return dib_replace(image_,
                           FreeImage_ColorQuantize(dib_of(image_), static_cast<FREE_IMAGE_QUANTIZE>(quantizer)));
      },
      false);
}

bool Image::convert_to_8_bits() {
  return is_valid() && guarded([&] { return image_->convertTo8Bits() != FALSE; }, false);
}
bool Image::convert_to_16_bits_565() {
  return is_valid() && guarded([&] { return image_->convertTo16Bits565() != FALSE; }, false);
}
bool Image::convert_to_16_bits_555() {
  return is_valid() && guarded([&] { return image_->convertTo16Bits555() != FALSE; }, false);
}
bool Image::convert_to_24_bits() {
  return is_valid() && guarded([&] { return image_->convertTo24Bits() != FALSE; }, false);
}
bool Image::convert_to_32_bits() {
  return is_valid() && guarded([&] { return image_->convertTo32Bits() != FALSE; }, false);
}
bool Image::flip_horizontal() {
  return is_valid() && guarded([&] { return image_->flipHorizontal() != FALSE; }, false);
}
bool Image::flip_vertical() {
  return is_valid() && guarded([&] { return image_->flipVertical() != FALSE; }, false);
}
bool Image::rotate(double angle) {
  return is_valid() && guarded([&] { return image_->rotate(angle) != FALSE; }, false);
}

bool Image::rescale(int w, int h, int filter) {
  if (!is_valid() || w <= 0 || h <= 0) return false;
  return guarded(
      [&] {
        return image_->rescale(static_cast<unsigned>(w), static_cast<unsigned>(h),
                               static_cast<FREE_IMAGE_FILTER>(filter)) != FALSE;
      },
      false);
}

bool Image::load_memory(const void* bytes, int length, int format, int flags) {
  clear();
  if (!bytes || length <= 0 || format < 0) return false;
  return guarded(
      [&] {
        fipMemoryIO memory(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<DWORD>(length));
        return image_->loadFromMemory(static_cast<FREE_IMAGE_FORMAT>(format), memory, flags) != FALSE &&
               FreeImage_HasPixels(dib_of(image_));
      },
      false);
}

bool Image::save_memory(int format, int flags, String* out) {
  out->free();
  if (!is_valid()) return false;
  bool ok = guarded(
      [&] {
        fipMemoryIO memory;
        if (!image_->saveToMemory(static_cast<FREE_IMAGE_FORMAT>(format), memory, flags)) return false;
        BYTE* data = nullptr;
        DWORD size = 0;
        if (!memory.acquire(&data, &size) || !data || size == 0 || size > 0x3FFFFF00) return false;
        return out->assign_nothrow(data, static_cast<int>(size));
      },
      false);
  if (!ok) out->free();
  return ok;
}

bool Image::exif_short_get(const char* key, int tag_id, int* value) const {
  if (!is_valid()) return false;
  FITAG* tag = nullptr;
  if (!FreeImage_GetMetadata(FIMD_EXIF_MAIN, dib_of(image_), key, &tag) || !tag) return false;
  if (FreeImage_GetTagID(tag) != tag_id || FreeImage_GetTagType(tag) != FIDT_SHORT || FreeImage_GetTagCount(tag) < 1)
    return false;
  const void* v = FreeImage_GetTagValue(tag);
  if (!v) return false;
  uint16_t word;
  std::memcpy(&word, v, sizeof word);
  *value = word;
  return true;
}

bool Image::exif_short_set(const char* key, int tag_id, int value) {
  if (!is_valid()) return false;
  FITAG* tag = FreeImage_CreateTag();
  if (!tag) return false;
  WORD word = static_cast<WORD>(value);
  bool ok = FreeImage_SetTagKey(tag, key) && FreeImage_SetTagID(tag, static_cast<WORD>(tag_id)) &&
            FreeImage_SetTagType(tag, FIDT_SHORT) && FreeImage_SetTagCount(tag, 1) &&
            FreeImage_SetTagLength(tag, sizeof word) && FreeImage_SetTagValue(tag, &word) &&
            FreeImage_SetMetadata(FIMD_EXIF_MAIN, dib_of(image_), key, tag);
  FreeImage_DeleteTag(tag);
  return ok;
}

// ---- MultiPageImage ----

bool MultiPageImage::open(const void* bytes, int length, int format, int flags) {
  close();
  if (!bytes || length <= 0 || format < 0) return false;
  FIMEMORY* memory = memory_over(bytes, length);
  if (!memory) return false;
  FIMULTIBITMAP* pages = guarded(
      [&] { return FreeImage_LoadMultiBitmapFromMemory(static_cast<FREE_IMAGE_FORMAT>(format), memory, flags); },
      nullptr);
  if (!pages) {
    FreeImage_CloseMemory(memory);
    return false;
  }
  memory_ = memory;
  pages_ = pages;
  return true;
}

void MultiPageImage::close() {
  if (pages_) guarded([&] { return FreeImage_CloseMultiBitmap(static_cast<FIMULTIBITMAP*>(pages_), 0); }, FALSE);
  if (memory_) FreeImage_CloseMemory(static_cast<FIMEMORY*>(memory_));
  pages_ = nullptr;
  memory_ = nullptr;
}

int MultiPageImage::page_count() const {
  if (!pages_) return 0;
  return guarded([&] { return FreeImage_GetPageCount(static_cast<FIMULTIBITMAP*>(pages_)); }, 0);
}

bool MultiPageImage::page_copy(int page, Image* out) {
  out->clear();
  if (!pages_ || page < 0 || page >= page_count()) return false;
  auto* pages = static_cast<FIMULTIBITMAP*>(pages_);
  FIBITMAP* locked = guarded([&] { return FreeImage_LockPage(pages, page); }, nullptr);
  if (!locked) return false;
  FIBITMAP* copy = guarded([&] { return FreeImage_Clone(locked); }, nullptr);
  FreeImage_UnlockPage(pages, locked, FALSE);
  if (!copy) return false;
  *out->image_ = copy;
  return out->is_valid();
}

// ---- Formats and version ----

int image_library_format_of(const void* bytes, int length) {
  if (!bytes || length <= 0) return kImageFormatUnknown;
  FIMEMORY* memory = memory_over(bytes, length);
  if (!memory) return kImageFormatUnknown;
  int format = guarded([&] { return static_cast<int>(FreeImage_GetFileTypeFromMemory(memory, length)); },
                       static_cast<int>(kImageFormatUnknown));
  FreeImage_CloseMemory(memory);
  return format;
}

int image_library_format_from_name(const char* name) {
  if (!name || !*name) return kImageFormatUnknown;
  return guarded([&] { return static_cast<int>(FreeImage_GetFIFFromFilename(name)); },
                 static_cast<int>(kImageFormatUnknown));
}

bool image_library_header_only_supported(int format) {
  return format >= 0 && FreeImage_FIFSupportsNoPixels(static_cast<FREE_IMAGE_FORMAT>(format)) != FALSE;
}

bool image_library_header_read(const void* bytes, int length, int format, int flags, int* width, int* height,
                               int* bits) {
  if (!bytes || length <= 0 || !image_library_header_only_supported(format)) return false;
  FIMEMORY* memory = memory_over(bytes, length);
  if (!memory) return false;
  FIBITMAP* head = guarded(
      [&] {
        return FreeImage_LoadFromMemory(static_cast<FREE_IMAGE_FORMAT>(format), memory, flags | FIF_LOAD_NOPIXELS);
      },
      nullptr);
  FreeImage_CloseMemory(memory);
  if (!head) return false;
  *width = static_cast<int>(FreeImage_GetWidth(head));
  *height = static_cast<int>(FreeImage_GetHeight(head));
  *bits = static_cast<int>(FreeImage_GetBPP(head));
  FreeImage_Unload(head);
  return true;
}

const char* image_library_version_text() {
  static const std::string text = [] {
    int major = 0, minor = 0, release = 0;
    const char* version = FreeImage_GetVersion();
    if (!version || std::sscanf(version, "%d.%d.%d", &major, &minor, &release) < 2) return std::string();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d", major, minor, release);
    return std::string(buffer);
  }();
  return text.c_str();
}

/*
 * Decodes, converts and encodes pictures through an image library that is opened at run time and
 * called by way of a table of function pointers. fi() fills that table on its first use. An Image
 * owns one library bitmap; conversions build a new bitmap from it and let dib_replace swap the
 * two, so a refusal leaves the old one in place. Entry points that start from bytes or a name test
 * fi().loaded, while methods on an existing bitmap need not, because a non-null image_ can come
 * only from a loaded library.
 */
#include "draw/tw_freeimage.h"

#include <FreeImage.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The library is opened on the first call that needs it, not when the
// program starts: loading it maps and relocates some thirty libraries (its
// codecs), which costs a short batch run more than its work, and most runs
// never decode an image. Its functions are looked up once, all or none; a
// library that cannot be opened makes every call fail as a refused image.
#define TW_FREEIMAGE_FUNCTIONS(X)                                                                                   \
  X(AcquireMemory) X(Clone) X(CloseMemory) X(CloseMultiBitmap) X(ColorQuantize) X(ConvertTo16Bits555)             \
  X(ConvertTo16Bits565) X(ConvertTo24Bits) X(ConvertTo32Bits) X(ConvertTo8Bits) X(ConvertToStandardType)          \
  X(CreateTag) X(DeleteTag) X(FIFSupportsExportBPP) X(FIFSupportsExportType) X(FIFSupportsNoPixels)               \
  X(FIFSupportsWriting) X(FlipHorizontal) X(FlipVertical) X(GetBPP) X(GetColorsUsed) X(GetFIFFromFilename)        \
  X(GetFileTypeFromMemory) X(GetGreenMask) X(GetHeight) X(GetImageType) X(GetMetadata) X(GetPageCount)            \
  X(GetPalette) X(GetPitch) X(GetPixelIndex) X(GetScanLine) X(GetTagCount) X(GetTagID) X(GetTagType)             \
  X(GetTagValue) X(GetTransparentIndex) X(GetVersion) X(GetWidth) X(HasPixels) X(LoadFromMemory)                  \
  X(LoadMultiBitmapFromMemory) X(LockPage) X(OpenMemory) X(Rescale) X(Rotate) X(SaveToMemory) X(SetMetadata)      \
  X(SetTagCount) X(SetTagID) X(SetTagKey) X(SetTagLength) X(SetTagType) X(SetTagValue) X(SetTransparentIndex)     \
  X(Unload) X(UnlockPage)

// One pointer per name in the list. decltype takes the type from the library's header without
// evaluating the function, so the signatures match its declarations and no link-time reference to
// the library arises.
struct FreeImageLibrary {
#define TW_FREEIMAGE_MEMBER(name) decltype(&FreeImage_##name) name = nullptr;
  TW_FREEIMAGE_FUNCTIONS(TW_FREEIMAGE_MEMBER)
#undef TW_FREEIMAGE_MEMBER
  bool loaded = false;
};

// Two steps are needed: the outer macro expands its argument before the inner one quotes it. With
// a major version of 3 this gives "3"; a single step would give the text FREEIMAGE_MAJOR_VERSION
// itself.
#define TW_FREEIMAGE_TEXT2(x) #x
#define TW_FREEIMAGE_TEXT(x) TW_FREEIMAGE_TEXT2(x)

// The static is initialised once, even with several threads calling. A failed opening is
// remembered too, so later calls do not try again.
const FreeImageLibrary& fi() {
  static const FreeImageLibrary library = [] {
    FreeImageLibrary l;
    // RTLD_NOW resolves the library's symbols here, so an unusable library fails at this point and
    // not in the middle of a later call. The handle is not closed, since the table points into the
    // library until the program ends.
    void* handle = dlopen("libfreeimage.so." TW_FREEIMAGE_TEXT(FREEIMAGE_MAJOR_VERSION), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return l;
    bool all = true;
// One missing function turns the flag false for good, though the pointers found remain set.
// Callers must therefore test loaded and not a single pointer.
#define TW_FREEIMAGE_LOOKUP(name)                                                  \
  l.name = reinterpret_cast<decltype(l.name)>(dlsym(handle, "FreeImage_" #name)); \
  all = all && l.name != nullptr;
    TW_FREEIMAGE_FUNCTIONS(TW_FREEIMAGE_LOOKUP)
#undef TW_FREEIMAGE_LOOKUP
    l.loaded = all;
    return l;
  }();
  return library;
}

#undef TW_FREEIMAGE_TEXT
#undef TW_FREEIMAGE_TEXT2
#undef TW_FREEIMAGE_FUNCTIONS

// Runs a call of the library; an exception is a failure.
template <class F>
auto guarded(F f, decltype(f()) failure) -> decltype(f()) {
  try {
    // The type of failure follows from f and is not deduced from the argument, which is why
    // callers may pass a plain nullptr for a pointer result.
    return f();
  } catch (...) {
    return failure;
  }
}

FIBITMAP* dib_of(void* image) { return static_cast<FIBITMAP*>(image); }

// Replaces the image's bitmap with a new one made from it; false (image
// unchanged) when the library made none.
bool dib_replace(void** image, FIBITMAP* made) {
  // The old bitmap is released only once a new one exists. made must be a different bitmap from
  // *image, or the pointer stored would be to one just unloaded.
  if (!made) return false;
  if (*image) fi().Unload(dib_of(*image));
  *image = made;
  return true;
}

// The library reads straight from the caller's bytes and copies nothing, so they must outlive the
// returned handle. The const_cast merely satisfies the signature. Callers have checked that length
// is positive before the cast to unsigned.
FIMEMORY* memory_over(const void* bytes, int length) {
  return fi().OpenMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<DWORD>(length));
}

}  // namespace

// ---- Image ----

Image::Image() = default;
Image::~Image() { clear(); }
// image_ is already null through its member initialiser, so the assignment starts from an empty
// image and has nothing to release.
Image::Image(const Image& other) { *this = other; }

Image& Image::operator=(const Image& other) {
  if (this == &other) return *this;
  if (!other.is_valid()) {
    clear();
    return *this;
  }
  // The clone is made before the present bitmap is released. If it fails, this image ends up empty
  // and does not keep its former picture, so a failed copy shows in is_valid().
  FIBITMAP* copy = guarded([&] { return fi().Clone(dib_of(other.image_)); }, nullptr);
  if (copy) {
    dib_replace(&image_, copy);
  } else {
    clear();
  }
  return *this;
}

bool Image::is_valid() const { return image_ != nullptr; }
void Image::clear() {
  // The test also keeps the destruction of an empty image from opening the library.
  if (image_) fi().Unload(dib_of(image_));
  image_ = nullptr;
}
int Image::width() const { return image_ ? static_cast<int>(fi().GetWidth(dib_of(image_))) : 0; }
int Image::height() const { return image_ ? static_cast<int>(fi().GetHeight(dib_of(image_))) : 0; }
int Image::bits() const { return image_ ? static_cast<int>(fi().GetBPP(dib_of(image_))) : 0; }
// Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes and take 16. Step
// between rows by this value, not by width times depth.
int Image::scan_width() const { return image_ ? static_cast<int>(fi().GetPitch(dib_of(image_))) : 0; }

bool Image::is_standard() const { return is_valid() && fi().GetImageType(dib_of(image_)) == FIT_BITMAP; }

bool Image::standardize() {
  if (!is_valid()) return false;
  if (is_standard()) return true;
  // TRUE has greyscale samples scaled linearly into 0 to 255 instead of being rounded to that
  // range.
  return guarded([&] { return dib_replace(&image_, fi().ConvertToStandardType(dib_of(image_), TRUE)); }, false);
}

// The two 16-bit layouts differ in the green mask, 0x03E0 for 5 bits and 0x07E0 for 6, so this one
// mask tells them apart.
bool Image::is_555() const { return is_valid() && fi().GetGreenMask(dib_of(image_)) == FI16_555_GREEN_MASK; }

uint8_t* Image::scan_line(int y) const {
  if (!is_valid() || y < 0 || y >= height()) return nullptr;
  // The pointer is writable, although the method is const, and leads into the bitmap itself. It
  // dies when a conversion, rotation, rescaling or load replaces the bitmap.
  return fi().GetScanLine(dib_of(image_), y);
}

const uint8_t* Image::palette() const {
  return is_valid() ? reinterpret_cast<const uint8_t*>(fi().GetPalette(dib_of(image_))) : nullptr;
}

int Image::palette_size() const {
  return is_valid() && fi().GetPalette(dib_of(image_)) ? static_cast<int>(fi().GetColorsUsed(dib_of(image_))) : 0;
}

Color Image::palette_color(int index) const {
  const uint8_t* p = palette();
  if (!p || index < 0 || index >= palette_size()) return Color::none();
  // An entry takes four bytes with blue first: index 3 reads blue at byte 12, green at 13 and red
  // at 14.
  return Color::from_rgb(p[4 * index + 2], p[4 * index + 1], p[4 * index]);
}

bool Image::palette_color_set(int index, Color color) {
  RGBQUAD* p = is_valid() ? fi().GetPalette(dib_of(image_)) : nullptr;
  if (!p || index < 0 || index >= palette_size()) return false;
  p[index].rgbRed = color.red;
  p[index].rgbGreen = color.green;
  p[index].rgbBlue = color.blue;
  return true;
}

int Image::transparent_index() const { return is_valid() ? fi().GetTransparentIndex(dib_of(image_)) : -1; }

void Image::transparent_index_set(int index) {
  if (is_valid()) fi().SetTransparentIndex(dib_of(image_), index);
}

bool Image::pixel_index(int x, int y, uint8_t* out) const {
  // The range is checked while the coordinates are still signed; a negative one would turn into a
  // huge value in the casts below.
  if (!is_valid() || x < 0 || y < 0 || x >= width() || y >= height()) return false;
  return fi().GetPixelIndex(dib_of(image_), static_cast<unsigned>(x), static_cast<unsigned>(y), out) != FALSE;
}

bool Image::color_quantize(int quantizer) {
  if (!is_valid()) return false;
  return guarded(
      [&] {
        return dib_replace(&image_,
                           fi().ColorQuantize(dib_of(image_), static_cast<FREE_IMAGE_QUANTIZE>(quantizer)));
      },
      false);
}

// In this and the conversions below, the new bitmap is made while the old one is still held, as
// the argument is evaluated before dib_replace runs. A null result or an exception comes back as
// false.
bool Image::convert_to_8_bits() {
  return is_valid() && guarded([&] { return dib_replace(&image_, fi().ConvertTo8Bits(dib_of(image_))); }, false);
}
bool Image::convert_to_16_bits_565() {
  return is_valid() &&
         guarded([&] { return dib_replace(&image_, fi().ConvertTo16Bits565(dib_of(image_))); }, false);
}
bool Image::convert_to_16_bits_555() {
  return is_valid() &&
         guarded([&] { return dib_replace(&image_, fi().ConvertTo16Bits555(dib_of(image_))); }, false);
}
bool Image::convert_to_24_bits() {
  return is_valid() && guarded([&] { return dib_replace(&image_, fi().ConvertTo24Bits(dib_of(image_))); }, false);
}
bool Image::convert_to_32_bits() {
  return is_valid() && guarded([&] { return dib_replace(&image_, fi().ConvertTo32Bits(dib_of(image_))); }, false);
}
bool Image::flip_horizontal() {
  // Flips work in place, so there is no new bitmap to swap in and row pointers stay valid.
  return is_valid() && guarded([&] { return fi().FlipHorizontal(dib_of(image_)) != FALSE; }, false);
}
bool Image::flip_vertical() {
  return is_valid() && guarded([&] { return fi().FlipVertical(dib_of(image_)) != FALSE; }, false);
}

bool Image::rotate(double angle) {
  if (!is_valid()) return false;
  // The kinds of image the library can turn.
  switch (fi().GetImageType(dib_of(image_))) {
    case FIT_BITMAP: {
      unsigned bpp = fi().GetBPP(dib_of(image_));
      // Images of 4 or 16 bits are refused here; they must be converted to one of these depths
      // first.
      if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32) return false;
      break;
    }
    case FIT_UINT16:
    case FIT_RGB16:
    case FIT_RGBA16:
    case FIT_FLOAT:
    case FIT_RGBF:
    case FIT_RGBAF: break;
    default: return false;
  }
  // With no background colour given, the corners uncovered by the turn become black. The result
  // may be larger than the source, so width() and height() must be read again.
  return guarded([&] { return dib_replace(&image_, fi().Rotate(dib_of(image_), angle, nullptr)); }, false);
}

bool Image::rescale(int w, int h, int filter) {
  if (!is_valid() || w <= 0 || h <= 0) return false;
  // The kinds of image the library can resample.
  switch (fi().GetImageType(dib_of(image_))) {
    case FIT_BITMAP:
    case FIT_UINT16:
    case FIT_RGB16:
    case FIT_RGBA16:
    case FIT_FLOAT:
    case FIT_RGBF:
    case FIT_RGBAF: break;
    default: return false;
  }
  return guarded(
      [&] {
        return dib_replace(&image_, fi().Rescale(dib_of(image_), w, h, static_cast<FREE_IMAGE_FILTER>(filter)));
      },
      false);
}

bool Image::load_memory(const void* bytes, int length, int format, int flags) {
  // Emptied before the arguments are checked, so that even a refused call leaves no earlier
  // picture behind.
  clear();
  if (!bytes || length <= 0 || format < 0 || !fi().loaded) return false;
  return guarded(
      [&] {
        FIMEMORY* memory = memory_over(bytes, length);
        if (!memory) return false;
        FIBITMAP* loaded = fi().LoadFromMemory(static_cast<FREE_IMAGE_FORMAT>(format), memory, flags);
        // The decoded bitmap does not depend on the bytes, so the handle can go at once.
        fi().CloseMemory(memory);
        dib_replace(&image_, loaded);
        // A bitmap with a header but no pixels is kept in image_ and still reported as false. The
        // result, not is_valid(), tells whether there are pixels.
        return loaded && fi().HasPixels(loaded);
      },
      false);
}

bool Image::save_memory(int format, int flags, String* out) {
  out->free();
  if (!is_valid() || format < 0) return false;
  bool ok = guarded(
      [&] {
        // Only a format that can hold an image of this kind is asked.
        auto fif = static_cast<FREE_IMAGE_FORMAT>(format);
        FREE_IMAGE_TYPE type = fi().GetImageType(dib_of(image_));
        bool can = type == FIT_BITMAP ? fi().FIFSupportsWriting(fif) &&
                                            fi().FIFSupportsExportBPP(fif, static_cast<int>(fi().GetBPP(dib_of(image_))))
                                      : fi().FIFSupportsExportType(fif, type);
        if (!can) return false;
        // A null buffer of length 0 opens a memory stream that the library allocates and grows
        // itself.
        FIMEMORY* memory = fi().OpenMemory(nullptr, 0);
        if (!memory) return false;
        BYTE* data = nullptr;
        DWORD size = 0;
        // AcquireMemory hands out a pointer into the library's own buffer, so the bytes are copied
        // to out before CloseMemory. The bound on size keeps the cast to int from overflowing.
        bool made = fi().SaveToMemory(fif, dib_of(image_), memory, flags) && fi().AcquireMemory(memory, &data, &size) &&
                    data && size > 0 && size <= 0x3FFFFF00 && out->assign_nothrow(data, static_cast<int>(size));
        fi().CloseMemory(memory);
        return made;
      },
      false);
  if (!ok) out->free();
  return ok;
}

bool Image::exif_short_get(const char* key, int tag_id, int* value) const {
  if (!is_valid()) return false;
  FITAG* tag = nullptr;
  // The tag found belongs to the bitmap and must not be deleted here, unlike the one created in
  // exif_short_set.
  if (!fi().GetMetadata(FIMD_EXIF_MAIN, dib_of(image_), key, &tag) || !tag) return false;
  if (fi().GetTagID(tag) != tag_id || fi().GetTagType(tag) != FIDT_SHORT || fi().GetTagCount(tag) < 1) return false;
  const void* v = fi().GetTagValue(tag);
  if (!v) return false;
  uint16_t word;
  // Copied bytewise because the value comes as an untyped pointer; the type and count checks above
  // make sure that two bytes are there.
  std::memcpy(&word, v, sizeof word);
  *value = word;
  return true;
}

bool Image::exif_short_set(const char* key, int tag_id, int value) {
  if (!is_valid()) return false;
  FITAG* tag = fi().CreateTag();
  if (!tag) return false;
  WORD word = static_cast<WORD>(value);
  // The value comes after type, count and length because the library uses those to check and copy
  // it. The chain stops at the first refusal.
  bool ok = fi().SetTagKey(tag, key) && fi().SetTagID(tag, static_cast<WORD>(tag_id)) &&
            fi().SetTagType(tag, FIDT_SHORT) && fi().SetTagCount(tag, 1) && fi().SetTagLength(tag, sizeof word) &&
            fi().SetTagValue(tag, &word) && fi().SetMetadata(FIMD_EXIF_MAIN, dib_of(image_), key, tag);
  // Attaching stores a copy in the bitmap, so the tag made here is deleted on success as well as
  // on failure.
  fi().DeleteTag(tag);
  return ok;
}

// ---- MultiPageImage ----

bool MultiPageImage::open(const void* bytes, int length, int format, int flags) {
  close();
  if (!bytes || length <= 0 || format < 0 || !fi().loaded) return false;
  FIMEMORY* memory = memory_over(bytes, length);
  if (!memory) return false;
  FIMULTIBITMAP* pages = guarded(
      [&] { return fi().LoadMultiBitmapFromMemory(static_cast<FREE_IMAGE_FORMAT>(format), memory, flags); },
      nullptr);
  if (!pages) {
    fi().CloseMemory(memory);
    return false;
  }
  // On success the handle stays open, because pages are read from it when they are asked for.
  memory_ = memory;
  pages_ = pages;
  return true;
}

void MultiPageImage::close() {
  // The page set is closed before the memory it reads from; the reverse order would leave it with
  // a dead handle.
  if (pages_) guarded([&] { return fi().CloseMultiBitmap(static_cast<FIMULTIBITMAP*>(pages_), 0); }, FALSE);
  if (memory_) fi().CloseMemory(static_cast<FIMEMORY*>(memory_));
  pages_ = nullptr;
  memory_ = nullptr;
}

int MultiPageImage::page_count() const {
  if (!pages_) return 0;
  return guarded([&] { return fi().GetPageCount(static_cast<FIMULTIBITMAP*>(pages_)); }, 0);
}

bool MultiPageImage::page_copy(int page, Image* out) {
  out->clear();
  if (!pages_ || page < 0 || page >= page_count()) return false;
  auto* pages = static_cast<FIMULTIBITMAP*>(pages_);
  FIBITMAP* locked = guarded([&] { return fi().LockPage(pages, page); }, nullptr);
  if (!locked) return false;
  FIBITMAP* copy = guarded([&] { return fi().Clone(locked); }, nullptr);
  // Unlocking comes before the test of copy, so a failed clone does not leave the page locked.
  // FALSE says that the page was not changed.
  fi().UnlockPage(pages, locked, FALSE);
  if (!copy) return false;
  dib_replace(&out->image_, copy);
  return out->is_valid();
}

// ---- Formats and version ----

int image_library_format_of(const void* bytes, int length) {
  if (!bytes || length <= 0) return kImageFormatUnknown;
  // The formats a site's pages embed as they are, told by the signatures
  // the library checks first, without opening it: a run that only embeds
  // them never loads it.
  const auto* b = static_cast<const unsigned char*>(bytes);
  if (length >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) return kImageFormatPng;
  if (length >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0)) return kImageFormatGif;
  if (length >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return kImageFormatJpeg;
  if (!fi().loaded) return kImageFormatUnknown;
  FIMEMORY* memory = memory_over(bytes, length);
  if (!memory) return kImageFormatUnknown;
  int format = guarded([&] { return static_cast<int>(fi().GetFileTypeFromMemory(memory, length)); },
                       static_cast<int>(kImageFormatUnknown));
  fi().CloseMemory(memory);
  return format;
}

int image_library_format_from_name(const char* name) {
  if (!name || !*name || !fi().loaded) return kImageFormatUnknown;
  return guarded([&] { return static_cast<int>(fi().GetFIFFromFilename(name)); },
                 static_cast<int>(kImageFormatUnknown));
}

bool image_library_header_only_supported(int format) {
  return format >= 0 && fi().loaded && fi().FIFSupportsNoPixels(static_cast<FREE_IMAGE_FORMAT>(format)) != FALSE;
}

bool image_library_header_read(const void* bytes, int length, int format, int flags, int* width, int* height,
                               int* bits) {
  // The support test also covers a negative format and a library that could not be opened.
  if (!bytes || length <= 0 || !image_library_header_only_supported(format)) return false;
  FIMEMORY* memory = memory_over(bytes, length);
  if (!memory) return false;
  FIBITMAP* head = guarded(
      [&] {
        return fi().LoadFromMemory(static_cast<FREE_IMAGE_FORMAT>(format), memory, flags | FIF_LOAD_NOPIXELS);
      },
      nullptr);
  fi().CloseMemory(memory);
  if (!head) return false;
  *width = static_cast<int>(fi().GetWidth(head));
  *height = static_cast<int>(fi().GetHeight(head));
  *bits = static_cast<int>(fi().GetBPP(head));
  // The bitmap is released here, and the outputs are written on success alone.
  fi().Unload(head);
  return true;
}

const char* image_library_version_text() {
  static const std::string text = [] {
    int major = 0, minor = 0, release = 0;
    const char* version = fi().loaded ? fi().GetVersion() : nullptr;
    // Two numbers are enough: "3.18" gives "3.18.0", as release keeps its 0. An unreadable version
    // gives an empty text, not a null pointer.
    if (!version || std::sscanf(version, "%d.%d.%d", &major, &minor, &release) < 2) return std::string();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d", major, minor, release);
    return std::string(buffer);
  }();
  return text.c_str();
}

#include "draw/tw_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/tw_codec.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_icon.h"
#include "storage/tw_file.h"
#include "storage/tw_path.h"

namespace {

constexpr int kUtf8CodePage = 65001;

struct TypeFormat {
  int type;
  int format;
};

const TypeFormat kTypeFormats[] = {
    {kImageTypeBmp, kImageFormatBmp}, {kImageTypeJpeg, kImageFormatJpeg}, {kImageTypeGif, kImageFormatGif},
    {kImageTypePng, kImageFormatPng}, {kImageTypeTiff, kImageFormatTiff}, {kImageTypePcx, kImageFormatPcx},
};

const char* const kImageExtensions[] = {"jpg", "jpeg", "gif",  "bmp", "png", "ico", "tif",  "tiff", "pcx", "tga",
                                        "pcc", "mng",  "webp", "jp2", "jxr", "psd", "jfif", "pbm",  "pgm", "ppm"};

// Whether a file of length bytes may decode to an image of that size:
// within kImageBytesMax, and, beyond 2^24 pixels, at most 16384 pixels per
// byte of the file (more than codecs pack into a byte of real images), so a
// few bytes cannot make the decoder allocate and fill a huge image and the
// work stays in proportion to the input.
bool image_size_fits_input(int64_t width, int64_t height, int64_t length) {
  if (!image_pixels_acceptable(width, height)) return false;
  return width * height <= (int64_t{1} << 24) || width * height <= length * 16384;
}

// The size the library reads from the header, without pixels; a header it
// cannot read passes (the decoder then fails on it as well).
bool image_header_size_check(const void* bytes, int length, int format, int flags) {
  int w, h, b;
  if (!image_library_header_read(bytes, length, format, flags, &w, &h, &b)) return true;
  return image_size_fits_input(w, h, length);
}

uint16_t u16_le(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32_be(const uint8_t* p) { return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

// Sub-blocks of a GIF (a length byte, then that many bytes) up to the empty
// one; false when they run past the end.
bool gif_sub_blocks_skip(const uint8_t* p, int64_t length, int64_t* at) {
  while (*at < length) {
    int n = p[(*at)++];
    if (n == 0) return true;
    *at += n;
  }
  return false;
}

// The logical screen and every frame of a GIF file within kImageBytesMax:
// the library cannot read a GIF's header alone.
bool gif_sizes_check(const uint8_t* p, int64_t length) {
  if (length < 13 || std::memcmp(p, "GIF", 3) != 0 || !image_size_fits_input(u16_le(p + 6), u16_le(p + 8), length))
    return false;
  int64_t at = 13;
  if (p[10] & 0x80) at += int64_t{3} << ((p[10] & 7) + 1);
  while (at < length) {
    int block = p[at++];
    if (block == 0x3B) break;  // the trailer
    if (block == 0x21) {
      ++at;  // the extension's label
      if (!gif_sub_blocks_skip(p, length, &at)) break;
    } else if (block == 0x2C) {
      if (at + 9 > length) break;
      if (!image_size_fits_input(u16_le(p + at + 4), u16_le(p + at + 6), length)) return false;
      int flags = p[at + 8];
      at += 9;
      if (flags & 0x80) at += int64_t{3} << ((flags & 7) + 1);
      ++at;  // the LZW code size
      if (!gif_sub_blocks_skip(p, length, &at)) break;
    } else {
      break;  // the decoder stops here too
    }
  }
  return true;
}

// The image size of a JPEG 2000 code stream (its SIZ segment) or JP2 file
// (the image header box inside the header box) within kImageBytesMax.
bool jpeg2000_sizes_check(const uint8_t* p, int64_t length) {
  if (length >= 24 && p[0] == 0xFF && p[1] == 0x4F && p[2] == 0xFF && p[3] == 0x51) {
    int64_t w = static_cast<int64_t>(u32_be(p + 8)) - u32_be(p + 16);
    int64_t h = static_cast<int64_t>(u32_be(p + 12)) - u32_be(p + 20);
    return image_size_fits_input(w, h, length);
  }
  // Boxes: u32 length (1: a u64 length follows, 0: to the end), u32 type.
  int64_t at = 0, end = length;
  while (at + 8 <= end) {
    int64_t size = u32_be(p + at);
    int64_t head = 8;
    if (size == 1) {
      if (at + 16 > end) return false;
      size = (static_cast<int64_t>(u32_be(p + at + 8)) << 32) | u32_be(p + at + 12);
      head = 16;
    } else if (size == 0) {
      size = end - at;
    }
    if (size < head || size > end - at) return false;
    if (std::memcmp(p + at + 4, "jp2h", 4) == 0) {
      // Look inside the header box.
      end = at + size;
      at += head;
      continue;
    }
    if (std::memcmp(p + at + 4, "ihdr", 4) == 0) {
      return size >= head + 8 && image_size_fits_input(u32_be(p + at + head + 4), u32_be(p + at + head), length);
    }
    at += size;
  }
  return false;
}

// ---- JPEG metadata ----
// The library's readers of JPEG metadata (EXIF, IPTC, thumbnails) trust the
// counts and offsets inside them and read past their segment when those
// are damaged. The decoder gets the JPEG without those segments; the one
// piece of metadata the program uses, the EXIF orientation, is read here
// with every count and offset checked and given to the decoded image.

// The segments the decoder needs besides the image data: JFIF (APP0) and
// Adobe's colour transform (APP14).
bool jpeg_segment_kept(int marker, const uint8_t* data, int64_t size) {
  if (marker == 0xE0) return size >= 5 && std::memcmp(data, "JFIF\0", 5) == 0;
  if (marker == 0xEE) return true;
  return !(marker >= 0xE1 && marker <= 0xEF) && marker != 0xFE;
}

// Calls visit(marker, offset, data, size, whole) for each segment before
// the image data, finding markers as the decoder does (bytes before a
// marker are skipped); whole is the bytes from the marker to the end of the
// segment, or to the end of the bytes for a segment cut short. False for
// bytes that do not start as a JPEG.
template <class F>
bool jpeg_segments_walk(const uint8_t* p, int64_t length, F visit) {
  if (length < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  int64_t at = 2;
  while (at + 1 < length) {
    if (p[at] != 0xFF || p[at + 1] == 0xFF) {
      ++at;
      continue;
    }
    int marker = p[at + 1];
    if (marker == 0xD9 || marker == 0xDA) break;
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    int64_t size = at + 4 <= length ? (p[at + 2] << 8) | p[at + 3] : 0;
    int64_t whole = size >= 2 && at + 2 + size <= length ? 2 + size : length - at;
    visit(marker, at, p + at + 4, whole - 4, whole);
    at += whole;
  }
  return true;
}

uint16_t tiff_u16(const uint8_t* p, bool big) { return big ? static_cast<uint16_t>((p[0] << 8) | p[1]) : u16_le(p); }
uint32_t tiff_u32(const uint8_t* p, bool big) {
  return big ? u32_be(p) : p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The Orientation tag of the first directory of an EXIF segment's TIFF
// structure; -1 when there is none or the structure is damaged.
int exif_orientation_read(const uint8_t* data, int64_t size) {
  if (size < 6 + 8 || std::memcmp(data, "Exif\0\0", 6) != 0) return -1;
  const uint8_t* tiff = data + 6;
  int64_t n = size - 6;
  bool big = tiff[0] == 'M';
  if (!((tiff[0] == 'I' && tiff[1] == 'I') || (big && tiff[1] == 'M')) || tiff_u16(tiff + 2, big) != 42) return -1;
  int64_t dir = tiff_u32(tiff + 4, big);
  if (dir < 8 || dir + 2 > n) return -1;
  int64_t count = tiff_u16(tiff + dir, big);
  for (int64_t i = 0; i < count && dir + 2 + 12 * (i + 1) <= n; ++i) {
    const uint8_t* e = tiff + dir + 2 + 12 * i;
    if (tiff_u16(e, big) != kExifTagOrientation) continue;
    if (tiff_u16(e + 2, big) != 3 || tiff_u32(e + 4, big) != 1) return -1;
    return tiff_u16(e + 8, big);
  }
  return -1;
}

// The JPEG without the metadata segments the decoder does not need (a copy
// only when there is any), and its EXIF orientation (-1 for none).
bool jpeg_metadata_strip(const void* bytes, int length, String* out, int* orientation) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  *orientation = -1;
  std::vector<std::pair<int64_t, int64_t>> dropped;
  bool jpeg =
      jpeg_segments_walk(p, length, [&](int marker, int64_t at, const uint8_t* data, int64_t size, int64_t whole) {
        if (marker == 0xE1 && *orientation < 0) *orientation = exif_orientation_read(data, size);
        if (!jpeg_segment_kept(marker, data, size)) dropped.emplace_back(at, whole);
      });
  if (!jpeg || dropped.empty()) return false;
  out->free();
  int64_t from = 0;
  for (const auto& d : dropped) {
    out->append(p + from, static_cast<int>(d.first - from));
    from = d.first + d.second;
  }
  out->append(p + from, static_cast<int>(length - from));
  return true;
}

// ---- WebP metadata ----
// A WebP file's EXIF chunk goes to the same EXIF reader; the decoder gets
// the file without it.

// The file without its EXIF chunks, the extended header's EXIF flag
// cleared; bytes past the RIFF size or past a damaged chunk are left out too
// (the decoder reads no further). A copy only when something is left out.
bool webp_exif_strip(const void* bytes, int length, String* out) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (length < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WEBP", 4) != 0) return false;
  auto u32_le = [](const uint8_t* q) { return q[0] | (q[1] << 8) | (q[2] << 16) | (static_cast<int64_t>(q[3]) << 24); };
  int64_t end = std::min<int64_t>(length, 8 + u32_le(p + 4));
  std::vector<std::pair<int64_t, int64_t>> kept;
  bool dropped = false;
  int64_t at = 12;
  while (at + 8 <= end) {
    int64_t size = u32_le(p + at + 4);
    int64_t whole = 8 + size + (size & 1);
    if (at + whole > end) whole = end - at;  // the last chunk may lack its pad byte
    if (8 + size > whole) break;
    if (std::memcmp(p + at, "EXIF", 4) == 0) {
      dropped = true;
    } else {
      kept.emplace_back(at, whole);
    }
    at += whole;
  }
  if (!dropped && at == length) return false;
  out->assign(p, 12);
  for (const auto& k : kept) {
    int64_t start = out->length;
    out->append(p + k.first, static_cast<int>(k.second));
    if (std::memcmp(out->data + start, "VP8X", 4) == 0 && k.second > 8) out->data[start + 8] &= ~0x08;
  }
  uint32_t riff = static_cast<uint32_t>(out->length - 8);
  for (int i = 0; i < 4; ++i) out->data[4 + i] = static_cast<char>(riff >> (8 * i));
  return true;
}

// The bytes the library is given for a format: a JPEG without its metadata
// segments (with the orientation they held), a WebP file without EXIF.
struct LibraryInput {
  const void* bytes;
  int length;
  int orientation = -1;
  String stripped;

  LibraryInput(const void* b, int n, int format) : bytes(b), length(n) {
    if ((format == kImageFormatJpeg && jpeg_metadata_strip(b, n, &stripped, &orientation)) ||
        (format == kImageFormatWebp && webp_exif_strip(b, n, &stripped))) {
      bytes = stripped.data;
      length = stripped.length;
    }
  }
};

// Whether bytes of a format may be given to the library. The library
// allocates the pixels before it reads them, so the size a header promises
// must be known and stay within kImageBytesMax: read by the library without
// pixels where the format allows, by the checks here for GIF and JPEG 2000,
// fixed for Koala pictures. Formats whose size is known only once they are
// decoded are refused, and so are those whose metadata the library reads
// without checks. BMP and icon files are also checked field by field.
bool image_bytes_safe(const void* bytes, int length, int format, int flags) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  switch (format) {
    case kImageFormatBmp: return bmp_file_check(p, length) && image_header_size_check(bytes, length, format, flags);
    case kImageFormatIco: return icon_file_check(p, length) && image_header_size_check(bytes, length, format, flags);
    case kImageFormatGif: return gif_sizes_check(p, length);
    case kImageFormatJ2k:
    case kImageFormatJp2: return jpeg2000_sizes_check(p, length);
    case kImageFormatKoala: return true;
    // Their EXIF, thumbnails and other metadata go through the library's
    // unchecked readers, and cannot be taken out from outside.
    case kImageFormatPsd:
    case kImageFormatJxr:
    case kImageFormatRaw: return false;
  }
  return image_library_header_only_supported(format) && image_header_size_check(bytes, length, format, flags);
}

// The same for one page of a multi-page file.
bool image_page_safe(const void* bytes, int length, int format, int page, int flags) {
  if (!image_bytes_safe(bytes, length, format, flags)) return false;
  if (!image_library_header_only_supported(format)) return true;
  MultiPageImage heads;
  Image head;
  if (!heads.open(bytes, length, format, flags | kImageLoadHeaderOnly) || !heads.page_copy(page, &head)) return true;
  return image_size_fits_input(head.width(), head.height(), length);
}

// The flags a file of the format is read with.
int file_flags(int format, int flags) {
  if (format == kImageFormatJpeg) return flags | kImageLoadJpegAccurate;
  if (format == kImageFormatPng) return flags | kImageLoadPngIgnoreGamma;
  return flags;
}

bool page_load(Image* image, const String& bytes, int format, int page, int flags) {
  image->clear();
  LibraryInput in(bytes.data, bytes.length, format);
  if (!image_page_safe(in.bytes, in.length, format, page, flags)) return false;
  MultiPageImage pages;
  return pages.open(in.bytes, in.length, format, flags) && pages.page_copy(page, image) && image->is_valid();
}

// Decodes bytes of a known format after the safety checks; a JPEG's
// orientation is given back to the image.
bool image_decode(Image* image, const void* bytes, int length, int format, int flags) {
  image->clear();
  LibraryInput in(bytes, length, format);
  if (format < 0 || !image_bytes_safe(in.bytes, in.length, format, flags) ||
      !image->load_memory(in.bytes, in.length, format, flags))
    return false;
  if (in.orientation >= 0) image->exif_short_set("Orientation", kExifTagOrientation, in.orientation);
  return true;
}

// A file's bytes read as image_load_file reads them: an icon's best entry,
// any other format decoded whole.
bool file_bytes_load(Image* image, const String& bytes, int format, int flags) {
  image->clear();
  if (format != kImageFormatIco)
    return image_decode(image, bytes.data, bytes.length, format, file_flags(format, flags));
  IconDirectory directory;
  if (!icon_directory_read_bytes(reinterpret_cast<const uint8_t*>(bytes.data), bytes.length, &directory)) return false;
  int best = icon_directory_best(directory);
  return best >= 0 && page_load(image, bytes, format, best, flags);
}

bool wide_from_utf8(const char* path, String* out) {
  return path && multibyte_to_wide(path, INT_MAX, out, kUtf8CodePage);
}

bool file_read(const char16_t* path, String* out) {
  out->free();
  return path && file_load_w(path, out) == kFileSuccess && out->length > 0;
}

// The part of a name after its last ".", or the whole name.
const char* extension_of(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : name;
}

// Pixel y of the library's image counted from the top.
const uint8_t* image_row_from_top(const Image& image, int y) { return image.scan_line(image.height() - 1 - y); }

}  // namespace

// ---- Data URIs ----

void data_uri_build(const String& bytes, String* out, const char* type_name) {
  if (out != &bytes) out->assign_bytes_string(bytes);
  base64_encode(out, false);
  out->prepend_concat_list("data:image/", type_name, ";base64,");
}

bool image_data_uri_make(const String& bytes, String* out, int type, int quality, int flags, int32_t* size) {
  if (bytes.length <= 0) {
    out->free();
    return false;
  }
  if (type == kImageTypeNone && !(flags & kImageSizeWanted) && !size) {
    switch (image_format_sniff_string(bytes)) {
      case kImageFormatJpeg: data_uri_build(bytes, out, "jpeg"); return true;
      case kImageFormatPng: data_uri_build(bytes, out, "png"); return true;
      case kImageFormatGif: data_uri_build(bytes, out, "gif"); return true;
    }
    type = kImageTypePng;
  }
  Image image;
  if (!image_load_string(&image, bytes, 0, nullptr, 0)) {
    out->free();
    return false;
  }
  if (size) {
    if (flags & kImageSizeWanted) {
      int w = size[0], h = size[1];
      image_target_size(image, &w, &h);
      if (w < image.width() && h < image.height() && !image_rescale_to(image, w, h, kImageFilterCatmullRom)) {
        out->free();
        return false;
      }
    } else {
      size[0] = image.width();
      size[1] = image.height();
    }
  }
  return image_reencode_data_uri(image, out, type, quality, flags);
}

bool image_reencode_data_uri(Image& image, String* out, int type, int quality, int flags) {
  int format = kImageFormatPng;
  const char* name = "png";
  if (type == kImageTypeJpeg) {
    format = kImageFormatJpeg;
    name = "jpeg";
  } else if (type == kImageTypeGif) {
    format = kImageFormatGif;
    name = "gif";
  }
  String encoded;
  if (!image_encode(image, &encoded, format, quality, flags)) {
    out->free();
    return false;
  }
  data_uri_build(encoded, out, name);
  return true;
}

bool image_img_tag_make(Image& image, String* out, int type, int quality, int flags, int width, int height,
                        const char* extra) {
  String uri;
  if (!image_reencode_data_uri(image, &uri, type, quality, flags)) {
    out->free();
    return false;
  }
  return img_tag_build(uri, out, width, height, extra);
}

bool img_tag_build(const String& uri, String* out, int width, int height, const char* extra) {
  String tag;
  tag.assign_cstr("<img src=\"");
  tag.append_string(uri);
  tag.append_char('"');
  if (width >= 0) tag.append_format(" width=%d", width);
  if (height >= 0) tag.append_format(" height=%d", height);
  if (extra && *extra) tag.append_concat_cstr(" ", extra);
  tag.append_char('>');
  out->take(tag);
  return true;
}

// ---- Loading into a Bitmap ----

bool bitmap_load_file(const char16_t* path, Bitmap* bitmap, int width, int height, int bits) {
  String bytes;
  Image image;
  if (file_read(path, &bytes)) {
    int format = image_format_sniff_string(bytes);
    int flags = format == kImageFormatIco && bits == 32 ? kImageLoadIcoMakeAlpha : 0;
    if (file_bytes_load(&image, bytes, format, flags)) {
      if (format == kImageFormatJpeg) image_exif_orient(kExifOrientUpright, image);
      if (image_to_bitmap(image, bitmap, width, height, bits)) return true;
    }
  }
  bitmap->clear();
  return false;
}

bool bitmap_load_file_utf8(const char* path, Bitmap* bitmap, int width, int height, int bits) {
  String wide;
  if (!wide_from_utf8(path, &wide)) {
    bitmap->clear();
    return false;
  }
  return bitmap_load_file(wide.w_str(), bitmap, width, height, bits);
}

bool bitmap_load_file_page(const char16_t* path, Bitmap* bitmap, int page, int width, int height, int bits) {
  String bytes;
  Image image;
  if (file_read(path, &bytes)) {
    int format = image_format_sniff_string(bytes);
    int flags = format == kImageFormatIco && bits == 32 ? kImageLoadIcoMakeAlpha : 0;
    if (format >= 0 && page_load(&image, bytes, format, page, file_flags(format, flags))) {
      if (format == kImageFormatJpeg) image_exif_orient(kExifOrientUpright, image);
      if (image_to_bitmap(image, bitmap, width, height, bits)) return true;
    }
  }
  bitmap->clear();
  return false;
}

bool bitmap_load_memory(const void* bytes, int length, Bitmap* bitmap, int width, int height, int bits, int* type) {
  Image image;
  int format = kImageFormatUnknown;
  bool ok =
      image_load_memory(&image, bytes, length, 0, &format, 0) && image_to_bitmap(image, bitmap, width, height, bits);
  if (type) *type = image_format_to_type(format);
  if (!ok) bitmap->clear();
  return ok;
}

bool bitmap_load_string(const String& bytes, Bitmap* bitmap, int width, int height, int bits, int* type) {
  return bitmap_load_memory(bytes.data, bytes.length, bitmap, width, height, bits, type);
}

bool image_to_bitmap(Image& image, Bitmap* bitmap, int width, int height, int bits) {
  bitmap->clear();
  if (!image.is_valid()) return true;
  if (!image.standardize()) return false;
  int depth = bits > 0 ? bits : image.bits();
  if (depth > 32 || !(depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32))
    return false;
  int w = width, h = height;
  bool same = image_target_size(image, &w, &h);
  if (!image_pixels_acceptable(w, h)) return false;

  int index = image.bits() <= 8 ? image.transparent_index() : -1;
  Color transparent = index >= 0 ? image.palette_color(index) : Color::none();

  // Transparency of an unscaled image, as a mask of its pixels from the top.
  std::vector<uint8_t> masked;
  if (same && image.bits() == 32 && depth <= 24) {
    masked.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      const uint8_t* p = image_row_from_top(image, y);
      for (int x = 0; x < w; ++x) masked[static_cast<size_t>(y) * w + x] = p[4 * x + 3] < 128;
    }
  } else if (same && index >= 0 && depth != image.bits() && depth <= 24) {
    masked.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t v = 0;
        image.pixel_index(x, h - 1 - y, &v);
        masked[static_cast<size_t>(y) * w + x] = v == index;
      }
    }
  }

  if (image.bits() < depth && !image_bits_convert(image, depth)) return false;
  if (!same && !image.rescale(w, h, kImageFilterCatmullRom)) return false;
  if (image.bits() != depth && !image_bits_convert(image, depth)) return false;
  // The Bitmap's 16-bit pixels hold 5 bits of green.
  if (depth == 16 && !image.is_555() && !image.convert_to_16_bits_555()) return false;
  if (image.bits() != depth || image.width() != w || image.height() != h) return false;

  if (!bitmap->create(w, h, depth)) return false;
  if (static_cast<int64_t>(bitmap->row_size()) * h != static_cast<int64_t>(image.scan_width()) * h) {
    bitmap->clear();
    return false;
  }
  for (int y = 0; y < h; ++y) std::memcpy(bitmap->row(y), image_row_from_top(image, y), bitmap->row_size());
  if (depth <= 8) {
    const uint8_t* palette = image.palette();
    int entries = std::min({image.palette_size(), bitmap->palette_count, 256});
    if (palette && entries > 0) std::memcpy(bitmap->palette_get(), palette, static_cast<size_t>(entries) * 4);
  }
  if (same && depth <= 8 && index >= 0) bitmap->key_set(static_cast<uint32_t>(index));
  bitmap->transparent_color = transparent.word();
  if (!masked.empty() && bitmap->mask_alloc()) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (masked[static_cast<size_t>(y) * w + x]) bitmap->mask_bit_set(x, y, true);
      }
    }
  }
  bitmap->average_color = kNoColor;
  return true;
}

// ---- Loading into an image ----

bool image_load_file(Image* image, const char16_t* path, int flags) {
  String bytes;
  if (!file_read(path, &bytes)) {
    image->clear();
    return false;
  }
  return file_bytes_load(image, bytes, image_format_sniff_string(bytes), flags);
}

bool image_load_file_page(Image* image, const char16_t* path, int page, int flags) {
  String bytes;
  image->clear();
  if (!file_read(path, &bytes)) return false;
  int format = image_format_sniff_string(bytes);
  return format >= 0 && page_load(image, bytes, format, page, file_flags(format, flags));
}

bool image_load_memory(Image* image, const void* bytes, int length, int flags, int* format_out, int options) {
  int format = image_format_sniff(bytes, length);
  if (format_out) *format_out = format;
  if (!image_decode(image, bytes, length, format, flags)) return false;
  if (format == kImageFormatJpeg && !(options & kImageLoadKeepOrientation)) {
    image_exif_orient(kExifOrientUpright, *image);
  }
  return true;
}

bool image_load_string(Image* image, const String& bytes, int flags, int* format, int options) {
  return image_load_memory(image, bytes.data, bytes.length, flags, format, options);
}

bool image_load_picture_data(Image* image, const Bitmap& picture) {
  image->clear();
  if (picture.width < 1) return true;
  String file = picture.dib;
  if (!bmp_file_header_prepend(&file) || !image_load_string(image, file, 0, nullptr, 0)) return false;
  if (picture.bits <= 8 && picture.key >= 0) image->transparent_index_set(picture.key);
  return true;
}

// ---- Pages ----

int image_page_count_memory(const String& bytes) {
  int format = image_format_sniff_string(bytes);
  LibraryInput in(bytes.data, bytes.length, format);
  if (format < 0 || !image_bytes_safe(in.bytes, in.length, format, 0)) return 0;
  MultiPageImage pages;
  if (!pages.open(in.bytes, in.length, format, kImageLoadHeaderOnly)) return 0;
  return pages.page_count();
}

int image_page_count_file(const char16_t* path) {
  String bytes;
  return file_read(path, &bytes) ? image_page_count_memory(bytes) : 0;
}

// ---- Encoding and saving ----

bool image_encode(Image& image, String* out, int format, int quality, int flags) {
  out->free();
  if (!image.is_valid()) return false;
  // The depth each encoder takes; the conversion works on a copy.
  int b = image.bits();
  bool standard = image.is_standard();
  int depth = 0;
  if (format == kImageFormatJpeg && (!standard || b == 16 || b == 32 || b < 8)) depth = 24;
  if ((format == kImageFormatPng || format == kImageFormatTiff) && standard && b == 16) depth = 24;
  if (format == kImageFormatGif && (!standard || b != 8)) depth = 8;
  if (format == kImageFormatPng && quality == kImagePngQualityPalette && (!standard || b != 8)) depth = 8;
  Image converted;
  Image* work = &image;
  if (depth) {
    converted = image;
    if (!converted.standardize() || !image_bits_convert(converted, depth)) return false;
    work = &converted;
  }
  int save_flags = 0;
  if (format == kImageFormatJpeg) {
    save_flags = (quality < 1 ? 1 : (quality > 100 ? 100 : quality)) | kImageSaveJpegOptimize | kImageSaveJpegBaseline;
    if (flags & kImageJpegSubsampling411) save_flags |= kImageSaveJpegSubsampling411;
    if (flags & kImageJpegSubsampling420) save_flags |= kImageSaveJpegSubsampling420;
    if (flags & kImageJpegSubsampling422) save_flags |= kImageSaveJpegSubsampling422;
    if (flags & kImageJpegSubsampling444) save_flags |= kImageSaveJpegSubsampling444;
    if (flags & kImageJpegProgressive) save_flags |= kImageSaveJpegProgressive;
  } else if (format == kImageFormatPng) {
    save_flags = kImageSavePngBestCompression;
  }
  return work->save_memory(format, save_flags, out);
}

bool picture_encode(String* out, const Bitmap& picture, const char* name, int quality, int flags) {
  out->free();
  if (picture.width < 1 || !name) return false;
  int format = image_library_format_from_name(name);
  Image image;
  if (format >= 0) return image_load_picture_data(&image, picture) && image_encode(image, out, format, quality, flags);
  const char* extension = extension_of(name);
  if (!String(extension).equals_cstr_nocase("htm") && !String(extension).equals_cstr_nocase("html")) return false;
  return image_load_picture_data(&image, picture) &&
         image_img_tag_make(image, out, kImageTypePng, quality, flags, image.width(), image.height(), nullptr);
}

bool picture_encode_for_path(String* out, const Bitmap& picture, const char16_t* path, int quality, int flags) {
  String wide_path, extension, name;
  out->free();
  if (!path) return false;
  wide_path.assign_wide(path);
  path_extension_dot_w(wide_path, &extension);
  if (!wide_string_to_multibyte(extension, &name, -1, "?", 0)) return false;
  return picture_encode(out, picture, name.c_str(), quality, flags);
}

bool picture_save_file(const char16_t* path, const Bitmap& picture, int quality, int flags) {
  String bytes;
  return picture_encode_for_path(&bytes, picture, path, quality, flags) &&
         file_save_string_w(path, bytes) == kFileSuccess;
}

bool picture_save_file_utf8(const char* path, const Bitmap& picture, int quality, int flags) {
  String wide;
  return wide_from_utf8(path, &wide) && picture_save_file(wide.w_str(), picture, quality, flags);
}

// ---- Other operations ----

int image_exif_orient(int mode, Image& image) {
  // The steps that make each orientation upright (mode 0) and turn it a
  // quarter further (modes 3 and 4): H and V flip, + turns 90 degrees
  // counter-clockwise, - 90 clockwise, R 180.
  static const char* const kSteps[3][9] = {
      {"", "", "H", "R", "V", "+V", "-", "-V", "+"},
      {"", "-", "H-", "+", "V-", "V", "", "VR", "R"},
      {"", "+", "H+", "-", "V+", "VR", "R", "V", ""},
  };
  int orientation = 1;
  bool tagged = image.exif_short_get("Orientation", kExifTagOrientation, &orientation);
  if (tagged && (orientation < 1 || orientation > 8)) return 0;
  int row = mode == kExifOrientUpright
                ? 0
                : (mode == kExifOrientQuarterRight ? 1 : (mode == kExifOrientQuarterLeft ? 2 : -1));
  if (row < 0) return orientation;
  for (const char* step = kSteps[row][orientation]; *step; ++step) {
    switch (*step) {
      case 'H': image.flip_horizontal(); break;
      case 'V': image.flip_vertical(); break;
      case '+': image.rotate(90); break;
      case '-': image.rotate(-90); break;
      case 'R': image.rotate(180); break;
    }
  }
  if (tagged && orientation == 1 && row == 0) return 0;
  return orientation;
}

bool image_bits_convert(Image& image, int bits) {
  if (!image.is_valid()) return false;
  switch (bits) {
    case 8:
      if (image.bits() == 8) return true;
      // Palette images of fewer bits widen; the quantisers take colour images.
      if (image.bits() < 8) return image.convert_to_8_bits();
      for (int quantizer : {kImageQuantizeLossless, kImageQuantizeNeuQuant, kImageQuantizeWu}) {
        if (image.color_quantize(quantizer)) return true;
      }
      return image.bits() == 16 && image.convert_to_24_bits() && image.color_quantize(kImageQuantizeWu);
    case 16: return image.convert_to_16_bits_565();
    case 24: return image.convert_to_24_bits();
    case 32:
      if (image.bits() == 8 && image.transparent_index() >= 0) {
        // Scaled edges then fade into a colour of the image, not a foreign one.
        uint8_t rgb[3];
        if (image_palette_average_colour(image, rgb))
          image.palette_color_set(image.transparent_index(), Color::from_rgb(rgb[0], rgb[1], rgb[2]));
      }
      return image.convert_to_32_bits();
  }
  return false;
}

bool image_target_size(const Image& image, int* width, int* height) {
  int64_t iw = image.width(), ih = image.height();
  int64_t w = *width, h = *height;
  if (w == 0) w = iw;
  if (h == 0) h = ih;
  if (w == -1 && h == -1) {
    w = iw;
    h = ih;
  } else if (w == -1) {
    w = ih > 0 ? h * iw / ih : 0;
  } else if (h == -1) {
    h = iw > 0 ? w * ih / iw : 0;
  }
  *width = static_cast<int>(w < INT32_MAX ? w : INT32_MAX);
  *height = static_cast<int>(h < INT32_MAX ? h : INT32_MAX);
  return w == iw && h == ih;
}

bool image_rescale_to(Image& image, int width, int height, int filter) {
  if (width == 0 && height == 0) return true;
  int w = width, h = height;
  if (image_target_size(image, &w, &h)) return true;
  return image_pixels_acceptable(w, h) && image.rescale(w, h, filter);
}

bool image_palette_average_colour(const Image& image, uint8_t rgb[3]) {
  if (!image.is_valid() || image.bits() > 8 || !image.palette()) return false;
  int skip = image.transparent_index();
  int64_t r = 0, g = 0, b = 0, n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      uint8_t v;
      if (!image.pixel_index(x, y, &v) || v == skip) continue;
      Color c = image.palette_color(v);
      if (c.is_none()) continue;
      r += c.red;
      g += c.green;
      b += c.blue;
      ++n;
    }
  }
  if (n == 0) return false;
  rgb[0] = static_cast<uint8_t>(std::min<int64_t>(r / n, 255));
  rgb[1] = static_cast<uint8_t>(std::min<int64_t>(g / n, 255));
  rgb[2] = static_cast<uint8_t>(std::min<int64_t>(b / n, 255));
  return true;
}

int image_format_sniff(const void* bytes, int length) { return image_library_format_of(bytes, length); }

int image_format_sniff_string(const String& bytes) { return image_format_sniff(bytes.data, bytes.length); }

int image_type_to_format(int type) {
  for (const TypeFormat& t : kTypeFormats) {
    if (t.type == type) return t.format;
  }
  return kImageFormatUnknown;
}

int image_format_to_type(int format) {
  for (const TypeFormat& t : kTypeFormats) {
    if (t.format == format) return t.type;
  }
  return kImageTypeNone;
}

const char* image_library_version() { return image_library_version_text(); }

bool image_extension_is(const char* extension) {
  if (!extension) return false;
  if (*extension == '.') ++extension;
  char lower[8];
  size_t n = std::strlen(extension);
  if (n == 0 || n >= sizeof lower) return false;
  for (size_t i = 0; i <= n; ++i) {
    char c = extension[i];
    lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  for (const char* name : kImageExtensions) {
    if (std::strcmp(lower, name) == 0) return true;
  }
  return false;
}

bool image_extension_is_w(const String& extension) {
  String narrow;
  if (!wide_string_to_multibyte(extension, &narrow, -1, "?", 0)) narrow.free();
  return image_extension_is(narrow.c_str());
}

// The picture conversion of the bitmap command. Kinds of picture data:
// 0 a raw DIB, 1 base64 of a DIB, 2 a zlib-compressed DIB, 3 base64 of a
// zlib-compressed DIB, 4 a picture file, 5 a picture file shrunk when wide,
// 6 encoded image bytes (PNG), 7 bytes packed seven bits to a byte. The
// compiler leaves kinds 0 and 6 as they are, decodes kinds 1, 2 and 7, and
// turns kinds 3, 4 and 5 into PNG.
#include <zlib.h>

#include <cmath>
#include <cstdint>

#include "core/tw_codec.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_freeimage.h"
#include "draw/tw_image.h"
#include "help/compiler/tw_kpx_compiler.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"

namespace {

constexpr int kPictureRawDib = 0;
constexpr int kPictureBase64Dib = 1;
constexpr int kPictureZlibDib = 2;
constexpr int kPictureBase64ZlibDib = 3;
constexpr int kPictureFile = 4;
constexpr int kPictureFileShrunk = 5;
constexpr int kPictureEncoded = 6;
constexpr int kPicturePacked = 7;

// An inflated picture may hold at most this much: a 4096 x 4096 picture of
// 32 bits, and never what a small hostile stream could expand to.
constexpr int kPictureInflateLimit = 64 << 20;
// Pictures wider than this are shrunk for kind 5.
constexpr int kPictureShrinkWidth = 422;
constexpr int kPictureShrinkBase = 420;
constexpr int kPicturePngQuality = 100;

// The file of a picture name: the name as given when absolute; otherwise
// the first of the folders of the constant "path" (";"-separated, relative
// ones taken from the program's folder) and then the program's folder that
// holds it; the name as it stands when none does.
String picture_file_find(const KPXDocument* d, const String& name) {
  String file = name;
  if (path_extension_find(file) < 0) path_extension_append(&file, "bmp");
  if (!path_is_relative(file.c_str())) return file;
  String program;
  program_folder_get(&program);
  String folders;
  if (const Var* path = d->constant_find(String("path"))) folders = path->to_string();
  String candidate;
  int start = 0;
  for (;;) {
    int end = folders.find_char(';', start);
    if (end < 0) end = folders.length;
    String folder = folders.substring(start, end - start);
    folder.trim_left_whitespace();
    folder.trim_right_whitespace();
    if (!folder.is_empty()) {
      if (path_is_relative(folder.c_str())) path_make_absolute(&folder, program, 0);
      path_join(&candidate, folder.c_str(), file.c_str());
      if (file_exists(candidate)) return candidate;
    }
    if (end >= folders.length) break;
    start = end + 1;
  }
  path_join(&candidate, program.c_str(), file.c_str());
  if (file_exists(candidate)) return candidate;
  return file;
}

// Puts every pixel of a 32-bit image over white and makes the image 24-bit.
bool picture_flatten_over_white(Image& image) {
  for (int y = 0; y < image.height(); ++y) {
    uint8_t* px = image.scan_line(y);
    for (int x = 0; x < image.width(); ++x, px += 4) {
      int a = px[3];
      for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>((px[k] * a + 255 * (255 - a)) / 255);
      px[3] = 255;
    }
  }
  return image.convert_to_24_bits();
}

// Shrinks a picture wider than 422 pixels: both sides scaled by
// (int(pow(w - 420, 0.77)) + 420) / w.
bool picture_shrink(Image& image) {
  int w = image.width();
  if (w <= kPictureShrinkWidth) return true;
  // The factor as a ratio of integers, so the new width is exactly its
  // numerator and the height is cut the same way.
  int new_width = static_cast<int>(std::pow(w - kPictureShrinkBase, 0.77)) + kPictureShrinkBase;
  int new_height = static_cast<int>(static_cast<int64_t>(image.height()) * new_width / w);
  if (new_width < 1) new_width = 1;
  if (new_height < 1) new_height = 1;
  if (!image.standardize()) return false;
  if (image.bits() != 32 && image.transparent_index() < 0) {
    return image.convert_to_24_bits() && image.rescale(new_width, new_height, kImageFilterCatmullRom);
  }
  return image.convert_to_32_bits() && image.rescale(new_width, new_height, kImageFilterCatmullRom) &&
         picture_flatten_over_white(image);
}

// Replaces the command's kind and data.
void picture_set(KPXCommand* c, int kind, String& data) {
  c->value(2)->set_int(kind);
  c->value(3)->string_take(data);
}

}  // namespace

// Inflates a zlib stream in place; false (text unchanged) for a damaged or
// truncated stream or one that would pass the limit.
bool kpx_picture_inflate(String* s) {
  if (s->length == 0) return false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  String out;
  constexpr int kStep = 1 << 16;
  z.next_in = reinterpret_cast<Bytef*>(s->data);
  z.avail_in = static_cast<uInt>(s->length);
  int r = Z_OK;
  while (r == Z_OK) {
    if (out.length > kPictureInflateLimit - kStep) {
      r = Z_MEM_ERROR;
      break;
    }
    int before = out.length;
    char* p = out.extend_nothrow(kStep);
    if (!p) {
      r = Z_MEM_ERROR;
      break;
    }
    z.next_out = reinterpret_cast<Bytef*>(p);
    z.avail_out = kStep;
    r = inflate(&z, Z_NO_FLUSH);
    out.set_length(before + (kStep - static_cast<int>(z.avail_out)));
    // Input used up before the stream's end: a truncated stream.
    if (r == Z_OK && z.avail_in == 0 && z.avail_out != 0) r = Z_DATA_ERROR;
    if (r == Z_BUF_ERROR) r = Z_DATA_ERROR;
  }
  inflateEnd(&z);
  if (r != Z_STREAM_END) return false;
  s->take(out);
  return true;
}

void bitmap_convert(KPXDocument* d, KPXCommand* c) {
  const KPXParameter* kind_param = c->at(2);
  const KPXParameter* data_param = c->at(3);
  // A kind or data held by a variable is known only when the picture is
  // drawn.
  if (!kind_param || !data_param || kind_param->is_variable() || data_param->is_variable()) return;
  int kind = kind_param->value.to_int();
  String data = data_param->value.to_string();
  switch (kind) {
    case kPictureBase64Dib:
      base64_decode(&data);
      picture_set(c, kPictureRawDib, data);
      return;
    case kPictureZlibDib:
      // Data that does not inflate stays as it is (and draws nothing).
      if (kpx_picture_inflate(&data)) picture_set(c, kPictureRawDib, data);
      return;
    case kPictureBase64ZlibDib: {
      base64_decode(&data);
      Bitmap bitmap;
      Image image;
      String png;
      if (kpx_picture_inflate(&data) && bitmap.from_string(data) && image_load_picture_data(&image, bitmap) &&
          image_encode(image, &png, kImageFormatPng, kPicturePngQuality, 0)) {
        picture_set(c, kPictureEncoded, png);
      } else {
        // The command keeps its embedded picture, which the renderer
        // decodes itself.
        d->compile_error(kKPXErrorBitmapConvert, "Unable to convert bitmap \"%s\" to PNG.", "");
      }
      return;
    }
    case kPictureFile:
    case kPictureFileShrunk: {
      String name = data;
      String file = picture_file_find(d, name);
      String wide;
      Image image;
      if (!path_to_wide(file, &wide) || !image_load_file(&image, wide.w_str(), 0) || !image.is_valid()) {
        d->compile_error(kKPXErrorBitmapOpen, "Unable to open bitmap \"%s\".", name.c_str());
        return;
      }
      String png;
      bool ok = (kind == kPictureFile || picture_shrink(image)) &&
                image_encode(image, &png, kImageFormatPng, kPicturePngQuality, 0);
      if (!ok) {
        png.clear_keep_buffer();
        d->compile_error(kKPXErrorBitmapConvert, "Unable to convert bitmap \"%s\" to PNG.", name.c_str());
      }
      picture_set(c, kPictureEncoded, png);
      return;
    }
    case kPicturePacked:
      seven_bit_decode(&data);
      picture_set(c, kPictureEncoded, data);
      return;
    default: return;
  }
}

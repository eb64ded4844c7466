// The image door: the program's one way to image files. Its main use is the
// data URI of a page's image ("data:image/<type>;base64,..."); around it, the
// framework's image services: images loaded from files, memory or a
// picture's DIB into a Bitmap (optionally scaled, at a chosen depth, with a
// transparency mask), one page of a multi-page file, the best image of an
// icon file, the EXIF orientation applied, pages counted, images encoded as
// JPEG, PNG, GIF, TIFF or BMP bytes, pictures saved to files, img tags, and
// image files told by their extension.
//
// The image library is reached through draw/tw_freeimage.h. Bytes from
// outside are checked before they are decoded: BMP and icon files field by
// field (draw/tw_bitmap.h, draw/tw_icon.h), every format's promised size
// against kImageBytesMax and against the size of the file, and metadata the
// library cannot read safely is taken out first (platform/README.md, "Bitmaps
// and images"). A damaged or hostile image is a failure (false, -1 or 0
// pages) with the output left empty, never a crash.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_freeimage.h"

// Image types of the program and the library format each stands for.
constexpr int kImageTypeNone = 0;  // given to an encoder: PNG
constexpr int kImageTypeBmp = 1;
constexpr int kImageTypeJpeg = 2;
constexpr int kImageTypeGif = 3;
constexpr int kImageTypePng = 4;
constexpr int kImageTypeTiff = 5;
constexpr int kImageTypePcx = 7;

// Flags of the encoders and of image_data_uri_make.
constexpr int kImageJpegProgressive = 0x1;
constexpr int kImageJpegSubsampling411 = 0x2;
constexpr int kImageJpegSubsampling420 = 0x4;
constexpr int kImageJpegSubsampling422 = 0x8;
constexpr int kImageJpegSubsampling444 = 0x10;
constexpr int kImageSizeWanted = 0x20;  // image_data_uri_make: the size given is the size wanted
// A PNG quality that first reduces the image to 8 bits.
constexpr int kImagePngQualityPalette = -101;
// Option of image_load_memory: leave a JPEG as it is stored, not upright.
constexpr int kImageLoadKeepOrientation = 0x1;
// Modes of image_exif_orient.
constexpr int kExifOrientUpright = 0;
constexpr int kExifOrientQuarterRight = 3;  // upright, then a quarter turn clockwise
constexpr int kExifOrientQuarterLeft = 4;   // upright, then a quarter turn counter-clockwise
// The EXIF tag of the orientation.
constexpr int kExifTagOrientation = 274;

// ---- Data URIs ----

// out = "data:image/" + type_name + ";base64," + the bytes in base64
// (standard alphabet, "=" padding, no line breaks).
void data_uri_build(const String& bytes, String* out, const char* type_name);
// The data URI of an image file's bytes. With type 0, no kImageSizeWanted
// and no size, JPEG, PNG and GIF files are embedded byte for byte and every
// other readable format as a PNG. Otherwise the image is decoded (a JPEG
// made upright), sized (size: with kImageSizeWanted the wanted width and
// height, the image shrunk when both are smaller; without it the image's
// size is written there) and encoded as the type asks. False for empty or
// unreadable bytes.
bool image_data_uri_make(const String& bytes, String* out, int type, int quality, int flags, int32_t* size);
// Encodes the image (type 2 JPEG, 3 GIF, any other PNG) into a data URI.
bool image_reencode_data_uri(Image& image, String* out, int type, int quality, int flags);
// An img tag holding the image as a data URI.
bool image_img_tag_make(Image& image, String* out, int type, int quality, int flags, int width, int height,
                        const char* extra);
// "<img src=\"uri\"", then " width=%d" and " height=%d" for values of 0 or
// more, then a blank and extra when it is not empty, then ">".
bool img_tag_build(const String& uri, String* out, int width, int height, const char* extra);

// ---- Loading into a Bitmap ----
// Width and height 0 keep the image's size, -1 keep the aspect ratio against
// the other; bits 0 keeps the image's depth (48 taken as 24, 64 as 32). A
// failure leaves the bitmap empty.

// Icon files give their best image (32-bit targets take the icon's mask as
// alpha); JPEG files are made upright.
bool bitmap_load_file(const char16_t* path, Bitmap* bitmap, int width, int height, int bits);
// The same for a UTF-8 path.
bool bitmap_load_file_utf8(const char* path, Bitmap* bitmap, int width, int height, int bits);
bool bitmap_load_file_page(const char16_t* path, Bitmap* bitmap, int page, int width, int height, int bits);
// type (when given) receives the program's type of the format read.
bool bitmap_load_memory(const void* bytes, int length, Bitmap* bitmap, int width, int height, int bits, int* type);
bool bitmap_load_string(const String& bytes, Bitmap* bitmap, int width, int height, int bits, int* type);
// Fills the bitmap from the image, which is converted and scaled on the way.
// An unscaled image keeps its transparency: a 32-bit image going to 24 bits
// or fewer gets a mask of its pixels with alpha below 128, a palette image
// going to another depth a mask of its transparent index, a palette image
// kept at its depth its key. An invalid image empties the bitmap (true).
bool image_to_bitmap(Image& image, Bitmap* bitmap, int width, int height, int bits);

// ---- Loading into an image ----

// An icon file gives its best entry; JPEG files decode accurately, PNG files
// without gamma; the EXIF orientation is not applied.
bool image_load_file(Image* image, const char16_t* path, int flags);
bool image_load_file_page(Image* image, const char16_t* path, int page, int flags);
// format (when given) receives the library's format of the bytes; a JPEG is
// made upright unless options hold kImageLoadKeepOrientation.
bool image_load_memory(Image* image, const void* bytes, int length, int flags, int* format, int options);
bool image_load_string(Image* image, const String& bytes, int flags, int* format, int options);
// A picture's pixels (a Bitmap): an empty picture empties the image (true);
// otherwise its DIB is read as a BMP file and a palette picture's key
// becomes the image's transparent index.
bool image_load_picture_data(Image* image, const Bitmap& picture);

// ---- Pages ----
// The pages of a multi-page file (header data only); 0 on any failure.
int image_page_count_memory(const String& bytes);
int image_page_count_file(const char16_t* path);

// ---- Encoding and saving ----

// Encodes the image in a library format (JPEG from 16 or 32 bits, and from
// fewer than 8, via 24 bits; PNG and TIFF from 16 bits via 24; GIF via 8
// bits). JPEG takes quality 1-100 and the flags above; PNG is compressed
// best. The image is left as it was. A failure leaves out empty.
bool image_encode(Image& image, String* out, int format, int quality, int flags);
// A picture encoded in the format a format or file name names, or, for
// "htm" and "html", as an img tag holding a PNG data URI with the picture's
// own width and height.
bool picture_encode(String* out, const Bitmap& picture, const char* name, int quality, int flags);
bool picture_encode_for_path(String* out, const Bitmap& picture, const char16_t* path, int quality, int flags);
// Encodes for the path's extension and writes the file; true when written.
bool picture_save_file(const char16_t* path, const Bitmap& picture, int quality, int flags);
bool picture_save_file_utf8(const char* path, const Bitmap& picture, int quality, int flags);

// ---- Other operations ----

// Reads the EXIF orientation (1 without the tag) and, in the modes above,
// turns and flips the image. An orientation outside 1-8 gives 0 and changes
// nothing; upright mode on an image already upright by its tag gives 0;
// other modes only read. Returns the orientation.
int image_exif_orient(int mode, Image& image);
// 8 (quantised, or widened from fewer bits), 16 (565), 24 or 32 bits; an
// 8-bit image with a transparent index going to 32 bits first gets that
// entry set to the average colour of its other pixels. Other depths fail.
bool image_bits_convert(Image& image, int bits);
// 0 becomes the image's own dimension, -1 keeps the aspect ratio against the
// other (both -1: the image's size). True when the size is the image's.
bool image_target_size(const Image& image, int* width, int* height);
// Rescales only when a dimension was asked for and the size differs.
bool image_rescale_to(Image& image, int width, int height, int filter);
// The average colour (red, green, blue) of a palette image's pixels other
// than its transparent index; false when there is none.
bool image_palette_average_colour(const Image& image, uint8_t rgb[3]);
// The library format of the bytes, -1 for empty or unknown bytes.
int image_format_sniff(const void* bytes, int length);
int image_format_sniff_string(const String& bytes);
int image_type_to_format(int type);
int image_format_to_type(int format);
// The linked library's version, "%d.%d.%d".
const char* image_library_version();
// Whether an extension (one leading "." allowed; not a path) names an image
// file: jpg, jpeg, gif, bmp, png, ico, tif, tiff, pcx, tga, pcc, mng, webp,
// jp2, jxr, psd, jfif, pbm, pgm, ppm, in any case of A-Z.
bool image_extension_is(const char* extension);
// The same for a UTF-16 extension (characters outside the ANSI code page
// become "?").
bool image_extension_is_w(const String& extension);

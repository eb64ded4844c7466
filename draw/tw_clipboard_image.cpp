/*
 * Turns the bytes of an image file into a packed DIB by loading them as an Image, standardizing
 * that and converting it to a Bitmap, whose DIB bytes are copied out. The install function
 * registers this decoder together with the MIME targets it is offered for.
 */
#include "draw/tw_clipboard_image.h"

#include <climits>

#include "draw/tw_image.h"
#include "platform/clipboard_image.h"

bool clipboard_image_file_decode(const std::string& bytes, std::string* dib) {
  dib->clear();
  // The loader takes the size as an int, so a larger one is refused before the cast could change
  // it.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  Image image;
  if (!image_load_memory(&image, bytes.data(), static_cast<int>(bytes.size()), 0, nullptr, 0) || !image.is_valid())
    return false;
  if (!image.standardize()) return false;
  // A palette image with a transparent index also needs 32 bits, since a 24-bit DIB has no place
  // for transparency.
  const bool alpha = image.bits() == 32 || (image.bits() <= 8 && image.transparent_index() >= 0);
  Bitmap bitmap;
  if (!image_to_bitmap(image, &bitmap, 0, 0, alpha ? 32 : 24) || bitmap.width < 1) return false;
  dib->assign(bitmap.dib.data, static_cast<size_t>(bitmap.dib.length));
  return true;
}

void clipboard_image_decoder_install() {
  // The names programs give these formats on the clipboard, lossless ones
  // first; which format the bytes hold is told by the bytes themselves.
  ClipboardImageDecoder decoder;
  decoder.targets = {"image/tiff",
                     "image/webp",
                     "image/gif",
                     "image/x-icon",
                     "image/vnd.microsoft.icon",
                     "image/x-tga",
                     "image/x-targa",
                     "image/vnd.adobe.photoshop",
                     "image/x-portable-pixmap",
                     "image/x-portable-graymap",
                     "image/x-portable-bitmap",
                     "image/x-portable-anymap",
                     "image/x-pcx",
                     "image/x-xpixmap",
                     "image/x-xbitmap",
                     "image/x-ms-bmp",
                     "image/jpeg",
                     "image/jpg",
                     "image/pjpeg",
                     "image/jp2",
                     "image/jxr"};
  decoder.decode = clipboard_image_file_decode;
  clipboard_image_decoder_set(decoder);
}

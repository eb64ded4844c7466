// Images other programs put on the clipboard in the formats the image
// library reads (JPEG, GIF, TIFF, WebP, icons, ...): the decoder the window
// system's clipboard asks when an owner offers no PNG or BMP.
#pragma once

#include <string>

// One image file (of any format the image door reads, told by its bytes) as
// a packed DIB: 32 bits with straight alpha when the image has transparency,
// otherwise 24 bits; rows top-down (negative height). False with *dib empty
// when the bytes do not decode.
bool clipboard_image_file_decode(const std::string& bytes, std::string* dib);
// Installs that decoder, with the image targets it reads, for the clipboard
// of the window system (platform/clipboard_image.h).
void clipboard_image_decoder_install();

// The framework's global pictures (the list is draw/tw_picture_list.inc):
// each built unloaded by its own static initialiser and bound to its
// resource by framework start-up. Code refers to each global directly.
#pragma once

#include "draw/tw_picture.h"

#define TW_PICTURE(id, name) extern Picture g_picture_##name;
#define TW_PICTURE_AT_START(id, name) TW_PICTURE(id, name)
#include "draw/tw_picture_list.inc"
#undef TW_PICTURE_AT_START
#undef TW_PICTURE

// A picture and its resource id; the tables end with a null picture.
struct PictureBinding {
  Picture* picture;
  int id;
};

// The picture loaded at once from its "BINARY" resource (a BMP file): the
// framework's emblem, 2039.
extern const PictureBinding kPicturesLoadedAtStart[];
// The 181 pictures loaded on first use (decoded image resources).
extern const PictureBinding kPicturesOnFirstUse[];

// Enters the pictures' resources (compiled in when the program is built).
void picture_resources_register();
// What framework start-up does for the pictures: the resources are entered,
// the first table is loaded and every picture of the second is given its
// resource id to load on first use.
void framework_pictures_bind();

/*
 * Expands one picture list three times, into the Picture objects and into two tables of addresses
 * and resource ids that end in a null picture; start-up walks the tables, loading the first at
 * once and leaving the second to load on first use.
 */
#include "draw/tw_picture_globals.h"

#include "system/tw_module.h"

#define TW_PICTURE(id, name) Picture g_picture_##name;
#define TW_PICTURE_AT_START(id, name) TW_PICTURE(id, name)
#include "draw/tw_picture_list.inc"
#undef TW_PICTURE_AT_START
#undef TW_PICTURE

const PictureBinding kPicturesLoadedAtStart[] = {
#define TW_PICTURE(id, name)
#define TW_PICTURE_AT_START(id, name) {&g_picture_##name, id},
#include "draw/tw_picture_list.inc"
#undef TW_PICTURE_AT_START
#undef TW_PICTURE
    {nullptr, 0}};

const PictureBinding kPicturesOnFirstUse[] = {
#define TW_PICTURE(id, name) {&g_picture_##name, id},
#define TW_PICTURE_AT_START(id, name)
#include "draw/tw_picture_list.inc"
#undef TW_PICTURE_AT_START
#undef TW_PICTURE
    {nullptr, 0}};

void framework_pictures_bind() {
  // The resources must be entered before the loop below looks one up.
  picture_resources_register();
  for (const PictureBinding* b = kPicturesLoadedAtStart; b->picture; ++b)
    b->picture->pixels.binary_resource_load(program_module_get(), b->id);
  for (const PictureBinding* b = kPicturesOnFirstUse; b->picture; ++b) {
    b->picture->source_id = b->id;
    b->picture->source_kind = kPictureSourceImage2;
  }
}

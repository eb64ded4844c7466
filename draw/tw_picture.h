// Pictures: images the program names long before it needs them. Every icon
// and image of the interface is a global Picture that knows only its
// resource until something first draws or measures it; loading then fills
// its Bitmap. Drawing asks for a rendition, a device-ready copy at a size,
// colour depth and brightness, made once and kept in a small cache of the
// picture's (at most 5, the newest kept). Pictures give all but their
// newest rendition back when memory runs short.
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"
#include "core/tw_hashtable.h"
#include "core/tw_memory_release.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_surface.h"
#include "platform/user.h"

class Canvas;

// A rendition: the picture scaled into an off-screen surface, and the colour
// that stands for transparency in it (kNoColor: none).
class DDBitmap {
 public:
  OffscreenSurface surface;
  uint32_t transparent_color = kNoColor;

  DDBitmap() = default;
  // Copying is an internal fault: renditions live in their cache.
  DDBitmap(const DDBitmap&);
  DDBitmap& operator=(const DDBitmap&);

  // The device context of the transparency mask, made on the first request:
  // pixels within a colour distance of 8 of the transparent colour become
  // white in the mask and black in the rendition, all others black in the
  // mask. Null without a transparent colour or when it cannot be made.
  HDC mask_dc_get(Canvas& reference);
};

TW_ELEMENT_TYPE_NAME(DDBitmap, "class DDBitmap");

// An icon made from a picture, held in the picture's icon cache. The entry
// owns its handle: storing another icon in it, clearing the cache and
// taking the picture apart destroy the handle it held.
class IconResource {
 public:
  HICON icon = nullptr;
  bool owned = true;

  IconResource() = default;
  // Copying is an internal fault: entries live in their cache.
  IconResource(const IconResource&);
  IconResource& operator=(const IconResource&);
  ~IconResource() { release(); }

  // Destroys the held icon (when owned) and holds this one, owned.
  void set(HICON made);
  void release();
};

TW_ELEMENT_TYPE_NAME(IconResource, "class IconResource");

// Where a picture's image comes from.
constexpr int kPictureSourceBitmap = 0;  // an RT_BITMAP resource
constexpr int kPictureSourceImage = 1;   // an image resource ("BINARY") decoded by the image door
constexpr int kPictureSourceImage2 = 2;

// Finds a "BINARY" resource of the id and decodes it into the bitmap;
// without one, reads an RT_BITMAP resource of the id. A missing resource
// leaves ERROR_RESOURCE_NAME_NOT_FOUND, an unreadable one
// ERROR_RESOURCE_TYPE_NOT_FOUND.
bool image_resource_decode(int id, Bitmap* bitmap);

class Picture : public Exhaustable {
 public:
  Bitmap pixels;
  int32_t rendition_limit = 5;
  int32_t source_id = -1;  // still to load; -1: nothing to load
  int32_t source_kind = kPictureSourceBitmap;
  HashTable<DDBitmap, uint64_t> renditions;
  // Icons made from the picture by the window system, by its cache key
  // (size, depth and brightness); the cache owns their handles.
  HashTable<IconResource, String> icons;

  // A picture enters the memory-release registry once it is complete and
  // leaves it before it is taken apart.
  Picture() { exhaustable_register(this); }
  // Pixels (with their cached colour), limit and source; the caches of both
  // are left empty.
  Picture(const Picture& other);
  ~Picture() override { exhaustable_unregister(this); }
  Picture& operator=(const Picture& other);

  // Keeps only the newest rendition; true when others went.
  bool release_memory() override;
  void caches_clear();
  // Loads the source once: a failed load is never repeated.
  void load();
  bool image_decode(int id);
  // Loads, then tells whether there are no pixels.
  bool is_empty();
  // A rendition for drawing on the reference (its depth); a side of INT_MIN
  // takes the picture's own. Null for an empty picture or a size that is not
  // positive.
  DDBitmap* rendition_get(Canvas& reference, Size size, double brightness);
  // A premultiplied 32-bit rendition for alpha blending.
  DDBitmap* rendition_dib32_get(Size size, double brightness);
  // The cached rendition of the key, marked as the newest; null when none.
  DDBitmap* rendition_find(uint64_t key);
  // The cached icon of the key; null when none.
  HICON icon_find(const String& key) const;
  // Keeps a made icon under the key and returns it; the cache owns it from
  // now on (an icon held there before is destroyed). A null icon is not
  // kept.
  HICON icon_store(const String& key, HICON icon);

  // brightness x 256 in bits 48-63, width 32-47, height 16-31, bits per
  // pixel 0-15 (each at least 1, cut to 16 bits).
  static uint64_t rendition_key(Size size, int bits_per_pixel, double brightness);
  static constexpr uint64_t kRenditionDib32 = 0x8000;

 private:
  // A new rendition, the newest; the oldest beyond the limit go.
  DDBitmap* rendition_add(uint64_t key);
  void rendition_remove(uint64_t key);
};

TW_ELEMENT_TYPE_NAME(Picture, "class Picture");

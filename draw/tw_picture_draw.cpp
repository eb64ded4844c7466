// Pixels on a canvas: packed DIBs, blits between device contexts, pictures
// through their renditions (transparent, alpha-blended, hot, disabled, at a
// brightness), the high-quality path that scales transparent pictures by
// area averaging over the background, and the stock marks (check box,
// close mark, radio button) recoloured on the fly.
#include "draw/tw_picture_draw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/tw_cache.h"
#include "core/tw_globals.h"
#include "core/tw_hashtable.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_canvas.h"
#include "draw/tw_picture.h"
#include "draw/tw_surface.h"
#include "platform/user.h"

namespace {

// ---- Composition surfaces, by picture width, height and device depth ----

ExhaustableHashTable<DDBitmap, int64_t>& device_bitmap_cache_make() {
  static auto* cache = new ExhaustableHashTable<DDBitmap, int64_t>(32);
  return *cache;
}

// ---- Stock marks, recoloured: one table per mark, by its colours ----

// The check marks (box and mark colour), the close marks (one colour) and
// the radio buttons (ring and shown colour), each kept to its newest
// kStockMarkCacheLimit, in the order they were made.
struct PictureCaches {
  HashTable<Picture, uint64_t> check_marks;
  HashTable<Picture, uint32_t> close_marks;
  HashTable<Picture, uint64_t> radios;
  PictureCaches() {
    check_marks.reset_buckets(7);
    close_marks.reset_buckets(7);
    radios.reset_buckets(7);
  }
};

// The caches are kept for the whole run: their pictures leave the
// memory-release registry when they go, which must not happen after the
// registry itself is gone.
PictureCaches& picture_caches() {
  static auto* caches = new PictureCaches;
  return *caches;
}

// Gives memory back for the stock-mark tables: each keeps its newest mark.
// Its lock guards the three tables.
CacheSetReleaser<Picture, 3>& picture_caches_releaser() {
  static auto* releaser = new CacheSetReleaser<Picture, 3>(picture_caches().check_marks, picture_caches().close_marks,
                                                           picture_caches().radios);
  return *releaser;
}

// Pixels whose centres lie within a stroke of half width hw around a
// segment, in a bitmap drawn with a palette index.
void stroke_into(Bitmap& b, double x0, double y0, double x1, double y1, double hw, int index) {
  double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = 0; y < b.pixel_height(); ++y) {
    for (int x = 0; x < b.width; ++x) {
      double px = x + 0.5 - x0, py = y + 0.5 - y0;
      double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0;
      double ex = px - t * dx, ey = py - t * dy;
      if (ex * ex + ey * ey <= hw * hw) b.pixel_set(x, y, static_cast<uint32_t>(index));
    }
  }
}

// The check mark: 36 x 36, 4 bits; index 0 the box, 1 the mark, 2 its
// light edge, 3 its dark edge.
void check_mark_make(Bitmap& b) {
  b.create(36, 36, 4);
  stroke_into(b, 7, 19, 14, 27, 4.5, 3);
  stroke_into(b, 14, 27, 29, 9, 4.5, 3);
  stroke_into(b, 7, 18, 14, 26, 3.2, 2);
  stroke_into(b, 14, 26, 29, 8, 3.2, 2);
  stroke_into(b, 7, 19, 14, 27, 2.6, 1);
  stroke_into(b, 14, 27, 29, 9, 2.6, 1);
}

// The close mark: 36 x 36, 4 bits; index 0 transparent, 1 the X, 2 and 3
// its edges.
void close_mark_make(Bitmap& b) {
  b.create(36, 36, 4);
  for (int pass = 0; pass < 3; ++pass) {
    double hw = pass == 0 ? 4.5 : pass == 1 ? 3.4 : 2.8;
    int index = pass == 0 ? 3 : pass == 1 ? 2 : 1;
    double shift = pass == 1 ? -0.6 : 0;
    stroke_into(b, 8 + shift, 8 + shift, 28 + shift, 28 + shift, hw, index);
    stroke_into(b, 28 + shift, 8 + shift, 8 + shift, 28 + shift, hw, index);
  }
  b.key_set(0);
}

// The radio button: 44 x 44, 8 bits; 17 transparent, 18 the ring, 12 its
// light inner edge, 0 its shadow, 6 the dot.
void radio_make(Bitmap& b) {
  b.create(44, 44, 8);
  for (int y = 0; y < 44; ++y) {
    for (int x = 0; x < 44; ++x) {
      double dx = x + 0.5 - 22, dy = y + 0.5 - 22, d = std::sqrt(dx * dx + dy * dy);
      int index = 17;
      if (d <= 21) index = dy > 0 && d > 18 ? 0 : 18;
      if (d <= 18) index = 12;
      if (d <= 9) index = 6;
      b.pixel_set(x, y, static_cast<uint32_t>(index));
    }
  }
  b.key_set(17);
}

// The cached mark of the colours (under the caller's hold of the releaser's
// lock); a new one is made and its palette set by paint, and only the
// newest marks of the table stay.
template <class K, class Paint>
Picture* mark_get(HashTable<Picture, K>& cache, K key, void (*make)(Bitmap&), Paint paint) {
  if (Picture* p = cache.get(key)) return p;
  bool added = false;
  Picture* p = &cache.find_or_add(key, &added)->value;
  make(p->pixels);
  paint(p->pixels);
  cache.keep_last(kStockMarkCacheLimit);
  return p;
}

uint64_t mark_key(Color a, Color b) { return (static_cast<uint64_t>(a.word()) << 32) | b.word(); }

bool picture_is_32(Picture& p) { return p.pixels.bits == 32; }
bool picture_has_key(Picture& p) { return p.pixels.key >= 0 || p.pixels.transparent_color != kNoColor; }

double brightness_for(int flags, double brightness) {
  if (flags & Canvas::kDrawDisabled) return brightness * 0.7;
  if (flags & Canvas::kDrawHot) return brightness * 1.2;
  return brightness;
}

// Built before the program's work starts, the releaser after the tables
// it releases.
TW_PROCESS_GLOBAL(kGlobalPictureCaches, device_bitmap_cache_make);
TW_PROCESS_GLOBAL(kGlobalPictureCaches, picture_caches);
TW_PROCESS_GLOBAL(kGlobalPictureCachesReleaser, picture_caches_releaser);

}  // namespace

int64_t device_bitmap_key(int width, int height, int depth) {
  auto part = [](int v) { return static_cast<int64_t>(static_cast<uint16_t>(v)); };
  return (part(width) << 32) | (part(height) << 16) | part(depth);
}

ExhaustableHashTable<DDBitmap, int64_t>& device_bitmap_cache() { return device_bitmap_cache_make(); }

Exhaustable& picture_caches_release_object() { return picture_caches_releaser(); }

int stock_mark_count() {
  CacheLock::Hold hold(picture_caches_releaser().lock);
  const PictureCaches& c = picture_caches();
  return c.check_marks.count + c.close_marks.count + c.radios.count;
}

bool Canvas::dib_draw(const void* packed_dib, int size, const Rect& dest) {
  if (!hdc || dest.is_empty() || !packed_dib) return false;
  Bitmap b;
  if (!b.from_dib_bytes(packed_dib, size)) return false;
  return bitmap_draw(b, dest, 0);
}

bool Canvas::stretch_from_dc(HDC source, const Rect& from, const Rect& dest) {
  if (!hdc || !source || from.is_empty() || dest.is_empty()) return false;
  return StretchBlt(hdc, dest.left, dest.top, dest.width(), dest.height(), source, from.left, from.top, from.width(),
                    from.height(), SRCCOPY) != 0;
}

bool Canvas::copy_to_dc(HDC target, int x, int y, Size size) {
  if (!hdc || !target) return false;
  if (physical_width > 0) size.width = std::min(size.width, physical_width);
  if (physical_height > 0) size.height = std::min(size.height, physical_height);
  int w = static_cast<int>(size.width / scale_x), h = static_cast<int>(size.height / scale_y);
  if (w <= 0 || h <= 0) return false;
  POINT target_origin{0, 0}, own_origin{0, 0};
  GetWindowOrgEx(target, &target_origin);
  GetWindowOrgEx(hdc, &own_origin);
  return BitBlt(target, x + target_origin.x, y + target_origin.y, w, h, hdc, own_origin.x, own_origin.y, SRCCOPY) != 0;
}

bool Canvas::icon_draw(const Rect& rect, HICON icon, HBRUSH background) {
  if (!hdc || !icon || rect.is_empty()) return false;
  return DrawIconEx(hdc, rect.left, rect.top, icon, rect.width(), rect.height(), 0, background, DI_NORMAL) != 0;
}

bool Canvas::picture_draw(Picture& picture, const Rect& rect, int flags, int mode, double brightness) {
  if (!hdc || rect.is_empty()) return false;
  picture.load();
  if (mode == 2) return picture_quality_draw(picture, rect, flags, brightness);
  if (mode == 0) {
    if (picture_is_32(picture) && (flags & kDrawTransparent))
      flags |= kDrawOwnSize;
    else if (brightness == 1.0 && !(flags & (kDrawHot | kDrawDisabled)))
      return bitmap_draw(picture.pixels, rect, flags);
  }
  return picture_rendition_draw(picture, rect, flags, brightness);
}

bool Canvas::picture_rendition_draw(Picture& picture, const Rect& rect, int flags, double brightness) {
  if (!hdc || rect.is_empty()) return false;
  picture.load();
  if (picture_is_32(picture) && (flags & kDrawTransparent)) return picture_alpha_draw(picture, rect, flags, brightness);
  Rect r = rect;
  bool scaled = anisotropic;
  if (scaled) {
    rect_unscale(r);
    mapping_push();
    mapping_text_set();
  }
  bool ok = false;
  DDBitmap* rendition = picture.rendition_get(*this, Size(r.width(), r.height()), brightness_for(flags, brightness));
  if (rendition) {
    HDC source = rendition->surface.canvas.hdc;
    HDC mask = (flags & kDrawTransparent) ? rendition->mask_dc_get(*this) : nullptr;
    if (mask) {
      ok = BitBlt(hdc, r.left, r.top, r.width(), r.height(), mask, 0, 0, SRCAND) != 0;
      ok = BitBlt(hdc, r.left, r.top, r.width(), r.height(), source, 0, 0, SRCPAINT) != 0 && ok;
    } else {
      ok = BitBlt(hdc, r.left, r.top, r.width(), r.height(), source, 0, 0, SRCCOPY) != 0;
    }
  }
  if (scaled) mapping_pop();
  return ok;
}

bool Canvas::picture_alpha_draw(Picture& picture, const Rect& rect, int flags, double brightness) {
  if (!hdc || rect.is_empty() || picture.is_empty()) return false;
  brightness = brightness_for(flags, brightness);
  Size size = (anisotropic || (flags & kDrawOwnSize)) ? Size(picture.pixels.width, picture.pixels.pixel_height())
                                                       : Size(rect.width(), rect.height());
  DDBitmap* rendition = picture.rendition_dib32_get(size, brightness);
  if (!rendition || !rendition->surface.canvas.hdc) return false;
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return GdiAlphaBlend(hdc, rect.left, rect.top, rect.width(), rect.height(), rendition->surface.canvas.hdc, 0, 0,
                       size.width, size.height, blend) != 0;
}

bool Canvas::picture_quality_draw(Picture& picture, const Rect& rect, int flags, double brightness) {
  if (!hdc || rect.is_empty()) return false;
  picture.load();
  if (picture.is_empty()) return false;
  if (!picture_is_32(picture) && !picture_has_key(picture)) flags &= ~kDrawTransparent;
  if (!(flags & kDrawTransparent)) return picture_rendition_draw(picture, rect, flags, 1.0);
  int depth = bits_per_pixel_get();
  if (!(flags & kDrawNoAlpha) && (picture_is_32(picture) || depth == 32))
    return picture_alpha_draw(picture, rect, flags, brightness);
  if (anisotropic) return bitmap_draw(picture.pixels, rect, flags);
  RECT visible{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  if (!RectVisible(hdc, &visible)) return true;
  int pw = picture.pixels.width, ph = picture.pixels.pixel_height();
  // The cache is held for as long as its surface is drawn on: a release
  // pass (any thread's failed allocation) leaves a held cache alone.
  auto& surfaces = device_bitmap_cache();
  CacheLock::Hold hold(surfaces.lock);
  const int64_t key = device_bitmap_key(pw, ph, depth);
  auto* entry = surfaces.find_entry(key);
  if (entry) {
    surfaces.move_to_last(entry);
  } else {
    surfaces.keep_last(kQualitySurfaceLimit);
    bool added = false;
    entry = surfaces.find_or_add(key, &added);
    if (!entry->value.surface.create_compatible(*this, Size(pw, ph))) {
      surfaces.remove_entry(entry);
      return picture_rendition_draw(picture, rect, flags, 1.0);
    }
    entry->value.surface.canvas.stretch_mode_set(false);
  }
  Canvas& work = entry->value.surface.canvas;
  // The background at the picture's resolution, the picture over it, then
  // the whole scaled down by area averaging.
  work.stretch_from_dc(hdc, rect, Rect(0, 0, pw - 1, ph - 1));
  work.picture_rendition_draw(picture, Rect(0, 0, pw - 1, ph - 1), flags, brightness);
  Bitmap composed;
  if (!work.rect_capture(composed, Rect(0, 0, pw - 1, ph - 1)))
    return picture_rendition_draw(picture, rect, flags, brightness);
  return bitmap_draw_scaled(composed, rect, 0, 1.0);
}

bool Canvas::check_box_draw(const Rect& rect, Color box, Color mark, int flags) {
  if (!hdc || rect.is_empty()) return false;
  int t = std::max(1, rect.height() / 20);
  rect_frame(rect, Color::from_rgb(0, 0, 0), t);
  Rect inside = rect;
  inside.deflate(t);
  rect_fill(inside, box);
  if (!(flags & kDrawChecked)) return true;
  CacheLock::Hold hold(picture_caches_releaser().lock);
  Picture* p = mark_get(picture_caches().check_marks, mark_key(box, mark), check_mark_make, [&](Bitmap& b) {
    b.palette_entry_set(0, box);
    b.palette_entry_set(1, mark);
    b.palette_entry_set(2, mark.brightness_adjusted(0.15));
    b.palette_entry_set(3, mark.brightness_adjusted(-0.15));
  });
  Rect r = rect;
  r.deflate(t + rect.height() / 10);
  return picture_rendition_draw(*p, r, 0, 1.0);
}

bool Canvas::close_mark_draw(const Rect& rect, Color color) {
  if (!hdc || rect.is_empty()) return false;
  CacheLock::Hold hold(picture_caches_releaser().lock);
  Picture* p = mark_get(picture_caches().close_marks, color.word(), close_mark_make, [&](Bitmap& b) {
    b.palette_entry_set(0, Color::from_rgb(255, 0, 255));
    b.palette_entry_set(1, color);
    b.palette_entry_set(2, color.brightness_adjusted(0.15));
    b.palette_entry_set(3, color.brightness_adjusted(-0.15));
  });
  return picture_quality_draw(*p, rect, kDrawTransparent, 1.0);
}

bool Canvas::radio_draw(const Rect& rect, Color ring, Color dot, int flags) {
  if (!hdc || rect.is_empty()) return false;
  Color shown = (flags & kDrawChecked) ? dot : ring;
  CacheLock::Hold hold(picture_caches_releaser().lock);
  Picture* p = mark_get(picture_caches().radios, mark_key(ring, shown), radio_make, [&](Bitmap& b) {
    b.palette_entry_set(17, Color::from_rgb(255, 0, 255));
    b.palette_entry_set(18, ring);
    b.palette_entry_set(6, shown);
    b.palette_entry_set(12, ring.brightness_adjusted(0.6));
    b.palette_entry_set(0, ring.brightness_adjusted(-0.25));
  });
  if (flags & kDrawPlainRendition) return picture_rendition_draw(*p, rect, kDrawTransparent, 1.0);
  return picture_quality_draw(*p, rect, kDrawTransparent, 1.0);
}

/*
 * Turns a picture's pixels into device bitmaps ready for drawing and keeps them for reuse. A
 * picture may start as a resource id alone; is_empty decodes it on first use, and both rendition
 * getters go through that call. They look up a key made of size, depth and brightness, and render
 * only when it is not found. Renditions are kept in order of use up to rendition_limit, so a
 * returned pointer must not be held across later requests or a cache clear. Icons are kept
 * separately under string keys.
 */
#include "draw/tw_picture.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/tw_fatal.h"
#include "draw/tw_canvas.h"
#include "draw/tw_image.h"
#include "platform/kernel.h"
#include "platform/resource.h"
#include "system/tw_module.h"

namespace {

// The lines the framework's module reports for a copied rendition and a
// copied icon entry.
constexpr int kLineRenditionCopy = 1187;
constexpr int kLineIconResourceCopy = 1188;

}  // namespace

// ---- Renditions ----

DDBitmap::DDBitmap(const DDBitmap&) { internal_error_raise("tw_draw", kLineRenditionCopy); }

DDBitmap& DDBitmap::operator=(const DDBitmap&) { internal_error_raise("tw_draw", kLineRenditionCopy); }

IconResource::IconResource(const IconResource&) { internal_error_raise("tw_draw", kLineIconResourceCopy); }

// Two copies would hold the same HICON and each destroy it, so copying raises an internal error.
IconResource& IconResource::operator=(const IconResource&) {
  internal_error_raise("tw_draw", kLineIconResourceCopy);
}

void IconResource::set(HICON made) {
  // The old icon is destroyed before the new one is stored, so the handle passed in must not be
  // the one already held.
  release();
  icon = made;
  owned = true;
}

void IconResource::release() {
  // An icon that is not owned is merely forgotten. Clearing the handle makes a second release do
  // nothing.
  if (icon && owned) DestroyIcon(icon);
  icon = nullptr;
}

// Splits the surface by its transparent colour: the mask becomes white where the picture is
// transparent and black elsewhere, and the surface itself is blackened at those places. That
// change is made once; later calls return the stored mask. Null when there is no key colour or a
// step fails.
HDC DDBitmap::mask_dc_get(Canvas& reference) {
  if (surface.mask.get()) return surface.mask->hdc;
  if (transparent_color > 0xFFFFFF || !surface.canvas.hdc || !surface.section) return nullptr;
  int w = surface.width, h = surface.height;
  BitmapCanvas* mask = new BitmapCanvas;
  surface.mask.assign(mask);
  if (!mask->memory_dc_create(reference.hdc) ||
      !mask->bitmap_create_dib(Size(w, h), reference.bits_per_pixel_get(), nullptr)) {
    // A mask left in place after a failure would be returned as finished by the next call.
    surface.mask.reset();
    return nullptr;
  }
  // Both bitmaps as 32-bit rows, top row first.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h), masked(static_cast<size_t>(w) * h);
  if (GetDIBits(surface.canvas.hdc, surface.section, 0, static_cast<UINT>(h), pixels.data(), &info,
                DIB_RGB_COLORS) != h) {
    surface.mask.reset();
    return nullptr;
  }
  Color key = Color::from_word(transparent_color);
  for (size_t i = 0; i < pixels.size(); ++i) {
    uint32_t p = pixels[i];
    // A 32-bit DIB pixel has red in bits 16 to 23, while a GDI colour word has it lowest; both are
    // brought to Color before they are compared.
    Color c = Color::from_rgb((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    // Colours close to the key count as transparent too, not just exact matches.
    bool transparent = Color::distance(c, key) < 8;
    masked[i] = transparent ? 0x00FFFFFFu : 0;
    if (transparent) pixels[i] = 0;
  }
  bool ok = SetDIBits(surface.canvas.hdc, surface.section, 0, static_cast<UINT>(h), pixels.data(), &info,
                      DIB_RGB_COLORS) == h &&
            SetDIBits(mask->hdc, mask->bitmap, 0, static_cast<UINT>(h), masked.data(), &info, DIB_RGB_COLORS) == h;
  if (!ok) {
    surface.mask.reset();
    return nullptr;
  }
  return mask->hdc;
}

// ---- Loading ----

bool image_resource_decode(int id, Bitmap* bitmap) {
  // A "BINARY" resource is tried before a bitmap resource. One that is found but cannot be read
  // ends the search, and the last error tells this case from an id found in neither place.
  bitmap->clear();
  int size = 0;
  if (const void* data = resource_data_get(program_module_get(), static_cast<unsigned>(id), "BINARY", &size)) {
    if (bitmap_load_memory(data, size, bitmap, 0, 0, 0, nullptr)) return true;
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
  }
  if (const void* data = resource_data_get(program_module_get(), static_cast<unsigned>(id), RT_BITMAP, &size)) {
    if (bitmap->from_dib_bytes(data, size)) return true;
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return false;
}

Picture::Picture(const Picture& other) : Exhaustable(other) {
  *this = other;
  exhaustable_register(this);
}

Picture& Picture::operator=(const Picture& other) {
  // Without this check, clearing the pixels below would destroy the source of a self-assignment.
  if (this == &other) return *this;
  pixels.clear();
  pixels.copy(other.pixels);
  pixels.average_color = other.pixels.average_color;
  pixels.mask_prepared = other.pixels.mask_prepared;
  rendition_limit = other.rendition_limit;
  // The source goes along, so a copy of a picture not yet loaded loads itself on its own first
  // use.
  source_id = other.source_id;
  source_kind = other.source_kind;
  // The cached renditions and icons show the former pixels.
  caches_clear();
  return *this;
}

bool Picture::release_memory() {
  if (renditions.count <= 1) return false;
  // Keeps the rendition used last; false tells that there was nothing to give up.
  renditions.keep_last(1);
  return true;
}

void Picture::caches_clear() {
  renditions.clear();
  icons.clear();
}

void Picture::load() {
  if (source_id < 0 || pixels.width > 0) return;
  if (source_kind == kPictureSourceBitmap)
    pixels.resource_load(source_id);
  else if (source_kind == kPictureSourceImage || source_kind == kPictureSourceImage2)
    image_decode(source_id);
  // Cleared even when decoding failed, so a bad resource is tried once and not at every is_empty
  // call.
  source_id = -1;
}

bool Picture::image_decode(int id) { return image_resource_decode(id, &pixels); }

bool Picture::is_empty() {
  load();
  return pixels.width <= 0;
}

// Packs four 16-bit fields: brightness in 1/256 steps, width, height and depth. A 32 by 16 picture
// at 32 bits and brightness 0.5 gives 0x0080002000100020.
uint64_t Picture::rendition_key(Size size, int bits_per_pixel, double brightness) {
  auto cut = [](int64_t v) { return static_cast<uint64_t>(v < 1 ? 1 : v) & 0xFFFF; };
  uint64_t b = static_cast<uint64_t>(static_cast<int64_t>(brightness * 256)) & 0xFFFF;
  return (b << 48) | (cut(size.width) << 32) | (cut(size.height) << 16) | cut(bits_per_pixel);
}

DDBitmap* Picture::rendition_find(uint64_t key) {
  auto* entry = renditions.find_entry(key);
  if (!entry) return nullptr;
  // A hit becomes the newest entry, so trimming drops the renditions unused for longest.
  renditions.move_to_last(entry);
  return &entry->value;
}

DDBitmap* Picture::rendition_add(uint64_t key) {
  if (renditions.count == 0) renditions.reset_buckets(static_cast<int>((rendition_limit + 1) * 1.25));
  DDBitmap* r = renditions.get_or_add(key);
  renditions.keep_last(rendition_limit);
  // A palette picture's transparent index gives its colour.
  r->transparent_color = pixels.transparent_color;
  if (pixels.bits <= 8 && pixels.key >= 0) r->transparent_color = pixels.palette_entry_get(pixels.key).word();
  return r;
}

HICON Picture::icon_find(const String& key) const {
  const IconResource* entry = icons.get(key);
  return entry ? entry->icon : nullptr;
}

HICON Picture::icon_store(const String& key, HICON icon) {
  // A failed icon is not stored, so a later lookup misses and it can be made again. A stored one
  // belongs to the cache, and callers must not destroy it.
  if (!icon) return nullptr;
  if (icons.chain_count() == 0) icons.reset_buckets(4);
  icons.get_or_add(key)->set(icon);
  return icon;
}

void Picture::rendition_remove(uint64_t key) { renditions.remove_entry(renditions.find_entry(key)); }

DDBitmap* Picture::rendition_get(Canvas& reference, Size size, double brightness) {
  if (is_empty()) return nullptr;
  // INT_MIN in either dimension asks for the picture's own; other values below 1 are refused.
  if (size.width == INT_MIN) size.width = pixels.width;
  if (size.height == INT_MIN) size.height = pixels.pixel_height();
  if (size.width <= 0 || size.height <= 0) return nullptr;
  int depth = reference.bits_per_pixel_get();
  // Rounded to steps of 0.05 before the key is made, so near values share a rendition: 0.52
  // becomes 0.5.
  brightness = std::round(brightness / 0.05) * 0.05;
  uint64_t key = rendition_key(size, depth, brightness);
  if (DDBitmap* cached = rendition_find(key)) return cached;
  DDBitmap* r = rendition_add(key);
  bool ok = depth == 32 ? r->surface.render_bitmap_dib(reference, pixels, size, brightness)
                        : r->surface.render_bitmap(reference, pixels, size, brightness);
  if (!ok) {
    // The entry was added before rendering; left there, it would be found as a finished rendition
    // next time.
    rendition_remove(key);
    return nullptr;
  }
  return r;
}

DDBitmap* Picture::rendition_dib32_get(Size size, double brightness) {
  if (is_empty() || size.width <= 0 || size.height <= 0) return nullptr;
  // The extra flag keeps these apart from 32-bit renditions of rendition_get with the same size.
  // Brightness is not rounded here.
  uint64_t key = rendition_key(size, 32, brightness) | kRenditionDib32;
  if (DDBitmap* cached = rendition_find(key)) return cached;
  DDBitmap* r = rendition_add(key);
  Bitmap resampled;
  bool ok = pixels.resample_32(size.width, size.height, brightness, &resampled, true);
  if (ok) {
    // The section's rows run bottom-up.
    int h = resampled.pixel_height();
    int row = resampled.row_size();
    std::vector<uint8_t> rows(static_cast<size_t>(row) * h);
    // Reverses the row order: of 3 rows, row 0 goes to place 2.
    for (int y = 0; y < h; ++y) std::memcpy(rows.data() + static_cast<size_t>(h - 1 - y) * row, resampled.row(y), row);
    ok = r->surface.create(size, 32, rows.data());
  }
  if (!ok) {
    rendition_remove(key);
    return nullptr;
  }
  return r;
}

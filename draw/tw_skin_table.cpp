// The live skin surfaces and the store through which skin files reach them.
#include "draw/tw_skin_table.h"

#include "draw/tw_image.h"
#include "draw/tw_picture.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_surface_paint.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"

namespace {

// The surfaces, each its element's default colour until a skin is read.
Surface* skin_table_surfaces() {
  // Built at the first call and never deleted, so pointers handed out stay good until the program
  // ends.
  static Surface* surfaces = [] {
    auto* s = new Surface[kSkinElementCount];
    for (int i = 0; i < kSkinElementCount; ++i) s[i].set_solid_color(Color::from_word(skin_role_default_color_get(i)));
    return s;
  }();
  return surfaces;
}

// All access by element number passes through this bounds check, so the callers only have to test
// for null.
Surface* skin_table_surface(int index) {
  return index >= 0 && index < kSkinElementCount ? &skin_table_surfaces()[index] : nullptr;
}

SkinStockTextureSource g_stock_texture_source = nullptr;

// Loads the image a surface names: a stock texture (from the source the
// interface editor installs) or a picture file (relative names in the
// global folder, beside the skins). A surface whose image cannot be had
// keeps only its colours.
void skin_table_image_load(Surface& s) {
  s.image_release();
  if (s.itype == kSurfaceImageNone) return;
  bool loaded = false;
  // A stock texture that fails to load does not fall back on imagefile, since the next test wants
  // a negative stock index.
  if (s.stock >= 0) loaded = skin_stock_picture_load(&s);
  if (s.stock < 0 && !s.imagefile.is_empty()) {
    String path;
    if (path_is_relative(s.imagefile.c_str())) {
      path_join(&path, global_folder_get().c_str(), s.imagefile.c_str());
    } else {
      path = s.imagefile;
    }
    String wide;
    path_to_wide(path, &wide);
    Picture* picture = s.image_create();
    // A file that loads but has no width counts as a failure.
    loaded = bitmap_load_file(wide.w_str(), &picture->pixels, 0, 0, 0) && picture->pixels.width > 0;
  }
  if (!loaded) {
    // With the image type gone, the surface's text no longer names the image. Applying the same
    // skin line again therefore compares as different and tries the load once more.
    s.image_release();
    s.itype = kSurfaceImageNone;
  }
}

// Returns whether the element changed. The comparison is between texts, so an equal look spelled
// in another way is read again and counts as a change.
bool skin_table_text_apply(int element, const String& text) {
  Surface* s = skin_table_surface(element);
  if (!s) return false;
  String current;
  s->format(&current);
  if (current.equals(text)) return false;
  // parse_text leaves the previous picture in place; the load that follows releases it, so the two
  // calls belong together.
  s->parse_text(text);
  skin_table_image_load(*s);
  return true;
}

bool skin_table_default_apply(int element) {
  Surface* s = skin_table_surface(element);
  if (!s) return false;
  Color color = Color::from_word(skin_role_default_color_get(element));
  // The picture needs its own test because is_solid_color does not look at it.
  if (s->is_solid_color(color) && !s->image.get()) return false;
  s->clear();
  s->set_solid_color(color);
  return true;
}

void skin_table_color_apply(int element, uint32_t color) { skin_color_set(element, Color::from_word(color)); }

bool skin_table_is_plain_black(int element) {
  const Surface* s = skin_table_surface(element);
  return s && s->is_solid_color(Color::from_rgb(0, 0, 0));
}

// Appends to out, and leaves it untouched for an element outside the table.
void skin_table_text_get(int element, String* out) {
  if (const Surface* s = skin_table_surface(element)) s->format(out);
}

const Surface* skin_table_background() { return skin_element_get(kSkinWindowBackground); }

}  // namespace

const Surface* skin_element_get(int index) { return skin_table_surface(index); }

bool skin_color_get(Color* out, int index) {
  const Surface* s = skin_table_surface(index);
  if (!s) return false;
  *out = s->average_color();
  return true;
}

Color skin_element_color_get(int index) {
  Color color = Color::none();
  skin_color_get(&color, index);
  return color;
}

void skin_color_set(int index, Color color) {
  Surface* s = skin_table_surface(index);
  if (!s) return;
  // clear comes first so that no gradient colours, sizes or picture of the old look survive under
  // the new colour.
  s->clear();
  s->set_solid_color(color);
}

void skin_stock_texture_source_set(SkinStockTextureSource source) { g_stock_texture_source = source; }

// The old picture goes before anything is checked, so a failure leaves the surface with none. The
// image type is not changed here; skin_table_image_load does that for the live surfaces.
bool skin_stock_picture_load(Surface* surface) {
  surface->image_release();
  String bytes;
  if (surface->stock < 0 || !g_stock_texture_source || !g_stock_texture_source(surface->stock, &bytes)) return false;
  Picture* picture = surface->image_create();
  if (bitmap_load_string(bytes, &picture->pixels, 0, 0, 0, nullptr) && picture->pixels.width > 0) return true;
  surface->image_release();
  return false;
}

void skin_table_install() {
  // Static because the store is handed over by address and must outlive this call.
  static const SkinSurfaceStore store = [] {
    SkinSurfaceStore st;
    st.text_apply = skin_table_text_apply;
    st.default_apply = skin_table_default_apply;
    st.color_apply = skin_table_color_apply;
    st.is_plain_black = skin_table_is_plain_black;
    st.text_get = skin_table_text_get;
    return st;
  }();
  skin_surface_store_set(&store);
  skin_background_surface_provider_set(skin_table_background);
}

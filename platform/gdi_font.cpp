// Fonts and text: LOGFONTs matched by fontconfig and drawn with FreeType
// through cairo.
//
// A font's face name goes to fontconfig as a family; an empty face asks for
// "sans-serif". Heights follow LOGFONT: negative = the em size, positive =
// the cell height (ascent + descent), 0 = a 16-pixel cell. Sizes are logical
// units, turned into device pixels by the DC's mapping. Fonts asking for
// NONANTIALIASED_QUALITY are drawn without antialiasing, all others with
// greyscale antialiasing.
//
// Font families and the desktop's smoothing settings are in
// gdi_font_family.cpp.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/gdi_private.h"
#include "platform/kernel.h"
#include "platform/text_units.h"

namespace gdi {

Font::~Font() {
  if (face) cairo_font_face_destroy(face);
  for (cairo_font_face_t* f : fallback_faces)
    if (f) cairo_font_face_destroy(f);
  if (fallbacks) FcFontSetDestroy(static_cast<FcFontSet*>(fallbacks));
  if (charset) FcCharSetDestroy(static_cast<FcCharSet*>(charset));
  if (pattern) FcPatternDestroy(static_cast<FcPattern*>(pattern));
}

namespace {

std::mutex& font_lock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::string face_name_utf8(const LOGFONTW& lf) {
  std::u16string face;
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) face.push_back(lf.lfFaceName[i]);
  return platform_text::to_utf8(face);
}

// Our aliases (resources/fonts/aliases.conf, compiled in) join the current
// fontconfig configuration once, before the first font is matched.
void aliases_load() {
  static bool loaded = [] {
    const char* aliases = nullptr;
    int size = 0;
    FcConfig* config = FcConfigGetCurrent();
    return config && gdi_font_resource_find("aliases.conf", &aliases, &size) &&
           FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(aliases), FcTrue) == FcTrue;
  }();
  (void)loaded;
}

cairo_font_face_t* font_face(Font* f) {
  std::lock_guard<std::mutex> hold(font_lock());
  if (f->face) return f->face;
  aliases_load();
  std::string family = face_name_utf8(f->logfont);
  if (family.empty()) family = "sans-serif";
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  int weight = f->logfont.lfWeight > 0 ? f->logfont.lfWeight : FW_NORMAL;
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::min(weight, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, f->logfont.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* matched = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch)
    f->family = reinterpret_cast<const char*>(matched);
  f->face = cairo_ft_font_face_create_for_pattern(match ? match : pattern);
  FcCharSet* characters = nullptr;
  if (match && FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch)
    f->charset = FcCharSetCopy(characters);
  if (match) FcPatternDestroy(match);
  // Kept for choosing fonts for the characters the face lacks.
  f->pattern = pattern;
  return f->face;
}

// The fallback font for a character the face lacks (font lock held): an
// index into fontconfig's fonts for the face's pattern, the first one that
// has the character; -1 when the face has it, or no font does.
int fallback_index_locked(Font* f, char32_t c) {
  if (!f->charset || !f->pattern || c < 0x20 || FcCharSetHasChar(static_cast<FcCharSet*>(f->charset), c)) return -1;
  auto known = f->fallback_of.find(c);
  if (known != f->fallback_of.end()) return known->second;
  if (!f->fallbacks) {
    FcResult result;
    f->fallbacks = FcFontSort(nullptr, static_cast<FcPattern*>(f->pattern), FcTrue, nullptr, &result);
    if (!f->fallbacks) f->fallbacks = FcFontSetCreate();
  }
  auto* set = static_cast<FcFontSet*>(f->fallbacks);
  int index = -1;
  for (int i = 0; i < set->nfont && index < 0; ++i) {
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch &&
        FcCharSetHasChar(characters, c))
      index = i;
  }
  // A text of many characters no font has stays bounded.
  if (f->fallback_of.size() < 65536) f->fallback_of.emplace(c, index);
  return index;
}

// The face of fallback font index (font lock held), made on first use.
cairo_font_face_t* fallback_face_locked(Font* f, int index) {
  auto* set = static_cast<FcFontSet*>(f->fallbacks);
  if (!set || index < 0 || index >= set->nfont) return nullptr;
  if (f->fallback_faces.size() < static_cast<size_t>(set->nfont)) f->fallback_faces.resize(set->nfont, nullptr);
  cairo_font_face_t*& face = f->fallback_faces[index];
  if (!face) {
    FcPattern* prepared = FcFontRenderPrepare(nullptr, static_cast<FcPattern*>(f->pattern), set->fonts[index]);
    if (prepared) {
      face = cairo_ft_font_face_create_for_pattern(prepared);
      FcPatternDestroy(prepared);
    }
  }
  return face;
}

cairo_scaled_font_t* scaled_font_make(cairo_font_face_t* face, double em_x, double em_y, double angle, bool smooth);

// A font at the size and angle one DC draws it, with the fallback fonts for
// the characters it lacks at the same size.
struct TextFont {
  Font* font = nullptr;
  cairo_scaled_font_t* scaled = nullptr;
  double ascent = 0, descent = 0, line_height = 0;  // device pixels
  double em = 0;                                    // device pixels, vertically
  double em_x = 0;                                  // device pixels, horizontally
  double angle = 0;                                 // radians, counter-clockwise
  double scale_x = 1, scale_y = 1;                  // device pixels per logical unit
  bool smooth = true;
  std::vector<cairo_scaled_font_t*> fallbacks;  // by fallback index, made on first use

  TextFont() = default;
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;
  ~TextFont() {
    if (scaled) cairo_scaled_font_destroy(scaled);
    for (cairo_scaled_font_t* f : fallbacks)
      if (f) cairo_scaled_font_destroy(f);
  }

  // The font that draws a character: -1 the font itself, else a fallback.
  int font_of(char32_t c) const {
    if (c < 0x80 || !font) return -1;
    std::lock_guard<std::mutex> hold(font_lock());
    return fallback_index_locked(font, c);
  }
  // The scaled font of font_of's answer; the font itself when a fallback
  // cannot be made.
  cairo_scaled_font_t* scaled_of(int index) {
    if (index < 0) return scaled;
    if (fallbacks.size() <= static_cast<size_t>(index)) fallbacks.resize(static_cast<size_t>(index) + 1, nullptr);
    cairo_scaled_font_t*& made = fallbacks[static_cast<size_t>(index)];
    if (!made) {
      cairo_font_face_t* face;
      {
        std::lock_guard<std::mutex> hold(font_lock());
        face = fallback_face_locked(font, index);
      }
      if (!face) return scaled;
      made = scaled_font_make(face, em_x, em, angle, smooth);
      if (cairo_scaled_font_status(made) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(made);
        made = nullptr;
        return scaled;
      }
    }
    return made;
  }
};

// The code point at text[i] (a surrogate pair taken whole); next is the
// index after it.
char32_t code_point_at(const std::u16string& text, size_t i, size_t* next) {
  char16_t u = text[i];
  if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
    *next = i + 2;
    return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  *next = i + 1;
  return u;
}

cairo_scaled_font_t* scaled_font_make(cairo_font_face_t* face, double em_x, double em_y, double angle, bool smooth) {
  cairo_matrix_t font_matrix, ctm;
  cairo_matrix_init_scale(&font_matrix, em_x, em_y);
  if (angle != 0) {
    cairo_matrix_t rotation;
    cairo_matrix_init_rotate(&rotation, -angle);
    cairo_matrix_multiply(&font_matrix, &font_matrix, &rotation);
  }
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_scaled_font_t* sf = cairo_scaled_font_create(face, &font_matrix, &ctm, options);
  cairo_font_options_destroy(options);
  return sf;
}

// The em size in logical units of a font.
double font_em(Font* f) {
  LONG h = f->logfont.lfHeight;
  if (h < 0) return -static_cast<double>(h);
  if (f->em_per_cell == 0) {
    cairo_scaled_font_t* probe = scaled_font_make(font_face(f), 1000, 1000, 0, true);
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(probe, &fe);
    cairo_scaled_font_destroy(probe);
    double cell = fe.ascent + fe.descent;
    f->em_per_cell = cell > 0 ? 1000 / cell : 1;
  }
  return (h == 0 ? 16 : h) * f->em_per_cell;
}

bool text_font_make(Dc* dc, TextFont* out) {
  Font* f = dc_font(dc);
  cairo_font_face_t* face = font_face(f);
  if (!face || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) return false;
  Xform x = dc_xform(dc);
  out->scale_x = std::fabs(x.sx);
  out->scale_y = std::fabs(x.sy);
  double em = font_em(f);
  out->font = f;
  out->em = em * out->scale_y;
  out->em_x = em * out->scale_x;
  out->angle = f->logfont.lfEscapement * M_PI / 1800.0;
  bool smooth = f->logfont.lfQuality != NONANTIALIASED_QUALITY;
  out->smooth = smooth;
  out->scaled = scaled_font_make(face, em * out->scale_x, out->em, out->angle, smooth);
  if (cairo_scaled_font_status(out->scaled) != CAIRO_STATUS_SUCCESS) return false;
  // The upright font's vertical metrics.
  cairo_scaled_font_t* upright = scaled_font_make(face, em * out->scale_x, out->em, 0, smooth);
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(upright, &fe);
  cairo_scaled_font_destroy(upright);
  out->ascent = std::ceil(fe.ascent);
  out->descent = std::ceil(fe.descent);
  out->line_height = fe.height;
  return true;
}

// Glyphs of a text laid out from (0, 0) along the baseline, with the DC's
// justification spread over the blanks; the advance is returned. Each
// character is drawn by the font or, when the font lacks it, by the
// fallback fontconfig prefers for it; fonts gets the font of each glyph
// (TextFont::font_of's index) and units the index in the text of the
// character each glyph draws.
double text_layout(Dc* dc, TextFont& tf, const std::u16string& text, std::vector<cairo_glyph_t>* glyphs,
                   std::vector<int>* fonts = nullptr, std::vector<size_t>* units = nullptr) {
  int extra = dc->state.justify_extra, breaks = dc->state.justify_count;
  double pen_x = 0, pen_y = 0;
  double cos_a = std::cos(tf.angle), sin_a = std::sin(tf.angle);
  int break_index = 0;
  size_t i = 0;
  std::vector<size_t> starts;
  while (i < text.size()) {
    // One run: characters of one font, ended after a blank when the
    // justification spreads space over the blanks.
    size_t start = i, next = i;
    int font = tf.font_of(code_point_at(text, i, &next));
    bool blank_ends = false;
    starts.clear();
    while (i < text.size()) {
      char32_t c = code_point_at(text, i, &next);
      if (i > start && tf.font_of(c) != font) break;
      starts.push_back(i);
      i = next;
      if (extra != 0 && c == u' ') {
        blank_ends = true;
        break;
      }
    }
    std::string utf8 = platform_text::to_utf8(text.substr(start, i - start));
    cairo_scaled_font_t* scaled = tf.scaled_of(font);
    cairo_glyph_t* run = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled, pen_x, pen_y, utf8.c_str(), static_cast<int>(utf8.size()), &run,
                                         &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS) {
      if (glyphs) glyphs->insert(glyphs->end(), run, run + count);
      if (fonts) fonts->insert(fonts->end(), static_cast<size_t>(count), font);
      if (units) {
        for (int g = 0; g < count; ++g) units->push_back(static_cast<size_t>(g) < starts.size() ? starts[g] : start);
      }
      cairo_text_extents_t te;
      cairo_scaled_font_glyph_extents(scaled, run, count, &te);
      pen_x += te.x_advance;
      pen_y += te.y_advance;
    }
    cairo_glyph_free(run);
    // The extra space of one break, the remainder going to the first ones.
    if (blank_ends && breaks > 0) {
      double add = extra / breaks + (break_index < extra % breaks ? 1 : 0);
      ++break_index;
      pen_x += add * cos_a;
      pen_y -= add * sin_a;
    }
  }
  return std::sqrt(pen_x * pen_x + pen_y * pen_y);
}

// Calls draw(scaled font, first glyph, count, first unit, end unit) for each
// stretch of glyphs drawn by one font.
template <class Draw>
void glyph_runs_each(TextFont& tf, const std::vector<cairo_glyph_t>& glyphs, const std::vector<int>& fonts,
                     const std::vector<size_t>& units, size_t text_size, Draw draw) {
  size_t g = 0;
  while (g < glyphs.size()) {
    size_t end = g + 1;
    while (end < glyphs.size() && fonts[end] == fonts[g]) ++end;
    draw(tf.scaled_of(fonts[g]), g, end - g, units[g], end < glyphs.size() ? units[end] : text_size);
    g = end;
  }
}

bool text_extent(HDC handle, const std::u16string& text, SIZE* size) {
  Dc* dc = dc_of(handle);
  if (!dc || !size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  TextFont tf;
  if (!text_font_make(dc, &tf)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  double advance = text.empty() ? 0 : text_layout(dc, tf, text, nullptr);
  size->cx = static_cast<LONG>(std::lround(advance / tf.scale_x));
  size->cy = static_cast<LONG>(std::lround((tf.ascent + tf.descent) / tf.scale_y));
  return true;
}

// Moves the glyphs of a text to the given advances (logical units, one per
// UTF-16 unit; a surrogate pair takes the sum of its two). cairo makes one
// glyph per code point; when it did not, the font's own positions stay.
// Returns the advance along the baseline in device pixels.
double glyphs_place(const TextFont& tf, const std::u16string& text, const INT* advances,
                    std::vector<cairo_glyph_t>* glyphs, double natural) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i) {
    starts.push_back(i);
    if (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      ++i;
  }
  double cos_a = std::cos(tf.angle), sin_a = std::sin(tf.angle);
  double total = 0;
  for (size_t i = 0; i < text.size(); ++i) total += advances[i];
  total *= tf.scale_x;
  if (starts.size() != glyphs->size()) return natural;
  double along = 0;
  size_t unit = 0;
  for (size_t g = 0; g < glyphs->size(); ++g) {
    (*glyphs)[g].x = along * cos_a;
    (*glyphs)[g].y = -along * sin_a;
    size_t next = g + 1 < starts.size() ? starts[g + 1] : text.size();
    for (; unit < next; ++unit) along += advances[unit] * tf.scale_x;
  }
  return total;
}

// Adds the outlines of placed glyphs to the DC's path, in device pixels.
void glyphs_path_add(Dc* dc, TextFont& tf, const std::vector<cairo_glyph_t>& glyphs, const std::vector<int>& fonts,
                     const std::vector<size_t>& units) {
  if (glyphs.empty()) return;
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  glyph_runs_each(tf, glyphs, fonts, units, 0,
                  [&](cairo_scaled_font_t* scaled, size_t first, size_t count, size_t, size_t) {
                    cairo_set_scaled_font(cr, scaled);
                    cairo_glyph_path(cr, glyphs.data() + first, static_cast<int>(count));
                  });
  cairo_path_t* path = cairo_copy_path_flat(cr);
  PathFigure figure;
  auto flush = [&](bool closed) {
    if (figure.points.size() >= 2) {
      figure.closed = closed;
      dc->path.push_back(figure);
    }
    figure = PathFigure();
  };
  for (int i = 0; path && i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& d = path->data[i];
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO:
        flush(false);
        figure.points.emplace_back(path->data[i + 1].point.x, path->data[i + 1].point.y);
        break;
      case CAIRO_PATH_LINE_TO: figure.points.emplace_back(path->data[i + 1].point.x, path->data[i + 1].point.y); break;
      case CAIRO_PATH_CLOSE_PATH: flush(true); break;
      default: break;
    }
  }
  flush(false);
  if (path) cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
}

bool text_out(HDC handle, int x, int y, UINT options, const RECT* rect, const std::u16string& text,
              const INT* advances) {
  Dc* dc = dc_of(handle);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  TextFont tf;
  if (!text_font_make(dc, &tf)) return false;
  std::vector<cairo_glyph_t> glyphs;
  std::vector<int> fonts;
  std::vector<size_t> units;
  double advance = text.empty() ? 0 : text_layout(dc, tf, text, &glyphs, &fonts, &units);
  if (advances && !text.empty()) advance = glyphs_place(tf, text, advances, &glyphs, advance);
  UINT align = dc->state.text_align;
  bool update = (align & TA_UPDATECP) != 0;
  POINT at = update ? dc->state.position : POINT{x, y};
  Xform xf = dc_xform(dc);
  double ox = xf.x(at.x), oy = xf.y(at.y);
  // Offsets along the baseline and across it, in the text's own frame.
  double along = (align & TA_CENTER) == TA_CENTER ? -advance / 2 : (align & TA_RIGHT) ? -advance : 0;
  double across = (align & TA_BASELINE) == TA_BASELINE ? 0 : (align & TA_BOTTOM) ? -tf.descent : tf.ascent;
  double cos_a = std::cos(tf.angle), sin_a = std::sin(tf.angle);
  double bx = ox + along * cos_a + across * sin_a;
  double by = oy - along * sin_a + across * cos_a;
  for (cairo_glyph_t& g : glyphs) {
    g.x += bx;
    g.y += by;
  }
  if (dc->path_recording) {
    glyphs_path_add(dc, tf, glyphs, fonts, units);
    return true;
  }

  Target t;
  if (!target_acquire(dc, &t)) return false;
  cairo_t* cr = dc_cairo(dc, t);
  if (rect && (options & (ETO_OPAQUE | ETO_CLIPPED))) {
    RECT d = dc_rect_to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
    if (options & ETO_OPAQUE) {
      color_source_set(cr, dc->state.bk_color);
      cairo_rectangle(cr, d.left, d.top, d.right - d.left, d.bottom - d.top);
      cairo_fill(cr);
    }
    if (options & ETO_CLIPPED) {
      cairo_rectangle(cr, d.left, d.top, d.right - d.left, d.bottom - d.top);
      cairo_clip(cr);
    }
  }
  auto band = [&](double from, double to) {
    // A rectangle along the baseline from along 0 to the advance, between
    // the offsets from and to across it.
    cairo_save(cr);
    cairo_translate(cr, bx, by);
    cairo_rotate(cr, -tf.angle);
    cairo_rectangle(cr, 0, from, advance, to - from);
    cairo_restore(cr);
    cairo_fill(cr);
  };
  if (dc->state.bk_mode == OPAQUE && advance > 0) {
    color_source_set(cr, dc->state.bk_color);
    band(-tf.ascent, tf.descent);
  }
  color_source_set(cr, dc->state.text_color);
  glyph_runs_each(tf, glyphs, fonts, units, text.size(),
                  [&](cairo_scaled_font_t* scaled, size_t first, size_t count, size_t unit, size_t unit_end) {
                    // A printer keeps its text as text.
                    std::vector<cairo_glyph_t> part(glyphs.begin() + first, glyphs.begin() + first + count);
                    if (print_text_capture(dc, scaled, part, text.substr(unit, unit_end - unit), dc->state.text_color))
                      return;
                    cairo_set_scaled_font(cr, scaled);
                    cairo_show_glyphs(cr, part.data(), static_cast<int>(count));
                  });
  Font* f = dc_font(dc);
  double thickness = std::max(1.0, std::round(tf.em / 14));
  if (f->logfont.lfUnderline) band(std::round(tf.descent / 2), std::round(tf.descent / 2) + thickness);
  if (f->logfont.lfStrikeOut) band(-std::round(tf.ascent / 3), -std::round(tf.ascent / 3) + thickness);
  cairo_destroy(cr);
  t.modified = true;
  target_release(&t);
  if (update) {
    dc->state.position.x += static_cast<LONG>(std::lround(advance * cos_a / tf.scale_x));
    dc->state.position.y -= static_cast<LONG>(std::lround(advance * sin_a / tf.scale_y));
  }
  return true;
}

// ---- Character widths, kerning pairs and coverage ----

// The DC's font at the DC's scale with its FreeType face locked for the
// life of the object (the face is sized to the scaled font).
struct LockedFont {
  TextFont tf;
  FT_Face face = nullptr;
  explicit LockedFont(Dc* dc) {
    if (!text_font_make(dc, &tf)) return;
    face = cairo_ft_scaled_font_lock_face(tf.scaled);
  }
  ~LockedFont() {
    if (face) cairo_ft_scaled_font_unlock_face(tf.scaled);
  }
  LockedFont(const LockedFont&) = delete;
  LockedFont& operator=(const LockedFont&) = delete;
};

// The ABC widths of one code point in logical units. The advance is the
// (hinted, whole-pixel) advance text extents add up; the inked part is the
// glyph's ink box widened to whole units.
ABC char_abc(TextFont& tf, char32_t code) {
  std::u16string one;
  if (code >= 0x10000) {
    one.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
    one.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
  } else {
    one.push_back(static_cast<char16_t>(code));
  }
  std::string utf8 = platform_text::to_utf8(one);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  ABC abc{0, 0, 0};
  // Measured in the font that draws it.
  cairo_scaled_font_t* scaled = tf.scaled_of(tf.font_of(code));
  if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.c_str(), static_cast<int>(utf8.size()), &glyphs, &count,
                                       nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
    return abc;
  cairo_text_extents_t te;
  cairo_scaled_font_glyph_extents(scaled, glyphs, count, &te);
  cairo_glyph_free(glyphs);
  int advance = static_cast<int>(std::lround(te.x_advance / tf.scale_x));
  if (te.width <= 0) {
    abc.abcC = advance;
    return abc;
  }
  int left = static_cast<int>(std::floor(te.x_bearing / tf.scale_x));
  int right = static_cast<int>(std::ceil((te.x_bearing + te.width) / tf.scale_x));
  abc.abcA = left;
  abc.abcB = static_cast<UINT>(std::max(1, right - left));
  abc.abcC = advance - left - static_cast<int>(abc.abcB);
  return abc;
}

// The characters kerning pairs are read for: those of code page 1252.
const std::vector<char16_t>& kerning_characters() {
  static const std::vector<char16_t> chars = [] {
    std::vector<char16_t> out;
    for (int b = 32; b < 256; ++b) {
      char c = static_cast<char>(b);
      std::u16string u = platform_text::from_cp1252(&c, 1);
      if (u.size() == 1 && u[0] != 0xFFFD && (b < 0x7F || b > 0x9F || u[0] > 0xFF)) out.push_back(u[0]);
    }
    return out;
  }();
  return chars;
}

std::vector<KERNINGPAIR> kerning_pairs(Dc* dc) {
  std::vector<KERNINGPAIR> out;
  LockedFont lf(dc);
  if (!lf.face || !FT_HAS_KERNING(lf.face)) return out;
  // Read once per font and size: a canvas measures its fonts again after
  // each new device context.
  Font* f = dc_font(dc);
  {
    std::lock_guard<std::mutex> hold(font_lock());
    if (f->kerning_em == lf.tf.em && f->kerning_scale == lf.tf.scale_x) return f->kerning;
  }
  const std::vector<char16_t>& chars = kerning_characters();
  std::vector<FT_UInt> glyphs;
  for (char16_t c : chars) glyphs.push_back(FT_Get_Char_Index(lf.face, c));
  for (size_t i = 0; i < chars.size(); ++i) {
    if (!glyphs[i]) continue;
    for (size_t j = 0; j < chars.size(); ++j) {
      if (!glyphs[j]) continue;
      FT_Vector delta{0, 0};
      if (FT_Get_Kerning(lf.face, glyphs[i], glyphs[j], FT_KERNING_DEFAULT, &delta) != 0 || delta.x == 0) continue;
      int amount = static_cast<int>(std::lround(delta.x / 64.0 / lf.tf.scale_x));
      if (amount != 0) out.push_back(KERNINGPAIR{chars[i], chars[j], amount});
    }
  }
  std::lock_guard<std::mutex> hold(font_lock());
  f->kerning = out;
  f->kerning_em = lf.tf.em;
  f->kerning_scale = lf.tf.scale_x;
  return out;
}

bool metrics_get(HDC handle, TEXTMETRICW* m) {
  Dc* dc = dc_of(handle);
  if (!dc || !m) return false;
  TextFont tf;
  if (!text_font_make(dc, &tf)) return false;
  Font* f = dc_font(dc);
  // Vertical metrics of the upright font.
  cairo_scaled_font_t* upright = scaled_font_make(font_face(f), tf.em * tf.scale_x / tf.scale_y, tf.em, 0, true);
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(upright, &fe);
  cairo_text_extents_t x_extents;
  cairo_scaled_font_text_extents(upright, "x", &x_extents);
  cairo_scaled_font_destroy(upright);
  // A fixed-pitch font gives "i" and "W" one advance.
  cairo_scaled_font_t* probe = scaled_font_make(font_face(f), 10, 10, 0, true);
  cairo_text_extents_t i_ext, w_ext;
  cairo_scaled_font_text_extents(probe, "i", &i_ext);
  cairo_scaled_font_text_extents(probe, "W", &w_ext);
  bool fixed = std::fabs(i_ext.x_advance - w_ext.x_advance) < 0.01;
  cairo_scaled_font_destroy(probe);
  double sy = tf.scale_y, sx = tf.scale_x;
  *m = TEXTMETRICW{};
  m->tmAscent = std::lround(tf.ascent / sy);
  m->tmDescent = std::lround(tf.descent / sy);
  m->tmHeight = m->tmAscent + m->tmDescent;
  m->tmInternalLeading = std::max<LONG>(0, m->tmHeight - std::lround(tf.em / sy));
  m->tmExternalLeading = std::max<LONG>(0, std::lround((fe.height - fe.ascent - fe.descent) / sy));
  m->tmAveCharWidth = std::max<LONG>(1, std::lround(x_extents.x_advance / sx));
  m->tmMaxCharWidth = std::max<LONG>(1, std::lround(std::ceil(fe.max_x_advance) / sx));
  m->tmWeight = f->logfont.lfWeight ? f->logfont.lfWeight : FW_NORMAL;
  m->tmDigitizedAspectX = 96;
  m->tmDigitizedAspectY = 96;
  m->tmFirstChar = 32;
  m->tmLastChar = 0xFFFF;
  m->tmDefaultChar = u'?';
  m->tmBreakChar = u' ';
  m->tmItalic = f->logfont.lfItalic;
  m->tmUnderlined = f->logfont.lfUnderline;
  m->tmStruckOut = f->logfont.lfStrikeOut;
  // TMPF_FIXED_PITCH set means a variable-pitch font, as in Windows.
  m->tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                          (f->logfont.lfPitchAndFamily & 0xF0));
  m->tmCharSet = f->logfont.lfCharSet;
  return true;
}

std::u16string wide_text(const WCHAR* text, int length) { return std::u16string(text, text + length); }

std::u16string narrow_text(const char* text, int length) { return platform_text::from_cp1252(text, length); }

HFONT font_new(const LOGFONTW& lf) {
  Font* f = new Font;
  f->logfont = lf;
  f->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(object_register(f));
}

}  // namespace
}  // namespace gdi

using gdi::Dc;
using gdi::dc_of;
using gdi::Font;
using gdi::font_face;
using gdi::font_lock;
using gdi::font_new;
using gdi::kerning_pairs;
using gdi::LockedFont;
using gdi::metrics_get;
using gdi::narrow_text;
using gdi::text_extent;
using gdi::text_out;
using gdi::TextFont;
using gdi::wide_text;

// Debian's fontconfig loses a block while it parses its configuration
// files, once per process; cairo now and then leaves a few 32-byte blocks
// of its own behind in its paint path, depending on timing (seen in the X
// window tests under load; the stacks end inside cairo, which keeps no
// frame pointers, so only the library can be named). The leak checker of
// sanitized builds is told so; other builds never call this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libcairo.so\n"; }

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return font_new(*font);
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGFONTW w{};
  std::memcpy(&w, font, offsetof(LOGFONTA, lfFaceName));
  size_t n = strnlen(font->lfFaceName, LF_FACESIZE - 1);
  std::u16string face = platform_text::from_cp1252(font->lfFaceName, n);
  for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) w.lfFaceName[i] = face[i];
  return font_new(w);
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, const char* face) {
  // The face in UTF-16, cut as a LOGFONTA's face would be.
  std::u16string wide;
  if (face) wide = platform_text::from_cp1252(face, strnlen(face, LF_FACESIZE - 1));
  return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strike_out, charset,
                     out_precision, clip_precision, quality, pitch_and_family, face ? wide.c_str() : nullptr);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, const WCHAR* face) {
  LOGFONTW lf{height,
              width,
              escapement,
              orientation,
              weight,
              static_cast<BYTE>(italic),
              static_cast<BYTE>(underline),
              static_cast<BYTE>(strike_out),
              static_cast<BYTE>(charset),
              static_cast<BYTE>(out_precision),
              static_cast<BYTE>(clip_precision),
              static_cast<BYTE>(quality),
              static_cast<BYTE>(pitch_and_family),
              {}};
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) { return metrics_get(dc, metrics) ? TRUE : FALSE; }

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  TEXTMETRICW w;
  if (!metrics || !metrics_get(dc, &w)) return FALSE;
  std::memcpy(metrics, &w, offsetof(TEXTMETRICA, tmFirstChar));
  metrics->tmFirstChar = 32;
  metrics->tmLastChar = 255;
  metrics->tmDefaultChar = '?';
  metrics->tmBreakChar = ' ';
  metrics->tmItalic = w.tmItalic;
  metrics->tmUnderlined = w.tmUnderlined;
  metrics->tmStruckOut = w.tmStruckOut;
  metrics->tmPitchAndFamily = w.tmPitchAndFamily;
  metrics->tmCharSet = w.tmCharSet;
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int length, SIZE* size) {
  if ((!text && length > 0) || length < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return text_extent(dc, wide_text(text, length), size) ? TRUE : FALSE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size) {
  if ((!text && length > 0) || length < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return text_extent(dc, narrow_text(text, length), size) ? TRUE : FALSE;
}

BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int length) {
  if ((!text && length > 0) || length < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return text_out(dc, x, y, 0, nullptr, wide_text(text, length), nullptr) ? TRUE : FALSE;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  if ((!text && length > 0) || length < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return text_out(dc, x, y, 0, nullptr, narrow_text(text, length), nullptr) ? TRUE : FALSE;
}

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const INT* advances) {
  if (!text && count > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return text_out(dc, x, y, options, rect, wide_text(text, static_cast<int>(count)), advances) ? TRUE : FALSE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                 const INT* advances) {
  if (!text && count > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Code page 1252 gives one UTF-16 unit per byte: the advances stay in step.
  return text_out(dc, x, y, options, rect, narrow_text(text, static_cast<int>(count)), advances) ? TRUE : FALSE;
}

namespace {

// ABC widths of first..last, each character given by a function of its code.
template <class CodeOf>
BOOL abc_widths(HDC handle, UINT first, UINT last, ABC* widths, CodeOf code_of) {
  Dc* dc = dc_of(handle);
  if (!dc || !widths || last < first) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TextFont tf;
  if (!text_font_make(dc, &tf)) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = char_abc(tf, code_of(c));
  return TRUE;
}

char32_t cp1252_code(UINT c) {
  char byte = static_cast<char>(c & 0xFF);
  std::u16string u = platform_text::from_cp1252(&byte, 1);
  return u.empty() ? 0 : u[0];
}

char32_t wide_code(UINT c) { return static_cast<char32_t>(c & 0xFFFF); }

}  // namespace

BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, ABC* widths) {
  return abc_widths(dc, first, last, widths, cp1252_code);
}

BOOL GetCharABCWidthsW(HDC dc, UINT first, UINT last, ABC* widths) {
  return abc_widths(dc, first, last, widths, wide_code);
}

BOOL GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths) {
  if (!widths || last < first) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<ABC> abc(last - first + 1);
  if (!GetCharABCWidthsA(dc, first, last, abc.data())) return FALSE;
  for (size_t i = 0; i < abc.size(); ++i) widths[i] = abc[i].abcA + static_cast<int>(abc[i].abcB) + abc[i].abcC;
  return TRUE;
}

BOOL GetCharWidth32W(HDC dc, UINT first, UINT last, INT* widths) {
  if (!widths || last < first) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<ABC> abc(last - first + 1);
  if (!GetCharABCWidthsW(dc, first, last, abc.data())) return FALSE;
  for (size_t i = 0; i < abc.size(); ++i) widths[i] = abc[i].abcA + static_cast<int>(abc[i].abcB) + abc[i].abcC;
  return TRUE;
}

DWORD GetKerningPairsW(HDC handle, DWORD count, KERNINGPAIR* pairs) {
  Dc* dc = dc_of(handle);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::vector<KERNINGPAIR> all = kerning_pairs(dc);
  if (!pairs) return static_cast<DWORD>(all.size());
  DWORD n = std::min<DWORD>(count, static_cast<DWORD>(all.size()));
  std::copy(all.begin(), all.begin() + n, pairs);
  return n;
}

DWORD GetFontUnicodeRanges(HDC handle, GLYPHSET* set) {
  Dc* dc = dc_of(handle);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::vector<WCRANGE> ranges;
  DWORD total = 0;
  {
    LockedFont lf(dc);
    if (!lf.face) return 0;
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(lf.face, &glyph); glyph != 0 && c < 0x10000;
         c = FT_Get_Next_Char(lf.face, c, &glyph)) {
      if (!ranges.empty() && ranges.back().wcLow + ranges.back().cGlyphs == c && ranges.back().cGlyphs < 0xFFFF)
        ++ranges.back().cGlyphs;
      else
        ranges.push_back(WCRANGE{static_cast<WCHAR>(c), 1});
      ++total;
    }
  }
  DWORD size = static_cast<DWORD>(offsetof(GLYPHSET, ranges) + sizeof(WCRANGE) * std::max<size_t>(1, ranges.size()));
  if (!set) return size;
  set->cbThis = size;
  set->flAccel = 0;
  set->cGlyphsSupported = total;
  set->cRanges = static_cast<DWORD>(ranges.size());
  WCRANGE* out = set->ranges;
  for (size_t i = 0; i < ranges.size(); ++i) out[i] = ranges[i];
  return size;
}

BOOL gdi_font_family_get(HDC handle, char* out, int size) {
  Dc* dc = dc_of(handle);
  if (!dc || !out || size <= 0) return FALSE;
  Font* f = dc_font(dc);
  if (!f || !font_face(f)) return FALSE;
  std::lock_guard<std::mutex> hold(font_lock());
  size_t n = std::min(f->family.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, f->family.data(), n);
  out[n] = 0;
  return TRUE;
}

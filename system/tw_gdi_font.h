// Fonts at the GDI level: creating a font from a style word, the
// process-wide cache of GDI fonts by LOGFONT, the remembered test of which
// faces are installed, the list of font families, and the font descriptor
// that controls and text boxes carry.
#pragma once

#include <cstdint>

#include "core/tw_collection.h"
#include "core/tw_string.h"
#include "platform/gdi.h"

// Style bits of font_create and of FontDescriptor.
constexpr uint32_t kFontBold = 0x1;
constexpr uint32_t kFontItalic = 0x2;
constexpr uint32_t kFontUnderline = 0x4;
constexpr uint32_t kFontStrikeOut = 0x10;

// CreateFontA with width 0; weight -1 takes FW_BOLD for the bold bit and
// FW_NORMAL otherwise.
HFONT font_create(const char* face, int height, uint32_t style, int charset, int weight, int escapement,
                  int orientation, int quality, int pitch_and_family, int clip_precision, int output_precision);

// ---- The GDI font cache ----

// One cached font: the font (null when it could not be made), how many
// users hold it, and when the last one let it go.
struct GdiFontCacheEntry {
  HFONT font = nullptr;
  int32_t uses = 0;
  uint32_t release_tick = 0;
};

// The entry of the LOGFONT (every byte of it counts), its font made on first
// use; a failed creation sweeps the cache and tries once more. The entry
// stays valid until a sweep removes it, which happens only when nobody uses
// it.
GdiFontCacheEntry* gdi_font_cache_acquire(const LOGFONTA& font);
void gdi_font_cache_release(GdiFontCacheEntry* entry);
// Deletes every font nobody has used for more than 10 seconds; true when
// one went. It is also the cache's answer when memory runs low.
bool gdi_font_cache_sweep();
// The number of fonts in the cache (tests and diagnostics).
int gdi_font_cache_count();

// ---- Installed faces ----

// Whether a face is installed, asked of the system once per face (the first
// 31 characters, without regard to case) and remembered.
bool font_face_installed(const char* face);
// How many times the system was asked (tests and diagnostics).
int font_face_installed_queries();
// The first installed face of the list; else "MS Shell Dlg 2" when it is
// installed; else "Arial".
void font_face_choose(String* out, const Collection<String>& faces);
// The same for a comma-separated list, each name trimmed of blanks, tabs, CR
// and LF.
void font_face_choose_from_text(String* out, const char* text);

// Flags of font_families_enumerate: keep only these families.
constexpr int kFontFamiliesTrueType = 0x1;
constexpr int kFontFamiliesRaster = 0x2;
constexpr int kFontFamiliesDevice = 0x4;
constexpr int kFontFamiliesFixed = 0x8;
constexpr int kFontFamiliesVariable = 0x10;
// Adds "MS Shell Dlg" and "MS Shell Dlg 2" at the end.
constexpr int kFontFamiliesShellDialog = 0x20;
// Empties the collection and adds the face name of every font family the
// flags keep.
void font_families_enumerate(Collection<String>& out, int flags);

// 0 when font smoothing is off; 2 for standard smoothing, 3 for subpixel
// (ClearType) smoothing, 1 for anything else.
int font_smoothing_quality_get();

// ---- Font descriptors ----

// A font as controls and text boxes describe it.
struct FontDescriptor {
  String face;             // only the first 31 characters reach the GDI font
  double size = 10.0;      // points
  uint32_t style = 0;      // kFont... bits
  int32_t charset = 1;     // DEFAULT_CHARSET
  int32_t orientation = 0;  // tenths of a degree
  int32_t escapement = 0;

  // Face, size and style as given; character set and angles kept.
  void set(const char* face_text, double points, uint32_t style_bits) {
    face = face_text;
    size = points;
    style = style_bits;
  }

  // The same face bytes, size and four integers.
  static bool equals(const FontDescriptor& a, const FontDescriptor& b);
};

// A constant font description, as tables of defaults hold them.
struct FontDescription {
  const char* face;
  double size;
  uint32_t style;
  int32_t charset;
  int32_t orientation;
  int32_t escapement;

  // True when anything differs from the descriptor.
  static bool differs(const FontDescriptor& descriptor, const FontDescription& description);
};

// A small value of the drawing state: a kind, a number and a text.
struct TaggedValue {
  int32_t kind = 0;
  int32_t number = 0;
  String text;

  // Values of other kinds differ; kind 0 never differs; kind 2 compares the
  // texts, any other kind the numbers.
  static bool differs(const TaggedValue& a, const TaggedValue& b);
};

// Fonts on a canvas: selecting a described font through the canvas's font
// cache and font stack, the fonts of the interface (control, menu), and the
// measuring of text from a font's own tables (ABC widths, kerning pairs and
// the widths of wider characters read on demand).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"

namespace {

// Chains a font cache or a wide-width table is given on its first entry:
// (50 + 1) x 1.25.
constexpr int kExpectedFonts = 50;
// Entries kept when a font cannot be made and the cache is trimmed.
constexpr int kFontsKeptOnFailure = 32;
// At most this many kerning pairs are read.
constexpr DWORD kKerningPairsMax = 32768;

// Keeps sizes that come from settings, factors or callers within 2 to 200 points; font_push itself
// takes a descriptor's size unclamped.
double size_clamped(double points) { return std::clamp(points, 2.0, 200.0); }

// The length is only an upper bound: counting stops at a terminating zero, so INT_MAX serves for
// zero-terminated text. Null text counts as empty.
int text_length(const char* text, int length) {
  if (!text || length <= 0) return 0;
  return static_cast<int>(strnlen(text, static_cast<size_t>(length)));
}

// Differs from the 8-bit form: an explicit length is believed as given, even across zeros, and
// only INT_MAX makes it count up to the terminator.
int text_length_wide(const char16_t* text, int length) {
  if (!text || length <= 0) return 0;
  if (length != INT_MAX) return length;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// The first character fills the upper 16 bits and the second the lower ones, so both must fit in
// 16 bits or different pairs would share a key. For 'A' (65) and 'V' (86) the key is 65 * 65536 +
// 86 = 4259926.
uint32_t pair_key(uint32_t first, uint32_t second) { return (first << 16) + second; }

// Whether an entry is (still) in the cache: font-stack entries remember
// entries of the cache that was current at their push, and a cache may have
// been emptied since. The entry looked for is nearly always among the newest.
bool cache_holds(const FontCache& cache, const FontCache::Entry* entry) {
  // Only addresses are compared; the entry looked for is not dereferenced, so a pointer to an
  // entry already removed may be passed.
  for (const FontCache::Entry* e = cache.newest; e; e = e->previous)
    if (e == entry) return true;
  return false;
}

}  // namespace

// ---- FontData: measuring ----

void FontData::widths_uniform() {
  // A nonzero fixed_width makes the text width methods multiply instead of summing. The tables are
  // filled as well because the advance and single-character methods read them directly.
  fixed_width = average_width;
  for (int i = 0; i < 256; ++i) {
    abc[i] = Abc{0, average_width, 0};
    widths[i] = average_width;
  }
}

void FontData::measure(HDC dc) {
  // The font must already be selected into dc, since every figure is read from there. The flag is
  // set before the first query, so a failed reading is not repeated on later pushes.
  if (!dc || measured) return;
  measured = true;
  kerning.clear();
  TEXTMETRICA tm;
  if (!GetTextMetricsA(dc, &tm)) return;
  height = tm.tmHeight;
  // At least 1, because this may become fixed_width, where 0 means variable pitch.
  average_width = std::max<int32_t>(1, tm.tmAveCharWidth);
  internal_leading = tm.tmInternalLeading;
  external_leading = tm.tmExternalLeading;
  descent = tm.tmDescent;
  ascent = tm.tmAscent;
  maximum_width = tm.tmMaxCharWidth;
  // GDI's convention: the bit set means a variable-pitch font.
  if (!(tm.tmPitchAndFamily & TMPF_FIXED_PITCH)) {
    widths_uniform();
    return;
  }
  fixed_width = 0;
  ABC read[256];
  // The ABC query fails for fonts that are not TrueType, such as bitmap fonts; plain advances are
  // read for those instead.
  if (GetCharABCWidthsA(dc, 0, 255, read)) {
    for (int i = 0; i < 256; ++i) {
      abc[i] = Abc{read[i].abcA, static_cast<int32_t>(read[i].abcB), read[i].abcC};
      // The full advance is the sum of the three parts. The outer two may be negative where a
      // glyph hangs over its neighbours.
      widths[i] = abc[i].a + abc[i].b + abc[i].c;
    }
  } else {
    INT w[256];
    if (!GetCharWidthA(dc, 0, 255, w)) {
      widths_uniform();
      return;
    }
    for (int i = 0; i < 256; ++i) {
      widths[i] = w[i];
      // No side bearings are known here, so the whole advance counts as glyph body and the inked
      // widths add no overhang.
      abc[i] = Abc{0, w[i], 0};
    }
  }
  if (descriptor.style & kFontNoKerning) return;
  // Called without a buffer, GDI answers just the number of pairs.
  DWORD n = GetKerningPairsW(dc, 0, nullptr);
  if (n == 0) return;
  n = std::min(n, kKerningPairsMax);
  std::vector<KERNINGPAIR> pairs(n);
  // A partial read keeps no pairs at all.
  if (GetKerningPairsW(dc, n, pairs.data()) != n) return;
  kerning.reset_for(static_cast<int>(n));
  // Pairs with a zero amount are left out, since kerning_get answers 0 for a missing pair anyway.
  for (const KERNINGPAIR& p : pairs)
    if (p.iKernAmount != 0) kerning.set(pair_key(p.wFirst, p.wSecond), p.iKernAmount);
}

int FontData::kerning_get(uint32_t first, uint32_t second) const {
  if (kerning.count == 0) return 0;
  const int32_t* amount = kerning.get(pair_key(first & 0xFFFF, second & 0xFFFF));
  return amount ? *amount : 0;
}

// Adds the advances and the kerning between neighbours; the last character has no pair to look up.
// Works from the tables alone, so no device context is needed, but the font must have been
// measured.
int FontData::text_width_get(const char* text, int length) const {
  int n = text_length(text, length);
  if (n == 0) return 0;
  if (fixed_width) return n * fixed_width;
  const unsigned char* u = reinterpret_cast<const unsigned char*>(text);
  int width = 0;
  for (int i = 0; i < n; ++i) {
    width += widths[u[i]];
    if (i + 1 < n) width += kerning_get(u[i], u[i + 1]);
  }
  return width;
}

// Widens the plain width by what the first glyph sticks out to the left and the last one to the
// right. With a width of 50, a first a of -2 and a last c of -1, the result is 53. Positive
// bearings change nothing.
int FontData::text_width_get_inked(const char* text, int length) const {
  int n = text_length(text, length);
  int width = text_width_get(text, n);
  if (n == 0 || fixed_width) return width;
  const unsigned char* u = reinterpret_cast<const unsigned char*>(text);
  if (abc[u[0]].a < 0) width -= abc[u[0]].a;
  if (abc[u[n - 1]].c < 0) width -= abc[u[n - 1]].c;
  return width;
}

int FontData::line_width_max(const char* text, int length) const {
  int n = text_length(text, length);
  int widest = 0;
  int start = 0;
  // Runs one step past the last character so that a final line without a line break is measured
  // too. Between a CR and its LF the stretch is empty and is skipped.
  for (int i = 0; i <= n; ++i) {
    if (i < n && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) widest = std::max(widest, text_width_get_inked(text + start, i - start));
    start = i + 1;
  }
  return widest;
}

// Answers from the table when the code point is known, otherwise measures it once in dc, which
// must have this font selected. Without a dc the answer is 0 and nothing is stored, so a later
// call can still measure; a failed measurement is stored as 0.
int FontData::wide_width_get(uint32_t code_point, const char16_t* units, int n, HDC dc) {
  wide_widths.reserve(kExpectedFonts);
  if (const int32_t* known = wide_widths.get(code_point)) return *known;
  if (!dc) return 0;
  // GDI adds any justification set earlier to the extents it reports, which would spoil the stored
  // width.
  SetTextJustification(dc, 0, 0);
  SIZE size;
  int width = GetTextExtentPoint32W(dc, units, n, &size) ? size.cx : 0;
  wide_widths.set(code_point, width);
  wide_widths.rehash_if_loaded(4, 2.5);
  return width;
}

FontData::Abc FontData::char_abc_get(char16_t c, HDC dc) {
  // Only codes up to 127 mean the same in the 8-bit table and in UTF-16. Higher ones are measured
  // as wide characters, with the whole advance in b and no bearings.
  if (c <= 127) return abc[c];
  return Abc{0, wide_width_get(c, &c, 1, dc), 0};
}

FontData::Abc FontData::pair_abc_get(char16_t high, char16_t low, HDC dc) {
  if (!is_high_surrogate(high) || !is_low_surrogate(low)) return char_abc_get(high, dc);
  // The ten low bits of each half are joined and 0x10000 is added. For D83D DE00, the high half
  // gives 0xF400 and the low half 0x200, together 0xF600, so the code point is 0x1F600.
  uint32_t code_point = ((static_cast<uint32_t>(high) * 1024) % 0x100000 | (low % 1024)) + 0x10000;
  char16_t units[2] = {high, low};
  return Abc{0, wide_width_get(code_point, units, 2, dc), 0};
}

int FontData::char_width_get(char16_t c, HDC dc) {
  Abc w = char_abc_get(c, dc);
  return w.a + w.b + w.c;
}

int FontData::text_width_get_wide(const char16_t* text, int length, HDC dc) {
  int n = text_length_wide(text, length);
  if (n == 0) return 0;
  if (fixed_width) return n * fixed_width;
  int width = 0;
  for (int i = 0; i < n; ++i) {
    // A surrogate pair is one character (its halves alone would each be
    // measured as a replacement glyph).
    if (i + 1 < n && is_high_surrogate(text[i]) && is_low_surrogate(text[i + 1])) {
      Abc w = pair_abc_get(text[i], text[i + 1], dc);
      width += w.a + w.b + w.c;
      ++i;
      continue;
    }
    width += char_width_get(text[i], dc);
    // Not reached for a surrogate pair: kerning keys hold 16-bit units, so no kerning is looked up
    // after one.
    if (i + 1 < n) width += kerning_get(text[i], text[i + 1]);
  }
  return width;
}

int FontData::text_width_get_inked_wide(const char16_t* text, int length, HDC dc) {
  int n = text_length_wide(text, length);
  int width = text_width_get_wide(text, n, dc);
  if (n == 0 || fixed_width) return width;
  // Only characters up to 127 carry bearings here, so an end character above that, or half of a
  // surrogate pair, adds no overhang.
  Abc first = char_abc_get(text[0], dc);
  Abc last = char_abc_get(text[n - 1], dc);
  if (first.a < 0) width -= first.a;
  if (last.c < 0) width -= last.c;
  return width;
}

// Fills one advance per character, kerning to the next included, and answers their sum. The count
// is taken as exact, with no stop at a zero, and advances needs room for that many entries. The
// first glyph's overhang to the left is handed back in leading as a positive number and is not
// part of the sum.
int FontData::char_advances_get(const char* text, int count, int32_t* advances, int32_t& leading) const {
  leading = 0;
  if (!text || count <= 0 || !advances) return 0;
  const unsigned char* u = reinterpret_cast<const unsigned char*>(text);
  if (abc[u[0]].a < 0) leading = -abc[u[0]].a;
  int total = 0;
  for (int i = 0; i < count; ++i) {
    const Abc& w = abc[u[i]];
    bool last = i + 1 == count;
    int advance = w.a + w.b;
    // A negative c is dropped for the last character, so the total still covers its ink: with a =
    // 1, b = 8, c = -2 it advances 9, not 7.
    if (!last || w.c > 0) advance += w.c;
    if (!last) advance += kerning_get(u[i], u[i + 1]);
    advances[i] = advance;
    total += advance;
  }
  return total;
}

int FontData::char_advances_get_wide(const char16_t* text, int count, int32_t* advances, int32_t& leading, HDC dc) {
  leading = 0;
  if (!text || count <= 0 || !advances) return 0;
  int total = 0;
  for (int i = 0; i < count; ++i) {
    bool pair = i + 1 < count && is_high_surrogate(text[i]) && is_low_surrogate(text[i + 1]);
    Abc w = pair ? pair_abc_get(text[i], text[i + 1], dc) : char_abc_get(text[i], dc);
    if (i == 0 && w.a < 0) leading = -w.a;
    int end = pair ? i + 1 : i;
    bool last = end + 1 == count;
    int advance = w.a + w.b;
    if (!last || w.c > 0) advance += w.c;
    if (!last && !pair) advance += kerning_get(text[i], text[i + 1]);
    advances[i] = advance;
    total += advance;
    // The pair's advance stands at its high half and the low half gets 0, which keeps one entry
    // per code unit.
    if (pair) advances[++i] = 0;
  }
  return total;
}

// Plain advances without kerning, so the sum can differ from text_width_get for the same text.
int FontData::char_widths_get(ValueVector<int32_t>& out, const char* text, int length) const {
  out.clear();
  int n = text_length(text, length);
  const unsigned char* u = reinterpret_cast<const unsigned char*>(text);
  int sum = 0;
  for (int i = 0; i < n; ++i) {
    out.add(widths[u[i]]);
    sum += widths[u[i]];
  }
  return sum;
}

// Starts from the natural widths and adds a step to each, derived from the difference to the
// target and the number of characters. Empty text, or a sum that already matches, is left as it
// is.
void FontData::char_widths_fit(ValueVector<int32_t>& out, int target, const char* text, int length) const {
  int sum = char_widths_get(out, text, length);
  if (out.count == 0 || sum == target) return;
  DivisionStepper stepper;
  stepper.start(target - sum, out.count);
  for (int i = 0; i < out.count; ++i) *out.at(i) += stepper.next();
}

double FontData::average_char_width() const {
  float sum = static_cast<float>(average_width);
  // Nine values are averaged: the font's own average and eight sample letters.
  for (unsigned char c : {'a', 'c', 'D', 'e', 'n', 'r', 's', 't'}) sum += static_cast<float>(abc[c].a + abc[c].b + abc[c].c);
  return sum / 9.0f;
}

int FontData::max_width_get() {
  if (maximum_width != 0) return maximum_width;
  int widest = fixed_width;
  if (widest <= 0) {
    // Negative bearings count as 0, so an overhang does not make a glyph seem narrower than its
    // body. The result is stored and the search runs once unless it came to 0.
    for (const Abc& w : abc) widest = std::max(widest, w.b + std::max(w.a, 0) + std::max(w.c, 0));
  }
  maximum_width = widest;
  return widest;
}

// ---- Canvas: selecting fonts ----

String Canvas::font_key_get(const FontDescriptor& descriptor) {
  // The size enters with two decimals, so 10.001 and 10.004 points share one entry. The
  // anisotropic bit goes into the key alone; the descriptor is not changed.
  uint32_t style = descriptor.style | (anisotropic ? kFontAnisotropicKey : 0);
  return String::init_format("%s~%.2f~%d%c%d", descriptor.face.c_str(), descriptor.size, static_cast<int>(style),
                             'A' + font_quality_get(), static_cast<int>(descriptor.charset));
}

// Makes the font's entry the newest in the cache, selects it and records what font_pop must
// restore. A stack entry is pushed even when GDI could not make the font, so each non-null answer
// needs one font_pop.
FontData* Canvas::font_push(const FontDescriptor& descriptor, bool measure) {
  if (!hdc) return nullptr;
  FontCache& cache = font_cache_get();
  String key = font_key_get(descriptor);
  // Read before the lookup, because moving or adding an entry changes which one is newest.
  FontCache::Entry* previous = cache.newest;
  FontCache::Entry* entry = cache.find_entry(key);
  if (entry) {
    cache.move_to_last(entry);
  } else {
    cache.reserve(kExpectedFonts);
    entry = cache.find_or_add(key, nullptr);
    FontData& data = entry->value;
    data.descriptor = descriptor;
    data.measured = false;
    LOGFONTA lf{};
    lf.lfHeight = static_cast<LONG>(points_to_pixels(descriptor.size));
    uint32_t rotation = descriptor.style & kFontRotationMask;
    // GDI takes angles in tenths of a degree. A rotation in the style overrides the descriptor's
    // own escapement and orientation; -1 stands for none.
    int angle = rotation == kFontRotated270 ? 2700
                : rotation == kFontRotated180 ? 1800
                : rotation == kFontRotated90  ? 900
                                              : -1;
    lf.lfEscapement = angle >= 0 ? angle : descriptor.escapement;
    lf.lfOrientation = angle >= 0 ? angle : descriptor.orientation;
    lf.lfWeight = (descriptor.style & kFontHeavy) ? FW_HEAVY : (descriptor.style & kFontBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (descriptor.style & kFontItalic) ? 1 : 0;
    lf.lfUnderline = (descriptor.style & kFontUnderline) ? 1 : 0;
    lf.lfStrikeOut = (descriptor.style & kFontStrikeOut) ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(descriptor.charset & 0xFF);
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = static_cast<BYTE>(font_quality_get());
    // The structure was zeroed, so copying at most LF_FACESIZE - 1 bytes leaves a terminating
    // zero.
    std::strncpy(lf.lfFaceName, descriptor.face.c_str(), LF_FACESIZE - 1);
    data.font = gdi_font_cache_acquire(lf);
    // GDI may be short of handles: older fonts are let go and the request is made once more. If
    // that fails too, no font is selected and the device context keeps its current one.
    if (!data.font || !data.font->font) {
      data.release();
      fonts_trim(entry, previous);
      gdi_font_cache_sweep();
      data.font = gdi_font_cache_acquire(lf);
    }
  }
  FontData& data = entry->value;
  FontStackEntry* pushed = font_stack.add_new();
  pushed->previous_current = previous;
  uint32_t rotation = descriptor.style & kFontRotationMask;
  // Chosen so that the drawing point is the upper left corner of the turned text's box. At 90
  // degrees the text runs upwards, and its top right corner is the one that ends up there.
  UINT align = rotation == kFontRotated270   ? TA_BOTTOM
               : rotation == kFontRotated180 ? TA_BOTTOM | TA_RIGHT
               : rotation == kFontRotated90  ? TA_RIGHT
                                             : TA_LEFT | TA_TOP;
  pushed->previous_align = SetTextAlign(hdc, align);
  if (data.font && data.font->font) {
    pushed->previous_font = static_cast<HFONT>(SelectObject(hdc, data.font->font));
    // Must follow the selection, as measuring reads the font in the device context. An entry first
    // pushed unmeasured is measured by the first push that asks for it.
    if (measure && !data.measured) data.measure(hdc);
  }
  return &data;
}

// Removes entries from the oldest on until 32 remain, or more if too many are held. The entry
// being pushed is passed in keep because it is not on the font stack yet.
void Canvas::fonts_trim(FontCache::Entry* keep, FontCache::Entry* previous) {
  FontCache& cache = font_cache_get();
  FontCache::Entry* e = cache.oldest;
  while (e && cache.count > kFontsKeptOnFailure) {
    // Taken before the entry may be removed, after which its link could not be read.
    FontCache::Entry* following = e->next;
    // Entries the font stack will make current again, and the fonts their
    // pushes handed out, stay.
    bool held = e == keep || e == previous;
    CollectionPosition p;
    for (FontStackEntry* s = font_stack.first_position(p); s && !held; s = font_stack.next(p))
      held = s->previous_current == e;
    if (!held) cache.remove_entry(e);
    e = following;
  }
}

// Undoes the latest font_push: font, alignment, and then the cache order, so that the newest entry
// is again the font in use.
void Canvas::font_pop() {
  if (!hdc || font_stack.count == 0) return;
  FontStackEntry* top = font_stack.last();
  if (top->previous_font) SelectObject(hdc, top->previous_font);
  SetTextAlign(hdc, top->previous_align);
  FontCache& cache = font_cache_get();
  // The remembered entry may have left the cache since the push, so it is moved only if still
  // found there.
  if (top->previous_current && cache_holds(cache, top->previous_current)) cache.move_to_last(top->previous_current);
  font_stack.remove_last();
}

FontData* Canvas::font_push_spec(const char* face, double size, uint32_t style, bool measure) {
  FontDescriptor d;
  d.face = face;
  d.size = size_clamped(size);
  d.style = style;
  return font_push(d, measure);
}

FontData* Canvas::control_font_push() {
  FontDescriptor d;
  control_font_face_get(&d.face);
  d.size = size_clamped(control_font_size_get());
  // Only bold and italic are taken from the setting; other style bits, such as rotation, are
  // masked out.
  d.style = static_cast<uint32_t>(control_font_style_get()) & (kFontBold | kFontItalic);
  d.charset = control_font_charset_get();
  return font_push(d, true);
}

FontData* Canvas::menu_font_push(double factor) {
  FontDescriptor d;
  menu_font_face_get(&d.face);
  // Clamped after the factor is applied: 9 points at a factor of 0.1 give 2, not 0.9.
  d.size = size_clamped(menu_font_points_get() * factor);
  return font_push(d, true);
}

FontData* Canvas::menu_font_push_italic(double factor) {
  FontDescriptor d;
  menu_font_face_get(&d.face);
  d.size = size_clamped(menu_font_points_get() * factor);
  d.style = kFontItalic;
  return font_push(d, true);
}

int Canvas::font_height_get(const FontDescriptor& descriptor) {
  // Pushed only to have it measured, and popped again, so the selected font is the same
  // afterwards. The answer is -1 when there is no device context.
  FontData* data = font_push(descriptor, true);
  if (!data) return -1;
  int height = data->height;
  font_pop();
  return height;
}

int Canvas::control_font_height_get() {
  // A canvas without a device context measures on the screen canvas, and the pop must go to that
  // same canvas. If no font can be pushed there either, 20 is answered.
  Canvas* on = hdc ? this : screen_canvas_get();
  FontData* data = on->control_font_push();
  if (!data) return 20;
  int height = data->height;
  on->font_pop();
  return height;
}

double Canvas::average_char_width_get() {
  Canvas* on = hdc ? this : screen_canvas_get();
  double width = 0;
  if (FontData* data = on->control_font_push()) {
    width = data->average_char_width();
    on->font_pop();
  }
  // An average of 1 or less, as when no font could be pushed, is replaced by an estimate from the
  // font units.
  return width > 1.0 ? width : font_units_to_pixels_real(0.38, this);
}

int Canvas::gap_get() {
  double pixels = points_to_pixels(setting_double_get(kSettingControlFontSize));
  // Rounded up and never below 1. With 16 pixels and a factor of 0.25, 16 * 0.25 * 1.3 = 5.2 gives
  // 6.
  return std::max(1, static_cast<int>(std::ceil(pixels * setting_double_get(kSettingGapFactor) * 1.3)));
}

int Canvas::screen_gap_get() { return screen_canvas_get()->gap_get(); }

int Canvas::small_margin_get() const { return font_units_to_pixels(0.22, this); }

// ---- Canvas: measuring ----

Size Canvas::text_extent(const char* text, int length) {
  if (!hdc || !text) return Size(0, 0);
  int n = length == INT_MAX ? static_cast<int>(std::strlen(text)) : length;
  if (n <= 0) return Size(0, 0);
  SetTextJustification(hdc, 0, 0);
  SIZE size;
  if (!GetTextExtentPoint32A(hdc, text, n, &size)) return Size(0, 0);
  return Size(size.cx, size.cy);
}

Size Canvas::text_extent_wide(const char16_t* text, int length) {
  if (!hdc || !text) return Size(0, 0);
  int n = text_length_wide(text, length);
  if (n <= 0) return Size(0, 0);
  SetTextJustification(hdc, 0, 0);
  SIZE size;
  if (!GetTextExtentPoint32W(hdc, text, n, &size)) return Size(0, 0);
  return Size(size.cx, size.cy);
}

void Canvas::unicode_ranges_get(UnicodeCoverage& out) {
  if (!hdc) return;
  // The first call answers the bytes needed, since the structure ends in a range array of varying
  // length. Until the second call succeeds, out keeps its previous contents.
  DWORD size = GetFontUnicodeRanges(hdc, nullptr);
  if (size < sizeof(GLYPHSET)) return;
  std::vector<unsigned char> buffer(size);
  GLYPHSET* set = reinterpret_cast<GLYPHSET*>(buffer.data());
  if (GetFontUnicodeRanges(hdc, set) == 0) return;
  out.ranges.clear();
  out.total = 0;
  const WCRANGE* ranges = set->ranges;
  for (DWORD i = 0; i < set->cRanges; ++i) {
    // Each range is kept as its first character and a count, and the total sums those counts.
    out.ranges.add(UnicodeRange{ranges[i].wcLow, ranges[i].cGlyphs});
    out.total += ranges[i].cGlyphs;
  }
}

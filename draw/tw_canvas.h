// Canvas: one GDI device context and what the framework keeps beside it
// while drawing: the scale between logical units and device pixels, the
// logical units per typographic point, how the canvas owns its device
// context, and the restore stacks (fonts, font caches, pens, brushes, clip
// regions, window origins, mapping modes) through which drawing code changes
// the device context and later puts it back exactly as it was.
//
// Every framework window is a canvas; an off-screen surface, a bitmap
// canvas, the shared back buffer and the printer hold one too. The screen
// canvas serves measurements that have no window at hand.
//
// A canvas without a device context (detached) draws nothing: its
// operations answer false, null or 0 (the bits-per-pixel and resolution
// queries 1). Every push is matched by one pop in reverse order within one
// operation; a pop on an empty stack does nothing. Pens and brushes pushed
// belong to the caller and must outlive their pop.
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"
#include "core/tw_list.h"
#include "core/tw_vector.h"
#include "draw/tw_canvas_fonts.h"
#include "draw/tw_color.h"
#include "draw/tw_mapping.h"
#include "platform/gdi.h"

class Bitmap;
class Brush;
class OffscreenSurface;

TW_ELEMENT_TYPE_NAME(HPEN__, "struct HPEN__");
TW_ELEMENT_TYPE_NAME(HBRUSH__, "struct HBRUSH__");
TW_ELEMENT_TYPE_NAME(HRGN__, "struct HRGN__");

// How a canvas gives its device context back.
constexpr int kDcBorrowed = 0;  // never released by the canvas
constexpr int kDcOwned = 1;     // deleted (DeleteDC)
constexpr int kDcScreen = 2;    // fetched with GetDC of no window, released with ReleaseDC
constexpr int kDcWindow = 3;    // the window's own, fetched and released by the window

// 1/72: points per inch.
constexpr double kPointsPerInchFactor = 0.01388888888889;

class Canvas {
 public:
  static constexpr uint32_t kLiveSignature = 0x041AF4C9;

  uint32_t live_signature = kLiveSignature;
  HDC hdc = nullptr;
  double scale_x = 1.0;  // logical units per device pixel
  double scale_y = 1.0;
  int32_t rounded_scale_x = 1;  // max(1, ceiling of the scale)
  int32_t rounded_scale_y = 1;
  double pixels_per_point = 1.0;  // logical units per point, never below 0.00001
  int32_t physical_width = 0;
  int32_t physical_height = 0;
  Rect printable;
  int32_t dc_kind = kDcBorrowed;
  int32_t font_quality = NONANTIALIASED_QUALITY;
  bool anisotropic = false;
  bool whole_window = false;  // the device context covers the whole window, frame included
  bool keep_font_caches = false;
  ValueVector<Point> origin_stack;
  List<FontStackEntry> font_stack;
  PointerVector<FontCache> font_caches;
  ValueVector<HPEN> pen_stack;
  ValueVector<HBRUSH> brush_stack;
  ValueVector<HRGN> clip_stack;
  ValueVector<MappingMode> mapping_stack;

  Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  virtual ~Canvas();

  // ---- Virtual operations ----
  // Recomputes the scales from the extents (windows also recompute their
  // control border thickness).
  virtual void scale_set(Size viewport_extent, Size window_extent);
  // The LOGFONT quality of fonts made on this canvas.
  virtual int font_quality_get() { return font_quality; }
  virtual bool is_print_target() { return false; }
  // Runs at the end of dc_attach.
  virtual void dc_attached() {}

  // ---- Life cycle and device context ----
  // Every field to its reset value; one empty font cache.
  void reset();
  // Nothing (0) when the handle is the attached one; otherwise releases the
  // previous device context, attaches this one borrowed and reads the
  // device. Unless the canvas keeps its font caches, the current cache is
  // emptied.
  int dc_attach(HDC dc);
  // Attaches and owns: the canvas deletes the device context.
  void dc_adopt(HDC dc);
  void screen_dc_attach();
  // A memory device context compatible with the reference (null: the
  // screen), owned; a failure asks the memory-release objects for memory and
  // tries once more.
  bool memory_dc_create(HDC reference);
  bool memory_dc_create_screen();
  // Gives the device context back by its kind; the result of the release
  // call (0 for borrowed and window contexts).
  int dc_release();
  bool is_alive() const { return live_signature == kLiveSignature; }
  HDC hdc_get() const { return hdc; }
  void dc_kind_set(int kind) { dc_kind = kind; }
  void font_quality_set(int quality) { font_quality = quality; }

  // ---- Scale and units ----
  void scale_refresh();
  double scale_x_get() const { return scale_x; }
  // Multiply / divide by the scales, only while anisotropic.
  void point_scale(Point& point) const;
  void rect_unscale(Rect& rect) const;
  double pixels_per_point_get() const { return pixels_per_point; }
  void pixels_per_point_set(double value);
  double points_to_pixels(double points) const { return points * pixels_per_point; }
  double points_from_pixels(double units) const { return units / pixels_per_point; }
  // y scale x LOGPIXELSY / 72.
  void pixels_per_point_reset();
  // LOGPIXELSY of the screen canvas x points / 72.
  static double screen_points_to_pixels(double points);
  // {LOGPIXELSX, LOGPIXELSY}; {1, 1} detached.
  Size dpi_get() const;
  // The device resolution times the scale.
  double dpi_x_get() const;
  double dpi_y_get() const;
  void scales_get(double* x, double* y) const;
  Size rounded_scales_get() const { return Size(rounded_scale_x, rounded_scale_y); }
  int rounded_scale_x_get() const { return rounded_scale_x; }
  int rounded_scale_y_get() const { return rounded_scale_y; }

  // ---- Selections and stacks ----
  void object_select(HPEN pen);
  void object_pop();
  void brush_push(Brush& brush);
  void brush_pop();
  // Saves a copy of the clip region (null when there is none).
  void clip_push_save();
  // Saves, then intersects with the rectangle (right and bottom included).
  bool clip_push_rect(const Rect& rect);
  void clip_push_region_plain(HRGN region);
  // As clip_push_region_plain, the region given in logical client
  // coordinates: moved to device coordinates by the DC's window origin.
  void clip_push_region(HRGN region);
  // Saves, then removes clipping.
  void clip_push_unclipped();
  // Selects the saved region back (none: no clipping) and deletes it.
  void clip_pop();
  bool clip_box_get(Rect& out) const;
  HGDIOBJ select_object(HGDIOBJ object);
  // Selects the object and deletes the one it replaced.
  bool select_object_delete_previous(HGDIOBJ object);

  // ---- Fonts (the caches; selecting fonts builds on them) ----
  // The current cache: the last on the stack. An empty stack is fatal.
  FontCache& font_cache_get();
  void font_cache_push();
  // The stack takes the cache (null: a new one).
  void font_cache_push_owned(FontCache* cache);
  // Drops the last cache, only when more than one is stacked.
  void font_cache_pop();
  // Hands the last cache to the caller, only when more than one is stacked.
  FontCache* font_cache_take();
  void font_cache_clear();
  void font_caches_clear();
  void font_caches_swap(Canvas& other);
  // The font of the innermost push: the current cache's newest entry.
  FontData* font_data_current();

  // ---- Selecting fonts (draw/tw_font.cpp) ----
  // Selects the described font (made once per cache key and kept in the
  // current cache, which it becomes the newest entry of) and pushes what it
  // replaced; with measure, an unmeasured font is measured. Null, and
  // nothing pushed, without a device context.
  FontData* font_push(const FontDescriptor& descriptor, bool measure);
  // Undoes the innermost push; nothing without a device context or push.
  void font_pop();
  // The cache key of a descriptor on this canvas ("face~size~style" with the
  // quality letter and the character set).
  String font_key_get(const FontDescriptor& descriptor);
  // A descriptor of the face, size (clamped to [2, 200]) and style.
  FontData* font_push_spec(const char* face, double size, uint32_t style, bool measure);
  FontData* control_font_push();
  FontData* menu_font_push(double factor);
  FontData* menu_font_push_italic(double factor);
  // The font's height on this canvas; -1 when none could be pushed.
  int font_height_get(const FontDescriptor& descriptor);
  // The control font's height on this canvas (the screen canvas while this
  // one has no device context); 20 when no font can be made.
  int control_font_height_get();
  // The control font's average character width there; 0.38 interface
  // units when that is not above 1.
  double average_char_width_get();
  // max(1, ceiling(control font size in pixels x GapFactor x 1.3)).
  int gap_get();
  Size gap_size_get() { return Size(gap_get(), gap_get()); }
  static int screen_gap_get();
  int small_margin_get() const;

  // ---- Measuring text (draw/tw_font.cpp) ----
  // The device's own extent; {0, 0} detached, for an empty text or a
  // failure. A length of INT_MAX runs to the terminating zero.
  Size text_extent(const char* text, int length);
  Size text_extent_wide(const char16_t* text, int length);
  int text_width(const char* text, int length) { return text_extent(text, length).width; }
  int text_width_wide(const char16_t* text, int length) { return text_extent_wide(text, length).width; }
  // The characters the selected font covers; the record is left as it was
  // when they cannot be read.
  void unicode_ranges_get(UnicodeCoverage& out);

  // ---- Text output (draw/tw_text_output.cpp) ----
  // Text flags.
  static constexpr int kTextNoClip = 0x1;
  static constexpr int kTextOpaque = 0x2;         // the rectangle filled with the background colour
  static constexpr int kTextCenterV = 0x4;
  static constexpr int kTextCenterH = 0x8;
  static constexpr int kTextRight = 0x10;
  static constexpr int kTextKerning = 0x20;       // advances from the font's widths and kerning pairs
  static constexpr int kTextCenterCorrect = 0x40;  // with 0x4, 8-bit: up by a third of the internal leading
  // The rectangle operations draw at most this many characters, the point
  // operations at most kTextPointMax.
  static constexpr int kTextRectMax = 512;
  static constexpr int kTextPointMax = 8192;
  // Text aligned in a rectangle by the flags, with the current font, text
  // colour and background mode. Lengths of INT_MAX run to the zero.
  void text_draw(const Rect& rect, const char* text, int flags, int length, int* advances);
  void text_draw_wide(const Rect& rect, const char16_t* text, int flags, int length, int* advances);
  // One ExtTextOut at (x, y), clipped to the rectangle unless 0x1.
  bool text_out_clipped(int x, int y, const char* text, const Rect& clip, int flags, int length, int* advances);
  bool text_out_clipped_wide(int x, int y, const char16_t* text, const Rect& clip, int flags, int length,
                             int* advances);
  // 'a' centred, 'b' right, else left; always centred vertically.
  void text_draw_aligned(const Rect& rect, const char* text, char alignment, int length, int* advances);
  void text_draw_aligned_wide(const Rect& rect, const char16_t* text, char alignment, int length, int* advances);
  bool text_out(int x, int y, const char* text, int length);
  bool text_out_wide(int x, int y, const char16_t* text, int length);
  // Unclipped, with kerning.
  void text_at(int x, int y, const char* text, int length);
  // "&" marks the next character as the hotkey, drawn underlined; "&&"
  // is an underlined "&".
  void text_hotkey_draw(int x, int y, const String& text);
  // Lines split at CR, LF, CR LF and LF CR; runs of breaks count as one.
  void text_lines_draw(const Rect& rect, const char* text, int flags, int length);
  void text_lines_draw_wide(const Rect& rect, const char16_t* text, int flags, int length);
  // The text's outline stroked in one colour and filled in another.
  bool text_outline_draw(const Rect& rect, const char16_t* text, Color fill, Color outline, char alignment);

  // ---- Mapping modes ----
  // Saves the map mode, the extents (anisotropic) and the points scale, and
  // pushes a font cache.
  void mapping_push();
  void mapping_push_text();
  bool mapping_pop();
  void mapping_anisotropic_set();
  // MM_TEXT: scales 1, the screen canvas's points scale.
  void mapping_text_set();
  bool mapping_anisotropic_get() const { return anisotropic; }
  Size window_extent_get() const;
  Size viewport_extent_get() const;
  // Window extent first, then the viewport extent, then the scales.
  void extents_set(Size viewport_extent, Size window_extent);
  void mapping_copy_from(Canvas& other);
  void mapping_units_per_inch_set(Size units_per_inch);
  void mapping_twips_set();

  // ---- Device state ----
  void text_color_set(COLORREF color);
  COLORREF text_color_get() const;
  void text_justification_reset();
  // Fast: COLORONCOLOR; else HALFTONE with the brush origin at (0, 0).
  void stretch_mode_set(bool fast);
  bool path_begin();
  bool path_end();
  bool path_stroke_fill();
  void background_color_set(COLORREF color);
  // Answers whether the mode before was not OPAQUE (true detached).
  bool transparent_set(bool transparent);
  bool is_transparent() const;
  // A colour below 0x1000000 makes the background opaque in it; anything
  // else (no colour) transparent.
  void background_set(uint32_t color);
  bool blit_from(Canvas& source, const Point& from, const Size& size, const Point& to, DWORD rop);
  // BITSPIXEL of the device; 1 detached.
  int bits_per_pixel_get() const;
  // The depth of the selected bitmap unless that is the 1 x 1 monochrome
  // stock bitmap; then the device's.
  int bitmap_bits_per_pixel_get() const;
  // Copies a rectangle of the device context into a 24-bit Bitmap.
  bool rect_capture(Bitmap& out, const Rect& rect);

  // ---- Bitmaps (the pixel drawing the surfaces and pictures build on) ----
  // Drawing flags.
  static constexpr int kDrawTransparent = 0x1;
  static constexpr int kDrawHot = 0x2;
  static constexpr int kDrawDisabled = 0x4;
  static constexpr int kDrawWriteTransparent = 0x8;
  // The whole bitmap into the rectangle.
  bool bitmap_draw(Bitmap& bitmap, const Rect& dest, int flags);
  // Flag 0x1: the bitmap's own transparent drawing; otherwise a stretch of
  // the source rectangle, through a grey pattern for 0x4 (disabled) or a
  // white one for 0x2 (hot).
  bool bitmap_draw_rect(Bitmap& bitmap, const Rect& dest, const Rect& source, int flags);
  // Scaled by area averaging with a brightness factor; a bitmap with a key
  // keeps its transparency.
  bool bitmap_draw_scaled(Bitmap& bitmap, const Rect& dest, int flags, double brightness);
  // The whole surface stretched into the rectangle; with flag 0x1 and a
  // mask, mask AND then surface OR.
  bool surface_stretch_draw(OffscreenSurface& surface, const Rect& dest, int flags);

 private:
  void device_read();
  // Keeps the 32 newest fonts of the current cache after a failed font
  // creation; the given entries and those the font stack refers to stay.
  void fonts_trim(FontCache::Entry* keep, FontCache::Entry* previous);
};

// The global canvas over the screen's device context (attached on first
// use, and by framework start-up).
Canvas* screen_canvas_get();
void screen_canvas_release();

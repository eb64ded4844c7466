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
#include "draw/tw_print_flags.h"
#include "platform/gdi.h"
#include "platform/user.h"

class Bitmap;
class Brush;
class OffscreenSurface;
class Pen;
class Picture;
class Region;
class Surface;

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

  // ---- Shapes, fills and anti-aliased outlines (draw/tw_shape.cpp) ----
  // Every drawing operation answers false and draws nothing without a
  // device context or for an inverted rectangle.
  bool rect_fill(const Rect& rect, Color color);
  bool rect_fill_framed(const Rect& rect, Color fill, Color frame, int thickness);
  bool rect_fill_beveled(const Rect& rect, Color color, int bevel_width, int bevel_flags);
  bool rect_pattern_fill(const Rect& rect, Brush& brush);
  bool region_fill_brush(Region& region, Brush& brush);
  bool region_fill(Region& region, Color color);
  bool region_frame(Region& region, Brush& brush, Size thickness);
  bool region_fill_framed(Region& region, Brush& fill, Brush& frame, Size thickness);
  bool polygon(const POINT* points, int count);
  bool triangle(Point a, Point b, Point c);
  // Styles 2 and 3 raised and sunken pyramids, 4 and 5 cylinders with a
  // light and a dark axis, anything else plain; flag 2 adds a black frame.
  bool rect_fill_shaded(const Rect& rect, int style, Color color, int flags);
  bool surface_paint_rounded(const Rect& rect, const Surface& surface, int frame_width, double corner_factor);
  void line_pair_draw(const Rect& rect);
  void move_to(Point point);
  // Width 0x80000000: chosen from the rectangle.
  bool cross_draw(const Rect& rect, Color color, int width);
  static bool gdiplus_available();

  // ---- Borders and bevels (draw/tw_border.cpp) ----
  static constexpr int kBorderSunken = 0x1;
  static constexpr int kBorderOutline = 0x2;
  static constexpr int kBorderDownward = 0x4;
  static constexpr int kBorderRounded = 0x10;
  bool rect_frame(const Rect& rect, Color color, int thickness);
  // Types 0 Solid, 1 Outset, 2 Inset, 3 Peak, 4 Valley, 5 Dome, 6 Bowl;
  // others draw as Solid.
  bool border_draw(const Rect& rect, int type, Color color, int width, int flags);
  bool bevel_draw(const Rect& rect, Color color, int flags, int width);
  bool bevel_render(const Rect& rect, Color base, Color light, Color dark, int flags, int width);
  bool bevel_strips_draw(const Rect& rect, Color base, Color light, Color dark, int width);
  void corner_diagonal_draw(int x, int y, int dx, int dy, Color line, Color side_a, Color side_b, int length);
  bool surface_border_draw(const Rect& rect, const Surface& surface, int width, int flags, double brightness);

  // ---- Lines, arrows and shapes (draw/tw_line.cpp) ----
  void line_draw(const Rect& points);
  void line_draw_xy(int x0, int y0, int x1, int y1);
  void line_to(int x, int y);
  bool line_color_draw(int x0, int y0, int x1, int y1, Color color);
  void pixel_set(int x, int y, Color color);
  bool rect_outline_current(const Rect& rect);
  bool rect_outline_hollow(const Rect& rect);
  bool rect_outline_pen(const Rect& rect, Pen& pen);
  // The stroke of the pen lies inside the rectangle.
  bool rect_outline(const Rect& rect, Pen& pen);
  bool dot_draw(Point center, int size, Color color);
  bool dot_draw_with(Point center, int size, Pen& pen, Brush& brush);
  bool dot_draw_selected(Point center, int size);
  // Flag 0x8000: anti-aliased.
  static constexpr int kEllipseSmooth = 0x8000;
  bool ellipse_fill(const Rect& rect, Color color, int flags);
  bool circle_outline_draw(const Rect& rect, Color color, int width);
  bool diamond_draw(Point center, int size, Color fill, Color outline);
  void crosshair_draw(int x, int y, Color color);
  bool round_frame_draw(const Rect& rect, Color color, int width, const Rect* gap, int gap_margin);
  bool arrow_draw(Point tip, Point tail, int width, Color color);
  bool arrowhead_triangle_draw(int x, int y, int length, int width, double bearing);
  bool dart_draw(int x, int y, double bearing, int width, int length, Color color);
  bool arrowhead_draw(int x, int y, double bearing, int width, int length, Color color);
  bool chevron_draw(int x, int y, double bearing, int width, int length, Color color);
  bool polyline_fraction_draw(const Rect& rect, Color color, int pen_width, const float (*points)[2], int count);

  // ---- Stock triangles (draw/tw_glyph.cpp) ----
  // Directions 1 up, 2 right, 3 down, 4 left.
  static constexpr int kTriangleInset = 0x20;
  static constexpr int kTriangleDouble = 0x40;
  static constexpr int kTriangleKeepShape = 0x800;
  bool triangle_draw(const Rect& rect, int direction, int flags, Color fill, Color outline);
  bool triangle_shape_draw(const Rect& rect, int direction, int flags);

  // ---- Gradient fills (draw/tw_gradient.cpp) ----
  bool gradient_linear_draw(const Rect& rect, Color c1, Color c2, bool along_x);
  bool gradient_corners_draw(const Rect& rect, Color top_left, Color top_right, Color bottom_left,
                             Color bottom_right);
  bool gradient_corners_center_draw(const Rect& rect, Color top_left, Color top_right, Color bottom_left,
                                    Color bottom_right, Color center);
  bool gradient_center_draw(const Rect& rect, Color edge, Color center);
  bool gradient_edges_draw(const Rect& rect, Color left, Color top, Color right, Color bottom);
  bool gradient_double_draw_x(const Rect& rect, Color c1, Color c2, Color c3);
  bool gradient_double_draw_y(const Rect& rect, Color c1, Color c2, Color c3);
  bool gradient_triple_draw_x(const Rect& rect, Color c1, Color c2, Color c3, Color c4);
  bool gradient_triple_draw_y(const Rect& rect, Color c1, Color c2, Color c3, Color c4);
  bool gradient_split_draw_x(const Rect& rect, Color c1, Color c2, Color c3, Color c4);
  bool gradient_split_draw_y(const Rect& rect, Color c1, Color c2, Color c3, Color c4);
  bool gradient_slope_down_draw(const Rect& rect, Color c1, Color c2, Color c3);
  bool gradient_slope_up_draw(const Rect& rect, Color c1, Color c2, Color c3);

  // ---- Surface painting (draw/tw_surface_paint.cpp) ----
  static constexpr int kSurfaceGlyphSquare = 0x8;
  static constexpr int kSurfaceGlyphPressed = 0x100;
  static constexpr int kSurfaceTileAnchored = 0x200;
  static constexpr int kSurfaceMeterDim = 0x1000;
  static constexpr int kSurfaceGlyphFull = 0x2000;
  static constexpr int kSurfaceBoxDerived = 0x4000;
  bool surface_render(const Rect& rect, const Surface& surface, double brightness, int flags);
  bool surface_paint(const Rect& rect, const Surface& surface, int border_width, int flags, double brightness);
  bool image_tile_draw(const Rect& rect, Picture& picture, Size tile, Point offset, int offset_delta,
                       double brightness, int flags);
  bool surface_box_draw(const Rect& rect, const Surface& surface, int border_type, Color border_color,
                        int border_width, int flags);
  bool surface_glyph_draw(const Rect& rect, unsigned glyph, Color glyph_color, const Surface& surface,
                          int border_width, int flags, float inset, double brightness);
  bool meter_draw(const Rect& rect, const Surface& frame, int border_width, double fraction, const Surface& fill,
                  int flags);
  bool color_box_draw(const Rect& rect, Color color, int flags, int bevel_width);
  void surface_divider_draw(const Rect& rect, const Surface& surface, double position);

  // ---- Picture drawing (draw/tw_picture_draw.cpp) ----
  static constexpr int kDrawOwnSize = 0x10;
  static constexpr int kDrawNoAlpha = 0x20;
  static constexpr int kDrawChecked = 0x80;
  static constexpr int kDrawPlainRendition = 0x400;
  bool dib_draw(const void* packed_dib, int size, const Rect& dest);
  bool stretch_from_dc(HDC source, const Rect& from, const Rect& dest);
  bool copy_to_dc(HDC target, int x, int y, Size size);
  // An icon stretched to the rectangle, over the brush when one is given;
  // false without a device context, for no icon or an empty rectangle.
  bool icon_draw(const Rect& rect, HICON icon, HBRUSH background);
  // Modes 0 normal, 1 through the rendition, 2 high quality.
  bool picture_draw(Picture& picture, const Rect& rect, int flags, int mode, double brightness);
  bool picture_rendition_draw(Picture& picture, const Rect& rect, int flags, double brightness);
  bool picture_alpha_draw(Picture& picture, const Rect& rect, int flags, double brightness);
  bool picture_quality_draw(Picture& picture, const Rect& rect, int flags, double brightness);
  bool check_box_draw(const Rect& rect, Color box, Color mark, int flags);
  bool close_mark_draw(const Rect& rect, Color color);
  bool radio_draw(const Rect& rect, Color ring, Color dot, int flags);


  // ---- Printing (draw/tw_print.cpp) ----
  HWND owner_window = nullptr;  // owner of printer error boxes
  // The print dialog's printer context, adopted (flags as print_dialog_run).
  bool print_setup(HWND owner, FlagWord<PrintDialogFlag> flags, int* first_page, int* last_page);
  bool print_job_start(const WCHAR* document_name, bool report);
  // The name in the ANSI code page.
  bool print_job_start_narrow(const char* document_name, bool report);
  bool print_page_start(bool report, bool abort);
  bool print_page_end(bool report, bool abort);
  bool print_job_end(bool report);
  // Abandons the job: nothing of it is printed (a PDF file begun is removed).
  bool print_job_abort();
  // The message followed by the system's last error text.
  void printer_error_show(const WCHAR* message);
  Point print_offset_get() const;
  Rect print_area_rect_get() const { return printable; }

  // ---- Scale helpers and the window-origin stack (draw/tw_canvas_origin.cpp) ----
  // The scale helpers act only while the canvas is anisotropic (the length
  // and the rounding ones round the bare value otherwise).
  void point_unscale(Point& point) const;
  void rect_scale(Rect& rect) const;
  void rect_unscale_outward(Rect& rect) const;
  int y_scaled(int value) const;
  int x_unscaled(int value) const;
  int y_unscaled(int value) const;
  int length_scaled(double value) const;
  // Window origins in device units. origin_raw_set sets without saving;
  // origin_set saves the previous origin on the stack; both answer it
  // ((0, 0) without a device context).
  Point origin_raw_set(const Point& origin);
  Point origin_set(const Point& origin);
  // The origin given in canvas units; the previous one answered in them.
  Point origin_set_logical(const Point& origin);
  void origin_save();
  // Takes the last saved origin off the stack, sets and answers it; with an
  // empty stack nothing changes and the current origin is answered.
  Point origin_restore();
  // (0, 0) without saving; answers the previous origin.
  Point origin_reset();
  Point origin_current_get() const;
  // Null removes clipping.
  bool clip_region_select(HRGN region);
  bool clip_exclude(const Rect& rect);
  // True without a device context, for an empty rectangle, or when the
  // rectangle lies wholly outside the clip region.
  bool rect_invisible(const Rect& rect) const;
  // The colour at a point in canvas units; -1 without a device context.
  COLORREF pixel_get(const Point& point) const;
  Size physical_size_get() const { return Size(physical_width, physical_height); }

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

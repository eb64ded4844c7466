// Drawing lists: a recorded sequence of drawing records (state changes and
// drawing operations, each with its rectangle in list coordinates). A
// document page is laid out once into a list; a viewer replays it on every
// paint, only the records meeting the visible area, a printer replays it
// page by page with whole lines only, and the plain text of its runs can be
// taken out for copying.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "draw/tw_color.h"
#include "system/tw_gdi_font.h"

class Canvas;

// Record kinds.
enum DrawingKind : int32_t {
  kDrawFont = 1,
  kDrawBackgroundColor = 2,  // 0x1000000 or more: transparent
  kDrawTextColor = 3,
  kDrawPen = 4,
  kDrawBrush = 5,
  kDrawSwitchOn = 6,
  kDrawSwitchOff = 7,
  kDrawLineBreak = 8,
  kDrawTab = 9,
  kDrawText = 100,
  kDrawBitmap = 101,
  kDrawLine = 102,
  kDrawFrame = 103,
  kDrawBox = 104,
  kDrawCircle = 105,
  kDrawDisc = 106,
  kDrawFill = 107,
  kDrawBullet = 108,
  kDrawJustifiedText = 109,
};

struct DrawingRecord {
  String text;        // the 8-bit text of a run; the face of a font
  int32_t kind = 0;
  Rect rect;          // in list coordinates
  int32_t value = 0;  // per kind (a font's size in hundredths of a point)
  int32_t values[5] = {0, 0, 0, 0, 0};
  String name;                  // a brush's surface text, a packed bitmap
  std::vector<int32_t> widths;  // advance of each character of a run
  uint32_t flags = 0;           // kRunHasWidths

  static constexpr uint32_t kRunHasWidths = 1;
  bool is_drawing() const { return kind >= kDrawText; }
  bool is_run() const { return kind == kDrawText || kind == kDrawJustifiedText; }
  // The run's characters (its text length, or its widths when fewer).
  int run_length() const;
  // The font of a font record.
  FontDescriptor font() const;
};

// A place in a list: a record and a character offset in it.
struct DrawingPosition {
  int record = 0;
  int offset = 0;
};

class DrawingList {
 public:
  std::vector<std::unique_ptr<DrawingRecord>> records;
  int32_t extent = 0;  // the largest bottom of any drawing record

  int count() const { return static_cast<int>(records.size()); }
  const DrawingRecord* at(int index) const {
    return index >= 0 && index < count() ? records[static_cast<size_t>(index)].get() : nullptr;
  }
  void clear();

  // ---- Recording: each appends a record and answers it ----
  // Nothing (null) when the last font record holds the same font.
  DrawingRecord* font_add(const FontDescriptor& font);
  // The newest record of the kind; null when none.
  DrawingRecord* last_of_kind(int kind);
  DrawingRecord* background_color_add(uint32_t color);
  DrawingRecord* text_color_add(uint32_t color);
  DrawingRecord* pen_add(int style, uint32_t color, int width);
  // Kinds as BrushSpec's (0 hollow, 1 solid, 3 to 8 hatched).
  DrawingRecord* brush_add(int kind, uint32_t color);
  // A brush of a skin surface's colour (the surface in its text form).
  DrawingRecord* brush_surface_add(const String& surface_text);
  DrawingRecord* switch_add(bool on);
  DrawingRecord* line_break_add();
  DrawingRecord* tab_add();
  // A length of INT_MAX measures the zero-terminated text; widths may be
  // null. An empty text records nothing (null).
  DrawingRecord* text_add(const Rect& rect, const char* text, int length, const int32_t* widths, int value);
  // A run whose characters are spread to fill the rectangle's width.
  DrawingRecord* text_justified_add(const Rect& rect, const char* text, int length, const int32_t* widths);
  DrawingRecord* bitmap_add(const Rect& rect, const String& packed_dib);
  DrawingRecord* line_add(const Rect& rect);
  DrawingRecord* frame_add(const Rect& rect);
  DrawingRecord* box_add(const Rect& rect);
  DrawingRecord* circle_add(Point center, int radius);
  DrawingRecord* disc_add(Point center, int radius);
  DrawingRecord* fill_add(const Rect& rect, uint32_t color);
  DrawingRecord* bullet_add(const Rect& rect, uint32_t color);
  // A drawing record of any positioned kind (an ellipse in its rectangle).
  DrawingRecord* shape_add(int kind, const Rect& rect) { return add_drawing(kind, rect); }

  // ---- Text ----
  // The text of the runs inside the rectangle (the output is emptied
  // first); lines are separated by as many line breaks as the gap holds.
  void text_in_rect(const Rect& rect, String* out) const;
  // The text from one position to another, with line breaks and tabs;
  // false when a position lies outside the list.
  bool text_between(DrawingPosition start, DrawingPosition end, String* out) const;
  // Appends the text of every run reaching into the rows.
  void text_in_rows(int top, int bottom, String* out) const;
  // The right edge of the record's rectangle; INT_MAX outside the list.
  int record_right_get(int index) const;

 private:
  DrawingRecord* add(int kind);
  DrawingRecord* add_drawing(int kind, const Rect& rect);
};

// A laid-out document topic is recorded as a drawing list: its rendition,
// whose records are its artifacts.
using Rendition = DrawingList;
using Artifact = DrawingRecord;

// A marked stretch of one text artifact (a search hit): the artifact's
// index, the first and the end character offsets, and the rectangle they
// cover in the rendition's coordinates.
struct RenditionHilite {
  int artifact = 0;
  int start = 0;
  int end = 0;
  Rect rect;
};

// What a replay starts from and where it draws.
struct DrawingPlayer {
  Canvas* canvas = nullptr;
  FontDescriptor font;
  uint32_t text_color = 0;
  uint32_t background_color = kNoColor;  // transparent
  int pen_style = PS_SOLID;
  uint32_t pen_color = 0;
  int pen_width = 0;
  int brush_kind = 0;  // hollow
  uint32_t brush_color = 0;
  Point origin;              // added to every record's rectangle
  bool whole_lines = false;  // skip records the clip box cuts at the top or bottom
  // A zoomed replay: canvas units per list unit across and down, applied
  // to every rectangle, advance and pen before the origin is added; and the
  // list's units per point, from which its fonts are sized at that scale
  // (0: the list was measured in the canvas's own units and its fonts take
  // the canvas's points scale, unscaled).
  double scale_x = 1.0;
  double scale_y = 1.0;
  double units_per_point = 0.0;
};

// A list rectangle at a scale (canvas units per list unit): each edge
// where its unit starts (right and bottom where the next unit starts, less
// one), never less than one canvas unit. The player places records so.
Rect drawing_rect_scaled(const Rect& rect, double scale_x, double scale_y);

// Replays the list on the player's canvas; only records that meet the clip
// box (vertically) are drawn, and pens, brushes and fonts are selected only
// when they change. Answers the number of drawing records drawn.
int drawing_list_play(const DrawingList& list, DrawingPlayer& player);

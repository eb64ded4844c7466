// Holders of GDI objects: pens, brushes and regions, each owning exactly one
// handle that it deletes when it is replaced or released. A failed creation
// of a pen or brush raises the low-resources warning; regions report
// failures through their results only.
//
// Colours are Colors (draw/tw_color.h): one whose fourth byte is not zero is
// no colour, and no pen or brush is made for it (the held one is deleted and
// null returned).
//
// The selection outlines are dashed pens built from a table of 8 phases of
// a pattern 4 units on and 4 units off, shifted by one unit per phase and
// scaled to the interface's size; the marching outline steps one phase
// forward at most every 150 ms.
#pragma once

#include <cstdint>

#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"
#include "draw/tw_color.h"
#include "platform/gdi.h"

class Canvas;

// The low-resources warning: the window system installs what shows it
// (once per process); until then nothing is shown.
void low_resources_warning_hook_set(void (*hook)());
// Called where a GDI object could not be made.
void low_resources_warning_raise();

class GdiObject {
 public:
  HGDIOBJ handle = nullptr;

  GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ~GdiObject() { release(); }

  // Deletes the held handle; DeleteObject's result (false when none).
  bool release();
};

struct PenSpec {
  int32_t style = PS_SOLID;
  Color color;
  int32_t width = 0;
};

class Pen : public GdiObject {
 public:
  int32_t width = 0;  // logical units; 0 for cosmetic dashed pens

  Pen() = default;
  Pen(const Pen& other) : GdiObject() { copy_from(other); }

  HPEN get() const { return static_cast<HPEN>(handle); }
  HPEN create_solid(Color color, int width);
  // A solid style keeps its width; another style narrower than 2 becomes a
  // cosmetic pen of width 0; 2 or wider a geometric pen.
  HPEN create_spec(const PenSpec& spec);
  HPEN create(int style, Color color, int width);
  // Style -1: a cosmetic user style for width 0 or less, a geometric one
  // with flat ends otherwise.
  HPEN create_extended(Color color, const DWORD* dashes, int count, int width, int style);
  // The thin dotted outline (phase 0 of the dash table).
  HPEN create_dotted(Color color, const Canvas* canvas);
  // The animated selection outline at the current phase.
  HPEN create_marching(Color color, int width);
  // Whether the marching outline would step now (more than 149 ms since its
  // last step).
  static bool marching_due();
  // The marching outline's phase (0 to 7).
  static int marching_phase();
  // Duplicates the other pen's handle and width (a null source: none).
  bool copy_from(const Pen& other);
};

// kind 0 hollow, 1 solid, 2 a pattern from the packed DIB in pattern, 3 to 8
// hatched with hatch style kind - 3.
struct BrushSpec {
  int32_t kind = 1;
  Color color;
  String pattern;
};

class Brush : public GdiObject {
 public:
  Brush() = default;
  Brush(const Brush& other) : GdiObject() { copy_from(other); }

  HBRUSH get() const { return static_cast<HBRUSH>(handle); }
  HBRUSH create_solid(Color color);
  HBRUSH create_hatch(int hatch, Color color);
  HBRUSH create_hollow();
  HBRUSH create_from_spec(const BrushSpec& spec);
  bool copy_from(const Brush& other);
};

class Region : public GdiObject {
 public:
  HRGN get() const { return static_cast<HRGN>(handle); }
  // An empty region when none is held.
  bool ensure();
  // A copy of the source (null: none held, true).
  bool copy_from(HRGN source);
  // The Rect forms take inclusive rectangles; the raw forms GDI's RECTs.
  bool create_rect(const Rect& rect);
  bool create_rect_raw(const RECT& rect);
  bool create_ellipse(const Rect& rect);
  bool create_ellipse_raw(const RECT& rect);
  bool create_round(const Rect& rect, const Size& corner);
  bool create_round_raw(const RECT& rect, const Size& corner);
  // A rounded rectangle whose lower corners are square.
  bool create_tab(const Rect& rect, const Size& corner);
  bool create_tab_raw(const RECT& rect, const Size& corner);
  // A rectangle with round ends: the ends' radius is the height times the
  // factor (0.5: fully round).
  bool create_capsule(const Rect& rect, double end_factor);
  bool create_polygon(const POINT* points, int count, bool winding);
  bool create_polygon_points(const Vector<Point>& points, bool winding);
  // Joins a region (null: nothing, true); an empty holder becomes a copy.
  bool add_region(HRGN region);
  bool add_rect(const Rect& rect);
  bool add_rect_raw(const RECT& rect);
  bool add_ellipse(const Rect& rect);
  bool add_polygon(const POINT* points, int count, bool winding);
  // Removes another region; false when either is null.
  bool subtract(HRGN region);
  // An inverted rectangle subtracts nothing and gives false.
  bool subtract_rect(const Rect& rect);
  bool subtract_capsule(const Rect& rect, double end_factor);
  // Moves the region by the offset; false when none is held, true without
  // a change for (0, 0).
  bool offset(const Point& by);

 private:
  // Holds a new handle in place of the old one; false for null.
  bool take(HRGN region);
  // Joins a temporary region and deletes it.
  bool add_temporary(HRGN region);
};

// Framework windows maximize themselves into their monitor's work area in
// one of five modes (full, left half, right half, full height, full width)
// and keep their own restore rectangle; minimizing goes through the native
// minimize along the owner chain. This header holds the pure parts: the
// maximized rectangle, the saved position text ("WindowPosition"), the
// placement of a rectangle against an anchor and the size request of a new
// window. The window side is WindowBase's block "Maximize, minimize and
// positions" (window/tw_window.h).
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_geometry.h"
#include "core/tw_string.h"

class WindowBase;

// ---- Maximize mode bits ----
constexpr int kMaximizeSilent = 0x1;      // no system sound
constexpr int kMaximizeLeft = 0x2;        // left half of the work area
constexpr int kMaximizeRight = 0x4;       // right half
constexpr int kMaximizeVertical = 0x8;    // full height, the current left and right kept
constexpr int kMaximizeHorizontal = 0x10;  // full width, the current top and bottom kept
constexpr int kMaximizeByUser = 0x20;     // set by user commands and caption actions; no effect
constexpr int kMaximizeAtOrigin = 0x40;   // the rectangle moved to (0, 0)
constexpr int kMaximizePartial = kMaximizeLeft | kMaximizeRight | kMaximizeVertical | kMaximizeHorizontal;

// ---- State flags (fixed and minimized are the geometry's) ----
constexpr uint32_t kStateMaximized = 0x40000;

// Min/max guard values.
constexpr int32_t kGuardMinimize = 1;
constexpr int32_t kGuardMaximize = 2;

// The maximized rectangle of a mode from the work area and the window's
// current (restore) rectangle; frame_x and frame_y are how far a fully
// maximized window's frame lies outside the work area.
Rect maximized_rect_compute(const Rect& work, const Rect& current, int mode, int frame_x, int frame_y);

// ---- Position text ----
// Mode words: 0 none, 1 "max ", 2 "left ", 3 "right ", 4 "horizontal ",
// 5 "vertical ".
// Trims the text; one leading mode word, then "%d,%d,%d,%d" with right >=
// left and bottom >= top. False (outputs untouched) for anything else.
bool position_text_parse(const char* text, Rect* out, int* mode_word);
// The text of a rectangle with an optional mode word (0 to 5).
String position_text_format(const Rect& rect, int mode_word);
// The mode word of a maximize mode (1 to 5; 0 for no maximization).
int position_mode_word(int maximize_mode);
// The maximize mode a mode word restores (0 for none).
int position_word_mode(int mode_word);

// ---- Placement against an anchor rectangle ----
constexpr int kPlaceAboveFirst = 0x1;
constexpr int kPlaceBeside = 0x4;
constexpr int kPlaceClipX = 0x8;
constexpr int kPlaceClipY = 0x10;
constexpr int kPlaceRightAligned = 0x20;
constexpr int kPlaceCentered = 0x40;
// A rectangle of the size below (or, with kPlaceBeside, right of) the
// anchor, on the other side when the first has no room, kept in the bounds.
void popup_rect_place(Rect* out, const Rect& bounds, const Rect& anchor, Size size, int flags);

// ---- Size request of a window ----
struct SizeSpec {
  uint32_t kind = 0;  // 0 none, 1 size, 2 fraction, 3 position and size, 4 against a rectangle, 5 text, 6 text units
  Rect rect;          // kind 3: left and top; kind 4: the anchor
  int32_t width = 0;
  int32_t height = 0;
  double factor_x = 0.5;  // kind 2: fractions; kind 6: text units
  double factor_y = 0.5;
  String position_text;
  int32_t max_width = INT_MAX;
  int32_t max_height = INT_MAX;
  bool start_maximized = false;
  bool above_first = false;

  // Kind 0, no maximum, half the screen as size.
  void reset();
  // A new window's request: kind 2 with the fraction 0.5 for both sides.
  static SizeSpec half_work_area() {
    SizeSpec spec;
    spec.kind = 2;
    return spec;
  }
  void size_set(Size size);
  void client_size_set(WindowBase* window, Size client);
  bool position_text_set(const String& text);
  bool has_size() const { return kind == 1 || kind == 3 || kind == 4; }
  // The rectangle the request asks for (screen coordinates).
  void rect_compute(WindowBase* window, Rect* out);
  void apply(WindowBase* window);
};

// The rectangle of kind 2: the bounds' size grown to 1280 x 1024 at least,
// times the fractions, centred in the bounds.
Rect size_fraction_rect(const Rect& bounds, double fx, double fy, Size minimum, Size maximum);

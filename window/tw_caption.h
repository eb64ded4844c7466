// The caption and frame the framework draws itself: the program-wide caption
// and menu-bar heights, the layout of the caption buttons, the framework's
// hit codes and the cursor each one shows. The window side (painting, the
// caption buttons acting on release, hover) lives in WindowBase
// (window/tw_window.h, block "Caption, frame and hit testing").
//
// On Linux the native window is always undecorated: every framework window
// draws its caption and frame itself, whatever the frame mode or the
// NCAppearance setting says, and the desktop moves and sizes it on request.
#pragma once

#include <string>

#include <climits>
#include <cstdint>

#include "core/tw_geometry.h"
#include "platform/user.h"

// ---- Hit codes (the answer of WindowBase::hit_test, window coordinates) ----
constexpr int kHitNowhere = 0;
constexpr int kHitClient = 1;
constexpr int kHitCaption = 2;
constexpr int kHitIcon = 3;
constexpr int kHitClose = 4;
constexpr int kHitMaximize = 5;
constexpr int kHitMinimize = 6;
constexpr int kHitEnlarge = 7;
constexpr int kHitShrink = 8;
constexpr int kHitMenuBar = 9;
constexpr int kHitMenuBarLeft = 10;
constexpr int kHitMenuBarRight = 11;
constexpr int kHitTop = 12;
constexpr int kHitTopLeft = 13;
constexpr int kHitTopRight = 14;
constexpr int kHitBottom = 15;
constexpr int kHitBottomLeft = 16;
constexpr int kHitBottomRight = 17;
constexpr int kHitLeft = 18;
constexpr int kHitRight = 19;
constexpr int kHitWholeWindow = 20;

// ---- State flags of the caption ----
constexpr uint32_t kStateMovedByAnyPoint = 0x1000000;
constexpr uint32_t kStatePulsingIcon = 0x200000;
constexpr uint32_t kStateCaptionTooltipDue = 0x2000;
constexpr uint32_t kState2MenuBarOverflow = 0x8;
constexpr uint32_t kState2NotMaximizable = 0x10;
constexpr uint32_t kState2CloseIsExit = 0x20000;

constexpr int kCommandCaptionRefresh = 11011;
// The pulsing caption icon's timer and its period.
constexpr uint32_t kTimerIconPulse = 11109;
constexpr uint32_t kIconPulsePeriodMs = 60;

// The caption buttons, in the order they are placed from the right edge.
enum CaptionButton : int {
  kCaptionButtonClose = 0,
  kCaptionButtonMaximize = 1,
  kCaptionButtonEnlarge = 2,
  kCaptionButtonShrink = 3,
  kCaptionButtonMinimize = 4,
};
constexpr int kCaptionButtonCount = 5;
// The hit code of each button, in the order above.
constexpr int kCaptionButtonHit[kCaptionButtonCount] = {kHitClose, kHitMaximize, kHitEnlarge, kHitShrink,
                                                         kHitMinimize};

// A rectangle that no point is ever in.
inline const Rect kRectNever{INT_MAX, INT_MAX, INT_MIN, INT_MIN};

// ---- Program-wide metrics ----
// max(8, trunc((setting + 33) x points x factor)) in single precision, where
// points = ControlFontSize x the screen canvas's points scale; the caption
// uses the factor 0.0175, the menu bar 0.016.
int caption_height_compute(int caption_setting, double points);
int menubar_height_compute(int menubar_setting, double points);
// Recomputes both heights from the settings.
void caption_metrics_update();
int caption_height_program_get();
int menubar_height_get();
// The size of a frame corner that sizes diagonally: the screen's horizontal
// DPI / 4 once the display metrics were read, 20 before.
int frame_corner_size_get();
// After a display or settings change: the monitors, the caption metrics and
// the corner size again.
void display_metrics_refresh();

// ---- Caption layout ----
// Places the offered buttons from the caption's right edge leftward, each
// button_width wide; when they and the icon do not fit, every button gets
// narrower by the ceiling of the overflow per button (never fewer buttons).
// A button not offered gets kRectNever. Answers the width used.
int caption_buttons_place(const Rect& caption, int icon_right, int button_width, const bool offered[kCaptionButtonCount],
                          Rect out[kCaptionButtonCount]);

class Canvas;

// The title as it fits a width with the canvas's font: all of it when it
// fits, else as many of its first characters as fit before "..." (a
// surrogate pair kept whole), else "..." alone, else nothing.
std::u16string caption_title_fit(Canvas& canvas, const std::u16string& title, int width);

// ---- Hit testing ----
// What the hit test needs of a window, window coordinates throughout.
struct FrameHitInput {
  bool moved_by_any_point = false;
  Rect client{0, 0, -1, -1};
  bool menu_bar = false;
  Rect menu_bar_rect = kRectNever;
  bool menu_bar_overflow = false;
  Rect menu_bar_left = kRectNever;
  Rect menu_bar_right = kRectNever;
  bool caption = false;
  bool custom_frame = true;
  int native_caption_code = 0;  // native frame: the system's answer mapped to 2 to 6, or 0
  Rect buttons[kCaptionButtonCount] = {kRectNever, kRectNever, kRectNever, kRectNever, kRectNever};
  Rect icon = kRectNever;
  Rect caption_rect = kRectNever;
  bool sizable = false;
  bool fully_maximized = false;
  int border = 0;
  Size size;
  int corner = 20;
};
// The caption and menu-bar part of the test (0 when the point is on neither).
int frame_hit_caption(const FrameHitInput& in, int x, int y);
int frame_hit_code(const FrameHitInput& in, int x, int y);
// The system's caption answer (HTCAPTION, HTSYSMENU, HTMINBUTTON,
// HTMAXBUTTON, HTCLOSE) as a framework hit code; anything else 0.
int native_caption_hit_map(LRESULT native);

// ---- Cursors ----
// What the cursor over a hit code is. answer 0: the cursor is *cursor;
// 1: the system chooses; 2: default processing; -1 (code 1): the window's
// client cursor operation decides.
struct HitCursorInput {
  bool custom_frame = true;
  bool fixed = false;
  bool maximized = false;
  bool popup_open = false;
  bool maximize_offered = true;
  bool minimize_offered = true;
  bool over_menu_title = false;
};
int hit_cursor_choose(int code, const HitCursorInput& in, LPCWSTR* cursor);

// Another source of the elements' surfaces than the live skin
// (draw/tw_skin_table.h), e.g. a preview of a skin being edited; null, or a
// null answer: the live skin's.
class Surface;
void caption_skin_provider_set(const Surface* (*provider)(int element));
// The surface of a skin element as the frame paints it (the skin's, else
// the caption's own default).
const Surface& frame_element_surface(int element);

// Message handlers of the window procedure: WM_NCPAINT paints the caption
// and frame, WM_NCACTIVATE repaints the caption in its new look.
class WindowBase;
LRESULT caption_on_ncpaint(WindowBase* window, WPARAM wparam, LPARAM lparam);
LRESULT caption_on_ncactivate(WindowBase* window, WPARAM wparam, LPARAM lparam);
// One step of the pulsing icon (timer 11109): the phase rises by the step
// to 0.8, where the icon flips to its other side, and falls back to 0; the
// caption is repainted. Without the pulsing flag the timer ends.
void caption_pulse_timer(WindowBase* window);
// Shows one of the system cursors (IDC_*).
void caption_cursor_show(LPCWSTR id);

// ---- Test doors ----
// The clock of the caption buttons' press-to-release limit (null: the
// window manager's tick count again).
void caption_clock_set(DWORD (*clock)());
DWORD caption_clock_now();

// Balloon help: the framework's tooltip. One small borderless top-level
// window for the whole program shows a description (with an optional title,
// note, hotkey line and icon) next to what the pointer rests on. Callers
// fill a BalloonRequest and ask for the balloon; a 200 ms timer on the
// window manager's clock then decides when it appears and when it goes.
// The balloon never takes the focus or activation.
//
// The balloon state (balloon_help.cpp) is global and GUI-thread only; the
// window (balloon_window.cpp) is a TextWindow of the class "Tarnwick
// Balloon Help", made on first use and kept until the framework shuts down;
// its native window exists only while the balloon is shown.
#pragma once

#include <climits>
#include <cstdint>

#include "controls/editbox/tw_editbox.h"
#include "controls/messages/tw_balloon_shape.h"
#include "controls/messages/tw_text_window.h"
#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "draw/tw_margins.h"

class Control;
class Picture;
class WindowBase;

// Request flags.
enum class BalloonFlag : uint32_t {
  None = 0,
  PlaceAboveFirst = 0x1,  // placed above the avoid rectangle first
  AtCorner = 0x2,         // at the avoid rectangle's top-left corner
  TextBorderless = 0x4,
  NoWait = 0x8,        // no hover delay
  RequestFont = 0x10,  // the font of balloon_font_set
  WindowFlag = 0x20,
  IgnoreMoves = 0x40,    // pointer movement does not hide it
  OutsideAnchor = 0x80,  // the pointer need not be inside the anchor
  WholeMonitor = 0x100,  // kept in the monitor, not its work area
  ChildWindow = 0x200,   // made a child of the requesting window
  EvenInactive = 0x400,  // shown for a window that is not the active one
  TextOption = 0x800,
  Centred = 0x2000,  // centred against the avoid rectangle
  ColourText = 0x4000,
  NoWrapWidth = 0x8000,  // the text is not wrapped to a width
  NoWordWrap = 0x10000,
  Beside = 0x20000,  // beside the avoid rectangle (right, else left), not below or above it
};
template <>
struct FlagEnumTraits<BalloonFlag> {
  static constexpr bool enabled = true;
};

constexpr uint32_t kBalloonTimerPeriodMs = 200;
// A window younger than this shows no balloon yet (unless NoWait).
constexpr uint32_t kBalloonYoungWindowMs = 2000;
// The window kind of the balloon's window.
constexpr int32_t kWindowKindBalloon = 3;

// What a caller asks the balloon to show.
struct BalloonRequest {
  String text;    // the description; empty hides any balloon
  String title;   // a title line when not empty
  String hotkey;  // an italic hotkey line when not empty
  String note;    // in italics after the title when not empty
  WindowBase* window = nullptr;  // the asking window; null: no balloon
  Rect anchor;                   // client coordinates: the pointer must be in it
  Rect avoid{INT_MAX, INT_MAX, INT32_MIN, INT32_MIN};  // client coordinates; unset: the anchor
  FlagWord<BalloonFlag> flags;
  int32_t kind = 3;  // 0 plain, 1 title, hotkey, note and icon, 2 compact; 3 stands for 1
  Picture* icon = nullptr;
  Picture* icon2 = nullptr;
  Control* control = nullptr;  // the control described
  int32_t charset = -1;        // of the title; -1: the control font's
  Margins margins;
  int32_t height = 0;     // a fixed content height; 0: measured
  bool force = false;     // shown even with BalloonHelpEnabled off
  int32_t max_lines = 0;  // less than 1: no limit

  bool avoid_is_set() const { return avoid.left != INT_MAX; }
};

// The balloon's window: a text window whose text part neither takes the
// focus nor covers the background, with title, hotkey and note parts made
// when a request has them.
class BalloonWindow : public TextWindow {
 public:
  TextControl* title_part = nullptr;   // owned; null when the request has no title
  TextControl* hotkey_part = nullptr;  // owned
  TextControl* note_part = nullptr;    // owned
  int32_t content_width = 0;
  int32_t content_height = 0;
  int32_t fixed_height = 0;
  int32_t kind = 1;
  int32_t max_lines = 0;
  Picture* icon = nullptr;
  Picture* icon2 = nullptr;
  // Where the parts go, in client coordinates (set by balloon_measure).
  Rect text_area = kRectNever;
  Rect title_area = kRectNever;
  Rect hotkey_area = kRectNever;
  Rect note_area = kRectNever;
  Rect icon_area = kRectNever;
  // The outline set by shape_build (window coordinates; empty: the
  // window's rectangle).
  BalloonShape shape;

  BalloonWindow();
  ~BalloonWindow() override;

  // The part with the text (8-bit, or UTF-16 after FF FE), made on demand;
  // an empty text releases it.
  void part_text_set(TextControl*& part, const String& text);
  // The description shown (as set, 8-bit or FF FE UTF-16).
  const String& text_get() const { return text_; }
  void text_set(const String& text);
  // The fonts of the parts from the BalloonHelpFontSize setting (or the
  // request's font).
  void fonts_refresh(bool request_font);
  // The window's size in pixels for the request flags and the screen
  // rectangle it is placed around; fills the areas (for a stem below the
  // body).
  Size balloon_measure(FlagWord<BalloonFlag> flags, const Rect& avoid);
  // Once placed: the shape of its kind (a body with a stem toward the
  // target, a screen rectangle) becomes the window's region, and the
  // parts move below a stem that leaves the body's top. False for a kind
  // without a shape.
  bool shape_build(const Rect& target);
  // The stem's length in pixels for the window's kind (0: none).
  int stem_length_get();

 protected:
  void background_paint(Canvas* canvas) override;
  void paint(Canvas* canvas, const Rect& rect) override;
  void arrange_before_sizing() override;
  void styles_adjust(uint32_t* style, uint32_t* ex_style) override;
  bool message_hook(uint32_t message, WPARAM wparam, LPARAM lparam) override;
  bool mouse_button_hook(int x, int y, int32_t mouse_flags) override;
  bool key_down_hook(int32_t key, int32_t key_flags) override { return true; }

 private:
  String text_;
};

// Asks for a balloon; false when none will show (a nested call, an empty
// text, balloon help switched off, no live window). The request is copied.
bool balloon_help_show(const BalloonRequest& request);
// Makes the request the balloon of an item that its control cuts off (a
// list entry, a tree branch): the item's whole text (8-bit, or UTF-16 after
// FF FE), plain, in the control's font, shown at once beside the control at
// the height of the item's row (canvas coordinates), so that it covers no
// other item; it stays while the pointer rests on the row. The control must
// have a window.
void balloon_request_item_set(BalloonRequest& request, const Control& control, const String& text, const Rect& row);
// Hides the balloon and forgets the request.
void balloon_help_hide();
// Stops the timer and deletes the window (framework shutdown).
void balloon_help_destroy();
// A window's command path: hides the balloon.
void balloon_help_dismiss(WindowBase* window);
// Hides the shown balloon when the screen point lies on it.
void balloon_help_hide_at(Point screen_point);
// After a settings change: hides the balloon; the parts take their fonts
// and borders anew when shown next.
void balloon_help_font_refresh();
void balloon_border_refresh();
// The font of requests with BalloonFlag::RequestFont.
void balloon_font_set(const FontChoice& font);

// One step of the balloon's timer (it runs every 200 ms while a request is
// pending or a balloon is shown).
void balloon_timer();

// ---- Queries ----
BalloonWindow* balloon_window_get();
Control* balloon_control_get();
void balloon_control_set(Control* control);
WindowBase* balloon_requester_get();
FlagWord<BalloonFlag> balloon_flags_get();
bool balloon_timer_running();
// The balloon is on the screen.
bool balloon_is_shown();
// A popup runs in the balloon's window.
bool balloon_is_busy();
// The pointer is over the shown balloon.
bool balloon_mouse_over();
void balloon_cursor_remember();
void balloon_cursor_forget();

// Installs the balloon as the window system's (window/tw_balloon_door.h).
void balloon_help_install();

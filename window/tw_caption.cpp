// The framework-drawn caption and frame: metrics, layout, painting, hit
// testing, cursors and the message handlers (the caption's actions and the
// non-client mouse are in tw_caption_mouse.cpp).
#include "window/tw_caption.h"

#include <algorithm>
#include <cmath>

#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"
#include "draw/tw_glyph.h"
#include "draw/tw_picture.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_skin_table.h"
#include "platform/threads.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "system/tw_message_pump.h"
#include "system/tw_sound.h"
#include "system/tw_user.h"
#include "window/tw_icon_picture.h"
#include "window/tw_menu_window.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

namespace {

int g_caption_height = 0;  // 0 until the first update
int g_menubar_height = 0;
// Pixels along an edge that count as its corner for sizing. It stays 20 until
// display_metrics_refresh derives it from the screen's dpi.
int g_corner_size = 20;
// The big icon the desktop is given: the size the built-in pictures are
// drawn at.
constexpr int kDesktopIconSize = 48;
DWORD (*g_clock)() = nullptr;
const Surface* (*g_skin_provider)(int element) = nullptr;


// Looks in the installed provider first, then in the skin table. A provider may answer null for an
// element it does not replace. When neither has the element, the caller gets a shared default
// Surface, so the reference can be used without a check.
const Surface& element_surface(int element) {
  if (g_skin_provider) {
    if (const Surface* s = g_skin_provider(element)) return *s;
  }
  if (const Surface* s = skin_element_get(element)) return *s;
  static Surface fallback;
  return fallback;
}

Color element_color(int element) { return element_surface(element).color1; }

// The skin element whose colour draws the menu bar's divider (the menu
// bar's text colour).
constexpr int kMenuBarDividerElement = 29;

// A window without a screen rectangle gives 0 x 0, which nc_paint takes as no room for an
// off-screen bitmap.
Size window_size_of(const WindowBase* w) {
  Rect r;
  if (!w->screen_rect_get(&r)) return Size{0, 0};
  return Size{r.width(), r.height()};
}

}  // namespace

void caption_cursor_show(LPCWSTR id) { cursor_set(LoadCursorW(nullptr, id)); }

// ---- Metrics ----

int caption_height_compute(int caption_setting, double points) {
  // The points arrive already scaled to pixels. With a setting of 33 and 16 pixels, 66 * 16 *
  // 0.0175 = 18.48, cut to 18. Small or negative results are raised to 8.
  float h = static_cast<float>(caption_setting + 33) * static_cast<float>(points) * 0.0175f;
  return std::max(8, static_cast<int>(h));
}

int menubar_height_compute(int menubar_setting, double points) {
  // The same rule with a slightly smaller factor: a setting of 33 and 16 pixels give 66 * 16 *
  // 0.016 = 16.896, cut to 16.
  float h = static_cast<float>(menubar_setting + 33) * static_cast<float>(points) * 0.016f;
  return std::max(8, static_cast<int>(h));
}

// Recomputes both heights together from the control font's size in pixels and the two settings. A
// change of font, setting or resolution reaches the cached heights when this runs again.
void caption_metrics_update() {
  double points = control_font_size_get() * screen_canvas_get()->pixels_per_point_get();
  g_caption_height = caption_height_compute(setting_int_get(kSettingCaptionHeight), points);
  g_menubar_height = menubar_height_compute(setting_int_get(kSettingMenubarHeight), points);
}

int caption_height_program_get() {
  // Zero can stand for "not computed yet" because the computed heights are never below 8.
  if (g_caption_height == 0) caption_metrics_update();
  return g_caption_height;
}

int menubar_height_get() {
  if (g_menubar_height == 0) caption_metrics_update();
  return g_menubar_height;
}

int frame_corner_size_get() { return g_corner_size; }

void display_metrics_refresh() {
  display_monitors_refresh();
  caption_metrics_update();
  int dpi = screen_canvas_get()->dpi_get().width;
  // A quarter of an inch: 96 dpi gives 24 pixels. A dpi of zero or less keeps the size used so
  // far.
  if (dpi > 0) g_corner_size = dpi / 4;
}

// Null goes back to GetTickCount.
void caption_clock_set(DWORD (*clock)()) { g_clock = clock; }

DWORD caption_clock_now() { return g_clock ? g_clock() : GetTickCount(); }

void caption_skin_provider_set(const Surface* (*provider)(int element)) { g_skin_provider = provider; }

const Surface& frame_element_surface(int element) { return element_surface(element); }

// ---- Layout ----

int caption_buttons_place(const Rect& caption, int icon_right, int button_width, const bool offered[kCaptionButtonCount],
                          Rect out[kCaptionButtonCount]) {
  // Places the offered buttons from the caption's right edge leftwards in index order. A button
  // that is not offered gets kRectNever and takes no room. Returns the width used, which is
  // smaller than the one asked for when the buttons would otherwise reach into the icon.
  int n = 0;
  for (int i = 0; i < kCaptionButtonCount; ++i) n += offered[i] ? 1 : 0;
  int w = button_width;
  if (n > 0) {
    // Rectangles include their right and bottom edges. With icon_right 19 and caption.right 99
    // there are 80 pixels; five buttons of 20 need 100, so the overflow is 100 + 19 - 99 = 20.
    // Rounding the share up takes (20 + 4) / 5 = 4 from each button, and five of 16 fit exactly.
    // The wide type keeps the product from overflowing.
    long long overflow = static_cast<long long>(n) * w + icon_right - caption.right;
    if (overflow > 0) w -= static_cast<int>((overflow + n - 1) / n);
  }
  // In a caption with no room left the buttons keep one pixel each, even if they then run into the
  // icon.
  w = std::max(w, 1);
  int x = caption.right;
  for (int i = 0; i < kCaptionButtonCount; ++i) {
    if (!offered[i]) {
      out[i] = kRectNever;
      continue;
    }
    // Both edges are inclusive, hence the + 1: a button 16 wide ending at 99 starts at 84, and the
    // next one ends at 83.
    out[i] = Rect{x - w + 1, caption.top, x, caption.bottom};
    x -= w;
  }
  return w;
}

// ---- Hit testing ----

int native_caption_hit_map(LRESULT native) {
  switch (native) {
    case HTCAPTION: return kHitCaption;
    case HTSYSMENU: return kHitIcon;
    case HTMINBUTTON: return kHitMinimize;
    case HTMAXBUTTON: return kHitMaximize;
    case HTCLOSE: return kHitClose;
  }
  return kHitNowhere;
}

// Tells which part of the caption or menu bar lies under a point in window coordinates. The menu
// bar is asked first and works without a caption too. Its arrows count only while the titles
// overflow; otherwise old arrow rectangles are ignored.
int frame_hit_caption(const FrameHitInput& in, int x, int y) {
  Point p{x, y};
  if (in.menu_bar && in.menu_bar_rect.contains_point(p)) {
    if (!in.menu_bar_overflow) return kHitMenuBar;
    if (in.menu_bar_left.contains_point(p)) return kHitMenuBarLeft;
    if (in.menu_bar_right.contains_point(p)) return kHitMenuBarRight;
    return kHitMenuBar;
  }
  if (!in.caption) return kHitNowhere;
  // Under a system-drawn frame the rectangles below do not apply, so the code the caller put into
  // the input is the answer.
  if (!in.custom_frame) return in.native_caption_code;
  static const int kOrder[] = {kCaptionButtonMinimize, kCaptionButtonMaximize, kCaptionButtonClose,
                               kCaptionButtonEnlarge, kCaptionButtonShrink};
  // Buttons come before the icon and the caption, so where squeezed rectangles overlap the button
  // wins.
  for (int b : kOrder) {
    if (in.buttons[b].contains_point(p)) return kCaptionButtonHit[b];
  }
  if (in.icon.contains_point(p)) return kHitIcon;
  if (in.caption_rect.contains_point(p)) return kHitCaption;
  return kHitNowhere;
}

// The order decides which part wins: a window moved by any point answers before everything else,
// then the client area, then caption and menu bar, and the sizing border last.
int frame_hit_code(const FrameHitInput& in, int x, int y) {
  if (in.moved_by_any_point) return kHitWholeWindow;
  if (in.client.contains_point(Point{x, y})) return kHitClient;
  // Relies on kHitNowhere being zero: a point that is on no caption part goes on to the border
  // test.
  if (int code = frame_hit_caption(in, x, y)) return code;
  int w = in.size.width, h = in.size.height;
  bool inside = x >= 0 && x < w && y >= 0 && y < h;
  // A window that fills its monitor is not sized by its edges, so its border falls through to the
  // last line.
  if (in.sizable && !in.fully_maximized && in.border > 0) {
    int b = in.border, c = in.corner;
    if (!inside) return kHitNowhere;
    // Corners reach further along an edge than the border is thick, which makes diagonal sizing
    // easier to catch. In a window 300 wide with border 4 and corner 24, (10, 1) is top left,
    // (100, 1) is top and (280, 1), being beyond 276, is top right.
    if (y < b) return x < c ? kHitTopLeft : x > w - c ? kHitTopRight : kHitTop;
    if (y >= h - b) return x < c ? kHitBottomLeft : x > w - c ? kHitBottomRight : kHitBottom;
    if (x < b) return y < c ? kHitTopLeft : y > h - c ? kHitBottomLeft : kHitLeft;
    if (x >= w - b) return y < c ? kHitTopRight : y > h - c ? kHitBottomRight : kHitRight;
  }
  // What is inside but matched nothing, such as the border of a window that cannot be sized,
  // counts as client area.
  return inside ? kHitClient : kHitNowhere;
}

// ---- Cursors ----

int hit_cursor_choose(int code, const HitCursorInput& in, LPCWSTR* cursor) {
  // Writes the cursor and answers 0. The other answers leave *cursor untouched: -1 for the client
  // area, 2 for a part the system's frame looks after, 1 for a code without a rule here.
  auto set = [&](LPCWSTR id) {
    *cursor = id;
    return 0;
  };
  auto sizing = [&](LPCWSTR id) {
    if (!in.custom_frame) return 2;
    // A maximized window cannot be sized by its edges, so the arrow replaces the sizing cursor.
    return set(in.maximized ? IDC_ARROW : id);
  };
  switch (code) {
    case kHitClient: return -1;
    case kHitCaption:
      // The move cursor appears just where dragging the caption would move the window: not for a
      // fixed or maximized one, nor while a popup is open.
      return set(!in.custom_frame || in.fixed || in.maximized || in.popup_open ? IDC_ARROW : IDC_SIZEALL);
    case kHitIcon:
    case kHitEnlarge:
    case kHitShrink:
    case kHitMenuBarLeft:
    case kHitMenuBarRight: return set(IDC_HAND);
    case kHitClose: return in.custom_frame ? set(IDC_HAND) : 2;
    case kHitMaximize: return in.custom_frame ? set(in.maximize_offered ? IDC_HAND : IDC_NO) : 2;
    case kHitMinimize: return in.custom_frame ? set(in.minimize_offered ? IDC_HAND : IDC_NO) : 2;
    case kHitMenuBar: return set(in.over_menu_title ? IDC_HAND : IDC_ARROW);
    case kHitTop:
    case kHitBottom: return sizing(IDC_SIZENS);
    case kHitTopLeft:
    case kHitBottomRight: return sizing(IDC_SIZENWSE);
    case kHitTopRight:
    case kHitBottomLeft: return sizing(IDC_SIZENESW);
    case kHitLeft:
    case kHitRight: return sizing(IDC_SIZEWE);
  }
  return 1;
}

// ---- Window: appearance ----

int WindowBase::caption_part_element(int code) {
  // Picks the skin element painted behind a caption part. The two menu bar arrows share one, and
  // the close button has its own.
  if (code == kHitClose) return 66;
  if (code == kHitMenuBarLeft || code == kHitMenuBarRight) return 23;
  return 50;
}

// caption_paint passes the window's active state as hot. It matters only for a mark without a
// surface behind it; once the button is drawn, the colour depends on whether it is the close
// button.
void WindowBase::caption_part_color(Color* out, int code, bool hot, bool drawn) {
  *out = element_color(drawn ? (code == kHitClose ? 51 : 67) : hot ? 86 : 7);
}

int WindowBase::close_appearance() { return setting_int_get(kSettingBA_Close); }
int WindowBase::enlarge_appearance() { return setting_int_get(kSettingBA_Enlarge); }
int WindowBase::maximize_appearance() {
  return setting_int_get(is_maximized() ? kSettingBA_Unmaximize : kSettingBA_Maximize);
}
int WindowBase::minimize_appearance() { return setting_int_get(kSettingBA_Minimize); }
int WindowBase::shrink_appearance() { return setting_int_get(kSettingBA_Shrink); }
int WindowBase::unmaximize_appearance() { return setting_int_get(kSettingBA_Unmaximize); }

bool WindowBase::maximize_offered() {
  // Unlike minimizing, maximizing also needs a window that can be sized.
  return !(state_words().flags & kStateNoMaximize) && !is_minimized() && !is_fixed() && is_sizable();
}

bool WindowBase::minimize_offered() {
  return !(state_words().flags & kStateNoMinimize) && !is_minimized() && !is_fixed();
}

int WindowBase::caption_element(bool active) { return active ? 4 : 5; }

void WindowBase::caption_text_color(Color* out, bool active) { *out = element_color(active ? 6 : 7); }

bool WindowBase::enlarge_offered() {
  // The program setting hides the size buttons in all windows; past that, the window's own flag
  // and its may_enlarge answer must both allow the button.
  return setting_bool_get(kSettingShowSizeButtons) && !(state_words().flags & kStateNoEnlarge) && may_enlarge();
}

bool WindowBase::shrink_offered() {
  return setting_bool_get(kSettingShowSizeButtons) && !(state_words().flags & kStateNoShrink) && may_shrink();
}

int WindowBase::caption_button_count() {
  // Counts by the same five tests that caption_paint uses to offer buttons, so a new button has to
  // be added in both places.
  return (close_disabled_get() ? 0 : 1) + maximize_offered() + enlarge_offered() + shrink_offered() +
         minimize_offered();
}

void WindowBase::maximizable_set(bool on) {
  // The choice is kept in three places that must agree; maximize_offered reads kStateNoMaximize.
  // Nothing is repainted here, so a caption on screen changes with its next painting.
  window_placement().maximizable = on;
  if (on) {
    state_words().flags &= ~kStateNoMaximize;
    state_words().flags2 &= ~kState2NotMaximizable;
  } else {
    state_words().flags |= kStateNoMaximize;
    state_words().flags2 |= kState2NotMaximizable;
  }
}

void WindowBase::minimize_disabled_set(bool on) {
  if (on) {
    state_words().flags |= kStateNoMinimize;
  } else {
    state_words().flags &= ~kStateNoMinimize;
  }
}

// ---- Window: metrics and frame ----

int WindowBase::caption_height_get() const {
  if (!has_caption()) return 0;
  return frame_layout().custom ? caption_height_program_get() : GetSystemMetrics(SM_CYCAPTION);
}

// The large icon spans the caption and the menu bar below it, so it needs both, besides an icon to
// show.
bool WindowBase::large_icon_shown() {
  return menu_strip().shown && setting_bool_get(kSettingLargeCaptionIcon) && has_caption() &&
         caption_state().icon_kind != 0;
}

int WindowBase::caption_gap_get() { return std::max(1, Canvas::screen_gap_get()); }

// The width at which the whole title fits beside the icon and the offered buttons, with a button
// counted as wide as the caption is high. A title of 100 pixels, height 20, three buttons and a
// gap of 2 give 100 + 60 + 20 + 4 = 184. The icon's room is counted even when there is none.
int WindowBase::caption_min_width_get() {
  Canvas* screen = screen_canvas_get();
  String face;
  caption_font_face_get(&face);
  int title_width = 0;
  // If the font cannot be had the title counts as 0 wide. The pop belongs inside the branch
  // because a failed push leaves nothing to take off.
  if (screen->font_push_spec(face.c_str(), control_font_size_get(), 0, true)) {
    title_width = window_identity().title_wide.length
                      ? screen->text_width_wide(window_identity().title_wide.w_str(), INT_MAX)
                      : screen->text_width(window_identity().title.c_str(), INT_MAX);
    screen->font_pop();
  }
  int h = caption_height_program_get();
  int buttons = (close_disabled_get() ? 0 : 1) + maximize_offered() + minimize_offered() + enlarge_offered() +
                shrink_offered();
  return title_width + h * buttons + h + 2 * caption_gap_get();
}

void WindowBase::frame_mode_set(int mode) { window_unread().frame_mode = mode; }

void WindowBase::custom_frame_set(bool on) {
  // The native window is undecorated here: the framework's frame is the
  // only one there is, so it stays on whatever is asked; the frame is laid
  // out again.
  if (frame_layout().custom) return;
  frame_layout().custom = true;
  if (!hwnd()) return;
  uint32_t style = static_cast<uint32_t>(GetWindowLongW(hwnd(), GWL_STYLE));
  uint32_t ex_style = static_cast<uint32_t>(GetWindowLongW(hwnd(), GWL_EXSTYLE));
  styles_adjust(&style, &ex_style);
  frame_changed(true);
}

// Has the system work out the frame again without moving, sizing, raising or activating the
// window. Unless forced, a hidden or minimized window just notes the change in
// kState2FrameChangePending and false is returned.
bool WindowBase::frame_changed(bool force) {
  if (!hwnd()) return false;
  if (force || (IsWindowVisible(hwnd()) && !IsIconic(hwnd()))) {
    return SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0,
                        SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOMOVE | SWP_NOOWNERZORDER |
                            SWP_NOSIZE | SWP_NOZORDER) != 0;
  }
  state_words().flags2 |= kState2FrameChangePending;  // applied when shown
  return false;
}

// Joins the two as "Report - draft" when both have text. A note without a name is dropped, and a
// null name gives an empty title.
void WindowBase::title_set_with_note(const char16_t* name, const char16_t* note) {
  String text;
  if (name) text.assign_wide(name);
  if (name && *name && note && *note) {
    text.append_wide(u" - ");
    text.append_wide(note);
  }
  String copy = text;
  title_set_wide(copy.length ? copy.w_str() : u"");
}

namespace {

// A picture given to a window before it is made on screen is decoded only
// when the window first needs it (icon_send, when it is made): a window
// object that is never shown, like /mp's main window without a display,
// never decodes it. Until then it waits in icon_picture with a kind other
// than 3; once loaded it becomes the window's icon, unless it turns out
// empty, which leaves the icon as it was.
bool icon_picture_pending(const WindowBase* window) {
  return window->caption_state().icon_picture && window->caption_state().icon_kind != 3;
}

// After this the picture is either the window's icon or forgotten, so it is no longer pending and
// calling again does nothing.
void icon_picture_settle(WindowBase* window) {
  if (!icon_picture_pending(window)) return;
  if (window->caption_state().icon_picture->is_empty()) {
    window->caption_state().icon_picture = nullptr;
  } else {
    window->caption_state().icon_kind = 3;
  }
}

}  // namespace

// Stores the pointer, not a copy, so the picture has to live as long as the window shows it. Null
// or an empty picture takes an earlier picture away, while an icon of another kind stays.
void WindowBase::icon_set(Picture* picture) {
  // The pixel width is read here instead of asking is_empty, which is left to icon_picture_settle
  // so that nothing is decoded before the window exists.
  if (picture && !hwnd() && picture->source_id >= 0 && picture->pixels.width <= 0) {
    // Still to load: decided when the window is made. A picture shown
    // before goes now, as it would for an empty one.
    if (caption_state().icon_kind == 3) caption_state().icon_kind = 0;
    caption_state().icon_picture = picture;
    return;
  }
  if (picture && picture->is_empty()) picture = nullptr;
  if (picture) {
    caption_state().icon_picture = picture;
    caption_state().icon_kind = 3;
  } else {
    caption_state().icon_picture = nullptr;
    if (caption_state().icon_kind == 3) caption_state().icon_kind = 0;
  }
  caption_refresh_if_custom();
  if (hwnd()) icon_send();
}

// Gives the desktop the window's icon in a small and a big size. False means that there was no
// window, no picture or no small icon; failing to make the big one alone still counts as sent.
bool WindowBase::icon_send() {
  if (!hwnd()) return false;
  icon_picture_settle(this);
  // A window without a picture of its own shows the program's, the main
  // window's, to the desktop (task bars, window lists, Alt+Tab); menus and
  // tooltips, which the desktop does not list, get none.
  Picture* picture = caption_state().icon_kind == 3 ? caption_state().icon_picture : nullptr;
  if (!picture && caption_state().icon_kind != 0 && !frame_layout().frameless &&
      !(GetWindowLongW(hwnd(), GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
    WindowBase* main = main_window_get();
    // The main window may itself still hold a picture waiting to be decoded, and its kind is not 3
    // until that is settled.
    if (is_alive(main)) icon_picture_settle(main);
    if (is_alive(main) && main->caption_state().icon_kind == 3) picture = main->caption_state().icon_picture;
  }
  if (!picture) return false;
  Size small{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)};
  HICON icon = picture_icon_get(*picture, *screen_canvas_get(), small, 1.0);
  if (!icon) return false;
  SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  // The desktop shows the big one where it has room: the size the
  // pictures are drawn at.
  if (HICON big = picture_icon_get(*picture, *screen_canvas_get(), Size{kDesktopIconSize, kDesktopIconSize}, 1.0)) {
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  }
  return true;
}

// ---- Window: shown active and refresh ----

bool WindowBase::is_shown_active() const {
  // Mode 0 is shown inactive and mode 2 active whatever has the focus. In other modes a living
  // modal child makes its owner look inactive, even if a popup menu is open.
  if (caption_state().active_mode == 0) return false;
  if (caption_state().active_mode == 2) return true;
  if (is_alive(window_links().modal_child)) return false;
  // A window whose popup menu is open stays shown active.
  if (popup_running()) return true;
  return hwnd() && GetActiveWindow() == hwnd();
}

bool WindowBase::caption_refresh() {
  if (!hwnd() || frame_layout().frameless || !IsWindowVisible(hwnd()) || IsIconic(hwnd()) || caption_state().look == 0)
    return false;
  // A look of 0 means the caption needs painting, and caption_paint sets it to 1 or 2. Further
  // requests before that painting therefore return false above and do not send the command again.
  caption_state().look = 0;
  SendMessageW(hwnd(), WM_COMMAND, kCommandCaptionRefresh, 0);
  return true;
}

bool WindowBase::caption_refresh_if_custom() { return frame_layout().custom && caption_refresh(); }

// Paints when a refresh has left look at 0; a caption already painted is left alone and the answer
// is false.
bool WindowBase::nc_paint_if_needed() { return caption_state().look == 0 && nc_paint(); }

bool WindowBase::nc_paint() {
  // A frameless window has nothing to paint there; a frozen one paints later.
  if (!hwnd() || frame_layout().frameless || window_guards().freeze_count > 0) return false;
  // This DC covers the whole window, frame included, with its origin at the window's top left
  // corner, which is why the layout is in window coordinates.
  HDC dc = GetWindowDC(hwnd());
  if (!dc) return false;
  {
    Canvas canvas;
    canvas.dc_attach(dc);
    canvas.whole_window = true;
    canvas.origin_set(Point{0, 0});
    // The frame is drawn off screen when a surface of the window's size can
    // be had, and copied in one piece. The surface is the frame's own: the
    // shared back buffer keeps the client area's last picture.
    Size size = window_size_of(this);
    Canvas off;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    if (size.width > 0 && size.height > 0 && off.memory_dc_create(dc)) {
      bitmap = CreateCompatibleBitmap(dc, size.width, size.height);
      if (bitmap) {
        // The bitmap selected before is kept, because a bitmap cannot be deleted while it is
        // selected into a DC.
        previous = SelectObject(off.hdc, bitmap);
        off.whole_window = true;
        off.font_quality_set(font_quality_get());
      }
    }
    // Without a bitmap the frame is painted straight onto the window, and the copying below is
    // left out.
    Canvas* target = bitmap ? &off : &canvas;
    caption_paint(*target);
    // Painting the caption runs overridable methods, so the window is checked before its members
    // are used again.
    if (is_alive(this)) frame_border_paint(target, FrameBorderFlag::None);
    if (bitmap && is_alive(this) && (frame_layout().custom || menu_strip().shown)) {
      Rect clip{0, 0, size.width - 1, size.height - 1};
      if (frame_layout().custom && is_fully_maximized()) {
        // A fully maximized window's frame lies beyond the work area. Cutting it off keeps it from
        // showing on a neighbouring monitor.
        clip.deflate_xy(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
      } else if (!frame_layout().custom) {
        // With a system-drawn frame just the strip below the caption is copied, so the system's
        // caption and borders are not painted over.
        clip.top = caption_state().rect.bottom + 1;
        clip.deflate_xy(frame_layout().border, frame_layout().border);
      }
      // A region leaves out its right and bottom edges while a Rect includes them, hence the + 1.
      HRGN region = CreateRectRgn(clip.left, clip.top, clip.right + 1, clip.bottom + 1);
      const Rect& client = frame_layout().client_rect_window;
      HRGN hole = CreateRectRgn(client.left, client.top, client.right + 1, client.bottom + 1);
      // The client area is cut out of the copy: nothing of it was drawn into this bitmap, and
      // copying it would wipe the window's contents.
      if (region && hole) CombineRgn(region, region, hole, RGN_DIFF);
      SelectClipRgn(dc, region);
      BitBlt(dc, 0, 0, size.width, size.height, off.hdc, 0, 0, SRCCOPY);
      SelectClipRgn(dc, nullptr);
      if (hole) DeleteObject(hole);
      if (region) DeleteObject(region);
    }
    if (bitmap) {
      SelectObject(off.hdc, previous);
      DeleteObject(bitmap);
    }
    canvas.origin_restore();
    // Detached before ReleaseDC, so that the canvas no longer refers to the DC when it is
    // destroyed.
    canvas.dc_attach(nullptr);
  }
  ReleaseDC(hwnd(), dc);
  return frame_layout().custom;
}

// ---- Window: layout and painting ----

namespace {

struct CaptionGeometry {
  int height = 0;
  int button_width = 0;
  bool transparent = false;
};

}  // namespace

// Collects what frame_hit_code needs, in window coordinates. Caption parts come from the
// rectangles that caption_paint stored, so a click is judged by what is on screen. Before the
// first painting they are laid out here without being stored.
FrameHitInput WindowBase::frame_hit_input_get() {
  FrameHitInput in;
  in.moved_by_any_point = (state_words().flags & kStateMovedByAnyPoint) != 0;
  in.client = frame_layout().client_rect_window;
  in.size = window_size_of(this);
  in.caption = has_caption();
  in.custom_frame = frame_layout().custom;
  in.sizable = is_sizable();
  in.fully_maximized = is_fully_maximized();
  in.border = frame_layout().border;
  in.corner = g_corner_size;
  in.menu_bar = menu_strip().shown;
  in.menu_bar_rect = menu_strip().rect;
  in.menu_bar_overflow = (state_words().flags2 & kState2MenuBarOverflow) != 0;
  in.menu_bar_left = menu_strip().left_arrow;
  in.menu_bar_right = menu_strip().right_arrow;
  if (in.caption) {
    // The layout of the last painting, or a fresh one when the window was
    // not painted yet.
    if (caption_state().rect.left == kRectNever.left) {
      int top = in.fully_maximized ? GetSystemMetrics(SM_CYFRAME) : in.border;
      int h = caption_height_program_get();
      Rect caption{in.client.left, top, in.client.right, top + h - 1};
      // Without an icon its right edge lies one pixel left of the caption, so the buttons may use
      // the full width.
      int icon_right = caption_state().icon_kind ? caption.left + h - 1 : caption.left - 1;
      bool offered[kCaptionButtonCount] = {!close_disabled_get(), maximize_offered(), enlarge_offered(),
                                           shrink_offered(), minimize_offered()};
      Rect buttons[kCaptionButtonCount];
      // A height of 20 and a setting of 0.25 give 20 * (0.75 + 0.25) = 20 pixels. caption_paint
      // uses the same formula, and the two must stay alike for hits to match the picture.
      int bw = static_cast<int>(h * (setting_double_get(kSettingCaptionButtonWidth) * 3.0 + 0.25));
      caption_buttons_place(caption, icon_right, bw, offered, buttons);
      for (int i = 0; i < kCaptionButtonCount; ++i) in.buttons[i] = buttons[i];
      int leftmost = caption.right + 1;
      for (const Rect& b : buttons) {
        // Buttons not offered hold kRectNever, whose edge must not be taken for the leftmost one.
        if (b.left != kRectNever.left) leftmost = std::min(leftmost, b.left);
      }
      in.icon = caption_state().icon_kind ? Rect{caption.left, caption.top, icon_right, caption.bottom} : kRectNever;
      in.caption_rect = Rect{icon_right + 1, caption.top, leftmost - 1, caption.bottom};
    } else {
      for (int i = 0; i < kCaptionButtonCount; ++i) in.buttons[i] = caption_state().buttons[i];
      in.icon = caption_state().icon_rect;
      in.caption_rect = caption_state().rect;
    }
  }
  return in;
}

// Returns the title whole if it fits, otherwise its longest start followed by dots, or nothing
// when even the dots are too wide.
std::u16string caption_title_fit(Canvas& canvas, const std::u16string& title, int width) {
  auto fits = [&](const std::u16string& text) {
    return text.empty() || canvas.text_width_wide(text.c_str(), static_cast<int>(text.size())) <= width;
  };
  if (fits(title)) return title;
  const std::u16string dots = u"...";
  if (!fits(dots)) return std::u16string();
  // The longest start that fits before the dots.
  size_t low = 0, high = title.size();
  while (low < high) {
    // Rounding up makes mid greater than low, so the loop ends even when the two are neighbours.
    // With characters 10 wide and room for 70, "Document" tries 4 letters (70, fits), 6 (90) and 5
    // (80), and becomes "Docu...".
    size_t mid = (low + high + 1) / 2;
    if (fits(title.substr(0, mid) + dots))
      low = mid;
    else
      high = mid - 1;
  }
  // A cut between the halves of a surrogate pair would leave half a character before the dots, so
  // that half goes too.
  if (low > 0 && title[low - 1] >= 0xD800 && title[low - 1] < 0xDC00) --low;
  return title.substr(0, low) + dots;
}

// Lays out the caption and paints it together with the menu bar and the icon. The rectangles it
// stores in caption_state are the ones hit testing reads until the next painting.
// caption_state().rect starts as the whole strip and is narrowed on the way, so the order of the
// steps matters.
void WindowBase::caption_paint(Canvas& canvas) {
  Rect client = frame_layout().client_rect_window;
  bool fully = is_fully_maximized();
  int top_border = fully ? GetSystemMetrics(SM_CYFRAME) : frame_layout().border;
  CaptionGeometry g;
  g.height = caption_height_get();
  g.button_width = static_cast<int>(g.height * (setting_double_get(kSettingCaptionButtonWidth) * 3.0 + 0.25));
  // The edge is at most a sixth of the button's shorter side, and at least one pixel: for a button
  // of 20 by 20 the limit is 3.
  caption_state().button_border =
      std::max(1, std::min(GetSystemMetrics(SM_CXBORDER), std::min(g.height, g.button_width) / 6));
  int justify = setting_int_get(kSettingCaptionJustify);
  bool active = is_shown_active();
  caption_state().look = active ? 1 : 2;
  canvas.transparent_set(true);
  canvas.text_justification_reset();
  bool caption = has_caption();
  int menubar_height = menu_strip().shown ? menubar_height_get() : 0;
  if (caption) {
    caption_state().rect = Rect{client.left, top_border, client.right, top_border + g.height - 1};
    caption_state().icon_rect = caption_state().rect;
    if (large_icon_shown()) {
      // The large icon is a square as high as caption and menu bar together: heights of 20 and 18
      // give a side of 38.
      caption_state().icon_rect.right = caption_state().icon_rect.left + g.height + menubar_height - 1;
      caption_state().icon_rect.bottom = caption_state().icon_rect.top + g.height + menubar_height - 1;
    } else {
      caption_state().icon_rect.right = caption_state().icon_rect.left + g.height - 1;
    }
    // Right becomes left - 1, an empty rectangle. The later comparisons of its two edges take that
    // as no icon.
    if (caption_state().icon_kind == 0) caption_state().icon_rect.right = caption_state().icon_rect.left - 1;

    g.transparent = setting_bool_get(kSettingCaptionButtonTrans);
    const Surface& caption_surface = element_surface(caption_element(active));
    // Transparent buttons let the caption show through, so its surface has to cover the full strip
    // before they are drawn.
    if (g.transparent) canvas.surface_paint(caption_state().rect, caption_surface, 0, 0, 1.0);
    float inset = g.transparent ? 0.275f : 0.16f;

    bool offered[kCaptionButtonCount] = {!close_disabled_get(), maximize_offered(), enlarge_offered(),
                                         shrink_offered(), minimize_offered()};
    caption_buttons_place(caption_state().rect, caption_state().icon_rect.right, g.button_width, offered,
                          caption_state().buttons);
    int appearance[kCaptionButtonCount] = {close_appearance(), maximize_appearance(), enlarge_appearance(),
                                           shrink_appearance(), minimize_appearance()};
    // One past the right edge stands for no buttons. The title then gets the whole width and
    // buttons_area comes out empty.
    int leftmost = caption_state().rect.right + 1;
    for (int i = 0; i < kCaptionButtonCount; ++i) {
      const Rect& b = caption_state().buttons[i];
      if (!offered[i]) continue;
      leftmost = std::min(leftmost, b.left);
      int code = kCaptionButtonHit[i];
      int flags = setting_bool_get(kSettingBlackControlEdge) ? 2 : 0;
      if (g.transparent) flags |= Canvas::kSurfaceGlyphFull;
      // The factors multiply: an active window's button that is pressed under the pointer gets 1.0
      // * 0.96 * 1.14, about 1.09.
      double brightness = is_disabled() ? 0.65 : !active ? 0.85 : 1.0;
      bool pressed = caption_state().pressed_kind == code, hot = caption_state().hover_kind == code;
      if (pressed) {
        flags |= 0x101;
        brightness *= 0.96;
      }
      if (hot) brightness *= 1.14;
      // A transparent button gets a surface just while it is pressed or hovered; at rest its mark
      // alone is drawn.
      bool drawn = !g.transparent || pressed || hot;
      Color color;
      caption_part_color(&color, code, active, drawn);
      const Surface& surface = element_surface(caption_part_element(code));
      if (i == kCaptionButtonClose && appearance[i] == 1) {
        if (drawn) canvas.surface_paint(b, surface, caption_state().button_border, flags & ~0x100, brightness);
        Rect cross = b;
        if (g.transparent || !drawn) {
          cross.deflate_by_fraction(0.275);
        } else {
          cross.deflate(caption_state().button_border);
          cross.deflate_by_fraction(0.12);
        }
        // The mark moves a pixel down and right, so that the button looks pushed in.
        if (pressed) cross.offset(1, 1);
        canvas.close_mark_draw(cross, color);
      } else if (drawn) {
        canvas.surface_glyph_draw(b, static_cast<unsigned>(appearance[i]), color, surface,
                                  caption_state().button_border, flags, inset, brightness);
      } else {
        Rect glyph = b;
        glyph.deflate_by_fraction(0.275);
        // brightness_adjusted takes the difference from normal, so a factor of 0.85 becomes -0.15.
        glyph_draw(canvas, static_cast<unsigned>(appearance[i]), glyph, color.brightness_adjusted(brightness - 1.0));
      }
    }
    // Taken before rect is narrowed below, while its right edge is still that of the whole strip.
    caption_state().buttons_area =
        Rect{leftmost, caption_state().rect.top, caption_state().rect.right, caption_state().rect.bottom};
    int gap = caption_gap_get();
    caption_state().title_rect = Rect{caption_state().icon_rect.right + gap, caption_state().rect.top, leftmost - gap,
                                      caption_state().rect.bottom};
    caption_state().rect.right = leftmost - 1;
    // Opaque buttons cover their own part, so only what lies left of them is painted. The left
    // edge is moved past the icon after this, which puts the caption's surface behind the icon
    // too.
    if (!g.transparent) canvas.surface_paint(caption_state().rect, caption_surface, 0, 0, 1.0);
    caption_state().rect.left = caption_state().icon_rect.right + 1;

    String face;
    caption_font_face_get(&face);
    if (FontData* font = canvas.font_push_spec(face.c_str(), control_font_size_get(), 0, true)) {
      // Internal leading is the space for accents at the top of a line. Moving the text up by a
      // third of it, 3 pixels of 9, brings the letters nearer to the middle.
      int correction = font->internal_leading / 3;
      Rect text_rect = caption_state().title_rect;
      text_rect.top -= correction;
      text_rect.bottom -= correction;
      if (!caption_state().title_rect.is_empty()) {
        Color text_color;
        caption_text_color(&text_color, active);
        char alignment = static_cast<char>(justify);
        // A title longer than its room ends in "..." before the buttons.
        String wide;
        if (window_identity().title_wide.length) {
          wide = window_identity().title_wide;
        } else {
          string_to_wide(window_identity().title, &wide, CP_ACP);
        }
        std::u16string shown = caption_title_fit(
            canvas, std::u16string(wide.length ? wide.w_str() : u"", static_cast<size_t>(wide.length_wide())),
            text_rect.width());
        auto draw = [&](const Rect& r) {
          canvas.text_draw_aligned_wide(r, shown.c_str(), alignment, static_cast<int>(shown.size()), nullptr);
        };
        if (caption_shadow_get()) {
          // The shadow goes first, one pixel down and right, so the title lies on top of it.
          Rect shadow = text_rect;
          shadow.offset(1, 1);
          canvas.text_color_set(Color::blend(0.75, text_color, Color::from_rgb(0, 0, 0)).word());
          draw(shadow);
        }
        canvas.text_color_set(text_color.word());
        draw(text_rect);
      }
      canvas.font_pop();
    }
  }
  if (menu_strip().shown) {
    // Fills the rows between the caption and the client area. Hit testing reads this rectangle as
    // well.
    menu_strip().rect = Rect{client.left, top_border + (caption ? g.height : 0), client.right, client.top - 1};
    menu_bar_paint(canvas);
  }
  // Drawn after the menu bar, because a large icon reaches down over it. If the buttons have
  // pushed the caption's right edge into the icon, the icon is left out.
  if (caption && caption_state().icon_rect.right >= caption_state().icon_rect.left &&
      caption_state().rect.right >= caption_state().icon_rect.right) {
    Rect icon = caption_state().icon_rect;
    int d = static_cast<int>(icon.height() * (large_icon_shown() ? 0.075 : 0.05));
    icon.deflate(d);
    bool mirrored = false;
    if (state_words().flags & kStatePulsingIcon) {
      // The icon turns about its middle: its sides move inward, and on its
      // way back it shows the other side.
      int inward = static_cast<int>(std::lround(caption_state().pulse_phase * 0.5 * icon.width()));
      icon.left += inward;
      icon.right -= inward;
      mirrored = caption_state().pulse_mirrored && icon.width() > 2;
    }
    caption_icon_draw(canvas, icon, mirrored);
  }
  // The menu bar's divider: a line along its bottom row, from the icon's
  // left edge when the caption shows one beside the bar.
  if (menu_strip().shown && setting_bool_get(kSettingMenubarDivider)) {
    const Rect& bar = menu_strip().rect;
    const Rect& icon = caption_state().icon_rect;
    int left = caption && icon.right >= icon.left ? icon.left : bar.left;
    canvas.rect_fill(Rect{left, bar.bottom, bar.right, bar.bottom}, element_color(kMenuBarDividerElement));
  }
}

// Kind 1 takes the window class's icon, 2 a handle of the window's own and 3 its picture; with
// another kind nothing is drawn.
void WindowBase::caption_icon_draw(Canvas& canvas, const Rect& rect, bool mirrored) {
  if (rect.is_empty() || !canvas.hdc) return;
  auto draw = [this](Canvas& on, const Rect& r) {
    HICON handle = nullptr;
    if (caption_state().icon_kind == 1 && hwnd())
      handle = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd(), GCLP_HICON));
    if (caption_state().icon_kind == 2) handle = caption_state().icon_handle;
    if (handle) {
      on.icon_draw(r, handle, nullptr);
    } else if (caption_state().icon_kind == 3 && caption_state().icon_picture) {
      int quality = setting_int_get(kSettingControlIconQuality);
      if (quality == 0) on.stretch_mode_set(true);
      on.picture_draw(*caption_state().icon_picture, r, Canvas::kDrawTransparent, quality == 0 ? 0 : 2, 1.0);
    }
  };
  if (!mirrored) {
    draw(canvas, rect);
    return;
  }
  // Mirrored: the background goes to a scratch bitmap mirrored, the icon is
  // drawn upright over it, and the whole comes back mirrored, which puts
  // the background back as it was and shows the icon's other side.
  int w = rect.width(), h = rect.height();
  Canvas scratch;
  if (!scratch.memory_dc_create(canvas.hdc)) return;
  HBITMAP bitmap = CreateCompatibleBitmap(canvas.hdc, w, h);
  if (!bitmap) return;
  HGDIOBJ old = SelectObject(scratch.hdc, bitmap);
  // The negative width, starting one past the right edge, makes StretchBlt read the columns from
  // right to left. Doing so twice restores the background.
  StretchBlt(scratch.hdc, 0, 0, w, h, canvas.hdc, rect.left + w, rect.top, -w, h, SRCCOPY);
  draw(scratch, Rect{0, 0, w - 1, h - 1});
  StretchBlt(canvas.hdc, rect.left, rect.top, w, h, scratch.hdc, w, 0, -w, h, SRCCOPY);
  SelectObject(scratch.hdc, old);
  DeleteObject(bitmap);
}

// Switching off just clears the flag; caption_pulse_timer stops the timer at its next tick.
void WindowBase::icon_pulse_set(bool on) {
  if (!on) {
    state_words().flags &= ~kStatePulsingIcon;
    caption_refresh_if_custom();
    return;
  }
  state_words().flags |= kStatePulsingIcon;
  // With a null handle SetTimer would create a timer of the thread instead, which no window
  // receives. Before the window is made, the flag alone is set.
  if (hwnd()) SetTimer(hwnd(), kTimerIconPulse, kIconPulsePeriodMs, nullptr);
}

// One tick of the turning icon: the phase climbs to 0.8, falls back to 0 and starts over. The side
// changes at 0.8, where the icon is narrowest and the switch shows least, so both sides have been
// seen after two climbs.
void caption_pulse_timer(WindowBase* w) {
  if (!(w->state_words().flags & kStatePulsingIcon)) {
    if (w->hwnd()) KillTimer(w->hwnd(), kTimerIconPulse);
    return;
  }
  // The ends are reached within rounding: eight steps of 0.1 make 0.8.
  constexpr double kSlack = 1e-9;
  if (w->caption_state().pulse_rising) {
    w->caption_state().pulse_phase += w->caption_state().pulse_step;
    // Adding 0.1 eight times gives slightly less than 0.8 in a double. Without the slack the turn
    // would come a tick late.
    if (w->caption_state().pulse_phase >= 0.8 - kSlack) {
      w->caption_state().pulse_phase = 0.8;
      w->caption_state().pulse_rising = false;
      w->caption_state().pulse_mirrored = !w->caption_state().pulse_mirrored;
    }
  } else {
    w->caption_state().pulse_phase -= w->caption_state().pulse_step;
    if (w->caption_state().pulse_phase <= kSlack) {
      w->caption_state().pulse_phase = 0.0;
      w->caption_state().pulse_rising = true;
    }
  }
  if (WindowRoutes::custom_frame_get(w)) WindowRoutes::caption_refresh(w);
}

void WindowBase::menu_bar_paint(Canvas& canvas) {
  canvas.surface_render(menu_strip().rect, element_surface(28), 1.0, 0);
  menu_bar_titles_paint(canvas);
}

// ---- Window: hit testing ----

int WindowBase::hit_test(int x, int y) { return frame_hit_code(frame_hit_input_get(), x, y); }

int WindowBase::hit_test_caption(int x, int y) { return frame_hit_caption(frame_hit_input_get(), x, y); }

// Turns a screen point into window coordinates first. Without a window the point is used as it is.
int WindowBase::hit_test_screen(int x, int y) {
  RECT r{};
  if (hwnd() && GetWindowRect(hwnd(), &r)) {
    x -= r.left;
    y -= r.top;
  }
  return hit_test(x, y);
}

bool WindowBase::border_hit(int x, int y) {
  int b = frame_layout().border;
  Size size = window_size_of(this);
  if (b <= 0) return false;
  // Points outside the window pass as well, since a negative x is also less than the border.
  return x < b || y < b || x >= size.width - b || y >= size.height - b;
}

bool WindowBase::over_buttons_area(int screen_x, int screen_y) {
  RECT r{};
  if (!hwnd() || !GetWindowRect(hwnd(), &r)) return false;
  // Uses the area from the last painting, so it follows the buttons as they appear on screen.
  return caption_state().buttons_area.contains_point(Point{screen_x - r.left, screen_y - r.top});
}

bool WindowBase::over_icon(int screen_x, int screen_y) {
  RECT r{};
  if (!hwnd() || !GetWindowRect(hwnd(), &r)) return false;
  return caption_state().icon_rect.contains_point(Point{screen_x - r.left, screen_y - r.top});
}

int WindowBase::hit_cursor_set(int code) {
  HitCursorInput in;
  in.custom_frame = frame_layout().custom;
  in.fixed = is_fixed();
  in.maximized = is_maximized();
  in.maximize_offered = maximize_offered();
  in.minimize_offered = minimize_offered();
  LPCWSTR id = IDC_ARROW;
  int answer = hit_cursor_choose(code, in, &id);
  // The other answers leave the cursor alone and tell the caller who should set it.
  if (answer == 0) caption_cursor_show(id);
  return answer;
}

// ---- Message handlers ----

LRESULT caption_on_ncpaint(WindowBase* window, WPARAM, LPARAM) {
  // The message counts as handled even if nothing was painted, so the default frame painting does
  // not run.
  WindowRoutes::nc_paint(window);
  return 0;
}

LRESULT caption_on_ncactivate(WindowBase* window, WPARAM wparam, LPARAM lparam) {
  WindowRoutes::caption_refresh(window);
  // The refresh sends a message, and its handling may end the window. TRUE lets the change of
  // activation go ahead without touching the window again.
  if (!WindowBase::is_alive(window)) return TRUE;
  return WindowRoutes::default_process(window, WM_NCACTIVATE, wparam, lparam);
}

template <uint32_t M>
LRESULT WindowRoutes::caption_on_nc_mouse(WindowBase* window, WPARAM wparam, LPARAM lparam) {
  // The coordinates are signed 16-bit halves: on a monitor left of the main one, 0xFFF6 has to be
  // read as -10, not 65526.
  int x = static_cast<int16_t>(lparam & 0xFFFF), y = static_cast<int16_t>((lparam >> 16) & 0xFFFF);
  bool handled = false;
  switch (M) {
    case WM_NCLBUTTONDOWN: handled = window->nc_left_down(x, y); break;
    case WM_NCLBUTTONUP: handled = window->nc_left_up(x, y); break;
    case WM_NCLBUTTONDBLCLK: handled = window->nc_left_double(x, y); break;
    case WM_NCMOUSEMOVE:
      // A move reported again at the same point is swallowed, so hover handling runs for real
      // movement.
      if (window->input_state().last_nc_mouse == Point{x, y}) return 0;  // the same point again
      window->input_state().last_nc_mouse = Point{x, y};
      handled = window->nc_mouse_move(x, y);
      break;
    case WM_NCRBUTTONDOWN: handled = window->nc_right_down(x, y); break;
    case WM_NCRBUTTONUP: handled = window->nc_right_up(x, y); break;
  }
  // A handler may have closed or deleted the window, so it is checked before the default
  // processing uses it.
  if (handled || !WindowBase::is_alive(window) || !window->hwnd()) return 0;
  return window->default_process(M, wparam, lparam);
}

// The template's body is in this source file, so the versions that other files use have to be
// instantiated here. Handling a further message takes a line here as well as a case above.
template LRESULT WindowRoutes::caption_on_nc_mouse<WM_NCLBUTTONDOWN>(WindowBase*, WPARAM, LPARAM);
template LRESULT WindowRoutes::caption_on_nc_mouse<WM_NCLBUTTONUP>(WindowBase*, WPARAM, LPARAM);
template LRESULT WindowRoutes::caption_on_nc_mouse<WM_NCLBUTTONDBLCLK>(WindowBase*, WPARAM, LPARAM);
template LRESULT WindowRoutes::caption_on_nc_mouse<WM_NCMOUSEMOVE>(WindowBase*, WPARAM, LPARAM);
template LRESULT WindowRoutes::caption_on_nc_mouse<WM_NCRBUTTONDOWN>(WindowBase*, WPARAM, LPARAM);
template LRESULT WindowRoutes::caption_on_nc_mouse<WM_NCRBUTTONUP>(WindowBase*, WPARAM, LPARAM);

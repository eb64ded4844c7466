// The caption's actions and the non-client mouse: what a press, a release,
// a double click and a drag on the caption and its buttons do.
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
#include "window/tw_balloon_door.h"
#include "window/tw_icon_picture.h"
#include "window/tw_menu_window.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

namespace {

// A press on a caption button and its release count as a click within this
// time.
constexpr uint32_t kPressLimitMs = 500;

}  // namespace

// ---- Window: caption actions and the non-client mouse ----

bool WindowBase::caption_action(int code, int x, int y) {
  switch (code) {
    case kHitCaption:
      menu_popup_close_current();
      if (!is_alive(this)) return true;
      if (!is_foreground_chain()) {
        bring_to_front();
        return is_alive(this) && is_fixed();
      }
      if (is_fixed()) {
        system_sound_hand_play();
        return true;
      }
      return is_maximized();
    case kHitIcon:
      if (menu_popup_close_current()) return true;
      if (alt_down()) return false;
      window_menu_open_under_icon();
      return true;
    case kHitMenuBar:
      menu_bar_click(x, y);
      return true;
    case kHitMenuBarLeft:
      menu_bar_scroll_page_left();
      return true;
    case kHitMenuBarRight:
      menu_bar_scroll_page_right();
      return true;
    case kHitClose:
      if (may_close_from_system_menu()) return true;
      if (!is_alive(this)) return true;
      if (state_words().flags2 & kState2CloseIsExit) {
        SendMessageW(hwnd(), WM_COMMAND, kCommandExit, 0);
      } else {
        close(CloseFlag::None);
      }
      return true;
    case kHitMaximize:
      if (maximize_offered()) maximize_toggle(kMaximizeByUser);
      return true;
    case kHitMinimize:
      if (minimize_offered()) minimize(!is_minimized(), 0);
      return true;
    case kHitEnlarge: scale_by(0.05); return true;
    case kHitShrink:
      if (is_maximized()) {
        maximize(false, kMaximizeByUser);
      } else {
        scale_by(-0.05);
      }
      return true;
    case kHitTop:
    case kHitTopLeft:
    case kHitTopRight:
    case kHitBottom:
    case kHitBottomLeft:
    case kHitBottomRight:
    case kHitLeft:
    case kHitRight:
      if (is_maximized()) {
        caption_cursor_show(IDC_ARROW);
        return true;
      }
      if (region_kind_get() == 4) window_region_open(hwnd(), false);
      return false;
  }
  return false;
}

bool WindowBase::nc_left_down(int x, int y) {
  int code = hit_test_screen(x, y);
  if (code == kHitCaption) {
    if (is_maximized()) return false;
    caption_cursor_show(IDC_SIZEALL);
    return caption_action(code, x, y);
  }
  if (code >= kHitClose && code <= kHitShrink) {
    if (code == kHitMaximize && !maximize_offered()) {
      caption_cursor_show(IDC_NO);
    } else {
      caption_state().press_time = caption_clock_now();
      caption_state().pressed_kind = code;
      caption_refresh();
      caption_cursor_show(IDC_HAND);
    }
    return true;
  }
  if (code == kHitMenuBarLeft || code == kHitMenuBarRight) {
    caption_state().arrow_pressed = code;
    caption_refresh();
  }
  return caption_action(code, x, y);
}

bool WindowBase::nc_left_up(int x, int y) {
  int code = hit_test_screen(x, y);
  if (code >= kHitClose && code <= kHitShrink) {
    if (code == kHitMaximize && !maximize_offered()) {
      caption_cursor_show(IDC_NO);
    } else if (code == caption_state().pressed_kind &&
               caption_clock_now() - caption_state().press_time < kPressLimitMs) {
      caption_state().pressed_kind = 0;
      caption_action(code, x, y);
      if (!is_alive(this)) return true;
    }
    caption_state().pressed_kind = 0;
    caption_refresh();
    return true;
  }
  nc_mouse_move(x, y);
  return false;
}

bool WindowBase::nc_left_double(int x, int y) {
  int code = hit_test_screen(x, y);
  switch (code) {
    case kHitCaption:
      if (is_maximized()) {
        if (setting_bool_get(kSettingMinimizeOnDClick)) {
          minimize(true, kMaximizeByUser);
        } else {
          maximize(false, kMaximizeByUser);
        }
      } else if (is_minimized()) {
        minimize(false, kMaximizeByUser);
      } else {
        maximize(true, kMaximizeByUser);
      }
      return true;
    case kHitTop:
    case kHitBottom: maximize(true, kMaximizeByUser | kMaximizeVertical); return true;
    case kHitLeft:
    case kHitRight: maximize(true, kMaximizeByUser | kMaximizeHorizontal); return true;
  }
  return false;
}

bool WindowBase::nc_mouse_move(int x, int y) {
  if (state_words().flags & kStateClosing) return true;
  return nc_hover(x, y, hit_test_screen(x, y));
}

bool WindowBase::nc_right_up(int x, int y) {
  if (menu_popup_close_current()) return true;
  window_menu_open(x, y, false);
  return true;
}

bool WindowBase::nc_hover(int x, int y, int code) {
  bool changed = false;
  if (caption_state().pressed_kind && caption_state().pressed_kind != code) {
    caption_state().pressed_kind = 0;
    changed = true;
  }
  if (caption_state().arrow_pressed && caption_state().arrow_pressed != code) caption_state().arrow_pressed = 0;
  menu_bar_hover(x, y, code);
  if (!is_alive(this)) return true;
  if (code != kHitNowhere) {
    if (!(state_words().flags & kStateHoverTracking) && hwnd()) {
      state_words().flags |= kStateHoverTracking;
      SetTimer(hwnd(), kTimerHover, 250, nullptr);
    }
    if (code != kHitClient) nc_hover_hook();
    if (!is_alive(this)) return true;
  }
  if (code != caption_state().hover_kind) {
    caption_state().hover_kind = code;
    if (code >= kHitClose && code <= kHitMenuBarRight && code != kHitMenuBar) {
      window_unread().hover_start_time = caption_clock_now();
      state_words().flags |= kStateCaptionTooltipDue;
    }
    changed = true;
  }
  if ((state_words().flags & kStateCaptionTooltipDue) && frame_layout().custom &&
      setting_bool_get(kSettingBalloonHelpCaptions)) {
    state_words().flags &= ~kStateCaptionTooltipDue;
    caption_tip_show(code);
    if (!is_alive(this)) return true;
  }
  if (changed) caption_refresh();
  return true;
}

void WindowBase::caption_tip_show(int code) {
  const char* text = code == kHitClose      ? "Exit"
                     : code == kHitMaximize ? (is_maximized() ? "Unmaximize" : "Maximize")
                     : code == kHitMinimize ? "Minimize"
                     : code == kHitEnlarge  ? "Enlarge"
                     : code == kHitShrink   ? "Shrink"
                                            : nullptr;
  if (!text || window_switches().balloon_help_disabled) return;
  FrameHitInput frame = frame_hit_input_get();
  for (int i = 0; i < kCaptionButtonCount; ++i) {
    if (kCaptionButtonHit[i] != code) continue;
    Rect button = frame.buttons[i];
    if (button.is_empty()) return;
    rect_window_to_screen(button);
    // Only while the pointer is still over the button.
    POINT p{0, 0};
    if (!GetCursorPos(&p) || !button.contains_point(Point{p.x, p.y})) return;
    rect_screen_to_client(button);
    balloon_door_window_tip(this, text, button);
    return;
  }
}

void WindowBase::nc_mouse_leave() {
  state_words().flags &= ~kStateHoverTracking;
  if (hwnd()) KillTimer(hwnd(), kTimerHover);
  bool changed = caption_state().pressed_kind != 0 || caption_state().hover_kind != 0;
  caption_state().pressed_kind = 0;
  caption_state().hover_kind = 0;
  if (changed) caption_refresh();
  input_state().last_nc_mouse = Point{INT_MIN, INT_MIN};
  input_state().last_client_mouse = Point{INT_MIN, INT_MIN};
  if (!menu_bar_keyboard_mode_get() && !popup_running()) menu_bar_deselect();
  if (is_alive(this) && !menu_popup_is_open()) nc_hover_hook();
}

// While the mouse hovers: a caption button's hover ends once the pointer
// left the buttons; leaving the window ends the hover altogether.
void WindowRoutes::caption_hover_timer(WindowBase* w) {
  if (!(w->state_words().flags & kStateHoverTracking)) {
    if (w->hwnd()) KillTimer(w->hwnd(), kTimerHover);
    return;
  }
  POINT p{0, 0};
  GetCursorPos(&p);
  RECT r{};
  bool over =
      w->hwnd() && GetWindowRect(w->hwnd(), &r) && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  if (over) {
    if (w->caption_state().hover_kind >= kHitClose && w->caption_state().hover_kind <= kHitShrink &&
        !w->over_buttons_area(p.x, p.y)) {
      w->caption_state().hover_kind = 0;
      w->caption_refresh();
    }
    return;
  }
  w->nc_mouse_leave();
}


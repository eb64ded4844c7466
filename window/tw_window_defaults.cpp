// The default reactions of every framework window to being moved, sized,
// shown or hidden, to the user's moving and sizing, to the end of the
// session, and to changes of the system's and the framework's settings.
#include <vector>

#include "core/tw_var.h"
#include "draw/tw_surface.h"
#include "storage/tw_settings.h"
#include "storage/tw_skin_file.h"
#include "system/tw_message_pump.h"
#include "window/tw_caption.h"
#include "window/tw_framework.h"
#include "window/tw_menu_window.h"
#include "window/tw_window.h"
#include "window/tw_window_commands.h"

namespace {

// Refresh flags of a setting (storage/tw_settings.h): what a window redoes
// once the setting was applied.
constexpr uint32_t kRefreshInvalidate = 0x8;
constexpr uint32_t kRefreshCaptionMetrics = 0x20;
constexpr uint32_t kRefreshStyles = 0x4040;
constexpr uint32_t kRefreshCaption = 0x80;
constexpr uint32_t kRefreshClientSize = 0x200;
constexpr uint32_t kRefreshMetrics = 0x4000;
constexpr uint32_t kRefreshRelayout = 0x8000;
constexpr uint32_t kRefreshFontCaches = 0x20000;
constexpr uint32_t kRefreshIcon = 0x200000;
constexpr uint32_t kRefreshRegion = 0x400000;

constexpr uint32_t kBroadcastAppearanceChanged = 0x46053173;
constexpr uint32_t kBroadcastSettingApplied = 0x46053175;

// Invalidates a screen rectangle in every visible top-level window it
// touches (with their frames and children).
struct ScreenArea {
  RECT rect;
};

BOOL screen_area_invalidate_one(HWND hwnd, LPARAM data) {
  const RECT& area = reinterpret_cast<const ScreenArea*>(data)->rect;
  if (!IsWindowVisible(hwnd)) return TRUE;
  POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
  ScreenToClient(hwnd, &corners[0]);
  ScreenToClient(hwnd, &corners[1]);
  RECT client_area{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  RedrawWindow(hwnd, &client_area, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

void screen_area_invalidate(const Rect& rect) {
  ScreenArea area{RECT{rect.left, rect.top, rect.right + 1, rect.bottom + 1}};
  EnumWindows(screen_area_invalidate_one, reinterpret_cast<LPARAM>(&area));
}

}  // namespace

// ---- Moving, sizing, showing ----

void WindowBase::moved() {
  // What lies under a resting pointer in the frame may have changed.
  command_send(kCommandNcMouseMove, 0);
}

void WindowBase::size_changed(int width, int height) {
  client_area_dirty_set();
  relayout_request();
}

bool WindowBase::show_changed(bool shown, int reason) {
  if (shown) {
    // Shown again: out of the tray.
    if (tray_state().icon_state != 0) tray_hide();
    // Shown while minimized: the desktop restored it, so the framework
    // restores its owner chain as well.
    if (is_minimized()) root_owner()->command_send(kCommandRestoreSilently, 0);
    return false;
  }
  caption_state().pressed_kind = 0;
  caption_state().hover_kind = 0;
  menu_strip().selected = -1;
  state_words().flags2 &= ~kState2MenuBarKeyboard;
  return false;
}

void WindowBase::size_move_entered() {
  menu_popup_close_current();
  window_guards().in_size_move = true;
}

void WindowBase::size_move_left() {
  window_guards().in_size_move = false;
  if (region_kind_get() != 4) return;
  // A layered shape leaves its old outline on the windows below.
  Rect frame;
  if (frame_rect_get(&frame) && !frame.is_empty()) screen_area_invalidate(frame);
  if (is_alive(this)) shape_apply();
}

// ---- The end of the session ----

bool WindowBase::query_end_session() { return no_shutdown_get(); }

void WindowBase::end_session() {
  if (window_identity().end_session_exit_code != INT_MIN)
    window_identity().exit_code = window_identity().end_session_exit_code;
  close(CloseFlag::Forced);
  PostQuitMessage(0);
  // What the closing posted runs before the session ends; input waits.
  message_queue_pump_without_input();
}

// ---- Settings ----

void WindowBase::settings_changed() {
  if (window_guards().settings_change) return;
  window_guards().settings_change = true;
  try {
    keep_in_work_area();
    if (is_alive(this) && hwnd()) styles_refresh();
    bool alive = is_alive(this);
    if (alive && hwnd() && IsWindowVisible(hwnd()) && !is_minimized()) {
      client_size_refresh();
      if (is_alive(this)) caption_refresh();
      if (is_alive(this)) frame_changed(false);
      alive = is_alive(this);
    }
    if (alive) {
      taskbar_created();
      if (is_alive(this)) {
        for (WindowBase* w : std::vector<WindowBase*>(window_links().owned_windows)) {
          if (is_alive(w)) w->settings_changed();
          if (!is_alive(this)) break;
        }
      }
    }
  } catch (...) {
    // A fault in one window's refresh must not stop the others.
  }
  if (is_alive(this)) window_guards().settings_change = false;
}

void WindowBase::broadcast(uint32_t code, int32_t argument) {
  switch (code) {
    case kBroadcastSkinChanged:
      settings_file_load(kSettingsLoadStartup);
      [[fallthrough]];
    case kBroadcastAppearanceChanged:
      frame_changed(false);
      if (!is_alive(this)) return;
      invalidate();
      caption_refresh();
      if (is_alive(this)) appearance_changed();
      return;
    case kBroadcastSettingChanged:
      setting_reload(argument);
      [[fallthrough]];
    case kBroadcastSettingApplied:
      setting_applied(argument);
      return;
  }
}

void WindowBase::setting_applied(int index) {
  uint32_t flags = setting_flags_get(index);
  // Each step may end in the window's own handlers: stop once it is gone.
  auto gone = [this] { return !is_alive(this) || !hwnd(); };
  if (flags & kRefreshFontCaches) {
    font_caches_clear();
    back_buffer_get().font_caches_clear();
  }
  if (flags & kRefreshInvalidate) invalidate();
  if (flags & kRefreshCaption) caption_refresh();
  if (gone()) return;
  if (flags & kRefreshRelayout) relayout_request();
  if (gone()) return;
  if (flags & kRefreshStyles) styles_refresh();
  if (flags & kRefreshRegion) shape_apply();
  if (gone()) return;
  if (flags & kRefreshClientSize) client_size_refresh();
  if (gone()) return;
  if (flags & kRefreshIcon) icon_send();
  if (flags & kRefreshCaptionMetrics) {
    caption_metrics_update();
    frame_changed(false);
    if (gone()) return;
  }
  if (flags & kRefreshMetrics) {
    caption_metrics_update();
    relayout_request();
    if (gone()) return;
    metrics_changed();
  }
}

// Drag and drop inside the program: when a press becomes a drag, the drag
// loop with its image window, and the drop menu.
// Tests: window/tests/drag_drop_test.cpp, controls/tests/drag_controls_test.cpp
#include "window/tw_drag_drop.h"

#include <algorithm>
#include <cstdlib>

#include "draw/tw_picture.h"
#include "platform/clipboard.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_ticks.h"
#include "system/tw_user.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

static_assert(kDragFormatText == CF_TEXT && kDragFormatUnicodeText == CF_UNICODETEXT && kDragFormatFiles == CF_HDROP);

namespace {

// A press must be this old before a move out of its rectangle drags.
constexpr uint32_t kDragDelayMs = 200;

struct DragState {
  bool running = false;
  bool enabled = true;
  Control* source = nullptr;
  WindowBase* image_window = nullptr;
};

DragState& drag_state() {
  static DragState state;
  return state;
}

// The window that shows the drag image under the pointer: never activated,
// left alone by the desktop and passed through by the pointer (the loop
// looks for drop targets under it).
class DragImageWindow : public WindowBase {
 public:
  explicit DragImageWindow(DragData& data) : data_(data) {
    state_words().style =
        WindowStyle::Popup | WindowStyle::Disabled | WindowStyle::NoDropTarget | WindowStyle::KeepSize;
    window_links().notify_owner_on_close = false;
    hot_spot_ = data.hot_spot();
  }

  // Puts the image's hot spot under the screen point.
  void follow(Point screen) {
    Size size = data_.image_size();
    SetWindowPos(hwnd(), HWND_TOPMOST, screen.x - hot_spot_.x, screen.y - hot_spot_.y, size.width, size.height,
                 SWP_NOACTIVATE);
  }

 protected:
  void styles_adjust(uint32_t* style, uint32_t* ex_style) override {
    WindowBase::styles_adjust(style, ex_style);
    *style &= ~static_cast<uint32_t>(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU);
    *ex_style |= WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_TRANSPARENT;
  }
  bool message_hook(uint32_t message, WPARAM, LPARAM) override { return message == WM_MOUSEACTIVATE; }
  void paint(Canvas* canvas, const Rect&) override {
    Size size = data_.image_size();
    Rect all(0, 0, size.width - 1, size.height - 1);
    if (data_.image.width > 0) {
      canvas->bitmap_draw(data_.image, all, 0);
    } else if (data_.picture) {
      canvas->picture_draw(*data_.picture, all, 0, 0, 1.0);
    }
  }

 private:
  DragData& data_;
  Point hot_spot_;
};

// The drop source of the loop: moves the image with the pointer and shows
// the drag's own cursors when it has them.
class ImageDropSource : public DropSource {
 public:
  ImageDropSource(DragImageWindow* image, const DragData& data) : image_(image), data_(data) {
    custom_cursor = data.cursor_taken != nullptr;
  }
  HRESULT GiveFeedback(DWORD effect) override {
    POINT p{};
    if (WindowBase::is_alive(image_) && image_->hwnd() && GetCursorPos(&p)) image_->follow(Point(p.x, p.y));
    if (custom_cursor) {
      LPCWSTR shape = effect != DROPEFFECT_NONE || !data_.cursor_refused ? data_.cursor_taken : data_.cursor_refused;
      SetCursor(LoadCursorW(nullptr, shape));
    }
    return DropSource::GiveFeedback(effect);
  }

 private:
  DragImageWindow* image_;
  const DragData& data_;
};

// Every window of the program (owned ones after their owners).
void windows_visit(WindowBase* w, void (*visit)(WindowBase*)) {
  if (!WindowBase::is_alive(w)) return;
  visit(w);
  const std::vector<WindowBase*> owned = w->window_links().owned_windows;
  for (WindowBase* o : owned) windows_visit(o, visit);
}

}  // namespace

// ---- DragData ----

Size DragData::image_size() const {
  if (image.width > 0) return Size(image.width, std::abs(image.height));
  if (picture) return picture_size;
  return Size(0, 0);
}

Point DragData::hot_spot() const {
  if (offset.x != INT_MIN && offset.y != INT_MIN) return offset;
  Size size = image_size();
  return Point(static_cast<int>(static_cast<float>(size.width) * fraction_x),
               static_cast<int>(static_cast<float>(size.height) * fraction_y));
}

void DragData::default_image_set(int line_height) {
  image = Bitmap();
  picture = &g_picture_drag;
  int side = std::max(16, 2 * line_height);
  picture_size = Size(side, side);
  offset = Point(INT_MIN, INT_MIN);
  fraction_x = 0.9f;
  fraction_y = 0.1f;
}

// ---- The loop ----

bool drag_is_running() { return drag_state().running; }
Control* drag_source_get() { return drag_state().source; }
void drag_enabled_set(bool on) { drag_state().enabled = on; }
bool drag_enabled_get() { return drag_state().enabled; }
WindowBase* drag_image_window_get() {
  WindowBase* w = drag_state().image_window;
  return WindowBase::is_alive(w) ? w : nullptr;
}

bool drag_run(DragData& data, Control* source) {
  DragState& state = drag_state();
  if ((data.allowed & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK)) == 0 || state.running ||
      !state.enabled || data.parts.empty()) {
    return false;
  }
  data.AddRef();
  state.running = true;
  const std::vector<WindowBase*> windows = top_level_windows();
  for (WindowBase* w : windows) windows_visit(w, [](WindowBase* each) { WindowRoutes::drop_target_refresh(each); });
  state.source = source;
  data.performed = DROPEFFECT_NONE;
  DragImageWindow* image = nullptr;
  if (data.has_image()) {
    image = new DragImageWindow(data);
    POINT p{};
    GetCursorPos(&p);
    if (image->create(image->state_words().style)) {
      image->follow(Point(p.x, p.y));
      ShowWindow(image->hwnd(), SW_SHOWNOACTIVATE);
      state.image_window = image;
    }
  }
  ImageDropSource drop_source(image, data);
  DWORD effect = DROPEFFECT_NONE;
  HRESULT result = DRAGDROP_S_CANCEL;
  try {
    result = DoDragDrop(&data, &drop_source, data.allowed, &effect);
  } catch (...) {
    result = DRAGDROP_S_CANCEL;
    effect = DROPEFFECT_NONE;
  }
  data.performed = result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
  state.image_window = nullptr;
  if (WindowBase::is_alive(image)) {
    image->close(CloseFlag::Forced | CloseFlag::OffScreen);
    delete image;
  }
  state.source = nullptr;
  state.running = false;
  data.Release();
  return result == DRAGDROP_S_DROP;
}

// ---- When a press becomes a drag ----

void WindowBase::drag_arm(int32_t button, const Rect& rect, Control* control) {
  if (rect.is_empty() || button < 0 || button > 2) {
    drag_disarm();
    return;
  }
  drag_pending().button = button;
  drag_pending().rect = rect;
  drag_pending().control = control;
}

void WindowBase::drag_disarm() {
  drag_pending().button = -1;
  drag_pending().control = nullptr;
}

bool WindowBase::drag_start_check(Point point, uint32_t now) {
  if (!is_alive(this) || drag_pending().button < 0 || drag_pending().button > 2 || is_closing() || !drag_allowed()) {
    return false;
  }
  const int32_t button = drag_pending().button;
  if (!mouse_button_state_get(button)) {
    drag_disarm();
    return false;
  }
  if (drag_pending().rect.contains_point(point)) return false;
  const ClickTracker& tracker = input_state().click_trackers[button];
  if (tick_count_difference(now, tracker.press_time) < kDragDelayMs) return false;
  Control* control = drag_pending().control;
  window_unread().drag_started_button = button;
  drag_disarm();
  drag_begin(tracker.press_position, button, control);
  return true;
}

// ---- The drop menu ----

bool WindowBase::drop_menu_run(Point point, DWORD* effect, bool shortcut_allowed) {
  Menu menu;
  menu.option_add("&Copy here", kCommandDropCopy);
  menu.option_add("&Move here", kCommandDropMove);
  if (shortcut_allowed) menu.option_add("Create &shortcut", kCommandDropShortcut);
  menu.separator_add();
  menu.option_add("Cancel\tEsc", kCommandDropCancel);
  point_to_screen(point);
  MenuOption* chosen = menu_popup_at(point, &menu, {});
  if (!chosen) return true;
  const int command = chosen->command;
  *effect &= ~static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
  switch (command) {
    case kCommandDropCopy: *effect |= DROPEFFECT_COPY; return false;
    case kCommandDropMove: *effect |= DROPEFFECT_MOVE; return false;
    case kCommandDropShortcut: *effect |= DROPEFFECT_LINK; return false;
    default: return true;
  }
}

bool WindowBase::drop_menu_run_event(DropEvent& event, bool shortcut_allowed) {
  Point point(event.x, event.y);
  point_from_screen(point);
  DWORD effect = event.effect ? *event.effect : DROPEFFECT_NONE;
  bool cancelled = drop_menu_run(point, &effect, shortcut_allowed);
  event.effect_set(effect);
  return cancelled;
}

// The painting pipeline of the framework's windows: WM_PAINT clips to the
// invalid part of the client area, erases the background surface, lets the
// window paint and copies the result to the screen through the program's one
// shared back buffer. The same rendering, plus the owned windows, renders a
// whole window into any canvas (window capture, printing).
#include "window/tw_paint.h"

#include <algorithm>

#include "draw/tw_surface.h"
#include "draw/tw_skin_table.h"
#include "platform/threads.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "system/tw_gdi_font.h"
#include "system/tw_ticks.h"
#include "window/tw_keys.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

namespace {

constexpr uint32_t kBackBufferKeepMs = 30000;

uint32_t g_back_buffer_last_use = 0;
uint32_t (*g_back_buffer_clock)() = nullptr;

uint32_t back_buffer_now() { return g_back_buffer_clock ? g_back_buffer_clock() : GetTickCount(); }
bool g_render_guard = false;

// The client area in canvas coordinates, right and bottom included.
Rect client_canvas_rect(WindowBase* w) {
  RECT r{0, 0, 0, 0};
  if (w->hwnd()) GetClientRect(w->hwnd(), &r);
  Rect rect{0, 0, r.right - 1, r.bottom - 1};
  w->rect_unscale(rect);
  return rect;
}

Size client_size(WindowBase* w) {
  RECT r{0, 0, 0, 0};
  if (w->hwnd()) GetClientRect(w->hwnd(), &r);
  return Size(r.right, r.bottom);
}

Rect intersection(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool is_empty(const Rect& r) { return r.right < r.left || r.bottom < r.top; }

Point dc_origin(HDC dc) {
  POINT p{0, 0};
  if (dc) GetWindowOrgEx(dc, &p);
  return Point{p.x, p.y};
}

// The release timer: the buffer goes once it rested for 30 seconds.
void back_buffer_release_timer(WindowBase* w) {
  if (g_back_buffer_last_use != 0 && tick_count_difference(g_back_buffer_last_use, back_buffer_now()) < kBackBufferKeepMs) {
    return;
  }
  w->state_words().flags2 &= ~kState2BackBufferTimer;
  if (w->hwnd()) KillTimer(w->hwnd(), kTimerBackBufferRelease);
  g_back_buffer_last_use = 0;
  back_buffer_get().release();
}

// Before a custom-frame window is drawn into a canvas, the parts of its
// frame that the screen would show from behind it are made white: the
// corner squares outside rounded corners, or the top sizing band.
void frame_corners_whiten(WindowBase* w, Canvas* canvas, int x, int y, const RECT& window_rect) {
  if (!WindowRoutes::is_sizable(w)) return;
  int border = w->frame_layout().border;
  int width = window_rect.right - window_rect.left;
  int height = window_rect.bottom - window_rect.top;
  if (border <= 0 || width <= 0 || height <= 0) return;
  Color white = Color::from_word(0x00FFFFFF);
  int kind = WindowRoutes::region_kind_get(w);
  if (kind == 3 || kind == 5) {
    const Point corners[4] = {{0, 0}, {width - border, 0}, {0, height - border}, {width - border, height - border}};
    for (const Point& c : corners) {
      canvas->rect_fill(Rect{x + c.x, y + c.y, x + c.x + border - 1, y + c.y + border - 1}, white);
    }
  } else {
    canvas->rect_fill(Rect{x, y, x + width - 1, y + border - 1}, white);
  }
}

}  // namespace

// One window and its owned windows into the canvas; the caller holds the
// render guard.
void WindowRoutes::render_tree(WindowBase* w, Canvas* canvas, int x, int y, FlagWord<RenderFlag> flags) {
  w->state_words().flags2 |= kState2Rendering;
  w->render_before(canvas, flags);
  if (!WindowBase::is_alive(w)) return;
  canvas->stretch_mode_set(true);
  int quality = canvas->font_quality_get();
  if (flags.has(RenderFlag::PrintQuality)) {
    canvas->font_quality_set(ANTIALIASED_QUALITY);
    canvas->font_cache_push();
  }

  RECT window_rect{0, 0, 0, 0};
  GetWindowRect(w->hwnd(), &window_rect);
  if (w->frame_layout().custom) frame_corners_whiten(w, canvas, x, y, window_rect);
  POINT client_origin{0, 0};
  ClientToScreen(w->hwnd(), &client_origin);
  // The client area lands at (x, y) plus its place inside the window.
  int client_x = x + client_origin.x - window_rect.left;
  int client_y = y + client_origin.y - window_rect.top;
  HDC dc = canvas->hdc_get();
  POINT saved_origin{0, 0};
  canvas->mapping_push();
  canvas->mapping_copy_from(*w);
  SetWindowOrgEx(dc, -client_x, -client_y, &saved_origin);
  Rect client = client_canvas_rect(w);
  w->erase_background(canvas, client);
  if (WindowBase::is_alive(w)) w->paint(canvas, client);
  if (WindowBase::is_alive(w)) w->render_after(canvas);
  SetWindowOrgEx(dc, saved_origin.x, saved_origin.y, nullptr);
  canvas->mapping_pop();

  // The framework-drawn caption and frame, window coordinates at (x, y);
  // before the owned windows, which lie above their owner on the screen.
  if (WindowBase::is_alive(w) && w->frame_layout().custom && w->hwnd()) {
    // The window's own shape clips its frame, so that what lies outside
    // its rounded corners stays as whitened above.
    HRGN shape = w->is_fully_maximized() ? nullptr : w->region_get(nullptr);
    if (shape) {
      Point origin = dc_origin(dc);
      OffsetRgn(shape, x - origin.x, y - origin.y);
      canvas->clip_push_region_plain(shape);
    }
    POINT frame_origin{0, 0};
    SetWindowOrgEx(dc, -x, -y, &frame_origin);
    w->caption_paint(*canvas);
    if (WindowBase::is_alive(w)) w->frame_border_paint(canvas, FrameBorderFlag::Render);
    SetWindowOrgEx(dc, frame_origin.x, frame_origin.y, nullptr);
    if (shape) {
      canvas->clip_pop();
      DeleteObject(shape);
    }
  }

  if (WindowBase::is_alive(w)) {
    std::vector<WindowBase*> owned = w->window_links().owned_windows;
    for (WindowBase* o : owned) {
      if (!WindowBase::is_alive(o) || !o->hwnd() || !IsWindowVisible(o->hwnd()) || IsIconic(o->hwnd())) continue;
      RECT r;
      if (!GetWindowRect(o->hwnd(), &r)) continue;
      WindowRoutes::render_tree(o, canvas, x + r.left - window_rect.left, y + r.top - window_rect.top, flags);
      if (!WindowBase::is_alive(w)) return;
    }
  }

  if (flags.has(RenderFlag::PrintQuality)) {
    canvas->font_cache_pop();
    canvas->font_quality_set(quality);
  }
  if (!WindowBase::is_alive(w)) return;
  w->state_words().flags2 &= ~kState2Rendering;
  if (w->hwnd()) InvalidateRect(w->hwnd(), nullptr, FALSE);
}

// Erases the background unless the window paints its whole client area
// itself, then lets the window paint.
void WindowRoutes::paint_into(WindowBase* w, Canvas* canvas, const Rect& rect) {
  if (!(w->state_words().flags & kStateEraseSkip)) {
    Size size = client_size(w);
    w->erase_background_device(canvas, Rect{0, 0, size.width - 1, size.height - 1});
  }
  if (WindowBase::is_alive(w)) w->paint(canvas, rect);
}

void WindowBase::erase_skip_set(bool on) {
  if (on) {
    state_words().flags |= kStateEraseSkip;
  } else {
    state_words().flags &= ~kStateEraseSkip;
  }
}

bool WindowBase::erase_skip_get() const { return (state_words().flags & kStateEraseSkip) != 0; }

void WindowBase::erase_background(Canvas* canvas, const Rect& rect) {
  Rect area;
  client_area_canvas_get(&area);
  erase_area_adjust(&area);
  area = intersection(area, rect);
  if (is_empty(area)) return;
  HRGN region = CreateRectRgn(area.left, area.top, area.right + 1, area.bottom + 1);
  erase_region_adjust(region);
  Point origin = dc_origin(canvas->hdc_get());
  OffsetRgn(region, -origin.x, -origin.y);
  canvas->clip_push_region_plain(region);
  if (background().color1.word() < 0x1000000) {
    Rect fill = client_canvas_rect(this);
    if (!canvas->surface_render(fill, background(), 1.0, 0)) {
      canvas->clip_pop();
      if (!canvas->surface_render(fill, background(), 1.0, 0)) canvas->rect_fill(area, background().average_color());
      canvas->clip_push_region_plain(region);
    }
  } else {
    background_paint(canvas);
  }
  canvas->clip_pop();
  DeleteObject(region);
}

void WindowBase::background_paint(Canvas* canvas) {
  Rect fill = client_canvas_rect(this);
  const Surface* skin = skin_element_get(kSkinWindowBackground);
  if (skin && canvas->surface_render(fill, *skin, 1.0, 0)) return;
  // Without a skin (or when its image cannot be drawn): the skin's default
  // window colour.
  canvas->rect_fill(fill, skin ? skin->average_color() : Color::from_rgb(240, 240, 240));
}

void WindowBase::erase_background_device(Canvas* canvas, const Rect& rect) {
  Rect r = rect;
  canvas->rect_unscale(r);
  erase_background(canvas, r);
}

bool WindowBase::back_buffer_prepare(Size size) {
  if (size.width <= 0 || size.height <= 0 || (state_words().flags2 & kState2Composited)) return false;
  BackBuffer& buffer = back_buffer_get();
  if (!buffer.hdc_get()) {
    Canvas* screen = screen_canvas_get();
    if (!screen || !buffer.match(*screen, size)) return false;
  } else if (!buffer.grow(size)) {
    return false;
  }
  g_back_buffer_last_use = back_buffer_now();
  if (g_back_buffer_last_use == 0) g_back_buffer_last_use = 1;
  WindowBase* keeper = main_window_get();
  if (!is_alive(keeper) || !keeper->hwnd()) keeper = this;
  if (!(keeper->state_words().flags2 & kState2BackBufferTimer)) {
    keeper->state_words().flags2 |= kState2BackBufferTimer;
    SetTimer(keeper->hwnd(), kTimerBackBufferRelease, kBackBufferKeepMs, nullptr);
  }
  return true;
}

void WindowBase::paint_message() {
  // A pending layout runs first; it invalidates the window, and the next
  // WM_PAINT paints the new layout.
  if (relayout_if_pending()) return;
  if (window_guards().paint) return;
  window_guards().paint = true;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd(), &ps);
  state_words().flags2 |= kState2Painted;
  HWND handle = hwnd();
  if (dc && window_identity().created && IsWindowVisible(hwnd()) && !IsIconic(hwnd())) {
    if (window_guards().freeze_count > 0) {
      paint_while_frozen();
    } else {
      Rect update{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - 1, ps.rcPaint.bottom - 1};
      rect_unscale(update);
      update = Rect{update.left - 1, update.top - 1, update.right + 1, update.bottom + 1};
      Rect client;
      client_area_canvas_get(&client);
      client.right += 1;
      client.bottom += 1;
      Rect rect = intersection(update, client);
      if (!is_empty(rect)) paint_region(dc, rect);
    }
  }
  if (!is_alive(this)) return;
  if (hwnd() == handle) EndPaint(hwnd(), &ps);
  state_words().flags2 &= ~kState2PaintPending;
  window_guards().paint = false;
  nc_paint_if_needed();
}

void WindowBase::paint_region(HDC dc, const Rect& rect) {
  HRGN region = CreateRectRgn(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
  paint_region_adjust(region);
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  bool had_clip = GetClipRgn(dc, saved) == 1;
  Point origin = dc_origin(hdc ? hdc : dc);
  OffsetRgn(region, -origin.x, -origin.y);
  SelectClipRgn(dc, region);

  Size size = client_size(this);
  if (back_buffer_prepare(size)) {
    BackBuffer& buffer = back_buffer_get();
    buffer.mapping_copy_from(*this);
    int quality = buffer.font_quality_get();
    buffer.font_quality_set(font_quality_get());
    font_caches_swap(buffer);
    buffer.stretch_mode_set(true);
    SetWindowOrgEx(buffer.hdc_get(), origin.x, origin.y, nullptr);
    SelectClipRgn(buffer.hdc_get(), region);
    WindowRoutes::paint_into(this, &buffer, rect);
    if (is_alive(this)) {
      SetWindowOrgEx(buffer.hdc_get(), 0, 0, nullptr);
      buffer.copy_to_dc(dc, 0, 0, size);
      font_caches_swap(buffer);
    }
    SelectClipRgn(buffer.hdc_get(), nullptr);
    buffer.font_quality_set(quality);
  } else {
    SetStretchBltMode(dc, COLORONCOLOR);
    if (dc == hdc) {
      WindowRoutes::paint_into(this, this, rect);
    } else {
      Canvas canvas;
      canvas.dc_attach(dc);
      canvas.font_quality_set(font_quality_get());
      WindowRoutes::paint_into(this, &canvas, rect);
      canvas.dc_attach(nullptr);
    }
  }
  SelectClipRgn(dc, had_clip ? saved : nullptr);
  DeleteObject(saved);
  DeleteObject(region);
}

int WindowBase::font_quality_get() {
  int quality = setting_int_get(kSettingAntialias3);
  if (quality != 255) return quality;
  return font_smoothing_quality_get() == 3 ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY;
}

bool WindowBase::render(Canvas* canvas, int x, int y, FlagWord<RenderFlag> flags) {
  if (!hwnd() || is_closing() || g_render_guard || !canvas || !canvas->hdc_get()) return false;
  g_render_guard = true;
  // Input waits while the window tree is drawn elsewhere.
  bool locked = input_lock_acquire();
  // Print quality: every text of the tree is smoothed the standard way, in
  // fresh font caches that are dropped again afterwards.
  bool print_quality = flags.has(RenderFlag::PrintQuality);
  Var antialias;
  BackBuffer& buffer = back_buffer_get();
  if (print_quality) {
    antialias = setting_value_get(kSettingAntialias3);
    Var forced;
    forced.set_int(ANTIALIASED_QUALITY);
    setting_store(kSettingAntialias3, forced, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
    font_cache_push();
    buffer.font_cache_push();
  }
  WindowRoutes::render_tree(this, canvas, x, y, flags);
  if (print_quality) {
    setting_store(kSettingAntialias3, antialias, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
    if (is_alive(this)) font_cache_pop();
    buffer.font_cache_pop();
  }
  if (locked) input_lock_release();
  g_render_guard = false;
  if (is_alive(this) && hwnd()) caption_refresh();
  return true;
}

// ---- Messages and timers ----

namespace paint_pipeline {

LRESULT paint(WindowBase* w, WPARAM, LPARAM) {
  WindowRoutes::paint_message(w);
  return 0;
}

void back_buffer_timer(WindowBase* w) { back_buffer_release_timer(w); }

uint32_t back_buffer_last_use_get() { return g_back_buffer_last_use; }

void back_buffer_clock_set(uint32_t (*clock)()) { g_back_buffer_clock = clock; }

bool render_guard_held() { return g_render_guard; }

}  // namespace paint_pipeline

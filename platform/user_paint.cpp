// The window manager's painting: invalid regions, WM_PAINT, window device
// contexts over the top-level window's back buffer, and what the
// presenter is told to show.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi_surface.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "platform/user.h"
#include "platform/user_private.h"

namespace user_internal {

namespace {

// The client rectangle is stored relative to the window's own corner, so this shifts it to start
// at 0,0: client 4,24,204,124 gives 0,0,200,100.
RECT client_rect_local(const Window* w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// A null handle counts as empty too, so a window without an update region needs no check of its
// own.
bool region_empty(HRGN region) {
  RECT box;
  return !region || GetRgnBox(region, &box) == NULLREGION;
}

// How invalidation reaches children: not at all, only when the parent
// does not clip its children, or always.
enum class Children { none, unclipped, all };

// Whether an area of the parent's client area (in its coordinates) meets
// the child's frame: its window rectangle outside its client area.
bool frame_reached(const Window* c, HRGN parent_area) {
  // The child's window rectangle is already in its parent's client coordinates, but its client
  // rectangle is relative to the child's corner and has to be shifted. With rect 10,10,110,60 and
  // client 2,2,98,48 the inside is 12,12,108,58; an area of 20,20,40,40 then misses the frame,
  // while 0,0,11,11 meets it.
  HRGN frame = CreateRectRgnIndirect(&c->rect);
  RECT client{c->rect.left + c->client.left, c->rect.top + c->client.top, c->rect.left + c->client.right,
              c->rect.top + c->client.bottom};
  HRGN inside = CreateRectRgnIndirect(&client);
  CombineRgn(frame, frame, inside, RGN_DIFF);
  CombineRgn(frame, frame, parent_area, RGN_AND);
  const bool met = !region_empty(frame);
  DeleteObject(inside);
  DeleteObject(frame);
  return met;
}

// Adds the region, in the window's client coordinates, to what is invalid; null means the whole
// client area. The region is cut to the client area first, and an empty remainder ends the walk
// for this window and everything below it. The caller holds the state lock and keeps ownership of
// the region.
void invalidate_tree(Window* w, HRGN region, bool erase, Children children) {
  RECT client = client_rect_local(w);
  if (client.right <= client.left || client.bottom <= client.top) return;
  HRGN area = CreateRectRgnIndirect(&client);
  if (region) CombineRgn(area, area, region, RGN_AND);
  if (region_empty(area)) {
    DeleteObject(area);
    return;
  }
  // The update region exists only while something is invalid. Areas are united into it, so
  // invalidating the same place twice changes nothing.
  if (!w->update) w->update = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(w->update, w->update, area, RGN_OR);
  // The erase flag is only ever raised here: a later call without erase must not cancel an earlier
  // one that asked for it.
  if (erase) w->erase = true;
  thread_changed(w->thread);
  // The rule is passed down unchanged and tested again at each level, so with unclipped a child
  // that clips its own children stops the walk there.
  bool reach = children == Children::all || (children == Children::unclipped && !(w->style & WS_CLIPCHILDREN));
  if (reach) {
    for (Window* c : w->children) {
      if (!(c->style & WS_VISIBLE)) continue;
      // The parent paints over what it reaches of the child, frame and all:
      // a frame it reaches is painted again too.
      if (frame_reached(c, area)) frame_invalidate_locked(c);
      HRGN part = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(part, area, nullptr, RGN_COPY);
      // From the parent's client coordinates to the child's: with the child's rect.left at 30 and
      // client.left at 2, x = 50 becomes 18. The shift works on a copy because the next child
      // needs the area unshifted.
      OffsetRgn(part, -(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
      invalidate_tree(c, part, erase, children);
      DeleteObject(part);
    }
  }
  DeleteObject(area);
}

// The reverse of invalidate_tree: takes the region out of what is invalid, or drops all of it when
// the region is null. Hidden children are visited as well.
void validate_tree(Window* w, HRGN region, bool children) {
  if (w->update) {
    if (region) {
      CombineRgn(w->update, w->update, region, RGN_DIFF);
      // An emptied region is deleted, so that a null update keeps meaning that nothing is invalid.
      if (region_empty(w->update)) {
        DeleteObject(w->update);
        w->update = nullptr;
      }
    } else {
      DeleteObject(w->update);
      w->update = nullptr;
    }
    // The wish to erase lasts as long as any invalid part does: validating 0 to 40 of an invalid 0
    // to 100 leaves 40 to 100, still to be erased.
    if (!w->update) w->erase = false;
  }
  if (!children) return;
  for (Window* c : w->children) {
    if (region) {
      HRGN part = CreateRectRgn(0, 0, 0, 0);
      CombineRgn(part, region, nullptr, RGN_COPY);
      OffsetRgn(part, -(c->rect.left + c->client.left), -(c->rect.top + c->client.top));
      validate_tree(c, part, true);
      DeleteObject(part);
    } else {
      validate_tree(c, nullptr, true);
    }
  }
}

// At least one pixel each way, so that an empty window still gets a surface, and at most 32767,
// the largest side a cairo image surface can have.
SIZE surface_size_wanted(const Window* root) {
  LONG cx = std::max<LONG>(1, root->rect.right - root->rect.left);
  LONG cy = std::max<LONG>(1, root->rect.bottom - root->rect.top);
  // A window that keeps its own DC keeps drawing into the surface it got;
  // its surface is made large enough for any size it may take on screen.
  if (root->cls && (root->cls->style & CS_OWNDC)) {
    // The monitors are loaded first because front() needs a list that is not empty. Two 1920x1080
    // screens side by side make a 3840x1080 surface for an 800x600 window.
    monitors_load_locked();
    RECT all = state().monitors.front().rect;
    for (const Monitor& m : state().monitors) UnionRect(&all, &all, &m.rect);
    cx = std::max<LONG>(cx, all.right - all.left);
    cy = std::max<LONG>(cy, all.bottom - all.top);
  }
  return SIZE{std::min<LONG>(cx, 32767), std::min<LONG>(cy, 32767)};
}

int dc_release(HWND window, HDC dc);

// The part of the window (its client area, or all of it) that a DC may
// draw on, in the DC's coordinates: cut by every ancestor's client area,
// the children (WS_CLIPCHILDREN) and the siblings in front
// (WS_CLIPSIBLINGS).
HRGN visible_region(Window* w, bool whole_window) {
  // Starts from the full area at 0,0 and only ever cuts from it. The caller deletes the region
  // returned.
  RECT area =
      whole_window ? RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top} : client_rect_local(w);
  HRGN region = CreateRectRgnIndirect(&area);
  // The area's origin in the coordinates of the parent's client area.
  POINT origin{w->rect.left + (whole_window ? 0 : w->client.left), w->rect.top + (whole_window ? 0 : w->client.top)};
  Window* at = w;
  POINT offset = origin;  // from the DC's coordinates to at->parent's client coordinates
  while (at->parent) {
    Window* parent = at->parent;
    if (at->style & WS_CLIPSIBLINGS) {
      for (Window* sibling : parent->children) {
        // Children are listed front to back, so the siblings in front of this window are those
        // before it in the list.
        if (sibling == at) break;
        if (!(sibling->style & WS_VISIBLE)) continue;
        HRGN cut = CreateRectRgnIndirect(&sibling->rect);
        // Sibling and clip rectangles are in the parent's client coordinates; subtracting the
        // offset brings them to the DC's. With an offset of 34, a sibling from x = 40 to 60 cuts
        // out 6 to 26.
        OffsetRgn(cut, -offset.x, -offset.y);
        CombineRgn(region, region, cut, RGN_DIFF);
        DeleteObject(cut);
      }
    }
    RECT pc = client_rect_local(parent);
    HRGN clip = CreateRectRgnIndirect(&pc);
    OffsetRgn(clip, -offset.x, -offset.y);
    CombineRgn(region, region, clip, RGN_AND);
    DeleteObject(clip);
    // One level up: the parent's own place is added, so the offset now leads from the DC to the
    // grandparent's client area. This has to follow the cuts above, which need the old offset.
    offset.x += parent->rect.left + parent->client.left;
    offset.y += parent->rect.top + parent->client.top;
    at = parent;
  }
  // The children's rectangles are in this window's client coordinates, which are the DC's own
  // here, so they need no shift.
  if (!whole_window && (w->style & WS_CLIPCHILDREN)) {
    for (Window* c : w->children) {
      if (!(c->style & WS_VISIBLE)) continue;
      HRGN cut = CreateRectRgnIndirect(&c->rect);
      CombineRgn(region, region, cut, RGN_DIFF);
      DeleteObject(cut);
    }
  }
  if (w->shape && whole_window) CombineRgn(region, region, w->shape, RGN_AND);
  return region;
}

}  // namespace

// WM_PAINT is due for an invalid area, or because RDW_INTERNALPAINT asked for it with nothing
// invalid. BeginPaint clears both reasons.
bool needs_paint(const Window* w) { return w->internal_paint || (w->update && !region_empty(w->update)); }

// A window whose client area fills its whole rectangle has no frame to paint and is left alone.
// The flag stays up until UpdateWindow takes it and sends WM_NCPAINT, so repeated calls before
// that cost nothing.
void frame_invalidate_locked(Window* w) {
  bool framed = w->client.left != 0 || w->client.top != 0 || w->client.right != w->rect.right - w->rect.left ||
                w->client.bottom != w->rect.bottom - w->rect.top;
  if (!framed || w->frame_dirty) return;
  w->frame_dirty = true;
  thread_changed(w->thread);
}

// With children set, the area reaches them only through windows without WS_CLIPCHILDREN; reaching
// them regardless takes RDW_ALLCHILDREN. The caller holds the state lock.
void invalidate_locked(Window* w, HRGN region_client, bool erase, bool children) {
  invalidate_tree(w, region_client, erase, children ? Children::unclipped : Children::none);
}

// Only this window: its children keep their invalid areas and are still painted in their turn.
void validate_locked(Window* w) { validate_tree(w, nullptr, false); }

// Makes sure the top-level window's back buffer covers the wanted size. It grows but never
// shrinks, each side by itself: an 800x600 surface for a window now 1000x500 becomes 1000x600. It
// may replace root->surface, so a pointer read before the call can be stale.
void surface_fit_locked(Window* root) {
  SIZE want = surface_size_wanted(root);
  if (root->surface) {
    int cx = cairo_image_surface_get_width(root->surface), cy = cairo_image_surface_get_height(root->surface);
    if (cx >= want.cx && cy >= want.cy) return;
    want.cx = std::max<LONG>(want.cx, cx);
    want.cy = std::max<LONG>(want.cy, cy);
  }
  cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, want.cx, want.cy);
  if (root->surface) {
    cairo_t* cr = cairo_create(made);
    cairo_set_source_surface(cr, root->surface, 0, 0);
    // SOURCE copies the old pixels with their alpha as they are instead of blending them. The old
    // surface may go only after this copy.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(root->surface);
  }
  root->surface = made;
}

// The own DC draws into the surface, so it goes first. Both fields are set to null, which makes a
// second call harmless.
void surface_free_locked(Window* w) {
  if (w->own_dc) {
    DeleteDC(w->own_dc);
    w->own_dc = nullptr;
  }
  if (w->surface) {
    cairo_surface_destroy(w->surface);
    w->surface = nullptr;
  }
}

// Makes a DC onto the top-level window's surface, with its origin at the window's corner or its
// client area's and its drawing limited to the visible region. The clip, if given, is in the DC's
// coordinates and stays the caller's. It takes the state lock itself, so it must not be called
// with the lock held.
HDC window_dc_make(HWND window, bool whole_window, HRGN clip) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  Window* w = window_of(window);
  if (!w) return nullptr;
  Window* root = root_of(w);
  // Before any DC is made or retargeted, since this may put a new surface in place of the old one.
  surface_fit_locked(root);
  POINT origin = whole_window ? POINT{0, 0} : POINT{w->client.left, w->client.top};
  POINT screen = whole_window ? POINT{window_rect_screen(w).left, window_rect_screen(w).top} : client_origin_screen(w);
  // The surface begins at the top-level window's corner: a client area at 130,90 on screen in a
  // window at 100,50 has its origin at 30,40.
  origin = POINT{screen.x - root->rect.left, screen.y - root->rect.top};
  HRGN visible = visible_region(w, whole_window);
  if (clip) CombineRgn(visible, visible, clip, RGN_AND);
  HDC dc;
  // Only the client area has a lasting DC; a DC for the whole window is a new one each time, even
  // with CS_OWNDC.
  bool own = !whole_window && w->cls && (w->cls->style & CS_OWNDC);
  if (own && w->own_dc) {
    dc = w->own_dc;
    // Own DCs follow their window: its surface may have grown and its client
    // area moved inside the framework-drawn frame since the DC was made.
    gdi_surface_dc_retarget(dc, root->surface, origin);
  } else {
    dc = gdi_surface_dc_create(root->surface, origin);
    if (!dc) {
      DeleteObject(visible);
      return nullptr;
    }
    // The DC carries its window and dc_release, which decides whether it is deleted or kept as the
    // window's own.
    gdi_surface_dc_release_set(dc, window, dc_release);
    if (own) w->own_dc = dc;
  }
  gdi_surface_dc_visible_set(dc, visible);
  // What the DC can reach is what the presenter is shown again.
  RECT reach;
  // Drawing itself is not tracked: the box of all the DC can reach is marked at once, in surface
  // coordinates. A box of 0,0,50,20 with the origin at 30,40 marks 30,40,80,60. A DC that sees
  // nothing marks nothing.
  if (GetRgnBox(visible, &reach) != NULLREGION) {
    OffsetRect(&reach, origin.x, origin.y);
    UnionRect(&root->dirty_area, &root->dirty_area, &reach);
    root->dirty = true;
  }
  DeleteObject(visible);
  return dc;
}

namespace {

HDC window_dc_provider(HWND window) { return window_dc_make(window, false, nullptr); }

// If the window is gone, or the DC is not its own one, the DC is deleted. An own DC may have been
// narrowed to the update region by BeginPaint, so its full visible region is set again before its
// next use.
int dc_release(HWND window, HDC dc) {
  State& s = state();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of_quiet(window);
    if (w && w->own_dc == dc) {
      // The window's own DC stays; it sees its whole visible area again.
      HRGN visible = visible_region(w, false);
      gdi_surface_dc_visible_set(dc, visible);
      DeleteObject(visible);
      return 1;
    }
  }
  // The presenter is shown the result when the thread next looks for
  // messages and finds none, or waits.
  DeleteDC(dc);
  return 1;
}

}  // namespace

// The whole window covers any area marked before, so the old one is replaced rather than united
// with it.
void dirty_all_locked(Window* root) {
  root->dirty = true;
  root->dirty_area = RECT{0, 0, root->rect.right - root->rect.left, root->rect.bottom - root->rect.top};
  thread_changed(root->thread);
}

// The screen's pixel: what the presenter reads of the screen, or else the
// pixel of our own window there.
static COLORREF screen_pixel_provider(int x, int y) {
  uint32_t color = 0;
  if (user_presenter()->screen_pixel(x, y, &color)) return color;
  POINT p{x, y};
  HWND window = WindowFromPoint(p);
  // From here on the point is in client coordinates, as GetPixel on the client DC needs it.
  if (!window || !ScreenToClient(window, &p)) return CLR_INVALID;
  HDC dc = GetDC(window);
  if (!dc) return CLR_INVALID;
  COLORREF pixel = GetPixel(dc, p.x, p.y);
  ReleaseDC(window, dc);
  return pixel;
}

void paint_provider_install() {
  gdi_window_dc_provider_set(window_dc_provider);
  gdi_screen_pixel_provider_set(screen_pixel_provider);
}

// Shows the presenter what changed in this thread's top-level windows. The list is gathered under
// the lock and presented after it is let go, so the presenter is not called with the lock held.
void flush_dirty(DWORD thread) {
  State& s = state();
  struct Shown {
    HWND window;
    cairo_surface_t* surface;
    RECT area;
  };
  std::vector<Shown> shown;
  Presenter* p;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    p = presenter_locked();
    for (Window* t : s.top) {
      if (!t->dirty || t->thread != thread || !t->surface) continue;
      // The mark is cleared even if the window is not presented or the area lies outside it, and
      // then nothing is shown. A window without a surface was passed over above and keeps its
      // mark.
      t->dirty = false;
      RECT window{0, 0, t->rect.right - t->rect.left, t->rect.bottom - t->rect.top}, area;
      // The surface can be larger than the window, so the area is cut to the window: 700 to 900 in
      // a window 800 wide becomes 700 to 800.
      bool any = IntersectRect(&area, &t->dirty_area, &window);
      t->dirty_area = RECT{};
      if (!t->presented || !any) continue;
      cairo_surface_flush(t->surface);
      // The extra reference keeps the pixels alive if the window gets a new surface or loses it
      // once the lock is released; the loop below drops it.
      shown.push_back(Shown{t->handle, cairo_surface_reference(t->surface), area});
    }
  }
  for (Shown& sh : shown) {
    p->window_painted(sh.window, sh.surface, sh.area);
    cairo_surface_destroy(sh.surface);
  }
}

// Tells the presenter which parts of a top-level window show, as rectangles relative to its
// corner. A maximized window is also cut to its monitor's work area, so that borders hanging over
// the edge stay hidden.
void shape_present_locked(Window* w) {
  if (!w->presented || w->parent) return;
  std::vector<RECT> rects;
  if (w->shape) rects = gdi_region_rects(w->shape);
  if (w->maximized && !w->minimized) {
    const RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    RECT work = monitor_work_for_rect_locked(w->rect);
    // From screen to window coordinates: for a window at -4,-4,1924,1044 and a work area of
    // 0,0,1920,1040, the work area becomes 4,4,1924,1044, and that one rectangle is what shows.
    OffsetRect(&work, -w->rect.left, -w->rect.top);
    if (rects.empty()) rects.push_back(whole);
    std::vector<RECT> kept;
    for (const RECT& r : rects) {
      RECT inside;
      if (IntersectRect(&inside, &r, &work)) kept.push_back(inside);
    }
    // Nothing of it on its work area: an empty shape (an empty list would
    // be the whole window).
    if (kept.empty()) kept.push_back(RECT{0, 0, 0, 0});
    // An unshaped window that fits its work area entirely goes back to the empty list, which
    // stands for no shape at all.
    rects = kept.size() == 1 && EqualRect(&kept[0], &whole) && !w->shape ? std::vector<RECT>{} : kept;
  }
  presenter_locked()->window_shape_set(w->handle, rects);
}

}  // namespace user_internal

using user_internal::Children;
using user_internal::Queue;
using user_internal::State;
using user_internal::Window;
using user_internal::flush_dirty;
using user_internal::queue_of;
using user_internal::presenter_locked;
using user_internal::state;
using user_internal::thread_changed;
using user_internal::validate_tree;
using user_internal::window_dc_make;
using user_internal::window_of;
using user_internal::window_of_quiet;

namespace {

// The common path of the invalidate, validate and redraw calls. A null window means every
// top-level window. The region wins over the rectangle if both are given, and with neither the
// whole client area is meant.
BOOL redraw(HWND window, const RECT* rect, HRGN region, UINT flags) {
  State& s = state();
  std::vector<HWND> update_now;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    std::vector<Window*> targets;
    if (!window) {
      targets = s.top;
    } else {
      Window* w = window_of(window);
      if (!w) return FALSE;
      targets.push_back(w);
    }
    for (Window* w : targets) {
      HRGN area = nullptr;
      if (region) {
        area = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(area, region, nullptr, RGN_COPY);
      } else if (rect) {
        area = CreateRectRgnIndirect(rect);
      }
      // RDW_ALLCHILDREN wins if both child flags are set.
      Children children = (flags & RDW_ALLCHILDREN)  ? Children::all
                          : (flags & RDW_NOCHILDREN) ? Children::none
                                                     : Children::unclipped;
      if (flags & RDW_INVALIDATE) invalidate_tree(w, area, (flags & RDW_ERASE) != 0, children);
      if ((flags & RDW_INVALIDATE) && (flags & RDW_FRAME)) frame_invalidate_locked(w);
      if (flags & RDW_INTERNALPAINT) {
        w->internal_paint = true;
        thread_changed(w->thread);
      }
      if (flags & RDW_VALIDATE) validate_tree(w, area, children != Children::none);
      if (flags & RDW_NOINTERNALPAINT) w->internal_paint = false;
      if (flags & RDW_NOERASE) w->erase = false;
      if (area) DeleteObject(area);
      if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) update_now.push_back(w->handle);
    }
  }
  // Only after the lock is released: UpdateWindow takes the same mutex, which is not recursive,
  // and sends messages whose handlers may call back in here. Handles are kept rather than
  // pointers, since such a handler may destroy a window.
  for (HWND h : update_now) UpdateWindow(h);
  return TRUE;
}

}  // namespace

// A reversed rectangle invalidates nothing, yet the call succeeds if the window exists or is null.
// A null window goes on to redraw and reaches every top-level window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (rect && (rect->right < rect->left || rect->bottom < rect->top)) return IsWindow(window) || !window;
  return redraw(window, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
  return redraw(window, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// Unlike InvalidateRect, a null window is refused. The children keep their invalid areas.
BOOL ValidateRect(HWND window, const RECT* rect) {
  if (!window) return FALSE;
  return redraw(window, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND window, HRGN region) {
  if (!window) return FALSE;
  return redraw(window, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
  return redraw(window, rect, region, flags);
}

// Only reads: the update region and the erase flag stay as they are. With nothing invalid the
// rectangle is all zeros and the result FALSE.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w) return FALSE;
  RECT box{0, 0, 0, 0};
  if (w->update) GetRgnBox(w->update, &box);
  if (rect) *rect = box;
  return box.right > box.left && box.bottom > box.top;
}

// Fills a region the caller made and still owns; the result tells its kind, NULLREGION when
// nothing is invalid.
int GetUpdateRgn(HWND window, HRGN region, BOOL) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w || !region) return RGN_ERROR;
  if (!w->update) {
    SetRectRgn(region, 0, 0, 0, 0);
    return NULLREGION;
  }
  return CombineRgn(region, w->update, nullptr, RGN_COPY);
}

// Paints the window and everything below it at once, without waiting for the message loop. Only
// visible windows of the calling thread are painted; those of other threads are passed over.
BOOL UpdateWindow(HWND window) {
  std::vector<HWND> order;
  {
    std::lock_guard<std::mutex> hold(state().lock);
    Window* w = window_of(window);
    if (!w) return FALSE;
    order = subtree_handles(w);
  }
  // The window first, then its children (parents paint below them).
  DWORD me = GetCurrentThreadId();
  for (HWND h : order) {
    bool paint, frame = false;
    {
      std::lock_guard<std::mutex> hold(state().lock);
      // Looked up afresh each time, because a handler run for an earlier window may have destroyed
      // this one.
      Window* w = window_of_quiet(h);
      paint = w && w->thread == me && visible_really(w) && needs_paint(w);
      if (w && w->thread == me && visible_really(w) && w->frame_dirty) {
        // Cleared before the message is sent, so that a frame invalidated while WM_NCPAINT is
        // handled stays marked for the next time.
        w->frame_dirty = false;
        frame = true;
      }
    }
    // The value 1 stands for the whole frame instead of a region handle. The frame comes before
    // the client area.
    if (frame) SendMessageW(h, WM_NCPAINT, 1, 0);
    if (paint) SendMessageW(h, WM_PAINT, 0, 0);
  }
  // Shown now rather than when the thread next runs out of messages.
  flush_dirty(me);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!paint) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Cleared first, so that hdc is null after any failure below and EndPaint has nothing to
  // release.
  std::memset(paint, 0, sizeof(*paint));
  HRGN region;
  bool erase;
  {
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    Window* w = window_of(window);
    if (!w) return nullptr;
    region = CreateRectRgn(0, 0, 0, 0);
    if (w->update) CombineRgn(region, w->update, nullptr, RGN_COPY);
    erase = w->erase;
    // The area is copied, then validated, before any drawing: what is invalidated during the
    // painting stays invalid and brings another WM_PAINT.
    validate_locked(w);
    w->internal_paint = false;
    Queue* q = queue_of(w->thread);
    // The caret stays hidden while its window is painted; EndPaint takes this count back, so each
    // call needs its partner.
    if (q && q->caret_window == window) q->caret_hidden++;
  }
  // Outside the block above, since window_dc_make takes the lock itself. The copied region limits
  // drawing to what was invalid.
  HDC dc = window_dc_make(window, false, region);
  GetRgnBox(region, &paint->rcPaint);
  DeleteObject(region);
  paint->hdc = dc;
  if (!dc) return nullptr;
  paint->fErase = TRUE;
  // A nonzero answer means the window erased its background, and fErase becomes FALSE; on zero it
  // stays TRUE and the erasing is left to the caller.
  if (erase) paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  if (paint->hdc) ReleaseDC(window, paint->hdc);
  std::lock_guard<std::mutex> hold(state().lock);
  // The window may have been destroyed while it painted; then there is no caret count to restore.
  // The check for a count above zero keeps an unmatched call from making it negative.
  if (Window* w = window_of_quiet(window)) {
    Queue* q = queue_of(w->thread);
    if (q && q->caret_window == window && q->caret_hidden > 0) q->caret_hidden--;
  }
  return TRUE;
}

HDC GetWindowDC(HWND window) {
  if (!window) return GetDC(nullptr);
  return window_dc_make(window, true, nullptr);
}

// DCX_INTERSECTRGN keeps drawing inside the region and DCX_EXCLUDERGN outside it; with both, the
// exclusion is used. Without either flag the region is ignored.
HDC GetDCEx(HWND window, HRGN clip, DWORD flags) {
  if (!window) return GetDC(nullptr);
  HRGN used = (flags & DCX_INTERSECTRGN) ? clip : nullptr;
  HRGN excluded = nullptr;
  if ((flags & DCX_EXCLUDERGN) && clip) {
    // Everything but the region.
    excluded = CreateRectRgn(-32768, -32768, 32767, 32767);
    CombineRgn(excluded, excluded, clip, RGN_DIFF);
    used = excluded;
  }
  HDC dc = window_dc_make(window, (flags & DCX_WINDOW) != 0, used);
  if (excluded) DeleteObject(excluded);
  return dc;
}

// A null region takes the shape away. For an unknown window the call returns 0 and the region
// stays with the caller.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw_now) {
  {
    std::lock_guard<std::mutex> hold(state().lock);
    Window* w = window_of(window);
    if (!w) return 0;
    if (w->shape) DeleteObject(w->shape);
    w->shape = region;  // the system owns the region from now on
    if (redraw_now) frame_invalidate_locked(w);
    user_internal::shape_present_locked(w);
  }
  // After the lock is released, because InvalidateRect takes it again.
  if (redraw_now) InvalidateRect(window, nullptr, TRUE);
  return 1;
}

// Copies into the caller's region, so the window's own stays untouched. A window without a shape
// gives RGN_ERROR.
int GetWindowRgn(HWND window, HRGN region) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of(window);
  if (!w || !w->shape || !region) return RGN_ERROR;
  return CombineRgn(region, w->shape, nullptr, RGN_COPY);
}

BOOL ScrollWindow(HWND window, int, int, const RECT* rect, const RECT*) {
  // The scrolled contents are painted again rather than moved.
  return InvalidateRect(window, rect, TRUE);
}

// Reads a pixel straight from the back buffer, at client coordinates, without making a DC, so
// nothing gets marked dirty. Points outside the client area give CLR_INVALID.
COLORREF user_test_pixel(HWND window, int x, int y) {
  std::lock_guard<std::mutex> hold(state().lock);
  Window* w = window_of_quiet(window);
  if (!w) return CLR_INVALID;
  Window* root = root_of(w);
  if (!root->surface) return CLR_INVALID;
  if (x < 0 || y < 0 || x >= w->client.right - w->client.left || y >= w->client.bottom - w->client.top)
    return CLR_INVALID;
  POINT o = client_origin_screen(w);
  int sx = o.x - root->rect.left + x, sy = o.y - root->rect.top + y;
  cairo_surface_flush(root->surface);
  // Checked against the surface as well: the window may have grown since the surface was last
  // fitted, and the read would run past its end.
  if (sx < 0 || sy < 0 || sx >= cairo_image_surface_get_width(root->surface) ||
      sy >= cairo_image_surface_get_height(root->surface))
    return CLR_INVALID;
  const unsigned char* data = cairo_image_surface_get_data(root->surface);
  uint32_t pixel;
  // Rows are a stride apart, which may be more than four bytes per pixel. ARGB32 is a native
  // 32-bit value with red above blue, while a COLORREF has red lowest: 0xFF336699 becomes
  // RGB(0x33, 0x66, 0x99), and alpha is dropped.
  std::memcpy(&pixel, data + sy * cairo_image_surface_get_stride(root->surface) + sx * 4, 4);
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

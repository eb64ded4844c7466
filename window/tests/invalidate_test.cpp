// Invalidation, relayout and window shape: invalidation only when painting
// can happen, one relayout for many requests, the deferred relayout, the
// window regions, the moving and sizing proposals, the frame border and the
// monitor of a window.
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "system/tw_user.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"

namespace {

constexpr WindowStyle kInvalidateBare = WindowStyle::Popup;
constexpr WindowStyle kInvalidateFramed = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Sizable;

class LayoutWindow : public ProbeWindow {
 public:
  int layouts = 0;
  int arranges = 0;
  bool defer = false;
  bool move_in_sizing = false;
  void layout_before() override { ++layouts; }
  void arrange_before_sizing() override { ++arranges; }
  void command(int id) override {
    commands.push_back(id);
    if (id == kCommandRelayout && defer) {
      command_state().result = 1;  // lays out later
      return;
    }
    WindowBase::command(id);
  }
  void sizing_rect_adjust(Rect* rect) override {
    if (move_in_sizing) frame_rect_set(Rect(rect->left, rect->top, rect->left + 399, rect->top + 299), 0);
  }
};

using InvalidateTest = WindowTest;

Rect update_rect(HWND hwnd) {
  RECT r{};
  if (!GetUpdateRect(hwnd, &r, FALSE)) return Rect(0, 0, -1, -1);
  return Rect(r.left, r.top, r.right - 1, r.bottom - 1);
}

TEST_F(InvalidateTest, RequestsBeforeTheWindowLaysOutGiveOneLayout) {
  LayoutWindow w;
  ASSERT_TRUE(w.create(kInvalidateBare | WindowStyle::Show));
  w.layouts = w.arranges = 0;
  // The window answers the relayout command: it will lay out later.
  w.defer = true;
  EXPECT_EQ(w.relayout_request(), 1);
  EXPECT_EQ(w.relayout_request(), 1);
  EXPECT_EQ(w.layouts, 0);
  EXPECT_TRUE(WindowTestAccess::relayout_if_pending(&w));
  EXPECT_EQ(w.layouts, 1);
  EXPECT_EQ(w.arranges, 1);
  EXPECT_FALSE(WindowTestAccess::relayout_if_pending(&w));
  EXPECT_EQ(w.layouts, 1);
  // Answered with 0: laid out at once, once per request.
  w.defer = false;
  EXPECT_EQ(w.relayout_request(), 0);
  EXPECT_EQ(w.layouts, 2);
  EXPECT_EQ(w.state_words().flags & kStateRelayoutPending, 0u);
  // A hidden window lays out without arranging or invalidating.
  ShowWindow(w.hwnd(), SW_HIDE);
  w.relayout_request();
  EXPECT_EQ(w.layouts, 3);
  EXPECT_EQ(w.arranges, 2);
  // Without a native window nothing happens.
  LayoutWindow none;
  EXPECT_EQ(none.relayout_request(), 0);
  none.relayout_now();
  EXPECT_EQ(none.layouts, 0);
}

TEST_F(InvalidateTest, InvalidationOnlyWhenPaintingCanHappen) {
  LayoutWindow w;
  ASSERT_TRUE(w.create(kInvalidateBare | WindowStyle::Show));
  UpdateWindow(w.hwnd());
  ASSERT_EQ(w.state_words().flags2 & kState2PaintPending, 0u);
  struct Case {
    const char* name;
    void (*set)(LayoutWindow&);
    void (*undo)(LayoutWindow&);
  };
  const Case refusing[] = {
      {"hidden", [](LayoutWindow& x) { ShowWindow(x.hwnd(), SW_HIDE); },
       [](LayoutWindow& x) { ShowWindow(x.hwnd(), SW_SHOWNA); }},
      {"minimized", [](LayoutWindow& x) { ShowWindow(x.hwnd(), SW_MINIMIZE); },
       [](LayoutWindow& x) { ShowWindow(x.hwnd(), SW_RESTORE); }},
      {"painting", [](LayoutWindow& x) { WindowTestAccess::window_guards(&x).paint = true; },
       [](LayoutWindow& x) { WindowTestAccess::window_guards(&x).paint = false; }},
  };
  for (const Case& c : refusing) {
    SCOPED_TRACE(c.name);
    c.set(w);
    ValidateRect(w.hwnd(), nullptr);
    EXPECT_FALSE(WindowTestAccess::can_invalidate(&w));
    w.invalidate();
    w.invalidate_client_rect(Rect(0, 0, 9, 9));
    EXPECT_EQ(w.state_words().flags2 & kState2PaintPending, 0u);
    EXPECT_TRUE(update_rect(w.hwnd()).is_empty());
    c.undo(w);
    UpdateWindow(w.hwnd());
  }
  // A visible window: the whole client area, once until it is painted.
  ValidateRect(w.hwnd(), nullptr);
  Rect client;
  w.client_rect_get(&client);
  w.invalidate();
  EXPECT_NE(w.state_words().flags2 & kState2PaintPending, 0u);
  EXPECT_EQ(update_rect(w.hwnd()), client);
  ValidateRect(w.hwnd(), nullptr);
  w.invalidate();
  EXPECT_TRUE(update_rect(w.hwnd()).is_empty());
  w.state_words().flags2 &= ~kState2PaintPending;
  // Parts of it are cut to the adjusted client area; paint pending stays
  // clear.
  int bar = 0;
  w.client_area_reserve(&bar, Rect(0, 0, client.right, 29));
  UpdateWindow(w.hwnd());
  w.state_words().flags2 &= ~kState2PaintPending;
  ValidateRect(w.hwnd(), nullptr);
  w.invalidate_client_rect(Rect(0, 0, 50, 50));
  EXPECT_EQ(update_rect(w.hwnd()), Rect(0, 30, 50, 50));
  EXPECT_EQ(w.state_words().flags2 & kState2PaintPending, 0u);
  ValidateRect(w.hwnd(), nullptr);
  w.invalidate_client_rect(Rect(0, 0, 50, 20));  // wholly inside the bar
  w.invalidate_client_rect(Rect(10, 40, 5, 50));  // empty
  EXPECT_TRUE(update_rect(w.hwnd()).is_empty());
  // Canvas rectangles lose the canvas origin first.
  w.origin_set(Point(100, 100));
  WindowTestAccess::invalidate_scaled_rect(&w, Rect(110, 140, 119, 149));
  EXPECT_EQ(update_rect(w.hwnd()), Rect(10, 40, 19, 49));
  ValidateRect(w.hwnd(), nullptr);
  w.invalidate_rect(Rect(120, 150, 129, 159));
  EXPECT_EQ(update_rect(w.hwnd()), Rect(20, 50, 29, 59));
  w.origin_restore();
}

TEST_F(InvalidateTest, WindowRegionFollowsTheRegionKind) {
  LayoutWindow w;
  ASSERT_TRUE(w.create(kInvalidateFramed | WindowStyle::Show));
  ASSERT_GT(w.frame_layout().border, 0);
  w.frame_rect_set(Rect(100, 100, 499, 399), 1);
  Rect r;
  w.window_rect_get(&r);
  struct Case {
    int kind;
    bool applied;
    bool top_left_in;
    bool bottom_left_in;
  };
  const Case cases[] = {{2, true, true, true}, {3, true, false, false}, {5, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    w.frame_layout().region_kind = c.kind;
    EXPECT_EQ(WindowTestAccess::shape_apply(&w), c.applied);
    HRGN region = WindowTestAccess::region_get(&w, nullptr);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(PtInRegion(region, 0, 0) != 0, c.top_left_in);
    EXPECT_EQ(PtInRegion(region, 0, r.bottom) != 0, c.bottom_left_in);
    EXPECT_TRUE(PtInRegion(region, r.right / 2, r.bottom / 2));
    EXPECT_FALSE(PtInRegion(region, r.right + 1, r.bottom / 2));
    DeleteObject(region);
    // The same shape again is left alone: no redraw is asked.
    ValidateRect(w.hwnd(), nullptr);
    EXPECT_TRUE(WindowTestAccess::shape_apply(&w));
    EXPECT_TRUE(update_rect(w.hwnd()).is_empty());
  }
  // A rounded window that is maximized gets a plain rectangle.
  w.frame_layout().region_kind = 3;
  ASSERT_TRUE(w.maximize(true, 0));
  ASSERT_TRUE(WindowTestAccess::shape_apply(&w));
  w.window_rect_get(&r);
  HRGN region = WindowTestAccess::region_get(&w, nullptr);
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  EXPECT_TRUE(PtInRegion(region, r.right, r.bottom));
  DeleteObject(region);
  // No region for kinds 0 and 1 of a native frame.
  w.frame_layout().region_kind = 1;
  EXPECT_FALSE(WindowTestAccess::shape_apply(&w));
  // The kind a frame gives: the "Corners" setting for the custom frame.
  w.frame_layout().region_kind = 0;
  EXPECT_EQ(WindowTestAccess::region_kind_get(&w), 3);
  LayoutWindow bare;
  ASSERT_TRUE(bare.create(kInvalidateBare));
  EXPECT_EQ(WindowTestAccess::region_kind_get(&bare), 2);
}

TEST_F(InvalidateTest, SizingAndMovingProposals) {
  LayoutWindow w;
  ASSERT_TRUE(w.create(kInvalidateFramed | WindowStyle::Show));
  w.frame_rect_set(Rect(100, 100, 499, 399), 1);
  WindowTestAccess::min_size_set(&w, Size(200, 150));
  // Below the minimum: grown, answered TRUE; a proposal that respects it is
  // left alone and answered FALSE.
  RECT proposal{100, 100, 150, 150};
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposal)), TRUE);
  EXPECT_EQ(proposal.right, 300);
  EXPECT_EQ(proposal.bottom, 250);
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&proposal)), FALSE);
  EXPECT_EQ(proposal.right, 300);
  // Moving to a rectangle while sizing changes the proposal, not the window.
  w.move_in_sizing = true;
  Rect before;
  w.screen_rect_get(&before);
  RECT moved{10, 20, 250, 250};
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&moved)), TRUE);
  EXPECT_EQ(moved.right, 410);
  EXPECT_EQ(moved.bottom, 320);
  Rect after;
  w.screen_rect_get(&after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(w.frame_layout().sizing_proposal, nullptr);
  w.move_in_sizing = false;
  // A window that is not fixed moves where it is dragged.
  RECT drag{0, 0, 400, 300};
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_MOVING, 0, reinterpret_cast<LPARAM>(&drag)), FALSE);
  EXPECT_EQ(drag.left, 0);
  // A fixed window stays on its fixed rectangle.
  WindowTestAccess::fixed_rect_set(&w, Rect(50, 60, 449, 359));
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_MOVING, 0, reinterpret_cast<LPARAM>(&drag)), TRUE);
  EXPECT_EQ(drag.left, 50);
  EXPECT_EQ(drag.top, 60);
  EXPECT_EQ(drag.right, 450);
  EXPECT_EQ(drag.bottom, 360);
  RECT size{50, 60, 600, 600};
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&size)), TRUE);
  EXPECT_EQ(size.right, 450);
  // A maximized window keeps its maximized rectangle.
  LayoutWindow big;
  ASSERT_TRUE(big.create(kInvalidateFramed | WindowStyle::Show));
  ASSERT_TRUE(big.maximize(true, 0));
  Rect maximized = WindowTestAccess::maximized_rect_get(&big, 0);
  RECT any{0, 0, 10, 10};
  EXPECT_EQ(SendMessageW(big.hwnd(), WM_MOVING, 0, reinterpret_cast<LPARAM>(&any)), TRUE);
  EXPECT_EQ(Rect(any.left, any.top, any.right - 1, any.bottom - 1), maximized);
}

TEST_F(InvalidateTest, CustomFrameLeavesTheClientAreaInsideItsFrame) {
  LayoutWindow w;
  ASSERT_TRUE(w.create(kInvalidateFramed | WindowStyle::Show));
  w.commands.clear();
  w.frame_rect_set(Rect(100, 100, 499, 399), 1);
  Rect client;
  w.client_rect_get(&client);
  EXPECT_EQ(client.width(), 400 - WindowTestAccess::frame_horizontal_get(&w));
  EXPECT_EQ(client.height(), 300 - WindowTestAccess::frame_vertical_get(&w));
  EXPECT_EQ(w.frame_layout().client_rect_window,
            Rect(WindowTestAccess::frame_left_get(&w), WindowTestAccess::frame_top_get(&w),
                 399 - WindowTestAccess::frame_left_get(&w), 299 - WindowTestAccess::frame_bottom_get(&w)));
  EXPECT_GT(WindowTestAccess::frame_top_get(&w), WindowTestAccess::frame_bottom_get(&w));  // the caption
  EXPECT_EQ(WindowTestAccess::nonclient_size_get(&w),
            Size(WindowTestAccess::frame_horizontal_get(&w), WindowTestAccess::frame_vertical_get(&w)));
  EXPECT_NE(std::find(w.commands.begin(), w.commands.end(), kCommandRelayout), w.commands.end());
}

// Draws the frame border into a white bitmap of the window's size.
struct BorderShot {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Canvas canvas;
  BorderShot(WindowBase& w, FrameBorderFlag flags) {
    Rect r;
    w.window_rect_get(&r);
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, r.width(), r.height());
    old = SelectObject(dc, bitmap);
    canvas.dc_attach(dc);
    canvas.rect_fill(r, Color::from_rgb(255, 255, 255));
    WindowTestAccess::frame_border_paint(&w, &canvas, flags);
  }
  ~BorderShot() {
    canvas.dc_attach(nullptr);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) { return GetPixel(dc, x, y); }
};

TEST_F(InvalidateTest, FrameBorderOfCustomFrameWindows) {
  constexpr COLORREF kWhite = 0xFFFFFF;
  LayoutWindow bare;
  ASSERT_TRUE(bare.create(kInvalidateBare | WindowStyle::Show));
  EXPECT_EQ(bare.frame_layout().border, 0);
  {
    BorderShot shot(bare, FrameBorderFlag::Render);
    EXPECT_EQ(shot.at(0, 0), kWhite);
  }
  LayoutWindow w;
  ASSERT_TRUE(w.create(kInvalidateFramed | WindowStyle::Show));
  w.frame_rect_set(Rect(100, 100, 499, 399), 1);
  ASSERT_GT(w.frame_layout().border, 0);
  w.frame_layout().region_kind = 2;
  WindowTestAccess::shape_apply(&w);
  {
    BorderShot shot(w, FrameBorderFlag::None);
    EXPECT_EQ(shot.at(200, 0), 0u);  // the black edge
    EXPECT_NE(shot.at(200, 1), kWhite);
    EXPECT_EQ(shot.at(200, 150), kWhite);  // the client area is not touched
  }
  // Fully maximized: only when rendered into a canvas, and never the edge.
  ASSERT_TRUE(w.maximize(true, 0));
  {
    BorderShot shot(w, FrameBorderFlag::None);
    EXPECT_EQ(shot.at(200, 0), kWhite);
  }
  {
    BorderShot shot(w, FrameBorderFlag::Render);
    EXPECT_NE(shot.at(200, 0), kWhite);
    EXPECT_NE(shot.at(200, 0), 0u);
  }
}

TEST_F(InvalidateTest, TheFrameBorderTakesTheThicknessOfItsKind) {
  constexpr WindowStyle kFixed = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::ThinBorder;
  for (double thickness : {0.25, 2.0, 0.0, 10.0}) {
    SCOPED_TRACE(thickness);
    Var v;
    v.set_double(thickness);
    setting_store(kSettingSizableBorderThickness, v, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
    v.set_double(thickness * 2);  // so that the two kinds cannot stand in for each other
    setting_store(kSettingStaticBorderThickness, v, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
    struct Kind {
      const char* name;
      WindowStyle style;
      int border;
    } kinds[] = {{"sizable", kInvalidateFramed, tws_window_border_thickness_sizable_get()},
                 {"fixed size", kFixed, tws_window_border_thickness_static_get()}};
    for (const Kind& k : kinds) {
      SCOPED_TRACE(k.name);
      LayoutWindow w;
      ASSERT_TRUE(w.create(k.style | WindowStyle::Show));
      w.frame_rect_set(Rect(100, 100, 499, 399), 1);
      EXPECT_EQ(w.frame_layout().border, k.border);
      // The client area starts inside the border on the left.
      RECT frame{};
      GetWindowRect(w.hwnd(), &frame);
      POINT origin{0, 0};
      ClientToScreen(w.hwnd(), &origin);
      EXPECT_EQ(origin.x - frame.left, k.border);
    }
  }
}

bool two_monitors(std::vector<DisplayMonitorSource>* out) {
  out->push_back({Rect(0, 0, 999, 799), Rect(0, 0, 999, 769), true});
  out->push_back({Rect(1000, 0, 1999, 799), Rect(1000, 0, 1999, 769), false});
  return true;
}

TEST_F(InvalidateTest, MonitorOfAWindowAndMovingToAnother) {
  display_monitors_source_set(two_monitors);
  display_monitors_refresh();
  {
    LayoutWindow owner, owned;
    ASSERT_TRUE(owner.create(kInvalidateBare | WindowStyle::Show));
    owner.frame_rect_set(Rect(1100, 100, 1399, 299), 1);
    EXPECT_EQ(WindowTestAccess::monitor_index_get(&owner), 1);
    Rect r;
    WindowTestAccess::monitor_rect_get(&owner, &r);
    EXPECT_EQ(r, Rect(1000, 0, 1999, 799));
    EXPECT_EQ(owner.work_area_get(), Rect(1000, 0, 1999, 769));
    // Straddling: the monitor with the larger share.
    owner.frame_rect_set(Rect(900, 100, 1199, 299), 1);
    EXPECT_EQ(WindowTestAccess::monitor_index_get(&owner), 1);
    // A window without a rectangle asks its owner.
    owned.owner_link_set(&owner);
    EXPECT_EQ(WindowTestAccess::monitor_index_get(&owned), 1);
    WindowTestAccess::monitor_rect_get(&owned, &r);
    EXPECT_EQ(r, Rect(1000, 0, 1999, 799));
    // Moved to the first monitor: kept inside it, size kept.
    owner.frame_rect_set(Rect(1100, 100, 1399, 299), 1);
    EXPECT_TRUE(WindowTestAccess::move_to_monitor(&owner, 0));
    owner.screen_rect_get(&r);
    EXPECT_EQ(r, Rect(700, 100, 999, 299));
    // Larger than the monitor: shrunk to it.
    owner.frame_rect_set(Rect(1000, 0, 2199, 299), 1);
    EXPECT_TRUE(WindowTestAccess::move_to_monitor(&owner, 0));
    owner.screen_rect_get(&r);
    EXPECT_EQ(r, Rect(0, 0, 999, 299));
  }
  display_monitors_source_set(nullptr);
  display_monitors_refresh();
}

}  // namespace

// Window geometry and state: rectangles and their coordinate systems, the
// client area that bars reserve, owner links, showing and activation, the
// caret, the canvas's origin stack and the message helpers.
#include "draw/tw_canvas_units.h"
#include "draw/tw_margins.h"
#include "system/tw_user.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"

namespace {

// Used by the tests that need a captioned top-level window and do not compare exact client
// coordinates.
constexpr WindowStyle kGeometryPlain = WindowStyle::Caption | WindowStyle::SystemMenu;
// No caption and no border: the whole window is client area.
constexpr WindowStyle kGeometryBare = WindowStyle::Popup;

// A window that counts its layouts.
class GeometryWindow : public ProbeWindow {
 public:
  // Counted from the creation of the object; a test that measures one operation sets it back to 0
  // first.
  int layouts = 0;
  void layout_before() override { ++layouts; }
};

using GeometryTest = WindowTest;

// Places a created window at a screen rectangle (inclusive).
void place(WindowBase& w, const Rect& r) { w.frame_rect_set(r, 1); }

// Both edges belong to the rectangle, so a width is right - left + 1: a frame from 100 to 399 is
// 300 wide, and its window rectangle runs from 0 to 299.
TEST_F(GeometryTest, RectanglesIncludeTheirRightAndBottomEdges) {
  struct Case {
    Rect frame;
    Rect window;
    Size size;
  };
  // The second row is the smallest window, where all edges coincide and the size is still 1 x 1.
  // The third crosses zero: from -20 to 79 is 100 columns, in a single row.
  const Case cases[] = {
      {{100, 50, 399, 249}, {0, 0, 299, 199}, {300, 200}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1}},
      {{-20, 10, 79, 10}, {0, 0, 99, 0}, {100, 1}},
  };
  GeometryWindow w;
  ASSERT_TRUE(w.create(kGeometryBare));
  for (const Case& c : cases) {
    // The left edge differs in each row (100, 0, -20), so it is enough to tell which case failed.
    SCOPED_TRACE(c.frame.left);
    place(w, c.frame);
    Rect r;
    ASSERT_TRUE(w.screen_rect_get(&r));
    EXPECT_EQ(r, c.frame);
    ASSERT_TRUE(w.frame_rect_get(&r));
    EXPECT_EQ(r, c.frame);
    ASSERT_TRUE(w.window_rect_get(&r));
    EXPECT_EQ(r, c.window);
    EXPECT_EQ(w.window_size_get(), c.size);
    // The native frame leaves the whole window to the client area.
    ASSERT_TRUE(w.client_rect_get(&r));
    EXPECT_EQ(r, c.window);
    EXPECT_EQ(w.client_size_get(), c.size);
    EXPECT_EQ(w.client_width_get(), c.size.width);
    EXPECT_EQ(WindowTestAccess::client_height_get(&w), c.size.height);
    WindowTestAccess::client_rect_screen_get(&w, &r);
    EXPECT_EQ(r, c.frame);
  }
  // Without a native window every rectangle is all zero.
  GeometryWindow none;
  // Filled with other values first, so that the checks prove the getters write zeros on failure
  // instead of leaving the output alone. A zero rectangle also describes one pixel at the origin,
  // so the return value is what tells failure.
  Rect r{1, 2, 3, 4};
  EXPECT_FALSE(none.screen_rect_get(&r));
  EXPECT_EQ(r, Rect());
  r = Rect{1, 2, 3, 4};
  EXPECT_FALSE(none.client_rect_get(&r));
  EXPECT_EQ(r, Rect());
  EXPECT_EQ(none.client_origin_screen_get(), Point());
}

TEST_F(GeometryTest, ClientSizeAndHeightMoveTheFrameByTheDifference) {
  GeometryWindow w;
  ASSERT_TRUE(w.create(kGeometryBare | WindowStyle::Sizable));
  place(w, Rect(100, 50, 399, 249));
  Size frame = w.window_size_get();
  Size client = w.client_size_get();
  // Measured from the live window, so the expectations below hold whatever the frame takes, even
  // if it is nothing.
  Size nonclient(frame.width - client.width, frame.height - client.height);
  w.client_size_set(Size(250, 120));
  EXPECT_EQ(w.client_size_get(), Size(250, 120));
  Rect r;
  w.screen_rect_get(&r);
  // The left and top edges stay put and the right and bottom ones move. If the frame takes
  // nothing, the result is (100, 50, 349, 169).
  EXPECT_EQ(r, Rect(100, 50, 100 + 250 + nonclient.width - 1, 50 + 120 + nonclient.height - 1));
  // Changes the height from 120 to 100 and must leave the width of 250 alone.
  WindowTestAccess::client_height_set(&w, 100);
  EXPECT_EQ(w.client_size_get(), Size(250, 100));
  // A fixed window keeps its height.
  w.state_words().flags |= kStateFixed;
  WindowTestAccess::client_height_set(&w, 300);
  EXPECT_EQ(WindowTestAccess::client_height_get(&w), 100);
}

TEST_F(GeometryTest, ConversionsBetweenScreenWindowClientAndCanvas) {
  GeometryWindow w;
  ASSERT_TRUE(w.create(kGeometryBare));
  // Puts the client origin at screen (100, 50), so every conversion to the screen in the table
  // adds that offset and every one from it subtracts it.
  place(w, Rect(100, 50, 399, 249));
  struct Case {
    const char* name;
    // A plain function pointer serves both kinds of row: a lambda without captures converts to it,
    // and the test access helpers already have this signature.
    void (*convert)(const WindowBase*, Point&);
    Point in;
    Point out;
  };
  const Case cases[] = {
      {"client to screen", [](const WindowBase* x, Point& p) { x->point_client_to_screen(p); }, {10, 20}, {110, 70}},
      {"screen to client", [](const WindowBase* x, Point& p) { x->point_screen_to_client(p); }, {110, 70}, {10, 20}},
      {"to screen", [](const WindowBase* x, Point& p) { x->point_to_screen(p); }, {10, 20}, {110, 70}},
      {"from screen", WindowTestAccess::point_from_screen, {110, 70}, {10, 20}},
      {"screen to window", WindowTestAccess::point_screen_to_window, {101, 52}, {1, 2}},
      {"window to screen", WindowTestAccess::point_window_to_screen, {1, 2}, {101, 52}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point p = c.in;
    c.convert(&w, p);
    EXPECT_EQ(p, c.out);
  }
  Rect r(0, 0, 9, 9);
  // Both corners move by the same offset, so the 10 x 10 size survives the way there and back.
  w.rect_client_to_screen(r);
  EXPECT_EQ(r, Rect(100, 50, 109, 59));
  WindowTestAccess::rect_from_screen(&w, r);
  EXPECT_EQ(r, Rect(0, 0, 9, 9));

  // The device context's window origin moves canvas coordinates.
  ASSERT_NE(w.hdc_get(), nullptr);
  // Answers the origin that was in force before, and saves it for the origin_restore further down.
  EXPECT_EQ(w.origin_set(Point(5, 7)), Point(0, 0));
  EXPECT_EQ(WindowTestAccess::origin_get(&w), Point(5, 7));
  Point p(10, 20);
  w.point_to_screen(p);  // canvas (10, 20) is client (5, 13)
  // The origin is subtracted before the client offset is added: 10 - 5 + 100 = 105 and 20 - 7 + 50
  // = 63.
  EXPECT_EQ(p, Point(105, 63));
  WindowTestAccess::point_from_screen(&w, p);
  EXPECT_EQ(p, Point(10, 20));
  w.client_rect_canvas_get(&r);
  // The client rectangle (0, 0, 299, 199) seen from the canvas is shifted by the origin: 299 + 5 =
  // 304 and 199 + 7 = 206.
  EXPECT_EQ(r, Rect(5, 7, 304, 206));
  EXPECT_EQ(w.origin_restore(), Point(0, 0));

  // An anisotropic canvas of scale 2: canvas units are half pixels.
  w.mapping_push();
  w.mapping_anisotropic_set();
  // One pixel stands for two canvas units. The mapping was pushed beforehand, so the pop at the
  // end can undo both this and the anisotropic mode.
  w.extents_set(Size(1, 1), Size(2, 2));
  ASSERT_TRUE(w.mapping_anisotropic_get());
  p = Point(110, 70);
  WindowTestAccess::point_from_screen(&w, p);
  // Screen (110, 70) is client (10, 20), which doubles to canvas (20, 40). The next call halves it
  // again before adding the client offset.
  EXPECT_EQ(p, Point(20, 40));
  WindowTestAccess::point_unscaled_to_screen(&w, p);
  EXPECT_EQ(p, Point(110, 70));
  WindowTestAccess::client_rect_scaled_get(&w, &r);
  // The inclusive corners are scaled, 299 * 2 = 598 and 199 * 2 = 398, whereas the scaled height
  // below comes from the size, 200 * 2 = 400. The rectangle therefore spans one unit less than the
  // scaled height.
  EXPECT_EQ(r, Rect(0, 0, 598, 398));
  EXPECT_EQ(WindowTestAccess::client_height_scaled_get(&w), 400);
  w.mapping_pop();
}

TEST_F(GeometryTest, CanvasOriginStack) {
  GeometryWindow w;
  ASSERT_TRUE(w.create(kGeometryPlain | WindowStyle::Show));
  EXPECT_EQ(w.origin_set(Point(10, 20)), Point(0, 0));
  // The answer is the origin now in force, not the (10, 20) that was just dropped.
  EXPECT_EQ(w.origin_restore(), Point(0, 0));
  EXPECT_EQ(w.origin_current_get(), Point(0, 0));
  // An empty stack changes nothing and answers the current origin.
  w.origin_raw_set(Point(3, 4));
  EXPECT_EQ(w.origin_restore(), Point(3, 4));
  EXPECT_EQ(w.origin_current_get(), Point(3, 4));
  w.origin_save();
  // Answers the origin it replaces; the saved (3, 4) must still come back from the restore that
  // follows.
  EXPECT_EQ(w.origin_reset(), Point(3, 4));
  EXPECT_EQ(w.origin_restore(), Point(3, 4));
  w.origin_reset();
  // Detached canvases and empty rectangles.
  Canvas detached;
  // Without a device context there is no origin to move, so the call answers zero.
  EXPECT_EQ(detached.origin_set(Point(1, 1)), Point(0, 0));
  EXPECT_TRUE(detached.rect_invisible(Rect(0, 0, 5, 5)));
  // With inclusive edges a right edge one below the left one means a width of 4 - 5 + 1 = 0, which
  // is empty.
  EXPECT_TRUE(w.rect_invisible(Rect(5, 5, 4, 4)));
}

TEST_F(GeometryTest, ReservationsCutTheClientAreaAndRequestOneRelayout) {
  GeometryWindow w;
  ASSERT_TRUE(w.create(kGeometryBare));
  place(w, Rect(100, 50, 399, 249));
  Rect r;
  w.client_area_get(&r);
  EXPECT_EQ(r, Rect(0, 0, 299, 199));
  // The addresses of these variables are the keys of the reservations; their values play no part.
  int key_top = 0, key_left = 0;
  // The creation leaves a layout waiting. Running it here keeps it out of the count below.
  WindowTestAccess::relayout_if_pending(&w);
  w.layouts = 0;
  w.client_area_reserve(&key_top, Rect(0, 0, 299, 29));
  // The same key with the same rectangle changes nothing, so it asks for no second layout and the
  // count stays at 1.
  w.client_area_reserve(&key_top, Rect(0, 0, 299, 29));
  EXPECT_EQ(w.layouts, 1);
  w.client_area_get(&r);
  // The strip covers rows 0 to 29, so the free area begins at row 30.
  EXPECT_EQ(r, Rect(0, 30, 299, 199));
  // This strip overlaps the top one in the corner. Each cuts only its own side, which gives (50,
  // 30) as the new top left.
  w.client_area_reserve(&key_left, Rect(0, 0, 49, 199));
  w.client_area_get(&r);
  EXPECT_EQ(r, Rect(50, 30, 299, 199));
  w.client_area_release(&key_top);
  w.client_area_get(&r);
  // Releasing one key gives back its rows and leaves the cut of the other key in place.
  EXPECT_EQ(r, Rect(50, 0, 299, 199));
  w.layouts = 0;
  w.client_area_release(&key_top);  // not reserved: nothing happens
  EXPECT_EQ(w.layouts, 0);
  w.client_area_release(&key_left);
  w.client_area_get(&r);
  EXPECT_EQ(r, Rect(0, 0, 299, 199));
  // A size change is seen without any reservation change.
  place(w, Rect(100, 50, 199, 149));
  // The free area is worked out from the current client size, so the 100 x 100 window answers 0 to
  // 99 although nothing was reserved or released since the move.
  w.client_area_get(&r);
  EXPECT_EQ(r, Rect(0, 0, 99, 99));
}

TEST_F(GeometryTest, OwnerLinks) {
  GeometryWindow a, b, child;
  ASSERT_TRUE(a.create(kGeometryPlain));
  ASSERT_TRUE(b.create(kGeometryPlain));
  ASSERT_TRUE(child.create(kGeometryPlain));
  child.parent_set(&a);
  EXPECT_EQ(child.owner(), &a);
  EXPECT_EQ(child.window_links().parent_handle, a.hwnd());
  // The link is kept on both sides: the child knows its owner, and the owner lists the child. A
  // change of owner has to update both.
  EXPECT_EQ(a.window_links().owned_windows, std::vector<WindowBase*>{&child});
  // The child is already in the list, so adding it again is refused and no duplicate arises.
  EXPECT_FALSE(WindowTestAccess::owned_add(&a, &child));
  // A dead new owner leaves every link as it was.
  auto* dead = new GeometryWindow;
  delete dead;
  child.parent_set(dead);
  EXPECT_EQ(child.owner(), &a);
  EXPECT_EQ(child.window_links().parent_handle, a.hwnd());
  // A window cannot own itself; such a link would make the walk up the owners endless. The old
  // owner stays.
  child.parent_set(&child);
  EXPECT_EQ(child.owner(), &a);
  // Moving to another owner.
  child.parent_set(&b);
  EXPECT_TRUE(a.window_links().owned_windows.empty());
  EXPECT_EQ(b.window_links().owned_windows, std::vector<WindowBase*>{&child});
  // The child's owner b has no owner of its own, so the walk up ends there.
  EXPECT_EQ(WindowTestAccess::root_get(&child), &b);
  EXPECT_EQ(WindowTestAccess::root_owner_get(&child), &b);
  EXPECT_EQ(WindowTestAccess::root_owner_handle_get(&child), b.hwnd());
  EXPECT_EQ(WindowTestAccess::root_owner_get(nullptr), nullptr);
  EXPECT_EQ(WindowTestAccess::root_owner_handle_get(nullptr), nullptr);
  // A dead owner met on the way up is unlinked.
  b.owner_link_set(dead);
  EXPECT_EQ(WindowTestAccess::root_owner_get(&child), &b);
  EXPECT_EQ(b.owner(), nullptr);
  // owned_remove clears the modal-child and related-window links.
  b.window_links().modal_child = &child;
  b.window_links().related_window = &child;
  EXPECT_TRUE(WindowTestAccess::owned_remove(&b, &child));
  EXPECT_EQ(b.window_links().modal_child, nullptr);
  EXPECT_EQ(b.window_links().related_window, nullptr);
  // The first call took the child out of the list, so the second finds nothing to remove.
  EXPECT_FALSE(WindowTestAccess::owned_remove(&b, &child));
}

TEST_F(GeometryTest, MinimizedAndHiddenFollowTheOwnerChain) {
  GeometryWindow owner, owned;
  ASSERT_TRUE(owner.create(kGeometryPlain | WindowStyle::Show));
  owned.owner_link_set(&owner);
  ASSERT_TRUE(owned.create(kGeometryPlain | WindowStyle::Show));
  EXPECT_FALSE(owned.is_minimized());
  EXPECT_FALSE(WindowTestAccess::owner_hidden(&owned));
  // Only the framework's own flag is set; the native window is not minimized. This shows that the
  // query reads the flag, here and on the owners above.
  owner.state_words().flags |= kStateMinimized;
  EXPECT_TRUE(owner.is_minimized());
  EXPECT_TRUE(owned.is_minimized());
  // A minimized owner counts as hidden too, although its native window is still visible.
  EXPECT_TRUE(WindowTestAccess::owner_hidden(&owned));
  // A menu or balloon window stops the walk.
  owned.window_identity().kind = 1;
  EXPECT_FALSE(owned.is_minimized());
  owned.window_identity().kind = 0;
  // Cleared before the owner is hidden, so that the checks below see hiding alone: it must not
  // make the owned window count as minimized.
  owner.state_words().flags &= ~kStateMinimized;
  ShowWindow(owner.hwnd(), SW_HIDE);
  EXPECT_FALSE(owned.is_minimized());
  EXPECT_TRUE(WindowTestAccess::owner_hidden(&owned));
  // Activating a window whose owner is hidden minimizes it (with its owner
  // chain) instead.
  EXPECT_TRUE(owned.activate_window());
  EXPECT_TRUE(owned.is_minimized());
  // The call above answers true although the window did not become active, so its result alone
  // does not prove activation.
  EXPECT_NE(GetActiveWindow(), owned.hwnd());
}

TEST_F(GeometryTest, ShowingHidingAndBringingToFront) {
  GeometryWindow owner, modal, other;
  ASSERT_TRUE(other.create(kGeometryPlain | WindowStyle::Show));
  ASSERT_TRUE(owner.create(kGeometryPlain));
  EXPECT_FALSE(IsWindowVisible(owner.hwnd()));
  // Showing does not activate; the first showing runs the layout that
  // waited since the creation.
  EXPECT_TRUE(owner.show(true));
  EXPECT_EQ(owner.layouts, 1);
  // The answer tells whether the visibility changed, so showing a visible window gives false and
  // runs no further layout.
  EXPECT_FALSE(owner.show(true));
  EXPECT_EQ(owner.layouts, 1);
  EXPECT_TRUE(IsWindowVisible(owner.hwnd()));
  EXPECT_NE(GetActiveWindow(), owner.hwnd());
  // The show lock refuses.
  WindowTestAccess::window_locks(&owner).show = 1;
  EXPECT_FALSE(owner.show(false));
  EXPECT_TRUE(IsWindowVisible(owner.hwnd()));
  WindowTestAccess::window_locks(&owner).show = 0;
  EXPECT_TRUE(owner.show(false));  // it was visible
  EXPECT_FALSE(IsWindowVisible(owner.hwnd()));
  // Bringing to front shows the window and activates its modal child.
  modal.owner_link_set(&owner);
  ASSERT_TRUE(modal.create(kGeometryPlain | WindowStyle::Modal));
  // bring_to_front depends on this link: it is how the owner finds the modal window that has to be
  // activated in its place.
  EXPECT_EQ(owner.window_links().modal_child, &modal);
  EXPECT_TRUE(owner.bring_to_front());
  EXPECT_TRUE(IsWindowVisible(owner.hwnd()));
  EXPECT_TRUE(IsWindowVisible(modal.hwnd()));
  EXPECT_EQ(GetActiveWindow(), modal.hwnd());
  // Called on the owner, it answers the modal child, the window that takes the activation.
  EXPECT_EQ(WindowTestAccess::show_up_owner_chain(&owner), &modal);
  // The z-order lock stops it.
  WindowTestAccess::window_locks(&owner).z_order = 1;
  // With this lock held, all four ways to the front answer false: bringing to front, restoring,
  // activating and taking the foreground.
  EXPECT_FALSE(owner.bring_to_front());
  EXPECT_FALSE(owner.restore_and_activate());
  EXPECT_FALSE(owner.activate_window());
  EXPECT_FALSE(WindowTestAccess::foreground_take(&owner));
  WindowTestAccess::window_locks(&owner).z_order = 0;
  // The activation lock only asks.
  modal.close(CloseFlag::Forced);
  WindowTestAccess::activate_native(&other);
  // Another window must be active first, or the check after the locked call would prove nothing.
  ASSERT_EQ(GetActiveWindow(), other.hwnd());
  WindowTestAccess::window_locks(&owner).activate = 1;
  WindowTestAccess::activate_native(&owner);
  EXPECT_EQ(GetActiveWindow(), other.hwnd());
  WindowTestAccess::window_locks(&owner).activate = 0;
  // With the lock released, kind 1 activates the window and gives it the keyboard focus as well;
  // kind 4 below answers false.
  EXPECT_TRUE(WindowTestAccess::activate_by_kind(&owner, 1));
  EXPECT_EQ(GetActiveWindow(), owner.hwnd());
  EXPECT_EQ(GetFocus(), owner.hwnd());
  EXPECT_TRUE(owner.has_focus());
  EXPECT_TRUE(WindowTestAccess::has_focus_within(&owner));
  EXPECT_FALSE(WindowTestAccess::activate_by_kind(&owner, 4));
  // show_chain with false hides the window after its modal children.
  WindowTestAccess::show_chain(&owner, false);
  EXPECT_FALSE(IsWindowVisible(owner.hwnd()));
}

TEST_F(GeometryTest, RestoreAndActivateBringsAMinimizedWindowBack) {
  GeometryWindow w;
  ASSERT_TRUE(w.create(kGeometryPlain | WindowStyle::Show));
  ShowWindow(w.hwnd(), SW_MINIMIZE);
  // Here the state comes from a real native minimize, not from a flag set by hand.
  ASSERT_TRUE(w.is_minimized());
  // Minimized: containment queries answer false.
  Rect r;
  w.screen_rect_get(&r);
  // The point lies one pixel inside the rectangle just read, so the false comes from the minimized
  // state and not from the position.
  EXPECT_FALSE(WindowTestAccess::screen_contains(&w, Point(r.left + 1, r.top + 1)));
  EXPECT_TRUE(w.restore_and_activate());
  EXPECT_FALSE(IsIconic(w.hwnd()));
  EXPECT_EQ(GetActiveWindow(), w.hwnd());
  w.screen_rect_get(&r);
  EXPECT_TRUE(WindowTestAccess::screen_contains(&w, Point(r.left + 1, r.top + 1)));
  // The right edge still belongs to the window, so right + 1 is the first column outside.
  EXPECT_FALSE(WindowTestAccess::screen_contains(&w, Point(r.right + 1, r.top)));
  EXPECT_TRUE(WindowTestAccess::client_contains(&w, Point(0, 0)));
  EXPECT_TRUE(WindowTestAccess::under_point(&w, Point(r.left + 1, r.top + 1)));
  // The menu bar strip only when the window has one.
  w.menu_strip().rect = Rect(4, 30, 100, 49);
  EXPECT_FALSE(WindowTestAccess::menu_bar_contains(&w, Point(10, 40)));
  // The rectangle alone was not enough for the check above; the strip counts only while it is
  // marked as shown.
  w.menu_strip().shown = true;
  EXPECT_TRUE(WindowTestAccess::menu_bar_contains(&w, Point(10, 40)));
  // The bottom edge 49 is inclusive, so row 50 is the first one below the strip.
  EXPECT_FALSE(WindowTestAccess::menu_bar_contains(&w, Point(10, 50)));
  w.menu_strip().shown = false;
}

TEST_F(GeometryTest, CaretNeedsTheFocusAndFollowsItsBits) {
  GeometryWindow w;
  ASSERT_TRUE(w.create(kGeometryPlain | WindowStyle::Show));
  SetFocus(nullptr);
  EXPECT_FALSE(WindowTestAccess::caret_create(&w, 2, 14));
  EXPECT_FALSE(WindowTestAccess::caret_show(&w, true));  // no caret
  // The refused calls must leave both bits clear, or later code would believe in a caret that does
  // not exist.
  EXPECT_EQ(w.state_words().flags & (kStateCaretCreated | kStateCaretShown), 0u);
  SetFocus(w.hwnd());
  ASSERT_TRUE(w.has_focus());
  // The window has the focus now, so the refusal comes from the negative width.
  EXPECT_FALSE(WindowTestAccess::caret_create(&w, -1, 14));
  // Creates, moves and shows the caret in one call. Its size comes from the inclusive rectangle:
  // 11 - 10 + 1 = 2 wide and 33 - 20 + 1 = 14 high.
  EXPECT_TRUE(WindowTestAccess::caret_place(&w, Rect(10, 20, 11, 33)));
  EXPECT_EQ(w.state_words().flags & (kStateCaretCreated | kStateCaretShown), kStateCaretCreated | kStateCaretShown);
  EXPECT_EQ(WindowTestAccess::input_state(&w).caret_size, Size(2, 14));
  POINT p{};
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  // As with showing windows, the answer tells whether anything changed.
  EXPECT_FALSE(WindowTestAccess::caret_show(&w, true));  // already shown
  EXPECT_TRUE(WindowTestAccess::caret_show(&w, false));
  EXPECT_EQ(w.state_words().flags & kStateCaretShown, 0u);
  // Forgotten and restored at the same place.
  WindowTestAccess::caret_move(&w, 30, 5);
  WindowTestAccess::caret_forget(&w);
  // Forgetting keeps the last position in the input state, which is where caret_restore takes it
  // from.
  EXPECT_EQ(WindowTestAccess::input_state(&w).caret_position, Point(30, 5));
  EXPECT_TRUE(w.caret_restore());
  ASSERT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 5);
  WindowTestAccess::caret_destroy(&w);
  EXPECT_EQ(w.state_words().flags & (kStateCaretCreated | kStateCaretShown), 0u);
  // After caret_destroy nothing is left to bring back, unlike after caret_forget.
  EXPECT_FALSE(w.caret_restore());
}

TEST_F(GeometryTest, StyleWrappersAndNativeText) {
  GeometryWindow w;
  ASSERT_TRUE(w.create(kGeometryPlain | WindowStyle::Sizable));
  EXPECT_TRUE(WindowTestAccess::is_sizable(&w));
  EXPECT_TRUE(w.has_caption());
  EXPECT_TRUE(WindowTestAccess::is_top_level(&w));
  EXPECT_TRUE(WindowTestAccess::is_main_window(&w));
  // Takes the sizing border off the live native style; is_sizable must follow it and not the style
  // given at creation.
  WindowTestAccess::style_set(&w, WindowTestAccess::style_get(&w) & ~static_cast<uint32_t>(WS_THICKFRAME));
  EXPECT_FALSE(WindowTestAccess::is_sizable(&w));
  w.title_set("Caption");
  EXPECT_EQ(std::string(WindowTestAccess::native_text_get(&w).c_str()), "Caption");
  // The native caption follows only while the framework draws the frame.
  w.frame_layout().custom = false;
  WindowTestAccess::caption_native_set(&w, "Other");
  // The request for "Other" is ignored while custom is false, so the earlier title is still there.
  EXPECT_EQ(std::string(WindowTestAccess::native_text_get(&w).c_str()), "Caption");
  w.frame_layout().custom = true;
  WindowTestAccess::caption_native_set(&w, "Other");
  EXPECT_EQ(std::string(WindowTestAccess::native_text_get(&w).c_str()), "Other");
  EXPECT_NE(w.timer_set(50, 7), 0u);
  // The second argument of timer_set is the id by which the timer is stopped.
  EXPECT_TRUE(w.timer_kill(7));
  GeometryWindow none;
  EXPECT_EQ(none.timer_set(50, 7), 0u);
  EXPECT_TRUE(WindowTestAccess::native_text_get(&none).length == 0);
  // Disabling answers whether the window was enabled before.
  EXPECT_TRUE(w.disable(true));
  EXPECT_TRUE(w.is_disabled());
  // In these three calls the answer equals the state asked for: true, true and then false. A true
  // therefore does not tell whether this call changed anything.
  EXPECT_TRUE(w.disable(true));  // already so
  EXPECT_FALSE(w.disable(false));
  EXPECT_FALSE(w.is_disabled());
}

// The transparency makes the window layered with the alpha of its opacity;
// none leaves the style as it was.
TEST_F(GeometryTest, TransparencyMakesTheWindowLayeredWithItsAlpha) {
  GeometryWindow w;
  ASSERT_TRUE(w.create(kGeometryPlain));
  // Kept for comparison, since a transparency of 0 must leave the layered bit as it was found.
  uint32_t before = WindowTestAccess::ex_style_get(&w);
  WindowTestAccess::transparency_set(&w, 0.0);
  EXPECT_EQ(WindowTestAccess::fade_state(&w).transparency_percent, 0);
  EXPECT_EQ(WindowTestAccess::ex_style_get(&w) & WS_EX_LAYERED, before & WS_EX_LAYERED);
  EXPECT_TRUE(WindowTestAccess::transparency_set(&w, 0.254));
  EXPECT_EQ(WindowTestAccess::fade_state(&w).transparency_percent, 25);
  EXPECT_NE(WindowTestAccess::ex_style_get(&w) & WS_EX_LAYERED, 0u);
  BYTE alpha = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(w.hwnd(), nullptr, &alpha, nullptr));
  // The alpha comes from the exact fraction, 255 * (1 - 0.254) = 190.23, so 190. Taken from the
  // stored 25 percent it would be 191.
  EXPECT_EQ(alpha, 190);
}

TEST_F(GeometryTest, MouseMessageHelpers) {
  struct Case {
    LPARAM lparam;
    Point point;
  };
  // The coordinates are signed 16-bit halves. Read without the sign, the -5 would arrive as 65531,
  // which matters for points left of or above the origin.
  const Case points[] = {{MAKELPARAM(10, 20), {10, 20}}, {MAKELPARAM(-5, -1), {-5, -1}}, {0, {0, 0}}};
  for (const Case& c : points) EXPECT_EQ(point_from_lparam(c.lparam), c.point);
  struct Flags {
    WPARAM wparam;
    int flags;
  };
  // The native bits are translated, not passed on: MK_LBUTTON is 1 in the message but 0x8 here.
  // The middle button has no flag, and the combined row is 0x1 + 0x8 + 0x10 = 0x19.
  const Flags flags[] = {{MK_SHIFT, 0x1},  {MK_CONTROL, 0x2},  {MK_LBUTTON, 0x8},
                         {MK_RBUTTON, 0x10}, {MK_MBUTTON, 0x0}, {MK_SHIFT | MK_LBUTTON | MK_RBUTTON, 0x19}};
  for (const Flags& f : flags) EXPECT_EQ(mouse_key_flags(f.wparam), f.flags) << f.wparam;
}

TEST_F(GeometryTest, WorkAreaComesFromTheWindowsMonitorOrItsOwner) {
  GeometryWindow owner, owned;
  ASSERT_TRUE(owner.create(kGeometryPlain));
  Rect primary;
  primary_work_area_get(&primary);
  // Holds as long as the new window is placed on the primary monitor.
  EXPECT_EQ(owner.work_area_get(), primary);
  owned.owner_link_set(&owner);
  EXPECT_EQ(owned.work_area_get(), primary);  // no native window: the owner's
  EXPECT_EQ(WindowTestAccess::owner_work_area_get(&owned), primary);
  GeometryWindow alone;
  // With neither a native window nor an owner to ask, the primary work area is the fallback.
  EXPECT_EQ(alone.work_area_get(), primary);
  EXPECT_GT(WindowTestAccess::control_margin_get(&owner), 0);
}

}  // namespace

namespace {

TEST_F(GeometryTest, MarginsInPixelsOfTheCanvas) {
  // The sides are left, top, right and bottom in font units, not pixels; they differ so that a
  // mixed-up side shows.
  Margins m{1.0, 0.5, 2.0, 0.0};
  int unit = font_units_to_pixels(1.0, nullptr);
  // Guards the checks below: with a unit of zero pixels they could hold without any margin being
  // applied.
  ASSERT_GT(unit, 2);
  Rect px = m.pixels_get(nullptr);
  EXPECT_EQ(px.left, unit);
  EXPECT_EQ(px.top, font_units_to_pixels(0.5, nullptr));
  // Converted on its own and not as twice the unit, because rounding 2.0 units need not give
  // double the rounded 1.0.
  EXPECT_EQ(px.right, font_units_to_pixels(2.0, nullptr));
  EXPECT_EQ(px.bottom, 0);
  EXPECT_EQ(m.horizontal_get(nullptr), px.left + px.right);
  EXPECT_EQ(m.vertical_get(nullptr), px.top);
  EXPECT_EQ(m.left_pixels_get(nullptr), px.left);
  EXPECT_EQ(m.top_pixels_get(nullptr), px.top);
  Rect r(0, 0, 99, 99);
  m.deflate(r, nullptr);
  // Each edge moves inwards by its own margin; the bottom stays at 99 because its margin is 0.
  EXPECT_EQ(r, Rect(px.left, px.top, 99 - px.right, 99));
  m.clear();
  EXPECT_EQ(m.pixels_get(nullptr), Rect(0, 0, 0, 0));
}

}  // namespace

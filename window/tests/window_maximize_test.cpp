// Maximize modes, minimize along the owner chain, the saved position text,
// placement against an anchor and the size request of a window.
#include <string>

#include "platform/presenter.h"
#include "system/tw_message_pump.h"
#include "window/tests/caption_test_support.h"
#include "window/tests/window_test_access.h"

namespace {

// ---- Pure parts ----

TEST(MaximizedRect, EachModeFromTheWorkArea) {
  // Rectangles here include their right and bottom edges, so this work area is 1920 by 1040. The
  // left half ends at (0 + 1919) / 2 = 959 and the right half starts one pixel further, at 960, so
  // the halves neither overlap nor leave a gap.
  const Rect work{0, 0, 1919, 1039};
  const Rect current{100, 150, 899, 649};
  // The case has its own work area because kMaximizeAtOrigin changes where the result lies: {1920,
  // 40, 3839, 1079} is first shifted to start at 0,0, and its left half is then {0, 0, 959, 1039}.
  struct Case {
    int mode;
    Rect work;
    Rect expected;
  } cases[] = {
      {kMaximizeLeft, work, {0, 0, 959, 1039}},
      {kMaximizeRight, work, {960, 0, 1919, 1039}},
      {kMaximizeVertical, work, {100, 0, 899, 1039}},
      {kMaximizeHorizontal, work, {0, 150, 1919, 649}},
      {0, work, {-4, -4, 1923, 1043}},
      {kMaximizeByUser | kMaximizeSilent, work, {-4, -4, 1923, 1043}},
      {kMaximizeAtOrigin | kMaximizeLeft, {1920, 40, 3839, 1079}, {0, 0, 959, 1039}},
      {kMaximizeLeft | kMaximizeVertical, work, {0, 0, 959, 1039}},  // the halves come first
  };
  for (const Case& c : cases) {
    // The two 4s are how far a full maximize overhangs the work area on each side: 0 - 4 = -4 and
    // 1919 + 4 = 1923. The halves and the one-direction modes ignore them and take the sides they
    // don't stretch from the current rectangle.
    EXPECT_EQ(maximized_rect_compute(c.work, current, c.mode, 4, 4), c.expected) << c.mode;
  }
}

// The word comes back as a number: 0 for none, then max 1, left 2, right 3, horizontal 4, vertical
// 5. Blanks may surround the text but not follow a comma, exactly four numbers are needed, and a
// number too large for an int fails the whole text. Equal edges are valid, since 10,20,10,20 is a
// single pixel.
TEST(PositionText, ParsesAModeWordAndFourNumbers) {
  struct Case {
    const char* text;
    bool ok;
    int word;
    Rect rect;
  } cases[] = {
      {"10,20,810,620", true, 0, {10, 20, 810, 620}},
      {"max 10,20,810,620", true, 1, {10, 20, 810, 620}},
      {"left 0,0,959,1039", true, 2, {0, 0, 959, 1039}},
      {"right 1,2,3,4", true, 3, {1, 2, 3, 4}},
      {"horizontal 1,2,3,4", true, 4, {1, 2, 3, 4}},
      {"  vertical 10,20,810,620 \t", true, 5, {10, 20, 810, 620}},
      {"-1920,-5,-1,1030", true, 0, {-1920, -5, -1, 1030}},
      {"10,20,10,20", true, 0, {10, 20, 10, 20}},
      {"10,20,5,620", false, 0, {}},  // right < left
      {"10,20,810,5", false, 0, {}},
      {"", false, 0, {}},
      {"   ", false, 0, {}},
      {"max", false, 0, {}},
      {"10,20,810", false, 0, {}},
      {"10,20,810,620,5", false, 0, {}},
      {"10, 20,810,620", false, 0, {}},
      {"maximized 10,20,810,620", false, 0, {}},
      {"10,20,810,99999999999", false, 0, {}},
  };
  for (const Case& c : cases) {
    // The sevens show that a refused text leaves the caller's rectangle untouched, even when the
    // first numbers could be read before the fault was found.
    Rect r{7, 7, 7, 7};
    int word = -1;
    EXPECT_EQ(position_text_parse(c.text, &r, &word), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(r, (Rect{7, 7, 7, 7})) << c.text;
      continue;
    }
    EXPECT_EQ(word, c.word) << c.text;
    EXPECT_EQ(r, c.rect) << c.text;
    // What is parsed formats back to the same text (blanks aside).
    Rect again;
    int word_again = -1;
    // The round trip goes through the parsed word and not the original text, so the formatter and
    // the parser must agree on the numbering of the modes.
    String text = position_text_format(r, word);
    EXPECT_TRUE(position_text_parse(text.c_str(), &again, &word_again)) << text.c_str();
    EXPECT_EQ(again, r);
    EXPECT_EQ(word_again, word);
  }
  // A null text has to be refused before anything is written, as the output pointers are null here
  // too.
  EXPECT_FALSE(position_text_parse(nullptr, nullptr, nullptr));
}

// The popup starts one pixel past its anchor: below an anchor ending at 119 it has its top at 120
// and, 200 high, its bottom at 319. Above an anchor starting at 700 its bottom is 699. If the
// preferred side is too small the other one is tried, and the result is then shifted into the
// bounds: a left edge of 900 with width 300 would reach 1199, so it moves back 200 to 700.
TEST(PopupPlacement, BelowAboveBesideAndInsideTheBounds) {
  const Rect bounds{0, 0, 999, 799};
  // In "neither fits" the popup needs 700 rows; 480 are free below and 300 above, so it stays
  // below and is then moved up to end at 799. With kPlaceClipY the top stays at 120 and the bottom
  // is cut to 799 instead of moving the popup up over its anchor.
  struct Case {
    const char* name;
    Rect anchor;
    Size size;
    int flags;
    Rect expected;
  } cases[] = {
      {"below, left-aligned", {100, 100, 199, 119}, {300, 200}, 0, {100, 120, 399, 319}},
      {"no room below: above", {100, 700, 199, 719}, {300, 200}, 0, {100, 500, 399, 699}},
      {"above first", {100, 300, 199, 319}, {300, 200}, kPlaceAboveFirst, {100, 100, 399, 299}},
      {"right-aligned", {500, 100, 599, 119}, {300, 200}, kPlaceRightAligned, {300, 120, 599, 319}},
      {"centred", {500, 100, 599, 119}, {300, 200}, kPlaceCentered, {399, 120, 698, 319}},
      {"beside", {100, 100, 199, 119}, {300, 200}, kPlaceBeside, {200, 100, 499, 299}},
      {"beside, no room right", {800, 100, 899, 119}, {300, 200}, kPlaceBeside, {500, 100, 799, 299}},
      {"kept inside", {900, 100, 999, 119}, {300, 200}, 0, {700, 120, 999, 319}},
      // No room on either side: the first choice stays when the second has
      // even less, then is moved inside.
      {"neither fits", {100, 300, 199, 319}, {300, 700}, 0, {100, 100, 399, 799}},
      {"clipped", {100, 100, 199, 119}, {300, 900}, kPlaceClipY, {100, 120, 399, 799}},
  };
  for (const Case& c : cases) {
    Rect out;
    popup_rect_place(&out, bounds, c.anchor, c.size, c.flags);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

// The fraction is taken of the work area after each side is raised to at least 1280 by 1024, and
// the result is centred in the real bounds. For 1024 by 768, half is 640 by 512, which puts the
// left edge at (1024 - 640) / 2 = 192 and the top at (768 - 512) / 2 = 128.
TEST(SizeRequest, FractionsOfAWorkAreaGrownTo1280By1024) {
  struct Case {
    Rect bounds;
    double fx, fy;
    Rect expected;
  } cases[] = {
      {{0, 0, 1023, 767}, 0.5, 0.5, {192, 128, 831, 639}},  // 640 x 512
      {{0, 0, 1919, 1039}, 0.5, 0.5, {480, 260, 1439, 779}},
      {{0, 0, 1023, 767}, 1.0, 1.0, {0, 0, 1023, 767}},  // shrunk to the bounds
  };
  for (const Case& c : cases) {
    // A minimum of 0 by 0 and a maximum of INT_MAX leave the size unlimited, so only the fraction
    // and the bounds decide the result.
    EXPECT_EQ(size_fraction_rect(c.bounds, c.fx, c.fy, Size{0, 0}, Size{INT_MAX, INT_MAX}), c.expected);
  }
}

// ---- Windows ----

using MaximizeTest = CaptionTest;

TEST_F(MaximizeTest, HalvesKeepTheRestoreRectangleAndGiveItBack) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  Rect before = w.screen_rect();
  Rect work = w.work_area_get();
  // The same rounding as in maximized_rect_compute: the left half includes the middle column and
  // the right half starts at mid + 1.
  int mid = (work.left + work.right) / 2;
  struct Case {
    int mode;
    Rect expected;
    const char* text_word;
  } cases[] = {
      {kMaximizeLeft, {work.left, work.top, mid, work.bottom}, "left "},
      {kMaximizeRight, {mid + 1, work.top, work.right, work.bottom}, "right "},
      {kMaximizeHorizontal, {work.left, before.top, work.right, before.bottom}, "horizontal "},
      {kMaximizeVertical, {before.left, work.top, before.right, work.bottom}, "vertical "},
  };
  for (const auto& c : cases) {
    w.events.clear();
    // The same window goes through all four modes, so each round must end exactly at the starting
    // rectangle or the next one would compare against a wrong one.
    ASSERT_TRUE(w.maximize(true, c.mode | kMaximizeSilent));
    EXPECT_TRUE(w.is_maximized());
    // Any mode counts as maximized, but only the mode without a half or a direction counts as
    // fully maximized.
    EXPECT_FALSE(WindowTestAccess::is_fully_maximized(&w));
    EXPECT_EQ(w.screen_rect(), c.expected);
    // While the window is maximized the current rectangle is the one it will return to, not the
    // one on the screen. The position text is built from it too, with the mode word in front.
    EXPECT_EQ(WindowTestAccess::current_rect_get(&w), before);
    EXPECT_EQ(std::string(WindowTestAccess::position_text_get(&w).c_str()),
              std::string(c.text_word) + position_text_format(before, 0).c_str());
    ASSERT_TRUE(w.maximize(false, kMaximizeSilent));
    EXPECT_FALSE(w.is_maximized());
    EXPECT_EQ(w.screen_rect(), before);
    // kMaximizeSilent does not suppress these notifications; the zoom event carries the whole
    // mode, the silent bit included.
    EXPECT_EQ(w.events, (std::vector<std::string>{"zoom " + std::to_string(c.mode | kMaximizeSilent), "unzoom 1"}));
  }
}

TEST_F(MaximizeTest, FullMaximizeIsNativeAndRestoresTheRectangle) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  Rect before = w.screen_rect();
  // The same call maximizes and, made again below, restores: the toggle decides from the window's
  // present state. Unlike the halves, this mode also sets the system's own zoomed state, which
  // IsZoomed reports.
  ASSERT_TRUE(WindowTestAccess::maximize_toggle(&w, kMaximizeByUser | kMaximizeSilent));
  EXPECT_TRUE(WindowTestAccess::is_fully_maximized(&w));
  EXPECT_TRUE(IsZoomed(w.hwnd()));
  EXPECT_EQ(std::string(WindowTestAccess::position_text_get(&w).c_str()),
            std::string("max ") + position_text_format(before, 0).c_str());
  ASSERT_TRUE(WindowTestAccess::maximize_toggle(&w, kMaximizeByUser | kMaximizeSilent));
  EXPECT_FALSE(IsZoomed(w.hwnd()));
  EXPECT_EQ(w.screen_rect(), before);
}

// The system menu's Maximize, Minimize and Restore (and the desktop's
// minimize, which arrives as the same command) run the framework's own
// operations: the restore rectangle and the position text follow, and a
// window that may not be maximized stays as it is.
TEST_F(MaximizeTest, SystemCommandsMaximizeAndMinimizeTheFrameworksWay) {
  struct Case {
    const char* name;
    WindowStyle style;
    bool maximizes;
  } cases[] = {
      {"sizable", kFramedStyle, true},
      {"not sizable", kFramedStyle & ~WindowStyle::Sizable, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FramedWindow w;
    ASSERT_TRUE(w.create(c.style));
    Rect before = w.screen_rect();
    // The low bits of the command carry the system's extra; they are not
    // part of the command.
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_MAXIMIZE | 2, 0), 0);
    // Without the Sizable style the command is still answered with 0, but neither the framework's
    // state nor the system's may change. If the message fell through to the system's default
    // handling, IsZoomed could differ from the framework's flag.
    EXPECT_EQ(WindowTestAccess::is_framework_maximized(&w), c.maximizes);
    EXPECT_EQ(IsZoomed(w.hwnd()) != FALSE, c.maximizes);
    if (c.maximizes) {
      EXPECT_TRUE(WindowTestAccess::is_fully_maximized(&w));
      EXPECT_EQ(WindowTestAccess::current_rect_get(&w), before);
      EXPECT_EQ(std::string(WindowTestAccess::position_text_get(&w).c_str()),
                std::string("max ") + position_text_format(before, 0).c_str());
      // The command arrives as kMaximizeByUser without the silent bit, unlike the direct calls in
      // the other tests.
      EXPECT_EQ(w.events, (std::vector<std::string>{"zoom " + std::to_string(kMaximizeByUser)}));
    } else {
      EXPECT_EQ(w.screen_rect(), before);
      EXPECT_TRUE(w.events.empty());
    }
    // For the window that is not sizable there is nothing to restore here, and the command must
    // leave its rectangle alone.
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0), 0);
    EXPECT_FALSE(w.is_maximized());
    EXPECT_EQ(w.screen_rect(), before);
    // Drops the events of the maximize and the restore, so that the last check sees the minimize
    // and its restore alone.
    w.events.clear();

    EXPECT_EQ(SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
    EXPECT_TRUE(IsIconic(w.hwnd()));
    EXPECT_TRUE(WindowTestAccess::minimized_flag_get(&w));
    // A minimized window has no mode word in its text and reports its normal rectangle, not the
    // place of the icon. A position saved in this state therefore brings back a usable window.
    EXPECT_EQ(std::string(WindowTestAccess::position_text_get(&w).c_str()),
              std::string(position_text_format(before, 0).c_str()));
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0), 0);
    EXPECT_FALSE(IsIconic(w.hwnd()));
    EXPECT_FALSE(WindowTestAccess::minimized_flag_get(&w));
    EXPECT_EQ(w.screen_rect(), before);
    EXPECT_EQ(w.events, (std::vector<std::string>{"minimized", "restored"}));
  }
}

// The system's move of a maximized window: with the native frame the
// window is restored first and the move runs from the restored rectangle;
// the framework's own frame keeps the maximized state.
TEST_F(MaximizeTest, TheSystemsMoveRestoresAMaximizedWindowWithTheNativeFrame) {
  for (bool native : {true, false}) {
    SCOPED_TRACE(native ? "native frame" : "custom frame");
    FramedWindow w;
    ASSERT_TRUE(w.create(kFramedStyle));
    Rect before = w.screen_rect();
    ASSERT_TRUE(w.maximize(true, kMaximizeByUser | kMaximizeSilent));
    // The frame kind is switched only after the maximize, so both rounds start from the same
    // maximized window and differ just in how the move is handled.
    if (native) w.frame_layout().custom = false;
    Rect r = w.screen_rect();
    // The point is taken from the maximized rectangle, 40 pixels in and 5 down, so that the move
    // starts on the caption.
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(r.left + 40, r.top + 5)), 0);
    EXPECT_EQ(w.is_maximized(), !native);
    if (native) {
      EXPECT_EQ(w.screen_rect(), before);
      // The move itself runs: the window heard of its start.
      EXPECT_TRUE(WindowTestAccess::window_guards(&w).in_size_move);
      // Releasing the button ends the move. The release is also queued as input, and pumping the
      // queue keeps it from reaching a later step.
      user_input_mouse_button(0, false, r.left + 40, r.top + 5);
      message_queue_pump();
      EXPECT_FALSE(WindowTestAccess::window_guards(&w).in_size_move);
    } else {
      EXPECT_EQ(std::string(WindowTestAccess::position_text_get(&w).c_str()),
                std::string("max ") + position_text_format(before, 0).c_str());
    }
    // Set again before the window goes out of scope, so that it is not destroyed with the frame
    // kind switched under it.
    w.frame_layout().custom = true;
  }
}

TEST_F(MaximizeTest, FixedOrNotSizableWindowsAreNotMaximized) {
  FramedWindow fixed;
  ASSERT_TRUE(fixed.create(kFramedStyle));
  // Setting the fixed rectangle moves the window there at once. From then on both maximize and
  // minimize answer false, although this window has the Sizable style.
  WindowTestAccess::fixed_rect_set(&fixed, Rect{10, 10, 409, 309});
  EXPECT_EQ(fixed.screen_rect(), (Rect{10, 10, 409, 309}));
  EXPECT_FALSE(fixed.maximize(true, kMaximizeSilent));
  EXPECT_FALSE(fixed.minimize(true, kMaximizeSilent));
  FramedWindow plain;
  ASSERT_TRUE(plain.create(kFramedStyle & ~WindowStyle::Sizable));
  EXPECT_FALSE(plain.maximize(true, kMaximizeSilent));
  EXPECT_FALSE(plain.is_maximized());
}

TEST_F(MaximizeTest, PositionTextRestoresStateAndRectangle) {
  struct Case {
    const char* text;
    bool ok;
    // A full maximize has no mode bit of its own, so "max" gives kMaximizeSilent alone while the
    // other words add their bit to it. That leaves 0 free to mean a normal window.
    int mode;  // 0: normal
  } cases[] = {
      {"max 10,20,810,620", true, kMaximizeSilent},
      {"vertical 10,20,810,620", true, kMaximizeSilent | kMaximizeVertical},
      {"left 10,20,810,620", true, kMaximizeSilent | kMaximizeLeft},
      {" 10,20,810,620 ", true, 0},
      {"10,20,5,620", false, 0},
  };
  for (const Case& c : cases) {
    FramedWindow w;
    ASSERT_TRUE(w.create(kFramedStyle));
    Rect before = w.screen_rect();
    EXPECT_EQ(w.position_text_apply(c.text), c.ok) << c.text;
    if (!c.ok) {
      // An unusable text is refused as a whole: the window is not moved even though its first two
      // numbers are valid.
      EXPECT_EQ(w.screen_rect(), before) << c.text;
      continue;
    }
    // For the maximized modes the four numbers are the rectangle to return to, so they appear here
    // and not as the window's place on the screen.
    EXPECT_EQ(WindowTestAccess::current_rect_get(&w), (Rect{10, 20, 810, 620})) << c.text;
    EXPECT_EQ(w.is_maximized(), c.mode != 0) << c.text;
    if (c.mode) {
      EXPECT_EQ(w.window_placement().maximize_mode, c.mode) << c.text;
    }
  }
}

TEST_F(MaximizeTest, MinimizeFollowsTheOwnerChainAndRestores) {
  FramedWindow owner;
  ASSERT_TRUE(owner.create(kFramedStyle));
  FramedWindow owned;
  owned.owner_link_set(&owner);
  ASSERT_TRUE(owned.create(kFramedStyle));
  // Minimize to the tray is on but there is no tray icon data: the window
  // minimizes normally.
  owned.window_switches().minimize_to_tray = true;
  EXPECT_FALSE(WindowTestAccess::tray_minimize_allowed(&owned));
  // The request is made on the owned window, but it is the owner that becomes an icon and gets the
  // event. Restoring through the owned window takes the same way back.
  EXPECT_TRUE(owned.minimize(true, kMaximizeSilent));
  EXPECT_TRUE(IsIconic(owner.hwnd()));
  EXPECT_TRUE(WindowTestAccess::minimized_flag_get(&owner));
  EXPECT_EQ(owner.events, (std::vector<std::string>{"minimized"}));
  EXPECT_TRUE(owned.minimize(false, kMaximizeSilent));  // restores the owner
  EXPECT_FALSE(IsIconic(owner.hwnd()));
  EXPECT_FALSE(WindowTestAccess::minimized_flag_get(&owner));
  EXPECT_EQ(owner.events, (std::vector<std::string>{"minimized", "restored"}));
}

TEST_F(MaximizeTest, AMaximizeWhileAMinimizeRunsIsRefused) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  // Makes the window ask for a maximize from inside its own minimize; the answer it gets is kept
  // in maximize_answer.
  w.during_minimize = &w;
  EXPECT_TRUE(w.minimize(true, kMaximizeSilent));
  EXPECT_FALSE(w.maximize_answer);
  EXPECT_FALSE(WindowTestAccess::is_framework_maximized(&w));
  // The guard has to be back at 0 once the minimize is over, including after a refused request
  // made while it ran.
  EXPECT_EQ(WindowTestAccess::window_guards(&w).min_max, 0);
  EXPECT_TRUE(WindowTestAccess::no_min_max_running(&w));
}

TEST_F(MaximizeTest, DefaultPositionIsHalfTheWorkAreaAndKnownAsSuch) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  Rect work = w.work_area_get();
  // A window created without a position takes the rectangle that size_fraction_rect gives for one
  // half in each direction, so on a work area below 1280 by 1024 it is larger than half.
  EXPECT_EQ(w.screen_rect(), size_fraction_rect(work, 0.5, 0.5, Size{0, 0}, Size{INT_MAX, INT_MAX}));
  EXPECT_TRUE(WindowTestAccess::is_at_default_position(&w));
  // Scaling makes the window larger, which is enough for it no longer to count as being at its
  // default position.
  WindowTestAccess::scale_by(&w, 0.05);
  EXPECT_FALSE(WindowTestAccess::is_at_default_position(&w));
  Rect scaled = w.screen_rect();
  EXPECT_GT(scaled.width(), work.width() / 2);
  WindowTestAccess::center_current(&w);
  EXPECT_EQ(center_of(w.screen_rect()).x, center_of(work).x);
  // The position taken when the window closes.
  w.maximize(true, kMaximizeSilent | kMaximizeRight);
  // Read before closing, because afterwards the window can only be asked for the text it saved.
  // That text must hold this rectangle and the word for the right half, not the half's own place
  // on the screen.
  Rect restore = WindowTestAccess::current_rect_get(&w);
  w.close(CloseFlag::Forced);
  EXPECT_EQ(std::string(w.window_placement().saved_position_text.c_str()),
            std::string("right ") + position_text_format(restore, 0).c_str());
  // With the window closed there is no live position to format, so the getter falls back to the
  // saved text.
  EXPECT_EQ(std::string(w.position_text_or_saved_get().c_str()),
            std::string(w.window_placement().saved_position_text.c_str()));
}

TEST_F(MaximizeTest, MinimumSizeGrowsASmallerWindowAndCenteringKeepsIt) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  Rect work = w.work_area_get();
  // With inclusive edges {0, 0, -1, -1} is 0 wide and 0 high, an empty fixed rectangle that does
  // not hold the window in place.
  w.window_placement().fixed_rect = Rect{0, 0, -1, -1};
  MoveWindow(w.hwnd(), 100, 100, 200, 100, TRUE);
  // INT_MIN sets no minimum for the height. The width grows from 200 to 300 with the left edge
  // kept, so the right edge becomes 100 + 300 - 1 = 399 and the bottom stays at 199.
  WindowTestAccess::min_size_set(&w, Size{300, INT_MIN});
  EXPECT_EQ(w.screen_rect(), (Rect{100, 100, 399, 199}));
  w.center(Size{10, 5});  // clamped to the minimum width and 10 pixels high
  Rect r = w.screen_rect();
  EXPECT_EQ(r.width(), 300);
  EXPECT_EQ(r.height(), 10);
  // The window is centred with the width it really gets, 300, and not with the 10 asked for;
  // otherwise it would sit too far to the right.
  EXPECT_EQ(r.left, work.left + (work.width() - 300) / 2);
  w.center(Size{work.width() * 2, work.height() * 2});  // at most the work area
  EXPECT_EQ(w.screen_rect(), work);
}

}  // namespace

// A window whose options and controls record when the state exchange
// reaches them.
class StateWindow : public FramedWindow {
 public:
  std::vector<std::string> order;
  // Records the direction of the exchange and puts nothing into the store, so the position is the
  // only value the test has to look at.
  bool options_exchange(VarStore& store) override {
    order.push_back(std::string("options ") + (store.writing ? "store" : "load"));
    return true;
  }
  // Shares the list with options_exchange, which is what makes the order of the two calls visible.
  int controls_exchange(VarStore& store) override {
    order.push_back(std::string("controls ") + (store.writing ? "store" : "load"));
    return 0;
  }
};

TEST_F(MaximizeTest, PositionsAreStoredAndLoadedThroughASettingsStore) {
  NameValueList store;
  StateWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  // At its default position the window stores an empty value.
  store.writing = true;
  // With a null name the value goes under "WindowPosition". The entry exists but is empty, which
  // differs from the window that was never created, at the end of this test, where no entry is
  // written.
  EXPECT_TRUE(w.position_exchange(store, nullptr));
  ASSERT_NE(store.get(String("WindowPosition")), nullptr);
  EXPECT_EQ(store.get(String("WindowPosition"))->text.length, 0);

  // Moved, it stores its position text, which another window takes over;
  // a vertical half keeps its mode word.
  w.maximize(true, kMaximizeSilent | kMaximizeVertical);
  Rect restore = w.window_placement().restore_rect;
  w.order.clear();
  w.state_exchange(store);
  // state_exchange also handles the position, and calls the options before the controls both when
  // storing and when loading.
  EXPECT_EQ(w.order, (std::vector<std::string>{"options store", "controls store"}));
  EXPECT_EQ(std::string(store.get(String("WindowPosition"))->text.c_str()),
            std::string("vertical ") + position_text_format(restore, 0).c_str());
  StateWindow again;
  ASSERT_TRUE(again.create(kFramedStyle));
  // The store's writing flag alone sets the direction; the call that loads is the same one that
  // stored.
  store.writing = false;
  again.state_exchange(store);
  EXPECT_EQ(again.order, (std::vector<std::string>{"options load", "controls load"}));
  EXPECT_TRUE(again.window_placement().position_restored);
  EXPECT_EQ(again.window_placement().maximize_mode, kMaximizeSilent | kMaximizeVertical);
  // The second window takes over the rectangle to return to as well as the mode, so a later
  // restore puts it where the first window would have gone.
  EXPECT_EQ(again.window_placement().restore_rect, restore);

  // Under another name; a missing or unusable value restores nothing.
  store.writing = true;
  EXPECT_TRUE(WindowTestAccess::position_store(&again, store, "Editor"));
  EXPECT_TRUE(store.writing);
  EXPECT_FALSE(WindowTestAccess::position_load(&again, store, "Absent"));
  EXPECT_FALSE(store.writing) << "loading switches the store to reading";
  // The flag was true after the successful load above; a failed load clears it and does not leave
  // the old answer standing.
  EXPECT_FALSE(again.window_placement().position_restored);
  Var bad;
  bad.set_cstr("10,20,5,620");
  // The failed load left the store reading, so it must be switched back, or the exchange below
  // would read into the variable instead of storing it.
  store.writing = true;
  store.exchange("Bad", bad);
  EXPECT_FALSE(WindowTestAccess::position_load(&again, store, "Bad"));

  // A closed window stores the text it kept when it closed, and loads
  // nothing; without such a text it writes nothing.
  w.close(CloseFlag::Forced);
  // A fresh store, so the text found in it can only come from the closed window and not from the
  // earlier exchanges.
  NameValueList closed;
  EXPECT_TRUE(WindowTestAccess::position_store(&w, closed, nullptr));
  EXPECT_EQ(std::string(closed.get(String("WindowPosition"))->text.c_str()),
            std::string(w.window_placement().saved_position_text.c_str()));
  EXPECT_FALSE(WindowTestAccess::position_load(&w, closed, nullptr));
  // A window that was never created has neither a live position nor a saved text. Storing answers
  // false and adds no entry, so a value already in a settings store would not be replaced by an
  // empty one.
  StateWindow never;
  NameValueList empty;
  EXPECT_FALSE(WindowTestAccess::position_store(&never, empty, nullptr));
  EXPECT_EQ(empty.get(String("WindowPosition")), nullptr);
}

// The framework-drawn caption and frame: metrics, button layout, hit codes,
// cursors, the caption buttons acting on release, double clicks on the
// frame and the caption's painting.
#include <string>

#include "draw/tw_canvas.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_surface.h"
#include "platform/presenter.h"
#include "storage/tw_settings_access.h"
#include "window/tests/caption_test_support.h"
#include "window/tests/window_test_access.h"
#include "window/tw_window_private.h"

namespace {

// ---- Metrics and layout ----

TEST(CaptionMetrics, HeightsFollowTheSettingAndNeverFallBelowEight) {
  // Both heights come from the setting plus 33, times the points, times a factor, cut to whole
  // pixels. In the last row 133 x 16 = 2128, which gives 37.24 for the caption and 34.05 for the
  // menu bar. The second row comes to 0.58 and the third to 0, so those two show the lower limit
  // of 8.
  struct Case {
    int setting;
    double points;
    int caption;
    int menubar;
  } cases[] = {
      {50, 8 * 1.333, 15, 14},  // trunc(83 x 10.664 x 0.0175), trunc(83 x 10.664 x 0.016)
      {0, 1.0, 8, 8},
      {-33, 12.0, 8, 8},
      {100, 16.0, 37, 34},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(caption_height_compute(c.setting, c.points), c.caption) << c.setting << " " << c.points;
    EXPECT_EQ(menubar_height_compute(c.setting, c.points), c.menubar) << c.setting << " " << c.points;
  }
}

TEST(CaptionLayout, ButtonsArePlacedFromTheRightAndShrinkInsteadOfDisappearing) {
  // Rectangles include their right and bottom edges, so this caption is 300 x 20 pixels and 299 is
  // its last column.
  const Rect caption{0, 0, 299, 19};
  struct Case {
    const char* name;
    // Indexed by button kind, and that is also the order from the right edge leftwards. With entry
    // 0 (close) off, entry 1 (maximize) becomes the first from the right.
    bool offered[kCaptionButtonCount];
    int icon_right;
    int width;
    int expected_width;
    int first_from_right;  // the button at the right edge
  } cases[] = {
      {"all five", {true, true, true, true, true}, 19, 30, 30, kCaptionButtonClose},
      {"close disabled", {false, true, false, false, true}, 19, 30, 30, kCaptionButtonMaximize},
      // 5 x 70 + 19 - 299 = 70 too wide: 14 pixels less for each button.
      {"too narrow", {true, true, true, true, true}, 19, 70, 56, kCaptionButtonClose},
      // 3 x 100 + 0 - 299 = 1: the ceiling takes a whole pixel off each.
      {"one pixel over", {true, true, false, false, true}, 0, 100, 99, kCaptionButtonClose},
  };
  for (const Case& c : cases) {
    Rect out[kCaptionButtonCount];
    EXPECT_EQ(caption_buttons_place(caption, c.icon_right, c.width, c.offered, out), c.expected_width) << c.name;
    // Follows the right edge the next offered button must have. It moves only for buttons that are
    // offered, so one that is left out leaves no gap.
    int x = caption.right;
    bool first = true;
    for (int i = 0; i < kCaptionButtonCount; ++i) {
      if (!c.offered[i]) {
        // A button that is not offered still gets an entry in the output: the rectangle that
        // stands for no place, not whatever was in the array before.
        EXPECT_EQ(out[i], kRectNever) << c.name << " " << i;
        continue;
      }
      if (first) {
        EXPECT_EQ(i, c.first_from_right) << c.name;
      }
      first = false;
      // Edges are inclusive, hence the + 1: at width 30 the first button spans 270 to 299 and the
      // next one ends at 269.
      EXPECT_EQ(out[i], (Rect{x - c.expected_width + 1, 0, x, 19})) << c.name << " " << i;
      x -= c.expected_width;
    }
  }
}

// ---- Hit codes ----

// A sizable 400 x 300 window: frame border 4, corner 16, a 20-pixel
// caption with an icon and all five buttons, a menu bar below it.
FrameHitInput sample_frame() {
  FrameHitInput in;
  in.size = Size{400, 300};
  in.border = 4;
  in.corner = 16;
  in.sizable = true;
  in.caption = true;
  // Top 44 is the border of 4, the caption's 20 rows and the menu bar's 20 rows. Right 395 is the
  // last column, 399, less the border of 4.
  in.client = Rect{4, 44, 395, 295};
  in.icon = Rect{4, 4, 23, 23};
  // Starts right of the icon but runs on beneath all five buttons, so a point such as (385, 10)
  // lies in both this and the close button. The button has to win over the caption.
  in.caption_rect = Rect{24, 4, 295, 23};
  in.buttons[kCaptionButtonClose] = Rect{376, 4, 395, 23};
  in.buttons[kCaptionButtonMaximize] = Rect{356, 4, 375, 23};
  in.buttons[kCaptionButtonEnlarge] = Rect{336, 4, 355, 23};
  in.buttons[kCaptionButtonShrink] = Rect{316, 4, 335, 23};
  in.buttons[kCaptionButtonMinimize] = Rect{296, 4, 315, 23};
  in.menu_bar = true;
  in.menu_bar_rect = Rect{4, 24, 395, 43};
  // The two arrow places lie inside the menu bar's own rectangle, so a point on them is an
  // ordinary menu bar hit unless the overflow flag is set.
  in.menu_bar_left = Rect{4, 24, 23, 43};
  in.menu_bar_right = Rect{376, 24, 395, 43};
  return in;
}

// A title longer than its room ends in "..." within that room.
TEST_F(CaptionTest, ALongTitleEndsInDotsWithinItsRoom) {
  BitmapCanvas canvas;
  ASSERT_TRUE(canvas.bitmap_create_dib(Size(10, 10), 24, nullptr));
  // The widths below are measured in the font pushed here, and the pop at the end of the test
  // balances it.
  ASSERT_NE(canvas.font_push_spec("DejaVu Sans", 10, 0, false), nullptr);
  const std::u16string title = u"Pravix - a rather long project name.pvx - \U0001F600 and more";
  // The exact width of the title is the boundary case: at this width the title comes back
  // unchanged, and one pixel less already forces a cut.
  int whole = canvas.text_width_wide(title.c_str(), static_cast<int>(title.size()));
  EXPECT_EQ(caption_title_fit(canvas, title, whole), title);
  for (int width : {whole - 1, whole / 2, 40}) {
    std::u16string fitted = caption_title_fit(canvas, title, width);
    ASSERT_GE(fitted.size(), 3u) << width;
    EXPECT_EQ(fitted.substr(fitted.size() - 3), u"...") << width;
    // What stands before the dots must be an unchanged beginning of the title, so the cut is made
    // only at its end.
    std::u16string kept = fitted.substr(0, fitted.size() - 3);
    EXPECT_EQ(title.compare(0, kept.size(), kept), 0) << width;
    EXPECT_LE(canvas.text_width_wide(fitted.c_str(), static_cast<int>(fitted.size())), width);
    // One more character would not fit.
    std::u16string more = title.substr(0, kept.size() + 1) + u"...";
    EXPECT_GT(canvas.text_width_wide(more.c_str(), static_cast<int>(more.size())), width) << width;
  }
  // A cut never splits a surrogate pair.
  size_t emoji = title.find(u"\U0001F600");
  // Ends in the first half of the pair on purpose. The width measured from it is room for exactly
  // that broken text, so a cut counting single units would be tempted to stop between the halves.
  std::u16string up_to_emoji = title.substr(0, emoji + 1) + u"...";
  std::u16string fitted = caption_title_fit(
      canvas, title, canvas.text_width_wide(up_to_emoji.c_str(), static_cast<int>(up_to_emoji.size())));
  // Looks at the unit just before the dots: 0xD800 to 0xDBFF is a leading half, which may not
  // stand there alone. The size test comes first so that the index cannot run below zero when
  // nothing but dots is left.
  EXPECT_FALSE(fitted.size() > 3 && fitted[fitted.size() - 4] >= 0xD800 && fitted[fitted.size() - 4] < 0xDC00);
  // No room for the dots: nothing.
  EXPECT_EQ(caption_title_fit(canvas, title, 2), u"");
  canvas.font_pop();
}

TEST(FrameHitTest, EveryCodeFromItsPlace) {
  // Each row changes one fresh sample frame, or leaves it as it is when the change is null. A size
  // of 400 makes 399 the last column, so x = 400 is already outside. At (2, 10) the point is on
  // the left border, but 10 is less than the corner's 16, so it counts as the top left corner.
  struct Case {
    int x, y;
    int code;
    void (*change)(FrameHitInput&);
  } cases[] = {
      {-1, 100, kHitNowhere, nullptr},
      {400, 100, kHitNowhere, nullptr},
      {200, 200, kHitClient, nullptr},
      {100, 10, kHitCaption, nullptr},
      {10, 10, kHitIcon, nullptr},
      {385, 10, kHitClose, nullptr},
      {365, 10, kHitMaximize, nullptr},
      {305, 10, kHitMinimize, nullptr},
      {345, 10, kHitEnlarge, nullptr},
      {325, 10, kHitShrink, nullptr},
      {200, 30, kHitMenuBar, nullptr},
      {10, 30, kHitMenuBar, nullptr},  // arrows count only while the bar overflows
      {10, 30, kHitMenuBarLeft, [](FrameHitInput& in) { in.menu_bar_overflow = true; }},
      {390, 30, kHitMenuBarRight, [](FrameHitInput& in) { in.menu_bar_overflow = true; }},
      {200, 30, kHitMenuBar, [](FrameHitInput& in) { in.menu_bar_overflow = true; }},
      {100, 2, kHitTop, nullptr},
      {2, 2, kHitTopLeft, nullptr},
      {390, 2, kHitTopRight, nullptr},
      {100, 298, kHitBottom, nullptr},
      {10, 298, kHitBottomLeft, nullptr},
      {390, 298, kHitBottomRight, nullptr},
      {2, 100, kHitLeft, nullptr},
      {398, 100, kHitRight, nullptr},
      {2, 10, kHitTopLeft, nullptr},     // the corner reaches down the side
      {398, 290, kHitBottomRight, nullptr},
      {200, 200, kHitWholeWindow, [](FrameHitInput& in) { in.moved_by_any_point = true; }},
      {100, 2, kHitClient, [](FrameHitInput& in) { in.fully_maximized = true; }},
      {100, 2, kHitClient, [](FrameHitInput& in) { in.sizable = false; }},
      {100, 10, kHitClient, [](FrameHitInput& in) { in.caption = false; }},
      {100, 10, kHitMinimize,
       [](FrameHitInput& in) {
         // Without the framework's own frame the caption rectangles no longer decide: the point
         // (100, 10) is a caption hit in the unchanged sample, yet here the code stored from the
         // native caption is the answer.
         in.custom_frame = false;
         in.native_caption_code = kHitMinimize;
       }},
  };
  for (const Case& c : cases) {
    // Built anew for each row, so a flag set by one change cannot reach the next row.
    FrameHitInput in = sample_frame();
    if (c.change) c.change(in);
    EXPECT_EQ(frame_hit_code(in, c.x, c.y), c.code) << c.x << "," << c.y;
  }
}

TEST(FrameHitTest, NativeCaptionAnswersMapToFrameworkCodes) {
  struct Case {
    // Only the parts of a caption have a framework code. The client area and a sizing border,
    // which the system also reports, both map to nowhere.
    LRESULT native;
    int code;
  } cases[] = {{HTCAPTION, kHitCaption}, {HTSYSMENU, kHitIcon}, {HTMINBUTTON, kHitMinimize},
               {HTMAXBUTTON, kHitMaximize}, {HTCLOSE, kHitClose}, {HTCLIENT, kHitNowhere},
               {HTLEFT, kHitNowhere}};
  for (const Case& c : cases) EXPECT_EQ(native_caption_hit_map(c.native), c.code) << c.native;
}

TEST(FrameCursor, EachCodeShowsItsCursor) {
  struct Case {
    int code;
    void (*change)(HitCursorInput&);
    // The answer 0 goes with a chosen cursor, which is then compared. The other answers come
    // without a cursor: -1 for the client area, 1 for the whole window and nowhere, 2 for a close
    // button or a border when the frame is not the framework's.
    int answer;
    LPCWSTR cursor;
  } cases[] = {
      {kHitClient, nullptr, -1, nullptr},
      {kHitCaption, nullptr, 0, IDC_SIZEALL},
      {kHitCaption, [](HitCursorInput& in) { in.maximized = true; }, 0, IDC_ARROW},
      {kHitCaption, [](HitCursorInput& in) { in.fixed = true; }, 0, IDC_ARROW},
      {kHitIcon, nullptr, 0, IDC_HAND},
      {kHitClose, nullptr, 0, IDC_HAND},
      {kHitClose, [](HitCursorInput& in) { in.custom_frame = false; }, 2, nullptr},
      {kHitMaximize, nullptr, 0, IDC_HAND},
      {kHitMaximize, [](HitCursorInput& in) { in.maximize_offered = false; }, 0, IDC_NO},
      {kHitMinimize, [](HitCursorInput& in) { in.minimize_offered = false; }, 0, IDC_NO},
      {kHitMenuBar, nullptr, 0, IDC_ARROW},
      {kHitMenuBar, [](HitCursorInput& in) { in.over_menu_title = true; }, 0, IDC_HAND},
      {kHitTop, nullptr, 0, IDC_SIZENS},
      {kHitBottomRight, nullptr, 0, IDC_SIZENWSE},
      {kHitTopRight, nullptr, 0, IDC_SIZENESW},
      {kHitLeft, nullptr, 0, IDC_SIZEWE},
      {kHitLeft, [](HitCursorInput& in) { in.maximized = true; }, 0, IDC_ARROW},
      {kHitBottom, [](HitCursorInput& in) { in.custom_frame = false; }, 2, nullptr},
      {kHitWholeWindow, nullptr, 1, nullptr},
      {kHitNowhere, nullptr, 1, nullptr},
  };
  for (const Case& c : cases) {
    // The defaults describe a normal window with the framework's frame and its buttons offered.
    // Rows with a null change rely on that, and the others turn one property round.
    HitCursorInput in;
    if (c.change) c.change(in);
    LPCWSTR cursor = nullptr;
    EXPECT_EQ(hit_cursor_choose(c.code, in, &cursor), c.answer) << c.code;
    // For the other answers the cursor variable says nothing the test depends on, so it is left
    // unchecked.
    if (c.answer == 0) {
      EXPECT_EQ(cursor, c.cursor) << c.code;
    }
  }
}

// ---- A framed window ----

TEST_F(CaptionTest, HitTestOfAWindowFollowsItsFrameAndCaption) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  // Reads the rectangles the window itself would use, so the points below follow the current
  // border and caption height instead of fixed numbers.
  FrameHitInput in = WindowTestAccess::frame_hit_input_get(&w);
  ASSERT_FALSE(in.client.is_empty());
  // The frame border of a sizable window, then the caption.
  const int border = tws_window_border_thickness_sizable_get();
  EXPECT_EQ(in.client.left, border);
  EXPECT_EQ(in.client.top, border + caption_height_program_get());
  EXPECT_EQ(WindowRoutes::hit_test(&w, 2, 2), kHitTopLeft);
  EXPECT_EQ(WindowRoutes::hit_test(&w, 100, 2), kHitTop);
  EXPECT_EQ(WindowRoutes::hit_test(&w, in.client.left + 5, in.client.top + 5), kHitClient);
  // Taken while the close button is still there. The same point is asked again after the button is
  // gone, when the remaining buttons have moved one place to the right.
  Point close = center_of(in.buttons[kCaptionButtonClose]);
  EXPECT_EQ(WindowRoutes::hit_test(&w, close.x, close.y), kHitClose);
  EXPECT_EQ(WindowRoutes::hit_test(&w, 100, border + caption_height_program_get() / 2), kHitCaption);
  // Without a close button its place belongs to the maximize button.
  WindowTestAccess::close_disabled_set(&w, true);
  EXPECT_EQ(WindowRoutes::hit_test(&w, close.x, close.y), kHitMaximize);
  // This flag comes before every part of the frame: the point still lies on the maximize button,
  // but the answer is the whole window.
  w.state_words().flags |= kStateMovedByAnyPoint;
  EXPECT_EQ(WindowRoutes::hit_test(&w, close.x, close.y), kHitWholeWindow);
}

// Empties the queue and returns without waiting. Injected input reaches the window only when its
// messages are dispatched, so each injection needs a call to this before its effect is checked.
void messages_dispatch() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

TEST_F(CaptionTest, InjectedMouseHoversAndClicksTheCaptionButtons) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  messages_dispatch();
  // Screen coordinates, as the injected mouse needs them. They hold only until the window moves or
  // changes its size.
  Point maximize = w.screen_point_of_hit(kHitMaximize);
  user_input_mouse_move(maximize.x, maximize.y);
  messages_dispatch();
  EXPECT_EQ(w.caption_state().hover_kind, kHitMaximize);
  EXPECT_TRUE(w.state_words().flags & kStateHoverTracking);
  // Press and release are both queued before anything is dispatched. The caption's clock is the
  // test clock, which stands still here, so the release counts as immediate.
  user_input_mouse_button(0, true, maximize.x, maximize.y);
  user_input_mouse_button(0, false, maximize.x, maximize.y);
  messages_dispatch();
  EXPECT_TRUE(WindowTestAccess::is_fully_maximized(&w));
  // Looked up again because maximizing has moved the buttons; the earlier layout no longer fits
  // the window.
  Point close = w.screen_point_of_hit(kHitClose);
  user_input_mouse_move(close.x, close.y);
  user_input_mouse_button(0, true, close.x, close.y);
  user_input_mouse_button(0, false, close.x, close.y);
  messages_dispatch();
  EXPECT_EQ(w.hwnd(), nullptr);
}

// A picture still to load, given to a window before it is made, is decoded
// only when the window is made: then it is the window's icon (the desktop
// gets it); one that cannot be decoded leaves the class icon, as an empty
// picture does.
TEST_F(CaptionTest, AnIconPictureGivenBeforeTheWindowIsMadeIsDecodedWhenItIsMade) {
  struct Case {
    const char* name;
    int32_t source_id;
    int32_t kind;  // after the window is made
  } cases[] = {{"a picture of the program", 2158, 3}, {"no such resource", 999999, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture;
    picture.source_id = c.source_id;
    picture.source_kind = kPictureSourceImage2;
    // Declared after the picture and so destroyed before it. The window keeps the picture's
    // address, not a copy, and the picture must therefore outlive it.
    FramedWindow w;
    w.icon_set(&picture);
    // The untouched source id and the zero width together show that handing over the picture does
    // not decode it yet.
    EXPECT_EQ(picture.source_id, c.source_id) << "decoded before the window was made";
    EXPECT_EQ(picture.pixels.width, 0);
    ASSERT_TRUE(w.create(kFramedStyle));
    // Making the window uses up the source id whether or not the decoding worked: the unknown
    // resource ends at -1 too, and only the icon kind tells the two cases apart.
    EXPECT_EQ(picture.source_id, -1);
    EXPECT_EQ(w.caption_state().icon_kind, c.kind);
    EXPECT_EQ(w.caption_state().icon_picture, c.kind == 3 ? &picture : nullptr);
    // The desktop gets an icon by message only for kind 3. With the class icon the window answers
    // the query with zero.
    EXPECT_EQ(SendMessageW(w.hwnd(), WM_GETICON, ICON_SMALL, 0) != 0, c.kind == 3);
    w.close(CloseFlag::None);
    messages_dispatch();
  }
  // Taken back before the window is made: nothing is decoded.
  Picture picture;
  picture.source_id = 2158;
  picture.source_kind = kPictureSourceImage2;
  FramedWindow w;
  w.icon_set(&picture);
  w.icon_set(nullptr);
  ASSERT_TRUE(w.create(kFramedStyle));
  // The id is still the one given above, where a decoding attempt would have left -1.
  EXPECT_EQ(picture.source_id, 2158);
  EXPECT_EQ(w.caption_state().icon_picture, nullptr);
}

TEST_F(CaptionTest, ButtonsOfferedFollowTheWindowsFlagsAndTitleAndIconAreKept) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  struct Case {
    const char* name;
    void (*change)(FramedWindow&);
    int buttons;  // ShowSizeButtons is off: close, maximize, minimize at most
  } cases[] = {
      {"all", [](FramedWindow&) {}, 3},
      {"close disabled", [](FramedWindow& w) { WindowTestAccess::close_disabled_set(&w, true); }, 2},
      {"not maximizable", [](FramedWindow& w) { WindowTestAccess::maximizable_set(&w, false); }, 2},
      {"minimize disabled", [](FramedWindow& w) { WindowTestAccess::minimize_disabled_set(&w, true); }, 2},
      {"fixed", [](FramedWindow& w) { w.state_words().flags |= kStateFixed; }, 1},
  };
  for (const Case& c : cases) {
    // All rows share one window, so every flag a row may have changed is put back first; otherwise
    // the counts would depend on the order of the rows.
    WindowTestAccess::close_disabled_set(&w, false);
    WindowTestAccess::maximizable_set(&w, true);
    WindowTestAccess::minimize_disabled_set(&w, false);
    w.state_words().flags &= ~kStateFixed;
    c.change(w);
    EXPECT_EQ(WindowTestAccess::caption_button_count(&w), c.buttons) << c.name;
  }
  WindowTestAccess::maximizable_set(&w, false);
  EXPECT_TRUE(w.state_words().flags2 & kState2NotMaximizable);
  // The flag does more than hide the button: a call from the program is refused as well, and the
  // refusal shows in the return value.
  EXPECT_FALSE(w.maximize(true, kMaximizeSilent));

  // The note is joined to the title with " - ". When the note is empty the separator goes too, so
  // no dash is left hanging at the end.
  WindowTestAccess::title_set_with_note(&w, u"Project", u"notes.dulm");
  EXPECT_EQ(std::u16string(w.window_identity().title_wide.w_str()), u"Project - notes.dulm");
  WindowTestAccess::title_set_with_note(&w, u"Project", u"");
  EXPECT_EQ(std::u16string(w.window_identity().title_wide.w_str()), u"Project");

  Picture empty;
  EXPECT_EQ(w.caption_state().icon_kind, 1) << "a new window shows its class icon";
  w.icon_set(&empty);
  EXPECT_EQ(w.caption_state().icon_kind, 1) << "an empty picture leaves the class icon";
  // Nothing is sent while the class icon is in use; the call reports true only once a real picture
  // has been set, as below.
  EXPECT_FALSE(WindowTestAccess::icon_send(&w));
  w.icon_set(&g_picture_framework);
  EXPECT_EQ(w.caption_state().icon_kind, 3);
  EXPECT_TRUE(WindowTestAccess::icon_send(&w));
  EXPECT_NE(SendMessageW(w.hwnd(), WM_GETICON, ICON_SMALL, 0), 0);
  // Null is not the same as an empty picture: it takes the icon away (kind 0), while the empty
  // picture above left the class icon (kind 1).
  w.icon_set(nullptr);
  EXPECT_EQ(w.caption_state().icon_kind, 0);
}

// One press and release: the hit codes where the button goes down and up, and the milliseconds the
// test clock moves in between.
struct ButtonCase {
  const char* name;
  int press;
  int release;
  DWORD delay;
  const char* outcome;  // "open", "closed", "maximized", "minimized"
};

class CaptionButtonTest : public CaptionTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(CaptionButtonTest, ButtonsActOnAQuickReleaseOverThemselves) {
  const ButtonCase& c = GetParam();
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  // Both points are worked out before the press, while the window is certain to be open and in its
  // first place.
  Point down = w.screen_point_of_hit(c.press);
  Point up = w.screen_point_of_hit(c.release);
  // The handlers are called directly with screen points, so no message queue or real pointer takes
  // part and only the test clock measures time.
  EXPECT_TRUE(WindowRoutes::nc_left_down(&w, down.x, down.y));
  EXPECT_EQ(w.caption_state().pressed_kind, c.press);
  test_clock_advance(c.delay);
  EXPECT_TRUE(WindowRoutes::nc_left_up(&w, up.x, up.y));
  // The handle is asked for first because a closed window has none to pass on, and minimized is
  // asked before maximized so that each state gives a single word.
  std::string outcome = !w.hwnd()            ? "closed"
                        : IsIconic(w.hwnd()) ? "minimized"
                        : w.is_maximized()   ? "maximized"
                                             : "open";
  EXPECT_EQ(outcome, c.outcome);
  // The press is forgotten after every release, including one that came too late, one over another
  // button and one that closed the window.
  EXPECT_EQ(w.caption_state().pressed_kind, 0);
}

// The rows at 499 and 600 ms stand on either side of the press-to-release limit. The row released
// over the maximize button shows that neither button acts then. The case names become test names,
// so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Release, CaptionButtonTest,
    ::testing::Values(ButtonCase{"CloseWithin500ms", kHitClose, kHitClose, 499, "closed"},
                      ButtonCase{"CloseAfter600ms", kHitClose, kHitClose, 600, "open"},
                      ButtonCase{"CloseReleasedOverMaximize", kHitClose, kHitMaximize, 100, "open"},
                      ButtonCase{"Maximize", kHitMaximize, kHitMaximize, 100, "maximized"},
                      ButtonCase{"Minimize", kHitMinimize, kHitMinimize, 100, "minimized"}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(CaptionTest, DoubleClicksOnTheFrameMaximizeByTheirPlace) {
  struct Case {
    const char* name;
    Point at;  // window point; a negative y counts from the caption's middle
    int mode;
  } cases[] = {
      {"top border", {100, 1}, kMaximizeByUser | kMaximizeVertical},
      {"bottom border", {100, -2}, kMaximizeByUser | kMaximizeVertical},
      {"left border", {1, 100}, kMaximizeByUser | kMaximizeHorizontal},
      {"caption", {100, 0}, kMaximizeByUser},
  };
  for (const Case& c : cases) {
    FramedWindow w;
    ASSERT_TRUE(w.create(kFramedStyle));
    // Needed twice: it turns window points into the screen points the handler takes, and it is the
    // rectangle the window must remember for going back.
    Rect before = w.screen_rect();
    Point at = c.at;
    // A y of 0 in the table is a marker for the middle of the caption, not the top row.
    if (at.y == 0) at.y = 4 + caption_height_program_get() / 2;
    // A negative y is counted up from the window's height, so -2 lands in the border at the
    // bottom.
    if (at.y < 0) at.y = before.height() + at.y;
    EXPECT_TRUE(WindowRoutes::nc_left_double(&w, before.left + at.x, before.top + at.y)) << c.name;
    EXPECT_TRUE(w.is_maximized()) << c.name;
    EXPECT_EQ(w.window_placement().maximize_mode, c.mode) << c.name;
    EXPECT_EQ(w.window_placement().restore_rect, before) << c.name;
    Rect work = w.work_area_get();
    Rect now = w.screen_rect();
    if (c.mode & kMaximizeVertical) {
      // Maximizing in one direction replaces only that pair of edges: the left and right sides
      // stay where they were, and in the branch below the top and bottom do.
      EXPECT_EQ(now, (Rect{before.left, work.top, before.right, work.bottom})) << c.name;
    } else if (c.mode & kMaximizeHorizontal) {
      EXPECT_EQ(now, (Rect{work.left, before.top, work.right, before.bottom})) << c.name;
    } else {
      EXPECT_TRUE(WindowTestAccess::is_fully_maximized(&w)) << c.name;
      // A second double click on the caption goes back.
      Point caption{now.left + 100, now.top + 4 + caption_height_program_get() / 2};
      // The window now fills the work area, so the caption's place is taken from its present
      // rectangle and not from the one before.
      EXPECT_TRUE(WindowRoutes::nc_left_double(&w, caption.x, caption.y));
      EXPECT_FALSE(w.is_maximized());
      EXPECT_EQ(w.screen_rect(), before);
    }
  }
}

TEST_F(CaptionTest, AMaximizedWindowShowsTheArrowOverItsBordersAndIgnoresDrags) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  EXPECT_FALSE(WindowTestAccess::caption_action(&w, kHitLeft, 0, 0));  // the desktop sizes a normal window
  EXPECT_EQ(WindowTestAccess::hit_cursor_set(&w, kHitLeft), 0);
  // The system's cursors are shared, so loading the same one again gives the same handle and the
  // two can be compared directly.
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));
  ASSERT_TRUE(w.maximize(true, kMaximizeByUser | kMaximizeLeft));
  // True means the framework has dealt with the press itself, so the desktop never starts to size
  // the window; before the maximize the same call returned false.
  EXPECT_TRUE(WindowTestAccess::caption_action(&w, kHitLeft, 0, 0));
  EXPECT_EQ(WindowTestAccess::hit_cursor_set(&w, kHitLeft), 0);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(CaptionTest, PaintingDrawsTheHoveredCloseButtonAndRefreshRepaints) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  w.caption_state().active_mode = 2;
  Rect r = w.screen_rect();
  Canvas canvas;
  ASSERT_TRUE(canvas.memory_dc_create_screen());
  HBITMAP bitmap = CreateCompatibleBitmap(canvas.hdc, r.width(), r.height());
  // The earlier bitmap is kept so that it can be selected again at the end: a bitmap still
  // selected into a device context cannot be deleted.
  HGDIOBJ old = SelectObject(canvas.hdc, bitmap);
  WindowTestAccess::caption_paint(&w, canvas);
  EXPECT_EQ(w.caption_state().look, 1);
  Rect close = w.caption_state().buttons[kCaptionButtonClose];
  ASSERT_FALSE(close.is_empty());
  // Off the cross, a fifth into the button: the caption shows through the
  // transparent button until the mouse is over it.
  int x = close.left + close.width() / 5, y = close.top + close.height() / 2;
  COLORREF idle = GetPixel(canvas.hdc, x, y);
  // Taken from the same row as the button's pixel, so the two differ only in their horizontal
  // place.
  COLORREF caption = GetPixel(canvas.hdc, w.caption_state().rect.left + 2, y);
  EXPECT_EQ(idle, caption);
  // Set by hand, since painting reads the hovered part from this state and no mouse message is
  // needed.
  w.caption_state().hover_kind = kHitClose;
  WindowTestAccess::caption_paint(&w, canvas);
  COLORREF hot = GetPixel(canvas.hdc, x, y);
  EXPECT_NE(hot, idle);
  // The close button's red (the skin's ExitBackground).
  EXPECT_GT(GetRValue(hot), GetGValue(hot) + 50);
  EXPECT_GT(GetRValue(hot), GetBValue(hot) + 50);
  SelectObject(canvas.hdc, old);
  DeleteObject(bitmap);

  // A refresh asks for the caption again and the command repaints it.
  w.caption_state().look = 1;
  ShowWindow(w.hwnd(), SW_SHOW);
  EXPECT_TRUE(WindowTestAccess::caption_refresh(&w));
  EXPECT_EQ(w.caption_state().look, 1);
}

}  // namespace

// The caption's icon (the icon kinds drawn at the icon rectangle's size,
// and the pulsing icon, whose timer narrows it, flips it to its other side
// and widens it again) and the frame's painting off screen.
#include <string>
#include <vector>

#include "draw/tw_canvas.h"
#include "draw/tw_skin_table.h"
#include "platform/user_test.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_message_pump.h"
#include "window/tests/caption_test_support.h"
#include "window/tests/window_test_access.h"
#include "window/tw_menu.h"

namespace {

DWORD g_now = 100000;
DWORD pulse_clock() { return g_now; }

class CaptionIconTest : public CaptionTest {
 protected:
  void SetUp() override {
    CaptionTest::SetUp();
    g_now = 100000;
    user_clock_set(pulse_clock);
  }
  void TearDown() override {
    user_clock_set(nullptr);
    CaptionTest::TearDown();
  }
};

// An 8 x 8 icon: its left half red, its right half blue, opaque.
HICON two_colour_icon() {
  std::vector<BYTE> colour(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      BYTE* p = &colour[(y * 8 + x) * 4];
      p[0] = x < 4 ? 0 : 255;  // blue
      p[1] = 0;
      p[2] = x < 4 ? 255 : 0;  // red
      p[3] = 255;
    }
  std::vector<BYTE> mask(8 * 2, 0);
  return CreateIcon(nullptr, 8, 8, 1, 32, mask.data(), colour.data());
}

bool reddish(COLORREF c) { return GetRValue(c) > 200 && GetBValue(c) < 60 && GetGValue(c) < 60; }
bool bluish(COLORREF c) { return GetBValue(c) > 200 && GetRValue(c) < 60 && GetGValue(c) < 60; }

// The caption painted into a memory bitmap of the window's size.
struct CaptionPicture {
  Canvas canvas;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  explicit CaptionPicture(FramedWindow& w) {
    Rect r = w.screen_rect();
    EXPECT_TRUE(canvas.memory_dc_create_screen());
    bitmap = CreateCompatibleBitmap(canvas.hdc, r.width(), r.height());
    old = SelectObject(canvas.hdc, bitmap);
    WindowTestAccess::caption_paint(&w, canvas);
  }
  ~CaptionPicture() {
    SelectObject(canvas.hdc, old);
    DeleteObject(bitmap);
  }
  COLORREF at(int x, int y) { return GetPixel(canvas.hdc, x, y); }
};

TEST_F(CaptionIconTest, IconHandlesAreDrawnAtTheIconRectanglesSize) {
  HICON icon = two_colour_icon();
  ASSERT_NE(icon, nullptr);
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  ULONG_PTR class_icon = GetClassLongPtrW(w.hwnd(), GCLP_HICON);
  struct Case {
    const char* name;
    int kind;
  } cases[] = {{"icon handle", 2}, {"class icon", 1}};
  for (const Case& c : cases) {
    w.caption_state().icon_kind = c.kind;
    w.caption_state().icon_handle = c.kind == 2 ? icon : nullptr;
    if (c.kind == 1) SetClassLongPtrW(w.hwnd(), GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    CaptionPicture picture(w);
    const Rect r = w.caption_state().icon_rect;
    ASSERT_GT(r.width(), 8) << c.name;  // stretched from 8 pixels
    int y = (r.top + r.bottom) / 2;
    EXPECT_TRUE(reddish(picture.at(r.left + r.width() / 8 + 1, y))) << c.name;
    EXPECT_TRUE(reddish(picture.at(r.left + r.width() * 3 / 8, y))) << c.name;
    EXPECT_TRUE(bluish(picture.at(r.right - r.width() * 3 / 8, y))) << c.name;
    EXPECT_TRUE(bluish(picture.at(r.right - r.width() / 8 - 1, y))) << c.name;
    // The caption beside it is not the icon's.
    COLORREF beside = picture.at(r.right + 3, y);
    EXPECT_FALSE(bluish(beside) || reddish(beside)) << c.name;
  }
  SetClassLongPtrW(w.hwnd(), GCLP_HICON, static_cast<LONG_PTR>(class_icon));

  // Without an icon there is no icon rectangle and nothing is drawn.
  w.caption_state().icon_kind = 2;
  w.caption_state().icon_handle = nullptr;
  {
    CaptionPicture picture(w);
    COLORREF c = picture.at((w.caption_state().icon_rect.left + w.caption_state().icon_rect.right) / 2,
                            (w.caption_state().icon_rect.top + w.caption_state().icon_rect.bottom) / 2);
    EXPECT_FALSE(bluish(c) || reddish(c));
  }
  EXPECT_TRUE(DestroyIcon(icon));
}

// "Menu Bar Divider": a line in the menu bar's text colour along the bar's
// bottom row, only while the setting is on.
TEST_F(CaptionIconTest, TheMenuBarDividerFollowsItsSetting) {
  FramedWindow w;
  auto* bar = new MenuBar();
  bar->menu_add("&File")->option_add("&Open", 17101);
  w.menu_bar_set(bar);
  ASSERT_TRUE(w.create(kFramedStyle));
  const COLORREF line = skin_element_get(29)->color1.word();
  auto divider_setting = [](bool on) {
    Var v;
    v.set_bool(on);
    setting_store(kSettingMenubarDivider, v, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
  };
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    divider_setting(on);
    CaptionPicture picture(w);
    const Rect strip = w.menu_strip().rect;
    ASSERT_GT(strip.width(), 20);
    // The bottom row right of the titles, and the row above it.
    const int x = strip.right - 3;
    EXPECT_EQ(picture.at(x, strip.bottom) == line, on);
    EXPECT_NE(picture.at(x, strip.bottom - 1), line);
  }
  divider_setting(false);
}

TEST_F(CaptionIconTest, APulsingIconNarrowsAndShowsItsOtherSide) {
  HICON icon = two_colour_icon();
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  w.caption_state().icon_kind = 2;
  w.caption_state().icon_handle = icon;
  struct Case {
    const char* name;
    double phase;
    bool mirrored;
    bool left_red;  // the icon's left part, else blue
    bool narrowed;  // its outer columns show the caption
  } cases[] = {
      {"at rest", 0.0, false, true, false},
      {"mirrored at full width", 0.0, true, false, false},
      {"narrowed", 0.4, false, true, true},
      {"narrowed and mirrored", 0.4, true, false, true},
  };
  for (const Case& c : cases) {
    w.state_words().flags |= kStatePulsingIcon;
    w.caption_state().pulse_phase = c.phase;
    w.caption_state().pulse_mirrored = c.mirrored;
    CaptionPicture picture(w);
    const Rect r = w.caption_state().icon_rect;
    int y = (r.top + r.bottom) / 2;
    int inward = static_cast<int>(c.phase * 0.5 * r.width() + 0.5);
    int left = r.left + inward, right = r.right - inward, width = right - left + 1;
    COLORREF left_part = picture.at(left + width / 4, y), right_part = picture.at(right - width / 4, y);
    EXPECT_EQ(reddish(left_part), c.left_red) << c.name;
    EXPECT_EQ(bluish(left_part), !c.left_red) << c.name;
    EXPECT_EQ(bluish(right_part), c.left_red) << c.name;
    COLORREF outer = picture.at(r.left + 1, y);
    EXPECT_EQ(!reddish(outer) && !bluish(outer), c.narrowed) << c.name;
  }
  w.state_words().flags &= ~kStatePulsingIcon;
  DestroyIcon(icon);
}

TEST_F(CaptionIconTest, ThePulseTimerRisesToEightTenthsFlipsAndFallsBack) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  WindowTestAccess::icon_pulse_set(&w, true);
  EXPECT_TRUE(w.state_words().flags & kStatePulsingIcon);
  struct Tick {
    double phase;
    bool rising;
    bool mirrored;
  };
  std::vector<Tick> expected;
  for (int i = 1; i <= 7; ++i) expected.push_back({i / 10.0, true, false});
  expected.push_back({0.8, false, true});
  for (int i = 7; i >= 1; --i) expected.push_back({i / 10.0, false, true});
  expected.push_back({0.0, true, true});
  expected.push_back({0.1, true, true});
  expected.push_back({0.2, true, true});
  for (size_t i = 0; i < expected.size(); ++i) {
    g_now += kIconPulsePeriodMs;
    message_queue_pump();
    EXPECT_NEAR(w.caption_state().pulse_phase, expected[i].phase, 1e-9) << "tick " << i + 1;
    EXPECT_EQ(w.caption_state().pulse_rising, expected[i].rising) << "tick " << i + 1;
    EXPECT_EQ(w.caption_state().pulse_mirrored, expected[i].mirrored) << "tick " << i + 1;
  }
  // Stopped: the next tick ends the timer and leaves the phase alone.
  WindowTestAccess::icon_pulse_set(&w, false);
  EXPECT_FALSE(w.state_words().flags & kStatePulsingIcon);
  g_now += kIconPulsePeriodMs;
  message_queue_pump();
  EXPECT_NEAR(w.caption_state().pulse_phase, 0.2, 1e-9);
  EXPECT_FALSE(KillTimer(w.hwnd(), kTimerIconPulse));  // already gone
  g_now += 10 * kIconPulsePeriodMs;
  message_queue_pump();
  EXPECT_NEAR(w.caption_state().pulse_phase, 0.2, 1e-9);
}

TEST_F(CaptionIconTest, TheFrameIsCopiedFromOffScreenAroundTheClientArea) {
  FramedWindow w;
  ASSERT_TRUE(w.create(kFramedStyle));
  w.caption_state().active_mode = 2;
  ASSERT_TRUE(WindowTestAccess::nc_paint(&w));
  // The client area painted blue; the frame painted again over it.
  HDC client = GetDC(w.hwnd());
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT all{0, 0, 4000, 4000};
  FillRect(client, &all, blue);
  ReleaseDC(w.hwnd(), client);
  DeleteObject(blue);
  HDC whole = GetWindowDC(w.hwnd());
  ASSERT_NE(whole, nullptr);
  const Rect inside = w.frame_layout().client_rect_window;
  const Rect caption = w.caption_state().rect;
  // Black first, so that only what the frame painting copies shows.
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RECT strip{caption.left, caption.top, caption.right + 1, caption.bottom + 1};
  FillRect(whole, &strip, black);
  struct Case {
    const char* name;
    int freeze;
    bool frameless;
    bool painted;
  } cases[] = {{"frozen", 1, false, false}, {"frameless", 0, true, false}, {"painted", 0, false, true}};
  for (const Case& c : cases) {
    WindowTestAccess::window_guards(&w).freeze_count = c.freeze;
    w.frame_layout().frameless = c.frameless;
    w.caption_state().look = 0;
    EXPECT_EQ(WindowTestAccess::nc_paint(&w), c.painted) << c.name;
    COLORREF title = GetPixel(whole, caption.left + 2, caption.top + 1);
    EXPECT_EQ(title != RGB(0, 0, 0), c.painted) << c.name;
    EXPECT_EQ(w.caption_state().look, c.painted ? 1 : 0) << c.name;
    // The client area keeps its own picture.
    EXPECT_EQ(GetPixel(whole, inside.left + 5, inside.top + 5), RGB(0, 0, 255)) << c.name;
    EXPECT_EQ(GetPixel(whole, inside.right - 1, inside.bottom - 1), RGB(0, 0, 255)) << c.name;
  }
  // A frameless window's caption is never refreshed.
  ShowWindow(w.hwnd(), SW_SHOW);
  w.frame_layout().frameless = true;
  EXPECT_FALSE(WindowTestAccess::caption_refresh(&w));
  EXPECT_EQ(w.caption_state().look, 1);
  w.frame_layout().frameless = false;
  EXPECT_TRUE(WindowTestAccess::caption_refresh(&w));
  ReleaseDC(w.hwnd(), whole);
}

}  // namespace

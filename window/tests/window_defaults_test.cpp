// The default reactions of a window: moved, sized, shown and hidden, moved
// or sized by the user, the end of the session, changed settings and the
// framework's broadcasts; and what a rendering into a canvas adds to the
// painting (print-quality smoothing, the whitened frame corners).
#include <string>
#include <vector>

#include "core/tw_var.h"
#include "draw/tw_surface.h"
#include "platform/presenter.h"
#include "storage/tw_config.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_paint.h"
#include "window/tw_window_commands.h"

namespace {

constexpr WindowStyle kFramed = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Sizable;

// Records the default operations it reaches and lets each run.
class DefaultsWindow : public ProbeWindow {
 public:
  int layouts = 0;
  int appearance_changes = 0;
  int metrics_changes = 0;
  int settings_changes = 0;
  int taskbar_calls = 0;
  int layered_shapes = 0;
  std::vector<std::pair<bool, int>> shows;
  bool reenter_settings = false;
  void layout_before() override { ++layouts; }
  void moved() override { WindowBase::moved(); }
  void size_changed(int width, int height) override { WindowBase::size_changed(width, height); }
  void appearance_changed() override { ++appearance_changes; }
  void metrics_changed() override {
    ++metrics_changes;
    WindowBase::metrics_changed();
  }
  void taskbar_created() override {
    ++taskbar_calls;
    // A change that arrives while the first one runs is ignored.
    if (reenter_settings) settings_changed();
  }
  bool layered_shape_apply(const Rect& rect) override {
    ++layered_shapes;
    return true;
  }
  bool show_changed(bool shown, int reason) override {
    shows.emplace_back(shown, reason);
    return WindowBase::show_changed(shown, reason);
  }
  void settings_changed() override {
    ++settings_changes;
    WindowBase::settings_changed();
  }
  bool seen(int command) const { return std::find(commands.begin(), commands.end(), command) != commands.end(); }
};

using WindowDefaultsTest = WindowTest;

TEST_F(WindowDefaultsTest, MovingAndSizingReevaluateTheFrameAndLayOutAgain) {
  DefaultsWindow w;
  ASSERT_TRUE(w.create(kFramed | WindowStyle::Show));
  w.commands.clear();
  SendMessageW(w.hwnd(), WM_MOVE, 0, MAKELPARAM(40, 50));
  EXPECT_EQ(w.commands, std::vector<int>{kCommandNcMouseMove});

  w.commands.clear();
  w.layouts = 0;
  w.size_changed(300, 200);
  EXPECT_TRUE(w.seen(kCommandRelayout));
  EXPECT_EQ(w.layouts, 1);
  EXPECT_FALSE(w.state_words().flags & kStateRelayoutPending);

  // Through WM_SIZE as the window manager sends it.
  w.commands.clear();
  RECT r;
  GetWindowRect(w.hwnd(), &r);
  SetWindowPos(w.hwnd(), nullptr, 0, 0, r.right - r.left + 30, r.bottom - r.top + 20, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(w.seen(kCommandRelayout));
}

TEST_F(WindowDefaultsTest, ShowWindowReasonsReachShowChanged) {
  DefaultsWindow w;
  ASSERT_TRUE(w.create(kFramed | WindowStyle::Show));
  struct Case {
    LPARAM status;
    int reason;
  };
  const Case cases[] = {{0, 0},
                        {SW_OTHERUNZOOM, 1},
                        {SW_OTHERZOOM, 2},
                        {SW_PARENTCLOSING, 3},
                        {SW_PARENTOPENING, 4},
                        {7, 0}};
  for (const Case& c : cases) {
    w.shows.clear();
    SendMessageW(w.hwnd(), WM_SHOWWINDOW, TRUE, c.status);
    ASSERT_EQ(w.shows.size(), 1u) << c.status;
    EXPECT_TRUE(w.shows[0].first);
    EXPECT_EQ(w.shows[0].second, c.reason) << c.status;
  }
}

TEST_F(WindowDefaultsTest, OwnedWindowsAreHiddenWhileTheirOwnerIsMinimized) {
  DefaultsWindow owner;
  ASSERT_TRUE(owner.create(kFramed | WindowStyle::Show));
  DefaultsWindow shown, hidden;
  shown.owner_link_set(&owner);
  hidden.owner_link_set(&owner);
  ASSERT_TRUE(shown.create(kFramed | WindowStyle::Show));
  ASSERT_TRUE(hidden.create(kFramed));
  shown.shows.clear();
  hidden.shows.clear();
  ShowWindow(owner.hwnd(), SW_MINIMIZE);
  EXPECT_EQ(shown.shows, (std::vector<std::pair<bool, int>>{{false, 3}}));
  EXPECT_FALSE(IsWindowVisible(shown.hwnd()));
  ShowWindow(owner.hwnd(), SW_RESTORE);
  EXPECT_EQ(shown.shows, (std::vector<std::pair<bool, int>>{{false, 3}, {true, 4}}));
  EXPECT_TRUE(IsWindowVisible(shown.hwnd()));
  // A window hidden before stays hidden and hears nothing.
  EXPECT_TRUE(hidden.shows.empty());
  EXPECT_FALSE(IsWindowVisible(hidden.hwnd()));
}

TEST_F(WindowDefaultsTest, HidingClearsTheCaptionStatesAndMenuBarKeyboardMode) {
  DefaultsWindow w;
  ASSERT_TRUE(w.create(kFramed | WindowStyle::Show));
  w.caption_state().pressed_kind = kHitClose;
  w.caption_state().hover_kind = kHitMaximize;
  w.state_words().flags2 |= kState2MenuBarKeyboard;
  w.shows.clear();
  ShowWindow(w.hwnd(), SW_HIDE);
  ASSERT_EQ(w.shows, (std::vector<std::pair<bool, int>>{{false, 0}}));
  EXPECT_EQ(w.caption_state().pressed_kind, 0);
  EXPECT_EQ(w.caption_state().hover_kind, 0);
  EXPECT_FALSE(w.state_words().flags2 & kState2MenuBarKeyboard);
  EXPECT_FALSE(IsWindowVisible(w.hwnd()));  // the default answer lets the hiding go on
}

TEST_F(WindowDefaultsTest, AWindowShownWhileMinimizedRestoresItsRoot) {
  DefaultsWindow root;
  ASSERT_TRUE(root.create(kFramed | WindowStyle::Show));
  DefaultsWindow owned;
  owned.owner_link_set(&root);
  ASSERT_TRUE(owned.create(kFramed));
  root.commands.clear();
  // Shown while not minimized: nothing for the root.
  ShowWindow(owned.hwnd(), SW_SHOWNA);
  EXPECT_FALSE(root.seen(kCommandRestoreSilently));
  ShowWindow(owned.hwnd(), SW_HIDE);

  root.state_words().flags |= kStateMinimized;
  ShowWindow(owned.hwnd(), SW_SHOWNA);
  EXPECT_TRUE(root.seen(kCommandRestoreSilently));
  root.state_words().flags &= ~kStateMinimized;
}

TEST_F(WindowDefaultsTest, TheUsersMoveSetsTheSizeMoveFlagUntilThePointerComesBack) {
  DefaultsWindow w;
  ASSERT_TRUE(w.create(kFramed | WindowStyle::Show));
  RECT r;
  GetWindowRect(w.hwnd(), &r);
  // The system's move of a caption drag: the window is told at its start,
  // and at its end when the next pointer input arrives.
  SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(r.left + 20, r.top + 5));
  EXPECT_TRUE(WindowTestAccess::window_guards(&w).in_size_move);
  user_input_mouse_button(0, false, r.left + 20, r.top + 5);
  EXPECT_FALSE(WindowTestAccess::window_guards(&w).in_size_move);
  message_queue_pump();

  // Sizing from an edge, ended by a pointer move.
  SendMessageW(w.hwnd(), WM_SYSCOMMAND, SC_SIZE | WMSZ_RIGHT, MAKELPARAM(r.right - 1, r.top + 40));
  EXPECT_TRUE(WindowTestAccess::window_guards(&w).in_size_move);
  user_input_mouse_move(r.right + 10, r.top + 40);
  EXPECT_FALSE(WindowTestAccess::window_guards(&w).in_size_move);
  message_queue_pump();
  // Input without a move in progress tells nobody anything.
  user_input_mouse_move(r.left + 5, r.top + 5);
  EXPECT_FALSE(WindowTestAccess::window_guards(&w).in_size_move);
  message_queue_pump();
}

TEST_F(WindowDefaultsTest, TheEndOfAMoveReshapesOnlyALayeredWindow) {
  struct Case {
    int region_kind;
    int shapes;
  };
  for (const Case c : {Case{4, 1}, Case{2, 0}}) {
    DefaultsWindow w;
    ASSERT_TRUE(w.create(kFramed | WindowStyle::Show));
    w.frame_layout().region_kind = c.region_kind;
    w.layered_shapes = 0;
    SendMessageW(w.hwnd(), WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_TRUE(WindowTestAccess::window_guards(&w).in_size_move);
    SendMessageW(w.hwnd(), WM_EXITSIZEMOVE, 0, 0);
    EXPECT_FALSE(WindowTestAccess::window_guards(&w).in_size_move);
    EXPECT_EQ(w.layered_shapes, c.shapes) << c.region_kind;
  }
}

TEST_F(WindowDefaultsTest, TheSessionEndIsRefusedOnlyWhileTheNoShutdownFlagIsSet) {
  DefaultsWindow w;
  ASSERT_TRUE(w.create(kFramed | WindowStyle::Show));
  no_shutdown_set(true);
  EXPECT_TRUE(no_shutdown_get());
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_QUERYENDSESSION, 0, 0), 0);
  EXPECT_FALSE(session_ending_get());
  no_shutdown_set(false);
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_QUERYENDSESSION, 0, 0), 1);
  EXPECT_TRUE(session_ending_get());
  EXPECT_TRUE(framework_is_stopping());
  // The session goes on after all.
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_ENDSESSION, FALSE, 0), 0);
  EXPECT_FALSE(session_ending_get());
  EXPECT_FALSE(session_end_decided());
  EXPECT_NE(w.hwnd(), nullptr);

  // The session ends: the window closes with the stored exit code.
  w.window_identity().end_session_exit_code = 7;
  SendMessageW(w.hwnd(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(w.hwnd(), nullptr);
  EXPECT_EQ(w.window_identity().exit_code, 7);
  EXPECT_TRUE(session_ending_get());
  EXPECT_TRUE(session_end_decided());
  // The flag is program-wide: a fresh window clears it on WM_ENDSESSION(false).
  DefaultsWindow other;
  ASSERT_TRUE(other.create(kFramed));
  SendMessageW(other.hwnd(), WM_ENDSESSION, FALSE, 0);
  EXPECT_FALSE(session_ending_get());
  EXPECT_FALSE(session_end_decided());
}

TEST_F(WindowDefaultsTest, ChangedSystemSettingsRefreshTheWindowAndItsOwnedWindowsOnce) {
  DefaultsWindow owner;
  ASSERT_TRUE(owner.create(kFramed | WindowStyle::Show));
  DefaultsWindow first, second;
  first.owner_link_set(&owner);
  second.owner_link_set(&owner);
  ASSERT_TRUE(first.create(kFramed | WindowStyle::Show));
  ASSERT_TRUE(second.create(kFramed | WindowStyle::Show));
  owner.reenter_settings = true;
  SendMessageW(owner.hwnd(), WM_WININICHANGE, 0, 0);
  EXPECT_EQ(owner.settings_changes, 2);  // the second one from inside the first
  EXPECT_EQ(owner.taskbar_calls, 1);
  EXPECT_EQ(first.settings_changes, 1);
  EXPECT_EQ(second.settings_changes, 1);
  EXPECT_EQ(first.taskbar_calls, 1);
  EXPECT_FALSE(WindowTestAccess::window_guards(&owner).settings_change);
  // The guard is free again for the next change.
  owner.reenter_settings = false;
  SendMessageW(owner.hwnd(), WM_DISPLAYCHANGE, 0, 0);
  EXPECT_EQ(owner.taskbar_calls, 2);
  EXPECT_EQ(second.settings_changes, 2);
}

TEST_F(WindowDefaultsTest, BroadcastsRefreshWhatTheirSettingAsks) {
  DefaultsWindow w;
  ASSERT_TRUE(w.create(kFramed | WindowStyle::Show));
  // The appearance changed.
  SendMessageW(w.hwnd(), broadcast_message_get(), 0x46053173, 0);
  EXPECT_EQ(w.appearance_changes, 1);
  // The skin file changed: the settings are read again, then the same.
  SendMessageW(w.hwnd(), broadcast_message_get(), 0x46053172, 0);
  EXPECT_EQ(w.appearance_changes, 2);

  // Anti-aliasing applied: fonts, relayout and metrics.
  w.commands.clear();
  w.metrics_changes = 0;
  SendMessageW(w.hwnd(), broadcast_message_get(), 0x46053175, kSettingAntialias3);
  EXPECT_TRUE(w.seen(kCommandRelayout));
  EXPECT_EQ(w.metrics_changes, 1);

  // Corners applied: the window's region follows the setting.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(w.hwnd(), region), RGN_ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));  // rounded
  Var square;
  square.set_int(2);
  setting_store(kSettingCorners, square, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
  SendMessageW(w.hwnd(), broadcast_message_get(), 0x46053175, kSettingCorners);
  ASSERT_NE(GetWindowRgn(w.hwnd(), region), RGN_ERROR);
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  DeleteObject(region);

  // A setting changed in the file: read again, then applied.
  Var rounded;
  rounded.set_int(0);
  setting_store(kSettingCorners, rounded, kSettingStoreNoBroadcast);
  setting_store(kSettingCorners, square, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
  SendMessageW(w.hwnd(), broadcast_message_get(), kBroadcastSettingChanged, kSettingCorners);
  EXPECT_EQ(setting_int_get(kSettingCorners), 0);
  region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(w.hwnd(), region), RGN_ERROR);
  EXPECT_FALSE(PtInRegion(region, 0, 0));
  DeleteObject(region);
}

// Notes the smoothing in force while it paints.
class RenderWindow : public DefaultsWindow {
 public:
  int antialias = -1;
  int quality = -1;
  void paint(Canvas* canvas, const Rect& rect) override {
    antialias = setting_int_get(kSettingAntialias3);
    quality = canvas->font_quality_get();
  }
};

TEST_F(WindowDefaultsTest, PrintQualityRenderingForcesStandardSmoothingForItsDuration) {
  RenderWindow w;
  ASSERT_TRUE(w.create(kFramed | WindowStyle::Show));
  int before = setting_int_get(kSettingAntialias3);
  ASSERT_NE(before, ANTIALIASED_QUALITY);
  BitmapCanvas canvas;
  ASSERT_TRUE(canvas.bitmap_create_dib(Size(50, 50), 24, nullptr));
  int caches = w.font_caches.count;
  ASSERT_TRUE(w.render(&canvas, 0, 0, RenderFlag::PrintQuality));
  EXPECT_EQ(w.antialias, ANTIALIASED_QUALITY);
  EXPECT_EQ(w.quality, ANTIALIASED_QUALITY);
  EXPECT_EQ(setting_int_get(kSettingAntialias3), before);
  EXPECT_EQ(w.font_caches.count, caches);
  ASSERT_TRUE(w.render(&canvas, 0, 0, RenderFlag::None));
  EXPECT_EQ(w.antialias, before);
}

COLORREF canvas_pixel(Canvas& canvas, int x, int y) { return GetPixel(canvas.hdc_get(), x, y); }

TEST_F(WindowDefaultsTest, RenderingWhitensTheFrameCornersOutsideTheWindowsShape) {
  struct Case {
    int corners;            // the Corners setting
    COLORREF top_left;      // at the window's outermost pixels
    COLORREF bottom_left;
  };
  const COLORREF kWhite = 0x00FFFFFF, kBlack = 0;
  for (const Case c : {Case{0, kWhite, kWhite}, Case{1, kWhite, kBlack}}) {
    Var value;
    value.set_int(c.corners);
    setting_store(kSettingCorners, value, kSettingStoreNoWrite | kSettingStoreNoBroadcast);
    RenderWindow w;
    ASSERT_TRUE(w.create(kFramed | WindowStyle::Show));
    ASSERT_GT(w.frame_layout().border, 0);
    RECT r;
    GetWindowRect(w.hwnd(), &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    BitmapCanvas canvas;
    ASSERT_TRUE(canvas.bitmap_create_dib(Size(width + 20, height + 20), 24, nullptr));
    canvas.rect_fill(Rect{0, 0, width + 19, height + 19}, Color::from_word(kBlack));
    ASSERT_TRUE(w.render(&canvas, 10, 10, RenderFlag::None));
    EXPECT_EQ(canvas_pixel(canvas, 10, 10), c.top_left) << c.corners;
    EXPECT_EQ(canvas_pixel(canvas, width + 9, 10), c.top_left) << c.corners;
    // The square bottom of the tab shape is the frame's own.
    EXPECT_EQ(canvas_pixel(canvas, 10, height + 9) == kWhite, c.bottom_left == kWhite) << c.corners;
    // Outside the window nothing is drawn.
    EXPECT_EQ(canvas_pixel(canvas, 5, 5), kBlack);
  }
}

}  // namespace

/*
 * Runs the monitor, window, dialog, menu, icon and system wrappers, mostly against real windows
 * that the tests create. Monitor tests feed a made-up list through a source callback and refresh
 * after changing the source. Dialog tests use a window class whose procedure writes into a record
 * attached to the window, so a test can see what a wrapper sent. Rect includes its right and
 * bottom edges, so a width is right - left + 1. Where the last error is checked, it is cleared
 * first, so that an old code cannot pass for a new one.
 */
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/user.h"
#include "system/tw_gdi.h"
#include "system/tw_user.h"

namespace {

// Two monitors side by side; the right one is primary and has a panel of
// 40 pixels at its top.
bool two_monitors(std::vector<DisplayMonitorSource>* out) {
  // With inclusive edges 0 to 1279 is 1280 pixels, so the next monitor, starting at 1280, touches
  // this one without a gap or an overlap. The second rectangle is the work area.
  out->push_back({Rect(0, 0, 1279, 1023), Rect(0, 0, 1279, 1023), false});
  out->push_back({Rect(1280, 0, 3199, 1079), Rect(1280, 40, 3199, 1079), true});
  return true;
}

// Answers false and leaves the list empty, which is the case that calls for a substitute monitor.
bool no_monitors(std::vector<DisplayMonitorSource>*) { return false; }

class MonitorTest : public ::testing::Test {
 protected:
  // The source and the list built from it outlive a test. Both are put back here, since resetting
  // the source without a refresh would leave the made-up monitors listed for later tests.
  void TearDown() override {
    display_monitors_source_set(nullptr);
    display_monitors_refresh();
  }
};

TEST_F(MonitorTest, ARectangleBelongsToTheMonitorItOverlapsMostElseTheNearest) {
  display_monitors_source_set(two_monitors);
  display_monitors_refresh();
  ASSERT_EQ(display_monitor_count(), 2);
  struct Case {
    Rect rect;
    int monitor;
  };
  // In the third case 1180 to 1279 and 1280 to 1379 are 100 columns each, and the tie goes to the
  // lower index. The inverted rectangle has its right and bottom before its left and top, and
  // still has to get a valid index.
  for (Case c : {Case{Rect(1000, 100, 1399, 300), 0},    // 280 px on the left, 120 on the right
                 Case{Rect(1200, 100, 1599, 300), 1},    // 80 on the left, 320 on the right
                 Case{Rect(1180, 100, 1379, 300), 0},    // equal areas: the first listed
                 Case{Rect(-900, 200, -700, 400), 0},    // off screen to the left: nearest centre
                 Case{Rect(5000, 2000, 5100, 2100), 1},  // off screen to the right
                 Case{Rect(10, 10, 5, 5), 0}}) {         // inverted
    EXPECT_EQ(display_monitor_index_for_rect(c.rect), c.monitor)
        << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
  }
  EXPECT_EQ(display_monitor_primary_index(), 1);
  // 3199 - 1280 + 1 = 1920.
  EXPECT_EQ(display_monitor_primary_width(), 1920);
  Rect area;
  // The work area comes back and not the whole monitor, so the top is 40, below the panel.
  display_monitor_area_get(&area, Rect(2000, 500, 2100, 600));
  EXPECT_EQ(area, Rect(1280, 40, 3199, 1079));
  // Placement rectangles are relative to the work area.
  Rect r(2000, 500, 2100, 600);
  // The work area starts 40 rows below the top of its monitor and at the same left edge, so 500
  // becomes 460 and x stays. The way back adds the 40 again.
  rect_to_workspace(&r);
  EXPECT_EQ(r, Rect(2000, 460, 2100, 560));
  rect_from_workspace(&r);
  EXPECT_EQ(r, Rect(2000, 500, 2100, 600));
  // Valid indices are 0 and 1 here; one past the end gives null.
  EXPECT_EQ(display_monitor_at(2), nullptr);
}

TEST_F(MonitorTest, NoMonitorListedGivesOneSubstituteForTheScreen) {
  display_monitors_source_set(no_monitors);
  display_monitors_refresh();
  ASSERT_EQ(display_monitor_count(), 1);
  DisplayMonitor* m = display_monitor_at(0);
  ASSERT_NE(m, nullptr);
  // The substitute stands for no monitor the system knows, so its handle is null although the
  // entry itself is valid. Bit 0 of the flags still marks it as primary.
  EXPECT_EQ(m->handle, nullptr);
  EXPECT_EQ(m->flags & 1, 1u);
  Rect screen;
  screen_rect_get(&screen);
  EXPECT_EQ(m->rect, screen);
  EXPECT_GT(m->effective_dpi.width, 0);
  EXPECT_EQ(m->raw_dpi.height, m->effective_dpi.height);
}

// Uses the real monitor list, so it checks only what does not depend on the machine: there is at
// least one entry, and the primary index names one that has the primary bit.
TEST_F(MonitorTest, TheWindowManagersMonitorsAreListed) {
  display_monitors_refresh();
  ASSERT_GE(display_monitor_count(), 1);
  EXPECT_EQ(display_monitor_at(display_monitor_primary_index())->flags & 1, 1u);
}

// ---- Windows ----

class UserWindowTest : public ::testing::Test {
 protected:
  HWND window = nullptr;

  void SetUp() override {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "User Wrapper Test";
    // The class stays registered after the first test of the process, and registering it again
    // fails without harm. That is why the result is ignored and only the window is asserted.
    RegisterClassExA(&wc);
    window = CreateWindowExA(0, "User Wrapper Test", "title", WS_CAPTION | WS_SYSMENU, 100, 50, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    display_monitors_refresh();
  }
  // A test may already have closed the window; DestroyWindow then merely fails on the dead handle.
  void TearDown() override { DestroyWindow(window); }
};

TEST_F(UserWindowTest, RectanglesAreInclusiveAndAMinimisedWindowGivesItsRestoredOne) {
  Rect r;
  ASSERT_TRUE(window_rect_get(window, &r));
  // Created at 100, 50 with 300 by 200 pixels: the last column is 100 + 300 - 1 = 399 and the last
  // row 50 + 200 - 1 = 249.
  EXPECT_EQ(r, Rect(100, 50, 399, 249));
  window_minimize(window, true);
  ASSERT_TRUE(window_is_minimized(window));
  ASSERT_TRUE(window_rect_get(window, &r));
  EXPECT_EQ(r, Rect(100, 50, 399, 249));
  window_minimize(window, false);
  EXPECT_FALSE(window_is_minimized(window));
  // Setting takes inclusive edges too: 10 to 109 is 100 pixels wide and 20 to 69 is 50 high.
  // Mixing the two conventions would make the window grow or shrink by a pixel on each round trip.
  ASSERT_TRUE(window_rect_set(window, Rect(10, 20, 109, 69)));
  ASSERT_TRUE(window_rect_get(window, &r));
  EXPECT_EQ(r, Rect(10, 20, 109, 69));
  Rect none;
  // A failed call still writes its output: all four edges become INT_MIN, so a caller who ignores
  // the result does not read a leftover position.
  EXPECT_FALSE(window_rect_get(nullptr, &none));
  EXPECT_EQ(none, Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN));
}

TEST_F(UserWindowTest, CentringCutsAWindowLargerThanTheScreen) {
  int sw = screen_width_get(), sh = screen_height_get();
  // The window is 300 pixels too large each way, so centring must also shrink it. It ends up
  // covering the screen exactly, with sw - 1 as its last column.
  MoveWindow(window, 5, 5, sw + 300, sh + 300, FALSE);
  window_center_on_screen(window);
  Rect r;
  ASSERT_TRUE(window_rect_get(window, &r));
  EXPECT_EQ(r, Rect(0, 0, sw - 1, sh - 1));
  MoveWindow(window, 5, 5, 200, 100, FALSE);
  window_center_on_screen(window);
  ASSERT_TRUE(window_rect_get(window, &r));
  // On a screen 1920 pixels wide this is (1920 - 200) / 2 = 860.
  EXPECT_EQ(r.left, (sw - 200) / 2);
  EXPECT_EQ(r.top, (sh - 100) / 2);
}

TEST_F(UserWindowTest, StylesTextAndNullWindows) {
  // The second argument gives the new values and the third the bits that may change. The maximise
  // box is in both and gets set; the minimise box is only in the mask and gets cleared. The
  // caption is outside the mask, so it survives, as checked below.
  window_style_bits_set(window, WS_MAXIMIZEBOX, WS_MAXIMIZEBOX | WS_MINIMIZEBOX);
  EXPECT_TRUE(window_style_has(window, WS_MAXIMIZEBOX));
  EXPECT_FALSE(window_style_has(window, WS_MINIMIZEBOX));
  EXPECT_TRUE(window_has_caption(window));
  EXPECT_FALSE(window_is_child(window));
  EXPECT_TRUE(window_text_set(window, "caf\xe9", 1252));
  String text;
  window_text_get(&text, window);
  EXPECT_STREQ(text.c_str(), "caf\xe9");
  EXPECT_TRUE(window_disable(window, true));    // it was enabled
  // The answer is whether the window was enabled before the call, so false here does not mean that
  // the call failed.
  EXPECT_FALSE(window_disable(window, false));  // it was disabled
  EXPECT_FALSE(window_is_disabled(window));
  // A null window does nothing and answers nothing.
  window_text_get(&text, nullptr);
  // The string still held the text read above; a null window empties it instead of leaving it
  // alone.
  EXPECT_EQ(text.length, 0);
  EXPECT_FALSE(window_message_post(nullptr, WM_USER, 0, 0));
  EXPECT_EQ(window_message_send(nullptr, WM_USER, 0, 0), 0);
  EXPECT_FALSE(window_is_visible(nullptr));
  EXPECT_EQ(window_style_get(nullptr), 0u);
  SetLastError(0);
  EXPECT_EQ(window_dc_release(window, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(UserWindowTest, WindowRegionsAreCopiesTheCallerOwns) {
  int type = -1;
  EXPECT_EQ(window_region_get(window, &type), nullptr);  // none yet
  // Opening gives the window a single rectangle reaching to 8192 by 4096, which is read back below
  // through the copy.
  ASSERT_TRUE(window_region_open(window, false));
  HRGN copy = window_region_get(window, &type);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(type, SIMPLEREGION);
  RECT box;
  GetRgnBox(copy, &box);
  EXPECT_EQ(box.right, 8192);
  EXPECT_EQ(box.bottom, 4096);
  // The caller has to delete each copy it gets. The window keeps its own region until
  // window_region_set with null takes it away.
  DeleteObject(copy);
  window_region_set(window, nullptr, false);
  EXPECT_EQ(window_region_get(window, &type), nullptr);
  EXPECT_EQ(window_region_get(nullptr, &type), nullptr);
}

TEST_F(UserWindowTest, MaximizeAnswersWhetherTheStateWasReached) {
  // The result speaks of the state and not of a change, so asking for what already holds counts as
  // success.
  EXPECT_TRUE(window_maximize(window, false));  // already not maximised
  EXPECT_TRUE(window_maximize(window, true));
  EXPECT_TRUE(window_is_maximized(window));
  EXPECT_TRUE(window_maximize(window, false));
  EXPECT_FALSE(window_is_maximized(window));
}

// A plain false could also mean that composition is merely off or that blocking was refused. The
// last error, ERROR_CALL_NOT_IMPLEMENTED, tells the caller that the feature does not exist here.
TEST(UserSystem, UnavailableCompositorAndInputBlocking) {
  SetLastError(0);
  EXPECT_FALSE(dwm_composition_enabled());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  SetLastError(0);
  EXPECT_FALSE(block_input_set(true));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  EXPECT_GE(wheel_scroll_lines_get(), 1);
}

// ---- Dialog items, menus and the rest ----

// A dialog item that keeps what it was told: its check state, its font and
// its margins.
struct ItemRecord {
  WPARAM check = BST_UNCHECKED;
  HFONT font = nullptr;
  // Holds the EC_ flags of the last EM_SETMARGINS, which say which sides to change. In margins the
  // low word is the left side and the high word the right.
  WPARAM margin_flags = 0;
  LPARAM margins = 0;
};

// Answers the check, font and margin messages from the record in the window's user data. That
// pointer is set only after CreateWindowExW has returned, so it is null while the creation
// messages arrive; they must reach the default branch, which does not touch it. The grandchild
// made in SetUp has no record at all, so none of the four handled messages may be sent to it.
LRESULT item_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* record = reinterpret_cast<ItemRecord*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case BM_SETCHECK: record->check = wparam; return 0;
    case BM_GETCHECK: return static_cast<LRESULT>(record->check);
    case WM_SETFONT: record->font = reinterpret_cast<HFONT>(wparam); return 0;
    case EM_SETMARGINS:
      record->margin_flags = wparam;
      record->margins = lparam;
      return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

class DialogTest : public ::testing::Test {
 protected:
  HWND dialog = nullptr;
  HWND report = nullptr;
  // The items keep raw pointers to these two records. As fixture members they outlive the dialog,
  // which TearDown destroys first.
  ItemRecord report_record;
  ItemRecord button_record;

  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"Dialog Test";
    RegisterClassExW(&wc);
    // The same structure serves the second class; only the procedure and the name change.
    wc.lpfnWndProc = item_proc;
    wc.lpszClassName = u"Dialog Test Item";
    RegisterClassExW(&wc);
    dialog = CreateWindowExW(0, u"Dialog Test", u"Dialog", WS_CAPTION | WS_SYSMENU, 10, 10, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    report = item(2703, &report_record);
    item(2700, &button_record);
    // A grandchild with an id of its own is not an item of the dialog.
    HWND inner = CreateWindowExW(0, u"Dialog Test Item", u"", WS_CHILD, 0, 0, 10, 10, report,
                                 reinterpret_cast<HMENU>(2705), nullptr, nullptr);
    ASSERT_NE(inner, nullptr);
  }
  void TearDown() override { DestroyWindow(dialog); }

  // Makes a direct child of the dialog. For a WS_CHILD window the menu argument of CreateWindowExW
  // carries the id, hence the cast. The record stays the caller's and must live as long as the
  // window.
  HWND item(int id, ItemRecord* record) {
    HWND w = CreateWindowExW(0, u"Dialog Test Item", u"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, dialog,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    return w;
  }
};

TEST_F(DialogTest, ItemsAreFoundByIdAndTakeTextStateAndChecks) {
  EXPECT_EQ(dialog_item_get(dialog, 2703), report);
  EXPECT_EQ(dialog_item_get(dialog, 2705), nullptr);  // not a direct child
  EXPECT_EQ(dialog_item_get(dialog, 1), nullptr);
  // 8-bit text in code page 1252 reaches the Unicode dialog's item as
  // UTF-16 and reads back as the same bytes.
  ASSERT_TRUE(dialog_item_text_set(dialog, 2703, "caf\xe9 \x80", 1252));
  char16_t wide[16] = {};
  GetWindowTextW(report, wide, 16);
  // Code page 1252 has the euro sign at 0x80, which is U+20AC. Widening each byte unchanged would
  // give U+0080 and fail here.
  EXPECT_EQ(std::u16string(wide), u"caf\u00e9 \u20ac");
  String text;
  dialog_item_text_get(&text, dialog, 2703);
  EXPECT_STREQ(text.c_str(), "caf\xe9 \x80");
  ASSERT_TRUE(dialog_item_text_set_w(dialog, 2700, u"Inform Us"));
  dialog_item_text_get(&text, dialog, 2700);
  EXPECT_STREQ(text.c_str(), "Inform Us");
  // No item has the id 99: writing answers false, and reading empties the string that still held
  // the other item's text.
  EXPECT_FALSE(dialog_item_text_set_a(dialog, 99, "nobody"));
  dialog_item_text_get(&text, dialog, 99);
  EXPECT_EQ(text.length, 0);

  EXPECT_TRUE(dialog_item_enable(dialog, 2700, false));  // it was enabled
  EXPECT_FALSE(IsWindowEnabled(dialog_item_get(dialog, 2700)));
  EXPECT_FALSE(dialog_item_enable(dialog, 2700, true));  // it was disabled
  EXPECT_TRUE(IsWindowEnabled(dialog_item_get(dialog, 2700)));

  // The state goes out as BM_SETCHECK, item_proc stores it in button_record, and the getter
  // fetches it again with BM_GETCHECK.
  EXPECT_TRUE(dialog_item_check_set(dialog, 2700, BST_CHECKED));
  EXPECT_EQ(button_record.check, static_cast<WPARAM>(BST_CHECKED));
  EXPECT_EQ(dialog_item_check_get(dialog, 2700), static_cast<uint32_t>(BST_CHECKED));
  EXPECT_FALSE(dialog_item_check_set(dialog, 99, BST_CHECKED));
  // A missing item reads as 0, which is also BST_UNCHECKED, so this answer alone does not tell
  // whether the item exists.
  EXPECT_EQ(dialog_item_check_get(dialog, 99), 0u);
  EXPECT_EQ(dialog_item_message_send(dialog, 2700, BM_GETCHECK, 0, 0), BST_CHECKED);

  // A null dialog does nothing.
  EXPECT_EQ(dialog_item_get(nullptr, 2703), nullptr);
  EXPECT_FALSE(dialog_item_text_set(nullptr, 2703, "x", 1252));
  EXPECT_FALSE(dialog_item_enable(nullptr, 2703, true));
  Size units;
  EXPECT_FALSE(dialog_base_units_get(nullptr, &units));
}

TEST_F(DialogTest, BaseUnitsFollowTheDialogFontAndTheFixedFontIsOneCourierNew) {
  Size system_units;
  ASSERT_TRUE(dialog_base_units_get(dialog, &system_units));
  EXPECT_GT(system_units.width, 2);
  EXPECT_GT(system_units.height, 8);
  RECT r{0, 0, 4, 8};  // one base unit each way
  ASSERT_TRUE(dialog_rect_map(dialog, &r));
  // The mapping scales x by width / 4 and y by height / 8, so a rectangle of 4 by 8 comes out as
  // the base units themselves: units of 6 by 13 would give 6 and 13.
  EXPECT_EQ(r.right, system_units.width);
  EXPECT_EQ(r.bottom, system_units.height);
  // A dialog with a larger font has larger units.
  HFONT big = CreateFontW(40, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(big), 0);
  Size big_units;
  ASSERT_TRUE(dialog_base_units_get(dialog, &big_units));
  EXPECT_GT(big_units.height, system_units.height);
  EXPECT_GT(big_units.width, system_units.width);
  // The dialog lets go of the font before it is deleted, so that it does not hold a dead handle.
  SendMessageW(dialog, WM_SETFONT, 0, 0);
  DeleteObject(big);

  // item_proc keeps the handle that arrives with WM_SETFONT, which lets the test look into the
  // font the wrapper made.
  dialog_item_fixed_font_set(dialog, 2703, 10);
  ASSERT_NE(report_record.font, nullptr);
  LOGFONTW font{};
  ASSERT_GT(GetObjectW(report_record.font, sizeof(font), &font), 0);
  EXPECT_EQ(std::u16string(font.lfFaceName), u"Courier New");
  EXPECT_EQ(font.lfPitchAndFamily & 3, FIXED_PITCH);
  // The size is in points, 72 to the inch: at 96 pixels to the inch, 10 points are about 13.3
  // pixels.
  EXPECT_EQ(font.lfHeight, inches_to_pixels_y(10 / 72.0));
  // The one font serves every later call, whatever its size.
  dialog_item_fixed_font_set(dialog, 2700, 30);
  // The first request in the process fixes the height, so asking for 30 still yields the font made
  // for 10. An earlier test that asked for another size would therefore upset the height check
  // above.
  EXPECT_EQ(button_record.font, report_record.font);
}

TEST_F(DialogTest, EditMarginsChangeOnlyTheSidesGiven) {
  struct Case {
    int left, right;
    WPARAM flags;
    int left_sent, right_sent;
  };
  // INT_MIN leaves a side alone: its flag is not sent and its word is 0. For 3 and INT_MIN only
  // EC_LEFTMARGIN goes out, with 3 in the low word and 0 in the high one.
  for (Case c : {Case{INT_MIN, 5, EC_RIGHTMARGIN, 0, 5}, Case{3, INT_MIN, EC_LEFTMARGIN, 3, 0},
                 Case{3, 4, EC_LEFTMARGIN | EC_RIGHTMARGIN, 3, 4}}) {
    // No case expects 0xFFFF, so if no message arrives the check fails instead of passing on what
    // the previous case left.
    report_record.margin_flags = 0xFFFF;
    edit_margins_set(report, c.left, c.right);
    EXPECT_EQ(report_record.margin_flags, c.flags) << c.left << " " << c.right;
    EXPECT_EQ(LOWORD(report_record.margins), c.left_sent);
    EXPECT_EQ(HIWORD(report_record.margins), c.right_sent);
  }
}

TEST(UserMenus, MenusKeepTheirItemsAndATrackedMenuChoosesNothing) {
  HMENU menu = menu_create(true);
  HMENU sub = menu_create(true);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu_append(menu, "&Open", 101, MF_STRING));
  ASSERT_TRUE(menu_append(menu, nullptr, 0, MF_SEPARATOR));
  ASSERT_TRUE(menu_append(sub, "Deep", 201, MF_STRING));
  // With MF_POPUP the id argument carries the submenu's handle. From here on the submenu belongs
  // to the menu and is destroyed with it.
  ASSERT_TRUE(menu_append(menu, "More", reinterpret_cast<UINT_PTR>(sub), MF_POPUP));
  // The separator counts as an item, while "Deep" belongs to the submenu and does not.
  EXPECT_EQ(GetMenuItemCount(menu), 3);
  EXPECT_EQ(GetMenuItemID(menu, 0), 101u);
  char16_t text[16];
  // The length of 5 includes the ampersand, which marks the access key and stays part of the text.
  EXPECT_EQ(GetMenuStringW(menu, 101, text, 16, MF_BYCOMMAND), 5);
  EXPECT_EQ(std::u16string(text), u"&Open");
  EXPECT_EQ(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  // Items of submenus are found by their command too.
  ASSERT_TRUE(menu_item_enable(menu, 201, false));
  // The change was asked of the outer menu; reading it from the submenu shows that it landed where
  // the item is.
  EXPECT_EQ(GetMenuState(sub, 201, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  ASSERT_TRUE(menu_item_enable(menu, 201, true));
  EXPECT_EQ(GetMenuState(sub, 201, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_FALSE(menu_item_enable(menu, 999, true));

  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Menu Owner Test";
  RegisterClassExA(&wc);
  HWND owner = CreateWindowExA(0, "Menu Owner Test", "", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // 0 means that nothing was chosen, so a command that has to be recognised must not have 0 as its
  // id.
  EXPECT_EQ(menu_track(menu, owner, 10, 10, 0), 0);
  DestroyWindow(owner);

  // The submenu goes with its menu; a dead handle is refused.
  ASSERT_TRUE(menu_destroy(menu));
  EXPECT_FALSE(IsMenu(menu));
  EXPECT_FALSE(IsMenu(sub));
  SetLastError(0);
  EXPECT_FALSE(menu_append(menu, "late", 1, MF_STRING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  EXPECT_EQ(menu_track(menu, nullptr, 0, 0, 0), 0);
  EXPECT_FALSE(menu_destroy(menu));
  EXPECT_FALSE(menu_destroy(nullptr));
}

TEST_F(UserWindowTest, AGreyedCloseRefusesTheCloseButtonAndAltF4) {
  HMENU system = window_system_menu_get(window);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(window_system_menu_get(window), system);  // one copy per window
  EXPECT_NE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
  ASSERT_TRUE(window_close_enable(window, false));
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  // Bit 29 of lparam says that Alt is held down, which makes this key Alt+F4.
  SendMessageA(window, WM_SYSKEYDOWN, VK_F4, 1 << 29);
  // The queue is emptied before the window is checked, so a close that was only posted would have
  // taken effect by then.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  ASSERT_TRUE(IsWindow(window));
  ASSERT_TRUE(window_close_enable(window, true));
  // The same command as before now goes through and destroys the window during the call, which
  // shows that the grey item alone had held it back.
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(window_close_enable(nullptr, true));
}

TEST_F(UserWindowTest, TopmostMovesTheWindowInFrontOfOrdinaryOnesAndBack) {
  HWND later =
      CreateWindowExA(0, "User Wrapper Test", "later", WS_CAPTION, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(later, nullptr);
  // The newer window starts in front. Without this the later check that the first one is on top
  // would prove nothing.
  ASSERT_EQ(GetTopWindow(nullptr), later);
  ASSERT_TRUE(window_topmost_set(window, true));
  EXPECT_NE(window_ex_style_get(window) & WS_EX_TOPMOST, 0u);
  EXPECT_EQ(GetTopWindow(nullptr), window);
  EXPECT_TRUE(window_topmost_set(window, true));  // already so: nothing changes
  ASSERT_TRUE(window_topmost_set(window, false));
  EXPECT_EQ(window_ex_style_get(window) & WS_EX_TOPMOST, 0u);
  EXPECT_FALSE(window_topmost_set(nullptr, true));
  DestroyWindow(later);
}

TEST_F(UserWindowTest, MinimiseAllTakesThisProgramsUnownedWindowsAndGivesThemBack) {
  ShowWindow(window, SW_SHOW);
  HWND owned = CreateWindowExA(0, "User Wrapper Test", "owned", WS_CAPTION | WS_VISIBLE, 0, 0, 50, 50, window, nullptr,
                               nullptr, nullptr);
  HWND hidden =
      CreateWindowExA(0, "User Wrapper Test", "hidden", WS_CAPTION, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  shell_minimize_all(true);
  // Only this window is visible and has no owner. The second has an owner and the third was not
  // shown, so both are passed over.
  EXPECT_TRUE(IsIconic(window));
  EXPECT_FALSE(IsIconic(owned));
  EXPECT_FALSE(IsIconic(hidden));
  shell_minimize_all(false);
  EXPECT_FALSE(IsIconic(window));
  shell_minimize_all(false);  // nothing left to give back
  EXPECT_FALSE(IsIconic(window));
  DestroyWindow(owned);
  DestroyWindow(hidden);
}

TEST(UserIcons, AHolderDestroysOnlyTheIconItMade) {
  // The mask has one bit per pixel with rows padded to 16 bits, so 4 pixels take 2 bytes a row and
  // 8 in all. At 32 bits per pixel the colours take 4 * 4 * 4 = 64 bytes.
  const uint8_t and_bits[4 * 2] = {};
  const uint8_t xor_bits[4 * 4 * 4] = {0xFF, 0, 0, 0xFF};
  IconHolder holder;
  ASSERT_TRUE(holder.create(Size{4, 4}, 32, and_bits, xor_bits));
  EXPECT_TRUE(holder.owned);
  // The handle is kept aside because reset clears it in the holder, and it is needed to find out
  // whether the icon is really gone.
  HICON made = holder.icon;
  holder.reset();
  EXPECT_EQ(holder.icon, nullptr);
  EXPECT_FALSE(DestroyIcon(made));  // already destroyed by the holder
  // An icon the program has no resource for loads as nothing.
  EXPECT_FALSE(holder.load(1234, nullptr));
  // After a failed load the holder owns nothing, so it has nothing to destroy later.
  EXPECT_FALSE(holder.owned);
  HICON arrow = system_icon_load(32512);
  EXPECT_NE(arrow, nullptr);
  icon_destroy(nullptr);
}

TEST(UserSystem, SystemColoursAreSetAndReadBack) {
  // The colours are shared by the whole process, so the old one is kept and written back before
  // the test ends.
  uint32_t before = system_colour_get(COLOR_WINDOW);
  const int index = COLOR_WINDOW;
  const uint32_t colour = 0x123456;
  // Indices and colours are parallel arrays, here with one element each.
  ASSERT_TRUE(system_colours_set(1, &index, &colour));
  EXPECT_EQ(system_colour_get(COLOR_WINDOW), colour);
  EXPECT_TRUE(system_colours_set(1, &index, &before));
  // A count of 0 is refused, not taken as a success with nothing to do.
  EXPECT_FALSE(system_colours_set(0, &index, &colour));
}

// Answers WM_USER with 42, where the default procedure would give 0, so the result shows which
// procedure ran.
LRESULT replaced_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return message == WM_USER ? 42 : DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(UserWindowTest, AReplacedProcedureTakesTheMessages) {
  // The procedure that was in place comes back, here the one given with the class; a caller needs
  // it to pass messages on or to undo the change.
  EXPECT_EQ(window_procedure_set(window, replaced_proc), reinterpret_cast<WNDPROC>(DefWindowProcA));
  EXPECT_EQ(window_message_send(window, WM_USER, 0, 0), 42);
  EXPECT_EQ(window_procedure_set(nullptr, replaced_proc), nullptr);
}

TEST(UserSystem, SessionUserNameAndWhatThisSystemLacks) {
  String name;
  user_name_get(&name);
  ASSERT_GT(name.length, 0);
  passwd* entry = getpwuid(getuid());
  // A user id may have no entry in the password database, as in some containers; the name is then
  // only required not to be empty.
  if (entry) {
    std::u16string expected;
    for (const char* c = entry->pw_name; *c; ++c) expected.push_back(static_cast<char16_t>(*c));  // ASCII names
    EXPECT_EQ(std::u16string(name.w_str()), expected);
  }
  EXPECT_EQ(process_session_id_get(0), 0u);
  SetLastError(0);
  EXPECT_FALSE(monitor_power_set(2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  SetLastError(0);
  EXPECT_FALSE(dwm_flush());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  EXPECT_FALSE(tray_icon_delete(nullptr, 1));
  EXPECT_FALSE(tray_icon_icon_set(nullptr, 1, nullptr));
}

}  // namespace

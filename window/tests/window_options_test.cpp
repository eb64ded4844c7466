// The window's options as saved with it, its transparency and fading, and
// its recent-files list with the numbered File-menu items.
#include <string>
#include <vector>

#include "core/tw_varstore.h"
#include "platform/threads.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_file_history.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_options.h"
#include "window/tw_window_private.h"

namespace {

// Tests drive WindowBase objects mostly through the access and route helpers and then read the
// state left behind. Settings and recent files are written to a NameValueList with writing set,
// then read into a second window from the same list with writing cleared. The fade test creates a
// real window and replaces the tick source with a counter it moves by hand, so each fade step has
// an exact expected value. The recent-files tests follow one list from adding and removing through
// labels, menu items and commands to storage.
constexpr WindowStyle kOptionsPlain =
    WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MinimizeBox | WindowStyle::Sizable;

using WindowOptionsTest = WindowTest;

Var options_int(int n) {
  Var v;
  v.set_int(n);
  return v;
}

Var options_bool(bool b) {
  Var v;
  v.set_bool(b);
  return v;
}

// The length is passed along with the pointer, so the text is not measured by its terminator.
String options_wide(const std::u16string& text) {
  String s;
  s.append_wide(text.c_str(), static_cast<int>(text.size()));
  return s;
}

std::u16string options_u16(const String& s) { return std::u16string(s.w_str(), s.length_wide()); }

// The tick source is a plain function without arguments, so the time it reports has to live
// outside the test that advances it.
DWORD g_options_ticks = 0;
DWORD options_test_ticks() { return g_options_ticks; }

TEST_F(WindowOptionsTest, OptionsRoundTripThroughTheStoreAndRepairABadTransparency) {
  WindowBase w;
  w.window_switches().above_all = true;
  w.window_switches().balloon_help_disabled = true;
  w.window_switches().minimize_to_tray = true;
  w.window_switches().edge_gap_applicable = true;
  w.window_switches().edge_gap_disabled = true;
  // Transparency takes part in the exchange only where it is allowed, so both the writing and the
  // reading window need this set first.
  WindowTestAccess::fade_state(&w).transparency_allowed = true;
  WindowTestAccess::fade_state(&w).transparency_percent = 30;

  NameValueList store;
  store.writing = true;
  ASSERT_TRUE(WindowRoutes::options_exchange(&w, store));
  int number = 0;
  EXPECT_TRUE(store.get_int("Transparency", &number));
  EXPECT_EQ(number, 30);
  // No tray for this window: the tray option is not written.
  String text;
  EXPECT_FALSE(store.get_string("MinimizeToTray", &text));

  WindowBase back;
  // Applicability is a property of the receiving window and is set by hand here; only the disabled
  // switch is expected to come out of the store.
  back.window_switches().edge_gap_applicable = true;
  WindowTestAccess::fade_state(&back).transparency_allowed = true;
  store.writing = false;
  ASSERT_TRUE(WindowRoutes::options_exchange(&back, store));
  EXPECT_TRUE(back.window_switches().above_all);
  EXPECT_TRUE(back.window_switches().balloon_help_disabled);
  EXPECT_TRUE(back.window_switches().edge_gap_disabled);
  EXPECT_EQ(WindowTestAccess::fade_state(&back).transparency_percent, 30);
  // Reading the percentage also sets the shown value as a fraction, 30 becoming 0.3, so the two
  // agree without a fade having run.
  EXPECT_DOUBLE_EQ(WindowTestAccess::fade_state(&back).transparency_shown, 0.3);

  // Read: the tray option is taken even where it could not be written; a
  // transparency out of 0..99 becomes 0.
  NameValueList stored;
  stored.set_value("MinimizeToTray", options_bool(true));
  stored.set_value("Transparency", options_int(150));
  WindowBase read;
  WindowTestAccess::fade_state(&read).transparency_allowed = true;
  // Starting from 20 proves that the bad value is replaced by 0; if it were merely ignored, 20
  // would remain.
  WindowTestAccess::fade_state(&read).transparency_percent = 20;
  ASSERT_TRUE(WindowRoutes::options_exchange(&read, stored));
  EXPECT_TRUE(read.window_switches().minimize_to_tray);
  EXPECT_EQ(WindowTestAccess::fade_state(&read).transparency_percent, 0);
  stored.set_value("Transparency", options_int(-5));
  ASSERT_TRUE(WindowRoutes::options_exchange(&read, stored));
  EXPECT_EQ(WindowTestAccess::fade_state(&read).transparency_percent, 0);

  // A window without the options leaves their keys alone both ways.
  WindowBase bare;
  // The two flags switch off the above-all and balloon options. Edge gap and transparency are left
  // out because this window never sets edge_gap_applicable or transparency_allowed.
  bare.state_words().flags2 |= kState2MenuNoAboveAllItem | kState2MenuNoBalloonItem;
  NameValueList written;
  written.writing = true;
  WindowRoutes::options_exchange(&bare, written);
  EXPECT_FALSE(written.get_string("AboveAll", &text));
  EXPECT_FALSE(written.get_string("BalloonDisabled", &text));
  EXPECT_FALSE(written.get_string("EdgeGapDisabled", &text));
  EXPECT_FALSE(written.get_string("Transparency", &text));
  store.writing = false;
  // The store still holds true for three switches and 30 for transparency from the first window,
  // so values left at false and 0 show that the keys were skipped, not that they were absent.
  WindowRoutes::options_exchange(&bare, store);
  EXPECT_FALSE(bare.window_switches().above_all);
  EXPECT_FALSE(bare.window_switches().balloon_help_disabled);
  EXPECT_FALSE(bare.window_switches().edge_gap_disabled);
  EXPECT_EQ(WindowTestAccess::fade_state(&bare).transparency_percent, 0);
}

// Shown runs from 0 for opaque to 1 for invisible. A fade in gives 1 + (p - 1) * t * t and a fade
// out p + (1 - p) * t * t, with p the percentage over 100. For kind 1, t 0.5 and 40 percent that
// is 1 - 0.6 * 0.25 = 0.85.
TEST(WindowFade, TheFadeFollowsTSquared) {
  struct Case {
    int kind;
    double t;
    int percent;
    double shown;
  } cases[] = {
      {1, 0.0, 0, 1.0},     // a fade in starts invisible
      {1, 0.5, 0, 0.75},    // a quarter of the change at half the time
      {1, 0.5, 40, 0.85},   // towards the window's own 40 %
      {2, 0.0, 40, 0.4},    // a fade out starts at the window's own
      {2, 0.5, 0, 0.25},    // three quarters of the way left at half the time
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(fade_transparency_at(c.kind, c.t, c.percent), c.shown, 1e-9) << c.kind << " " << c.t;
  }
}

// The durations come from virtual methods, so overriding them fixes the length of each fade; in_ms
// can change between fades, which lets one window test both a 400 ms fade and none.
class FadingWindow : public WindowBase {
 public:
  int in_ms = 400;
  int fade_in_duration() override { return in_ms; }
  int fade_out_duration() override { return 200; }
};

TEST_F(WindowOptionsTest, AFadeKeepsItsStateHeadlessAndEndsAtTheWindowsOwnTransparency) {
  g_options_ticks = 100000;
  tick_count_source_set(options_test_ticks);
  FadingWindow w;
  ASSERT_TRUE(w.create(kOptionsPlain));
  WindowTestAccess::fade_state(&w).transparency_percent = 20;

  // False means the fade has begun and is still to be stepped; with no duration the same call
  // returns true and leaves kind at 0.
  EXPECT_FALSE(WindowRoutes::fade_in_start(&w));
  EXPECT_EQ(WindowTestAccess::fade_state(&w).kind, 1);
  EXPECT_DOUBLE_EQ(WindowTestAccess::fade_state(&w).transparency_shown, 1.0);
  g_options_ticks += 200;  // half of 400 ms: a quarter of the change
  WindowTestAccess::fade_step(&w);
  EXPECT_NEAR(WindowTestAccess::fade_state(&w).transparency_shown, 1.0 + (0.2 - 1.0) * 0.25, 1e-9);
  // 400 ms of 400 have now passed, so this step lands on the window's own 0.2 and resets kind to
  // 0.
  g_options_ticks += 200;
  WindowTestAccess::fade_step(&w);
  EXPECT_EQ(WindowTestAccess::fade_state(&w).kind, 0);
  EXPECT_DOUBLE_EQ(WindowTestAccess::fade_state(&w).transparency_shown, 0.2);

  // Fading out ends without coming back.
  EXPECT_FALSE(WindowRoutes::fade_out_start(&w));
  EXPECT_EQ(WindowTestAccess::fade_state(&w).kind, 2);
  // Half of the 200 ms fade out: 0.2 + 0.8 * 0.25 = 0.4, the same number as the expression below
  // gives.
  g_options_ticks += 100;
  WindowTestAccess::fade_step(&w);
  EXPECT_NEAR(WindowTestAccess::fade_state(&w).transparency_shown, 1.0 + (0.2 - 1.0) * 0.75, 1e-9);
  // The total is now 250 ms, past the 200 ms duration, so the step ends the fade. The window must
  // not return to its own 0.2 afterwards, or it would reappear after fading away.
  g_options_ticks += 150;
  WindowTestAccess::fade_step(&w);
  EXPECT_EQ(WindowTestAccess::fade_state(&w).kind, 0);
  EXPECT_GT(WindowTestAccess::fade_state(&w).transparency_shown, 0.2);

  // No duration: no fade at all.
  w.in_ms = 0;
  EXPECT_TRUE(WindowRoutes::fade_in_start(&w));
  EXPECT_EQ(WindowTestAccess::fade_state(&w).kind, 0);
  // The source is set without naming a window, so it is put back here to keep the hand-moved clock
  // out of later tests.
  tick_count_source_set(nullptr);
  w.close(CloseFlag::Forced);
}

TEST(WindowRecentFiles, OrderLimitAndExactComparison) {
  WindowBase w;
  // Ten opens of three files: the last opened leads, no duplicates.
  const char16_t* opens[] = {u"C:\\a.txt", u"C:\\b.txt", u"C:\\c.txt", u"C:\\a.txt", u"C:\\b.txt",
                             u"C:\\b.txt", u"C:\\c.txt", u"C:\\a.txt", u"C:\\c.txt", u"C:\\b.txt"};
  for (const char16_t* p : opens)
    EXPECT_TRUE(WindowTestAccess::recent_file_add(&w, options_wide(p), RecentFileFlag::None));
  // An assert, not an expect, because the lines below index the list and must not run on a shorter
  // one.
  ASSERT_EQ(w.command_state().recent_entries.size(), 3u);
  EXPECT_EQ(options_u16(w.command_state().recent_entries[0]), u"C:\\b.txt");
  EXPECT_EQ(options_u16(w.command_state().recent_entries[1]), u"C:\\c.txt");
  EXPECT_EQ(options_u16(w.command_state().recent_entries[2]), u"C:\\a.txt");

  // Names that differ only in case are two files here.
  EXPECT_TRUE(WindowTestAccess::recent_file_add(&w, options_wide(u"C:\\A.txt"), RecentFileFlag::None));
  EXPECT_EQ(w.command_state().recent_entries.size(), 4u);
  // Removal compares exactly as well: taking out A.txt leaves b, c, a, with the lower-case a.txt
  // still at index 2.
  EXPECT_TRUE(WindowTestAccess::recent_file_remove(&w, options_wide(u"C:\\A.txt")));
  EXPECT_EQ(options_u16(w.command_state().recent_entries[2]), u"C:\\a.txt");
  EXPECT_FALSE(WindowTestAccess::recent_file_remove(&w, options_wide(u"C:\\B.TXT")));

  // Appending, and blanks refused; the empty-menu mark is cleared by an add.
  w.state_words().flags |= kStateRecentFilesEmpty;
  EXPECT_TRUE(WindowTestAccess::recent_file_add(&w, options_wide(u"C:\\z.txt"), RecentFileFlag::Append));
  EXPECT_EQ(options_u16(w.command_state().recent_entries.back()), u"C:\\z.txt");
  EXPECT_EQ(w.state_words().flags & kStateRecentFilesEmpty, 0u);
  EXPECT_FALSE(WindowTestAccess::recent_file_add(&w, options_wide(u"   "), RecentFileFlag::None));
  EXPECT_FALSE(WindowTestAccess::recent_file_add(&w, String(), RecentFileFlag::None));
  // With IfExists the path is looked up on disk and refused when nothing is there; the adds above
  // use None and accept paths that do not exist.
  EXPECT_FALSE(
      WindowTestAccess::recent_file_add(&w, options_wide(u"C:\\no\\such\\file.txt"), RecentFileFlag::IfExists));
  // Three entries plus the appended z.txt make four, so none of the refused adds changed the list.
  EXPECT_EQ(w.command_state().recent_entries.size(), 4u);

  // 31 distinct paths keep the 30 most recent.
  WindowTestAccess::recent_files_clear(&w);
  for (int i = 0; i < 31; ++i) {
    // The last letter runs from A to A + 30, giving 31 different names. The first, fA, is the one
    // pushed out, which leaves fB at index 29.
    std::u16string p = u"C:\\f" + std::u16string(1, static_cast<char16_t>(u'A' + i));
    WindowTestAccess::recent_file_add(&w, options_wide(p), RecentFileFlag::None);
  }
  ASSERT_EQ(w.command_state().recent_entries.size(), 30u);
  EXPECT_EQ(options_u16(w.command_state().recent_entries[0]),
            std::u16string(u"C:\\f") + static_cast<char16_t>(u'A' + 30));
  EXPECT_EQ(options_u16(w.command_state().recent_entries[29]), u"C:\\fB");
  EXPECT_TRUE(WindowTestAccess::recent_file_remove_at(&w, 29));
  // The removal above left 29 entries, so index 29 is now one past the end and is refused.
  EXPECT_FALSE(WindowTestAccess::recent_file_remove_at(&w, 29));
}

// The labels show the paths as a person reads them: Linux paths.
TEST(WindowRecentFiles, LabelsOfShortLongAndAmpersandPaths) {
  std::u16string seventy = u"C:\\" + std::u16string(67, u'x');
  // The marker sits at index 10, inside the 13 characters that are cut, so a cut made too early
  // would bring the y into the label.
  seventy[10] = u'y';
  ASSERT_EQ(seventy.size(), 70u);
  struct Case {
    int index;
    std::u16string path;
    std::u16string label;
  } cases[] = {
      {0, u"C:\\site\\a.dulm", u"&1  /site/a.dulm"},
      {8, u"C:\\b", u"&9  /b"},
      {9, u"C:\\b", u"10  /b"},
      {0, seventy, u"&1  ..." + seventy.substr(13)},
      {1, u"C:\\R&D\\p.dulm", u"&2  /R&&D/p.dulm"},
      {0, std::u16string(60, u'q'), u"&1  " + std::u16string(60, u'q')},
  };
  // Only the first nine numbers get an ampersand as their access key, so index 9 reads 10 without
  // one. Ampersands in a path are doubled so the menu shows them as text, and the drive letter is
  // dropped.
  for (const Case& c : cases) {
    EXPECT_EQ(options_u16(recent_file_label(c.index, options_wide(c.path))), c.label);
  }
  // Four characters of number and spacing, then three dots and the last 57 of the path: the path
  // part is held to 60, the length the row of q's above still shows whole.
  EXPECT_EQ(cases[3].label.size(), 4u + 3u + 57u);
}

TEST(WindowRecentFiles, TheMenuGetsOneSeparatorAndNineItemsHoweverOftenBuilt) {
  WindowBase w;
  Menu menu;
  menu.option_add("&Open", 11374);
  // Building from an empty list adds neither separator nor items and sets the empty mark instead.
  WindowTestAccess::recent_files_menu_build(&w, &menu);
  EXPECT_EQ(menu.count(), 1);
  EXPECT_NE(w.state_words().flags & kStateRecentFilesEmpty, 0u);

  for (int i = 0; i < 12; ++i)
    WindowTestAccess::recent_file_add(&w, options_wide(u"C:\\p" + std::u16string(1, u'a' + i)), RecentFileFlag::None);
  WindowTestAccess::recent_files_menu_build(&w, &menu);
  // The second build must replace the items of the first; otherwise the separator and the nine
  // items would appear twice.
  WindowTestAccess::recent_files_menu_build(&w, &menu);
  EXPECT_EQ(w.state_words().flags & kStateRecentFilesEmpty, 0u);
  // Open is at 0, the separator at 1 and the items at 2 to 10. Twelve files are listed, but only
  // the nine newest get an item.
  ASSERT_EQ(menu.count(), 1 + 1 + 9);
  EXPECT_TRUE(menu.is_separator(1));
  for (int i = 0; i < 9; ++i) {
    MenuOption* o = menu.at(2 + i);
    EXPECT_EQ(o->command, kCommandRecentFirst + i);
    EXPECT_TRUE(o->flags.has_all(MenuOptionFlag::Deletable | MenuOptionFlag::TextAtEdge));
  }
  EXPECT_EQ(std::u16string(menu.at(2)->text_wide_get()), u"&1  /pl");

  // The items' commands open the entries (through string_command).
  class Opener : public WindowBase {
   public:
    std::vector<std::u16string> opened;
    void string_command(const String& text) override { opened.push_back(options_u16(text)); }
  } opener;
  opener.command_state().recent_entries = w.command_state().recent_entries;
  // The command's offset from kCommandRecentFirst is the index into the list: offset 1 is the
  // second newest, pk, after pl. The entry's stored path is passed on, not the label.
  opener.command_message(kCommandRecentFirst + 1, 0);
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0], u"C:\\pk");

  // An emptied list takes the items out again.
  WindowTestAccess::recent_files_clear(&w);
  WindowTestAccess::recent_files_menu_build(&w, &menu);
  EXPECT_EQ(menu.index_of(kCommandRecentFirst), -1);
  EXPECT_NE(w.state_words().flags & kStateRecentFilesEmpty, 0u);
}

TEST(WindowRecentFiles, FileHistoryRoundTripsAndADamagedCountIsBounded) {
  WindowBase w;
  WindowTestAccess::recent_file_add(&w, options_wide(u"C:\\home\\ann\\r\u00e9sum\u00e9.dulm"), RecentFileFlag::None);
  WindowTestAccess::recent_file_add(&w, options_wide(u"C:\\home\\ann\\first.dulm"), RecentFileFlag::None);
  NameValueList store;
  store.writing = true;
  ASSERT_TRUE(WindowTestAccess::recent_files_exchange(&w, store));
  int count = 0;
  EXPECT_TRUE(store.get_int("FileHistoryCount", &count));
  EXPECT_EQ(count, 2);

  WindowBase back;
  // The stale entry and the empty mark set below must both be gone after reading: the stored list
  // replaces the old one and is not merged into it.
  WindowTestAccess::recent_file_add(&back, options_wide(u"C:\\stale"), RecentFileFlag::None);
  back.state_words().flags |= kStateRecentFilesEmpty;
  store.writing = false;
  ASSERT_TRUE(WindowTestAccess::recent_files_exchange(&back, store));
  ASSERT_EQ(back.command_state().recent_entries.size(), 2u);
  EXPECT_EQ(options_u16(back.command_state().recent_entries[0]), u"C:\\home\\ann\\first.dulm");
  EXPECT_EQ(options_u16(back.command_state().recent_entries[1]), u"C:\\home\\ann\\r\u00e9sum\u00e9.dulm");
  EXPECT_EQ(back.state_words().flags & kStateRecentFilesEmpty, 0u);

  NameValueList damaged;
  // The claimed count is far above the 40 keys present. Reading stops at the limit of 30 entries,
  // and as all the paths are the same, it also shows that reading does not drop duplicates as
  // adding does.
  damaged.set_value("FileHistoryCount", options_int(2000000000));
  for (int i = 0; i < 40; ++i) {
    String key("FileHistory");
    key.append_int(i);
    damaged.set_cstr(key.c_str(), "C:\\x");
  }
  ASSERT_TRUE(WindowTestAccess::recent_files_exchange(&back, damaged));
  EXPECT_EQ(back.command_state().recent_entries.size(), 30u);
}

}  // namespace

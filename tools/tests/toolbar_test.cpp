// The toolbar headless: the "Config" text written and read back (with what
// a user may have typed into globals.ini), the layout of the items at the
// nine sizes into one to three rows, the first paint, toggles and radios
// and auto-repeat through the toolbar window's mouse route on the test
// clock, Ctrl+wheel size steps and the context menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/table/tw_table.h"
#include "core/tw_var.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_ini.h"
#include "system/tests/fake_ticks.h"
#include "tools/tests/clock_test_support.h"
#include "tools/toolbar/tw_customize_toolbar.h"
#include "tools/toolbar/tw_toolbar.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"

namespace {

// A core without a window: items and configuration only.
struct ConfigCase {
  // Loaded into a fresh core that holds the three items of config_items_add, so in the
  // expectations index 0 is 11021, 1 is 11467 and 2 is 11520.
  const char* text;
  std::vector<int32_t> order;       // expected order (empty: natural)
  std::vector<uint32_t> hidden;     // commands expected hidden
  std::vector<int32_t> separators;  // expected separator per item, natural order
};

// The order of these calls is the natural order. The indices passed to order_set and item_at in
// the configuration tests count from it, so moving a line here changes their expected texts.
void config_items_add(ToolbarCore& core) {
  core.glyph_button_add(1, 11021, kToolGroupPlain, "Print the entire document.", "Print All", ToolItemFlag::None);
  core.glyph_button_add(2, 11467, kToolGroupPlain, "Print a page.", "Print Page", ToolItemFlag::None);
  core.glyph_button_add(3, 11520, kToolGroupPlain, "Close.", "Exit", ToolItemFlag::None);
}

TEST(ToolbarConfig, TheTextNamesOrderVisibilityAndSeparators) {
  ToolbarCore core;
  config_items_add(core);
  EXPECT_EQ(std::string(core.config_text_get().c_str()), "") << "an uncustomised toolbar writes an empty value";
  core.item_separator_set(1, ToolItemSeparator::Group);
  core.item_at(2)->flags.add(ToolItemFlag::Hidden);
  // Each entry is a command, a comma and a number: the separator value, plus 8 when the item is
  // hidden. Here 11467 has a group separator (1) and 11520 is hidden without one (8); both
  // together would be 9.
  EXPECT_EQ(std::string(core.config_text_get().c_str()), "11021,0;11467,1;11520,8");

  // A reordered toolbar writes its display order; a stale order (another
  // length) is dropped and the natural order written.
  core.order_set({2, 0, 1});
  // The order holds natural indices by display position, so {2, 0, 1} puts 11520 first. The flags
  // and separators stay with their items and move along in the text.
  EXPECT_EQ(std::string(core.config_text_get().c_str()), "11520,8;11021,0;11467,1");
  // Two entries cannot order three items. Writing the text is what discards them, which is why
  // order_get is looked at only after config_text_get.
  core.order_set({1, 0});
  EXPECT_EQ(std::string(core.config_text_get().c_str()), "11021,0;11467,1;11520,8");
  EXPECT_TRUE(core.order_get().empty());

  // Back to the defaults: empty again.
  core.config_reset();
  // An empty text also shows that the reset cleared the group separator and the hidden flag, since
  // either one alone would make the text name all three items.
  EXPECT_EQ(std::string(core.config_text_get().c_str()), "");
}

TEST(ToolbarConfig, LoadingTakesWhatItCanUseOfAnEditedText) {
  // Worked through: "11467,9" is 8 + 1, hidden with a group separator. "+11520,12" is 8 + 4,
  // hidden, and 4 is no separator value, so it becomes 0. In the text starting with 99999, the
  // entries used are 11520 and 11021; the unnamed 11467 goes before 11520, its natural neighbour,
  // giving {1, 2, 0}. Where a number does not fit an int, the parse ends there, so the 11021 that
  // follows keeps separator 0.
  const ConfigCase cases[] = {
      {"", {}, {}, {0, 0, 0}},
      {"11021,0;11467,1;11520,8", {0, 1, 2}, {11520}, {0, 1, 0}},
      {"11520,2;11021,0;11467,0", {2, 0, 1}, {}, {0, 0, 2}},
      // One item named: the others go next to their natural neighbours.
      {"11467,9", {0, 1, 2}, {11467}, {0, 1, 0}},
      {"11520,0", {0, 1, 2}, {}, {0, 0, 0}},
      // Unknown ids are skipped, a repeated id is kept once (the first).
      {"99999,8;11520,8;11520,0;11021,1", {1, 2, 0}, {11520}, {1, 0, 0}},
      // Garbage ends the parse where it starts.
      {"11520,8;junk;11021,1", {0, 1, 2}, {11520}, {0, 0, 0}},
      {"11520", {}, {}, {0, 0, 0}},
      {"11520,", {}, {}, {0, 0, 0}},
      {",,,;;;", {}, {}, {0, 0, 0}},
      {"11520,8;", {0, 1, 2}, {11520}, {0, 0, 0}},
      // Numbers past an int are refused, separator values past a row break
      // become none.
      {"11520,99999999999999999999;11021,1", {}, {}, {0, 0, 0}},
      {"-99999999999999,0", {}, {}, {0, 0, 0}},
      {"11520,7", {0, 1, 2}, {}, {0, 0, 0}},
      {"+11520,12", {0, 1, 2}, {11520}, {0, 0, 0}},
  };
  for (const ConfigCase& c : cases) {
    SCOPED_TRACE(c.text);
    ToolbarCore core;
    config_items_add(core);
    core.config_text_load(c.text);
    EXPECT_EQ(core.order_get(), c.order);
    for (int i = 0; i < core.item_count(); ++i) {
      ToolItem* item = core.item_at(i);
      const bool want_hidden = std::find(c.hidden.begin(), c.hidden.end(), static_cast<uint32_t>(item->command)) !=
                               c.hidden.end();
      // Every item is checked, not just the named ones, so an entry that spilled over onto a
      // neighbour would fail too.
      EXPECT_EQ(item->is_hidden(), want_hidden) << item->command;
      EXPECT_EQ(static_cast<int>(item->separator), c.separators[static_cast<size_t>(i)]) << item->command;
      EXPECT_FALSE(item->flags.has(ToolItemFlag::Placed));
    }
  }
}

TEST(ToolbarConfig, AHostileTextCostsOnePassAndNamesEachItemOnce) {
  ToolbarCore core;
  config_items_add(core);
  std::string text;
  // Even passes append 11520 and odd ones 11021, so the first mention of each gives 11520 a group
  // separator and hides 11021. The later 199998 entries repeat them and must change nothing, least
  // of all lengthen the order.
  for (int i = 0; i < 200000; ++i) text += (i % 2 ? "11021,8;" : "11520,1;");
  core.config_text_load(text.c_str());
  EXPECT_EQ(core.order_get(), (std::vector<int32_t>{1, 2, 0})) << "11467 goes before its natural neighbour 11520";
  EXPECT_TRUE(core.item_at(2)->separator == ToolItemSeparator::Group);
  EXPECT_TRUE(core.item_at(0)->is_hidden());
}

TEST(ToolbarConfig, SettingsGoThroughTheStoreUnderThePrefix) {
  ToolbarCore core;
  config_items_add(core);
  core.item_at(0)->flags.add(ToolItemFlag::Hidden);
  core.size_set(2, false);
  core.rows = 2;
  NameValueList store;
  // The store's writing flag gives settings_exchange its direction: the same call saves while it
  // is true and loads once it is false.
  store.writing = true;
  core.settings_exchange(store, "Preview", ToolbarExchangeFlag::OwnOnly);
  String value;
  ASSERT_TRUE(store.get_string("PreviewConfig", &value));
  // One hidden item is enough to make the toolbar customised, so all three items are written, in
  // natural order because no other order was set.
  EXPECT_EQ(std::string(value.c_str()), "11021,8;11467,0;11520,0");
  int size = 0, rows = 0;
  EXPECT_TRUE(store.get_int("PreviewSize", &size));
  EXPECT_TRUE(store.get_int("PreviewRows", &rows));
  EXPECT_EQ(size, 2);
  EXPECT_EQ(rows, 2);

  ToolbarCore loaded;
  config_items_add(loaded);
  // Replaces the saved 2 with a value out of range, as an edited settings file could hold, so that
  // the load below has something to bound.
  store.set_cstr("PreviewRows", "77");
  store.writing = false;
  loaded.settings_exchange(store, "Preview", ToolbarExchangeFlag::OwnOnly);
  EXPECT_EQ(loaded.size_get(), 2);
  EXPECT_EQ(loaded.rows, loaded.maximum_rows) << "rows are bounded";
  EXPECT_TRUE(loaded.item_at(0)->is_hidden());
}

// ---- With a window ----

// The window a toolbar sits in: it records the commands that reach it and
// makes room for the toolbar when it lays itself out.
class ToolbarOwner : public Window {
 public:
  Toolbar toolbar;
  // Holds every id passed to command, in order of arrival, including those the framework sends;
  // item_commands picks the items' ids out of it.
  std::vector<int> commands;
  // When set, command 501 closes this window from within its own handling, while the toolbar that
  // sent it is still in its repeat.
  bool close_on_command = false;

  // The id is recorded before anything else, so the hook command and the closing 501 are counted
  // although both return without reaching Window::command.
  void command(int id) override {
    commands.push_back(id);
    if (id == kCommandClientSizeHook) {
      // This is how the strip gets its room: the toolbar sends the hook command and the owner
      // answers by fitting the toolbar to its current client width.
      toolbar.fit_to_owner(client_width_get());
      return;
    }
    if (close_on_command && id == 501) {
      // Returns right after closing, so that the base class does not handle a command for a window
      // that has just gone.
      close(CloseFlag::Forced);
      return;
    }
    Window::command(id);
  }
  std::vector<int> item_commands() const {
    std::vector<int> out;
    for (int c : commands) {
      // The buttons in the mouse tests use ids from 101 to 501. The range leaves out zero,
      // negative ids and those of 1000 and up, so framework commands outside it do not disturb the
      // exact lists compared.
      if (c > 0 && c < 1000) out.push_back(c);
    }
    return out;
  }
};

class ToolbarWindowTest : public WindowTest {
 protected:
  ToolbarOwner owner_;

  void TearDown() override {
    // The toolbar closes before the window it sits in. This also runs after a test whose command
    // has already closed the owner.
    owner_.toolbar.close(CloseFlag::Forced);
    owner_.close(CloseFlag::Forced);
    WindowTest::TearDown();
  }

  // Takes the owner's client width, which decides how many items fit in a row. The toolbar can
  // only be created once its owner exists, and it is fitted after it is shown; a fit that yields
  // no positive result fails the test.
  void open(int width) {
    owner_.title_set("Toolbar test");
    ASSERT_TRUE(owner_.create(WindowStyle::Caption | WindowStyle::Show));
    owner_.client_size_set(Size(width, 300));
    ASSERT_TRUE(owner_.toolbar.create(&owner_, 0));
    owner_.toolbar.show();
    ASSERT_GT(owner_.toolbar.fit_to_owner(width), 0);
  }
  ToolbarCore& core() { return owner_.toolbar.core(); }
  // A click of the primary button at the middle of an item, through the
  // toolbar window's mouse route.
  void press(const ToolItem* item, bool down, uint32_t time) {
    const Rect& r = item->rect;
    // A mouse message carries y in the high 16 bits and x in the low 16. An item with top 2,
    // bottom 20, left 30 and right 48 is hit at (39, 11), that is 11 * 65536 + 39 = 720935. The
    // rectangle comes from the last layout, so call core().layout() after adding items and before
    // pressing.
    LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                        static_cast<uint32_t>((r.left + r.right) / 2));
    // The key state names the buttons held after the event, so MK_LBUTTON is given for a press and
    // 0 for a release.
    owner_.toolbar.button_message(0, down, down ? MK_LBUTTON : 0, lparam, time);
  }
  void click(const ToolItem* item) {
    press(item, true, 100);
    press(item, false, 110);
  }
};

TEST_F(ToolbarWindowTest, ItemsFillOneToThreeRowsAtEverySize) {
  // Wide enough for twelve items in one row at any size, so that the row breaks alone decide the
  // rows.
  open(2000);
  std::vector<ToolItem*> items;
  for (int i = 0; i < 12; ++i) {
    items.push_back(core().glyph_button_add(10 + i, 100 + i, kToolGroupPlain, "", "", ToolItemFlag::None));
  }
  // A separator stands after its item: the break on item 3 makes item 4 the first of the next row,
  // and the group separator on item 9 widens the gap before item 10.
  items[3]->separator = ToolItemSeparator::Row;
  items[7]->separator = ToolItemSeparator::Row;
  items[9]->separator = ToolItemSeparator::Group;
  // Starts at the largest int so that size 0, which has nothing to be compared with, passes the
  // check below.
  int previous_height = INT_MAX;
  for (int size = 0; size < kToolbarSizeCount; ++size) {
    for (int rows = 1; rows <= 3; ++rows) {
      SCOPED_TRACE("size " + std::to_string(size) + " rows " + std::to_string(rows));
      core().size_set(size, false);
      core().rows = rows;
      core().layout();
      const int h = core().item_height();
      // Rows follow the breaks; a break on the last row is a separator.
      const std::vector<int> want_rows = rows == 1   ? std::vector<int>(12, 0)
                                         : rows == 2 ? std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}
                                                     : std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
      for (int i = 0; i < 12; ++i) {
        const ToolItem* item = items[static_cast<size_t>(i)];
        EXPECT_EQ(item->row, want_rows[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(item->rect.height(), h) << i;
        EXPECT_EQ(item->rect.width(), h) << i;
        Rect row;
        ASSERT_TRUE(core().row_rect(item->row, &row));
        EXPECT_EQ(item->rect.top, row.top) << i;
        // Gaps are measured between neighbours on one row; across a break the next item starts
        // again at the left.
        if (i > 0 && want_rows[static_cast<size_t>(i - 1)] == want_rows[static_cast<size_t>(i)]) {
          // The right edge belongs to the item, hence the 1: an item ending at 19 and one starting
          // at 20 have a gap of 0.
          const int gap = item->rect.left - items[static_cast<size_t>(i - 1)]->rect.right - 1;
          EXPECT_GE(gap, 0) << i;
          // A group separator leaves more room than the plain gap.
          if (i == 10) {
            // Items 1 and 2 share the first row for every row count and have no separator between
            // them, so their distance is the plain gap.
            EXPECT_GT(gap, items[2]->rect.left - items[1]->rect.right - 1);
          }
        }
      }
      const int b = core().border_width(), p = core().padding();
      // There is padding above the first row and below each row, and a border on both sides, with
      // 10 as the least height. With item height 20, padding 2, border 1 and two rows: 2 + 2 * 22
      // + 2 = 48.
      EXPECT_EQ(core().toolbar_height(), std::max(10, p + rows * core().row_height() + 2 * b));
      EXPECT_EQ(core().row_height(), h + p);
      // Item height depends on the size and is compared between sizes, so one row count per size
      // is enough.
      if (rows == 1) {
        EXPECT_LE(h, previous_height) << "a smaller size has smaller items";
        if (size == 0) {
          EXPECT_GT(h, 0);
        }
        previous_height = h;
      }
    }
  }
}

// A picture button is as wide as its picture scaled to the item height,
// whichever way the picture's rows are stored: a packed DIB bottom-up,
// a decoded PNG (the framework's pictures) top-down, its height negative as
// in a DIB.
TEST_F(ToolbarWindowTest, PictureButtonsTakeTheirPicturesProportionsInEitherRowOrder) {
  open(2000);
  // A packed 32-bit DIB of 32 x 16 pixels with its rows bottom-up.
  std::vector<uint8_t> dib(40 + 32 * 16 * 4, 0);
  // Writes a 32-bit value lowest byte first, the byte order of a DIB header.
  const auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  // The header fields: its own size 40, width 32, height 16, one plane at offset 12 and 32 bits
  // per pixel at offset 14. The positive height is what marks the rows as bottom-up.
  put32(0, 40);
  put32(4, 32);
  put32(8, 16);
  dib[12] = 1;
  dib[14] = 32;
  Picture wide;
  ASSERT_TRUE(wide.pixels.from_dib_bytes(dib.data(), static_cast<int>(dib.size())));
  ASSERT_FALSE(wide.pixels.is_top_down());
  ASSERT_FALSE(g_picture_project_new.is_empty());
  ASSERT_TRUE(g_picture_project_new.pixels.is_top_down());
  // The height of a top-down picture is negative, so it is negated here to get a positive
  // proportion. Using it as it stands would give a negative width.
  const double png_ratio =
      static_cast<double>(g_picture_project_new.pixels.width) / -g_picture_project_new.pixels.height;
  const struct {
    const char* name;
    Picture* picture;
    double ratio;
  } kCases[] = {{"DIB, bottom-up", &wide, 2.0}, {"decoded PNG, top-down", &g_picture_project_new, png_ratio}};
  std::vector<ToolItem*> items;
  for (const auto& c : kCases) {
    items.push_back(core().picture_button_add(c.picture, 100 + static_cast<int>(items.size()), kToolGroupPlain, c.name,
                                              "", ToolItemFlag::None));
    ASSERT_NE(items.back(), nullptr) << c.name;
  }
  core().layout();
  const int h = core().item_height();
  // With an item only a few pixels high, different proportions could round to the same width and
  // the comparison below would prove little.
  ASSERT_GT(h, 8);
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(kCases[i].name);
    // The 32 x 16 picture has proportion 2, so an item height of 24 would make its button 48 wide.
    EXPECT_EQ(items[i]->rect.width(), static_cast<int>(std::lround(h * kCases[i].ratio)));
  }
}

TEST_F(ToolbarWindowTest, ANarrowToolbarKeepsItemsOnTheLastRowAndHiddenOnesTakeNoRoom) {
  open(200);
  std::vector<ToolItem*> items;
  for (int i = 0; i < 30; ++i) {
    items.push_back(core().glyph_button_add(10 + i, 100 + i, kToolGroupPlain, "", "", ToolItemFlag::None));
  }
  core().rows = 2;
  core().size_set(8, false);
  core().layout();
  // Taken before item 0 is hidden. All items are glyph buttons of equal width, so once item 0
  // gives up its place, item 2 must stand exactly where item 1 stood.
  const int second_left = items[1]->rect.left;
  items[0]->flags.add(ToolItemFlag::Hidden);
  core().layout();
  EXPECT_FALSE(items[0]->has_place());
  EXPECT_EQ(items[2]->rect.left, second_left) << "the hidden item left no hole";
  EXPECT_EQ(items[29]->row, 1);
  // With two rows allowed, the second is the last, and items that do not fit there stay on it
  // instead of opening a third.
  EXPECT_GT(items[29]->rect.right, core().rect_get().right) << "the last row runs past the edge";
  int first_of_row_two = -1;
  for (int i = 0; i < 30 && first_of_row_two < 0; ++i) {
    if (items[static_cast<size_t>(i)]->row == 1) first_of_row_two = i;
  }
  // Greater than 1 because the item before the break is read next, and that must be a visible one,
  // not the hidden item 0.
  ASSERT_GT(first_of_row_two, 1);
  EXPECT_LE(items[static_cast<size_t>(first_of_row_two) - 1]->rect.right, core().rect_get().right)
      << "the first row breaks where an item would not fit";
}

TEST_F(ToolbarWindowTest, AHostedComboboxShowsInItsPlaceOnceLaidOut) {
  open(800);
  core().glyph_button_add(10, 101, kToolGroupPlain, "", "", ToolItemFlag::None);
  // EnterSends makes the item's own command, 130, the box's enter_command.
  Combobox* zoom = core().combobox_add(8, 130, "Zoom", "Zoom", ToolItemFlag::EnterSends);
  ASSERT_NE(zoom, nullptr);
  EXPECT_TRUE(zoom->is_hidden()) << "hidden until the first layout";
  EXPECT_EQ(zoom->enter_command, 130);
  core().layout();
  const ToolItem* item = core().item_at(1);
  ASSERT_TRUE(item->has_place());
  EXPECT_FALSE(zoom->is_hidden());
  EXPECT_EQ(zoom->rect_get(), item->rect);
  EXPECT_GT(item->rect.left, core().item_at(0)->rect.right);
  core().item_at(1)->flags.add(ToolItemFlag::Hidden);
  // The Hidden flag on the item reaches the hosted control through the layout, so the layout has
  // to run before the box can be checked.
  core().layout();
  EXPECT_TRUE(zoom->is_hidden()) << "a hidden item hides its control";
}

TEST_F(ToolbarWindowTest, TheFirstPaintOnlyPlacesTheToolbar) {
  ToolbarOwner& o = owner_;
  // The window is set up by hand because open() would show and fit the toolbar, leaving nothing
  // for the first paint to do.
  o.title_set("Toolbar test");
  ASSERT_TRUE(o.create(WindowStyle::Caption | WindowStyle::Show));
  ASSERT_TRUE(o.toolbar.create(&o, 0));
  core().glyph_button_add(10, 101, kToolGroupToggle, "", "", ToolItemFlag::None);
  // Not shown yet: painting does nothing and asks nothing of the owner.
  WindowTestAccess::paint(&o.toolbar, &o.toolbar, Rect(0, 0, 100, 100));
  // Counts the hook commands in the owner's record. The lambda counts anew at each call, so it can
  // be compared before and after a paint.
  auto hooks = [&] { return std::count(o.commands.begin(), o.commands.end(), kCommandClientSizeHook); };
  EXPECT_EQ(core().paint_state_get(), 0);
  EXPECT_EQ(hooks(), 0);
  o.toolbar.show();
  WindowTestAccess::paint(&o.toolbar, &o.toolbar, Rect(0, 0, 100, 100));
  // Once shown, the first paint takes the state from 0 to 2 and has the owner asked once.
  // ToolbarOwner::command answers by calling fit_to_owner, which is how the client area comes to
  // start below the strip.
  EXPECT_EQ(core().paint_state_get(), 2);
  EXPECT_EQ(hooks(), 1);
  Rect area;
  o.client_area_get(&area);
  EXPECT_EQ(area.top, core().toolbar_height()) << "the owner's area starts below the strip";
  WindowTestAccess::paint(&o.toolbar, &o.toolbar, Rect(0, 0, 100, 100));
  EXPECT_EQ(hooks(), 1) << "later paints ask nothing more";
}

TEST_F(ToolbarWindowTest, TogglesFlipRadiosKeepOneAndPlainButtonsSend) {
  open(800);
  ToolItem* toggle = core().glyph_button_add(10, 101, kToolGroupToggle, "", "", ToolItemFlag::None);
  ToolItem* checked = core().glyph_button_add(10, 102, kToolGroupToggleChecked, "", "", ToolItemFlag::None);
  std::vector<ToolItem*> radios;
  // The three share group number 5, and that makes them radios: checking one clears the others of
  // the group.
  for (int i = 0; i < 3; ++i) radios.push_back(core().glyph_button_add(11, 110 + i, 5, "", "", ToolItemFlag::None));
  radios[0]->flags.add(ToolItemFlag::Checked);
  ToolItem* plain = core().glyph_button_add(12, 120, kToolGroupPlain, "", "", ToolItemFlag::None);
  ToolItem* disabled = core().glyph_button_add(13, 130, kToolGroupPlain, "", "", ToolItemFlag::Disabled);
  ToolItem* text = core().text_add("Page", 140, ToolItemFlag::None);
  core().layout();
  EXPECT_TRUE(checked->is_checked());

  click(toggle);
  EXPECT_TRUE(toggle->is_checked());
  click(toggle);
  EXPECT_FALSE(toggle->is_checked());
  click(checked);
  EXPECT_FALSE(checked->is_checked());
  // The repeated 1 clicks a radio that is already on. It must stay on rather than flip like a
  // toggle, and it still sends its command.
  for (int pick : {2, 1, 1, 0}) {
    click(radios[static_cast<size_t>(pick)]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(radios[static_cast<size_t>(i)]->is_checked(), i == pick);
  }
  click(plain);
  click(disabled);
  click(text);
  // A press on one button and a release on another clicks nothing.
  press(plain, true, 200);
  press(toggle, false, 210);
  // 101 appears twice for its two flips and 111 twice for the repeated radio. The disabled 130 and
  // the text item 140 are absent, and the split press on 120 and 101 adds nothing after the single
  // 120.
  EXPECT_EQ(owner_.item_commands(), (std::vector<int>{101, 101, 102, 112, 111, 111, 110, 120}));
}

class ToolbarClockTest : public ToolbarWindowTest {
 protected:
  // Time stands at 1000 until run_until moves it, so the repeat tests depend on no real waiting
  // and can expect exact counts.
  void SetUp() override {
    ToolbarWindowTest::SetUp();
    g_tick = 1000;
    tick_count_source_set(fake_tick);
  }
  void TearDown() override {
    // The fake clock is taken out before the base class closes the windows, so it does not reach
    // into the next test.
    tick_count_source_set(nullptr);
    ToolbarWindowTest::TearDown();
  }
  void run_until(uint32_t when) { clock_run_until(when); }
};

TEST_F(ToolbarClockTest, AHeldButtonRepeatsAfterItsDelayAtItsRate) {
  open(800);
  ToolItem* previous = core().glyph_button_add(73, 501, kToolGroupPlain, "Previous page", "Previous", ToolItemFlag::None);
  previous->repeat_interval = 180;
  core().layout();
  // A quick click is one click.
  press(previous, true, g_tick);
  // 200 ms after the press is short of the 400 ms delay, so no repeat has started and the release
  // counts as an ordinary click.
  run_until(1200);
  press(previous, false, g_tick);
  EXPECT_EQ(owner_.item_commands().size(), 1u);

  owner_.commands.clear();
  press(previous, true, g_tick);  // at 1200
  // Pressed at 1200, the button first repeats at 1600; 1590 is just before that.
  run_until(1590);
  EXPECT_TRUE(owner_.item_commands().empty()) << "nothing before the delay";
  // This is 2650. The repeats fall at 1600, 1780, 1960, 2140, 2320 and 2500, which makes six; the
  // next would be at 2680.
  run_until(1200 + 400 + 5 * 180 + 150);
  EXPECT_EQ(owner_.item_commands().size(), 6u) << "one after the delay, then one per interval";
  press(previous, false, g_tick);
  // Goes past 2680, so a timer still running after the release would show as a seventh command.
  run_until(2800);
  EXPECT_EQ(owner_.item_commands().size(), 6u) << "releasing after a repeat adds no click";
}

TEST_F(ToolbarClockTest, ARepeatStopsWhenItsCommandClosesTheWindow) {
  open(800);
  ToolItem* previous = core().glyph_button_add(73, 501, kToolGroupPlain, "", "", ToolItemFlag::None);
  previous->repeat_interval = 100;
  core().layout();
  owner_.close_on_command = true;
  press(previous, true, g_tick);
  // The button is never released. With an interval of 100 the repeats would go on from 1400 to
  // 3000, but the first one closes the owner and must be the last.
  run_until(3000);
  EXPECT_EQ(owner_.item_commands(), (std::vector<int>{501}));
  // After the close the toolbar must hold neither a pressed item nor a running timer, or a later
  // tick would act on a closed window.
  EXPECT_EQ(owner_.toolbar.core().armed_item_get(), nullptr);
  EXPECT_FALSE(owner_.toolbar.core().timer_is_running());
}

TEST_F(ToolbarWindowTest, CtrlWheelStepsTheSizeAndTheMenuOffersTheSizes) {
  open(800);
  struct Case {
    int from;
    bool ctrl, shift, toward_user;
    bool handled;
    int to;
  } cases[] = {
      {4, true, false, true, true, 3},  {4, true, false, false, true, 5}, {0, true, false, true, true, 0},
      {8, true, false, false, true, 8}, {4, false, false, true, false, 4}, {4, true, true, true, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.toward_user ? " toward" : " away"));
    core().size_set(c.from, false);
    // The result tells whether the wheel was taken, not whether the size changed: at 0 and 8 it is
    // true although the size stays. Without Ctrl, or with Shift added, the toolbar leaves the
    // wheel alone.
    EXPECT_EQ(core().wheel(c.ctrl, c.shift, false, c.toward_user), c.handled);
    EXPECT_EQ(core().size_get(), c.to);
  }
  core().size_set(8, false);
  // Unlike wheel, size_step reports whether the size moved, so it is false at either end of 0 to
  // 8.
  EXPECT_FALSE(core().size_step(1)) << "size 8 + 1";
  core().size_set(0, false);
  EXPECT_FALSE(core().size_step(-1));
  EXPECT_TRUE(core().size_step(1));
  EXPECT_EQ(core().size_get(), 1);

  // The size commands of the context menu.
  Menu menu;
  core().context_menu_build(&menu);
  MenuOption* sizes = menu.at(1);
  ASSERT_NE(sizes, nullptr);
  EXPECT_NE(menu.find(kToolbarCommandCustomize), nullptr);
  EXPECT_NE(menu.find(kToolbarCommandSizeFirst + 8), nullptr);
  EXPECT_NE(menu.find(kToolbarCommandTipsDisabled), nullptr) << "the window binds its balloon switch";
  // The size is the command's distance from kToolbarCommandSizeFirst, here 6. The handler only
  // marks the layout as pending and does not do it at once.
  owner_.toolbar.command_message(kToolbarCommandSizeFirst + 6, 0);
  EXPECT_EQ(core().size_get(), 6);
  EXPECT_TRUE(core().layout_is_pending());

  String report;
  core().diagnostics_append(report);
  EXPECT_NE(std::string(report.c_str()).find("toolbar_order_is_default(): 1\r\n"), std::string::npos);
}

// ---- The customisation dialog, answered by its hook ----

// What the hook does with the dialog, and what it saw on the live toolbar.
struct CustomizeScript {
  // The hook is a plain function and cannot capture anything, so the test leaves its lambda here
  // for customize_hook to call.
  std::function<void(CustomizeToolbarDialog&)> act;
  std::vector<std::string> seen;
};
CustomizeScript& customize_script() {
  // One script serves the whole program, so SetUp replaces it before each test; otherwise the
  // notes of an earlier test would remain in seen.
  static CustomizeScript script;
  return script;
}
void customize_hook(CustomizeToolbarDialog& d) { customize_script().act(d); }

class ToolbarCustomizeTest : public ToolbarWindowTest {
 protected:
  CustomizeToolbarHook previous_ = nullptr;
  void SetUp() override {
    ToolbarWindowTest::SetUp();
    // The earlier hook is kept so that TearDown can put it back.
    previous_ = customize_toolbar_hook_set(customize_hook);
    customize_script() = CustomizeScript();
    open(800);
    core().customises_itself = true;
    core().glyph_button_add(10, 11021, kToolGroupPlain, "Print the entire document.", "Print All", ToolItemFlag::None);
    core().glyph_button_add(11, 11467, kToolGroupPlain, "Print a page.", "Print Page", ToolItemFlag::None);
    // The group separator goes onto 11467, the last item at this moment, so it must be called
    // before "Exit" is added. It counts as part of the defaults: a configuration with it and
    // nothing else is written as an empty text.
    core().separator_after_last();
    core().glyph_button_add(12, 11520, kToolGroupPlain, "Close.", "Exit", ToolItemFlag::None);
    core().layout();
  }
  void TearDown() override {
    customize_toolbar_hook_set(previous_);
    ToolbarWindowTest::TearDown();
  }
  std::string config() { return core().config_text_get().c_str(); }
  // Runs the dialog as the toolbar's command does; true when OK ended it.
  bool customize(std::function<void(CustomizeToolbarDialog&)> act) {
    // The script has to be in place first, because the hook runs it inside core().customize(), and
    // by the time that returns the dialog has been answered.
    customize_script().act = std::move(act);
    return core().customize();
  }
};

TEST_F(ToolbarCustomizeTest, ChangesShowAtOnceAndCancelPutsEverythingBack) {
  // Starts from a customised toolbar, with display order {2, 0, 1}, 11021 hidden and size 5, so
  // that Cancel has to restore these values and not merely the defaults.
  core().config_text_load("11520,0;11021,8;11467,1");
  core().size_set(5, false);
  core().layout();
  const std::string before = config();
  const bool ok = customize([this](CustomizeToolbarDialog& d) {
    auto& seen = customize_script().seen;
    // The table lists the display order; the first row is "Exit".
    seen.push_back(d.table->cell_int_get(0, CustomizeToolbarDialog::kColumnItem) == 2 ? "order" : "wrong order");
    d.table->cell_check_change(0, CustomizeToolbarDialog::kColumnVisible, false);
    seen.push_back(core().item_at(2)->is_hidden() ? "hidden at once" : "still shown");
    d.row_move_by(0);  // nothing focused: nothing moves
    // The user's last change makes row 1 the current one.
    d.table->cell_check_toggle(1, CustomizeToolbarDialog::kColumnVisible);
    // The second toggle undoes the first, so visibility is unchanged and the only lasting effect
    // is that row 1 is current.
    d.table->cell_check_toggle(1, CustomizeToolbarDialog::kColumnVisible);
    // Row 1 holds item 0 and changes places with row 2, taking {2, 0, 1} to {2, 1, 0}.
    d.command_message(CustomizeToolbarDialog::kCommandMoveDown, 0);
    seen.push_back(core().order_get() == std::vector<int32_t>{2, 1, 0} ? "moved" : "not moved");
    d.size_box->entry_choose(0);
    // Choosing an entry in the size box is followed by apply, which carries the choice to the
    // toolbar; the size is read after it.
    d.apply(true);
    seen.push_back(core().size_get() == 0 ? "sized" : "not sized");
    // Within the dialog the natural order is held in full as {0, 1, 2}, not as the empty order
    // used elsewhere. The reset also shows item 0, which was hidden before the dialog opened.
    d.command_message(CustomizeToolbarDialog::kCommandReset, 0);
    seen.push_back(core().order_get() == std::vector<int32_t>{0, 1, 2} && !core().item_at(0)->is_hidden() ? "reset"
                                                                                                         : "not reset");
    d.command_message(kCommandCancel, 0);
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(customize_script().seen,
            (std::vector<std::string>{"order", "hidden at once", "moved", "sized", "reset"}));
  EXPECT_EQ(config(), before) << "Cancel restores the configuration of before the dialog";
  EXPECT_EQ(core().size_get(), 5);
  EXPECT_FALSE(core().item_at(2)->is_hidden());
  EXPECT_TRUE(core().item_at(0)->is_hidden());
}

TEST_F(ToolbarCustomizeTest, OkKeepsTheChangesAndAnOrderMovedBackIsEmpty) {
  EXPECT_TRUE(customize([](CustomizeToolbarDialog& d) {
    // The user's last change makes row 1 the current one.
    d.table->cell_check_toggle(1, CustomizeToolbarDialog::kColumnVisible);
    d.table->cell_check_toggle(1, CustomizeToolbarDialog::kColumnVisible);
    d.command_message(CustomizeToolbarDialog::kCommandMoveUp, 0);
    // Row 0 is 11467 after the move up, so its separator becomes 2, a row break, and the text
    // starts with "11467,2".
    d.table->cell_choice_set(0, CustomizeToolbarDialog::kColumnSeparate, 2);
    d.apply(true);
    d.command_message(kCommandOk, 0);
  }));
  EXPECT_EQ(core().order_get(), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(config(), "11467,2;11021,0;11520,0");

  EXPECT_TRUE(customize([](CustomizeToolbarDialog& d) {
    // The user's last change makes row 0 the current one.
    d.table->cell_check_toggle(0, CustomizeToolbarDialog::kColumnVisible);
    d.table->cell_check_toggle(0, CustomizeToolbarDialog::kColumnVisible);
    d.command_message(CustomizeToolbarDialog::kCommandMoveDown, 0);
    // Moving 11467 down again puts it in row 1, and 1 is the group separator it had by default.
    // Both steps are needed for the empty text expected below.
    d.table->cell_choice_set(1, CustomizeToolbarDialog::kColumnSeparate, 1);
    d.apply(true);
    d.command_message(kCommandOk, 0);
  }));
  EXPECT_TRUE(core().order_get().empty()) << "the natural order is kept as no order";
  EXPECT_EQ(config(), "");

  // Customisation switched off: no dialog.
  core().customisation_disabled = true;
  // customize() returns false for a cancelled dialog as well, so this script is what shows that
  // none was opened.
  customize_script().act = [](CustomizeToolbarDialog& d) { ADD_FAILURE() << "the dialog opened"; };
  EXPECT_FALSE(core().customize());
}

TEST_F(ToolbarCustomizeTest, TheRowsStepWithinTheirRangeAndTheDialogKeepsItsSection) {
  core().maximum_rows = 3;
  core().rows = 1;
  EXPECT_FALSE(customize([this](CustomizeToolbarDialog& d) {
    auto& seen = customize_script().seen;
    ASSERT_NE(d.rows_box, nullptr);
    seen.push_back(d.rows_box->feature_buttons.size() == 2 ? "two step buttons" : "no step buttons");
    // Each step (what the step buttons do) shows on the toolbar at once and
    // stays within 1 .. 3.
    for (double step : {1.0, 1.0, 1.0, -1.0}) {
      d.rows_box->value_step_apply(step);
      seen.push_back(std::to_string(core().rows));
    }
    d.command_message(kCommandCancel, 0);
  }));
  EXPECT_EQ(customize_script().seen, (std::vector<std::string>{"two step buttons", "2", "3", "3", "2"}));
  EXPECT_EQ(core().rows, 1) << "Cancel puts the rows back";

  EXPECT_TRUE(customize([](CustomizeToolbarDialog& d) {
    // The dialog's picture, the scale of OK and Cancel.
    EXPECT_EQ(d.caption_state().icon_picture, &g_picture_customize);
    int scaled = 0;
    for (Control* c : d.form.controls) {
      auto* b = dynamic_cast<ButtonControl*>(c);
      if (b && (b->commands.main == kCommandOk || b->commands.main == kCommandCancel)) {
        EXPECT_DOUBLE_EQ(b->font_choice().scale, CustomizeToolbarDialog::kButtonScale);
        ++scaled;
      }
    }
    // The count makes sure that both buttons were found; without it the loop would pass if neither
    // were on the form.
    EXPECT_EQ(scaled, 2);
    d.rows_box->value_step_apply(1.0);
    d.command_message(kCommandOk, 0);
  }));
  EXPECT_EQ(core().rows, 2) << "OK keeps them";
  // Its settings went into its own section of globals.ini.
  IniStore store;
  store.init_globals();
  ASSERT_TRUE(store.section_set("CustomizeToolbar"));
  Var above_all;
  EXPECT_TRUE(store.exchange("AboveAll", above_all));
}

}  // namespace

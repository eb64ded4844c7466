// The character maps headless: the 8-bit map's cells for code pages 1252 and
// 1251 and its wrapping arrow keys, the Unicode lists, blocks, filter text
// and cell moves, the favourites file (a damaged one read as far as it
// holds); the windows through their commands and key routes: pick mode,
// the copy text, Copy and Insert into an editbox's text by Ctrl+M, the
// framework commands 11162 and 11163, the character-set list's "show the
// characters", the Unicode map's favourites, Filter and Insert, its
// settings and favourites files across a close and a reopen, and its
// Filter list answering clicks.
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/balloon/tw_balloon_help.h"
#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/input_test_support.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_config.h"
#include "storage/tw_file.h"
#include "storage/tw_ini.h"
#include "system/tw_clipboard.h"
#include "system/tw_codepage.h"
#include "system/tw_user.h"
#include "tools/charmap/tw_character_map.h"
#include "tools/charmap/tw_charmap_model.h"
#include "tools/charmap/tw_unicode_character_map.h"
#include "tools/small/tw_small_controls.h"
#include "tools/tw_tools.h"
#include "window/tests/window_test_access.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

std::u16string units_of(const String& text) {
  return text.length_wide() ? std::u16string(text.w_str(), static_cast<size_t>(text.length_wide()))
                            : std::u16string();
}

std::u16string field_text(Editbox* box) {
  String text;
  box->text_get_wide(text);
  return units_of(text);
}

TEST(CharmapModelTest, ButtonCellsOfCodePages) {
  struct Case {
    int32_t code_page, code;
    std::u16string text;
    std::string tooltip;
  };
  // The tooltip names a Unicode value only where it differs from the byte: 0xE9 in page 1252 is
  // U+00E9, also 233, so nothing is added, while 0x80 is U+20AC and gets 8364.
  const Case cases[] = {
      {1252, 0x41, u"A", "65 (0x41)"},
      {1252, 0x80, u"\u20AC", "128 (0x80) (unicode=8364)"},
      {1252, 0x9F, u"\u0178", "159 (0x9F) (unicode=376)"},
      {1252, 0xE9, u"\u00E9", "233 (0xE9)"},
      {1251, 0xC0, u"\u0410", "192 (0xC0) (unicode=1040)"},
      {1253, 0xE1, u"\u03B1", "225 (0xE1) (unicode=945)"},
  };
  for (const Case& c : cases) {
    const CharmapCell cell = charmap_cell(c.code_page, c.code);
    EXPECT_EQ(cell.text, c.text) << c.code_page << " " << c.code;
    EXPECT_EQ(cell.tooltip, c.tooltip) << c.code_page << " " << c.code;
  }
  // All at once, the same as one by one (a single-byte page and a page
  // with lead bytes).
  for (int32_t page : {1252, 1251, 932}) {
    const auto cells = charmap_cells(page);
    ASSERT_EQ(cells.size(), static_cast<size_t>(kCharmapButtons));
    for (int32_t code : {0x41, 0x80, 0x9F, 0xC0, 0xE9, 0xFF}) {
      const CharmapCell one = charmap_cell(page, code);
      // The cells start at the space, code 32, so 0x41 is cell 33 and 0xFF cell 223.
      EXPECT_EQ(cells[static_cast<size_t>(code - 32)].text, one.text) << page << " " << code;
      EXPECT_EQ(cells[static_cast<size_t>(code - 32)].tooltip, one.tooltip) << page << " " << code;
    }
  }
  // The Unicode pages stand for the ANSI page; so does 0.
  for (int32_t page : {0, 1200, 1201, 12000, 12001, 65000, 65001}) {
    // The ANSI page differs between systems, so the expectation asks for it instead of naming a
    // number.
    EXPECT_EQ(charmap_code_page_effective(page), code_page_resolved(0)) << page;
  }
  EXPECT_EQ(charmap_code_page_effective(1251), 1251);
  // The list offers "System Default" first and no Unicode page.
  const auto pages = charmap_code_pages();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages[0].code_page, 0);
  EXPECT_STREQ(pages[0].name.c_str(), "System Default");
  bool has_1252 = false;
  for (const CharmapCodePage& p : pages) {
    EXPECT_TRUE(p.code_page != 1200 && p.code_page != 1201 && p.code_page != 65000 && p.code_page != 65001 &&
                p.code_page != 12000 && p.code_page != 12001)
        << p.code_page;
    has_1252 = has_1252 || p.code_page == 1252;
  }
  EXPECT_TRUE(has_1252);
}

TEST(CharmapModelTest, ArrowKeysWrapWithinTheRowAndTheRows) {
  struct Case {
    int32_t from, key, to;
  };
  // Seven rows of 32 buttons, indexed from 0. Right from 31 returns to 0 and Left from 32 goes to
  // 63, each within its row; Up from 0 goes to 192 in the last row, Down from 197 to 5. Home isn't
  // a move here, so the index stays.
  const Case cases[] = {
      {31, kKeyRight, 0},   {32, kKeyLeft, 63},  {0, kKeyUp, 6 * 32}, {6 * 32 + 5, kKeyDown, 5},
      {40, kKeyRight, 41},  {40, kKeyDown, 72},  {223, kKeyRight, 192}, {5, kKeyHome, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(charmap_button_move(c.from, c.key), c.to) << c.from << " " << c.key;
}

TEST(CharmapModelTest, UnicodeListsBlocksAndTheFilter) {
  const auto all = unicode_characters_list(false, nullptr);
  // Two runs make up the list: 0x20 to 0xD7FF gives 55264 codes and 0xF900 to 0xFFFD gives 1790.
  // The surrogates and the private use area between them are left out, so the codes jump after
  // index 55263.
  ASSERT_EQ(all.size(), 55264u + 1790u);
  EXPECT_EQ(all.front(), 0x20u);
  EXPECT_EQ(all[55263], 0xD7FFu);
  EXPECT_EQ(all[55264], 0xF900u);
  EXPECT_EQ(all.back(), 0xFFFDu);
  const auto emoji = unicode_emoji_list();
  EXPECT_EQ(emoji.front(), 0x1F300u);
  EXPECT_EQ(emoji.back(), 0x1FA94u);

  // A font's ranges: codes below 32 and surrogates left out.
  UnicodeCoverage coverage;
  *coverage.ranges.insert_new_at(0) = UnicodeRange{0x1E, 4};
  *coverage.ranges.insert_new_at(1) = UnicodeRange{0xD7FE, 4};
  // A range is a first code and a count. 4 codes from 0x1E give 0x1E to 0x21, of which two remain;
  // 4 from 0xD7FE reach 0xD801, of which the two surrogates drop out.
  const auto present = unicode_characters_list(true, &coverage);
  EXPECT_EQ(present, (std::vector<uint32_t>{0x20, 0x21, 0xD7FE, 0xD7FF}));

  struct BlockCase {
    uint32_t code;
    const char* name;
  };
  for (const BlockCase& c : {BlockCase{0x41, "ASCII"}, BlockCase{0xFF, "Latin-1 Supplement"},
                             BlockCase{0x416, "Cyrillic"}, BlockCase{0xAC00, "Hangul Syllables"},
                             BlockCase{0xFFFD, "Specials"}}) {
    const int32_t index = unicode_block_index_of(c.code);
    ASSERT_GE(index, 0) << c.code;
    EXPECT_STREQ(unicode_block_at(index)->name, c.name);
  }
  // The block table doesn't reach the emoji, so the index is -1 and has to be checked before it is
  // used.
  EXPECT_EQ(unicode_block_index_of(0x1F600), -1);

  // ASCII and Cyrillic deselected: neither is shown, "Filter" names them.
  std::vector<bool> selected(kUnicodeBlockCount, true);
  selected[0] = false;
  selected[static_cast<size_t>(unicode_block_index_of(0x400))] = false;
  // The result holds positions in the full list, not character codes, so each one has to be looked
  // up there.
  const auto visible = unicode_visible_filter(all, selected);
  EXPECT_EQ(all[static_cast<size_t>(visible.front())], 0x80u);
  for (int32_t i : visible) {
    const uint32_t code = all[static_cast<size_t>(i)];
    ASSERT_FALSE(code < 0x80 || (code >= 0x400 && code <= 0x4FF)) << code;
  }
  // ASCII takes away only 0x60 characters, since the list starts at 0x20 and the block's first 32
  // codes weren't in it; Cyrillic takes all its 0x100.
  EXPECT_EQ(visible.size(), all.size() - 0x60 - 0x100);
  // The text names the deselected blocks by their first code in decimal: 0 for ASCII, 1024 for
  // 0x400. With nothing deselected it is empty.
  EXPECT_EQ(unicode_filter_text(selected), "0,1024");
  EXPECT_EQ(unicode_filter_parse("0,1024"), selected);
  EXPECT_EQ(unicode_filter_text(std::vector<bool>(kUnicodeBlockCount, true)), "");
  // Unknown numbers, codes inside a block and garbage leave the blocks
  // selected.
  EXPECT_EQ(unicode_filter_parse("65,x,,99999999999,1025,-3"), std::vector<bool>(kUnicodeBlockCount, true));
}

TEST(CharmapModelTest, GridCellMovesWrapIntoTheNextRowAndClamp) {
  struct Case {
    int32_t from, key, count, columns, page, to;
  };
  // Upward moves keep the column: Page Up from 15 would go 30 back, past the start, and stops at 5
  // in the top row. Downward moves past the end go to the last cell, even in another column: 95 +
  // 10 = 105 in a grid of 98 becomes 97. Left and Right run on across rows, 9 to 10, and stop at
  // the two ends.
  const Case cases[] = {
      {9, kKeyRight, 100, 10, 3, 10},     {10, kKeyLeft, 100, 10, 3, 9},    {0, kKeyLeft, 100, 10, 3, 0},
      {5, kKeyUp, 100, 10, 3, 5},         {15, kKeyUp, 100, 10, 3, 5},      {95, kKeyDown, 98, 10, 3, 97},
      {85, kKeyDown, 98, 10, 3, 95},      {95, kKeyPageUp, 100, 10, 3, 65}, {15, kKeyPageUp, 100, 10, 3, 5},
      {5, kKeyPageDown, 100, 10, 3, 35},  {75, kKeyPageDown, 98, 10, 3, 97}, {99, kKeyRight, 100, 10, 3, 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode_cell_move(c.from, c.key, c.count, c.columns, c.page), c.to) << c.from << " " << c.key;
  }
  // An empty grid has no cell to stand on, so the answer is -1 rather than 0.
  EXPECT_EQ(unicode_cell_move(0, kKeyRight, 0, 10, 3), -1);
  EXPECT_EQ(unicode_units(0x1F600), u"\U0001F600");
  // A combining mark gets a figure space to sit on; U+0361 joins two characters and so gets two.
  EXPECT_EQ(unicode_cell_text(0x301), u"\u2007\u0301");
  EXPECT_EQ(unicode_cell_text(0x361), u"\u2007\u2007\u0361");
}

class CharmapFilesTest : public WindowTest {};

TEST_F(CharmapFilesTest, FavouritesSavedLoadedAndADamagedFileReadAsFarAsItHolds) {
  // In the user folder of the test's own home.
  const String path = unicode_favourites_path();
  UnicodeFavourites favourites;
  EXPECT_FALSE(favourites.load(path));  // missing: empty
  EXPECT_TRUE(favourites.in_order().empty());
  // The answer of toggle is whether the character is a favourite afterwards: the second call for
  // 0x41 takes it out and gives false. Three of the four added remain.
  EXPECT_TRUE(favourites.toggle(0x263A));
  EXPECT_TRUE(favourites.toggle(0x41));
  EXPECT_TRUE(favourites.toggle(0x1F600));
  EXPECT_FALSE(favourites.toggle(0x41));
  EXPECT_TRUE(favourites.toggle(0xE9));
  ASSERT_TRUE(favourites.save(path));
  String bytes;
  ASSERT_EQ(file_load(path, &bytes), kFileSuccess);
  // Each favourite is four bytes, low byte first, in the order added: 0x1F600 is 00 F6 01 00. The
  // length 12 has to be given, as the literal would otherwise end at its first zero byte.
  const std::string expected("\x3A\x26\0\0\x00\xF6\x01\x00\xE9\0\0\0", 12);
  EXPECT_EQ(std::string(bytes.c_str(), static_cast<size_t>(bytes.length)), expected);

  UnicodeFavourites back;
  ASSERT_TRUE(back.load(path));
  EXPECT_EQ(back.in_order(), (std::vector<uint32_t>{0x263A, 0x1F600, 0xE9}));
  EXPECT_EQ(back.sorted(), (std::vector<uint32_t>{0xE9, 0x263A, 0x1F600}));

  // A value past the last code point, a repeat and a trailing part value
  // are skipped; the rest is kept.
  const std::string damaged("\x41\0\0\0\xFF\xFF\xFF\x7F\x41\0\0\0\x42\0\0\0\x43\0", 18);
  ASSERT_EQ(file_save(path, damaged.data(), static_cast<int>(damaged.size())), kFileSuccess);
  // The object still holds three favourites from the load before; the result shows that a load
  // replaces them instead of adding. The 18 bytes are 0x41, a value too large, 0x41 again, 0x42
  // and half a value.
  ASSERT_TRUE(back.load(path));
  EXPECT_EQ(back.in_order(), (std::vector<uint32_t>{0x41, 0x42}));
}

std::function<void(CharacterMap&)>& map_act() {
  static std::function<void(CharacterMap&)> act;
  return act;
}
std::function<void(UnicodeCharacterMap&)>& unicode_act() {
  static std::function<void(UnicodeCharacterMap&)> act;
  return act;
}

// Runs both maps through hooks that hand the open window to the act of the current test. Each act
// finishes with the command or click that ends the window's run, and most of its findings go into
// locals that are checked afterwards.
class CharacterMapWindowTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    map_act() = nullptr;
    unicode_act() = nullptr;
    character_map_hook_set([](CharacterMap& m) {
      if (map_act()) map_act()(m);
    });
    unicode_character_map_hook_set([](UnicodeCharacterMap& m) {
      if (unicode_act()) unicode_act()(m);
    });
    tools_install();
  }
  // The hooks go first, so no window can reach an act whose captured locals are gone.
  void TearDown() override {
    character_map_hook_set(nullptr);
    unicode_character_map_hook_set(nullptr);
    map_act() = nullptr;
    unicode_act() = nullptr;
    tools_uninstall();
    InputTest::TearDown();
  }
  static std::u16string button_text(ButtonControl* b) {
    String text;
    b->text_get_wide(text);
    return units_of(text);
  }
  // A click (with the MK_ keys held) on a block of the Filter page's list.
  static void filter_click(UnicodeCharacterMap& m, int32_t block, WPARAM keys) {
    static uint32_t time = 500000;
    // Each click comes 1000 ms after the one before in message time, beyond the usual double-click
    // time of 500 ms, so two calls stay two single clicks.
    time += 1000;
    const Rect r = m.filter->entry_rect(block);
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The press carries MK_LBUTTON along with the held keys, the release only the held keys, as
    // the button is already up by then.
    m.button_message(0, true, keys | MK_LBUTTON, at, time);
    m.button_message(0, false, keys, at, time + 50);
  }
  // The lowest and the highest character the Characters grid shows.
  static std::pair<uint32_t, uint32_t> characters_span(UnicodeCharacterMap& m) {
    const std::vector<int32_t>& shown = m.characters->visible();
    // front and back are undefined on an empty vector, so an empty grid answers 0 and 0. Code 0
    // isn't in the character list, so the pair can't be mistaken for a real span.
    if (shown.empty()) return {0, 0};
    return {m.characters->all()[static_cast<size_t>(shown.front())],
            m.characters->all()[static_cast<size_t>(shown.back())]};
  }
  static std::string unicode_key(const char* name) {
    String value;
    // A missing entry reads as "-", which keeps it apart from one stored with an empty value.
    if (!ini_string_get(&value, "CharMapUnicode", name, unicode_settings_path())) return "-";
    return value.c_str();
  }
};

TEST_F(CharacterMapWindowTest, PickModeAnswersTheClickedCodeWithoutACopyRow) {
  bool had_copy_row = true;
  map_act() = [&](CharacterMap& m) {
    had_copy_row = m.copy_text != nullptr || m.copy_button != nullptr;
    // The buttons are indexed from code 32 while the command value is the code itself. In pick
    // mode this click also ends the window, so no closing command follows.
    m.characters[0x41 - 32]->command_run(0x41, CommandRunFlag::None, 0);
  };
  EXPECT_EQ(character_map_run(nullptr, 0, CharacterMapOption::Pick, nullptr), 0x41);
  EXPECT_FALSE(had_copy_row);
  // Closed without a click: 0.
  map_act() = [](CharacterMap& m) { m.command_message(kCommandCancel, 0); };
  EXPECT_EQ(character_map_run(nullptr, 0, CharacterMapOption::Pick, nullptr), 0);
}

TEST_F(CharacterMapWindowTest, CodePageRowFillsTheButtonsAndCopyTakesTheCopyText) {
  std::u16string euro_button, cyrillic_button;
  bool copy_enabled_before = true, copy_enabled_after = false;
  int32_t wrapped = -1;
  map_act() = [&](CharacterMap& m) {
    ASSERT_NE(m.code_page, nullptr);
    m.code_page->entry_select(m.code_page->list.index_of_data(1252));
    // The selection is made directly on the list, so the buttons are filled by hand here; for 1251
    // below, the list's own notice does it.
    m.buttons_fill();
    euro_button = button_text(m.characters[0x80 - 32]);
    copy_enabled_before = m.copy_button->is_enabled();
    m.characters[0x80 - 32]->command_run(0x80, CommandRunFlag::None, 0);
    m.characters[0x41 - 32]->command_run(0x41, CommandRunFlag::None, 0);
    copy_enabled_after = m.copy_button->is_enabled();
    m.code_page->entry_select(m.code_page->list.index_of_data(1251));
    m.host_notices().selection_change_ends(m.code_page, 0);
    cyrillic_button = button_text(m.characters[0xC0 - 32]);
    // The copy text gathers characters, not bytes: the euro sign and A from page 1252 stay as they
    // were when 0xC0 is added under 1251.
    m.characters[0xC0 - 32]->command_run(0xC0, CommandRunFlag::None, 0);
    // Right in the last column goes to the first of the same row.
    m.characters[63 - 32]->focus_request();
    m.key_route(kKeyRight, 0);
    for (int32_t i = 0; i < kCharmapButtons; ++i) {
      if (m.characters[i]->has_focus()) wrapped = i;
    }
    m.command_message(kCommandCharmapCopy, 0);
  };
  WindowBase owner;
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  owner.command_send(kCommandCharacterMap, 0);
  EXPECT_EQ(euro_button, u"\u20AC");
  EXPECT_EQ(cyrillic_button, u"\u0410");
  EXPECT_FALSE(copy_enabled_before);
  EXPECT_TRUE(copy_enabled_after);
  EXPECT_EQ(wrapped, 0);
  String clip;
  clipboard_unicode_text_get(&clip);
  EXPECT_EQ(units_of(clip), u"\u20ACA\u0410");
  // The code page is remembered.
  String stored;
  ASSERT_TRUE(ini_string_get(&stored, "CharacterMap", "CodePage", globals_ini_path_get()));
  EXPECT_STREQ(stored.c_str(), "1251");
  owner.close(CloseFlag::Forced);
}

TEST_F(CharacterMapWindowTest, AnEditboxsCtrlMInsertsTheChosenCharacters) {
  Editbox field;
  field.name_set("field");
  place(&field, 20);
  field.text_set("xy");
  ASSERT_TRUE(field.focus_request());
  field.caret_to_end();
  int32_t start_focus = -1;
  bool insert_shown = false;
  map_act() = [&](CharacterMap& m) {
    for (int32_t i = 0; i < kCharmapButtons; ++i) {
      if (m.characters[i]->has_focus()) start_focus = i + 32;
    }
    insert_shown = m.insert_button != nullptr && m.insert_button->is_enabled();
    m.characters[0x5A - 32]->command_run(0x5A, CommandRunFlag::None, 0);
    m.characters[0x21 - 32]->command_run(0x21, CommandRunFlag::None, 0);
    m.command_message(kCommandCharmapInsert, 0);
  };
  w.key_route('M', kKeyFlagCtrl);
  // The map starts on the character before the caret, here y, the last of "xy". Index + 32 turned
  // the focused button back into its code.
  EXPECT_EQ(start_focus, 'y');
  EXPECT_FALSE(insert_shown);  // nothing chosen yet
  EXPECT_EQ(field_text(&field), u"xyZ!");

  // A UTF-16 editbox gets the Unicode map with itself as the target.
  field.text_width_set(TextWidth::Wide);
  // The caret follows a surrogate pair, which has to be read as one character: the map opens on
  // the Emoji page with 0x1F600 focused instead of on half of the pair.
  field.text_set_wide(u"a\U0001F600");
  field.caret_to_end();
  UnicodePage opened_on = UnicodePage::Characters;
  uint32_t focused = 0;
  unicode_act() = [&](UnicodeCharacterMap& m) {
    opened_on = m.page();
    focused = m.grid_of(m.page())->focused_char();
    m.grid_of(m.page())->char_insert(0x1F601);
    // char_insert is called directly, so the control states are brought up to date by hand before
    // the Insert command is sent.
    m.host_notices().control_dependencies_apply();
    m.command_message(kCommandUnicodeInsert, 0);
  };
  w.key_route('M', kKeyFlagCtrl);
  EXPECT_EQ(opened_on, UnicodePage::Emoji);
  EXPECT_EQ(focused, 0x1F600u);
  EXPECT_EQ(field_text(&field), u"a\U0001F600\U0001F601");
  // The field is a local while w belongs to the fixture, so it is taken out of the window before
  // it goes.
  field.window_set(nullptr);
}

TEST_F(CharacterMapWindowTest, TheCharacterSetListShowsItsCharacters) {
  CharsetCombobox sets;
  sets.fill();
  place(&sets, 20);
  sets.entry_select(sets.list.index_of_data(204));  // RUSSIAN_CHARSET
  std::u16string shown;
  bool charset_row = false;
  map_act() = [&](CharacterMap& m) {
    charset_row = m.character_set && m.character_set->is_displayed();
    // The Russian character set uses code page 1251, where byte 0xC0 is U+0410; page 1252 would
    // show U+00C0 here.
    shown = button_text(m.characters[0xC0 - 32]);
    m.command_message(kCommandCancel, 0);
  };
  sets.command_run(kCommandCharsetShow, CommandRunFlag::None, 0);
  EXPECT_TRUE(charset_row);
  EXPECT_EQ(shown, u"\u0410");
  sets.window_set(nullptr);
}

TEST_F(CharacterMapWindowTest, OpensAtTheStoredClientWidthAndCodePageAndStoresThem) {
  Rect area;
  primary_work_area_get(&area);
  struct Case {
    const char* stored;  // null: no "ClientWidth"
    int32_t width;
  };
  // A stored width counts only above 50: 50 and a missing value both give half the work area, 51
  // is taken as it is.
  const Case cases[] = {{nullptr, area.width() / 2}, {"50", area.width() / 2}, {"51", 51}, {"420", 420}};
  for (const Case& c : cases) {
    if (c.stored) {
      ASSERT_TRUE(ini_string_set("CharacterMap", "ClientWidth", c.stored, globals_ini_path_get()));
    } else {
      ini_string_set("CharacterMap", "ClientWidth", nullptr, globals_ini_path_get());
    }
    // Cleared in every round, so a position left by the round before can't have a say in the
    // opening width.
    ini_string_set("CharacterMap", "WindowPosition", nullptr, globals_ini_path_get());
    ASSERT_TRUE(ini_string_set("CharacterMap", "CodePage", "1251", globals_ini_path_get()));
    int32_t opened_width = -1;
    bool maximize_box = true;
    Picture* icon = nullptr;
    std::u16string cyrillic;
    map_act() = [&](CharacterMap& m) {
      opened_width = m.client_size_get().width;
      cyrillic = button_text(m.characters[0xC0 - 32]);
      maximize_box = m.state_words().style.has(WindowStyle::MaximizeBox);
      icon = m.caption_state().icon_picture;
      m.command_message(kCommandCancel, 0);
    };
    character_map_run(nullptr, 0,
                      CharacterMapOption::FontFaceRow | CharacterMapOption::CodePageRow |
                          CharacterMapOption::RememberCodePage,
                      nullptr);
    EXPECT_EQ(opened_width, c.width) << (c.stored ? c.stored : "none");
    EXPECT_EQ(cyrillic, u"\u0410");  // the remembered code page came back
    EXPECT_FALSE(maximize_box);
    EXPECT_EQ(icon, &g_picture_character_map);
    // Closing by Cancel still stores the width in use, so the rejected 50 is replaced by half the
    // work area.
    EXPECT_EQ(ini_int_get("CharacterMap", "ClientWidth", 0, globals_ini_path_get()), opened_width);
  }
}

TEST_F(CharacterMapWindowTest, ACharactersBalloonShowsItInTheChosenCharacterSet) {
  struct Case {
    int32_t charset, code;
    std::u16string title;
    std::u16string text;
  };
  const Case cases[] = {
      {204, 0xC0, u"\u0410", u"192 (0xC0) (unicode=1040)"},  // RUSSIAN_CHARSET
      {161, 0xE1, u"\u03B1", u"225 (0xE1) (unicode=945)"},   // GREEK_CHARSET
  };
  for (const Case& c : cases) {
    CharsetCombobox sets;
    sets.fill();
    place(&sets, 20);
    sets.entry_select(sets.list.index_of_data(c.charset));
    ButtonControl* asked = nullptr;
    ButtonControl* button = nullptr;
    int32_t title_charset = -1;
    std::u16string title, text;
    map_act() = [&](CharacterMap& m) {
      button = m.characters[c.code - 32];
      const Rect r = button->rect_get();
      // A move dispatched to the middle of the button stands in for the mouse; the balloon it
      // brings up is read straight after.
      WindowTestAccess::mouse_move_dispatch(&m, Point((r.left + r.right) / 2, (r.top + r.bottom) / 2), 0);
      asked = static_cast<ButtonControl*>(balloon_control_get());
      if (BalloonWindow* balloon = balloon_window_get(); balloon && balloon->title_part) {
        // The title must be drawn in the chosen character set, so its font override is compared as
        // well as its text.
        title_charset = balloon->title_part->font_choice().charset_override;
        String t;
        balloon->title_part->text_get_wide(t);
        title = units_of(t);
      }
      String t = balloon_window_get() ? balloon_window_get()->text_get() : String();
      text = units_of(t);
      if (!text.empty() && text[0] == u'\uFEFF') text.erase(0, 1);  // the mark of UTF-16 text
      m.command_message(kCommandCancel, 0);
    };
    sets.command_run(kCommandCharsetShow, CommandRunFlag::None, 0);
    EXPECT_EQ(asked, button) << c.charset;
    EXPECT_EQ(title_charset, c.charset);
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(text, c.text);
    balloon_help_hide();
    sets.window_set(nullptr);
  }
}

// Clicks on the Filter page's blocks narrow the Characters grid: a click
// to that block alone, a Ctrl+click adds a block or takes one away.
TEST_F(CharacterMapWindowTest, UnicodeMapFilterFollowsClicksOnItsBlocks) {
  using Span = std::pair<uint32_t, uint32_t>;
  std::vector<Span> spans;
  unicode_act() = [&](UnicodeCharacterMap& m) {
    ASSERT_TRUE(m.page_select(UnicodePage::Filter));
    // A plain click leaves Latin-1 alone; Ctrl with block 0 then adds ASCII, and Ctrl with block 1
    // takes Latin-1 away again. The three spans therefore lie within Latin-1, from ASCII into
    // Latin-1, and within ASCII.
    filter_click(m, 1, 0);
    spans.push_back(characters_span(m));
    filter_click(m, 0, MK_CONTROL);
    spans.push_back(characters_span(m));
    filter_click(m, 1, MK_CONTROL);
    spans.push_back(characters_span(m));
    m.command_message(kCommandCancel, 0);
  };
  WindowBase owner;
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  unicode_character_map_run(&owner, 0, nullptr);
  owner.close(CloseFlag::Forced);
  const UnicodeBlock* ascii = unicode_block_at(0);
  const UnicodeBlock* latin1 = unicode_block_at(1);
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_GE(spans[0].first, latin1->first);
  EXPECT_LE(spans[0].second, latin1->last);
  EXPECT_GT(spans[0].second, 0u);
  EXPECT_LE(spans[1].first, ascii->last);
  EXPECT_GE(spans[1].second, latin1->first);
  EXPECT_LE(spans[1].second, latin1->last);
  EXPECT_GE(spans[2].first, ascii->first);
  EXPECT_LE(spans[2].second, ascii->last);
  // An empty grid gives the span 0 to 0, which would satisfy both ASCII bounds since that block
  // starts at 0; this line is what rules it out.
  EXPECT_GT(spans[2].second, 0u);
}

TEST_F(CharacterMapWindowTest, UnicodeMapFavouritesFilterAndSettingsAcrossAReopen) {
  size_t characters_shown = 0, after_filter = 0;
  std::vector<uint32_t> favourites_grid;
  uint32_t go_to_char = 0;
  bool favourite_checked = false;
  unicode_act() = [&](UnicodeCharacterMap& m) {
    characters_shown = m.characters->visible().size();
    // Two favourites by the grid's menu command, one taken back.
    for (uint32_t code : {0x263Au, 0x41u, 0xE9u}) {
      // The menu command acts on context_char, so it is set before each call. 0x41 is toggled
      // twice and ends up out.
      m.characters->context_char = code;
      m.characters->command_run(kCommandCharacterFavourite, CommandRunFlag::None, 0);
    }
    m.characters->context_char = 0x41;
    m.characters->command_run(kCommandCharacterFavourite, CommandRunFlag::None, 0);
    ASSERT_TRUE(m.page_select(UnicodePage::Favorites));
    favourites_grid = m.favourite_grid->all();
    favourite_checked = m.favourites().contains(0xE9);
    // ASCII deselected by a Ctrl+click; Go To on Cyrillic jumps to its
    // first character.
    ASSERT_TRUE(m.page_select(UnicodePage::Filter));
    filter_click(m, 0, MK_CONTROL);
    after_filter = m.characters->visible().size();
    // Go To works from the focused entry of the Filter list, so only the focus is moved; the
    // selection, and with it the filter, stays.
    m.filter->focus_set(unicode_block_index_of(0x400), 0, ListFocusFlag::None);
    m.command_message(kCommandUnicodeGoTo, 0);
    go_to_char = m.characters->focused_char();
    m.show_hex->checked_set(false);
    // checked_set is followed by the notice by hand, so that the map hears of the change as it
    // would from a click.
    m.host_notices().checkbox_changed(m.show_hex, false);
    m.command_message(kCommandCancel, 0);
  };
  WindowBase owner;
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  owner.command_send(kCommandUnicodeCharacterMap, 0);
  EXPECT_EQ(characters_shown, 55264u + 1790u);
  // The favourites grid is sorted by code, not by the order added: 0xE9 came last but stands
  // before 0x263A.
  EXPECT_EQ(favourites_grid, (std::vector<uint32_t>{0xE9, 0x263A}));
  EXPECT_TRUE(favourite_checked);
  EXPECT_EQ(after_filter, characters_shown - 0x60);
  EXPECT_EQ(go_to_char, 0x400u);
  EXPECT_EQ(unicode_key("Filter"), "0");
  EXPECT_EQ(unicode_key("ShowHex"), "0");

  // Reopened: the filter, the option and the favourites come back; a
  // favourite start character opens the Favorites page on it.
  bool ascii_selected = true, hex = true;
  // The starting values differ from the expected ones, so an act that didn't run would fail the
  // checks.
  UnicodePage page = UnicodePage::Characters;
  uint32_t focused = 0;
  Picture* icon = nullptr;
  FlagWord<WindowStyle> style;
  unicode_act() = [&](UnicodeCharacterMap& m) {
    icon = m.caption_state().icon_picture;
    style = m.state_words().style;
    ascii_selected = m.filter->entry_is_selected(0);
    hex = m.characters->show_hex;
    page = m.page();
    focused = m.grid_of(m.page())->focused_char();
    m.command_message(kCommandCancel, 0);
  };
  // 0x263A is in the Characters list as well; being a favourite decides the page.
  unicode_character_map_run(&owner, 0x263A, nullptr);
  EXPECT_EQ(icon, &g_picture_unicode_map);
  EXPECT_TRUE(style.has(WindowStyle::MaximizeBox) && style.has(WindowStyle::MinimizeBox) &&
              style.has(WindowStyle::Sizable) && style.has(WindowStyle::Modal));
  EXPECT_FALSE(ascii_selected);
  EXPECT_FALSE(hex);
  EXPECT_EQ(page, UnicodePage::Favorites);
  EXPECT_EQ(focused, 0x263Au);
  owner.close(CloseFlag::Forced);
}

}  // namespace

/*
 * Exercises menus as plain data and the measuring of their labels, without opening a menu window.
 * The menu tests build a Menu through its add methods, change it, and compare the commands or
 * texts of its options in order. The label tests give MenuOption::label_measure a regular and an
 * italic font, first one with made-up round widths and then the canvas's real menu fonts. Option
 * pointers returned by the add methods are used after more options have been added, so options
 * must keep their address while a menu grows.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_canvas.h"
#include "window/tw_menu.h"

namespace {

// Gives EXPECT_EQ a string to compare by content; two char16_t pointers would be compared by
// address.
std::u16string wide(const char16_t* text) { return std::u16string(text); }

// A separator shows as 0 and an option that opens a submenu as that submenu's id, so one list
// checks order, numbering and separators together.
std::vector<int32_t> commands(const Menu& menu) {
  std::vector<int32_t> out;
  for (int i = 0; i < menu.count(); ++i) out.push_back(menu.at(i)->command);
  return out;
}

// Separators come out as "". The texts are copied, so the list stays valid when the menu changes.
std::vector<std::string> texts(const Menu& menu) {
  std::vector<std::string> out;
  for (int i = 0; i < menu.count(); ++i) out.push_back(menu.at(i)->text_get());
  return out;
}

// A doubled ampersand is a literal one and a single one marks the next character, which is stored
// in upper case. In "&&&x" the first two make a literal and the third marks x, giving 'X'. A mark
// with nothing after it gives 0. Upper-casing reaches beyond ASCII: 0xE9 becomes 0xC9.
TEST(Menu, TitleHotkeys) {
  struct Case {
    const char* title;
    int32_t hotkey;
  };
  const Case cases[] = {
      {"A&&b &edit", 'E'}, {"&File", 'F'}, {"No hotkey", 0},     {"Fish && Chips", 0},
      {"&&&x", 'X'},       {"End&", 0},    {"&\xe9t\xe9", 0xC9}, {"", 0},
  };
  for (const Case& c : cases) {
    Menu menu;
    menu.title_set(c.title);
    EXPECT_EQ(menu.hotkey, c.hotkey) << c.title;
    // The title keeps its marks; only the hotkey is taken from them.
    EXPECT_STREQ(menu.title.c_str(), c.title);
  }
}

TEST(Menu, BuildingKeepsBothTextForms) {
  Menu menu;
  // Byte 0x80 is the euro sign in Windows-1252, so the wide form must hold U+20AC and not U+0080.
  MenuOption* euro = menu.option_add("\x80 rate", 101);
  EXPECT_EQ(std::u16string(euro->text_wide_get()), wide(u"\u20ac rate"));
  EXPECT_EQ(euro->kind, kMenuOptionCommand);
  MenuOption* cyrillic = menu.option_add_wide(u"\u0416ournal", 102);
  // The Cyrillic letter has no place in the 8-bit code page and becomes '?', while the wide form
  // keeps it, as the check further down shows.
  EXPECT_STREQ(cyrillic->text_get(), "?ournal");
  EXPECT_FALSE(cyrillic->flags.has(MenuOptionFlag::WideText));
  // Command 0 is what makes this option one without an action.
  MenuOption* none = menu.option_add("Nothing", 0);
  EXPECT_EQ(none->kind, kMenuOptionNoAction);
  // A keystroke option stores the key in the command field and its modifiers in key_flags, so
  // command is not a menu command for this kind.
  MenuOption* key = menu.key_option_add("Copy", 'C', 0x2);
  EXPECT_EQ(key->kind, kMenuOptionKeystroke);
  EXPECT_EQ(key->command, 'C');
  EXPECT_EQ(key->key_flags, 0x2);
  MenuOption* glyph = menu.item_add("Up", 103, 21);
  EXPECT_EQ(glyph->glyph, 21);
  EXPECT_TRUE(menu.needs_gutter());
  // An option's own text set again stays whole.
  none->text_set(none->text_get());
  // The argument points into the option's own text, so the setter must not free or overwrite that
  // text before it has copied it.
  EXPECT_STREQ(none->text_get(), "Nothing");
  cyrillic->text_set_wide(cyrillic->text_wide_get());
  EXPECT_EQ(std::u16string(cyrillic->text_wide_get()), wide(u"\u0416ournal"));
  // Null counts as empty text, and an option without text is a separator, even though the test
  // never clears its command 101.
  menu.at(0)->text_set_wide(nullptr);
  EXPECT_EQ(std::u16string(menu.at(0)->text_wide_get()), u"");
  EXPECT_STREQ(menu.at(0)->text_get(), "");
  EXPECT_TRUE(menu.is_separator(0));
}

TEST(Menu, SeparatorsAndSelectability) {
  Menu menu;
  EXPECT_TRUE(menu.has_no_text());
  MenuOption* first = menu.separator_add();
  // A separator straight after another is not added; the existing one is returned. So four
  // separator_add calls leave only two, and the count below is 4 with Open and Save.
  EXPECT_EQ(menu.separator_add(), first);
  EXPECT_EQ(menu.count(), 1);
  menu.option_add("Open", 11001);
  menu.option_add("Save", 11002, nullptr, MenuOptionFlag::Disabled);
  menu.separator_add();
  menu.separator_add();
  EXPECT_EQ(menu.count(), 4);
  EXPECT_FALSE(menu.has_no_text());
  EXPECT_FALSE(menu.needs_gutter());
  EXPECT_EQ(menu.last_separator_index(), 3);
  // Indexes outside the menu count as separators and as unselectable, so a caller stepping past
  // either end meets no selectable option.
  EXPECT_TRUE(menu.is_separator(-1));
  EXPECT_TRUE(menu.is_separator(4));
  EXPECT_FALSE(menu.is_unselectable(1));
  EXPECT_TRUE(menu.is_unselectable(2));
  EXPECT_TRUE(menu.is_unselectable(3));
  EXPECT_TRUE(menu.is_unselectable(99));
  EXPECT_TRUE(menu.enable(11002, true));
  EXPECT_FALSE(menu.is_unselectable(2));
  // The result tells whether the command was found.
  EXPECT_FALSE(menu.enable(12345, true));
}

TEST(Menu, RemovingANumberedEntryRenumbersTheRestOfItsGroup) {
  Menu menu;
  for (int32_t c = 11023; c <= 11026; ++c) menu.option_add("Recent", c, nullptr, MenuOptionFlag::Numbered);
  menu.separator_add();
  menu.option_add("Clear", 11030);
  // Removing index 1 takes out 11024, and the numbered options after it each move down by one:
  // 11025 becomes 11024 and 11026 becomes 11025. "Clear" behind the separator keeps 11030.
  EXPECT_TRUE(menu.remove_at(1));
  EXPECT_EQ(commands(menu), (std::vector<int32_t>{11023, 11024, 11025, 0, 11030}));
  EXPECT_TRUE(menu.remove_command(11023));
  EXPECT_EQ(commands(menu), (std::vector<int32_t>{11023, 11024, 0, 11030}));
  // An entry without the flag leaves the others alone.
  EXPECT_TRUE(menu.remove_command(11030));
  EXPECT_EQ(commands(menu), (std::vector<int32_t>{11023, 11024, 0}));
  // Three entries are left, so 3 is one past the last index. A failed removal reports false.
  EXPECT_FALSE(menu.remove_at(3));
  EXPECT_FALSE(menu.remove_command(11030));
}

TEST(Menu, FindSearchesSubmenusAndIndexOfDoesNot) {
  Menu menu;
  menu.option_add("Open", 11001);
  Menu* view = menu.submenu_add("&View", nullptr, 500);
  view->option_add("Zoom", 11050);
  Menu* deeper = view->submenu_add("More", nullptr, 501);
  deeper->option_add("Ruler", 11060);

  Menu* holder = nullptr;
  int index = -1;
  // The search goes down through the submenus and writes the menu that directly holds the option
  // and the index within it: Zoom is entry 0 of view, not of the top menu.
  MenuOption* zoom = menu.find(11050, &holder, &index);
  ASSERT_NE(zoom, nullptr);
  EXPECT_STREQ(zoom->text_get(), "Zoom");
  EXPECT_EQ(holder, view);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(menu.index_of(11050), -1);
  EXPECT_EQ(menu.index_of(11001), 0);
  // The option opening a submenu answers for its own command.
  MenuOption* opener = menu.find(500, &holder, &index);
  ASSERT_NE(opener, nullptr);
  EXPECT_EQ(opener->submenu, view);
  EXPECT_EQ(holder, &menu);
  // The index output may be null when the caller does not need it.
  EXPECT_EQ(menu.find(11060, &holder, nullptr)->command, 11060);
  EXPECT_EQ(holder, deeper);
  EXPECT_EQ(menu.submenu_find(501)->submenu, deeper);
  // 11050 exists but opens no submenu, so submenu_find passes over it.
  EXPECT_EQ(menu.submenu_find(11050), nullptr);
  EXPECT_EQ(menu.find(99999), nullptr);
}

TEST(Menu, CheckItems) {
  // Bold and Hide are both tied to this one variable, Hide in reverse, so checking either one
  // changes what both report.
  bool bound = false;
  Menu menu;
  MenuOption* plain = menu.check_option_add("Wrap", 11070);
  MenuOption* data = menu.option_add_with_data("Bold", 11071, &bound);
  MenuOption* inverse = menu.option_add_with_data("Hide", 11072, &bound, MenuOptionFlag::Inverted);
  EXPECT_TRUE(plain->is_check_item());
  EXPECT_TRUE(data->is_check_item());

  // Without a variable the state lives in the option's own Checked flag.
  EXPECT_TRUE(menu.check(11070, true));
  EXPECT_TRUE(plain->checked_get());
  EXPECT_TRUE(plain->flags.has(MenuOptionFlag::Checked));
  menu.check(11070, false);
  EXPECT_FALSE(plain->checked_get());

  // A bound option writes through to the variable and reads its state back from it.
  menu.check(11071, true);
  EXPECT_TRUE(bound);
  EXPECT_TRUE(data->checked_get());
  // The inverted binding writes 0 when checked and 1 when unchecked.
  menu.check(11072, true);
  EXPECT_FALSE(bound);
  EXPECT_TRUE(inverse->checked_get());
  menu.check(11072, false);
  EXPECT_TRUE(bound);
  EXPECT_FALSE(inverse->checked_get());
  EXPECT_FALSE(menu.check(11073, true));
}

TEST(Menu, RadioGroups) {
  int32_t speed = 2;
  Menu menu;
  // All three options carry the submenu's id 11080 as their command and are told apart by their
  // value. The one matching the variable, here 2 for "Normal", starts out checked.
  Menu* sub = menu.radio_submenu_add("Speed", &speed, 11080, nullptr, {{"Slow", 1}, {"Normal", 2}, {"Fast", 3}});
  ASSERT_EQ(sub->count(), 3);
  EXPECT_EQ(sub->id, 11080);
  EXPECT_EQ(sub->bound_variable, &speed);
  EXPECT_EQ(commands(*sub), (std::vector<int32_t>{11080, 11080, 11080}));
  EXPECT_FALSE(sub->at(0)->checked_get());
  EXPECT_TRUE(sub->at(1)->checked_get());
  EXPECT_TRUE(sub->needs_gutter());

  // Other groups and plain options stay as they are.
  MenuOption* other = sub->value_item_add("Other group", 3, 1, MenuOptionFlag::ValueIsCommand);
  EXPECT_EQ(other->command, 3);
  other->checked_set(true);
  sub->option_add("Plain", 11081);

  // The arguments are the value, the group and whether to search submenus. A match checks one
  // option, unchecks the rest of the group and writes the variable.
  EXPECT_TRUE(sub->radio_select(3, 0, false));
  EXPECT_EQ(speed, 3);
  EXPECT_FALSE(sub->at(1)->checked_get());
  EXPECT_TRUE(sub->at(2)->checked_get());
  EXPECT_TRUE(other->checked_get());

  // A value nobody carries unchecks the group and keeps the variable.
  EXPECT_FALSE(sub->radio_select(7, 0, false));
  EXPECT_EQ(speed, 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(sub->at(i)->checked_get()) << i;
  EXPECT_TRUE(other->checked_get());

  // From the parent: only with recursion.
  EXPECT_FALSE(menu.radio_select(1, 0, false));
  EXPECT_TRUE(menu.radio_select(1, 0, true));
  EXPECT_EQ(speed, 1);
  EXPECT_TRUE(sub->at(0)->checked_get());

  // Without a bound variable nothing is written.
  Menu free_menu;
  Menu* loose = free_menu.radio_submenu_add("Loose", nullptr, 11090, nullptr, {{"A", 1}, {"B", 2}});
  EXPECT_EQ(loose->bound_variable, nullptr);
  // With no variable there is no starting value, so nothing begins checked.
  EXPECT_FALSE(loose->at(0)->checked_get());
}

TEST(Menu, SortingByText) {
  Menu menu;
  menu.option_add("beta", 1);
  menu.option_add("Beta", 2);
  menu.option_add("alpha", 3);
  menu.separator_add();
  menu.option_add("zeta", 4);
  menu.option_add("Eta", 5);
  // Only the options behind the last separator are sorted, here zeta and Eta; the first three stay
  // as added.
  menu.sort_after_last_separator();
  EXPECT_EQ(texts(menu), (std::vector<std::string>{"beta", "Beta", "alpha", "", "Eta", "zeta"}));
  // Covers the first three options and leaves the separator at index 3 alone. 'B' is 0x42 and 'a'
  // is 0x61, so "Beta" goes before "alpha".
  menu.sort_range(0, 3);
  // Code-unit order: upper case first.
  EXPECT_EQ(texts(menu), (std::vector<std::string>{"Beta", "alpha", "beta", "", "Eta", "zeta"}));
}

TEST(Menu, SortingACommandRangeByText) {
  Menu menu;
  menu.option_add("Keep", 100);
  menu.option_add("pear", 11103);
  menu.option_add("Apple", 11101);
  menu.separator_add();
  menu.option_add("apple", 11102);
  menu.option_add("Banana", 11104);
  menu.option_add("Outside", 11200);
  int selected = 4;  // the second "apple"
  MenuSortRange range;
  range.first_command = 11110;  // bounds in either order
  range.last_command = 11101;
  range.selected_index = &selected;
  // The options with commands 11101 to 11110 stand at indexes 1, 2, 4 and 5. They are sorted among
  // those four places only, so the separator stays at 3 and "Keep" and "Outside" do not move.
  menu.sort_range_by_text(range);
  // Equal texts without regard to case keep their order.
  EXPECT_EQ(texts(menu), (std::vector<std::string>{"Keep", "Apple", "apple", "", "Banana", "pear", "Outside"}));
  // Without renumbering each command travels with its text: "pear" takes 11103 along to index 5.
  EXPECT_EQ(commands(menu), (std::vector<int32_t>{100, 11101, 11102, 0, 11104, 11103, 11200}));
  // The selected index follows its option: the second "apple" went from 4 to 2.
  EXPECT_EQ(selected, 2);
  // Renumbering hands the range's commands out again by position, so "Banana" now gets 11103 and
  // "pear" 11104. A null selected_index means there is no selection to follow.
  range.renumber = true;
  range.selected_index = nullptr;
  menu.sort_range_by_text(range);
  EXPECT_EQ(commands(menu), (std::vector<int32_t>{100, 11101, 11102, 0, 11103, 11104, 11200}));
}

TEST(Menu, CopiesAreDeepAndFreedMenusAreDead) {
  // Allocated on the heap so that it can be deleted below while the copies and the references to
  // it are still in use.
  Menu* original = new Menu();
  original->title_set("&Edit");
  Menu* sub = original->submenu_add("Sub", nullptr, 600);
  sub->option_add("Inner", 11500);
  original->option_add("Outer", 11501);

  Menu copy(*original);
  EXPECT_EQ(copy.hotkey, 'E');
  ASSERT_EQ(copy.count(), 2);
  Menu* copied_sub = copy.at(0)->submenu;
  ASSERT_NE(copied_sub, nullptr);
  EXPECT_NE(copied_sub, sub);
  EXPECT_EQ(copied_sub->id, 600);
  copied_sub->option_add("Only in the copy", 11502);
  // The option added to the copied submenu must not appear in the original one, which would happen
  // if both shared it.
  EXPECT_EQ(sub->count(), 1);

  Menu assigned;
  assigned.option_add("Gone", 1);
  // Assignment drops the earlier content, so "Gone" is missing from the list below. The submenu is
  // copied in its current state, with both options.
  assigned = copy;
  EXPECT_EQ(commands(assigned), (std::vector<int32_t>{600, 11501}));
  EXPECT_EQ(assigned.at(0)->submenu->count(), 2);

  // A reference recognises its menu by serial number and not by address alone. Deleting the
  // original also deletes the submenu it owns, so both references must turn dead.
  MenuRef sub_ref(sub), original_ref(original);
  EXPECT_TRUE(sub_ref.alive());
  EXPECT_NE(Menu::serial_of(copied_sub), Menu::serial_of(sub));  // a copy has its own serial
  delete original;
  EXPECT_FALSE(sub_ref.alive());
  EXPECT_FALSE(original_ref.alive());
  EXPECT_EQ(original_ref.get(), nullptr);
  EXPECT_FALSE(Menu::is_alive(nullptr));
  EXPECT_TRUE(Menu::is_alive(copied_sub));
  // A new submenu, likely at the freed one's address, is another menu.
  MenuRef replaced(copy.at(0)->submenu);
  // Replaces the submenu the option already has with a new empty one.
  copy.at(0)->submenu_create();
  EXPECT_FALSE(replaced.alive());
  EXPECT_TRUE(MenuRef(copy.at(0)->submenu).alive());
  EXPECT_EQ(copy.at(0)->submenu->count(), 0);
}

// Every character 10 pixels wide (12 in the italic font); "A" before "V"
// kerns by -2.
class TableFont : public MenuLabelFont {
 public:
  explicit TableFont(int width, int advance = 0) : width_(width), advance_(advance) {}
  int char_width(char16_t) override { return width_; }
  // Kerning depends on the pair and its order. It shortens the advance of the first character, so
  // an 'A' before 'V' takes 8 pixels instead of 10.
  int kerning(char16_t a, char16_t b) override { return a == u'A' && b == u'V' ? -2 : 0; }
  // 0 means that each character has its own width; any other value is the advance used for all of
  // them.
  int fixed_advance() override { return advance_; }

 private:
  int width_;
  int advance_;
};

TEST(MenuLabel, Measuring) {
  // The label is split into the part before the hotkey letter (head), the letter itself and the
  // part after it (tail). Without a hotkey the index is -1 and the whole label is head. key_start
  // is the index in the display text just after the tab, or -1 without key text.
  struct Case {
    const char16_t* text;
    MenuOptionFlag flags;
    int width;
    const char16_t* display;
    int hotkey_index;
    int32_t letter;
    int head;
    int hotkey;
    int tail;
    int key_width;
    int key_start;
  };
  // In the first row the label "File" is 4 * 10 = 40 wide, split 0, 10 and 30. The key text
  // "Ctrl+F" is 6 * 12 = 72, as it uses the italic font, and starts at 5, after the tab at 4.
  // "A&V" is 18 because kerning shortens the head to 8. Trailing spaces are not measured, and of
  // two marks only the first one counts.
  const Case cases[] = {
      {u"&File\tCtrl+F", MenuOptionFlag::None, 40, u"File\tCtrl+F", 0, 'F', 0, 10, 30, 72, 5},
      {u"S&ave", MenuOptionFlag::None, 40, u"Save", 1, 'a', 10, 10, 20, 0, -1},
      {u"A&V", MenuOptionFlag::None, 18, u"AV", 1, 'V', 8, 10, 0, 0, -1},
      {u"AV", MenuOptionFlag::None, 18, u"AV", -1, 0, 18, 0, 0, 0, -1},
      {u"Fish && Chips", MenuOptionFlag::None, 120, u"Fish & Chips", -1, 0, 120, 0, 0, 0, -1},
      {u"Fish && Chips", MenuOptionFlag::Italic, 144, u"Fish & Chips", -1, 0, 144, 0, 0, 0, -1},
      {u"Close   ", MenuOptionFlag::None, 50, u"Close", -1, 0, 50, 0, 0, 0, -1},
      {u"Tab\t&&x", MenuOptionFlag::None, 30, u"Tab\t&x", -1, 0, 30, 0, 0, 24, 4},
      {u"a&b&c", MenuOptionFlag::None, 40, u"ab&c", 1, 'b', 10, 10, 20, 0, -1},
      // A mark before a character outside 33 to 126: no hotkey, the whole label.
      {u"Go & stay", MenuOptionFlag::None, 80, u"Go  stay", -1, 0, 80, 0, 0, 0, -1},
      {u"&\u00e9t\u00e9", MenuOptionFlag::None, 30, u"\u00e9t\u00e9", -1, 0, 30, 0, 0, 0, -1},
      {u"Last&", MenuOptionFlag::None, 40, u"Last", -1, 0, 40, 0, 0, 0, -1},
      {u"", MenuOptionFlag::None, 0, u"", -1, 0, 0, 0, 0, 0, -1},
  };
  TableFont font(10);
  TableFont italic(12);
  for (const Case& c : cases) {
    MenuOption option;
    // Measured once with a hotkey first, so stale caches would show.
    option.text_set_wide(u"Sa&ve as");
    option.label_measure(font, italic);
    option.text_set_wide(c.text);
    // Must be set before measuring, because Italic moves the label to the other font: "Fish &
    // Chips" has 12 characters, 144 pixels wide instead of 120.
    option.flags = c.flags;
    std::string what(option.text_get());
    EXPECT_EQ(option.label_measure(font, italic), c.width) << what;
    EXPECT_EQ(std::u16string(option.display_text_wide_get()), std::u16string(c.display)) << what;
    EXPECT_EQ(option.hotkey_index, c.hotkey_index) << what;
    EXPECT_EQ(option.hotkey_letter, c.letter) << what;
    EXPECT_EQ(option.head_width, c.head) << what;
    EXPECT_EQ(option.hotkey_width, c.hotkey) << what;
    EXPECT_EQ(option.tail_width, c.tail) << what;
    EXPECT_EQ(option.key_text_width, c.key_width) << what;
    EXPECT_EQ(option.key_text_start, c.key_start) << what;
    if (c.hotkey_index < 0) {
      // The list must have been emptied, since the first measurement with its hotkey filled it.
      EXPECT_EQ(option.tail_widths.count, 0) << what;
    }
  }
}

TEST(MenuLabel, FixedAdvanceAndEightBitDisplayText) {
  MenuOption option;
  option.text_set_wide(u"\u20ac &Rate \u0416");
  TableFont fixed(10, 7);
  TableFont italic(12);
  // The label shows 8 characters: seven advance by 7 and the hotkey letter takes 10, so the width
  // is 59. The head is the euro sign and a space, 14 pixels, and "ate" with the space and the
  // Cyrillic letter makes the 5 tail entries.
  EXPECT_EQ(option.label_measure(fixed, italic), 7 * 7 + 10);  // the hotkey letter by its own width
  EXPECT_EQ(option.head_width, 2 * 7);
  EXPECT_EQ(option.hotkey_letter, 'R');
  EXPECT_EQ(option.head_widths.count, 2);
  EXPECT_EQ(option.tail_widths.count, 5);
  EXPECT_STREQ(option.display_text.c_str(), "\x80 Rate ?");
}

// A label measured with the canvas's menu fonts. The italic font is pushed
// larger and last, so it is the one selected on the device context while the
// regular font's characters are measured: widths must still be the regular
// font's own.
TEST(MenuLabel, RealMenuFonts) {
  // Nothing is drawn here; the canvas provides the device context and the fonts.
  CanvasOnDib c(8, 8);
  HDC dc = c.canvas.hdc_get();
  FontData* regular = c.canvas.menu_font_push(3.0);
  ASSERT_NE(regular, nullptr);
  FontData* slanted = c.canvas.menu_font_push_italic(5.0);
  ASSERT_NE(slanted, nullptr);
  // The font must be proportional, because the checks below add single character widths and
  // kerning.
  ASSERT_EQ(regular->fixed_width, 0);
  int kern = regular->kerning_get('A', 'V');
  // With no kerning between the two letters the hotkey width check would pass even if kerning were
  // ignored.
  ASSERT_LT(kern, 0) << "the menu face kerns A before V";

  CanvasMenuFont font(regular, dc);
  CanvasMenuFont italic(slanted, dc);
  MenuOption option;
  // The hotkey letter A stands between W and V, so it has a head before it and a kerning pair
  // after it. The accented letters test characters outside ASCII in both the label and the key
  // text.
  option.text_set_wide(u"W&AVE \u00e9\tCtrl+\u00c4");
  int width = option.label_measure(font, italic);
  EXPECT_EQ(option.hotkey_letter, 'A');
  EXPECT_EQ(option.hotkey_index, 1);
  for (const ValueVector<int>* list : {&option.head_widths, &option.tail_widths, &option.key_widths}) {
    ASSERT_GT(list->count, 0);
    for (int i = 0; i < list->count; ++i) EXPECT_GT(*list->at(i), 0);
  }

  // The kerning of the pair after the hotkey letter is in the hotkey width.
  EXPECT_EQ(option.hotkey_width, regular->char_width_get('A', dc) + kern);

  // The underline of the hotkey starts and ends where the drawn text puts
  // the letter: the advances of the label as the canvas draws it.
  const char16_t* shown = option.display_text_wide_get();
  int label_length = 6;  // "WAVE \u00e9"
  int32_t advances[6];
  int32_t leading = 0;
  // The function fills one advance per character and returns their sum, which must equal the
  // measured label width.
  EXPECT_EQ(regular->char_advances_get_wide(shown, label_length, advances, leading, dc), width);
  EXPECT_EQ(option.head_width, advances[0]);
  EXPECT_EQ(option.head_width + option.hotkey_width, advances[0] + advances[1]);

  // The key text is measured in the italic font.
  EXPECT_EQ(option.key_text_width, slanted->text_width_get_wide(u"Ctrl+\u00c4", INT_MAX, dc));

  // The non-ASCII letter of the label has the regular font's width, not the
  // selected italic one's.
  c.canvas.font_pop();
  SIZE alone{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, u"\u00e9", 1, &alone));
  // The accented letter is the last of the label, so its entry contains no kerning and can be
  // compared with the letter measured alone.
  EXPECT_EQ(*option.tail_widths.at(option.tail_widths.count - 1), alone.cx);
  // Matches the first of the two pushes.
  c.canvas.font_pop();

  // Without a font every width is 0.
  CanvasMenuFont none(nullptr, dc);
  EXPECT_EQ(option.label_measure(none, none), 0);
}

}  // namespace

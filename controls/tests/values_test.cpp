// Value exchange with Var: the bytes each class gives and takes (editboxes
// of both widths for ASCII, Latin-1 and non-BMP texts, with and without the
// wide-value option), check boxes, lists of every value kind, comboboxes,
// scrollbars, splitters and the classes without a value of their own.
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tree/tw_tree.h"
#include "core/tw_codepage_convert.h"

namespace {

// The String is copied by pointer and length, so zero bytes inside a UTF-16 value survive; a
// String with null data becomes an empty result.
std::string bytes_of(const Var& v) {
  String s;
  v.format_into(&s);
  return std::string(s.data ? s.data : "", s.length);
}

std::string string_bytes(const String& s) { return std::string(s.data ? s.data : "", s.length); }

// Gives the code units as they lie in memory, two bytes each, so a surrogate pair such as U+1F600
// yields four bytes.
std::string utf16_bytes(const std::u16string& s) {
  return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// The length comes from the std::string. A plain literal passed here is therefore cut at its first
// zero byte; bytes with zeros inside need a std::string built with an explicit size.
Var string_var(const std::string& bytes) {
  Var v;
  v.set_bytes(bytes.data(), static_cast<int>(bytes.size()));
  return v;
}

// ---- Editboxes ----

TEST(EditboxValues, TheValueIsTheTextsBytesByWidthAndWideValueOption) {
  struct Case {
    std::u16string text;
    bool wide;        // the editbox's text width
    bool wide_value;  // the wide-value option
    std::string bytes;
  };
  // The same text leaves differently by width: U+00E9 is the single byte E9 from an 8-bit editbox,
  // C3 A9 from a wide one, and its raw UTF-16 unit from either kind once the wide-value option is
  // on.
  const Case cases[] = {
      {u"plain", false, false, "plain"},
      {u"plain", true, false, "plain"},
      {u"caf\u00E9", false, false, "caf\xE9"},
      {u"caf\u00E9", true, false, "caf\xC3\xA9"},
      {u"\u20AC", false, false, "\x80"},  // the euro sign of code page 1252
      {u"\U0001F600!", true, false, "\xF0\x9F\x98\x80!"},
      {u"a\xD800z", true, false, "a?z"},  // a lone surrogate half
      {u"caf\u00E9", false, true, utf16_bytes(u"caf\u00E9")},
      {u"\U0001F600", true, true, utf16_bytes(u"\U0001F600")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Editbox box;
    if (c.wide_value) box.edit_options2.add(EditOption2::WideValue);
    if (c.wide) {
      box.text_set_wide(wide_of(c.text).w_str());
    } else {
      // An 8-bit editbox must be fed code page 1252 bytes, so the UTF-16 case text is converted
      // first, with "?" for what the page lacks.
      String narrow;
      wide_string_to_multibyte(wide_of(c.text), &narrow, 1252, "?", 0);
      box.text_set(narrow.c_str());
    }
    Var v;
    box.value_get(v);
    EXPECT_EQ(v.type, kVarString);
    EXPECT_EQ(bytes_of(v), c.bytes);

    // Taken back by a fresh editbox of the same kind, the text is the same.
    Editbox back;
    if (c.wide_value) back.edit_options2.add(EditOption2::WideValue);
    // Setting even an empty wide text makes the fresh editbox wide. That has to happen before
    // value_set, because the width decides how the incoming bytes are read.
    if (c.wide) back.text_set_wide(u"");
    // The lone half already left as "?", so the original text cannot come back and the round trip
    // is skipped.
    if (c.text.find(u'\xD800') != std::u16string::npos) continue;
    EXPECT_TRUE(back.value_set(v));
    EXPECT_TRUE(back.text.equals(box.text));
    EXPECT_EQ(back.text_width, box.text_width);
    // A default given as UTF-16 text is kept as 8-bit text, as the 8-bit
    // editbox keeps its text.
    Var fallback = v;
    // Only the 8-bit editbox with the wide-value option gets its default as UTF-16; the other
    // cases reuse the value just read.
    if (!c.wide && c.wide_value) fallback.set_wide(c.text.data(), static_cast<int>(c.text.size()));
    back.default_value_set(fallback);
    EXPECT_TRUE(back.value_is_default());
  }
}

TEST(EditboxValues, InvalidUtf8IsRefusedAndAFailedResetLeavesNoUndoRecord) {
  Editbox box;
  box.text_set_wide(u"keep");
  // In order: a two-byte sequence cut short, a continuation byte without a lead, an overlong zero,
  // an encoded surrogate (U+D800), and U+110000, one past the last code point. Each must leave
  // "keep" in place.
  for (const char* bad : {"\xC3", "a\x80z", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(box.value_set(string_var(bad))) << bad;
    EXPECT_EQ(std::u16string(box.text.w_str()), u"keep");
  }
  // FF occurs nowhere in UTF-8, so this default cannot be decoded by the wide editbox and the
  // reset below has to fail.
  box.default_value_set(string_var("\xFF"));
  // Counted after the text and the default are set, so a difference could come only from the
  // reset. A record left by a failed reset would give the user an undo step that changes nothing.
  size_t records = box.undo_list.size();
  EXPECT_FALSE(box.value_reset());
  EXPECT_EQ(box.undo_list.size(), records);

  // The counterpart: a reset that succeeds is an edit like any other, and one undo brings "typed"
  // back.
  Editbox good;
  good.text_set("typed");
  good.default_value_set(string_var("start"));
  EXPECT_TRUE(good.value_reset());
  EXPECT_STREQ(good.text.c_str(), "start");
  EXPECT_TRUE(good.undo());
  EXPECT_STREQ(good.text.c_str(), "typed");
}

TEST(EditboxValues, TextOperationsConvertBetweenWidths) {
  Editbox box;
  box.text_set_wide(u"a\u4E2Db");
  String narrow;
  box.text_get(narrow);
  EXPECT_EQ(string_bytes(narrow), "a?b");

  struct Bom {
    std::string bytes;
    std::u16string text;
    bool wide;
  };
  // The two UTF-16 rows give their size of 6 because the bytes contain zeros. The literals are
  // split after the mark where the next letter is a hex digit, which the escape would otherwise
  // swallow. Without a mark the text stays 8-bit.
  const Bom boms[] = {
      {std::string("\xFF\xFE" "a\0b\0", 6), u"ab", true},
      {std::string("\xFE\xFF\0a\0b", 6), u"ab", true},
      {"\xEF\xBB\xBF" "caf\xC3\xA9", u"caf\u00E9", true},
      {"plain", u"plain", false},
  };
  for (const Bom& b : boms) {
    Editbox t;
    String bytes(b.bytes.data(), static_cast<int>(b.bytes.size()));
    EXPECT_TRUE(t.text_set_with_bom(bytes));
    EXPECT_EQ(t.is_wide(), b.wide);
    String wide;
    t.text_get_wide(wide);
    EXPECT_EQ(std::u16string(wide.w_str(), wide.length_wide()), b.text);
    EXPECT_TRUE(t.text_equals_with_bom(bytes));
  }
  TextControl label;
  // A plain text control counts as default whatever its text says.
  label.text_set("x");
  EXPECT_TRUE(label.value_is_default());
}

// ---- Check boxes, scrollbars, splitters and the rest ----

TEST(ControlValues, SimpleClassesGiveAndTakeTheirValues) {
  CheckboxControl check;
  Var v;
  check.value_get(v);
  EXPECT_EQ(v.type, kVarBool);
  EXPECT_FALSE(v.to_bool());
  EXPECT_TRUE(check.value_is_default());
  for (const char* text : {"true", "1", "+"}) {
    check.value_set(string_var(text));
    EXPECT_TRUE(check.checked_get()) << text;
    // Cleared between the words, so each one has to check the box by itself instead of finding it
    // checked by the one before.
    check.value_set(string_var("0"));
    EXPECT_FALSE(check.checked_get());
  }
  Var number;
  // Any nonzero number would do as true; 7 shows that the value need not be 1.
  number.set_int(7);
  EXPECT_TRUE(check.value_set(number));
  EXPECT_TRUE(check.checked_get());
  EXPECT_FALSE(check.value_is_default());
  check.value_reset();
  EXPECT_FALSE(check.checked_get());

  Scrollbar bar;
  bar.maximum = 50;
  // 80 lies beyond the maximum of 50: the position is clamped to 50 and the call still reports
  // success.
  number.set_int(80);
  EXPECT_TRUE(bar.value_set(number));
  EXPECT_EQ(bar.position, 50);
  bar.value_get(v);
  EXPECT_EQ(v.to_int(), 50);

  SplitterBar split;
  Var half;
  half.set_double(0.5);
  split.default_value_set(half);
  EXPECT_TRUE(split.value_is_default());
  split.fraction_set(0.7);
  EXPECT_FALSE(split.value_is_default());
  split.value_reset();
  EXPECT_DOUBLE_EQ(split.fraction, 0.5);

  ButtonControl button;
  // The backquote stays in the value but is dropped from the balloon's title.
  button.text_set("`Save");
  button.value_get(v);
  EXPECT_EQ(bytes_of(v), "`Save");
  EXPECT_TRUE(button.value_is_default());
  EXPECT_STREQ(button.balloon().title.c_str(), "Save");
  Groupbox group;
  EXPECT_TRUE(group.value_is_default());
  TableControl table;
  // Preset to 3 to show that a table leaves the caller's Var alone when asked for a value, yet
  // accepts one without complaint.
  Var untouched;
  untouched.set_int(3);
  table.value_get(untouched);
  EXPECT_EQ(untouched.to_int(), 3);
  EXPECT_TRUE(table.value_set(untouched));
  TreeControl tree;
  EXPECT_TRUE(tree.value_is_default());
}

// ---- Lists ----

Listbox list_of(std::initializer_list<const char*> texts, ListValueKind kind, bool multiple) {
  Listbox list;
  list.value_kind = kind;
  if (multiple) list.init_check_list();
  // Assigned again so that the requested kind holds whatever init_check_list did to the field.
  list.value_kind = kind;
  // The entries get the data words 10, 20, 30 and so on, distinct from their indexes, so a mix-up
  // of the two shows.
  int data = 1;
  for (const char* t : texts) {
    ListboxEntry e;
    e.text = t;
    string_to_wide(e.text, &e.text_wide, 1252);
    e.data = data++ * 10;
    list.entries.push_back(std::move(e));
  }
  return list;
}

TEST(ListValues, TheSelectionKindWritesAllSomeOrTheInverse) {
  Listbox list = list_of({"A", "B", "C", "D", "E", "F", "G", "H"}, ListValueKind::CheckedEntries, true);
  Var v;
  list.value_get(v);
  EXPECT_EQ(bytes_of(v), "");
  // Five of eight are selected, so the shorter list is the three left out: "!" followed by F, G
  // and H.
  for (int i = 0; i < 5; ++i) list.entries[i].flags.add(ListEntryFlag::Selected);
  list.value_get(v);
  EXPECT_EQ(bytes_of(v), "!F;G;H");
  for (auto& e : list.entries) e.flags.add(ListEntryFlag::Selected);
  list.value_get(v);
  EXPECT_EQ(bytes_of(v), "*");
  for (auto& e : list.entries) e.flags.remove(ListEntryFlag::Selected);
  list.entries[1].flags.add(ListEntryFlag::Selected);
  list.value_get(v);
  EXPECT_EQ(bytes_of(v), "B");

  // With no entries the value is empty, not "*", although nothing is unselected.
  Listbox empty = list_of({}, ListValueKind::CheckedEntries, true);
  empty.value_get(v);
  EXPECT_EQ(bytes_of(v), "");

  // Taking values back.
  struct Case {
    const char* value;
    std::vector<bool> selected;
  };
  // The cases run on one list in this order, so each must also clear what the previous one
  // selected: "" follows "*". A lone "!" excludes nothing and thus selects everything; the unknown
  // name Z is passed over without failing the call.
  const Case cases[] = {
      {"!F;G;H", {true, true, true, true, true, false, false, false}},
      {"!", {true, true, true, true, true, true, true, true}},
      {"*", {true, true, true, true, true, true, true, true}},
      {"", {false, false, false, false, false, false, false, false}},
      {"B;D;Z", {false, true, false, true, false, false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(list.value_set(string_var(c.value)));
    std::vector<bool> got;
    for (auto& e : list.entries) got.push_back(e.flags.has(ListEntryFlag::Selected));
    EXPECT_EQ(got, c.selected) << c.value;
  }

  // Texts with separators, blanks and non-ASCII travel URL-encoded.
  Listbox odd = list_of({"a;b", "x y", "caf\xE9", "1+1"}, ListValueKind::CheckedEntries, true);
  odd.entries[0].flags.add(ListEntryFlag::Selected);
  odd.entries[2].flags.add(ListEntryFlag::Selected);
  odd.value_get(v);
  EXPECT_EQ(bytes_of(v), "a%3Bb;caf%E9");
  // The leading "!" is the inverse mark and stays unencoded. The names decode to "a;b" and "1+1",
  // so those two end up unselected.
  odd.value_set(string_var("!a%3Bb;1%2B1"));
  EXPECT_FALSE(odd.entries[0].flags.has(ListEntryFlag::Selected));
  EXPECT_TRUE(odd.entries[1].flags.has(ListEntryFlag::Selected));
  EXPECT_FALSE(odd.entries[3].flags.has(ListEntryFlag::Selected));
}

TEST(ListValues, FocusKindsAndTextKindsRoundTrip) {
  Listbox list = list_of({"one", "two", "three"}, ListValueKind::FocusedIndex, false);
  Var v;
  list.value_get(v);
  EXPECT_EQ(v.to_int(), -1);
  EXPECT_TRUE(list.value_is_default());
  Var number;
  number.set_int(2);
  EXPECT_TRUE(list.value_set(number));
  EXPECT_EQ(list.focus_index, 2);
  // Index 9 is past the three entries: the call fails and also drops the focus to -1, instead of
  // keeping the earlier 2.
  number.set_int(9);
  EXPECT_FALSE(list.value_set(number));
  EXPECT_EQ(list.focus_index, -1);

  list.value_kind = ListValueKind::FocusedData;
  // Data word 20 belongs to the second entry. Changing the kind afterwards keeps that focus, so
  // the text kind reads "two".
  number.set_int(20);
  EXPECT_TRUE(list.value_set(number));
  list.value_get(v);
  EXPECT_EQ(v.to_int(), 20);
  list.value_kind = ListValueKind::FocusedText;
  list.value_get(v);
  EXPECT_EQ(bytes_of(v), "two");
  EXPECT_FALSE(list.value_set(string_var("four")));

  list.value_kind = ListValueKind::JoinedTexts;
  list.value_get(v);
  EXPECT_EQ(bytes_of(v), "one\r\ntwo\r\nthree");
  // Reading joins with CR LF, but taking back also accepts a bare LF, as between y and z. The old
  // entries are replaced, not added to.
  EXPECT_TRUE(list.value_set(string_var("x\r\ny\nz")));
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_STREQ(list.entries[2].text.c_str(), "z");
  // An entry that would reach the length limit is left out; a later one
  // that fits is kept.
  list.value_set(string_var("x\r\nlong text\r\na"));
  // Set after the entries are in, so it is tested on reading alone. "x" plus a separator and "long
  // text" would be 12 bytes, over 8; "x", separator and "a" make 4 and fit.
  list.value_length_limit = 8;
  list.value_get(v);
  EXPECT_EQ(bytes_of(v), "x\r\na");

  list.value_length_limit = INT32_MAX;
  list.value_kind = ListValueKind::QuotedTexts;
  // A doubled quote inside a quoted text stands for one quote. The third text is empty: it is
  // stored as an entry, but left out when the value is read back below.
  list.value_set(string_var("{\"a,b\",\"say \"\"hi\"\"\",\"\"}"));
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_STREQ(list.entries[0].text.c_str(), "a,b");
  EXPECT_STREQ(list.entries[1].text.c_str(), "say \"hi\"");
  list.value_get(v);
  EXPECT_EQ(bytes_of(v), "{\"a,b\",\"say \"\"hi\"\"\"}");

  // UTF-16 texts as UTF-8.
  list.text_mode = ListTextMode::Utf8;
  list.value_kind = ListValueKind::JoinedTexts;
  list.value_set(string_var("\xF0\x9F\x98\x80\r\ncaf\xC3\xA9"));
  EXPECT_EQ(std::u16string(list.entries[0].text_wide.w_str()), u"\U0001F600");
  list.value_get(v);
  EXPECT_EQ(bytes_of(v), "\xF0\x9F\x98\x80\r\ncaf\xC3\xA9");
}

// ---- Comboboxes ----

TEST(ComboValues, KindsChooseEntriesOrTheEditText) {
  Combobox combo;
  combo.combo_flags.add(ComboFlag::NotEditable);
  for (int i = 0; i < 4; ++i) {
    ListboxEntry e;
    e.text = String::init_format("mode %d", i);
    string_to_wide(e.text, &e.text_wide, 1252);
    // Data words are 0, 3, 6 and 9, so 6 picks index 2, while 5 matches nothing.
    e.data = i * 3;
    combo.list.entries.push_back(std::move(e));
  }
  Var v, number;
  combo.kind = ComboKind::Data;
  number.set_int(6);
  EXPECT_TRUE(combo.value_set(number));
  EXPECT_STREQ(combo.text.c_str(), "mode 2");
  combo.value_get(v);
  EXPECT_EQ(v.to_int(), 6);
  // A data word without an entry fails and empties the text, where the refused text_set further
  // down leaves the old text standing.
  number.set_int(5);
  EXPECT_FALSE(combo.value_set(number));
  EXPECT_EQ(combo.text.length, 0);

  combo.kind = ComboKind::Index;
  number.set_int(1);
  EXPECT_TRUE(combo.value_set(number));
  combo.default_value_set(number);
  EXPECT_TRUE(combo.value_is_default());

  combo.kind = ComboKind::EntryText;
  EXPECT_TRUE(combo.value_set(string_var("mode 3")));
  combo.value_get(v);
  EXPECT_EQ(bytes_of(v), "mode 3");

  combo.kind = ComboKind::Text;
  // Setting the text also moves the list's focus to the entry with that text.
  EXPECT_TRUE(combo.value_set(string_var("mode 0")));
  EXPECT_EQ(combo.entry_focused(), 0);
  EXPECT_FALSE(combo.text_set("abc"));  // pick-only, no such entry
  EXPECT_STREQ(combo.text.c_str(), "mode 0");

  // A check list gives and takes the checked entries' data words.
  Combobox checks;
  checks.kind = ComboKind::Data;
  checks.list.init_check_list();
  for (int data : {3, 5, 7, 9, 12}) {
    ListboxEntry e;
    e.data = data;
    checks.list.entries.push_back(std::move(e));
  }
  // The call returns false here even though the three entries do become selected, so the outcome
  // is checked through the flags.
  EXPECT_FALSE(checks.value_set(string_var("3,7,12")));
  std::vector<int> selected;
  for (auto& e : checks.list.entries) {
    if (e.flags.has(ListEntryFlag::Selected)) selected.push_back(e.data);
  }
  EXPECT_EQ(selected, (std::vector<int>{3, 7, 12}));
  checks.value_get(v);
  EXPECT_EQ(bytes_of(v), "3,7,12");

  // No entries were added, so 17 is kept as a value of its own and not looked up in a list.
  GlyphCombobox glyphs;
  number.set_int(17);
  EXPECT_TRUE(glyphs.value_set(number));
  glyphs.value_get(v);
  EXPECT_EQ(v.to_int(), 17);
}

TEST(ControlValues, ExchangeStoresOrReads) {
  Editbox box;
  // The flag gives the direction: true stores the Var into the control, false reads the control
  // into the Var.
  Var v = string_var("given");
  EXPECT_TRUE(box.value_exchange(v, true));
  EXPECT_STREQ(box.text.c_str(), "given");
  Var out;
  EXPECT_TRUE(box.value_exchange(out, false));
  EXPECT_EQ(bytes_of(out), "given");
  Editbox wide;
  // Made wide first, because only then are the bytes decoded as UTF-8 and FF refused; the exchange
  // passes that failure on to its caller.
  wide.text_set_wide(u"");
  Var bad = string_var("\xFF");
  EXPECT_FALSE(wide.value_exchange(bad, true));
}

}  // namespace

/*
 * Tests a list of named, typed values as a text format and as a store that programs save to and
 * load from. The text tests send strings through parse, look at the resulting values, then write
 * the list out with text_of and compare or parse again. The store tests turn on one piece of
 * shared state, the writing flag: when it is true an exchange copies the caller's variable into
 * the store, when false it copies the stored value back. RecordingStore stands in for a store with
 * nested sections, so that path walking can be observed part by part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_datetime.h"
#include "core/tw_string.h"
#include "core/tw_var.h"
#include "core/tw_varstore.h"
#include "core/tw_list.h"

namespace {

// Starts from an empty String because to_text appends to what it is given. Without
// kNameValueBraces in flags the pairs are written bare.
std::string text_of(NameValueList& list, int flags = 0) {
  String out;
  list.to_text(&out, flags);
  return bytes_of(out);
}

// Parses from a local String so that the check below can show that parse_string leaves its input
// as it was. The result code is returned rather than checked, since many cases expect a failure.
int parse(NameValueList& list, const char* text, int flags = 0) {
  String s(text);
  int result = list.parse_string(&s, flags);
  EXPECT_EQ(bytes_of(s), text);  // the text is handed back unchanged
  return result;
}

// Most callers dereference the result at once, so a name that is absent stops the test run instead
// of giving a failed expectation.
const Var* value(const NameValueList& list, const char* name) { return list.get(String(name)); }

// A store that records what it is asked to enter.
class RecordingStore : public VarStore {
 public:
  std::vector<std::string> entered;
  // Makes enter return false. The part is recorded before that, so a refused part still appears in
  // entered.
  bool refuse = false;
  bool exchange(const char*, Var&) override { return true; }
  bool enter(const char* part) override {
    entered.push_back(part);
    return !refuse;
  }
};

TEST(NameValueList, ParseAndWriteBack) {
  NameValueList list;
  // A bare name such as c is stored as a true bool and "-" as a false one. Writing back makes both
  // explicit, so the text returns with "c=+" and not as it was typed.
  ASSERT_EQ(parse(list, "a=1;b=2.5;c;d=-;e='x y'"), 0);
  ASSERT_EQ(list.count, 5);
  EXPECT_EQ(value(list, "a")->type, kVarInt64);
  EXPECT_EQ(value(list, "a")->integer, 1);
  EXPECT_EQ(value(list, "b")->type, kVarDouble);
  EXPECT_DOUBLE_EQ(value(list, "b")->floating, 2.5);
  EXPECT_EQ(value(list, "c")->type, kVarBool);
  EXPECT_EQ(value(list, "c")->integer, 1);
  EXPECT_EQ(value(list, "d")->integer, 0);
  EXPECT_EQ(bytes_of(value(list, "e")->text), "x y");
  EXPECT_EQ(text_of(list), "a=1;b=2.5;c=+;d=-;e='x y'");
  EXPECT_EQ(text_of(list, kNameValueBraces), "{a=1;b=2.5;c=+;d=-;e='x y'}");
  // With text already in the string, to_text puts a separator before its first pair: "x=1"
  // continues as "x=1;a=1".
  String appended("x=1");
  list.to_text(&appended, 0);
  EXPECT_EQ(bytes_of(appended), "x=1;a=1;b=2.5;c=+;d=-;e='x y'");
}

TEST(NameValueList, ParseResults) {
  // Pairs read before an error stay in the list, which is why a failing case can still expect a
  // count: "a=1;9b=2" stores a, then stops at 9b because a name can't begin with a digit. Empty
  // pairs are skipped, so ";;a=1;" gives one. With kNameValueBraces the brace must be the very
  // first character; even a leading blank gives kNameValueBraceExpected.
  struct Case {
    const char* text;
    int flags;
    int result;
    int pairs;
  } cases[] = {
      {"=1", 0, kNameValueNameExpected, 0},
      {"a=", 0, kNameValueValueExpected, 0},
      {";;a=1;", 0, kNameValueSuccess, 1},
      {"", 0, kNameValueSuccess, 0},
      {"{a=1}", kNameValueBraces, kNameValueSuccess, 1},
      {"a=1", kNameValueBraces, kNameValueBraceExpected, 0},
      {"{a=1", kNameValueBraces, kNameValueBraceMissing, 1},
      {" {a=1}", kNameValueBraces, kNameValueBraceExpected, 0},
      {"{}", kNameValueBraces, kNameValueSuccess, 0},
      {"{a=1;b}", kNameValueBraces, kNameValueSuccess, 2},
      {"a=1.", 0, kNameValueSeparatorExpected, 1},
      {"a=1 b=2", 0, kNameValueSeparatorExpected, 1},
      {"a=1\r\nb=2\nc", 0, kNameValueSuccess, 3},
      {"a = 1 ; b\t=\t'x'", 0, kNameValueSuccess, 2},
      {"a=1;9b=2", 0, kNameValueNameExpected, 1},
      {"a=?", 0, kNameValueValueExpected, 0},
      {"_x1=#bad#", 0, kNameValueSuccess, 1},
      {"a=#3/7/2024", 0, kNameValueValueExpected, 0},
  };
  for (const auto& c : cases) {
    NameValueList list;
    EXPECT_EQ(parse(list, c.text, c.flags), c.result) << c.text;
    EXPECT_EQ(list.count, c.pairs) << c.text;
  }
  EXPECT_STREQ(name_value_result_text(kNameValueSuccess), "Success");
  EXPECT_STREQ(name_value_result_text(kNameValueNameExpected), "Value name expected");
  EXPECT_STREQ(name_value_result_text(kNameValueValueExpected), "Value expected after equal sign");
  EXPECT_STREQ(name_value_result_text(kNameValueSeparatorExpected), "Separator expected after value");
  // The brace results have no wording of their own and share the fallback text with codes that are
  // not results at all.
  for (int code : {1, kNameValueBraceExpected, kNameValueBraceMissing, 7, -1})
    EXPECT_STREQ(name_value_result_text(code), "!ERROR!") << code;

  // Line breaks separate pairs unless this flag is cleared. Then the parser reads a=1, meets
  // "\r\n" where it wants a separator, and stops.
  NameValueList no_breaks;
  no_breaks.line_break_separates = false;
  EXPECT_EQ(parse(no_breaks, "a=1\r\nb=2"), kNameValueSeparatorExpected);
}

TEST(NameValueList, Values) {
  // The type follows from the form of the value: "+" alone is a bool while "+5" is an integer, and
  // a decimal point makes a double. Inside quotes a backslash with two hex digits is one byte, so
  // \0D\0A becomes CR LF. A string whose closing quote is missing runs to the end of the text and
  // is accepted, whereas a date needs its closing #.
  struct Case {
    const char* text;
    uint32_t type;
    std::string printed;
  } cases[] = {
      {"v=.5", kVarDouble, "0.5"},
      {"v=+5", kVarInt64, "5"},
      {"v=+", kVarBool, "1"},
      {"v=-7", kVarInt64, "-7"},
      {"v=-0.25", kVarDouble, "-0.25"},
      {"v='it\\'s'", kVarString, "it's"},
      {"v='a\\0D\\0Ab'", kVarString, "a\r\nb"},
      {"v='open", kVarString, "open"},
      {"v=''", kVarString, ""},
      {"v=#3/7/2024 14:05:09#", kVarDateTime, "3/7/2024 14:05:09"},
      {"v=#3/7/2024#", kVarDateTime, "3/7/2024"},
      {"v=9223372036854775807", kVarInt64, "9223372036854775807"},
  };
  for (const auto& c : cases) {
    NameValueList list;
    ASSERT_EQ(parse(list, c.text), 0) << c.text;
    const Var* v = value(list, "v");
    ASSERT_NE(v, nullptr) << c.text;
    EXPECT_EQ(v->type, c.type) << c.text;
    // to_string is the display form and differs from the list's text form: a true bool prints as
    // 1, and the hour is on the 24-hour clock.
    EXPECT_EQ(bytes_of(v->to_string()), c.printed) << c.text;
  }
}

TEST(NameValueList, TextRoundTrips) {
  struct Case {
    std::string text;
    std::string written;
  } cases[] = {
      {"it's", "v='it\\'s'"},
      {"a\r\nb", "v='a\\0D\\0Ab'"},
      {std::string("nul\0", 4), "v='nul\\00'"},
      {"back\\slash \"q\"", "v='back\\\\slash \\\"q\\\"'"},
      {"a;b", "v='a;b'"},
      {"caf\xE9", "v='caf\\E9'"},
  };
  for (const auto& c : cases) {
    NameValueList list;
    // The length is passed explicitly because one case contains a NUL byte, which would otherwise
    // end the text early.
    list.set_string("v", String(c.text.data(), static_cast<int>(c.text.size())));
    std::string written = text_of(list);
    EXPECT_EQ(written, c.written);
    NameValueList back;
    // c_str() loses nothing here: a NUL in the value is written as \00, so the written form has no
    // raw zero byte.
    ASSERT_EQ(parse(back, written.c_str()), 0) << written;
    EXPECT_EQ(bytes_of(value(back, "v")->text), c.text);
  }
  NameValueList bare;
  // With always_quote off, quotes are used only where the text needs them: x stays bare, but y;z
  // would be split at its semicolon.
  bare.always_quote = false;
  bare.set_cstr("a", "x");
  bare.set_cstr("b", "y;z");
  EXPECT_EQ(text_of(bare), "a=x;b='y;z'");
}

TEST(NameValueList, DatesWriteFourDigitYearsAndReadBack) {
  NameValueList list;
  ASSERT_EQ(parse(list, "when=#3/7/2024 14:05:09#"), 0);
  EXPECT_EQ(value(list, "when")->type, kVarDateTime);
  // The text form uses a 12-hour clock with a letter, so 14:05:09 is written as 2:05:09p and must
  // read back as hour 14.
  EXPECT_EQ(text_of(list), "when=#3/7/2024 2:05:09p#");
  Var date;
  date.set_date_ymd(1999, 12, 31);
  list.set_value("date", date);
  Var time;
  time.set_time_hms(9, 5, 0);
  list.set_value("time", time);
  // A datetime with neither date nor time is written as ## and comes back empty, but its name is
  // kept.
  Var none;
  none.datetime_begin();
  list.set_value("none", none);
  std::string written = text_of(list);
  EXPECT_EQ(written, "when=#3/7/2024 2:05:09p#;date=#12/31/1999#;time=#9:05:00a#;none=##");
  NameValueList back;
  ASSERT_EQ(parse(back, written.c_str()), 0);
  const Var* w = value(back, "when");
  EXPECT_EQ(w->when.year, 2024);
  EXPECT_EQ(w->when.hour, 14);
  const Var* d = value(back, "date");
  EXPECT_EQ(d->when.year, 1999);
  // Each half of a datetime can be absent by itself: a date alone reads back with hour -1, and a
  // time alone with an invalid date.
  EXPECT_EQ(d->when.hour, -1);
  const Var* t = value(back, "time");
  EXPECT_TRUE(t->when.date_is_invalid());
  EXPECT_EQ(t->when.hour, 9);
  EXPECT_TRUE(value(back, "none")->is_empty());
}

TEST(NameValueList, NullValuesDoNotCutTheText) {
  NameValueList list;
  list.set_cstr("a", "x");
  // A null value is left out together with its separator, so the text has neither a "gone" entry
  // nor a doubled semicolon.
  list.set_value("gone", Var());
  Var n;
  n.set_int(3);
  list.set_value("b", n);
  EXPECT_EQ(text_of(list), "a='x';b=3");
  EXPECT_EQ(text_of(list, kNameValueBraces), "{a='x';b=3}");
  NameValueList only_null;
  only_null.set_value("x", Var());
  EXPECT_EQ(text_of(only_null, kNameValueBraces), "{}");
}

TEST(NameValueList, CommaMode) {
  NameValueList list;
  list.comma_mode();
  // In comma mode a repeated name does not replace the earlier value; the texts are joined with a
  // blank. The two qop entries become "auth int", and the count is 2, not 3.
  ASSERT_EQ(parse(list, "realm=\"x\",qop=auth,qop=int"), 0);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(bytes_of(value(list, "realm")->text), "x");
  EXPECT_EQ(bytes_of(value(list, "qop")->text), "auth int");
  NameValueList digest;
  digest.comma_mode();
  // A comma inside double quotes belongs to the value, and \" gives a plain quote. Quoting also
  // keeps "12ab" as text.
  ASSERT_EQ(parse(digest, "realm=\"a\\\"b,c\", nonce=\"12ab\", algorithm=MD5"), 0);
  EXPECT_EQ(bytes_of(value(digest, "realm")->text), "a\"b,c");
  EXPECT_EQ(bytes_of(value(digest, "nonce")->text), "12ab");
  EXPECT_EQ(bytes_of(value(digest, "algorithm")->text), "MD5");
  // An empty addition keeps the text; joining turns the value into text.
  Var empty;
  empty.set_cstr("");
  // The false result means that the name was already present. The value is replaced here, not
  // joined, so "auth int" gives way to an empty text.
  EXPECT_FALSE(list.set_value("qop", empty));
  EXPECT_EQ(bytes_of(value(list, "qop")->text), "");
}

TEST(NameValueList, SettersAndGetters) {
  NameValueList list;
  // The chain table doesn't exist until the first entry is added, which creates 41 chains.
  EXPECT_EQ(list.chain_count(), 0);
  EXPECT_TRUE(list.set_cstr("n", "42"));
  EXPECT_EQ(list.chain_count(), 41);
  // Setters return true for a new name and false when they overwrite one; the value is stored
  // either way.
  EXPECT_FALSE(list.set_cstr("n", "43"));
  int i = 0;
  // The value was stored as text, so the typed getters convert it. For a missing name they return
  // false and leave the output variable alone.
  EXPECT_TRUE(list.get_int("n", &i));
  EXPECT_EQ(i, 43);
  uint32_t u = 0;
  EXPECT_TRUE(list.get_unsigned("n", &u));
  EXPECT_EQ(u, 43u);
  int untouched = 7;
  EXPECT_FALSE(list.get_int("missing", &untouched));
  EXPECT_EQ(untouched, 7);
  list.set_cstr("d", "3/7/2024");
  DateTime d = DateTime::none();
  EXPECT_TRUE(list.get_date("d", &d));
  EXPECT_EQ(d.day, 7);
  String s;
  EXPECT_TRUE(list.get_string("n", &s));
  EXPECT_EQ(bytes_of(s), "43");
  EXPECT_EQ(list.text_ref("missing"), nullptr);
  EXPECT_EQ(bytes_of(*list.text_ref("d")), "3/7/2024");

  // Replaces the text of an existing entry only and never adds one. The stored form is UTF-8, so é
  // takes the two bytes C3 A9, while get_text returns it as wide text again.
  EXPECT_FALSE(list.replace_text_wide("missing", wide_string(u"x")));
  EXPECT_TRUE(list.replace_text_wide("n", wide_string(u"caf\u00E9")));
  EXPECT_EQ(bytes_of(value(list, "n")->text), "caf\xC3\xA9");
  String w;
  EXPECT_TRUE(list.get_text("n", &w));
  EXPECT_EQ(wide_of(w), u"caf\u00E9");

  // Many names: the table re-chains and keeps the order.
  NameValueList big;
  // 500 names are far more than the initial 41 chains, so the table has to grow while it is being
  // filled.
  for (int k = 0; k < 500; ++k) {
    Var v;
    v.set_int(k);
    big.set_value(("n" + std::to_string(k)).c_str(), v);
  }
  EXPECT_GT(big.chain_count(), 41);
  int expected = 0;
  // Walks the oldest/next links, which run in order of insertion whatever chain an entry sits in.
  // The running counter checks the order, and its final value shows that no entry was lost.
  for (auto* e = big.oldest; e; e = e->next) EXPECT_EQ(e->value.integer, expected++);
  EXPECT_EQ(expected, 500);
}

TEST(VarStore, TypedExchangesThroughANameValueList) {
  NameValueList store;
  store.writing = true;
  String text("caption");
  int number = 10;
  bool flag = true;
  String title = wide_string(u"T\u00EFtle \u4E2D");
  Var raw;
  raw.set_cstr("a\\b\r\n");
  EXPECT_TRUE(store.value_exchange("text", &text));
  EXPECT_TRUE(store.int_exchange("left", &number));
  EXPECT_TRUE(store.bool_exchange("visible", &flag));
  EXPECT_TRUE(store.wide_string_exchange("title", &title));
  // The value is escaped once on its way into the store and again when to_text writes it. Parsing
  // removes the outer layer and the loading exchange_escaped the inner one, so the two calls must
  // be used as a pair.
  EXPECT_TRUE(store.exchange_escaped("raw", &raw));
  EXPECT_EQ(bytes_of(value(store, "title")->text), "T\xC3\xAFtle \xE4\xB8\xAD");
  EXPECT_EQ(bytes_of(value(store, "raw")->text), "a\\\\b\\0D\\0A");
  CompactFileDate date;
  date.year = 2024;
  date.month = 3;
  date.day = 7;
  EXPECT_TRUE(store.exchange_object("stamp", &date));

  // Through the text form and back.
  String saved;
  store.to_text(&saved, 0);
  NameValueList loaded;
  ASSERT_EQ(loaded.parse_string(&saved, 0), 0) << bytes_of(saved);
  // From here the same calls run in the other direction, filling the fresh variables from the
  // parsed list.
  loaded.writing = false;
  String text2;
  int number2 = 0;
  bool flag2 = false;
  String title2;
  Var raw2;
  CompactFileDate date2;
  EXPECT_TRUE(loaded.value_exchange("text", &text2));
  EXPECT_TRUE(loaded.int_exchange("left", &number2));
  EXPECT_TRUE(loaded.bool_exchange("visible", &flag2));
  EXPECT_TRUE(loaded.wide_string_exchange("title", &title2));
  EXPECT_TRUE(loaded.exchange_escaped("raw", &raw2));
  EXPECT_TRUE(loaded.exchange_object("stamp", &date2));
  EXPECT_EQ(bytes_of(text2), "caption");
  EXPECT_EQ(number2, 10);
  EXPECT_TRUE(flag2);
  EXPECT_EQ(wide_of(title2), u"T\u00EFtle \u4E2D");
  EXPECT_EQ(bytes_of(raw2.text), "a\\b\r\n");
  EXPECT_EQ(date2.year, 2024);
  EXPECT_EQ(date2.day, 7);

  // Absent names leave the caller's values alone.
  int keep = 5;
  bool keep_flag = true;
  String keep_text("kept");
  EXPECT_FALSE(loaded.int_exchange("absent", &keep));
  EXPECT_FALSE(loaded.bool_exchange("absent", &keep_flag));
  EXPECT_FALSE(loaded.value_exchange("absent", &keep_text));
  EXPECT_FALSE(loaded.wide_string_exchange("absent", &keep_text));
  EXPECT_EQ(keep, 5);
  EXPECT_TRUE(keep_flag);
  EXPECT_EQ(bytes_of(keep_text), "kept");
}

TEST(VarStore, ListsAreStoredAsACountAndNumberedItems) {
  NameValueList store;
  store.writing = true;
  List<String> recent;
  recent.add(String("a.dulm"));
  // An empty string still takes up a number, so the third item is stored as Recent2.
  recent.add(String(""));
  recent.add(String("c d.dulm"));
  EXPECT_TRUE(store.list_exchange("Recent", &recent));
  EXPECT_EQ(value(store, "RecentCount")->to_int(), 3);
  EXPECT_EQ(bytes_of(value(store, "Recent0")->text), "a.dulm");
  EXPECT_EQ(bytes_of(value(store, "Recent2")->text), "c d.dulm");
  EXPECT_FALSE(store.list_exchange("", &recent));

  // Loading replaces what the list held, in order; a missing item is
  // skipped, a missing count leaves an empty list.
  store.writing = false;
  // The stored count stays 3 after this, so loading still tries the numbers 0 to 2 and has to step
  // over the gap.
  ASSERT_TRUE(store.remove_entry(store.find_entry(String("Recent1"))));
  List<String> loaded;
  loaded.add(String("stale"));
  EXPECT_TRUE(store.list_exchange("Recent", &loaded));
  ASSERT_EQ(loaded.count, 2);
  EXPECT_EQ(bytes_of(*loaded.first()), "a.dulm");
  EXPECT_EQ(bytes_of(*loaded.last()), "c d.dulm");
  // Unlike the single-value exchanges, a failed load here does change the caller's variable.
  EXPECT_FALSE(store.list_exchange("Absent", &loaded));
  EXPECT_EQ(loaded.count, 0);
}

TEST(VarStore, OneWayReadsAndWritesRestoreTheDirection) {
  NameValueList store;
  // The direction is set to the opposite of what the next call needs, so each call must switch it
  // for itself and put it back afterwards.
  store.writing = false;
  EXPECT_TRUE(store.write_bool("visible", true));
  EXPECT_FALSE(store.writing);
  store.writing = true;
  String text;
  bool flag = false;
  EXPECT_TRUE(store.read_text("visible", text));
  EXPECT_TRUE(store.read_bool("visible", flag));
  EXPECT_TRUE(store.writing);
  EXPECT_EQ(bytes_of(text), "1");
  EXPECT_TRUE(flag);
  text = String("kept");
  EXPECT_FALSE(store.read_text("missing", text));
  EXPECT_EQ(bytes_of(text), "kept");
}

TEST(VarStore, PathsAndGoTo) {
  RecordingStore store;
  EXPECT_FALSE(store.go_to(nullptr));
  EXPECT_FALSE(store.go_to(""));
  // A leading backslash makes the first part empty; the path is refused before any part is
  // entered.
  EXPECT_FALSE(store.go_to("\\A\\"));
  EXPECT_TRUE(store.entered.empty());
  EXPECT_TRUE(store.go_to("A\\B\\"));
  EXPECT_EQ(store.entered, (std::vector<std::string>{"A", "B"}));
  store.entered.clear();
  // Only parts followed by a backslash are entered. In "A\B" the last part is left over as a name,
  // so just A is entered.
  EXPECT_TRUE(store.go_to("A\\B"));
  EXPECT_EQ(store.entered, (std::vector<std::string>{"A"}));
  store.entered.clear();
  store.refuse = true;
  // The walk stops at the first refusal, so B is never tried.
  EXPECT_FALSE(store.go_to("A\\B\\"));
  EXPECT_EQ(store.entered, (std::vector<std::string>{"A"}));

  NameValueList list;
  EXPECT_FALSE(list.go_to(""));
  EXPECT_FALSE(list.go_to("A\\"));

  RecordingStore p;
  EXPECT_FALSE(p.path_append(""));
  EXPECT_FALSE(p.path_append("  "));
  EXPECT_TRUE(p.path_append("Window"));
  EXPECT_EQ(bytes_of(p.path), "Window");
  EXPECT_TRUE(p.path_append("Main"));
  EXPECT_EQ(bytes_of(p.path), "Window\\Main");
  // Adding the separator twice leaves just one, and an empty path gets none.
  p.path_end_separator();
  p.path_end_separator();
  EXPECT_EQ(bytes_of(p.path), "Window\\Main\\");
  RecordingStore empty;
  empty.path_end_separator();
  EXPECT_EQ(bytes_of(empty.path), "");
}

TEST(NameValueList, ExchangeCopiesWholeValues) {
  NameValueList list;
  list.writing = true;
  Var v;
  v.set_datetime_parts(2024, 3, 7, 14, 5, 9);
  EXPECT_TRUE(list.exchange("when", v));
  list.writing = false;
  Var out;
  EXPECT_TRUE(list.exchange("when", out));
  EXPECT_TRUE(out.equals(v));
  Var missing;
  // A failed load must leave the caller's Var as it was, so it starts with a value that can be
  // recognised.
  missing.set_int(1);
  EXPECT_FALSE(list.exchange("nope", missing));
  EXPECT_EQ(missing.integer, 1);

  Streng stream;
  list.writing = true;
  Var s;
  s.set_cstr("x");
  list.exchange("s", s);
  EXPECT_TRUE(list.write_to(&stream, kNameValueBraces));
  EXPECT_EQ(bytes_of(stream.buffer), "{when=#3/7/2024 2:05:09p#;s='x'}");
}

}  // namespace

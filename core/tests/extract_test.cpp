/*
 * Checks the operations that take text out of a String, split it, copy parts of it or find values
 * and items by text. Taking and cutting calls return or store one part and shorten the source, so
 * those tests check both halves; splits and substrings are checked through their outputs. Outputs
 * are often preset to a marker such as "old" or "untouched", which shows whether a failing call
 * clears them or leaves them alone. The last part runs the String list helpers over two container
 * types with the same test body.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_collection.h"
#include "core/tw_extract.h"
#include "core/tw_list.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

namespace {

// The three calls differ in where the first separator goes. For "a:b:c", take_before_char returns
// "a" and drops the colon, cut_after_char returns "b:c" and leaves "a:", and cut_from_char returns
// ":b:c" and leaves "a". Without a separator the first call takes the whole text, while the other
// two take nothing.
TEST(Taking, CharsAndRanges) {
  struct Case {
    const char* content;
    char c;
    const char* before_taken;
    const char* before_left;
    const char* after_taken;
    const char* after_left;
    const char* from_taken;
    const char* from_left;
  } cases[] = {
      {"key:value", ':', "key", "value", "value", "key:", ":value", "key"},
      {"plain", ':', "plain", "", "", "plain", "", "plain"},
      {":x", ':', "", "x", "x", ":", ":x", ""},
      {"a:b:c", ':', "a", "b:c", "b:c", "a:", ":b:c", "a"},
      {"", ':', "", "", "", "", "", ""},
  };
  for (const Case& k : cases) {
    String s(k.content);
    EXPECT_EQ(bytes_of(s.take_before_char(k.c)), k.before_taken) << k.content;
    EXPECT_EQ(bytes_of(s), k.before_left) << k.content;
    String a(k.content);
    EXPECT_EQ(bytes_of(a.cut_after_char(k.c)), k.after_taken) << k.content;
    EXPECT_EQ(bytes_of(a), k.after_left) << k.content;
    String f(k.content);
    EXPECT_EQ(bytes_of(f.cut_from_char(k.c)), k.from_taken) << k.content;
    EXPECT_EQ(bytes_of(f), k.from_left) << k.content;
    // The table is plain ASCII, so copying char by char into char16_t gives the same text in wide
    // form.
    String w = wide_string(std::u16string(k.content, k.content + std::strlen(k.content)).c_str());
    String taken = w.take_before_wchar(static_cast<char16_t>(k.c));
    EXPECT_EQ(wide_of(taken), std::u16string(k.before_taken, k.before_taken + std::strlen(k.before_taken)));
  }

  String u = wide_string(u"ab=cd");
  // Unlike take_before_wchar, this form leaves the separator at the front of the rest. When the
  // character is missing, the whole text is taken.
  EXPECT_EQ(wide_of(u.take_until_wchar(u'=')), u"ab");
  EXPECT_EQ(wide_of(u), u"=cd");
  EXPECT_EQ(wide_of(u.take_until_wchar(u'?')), u"=cd");
  EXPECT_EQ(u.length, 0);

  String r("abcdef");
  EXPECT_EQ(bytes_of(r.cut_range(2, 3)), "cde");
  EXPECT_EQ(bytes_of(r), "abf");
  // A negative start is moved to 0 without shortening the count, so (-5, 2) still cuts two
  // characters. A start past the end cuts nothing.
  EXPECT_EQ(bytes_of(r.cut_range(-5, 2)), "ab");
  EXPECT_EQ(bytes_of(r), "f");
  EXPECT_EQ(bytes_of(r.cut_range(5, 1)), "");
  EXPECT_EQ(bytes_of(r), "f");
  String rw = wide_string(u"abcdef");
  // INT_MAX means up to the end, so the range has to be clipped without overflowing start plus
  // count.
  EXPECT_EQ(wide_of(rw.cut_range_wide(4, INT_MAX)), u"ef");
  EXPECT_EQ(wide_of(rw), u"abcd");
  String into;
  String ri("abcdef");
  EXPECT_TRUE(ri.cut_range_into(1, 2, into));
  EXPECT_EQ(bytes_of(into), "bc");
  EXPECT_EQ(bytes_of(ri), "adef");
  // A failed cut clears the output, so the earlier "bc" does not survive.
  EXPECT_FALSE(ri.cut_range_into(9, 2, into));
  EXPECT_EQ(into.data, nullptr);

  String ends("xyz");
  EXPECT_EQ(ends.take_first_char(), 'x');
  EXPECT_EQ(ends.take_last_char(), 'z');
  EXPECT_EQ(bytes_of(ends), "y");
  // Zero is the answer for an empty String, so a caller cannot tell it from a zero byte in the
  // content.
  EXPECT_EQ(String().take_first_char(), 0);
  EXPECT_EQ(String().take_last_char(), 0);
  String we = wide_string(u"\u4e00b");
  EXPECT_EQ(we.take_first_wchar(), u'\u4e00');
  EXPECT_EQ(wide_of(we), u"b");
}

// CR LF and LF CR each count as one break, but the same character twice is two breaks, so "a\n\nb"
// leaves "\nb". A zero byte also ends a line. The last two columns are for the form that returns
// the break together with the line.
TEST(Taking, Lines) {
  struct Case {
    std::string content;
    std::string line;
    std::string left;
    std::string with_break;
    std::string left_after_break;
  } cases[] = {
      {"a\r\nb", "a", "b", "a\r\n", "b"},   {"a\n\rb", "a", "b", "a\n\r", "b"},
      {"a\n\nb", "a", "\nb", "a\n", "\nb"}, {"a\r\rb", "a", "\rb", "a\r", "\rb"},
      {"abc", "abc", "", "abc", ""},        {std::string("a\0b", 3), "a", "b", std::string("a\0", 2), "b"},
      {"\nx", "", "x", "\n", "x"},
  };
  for (const Case& k : cases) {
    String s(k.content.data(), static_cast<int>(k.content.size()));
    EXPECT_EQ(bytes_of(s.take_line()), k.line);
    EXPECT_EQ(bytes_of(s), k.left);
    String b(k.content.data(), static_cast<int>(k.content.size()));
    EXPECT_EQ(bytes_of(b.take_line_with_break()), k.with_break);
    EXPECT_EQ(bytes_of(b), k.left_after_break);
    if (k.left_after_break.empty()) {
      // A String whose whole content was taken gives up its buffer and does not keep an empty one.
      EXPECT_EQ(b.data, nullptr);
    }
  }
  String w = wide_string(u"one\r\ntwo");
  EXPECT_EQ(wide_of(w.take_line_wide()), u"one");
  EXPECT_EQ(wide_of(w), u"two");
}

TEST(Taking, QuotedBracketedAndNumbers) {
  // The position must be that of the opening quote, otherwise nothing is taken. A doubled quote
  // inside stands for one, and a missing closing quote means the text runs to the end. So in
  // "'a''" the last two quotes are one literal quote, no closing quote follows, and the result is
  // "a'".
  struct Quoted {
    const char* content;
    int position;
    const char* taken;
    const char* left;
  } quoted[] = {
      {"\"It\"\"s\"", 0, "It\"s", ""},
      {"\"ab", 0, "ab", ""},
      {"x='a b' y", 2, "a b", "x= y"},
      {"x='a b' y", 0, "", "x='a b' y"},
      {"''", 0, "", ""},
      {"'a''", 0, "a'", ""},
      {"ab", 5, "", "ab"},
  };
  for (const Quoted& k : quoted) {
    // Rows that do not begin with a double quote are read with the single quote, even when the
    // quote comes later in the text.
    char q = k.content[0] == '"' ? '"' : '\'';
    String s(k.content);
    EXPECT_EQ(bytes_of(s.take_quoted(q, k.position)), k.taken) << k.content;
    EXPECT_EQ(bytes_of(s), k.left) << k.content;
  }
  String wq = wide_string(u"[\"x\"\"y\"]");
  EXPECT_EQ(wide_of(wq.take_quoted_wide(u'"', 1)), u"x\"y");
  EXPECT_EQ(wide_of(wq), u"[]");

  int value = 0;
  String f("File (2)");
  EXPECT_TRUE(f.take_bracketed_int('(', ')', &value));
  EXPECT_EQ(value, 2);
  EXPECT_EQ(bytes_of(f), "File ");
  String g("File 2");
  EXPECT_FALSE(g.take_bracketed_int('(', ')', &value));
  EXPECT_EQ(bytes_of(g), "File 2");
  // With several groups the last one is taken: "c" goes out together with its brackets and "a(b)"
  // remains.
  String h("a(b)(c)");
  String inner;
  EXPECT_TRUE(h.take_bracketed('(', ')', &inner));
  EXPECT_EQ(bytes_of(inner), "c");
  EXPECT_EQ(bytes_of(h), "a(b)");
  String nested("x)");
  // A closing bracket without an opening one fails. The output pointer may be null when just the
  // removal or the answer matters.
  EXPECT_FALSE(nested.take_bracketed('(', ')', nullptr));
  String wb = wide_string(u"Name [12]");
  EXPECT_TRUE(wb.take_bracketed_int_wide(u'[', u']', &value));
  EXPECT_EQ(value, 12);
  EXPECT_EQ(wide_of(wb), u"Name ");
  EXPECT_TRUE(wide_string(u"<>").take_bracketed_wide(u'<', u'>', nullptr));

  // Text before the number is dropped along with it: "x-12y" gives -12 and leaves "y". INT_MIN
  // reports that no number was found, and then the content stays. A sign or a dot is enough to
  // count as a start, so "--3" uses up one minus, gives 0 and leaves "-3", and "a.5" gives 0 and
  // leaves ".5".
  struct Leading {
    const char* content;
    int value;
    const char* left;
  } leading[] = {
      {"abc", INT_MIN, "abc"}, {"x-12y", -12, "y"}, {"42", 42, ""},    {"a.5", 0, ".5"},
      {"+7 rest", 7, " rest"}, {"--3", 0, "-3"},    {"", INT_MIN, ""},
  };
  for (const Leading& k : leading) {
    String s(k.content);
    EXPECT_EQ(s.take_leading_int(), k.value) << k.content;
    EXPECT_EQ(bytes_of(s), k.left) << k.content;
  }
}

TEST(Splitting, CutInTwo) {
  struct Case {
    const char* content;
    bool ok;
    const char* before;
    const char* after;
  };
  // The outputs come in by reference, so they are read after the split has run, in whatever order
  // the compiler evaluates the arguments of the call.
  auto check = [](const Case& k, bool ok, const String& before, const String& after) {
    EXPECT_EQ(ok, k.ok) << k.content;
    EXPECT_EQ(bytes_of(before), k.before) << k.content;
    EXPECT_EQ(bytes_of(after), k.after) << k.content;
  };
  Case by_char[] = {
      {"key=value", true, "key", "value"}, {"=x", true, "", "x"}, {"abc", false, "old", "old"}, {"x=", true, "x", ""},
      {"a=b=c", true, "a", "b=c"},
  };
  for (const Case& k : by_char) {
    String before("old"), after("old");
    String s(k.content);
    check(k, s.split_at_char('=', before, after), before, after);
    // Splitting leaves the source as it was, unlike the taking calls.
    EXPECT_EQ(bytes_of(s), k.content);
    if (k.ok && !*k.before) {
      EXPECT_EQ(before.data, nullptr);
    }
  }
  Case by_text[] = {{"a::b::c", true, "a", "b::c"}, {"a:b", false, "old", "old"}, {"::", true, "", ""}};
  for (const Case& k : by_text) {
    String before("old"), after("old");
    check(k, String(k.content).split_at_first("::", before, after), before, after);
  }
  // The earliest character in the text decides, not the order of the set: the slash at index 4
  // wins over the backslash, though the set lists the backslash first.
  Case by_set[] = {{"path/to\\x", true, "path", "to\\x"}, {"none", false, "old", "old"}};
  for (const Case& k : by_set) {
    String before("old"), after("old");
    check(k, String(k.content).split_at_first_of("\\/", before, after), before, after);
  }
  // The character at the index belongs to neither half: splitting "abcde" at 2 drops "c". An index
  // equal to the length fails, as "ab" shows, and the outputs keep their old values.
  Case by_index[] = {{"abcde", true, "ab", "de"}, {"ab", false, "old", "old"}};
  for (const Case& k : by_index) {
    String before("old"), after("old");
    check(k, String(k.content).split_at_index(2, before, after), before, after);
  }
  String before, after;
  EXPECT_FALSE(String("abc").split_at_index(-1, before, after));
  String w = wide_string(u"k\u00e9y:v");
  EXPECT_TRUE(w.split_at_wchar(u':', before, after));
  EXPECT_EQ(wide_of(before), u"k\u00e9y");
  EXPECT_EQ(wide_of(after), u"v");
  EXPECT_TRUE(w.split_at_index_wide(1, before, after));
  EXPECT_EQ(wide_of(before), u"k");
  EXPECT_EQ(wide_of(after), u"y:v");
  EXPECT_FALSE(w.split_at_index_wide(5, before, after));
}

TEST(FoundText, CutRemoveReplace) {
  // The result is the index where the text was found, and what stood before it is removed while
  // the found text stays. With exact false, case is ignored. An empty search text is never found
  // and gives -1, so it cannot be confused with a match at 0.
  struct Cut {
    const char* content;
    const char* find;
    bool exact;
    int result;
    const char* left;
  } cuts[] = {
      {"abcdef", "cd", true, 2, "cdef"},    {"abcdef", "CD", false, 2, "cdef"},  {"abcdef", "CD", true, -1, "abcdef"},
      {"abcdef", "xy", true, -1, "abcdef"}, {"abcdef", "ab", true, 0, "abcdef"}, {"abcdef", "", true, -1, "abcdef"},
  };
  for (const Cut& k : cuts) {
    String s(k.content);
    EXPECT_EQ(s.cut_before_text(k.find, k.exact), k.result) << k.find;
    EXPECT_EQ(bytes_of(s), k.left) << k.find;
  }
  String w = wide_string(u"Hello World");
  EXPECT_EQ(w.cut_before_text_wide(u"WORLD", false), 6);
  EXPECT_EQ(wide_of(w), u"World");

  String r = wide_string(u"xabyabz");
  EXPECT_EQ(r.remove_text_wide(u"ab", 5, true), 2);
  EXPECT_EQ(wide_of(r), u"xyz");
  // The second argument limits the number of removals, and the result is how many were made.
  // Ignoring case, the first two of the five letters go and "aAa" is left.
  String limited = wide_string(u"aAaAa");
  EXPECT_EQ(limited.remove_text_wide(u"a", 2, false), 2);
  EXPECT_EQ(wide_of(limited), u"aAa");
  EXPECT_EQ(limited.remove_text_wide(u"", 5, true), 0);
  // The match starts at index 1, right after a partial match at 0 has failed, so the search must
  // not skip the second "a".
  String joined = wide_string(u"aab");
  EXPECT_EQ(joined.remove_text_wide(u"ab", 5, true), 1);
  EXPECT_EQ(wide_of(joined), u"a");

  String p("abcb");
  EXPECT_TRUE(p.replace_first("b", "XY"));
  EXPECT_EQ(bytes_of(p), "aXYcb");
  EXPECT_FALSE(p.replace_first("q", "Z"));
  // An empty replacement simply deletes the match.
  EXPECT_TRUE(p.replace_first("XY", ""));
  EXPECT_EQ(bytes_of(p), "acb");
  String pw = wide_string(u"1.2.3");
  EXPECT_TRUE(pw.replace_first_wide(u".", u"::"));
  EXPECT_EQ(wide_of(pw), u"1::2.3");
}

TEST(Substrings, CopyRangeAndCheckedForms) {
  // This form clips the range to the content: (-2, 3) starts at 0 and still copies three
  // characters, and (4, 100) stops at the end. A start at or past the length, or a count of zero
  // or less, fails and clears the output. Note that copy_range_to takes the count before the
  // start, while substring takes the start first.
  struct Case {
    int start;
    int count;
    bool ok;
    const char* want;
  } cases[] = {
      {0, 3, true, "abc"}, {4, 100, true, "efg"}, {-2, 3, true, "abc"}, {9, 1, false, ""},
      {7, 1, false, ""},   {2, 0, false, ""},     {2, -1, false, ""},   {0, INT_MAX, true, "abcdefg"},
  };
  String s("abcdefg");
  for (const Case& k : cases) {
    String out("stale");
    EXPECT_EQ(s.copy_range_to(out, k.count, k.start), k.ok) << k.start << " " << k.count;
    EXPECT_EQ(bytes_of(out), k.want);
    if (!k.ok) {
      EXPECT_EQ(out.data, nullptr);
    }
    EXPECT_EQ(bytes_of(s.substring(k.start, k.count)), k.want);
  }
  String self("abcdefg");
  // Source and output are the same String, so the range must be read before the content is
  // replaced.
  EXPECT_TRUE(self.copy_range_to(self, 3, 2));
  EXPECT_EQ(bytes_of(self), "cde");
  String w = wide_string(u"abcdef");
  EXPECT_EQ(wide_of(w.substring_wide(1, 2)), u"bc");
  String wout;
  EXPECT_FALSE(w.copy_range_to_wide(wout, 1, 6));

  // The checked form never clips: a range that does not fit fails and leaves the output alone. A
  // count of INT_MAX from 1 must fail too, not wrap to a negative end. An empty range right at the
  // end, (7, 0), is valid.
  String out("keep");
  EXPECT_FALSE(s.substring_checked(out, 5, 3));
  EXPECT_FALSE(s.substring_checked(out, -1, 1));
  EXPECT_FALSE(s.substring_checked(out, 1, -1));
  EXPECT_FALSE(s.substring_checked(out, 1, INT_MAX));
  EXPECT_EQ(bytes_of(out), "keep");
  EXPECT_TRUE(s.substring_checked(out, 5, 2));
  EXPECT_EQ(bytes_of(out), "fg");
  EXPECT_TRUE(s.substring_checked(out, 7, 0));
  EXPECT_EQ(out.length, 0);

  EXPECT_EQ(bytes_of(String("a=b;c").substring_to_char(2, ';')), "b");
  // If the character is missing the result is empty, not the rest of the text.
  EXPECT_EQ(bytes_of(String("a=b;c").substring_to_char(0, '!')), "");
  EXPECT_EQ(bytes_of(String(";x").substring_to_char(0, ';')), "");
}

TEST(Substrings, CopiesIntoBuffers) {
  String s("abcdef");
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  // The limit leaves out the terminator, so 3 writes four bytes and buf[4] keeps its filler. A
  // buffer of 8 therefore allows a limit of 7.
  EXPECT_TRUE(s.copy_to_cbuffer(buf, 3));
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(buf[4], 'x');
  EXPECT_TRUE(s.copy_to_cbuffer(buf, 7));
  EXPECT_STREQ(buf, "abcdef");
  EXPECT_TRUE(String().copy_to_cbuffer(buf, 3));
  EXPECT_STREQ(buf, "");
  EXPECT_FALSE(s.copy_to_cbuffer(nullptr, 3));
  EXPECT_FALSE(s.copy_to_cbuffer(buf, -1));

  std::memset(buf, 'x', sizeof buf);
  // The raw form writes no terminator, which is why the "x" at index 2 is still there. With
  // nothing to copy it fails, whereas the terminated form succeeds with an empty text.
  EXPECT_TRUE(s.copy_to_buffer(buf, 2));
  EXPECT_EQ(std::string(buf, 3), "abx");
  EXPECT_FALSE(String().copy_to_buffer(buf, 2));
  EXPECT_FALSE(s.copy_to_buffer(buf, 0));

  char16_t wbuf[4];
  EXPECT_TRUE(wide_string(u"hello").copy_to_wbuffer(wbuf, 3));
  EXPECT_EQ(std::u16string(wbuf), u"hel");
  EXPECT_FALSE(wide_string(u"x").copy_to_wbuffer(nullptr, 1));

  // Either the full count is read or the call fails: 4 plus 2 just reaches the length of 6, 5 plus
  // 2 does not fit.
  EXPECT_TRUE(s.read_bytes_at(buf, 4, 2));
  EXPECT_EQ(std::string(buf, 2), "ef");
  EXPECT_FALSE(s.read_bytes_at(buf, 5, 2));
  EXPECT_FALSE(s.read_bytes_at(buf, -1, 2));
  EXPECT_FALSE(s.read_bytes_at(buf, 0, 0));
  EXPECT_FALSE(s.read_bytes_at(buf, 1, INT_MAX));
}

TEST(Substrings, ReadUntilAny) {
  // The position moves to the stop character, not past it, so a caller has to step over it before
  // reading on. That is why starting on the colon of "a:b" succeeds with an empty text. Reaching
  // the end still delivers the text but returns false unless kReadUntilEndFound is set. A start at
  // the end or below zero fails and changes neither output nor position.
  struct Case {
    std::string content;
    int start;
    const char* set;
    int flags;
    bool ok;
    int end;
    std::string out;
  } cases[] = {
      {"a:b", 0, ":", 0, true, 1, "a"},
      {"ab", 0, ":", 0, false, 2, "ab"},
      {"ab", 0, ":", String::kReadUntilEndFound, true, 2, "ab"},
      {"a:b", 1, ":", 0, true, 1, ""},
      {"http://x/y", 7, "/?#", 0, true, 8, "x"},
      {std::string("ab\0c:", 5), 0, ":", String::kReadUntilZero, true, 2, "ab"},
      {std::string("ab\0c:", 5), 0, ":", 0, true, 4, std::string("ab\0c", 4)},
      {"ab", 2, ":", String::kReadUntilEndFound, false, 2, "untouched"},
      {"ab", -1, ":", String::kReadUntilEndFound, false, -1, "untouched"},
  };
  for (const Case& k : cases) {
    String s(k.content.data(), static_cast<int>(k.content.size()));
    int position = k.start;
    String out("untouched");
    EXPECT_EQ(s.read_until_any(&position, k.set, &out, k.flags), k.ok) << k.content;
    EXPECT_EQ(position, k.end) << k.content;
    EXPECT_EQ(bytes_of(out), k.out) << k.content;
  }
  int position = 0;
  EXPECT_TRUE(String("k=v").read_until_any(&position, "=", nullptr, 0));
  EXPECT_EQ(position, 1);
}

TEST(ValueAfter, KeysInTexts) {
  const char* text_block = "name: Joe\nage: 3\r\nNick:  Al  ";
  // The value is the rest of the key's line, or the whole following line with kValueAfterNextLine,
  // without its line break. Trimming affects the outer blanks, so "Nick:  Al" keeps its two inner
  // spaces.
  struct Case {
    const char* key;
    int flags;
    bool ok;
    const char* want;
  } cases[] = {
      {"name:", 0, true, "Joe"},
      {"name:", kValueAfterNextLine, true, "age: 3"},
      {"nick:", kValueAfterNoCase, true, "Al"},
      {"nick:", 0, false, "untouched"},
      {"Nick:", kValueAfterNoTrim, true, "  Al  "},
      {"age:", kValueAfterNextLine, true, "Nick:  Al"},
  };
  for (const Case& k : cases) {
    String out("untouched");
    EXPECT_EQ(cstr_value_after(text_block, k.key, out, k.flags), k.ok) << k.key;
    EXPECT_EQ(bytes_of(out), k.want) << k.key;
  }
  String out("untouched");
  EXPECT_FALSE(cstr_value_after(nullptr, "a", out, 0));
  EXPECT_FALSE(cstr_value_after("a", nullptr, out, 0));
  EXPECT_EQ(bytes_of(out), "untouched");
  // A key on the last line has no line after it; that counts as found, with an empty value.
  EXPECT_TRUE(cstr_value_after("end:", "end:", out, kValueAfterNextLine));
  EXPECT_EQ(out.length, 0);
}

}  // namespace

namespace {

template <class L>
L list_of(std::initializer_list<const char*> items) {
  L list;
  for (const char* t : items) list.add(String(t));
  return list;
}

// A comma follows each item, so an empty String still shows: "Alpha", "beta" and "" give
// "Alpha,beta,,". The walk ends when the container returns null.
template <class L>
std::string joined(const L& list) {
  std::string out;
  CollectionPosition position;
  for (String* s = list.first_position(position); s; s = list.next(position)) out += bytes_of(*s) + ",";
  return out;
}

// The fixture is empty; it exists so that the same tests run for List and PointerVector, which
// must offer the same add, count and position calls.
template <class L>
class StringLists : public ::testing::Test {};
using ListKinds = ::testing::Types<List<String>, PointerVector<String>>;
TYPED_TEST_SUITE(StringLists, ListKinds);

TYPED_TEST(StringLists, FindRemoveAndDeduplicate) {
  TypeParam list = list_of<TypeParam>({"Alpha", "beta", "", "BETA"});
  // An item has to match as a whole, so "bet" does not find "beta", and an empty text finds the
  // empty item at 2. With case ignored, "Beta" fits two items and the lower index is returned.
  EXPECT_EQ(string_list_index_of(list, "beta"), 1);
  EXPECT_EQ(string_list_index_of(list, "BETA"), 3);
  EXPECT_EQ(string_list_index_of(list, "bet"), -1);
  EXPECT_EQ(string_list_index_of(list, ""), 2);
  EXPECT_EQ(string_list_index_of_nocase(list, "ALPHA"), 0);
  EXPECT_EQ(string_list_index_of_nocase(list, "Beta"), 1);
  EXPECT_EQ(string_list_index_of_wide_nocase(list, u"BETA"), -1);  // the Strings hold 8-bit text

  TypeParam wide;
  for (const char16_t* w : {u"\u00c9t\u00e9", u"x"}) {
    String s;
    s.assign_wide(w);
    wide.add(s);
  }
  EXPECT_EQ(string_list_index_of_wide_nocase(wide, u"\u00e9T\u00c9"), 0);
  EXPECT_EQ(string_list_index_of_wide_nocase(wide, u"X"), 1);
  EXPECT_EQ(string_list_index_of_wide_nocase(wide, u"\u00e9t"), -1);

  EXPECT_FALSE(string_list_remove_first_equal(list, "Bet", false));
  EXPECT_FALSE(string_list_remove_first_equal(list, "alpha", true));
  // The last argument asks for exact case. "BETA" first removes the item at 3 and leaves "beta";
  // the second call ignores case and removes that one as well.
  EXPECT_TRUE(string_list_remove_first_equal(list, "BETA", true));
  EXPECT_EQ(joined(list), "Alpha,beta,,");
  EXPECT_TRUE(string_list_remove_first_equal(list, "BETA", false));
  EXPECT_EQ(joined(list), "Alpha,,");

  TypeParam dups;
  for (const char16_t* w : {u"A", u"b", u"a", u"B", u"c"}) {
    String s;
    s.assign_wide(w);
    dups.add(s);
  }
  // The first of several equal items stays with its own spelling: from A, b, a, B, c the later "a"
  // and "B" go, which leaves "Abc" in the old order.
  EXPECT_EQ(string_list_remove_duplicates_wide_nocase(dups), 2);
  ASSERT_EQ(dups.count, 3);
  std::u16string kept;
  CollectionPosition position;
  for (String* s = dups.first_position(position); s; s = dups.next(position)) kept += wide_of(*s);
  EXPECT_EQ(kept, u"Abc");
  TypeParam none;
  EXPECT_EQ(string_list_remove_duplicates_wide_nocase(none), 0);
  EXPECT_EQ(string_list_index_of(none, "x"), -1);
}

}  // namespace

/*
 * Exercises the way from one String to a list of fields and back: splitting by separator set, by
 * line break or by single character, joining a list into a target, and collecting pieces in a
 * StringBuilder that joins them in one step. The tables run the flag-driven split and the list
 * join in both widths and compare whole field lists or results. Other tests cover what the tables
 * cannot show: lists that are appended to, targets that are also sources, and memory blocks that
 * change owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_collection.h"
#include "core/tw_find_flags.h"
#include "core/tw_list.h"
#include "core/tw_split.h"
#include "core/tw_string.h"
#include "core/tw_string_builder.h"

namespace {

// Copies the list into standard strings so that one comparison covers number, order and content of
// the fields, and a failure prints them. Wide content is narrowed first.
std::vector<std::string> fields(const Collection<String>& list, bool is_wide = false) {
  std::vector<std::string> out;
  CollectionPosition pos;
  list.begin(pos);
  for (String* s = list.next(pos); s; s = list.next(pos)) out.push_back(is_wide ? narrow_of(*s) : bytes_of(*s));
  return out;
}

List<String> list_of(std::initializer_list<const char*> texts) {
  List<String> list;
  for (const char* t : texts) list.add(String(t));
  return list;
}

TEST(StringSplit, FieldSplitterTable) {
  // Empty fields are dropped unless kSplitKeepEmpty is set. Quotes are undoubled only in a field
  // that was unquoted: "say""hi""" loses its outer quotes, then each remaining pair becomes one,
  // giving say"hi", while x""y stays as it is. Trimming treats a kept separator as part of the
  // field, so " a ;" becomes "a ;" with the inner blank intact.
  struct Case {
    std::string text;
    const char* set;
    FindFlags flags;
    std::vector<std::string> fields;
  } cases[] = {
      {"a,,b", ",", 0, {"a", "b"}},
      {"a,,b", ",", kSplitKeepEmpty, {"a", "", "b"}},
      {"a,,b", ",", kSplitDoubledSeparatorJoins, {"a,,b"}},
      {"a,,b,c", ",", kSplitDoubledSeparatorJoins, {"a,,b", "c"}},
      {"a,", ",", 0, {"a"}},
      {"a,", ",", kSplitKeepEmpty, {"a", ""}},
      {",a", ",", kSplitKeepEmpty, {"", "a"}},
      {"a;b,c", ";,", 0, {"a", "b", "c"}},
      {"\"x,y\",z", ",", kSplitQuotesProtect, {"\"x,y\"", "z"}},
      {"\"x,y\",z", ",", kSplitQuotesProtect | kSplitUnquote, {"x,y", "z"}},
      {"\"x,y", ",", kSplitQuotesProtect, {"\"x,y"}},  // unclosed: to the end
      {"\"say\"\"hi\"\"\"", "", kSplitUnquote | kSplitUndoubleQuotes, {"say\"hi\""}},
      {"\"say\"\"hi\"\"\"", "", kSplitUnquote, {"say\"\"hi\"\""}},
      {"x\"\"y", "", kSplitUnquote | kSplitUndoubleQuotes, {"x\"\"y"}},  // not unquoted
      {" a ; b ", ";", kSplitTrim, {"a", "b"}},
      {" a ; b ", ";", kSplitTrim | kSplitKeepSeparator, {"a ;", "b"}},
      {" \" a \" ", "", kSplitTrim | kSplitUnquote, {"a"}},
      {"x\r\ny\nz", "", kSplitAtLineBreak, {"x", "y", "z"}},
      {"x\r\n", "", kSplitAtLineBreak | kSplitKeepEmpty, {"x", ""}},
      {"x\n\ry", "", kSplitAtLineBreak | kSplitKeepSeparator, {"x\n\r", "y"}},
      {"x\n\ny", "", kSplitAtLineBreak | kSplitKeepEmpty, {"x", "", "y"}},
      {"a\\,b,c", ",", kSplitBackslashEscapes, {"a\\,b", "c"}},
      {"\"a\\\"b\",c", ",", kSplitQuotesProtect | kSplitBackslashEscapes, {"\"a\\\"b\"", "c"}},
      {"a\\", ",", kSplitBackslashEscapes, {"a\\"}},
      {std::string("a\0b", 3), ",", kSplitAtZero, {"a", "b"}},
      {std::string("a\0b", 3), ",", 0, {std::string("a\0b", 3)}},
      {std::string("a\0", 2), nullptr, kSplitAtZero | kSplitKeepEmpty, {"a", ""}},
      {"abc", nullptr, 0, {"abc"}},
  };
  for (const Case& k : cases) {
    // The size is passed explicitly because some rows contain a zero byte, which would otherwise
    // end the text.
    String s(k.text.data(), static_cast<int>(k.text.size()));
    List<String> out;
    EXPECT_EQ(s.split(out, k.set, k.flags), static_cast<int>(k.fields.size())) << k.text;
    EXPECT_EQ(fields(out), k.fields) << k.text << " flags " << std::hex << k.flags;
    EXPECT_EQ(bytes_of(s), k.text);  // the content is not changed

    String w;
    std::u16string t = u16(k.text);
    w.assign_bytes(t.data(), static_cast<int>(t.size() * 2));
    std::u16string set = k.set ? u16(k.set) : u"";
    List<String> wout;
    // A null set is handed on as null, so the wide call sees the same difference between null and
    // empty as the narrow one.
    EXPECT_EQ(w.split_wide(wout, k.set ? set.c_str() : nullptr, k.flags), static_cast<int>(k.fields.size()))
        << "wide " << k.text;
    EXPECT_EQ(fields(wout, true), k.fields) << "wide " << k.text;
  }
}

TEST(StringSplit, EmptyContentAndAppending) {
  List<String> out;
  out.add(String("kept"));
  // Empty content yields no field at all, even when empty fields are kept.
  EXPECT_EQ(String().split(out, ",", kSplitKeepEmpty), 0);
  String odd("x");  // one byte: no UTF-16 character
  EXPECT_EQ(odd.split_wide(out, u",", kSplitKeepEmpty), 0);
  EXPECT_EQ(String("a,b").split(out, ","), 2);
  EXPECT_EQ(fields(out), (std::vector<std::string>{"kept", "a", "b"}));
}

TEST(StringSplit, PlainSplit) {
  // This splitter takes no flags: empty pieces are kept, quotes do not protect a separator, and a
  // zero separator leaves the text whole. Null and empty texts both give no pieces.
  struct Case {
    const char* text;
    char separator;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a,,b", ',', {"a", "", "b"}},
      {"a,", ',', {"a", ""}},
      {",", ',', {"", ""}},
      {"abc", ',', {"abc"}},
      {"", ',', {}},
      {nullptr, ',', {}},
      {"\"a,b\"", ',', {"\"a", "b\""}},
      {"a b", 0, {"a b"}},
  };
  for (const Case& k : cases) {
    List<String> out;
    EXPECT_EQ(cstr_split(k.text, k.separator, out), static_cast<int>(k.pieces.size())) << (k.text ? k.text : "null");
    EXPECT_EQ(fields(out), k.pieces);
  }
}

TEST(StringJoin, ListJoinTable) {
  // By default a separator follows each string, including empty ones and the last, so a, "" and b
  // give "a,,b,". If all strings are empty, no separator is written and the target keeps its start
  // text, or becomes empty with kJoinReplace. Dropping the final separator removes one only: "a,"
  // first becomes "a,," and then "a," again.
  struct Case {
    std::initializer_list<const char*> list;
    const char* start;
    const char* separator;
    int flags;
    const char* result;
  } cases[] = {
      {{"a", "", "b"}, "", ",", kJoinNoSeparatorAfterEmpty, "a,b,"},
      {{"a", "", "b"}, "", ",", kJoinNoSeparatorAfterEmpty | kJoinDropFinalSeparator, "a,b"},
      {{"a", "", "b"}, "", ",", 0, "a,,b,"},
      {{"a", "b"}, "x:", ", ", kJoinDropFinalSeparator, "x:a, b"},
      {{"a", "b"}, "x:", ", ", kJoinReplace | kJoinDropFinalSeparator, "a, b"},
      {{"a", "b"}, "x:", "", 0, "x:ab"},
      {{"", ""}, "x:", ",", 0, "x:"},
      {{"", ""}, "x:", ",", kJoinReplace, ""},
      {{}, "x", ",", 0, "x"},
      {{"a,"}, "", ",", kJoinDropFinalSeparator, "a,"},  // dropped once only
  };
  for (const Case& k : cases) {
    List<String> list = list_of(k.list);
    String target(k.start);
    string_list_join(list, target, k.separator, k.flags);
    EXPECT_EQ(bytes_of(target), k.result) << k.result;
    EXPECT_EQ(target.check_integrity(), 0);

    List<String> wlist;
    for (const char* t : k.list) wlist.add(wide_ascii(t));
    String wtarget = wide_ascii(k.start);
    string_list_join_wide(wlist, wtarget, u16(k.separator).c_str(), k.flags);
    EXPECT_EQ(narrow_of(wtarget), k.result) << "wide " << k.result;
  }
  List<String> list = list_of({"ab", "", "cde"});
  EXPECT_EQ(string_list_total_length(list), 5);

  // The target may itself be one of the Strings.
  List<String> self = list_of({"x", "y"});
  // The target starts as x and is also the first source, so x- and y- are added to the original x.
  // Text already appended must not be read back as source.
  string_list_join(self, *self.first(), "-", 0);
  EXPECT_EQ(bytes_of(*self.first()), "xx-y-");
}

TEST(StringJoin, AssignJoined) {
  List<String> list = list_of({"a", "b"});
  String s("old");
  EXPECT_TRUE(s.assign_joined(list, ","));
  EXPECT_EQ(bytes_of(s), "a,b,");
  // The capacity is the length 4 plus 2, with no spare room for growth.
  EXPECT_EQ(s.capacity, 6);
  EXPECT_TRUE(s.assign_joined_reverse(list, ", "));
  EXPECT_EQ(bytes_of(s), "b, a, ");
  EXPECT_TRUE(s.assign_joined(list, nullptr));
  EXPECT_EQ(bytes_of(s), "ab");
  List<String> none;
  // An empty list still succeeds, but the target ends up without a block.
  EXPECT_TRUE(s.assign_joined(none, ","));
  EXPECT_EQ(s.data, nullptr);
  List<String> own = list_of({"p", "q"});
  // The target's own text has to last until it has been copied, or the p would be lost.
  own.first()->assign_joined(own, "+");
  EXPECT_EQ(bytes_of(*own.first()), "p+q+");
}

TEST(StringBuilderTest, PiecesJoinOnce) {
  StringBuilder b;
  String target("old");
  b.build_into(target);
  EXPECT_EQ(target.data, nullptr);  // no piece empties the target

  // One piece: the target receives its block.
  String piece("only piece");
  // Remembered to prove below that a single piece hands over its block instead of being copied.
  const char* block = piece.data;
  EXPECT_NE(b.add_taken(piece), nullptr);
  EXPECT_EQ(piece.data, nullptr);
  EXPECT_EQ(b.add_taken(piece), nullptr);  // empty: nothing added
  b.build_into(target);
  EXPECT_EQ(target.data, block);
  EXPECT_EQ(bytes_of(target), "only piece");
  EXPECT_EQ(b.pieces.count, 0);

  EXPECT_EQ(b.add_bytes("x", 0), nullptr);
  // The pointer refers to the piece held by the builder, so the append changes what is joined
  // later: the total counts 3 bytes for it.
  String* first = b.add_bytes("ab", 2);
  first->append("c");  // pieces can still be edited
  b.add_piece()->assign_cstr("-");
  // INT_MAX takes the text up to its terminator; two UTF-16 characters add 4 bytes.
  b.add_wide(u"de", INT_MAX);
  EXPECT_EQ(b.total_length(), 3 + 1 + 4);
  b.build_into(target);
  EXPECT_EQ(target.length, 8);
  EXPECT_EQ(target.capacity, 10);  // one exact allocation
  EXPECT_EQ(std::string(target.data, 4), "abc-");
  // The narrow pieces fill exactly 4 bytes, so the wide text starts at an even offset and can be
  // read as char16_t.
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(target.data + 4), 2), u"de");
  EXPECT_EQ(b.pieces.count, 0);

  b.add_bytes("z", 1);
  b.clear();
  EXPECT_EQ(b.total_length(), 0);
  b.add_piece();
  b.add_piece();
  b.build_into(target);  // several empty pieces: an empty target
  EXPECT_EQ(target.data, nullptr);
}

}  // namespace

/*
 * Tests the operations that build and edit a String, in their byte and wide forms. The group on
 * ranges covers replacing, growing, cutting and refusing bad arguments; the later groups cover
 * assignments, concatenations, appends, inserts and the ensure functions. Sources taken from the
 * String's own block recur, since an edit may move the very bytes it is copying. Content is
 * compared together with capacity, null data or the integrity check where the state of the block
 * matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_string.h"

namespace {

TEST(StringBuildRange, OwnSourcesInsertAppendAndReplace) {
  // Each case edits "abcdef" with a source taken from the String itself at
  // the given offset.
  struct Case {
    int p, c, source, n;
    const char* result;
  } cases[] = {
      {4, 1, 0, 2, "abcdabf"},       // source wholly before the range
      {0, 1, 3, 2, "cdbcdef"},       // source behind: the bytes moved there
      {6, 0, 0, 6, "abcdefabcdef"},  // append the whole content to itself
      {2, 0, 0, 3, "ababccdef"},     // insert before the source's end
      {1, 4, 0, 2, "aabf"},          // shrink with a source before the range
      {1, 4, 3, 2, "adef"},          // source cut off by the shrink: as it was
      {0, INT_MAX, 2, 3, "cde"},     // replace everything by a part
  };
  for (const Case& k : cases) {
    String s("abcdef");
    // The source is an address in the String's own block, so an edit that shifts the tail can
    // change what lies there. In the second case the tail moves up by one, offset 3 then holds
    // "cd" instead of "de", and the result is "cdbcdef".
    EXPECT_TRUE(s.replace_range(k.p, k.c, s.data + k.source, k.n)) << k.result;
    EXPECT_EQ(bytes_of(s), k.result);
    EXPECT_EQ(s.check_integrity(), 0);
  }
}

TEST(StringBuildRange, SelfAppendSurvivesReallocation) {
  String s("abc");
  s.shrink_to_fit();
  // An exact fit keeps two bytes beyond the text, 3 + 2, so the append that follows has to find a
  // larger block.
  ASSERT_EQ(s.capacity, 5);
  s.append_string(s);
  EXPECT_EQ(bytes_of(s), "abcabc");
  // Long enough that every doubling moves the block.
  String t;
  t.assign_bytes("0123456789", 10);
  // Ten bytes doubled twelve times make 40960.
  for (int i = 0; i < 12; ++i) t.append(t.data, t.length);
  EXPECT_EQ(t.length, 10 << 12);
  EXPECT_EQ(std::memcmp(t.data + t.length - 10, "0123456789", 10), 0);
  EXPECT_EQ(t.check_integrity(), 0);
}

TEST(StringBuildRange, EditSlackAndBlockKeeping) {
  String s("abcdef");
  // INT_MAX as the count means everything from the position to the end.
  s.replace_range(2, INT_MAX, nullptr, 0);
  EXPECT_EQ(bytes_of(s), "ab");
  EXPECT_NE(s.data, nullptr);
  EXPECT_GE(s.capacity, 8);  // truncation keeps the block
  s.replace_range(0, INT_MAX, nullptr, 0);
  // An edit that leaves no text releases the block, unlike the truncation above: empty content
  // goes with null data.
  EXPECT_EQ(s.data, nullptr);
  EXPECT_EQ(s.capacity, 0);

  // An append that must grow sizes the block with the edit slack.
  String g;
  g.append("abc");
  EXPECT_EQ(g.capacity, 3 + 14);
  // An empty append reports false and changes nothing.
  EXPECT_FALSE(g.append("", 0));
  EXPECT_FALSE(g.append("x", -2));
  EXPECT_EQ(bytes_of(g), "abc");
}

TEST(StringBuildRange, ByteByByteAppendReallocatesOncePerSlack) {
  // Appending a byte at a time grows by 14, 48, 96 or 2048 bytes of slack,
  // depending on the length.
  struct Band {
    int from, to, slack;
  } bands[] = {{0, 128, 14}, {128, 4096, 48}, {4096, 16384, 96}, {16384, 65536, 2048}};
  String s;
  for (const Band& b : bands) {
    int reallocations = 0;
    while (s.length < b.to) {
      int before = s.capacity;
      s.append_char('x');
      // A changed capacity is how the loop notices a new block. Right after the change the
      // capacity must be the new length plus the slack for that length.
      if (s.capacity != before) {
        ++reallocations;
        EXPECT_EQ(s.capacity, s.length + String::edit_slack(s.length)) << s.length;
      }
    }
    // For the first band 128 bytes with a slack of 14 allow at most 128 / 12 + 2 = 12 new blocks
    // and need at least 128 / 14 - 1 = 8.
    int bytes = b.to - b.from;
    // One reallocation per (slack - 1) bytes, give or take the band edges.
    EXPECT_LE(reallocations, bytes / (b.slack - 2) + 2) << b.slack;
    EXPECT_GE(reallocations, bytes / b.slack - 1) << b.slack;
  }
  EXPECT_EQ(s.check_integrity(), 0);
}

TEST(StringBuildRange, RandomEditsAgreeWithAModel) {
  // Replacements, insertions, removals and truncations with outside sources,
  // checked byte for byte against std::string and the integrity test.
  uint32_t seed = 12345;
  auto next = [&seed](int below) {
    // Unsigned arithmetic wraps without undefined behaviour, and the fixed seed repeats the same
    // edits on every run, so a failing step can be found again.
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat in short cycles, so they are shifted out first. The
    // result lies between 0 and below - 1.
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(below));
  };
  std::string model;
  String s;
  const std::string pool(300, 'q');
  for (int step = 0; step < 5000; ++step) {
    int len = static_cast<int>(model.size());
    // The length itself is a valid position, where an edit turns into an append.
    int p = next(len + 1);
    // About one edit in four runs to the end of the text.
    int c = next(4) == 0 ? INT_MAX : next(40);
    int n = next(4) == 0 ? 0 : next(300);
    // The step number in front makes the inserted texts differ; resize then cuts the source back
    // to n bytes.
    std::string source = std::to_string(step) + pool.substr(0, static_cast<size_t>(n));
    source.resize(static_cast<size_t>(n));
    bool ok = s.replace_range(p, c, n ? source.data() : nullptr, n);
    // The requested count decides, not the bytes actually removed: removing 5 at the very end is
    // still a success. An edit that asks for nothing is refused.
    bool expect = c > 0 || n > 0;
    ASSERT_EQ(ok, expect) << step;
    if (ok) {
      size_t cut = c == INT_MAX ? std::string::npos : static_cast<size_t>(c);
      model.replace(static_cast<size_t>(p), cut, source);
    }
    ASSERT_EQ(bytes_of(s), model) << step;
    ASSERT_EQ(s.check_integrity(), 0) << step;
    // Checked in both directions: no block for an empty text, and a block for any other.
    ASSERT_EQ(s.data == nullptr, model.empty()) << step;
  }
}

TEST(StringBuildRange, InvalidArgumentsChangeNothing) {
  struct Case {
    int p, c, n;
  } cases[] = {
      {-1, 0, 1}, {5, 0, 1}, {1, 0, 0}, {1, -3, 0}, {1, 2, -1}, {0, 0, INT_MAX}, {2, 1, INT_MAX - 10},
  };
  // The cases are a position before the start or past the end, an edit that asks for nothing,
  // negative counts, and sizes too large to add to the length.
  for (const Case& k : cases) {
    String s("abcd");
    EXPECT_FALSE(s.range_resize(k.p, k.c, k.n)) << k.p << " " << k.c << " " << k.n;
    EXPECT_EQ(bytes_of(s), "abcd");
  }
}

TEST(StringBuildRange, FillRepeatAndWideForms) {
  String s("abcd");
  EXPECT_TRUE(s.replace_range_fill(1, 2, '-', 4));
  EXPECT_EQ(bytes_of(s), "a----d");
  EXPECT_TRUE(s.replace_range_repeat(1, 4, "xy", 3));
  EXPECT_EQ(bytes_of(s), "axyxyxyd");
  // Zero repeats still remove the range; a negative number of repeats is refused.
  EXPECT_TRUE(s.replace_range_repeat(1, 6, "xy", 0));
  EXPECT_EQ(bytes_of(s), "ad");
  EXPECT_FALSE(s.replace_range_repeat(1, 0, "xy", -1));
  // Between "a" and "d" goes "ad" twice, giving "aadadd", although the source lies in the block
  // being edited.
  EXPECT_TRUE(s.replace_range_repeat(1, 0, s.data, 2));  // own text
  EXPECT_EQ(bytes_of(s), "aadadd");
  // Returns the length of the inserted text instead of a truth value.
  EXPECT_EQ(s.replace_range_cstr(0, 1, "ZZ"), 2);
  EXPECT_EQ(bytes_of(s), "ZZadadd");

  String w = wide_string(u"abcd");
  // Wide positions and counts are in characters, and INT_MAX as the length takes the source up to
  // its closing zero.
  EXPECT_TRUE(w.replace_range_wide(1, 2, u"XYZ", INT_MAX));
  EXPECT_EQ(wide_of(w), u"aXYZd");
  EXPECT_TRUE(w.replace_range_wchar(4, INT_MAX, u'!'));
  EXPECT_EQ(wide_of(w), u"aXYZ!");
  EXPECT_TRUE(w.replace_range_fill_wide(0, 1, u'\x263A', 2));
  EXPECT_EQ(wide_of(w), u"\x263A\x263AXYZ!");
  EXPECT_EQ(w.replace_range_wide_cstr(2, 3, u"q"), 1);
  EXPECT_EQ(wide_of(w), u"\x263A\x263Aq!");
  String other = wide_string(u"12");
  EXPECT_TRUE(w.replace_range_wide_string(0, 2, other));
  EXPECT_EQ(wide_of(w), u"12q!");
  // One character is kept and one added, so the length is 4 bytes. The new character is not
  // compared, since a resize just makes room.
  EXPECT_TRUE(w.range_resize_wide(1, INT_MAX, 1));
  EXPECT_EQ(w.length, 4);
}

TEST(StringBuildRange, KeepRange) {
  struct Case {
    int p, c, front;
    const char* result;
  } cases[] = {
      {2, 3, 2, "cde"}, {-2, 5, 0, "abc"}, {4, INT_MAX, 4, "efg"}, {0, 100, 0, "abcdefg"},
      {9, 2, 7, ""},    {-5, 2, 0, ""},    {3, 0, 3, ""},
  };
  for (const Case& k : cases) {
    String s("abcdefg");
    // The result is the number of bytes cut from the front. A range that starts before the text is
    // clipped, so -2 with a count of 5 keeps "abc" and returns 0; one that starts past the end
    // returns the full length, 7.
    EXPECT_EQ(s.keep_range(k.p, k.c), k.front) << k.p << " " << k.c;
    EXPECT_EQ(bytes_of(s), k.result) << k.p << " " << k.c;
    EXPECT_EQ(s.check_integrity(), 0);
  }
  String w = wide_string(u"abcdefg");
  // Position and count are in characters but the result is in bytes: two characters cut from the
  // front give 4.
  EXPECT_EQ(w.keep_range_wide(2, 3), 4);
  EXPECT_EQ(wide_of(w), u"cde");
}

TEST(StringBuildAssign, Assignments) {
  String s("abcdefg");
  // The source is part of the text being replaced.
  s.assign(s.data + 2, 3);
  EXPECT_EQ(bytes_of(s), "cde");
  s.assign("text", 0);
  EXPECT_EQ(s.data, nullptr);
  s.assign("abc", INT_MAX);
  // A null source empties the String whatever length comes with it.
  s.assign(nullptr, 5);
  EXPECT_EQ(s.data, nullptr);

  String big;
  big.reserve(300);
  // This form fits the block exactly, 5 + 2 bytes, and gives up the 300 reserved before.
  big.assign_bytes("hello", 5);
  EXPECT_EQ(big.capacity, 7);
  big.assign_bytes_string(big);
  EXPECT_EQ(bytes_of(big), "hello");

  String w;
  w.assign_wide(u"hi", INT_MAX);
  EXPECT_EQ(wide_of(w), u"hi");
  w.assign_wide_capped(u"abcdef", 3);
  EXPECT_EQ(wide_of(w), u"abc");
  w.assign_bytes_wide_n(u"xyz", 2);
  // Two characters take 4 bytes, plus the two bytes of room.
  EXPECT_EQ(w.capacity, 6);
  EXPECT_EQ(wide_of(w), u"xy");
  w.assign_wchar(u'Q');
  EXPECT_EQ(wide_of(w), u"Q");

  String n;
  EXPECT_TRUE(n.assign_nothrow_cstr("abc"));
  EXPECT_EQ(bytes_of(n), "abc");
  EXPECT_TRUE(n.assign_nothrow_wide(u"ab"));
  EXPECT_EQ(n.length, 4);
  // Storing nothing counts as success, so true does not mean that there is a block.
  EXPECT_TRUE(n.assign_nothrow(nullptr, 3));
  EXPECT_EQ(n.data, nullptr);

  String c;
  EXPECT_TRUE(c.assign_before_char("key=value", '='));
  EXPECT_EQ(bytes_of(c), "key");
  // Without the character the old text stays. Finding it in first place is a success with an empty
  // result, as "=x" shows.
  EXPECT_FALSE(c.assign_before_char("novalue", '='));
  EXPECT_EQ(bytes_of(c), "key");
  EXPECT_TRUE(c.assign_before_char("=x", '='));
  EXPECT_EQ(c.length, 0);
  c.assign_first_line("one\r\ntwo");
  EXPECT_EQ(bytes_of(c), "one");
  c.assign_first_line("single");
  EXPECT_EQ(bytes_of(c), "single");
  c.assign_first_line(nullptr);
  EXPECT_EQ(c.data, nullptr);
}

TEST(StringBuildAssign, ConcatenationsSizeOnceAndAcceptTheirOwnContent) {
  String s;
  s.assign_concat("abc", 3, nullptr, 0);
  EXPECT_EQ(bytes_of(s), "abc");
  s.assign_concat("ab", 2, "cd", 2);
  EXPECT_EQ(bytes_of(s), "abcd");
  // One block is sized for both parts, 4 + 2 bytes, with no slack for later edits.
  EXPECT_EQ(s.capacity, 6);
  String e1, e2;
  s.assign_concat_strings(e1, e2);
  EXPECT_EQ(s.data, nullptr);

  // A receiver used as one of its own sources.
  String a("left");
  String b("right");
  a.assign_concat_strings(a, b);
  EXPECT_EQ(bytes_of(a), "leftright");
  // The pointer reaches into the receiver's own text, "leftright", and supplies "right" after b
  // has been put in front.
  a.assign_concat_string_cstr(b, a.c_str() + 4);
  EXPECT_EQ(bytes_of(a), "rightright");
  // Both sources are the receiver, so 10 bytes grow to 30; the sources must keep their old length
  // while the text grows.
  a.append_concat_strings(a, a);
  EXPECT_EQ(bytes_of(a), "rightrightrightrightrightright");

  String w;
  w.assign_concat_wstr(u"ab", u"cd");
  EXPECT_EQ(wide_of(w), u"abcd");
  w.assign_concat_wstr_string(u"x", b);
  // The String's bytes are taken as they are, not widened: 2 bytes for "x" and 5 for "right".
  EXPECT_EQ(w.length, 2 + 5);
  w.assign_concat_string_wstr(wide_string(u"p"), u"q");
  EXPECT_EQ(wide_of(w), u"pq");

  String l;
  l.assign_concat_list("a", "bc", "d");
  EXPECT_EQ(bytes_of(l), "abcd");
  // The first null pointer ends the list, so what follows it is not looked at.
  l.assign_concat_list("x", nullptr, "ignored");
  EXPECT_EQ(bytes_of(l), "x");
  l.append_concat_list("y", "z");
  EXPECT_EQ(bytes_of(l), "xyz");
  // The parts keep their order in front of the text: "12", not "21".
  l.prepend_concat_list("1", "2");
  EXPECT_EQ(bytes_of(l), "12xyz");
  l.append_concat_list(l.c_str(), "!");
  EXPECT_EQ(bytes_of(l), "12xyz12xyz!");
  String lw;
  lw.assign_concat_list_wide(u"a", u"b");
  lw.append_concat_list_wide(u"c");
  lw.prepend_concat_list_wide(u"<");
  EXPECT_EQ(wide_of(lw), u"<abc");
  EXPECT_EQ(bytes_of(String::init_concat("p", "q", "r")), "pqr");
  EXPECT_EQ(String::init_concat("p", "q").capacity, 4);
  EXPECT_EQ(wide_of(String::init_concat_wide(u"p", u"q")), u"pq");
}

TEST(StringBuildAssign, ArraysAndAppendConcat) {
  // The array ends at the null pointer; the empty text in the middle does not end it.
  const char* texts[] = {"a", "", "bc", nullptr};
  String s("old");
  s.assign_cstr_array(texts);
  EXPECT_EQ(bytes_of(s), "abc");
  s.append_cstr_array(texts);
  EXPECT_EQ(bytes_of(s), "abcabc");
  // Appending an array leaves at least 1024 bytes of room beyond the 6 in use.
  EXPECT_GE(s.capacity, 6 + 1024);
  s.prepend_cstr_array(texts);
  EXPECT_EQ(bytes_of(s), "abcabcabc");
  const char16_t* wtexts[] = {u"x", u"yz", nullptr};
  String w;
  w.assign_wstr_array(wtexts);
  w.prepend_wstr_array(wtexts);
  EXPECT_EQ(wide_of(w), u"xyzxyz");

  String a("1");
  EXPECT_TRUE(a.append_concat_cstr("2", "3"));
  EXPECT_TRUE(a.append_concat_string_cstr(String("4"), ""));
  EXPECT_TRUE(a.append_concat_cstr_string("5", String("6")));
  // False says that nothing was added, because both parts were empty.
  EXPECT_FALSE(a.append_concat_strings(String(), String()));
  EXPECT_EQ(bytes_of(a), "123456");
  String aw;
  aw.append_concat_wstr(u"a", u"b");
  aw.append_concat_wstr_string(u"c", wide_string(u"d"));
  String odd("x");  // one byte: no whole character, counts as empty
  aw.append_concat_string_wstr(odd, u"e");
  EXPECT_EQ(wide_of(aw), u"abcde");
}

TEST(StringBuildAppend, LinesNumbersAndNewlines) {
  String s("a");
  // The line continues the text already there, since the break goes behind the new text and not
  // before it.
  s.append_line("bc", INT_MAX);
  // A negative length adds no text but still adds the break.
  s.append_line("zz", -3);
  s.append_line_string(String("d"));
  EXPECT_EQ(bytes_of(s), "abc\r\n\r\nd\r\n");
  s.append_line(s.data, 1);  // own content
  EXPECT_EQ(bytes_of(s), "abc\r\n\r\nd\r\na\r\n");

  String w;
  w.assign_bytes("abc", 3);  // odd length: the line starts at character 1
  w.append_line_wide(u"xy", INT_MAX);
  // The odd byte "c" is overwritten: one whole character, two for "xy" and two for the break make
  // 10 bytes.
  EXPECT_EQ(w.length, 2 + 4 + 4);
  EXPECT_EQ(std::u16string(w.w_str() + 1, 4), u"xy\r\n");
  w.append_line_string_wide(wide_string(u"q"));
  EXPECT_EQ(std::u16string(w.w_str() + 5, 3), u"q\r\n");

  String n;
  n.append_int(-42);
  n.append_char(' ');
  // The smallest 64-bit value has no positive counterpart in the same type, so a plain sign change
  // would overflow.
  n.append_int64(INT64_MIN);
  n.append_char(' ');
  n.append_int(0);
  EXPECT_EQ(bytes_of(n), "-42 -9223372036854775808 0");
  String nw;
  nw.append_int_wide(2026);
  EXPECT_EQ(wide_of(nw), u"2026");
  String b;
  // Returns the address of the four added bytes, which are stored low byte first.
  char* p = b.append_int32_bytes(0x01020304);
  EXPECT_EQ(p, b.data);
  EXPECT_EQ(std::string(b.data, 4), std::string("\x04\x03\x02\x01", 4));

  String t;
  EXPECT_FALSE(t.append_after_newline("", INT_MAX));
  // The break goes between two texts, so the first text in an empty String gets none.
  EXPECT_TRUE(t.append_after_newline("x", INT_MAX));
  EXPECT_TRUE(t.append_after_newline("y", INT_MAX));
  EXPECT_EQ(bytes_of(t), "x\r\ny");
  String tw;
  tw.append_after_newline_wide(u"x", INT_MAX);
  tw.append_after_newline_wide(u"y", INT_MAX);
  EXPECT_EQ(wide_of(tw), u"x\r\ny");
}

TEST(StringBuildInsert, Inserts) {
  String s("ad");
  EXPECT_TRUE(s.insert_fill('-', 2, 1));
  EXPECT_EQ(bytes_of(s), "a--d");
  // Position 9 lies past the 4 bytes of text, so nothing is inserted.
  EXPECT_FALSE(s.insert_fill('-', 2, 9));
  // The last argument limits the source to "bc".
  EXPECT_TRUE(s.insert_string(String("bcXX"), 1, 2));
  EXPECT_EQ(bytes_of(s), "abc--d");
  EXPECT_TRUE(s.insert_string(s, 0));
  EXPECT_EQ(bytes_of(s), "abc--dabc--d");
  // A position past the end gives a null pointer instead of room.
  EXPECT_EQ(s.insert_space(s.length + 1, 1), nullptr);

  String w = wide_string(u"ad");
  EXPECT_TRUE(w.insert_wide(u"bc", 1));
  EXPECT_TRUE(w.insert_wide_n(u"xyz", 0, 2));
  // Position 6 is the end, counted in characters.
  EXPECT_TRUE(w.insert_wchar(u'!', 6));
  EXPECT_EQ(wide_of(w), u"xyabcd!");
}

TEST(StringBuildConcat, ConstructorsReturnNewStrings) {
  String a("ab");
  EXPECT_EQ(bytes_of(a.concat_string(String("cd"))), "abcd");
  EXPECT_EQ(bytes_of(a.concat_char('!')), "ab!");
  EXPECT_EQ(bytes_of(a.concat_cstr(nullptr)), "ab");
  EXPECT_EQ(bytes_of(String::init_char_concat('<', a)), "<ab");
  EXPECT_EQ(bytes_of(String::init_concat_cstr_string("x", a)), "xab");
  // The receiver is unchanged after the calls above.
  EXPECT_EQ(bytes_of(a), "ab");
}

TEST(StringBuildEnsure, EnsureOperations) {
  struct Case {
    const char* start;
    int op;
    bool changed;
    const char* result;
  } cases[] = {
      {"", 0, false, ""},
      {"abc", 0, true, "abc\r\n"},
      {"ab\n", 0, false, "ab\n"},
      {"", 1, true, "\r\n"},
      {"ab\r", 1, false, "ab\r"},
      {"ab", 1, true, "ab\r\n"},
      {"b", 2, true, "/b"},
      {"/b", 2, false, "/b"},
      {"a", 3, true, "a/"},
      {"a/", 3, false, "a/"},
      {"c.txt", 4, false, "c.txt"},
      {"c", 4, true, "c.txt"},
      {"http", 5, true, "www.http"},
      {"www.x", 5, false, "www.x"},
      {"x", 6, true, "\"x\""},
      {"x", 7, true, "(x)"},
      {"x", 8, true, "**x**"},
  };
  for (const Case& k : cases) {
    // The result tells whether the text had to change. Operations 0 and 1 differ for an empty
    // text: the first leaves it empty, the second adds a break. A lone CR or LF at the end already
    // counts as a break.
    String s(k.start);
    bool r = false;
    switch (k.op) {
      case 0: r = s.ensure_trailing_crlf(); break;
      case 1: r = s.terminate_line(); break;
      case 2: r = s.ensure_first_char('/'); break;
      case 3: r = s.ensure_last_char('/'); break;
      case 4: r = s.ensure_suffix(".txt"); break;
      case 5: r = s.ensure_prefix("www."); break;
      case 6: r = s.enclose_char('"'); break;
      case 7: r = s.enclose_pair('(', ')'); break;
      case 8: r = s.enclose_text("**"); break;
    }
    EXPECT_EQ(r, k.changed) << k.start << " op " << k.op;
    EXPECT_EQ(bytes_of(s), k.result) << k.start << " op " << k.op;
  }
  // The maximum limits the compared part of the suffix: "xt" of ".txt".
  String m("file.ext");
  EXPECT_FALSE(m.ensure_suffix(".txt", 2));

  String w = wide_string(u"path");
  // The calls build on each other: "path" gains a backslash at the end, then one at the front,
  // then ".D" and a line break, and the bars go around everything last. The repeated calls must
  // find their work already done and return false.
  EXPECT_TRUE(w.ensure_last_wchar(u'\\'));
  EXPECT_FALSE(w.ensure_last_wchar(u'\\'));
  EXPECT_TRUE(w.ensure_first_wchar(u'\\'));
  EXPECT_FALSE(w.ensure_prefix_wide(u"\\PATH"));  // the prefix test ignores case
  EXPECT_TRUE(w.ensure_suffix_wide(u".D"));
  EXPECT_FALSE(w.ensure_suffix_wide(u".D"));
  EXPECT_TRUE(w.ensure_trailing_crlf_wide());
  EXPECT_FALSE(w.ensure_trailing_crlf_wide());
  EXPECT_TRUE(w.enclose_text_wide(u"|"));
  EXPECT_EQ(wide_of(w), u"|\\path\\.D\r\n|");
  String empty;
  EXPECT_FALSE(empty.ensure_trailing_crlf_wide());
}

}  // namespace

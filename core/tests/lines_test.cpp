/*
 * Checks the line and word operations of String, for most of them on 8-bit text and on a UTF-16
 * twin that must give the same answer. The helpers widened and narrowed build the twin and bring
 * it back to bytes, so one table of cases serves both forms. Since shuffling has no fixed result,
 * it is checked by comparing sorted lines and by counting how often each order appears. That count
 * replaces the shared random seed for a while and puts the earlier one back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_lines.h"
#include "core/tw_random.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

namespace {

// The length is passed explicitly so that zero bytes inside a case reach the wide text too.
String widened(const std::string& bytes) {
  String s;
  s.assign_widened(bytes.data(), static_cast<int>(bytes.size()));
  return s;
}

// Works on a narrowed copy, so the wide String under test stays as it is.
std::string narrowed(const String& wide) { return bytes_of(wide.narrow_bytes_copy()); }

// An in-place operation returning a count, run on 8-bit text and on its
// UTF-16 twin; both must give the same text and count.
struct LinesEditCase {
  const char* name;
  // Pointers to members, called as (s.*c.narrow)() on the String being tested.
  int (String::*narrow)();
  int (String::*wide)();
  std::string in;
  std::string out;
  // What is counted depends on the operation: line breaks changed, lines removed, or characters
  // added or removed.
  int result;
};

// For crlf the count is of breaks changed, so correct pairs give 0; for lf only the two pairs cut
// to one character count, not the lone \r that is replaced. Duplicate removal respects case and
// keeps repeated blank lines; when the last line goes, the break before it stays. In the sentence
// runs case, two blanks go after a and two after the period, which makes 4.
TEST(Lines, InPlaceEditsAndTheirCounts) {
  const LinesEditCase cases[] = {
      {"crlf", &String::normalize_crlf, &String::normalize_crlf_wide, "a\nb\rc\n\rd", "a\r\nb\r\nc\r\nd", 3},
      {"crlf only pairs", &String::normalize_crlf, &String::normalize_crlf_wide, "a\r\nb\r\n", "a\r\nb\r\n", 0},
      {"crlf only swaps", &String::normalize_crlf, &String::normalize_crlf_wide, "a\n\rb", "a\r\nb", 1},
      {"lf", &String::normalize_lf, &String::normalize_lf_wide, "a\r\nb\n\rc\rd", "a\nb\nc\nd", 2},
      {"duplicates", &String::remove_duplicate_lines, &String::remove_duplicate_lines_wide, "a\r\nb\r\na\r\n\r\n\r\nb",
       "a\r\nb\r\n\r\n\r\n", 2},
      {"duplicates case", &String::remove_duplicate_lines, &String::remove_duplicate_lines_wide, "A\na\nA", "A\na\n",
       1},
      {"trim ends", &String::trim_line_ends, &String::trim_line_ends_wide, "a  \r\nb\t", "a\r\nb", 3},
      {"trim ends blank lines", &String::trim_line_ends, &String::trim_line_ends_wide, " \n\t\n", "\n\n", 2},
      {"trim starts", &String::trim_line_starts, &String::trim_line_starts_wide, " a\r\n\t b\n\n  c", "a\r\nb\n\nc", 5},
      {"collapse", &String::collapse_spaces, &String::collapse_spaces_wide, "a   b", "a b", 2},
      {"collapse end", &String::collapse_spaces, &String::collapse_spaces_wide, "a  ", "a ", 1},
      {"sentence", &String::normalize_sentence_spacing, &String::normalize_sentence_spacing_wide, "End. Next",
       "End.  Next", 1},
      {"sentence runs", &String::normalize_sentence_spacing, &String::normalize_sentence_spacing_wide, "a   b.    c",
       "a b.  c", 4},
      {"sentence end", &String::normalize_sentence_spacing, &String::normalize_sentence_spacing_wide, "End. ", "End.  ",
       1},
  };
  for (const LinesEditCase& c : cases) {
    String s = string_of(c.in);
    EXPECT_EQ((s.*c.narrow)(), c.result) << c.name;
    EXPECT_EQ(bytes_of(s), c.out) << c.name;
    String w = widened(c.in);
    EXPECT_EQ((w.*c.wide)(), c.result) << c.name << " (wide)";
    EXPECT_EQ(narrowed(w), c.out) << c.name << " (wide)";
  }
}

TEST(Lines, CountsAndMeasures) {
  struct Case {
    std::string text;
    // lines leaves out the empty line after a final break while starts includes it: a\r\n has 1
    // line but 2 starts. Both stop at a zero character; the longest line and the word count read
    // past it, so b\0c measures 3 and has two words. On a tie the first line wins: abc at 6, not
    // xyz.
    int lines, starts, longest, longest_start, words, words_start;
  } cases[] = {
      {"", 0, 0, 0, -1, 0, -1},
      {std::string("\0", 1), 0, 1, 1, 0, 0, 0},
      {"a", 1, 1, 1, 0, 1, 0},
      {"a\r\n", 1, 2, 1, 0, 1, 0},
      {"a\r\nb\r\n", 2, 3, 1, 0, 1, 0},
      {"ab\r\n\r\nabc\r\nxyz", 4, 4, 3, 6, 1, 0},
      {"one\ntwo words, three\n\rx", 3, 3, 16, 4, 3, 4},
      {std::string("a\nb\0c\nd", 7), 2, 2, 3, 2, 2, 2},
  };
  for (const Case& c : cases) {
    String s = string_of(c.text);
    String w = widened(c.text);
    EXPECT_EQ(s.line_count(), c.lines) << c.text;
    EXPECT_EQ(w.line_count_wide(), c.lines) << c.text;
    EXPECT_EQ(s.line_start_count(), c.starts) << c.text;
    EXPECT_EQ(w.line_start_count_wide(), c.starts) << c.text;
    // No case expects -2, so a call that failed to set start would show up. Empty text must set it
    // to -1.
    int start = -2;
    EXPECT_EQ(s.longest_line(&start), c.longest) << c.text;
    EXPECT_EQ(start, c.longest_start) << c.text;
    EXPECT_EQ(w.longest_line_wide(&start), c.longest) << c.text;
    EXPECT_EQ(start, c.longest_start) << c.text;
    EXPECT_EQ(s.most_words_in_line(&start), c.words) << c.text;
    EXPECT_EQ(start, c.words_start) << c.text;
    EXPECT_EQ(w.most_words_in_line_wide(&start), c.words) << c.text;
  }
  // A comma parts words just as a blank does. A length of 0 or a null text gives 0.
  EXPECT_EQ(text_count_words("ab cd,e", 7), 3);
  EXPECT_EQ(text_count_words("\xE9t\xE9 x", 5), 2);
  EXPECT_EQ(text_count_words("ab", 0), 0);
  EXPECT_EQ(text_count_words(nullptr, 5), 0);
  // The two Chinese characters count as one word.
  EXPECT_EQ(wtext_count_words(u"\u00e9t\u00e9 \u4e2d\u6587", 6), 2);
}

TEST(Lines, JoinAndRemovePositions) {
  // Breaks between lines become one blank each, and those at the start and end of the text
  // disappear.
  String s("\r\nab\r\ncd\n\rx\r\n");
  s.join_lines();
  EXPECT_EQ(bytes_of(s), "ab cd x");
  String w = widened("\nab\r\ncd\n");
  w.join_lines_wide();
  EXPECT_EQ(narrowed(w), "ab cd");

  ValueVector<int> positions;
  // Positions refer to the text before any removal and need not be in order: 0, 2 and 4 take out
  // a, c and e and leave bdf.
  for (int p : {0, 2, 2, 9, 4}) positions.add(p);  // a repeat and an out-of-range position are passed over
  String t("abcdef");
  t.remove_positions(positions);
  EXPECT_EQ(bytes_of(t), "bdf");
  String tw = widened("abcdef");
  tw.remove_positions_wide(positions);
  EXPECT_EQ(narrowed(tw), "bdf");
}

// Reordering tools on texts with and without a final break. A last line
// without a break must never be joined to the line placed after it, and the
// text keeps ending the way it ended.
TEST(Lines, ReorderingKeepsLinesApart) {
  // When a last line without a break moves up, it receives one: in b\nc\r\na the a gets \n, like
  // the first break in the text, and the line that ends up last loses its own. Indenting also adds
  // to blank lines. Unindenting by one takes a single tab or blank from each line that begins with
  // one, whichever character is passed.
  struct Case {
    std::string in, sorted, descending, reversed, indented, unindented;
  } cases[] = {
      {"b\r\na\r\n", "a\r\nb\r\n", "b\r\na\r\n", "a\r\nb\r\n", "\tb\r\n\ta\r\n", "b\r\na\r\n"},
      {"b\r\nc\r\na", "a\r\nb\r\nc", "c\r\nb\r\na", "a\r\nc\r\nb", "\tb\r\n\tc\r\n\ta", "b\r\nc\r\na"},
      {"b\nc\r\na", "a\nb\nc", "c\r\nb\na", "a\nc\r\nb", "\tb\n\tc\r\n\ta", "b\nc\r\na"},
      {"\t\tx\r\n y\r\nz", "\t\tx\r\n y\r\nz", "z\r\n y\r\n\t\tx", "z\r\n y\r\n\t\tx", "\t\t\tx\r\n\t y\r\n\tz",
       "\tx\r\ny\r\nz"},
      {"only", "only", "only", "only", "\tonly", "only"},
      {"x\r\n\r\n", "\r\nx\r\n", "x\r\n\r\n", "\r\nx\r\n", "\tx\r\n\t\r\n", "x\r\n\r\n"},
  };
  for (const Case& c : cases) {
    String s = string_of(c.in);
    s.sort_lines(false);
    EXPECT_EQ(bytes_of(s), c.sorted) << c.in;
    s = string_of(c.in);
    s.sort_lines(true);
    EXPECT_EQ(bytes_of(s), c.descending) << c.in;
    s = string_of(c.in);
    EXPECT_EQ(bytes_of(s.reversed_lines()), c.reversed) << c.in;
    // reversed_lines returns a new String; the source must be unchanged before reverse_lines
    // alters it in place.
    EXPECT_EQ(bytes_of(s), c.in);
    s.reverse_lines();
    EXPECT_EQ(bytes_of(s), c.reversed) << c.in;
    s = string_of(c.in);
    s.indent_lines(1, '\t');
    EXPECT_EQ(bytes_of(s), c.indented) << c.in;
    s = string_of(c.in);
    s.indent_lines(-1, '\t');
    EXPECT_EQ(bytes_of(s), c.unindented) << c.in;

    String w = widened(c.in);
    w.sort_lines_wide(false);
    EXPECT_EQ(narrowed(w), c.sorted) << c.in;
    w = widened(c.in);
    w.reverse_lines_wide();
    EXPECT_EQ(narrowed(w), c.reversed) << c.in;
    w = widened(c.in);
    w.indent_lines_wide(1, u'\t');
    EXPECT_EQ(narrowed(w), c.indented) << c.in;
  }
  String two("b\r\na\r\n");
  // The return value is the number of lines, 2, though the text ends in a break.
  EXPECT_EQ(two.sort_lines(), 2);
  String spaces("\t\tx\r\n  y");
  // A negative count removes tabs as well as blanks, even though a blank is passed.
  spaces.indent_lines(-2, ' ');
  EXPECT_EQ(bytes_of(spaces), "x\r\ny");
  spaces.indent_lines(2, ' ');
  EXPECT_EQ(bytes_of(spaces), "  x\r\n  y");
}

// Splits at \n and sorts the pieces, so two texts compare equal when they hold the same lines in
// whatever order. A final \n yields an extra empty piece, which callers must cut off first or have
// on both sides.
std::vector<std::string> sorted_lines(std::string text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(Lines, ShuffleKeepsEveryLineAndTheMark) {
  const std::string body = "one\ntwo\nthree\nfour\nfive\nsix";
  for (int round = 0; round < 20; ++round) {
    String s = string_of(body);
    s.shuffle_lines();
    EXPECT_EQ(sorted_lines(bytes_of(s)), sorted_lines(body));
    // The body has no final break, so whichever line comes last must not bring one along.
    EXPECT_NE(bytes_of(s).back(), '\n');

    String marked = string_of("\xEF\xBB\xBF" + body + "\n");
    marked.shuffle_lines();
    std::string text = bytes_of(marked);
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.back(), '\n');
    // Drops the three mark bytes and the final \n: of 31 bytes, 27 remain, the length of body.
    EXPECT_EQ(sorted_lines(text.substr(3, text.size() - 4)), sorted_lines(body));

    String le = string_of("\xFF\xFE");
    String be = string_of("\xFE\xFF");
    String body_wide = widened(body);
    // The little-endian text must be appended first, because the swap below turns body_wide itself
    // into big-endian.
    le.append_string(body_wide);
    body_wide.swap_byte_pairs();
    be.append_string(body_wide);
    // These are calls to the 8-bit method on UTF-16 content: the mark at the front has to be
    // recognised, since cutting after a single \n byte would split a two-byte character.
    le.shuffle_lines();
    be.shuffle_lines();
    ASSERT_EQ(bytes_of(le).substr(0, 2), "\xFF\xFE");
    ASSERT_EQ(bytes_of(be).substr(0, 2), "\xFE\xFF");
    String le_body = string_of(bytes_of(le).substr(2));
    String be_body = string_of(bytes_of(be).substr(2));
    // Back to little-endian, the order that narrowed expects.
    be_body.swap_byte_pairs();
    EXPECT_EQ(sorted_lines(narrowed(le_body)), sorted_lines(body));
    EXPECT_EQ(sorted_lines(narrowed(be_body)), sorted_lines(body));
  }
}

// Every order of four lines comes up about as often as every other: 24,000
// shuffles give each of the 24 orders 1,000 times on average, and a fair
// shuffle stays within 15% of that (five standard deviations), where a
// shuffle that swaps each line with any line misses by far more.
TEST(Lines, ShuffleGivesEveryOrderEquallyOften) {
  struct Case {
    const char* name;
    // The tools are plain functions taking a String, so the 8-bit and wide forms fit the same
    // pointer type.
    int (*tool)(String&);
    bool wide;
  } cases[] = {
      {"8-bit", text_tool_shuffle_lines, false},
      {"UTF-16", text_tool_shuffle_lines_wide, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // random_seed hands back the earlier seed, kept so that other tests aren't left with the fixed
    // one.
    uint64_t previous = random_seed(0x5EED1234u);
    std::map<std::string, int> seen;
    for (int round = 0; round < 24000; ++round) {
      // Starting from the same order in each round makes the result depend on one shuffle alone.
      String s = c.wide ? widened("a\nb\nc\nd") : string_of("a\nb\nc\nd");
      c.tool(s);
      ++seen[c.wide ? narrowed(s) : bytes_of(s)];
    }
    // Restored before the assertion, because a failing ASSERT_EQ leaves the test at once.
    random_seed(previous);
    // Four different lines have 4 * 3 * 2 * 1 = 24 orders.
    ASSERT_EQ(seen.size(), 24u);
    for (const auto& [order, count] : seen) {
      EXPECT_EQ(sorted_lines(order), sorted_lines("a\nb\nc\nd")) << order;
      EXPECT_GT(count, 850) << order;
      EXPECT_LT(count, 1150) << order;
    }
  }
}

// An empty entry ends the list, so content that begins with a zero gives no strings even if text
// follows. The last string may lack its zero. Content of length 0 still gives one empty string.
TEST(Lines, SplitZeroList) {
  struct Case {
    std::string content;
    std::vector<std::string> texts;
  } cases[] = {
      {std::string("a\0bc\0\0", 6), {"a", "bc"}},
      {std::string("a\0bc", 4), {"a", "bc"}},
      {std::string("\0a", 2), {}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    PointerVector<String> list;
    EXPECT_EQ(string_of(c.content).split_zero_list(list), static_cast<int>(c.texts.size()));
    std::vector<std::string> got;
    for (int i = 0; i < list.count; ++i) got.push_back(bytes_of(*list.at(i)));
    EXPECT_EQ(got, c.texts);
    PointerVector<String> wide;
    widened(c.content).split_zero_list_wide(wide);
    // Must stop on a mismatch, since the loop below uses the wide count to index the expected
    // texts.
    ASSERT_EQ(wide.count, list.count);
    for (int i = 0; i < wide.count; ++i) EXPECT_EQ(narrowed(*wide.at(i)), c.texts[i]);
  }
}

TEST(Lines, CaseSpacesAndTextTools) {
  String s("  a\tb\r\n\r\nc  ");
  s.simplify_whitespace();
  EXPECT_EQ(bytes_of(s), "a b c");

  String title("hello world");
  // The result counts letters changed: 10 of the 11 characters, as the blank has no case.
  EXPECT_EQ(title.to_upper(), 10);
  EXPECT_EQ(bytes_of(title), "HELLO WORLD");
  EXPECT_EQ(title.to_lower(), 10);
  String latin("\xC9t\xC9");
  EXPECT_EQ(latin.to_lower_latin(), 2);
  EXPECT_EQ(bytes_of(latin), "\xE9t\xE9");
  // Reports whether anything changed, so the second call on the same text returns false.
  EXPECT_TRUE(title.capitalize_first());
  EXPECT_FALSE(title.capitalize_first());
  EXPECT_EQ(bytes_of(title), "Hello world");
  String wide;
  wide.assign_wide(u"\u00e9a");
  // Puts a zero inside the text: é and a are raised, while the b at index 3 keeps its case.
  wide.append_wchar(0);
  wide.append_wide(u"b");
  EXPECT_EQ(wide.to_upper_wide(), 2);  // up to the first zero character
  EXPECT_EQ(wide.wdata()[0], u'\u00c9');
  EXPECT_EQ(wide.wdata()[3], u'b');

  // The result is what the tool returns, which can differ from the method: sorting gives 0 here,
  // though sort_lines returns a line count. Hex decoding passes over blanks and tabs and returns
  // the bytes produced, 3 for ABC.
  struct Tool {
    TextTool tool;
    const char* in;
    const char* out;
    int result;
  } tools[] = {
      {text_tool_sort_lines, "b\na", "a\nb", 0},      {text_tool_sort_lines_descending, "a\nb", "b\na", 0},
      {text_tool_reverse, "abc", "cba", 0},           {text_tool_reverse_lines, "a\nb", "b\na", 0},
      {text_tool_unindent, "\t\ta\n b", "\ta\nb", 0}, {text_tool_indent_space, "a\nb", " a\n b", 0},
      {text_tool_hex_decode, "41 42\t43", "ABC", 3},  {text_tool_hex_encode, "AB", "4142", 0},
      {text_tool_trim_line_ends, "a \nb", "a\nb", 1}, {text_tool_remove_duplicate_lines, "a\na", "a\n", 1},
      {text_tool_upper_latin, "\xE9x", "\xC9X", 0},
  };
  for (const Tool& t : tools) {
    String text(t.in);
    EXPECT_EQ(t.tool(text), t.result) << t.in;
    EXPECT_EQ(bytes_of(text), t.out) << t.in;
  }
}

}  // namespace

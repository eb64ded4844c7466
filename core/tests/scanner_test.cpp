/*
 * Drives the text scanner methods of Streng, which read at a current position and move it past
 * what they accept. Most tests are tables: each row gives an input, a call, the expected result
 * and the position afterwards, because a failed read should normally give its input back. Many
 * inputs are run a second time as two-byte text, where positions double. The last tests cover the
 * small pattern language of scan_pattern, for which a mismatch returns false but a malformed
 * pattern ends the program.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_find_flags.h"
#include "core/tw_parse.h"
#include "core/tw_scanner.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"

namespace {

// Writing leaves the position at the end, so it has to go back to 0 before anything can be read.
// The length comes from the string, so zero bytes inside the text are kept.
Streng scanner_over(const std::string& text) {
  Streng s;
  s.write(text.data(), static_cast<int>(text.size()));
  s.seek(0);
  return s;
}

TEST(Scanner, ExpectFixedTexts) {
  // A miss leaves the position at 0 with one exception: expect_wchar with a single byte left fails
  // but has used up that byte. CR LF counts as one newline of 2 bytes, while LF LF gives only its
  // first. expect_word also takes the blanks that follow, so "if  x" ends at 4, and it fails on
  // "if(", where expect_whole_word would be content.
  struct Case {
    const char* name;
    std::string input;
    bool (*run)(Streng&);
    bool ok;
    int position;
  } cases[] = {
      {"char", "ab", [](Streng& s) { return s.expect_char('a'); }, true, 1},
      {"char miss", "ab", [](Streng& s) { return s.expect_char('b'); }, false, 0},
      {"char at end", "a", [](Streng& s) { return s.expect_char_at_end('a'); }, true, 1},
      {"char not at end", "ab", [](Streng& s) { return s.expect_char_at_end('a'); }, false, 0},
      {"wchar", std::string("a\0b", 3), [](Streng& s) { return s.expect_wchar(u'a'); }, true, 2},
      {"wchar one byte left", "a", [](Streng& s) { return s.expect_wchar(u'a'); }, false, 1},
      {"newline CR LF", "\r\nx", [](Streng& s) { return s.expect_newline(); }, true, 2},
      {"newline LF LF", "\n\nx", [](Streng& s) { return s.expect_newline(); }, true, 1},
      {"text", "hello", [](Streng& s) { return s.expect_text("hel"); }, true, 3},
      {"text case", "hello", [](Streng& s) { return s.expect_text("HEL"); }, false, 0},
      {"text null", "hello", [](Streng& s) { return s.expect_text(nullptr); }, false, 0},
      {"text longer than input", "he", [](Streng& s) { return s.expect_text("hello"); }, false, 0},
      {"text nocase", "hello", [](Streng& s) { return s.expect_text_nocase("HEL"); }, true, 3},
      {"text_n nocase", "hello", [](Streng& s) { return s.expect_text_n("HELP", kFindNoCase, 3); }, true, 3},
      {"text_n empty", "hello", [](Streng& s) { return s.expect_text_n("", kFindNoCase, 3); }, false, 0},
      {"text at end", "end", [](Streng& s) { return s.expect_text_at_end("end"); }, true, 3},
      {"text not at end", "ends", [](Streng& s) { return s.expect_text_at_end("end"); }, false, 0},
      {"whole word", "for(", [](Streng& s) { return s.expect_whole_word("for"); }, true, 3},
      {"whole word inside a word", "format", [](Streng& s) { return s.expect_whole_word("for"); }, false, 0},
      {"word with blanks", "if  x", [](Streng& s) { return s.expect_word("if"); }, true, 4},
      {"word at end", "if", [](Streng& s) { return s.expect_word("if"); }, true, 2},
      {"word glued", "if(", [](Streng& s) { return s.expect_word("if"); }, false, 0},
      {"raw word", "go \tnow", [](Streng& s) { return s.expect_raw_word("go"); }, true, 4},
      {"raw word glued", "gone", [](Streng& s) { return s.expect_raw_word("go"); }, false, 0},
      {"raw", "xyz", [](Streng& s) { return s.expect_raw("xy", 2); }, true, 2},
      {"raw miss", "xyz", [](Streng& s) { return s.expect_raw_cstr("xz"); }, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh scanner for each row keeps a position left by one case out of the next.
    Streng s = scanner_over(c.input);
    EXPECT_EQ(c.run(s), c.ok);
    EXPECT_EQ(s.position(), c.position);
  }
}

// The lists end with a null pointer, and the result is the 1-based place of the text that matched,
// or 0 for none.
TEST(Scanner, ListsOfTexts) {
  Streng s = scanner_over("one");
  // "on" follows but does not end the input: it is given back.
  EXPECT_EQ(scanner_expect_keyword(s, "on", "one", nullptr), 2);
  EXPECT_EQ(s.position(), 3);

  Streng t = scanner_over("Beta gamma");
  EXPECT_EQ(scanner_expect_any(t, "alpha", "beta", nullptr), 0);
  // The case-sensitive call before this one failed without moving, so the same word can be tried
  // again.
  EXPECT_EQ(scanner_expect_any_nocase(t, "alpha", "beta", nullptr), 2);
  t.skip_whitespace();
  // "g" does match the first letter, but a letter follows it, so the search goes on to the second
  // entry.
  EXPECT_EQ(scanner_expect_word(t, "g", "gamma", nullptr), 2);

  Streng u = scanner_over("var_x var");
  // The underscore counts as part of a word, so "var" is refused inside "var_x" and the second
  // entry wins.
  EXPECT_EQ(scanner_expect_whole_word(u, "var", "var_x", nullptr), 2);
  EXPECT_EQ(u.skip_whitespace(), 1);
  EXPECT_EQ(scanner_expect_whole_word(u, "var", nullptr), 1);
  // The input is used up here; the end counts as success although there is no blank to skip.
  EXPECT_EQ(u.skip_whitespace_or_end(), 1);
}

// Without kParseThousands the comma ends the number, so "1,234" gives "1" and position 1. A point
// may end a number or start one, but it needs a digit on at least one side.
TEST(Scanner, Numbers) {
  struct Case {
    std::string input;
    int flags;
    bool ok;
    const char* text;
    int position;
  } cases[] = {
      {"-12.5x", 0, true, "-12.5", 5},
      {"-x", 0, false, "", 0},
      {"1,234", kParseThousands, true, "1,234", 5},
      {"1,234", 0, true, "1", 1},
      {"7.", 0, true, "7.", 2},
      {".5", 0, true, ".5", 2},
      {".x", 0, false, "", 0},
      {"+3", kParseNoSign, false, "", 0},
      {"", 0, false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Streng s = scanner_over(c.input);
    String out("pre");
    EXPECT_EQ(s.read_number_text(out, c.flags), c.ok);
    // The text is appended, so "pre" stays in front, and a failed read adds nothing.
    EXPECT_EQ(bytes_of(out), std::string("pre") + c.text);
    EXPECT_EQ(s.position(), c.position);

    // Copying character by character widens ASCII to two-byte units, so the same table serves the
    // wide reader with twice the byte position.
    std::u16string wide(c.input.begin(), c.input.end());
    Streng w;
    w.write(wide.data(), static_cast<int>(wide.size() * 2));
    w.seek(0);
    String wout;
    EXPECT_EQ(w.read_number_text_wide(wout, c.flags), c.ok);
    std::string narrowed;
    for (int i = 0; i < wout.length_wide(); ++i) narrowed += static_cast<char>(wout.w_str()[i]);
    EXPECT_EQ(narrowed, c.text);
    EXPECT_EQ(w.position(), c.position * 2);
  }

  Streng s = scanner_over("-42 17 x 99");
  int value = 0;
  double number = 0;
  EXPECT_TRUE(s.read_int(value, true));
  EXPECT_EQ(value, -42);
  s.skip_whitespace();
  // 17 is a number but not the end of the input, so the read fails and goes back to position 4,
  // where read_number then takes it.
  EXPECT_FALSE(s.read_int_at_end(value, false));
  EXPECT_EQ(s.position(), 4);
  EXPECT_TRUE(s.read_number(number, 0));
  EXPECT_EQ(number, 17.0);
  s.skip_whitespace();
  EXPECT_FALSE(s.read_int(value, true));
  // Steps over the x and its blank so that 99, which does end the input, comes next.
  s.skip(2);
  EXPECT_TRUE(s.read_int_at_end(value, false));
  EXPECT_EQ(value, 99);

  Streng h = scanner_over("1aFg");
  String hex;
  EXPECT_TRUE(h.read_hex_digits(&hex));
  EXPECT_EQ(bytes_of(hex), "1aF");
  // The position is at g, which is not a hex digit. A null output is accepted, and neither this
  // call nor read_digit finds anything to take.
  EXPECT_FALSE(h.read_hex_digits(nullptr));
  EXPECT_EQ(h.position(), 3);
  EXPECT_EQ(h.read_digit(), 0);
}

TEST(Scanner, IdentifiersAndDelimitedTexts) {
  Streng s = scanner_over("_ab1-c 9x");
  String out;
  EXPECT_TRUE(s.read_identifier(out));
  EXPECT_EQ(bytes_of(out), "_ab1");
  // Position 7 is the 9 of "9x": digits may continue an identifier, as in _ab1, but not begin one.
  s.seek(7);
  EXPECT_FALSE(s.read_identifier(out));
  EXPECT_EQ(s.position(), 7);

  std::u16string wide = u"ab-c d";
  Streng w;
  w.write(wide.data(), static_cast<int>(wide.size() * 2));
  w.seek(0);
  EXPECT_TRUE(w.read_identifier_wide_strict(out));
  EXPECT_EQ(out.length_wide(), 2);
  // From the same start the strict reader stopped at the hyphen after 2 characters; the other one
  // accepts it and reads "ab-c".
  w.seek(0);
  EXPECT_TRUE(w.read_identifier_wide(out));
  EXPECT_EQ(out.length_wide(), 4);

  constexpr int kDoubledAndDropped = Streng::kScanDoubledCloseIsText | Streng::kScanDropDelimiters;
  // With the doubled flag, each pair of quotes inside becomes one quote of text. Without it, the
  // second quote of "a""b" closes the text, leaving position 3. With no flags the delimiters stay
  // in the result.
  struct Case {
    std::string input;
    int flags;
    bool ok;
    const char* text;
    int position;
  } cases[] = {
      {"\"say \"\"hi\"\" now\" x", kDoubledAndDropped, true, "say \"hi\" now", 16},
      {"\"a\"\"b\"", Streng::kScanDropDelimiters, true, "a", 3},
      {"\"ab\" c", 0, true, "\"ab\"", 4},
      {"\"open", kDoubledAndDropped, false, "", 0},
      {"x\"ab\"", 0, false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Streng q = scanner_over(c.input);
    EXPECT_EQ(q.read_quoted('"', out, c.flags), c.ok);
    // out is shared by all rows, so the empty text expected after a failure shows that the reader
    // clears what an earlier row left.
    EXPECT_EQ(bytes_of(out), c.text);
    EXPECT_EQ(q.position(), c.position);

    std::u16string wide_input(c.input.begin(), c.input.end());
    Streng qw;
    qw.write(wide_input.data(), static_cast<int>(wide_input.size() * 2));
    qw.seek(0);
    EXPECT_EQ(qw.read_quoted_wide(u'"', out, c.flags), c.ok);
    EXPECT_EQ(out.length_wide(), static_cast<int>(std::string(c.text).size()));
    EXPECT_EQ(qw.position(), c.position * 2);
  }

  Streng b = scanner_over("[x[y]] z");
  EXPECT_TRUE(b.read_delimited('[', ']', out, 0));
  // Nesting is not counted: the first ] closes the text although a second [ was opened, and the
  // last ] stays unread.
  EXPECT_EQ(bytes_of(out), "[x[y]");
}

TEST(Scanner, ReadUntil) {
  // Normally the match is consumed but left out of the text, so "ab;cd" gives "ab" and position 3.
  // kScanKeepMatch adds it to the text, and kScanStopBeforeMatch leaves it unread. With kFindSet
  // any one character of the text ends the read. A missing match fails at position 0, unless
  // kScanMissingReadsRest turns it into a successful read of the rest.
  struct Case {
    const char* name;
    std::string input;
    bool (*run)(Streng&, String*);
    bool ok;
    const char* text;
    int position;
  } cases[] = {
      {"char", "ab;cd", [](Streng& s, String* o) { return s.read_until_char(';', o, 0); }, true, "ab", 3},
      {"char kept", "ab;cd", [](Streng& s, String* o) { return s.read_until_char(';', o, Streng::kScanKeepMatch); },
       true, "ab;", 3},
      {"char nocase", "abXcd", [](Streng& s, String* o) { return s.read_until_char('x', o, kCharFindNoCase); }, true,
       "ab", 3},
      {"char missing", "abcd", [](Streng& s, String* o) { return s.read_until_char(';', o, 0); }, false, "", 0},
      {"text", "a-->b", [](Streng& s, String* o) { return s.read_until_text("-->", o, 0); }, true, "a", 4},
      {"text stop before", "a-->b",
       [](Streng& s, String* o) { return s.read_until_text("-->", o, Streng::kScanStopBeforeMatch); }, true, "a", 1},
      {"text included", "a-->b",
       [](Streng& s, String* o) { return s.read_until_text("-->", o, Streng::kScanKeepMatch); }, true, "a-->", 4},
      {"text set", "ab,c", [](Streng& s, String* o) { return s.read_until_text(",;", o, kFindSet); }, true, "ab", 3},
      {"text missing", "abc", [](Streng& s, String* o) { return s.read_until_text("x", o, 0); }, false, "", 0},
      {"text missing takes rest", "abc",
       [](Streng& s, String* o) { return s.read_until_text("x", o, Streng::kScanMissingReadsRest); }, true, "abc", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Streng s = scanner_over(c.input);
    String out;
    EXPECT_EQ(c.run(s, &out), c.ok);
    EXPECT_EQ(bytes_of(out), c.text);
    EXPECT_EQ(s.position(), c.position);
    // The second run passes no output string and must give the same result and position, so a
    // caller can skip text without collecting it.
    Streng t = scanner_over(c.input);
    EXPECT_EQ(c.run(t, nullptr), c.ok);
    EXPECT_EQ(t.position(), c.position);
  }
}

TEST(Scanner, TokenPatterns) {
  // An optional sign, any number of digits, a point, then at least one digit. "12" fails for want
  // of the point and "1." for want of a digit after it, while ".5" passes because #* accepts none.
  const char* decimal = "o('+'|'-')#*'.'#+";
  // Nothing ties this pattern to the end of the input, so "42abc" gives "42" and leaves the
  // letters unread; a closing ^ would demand the end.
  const char* integer = "o('+'|'-')#+";
  // Items joined by & test the same input: in u&'A'l* on "Abc" both sides look at the A, which
  // enters the token once, and u&'B' fails on it. A bar with nothing after it is an empty
  // alternative, so 'x'|'y'| succeeds on "z" with an empty token.
  struct Case {
    const char* pattern;
    std::string input;
    bool ok;
    const char* token;
  } cases[] = {
      {decimal, "+3.25", true, "+3.25"},
      {decimal, ".5", true, ".5"},
      {decimal, "-0.0", true, "-0.0"},
      {decimal, "12", false, ""},
      {decimal, "1.", false, ""},
      {integer, "42abc", true, "42"},
      {integer, "-7", true, "-7"},
      {integer, "x", false, ""},
      {"c65", "AB", true, "A"},
      {"c65", "B", false, ""},
      {"!#", "x1", true, "x"},
      {"!#", "1", false, ""},
      {"!#", "", false, ""},
      {"a+^", "abc", true, "abc"},
      {"a+^", "ab1", false, ""},
      {"'it''s'", "it's", true, "it's"},
      {"s+_'='", "key  =v", true, "key  ="},
      {"d`", "'a''b' rest", true, "'a''b'"},
      {"d\"", "\"open", false, ""},
      {"n", "-12.5e", true, "-12.5"},
      {"n", "+x", false, ""},
      {"N", "1,234.5;", true, "1,234.5"},
      {"'x'|'y'|", "z", true, ""},
      {"u&'A'l*", "Abc", true, "Abc"},
      {"u&'B'", "Abc", false, ""},
      {":#a", "1", false, ""},
      {"('a'|'b')*'c'", "abbac", true, "abbac"},
      {"o?", "", true, ""},
      // At the end '?' gives its 'o' result; its suffix goes with it.
      {"o?*", "", true, ""},
      {"o?+|'x'", "", true, ""},
      {"o?&'y'", "", false, ""},
      {"?", "", false, ""},
      {"e", "\xE9", true, "\xE9"},
      {"l$u", "a B", true, "a B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.input);
    Streng s = scanner_over(c.input);
    // Starts with junk because scan_pattern replaces the token instead of appending, and empties
    // it on failure.
    String token("junk");
    EXPECT_EQ(s.scan_pattern(token, c.pattern), c.ok);
    EXPECT_EQ(bytes_of(token), c.token);
    if (c.ok) {
      // In these rows the token is exactly the input consumed, so its length is also the position;
      // look-ahead breaks that and is checked separately below.
      EXPECT_EQ(s.position(), static_cast<int>(std::string(c.token).size()));
    } else {
      EXPECT_EQ(s.position(), 0);
    }
  }
  Streng s = scanner_over("x");
  String token;
  EXPECT_FALSE(s.scan_pattern(token, nullptr));

  // A look-ahead item returns to its start but keeps what it collected.
  Streng look = scanner_over("12");
  EXPECT_TRUE(look.scan_pattern(token, ":##"));
  // The first # collects the 1 and goes back, then the second collects it again, so the token
  // holds two characters while the position advanced by one.
  EXPECT_EQ(bytes_of(token), "11");
  EXPECT_EQ(look.position(), 1);
}

// An unclosed group and an unknown item are errors in the calling program, so they exit with code
// 255 where a mere mismatch would return false.
TEST(ScannerDeathTest, MalformedPatternsAreInternalErrors) {
  EXPECT_EXIT(
      {
        Streng s = scanner_over("a");
        String t;
        s.scan_pattern(t, "('a'");
      },
      testing::ExitedWithCode(255), "Line: 26159");
  EXPECT_EXIT(
      {
        Streng s = scanner_over("a");
        String t;
        s.scan_pattern(t, "%");
      },
      testing::ExitedWithCode(255), "Line: 26356");
  // A pattern that ends after an item's prefixes: the error comes without a
  // read past the pattern (a heap copy of exactly its size, so the
  // sanitizer sees any such read).
  struct Case {
    const char* pattern;
    const char* input;
  } cases[] = {{"o", ""}, {"o!", "x"}, {"'x'o", "x"}, {"#:", "1"}};
  // Each input lets the scan reach the broken end: 'x'o must first match its x, and #: its digit.
  // The copy includes the terminator, so reading that is allowed, but one byte more lies outside
  // the block.
  for (const Case& c : cases) {
    const char* pattern = c.pattern;
    SCOPED_TRACE(pattern);
    EXPECT_EXIT(
        {
          size_t n = std::strlen(pattern) + 1;
          std::unique_ptr<char[]> exact(new char[n]);
          std::memcpy(exact.get(), pattern, n);
          Streng s = scanner_over(c.input);
          String t;
          s.scan_pattern(t, exact.get());
        },
        testing::ExitedWithCode(255), "Line: 26356");
  }
}

}  // namespace

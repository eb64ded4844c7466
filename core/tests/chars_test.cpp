/*
 * Checks character classes and case maps at three levels: ASCII rules on an int that may be a
 * sign-extended byte, Windows-1252 letters, and UTF-16 units. The UTF-16 functions take their
 * answers from the global g_case_hooks when it is filled, so one test runs with the hooks emptied
 * by a fixture and another with the hooks the process has installed. The last test covers reads
 * and writes by index on String, by byte and by 16-bit character.
 */
#include <gtest/gtest.h>

#include "core/tw_chars.h"
#include "core/tw_string.h"

namespace {

// Empties the UTF-16 case hooks for one test, so the built-in rules answer.
class CharsWithoutHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before it is cleared: the table is shared by the whole process, and the tests that
    // expect Greek and Cyrillic pairs would fail if it stayed empty.
    saved_ = g_case_hooks;
    g_case_hooks = CaseHooks{};
  }
  void TearDown() override { g_case_hooks = saved_; }
  CaseHooks saved_{};
};

TEST(CharsAscii, ClassesOnSignedAndHighBytes) {
  // The code is an int, not a char, so that a row can hold a negative byte or a value above 255.
  // The rows -23 and 0xE9 are the same byte and must give the same answers.
  struct Case {
    int c;
    bool alpha, word, space, word_break, sentence_end, ascii;
  } cases[] = {
      {'a', true, true, false, false, false, true},
      {'Z', true, true, false, false, false, true},
      {'_', false, true, false, false, false, true},
      {'7', false, true, false, false, false, true},
      {' ', false, false, true, true, false, true},
      {'\n', false, false, true, false, true, true},
      {'.', false, false, false, false, true, true},
      {'-', false, false, false, true, false, true},
      {0, false, false, false, true, false, true},
      {-23, false, false, false, false, false, false},  // 0xE9 as a signed byte
      {0xE9, false, false, false, false, false, false},
      {0x100 + '/', false, false, false, true, false, false},  // low byte only
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.c);
    EXPECT_EQ(char_is_alpha(k.c), k.alpha);
    EXPECT_EQ(char_is_word(k.c), k.word);
    EXPECT_EQ(char_is_space(k.c), k.space);
    EXPECT_EQ(char_is_word_break(k.c), k.word_break);
    EXPECT_EQ(char_is_sentence_end(k.c), k.sentence_end);
    EXPECT_EQ(char_is_ascii(k.c), k.ascii);
  }
  EXPECT_TRUE(char_is_hex_digit('f'));
  EXPECT_FALSE(char_is_hex_digit('g'));
  EXPECT_TRUE(char_is_digit_or_minus('-'));
  EXPECT_TRUE(char_is_digit_or_point('.'));
  EXPECT_TRUE(char_is_not_digit('x'));
  // With true, high bytes count as word characters in signed form (-23) and unsigned form (200)
  // alike; ASCII punctuation is still refused.
  EXPECT_TRUE(char_is_word_or_high(-23, true));
  EXPECT_FALSE(char_is_word_or_high(-23, false));
  EXPECT_TRUE(char_is_word_or_high(200, true));
  EXPECT_FALSE(char_is_word_or_high('!', true));
  // The ASCII maps return anything but an ASCII letter unchanged, sign included: -23 must not come
  // back as 233.
  EXPECT_EQ(char_to_upper(0xE9), 0xE9);
  EXPECT_EQ(char_to_upper(-23), -23);
  EXPECT_EQ(char_to_upper('q'), 'Q');
  EXPECT_EQ(char_to_lower('Q'), 'q');
}

TEST(CharsLatin, Windows1252LettersAndMaps) {
  EXPECT_EQ(char_to_upper_latin(0xE9), 0xC9);
  // Most pairs lie 0x20 apart, as 0xE9 and 0xC9 do, but 0xFF - 0x20 is 0xDF, the sharp s. The
  // capital of 0xFF is at 0x9F in Windows-1252, so this pair needs a rule of its own.
  EXPECT_EQ(char_to_upper_latin(0xFF), 0x9F);
  EXPECT_EQ(char_to_lower_latin(0x9F), 0xFF);
  EXPECT_EQ(char_to_lower_latin(0xC9), 0xE9);
  // 0xD7 and 0xF7 are the multiplication and division signs. They lie 0x20 apart among the
  // letters, so a plain offset rule would turn one into the other.
  EXPECT_EQ(char_to_lower_latin(0xD7), 0xD7);
  EXPECT_EQ(char_to_upper_latin(0xF7), 0xF7);
  EXPECT_FALSE(char_is_alpha_latin(0xD7));
  EXPECT_FALSE(char_is_alpha_latin(0xF7));
  EXPECT_FALSE(char_is_alpha_latin(0xAA));
  EXPECT_TRUE(char_is_alpha_latin(0x9F));
  EXPECT_TRUE(char_is_upper_latin(0x9F));
  EXPECT_TRUE(char_is_lower_latin(0xFF));
  // The sharp s has no capital in this code page and counts as neither upper nor lower.
  EXPECT_FALSE(char_is_upper_latin(0xDF));
  EXPECT_FALSE(char_is_lower_latin(0xDF));
}

TEST_F(CharsWithoutHooks, BuiltInLatin1Rules) {
  // In Unicode the capital of 0xFF is 0x178, outside the byte range, and not 0x9F as in
  // Windows-1252.
  EXPECT_TRUE(wchar_is_upper(0x178));
  EXPECT_EQ(wchar_to_lower(0x178), 0xFF);
  EXPECT_EQ(wchar_to_upper(0xFF), 0x178);
  for (int c : {0xD7, 0xF7}) {
    EXPECT_EQ(wchar_to_lower(c), c);
    EXPECT_EQ(wchar_to_upper(c), c);
  }
  EXPECT_EQ(wchar_to_upper(0xE9), 0xC9);
  EXPECT_EQ(wchar_to_lower(0x391), 0x391);  // Greek is outside the built-in rules
  EXPECT_FALSE(wchar_is_alpha(0xE9));       // ASCII letters only
  // The case tests reach further than the letter test: 0xE0 is lower although 0xE9 is no letter
  // here.
  EXPECT_TRUE(wchar_is_lower(0xE0));
  EXPECT_TRUE(wchar_is_word('_'));
}

// With the platform's hooks in place (ICU), the UTF-16 functions know all of
// Unicode's simple case pairs and letters.
TEST(CharsWide, HooksDecideBelow0x10000) {
  struct Case {
    int c;
    bool lower, upper, alpha;
    int to_lower, to_upper;
  } cases[] = {
      {'A', false, true, true, 'a', 'A'},
      {0xE9, true, false, true, 0xE9, 0xC9},
      {0x3B1, true, false, true, 0x3B1, 0x391},  // Greek alpha
      {0x416, false, true, true, 0x436, 0x416},  // Cyrillic Zhe
      {0x178, false, true, true, 0xFF, 0x178},
      {0xD7, false, false, false, 0xD7, 0xD7},
      {'5', false, false, false, '5', '5'},
      {0x4E2D, false, false, true, 0x4E2D, 0x4E2D},  // CJK letter without case
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.c);
    EXPECT_EQ(wchar_is_lower(k.c), k.lower);
    EXPECT_EQ(wchar_is_upper(k.c), k.upper);
    EXPECT_EQ(wchar_is_alpha(k.c), k.alpha);
    EXPECT_EQ(wchar_to_lower(k.c), k.to_lower);
    EXPECT_EQ(wchar_to_upper(k.c), k.to_upper);
  }
  // Beyond 16 bits the tests are false and the maps see the low 16 bits.
  EXPECT_FALSE(wchar_is_alpha(0x10041));
  // 0x10041 & 0xFFFF is 0x41, 'A', which maps to 'a'.
  EXPECT_EQ(wchar_to_lower(0x10041), 'a');
  // 0x36F and 0xFE2F are the last places of two blocks of combining marks; 0x370 already belongs
  // to Greek.
  EXPECT_TRUE(wchar_is_combining_mark(0x36F));
  EXPECT_FALSE(wchar_is_combining_mark(0x370));
  EXPECT_TRUE(wchar_is_combining_mark(0xFE2F));
}

TEST(StringChars, AccessByIndex) {
  String s;
  s.assign_wide(u"ab");
  EXPECT_EQ(s.wchar_at(1), 'b');
  // The index counts 16-bit characters, not bytes: "ab" takes four bytes, so 2 is already past the
  // end and reads as 0.
  EXPECT_EQ(s.wchar_at(2), 0);
  EXPECT_EQ(s.wchar_at(-1), 0);
  EXPECT_TRUE(s.set_wchar_at(0, u'\u0416'));
  EXPECT_FALSE(s.set_wchar_at(2, 'x'));
  EXPECT_EQ(s.wchar_at(0), 0x416);
  String odd("abc");
  EXPECT_EQ(odd.wchar_at(1), 0);  // three bytes hold one whole character
  EXPECT_TRUE(odd.set_char_at(2, 'Z'));
  EXPECT_FALSE(odd.set_char_at(3, 'Z'));
  // Valid places run from 0 to length - 1. The comparison that follows also shows that the refused
  // writes left the text and its terminator alone.
  EXPECT_FALSE(odd.set_char_at(-1, 'Z'));
  EXPECT_STREQ(odd.c_str(), "abZ");
}

}  // namespace

/*
 * Checks conversion between byte strings and UTF-16 for a range of code pages, mostly through
 * tables of input and wanted output. The helpers decode and encode convert in two calls, one for
 * the size and one into a buffer of exactly that size, and turn a failure into text so that a
 * table can hold it beside ordinary results. Other checks call the conversion functions directly,
 * where the length argument, the buffer size or the last error is the point. The encoder for a
 * single code point is tested by itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/codepage.h"
#include "platform/kernel.h"

namespace {

// Decodes with the needed count first, as callers do; "<fail N>" with the
// error on failure.
std::u16string decode(UINT page, DWORD flags, const std::string& bytes) {
  int n = MultiByteToWideChar(page, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  // A count of 0 is taken as failure, so empty input would land here too. Only the last digit of
  // the error is kept: 1113 gives 3, 1004 gives 4 and 87 gives 7.
  if (n == 0) return u"<fail " + std::u16string(1, static_cast<char16_t>('0' + GetLastError() % 10)) + u">";
  std::u16string out(static_cast<size_t>(n), u'\0');
  // The buffer has no spare room, so the second call must return the same count as the first.
  EXPECT_EQ(MultiByteToWideChar(page, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
  return out;
}

// Works in two calls like decode, but keeps the whole error number, as in "<fail 1004>".
// default_char and used go to both calls, so arguments the size call refuses are reported before
// any buffer is made.
std::string encode(UINT page, DWORD flags, const std::u16string& text, const char* default_char = nullptr,
                   BOOL* used = nullptr) {
  int n = WideCharToMultiByte(page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0, default_char, used);
  if (n == 0) return "<fail " + std::to_string(GetLastError()) + ">";
  std::string out(static_cast<size_t>(n), '\0');
  EXPECT_EQ(
      WideCharToMultiByte(page, flags, text.data(), static_cast<int>(text.size()), out.data(), n, default_char, used),
      n);
  return out;
}

TEST(CodePages, SystemCodePages) {
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  EXPECT_TRUE(IsValidCodePage(1252));
  EXPECT_TRUE(IsValidCodePage(932));
  EXPECT_FALSE(IsValidCodePage(29001));
  CPINFOEXW info;
  // The special values are resolved before they are reported: CodePage holds the real number,
  // 10000 here and 1252 below, not the constant passed in.
  ASSERT_TRUE(GetCPInfoExW(CP_MACCP, 0, &info));
  EXPECT_EQ(info.CodePage, 10000u);
  EXPECT_EQ(info.MaxCharSize, 1u);
  ASSERT_TRUE(GetCPInfoExW(CP_THREAD_ACP, 0, &info));
  EXPECT_EQ(info.CodePage, 1252u);
  EXPECT_EQ(std::u16string(info.CodePageName), u"1252  (CP1252)");
  ASSERT_TRUE(GetCPInfoExW(65001, 0, &info));
  EXPECT_EQ(info.MaxCharSize, 4u);
  EXPECT_FALSE(GetCPInfoExW(20105, 0, &info));
}

TEST(CodePages, Decoding) {
  // In the 20127 row the byte 0xC1 loses its top bit and becomes 0x41, an "A".
  struct Case {
    UINT page;
    DWORD flags;
    std::string bytes;
    std::u16string want;
  } cases[] = {
      {1252, MB_PRECOMPOSED, "a\x80\xE9\x9F", u"a\u20ac\u00e9\u0178"},
      {1252, 0, "\x81\x8D", u"\u0081\u008d"},
      {CP_ACP, 0, "\x93q\x94", u"\u201cq\u201d"},
      {437, MB_PRECOMPOSED, "\x82\xDB", u"\u00e9\u2588"},
      {CP_OEMCP, 0, "\x9B", u"\u00a2"},
      {28591, 0, "\x80\xFF", u"\u0080\u00ff"},
      {20127, 0, "A\xC1", u"AA"},
      {65001, 0, "a\xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80", u"a\u00e9\u4e00\U0001F600"},
      {65001, 0,
       "a\xFF"
       "b\xC3",
       u"a\ufffdb\ufffd"},
      {65001, 0, "\xED\xA0\x80", u"\ufffd\ufffd\ufffd"},
      {65001, MB_ERR_INVALID_CHARS, "a\xFF", u"<fail 3>"},  // 1113
      {65001, MB_PRECOMPOSED, "a", u"<fail 4>"},            // 1004: UTF-8 takes no such flag
      {932, MB_PRECOMPOSED, "\x82\xA0", u"\u3042"},
      {936, 0, "\xC4\xE3", u"\u4f60"},
      {20866, 0, "\xC1", u"\u0430"},
      {10000, 0, "\x8E", u"\u00e9"},
      {50220, MB_PRECOMPOSED, "a", u"<fail 4>"},
      {29001, 0, "a", u"<fail 7>"},  // 87: no such page here
      {1200, 0, "ab", u"<fail 7>"},
  };
  for (const Case& k : cases) EXPECT_EQ(decode(k.page, k.flags, k.bytes), k.want) << k.page << " " << k.bytes;
}

TEST(CodePages, DecodingArgumentsAndSizes) {
  char16_t out[8];
  // A length of -1 means the text ends at its zero, and that zero is converted and counted: 3 + 1
  // = 4. It also lets the next line read out as a string.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, out, 8), 4);
  EXPECT_EQ(std::u16string(out), u"abc");
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 4);
  SetLastError(0);
  // Six characters for three places give 0 and an error, not the count of those that fitted.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abcdef", 6, out, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, 3, out, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", 0, out, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0x100, "a", 1, out, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

// The one UTF-8 encoder at the edges of its byte counts; a surrogate gets
// its generalised three bytes.
TEST(CodePages, OneCodePointAsUtf8) {
  struct Case {
    uint32_t code_point;
    std::string bytes;
  } cases[] = {
      {0, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD800, "\xED\xA0\x80"},
      {0xDFFF, "\xED\xBF\xBF"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    // Four bytes are the longest form. No terminator is relied on: n alone gives the length.
    char out[4];
    int n = utf8_encode(c.code_point, out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.bytes) << std::hex << c.code_point;
  }
}

TEST(CodePages, Encoding) {
  struct Case {
    UINT page;
    DWORD flags;
    std::u16string text;
    const char* default_char;
    std::string want;
    bool used;
  } cases[] = {
      {1252, WC_COMPOSITECHECK, u"a\u20ac\u00e9", nullptr, "a\x80\xE9", false},
      {1252, WC_COMPOSITECHECK, u"x\u4e00y", "#", "x#y", true},
      {1252, 0, u"\u4e00", nullptr, "?", true},
      {1252, WC_NO_BEST_FIT_CHARS, u"\u0100", nullptr, "?", true},  // never a best fit
      {1252, 0, u"\U0001F600", "*", "*", true},                     // one character, one default
      {1252, 0, u"\u0081", nullptr, "\x81", false},
      {437, 0, u"\u00e9\u2588", nullptr, "\x82\xDB", false},
      {437, 0, u"\u20ac", "_", "_", true},
      {20127, 0, u"A\u00e9", nullptr, "A?", true},
      {932, 0, u"\u3042x", nullptr, "\x82\xA0x", false},
      {932, 0, u"\u00e9", nullptr, "?", true},
      {50220, 0, u"\u3042a", nullptr, "\x1B$B$\"\x1B(Ba", false},
  };
  for (const Case& k : cases) {
    // Neither TRUE nor FALSE, so a call that forgets to write the flag still reads as true and
    // fails the rows that want false.
    BOOL used = 7;
    EXPECT_EQ(encode(k.page, k.flags, k.text, k.default_char, &used), k.want) << k.page;
    EXPECT_EQ(used != FALSE, k.used) << k.page;
  }
  // The 16 bits of 00E9 split into sixes as 0, 14 and 36 (the last filled up with zeros), which
  // are A, O and k in base 64.
  EXPECT_EQ(encode(65000, 0, u"\u00e9"), "+AOk-");
  EXPECT_EQ(decode(65000, 0, "+AOk-"), u"\u00e9");
  EXPECT_EQ(encode(65001, 0, u"a\u00e9\u4e00\U0001F600"), "a\xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80");
  // A lone surrogate becomes U+FFFD, three bytes. The literal is split because b is a hex digit
  // and would otherwise be read as part of the escape.
  EXPECT_EQ(encode(65001, 0,
                   u"a\xD800"
                   "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(encode(65001, WC_ERR_INVALID_CHARS, u"\xDC00"), "<fail 1113>");
  EXPECT_EQ(encode(65001, WC_COMPOSITECHECK, u"a"), "<fail 1004>");
  BOOL used;
  // For UTF-8 a default character and a place for the used flag are each refused, even when given
  // alone.
  EXPECT_EQ(encode(65001, 0, u"a", "?", nullptr), "<fail 87>");
  EXPECT_EQ(encode(65001, 0, u"a", nullptr, &used), "<fail 87>");
  EXPECT_EQ(encode(50220, WC_COMPOSITECHECK, u"a"), "<fail 1004>");
  EXPECT_EQ(encode(29001, 0, u"a"), "<fail 87>");

  char out[8];
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"ab", -1, out, 8, nullptr, nullptr), 3);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abcdef", 6, out, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace

/*
 * Checks the text encodings that work on a String in place: Base64, 7-bit packing,
 * quoted-printable, percent-encoding, two backslash styles, uuencoding, UTF-7 and UTF-8, and the
 * tests for charset names. Most tests walk a table of inputs and exact expected bytes, building a
 * fresh String for each row. Inputs holding a zero byte are built with an explicit length, since a
 * plain literal would end there. Where an encoding has both directions, the encoded text is also
 * decoded and compared with the input.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "core/tw_codec.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"

namespace {

// The String is both input and result. What f returns is dropped, so a test that cares about
// success or failure calls the function itself.
std::string run(const std::string& in, bool (*f)(String*)) {
  String s = string_of(in);
  f(&s);
  return bytes_of(s);
}

// Prefixes of this text start with a zero byte, so round trips over them also show that a zero
// does not end the data.
std::string all_bytes() {
  std::string b;
  for (int i = 0; i < 256; ++i) b += static_cast<char>(i);
  return b;
}

TEST(Base64, Encode) {
  struct Case {
    std::string in;
    bool breaks;
    std::string out;
  } cases[] = {
      {"", false, ""},
      {"M", false, "TQ=="},
      {"Ma", false, "TWE="},
      {"Man", false, "TWFu"},
      {std::string("\xFF\xFE\x00", 3), false, "//4A"},
      {"Man", true, "TWFu"},
  };
  // "Man" gives the same text with breaks on: a line below the full 72 characters gets no line
  // break.
  for (const auto& c : cases) {
    String s = string_of(c.in);
    base64_encode(&s, c.breaks);
    EXPECT_EQ(bytes_of(s), c.out);
  }
  // 54 bytes are 18 groups of three and make 72 characters. The full line is closed by CR LF even
  // though nothing follows it, hence 74.
  String s54 = string_of(std::string(54, 'a'));
  base64_encode(&s54, true);
  EXPECT_EQ(s54.length, 74);
  EXPECT_EQ(bytes_of(s54).substr(72), "\r\n");
  // One byte more: 72 characters, the break, and a last group of four for the single 'a', 78 in
  // all.
  String s55 = string_of(std::string(55, 'a'));
  base64_encode(&s55, true);
  ASSERT_EQ(s55.length, 78);
  EXPECT_EQ(bytes_of(s55).substr(72, 2), "\r\n");
  EXPECT_EQ(bytes_of(s55).substr(74), "YQ==");
  // Without breaks the same 55 bytes are 19 groups of four characters, 76.
  String one = string_of(std::string(55, 'a'));
  base64_encode(&one, false);
  EXPECT_EQ(one.length, 76);

  // Into a stream: exactly the encoding, whatever the stream held before.
  Streng st;
  // The old text is 26 bytes against the four of the result, so a leftover tail would show in the
  // comparison.
  st.write("old content that is longer", 26);
  base64_encode_bytes("Man", 3, &st, false);
  EXPECT_EQ(bytes_of(st.buffer), "TWFu");
  String m("M");
  base64_encode_to(&m, &st, false);
  EXPECT_EQ(bytes_of(st.buffer), "TQ==");
}

TEST(Base64, DecodeAndRoundTrip) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"TW Fu\r\n", "Man"}, {"TWFu", "Man"}, {"TQ==", "M"}, {"TWE=", "Ma"},      {"TWE=TWFu", "Ma"},
      {"TQ", "M"},          {"T", ""},       {"", ""},      {"*T!W@F#u", "Man"},
  };
  // Characters outside the alphabet are skipped, and the first '=' ends the data, so "TWE=TWFu"
  // gives "Ma". An unfinished group gives the whole bytes it holds: "TQ" carries 12 bits and gives
  // one, "T" carries 6 and gives none.
  for (const auto& c : cases) EXPECT_EQ(run(c.in, base64_decode), c.out) << c.in;

  for (bool breaks : {false, true}) {
    // 0 to 3 cover every form of padding, 53 to 55 lie around the 54 bytes of a full line, and 256
    // brings in every byte value.
    for (int n : {0, 1, 2, 3, 53, 54, 55, 256}) {
      std::string data = all_bytes().substr(0, static_cast<size_t>(n));
      String s = string_of(data);
      base64_encode(&s, breaks);
      // Empty text does not count as valid Base64, though it decodes well.
      if (n > 0) {
        EXPECT_TRUE(base64_is_valid(s.data, s.length)) << n << " " << bytes_of(s);
      }
      base64_decode(&s);
      EXPECT_EQ(bytes_of(s), data) << n;
    }
  }
}

TEST(Base64, IsValid) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", false}, {"QQ==", true}, {"QQ=A", false}, {"QQ\r\n", true},   {"Q Q", false},        {"QQ=", true},
      {"=", true}, {"a+/9", true}, {"a-b", false},  {"QQ==\r\n", true}, {"QQ==\r\nQQ", false},
  };
  // INT_MAX stands for zero-terminated text. Line breaks are allowed but spaces are not, and after
  // a '=' only more '=' or line breaks may follow. The length need not be a multiple of four:
  // "QQ=" passes.
  for (const auto& c : cases) EXPECT_EQ(base64_is_valid(c.text, INT_MAX), c.valid) << c.text;
  EXPECT_FALSE(base64_is_valid("QQ==", 0));
  // The length cuts the text before the 'A' that makes "QQ=A" invalid in the table.
  EXPECT_TRUE(base64_is_valid("QQ=A", 3));
}

TEST(SevenBit, Decode) {
  // "ABCDEFG" packed into eight 7-bit values, high bit set on each.
  const std::string data = "ABCDEFG";
  // Seven bytes are 56 bits, gathered with the first byte on top and then cut into eight groups
  // from the top, with shifts of 49 down to 0. 'A' is 01000001, so the first group is 0100000,
  // 0x20, and is stored as 0xA0.
  uint64_t bits = 0;
  for (char c : data) bits = bits << 8 | static_cast<unsigned char>(c);
  std::string packed;
  for (int i = 7; i >= 0; --i) packed += static_cast<char>(0x80 | ((bits >> (7 * i)) & 0x7F));
  EXPECT_EQ(run(packed, seven_bit_decode), data);
  // Foreign bytes are skipped; '=' ends the data.
  EXPECT_EQ(run(packed.substr(0, 4) + "\r\n x" + packed.substr(4) + "==" + packed, seven_bit_decode), data);
  // k values of an unfinished group give k - 1 bytes.
  EXPECT_EQ(run(packed.substr(0, 3), seven_bit_decode), "AB");
  // One value holds 7 bits, too few for a byte.
  EXPECT_EQ(run(packed.substr(0, 1), seven_bit_decode), "");
  // After a whole group the count starts again: two more values hold 14 bits, enough for the one
  // byte 'A'.
  EXPECT_EQ(run(packed + packed.substr(0, 2), seven_bit_decode), data + "A");
}

TEST(QuotedPrintable, EncodeBody) {
  auto body = [](const std::string& in) {
    String s = string_of(in);
    quoted_printable_encode(&s, false);
    return bytes_of(s);
  };
  // A space or tab is escaped only where it ends a line or the text, since mail transport may
  // strip it there; of two spaces only the last is escaped. A '.' that starts a line is escaped
  // because a lone dot ends a message in SMTP. A soft break comes after 75 characters, so that its
  // '=' is the 76th, and is written even when the text ends there.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"caf\xE9 = ok", "caf=E9 =3D ok"},
      {"a \r\nb\t\nc ", "a=20\r\nb=09\nc=20"},
      {"a  \r\n", "a =20\r\n"},
      {".\r\n.x\n.", "=2E\r\n=2Ex\n=2E"},
      {"tab\there\x01\x7F", "tab\there=01=7F"},
      {std::string(74, 'a'), std::string(74, 'a')},
      {std::string(75, 'a'), std::string(75, 'a') + "=\r\n"},
      {std::string(150, 'a') + "\r\nb", std::string(75, 'a') + "=\r\n" + std::string(75, 'a') + "=\r\n\r\nb"},
      {std::string(80, 'a'), std::string(75, 'a') + "=\r\n" + std::string(5, 'a')},
      // An escape that would begin at the 74th or 75th character moves whole.
      {std::string(73, 'a') + "\xC3" + "b", std::string(73, 'a') + "=\r\n=C3b"},
      {std::string(74, 'a') + "\xC3" + "b", std::string(74, 'a') + "=\r\n=C3b"},
      {std::string(72, 'a') + "\xC3" + "b", std::string(72, 'a') + "=C3=\r\nb"},
      // A line starting with '.' counts the escape it gets.
      {"." + std::string(74, 'a'), "=2E" + std::string(72, 'a') + "=\r\n" + std::string(2, 'a')},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(body(c.in), c.out) << c.in;

  // Every encoded line stays within 76 characters and decodes back.
  std::string text;
  // One long line without breaks that mixes bytes growing to three characters with dots that stay
  // single, so soft breaks fall at many different places.
  for (int i = 0; i < 400; ++i) text += (i % 7 == 0) ? '\xE9' : (i % 11 == 0 ? '.' : 'x');
  // The 200 '=' grow to 600 characters. The space before the break and the dot on the last line
  // each need their special escape.
  text += "\r\n" + std::string(200, '=') + " \r\n.";
  std::string encoded = body(text);
  size_t start = 0;
  while (start < encoded.size()) {
    size_t end = encoded.find("\r\n", start);
    if (end == std::string::npos) end = encoded.size();
    // The length includes the '=' of a soft break but not CR LF itself.
    EXPECT_LE(end - start, 76u);
    start = end + 2;
  }
  EXPECT_EQ(run(encoded, quoted_printable_decode), text);
}

TEST(QuotedPrintable, EncodeHeader) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a?b_c", "a=3Fb=5Fc"},
      {"a b\r\nc ", "a b=0D=0Ac=20"},
      {".x \t", "=2Ex =09"},
      {std::string(100, 'a'), std::string(100, 'a')},
  };
  // In header form CR and LF are escaped like other control characters and no soft breaks are
  // added, so 100 letters stay one line. '?' and '_' are escaped because they have a meaning of
  // their own inside an encoded word. Only the last blank is escaped.
  for (const auto& c : cases) {
    String s = string_of(c.in);
    quoted_printable_encode(&s, true);
    EXPECT_EQ(bytes_of(s), c.out) << c.in;
  }
}

TEST(QuotedPrintable, Decode) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a=\r\nb", "ab"}, {"a=\n\rb", "ab"}, {"a=\rb", "ab"}, {"a=\nb", "ab"}, {"=4a=4A", "JJ"},
      {"=G1", "=G1"},    {"x=", "x="},      {"=4", "=4"},    {"==41", "=A"},  {"a\r\nb", "a\r\nb"},
  };
  // A soft break is '=' before CR, LF or both in either order. A '=' that starts no valid escape
  // stays as text and reading goes on right after it: in "==41" the first is kept and the second
  // begins the escape for 'A'.
  for (const auto& c : cases) EXPECT_EQ(run(c.in, quoted_printable_decode), c.out) << c.in;
}

TEST(UrlEncoding, Encoders) {
  struct Case {
    std::string in;
    int which;  // 0 url_encode, 1 with 0x40, 2 component, 3 nonprintable
    std::string out;
  } cases[] = {
      {"a b/c", 0, "a%20b%2Fc"},
      {"a b/c", 1, "a%20b/c"},
      {"\xE9", 0, "%E9"},
      {"\x7F", 0, "%7F"},
      {"\x7F", 2, "\x7F"},
      {"a:b\\c", 0, "a%3Ab%5Cc"},
      {"a:b\\c", 2, "a:b\\c"},
      {"/%?&\"#<>()[];:@=+\\|~^'*!", 0, "%2F%25%3F%26%22%23%3C%3E%28%29%5B%5D%3B%3A%40%3D%2B%5C%7C%7E%5E%27%2A%21"},
      {"{}`,$-_.", 0, "{}`,$-_."},
      {"a/b:c", 2, "a%2Fb:c"},
      {std::string("a\0 \x7F~\xFF", 6), 3, "a%00%20%7F~%FF"},
      {"", 0, ""},
  };
  // The component form escapes '/' but leaves ':', the backslash and 0x7F alone, while the full
  // form escapes all of them. The nonprintable form leaves punctuation such as '~' as it is.
  for (const auto& c : cases) {
    String s = string_of(c.in);
    switch (c.which) {
      case 0: EXPECT_TRUE(url_encode(&s, 0)); break;
      case 1: url_encode(&s, kUrlKeepSlash); break;
      case 2: url_encode_component(&s, 0); break;
      default: url_encode_nonprintable(&s); break;
    }
    EXPECT_EQ(bytes_of(s), c.out) << c.in;
  }
  String w = wide_string(u"\u00E9 a/\u4E2D");
  // Wide text goes through UTF-8 first: U+4E2D becomes the three bytes E4 B8 AD, each escaped by
  // itself.
  url_encode_component_wide(&w, 0);
  EXPECT_EQ(bytes_of(w), "%C3%A9%20a%2F%E4%B8%AD");

  // The predicates see bytes sign-extended.
  for (int c = -128; c < 0; ++c) {
    EXPECT_FALSE(url_char_is_plain(c));
    EXPECT_FALSE(url_char_is_plain_component(c));
    EXPECT_FALSE(url_char_is_printable(c));
  }
  String out;
  // The second member is the character that leads each escape. The byte 0xE9 is 233, or 233 - 256
  // = -23 in the signed style. A style number that is not known, 7 here, writes the lead character
  // alone.
  EscapeStyle styles[] = {{kEscapeStyleHex, '%'}, {kEscapeStyleSignedDecimal, '\\'}, {kEscapeStyleHex4, 'u'}, {7, '?'}};
  const char* expected[] = {"a%E9", "a\\-23", "au00E9", "a?"};
  for (int i = 0; i < 4; ++i) {
    // The same output String serves all four styles, so each call must replace its contents and
    // not append.
    text_escape_by_predicate(&out, "a\xE9", INT_MAX, url_char_is_plain, &styles[i]);
    EXPECT_EQ(bytes_of(out), expected[i]);
  }
}

TEST(UrlEncoding, Decode) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a+b%2fc%zz", "a b/c%zz"},      {"%41%4", "A%4"}, {"%", "%"}, {std::string("a\0b", 3), "a"},
      {"%00x", std::string("\0x", 2)},
  };
  // A raw zero byte ends the text, but a zero that comes from "%00" is kept as data. A '%' without
  // two hex digits after it stays as it stands.
  for (const auto& c : cases) {
    String s = string_of(c.in);
    EXPECT_TRUE(url_decode(&s));
    EXPECT_EQ(bytes_of(s), c.out) << c.in;
  }
  // Here an escape becomes one 16-bit character of that value and is not read as UTF-8. The low
  // byte of U+0141 is 0x41, 'A', so a digit test that looked at the low byte alone would take "%4"
  // and this character for an escape.
  String w = wide_string(u"a+%E9%2F\u0141%4\u0141");
  EXPECT_TRUE(url_decode_wide(&w));
  EXPECT_EQ(wide_of(w), u"a \u00E9/\u0141%4\u0141");
}

TEST(UrlEncoding, NormalizeFromHtml) {
  struct Case {
    std::string in;
    int code_page;
    std::string out;
  } cases[] = {
      {" \timages/a b.png\r\n", 1252, "images/a%20b.png"},
      {"a&amp;b&#32;c", 1252, "a&b%20c"},
      {"&nbsp; x\xA0", 1252, "x"},
      {"caf\xE9.png", 1252, "caf%C3%A9.png"},
      // Percent escapes are decoded only when the text holds non-ASCII.
      {"a%20b.png", 1252, "a%20b.png"},
      {"\xE9%20b", 1252, "%C3%A9%20b"},
      {"a\r\nb", 1252, "ab"},
      {"caf\xC3\xA9.png", 65001, "caf%C3%A9.png"},
      {"../&#46;&#46;/x", 1252, "../../x"},
      {"", 1252, ""},
  };
  // Entities are decoded before blanks are trimmed and escaped: "&nbsp;" at the front disappears,
  // while "&#32;" inside becomes a space and then "%20". Line breaks inside the text are dropped.
  // Non-ASCII characters are escaped as UTF-8, whatever code page they came in.
  for (const auto& c : cases) {
    String s = string_of(c.in);
    url_normalize_from_html(&s, c.code_page);
    EXPECT_EQ(bytes_of(s), c.out) << c.in;
  }
  String w = wide_string(u" a\u00E9 \t");
  String out;
  url_from_wide_normalized(&out, &w);
  EXPECT_EQ(bytes_of(out), "a%C3%A9");
  // The source is passed by pointer but must keep its blanks: only the output is normalized.
  EXPECT_EQ(wide_of(w), u" a\u00E9 \t");
  String utf16 = wide_string(u"\u00A0 x&amp;y ");
  // With code page 1200 the String holds UTF-16 on the way in and plain bytes on the way out.
  url_normalize_from_html(&utf16, 1200);
  EXPECT_EQ(bytes_of(utf16), "x&y");
}

TEST(BackslashEscapes, TickStyle) {
  struct Case {
    std::string in;
    unsigned flags;
    std::string out;
  } cases[] = {
      {std::string("\0'\x01", 3), 0, "\\00\\'\\01"},
      {"a\"b\\c", 0, "a\\\"b\\\\c"},
      {"x\r\ny", 0, "x\r\ny"},
      {"x\r\ny", kEscapeLineBreaks, "x\\0D\\0Ay"},
      {"\x7F\xE9", 0, "\\7F\\E9"},
      {"\x7F\xE9", kEscapeKeepHighBytes, "\x7F\xE9"},
      {"it's", kEscapeEnclose, "'it\\'s'"},
      {"", kEscapeEnclose, "''"},
  };
  for (const auto& c : cases) {
    String s = string_of(c.in);
    EXPECT_TRUE(backslash_escape(&s, c.flags));
    EXPECT_EQ(bytes_of(s), c.out) << c.in;
    // The enclosing ticks are taken off only when escaping put them on; in each row the pair must
    // give back the input exactly.
    EXPECT_TRUE(backslash_unescape(&s, (c.flags & kEscapeEnclose) ? kEscapeUnenclose : 0));
    EXPECT_EQ(bytes_of(s), c.in);
  }
  struct Back {
    std::string in;
    unsigned flags;
    std::string out;
  } back[] = {
      {"\\q12", 0, "2"},
      {"a\\", 0, "a\\"},
      {"\\q", 0, ""},
      {"\\4a\\4A", 0, "JJ"},
      {"'x'", 0, "'x'"},
      {"'x", kEscapeUnenclose, "'x"},
      {"'", kEscapeUnenclose, "'"},
      {"''", kEscapeUnenclose, ""},
  };
  // After a backslash that starts no known escape, two characters are dropped with it: "\q12"
  // leaves "2". A backslash at the very end stays. Ticks are removed only as a pair, so a single
  // "'" is kept and "''" becomes empty.
  for (const auto& b : back) {
    String s = string_of(b.in);
    backslash_unescape(&s, b.flags);
    EXPECT_EQ(bytes_of(s), b.out) << b.in;
  }
}

TEST(BackslashEscapes, DoubleQuoteStyle) {
  struct Case {
    std::string in;
    unsigned flags;
    std::string out;
  } cases[] = {
      {"a,b", 0, "\"a,b\""},
      {"x", kEscapeEnclose, "\"x\""},
      {"x", 0, "x"},
      {" x", 0, "\" x\""},
      {"x\t", 0, "\"x\t\""},
      {"say \"hi\" \\o/", 0, "\"say \\\"hi\\\" \\\\o/\""},
      {std::string("a\0b", 3), 0, "a\\00b"},
      {"a\r\nb", kEscapeLineBreaks, "a\\0D\\0Ab"},
      {"a'b\xE9", 0, "a'b\xE9"},
  };
  // In these rows a comma, a space or a tab brings on the quotes without kEscapeEnclose, whereas a
  // zero byte, a tick or a high byte does not.
  for (const auto& c : cases) {
    String s = string_of(c.in);
    EXPECT_TRUE(backslash_hex_escape(&s, c.flags));
    EXPECT_EQ(bytes_of(s), c.out) << c.in;
    // The flag is given for unquoted rows too, since quotes are removed only where both are
    // present.
    EXPECT_TRUE(backslash_hex_unescape(&s, kEscapeUnenclose));
    EXPECT_EQ(bytes_of(s), c.in);
  }
  struct Back {
    std::string in;
    unsigned flags;
    std::string out;
  } back[] = {
      {"\\\\41", 0, "\\41"}, {"\\q", 0, "q"}, {"a\\", 0, "a\\"}, {"\"x", kEscapeUnenclose, "\"x"},
      {"\"x\"", 0, "\"x\""},
  };
  // An escaped backslash is taken first, so the "41" after it stays text and is not read as a hex
  // value. An unknown escape keeps its character here, "\q" giving "q", where the tick style drops
  // it.
  for (const auto& b : back) {
    String s = string_of(b.in);
    backslash_hex_unescape(&s, b.flags);
    EXPECT_EQ(bytes_of(s), b.out) << b.in;
  }
  String t("it's 'x'");
  EXPECT_TRUE(tick_double(&t));
  EXPECT_EQ(bytes_of(t), "it''s ''x''");
}

TEST(EscapeKinds, Table) {
  struct Case {
    int kind;
    unsigned flags;
    std::string in;
    bool ok;
    std::string out;
  } cases[] = {
      {kEscapeKindUrl, 0, "a b/c", true, "a%20b%2Fc"},
      {kEscapeKindUrl, kUrlKeepSlash, "a b/c", true, "a%20b/c"},
      {kEscapeKindUrl, kEscapeDecode, "a+b%2F", true, "a b/"},
      {kEscapeKindBackslash, kEscapeLineBreaks, "a'\r\n", true, "a\\'\\0D\\0A"},
      {kEscapeKindBackslash, kEscapeDecode, "a\\'\\0D", true, "a'\r"},
      {kEscapeKindTicks, 0, "a'b", true, "a''b"},
      {kEscapeKindTicks, kEscapeDecode, "a''b", false, "a''b"},
      {kEscapeKindXml, 0, "<&>", true, "&lt;&amp;&gt;"},
      {kEscapeKindXml, kEscapeDecode, "&lt;&#65;", true, "<A"},
      {kEscapeKindBackslashHex, 0, "a,b", true, "\"a,b\""},
      {kEscapeKindBackslashHex, kEscapeDecode | kEscapeUnenclose, "\"a,b\"", true, "a,b"},
      {0, 0, "x", false, "x"},
      {7, 0, "x", false, "x"},
      {kEscapeKindCount, 0, "x", false, "x"},
      {-1, 0, "x", false, "x"},
  };
  // kEscapeDecode reverses the direction; the other flags belong to the chosen kind. Doubled ticks
  // cannot be decoded through this call. There, and for a kind out of range or without an entry,
  // it returns false and leaves the text as it was.
  for (const auto& c : cases) {
    String s = string_of(c.in);
    EXPECT_EQ(text_escape_by_kind(c.kind, &s, c.flags), c.ok) << c.kind;
    EXPECT_EQ(bytes_of(s), c.out) << c.kind << " " << c.in;
  }
}

TEST(Uuencode, EncodeAndDecode) {
  // A line starts with its byte count plus 32, so even empty input gives one character, a space
  // for zero. Three bytes give '#', 35.
  EXPECT_EQ(run("", uuencode), " ");
  EXPECT_EQ(run("Cat", uuencode), "#0V%T");
  EXPECT_EQ(run(std::string(3, '\0'), uuencode), "#    ");
  // 45 bytes fill a line: 'M' is 32 + 45, and 15 groups of four characters follow, 61 in all.
  std::string line45 = run(std::string(45, 'x'), uuencode);
  EXPECT_EQ(line45[0], 'M');
  EXPECT_EQ(line45.size(), 61u);
  std::string two = run(std::string(46, 'x'), uuencode);
  // The 46th byte opens a second line: the break, '!' for a count of one, and one padded group of
  // four.
  ASSERT_EQ(two.size(), 61u + 2 + 5);
  EXPECT_EQ(two.substr(61, 3), "\r\n!");

  for (int n : {0, 1, 2, 3, 44, 45, 46, 90, 256}) {
    std::string data = all_bytes().substr(0, static_cast<size_t>(n));
    String s = string_of(data);
    uuencode(&s);
    EXPECT_TRUE(uudecode(&s)) << n;
    EXPECT_EQ(bytes_of(s), data) << n;
  }
  struct Case {
    std::string in;
    bool ok;
    std::string out;
  } cases[] = {
      {"#0V%T", true, "Cat"},
      {"#0V%T\n#0V%T\r\n`", true, "CatCat"},
      {"#0V%T\r#0V%T", true, "CatCat"},
      {"#0V%T ", false, "#0V%T "},
      {"#0V%", false, "#0V%"},
      {"begin 644 x\r\n#0V%T", false, "begin 644 x\r\n#0V%T"},
      {"#0V%T\r\n \r\ngarbage", true, "Cat"},
      {"`0V%T", true, ""},
  };
  // A count of zero, written as a space or a backquote, ends the data, so what follows is ignored.
  // A line shorter or longer than its count demands, or a "begin" header, makes the call fail and
  // leaves the text untouched.
  for (const auto& c : cases) {
    String s = string_of(c.in);
    EXPECT_EQ(uudecode(&s), c.ok) << c.in;
    EXPECT_EQ(bytes_of(s), c.out) << c.in;
  }
}

TEST(Utf7AndUtf8, Conversions) {
  // The '-' on each side of the accented letter is plain text and must not be confused with the
  // '-' that can close an encoded run.
  String s("Hi Mom -\xE9-!");
  EXPECT_TRUE(text_to_utf7(&s, 1252));
  std::string utf7 = bytes_of(s);
  EXPECT_EQ(utf7.find('\xE9'), std::string::npos);
  EXPECT_EQ(utf7.find('\0'), std::string::npos);
  // The letter is 00E9 in UTF-16. Its 16 bits, padded to 18, are the values 0, 14 and 36: "AOk".
  EXPECT_NE(utf7.find("+AOk"), std::string::npos);
  EXPECT_TRUE(text_from_utf7(&s, 1252));
  EXPECT_EQ(bytes_of(s), "Hi Mom -\xE9-!");

  String w = wide_string(u"A\u2262\u0391.");
  String out;
  EXPECT_TRUE(wide_string_to_utf7(&out, &w));
  // The run needs no closing '-' here because '.' cannot belong to it. A run that ends the text,
  // as in the Japanese example below, is closed.
  EXPECT_EQ(bytes_of(out), "A+ImIDkQ.");
  String back;
  EXPECT_TRUE(utf7_to_wide(&back, &out));
  EXPECT_EQ(wide_of(back), u"A\u2262\u0391.");
  EXPECT_TRUE(wide_to_utf7(&out, u"\u65E5\u672C\u8A9E", INT_MAX));
  EXPECT_EQ(bytes_of(out), "+ZeVnLIqe-");

  String u("caf\xE9 \x80");
  EXPECT_TRUE(text_to_utf8(&u, 1252));
  EXPECT_EQ(bytes_of(u), "caf\xC3\xA9 \xE2\x82\xAC");
  // Text already in UTF-8 must not be encoded a second time.
  EXPECT_TRUE(text_to_utf8(&u, 65001));
  EXPECT_EQ(bytes_of(u), "caf\xC3\xA9 \xE2\x82\xAC");

  struct Valid {
    std::string text;
    bool ok;
  } valid[] = {
      {"", true},
      {"plain", true},
      {"\xC3\xA9", true},
      {"\xE2\x82\xAC", true},
      {"\xF0\x9F\x98\x80", true},
      {"\x80", false},
      {"\xC3", false},
      {"\xC3\x41", false},
      {"\xE2\x82", false},
      {"\xF8\x88\x80\x80\x80", false},
      {"\xC0\x80", true},
      {"\xED\xA0\x80", true},
  };
  // The check looks at lead bytes and the number of continuation bytes, not at the value they
  // encode: C0 80 and the surrogate ED A0 80 pass, a five-byte form does not.
  for (const auto& v : valid) {
    String t = string_of(v.text);
    EXPECT_EQ(utf8_is_valid(&t), v.ok) << v.text;
  }
}

TEST(Charsets, AliasTests) {
  for (const char* n : {"utf-7", "UTF7", "unicode-1-1-utf-7", "unicode-2-0-utf-7", "x-unicode-1-1-utf-7",
                        "X-Unicode-2-0-UTF-7", "csunicode11utf7"})
    EXPECT_TRUE(charset_is_utf7(n)) << n;
  for (const char* n : {"utf-8", "UTF8", "unicode-1-1-utf-8", "unicode-2-0-utf-8", "x-unicode-1-1-utf-8",
                        "x-unicode-2-0-utf-8", "cp65001"})
    EXPECT_TRUE(charset_is_utf8(n)) << n;
  // A name must match as a whole: a trailing space or a bare "utf" is refused, though case does
  // not matter.
  for (const char* n : {"utf-16", "utf-8 ", "utf", "iso-8859-1", ""}) {
    EXPECT_FALSE(charset_is_utf7(n)) << n;
    EXPECT_FALSE(charset_is_utf8(n)) << n;
  }
  // Null is accepted and is no charset.
  EXPECT_FALSE(charset_is_utf7(nullptr));
  EXPECT_FALSE(charset_is_utf8(nullptr));
  EXPECT_FALSE(charset_is_utf8("utf-7"));
}

}  // namespace

/*
 * Checks the conversions between mail header text and encoded words of the form =?charset?B or
 * Q?data?=. The decoder works in place on a String and turns bytes into wide text; the encoders
 * turn text into header bytes, for a whole value or phrase by phrase around addresses. The last
 * test finds and removes whole fields in a raw header block. Byte results are compared through
 * bytes_of and wide results through wide_of.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "net/tw_encoded_word.h"

namespace {

TEST(EncodedWords, Decode) {
  struct Case {
    const char* text;
    uint32_t flags;
    // Null also means that the text must keep its bytes, which the loop checks in its else branch.
    const char16_t* expected;  // null: not decoded
    const char* charset;
  } cases[] = {
      {"=?ISO-8859-1?Q?Andr=E9?= Pirard", 0, u"Andr\u00e9 Pirard", "ISO-8859-1"},
      {"=?utf-8?B?QW5kcsOp?= Pirard", 0, u"Andr\u00e9 Pirard", "utf-8"},
      {"=?iso-8859-1?q?a_b=E9?=", 0, u"a b\u00e9", "iso-8859-1"},
      {"x =?utf-8?b?w6k=?= =?utf-8?b?w6k=?= y", 0, u"x \u00e9\u00e9 y", "utf-8"},
      {"=?utf-8?b?w6k=?= =?utf-8?b?w6k=?=", kEncodedWordsKeepSpace, u"\u00e9 \u00e9", "utf-8"},
      {"=?windows-1252?Q?=80?=", 0, u"\u20ac", "windows-1252"},
      {"=?x-no-such-charset?Q?=E9?=", 0, u"\u00e9", "x-no-such-charset"},  // widened one to one
      {"=?utf-8?B?YQBi?=", 0, u"a", "utf-8"},                              // cut at the zero byte
      {"=?utf-8?B?w6k=?= =?broken", 0, u"\u00e9 =?broken", "utf-8"},
      {"plain text", 0, nullptr, ""},
      {"=?utf-8?X?abc?=", 0, nullptr, ""},
      {"=?utf-8?Q?unterminated", 0, nullptr, ""},
      {"=?no-question-mark", 0, nullptr, ""},
  };
  for (const Case& c : cases) {
    // The junk value shows that a successful decode overwrites the charset, which comes back
    // spelled as in the word: ISO-8859-1 stays in capitals.
    String text(c.text), charset("junk");
    bool ok = encoded_words_decode(&text, 1252, &charset, c.flags);
    EXPECT_EQ(ok, c.expected != nullptr) << c.text;
    if (c.expected)
      EXPECT_EQ(wide_of(text), std::u16string(c.expected)) << c.text;
    else
      EXPECT_EQ(bytes_of(text), c.text);
    if (ok) {
      EXPECT_EQ(bytes_of(charset), c.charset) << c.text;
    }
  }
  // Texts above 16384 bytes are left alone.
  std::string big = "=?utf-8?Q?a?=" + std::string(16384 - 13, 'x');
  // The word takes 13 bytes, so 16371 times x brings the text to exactly 16384, the largest size
  // still decoded. One more x and the call returns false.
  String fits = string_of(big);
  EXPECT_TRUE(encoded_words_decode(&fits, 1252, nullptr, 0));
  String over = string_of(big + "x");
  EXPECT_FALSE(encoded_words_decode(&over, 1252, nullptr, 0));

  // The 1252 form converts plain text too.
  String plain("caf\xE9");
  // There is no encoded word here, so encoded_words_decode would return false and leave bytes;
  // this form still widens E9 to U+00E9.
  encoded_words_decode_1252(&plain, 0);
  EXPECT_EQ(wide_of(plain), u"caf\u00e9");
}

TEST(EncodedWords, Encode) {
  String t("caf\xC3\xA9 au lait");
  // True selects base64, false the Q form. The 13 bytes give 20 characters, two of them padding.
  encoded_word_encode(&t, true, "utf-8");
  EXPECT_EQ(bytes_of(t), "=?utf-8?B?Y2Fmw6kgYXUgbGFpdA==?=");
  String q("caf\xE9 au lait?");
  // In the Q form a blank becomes an underscore and the question mark =3F, since a bare one would
  // be read as a delimiter.
  encoded_word_encode(&q, false, "iso-8859-1");
  EXPECT_EQ(bytes_of(q), "=?iso-8859-1?Q?caf=E9_au_lait=3F?=");
  // Text that already holds an encoded word stays as it is, even with the word in the middle, so
  // encoding twice does no harm.
  String already("x =?utf-8?Q?y?=");
  encoded_word_encode(&already, true, "utf-8");
  EXPECT_EQ(bytes_of(already), "x =?utf-8?Q?y?=");
  String empty;
  encoded_word_encode(&empty, true, "utf-8");
  EXPECT_EQ(empty.length, 0);
  String w;
  // The 3 counts UTF-16 units; they become five UTF-8 bytes and then eight base64 characters.
  encoded_word_utf8(&w, u"\u00e9t\u00e9", 3);
  EXPECT_EQ(bytes_of(w), "=?utf-8?B?w6l0w6k=?=");
  // Round trip.
  String back(w);
  ASSERT_TRUE(encoded_words_decode(&back, 1252, nullptr, 0));
  EXPECT_EQ(wide_of(back), u"\u00e9t\u00e9");
}

TEST(EncodedWords, HeaderPhrases) {
  struct Case {
    const char16_t* text;
    const char* expected;
  } cases[] = {
      // The ASCII first word and the blank stay plain; the rest of the
      // phrase is one encoded word; the address in brackets stays plain.
      {u"Jean M\u00fcller <jean@example.com>", "Jean =?UTF-8?B?TcO8bGxlcg==?= <jean@example.com>"},
      {u"Plain Name <a@example.com>, Other <b@example.org>", "Plain Name <a@example.com>, Other <b@example.org>"},
      {u"\u00c5sa <asa@example.com>; bob@example.com", "=?UTF-8?B?w4VzYQ==?= <asa@example.com>; bob@example.com"},
      {u"Only a phrase \u00e9", "Only a phrase =?UTF-8?B?w6k=?="},
      {u"(Comment \u00e9) c@example.com", "(Comment =?UTF-8?B?w6k=?=) c@example.com"},
  };
  for (const Case& c : cases) {
    String out;
    header_phrase_encode(wide_string(c.text), &out, nullptr);
    EXPECT_EQ(bytes_of(out), c.expected) << bytes_of(out);
  }
}

TEST(EncodedWords, HeaderFields) {
  String text(
      "From: a@example.com\r\n"
      "BCC: hidden@example.com,\r\n"
      "\tmore@example.com\r\n"
      "Subject: hi\r\n"
      "dkim-signature: v=1;\n b=abc\n"
      "To: b@example.com\r\n"
      "\r\n"
      "BCC: this is the body\r\n");
  // The range is half open and includes the line break: Subject gives 66 to 79, and BCC, with its
  // folded line, 21 to 66.
  int start = 0, end = 0;
  ASSERT_TRUE(header_field_find(text, "subject", &start, &end));
  EXPECT_EQ(bytes_of(text).substr(start, end - start), "Subject: hi\r\n");
  start = 0;
  ASSERT_TRUE(header_field_find(text, "BCC", &start, &end));
  EXPECT_EQ(bytes_of(text).substr(start, end - start), "BCC: hidden@example.com,\r\n\tmore@example.com\r\n");
  // Names match whole: Subj only begins Subject, and Cc only ends BCC.
  EXPECT_FALSE(header_field_present(text, "Subj"));
  EXPECT_FALSE(header_field_present(text, "Cc"));
  // The offset is that of the empty line closing the header block, where no field starts, hence
  // -1.
  EXPECT_EQ(header_field_end(text, static_cast<int>(bytes_of(text).find("\r\n\r\n")) + 2), -1);

  // The list ends at the null pointer. Case does not matter, so the second name also removes the
  // dkim-signature field, whose folded line follows a bare LF.
  static const char* const kNames[] = {"BCC", "DKIM-Signature", nullptr};
  header_fields_remove(&text, kNames);
  EXPECT_EQ(bytes_of(text),
            "From: a@example.com\r\n"
            "Subject: hi\r\n"
            "To: b@example.com\r\n"
            "\r\n"
            "BCC: this is the body\r\n");
}

}  // namespace

/*
 * Checks reading, splitting, unquoting and writing of CSV records in ANSI, UTF-8 and both UTF-16
 * byte orders. Input bytes are put into a memory stream and rewound, a record is read up to a
 * break outside quotes, and its fields are split and unquoted; the writing tests go the other way
 * and partly read their output back. The stream position carries over from one read to the next,
 * so the order of the reads within a test matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/test_support.h"
#include "core/tw_csv.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

namespace {

Streng csv_streng_of(const std::string& bytes) {
  Streng s;
  s.write(bytes.data(), static_cast<int>(bytes.size()));
  // Writing leaves the position behind the last byte, so without the rewind the first read would
  // find nothing.
  s.seek(0);
  return s;
}

std::vector<std::string> texts_of(Vector<String>& fields) {
  std::vector<std::string> out;
  for (int i = 0; i < fields.count; ++i) out.push_back(bytes_of(*fields.at(i)));
  return out;
}

// UTF-16 text as stream bytes, little- or big-endian.
std::string utf16_bytes(const std::u16string& text, bool big_endian) {
  std::string out;
  for (char16_t u : text) {
    // U+00E9 splits into lo 0xE9 and hi 0x00, giving E9 00 in little-endian order and 00 E9 in
    // big-endian order. No byte order mark is added; callers that need one put it in front.
    char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  }
  return out;
}

TEST(CsvColumnName, StylesAndLetterCarries) {
  // Letter names have no zero digit: 26 names of one letter and 676 of two cover the indexes 0 to
  // 701, so 701 is "ZZ" and 702 starts over at "AAA".
  struct Case {
    int style, index;
    const char* expected;
  } cases[] = {{kColumnNameLetters, 0, "A"},    {kColumnNameLetters, 25, "Z"},    {kColumnNameLetters, 26, "AA"},
               {kColumnNameLetters, 701, "ZZ"}, {kColumnNameLetters, 702, "AAA"}, {kColumnNameNumbers, 0, "1"},
               {kColumnNameNumbers, 41, "42"},  {kColumnNameLetters, -1, ""}};
  for (const Case& c : cases) {
    // The text starts out filled to show that the name replaces old content and is not appended to
    // it.
    String out("stale");
    column_name_make(c.style, c.index, &out);
    EXPECT_EQ(bytes_of(out), c.expected) << c.style << " " << c.index;
  }
}

TEST(CsvSplit, QuotedFieldsSeparatorsAndEmptyEnds) {
  // Blanks around a quoted field are dropped, a separator inside quotes does not split, and a
  // doubled quote becomes one. A separator at the end opens one more, empty field. Null separators
  // split at the comma. A quote that is never closed stays in the field and takes in the
  // separators after it.
  struct Case {
    const char* record;
    const char* separators;
    uint32_t flags;
    std::vector<std::string> fields;
  } cases[] = {
      {"a, \"b,c\" ,\"d\"\"e\"", ",", 0, {"a", "b,c", "d\"e"}},
      {"a,", ",", 0, {"a", ""}},
      {",", ",", 0, {"", ""}},
      {"", ",", 0, {}},
      {"x;y|z", ";|", 0, {"x", "y", "z"}},
      {"p,q", nullptr, 0, {"p", "q"}},
      {"\"open,field", ",", 0, {"\"open,field"}},
      {"  a  ,b", ",", kCsvKeepBlanks, {"  a  ", "b"}},
      {"a\\,b,c\\nd", ",", kCsvBackslash, {"a,b", "c\nd"}},
  };
  for (const Case& c : cases) {
    String record(c.record);
    PointerVector<String> fields;
    csv_record_split(&record, &fields, c.separators, kCsvEncodingAnsi, c.flags);
    EXPECT_EQ(texts_of(fields), c.fields) << c.record;
  }
}

TEST(CsvSplit, WideAndUtf8RecordsGiveUtf16Fields) {
  String wide;
  wide.assign_wide(u"\u00e9t\u00e9;\"x;y\"");
  PointerVector<String> fields;
  csv_record_split(&wide, &fields, ";", kCsvEncodingUtf16Le, 0);
  ASSERT_EQ(fields.count, 2);
  EXPECT_EQ(wide_of(*fields.at(0)), u"\u00e9t\u00e9");
  EXPECT_EQ(wide_of(*fields.at(1)), u"x;y");

  // A UTF-8 record is narrow, yet its fields come out as UTF-16: the bytes C3 A9 become the single
  // unit U+00E9.
  String utf8("\xC3\xA9,b");
  PointerVector<String> narrow;
  csv_record_split(&utf8, &narrow, ",", kCsvEncodingUtf8, 0);
  ASSERT_EQ(narrow.count, 2);
  EXPECT_EQ(wide_of(*narrow.at(0)), u"\u00e9");
  EXPECT_EQ(wide_of(*narrow.at(1)), u"b");
}

TEST(CsvUnquote, TrimQuotesPairsAndEscapes) {
  // With the backslash flag \n and \r become control characters and an unknown escape such as \q
  // loses its backslash; without the flag they stay as typed. When blanks are kept, a text with
  // blanks around its quotes is left as it is, quotes included. A lone quote has no partner and
  // stays.
  struct Case {
    const char* in;
    uint32_t flags;
    const char* out;
  } cases[] = {
      {" \t\"a\"\"b\"\r\n", 0, "a\"b"},
      {"\"x\\ny\\rz\\q\"", kCsvBackslash, "x\ny\rzq"},
      {"\"x\\n\"", 0, "x\\n"},
      {" \"a\" ", kCsvKeepBlanks, " \"a\" "},
      {"\"", 0, "\""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    String s(c.in);
    csv_field_unquote(&s, c.flags);
    std::string expected = c.out;
    EXPECT_EQ(bytes_of(s), expected) << c.in;
    String w;
    // The same text goes through the wide version and back to bytes, which holds both versions to
    // one result.
    w.assign_widened_cstr(c.in);
    csv_field_unquote_wide(&w, c.flags);
    EXPECT_EQ(bytes_of(w.narrow_bytes_copy()), expected) << c.in;
  }
}

TEST(CsvSeparatorGuess, CountsOutsideQuotesWithTieOrder) {
  // The most frequent candidate outside quotes wins: "a;b;c,d" has two semicolons against one
  // comma. On a tie the comma beats the semicolon, and so does the tab. In the quoted case both
  // semicolons lie inside quotes, so the single comma wins. A record with no candidate gives the
  // comma.
  struct Case {
    const char* record;
    char expected;
  } cases[] = {{"a;b,c", ','},   {"a;b;c,d", ';'}, {"abc", ','}, {"\"a;b;c\",d", ','},
               {"a\tb;c", '\t'}, {"a|b|c;d", '|'}, {"", ','}};
  for (const Case& c : cases) {
    String record(c.record);
    EXPECT_EQ(csv_separator_guess(&record, kCsvEncodingAnsi), c.expected) << c.record;
    String wide;
    wide.assign_widened_cstr(c.record);
    EXPECT_EQ(csv_separator_guess(&wide, kCsvEncodingUtf16Le), c.expected) << c.record;
  }
  String none;
  EXPECT_EQ(none.count_char_unquoted(','), 0);
}

TEST(CsvRead, RecordsBreaksQuotesAndComments) {
  // Mixes the kinds of line break: CR LF, LF CR and a lone CR each end one line, and the blank
  // lines at the start are skipped.
  Streng in = csv_streng_of("\r\n\r\na,\"multi\r\nline\",c\r\n#note\n\rx,y\n\r\"q\"tail,z\rlast");
  PointerVector<String> fields;
  String comments;
  ASSERT_TRUE(csv_record_read_fields(&in, &fields, kCsvEncodingAnsi, kCsvComments, ",", &comments));
  EXPECT_EQ(texts_of(fields), (std::vector<std::string>{"a", "multi\r\nline", "c"}));
  // This read passes over the comment line before it reaches a record, and the comment's text,
  // without its break, goes to the string given for it.
  ASSERT_TRUE(csv_record_read_fields(&in, &fields, kCsvEncodingAnsi, kCsvComments, ",", &comments));
  EXPECT_EQ(texts_of(fields), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(bytes_of(comments), "#note");
  String record;
  ASSERT_TRUE(csv_record_read(&in, &record, kCsvEncodingAnsi, 0, ",", nullptr));
  // Reading a bare record keeps the quotes; they are removed when a record is turned into fields.
  EXPECT_EQ(bytes_of(record), "\"q\"tail,z");
  // With the append flag the fields of the earlier read stay in front; without it the list is
  // refilled.
  ASSERT_TRUE(csv_record_read_fields(&in, &fields, kCsvEncodingAnsi, kCsvAppend, ",", nullptr));
  EXPECT_EQ(texts_of(fields), (std::vector<std::string>{"x", "y", "last"}));
  EXPECT_FALSE(csv_record_read(&in, &record, kCsvEncodingAnsi, 0, ",", nullptr));

  Streng only_breaks = csv_streng_of("\r\n\n");
  EXPECT_FALSE(csv_record_read(&only_breaks, &record, kCsvEncodingAnsi, 0, ",", nullptr));
  // A quote that is never closed turns later breaks into field text, so the record runs to the end
  // of the stream.
  Streng unclosed = csv_streng_of("\"never closed,\r\nstill");
  ASSERT_TRUE(csv_record_read(&unclosed, &record, kCsvEncodingAnsi, 0, ",", nullptr));
  EXPECT_EQ(bytes_of(record), "\"never closed,\r\nstill");
  Streng no_separators = csv_streng_of("a,\"b\nc\"\nd");
  ASSERT_TRUE(csv_record_read(&no_separators, &record, kCsvEncodingAnsi, 0, nullptr, nullptr));
  EXPECT_EQ(bytes_of(record), "a,\"b\nc\"");
  // The length is given because the text holds a zero byte, which would otherwise cut the
  // std::string short. The record ends at that byte.
  Streng zero = csv_streng_of(std::string("a,b\0c", 5));
  ASSERT_TRUE(csv_record_read(&zero, &record, kCsvEncodingAnsi, 0, ",", nullptr));
  EXPECT_EQ(bytes_of(record), "a,b");
}

TEST(CsvRead, FirstRecordTakesEncodingAndSeparator) {
  // The literals are split after the mark because a hexadecimal escape takes in all following hex
  // digits, and the letter a would become part of it.
  struct Case {
    std::string bytes;
    int encoding;
    char separator;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "a;\xC3\xA9;c\r\nnext",
       kCsvEncodingUtf8, ';'},
      {"\xFF\xFE" + utf16_bytes(u"a;\u00e9;c\r\nnext", false), kCsvEncodingUtf16Le, ';'},
      {"\xFE\xFF" + utf16_bytes(u"a;\u00e9;c\r\nnext", true), kCsvEncodingUtf16Be, ';'},
  };
  for (const Case& c : cases) {
    Streng in = csv_streng_of(c.bytes);
    PointerVector<String> fields;
    int encoding = -1;
    char separator = 0;
    String comments;
    ASSERT_TRUE(csv_record_read_first(&in, &fields, &encoding, 0, &separator, &comments));
    EXPECT_EQ(encoding, c.encoding);
    EXPECT_EQ(separator, c.separator);
    ASSERT_EQ(fields.count, 3);
    EXPECT_EQ(wide_of(*fields.at(1)), u"\u00e9");
    EXPECT_EQ(wide_of(*fields.at(2)), u"c");
    String record;
    ASSERT_TRUE(csv_record_read(&in, &record, encoding, 0, ";", nullptr));
    // The first read must leave the stream exactly at the next record. The length counts bytes, so
    // "next" is 4 in UTF-8 and 8 in UTF-16.
    EXPECT_EQ(record.length, encoding == kCsvEncodingUtf8 ? 4 : 8);
  }
  Streng plain = csv_streng_of("a\tb\tc\n");
  PointerVector<String> fields;
  int encoding = -1;
  char separator = 0;
  ASSERT_TRUE(csv_record_read_first(&plain, &fields, &encoding, 0, &separator, nullptr));
  EXPECT_EQ(encoding, kCsvEncodingAnsi);
  EXPECT_EQ(separator, '\t');
  EXPECT_EQ(texts_of(fields), (std::vector<std::string>{"a", "b", "c"}));
  Streng empty_fields = csv_streng_of(",,\n");
  // A first record made up of empty fields alone is reported as failure, even though it has
  // separators.
  EXPECT_FALSE(csv_record_read_first(&empty_fields, &fields, &encoding, 0, &separator, nullptr));
}

TEST(CsvWrite, QuotingDoublingAndLineText) {
  // Quotes are added for a blank at either end, a leading apostrophe or number sign, a quote or a
  // bar, though no separator is passed in here. The backslash flag doubles a backslash without
  // adding quotes. With a line text, CR LF, LF CR and a lone CR are each replaced once, giving
  // three marks in the long case.
  struct Case {
    const char* field;
    uint32_t flags;
    const char* line_text;
    const char* written;
  } cases[] = {
      {"plain", 0, nullptr, "plain"},
      {"plain", kCsvQuoteAll, nullptr, "\"plain\""},
      {" lead", 0, nullptr, "\" lead\""},
      {"trail ", 0, nullptr, "\"trail \""},
      {"'tick", 0, nullptr, "\"'tick\""},
      {"#hash", 0, nullptr, "\"#hash\""},
      {"a|b", 0, nullptr, "\"a|b\""},
      {"say \"hi\"", 0, nullptr, "\"say \"\"hi\"\"\""},
      {"c:\\x", kCsvBackslash, nullptr, "c:\\\\x"},
      {"1\r\n2\n\r3\r4", 0, "<br>", "\"1<br>2<br>3<br>4\""},
      {"1\r\n2", 0, "", "\"1\r\n2\""},
      {"", 0, nullptr, ""},
  };
  for (const Case& c : cases) {
    Streng out;
    EXPECT_TRUE(csv_field_write(&out, String(c.field), kCsvEncodingAnsi, c.flags, c.line_text));
    EXPECT_EQ(bytes_of(out.buffer), c.written) << c.field;
  }
}

TEST(CsvWrite, RecordsInEveryEncodingReadBack) {
  PointerVector<String> narrow;
  for (const char* text : {"a", "b,c", "d\"e", " f"}) narrow.add(String(text));
  Streng out;
  ASSERT_TRUE(csv_record_write(&out, kCsvEncodingAnsi, 0, narrow, ',', "\r\n"));
  EXPECT_EQ(bytes_of(out.buffer), "a,\"b,c\",\"d\"\"e\",\" f\"\r\n");

  PointerVector<String> one_empty;
  one_empty.add(String());
  Streng empty_out;
  ASSERT_TRUE(csv_record_write(&empty_out, kCsvEncodingAnsi, 0, one_empty, ',', "\r\n"));
  // A single empty field is written as a pair of quotes. Written as nothing, the record would be a
  // blank line, which the reader skips, and the field would be lost on reading back.
  EXPECT_EQ(bytes_of(empty_out.buffer), "\"\"\r\n");
  empty_out.seek(0);
  PointerVector<String> back;
  ASSERT_TRUE(csv_record_read_fields(&empty_out, &back, kCsvEncodingAnsi, 0, ",", nullptr));
  EXPECT_EQ(texts_of(back), (std::vector<std::string>{""}));

  for (int encoding : {kCsvEncodingUtf16Le, kCsvEncodingUtf16Be}) {
    PointerVector<String> wide;
    for (const char16_t* text : {u"\u00e9", u"x;y", u"line\r\nbreak"}) {
      String s;
      s.assign_wide(text);
      wide.add(s);
    }
    Streng w;
    ASSERT_TRUE(csv_record_write(&w, encoding, 0, wide, ';', u"\r\n"));
    // The comparison covers the whole buffer, so it also shows that no byte order mark is written.
    EXPECT_EQ(bytes_of(w.buffer),
              utf16_bytes(u"\u00e9;\"x;y\";\"line\r\nbreak\"\r\n", encoding == kCsvEncodingUtf16Be));
    w.seek(0);
    PointerVector<String> read;
    ASSERT_TRUE(csv_record_read_fields(&w, &read, encoding, 0, ";", nullptr));
    ASSERT_EQ(read.count, 3);
    EXPECT_EQ(wide_of(*read.at(2)), u"line\r\nbreak");
  }
}

// A stream that refuses every write.
class FullStream : public OutputStream {
 public:
  bool write(const void*, int) override { return false; }
};

TEST(CsvWrite, RefusedWritesAreReported) {
  FullStream full;
  PointerVector<String> fields;
  fields.add(String("a"));
  // The refusal has to travel up from the stream through the writer, so that a caller learns that
  // its output is incomplete.
  EXPECT_FALSE(csv_record_write(&full, kCsvEncodingAnsi, 0, fields, ',', "\r\n"));
  EXPECT_FALSE(csv_field_write(&full, String("a"), kCsvEncodingAnsi, 0, nullptr));
}

TEST(CsvConvert, WidenAndNarrowFields) {
  PointerVector<String> fields;
  fields.add(String("\xE9t\xE9"));
  fields.add(String("b"));
  ASSERT_TRUE(csv_fields_widen(&fields, false, 1252));
  EXPECT_EQ(wide_of(*fields.at(0)), u"\u00e9t\u00e9");
  // The second argument tells whether the fields are already wide; passing true leaves them alone,
  // whereas converting again would treat UTF-16 bytes as text.
  ASSERT_TRUE(csv_fields_widen(&fields, true, 1252));  // already wide: unchanged
  EXPECT_EQ(wide_of(*fields.at(1)), u"b");
  // This character has no code in code page 1252, so narrowing replaces it with a question mark
  // and the original is lost.
  fields.at(1)->assign_wide(u"\u4e2d");
  csv_fields_narrow(&fields, true, 1252);
  EXPECT_EQ(bytes_of(*fields.at(0)), "\xE9t\xE9");
  EXPECT_EQ(bytes_of(*fields.at(1)), "?");
  String s("x");
  EXPECT_TRUE(s.ends_with_byte('x'));
  EXPECT_FALSE(s.ends_with_byte('y'));
  EXPECT_TRUE(String().ends_with_byte(0));
}

}  // namespace

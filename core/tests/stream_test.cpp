/*
 * Tests the byte streams on three kinds of source: the memory stream Streng, a wrapper that can
 * hide its size, and a stream that cannot step back. The cases write bytes, rewind, read them back
 * through the readers for blocks, texts and lines, and compare content and position after success
 * and after failure. Position matters throughout, since writes go to it and truncation cuts at it.
 * Announced lengths larger than the input check that a reader asks for no more than a bounded
 * amount.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_stream.h"
#include "core/tw_string.h"

namespace {

// Takes a std::string so that zero bytes inside the input survive, and rewinds so that reading
// starts with the first byte.
Streng streng_of(const std::string& bytes) {
  Streng s;
  s.write(bytes.data(), static_cast<int>(bytes.size()));
  s.seek(0);
  return s;
}

// A stream over a Streng that records the largest read it was asked for and
// can hide its size, as a network or pipe stream would.
class WatchedStream : public ByteStream {
 public:
  // Filled and rewound directly by the tests, past the wrapper's own functions.
  Streng inner;
  bool knows_size = true;
  int largest_read = 0;

  // The size is recorded before the read is tried, so a request that fails counts too. Requests
  // through read_some are passed on without being recorded.
  bool read(void* buffer, int n) override {
    if (n > largest_read) largest_read = n;
    return inner.read(buffer, n);
  }
  int read_some(void* buffer, int n) override { return inner.read_some(buffer, n); }
  bool skip(int delta) override { return inner.skip(delta); }
  bool at_end() override { return inner.at_end(); }
  bool at_end_wide() override { return inner.at_end_wide(); }
  // A hidden size shows in two places: the position is reported as -1 and seeking from the end
  // fails. Both must go together, or a reader could still work out the size from one of them.
  int position() override { return knows_size ? inner.position() : -1; }
  bool seek(int p) override { return inner.seek(p); }
  bool seek_from_end(int delta) override { return knows_size && inner.seek_from_end(delta); }
  bool has_more() override { return inner.has_more(); }
};

TEST(Streng, ReadWriteSeekBasics) {
  Streng s = streng_of("abcdef");
  ASSERT_TRUE(s.seek(3));
  char out[4] = {'x', 'x', 'x', 'x'};
  // A short read fails but still hands over what there is: "def" arrives, the fourth byte is set
  // to zero and the position moves to the end.
  EXPECT_FALSE(s.read(out, 4));  // 3 bytes left
  EXPECT_EQ(std::string(out, 4), std::string("def\0", 4));
  EXPECT_EQ(s.position(), 6);
  EXPECT_TRUE(s.at_end());

  // The end itself, position 6, is a valid place to seek to; 7 is not.
  EXPECT_TRUE(s.seek(6));
  EXPECT_FALSE(s.seek(7));
  EXPECT_FALSE(s.seek(-1));
  // Writing zero bytes succeeds, while a negative count or a null source fails. None of these
  // calls changes the length.
  EXPECT_TRUE(s.write("zz", 0));
  EXPECT_FALSE(s.write("zz", -1));
  EXPECT_FALSE(s.write(nullptr, 2));
  EXPECT_FALSE(s.write("zz", INT_MAX));  // more than a buffer can hold: nothing is read or grown
  EXPECT_EQ(s.length(), 6);

  // Writing in the middle overwrites; the length grows only past the end.
  s.seek(2);
  EXPECT_TRUE(s.write("XY", 2));
  EXPECT_EQ(bytes_of(s.buffer), "abXYef");
  s.seek(5);
  // At position 5 the "1" overwrites the "f", and "23" extends the stream from 6 to 8 bytes.
  EXPECT_TRUE(s.write("123", 3));
  EXPECT_EQ(bytes_of(s.buffer), "abXYe123");
  EXPECT_EQ(s.position(), 8);

  // Writing part of the buffer into itself is safe across a reallocation.
  s.seek(8);
  // Each round appends the whole content to itself, so 8 bytes double twelve times to 32768. The
  // source pointer lies in the very block that has to grow.
  for (int i = 0; i < 12; ++i) s.write(s.buffer.data, s.buffer.length);
  EXPECT_EQ(s.length(), 8 << 12);
  EXPECT_EQ(std::string(s.buffer.data + 8 * 4095, 8), "abXYe123");

  Streng t = streng_of("ab");
  uint8_t b = 0;
  // With nothing before the position, the answer is 0.
  EXPECT_EQ(t.previous_byte(), 0);
  EXPECT_TRUE(t.peek_byte(b));
  EXPECT_EQ(b, 'a');
  // Unlike read, read_some reports how many bytes it got: 2 of the 10 asked for, then 0 at the
  // end.
  EXPECT_EQ(t.read_some(out, 10), 2);
  EXPECT_EQ(t.previous_byte(), 'b');
  // The two bytes before the position form one unit, the earlier byte being the low half.
  EXPECT_EQ(t.previous_wchar(), u'a' | (u'b' << 8));
  EXPECT_EQ(t.peek_byte(), 0);
  EXPECT_EQ(t.read_some(out, 10), 0);

  // A position set out of range by hand reads nothing and writes nothing.
  t.pos = -3;
  EXPECT_EQ(t.read_some(out, 2), 0);
  EXPECT_FALSE(t.write("q", 1));
  EXPECT_FALSE(t.read(out, 2));
  EXPECT_EQ(t.position(), 2);  // a failed read leaves the position at the end
  EXPECT_EQ(t.length(), 2);
}

TEST(Streng, ManagementOperations) {
  Streng s;
  // A null text counts as empty, on either side of the pair.
  s.write_cstr_pair("ab", nullptr);
  s.write_cstr_pair(nullptr, "cd");
  EXPECT_EQ(bytes_of(s.buffer), "abcd");
  // Two wide characters add 4 bytes to the 4 already there.
  s.write_wstr_pair(u"e", u"f");
  EXPECT_EQ(s.length(), 8);
  s.seek(2);
  // Cuts at the current position, which was just set to 2.
  s.truncate();
  EXPECT_EQ(bytes_of(s.buffer), "ab");
  String other("xyz");
  // The bytes move over: the source String is left empty and the stream starts again at 0.
  s.take_buffer(other);
  EXPECT_EQ(bytes_of(s.buffer), "xyz");
  EXPECT_EQ(s.position(), 0);
  EXPECT_EQ(other.length, 0);
  s.seek(3);
  int capacity = s.buffer.capacity;
  // reset keeps the block for further writing; clear below gives it up.
  s.reset();
  EXPECT_EQ(s.position(), 0);
  EXPECT_EQ(s.length(), 0);
  EXPECT_EQ(s.buffer.capacity, capacity);
  s.clear();
  EXPECT_EQ(s.buffer.data, nullptr);
}

TEST(ByteStreamBlocks, WriteAndReadBackEveryForm) {
  // 70000 bytes are more than a 16-bit length can hold. The marked first and last bytes show up a
  // result that is shifted or cut.
  std::string big(70000, 'q');
  big[0] = 'A';
  big[69999] = 'Z';
  std::string three_hundred(300, 'x');

  Streng s;
  // A block longer than its length field allows is cut and still reported as written: 300 bytes
  // become 255 here, and 70000 become 65535 on the next line.
  EXPECT_TRUE(s.write_block8(three_hundred.data(), 300));
  EXPECT_TRUE(s.write_block16(big.data(), 70000));
  // The x form cuts nothing: a short block gets a 16-bit length, a long one the escape with a
  // 32-bit length behind it.
  EXPECT_TRUE(s.write_block16x(big.data(), 70000));
  EXPECT_TRUE(s.write_block16x("hi", 2));
  EXPECT_TRUE(s.write_block32("abc", 3));
  EXPECT_TRUE(s.write_block32("abc", -4));
  EXPECT_TRUE(s.write_block8("", 0));

  // Byte layout of the escaped form: FF FF, then the length as u32.
  const uint8_t* d = reinterpret_cast<const uint8_t*>(s.buffer.data);
  // One length byte and 255 bytes of text, then two length bytes and 65535 bytes of text, put the
  // escaped block at 65793.
  int escaped_at = 1 + 255 + 2 + 65535;
  EXPECT_EQ(d[0], 255);
  // The plain 16-bit block of 65535 bytes starts with the same two bytes as an escape. The bytes
  // alone do not tell the forms apart, so a block must be read with the reader that matches its
  // writer.
  EXPECT_EQ(d[256], 0xFF);
  EXPECT_EQ(d[257], 0xFF);
  EXPECT_EQ(d[escaped_at], 0xFF);
  EXPECT_EQ(d[escaped_at + 1], 0xFF);
  // 70000 is 0x011170, stored low byte first as 70 11 01; the fourth byte is zero and left out of
  // the sum.
  EXPECT_EQ(d[escaped_at + 2] | (d[escaped_at + 3] << 8) | (d[escaped_at + 4] << 16), 70000);

  s.seek(0);
  // Old content makes sure that a read replaces the text and does not add to it.
  String got("previous");
  EXPECT_TRUE(s.read_string8(got));
  EXPECT_EQ(bytes_of(got), three_hundred.substr(0, 255));
  EXPECT_TRUE(s.read_string16(got));
  EXPECT_EQ(bytes_of(got), big.substr(0, 65535));
  EXPECT_TRUE(s.read_string16x(got));
  EXPECT_EQ(bytes_of(got), big);
  EXPECT_TRUE(s.read_string16x(got));
  EXPECT_EQ(bytes_of(got), "hi");
  EXPECT_TRUE(s.read_string32(got));
  EXPECT_EQ(bytes_of(got), "abc");
  EXPECT_TRUE(s.read_string32(got));  // a negative length was written as 0
  EXPECT_EQ(got.length, 0);
  EXPECT_TRUE(s.read_string8(got));
  EXPECT_TRUE(s.at_end());

  got = "kept";
  EXPECT_FALSE(s.read_string16(got));  // no length left: the String stays
  EXPECT_EQ(bytes_of(got), "kept");
}

TEST(ByteStreamBlocks, OutOfRangeAndOversizedLengthsFailWithoutAllocating) {
  struct Case {
    const char* name;
    // Built with an explicit size, because most of these inputs contain zero bytes that would end
    // a plain literal.
    std::string bytes;
    bool (ByteStream::*reader)(String&);
    bool huge;  // the length is beyond what is read straight in
  } cases[] = {
      // 6-byte inputs whose prefixes announce about 1 GiB.
      {"u32 of 1 GiB", std::string("\xFF\xFF\xFF\x3F\x61\x62", 6), &ByteStream::read_string32, true},
      {"escaped 1 GiB", std::string("\xFF\xFF\x00\x00\x00\x40", 6), &ByteStream::read_string16x, true},
      {"escaped over the limit", std::string("\xFF\xFF\x01\x00\x00\x40", 6), &ByteStream::read_string16x, true},
      {"escaped negative", std::string("\xFF\xFF\x00\x00\x00\x80", 6), &ByteStream::read_string16x, true},
      {"u32 negative", std::string("\x00\x00\x00\x80\x61\x62", 6), &ByteStream::read_string32, true},
      {"u16 beyond the data", std::string("\x00\x10\x61\x62\x63\x64", 6), &ByteStream::read_string16, false},
      {"u8 beyond the data", std::string("\x09\x61\x62\x63\x64\x65", 6), &ByteStream::read_string8, false},
  };
  for (const auto& c : cases) {
    // Hiding the size sends the same bytes down another path, where the reader cannot compare the
    // length with what is left.
    for (bool knows_size : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (knows_size ? " (sized)" : " (unsized)"));
      WatchedStream w;
      w.knows_size = knows_size;
      w.inner.write(c.bytes.data(), static_cast<int>(c.bytes.size()));
      w.inner.seek(0);
      String got("previous");
      // In the first case FF FF FF 3F reads as 0x3FFFFFFF with two bytes behind it. The 16-bit
      // case announces 4096 bytes with four behind it, which is small enough to be asked for
      // directly.
      EXPECT_FALSE((w.*c.reader)(got));
      // A stream that knows its size is never asked for a large length it
      // does not hold; one that does not know is read in bounded pieces.
      EXPECT_LE(w.largest_read, knows_size && c.huge ? 6 : 1 << 20);
    }
  }

  WatchedStream w;
  w.inner.write("abcdef", 6);
  w.inner.seek(0);
  String got("x");
  // The three readers fail differently: read_string_n empties the String, try_read_string_n leaves
  // the position where it was, and read_append keeps the text it was to extend.
  EXPECT_FALSE(w.read_string_n(got, 0x3FFFFFFF));
  EXPECT_EQ(got.length, 0);
  EXPECT_FALSE(w.try_read_string_n(got, 0x3FFFFFFF));
  EXPECT_EQ(w.position(), 0);
  got = "keep";
  EXPECT_FALSE(w.read_append(&got, 0x3FFFFFFF));
  EXPECT_EQ(bytes_of(got), "keep");
  EXPECT_LE(w.largest_read, 6);
}

TEST(ByteStreamReaders, ByteOrderMarks) {
  struct Case {
    // The literals below are split after the mark, since a letter from a to f would otherwise be
    // read as one more hex digit.
    std::string bytes;
    int code;
    int position;
  } cases[] = {
      {"\xFF\xFE"
       "a",
       kBomUtf16Le, 2},
      {"\xFE\xFF"
       "a",
       kBomUtf16Be, 2},
      {"\xEF\xBB\xBF"
       "a",
       kBomUtf8, 3},
      {"\xEF\xBB"
       "A",
       kBomNone, 0},
      {"\xEF\xBB", kBomNone, 0},
      {"ab", kBomNone, 0},
      {"a", kBomNone, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Streng s = streng_of(c.bytes);
    // A mark that is found is consumed. Without one the position returns to 0, even when the first
    // two bytes of a longer mark fit; a lone byte, however, stays consumed.
    EXPECT_EQ(s.read_bom(), c.code);
    EXPECT_EQ(s.position(), c.position);
  }
}

TEST(ByteStreamReaders, ZeroTerminatedTexts) {
  Streng s = streng_of(std::string("ab\0cd", 5));
  String got("old");
  // The zero is consumed but not stored, so the next byte is "c".
  EXPECT_TRUE(s.read_cstr(got));
  EXPECT_EQ(bytes_of(got), "ab");
  EXPECT_EQ(s.peek_byte(), 'c');
  EXPECT_TRUE(s.read_cstr(got));  // the input ends without a zero
  EXPECT_EQ(bytes_of(got), "cd");
  got = "unchanged";
  // With nothing left this stream keeps the old text, whereas the one-way stream further down
  // empties the String.
  EXPECT_FALSE(s.read_cstr(got));
  EXPECT_EQ(bytes_of(got), "unchanged");

  // Texts longer than one chunk.
  std::string long_text(700, 'k');
  Streng l = streng_of(long_text + std::string("\0tail", 5));
  EXPECT_TRUE(l.read_cstr(got));
  EXPECT_EQ(bytes_of(got), long_text);
  // 700 bytes and the zero make 701: what was read beyond the zero has been given back.
  EXPECT_EQ(l.position(), 701);

  std::u16string wide(600, u'w');
  // The zero is added as a counted string, because inside a literal it would end the text.
  std::u16string wide_input = wide + std::u16string(1, 0) + u"t";
  Streng w;
  w.write(wide_input.data(), static_cast<int>(wide_input.size() * 2));
  w.seek(0);
  EXPECT_TRUE(w.read_wstr(got));
  // The length is in bytes, two for each of the 600 characters; the position adds two more for the
  // closing zero.
  EXPECT_EQ(got.length, 1200);
  EXPECT_EQ(w.position(), 1202);

  // A stream that cannot step back reads one byte at a time.
  struct OneWay : InputStream {
    std::string data;
    size_t at = 0;
    bool read(void* out, int n) override {
      // Refuses a read that goes past the end without taking anything, so a failed call leaves the
      // rest readable.
      if (at + static_cast<size_t>(n) > data.size()) return false;
      std::memcpy(out, data.data() + at, static_cast<size_t>(n));
      at += static_cast<size_t>(n);
      return true;
    }
  } one_way;
  one_way.data = std::string("xy\0z", 4);
  EXPECT_TRUE(one_way.read_cstr(got));
  EXPECT_EQ(bytes_of(got), "xy");
  EXPECT_TRUE(one_way.read_cstr(got));
  EXPECT_EQ(bytes_of(got), "z");
  EXPECT_FALSE(one_way.read_cstr(got));
  EXPECT_EQ(got.length, 0);
  // Two wide texts, "hi" with a closing zero unit and "j" ended by the input itself.
  one_way.data = std::string("h\0i\0\0\0j\0", 8);
  one_way.at = 0;
  EXPECT_TRUE(one_way.read_wstr(got));
  EXPECT_EQ(std::u16string(got.w_str(), static_cast<size_t>(got.length_wide())), u"hi");
  EXPECT_TRUE(one_way.read_wstr(got));
  EXPECT_EQ(std::u16string(got.w_str(), static_cast<size_t>(got.length_wide())), u"j");
  char buffer[3];
  one_way.at = 0;
  EXPECT_EQ(one_way.read_some(buffer, 3), 3);
  EXPECT_EQ(one_way.read_some(buffer, 6), 0);  // all or nothing
}

TEST(ByteStreamReaders, LinesOnMemoryAndOtherStreams) {
  struct Case {
    std::string input;
    int limit;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb", INT_MAX, {"a\r\n", "b"}},
      {"a\n\rb\rc\n", INT_MAX, {"a\n\r", "b\r", "c\n"}},
      {std::string("x\0y", 3), INT_MAX, {std::string("x\0", 2), "y"}},
      {"\n\n", INT_MAX, {"\n", "\n"}},
  };
  // CR LF and LF CR each count as one break, but two equal characters are two breaks. A zero byte
  // ends a line as well and stays in the result.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Streng s = streng_of(c.input);
    WatchedStream w;
    w.inner.write(c.input.data(), static_cast<int>(c.input.size()));
    w.inner.seek(0);
    String got;
    for (const auto& line : c.lines) {
      EXPECT_TRUE(s.read_line_with_break(got, c.limit));
      EXPECT_EQ(bytes_of(got), line);
      EXPECT_TRUE(w.read_line_with_break(got, c.limit));
      EXPECT_EQ(bytes_of(got), line);
    }
    EXPECT_FALSE(s.read_line_with_break(got, c.limit));
    EXPECT_FALSE(w.read_line_with_break(got, c.limit));
    EXPECT_EQ(got.length, 0);
  }

  // A limit: the memory stream still takes a break right after the limit,
  // the general reader leaves it for the next call.
  Streng s = streng_of("abc\r\nd");
  WatchedStream w;
  w.inner.write("abc\r\nd", 6);
  w.inner.seek(0);
  String got;
  EXPECT_TRUE(s.read_line_with_break(got, 3));
  EXPECT_EQ(bytes_of(got), "abc\r\n");
  EXPECT_TRUE(w.read_line_with_break(got, 3));
  EXPECT_EQ(bytes_of(got), "abc");
  // The break left behind by the limit comes back as a line of its own.
  EXPECT_TRUE(w.read_line_with_break(got, 3));
  EXPECT_EQ(bytes_of(got), "\r\n");
  // A limit of 0 fails even though "d" is still unread.
  EXPECT_FALSE(s.read_line_with_break(got, 0));

  Streng t = streng_of("one\r\ntwo\n\rthree");
  // This form drops the break, in either order of its two characters.
  EXPECT_TRUE(t.read_line(got, INT_MAX));
  EXPECT_EQ(bytes_of(got), "one");
  EXPECT_TRUE(t.read_line(got, INT_MAX));
  EXPECT_EQ(bytes_of(got), "two");
  EXPECT_TRUE(t.read_line(got, INT_MAX));
  EXPECT_EQ(bytes_of(got), "three");

  // UTF-16 lines, little- and big-endian.
  std::u16string le = u"hi\r\nyo";
  Streng wl;
  wl.write(le.data(), static_cast<int>(le.size() * 2));
  wl.seek(0);
  EXPECT_TRUE(wl.read_line_wide(got, INT_MAX));
  EXPECT_EQ(std::u16string(got.w_str(), static_cast<size_t>(got.length_wide())), u"hi\r\n");
  EXPECT_TRUE(wl.read_line_wide(got, INT_MAX));
  EXPECT_EQ(std::u16string(got.w_str(), static_cast<size_t>(got.length_wide())), u"yo");

  Streng wb = streng_of(std::string("\0h\0i\0\n\0z", 8));
  // The units arrive high byte first and are stored in native order. Three units make 6 bytes, so
  // "z" is still to be read.
  EXPECT_TRUE(wb.read_line_wide_be(got, INT_MAX));
  EXPECT_EQ(std::u16string(got.w_str(), static_cast<size_t>(got.length_wide())), u"hi\n");
  EXPECT_EQ(wb.position(), 6);
}

TEST(ByteStreamReaders, SmallReaders) {
  Streng s = streng_of("\x12\x34xyz;rest");
  uint16_t unit = 0;
  EXPECT_TRUE(s.read_uint16_be(unit));
  EXPECT_EQ(unit, 0x1234);
  // A byte that does not fit is not consumed, so the next check still sees "x".
  EXPECT_FALSE(s.expect_byte('q'));
  EXPECT_EQ(s.position(), 2);
  EXPECT_TRUE(s.expect_byte('x'));
  EXPECT_TRUE(s.expect_unit16(u'y' | (u'z' << 8)));
  String got;
  // The delimiter comes at once, so the text is empty; the ";" itself is consumed and the position
  // moves from 5 to 6.
  EXPECT_TRUE(s.read_until_byte(';', got));
  EXPECT_EQ(got.length, 0);
  char peek[2] = {0, 0};
  // Reads at offset 0 and puts the position back to 6.
  EXPECT_TRUE(s.read_at(peek, 2, 0));
  EXPECT_EQ(std::string(peek, 2), "\x12\x34");
  EXPECT_EQ(s.position(), 6);
  EXPECT_FALSE(s.read_at(peek, 2, 100));
  EXPECT_TRUE(s.read_at(peek, 0, 100));
  // "rest" has 4 bytes, so asking for 5 fails and nothing is consumed.
  EXPECT_FALSE(s.try_read_string_n(got, 5));
  EXPECT_EQ(s.position(), 6);
  EXPECT_TRUE(s.try_read_string_n(got, 2));
  EXPECT_EQ(bytes_of(got), "re");
  got = "<";
  EXPECT_TRUE(s.read_append(&got, 1));
  EXPECT_EQ(bytes_of(got), "<s");
  EXPECT_FALSE(s.read_append(nullptr, 1));
  // Adds to the text instead of replacing it and returns the number of bytes added.
  EXPECT_EQ(s.read_rest(got), 1);
  EXPECT_EQ(bytes_of(got), "<st");
  EXPECT_EQ(s.read_byte(), 0);

  Streng u = streng_of("abc");
  // Without the delimiter the result is false, yet the bytes up to the end are handed over.
  EXPECT_FALSE(u.read_until_byte('#', got));
  EXPECT_EQ(bytes_of(got), "abc");
  u.seek(0);
  EXPECT_TRUE(u.skip_past_byte('b'));
  EXPECT_EQ(u.peek_byte(), 'c');
  EXPECT_FALSE(u.skip_past_byte('b'));
}

TEST(OutputStreamWriters, FormattedAndHelperWrites) {
  Streng s;
  EXPECT_TRUE(s.write_hex32(0x00AB12FF));
  // The 64-bit argument needs the I64 prefix: 2 to the power of 40 would not fit an int.
  EXPECT_TRUE(s.printf(" %d-%s-%I64d ", 42, "x", int64_t{1} << 40));
  // The list ends at the null pointer; an empty text in between does not end it.
  EXPECT_TRUE(s.write_concat("a", "bc", "", "d", nullptr));
  EXPECT_EQ(bytes_of(s.buffer), "00AB12FF 42-x-1099511627776 abcd");

  Streng w;
  EXPECT_TRUE(w.write_wide(u"hey"));
  EXPECT_TRUE(w.write_wide(nullptr));
  // The second argument limits the characters written, here to "h".
  EXPECT_TRUE(w.write_wide(u"hey", 1));
  EXPECT_TRUE(w.write_concat_wide(u"a", u"b", nullptr));
  EXPECT_TRUE(w.printf_wide(u"<%d%s>", 7, u"w"));
  EXPECT_EQ(std::u16string(w.buffer.w_str(), static_cast<size_t>(w.buffer.length_wide())), u"heyhab<7w>");

  // The memory stream is flushed into another stream once it is full.
  Streng memory, target;
  memory.write("12345", 5);
  // Holding less than the limit still counts as success, but nothing moves: 5 bytes stay for a
  // limit of 6 and go over for a limit of 5.
  EXPECT_TRUE(target.write_buffer_when_full(memory, 6));
  EXPECT_EQ(target.length(), 0);
  EXPECT_TRUE(target.write_buffer_when_full(memory, 5));
  EXPECT_EQ(bytes_of(target.buffer), "12345");
  EXPECT_EQ(memory.length(), 0);
  EXPECT_EQ(memory.position(), 0);
}

}  // namespace

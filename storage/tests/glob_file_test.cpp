/*
 * Checks the block heap, the record store above it and the tables inside records, both against
 * bytes laid out by hand and by reading back what was written. Most store tests write with one
 * GlobFile, close it, then compare the file's bytes or open it again with a second object. The
 * same exchange calls serve both directions: the writing flag picks which, and a record has to be
 * begun before its entries and ended after them. Later tests patch single fields of a valid file,
 * whose offsets follow from the byte fixtures, and expect a refusal from opening, reading or
 * changing it.
 */
#include "storage/tw_glob_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <signal.h>
#include <sys/resource.h>

#include "core/tw_datetime.h"
#include "storage/tests/test_support.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_temp_name.h"

namespace {

// Little-endian byte fixtures written from the file layout.
struct Bytes {
  std::string s;
  // Each writer returns the object itself, so a whole file can be written as one chain in layout
  // order.
  Bytes& u8(uint8_t v) {
    s.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
  // Takes 64 bits so that negative values and unsigned ones above 0x7FFFFFFF both pass unchanged.
  // The shifts run on the unsigned value and keep its low four bytes: 58 becomes 3A 00 00 00, and
  // -1 becomes FF FF FF FF.
  Bytes& i32(int64_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& text(const std::string& t) {
    s += t;
    return *this;
  }
  // A block head is 1 + 4 * 4 = 17 bytes, with used at +1, capacity at +5, next at +9 and previous
  // at +13. The damage tests patch by these distances. Both links hold offsets of heads, not of
  // data.
  Bytes& head(uint8_t mark, int used, int capacity, int next, int previous) {
    return u8(mark).i32(used).i32(capacity).i32(next).i32(previous);
  }
  // A key with its length byte.
  Bytes& key(const std::string& k) { return u8(static_cast<uint8_t>(k.size())).text(k); }
};

// Supplies a temporary folder, names inside it, and the two reference files that the layout and
// damage tests compare with or patch.
class GlobFileTest : public TempFolder {
 protected:
  // Characters pass one by one through 16-bit text back to single bytes, so test names have to be
  // ASCII to survive.
  String path(const std::string& name) const {
    std::u16string w = wtext(std::u16string(name.begin(), name.end()));
    return String(std::string(w.begin(), w.end()).c_str());
  }
  // A file that can't be opened reads as an empty string, so a missing file shows up as a mismatch
  // in the comparison.
  std::string content(const std::string& name) const {
    std::ifstream f(root_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // A file holding bytes, opened as a store.
  int open_bytes(GlobFile& g, const std::string& bytes, bool read_only = true) {
    // The name is fixed, which lets a test look at the file afterwards through content("damaged").
    file("damaged", bytes);
    return g.open(path("damaged"), read_only);
  }
  // The file header takes bytes 0 to 9 and the first block's head 10 to 26. Its data starts at 27
  // with the store magic, then the index offset at 29 and the slot count at 33, which ends the
  // file at 37.
  static std::string fresh_store() {
    return Bytes().u16(0xFA9E).i32(10).i32(10).head(0xE9, 10, 10, 0, 0).u16(0xBCF1).i32(0).i32(0).s;
  }
  // The fresh store after writing record 0 with the integer n = 5: the index
  // block follows the first block, the record block the index, and the
  // header names the record block as the last.
  static std::string one_int_record() {
    // The offsets follow by adding sizes: the index head at 37 puts its data at 37 + 17 = 54, the
    // single 4-byte slot ends at 58, and the record head there puts the record's data at 75. The
    // record takes 4 + 2 + 1 + 4 = 11 bytes, so the file is 86 long. The index offset names data
    // (54), while the header's last block names a head (58).
    return Bytes()
        .u16(0xFA9E)
        .i32(10)
        .i32(58)
        .head(0xE9, 10, 10, 37, 0)
        .u16(0xBCF1)
        .i32(54)
        .i32(1)
        .head(0xE9, 4, 4, 58, 10)
        .i32(75)
        .head(0xE9, 11, 11, 0, 37)
        .i32(1)
        .key("n")
        .u8(46 | 0x80)
        .i32(5)
        .s;
  }
};

// Makes a failed comparison readable. The loop variable is unsigned because a byte such as 0xE9
// held in a signed char would give a negative table index.
std::string hex(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
    out += ' ';
  }
  return out;
}

// ---------------------------------------------------------------------------
// The layout, byte for byte

TEST_F(GlobFileTest, FreshStoreIs37Bytes) {
  GlobFile g;
  ASSERT_TRUE(g.create(path("a.dulm")));
  g.close();
  EXPECT_EQ(hex(content("a.dulm")), hex(fresh_store()));
  // The closed object is opened again, so this also checks that one GlobFile can be reused after
  // close.
  EXPECT_EQ(g.open(path("a.dulm"), true), kGlobFileOpened);
  EXPECT_EQ(g.slot_count, 0);
  EXPECT_FALSE(g.record_read(0));
}

TEST_F(GlobFileTest, FirstRecordWithOneInteger) {
  GlobFile g;
  ASSERT_TRUE(g.create(path("a.dulm")));
  // Set after create and before the first exchange; without it exchange would try to read into the
  // Var.
  g.writing = true;
  ASSERT_TRUE(g.record_write_begin(0));
  Var v;
  v.set_int(5);
  ASSERT_TRUE(g.exchange("n", v));
  ASSERT_TRUE(g.record_write_end());
  g.close();
  EXPECT_EQ(hex(content("a.dulm")), hex(one_int_record()));

  GlobFile r;
  ASSERT_EQ(r.open(path("a.dulm"), true), kGlobFileOpened);
  ASSERT_TRUE(r.record_read(0));
  Var back;
  EXPECT_TRUE(r.exchange("n", back));
  EXPECT_EQ(back.type, kVarInt);
  EXPECT_EQ(back.to_int(), 5);
}

// Pins the encodings of an entry. The high bit of the code means one element with no count stored;
// otherwise a 4-byte count follows. A string's 16-bit length of 0xFFFF is an escape, followed by
// the real length in 4 bytes, so 0xFFFE is the longest short form.
TEST_F(GlobFileTest, EntryForms) {
  GlobFile g;
  ASSERT_TRUE(g.create(path("a.dulm")));
  ASSERT_TRUE(g.record_write_begin(0));
  const int16_t pair[2] = {-2, 300};
  // The length byte of a key can't exceed 255, so of these 300 characters the first 255 are
  // stored.
  std::string long_key(300, 'k');
  String big;
  big.assign(std::string(0xFFFF, 'x').c_str(), 0xFFFF);
  String almost;
  almost.assign(std::string(0xFFFE, 'y').c_str(), 0xFFFE);
  const int32_t none = 0;
  // values_write is called directly and always writes here, which is why the writing flag is left
  // alone in this test.
  ASSERT_TRUE(g.values_write("p", pair, 2));
  ASSERT_TRUE(g.values_write(long_key.c_str(), &none, 1));
  ASSERT_TRUE(g.values_write("big", &big, 1));
  ASSERT_TRUE(g.values_write("almost", &almost, 1));
  ASSERT_TRUE(g.values_write("zero", &none, 0));  // writes no entry
  ASSERT_TRUE(g.record_write_end());
  g.close();

  std::string expected = Bytes()
                             .i32(4)
                             .key("p")
                             .u8(26)
                             .i32(2)
                             .u16(0xFFFE)
                             .u16(300)
                             .key(long_key.substr(0, 255))
                             .u8(46 | 0x80)
                             .i32(0)
                             .key("big")
                             .u8(103 | 0x80)
                             .u16(0xFFFF)
                             .i32(65535)
                             .text(std::string(0xFFFF, 'x'))
                             .key("almost")
                             .u8(103 | 0x80)
                             .u16(0xFFFE)
                             .text(std::string(0xFFFE, 'y'))
                             .s;
  std::string file_bytes = content("a.dulm");
  // Guards the subtraction below, which would wrap around if the file were shorter than the
  // record.
  ASSERT_GE(file_bytes.size(), expected.size());
  // The record is the last block.
  EXPECT_TRUE(file_bytes.compare(file_bytes.size() - expected.size(), expected.size(), expected) == 0);

  GlobFile r;
  ASSERT_EQ(r.open(path("a.dulm"), true), kGlobFileOpened);
  ASSERT_TRUE(r.record_read(0));
  Var v;
  EXPECT_TRUE(r.exchange(long_key.c_str(), v));  // looked up by its first 255 bytes too
  EXPECT_EQ(v.to_int(), 0);
  EXPECT_TRUE(r.exchange("big", v));
  EXPECT_EQ(v.text.length, 0xFFFF);
  // Looks at the cell itself, because an exchange hands back a single Var and would not show that
  // both elements arrived.
  const GlobBucket* p = r.root.get(String("p"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 2);
  EXPECT_EQ(reinterpret_cast<const int16_t*>(p->data)[1], 300);
  EXPECT_EQ(r.root.count, 4);
}

// ---------------------------------------------------------------------------
// Reading tables from bytes

TEST(GlobTableRead, Fixtures) {
  // Each case is a bare table without a file. A refused table can keep what was read before the
  // fault: an entry is added once its key is read, so a bad code, count or value leaves 1 entry,
  // while a bad key or entry count leaves 0. An excessive entry count is refused before the first
  // entry, even when that entry is well formed.
  struct Case {
    const char* what;
    std::string bytes;
    // True requires the entries to use up exactly the given bytes; one byte left over makes the
    // table fail.
    bool ok;
    // The number of entries in the table afterwards, on failure too. Duplicate keys share one
    // entry, so two "d" entries count as 1.
    int entries;
  } cases[] = {
      {"empty table", Bytes().i32(0).s, true, 0},
      {"one byte", Bytes().i32(1).key("a").u8(12 | 0x80).u8(200).s, true, 1},
      {"code 3 strings", Bytes().i32(1).key("s").u8(3).i32(2).i32(2).text("hi").i32(0).s, true, 1},
      {"count 0 entry", Bytes().i32(1).key("e").u8(46).i32(0).s, true, 1},
      {"count 0 with an unknown code", Bytes().i32(1).key("e").u8(99).i32(0).s, true, 1},
      {"later duplicate wins", Bytes().i32(2).key("d").u8(7 | 0x80).u8(1).key("d").u8(7 | 0x80).u8(2).s, true, 1},
      {"nested", Bytes().i32(1).key("c").u8(126).i32(1).i32(1).key("x").u8(7 | 0x80).u8(9).s, true, 1},
      {"too many entries", Bytes().i32(1000001).s + std::string(4000004, '\x01'), false, 0},
      {"negative entry count", Bytes().i32(-1).s, false, 0},
      {"more entries than bytes", Bytes().i32(1000).key("a").u8(7 | 0x80).u8(1).s, false, 0},
      {"no entry count", Bytes().u16(0).s, false, 0},
      {"empty key", Bytes().i32(1).u8(0).u8(7 | 0x80).u8(1).s, false, 0},
      {"negative element count", Bytes().i32(1).key("a").u8(46).i32(-1).s, false, 1},
      {"unknown code", Bytes().i32(1).key("a").u8(99 | 0x80).u8(0).s + "pad", false, 1},
      {"count past the end", Bytes().i32(1).key("a").u8(89).i32(1000000).i32(0).s, false, 1},
      {"string past the end", Bytes().i32(1).key("a").u8(103 | 0x80).u16(10).text("abc").s, false, 1},
      {"long string past the end", Bytes().i32(1).key("a").u8(103 | 0x80).u16(0xFFFF).i32(-1).s, false, 1},
      {"code 3 length past the end", Bytes().i32(1).key("a").u8(3 | 0x80).i32(0x7FFFFFFF).s, false, 1},
      {"key past the end", Bytes().i32(1).u8(200).text("abc").s, false, 0},
      {"nested table fails", Bytes().i32(1).key("c").u8(126 | 0x80).i32(-5).s, false, 1},
      {"tables claimed past the end", Bytes().i32(1).key("c").u8(126).i32(1000000).i32(0).s, false, 1},
      {"bytes after the entries", Bytes().i32(1).key("a").u8(7 | 0x80).u8(1).s + "x", false, 1},
      {"a count cut to 0 before its entries", Bytes().i32(0).key("a").u8(7 | 0x80).u8(1).s, false, 0},
  };
  for (const Case& c : cases) {
    GlobTable t;
    EXPECT_EQ(GlobFile::table_read(&t, c.bytes.data(), static_cast<int>(c.bytes.size())), c.ok) << c.what;
    EXPECT_EQ(t.count, c.entries) << c.what;
  }
  GlobTable t;
  // Picks the duplicate case by its position, so a case inserted above it has to change this
  // index.
  std::string dup = cases[5].bytes;
  ASSERT_TRUE(GlobFile::table_read(&t, dup.data(), static_cast<int>(dup.size())));
  // The second "d" stored 2 and replaced the 1 of the first.
  EXPECT_EQ(*t.get(String("d"))->bytes(), 2);
}

TEST(GlobTableRead, NestingIsBounded) {
  // Each level: one entry "n" holding one table.
  auto nested = [](int levels) {
    // A level costs 4 + 2 + 1 = 7 bytes, and the closing zero is the innermost table's empty entry
    // count. nested(2) is therefore a root holding a table that holds an empty table.
    Bytes b;
    for (int i = 0; i < levels; ++i) b.i32(1).key("n").u8(126 | 0x80);
    b.i32(0);
    return b.s;
  };
  GlobTable t;
  // The root doesn't count towards the limit: kGlobMaxDepth tables below it are accepted and one
  // more is refused.
  std::string deepest = nested(kGlobMaxDepth);
  EXPECT_TRUE(GlobFile::table_read(&t, deepest.data(), static_cast<int>(deepest.size())));
  std::string deeper = nested(kGlobMaxDepth + 1);
  EXPECT_FALSE(GlobFile::table_read(&t, deeper.data(), static_cast<int>(deeper.size())));
  // About 1.4 MB of nesting. A reader that recursed once per level without a limit would run out
  // of stack here instead of returning false.
  std::string endless = nested(200000);
  EXPECT_FALSE(GlobFile::table_read(&t, endless.data(), static_cast<int>(endless.size())));
}

// ---------------------------------------------------------------------------
// The VarStore view

TEST_F(GlobFileTest, EveryVarTypeRoundTrips) {
  Var date, stamp;
  date.set_date_ymd(2024, 3, 7);
  // An old date keeps its century: dates are stored with the whole year.
  stamp.set_datetime_parts(1970, 3, 7, 14, 5, 9);
  const std::string date_text = "3/7/2024", stamp_text = "3/7/1970 2:05:09p";

  // Pairs what is written with what comes back. The types can differ, because several Var types
  // share a cell code and the file doesn't record which one was written.
  struct Case {
    const char* name;
    Var in;
    // The type after reading: bool returns as char, unsigned and ternary as int, uint64 as int64,
    // and dates as strings.
    uint32_t type_back;
    std::string text_back;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, auto set, uint32_t type_back, std::string text_back) {
    Case c{name, Var(), type_back, text_back};
    set(c.in);
    cases.push_back(c);
  };
  add(
      "bool", [](Var& v) { v.set_bool(true); }, kVarChar, "\x01");
  // The length is given explicitly because a "\0" literal would convert to an empty string,
  // leaving no byte to compare.
  add(
      "false", [](Var& v) { v.set_bool(false); }, kVarChar, std::string(1, '\0'));
  add(
      "char", [](Var& v) { v.set_char(-5); }, kVarChar, "\xFB");
  add(
      "byte", [](Var& v) { v.set_byte(250); }, kVarByte, "250");
  add(
      "short", [](Var& v) { v.set_small_int(-30000); }, kVarShort, "-30000");
  add(
      "ushort", [](Var& v) { v.set_unsigned_small(65000); }, kVarUnsignedShort, "65000");
  add(
      "int", [](Var& v) { v.set_int(-123456); }, kVarInt, "-123456");
  // The bits are kept and the sign is reinterpreted: 0x80000001 reads back as -2147483648 + 1 =
  // -2147483647.
  add(
      "unsigned", [](Var& v) { v.set_unsigned(0x80000001u); }, kVarInt, "-2147483647");
  add(
      "ternary", [](Var& v) { v.set_ternary(2); }, kVarInt, "2");
  add(
      "float", [](Var& v) { v.set_float(1.5f); }, kVarFloat, "1.5");
  add(
      "double", [](Var& v) { v.set_double(-2.25); }, kVarDouble, "-2.25");
  add(
      "int64", [](Var& v) { v.set_int64(-(1LL << 40)); }, kVarInt64, "-1099511627776");
  // All 64 bits set come back as the signed value -1.
  add(
      "uint64", [](Var& v) { v.set_uint64(~0ULL); }, kVarInt64, "-1");
  add(
      "string", [](Var& v) { v.set_cstr("hello"); }, kVarString, "hello");
  add(
      "date", [&](Var& v) { v = date; }, kVarString, date_text);
  add(
      "stamp", [&](Var& v) { v = stamp; }, kVarString, stamp_text);

  GlobFile g;
  ASSERT_TRUE(g.create(path("a.dulm")));
  g.writing = true;
  ASSERT_TRUE(g.record_write_begin(0));
  for (Case& c : cases) EXPECT_TRUE(g.exchange(c.name, c.in)) << c.name;
  // Types without a cell code are refused and write nothing.
  Var none, when, ip, wide;
  when.set_time_hms(1, 2, 3);
  ip.set_ip_address(0x0100007F);
  wide.set_wide_cstr(u"w");
  // All four use one key, so the entry count below and the lookup of "refused" would both reveal
  // an entry written in spite of the false result.
  for (Var* v : {&none, &when, &ip, &wide}) EXPECT_FALSE(g.exchange("refused", *v));
  ASSERT_TRUE(g.record_write_end());
  g.close();

  GlobFile r;
  // Opened for changes as well, yet the exchanges read: the direction comes from the writing flag,
  // not from how the file was opened.
  ASSERT_EQ(r.open(path("a.dulm"), false), kGlobFileOpened);
  ASSERT_TRUE(r.record_read(0));
  EXPECT_EQ(r.root.count, static_cast<int>(cases.size()));
  for (const Case& c : cases) {
    Var back;
    ASSERT_TRUE(r.exchange(c.name, back)) << c.name;
    EXPECT_EQ(back.type, c.type_back) << c.name;
    // Chars are compared as raw values because some of them, such as 0 and 0xFB, are not printable
    // text.
    if (c.type_back == kVarChar)
      EXPECT_EQ(back.to_char(), c.text_back[0]) << c.name;
    else
      EXPECT_EQ(bytes_of(back.to_string()), c.text_back) << c.name;
  }
  // A date and time is stored as text, so this checks that parsing the text restores the full year
  // and the afternoon hour.
  Var back_stamp;
  ASSERT_TRUE(r.exchange("stamp", back_stamp));
  DateTime when_back = back_stamp.to_datetime();
  EXPECT_EQ(when_back.year, 1970);
  EXPECT_EQ(when_back.hour, 14);
  // A failed lookup has to leave the caller's Var alone, so that a default set beforehand survives
  // a missing key.
  Var untouched;
  untouched.set_int(7);
  EXPECT_FALSE(r.exchange("refused", untouched));
  EXPECT_EQ(untouched.to_int(), 7);
}

TEST_F(GlobFileTest, ChildrenNestAndLeave) {
  GlobFile g;
  ASSERT_TRUE(g.create(path("a.dulm")));
  g.writing = true;
  ASSERT_TRUE(g.record_write_begin(0));
  int title = 1, a = 2, b = 3, last = 4;
  EXPECT_TRUE(g.int_exchange("title", &title));
  EXPECT_TRUE(g.go_to("A\\B\\"));  // enters both
  EXPECT_TRUE(g.int_exchange("b", &b));
  // GlobFile has a close of its own, which would end the whole file here. The cast selects the one
  // of VarStore, which leaves a single child.
  static_cast<VarStore&>(g).close();  // leaves B
  EXPECT_TRUE(g.int_exchange("a", &a));
  EXPECT_TRUE(g.child_leave());
  EXPECT_FALSE(g.child_leave());       // nothing open
  EXPECT_TRUE(g.child_enter("open"));  // left open: the end closes it
  EXPECT_TRUE(g.int_exchange("last", &last));
  ASSERT_TRUE(g.record_write_end());
  g.close();

  GlobFile r;
  ASSERT_EQ(r.open(path("a.dulm"), true), kGlobFileOpened);
  ASSERT_TRUE(r.record_read(0));
  int v = 0;
  EXPECT_TRUE(r.int_exchange("title", &v));
  EXPECT_EQ(v, 1);
  // The three are title, A and open; B lies inside A and doesn't count for the root.
  EXPECT_EQ(r.root.count, 3);
  // Kept to show that a failed child_enter doesn't move the position. A caller that got false must
  // not call child_leave to balance it.
  GlobTable* root = r.current;
  EXPECT_FALSE(r.child_enter("missing"));
  EXPECT_EQ(r.current, root);
  EXPECT_FALSE(r.child_enter("title"));  // not a nested entry
  EXPECT_EQ(r.current, root);
  ASSERT_TRUE(r.go_to("A\\"));
  EXPECT_TRUE(r.int_exchange("a", &v));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(r.int_exchange("title", &v));  // not in this table
  Var nested;
  // The key exists, so the result is true, but the Var stays null. The result alone doesn't prove
  // that a value was read.
  EXPECT_TRUE(r.exchange("B", nested));  // a nested cell gives no value
  EXPECT_EQ(nested.type, kVarNull);
  ASSERT_TRUE(r.child_enter("B"));
  EXPECT_TRUE(r.int_exchange("b", &v));
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(r.child_leave());
  EXPECT_TRUE(r.child_leave());
  EXPECT_EQ(r.current, root);
  EXPECT_FALSE(r.child_leave());
  ASSERT_TRUE(r.child_enter("open"));
  EXPECT_TRUE(r.int_exchange("last", &v));
  EXPECT_EQ(v, 4);
}

// Calls out of order return false without spoiling the record: after each refusal the same record
// goes on and can still be ended and read.
TEST_F(GlobFileTest, WritingRefusesWhatCouldNotBeReadBack) {
  GlobFile g;
  ASSERT_TRUE(g.create(path("a.dulm")));
  g.writing = true;
  Var v;
  v.set_int(1);
  EXPECT_FALSE(g.exchange("x", v));  // no record begun
  ASSERT_TRUE(g.record_write_begin(0));
  EXPECT_FALSE(g.exchange("", v));
  EXPECT_FALSE(g.array_write_end());
  EXPECT_FALSE(g.table_write_begin());  // only inside a nested entry
  // An array entry holds a list of tables. Values belong inside a table_write_begin and
  // table_write_end pair, so between the tables there is nowhere to put one.
  ASSERT_TRUE(g.array_write_begin("arr"));
  EXPECT_FALSE(g.exchange("between", v));  // not inside one of its tables
  EXPECT_FALSE(g.table_write_end());
  // Starts at 1 because the array's own table is the first level below the root. The loop then
  // enters children until one is refused, so the writer stops at the same depth the reader
  // accepts.
  int depth = 1;
  ASSERT_TRUE(g.table_write_begin());
  while (g.child_enter("deeper")) ++depth;
  EXPECT_EQ(depth, kGlobMaxDepth);
  EXPECT_TRUE(g.exchange("x", v));
  // Ends the record with all the nested tables and the array still open; the read below shows that
  // they were closed properly.
  ASSERT_TRUE(g.record_write_end());
  g.close();

  GlobFile r;
  ASSERT_EQ(r.open(path("a.dulm"), true), kGlobFileOpened);
  ASSERT_TRUE(r.record_read(0));
  EXPECT_TRUE(r.child_enter("arr"));
  // Starts at 1 because "arr" already took one level, which leaves kGlobMaxDepth - 1 tables to
  // enter.
  for (int i = 1; i < kGlobMaxDepth; ++i) ASSERT_TRUE(r.child_enter("deeper")) << i;
  Var back;
  EXPECT_TRUE(r.exchange("x", back));
  EXPECT_EQ(back.to_int(), 1);
}

// ---------------------------------------------------------------------------
// Records

TEST_F(GlobFileTest, RecordsGrowTheIndexAndReuseHoles) {
  GlobFile g;
  ASSERT_TRUE(g.create(path("a.dulm")));
  g.writing = true;
  // A failed ASSERT here leaves only the lambda, not the test, so the checks that follow still
  // run.
  auto write_record = [&](int index, const std::string& text) {
    ASSERT_TRUE(g.record_write_begin(index));
    String s(text.c_str());
    ASSERT_TRUE(g.value_exchange("t", &s));
    ASSERT_TRUE(g.record_write_end());
  };
  write_record(0, std::string(200, 'a'));
  write_record(1, "one");
  write_record(4, "four");
  // Writing index 4 makes slots 0 to 4 exist, with 2 and 3 empty until something is written to
  // them.
  EXPECT_EQ(g.slot_count, 5);
  write_record(0, "short");  // the old record's block is freed first
  write_record(2, "two");
  g.close();

  GlobFile r;
  ASSERT_EQ(r.open(path("a.dulm"), false), kGlobFileOpened);
  struct {
    int index;
    const char* text;
  } expected[] = {{0, "short"}, {1, "one"}, {2, "two"}, {4, "four"}};
  for (auto& e : expected) {
    ASSERT_TRUE(r.record_read(e.index)) << e.index;
    String s;
    EXPECT_TRUE(r.value_exchange("t", &s));
    EXPECT_EQ(bytes_of(s), e.text);
  }
  // Three ways to have no record: a slot that holds nothing, an index past the slot count, and a
  // negative index.
  EXPECT_FALSE(r.record_read(3));  // an empty slot
  EXPECT_FALSE(r.record_read(5));
  EXPECT_FALSE(r.record_read(-1));
  std::string bytes = content("a.dulm");
  int32_t slot0 = 0;
  // Slot i lies at index_offset + 4 * i, so slot 0 is the first word of the index data and holds
  // the data offset of record 0.
  std::memcpy(&slot0, bytes.data() + r.index_offset, 4);
  // The new record 0 went into the first hole: the place of the index block
  // before it grew, merged with the old record 0.
  EXPECT_EQ(slot0, 54);
  EXPECT_TRUE(r.record_delete(1));
  EXPECT_FALSE(r.record_delete(1));
  EXPECT_FALSE(r.record_read(1));
  ASSERT_TRUE(r.record_read(2));
}

// A project is saved into a fresh store under a temporary name in its folder,
// which then replaces the project file; a failed write leaves the old file.
TEST_F(GlobFileTest, SaveThroughATemporaryFileKeepsTheOldFileWhenWritingFails) {
  String project = path("p.dulm"), folder = path("");
  auto save = [&](const std::string& title) {
    String temp, message, text(title.c_str());
    if (!temp_file_name(&temp, folder, String("tmp"), kTempNameNoOtherFolder)) return false;
    GlobFile g;
    // Set before create here, so create has to leave the flag as it finds it.
    g.writing = true;
    bool written =
        g.create(temp) && g.record_write_begin(0) && g.value_exchange("ProjectTitle", &text) && g.record_write_end();
    // close comes first in the expression so that it runs even after a failed write. Its own
    // result counts too, and the file has to be closed before it replaces the project.
    written = g.close() && written;
    if (written && file_replace(project, temp, &message, 0)) return true;
    // Reached when either the writing or the replacing failed; without it the temporary file would
    // stay in the project's folder.
    file_delete(temp, 0);
    return false;
  };
  auto title = [&]() {
    GlobFile g;
    String text;
    // writing is left unset, so value_exchange fills the text from the file.
    if (g.open(project, true) != kGlobFileOpened || !g.record_read(0) || !g.value_exchange("ProjectTitle", &text))
      return std::string("<unreadable>");
    return bytes_of(text);
  };
  ASSERT_TRUE(save("old"));
  EXPECT_EQ(title(), "old");

  // Writes past 4096 bytes fail, as on a full disk.
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 4096;
  // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
  // the write returns an error that the store can report.
  sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool saved_big = save(std::string(10000, 'n'));
  // The limit holds for the whole process, so it is lifted before any check reports; the test's
  // own output may be going to a file as well.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(saved_big);
  EXPECT_EQ(title(), "old");
  int entries = 0;  // no temporary file left beside the project
  for (const auto& entry : std::filesystem::directory_iterator(root_)) {
    if (entry.path().filename().string()[0] != '.') ++entries;
  }
  EXPECT_EQ(entries, 1);

  // The same text is saved once more without the limit, which shows that its size alone wasn't the
  // reason for the failure.
  ASSERT_TRUE(save(std::string(10000, 'n')));
  EXPECT_EQ(title(), std::string(10000, 'n'));
}

// A store written through the VarStore view, whose writers' results go
// unread: a write that failed on the way (here past a file-size limit, as
// on a full disk) fails the record's end, and so the save.
TEST_F(GlobFileTest, AFailedEntryWriteFailsTheRecordEvenWhenItsResultIsIgnored) {
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
  struct Case {
    const char* what;
    // With the big entry first or in the middle, small entries follow it, so the failure has to be
    // remembered past later writes. With it last, nothing but the record's end can report it.
    int big_at;  // which of the three entries is too big
  } cases[] = {{"first", 0}, {"middle", 1}, {"last", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlobFile g;
    ASSERT_TRUE(g.create(path("full.dulm")));
    g.writing = true;
    rlimit small = saved;
    small.rlim_cur = 4096;
    // Set after create, so that the store exists before the limit applies, and lifted again before
    // the results are checked.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool begun = g.record_write_begin(0);
    for (int i = 0; i < 3; ++i) {
      String text(i == c.big_at ? std::string(10000, 'n').c_str() : "x");
      std::string key = "k" + std::to_string(i);
      // The result is dropped on purpose: record_write_end alone has to tell that the entry was
      // lost.
      g.value_exchange(key.c_str(), &text);
    }
    bool ended = g.record_write_end();
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_TRUE(begun);
    EXPECT_FALSE(ended);
    g.close();
  }
  signal(SIGXFSZ, old_handler);
  // Nothing failed: the record ends well.
  GlobFile g;
  ASSERT_TRUE(g.create(path("fine.dulm")));
  g.writing = true;
  ASSERT_TRUE(g.record_write_begin(0));
  String text("x");
  g.value_exchange("k", &text);
  EXPECT_TRUE(g.record_write_end());
}

// ---------------------------------------------------------------------------
// Blocks

class BlockFileTest : public GlobFileTest {
 protected:
  BlockFile f;
  void SetUp() override {
    // The base goes first because path needs the temporary folder it prepares.
    GlobFileTest::SetUp();
    ASSERT_TRUE(f.create(path("b.dat")));
  }
  // A used block whose data is written.
  int32_t filled(int32_t n, char fill) {
    // block_alloc returns the offset of the data, or 0 when it fails; 0 can't be a data offset
    // because the file header lies there.
    int32_t d = f.block_alloc(n);
    std::string bytes(static_cast<size_t>(n), fill);
    EXPECT_TRUE(d != 0 && f.seek(d) && f.write(bytes.data(), n));
    return d;
  }
  // Takes a data offset and steps back 17 bytes to the head. The next and previous fields it
  // returns are head offsets, hence the kBlockHeadSize corrections in the checks.
  BlockHead head_of(int32_t data) {
    BlockHead h;
    EXPECT_TRUE(f.head_read(data - kBlockHeadSize, &h));
    return h;
  }
};

TEST_F(BlockFileTest, FreeBlocksAreTakenWholeOrSplit) {
  // The two sides of the split limit. With 57 bytes to spare the block is handed out whole, with
  // capacity 157; with 58 the rest becomes a free block of 58 - 17 = 41 bytes.
  for (int excess : {57, 58}) {
    SCOPED_TRACE(excess);
    ASSERT_TRUE(f.create(path("b.dat")));
    int32_t a = filled(100 + excess, 'a');
    // A used block behind a keeps it in the middle of the chain, so that the links on both sides
    // of a split can be checked.
    int32_t b = filled(5, 'b');
    ASSERT_TRUE(f.block_free(a));
    EXPECT_EQ(head_of(a).mark, kBlockMarkFree);
    EXPECT_EQ(f.block_alloc(100), a);  // first fit
    BlockHead h = head_of(a);
    EXPECT_EQ(h.used, 100);
    if (excess == 57) {
      EXPECT_EQ(h.capacity, 157);
      EXPECT_EQ(h.next, b - kBlockHeadSize);
    } else {
      EXPECT_EQ(h.capacity, 100);
      int32_t rest = a + 100;
      EXPECT_EQ(h.next, rest);
      BlockHead r;
      ASSERT_TRUE(f.head_read(rest, &r));
      EXPECT_EQ(r.mark, kBlockMarkFree);
      EXPECT_EQ(r.capacity, 58 - kBlockHeadSize);
      EXPECT_EQ(r.previous, a - kBlockHeadSize);
      // A split inserts a block, so the neighbour behind it has to point back at the new free
      // block and no longer at a.
      EXPECT_EQ(head_of(b).previous, rest);
    }
  }
}

TEST_F(BlockFileTest, FreeingMergesNeighbours) {
  int32_t a = filled(20, 'a');
  int32_t b = filled(30, 'b');
  int32_t c = filled(40, 'c');
  int32_t d = filled(5, 'd');
  ASSERT_TRUE(f.block_free(a));
  ASSERT_TRUE(f.block_free(c));
  // b is freed last, between two free blocks, so it has to merge in both directions at once.
  ASSERT_TRUE(f.block_free(b));
  BlockHead h = head_of(a);
  EXPECT_EQ(h.mark, kBlockMarkFree);
  // The two absorbed heads of 17 bytes turn into data space: 20 + 30 + 40 + 34 = 124.
  EXPECT_EQ(h.capacity, 20 + 30 + 40 + 34);
  EXPECT_EQ(h.next, d - kBlockHeadSize);
  EXPECT_EQ(head_of(d).previous, a - kBlockHeadSize);
  std::string bytes = content("b.dat");
  EXPECT_EQ(bytes[b - kBlockHeadSize], 0);  // absorbed marks are overwritten
  EXPECT_EQ(bytes[c - kBlockHeadSize], 0);
  EXPECT_FALSE(f.block_free(a));  // already free
  // The overwritten mark is what makes an old offset recognisable; with a mark left behind, b
  // would still look like a block inside the merged one.
  EXPECT_FALSE(f.block_free(b));  // no longer a block
  // Freeing the last block after a free one leaves the free one last.
  ASSERT_TRUE(f.block_free(d));
  EXPECT_EQ(f.last_block, a - kBlockHeadSize);
  EXPECT_EQ(head_of(a).next, 0);
}

TEST_F(BlockFileTest, ResizingMovesAGrownBlock) {
  int32_t a = filled(10, 'a');
  int32_t b = filled(10, 'b');
  // b stands directly behind a, so a can't grow where it is. The data is copied to a new block at
  // the end and the old place becomes free.
  int32_t moved = f.block_realloc(a, 100);
  ASSERT_NE(moved, 0);
  EXPECT_GT(moved, b);
  String data;
  ASSERT_TRUE(f.block_data_read(moved, &data));
  EXPECT_EQ(data.length, 100);
  // Only the first 10 bytes were written before the move, so nothing is checked about the other
  // 90.
  EXPECT_EQ(std::string(data.data, 10), std::string(10, 'a'));
  EXPECT_EQ(head_of(a).mark, kBlockMarkFree);
  // The last block grows in place.
  EXPECT_EQ(f.block_realloc(moved, 200), moved);
  EXPECT_EQ(head_of(moved).capacity, 200);
  EXPECT_EQ(f.block_realloc(b, 10), b);
  // First fit: a small block takes the hole the moved block left.
  EXPECT_EQ(filled(1, 'd'), a);
  // A block that still fits keeps its place and is split when it shrinks by
  // more than 57 bytes.
  int32_t c = filled(100, 'c');
  // Puts a used block behind c, so that c is no longer the last one when it shrinks.
  ASSERT_NE(filled(1, 'e'), 0);
  // Shrinking from 100 to 30 leaves 70 bytes, more than 57, so a free block with 70 - 17 = 53
  // bytes of data appears behind c.
  EXPECT_EQ(f.block_realloc(c, 30), c);
  EXPECT_EQ(head_of(c).capacity, 30);
  EXPECT_EQ(head_of(c + 30 + kBlockHeadSize).mark, kBlockMarkFree);
  // A size of 0 is refused and c stays in use. Had it been freed, it would have merged with the
  // hole behind it, and the next allocation would land at c instead of after it.
  EXPECT_EQ(f.block_realloc(c, 0), 0);
  // A block moved by block_move lands in the first earlier hole that holds it.
  int32_t x = filled(20, 'x');
  EXPECT_EQ(x, c + 30 + kBlockHeadSize);
  // Opens a hole ahead of x that is large enough for its 20 bytes, which gives block_move
  // somewhere to go.
  ASSERT_TRUE(f.block_free(moved));
  EXPECT_EQ(f.block_move(x), moved);
  ASSERT_TRUE(f.block_data_read(moved, &data));
  EXPECT_EQ(std::string(data.data, data.length), std::string(20, 'x'));
}

TEST_F(BlockFileTest, ClosedFileRefusesEveryOperation) {
  f.close();
  String data;
  EXPECT_EQ(f.block_alloc(4), 0);
  // 27 is the data offset of the first block, 10 + 17, so the offset is plausible and the refusal
  // comes from the file being closed.
  EXPECT_FALSE(f.block_free(27));
  EXPECT_EQ(f.block_realloc(27, 4), 0);
  EXPECT_FALSE(f.block_data_read(27, &data));
  EXPECT_FALSE(f.tail_open());
  EXPECT_EQ(f.tail_close(), 0);
}

// ---------------------------------------------------------------------------
// Damaged and foreign files

TEST_F(GlobFileTest, OpeningDamagedFiles) {
  std::string store = fresh_store();
  // The cuts follow the fresh store's offsets: block magic at 0, first and last block at 2 and 6,
  // the first block's mark at 10 and used size at 11, store magic at 27, index offset at 29, slot
  // count at 33. Each case damages one of them or shortens the file.
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  } cases[] = {
      {"a fresh store", store, kGlobFileOpened},
      {"wrong block magic", Bytes().u16(0xFA9F).s + store.substr(2), kGlobFileNotStoreFile},
      {"wrong store magic", store.substr(0, 27) + Bytes().u16(0xBCF2).s + store.substr(29), kGlobFileNotStoreFile},
      {"empty file", "", kGlobFileNotStoreFile},
      {"header only", store.substr(0, 10), kGlobFileNotStoreFile},
      {"cut store header", store.substr(0, 30), kGlobFileNotStoreFile},
      {"first block elsewhere", Bytes().u16(0xFA9E).i32(11).i32(10).s + store.substr(10), kGlobFileNotStoreFile},
      {"last block past the end", Bytes().u16(0xFA9E).i32(10).i32(1000).s + store.substr(10), kGlobFileNotStoreFile},
      {"first block shorter than the store header", store.substr(0, 11) + Bytes().i32(5).s + store.substr(15),
       kGlobFileNotStoreFile},
      {"free first block", std::string("\x9E\xFA\x0A\0\0\0\x0A\0\0\0\xC3", 11) + store.substr(11),
       kGlobFileNotStoreFile},
      {"index in the store header's block", store.substr(0, 29) + Bytes().i32(27).s + store.substr(33),
       kGlobFileNotStoreFile},
      {"negative slot count", store.substr(0, 33) + Bytes().i32(-1).s, kGlobFileNotStoreFile},
  };
  for (const Case& c : cases) {
    GlobFile g;
    EXPECT_EQ(open_bytes(g, c.bytes), c.result) << c.what;
  }
  GlobFile g;
  // A file that isn't there gives a different result from one that exists but isn't a store; an
  // empty file belongs to the second kind.
  EXPECT_EQ(g.open(path("missing.dulm"), true), kGlobFileCannotOpen);
}

TEST_F(GlobFileTest, DamagedRecordsFailCleanly) {
  // A store with one record written properly, then damaged in place.
  GlobFile g;
  ASSERT_TRUE(g.create(path("a.dulm")));
  g.writing = true;
  ASSERT_TRUE(g.record_write_begin(0));
  int v = 5;
  ASSERT_TRUE(g.int_exchange("n", &v));
  ASSERT_TRUE(g.record_write_end());
  g.close();
  const std::string good = content("a.dulm");
  ASSERT_EQ(good.size(), 86u);
  // Overwrites bytes without changing the length, so all the other offsets stay valid. Slot 0 is
  // at 54, the record's head at 58, its used size at 59 and its entry count at 75.
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"slot into nowhere", patched(54, Bytes().i32(5000).s)},
      {"slot into the middle of a block", patched(54, Bytes().i32(40).s)},
      {"record used size past the end", patched(59, Bytes().i32(0x7FFFFFF0).i32(0x7FFFFFF0).s)},
      {"record block mark", patched(58, "\x11")},
      {"entry count past the bytes", patched(75, Bytes().i32(999999).s)},
      {"cut file", good.substr(0, 80)},
  };
  for (const Case& c : cases) {
    GlobFile r;
    // Opening still succeeds, because this damage lies beyond the store header and shows only when
    // the record is read.
    ASSERT_EQ(open_bytes(r, c.bytes, false), kGlobFileOpened) << c.what;
    // Slots 1 and 2 don't exist in this store; they are tried as well, to show that no damage
    // makes them readable.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(r.record_read(i)) << c.what;
    EXPECT_EQ(r.current, nullptr);
  }
  // Slots naming the store header or the index block are not deleted.
  for (int32_t slot : {27, 54}) {
    GlobFile r;
    ASSERT_EQ(open_bytes(r, patched(54, Bytes().i32(slot).s), false), kGlobFileOpened);
    EXPECT_FALSE(r.record_delete(0));
    EXPECT_FALSE(r.record_write_begin(0));
    r.close();
    // The first 58 bytes hold the file header, the store header and the index block. Comparing
    // them shows that the refused calls freed nothing there and left the slot as it was.
    EXPECT_EQ(content("damaged").substr(0, 58), patched(54, Bytes().i32(slot).s).substr(0, 58));
  }
  // An index offset naming a free block or none: no slot exists, and the
  // index is not grown.
  for (const std::string& damaged : {patched(37, "\xC3"), patched(29, Bytes().i32(86).s)}) {
    GlobFile r;
    ASSERT_EQ(open_bytes(r, damaged, false), kGlobFileOpened);
    EXPECT_FALSE(r.record_read(0));
    EXPECT_FALSE(r.record_write_begin(1));
  }
  // A slot count larger than the index block: the slots past it do not exist.
  GlobFile r;
  ASSERT_EQ(open_bytes(r, patched(33, Bytes().i32(1000).s), false), kGlobFileOpened);
  // The index block has 4 bytes, room for one slot, so slot 0 stays readable whatever the count
  // claims.
  EXPECT_TRUE(r.record_read(0));
  EXPECT_FALSE(r.record_read(1));
  EXPECT_FALSE(r.record_write_begin(1));
}

TEST_F(GlobFileTest, BrokenChainsStopTheWalk) {
  // The store with one record: blocks at 10, 37 (index) and 58 (record).
  std::string good = one_int_record();
  // The cases patch a link of a block, next at head + 9 or previous at head + 13, or the header's
  // last block at 6. A next that doesn't lead forward would make a walk loop, and one into data or
  // past the end would make it take other bytes for a head.
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
  } cases[] = {
      {"index block's next points at itself", 37 + 9, 37},    {"index block's next points back", 37 + 9, 10},
      {"index block's next inside the data", 37 + 9, 59},     {"index block's next far away", 37 + 9, 1 << 30},
      {"record block's previous skips a block", 58 + 13, 10}, {"header's last block in the middle", 6, 37},
  };
  for (const Case& c : cases) {
    std::string s = good;
    s.replace(c.at, 4, Bytes().i32(c.value).s);
    GlobFile g;
    // Opening succeeds with a broken chain; the calls that allocate, free or append are the ones
    // that have to notice it.
    ASSERT_EQ(open_bytes(g, s, false), kGlobFileOpened) << c.what;
    EXPECT_EQ(g.block_alloc(4), 0) << c.what;
    EXPECT_FALSE(g.record_write_begin(1)) << c.what;
    // 75 is the data offset of the record block, a used block with an intact mark, so the refusal
    // comes from the chain around it.
    EXPECT_FALSE(g.block_free(75)) << c.what;
    EXPECT_FALSE(g.tail_open()) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Internal faults

TEST(GlobBucket, CopiesDeeplyAndStopsOnUnknownCodes) {
  GlobBucket cell;
  ASSERT_TRUE(cell.elements_allocate(kGlobTables, 2));
  cell.tables()->at(1)->reset_for(1);
  GlobBucket* inner = cell.tables()->at(1)->get_or_add(String("s"));
  ASSERT_TRUE(inner->elements_allocate(kGlobString, 1));
  inner->strings()[0] = "deep";
  // The copy is taken before the inner string changes. If the copy shared the nested tables, it
  // would read "changed" below.
  GlobBucket copy = cell;
  inner->strings()[0] = "changed";
  EXPECT_EQ(bytes_of(copy.tables()->at(1)->get(String("s"))->strings()[0]), "deep");
  // An unknown code is refused with a plain false, and the cell's earlier tables are gone
  // afterwards, leaving it without data.
  EXPECT_FALSE(cell.elements_allocate(99, 1));
  EXPECT_EQ(cell.data, nullptr);

  // The block runs in a child process, because releasing an unknown code ends the program. The
  // cell is filled in by hand since elements_allocate refuses code 99. The line number is part of
  // the expected message text.
  EXPECT_EXIT(
      {
        GlobBucket bad;
        bad.code = 99;
        bad.count = 1;
        bad.data = std::malloc(1);
        bad.release();
      },
      testing::ExitedWithCode(255), "Internal Fatal Error\r\nModule: tw_globfile\r\nLine: 66");
  // Copying from a cell with an unknown code ends the program too, with a different number in the
  // message, which tells the two faults apart.
  EXPECT_EXIT(
      {
        GlobBucket bad;
        bad.code = 99;
        bad.count = 1;
        bad.data = std::malloc(1);
        GlobBucket target;
        target = bad;
      },
      testing::ExitedWithCode(255), "Internal Fatal Error\r\nModule: tw_globfile\r\nLine: 119");
}

}  // namespace

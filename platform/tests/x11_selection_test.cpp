// What other programs answer over X selections and XDND, taken apart
// without an X server: TARGETS lists, INCR transfers and text by its type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/presenter_x11_selection.h"

namespace {

// Packs the values as Xlib hands over format 32 data: one native long for each item, not four
// bytes. Where a long has 64 bits, two atoms make 16 bytes, so a parser that steps by 4 would fail
// these tests.
std::string longs(std::vector<long> values) {
  return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(long));
}

TEST(X11Selection, AtomListsComeFromFormat32Only) {
  // A zero is no atom and is left out, so three items give two.
  EXPECT_EQ(selection_atoms_parse(32, longs({233, 0, 400})), (std::vector<unsigned long>{233, 400}));
  // The same bytes under format 8 give nothing: the format decides, not the content.
  EXPECT_TRUE(selection_atoms_parse(8, longs({233})).empty());
  // A cut item at the end is left out; a long's high half is no atom's.
  EXPECT_EQ(selection_atoms_parse(32, longs({5}) + "abc"), (std::vector<unsigned long>{5}));
  // Only the low 32 bits count: 0x100000007 is read as 7.
  EXPECT_EQ(selection_atoms_parse(32, longs({0x100000007L})), (std::vector<unsigned long>{7}));
  // The list is capped: of 5000 items the first 4096 are kept, which bounds what another program
  // can make us hold.
  EXPECT_EQ(selection_atoms_parse(32, longs(std::vector<long>(5000, 9))).size(), 4096u);
}

TEST(X11Selection, AnIncrTransferJoinsItsPartsOfOneType) {
  const unsigned long kIncr = 77, kText = 5;
  SelectionReply plain(kIncr);
  // A first reply whose type is not the constructor's INCR atom is the whole answer, so no part
  // follows.
  EXPECT_EQ(plain.first(kText, 8, "whole"), SelectionReply::kDone);
  EXPECT_EQ(plain.data(), "whole");
  EXPECT_EQ(plain.type(), kText);
  EXPECT_EQ(SelectionReply(kIncr).first(0, 0, ""), SelectionReply::kFailed);  // refused

  SelectionReply joined(kIncr);
  // The long in an INCR reply announces a size and is not data. Here it says 9 while only 6 bytes
  // come, and the transfer still succeeds.
  EXPECT_EQ(joined.first(kIncr, 32, longs({9})), SelectionReply::kMore);
  EXPECT_EQ(joined.part(kText, 8, "abc"), SelectionReply::kMore);
  EXPECT_EQ(joined.part(kText, 8, "def"), SelectionReply::kMore);
  // An empty part ends the transfer only when it still carries the type of the parts before it;
  // compare the empty part of type 0 below, which fails.
  EXPECT_EQ(joined.part(kText, 8, ""), SelectionReply::kDone);
  EXPECT_EQ(joined.data(), "abcdef");
  EXPECT_EQ(joined.type(), kText);
  EXPECT_EQ(joined.part(kText, 8, "more"), SelectionReply::kFailed);  // over

  // A part of another type, or an owner that gives up, fails the transfer.
  SelectionReply mixed(kIncr);
  mixed.first(kIncr, 32, longs({9}));
  mixed.part(kText, 8, "abc");
  EXPECT_EQ(mixed.part(kText + 1, 8, "def"), SelectionReply::kFailed);
  SelectionReply gone(kIncr);
  gone.first(kIncr, 32, longs({9}));
  EXPECT_EQ(gone.part(0, 0, ""), SelectionReply::kFailed);
}

TEST(X11Selection, AnIncrTransferStopsAtTheLimit) {
  // The second argument is the limit in bytes. The parts add up to 300, 600 and 900, which fit in
  // 1000; the fourth would make 1200.
  SelectionReply big(1, 1000);
  ASSERT_EQ(big.first(1, 32, longs({0})), SelectionReply::kMore);
  std::string part(300, 'x');
  EXPECT_EQ(big.part(2, 8, part), SelectionReply::kMore);
  EXPECT_EQ(big.part(2, 8, part), SelectionReply::kMore);
  EXPECT_EQ(big.part(2, 8, part), SelectionReply::kMore);
  EXPECT_EQ(big.part(2, 8, part), SelectionReply::kFailed);  // 1200 bytes
  // A failed transfer keeps no partial data that a caller could take for a whole answer.
  EXPECT_TRUE(big.data().empty());
  // The limit also holds for an answer that comes in one piece: 1001 bytes are one too many.
  EXPECT_EQ(SelectionReply(1, 1000).first(2, 8, std::string(1001, 'x')), SelectionReply::kFailed);
}

TEST(X11Selection, TextIsReadByItsType) {
  struct Case {
    const char* type;
    // Cases with a NUL inside give their length, since a plain literal would be cut at the first
    // one.
    std::string bytes;
    bool text;
    std::u16string expected;
  } cases[] = {
      {"UTF8_STRING", "Gr\xc3\xbc\xc3\x9f \xe6\x97\xa5", true, u"Gr\u00fc\u00df \u65e5"},
      {"text/plain;charset=utf-8", std::string("end\0after", 9), true, u"end"},
      {"STRING", "caf\xe9", true, u"caf\u00e9"},
      {"text/plain;charset=utf-16",
       std::string("\xff\xfe"
                   "a\0\xe5\x65",
                   6),
       true, u"a\u65e5"},
      {"text/plain;charset=utf-16", std::string("\xfe\xff\0a\x65\xe5", 6), true, u"a\u65e5"},
      {"text/plain;charset=utf-16", std::string("a\0b\0c", 5), true,
       u"ab"},  // no mark: little-endian; odd byte dropped
      {"image/png", "\x89PNG", false, u""},
      {"text/uri-list", "file:///tmp/a\r\n", false, u""},
  };
  for (const Case& c : cases) {
    // Starts filled so that the cases which are not text show that the output is cleared, not left
    // as it was.
    std::u16string out = u"stale";
    EXPECT_EQ(selection_text_decode(c.type, c.bytes, &out), c.text) << c.type;
    EXPECT_EQ(out, c.expected) << c.type;
  }
}

TEST(X11Selection, XdndMessagesGiveTheirFields) {
  // Item 1 holds the version in its top byte (5) and the more-types flag in bit 0. Items 2 to 4
  // are types, and the zero between 300 and 302 is skipped.
  long enter[5] = {0x400001, (5L << 24) | 1, 300, 0, 302};
  XdndMessage m = xdnd_message_parse(XdndKind::kEnter, enter);
  EXPECT_EQ(m.source, 0x400001u);
  EXPECT_EQ(m.version, 5);
  EXPECT_TRUE(m.more_types);
  EXPECT_EQ(m.types, (std::vector<unsigned long>{300, 302}));
  // Item 2 packs the root position, x in the high 16 bits and y in the low: 120 and 45.
  long position[5] = {0x400001, 0, (120L << 16) | 45, 1234, 500};
  m = xdnd_message_parse(XdndKind::kPosition, position);
  EXPECT_EQ(m.x, 120);
  EXPECT_EQ(m.y, 45);
  EXPECT_EQ(m.time, 1234u);
  EXPECT_EQ(m.action, 500u);
  // A drop has its time in item 2, not item 3 as a position does. The -1 fills a whole long, and
  // only its low 32 bits are the time.
  long drop[5] = {0x400001, 0, -1, 0, 0};
  m = xdnd_message_parse(XdndKind::kDrop, drop);
  EXPECT_EQ(m.time, 0xFFFFFFFFu);
  // A target's answers: the accept bit only (bit 1 of a status asks for
  // more positions), and the action from its own field.
  long status[5] = {0x600002, 3, 0, 0, 501};
  m = xdnd_message_parse(XdndKind::kStatus, status);
  EXPECT_EQ(m.source, 0x600002u);
  EXPECT_TRUE(m.accepted);
  EXPECT_EQ(m.action, 501u);
  long refused[5] = {0x600002, 2, 0, 0, 0};
  EXPECT_FALSE(xdnd_message_parse(XdndKind::kStatus, refused).accepted);
  // Finished carries its action in item 2, where a status has it in item 4.
  long finished[5] = {0x600002, 1, 502, 0, 0};
  m = xdnd_message_parse(XdndKind::kFinished, finished);
  EXPECT_TRUE(m.accepted);
  EXPECT_EQ(m.action, 502u);
}

}  // namespace

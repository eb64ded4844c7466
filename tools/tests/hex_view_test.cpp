// The hex view: the lines of a dump, how many bytes a line takes for its
// width, the line count and the scroll position.
#include <gtest/gtest.h>

#include <string>

#include "tools/hex/tw_hex_view.h"

namespace {

String hex_bytes(const std::string& bytes) {
  String out;
  out.assign(bytes.data(), static_cast<int>(bytes.size()));
  return out;
}

TEST(HexView, SixteenBytesAtSixteenALineGiveTheDataLineAndAnEmptyOne) {
  std::string bytes;
  for (int i = 0; i < 16; ++i) bytes.push_back(static_cast<char>(0x41 + i));
  bytes[3] = '\x0A';
  bytes[4] = '\x7F';
  String data = hex_bytes(bytes);
  const std::string first = HexView::line_text(data, 0, 16, true);
  EXPECT_EQ(first,
            "00000000:41 42 43 0A 7F 46 47 48 49 4A 4B 4C 4D 4E 4F 50 "
            "ABC \x7F" "FGHIJKLMNOP");
  // The second line shows its offset and blanks only.
  EXPECT_EQ(HexView::line_text(data, 1, 16, true), "00000010:" + std::string(64, ' '));
  // Without the offset column; a short last line keeps its cells blank.
  EXPECT_EQ(HexView::line_text(hex_bytes("\x01\xFFz"), 0, 4, false), "01 FF 7A    " " \xFFz ");
  EXPECT_EQ(HexView::line_text(data, 0, 0, true), "");

  HexView view;
  EXPECT_EQ(view.line_count(), 0);  // no layout yet: no line width
  EXPECT_TRUE(view.text_is_empty());
  EXPECT_TRUE(view.text_set("abc"));
  // The view's text is its bytes.
  EXPECT_FALSE(view.text_is_empty());
}

TEST(HexView, TheWidthDecidesTheBytesALineTakesAndTheOffsetColumn) {
  struct Case {
    int width;
    int char_width;
    int bytes;
    bool offsets;
  } cases[] = {
      {(9 + 64) * 8, 8, 16, true},   // room for 16 byte cells beside the offsets
      {(9 + 66) * 8, 8, 16, true},   // a cell's worth short of 17
      {(9 + 8) * 8, 8, 2, true},     // eight cells: the offsets still fit
      {(9 + 7) * 8, 8, 4, false},    // fewer than eight: no offset column, the whole width
      {10, 8, 0, false},
      {100, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "/" + std::to_string(c.char_width));
    HexView::Geometry g = HexView::geometry_for(c.width, c.char_width);
    EXPECT_EQ(g.bytes_per_line, c.bytes);
    EXPECT_EQ(g.show_offsets, c.offsets);
  }
}

}  // namespace

// DrawIconEx: an icon's picture blended onto a DC at its own size or
// stretched, its masked pixels leaving what was there; a background brush
// fills first; handles without a picture are refused.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel.h"
#include "platform/tests/gdi_test_support.h"
#include "platform/user.h"

namespace {

// A 2 x 2 icon of 24-bit colour: red on top, its lower-right pixel masked.
HICON small_icon() {
  const BYTE colour[] = {0, 0, 255, 0, 0, 255, 0, 0,  // row 0: red red, padded to 8 bytes
                         0, 0, 255, 0, 0, 255, 0, 0};
  const BYTE mask[] = {0x00, 0, 0x40, 0};  // row 1: the second pixel masked
  return CreateIcon(nullptr, 2, 2, 1, 24, mask, colour);
}

TEST(GdiIcon, DrawIconExBlendsTheIconsPicture) {
  HICON icon = small_icon();
  ASSERT_NE(icon, nullptr);
  struct Case {
    const char* name;
    int width, height;
    bool brush;
    const char* art;
  } cases[] = {
      {"own size", 0, 0, false, "....\n.rr.\n.r..\n....\n"},
      {"stretched", 2, 2, false, "....\n.rr.\n.r..\n....\n"},
      {"background first", 0, 0, true, "....\n.rr.\n.rg.\n....\n"},
  };
  for (const Case& c : cases) {
    DibCanvas d(4, 4);
    HBRUSH green = c.brush ? CreateSolidBrush(RGB(0, 255, 0)) : nullptr;
    EXPECT_TRUE(DrawIconEx(d.dc, 1, 1, icon, c.width, c.height, 0, green, DI_NORMAL)) << c.name;
    EXPECT_EQ(d.art({{0xFF0000, 'r'}, {0x00FF00, 'g'}, {0xFFFFFF, '.'}}), c.art) << c.name;
    if (green) DeleteObject(green);
  }
  // Twice the size: every icon pixel becomes a 2 x 2 block (the edges of
  // the blocks may be smoothed; their middles are not).
  DibCanvas big(8, 8);
  EXPECT_TRUE(DrawIconEx(big.dc, 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(big.px(0, 0), 0xFF0000u);
  EXPECT_EQ(big.px(3, 0), 0xFF0000u);
  EXPECT_EQ(big.px(6, 6), 0xFFFFFFu);

  DibCanvas d(4, 4);
  EXPECT_FALSE(DrawIconEx(d.dc, 0, 0, LoadIconW(nullptr, IDI_APPLICATION), 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_FALSE(DrawIconEx(d.dc, 0, 0, icon, -1, 2, 0, nullptr, DI_NORMAL));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(d.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace

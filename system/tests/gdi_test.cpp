/*
 * Exercises the GDI wrappers by drawing on small in-memory canvases and checking the pixels, sizes
 * and return values that come back. Some state outlives a single test and needs care: the stretch
 * test installs a fake stretch function, reads the tiles it records in g_tiles, and must uninstall
 * it at the end. The font-cache test moves the fake clock g_tick before each sweep, since idle
 * time is counted from it. Counters that earlier tests may have raised are compared with a value
 * taken first, not with a fixed number.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/tw_vector.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/tests/gdi_test_support.h"
#include "system/tests/fake_ticks.h"
#include "system/tw_gdi.h"
#include "system/tw_gdi_dib.h"
#include "system/tw_gdi_font.h"

namespace {

TEST(GdiDib, RowAndImageSizes) {
  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 9 bytes, stored as 12. A
  // negative height counts by its size: 5 pixels of 8 bits take 8 bytes a row, and -10 rows take
  // 80.
  struct Case {
    int width, height, bpp, row, image;
  } cases[] = {
      {3, 1, 24, 12, 12}, {1, 1, 1, 4, 4}, {5, -10, 8, 8, 80}, {33, 2, 1, 8, 16}, {2, 2, 32, 8, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dib_row_size(c.width, c.bpp), c.row) << c.width << "x" << c.bpp;
    EXPECT_EQ(dib_image_size(c.width, c.height, c.bpp), c.image) << c.width << "x" << c.height;
  }
}

TEST(GdiDib, HeaderSummaries) {
  // The total is header, masks and colour table together, which is where the pixels begin.
  // Examples: 40 + 256 x 4 = 1064, 40 + 12 bytes of masks = 52, and 40 + 3 x 4 = 52 for a 24-bit
  // image that states three colours. A core header has 3-byte entries. A header size that is not
  // read must leave every figure at zero.
  struct Case {
    const char* name;
    uint32_t size;
    int bpp;
    uint32_t compression;
    uint32_t used;
    bool ok;
    int colors, entry, total;
  } cases[] = {
      {"8-bit info", 40, 8, BI_RGB, 0, true, 256, 4, 1064},
      {"32-bit bitfields", 40, 32, BI_BITFIELDS, 0, true, 0, 4, 52},
      {"24-bit with a table", 40, 24, BI_RGB, 3, true, 3, 4, 52},
      {"v5 bitfields holds its masks", 124, 32, BI_BITFIELDS, 0, true, 0, 4, 124},
      {"core 8-bit", 12, 8, 0, 0, true, 256, 3, 12 + 768},
      {"core 16-bit", 12, 16, 0, 0, true, 0, 3, 12},
      {"v4 is not read", 108, 8, BI_RGB, 0, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // As large as the biggest header in the table; what the structs below don't fill stays zero.
    uint8_t header[124] = {};
    std::memcpy(header, &c.size, 4);
    // The core header stores width and height as 16-bit unsigned fields, so it needs its own
    // struct and cannot carry the height of -5 used below.
    if (c.size == 12) {
      BITMAPCOREHEADER h{12, 7, 5, 1, static_cast<WORD>(c.bpp)};
      std::memcpy(header, &h, sizeof(h));
    } else {
      BITMAPINFOHEADER h{};
      h.biSize = c.size;
      h.biWidth = 7;
      h.biHeight = -5;
      h.biBitCount = static_cast<WORD>(c.bpp);
      h.biCompression = c.compression;
      h.biClrUsed = c.used;
      std::memcpy(header, &h, sizeof(h));
    }
    BitmapHeaderInfo info;
    EXPECT_EQ(info.read(header), c.ok) << c.name;
    EXPECT_EQ(info.palette_count, c.colors) << c.name;
    EXPECT_EQ(info.palette_entry_size, c.entry) << c.name;
    EXPECT_EQ(info.pixel_offset, c.total) << c.name;
    EXPECT_EQ(dib_header_total_size(header), c.total) << c.name;
    EXPECT_EQ(info.width, c.ok ? 7 : 0) << c.name;
  }
  // The size a packed DIB states, behind a file header or not.
  uint8_t file[14 + 40] = {'B', 'M'};
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = 9;
  h.biHeight = -4;
  std::memcpy(file + 14, &h, sizeof(h));
  // The sign of the height is kept, since a negative one marks a top-down DIB; callers that need a
  // row count must take its absolute value.
  EXPECT_EQ(dib_size_get(file), Size(9, -4));
  EXPECT_EQ(dib_size_get(file + 14), Size(9, -4));
}

TEST(GdiDib, SectionsCopiesAndSizes) {
  // Exactly one row of two 32-bit pixels, so there is no padding to allow for.
  uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  HBITMAP b = dib_section_create(2, 1, 32, pixels);
  int bpp = 0;
  EXPECT_EQ(bitmap_size_get(b, &bpp), Size(2, 1));
  EXPECT_EQ(bpp, 32);
  HBITMAP copy = bitmap_copy_dib(b);
  DIBSECTION ds{};
  // GetObject fills a whole DIBSECTION only for a DIB section. The returned size therefore proves
  // what kind of bitmap the copy is, and that bmBits may be read below.
  ASSERT_EQ(GetObjectA(copy, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
  EXPECT_EQ(std::memcmp(ds.dsBm.bmBits, pixels, 8), 0);
  EXPECT_EQ(bitmap_copy_dib(nullptr), nullptr);
  EXPECT_EQ(bitmap_size_get(nullptr, &bpp), Size());
  // An 8-bit section gets a colour table of its own.
  HBITMAP eight = dib_section_create(3, 3, 8, nullptr);
  EXPECT_NE(eight, nullptr);
  DeleteObject(b);
  DeleteObject(copy);
  DeleteObject(eight);

  HDC dc = CreateCompatibleDC(nullptr);
  // 32768 is the largest width accepted. One more, a negative width or a null DC gives no bitmap.
  HBITMAP widest = compatible_bitmap_create(dc, Size(32768, 1));
  EXPECT_NE(widest, nullptr);
  EXPECT_EQ(compatible_bitmap_create(dc, Size(32769, 1)), nullptr);
  EXPECT_EQ(compatible_bitmap_create(dc, Size(-1, 1)), nullptr);
  EXPECT_EQ(compatible_bitmap_create(nullptr, Size(1, 1)), nullptr);
  DeleteObject(widest);
  DeleteDC(dc);
}

TEST(GdiDib, EdgesFadeFromTheOutside) {
  DibCanvas c(6, 4);
  // Band widths in pixels: the first is the left edge, the last the bottom, and a zero leaves its
  // edge alone. The left band's step is 255 / 2 = 127 in whole numbers, so column 0 gets 127 x 0 =
  // 0, raised to 1, and column 1 gets 127.
  int widths[4] = {2, 0, 0, 1};
  EXPECT_TRUE(bitmap_edges_fade(c.bitmap, widths, nullptr));
  EXPECT_EQ(c.alpha(0, 0), 1u);    // the outer column: clamped up to 1
  EXPECT_EQ(c.alpha(1, 1), 127u);  // 255 / 2 x 1
  EXPECT_EQ(c.alpha(2, 1), 255u);  // untouched: what GDI drew is opaque
  EXPECT_EQ(c.alpha(4, 3), 1u);    // the bottom band, written last
  // This pixel lies in both bands. The left one alone would give 127, but the bottom band replaces
  // it instead of blending with it.
  EXPECT_EQ(c.alpha(1, 3), 1u);
}

TEST(GdiWrappers, FramesCrossesAndFills) {
  DibCanvas c(10, 10);
  // Right and bottom belong to a Rect, so 0 to 9 covers all ten pixels. The frame grows inwards:
  // two pixels on each side leave a 6 x 6 middle.
  EXPECT_TRUE(frame_draw(c.dc, Rect(0, 0, 9, 9), RGB(255, 0, 0), 2));
  EXPECT_EQ(c.art({{kWhite, '.'}, {kRed, 'r'}}),
            "rrrrrrrrrr\n"
            "rrrrrrrrrr\n"
            "rr......rr\n"
            "rr......rr\n"
            "rr......rr\n"
            "rr......rr\n"
            "rr......rr\n"
            "rr......rr\n"
            "rrrrrrrrrr\n"
            "rrrrrrrrrr\n");
  // Refused: a colour with a bit above the low 24, a thickness of zero, and a null DC.
  EXPECT_FALSE(frame_draw(c.dc, Rect(0, 0, 9, 9), 0x1000000, 2));
  EXPECT_FALSE(frame_draw(c.dc, Rect(0, 0, 9, 9), 0, 0));
  EXPECT_FALSE(frame_draw(nullptr, Rect(0, 0, 9, 9), 0, 1));

  DibCanvas x(5, 5);
  // A GDI line leaves out its end point, so the four filled corners show that both diagonals are
  // drawn to their full length.
  EXPECT_TRUE(cross_draw(x.dc, Rect(0, 0, 4, 4)));
  EXPECT_EQ(x.art({{kWhite, '.'}, {kBlack, '#'}}),
            "#...#\n"
            ".#.#.\n"
            "..#..\n"
            ".#.#.\n"
            "#...#\n");
  // Equal edges still mean one pixel, because they are inclusive. A rectangle is empty only when
  // right is less than left, as in the refused call below.
  EXPECT_TRUE(rect_fill(x.dc, Rect(1, 1, 1, 1), RGB(0, 0, 255)));
  EXPECT_EQ(x.px(1, 1), kBlue);
  EXPECT_EQ(x.px(2, 1), kWhite);
  EXPECT_FALSE(rect_fill(x.dc, Rect(2, 2, 1, 2), RGB(0, 0, 255)));
}

TEST(GdiWrappers, NullDevicesAnswerTheirDefaults) {
  Rect r;
  EXPECT_FALSE(clip_box_get(nullptr, &r));
  // When there is no box to report, the rectangle is set to the whole int range. A caller that
  // ignores the result then clips nothing away.
  EXPECT_EQ(r, Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_TRUE(background_transparent_set(nullptr, false));
  EXPECT_FALSE(background_is_transparent(nullptr));
  EXPECT_EQ(map_mode_get(nullptr), MM_TEXT);
  // Depth, dots per inch and page width answer 1 and not 0, so they can be divided by even without
  // a device; the resolution does answer 0 x 0.
  EXPECT_EQ(device_bits_per_pixel(nullptr), 1);
  EXPECT_EQ(device_dpi_get(nullptr), Size(1, 1));
  EXPECT_EQ(device_resolution_get(nullptr), Size());
  EXPECT_EQ(printer_page_width_get(nullptr), 1);
  EXPECT_EQ(dc_bits_per_pixel(nullptr), 1);
  EXPECT_EQ(text_extent_get(nullptr, "x", 1, 0), Size());
  EXPECT_EQ(clip_region_get(nullptr), nullptr);
  EXPECT_FALSE(region_offset(nullptr, Point(1, 1)));
  EXPECT_EQ(gdi_object_delete(nullptr), 0);

  DibCanvas c(4, 4);
  EXPECT_TRUE(clip_box_get(c.dc, &r));
  EXPECT_EQ(clip_region_get(c.dc), nullptr);
  // An empty clip region counts as a failure too, and r, which held a real box from the call
  // before, must be overwritten with the full range.
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  clip_region_select(c.dc, empty);
  EXPECT_FALSE(clip_box_get(c.dc, &r));
  EXPECT_EQ(r, Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  // The caller owns the region it is given and has to delete it, apart from the one it selected.
  HRGN held = clip_region_get(c.dc);
  ASSERT_NE(held, nullptr);
  DeleteObject(held);
  DeleteObject(empty);
  // A memory DC with a DIB section reports the section's depth; with its
  // 1 x 1 stock bitmap, the device's.
  EXPECT_EQ(dc_bits_per_pixel(c.dc), 32);
  DibCanvas eight(2, 2, true, 8);
  EXPECT_EQ(dc_bits_per_pixel(eight.dc), 8);
  HDC plain = CreateCompatibleDC(nullptr);
  EXPECT_EQ(dc_bits_per_pixel(plain), 32);
  DeleteDC(plain);
  // The result is the former state, not success: false first because the DC was opaque, then true.
  EXPECT_FALSE(background_transparent_set(c.dc, true));  // it was opaque
  EXPECT_TRUE(background_transparent_set(c.dc, true));
  EXPECT_TRUE(background_is_transparent(c.dc));
}

// The tiles of a stretched DIB when GDI runs out of memory for the whole.
struct TileCall {
  // The destination rectangle, then the source rectangle, both as origin and size in pixels and
  // not as inclusive edges.
  int x, y, w, h, x1, y1, w1, h1;
};
// The accepted calls of the latest grid, in the order they were made.
std::vector<TileCall> g_tiles;
// The longest tile side tiny_gdi accepts; zero refuses every tile that has a size.
int g_tile_limit = 0;

// Plays a GDI that lacks memory for large stretches. Like StretchDIBits it answers the number of
// source rows on success and 0 on failure, with the reason in the last error, which is what
// decides whether smaller tiles are tried.
int tiny_gdi(HDC, int x, int y, int w, int h, int x1, int y1, int w1, int h1, const void*, const BITMAPINFO*, UINT,
             DWORD) {
  if (w > g_tile_limit || h > g_tile_limit) {
    g_tiles.clear();  // the caller abandons the grid
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  g_tiles.push_back(TileCall{x, y, w, h, x1, y1, w1, h1});
  return h1;
}

// Fails for a reason that smaller tiles could not cure, so dib_stretch must give up.
int failing_gdi(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD) {
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

TEST(GdiWrappers, DibStretchFallsBackToTilesOnlyForWantOfMemory) {
  DibCanvas c(20, 20);
  dib_stretch_function_set(tiny_gdi);
  g_tile_limit = 5;
  g_tiles.clear();
  // 11 x 9 pixels from a source of 7 x 5: 2 x 2 tiles are still too big, 4 x 4
  // fit.
  EXPECT_TRUE(dib_stretch(c.dc, nullptr, nullptr, Rect(0, 0, 10, 8), Rect(0, 0, 6, 4), SRCCOPY));
  // Halving 11 pixels leaves a tile of at least 6, over the limit of 5, while quarters are about 3
  // wide. The assertion also guards the fixed indexes used below.
  ASSERT_EQ(g_tiles.size(), 16u);
  int area = 0;
  // A column or row lost or doubled by rounding at a tile border would move the sum away from 99.
  for (const TileCall& t : g_tiles) area += t.w * t.h;
  EXPECT_EQ(area, 11 * 9);
  // The first band is the destination's top; its source rows are the top of
  // a bottom-up DIB: the highest ones.
  EXPECT_EQ(g_tiles[0].y, 0);
  EXPECT_EQ(g_tiles[0].y1 + g_tiles[0].h1, 5);
  EXPECT_EQ(g_tiles[15].y1, 0);
  // Tiles come band by band, so index 3 is the last of the first band and must end exactly at the
  // right edge.
  EXPECT_EQ(g_tiles[3].x + g_tiles[3].w, 11);
  // Any other failure is final, and six by six is the last try.
  g_tiles.clear();
  // Even six tiles across 11 pixels leave one that is 2 wide, so no grid can meet this limit.
  g_tile_limit = 1;
  EXPECT_FALSE(dib_stretch(c.dc, nullptr, nullptr, Rect(0, 0, 10, 8), Rect(0, 0, 6, 4), SRCCOPY));
  dib_stretch_function_set(failing_gdi);
  EXPECT_FALSE(dib_stretch(c.dc, nullptr, nullptr, Rect(0, 0, 10, 8), Rect(0, 0, 6, 4), SRCCOPY));
  EXPECT_FALSE(dib_stretch(c.dc, nullptr, nullptr, Rect(5, 0, 3, 8), Rect(0, 0, 6, 4), SRCCOPY));
  // The function pointer outlives the test; left in place, it would make later stretches in this
  // process fail.
  dib_stretch_function_set(nullptr);
}

// A fixture of its own, so that the cache tests run on the fake clock instead of real time.
class GdiFontCache : public FakeTicks {};

TEST_F(GdiFontCache, EntriesAreSharedAndSweptAfterTenIdleSeconds) {
  g_tick = 1000;
  LOGFONTA lf{};
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "DejaVu Sans");
  int before = gdi_font_cache_count();
  GdiFontCacheEntry* a = gdi_font_cache_acquire(lf);
  GdiFontCacheEntry* b = gdi_font_cache_acquire(lf);
  ASSERT_EQ(a, b);
  // Each acquire adds a use, so an entry becomes idle only after as many releases.
  EXPECT_EQ(a->uses, 2);
  ASSERT_NE(a->font, nullptr);
  // Kept separately, because the entry is gone after the sweep and a->font may no longer be read.
  HFONT font = a->font;
  lf.lfWeight = FW_BOLD;  // another LOGFONT, another entry
  GdiFontCacheEntry* bold = gdi_font_cache_acquire(lf);
  EXPECT_NE(bold, a);
  EXPECT_EQ(gdi_font_cache_count(), before + 2);
  gdi_font_cache_release(a);
  gdi_font_cache_release(b);
  // Idle time runs from the last release at tick 1000: at 11000 the difference is exactly 10000,
  // and one tick later the entry may go.
  g_tick += 10000;
  EXPECT_FALSE(gdi_font_cache_sweep());  // exactly 10 s is not yet idle
  g_tick += 1;
  EXPECT_TRUE(gdi_font_cache_sweep());
  EXPECT_EQ(GetObjectType(font), 0u);  // deleted
  // The bold entry has waited just as long but is still in use, so a sweep must pass it over.
  EXPECT_EQ(gdi_font_cache_count(), before + 1);
  gdi_font_cache_release(bold);
  g_tick += 20000;
  EXPECT_TRUE(gdi_font_cache_sweep());
  EXPECT_EQ(gdi_font_cache_count(), before);
}

TEST(GdiFonts, InstalledFacesAreAskedOnceWhateverTheirCase) {
  PointerVector<String> names;
  font_families_enumerate(names, kFontFamiliesShellDialog);
  ASSERT_GE(names.count, 3);
  EXPECT_STREQ(names.at(names.count - 1)->c_str(), "MS Shell Dlg 2");
  String face = *names.at(0);
  std::string upper = face.c_str(), lower = face.c_str();
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Both spellings must share one remembered answer, so the counter rises by one for two
  // questions. This needs a face that nothing earlier in the process has asked about.
  int queries = font_face_installed_queries();
  EXPECT_TRUE(font_face_installed(upper.c_str()));
  EXPECT_TRUE(font_face_installed(lower.c_str()));
  EXPECT_EQ(font_face_installed_queries(), queries + 1);
  EXPECT_FALSE(font_face_installed("No Such Face Anywhere"));
  EXPECT_FALSE(font_face_installed(""));
  EXPECT_FALSE(font_face_installed(nullptr));

  String chosen;
  // Names are separated by commas, and blanks and tabs around them are dropped. The missing face
  // is skipped and the first installed one wins, so "Other" doesn't matter.
  std::string list = std::string("No Such Face Anywhere,  \t") + face.c_str() + " ,Other";
  font_face_choose_from_text(&chosen, list.c_str());
  EXPECT_STREQ(chosen.c_str(), face.c_str());
  font_face_choose_from_text(&chosen, "No Such Face Anywhere");
  EXPECT_STREQ(chosen.c_str(), font_face_installed("MS Shell Dlg 2") ? "MS Shell Dlg 2" : "Arial");

  // Only fixed-pitch families with flag 0x8.
  PointerVector<String> fixed;
  font_families_enumerate(fixed, kFontFamiliesFixed);
  EXPECT_LT(fixed.count, names.count - 2);
  int quality = font_smoothing_quality_get();
  EXPECT_TRUE(quality == 0 || quality == 2 || quality == 3);
}

TEST(GdiFonts, TextExtentsLineByLineAndTheTextOutLimit) {
  DibCanvas c(40, 40);
  HFONT font = font_create("DejaVu Sans", -12, 0, DEFAULT_CHARSET, -1, 0, 0, NONANTIALIASED_QUALITY, 0, 0, 0);
  SelectObject(c.dc, font);
  // A length of INT_MAX means up to the terminating zero.
  Size two = text_extent_get(c.dc, "ab", INT_MAX, 0);
  Size four = text_extent_get(c.dc, "abcd", 4, 0);
  Size lines = text_extent_get(c.dc, "ab\r\nabcd", INT_MAX, kTextExtentLines);
  // With the lines flag the width is that of the widest line and the height the sum of all lines.
  EXPECT_EQ(lines.width, four.width);
  EXPECT_EQ(lines.height, 2 * two.height);
  // "\n\r" is one break, not two, and a final "\n" opens no further line.
  EXPECT_EQ(text_extent_get(c.dc, "ab\n\rabcd\n", INT_MAX, kTextExtentLines).height, 2 * two.height);
  EXPECT_EQ(text_extent_get_w(c.dc, u"abcd", INT_MAX, 0), four);
  EXPECT_EQ(text_extent_get(c.dc, "", INT_MAX, 0), Size());
  EXPECT_GT(char_width_get(c.dc, u'W'), char_width_get(c.dc, u'i'));
  EXPECT_EQ(char_pair_width_get(c.dc, u'W', u'i'), char_width_get(c.dc, u'W'));

  // A text longer than 8,192 characters is cut there: the current position
  // moves by the width of the first 8,192 only.
  std::u16string many(10000, u'i');
  // With this alignment GDI moves the current position past the drawn text, which makes the cut
  // measurable.
  SetTextAlign(c.dc, TA_UPDATECP);
  MoveToEx(c.dc, 0, 0, nullptr);
  EXPECT_TRUE(text_out_w(c.dc, 0, 0, many.c_str(), 10000));
  POINT at;
  // Moving again is a way to read: MoveToEx hands back the position it replaces.
  MoveToEx(c.dc, 0, 0, &at);
  EXPECT_EQ(at.x, text_extent_get_w(c.dc, many.c_str(), 8192, 0).width);
  EXPECT_FALSE(text_out(c.dc, 0, 0, "", INT_MAX));
  // A font must not be deleted while it is selected into a DC, so a stock font takes its place
  // first.
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(GdiFonts, DescriptorsAndTaggedValuesCompare) {
  FontDescriptor a, b;
  a.set("Arial", 10, kFontBold);
  b = a;
  EXPECT_TRUE(FontDescriptor::equals(a, b));
  b.charset = 0;
  EXPECT_FALSE(FontDescriptor::equals(a, b));
  FontDescription arial{"Arial", 10, kFontBold, 1, 0, 0};
  EXPECT_FALSE(FontDescription::differs(a, arial));
  FontDescription larger{"Arial", 11, kFontBold, 1, 0, 0};
  EXPECT_TRUE(FontDescription::differs(a, larger));
  // The name must be compared to its end: "Aria" matches the first four letters of "Arial" and
  // still differs.
  FontDescription prefix{"Aria", 10, kFontBold, 1, 0, 0};
  EXPECT_TRUE(FontDescription::differs(a, prefix));

  // The kind decides what is compared. Different kinds always differ; with kind 0 neither field
  // counts, with kind 2 only the text does, and with kind 3 only the number.
  struct Case {
    int kind_a, number_a;
    const char* text_a;
    int kind_b, number_b;
    const char* text_b;
    bool differ;
  } cases[] = {
      {1, 1, "", 2, 1, "", true},   {0, 1, "x", 0, 2, "y", false}, {2, 1, "x", 2, 2, "x", false},
      {2, 1, "x", 2, 1, "y", true}, {3, 1, "x", 3, 2, "x", true},  {3, 1, "x", 3, 1, "y", false},
  };
  for (const Case& c : cases) {
    TaggedValue x{c.kind_a, c.number_a, String(c.text_a)};
    TaggedValue y{c.kind_b, c.number_b, String(c.text_b)};
    EXPECT_EQ(TaggedValue::differs(x, y), c.differ) << c.kind_a << "/" << c.kind_b;
  }
}

TEST(GdiScreen, MetricsAndInches) {
  screen_metrics_read();
  EXPECT_EQ(screen_dpi_get(), Size(96, 96));
  EXPECT_EQ(screen_bits_per_pixel_get(), 32);
  // At 96 dots per inch, 0.5 x 96 = 48, and the sign is kept. The last case is 96 / 192 = 0.5,
  // which becomes 1.
  EXPECT_EQ(inches_to_pixels_x(0.5), 48);
  EXPECT_EQ(inches_to_pixels_y(-0.5), -48);
  EXPECT_EQ(inches_to_pixels_y(1.0 / 192), 1);  // 0.5 rounds away from zero
}

}  // namespace

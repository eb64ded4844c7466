// Fonts on a canvas: the cache and its keys, the font stack, and measuring
// from a font's tables. The fonts are pinned: DejaVu Sans (a kern table),
// "Courier New" (Liberation Mono through our aliases, fixed pitch) and
// Liberation Serif italic (negative C widths).
#include <climits>
#include <cstring>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_canvas.h"
#include "storage/tw_settings_access.h"

namespace {

FontDescriptor font_of(const char* face, double size, uint32_t style = 0) {
  FontDescriptor d;
  d.set(face, size, style);
  return d;
}

// Reads back the font the device context really holds, so the tests check what was selected into
// it and not only what the descriptor asked for. The zeroed struct leaves known values if
// GetObjectA fails.
LOGFONTA logfont_selected(HDC dc) {
  LOGFONTA lf{};
  GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf);
  return lf;
}

}  // namespace

// A key is the face, the size with two decimals (8.5 becomes 8.50) and a hexadecimal part that
// takes in the style.
TEST(FontCache, KeysTellFaceSizeStyleQualityAndCharset) {
  CanvasOnDib c(8, 8);
  EXPECT_STREQ(c.canvas.font_key_get(font_of("Arial", 10, kFontBold)).c_str(), "Arial~10.00~1D1");
  // The canvas's own state is part of the key too: with the same descriptor, this flag alone turns
  // 1D1 into 129D1, so the two fonts cannot share a cache entry.
  c.canvas.anisotropic = true;
  EXPECT_STREQ(c.canvas.font_key_get(font_of("Arial", 10, kFontBold)).c_str(), "Arial~10.00~129D1");
  c.canvas.anisotropic = false;
  c.canvas.font_quality_set(CLEARTYPE_QUALITY);
  FontDescriptor d = font_of("DejaVu Sans", 8.5, kFontItalic);
  d.charset = 0x1EE;
  EXPECT_STREQ(c.canvas.font_key_get(d).c_str(), "DejaVu Sans~8.50~2F494");
}

TEST(FontCache, PushesShareOneEntryAndPopsRestoreWhatWasBefore) {
  CanvasOnDib c(8, 8);
  HGDIOBJ before = GetCurrentObject(c.dib.dc, OBJ_FONT);
  // An alignment other than the default, so that the check after the last pop can tell a true
  // restore from a reset to left and top.
  SetTextAlign(c.dib.dc, TA_BASELINE);
  FontDescriptor a = font_of("DejaVu Sans", 12);
  FontDescriptor b = font_of("DejaVu Sans", 20, kFontBold);

  FontData* first = c.canvas.font_push(a, true);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->measured);
  EXPECT_EQ(GetTextAlign(c.dib.dc), static_cast<UINT>(TA_LEFT | TA_TOP));
  // Pushed without measuring. The record is still valid and becomes the current one, but its
  // tables must not be relied on.
  FontData* second = c.canvas.font_push(b, false);
  EXPECT_FALSE(second->measured);
  EXPECT_EQ(c.canvas.font_data_current(), second);
  // The stack is now three deep while the cache holds two records, since the stack counts pushes
  // and the cache counts distinct keys.
  FontData* again = c.canvas.font_push(a, true);
  EXPECT_EQ(again, first);  // a cache hit: the same record, now the newest
  EXPECT_EQ(c.canvas.font_cache_get().count, 2);
  EXPECT_EQ(c.canvas.font_data_current(), first);

  // A pop must select the earlier font into the device context again, not just step the stack
  // back. The bold weight read from the device context shows that it did.
  c.canvas.font_pop();
  EXPECT_EQ(c.canvas.font_data_current(), second);
  EXPECT_EQ(logfont_selected(c.dib.dc).lfWeight, FW_BOLD);
  c.canvas.font_pop();
  EXPECT_EQ(c.canvas.font_data_current(), first);
  c.canvas.font_pop();
  // The handle itself is compared: the last pop selects the very object that was there before the
  // first push, and brings the alignment back with it.
  EXPECT_EQ(GetCurrentObject(c.dib.dc, OBJ_FONT), before);
  EXPECT_EQ(GetTextAlign(c.dib.dc), static_cast<UINT>(TA_BASELINE));
  c.canvas.font_pop();  // an empty stack: nothing
  EXPECT_EQ(c.canvas.font_stack.count, 0);

  // On a canvas with no device context a push returns null and adds no stack entry, so the caller
  // owes no pop for it. The height comes back as -1, which callers must not take for a size.
  Canvas detached;
  EXPECT_EQ(detached.font_push(a, true), nullptr);
  EXPECT_EQ(detached.font_stack.count, 0);
  EXPECT_EQ(detached.font_height_get(a), -1);
}

TEST(FontCache, LogfontsFollowTheDescriptor) {
  CanvasOnDib c(8, 8);
  // Angles are in tenths of a degree. A rotation style replaces the descriptor's own angle: the
  // second case asks for 450 and gets 900, while the first, with no such style, keeps 450. The
  // alignment turns with the text.
  struct Case {
    uint32_t style;
    int escapement;
    LONG angle;
    UINT align;
    LONG weight;
  } cases[] = {
      {0, 450, 450, TA_LEFT | TA_TOP, FW_NORMAL},
      {kFontRotated90, 450, 900, TA_RIGHT, FW_NORMAL},
      {kFontRotated180 | kFontBold, 0, 1800, TA_BOTTOM | TA_RIGHT, FW_BOLD},
      {kFontRotated270 | kFontBold | kFontHeavy, 0, 2700, TA_BOTTOM, FW_HEAVY},
  };
  for (const Case& k : cases) {
    FontDescriptor d = font_of("DejaVu Sans", 15, k.style);
    d.escapement = d.orientation = k.escapement;
    ASSERT_NE(c.canvas.font_push(d, false), nullptr);
    LOGFONTA lf = logfont_selected(c.dib.dc);
    EXPECT_EQ(lf.lfEscapement, k.angle) << k.style;
    EXPECT_EQ(lf.lfOrientation, k.angle) << k.style;
    EXPECT_EQ(lf.lfWeight, k.weight) << k.style;
    // 15 points * 96 / 72 = 20 pixels. The value is positive, which asks GDI for the height of the
    // whole character cell rather than of the characters alone.
    EXPECT_EQ(lf.lfHeight, 20) << "15 points at 96 dpi";
    EXPECT_EQ(lf.lfQuality, NONANTIALIASED_QUALITY);
    EXPECT_EQ(GetTextAlign(c.dib.dc), k.align) << k.style;
    // Popped in each round, so that the next case starts from the alignment and font of the bare
    // device context.
    c.canvas.font_pop();
  }
  // A long face is cut to 31 characters for GDI, whole in the key.
  const char* face = "An Extraordinarily Long Font Face Name";
  // lfFaceName has 32 bytes including its terminating zero, so 31 of the 38 characters fit.
  // Keeping the whole name in the key means two faces that differ only after character 31 still
  // get separate entries.
  ASSERT_NE(c.canvas.font_push(font_of(face, 10), false), nullptr);
  EXPECT_EQ(std::strlen(logfont_selected(c.dib.dc).lfFaceName), 31u);
  EXPECT_STREQ(c.canvas.font_cache_get().newest->key.c_str(), "An Extraordinarily Long Font Face Name~10.00~0D1");
  c.canvas.font_pop();
}

TEST(FontCache, PopAfterTheCacheWasEmptiedTouchesNothingGone) {
  CanvasOnDib c(8, 8);
  c.canvas.font_push(font_of("DejaVu Sans", 10), true);
  c.canvas.font_push(font_of("DejaVu Sans", 11), true);
  // Both pushed fonts are still on the stack when their records go. The pops must therefore work
  // without those records, bring the stack down to 0 and put nothing back into the cache.
  c.canvas.font_cache_clear();
  c.canvas.font_pop();
  c.canvas.font_pop();
  EXPECT_EQ(c.canvas.font_stack.count, 0);
  EXPECT_EQ(c.canvas.font_cache_get().count, 0);
}

TEST(FontMeasure, TablesAgreeWithTheDeviceAndKerningMovesPairs) {
  CanvasOnDib c(8, 8);
  FontData* f = c.canvas.font_push(font_of("DejaVu Sans", 30), true);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->fixed_width, 0);
  EXPECT_GT(f->height, f->ascent);
  EXPECT_EQ(f->height, f->ascent + f->descent);
  EXPECT_GT(f->kerning.count, 0);
  const char* plain = "Hello, there";
  // The twelve characters make eleven neighbouring pairs, and each is added once. The width from
  // the canvas holds no kerning, so the sum fails if a pair is skipped or counted twice.
  EXPECT_EQ(f->text_width_get(plain, INT_MAX), c.canvas.text_width(plain, INT_MAX) + f->kerning_get('l', 'l') +
                                                    f->kerning_get('e', 'l') + f->kerning_get('H', 'e') +
                                                    f->kerning_get('l', 'o') + f->kerning_get('o', ',') +
                                                    f->kerning_get(',', ' ') + f->kerning_get(' ', 't') +
                                                    f->kerning_get('t', 'h') + f->kerning_get('h', 'e') +
                                                    f->kerning_get('e', 'r') + f->kerning_get('r', 'e'));
  // The pair has to be negative for the checks below to mean anything: with a kern of 0 they would
  // pass even if kerning were ignored.
  int kern = f->kerning_get('A', 'V');
  EXPECT_LT(kern, 0);
  EXPECT_EQ(f->text_width_get("AV", 2), f->widths[int{'A'}] + f->widths[int{'V'}] + kern);
  int32_t advances[2], leading;
  EXPECT_EQ(f->char_advances_get("AV", 2, advances, leading), f->text_width_get("AV", 2));
  // Kerning goes into the advance of the pair's first character, because that is what moves the
  // second one.
  EXPECT_EQ(advances[0], f->widths[int{'A'}] + kern);

  // Lengths: INT_MAX and lengths past the text run to the zero.
  EXPECT_EQ(f->text_width_get("", INT_MAX), 0);
  EXPECT_EQ(f->text_width_get("x", 3), f->widths[int{'x'}]);
  EXPECT_EQ(f->text_width_get("xy", 0), 0);

  // The widest line: runs of breaks separate, empty lines count nothing.
  EXPECT_EQ(f->line_width_max("ab\r\n\r\nabc", INT_MAX), f->text_width_get_inked("abc", 3));
  c.canvas.font_pop();

  // Without kerning no pairs are read.
  FontData* nk = c.canvas.font_push(font_of("DejaVu Sans", 30, kFontNoKerning), true);
  EXPECT_EQ(nk->kerning.count, 0);
  EXPECT_EQ(nk->text_width_get("AV", 2), nk->widths[int{'A'}] + nk->widths[int{'V'}]);
  c.canvas.font_pop();
}

TEST(FontMeasure, FixedPitchIgnoresKerningAndItalicsOverhang) {
  CanvasOnDib c(8, 8);
  FontData* mono = c.canvas.font_push(font_of("Courier New", 12), true);
  ASSERT_GT(mono->fixed_width, 0);
  EXPECT_EQ(mono->text_width_get("AVAVii", INT_MAX), 6 * mono->fixed_width);
  // Characters outside the single-byte widths take the same fixed width, so two of them measure
  // exactly twice that.
  EXPECT_EQ(mono->text_width_get_wide(u"\x0416\x0416", INT_MAX, c.dib.dc), 2 * mono->fixed_width);
  EXPECT_EQ(mono->max_width_get(), mono->maximum_width);
  c.canvas.font_pop();

  FontData* italic = c.canvas.font_push(font_of("Liberation Serif", 40, kFontItalic), true);
  // A negative C width means the glyph's ink reaches past its advance. Subtracting it adds the
  // overhang: an advance of 10 with a C of -3 gives an inked width of 13. The ASSERT makes sure
  // the font really has such a glyph.
  ASSERT_LT(italic->abc[int{'f'}].c, 0);
  EXPECT_EQ(italic->text_width_get_inked("f", 1), italic->text_width_get("f", 1) - italic->abc[int{'f'}].c);
  int32_t advances[2], leading;
  italic->char_advances_get("ff", 2, advances, leading);
  // Only the last character keeps its overhang out of its advance.
  EXPECT_EQ(advances[0], italic->widths[int{'f'}] + italic->kerning_get('f', 'f'));
  // A plus B is the advance without C. As C is negative here, this is wider than the normal width
  // and makes room for the last character's ink.
  EXPECT_EQ(advances[1], italic->abc[int{'f'}].a + italic->abc[int{'f'}].b);
  c.canvas.font_pop();
}

TEST(FontMeasure, WideCharactersAreMeasuredOnceAndPairsAreOneCharacter) {
  CanvasOnDib c(8, 8);
  FontData* f = c.canvas.font_push(font_of("DejaVu Sans", 20), true);
  ASSERT_NE(f, nullptr);
  // The first request measures through the device context and stores the result. The null context
  // below works only because the width is already in the table; plain letters come from the widths
  // array and need no context either.
  int zhe = f->char_width_get(0x0416, c.dib.dc);
  EXPECT_EQ(zhe, c.canvas.text_width_wide(u"\x0416", 1));
  EXPECT_EQ(f->wide_widths.count, 1);
  EXPECT_EQ(f->char_width_get(0x0416, nullptr), zhe);  // from the table now
  EXPECT_EQ(f->char_width_get(u'a', nullptr), f->widths[int{'a'}]);

  // A letter then a surrogate pair: three slots, the low unit's is 0.
  const char16_t text[] = {u'a', 0xD835, 0xDC00, 0};
  int32_t advances[3], leading;
  // The high unit carries the advance of the whole pair and the low unit 0, so the array still has
  // one slot for each UTF-16 unit and its sum stays the text's width.
  int total = f->char_advances_get_wide(text, 3, advances, leading, c.dib.dc);
  EXPECT_EQ(advances[2], 0);
  EXPECT_GT(advances[1], 0);
  EXPECT_EQ(total, advances[0] + advances[1]);
  EXPECT_EQ(f->text_width_get_wide(text, INT_MAX, c.dib.dc), total);
  EXPECT_EQ(f->pair_abc_get(0xD835, 0xDC00, c.dib.dc).b, advances[1]);
  // One entry for U+0416 and one for the pair, although the pair has been measured three times;
  // the letter adds none.
  EXPECT_EQ(f->wide_widths.count, 2);
  c.canvas.font_pop();
}

TEST(FontMeasure, WidthsFitSpreadsTheDifference) {
  CanvasOnDib c(8, 8);
  FontData* f = c.canvas.font_push(font_of("DejaVu Sans", 20), true);
  ValueVector<int32_t> widths;
  int natural = f->char_widths_get(widths, "abcd", INT_MAX);
  ASSERT_EQ(widths.count, 4);
  // Neither 7 nor 5 divides evenly by four characters, so the remainder must be handed out too for
  // the sum to be exact. The vector is reused: the second round enters with widths 12 over its
  // target, the third with widths 5 under.
  for (int target : {natural + 7, natural - 5, natural}) {
    f->char_widths_fit(widths, target, "abcd", INT_MAX);
    int sum = 0;
    for (int i = 0; i < widths.count; ++i) sum += *widths.at(i);
    EXPECT_EQ(sum, target);
  }
  EXPECT_GT(f->average_char_width(), 1.0);
  EXPECT_EQ(f->center_correction_get(), f->internal_leading / 3);
  c.canvas.font_pop();
}

TEST(FontMeasure, CoverageListsTheFontsRanges) {
  CanvasOnDib c(8, 8);
  UnicodeCoverage coverage;
  // No real total can be negative, so finding -5 again proves that the detached canvas did not
  // write to the structure.
  coverage.total = -5;
  Canvas detached;
  detached.unicode_ranges_get(coverage);
  EXPECT_EQ(coverage.total, -5);  // left as it was
  // The ranges belong to the font selected at the time of the call, so one is pushed first; it
  // need not be measured.
  c.canvas.font_push(font_of("DejaVu Sans", 10), false);
  c.canvas.unicode_ranges_get(coverage);
  EXPECT_GT(coverage.total, 1000);
  int sum = 0;
  for (int i = 0; i < coverage.ranges.count; ++i) sum += coverage.ranges.at(i)->count;
  EXPECT_EQ(sum, coverage.total);
  c.canvas.font_pop();
}

TEST(FontInterface, InterfaceFontsComeFromTheSettings) {
  // Must come first: its constructor applies the default settings and sets up the screen canvas,
  // which the interface fonts and the detached canvas below depend on.
  CanvasOnDib c(8, 8);
  FontData* control = c.canvas.control_font_push();
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(control->measured);
  String face;
  control_font_face_get(&face);
  EXPECT_STREQ(control->descriptor.face.c_str(), face.c_str());
  // Copied before the pop, to compare with the height the canvas reports when the control font is
  // no longer pushed.
  int height = control->height;
  c.canvas.font_pop();
  EXPECT_EQ(c.canvas.control_font_height_get(), height);
  Canvas detached;
  EXPECT_EQ(detached.control_font_height_get(), screen_canvas_get()->control_font_height_get());
  EXPECT_GT(c.canvas.average_char_width_get(), 1.0);
  EXPECT_GE(c.canvas.gap_get(), 1);
  FontData* menu = c.canvas.menu_font_push_italic(100);
  EXPECT_EQ(menu->descriptor.size, 200.0);  // clamped
  EXPECT_EQ(menu->descriptor.style, kFontItalic);
  c.canvas.font_pop();
  // The lower limit: a size of 1 is raised to 2, just as the menu font above stops at 200.
  EXPECT_EQ(c.canvas.font_push_spec("DejaVu Sans", 1, 0, false)->descriptor.size, 2.0);
  c.canvas.font_pop();
}

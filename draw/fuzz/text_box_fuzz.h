// What the text box fuzz target does with one input, shared by the
// libFuzzer target (draw/fuzz/text_box_fuzz.cpp) and the mutation loop of
// draw/tests/text_box_fuzz_test.cpp. Text box text comes from users, format
// codes included.
//
// The first byte picks the settings (8-bit or UTF-16 text, wrap width,
// alignment, single line, password, tab mode); the rest is the text, with
// "^" as the escape character. text_box_fuzz_one lays the text out and
// checks that the lines cover the text in order without splitting a
// surrogate pair; then it edits the text (in the middle, and past a length
// limit that cuts it), checks that the incremental layout equals a full
// layout of the edited text, and draws the lines. It returns 0, or 1 when a
// check fails; a crash, a leak or a read out of bounds shows under the
// sanitizers. Everything here has internal linkage.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "draw/tw_text_box.h"
#include "platform/gdi.h"

namespace {

// A small canvas over a DIB section, made once.
inline Canvas& text_box_fuzz_canvas() {
  static Canvas* canvas = [] {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = -32;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    Canvas* c = new Canvas;
    c->dc_attach(dc);
    c->keep_font_caches = true;
    return c;
  }();
  return *canvas;
}

inline void text_box_fuzz_setup(TextBox& box, uint8_t options) {
  box.canvas_set(&text_box_fuzz_canvas());
  FontDescriptor font;
  font.set("DejaVu Sans", 9, 0);
  box.font_set(font);
  box.escape = '^';
  static const int kWraps[] = {INT_MAX, 1, 7, 40, 90, 200, 0, -5};
  box.wrap_width_set(kWraps[(options >> 1) & 7]);
  box.alignment_set(96 + ((options >> 4) % 5));
  box.single_line = (options & 0x80) != 0 && (options & 0x40) != 0;
  box.password = (options & 0xC0) == 0x40;
  box.tab_set(options & 0x20 ? 3 : 30, options & 0x20 ? TextBox::kTabAverageChars : TextBox::kTabPixels);
}

inline void text_box_fuzz_text(TextBox& box, bool wide, const uint8_t* data, size_t size) {
  if (wide) {
    String w(reinterpret_cast<const char*>(data), static_cast<int>(size & ~size_t{1}));
    box.text_mode = TextBox::kWide;
    box.text_set(w);
  } else {
    box.text_set(String(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    box.text_mode = TextBox::kNarrow;
  }
}

// The lines cover the text in order; no line starts inside a pair.
inline bool text_box_fuzz_lines_sound(TextBox& box) {
  int expected = 0;
  for (int i = 0; i <= box.last_line; ++i) {
    const TextBoxLine& l = *box.lines.at(i);
    if (l.start != expected || l.length < 0 || l.count < 0) return false;
    if (l.start < box.length_get() && box.text_mode == TextBox::kWide) {
      int c = box.char_at(l.start);
      int before = l.start > 0 ? box.char_at(l.start - 1) : 0;
      if (c >= 0xDC00 && c < 0xE000 && before >= 0xD800 && before < 0xDC00) return false;
    }
    expected = l.start + l.length;
  }
  return box.last_line < 0 || expected == box.length_get();
}

inline int text_box_fuzz_one(const uint8_t* data, size_t size) {
  if (size < 1 || size > 20000) return 0;
  uint8_t options = data[0];
  bool wide = options & 1;
  TextBox box;
  text_box_fuzz_setup(box, options);
  text_box_fuzz_text(box, wide, data + 1, size - 1);
  if (!box.layout_to(INT_MAX, INT_MAX)) return 0;
  if (!text_box_fuzz_lines_sound(box)) return 1;
  box.lines_draw(text_box_fuzz_canvas(), 0, 0, 64, 0, 3, nullptr, nullptr, Color::from_rgb(0, 0, 0), false);
  box.selection_start = 1;
  box.selection_end = box.length_get() / 2;
  box.draw(text_box_fuzz_canvas(), -3, 2);

  // An edit in the middle: incremental layout against a full one.
  int middle = box.length_get() / 2;
  box.text_erase(middle, 3);
  String insert(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1 < 8 ? size - 1 : 8));
  box.text_insert(insert, middle / 2, 0, INT_MAX);
  // Typing into a box with a length limit that cuts the text before the
  // point typed at.
  int length = box.length_get();
  box.text_insert(String("zz"), length * 2 / 3, 0, length * 3 / 5);
  if (!box.layout_to(INT_MAX, INT_MAX)) return 0;
  TextBox full;
  text_box_fuzz_setup(full, options);
  full.text_mode = box.text_mode;
  full.text_set(box.text);
  if (!full.layout_to(INT_MAX, INT_MAX)) return 0;
  if (full.last_line != box.last_line) return 1;
  for (int i = 0; i <= full.last_line; ++i)
    if (std::memcmp(full.lines.at(i), box.lines.at(i), sizeof(TextBoxLine)) != 0) return 1;
  if (full.advances.count != box.advances.count) return 1;
  for (int i = 0; i < full.advances.count; ++i)
    if (*full.advances.at(i) != *box.advances.at(i)) return 1;
  return text_box_fuzz_lines_sound(box) ? 0 : 1;
}

}  // namespace

// The text box on 1 MB of mixed text (words, punctuation, tabs, hard
// breaks, bold and italic format codes): a full layout, drawing every line,
// and one edit in the middle followed by the relayout it needs.
#include <benchmark/benchmark.h>

#include <climits>
#include <string>

#include "draw/tw_canvas.h"
#include "draw/tw_text_box.h"
#include "platform/gdi.h"

namespace {

std::string mixed_text(size_t bytes) {
  static const char* const words[] = {"lorem", "ipsum", "dolor,", "sit", "amet;", "consectetur", "adipiscing",
                                      "elit.", "sed", "do", "eiusmod", "tempor", "incididunt", "ut/labore",
                                      "et", "dolore", "magna", "aliqua-", "Ut", "enim"};
  std::string text;
  text.reserve(bytes + 64);
  unsigned n = 0;
  while (text.size() < bytes) {
    text += words[n % 20];
    ++n;
    if (n % 97 == 0)
      text += "\n";
    else if (n % 41 == 0)
      text += "\t";
    else
      text += " ";
    if (n % 53 == 0) text += "^Bbold words^b ";
    if (n % 89 == 0) text += "^Iitalic^i ";
  }
  return text;
}

// A canvas over a 32-bit DIB section of the given size.
struct Surface {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Canvas canvas;
  Surface(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    canvas.dc_attach(dc);
  }
  ~Surface() {
    canvas.dc_release();
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

void box_setup(TextBox& box, Canvas& canvas, const std::string& text) {
  box.canvas_set(&canvas);
  FontDescriptor font;
  font.set("DejaVu Sans", 10, 0);
  box.font_set(font);
  box.escape = '^';
  box.wrap_width_set(600);
  box.tab_set(48, TextBox::kTabPixels);
  box.text_set_narrow(text.c_str());
}

const std::string& megabyte() {
  static const std::string text = mixed_text(1 << 20);
  return text;
}

void BM_TextBoxLayout1MB(benchmark::State& state) {
  Surface surface(8, 8);
  TextBox box;
  box_setup(box, surface.canvas, megabyte());
  for (auto _ : state) {
    box.layout_reset();
    box.layout_to(INT_MAX, INT_MAX);
    benchmark::DoNotOptimize(box.last_line);
  }
  state.counters["lines"] = box.last_line + 1;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(megabyte().size()));
}
BENCHMARK(BM_TextBoxLayout1MB)->Unit(benchmark::kMillisecond);

void BM_TextBoxDraw1MB(benchmark::State& state) {
  Surface surface(640, 480);
  TextBox box;
  box_setup(box, surface.canvas, megabyte());
  box.layout_to(INT_MAX, INT_MAX);
  int lines = box.last_line + 1;
  int step = box.line_height_get();
  for (auto _ : state) {
    // Every line, a screenful at a time, as scrolling through it would.
    for (int first = 0; first < lines; first += 480 / step)
      box.lines_draw(surface.canvas, 0, 0, 640, first, first + 480 / step - 1, nullptr, nullptr,
                     Color::from_rgb(0, 0, 0), false);
  }
  state.counters["lines"] = lines;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(megabyte().size()));
}
BENCHMARK(BM_TextBoxDraw1MB)->Unit(benchmark::kMillisecond);

// One character typed in the middle and taken out again: two edits, each
// followed by the layout a query of the whole text needs.
void BM_TextBoxEditMiddle(benchmark::State& state) {
  Surface surface(8, 8);
  TextBox box;
  box_setup(box, surface.canvas, megabyte());
  box.layout_to(INT_MAX, INT_MAX);
  int middle = box.length_get() / 2;
  for (auto _ : state) {
    box.char_insert('x', middle);
    box.layout_to(INT_MAX, INT_MAX);
    box.text_erase(middle, 1);
    box.layout_to(INT_MAX, INT_MAX);
    benchmark::DoNotOptimize(box.last_line);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2);
}
BENCHMARK(BM_TextBoxEditMiddle)->Unit(benchmark::kMicrosecond);

}  // namespace

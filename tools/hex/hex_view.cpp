// The hex view: its bytes, the scroll position, the layout of its lines and
// their painting.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_control_paint.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_fonts.h"
#include "draw/tw_canvas_units.h"
#include "tools/hex/tw_hex_view.h"

namespace {

// Shows a block of bytes as dump lines and scrolls through them. Layout measures the font and
// turns the text area into bytes per line, visible lines and the choice of an offset column;
// painting reads those fields and builds each shown line on the spot. The wheel and the scrollbar
// both go through top_line_set, which clamps the line and hands it back to the scrollbar. Until a
// layout has found a character width there are no bytes per line, and only the background is
// painted.
constexpr double kHexMarginX = 0.35;  // interface units
constexpr double kHexMarginY = 0.2;

}  // namespace

HexView::HexView() {
  type_set(ControlType::HexView);
  skin_edit().normal_background = 54;  // EditboxBackground
  skin_edit().normal_text = 55;        // EditboxText
  transparent_set(false);
  // The columns of a dump line up only in a fixed-pitch face.
  fixed_pitch_set(true);
  subcontrols_register();
}

HexView::HexView(const HexView& other)
    : Control(other),
      scrollbar(other.scrollbar),
      data_(other.data_),
      top_line_(other.top_line_),
      char_width_(other.char_width_),
      bytes_per_line_(other.bytes_per_line_),
      line_height_(other.line_height_),
      visible_lines_(other.visible_lines_),
      show_offsets_(other.show_offsets_) {
  subcontrols_register();
}

void HexView::subcontrols_register() { subcontrol_add(&scrollbar); }

int HexView::window_attach_after(ControlHost* host) {
  scrollbar.window_set(host);
  return 1;
}

// ---- Data and scrolling ----

int32_t HexView::line_count() const {
  if (bytes_per_line_ <= 0) return 0;
  // The sum is made in 64 bits, so a length near the 32-bit limit does not overflow. With 16 bytes
  // a line, 40 bytes give 56 / 16 = 3 lines, and no bytes at all still give 1.
  return static_cast<int32_t>((static_cast<int64_t>(bytes_per_line_) + data_.length) / bytes_per_line_);
}

void HexView::data_set(const String& bytes) {
  data_ = bytes;
  // Set directly: top_line_set returns early when the line is already 0 and would leave the
  // scrollbar with the old line count.
  top_line_ = 0;
  scrollbar_update();
  invalidate();
}

bool HexView::do_text_set(const char* text) {
  String bytes;
  // strlen ends the text at its first zero byte, so bytes that contain zeros have to come through
  // data_set.
  if (text) bytes.assign(text, static_cast<int>(strlen(text)));
  data_set(bytes);
  return true;
}

void HexView::top_line_set(int32_t line) {
  // The order matters: with 5 lines and 20 visible the upper limit is -15, and the next step lifts
  // it to 0.
  line = std::min(line, line_count() - visible_lines_);
  line = std::max(line, 0);
  if (line == top_line_) return;
  top_line_ = line;
  scrollbar_update();
  invalidate();
}

void HexView::scrollbar_update() {
  scrollbar.state_set(0, std::max(0, line_count() - 1), visible_lines_, top_line_);
}

void HexView::notice_scrollbar_changed(Scrollbar* bar) {
  if (bar == &scrollbar) top_line_set(scrollbar.position);
}

bool HexView::vwheel(const MouseEvent& event, double amount) {
  // A turn towards the user (a positive amount) scrolls down.
  int32_t step = amount > 0 ? 3 : -3;
  top_line_set(top_line_ + step);
  return true;
}

// ---- Layout ----

HexView::Geometry HexView::geometry_for(int width, int char_width) {
  Geometry g;
  if (char_width <= 0 || width <= 0) return g;
  // Nine characters are set aside for the offset, and each byte takes four: three in its hex cell
  // and one as a character. 800 pixels at 8 a character leave 91 cells, so 22 bytes with offsets;
  // 120 pixels leave 6, too few, so the offset goes and 120 / 8 / 4 gives 3 bytes.
  int cells = (width - char_width * 9) / char_width;
  if (cells > 7) {
    g.bytes_per_line = cells / 4;
    g.show_offsets = true;
  } else {
    g.bytes_per_line = width / char_width / 4;
  }
  return g;
}

void HexView::do_relayout() {
  if (!is_displayed()) return;
  Rect area = rect_get();
  int bar_width = scrollbar.natural_width_get();
  scrollbar.rect_set(Rect(area.right - bar_width + 1, area.top, area.right, area.bottom));
  area.right -= bar_width;
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  if (canvas) {
    if (FontData* font = font_select(*canvas)) {
      area.deflate(border_px());
      area.left += font_units_to_pixels(kHexMarginX, canvas);
      area.right -= font_units_to_pixels(kHexMarginX, canvas);
      area.top += font_units_to_pixels(kHexMarginY, canvas);
      area.bottom -= font_units_to_pixels(kHexMarginY, canvas);
      char_width_ = std::max(1, static_cast<int32_t>(font->average_width));
      line_height_ = std::max(1, static_cast<int32_t>(font->height));
      canvas->font_pop();
    }
  }
  text_area_ = area;
  Geometry g = geometry_for(area.right - area.left + 1, char_width_);
  bytes_per_line_ = g.bytes_per_line;
  show_offsets_ = g.show_offsets;
  visible_lines_ = line_height_ > 0 ? (area.bottom - area.top + 1) / line_height_ : 0;
  // The page size may have changed, so the old top line is clamped again. If it stays the same,
  // top_line_set returns without touching the scrollbar, which is why scrollbar_update is also
  // called below.
  top_line_set(top_line_);
  scrollbar.display_set(true);
  scrollbar_update();
}

// ---- Painting ----

std::string HexView::line_text(const String& data, int32_t line, int32_t bytes_per_line, bool offsets) {
  if (bytes_per_line <= 0 || line < 0) return std::string();
  const int head = offsets ? 9 : 0;
  // Starting from blanks leaves the cells past the last byte empty, so a short last line keeps its
  // columns. With offsets and 4 bytes a line the text has 9 + 16 = 25 characters: an 'A' as first
  // byte puts 41 at 9 and 10 and the letter at 9 + 12 = 21.
  std::string text(static_cast<size_t>(head + 4 * bytes_per_line), ' ');
  const int64_t first = static_cast<int64_t>(line) * bytes_per_line;
  if (offsets) {
    char offset[16];
    snprintf(offset, sizeof offset, "%08X:", static_cast<unsigned>(first));
    memcpy(&text[0], offset, 9);
  }
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < bytes_per_line; ++i) {
    const int64_t at = first + i;
    if (at >= data.length) break;
    const auto byte = static_cast<unsigned char>(data.c_str()[at]);
    text[head + 3 * i] = kDigits[byte >> 4];
    text[head + 3 * i + 1] = kDigits[byte & 15];
    text[head + 3 * bytes_per_line + i] = byte < 32 ? ' ' : static_cast<char>(byte);
  }
  return text;
}

void HexView::paint(Canvas& canvas, const LookState& look) {
  Rect r = rect_get();
  if (r.is_empty()) return;
  Rect back = r;
  back.right = scrollbar.is_displayed() ? scrollbar.rect_get().left - 1 : r.right;
  if (!background_paint(canvas, look, back, PaintFlag::Sunken)) return;
  if (data_.length == 0 || bytes_per_line_ <= 0) return;
  LookColors colors = look_colors_get(skin(), look, 1.0);
  if (!font_select(canvas)) return;
  canvas.text_color_set(colors.text.word());
  canvas.transparent_set(true);
  const int32_t lines = std::min(visible_lines_, line_count() - top_line_);
  Rect line_rect = text_area_;
  for (int32_t i = 0; i < lines; ++i) {
    line_rect.bottom = line_rect.top + line_height_ - 1;
    std::string text = line_text(data_, top_line_ + i, bytes_per_line_, show_offsets_);
    canvas.text_draw(line_rect, text.c_str(), 0, static_cast<int>(text.size()), nullptr);
    line_rect.top += line_height_;
  }
  canvas.font_pop();
}

// Editbox: the caret as its window shows it (where it stands, how wide and
// tall it is, when it shows) and the selection's colours.
#include <algorithm>
#include <climits>

#include "controls/editbox/edit_units.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/paint/tw_skin_colors.h"
#include "draw/tw_canvas_units.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// The caret's width: the setting in interface units, 1 to 99 pixels.
int caret_place_width(const Canvas* canvas) {
  int width = font_units_to_pixels(setting_double_get(kSettingCaretWidth2), canvas);
  return std::clamp(width, 1, 99);
}

}  // namespace

// ---- The character and the point of an index ----

int32_t Editbox::char_at_caret() const { return unit_at(caret); }

// A high surrogate at the caret is joined with the low one after it: D83D and DE00 give 0x10000 +
// (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its partner is returned as it stands, and
// narrow text skips the test.
int32_t Editbox::code_point_at_caret() const {
  int32_t c = unit_at(caret);
  if (is_wide() && c >= 0xD800 && c <= 0xDBFF) {
    int32_t low = unit_at(caret + 1);
    if (low >= 0xDC00 && low <= 0xDFFF) return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
  }
  return c;
}

int32_t Editbox::caret_x_get(int32_t index) {
  if (!layout_ready()) return 0;
  return std::max(0, text_box.index_x_get(index, line_of(index)));
}

int32_t Editbox::caret_y_get(int32_t index) {
  if (!is_multi_line() || !layout_ready()) return 0;
  return line_of(index) * std::max(0, text_box.line_height_get());
}

Point Editbox::caret_point_get(int32_t index) { return Point(caret_x_get(index), caret_y_get(index)); }

Point Editbox::caret_point_current() {
  if (!layout_ready()) return Point(0, 0);
  int32_t line = caret_line();
  int32_t x = std::max(0, text_box.index_x_get(caret, line));
  int32_t y = is_multi_line() ? line * std::max(0, text_box.line_height_get()) : 0;
  return Point(x, y);
}

// ---- Placing, showing and hiding ----

void Editbox::caret_place(Point point, bool remember_x) {
  ControlHost* host = window();
  if (!host) return;
  // Kept before text_to_client() changes the point, so the remembered column is in text
  // coordinates and does not depend on the scrolling.
  if (remember_x) preferred_x = point.x;
  // The old caret goes before the tests below, so each early return from here on leaves no caret
  // at a stale place.
  caret_hide();
  if (edit_options.has(EditOption::NoCaret)) return;
  // Text coordinates to the window's: the text area's corner, less the
  // scrolling.
  text_to_client(point);
  const Rect area = text_area_get();
  int height = layout_ready() ? text_box.line_height_get() : line_height_get();
  // With no usable line height, INT_MAX lets the next line settle on the text area's height.
  if (height <= 0) height = INT_MAX;
  height = std::min(height, area.height());
  int width = caret_place_width(text_box.canvas);
  bool overtyping = overwrite_never() || !insert_mode_get();
  if (overtyping && layout_ready() && !caret_at_end() && !edit_units::is_break(unit_at(caret))) {
    // Over a character the caret covers it whole.
    int32_t line = caret_line();
    int32_t next = char_next(caret);
    // The distance between two caret stops is the character's width: stops at 40 and 49 give 9.
    // The larger of this and the set width is taken, so a character of no width still shows a
    // caret.
    int char_width = text_box.index_x_get(next, line) - text_box.index_x_get(caret, line);
    width = std::max(width, char_width);
  }
  // Right and bottom are inclusive: width 2 at x 10 covers pixels 10 and 11.
  Rect caret_rect(point.x, point.y, point.x + width - 1, point.y + height - 1);
  Rect visible = inner_rect_get();
  // Room for a caret that stands just past the right edge, after the last character that fits;
  // otherwise it would be clipped away.
  visible.right += width;
  if (!caret_rect.overlaps(visible)) return;
  caret_rect.intersect(visible);
  if (caret_rect.is_empty()) return;
  caret_show(caret_rect);
}

// Returns true only when the caret is really up. ShowsCaret is set last, after the window has
// created the caret, so caret_hide() destroys only one that this control made.
bool Editbox::caret_show(const Rect& rect) {
  ControlHost* host = window();
  if (!host || !has_focus()) {
    caret_hide();
    return false;
  }
  if (!host->host_caret_create(rect.width(), rect.height())) return false;
  host->host_caret_move(rect.left, rect.top);
  host->host_caret_show(true);
  state_set(ControlState::ShowsCaret, true);
  return true;
}

void Editbox::caret_hide() {
  if (!state_has(ControlState::ShowsCaret)) return;
  state_set(ControlState::ShowsCaret, false);
  if (ControlHost* host = window()) {
    host->host_caret_show(false);
    host->host_caret_destroy();
  }
}

void Editbox::caret_refresh(bool remember_x) {
  if (!has_focus()) {
    caret_hide();
    return;
  }
  if (edit_options.has(EditOption::NoCaret) || !is_displayed()) return;
  caret_place(caret_point_current(), remember_x);
}

// ---- The selection's colours ----

void Editbox::selection_colors_update() {
  // A pulsing selection is dimmed by its phase, whatever the focus; any other selection is dimmed
  // while the editbox lacks the focus.
  Color background = skin_color_get(skin().highlight_background);
  Color foreground = skin_color_get(skin().highlight_text);
  bool dimmed = edit_options2.has(EditOption2::SelectionPulse) ? edit_options2.has(EditOption2::SelectionPulsePhase)
                                                                : !has_focus();
  if (dimmed) {
    background.brightness_adjust(-0.15);
    foreground.brightness_adjust(-0.15);
  }
  text_box.selection_background_color = background;
  text_box.selection_text_color = foreground;
}

// The character grid: its lists, the layout of its cells, painting, the
// mouse, the keys and its menu.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "controls/paint/tw_control_paint.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_fonts.h"
#include "system/tw_codepage.h"
#include "system/tw_sound.h"
#include "tools/charmap/tw_character_grid.h"
#include "tools/charmap/tw_charmap_model.h"
#include "window/tw_caption.h"
#include "window/tw_keys.h"

namespace {

// Shows a scrolling grid of characters, each with its hexadecimal and decimal code if wanted, and
// inserts the chosen one into an edit field. all_ holds the codes, visible_ holds indices into
// all_ that pass the block filter, and focus_ and hover_ are positions in visible_. Relayout
// measures the cells, metrics_update derives columns and rows from them, and painting and hit
// testing rely on those numbers. Keys and clicks move the focus, and the scrollbar and the top row
// keep each other in step.
constexpr double kGridTextScale = 0.75;  // the grid's own texts (the codes, the empty text)

const Color kFocusFill = Color::from_rgb(0x80, 0x80, 0xFC);
const Color kHoverFill = Color::from_rgb(0xC8, 0xC8, 0xFF);

}  // namespace

CharacterGrid::CharacterGrid() {
  transparent_set(false);
  focusable_set(true);
  state_set(ControlState::WantsDoubleClicks, true);
  font_choice_edit().scale = kGridTextScale;
  subcontrols_register();
}

// Takes over the settings and both lists, but not focus, hover or cell measures. The copy has a
// scrollbar of its own, which must be registered here.
CharacterGrid::CharacterGrid(const CharacterGrid& other)
    : Control(other),
      scrollbar(other.scrollbar),
      field(other.field),
      filter(other.filter),
      font_face(other.font_face),
      show_hex(other.show_hex),
      show_decimal(other.show_decimal),
      list_make(other.list_make),
      is_favourite(other.is_favourite),
      favourite_data(other.favourite_data),
      all_(other.all_),
      visible_(other.visible_),
      show_present_(other.show_present_) {
  subcontrols_register();
}

void CharacterGrid::subcontrols_register() { subcontrol_add(&scrollbar); }

int CharacterGrid::window_attach_after(ControlHost* host) {
  scrollbar.window_set(host);
  return 1;
}

// ---- Lists ----

void CharacterGrid::characters_set(std::vector<uint32_t> all) {
  all_ = std::move(all);
  list_rebuild();
}

void CharacterGrid::list_rebuild() {
  // While this is set, show_present_set does nothing, so a change arriving in the middle of a
  // rebuild cannot clear the lists being built.
  rebuilding_ = true;
  // With nothing focused, the character noted when the grid last lost the keyboard focus is used
  // instead.
  const uint32_t keep = focused_char() ? focused_char() : remembered_char_;
  if (filter) {
    std::vector<bool> selected(kUnicodeBlockCount, false);
    for (int32_t i = 0; i < kUnicodeBlockCount; ++i) selected[static_cast<size_t>(i)] = filter->entry_is_selected(i);
    visible_ = unicode_visible_filter(all_, selected);
  } else {
    visible_.resize(all_.size());
    for (size_t i = 0; i < all_.size(); ++i) visible_[i] = static_cast<int32_t>(i);
  }
  focus_ = -1;
  hover_ = -1;
  // Must come before char_go_to, which scrolls by the new column and row counts.
  metrics_update();
  // If the filter now hides the character, the search fails and the grid is left without a focused
  // cell.
  if (keep) char_go_to(keep);
  rebuilding_ = false;
  invalidate();
}

void CharacterGrid::lists_clear() {
  all_.clear();
  visible_.clear();
  focus_ = hover_ = -1;
  top_row_ = 0;
}

void CharacterGrid::show_present_set(bool on) {
  if (rebuilding_ || on == show_present_) return;
  show_present_ = on;
  // Clearing first resets the focus, so no old position is looked up in the new list; list_rebuild
  // then goes by the remembered character.
  lists_clear();
  if (list_make) characters_set(list_make(*this, show_present_));
  relayout();
}

uint32_t CharacterGrid::focused_char() const {
  if (focus_ < 0 || focus_ >= static_cast<int32_t>(visible_.size())) return 0;
  // Two steps: the position in visible_ gives an index, and that index gives the code in all_.
  return all_[static_cast<size_t>(visible_[static_cast<size_t>(focus_)])];
}

bool CharacterGrid::char_go_to(uint32_t code) {
  // visible follows the ascending order of all.
  auto at = std::lower_bound(visible_.begin(), visible_.end(), code,
                             [this](int32_t index, uint32_t c) { return all_[static_cast<size_t>(index)] < c; });
  // With codes 41, 42 and 61 (hex) and only the first and third visible, visible_ is 0, 2, and
  // searching for 61 gives position 1. For a code that is not shown, the focus stays where it was.
  if (at == visible_.end() || all_[static_cast<size_t>(*at)] != code) return false;
  focus_ = static_cast<int32_t>(at - visible_.begin());
  scroll_into_view();
  invalidate();
  return true;
}

bool CharacterGrid::focus_move(int32_t key) {
  const int32_t count = static_cast<int32_t>(visible_.size());
  if (count == 0) return false;
  const int32_t next = unicode_cell_move(focus_ < 0 ? 0 : focus_, key, count, columns_, visible_rows_);
  // At the edge of the grid the key still counts as handled, though nothing moves.
  if (focus_ >= 0 && next == focus_) return true;
  focus_ = next;
  scroll_into_view();
  invalidate();
  return true;
}

bool CharacterGrid::char_insert(uint32_t code) {
  if (!field || !code) return false;
  // Text goes in as UTF-16, so a code above FFFF takes two units, as U+1F600 does.
  const std::u16string units = unicode_units(code);
  String text;
  text.assign_wide(units.c_str(), static_cast<int>(units.size()));
  field->text_insert(std::move(text), InsertFlag::Wide, InsertSelect::CaretAfter);
  return true;
}

// ---- Layout ----

void CharacterGrid::metrics_update() {
  const int32_t count = static_cast<int32_t>(visible_.size());
  const int width = area_.is_empty() ? 0 : area_.width();
  if (cell_width_ > 0) columns_ = std::max(2, width / cell_width_);
  // Rounds up so that a partly filled last row counts: 100 characters in 16 columns make 7 rows.
  rows_ = columns_ > 0 ? (count + columns_ - 1) / columns_ : 0;
  visible_rows_ = cell_height_ > 0 ? std::max(1, (area_.is_empty() ? 0 : area_.height()) / cell_height_) : 1;
  // Setting the same row again clamps it to the new row count. It returns early if nothing
  // changed, so the scrollbar needs its own update after it.
  top_row_set(top_row_);
  scrollbar_update();
}

void CharacterGrid::do_relayout() {
  // The list is made on the first layout that finds it empty, and not before.
  if (list_make && all_.empty()) {
    all_ = list_make(*this, show_present_);
    list_rebuild();
  }
  Rect area = rect_get();
  if (is_displayed()) {
    const int bar_width = scrollbar.natural_width_get();
    // Right edges are inclusive: a bar 16 wide in an area ending at 99 covers 84 to 99 and leaves
    // the cells up to 83.
    scrollbar.rect_set(Rect(area.right - bar_width + 1, area.top, area.right, area.bottom));
    scrollbar.display_set(true);
    area.right -= bar_width;
  }
  area_ = area;
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  if (canvas) {
    if (FontData* font = font_select(*canvas)) {
      // Dividing by the grid's text scale restores the unscaled size, which is then doubled: 9
      // becomes 12, then 24. paint() derives its size the same way, so change both together.
      const double size = font->descriptor.size / kGridTextScale * 2;
      canvas->font_pop();
      // The codes take a line each of the grid's own font under the
      // character.
      code_height_ = std::max<int32_t>(1, font->height);
      if (FontData* big = canvas->font_push_spec(font_face.c_str(), size, 0, true)) {
        const int32_t lines = (show_hex ? 1 : 0) + (show_decimal ? 1 : 0);
        // A quarter of the font height is added as a margin. With a height of 32 and two code
        // lines of 12, the cell is 32 + 8 + 24 = 64 high.
        cell_height_ = std::max<int32_t>(1, big->height + big->height / 4 + lines * code_height_);
        cell_width_ = std::max<int32_t>(big->height + big->height / 4, static_cast<int32_t>(big->average_width * 3));
        canvas->font_pop();
      }
    }
  }
  if (cell_height_ <= 0) {
    cell_height_ = 40;
    cell_width_ = 48;
  }
  metrics_update();
}

void CharacterGrid::top_row_set(int32_t row) {
  row = std::min(row, rows_ - visible_rows_);
  // The lower bound is applied last: 5 rows with room for 8 give -3, which must end as 0.
  row = std::max(row, 0);
  if (row == top_row_) return;
  top_row_ = row;
  scrollbar_update();
  invalidate();
}

// The range ends at the last row, not the last top row. With 20 rows and 6 in view it ends at 19,
// while the top row goes no further than 14.
void CharacterGrid::scrollbar_update() { scrollbar.state_set(0, std::max(0, rows_ - 1), visible_rows_, top_row_); }

void CharacterGrid::notice_scrollbar_changed(Scrollbar* bar) {
  // top_row_set updates the bar in turn; its early return for an unchanged row stops the two from
  // calling each other endlessly.
  if (bar == &scrollbar) top_row_set(scrollbar.position);
}

void CharacterGrid::scroll_into_view() {
  if (focus_ < 0 || columns_ <= 0) return;
  const int32_t row = focus_ / columns_;
  if (row < top_row_) top_row_set(row);
  else if (row >= top_row_ + visible_rows_) top_row_set(row - visible_rows_ + 1);
}

int32_t CharacterGrid::index_at(Point point) const {
  if (cell_width_ <= 0 || cell_height_ <= 0 || !area_.contains_point(point)) return -1;
  const int32_t column = (point.x - area_.left) / cell_width_;
  const int32_t row = (point.y - area_.top) / cell_height_ + top_row_;
  // The strip right of the last full column belongs to no cell: with cells 30 wide in an area of
  // 100, x = 95 would be column 3 of 0 to 2.
  if (column >= columns_) return -1;
  const int32_t index = row * columns_ + column;
  return index < static_cast<int32_t>(visible_.size()) ? index : -1;
}

Rect CharacterGrid::cell_rect(int32_t index) const {
  if (index < 0 || columns_ <= 0) return kRectNever;
  const int32_t row = index / columns_ - top_row_;
  const int32_t column = index % columns_;
  const int left = area_.left + column * cell_width_;
  const int top = area_.top + row * cell_height_;
  return Rect(left, top, left + cell_width_ - 1, top + cell_height_ - 1);
}

// ---- Painting ----

void CharacterGrid::paint(Canvas& canvas, const LookState& look) {
  Rect r = area_;
  if (r.is_empty()) return;
  canvas.rect_fill(r, Color::from_rgb(255, 255, 255));
  FontData* small = font_select(canvas);
  if (!small) return;
  // Two fonts are stacked here: the small one stays selected below the big one. The characters are
  // drawn first, then the big font is popped and the codes are drawn in the small one, so the pops
  // must keep this order.
  const double size = small->descriptor.size / kGridTextScale * 2;
  canvas.transparent_set(true);
  canvas.text_color_set(Color::from_rgb(0, 0, 0).word());
  if (visible_.empty()) {
    String empty;
    text_get_wide(empty);
    if (empty.length_wide() > 0) canvas.text_draw_wide(r, empty.w_str(), Canvas::kTextCenterH | Canvas::kTextCenterV,
                                                       empty.length_wide(), nullptr);
    canvas.font_pop();
    return;
  }
  const int32_t lines = (show_hex ? 1 : 0) + (show_decimal ? 1 : 0);
  // The character takes 0.65 of the cell with codes under it, else 0.8.
  const double scale = lines ? 0.65 : 0.8;
  // With codes shown, the size shrinks in proportion, from 24 to 19.5.
  FontData* big = canvas.font_push_spec(font_face.c_str(), size * scale / 0.8, 0, true);
  const int32_t first = top_row_ * columns_;
  // One row more than fits is included, so that the cut-off row at the bottom is drawn too.
  const int32_t last = std::min<int32_t>(static_cast<int32_t>(visible_.size()), first + (visible_rows_ + 1) * columns_);
  for (int32_t i = first; i < last; ++i) {
    Rect cell = cell_rect(i);
    if (cell.top > r.bottom) break;
    if (i == focus_) canvas.rect_fill(cell, kFocusFill);
    else if (i == hover_) canvas.rect_fill(cell, kHoverFill);
    const uint32_t code = all_[static_cast<size_t>(visible_[static_cast<size_t>(i)])];
    const std::u16string text = unicode_cell_text(code);
    Rect glyph = cell;
    glyph.bottom -= lines * code_height_;
    if (big) canvas.text_draw_wide(glyph, text.c_str(), Canvas::kTextCenterH | Canvas::kTextCenterV,
                                   static_cast<int>(text.size()), nullptr);
  }
  if (big) canvas.font_pop();
  // The codes, "%04X" and "%d", one under the other.
  for (int32_t i = first; i < last && lines; ++i) {
    Rect cell = cell_rect(i);
    if (cell.top > r.bottom) break;
    const uint32_t code = all_[static_cast<size_t>(visible_[static_cast<size_t>(i)])];
    Rect line = cell;
    // The code lines sit at the foot of the cell. In a cell from 0 to 63 with two lines of 12,
    // they take 40 to 51 and 52 to 63.
    line.top = cell.bottom + 1 - lines * code_height_;
    for (int k = 0; k < 2; ++k) {
      if ((k == 0 && !show_hex) || (k == 1 && !show_decimal)) continue;
      char label[16];
      std::snprintf(label, sizeof label, k == 0 ? "%04X" : "%u", code);
      line.bottom = line.top + code_height_ - 1;
      canvas.text_draw(line, label, Canvas::kTextCenterH | Canvas::kTextCenterV, static_cast<int>(strlen(label)),
                       nullptr);
      line.top += code_height_;
    }
  }
  canvas.font_pop();
}

// ---- Input ----

bool CharacterGrid::vwheel(const MouseEvent& event, double amount) {
  // A turn towards the user (a positive amount) scrolls down.
  top_row_set(top_row_ + (amount > 0 ? 3 : -3));
  return true;
}

bool CharacterGrid::key_down(const KeyEvent& event) {
  if (event.modifiers.has(KeyModifier::Ctrl) || event.modifiers.has(KeyModifier::Alt)) return false;
  switch (event.key) {
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown:
    case kKeyPageUp:
    case kKeyPageDown:
      return focus_move(event.key);
    default:
      return false;
  }
}

bool CharacterGrid::left_press(const MouseEvent& event) {
  focus_request();
  const int32_t index = index_at(event.point);
  // A press beside the cells takes the keyboard focus but leaves the focused cell as it is.
  if (index >= 0 && index != focus_) {
    focus_ = index;
    invalidate();
  }
  return true;
}

bool CharacterGrid::left_double_click(const MouseEvent& event) {
  const int32_t index = index_at(event.point);
  if (index < 0) {
    system_sound_hand_play();
    return true;
  }
  char_insert(all_[static_cast<size_t>(visible_[static_cast<size_t>(index)])]);
  return true;
}

bool CharacterGrid::mouse_moved(const MouseEvent& event) {
  const int32_t index = index_at(event.point);
  // Redraws only when the pointer enters another cell, not at each movement within one.
  if (index != hover_) {
    hover_ = index;
    invalidate();
  }
  return false;
}

void CharacterGrid::mouse_leave() {
  if (hover_ < 0) return;
  hover_ = -1;
  invalidate();
}

void CharacterGrid::focus_changed(bool gained) {
  // Noted for list_rebuild, which returns to this character if the list changes while nothing is
  // focused.
  if (!gained) remembered_char_ = focused_char();
  invalidate();
}

bool CharacterGrid::context_menu_build(Control* origin, int x, int y) {
  bool built = Control::context_menu_build(origin, x, y);
  // Without a point the menu is for the focused cell, otherwise for the cell under the point.
  const int32_t index = x == kUnsetInt ? focus_ : index_at(Point(x, y));
  if (index < 0) return built;
  // Kept until the command arrives, because opening the menu over a cell does not move the focus
  // there.
  context_char = all_[static_cast<size_t>(visible_[static_cast<size_t>(index)])];
  context_menu().separator_add();
  context_menu().item_add("Insert character\tDbl Click", kCommandCharacterInsert, nullptr, MenuOptionFlag::None);
  const bool favourite = is_favourite && is_favourite(context_char, favourite_data);
  context_menu().item_add("Favorite", kCommandCharacterFavourite, nullptr,
                          favourite ? MenuOptionFlag::CheckItem | MenuOptionFlag::Checked : MenuOptionFlag::CheckItem);
  return built;
}

bool CharacterGrid::command_dispatch(int32_t id) {
  if (id == kCommandCharacterInsert) {
    char_insert(context_char);
    return true;
  }
  // Other commands, the Favorite item's among them, go on to the base class.
  return Control::command_dispatch(id);
}

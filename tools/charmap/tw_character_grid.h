// CharacterGrid: Unicode characters in a scrolling grid of cells, each
// drawn large in the grid's font, with its code in hexadecimal and decimal
// under it when asked. A click focuses a cell, the arrows and the page keys
// move the focus, a double click inserts the character into the grid's
// text field, and the context menu inserts it or marks it a favourite.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "core/tw_string.h"

class Editbox;
class Listbox;

constexpr int32_t kCommandCharacterInsert = 11386;
constexpr int32_t kCommandCharacterFavourite = 11111;

class CharacterGrid : public Control {
 public:
  Scrollbar scrollbar;
  // The field the double click inserts into (null: none).
  Editbox* field = nullptr;
  // The Filter list (the Characters grid only): its selected entries are
  // the blocks shown, entry i being block i.
  Listbox* filter = nullptr;
  String font_face;  // 8-bit
  // The codes under each character (set them, then lay the grid out).
  bool show_hex = true;
  bool show_decimal = true;
  // The Characters and Emoji grids' list is built by this: the whole list,
  // or only what the font covers when present is asked.
  std::vector<uint32_t> (*list_make)(CharacterGrid& grid, bool present) = nullptr;
  // The character under the mouse when the context menu opened.
  uint32_t context_char = 0;
  // Answers whether a character is a favourite (for the menu's check).
  bool (*is_favourite)(uint32_t code, void* data) = nullptr;
  void* favourite_data = nullptr;

  CharacterGrid();
  CharacterGrid(const CharacterGrid& other);

  // The characters: the whole list (then the filter makes the visible
  // ones).
  void characters_set(std::vector<uint32_t> all);
  const std::vector<uint32_t>& all() const { return all_; }
  const std::vector<int32_t>& visible() const { return visible_; }
  // Recomputes visible from all and the filter; the focused character is
  // kept when it stays visible.
  void list_rebuild();
  // Empties the lists (built again at the next layout).
  void lists_clear();
  bool show_present() const { return show_present_; }
  // Nothing while rebuilding or when unchanged; otherwise the lists are
  // emptied and made again.
  void show_present_set(bool on);

  // Focuses the code's cell; false when it is not shown.
  bool char_go_to(uint32_t code);
  // The focused character (0: none) and its index in visible (-1).
  uint32_t focused_char() const;
  int32_t focused_index() const { return focus_; }
  int32_t hovered_index() const { return hover_; }
  // Moves the focus as a key does (Left, Right, Up, Down, PageUp,
  // PageDown).
  bool focus_move(int32_t key);
  // Inserts the character into the field at its caret.
  bool char_insert(uint32_t code);
  int32_t columns() const { return columns_; }
  int32_t rows() const { return rows_; }
  int32_t top_row() const { return top_row_; }
  int32_t visible_rows() const { return visible_rows_; }
  // The cell at a canvas point (-1: none).
  int32_t index_at(Point point) const;
  // The rectangle of a visible cell (canvas coordinates).
  Rect cell_rect(int32_t index) const;
  void top_row_set(int32_t row);

 protected:
  void subcontrols_register() override;
  int window_attach_after(ControlHost* host) override;
  void do_relayout() override;
  void paint(Canvas& canvas, const LookState& look) override;
  void notice_scrollbar_changed(Scrollbar* bar) override;
  bool vwheel(const MouseEvent& event, double amount) override;
  bool key_down(const KeyEvent& event) override;
  bool left_press(const MouseEvent& event) override;
  bool left_double_click(const MouseEvent& event) override;
  bool mouse_moved(const MouseEvent& event) override;
  void mouse_leave() override;
  void focus_changed(bool gained) override;
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;

 private:
  void scroll_into_view();
  void scrollbar_update();
  void metrics_update();

  std::vector<uint32_t> all_;
  std::vector<int32_t> visible_;
  int32_t focus_ = -1;
  int32_t hover_ = -1;
  uint32_t remembered_char_ = 0;
  bool show_present_ = false;
  bool rebuilding_ = false;
  int32_t columns_ = 2;
  int32_t rows_ = 0;
  int32_t cell_width_ = 0;
  int32_t cell_height_ = 0;
  int32_t code_height_ = 0;
  int32_t visible_rows_ = 1;
  int32_t top_row_ = 0;
  Rect area_;
};

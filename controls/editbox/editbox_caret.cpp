// Editbox: caret movement. The navigation keys move the caret by
// character, word, line, page, to the line ends and to the text ends; Shift
// extends the selection from its anchor (or the old caret), a move without
// Shift cancels it. A CR LF (or LF CR) pair and a surrogate pair are one
// step. Vertical moves keep the remembered x. Each answers whether it took
// the key: a move refused at the text's limits still counts when it only
// had to cancel a selection (or Shift found none to extend), so that a
// table around a cell editor gets the key otherwise. Also here: the
// bookmark, Delete Line, the switch between single-line and multi-line, and
// the jump prompts.
// Tests: controls/tests/editbox_caret_test.cpp
#include <algorithm>

#include "controls/editbox/edit_units.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_format.h"

namespace {

// Turns navigation keys into caret positions and applies them with or without a selection. Most
// moves work out a target with the line and word helpers and hand it to caret_moved_by_key, which
// settles the anchor, moves the caret and scrolls it into view. The shared preferred_x is
// refreshed after horizontal moves and read by caret_to_line, so line and page moves hold their
// column. Without a ready layout, the x helpers count units from the line start instead.
bool caret_word_unit(int32_t unit) {
  return (unit >= '0' && unit <= '9') || (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z') || unit == '_' ||
         unit >= 0xC0;
}

}  // namespace

// ---- Helpers ----

int32_t Editbox::word_start_previous(int32_t from) const {
  // Skips separators backwards, then the word before them. In "ab, cd", position 4 goes over the
  // space and comma to 2 and then to 0.
  int32_t p = from;
  while (p > 0 && !caret_word_unit(unit_at(char_previous(p)))) p = char_previous(p);
  while (p > 0 && caret_word_unit(unit_at(char_previous(p)))) p = char_previous(p);
  return p;
}

// Leaves the current word first, then the separators after it: in "ab, cd", 0 goes to 2 and then
// to 4. Without a further word the result is the text end.
int32_t Editbox::word_start_next(int32_t from) const {
  int32_t end = text_units();
  int32_t p = from;
  while (p < end && caret_word_unit(unit_at(p))) p = char_next(p);
  while (p < end && !caret_word_unit(unit_at(p))) p = char_next(p);
  return p;
}

// The inverse of position_at_x. Without a layout, position 14 in a line starting at 10 gives x 4.
int32_t Editbox::x_of_position(int32_t position, int32_t line) {
  if (layout_ready()) return std::max(0, text_box.index_x_get(position, line));
  return position - std::max(0, line_start(line));
}

// Answers -1 for a line that does not exist. Otherwise the result stays within the shown part of
// the line: without a layout, start 10, 3 shown units and x 8 give 18, cut to 13.
int32_t Editbox::position_at_x(int32_t line, int32_t x) {
  int32_t start = line_start(line);
  if (start < 0) return -1;
  int32_t end = start + line_shown(line);
  int32_t position = layout_ready() ? text_box.char_at_x(line, x) : start + x;
  if (position < 0) position = end;
  return std::clamp(position, start, end);
}

void Editbox::preferred_x_remember() { preferred_x = x_of_position(caret, caret_line()); }

bool Editbox::caret_limit(bool shift) {
  bool selection = selection_exists();
  // Equal values mean there is nothing to do: no selection and no Shift, or a selection that Shift
  // keeps. The key is then not taken.
  if (selection == shift) return false;
  if (selection) selection_cancel();
  return true;
}

// Where selection is blocked, Shift is ignored and the move acts like a plain one.
bool Editbox::keys_extend(FlagWord<KeyModifier> modifiers) const {
  return modifiers.has(KeyModifier::Shift) && !edit_options.has(EditOption::SelectionBlocked);
}

void Editbox::caret_moved_by_key(int32_t position, bool extend, int32_t line) {
  if (extend) {
    // Read before the caret moves, since the old caret becomes the anchor when none is set. An
    // anchor already there stays, so repeated Shift moves grow or shrink the same selection.
    int32_t from = anchor_get() >= 0 ? anchor_get() : caret;
    anchor = from;
    if (selection_mode == SelectionMode::None) selection_mode = SelectionMode::Characters;
  } else {
    selection_cancel();
  }
  // A wrapped row can end at the position where the next one starts; passing the line settles
  // which row the caret is shown on.
  if (line >= 0) {
    caret_set_on_line(line, position, true);
  } else {
    caret_set(position, true);
  }
  if (extend) edit_selection_changed();
  caret_reveal();
}

// ---- Moves ----

bool Editbox::position_clamp(int32_t& position) {
  int32_t before = position;
  // std::clamp requires that caret_minimum is not above text_units().
  position = std::clamp(position, caret_minimum, text_units());
  surrogate_step(position, true);
  return position != before;
}

// Without an extending Shift the selection is cancelled even if the caret then has nowhere to go,
// and the answer is still false in that case.
bool Editbox::caret_move_select(int32_t position, FlagWord<KeyModifier> modifiers) {
  bool extend = keys_extend(modifiers);
  if (!extend) selection_cancel();
  position_clamp(position);
  if (position == caret) return false;
  caret_moved_by_key(position, extend, -1);
  preferred_x_remember();
  return true;
}

bool Editbox::caret_step(bool forward, FlagWord<KeyModifier> modifiers) {
  if (modifiers.has(KeyModifier::Ctrl) || modifiers.has(KeyModifier::Alt) || !is_displayed()) return false;
  const bool shift = modifiers.has(KeyModifier::Shift);
  bool cancelled = false;
  if (!shift && selection_exists()) {
    bool block = selection_mode == SelectionMode::Block;
    // The edge has to be read before the cancel below discards the selection.
    int32_t edge = forward ? selection_end() : selection_start();
    selection_cancel();
    cancelled = true;
    // A plain arrow key collapses the selection to the edge in its direction and stops there. If
    // the caret already sits on that edge, or the selection is a block, the normal step follows as
    // well.
    if (!block && caret != edge) {
      caret_set(edge, true);
      preferred_x_remember();
      caret_reveal();
      return true;
    }
  }
  int32_t target = forward ? char_next(caret) : std::max(char_previous(caret), caret_minimum);
  // The selection is already gone here after a cancel, so caret_limit would answer false; the
  // cancelled flag still reports the key as taken.
  if (target == caret) return caret_limit(shift) || cancelled;
  caret_moved_by_key(target, keys_extend(modifiers), -1);
  preferred_x_remember();
  return true;
}

bool Editbox::caret_left(FlagWord<KeyModifier> modifiers) { return caret_step(false, modifiers); }

bool Editbox::caret_right(FlagWord<KeyModifier> modifiers) { return caret_step(true, modifiers); }

bool Editbox::caret_word_left(FlagWord<KeyModifier> modifiers) {
  if (modifiers.has(KeyModifier::Alt) || !is_displayed() || caret <= 0) return false;
  return caret_move_select(word_start_previous(caret), modifiers);
}

bool Editbox::caret_word_right(FlagWord<KeyModifier> modifiers) {
  if (modifiers.has(KeyModifier::Alt) || !is_displayed() || caret_at_end()) return false;
  return caret_move_select(word_start_next(caret), modifiers);
}

bool Editbox::caret_to_line(int32_t line, FlagWord<KeyModifier> modifiers, bool snap_forward) {
  if (line < 0 || line >= line_count()) return false;
  int32_t target = position_at_x(line, preferred_x);
  if (target < 0) return false;
  surrogate_step(target, snap_forward);
  // Saved and put back around the move, so a short line in between does not lose the column: from
  // column 20 through a 5-unit line, the next long line is entered at 20 again.
  int32_t remembered = preferred_x;
  caret_moved_by_key(target, keys_extend(modifiers), line);
  preferred_x = remembered;
  return true;
}

bool Editbox::caret_vertical(int32_t lines, FlagWord<KeyModifier> modifiers) {
  if (!is_multi_line() || !is_displayed()) return false;
  const bool down = lines > 0;
  // Tested before Ctrl and Alt, so a block selection sends the caret to its edge whatever modifier
  // is held.
  if (selection_mode == SelectionMode::Block) {
    caret_to_selection_edge(down);
    return true;
  }
  // Ctrl scrolls the view by a line and leaves the caret where it is.
  if (modifiers.has(KeyModifier::Ctrl)) {
    if (down) {
      vertical_bar.line_down();
    } else {
      vertical_bar.line_up();
    }
    return true;
  }
  if (modifiers.has(KeyModifier::Alt)) return false;
  int32_t line = caret_line();
  int32_t target = line + lines;
  if (target < 0 || target >= line_count()) return caret_limit(modifiers.has(KeyModifier::Shift));
  return caret_to_line(target, modifiers, down);
}

bool Editbox::caret_line_up(FlagWord<KeyModifier> modifiers) { return caret_vertical(-1, modifiers); }

bool Editbox::caret_line_down(FlagWord<KeyModifier> modifiers) { return caret_vertical(1, modifiers); }

int32_t Editbox::visible_line_count() {
  // At least 1, so the page size derived from it stays usable before a layout exists.
  int32_t visible = layout_ready() ? text_box.visible_lines_get() : height_lines;
  return std::max(1, visible);
}

bool Editbox::caret_page(bool down, FlagWord<KeyModifier> modifiers) {
  if (!is_multi_line() || !is_displayed() || modifiers.has(KeyModifier::Alt)) return false;
  int32_t line = caret_line();
  int32_t last = line_count() - 1;
  // Already on the first or last line: a plain key cancels the selection but is reported as not
  // taken, unlike in caret_vertical.
  if (down ? line >= last : line <= 0) {
    if (!modifiers.has(KeyModifier::Shift)) selection_cancel();
    return false;
  }
  // One line of the old page stays in view: 20 visible lines move by 19, and a single visible line
  // still moves by 1.
  int32_t page = std::max(1, visible_line_count() - 1);
  int32_t target;
  if (modifiers.has(KeyModifier::Ctrl)) {
    target = down ? last : 0;
  } else {
    target = down ? std::min(last, line + page) : std::max(0, line - page);
  }
  return caret_to_line(target, modifiers, down);
}

bool Editbox::caret_page_up(FlagWord<KeyModifier> modifiers) { return caret_page(false, modifiers); }

bool Editbox::caret_page_down(FlagWord<KeyModifier> modifiers) { return caret_page(true, modifiers); }

// Answers true even when the caret is already at the line end, so the key is not passed on.
bool Editbox::caret_line_end(FlagWord<KeyModifier> modifiers) {
  if (modifiers.has(KeyModifier::Alt) || !is_displayed()) return false;
  if (selection_mode == SelectionMode::Block) {
    caret_to_selection_edge(true);
    return true;
  }
  if (modifiers.has(KeyModifier::Ctrl)) return caret_text_end(modifiers);
  bool extend = keys_extend(modifiers);
  if (!extend) selection_cancel();
  int32_t line = caret_line();
  int32_t target = line_start(line) + line_shown(line);
  if (target != caret) {
    caret_moved_by_key(target, extend, line);
    preferred_x_remember();
  }
  return true;
}

bool Editbox::caret_line_home(FlagWord<KeyModifier> modifiers) {
  if (modifiers.has(KeyModifier::Alt) || !is_displayed()) return false;
  if (selection_mode == SelectionMode::Block) {
    caret_to_selection_edge(false);
    return true;
  }
  if (modifiers.has(KeyModifier::Ctrl)) return caret_text_home(modifiers);
  bool extend = keys_extend(modifiers);
  if (!extend) selection_cancel();
  int32_t line = caret_line();
  // On the line that holds caret_minimum, Home stops there and not at the line start.
  int32_t target = std::max(line_start(line), caret_minimum);
  // The view scrolls back to the left edge even if the caret is already at its target.
  if (horizontal_offset_get() != 0) {
    horizontal_offset_set(0);
    invalidate();
  }
  if (target != caret) caret_moved_by_key(target, extend, line);
  preferred_x_remember();
  return true;
}

// When the caret is already at the start, the view is still scrolled to the first line, but the
// answer is false.
bool Editbox::caret_text_home(FlagWord<KeyModifier> modifiers) {
  if (caret_move_select(caret_minimum, modifiers)) return true;
  first_line_set(0, true);
  return false;
}

bool Editbox::caret_text_end(FlagWord<KeyModifier> modifiers) { return caret_move_select(text_units(), modifiers); }

// ---- Bookmark and Delete Line ----

void Editbox::bookmark_save() {
  bookmark_caret_ = caret;
  bookmark_scroll_ = horizontal_offset_get();
  bookmark_line_ = text_box.first_visible_line;
}

bool Editbox::bookmark_return() {
  // A negative saved caret means that no bookmark is set.
  if (bookmark_caret_ < 0) return false;
  first_line_set(bookmark_line_, true);
  if (!word_wrap_get()) horizontal_offset_set(bookmark_scroll_);
  selection_cancel();
  // The text may have become shorter since the save, so the position is limited to its present
  // end.
  caret_set(std::min(bookmark_caret_, text_units()), true);
  caret_reveal();
  invalidate();
  return true;
}

bool Editbox::line_delete() {
  if (!edit_rules().writable || text_units() == 0) return false;
  // The caret's line of the text (not a wrapped row), with its line break;
  // the last line takes the break before it.
  int32_t first = caret;
  while (first > 0 && !edit_units::is_break(unit_at(first - 1))) --first;
  int32_t end = caret;
  while (end < text_units() && !edit_units::is_break(unit_at(end))) ++end;
  // In "a", LF, "b", LF, "c", a caret at 2 gives first 2 and end 4, which removes "b" and its
  // break. At 4 there is no break after the line, so first steps back to 3 and the break before
  // "c" goes with it.
  if (end < text_units()) {
    end = char_next(end);
  } else if (first > 0) {
    first = char_previous(first);
  }
  if (end <= first) return false;
  selection_cancel();
  // The second argument names the last unit to delete, hence end - 1.
  if (!range_delete(first, end - 1, true)) return false;
  caret_set(std::min(first, text_units()), true);
  preferred_x_remember();
  return true;
}

// ---- Single-line and multi-line ----

void Editbox::multiline_set(bool on) {
  if (on == is_multi_line()) return;
  // Caret and first visible line return to the start before the mode changes, so single-line mode
  // does not begin on a later line.
  if (!on) {
    selection_cancel();
    caret_set(caret_minimum, true);
    text_box.first_visible_line = 0;
  }
  // Has to precede the word wrap and line spacing below, which depend on the mode; the relayout
  // comes last to use both.
  edit_options.set(EditOption::MultiLine, on);
  // Word wrap exists only in multi-line mode.
  text_box.word_wrap = on && (!edit_options.has(EditOption::WordWrapOff) || edit_options2.has(EditOption2::LabelWrap));
  // The line spacing follows the mode.
  line_spacing_apply();
  text_relayout();
}

// ---- Jump prompts ----

bool Editbox::jump_prompt(bool to_line) {
  if (!is_usable() || !is_multi_line() || edit_options.has(EditOption::NoCaret) || !window()) return false;
  int32_t count = to_line ? line_count() : text_units();
  // A jump to a line needs at least two lines, a jump to an offset at least one unit.
  if (to_line ? count <= 1 : count < 1) return false;
  NumberPromptRequest request;
  String grouped = int_to_string_grouped_wide(count);
  request.title.assign_wide(to_line ? u"Jump To Line" : u"Jump To Offset");
  request.prompt.format_wide(to_line ? u"Enter the line number (1-%s) to jump to."
                                     : u"Enter the character offset (1-%s) to jump to.",
                             grouped.w_str());
  request.label.assign_wide(to_line ? u"Line:" : u"Offset:");
  request.minimum = 1;
  request.maximum = count;
  int32_t digits = 0;
  // Counts decimal digits to size the input: 250, 25, 2 gives 3.
  for (int32_t n = count; n > 0; n /= 10) ++digits;
  request.digits = digits;
  request.range_error.format_wide(to_line ? u"The line number must be between 1 and %d."
                                          : u"The offset must be between 1 and %d.",
                                  count);
  request.width = 70;
  request.height = 19;
  int64_t value = to_line ? caret_line() + 1 : caret + 1;
  bool accepted = false;
  // The control may be destroyed while the prompt is open, so self is checked before a member is
  // touched again.
  ControlRef self(this);
  ServiceResult result = control_services().number_prompt(window()->dialog_owner(), request, value, accepted);
  if (!self.alive()) return true;
  if (result != ServiceResult::Done) return false;
  // Cancelling still counts as handled; false is kept for a prompt that could not be used or did
  // not complete.
  if (!accepted || value < 1 || value > count) return true;
  if (to_line) {
    caret_to_line(static_cast<int32_t>(value - 1), KeyModifier::None, false);
  } else {
    selection_cancel();
    caret_set(static_cast<int32_t>(value - 1), true);
    preferred_x_remember();
    caret_reveal();
  }
  focus_request();
  return true;
}

bool Editbox::jump_to_line_prompt() { return jump_prompt(true); }

bool Editbox::jump_to_offset_prompt() { return jump_prompt(false); }

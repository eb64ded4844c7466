// The editbox text model: characters, lines, the caret and the selection.
#include <algorithm>

#include "controls/editbox/edit_units.h"
#include "controls/editbox/tw_edit_text.h"
#include "core/tw_codepage_convert.h"

// Copies the content and its rules only: caret, selection and view are not taken over from the
// other text.
EditText::EditText(const EditText& other)
    : text(other.text), text_width(other.text_width), caret_minimum(other.caret_minimum), filter(other.filter) {}

// ---- Units and characters ----

int32_t EditText::unit_at(int32_t index) const {
  // Outside the text the answer is 0 rather than an error, so callers may look at neighbours
  // without checking bounds first.
  if (index < 0 || index >= text_units()) return 0;
  // The cast to unsigned char keeps high bytes positive: 0xE9 gives 233, not a negative number.
  return is_wide() ? static_cast<int32_t>(text.w_str()[index]) : static_cast<unsigned char>(text.data[index]);
}

int32_t EditText::char_next(int32_t position) const {
  return edit_units_apply(*this, [&](auto p, int32_t n) { return edit_units::next(p, n, position); });
}

int32_t EditText::char_previous(int32_t position) const {
  return edit_units_apply(*this, [&](auto p, int32_t n) { return edit_units::previous(p, n, position); });
}

// Moves a position out of the middle of a surrogate pair. With "a" followed by a pair, position 2
// lies between the halves and becomes 3 forwards or 1 backwards. Other positions, and 8-bit text,
// stay untouched and return false.
bool EditText::surrogate_step(int32_t& position, bool forward) const {
  if (!is_wide() || position <= 0 || position >= text_units()) return false;
  if (!edit_units::is_low_surrogate(unit_at(position)) || !edit_units::is_high_surrogate(unit_at(position - 1))) {
    return false;
  }
  position += forward ? 1 : -1;
  return true;
}

// Brings text from elsewhere into this text's width, using the editbox's code page when the widths
// differ. A failed conversion gives an empty string, not a partial one.
void EditText::units_from(const String& source, TextWidth source_width, String& out) const {
  if (source_width == text_width) {
    out = source;
    return;
  }
  EditRules r = edit_rules();
  if (is_wide()) {
    if (!string_to_wide(source, &out, r.code_page)) out.free();
  } else if (!wide_string_to_multibyte(source, &out, r.code_page, "?", 0)) {
    out.free();
  }
}

void EditText::units_to_narrow(int32_t first, int32_t end, String& out) const {
  int32_t n = text_units();
  first = std::clamp(first, 0, n);
  // The end is bounded by the already clamped first, so a reversed range yields nothing instead of
  // a negative length.
  end = std::clamp(end, first, n);
  if (!is_wide()) {
    out.assign(text.data + first, end - first);
    return;
  }
  if (!wide_to_multibyte(text.w_str() + first, end - first, &out, edit_rules().code_page, "?", 0)) out.free();
}

void EditText::units_to_wide(int32_t first, int32_t end, String& out) const {
  int32_t n = text_units();
  first = std::clamp(first, 0, n);
  end = std::clamp(end, first, n);
  if (is_wide()) {
    units_assign(out, text.w_str() + first, end - first);
    return;
  }
  // Offsets are applied before conversion, so first and end always count units of the stored text,
  // not of the result.
  if (!multibyte_to_wide(text.c_str() + first, end - first, &out, edit_rules().code_page)) out.free();
}

bool EditText::ends_with_line_break() const {
  int32_t n = text_units();
  return n > 0 && edit_units::is_break(unit_at(n - 1));
}

// Gives the break in the form text_filter_units leaves in multi-line text: a pair when crlf_kept
// is set, a single line feed otherwise.
void EditText::line_break_units(String& out) {
  const char16_t* wide = edit_rules().crlf_kept ? u"\r\n" : u"\n";
  if (is_wide()) {
    out.assign_wide(wide);
  } else {
    out = edit_rules().crlf_kept ? "\r\n" : "\n";
  }
}

// ---- Lines ----

int32_t EditText::line_count() {
  return edit_units_apply(*this, [&](auto p, int32_t n) { return edit_units::line_count(p, n); });
}

int32_t EditText::line_of(int32_t position) {
  return edit_units_apply(*this, [&](auto p, int32_t n) { return edit_units::line_of(p, n, position); });
}

int32_t EditText::line_start(int32_t line) {
  return edit_units_apply(*this, [&](auto p, int32_t n) { return edit_units::line_start(p, n, line); });
}

// Callers add this to the line's start to get the last caret position on the line. A line without
// a start counts as 0.
int32_t EditText::line_shown(int32_t line) {
  int32_t start = line_start(line);
  if (start < 0) return 0;
  return edit_units_apply(*this, [&](auto p, int32_t n) { return edit_units::line_shown(p, n, start); });
}

// ---- Caret ----

bool EditText::caret_store(int32_t position, bool refresh, int32_t line) {
  // Under a filter the caret stands only where the layout allows.
  if (filter_active()) position = filter.caret_snap(filter_text_get(), position, position >= caret);
  // Taken before the assignment, as the return value tells whether the caret was asked to move to
  // another place.
  bool differs = position != caret;
  // The veto comes before any change, so a refused move leaves caret and cached line as they were.
  if (edit_caret_veto(position)) return false;
  caret = std::clamp(position, 0, text_units());
  // A line of -1 marks the line as unknown; caret_line then works it out when next asked.
  caret_line_cache_ = line;
  // Runs even if the caret stays where it was, so a refresh can be had by setting the same
  // position.
  edit_caret_moved(refresh);
  return differs;
}

bool EditText::caret_set(int32_t position, bool refresh) {
  surrogate_step(position, true);
  // The upper bound is applied last: if caret_minimum lies beyond the end of a shortened text, the
  // end wins.
  position = std::min(std::max(position, caret_minimum), text_units());
  if (position < 0) position = 0;
  return caret_store(position, refresh, -1);
}

// Like caret_set, but held within the given line, and the line is stored with the caret, so
// caret_line returns it without deriving it from the position.
bool EditText::caret_set_on_line(int32_t line, int32_t position, bool refresh) {
  if (line < 0 || line >= line_count()) return false;
  int32_t start = line_start(line);
  if (start < 0) return false;
  position = std::clamp(position, start, start + line_shown(line));
  surrogate_step(position, true);
  position = std::min(std::max(position, caret_minimum), text_units());
  return caret_store(position, refresh, line);
}

bool EditText::caret_to_end() {
  selection_cancel();
  return caret_set(text_units(), true);
}

void EditText::caret_home_after_text() {
  caret_line_cache_ = -1;
  preferred_x = 0;
  selection_cancel();
  // With the caret already home there is nothing to move, so only the first shown line goes back
  // to 0, while the horizontal scroll is kept.
  if (caret == caret_minimum) {
    int32_t first_line = 0, scroll = 0;
    edit_view_get(first_line, scroll);
    edit_view_set(0, scroll);
    return;
  }
  caret_set(caret_minimum, true);
}

bool EditText::caret_move_in_line(int32_t delta) {
  if (delta == 0) return false;
  int32_t line = caret_line();
  int32_t start = line_start(line);
  if (start < 0) return false;
  int32_t target = caret + delta;
  // The move fails rather than stopping at the edge: on a line starting at 10 with 5 units shown,
  // caret 14 and delta 2 give 16, past 15, and nothing changes.
  if (target < start || target > start + line_shown(line)) return false;
  caret_set(target, true);
  // The caret is one end of the selection, so moving it changes what is marked.
  if (selection_marked()) edit_selection_changed();
  return true;
}

int32_t EditText::caret_column() { return caret - std::max(0, line_start(caret_line())); }

// The line is looked up only when the cache holds a negative value, and is then kept until the
// cache is next written.
int32_t EditText::caret_line() {
  if (caret_line_cache_ < 0) caret_line_cache_ = line_of(caret);
  return caret_line_cache_;
}

// Brings the caret back into bounds, for instance when the text has become shorter. caret_set runs
// only if the position has to change, so a valid caret causes no notification.
void EditText::caret_clamp() {
  int32_t position = caret;
  surrogate_step(position, true);
  position = std::min(std::max(position, caret_minimum), text_units());
  if (position < 0) position = 0;
  if (position != caret) caret_set(position, true);
}

bool EditText::selection_contains(int32_t position) const {
  if (!selection_exists() || selection_mode == SelectionMode::Block) return false;
  // The higher end is outside: with anchor 3 and caret 7, positions 3 to 6 are in and 7 is not.
  return position >= std::min(anchor, caret) && position < std::max(anchor, caret);
}

// ---- Selection: tests and accessors ----

bool EditText::selection_exists() const {
  if (selection_mode == SelectionMode::Block) return true;
  return selection_mode != SelectionMode::None && anchor >= 0 && anchor != caret;
}

// The test for a non-empty stream selection; methods that use anchor and caret as a range rely on
// it, since it rules out blocks and a missing anchor.
bool EditText::selection_marked() const {
  return (selection_mode == SelectionMode::Characters || selection_mode == SelectionMode::Words) && anchor >= 0 &&
         anchor != caret;
}

// Unlike selection_marked, this is also true while the anchor still equals the caret, as when a
// selection has been started but covers nothing.
bool EditText::selection_active() const {
  if (selection_mode == SelectionMode::Characters || selection_mode == SelectionMode::Words) return anchor >= 0;
  return selection_mode != SelectionMode::None;
}

bool EditText::selection_empty() const {
  return (selection_mode == SelectionMode::Characters || selection_mode == SelectionMode::Words) && anchor >= 0 &&
         anchor == caret;
}

bool EditText::selection_is_whole_text() const {
  if (!selection_marked()) return false;
  int32_t low = std::min(anchor, caret), high = std::max(anchor, caret);
  // A filter can put the first position behind leading characters, so the lower end is compared
  // with that position and not with 0.
  if (low != filter_first_position()) return false;
  int32_t n = text_units();
  if (high == n) return true;
  // Just before a final line break (one unit or a pair) counts as the end.
  int32_t before_break = char_previous(n);
  return before_break < n && edit_units::is_break(unit_at(before_break)) && high == before_break;
}

// Without a usable anchor, and for blocks, anchor_out is -1. The result says only that a mode is
// set, so true does not mean that text is marked.
bool EditText::selection_range(int32_t& anchor_out, int32_t& caret_out) const {
  anchor_out = selection_active() && selection_mode != SelectionMode::Block ? anchor : -1;
  caret_out = caret;
  return selection_mode != SelectionMode::None;
}

bool EditText::selection_range_ordered(int32_t& low, int32_t& high) const {
  bool any = selection_range(low, high);
  // With no anchor, low comes out as -1 and high as the caret, so callers have to test low before
  // using the pair as a range.
  if (low > high) std::swap(low, high);
  return any;
}

// Without a marked selection both ends fall back to the caret, giving an empty range at the caret.
int32_t EditText::selection_start() const { return selection_marked() ? std::min(anchor, caret) : caret; }

int32_t EditText::selection_end() const { return selection_marked() ? std::max(anchor, caret) : caret; }

int32_t EditText::anchor_line_get() {
  int32_t a = anchor_get();
  return a < 0 ? -1 : line_of(a);
}

int32_t EditText::selection_length() const {
  if (selection_mode == SelectionMode::Block) return 0;
  // Nothing marked means the whole text counts, in line with selection_or_text_get. A caller must
  // not read a non-zero length as a sign of a selection.
  if (!selection_marked()) return text_units();
  // A stream selection leaves out its higher end: its length is the
  // distance between its ends.
  return std::abs(caret - anchor);
}

int32_t EditText::selection_line_count() {
  if (selection_mode == SelectionMode::Block) {
    std::vector<BlockRow> rows;
    block_rows_get(rows);
    return static_cast<int32_t>(rows.size());
  }
  if (!selection_marked()) return 0;
  int32_t low = selection_start(), high = selection_end();
  int32_t high_line = line_of(high);
  int32_t count = high_line - line_of(low);
  if (line_start(high_line) != high) ++count;
  return count;
}

void EditText::selected_text_get(String& out) {
  out.free();
  if (selection_mode == SelectionMode::Block) {
    std::vector<BlockRow> rows;
    block_rows_get(rows);
    int unit = is_wide() ? 2 : 1;
    // Each row ends with a CR LF pair, the last one included and whatever break the text itself
    // uses. A row too short for the block adds just the pair.
    for (const BlockRow& row : rows) {
      out.append(text.data + row.first * unit, (row.end - row.first) * unit);
      if (is_wide()) {
        out.append_wide(u"\r\n", 2);
      } else {
        out.append("\r\n", 2);
      }
    }
    return;
  }
  if (!selection_marked()) return;
  int32_t low = selection_start(), high = selection_end();
  int unit = is_wide() ? 2 : 1;
  // Positions are units but assign takes bytes, hence the scaling by unit.
  out.assign(text.data + low * unit, (high - low) * unit);
}

void EditText::selection_or_text_get(String& out) {
  if (selection_exists()) {
    selected_text_get(out);
  } else {
    out = text;
  }
}

void EditText::selected_text_get_narrow(String& out) {
  String units;
  selected_text_get(units);
  if (!is_wide()) {
    // Text already in the wanted width is handed over by take, with no conversion.
    out.take(units);
  } else if (!wide_string_to_multibyte(units, &out, edit_rules().code_page, "?", 0)) {
    out.free();
  }
}

void EditText::selected_text_get_wide(String& out) {
  String units;
  selected_text_get(units);
  if (is_wide()) {
    out.take(units);
  } else if (!string_to_wide(units, &out, edit_rules().code_page)) {
    out.free();
  }
}

// ---- Selection: changes ----

void EditText::selection_clear_quiet() {
  selection_mode = SelectionMode::None;
  anchor = -1;
}

void EditText::selection_set(int32_t anchor_position, int32_t caret_position) {
  if (anchor_position == anchor && caret_position == caret && selection_mode != SelectionMode::Block) return;
  // A negative anchor asks for a caret without a selection, and blocked selections end the same
  // way; the caret still moves in both cases.
  if (anchor_position < 0 || edit_rules().selection_blocked) {
    selection_clear_quiet();
  } else {
    int32_t a = std::clamp(anchor_position, 0, text_units());
    surrogate_step(a, true);
    anchor = a;
    // Words mode survives, so a selection being extended by words keeps its mode; the other modes
    // turn into Characters.
    if (selection_mode != SelectionMode::Words) selection_mode = SelectionMode::Characters;
  }
  // Mode and anchor are set before the caret, so that edit_caret_moved already sees the new
  // selection.
  caret_set(caret_position, true);
  edit_selection_changed();
}

// The flag chooses which end holds the caret. Under a filter the ends are its first and last
// positions, not those of the raw text.
bool EditText::select_all(bool caret_at_end) {
  if (text_units() == 0 || edit_rules().selection_blocked) return false;
  int32_t first = filter_first_position(), last = filter_last_position();
  if (caret_at_end) {
    selection_set(first, last);
  } else {
    selection_set(last, first);
  }
  return true;
}

void EditText::selection_cancel() {
  // Without a selection nothing is reported, so this can be called freely before caret moves.
  if (selection_mode == SelectionMode::None && anchor < 0) return;
  selection_clear_quiet();
  edit_selection_changed();
}

// The target is worked out before the selection is cleared, because selection_start and
// selection_end return the caret once no selection is left.
bool EditText::caret_to_selection_edge(bool to_end) {
  if (!selection_exists()) return false;
  int32_t target;
  if (selection_mode == SelectionMode::Block) {
    std::vector<BlockRow> rows;
    block_rows_get(rows);
    if (rows.empty()) {
      target = caret;
    } else {
      target = to_end ? rows.back().end : rows.front().first;
    }
  } else {
    target = to_end ? selection_end() : selection_start();
  }
  selection_clear_quiet();
  caret_set(target, true);
  edit_selection_changed();
  return true;
}

bool EditText::selection_delete() {
  if (selection_mode == SelectionMode::Block) return block_delete();
  if (!selection_marked()) return false;
  // range_delete takes the last unit to remove, not the end behind it: anchor 7 and caret 3 remove
  // units 3 to 6.
  return range_delete(selection_start(), selection_end() - 1, true);
}

void EditText::empty_selection_drop() {
  if (!edit_rules().drag_select) return;
  edit_caret_moved(true);
  if (selection_empty()) selection_cancel();
}

// ---- Block selections ----

void EditText::block_rows_get(std::vector<BlockRow>& rows) {
  // Emptied first, so outside block mode callers get no rows instead of stale ones.
  rows.clear();
  if (selection_mode == SelectionMode::Block) edit_block_rows(rows);
}

// Turns the block's corners, y as line and x as column, into one range per line, whichever corner
// came first. Columns are cut to the line: for columns 2 to 5, a line at 10 with 3 units shown
// gives 12 to 13, and one with 1 unit gives an empty row at 11.
void EditText::edit_block_rows(std::vector<BlockRow>& rows) {
  int32_t top = std::max(0, std::min(block_start.y, block_end.y));
  int32_t bottom = std::max(block_start.y, block_end.y);
  int32_t left = std::max(0, std::min(block_start.x, block_end.x));
  int32_t right = std::max(0, std::max(block_start.x, block_end.x));
  int32_t lines = line_count();
  for (int32_t line = top; line <= bottom && line < lines; ++line) {
    int32_t start = line_start(line);
    if (start < 0) break;
    int32_t shown = line_shown(line);
    BlockRow row;
    row.line_start = start;
    row.first = start + std::min(left, shown);
    row.end = start + std::min(right, shown);
    rows.push_back(row);
  }
}

// Cuts the rows out of a copy and puts the copy back as one change, so a block goes in a single
// step.
bool EditText::block_delete() {
  std::vector<BlockRow> rows;
  block_rows_get(rows);
  String copy = text;
  int unit = is_wide() ? 2 : 1;
  int32_t removed = 0, last_start = caret;
  bool any = false;
  for (const BlockRow& row : rows) {
    int32_t count = row.end - row.first;
    if (count <= 0) continue;
    // Rows hold positions of the old text, so what was cut before is subtracted: after removing 10
    // to 12, a row at 20 is cut at 18, where the caret then goes. This needs the rows in ascending
    // order.
    copy.replace_range((row.first - removed) * unit, count * unit, nullptr, 0);
    last_start = row.first - removed;
    removed += count;
    any = true;
  }
  // Leaves before change_begin, so a block covering no text opens no change and stays selected.
  if (!any) return false;
  change_begin(true);
  selection_clear_quiet();
  text_replace_whole(std::move(copy), text_width);
  // The caret follows the new text, since caret_set bounds it by the current length.
  caret_set(last_start, true);
  edit_selection_changed();
  change_end();
  return true;
}

// ---- View state ----

void EditText::edit_view_get(int32_t& first_line, int32_t& horizontal_scroll) const {
  first_line = view_first_line_;
  horizontal_scroll = view_scroll_;
}

void EditText::edit_view_set(int32_t first_line, int32_t horizontal_scroll) {
  view_first_line_ = first_line;
  view_scroll_ = horizontal_scroll;
}

// Takes caret, selection and view together for caret_state_set to restore later. The view is read
// through edit_view_get, not from the fields.
CaretState EditText::caret_state_get() const {
  CaretState s;
  s.caret = caret;
  s.mode = selection_mode;
  s.anchor = anchor;
  s.block_start = block_start;
  s.block_end = block_end;
  edit_view_get(s.first_line, s.horizontal_scroll);
  return s;
}

void EditText::caret_state_set(const CaretState& state) {
  selection_mode = state.mode;
  // The state may come from a longer text, so the anchor is cut to the present one; the text must
  // be in place before this call.
  anchor = state.anchor < 0 ? -1 : std::min(state.anchor, text_units());
  // A stream mode without an anchor would be half a selection, so it falls back to None. Blocks
  // have their own corners and need no anchor.
  if (anchor < 0 && selection_mode != SelectionMode::Block) selection_mode = SelectionMode::None;
  block_start = state.block_start;
  block_end = state.block_end;
  edit_view_set(state.first_line, state.horizontal_scroll);
  // Comes after mode, anchor and view, so the caret notification finds them restored; caret_set
  // also bounds the saved position.
  caret_set(state.caret, true);
  edit_selection_changed();
}

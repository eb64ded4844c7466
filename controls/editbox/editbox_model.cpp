// Editbox: its answers to the text model's hooks (the rules from its
// options, the window's veto and reports, the text box kept in step with
// the text, the layout's lines) and the caret as the window shows it:
// scrolling it into view, placing it by a point, the leading picture, the
// fixed-pitch switch, the program-wide insert mode and dictation.
#include <algorithm>

#include "controls/editbox/edit_units.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_message_pump.h"
#include "system/tw_speech.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

// One flag serves every editbox in the program: insert_mode_flip() changes how typing works in all
// of them at once. An editbox whose overwrite_never() holds inserts whatever the flag says.
bool g_editbox_insert_mode = true;

// Dictation runs into one editbox at a time: 0 idle, 1 running, 2 a stop
// was asked for.
int32_t g_editbox_dictation_state = 0;
// Set and cleared together with the state in dictation_run(), so it is null whenever the state is
// 0.
Editbox* g_editbox_dictation_target = nullptr;

// Recognised phrases go in at the caret of the editbox dictated into.
class EditboxDictation : public Dictation {
 public:
  explicit EditboxDictation(Editbox* target) : target_(target) {}
  void text_recognised(const char16_t* text) override {
    // Phrases can arrive while dictation_run() pumps messages, and by then the editbox may be
    // gone, so the plain pointer is checked before each use.
    if (!Control::is_alive(target_) || !text) return;
    String wide;
    wide.assign_wide(text);
    target_->text_insert(std::move(wide), InsertFlag::Wide, InsertSelect::CaretAfter);
  }

 private:
  Editbox* target_;
};

}  // namespace

// ---- Rules and hooks ----

EditRules Editbox::edit_rules() const {
  // Built afresh on each call, so a changed option or setting counts from the next call on.
  EditRules r;
  r.multi_line = is_multi_line();
  r.tabs = edit_options.has(EditOption::Tabs);
  r.force_upper = edit_options.has(EditOption::ForceUpper);
  r.force_lower = edit_options.has(EditOption::ForceLower);
  r.crlf_kept = crlf_kept();
  r.selection_blocked = edit_options.has(EditOption::SelectionBlocked);
  r.drag_select = edit_options.has(EditOption::DragSelect);
  r.writable = !is_read_only() && is_enabled();
  r.select_on_paste = setting_bool_get(kSettingSelectOnPaste);
  r.input_kind = input_kind;
  r.limit = length_limit;
  r.code_page = code_page_get();
  return r;
}

// Without a window nobody can object, so the answer is false; edit_width_veto() works the same
// way.
bool Editbox::edit_caret_veto(int32_t& position) {
  ControlHost* host = window();
  return host && host->host_notices().editbox_caret_moving(this, position);
}

void Editbox::edit_caret_moved(bool refresh) {
  // Vertical moves go back to the x of the caret's last other move.
  preferred_x_remember();
  bool scrolled = caret_scroll_into_view();
  // When the view really scrolled, this refresh is skipped unless the caller asks for it. A marked
  // selection is repainted too, since its highlight ends at the caret.
  if (!scrolled || refresh) {
    caret_refresh();
    if (selection_marked()) invalidate();
  }
  // Told last, so the window finds the view already scrolled to the caret.
  if (ControlHost* host = window()) host->host_notices().editbox_caret_moved(this);
}

// Runs after the text has changed: the inserted part is read out of it. Positions and counts are
// in units, while the copy in the text box is patched in bytes. In a wide text, position 3 with 2
// removed and 5 inserted replaces 4 bytes at byte 6 by 10 bytes, and the layout hears of units 3
// to 5 and a growth of 3.
void Editbox::edit_text_replaced(int32_t position, int32_t removed, int32_t inserted) {
  int unit = is_wide() ? 2 : 1;
  text_box.text_mode = is_wide() ? TextBox::kWide : TextBox::kNarrow;
  text_box.text.replace_range(position * unit, removed * unit, text.data + position * unit, inserted * unit);
  text_box.text_changed(position, position + removed, inserted - removed);
  invalidate();
}

// Copies the whole text and drops the layout, where edit_text_replaced() patches a single range.
void Editbox::edit_text_reset() {
  text_box.text = text;
  text_box.text_mode = is_wide() ? TextBox::kWide : TextBox::kNarrow;
  text_box.layout_reset();
  invalidate();
}

void Editbox::edit_selection_changed() {
  selection_changed_notice();
  // What a person selects becomes the desktop's primary selection, which
  // a middle click pastes; a password never leaves its field.
  ControlHost* host = window();
  // Without the focus nothing is published, so a selection made by the program elsewhere leaves
  // the desktop's primary selection as it was.
  if (!host || copy_forbidden || !has_focus() || !selection_exists()) return;
  String wide;
  selected_text_get_wide(wide);
  if (!wide.is_empty()) host->host_primary_text_set(wide);
}

bool Editbox::edit_width_veto(TextWidth width) {
  ControlHost* host = window();
  return host && host->host_notices().editbox_width_veto(this, static_cast<int32_t>(width));
}

void Editbox::edit_modified() {
  options_set(ControlOption::Modified, true);
  // Buttons that need text follow it.
  feature_buttons_enable();
}

void Editbox::edit_view_get(int32_t& first_line, int32_t& horizontal_scroll) const {
  first_line = text_box.first_visible_line;
  horizontal_scroll = text_box.horizontal_scroll;
}

void Editbox::edit_view_set(int32_t first_line, int32_t horizontal_scroll) {
  // An unchanged line skips first_line_set(), so restoring the same view causes no scroll.
  if (first_line != text_box.first_visible_line) first_line_set(first_line, false);
  text_box.horizontal_scroll = std::max(0, horizontal_scroll);
}

// ---- Lines: the layout's when the text box is laid out ----

int32_t Editbox::line_count() {
  // line_of(), line_start() and line_shown() switch on the same test, so their line numbers fit
  // together as long as the layout does not become ready, or stop being so, between the calls.
  if (!layout_ready()) return EditText::line_count();
  return text_box.line_count_get();
}

int32_t Editbox::line_of(int32_t position) {
  if (!layout_ready()) return EditText::line_of(position);
  return text_box.line_find(position);
}

int32_t Editbox::line_start(int32_t line) {
  if (!layout_ready()) return EditText::line_start(line);
  if (line < 0) return -1;
  if (line == 0 && text_units() == 0) return 0;
  return text_box.line_start_get(line);
}

// Counts the units of a line without its line break. A line from 10 with "ab" and a CR LF pair,
// the next one starting at 14, walks the end back from 14 to 12 and gives 2.
int32_t Editbox::line_shown(int32_t line) {
  if (!layout_ready()) return EditText::line_shown(line);
  int32_t start = line_start(line);
  if (start < 0) return 0;
  int32_t end = line + 1 < line_count() ? line_start(line + 1) : text_units();
  // A next line without a valid start (-1) would put the end before the start; the text's end is
  // taken instead.
  if (end < start) end = text_units();
  while (end > start && edit_units::is_break(unit_at(end - 1))) --end;
  return end - start;
}

void Editbox::edit_block_rows(std::vector<BlockRow>& rows) {
  if (!layout_ready()) {
    EditText::edit_block_rows(rows);
    return;
  }
  Point start, end;
  block_rect_get(start, end, BlockRectFlag::Raw);
  // At least 1, because the rows below are found by dividing by it.
  int32_t height = std::max(1, text_box.line_height_get());
  int32_t first = std::max(0, start.y / height);
  int32_t last = std::max(first, (end.y + height - 1) / height - 1);
  int32_t lines = line_count();
  for (int32_t line = first; line <= last && line < lines; ++line) {
    int32_t line_first = line_start(line);
    if (line_first < 0) break;
    int32_t shown_end = line_first + line_shown(line);
    BlockRow row;
    row.line_start = line_first;
    int32_t a = text_box.char_at_x(line, start.x);
    int32_t b = text_box.char_at_x(line, end.x);
    // A column the layout cannot place (below 0) becomes the line's start or its shown end. The
    // clamps keep the row off the line break and its end from coming before its first unit; a row
    // that comes out empty is still added.
    row.first = std::clamp(a < 0 ? line_first : a, line_first, shown_end);
    row.end = std::clamp(b < 0 ? shown_end : b, row.first, shown_end);
    rows.push_back(row);
  }
}

// ---- The caret on the screen ----

bool Editbox::caret_scroll_into_view() {
  if (!layout_ready() || !is_multi_line()) return false;
  int32_t line = caret_line();
  int32_t first = text_box.first_visible_line;
  int32_t visible = std::max(1, text_box.visible_lines_get());
  int32_t target = first;
  if (line < first) {
    target = line;
  } else if (line >= first + visible) {
    target = line - visible + 1;
  }
  if (target == first) return false;
  first_line_set(target, false);
  // Read back rather than assumed, since edit_caret_moved() skips its own refresh when this says
  // the view moved.
  return text_box.first_visible_line != first;
}

int32_t Editbox::position_at_point(Point point, int32_t* line_out, bool clamp_line) {
  if (!layout_ready() || text_box.line_height_get() <= 0) return -1;
  Point origin = text_origin();
  int32_t line = 0;
  if (is_multi_line()) {
    int32_t height = text_box.line_height_get();
    line = (point.y - origin.y) / height;
    if (clamp_line) line = std::clamp(line, 0, std::max(0, text_box.visible_lines_get() - 1));
    line = std::max(0, line + text_box.first_visible_line);
  }
  int32_t x = point.x - origin.x + text_box.horizontal_scroll;
  int32_t position = text_box.char_at_x(line, x);
  if (line_out) *line_out = line;
  return position;
}

bool Editbox::caret_to_point(Point point) {
  int32_t line = 0;
  int32_t position = position_at_point(point, &line, true);
  if (position < 0) return false;
  preferred_x = point.x;
  // The line goes along with the position, because at a soft wrap the end of one line and the
  // start of the next can be the same position.
  return caret_set_on_line(line, position, true);
}

// ---- Leading picture, fixed pitch ----

void Editbox::picture_set(Picture* picture) {
  bool had = leading_picture || leading_glyph;
  leading_picture = picture;
  bool has = leading_picture || leading_glyph;
  // Only the icon's appearing or vanishing changes the room left for the text; swapping one
  // picture for another needs just a repaint.
  if (had != has && is_shown()) layout_request();
  invalidate();
}

void Editbox::glyph_set(int32_t glyph) {
  bool had = leading_picture || leading_glyph;
  leading_glyph = glyph;
  bool has = leading_picture || leading_glyph;
  // A picture that is set already holds the place, so adding or removing a glyph beside it asks
  // for no layout.
  if (had != has && is_shown()) layout_request();
  invalidate();
}

bool Editbox::fixed_pitch_set(bool on) {
  bool previous = fixed_pitch_get();
  if (previous == on) return previous;
  Control::fixed_pitch_set(on);
  if (is_displayed()) {
    ControlRef self(this);
    font_refresh();
    // The font refresh and the window's notice are both treated as able to destroy this editbox,
    // hence a check after each before a member is touched again.
    if (!self.alive()) return previous;
    if (ControlHost* host = window()) host->host_notices().control_font_changed(this);
    if (!self.alive()) return previous;
    invalidate();
  }
  return previous;
}

// ---- Insert mode and typing ----

bool Editbox::insert_mode_get() { return g_editbox_insert_mode; }

void Editbox::insert_mode_flip() { g_editbox_insert_mode = !g_editbox_insert_mode; }

bool Editbox::char_type(int32_t character) {
  if (!edit_rules().writable) return false;
  if (g_editbox_insert_mode && !overwrite_never()) return char_insert(character);
  // Here there is no character to replace: overtyping a line break would join the line to the next
  // one.
  if (caret_at_end() || edit_units::is_break(unit_at(caret))) return char_insert(character);
  return char_overtype(character);
}

// ---- Dictation ----

int32_t Editbox::dictation_state_get() { return g_editbox_dictation_state; }

bool Editbox::dictation_target_is() const {
  return g_editbox_dictation_state != 0 && g_editbox_dictation_target == this;
}

void Editbox::dictation_run() {
  if (g_editbox_dictation_state != 0) {
    // A second call, from whichever editbox, only asks for the stop and returns. The first call is
    // still in its loop below, sees the 2 and does the cleaning up.
    if (g_editbox_dictation_state == 1) g_editbox_dictation_state = 2;
    return;
  }
  if (!Control::is_alive(this) || !is_usable()) return;
  EditboxDictation recogniser(this);
  if (!recogniser.start()) {
    WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
    error_box_show(owner, nullptr, "Failed to start the speech-to-text engine.", nullptr);
    return;
  }
  // Set only once the engine has started, so a failed start leaves the state idle and the command
  // can be tried again.
  g_editbox_dictation_state = 1;
  g_editbox_dictation_target = this;
  ControlRef self(this);
  focus_request();
  // alive() comes first because the tests after it read members. Losing the focus ends the
  // dictation, which is why the focus is requested before the loop.
  while (self.alive() && g_editbox_dictation_state == 1 && is_usable() && has_focus() &&
         recogniser.state_get() != 0) {
    ControlHost* host = window();
    if (!host || !host->dialog_owner() || host->host_is_closing()) break;
    // Keeps the program responding while this call has not returned; the command that stops the
    // dictation arrives through here as well.
    message_queue_pump_for(10);
  }
  // The editbox may be gone by now, so from here on only the globals and the local recogniser are
  // used.
  g_editbox_dictation_state = 0;
  g_editbox_dictation_target = nullptr;
  recogniser.stop();
}

// Copying a text box's text and settings.
#include "controls/control/tw_text_box_copy.h"

#include <utility>

#include "draw/tw_text_box.h"

namespace {

// Leaves the text to the callers, which must set it first because the closing layout reset has to
// come after both text and settings have changed. A setting added to TextBox needs a line here, or
// copies and moves both lose it.
void text_box_settings_copy(TextBox& t, const TextBox& s) {
  t.margins = s.margins;
  t.text_mode = s.text_mode;
  t.font = s.font;
  t.alignment = s.alignment;
  t.line_limit = s.line_limit;
  t.box_height = s.box_height;
  t.wrap_width = s.wrap_width;
  t.password = s.password;
  t.single_line = s.single_line;
  t.line_spacing = s.line_spacing;
  t.escape = s.escape;
  t.tab_value = s.tab_value;
  t.tab_mode = s.tab_mode;
  t.first_visible_line = s.first_visible_line;
  t.word_wrap = s.word_wrap;
  t.word_break = s.word_break;
  t.scrolling_enabled = s.scrolling_enabled;
  t.background_fill = s.background_fill;
  t.vertical_centring = s.vertical_centring;
  t.horizontal_scroll = s.horizontal_scroll;
  t.text_color = s.text_color;
  t.background_color = s.background_color;
  t.selection_text_color = s.selection_text_color;
  t.selection_background_color = s.selection_background_color;
  t.layout_reset();
}

}  // namespace

void text_box_copy(TextBox& target, const TextBox& source) {
  if (&target == &source) return;
  target.text = source.text;
  text_box_settings_copy(target, source);
}

void text_box_move(TextBox& target, TextBox& source) {
  // Without this check, moving a box onto itself would free its own text below.
  if (&target == &source) return;
  target.text = std::move(source.text);
  // A moved-from string need not be empty, so it is emptied explicitly; the source keeps its
  // settings.
  source.text.free();
  text_box_settings_copy(target, source);
  // The source's text is gone, so its layout is reset as well as the target's.
  source.layout_reset();
}

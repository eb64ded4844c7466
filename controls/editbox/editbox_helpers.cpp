// Editbox: small operations other classes and tool windows use: copying
// the whole text, taking another editbox's text and caret, switching the
// text between 8-bit and UTF-16 without an undo step, sorting the lines,
// and the compact style of tool windows.
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_lines.h"

namespace {

// Above this many bytes a sort shows a progress window meanwhile.
constexpr int32_t kLinesSortBusyBytes = 500000;

}  // namespace

bool Editbox::copy_all() { return copy(CopyFlag::WholeText); }

void Editbox::copy_from(const Editbox& other) {
  // A password's text never leaves its field, not even into another one.
  if (other.is_password() && !is_password()) return;
  String units = other.text;
  text_replace_whole(std::move(units), other.text_width);
  undo_clear();
  text_changed_steps(false);
  selection_cancel();
  if (other.selection_mode == SelectionMode::Block) {
    selection_mode = SelectionMode::Block;
    block_start = other.block_start;
    block_end = other.block_end;
    caret_set(other.caret, true);
    edit_selection_changed();
  } else {
    selection_set(other.anchor_get(), other.caret);
  }
  caret_refresh();
  invalidate();
}

void Editbox::text_width_set(TextWidth width) {
  if (width == text_width) return;
  if (drag_selecting()) drag_select_set(false);
  undo_clear();
  String units;
  if (width == TextWidth::Wide) {
    units_to_wide(0, text_units(), units);
  } else {
    units_to_narrow(0, text_units(), units);
  }
  text_replace_whole(std::move(units), width);
  caret_home_after_text();
  text_changed_steps(false);
}

bool Editbox::lines_sort(bool descending) {
  ControlRef self(this);
  bool busy = false;
  if (text.length > kLinesSortBusyBytes) {
    WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
    busy = control_services().busy_open(owner, "Alphabetize Paragraphs", "Working...") == ServiceResult::Done;
  }
  EditTool sort = [descending](String& s, bool& wide) -> int32_t {
    if (descending) return wide ? text_tool_sort_lines_descending_wide(s) : text_tool_sort_lines_descending(s);
    return wide ? text_tool_sort_lines_wide(s) : text_tool_sort_lines(s);
  };
  bool changed = text_tool_apply(sort, ToolRun::WholeText | ToolRun::CaretKept);
  if (busy) control_services().busy_close();
  return changed && self.alive();
}

void Editbox::compact_style_set() {
  borderless_set(true);
  inner_margins.left = 0.35;
  inner_margins.right = 0.35;
  if (is_multi_line()) {
    inner_margins.top = 0.3;
    inner_margins.bottom = 0;
  } else {
    inner_margins.top = 0.25;
    inner_margins.bottom = 0.25;
  }
  edit_options3.add(EditOption3::CompactStyle);
  relayout();
}

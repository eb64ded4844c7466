// Text dragged over a table (from an editbox, a list, another program's
// text): the table takes the focus, and the cell under the pointer, when it
// lies in an editable text column, opens its in-place editor, which takes
// the drag and then the drop as any editbox does (the caret follows the
// pointer; the text lands there; a drag with the secondary button asks
// first through the drop menu). While such a drag runs, the rows scroll
// a line at a time when the pointer rests on their first or last visible
// line, the editor following to the cell that comes under the pointer.
// Tests: controls/tests/table_drag_test.cpp, controls/tests/drag_x11_test.cpp
#include "controls/control/tw_control_live.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "window/tw_drag_drop.h"

namespace {

// The tick reason of text dragged over the rows.
constexpr uint32_t kTableTickTextDrag = 0x10;

}  // namespace

Editbox* TableControl::text_drag_editor(Point point) {
  int32_t row = -1, column = -1;
  if (!cell_at_point(point, row, column)) return nullptr;
  const TableColumn* col = column_get(column);
  const TableCell* cell = cell_get(row, column);
  if (!col || !cell || col->type != TableColumnType::Text || col->is_read_only() || cell->control_get()) return nullptr;
  ControlRef self(this);
  if (!cell_edit_open(row, column) || !self.alive()) return nullptr;
  return cell_editor.get();
}

bool TableControl::text_drag_over(DropEvent& event) {
  ControlRef self(this);
  focus_request();
  if (!self.alive()) return false;
  if (!(tick_reasons_get() & kTableTickTextDrag)) {
    drag_step_begin();
    tick_reasons_add(kTableTickTextDrag);
  }
  Editbox* editor = text_drag_editor(drop_point_get(event));
  return editor && drag_over_of(*editor, event);
}

bool TableControl::text_drop(DropEvent& event, const String& text, const String& wide) {
  // The rows may have scrolled under a pointer that rested: the cell under
  // it now takes the text.
  if (!is_usable() || !text_drag_editor(drop_point_get(event))) return false;
  ControlRef self(this);
  ControlHost* host = window();
  if (event.button == 1 && host && host->dialog_owner()) {
    // A drag with the secondary button asks first, here: the editor loses
    // the focus to the menu and closes meanwhile, to open again after it.
    if (host->host_drop_menu_run(event)) {
      if (self.alive()) event.effect_set(DROPEFFECT_NONE);
      return true;
    }
    if (!self.alive()) return true;
  }
  Editbox* editor = text_drag_editor(drop_point_get(event));
  if (!editor) return false;
  // Asked already: the editor takes it as a drop that asks nothing.
  DropEvent asked = event;
  asked.button = 0;
  return text_drop_of(*editor, asked, text, wide);
}

void TableControl::text_drag_tick(uint32_t now) {
  if (!(tick_reasons_get() & kTableTickTextDrag)) return;
  MouseEvent pointer;
  ControlHost* host = window();
  // The drag runs while its button (primary, or secondary for an editbox's
  // text) is held.
  if (!host || !drag_is_running() || !host->host_cursor_get(&pointer) ||
      !pointer.buttons.has(MouseButton::Left | MouseButton::Right)) {
    tick_reasons_remove(kTableTickTextDrag);
    return;
  }
  if (!drag_scroll_step(now, pointer.point)) return;
  // Another cell came under the pointer: its editor shows where the text
  // would land.
  text_drag_editor(pointer.point);
}

// Listbox: its selected entries dragged out (as text, one entry a line, or
// as a list of names), a drag selection where a press on an entry that is
// not selected asks for one, and the entries taken away after a move.
// Tests: controls/tests/drag_controls_test.cpp
#include "controls/control/tw_control_live.h"
#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "window/tw_drag_drop.h"

bool Listbox::accepts_drop() const { return Control::accepts_drop() || drag_mode != kNoDrag; }

bool Listbox::drag_over(DropEvent& event) {
  if (!Control::drag_over(event)) return false;
  event.effect_set(DROPEFFECT_COPY);
  return true;
}

bool Listbox::drag_text_get(DragData& data) {
  const bool wide = text_mode == ListTextMode::Wide;
  const uint32_t format = static_cast<uint32_t>(drag_mode);
  String out;
  bool any = false;
  for (const ListboxEntry& e : entries) {
    if (!e.flags.has(ListEntryFlag::Selected)) continue;
    const String& text = wide ? e.text_wide : e.text;
    if (format == kDragFormatFiles) {
      // The texts each ended by a zero character.
      out.append_string(text);
      if (wide) out.append_wchar(0);
      else out.append_char(0);
    } else {
      if (any) {
        if (wide) out.append_wide(u"\r\n", 2);
        else out.append("\r\n", 2);
      }
      out.append_string(text);
    }
    any = true;
  }
  if (!any) return false;
  if (format == kDragFormatFiles) {
    if (wide) out.append_wchar(0);
    else out.append_char(0);
    data.part_add(kDragFormatFiles, out, wide);
  } else {
    data.part_add(wide && format == kDragFormatText ? kDragFormatUnicodeText : format, out, wide);
  }
  return true;
}

bool Listbox::drag_start(Point press, int32_t button) {
  const int32_t pressed = index_at_point(press.x, press.y);
  if (index_invalid(pressed)) return false;
  if (list_flags.has(ListFlag::MultipleSelection) && !entry_is_selected(pressed)) {
    // Not a drag of entries: the selection follows the pointer instead.
    MouseEvent pointer;
    if (!window() || !window()->host_cursor_get(&pointer)) return false;
    press_index_ = pressed;
    drag_select_begin(index_near_point(pointer.point));
    return true;
  }
  press_index_ = -1;
  if (drag_mode == kNoDrag || !entry_is_selected(pressed)) return true;
  DragData data;
  if (!drag_text_get(data)) return true;
  ControlRef self(this);
  if (drag_veto(data) || !self.alive()) return true;
  data.allowed = drag_effect;
  data.default_image_set(line_height_ensure());
  const bool dropped = drag_run(data, this);
  if (self.alive() && dropped) drag_finished(data);
  return true;
}

void Listbox::drag_finished(const DragData& data) {
  if (data.performed == DROPEFFECT_MOVE) entries_remove_selected();
}

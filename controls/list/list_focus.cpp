// The listbox's focus: moving it (the selection follows in single-selection
// lists), inserting texts at a place, a new entry for editing, and moving
// the focused entry with Alt and the navigation keys.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "window/tw_keys.h"

// Moves the listbox's focus, by index or by point, and inserts or shifts entries around it.
// focus_set is the centre: it ends an open rename, sends a notice, moves selection and focus, then
// sends a second event, with focus_busy_ turning away nested calls meanwhile. Insertions go
// through entry_insert_at and then entries_changed, and entry_create adds a focus move and a
// rename on top. Handlers may destroy the list at nearly every step; focus_set then returns true,
// so callers must check for themselves that it is still there.
bool Listbox::focus_set(int32_t index, int32_t reason, FlagWord<ListFocusFlag> flags) {
  const int32_t count = static_cast<int32_t>(entries.size());
  if (count == 0) return false;
  index = std::clamp(index, 0, count - 1);
  if (index == focus_index || focus_busy_) return false;
  ControlRef self(this);
  // A focus move ends an open rename, cancelled.
  if (rename_editor && !rename_finish(true, ListRenameEndFlag::NoFocusBack) && self.alive() && rename_editor)
    return false;
  if (!self.alive()) return true;
  focus_busy_ = true;
  list_event_notice(reason);
  if (!self.alive()) return true;
  // The handler of the notice may have removed entries, so the index clamped above is tested once
  // more.
  if (index_invalid(index)) {
    focus_busy_ = false;
    return false;
  }
  const bool multiple = list_flags.has(ListFlag::MultipleSelection);
  const int32_t old = focus_index;
  // In a single-selection list the selection goes along. In a multiple one it does so only for a
  // key move with KeyMovesSingle set, and only if the old focus entry was the sole one selected; a
  // larger selection is left as it is.
  bool follows = !multiple;
  if (multiple && reason == kReasonKey && list_flags.has(ListFlag::KeyMovesSingle) && !index_invalid(old)) {
    follows = entries[old].flags.has(ListEntryFlag::Selected) && selected_count() == 1;
  }
  if (!flags.has(ListFocusFlag::KeepSelection) && follows) {
    if (!index_invalid(old)) entries[old].flags.remove(ListEntryFlag::Selected);
    // A single-selection list is cleared completely, so no more than one entry can stay selected
    // even if several were marked before.
    if (!multiple) {
      for (ListboxEntry& e : entries) e.flags.remove(ListEntryFlag::Selected);
    }
    entries[index].flags.add(ListEntryFlag::Selected);
  } else if (flags.has(ListFocusFlag::SelectToo)) {
    entries[index].flags.add(ListEntryFlag::Selected);
  }
  focus_index = index;
  if (is_displayed()) {
    anchor_index = -1;
    focus_reveal_mode(0);
    if (!self.alive()) return true;
    feature_buttons_enable();
    if (!self.alive()) return true;
    invalidate();
  }
  list_event_query(reason);
  // The guard is lifted only after the last event, so a handler of that event cannot move the
  // focus again. If the list is gone, the member must not be written.
  if (self.alive()) focus_busy_ = false;
  return true;
}

// Counts rows down from the first one shown. With top_index 10, rows of 20 pixels and the first at
// y 100, a point at y 145 gives 10 + 45 / 20 = 12. The result is -1 beside or above the rows and
// past the last entry.
int32_t Listbox::index_at_point(int x, int y) {
  const int32_t count = static_cast<int32_t>(entries.size());
  if (count == 0) return -1;
  Rect first = entry_rect(top_index);
  if (x < first.left || x > first.right || y < first.top) return -1;
  // Keeps the division below from dividing by zero when a row has no height.
  const int height = std::max(1, first.height());
  const int32_t index = top_index + (y - first.top) / height;
  // One row beyond the visible count is accepted, so a partly shown last row can still be hit.
  if (index >= count || index >= top_index + visible_rows_get() + 1) return -1;
  return index;
}

bool Listbox::focus_at_point(int x, int y, int32_t reason) {
  const int32_t index = index_at_point(x, y);
  if (index < 0) return false;
  // focus_set also returns false when the entry already has the focus, which counts as a hit here.
  // focus_index is read only after a false, and focus_set gives that only while the list still
  // exists.
  return focus_set(index, reason, ListFocusFlag::None) || index == focus_index;
}

// ---- Insertion ----

bool Listbox::text_insert(const char* text, int32_t position, int32_t value, const char* data) {
  // In a sorted list the order decides the place, so position is ignored and entry_add sorts the
  // text in.
  if (list_flags.has(ListFlag::Sorted)) {
    entry_add(text, value, data, ListAddFlag::Changed);
    return true;
  }
  const int32_t count = static_cast<int32_t>(entries.size());
  // A position equal to the count is valid and appends.
  if (position < 0 || position > count) return false;
  String checked(text ? text : "");
  if (!text_acceptable(checked, false)) return false;
  ListboxEntry entry;
  entry.text = checked;
  entry.data = value;
  entry.text_data = String(data ? data : "");
  entry_insert_at(position, std::move(entry));
  ControlRef self(this);
  if (window()) window()->host_notices().list_entry_inserted(this, position);
  if (!self.alive()) return true;
  entries_changed();
  return true;
}

void Listbox::texts_insert(const std::vector<String>& texts, int32_t position) {
  ControlRef self(this);
  for (const String& t : texts) {
    String checked = t;
    if (!text_acceptable(checked, false)) continue;
    // Only an inserted text moves the place on, so the texts keep their order without holes: at 2,
    // the first goes to 2 and the next to 3.
    if (text_insert(checked.c_str(), position, 0, nullptr)) ++position;
    if (!self.alive()) return;
  }
}

// The texts go in before the focused entry, and the focus moves down with it. Without a usable
// focus, or in a sorted list, they take the bulk path.
void Listbox::texts_insert_at_focus(const std::vector<String>& texts) {
  if (!list_flags.has(ListFlag::Sorted) && !index_invalid(focus_index)) {
    texts_insert(texts, focus_index);
  } else {
    entries_add_list(texts, ListAddFlag::None);
  }
}

bool Listbox::entry_create(int32_t position) {
  ControlRef self(this);
  // The veto is asked before anything changes, so a refusal leaves the list as it was.
  if (window() && window()->host_notices().list_entry_create_veto(this, position)) return false;
  if (!self.alive()) return false;
  position = std::clamp<int32_t>(position, 0, static_cast<int32_t>(entries.size()));
  // The empty entry goes in without the text rule: it is about to be typed.
  entry_insert_at(position, ListboxEntry());
  if (window()) window()->host_notices().list_entry_inserted(this, position);
  if (!self.alive()) return false;
  entries_changed();
  if (!self.alive()) return false;
  int32_t at = position;
  if (list_flags.has(ListFlag::Sorted)) {
    // Sorted, the empty text stands first.
    at = 0;
  }
  focus_set(at, kReasonKey, ListFocusFlag::None);
  if (!self.alive()) return false;
  // RemoveOnCancel is handed over because the entry exists only to be named.
  if (rename_begin(at, ListRenameFlag::RemoveOnCancel, kReasonKey)) return self.alive();
  // An entry that cannot be named goes again.
  if (self.alive() && !index_invalid(at) && entries[static_cast<size_t>(at)].text.is_empty() &&
      entries[static_cast<size_t>(at)].text_wide.is_empty()) {
    entry_remove(at, ListRemoveFlag::Quiet);
  }
  return false;
}

bool Listbox::entry_create_by_setting() {
  const int32_t count = static_cast<int32_t>(entries.size());
  const bool at_focus = !list_flags.has(ListFlag::Sorted) && !index_invalid(focus_index);
  int32_t position = count;
  // 0 means the top, 2 before and 3 after the focused entry, anything else the end. With the focus
  // on 4 of 10 entries, 2 gives 4 and 3 gives 5; without a usable focus, or sorted, both give 10.
  switch (insert_position) {
    case 0: position = 0; break;
    case 2: position = at_focus ? focus_index : count; break;
    case 3: position = at_focus ? focus_index + 1 : count; break;
    default: break;
  }
  return entry_create(position);
}

// ---- Moving the focused entry by key ----

bool Listbox::focused_entry_move_by_key(int32_t key, FlagWord<KeyModifier> modifiers) {
  // A sorted list refuses, since the next sort would undo the move.
  if (!list_flags.has(ListFlag::UserMoves) || list_flags.has(ListFlag::Sorted)) return false;
  if (index_invalid(focus_index) || !modifiers.has(KeyModifier::Alt)) return false;
  const bool far = modifiers.has(KeyModifier::Shift | KeyModifier::Ctrl);
  const int32_t last = static_cast<int32_t>(entries.size()) - 1;
  // One row less than a full page, but at least one. With 10 visible rows, page up takes entry 25
  // to 16.
  const int32_t page = std::max(1, visible_rows_get() - 1);
  int32_t target;
  switch (key) {
    case kKeyPageUp: target = far ? 0 : std::max(0, focus_index - page); break;
    case kKeyPageDown: target = far ? last : std::min(last, focus_index + page); break;
    case kKeyUp: target = far ? 0 : focus_index - 1; break;
    case kKeyDown: target = far ? last : focus_index + 1; break;
    default: return false;
  }
  const int32_t from = focus_index;
  // Up on the first entry gives -1 and Down on the last gives the count; both are caught here, as
  // is a move that would go nowhere.
  if (target == from || index_invalid(target)) return false;
  ControlRef self(this);
  // The veto comes before the move and the notice after it, when entry and focus are already at
  // the target.
  if (window() && window()->host_notices().list_entry_move_veto(this, from, target)) return false;
  if (!self.alive() || !entry_move_to(from, target)) return false;
  focus_index = target;
  focus_reveal_mode(0);
  if (!self.alive()) return true;
  invalidate();
  if (window()) window()->host_notices().list_entry_moved(this, from, target);
  return true;
}

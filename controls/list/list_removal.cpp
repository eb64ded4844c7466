// Removing entries (the owners and the window may veto each one; a veto
// leaves the list as it was), moving them, the hovered entry and the rows.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"

// ---- Removing ----

bool Listbox::entry_remove_one(int32_t index, bool quiet) {
  // The query and the notice run outside handlers that may destroy this listbox, so the reference
  // is asked before members are touched again. Layout, scrollbar and repainting are left to the
  // caller, which can do them once for many removals.
  ControlRef self(this);
  if (!quiet && entry_remove_query(index)) return false;
  // The index is checked again because a handler may have shortened the list during the query.
  if (!self.alive() || index_invalid(index)) return false;
  entries.erase(entries.begin() + index);
  // Only a focus behind the removed entry shifts. If the removed entry had the focus, the number
  // stays and the caller must settle it.
  if (focus_index > index) --focus_index;
  if (!quiet) entry_removed_notice(index);
  // False can also mean that the entry was removed but the notice ended the listbox.
  return self.alive();
}

bool Listbox::entry_remove(int32_t index, FlagWord<ListRemoveFlag> flags) {
  if (index_invalid(index)) return false;
  const int32_t old_focus = focus_index;
  const int32_t old_hover = hover_index;
  // Focus and hover are cleared while the query runs, so handlers see neither. A veto puts both
  // back, provided the listbox still exists.
  focus_index = -1;
  hover_index = -32768;
  ControlRef self(this);
  const bool quiet = flags.has(ListRemoveFlag::Quiet);
  if (!quiet && entry_remove_query(index)) {
    if (self.alive()) {
      focus_index = old_focus;
      hover_index = old_hover;
    }
    return false;
  }
  if (!self.alive() || index_invalid(index)) return false;
  entries.erase(entries.begin() + index);
  const int32_t count = static_cast<int32_t>(entries.size());
  if (old_focus == index && !flags.has(ListRemoveFlag::KeepFocus)) {
    // The focus keeps its position and so lands on the following entry, or on the new last one.
    // Removing index 4 of 5 leaves a count of 4 and gives min(4, 3) = 3.
    focus_index = count == 0 ? -1 : std::min(index, count - 1);
    if (focus_index >= 0 && !list_flags.has(ListFlag::MultipleSelection)) {
      // With single selection the Selected flag must follow the focus, so the new focused entry
      // becomes the only marked one.
      for (ListboxEntry& e : entries) e.flags.remove(ListEntryFlag::Selected);
      entries[focus_index].flags.add(ListEntryFlag::Selected);
    }
  } else if (old_focus > index) {
    focus_index = old_focus - 1;
  } else if (old_focus != index) {
    focus_index = old_focus;
  }
  layout_request();
  if (!self.alive()) return true;
  scrollbar_sync();
  if (!flags.has(ListRemoveFlag::NoRedraw)) invalidate();
  if (!flags.has(ListRemoveFlag::NoChange)) invalidate_inner();
  feature_buttons_enable();
  if (!self.alive()) return true;
  // The notice comes last, when indexes, layout and scrollbar already fit the shorter list.
  if (!quiet) entry_removed_notice(index);
  return true;
}

// Asks about each entry separately, so vetoed entries stay. Returns how many were removed.
int32_t Listbox::entries_remove_all() {
  const int32_t old_focus = focus_index;
  focus_index = -1;
  hover_index = -32768;
  ControlRef self(this);
  int32_t removed = 0;
  // Going from the end keeps the indexes still to be visited valid after each removal.
  for (int32_t i = static_cast<int32_t>(entries.size()) - 1; i >= 0; --i) {
    if (entry_remove_one(i, false)) ++removed;
    if (!self.alive()) return removed;
    // Handlers may have removed further entries. If i was 9 and 4 entries remain, i becomes 4 and
    // the loop's decrement continues at 3, the last one.
    if (i > static_cast<int32_t>(entries.size())) i = static_cast<int32_t>(entries.size());
  }
  const int32_t last = static_cast<int32_t>(entries.size()) - 1;
  // The focus returns to its old position, limited to the entries that survived: an old focus of 7
  // with three left gives 2. Without an earlier focus it stays at -1.
  focus_index = last < 0 ? -1 : std::min(std::max(old_focus, 0), last);
  if (old_focus < 0) focus_index = -1;
  layout_request();
  if (!self.alive()) return removed;
  top_index = std::min(top_index, std::max(0, last));
  scrollbar_sync();
  invalidate();
  feature_buttons_enable();
  return removed;
}

int32_t Listbox::entries_remove_selected() {
  const int32_t old_focus = focus_index;
  const bool multiple = list_flags.has(ListFlag::MultipleSelection);
  ControlRef self(this);
  int32_t removed = 0;
  for (int32_t i = static_cast<int32_t>(entries.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int32_t>(entries.size())) continue;
    // The saved focus decides in single-selection lists, because focus_index itself is cleared
    // before each removal.
    bool selected = multiple ? entries[i].flags.has(ListEntryFlag::Selected) : i == old_focus;
    if (!selected) continue;
    // At -1 the focus isn't shifted by entry_remove_one. The final position is computed from
    // old_focus after the loop.
    focus_index = -1;
    if (entry_remove_one(i, false)) ++removed;
    if (!self.alive()) return removed;
  }
  // Nothing was selected or every removal was vetoed, so only the focus has to be restored.
  if (removed == 0) {
    focus_index = old_focus;
    return 0;
  }
  const int32_t last = static_cast<int32_t>(entries.size()) - 1;
  focus_index = last < 0 || old_focus < 0 ? -1 : std::min(old_focus, last);
  if (focus_index >= 0 && !multiple) entries[focus_index].flags.add(ListEntryFlag::Selected);
  layout_request();
  if (!self.alive()) return removed;
  scrollbar_sync();
  invalidate();
  feature_buttons_enable();
  return removed;
}

// ---- Moving, hover and rows ----

bool Listbox::entry_move(int32_t from, int32_t to) {
  if (!entry_move_to(from, to)) return false;
  if (!list_flags.has(ListFlag::MultipleSelection) && focus_index == from) {
    focus_index = to;
  } else if (focus_index >= 0 && focus_index != from) {
    // The focus stays with its entry when another one moves across it. With the focus on 3, a move
    // from 1 to 4 makes it 2, and a move from 4 to 1 makes it 4.
    if (from < focus_index && to >= focus_index) --focus_index;
    else if (from > focus_index && to <= focus_index) ++focus_index;
  } else if (focus_index == from) {
    focus_index = to;
  }
  invalidate();
  return true;
}

// The entry ends up exactly at index to, since the insertion happens after the erase. From 1 to 4
// in a list of five, four remain and the insertion goes to their end.
bool Listbox::entry_move_to(int32_t from, int32_t to) {
  if (index_invalid(from) || index_invalid(to)) return false;
  if (from == to) return true;
  ListboxEntry moving = std::move(entries[from]);
  entries.erase(entries.begin() + from);
  entries.insert(entries.begin() + to, std::move(moving));
  return true;
}

void Listbox::hover_set(int32_t index) {
  if (index_invalid(index)) index = -1;
  const int32_t old = hover_index < 0 ? -1 : hover_index;
  if (old == index) return;
  // No hover is stored as -32768, and any negative value is read as none.
  hover_index = index < 0 ? -32768 : index;
  if (old >= 0) entry_invalidate(old);
  if (index >= 0) entry_invalidate(index);
  // When the hover ends, the focused row is repainted as well as the row just left.
  if (index < 0 && focus_index >= 0) entry_invalidate(focus_index);
  if (index >= 0) {
    tick_reasons_add(kTickHover);
  } else {
    tick_reasons_remove(kTickHover);
  }
}

int Listbox::row_height() {
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  if (!canvas || !canvas->hdc || !font_select(*canvas)) return std::max(1, line_height_get());
  int height = row_height_get(*canvas);
  // Each successful font_select is paired with a font_pop, so the shared canvas gets its earlier
  // font back.
  canvas->font_pop();
  return std::max(1, height);
}

Rect Listbox::entry_rect(int32_t index) {
  Rect area = inner_rect_get();
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  if (canvas && canvas->hdc && font_select(*canvas)) {
    area = entries_rect_get(*canvas);
    canvas->font_pop();
  }
  const int height = row_height();
  Rect row = area;
  // Rows are counted from the top entry, and the bottom edge is inclusive. With an area top of 10,
  // height 16 and top entry 3, entry 5 covers 42 to 57.
  row.top = area.top + height * (index - top_index);
  row.bottom = row.top + height - 1;
  return row;
}

int Listbox::visible_rows_get() {
  int rows = rows_fitting_get();
  return rows > 0 ? rows : std::max(1, rows_visible);
}

bool Listbox::entry_visible(int32_t index) {
  return index >= top_index && index < top_index + visible_rows_get();
}

Rect Listbox::do_item_rect_get(int32_t item) {
  // As edges are inclusive, right and bottom at -1 make an empty rectangle.
  if (index_invalid(item) || !entry_visible(item)) return Rect(0, 0, -1, -1);
  return entry_rect(item);
}

bool Listbox::entry_invalidate(int32_t index) {
  if (index_invalid(index) || !entry_visible(index)) return false;
  invalidate_item(index);
  return true;
}

void Listbox::entries_visit(const std::function<void(const String&)>& visitor) const {
  for (const ListboxEntry& e : entries) visitor(e.text);
}

void Listbox::entries_copy_from(const Listbox& other) {
  // A list copied onto itself would otherwise lose its focus and hover for nothing.
  if (&other == this) return;
  entries = other.entries;
  focus_index = -1;
  hover_index = -32768;
  entries_changed();
}

bool Listbox::entries_to_clipboard(const char* separator) {
  if (!window()) return false;
  String wide_separator;
  if (!string_to_wide(String(separator ? separator : ""), &wide_separator, code_page_get())) wide_separator.free();
  String all;
  for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
    all.append_string(display_text_get(i));
    // The separator follows every entry, the last included: "a" and "b" with ";" give "a;b;".
    all.append_string(wide_separator);
  }
  return window()->host_clipboard_text_set(all);
}

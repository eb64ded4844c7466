// The listbox's selection: by index, data, text, first letter, best
// prefix, a click with modifiers, all and a range; the focused entry's
// texts; sorting; the top entry.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "core/tw_chars.h"
#include "core/tw_codepage_convert.h"
#include "window/tw_keys.h"

// Empties the list without asking for vetoes or sending removal notices. All stored indexes are
// reset with it, since they would point past the end.
void Listbox::do_clear() {
  entries.clear();
  focus_index = -1;
  anchor_index = -1;
  hover_index = -32768;
  top_index = 0;
  list_flags.remove(ListFlag::FocusRecompute);
  scrollbar_sync();
  invalidate();
  feature_buttons_enable();
}

// Changes one entry without the before and after events that entry_select_notify adds. In a
// single-selection list, selecting means moving the focus, and deselecting is accepted without
// effect.
bool Listbox::entry_select(int32_t index, bool on, FlagWord<ListSelectFlag> flags) {
  if (index_invalid(index)) return false;
  if (!list_flags.has(ListFlag::MultipleSelection)) {
    if (!on) return true;
    // An entry that has the focus already counts as success, even if focus_set reports false.
    return focus_set(index, 0, ListFocusFlag::None) || focus_index == index;
  }
  ListboxEntry& e = entries[index];
  if (e.flags.has(ListEntryFlag::Selected) == on) return true;
  e.flags.set(ListEntryFlag::Selected, on);
  // The first entry selected also takes the focus if there is no valid one yet.
  if (index_invalid(focus_index)) focus_index = index;
  if (flags.has(ListSelectFlag::Redraw)) entry_invalidate(index);
  feature_buttons_enable();
  return true;
}

// Wraps entry_select in two events with the same reason, list_event_notice before the change and
// list_event_query after it. selection_busy_ is held meanwhile, so a handler that calls back into
// this method or the other guarded ones is refused instead of recursing.
bool Listbox::entry_select_notify(int32_t index, bool on, int32_t reason) {
  if (index_invalid(index) || selection_busy_) return false;
  if (!list_flags.has(ListFlag::MultipleSelection) && !on) return false;
  ControlRef self(this);
  selection_busy_ = true;
  list_event_notice(reason);
  if (!self.alive()) return false;
  bool done = entry_select(index, on, ListSelectFlag::Redraw);
  if (!self.alive()) return done;
  list_event_query(reason);
  // The flag is a member, so it may be cleared only while the listbox still exists.
  if (self.alive()) selection_busy_ = false;
  return done;
}

bool Listbox::entry_toggle(int32_t index, int32_t reason) {
  if (index_invalid(index) || selection_busy_) return false;
  ControlRef self(this);
  selection_busy_ = true;
  list_event_notice(reason);
  if (!self.alive() || index_invalid(index)) return false;
  ListboxEntry& e = entries[index];
  const bool now_on = !e.flags.has(ListEntryFlag::Selected);
  e.flags.set(ListEntryFlag::Selected, now_on);
  if (now_on && !list_flags.has(ListFlag::MultipleSelection)) {
    // With single selection the mark leaves the previously focused entry, so two entries are never
    // left marked by this step.
    if (!index_invalid(focus_index) && focus_index != index) entries[focus_index].flags.remove(ListEntryFlag::Selected);
    focus_index = index;
  }
  invalidate();
  feature_buttons_enable();
  if (!self.alive()) return true;
  list_event_query(reason);
  if (self.alive()) selection_busy_ = false;
  return true;
}

void Listbox::select_all(FlagWord<ListSelectAllFlag> flags) {
  if (!list_flags.has(ListFlag::MultipleSelection) || selection_busy_) return;
  const bool quiet = flags.has(ListSelectAllFlag::Quiet);
  // With ClearWhenAll the call works as a toggle: if every entry is selected already, the target
  // becomes deselected.
  const bool target = !(flags.has(ListSelectAllFlag::ClearWhenAll) && all_selected());
  ControlRef self(this);
  selection_busy_ = true;
  bool changed = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].flags.has(ListEntryFlag::Selected) == target) continue;
    // The first event is sent just before the first real change, and so at most once. If all
    // entries are in the target state, no event goes out.
    if (!changed && !quiet) {
      list_event_notice(kReasonSelectAll);
      if (!self.alive()) return;
      // The handler may have shortened the list, so i is checked before it is used again.
      if (i >= entries.size()) break;
    }
    changed = true;
    entries[i].flags.set(ListEntryFlag::Selected, target);
  }
  if (changed) {
    // Quiet holds back the two reason events but not this notice.
    selection_changed_notice();
    if (!self.alive()) return;
    invalidate();
    feature_buttons_enable();
    if (!self.alive()) return;
    if (!quiet) list_event_query(kReasonSelectAll);
  }
  if (self.alive()) selection_busy_ = false;
}

// Clears the marks in either mode and returns whether anything changed. It also returns true when
// a handler ended the listbox on the way.
bool Listbox::select_none(FlagWord<ListSelectAllFlag> flags) {
  if (selection_busy_) return false;
  const bool quiet = flags.has(ListSelectAllFlag::Quiet);
  ControlRef self(this);
  selection_busy_ = true;
  bool changed = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].flags.has(ListEntryFlag::Selected)) continue;
    if (!changed && !quiet) {
      list_event_notice(kReasonSelectNone);
      if (!self.alive()) return true;
      if (i >= entries.size()) break;
    }
    changed = true;
    entries[i].flags.remove(ListEntryFlag::Selected);
  }
  // A single-selection list shows its selection through the focus, so the focus must go too. The
  // first event is sent here only if the loop above found no mark and therefore sent none.
  if (!list_flags.has(ListFlag::MultipleSelection) && focus_index >= 0) {
    if (!changed && !quiet) {
      list_event_notice(kReasonSelectNone);
      if (!self.alive()) return true;
    }
    focus_index = -1;
    changed = true;
  }
  if (changed) {
    selection_changed_notice();
    if (!self.alive()) return true;
    invalidate();
    feature_buttons_enable();
    if (!self.alive()) return true;
    if (!quiet) list_event_query(kReasonSelectNone);
  }
  if (self.alive()) selection_busy_ = false;
  return changed;
}

// Both ends belong to the range and are clamped to the list: 7 to 20 among ten entries becomes 7
// to 9. True means the range was accepted, not that something changed. It ignores selection_busy_
// and sends no selection events, which lets click_select call it while holding the flag.
bool Listbox::range_select(int32_t first, int32_t last, bool on) {
  if (!list_flags.has(ListFlag::MultipleSelection) || entries.empty()) return false;
  if (first > last) return false;
  const int32_t end = static_cast<int32_t>(entries.size()) - 1;
  first = std::clamp(first, 0, end);
  last = std::clamp(last, 0, end);
  bool changed = false;
  for (int32_t i = first; i <= last; ++i) {
    if (entries[i].flags.has(ListEntryFlag::Selected) == on) continue;
    entries[i].flags.set(ListEntryFlag::Selected, on);
    changed = true;
  }
  if (changed) {
    invalidate();
    feature_buttons_enable();
  }
  return true;
}

// An empty list counts as fully selected.
bool Listbox::all_selected() const {
  for (const ListboxEntry& e : entries) {
    if (!e.flags.has(ListEntryFlag::Selected)) return false;
  }
  return true;
}

// Turns a click into a selection change and returns the entry hit, or -1 if there was none or a
// selection change is already running. Multiple selection works on the flags directly, single
// selection goes through focus_set.
int32_t Listbox::click_select(Point point, FlagWord<KeyModifier> modifiers, int32_t reason) {
  const int32_t index = index_at_point(point.x, point.y);
  if (index < 0 || selection_busy_) return -1;
  ControlRef self(this);
  selection_busy_ = true;
  list_event_notice(reason);
  if (!self.alive() || index_invalid(index)) return -1;
  const bool shift = modifiers.has(KeyModifier::Shift), ctrl = modifiers.has(KeyModifier::Ctrl);
  if (list_flags.has(ListFlag::MultipleSelection)) {
    if (!shift && !ctrl) {
      // A right-click on an entry that is already selected keeps the whole selection; on any other
      // entry it clears the rest like a plain click, unless the list keeps other selections.
      const bool keep = (reason == kReasonRightClick && entries[index].flags.has(ListEntryFlag::Selected)) ||
                        list_flags.has(ListFlag::KeepOtherSelections);
      if (!keep) {
        for (ListboxEntry& e : entries) e.flags.remove(ListEntryFlag::Selected);
      }
    }
    bool ranged = false;
    if (shift) {
      // Shift extends from the nearest selected entry before the click, or failing that from the
      // nearest one after it. With 2 selected, a click on 6 adds 3 to 6; with only 9 selected, it
      // adds 6 to 8. The focus doesn't move in either case.
      const int32_t before = previous_selected(index);
      const int32_t after = before < 0 ? next_selected(index) : -1;
      if (before >= 0) {
        range_select(before + 1, index, true);
        ranged = true;
      } else if (after >= 0) {
        range_select(index, after - 1, true);
        ranged = true;
      }
    }
    if (!ranged) {
      focus_index = index;
      ListboxEntry& e = entries[index];
      // A right-click only ever selects, while other clicks toggle. After a plain click has
      // cleared all marks, the toggle selects the entry.
      e.flags.set(ListEntryFlag::Selected, reason == kReasonRightClick ? true : !e.flags.has(ListEntryFlag::Selected));
      entry_reveal(index, 0);
      if (!self.alive()) return index;
    }
    invalidate();
    feature_buttons_enable();
    if (!self.alive()) return index;
  } else {
    // The flag is lifted around focus_set so that guarded selection methods reached from there
    // aren't refused, then taken again for the closing event.
    selection_busy_ = false;
    focus_set(index, reason, ListFocusFlag::None);
    if (!self.alive()) return index;
    selection_busy_ = true;
  }
  list_event_query(reason);
  if (self.alive()) selection_busy_ = false;
  return index;
}

// Moves the focus to the first entry starting with the letter, ignoring case. The search always
// begins at the top, so repeating a letter finds the same entry again. Only the letters A to Z are
// handled.
bool Listbox::letter_jump(int32_t character) {
  const bool letter = (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
  if (!letter) return false;
  // Clearing bit 0x20 makes an ASCII letter upper case: 'm', 0x6D, becomes 'M', 0x4D.
  const int wanted = character & ~0x20;
  const bool sorted = list_flags.has(ListFlag::Sorted);
  int32_t found = -1;
  for (size_t i = 0; i < entries.size() && found < 0; ++i) {
    String text = display_text_get(static_cast<int32_t>(i));
    if (text.length_wide() == 0) continue;
    const int first = wchar_to_upper(text.w_str()[0]);
    // In a sorted list the next higher letter will do: with "Apple" and "Melon", 'c' goes to
    // "Melon". The limit at 'Z' keeps characters beyond the ASCII letters from counting as next.
    if (first == wanted) found = static_cast<int32_t>(i);
    else if (sorted && first > wanted && first >= 'A' && first <= 'Z') found = static_cast<int32_t>(i);
  }
  if (found < 0) return false;
  ControlRef self(this);
  focus_set(found, kReasonKey, ListFocusFlag::None);
  if (self.alive()) focus_reveal_mode(0);
  return true;
}

// Picks the entry sharing the longest beginning with the text, with only ASCII letters compared
// without case. For "mar", the entries "Mango", "March" and "Mark" share 2, 3 and 3 characters.
bool Listbox::best_prefix_select(const char* text) {
  String wanted(text ? text : "");
  int best = 0;
  int32_t found = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const String& t = entries[i].text;
    int shared = 0;
    while (shared < t.length && shared < wanted.length) {
      char a = t.data[shared], b = wanted.data[shared];
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
      if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
      if (a != b) break;
      ++shared;
    }
    // The strict comparison lets the earliest entry win a tie, "March" in that example, and
    // demands at least one shared character.
    if (shared > best) {
      best = shared;
      found = static_cast<int32_t>(i);
    }
  }
  if (found < 0) return false;
  focus_set(found, kReasonKey, ListFocusFlag::None);
  return true;
}

// ---- The focused entry ----

ListboxEntry* Listbox::focused_entry() { return entry_at(focus_index); }

// Without a focus the index is -1, which the getter answers with an empty text.
void Listbox::focused_text_get(String& out) const { out = text_get(focus_index); }

void Listbox::focused_data_text_get(String& out) const { out = data_text_get(focus_index); }

void Listbox::focused_display_text_get(String& out) const { out = display_text_get(focus_index); }

bool Listbox::focused_display_text_set(const char* text) {
  if (index_invalid(focus_index)) return false;
  ListboxEntry& e = entries[focus_index];
  // An entry with UTF-16 text needs it renewed, because that is the text displayed. If the
  // conversion fails, the 8-bit text keeps its old content.
  if (!e.text_wide.is_empty()) {
    if (!multibyte_to_wide(text ? text : "", INT_MAX, &e.text_wide, code_page_get())) return false;
  }
  e.text = String(text ? text : "");
  entry_invalidate(focus_index);
  return true;
}

bool Listbox::focused_display_text_set_wide(const char16_t* text) {
  if (index_invalid(focus_index)) return false;
  return wide_text_set(focus_index, text);
}

bool Listbox::focused_wide_text_set(const char16_t* text) { return wide_text_set(focus_index, text); }

// ---- Sorting ----

int Listbox::entries_compare(const ListboxEntry& a, const ListboxEntry& b) const {
  // Works on copies, so texts widened for the comparison are not stored in the entries.
  String wa = a.text_wide, wb = b.text_wide;
  if (wa.is_empty() && !string_to_wide(a.text, &wa, code_page_get())) wa.free();
  if (wb.is_empty() && !string_to_wide(b.text, &wb, code_page_get())) wb.free();
  return list_flags.has(ListFlag::CompareExact) ? wa.compare_string_wide(wb) : wa.compare_string_wide_nocase(wb);
}

// Removing FocusRecompute makes resort run at once when sorting is turned on. Turning it off
// leaves the entries in their current order.
void Listbox::sorted_set(bool on) {
  list_flags.set(ListFlag::Sorted, on);
  list_flags.remove(ListFlag::FocusRecompute);
  resort();
}

// FocusRecompute acts here as the mark of a finished sort: sort_scan sets it, and further calls do
// nothing until it is removed.
void Listbox::resort() {
  if (list_flags.has(ListFlag::Sorted) && !list_flags.has(ListFlag::FocusRecompute)) sort_scan();
}

void Listbox::resort_force() {
  list_flags.remove(ListFlag::FocusRecompute);
  resort();
}

void Listbox::sort_scan() {
  list_flags.add(ListFlag::FocusRecompute);
  const bool multiple = list_flags.has(ListFlag::MultipleSelection);
  // In a single-selection list the focused entry carries the mark through
  // the sort.
  if (!multiple) {
    for (ListboxEntry& e : entries) e.flags.remove(ListEntryFlag::Selected);
    if (!index_invalid(focus_index)) entries[focus_index].flags.add(ListEntryFlag::Selected);
  }
  // The stable sort keeps entries that compare equal in their previous order.
  std::stable_sort(entries.begin(), entries.end(),
                   [this](const ListboxEntry& a, const ListboxEntry& b) { return entries_compare(a, b) < 0; });
  if (!multiple) {
    focus_index = -1;
    for (size_t i = 0; i < entries.size() && focus_index < 0; ++i) {
      if (entries[i].flags.has(ListEntryFlag::Selected)) focus_index = static_cast<int32_t>(i);
    }
  }
  invalidate();
}

// ---- The top entry ----

int32_t Listbox::top_index_max() {
  // The limit lies one row beyond a full last page: 20 entries with 6 visible rows give 15, so
  // entries 15 to 19 are followed by one blank row.
  return std::max(0, static_cast<int32_t>(entries.size()) - visible_rows_get() + 1);
}

void Listbox::top_index_set(int32_t index) {
  index = entries.empty() ? 0 : std::clamp(index, 0, top_index_max());
  if (index == top_index) return;
  top_index = index;
  // The rows shift under the pointer, so the old hovered index no longer fits what lies there.
  hover_index = -32768;
  ControlRef self(this);
  invalidate();
  scrollbar_sync();
  if (self.alive() && window()) window()->host_notices().list_scrolled(this);
}

void Listbox::scrollbar_page_update() {
  if (scrollbar.is_displayed()) scrollbar.page_get();
}

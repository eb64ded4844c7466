// The listbox's commands (its menu items and feature buttons): moving the
// focused entry, copying the entries or the focused entry's text, deleting
// all or the selected entries, checking and unchecking all, the top and
// the bottom of the list, adding, creating and renaming an entry, sorting
// the entries, and the search. Ids a list does not take go on to its owners
// and the window.
// Tests: controls/tests/listbox_input_test.cpp
#include <algorithm>
#include <numeric>

#include "controls/control/tw_command_ids.h"
#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "window/tw_keys.h"

bool Listbox::command_dispatch(int32_t id) {
  if (!command_is_live(id, CommandFamily::Listbox)) return Control::command_dispatch(id);
  ControlRef self(this);
  switch (static_cast<CommandId>(id)) {
    case CommandId::Search:
      search(false);
      return true;
    case CommandId::Statistics:
      statistics();
      return true;
    case CommandId::DuplicatesReport:
      duplicates_report();
      return true;
    case CommandId::SearchContinue:
      search(true);
      return true;
    case CommandId::EntryMoveUp:
    case CommandId::EntryMoveDown:
      // As Alt+Up and Alt+Down on the list.
      key_down(KeyEvent::from_word(id == command_value(CommandId::EntryMoveUp) ? kKeyUp : kKeyDown, kKeyFlagAlt));
      return true;
    case CommandId::CopyList:
      entries_to_clipboard("\r\n");
      return true;
    case CommandId::CopyText:
      if (!index_invalid(focus_index) && window()) window()->host_clipboard_text_set(display_text_get(focus_index));
      return true;
    case CommandId::DeleteAllEntries:
      if (rename_editor && !rename_finish(true, ListRenameEndFlag::NoFocusBack)) return true;
      if (self.alive()) entries_remove_all();
      return true;
    case CommandId::DeleteSelection:
      if (rename_editor) {
        // Deleting while an entry is renamed takes that entry away.
        const int32_t renamed = rename_index;
        const bool goes_anyway = rename_remove_on_cancel;
        if (rename_finish(true, ListRenameEndFlag::None) && self.alive() && !goes_anyway)
          entry_remove(renamed, ListRemoveFlag::None);
        return true;
      }
      entries_remove_selected();
      return true;
    case CommandId::UncheckAll: select_none(ListSelectAllFlag::None); return true;
    case CommandId::CheckAll: select_all(ListSelectAllFlag::None); return true;
    case CommandId::ListTop:
      if (!entries.empty()) focus_set(0, kReasonKey, ListFocusFlag::None);
      return true;
    case CommandId::ListBottom:
      if (!entries.empty()) focus_set(static_cast<int32_t>(entries.size()) - 1, kReasonKey, ListFocusFlag::None);
      return true;
    case CommandId::EntryCreate:
      // The menu's "Create entry" only where Insert creates entries.
      if (!list_flags.has(ListFlag::InsertKey)) return true;
      [[fallthrough]];
    case CommandId::EntryAdd:
      entry_create_by_setting();
      return true;
    case CommandId::EntryRename:
      if (!index_invalid(focus_index)) rename_begin(focus_index, ListRenameFlag::None, kReasonKey);
      return true;
    case CommandId::AlphabetizeList:
      alphabetize();
      return true;
    default:
      return Control::command_dispatch(id);
  }
}

void Listbox::alphabetize() {
  // A sorted list keeps itself in order.
  if (list_flags.has(ListFlag::Sorted) || entries.size() < 2) return;
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [this](size_t a, size_t b) { return entries_compare(entries[a], entries[b]) < 0; });
  std::vector<ListboxEntry> sorted;
  sorted.reserve(entries.size());
  int32_t focus = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    if (static_cast<int32_t>(order[i]) == focus_index) focus = static_cast<int32_t>(i);
    sorted.push_back(std::move(entries[order[i]]));
  }
  entries = std::move(sorted);
  focus_index = focus;
  hover_index = -32768;
  ControlRef self(this);
  focus_reveal_mode(0);
  if (self.alive()) invalidate();
}

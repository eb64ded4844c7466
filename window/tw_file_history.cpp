// The window's recent-files list: adding, removing, its numbered menu items
// and its saved form "FileHistory".
//
// Entries are UTF-16 paths compared exactly: two Linux files whose names
// differ only in case are two entries.
#include "window/tw_file_history.h"

#include <algorithm>

#include "core/tw_varstore.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_person_paths.h"
#include "window/tw_menu.h"
#include "window/tw_window.h"
#include "window/tw_window_flags.h"

namespace {

// Keeps a window's recent paths in command_state().recent_entries, turns them into numbered menu
// items and exchanges them with a VarStore. A menu is a snapshot of the list: a change shows only
// after recent_files_menu_build runs again. An item's command is the first command plus the path's
// index, so position alone ties a menu item to its path. The kStateRecentFilesEmpty bit is set or
// cleared by a menu build and cleared by adding or loading.
constexpr int kFileHistoryLabelTail = kRecentFileLabelMax - 3;

// The -1 for a path not in the list may go straight to recent_file_remove_at, which refuses
// negative indexes.
int file_history_index_of(const std::vector<String>& list, const String& path) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == path) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

String recent_file_label(int index, const String& path_wide) {
  String label;
  if (index < 9) label.append_wide(u"&");
  label.append_int_wide(index + 1);
  label.append_wide(u"  ");
  // The path as a person reads it.
  const String shown = path_for_person(path_wide);
  const char16_t* text = shown.w_str();
  int n = shown.length_wide();
  if (n > kRecentFileLabelMax) {
    label.append_wide(u"...");
    // Keeps the end of the path, where the file name is. For 80 units the text starts at unit 23
    // and 57 remain, which with the three dots make 60.
    text += n - kFileHistoryLabelTail;
    n = kFileHistoryLabelTail;
  }
  for (int i = 0; i < n; ++i) {
    // Doubling comes after the cut, so the added marks do not count towards the 60 units and no
    // pair is split.
    if (text[i] == u'&') label.append_wide(u"&", 1);
    label.append_wide(text + i, 1);
  }
  return label;
}

bool recent_files_menu_items_set(Menu* menu, const std::vector<String>& paths, int maximum, int first_command,
                                 FlagWord<MenuOptionFlag> flags) {
  if (!menu) return false;
  // Runs backwards because remove_at shifts the later items down; the indexes still to be visited
  // stay valid.
  for (int i = menu->count() - 1; i >= 0; --i) {
    int command = menu->at(i)->command;
    // Separators are passed over whatever their command, so one that stood before the old items
    // stays and is used again below.
    if (!menu->at(i)->is_separator() && command >= first_command && command < first_command + maximum) {
      menu->remove_at(i);
    }
  }
  // The old items are already gone here, so an empty list still clears them from the menu.
  if (paths.empty()) return false;
  // The count test comes first so that an empty menu is never asked for item -1.
  if (menu->count() == 0 || !menu->is_separator(menu->count() - 1)) menu->separator_add();
  int n = std::min(static_cast<int>(paths.size()), maximum);
  for (int i = 0; i < n; ++i) {
    String label = recent_file_label(i, paths[static_cast<size_t>(i)]);
    // With first_command 11023, the third path (i = 2) gets the label "&3  " and its path, and
    // command 11025.
    menu->option_add_wide(label.w_str(), first_command + i, nullptr, flags.with(kRecentFilesItemFlag));
  }
  return true;
}

bool WindowBase::recent_file_add(const String& path, FlagWord<RecentFileFlag> flags) {
  if (path.is_empty() || path_is_blank_w(path.w_str())) return false;
  // Tested before the lookup, so with IfExists a listed path whose file has gone is not moved to
  // the front either.
  if (flags.has(RecentFileFlag::IfExists) && !file_exists_w(path.w_str())) return false;
  int found = file_history_index_of(command_state().recent_entries, path);
  if (found >= 0) {
    // A known path moves to the front, even with Append. The entry is moved out before the erase
    // destroys its slot: adding C to A, B, C gives C, A, B.
    String entry = std::move(command_state().recent_entries[static_cast<size_t>(found)]);
    command_state().recent_entries.erase(command_state().recent_entries.begin() + found);
    command_state().recent_entries.insert(command_state().recent_entries.begin(), std::move(entry));
  } else if (flags.has(RecentFileFlag::Append)) {
    command_state().recent_entries.push_back(path);
  } else {
    command_state().recent_entries.insert(command_state().recent_entries.begin(), path);
  }
  // Cuts from the end: a 31st path inserted at the front pushes out the last one.
  if (command_state().recent_entries.size() > static_cast<size_t>(kRecentFilesMax))
    command_state().recent_entries.resize(kRecentFilesMax);
  state_words().flags &= ~kStateRecentFilesEmpty;
  return true;
}

bool WindowBase::recent_file_remove(const String& path) {
  return recent_file_remove_at(file_history_index_of(command_state().recent_entries, path));
}

bool WindowBase::recent_file_remove_at(int index) {
  if (index < 0 || index >= static_cast<int>(command_state().recent_entries.size())) return false;
  command_state().recent_entries.erase(command_state().recent_entries.begin() + index);
  return true;
}

void WindowBase::recent_files_clear() { command_state().recent_entries.clear(); }

void WindowBase::recent_files_menu_build(Menu* menu) {
  // False means an empty list or a null menu; both set the flag.
  if (recent_files_menu_items_set(menu, command_state().recent_entries, kRecentFilesMenuItems, kCommandRecentFirst,
                                  kRecentFilesMenuFlags)) {
    state_words().flags &= ~kStateRecentFilesEmpty;
  } else {
    state_words().flags |= kStateRecentFilesEmpty;
  }
}

bool WindowBase::recent_files_exchange(VarStore& store) {
  int count = static_cast<int>(command_state().recent_entries.size());
  bool found = store.int_exchange("FileHistoryCount", &count);
  // Writing ends inside this branch, so saving neither clears the list nor touches the flag.
  if (store.writing) {
    for (int i = 0; i < count; ++i) {
      String key("FileHistory");
      key.append_int(i);
      store.wide_string_exchange(key.c_str(), &command_state().recent_entries[static_cast<size_t>(i)]);
    }
    return found;
  }
  command_state().recent_entries.clear();
  // A damaged count reads no more entries than the list can keep.
  count = std::clamp(count, 0, kRecentFilesMax);
  for (int i = 0; i < count; ++i) {
    String key("FileHistory");
    key.append_int(i);
    String entry;
    // Entries that fail to read or are empty are skipped and the later ones close up: a count of 3
    // with "FileHistory1" empty gives a list of two.
    if (store.wide_string_exchange(key.c_str(), &entry) && !entry.is_empty())
      command_state().recent_entries.push_back(std::move(entry));
  }
  state_words().flags &= ~kStateRecentFilesEmpty;
  return found;
}

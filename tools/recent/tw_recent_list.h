// RecentList: the part of a project window that shows its recent items (the
// window's history of recently used files) in a Listbox and carries out the
// commands on the focused entry: remove it from the list, delete the file
// (to the desktop's trash, after asking), rename the file in place, open its
// folder, copy its path, remove all entries, open the list's context menu.
//
// The history is a list of UTF-16 paths owned by the window (its
// recent_entries); each list entry shows the file's name (its full path when
// two entries would show the same name) and keeps the 8-bit path as its data
// text. The owner creates and configures the manager, hands it the commands
// 12941-12951 and forwards its listbox_rename_ended notice to rename_ended.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_string.h"

class Control;
class Listbox;
class WindowBase;

constexpr int kCommandRecentRemove = 12941;
constexpr int kCommandRecentDelete = 12942;
constexpr int kCommandRecentRename = 12943;
constexpr int kCommandRecentExplore = 12944;
constexpr int kCommandRecentCopyPath = 12949;
constexpr int kCommandRecentContextMenu = 12950;
constexpr int kCommandRecentRemoveAll = 12951;

class RecentList {
 public:
  bool active = false;  // commands are handled only when set
  String noun;          // UTF-16: the item's name in prompts, lower case ("project")
  String title_noun;    // UTF-16: the item's name in titles ("Project")
  String kind;          // UTF-16: the item's name in file messages ("project file")
  Listbox* listbox = nullptr;
  WindowBase* owner_window = nullptr;
  std::vector<String>* history = nullptr;  // UTF-16 paths; null: no history
  bool sorted = false;
  bool show_extensions = false;

  // True when the id is one of the manager's and the manager is active.
  bool command(int id);
  // Rebuilds the listbox from the history; nothing when fill is false or
  // there is no history.
  void fill(bool fill, bool sorted_after);
  void refresh(bool fill_it) { fill(fill_it, sorted); }
  // The focused entry's path (8-bit; "|" + UTF-8 where needed), empty when
  // nothing is focused.
  String* focused_path(String* out) const;

  bool entry_remove();
  bool file_delete();
  bool file_rename();
  bool folder_explore();
  bool path_copy();
  bool remove_all();
  // The end of the in-place rename that file_rename started (the owner
  // window forwards its listbox_rename_ended here): a committed new name
  // renames the file.
  void rename_ended(Control* list, int index, bool cancel);

 private:
  bool focused_path_wide(String* out) const;
  bool please_select_shown();
  int renamed_index_ = -1;
  String rename_old_text_;  // UTF-16: the entry's display text before the rename
  String rename_old_path_;  // UTF-16
};

// The index of the first entry equal to old_path (exactly), which becomes
// new_path; -1 when there is none.
int history_replace(std::vector<String>& list, const String& old_path, const String& new_path);
// Removes the first entry equal to the path (exactly); false when none.
bool history_remove(std::vector<String>& list, const String& path);

// The recent-items list: filling the listbox from the window's history and
// the commands on its focused entry.
#include "tools/recent/tw_recent_list.h"

#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_clipboard.h"
#include "system/tw_error_text.h"
#include "system/tw_person_paths.h"
#include "system/tw_sound.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

namespace {

// Context menus opened from the keyboard: no pointer position.
constexpr int kRecentNoPointer = static_cast<int>(0x80000000u);
constexpr PopupFlag kRecentContextMenuFlags = PopupFlag::BelowRight;

String recent_wide(const char16_t* text) {
  String s;
  s.append_wide(text);
  return s;
}

int recent_index_of(const std::vector<String>& list, const String& path) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == path) return static_cast<int>(i);
  }
  return -1;
}

// A typed text that names a whole path rather than a new file name: a drive
// path, a network path or a path from the root ("/" works as "\" here).
bool recent_text_is_complete_path(const String& text) {
  // "C:\a" and "\\server\x" count as complete, while "C:a" does not, because the third character
  // must be a separator. The length tests come first so that no character past the end is read.
  const char16_t* t = text.w_str();
  int n = text.length_wide();
  auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  if (n >= 1 && separator(t[0])) return true;
  return n >= 3 && ((t[0] >= u'A' && t[0] <= u'Z') || (t[0] >= u'a' && t[0] <= u'z')) && t[1] == u':' &&
         separator(t[2]);
}

bool recent_text_has_separator(const String& text) {
  for (int i = 0; i < text.length_wide(); ++i) {
    char16_t c = text.w_str()[i];
    if (c == u'\\' || c == u'/') return true;
  }
  return false;
}

// The display text of a path: its name without the extension, or with it
// when the list shows extensions or the name has nothing before its dot.
String recent_display_text(const String& path, bool show_extensions) {
  String name;
  if (!show_extensions) path_title_w(path, &name);
  if (name.is_empty()) path_name_w(path, &name);
  return name;
}

}  // namespace

int history_replace(std::vector<String>& list, const String& old_path, const String& new_path) {
  int index = recent_index_of(list, old_path);
  if (index >= 0) list[static_cast<size_t>(index)] = new_path;
  return index;
}

bool history_remove(std::vector<String>& list, const String& path) {
  int index = recent_index_of(list, path);
  if (index < 0) return false;
  list.erase(list.begin() + index);
  return true;
}

// The result tells whether the id was handled, not whether the operation worked: a deletion the
// user declines still gives true.
bool RecentList::command(int id) {
  if (!active) return false;
  switch (id) {
    case kCommandRecentRemove:
      entry_remove();
      return true;
    case kCommandRecentDelete:
      file_delete();
      return true;
    case kCommandRecentRename:
      file_rename();
      return true;
    case kCommandRecentExplore:
      folder_explore();
      return true;
    case kCommandRecentCopyPath:
      path_copy();
      return true;
    case kCommandRecentContextMenu:
      if (listbox) {
        Rect r = listbox->rect_unscaled_get();
        listbox->context_menu().popup(kRecentNoPointer, kRecentNoPointer, r.right, r.bottom, kRecentContextMenuFlags);
      }
      return true;
    case kCommandRecentRemoveAll:
      remove_all();
      return true;
  }
  return false;
}

// Works in two passes, because whether an entry shows its name or its full path depends on the
// names of all the others. The first pass collects the names, the second compares them and adds
// the entries.
void RecentList::fill(bool fill_it, bool sorted_after) {
  if (!fill_it || !history || !listbox) return;
  listbox->clear();
  // Sorting stays off while entries are added, so they go in by history order; the wanted setting
  // is applied once at the end.
  listbox->sorted_set(false);
  // Every entry whose name another entry shares shows its full path, so
  // that no two entries look alike however many share a name.
  std::vector<String> names;
  std::vector<size_t> sources;
  for (size_t i = 0; i < history->size(); ++i) {
    const String& path = (*history)[i];
    // Skipped paths make positions in names differ from those in the history, which is why sources
    // is kept. A history of an empty path and "C:\a\x.txt" gives one name with sources[0] = 1.
    if (path.is_empty() || path_is_blank_w(path.w_str())) continue;
    names.push_back(recent_display_text(path, show_extensions));
    sources.push_back(i);
  }
  for (size_t k = 0; k < names.size(); ++k) {
    bool shared = false;
    for (size_t j = 0; j < names.size() && !shared; ++j) {
      // With extensions hidden, "x.txt" and "x.doc" in one folder both become "x", so both are
      // shown by their full paths. The test on j != k keeps an entry from matching itself.
      shared = j != k && listbox->texts_equal(names[k], names[j], true);
    }
    const String& path = (*history)[sources[k]];
    String data;
    path_from_wide(path, &data);
    // Shown as a person reads it; the data keeps the program's form.
    const String shown = path_for_person(shared ? path : names[k]);
    // The number stored with the entry is its history index at the time of filling. It goes stale
    // once an earlier history item is removed, so the commands here look up the history by path
    // instead.
    listbox->entry_add_wide(shown.w_str(), static_cast<int32_t>(sources[k]), data.c_str(), ListAddFlag::None);
  }
  listbox->sorted_set(sorted_after);
  listbox->invalidate();
}

String* RecentList::focused_path(String* out) const {
  // Emptied first, so a caller's old text does not survive when nothing is focused.
  out->free();
  if (listbox && !listbox->index_invalid(listbox->focus_get())) *out = listbox->data_text_get(listbox->focus_get());
  return out;
}

// False means there is no usable path: nothing focused, no data text, or a blank path. In the last
// case out still holds the blank text.
bool RecentList::focused_path_wide(String* out) const {
  String path;
  focused_path(&path);
  out->free();
  if (path.is_empty()) return false;
  path_to_wide(path, out);
  return !path_is_blank_w(out->w_str());
}

// The result is true even without an owner window to show the message. Callers return its
// negation, which reports the problem and fails in one statement.
bool RecentList::please_select_shown() {
  if (!owner_window) return true;
  String text = recent_wide(u"Please select a ");
  text.append_string(noun);
  text.append_wide(u" first.");
  owner_window->message_box_wide(text.w_str(), u"Error", MessageFlag::IconError);
  return true;
}

bool RecentList::entry_remove() {
  if (!history || !listbox) return false;
  int32_t index = listbox->focus_get();
  if (listbox->index_invalid(index)) return false;
  String path;
  // The path must be read before the list entry goes, since it comes from that entry's data text.
  // A path the history does not hold is no obstacle: the list entry is removed anyway.
  if (focused_path_wide(&path)) history_remove(*history, path);
  return listbox->entry_remove(index, ListRemoveFlag::None);
}

bool RecentList::file_delete() {
  String path;
  if (!listbox || listbox->index_invalid(listbox->focus_get())) return !please_select_shown();
  if (!focused_path_wide(&path)) return !please_select_shown();
  // With no file left there is nothing to ask about; only the entry is dropped.
  if (!file_exists_w(path.w_str())) return entry_remove();
  String title = recent_wide(u"Delete ");
  title.append_string(title_noun);
  title.append_wide(u"?");
  String text = recent_wide(u"Are you sure you want to delete the ");
  text.append_string(kind);
  text.append_wide(u" \"");
  text.append_string(path_for_person(path));
  text.append_wide(u"\"?");
  // Cancel is the default: a question nobody answers deletes nothing.
  if (button_message_show(owner_window, nullptr, title.w_str(), text, {u"Delete", u"Cancel"}, 1) != 0) return false;
  // The entry goes only after the file has, so a failed deletion leaves the list and the history
  // as they were.
  if (file_delete_w(path.w_str(), kFileDeleteToTrash)) return entry_remove();
  // Fetched straight after the failure, before another system call can replace the last error.
  String error = last_error_text_w();
  String failed = recent_wide(u"The ");
  failed.append_string(kind);
  failed.append_wide(u" \"");
  failed.append_string(path_for_person(path));
  failed.append_wide(u"\" could not be deleted.\r\n\r\n");
  failed.append_string(error);
  if (owner_window) owner_window->message_box_wide(failed.w_str(), u"Error", MessageFlag::IconError);
  return false;
}

bool RecentList::file_rename() {
  if (!listbox || listbox->index_invalid(listbox->focus_get())) return !please_select_shown();
  int32_t index = listbox->focus_get();
  String shown = listbox->display_text_get(index);
  if (shown.is_empty()) return !please_select_shown();
  String path;
  // The result is not needed: an empty path is caught by the next test, and a blank one has to
  // pass the file check.
  focused_path_wide(&path);
  if (path.is_empty() || !file_exists_w(path.w_str())) {
    String text = recent_wide(u"The ");
    text.append_string(kind);
    text.append_wide(u" does not exist.  It will be removed from the list.");
    if (owner_window) owner_window->message_box_wide(text.w_str(), title_noun.w_str());
    entry_remove();
    return false;
  }
  // rename_ended works from these three values, so they are set before the edit starts. The old
  // path is kept because the typed text alone does not tell which file is meant.
  renamed_index_ = index;
  rename_old_text_ = shown;
  rename_old_path_ = path;
  return listbox->rename_begin(index, ListRenameFlag::None, Listbox::kReasonKey);
}

// Turns the typed text into a target path, moves the file, then brings the history, the entry's
// data and the owner up to date in that order. The index must match the rename that file_rename
// started; other notices are ignored.
void RecentList::rename_ended(Control* list, int index, bool cancel) {
  if (!listbox || list != listbox || index != renamed_index_) return;
  // Cleared before any way out, so a second notice for the same index is turned away by the test
  // above.
  renamed_index_ = -1;
  if (cancel || listbox->index_invalid(index)) return;
  String typed = listbox->display_text_get(index);
  if (typed == rename_old_text_) return;
  // The listbox already shows the typed text by now, so a refused or failed rename has to put the
  // old text back.
  auto restore = [&]() {
    listbox->wide_text_set(index, rename_old_text_.w_str());
    listbox->invalidate();
  };
  String target;
  // A complete path is taken as typed, with no extension added, and may lead to another folder.
  // Entries shown by their full path because of a shared name are normally renamed this way too.
  if (recent_text_is_complete_path(typed)) {
    target = typed;
  } else if (recent_text_has_separator(typed)) {
    // A name with a separator would move the file into another folder.
    system_sound_hand_play();
    restore();
    return;
  } else {
    // A new name for the file in its folder: its extension stays, unless
    // the list showed it (then the typed text is name and extension).
    path_folder_w(rename_old_path_, &target);
    String name = typed;
    // With extensions hidden, typing "draft" for "C:\docs\plan.txt" gives "C:\docs\draft.txt".
    // With extensions shown, the same text gives "C:\docs\draft".
    if (!show_extensions) {
      String extension;
      path_extension_dot_w(rename_old_path_, &extension);
      name.append_string(extension);
    }
    path_append_w(&target, name.w_str());
  }
  // Reached when the user types the whole old path in place of the name: the text differs but
  // there is nothing to move.
  if (target == rename_old_path_) return;
  if (!file_move_w(rename_old_path_.w_str(), target, kFileMoveNoReplace)) {
    String text = recent_wide(u"Rename failed.\r\n\r\n");
    text.append_string(last_error_text_w());
    if (owner_window) owner_window->message_box_wide(text.w_str(), u"Rename", MessageFlag::IconError);
    // The listbox is tested again because other code can run while the message box is open.
    if (listbox) restore();
    return;
  }
  // Done only after the move succeeded, so the history does not name a file that was never
  // created. The owner is told last and finds the history and the entry already changed.
  if (history) history_replace(*history, rename_old_path_, target);
  String data;
  path_from_wide(target, &data);
  listbox->data_text_set(index, data);
  if (owner_window) owner_window->recent_item_renamed_relay(rename_old_path_, target, index);
}

bool RecentList::folder_explore() {
  String path;
  if (!focused_path_wide(&path)) return !please_select_shown();
  String folder;
  path_folder_w(path, &folder);
  // The leading :: selects the free function; the plain name would find this method.
  return ::folder_explore(owner_window, folder, OpenFlag::ExploreNoCreate);
}

bool RecentList::path_copy() {
  String path;
  if (!focused_path_wide(&path)) return !please_select_shown();
  // Pasted elsewhere, the path is read by a person or another program.
  return clipboard_unicode_text_set(path_for_person(path), 0);
}

bool RecentList::remove_all() {
  if (!owner_window || !history) return false;
  String text = recent_wide(u"Do you want to remove all ");
  text.append_string(noun);
  text.append_wide(u"s from the Recent ");
  text.append_string(title_noun);
  text.append_wide(u"s list?");
  if (!owner_window->confirm(text.w_str(), u"Remove All")) return false;
  history->clear();
  // The history is emptied even when no listbox is attached.
  if (listbox) {
    listbox->clear();
    listbox->invalidate();
    if (ControlHost* host = listbox->window()) host->host_notices().control_dependencies_apply();
  }
  owner_window->invalidate();
  return true;
}

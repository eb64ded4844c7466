// The folder tree's commands: create a folder, delete one (to the trash
// or permanently), and the menu items that offer them.
#include <string>

#include "draw/tw_picture_globals.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path.h"
#include "system/tw_error_text.h"
#include "system/tw_sound.h"
#include "tools/pickers/tw_folder_tree.h"
#include "tools/waiting/tw_button_message.h"
#include "tools/waiting/tw_choice_window.h"
#include "window/tw_menu.h"
#include "window/tw_window.h"

namespace {

// Whether the folder holds anything besides "." and "..".
bool folder_tree_has_entries(const String& folder) {
  String pattern = folder;
  path_append_w(&pattern, u"*.*");
  FileFinder finder;
  FileInfo info;
  for (bool found = finder.find_first_w(pattern, &info); found; found = finder.find_next_w(&info)) {
    std::u16string name = info.name.length ? std::u16string(info.name.w_str()) : std::u16string();
    // One real entry settles it, so a large folder is not read to its end.
    if (name != u"." && name != u"..") return true;
  }
  return false;
}

void folder_tree_report(WindowBase* owner, const String& text, Picture* picture) {
  if (owner) owner->message_box_wide(text.w_str(), u"Error", MessageFlag::None, picture);
}

}  // namespace

// Makes the folder on disk first and adds its branch afterwards, so a failure leaves the tree as
// it was. True means that a branch for the first new name stands under the focused one.
bool FolderTree::folder_create_ask(WindowBase* owner) {
  TreeControlBranch* parent = focus_get();
  String folder = path_of(parent);
  if (folder.is_empty()) {
    system_sound_hand_play();
    return false;
  }
  String name;
  // The prompt runs its own message loop, and the tree may be gone when it returns.
  ControlRef self(this);
  if (!prompt_ask(owner, u"Create Folder", u"Please enter the name of the new folder:", &name, 32767, PromptFlag::Wide,
                  &g_picture_folder_new) ||
      !self.alive() || name.is_empty()) {
    return false;
  }
  String path = folder;
  path_append_w(&path, name.w_str());
  if (!folder_create_w(path.w_str())) {
    String text;
    text.assign_wide(u"Failed to create directory:\r\n");
    text.append_string(path);
    text.append_wide(u"\r\n\r\n");
    text.append_string(last_error_text_w());
    folder_tree_report(owner, text, &g_picture_folder_new);
    return false;
  }
  if (!self.alive()) return false;
  // A name with separators made several folders: the first one is the
  // new branch.
  std::u16string wide(name.w_str());
  // For "a\b" cut is 1 and first is "a". A plain name gives npos, and substr() then takes it
  // whole.
  size_t cut = wide.find_first_of(u"\\/");
  String first;
  first.assign_wide(wide.substr(0, cut).c_str());
  // The first name may have a branch already, as when "old\new" is typed and "old" exists.
  if (child_find(first, parent)) return true;
  TreeControlBranch* child = child_add(parent, first);
  // child_add() leaves the branch counted as empty, but here a folder was made inside it, so it is
  // marked to be listed later.
  if (child && cut != std::u16string::npos) child->flags.add(BranchFlag::ChildrenUnknown);
  return child != nullptr;
}

// Deletes the focused folder on disk, then its branch. A folder with contents is deleted only
// after a Yes; one found without entries goes to the trash without a question.
bool FolderTree::folder_delete_ask(WindowBase* owner) {
  TreeControlBranch* branch = focus_get();
  String folder = path_of(branch);
  if (folder.is_empty()) {
    system_sound_hand_play();
    return false;
  }
  ControlRef self(this);
  bool to_trash = true;
  if (folder_tree_has_entries(folder)) {
    String text;
    text.assign_wide(u"Are you sure that you want to delete the directory \"");
    text.append_string(folder);
    text.append_wide(u"\" and all of its contents?");
    bool permanently = false;
    ButtonMessage message;
    message.owner = owner;
    message.picture = &g_picture_delete;
    message.title.assign_wide(u"Delete Folder");
    message.text = text;
    // The order sets the meaning of the answer: Yes is 0, the only value that goes on below, and
    // No is 1, the default.
    for (const char16_t* button : {u"`Yes", u"`No"}) {
      String spec;
      spec.assign_wide(button);
      message.buttons.push_back(spec);
    }
    // Nobody answering keeps the folder.
    message.default_button = 1;
    message.checkbox_caption = "Delete permanently";
    message.checkbox_description =
        "Check this box to delete the files and folders permanently.  They are not moved to the trash.";
    // The checkbox writes into this local through the pointer, which holds because the message is
    // shown before the block ends.
    message.checkbox_state = &permanently;
    const int answer = button_message_show(message);
    if (!self.alive() || answer != 0) return false;
    to_trash = !permanently;
  }
  // The trash takes the folder in one call; the permanent way removes it with its contents.
  bool removed = to_trash ? file_delete_w(folder.w_str(), kFileDeleteToTrash)
                          : folder_remove_recursive_w(folder.w_str(), kFolderRemovePump);
  if (!removed) {
    String text;
    text.assign_wide(u"Failed to complete operation.\r\n\r\n");
    text.append_string(last_error_text_w());
    folder_tree_report(owner, text, &g_picture_delete);
    return false;
  }
  if (!self.alive()) return false;
  // Reached only after the disk operation succeeded, so a folder that could not be removed keeps
  // its branch.
  branch_remove(branch);
  return true;
}

// Without a focused folder neither command has a target. The items only carry command ids, which
// the file picker's command() turns into the two calls above.
void FolderTree::menu_items_add(Menu& menu) {
  if (path_get().is_empty()) return;
  menu.option_add("Create folder", kCommandFolderCreate, &g_picture_folder_new);
  menu.option_add("Delete folder", kCommandFolderDelete, &g_picture_delete);
}

// The file actions of the file path box (its context menu and commands:
// explore, edit, open, preview, copy, delete) and the read-only path box.
// Edit and open never run the file: they go to a text editor
// (tools/paths/tw_file_editor.h) and report every failure.
#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_text_window.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_clipboard.h"
#include "system/tw_error_text.h"
#include "system/tw_person_paths.h"
#include "system/tw_sound.h"
#include "tools/paths/tw_file_browse_editbox.h"
#include "tools/paths/tw_file_editor.h"
#include "tools/pickers/tw_image_preview.h"
#include "tools/prompts/tw_file_prompts.h"
#include "window/tw_error_box.h"
#include "window/tw_framework.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

namespace {

// The extensions the image preview takes.
constexpr const char16_t* kImageExtensions[] = {u"jpg", u"jpeg", u"gif", u"bmp", u"png",  u"ico", u"tif",
                                                u"tiff", u"pcx", u"tga", u"pcc", u"mng", u"webp", u"jp2",
                                                u"jxr", u"psd", u"jfif", u"pbm", u"pgm", u"ppm"};

String file_action_wide(const char16_t* text) {
  String out;
  out.assign_wide(text ? text : u"");
  return out;
}

// Accepts both kinds of slash. Empty text gives false, and the length test also keeps the index
// from going below 0.
bool file_action_ends_with_separator(const String& wide) {
  int n = wide.length_wide();
  return n > 0 && (wide.w_str()[n - 1] == u'\\' || wide.w_str()[n - 1] == u'/');
}

// "<first>\r\n<path>\r\n\r\n<reason>", the path as a person reads it.
String file_action_failure(const char16_t* first, const String& path, const String& reason) {
  // The reason is appended unchanged, while the path goes through path_for_person() first; callers
  // therefore pass the path in the form they use for file calls.
  String text = file_action_wide(first);
  text.append_wide(u"\r\n");
  text.append_string(path_for_person(path));
  text.append_wide(u"\r\n\r\n");
  text.append_string(reason);
  return text;
}

// A message with one "%s" (UTF-16) filled with the path as a person reads it.
String file_action_with_path(const char16_t* before, const String& path, const char16_t* after) {
  String text = file_action_wide(before);
  text.append_string(path_for_person(path));
  text.append_wide(after);
  return text;
}

// Null when the control is not in a window, or when its host has no dialog owner.
WindowBase* file_action_window(const Control* control) {
  ControlHost* host = control->window();
  return host ? host->dialog_owner() : nullptr;
}

void file_action_message(WindowBase* owner, const char16_t* text, const char16_t* title, Picture* picture) {
  // Without an owner no message appears; the caller's return value is then the only sign of the
  // failure.
  if (owner) owner->message_box_wide(text, title, MessageFlag::IconError, picture);
}

}  // namespace

// ---- The menu and the commands ----

void FileBrowseEditbox::file_menu_begin() { context_menu().separator_add(); }

// The file items go in before the base class adds its own. A disabled box gets none of them, and a
// read-only one loses just the browse item.
bool FileBrowseEditbox::context_menu_build(Control* origin, int x, int y) {
  if (is_enabled()) {
    file_menu_begin();
    if (!is_read_only())
      context_menu().item_add("Browse for file\tCtrl+B", kCommandFileBrowse, &g_picture_browse, MenuOptionFlag::None);
    if (!text_is_blank()) {
      if (options.has(FileBoxOption::EditOffered))
        context_menu().item_add("Edit file", kCommandFileEdit, &g_picture_edit, MenuOptionFlag::None);
      if (options.has(FileBoxOption::OpenOffered))
        context_menu().item_add("Open file", kCommandFileOpen, &g_picture_open, MenuOptionFlag::None);
      if (options.has(FileBoxOption::PreviewOffered))
        context_menu().item_add("Preview file", kCommandFilePreview, &g_picture_preview, MenuOptionFlag::None);
      // This option works the other way round from its neighbours: copying is offered unless the
      // flag forbids it, while edit, open, preview and delete need a flag to appear.
      if (!options.has(FileBoxOption::NoCopy))
        context_menu().item_add("Copy file", kCommandFileCopy, &g_picture_copy, MenuOptionFlag::None);
      if (options.has(FileBoxOption::DeleteOffered))
        context_menu().item_add("Delete file", kCommandFileDelete, &g_picture_delete, MenuOptionFlag::None);
    }
    // Exploring stays possible with blank text when there is a base folder, because file_explore()
    // falls back on it.
    if (!text_is_blank() || base_folder_wide.length > 0)
      context_menu().item_add("Explore folder", kCommandFileExplore, &g_picture_explore, MenuOptionFlag::None);
    file_menu_end();
  }
  return PickerCombobox::context_menu_build(origin, x, y);
}

// True means that the command was recognised, not that it succeeded; the results of the actions
// are dropped, and the actions show their own messages. "View Log" and "Open File" run the same
// code and differ in the title and picture of the error box.
bool FileBrowseEditbox::command_dispatch(int32_t id) {
  switch (id) {
    case kCommandFileExplore: file_explore(); return true;
    case kCommandFileEdit: file_edit(); return true;
    case kCommandFileViewLog: file_open(u"View Log", &g_picture_log); return true;
    case kCommandFileCopy: file_copy(); return true;
    case kCommandFileBrowse: browse(FileBrowseFlag::None); return true;
    case kCommandFilePreview: file_preview(); return true;
    case kCommandFileDelete: file_delete(); return true;
    case kCommandFileOpen: file_open(u"Open File", &g_picture_open); return true;
    default: return PickerCombobox::command_dispatch(id);
  }
}

// ---- The actions ----

bool FileBrowseEditbox::file_explore() {
  String path;
  path_get_wide(&path);
  String folder;
  // A path ending in a separator is taken as a folder without checking that it exists. Otherwise
  // an existing folder is used as it stands, and "C:\data\a.txt" leads to the folder part of the
  // path.
  if (file_action_ends_with_separator(path) || folder_exists_w(path.w_str())) {
    folder = path;
  } else {
    path_folder_w(path, &folder);
    // A bare name such as "a.txt" has no folder part, so the base folder stands in for it.
    if (folder.length == 0) folder = base_folder_wide;
  }
  return folder_explore(file_action_window(this), folder, OpenFlag::None);
}

// Goes from the cheapest refusal to the start of the editor: no name, then nothing to edit, then a
// failed creation, then a failed start. True means that the editor was started.
bool FileBrowseEditbox::file_edit() {
  WindowBase* owner = file_action_window(this);
  String path;
  path_get_wide(&path);
  if (path.length == 0) {
    file_action_message(owner, u"Please specify a filename.", u"Edit File", &g_picture_edit);
    return false;
  }
  if (!file_exists_w(path.w_str()) || folder_exists_w(path.w_str())) {
    // The folder test is repeated so that a folder is refused even with EditCreates; without it
    // the code below would try to save a file under the folder's name.
    if (!options.has(FileBoxOption::EditCreates) || folder_exists_w(path.w_str())) {
      file_action_message(owner, u"The file does not exist.", u"Edit File", &g_picture_edit);
      return false;
    }
    // Creates the file with zero bytes, so that the editor has something to open. If the editor
    // then fails to start, the new file stays.
    FileResult result = file_save_w(path.w_str(), "", 0);
    if (result != kFileSuccess) {
      String reason;
      file_result_text_w(&reason, result);
      error_box_show_wide(owner, &g_picture_edit, file_action_failure(u"Unable to create file:", path, reason).w_str(),
                          u"Edit File");
      return false;
    }
  }
  String problem = file_editor_start(path);
  // file_editor_start() answers with the reason for a failure, so an empty text means success.
  if (problem.length == 0) return true;
  error_box_show_wide(owner, &g_picture_edit, file_action_failure(u"Unable to edit file:", path, problem).w_str(),
                      u"Edit File");
  return false;
}

// Unlike file_edit() this does not check for a missing file itself; whatever file_editor_start()
// reports becomes the reason in the error box. The title and picture serve that box alone.
bool FileBrowseEditbox::file_open(const char16_t* open_title, Picture* picture) {
  WindowBase* owner = file_action_window(this);
  String path;
  path_get_wide(&path);
  // With SeveralFiles the text may stand for more than one file, so the path is passed by address
  // for the chooser to fill in. If it returns false, the action ends without a message from here.
  if (options.has(FileBoxOption::SeveralFiles) &&
      !file_match_choose(owner, &path, wildcard_flags, nullptr, nullptr, &g_picture_open)) {
    return false;
  }
  String problem = file_editor_start(path);
  if (problem.length == 0) return true;
  error_box_show_wide(owner, picture, file_action_failure(u"Unable to open file:", path, problem).w_str(), open_title);
  return false;
}

// The extension decides the route: a name in kImageExtensions goes to the image preview, anything
// else is loaded whole and shown as text. "photo.png" is thus not tried as text, even when the
// image preview fails.
void FileBrowseEditbox::file_preview() {
  WindowBase* owner = file_action_window(this);
  String path;
  path_get_wide(&path);
  if (!file_exists_w(path.w_str()) || folder_exists_w(path.w_str())) {
    error_box_show_wide(owner, &g_picture_preview, file_action_with_path(u"The file \"", path, u"\" does not exist.").w_str(),
                        u"Error");
    return;
  }
  String ext;
  path_extension_w(path, &ext);
  for (const char16_t* image : kImageExtensions) {
    // The length test keeps a file without an extension out of the image branch, so it is shown as
    // text.
    if (ext.length > 0 && path_extension_is_w(path, image)) {
      // The image preview; a file the image door cannot read is reported.
      if (!image_preview_show(owner, path, nullptr) && !window_system_is_headless()) {
        error_box_show_wide(owner, &g_picture_preview,
                            file_action_with_path(u"Failed to preview image \"", path, u"\".").w_str(), u"Error");
      }
      return;
    }
  }
  String bytes;
  FileResult result = file_load_w(path.w_str(), &bytes);
  if (result != kFileSuccess) {
    String reason;
    file_result_text_w(&reason, result);
    String text = file_action_with_path(u"Failed to open file \"", path, u"\": ");
    text.append_string(reason);
    error_box_show_wide(owner, &g_picture_preview, text.w_str(), u"Error");
    return;
  }
  String wide;
  // If the conversion fails the text is emptied, and the window still opens with nothing in it.
  if (!bom_string_to_wide(bytes, &wide, 0)) wide.free();
  text_window_show(owner, "Preview", wide.w_str(), &g_picture_preview, TextWindowFlag::NoCaret | TextWindowFlag::Wide);
}

bool FileBrowseEditbox::file_copy() {
  // The check comes before the path is read, so a path that fails it does not reach the clipboard
  // call.
  if (!path_validate(FileCheck::MustExist, &g_picture_copy)) return false;
  String path;
  path_get_wide(&path);
  return clipboard_file_set(path);
}

// True only when the deletion went through; a refusal by the user and a failure both give false,
// but only the failure shows an error box. The box keeps its text after a successful deletion.
bool FileBrowseEditbox::file_delete() {
  if (!is_usable()) return false;
  if (text_is_blank()) {
    system_sound_hand_play();
    return false;
  }
  WindowBase* owner = file_action_window(this);
  String path;
  path_get_wide(&path);
  // The question comes after the blank test, so there is a path to name in it, and before anything
  // on disk changes.
  if (file_delete_declined(owner, path, u"Delete File", &g_picture_delete, DeleteFlag::None)) return false;
  if (file_delete_w(path.w_str(), kFileDeleteToTrash)) return true;
  // last_error_text_w() is an argument, so it is read before file_action_failure() starts building
  // the message; other system calls made in between could replace the error.
  error_box_show_wide(owner, &g_picture_delete, file_action_failure(u"Failed to delete file:", path, last_error_text_w()).w_str(),
                      u"Error");
  return false;
}

// ---- The read-only path box ----

FilepathEditbox::FilepathEditbox() {
  edit_options.add(EditOption::ReadOnly);
  // Both buttons share these options. Of their two commands this class handles kCommandFileExplore
  // itself, and command_dispatch() passes kCommandPathCopy on to Editbox.
  const FlagWord<FeatureOption> button_options =
      FeatureOption::NeedsContent | FeatureOption::SmallMargins | FeatureOption::InsideFrame;
  feature_button_add("", kCommandPathCopy, "Copy the filepath to the clipboard.", button_options, &g_picture_copy,
                     nullptr);
  feature_button_add("", kCommandFileExplore, "Open File Explorer to the folder that contains the file.",
                     button_options, &g_picture_explore, nullptr);
}

// Works like FileBrowseEditbox::file_explore(), but there is no base folder to fall back on, and
// the shown text has to go through path_from_person() before it can be used as a path.
bool FilepathEditbox::folder_explore() {
  String path;
  text_get_wide(path);
  path = path_from_person(path);
  // The last part is removed unless the text is marked or known as a folder: "C:\data\a.txt" loses
  // "a.txt", while "C:\data\" stays as it is.
  if (!file_action_ends_with_separator(path) && !folder_exists_w(path.w_str())) path_file_name_remove_w(&path);
  // The leading :: is required: this method has the same name and hides the global function, so
  // the call would not compile without it.
  return ::folder_explore(file_action_window(this), path, OpenFlag::None);
}

// The separator is added even when the box is blank; only the item depends on there being text.
bool FilepathEditbox::context_menu_build(Control* origin, int x, int y) {
  context_menu().separator_add();
  if (!text_is_blank())
    context_menu().item_add("Explore folder", kCommandFileExplore, &g_picture_explore, MenuOptionFlag::None);
  return Editbox::context_menu_build(origin, x, y);
}

bool FilepathEditbox::command_dispatch(int32_t id) {
  if (id == kCommandFileExplore) {
    // The result is dropped, so true is returned even when the folder could not be opened.
    folder_explore();
    return true;
  }
  return Editbox::command_dispatch(id);
}

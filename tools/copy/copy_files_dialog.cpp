// The Copy Files dialog and the operation around the copy.
#include "tools/copy/tw_copy_files_dialog.h"

#include <algorithm>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_varstore.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_ini.h"
#include "storage/tw_file_query.h"
#include "system/tw_error_text.h"
#include "system/tw_person_paths.h"
#include "tools/copy/tw_copy_files_report.h"
#include "tools/paths/tw_folder_browse_editbox.h"
#include "tools/paths/tw_path_box_text.h"
#include "tools/waiting/tw_choice_window.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"

namespace {

// Runs the Copy Files operation from dialog to report. files_copy first reports problems in the
// file specification, then sorts the caller's list and shows CopyFilesDialog in a loop until a
// usable destination folder is given or the person gives up. Editing the list leaves the loop's
// dialog standing, so the other choices survive. The paths are turned into UTF-8 Linux paths for
// files_copy_run, which works under a progress window, and its counts and text go to the report
// window. The hook held here is called each time the dialog is about to enter its loop.
CopyFilesDialogHook g_copy_files_hook = nullptr;

// A program path as the Linux path the copy works on (UTF-8).
std::string linux_path_of(const String& wide) {
  String person = path_for_person(wide);
  String utf8;
  wide_string_to_multibyte(person, &utf8, 65001, "?", 0);
  return std::string(utf8.c_str());
}

String wide_of_utf8(const std::string& text) {
  String wide;
  multibyte_to_wide(text.c_str(), static_cast<int>(text.size()), &wide, 65001);
  return wide;
}

}  // namespace

// Builds the form from top to bottom; NewRow starts a row, so the order of the calls is the order
// on screen. A null help_document also leaves out the Help button, and a null topic becomes an
// empty one.
CopyFilesDialog::CopyFilesDialog(const char* help_document, const char* help_topic_name) {
  title_set("Copy Files");
  if (help_document) {
    help_file_set(help_document);
    help_topic_set(help_topic_name ? help_topic_name : "");
  }
  settings_section = "FileCopy";
  settings_parts = ToolSettingsPart::Position;
  size_set(85, 19);
  form.text_add_large("Copy Files");
  form.text_add(LayoutFlag::NewRow, "Destination folder:");
  destination = form.folder_field_add_wide(LayoutFlag::NewRow);
  destination->balloon_help_set("Destination Folder", "The folder where the files should be copied to.", nullptr);
  destination->remembers = true;
  // Only a FolderBrowseEditbox has a title for its folder chooser; if the field is of another type
  // this step is skipped.
  if (auto* box = dynamic_cast<FolderBrowseEditbox*>(destination)) {
    box->title = String("Please choose the folder where the files should be copied to.");
  }
  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Replacement mode:");
  mode = form.drop_list_add(LayoutFlag::None);
  mode->balloon_help_set("Replacement Mode",
                         "Determines if existing files should always be replaced, never be replaced, or only be "
                         "replaced by a newer file.",
                         nullptr);
  // Position and data run in opposite directions: position 0 holds data 2, position 1 holds data 1
  // and position 2 holds data 0. mode_get and the settings go by the data, whereas entry_choose
  // takes a position.
  mode->list.entry_add("Always", 2, nullptr, ListAddFlag::None);
  mode->list.entry_add("If Newer", 1, nullptr, ListAddFlag::None);
  mode->list.entry_add("Never", 0, nullptr, ListAddFlag::None);
  // Position 1 is "If Newer", the choice that applies until settings are read.
  mode->entry_choose(1);
  keep_structure = form.checkbox_add(LayoutFlag::NewRow, "Keep folder structure");
  keep_structure->balloon_help_set("Keep Folder Structure",
                                   "If checked, the structure of subfolders is kept intact.  If unchecked, all files "
                                   "are copied into the target folder without regard to subfolders.",
                                   nullptr);
  keep_structure->checked_set(true);
  edit_list = form.button_add_picture(LayoutFlag::NewRow, "Edit File List", &g_picture_edit_list);
  edit_list->balloon_help_set("", "Edit which files will be copied.", nullptr);
  form.spacer_add(0.7, LayoutFlag::NewRow);
  FlagWord<ButtonRowFlag> row = ButtonRowFlag::Closable | ButtonRowFlag::SpacerBefore;
  if (help_document) row.add(ButtonRowFlag::HelpButton);
  button_row_add(row);
  form.focus_control = destination;
}

CopyFilesDialog::~CopyFilesDialog() { dialog_clear(); }

// The settings and the copy both read the folder through here, so they use the same trimmed text.
String CopyFilesDialog::destination_get() const {
  String text;
  destination->text_get_wide(text);
  return path_box_trim_wide(text);
}

// Translates the focused entry's data into the mode. With no valid entry focused the data counts
// as 1, which gives IfNewer; position 0, for example, has data 2 and gives Always.
CopyReplaceMode CopyFilesDialog::mode_get() const {
  const int32_t index = mode->entry_focused();
  const int32_t data = index >= 0 && index < static_cast<int32_t>(mode->list.entries.size())
                           ? mode->list.entries[static_cast<size_t>(index)].data
                           : 1;
  return data == 0 ? CopyReplaceMode::Never : data == 2 ? CopyReplaceMode::Always : CopyReplaceMode::IfNewer;
}

// The value run() returns when the Edit File List button ends it: the button's position in the
// form plus one. It is worked out from the form, so adding controls before the button needs no
// change in files_copy.
int32_t CopyFilesDialog::edit_list_exit() const { return form.control_index(edit_list) + 1; }

// Uses the moment of OK to put the destination into the remembered folders. Returning false raises
// no objection, so the dialog goes on to close; the folder itself is checked later, in files_copy.
bool CopyFilesDialog::ok_veto() {
  destination->history_add();
  return false;
}

// Serves both directions with one sequence of exchanges, so reading and writing use the same keys.
// The locals start with the current state; when reading, they are put back into the controls at
// the end.
void CopyFilesDialog::own_settings_exchange(VarStore& store) {
  String folder;
  int replacement = static_cast<int>(mode_get());
  bool keep = keep_structure->checked_get();
  if (store.writing) folder = destination_get();
  store.wide_string_exchange("CopyFilesTo", &folder);
  // The remembered folders as one value, escaped onto one line.
  auto* ini = dynamic_cast<IniStore*>(&store);
  // The escaping is switched on just for the history and then put back, so the values after it are
  // stored the way the store was set up.
  const bool escaped_before = ini && ini->escaped;
  if (ini) ini->escaped = true;
  destination->list_state_exchange(store, "History");
  if (ini) ini->escaped = escaped_before;
  store.int_exchange("ReplacementMode", &replacement);
  store.bool_exchange("KeepStructure", &keep);
  // Writing ends here; what follows changes the controls and belongs to reading alone.
  if (store.writing) return;
  // An empty stored folder leaves the text already in the box.
  if (folder.length_wide() > 0) destination->text_set_wide(folder.w_str());
  // The mode was stored as the enum's number and is looked up among the entries' data, so the two
  // numberings must stay equal. An unknown number leaves the current choice.
  const int32_t index = mode->list.index_of_data(replacement);
  if (index >= 0) mode->entry_choose(index);
  keep_structure->checked_set(keep);
}

// The hook runs first and can fill in, close or even destroy the dialog. is_alive is therefore
// asked before any member is touched. Without a real window system nobody could answer, so a
// dialog still open is cancelled.
void CopyFilesDialog::before_loop() {
  if (g_copy_files_hook) g_copy_files_hook(*this);
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

// Returns the former hook so that a caller can put it back afterwards; null removes the hook.
CopyFilesDialogHook copy_files_dialog_hook_set(CopyFilesDialogHook hook) {
  CopyFilesDialogHook previous = g_copy_files_hook;
  g_copy_files_hook = hook;
  return previous;
}

// Returns the number of files copied, which may be 0, or -1 when no copy was started. The caller's
// vector is changed in place: it is sorted, and files unchecked in the dialog are gone from it
// even if the dialog is then cancelled.
int files_copy(WindowBase* owner, std::vector<String>& files, const String* problems, Picture* icon,
               const String* destination, const char* help_document, const char* help_topic) {
  if (!icon) icon = &g_picture_copy;
  if (problems && problems->length_wide() > 0) {
    String text;
    text.assign_wide(u"The following problems occurred in the file specification.");
    if (!files.empty()) text.append_wide(u"  Continue anyway?");
    text.append_wide(u"\r\n\r\n");
    text.append_string(*problems);
    // With no files left there is nothing to continue with, so the problems are only shown.
    // Otherwise the person must agree, and without an owner to ask through, the answer counts as
    // no.
    if (files.empty()) {
      if (owner) owner->message_box_wide(text.w_str(), u"Copy Files", MessageFlag::None, icon);
      return -1;
    }
    if (!owner || !owner->confirm(text.w_str(), u"Copy Files", MessageFlag::None, icon)) return -1;
  }
  if (files.empty()) {
    if (owner) owner->message_box_wide(u"No files have been specified.", u"Copy Files", MessageFlag::None, icon);
    return -1;
  }
  std::sort(files.begin(), files.end(),
            [](const String& a, const String& b) { return a.compare_wide(b.w_str()) < 0; });
  std::vector<std::string> sources;
  std::string root;
  // sources and root are derived from files and must be rebuilt whenever files changes, since the
  // copy runs on sources and not on files.
  auto sources_make = [&] {
    sources.clear();
    for (const String& file : files) sources.push_back(linux_path_of(file));
    root = files_common_root(sources);
  };
  sources_make();

  CopyFilesDialog dialog(help_document, help_topic);
  dialog.icon_set(icon);
  dialog.keep_structure->enable(!root.empty());
  if (destination && destination->length_wide() > 0) dialog.destination->text_set_wide(destination->w_str());
  String folder;
  for (;;) {
    // The same dialog object is run again on each pass, so the entered folder and mode are still
    // there after an error message or a list edit.
    const int32_t exit = dialog.run(owner, "Copy Files");
    if (exit == dialog.edit_list_exit()) {
      // The files as the person reads them, all checked; the unchecked
      // ones leave the list.
      std::vector<String> shown;
      for (const String& file : files) shown.push_back(path_for_person(file));
      // The chooser edits a copy; shown stays complete and parallel to files, which the matching
      // below depends on.
      std::vector<String> kept = shown;
      ChoiceWindow choice(true);
      if (choice.list_edit(&dialog, u"Edit File List", u"Only files with a checkmark will be copied.", &kept,
                           ChoiceFlag::AllChecked | ChoiceFlag::RemoveUnchecked | ChoiceFlag::Wide)) {
        std::vector<String> remaining;
        size_t k = 0;
        // Walks both lists together, relying on kept having the order of shown. With A, B, C shown
        // and A, C kept, A matches and k becomes 1, B differs from C and is dropped, then C
        // matches. The original entries of files are kept, not their display text.
        for (size_t i = 0; i < files.size(); ++i) {
          if (k < kept.size() && kept[k].compare_wide(shown[i].w_str()) == 0) {
            remaining.push_back(files[i]);
            ++k;
          }
        }
        files = std::move(remaining);
        if (files.empty()) {
          dialog.message_box_wide(u"No files have been specified.", u"Copy Files", MessageFlag::None, icon);
          return -1;
        }
        sources_make();
        dialog.keep_structure->enable(!root.empty());
      }
      continue;
    }
    if (exit != Dialog::kExitOk) return -1;
    folder = dialog.destination_get();
    if (folder.length_wide() == 0) {
      dialog.error_show("You must specify the destination folder.", "Error");
      continue;
    }
    // The loop is left only with a folder that exists or has just been created. Declining the
    // creation, or a failure to create, brings the dialog back.
    if (folder_exists_w(folder.w_str())) break;
    String question;
    question.assign_wide(u"The destination folder \"");
    question.append_string(path_for_person(folder));
    question.append_wide(u"\" does not exist.  Would you like to create it?");
    if (!dialog.confirm(question.w_str(), u"Copy Files", MessageFlag::None, icon)) continue;
    if (folder_create_w(folder.w_str())) break;
    String failure;
    failure.assign_wide(u"Failed to create the destination folder.\r\n\r\n");
    failure.append_string(last_error_text_w());
    dialog.message_box_wide(failure.w_str(), u"Copy Files", MessageFlag::None, icon);
  }
  const CopyReplaceMode mode = dialog.mode_get();
  // A disabled checkbox can still be checked, so its state counts only while it is enabled.
  const bool keep = dialog.keep_structure->is_enabled() && dialog.keep_structure->checked_get();

  progress_open(owner, "Copy Files", "Copying...", icon, ProgressFlag::LargeHeading);
  // The callback runs before each file: it shows the path, then returns progress_step's answer,
  // where true makes files_copy_run stop.
  FilesCopyResult result = files_copy_run(sources, linux_path_of(folder), mode, keep,
                                          [](double fraction, const std::string& path) {
                                            progress_text_set_wide(wide_of_utf8(path));
                                            return progress_step(fraction, "Abort the operation?");
                                          });
  progress_close();
  // The report is shown after an aborted run too, since files_copy_run returns its text and counts
  // either way.
  copy_files_report_show(owner, icon, wide_of_utf8(result.report), result.counts.copied, result.counts.errors);
  return result.counts.copied;
}

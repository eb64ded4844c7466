// The file picker's commands (accept, the folder commands, copy the file
// list, select, universal time, the splitter), its menus and settings,
// running it, and the door of the system's dialogs to the pickers.
#include <algorithm>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/plain/tw_plain.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "core/tw_list.h"
#include "core/tw_varstore.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_sound.h"
#include "system/tw_clipboard.h"
#include "system/tw_message_pump.h"
#include "system/tw_person_paths.h"
#include "tools/pickers/tw_directory_picker.h"
#include "tools/pickers/tw_file_picker.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tw_framework.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Turns what is chosen in the table, the path field or the folder tree into an answer path, and
// runs the window in which it is chosen. Commands arrive at command(), which sends Ok to accept();
// that takes the text from answer_build(), tests it against the flags and stores it through
// result_ just before the base dialog gets Ok. Events of the tree and the table run the other way
// and bring the path field up to date. A run sets the request before the window is created, then
// opens the start path and enters the modal loop. The two hooks are shared by all runs: one
// answers in place of a window, the other is handed the picker before its loop.
FilePickAnswerHook g_file_answer_hook = nullptr;
// Besides being called from before_loop(), a hook set here lets a headless run create its window
// at all.
FilePickerWindowHook g_file_window_hook = nullptr;

std::u16string answer_text(const String& s) { return s.length ? std::u16string(s.w_str()) : std::u16string(); }

bool answer_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// GA_ROOT climbs from a child control to its top-level window, so a request may name either one.
// The result is null when there is no owner or when the root is not a living window of the
// framework.
WindowBase* dialog_owner_of(HWND owner) {
  WindowBase* window = owner ? window_from_hwnd(GetAncestor(owner, GA_ROOT)) : nullptr;
  return WindowBase::is_alive(window) ? window : nullptr;
}

}  // namespace

// Builds the answer in one of three ways: from the focused folder, from several rows, or from the
// typed text. The answer is emptied first, so a false return leaves it empty. Several paths are
// joined by "\r\n" with none after the last.
bool FilePicker::answer_build(String& answer) {
  answer.free();
  std::vector<int32_t> rows = rows_selected();
  std::u16string text;
  // With no row selected, a picker that allows folders answers with the tree's folder and ignores
  // the typed text, also when Multiple is set. accept() repeats this condition, so the two must
  // change together.
  if (rows.empty() && flags_.has(FilePickerFlag::FolderAllowed)) {
    String folder = tree->path_get();
    if (folder.is_empty()) return false;
    if (flags_.has(FilePickerFlag::FolderItself)) {
      text = answer_text(folder);
      // The folder itself is answered with a closing separator: "C:\work" becomes "C:\work\",
      // while "C:\" stays as it is.
      if (!text.empty() && text.back() != u'\\') text.push_back(u'\\');
    } else {
      String pattern = folder;
      path_append_w(&pattern, u"*.*");
      List<String> listed;
      // Files of the folders below are included unless OwnFilesOnly is set.
      uint32_t list_flags = flags_.has(FilePickerFlag::OwnFilesOnly) ? 0 : kListRecursive;
      folder_list_paths_w(pattern, collection_sink<String>(listed), list_flags, nullptr, nullptr);
      std::vector<String> paths(static_cast<size_t>(listed.count));
      if (!paths.empty()) listed.copy_to(paths.data());
      for (const String& p : paths) text += answer_text(p) + u"\r\n";
      // Cuts the last line break: "a" and "b" were collected as "a\r\nb\r\n" and leave as
      // "a\r\nb". The size test keeps an empty listing from wrapping below zero; it then fails at
      // the empty check further down.
      if (text.size() >= 2) text.resize(text.size() - 2);
    }
  } else if (flags_.has(FilePickerFlag::Multiple)) {
    String folder = tree->path_get();
    for (int32_t row : rows) {
      String joined;
      path_join_w(&joined, folder.w_str(), table->cell_display_text_get(row, column_of(kFileColumnName)).w_str());
      text += answer_text(joined) + u"\r\n";
    }
    // No row gave a path, so the typed text stands in for the selection.
    if (text.empty()) {
      String typed;
      path_field->text_get_wide(typed);
      text = path_from_person(answer_text(typed));
    } else {
      // Text that is not empty here ends with the line break of the last row, so two characters
      // can be cut without a size test.
      text.resize(text.size() - 2);
    }
  } else {
    String typed;
    path_field->text_get_wide(typed);
    text = answer_text(typed);
    // The range from a up to, but without, b is kept. For "  a.txt " a stops at 2 and b at 7,
    // which leaves the five characters of "a.txt"; a field of blanks only ends with a equal to b
    // and gives no answer.
    size_t a = 0, b = text.size();
    while (a < b && answer_blank(text[a])) ++a;
    while (b > a && answer_blank(text[b - 1])) --b;
    text = text.substr(a, b - a);
    if (!text.empty()) {
      // The field holds a person's path: a relative one (a bare name,
      // "sub/name") lies in the focused folder.
      text = path_from_person(text);
      // An absolute path is kept. A relative one is kept as typed too when the tree has no folder
      // or when the joining fails.
      const String folder = tree->path_get();
      if (!path_is_absolute_w(text.c_str()) && !folder.is_empty()) {
        String absolute;
        absolute.assign_wide(text.c_str());
        if (path_make_absolute_w(&absolute, folder, 0)) text = answer_text(absolute);
      }
    }
  }
  if (text.empty()) return false;
  answer.assign_wide(text.c_str());
  // Callers without the Wide flag get the narrow form, which is why accept() widens it again
  // before it asks the disk.
  if (!flags_.has(FilePickerFlag::Wide)) path_narrow(&answer);
  return true;
}

// Closes the dialog with Ok only when an answer stands. Each refusal returns before *result_ is
// written, so the caller's path stays untouched and the window stays open.
void FilePicker::accept() {
  // Without a place for the result there is nothing to build or test.
  if (!result_) {
    ToolDialog::command(kCommandOk);
    return;
  }
  String answer;
  if (!answer_build(answer)) {
    system_sound_hand_play();
    return;
  }
  // The same condition under which answer_build() took the folder. Such an answer, like one with
  // several paths in one string, must skip the tests for a single file.
  const bool folder_answers = flags_.has(FilePickerFlag::FolderAllowed) && rows_selected().empty();
  if (!flags_.has(FilePickerFlag::Multiple) && !folder_answers) {
    // The answer is a file: a folder typed into the field (or a path
    // ending in "/") opens in the tree instead, whatever row is chosen.
    String wide = answer;
    if (!flags_.has(FilePickerFlag::Wide)) path_to_wide(answer, &wide);
    const std::u16string typed = answer_text(wide);
    // A closing separator means a folder even when none exists there; folder_open() then returns
    // false and the sound plays.
    const bool ends_folder = !typed.empty() && (typed.back() == u'\\' || typed.back() == u'/');
    if (ends_folder || folder_exists_w(wide.w_str())) {
      if (!folder_open(wide)) system_sound_hand_play();
      return;
    }
    // Only a single file answer gets as far as this test.
    if (flags_.has(FilePickerFlag::MustExist) && !file_exists_w(wide.w_str())) {
      system_sound_hand_play();
      return;
    }
  }
  *result_ = answer;
  ToolDialog::command(kCommandOk);
}

// Opens the folder in the tree and tells whether the tree really got there. path_open() may stop
// at the nearest folder it finds, so its own result is not enough. True is also returned when the
// picker or the tree went away meanwhile, so that the caller does nothing more.
bool FilePicker::folder_open(const String& wide_folder) {
  if (!folder_exists_w(wide_folder.w_str())) return false;
  // Taken before the call because moving the focus runs handlers that may end the tree.
  ControlRef self(tree);
  tree->path_open(wide_folder);
  if (!WindowBase::is_alive(this) || !self.alive()) return true;
  // The field shows the folder opened (with a save's proposed name) again,
  // also when the tree stood there already.
  path_field_update();
  // Reached when the tree stands on the folder itself (names compare
  // exactly, as the tree's do).
  auto bare = [](String path) {
    // Closing separators are dropped before comparing, so "C:\a\" equals "C:\a". The limit of
    // three characters keeps the one in "C:\".
    path_canonicalize_w(&path);
    std::u16string text = answer_text(path);
    while (text.size() > 3 && (text.back() == u'\\' || text.back() == u'/')) text.pop_back();
    return text;
  };
  return bare(tree->path_get()) == bare(wide_folder);
}

// Copies one name per line, the last line ending with a break as well, unlike the lists of
// answer_build(). The rows are gathered before the question is shown.
void FilePicker::file_list_copy() {
  std::vector<int32_t> rows = rows_selected();
  if (rows.empty()) return;
  ControlRef self(table);
  String question;
  question.assign_wide(
      u"This tool will copy the names of all selected files to the clipboard (one filename per line).\r\n\r\n"
      u"Do you want to include the full path to each file?");
  // The result is the index of the button: 0 is Yes and adds the folder to each name, any other
  // value copies bare names.
  int answer = button_message_show(this, &g_picture_copy, u"Copy File List To Clipboard", question, {u"`Yes", u"`No"}, 1);
  // The question runs its own message loop, during which the table may have gone.
  if (!self.alive()) return;
  String folder = tree->path_get();
  String text;
  for (int32_t row : rows) {
    String name = table->cell_display_text_get(row, column_of(kFileColumnName));
    if (answer == 0) {
      String joined;
      path_join_w(&joined, folder.w_str(), name.w_str());
      name = joined;
    }
    text.append_string(name);
    text.append_wide(u"\r\n");
  }
  clipboard_unicode_text_set(text, 0);
}

// The heading and the rows change together, so the dates shown match the name of their column.
void FilePicker::universal_time_toggle() {
  universal_time_ = !universal_time_;
  table->column_name_set(column_of(kFileColumnDate), universal_time() ? "Date (UTC)" : "Date");
  table_refresh();
}

// Gives the tree its natural width plus one hundredth of the space, at most half. With 1000 pixels
// available, a tree of 200 gets 0.21; one of 700 would get 0.71 and is held at 0.5.
void FilePicker::splitter_minimize() {
  if (!hwnd() || IsIconic(hwnd()) || !splitter || !tree) return;
  const int available = client_size_get().width + 1 - splitter->natural_width_get();
  // Keeps the division below from a zero or negative width.
  if (available <= 0) return;
  double fraction = static_cast<double>(tree->natural_width_get()) / available + 0.01;
  splitter->fraction_set(std::min(fraction, 0.5));
}

// Handles the picker's own commands and passes others to the base. Several of them open windows or
// move the focus, which can end the picker, so is_alive() is asked before members are touched
// again.
void FilePicker::command(int id) {
  switch (id) {
    // accept() ends by calling the base's command() directly; going through this one would bring
    // it back here.
    case kCommandOk: accept(); return;
    case kCommandFileTableFill: table_fill(); return;
    case kCommandPathBarFolder:
      if (!path_bar_target_.is_empty()) tree->path_open(path_bar_target_);
      return;
    case kCommandFileListCopy: file_list_copy(); return;
    case kCommandFilesSelectAll:
    case kCommandFilesDeselectAll:
      if (flags_.has(FilePickerFlag::Multiple)) {
        table->select_all(id == kCommandFilesSelectAll, TableSelectFlag::None);
        if (WindowBase::is_alive(this)) path_field_update();
      }
      return;
    case kCommandUniversalTime:
      if (!flags_.has(FilePickerFlag::AlwaysUtc)) universal_time_toggle();
      return;
    case kCommandSplitterMinimize: splitter_minimize(); return;
    case kCommandNetworkSearch:
      // The search runs once per picker: afterwards NoNetwork is set and the tree's first feature
      // button goes, whatever the search returned.
      if (flags_.has(FilePickerFlag::NoNetwork)) return;
      tree->network_search(true);
      if (!WindowBase::is_alive(this)) return;
      flags_.add(FilePickerFlag::NoNetwork);
      if (!tree->feature_buttons().empty()) tree->feature_button_remove(0);
      return;
    case kCommandFolderCreate:
      tree->folder_create_ask(this);
      if (WindowBase::is_alive(this)) states_refresh();
      return;
    case kCommandFolderDelete:
      // The table is filled again only when a folder was really deleted, while the path field is
      // updated in either case.
      if (tree->folder_delete_ask(this) && WindowBase::is_alive(this)) table_refresh();
      if (WindowBase::is_alive(this)) path_field_update();
      return;
    default: break;
  }
  ToolDialog::command(id);
}

void FilePicker::tree_focus_changed(TreeControl* changed, TreeControlBranch* old_branch, int32_t reason) {
  ToolDialog::tree_focus_changed(changed, old_branch, reason);
  if (changed != tree) return;
  path_field_update();
  table_refresh();
}

// Only entering a cell counts, since leaving one is followed by its own event if another is
// entered. While updating_ is set the field is left alone.
void FilePicker::table_cell_focus(TableControl* focused, int32_t row, int32_t column, bool entering) {
  ToolDialog::table_cell_focus(focused, row, column, entering);
  if (focused == table && entering && !updating_) path_field_update();
}

// The base decides whether the selection is taken; the field is updated without changing that
// verdict.
bool FilePicker::table_selection(TableControl* changed, int32_t row, int32_t column, int32_t state) {
  bool taken = ToolDialog::table_selection(changed, row, column, state);
  if (changed == table && !updating_) path_field_update();
  return taken;
}

// A double click accepts in a single-file picker only. Ok is posted rather than run here, so the
// table finishes handling the click before the dialog can close.
bool FilePicker::table_cell_double_click(TableControl* clicked, int32_t row, int32_t column) {
  if (clicked != table || flags_.has(FilePickerFlag::Multiple)) {
    return ToolDialog::table_cell_double_click(clicked, row, column);
  }
  if (hwnd()) PostMessageW(hwnd(), WM_COMMAND, kCommandOk, 0);
  return true;
}

void FilePicker::control_edit_ends(Control* control) {
  ToolDialog::control_edit_ends(control);
  if (control == path_field) states_refresh();
}

// Select and deselect depend on the count: with 3 of 10 rows selected both are offered, with 10 of
// 10 only deselect, with none only select.
void FilePicker::control_menu_extend(Control* control, Menu& menu) {
  ToolDialog::control_menu_extend(control, menu);
  if (control == tree) {
    tree->menu_items_add(menu);
    return;
  }
  if (control != table) return;
  const size_t selected = rows_selected().size();
  if (selected > 0) menu.option_add("Copy file list to clipboard", kCommandFileListCopy, &g_picture_copy);
  if (flags_.has(FilePickerFlag::Multiple)) {
    if (selected > 0) menu.option_add("Deselect all files", kCommandFilesDeselectAll, nullptr);
    if (static_cast<int32_t>(selected) < table->row_count()) {
      menu.option_add("Select all files", kCommandFilesSelectAll, nullptr);
    }
  }
}

// The menu gets the address of universal_time_, so its check mark follows the member and the
// picker must outlive the menu.
void FilePicker::window_menu_extend(Menu* menu) {
  if (!flags_.has(FilePickerFlag::AlwaysUtc)) menu->option_add_with_data("Universal time", kCommandUniversalTime, &universal_time_);
}

// One call serves loading and saving. The heading is set only after loading, when the value may
// have changed. A picker fixed to UTC leaves the stored choice alone.
void FilePicker::own_settings_exchange(VarStore& store) {
  if (flags_.has(FilePickerFlag::AlwaysUtc)) return;
  store.bool_exchange("UTC", &universal_time_);
  if (!store.writing && table) table->column_name_set(column_of(kFileColumnDate), universal_time() ? "Date (UTC)" : "Date");
}

void FilePicker::activate(bool active) {
  ToolDialog::activate(active);
  // Back from elsewhere: folders made or removed meanwhile show.
  if (active && WindowBase::is_alive(this) && tree) tree->branch_refresh(tree->focus_get());
}

// With no screen nobody could close the window, so it is cancelled once the hook has had its turn.
// The tests come after the hook because it may have closed or ended the picker itself.
void FilePicker::before_loop() {
  if (g_file_window_hook) g_file_window_hook(*this);
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

// True means that the dialog ended with Ok; a cancelled, refused or failed run gives false.
bool file_picker_run_wide(WindowBase* owner, String* path, const char16_t* title, FlagWord<FilePickerFlag> flags,
                          const std::vector<std::u16string>& patterns) {
  // The answering hook comes before everything else, so it works headless too. A null path gives
  // false without calling it.
  if (g_file_answer_hook) return path && g_file_answer_hook(owner, *path, flags);
  if (window_system_is_headless() && !g_file_window_hook) return false;
  FilePicker picker;
  picker.request_set(path, flags, patterns);
  if (title && *title) picker.title_set_wide(title);
  picker.owner_link_set(owner ? owner->root_owner() : nullptr);
  if (!picker.create(picker.state_words().style.with(WindowStyle::KeepSize))) return false;
  picker.start_path_open();
  picker.path_field_update();
  return picker.modal_loop() == Dialog::kExitOk;
}

// A null title is passed on as null, which leaves the picker's own title in place.
bool file_picker_run(WindowBase* owner, String* path, const char* title, FlagWord<FilePickerFlag> flags,
                     const std::vector<std::u16string>& patterns) {
  String wide_title;
  if (title) wide_title.assign_wide(std::u16string(title, title + std::char_traits<char>::length(title)).c_str());
  return file_picker_run_wide(owner, path, title ? wide_title.w_str() : nullptr, flags, patterns);
}

// A request for a folder goes to the directory picker, and its other kind bits are not looked at.
// For files the bits become flags, with Wide added so the path comes back wide.
bool framework_picker_ask(const PathPromptRequest& request, String* path) {
  WindowBase* owner = dialog_owner_of(request.owner);
  if (request.kind & kPathPromptFolder) return directory_pick(owner, path, request.title.c_str());
  FlagWord<FilePickerFlag> flags = FilePickerFlag::Wide;
  if (request.kind & kPathPromptMultiple) flags.add(FilePickerFlag::Multiple);
  if (request.kind & kPathPromptSave) flags.add(FilePickerFlag::Save);
  if (request.kind & kPathPromptMustExist) flags.add(FilePickerFlag::MustExist);
  return file_picker_run_wide(owner, path, request.title.empty() ? nullptr : request.title.c_str(), flags,
                              file_filter_patterns(request.filter));
}

// Returns the hook that was set before, so a caller can put it back afterwards.
FilePickAnswerHook file_pick_answer_hook_set(FilePickAnswerHook hook) {
  FilePickAnswerHook previous = g_file_answer_hook;
  g_file_answer_hook = hook;
  return previous;
}

FilePickerWindowHook file_picker_window_hook_set(FilePickerWindowHook hook) {
  FilePickerWindowHook previous = g_file_window_hook;
  g_file_window_hook = hook;
  return previous;
}

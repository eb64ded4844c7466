// The file list box: construction, browsing, drops, the list build and
// the menu, commands and keys. Its actions on the list are in
// tools/paths/file_list_actions.cpp.
#include "tools/paths/tw_file_list_editbox.h"

#include <climits>

#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_file_query.h"
#include "storage/tw_file_spec_expand.h"
#include "storage/tw_path.h"
#include "system/tw_person_paths.h"
#include "system/tw_shell.h"
#include "tools/paths/tw_path_box_hooks.h"
#include "tools/paths/tw_path_box_text.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tw_keys.h"
#include "window/tw_window.h"

namespace {

constexpr int32_t kFileListTextLimit = 1048576;

// The walk's test of the progress window: every entry is taken until Abort
// was pressed; the window's messages are dispatched now and then meanwhile.
int flist_walk_cancel_test(const FileInfo&, const String&, void* user) {
  // user is the progress window that list_build stores as filter_user together with this function.
  // It is used without a null test, so the two must be set as a pair.
  return static_cast<ProgressWindow*>(user)->keep_alive() ? kFilterAbort : kFilterTake;
}

// The subfolder switch at a piece's end, which is no part of its path.
constexpr char16_t kSubfolderSwitch[] = u" /s";

bool flist_piece_ends_with_switch(const String& piece) {
  int n = piece.length_wide();
  // Shorter texts cannot hold the switch, and the test keeps the pointer below from starting
  // before the text. The blank is part of the match: "docs /S" has the switch, "docs/s" does not.
  if (n < 3) return false;
  const char16_t* p = piece.w_str() + n - 3;
  return p[0] == u' ' && p[1] == u'/' && (p[2] == u's' || p[2] == u'S');
}

// One ";"- or line-separated piece in the program's form; blanks around it
// and a trailing " /s" are kept as they are.
void flist_piece_append(String& out, const char16_t* p, int n) {
  // a and b mark the piece without its blanks. "  C:\docs /S " is put out as two blanks, the
  // converted "C:\docs", " /s" and one blank, so the switch comes out in lower case.
  int a = 0, b = n;
  while (a < b && path_box_blank(p[a])) ++a;
  while (b > a && path_box_blank(p[b - 1])) --b;
  out.append_wide(p, a);
  String piece;
  piece.assign_wide(p + a, b - a);
  bool subfolders = flist_piece_ends_with_switch(piece);
  // length counts bytes, so the three characters of " /s" are six. They are cut off before the
  // conversion so that the "/" of the switch is not taken as part of the path.
  if (subfolders) piece.set_length(piece.length - 6);
  // A comment line stays as it is.
  if (piece.length_wide() > 0 && piece.w_str()[0] != u';') piece = path_from_person(piece);
  out.append_string(piece);
  if (subfolders) out.append_wide(kSubfolderSwitch);
  out.append_wide(p + b, n - b);
}

String flist_box_wide(const char16_t* text) {
  String out;
  out.assign_wide(text);
  return out;
}

}  // namespace

FileListEditbox::FileListEditbox() {
  edit_options.add(EditOption::AcceptsFiles);
  edit_options3.add(EditOption3::DropLinesKept);
  multiline_set(true);
  // Without wrapping a long path stays on one row, so rows and list lines match.
  word_wrap_set(false);
  limit_set(kFileListTextLimit);
  drop_mode = DropMode::PathsAtEnd;
  hint.assign_wide(u"Drop or paste files here, or click Browse.");
  picture_set(&g_picture_open);
  browse_button_setup();
}

// A new setting must be added to this list or copies will lose it. The browse button is left out:
// the body adds one that belongs to this box, since the other box keeps its own.
FileListEditbox::FileListEditbox(const FileListEditbox& other)
    : Editbox(other),
      options(other.options),
      list_flags(other.list_flags),
      title(other.title),
      title_wide(other.title_wide),
      base_folder(other.base_folder),
      base_folder_wide(other.base_folder_wide),
      count_lines(other.count_lines),
      browse_mode(other.browse_mode),
      filter_list(other.filter_list),
      filter_list_wide(other.filter_list_wide),
      folder_pattern(other.folder_pattern) {
  drop_mode = other.drop_mode;
  browse_button_setup();
}

void FileListEditbox::browse_button_setup() {
  // The button starts with a picture and no caption; the result is kept so that browse_caption_set
  // can add one later.
  browse_button = feature_button_add("", kCommandListBrowse,
                                     "Browse the hard drive for one or more files to add to the list.",
                                     FeatureOption::NoMargins, &g_picture_browse, nullptr);
}

void FileListEditbox::browse_caption_set() {
  if (!browse_button) return;
  browse_button->text_set("Browse");
  // A new caption changes the button's width, so the box is laid out again, but only when it is on
  // display.
  if (is_displayed()) {
    layout_request();
    invalidate();
  }
}

void FileListEditbox::title_set(const char* text_8bit) {
  title = text_8bit ? text_8bit : "";
  // A failed conversion empties the wide title, and browse then falls back to "Choose File".
  if (!multibyte_to_wide(title.c_str(), INT_MAX, &title_wide, code_page_get())) title_wide.free();
}

void FileListEditbox::base_folder_set_wide(const char16_t* folder) {
  base_folder_wide.assign_wide(folder ? folder : u"");
  path_from_wide(base_folder_wide, &base_folder, code_page_get());
}

String FileListEditbox::relative_to_base(const String& path) {
  String out = path;
  // Works on a copy, so the caller's path stays as it was. Without a base folder the path is
  // returned unchanged.
  if (base_folder_wide.length > 0) path_is_in_folder_w(&out, base_folder_wide);
  return out;
}

void FileListEditbox::prepare() {
  // Browsing, drops and the three list actions call this before they use the base folder, so that
  // the window's hook can still change the settings for the action to come.
  if (PathBoxWindowHooks* hooks = path_box_window_hooks(*this)) hooks->file_list_before(this);
}

// ---- Browse ----

bool FileListEditbox::browse(FlagWord<FileListBrowseFlag> flags) {
  // The window is required here because its dialog owner is read further down without another
  // test.
  if ((!is_enabled() && !flags.has(FileListBrowseFlag::WhenDisabled)) || is_read_only() || !window()) return false;
  path_box_balloon_hide(*this);
  prepare();
  String start = base_folder_wide;
  // The hook may replace the starting folder or, with true, end the browse. An empty start after
  // it means the first line of the box is used instead.
  if (browse_before(start)) return false;
  if (start.length == 0) {
    // The folder of the first line.
    String all;
    text_get_wide(all);
    int end = 0;
    while (end < all.length_wide() && all.w_str()[end] != u'\r' && all.w_str()[end] != u'\n') ++end;
    String first;
    first.assign_wide(all.w_str(), end);
    first = path_from_person(path_box_trim_wide(first));
    path_folder_w(first, &start);
  }
  // The closing "\" marks the start as a folder and not as a file name.
  if (start.length > 0 && start.w_str()[start.length_wide() - 1] != u'\\') start.append_wchar(u'\\');
  String list = path_box_filter_list(filter_list_wide, filter_list, file_filter, code_page_get());
  WindowBase* owner = window()->dialog_owner();
  // The hook and the dialog can destroy the box, so the reference is tested after each before a
  // member is used.
  ControlRef self(this);
  String extension;
  if (PathBoxWindowHooks* hooks = path_box_window_hooks(*this)) {
    if (hooks->control_file_dialog_before(this, start, list, extension) || !self.alive()) return false;
    // A hook may have emptied the filter list; a plain one built from no settings then takes its
    // place, so the dialog does not get an empty list.
    if (list.length == 0) list = path_box_filter_list(nullptr, nullptr, String(), code_page_get());
  }
  const FlagWord<FileDialogFlag> dialog_flags = FileDialogFlag::Multiple | FileDialogFlag::FullPaths |
                                                FileDialogFlag::Lines | FileDialogFlag::MustExist |
                                                FileDialogFlag::NotRecent;
  // start is both the starting folder and the result: on success it holds the chosen files, one to
  // a line, which browse_take splits again.
  if (!file_dialog(owner ? owner->hwnd() : nullptr, dialog_flags, &start, list.w_str(),
                   extension.length ? extension.w_str() : nullptr,
                   title_wide.length ? title_wide.w_str() : u"Choose File") ||
      !self.alive()) {
    return false;
  }
  return browse_take(start, flags);
}

bool FileListEditbox::browse_take(const String& lines, FlagWord<FileListBrowseFlag> flags) {
  String chosen = lines;
  if (browse_after(chosen)) return false;
  // Each chosen line as a person reads it, relative to the base when asked.
  String shown;
  // The hook runs again after the dialog, because the base folder it may set is about to be used
  // for each line.
  if (options.has(FileListOption::RelativeToBase)) prepare();
  const char16_t* p = chosen.w_str();
  int n = chosen.length_wide();
  int i = 0;
  // One run of "\r" and "\n" ends a line however long it is, so "\r\n" does not produce an empty
  // entry between two paths.
  while (i < n) {
    int start = i;
    while (i < n && p[i] != u'\r' && p[i] != u'\n') ++i;
    String line;
    line.assign_wide(p + start, i - start);
    if (options.has(FileListOption::RelativeToBase)) line = relative_to_base(line);
    if (line.length > 0) {
      if (shown.length > 0) shown.append_wide(u"\r\n");
      shown.append_string(path_for_person(line));
    }
    while (i < n && (p[i] == u'\r' || p[i] == u'\n')) ++i;
  }
  String units;
  units_from(shown, TextWidth::Wide, units);
  // With Replace the selection is dropped first, so the insert below is passed over and the whole
  // text is replaced.
  if (flags.has(FileListBrowseFlag::Replace)) selection_cancel();
  // A selection is the only part replaced; the rest of the list stays where it is.
  if (selection_exists() && !selection_empty()) {
    return text_insert(std::move(units), InsertFlag::OwnWidth, InsertSelect::CaretAfter);
  }
  String text_now;
  text_get_wide(text_now);
  String result;
  if (!flags.has(FileListBrowseFlag::Replace)) {
    result = text_now;
    // Blanks and empty lines at the end go first, so that the new paths follow directly. "a.txt"
    // with two line breaks after it and a choice of "b.txt" give "a.txt", "b.txt" and a single
    // break at the end.
    result.trim_right_chars_wide(u" \t\r\n");
    if (result.length > 0) result.append_wide(u"\r\n");
  }
  result.append_string(shown);
  result.append_wide(u"\r\n");
  String new_units;
  units_from(result, TextWidth::Wide, new_units);
  change_begin(false);
  // change_begin(false) leaves undo to this call, which must come before the replacement to hold
  // the old text.
  undo_snapshot();
  text_replace_whole(std::move(new_units), text_width);
  caret_to_end();
  change_end();
  return true;
}

// ---- Drops ----

bool FileListEditbox::files_dropped_hook(const std::vector<String>& wide_paths, FlagWord<DropFlag> flags) {
  // files_drop below can come back to this hook. dropping_ is set by then, so the second call
  // returns false and the editbox does the drop itself.
  if (dropping_ || wide_paths.empty()) return false;
  prepare();
  std::vector<String> taken;
  taken.reserve(wide_paths.size());
  const bool relative = options.has(FileListOption::RelativeToBase) && base_folder_wide.length > 0;
  for (const String& path : wide_paths) {
    // Folders keep their full path even when files are made relative to the base.
    taken.push_back(relative && !folder_exists_w(path.w_str()) ? relative_to_base(path) : path);
  }
  // The paths go at the end, one a line: a last line without its break is
  // ended first, so that the first path starts a line of its own.
  if (!(selection_exists() && !selection_empty())) {
    String now;
    text_get_wide(now);
    int n = now.length_wide();
    if (n > 0 && now.w_str()[n - 1] != u'\n' && now.w_str()[n - 1] != u'\r') {
      String units;
      units_from(flist_box_wide(u"\r\n"), TextWidth::Wide, units);
      // The caret moves to the end before the line break goes in; otherwise the break would split
      // the line the person was on.
      caret_to_end();
      text_insert(std::move(units), InsertFlag::OwnWidth, InsertSelect::CaretAfter);
    }
  }
  // The editbox's own drop, with these paths.
  dropping_ = true;
  ControlRef self(this);
  files_drop(taken, nullptr, nullptr, nullptr, flags);
  // The drop may have destroyed the box, so the flag is reset only while it is alive.
  if (self.alive()) dropping_ = false;
  return true;
}

// ---- The list ----

String FileListEditbox::spec_text() const {
  // An 8-bit text is widened entry by entry (each may be in "|" form).
  String all;
  if (is_wide()) {
    all = text;
  } else {
    path_list_widen_text(text, &all, code_page_get());
  }
  String out;
  const char16_t* p = all.w_str();
  int n = all.length_wide();
  int start = 0;
  // The loop runs one step past the text, so that the last piece, which has no separator after it,
  // is also put out. c is 0 in that step and p[n] is not read.
  for (int i = 0; i <= n; ++i) {
    bool end = i == n;
    char16_t c = end ? 0 : p[i];
    if (end || c == u'\r' || c == u'\n' || c == u';') {
      flist_piece_append(out, p + start, i - start);
      // Separators are copied as they were, so "a;b" stays on one line and line breaks stay line
      // breaks; only the pieces between them are converted.
      if (!end) out.append_wchar(c);
      start = i + 1;
    }
  }
  return out;
}

int FileListEditbox::list_build(std::vector<String>& out, const String* base, String* problems, int32_t tag,
                                uint32_t flags, ProgressWindow* progress) {
  uint32_t build_flags = list_flags | flags;
  // The walk lets the user reach the progress window's Abort.
  if (progress) build_flags |= kListPumpInput;
  // The hook sees the complete flags and may change any of them, so the append flag is tested only
  // afterwards.
  list_flags_adjust(build_flags);
  if (!(build_flags & kListAppend)) out.clear();
  FileSpecRequest request;
  request.spec = spec_text();
  request.default_path = base ? *base : base_folder_wide;
  request.messages = problems;
  // Appending is settled here on out, so that flag is not passed on to the expansion.
  request.flags = (build_flags & ~kListAppend) | kSpecClearMessages;
  request.folder_name = folder_pattern;
  if (progress) {
    request.filter = flist_walk_cancel_test;
    request.filter_user = progress;
  }
  // Paths are gathered apart from out. A cancelled or failed build therefore adds nothing, and in
  // append mode the entries already in out stay untouched.
  std::vector<String> found;
  VectorSink<String> sink{&found, 0};
  int result = file_spec_expand_list_w(request, collection_sink<String>(sink));
  // Messages beside a finished build turn it into one with problems. The files found are still
  // delivered, and a caller that passes no problems text does not get this change.
  if (result == kListBuildDone && problems && problems->length > 0) result = kListBuildProblems;
  if (result == kListBuildDone || result == kListBuildProblems) {
    for (String& path : found) out.push_back(std::move(path));
  }
  // Called for every result, also after a cancel or a failure, so the receiver must not take the
  // list as complete.
  files_listed(out, tag);
  return result;
}

// ---- Menu, commands, keys ----

bool FileListEditbox::context_menu_build(Control* origin, int x, int y) {
  // These items are added before the editbox's own. Browsing is offered for an empty box too,
  // while copy, edit and preview need some text; a disabled box gets only the editbox's items.
  if (is_enabled()) {
    context_menu().separator_add();
    context_menu().item_add("Browse for files\tCtrl+B", kCommandListBrowse, &g_picture_browse, MenuOptionFlag::None);
    if (!text_is_blank()) {
      if (!options.has(FileListOption::NoCopy))
        context_menu().item_add("Copy files", kCommandListCopy, &g_picture_copy, MenuOptionFlag::None);
      if (options.has(FileListOption::EditOffered))
        context_menu().item_add("Edit files", kCommandListEdit, &g_picture_edit_list, MenuOptionFlag::None);
      if (options.has(FileListOption::PreviewOffered))
        context_menu().item_add("Preview list", kCommandListPreview, &g_picture_list, MenuOptionFlag::None);
    }
  }
  return Editbox::context_menu_build(origin, x, y);
}

bool FileListEditbox::command_dispatch(int32_t id) {
  switch (id) {
    // The results of the actions are not passed on: true means the command belonged to this box,
    // even if the action was cancelled or refused.
    case kCommandListPreview: list_preview(); return true;
    case kCommandListEdit: files_edit(); return true;
    case kCommandListCopy: files_copy(nullptr); return true;
    case kCommandListBrowse: browse(FileListBrowseFlag::None); return true;
    default: return Editbox::command_dispatch(id);
  }
}

bool FileListEditbox::key_down(const KeyEvent& event) {
  if (event.modifiers == KeyModifier::Ctrl && event.key == 'B') {
    browse(FileListBrowseFlag::None);
    // The key counts as used even when browse refuses, so the editbox does not see Ctrl+B.
    return true;
  }
  return Editbox::key_down(event);
}

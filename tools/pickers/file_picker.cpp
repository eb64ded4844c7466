// The file picker window: its controls, the path field, listing the
// focused folder and filling the table, OK's state and the answer.
#include "tools/pickers/tw_file_picker.h"

#include <algorithm>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/plain/tw_plain.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_file_query.h"
#include "storage/tw_path.h"
#include "system/tw_person_paths.h"
#include "system/tw_places.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// An empty String gives an empty result without its text pointer being asked for.
std::u16string picker_wide(const String& s) { return s.length ? std::u16string(s.w_str()) : std::u16string(); }

String picker_string(const std::u16string& s) {
  String out;
  out.assign_wide(s.c_str());
  return out;
}

bool picker_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Narrows the half-open range a ... b from both ends. Text of blanks alone ends with a == b and
// gives an empty string.
std::u16string picker_trimmed(const std::u16string& s) {
  size_t a = 0, b = s.size();
  while (a < b && picker_blank(s[a])) ++a;
  while (b > a && picker_blank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// "*" and "?" against a name, exactly; linear in the name times the pattern.
bool picker_wildcard(const std::u16string& pattern, const std::u16string& name) {
  // `star` is the place of the last "*" met and `mark` the spot in the name where the text after
  // it was last tried. Only the latest star is ever retried, so no recursion is needed.
  size_t p = 0, n = 0, star = std::u16string::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      mark = n;
    } else if (star != std::u16string::npos) {
      // A mismatch lets the star swallow one more character and tries again. "*b" against "abb"
      // first matches the b at 1, finds the name not finished, moves mark to 2 and matches there.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Stars left over may stand for nothing; anything else left in the pattern means the name was
  // too short.
  return p == pattern.size();
}

}  // namespace

std::u16string file_table_size_text(int64_t size) {
  // Built by appending, a comma wherever a multiple of three digits remains
  // (sizes of four digits stay ungrouped).
  const std::string digits = std::to_string(size < 0 ? 0 : size);
  const size_t n = digits.size();
  std::u16string out;
  out.reserve(n + n / 3);
  for (size_t i = 0; i < n; ++i) {
    // "12345" has n = 5, and at i = 2 three digits remain, giving "12,345". The i > 0 test keeps a
    // comma from leading "123456".
    if (n > 4 && i > 0 && (n - i) % 3 == 0) out.push_back(u',');
    out.push_back(static_cast<char16_t>(digits[i]));
  }
  return out;
}

bool file_patterns_match(const std::vector<std::u16string>& patterns, const std::u16string& name) {
  // No patterns means no restriction, which is also how file_filter_patterns reports a catch-all
  // filter.
  if (patterns.empty()) return true;
  for (const std::u16string& pattern : patterns)
    if (picker_wildcard(pattern, name)) return true;
  return false;
}

// The filter is a label, a NUL, then patterns parted by semicolons, as in "Text", NUL, "*.txt;
// *.log". Anything but a null or empty filter must have that second string, since it is read
// without a further check. Later pairs are not looked at.
std::vector<std::u16string> file_filter_patterns(const char16_t* filter) {
  std::vector<std::u16string> patterns;
  if (!filter || !*filter) return patterns;
  const char16_t* list = filter + std::char_traits<char16_t>::length(filter) + 1;
  std::u16string text(list);
  size_t from = 0;
  // "<=" lets the last piece through even when it is empty. For "a;b" the pieces end at 1 and 3,
  // then from becomes 4 and passes the size of 3.
  while (from <= text.size()) {
    size_t end = text.find(u';', from);
    if (end == std::u16string::npos) end = text.size();
    std::u16string pattern = picker_trimmed(text.substr(from, end - from));
    // One catch-all piece makes the others pointless, so the patterns gathered so far are dropped
    // and the empty list lets all names through.
    if (pattern == u"*.*" || pattern == u"*") return {};
    if (!pattern.empty()) patterns.push_back(pattern);
    from = end + 1;
  }
  return patterns;
}

// ---- The window ----

FilePicker::FilePicker() {
  icon_set(&g_picture_picker);
  settings_section = "FilePicker";
  settings_parts = ToolSettingsPart::Position | ToolSettingsPart::Options | ToolSettingsPart::ControlStates;
  help_topic_set("file picker");
  help_file_set("tarnwick.kpxc");
  help_hotkey_add();
  state_words().flags2 |= kState2EscCloses;
  arrange_flags = ArrangeFlag::None;
  window_placement().size_request.kind = 2;
  window_placement().size_request.factor_x = 0.8;
  window_placement().size_request.factor_y = 0.8;
}

FilePicker::~FilePicker() { dialog_clear(); }

void FilePicker::request_set(String* result, FlagWord<FilePickerFlag> flags,
                             const std::vector<std::u16string>& patterns) {
  // Only the pointer is kept. The caller's String must outlive its use here, as start_path_open
  // and path_field_update read it later.
  result_ = result;
  flags_ = flags;
  // FillPending is the picker's own mark for a fill under way. Taken over from the caller, it
  // would make table_refresh wait for a fill that nobody had asked for.
  flags_.remove(FilePickerFlag::FillPending);
  patterns_ = patterns;
  title_set(flags_.has(FilePickerFlag::Multiple) ? "Choose Files" : "Choose File");
  // Comes last because the controls are chosen by flags_: the network button, the selection mode,
  // the read-only path field and the first focus.
  controls_make();
}

void FilePicker::controls_make() {
  const bool multiple = flags_.has(FilePickerFlag::Multiple);
  path_bar = new FolderPathBar(*this);
  path_bar->name_set("PathBar");
  form.add(path_bar, LayoutFlag::NewRow);
  tree = new FolderTree();
  tree->name_set("Tree");
  form.add(tree, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  if (!flags_.has(FilePickerFlag::NoNetwork)) {
    tree->feature_button_add("Network", kCommandNetworkSearch, "Search for all network drives.", FeatureOption::None,
                             &g_picture_network);
  }
  splitter = new SplitterBar();
  splitter->orientation_set(true);
  splitter->name_set("Splitter");
  splitter->fraction = 0.4;
  splitter->context_menu().items_edit().option_add("Minimize splitter\tDbl Clk", kCommandSplitterMinimize, nullptr);
  splitter->drag_command = kCommandSplitterMinimize;
  form.add(splitter, LayoutFlag::FillsRowHeight | LayoutFlag::NoBreak);
  table = form.table_add(LayoutFlag::FillsRowHeight | LayoutFlag::NoBreak);
  table->name_set("FileTable");
  table->column_add("Filename", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 2.75);
  table->column_add("Type", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 2.75);
  // Sizes sort by their numbers ("1,234" is 1234), not as text.
  table->column_add("Size", ColumnFlag::ReadOnly | ColumnFlag::RightAligned | ColumnFlag::SortNumeric,
                    ColumnLayoutFlag::None, 1.4);
  // The heading follows the same universal_time() setting that table_refresh hands to the finder.
  table->column_add(universal_time() ? "Date (UTC)" : "Date", ColumnFlag::ReadOnly, ColumnLayoutFlag::None, 2.5);
  // Each column known by its kind wherever it is dragged.
  for (int32_t kind = kFileColumnName; kind <= kFileColumnDate; ++kind) table->column_get(kind)->id = kind + 1;
  // Rows are what a person picks here: no column is highlighted as the
  // focused one, and the file rows are never duplicated.
  if (multiple) {
    table->selection_mode_set(TableSelection::MultipleRows);
    table->focus_column_highlight_set(false);
  } else {
    table->single_mode_set();
  }
  table->menu_options.add(TableMenuOption::NoDuplicate);
  // A heading dragged moves its column.
  table->drag_options.add(TableDragOption::ColumnsMovable);

  path_label = form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth | LayoutFlag::CentreVertically, "Filepath:");
  path_field = form.editbox_add(LayoutFlag::None);
  path_field->name_set("CurrentFilepath");
  if (multiple) {
    path_field->balloon_help_set_wide(u"Current Filepath", u"This is the current directory that is selected.", nullptr);
    path_field->edit_options.add(EditOption::ReadOnly);
  } else {
    path_field->balloon_help_set_wide(u"Current Filepath",
                                      u"The file listed here is used when the 'Accept' button is clicked.", nullptr);
  }
  ok = form.button_add_picture(LayoutFlag::FixedWidth, "OK", &g_picture_ok);
  ok->name_set("AcceptButton");
  ok->commands.main = kCommandOk;
  ok->default_set(true);
  cancel = form.button_add_picture(LayoutFlag::FixedWidth, "Cancel", &g_picture_cancel);
  cancel->name_set("CancelButton");
  cancel->commands.main = kCommandCancel;
  // A single file may be typed: the path field has the focus.
  form.focus_control = multiple ? static_cast<Control*>(tree) : path_field;
}

// Finds a column by the id given in controls_make (kind + 1), so it is still right after columns
// were dragged. Without a table or a matching id the kind itself serves as the index. Cell access
// should go through here, not through a fixed index.
int32_t FilePicker::column_of(int32_t kind) const {
  const int32_t column = table ? table->column_by_id(kind + 1) : -1;
  return column >= 0 ? column : kind;
}

std::vector<int32_t> FilePicker::rows_selected() const {
  std::vector<int32_t> rows;
  if (!table) return rows;
  if (flags_.has(FilePickerFlag::Multiple)) {
    for (int32_t line = 0; line < table->row_count(); ++line) {
      // Lines are places on the screen and rows are the table's own numbers. Walking by line
      // returns the selected rows in the order the person sees, which is also the order of names
      // in the path field.
      int32_t row = table->row_at_position(line);
      if (table->row_selected(row)) rows.push_back(row);
    }
  } else if (int32_t row = table->single_focus_row(); row >= 0 && row < table->row_count()) {
    rows.push_back(row);
  }
  return rows;
}

void FilePicker::path_field_update() {
  // updating_ is set while the table is filled and while the field's own text is written, so
  // notices raised by either do not come back in here.
  if (!path_field || updating_) return;
  String folder = tree->path_get();
  std::u16string text;
  if (!folder.is_empty()) {
    text = picker_wide(folder);
    std::vector<int32_t> rows = rows_selected();
    if (flags_.has(FilePickerFlag::Multiple)) {
      // Several files share one folder prefix: folder "C:\a" with x.txt and y.txt selected gives
      // "C:\a\x.txt;y.txt". With no rows selected the text is just "C:\a\".
      if (text.back() != u'\\') text.push_back(u'\\');
      for (int32_t row : rows) text += picker_wide(table->cell_display_text_get(row, column_of(kFileColumnName))) + u";";
      if (!rows.empty()) text.pop_back();
    } else if (rows.empty() && (!flags_.has(FilePickerFlag::Save) || proposed_name_.is_empty())) {
      // Ready for a name to be typed after it.
      if (text.back() != u'\\') text.push_back(u'\\');
    } else {
      // When saving, a selected row's name becomes the proposed name. Moving on to a folder where
      // no row is selected then joins that same name to the new folder.
      String name = rows.empty() ? proposed_name_ : table->cell_display_text_get(rows.front(), column_of(kFileColumnName));
      if (!rows.empty() && flags_.has(FilePickerFlag::Save)) proposed_name_ = name;
      String joined;
      path_join_w(&joined, folder.w_str(), name.w_str());
      text = picker_wide(joined);
    }
  } else if (result_) {
    // With no folder focused in the tree the field shows the path the request came with, converted
    // first unless the Wide flag says it already is wide.
    String start = *result_;
    if (!flags_.has(FilePickerFlag::Wide)) path_to_wide(*result_, &start);
    text = picker_wide(start);
  }
  // A person reads and types Linux paths.
  text = path_for_person(text);
  updating_ = true;
  path_field->text_set_wide(text.c_str());
  updating_ = false;
  // The selection that shaped the text also decides whether OK is enabled, so both are brought up
  // to date together.
  states_refresh();
}

// ---- The path bar ----

namespace {

// The subfolders of a folder (program form), in name order.
std::vector<String> picker_subfolders(const String& folder) {
  std::vector<String> names;
  String pattern = folder;
  path_append_w(&pattern, u"*.*");
  FileFinder finder;
  FileInfo info;
  for (bool found = finder.find_first_w(pattern, &info); found; found = finder.find_next_w(&info)) {
    std::u16string name = picker_wide(info.name);
    // The finder also returns files and the "." and ".." entries; none of these belongs in a list
    // of subfolders.
    if (info.is_folder() && name != u"." && name != u".." && !name.empty()) names.push_back(info.name);
  }
  // Compares the raw UTF-16 units, so capitals come before small letters: "Zoo" sorts ahead of
  // "abc".
  std::sort(names.begin(), names.end(), [](const String& a, const String& b) { return picker_wide(a) < picker_wide(b); });
  return names;
}

// The drive of a program-form path ("C:"), "C:" when it has none.
String picker_drive(const std::u16string& path) {
  String drive;
  drive.assign_wide(path.size() >= 2 && path[1] == u':' ? path.substr(0, 2).c_str() : u"C:");
  return drive;
}

}  // namespace

void FolderPathBar::folder_show(const String& wide_folder) {
  std::u16string folder = picker_wide(wide_folder);
  // "C:\tmp\x" shows as the names below the drive's root.
  String below;
  // A path without a drive letter leaves `below` empty, so the bar shows no names for it.
  if (folder.size() >= 2 && folder[1] == u':') below.assign_wide(folder.substr(2).c_str());
  path_show(below);
  if (folder.empty()) return;
  const String drive = picker_drive(folder);
  // List k holds what may stand at layer k, that is, the subfolders of the layer before it. "<="
  // makes one list more than there are layers: for "C:\tmp\x" the lists come from "C:\", "C:\tmp"
  // and "C:\tmp\x".
  for (int layer = 0; layer <= layer_count(); ++layer) {
    String parent = drive;
    // Layer 0 has no layer before it to ask path_to for, so its parent is the drive's root.
    if (layer == 0) {
      parent.append_wchar(u'\\');
    } else {
      parent.append_string(path_to(layer - 1));
    }
    choices.push_back(picker_subfolders(parent));
  }
  // The last arrow offers the folder's own subfolders.
  arrow_add();
}

// An entry from list k replaces what follows layer k - 1, hence the minus one; list 0 gives -1,
// the root.
void FolderPathBar::choice_take(int entry) { choice_take_after(entry, open_layer() - 1); }

void FolderPathBar::path_set(const String& wide_path) {
  PathBarControl::path_set(wide_path);
  picker_.path_bar_folder_open(wide_path);
}

void FilePicker::path_bar_folder_open(const String& wide_path) {
  // The bar's paths carry no drive, so the tree's present one is put in front: "\tmp" while the
  // tree is on "D:\x" becomes "D:\tmp".
  String target = picker_drive(picker_wide(tree->path_get()));
  target.append_string(wide_path);
  // Kept in a member because the posted message carries only a command id. If two choices are made
  // before it is handled, the later target stands.
  path_bar_target_ = target;
  if (hwnd()) {
    // Posting lets the bar finish its own click handling before the folder changes. Without a
    // window there is no queue to post to, so the tree is opened directly.
    PostMessageW(hwnd(), WM_COMMAND, kCommandPathBarFolder, 0);
  } else {
    tree->path_open(path_bar_target_);
  }
}

// Lists the folder into files_ at once but leaves the rows to table_fill, which may run later from
// a posted command. Until then the table is empty while files_ already holds the new folder.
void FilePicker::table_refresh() {
  if (!table) return;
  if (path_bar) path_bar->folder_show(tree->path_get());
  // The last index is inclusive, so an empty table would ask for 0 ... -1. The notices are off
  // because the owner has no use for focus changes in a table being emptied.
  if (table->row_count() > 0) {
    table->rows_remove(0, table->row_count() - 1, RowRemoveFlag::NoWindowNotices | RowRemoveFlag::NoOwnerNotices, 0);
  }
  files_.clear();
  String folder = tree->path_get();
  if (!folder.is_empty()) {
    String pattern = folder;
    path_append_w(&pattern, u"*.*");
    FileFinder finder;
    finder.utc = universal_time();
    FileInfo info;
    for (bool found = finder.find_first_w(pattern, &info); found; found = finder.find_next_w(&info)) {
      if (info.is_folder()) continue;
      std::u16string name = picker_wide(info.name);
      // The patterns narrow only the files; folders were passed over above and are found in the
      // tree.
      if (name.empty() || name == u"." || name == u".." || !file_patterns_match(patterns_, name)) continue;
      files_.push_back(info);
    }
  }
  // Name order until the person sorts by a column.
  std::sort(files_.begin(), files_.end(),
            [](const FileInfo& a, const FileInfo& b) { return picker_wide(a.name) < picker_wide(b.name); });
  // However many refreshes come before the posted command is handled, one fill is posted. It reads
  // files_ when it runs and so shows the latest listing.
  if (!flags_.has(FilePickerFlag::FillPending)) {
    flags_.add(FilePickerFlag::FillPending);
    if (hwnd()) {
      PostMessageW(hwnd(), WM_COMMAND, kCommandFileTableFill, 0);
    } else {
      table_fill();
    }
  }
}

void FilePicker::table_fill() {
  // Cleared before any work, so that a refresh arriving from here on can ask for a new fill.
  flags_.remove(FilePickerFlag::FillPending);
  if (!table) return;
  ControlRef self(table);
  // Filling and sorting may raise selection notices; while this is set path_field_update ignores
  // them instead of reading half-filled rows.
  updating_ = true;
  if (table->row_count() > 0) {
    table->rows_remove(0, table->row_count() - 1, RowRemoveFlag::NoWindowNotices | RowRemoveFlag::NoOwnerNotices, 0);
  }
  // The type texts go by extension: one look-up per extension.
  std::vector<std::pair<std::u16string, String>> types;
  for (const FileInfo& info : files_) {
    const int32_t row = table->row_insert_quiet(-1);
    std::u16string name = picker_wide(info.name);
    table->cell_text_set_wide(row, column_of(kFileColumnName), info.name);
    // The extension runs from the last dot: "a.tar.gz" gives ".gz". Names without a dot share the
    // empty extension, and so a single look-up.
    size_t dot = name.rfind(u'.');
    std::u16string extension = dot == std::u16string::npos ? std::u16string() : name.substr(dot);
    auto known = std::find_if(types.begin(), types.end(), [&](const auto& t) { return t.first == extension; });
    if (known == types.end()) {
      types.emplace_back(extension, file_type_text_get(info.name));
      // emplace_back may move the vector's storage and leave the old iterator dangling, so it is
      // taken afresh.
      known = types.end() - 1;
    }
    table->cell_text_set_wide(row, column_of(kFileColumnType), known->second);
    table->cell_text_set_wide(row, column_of(kFileColumnSize), picker_string(file_table_size_text(info.size)));
    table->cell_text_set(row, column_of(kFileColumnDate), file_date_text(info.modified).c_str());
  }
  table->rows_loaded();
  table->sort();
  columns_spread();
  updating_ = false;
  // The table may have been destroyed during the steps above; selecting a row or reading the
  // selection would then touch a dead control.
  if (!self.alive()) return;
  if (!pending_name_.is_empty()) {
    // Looked up after the sort, when the rows have their final order. The name is freed whether or
    // not it was found, so it is tried in one fill and does not select a file of that name in a
    // folder opened later.
    int32_t row = table->row_find(column_of(kFileColumnName), pending_name_, true);
    pending_name_.free();
    if (row >= 0) table->row_select(row, true, TableSelectFlag::None);
  }
  // The calls made during the fill were ignored, so the field and OK are brought up to date here.
  path_field_update();
}

void FilePicker::columns_spread() {
  // The columns share the table's width by their factors while they still
  // have their narrow first widths (a saved layout or the person's own
  // widths stay).
  static constexpr double kFactors[] = {2.75, 2.75, 1.4, 2.5};
  const int inner = table->inner_width_get();
  int sum = 0;
  for (int32_t c = 0; c < table->column_count(); ++c) sum += table->column_width_get(c);
  // Spreads only while the columns take less than half the width: at 1000 pixels a sum of 400 is
  // spread and a sum of 500 is left alone. A table not yet laid out has no width to share.
  if (inner <= 0 || sum * 2 >= inner) return;
  for (int32_t kind = kFileColumnName; kind <= kFileColumnDate; ++kind) {
    // 9.4 is the sum of kFactors and must change with them. A width of 940 gives about 275, 275,
    // 140 and 250. The factors are indexed by kind, so their order is that of the kinds, not of
    // the columns on screen.
    table->column_width_set(column_of(kind), static_cast<int32_t>(inner * kFactors[kind] / 9.4));
  }
  table->relayout();
}

void FilePicker::states_refresh() {
  // May be reached before controls_make has created the button.
  if (!ok) return;
  // A single file may also be typed into the path field: OK stays enabled
  // there and an answer that is no file only beeps (or opens its folder).
  ok->enable(!flags_.has(FilePickerFlag::Multiple) || !rows_selected().empty() ||
             (flags_.has(FilePickerFlag::FolderAllowed) && tree->focus_get() != nullptr));
}

void FilePicker::start_path_open() {
  if (!result_ || result_->is_empty()) return;
  String start = *result_;
  if (!flags_.has(FilePickerFlag::Wide)) path_to_wide(*result_, &start);
  std::u16string wide = picker_wide(start);
  // Paths beginning with two backslashes are not opened at the start, and no file name is taken
  // from them.
  if (wide.rfind(u"\\\\", 0) == 0) return;
  // A folder opens as itself; a file opens its folder and is selected
  // after the fill (single mode).
  String folder = start;
  const bool is_folder = folder_exists_w(start.w_str());
  if (!is_folder) {
    size_t cut = wide.find_last_of(u"\\/");
    // Cutting "C:\a.txt" at its backslash would leave "C:", so a cut at 2 keeps three characters,
    // "C:\". "C:\tmp\a.txt" is cut at 6 and gives "C:\tmp". A name with no separator is passed on
    // whole.
    if (cut != std::u16string::npos) folder = picker_string(wide.substr(0, cut == 2 ? 3 : cut));
    if (!flags_.has(FilePickerFlag::Multiple)) path_name_w(start, &pending_name_);
    // The two names serve different ends: pending_name_ selects a row in the next fill,
    // proposed_name_ is what the path field joins to the folder when saving with no row selected.
    // Both are set before the tree opens, so a fill set off by the opening finds them.
    proposed_name_ = pending_name_;
  }
  tree->path_open(folder);
}

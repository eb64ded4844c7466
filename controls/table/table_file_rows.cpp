// Files dropped on a table with a file column become rows: the drop row
// follows the pointer (before the row under it, or after it below its
// middle); the dropped folders are expanded into their files (or kept with
// a trailing separator), the class may refuse, and one row a file is
// inserted at the drop row, each filled by file_row_add. Rows it left
// empty go again, and the first new row's file cell takes the focus.
// Tests: controls/tests/table_drag_test.cpp
#include <vector>

#include "controls/control/tw_control_live.h"
#include "controls/host/tw_control_host.h"
#include "controls/table/tw_table.h"
#include "storage/tw_collection_sink.h"
#include "storage/tw_file_query.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path.h"
#include "window/tw_drag_drop.h"

namespace {

// The reason the window hears for rows made by a drop of files.
constexpr int32_t kRowsReasonFilesDropped = 6;

bool name_is_ignoring_case(const String& name, const char16_t* wanted) {
  const char16_t* p = name.w_str();
  const int n = name.length_wide();
  int i = 0;
  for (; i < n && wanted[i]; ++i) {
    char16_t a = p[i], b = wanted[i];
    if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a - u'A' + u'a');
    if (a != b) return false;
  }
  return i == n && !wanted[i];
}

// Folders give their files (recursively when asked), or stay as
// themselves marked by a trailing separator.
std::vector<String> file_rows_paths(const std::vector<String>& dropped, FlagWord<FileRowOption> options) {
  std::vector<String> out;
  for (const String& path : dropped) {
    if (!folder_exists_w(path.w_str())) {
      out.push_back(path);
      continue;
    }
    if (options.has(FileRowOption::ExpandFolders)) {
      std::vector<String> found;
      VectorSink<String> sink{&found};
      folder_list_all_w(path, collection_sink<String>(sink),
                        options.has(FileRowOption::Recursive) ? kListRecursive : 0, nullptr, nullptr);
      for (String& file : found) out.push_back(std::move(file));
      continue;
    }
    String marked = path;
    const int n = marked.length_wide();
    if (n == 0 || marked.w_str()[n - 1] != u'\\') marked.append_wchar(u'\\');
    out.push_back(std::move(marked));
  }
  return out;
}

// The row the files go before: the row under the point, or the next one
// below its middle; -1 outside the rows or while rows of this table are
// dragged.
int32_t file_drop_row_at(const TableControl& table, Point point) {
  if (drag_source_get() == &table) return -1;
  const int32_t row = table.row_at_point(point, RowAtPointFlag::None);
  Rect rect;
  if (row < 0 || !table.row_rect_get(row, rect)) return -1;
  return point.y * 2 > rect.top + rect.bottom ? row + 1 : row;
}

int32_t file_drop_row(const TableControl& table, const DropEvent& event) {
  return file_drop_row_at(table, table.drop_point_get(event));
}

}  // namespace

bool TableFileRows::drag_over(DropEvent& event) {
  if (!table_.column_get(column_) || !table_.Control::drag_over(event)) return false;
  const int32_t row = file_drop_row(table_, event);
  if (row < 0) {
    table_.drop_row_clear();
  } else {
    table_.drop_row_set(row);
  }
  event.effect_set(DROPEFFECT_COPY);
  return true;
}

void TableFileRows::drop_row_follow(Point point) {
  const int32_t row = file_drop_row_at(table_, point);
  if (row < 0) {
    table_.drop_row_clear();
  } else {
    table_.drop_row_set(row);
  }
}

bool TableControl::files_drop_event(DropEvent& event, const std::vector<String>& wide_paths) {
  return file_rows_.drop(event, wide_paths);
}

bool TableFileRows::drop(DropEvent& event, const std::vector<String>& wide_paths) {
  if (!table_.column_get(column_) || !table_.window() || !table_.is_usable() ||
      !table_.state_has(ControlState::AcceptsFiles)) {
    return false;
  }
  // The window ended the drag over the table before the drop: the drop
  // row comes from the drop's point.
  const int32_t marked = file_drop_row(table_, event);
  table_.drop_row_clear();
  const std::vector<String> paths = file_rows_paths(wide_paths, options_);
  ControlRef self(&table_);
  if (table_.files_drop_veto(paths) || !self.alive()) return true;
  if (paths.empty()) return true;
  const int32_t first = marked < 0 || marked > table_.row_count() ? table_.row_count() : marked;
  const int32_t count = static_cast<int32_t>(paths.size());
  if (table_.rows_insert(first, count, RowInsertFlag::NoRenumber, kRowsReasonFilesDropped) < 0 || !self.alive()) {
    return true;
  }
  int32_t row = first;
  for (const String& path : paths) {
    if (row >= first + count || table_.file_row_add(row, path) || !self.alive()) break;
  }
  if (!self.alive()) return true;
  // Rows no file went into (skipped names) go again.
  if (row < first + count) {
    table_.rows_remove(row, first + count - 1, FlagWord<RowRemoveFlag>(RowRemoveFlag::NoRefresh),
                       kRowsReasonFilesDropped);
    if (!self.alive()) return true;
  }
  // Sorted, numbered and redrawn from the first new row on.
  table_.rows_changed(first, table_.row_count() - 1);
  if (!self.alive()) return true;
  if (row > first) table_.cell_edit(first, column_, CellEditFlag::FocusOnly);
  return true;
}

TableControl& TableFileDropHooks::table() { return static_cast<TableControl&>(*this); }

bool TableFileDropHooks::file_row_add(int32_t& row, const String& wide_path) {
  return table().file_rows().row_fill(row, wide_path);
}

bool TableFileRows::row_fill(int32_t& row, const String& wide_path) {
  String name;
  path_name_w(wide_path, &name);
  if (name_is_ignoring_case(name, u"desktop.ini") || name_is_ignoring_case(name, u"thumbs.db")) return false;
  const String& text = options_.has(FileRowOption::NameOnly) ? name : wide_path;
  table_.cell_text_set_wide(row, column_, text);
  ++row;
  return false;
}

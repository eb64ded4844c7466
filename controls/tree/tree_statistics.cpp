// The tree's statistics report: its branches, main branches, the branches
// shown, the depth, the branches without children and the focus branch's
// children and descendants, in the report window.
#include <string>

#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_statistics_window.h"
#include "controls/tree/tw_tree.h"
#include "core/tw_codepage_convert.h"
#include "system/tw_message_pump.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

namespace {

// Inserts from the right, so earlier positions stay valid: 1234567 becomes 1234,567 and then
// 1,234,567. Stopping above 0 keeps 123 free of a leading comma.
std::string tree_stats_count(int64_t value) {
  std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

// Counts the branches of a table and below it; the number of branches.
int64_t tree_stats_walk(const TreeBranchTable& table, int32_t level, TreeControl::TreeStats& stats) {
  int64_t count = 0;
  for (TreeBranchTable::Entry* e = table.oldest; e; e = e->next) {
    ++count;
    // Levels count from 0, so a main branch alone gives a depth of 1.
    stats.depth = std::max(stats.depth, level + 1);
    const TreeBranchTable* below = e->value.children_if_any();
    // A table that exists but is empty still makes its branch childless.
    if (below && below->count > 0) {
      count += tree_stats_walk(*below, level + 1, stats);
    } else {
      ++stats.childless;
    }
  }
  return count;
}

}  // namespace

void TreeControl::statistics_fill(TreeStats& stats) {
  stats = TreeStats();
  stats.roots = main_.count;
  stats.branches = tree_stats_walk(main_, 0, stats);
  // With no displayed rows counted, visible keeps its default from the reset above.
  if (metrics_.displayed_count > 0) stats.visible = metrics_.displayed_count;
  if (focus_ && focus_->has_children()) {
    stats.focus_children = focus_->child_count();
    // The second walk gets its own record; sharing stats would count the childless branches below
    // the focus twice.
    TreeStats below;
    stats.focus_descendants = tree_stats_walk(*focus_->children_if_any(), 0, below);
  }
}

// Each line is a label, a tab and a value. A negative visible count leaves its line out.
void TreeControl::statistics_text(const TreeStats& stats, String& out8) const {
  std::string text = "Number of branches:\t" + tree_stats_count(stats.branches) + "\r\n";
  text += "Root branches:\t" + tree_stats_count(stats.roots) + "\r\n";
  if (stats.visible >= 0) text += "Number of visible branches:\t" + tree_stats_count(stats.visible) + "\r\n";
  text += "Greatest depth:\t" + std::to_string(stats.depth) + "\r\n";
  text += "Childless branches:\t" + tree_stats_count(stats.childless) + "\r\n";
  if (stats.focus_children > 0) {
    text += "Focus branch's children:\t" + tree_stats_count(stats.focus_children) + "\r\n";
    // Equal numbers mean that there are no grandchildren, and the line would only repeat the one
    // before.
    if (stats.focus_descendants > stats.focus_children) {
      text += "Focus branch's descendents:\t" + tree_stats_count(stats.focus_descendants) + "\r\n";
    }
  }
  out8.assign(text.data(), static_cast<int>(text.size()));
}

void TreeControl::statistics_show(const String& text8) {
  String text;
  multibyte_to_wide(text8.c_str(), text8.length, &text, 1252);
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  statistics_window_show(owner, "Tree Statistics", text,
                         StatisticsWindowLook{.copy_button = false, .width_units = 93.6, .height_units = 19});
}

// The figures are gathered under the wait cursor, which ends before the window opens. The tree is
// checked again before it is used further.
void TreeControl::statistics() {
  ControlRef self(this);
  wait_cursor_begin();
  TreeStats stats;
  statistics_fill(stats);
  wait_cursor_end();
  if (!self.alive()) return;
  String text;
  statistics_text(stats, text);
  statistics_show(text);
}

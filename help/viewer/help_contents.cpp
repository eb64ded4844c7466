// The viewer's contents tree.
#include "help/viewer/tw_help_contents.h"

void HelpContentsTree::contents_fill() {
  // Clearing and refilling can move the focus; while locating_ is set, focus_changed_hook does not
  // take that for a choice by the user and navigate.
  locating_ = true;
  clear();
  for (auto* e = navigator_->document.contents.oldest; e; e = e->next)
    branch_add(e->value.text.c_str(), nullptr, BranchAddFlag::Path | BranchAddFlag::FromRoot, nullptr);
  locating_ = false;
  invalidate();
}

bool HelpContentsTree::topic_locate() {
  String title = navigator_->current_title();
  if (title.is_empty()) return false;
  locating_ = true;
  bool found = path_find_narrow(title.c_str(), TreePathFlag::None) &&
               path_select_narrow(title.c_str(), TreePathFlag::UnfurlReached, 0);
  // Reset whether or not the title was found, since focus changes would otherwise go on being
  // ignored.
  locating_ = false;
  return found;
}

void HelpContentsTree::focus_changed_hook(int32_t reason, TreeControlBranch* old_branch, TreeFocusFlags flags) {
  if (locating_ || !focus_get()) return;
  String path = branch_path_get_narrow(focus_get(), 0);
  navigator_->toc_entry_show(path, HelpGo::None);
}

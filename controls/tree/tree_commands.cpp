// The tree's commands: what its menus, feature buttons and keys ask of the
// focused branch (rename, delete, insert, move, furl, clipboard, help) and
// of the tree (furl or unfurl everything, alphabetize, collapsable). A
// command that cannot run beeps where the user asked for something that
// did nothing; every one of the tree's ids counts as handled.
#include "controls/input/tw_control_input.h"
#include "controls/services/tw_control_services.h"
#include "controls/tree/tw_tree.h"

bool TreeControl::command_dispatch(int32_t id) {
  if (!command_is_live(id, CommandFamily::Tree)) return Control::command_dispatch(id);
  const bool clipboard = tree_options.has(TreeOption::Clipboard);
  TreeControlBranch* branch = focus_;
  switch (static_cast<CommandId>(id)) {
    case CommandId::TreePrint:
      if (control_services().control_print(this, 1) != ServiceResult::Done) input_refused();
      return true;
    case CommandId::RenameFinish: rename_commit(false); return true;
    case CommandId::TreeStatistics: statistics(); return true;
    case CommandId::ParentBranch: focus_move(TreeStep::Parent, TreeFocusFlag::None, kTreeReasonKey); return true;
    case CommandId::BranchDelete: focus_branch_delete_ask(); return true;
    case CommandId::ChildInsert: child_insert_new(); return true;
    case CommandId::MainBranchInsert: main_insert_new(); return true;
    case CommandId::SiblingInsert: sibling_insert_new(); return true;
    case CommandId::CollapseAll:
    case CommandId::ExpandAll:
      if (!collapsable_ || !has_branches()) return input_refused();
      all_furl_set(id == command_value(CommandId::CollapseAll));
      return true;
    case CommandId::BranchMoveUp:
      if (may_move_up(branch)) branch_move_up(branch);
      return true;
    case CommandId::BranchMoveDown:
      if (may_move_down(branch)) branch_move_down(branch);
      return true;
    case CommandId::BranchRename:
      if (may_rename(branch)) focus_branch_rename(TreeRenameOption::None);
      return true;
    case CommandId::Alphabetize: alphabetize_toggle(branch); return true;
    case CommandId::AlphabetizeMain: alphabetize_main_set(!alphabetize_main_); return true;
    case CommandId::Collapsable:
      // Not collapsable any more: every branch shows, whatever it was.
      collapsable_set(!collapsable_);
      if (!collapsable_) all_furl_set(false);
      return true;
    case CommandId::BranchHelp: focus_branch_help(); return true;
    case CommandId::CollapseChildren:
      if (branch) {
        if (TreeBranchTable* children = branch->children_if_any()) {
          ControlRef self(this);
          for (TreeBranchTable::Entry* e = children->oldest; e && self.alive(); e = e->next) {
            branch_furl_all(true, &e->value);
          }
        }
      }
      return true;
    case CommandId::ExpandChildren:
      if (branch) branch_furl_all(false, branch);
      return true;
    case CommandId::BranchCopyName: focus_text_copy(); return true;
    case CommandId::BranchToggle:
      if (branch && branch->has_children() && !branch->is_locked()) furl_toggle(branch);
      return true;
    case CommandId::BranchCopy:
    case CommandId::BranchCut:
    case CommandId::BranchPaste:
    case CommandId::PasteStructure:
      if (!clipboard) return Control::command_dispatch(id);
      if (id == command_value(CommandId::BranchCopy) || id == command_value(CommandId::BranchCut)) {
        focus_copy_to_clipboard(id == command_value(CommandId::BranchCut));
      } else {
        focus_paste(id == command_value(CommandId::PasteStructure) ? TreePasteFlag::Structure : TreePasteFlag::None);
      }
      return true;
    default:
      // The menu's bound items (Auto-Collapse, Auto-Expand, Auto-Switch,
      // the drag mode) have set their option already.
      return true;
  }
}

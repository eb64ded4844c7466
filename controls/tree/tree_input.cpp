// The tree's mouse and keys: a click focuses the branch under the pointer
// (only when the press was on the same branch), a click on a furl box
// furls or unfurls it, a click left of a branch's indentation focuses the
// ancestor whose connector lies there; a double click tells the owners and
// the window and otherwise furls or unfurls; a slow second click on the
// focused branch renames it; the branch under the pointer looks hot; the
// wheel scrolls by the system's wheel lines. The key map steps the focus,
// furls, types ahead and runs the branch commands.
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "controls/host/tw_control_host.h"
#include "controls/input/tw_control_input.h"
#include "controls/tree/tw_tree.h"
#include "window/tw_window.h"

namespace {

// A slow second click renames once this long has passed without a move
// or a double click.
constexpr uint32_t kRenameDelayMs = 1500;

}  // namespace

TreeControlBranch* TreeControl::branch_hit(Point point, bool* on_furl_box) {
  if (on_furl_box) *on_furl_box = false;
  TreeControlBranch* branch = branch_at_point(point, nullptr);
  // Left of its own indentation lies the connector of an ancestor, not the
  // branch.
  if (!branch || point.x - scroll_origin_get().x < branch->line_rect.left) return nullptr;
  if (on_furl_box && branch->has_children()) {
    *on_furl_box = furl_box_rect_get(branch).contains_point(point);
  }
  return branch;
}

void TreeControl::click_focus_take() {
  ControlHost* host = window();
  if (!host) return;
  Control* focused = host->focused_control();
  if (tree_options.has(TreeOption::ClickKeepsFocus) && focused && focused != this) return;
  if (!state_has(ControlState::Focused)) focus_request();
}

bool TreeControl::click_ignored(const MouseEvent& event) const {
  return (event.modifiers.word() & ignored_click_modifiers.word()) != 0;
}

bool TreeControl::left_press(const MouseEvent& event) {
  rename_candidate_ = nullptr;
  if (!is_enabled()) return false;
  pressed_ = branch_hit(event.point, nullptr);
  // A press on a branch may become a drag of it.
  if (pressed_ && drag_mode != 0 && window())
    window()->host_drag_arm(0, branch_line_rect_get(pressed_), this);
  return true;
}

bool TreeControl::left_click(const MouseEvent& event) {
  if (!is_enabled()) return false;
  ControlRef self(this);
  if (rename_editor_) {
    if (rename_editor_->rect_get().contains_point(event.point)) return false;
    // A click elsewhere ends the rename with the text typed so far.
    if (!rename_commit(false) || !self.alive() || rename_editor_) return true;
  }
  if (click_ignored(event)) return false;
  for (ButtonControl* button : feature_buttons_) {
    if (button->is_shown() && button->rect_get().contains_point(event.point)) {
      click_focus_take();
      return true;
    }
  }
  bool on_box = false;
  TreeControlBranch* branch = branch_hit(event.point, &on_box);
  if (!branch) {
    pressed_ = nullptr;
    if (TreeControlBranch* ancestor = connector_at_point(event.point)) {
      focus_branch_set(ancestor, TreeFocusFlag::Click, kTreeReasonClick);
      if (self.alive()) click_focus_take();
      return true;
    }
    click_focus_take();
    return false;
  }
  // A press on one branch and a release on another is a click on neither.
  if (branch != pressed_) return false;
  pressed_ = nullptr;
  // The branch a double click must hit to pair with this click.
  clicked_ = branch;
  const bool was_focused = focus_ == branch;
  const bool was_unfurled = branch->is_unfurled();
  const uint64_t removals = removals_;
  focus_branch_set(branch, TreeFocusFlag::Click, kTreeReasonClick);
  if (!self.alive()) return true;
  if (removals != removals_ && !branch_is_in_tree(branch)) return true;
  // Focusing may have unfurled it already (auto-unfurl): no second toggle.
  if (on_box && collapsable_ && branch->is_unfurled() == was_unfurled) {
    furl_toggle(branch);
    if (!self.alive()) return true;
    if (removals != removals_ && !branch_is_in_tree(branch)) return true;
  }
  click_focus_take();
  if (!self.alive()) return true;
  // The second click on the focused branch: the rename starts when the
  // pointer stays and no double click follows.
  if (!on_box && was_focused && focus_ == branch && tree_options.has(TreeOption::RenameByClick) &&
      may_rename(branch)) {
    rename_candidate_ = branch;
    rename_point_ = event.point;
    rename_time_ = window() ? window()->host_clock_now() : 0;
    tick_reasons_add(kTreeTickRename);
  }
  return true;
}

bool TreeControl::left_double_click(const MouseEvent& event) {
  if (!is_enabled() || rename_editor_) return false;
  if (click_ignored(event)) return false;
  rename_candidate_ = nullptr;
  bool on_box = false;
  TreeControlBranch* branch = branch_hit(event.point, &on_box);
  if (!branch) return false;
  if (branch != clicked_) {
    // The first click of the pair went elsewhere: this one is a click.
    pressed_ = branch;
    return left_click(event);
  }
  clicked_ = nullptr;
  ControlRef self(this);
  if (on_box) {
    if (collapsable_) furl_toggle(branch);
    return true;
  }
  const bool was_unfurled = branch->is_unfurled();
  const uint64_t removals = removals_;
  if (list_event_query(kTreeEventDoubleClick) || !self.alive()) return true;
  if (removals != removals_ && !branch_is_in_tree(branch)) return true;
  if (collapsable_ && !tree_options.has(TreeOption::DoubleClickKeeps) && branch->is_unfurled() == was_unfurled) {
    furl_toggle(branch);
  }
  return true;
}

bool TreeControl::middle_click(const MouseEvent& event) {
  if (!is_enabled() || rename_editor_ || !window()) return false;
  TreeControlBranch* branch = branch_hit(event.point, nullptr);
  return window()->host_notices().tree_middle_click(this, event, branch);
}

bool TreeControl::right_press(const MouseEvent&) {
  rename_candidate_ = nullptr;
  return false;
}

bool TreeControl::right_click(const MouseEvent& event) {
  if (!is_enabled() || rename_editor_) return false;
  if (TreeControlBranch* branch = branch_hit(event.point, nullptr)) {
    focus_branch_set(branch, TreeFocusFlag::Click, kTreeReasonClick);
  } else {
    focus_clear();
  }
  // The context menu follows.
  return false;
}

bool TreeControl::mouse_moved(const MouseEvent& event) {
  ControlRef self(this);
  balloon_branch_track(event.point);
  if (!self.alive()) return true;
  // A pending rename ends when the pointer leaves the clicked point.
  if (rename_candidate_ && window()) {
    const int tolerance = input_click_tolerance(window());
    if (std::abs(event.point.x - rename_point_.x) > tolerance || std::abs(event.point.y - rename_point_.y) > tolerance) {
      rename_candidate_ = nullptr;
    }
  }
  if (!hot_tracking || rename_editor_ || !is_enabled()) return false;
  TreeControlBranch* branch = branch_hit(event.point, nullptr);
  hot_branch_set(branch);
  return branch != nullptr;
}

void TreeControl::mouse_leave() {
  rename_candidate_ = nullptr;
  balloon_hover_ = balloon_branch_ = nullptr;
  hot_branch_set(nullptr);
}

bool TreeControl::cursor_for_point(Point point) {
  if (is_enabled() && !inner_visible_contains(point)) return false;
  return Control::cursor_for_point(point);
}

bool TreeControl::vwheel(const MouseEvent& event, double amount) {
  if (rename_editor_) return false;
  if (h_needed_ && horizontal_bar.is_shown() && horizontal_bar.rect_get().contains_point(event.point)) {
    return horizontal_bar.vwheel_offer(event.at(event.point), amount);
  }
  if (!layout_ensure()) return false;
  const long lines = std::lround(wheel_factor * amount * input_wheel_lines());
  if (lines == 0) return true;
  vertical_offset_set(v_scroll_ + static_cast<int>(lines) * std::max(1, metrics_.font_height));
  return true;
}

void TreeControl::rename_tick(uint32_t now) {
  if (!(tick_reasons_get() & kTreeTickRename)) return;
  TreeControlBranch* branch = rename_candidate_;
  if (!branch) {
    tick_reasons_remove(kTreeTickRename);
    return;
  }
  if (now - rename_time_ <= kRenameDelayMs) return;
  rename_candidate_ = nullptr;
  tick_reasons_remove(kTreeTickRename);
  if (focus_ == branch && may_rename(branch)) focus_branch_rename(TreeRenameOption::None);
}

// ---- Keys ----

bool TreeControl::key_down(const KeyEvent& event) {
  ControlRef self(this);
  const int32_t key = event.key;
  const FlagWord<KeyModifier> mods = event.modifiers;
  if (rename_editor_) {
    if (mods == KeyModifier::None && (key == kKeyEnter || key == kKeyEsc)) {
      rename_commit(key == kKeyEsc);
      return true;
    }
    return rename_editor_->key_offer(event);
  }
  const bool none = mods == KeyModifier::None;
  const bool shift_or_ctrl = mods.has(KeyModifier::Shift) || mods.has(KeyModifier::Ctrl);
  const bool alt = mods.has(KeyModifier::Alt);
  const bool ctrl_only = mods == KeyModifier::Ctrl;
  rename_candidate_ = nullptr;
  auto go = [&](TreeStep step, FlagWord<TreeStepFlag> step_flags) {
    if (!focus_ && (step == TreeStep::PreviousLine || step == TreeStep::NextLine)) step = TreeStep::First;
    if (TreeControlBranch* target = navigate(step, step_flags)) {
      if (self.alive()) focus_branch_set(target, TreeFocusFlag::ByKey, kTreeReasonKey);
    }
    return true;
  };
  auto run = [&](CommandId id) {
    command_run(command_value(id), CommandRunFlag::None, 0);
    return true;
  };

  switch (key) {
    case kKeyUp:
    case kKeyDown: {
      const bool up = key == kKeyUp;
      if (alt) {
        TreeControlBranch* branch = focus_;
        if (up ? !may_move_up(branch) : !may_move_down(branch)) return input_refused();
        return run(up ? CommandId::BranchMoveUp : CommandId::BranchMoveDown);
      }
      if (shift_or_ctrl) return go(up ? TreeStep::FirstSibling : TreeStep::LastSibling, TreeStepFlag::None);
      return go(up ? TreeStep::PreviousLine : TreeStep::NextLine, TreeStepFlag::None);
    }
    case kKeyLeft:
      if (shift_or_ctrl) return go(TreeStep::Main, TreeStepFlag::None);
      return go(TreeStep::Parent, TreeStepFlag::None);
    case kKeyRight: return go(TreeStep::FirstChild, TreeStepFlag::None);
    case kKeyHome:
      if (shift_or_ctrl) return go(TreeStep::First, TreeStepFlag::None);
      return go(TreeStep::FirstSibling, TreeStepFlag::Beyond);
    case kKeyEnd:
      if (shift_or_ctrl) return go(TreeStep::Last, TreeStepFlag::None);
      return go(TreeStep::LastSibling, TreeStepFlag::Beyond);
    case kKeyPageUp:
    case kKeyPageDown: {
      const bool up = key == kKeyPageUp;
      if (mods.has(KeyModifier::Ctrl)) return go(up ? TreeStep::First : TreeStep::Last, TreeStepFlag::None);
      if (alt) return go(up ? TreeStep::PreviousSibling : TreeStep::NextSibling, TreeStepFlag::None);
      return go(up ? TreeStep::PageUp : TreeStep::PageDown, TreeStepFlag::None);
    }
    case kKeyInsert:
      // A child under the focused branch, a sibling beside it, a main
      // branch; a sibling of a main branch is a main branch.
      if (mods == KeyModifier::Alt) return may_insert(nullptr) ? run(CommandId::MainBranchInsert) : input_refused();
      if (mods == KeyModifier::Shift) {
        return focus_ && may_insert(focus_->parent) ? run(CommandId::SiblingInsert) : input_refused();
      }
      if (none) return focus_ && may_insert(focus_) ? run(CommandId::ChildInsert) : input_refused();
      return false;
    case kKeyDelete:
      if (mods != KeyModifier::Alt) return false;
      return focus_ && may_delete(focus_) ? run(CommandId::BranchDelete) : input_refused();
    case kKeyF1:
      if (!none) return false;
      focus_branch_help();
      return true;
    case '+':
    case '-':
    case kKeyPadPlus:
    case kKeyPadMinus: {
      // Shift may be what types the sign.
      if (alt || mods.has(KeyModifier::Ctrl)) return false;
      const bool unfurl = key == '+' || key == kKeyPadPlus;
      TreeControlBranch* branch = focus_;
      if (!collapsable_ || !branch || !branch->has_children() || branch->is_locked() ||
          branch->is_unfurled() == unfurl) {
        return input_refused();
      }
      furl_toggle(branch);
      return true;
    }
    default: break;
  }

  const int32_t upper = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
  if (ctrl_only || mods == (KeyModifier::Ctrl | KeyModifier::Shift)) {
    const bool with_shift = mods.has(KeyModifier::Shift);
    const bool clipboard = tree_options.has(TreeOption::Clipboard);
    switch (upper) {
      case 'A':
        if (with_shift || tree_options.has(TreeOption::AlphabetizeNoKey)) return false;
        return run(focus_ ? CommandId::Alphabetize : CommandId::AlphabetizeMain);
      case 'C':
      case 'X':
        if (with_shift || !clipboard) return false;
        if (!focus_) return input_refused();
        return run(upper == 'C' ? CommandId::BranchCopy : CommandId::BranchCut);
      case 'V':
        if (!clipboard) return false;
        return run(with_shift ? CommandId::PasteStructure : CommandId::BranchPaste);
      case 'R':
        if (with_shift) return false;
        return may_rename(focus_) ? run(CommandId::BranchRename) : input_refused();
      case 'S':
        if (with_shift || tree_state_.has(TreeState::NoStatisticsKey)) return false;
        return run(CommandId::TreeStatistics);
      default: return false;
    }
  }
  if (none && key < 128 && std::isalnum(key)) {
    type_ahead(static_cast<char>(key));
    return true;
  }
  return false;
}

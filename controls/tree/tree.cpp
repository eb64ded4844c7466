// The tree's look, scrollbars and reports.
#include "controls/tree/tw_tree.h"

#include "controls/control/tw_control_notices.h"

TreeControl::TreeControl() {
  type_set(ControlType::Tree);
  state.add(ControlState::WantsDoubleClicks | ControlState::FillsRowHeight);
  options.add(ControlOption::BalloonWithoutHover | ControlOption::RectFromOwner);
  skin.normal_background = 36;  // TreeBackground
  skin.normal_text = 37;        // TreeText
  skin.highlight_background = 69;
  skin.highlight_text = 70;
  horizontal_bar.vertical_set(false);
  for (Scrollbar* bar : {&horizontal_bar, &vertical_bar}) {
    bar->options2.add(ControlOption2::PartOfOwner);
    bar->options.add(ControlOption::DisplayManual);  // displayed by the tree
  }
  subcontrols_register();
}

TreeControl::TreeControl(const TreeControl& other)
    : Control(other), horizontal_bar(other.horizontal_bar), vertical_bar(other.vertical_bar) {
  subcontrols_register();
}

void TreeControl::subcontrols_register() {
  subcontrol_add(&horizontal_bar);
  subcontrol_add(&vertical_bar);
}

int TreeControl::window_attach_after(ControlHost* host) {
  horizontal_bar.window_set(host);
  vertical_bar.window_set(host);
  return 1;
}

bool TreeControl::command_dispatch(int32_t id) {
  if (command_is_live(id, CommandFamily::Tree)) return true;
  return Control::command_dispatch(id);
}

bool TreeControl::branch_added_notice(TreeControlBranch* branch) {
  return notice_offer(
      this, [&](Control* o) { return o->notice_branch_added(this, branch); },
      [&](ControlHost* w) { return w->tree_branch_added(this, branch); });
}

bool TreeControl::branch_data_notice(TreeControlBranch* branch) {
  return notice_offer(
      this, [&](Control* o) { return o->notice_branch_data(this, branch); },
      [&](ControlHost* w) { return w->tree_branch_data(this, branch); });
}

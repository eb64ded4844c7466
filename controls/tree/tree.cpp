// The tree's look, scrollbars and caption, its copies and teardown, and its
// reports to owners and window.
#include "controls/tree/tw_tree.h"

#include "controls/control/tw_control_notices.h"
#include "controls/host/tw_control_host.h"

// Sets a tree up, copies it, tears it down and passes its branch events on. Both constructors end
// by registering this object's own two scrollbars as subcontrols. Once the tree gets a host, the
// bars and the feature buttons receive the same host and the layout loses its valid mark. The
// destructor ends a running rename and detaches the owned buttons while the members still exist.
TreeControl::TreeControl() {
  type_set(ControlType::Tree);
  state_set(ControlState::WantsDoubleClicks | ControlState::FillsRowHeight, true);
  options_set(ControlOption::BalloonWithoutHover | ControlOption::RectFromOwner, true);
  skin_edit().normal_background = 36;  // TreeBackground
  skin_edit().normal_text = 37;        // TreeText
  skin_edit().highlight_background = 69;
  skin_edit().highlight_text = 70;
  caption.kind = CaptionKind::Tree;
  // Only this bar's direction is set; the other keeps the one a Scrollbar is constructed with.
  horizontal_bar.vertical_set(false);
  for (Scrollbar* bar : {&horizontal_bar, &vertical_bar}) {
    bar->options2_set(ControlOption2::PartOfOwner, true);
    bar->options_set(ControlOption::DisplayManual, true);  // displayed by the tree
  }
  subcontrols_register();
}

// Members missing from this list start at their defaults, among them the focus, the hot branch and
// the feature buttons, so the copy holds no pointer into the source. A new setting has to be added
// here by hand, or copies silently lose it.
TreeControl::TreeControl(const TreeControl& other)
    : Control(other),
      horizontal_bar(other.horizontal_bar),
      vertical_bar(other.vertical_bar),
      caption(other.caption),
      tree_options(other.tree_options),
      label_padding(other.label_padding),
      inner_margins(other.inner_margins),
      forbidden_chars(other.forbidden_chars),
      separator(other.separator),
      auto_furl(other.auto_furl),
      auto_unfurl(other.auto_unfurl),
      auto_switch(other.auto_switch),
      auto_switch_hidden(other.auto_switch_hidden),
      ignore_stored_unfurl(other.ignore_stored_unfurl),
      drag_path_check(other.drag_path_check),
      lazy_children(other.lazy_children),
      marching_hot(other.marching_hot),
      drag_mode(other.drag_mode),
      new_child_position(other.new_child_position),
      new_sibling_position(other.new_sibling_position),
      paste_furl(other.paste_furl),
      paste_furl_on(other.paste_furl_on),
      icon_scale(other.icon_scale),
      icon_gap_factor(other.icon_gap_factor),
      wheel_factor(other.wheel_factor),
      clipboard_format(other.clipboard_format),
      linkage_draw_mode(other.linkage_draw_mode),
      furler_fill(other.furler_fill),
      furler_fraction(other.furler_fraction),
      furler_frame(other.furler_frame),
      main_(other.main_),
      line_gap_(other.line_gap_),
      main_gap_(other.main_gap_),
      alphabetize_main_(other.alphabetize_main_),
      collapsable_(other.collapsable_),
      show_icons_(other.show_icons_),
      hide_mode_(other.hide_mode_),
      fade_state_(other.fade_state_) {
  // The copied branches point at their new parents; the focus and the
  // lines are the source's business.
  tree_parents_relink(main_, nullptr);
  // Registration takes addresses, so the copy has to register its own bars.
  subcontrols_register();
}

TreeControl::~TreeControl() {
  rename_editor_close();
  // Runs before the owning list is destroyed as a member. A button that is only in
  // feature_buttons_ is not detached here.
  for (auto& b : feature_buttons_owned_) b->window_detach();
}

void TreeControl::subcontrols_register() {
  subcontrol_add(&horizontal_bar);
  subcontrol_add(&vertical_bar);
}

int TreeControl::window_attach_after(ControlHost* host) {
  horizontal_bar.window_set(host);
  vertical_bar.window_set(host);
  for (ButtonControl* b : feature_buttons_) b->window_set(host);
  // Nothing is measured here; clearing the mark leaves that to the next layout.
  tree_state_.remove(TreeState::LayoutValid);
  return 1;
}

// The two callables put the same event to an owner and to the host; the answer of notice_offer
// goes back to the caller unchanged.
bool TreeControl::branch_added_notice(TreeControlBranch* branch) {
  return notice_offer(
      this, [&](Control* o) { return o->owner_notices().notice_branch_added(this, branch); },
      [&](ControlHost* w) { return w->host_notices().tree_branch_added(this, branch); });
}

bool TreeControl::branch_data_notice(TreeControlBranch* branch) {
  return notice_offer(
      this, [&](Control* o) { return o->owner_notices().notice_branch_data(this, branch); },
      [&](ControlHost* w) { return w->host_notices().tree_branch_data(this, branch); });
}

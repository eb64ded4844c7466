// The tree's feature buttons: added in display order below the lines,
// enabled by their options (the focus, the branches, a focused branch),
// the height of their row, and the menu button, which sits in the corner
// between the scrollbars when it is the tree's first button.
#include <algorithm>

#include "controls/button/tw_feature_button.h"
#include "controls/tree/tw_tree.h"

// Keeps the feature buttons in two lists: one holds plain pointers in display order, the other
// owns the buttons made here. Adding or removing one clears the layout's valid mark, because the
// buttons' row takes height from the tree. Enabling follows the tree's state and is run again
// after an addition and after a focus change. The corner flag says that the first button needs no
// row.
ButtonControl* TreeControl::feature_button_add(const char* caption, int32_t command, const char* balloon_text,
                                               FlagWord<FeatureOption> options, Picture* picture) {
  auto made = feature_button_make(caption, command, balloon_text, options, picture, nullptr);
  ButtonControl* button = made.get();
  feature_buttons_.push_back(button);
  feature_buttons_owned_.push_back(std::move(made));
  feature_button_attach(*this, *button);
  if (is_displayed()) button->display_set(true);
  tree_state_.remove(TreeState::LayoutValid);
  invalidate();
  feature_buttons_enable();
  return button;
}

bool TreeControl::feature_button_remove(int index) {
  if (index < 0 || index >= static_cast<int>(feature_buttons_.size())) return false;
  ButtonControl* button = feature_buttons_[static_cast<size_t>(index)];
  feature_buttons_.erase(feature_buttons_.begin() + index);
  // The flag belongs to the button at index 0. With a corner menu button and one other, removing
  // index 0 leaves one button and no flag, so the band takes that button's height instead of 0.
  if (index == 0) corner_button_ = false;
  auto owned = std::find_if(feature_buttons_owned_.begin(), feature_buttons_owned_.end(),
                            [&](const std::unique_ptr<ButtonControl>& b) { return b.get() == button; });
  if (owned != feature_buttons_owned_.end()) {
    // Ownership moves to a local, so the button outlives its list entry until it is hidden and
    // detached; it is destroyed at the end of this block, before the new layout.
    std::unique_ptr<ButtonControl> gone = std::move(*owned);
    feature_buttons_owned_.erase(owned);
    gone->display_set(false);
    gone->window_detach();
  }
  tree_state_.remove(TreeState::LayoutValid);
  invalidate();
  layout_ensure();
  return true;
}

void TreeControl::feature_buttons_enable() {
  if (!is_enabled()) return;
  const bool focused = has_focus();
  const bool content = has_branches();
  const bool branch = focus_ != nullptr;
  ControlRef self(this);
  // Enabling a button may run code that destroys the tree, so the loop checks before it touches
  // the list again.
  for (size_t i = 0; i < feature_buttons_.size() && self.alive(); ++i) {
    ButtonControl* b = feature_buttons_[i];
    const FlagWord<FeatureOption> o = b->feature_options;
    if (o.has(FeatureOption::AlwaysDisabled)) {
      b->enable(false);
      continue;
    }
    // A button with none of the three conditions keeps the state it has; with several, all of them
    // must hold.
    if (!o.has(FeatureOption::NeedsFocus | FeatureOption::NeedsContent | FeatureOption::NeedsSelection)) continue;
    bool on = true;
    if (o.has(FeatureOption::NeedsFocus)) on = on && focused;
    if (o.has(FeatureOption::NeedsContent)) on = on && content;
    if (o.has(FeatureOption::NeedsSelection)) on = on && branch;
    b->enable(on);
  }
}

int TreeControl::feature_band_height() {
  if (feature_buttons_.empty() || (corner_button_ && feature_buttons_.size() == 1)) return 0;
  // The last button's height stands for the whole row.
  return feature_buttons_.back()->natural_height_get(0);
}

ButtonControl* TreeControl::menu_button_add() {
  // Asked before the addition, which makes the list non-empty.
  const bool first = feature_buttons_.empty();
  ButtonControl* b = feature_button_add("", command_value(CommandId::ContextMenuKeyboard), nullptr, FeatureOption::None, nullptr);
  feature_menu_button_style(*b);
  b->borderless_set(true);
  if (first) corner_button_ = true;
  return b;
}

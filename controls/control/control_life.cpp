// A control's life: construction, the root copy, assignment, teardown and
// destruction, and the registry entry that answers is_alive.
#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"

Control::Control() { serial_ = control_live::enter(this); }

Control::Control(const Control& other) : Control() { root_copy(other); }

Control::~Control() {
  // The classes' parts are gone: only the root's operations run from here.
  dying_ = true;
  teardown();
  owner_unlink();
  subcontrols_release();
  for (Control* member : size_group_.members) {
    if (Control::is_alive(member) && member->size_group_.leader == this) member->size_group_.leader = nullptr;
  }
  if (Control::is_alive(size_group_.leader)) {
    auto& members = size_group_.leader->size_group_.members;
    std::erase(members, this);
  }
  control_live::leave(this);
}

void Control::assign(const Control& other) {
  if (&other == this) return;
  teardown();
  root_copy(other);
}

void Control::root_copy(const Control& other) {
  if (&other == this) return;
  name_ = other.name_;
  default_value_ = other.default_value_;
  identifier_ = other.identifier_;
  balloon_.title = other.balloon_.title;
  balloon_.text = other.balloon_.text;
  balloon_.icon = other.balloon_.icon;
  dependency_.kind = other.dependency_.kind;
  dependency_.data = other.dependency_.data;
  dependency_.target = other.dependency_.target;
  dependency_.source = other.dependency_.source;
  state_ = other.state_;
  options_ = other.options_;
  options2_ = other.options2_;
  font_choice_ = other.font_choice_;
  order_ = other.order_;
  rect_ = other.rect_;
  type_ = other.type_;
  registered_values_ = other.registered_values_;
  help_ = other.help_;
  unread_.focus_rank = other.unread_.focus_rank;
  inner_rect_ = other.inner_rect_;
  unread_.align_1 = other.unread_.align_1;
  align_2_ = other.align_2_;
  unread_.value_slot = other.unread_.value_slot;
  unread_.keep_1 = other.unread_.keep_1;
  unread_.keep_2 = other.unread_.keep_2;
  no_capture_item_ = other.no_capture_item_;
  unread_.tick_label = other.unread_.tick_label;
  size_group_.size_class = other.size_group_.size_class;
  border_px_ = other.border_px_;
  cursor_ = other.cursor_;
  font_ = other.font_;
  font_applied_ = other.font_applied_;
  context_menu_.copy_from(other.context_menu_);  // its items and placement
  skin_ = other.skin_;
  unread_.extra_text = other.unread_.extra_text;

  // A copy is detached and carries none of the source's links or caches.
  // The state bits that tell of links and of things only a window gives
  // (display, focus, ticking, caret, hover) do not travel either.
  state_.remove(ControlState::Displayed | ControlState::Focused | ControlState::Ticking | ControlState::ShowsCaret |
                ControlState::Hovered | ControlState::FocusRequestRunning | ControlState::BalloonShown);
  options_.remove(ControlOption::HasCapture | ControlOption::MenuOpen);
  next_ = previous_ = nullptr;
  focus_child_ = nullptr;
  host_control_ = nullptr;
  unclipped_window_ = nullptr;
  unread_.displayed_once = false;
  hot_ = false;
  tick_reasons_ = 0;
  size_group_.leader = nullptr;
  size_group_.members.clear();
  window_ = nullptr;
  line_height_ = 0;
  code_page_ = -1;
  redraw_pending_ = RedrawPending::None;
  clip_rects_.clear();
  visible_rect_dirty_ = true;
}

// ---- Teardown ----

void Control::teardown() {
  tick_leave();
  if (state_.has(ControlState::ShowsCaret)) {
    state_.remove(ControlState::ShowsCaret);
    if (window_) window_->host_caret_destroy();
  }
  if (unclipped_window_) unclipped_set(false);
  display_set(false);
  std::vector<Control*> parts = subcontrols_;
  for (Control* part : parts) {
    if (Control::is_alive(part) && part->owner_ == this) part->teardown();
  }
  clip_rects_.clear();
  visible_rect_dirty_ = true;
  window_detach();
}

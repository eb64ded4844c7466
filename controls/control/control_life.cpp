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
  attributes_copy(other);
  flag_words_copy(other);
  font_choice_ = other.font_choice_;
  rect_ = other.rect_;
  type_ = other.type_;
  inner_rect_ = other.inner_rect_;
  size_group_.size_class = other.size_group_.size_class;
  border_px_ = other.border_px_;
  cursor_ = other.cursor_;
  font_ = other.font_;
  font_applied_ = other.font_applied_;
  context_menu_.copy_from(other.context_menu_);  // its items and placement

  // A copy is detached and carries none of the source's links or caches.
  // The state bits that tell of links and of things only a window gives
  // (display, focus, ticking, caret, hover) do not travel either.
  state_set(ControlState::Displayed | ControlState::Focused | ControlState::Ticking | ControlState::ShowsCaret |
            ControlState::Hovered | ControlState::FocusRequestRunning | ControlState::BalloonShown,
            false);
  options_set(ControlOption::HasCapture | ControlOption::MenuOpen, false);
  next_ = previous_ = nullptr;
  focus_child_ = nullptr;
  host_control_ = nullptr;
  unclipped_window_ = nullptr;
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
  if (state_has(ControlState::ShowsCaret)) {
    state_set(ControlState::ShowsCaret, false);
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

// WindowedControl: the hosted window made, shown, hidden and placed with
// its control.
#include "skin_editor/previews/tw_windowed_control.h"

#include "window/tw_framework.h"

WindowedControl::WindowedControl(std::unique_ptr<Window> hosted, FlagWord<WindowStyle> style)
    : hosted_(std::move(hosted)), style_(style) {
  type_set(ControlType::EditorPreview);
  if (hosted_ && hosted_->window_identity().class_name.length == 0)
    hosted_->window_identity().class_name = kWindowedControlClass;
}

WindowedControl::~WindowedControl() {
  if (hosted_ && hosted_->hwnd()) hosted_->close(CloseFlag::Forced);
}

int WindowedControl::do_natural_height_get(int width) {
  if (preferred_height != kHeightUnset) return preferred_height;
  // The hosted window's own height: the one it was made with. Its height
  // now is the one this control gave it, which taken back as its need
  // would grow the row at every arrangement.
  return hosted_ && hosted_->hwnd() ? own_height_ : 0;
}

bool WindowedControl::hosted_create() {
  if (!hosted_) return false;
  if (hosted_->hwnd()) return true;
  ControlHost* host = window();
  WindowBase* parent = host ? host->dialog_owner() : nullptr;
  if (!WindowBase::is_alive(parent) || !parent->hwnd()) return false;
  // The class keeps a device context of its own: the hosted window measures
  // and lays out its controls outside painting too.
  framework_window_class_register(hosted_->window_identity().class_name.c_str(), nullptr, -1);
  hosted_->owner_link_set(parent);
  hosted_->window_links().parent_handle = parent->hwnd();
  FlagWord<WindowStyle> style = style_;
  style.add(WindowStyle::Child);
  style.remove(WindowStyle::Show | WindowStyle::ShowFront | WindowStyle::Modal);
  if (!hosted_->create(style)) return false;
  own_height_ = hosted_->window_size_get().height;
  return true;
}

void WindowedControl::hosted_place() {
  if (!hosted_ || !hosted_->hwnd() || !has_rect()) return;
  ControlHost* host = window();
  if (!host) return;
  // Canvas coordinates to the parent's client coordinates.
  Rect r = rect_unscaled_get();
  const Point origin = host->host_origin_get();
  r.offset(-origin.x, -origin.y);
  hosted_->frame_rect_set(r, 1);
}

void WindowedControl::displayed_after(bool on) {
  Control::displayed_after(on);
  if (on) {
    if (!hosted_create()) return;
    hosted_place();
    if (!is_hidden()) hosted_->show(true);
  } else if (hosted_ && hosted_->hwnd()) {
    hosted_->close(CloseFlag::Forced);
  }
}

void WindowedControl::hidden_after(bool hidden) {
  Control::hidden_after(hidden);
  if (!hosted_ || !hosted_->hwnd()) return;
  hosted_->show(!hidden && is_displayed());
}

void WindowedControl::do_relayout() {
  Control::do_relayout();
  hosted_place();
}

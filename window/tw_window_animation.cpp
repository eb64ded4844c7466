// Window animations and the window's registry of them (timer 11521).
// Tests: window/tests/window_animation_test.cpp
#include "window/tw_window_animation.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "draw/tw_canvas.h"
#include "platform/user.h"
#include "window/tw_window.h"

namespace {

// The message clock: the time of the message being handled (the test
// clock in tests).
uint32_t animation_now() { return static_cast<uint32_t>(GetMessageTime()); }

}  // namespace

// The window's registry holds plain pointers to its animations, so an animation has to leave it
// before its memory goes.
WindowAnimation::~WindowAnimation() { stop(); }

// A null or dead window leaves the animation stopped. Registration comes before invalidate(),
// which does nothing until window_ and id_ are set.
void WindowAnimation::start(WindowBase* window) {
  stop();
  if (!window || !WindowBase::is_alive(window)) return;
  window->animation_register(this);
  last_step = 0;
  start_tick = animation_now();
  last_paint = start_tick;
  invalidate();
}

void WindowAnimation::stop() {
  if (own_window) {
    // The member is emptied before the close, so a stop() reached from within that close finds no
    // window left to close.
    std::unique_ptr<WindowBase> own = std::move(own_window);
    if (WindowBase::is_alive(own.get())) own->close(CloseFlag::Forced | CloseFlag::OffScreen);
  }
  if (window_ && WindowBase::is_alive(window_) && id_ != 0) window_->animation_unregister(id_);
  window_ = nullptr;
  id_ = 0;
}

void WindowAnimation::rect_set(const Rect& rect) {
  rect_ = rect;
  if (own_window && WindowBase::is_alive(own_window.get()) && own_window->hwnd() && window_ && window_->hwnd()) {
    POINT origin{rect.left, rect.top};
    ClientToScreen(window_->hwnd(), &origin);
    // The right and bottom edges are inclusive, hence the - 1: a rectangle 100 wide whose left
    // edge lands on screen x 210 ends at 309.
    own_window->frame_rect_set(Rect{origin.x, origin.y, origin.x + rect.width() - 1, origin.y + rect.height() - 1}, 1);
  }
}

void WindowAnimation::invalidate() {
  // INT_MIN as the left edge marks a rectangle that has not been placed, so there is no area to
  // invalidate.
  if (window_ && id_ != 0 && WindowBase::is_alive(window_) && rect_.left != INT_MIN) window_->invalidate_rect(rect_);
}

void WindowAnimation::paint(Canvas& canvas) {
  uint32_t now = animation_now();
  draw(now - last_paint, canvas, rect_);
  last_paint = now;
}

void WindowAnimation::tick(uint32_t now) {
  // With interval 200 and a last step at 1000, a tick at 1150 returns and one at 1210 steps with
  // 210. The next wait counts from 1210, so lateness is not made up. Unsigned subtraction keeps
  // the difference right when the clock wraps.
  if (last_step != 0 && now - last_step < static_cast<uint32_t>(std::max(0, interval))) return;
  step(last_step == 0 ? 0 : now - last_step);
  last_step = now;
}

// ---- The window's registry ----

int WindowBase::animation_register(WindowAnimation* animation) {
  if (!animation) return 0;
  // stepping counts the registered animations with a positive interval; the first of them starts
  // the shared timer. animation_unregister reads interval again to count down, so it must not
  // cross zero while registered.
  if (animation->interval > 0 && ++animation_registry().stepping == 1)
    timer_set(static_cast<uint32_t>(std::min(animation->interval, kAnimationTimerMinimumMs)), kTimerWindowAnimations);
  int id = animation_registry().next_id++;
  animation_registry().by_id[id] = animation;
  animation->window_ = this;
  animation->id_ = id;
  return id;
}

void WindowBase::animation_unregister(int id) {
  auto found = animation_registry().by_id.find(id);
  if (found == animation_registry().by_id.end()) return;
  WindowAnimation* animation = found->second;
  if (animation->interval > 0 && --animation_registry().stepping == 0) timer_kill(kTimerWindowAnimations);
  // The place it leaves is invalidated while the rectangle is still at hand, so its last picture
  // does not stay on the window.
  if (animation->rect_.left != INT_MIN) invalidate_rect(animation->rect_);
  animation_registry().by_id.erase(found);
  animation->window_ = nullptr;
  animation->id_ = 0;
}

WindowAnimation* WindowBase::animation_get(int id) const {
  auto found = animation_registry().by_id.find(id);
  return found == animation_registry().by_id.end() ? nullptr : found->second;
}

WindowAnimation* WindowBase::animation_at(Point point) const {
  // The map runs in id order, so where rectangles overlap the animation registered first is the
  // one found.
  for (const auto& entry : animation_registry().by_id)
    if (entry.second->rect_.left != INT_MIN && entry.second->rect_.contains_point(point)) return entry.second;
  return nullptr;
}

void WindowBase::animations_tick() {
  const uint32_t now = static_cast<uint32_t>(GetMessageTime());
  // A step may stop or start animations and so change the map; the loop walks a copy of the ids
  // and looks each one up again before using it.
  std::vector<int> ids;
  for (const auto& entry : animation_registry().by_id) ids.push_back(entry.first);
  for (int id : ids) {
    WindowAnimation* animation = animation_get(id);
    if (animation) animation->tick(now);
    if (!is_alive(this)) return;
  }
}

void WindowBase::animations_paint(Canvas& canvas) {
  // Each one paints over what the window drew, kept inside its rectangle.
  for (const auto& entry : std::map<int, WindowAnimation*>(animation_registry().by_id)) {
    WindowAnimation* animation = entry.second;
    if (!animation_get(entry.first)) continue;  // left during an earlier paint
    const bool placed = animation->rect_.left != INT_MIN;
    // clipped remembers whether a clip was really pushed, so that the pop below stays paired with
    // it.
    const bool clipped = placed && canvas.clip_push_rect(animation->rect_);
    animation->paint(canvas);
    if (!is_alive(this)) return;
    if (clipped) canvas.clip_pop();
  }
}

void WindowBase::animations_release() {
  // Only the links are cut: the animations belong to others and may outlive the window, and with
  // window_ null their later stop() no longer reaches for it.
  for (auto& entry : animation_registry().by_id) {
    entry.second->window_ = nullptr;
    entry.second->id_ = 0;
  }
  animation_registry().by_id.clear();
  animation_registry().stepping = 0;
}

bool WindowBase::animation_click(Point point) {
  WindowAnimation* animation = animation_at(point);
  // False leaves the click to the caller. command_send waits for the command to be handled, so the
  // window may be gone when this returns true.
  if (!animation || animation->command == kAnimationNoCommand) return false;
  command_send(animation->command, animation->value);
  return true;
}

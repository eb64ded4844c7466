// The window's tray icons: its own (static or animated) icon while it is
// in the tray, extra icons by id, their animation on timer 11326, the
// clicks on its own icon and the tray's restart.
// Tests: window/tests/tray_icon_test.cpp
#include "window/tw_tray_icon.h"

#include <algorithm>

#include "core/tw_product.h"
#include "draw/tw_picture.h"
#include "storage/tw_config.h"
#include "system/tw_message_pump.h"
#include "system/tw_user.h"
#include "window/tw_icon_picture.h"
#include "window/tw_menu_window.h"
#include "window/tw_window.h"

// ---- Animations ----

int32_t IconAnimation::delay_of(int index) const {
  // An index outside the frames gets the default delay as well, so an animation without frames can
  // be asked.
  if (index < 0 || index >= static_cast<int>(frames.size())) return default_delay;
  int32_t d = frames[static_cast<size_t>(index)].delay;
  return d < 0 ? default_delay : d;
}

bool IconAnimation::due(uint32_t now) const {
  if (paused || frames.empty()) return false;
  // The unsigned subtraction survives the tick count's wrap: from 0xFFFFFFF0 to 0x54 gives 100 ms.
  // A negative default delay is raised to 0, which makes the frame due at once.
  return now - last_change >= static_cast<uint32_t>(std::max(0, delay_of(frame)));
}

// One timer serves every animated icon, and due() then paces each. With delays of 80 and 250 ms
// the timer runs at 80, and the slower icon moves on the fourth tick, at 320. No animations give
// 1000, and a delay of 0 gives 1.
int tray_animation_interval(const std::vector<std::pair<int, IconAnimation*>>& animated) {
  int interval = 1000;
  for (const auto& entry : animated) {
    if (!entry.second) continue;
    for (size_t i = 0; i < entry.second->frames.size(); ++i)
      interval = std::min(interval, entry.second->delay_of(static_cast<int>(i)));
  }
  return std::max(interval, 1);
}

namespace {

// The icon the window's static tray icon picture gives at the small-icon
// size; null when it gives none.
HICON tray_picture_icon(WindowBase* w, Picture* picture) {
  if (!picture || picture->is_empty()) return nullptr;
  Size size{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)};
  // Falls back to 16 by 16 when the system reports no usable small-icon size.
  if (size.width <= 0 || size.height <= 0) size = Size{16, 16};
  return picture_icon_get(*picture, *w, size, 1.0);
}

// The tip as it is sent: UTF-16, at most 127 characters, the product's
// name when empty.
std::u16string tray_tip_text(const String& tip) {
  std::u16string text;
  if (tip.length > 0) {
    const char16_t* p = tip.w_str();
    for (int i = 0; p[i] && i < kTrayTipLength; ++i) text.push_back(p[i]);
  }
  return text;
}

}  // namespace

// ---- Icons ----

bool WindowBase::tray_icon_add(int id, HICON icon, const String& tip) {
  if (!hwnd()) return false;
  // An id has one icon at a time: an animation still listed under it would go on replacing the new
  // icon at its next step.
  auto animated = std::find_if(tray_state().animated.begin(), tray_state().animated.end(),
                               [id](const auto& e) { return e.first == id; });
  if (animated != tray_state().animated.end()) tray_state().animated.erase(animated);
  ::tray_icon_delete(hwnd(), static_cast<uint32_t>(id));
  std::u16string text = tray_tip_text(tip);
  if (::tray_icon_add(hwnd(), static_cast<uint32_t>(id), tray_message_get(), icon, text.c_str())) return true;
  // The tray may be starting: once more after half a second, the user's
  // input meanwhile dropped.
  message_queue_pump_for_without_input(500);
  // Messages ran during the wait, so the window may have been closed or deleted; is_alive comes
  // first because it does not read the object.
  if (!is_alive(this) || !hwnd()) return false;
  return ::tray_icon_add(hwnd(), static_cast<uint32_t>(id), tray_message_get(), icon, text.c_str());
}

bool WindowBase::tray_icon_add_animated(int id, IconAnimation* animation, const String& tip) {
  if (!hwnd() || !animation || animation->frames.empty()) return false;
  tray_icon_remove(id);
  animation->frame = 0;
  // Message time is also the clock of tray_animation_step, so the first frame gets its full delay.
  animation->last_change = static_cast<uint32_t>(GetMessageTime());
  if (!tray_icon_add(id, animation->frames[0].icon, tip)) return false;
  // Adding may have pumped messages while waiting for the tray, so the object is checked again
  // before its state is touched.
  if (!is_alive(this)) return false;
  // Listed only after the icon was added, because tray_icon_add erases any entry under the same
  // id.
  tray_state().animated.emplace_back(id, animation);
  // Restarted because the new animation may have a shorter frame than those already running.
  timer_kill(kTimerTrayAnimation);
  timer_set(static_cast<uint32_t>(tray_animation_interval(tray_state().animated)), kTimerTrayAnimation);
  return true;
}

bool WindowBase::tray_icon_remove(int id) {
  // Removing the window's own icon also clears the record that it is in the tray, even without a
  // native window.
  if (id == tray_state().icon_state) tray_state().icon_state = 0;
  if (!hwnd()) return false;
  return ::tray_icon_delete(hwnd(), static_cast<uint32_t>(id));
}

bool WindowBase::tray_icon_remove_animated(int id) {
  auto it = std::find_if(tray_state().animated.begin(), tray_state().animated.end(),
                         [id](const auto& e) { return e.first == id; });
  if (it != tray_state().animated.end()) tray_state().animated.erase(it);
  // While other animations remain the timer keeps its period; due() still holds each to its own
  // delay.
  if (tray_state().animated.empty()) timer_kill(kTimerTrayAnimation);
  return tray_icon_remove(id);
}

bool WindowBase::tray_icon_change(int id, HICON icon) {
  if (!hwnd()) return false;
  return ::tray_icon_icon_set(hwnd(), static_cast<uint32_t>(id), icon);
}

bool WindowBase::tray_show() {
  if (!hwnd()) return false;
  // Taking the old icon out first keeps the static and the animated one from standing side by side
  // when the kind changed.
  tray_hide();
  String tip = tray_state().tip;
  // The product's name is filled in for the window's own icon only; extra icons keep an empty tip.
  if (tip.length == 0) tip.assign_widened_cstr(kProductName);
  // The static picture wins over the animation when both are set.
  if (tray_state().icon) {
    HICON icon = tray_picture_icon(this, tray_state().icon);
    if (!tray_icon_add(kTrayIconOwnStatic, icon, tip)) return false;
    // The add may have outlived the window, so the state is recorded only while the object exists.
    if (is_alive(this)) tray_state().icon_state = kTrayIconOwnStatic;
    return true;
  }
  if (tray_state().animation) {
    if (!tray_icon_add_animated(kTrayIconOwnAnimated, tray_state().animation, tip)) return false;
    if (is_alive(this)) tray_state().icon_state = kTrayIconOwnAnimated;
    return true;
  }
  return false;
}

void WindowBase::tray_hide() {
  if (tray_state().icon_state == kTrayIconOwnAnimated) {
    tray_icon_remove_animated(kTrayIconOwnAnimated);
  } else if (tray_state().icon_state == kTrayIconOwnStatic) {
    tray_icon_remove(kTrayIconOwnStatic);
  }
  tray_state().icon_state = 0;
}

void WindowBase::tray_icon_set(Picture* icon) {
  // Setting the same picture again changes nothing and also leaves the animation in place; a
  // different one, null included, drops the animation.
  if (icon == tray_state().icon) return;
  tray_state().icon = icon;
  tray_state().animation = nullptr;
  // In the tray now: the new icon shows at once.
  if (tray_state().icon_state != 0 && minimized_flag_get()) tray_show();
}

void WindowBase::tray_icons_drop() {
  tray_hide();
  // Without a native window there is no icon or timer to remove, only the list to empty.
  if (!hwnd()) {
    tray_state().animated.clear();
    return;
  }
  for (const auto& entry : std::vector<std::pair<int, IconAnimation*>>(tray_state().animated))
    ::tray_icon_delete(hwnd(), static_cast<uint32_t>(entry.first));
  tray_state().animated.clear();
  timer_kill(kTimerTrayAnimation);
}

void WindowBase::tray_animation_step() {
  const uint32_t now = static_cast<uint32_t>(GetMessageTime());
  // Walks a copy, since the calls in the loop may change the list.
  for (const auto& entry : std::vector<std::pair<int, IconAnimation*>>(tray_state().animated)) {
    IconAnimation* a = entry.second;
    if (!a || !a->due(now)) continue;
    // Moves one frame per tick however late it comes, wrapping from the last to the first: with
    // four frames, 3 goes to 0. Lost time is not caught up, as the next delay counts from now.
    a->frame = (a->frame + 1) % static_cast<int>(a->frames.size());
    a->last_change = now;
    const IconAnimationFrame& shown = a->frames[static_cast<size_t>(a->frame)];
    tray_icon_change(entry.first, shown.icon);
    // Changing an icon may run code that deletes the window, so nothing of it is touched before
    // this check.
    if (!is_alive(this)) return;
    if (shown.picture) icon_set(shown.picture);
    if (!is_alive(this)) return;
  }
  if (tray_state().animated.empty()) {
    timer_kill(kTimerTrayAnimation);
    tray_hide();
  }
}

// ---- The tray's messages ----

void WindowBase::tray_left_up(int id) {
  tray_hide();
  minimize(false, kMaximizeByUser);
}

void WindowBase::tray_right_up(int id) {
  // A negative key state means the key is down; a right click with Shift, Ctrl or Alt held is
  // ignored.
  if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return;
  if (!minimized_flag_get() || tray_state().icon_state == 0) return;
  // A right click while a popup menu is open closes that menu and opens no other.
  if (menu_popup_is_open()) {
    menu_popup_close_current();
    return;
  }
  POINT at{0, 0};
  GetCursorPos(&at);
  root_owner()->window_menu_open(at.x, at.y, false);
}

void WindowBase::taskbar_created() {
  // A restarted tray has lost its icons; tray_show adds the window's own again and sets icon_state
  // anew.
  if (tray_state().icon_state != 0) tray_show();
}

// The linkage lines that join children to their parent, and their fade:
// drawn always, never or by the setting TreeDrawLinkage; hidden while the
// mouse is away when the hide mode asks for it (always, or by the setting
// TreeHideLinkage), fading in over 250 ms and out over 750 ms on the tick
// timer (the window manager's timers, so the test clock drives them). A
// fade that turns continues from the level it reached.
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/tree/tw_tree.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

constexpr float kFadeInMs = 250.0f;
constexpr float kFadeOutMs = 750.0f;

}  // namespace

bool TreeControl::linkage_drawn() const {
  if (linkage_draw_mode == 0) return false;
  if (linkage_draw_mode == 2) return true;
  return setting_bool_get(kSettingTreeDrawLinkage);
}

bool TreeControl::linkage_can_fade() const {
  if (hide_mode_ == 0 || hide_mode_ == 1) return false;
  if (hide_mode_ == 2 && !setting_bool_get(kSettingTreeHideLinkage)) return false;
  return linkage_drawn() || linkage_was_drawn_ != linkage_drawn();
}

void TreeControl::linkage_mode_set(int32_t hide_mode) {
  hide_mode_ = hide_mode;
  const bool hovered = state_has(ControlState::Hovered);
  switch (hide_mode) {
    case 0: fade_state_ = 0; break;
    case 2: fade_state_ = hovered || !setting_bool_get(kSettingTreeHideLinkage) ? 1 : 0; break;
    case 3: fade_state_ = hovered ? 1 : 0; break;
    default: fade_state_ = 1; break;
  }
  fade_fraction_ = fade_state_ == 0 ? 0.0f : 1.0f;
  linkage_was_drawn_ = linkage_drawn();
  invalidate();
}

void TreeControl::linkage_fade_in() {
  if (fade_state_ == 1 || fade_state_ == 2 || !linkage_can_fade()) return;
  const uint32_t now = window() ? window()->host_clock_now() : 0;
  fade_start_ = fade_state_ == 3 ? now - static_cast<uint32_t>(fade_fraction_ * kFadeInMs) : now;
  fade_state_ = 2;
  tick_reasons_add(kTreeTickFade);
  if (hide_mode_ == 2 || hide_mode_ == 3) tick_reasons_add(kTreeTickHover);
  invalidate();
}

void TreeControl::linkage_fade_out() {
  if (fade_state_ == 0 || fade_state_ == 3 || !linkage_can_fade()) return;
  const uint32_t now = window() ? window()->host_clock_now() : 0;
  fade_start_ = fade_state_ == 2 ? now - static_cast<uint32_t>((1.0f - fade_fraction_) * kFadeOutMs) : now;
  fade_state_ = 3;
  tick_reasons_add(kTreeTickFade);
  invalidate();
}

float TreeControl::linkage_fraction_at(uint32_t now) {
  const float elapsed = static_cast<float>(now - fade_start_);
  switch (fade_state_) {
    case 2: fade_fraction_ = std::clamp(elapsed / kFadeInMs, 0.0f, 1.0f); break;
    case 3: fade_fraction_ = std::clamp(1.0f - elapsed / kFadeOutMs, 0.0f, 1.0f); break;
    case 0: fade_fraction_ = 0.0f; break;
    default: fade_fraction_ = 1.0f; break;
  }
  return fade_fraction_;
}

void TreeControl::linkage_tick(uint32_t now) {
  if (tick_reasons_get() & kTreeTickHover) {
    // The pointer went while the lines showed: they fade out.
    if (!state_has(ControlState::Hovered)) {
      tick_reasons_remove(kTreeTickHover);
      linkage_fade_out();
    }
  }
  if (!(tick_reasons_get() & kTreeTickFade)) return;
  const float fraction = linkage_fraction_at(now);
  if (fade_state_ == 2 && fraction >= 1.0f) {
    fade_state_ = 1;
    tick_reasons_remove(kTreeTickFade);
  } else if (fade_state_ == 3 && fraction <= 0.0f) {
    fade_state_ = 0;
    tick_reasons_remove(kTreeTickFade);
  }
  linkage_was_drawn_ = linkage_drawn();
  invalidate();
}

void TreeControl::tick(uint32_t now) {
  ControlRef self(this);
  rename_tick(now);
  if (self.alive()) drag_tick(now);
  if (self.alive()) linkage_tick(now);
}

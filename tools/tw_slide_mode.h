// When a tool control's page slides in on a change of page: never, while
// the setting SlideAnimation is on, or always. The tree page and the
// drawers share it.
#pragma once

#include <cstdint>

#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

enum class SlideMode : int32_t {
  Never = 0,
  BySetting = 1,  // while the setting SlideAnimation is on
  Always = 2,
};

inline bool slide_mode_allows(SlideMode mode) {
  switch (mode) {
    case SlideMode::Always: return true;
    case SlideMode::BySetting: return setting_bool_get(kSettingSlideAnimation);
    case SlideMode::Never: break;
  }
  return false;
}

// The tray icon of a window: its own icon while it is minimized to the
// tray (the static icon, id -1, or the animated one, id -2), extra icons
// under ids of the window's choosing, animated ones stepped by timer 11326,
// clicks on them (the tray message) and the tray's restart. The
// WindowBase members are declared in window/tw_window.h.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/user.h"

class Picture;

constexpr uint32_t kTimerTrayAnimation = 11326;
constexpr int kTrayIconOwnStatic = -1;
constexpr int kTrayIconOwnAnimated = -2;
// A tip shows at most this many characters.
constexpr int kTrayTipLength = 127;

struct IconAnimationFrame {
  HICON icon = nullptr;
  int32_t delay = -1;  // milliseconds; negative: the animation's default
  Picture* picture = nullptr;  // becomes the window's icon while the frame shows (null: no change)
};

// An animated icon, shared by the tray and the window's icon: the frames
// and where it stands.
struct IconAnimation {
  int32_t frame = 0;
  bool paused = false;
  int32_t default_delay = 100;
  uint32_t last_change = 0;  // tick count of the last frame change
  std::vector<IconAnimationFrame> frames;

  // The delay of a frame (the default for a negative one).
  int32_t delay_of(int index) const;
  // Not paused and the current frame's delay has passed since the last
  // change.
  bool due(uint32_t now) const;
};

// The period of timer 11326: the smallest frame delay of the animations,
// at most 1000 ms.
int tray_animation_interval(const std::vector<std::pair<int, IconAnimation*>>& animated);

// The window's user options (above all, balloon help off, minimize to the
// tray, edge gap off, transparency) as they are saved with its position, and
// the transparency and fading that show it.
//
// Transparency is a percentage 0..99 of the window's own; the fraction shown
// (transparency_shown) is that, or a step of a fade. The layered-window alpha
// is used where the system has it; otherwise a running desktop compositor
// shows the window's opacity. Where neither exists the fraction and the fade
// are still kept as the window's state, so the options round-trip and a fade
// ends as it would anywhere.
#include "window/tw_window_options.h"

#include <algorithm>

#include "platform/threads.h"
#include "platform/user.h"
#include "system/tw_ticks.h"
#include "window/tw_window.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_private.h"

namespace {

constexpr uint32_t kWindowOptionsFadePeriodMs = 50;

}  // namespace

double fade_transparency_at(int kind, double t, int transparency_percent) {
  double v = kind == 2 ? 1.0 - t * t : t * t;
  return 1.0 + (transparency_percent / 100.0 - 1.0) * v;
}

bool WindowBase::options_exchange(VarStore& store) {
  int old_transparency = fade_state().transparency_percent;
  if (!(state_words().flags2 & kState2MenuNoAboveAllItem))
    store.bool_exchange("AboveAll", &window_switches().above_all);
  if (!(state_words().flags2 & kState2MenuNoBalloonItem))
    store.bool_exchange("BalloonDisabled", &window_switches().balloon_help_disabled);
  // Written only by a window that can go to the tray; read by every one, so
  // the choice survives a run without the tray.
  if (!store.writing || tray_minimize_allowed())
    store.bool_exchange("MinimizeToTray", &window_switches().minimize_to_tray);
  if (window_switches().edge_gap_applicable)
    store.bool_exchange("EdgeGapDisabled", &window_switches().edge_gap_disabled);
  // Kept whether or not this desktop can show it (see the file comment).
  if (fade_state().transparency_allowed) store.int_exchange("Transparency", &fade_state().transparency_percent);
  if (store.writing) return true;
  if (hwnd()) {
    SetWindowPos(hwnd(), window_switches().above_all ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (fade_state().transparency_percent > 99 || fade_state().transparency_percent < 0)
    fade_state().transparency_percent = 0;
  if (fade_state().transparency_percent != old_transparency) transparency_apply();
  return true;
}

bool WindowBase::transparency_show(double fraction) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  fade_state().transparency_shown = fraction;
  if (alpha_set(fraction)) return true;
  return opacity_set(1.0 - fraction);
}

bool WindowBase::fade_in_start() {
  if (fade_in_duration() <= 0) return true;
  fade_start(false);
  return false;
}

bool WindowBase::fade_out_start() {
  if (fade_out_duration() <= 0) return true;
  fade_start(true);
  return false;
}

void WindowBase::fade_start(bool out) {
  if (!out) transparency_show(1.0);
  fade_state().kind = out ? 2 : 1;
  fade_state().start_tick = GetTickCount();
  if (hwnd()) SetTimer(hwnd(), kTimerFade, kWindowOptionsFadePeriodMs, nullptr);
}

void WindowBase::fade_step() {
  if (fade_state().kind == 0) return;
  int duration = fade_state().kind == 2 ? fade_out_duration() : fade_in_duration();
  if (!is_alive(this)) return;
  uint32_t elapsed = tick_count_elapsed(fade_state().start_tick);
  double t = duration > 0 ? static_cast<double>(elapsed) / duration : 1.0;
  if (t >= 0.0 && t < 1.0) {
    transparency_show(fade_transparency_at(fade_state().kind, t, fade_state().transparency_percent));
  } else {
    fade_stop();
  }
}

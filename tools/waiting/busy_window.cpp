// The busy window, the global busy window and the abort prompt.
#include <algorithm>

#include "draw/tw_canvas_units.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_path.h"
#include "system/tw_message_pump.h"
#include "system/tw_thread.h"
#include "system/tw_ticks.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"

namespace {

constexpr double kBusyMarginUnits = 2.0;
constexpr double kBusyMinimumHeightUnits = 3.0;
constexpr double kBusyMinimumWidthUnits = 10.0;

BusyWindow* g_busy = nullptr;

String busy_wide_of(const char* text) {
  String wide;
  if (text) path_to_wide(String(text), &wide);
  return wide;
}

}  // namespace

BusyWindow::BusyWindow() {
  created_tick = tick_count_deadline(0);
  // The Abort button's underlined letter goes with Alt, as in the
  // desktop's dialogs.
  hotkey_modifiers_set(KeyModifier::Alt);
}

BusyWindow::~BusyWindow() {
  if (g_busy == this) g_busy = nullptr;
  if (wait_cursor_held) wait_cursor_end();
  if (hwnd()) close(CloseFlag::None);
}

void BusyWindow::show(WindowBase* owner_window, const char* title_text, const char* text_8, FlagWord<BusyFlag> flags) {
  String t = busy_wide_of(title_text);
  String x = busy_wide_of(text_8);
  show_wide(owner_window, title_text ? t.w_str() : nullptr, x.w_str(), flags);
}

void BusyWindow::show_wide(WindowBase* owner_window, const char16_t* title_text, const char16_t* text_w,
                           FlagWord<BusyFlag> flags) {
  if (!thread_is_main() || framework_is_shutting_down()) return;
  WindowBase* root = WindowBase::is_alive(owner_window) ? owner_window->root_owner() : nullptr;
  bool take_focus = !root || root->has_focus();
  busy_flags = flags;
  if (title_text && *title_text) title_set_wide(title_text);
  if (hwnd()) {
    text_set_wide(text_w);
    return;
  }
  text_wide_.assign_wide(text_w ? text_w : u"");
  // Nobody sees a window here: the operation goes on without one.
  if (window_system_is_headless()) return;
  text.text_set_wide(text_wide_.w_str());
  if (flags.has(BusyFlag::AbortButton)) {
    // Abort is the one thing to do here: it has the focus and is the
    // default button (Return and Space press it), Alt+A presses it, and
    // Escape asks for it (window_key below).
    abort_button = std::make_unique<ButtonControl>();
    abort_button->text_set_wide(u"`Abort");
    abort_button->balloon_edit().text.assign_wide(u"Abort the operation.");
    abort_button->picture.set_borrowed(&g_picture_abort);
    abort_button->commands.main = kCommandAbort;
    abort_button->default_set(true);
  } else {
    abort_button.reset();
  }
  if (root) parent_set(root);
  FlagWord<WindowStyle> style = WindowStyle::Sizable | WindowStyle::NoDropTarget | WindowStyle::Unicode;
  if (root) style.add(WindowStyle::Modal);
  if (title_text && *title_text) style.add(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MinimizeBox);
  if (!flags.has(BusyFlag::KeepClose)) style.add(WindowStyle::CloseDisabled);
  if (!create(style)) return;
  refit();
  if (flags.has(BusyFlag::Delayed)) {
    timer_set(kBusyDelayMs, kTimerBusyDelay);
    wait_cursor_begin();
    wait_cursor_held = true;
  } else {
    WindowBase::show(true);
    if (take_focus) bring_to_front();
  }
  if (abort_button && WindowBase::is_alive(this) && hwnd()) {
    focus_default_set(abort_button.get());
    if (take_focus) abort_button->focus_request();
  }
  message_queue_pump_without_input();
}

void BusyWindow::create_controls() {
  // refit sizes the window to its content; the layout only places it.
  layout_flags_set(ArrangeFlag::None);
  // A window shown again after it was closed lays out its controls of now
  // (the Abort button is made anew for each showing).
  layout_edit().clear();
  text.window_set(this);
  if (abort_button) abort_button->window_set(this);
  layout_edit().entries_add({{&text, LayoutFlag::None}, {nullptr, LayoutFlag::None}});
  if (abort_button)
    layout_edit().entries_add({{abort_button.get(), LayoutFlag::NewRow | LayoutFlag::CentreRow |
                                                 LayoutFlag::NaturalWidth},
                        {nullptr, LayoutFlag::None}});
}

void BusyWindow::text_set(const char* text_8) { text_set_wide(busy_wide_of(text_8).w_str()); }

void BusyWindow::text_set_wide(const char16_t* text_w) {
  String next;
  next.assign_wide(text_w ? text_w : u"");
  if (next.equals(text_wide_)) return;
  text_wide_ = next;
  if (!hwnd()) return;
  text.text_set_wide(text_wide_.w_str());
  refit();
}

void BusyWindow::refit() {
  if (!hwnd()) return;
  // The margins are average characters' widths (text units) on every side.
  // The layout puts a gap above the content and at its sides, and adds the
  // window's margins (interface units): they make up the rest, so that
  // the content stands as far from each edge as the size below counts.
  const int margin = static_cast<int>(text_units_to_pixels(kBusyMarginUnits) + 0.5);
  const int gap = gap_get();
  const double unit = font_units_to_pixels(100.0, this) / 100.0;
  if (unit > 0) {
    Margins m;
    m.left = m.right = m.top = std::max(0, margin - gap) / unit;
    m.bottom = margin / unit;
    margins_set(m);
  }
  int width = static_cast<int>(text.natural_width_get() * text_scale_x) + 2 * margin;
  int height = static_cast<int>(text.natural_height_get(width) * text_scale_y) + 2 * margin;
  // The least widths are average characters' widths (text units) too.
  if (minimum_width > 0) width = std::max(width, static_cast<int>(text_units_to_pixels(minimum_width)));
  width = std::max(width, static_cast<int>(text_units_to_pixels(kBusyMinimumWidthUnits)));
  height = std::max(height, font_units_to_pixels(kBusyMinimumHeightUnits, this));
  if (abort_button) height += abort_button->natural_height_get(width) + 2 * gap_get();
  width = std::max(width, caption_min_width_get());
  Size current = client_size_get();
  // The first fit gives the window its text's size; later it grows with its
  // text and never shrinks.
  if (!fitted_) {
    fitted_ = true;
    client_size_set(Size(width, height));
    center_current();
  } else if (current.width < width || current.height < height) {
    client_size_set(Size(std::max(current.width, width), std::max(current.height, height)));
  }
  relayout_now();
  invalidate();
  if (abort_button) {
    message_queue_pump();
  } else {
    message_queue_pump_without_input();
  }
}

int BusyWindow::run() { return hwnd() ? message_loop_run() : 0; }

void BusyWindow::abort_request() {
  if (aborting) return;
  aborting = true;
  if (busy_flags.has(BusyFlag::AbortAtOnce) || abort_prompt_show(this, nullptr)) aborted_set(true);
  aborting = false;
}

void BusyWindow::aborted_set(bool on) {
  busy_flags.set(BusyFlag::Aborted, on);
  if (aborted_out) *aborted_out = on;
}

bool BusyWindow::window_key(const KeyEvent& event) {
  if (abort_button && abort_button->is_usable() && event.key == kKeyEsc && event.modifiers == KeyModifier::None) {
    command(kCommandAbort);
    return true;
  }
  return Window::window_key(event);
}

void BusyWindow::command(int id) {
  if (id == kCommandAbort) {
    abort_request();
    return;
  }
  Window::command(id);
}

void BusyWindow::timer(uint32_t id) {
  if (id == kTimerBusyDelay) {
    timer_kill(kTimerBusyDelay);
    if (hwnd() && (!IsWindowVisible(hwnd()) || is_iconic())) {
      WindowBase::show(true);
      if (WindowBase::is_alive(this) && abort_button) abort_button->focus_request();
    }
    if (wait_cursor_held) {
      wait_cursor_end();
      wait_cursor_held = false;
    }
    return;
  }
  Window::timer(id);
}

// ---- The global busy window ----

BusyWindow* busy_open(WindowBase* owner, const char* title, const char* text, FlagWord<BusyFlag> flags, Picture* icon) {
  busy_close();
  g_busy = new BusyWindow();
  if (icon) g_busy->icon_set(icon);
  g_busy->show(owner, title, text, flags);
  return g_busy;
}

void busy_close() {
  BusyWindow* w = g_busy;
  g_busy = nullptr;
  delete w;
}

BusyWindow* busy_global() { return g_busy; }

// ---- The abort prompt ----

bool abort_prompt_show(WindowBase* owner, const char* question) {
  // While the session ends nobody is asked.
  if (session_ending_get()) return true;
  ButtonMessage message;
  message.owner = owner;
  message.picture = &g_picture_abort;
  message.title.assign_wide(u"Abort?");
  message.text = busy_wide_of(question && *question ? question : "Abort the operation?");
  for (const char16_t* button : {u"`Resume~!~Continue the operation without aborting.", u"`Abort~!~Abort the operation."}) {
    String spec;
    spec.assign_wide(button);
    message.buttons.push_back(spec);
  }
  message.button_pictures = {&g_picture_resume, &g_picture_abort};
  // Resume is the answer nobody gives: headless the operation goes on.
  message.default_button = 0;
  return button_message_show(message) == 1;
}

// The statistics report window: the report with its Copy and Close
// buttons, its size in text units, and its modal run.
#include "controls/messages/tw_statistics_window.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "controls/services/tw_control_services.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_clipboard.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Shows a statistics report and tells the caller whether it was copied to the clipboard.
// statistics_window_show() first offers a table request to the control services if the look asks
// for one; otherwise it opens a StatisticsWindow, hands it to the test hook if one is set, and
// runs its loop. The Copy button and its command both lead to copy_and_close(), whose clipboard
// result stays in the window and is read after the loop.
std::function<void(StatisticsWindow&)>& statistics_window_test_hook() {
  static std::function<void(StatisticsWindow&)> hook;
  return hook;
}

}  // namespace

void statistics_window_test_hook_set(std::function<void(StatisticsWindow&)> hook) {
  statistics_window_test_hook() = std::move(hook);
}

StatisticsWindow::StatisticsWindow(const String& wide_report, const StatisticsWindowLook& look)
    : report_(wide_report), look_(look) {
  icon_set(&g_picture_statistics);
  if (look.copy_button) {
    copy_button = button_add("Copy", kCommandOk);
    copy_button->balloon_help_set(nullptr, "Copy the report text to the clipboard.", nullptr);
  }
  close_button = button_add("Close", kCommandCancel);
}

void StatisticsWindow::open(WindowBase* owner_window, const char* title_text) {
  // The Wide flag has to go with this cast: it makes prepare() read the pointer as UTF-16 again.
  prepare(owner_window, title_text, reinterpret_cast<const char*>(report_.w_str()),
          TextWindowFlag::Wide | TextWindowFlag::NoCaret);
  if (!WindowBase::is_alive(this) || !hwnd() || look_.width_units <= 0 || look_.height_units <= 0) return;
  // The control's size, within the work area.
  const Rect work = work_area_get();
  // Adding 0.5 rounds to the nearest pixel, so 640.6 becomes 641, and the work area limits the
  // result.
  const int width = std::min(static_cast<int>(text_units_to_pixels(look_.width_units) + 0.5), work.width());
  const int height = std::min(static_cast<int>(text_units_to_pixels(look_.height_units) + 0.5), work.height());
  center(Size{width, height});
  if (WindowBase::is_alive(this)) relayout_now();
}

void StatisticsWindow::copy_and_close() {
  // The window closes even when the copy fails; copied_ then carries the failure to the caller.
  copied_ = clipboard_unicode_text_set(report_, 0);
  window_identity().exit_code = kCommandOk;
  close(CloseFlag::None);
}

void StatisticsWindow::command(int id) {
  // Without a Copy button this id keeps the meaning the base class gives it.
  if (copy_button && id == kCommandOk) {
    copy_and_close();
    return;
  }
  TextWindow::command(id);
}

bool StatisticsWindow::button_pressed(ButtonControl* button) {
  if (copy_button && button == copy_button) {
    copy_and_close();
    return true;
  }
  return TextWindow::button_pressed(button);
}

bool statistics_window_show(WindowBase* owner, const char* title, const String& wide_report,
                            const StatisticsWindowLook& look) {
  if (wide_report.length_wide() == 0) return false;
  if (look.as_table) {
    StatisticsTableRequest request;
    request.kind = look.table_kind;
    request.title = title;
    request.report = wide_report;
    bool copied = false;
    // Any result other than Done falls through to the plain text window.
    if (control_services().statistics_table_show(owner, request, copied) == ServiceResult::Done) return copied;
  }
  auto window = std::make_unique<StatisticsWindow>(wide_report, look);
  window->open(owner, title);
  if (!WindowBase::is_alive(window.get())) return false;
  if (statistics_window_test_hook()) statistics_window_test_hook()(*window);
  if (!WindowBase::is_alive(window.get())) return false;
  if (window->hwnd() && !window->is_closing()) window->run_loop();
  return WindowBase::is_alive(window.get()) && window->copied();
}

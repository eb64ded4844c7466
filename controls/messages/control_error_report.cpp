// The window's error report about one of its controls.
#include <memory>

#include "controls/messages/tw_message_window.h"
#include "core/tw_codepage_convert.h"

namespace {

// A short text with a detail shows in the narrow width.
constexpr int kErrorReportShortText = 500;
// With both flags the report is a notice under the error icon; the narrow form below adds the
// width class for a short text with a detail.
constexpr MessageFlag kErrorReportFlags = MessageFlag::Notice | MessageFlag::IconError;
constexpr MessageFlag kErrorReportNarrowFlags = kErrorReportFlags | MessageFlag::WidthNarrow;

}  // namespace

// Focuses and highlights the control, restores the window from a minimized or maximized state,
// runs the report modally and takes the highlight off again. The ControlRef is asked after each
// step that may have destroyed the control.
void Window::control_error_report(Control* control, const char16_t* text, const char16_t* detail, Picture* icon) {
  ControlRef ref(control);
  if (control) {
    control->focus_request();
    if (ref.alive()) control->highlighted_set(true, HighlightFlag::None);
  }
  // Moving the focus may run handlers that close this window, so its members are touched only
  // after this test. The same holds after each size change below.
  if (!WindowBase::is_alive(this)) return;
  if (is_minimized()) minimize(false, 0);
  if (WindowBase::is_alive(this) && is_maximized()) maximize(false, 0);
  if (!WindowBase::is_alive(this)) return;
  std::u16string t(text ? text : u"");
  bool has_detail = detail && *detail;
  // A text of 499 characters with a detail is narrow; one of 500, or one without a detail, keeps
  // the standard width.
  MessageFlag flags = has_detail && t.size() < kErrorReportShortText ? kErrorReportNarrowFlags : kErrorReportFlags;
  auto report = std::make_unique<ReportWindow>();
  report->button_add("`OK");
  report->icon_set(icon);
  report->report_show_wide(root_owner(), u"Error", t.c_str(), has_detail ? detail : nullptr, flags);
  // The report window is destroyed before the highlight goes. The control is then looked up again,
  // as it may have gone during the modal run.
  report.reset();
  if (Control* c = ref.get()) c->highlighted_set(false, HighlightFlag::None);
}

// Converts both texts from code page 1252. An empty detail is passed on as null.
void Window::control_error_report_narrow(Control* control, const char* text, const char* detail, Picture* icon) {
  String t, d;
  if (text) multibyte_to_wide(text, INT_MAX, &t, 1252);
  if (detail) multibyte_to_wide(detail, INT_MAX, &d, 1252);
  control_error_report(control, t.length ? t.w_str() : u"", d.length ? d.w_str() : nullptr, icon);
}

// The Copy Files report window: the banner above the report's text, its
// width and outcome, and the modal run.
#include "tools/copy/tw_copy_files_report.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "system/tw_gdi.h"

namespace {

// Presents the outcome of a copy as a banner with the counts above the report text.
// copy_files_report_show sets the counts, opens the window, gives an installed hook its turn and
// then runs the window modally. Opening first sizes the window for text and buttons, then enlarges
// it for the banner, whose width is settled again at each arrangement. The window can go away
// during these steps, so it is checked for being alive before it is used further.
constexpr double kBannerInches = 4.0;

// The function-local static is constructed on first use, so a hook can be set even during the
// start-up of other static objects.
std::function<void(CopyFilesReportWindow&)>& copy_report_test_hook() {
  static std::function<void(CopyFilesReportWindow&)> hook;
  return hook;
}

}  // namespace

void copy_files_report_test_hook_set(std::function<void(CopyFilesReportWindow&)> hook) {
  copy_report_test_hook() = std::move(hook);
}

// A fixed_width of 0 or less means none is set. Natural and maximum width answer alike, so the
// layout gets a single width for the banner.
int CopyReportBanner::do_natural_width_get() {
  return fixed_width > 0 ? fixed_width : ResultBox::do_natural_width_get();
}

int CopyReportBanner::do_width_max_get() { return fixed_width > 0 ? fixed_width : ResultBox::do_width_max_get(); }

CopyFilesReportWindow::CopyFilesReportWindow() {
  banner = new CopyReportBanner();
  control_adopt(banner);
}

void CopyFilesReportWindow::counts_set(int32_t copied, int32_t failed) {
  banner->result_set_wide(copied, failed, u"None Copied");
}

// Four inches, but at most half the work area: at 96 pixels an inch that is 384, and on a work
// area 640 wide it becomes 320. An unknown work area sets no limit.
int32_t CopyFilesReportWindow::banner_width_get() {
  const int32_t inches = inches_to_pixels_x(kBannerInches);
  const int32_t available = work_area_get().width();
  return available > 0 ? std::min(inches, available / 2) : inches;
}

void CopyFilesReportWindow::arrange_leading(ArrangeList& list) {
  // Within the window should it be made narrower than the banner.
  const int32_t room = client_width_get() - 2 * gap_get();
  // Before the client area has a width, room is not positive and the full banner width is used.
  banner->fixed_width = room > 0 ? std::min(banner_width_get(), room) : banner_width_get();
  list.entry_add(banner, LayoutFlag::FixedWidth | LayoutFlag::CentreRow);
}

void CopyFilesReportWindow::open(WindowBase* owner_window, const String& wide_report) {
  // The pointer is cast only to fit the parameter; the Wide flag tells that the text is made of
  // wide characters.
  prepare(owner_window, "Copy Files", reinterpret_cast<const char*>(wide_report.w_str()), TextWindowFlag::Wide);
  if (!WindowBase::is_alive(this) || !hwnd()) return;
  // The first size counted the text and the buttons: the window is made
  // wide enough for the banner and high enough for its row.
  Rect frame;
  frame_rect_get(&frame);
  const int32_t banner_width = banner_width_get();
  // The part of the frame outside the client area. With a banner of 384, gaps of 8 and 16 extra,
  // the frame needs 384 + 32 + 16 = 432, leaving a room of 400 in arrange_leading, enough for the
  // banner.
  const int32_t frame_extra = frame.width() - client_width_get();
  const int32_t width = std::min(std::max(frame.width(), banner_width + 4 * gap_get() + frame_extra),
                                 work_area_get().width());
  const int32_t height = std::min(frame.height() + banner->natural_height_get(banner_width) + gap_get(),
                                  work_area_get().height());
  center(Size{width, height});
  // Arranges the controls again for the new size, as the banner's width depends on the client
  // width.
  if (WindowBase::is_alive(this)) relayout_now();
}

void copy_files_report_show(WindowBase* owner, Picture* icon, const String& wide_report, int32_t copied,
                            int32_t failed) {
  if (wide_report.length_wide() == 0) return;
  auto window = std::make_unique<CopyFilesReportWindow>();
  if (icon) window->icon_set(icon);
  window->counts_set(copied, failed);
  window->open(owner, wide_report);
  if (!WindowBase::is_alive(window.get())) return;
  if (copy_report_test_hook()) copy_report_test_hook()(*window);
  // The hook may have closed or destroyed the window, so it is checked again before the modal
  // loop.
  if (WindowBase::is_alive(window.get()) && window->hwnd() && !window->is_closing()) window->run_loop();
}

// The Copy Files report: the report's text in a text window under a result
// banner that tells the outcome by its colours ("Success", "Failed", "All
// 3 Succeeded", "2 Succeeded, 1 Failed", or "None Copied" when nothing was
// copied or failed). The banner is 4 inches wide at the screen's density,
// at most half the screen's work area; the window is made wide enough for
// it.
#pragma once

#include <cstdint>
#include <functional>

#include "controls/messages/tw_text_window.h"
#include "core/tw_string.h"
#include "tools/small/tw_small_controls.h"

class Picture;

// The banner: a result box of the width the window gives it.
class CopyReportBanner : public ResultBox {
 public:
  int32_t fixed_width = 0;  // pixels; 0: the box's own
 protected:
  int do_natural_width_get() override;
  int do_width_max_get() override;
};

class CopyFilesReportWindow : public TextWindow {
 public:
  CopyReportBanner* banner = nullptr;  // owned by the window

  CopyFilesReportWindow();
  // The banner's outcome from the counts.
  void counts_set(int32_t copied, int32_t failed);
  // 4 inches at the screen's density, at most half the work area's width.
  int32_t banner_width_get();
  // Shows the report (not yet run), its first size grown by the banner.
  void open(WindowBase* owner, const String& wide_report);

 protected:
  void arrange_leading(ArrangeList& list) override;
};

// Shows the report with its banner and runs the window.
void copy_files_report_show(WindowBase* owner, Picture* icon, const String& wide_report, int32_t copied,
                            int32_t failed);

// Tests: called with the open window before it runs (null: none).
void copy_files_report_test_hook_set(std::function<void(CopyFilesReportWindow&)> hook);

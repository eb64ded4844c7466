// The rich-text control's Print: the print options window, the preview
// when asked for, and the pages of the document on the printer.
#include "tools/richtext/tw_rich_text_print.h"

#include <string>
#include <utility>
#include <vector>

#include "controls/host/tw_control_host.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_error_text.h"
#include "tools/print/tw_control_print.h"
#include "tools/print/tw_print_options.h"
#include "tools/print/tw_print_preview.h"
#include "tools/richtext/tw_rich_text_control.h"
#include "window/tw_window.h"

namespace {

// The system's errors a print ends with: a page the spooler would not
// start because the job was cancelled (ERROR_INVALID_HANDLE), which is
// then reported as a cancelled request (ERROR_REQUEST_ABORTED) and says
// nothing.
constexpr uint32_t kRichPrintJobCancelled = 6;
constexpr uint32_t kRichPrintRequestAborted = 1235;

}  // namespace

bool rich_text_pages_render(RichTextPrintJob& job) {
  const RichTextControl* control = job.control;
  if (!control || !job.canvas.hdc_get()) return false;
  Canvas& printer = job.canvas;
  const Rect area = print_rect_compute(job);
  if (area.right < area.left || area.bottom < area.top) return false;
  // The document laid out anew at the page's width, in the printer's
  // pixels; a page takes whole lines while they fit.
  std::vector<RichTextControl::Piece> pieces;
  std::vector<RichTextControl::Line> lines;
  control->document_lay_out(printer, area.left, area.width(), &pieces, &lines);
  std::vector<std::pair<int, int>> rows;
  rows.reserve(lines.size());
  for (const RichTextControl::Line& line : lines) rows.emplace_back(line.top, line.top + line.height - 1);
  const std::vector<std::pair<int, int>> pages = tree_pages_divide(rows, area.height());
  job.page_count = static_cast<int>(pages.size());

  std::u16string name(job.document_name.length_wide() > 0 ? job.document_name.w_str() : u"",
                      static_cast<size_t>(job.document_name.length_wide()));
  if (!job.preview && !printer.print_job_start(name.c_str(), false)) return false;
  Canvas& target = job.preview ? *job.preview : printer;
  bool ok = true;
  for (int n = 1; ok && n <= job.page_count && n <= job.last_page; ++n) {
    if (n < job.first_page) continue;
    job.current_page = n;
    const std::pair<int, int>& band = pages[static_cast<size_t>(n - 1)];
    const Rect clip(area.left, area.top, area.right, area.top + (band.second - band.first));
    auto draw = [&]() {
      for (const RichTextControl::Piece& piece : pieces) {
        if (piece.rect.bottom < band.first || piece.rect.top > band.second) continue;
        control->piece_draw(target, piece, piece.rect.left, area.top + piece.rect.top - band.first, clip);
      }
    };
    if (job.preview) {
      PrintPreviewPage page(job, area);
      draw();
      continue;
    }
    if (!printer.print_page_start(false, false)) {
      if (last_error_or_set(0) == kRichPrintJobCancelled) last_error_set(kRichPrintRequestAborted);
      ok = false;
      break;
    }
    draw();
    ok = printer.print_page_end(false, false);
  }
  if (job.preview) return ok;
  if (ok) return printer.print_job_end(false);
  // The unfinished job goes; the error that ended it is kept.
  const uint32_t error = last_error_or_set(0);
  printer.print_job_abort();
  last_error_set(error);
  return false;
}

bool RichTextControl::print() {
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  if (document_.plain_text().empty()) {
    if (owner) owner->message_box("There is nothing to print.", "Error", MessageFlag::None, &g_picture_print);
    return false;
  }
  RichTextPrintJob job;
  job.control = this;
  job.document_name = print_name;
  job.owner = owner ? owner->hwnd() : nullptr;
  ControlRef self(this);
  // The options: where the pages go, which pages, the margins and the
  // preview; the document keeps its own fonts. Cancelled: nothing.
  PrintOptionsWindow options(job, PrintOptionRow::Preview);
  if (!options.run(owner, "PrintText") || !self.alive()) return false;
  options.job_fill();
  const int first = job.first_page, last = job.last_page;
  if (options.preview_checked()) {
    PrintPreview preview(job, PreviewVariant::Control,
                         [](PrintJob& j) { return rich_text_pages_render(static_cast<RichTextPrintJob&>(j)); });
    const bool print_all = preview.run(owner);
    if (!self.alive() || !print_all) return false;
  }
  job.first_page = first;
  job.last_page = last;
  job.preview = nullptr;
  bool ok = rich_text_pages_render(job);
  const uint32_t error = ok ? 0 : last_error_or_set(0);
  // The print leaves no selection behind.
  if (self.alive()) selection_clear();
  if (ok || error == kRichPrintRequestAborted) return ok;
  if (WindowBase::is_alive(owner)) {
    String text;
    text.assign_wide(u"Failed to print.  ");
    text.append_string(error_code_text_w(error));
    owner->message_box_wide(text.w_str(), u"Print", MessageFlag::IconError);
  }
  return false;
}

// The print preview window and the page range dialog.
#include "tools/print/tw_print_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "core/tw_format.h"
#include "core/tw_varstore.h"
#include "draw/tw_picture_globals.h"
#include "tools/print/tw_preview_view.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

PrintPreviewHook g_preview_hook = nullptr;

std::string preview_field_text(Control* control) {
  String text;
  control->text_get(text);
  return std::string(text.c_str() ? text.c_str() : "", static_cast<size_t>(text.length));
}

}  // namespace

PrintPreviewHook print_preview_hook_set(PrintPreviewHook hook) {
  PrintPreviewHook previous = g_preview_hook;
  g_preview_hook = hook;
  return previous;
}

PrintPreview::PrintPreview(PrintJob& job, PreviewVariant variant, PageRenderer renderer)
    : toolbar_(*this), job_(job), variant_(variant), renderer_(std::move(renderer)) {
  icon_set(&g_picture_print_preview);
  settings_section = "PrintPreview";
  settings_parts = ToolSettingsPart::Position;
  if (single_page()) page_count_ = 1;
  if (!renderer_ && variant_ == PreviewVariant::Window)
    renderer_ = [](PrintJob& j) {
      auto* picture = dynamic_cast<PicturePrintJob*>(&j);
      return picture && picture_page_print(*picture);
    };
  toolbar_build();
  view_ = new PreviewPageControl(*this);
  form.add(view_, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows);
  // A large window whose view takes the height left under the toolbar.
  size_fraction_set(0.85);
  arrange_flags = FlagWord<ArrangeFlag>(ArrangeFlag::None);
  fields_refresh();
}

PrintPreview::~PrintPreview() {
  if (toolbar_.hwnd()) toolbar_.close(CloseFlag::Forced);
  dialog_clear();
}

// The toolbar's items, in their order: the print and exit buttons, the
// paging (not for a single page) and the zoom, each with its field.
void PrintPreview::toolbar_build() {
  ToolbarCore& core = toolbar_.core();
  // Three print buttons share a picture: their labels tell them apart.
  core.appearance = 1;
  core.picture_button_add(&g_picture_print, kPreviewPrintAll, kToolGroupPlain, "Print the entire document.",
                          "Print All", ToolItemFlag::None);
  if (!single_page()) {
    core.separator_after_last();
    core.picture_button_add(&g_picture_print, kPreviewPrintPage, kToolGroupPlain, "Print just the current page.",
                            "Print Page", ToolItemFlag::None);
    core.picture_button_add(&g_picture_print, kPreviewPrintRange, kToolGroupPlain,
                            "Print a page range of your choosing.", "Print Page Range", ToolItemFlag::None);
  }
  core.separator_after_last();
  core.picture_button_add(&g_picture_exit, kPreviewExit, kToolGroupPlain, "Exit without printing.", "Exit",
                          ToolItemFlag::None);
  if (!single_page()) {
    core.separator_after_last();
    core.text_add(" Page: ", kPreviewPageLabel, ToolItemFlag::None);
    core.glyph_button_add(64, kPreviewFirstPage, kToolGroupPlain, "Go to the first page.", "First Page",
                          ToolItemFlag::None);
    core.glyph_button_add(27, kPreviewPreviousPage, kToolGroupPlain, "Go to the previous page.", "Previous Page",
                          ToolItemFlag::None)
        ->repeat_interval = 180;
    page_field_ = core.combobox_add(15, kToolbarCommandNone, "The page shown.", "Page", ToolItemFlag::None);
    core.glyph_button_add(23, kPreviewNextPage, kToolGroupPlain, "Go to the next page.", "Next Page",
                          ToolItemFlag::None)
        ->repeat_interval = 180;
    core.glyph_button_add(62, kPreviewLastPage, kToolGroupPlain, "Go to the last page.", "Last Page",
                          ToolItemFlag::None);
  }
  core.separator_after_last();
  core.text_add(" Zoom: ", kPreviewZoomLabel, ToolItemFlag::None);
  core.glyph_button_add(3, kPreviewZoomOut, kToolGroupPlain, "Make the page appear smaller.", "Zoom Out",
                        ToolItemFlag::None)
      ->repeat_interval = 180;
  zoom_field_ = core.combobox_add(10, kToolbarCommandNone, "The zoom factor.", "Zoom", ToolItemFlag::None);
  core.glyph_button_add(2, kPreviewZoomIn, kToolGroupPlain, "Make the page appear larger.", "Zoom In",
                        ToolItemFlag::None)
      ->repeat_interval = 180;
}

void PrintPreview::PreviewToolbar::control_edit_ends(Control* control) {
  Toolbar::control_edit_ends(control);
  preview_.control_edit_ends(control);
}

void PrintPreview::after_create_complete() {
  ToolDialog::after_create_complete();
  if (!hwnd() || !toolbar_.create(this, 0)) return;
  toolbar_.show();
  toolbar_.fit_to_owner(client_width_get());
  client_area_dirty_set();
  relayout_request();
}

// The toolbar keeps its strip across the top; the view takes what is left.
void PrintPreview::size_changed(int width, int height) {
  if (toolbar_.hwnd()) toolbar_.fit_to_owner(client_width_get());
  ToolDialog::size_changed(width, height);
}

void PrintPreview::client_size_hook() {
  if (toolbar_.hwnd()) toolbar_.fit_to_owner(client_width_get());
  ToolDialog::client_size_hook();
}

Size PrintPreview::page_pixels(int dpi) const {
  const Canvas& printer = job_.canvas;
  Size printer_dpi = printer.dpi_get();
  if (printer_dpi.width <= 0 || printer_dpi.height <= 0) return Size(0, 0);
  return Size(static_cast<int>(std::lround(printer.physical_width * dpi * zoom_ / printer_dpi.width)),
              static_cast<int>(std::lround(printer.physical_height * dpi * zoom_ / printer_dpi.height)));
}

bool PrintPreview::render(int32_t first, int32_t last) {
  if (!renderer_) return false;
  if (auto* text = dynamic_cast<TextPrintJob*>(&job_)) {
    text->first_page = first;
    text->last_page = last;
  }
  bool ok = renderer_(job_);
  if (auto* text = dynamic_cast<TextPrintJob*>(&job_)) {
    if (text->page_count != page_count_ && text->page_count != INT_MAX) {
      page_count_ = std::max(1, text->page_count);
      page_ = std::min(page_, page_count_);
      fields_refresh();
    }
  }
  return ok;
}

bool PrintPreview::page_draw(Canvas& canvas, const Rect& area) {
  canvas.rect_fill(area, backdrop());
  if (!job_.canvas.hdc_get()) return false;
  view_area_set(Size(area.width(), area.height()), canvas.dpi_get().width);
  Size page = page_pixels(dpi_);
  // Centred where the page is smaller than the area; scrolled otherwise.
  scroll_.x = std::clamp(scroll_.x, 0, std::max(0, page.width - area_.width));
  scroll_.y = std::clamp(scroll_.y, 0, std::max(0, page.height - area_.height));
  origin_.x = area.left + (page.width < area_.width ? (area_.width - page.width) / 2 : -scroll_.x);
  origin_.y = area.top + (page.height < area_.height ? (area_.height - page.height) / 2 : -scroll_.y);
  canvas.clip_push_rect(area);
  job_.preview = &canvas;
  job_.preview_scale = zoom_;
  job_.preview_origin = origin_;
  bool ok = render(page_, page_);
  job_.preview = nullptr;
  canvas.clip_pop();
  return ok;
}

void PrintPreview::view_area_set(const Size& area, int dpi) {
  area_ = area;
  dpi_ = dpi;
}

void PrintPreview::scroll_to(int x, int y) {
  if (dpi_ > 0) {
    const Size page = page_pixels(dpi_);
    x = std::clamp(x, 0, std::max(0, page.width - area_.width));
    y = std::clamp(y, 0, std::max(0, page.height - area_.height));
  }
  if (x == scroll_.x && y == scroll_.y) return;
  scroll_ = Point(x, y);
  if (!view_) return;
  view_->scrollbars_sync();
  view_->invalidate();
}

bool PrintPreview::zoom_set(double zoom) {
  zoom = std::clamp(zoom, 0.1, 10.0);
  if (std::fabs(zoom - zoom_) < 1e-9) return false;
  // The point at the centre of the view stays there.
  double ratio = zoom / zoom_;
  scroll_.x = static_cast<int>(std::lround((scroll_.x + area_.width / 2.0) * ratio - area_.width / 2.0));
  scroll_.y = static_cast<int>(std::lround((scroll_.y + area_.height / 2.0) * ratio - area_.height / 2.0));
  zoom_ = zoom;
  fields_refresh();
  if (view_) view_->invalidate();
  return true;
}

bool PrintPreview::page_set(int32_t page) {
  page = std::clamp(page, 1, std::max(1, page_count_));
  if (page == page_) return false;
  page_ = page;
  fields_refresh();
  if (view_) view_->invalidate();
  return true;
}

void PrintPreview::fields_refresh() {
  if (zoom_field_) zoom_field_->text_set(double_to_string(zoom_, -6).c_str());
  if (page_field_) {
    std::string text = std::to_string(page_);
    if (page_count_ != INT32_MAX) text += "/" + std::to_string(page_count_);
    page_field_->text_set(text.c_str());
  }
}

void PrintPreview::pages_print(int32_t first, int32_t last) {
  if (single_page() || last < first) return;
  job_.preview = nullptr;
  render(first, last);
}

bool PrintPreview::page_range_print() {
  int32_t first = 1, last = page_count_;
  if (!page_range_ask(this, page_count_, &first, &last)) return false;
  pages_print(first, last);
  return true;
}

void PrintPreview::command(int id) {
  switch (id) {
    case kPreviewZoomIn: zoom_step(0.1); return;
    case kPreviewZoomOut: zoom_step(-0.1); return;
    case kPreviewOutline:
      // The context menu's item has turned the flag over.
      if (view_) view_->invalidate();
      return;
    case kPreviewPreviousPage: page_step(-1); return;
    case kPreviewNextPage: page_step(1); return;
    case kPreviewFirstPage: page_set(1); return;
    case kPreviewLastPage: page_set(page_count_); return;
    case kPreviewPrintPage: pages_print(page_, page_); return;
    case kPreviewPrintRange: page_range_print(); return;
    default: ToolDialog::command(id);
  }
}

bool PrintPreview::key_down_hook(int32_t key, int32_t flags) {
  if (flags == 0 && key == '+') {
    command(kPreviewZoomIn);
    return true;
  }
  if (flags == 0 && key == '-') {
    command(kPreviewZoomOut);
    return true;
  }
  if (flags == 0 && key == kKeyPageUp) {
    command(kPreviewPreviousPage);
    return true;
  }
  if (flags == 0 && key == kKeyPageDown) {
    command(kPreviewNextPage);
    return true;
  }
  return ToolDialog::key_down_hook(key, flags);
}

void PrintPreview::control_edit_ends(Control* control) {
  ToolDialog::control_edit_ends(control);
  if (control == page_field_) {
    page_set(std::atoi(preview_field_text(page_field_).c_str()));
  } else if (control == zoom_field_) {
    char* end = nullptr;
    std::string text = preview_field_text(zoom_field_);
    double zoom = std::strtod(text.c_str(), &end);
    if (end != text.c_str() && std::isfinite(zoom)) zoom_set(zoom);
  }
}

void PrintPreview::own_settings_exchange(VarStore& store) {
  String scale(double_to_string(zoom_, -6));
  bool outline = job_.show_margins;
  if (store.value_exchange("Scale", &scale) && !store.writing) {
    double zoom = std::strtod(scale.c_str(), nullptr);
    if (std::isfinite(zoom) && zoom > 0) zoom_set(zoom);
  }
  if (store.bool_exchange("Outline", &outline) && !store.writing) job_.show_margins = outline;
  toolbar_.core().settings_exchange(store, "Toolbar", ToolbarExchangeFlag::None);
  if (!store.writing && toolbar_.hwnd()) {
    toolbar_.core().layout_pending_set();
    toolbar_.fit_to_owner(client_width_get());
    toolbar_.invalidate();
  }
}

void PrintPreview::before_loop() {
  if (g_preview_hook) g_preview_hook(*this);
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

bool PrintPreview::run(WindowBase* owner) {
  if (!renderer_ || !job_.canvas.hdc_get()) return false;
  // The page count is known before the window shows: one page rendered
  // off-screen.
  OffscreenSurface probe;
  if (probe.create(Size(8, 8), 32, nullptr)) {
    job_.preview = &probe.canvas;
    job_.preview_scale = 0.01;
    render(1, 1);
    job_.preview = nullptr;
  }
  if (!single_page() && page_count_ < 1) return false;
  return Dialog::run(owner, "Print Preview") == kExitOk;
}

// ---- The page range dialog ----

const char* page_range_check(int32_t page_count, int32_t first, int32_t last, int* field) {
  *field = 0;
  if (first < 1 || first > page_count) {
    *field = 1;
    return "The beginning page number is illegal.";
  }
  if (last < 1 || last > page_count) {
    *field = 2;
    return "The ending page number is illegal.";
  }
  if (first > last) return "The beginning page number cannot be greater than the ending page number.";
  return nullptr;
}

namespace {

class PageRangeDialog : public Dialog {
 public:
  explicit PageRangeDialog(int32_t count) : count_(count) {
    title_set("Print Page Range");
    icon_set(&g_picture_print);
    size_set(85, 19);
    form.text_add(LayoutFlag::NewRow, "Enter the beginning and ending page numbers that you want to print.");
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "First page:");
    first = form.editbox_add(LayoutFlag::None);
    first->value_range_set(1, count);
    first->text_set("1");
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Last page:");
    last = form.editbox_add(LayoutFlag::None);
    last->value_range_set(1, count);
    last->text_set(std::to_string(count).c_str());
    button_row_add(ButtonRowFlag::Closable | ButtonRowFlag::SpacerBefore | ButtonRowFlag::OkDefault);
    form.focus_control = first;
  }
  ~PageRangeDialog() override { dialog_clear(); }
  static int32_t value(Editbox* box) {
    std::string text = preview_field_text(box);
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() || v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int32_t>(v);
  }
  Editbox* first = nullptr;
  Editbox* last = nullptr;

 protected:
  bool ok_veto() override {
    int field = 0;
    const char* error = page_range_check(count_, value(first), value(last), &field);
    if (!error) return false;
    if (field == 0)
      message_box(error, "Error", MessageFlag::None, &g_picture_print);
    else
      control_error_report_narrow(field == 1 ? first : last, error, nullptr, &g_picture_print);
    return true;
  }
  void before_loop() override {
    if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
  }

 private:
  int32_t count_;
};

}  // namespace

bool page_range_ask(WindowBase* owner, int32_t page_count, int32_t* first, int32_t* last) {
  PageRangeDialog dialog(page_count);
  if (dialog.run(owner, nullptr) != Dialog::kExitOk) return false;
  *first = PageRangeDialog::value(dialog.first);
  *last = PageRangeDialog::value(dialog.last);
  return true;
}

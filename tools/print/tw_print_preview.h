// The print preview window and the page range dialog. The preview shows one
// page of a job as it will print, drawn by the very renderer that prints it
// (the job's preview canvas set, first = last = the page), so the preview's
// page breaks are the print's. Three variants differ in what renders and
// whether pages print: a window's picture (one page, nothing but "Print
// All"), a control's text and a tree (paged).
//
// Entry point for other windows: PrintPreview(job, variant, renderer).run
// (owner) -> true when the user chose "Print All"; the caller then prints
// the whole job.
#pragma once

#include <cstdint>
#include <functional>

#include "draw/tw_color.h"
#include "draw/tw_print.h"
#include "draw/tw_surface.h"
#include "tools/frame/tw_tool_window.h"
#include "tools/toolbar/tw_toolbar.h"

class Combobox;
class PreviewPageControl;

enum class PreviewVariant {
  Window,   // a picture job, one page
  Control,  // a text job, paged
  Tree,     // a tree's job, paged
};

// Renders a job's pages from job.first_page to job.last_page (a text job)
// onto job.preview when it is set, else onto the printer; writes the page
// count into the job. Empty: picture_page_print for a picture job,
// text_print_with_job is not enough for a text (it needs the text), so the
// control and tree variants give one.
using PageRenderer = std::function<bool(PrintJob& job)>;

// The commands of the preview's buttons and keys.
constexpr int32_t kPreviewPrintAll = 11021;  // the window's OK
constexpr int32_t kPreviewExit = 11022;      // the window's Cancel
constexpr int32_t kPreviewZoomIn = 11013;
constexpr int32_t kPreviewZoomOut = 11014;
constexpr int32_t kPreviewOutline = 11016;
constexpr int32_t kPreviewPreviousPage = 11179;
constexpr int32_t kPreviewNextPage = 11180;
constexpr int32_t kPreviewFirstPage = 11368;
constexpr int32_t kPreviewLastPage = 11369;
constexpr int32_t kPreviewPrintPage = 11467;
constexpr int32_t kPreviewPrintRange = 11520;
constexpr int32_t kPreviewPageLabel = 11582;
constexpr int32_t kPreviewZoomLabel = 11583;

class PrintPreview : public ToolDialog {
 public:
  PrintPreview(PrintJob& job, PreviewVariant variant, PageRenderer renderer = nullptr);
  ~PrintPreview() override;

  // Shows the preview modally; true when "Print All" ended it. False at
  // once when the job has nothing to show.
  bool run(WindowBase* owner);

  // Zoom within 0.1..10 and the page within 1..the page count; false when
  // nothing changed, else the view and its field follow.
  bool zoom_set(double zoom);
  bool zoom_step(double delta) { return zoom_set(zoom_ + delta); }
  bool page_set(int32_t page);
  bool page_step(int32_t delta) { return page_set(page_ + delta); }
  double zoom() const { return zoom_; }
  int32_t page() const { return page_; }
  int32_t page_count() const { return page_count_; }
  bool single_page() const { return variant_ == PreviewVariant::Window; }
  PrintJob& job() { return job_; }
  // The colour around the page and in the corner box.
  static Color backdrop() { return Color::from_rgb(128, 128, 128); }
  // The toolbar (print, exit, paging and zoom), the view below it with its
  // scrollbars, and the toolbar's page and zoom fields.
  Toolbar& toolbar() { return toolbar_; }
  PreviewPageControl* view() const { return view_; }
  Combobox* page_field() const { return page_field_; }
  Combobox* zoom_field() const { return zoom_field_; }

  // Draws the current page at the zoom onto a canvas whose area is the
  // rectangle: the page is centred where it is narrower or lower than the
  // area, otherwise it starts at the scroll offset. Learns the page count.
  bool page_draw(Canvas& canvas, const Rect& area);
  // The page's top-left corner in the area of the last draw.
  Point page_origin() const { return origin_; }
  // The page's size in pixels at the zoom, for a canvas of the resolution.
  Size page_pixels(int dpi) const;
  // The scroll offset of the page in the view, and scrolling it: kept
  // within what the page at its zoom leaves beyond the view's area.
  Point scroll() const { return scroll_; }
  void scroll_to(int x, int y);
  // The view's area and its canvas's resolution (the view's layout and
  // every drawing of the page tell them).
  void view_area_set(const Size& area, int dpi);
  // Prints pages first..last (nothing when last < first or the variant
  // prints no pages).
  void pages_print(int32_t first, int32_t last);
  // The page range dialog, then the pages it names.
  bool page_range_print();

 protected:
  void command(int id) override;
  void control_edit_ends(Control* control) override;

  void before_loop() override;
  void own_settings_exchange(VarStore& store) override;
  bool key_down_hook(int32_t key, int32_t flags) override;
  void after_create_complete() override;
  void size_changed(int width, int height) override;
  void client_size_hook() override;

 private:
  // The toolbar passes the edits of its page and zoom fields to the preview.
  class PreviewToolbar : public Toolbar {
   public:
    explicit PreviewToolbar(PrintPreview& preview) : preview_(preview) {}
    void control_edit_ends(Control* control) override;

   private:
    PrintPreview& preview_;
  };
  bool render(int32_t first, int32_t last);
  void fields_refresh();
  void toolbar_build();
  PreviewToolbar toolbar_;
  PrintJob& job_;
  PreviewVariant variant_;
  PageRenderer renderer_;
  int32_t page_ = 1;
  int32_t page_count_ = INT32_MAX;
  double zoom_ = 1.0;
  Point scroll_;
  Point origin_;
  Size area_;
  int dpi_ = 0;
  Combobox* page_field_ = nullptr;
  Combobox* zoom_field_ = nullptr;
  PreviewPageControl* view_ = nullptr;
};

// A test's stand-in for the user of the preview (headless, without one, the
// preview answers Exit). Returns the previous.
using PrintPreviewHook = void (*)(PrintPreview& preview);
PrintPreviewHook print_preview_hook_set(PrintPreviewHook hook);

// The page range dialog: "First page:" and "Last page:" within 1..count.
// True with the range on OK.
bool page_range_ask(WindowBase* owner, int32_t page_count, int32_t* first, int32_t* last);
// Its check: empty when the range is good, else the message (and which
// field it belongs to: 1 first, 2 last, 0 the whole range).
const char* page_range_check(int32_t page_count, int32_t first, int32_t last, int* field);

// Control printing: the editbox's text and the tree's pages.
#include "tools/print/tw_control_print.h"

#include <algorithm>
#include <memory>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/tree/tw_tree.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_text_box.h"
#include "tools/about/tw_about.h"
#include "tools/print/tw_print_options.h"
#include "tools/print/tw_print_preview.h"
#include "window/tw_framework.h"
#include "window/tw_window.h"

namespace {

// Prints what a control holds: an editbox's text through a text box, or a tree's rows cut into
// page bands. Both entry points fill a job, have text_print ask for the options and may open a
// PrintPreview whose callback renders the same job. They then put the chosen page range back,
// clear job.preview and render once more for the printer. The tree's renderer draws to the preview
// when job.preview is set and otherwise opens and closes a print job itself.
WindowBase* print_owner_of(Control& control) {
  return control.window() ? control.window()->dialog_owner() : nullptr;
}

// Reads the narrow text as code page 1252, because the job's document name is UTF-16.
String print_wide_of(const char* text) {
  String out;
  multibyte_to_wide(text, text_length(text), &out, 1252);
  return out;
}

// The editbox's text as it prints: UTF-16, a password field's mask.
struct EditboxText {
  String wide;
  bool password = false;
  bool print(TextPrintJob& job) const {
    // The box is built anew on each call, so the preview pass and the print pass both start from
    // the same stored text.
    TextBox box;
    box.text_mode = TextBox::kWide;
    box.password = password;
    box.text_set(wide);
    job.restore_text = false;
    return text_box_pages_print(box, job);
  }
};

}  // namespace

bool editbox_print(Editbox& editbox, int mode, FlagWord<PrintDialogFlag> flags, const char16_t* title) {
  WindowBase* owner = print_owner_of(editbox);
  EditboxText text;
  editbox.text_get_wide(text.wide);
  text.password = editbox.is_password();
  // Empty text ends here, before any options window opens; without an owner the refusal is silent.
  if (text.wide.length_wide() == 0) {
    if (owner) owner->message_box("There is nothing to print.", "Error", MessageFlag::None, &g_picture_print);
    return false;
  }
  TextPrintJob job;
  if (title)
    job.document_name.append_wide(title);
  else
    job.document_name = print_wide_of(product_identity().product_name.c_str());
  job.owner = owner ? owner->hwnd() : nullptr;
  job.dialog_flags = flags;
  job.text_mode = 2;
  job.fixed_pitch = editbox.fixed_pitch_get();
  job.page_number_position = kPrintBandBottomCenter;
  job.page_number_format = "- ? -";
  // A class that prints its own way takes the job here.
  if (editbox.print_by_class(job)) return true;
  // False means that the options were cancelled or no printer could be prepared; nothing has been
  // printed yet.
  if (!text_print(job, owner)) return false;
  // The range the options named (all pages unless the user gave one).
  const int first = job.first_page, last = job.last_page;
  // Mode 2 previews in any case, mode 1 only when the options window's box was checked, and other
  // modes print at once.
  if (mode == 2 || (mode == 1 && job.preview_chosen)) {
    PrintPreview preview(job, PreviewVariant::Control, [&text](PrintJob& j) {
      return text.print(static_cast<TextPrintJob&>(j));
    });
    bool print_all = preview.run(owner);
    editbox.invalidate();
    if (!print_all) return false;
  }
  // The preview worked on this same job, so the range saved before it is put back for the real
  // print.
  job.first_page = first;
  job.last_page = last;
  job.preview = nullptr;
  bool ok = text.print(job);
  editbox.invalidate();
  return ok;
}

// Rows are pairs of first and last pixel line, both inclusive. With a page height of 100, the rows
// (0,39), (40,79) and (80,119) give the pages (0,79) and (80,119), since the third row would make
// the first page 120 lines high.
std::vector<std::pair<int, int>> tree_pages_divide(const std::vector<std::pair<int, int>>& rows, int page_height) {
  std::vector<std::pair<int, int>> pages;
  // A height below 1 would let the cut of a tall row make no progress, and the recursion would not
  // end.
  page_height = std::max(1, page_height);
  size_t i = 0;
  while (i < rows.size()) {
    const int top = rows[i].first;
    // A bottom above the top means that no row has fitted yet; the test after the loop relies on
    // it.
    int bottom = top - 1;
    // Whole rows while they fit.
    while (i < rows.size() && rows[i].second - top + 1 <= page_height) {
      bottom = rows[i].second;
      ++i;
    }
    if (bottom < top) {
      // One row taller than a page: cut at the page's bottom; the rest of
      // the row continues on the next page.
      bottom = top + page_height - 1;
      pages.emplace_back(top, bottom);
      // The rest of the row is divided together with the rows after it, so they can share its last
      // page. At height 100 a row (0,249) gives (0,99) and (100,199), and the page that starts at
      // 200 still has room for 50 lines.
      std::vector<std::pair<int, int>> rest(rows.begin() + static_cast<std::ptrdiff_t>(i), rows.end());
      rest[0].first = bottom + 1;
      std::vector<std::pair<int, int>> more = tree_pages_divide(rest, page_height);
      pages.insert(pages.end(), more.begin(), more.end());
      return pages;
    }
    pages.emplace_back(top, bottom);
  }
  return pages;
}

bool tree_pages_render(TreePrintJob& job) {
  TreeControl* tree = job.tree;
  if (!tree || !tree->window() || !job.canvas.hdc_get()) return false;
  Canvas& printer = job.canvas;
  Rect area = print_rect_compute(job);
  // The tree's font, with the job's face and size (2 to 200 points) when
  // the job names them.
  FontDescriptor font;
  tree->font_spec_get(font);
  // An empty face or a size of 0 keeps the tree's own.
  if (!job.text_font_face.is_empty()) font.face = job.text_font_face;
  if (job.text_font_size != 0) font.size = std::clamp(job.text_font_size, 2.0, 200.0);
  // The header gets the area by pointer before the rows are divided, so the page height used below
  // is what it leaves.
  print_header_layout(job, &area, job.header_font, printer.dpi_get().height);
  std::u16string name(job.document_name.length_wide() > 0 ? job.document_name.w_str() : u"",
                      static_cast<size_t>(job.document_name.length_wide()));
  if (!job.preview && !printer.print_job_start(name.c_str(), true)) return false;

  std::vector<std::pair<int, int>> rows;
  // The layout is measured on the printer's canvas even for a preview, so both passes break pages
  // alike. If it fails the loop is skipped, but the closing calls below still run.
  bool ok = tree->print_layout(printer, &font, &rows, job.line_spacing);
  std::vector<std::pair<int, int>> pages = tree_pages_divide(rows, area.height());
  job.page_count = static_cast<int>(pages.size());
  Canvas& target = job.preview ? *job.preview : printer;
  // Skipped pages still count: printing 2 to 3 of 5 pages gives pages numbered 2 and 3.
  for (int n = 1; ok && n <= job.page_count && n <= job.last_page; ++n) {
    if (n < job.first_page) continue;
    job.current_page = n;
    std::unique_ptr<PrintPreviewPage> preview;
    if (job.preview) {
      preview = std::make_unique<PrintPreviewPage>(job, print_rect_compute(job));
    } else if (!printer.print_page_start(true, true)) {
      ok = false;
      break;
    }
    const std::pair<int, int>& band = pages[static_cast<size_t>(n - 1)];
    // Both bounds are inclusive: the band (80,119) on an area starting at 50 is clipped to 50 to
    // 89. The clip keeps a row that was cut between pages from showing beyond its part.
    target.clip_push_rect(Rect(area.left, area.top, area.right, area.top + (band.second - band.first)));
    tree->print_rows_paint(target, band.first, band.second, Point(area.left, area.top));
    target.clip_pop();
    print_page_number_draw(job, target);
    print_header_draw(job, target);
    if (!job.preview && !printer.print_page_end(true, true)) ok = false;
  }
  tree->print_end();
  // The job's end is called first in the expression, so a job that failed midway is closed too.
  if (!job.preview) ok = printer.print_job_end(true) && ok;
  return ok;
}

bool tree_print(TreeControl& tree, const char* source) {
  if (!tree.window() || !tree.has_branches()) return false;
  WindowBase* owner = print_owner_of(tree);
  TreePrintJob job;
  job.tree = &tree;
  std::string name = std::string(product_identity().product_name.c_str()) + " - Print Tree";
  job.document_name = print_wide_of(name.c_str());
  job.owner = owner ? owner->hwnd() : nullptr;
  // tree_pages_render reads an empty face and a zero size as the tree's own font; the options
  // window may replace both.
  job.text_font_face.clear_keep_buffer();
  job.text_font_size = 0;
  std::string path = source ? source : "";
  job.file_path = String(path.c_str());
  // The name is what follows the last separator of either kind, or the whole path when there is
  // none. Without a path no header is printed.
  size_t slash = path.find_last_of("\\/");
  job.file_name = String(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
  job.header_position = path.empty() ? kPrintBandNone : kPrintBandTopLeft;
  job.header_template = "{filename}";
  job.page_number_position = kPrintBandBottomCenter;
  job.page_number_format = "- ? -";
  if (!text_print(job, owner)) return false;
  const int first = job.first_page, last = job.last_page;
  if (job.preview_chosen) {
    PrintPreview preview(job, PreviewVariant::Tree,
                         [](PrintJob& j) { return tree_pages_render(static_cast<TreePrintJob&>(j)); });
    if (!preview.run(owner)) return false;
  }
  job.first_page = first;
  job.last_page = last;
  job.preview = nullptr;
  return tree_pages_render(job);
}

// Printing on a printer canvas: job and page control with their error
// reports, page geometry, a picture on one page, paged text with page
// numbers and a header or footer, and the preview on another canvas.
#include "draw/tw_print.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "draw/tw_picture.h"
#include "draw/tw_surface_objects.h"
#include "draw/tw_text_box.h"
#include "platform/gdi_print.h"
#include "platform/kernel.h"
#include "platform/process.h"
#include "platform/text_units.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_error_text.h"
#include "system/tw_gdi.h"

namespace {

// Tells whether g_target counts: print_target_clear drops only this flag and leaves the old
// contents in place.
bool g_target_set = false;
PrintTarget g_target;
void (*g_error_hook)(HWND, const String&, const char*) = nullptr;
String g_error_last;

std::string bytes_of(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.length)); }

String wide_of(const std::u16string& text) {
  String out;
  out.append_wide(text.c_str(), static_cast<int>(text.size()));
  return out;
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty: it would match at every position and the loop
// would not end.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// A GDI font of the descriptor, its size in device pixels of the
// resolution. The canvas's font selection will take this over.
HFONT print_font_create(const FontDescriptor& f, int resolution) {
  String face = f.face;
  if (face.is_empty()) setting_string_get(kSettingControlFontFace, &face);
  // The height is passed negative because GDI then takes it as the character height, not the cell
  // height, and is at least 1 because 0 would ask for a default. The caller deletes the font.
  int height = static_cast<int>(std::lround(f.size * kPointsPerInchFactor * resolution));
  return font_create(face.c_str(), -std::max(1, height), f.style, f.charset, -1, f.escapement, f.orientation,
                     ANTIALIASED_QUALITY, 0, 0, 0);
}

// The printer context of a job: made by the print dialog when missing.
bool printer_ready(PrintJob& job) {
  // A device context already there is used as it is. A preview never opens the setup, so its job
  // must bring a printer canvas to measure by.
  if (job.canvas.hdc_get()) return true;
  if (job.preview) return false;
  return job.canvas.print_setup(job.owner, job.dialog_flags, nullptr, nullptr);
}

// Positions run in threes: 1 and 4 align left, 2 and 5 centre, 3 and 6 align right. The band's
// right edge is inclusive, hence the + 1: in a band from 100 to 499, a text 100 wide starts at
// 100, 250 or 400.
void band_draw(Canvas& canvas, const Rect& band, int position, const std::string& text,
               const FontDescriptor& font, int resolution) {
  if (text.empty() || band.is_empty()) return;
  HDC dc = canvas.hdc_get();
  HFONT f = print_font_create(font, resolution);
  HGDIOBJ old = SelectObject(dc, f);
  std::u16string wide = platform_text::from_cp1252(text.data(), text.size());
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  int align = (position - 1) % 3;
  int x = align == 0 ? band.left : align == 1 ? (band.left + band.right + 1 - size.cx) / 2 : band.right + 1 - size.cx;
  TextOutW(dc, x, band.top, wide.c_str(), static_cast<int>(wide.size()));
  // The old font goes back first, since a GDI object must not be deleted while it is selected.
  SelectObject(dc, old);
  DeleteObject(f);
}

}  // namespace

void print_target_set(const PrintTarget& target) {
  g_target = target;
  g_target_set = true;
}

void print_target_clear() { g_target_set = false; }

// The pointer leads to the one stored target, so a later print_target_set changes what its holder
// sees.
const PrintTarget* print_target_current() { return g_target_set ? &g_target : nullptr; }

// Collects the output of "lpstat -e" through a pipe, one name per line. False means the command
// could not be run or failed; a successful run without printers returns true with an empty list
// and the reason in why.
bool printer_names_read(std::vector<String>* names, String* why) {
  names->clear();
  why->clear_keep_buffer();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *why = "The printer list could not be read.";
    return false;
  }
  std::string a0 = "lpstat", a1 = "-e";
  char* argv[] = {a0.data(), a1.data(), nullptr};
  int pid = 0;
  int rc = platform_spawn(&pid, argv, nullptr, true, fds[1]);
  // The parent's copy of the write end must be closed before reading: while it is open, read never
  // reports the end of the output and the loop below would hang.
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buffer[4096];
    for (;;) {
      ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // Beyond the limit the rest is drained, not kept.
      if (out.size() < 65536) out.append(buffer, static_cast<size_t>(std::min<ssize_t>(n, 65536 - out.size())));
    }
  }
  close(fds[0]);
  int status = 0;
  if (rc == 0) {
    // The child is waited for even after a read error, so that it does not stay behind as a
    // zombie; a wait interrupted by a signal is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (rc != 0) {
    *why = rc == ENOENT ? "No printers: \"lpstat\" (CUPS) is not installed."
                        : "No printers: \"lpstat\" could not be started.";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = "No printers: \"lpstat\" failed (is the CUPS service running?).";
    return false;
  }
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Empty lines, lines starting with a dash and lines with control characters are dropped. The
    // bytes are compared unsigned, so those from 0x80 up pass and names with accented letters
    // survive.
    bool clean = !line.empty() && line[0] != '-';
    for (unsigned char c : line) clean = clean && c >= 0x20 && c != 0x7F;
    if (clean) names->push_back(String(line.c_str()));
  }
  if (names->empty()) *why = "No printers are set up in CUPS.";
  return true;
}

// Shows no window: the stored target supplies every answer, and without one the call fails as if
// cancelled. A null dc only asks whether a target is set. Landscape swaps the sides, so a page of
// 210 by 297 becomes 297 by 210.
bool print_dialog_run(String* device_mode, HWND, HDC* dc, FlagWord<PrintDialogFlag> flags, int*, int*) {
  if (device_mode) device_mode->clear_keep_buffer();
  if (!g_target_set) return false;
  if (!dc) return true;
  double w = g_target.page_width, h = g_target.page_height;
  if (flags.has(PrintDialogFlag::Landscape)) std::swap(w, h);
  *dc = pdf_printer_dc_create(g_target.pdf_path.c_str(), g_target.printer.c_str(), w, h, g_target.dpi,
                              g_target.border);
  if (*dc) pdf_printer_dc_copies_set(*dc, g_target.copies);
  return *dc != nullptr;
}

void printer_error_hook_set(void (*hook)(HWND, const String&, const char*)) { g_error_hook = hook; }

const String& printer_error_last() { return g_error_last; }

// ---- The preview of a page ----

PrintPreviewPage::PrintPreviewPage(PrintJob& job, const Rect& print_rect) : preview(*job.preview) {
  Canvas& printer = job.canvas;
  Size printer_dpi = printer.dpi_get();
  Size own_dpi = preview.dpi_get();
  // Maps printer pixels onto the preview, so that page code can draw with the same coordinates on
  // either canvas. With a preview of 96 dpi, a scale of 0.5 and a printer of 600 dpi, 600 printer
  // pixels cover 48 preview pixels. The mapping mode is set before the extents because GDI ignores
  // extents in its fixed modes.
  preview.mapping_push();
  preview.mapping_anisotropic_set();
  preview.extents_set(Size(static_cast<int>(std::lround(own_dpi.width * job.preview_scale)),
                           static_cast<int>(std::lround(own_dpi.height * job.preview_scale))),
                      printer_dpi);
  SetViewportOrgEx(preview.hdc_get(), job.preview_origin.x, job.preview_origin.y, &old_origin);
  // Fonts made on the preview are sized in the printer's pixels.
  old_pixels_per_point = preview.pixels_per_point_get();
  preview.pixels_per_point_set(printer.pixels_per_point_get());
  preview.rect_fill(Rect(0, 0, printer.physical_width - 1, printer.physical_height - 1),
                    Color::from_rgb(255, 255, 255));
  if (job.show_margins) {
    Pen red;
    // Colour words carry red in the lowest byte, so this is red and 0xFF0000 below is blue.
    red.create(PS_DASH, Color::from_word(0x0000FF), 0);
    preview.rect_outline_pen(print_rect, red);
    if (print_rect != printer.printable) {
      Pen blue;
      blue.create(PS_DOT, Color::from_word(0xFF0000), 0);
      preview.rect_outline_pen(printer.printable, blue);
    }
  }
  // The same text defaults that print_page_start gives a real page.
  preview.text_color_set(0);
  preview.transparent_set(true);
}

// Puts back what the constructor changed, with the mapping pushed first popped last. The preview
// canvas is held by reference and must outlive this object.
PrintPreviewPage::~PrintPreviewPage() {
  preview.pixels_per_point_set(old_pixels_per_point);
  SetViewportOrgEx(preview.hdc_get(), old_origin.x, old_origin.y, nullptr);
  preview.mapping_pop();
}

// ---- Canvas: job and page control ----

bool Canvas::print_setup(HWND owner, FlagWord<PrintDialogFlag> flags, int* first_page, int* last_page) {
  HDC dc = nullptr;
  // On failure the canvas keeps the device context it had. On success the owner is remembered as
  // the window that later error reports are passed.
  if (!print_dialog_run(nullptr, owner, &dc, flags, first_page, last_page) || !dc) return false;
  dc_adopt(dc);
  owner_window = owner;
  return true;
}

bool Canvas::print_job_start(const WCHAR* document_name, bool report) {
  // Clears the last error so that a report names only what this call caused; the other job and
  // page calls do the same.
  SetLastError(0);
  if (!hdc) return false;
  DOCINFOW info{20, document_name, nullptr, nullptr, 0};
  if (StartDocW(hdc, &info) >= 1) return true;
  if (report)
    printer_error_show(
        u"Error starting printer job.  If this problem persists, try reinstalling the printer driver.\r\n\r\n");
  return false;
}

bool Canvas::print_job_start_narrow(const char* document_name, bool report) {
  // A null name counts as length 0, so strlen never sees it.
  std::u16string wide = platform_text::from_cp1252(document_name, document_name ? std::strlen(document_name) : 0);
  return print_job_start(wide.c_str(), report);
}

bool Canvas::print_page_start(bool report, bool abort) {
  SetLastError(0);
  if (!hdc) return false;
  if (StartPage(hdc) > 0) {
    stretch_mode_set(false);
    text_color_set(0);
    transparent_set(true);
    return true;
  }
  // The report comes before the abort because AbortDoc may itself change the last error, which the
  // report reads.
  if (report) printer_error_show(u"Error starting printer page.\r\n\r\n");
  if (abort) AbortDoc(hdc);
  return false;
}

bool Canvas::print_page_end(bool report, bool abort) {
  SetLastError(0);
  if (!hdc) return false;
  if (EndPage(hdc) > 0) return true;
  if (report) printer_error_show(u"Error ending printer page.\r\n\r\n");
  if (abort) AbortDoc(hdc);
  return false;
}

bool Canvas::print_job_end(bool report) {
  SetLastError(0);
  if (!hdc) return false;
  if (EndDoc(hdc) > 0) return true;
  if (report) printer_error_show(u"Error ending printer job.\r\n\r\n");
  return false;
}

bool Canvas::print_job_abort() { return hdc && AbortDoc(hdc) > 0; }

void Canvas::printer_error_show(const WCHAR* message) {
  // The error code is read before any other call can overwrite it. Its system text follows the
  // message; with code 0 nothing follows, and the trimming removes the message's trailing line
  // breaks. The result is stored before the hook runs, so the hook can already read it through
  // printer_error_last.
  uint32_t code = GetLastError();
  std::u16string text = message ? message : u"";
  if (code != 0) {
    String system = error_code_text_w(code);
    text.append(reinterpret_cast<const char16_t*>(system.c_str()), static_cast<size_t>(system.length_wide()));
  }
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\r' || text.back() == u'\n')) text.pop_back();
  g_error_last = wide_of(text);
  if (g_error_hook) g_error_hook(owner_window, g_error_last, "Printer Error");
}

Point Canvas::print_offset_get() const { return printer_offset_get(hdc); }

// ---- Geometry ----

Rect print_rect_compute(const PrintJob& job) {
  const Canvas& c = job.canvas;
  Rect r = c.printable;
  // Margins are in inches from the edge of the paper, not of the printable area, and the stricter
  // limit wins. At 600 dpi with a printable left of 100, a margin of 0.5 gives 300, while 0.1
  // gives 60 and the left stays at 100.
  double dx = GetDeviceCaps(c.hdc_get(), LOGPIXELSX), dy = GetDeviceCaps(c.hdc_get(), LOGPIXELSY);
  r.left = std::max(r.left, double_round(dx * job.margin_left));
  r.top = std::max(r.top, double_round(dy * job.margin_top));
  r.right = std::min(r.right, c.physical_width - double_round(dx * job.margin_right));
  r.bottom = std::min(r.bottom, c.physical_height - double_round(dy * job.margin_bottom));
  return r;
}

// ---- A picture on one page ----

bool picture_page_print(PicturePrintJob& job) {
  // is_empty loads the picture, so it has to come before the sizes are looked at; the checks also
  // keep the divisions below from dividing by zero.
  Picture* picture = job.picture;
  if (!picture || picture->is_empty() || picture->pixels.width <= 0 || picture->pixels.pixel_height() <= 0)
    return false;
  if (!printer_ready(job)) return false;
  Canvas& printer = job.canvas;
  std::u16string name(reinterpret_cast<const char16_t*>(job.document_name.c_str()),
                      static_cast<size_t>(job.document_name.length_wide()));
  if (!job.preview && !printer.print_job_start(name.c_str(), true)) return false;
  Rect r = print_rect_compute(job);
  bool ok = true;
  {
    // The block bounds the life of the preview page: leaving it restores the preview canvas.
    std::unique_ptr<PrintPreviewPage> preview;
    if (job.preview) {
      preview = std::make_unique<PrintPreviewPage>(job, r);
    } else if (!printer.print_page_start(true, true)) {
      // These calls report nothing, so the error of the failed page start remains the last one.
      printer.print_page_end(false, false);
      printer.print_job_end(false);
      return false;
    }
    long long pw = picture->pixels.width, ph = picture->pixels.pixel_height();
    // Fits the width first, then the height if that came out too tall, keeping the proportions. A
    // picture of 3000 by 4000 in an area of 4800 by 6000 would be 6400 high, so it becomes 4500 by
    // 6000 and is centred with 150 free on each side. The products are formed in long long because
    // they can exceed an int.
    long long w = r.width(), h = w * ph / pw;
    if (h > r.height()) {
      h = r.height();
      w = h * pw / ph;
    }
    int left = static_cast<int>((r.left + r.right + 1 - w) / 2), top = static_cast<int>((r.top + r.bottom + 1 - h) / 2);
    Canvas& target = job.preview ? *job.preview : printer;
    Rect place(left, top, left + static_cast<int>(w) - 1, top + static_cast<int>(h) - 1);
    if (picture->pixels.bits == 32) {
      // The paper shows through a picture's transparent parts: it is laid
      // over white, never printed with the colour its transparent pixels
      // happen to hold (black, mostly).
      target.rect_fill(place, Color::from_rgb(255, 255, 255));
      ok = target.picture_draw(*picture, place, Canvas::kDrawTransparent, 2, 1.0);
    } else {
      // Mode 0 without flags at brightness 1 draws straight from the pixels, so no rendition at
      // the printer's large size is made or cached.
      ok = target.picture_draw(*picture, place, 0, 0, 1.0);
    }
  }
  if (!job.preview) {
    // The call stands before "&& ok" so that page and job are ended even when the drawing failed.
    ok = printer.print_page_end(true, true) && ok;
    ok = printer.print_job_end(true) && ok;
  }
  return ok;
}

// ---- Paged text ----

TextPrintJob::TextPrintJob() {
  String face;
  setting_string_get(kSettingControlFontFace, &face);
  text_font_face = face;
}

void print_header_expand(const TextPrintJob& job, String* out) {
  std::string text = bytes_of(job.header_template);
  String date_time, date, time;
  job.date_time.format(date_time, g_date_time_format_default);
  job.date_time.format(date, g_date_format_default);
  job.date_time.format(time, "h:ii:ssap");
  // Each token includes its closing brace, so "{date}" does not match the start of "{datetime}"
  // and the order of the two does not matter.
  replace_all(text, "{filename}", bytes_of(job.file_name));
  replace_all(text, "{filepath}", bytes_of(job.file_path));
  replace_all(text, "{page}", std::to_string(job.current_page));
  replace_all(text, "{datetime}", bytes_of(date_time));
  replace_all(text, "{date}", bytes_of(date));
  replace_all(text, "{time}", bytes_of(time));
  out->clear_keep_buffer();
  out->append(text.data(), static_cast<int>(text.size()));
}

// Must run before the draw functions, which use the bands and positions it leaves in the job. A
// page number format without "?" and a header that expands to nothing are switched off here. A
// band is one line high, but the text gives up two, leaving a blank line between: with c = 100 and
// a top of 300, the band covers 300 to 399 and the text starts at 500.
void print_header_layout(TextPrintJob& job, Rect* area, const FontDescriptor& header_font, int resolution) {
  std::string format = bytes_of(job.page_number_format);
  if (format.find('?') == std::string::npos) job.page_number_position = kPrintBandNone;
  String header;
  print_header_expand(job, &header);
  if (header.is_empty()) job.header_position = kPrintBandNone;
  int c = static_cast<int>(std::ceil(header_font.size * kPointsPerInchFactor * resolution));
  bool top = false, bottom = false;
  auto band = [&](int position, Rect* out) {
    *out = Rect();
    if (position < kPrintBandTopLeft || position > kPrintBandBottomRight) return;
    *out = *area;
    if (position <= kPrintBandTopRight) {
      out->bottom = out->top + c - 1;
      top = true;
    } else {
      out->top = out->bottom - c + 1;
      bottom = true;
    }
  };
  band(job.page_number_position, &job.page_number_band);
  band(job.header_position, &job.header_band);
  // The area shrinks only after both bands are placed, and once per edge, so a page number and a
  // header at the top share one strip.
  if (top) area->top += 2 * c;
  if (bottom) area->bottom -= 2 * c;
}

void print_page_number_draw(TextPrintJob& job, Canvas& canvas) {
  if (job.page_number_position == kPrintBandNone) return;
  // Every "?" stands for the number.
  std::string text = bytes_of(job.page_number_format);
  replace_all(text, "?", std::to_string(job.current_page));
  if (text.size() > 127) text.resize(127);
  // The resolution is the printer's even on a preview, whose mapping scales printer pixels down.
  band_draw(canvas, job.page_number_band, job.page_number_position, text, job.header_font,
            job.canvas.dpi_get().height);
}

void print_header_draw(TextPrintJob& job, Canvas& canvas) {
  if (job.header_position == kPrintBandNone) return;
  String header;
  print_header_expand(job, &header);
  band_draw(canvas, job.header_band, job.header_position, bytes_of(header), job.header_font,
            job.canvas.dpi_get().height);
}

// Lays the whole text out for the printer, then draws the wanted pages on the printer or the
// preview. Only a real print opens a job. The box is changed for this and gets its settings back
// only if the job's restore_text is set.
bool text_box_pages_print(TextBox& box, TextPrintJob& job) {
  if (!printer_ready(job)) return false;
  Canvas& printer = job.canvas;
  std::u16string name(reinterpret_cast<const char16_t*>(job.document_name.c_str()),
                      static_cast<size_t>(job.document_name.length_wide()));
  if (!job.preview && !printer.print_job_start(name.c_str(), true)) return false;
  Canvas& target = job.preview ? *job.preview : printer;
  Rect area = print_rect_compute(job);

  // The box's own settings, put back at the end when the job asks for it.
  FontDescriptor font = box.font;
  double spacing = box.line_spacing;
  bool wrap = box.word_wrap;
  int scroll = box.horizontal_scroll;
  int wrap_width = box.wrap_width;
  Canvas* canvas = box.canvas;
  if (!job.text_font_face.is_empty()) box.font_face_set(job.text_font_face.c_str());
  if (job.text_font_size != 0) box.font_size_set(job.text_font_size);
  box.font_style_set(0);
  box.line_spacing_set(job.line_spacing);
  box.word_wrap = true;
  box.horizontal_scroll = 0;

  print_header_layout(job, &area, job.header_font, printer.dpi_get().height);
  // The printer is the layout canvas even for a preview, so lines and pages break where they will
  // on paper. The layout is reset before the line count is asked for, since the count depends on
  // the font, canvas and width just set.
  box.canvas_set(&printer);
  box.wrap_width_set(area.width());
  box.layout_reset();
  int count = box.length_get() == 0 ? 0 : box.line_count_get();
  // At least one line per page, however low the area, which also keeps the next division valid.
  int per_page = std::max(1, area.height() / std::max(1, box.line_height_get()));
  // Rounds up: 101 lines at 50 a page give (101 + 49) / 50 = 3 pages. An empty text gives 0 pages,
  // and the loop below draws none.
  job.page_count = (count + per_page - 1) / per_page;

  // Every page is laid out above; the pages of the range are printed from
  // the first or, in reverse order, from the last.
  bool ok = true;
  // The range is cut to the pages that exist; if nothing is left, last_page is below first_page
  // and the loop does not run.
  const int first_page = std::max(1, job.first_page), last_page = std::min(job.page_count, job.last_page);
  for (int k = 0; k <= last_page - first_page; ++k) {
    // For pages 2 to 4 this gives 2, 3, 4, or 4, 3, 2 in reverse.
    job.current_page = job.reverse_order ? last_page - k : first_page + k;
    const int first_line = (job.current_page - 1) * per_page;
    std::unique_ptr<PrintPreviewPage> preview;
    if (job.preview) {
      // The rectangle is computed afresh because area has already lost the header bands, while the
      // preview outlines the full margins.
      preview = std::make_unique<PrintPreviewPage>(job, print_rect_compute(job));
    } else if (!printer.print_page_start(true, true)) {
      ok = false;
      break;
    }
    box.lines_draw(target, area.left, area.top, area.right + 1, first_line,
                   std::min(count, first_line + per_page) - 1, nullptr, nullptr, Color::from_rgb(0, 0, 0), false);
    print_page_number_draw(job, target);
    print_header_draw(job, target);
    if (!job.preview && !printer.print_page_end(true, true)) {
      ok = false;
      break;
    }
  }
  if (!job.preview) ok = printer.print_job_end(true) && ok;
  if (job.restore_text) {
    // Without this the box would keep pointing at the job's printer canvas. The reset comes last,
    // so that the next layout is built from the restored settings.
    box.font_set(font);
    box.line_spacing_set(spacing);
    box.word_wrap = wrap;
    box.horizontal_scroll = scroll;
    box.wrap_width_set(wrap_width);
    box.canvas_set(canvas);
    box.layout_reset();
  }
  return ok;
}

bool text_print_with_job(const String& text, TextPrintJob& job) {
  TextBox box;
  box.text_mode = job.text_mode == 2 ? TextBox::kWide : TextBox::kNarrow;
  box.escape = static_cast<uint8_t>(job.escape_character);
  box.text_set(text);
  // The box ends with this call, so restoring it would be wasted work; the flag stays cleared in
  // the caller's job.
  job.restore_text = false;
  return text_box_pages_print(box, job);
}

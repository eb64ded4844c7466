// Printer device contexts that print to PDF files through cairo, and the
// document and page control of GDI printing over them.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cairo-pdf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/gdi_print.h"
#include "platform/gdi_private.h"
#include "platform/kernel.h"
#include "platform/text_units.h"

// Turns GDI drawing on a memory DC into a PDF and, when a printer is named, passes it to lp.
// Creation pairs the DC with a PrintJob in a shared map, where later calls look it up. StartDocW
// opens the PDF surface and StartPage whitens the single page bitmap. Drawing then lands in that
// bitmap while text is collected as runs, and EndPage paints the bitmap and then the runs onto a
// PDF page. EndDoc finishes and spools the file; AbortDoc deletes it. A page needs a running
// document, and a document must end before the next one starts.
extern char** environ;

namespace gdi {
namespace {

// One piece of text held back until EndPage. It has no destructor: PrintJob::runs_clear gives back
// the reference on face, so runs must leave the vector only that way.
struct PrintRun {
  cairo_font_face_t* face = nullptr;
  cairo_matrix_t font_matrix;
  std::vector<cairo_glyph_t> glyphs;
  std::string utf8;
  COLORREF color = 0;
};

// State of one printer DC, kept until print_dc_forget. pdf is non-null while a document runs, and
// page_open is true only then. The inch sizes give the PDF page, the pixel sizes the bitmap.
struct PrintJob {
  std::string path;
  std::string printer;
  bool temporary = false;
  int copies = 1;
  double width_inches = 0, height_inches = 0;
  int dpi = 0;
  int border = 0;  // unprintable border in device pixels
  int width = 0, height = 0;
  HBITMAP page = nullptr;
  HGDIOBJ old_bitmap = nullptr;
  uint32_t* bits = nullptr;
  std::string output;  // the file of the running document
  cairo_surface_t* pdf = nullptr;
  bool page_open = false;
  std::vector<PrintRun> runs;

  void runs_clear() {
    for (PrintRun& r : runs) cairo_font_face_destroy(r.face);
    runs.clear();
  }
};

// Allocated once and never destroyed, so the map stays usable while static objects are torn down
// at exit.
std::map<const Dc*, PrintJob*>& jobs() {
  static auto* map = new std::map<const Dc*, PrintJob*>;
  return *map;
}

PrintJob* job_of(HDC handle) {
  Dc* dc = dc_of(handle);
  if (!dc) return nullptr;
  auto it = jobs().find(dc);
  return it == jobs().end() ? nullptr : it->second;
}

// White in every channel. The limits checked at creation keep the product within 20000 x 20000 =
// 400,000,000, which fits an int.
void page_clear(PrintJob* job) {
  for (int i = 0; i < job->width * job->height; ++i) job->bits[i] = 0xFFFFFFFFu;
}

// Hands a finished PDF to CUPS: lp -d printer [-n copies] -- file, without
// a shell.
bool spool(const std::string& printer, int copies, const std::string& path) {
  std::vector<std::string> args{"lp", "-d", printer};
  if (copies > 1) {
    args.push_back("-n");
    args.push_back(std::to_string(copies));
  }
  // Ends the options, so that a path beginning with a dash is still taken as a file name.
  args.push_back("--");
  args.push_back(path);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // Blocks until lp ends. EndDoc deletes a temporary PDF as soon as this function returns, so lp
  // must be done with it by then.
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ends the document but leaves output set, because AbortDoc and print_dc_forget still need the
// name to unlink the file.
void document_drop(PrintJob* job) {
  if (job->pdf) cairo_surface_destroy(job->pdf);
  job->pdf = nullptr;
  job->page_open = false;
  job->runs_clear();
}

}  // namespace

bool print_device_caps(const Dc* dc, int index, int* value) {
  auto it = jobs().find(dc);
  if (it == jobs().end()) return false;
  const PrintJob* job = it->second;
  switch (index) {
    case TECHNOLOGY: *value = DT_RASPRINTER; return true;
    case HORZRES: *value = job->width - 2 * job->border; return true;
    case VERTRES: *value = job->height - 2 * job->border; return true;
    case HORZSIZE: *value = static_cast<int>(std::lround(job->width_inches * 25.4)); return true;
    case VERTSIZE: *value = static_cast<int>(std::lround(job->height_inches * 25.4)); return true;
    case LOGPIXELSX:
    case LOGPIXELSY: *value = job->dpi; return true;
    case PHYSICALWIDTH: *value = job->width; return true;
    case PHYSICALHEIGHT: *value = job->height; return true;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: *value = job->border; return true;
    default: return false;
  }
}

void print_dc_forget(const Dc* dc) {
  auto it = jobs().find(dc);
  if (it == jobs().end()) return;
  PrintJob* job = it->second;
  jobs().erase(it);
  // Must be read before document_drop, which sets pdf to null.
  bool unfinished = job->pdf != nullptr;
  document_drop(job);
  // output is empty when no document was ever started; the temporary file made at creation then
  // still sits at path.
  if (unfinished || job->temporary) unlink(job->output.empty() ? job->path.c_str() : job->output.c_str());
  HDC handle = dc_handle(const_cast<Dc*>(dc));
  // The page bitmap has to leave the DC first: an object still selected would only be marked as
  // deleted and kept.
  SelectObject(handle, job->old_bitmap);
  DeleteObject(job->page);
  delete job;
}

bool print_text_capture(const Dc* dc, cairo_scaled_font_t* font, const std::vector<cairo_glyph_t>& glyphs,
                        const std::u16string& text, COLORREF color) {
  auto it = jobs().find(dc);
  if (it == jobs().end()) return false;
  PrintJob* job = it->second;
  // Text outside an open page is dropped: true tells the caller not to draw it either.
  if (!job->page_open || glyphs.empty()) return true;
  PrintRun run;
  // The run takes its own reference, because the font may be gone before EndPage draws with the
  // face.
  run.face = cairo_font_face_reference(cairo_scaled_font_get_font_face(font));
  cairo_scaled_font_get_font_matrix(font, &run.font_matrix);
  run.glyphs = glyphs;
  run.utf8 = platform_text::to_utf8(text);
  run.color = color;
  job->runs.push_back(std::move(run));
  return true;
}

}  // namespace gdi

using gdi::PrintJob;
using gdi::PrintRun;
using gdi::dc_of;
using gdi::job_of;
using gdi::jobs;
using gdi::spool;

HDC pdf_printer_dc_create(const char* pdf_path, const char* printer, double width_inches, double height_inches,
                          int dpi, double border_inches) {
  std::string path = pdf_path ? pdf_path : "";
  std::string destination = printer ? printer : "";
  // The negated comparisons refuse NaN as well. With the pixel limit, 17 inches at 1200 dpi
  // (20400) fail while 11 inches (13200) pass.
  if ((path.empty() && destination.empty()) || !(width_inches > 0) || !(height_inches > 0) || dpi < 10 ||
      dpi > 1200 || !(border_inches >= 0) || width_inches * dpi > 20000 || height_inches * dpi > 20000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* job = new PrintJob;
  job->path = path;
  job->printer = destination;
  if (path.empty()) {
    // The PDF handed to lp lives in the private temporary folder (0700),
    // itself private (mkstemp makes it 0600), and goes when the job ends.
    char16_t folder[1024];
    std::string temp = "/tmp";
    DWORD n = GetTempPathW(1024, folder);
    if (n > 0 && n < 1024) windows_path_to_linux(folder, &temp);
    while (temp.size() > 1 && temp.back() == '/') temp.pop_back();
    std::string pattern = temp + "/pravix-print-XXXXXX";
    // mkstemp writes the chosen name over the X's, so it needs a writable, zero-ended buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    int fd = mkstemp(name.data());
    if (fd < 0) {
      delete job;
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    close(fd);
    job->path = name.data();
    job->temporary = true;
  }
  job->width_inches = width_inches;
  job->height_inches = height_inches;
  job->dpi = dpi;
  job->width = static_cast<int>(std::lround(width_inches * dpi));
  job->height = static_cast<int>(std::lround(height_inches * dpi));
  // At most a quarter of the shorter side, so at least half of each dimension stays printable:
  // 1000 x 2000 pixels cap the border at 250.
  job->border = std::min(static_cast<int>(std::lround(border_inches * dpi)), std::min(job->width, job->height) / 4);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = job->width;
  // A negative height asks for top-down rows, the order in which EndPage hands them to cairo.
  info.bmiHeader.biHeight = -job->height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  job->page = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (!job->page) {
    if (dc) DeleteDC(dc);
    if (job->temporary) unlink(job->path.c_str());
    delete job;
    return nullptr;
  }
  job->bits = static_cast<uint32_t*>(bits);
  job->old_bitmap = SelectObject(dc, job->page);
  page_clear(job);
  jobs()[dc_of(dc)] = job;
  return dc;
}

void pdf_printer_dc_copies_set(HDC dc, int copies) {
  if (PrintJob* job = job_of(dc)) job->copies = std::clamp(copies, 1, 999);
}

// The pointer belongs to the job and dies with it. It names the default file, even when StartDocW
// was given another.
const char* pdf_printer_dc_path(HDC dc) {
  PrintJob* job = job_of(dc);
  return job ? job->path.c_str() : "";
}

int StartDocW(HDC dc, const DOCINFOW* info) {
  PrintJob* job = job_of(dc);
  if (!job || !info || job->pdf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  job->output = info->lpszOutput && *info->lpszOutput ? platform_text::to_utf8(info->lpszOutput) : job->path;
  // The file is opened first, so that a file that cannot be written says
  // the system's own reason (cairo gives none).
  int probe = open(job->output.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (probe < 0) {
    int err = errno;
    document_drop(job);
    file_error_from_errno(err);
    return SP_ERROR;
  }
  close(probe);
  // PDF sizes are in points, 72 to the inch: 8.5 x 11 inches become 612 x 792. cairo reports
  // failure through the surface's status, not by a null pointer.
  job->pdf = cairo_pdf_surface_create(job->output.c_str(), job->width_inches * 72, job->height_inches * 72);
  if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) {
    document_drop(job);
    SetLastError(ERROR_ACCESS_DENIED);
    return SP_ERROR;
  }
  if (info->lpszDocName) {
    std::string title = platform_text::to_utf8(info->lpszDocName);
    cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
  }
  return 1;
}

int StartPage(HDC dc) {
  PrintJob* job = job_of(dc);
  if (!job || !job->pdf || job->page_open) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  page_clear(job);
  job->runs_clear();
  job->page_open = true;
  return 1;
}

int EndPage(HDC dc) {
  PrintJob* job = job_of(dc);
  if (!job || !job->pdf || !job->page_open) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  GdiFlush();
  // Wraps the page's memory without copying it. RGB24 ignores the top byte, so alpha values left
  // by drawing have no effect.
  cairo_surface_t* image = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(job->bits),
                                                               CAIRO_FORMAT_RGB24, job->width, job->height,
                                                               job->width * 4);
  cairo_t* cr = cairo_create(job->pdf);
  // Makes the units device pixels: at 600 dpi a pixel is 0.12 points, so 5100 pixels span 612
  // points.
  cairo_scale(cr, 72.0 / job->dpi, 72.0 / job->dpi);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  // The runs follow the bitmap, so text lies over the page's graphics whatever the drawing order
  // was.
  for (PrintRun& run : job->runs) {
    cairo_set_font_face(cr, run.face);
    cairo_set_font_matrix(cr, &run.font_matrix);
    cairo_set_source_rgb(cr, GetRValue(run.color) / 255.0, GetGValue(run.color) / 255.0,
                         GetBValue(run.color) / 255.0);
    std::u16string wide = platform_text::from_utf8(run.utf8);
    if (wide.size() == run.glyphs.size() && !run.utf8.empty()) {
      // One glyph per character: the text goes into the PDF with them.
      std::vector<cairo_text_cluster_t> clusters;
      // Each cluster pairs one glyph with the UTF-8 bytes of its character, so an e with an acute
      // accent gives {2, 1}.
      for (char16_t c : wide) {
        std::string one = platform_text::to_utf8(std::u16string(1, c));
        clusters.push_back(cairo_text_cluster_t{static_cast<int>(one.size()), 1});
      }
      cairo_show_text_glyphs(cr, run.utf8.data(), static_cast<int>(run.utf8.size()), run.glyphs.data(),
                             static_cast<int>(run.glyphs.size()), clusters.data(),
                             static_cast<int>(clusters.size()), static_cast<cairo_text_cluster_flags_t>(0));
    } else {
      cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
    }
  }
  cairo_show_page(cr);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_destroy(image);
  job->runs_clear();
  job->page_open = false;
  if (!ok) SetLastError(ERROR_WRITE_FAULT);
  return ok ? 1 : SP_ERROR;
}

int EndDoc(HDC dc) {
  PrintJob* job = job_of(dc);
  if (!job || !job->pdf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  if (job->page_open) EndPage(dc);
  // Finishing writes the rest of the file, so late write errors show only in the status after it.
  // That status must be read before document_drop destroys the surface.
  cairo_surface_finish(job->pdf);
  bool ok = cairo_surface_status(job->pdf) == CAIRO_STATUS_SUCCESS;
  document_drop(job);
  if (ok && !job->printer.empty()) {
    ok = spool(job->printer, job->copies, job->output);
    if (job->temporary) unlink(job->output.c_str());
  }
  if (!ok) SetLastError(ERROR_WRITE_FAULT);
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC dc) {
  PrintJob* job = job_of(dc);
  if (!job || !job->pdf) return SP_ERROR;
  // Destroying the surface can still write to the file, so the unlink has to come afterwards.
  document_drop(job);
  unlink(job->output.c_str());
  return 1;
}

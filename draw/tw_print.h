// Printing: the job and page control of a printer canvas, page geometry,
// a picture on one page, a text page by page with page numbers and a
// header or footer, and the preview that draws the same pages on another
// canvas.
//
// On this system a printer is a PDF file, or a CUPS printer the PDF is
// handed to with "lp". The print options window (tools/print/) names it
// (print_target_set) as the user chooses; print_dialog_run then gives its
// context without asking.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "core/tw_datetime.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "draw/tw_canvas.h"
#include "draw/tw_print_flags.h"
#include "system/tw_gdi_font.h"

class Picture;
class TextBox;

// Where print_dialog_run prints.
struct PrintTarget {
  String pdf_path;       // the PDF written; empty with a printer: a temporary file
  String printer;        // a CUPS destination handed the PDF; empty: none
  double page_width = 8.5;  // inches
  double page_height = 11.0;
  int dpi = 150;
  double border = 0.167;  // the unprintable border, inches
  int copies = 1;         // of a print to a printer (1 to 999)
};

void print_target_set(const PrintTarget& target);
// Cleared: print_dialog_run answers false as a cancelled dialog does.
void print_target_clear();
// The target named last; null when none (or cleared).
const PrintTarget* print_target_current();

// The CUPS destinations ("lpstat -e", run with an argument vector, its
// output read up to 64 KiB, one name a line; names with control characters
// are dropped). False when lpstat could not run or failed: *why then says
// so in a line the printer list shows.
bool printer_names_read(std::vector<String>* names, String* why);

// The printer context of the target (turned with PrintDialogFlag::Landscape); the page
// values, when both are given, are the range offered and come back
// unchanged. False when there is no target (a cancelled dialog). The
// device mode is not kept here: when asked for it is emptied.
bool print_dialog_run(String* device_mode, HWND owner, HDC* dc, FlagWord<PrintDialogFlag> flags, int* first_page,
                      int* last_page);

// The error box of printing: the window system installs what shows it;
// until then the message is only kept (printer_error_last).
void printer_error_hook_set(void (*hook)(HWND owner, const String& message_wide, const char* title));
const String& printer_error_last();

// Header and page-number positions.
enum PrintBandPosition {
  kPrintBandNone = 0,
  kPrintBandTopLeft = 1,
  kPrintBandTopCenter = 2,
  kPrintBandTopRight = 3,
  kPrintBandBottomLeft = 4,
  kPrintBandBottomCenter = 5,
  kPrintBandBottomRight = 6,
};

// The settings of a print job.
struct PrintJob {
  double margin_left = 0.25;  // inches
  double margin_top = 0.5;
  double margin_right = 0.25;
  double margin_bottom = 0.5;
  FlagWord<PrintDialogFlag> dialog_flags;
  String document_name;  // UTF-16
  HWND owner = nullptr;
  Canvas canvas;  // the printer canvas
  Canvas* preview = nullptr;
  double preview_scale = 1.0;
  Point preview_origin;
  bool show_margins = false;
  bool preview_chosen = false;  // the options window's "Print Preview"

  PrintJob() = default;
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
  virtual ~PrintJob() = default;
};

// A picture on one page.
struct PicturePrintJob : PrintJob {
  Picture* picture = nullptr;
};

// A text page by page.
struct TextPrintJob : PrintJob {
  int first_page = INT_MIN;
  int last_page = INT_MAX;
  int page_count = INT_MAX;
  int current_page = 0;
  int page_number_position = kPrintBandNone;
  String page_number_format;  // "?" stands for the number
  int header_position = kPrintBandNone;
  String header_template;  // with {filename}, {filepath}, {page}, {datetime}, {date}, {time}
  String file_name;
  String file_path;
  DateTime date_time;  // when the job was made
  FontDescriptor header_font;
  String text_font_face;  // empty: the text's own
  double text_font_size = 10.0;
  double line_spacing = 1.0;
  int text_mode = 1;  // 1 8-bit (code page 1252), 2 UTF-16
  char escape_character = 0;
  bool restore_text = true;
  bool fixed_pitch = false;  // the text is in a fixed-pitch font
  bool reverse_order = false;  // the pages print from the last to the first
  // A document's extra pages after its own, as the print options' rows
  // "Print Table of Contents" and "Print Index" ask.
  bool print_contents = false;
  bool print_index = false;

  // Laid out by print_header_layout: the bands and their alignment
  // (0 left, 1 centre, 2 right).
  Rect page_number_band;
  Rect header_band;

  TextPrintJob();
};

// One page drawn on a job's preview canvas for as long as it lives: the
// printer's pixels mapped onto the preview at its scale and origin, fonts
// sized in printer pixels, the page white, the margins outlined when the
// job asks for it.
struct PrintPreviewPage {
  Canvas& preview;
  POINT old_origin{0, 0};
  double old_pixels_per_point = 1.0;

  PrintPreviewPage(PrintJob& job, const Rect& print_rect);
  ~PrintPreviewPage();
  PrintPreviewPage(const PrintPreviewPage&) = delete;
  PrintPreviewPage& operator=(const PrintPreviewPage&) = delete;
};

// The print rectangle: the printable area cut by the margins.
Rect print_rect_compute(const PrintJob& job);
bool picture_page_print(PicturePrintJob& job);
// Prints a laid-out text page by page: the job's font, line spacing and
// word wrap at the print rectangle's width; the box's own settings come
// back afterwards when the job asks for it.
bool text_box_pages_print(TextBox& box, TextPrintJob& job);
// The text in a fresh text box (8-bit or UTF-16 by the job's text mode,
// with its escape character), printed without restoring.
bool text_print_with_job(const String& text, TextPrintJob& job);
// Computes the bands for the header font at the resolution and shrinks the
// area; a format without "?" and an empty header take no band.
void print_header_layout(TextPrintJob& job, Rect* area, const FontDescriptor& header_font, int resolution);
void print_page_number_draw(TextPrintJob& job, Canvas& canvas);
void print_header_draw(TextPrintJob& job, Canvas& canvas);
// The header template with its fields filled in.
void print_header_expand(const TextPrintJob& job, String* out);

// The tool windows that controls open (help, the control image capture
// dialog and, as later concerns bring them, prompts, progress, pickers,
// search, the calculator, the CSV mapping, the print preview...) sit above
// the controls, so the controls reach them through this interface. The
// program fills it at start-up, before it builds a window, with the tools'
// services (tools_install calls control_services_set); until then, and for
// any service a build lacks, the empty service answers that it is not
// available.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_datetime.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"

class Control;
class WindowBase;
struct SearchState;

// What a whole-number prompt asks (the editbox's and the table's jump
// prompts): every text is UTF-16; a size of 0 leaves the dialog's own.
struct NumberPromptRequest {
  String title;
  String prompt;
  String label;  // the field's label, as "Line:"
  int64_t minimum = 0;
  int64_t maximum = INT64_MAX;
  int32_t digits = 0;  // the most digits the field takes (0: no limit)
  // Shown when OK is pressed with a value outside minimum..maximum (the
  // prompt then stays open); empty: the dialog's own range message.
  String range_error;
  double width = 0;   // interface units
  double height = 0;  // rows
};

// What the character map opens with.
struct CharacterMapRequest {
  bool unicode = false;     // the Unicode map (UTF-16 editboxes), else the 8-bit one
  int32_t start = 0;        // the character shown first (0: none)
  int32_t charset = 0;      // the 8-bit map's character set
  String font_face;         // the Unicode map's font (UTF-16)
  Rect screen_rect;         // the window is sized by it
};

enum class ServiceResult {
  Done,          // the service ran (the user may still have cancelled it)
  Refused,       // the service ran and could not do the work
  NotAvailable,  // no such service in this build
};

// What a service that is missing tells the user.
inline constexpr char kServiceNotAvailableText[] = "This function is not available in this build.";

class ControlServices {
 public:
  virtual ~ControlServices() = default;

  // Opens a help document at a topic for the window (the help launcher).
  virtual ServiceResult help_show(WindowBase* window, const String& file, const String& topic) {
    return ServiceResult::NotAvailable;
  }
  // Opens a help document together with a file of the window's texts (the
  // help viewer's text search over what the window shows).
  virtual ServiceResult help_with_texts_show(WindowBase* window, const String& file, const String& texts_path) {
    return ServiceResult::NotAvailable;
  }
  // The "Capture Control Image" dialog for a control.
  virtual ServiceResult control_image_capture(Control* control) { return ServiceResult::NotAvailable; }
  // Prints a control (an editbox's text, a tree's branches) through the
  // print options window and, when asked for, the preview. Mode 1: the
  // preview when the options ask for it; 2: always the preview first.
  virtual ServiceResult control_print(Control* control, int32_t mode) { return ServiceResult::NotAvailable; }

  // ---- The pickers of the editbox commands ----
  // The save-file dialog: a title, the file filters (UTF-16) and the path
  // proposed; the chosen path (UTF-16) comes back in path, empty when the
  // user cancelled.
  virtual ServiceResult file_save_pick(WindowBase* window, const String& title, const String& filters,
                                       String& path) {
    return ServiceResult::NotAvailable;
  }
  // The open-file dialog: a title, the file filters (UTF-16) and the path
  // proposed (a folder ending in a separator, or a file); the chosen path
  // (UTF-16) comes back in path, empty when the user cancelled.
  virtual ServiceResult file_open_pick(WindowBase* window, const String& title, const String& filters,
                                       String& path) {
    return ServiceResult::NotAvailable;
  }
  // A prompt for a whole number: `value` is the initial number and, when
  // the service answers Done with `accepted`, the entered one (within the
  // request's range); `accepted` is false when the user cancelled.
  virtual ServiceResult number_prompt(WindowBase* owner, const NumberPromptRequest& request, int64_t& value,
                                      bool& accepted) {
    return ServiceResult::NotAvailable;
  }
  // The calculator over a control (its screen rectangle; the control's top
  // window owns it), starting with a value; `editable` false shows it
  // read-only. On OK `accepted` is true and `result` holds the value.
  virtual ServiceResult calculator_open(Control* control, const Rect& screen_rect, double start, bool editable,
                                        double& result, bool& accepted) {
    return ServiceResult::NotAvailable;
  }
  // The calendar over a control, on a date; on OK `accepted` is true and
  // `date_text` (UTF-16) holds the chosen date in the calendar's insert
  // format.
  virtual ServiceResult calendar_open(Control* control, const Rect& screen_rect, const DateTime& start, bool read_only,
                                      String& date_text, bool& accepted) {
    return ServiceResult::NotAvailable;
  }
  // The character map for a control, run until it is closed; `chosen`
  // (UTF-16) receives the characters to insert (empty: none).
  virtual ServiceResult character_map_open(Control* control, const CharacterMapRequest& request, String& chosen) {
    return ServiceResult::NotAvailable;
  }
  // The "Insert Date/Time" dialog: the chosen date format (8-bit) in
  // format, empty when cancelled.
  virtual ServiceResult date_time_format_choose(Control* control, String& format) {
    return ServiceResult::NotAvailable;
  }
  // The macro manager over a control, run until it closes: `result` 0 when
  // nothing more is to be done, slot + 1 to play that slot, -(slot + 1) to
  // record into it.
  virtual ServiceResult macro_manager_run(Control* control, int32_t& result) { return ServiceResult::NotAvailable; }
  // The quick-text chooser: the chosen text (UTF-16), empty when cancelled.
  virtual ServiceResult quick_text_choose(Control* control, String& wide_text) {
    return ServiceResult::NotAvailable;
  }
  // The colour picker next to a control (its screen rectangle; the control's
  // top window owns it), run modally on a colour (0x00BBGGRR); on OK
  // `accepted` is true and `color` holds the chosen one.
  virtual ServiceResult color_pick(Control* control, const Rect& screen_rect, uint32_t& color, bool& accepted) {
    return ServiceResult::NotAvailable;
  }

  // ---- The colour picker ----
  // Asks for a colour over the window, starting at `color` (a 0x00BBGGRR
  // word; above 0xFFFFFF: none, the picker starts at black). When the user
  // accepts one, `accepted` is true and `color` holds it.
  virtual ServiceResult color_pick(WindowBase* owner, uint32_t& color, bool& accepted) {
    return ServiceResult::NotAvailable;
  }

  // ---- Waiting, prompts and the web (the editbox and list tools) ----
  // The one busy window ("Working...") over the owner while a long tool
  // runs, and its closing.
  virtual ServiceResult busy_open(WindowBase* owner, const char* title, const char* text) {
    return ServiceResult::NotAvailable;
  }
  virtual void busy_close() {}
  // The busy dots over the middle of a window's client area while a long
  // operation works on the GUI thread (the table's HTML export): the
  // window's paint draws them over its controls and its animation timer
  // moves them, so they move whenever the operation lets the window's
  // timer and paint messages through. Each end takes off the dots last
  // begun over that window.
  virtual ServiceResult busy_overlay_begin(WindowBase* window) { return ServiceResult::NotAvailable; }
  virtual void busy_overlay_end(WindowBase* window) {}
  // A prompt for one line of text: `value` (UTF-16) is the initial text and,
  // when the service answers Done, the entered one; `accepted` is false when
  // the user cancelled. At most `limit` characters.
  virtual ServiceResult text_prompt(WindowBase* owner, const char16_t* title, const char16_t* prompt, String& value,
                                    int limit, bool& accepted) {
    return ServiceResult::NotAvailable;
  }
  // Reads a UTF-16 text aloud with its busy window; Refused (after the
  // "cannot speak" message) when the system has no voice.
  virtual ServiceResult text_speak(WindowBase* owner, const String& wide_text) { return ServiceResult::NotAvailable; }
  // Whether the product names a page where the spell checker can be
  // downloaded, and opening it in the browser.
  virtual bool speller_download_known() { return false; }
  virtual ServiceResult speller_download_open(WindowBase* owner) { return ServiceResult::NotAvailable; }
  // Opens an https address in the browser (the window title names the
  // purpose, as "Dictionary Lookup").
  virtual ServiceResult url_open(WindowBase* owner, const char* url, const char16_t* title) {
    return ServiceResult::NotAvailable;
  }

  // ---- Searching an editbox ----
  // The search and replace window for an editbox over the program's search
  // state: `mode` 2 finds only, otherwise it says whether replacing was
  // asked (0x80 added for UTF-16 text); `single_lf` for a multi-line
  // editbox whose line breaks are single LFs; `search` is true when the
  // window ended asking to search.
  virtual ServiceResult search_replace_run(Control* editbox, SearchState& state, int32_t mode, bool single_lf,
                                           const String& initial, bool& search) {
    return ServiceResult::NotAvailable;
  }
  // Whether the window above exists in this build.
  virtual bool search_replace_offered() { return false; }

  // ---- Table files (exports and the CSV import) ----
  // The report after an export: the file written (UTF-16 path), the window
  // title and the number of records written.
  virtual ServiceResult export_result_report(WindowBase* owner, const String& wide_path, const char16_t* title,
                                             int64_t records) {
    return ServiceResult::NotAvailable;
  }
  // The progress window of a long import: opened over the owner with a
  // title and a text; each fraction (0..1) answers true once the user
  // pressed Abort; closed at the end. Not available: the work runs without.
  virtual ServiceResult progress_show(WindowBase* owner, const char* title, const char* text) {
    return ServiceResult::NotAvailable;
  }
  virtual bool progress_fraction(double fraction) { return false; }
  virtual void progress_end() {}
  // The CSV import's column mapping: the file's column names and the
  // table's columns offered (UTF-16); on Done with `accepted`, `mapping`
  // holds for every file column its table column's index (-1: skipped) and
  // `replace` whether the existing rows go first. Not available: the import
  // maps by names.
  virtual ServiceResult csv_import_map(WindowBase* owner, const std::vector<String>& file_columns,
                                       const std::vector<String>& table_columns, bool replace_offered,
                                       std::vector<int32_t>& mapping, bool& replace, bool& accepted) {
    return ServiceResult::NotAvailable;
  }
};

// The services in force: the ones installed, or the empty service.
ControlServices& control_services();
// Installs the services (null: the empty service again). Not owned.
void control_services_set(ControlServices* services);

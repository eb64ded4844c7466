// The print options window: before anything prints the user chooses where
// (a PDF file or a CUPS printer), the pages, the four margins, the font,
// the line spacing, the page number and a title line, and whether a
// preview comes first. The caller switches the window's rows on; the
// values are kept by name in the caller's section of "globals.ini".
//
// Entry points for other windows:
//   text_print       a text job (editboxes, lists, documents): the window,
//                    then the job's canvas holds the chosen printer; the
//                    caller prints the job (text_print_with_job, or the
//                    preview first when job.preview_chosen).
//   image_print_run  a picture job (a window's or a control's image):
//                    the window, the preview when asked for, the print.
#pragma once

#include <cstdint>
#include <vector>

#include "core/tw_flag_word.h"
#include "controls/editbox/tw_editbox.h"
#include "draw/tw_print.h"
#include "tools/frame/tw_tool_window.h"

class CheckboxControl;
class Combobox;
class TextControl;

// The title field: an editbox with a button that inserts one of the
// variables the printing fills in on every page ("{date}", "{page}" ...).
// The command of the variable button.
constexpr int32_t kCommandVariableInsert = 11009;

class VariableEditbox : public Editbox {
 public:
  VariableEditbox();

 protected:
  bool command_dispatch(int32_t id) override;
};

// Asks which variable to insert ("Insert Variable") and puts it at the
// editbox's caret; the editbox takes the focus. False when cancelled.
bool variable_insert(Editbox& editbox);

// The rows a caller switches on (the margins, the printer and the page
// range are always there).
enum class PrintOptionRow : uint32_t {
  None = 0,
  FontFace = 0x1,
  FontSize = 0x2,
  LineSpacing = 0x4,
  NumberFormat = 0x8,
  NumberPosition = 0x10,
  TitlePosition = 0x20,
  TitleText = 0x40,
  Contents = 0x80,  // "Print Table of Contents"
  Index = 0x100,    // "Print Index"
  Reverse = 0x200,  // "Reverse order"
  Preview = 0x400,  // "Print Preview"
  FixedPitch = 0x800,  // the font face is the fixed-pitch one ("FontFaceFixed")
};
template <>
struct FlagEnumTraits<PrintOptionRow> {
  static constexpr bool enabled = true;
};

// The entries of a page position list ("Nowhere" 0 .. "Bottom Right" 6).
void page_position_fill(Combobox& box);

class PrintOptionsWindow : public ToolDialog {
 public:
  FlagWord<PrintOptionRow> rows;
  bool confirm_only = false;  // Print closes without choosing a printer
  int32_t page_from = 0;      // a page range, used when 1 <= from <= to
  int32_t page_to = 0;

  // Made with its rows; the job is the caller's (not owned).
  PrintOptionsWindow(PrintJob& job, FlagWord<PrintOptionRow> rows);
  ~PrintOptionsWindow() override;

  // The page count of the job (0 unless the caller set one); a document
  // window overrides it (-1: failure, the window stays open).
  virtual int32_t page_count_get();
  // Runs the window over the owner with its values from the section; the
  // values are saved back whatever the outcome. True when Print was pressed
  // (the printer is then chosen and the job filled).
  bool run(WindowBase* owner, const char* section);
  // Copies the fields into the job: the margins, then the rows that are on.
  void job_fill();
  // The page number's and the title's positions as the rows give them.
  int32_t number_position_get() const;
  int32_t title_position_get() const;
  // The print target of the printer row and the PDF path: false (with the
  // reason in *why) when the PDF path is missing.
  bool target_get(PrintTarget* target, String* why) const;
  bool preview_checked() const;
  PrintJob& job() { return job_; }

  // The controls (null when their row is off).
  CheckboxControl* preview = nullptr;
  Combobox* printer = nullptr;
  TextControl* printer_note = nullptr;  // why the printer list is empty
  Editbox* pdf_path = nullptr;
  Editbox* first_page = nullptr;
  Editbox* last_page = nullptr;
  Editbox* copies = nullptr;  // of a print to a printer
  Editbox* margin_top = nullptr;
  Editbox* margin_bottom = nullptr;
  Editbox* margin_left = nullptr;
  Editbox* margin_right = nullptr;
  Combobox* font_face = nullptr;
  Editbox* font_size = nullptr;
  Editbox* line_spacing = nullptr;
  Combobox* number_position = nullptr;
  Combobox* number_format = nullptr;
  Editbox* title_text = nullptr;
  Combobox* title_position = nullptr;
  CheckboxControl* print_contents = nullptr;
  CheckboxControl* print_index = nullptr;
  CheckboxControl* reverse = nullptr;

 protected:
  // A choice or an edit changed: the dependent fields follow.
  void selection_change_ends(Control* control, int32_t reason) override;
  void control_edit_ends(Control* control) override;

  void own_settings_exchange(VarStore& store) override;
  bool ok_veto() override;
  void before_loop() override;

 private:
  void states_refresh();
  bool printer_choose();
  PrintJob& job_;
  std::vector<String> printers_;
};

// A test's stand-in for the user: runs when the window is about to wait
// (headless, without one, the window answers Cancel). Returns the previous.
using PrintOptionsHook = void (*)(PrintOptionsWindow& window);
PrintOptionsHook print_options_hook_set(PrintOptionsHook hook);

// Prepares a text job with the options window (section "PrintText"); the
// caller prints it afterwards. With PrintDialogFlag::ChooseOnly in job.dialog_flags only
// the printer is chosen ("Unable To Print" when that fails).
bool text_print(TextPrintJob& job, WindowBase* owner);
// The image form's window, run (section "PrintImage"); the margins are
// copied into the job after Print.
bool image_print(PrintOptionsWindow& window, WindowBase* owner);
// Prints the picture job of an image-form window: the window titled, its
// preview row shown with preview mode 1; after Print the preview (mode 2,
// or mode 1 with "Print Preview" checked), and the options again when the
// preview is left without printing; then the print.
bool image_print_run(WindowBase* owner, PrintOptionsWindow& window, const char* title, int preview_mode,
                     const char* title_text);

// The print options window, text_print, image_print and image_print_run.
#include "tools/print/tw_print_options.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_format.h"
#include "core/tw_varstore.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_file_query.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_known_folders.h"
#include "system/tw_person_paths.h"
#include "tools/paths/tw_file_browse_editbox.h"
#include "tools/print/tw_print_preview.h"
#include "tools/waiting/tw_choice_window.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Asks where and how to print and carries the answers into a print job. PrintOptionsWindow builds
// the rows its caller wants, and own_settings_exchange fills them from the settings and stores
// them. On OK, ok_veto checks the fields and, unless confirm_only is set, has printer_choose store
// the target and prepare the canvas; after the window has closed, job_fill copies the fields to
// the job. Rows left out have null controls, so code that uses an optional row tests its pointer
// first. text_print and image_print run these steps in order, and image_print_run adds the preview
// and the printing.
PrintOptionsHook g_options_hook = nullptr;

// This entry carries the data 0 and the printers carry 1 and up, so a printer's place in printers_
// is its data less one.
constexpr char kPdfFile[] = "PDF file";

// Why no PDF can be written at the path (the program's form), or null.
const char* print_pdf_path_problem(const String& wide) {
  if (folder_exists_w(wide.w_str())) return "This is a folder, not a PDF file:";
  const char16_t* p = wide.w_str();
  // The cut ends just behind the last separator, or at 0 for a bare name.
  int cut = wide.length_wide();
  while (cut > 0 && p[cut - 1] != u'\\' && p[cut - 1] != u'/') --cut;
  // The folder keeps its separator where it is a drive's root ("C:\").
  String folder;
  // For "C:\docs\a.pdf" the cut is 8 and the folder "C:\docs"; for "C:\a.pdf" it is 3 and the
  // folder stays "C:\". A bare name gives an empty folder, which is reported as one that does not
  // exist.
  folder.assign_wide(p, cut > 1 && p[cut - 2] == u':' ? cut : std::max(0, cut - 1));
  if (folder.length_wide() == 0 || !folder_exists_w(folder.w_str())) return "The folder of the PDF file does not exist:";
  if (file_is_read_only_w(folder.w_str())) return "The folder of the PDF file cannot be written in:";
  // Only a file that is already there can fail this test; a new name passes.
  if (file_exists_w(p) && file_is_read_only_w(p)) return "The PDF file cannot be replaced:";
  return nullptr;
}

// Gives the text without spaces at either end, so a field holding just spaces counts as empty, as
// does a null control.
std::string text_of(Control* control) {
  if (!control) return std::string();
  String text;
  control->text_get(text);
  std::string out(text.c_str() ? text.c_str() : "", static_cast<size_t>(text.length));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(0, 1);
  return out;
}

// A number field's value; false when the text is not a number.
bool number_of(Control* control, double* value) {
  std::string text = text_of(control);
  if (text.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // The whole text must be used up, so "12pt" is refused, and so are infinity and NaN. On failure
  // the caller's value stays as it was, which job_fill relies on.
  if (!end || *end != 0 || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

int32_t position_of(Combobox* box, int32_t otherwise) {
  if (!box) return otherwise;
  // Translates the focused entry into the data it was added with, since callers work with that
  // number and not with the place in the list. No entry, or one out of range, gives the fallback.
  int32_t index = box->entry_focused();
  if (index < 0 || index >= static_cast<int32_t>(box->list.entries.size())) return otherwise;
  return box->list.entries[static_cast<size_t>(index)].data;
}

Editbox* number_field(FormBuilder& form, FlagWord<LayoutFlag> flags, const char* label, const char* name,
                      const char* title, const char* balloon, double minimum, double maximum) {
  form.text_add(flags.with(LayoutFlag::FixedWidth), label);
  Editbox* box = form.editbox_add(LayoutFlag::None);
  box->name_set(name);
  box->balloon_help_set(title, balloon, nullptr);
  // The limits are given to the field here, but ok_veto holds its own copies for margins, font
  // size, line spacing and copies; a changed limit has to be changed in both.
  box->value_range_set(minimum, maximum);
  return box;
}

void text_if_empty(Control* control, const char* text) {
  if (control && text_of(control).empty()) control->text_set(text);
}

}  // namespace

void page_position_fill(Combobox& box) {
  static constexpr const char* kNames[] = {"Nowhere",     "Top Left",      "Top Center",  "Top Right",
                                           "Bottom Left", "Bottom Center", "Bottom Right"};
  // The entry's data is later used as a kPrintBand value, so the order of the names must match
  // those constants. Data and list place are equal here, which lets the constructor choose entries
  // by number.
  for (int32_t i = 0; i < 7; ++i) box.entry_add(kNames[i], i, nullptr, ListAddFlag::None);
}

PrintOptionsHook print_options_hook_set(PrintOptionsHook hook) {
  PrintOptionsHook previous = g_options_hook;
  g_options_hook = hook;
  return previous;
}

// The button merely sends its command; command_dispatch catches it and does the insertion.
VariableEditbox::VariableEditbox() {
  feature_button_add("Insert Variable", kCommandVariableInsert, "Insert a variable.", FeatureOption::None, nullptr,
                     nullptr);
}

bool VariableEditbox::command_dispatch(int32_t id) {
  if (id == kCommandVariableInsert) {
    variable_insert(*this);
    return true;
  }
  return Editbox::command_dispatch(id);
}

bool variable_insert(Editbox& editbox) {
  static constexpr const char* kVariables[] = {"{date}", "{datetime}", "{filename}", "{filepath}", "{page}", "{time}"};
  std::vector<String> texts;
  // The list offered has the same order as kVariables, so the index that comes back picks the
  // variable.
  for (const char* v : kVariables) texts.emplace_back(v);
  WindowBase* owner = editbox.window() ? editbox.window()->dialog_owner() : nullptr;
  ChoiceWindow choice;
  int index = 0;
  if (!choice.choose(owner, u"Insert Variable", u"Choose the variable that should be inserted.", texts, &index,
                     ChoiceFlag::None))
    return false;
  if (index < 0 || index >= static_cast<int>(texts.size())) return false;
  editbox.text_insert(String(kVariables[index]), InsertFlag::None, InsertSelect::CaretAfter);
  // The focus goes back to the field, so typing can go on behind the inserted variable.
  editbox.focus_request();
  return true;
}

PrintOptionsWindow::PrintOptionsWindow(PrintJob& job, FlagWord<PrintOptionRow> rows_on) : rows(rows_on), job_(job) {
  icon_set(&g_picture_print);
  size_set(85, 19);
  settings_parts = ToolSettingsPart::Position;
  if (rows.has(PrintOptionRow::Preview)) {
    preview = form.checkbox_add(LayoutFlag::NewRow, "Print Preview");
    preview->balloon_help_set("Print Preview",
                              "If checked, a preview of the printed document will first be displayed in a window.",
                              nullptr);
    // Like the other values set in this constructor, this is a default that the stored settings
    // may replace.
    preview->checked_set(true);
  }
  // Where the print goes: a PDF file, or a CUPS printer the PDF is handed to.
  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Printer:");
  printer = form.drop_list_add(LayoutFlag::None);
  printer->balloon_help_set("Printer", "Where the pages are printed: a PDF file, or a printer set up in CUPS.",
                            nullptr);
  printer->entry_add(kPdfFile, 0, nullptr, ListAddFlag::None);
  String why;
  // The reason is filled in by the reading of the printers; if there is one, it appears as a note
  // under the list, and the PDF file can still be chosen.
  printer_names_read(&printers_, &why);
  for (size_t i = 0; i < printers_.size(); ++i)
    printer->entry_add(printers_[i].c_str(), static_cast<int32_t>(i + 1), nullptr, ListAddFlag::None);
  printer->entry_choose(0);
  if (!why.is_empty()) printer_note = form.text_add(LayoutFlag::NewRow, why.c_str());
  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "PDF file:");
  pdf_path = form.file_field_add_wide(LayoutFlag::None);
  pdf_path->balloon_help_set("PDF File", "The PDF file the pages are written to.", nullptr);
  // The save dialog and the base folder are set only if the form's field really is a
  // FileBrowseEditbox; target_get needs the same type to read a path.
  if (auto* box = dynamic_cast<FileBrowseEditbox*>(pdf_path)) {
    box->save_setup("PDF Files (*.pdf)|*.pdf", "pdf", nullptr);
    // A path typed without its folder is taken in the documents folder,
    // where the PDF goes by default: never in the program's folder, nor in
    // a working folder the desktop chose.
    String documents;
    documents_folder_get_w(&documents);
    box->base_folder_set_wide(documents.w_str());
  }
  first_page = number_field(form, LayoutFlag::NewRow, "From page:", "FirstPage", "From Page",
                            "The first page to print.  Leave it empty to print all pages.", 1, 99999);
  last_page = number_field(form, LayoutFlag::None, "To page:", "LastPage", "To Page",
                           "The last page to print.  Leave it empty to print to the end.", 1, 99999);
  copies = number_field(form, LayoutFlag::NewRow, "Copies:", "Copies", "Copies",
                        "The number of copies the printer prints.", 1, 999);
  copies->text_set("1");
  margin_top = number_field(form, LayoutFlag::NewRow, "Top margin:", "MarginY1", "Top Margin",
                            "The distance, in inches, from the top paper edge to the printed text.", 0, 5);
  margin_bottom = number_field(form, LayoutFlag::None, "Bottom margin:", "MarginY2", "Bottom Margin",
                               "The distance, in inches, from the bottom paper edge to the printed text.", 0, 5);
  margin_left = number_field(form, LayoutFlag::NewRow, "Left margin:", "MarginX1", "Left Margin",
                             "The distance, in inches, from the left paper edge to the printed text.", 0, 5);
  margin_right = number_field(form, LayoutFlag::None, "Right margin:", "MarginX2", "Right Margin",
                              "The distance, in inches, from the right paper edge to the printed text.", 0, 5);
  margin_top->text_set("0.50");
  margin_bottom->text_set("0.50");
  margin_left->text_set("0.25");
  margin_right->text_set("0.25");
  if (rows.has(PrintOptionRow::FontFace)) {
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Font face:");
    font_face = form.font_field_add(LayoutFlag::None);
    font_face->balloon_help_set("Font Face", "Choose the face for the default font.", nullptr);
  }
  if (rows.has(PrintOptionRow::FontSize)) {
    // The label depends on whether the face row exists, so that row has to be built before this
    // one.
    font_size = number_field(form, LayoutFlag::NewRow, font_face ? "Font size:" : "Base font size:", "FontSize",
                             "Font Size", "The base font size for the document, in points.  The default is 10.", 2,
                             200);
    font_size->text_set("10.0");
  }
  if (rows.has(PrintOptionRow::LineSpacing)) {
    line_spacing = number_field(form, LayoutFlag::NewRow, "Line spacing:", "LineSpacing", "Line Spacing",
                                "The distance between lines, expressed as a factor of the line height.  The default "
                                "is 1.0",
                                0.1, 25);
    line_spacing->text_set("1.0");
  }
  if (rows.has(PrintOptionRow::NumberPosition)) {
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Page number position:");
    number_position = form.drop_list_add(LayoutFlag::None);
    number_position->balloon_help_set("Page Number Position",
                                      "This determines where the page number is printed on each page.", nullptr);
    page_position_fill(*number_position);
    // Entry 3 is "Top Right", the same place number_position_get answers when there is a format
    // row but no position row.
    number_position->entry_choose(3);
  }
  if (rows.has(PrintOptionRow::NumberFormat)) {
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Page number format:");
    number_format = form.combobox_add_editable(LayoutFlag::None);
    number_format->balloon_help_set("Page Number Format",
                                    "Enter the format for the page number as it is printed on each page.  The '?' "
                                    "character will be replaced with the actual page number.",
                                    nullptr);
    for (const char* entry : {"?", "-?-", "- ? -", "Page ?"})
      number_format->entry_add(entry, 0, nullptr, ListAddFlag::None);
    number_format->text_set("-?-");
  }
  if (rows.has(PrintOptionRow::TitleText)) {
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Title text:");
    title_text = static_cast<Editbox*>(form.add(new VariableEditbox(), LayoutFlag::None));
    title_text->balloon_help_set("Title Text", "The document title that is printed on each page.", nullptr);
    title_text->text_set("{filename}");
  }
  if (rows.has(PrintOptionRow::TitlePosition)) {
    form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Title position:");
    title_position = form.drop_list_add(LayoutFlag::None);
    title_position->balloon_help_set("Title Position", "This determines where the title is printed on each page.",
                                     nullptr);
    page_position_fill(*title_position);
    // Entry 1 is "Top Left", opposite the page number's default.
    title_position->entry_choose(1);
  }
  auto check = [&](PrintOptionRow row, const char* caption, const char* title, const char* balloon) {
    // A row that was not asked for gives null, which job_fill and the settings exchange skip.
    if (!rows.has(row)) return static_cast<CheckboxControl*>(nullptr);
    CheckboxControl* box = form.checkbox_add(LayoutFlag::NewRow, caption);
    box->balloon_help_set(title, balloon, nullptr);
    return box;
  };
  print_contents = check(PrintOptionRow::Contents, "Print Table of Contents", "Print Table of Contents",
                         "If checked, the Table of Contents will be printed.");
  print_index = check(PrintOptionRow::Index, "Print Index", "Print Index", "If checked, the Index will be printed.");
  reverse = check(PrintOptionRow::Reverse, "Reverse order", "Reverse Order",
                  "If checked, the pages will be printed in reverse order.");
  ButtonControl* ok = button_row_add(ButtonRowFlag::Closable | ButtonRowFlag::SpacerBefore | ButtonRowFlag::OkDefault);
  ok->text_set("Print");
  ok->balloon_help_set("", "Choose a printer and begin printing.", nullptr);
  // The button after OK is looked up by its place in the form, so it has to stay directly behind
  // OK for the text to land on it.
  if (Control* cancel = form.control_at(form.control_index(ok) + 1))
    cancel->balloon_help_set("", "Cancel the printing operation.", nullptr);
  form.focus_control = font_size ? static_cast<Control*>(font_size) : static_cast<Control*>(printer);
}

// Clearing the dialog here happens while this class's own members still exist; in a base
// destructor they would already be gone.
PrintOptionsWindow::~PrintOptionsWindow() { dialog_clear(); }

int32_t PrintOptionsWindow::page_count_get() {
  auto* text = dynamic_cast<TextPrintJob*>(&job_);
  // INT_MAX stands for a count that is not known yet and is reported as 0, as is a job that is not
  // a text job.
  return text && text->page_count != INT_MAX ? text->page_count : 0;
}

bool PrintOptionsWindow::preview_checked() const { return preview && preview->checked_get(); }

// With only a format row the number goes to the top right; with neither row no number is printed.
int32_t PrintOptionsWindow::number_position_get() const {
  if (number_position) return position_of(number_position, 0);
  return number_format ? kPrintBandTopRight : kPrintBandNone;
}

int32_t PrintOptionsWindow::title_position_get() const {
  if (title_position) return position_of(title_position, 0);
  if (!title_text) return kPrintBandNone;
  // Without a position row the title goes opposite the page number, so the two do not meet: a
  // number at the bottom center puts the title at the top center. No number, or one at the top
  // center, puts it at the bottom center.
  switch (number_position_get()) {
    case kPrintBandTopLeft: return kPrintBandTopRight;
    case kPrintBandTopRight: return kPrintBandTopLeft;
    case kPrintBandBottomLeft: return kPrintBandBottomRight;
    case kPrintBandBottomCenter: return kPrintBandTopCenter;
    case kPrintBandBottomRight: return kPrintBandBottomLeft;
    default: return kPrintBandBottomCenter;
  }
}

bool PrintOptionsWindow::target_get(PrintTarget* target, String* why) const {
  // Starting from the current target keeps those settings this window does not ask for. Printer
  // and PDF path are then cleared, so the result names just one of them.
  if (const PrintTarget* current = print_target_current()) *target = *current;
  int32_t chosen = position_of(printer, 0);
  target->printer.clear_keep_buffer();
  target->pdf_path.clear_keep_buffer();
  target->copies = 1;
  if (chosen > 0 && chosen <= static_cast<int32_t>(printers_.size())) {
    target->printer = printers_[static_cast<size_t>(chosen - 1)];
    double count = 1;
    // Fractions are dropped, so 2.7 gives 2 copies. A PDF file keeps the single copy set above.
    if (number_of(copies, &count)) target->copies = std::clamp(static_cast<int>(count), 1, 999);
    return true;
  }
  String wide;
  if (auto* box = dynamic_cast<FileBrowseEditbox*>(pdf_path)) box->path_get_wide(&wide);
  if (wide.length_wide() == 0) {
    *why = "The PDF file must be specified.";
    return false;
  }
  // The printing layer takes the Linux path (UTF-8).
  String linux_path = path_for_person(wide);
  String utf8;
  // The target gets the path as UTF-8. The message below uses code page 1252 instead, where a
  // character outside it appears as "?".
  wide_string_to_multibyte(linux_path, &utf8, 65001, "?", 0);
  // A file that cannot be written is said here, where the path can still
  // be corrected: a folder, a folder that does not exist, one the user may
  // not write in, a file the user may not replace.
  if (const char* problem = print_pdf_path_problem(wide)) {
    String shown;
    wide_string_to_multibyte(linux_path, &shown, 1252, "?", 0);
    *why = problem;
    why->append("\r\n");
    why->append_string(shown);
    return false;
  }
  target->pdf_path = utf8;
  return true;
}

// Called after the window was accepted. A field that holds no number leaves the job's value alone,
// and a job that is not a text job takes the margins and nothing else.
void PrintOptionsWindow::job_fill() {
  double v = 0;
  if (number_of(margin_left, &v)) job_.margin_left = v;
  if (number_of(margin_top, &v)) job_.margin_top = v;
  if (number_of(margin_right, &v)) job_.margin_right = v;
  if (number_of(margin_bottom, &v)) job_.margin_bottom = v;
  auto* text = dynamic_cast<TextPrintJob*>(&job_);
  if (!text) return;
  if (font_face) {
    std::string face = text_of(font_face);
    text->text_font_face = String(face.c_str());
  }
  if (font_size && number_of(font_size, &v)) text->text_font_size = std::clamp(v, 2.0, 200.0);
  if (line_spacing && number_of(line_spacing, &v)) text->line_spacing = std::clamp(v, 0.1, 25.0);
  // Without its rows the job keeps the caller's page number and title.
  if (number_position || number_format) text->page_number_position = number_position_get();
  if (number_format) text->page_number_format = String(text_of(number_format).c_str());
  if (title_position || title_text) text->header_position = title_position_get();
  if (title_text) text->header_template = String(text_of(title_text).c_str());
  if (reverse) text->reverse_order = reverse->checked_get();
  // A document prints its contents and its index when their rows are checked.
  if (print_contents) text->print_contents = print_contents->checked_get();
  if (print_index) text->print_index = print_index->checked_get();
  double first = 0, last = 0;
  bool has_first = number_of(first_page, &first), has_last = number_of(last_page, &last);
  // A missing bound becomes the lowest or highest integer, so page loops need no special case: "3"
  // in the first field and nothing in the second prints from page 3 to the end.
  text->first_page = has_first ? static_cast<int>(first) : INT_MIN;
  text->last_page = has_last ? static_cast<int>(last) : INT_MAX;
}

// The same code reads and writes, as store.writing says, so each key is named once for both
// directions. When reading, the empty fields are filled at the end.
void PrintOptionsWindow::own_settings_exchange(VarStore& store) {
  // Every field by its name; a missing key keeps the default.
  auto field = [&](Control* control, const char* key) {
    if (!control) return;
    String value;
    if (store.writing) {
      value = String(text_of(control).c_str());
      store.value_exchange(key, &value);
    } else if (store.value_exchange(key, &value)) {
      control->text_set(value.c_str());
    }
  };
  auto box = [&](CheckboxControl* control, const char* key) {
    if (!control) return;
    bool on = control->checked_get();
    // The control is changed only when a value was really read, so a missing key leaves the box as
    // the constructor set it.
    if (store.bool_exchange(key, &on) && !store.writing) control->checked_set(on);
  };
  auto list = [&](Combobox* control, const char* key) {
    if (!control) return;
    // The entry's data is stored rather than its place in the list. A stored number that no entry
    // carries leaves the choice as it is.
    int value = position_of(control, 0);
    if (store.int_exchange(key, &value) && !store.writing) {
      int32_t index = control->list.index_of_data(value);
      if (index >= 0) control->entry_choose(index);
    }
  };
  box(preview, "Preview");
  field(copies, "Copies");
  field(margin_top, "MarginY1");
  field(margin_bottom, "MarginY2");
  field(margin_left, "MarginX1");
  field(margin_right, "MarginX2");
  // Fixed-pitch printing has a key of its own, so choosing a face there does not change the face
  // for other text.
  field(font_face, rows.has(PrintOptionRow::FixedPitch) ? "FontFaceFixed" : "FontFace");
  field(font_size, "FontSize");
  field(line_spacing, "LineSpacing");
  list(number_position, "NumberPos");
  field(number_format, "NumberFormat");
  field(title_text, "TitleText");
  list(title_position, "TitlePos");
  box(print_index, "PrintIndex");
  box(print_contents, "PrintTOC");
  box(reverse, "Reverse");
  // The printer by its name (a printer gone since falls back to the PDF
  // file) and the PDF file's path.
  String name;
  int32_t chosen = position_of(printer, 0);
  if (store.writing && chosen > 0) name = printers_[static_cast<size_t>(chosen - 1)];
  if (store.value_exchange("Printer", &name) && !store.writing) {
    // The index starts at the PDF entry, which stays chosen when no printer has the stored name.
    int32_t index = 0;
    for (size_t i = 0; i < printers_.size(); ++i)
      if (printers_[i].equals_cstr(name.c_str())) index = static_cast<int32_t>(i + 1);
    printer->entry_choose(index);
  }
  String path;
  if (store.writing) pdf_path->text_get_wide(path);
  if (store.wide_string_exchange("PdfFile", &path) && !store.writing && path.length_wide() > 0)
    pdf_path->text_set_wide(path.w_str());
  // What follows completes the fields after reading; writing must not change them.
  if (store.writing) return;
  // Empty fields get their defaults after the settings were applied.
  text_if_empty(copies, "1");
  text_if_empty(margin_top, "0.50");
  text_if_empty(margin_bottom, "0.50");
  text_if_empty(margin_left, "0.25");
  text_if_empty(margin_right, "0.25");
  text_if_empty(font_size, "10.0");
  text_if_empty(line_spacing, "1.0");
  if (font_face && text_of(font_face).empty()) {
    String face;
    setting_string_get(kSettingControlFontFace, &face);
    // Fixed-pitch text falls back to "Monospace", other text to the face set for the controls.
    font_face->text_set(rows.has(PrintOptionRow::FixedPitch) ? "Monospace" : face.c_str());
  }
  // With no path stored, the field offers "Print.pdf" in the documents folder, converted to the
  // form that people are shown.
  if (text_of(pdf_path).empty()) {
    String folder;
    documents_folder_get_w(&folder);
    folder.append_wide(u"\\Print.pdf");
    pdf_path->text_set_wide(path_for_person(folder).w_str());
  }
  // ok_veto sets page_from to 0 when the first field is empty, and then both fields stay as they
  // are.
  if (page_from >= 1 && page_from <= page_to) {
    first_page->text_set(std::to_string(page_from).c_str());
    last_page->text_set(std::to_string(page_to).c_str());
  }
  // Choices made from the settings change which fields apply, so their states are worked out once
  // more at the end.
  states_refresh();
}

// Enables the fields that the current choices use. The PDF path and the number of copies exclude
// each other: entry 0 needs the path, any printer needs the copies.
void PrintOptionsWindow::states_refresh() {
  if (number_format) number_format->enable(number_position_get() != kPrintBandNone);
  if (title_text && title_position) title_text->enable(position_of(title_position, 0) != kPrintBandNone);
  pdf_path->enable(position_of(printer, 0) == 0);
  copies->enable(position_of(printer, 0) != 0);
}

void PrintOptionsWindow::selection_change_ends(Control* control, int32_t reason) {
  ToolDialog::selection_change_ends(control, reason);
  states_refresh();
}

void PrintOptionsWindow::control_edit_ends(Control* control) {
  ToolDialog::control_edit_ends(control);
  states_refresh();
}

// True keeps the window open. The checks come before printer_choose, so no target is stored while
// a field is still wrong.
bool PrintOptionsWindow::ok_veto() {
  struct Range {
    Editbox* box;
    double minimum, maximum;
    const char* text;
  };
  const Range ranges[] = {
      {margin_top, 0, 5, "The margin must be a number from 0 to 5 inches."},
      {margin_bottom, 0, 5, "The margin must be a number from 0 to 5 inches."},
      {margin_left, 0, 5, "The margin must be a number from 0 to 5 inches."},
      {margin_right, 0, 5, "The margin must be a number from 0 to 5 inches."},
      {font_size, 2, 200, "The font size must be a number from 2 to 200."},
      {line_spacing, 0.1, 25, "The line spacing must be a number from 0.1 to 25."},
      {copies, 1, 999, "The number of copies must be a number from 1 to 999."},
  };
  for (const Range& r : ranges) {
    double v = 0;
    // Both limits are allowed values. A row that was left out has a null box and is passed over;
    // an empty field fails, because it is not a number.
    if (r.box && (!number_of(r.box, &v) || v < r.minimum || v > r.maximum)) {
      control_error_report_narrow(r.box, r.text, nullptr, &g_picture_print);
      return true;
    }
  }
  double first = 0, last = 0;
  bool has_first = number_of(first_page, &first), has_last = number_of(last_page, &last);
  // An empty page field is allowed and means no limit on that side; a filled one must be a number
  // of at least 1.
  if ((!text_of(first_page).empty() && (!has_first || first < 1)) ||
      (!text_of(last_page).empty() && (!has_last || last < 1))) {
    control_error_report_narrow(has_first || text_of(first_page).empty() ? last_page : first_page,
                                "The page number is illegal.", nullptr, &g_picture_print);
    return true;
  }
  if (has_first && has_last && first > last) {
    message_box("The beginning page number cannot be greater than the ending page number.", "Error", MessageFlag::None,
                &g_picture_print);
    return true;
  }
  // The page range the printing honours.
  page_from = has_first ? static_cast<int32_t>(first) : 0;
  // A first page of 3 with no last page gives 3 to INT32_MAX; two empty fields give 0 and 0, which
  // stands for all pages.
  page_to = has_last ? static_cast<int32_t>(last) : (has_first ? INT32_MAX : 0);
  // With confirm_only the answers are accepted, but no print target is stored and no canvas is
  // prepared.
  if (confirm_only) return false;
  return !printer_choose();
}

bool PrintOptionsWindow::printer_choose() {
  // A negative page count is refused without a message; a count that is not known comes as 0 and
  // passes.
  if (page_count_get() < 0) return false;
  PrintTarget target;
  String why;
  if (!target_get(&target, &why)) {
    control_error_report_narrow(pdf_path, why.c_str(), nullptr, &g_picture_print);
    return false;
  }
  // The target is stored before the canvas is prepared, and it stays stored if that fails, while
  // the window remains open.
  print_target_set(target);
  // ChooseOnly tells text_print and image_print to go without this window; it is taken out before
  // the flags reach the canvas.
  if (!job_.canvas.print_setup(hwnd(), job_.dialog_flags.without(PrintDialogFlag::ChooseOnly), nullptr, nullptr)) {
    message_box("The printer could not be prepared.", "Unable To Print", MessageFlag::None, &g_picture_print);
    return false;
  }
  return true;
}

void PrintOptionsWindow::before_loop() {
  states_refresh();
  if (g_options_hook) g_options_hook(*this);
  // The hook may have closed or even destroyed the window, so is_alive has to be asked before any
  // member is used. A window still open without a display is cancelled, because nobody could
  // answer it.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

bool PrintOptionsWindow::run(WindowBase* owner, const char* section) {
  // The section is set before the dialog runs, since the settings are read and stored under it.
  settings_section = section;
  // A title set beforehand, as image_print_run does, is kept; otherwise the window is called
  // "Print".
  const bool untitled = window_identity().title.is_empty() && window_identity().title_wide.is_empty();
  int32_t exit = Dialog::run(owner, untitled ? "Print" : nullptr);
  return exit == kExitOk;
}

bool text_print(TextPrintJob& job, WindowBase* owner) {
  // With ChooseOnly no window opens: the canvas is prepared directly, and the job keeps the
  // caller's fonts, margins and page range.
  if (job.dialog_flags.has(PrintDialogFlag::ChooseOnly)) {
    if (job.canvas.print_setup(owner ? owner->hwnd() : nullptr, job.dialog_flags.without(PrintDialogFlag::ChooseOnly),
                               nullptr, nullptr))
      return true;
    if (owner) owner->message_box("No printer could be prepared.", "Unable To Print", MessageFlag::None, &g_picture_print);
    return false;
  }
  // Rows for the title and the page number are left out, so job_fill keeps the header and number
  // format the caller put in the job.
  FlagWord<PrintOptionRow> rows = PrintOptionRow::Preview | PrintOptionRow::FontFace | PrintOptionRow::FontSize |
                                  PrintOptionRow::LineSpacing;
  if (job.fixed_pitch) rows.add(PrintOptionRow::FixedPitch);
  PrintOptionsWindow window(job, rows);
  if (!window.run(owner, "PrintText")) return false;
  // The window has closed with OK, so the canvas has been prepared by then unless confirm_only was
  // set; only the field values are still to be copied.
  window.job_fill();
  job.preview_chosen = window.preview_checked();
  return true;
}

// Works like text_print, but with the caller's window and therefore the caller's rows. The job is
// the one that window was built on.
bool image_print(PrintOptionsWindow& window, WindowBase* owner) {
  PrintJob& job = window.job();
  if (job.dialog_flags.has(PrintDialogFlag::ChooseOnly))
    return job.canvas.print_setup(owner ? owner->hwnd() : nullptr,
                                  job.dialog_flags.without(PrintDialogFlag::ChooseOnly), nullptr, nullptr);
  if (!window.run(owner, "PrintImage")) return false;
  window.job_fill();
  return true;
}

bool image_print_run(WindowBase* owner, PrintOptionsWindow& window, const char* title, int preview_mode,
                     const char* title_text) {
  // The page is drawn by picture_page_print, so any other kind of job is refused before a window
  // opens.
  auto* job = dynamic_cast<PicturePrintJob*>(&window.job());
  if (!job) return false;
  window.title_set(title);
  job->document_name.clear_keep_buffer();
  if (title_text) multibyte_to_wide(title_text, text_length(title_text), &job->document_name, 1252);
  job->owner = owner ? owner->hwnd() : nullptr;
  // ChooseOnly has to go, or image_print would skip the options window.
  job->dialog_flags.remove(PrintDialogFlag::DefaultPrinter | PrintDialogFlag::ChooseOnly);
  // The checkbox is shown for mode 1 alone, the one mode in which its state is asked.
  if (window.preview) window.preview->hidden_set(preview_mode != 1);
  for (;;) {
    if (!image_print(window, owner)) return false;
    // Mode 2 previews each time, mode 1 when the box is checked; any other mode leaves the loop
    // and prints.
    bool preview = preview_mode == 2 || (preview_mode == 1 && window.preview_checked());
    if (!preview) break;
    PrintPreview view(*job, PreviewVariant::Window);
    // A true answer from the preview means print, so the loop ends; cancelling the options window
    // is the other way out, and it prints nothing.
    if (view.run(owner)) break;
    // Left without printing: the options open again with the values just
    // saved.
  }
  // The preview object is gone by now, so the job must not keep pointing at its page when the
  // picture goes to the printer.
  job->preview = nullptr;
  return picture_page_print(*job);
}

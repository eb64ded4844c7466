// What the tools give the layers below at start-up: the makers the form
// builder builds its tool controls with, the control classes the factory
// makes by name (the port field), and the tool windows the controls
// open (the help viewer, prompts, the busy window, speaking, pages in the
// browser).
#include "tools/tw_tools.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>


#include "controls/factory/tw_control_factory.h"
#include "controls/editbox/tw_edit_search.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_form_builder.h"
#include "controls/services/tw_control_services.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_path.h"
#include "tools/about/tw_about.h"
#include "tools/calculator/tw_calculator.h"
#include "tools/calendar/tw_calendar.h"
#include "tools/clipboard/tw_clipboard_inspector.h"
#include "tools/charmap/tw_character_map.h"
#include "tools/charmap/tw_unicode_character_map.h"
#include "tools/tablewin/tw_table_window.h"
#include "tools/macros/tw_macro_manager.h"
#include "tools/regex/tw_regex_tester.h"
#include "tools/search/tw_search_window.h"
#include "tools/search/tw_search_table.h"
#include "controls/table/tw_table.h"
#include "tools/color/tw_color_control.h"
#include "tools/drawers/tw_drawer.h"
#include "tools/help/tw_help_viewer.h"
#include "tools/image/tw_image_control.h"
#include "tools/paths/tw_file_browse_editbox.h"
#include "controls/tree/tw_tree.h"
#include "tools/print/tw_control_print.h"
#include "tools/capture/tw_capture.h"
#include "window/tw_window_commands.h"
#include "tools/paths/tw_file_list_editbox.h"
#include "tools/paths/tw_folder_browse_editbox.h"
#include "tools/pickers/tw_color_picker.h"
#include "tools/pickers/tw_file_picker.h"
#include "tools/pickers/tw_font_picker.h"
#include "tools/quicktext/tw_date_time_format.h"
#include "tools/quicktext/tw_quick_text.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/prompts/tw_path_prompt.h"
#include "tools/servers/tw_port_editbox.h"
#include "tools/small/tw_small_controls.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_choice_window.h"
#include "tools/waiting/tw_overlay_animation.h"
#include "tools/waiting/tw_progress_window.h"
#include "tools/waiting/tw_speech_window.h"
#include "window/tw_framework_commands.h"
#include "window/tw_tool_window_door.h"

namespace {

class ToolsFormMakers : public FormTools {
 public:
  Combobox* folder_field_create(bool wide) override {
    auto* box = new FolderBrowseEditbox();
    if (wide) box->text_width_set(TextWidth::Wide);
    return box;
  }
  // The file path box and the file list box; the form builder gives the
  // list box its captioned Browse button.
  Editbox* file_field_create(bool wide) override {
    auto* box = new FileBrowseEditbox();
    if (wide) box->text_width_set(TextWidth::Wide);
    return box;
  }
  Editbox* file_list_create() override {
    auto* box = new FileListEditbox();
    box->browse_caption_set();
    return box;
  }
  Combobox* charset_combobox_create() override {
    auto* box = new CharsetCombobox();
    box->fill();
    return box;
  }
  Combobox* font_field_create(int32_t families, bool append) override {
    auto* field = new FontBrowseEditbox();
    field->families = families;
    if (append) field->append_button_second();
    return field;
  }
  Control* fancy_text_create(const String& wide_text, int32_t alignment) override {
    auto* label = new FancyTextLabel();
    label->text_set_wide(wide_text.length ? wide_text.w_str() : u"");
    label->alignment = alignment;
    return label;
  }
  // Drawers: a DrawerControl, its folders and the controls of their pages.
  Control* drawer_create() override { return new DrawerControl(); }
  int32_t drawer_folder_add(Control* drawer, const String& wide_caption) override {
    auto* d = dynamic_cast<DrawerControl*>(drawer);
    return d ? d->folder_add_wide(wide_caption.length ? wide_caption.w_str() : u"", u"", nullptr) : -1;
  }
  void drawer_control_add(Control* drawer, int32_t folder, Control* control, FlagWord<LayoutFlag> flags) override {
    if (auto* d = dynamic_cast<DrawerControl*>(drawer)) d->page_control_add(folder, control, flags);
  }
  // The tool controls of the layout language: the colour swatch (its value
  // in the statement's format; one it does not know is the hexadecimal
  // text) and the picture.
  Control* color_create(int32_t format) override {
    auto* swatch = new ColorControl();
    switch (format) {
      case static_cast<int32_t>(ColorValueFormat::Integer): swatch->value_format = ColorValueFormat::Integer; break;
      case static_cast<int32_t>(ColorValueFormat::Decimal): swatch->value_format = ColorValueFormat::Decimal; break;
      default: swatch->value_format = ColorValueFormat::Hex; break;
    }
    return swatch;
  }
  Control* image_create() override { return new PictureImageControl(); }
};

ToolsFormMakers g_tools_form_makers;

// The services the tools have a window or a launcher for; the others keep
// the base's "not available".
class ToolsControlServices : public ControlServices {
 public:
  // The help viewer, started as the program itself (a web address as the
  // topic opens the browser); the document and topic are 8-bit texts, as a
  // window keeps them (Window::help_set).
  ServiceResult help_show(WindowBase* window, const String& file, const String& topic) override {
    return help_file_open(window, file.c_str(), topic.c_str(), nullptr) ? ServiceResult::Done
                                                                         : ServiceResult::Refused;
  }
  // The window's texts checked against the document's keyword index (the
  // viewer's keyword test); the texts' file stays the window's.
  ServiceResult help_with_texts_show(WindowBase* window, const String& file, const String& texts_path) override {
    String document;
    String list;
    if (!path_to_wide(file, &document, 0) || !path_to_wide(texts_path, &list, 0)) return ServiceResult::Refused;
    return keyword_test_file_run(document, list) ? ServiceResult::Done : ServiceResult::Refused;
  }
  ServiceResult busy_open(WindowBase* owner, const char* title, const char* text) override {
    ::busy_open(owner, title, text, BusyFlag::Delayed, nullptr);
    return ServiceResult::Done;
  }
  void busy_close() override { ::busy_close(); }
  ServiceResult busy_overlay_begin(WindowBase* window) override {
    if (!window || !WindowBase::is_alive(window) || !window->hwnd()) return ServiceResult::Refused;
    auto dots = std::make_unique<BusyDots>();
    dots->place(window);
    if (!dots->registered()) return ServiceResult::Refused;
    busy_overlays_.emplace_back(window, std::move(dots));
    return ServiceResult::Done;
  }
  void busy_overlay_end(WindowBase* window) override {
    for (auto it = busy_overlays_.rbegin(); it != busy_overlays_.rend(); ++it) {
      if (it->first != window) continue;
      busy_overlays_.erase(std::next(it).base());
      return;
    }
  }
  ServiceResult text_prompt(WindowBase* owner, const char16_t* title, const char16_t* prompt, String& value, int limit,
                            bool& accepted) override {
    accepted = prompt_ask(owner, title, prompt, &value, limit, PromptFlag::Wide, &g_picture_search);
    return ServiceResult::Done;
  }
  ServiceResult number_prompt(WindowBase* owner, const NumberPromptRequest& request, int64_t& value,
                              bool& accepted) override {
    NumberPromptDialog dialog;
    dialog.minimum = static_cast<double>(request.minimum);
    dialog.maximum = static_cast<double>(request.maximum);
    dialog.range_error = request.range_error;
    int number = static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    accepted = dialog.ask_number(owner, request.title.w_str(), request.prompt.w_str(), &number, request.digits,
                                 PromptFlag::KeepClose);
    if (accepted) value = number;
    return ServiceResult::Done;
  }
  ServiceResult text_speak(WindowBase* owner, const String& wide_text) override {
    return ::text_speak(owner, wide_text.length ? wide_text.w_str() : u"") ? ServiceResult::Done
                                                                            : ServiceResult::Refused;
  }
  bool speller_download_known() override { return !product_identity().speller_download.is_empty(); }
  ServiceResult speller_download_open(WindowBase* owner) override {
    return ::speller_download_open(owner) ? ServiceResult::Done : ServiceResult::Refused;
  }
  ServiceResult url_open(WindowBase* owner, const char* url, const char16_t* title) override {
    return ::url_open(owner, url, title, nullptr) ? ServiceResult::Done : ServiceResult::Refused;
  }
  ServiceResult color_pick(WindowBase* owner, uint32_t& color, bool& accepted) override {
    Color chosen = Color::from_word(color);
    accepted = ::color_pick(owner, chosen, ColorPickerFlag::None);
    if (accepted) color = chosen.word();
    return ServiceResult::Done;
  }
  // The editboxes' and tables' open and save dialogs: the system's (the
  // desktop's chooser, else the framework's file picker).
  ServiceResult file_save_pick(WindowBase* window, const String& title, const String& filters, String& path) override {
    return file_pick(window, FileDialogFlag::Save, title, filters, path);
  }
  ServiceResult file_open_pick(WindowBase* window, const String& title, const String& filters, String& path) override {
    return file_pick(window, FileDialogFlag::MustExist, title, filters, path);
  }
  static ServiceResult file_pick(WindowBase* window, FlagWord<FileDialogFlag> flags, const String& title,
                                 const String& filters, String& path) {
    // The filter list keeps its zero characters: the String's length
    // holds them all.
    std::u16string list = filters.length ? std::u16string(filters.w_str(), static_cast<size_t>(filters.length_wide()))
                                         : std::u16string();
    list.append(2, u'\0');
    if (!file_dialog(window ? window->hwnd() : nullptr, flags, &path, list.c_str(), nullptr,
                     title.length ? title.w_str() : nullptr)) {
      path.free();
    }
    return ServiceResult::Done;
  }
  // A colour control's picker: the same picker over the control's window.
  ServiceResult color_pick(Control* control, const Rect& screen_rect, uint32_t& color, bool& accepted) override {
    WindowBase* owner = control && control->window() ? control->window()->dialog_owner() : nullptr;
    return color_pick(owner, color, accepted);
  }
  // The global progress window of a long import.
  ServiceResult progress_show(WindowBase* owner, const char* title, const char* text) override {
    if (!::progress_open(owner, title, text, nullptr, ProgressFlag::None)) return ServiceResult::Refused;
    return ServiceResult::Done;
  }
  bool progress_fraction(double fraction) override { return ::progress_fraction_set(fraction); }
  void progress_end() override { ::progress_close(); }
  // The calculator and the calendar over an editbox: owned by the
  // control's window; the value or date comes back when the user stored it.
  ServiceResult calculator_open(Control* control, const Rect& screen_rect, double start, bool editable,
                                double& result, bool& accepted) override {
    WindowBase* owner = control && control->window() ? control->window()->dialog_owner() : nullptr;
    result = calculator_run(owner, editable ? CalculatorOption::Storing : CalculatorOption::None, start, &accepted);
    return ServiceResult::Done;
  }
  ServiceResult calendar_open(Control* control, const Rect& screen_rect, const DateTime& start, bool read_only,
                              String& date_text, bool& accepted) override {
    WindowBase* owner = control && control->window() ? control->window()->dialog_owner() : nullptr;
    Calendar calendar;
    accepted = false;
    if (!calendar.open(owner, CalendarOption::None, start)) return ServiceResult::Refused;
    calendar.run();
    accepted = calendar.stored();
    if (accepted) date_text = calendar.date_text_get();
    return ServiceResult::Done;
  }
  // Search and Replace over an editbox: the window edits the shared
  // settings, then the search or the replacement runs on the editbox here;
  // the editbox's own search state follows for searching again.
  ServiceResult search_replace_run(Control* control, SearchState& state, int32_t mode, bool single_lf,
                                   const String& initial, bool& search) override {
    search = false;
    state.replaced = -1;
    auto* editbox = dynamic_cast<Editbox*>(control);
    WindowBase* owner = control && control->window() ? control->window()->dialog_owner() : nullptr;
    FlagWord<SearchWindowFlag> flags = SearchWindowFlag::None;
    if (mode & 0x2) flags.add(SearchWindowFlag::NoReplace);
    if (mode & 0x1) flags.add(SearchWindowFlag::Replace);
    if (mode & 0x20) flags.add(SearchWindowFlag::NoDirection);
    if (mode & 0x80) flags.add(SearchWindowFlag::Wide);
    SearchSettings& settings = search_settings_global();
    const int n = initial.length_wide();
    std::u16string first_text = n > 0 ? std::u16string(initial.w_str(), static_cast<size_t>(n)) : std::u16string();
    ControlRef self(control);
    // An editbox's search that found nothing may be revised: the window
    // opens again with the choices just made.
    for (;;) {
      SearchReplaceWindow window;
      if (!window.setup(owner, settings, flags, nullptr, first_text)) return ServiceResult::Refused;
      // A multi-line editbox's texts may span lines: both boxes become
      // multi-line, wrapping as the editbox does.
      if (editbox && editbox->is_multi_line()) window.multiline_set(editbox->word_wrap_get());
      window.target_attach(editbox);
      if (!window.run_modal() || (control && !self.alive())) return ServiceResult::Done;
      search_state_take(settings, state);
      if (!editbox) break;
      ControlSearchRun run;
      settings.offer_revise = true;
      const SearchRunResult result = search_in_control(settings, *editbox, run, false);
      settings.offer_revise = false;
      if (result != SearchRunResult::Revise || !self.alive()) return ServiceResult::Done;
      first_text.clear();
      flags.set(SearchWindowFlag::Replace, settings.replace);
    }
    if (auto* table = dynamic_cast<TableControl*>(control)) {
      // A table's column: replacing runs here cell by cell; a search is
      // the table's own walk down the column with the state above.
      if (settings.replace) {
        ControlSearchRun run;
        search_in_table_column(settings, *table, table->column_search_column(), run);
        state.replaced = run.replacements;
      } else {
        search = true;
      }
    }
    return ServiceResult::Done;
  }
  bool search_replace_offered() override { return true; }
  // An editbox's Quick Text and Insert Date/Time: the text or the format
  // chosen, empty when none was.
  ServiceResult quick_text_choose(Control* control, String& wide_text) override {
    WindowBase* owner = control && control->window() ? control->window()->dialog_owner() : nullptr;
    QuickTextEntry chosen;
    wide_text.free();
    if (::quick_text_choose(owner, chosen)) wide_text = chosen.text;
    return ServiceResult::Done;
  }
  ServiceResult date_time_format_choose(Control* control, String& format) override {
    WindowBase* owner = control && control->window() ? control->window()->dialog_owner() : nullptr;
    format.free();
    if (!::date_time_format_choose(owner, format, DateTime(), nullptr, nullptr, DateTimeChooseOption::None)) {
      format.free();
    }
    return ServiceResult::Done;
  }
  // The "Capture Control Image" dialog (tools/capture/).
  ServiceResult control_image_capture(Control* control) override {
    if (!control) return ServiceResult::Refused;
    control_capture_dialog_run(*control);
    return ServiceResult::Done;
  }
  // Printing an editbox or a tree: the print options, the preview, the
  // pages (tools/print/).
  ServiceResult control_print(Control* control, int32_t mode) override {
    if (auto* tree = dynamic_cast<TreeControl*>(control)) {
      tree_print(*tree, nullptr);
      return ServiceResult::Done;
    }
    if (auto* editbox = dynamic_cast<Editbox*>(control)) {
      editbox_print(*editbox, mode, PrintDialogFlag::None, nullptr);
      return ServiceResult::Done;
    }
    return ServiceResult::Refused;
  }
  // The report after a table export (the file's name, folder, size and
  // records, with Open and Explore).
  ServiceResult export_result_report(WindowBase* owner, const String& wide_path, const char16_t* title,
                                     int64_t records) override {
    return ::export_result_show(owner, wide_path, nullptr, title, &g_picture_export, kExportNoCompression, records,
                                ExportFlag::None)
               ? ServiceResult::Done
               : ServiceResult::Refused;
  }
  // The character maps of an editbox (they insert into it themselves).
  ServiceResult character_map_open(Control* control, const CharacterMapRequest& request, String& chosen) override {
    return character_map_for_control(control, request, chosen) ? ServiceResult::Done : ServiceResult::Refused;
  }
  // The CSV import's column mapping window.
  ServiceResult csv_import_map(WindowBase* owner, const std::vector<String>& file_columns,
                               const std::vector<String>& table_columns, bool replace_offered,
                               std::vector<int32_t>& mapping, bool& replace, bool& accepted) override {
    accepted = csv_import_map_ask(owner, file_columns, table_columns, replace_offered, mapping, replace);
    return ServiceResult::Done;
  }
  // The editboxes' macro manager.
  ServiceResult macro_manager_run(Control* control, int32_t& result) override {
    WindowBase* owner = control && control->window() ? control->window()->dialog_owner() : nullptr;
    result = ::macro_manager_run(owner);
    return ServiceResult::Done;
  }

 private:
  // The busy dots begun over each window, the last begun last.
  std::vector<std::pair<WindowBase*, std::unique_ptr<BusyDots>>> busy_overlays_;
};

ToolsControlServices g_tools_control_services;

constexpr ControlFactory kPortEditboxFactory = control_factory_entry<PortEditbox>(ControlType::Combobox, "PortEditbox");

}  // namespace

void tools_install() {
  form_tools_set(&g_tools_form_makers);
  control_services_set(&g_tools_control_services);
  control_factory_register(kPortEditboxFactory);
  // The system's file dialogs ask through the typed-path prompt where the
  // desktop has no chooser, and ask about replacing a file in the
  // framework's message window.
  FileDialogDoor door;
  door.path_prompt = path_prompt_ask;
  door.replace_question = path_replace_question;
  door.picker = framework_picker_ask;
  file_dialog_door_set(door);
  // The framework's tool-window commands whose windows the tools have.
  tool_window_install(kCommandColourPicker, color_picker_tool_open);
  tool_window_install(kCommandFeedback, [](WindowBase* owner, int) {
    support_feedback_show(owner);
    return true;
  });
  tool_window_install(kCommandCalculator, calculator_tool_open);
  tool_window_install(kCommandCalendar, calendar_tool_open);
  tool_window_install(kCommandRegexTester, regex_tester_tool_open);
  tool_window_install(kCommandClipboardInspector, clipboard_inspector_open);
  // The framework's help at its Interface menu topic.
  tool_window_install(kCommandInterfaceHelp, [](WindowBase* owner, int) {
    return help_file_open(owner, kFrameworkHelpFile, "interface menu", nullptr);
  });
  tool_window_install(kCommandCharacterMap, character_map_tool_open);
  tool_window_install(kCommandUnicodeCharacterMap, unicode_character_map_tool_open);
  // The window menu's "Capture window image".
  tool_window_install(kCommandCaptureDialog, [](WindowBase* owner, int) {
    window_capture_dialog_run(owner);
    return true;
  });
  // The window's print (11139): its image through the print options.
  tool_window_install(kCommandPrint, [](WindowBase* owner, int) {
    if (owner) window_image_print(*owner, CaptureFlag::Enlarge);
    return true;
  });
  // Ctrl+Alt+F5: the window's image straight to the clipboard.
  tool_window_install(kCommandCapture, [](WindowBase* owner, int) {
    return owner && window_image_copy(*owner, CaptureFlag::None, 1.0);
  });
}

void tools_uninstall() {
  form_tools_set(nullptr);
  control_factory_unregister(kPortEditboxFactory.class_name);
  file_dialog_door_set(FileDialogDoor());
  tool_window_install(kCommandColourPicker, nullptr);
  tool_window_install(kCommandFeedback, nullptr);
  tool_window_install(kCommandCalculator, nullptr);
  tool_window_install(kCommandCalendar, nullptr);
  tool_window_install(kCommandRegexTester, nullptr);
  tool_window_install(kCommandClipboardInspector, nullptr);
  tool_window_install(kCommandInterfaceHelp, nullptr);
  tool_window_install(kCommandCharacterMap, nullptr);
  tool_window_install(kCommandUnicodeCharacterMap, nullptr);
  tool_window_install(kCommandCaptureDialog, nullptr);
  tool_window_install(kCommandPrint, nullptr);
  tool_window_install(kCommandCapture, nullptr);
  control_services_set(nullptr);
}

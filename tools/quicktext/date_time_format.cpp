// The Insert Date/Time dialog and the choice of the format without it.
#include "tools/quicktext/tw_date_time_format.h"

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/list/tw_listbox.h"
#include "core/tw_varstore.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "storage/tw_settings_access.h"
#include "system/tw_locale.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"

// Lets a person pick a date/time format from a fixed table or type one, and remembers the choice.
// date_time_format_choose reads the stored choice and returns it at once when prompting is off and
// the choice is usable; otherwise it runs DateTimeFormatDialog and stores the result after OK. In
// the dialog the list and the custom field exclude each other, switched by one checkbox. The
// stored choice is an index into this table, so moving or inserting entries changes what a saved
// index means.
const char* const kDateTimeFormats[kDateTimeFormatCount] = {
    "m/d/y",         "m/d/y h:iiap",         "m/d/y HH:ii",        "m/d/yy",          "m/d/yy h:iiap",
    "m/d/yy HH:ii",  "d/m/y",                "d/m/y h:iiap",       "d/m/y HH:ii",     "d/m/yy",
    "d/m/yy h:iiap", "d/m/yy HH:ii",         "yy/mm/dd",           "yy/mm/dd h:iiap", "yy/mm/dd HH:ii",
    "d-M-y",         "d-M-y h:iiap",         "d-M-y HH:ii",        "d-M-yy",          "d-M-yy h:iiap",
    "d-M-yy HH:ii",  "MM D, yy",             "MM D, yy h:iiap",    "MM D, yy HH:ii",  "yy-mm-ddTHH:ii:ss",
    "yy-mm-dd"};

namespace {

// Shared by all dialogs of this class and called at the start of each one's loop; null means no
// hook.
DateTimeFormatDialogHook g_date_time_hook = nullptr;

constexpr const char* kEditboxSection = "Editbox";
constexpr int32_t kCustomLengthLimit = 256;
constexpr int32_t kCustomHistoryLimit = 20;

// The help feature button as its picture alone.
constexpr int32_t kHelpButtonPicture = 3;

}  // namespace

// Builds the controls only. The selected row, the custom text and the enabled states come from
// date_time_format_choose, which sets them before the dialog runs.
DateTimeFormatDialog::DateTimeFormatDialog(const DateTime& sample, const char16_t* prompt,
                                           FlagWord<DateTimeChooseOption> options)
    : offers_default_(options.has(DateTimeChooseOption::OfferDefault)) {
  help_file_set("tarnwick.kpxc");
  settings_section = kEditboxSection;
  settings_parts = ToolSettingsPart::None;
  size_set(76.5, 31);
  form.text_add_wide(LayoutFlag::NewRow,
                     prompt && *prompt ? prompt : u"Choose the format of the current date/time to insert.");
  formats = form.listbox_add(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  formats->rows_visible = 10;
  formats->list_command = kCommandOk;
  // This row takes index 0 and moves each table row down by one; list_index_of adds the shift and
  // date_time_format_choose takes it off again.
  if (offers_default_) formats->entry_add("(default)", -1, "", ListAddFlag::None);
  for (int32_t i = 0; i < kDateTimeFormatCount; ++i) {
    String text;
    sample.format(text, kDateTimeFormats[i]);
    // The row shows the sample date written in the format, while its data holds the pattern
    // itself, which is what format_get returns.
    formats->entry_add(text.c_str(), i, kDateTimeFormats[i], ListAddFlag::None);
  }
  custom_check = form.checkbox_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Custom format:");
  custom_format = form.combobox_add_editable(LayoutFlag::None);
  custom_format->remembers = true;
  custom_format->length_limit = kCustomLengthLimit;
  custom_format->history_limit = kCustomHistoryLimit;
  custom_format->enter_command = kCommandOk;
  // The codes a custom format is written in are a topic of the framework's
  // help.
  custom_format->help_edit().topic = "date format codes";
  custom_format->help_button_add(kHelpButtonPicture);
  // With AlwaysShow the stored prompting choice is not consulted, so the box to change it is not
  // made.
  if (!options.has(DateTimeChooseOption::AlwaysShow)) {
    always_ask = form.checkbox_add(LayoutFlag::NewRow, "Always ask for the format");
    always_ask->balloon_help_set("Always Ask For The Format",
                                 "Uncheck this box if you wish to always use the selected format without prompting.",
                                 nullptr);
    always_ask->checked_set(true);
  }
  button_row_add(ButtonRowFlag::OkDefault | ButtonRowFlag::Closable | ButtonRowFlag::SpacerBefore);
  form.focus_control = formats;
}

// Clears the dialog while the members of this class still exist; a base destructor would run after
// they are gone.
DateTimeFormatDialog::~DateTimeFormatDialog() { dialog_clear(); }

// With the default row, format 3 sits in row 4; without it, in row 3.
int32_t DateTimeFormatDialog::list_index_of(int32_t format_index) const {
  return format_index + (offers_default_ ? 1 : 0);
}

// A checked custom box decides alone, even when its field is empty. Otherwise the focused row
// gives its pattern, and no focused row gives an empty string.
String DateTimeFormatDialog::format_get() const {
  String out;
  if (custom_check->checked_get()) {
    custom_format->text_get(out);
    return out;
  }
  const int32_t index = formats->focus_get();
  if (index >= 0 && index < static_cast<int32_t>(formats->entries.size())) {
    out = formats->entries[static_cast<size_t>(index)].text_data;
  }
  return out;
}

void DateTimeFormatDialog::states_apply() {
  const bool custom = custom_check->checked_get();
  formats->enable(!custom);
  custom_format->enable(custom);
}

// Only a custom format that is in use enters the history. The answer is always false, so OK is
// never refused here.
bool DateTimeFormatDialog::ok_veto() {
  if (custom_check->checked_get()) custom_format->history_add();
  return false;
}

void DateTimeFormatDialog::checkbox_changed(Control* control, bool checked) {
  ToolDialog::checkbox_changed(control, checked);
  if (control == custom_check) states_apply();
}

void DateTimeFormatDialog::own_settings_exchange(VarStore& store) {
  // The remembered formats as one value, escaped onto one line.
  auto* ini = dynamic_cast<IniStore*>(&store);
  // The flag belongs to the store, not to this value, so it is put back afterwards; otherwise
  // later values would be handled with escaping too. A store that is no IniStore is used as it is.
  const bool escaped_before = ini && ini->escaped;
  if (ini) ini->escaped = true;
  custom_format->list_state_exchange(store, "InsertDTHistory");
  if (ini) ini->escaped = escaped_before;
}

void DateTimeFormatDialog::before_loop() {
  if (g_date_time_hook) g_date_time_hook(*this);
  // Headless there is nobody to answer, so the dialog cancels itself. The hook has run by then and
  // may have closed the dialog, hence the checks first.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

// Returns the previous hook so that the caller can put it back.
DateTimeFormatDialogHook date_time_format_dialog_hook_set(DateTimeFormatDialogHook hook) {
  DateTimeFormatDialogHook previous = g_date_time_hook;
  g_date_time_hook = hook;
  return previous;
}

// Writes format only when it returns true. A cancelled dialog returns false before any of the
// choices below are stored.
bool date_time_format_choose(WindowBase* owner, String& format, const DateTime& sample, const char16_t* prompt,
                             const char16_t* title, FlagWord<DateTimeChooseOption> options) {
  // -1 stands for no table format. Saved values are checked against the table's range before use,
  // since the table is indexed with them.
  const int32_t last = global_int_get(kEditboxSection, "InsertDT", -1);
  const bool custom_used = global_bool_get(kEditboxSection, "InsertDTCustomUsed", false);
  String custom;
  global_string_get(kEditboxSection, "InsertDTCustom", &custom);
  if (!options.has(DateTimeChooseOption::AlwaysShow) && !prompt_date_format_get()) {
    // Not asking: the format chosen last, the custom one when it was used.
    if (custom_used && custom.length > 0) {
      format = custom;
      return true;
    }
    if (last >= 0 && last < kDateTimeFormatCount) {
      format = String(kDateTimeFormats[last]);
      return true;
    }
  }
  DateTimeFormatDialog dialog(sample, prompt, options);
  // Filled in only after the shortcut above, so that the locale's format is never returned there
  // as if it had been chosen.
  if (custom.length == 0) custom = locale_date_time_format_get();
  // Without a usable saved index the first row is selected, which is the default row when that is
  // offered.
  const int32_t selected = last >= 0 && last < kDateTimeFormatCount ? dialog.list_index_of(last) : 0;
  dialog.formats->focus_set(selected, Listbox::kReasonSelectAll, ListFocusFlag::None);
  dialog.custom_check->checked_set(custom_used);
  dialog.custom_format->text_set(custom.c_str());
  // Called directly so that the enabled states are right at the start, whether or not checked_set
  // reports a change.
  dialog.states_apply();
  dialog.title_set_wide(title && *title ? title : u"Insert Date/Time");
  if (dialog.run(owner, nullptr) != Dialog::kExitOk) return false;
  format = dialog.format_get();
  // Turns the row back into a table index: with the default row, row 4 becomes 3 and row 0 becomes
  // -1, which is stored as no table format.
  const int32_t index = dialog.formats->focus_get() - (options.has(DateTimeChooseOption::OfferDefault) ? 1 : 0);
  global_int_set(kEditboxSection, "InsertDT", index >= 0 && index < kDateTimeFormatCount ? index : -1);
  global_bool_set(kEditboxSection, "InsertDTCustomUsed", dialog.custom_check->checked_get());
  String typed;
  dialog.custom_format->text_get(typed);
  // Stored even when a list row was chosen, so the custom text is there again next time.
  global_string_set(kEditboxSection, "InsertDTCustom", typed.c_str());
  if (dialog.always_ask) prompt_date_format_set(dialog.always_ask->checked_get());
  return true;
}

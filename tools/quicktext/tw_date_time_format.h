// Insert Date/Time: the format of the date and time an editbox inserts,
// picked from a fixed list shown with a sample date, or typed as a custom
// format, and remembered (section "Editbox" of "globals.ini": "InsertDT",
// "InsertDTCustomUsed", "InsertDTCustom", the custom field's history
// "InsertDTHistory"; the setting PromptDateFormat says whether to ask).
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"
#include "tools/frame/tw_tool_window.h"

class CheckboxControl;
class Combobox;
class Listbox;
class WindowBase;

// The fixed formats, in list order.
constexpr int32_t kDateTimeFormatCount = 26;
extern const char* const kDateTimeFormats[kDateTimeFormatCount];

enum class DateTimeChooseOption : uint32_t {
  None = 0,
  AlwaysShow = 0x1,    // the dialog every time (and no "Always ask" box)
  OfferDefault = 0x2,  // a first entry "(default)" with no format
};
template <>
struct FlagEnumTraits<DateTimeChooseOption> {
  static constexpr bool enabled = true;
};

class DateTimeFormatDialog : public ToolDialog {
 public:
  DateTimeFormatDialog(const DateTime& sample, const char16_t* prompt, FlagWord<DateTimeChooseOption> options);
  ~DateTimeFormatDialog() override;

  Listbox* formats = nullptr;  // each entry: the sample in a format, the format in its data text
  CheckboxControl* custom_check = nullptr;
  Combobox* custom_format = nullptr;
  CheckboxControl* always_ask = nullptr;  // null with AlwaysShow

  // The list index of a format index (0 to 25), with "(default)" first.
  int32_t list_index_of(int32_t format_index) const;
  // The chosen format: the custom text, or the selected entry's (empty for
  // "(default)" and with nothing selected).
  String format_get() const;
  // The list only while the custom box is off, the field only while on.
  void states_apply();

 protected:
  void own_settings_exchange(VarStore& store) override;
  void checkbox_changed(Control* control, bool checked) override;
  // A custom format goes into the field's history.
  bool ok_veto() override;
  void before_loop() override;

 private:
  bool offers_default_ = false;
};

// The format the editbox inserts the current date and time with: at once
// when the user said not to ask (the remembered custom format when that
// was used, else the remembered list format), otherwise from the dialog.
// False when the dialog was not answered with OK. `sample` is the date the
// list shows; null prompt and title take the defaults.
bool date_time_format_choose(WindowBase* owner, String& format, const DateTime& sample, const char16_t* prompt,
                             const char16_t* title, FlagWord<DateTimeChooseOption> options);

// Test hook: runs with the dialog open, before it waits (a dialog it
// leaves open is cancelled when headless). Returns the previous hook.
using DateTimeFormatDialogHook = void (*)(DateTimeFormatDialog& dialog);
DateTimeFormatDialogHook date_time_format_dialog_hook_set(DateTimeFormatDialogHook hook);

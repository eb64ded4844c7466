// ChoiceWindow: a prompt with a list of entries to choose one from, or, in
// its check-list form, entries to keep or leave out by their check marks.
// OptionChoiceWindow: a prompt with a few options of which one is chosen.
// PromptDialog: a prompt with one value; NumberPromptDialog its form for
// integers with a range check.
//
// They run modally over their owner. Headless nobody can answer: a choice
// answers OK with its list unchanged and writes its prompt and list to
// standard output (unless the program runs quietly, waiting_quiet_set), an
// option choice answers OK with the option given, and a prompt answers its
// initial value. A test hook can answer each of them differently. On a
// window system each is a dialog (tools/waiting/tw_choice_dialog.h,
// tw_prompt_forms.h): the choice's list (with check marks in the
// check-list form), check box, extra buttons, OK and Cancel; the option
// choice's radio buttons; the prompt's editbox. Closed from its frame each
// answers Cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/tw_flag_word.h"
#include "core/tw_string.h"

class Dialog;
class Picture;
class WindowBase;

// The choice window's options.
enum class ChoiceFlag : uint32_t {
  None = 0,
  AllChecked = 0x10,
  OkAlways = 0x20,  // OK with nothing checked reports "Nothing is selected."
  Wide = 0x80,      // the entry texts are UTF-16
  RemoveUnchecked = 0x80000,
  HeadingLarge = 0x1000000,
  HeadingStyleA = 0x2000000,
  HeadingSpaced = 0x4000000,
  KeepClose = 0x8000000,
};
template <>
struct FlagEnumTraits<ChoiceFlag> {
  static constexpr bool enabled = true;
};

// The options of the prompt dialog and of the option choice (the choice
// takes the heading and closing bits only).
enum class PromptFlag : uint32_t {
  None = 0,
  Wide = 0x80,  // the initial value and the answer are UTF-16
  HeadingLarge = 0x1000000,
  HeadingStyleA = 0x2000000,
  HeadingSpaced = 0x4000000,
  KeepClose = 0x8000000,  // the button row keeps the frame's close button
};
template <>
struct FlagEnumTraits<PromptFlag> {
  static constexpr bool enabled = true;
};

// The batch modes' quiet switch: headless choices print nothing.
void waiting_quiet_set(bool quiet);
bool waiting_quiet();

class ChoiceWindow {
 public:
  struct Entry {
    String text;  // UTF-16; tab-separated columns
    bool selected = false;
  };

  explicit ChoiceWindow(bool check_list = false) : check_list(check_list) {}

  const bool check_list;  // multiple selection, checked means selected
  WindowBase* owner = nullptr;
  String title;   // UTF-16
  String prompt;  // UTF-16
  FlagWord<ChoiceFlag> flags;
  std::vector<Entry> entries;
  int focused = 0;
  // The check box under the list (laid out only with a caption).
  String checkbox_caption;
  bool checkbox_checked = false;
  // The message of the last refused OK ("Nothing is selected.").
  String error;
  // The check box's balloon (UTF-16; empty: none).
  String checkbox_balloon_title;
  String checkbox_balloon_text;
  // The check list's "Check All" and "Uncheck All" buttons.
  bool check_all_buttons = false;
  // The help topic F1 and a "Help" button in the button row open (empty:
  // neither) in the help document (empty: the framework's, tarnwick.kpxc),
  // and the client size in interface units (0: the window's own).
  String help_topic;
  String help_file;
  double width_units = 0.0;
  double height_units = 0.0;
  // Further buttons of the window, each in a row of its own under the list;
  // a press runs command_handler with the button's command (nothing
  // without a handler) and the window stays open.
  struct Button {
    String caption;  // UTF-16
    String balloon;  // UTF-16
    int32_t command = 0;
  };
  std::vector<Button> buttons;
  std::function<void(int32_t command)> command_handler;

  // Fills the list (8-bit texts in the ANSI code page unless ChoiceFlag::Wide)
  // and prepares the window; with ChoiceFlag::AllChecked every entry starts
  // checked.
  void open(WindowBase* owner, const char16_t* title, const char16_t* prompt, const std::vector<String>& texts,
            FlagWord<ChoiceFlag> flags);
  // Runs it modally; true when it closed with OK.
  bool run();
  // open with the index focused, run, and the focused index on OK.
  bool choose(WindowBase* owner, const char16_t* title, const char16_t* prompt, const std::vector<String>& texts,
              int* index, FlagWord<ChoiceFlag> flags);
  // The check list over the caller's list: with ChoiceFlag::RemoveUnchecked the
  // texts left unchecked are removed from it on OK; Cancel leaves it as it
  // was.
  bool list_edit(WindowBase* owner, const char16_t* title, const char16_t* prompt, std::vector<String>* list,
                 FlagWord<ChoiceFlag> flags);
  // Removes the selected entries (from the last to the first).
  bool delete_selected();
  void checkbox_set(const char16_t* caption);
  // OK's check: false (with error set) when OK may not close the window.
  bool ok_allowed();
  bool is_checked(int index) const { return index >= 0 && index < static_cast<int>(entries.size()) && entries[index].selected; }
  void check_set(int index, bool on);
};

class OptionChoiceWindow {
 public:
  WindowBase* owner = nullptr;
  String title;
  String prompt;
  FlagWord<PromptFlag> flags;
  // The option captions (UTF-16), their tooltips and whether each is
  // enabled ("~!~" and "~~D" taken off).
  std::vector<String> captions;
  std::vector<String> tooltips;
  std::vector<bool> enabled;
  int checked = -1;

  // True on OK with the index of the checked option (-1 when none).
  bool choose(WindowBase* owner, const char16_t* title, const char16_t* prompt, const std::vector<String>& options,
              int* index, FlagWord<PromptFlag> flags);
};

class PromptDialog {
 public:
  virtual ~PromptDialog() = default;

  WindowBase* owner = nullptr;
  String title;   // UTF-16
  String prompt;  // UTF-16
  String value;   // UTF-16: the editbox's text
  int maximum_length = 0;
  FlagWord<PromptFlag> flags;
  // The message of the last refused OK.
  String error;
  // The optional parts, each shown only when set before ask: a picture
  // beside the prompt (an image resource id, 0: none), a group box around
  // the prompt, the texts, the value and the check box, a second text under
  // the prompt (UTF-16), a check box (its caption UTF-16; its state read
  // back when the dialog ends) and a third button beside OK and Cancel (its
  // caption UTF-16), which ends the dialog as not OK with third_pressed set.
  int32_t picture_id = 0;
  bool group = false;
  String second_text;
  String checkbox_caption;
  bool checkbox_checked = false;
  String third_caption;
  bool third_pressed = false;

  // Set-up, modal run; true when closed with OK (value holds the answer).
  // The initial value is 8-bit (ANSI) text, or UTF-16 with PromptFlag::Wide.
  bool ask(WindowBase* owner, const char16_t* title, const char16_t* prompt, int maximum_length,
           FlagWord<PromptFlag> flags, const String& initial);
  // The picture beside the prompt, replacing an earlier one; the group box.
  void picture_set(int32_t resource_id) { picture_id = resource_id; }
  void groupbox_new() { group = true; }
  // The initial value, cut at its first line break.
  void value_set_wide(const String& text);
  // OK is enabled only while the value is not empty.
  bool ok_enabled() const { return !value.is_empty(); }
  // The OK check: true when an error was shown (the dialog stays open).
  virtual bool validate() { return false; }
  // OK pressed: false while the value is refused.
  bool ok_press();
};

class NumberPromptDialog : public PromptDialog {
 public:
  double minimum = -1.7e308;
  double maximum = 1.7e308;
  // Shown in place of the dialog's own range message when not empty (UTF-16).
  String range_error;
  Picture* icon = nullptr;

  // The integer as text is the initial value (none for 0); on OK it is
  // read back.
  bool ask_number(WindowBase* owner, const char16_t* title, const char16_t* prompt, int* number, int maximum_length,
                  FlagWord<PromptFlag> flags);
  bool validate() override;
};

// A prompt with the icon; on OK the value (UTF-16) replaces the text.
bool prompt_ask(WindowBase* owner, const char16_t* title, const char16_t* prompt, String* text, int maximum_length,
                FlagWord<PromptFlag> flags, Picture* icon);

// ---- Test hooks (null: the policy above) ----
// Each answers the window in place of a user: it may change the checks,
// the focused entry or the value, and returns true for OK.
using ChoiceAnswerHook = bool (*)(ChoiceWindow& window);
using OptionAnswerHook = bool (*)(OptionChoiceWindow& window);
using PromptAnswerHook = bool (*)(PromptDialog& dialog);
void choice_answer_hook_set(ChoiceAnswerHook hook);
bool choice_answer_hook_active();
void option_answer_hook_set(OptionAnswerHook hook);
void prompt_answer_hook_set(PromptAnswerHook hook);
// Runs just before the window of a choice (ChoiceDialog), an option choice
// (OptionForm) or a prompt (PromptForm) waits for the user on a window
// system, e.g. to answer through its routes or report where its controls are.
// Null: none. Returns the previous.
using ChoiceDialogHook = void (*)(Dialog& dialog);
ChoiceDialogHook choice_dialog_hook_set(ChoiceDialogHook hook);

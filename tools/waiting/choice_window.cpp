// The choice, option choice and prompt windows: their models, the modal run
// with its headless policy, and the test hooks.
#include <cstdio>

#include "core/tw_codepage_convert.h"
#include "core/tw_parse.h"
#include "storage/tw_path.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/waiting/tw_choice_dialog.h"
#include "tools/waiting/tw_choice_window.h"
#include "tools/waiting/tw_prompt_forms.h"
#include "window/tw_error_box.h"
#include "window/tw_framework.h"
#include "window/tw_window.h"

namespace {

// Asks three kinds of modal question, a list choice, an option choice and a one-line prompt, each
// through a model object that holds the question and then the answer. The entry methods fill the
// model and take one of three paths: an installed test hook answers it, its initial state stands
// when there is no window system or no live owner, or waiting_form_run shows its dialog. The
// caller's index, list, number or text is written only after success. The hooks and the quiet flag
// are shared by the whole process.
constexpr int kChoiceUtf8 = 65001;
// How often a test hook may answer a window that keeps refusing its OK.
constexpr int kChoiceHookTries = 8;

// Silences the listing that ChoiceWindow::run prints when nobody can answer; the result stays the
// same.
bool g_waiting_quiet = false;
ChoiceAnswerHook g_choice_hook = nullptr;
OptionAnswerHook g_option_hook = nullptr;
PromptAnswerHook g_prompt_hook = nullptr;

String choice_wide(const char16_t* text) {
  String out;
  out.assign_wide(text ? text : u"");
  return out;
}

std::string choice_utf8(const String& wide) {
  String bytes;
  wide_string_to_multibyte(wide, &bytes, kChoiceUtf8, nullptr, 0);
  return std::string(bytes.c_str(), static_cast<size_t>(bytes.length));
}

// A window system that shows windows, or nobody to answer.
bool choice_nobody_answers(WindowBase* owner) {
  return window_system_is_headless() || !WindowBase::is_alive(owner);
}

int64_t choice_integer_of(const String& wide) {
  const char16_t* cursor = wide.w_str();
  return wstr_parse_int64_advance(&cursor, kParseSkipLeadingSpace | kParseSkipTrailingSpace);
}

}  // namespace

void waiting_quiet_set(bool quiet) { g_waiting_quiet = quiet; }
bool waiting_quiet() { return g_waiting_quiet; }
void choice_answer_hook_set(ChoiceAnswerHook hook) { g_choice_hook = hook; }
bool choice_answer_hook_active() { return g_choice_hook != nullptr; }
void option_answer_hook_set(OptionAnswerHook hook) { g_option_hook = hook; }
void prompt_answer_hook_set(PromptAnswerHook hook) { g_prompt_hook = hook; }

// ---- ChoiceWindow ----

void ChoiceWindow::open(WindowBase* window, const char16_t* title_text, const char16_t* prompt_text,
                        const std::vector<String>& texts, FlagWord<ChoiceFlag> open_flags) {
  owner = window;
  flags = open_flags;
  // A null title or prompt keeps the text already in the model.
  if (title_text) title = choice_wide(title_text);
  if (prompt_text) prompt = choice_wide(prompt_text);
  entries.clear();
  for (const String& t : texts) {
    Entry e;
    if (flags.has(ChoiceFlag::Wide)) {
      e.text = t;
    } else {
      path_to_wide(t, &e.text);
    }
    // AllChecked counts in a check list only; a single choice gets its one selection from focused
    // below.
    e.selected = check_list && flags.has(ChoiceFlag::AllChecked);
    entries.push_back(e);
  }
  // An index out of range falls back to the first entry: with three entries, -1 and 5 both become
  // 0. In an empty list 0 is still no valid entry, which ok_allowed tests for.
  if (focused < 0 || focused >= static_cast<int>(entries.size())) focused = 0;
  if (!check_list && !entries.empty()) entries[static_cast<size_t>(focused)].selected = true;
}

void ChoiceWindow::check_set(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  // A single choice holds one selection at most, so selecting an entry clears the others and takes
  // the focus along.
  if (!check_list && on) {
    for (Entry& e : entries) e.selected = false;
    focused = index;
  }
  entries[static_cast<size_t>(index)].selected = on;
}

// With OkAlways a single choice passes and a check list needs at least one check. Without it only
// the focused index counts, so a check list with nothing checked passes. The error text is set
// just for the empty check list; a refusal over the focus leaves it empty, and the dialog then
// shows no error box.
bool ChoiceWindow::ok_allowed() {
  error.free();
  bool any = false;
  for (const Entry& e : entries) any = any || e.selected;
  if (flags.has(ChoiceFlag::OkAlways)) {
    if (any || !check_list) return true;
    error.assign_wide(u"Nothing is selected.");
    return false;
  }
  // OK is enabled while the focused entry is valid.
  return focused >= 0 && focused < static_cast<int>(entries.size());
}

bool ChoiceWindow::run() {
  if (g_choice_hook) {
    // False from the hook means cancel. An answer that ok_allowed refuses is put to the hook
    // again, and after the last try the run counts as cancelled, so a stubborn hook can't loop
    // forever.
    for (int i = 0; i < kChoiceHookTries; ++i) {
      if (!g_choice_hook(*this)) return false;
      if (ok_allowed()) return true;
      error_box_show_wide(owner, nullptr, error.w_str(), u"Error");
    }
    return false;
  }
  // A check list with the prompt Pick, A checked and B not, gives the lines "Pick", "[x] A" and "[
  // ] B".
  String listing = prompt;
  for (const Entry& e : entries) {
    if (!listing.is_empty()) listing.append_wide(u"\n");
    if (check_list) listing.append_wide(e.selected ? u"[x] " : u"[ ] ");
    listing.append_string(e.text);
  }
  if (choice_nobody_answers(owner)) {
    if (!g_waiting_quiet) {
      std::string out = choice_utf8(title);
      if (!out.empty()) out += "\n";
      out += choice_utf8(listing);
      std::fprintf(stdout, "%s\n", out.c_str());
      std::fflush(stdout);
    }
    // The preset selection is the answer and passes the same check as an OK in the dialog.
    return ok_allowed();
  }
  // OK checks the answer before the dialog closes.
  return waiting_form_run<ChoiceDialog>(*this);
}

bool ChoiceWindow::choose(WindowBase* window, const char16_t* title_text, const char16_t* prompt_text,
                          const std::vector<String>& texts, int* index, FlagWord<ChoiceFlag> open_flags) {
  focused = index ? *index : 0;
  // A window that is no longer alive is passed on as it is, not dereferenced; run then finds
  // nobody to answer.
  WindowBase* root = WindowBase::is_alive(window) ? window->root_owner() : window;
  open(root, title_text, prompt_text, texts, open_flags);
  if (!run()) return false;
  if (index) *index = focused;
  return true;
}

bool ChoiceWindow::list_edit(WindowBase* window, const char16_t* title_text, const char16_t* prompt_text,
                             std::vector<String>* list, FlagWord<ChoiceFlag> open_flags) {
  focused = 0;
  open(window, title_text, prompt_text, *list, open_flags);
  if (!run()) return false;
  // Without RemoveUnchecked the caller's list stays as it was, and the checks are to be read from
  // entries.
  if (!open_flags.has(ChoiceFlag::RemoveUnchecked)) return true;
  // The kept strings are the caller's own, not the widened copies in entries, so their encoding
  // doesn't change.
  std::vector<String> kept;
  for (size_t i = 0; i < list->size(); ++i)
    if (i < entries.size() && entries[i].selected) kept.push_back((*list)[i]);
  *list = kept;
  return true;
}

bool ChoiceWindow::delete_selected() {
  bool any = false;
  // Going from the end, an erase doesn't shift the entries still to be visited.
  for (size_t i = entries.size(); i-- > 0;) {
    if (!entries[i].selected) continue;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    any = true;
    if (!check_list) break;
  }
  // Deleting the last of three entries moves the focus from 2 to 1; a list that becomes empty
  // leaves it at -1.
  if (focused >= static_cast<int>(entries.size())) focused = static_cast<int>(entries.size()) - 1;
  return any;
}

void ChoiceWindow::checkbox_set(const char16_t* caption) { checkbox_caption = choice_wide(caption); }

// ---- OptionChoiceWindow ----

bool OptionChoiceWindow::choose(WindowBase* window, const char16_t* title_text, const char16_t* prompt_text,
                                const std::vector<String>& options, int* index, FlagWord<PromptFlag> choose_flags) {
  owner = window;
  flags = choose_flags;
  title = choice_wide(title_text);
  prompt = choice_wide(prompt_text);
  captions.clear();
  tooltips.clear();
  enabled.clear();
  for (const String& option : options) {
    String text = option;
    // The disabled mark ends the whole option, so it comes off before the tip is split away.
    // "Zip~!~Pack it~~D" gives the caption "Zip", the tip "Pack it" and a disabled option.
    bool on = !text.remove_suffix_wide(u"~~D");
    String tip;
    const char16_t* p = text.w_str();
    int n = text.length_wide();
    for (int i = 0; i + 2 < n; ++i) {
      if (p[i] == u'~' && p[i + 1] == u'!' && p[i + 2] == u'~') {
        // p points into text, so the tip is copied out before text is cut.
        tip.assign_wide(p + i + 3, n - i - 3);
        text.truncate_wide(i);
        break;
      }
    }
    // The three vectors grow together: one index finds an option's caption, tip and enabled state.
    captions.push_back(text);
    tooltips.push_back(tip);
    enabled.push_back(on);
  }
  // -1 stands for no option checked at the start.
  checked = index ? *index : -1;
  bool ok;
  if (g_option_hook) {
    // Unlike the other two windows, the hook is asked once and its answer isn't checked.
    ok = g_option_hook(*this);
  } else if (choice_nobody_answers(owner)) {
    ok = true;
  } else {
    ok = waiting_form_run<OptionForm>(*this);
  }
  if (!ok) return false;
  if (index) *index = checked;
  return true;
}

// ---- PromptDialog ----

void PromptDialog::value_set_wide(const String& text) {
  // Keeps the first line only, then applies the length limit to it: "ab", a line break and "cd"
  // become "ab". A limit of zero or less means none.
  value = text;
  const char16_t* p = value.w_str();
  for (int i = 0; i < value.length_wide(); ++i) {
    if (p[i] == u'\r' || p[i] == u'\n') {
      value.truncate_wide(i);
      break;
    }
  }
  if (maximum_length > 0 && value.length_wide() > maximum_length) value.truncate_wide(maximum_length);
}

bool PromptDialog::ok_press() {
  if (!ok_enabled()) return false;
  // validate returns true to refuse, hence the negation. It may open an error box, so ok_enabled
  // is tested first.
  return !validate();
}

bool PromptDialog::ask(WindowBase* window, const char16_t* title_text, const char16_t* prompt_text, int maximum,
                       FlagWord<PromptFlag> ask_flags, const String& initial) {
  owner = WindowBase::is_alive(window) ? window->root_owner() : window;
  title = choice_wide(title_text);
  prompt = choice_wide(prompt_text);
  // A limit already set in the object wins over the argument. It must stand before value_set_wide
  // below, which cuts the initial value to it.
  if (maximum_length == 0) maximum_length = maximum;
  flags = ask_flags;
  String wide;
  if (flags.has(PromptFlag::Wide)) {
    wide = initial;
  } else {
    path_to_wide(initial, &wide);
  }
  value_set_wide(wide);
  if (g_prompt_hook) {
    for (int i = 0; i < kChoiceHookTries; ++i) {
      if (!g_prompt_hook(*this)) return false;
      if (ok_press()) return true;
    }
    return false;
  }
  // Nobody can type a value here: the initial value is the answer.
  if (choice_nobody_answers(owner)) return ok_press();
  // OK runs the check before the window closes.
  return waiting_form_run<PromptForm>(*this);
}

bool NumberPromptDialog::ask_number(WindowBase* window, const char16_t* title_text, const char16_t* prompt_text,
                                    int* number, int maximum, FlagWord<PromptFlag> ask_flags) {
  String initial;
  // Zero starts as an empty field, not as "0".
  if (*number != 0) initial.append_int(*number);
  // The digits are built as narrow text, so Wide is taken off and ask converts them. Here maximum
  // limits the length of the input, not the number's value.
  if (!ask(window, title_text, prompt_text, maximum, ask_flags.without(PromptFlag::Wide), initial)) return false;
  *number = static_cast<int>(choice_integer_of(value));
  return true;
}

bool NumberPromptDialog::validate() {
  // An empty text from number_range_problem means the number is accepted; otherwise the caller's
  // range_error, if set, replaces the generated text.
  error = number_range_problem(choice_integer_of(value), minimum, maximum);
  if (error.is_empty()) return false;
  if (!range_error.is_empty()) error = range_error;
  error_box_show_wide(owner, icon, error.w_str(), u"Error");
  return true;
}

bool prompt_ask(WindowBase* owner, const char16_t* title, const char16_t* prompt, String* text, int maximum_length,
                FlagWord<PromptFlag> flags, Picture* icon) {
  PromptDialog dialog;
  // text is both the initial value and the result, so it must not be null; a cancelled prompt
  // leaves it unchanged.
  if (!dialog.ask(owner, title, prompt, maximum_length, flags, *text)) return false;
  if (flags.has(PromptFlag::Wide)) {
    *text = dialog.value;
  } else {
    path_from_wide(dialog.value, text);
  }
  return true;
}

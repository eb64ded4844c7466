// The regex tester window: its controls, Evaluate, the match lines, the
// settings and running it.
#include "tools/regex/tw_regex_tester.h"

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "core/tw_varstore.h"
#include "draw/tw_picture_globals.h"
#include "tools/small/tw_small_controls.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// Shows a window where a regular expression is tried on a subject text and its matches are listed.
// The evaluate command reads both editboxes, lets regex_evaluate do the work and puts the status
// and the report into the controls below. A double click on the report goes the other way: the
// clicked line is cut out of the text, its offset is parsed and the subject's character there is
// selected. own_settings_exchange carries the inputs between runs, and the hook kept here is
// called from before_loop.
RegexTesterHook g_regex_tester_hook = nullptr;

std::u16string editbox_wide(Editbox* box) {
  String text;
  box->text_get_wide(text);
  const int n = text.length_wide();
  return n > 0 ? std::u16string(text.w_str(), static_cast<size_t>(n)) : std::u16string();
}

}  // namespace

RegexTesterWindow::RegexTesterWindow() {
  title_set("Regex Tester");
  settings_section = "RegexTester";
  settings_parts = ToolSettingsPart::Position;
  icon_set(&g_picture_regex);
  size_set(135, 31);
  hotkey_add(kKeyEnter, KeyModifier::Ctrl, kCommandRegexEvaluate);
  // Escape closes it, as Ctrl+F4 does.
  state_words().flags2 |= kState2EscCloses;
  help_hotkey_add();
  controls_make();
}

RegexTesterWindow::~RegexTesterWindow() { dialog_clear(); }

void RegexTesterWindow::controls_make() {
  form.text_add(LayoutFlag::NewRow, "Regular expression:");
  expression = form.editbox_add_wide(LayoutFlag::NewRow);
  expression->edit_options.add(EditOption::MultiLine);
  expression->height_lines = 3;
  expression->identifier_set("Regex");
  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Subject:");
  case_sensitive = form.checkbox_add(LayoutFlag::FixedWidth, "Case sensitive");
  case_sensitive->identifier_set("CS");
  subject = form.editbox_add_wide(LayoutFlag::NewRow);
  subject->edit_options.add(EditOption::MultiLine);
  subject->height_lines = 5;
  subject->identifier_set("Subject");
  evaluate_button = form.button_add_picture(LayoutFlag::NewRow | LayoutFlag::CentreRow, "Evaluate", &g_picture_ok);
  evaluate_button->commands.main = kCommandRegexEvaluate;
  evaluate_button->balloon_help_set("Evaluate", "Determine if the Regular Expression can find a match in the Subject.",
                                    "Ctrl+Enter");
  status = new ResultBox();
  form.add(status, LayoutFlag::NewRow);
  status->state_text_set(ResultBox::kNeutral, "Result");
  results = form.editbox_add_wide(LayoutFlag::NewRow);
  results->edit_options.add(EditOption::MultiLine);
  results->edit_options.add(EditOption::ReadOnly);
  results->height_lines = 6;
  exit_button = form.exit_button_add(LayoutFlag::NewRow | LayoutFlag::CentreRow);
  help_button = form.button_add_picture(LayoutFlag::None, "Help", &g_picture_help);
  help_button->commands.main = kCommandRegexHelp;
  form.focus_control = expression;
}

void RegexTesterWindow::evaluate() {
  const std::u16string pattern = editbox_wide(expression);
  // Returning here leaves last_ and the shown results of the previous evaluation in place.
  if (pattern.empty()) {
    control_error_show(nullptr, expression, "You must specify the Regular Expression.");
    return;
  }
  last_ = regex_evaluate(pattern, editbox_wide(subject), case_sensitive->checked_get());
  // An expression that does not compile is a failure, while one that compiles but finds nothing is
  // neutral.
  const int32_t state = last_.outcome == RegexEvaluation::Outcome::Invalid ? ResultBox::kFailure
                        : last_.outcome == RegexEvaluation::Outcome::Matches ? ResultBox::kSuccess
                                                                             : ResultBox::kNeutral;
  status->state_text_set_wide(state, last_.status.c_str());
  results->text_set_wide(last_.report.c_str());
}

void RegexTesterWindow::match_show(int32_t offset) {
  subject->focus_request();
  subject->selection_set(offset, offset + 1);
}

bool RegexTesterWindow::results_line_activate(const std::u16string& line) {
  const int64_t offset = regex_report_line_offset(line);
  // Lines without a match offset, such as those for subpatterns, give -1 and are left alone. The
  // upper bound leaves room for the offset + 1 in match_show, which would overflow at INT32_MAX.
  if (offset < 0 || offset > INT32_MAX - 1) return false;
  match_show(static_cast<int32_t>(offset));
  return true;
}

// Finds the whole report line around the clicked position, whichever character of it was hit.
// Clicks in other controls go to the base class.
bool RegexTesterWindow::left_double_click_hook(Control* control, const MouseEvent& event) {
  if (control != results) return ToolDialog::left_double_click_hook(control, event);
  const int32_t at = results->position_at_point(event.point, nullptr, true);
  if (at < 0) return false;
  const std::u16string text = editbox_wide(results);
  // Limited to the text's length, so a position beyond the end is treated as the end.
  const size_t position = std::min(static_cast<size_t>(at), text.size());
  // The search starts one before the position, so a line break under the pointer still belongs to
  // the line it ends. In "ab\r\ncd\r\n", position 4 finds the break at 3, the line starts at 4 and
  // ends before the \r at 6, which gives "cd".
  const size_t begin = text.rfind(u'\n', position == 0 ? 0 : position - 1);
  // Position 0 has nothing before it, so the line starts at 0 whatever the search found.
  const size_t start = begin == std::u16string::npos || position == 0 ? 0 : begin + 1;
  const size_t end = text.find(u'\r', start);
  // A last line without a closing \r runs to the end of the text.
  return results_line_activate(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
}

void RegexTesterWindow::command(int id) {
  if (id == kCommandRegexEvaluate) {
    evaluate();
    return;
  }
  // F1 asks for the syntax page, as the Help button does (the framework
  // opens it for command 11584).
  ToolDialog::command(id == kCommandHelp ? kCommandRegexHelp : id);
}

bool RegexTesterWindow::control_command(Control* source, int32_t id) {
  // Evaluate and Help are commands of the window, not buttons that end it:
  // the tester stays open whatever the browser does.
  if (id == kCommandRegexEvaluate || id == kCommandRegexHelp) {
    command(id);
    return true;
  }
  return ToolDialog::control_command(source, id);
}

// The texts by their keys; a subject of 1024 characters or more is not
// kept (the one saved before stays).
void RegexTesterWindow::own_settings_exchange(VarStore& store) {
  String text;
  // One method serves both directions: writing copies the controls into the store and returns, and
  // the rest copies the store back into the controls.
  if (store.writing) {
    expression->text_get_wide(text);
    store.wide_string_exchange("Regex", &text);
    bool cs = case_sensitive->checked_get();
    store.bool_exchange("CS", &cs);
    subject->text_get_wide(text);
    if (text.length_wide() < kRegexTesterSubjectKept) store.wide_string_exchange("Subject", &text);
    return;
  }
  // The field is set only when the exchange reports success; otherwise it keeps what it has.
  if (store.wide_string_exchange("Regex", &text)) expression->text_set_wide(text.length_wide() ? text.w_str() : u"");
  expression->selection_cancel();
  bool cs = false;
  if (store.bool_exchange("CS", &cs)) case_sensitive->checked_set(cs);
  // Emptied so that the expression's text is not still in the variable when the subject is read.
  text.free();
  if (store.wide_string_exchange("Subject", &text)) subject->text_set_wide(text.length_wide() ? text.w_str() : u"");
}

void RegexTesterWindow::before_loop() {
  if (g_regex_tester_hook) g_regex_tester_hook(*this);
  // The hook may have closed or destroyed the window, so is_alive comes before any use of its
  // members. Without a display nobody could end the wait, so a window still open is cancelled.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

void regex_tester_run(WindowBase* owner) {
  RegexTesterWindow window;
  window.run(owner, "Regex Tester");
}

// The command id is not looked at, and the result is true however the tester was closed.
bool regex_tester_tool_open(WindowBase* owner, int command) {
  regex_tester_run(owner);
  return true;
}

// Pass the returned hook back in to restore it; null means that none is called.
RegexTesterHook regex_tester_hook_set(RegexTesterHook hook) {
  RegexTesterHook previous = g_regex_tester_hook;
  g_regex_tester_hook = hook;
  return previous;
}

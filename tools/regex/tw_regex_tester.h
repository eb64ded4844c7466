// The "Regex Tester" tool window: a regular expression and a subject text,
// Evaluate (Ctrl+Enter) lists every match with its subpatterns, and a
// double click on a match line selects the match in the subject. The
// framework command 11551 opens it; F1 and its Help button open the
// product's page on the regular-expression syntax (command 11584).
// Settings: section "RegexTester" of "globals.ini" ("WindowPosition",
// "Regex", "CS", and "Subject" while it is shorter than 1024 characters).
#pragma once

#include <cstdint>
#include <string>

#include "tools/frame/tw_tool_window.h"
#include "tools/regex/tw_regex_evaluate.h"

class ButtonControl;
class CheckboxControl;
class Editbox;
class ResultBox;

constexpr int32_t kCommandRegexEvaluate = 11127;
// The longest subject the settings keep.
constexpr int32_t kRegexTesterSubjectKept = 1024;

class RegexTesterWindow : public ToolDialog {
 public:
  RegexTesterWindow();
  ~RegexTesterWindow() override;

  // Lists the matches of the expression in the subject (an empty
  // expression is refused at its editbox).
  void evaluate();
  // Selects the character at the offset in the subject and gives it the
  // focus.
  void match_show(int32_t offset);
  // A line of the results: a match line shows its match.
  bool results_line_activate(const std::u16string& line);
  const RegexEvaluation& last_evaluation() const { return last_; }

  Editbox* expression = nullptr;
  CheckboxControl* case_sensitive = nullptr;
  Editbox* subject = nullptr;
  ButtonControl* evaluate_button = nullptr;
  ResultBox* status = nullptr;
  Editbox* results = nullptr;
  ButtonControl* exit_button = nullptr;
  ButtonControl* help_button = nullptr;

 protected:
  void command(int id) override;
  bool control_command(Control* source, int32_t id) override;
  bool left_double_click_hook(Control* control, const MouseEvent& event) override;
  void own_settings_exchange(VarStore& store) override;
  void before_loop() override;

 private:
  void controls_make();
  RegexEvaluation last_;
};

// Builds the window over the owner and runs it until it closes.
void regex_tester_run(WindowBase* owner);
// The tool of command 11551.
bool regex_tester_tool_open(WindowBase* owner, int command);

// Test hook: runs with the window open, before it waits (a window it
// leaves open is closed when headless). Returns the previous hook.
using RegexTesterHook = void (*)(RegexTesterWindow& window);
RegexTesterHook regex_tester_hook_set(RegexTesterHook hook);

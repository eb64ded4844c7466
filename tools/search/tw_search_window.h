// The "Search and Replace" window that edits the search settings, and the
// driver that carries a search or a replacement out on an editbox: one
// search from the selection (wrapping once), or replacing the first or
// every occurrence, with or without a question before each one; replacing
// every occurrence without questions is one undo step. A password field is
// never searched or replaced into.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/editbox/tw_edit_search.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"
#include "tools/frame/tw_tool_window.h"
#include "tools/search/tw_search_settings.h"

class ButtonControl;
class CheckboxControl;
class Combobox;
class Editbox;

enum class SearchWindowFlag : uint32_t {
  None = 0,
  Replace = 0x1,        // opened for replacing
  NoReplace = 0x2,      // the target cannot change
  Option1 = 0x4,        // the caller's first option check box is shown
  Option2 = 0x8,        // the caller's second option check box is shown
  OptionsWhileSearching = 0x10,  // the option boxes are enabled only while replacing is off
  NoDirection = 0x20,   // no direction choice (forward from here)
  PromptDisabled = 0x40,  // "Prompt on replace" stays disabled
  Wide = 0x80,
  OptionsWhileReplacing = 0x100,  // the option boxes are enabled only while replacing is on
  NoSettings = 0x200,   // the settings are neither loaded nor saved
  DirectionReset = 0x400,
};
template <>
struct FlagEnumTraits<SearchWindowFlag> {
  static constexpr bool enabled = true;
};

class SearchReplaceWindow : public ToolDialog {
 public:
  SearchReplaceWindow();
  ~SearchReplaceWindow() override;

  // Loads the settings (unless NoSettings), takes a one-line initial text
  // and creates the window over the owner.
  bool setup(WindowBase* owner, SearchSettings& settings, FlagWord<SearchWindowFlag> flags, const char16_t* title,
             const std::u16string& initial);
  // Runs it: true when it closed with Begin (the settings then hold the
  // window's choices).
  bool run_modal();
  // The captions of the two option check boxes (before setup; shown only
  // with the flags Option1 and Option2).
  void option_captions_set(const char* first, const char* second);
  // Remembers the editbox and its selection for searching as the user
  // types: every change of the text or an option searches once from that
  // selection (no replacing, wrapping once); closing puts the selection
  // back as it was.
  void target_attach(Editbox* target);
  // Both boxes multi-line (over a multi-line target), wrapping or not;
  // Ctrl+Enter then begins.
  void multiline_set(bool wrap);

  Combobox* search_box = nullptr;
  CheckboxControl* case_sensitive = nullptr;
  CheckboxControl* whole_word = nullptr;
  CheckboxControl* advanced = nullptr;
  Combobox* advanced_mode = nullptr;
  Combobox* direction = nullptr;
  CheckboxControl* replace = nullptr;
  Combobox* replace_box = nullptr;
  CheckboxControl* prompt = nullptr;
  CheckboxControl* replace_all = nullptr;
  CheckboxControl* option1 = nullptr;
  CheckboxControl* option2 = nullptr;
  ButtonControl* begin = nullptr;

 protected:
  bool ok_veto() override;
  void control_dependencies_apply() override;
  void before_loop() override;
  void own_settings_exchange(VarStore& store) override;
  void closing() override;

 private:
  void controls_make();
  void controls_fill();
  // The search text and the choices of the search group.
  void search_choices_read(SearchSettings& settings) const;
  void settings_take();
  void incremental_search();

  // The incremental search's target, its selection when attached and what
  // was last searched for.
  ControlRef target_;
  int32_t target_anchor_ = 0;
  int32_t target_caret_ = 0;
  std::u16string incremental_key_;

  SearchSettings* settings_ = nullptr;
  FlagWord<SearchWindowFlag> flags_;
};

// One run on an editbox with the settings (the caller's search or replace
// after the window, and search-again). Messages go over the editbox's
// window; `replacements` and `ignored` count what happened.
struct ControlSearchRun {
  int32_t replacements = 0;
  int32_t ignored = 0;
};
SearchRunResult search_in_control(SearchSettings& settings, Editbox& editbox, ControlSearchRun& run, bool reverse);

// The buttons of "Replace this occurrence?" (captions with their access
// keys, and tooltips): Yes and No, then Stop when replacing every
// occurrence, and "Undo All" when the replacements made can be undone.
std::vector<String> replace_prompt_buttons(bool stop, bool undo_all);

// The settings as the controls' own search state, for searching again
// (F3, a table's Ctrl+N): a wildcard search continues as the regular
// expression it stands for, so "?", "*" and "**" keep their meaning.
void search_state_take(const SearchSettings& settings, SearchState& state);

// The settings every editbox shares.
SearchSettings& search_settings_global();

// Test hook: runs with the window open, before it waits (a window it leaves
// open is cancelled when headless). Returns the previous hook.
using SearchWindowHook = void (*)(SearchReplaceWindow& window);
SearchWindowHook search_window_hook_set(SearchWindowHook hook);

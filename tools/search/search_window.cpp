// The search and replace window: its controls, the checks of Begin, the
// settings it edits.
#include "tools/search/tw_search_window.h"

#include <algorithm>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_regex.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_ini.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// Null until search_window_hook_set installs one; before_loop tests it before calling.
SearchWindowHook g_search_window_hook = nullptr;

constexpr int32_t kSearchTextLimit = 4096;
constexpr int32_t kSearchHistoryLimit = 25;

// Copies the box's text by its counted length. A length of zero or less gives an empty string
// without touching the character pointer.
std::u16string box_wide(Editbox* box) {
  String text;
  box->text_get_wide(text);
  const int n = text.length_wide();
  return n > 0 ? std::u16string(text.w_str(), static_cast<size_t>(n)) : std::u16string();
}

void box_wide_set(Editbox* box, const std::u16string& text) { box->text_set_wide(text.c_str()); }

// Gives the data value attached to the focused entry, not its position in the list. The two differ
// in the direction list: its second entry, "Forward from beginning", sits at index 1 but yields 2.
// With no entry focused, or an index past the end, the result is -1, which callers must handle
// before casting to an enum.
int32_t chosen_data(Combobox* box) {
  const int32_t index = box->entry_focused();
  if (index < 0 || index >= static_cast<int32_t>(box->list.entries.size())) return -1;
  return box->list.entries[static_cast<size_t>(index)].data;
}

// The box's text at the top of its remembered texts, the oldest beyond
// the limit dropped.
void history_remember(Combobox* box) {
  box->history_add();
  auto& entries = box->list.entries;
  // Entries run from newest to oldest, so cutting the tail drops the oldest. With a limit of 25
  // and 26 entries, only the one at index 25 goes.
  if (static_cast<int32_t>(entries.size()) > box->history_limit) {
    entries.erase(entries.begin() + box->history_limit, entries.end());
  }
}

// The reverse of chosen_data: finds the entry carrying this data and chooses it. Data that no
// entry carries falls back to the first entry, so the list does not stay without a choice.
void choose_data(Combobox* box, int32_t data) {
  const int32_t index = box->list.index_of_data(data);
  box->entry_choose(index < 0 ? 0 : index);
}

}  // namespace

SearchReplaceWindow::SearchReplaceWindow() {
  title_set("Search and Replace");
  settings_section = "Search";
  settings_parts = ToolSettingsPart::Position;
  help_file_set("tarnwick.kpxc");
  help_topic_set("search and replace");
  icon_set(&g_picture_search);
  size_set(85, 19);
  // Begins the search even when the boxes are multi-line; multiline_set changes the button's
  // tooltip to name this key.
  hotkey_add(kKeyEnter, KeyModifier::Ctrl, kCommandOk);
  // Escape closes it, as Ctrl+F4 does.
  state_words().flags2 |= kState2EscCloses;
  help_hotkey_add();
  controls_make();
}

SearchReplaceWindow::~SearchReplaceWindow() { dialog_clear(); }

void SearchReplaceWindow::controls_make() {
  form.groupbox_add(LayoutFlag::NewRow, "Search", nullptr, nullptr);
  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Search text:");
  search_box = form.combobox_add_wide(LayoutFlag::None);
  combobox_limits_set(*search_box, kSearchTextLimit, kSearchHistoryLimit);
  search_box->remembers = true;
  search_box->balloon_help_set("Search Text", "The string to search for.", nullptr);
  case_sensitive = form.checkbox_add(LayoutFlag::NewRow, "Case sensitive");
  case_sensitive->balloon_help_set("", "If checked, upper and lower case letters are treated as different characters.",
                                   nullptr);
  whole_word = form.checkbox_add(LayoutFlag::None, "Whole word");
  whole_word->balloon_help_set(
      "",
      "If checked, matches within a word are ignored.  In other words, a match is ignored if it occurs before or "
      "after a letter, number, or underscore.",
      nullptr);
  advanced = form.checkbox_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Advanced mode:");
  advanced->balloon_help_set("", "If checked, you may choose an advanced method for searching.", nullptr);
  advanced_mode = form.drop_list_add(LayoutFlag::None);
  advanced_mode->balloon_help_set("",
                                  "An advanced method for searching.  A question mark (?) matches any one character.  "
                                  "An asterisk (*) matches any zero or more characters.",
                                  nullptr);
  // The data values are the numbers of SearchAdvancedMode, since search_choices_read casts them
  // straight back. None (0) has no entry because the unticked "Advanced mode" box stands for it.
  advanced_mode->list.entry_add("Question Mark", 1, nullptr, ListAddFlag::None);
  advanced_mode->list.entry_add("Asterisk", 2, nullptr, ListAddFlag::None);
  advanced_mode->list.entry_add("Question Mark + Asterisk", 3, nullptr, ListAddFlag::None);
  advanced_mode->list.entry_add("Regular Expressions", 4, nullptr, ListAddFlag::None);
  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Direction: ");
  direction = form.drop_list_add(LayoutFlag::None);
  direction->balloon_help_set("", "Determines where the search starts and which direction it goes.", nullptr);
  // The data values are the numbers of SearchDirection and must stay equal to them. They are
  // deliberately not in sequence here (0, 2, 1, 3): the screen order groups forward before
  // backward, so code must read the data and not the index.
  direction->list.entry_add("Forward from here", 0, nullptr, ListAddFlag::None);
  direction->list.entry_add("Forward from beginning", 2, nullptr, ListAddFlag::None);
  direction->list.entry_add("Backward from here", 1, nullptr, ListAddFlag::None);
  direction->list.entry_add("Backward from end", 3, nullptr, ListAddFlag::None);
  form.container_close();

  form.groupbox_add(LayoutFlag::NewRow, "Replace", nullptr, nullptr);
  replace = form.checkbox_add(LayoutFlag::NewRow, "Replace occurrences with:");
  replace->balloon_help_set(
      "", "If checked, this will be a search and replace operation instead of just a search operation.", nullptr);
  replace_box = form.combobox_add_wide(LayoutFlag::NewRow);
  combobox_limits_set(*replace_box, kSearchTextLimit, kSearchHistoryLimit);
  replace_box->remembers = true;
  replace_box->balloon_help_set("Replace Text", "The string to replace the search string with.", nullptr);
  prompt = form.checkbox_add(LayoutFlag::NewRow, "Prompt on replace");
  prompt->balloon_help_set(
      "", "If checked, the user is prompted before replacing each occurrence of the search string.", nullptr);
  replace_all = form.checkbox_add(LayoutFlag::None, "Replace all");
  replace_all->balloon_help_set("",
                                "If checked, all occurrences of the search string are replaced.  If unchecked, only "
                                "the first occurrence is replaced.",
                                nullptr);
  form.container_close();

  option1 = form.checkbox_add(LayoutFlag::NewRow, "Option 1");
  option2 = form.checkbox_add(LayoutFlag::None, "Option 2");

  begin = form.button_add_picture(LayoutFlag::NewRow | LayoutFlag::CentreRow, "Begin", &g_picture_ok);
  begin->commands.main = kCommandOk;
  begin->balloon_help_set("Begin", "Begin the search.", "Enter");
  ButtonControl* cancel = form.button_add_picture(LayoutFlag::None, "Cancel", &g_picture_cancel);
  cancel->commands.main = kCommandCancel;
  cancel->balloon_help_set("Cancel", "Abort without searching.", nullptr);
  ButtonControl* help = form.button_add_picture(LayoutFlag::None, "Help", &g_picture_help);
  help->commands.main = kCommandHelp;
  help->balloon_help_set("Help", "Display the help file.", nullptr);
  focus_default_set(begin);
  form.focus_control = search_box;
}

// Prepares the settings, fills the controls from them and only then creates the window. The
// settings object is kept by pointer and written again by settings_take, so it must outlive the
// window's run. Returns true if a window already exists or its creation succeeds.
bool SearchReplaceWindow::setup(WindowBase* owner_window, SearchSettings& settings, FlagWord<SearchWindowFlag> flags,
                                const char16_t* title, const std::u16string& initial) {
  settings_ = &settings;
  flags_ = flags;
  // Loading comes first, so that the flags and the initial text below override what was stored.
  if (!flags_.has(SearchWindowFlag::NoSettings)) settings.load_save(false);
  // Set afresh on each opening from the flags alone; NoReplace wins when both flags are given.
  settings.replace = flags_.has(SearchWindowFlag::Replace) && !flags_.has(SearchWindowFlag::NoReplace);
  if (flags_.has(SearchWindowFlag::DirectionReset)) settings.direction = SearchDirection::ForwardFromHere;
  // An initial text that is empty or contains a line break is ignored, and the search text already
  // in the settings stays.
  if (!initial.empty() && initial.find(u'\n') == std::u16string::npos && initial.find(u'\r') == std::u16string::npos) {
    settings.search_text = initial;
  }
  if (settings.replace) icon_set(&g_picture_replace);
  if (title) title_set_wide(title);
  controls_fill();
  owner_link_set(owner_window ? owner_window->root_owner() : nullptr);
  return hwnd() || create(state_words().style.with(WindowStyle::KeepSize));
}

void SearchReplaceWindow::controls_fill() {
  const SearchSettings& s = *settings_;
  box_wide_set(search_box, s.search_text);
  box_wide_set(replace_box, s.replacement);
  case_sensitive->checked_set(s.case_sensitive);
  whole_word->checked_set(s.whole_word);
  advanced->checked_set(s.advanced_mode != SearchAdvancedMode::None);
  // With no advanced mode the disabled list still shows its first choice, so ticking the box later
  // gives a valid mode (1) at once and not -1.
  choose_data(advanced_mode, s.advanced_mode == SearchAdvancedMode::None ? 1 : static_cast<int32_t>(s.advanced_mode));
  choose_data(direction, static_cast<int32_t>(s.direction));
  if (flags_.has(SearchWindowFlag::NoDirection)) direction->enable(false);
  replace->checked_set(s.replace);
  prompt->checked_set(s.prompt_on_replace);
  replace_all->checked_set(s.replace_all);
  option1->checked_set(s.option1);
  option2->checked_set(s.option2);
}

void SearchReplaceWindow::multiline_set(bool wrap) {
  for (Combobox* box : {search_box, replace_box}) {
    box->multiline_set(true);
    box->word_wrap_set(wrap);
  }
  begin->balloon_help_set("Begin", "Begin the search.", "Ctrl+Enter");
}

// Records the selection that each incremental search starts from and that closing restores.
// Clearing the key makes the next call search even if the text and options equal those used on an
// earlier target. A null target switches incremental searching off.
void SearchReplaceWindow::target_attach(Editbox* target) {
  target_ = ControlRef(target);
  incremental_key_.clear();
  if (!target) return;
  target_anchor_ = target->selection_start();
  target_caret_ = target->selection_end();
}

// Searches the target once with the window's current choices, from the
// selection it had when the window opened; nothing is said when nothing is
// found.
void SearchReplaceWindow::incremental_search() {
  auto* target = static_cast<Editbox*>(target_.get());
  if (!target || target->is_password()) return;
  // A fresh object, so the caller's settings stay untouched while the user types. Its replace
  // field keeps the default false, and search_choices_read does not set it, so this run only
  // searches.
  SearchSettings now;
  search_choices_read(now);
  // What the search depends on; an unchanged key searches nothing again.
  std::u16string key = now.search_text;
  // Three characters are appended to the text: the two check boxes as a sum from 0 to 3, the mode
  // and the direction. "ab" with case sensitive and whole word ticked, no advanced mode and
  // forward from here gives "ab300". As the suffix has a fixed length, two different combinations
  // cannot share a key.
  key += static_cast<char16_t>(u'0' + (now.case_sensitive ? 1 : 0) + (now.whole_word ? 2 : 0));
  key += static_cast<char16_t>(u'0' + static_cast<int32_t>(now.advanced_mode));
  key += static_cast<char16_t>(u'0' + static_cast<int32_t>(now.direction));
  if (key == incremental_key_) return;
  incremental_key_ = key;
  // Goes back to the original selection before anything can return early. Otherwise a text that is
  // emptied or no longer found would leave the previous match selected.
  target->selection_set(target_anchor_, target_caret_);
  // The asterisk and regular expression modes have no backward search. ok_veto reports this when
  // the user begins; here it is passed over silently.
  if (now.search_text.empty() || (now.is_backward() && (now.is_regex() || now.uses_asterisk()))) return;
  String text;
  target->text_get_wide(text);
  const int n = text.length_wide();
  std::u16string subject = n > 0 ? std::u16string(text.w_str(), static_cast<size_t>(n)) : std::u16string();
  const int32_t size = static_cast<int32_t>(subject.size());
  // Starts outside the original selection, whichever way it was made. With anchor 8 and caret 3, a
  // forward search starts at 8 and a backward one at 3.
  int32_t from = now.is_backward() ? std::min(target_anchor_, target_caret_) : std::max(target_anchor_, target_caret_);
  if (now.direction == SearchDirection::ForwardFromBeginning) from = 0;
  if (now.direction == SearchDirection::BackwardFromEnd) from = size;
  TextSearchRun found;
  found.position = from;
  SearchRunResult result = search_in_text_wide(now, subject, found);
  if (result == SearchRunResult::NotFound) {
    // Once round from the other end, up to where it began.
    found = TextSearchRun();
    found.position = now.is_backward() ? size : 0;
    result = search_in_text_wide(now, subject, found);
    // The second pass may only report matches from the part the first did not cover. With `from`
    // at 4, a forward match at 3 of length 2 ends at 5 and is rejected, while one at 2 ends at 4
    // and is accepted. Going backward, a match starting before `from` is rejected.
    if (result == SearchRunResult::Done &&
        (now.is_backward() ? found.position < from : found.position + found.match_length > from)) {
      result = SearchRunResult::NotFound;
    }
  }
  // Also covers a pattern that does not compile, as a half-typed regular expression often does,
  // and a search stopped by the match limit. The original selection then stays in place.
  if (result != SearchRunResult::Done) return;
  target->selection_set(found.position, found.position + found.match_length);
  target->caret_reveal();
}

// Restores the target's selection whatever the outcome, so a search started after Begin sets out
// from where the user was and not from the last incremental match. Dropping the reference makes
// any later incremental_search return at once.
void SearchReplaceWindow::closing() {
  if (auto* target = static_cast<Editbox*>(target_.get())) target->selection_set(target_anchor_, target_caret_);
  target_ = ControlRef();
  ToolDialog::closing();
}

// A null caption leaves that check box's text as it is.
void SearchReplaceWindow::option_captions_set(const char* first, const char* second) {
  if (first) option1->text_set(first);
  if (second) option2->text_set(second);
}

bool SearchReplaceWindow::run_modal() { return modal_loop() == kExitOk; }

// Brings the enabled and hidden states in line with the check boxes and flags, then runs the
// incremental search. That last call makes a changed option search again, while the key in
// incremental_search keeps unrelated changes from doing so.
void SearchReplaceWindow::control_dependencies_apply() {
  ToolDialog::control_dependencies_apply();
  // `begin` is the last control member that controls_make assigns, so once it is set the other
  // control pointers used below are set too.
  if (!begin) return;
  const bool replacing = replace->checked_get() && !flags_.has(SearchWindowFlag::NoReplace);
  replace->enable(!flags_.has(SearchWindowFlag::NoReplace));
  replace_box->enable(replacing);
  prompt->enable(replacing && !flags_.has(SearchWindowFlag::PromptDisabled));
  replace_all->enable(replacing);
  // Each flag rules out one state: OptionsWhileSearching disables the boxes while replacing,
  // OptionsWhileReplacing while only searching. With neither flag they are enabled in both states,
  // with both flags in neither.
  const bool options_on = !(flags_.has(SearchWindowFlag::OptionsWhileSearching) && replacing) &&
                          !(flags_.has(SearchWindowFlag::OptionsWhileReplacing) && !replacing);
  option1->enable(options_on);
  option2->enable(options_on);
  // The caller's option boxes only where asked for.
  option1->hidden_set(!flags_.has(SearchWindowFlag::Option1));
  option2->hidden_set(!flags_.has(SearchWindowFlag::Option2));
  advanced_mode->enable(advanced->checked_get());
  begin->enable(!box_wide(search_box).empty());
  incremental_search();
}

// Begin: the checks, in order, each refusing at its control; then the
// controls go into the settings (saved unless NoSettings).
bool SearchReplaceWindow::ok_veto() {
  const std::u16string text = box_wide(search_box);
  // An advanced list without a choice gives -1, which passes the checks below and is turned into
  // None by search_choices_read.
  const int32_t mode = advanced->checked_get() ? chosen_data(advanced_mode) : 0;
  const int32_t way = flags_.has(SearchWindowFlag::NoDirection) ? 0 : chosen_data(direction);
  const bool backward = way == 1 || way == 3;
  if (mode == 2 || mode == 3) {
    if (backward) {
      control_error_show(nullptr, direction, "The asterisk wildcard can only be used in the forward direction.");
      return true;
    }
    // A single asterisk at either end is refused, but a doubled one stands for a literal "*" and
    // is let through. "*ab" and "ab*" fail, "**ab" and "ab**" pass, and a lone "*" fails both
    // tests.
    const bool bad_start = text.size() >= 1 && text[0] == u'*' && !(text.size() >= 2 && text[1] == u'*');
    const bool bad_end = text.size() >= 1 && text.back() == u'*' && !(text.size() >= 2 && text[text.size() - 2] == u'*');
    if (bad_start || bad_end) {
      control_error_show(nullptr, search_box, "The search string cannot begin or end with an asterisk wildcard.");
      return true;
    }
  }
  if (mode == 4) {
    if (backward) {
      control_error_show(nullptr, direction, "Regular expressions are only supported in the forward direction.");
      return true;
    }
    // Compiled only to test the syntax and to obtain the error text; the object is discarded and
    // the settings keep the expression as typed.
    Regex regex;
    if (!regex.compile_wide(text.c_str(), 0)) {
      String message("The regular expression is not legal syntax.\n\n");
      String detail;
      wide_string_to_multibyte(regex.error_text(), &detail, 65001, "?", 0);
      message.append_string(detail);
      error_show(message.c_str(), "Error");
      search_box->focus_request();
      return true;
    }
  }
  settings_take();
  return false;
}

// The remembered texts of the two boxes, read when the controls exist and
// written when the window closes; UTF-16 texts keep lists of their own.
void SearchReplaceWindow::own_settings_exchange(VarStore& store) {
  const bool wide = flags_.has(SearchWindowFlag::Wide);
  // A list is one value with its texts on lines of their own: escaped, so
  // that it stays one line of the file.
  auto* ini = dynamic_cast<IniStore*>(&store);
  const bool escaped_before = ini && ini->escaped;
  if (ini) ini->escaped = true;
  search_box->list_state_exchange(store, wide ? "Search2" : "Search");
  replace_box->list_state_exchange(store, wide ? "Replace2" : "Replace");
  if (ini) ini->escaped = escaped_before;
}

// Shared by settings_take and incremental_search, so both see the same choices. It writes only the
// search fields and leaves the replacement, the prompts and the options of `s` alone.
void SearchReplaceWindow::search_choices_read(SearchSettings& s) const {
  s.search_text = box_wide(search_box);
  s.case_sensitive = case_sensitive->checked_get();
  s.whole_word = whole_word->checked_get();
  const int32_t mode = advanced->checked_get() ? chosen_data(advanced_mode) : 0;
  // The range test must come before the cast: chosen_data can return -1, which is no
  // SearchAdvancedMode. The direction below is guarded likewise and falls back to ForwardFromHere.
  s.advanced_mode = mode >= 0 && mode <= 4 ? static_cast<SearchAdvancedMode>(mode) : SearchAdvancedMode::None;
  const int32_t way = flags_.has(SearchWindowFlag::NoDirection) ? 0 : chosen_data(direction);
  s.direction = way >= 0 && way <= 3 ? static_cast<SearchDirection>(way) : SearchDirection::ForwardFromHere;
}

// Writes the controls into the caller's settings, and saves them last so that the file gets the
// complete set.
void SearchReplaceWindow::settings_take() {
  SearchSettings& s = *settings_;
  search_choices_read(s);
  s.replacement = box_wide(replace_box);
  s.replace = replace->checked_get() && !flags_.has(SearchWindowFlag::NoReplace);
  history_remember(search_box);
  // The replacement text is stored above in any case, but enters the remembered texts only when it
  // is going to be used.
  if (s.replace) history_remember(replace_box);
  s.prompt_on_replace = prompt->checked_get();
  s.replace_all = replace_all->checked_get();
  s.option1 = option1->checked_get();
  s.option2 = option2->checked_get();
  if (!flags_.has(SearchWindowFlag::NoSettings)) s.load_save(true);
}

void SearchReplaceWindow::before_loop() {
  if (g_search_window_hook) g_search_window_hook(*this);
  // The hook may have closed or even destroyed the window, so is_alive must be tested before any
  // member is read. Without a screen nobody could end the modal loop, hence the cancel.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

// Only a wildcard search changes the text it hands over; plain texts and regular expressions pass
// as typed, with whole-word matching left to the option.
void search_state_take(const SearchSettings& settings, SearchState& state) {
  state.options.set(SearchOption::MatchCase, settings.case_sensitive);
  std::u16string text = settings.search_text;
  if (settings.is_regex()) {
    state.mode = SearchMode::RegularExpression;
    state.options.set(SearchOption::WholeWord, settings.whole_word);
  } else if (settings.uses_question_mark() || settings.uses_asterisk()) {
    // The pattern bounds whole words itself.
    text = search_pattern_build(settings, nullptr);
    state.mode = SearchMode::RegularExpression;
    state.options.remove(SearchOption::WholeWord);
  } else {
    state.mode = SearchMode::Plain;
    state.options.set(SearchOption::WholeWord, settings.whole_word);
  }
  state.text.assign_wide(text.c_str(), static_cast<int>(text.size()));
}

// Created at the first call and kept until the program ends, so callers may hold the reference. A
// change made through it is seen by every other user.
SearchSettings& search_settings_global() {
  static SearchSettings settings;
  return settings;
}

// Returning the previous hook lets a caller put it back when done, so hooks can be nested. Passing
// null removes the hook.
SearchWindowHook search_window_hook_set(SearchWindowHook hook) {
  SearchWindowHook previous = g_search_window_hook;
  g_search_window_hook = hook;
  return previous;
}

// Editbox: searching its text. The search and replace window (a tool
// window, reached through the control services) sets the program's search
// state; where this build has no such window, a prompt asks for the text.
// Continuing a search runs the engine from the selection on, forwards or
// backwards; wildcards and regular expressions go forwards only. A password
// field is never searched: where a text is found would tell its characters.
#include "controls/editbox/tw_edit_search.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/services/tw_control_services.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

// The window's modes.
constexpr int32_t kSearchFindOnly = 2;
// A bit added to the mode 0, 1 or 2, so it must not overlap those values.
constexpr int32_t kSearchWideText = 0x80;
constexpr int32_t kSearchPromptLimit = 1024;

// Null when the control has no window; the callers pass it on as it is.
WindowBase* search_owner(Control* control) { return control->window() ? control->window()->dialog_owner() : nullptr; }

void search_error(Control* control, const char16_t* text) {
  error_box_show_wide(search_owner(control), &g_picture_search, text, u"Search");
}

}  // namespace

bool Editbox::search_disabled() const { return edit_options2.has(EditOption2::NoSearch); }

// Runs the search window and, when it asks for a search, goes on to search_again. That one may
// come back here when nothing is found, so the two call each other.
void Editbox::search_open(const String& initial_wide) {
  if (!is_usable() || search_disabled() || is_password()) return;
  // A reference to state that outlives this call: a read-only text clears the replace request
  // itself, not just a local copy.
  bool& replace = edit_search_replace_requested();
  if (is_read_only()) replace = false;
  int32_t mode = is_read_only() ? kSearchFindOnly : (replace ? 1 : 0);
  if (is_wide()) mode |= kSearchWideText;
  // True when the search may span lines and the editbox does not keep CR LF pairs, so the window
  // is told to use a single LF.
  bool single_lf = is_multi_line() && setting_bool_get(kSettingMultilineSearch) && !crlf_kept();
  SearchState& state = edit_search_state();
  // Set or cleared at each opening from this editbox and setting; search_again reads it later from
  // the same state.
  state.options.set(SearchOption::LineBreaksNormalized, is_multi_line() && setting_bool_get(kSettingMultilineSearch));
  ControlRef self(this);
  bool search = false;
  ServiceResult shown = control_services().search_replace_run(this, state, mode, single_lf, initial_wide, search);
  if (!self.alive()) return;
  if (shown == ServiceResult::NotAvailable) {
    // No window in this build: the text alone, found as it is typed.
    String value = initial_wide;
    bool accepted = false;
    // The prompt can outlive the editbox, so self is tested again before the search goes on.
    // Cancelling or an empty text leaves the search state's text as it was.
    if (control_services().text_prompt(search_owner(this), u"Search", u"Enter the text to search for:", value,
                                       kSearchPromptLimit, accepted) != ServiceResult::Done ||
        !self.alive() || !accepted || value.length == 0) {
      return;
    }
    // Only the text is replaced; the mode and the options of the last search stay in force.
    state.text = value;
    search = true;
  }
  if (search) search_again(false);
}

void Editbox::search_open_with_selection(bool replace) {
  // The request must be stored before search_open, which reads it to choose the mode.
  edit_search_replace_requested() = replace;
  String selected;
  if (selection_marked()) selected_text_get_wide(selected);
  search_open(selected);
}

// True means a match was found and selected. With no search text yet it opens the search instead
// and returns false, even if that search then finds something.
bool Editbox::search_again(bool reverse) {
  if (is_password()) return false;
  SearchState& state = edit_search_state();
  if (state.text.length == 0) {
    search_open_with_selection(false);
    return false;
  }
  // Both refusals come before the text is touched, so a backward search that can't run changes
  // nothing.
  if (reverse && (state.mode == SearchMode::Wildcards || state.mode == SearchMode::WildcardsAcrossLines)) {
    search_error(this, u"Sorry, an asterisk wildcard cannot be used in the reverse direction.");
    return false;
  }
  if (reverse && state.mode == SearchMode::RegularExpression) {
    search_error(this, u"Sorry, regular expressions cannot be used in the reverse direction.");
    return false;
  }
  // Line breaks are brought to one form, CR LF or LF, so that those in the search text can match.
  // The work is done on a copy, and the text is replaced only if something changed; the caret is
  // then clamped because the length may differ.
  if (is_multi_line() && state.options.has(SearchOption::LineBreaksNormalized)) {
    String units = text;
    int changes = crlf_kept() ? (is_wide() ? units.normalize_crlf_wide() : units.normalize_crlf())
                              : (is_wide() ? units.normalize_lf_wide() : units.normalize_lf());
    if (changes > 0) {
      text_replace_whole(std::move(units), text_width);
      caret_clamp();
      invalidate();
    }
  }
  // Starting beyond the selection keeps the current match from being found again: with 5 to 8
  // selected, a forward search starts at 8 and a backward one at 5.
  int32_t from = reverse ? selection_start() : selection_end();
  int32_t start = 0, length = 0;
  ControlRef self(this);
  switch (edit_search_find(*this, state, from, reverse, &start, &length)) {
    case SearchResult::Found:
      // The ends are swapped for a backward search: a match of length 3 at 5 is set as (5, 8)
      // forwards and (8, 5) backwards.
      reverse ? selection_set(start + length, start) : selection_set(start, start + length);
      caret_reveal();
      return true;
    case SearchResult::BadPattern:
      search_error(this, u"The regular expression is not valid.");
      return false;
    case SearchResult::TooMuchWork:
      search_error(this, u"The search was stopped: the regular expression needs too much work on this text.");
      return false;
    case SearchResult::NotFound:
      break;
  }
  // With a search window on offer, it is opened again with the same text in place of a message.
  if (control_services().search_replace_offered()) {
    search_open(state.text);
  } else if (self.alive()) {
    String message;
    message.assign_wide(u"No occurrences of \"");
    message.append_string(state.text);
    message.append_wide(u"\" were found.");
    search_error(this, message.w_str());
  }
  return false;
}

// Searches with a state of its own, so the text and options that search_again continues with stay
// untouched. It runs forwards from the selection's end and shows no message; a bad pattern returns
// false just like no match.
bool Editbox::find(const String& wide_text, FlagWord<SearchOption> flags) {
  if (is_password()) return false;
  SearchState once;
  once.text = wide_text;
  once.options = flags;
  int32_t start = 0, length = 0;
  if (edit_search_find(*this, once, selection_end(), false, &start, &length) != SearchResult::Found) return false;
  selection_set(start, start + length);
  caret_reveal();
  return true;
}

// The result tells whether the id is a search command, not whether anything was found.
bool Editbox::command_search(int32_t id) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::Search:
      search_open_with_selection(false);
      return true;
    case CommandId::SearchReplace:
      search_open_with_selection(true);
      return true;
    case CommandId::SearchContinue:
      search_again(false);
      return true;
    default:
      return false;
  }
}

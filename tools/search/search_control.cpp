// Searching and replacing in an editbox with the user in the loop.
#include <string>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_message_window.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_sound.h"
#include "tools/search/tw_search_window.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

// Finds or replaces text in an editbox, showing matches and asking the user where needed.
// search_in_control copies the box's text, works out direction and starting place from the
// settings and the selection, then takes one of three paths: a plain find, a replacement in one
// go, or a walk that asks at each match. Matching is left to search_in_text_wide, which knows
// nothing of the control, so its positions are turned into selections and inserts here. The
// editbox may be gone when a message box returns, so a ControlRef is tested before further work on
// it.
WindowBase* control_owner(Control& control) {
  return control.window() ? control.window()->dialog_owner() : nullptr;
}

std::u16string editbox_text(Editbox& editbox) {
  String text;
  editbox.text_get_wide(text);
  const int n = text.length_wide();
  return n > 0 ? std::u16string(text.w_str(), static_cast<size_t>(n)) : std::u16string();
}

void search_notice(Editbox& editbox, const std::string& text, const char* title) {
  if (WindowBase* owner = control_owner(editbox)) owner->message_box(text.c_str(), title, MessageFlag::None, &g_picture_search);
}

// The next match from a position (forward), wrapping once to the start
// when `wrap`; a match at or past `limit` after wrapping counts as none.
SearchRunResult next_match(const SearchSettings& settings, const std::u16string& text, int32_t from, bool wrap,
                           int32_t limit, TextSearchRun& found) {
  SearchSettings search = settings;
  // With replace off, search_in_text_wide only reads its text; the copy exists because that
  // parameter is not const.
  search.replace = false;
  std::u16string copy = text;
  found.position = from;
  SearchRunResult result = search_in_text_wide(search, copy, found);
  if (result != SearchRunResult::NotFound || !wrap) return result;
  found.position = search.is_backward() ? static_cast<int32_t>(text.size()) : 0;
  result = search_in_text_wide(search, copy, found);
  // A wrapped forward match must end at or before the limit: with a limit of 5, a match at 3 of
  // length 2 ends at 5 and counts, while one of length 3 ends at 6 and does not. Backward, the
  // match must start at or after the limit.
  if (result == SearchRunResult::Done &&
      (search.is_backward() ? found.position < limit : found.position + found.match_length > limit)) {
    return SearchRunResult::NotFound;
  }
  return result;
}

// The end of a run that found nothing (more); true when the user chose
// Revise, offered only when nothing was found at all.
bool not_found_report(const SearchSettings& settings, Editbox& editbox, bool found_before) {
  if (!settings.offer_revise || found_before) {
    search_notice(editbox, found_before ? "No more occurrences have been found." : "No occurrences have been found.",
                  "Search");
    return false;
  }
  // The editbox may be closed while the box is open, so Revise counts only when the control is
  // still there; answer 1 is the second button.
  ControlRef self(&editbox);
  const std::vector<String> buttons = {String("OK"), String("`Revise~!~Change the search parameters.")};
  const int answer = message_box_buttons_show("No occurrences have been found.", "Search", buttons,
                                              MessageFlag::DefaultFirst, control_owner(editbox), &g_picture_search);
  return self.alive() && answer == 1;
}

}  // namespace

// The answers are button indexes, and callers test them as fixed numbers: 0 Yes, 1 No, 2 Stop, 3
// Undo All. That holds only while undo_all is passed together with stop; without Stop, Undo All
// would become 2.
std::vector<String> replace_prompt_buttons(bool stop, bool undo_all) {
  std::vector<String> buttons = {String("`Yes~!~Replace the occurrence."), String("`No~!~Ignore the occurrence.")};
  if (stop) buttons.push_back(String("`Stop~!~Ignore the occurrence, and stop searching."));
  if (undo_all) buttons.push_back(String("Undo All~!~Stop, and undo all replacements that have been made."));
  return buttons;
}

SearchRunResult search_in_control(SearchSettings& settings, Editbox& editbox, ControlSearchRun& run, bool reverse) {
  run = ControlSearchRun();
  // Where a text is found would tell a password's characters.
  if (editbox.is_password()) return SearchRunResult::NothingToDo;
  if (settings.search_text.empty()) return SearchRunResult::NothingToDo;
  std::u16string text = editbox_text(editbox);
  int32_t from = reverse ? editbox.selection_start() : editbox.selection_end();
  // Starting from the beginning applies to one run: the caller's settings are turned to "from
  // here", so the next call goes on from the selection instead of finding the first match again.
  if (settings.direction == SearchDirection::ForwardFromBeginning) {
    from = 0;
    settings.direction = SearchDirection::ForwardFromHere;
  } else if (settings.direction == SearchDirection::BackwardFromEnd) {
    from = static_cast<int32_t>(text.size());
    settings.direction = SearchDirection::BackwardFromHere;
  }
  SearchSettings active = settings;
  if (reverse) {
    active.direction = settings.is_backward() ? SearchDirection::ForwardFromHere : SearchDirection::BackwardFromHere;
  }
  // search_in_text_wide refuses a regular expression or a "*" backward, so the run ends here with
  // a sound. The test follows the reversal, so a forward search run in reverse is caught too.
  if (active.is_backward() && (active.is_regex() || active.uses_asterisk())) {
    system_sound_hand_play();
    return SearchRunResult::NothingToDo;
  }
  if (active.is_backward()) from = editbox.selection_start();

  if (!active.replace) {
    TextSearchRun found;
    const SearchRunResult result = next_match(active, text, from, true, from, found);
    if (result == SearchRunResult::Done) {
      if (active.is_backward()) {
        editbox.selection_set(found.position + found.match_length, found.position);
      } else {
        editbox.selection_set(found.position, found.position + found.match_length);
      }
      editbox.caret_reveal();
      editbox.focus_request();
    } else if (result == SearchRunResult::NotFound) {
      if (not_found_report(active, editbox, false)) return SearchRunResult::Revise;
    } else if (result == SearchRunResult::TooMuchWork) {
      search_notice(editbox, "The search was stopped: the pattern needs too much work on this text.", "Search");
    }
    return result;
  }

  // This stands after the find path, so searching works in a read-only box and only replacing is
  // refused.
  if (editbox.is_read_only()) return SearchRunResult::NothingToDo;
  if (!active.prompt_on_replace) {
    // Every replacement at once: one change of the text, one undo step.
    std::u16string changed = text;
    TextSearchRun pass;
    pass.position = from;
    SearchRunResult result = search_in_text_wide(active, changed, pass);
    if ((active.replace_all || pass.replacements == 0) && from > 0 && result != SearchRunResult::MissingSubpattern &&
        result != SearchRunResult::TooMuchWork) {
      // Then once from the start up to where the run began (replacing the
      // first only: when nothing was found after it).
      std::u16string head = changed.substr(0, static_cast<size_t>(from));
      TextSearchRun wrap;
      const SearchRunResult head_result = search_in_text_wide(active, head, wrap);
      if (head_result == SearchRunResult::Done) {
        // The first pass copies everything before `from` unchanged, so that part of `changed` can
        // be cut off by length and exchanged. With "a b a", `from` 2 and "a" to "xx", the first
        // pass gives "a b xx", the head "a " becomes "xx ", and together they make "xx b xx" with
        // 2 replacements.
        changed = head + changed.substr(static_cast<size_t>(from));
        pass.replacements += wrap.replacements;
        result = SearchRunResult::Done;
      } else if (head_result == SearchRunResult::MissingSubpattern || head_result == SearchRunResult::TooMuchWork) {
        result = head_result;
      }
    }
    // The editbox has not been written yet, so a failure in either pass leaves its text as it was.
    if (result == SearchRunResult::MissingSubpattern) {
      error_box_show_wide(control_owner(editbox), &g_picture_search,
                          u"The replacement string refers to a substring (e.g. \"$1\") that does not exist.",
                          u"Error");
      return result;
    }
    if (result == SearchRunResult::TooMuchWork) {
      search_notice(editbox, "The search was stopped: the pattern needs too much work on this text.", "Search");
      return result;
    }
    if (pass.replacements == 0) {
      if (not_found_report(active, editbox, false)) return SearchRunResult::Revise;
      return SearchRunResult::NothingReplaced;
    }
    editbox.text_set_undoable_wide(changed.c_str(), true);
    editbox.caret_set(std::min<int32_t>(pass.position, static_cast<int32_t>(changed.size())), true);
    run.replacements = pass.replacements;
    search_notice(editbox,
                  std::to_string(pass.replacements) + " replacement" + (pass.replacements == 1 ? " was" : "s were") +
                      " made.",
                  "Search");
    return SearchRunResult::Done;
  }

  // One occurrence at a time, asking before each.
  const std::u16string original = text;
  int32_t position = from;
  bool found_any = false;
  // After wrapping to the start the run ends where it began; `limit`
  // follows that place as replacements before it change the text's length.
  bool wrapped = false;
  int32_t limit = 0;
  for (;;) {
    TextSearchRun found;
    SearchRunResult result = next_match(active, text, position, false, position, found);
    if (result == SearchRunResult::TooMuchWork) return result;
    if (result == SearchRunResult::Done && wrapped && found.position + found.match_length > limit) {
      result = SearchRunResult::NotFound;
    }
    if (result == SearchRunResult::NotFound && !wrapped && from > 0) {
      wrapped = true;
      limit = from;
      position = 0;
      continue;
    }
    if (result != SearchRunResult::Done) {
      if (not_found_report(active, editbox, found_any)) return SearchRunResult::Revise;
      return run.replacements > 0 ? SearchRunResult::Done : SearchRunResult::NothingReplaced;
    }
    found_any = true;
    editbox.selection_set(found.position, found.position + found.match_length);
    editbox.caret_reveal();
    // Compared by content, not by the replacement count, so replacing text with itself does not
    // offer Undo All.
    const bool changed = text != original;
    const std::vector<String> buttons = replace_prompt_buttons(active.replace_all, active.replace_all && changed);
    ControlRef self(&editbox);
    const int answer = message_box_buttons_show("Replace this occurrence?", "Search and Replace", buttons, MessageFlag::None,
                                                control_owner(editbox), &g_picture_replace);
    if (!self.alive()) return SearchRunResult::StoppedWithNone;
    if (answer == 1) {
      ++run.ignored;
      position = found.position + std::max(found.match_length, 1);
      if (!active.replace_all) return SearchRunResult::NothingReplaced;
      continue;
    }
    if (answer == 3) {
      editbox.text_set_undoable_wide(original.c_str(), true);
      editbox.caret_set(found.position, true);
      return SearchRunResult::AllUndone;
    }
    if (answer != 0) return run.replacements > 0 ? SearchRunResult::StoppedAfterReplacing : SearchRunResult::StoppedWithNone;
    // Yes: this occurrence only.
    SearchSettings one = active;
    one.replace_all = false;
    std::u16string next = text;
    TextSearchRun replaced;
    // The same pattern started at the match's own place meets the same match, now with its
    // replacement worked out in `next`.
    replaced.position = found.position;
    const SearchRunResult r = search_in_text_wide(one, next, replaced);
    if (r == SearchRunResult::MissingSubpattern) {
      error_box_show_wide(control_owner(editbox), &g_picture_search,
                          u"The replacement string refers to a substring (e.g. \"$1\") that does not exist.",
                          u"Error");
      return r;
    }
    if (r != SearchRunResult::Done) return r;
    // replaced.position is the place just after the new text, and nothing before the match
    // changed, so the difference is the length of the replacement: a match at 4 replaced by
    // "horse" gives 9 - 4 = 5.
    const int32_t inserted = static_cast<int32_t>(replaced.position - found.position);
    String piece;
    const std::u16string part = next.substr(static_cast<size_t>(found.position), static_cast<size_t>(inserted));
    piece.assign_wide(part.c_str(), static_cast<int>(part.size()));
    editbox.text_insert(std::move(piece), InsertFlag::Wide, InsertSelect::CaretAfter);
    text = editbox_text(editbox);
    // Once wrapped, replacements lie before the limit and move it: with a limit of 10, 3 units
    // replaced by 5 make it 12. Before wrapping they lie after `from` and leave it alone.
    if (wrapped) limit += inserted - found.match_length;
    ++run.replacements;
    // Going on after the inserted text keeps a replacement from being searched itself; replacing
    // "a" with "aa" would otherwise keep finding its own output.
    position = found.position + inserted + (found.match_length == 0 ? 1 : 0);
    if (!active.replace_all) return SearchRunResult::Done;
  }
}

// The listbox's key map: moving the focus (Up, Down, Page Up, Page Down,
// Home, End, a letter typed), extending a multiple selection with Shift,
// moving the focused entry with Alt, selecting all or none, searching,
// pasting lines as entries, Space, Insert, Delete, and Enter and Escape
// reported to the owners and the window. Keys the list leaves go on to the
// window (an Enter nobody took presses the default button).
// Tests: controls/tests/listbox_input_test.cpp
#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "controls/input/tw_control_input.h"
#include "controls/list/tw_listbox.h"
#include "window/tw_keys.h"

namespace {

bool list_key_is_letter(int32_t key) { return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'); }

// The key's letter in upper case (Ctrl+letter may arrive in either case);
// 0 for any other key.
int32_t list_key_letter(int32_t key) { return list_key_is_letter(key) ? (key & ~0x20) : 0; }

// The clipboard's lines, empty ones left out.
std::vector<String> list_paste_lines(const String& wide) {
  std::vector<String> lines;
  const char16_t* p = wide.w_str();
  const int n = wide.length_wide();
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && p[i] != u'\r' && p[i] != u'\n') continue;
    if (i > start) {
      String line;
      line.assign_wide(p + start, i - start);
      lines.push_back(line);
    }
    start = i + 1;
  }
  return lines;
}

}  // namespace

bool Listbox::key_down(const KeyEvent& event) {
  const int32_t key = event.key;
  const FlagWord<KeyModifier> modifiers = event.modifiers;
  const bool shift = modifiers.has(KeyModifier::Shift), ctrl = modifiers.has(KeyModifier::Ctrl);
  const bool alt = modifiers.has(KeyModifier::Alt);
  const bool multiple = list_flags.has(ListFlag::MultipleSelection);
  ControlRef self(this);

  // An entry being renamed: Enter commits, Escape cancels, the rest goes
  // to its editor.
  if (rename_editor) {
    if (modifiers == KeyModifier::None && (key == kKeyEnter || key == kKeyEsc)) {
      rename_finish(key == kKeyEsc, ListRenameEndFlag::None);
      return true;
    }
    return rename_editor->key_offer(event);
  }

  const int32_t count = static_cast<int32_t>(entries.size());
  const int32_t last = count - 1;
  auto go = [&](int32_t index) {
    if (count > 0) focus_set(std::clamp(index, 0, last), kReasonKey, ListFocusFlag::None);
    return true;
  };

  switch (key) {
    case kKeyPageUp:
    case kKeyPageDown: {
      if (alt) {
        focused_entry_move_by_key(key, modifiers);
        return true;
      }
      const bool up = key == kKeyPageUp;
      if (shift || ctrl) return go(up ? 0 : last);
      const int32_t page = std::max(1, visible_rows_get() - 1);
      const int32_t from = index_invalid(focus_index) ? (up ? 0 : -1) : focus_index;
      return go(up ? from - page : from + page);
    }
    case kKeyUp:
    case kKeyDown: {
      if (alt) {
        focused_entry_move_by_key(key, modifiers);
        return true;
      }
      const bool up = key == kKeyUp;
      const int32_t next = index_invalid(focus_index) ? 0 : focus_index + (up ? -1 : 1);
      if (shift && multiple) {
        // The selection grows by the entry the focus moves to.
        if (count > 0)
          focus_set(std::clamp(next, 0, last), kReasonKey, ListFocusFlag::KeepSelection | ListFocusFlag::SelectToo);
        return true;
      }
      if (shift || ctrl) return go(up ? 0 : last);
      return go(next);
    }
    case kKeyHome:
    case kKeyEnd:
      if (alt) return false;
      return go(key == kKeyHome ? 0 : last);
    case kKeyF1 + 2:  // F3
      if (modifiers != KeyModifier::None) return false;
      search(true);
      return true;
    case kKeyEnter:
      if (modifiers != KeyModifier::None) return false;
      if (list_flags.has(ListFlag::RenameOnEnter)) {
        if (!index_invalid(focus_index)) rename_begin(focus_index, ListRenameFlag::None, kReasonKey);
        return true;
      }
      // Nobody taking it leaves it to the window (the default button).
      return event_raise(kEventEnter);
    case kKeyEsc:
      if (modifiers != KeyModifier::None || !list_flags.has(ListFlag::EscapeReported)) return false;
      return event_raise(kEventEscape);
    case ' ':
      if (modifiers != KeyModifier::None || !multiple) return false;
      if (!index_invalid(focus_index)) entry_toggle(focus_index, kReasonKey);
      return true;
    case kKeyInsert:
      if (modifiers != KeyModifier::None || !list_flags.has(ListFlag::InsertKey)) return false;
      if (!entry_create_by_setting() && self.alive()) input_refused();
      return true;
    case kKeyDelete:
      if (modifiers != KeyModifier::None || !list_flags.has(ListFlag::DeleteKey)) return false;
      entries_remove_selected();
      return true;
    default:
      break;
  }

  if (modifiers == KeyModifier::Ctrl) {
    switch (list_key_letter(key)) {
      case 'A':
        if (!multiple || list_flags.has(ListFlag::NoSelectAllKey)) return false;
        select_all(ListSelectAllFlag::None);
        return true;
      case 'D':
        if (!multiple) return false;
        select_none(ListSelectAllFlag::None);
        return true;
      case 'F':
        search(false);
        return true;
      case 'V':
        return paste_from_clipboard();
      default:
        return false;
    }
  }
  // A letter goes to the first entry that starts with it; a letter no
  // entry starts with is the list's all the same.
  if (modifiers == KeyModifier::None && list_key_is_letter(key)) {
    letter_jump(key);
    return true;
  }
  return false;
}

bool Listbox::paste_from_clipboard() {
  String wide;
  if (!list_flags.has(ListFlag::PasteAllowed) || !window() || !window()->host_clipboard_text_get(wide)) {
    return input_refused();
  }
  const std::vector<String> lines = list_paste_lines(wide);
  if (lines.empty()) return input_refused();
  ControlRef self(this);
  for (const String& line : lines) {
    entry_add(line.w_str(), static_cast<int32_t>(entries.size()), nullptr, ListAddFlag::Wide);
    if (!self.alive()) return true;
  }
  entries_changed();
  return true;
}

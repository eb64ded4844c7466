// Renaming a listbox entry where it stands: an editbox over the entry's row
// holds its text until Enter commits it or Escape (or a focus move in the
// list) cancels it. The window may refuse the start, refuse or adjust the
// result, and hears when the rename started and ended.
#include "controls/rename/tw_rename.h"

#include <algorithm>

#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "system/tw_message_pump.h"
#include "system/tw_sound.h"
#include "window/tw_keys.h"

namespace {

constexpr uint32_t kListRenamePauseMs = 50;

// The entry is shown by its UTF-16 text, or the list keeps UTF-16 texts.
bool list_rename_is_wide(const Listbox& list, int32_t index) {
  const ListboxEntry* e = list.entry_at(index);
  return list.text_mode == ListTextMode::Wide || (e && e->text_wide.length > 0);
}

}  // namespace

bool rename_text_acceptable(const String& text_wide) {
  int n = text_wide.length_wide();
  if (n == 0) return false;
  const char16_t* t = text_wide.w_str();
  for (int i = 0; i < n; ++i) {
    if (t[i] < 0x20 || t[i] == 0x7F) return false;
  }
  return true;
}

bool ListboxRenameEditbox::key_down(const KeyEvent& event) {
  auto* list = static_cast<Listbox*>(list_.get());
  if (list && event.modifiers == KeyModifier::None && (event.key == kKeyEnter || event.key == kKeyEsc)) {
    // The rename ends and this editor with it: nothing of it is touched
    // afterwards.
    list->rename_finish(event.key == kKeyEsc, ListRenameEndFlag::None);
    return true;
  }
  return Editbox::key_down(event);
}

bool Listbox::rename_begin(int32_t index, FlagWord<ListRenameFlag> flags, int32_t focus_reason) {
  ControlHost* host = window();
  if (!host) return false;
  ControlRef self(this);
  if (rename_editor) {
    if (!rename_finish(false, ListRenameEndFlag::None) || !self.alive() || rename_editor) return false;
  }
  if (index_invalid(index)) return false;
  focus_set(index, focus_reason, ListFocusFlag::None);
  if (!self.alive() || index_invalid(index)) return false;
  if (host->host_notices().listbox_rename_starting(this, index)) return false;
  if (!self.alive() || index_invalid(index) || rename_editor) return false;

  entry_reveal(index, 0);
  if (!self.alive()) return false;
  auto* editor = new ListboxRenameEditbox(this);
  rename_editor.reset(editor);
  rename_index = index;
  rename_remove_on_cancel = flags.has(ListRenameFlag::RemoveOnCancel);
  editor->length_limit = value_length_limit;
  editor->font_copy_from(this);
  editor->window_set(host);
  const ListboxEntry& entry = entries[static_cast<size_t>(index)];
  if (list_rename_is_wide(*this, index)) {
    editor->text_set_wide(entry.text_wide.length > 0 ? entry.text_wide.w_str() : display_text_get(index).w_str());
  } else {
    editor->text_set(entry.text.c_str());
  }
  editor->rect_set(entry_rect(index));
  editor->display_set(true);
  // The editbox selects its whole text as it takes the focus.
  editor->focus_request();
  if (!self.alive()) return false;
  invalidate();
  scrollbar.enable(false);
  host->host_notices().listbox_rename_started(this, index);
  if (flags.has(ListRenameFlag::Wait)) {
    while (self.alive() && rename_editor) message_queue_pump_for(kListRenamePauseMs);
  }
  return true;
}

bool Listbox::rename_finish(bool cancel, FlagWord<ListRenameEndFlag> flags) {
  if (!rename_editor) return true;
  if (rename_guard) return false;
  ControlHost* host = window();
  ControlRef self(this);
  rename_guard = true;
  const int32_t remembered_focus = focus_index;
  const int32_t index = rename_index;

  auto* editor = static_cast<Editbox*>(rename_editor.get());
  String text;
  editor->value_text_get(text);
  if (host && host->host_notices().listbox_rename_ending(this, index, text, true, cancel)) {
    if (self.alive()) rename_guard = false;
    return false;
  }
  if (!self.alive()) return false;

  bool removed = false;
  if (!cancel && !index_invalid(index)) {
    bool wide = list_rename_is_wide(*this, index);
    bool accepted = rename_text_acceptable(text);
    if (accepted && wide) {
      accepted = text_acceptable(text, true);
      if (accepted) wide_text_set(index, text.w_str());
    } else if (accepted) {
      String narrow;
      accepted = wide_string_to_multibyte(text, &narrow, code_page_get(), "?", 0) && text_acceptable(narrow, false);
      if (accepted) text_set(index, narrow.c_str());
    }
    if (!accepted) {
      system_sound_hand_play();
      cancel = true;
    }
  }
  if (cancel && rename_remove_on_cancel && !index_invalid(index)) {
    removed = entry_remove(index, ListRemoveFlag::KeepFocus);
    if (!self.alive()) return false;
  }

  // The editor goes; the list takes its place again.
  std::unique_ptr<Control> gone = std::move(rename_editor);
  gone->focus_release(false);
  gone->display_set(false);
  gone->window_detach();
  gone.reset();
  if (!self.alive()) return false;
  rename_index = -1;
  rename_remove_on_cancel = false;
  scrollbar.enable(true);
  if (!flags.has(ListRenameEndFlag::NoFocusBack)) focus_request();
  if (!self.alive()) return false;
  invalidate();
  if (host) host->host_notices().listbox_rename_ended(this, index, cancel);
  if (!self.alive()) return true;
  if (removed && !entries.empty()) {
    focus_set(std::min<int32_t>(remembered_focus, static_cast<int32_t>(entries.size()) - 1), 0, ListFocusFlag::None);
  }
  if (self.alive()) rename_guard = false;
  return true;
}

// The combobox's drop-down list: opening it in a window of its own placed
// within the monitor's work area (below the field, or above it when the
// work area ends below and there is more room above), closing and
// cancelling it, the drop button, choosing entries into the edit part, the
// history's saved list and "Clear List".
#include <algorithm>

#include "controls/control/tw_control_notices.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/host/tw_control_host.h"
#include "controls/input/tw_control_input.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_varstore.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// The tick reason held while the list is open: drop_open adds it and drop_close takes it away.
constexpr uint32_t kComboTickOpen = 4;
// The command drop_close sends to the window once the list is gone.
constexpr int32_t kComboListClosed = 11550;

}  // namespace

// ---- Placing ----

Rect Combobox::drop_rect_compute(const Rect& field, int list_height, const Rect& work) {
  // Edges are inclusive, so a list of height 80 under a field ending at 119 covers 120 to 199. At
  // least one row of pixels is kept for a zero or negative height.
  list_height = std::max(1, list_height);
  Rect below(field.left, field.bottom + 1, field.right, field.bottom + list_height);
  Rect out = below;
  const int room_below = work.bottom - field.bottom;
  const int room_above = field.top - work.top;
  // Both conditions must hold to go above. With a field from 100 to 119, a height of 80 and a work
  // area from 0 to 150, the list would end at 199 and has 31 below against 100 above, so it takes
  // 20 to 99. With less room above it stays below and is cut off at the work area's edge.
  if (below.bottom > work.bottom && room_above > room_below) {
    out = Rect(field.left, field.top - list_height, field.right, field.top - 1);
  }
  out.left = std::max(out.left, work.left);
  out.top = std::max(out.top, work.top);
  out.right = std::min(out.right, work.right);
  out.bottom = std::min(out.bottom, work.bottom);
  // Nothing is left after clipping, as when the field lies outside the work area. With inclusive
  // edges this rectangle is empty, which drop_place tests for.
  if (out.right < out.left || out.bottom < out.top) return Rect(0, 0, -1, -1);
  return out;
}

// The list lines up with the field alone, so the label's part is taken off.
void Combobox::text_rect_get(Rect& out) {
  out = rect_get();
  rect_without_label(out);
}

// Gives the list its rectangle in canvas coordinates, though the fitting is done on the screen.
// False means there is no window or no room, and drop_open then gives up.
bool Combobox::drop_place() {
  ControlHost* host = window();
  if (!host) return false;
  Rect field;
  text_rect_get(field);
  // As many rows as there are entries, up to rows_visible and never under one: 50 entries with
  // rows_visible 8 give 8 rows, 3 entries give 3.
  const int rows = std::max(1, std::min(static_cast<int>(list.entries.size()), std::max(1, rows_visible)));
  const int height = rows * list.row_height() + 2 * std::max(1, list.border_px()) + 2;
  // Canvas to screen by the control's own offset on the screen.
  const Rect screen_self = rect_screen_get();
  const int dx = screen_self.left - rect_get().left, dy = screen_self.top - rect_get().top;
  Rect field_screen = field;
  field_screen.offset(dx, dy);
  Rect work = rect_unbounded();
  if (!host->host_work_area_get(field_screen, work)) work = rect_unbounded();
  Rect placed = drop_rect_compute(field_screen, height, work);
  if (placed.is_empty()) return false;
  placed.offset(-dx, -dy);
  // DropBusy makes drop_open and drop_close return at once, so nothing set off by the new
  // rectangle can open or close the list midway.
  combo_flags.add(ComboFlag::DropBusy);
  list.rect_set(placed);
  combo_flags.remove(ComboFlag::DropBusy);
  return true;
}

// ---- Opening and closing ----

Combobox::~Combobox() {
  if (!drop_window) return;
  ControlHost* popup = drop_window;
  // The member is emptied before the popup closes, so code run by the closing finds no window to
  // close again. A host that has already gone is not called.
  drop_window = nullptr;
  if (window() && ControlHost::host_is_alive(window())) window()->host_popup_close(&list, popup);
}

void Combobox::focus_given_by_checkbox() {
  if (is_pick_only()) {
    drop_open();
  } else {
    select_on_focus();
  }
}

// Opens in a fixed order: notice, placing, matching the list to the text, window, focus and
// capture, then the notices that it is open. Handlers may destroy the combobox on the way, hence
// the alive checks between the steps.
void Combobox::drop_open() {
  if (list.is_displayed() || !is_usable() || combo_flags.has(ComboFlag::DropBusy)) return;
  ControlRef self(this);
  // Sent before the entries are counted, so a handler can fill an empty list just in time.
  drop_notice(true);
  if (!self.alive() || list.entries.empty()) {
    opened_by_key = false;
    return;
  }
  if (!drop_place() || !self.alive()) return;
  // Held until the focus has moved to the list. Without it, focus_changed would see the combobox
  // lose the focus with its list displayed and cancel the opening.
  combo_flags.add(ComboFlag::DropBusy);
  list.focusable_set(false);
  if (!is_pick_only()) {
    // When the field edits the focused entry, the typed text is written back to that entry before
    // the list shows.
    if (combo_flags.has(ComboFlag::EditsEntry)) {
      if (ListboxEntry* e = list.focused_entry()) {
        if (is_wide()) {
          list.wide_text_set(list.focus_index, text.w_str());
        } else {
          e->text = text;
          // A leftover wide text would win over the new narrow one, since entry_select looks at
          // text_wide first.
          e->text_wide.free();
        }
      }
    } else {
      // Otherwise the list follows the field: the old selection goes and the entry matching the
      // text, if there is one, takes its place.
      for (ListboxEntry& e : list.entries) e.flags.remove(ListEntryFlag::Selected);
      list.focus_index = -1;
      const int32_t match = entry_matching_text();
      if (match >= 0) {
        list.focus_index = match;
        list.entries[match].flags.add(ListEntryFlag::Selected);
      }
    }
  }
  ControlHost* host = window();
  if (host) host->host_balloon_hide();
  if (!self.alive()) return;
  list.state_set(ControlState::NoDisplay, false);
  list.display_set(true);
  if (host) {
    // The list's own window, at the list's place on the screen.
    const Rect screen_self = rect_screen_get();
    Rect screen_list = list.rect_get();
    screen_list.offset(screen_self.left - rect_get().left, screen_self.top - rect_get().top);
    drop_window = host->host_popup_open(&list, screen_list);
  }
  if (!self.alive()) return;
  list.scrollbar_page_update();
  // Remembered after the matching above, so drop_cancel returns to the entry the list opened with.
  focus_at_open = list.focus_index;
  list.focusable_set(true);
  list.keyboard_focus_set(true, false);
  if (!self.alive()) return;
  if (host) host->control_capture_set(&list, true);
  list.relayout();
  list.focus_reveal_mode(0);
  if (!self.alive()) return;
  cursor_set(ControlCursor::Arrow);
  // Cleared before the notices, so a handler may close the list again. They go to the window
  // first, then to the combobox itself, then to its owners.
  combo_flags.remove(ComboFlag::DropBusy);
  tick_reasons_add(kComboTickOpen);
  NoticeWalk walk(this);
  if (ControlHost* w = walk.window()) w->host_notices().control_drop_down_opened(this);
  if (!walk.source_alive()) return;
  notice_drop_down_opened(this);
  walk.owners_until([&](Control* o) {
    o->owner_notices().notice_drop_down_opened(this);
    return false;
  });
}

void Combobox::drop_toggle() {
  if (list.is_displayed()) {
    // A second press on the button gives up the choice, it does not take it.
    drop_cancel();
  } else {
    drop_open();
  }
}

// Only takes the list down: whether the choice stands is up to the caller, choice_take or
// drop_cancel. Does nothing while another opening or closing is under way.
void Combobox::drop_close() {
  if (!list.is_displayed() || combo_flags.has(ComboFlag::DropBusy)) return;
  ControlRef self(this);
  combo_flags.add(ComboFlag::DropBusy);
  // Kept for the repaint at the end, by which time a handler may have placed the list elsewhere.
  const Rect old = list.rect_get();
  ControlHost* host = window();
  if (host) host->control_capture_set(&list, false);
  list.inner_focus_release(false);
  if (list.has_focus()) list.keyboard_focus_set(false, false);
  if (!self.alive()) return;
  list.display_set(false);
  list.state_set(ControlState::NoDisplay, true);
  // The list held the keyboard focus while open; a combobox that still counts as focused takes it
  // back.
  if (has_focus()) keyboard_focus_set(true, false);
  if (!self.alive()) return;
  if (drop_window && host) {
    ControlHost* popup = drop_window;
    drop_window = nullptr;
    host->host_popup_close(&list, popup);
  }
  tick_reasons_remove(kComboTickOpen);
  opened_by_key = false;
  // An append that was asked for but not carried out ends with the list, else the next ordinary
  // choice would be inserted at the caret.
  append_next_choice = false;
  // Sent while DropBusy is still set, so a handler cannot reopen the list from here. The command
  // further down comes after the flag is cleared.
  drop_notice(false);
  if (!self.alive()) return;
  combo_flags.remove(ComboFlag::DropBusy);
  caret_refresh();
  window_command_send(kComboListClosed, 0);
  if (!self.alive()) return;
  invalidate_rect(old);
  window_update();
}

void Combobox::drop_cancel() {
  if (!list.is_displayed()) return;
  ControlRef self(this);
  drop_close();
  if (!self.alive()) return;
  // Puts the focus back where it was at opening, unless that index is no longer valid. Starting
  // from -1 makes focus_set act from a list without focus.
  if (focus_at_open >= 0 && !list.index_invalid(focus_at_open)) {
    list.focus_index = -1;
    list.focus_set(focus_at_open, 0, ListFocusFlag::None);
  } else if (!list.list_flags.has(ListFlag::CheckBoxes)) {
    for (ListboxEntry& e : list.entries) e.flags.remove(ListEntryFlag::Selected);
    list.focus_index = -1;
  }
}

// On a pick-only combobox the whole field acts as the drop button; an editable one leaves the
// press to the editbox.
bool Combobox::left_press(const MouseEvent& event) {
  if (!is_pick_only()) return Editbox::left_press(event);
  if (!is_enabled()) return input_refused();
  ControlRef self(this);
  if (!has_focus()) focus_request();
  if (!self.alive()) return true;
  drop_toggle();
  return true;
}

bool Combobox::do_modes_cancel() {
  if (!list.is_displayed()) return false;
  drop_cancel();
  return true;
}

// ---- The drop button ----

ButtonControl* Combobox::drop_button_get() {
  if (feature_buttons.empty()) return nullptr;
  ButtonControl* b = feature_buttons.front();
  return b->commands.main == command_value(CommandId::ListOpen) ? b : nullptr;
}

// True only when the visibility changed, which lets drop_button_refresh be called after any change
// to the list without a needless layout.
bool Combobox::drop_button_state_update() {
  const bool shown = is_shown() && (combo_flags.has(ComboFlag::DropButtonAlways) || !list.entries.empty());
  const int32_t wanted = shown ? 2 : 0;
  if (wanted == drop_button_state) return false;
  drop_button_state = wanted;
  if (ButtonControl* b = drop_button_get()) {
    b->feature_options.set(FeatureOption::Hidden, !shown);
    b->hidden_set(!shown);
    b->click_focus_set(combo_flags.has(ComboFlag::ClickFocus), false);
  }
  return true;
}

void Combobox::drop_button_refresh() {
  if (!drop_button_state_update()) return;
  ControlRef self(this);
  layout_request();
  if (self.alive()) invalidate();
}

void Combobox::drop_button_icon_refresh() {
  ButtonControl* b = drop_button_get();
  if (!b || !b->has_icon()) return;
  const int glyph = setting_int_get(is_pick_only() ? kSettingBA_Dropdown_S : kSettingBA_Dropdown_D);
  const bool had = b->icon != 0;
  b->icon_set(glyph);
  // One glyph swapped for another needs no new layout, only an icon that appears or vanishes.
  if (is_displayed() && had != (b->icon != 0)) layout_request();
}

// ---- Choosing entries ----

bool Combobox::entry_select(int32_t index) {
  if (list.index_invalid(index)) return false;
  const ListboxEntry& e = list.entries[index];
  if (combo_flags.has(ComboFlag::EntryPicture)) {
    picture_set(e.picture.get());
    glyph_set(e.glyph);
  }
  if (!combo_flags.has(ComboFlag::KeepEditText)) {
    if (!e.text_wide.is_empty()) {
      if (is_wide()) {
        Editbox::do_text_set_wide(e.text_wide.w_str());
      } else {
        text_set_converted_wide(e.text_wide.w_str());
      }
    } else {
      Editbox::do_text_set(e.text.c_str());
    }
  }
  // When focus_set declines and the focus is elsewhere, the entry is marked by hand, so field and
  // list still agree.
  if (!list.focus_set(index, 0, ListFocusFlag::None) && list.focus_index != index) {
    list.focus_index = index;
    list.entries[index].flags.add(ListEntryFlag::Selected);
  }
  invalidate();
  return true;
}

bool Combobox::entry_select_notify(int32_t index, int32_t reason) {
  if (list.index_invalid(index)) return false;
  // Choosing the present entry again succeeds without a notice.
  if (index == list.focus_index) return true;
  ControlRef self(this);
  selection_change_begin(reason);
  if (!self.alive()) return false;
  entry_select(index);
  if (!self.alive()) return true;
  selection_change_end(reason);
  return true;
}

int32_t Combobox::entry_matching_text() {
  // Here the text is read as a decimal number and compared with the entries' values: "12 pt" finds
  // the entry with value 12. A text without a leading number reads as 0.
  if (match_kind == 1) {
    String narrow;
    if (is_wide()) {
      if (!wide_string_to_multibyte(text, &narrow, code_page_get(), "?", 0)) narrow.free();
    } else {
      narrow = text;
    }
    return list.index_of_data(static_cast<int32_t>(std::strtol(narrow.c_str(), nullptr, 10)));
  }
  if (is_wide()) {
    String wanted = text;
    return list.index_of_text_wide(wanted.w_str() ? wanted.w_str() : u"");
  }
  return list.index_of_text(text.c_str());
}

// The edit text stays. Forgetting focus_at_open as well keeps a later drop_cancel from bringing
// the old entry back.
void Combobox::selection_clear(FlagWord<ListSelectAllFlag> flags) {
  list.select_none(flags.with(ListSelectAllFlag::Quiet));
  list.focus_index = -1;
  focus_at_open = -1;
}

// Carries the list's choice into the field, then closes the list. The text is set first, so
// handlers of the closing already find the new one.
void Combobox::choice_take(bool notify) {
  ControlRef self(this);
  if (!combo_flags.has(ComboFlag::KeepEditText)) {
    String chosen;  // UTF-16
    bool wide_chosen = true;
    const ListboxEntry* e = list.entry_at(list.focus_index);
    if (list.list_flags.has(ListFlag::CheckBoxes)) {
      // The checked entries are joined in list order: "Red" and "Blue" give "Red, Blue", and none
      // checked gives an empty text.
      for (int32_t i = 0; i < static_cast<int32_t>(list.entries.size()); ++i) {
        if (!list.entries[i].flags.has(ListEntryFlag::Selected)) continue;
        if (!chosen.is_empty()) chosen.append_wide(u", ");
        chosen.append_string(list.display_text_get(i));
      }
    } else if (e) {
      if (match_kind == 1) {
        // The first number in the entry's text.
        const String& t = e->text;
        // "Size 12 of 40" yields "12"; an entry without digits yields an empty text.
        int i = 0;
        while (i < t.length && !(t.data[i] >= '0' && t.data[i] <= '9')) ++i;
        String digits;
        while (i < t.length && t.data[i] >= '0' && t.data[i] <= '9') digits.append_char(t.data[i++]);
        wide_chosen = false;
        chosen = digits;
      } else {
        chosen = list.display_text_get(list.focus_index);
      }
    }
    if (combo_flags.has(ComboFlag::EntryPicture)) {
      picture_set(e ? e->picture.get() : nullptr);
      glyph_set(e ? e->glyph : 0);
    }
    if (append_next_choice) {
      // The Append button's choice goes in at the caret.
      append_next_choice = false;
      text_insert(std::move(chosen), wide_chosen ? FlagWord<InsertFlag>(InsertFlag::Wide) : InsertFlag::None,
                  InsertSelect::CaretAfter);
    } else if (wide_chosen) {
      if (is_wide()) {
        Editbox::do_text_set_wide(chosen.w_str() ? chosen.w_str() : u"");
      } else {
        text_set_converted_wide(chosen.w_str() ? chosen.w_str() : u"");
      }
    } else {
      Editbox::do_text_set(chosen.c_str());
    }
    if (!self.alive()) return;
  }
  // A list with check boxes stays open for further checks.
  if (!list.list_flags.has(ListFlag::CheckBoxes)) drop_close();
  if (!self.alive()) return;
  invalidate();
  if (notify) selection_changed_notice();
}

// ---- Clearing and the history's list ----

void Combobox::list_clear() {
  list.clear();
  drop_button_refresh();
}

// False when there was nothing to delete or the user declined. Without a window there is no
// question and the list is cleared.
bool Combobox::list_clear_prompt() {
  if (list.entries.empty()) return false;
  ControlHost* host = window();
  if (host && !host->host_confirm("Clear List", "This will delete all entries in the drop-down list.")) return false;
  list_clear();
  return true;
}

bool Combobox::list_state_save_restore(VarStore& store) {
  // Without a name there is no key to store under. The next line answers true, as keeping no
  // history is not a failure.
  if (name().is_empty()) return false;
  if (is_multi_line() || no_history || !remembers) return true;
  // A combobox named "Find" uses the key "FindList".
  String key = name();
  key.append("List", 4);
  if (store.writing) {
    // The current text joins the history before the trimming, so the limit covers it too. With a
    // limit of 10 and 11 entries the last is dropped; a negative limit keeps them all.
    history_add();
    if (history_limit >= 0 && static_cast<int64_t>(list.entries.size()) > history_limit) {
      list.entries.resize(static_cast<size_t>(history_limit));
      if (list.focus_index >= history_limit) list.focus_index = -1;
    }
  }
  const bool done = list_texts_exchange(store, key.c_str());
  if (!store.writing) {
    if (!keep_duplicates) list.duplicates_remove();
    drop_button_refresh();
  }
  return done;
}

bool Combobox::do_options_exchange(VarStore& store) {
  if (name().is_empty()) return false;
  if (remembers && !is_multi_line()) {
    // The two switches are exchanged before the list, because no_history decides whether it is
    // read at all and the sorting should be set before the texts arrive.
    if (no_history_offered) {
      String key = name().concat_cstr("Disabled");
      store.bool_exchange(key.c_str(), &no_history);
    }
    if (!history_sorted_fixed) {
      String key = name().concat_cstr("Sorted");
      store.bool_exchange(key.c_str(), &history_sorted);
    }
    if (!store.writing) list.sorted_set(history_sorted && !history_sorted_fixed);
    list_state_save_restore(store);
  }
  return Editbox::do_options_exchange(store);
}

// For a caller's own key: no history entry is added, nothing is trimmed and duplicates stay.
bool Combobox::list_state_exchange(VarStore& store, const char* name) {
  if (is_multi_line()) return true;
  const bool done = list_texts_exchange(store, name);
  if (!store.writing) drop_button_refresh();
  return done;
}

bool Combobox::list_texts_exchange(VarStore& store, const char* name) {
  // The texts travel as one value, a text a line: a store that keeps its
  // values on lines of their own (an INI file) escapes the breaks, else
  // every entry after the first would be lost.
  const bool breaks_before = store.line_breaks_keep(true);
  const ListValueKind kind_before = list.value_kind;
  // The list's own value kind is swapped out for the exchange and put back afterwards, as is the
  // store's line break setting, so neither change outlives the call.
  list.value_kind = ListValueKind::JoinedTexts;
  const bool done = list.value_exchange_as(store, name);
  list.value_kind = kind_before;
  store.line_breaks_keep(breaks_before);
  return done;
}

void Combobox::entries_set_multistring(const char* block) {
  list.clear();
  // Sorting goes off before the adding, so the entries keep the order of the block.
  list.list_flags.remove(ListFlag::Sorted);
  list.entries_add_multistring(block, ListAddFlag::None);
  list.list_flags.add(ListFlag::FromBlock);
  drop_button_refresh();
}

void Combobox::entries_copy_from(const Combobox& other) {
  list.entries_copy_from(other.list);
  drop_button_refresh();
}

bool Combobox::focus_as_highlight() const {
  return is_pick_only() && skin().normal_background == 13 && !setting_bool_get(kSettingSeparateFocus);
}

void combobox_limits_set(Combobox& box, int32_t text_limit, int32_t entry_limit) {
  box.limit_set(text_limit);
  box.history_limit = entry_limit;
  box.history_sorted = false;
  // Fixing the order makes do_options_exchange skip the stored "Sorted" value, so a saved setting
  // cannot turn sorting back on.
  box.history_sorted_fixed = true;
  box.list.sorted_set(false);
}

// Checking check boxes and radio buttons: the check change with its
// notices, the radio group's exclusion, the state text in the caption,
// the look taken from the settings, and the hotkey.
#include "controls/button/tw_checkbox.h"
#include "controls/control/tw_control_notices.h"
#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// The parts of a check change after the bit flipped, shared by check boxes
// and radios: the notices (by the class), the caption, the redraw and the
// focus. False when the box died on the way.
template <class Notify>
bool checkbox_change_finish(CheckboxControl* box, bool on, FlagWord<CheckSetFlag> flags, bool caption,
                            Notify&& notify) {
  ControlRef self(box);
  if (box->is_displayed()) {
    if (box->check_flags.has(CheckFlag::TableCellRelayout) && box->in_table()) {
      box->layout_request();
      if (!self.alive()) return false;
    }
    if (!flags.has(CheckSetFlag::Quiet)) {
      notify();
      if (!self.alive()) return false;
      if (box->message_id != 0) box->window_command_send(box->message_id, box->order());
      if (!self.alive()) return false;
    }
    if (caption) box->caption_refresh();
    if (!flags.has(CheckSetFlag::NoRedraw)) box->invalidate();
    if (flags.has(CheckSetFlag::MoveFocus)) {
      box->focus_after_check();
      if (!self.alive()) return false;
    }
  }
  if (box->check_flags.has(CheckFlag::NoMark)) box->highlighted_set(on, HighlightFlag::NoRedraw);
  return true;
}

}  // namespace

bool CheckboxControl::check_set(bool on, FlagWord<CheckSetFlag> flags) {
  if (checked_get() == on) return on;
  if (flags.has(CheckSetFlag::RefuseDisabled) && !is_enabled()) return on;
  check_flags.set(CheckFlag::Checked, on);
  checkbox_change_finish(this, on, flags, check_flags.has(CheckFlag::CaptionRefresh), [&] {
    NoticeWalk walk(this);
    check_changed_notice(this, on);
    if (!walk.source_alive()) return;
    walk.owners_until([&](Control* o) {
      o->owner_notices().check_changed_notice(this, on);
      return false;
    });
    if (ControlHost* host = walk.window()) host->host_notices().checkbox_changed(this, on);
  });
  return on;
}

bool RadioControl::check_set(bool on, FlagWord<CheckSetFlag> flags) {
  if (checked_get() == on) return on;
  if (flags.has(CheckSetFlag::RefuseDisabled) && !is_enabled()) return on;
  ControlRef self(this);
  if (on && window()) {
    // The others of the group, in the window's order; any of them may go
    // while it hears of its change.
    std::vector<ControlRef> others;
    for (Control* c = window()->first_control(); c; c = c->next()) {
      if (c != this && c->type() == ControlType::Radio && static_cast<RadioControl*>(c)->group == group) {
        others.emplace_back(c);
      }
    }
    for (const ControlRef& ref : others) {
      if (auto* radio = static_cast<RadioControl*>(ref.get())) {
        radio->check_set(false, flags.without(CheckSetFlag::MoveFocus));
      }
      if (!self.alive()) return on;
    }
    if (checked_get() == on) return on;
  }
  check_flags.set(CheckFlag::Checked, on);
  checkbox_change_finish(this, on, flags, is_transparent(), [&] {
    NoticeWalk walk(this);
    walk.owners_until([&](Control* o) {
      o->owner_notices().notice_radio_changed(this, on);
      return false;
    });
    if (ControlHost* host = walk.window()) host->host_notices().radio_changed(this, on);
  });
  return on;
}

bool CheckboxControl::toggle(FlagWord<CheckSetFlag> flags) {
  if (checked_get() && check_flags.has(CheckFlag::StaysChecked)) return true;
  return check_set(!checked_get(), flags);
}

bool CheckboxControl::shown_checked() const {
  if (!is_enabled()) {
    if (check_flags.has(CheckFlag::DisabledChecked)) return true;
    if (check_flags.has(CheckFlag::DisabledUnchecked)) return false;
  }
  return checked_get();
}

int32_t CheckboxControl::appearance_get() const {
  if (table_cell) return 2;
  if (appearance != -1) return appearance;
  return setting_int_get(type() == ControlType::Radio ? kSettingBorderlessRadios : kSettingBorderlessCheckboxes);
}

void CheckboxControl::do_border_update() {
  // A box whose look comes from the settings keeps the look the layout
  // measured it with (the painting decides from appearance_get); a box
  // given a look of its own, or a table's, takes it here.
  if (appearance == -1 && !table_cell) {
    Control::do_border_update();
    return;
  }
  const int32_t look = appearance_get();
  state_set(ControlState::Borderless, look != 0);
  if (look == 2 || table_cell) transparent_set(true);
  Control::do_border_update();
}

int32_t CheckboxControl::mark_background_element() const {
  return check_flags.has(CheckFlag::RoundMark) ? 73 : 56;  // RadioInterior / CheckmarkBG
}

int32_t CheckboxControl::mark_element() const {
  return check_flags.has(CheckFlag::RoundMark) ? 74 : 57;  // RadioCheckmark / CheckmarkFG
}

bool CheckboxControl::hotkey_test(int32_t character) {
  if (hotkey_char == 0 || character != hotkey_char || !is_usable()) return false;
  toggle(CheckSetFlag::MoveFocus);
  return true;
}

namespace {

// The caption without its hotkey mark (the first backtick before an ASCII
// letter or digit), as UTF-16.
String checkbox_caption_plain(const String& wide) {
  String out = wide;
  const char16_t* p = out.w_str();
  for (int i = 0; p && i + 1 < out.length_wide(); ++i) {
    char16_t next = p[i + 1];
    bool alnum = (next >= u'0' && next <= u'9') || (next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z');
    if (p[i] == u'`') {
      if (alnum) out.remove_range_wide(i, 1);
      break;
    }
  }
  return out;
}

}  // namespace

void CheckboxControl::caption_refresh() {
  if (!check_flags.has(CheckFlag::CaptionRefresh)) {
    checkbox_caption_apply();
    return;
  }
  // The state text shows while checked; unchecked it keeps its room as
  // blanks.
  String shown = state_text;
  if (!checked_get()) {
    for (int i = 0; i < shown.length; ++i) shown.data[i] = ' ';
  }
  if (check_flags.has(CheckFlag::CaptionJoined)) {
    String label;
    if (!wide_string_to_multibyte(checkbox_caption_plain(caption), &label, 1252, "?", 0)) label.free();
    String joined;
    if (state_order == 1) {
      joined.append_string(label);
      joined.append(" ", 1);
      joined.append_string(shown);
    } else {
      joined.append_string(shown);
      joined.append(" ", 1);
      joined.append_string(label);
    }
    shown.take(joined);
  }
  String wide;
  if (!multibyte_to_wide(shown.c_str(), shown.length, &wide, 1252)) wide.free();
  caption_box.text_set_wide(wide.w_str() ? wide.w_str() : u"");
  caption_box.alignment_set(align_2());
}

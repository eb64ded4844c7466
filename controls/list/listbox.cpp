// Listbox members, copies and reports.
#include "controls/list/tw_listbox.h"

#include "controls/control/tw_control_notices.h"
#include "core/tw_codepage_convert.h"

// Flags, picture, glyph, swatch and the other plain values are copied, so the source keeps them;
// only its three strings are emptied.
ListboxEntry::ListboxEntry(ListboxEntry&& other) noexcept
    : flags(other.flags),
      data(other.data),
      word(other.word),
      text(std::move(other.text)),
      text_wide(std::move(other.text_wide)),
      text_data(std::move(other.text_data)),
      picture(other.picture),
      glyph(other.glyph),
      swatch(other.swatch),
      text_x(other.text_x) {
  // Freed explicitly so that the source ends with empty strings whatever the string moves left in
  // it.
  other.text.free();
  other.text_wide.free();
  other.text_data.free();
}

ListboxEntry& ListboxEntry::operator=(ListboxEntry&& other) noexcept {
  // Without this check, assigning an entry to itself would reach the free calls below and wipe its
  // own texts.
  if (this == &other) return *this;
  flags = other.flags;
  data = other.data;
  word = other.word;
  text = std::move(other.text);
  text_wide = std::move(other.text_wide);
  text_data = std::move(other.text_data);
  other.text.free();
  other.text_wide.free();
  other.text_data.free();
  picture = other.picture;
  glyph = other.glyph;
  swatch = other.swatch;
  text_x = other.text_x;
  return *this;
}

Listbox::Listbox() {
  type_set(ControlType::Listbox);
  entry_margins.clear();
  state_set(ControlState::WantsDoubleClicks | ControlState::FillsRowHeight, true);
  options_set(ControlOption::BalloonWithoutHover, true);
  skin_edit().normal_background = 32;     // ListboxBackground
  skin_edit().normal_text = 33;           // ListboxText
  skin_edit().highlight_background = 69;  // Highlight2Background
  skin_edit().highlight_text = 70;        // Highlight2Text
  caption.kind = CaptionKind::Listbox;
  scrollbar.options2_set(ControlOption2::PartOfOwner, true);
  scrollbar.options_set(ControlOption::DisplayManual, true);  // displayed by its list
  subcontrols_register();
}

// Members absent from this list, such as the feature buttons and the drag and rename state, are
// not carried over; the copy starts with their defaults. A new field that a copy must keep has to
// be added here by hand.
Listbox::Listbox(const Listbox& other)
    : Control(other),
      entries(other.entries),
      scrollbar(other.scrollbar),
      caption(other.caption),
      focus_index(other.focus_index),
      anchor_index(other.anchor_index),
      list_flags(other.list_flags),
      value_kind(other.value_kind),
      value_length_limit(other.value_length_limit),
      list_command(other.list_command),
      entry_margins(other.entry_margins),
      list_margins(other.list_margins),
      list_word(other.list_word),
      rows_visible(other.rows_visible),
      hover_index(other.hover_index),
      top_index(other.top_index),
      marker_glyph(other.marker_glyph),
      icon_fraction(other.icon_fraction),
      icon_column(other.icon_column),
      marching_drop(other.marching_drop),
      hint(other.hint),
      owned_texts(other.owned_texts),
      columns(other.columns),
      drag_mode(other.drag_mode),
      mouse_selects(other.mouse_selects),
      hover_tracking(other.hover_tracking),
      text_mode(other.text_mode) {
  for (int i = 0; i < 3; ++i) texts[i] = other.texts[i];
  // Registers the copy's own scrollbar, since the subcontrol is passed by address and must point
  // into this object.
  subcontrols_register();
}

void Listbox::subcontrols_register() { subcontrol_add(&scrollbar); }

int Listbox::window_attach_after(ControlHost* host) {
  scrollbar.window_set(host);
  for (ButtonControl* b : feature_buttons) b->window_set(host);
  return 1;
}

void Listbox::init_check_list() {
  state_set(ControlState::WantsDoubleClicks, false);
  // The flags are added to those already set, while the value kind and the margins below are
  // replaced.
  list_flags.add(ListFlag::MultipleSelection | ListFlag::CheckBoxes | ListFlag::CheckListLook | ListFlag::CheckListClick);
  value_kind = ListValueKind::CheckedEntries;
  entry_margins = Margins{0.1, 0.1, 0.1, 0.1};
}

void Listbox::compact_spacing_set() {
  borderless_set(true);
  entry_margins = Margins{0.15, 0.15, 0.15, 0.15};
}

// The value is the focused entry's narrow text, converted to wide by the list's code page. With no
// valid focus, as in an empty list, the result is empty.
void Listbox::do_value_text_get(String& out) const {
  out.free();
  if (focus_index < 0 || focus_index >= static_cast<int>(entries.size())) return;
  const ListboxEntry& entry = entries[focus_index];
  // Clears whatever a failed conversion may have written, so the caller gets a full text or none.
  if (!string_to_wide(entry.text, &out, code_page_get())) out.free();
}

// The list's own handler runs first, then the owners, then the window, and only the window's
// answer is returned. If the list dies in its own handler, the walk stops with false.
bool Listbox::entry_remove_query(int32_t index) {
  NoticeWalk walk(this);
  notice_entry_removing(this, index);
  if (!walk.source_alive()) return false;
  walk.owners_until([&](Control* o) {
    o->owner_notices().notice_entry_removing(this, index);
    // Returned for every owner, so no owner's handling becomes an answer.
    return false;
  });
  ControlHost* window = walk.window();
  return window ? window->host_notices().list_entry_removing(this, index) : false;
}

// Takes the same route as entry_remove_query: list, owners, window, with the window's answer
// returned.
bool Listbox::entry_removed_notice(int32_t index) {
  NoticeWalk walk(this);
  notice_entry_removed(this, index);
  if (!walk.source_alive()) return false;
  walk.owners_until([&](Control* o) {
    o->owner_notices().notice_entry_removed(this, index);
    return false;
  });
  ControlHost* window = walk.window();
  return window ? window->host_notices().list_entry_removed(this, index) : false;
}

// Sends the notice first, then the query, whose answer is the result; key_down passes it on for
// Enter and Escape. An event raised from inside either handler returns false at once.
bool Listbox::event_raise(int32_t event) {
  if (event_guard_) return false;
  ControlRef self(this);
  event_guard_ = true;
  list_event_notice(event);
  bool handled = false;
  if (self.alive()) handled = list_event_query(event);
  // A handler may destroy the list, so the guard is written only while the object still exists.
  if (self.alive()) event_guard_ = false;
  return handled;
}

// Returns the first match in list order, or -1. With entries "Red" and "red", searching "RED"
// gives 0, but -1 when CompareExact is set. For a wide search the text passed in must be wide too.
int Listbox::entry_find_text(const String& text, bool wide) const {
  bool nocase = !list_flags.has(ListFlag::CompareExact);
  for (size_t i = 0; i < entries.size(); ++i) {
    const String& candidate = wide ? entries[i].text_wide : entries[i].text;
    bool same = wide ? (nocase ? candidate.equals_string_wide_nocase(text) : candidate.equals(text))
                     : (nocase ? candidate.equals_nocase(text) : candidate.equals(text));
    if (same) return static_cast<int>(i);
  }
  return -1;
}

bool Listbox::do_text_set(const char* text) {
  // Null counts as an empty string, so it can match an entry whose narrow text is empty.
  int index = entry_find_text(String(text ? text : ""), false);
  if (index < 0) return false;
  if (list_flags.has(ListFlag::MultipleSelection)) {
    // Adds to the selection: entries already selected stay so, and the focus does not move.
    entries[index].flags.add(ListEntryFlag::Selected);
  } else {
    // Set directly rather than through focus_set, so this function does not itself scroll the
    // entry into view.
    focus_index = index;
  }
  invalidate();
  return true;
}

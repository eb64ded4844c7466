// The plain records of a control: the balloon help texts, the registered
// values, and their share of the root copy.
#include "controls/control/tw_control_attributes.h"

namespace {

// The UTF-16 text kept behind the byte-order mark FF FE, as balloon texts
// hold UTF-16.
String balloon_wide_kept(const char16_t* text) {
  // Null or empty text gives an empty string without the mark, so an empty balloon text stays
  // empty and is not two lone bytes.
  String out;
  if (!text || !*text) return out;
  out.assign("\xFF\xFE", 2);
  String wide;
  wide.assign_wide(text);
  out.append_string(wide);
  return out;
}

}  // namespace

// A null title or hotkey keeps the one already set, while a null description clears the text. A
// caller can therefore change the text alone, but cannot keep the old text by passing null.
void ControlAttributes::balloon_help_set(const char* title, const char* description, const char* hotkey) {
  if (title) balloon_.title = title;
  balloon_.text = description ? description : "";
  if (hotkey) balloon_.hotkey = hotkey;
}

void ControlAttributes::balloon_help_set_wide(const char16_t* title, const char16_t* description,
                                              const char16_t* hotkey) {
  if (title) balloon_.title = balloon_wide_kept(title);
  balloon_.text = balloon_wide_kept(description);
  if (hotkey) balloon_.hotkey = balloon_wide_kept(hotkey);
}

// The unset value counts as registered even when the list is empty; other values are looked for
// one by one.
bool ControlAttributes::has_registered_value(int32_t value) const {
  if (value == kUnsetInt) return true;
  for (int32_t v : registered_values_) {
    if (v == value) return true;
  }
  return false;
}

// Copies member by member, so a new attribute reaches the copy only when it gets a line here. The
// balloon's hotkey is not taken over.
void ControlAttributes::attributes_copy(const ControlAttributes& other) {
  if (&other == this) return;
  identifier_ = other.identifier_;
  balloon_.title = other.balloon_.title;
  balloon_.text = other.balloon_.text;
  balloon_.icon = other.balloon_.icon;
  dependency_ = other.dependency_;
  help_ = other.help_;
  skin_ = other.skin_;
  order_ = other.order_;
  registered_values_ = other.registered_values_;
  align_2_ = other.align_2_;
  no_capture_item_ = other.no_capture_item_;
  unread_.focus_rank = other.unread_.focus_rank;
  unread_.align_1 = other.unread_.align_1;
  unread_.value_slot = other.unread_.value_slot;
  unread_.keep_1 = other.unread_.keep_1;
  unread_.keep_2 = other.unread_.keep_2;
  unread_.tick_label = other.unread_.tick_label;
  unread_.extra_text = other.unread_.extra_text;
  // Not copied but reset: the copy starts as not yet displayed, whatever the source says.
  unread_.displayed_once = false;
}

// Test support: the buttons of a message box that is on the screen, read
// while the box asks its test answer (user_test_message_box_answer_set),
// as the box made them: each caption (a backtick before its access key),
// its tooltip and whether it shows a picture; and the box's check boxes.
#pragma once

#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/messages/tw_message_window.h"
#include "window/tw_window.h"

struct MessageButtonSeen {
  std::u16string caption;
  std::u16string tooltip;
  bool picture = false;  // the button shows a picture beside its caption
  bool operator==(const MessageButtonSeen& other) const {
    return caption == other.caption && tooltip == other.tooltip;
  }
};

// A balloon text held as FF FE and UTF-16, or as 8-bit text.
inline std::u16string message_button_balloon_u16(const String& s) {
  if (s.length >= 2 && static_cast<unsigned char>(s.data[0]) == 0xFF && static_cast<unsigned char>(s.data[1]) == 0xFE)
    return std::u16string(reinterpret_cast<const char16_t*>(s.c_str() + 2), static_cast<size_t>(s.length - 2) / 2);
  return std::u16string(s.c_str(), s.c_str() + s.length);
}

// The buttons of the message window titled `caption`, in their order;
// empty when no such box is open.
inline std::vector<MessageButtonSeen> message_box_buttons_seen(const std::u16string& caption) {
  std::vector<MessageButtonSeen> seen;
  auto* box = dynamic_cast<MessageWindow*>(window_from_hwnd(FindWindowW(nullptr, caption.c_str())));
  if (!box) return seen;
  for (ButtonControl* b : box->buttons) {
    const String& c = b->caption;
    seen.push_back({std::u16string(c.length ? c.w_str() : u"", static_cast<size_t>(c.length_wide())),
                    message_button_balloon_u16(b->balloon().text), b->picture_shown()});
  }
  return seen;
}

// The captions of the check boxes of the message window titled `caption`.
inline std::vector<std::u16string> message_box_checkboxes_seen(const std::u16string& caption) {
  std::vector<std::u16string> seen;
  auto* box = dynamic_cast<MessageWindow*>(window_from_hwnd(FindWindowW(nullptr, caption.c_str())));
  if (!box) return seen;
  for (CheckboxControl* c : box->checkboxes) {
    String text;
    c->text_get_wide(text);
    seen.emplace_back(text.length ? text.w_str() : u"", static_cast<size_t>(text.length_wide()));
  }
  return seen;
}

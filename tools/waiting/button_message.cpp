// The message with buttons of its own: the framework's message window on a
// window system, the default button headless.
#include <cstdio>
#include <memory>

#include "controls/messages/tw_message_window.h"
#include "core/tw_codepage_convert.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tw_framework.h"
#include "window/tw_window.h"

namespace {

// Puts a question with caller-supplied buttons to the user and returns an answer that counts those
// buttons from zero. The overload with separate arguments packs them into a ButtonMessage for the
// other overload, which decides who answers: an installed hook first, then the default when there
// is no window system or no live owner, and otherwise a MessageWindow. The hook is one pointer
// shared by the whole process, so it also answers the abort prompt.
constexpr int kButtonMessageUtf8 = 65001;

ButtonMessageHook g_button_message_hook = nullptr;

void button_message_write(const String& title, const String& text) {
  String title8;
  String text8;
  wide_string_to_multibyte(title, &title8, kButtonMessageUtf8, nullptr, 0);
  wide_string_to_multibyte(text, &text8, kButtonMessageUtf8, nullptr, 0);
  std::fprintf(stderr, "%s\n%s\n", title8.c_str(), text8.c_str());
  std::fflush(stderr);
}

}  // namespace

// Hands back the hook it replaces so that the caller can restore it; null removes the hook.
ButtonMessageHook button_message_hook_set(ButtonMessageHook hook) {
  ButtonMessageHook previous = g_button_message_hook;
  g_button_message_hook = hook;
  return previous;
}

int button_message_show(WindowBase* owner, Picture* picture, const char16_t* title, const String& text,
                        std::initializer_list<const char16_t*> buttons, int default_button) {
  ButtonMessage message;
  message.owner = owner;
  message.picture = picture;
  message.title.assign_wide(title ? title : u"");
  message.text = text;
  message.default_button = default_button;
  for (const char16_t* b : buttons) {
    String button;
    button.assign_wide(b);
    message.buttons.push_back(button);
  }
  return button_message_show(message);
}

int button_message_show(const ButtonMessage& message) {
  // The hook comes before the headless and owner checks, so it answers without a window system
  // too, and its result is returned unchecked.
  if (g_button_message_hook) return g_button_message_hook(message);
  // An index outside the buttons, such as -1, marks no button as default but is still returned
  // when the window closes unanswered, so a caller can tell that from a press.
  const int default_button = message.default_button;
  if (window_system_is_headless() || !WindowBase::is_alive(message.owner)) {
    button_message_write(message.title, message.text);
    return default_button;
  }
  auto box = std::make_unique<MessageWindow>();
  box->buttons_add_wide(message.buttons);
  // Pictures pair with buttons by index; a shorter list or a null entry leaves a button without
  // one.
  for (size_t i = 0; i < message.button_pictures.size() && i < box->buttons.size(); ++i)
    if (message.button_pictures[i]) box->buttons[i]->picture.set_borrowed(message.button_pictures[i]);
  if (message.checkbox_caption && message.checkbox_state)
    box->checkbox_add(message.checkbox_caption, message.checkbox_state, message.checkbox_description);
  // Enter presses the default button.
  if (default_button >= 0 && default_button < static_cast<int>(box->buttons.size())) {
    box->buttons[static_cast<size_t>(default_button)]->default_set(true);
  }
  const int32_t answer = box->show_wide(message.owner, message.text.w_str(), message.title.w_str(),
                                        MessageFlag::Closable, message.picture);
  // Closed from its frame or with Escape: the default button's answer.
  return answer >= 0 && answer < static_cast<int32_t>(message.buttons.size()) ? answer : default_button;
}

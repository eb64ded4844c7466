// The message with buttons of its own that the prompts and waiting windows
// show ("Create", "Open", "Explore", "Copy", "Resume", "Abort"): a title, a
// text, a picture and buttons given as their caption and tooltip joined by
// "~!~" (a backtick in a caption marks the access key).
//
// Headless (nobody can answer) the title and text go to standard error and
// the default button is the answer; on a window system the framework's
// message window shows the text with the buttons (Enter presses the default
// button; closed from its frame or with Escape it answers the default
// button). A test hook can answer instead.
#pragma once

#include <initializer_list>
#include <vector>

#include "core/tw_string.h"

class Picture;
class WindowBase;

struct ButtonMessage {
  WindowBase* owner = nullptr;
  Picture* picture = nullptr;
  String title;                 // UTF-16
  String text;                  // UTF-16
  std::vector<String> buttons;  // UTF-16, "caption~!~tooltip"
  std::vector<Picture*> button_pictures;  // each button's picture (none past the end or null)
  int default_button = 0;       // the answer when nobody can answer
  // An optional check box under the text (8-bit caption and balloon text):
  // the state gives its start and receives its end.
  const char* checkbox_caption = nullptr;
  const char* checkbox_description = nullptr;
  bool* checkbox_state = nullptr;
};

// Shows the message; the index of the button chosen (0 for the first).
// Headless the default button is the answer.
int button_message_show(WindowBase* owner, Picture* picture, const char16_t* title, const String& text,
                        std::initializer_list<const char16_t*> buttons, int default_button = 0);
// The same for a message made whole by the caller (pictures on its buttons).
int button_message_show(const ButtonMessage& message);

// The test hook: answers every message with the index it returns (null:
// the messages are shown as above). Returns the previous hook.
using ButtonMessageHook = int (*)(const ButtonMessage& message);
ButtonMessageHook button_message_hook_set(ButtonMessageHook hook);

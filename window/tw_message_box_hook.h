// The door through which the window system shows message boxes. The boxes
// themselves are framework windows made of controls, which live above this
// library: the controls install a handler here when they start, and the
// error boxes and the window-bound shortcuts of WindowBase hand it a
// request. Without a handler (a program of the window system alone) the
// window manager's plain box answers instead.
//
// Results by kind: a notice, an error box, a report and a system error box
// answer 0; a confirmation, a retry box and a yes/no question answer 1 for
// the positive button and 0 otherwise; a yes/no/cancel question answers 1
// for Yes, 0 for No and -1 for Cancel or closing.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

class Picture;
class WindowBase;

enum class MessageBoxKind : int32_t {
  Notice = 0,       // OK
  Confirm = 1,      // OK and Cancel
  Retry = 2,        // Retry and Abort
  YesNo = 3,
  YesNoCancel = 4,
  Error = 5,        // OK, owned by the owner's root owner
  Report = 6,       // a long text under a header line, OK
  SystemError = 7,  // OK, above all other windows
};

struct MessageBoxRequest {
  MessageBoxKind kind = MessageBoxKind::Notice;
  WindowBase* owner = nullptr;
  Picture* picture = nullptr;  // not owned; null: none
  String title;                // UTF-16
  String text;                 // UTF-16
  String header;               // UTF-16: the report's header line
  uint32_t flags = 0;          // the message window's display flags
};

using MessageBoxHandler = int (*)(const MessageBoxRequest& request);

// Installs the handler (null: the window manager's box again).
void message_box_handler_set(MessageBoxHandler handler);
MessageBoxHandler message_box_handler_get();

// Shows the request through the handler, or the window manager's box, and
// answers as the file comment says.
int message_box_request_run(const MessageBoxRequest& request);

// The flags word of message windows: the bits the callers and the window
// system use.
constexpr uint32_t kMessageDefaultFirst = 0x4;       // the first button is the default
constexpr uint32_t kMessageClosable = 0x10;          // closable from the frame and with Escape
constexpr uint32_t kMessageClosableToo = 0x1000;     // closable from the frame
constexpr uint32_t kMessageNotice = 0x1014;          // every plain notice carries these
constexpr uint32_t kMessageIconMask = 0x3800000;
constexpr uint32_t kMessageIconError = 0x800000;
constexpr uint32_t kMessageIconInformation = 0x1000000;
constexpr uint32_t kMessageIconWarning = 0x1800000;
constexpr uint32_t kMessageIconQuestion = 0x2000000;
constexpr uint32_t kMessageIconAbort = 0x2800000;        // the abort picture, the question's sound
constexpr uint32_t kMessageIconExclamation = 0x3000000;  // the warning picture and sound
constexpr uint32_t kMessageIconAsterisk = 0x3800000;     // the information picture and sound
constexpr uint32_t kMessageUnwrapped = 0x80000;      // the text is laid out without wrapping

// The answer a test set for message boxes (user_test_message_box_answer_set)
// to a box of the caption, text and the window manager's box type (MB_*);
// false when no test answers boxes.
bool message_box_test_answer(const String& caption_wide, const String& text_wide, uint32_t box_type, int* answer);

// A window that must not end the program when it closes (a message box or a
// text window shown while no main window exists) gives up the main window's
// role it took by being created first.
void window_main_role_release(WindowBase* window);

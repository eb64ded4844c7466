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

#include "core/tw_flag_word.h"
#include "core/tw_string.h"

class Picture;
class WindowBase;

// The display flags of a message window, the word every message box takes.
// The icon kinds and the width classes are values under their masks, not
// single bits.
enum class MessageFlag : uint32_t {
  None = 0,
  WideButtonMargins = 0x1,  // buttons' side margins 1.0; the row no lower bound of the width
  BackslashText = 0x2,      // the text box takes backslash as its character option
  DefaultFirst = 0x4,       // the first button is the default
  Closable = 0x10,          // closable from the frame and with Escape
  CheckboxRow = 0x20,       // the check box row counts in the width
  NotClosable = 0x80,       // clears Closable; the buttons start disabled for 3 s
  AutoCloseOk = 0x100,      // closes itself after 30 s with exit code 0
  AutoCloseNo = 0x200,      // closes itself after 30 s with exit code 1
  NoSound = 0x400,
  CopyButtons = 0x800,       // buttons added from now on offer "Copy text to clipboard"
  ClosableToo = 0x1000,      // closable from the frame
  Notice = 0x1014,           // every plain notice carries these: DefaultFirst, Closable, ClosableToo
  Centred = 0x2000,          // heading and text centred
  OwnerFront = 0x4000,       // shown by bringing the owner chain to the front
  NoActivate = 0x8000,       // shown without activating
  ButtonsKeepFont = 0x10000,
  Divider = 0x20000,         // a divider above the buttons
  ButtonGroup = 0x40000,     // the buttons stand in a group box
  Unwrapped = 0x80000,       // the text is laid out without wrapping
  WidthMask = 0x600000,      // width class: 0, narrow, wide, widest
  WidthNarrow = 0x200000,
  WidthWide = 0x400000,
  WidthWidest = 0x600000,
  IconMask = 0x3800000,      // icon kind: none or one of the seven below
  IconError = 0x800000,
  IconInformation = 0x1000000,
  IconWarning = 0x1800000,
  IconQuestion = 0x2000000,
  IconAbort = 0x2800000,        // the abort picture, the question's sound
  IconExclamation = 0x3000000,  // the warning picture and sound
  IconAsterisk = 0x3800000,     // the information picture and sound
  AlignMask = 0xC000000,        // button row alignment 3, 4 or 5
};
template <>
struct FlagEnumTraits<MessageFlag> {
  static constexpr bool enabled = true;
};

// The icon kind of the flags (their value under IconMask; None for none).
constexpr MessageFlag message_icon_kind(FlagWord<MessageFlag> flags) {
  return static_cast<MessageFlag>(flags.word() & flag_bits(MessageFlag::IconMask));
}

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
  FlagWord<MessageFlag> flags;  // the message window's display flags
};

using MessageBoxHandler = int (*)(const MessageBoxRequest& request);

// Installs the handler (null: the window manager's box again).
void message_box_handler_set(MessageBoxHandler handler);
MessageBoxHandler message_box_handler_get();

// Shows the request through the handler, or the window manager's box, and
// answers as the file comment says.
int message_box_request_run(const MessageBoxRequest& request);

// The answer a test set for message boxes (user_test_message_box_answer_set)
// to a box of the caption, text and the window manager's box type (MB_*);
// false when no test answers boxes.
bool message_box_test_answer(const String& caption_wide, const String& text_wide, uint32_t box_type, int* answer);

// A window that must not end the program when it closes (a message box or a
// text window shown while no main window exists) gives up the main window's
// role it took by being created first.
void window_main_role_release(WindowBase* window);

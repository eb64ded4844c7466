// The message boxes: each builds one message window for the call, adds its
// buttons, runs it and maps the pressed button to its answer. They also
// serve the window system's requests (error boxes, reports, the system
// error box and the window shortcuts) once installed.
#include <memory>

#include "controls/messages/tw_message_window.h"
#include "core/tw_codepage_convert.h"

namespace {

// Null gives an empty String, which boxes_text turns into an empty literal, so a box is handed a
// valid pointer either way.
String boxes_wide_of(const char* text) {
  String out;
  if (text) multibyte_to_wide(text, INT_MAX, &out, 1252);
  return out;
}

// The pointer borrows from the String, which must outlive the call it is passed to.
const char16_t* boxes_text(const String& s) { return s.length ? s.w_str() : u""; }

// A message window that may be closed from its frame.
std::unique_ptr<MessageWindow> boxes_window_new() {
  auto w = std::make_unique<MessageWindow>();
  return w;
}

// Runs the box a request asks for. Yes or OK or Retry answers 1, their refusal 0, a cancelled
// three-button box -1; the kinds that only inform answer 0.
int boxes_request_run(const MessageBoxRequest& r) {
  switch (r.kind) {
    case MessageBoxKind::Notice:
      message_box_show_wide(boxes_text(r.title), boxes_text(r.text), r.flags, r.owner, r.picture);
      return 0;
    case MessageBoxKind::Confirm:
      return message_box_confirm(boxes_text(r.title), boxes_text(r.text), r.flags, r.owner, r.picture) ? 1 : 0;
    case MessageBoxKind::Retry:
      return message_box_retry(boxes_text(r.title), boxes_text(r.text), r.flags, r.owner, r.picture) ? 1 : 0;
    case MessageBoxKind::YesNo: {
      // 8-bit through the wide form of the same box.
      auto w = boxes_window_new();
      w->yes_no_buttons_add();
      // The answer is a button index and Yes was added first, so 0 means Yes. No and a closed box
      // both answer 0 here.
      return w->show_wide(r.owner, boxes_text(r.text), boxes_text(r.title), r.flags.with(MessageFlag::DefaultFirst),
                          r.picture) == 0
                 ? 1
                 : 0;
    }
    case MessageBoxKind::YesNoCancel: {
      int answer = message_box_yes_no_cancel_wide(boxes_text(r.title), boxes_text(r.text), r.flags, r.owner, r.picture);
      // The requester knows three answers, so -2 is folded into -1.
      return answer == -2 ? -1 : answer;
    }
    case MessageBoxKind::Error: {
      auto w = boxes_window_new();
      // The constructor sets this flag; clearing it lets the user close the box from its frame. It
      // must be cleared before the box is displayed.
      w->state_words().flags &= ~kStateCloseRefused;
      w->ok_button_add(1);
      w->show_wide(r.owner, boxes_text(r.text), boxes_text(r.title), r.flags, r.picture);
      return 0;
    }
    case MessageBoxKind::Report: {
      auto w = std::make_unique<ReportWindow>();
      w->report.height_lines = 8;
      w->ok_button_add(1);
      w->report_show_wide(r.owner, boxes_text(r.title), boxes_text(r.header), boxes_text(r.text), r.flags,
                          r.picture);
      return 0;
    }
    case MessageBoxKind::SystemError: {
      auto w = boxes_window_new();
      w->state_words().flags &= ~kStateCloseRefused;
      // box_type_get also reports this switch, as MB_TOPMOST.
      w->window_switches().above_all = true;
      w->ok_button_add(1);
      w->show_wide(r.owner, boxes_text(r.text), boxes_text(r.title), r.flags, r.picture);
      return 0;
    }
  }
  // Reached only by a kind outside the cases above.
  return 0;
}

}  // namespace

void message_boxes_install() {
  // Each MessageWindow constructor calls this, so the handler is set only when it is not already
  // in place.
  if (message_box_handler_get() != boxes_request_run) message_box_handler_set(boxes_request_run);
}

// The result is dropped: with a single button there is nothing to tell apart.
void message_box_show_wide(const char16_t* title, const char16_t* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                           Picture* picture) {
  auto w = boxes_window_new();
  // A plain notice may be closed from its frame.
  w->state_words().flags &= ~kStateCloseRefused;
  w->ok_button_add(1);
  w->show_wide(owner, text ? text : u"", title ? title : u"", display_flags.with(MessageFlag::Notice), picture);
}

void message_box_show(const char* title, const char* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                      Picture* picture) {
  String t = boxes_wide_of(title), m = boxes_wide_of(text);
  // t and m stay alive until the box has closed, as the pointers passed point into them.
  message_box_show_wide(boxes_text(t), boxes_text(m), display_flags, owner, picture);
}

bool message_box_confirm_narrow(const char* title, const char* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                                Picture* picture) {
  auto w = boxes_window_new();
  w->ok_button_add(1);
  w->cancel_button_add(1);
  // OK was added first, so index 0 is consent; Cancel (1) and closing (-1) both give false.
  // DefaultFirst also makes a headless run answer 0, so such a run confirms.
  return w->show(owner, text ? text : "", title ? title : "", display_flags.with(MessageFlag::DefaultFirst), picture) == 0;
}

bool message_box_confirm(const char16_t* title, const char16_t* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                         Picture* picture) {
  auto w = boxes_window_new();
  w->ok_button_add(1);
  w->cancel_button_add(1);
  return w->show_wide(owner, text ? text : u"", title ? title : u"", display_flags.with(MessageFlag::DefaultFirst),
                      picture) == 0;
}

// Unlike message_box_confirm, this adds no DefaultFirst: unless the caller passes that flag, a
// headless run answers -1 and the result is false, so a retry loop ends instead of spinning.
bool message_box_retry(const char16_t* title, const char16_t* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                       Picture* picture) {
  auto w = boxes_window_new();
  w->retry_button_add(1);
  w->abort_button_add(1);
  return w->show_wide(owner, text ? text : u"", title ? title : u"", display_flags, picture) == 0;
}

bool message_box_yes_no(const char* title, const char* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                        Picture* picture) {
  auto w = boxes_window_new();
  w->yes_no_buttons_add();
  // True only for the first button, Yes; No and closing are both false.
  return w->show(owner, text ? text : "", title ? title : "", display_flags.with(MessageFlag::DefaultFirst), picture) == 0;
}

// Answers 1 for Yes, 0 for No and -1 for Cancel or a closed box; a result of -2 is passed through
// for the caller to tell apart.
int message_box_yes_no_cancel_wide(const char16_t* title, const char16_t* text, FlagWord<MessageFlag> display_flags,
                                   WindowBase* owner, Picture* picture) {
  // The order of the three adds fixes the indexes tested below: Yes 0, No 1, Cancel 2.
  auto w = boxes_window_new();
  w->yes_button_add(1);
  w->no_button_add(1);
  w->cancel_button_add(1);
  int32_t result =
      w->show_wide(owner, text ? text : u"", title ? title : u"", display_flags.with(MessageFlag::DefaultFirst), picture);
  if (result == 0) return 1;
  if (result == 1) return 0;
  if (result == -2) return -2;
  // Takes Cancel's index 2 as well as the -1 of a box that ended without a button.
  return -1;
}

int message_box_yes_no_cancel(const char* title, const char* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                              Picture* picture) {
  String t = boxes_wide_of(title), m = boxes_wide_of(text);
  return message_box_yes_no_cancel_wide(boxes_text(t), boxes_text(m), display_flags, owner, picture);
}

// Returns the result of show unchanged, an index into buttons when one answered. The flags go
// through as given, so without DefaultFirst a headless run answers -1. With an empty list the box
// gets an OK button when it is displayed.
int message_box_buttons_show(const char* text, const char* title, const std::vector<String>& buttons,
                             FlagWord<MessageFlag> display_flags, WindowBase* owner, Picture* icon) {
  auto w = boxes_window_new();
  w->buttons_add(buttons);
  return w->show(owner, text ? text : "", title ? title : "", display_flags, icon);
}

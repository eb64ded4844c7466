/*
 * Routes a message box request to the installed handler or, without one, to the window manager's
 * box, whose button codes become the answer numbers of the request's kind. Both paths share one
 * handler pointer, read anew for each request, so a change applies from the next box on. Two
 * helpers stand apart from that path: a test's substitute answer and the giving up of the main
 * window's role.
 */
#include "window/tw_message_box_hook.h"

#include <cstring>

#include "core/tw_codepage_convert.h"
#include "platform/presenter.h"
#include "platform/user_test.h"
#include "window/tw_error_box.h"
#include "system/tw_message_pump.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

namespace {

MessageBoxHandler g_message_box_handler = nullptr;

const char16_t* hook_wide_or_empty(const String& s) { return s.length ? s.w_str() : u""; }

// The window manager's box type of a request: its buttons and its icon.
UINT hook_box_type(const MessageBoxRequest& r) {
  UINT type = MB_OK;
  switch (r.kind) {
    case MessageBoxKind::Confirm: type = MB_OKCANCEL; break;
    case MessageBoxKind::Retry: type = MB_RETRYCANCEL; break;
    case MessageBoxKind::YesNo: type = MB_YESNO; break;
    case MessageBoxKind::YesNoCancel: type = MB_YESNOCANCEL; break;
    default: break;
  }
  // Compared as a whole value, since the kinds share bits: IconWarning (0x1800000) contains both
  // IconError (0x800000) and IconInformation (0x1000000).
  switch (message_icon_kind(r.flags)) {
    case MessageFlag::IconError: type |= MB_ICONERROR; break;
    case MessageFlag::IconInformation: type |= MB_ICONINFORMATION; break;
    case MessageFlag::IconWarning: type |= MB_ICONWARNING; break;
    case MessageFlag::IconQuestion: type |= MB_ICONQUESTION; break;
    default: break;
  }
  if (r.kind == MessageBoxKind::Error || r.kind == MessageBoxKind::SystemError) type |= MB_ICONERROR;
  if (r.kind == MessageBoxKind::SystemError) type |= MB_TOPMOST;
  return type;
}

// A dead owner gives null, so the box then opens without an owner.
HWND hook_owner_handle(WindowBase* owner) {
  if (!WindowBase::is_alive(owner)) return nullptr;
  return owner->root_owner()->hwnd();
}

// The plain box of the window manager, its answer mapped to the kind's.
int hook_plain_box_run(const MessageBoxRequest& r) {
  // Reports never reach MessageBoxW; the header is narrowed to code page 1252 because
  // report_box_show takes it as a char string.
  if (r.kind == MessageBoxKind::Report) {
    String header;
    if (r.header.length) wide_to_multibyte(r.header.w_str(), INT_MAX, &header, 1252, nullptr, 0);
    report_box_show(r.owner, r.text, r.title, header.c_str());
    return 0;
  }
  HWND owner = r.kind == MessageBoxKind::SystemError && !r.owner ? nullptr : hook_owner_handle(r.owner);
  int answer = MessageBoxW(owner, hook_wide_or_empty(r.text), hook_wide_or_empty(r.title), hook_box_type(r));
  switch (r.kind) {
    case MessageBoxKind::Confirm: return answer == IDOK ? 1 : 0;
    case MessageBoxKind::Retry: return answer == IDRETRY ? 1 : 0;
    case MessageBoxKind::YesNo: return answer == IDYES ? 1 : 0;
    // Everything but Yes and No gives -1, including the 0 MessageBoxW returns when it fails.
    case MessageBoxKind::YesNoCancel: return answer == IDYES ? 1 : answer == IDNO ? 0 : -1;
    default: return 0;
  }
}

}  // namespace

void message_box_handler_set(MessageBoxHandler handler) { g_message_box_handler = handler; }

MessageBoxHandler message_box_handler_get() { return g_message_box_handler; }

int message_box_request_run(const MessageBoxRequest& request) {
  if (g_message_box_handler) return g_message_box_handler(request);
  return hook_plain_box_run(request);
}

// When no test answers, *answer stays untouched.
bool message_box_test_answer(const String& caption_wide, const String& text_wide, uint32_t box_type, int* answer) {
  UserMessageBoxAnswer test = user_test_message_box_answer_get();
  if (!test) return false;
  std::u16string caption(hook_wide_or_empty(caption_wide));
  std::u16string text(hook_wide_or_empty(text_wide));
  *answer = test(caption, text, box_type);
  return true;
}

void window_main_role_release(WindowBase* window) {
  // Liveness is checked before the handle is read. A null handle must stop here, or it would equal
  // an unset main window handle.
  if (!WindowBase::is_alive(window) || !window->hwnd() || main_window_handle_get() != window->hwnd()) return;
  main_window_handle_set(nullptr);
  if (main_window_get() == window) window_detail::main_window_set(nullptr);
}

#include "window/tw_error_box.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/tw_codepage_convert.h"
#include "platform/presenter.h"
#include "system/tw_error_text.h"
#include "system/tw_user.h"
#include "window/tw_framework.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window.h"

namespace {

bool g_system_error_showing = false;
bool g_low_resources_shown = false;

HWND owner_handle(WindowBase* owner) {
  if (!WindowBase::is_alive(owner)) return nullptr;
  return owner->root_owner()->hwnd();
}

bool presenter_is_headless() { return std::strcmp(user_presenter()->name(), "headless") == 0; }

String wide_of(const char* text, int code_page) {
  String out;
  if (text) multibyte_to_wide(text, INT_MAX, &out, code_page);
  return out;
}

const char16_t* wide_or_empty(const String& s) { return s.length ? s.w_str() : u""; }

}  // namespace

void report_box_show(WindowBase* owner, const String& text_wide, const String& title_wide, const char* header) {
  report_box_show_wide(owner, nullptr, title_wide, wide_of(header, 1252), text_wide);
}

void report_box_show_wide(WindowBase* owner, Picture* picture, const String& title_wide, const String& text_wide,
                          const String& detail_wide) {
  if (!presenter_is_headless() && message_box_handler_get()) {
    // The framework's report window: framed, sized to the screen, its
    // details in a box that scrolls and can be copied.
    MessageBoxRequest request;
    request.kind = MessageBoxKind::Report;
    request.owner = WindowBase::is_alive(owner) ? owner : nullptr;
    request.picture = picture;
    request.title.assign_wide(wide_or_empty(title_wide));
    request.header.assign_wide(wide_or_empty(text_wide));
    request.text.assign_wide(wide_or_empty(detail_wide));
    request.flags = kErrorBoxReportFlags;
    message_box_request_run(request);
    return;
  }
  String body = text_wide;
  body.append_wide(u"\r\n\r\n");
  body.append_wide(wide_or_empty(detail_wide));
  if (presenter_is_headless()) {
    // Nobody can read a report window: its text goes to standard output.
    String utf8;
    wide_to_multibyte(wide_or_empty(title_wide), INT_MAX, &utf8, CP_UTF8, nullptr, 0);
    std::fprintf(stdout, "%s\n", utf8.c_str());
    wide_to_multibyte(body.w_str(), INT_MAX, &utf8, CP_UTF8, nullptr, 0);
    std::fprintf(stdout, "%s\n", utf8.c_str());
    std::fflush(stdout);
    return;
  }
  MessageBoxW(owner_handle(owner), body.w_str(), wide_or_empty(title_wide), MB_OK | MB_ICONERROR);
}

void error_box_show_wide(WindowBase* owner, Picture* picture, const char16_t* text, const char16_t* title) {
  if (WindowBase::is_alive(owner) && owner->hwnd()) {
    window_minimize(owner->hwnd(), false);
    owner->bring_to_front();
  }
  MessageBoxRequest request;
  request.owner = WindowBase::is_alive(owner) ? owner : nullptr;
  request.picture = picture;
  request.title.assign_wide(title && *title ? title : u"Error");
  request.text.assign_wide(text ? text : u"");
  if (request.text.length_wide() > kErrorBoxReportThreshold) {
    request.kind = MessageBoxKind::Report;
    request.header.assign_wide(u"An error has occurred.");
    request.flags = kErrorBoxReportFlags;
  } else {
    request.kind = MessageBoxKind::Error;
    request.flags = kErrorBoxFlags;
  }
  message_box_request_run(request);
}

void error_box_show(WindowBase* owner, Picture* picture, const char* text, const char* title) {
  String text_wide = wide_of(text, CP_ACP);
  String title_wide = wide_of(title, CP_ACP);
  error_box_show_wide(owner, picture, wide_or_empty(text_wide), title_wide.length ? title_wide.w_str() : nullptr);
}

void error_box_show_plain_wide(WindowBase* owner, const char16_t* text, const char16_t* title) {
  error_box_show_wide(owner, nullptr, text, title);
}

void error_box_format(WindowBase* owner, Picture* picture, const char* format, ...) {
  va_list args;
  va_start(args, format);
  String text = String::init_vformat(format, args);
  va_end(args);
  error_box_show(owner, picture, text.c_str(), nullptr);
}

void error_box_format_wide(WindowBase* owner, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  String text = String::init_vformat_wide(format, args);
  va_end(args);
  error_box_show_wide(owner, nullptr, wide_or_empty(text), nullptr);
}

bool system_error_box(const char* caption, WindowBase* owner, Picture* picture, const char* text) {
  String caption_wide = wide_of(caption, 1252);
  String text_wide = wide_of(text, 1252);
  return system_error_box_wide(wide_or_empty(caption_wide), owner, picture, wide_or_empty(text_wide));
}

bool system_error_box_wide(const char16_t* caption, WindowBase* owner, Picture* picture, const char16_t* text) {
  String error = last_error_text_w();
  if (error.length == 0) return false;
  String body;
  if (text && *text) {
    body.assign_wide(text);
    body.append_wide(u"\r\n\r\n");
  }
  body.append_wide(error.w_str());
  if (g_system_error_showing) return true;
  g_system_error_showing = true;
  const char16_t* shown_caption = caption && *caption ? caption : u"System Error";
  if (framework_is_started()) {
    MessageBoxRequest request;
    request.kind = MessageBoxKind::SystemError;
    request.owner = WindowBase::is_alive(owner) ? owner : nullptr;
    request.picture = picture;
    request.title.assign_wide(shown_caption);
    request.text = body;
    request.flags = kErrorBoxFlags;
    message_box_request_run(request);
  } else {
    MessageBoxW(nullptr, body.w_str(), shown_caption, MB_SYSTEMMODAL | MB_ICONERROR);
  }
  g_system_error_showing = false;
  return true;
}

void low_resources_warning() {
  if (g_low_resources_shown) return;
  g_low_resources_shown = true;
  MessageBoxA(nullptr,
              "Warning:  system resources are low.\r\n\r\nThis can be caused by not enough memory, not enough hard "
              "drive space, the computer has not been rebooted in a long time, or a faulty program is leaking "
              "resources.  Your machine may behave strangely until it is rebooted.",
              "Potential Problem", MB_SYSTEMMODAL);
}

bool low_resources_warning_shown() { return g_low_resources_shown; }

// ---- Window-bound boxes ----

void WindowBase::error_show(const char* text, const char* title) { error_box_show(this, nullptr, text, title); }

void WindowBase::error_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  String text = String::init_vformat(format, args);
  va_end(args);
  error_box_show(this, nullptr, text.c_str(), nullptr);
}

namespace {

int window_box_run(WindowBase* owner, MessageBoxKind kind, const String& text_wide, const String& title_wide,
                   FlagWord<MessageFlag> flags, Picture* picture) {
  MessageBoxRequest request;
  request.kind = kind;
  request.owner = owner;
  request.picture = picture;
  request.title = title_wide;
  request.text = text_wide;
  request.flags = flags;
  return message_box_request_run(request);
}

String window_box_wide(const char16_t* text) {
  String out;
  if (text) out.assign_wide(text);
  return out;
}

}  // namespace

void WindowBase::message_box_wide(const char16_t* text, const char16_t* title, FlagWord<MessageFlag> flags, Picture* picture) {
  window_box_run(this, MessageBoxKind::Notice, window_box_wide(text), window_box_wide(title), flags, picture);
}

void WindowBase::message_box(const char* text, const char* title, FlagWord<MessageFlag> flags, Picture* picture) {
  window_box_run(this, MessageBoxKind::Notice, wide_of(text, 1252), wide_of(title, 1252), flags, picture);
}

bool WindowBase::confirm_narrow(const char* text, const char* title, FlagWord<MessageFlag> flags, Picture* picture) {
  return window_box_run(this, MessageBoxKind::Confirm, wide_of(text, 1252), wide_of(title, 1252), flags, picture) == 1;
}

bool WindowBase::confirm(const char16_t* text, const char16_t* title, FlagWord<MessageFlag> flags, Picture* picture) {
  return window_box_run(this, MessageBoxKind::Confirm, window_box_wide(text), window_box_wide(title), flags,
                        picture) == 1;
}

bool WindowBase::yes_no(const char* text, const char* title, FlagWord<MessageFlag> flags, Picture* picture) {
  return window_box_run(this, MessageBoxKind::YesNo, wide_of(text, 1252), wide_of(title, 1252), flags, picture) == 1;
}

int WindowBase::yes_no_cancel(const char* text, const char* title, FlagWord<MessageFlag> flags, Picture* picture) {
  return window_box_run(this, MessageBoxKind::YesNoCancel, wide_of(text, 1252), wide_of(title, 1252), flags,
                        picture);
}

int WindowBase::yes_no_cancel_wide(const char16_t* text, const char16_t* title, FlagWord<MessageFlag> flags, Picture* picture) {
  return window_box_run(this, MessageBoxKind::YesNoCancel, window_box_wide(text), window_box_wide(title), flags,
                        picture);
}

bool WindowBase::retry_box(const char16_t* text, const char16_t* title, FlagWord<MessageFlag> flags, Picture* picture) {
  return window_box_run(this, MessageBoxKind::Retry, window_box_wide(text), window_box_wide(title), flags,
                        picture) == 1;
}

// Error boxes: the plain box for short texts, a report for texts longer than
// 1024 characters, the box that shows the text of the last system error, the
// one-time low-resources warning, and the message-box shortcuts bound to a
// window. They are shown through the message-box door
// (window/tw_message_box_hook.h): the framework's own message windows once
// the controls are running, the window manager's box before. A headless
// program writes them out instead of waiting for a user (a short box on
// standard error, a report on standard output).
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "window/tw_message_box_hook.h"

class Picture;
class WindowBase;

constexpr int kErrorBoxReportThreshold = 1024;  // characters; longer texts become a report
// The message-window flags of the plain error box and of the report.
constexpr MessageFlag kErrorBoxFlags = MessageFlag::Notice | MessageFlag::IconError;
constexpr MessageFlag kErrorBoxReportFlags = kErrorBoxFlags | MessageFlag::Unwrapped;

// UTF-16 texts; a null or empty title becomes "Error". The owner (when
// given) is restored and brought to the front first.
void error_box_show_wide(WindowBase* owner, Picture* picture, const char16_t* text, const char16_t* title);
// 8-bit texts in the ANSI code page.
void error_box_show(WindowBase* owner, Picture* picture, const char* text, const char* title);
void error_box_show_plain_wide(WindowBase* owner, const char16_t* text, const char16_t* title);
void error_box_format(WindowBase* owner, Picture* picture, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void error_box_format_wide(WindowBase* owner, const char16_t* format, ...);

// The system's text of the last error, after the text and an empty line;
// false (nothing shown) when the last error is 0. A box requested while one
// shows is dropped. An empty caption becomes "System Error".
bool system_error_box(const char* caption, WindowBase* owner, Picture* picture, const char* text);
bool system_error_box_wide(const char16_t* caption, WindowBase* owner, Picture* picture, const char16_t* text);

// Once per process: the warning that system resources are low.
void low_resources_warning();
// Whether it was shown (tests).
bool low_resources_warning_shown();

// The report of a long error text: under a header line, owned by the
// owner's root owner. Headless it goes to standard output.
void report_box_show(WindowBase* owner, const String& text_wide, const String& title_wide, const char* header);
// A report window (UTF-16 texts): the text, the details under it in a
// read-only box that scrolls, the picture (may be null) as its icon, and
// OK; owned by the owner's root owner. Headless it goes to standard output.
void report_box_show_wide(WindowBase* owner, Picture* picture, const String& title_wide, const String& text_wide,
                          const String& detail_wide);

// Two text services of the HTML module: plain text turned into a small HTML
// document (escaped text, kept blanks, linked web and e-mail addresses,
// optional wrappers), and file names that mail cannot carry safely turned
// into neutral ones.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// Flags of text_to_html.
constexpr int32_t kTextHtmlNoWebLinks = 0x1;       // do not link web addresses
constexpr int32_t kTextHtmlNoEmailLinks = 0x2;     // do not link e-mail addresses
constexpr int32_t kTextHtmlPre = 0x4;              // wrap in a pre element (with the style)
constexpr int32_t kTextHtmlPreWrap = 0x8;          // wrap in a pre element with "white-space: pre-wrap" added
constexpr int32_t kTextHtmlDiv = 0x10;             // wrap in a div element (with the style)
constexpr int32_t kTextHtmlMonospace = 0x20;       // wrap in a div element with a monospace font family
constexpr int32_t kTextHtmlNewWindow = 0x40;       // links open in a new window
constexpr int32_t kTextHtmlKeepStyle = 0x400;      // keep the style for the outer wrappers; body margin .2em .4em
constexpr int32_t kTextHtmlEscaped = 0x800;        // the text is already HTML-escaped
constexpr int32_t kTextHtmlLinkLimit = 0x1000;     // at most 101 links of each kind
constexpr int32_t kTextHtmlNoBody = 0x2000;        // no body element
constexpr int32_t kTextHtmlNoHtml = 0x4000;        // no html element
constexpr int32_t kTextHtmlUtf16 = 0x8000;         // the text is UTF-16

// Converts plain text into HTML in place (the result is 8-bit ASCII-safe
// text when the input was UTF-16). style: an 8-bit CSS declaration list for
// the wrappers, or null.
void text_to_html(String& text, int32_t flags, const char* style);

// A UTF-16 file name that holds anything but printable ASCII, or one of
// "?%&_<>,:;'|", becomes the 32-digit MD5 of its bytes followed by its
// extension (with the dot); other names stay as they are.
void attachment_name_make_safe(String& name);

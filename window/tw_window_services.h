// Small services windows offer from their menus: the render-speed report
// and the feedback e-mail (opened by the desktop's opener with the link as
// its one argument, never through a shell).
#pragma once

#include <cstdint>

#include "core/tw_string.h"

// The support address a blank feedback address falls back to (the product
// sets it at start-up; empty: none).
void feedback_support_address_set(const String& address);
const String& feedback_support_address_get();
// The "mailto:" link of a new message to the address (blank: the support
// address) with the subject "Feedback - " and the system description, both
// percent-encoded; empty when the address is empty or holds "?", "&" or a
// control character (it could add fields of its own to the message).
String feedback_mail_link(const String& address, const String& system_description);
// The render-speed report for 100 repaints that took t ms ("Frame rate"
// counts at least 1 ms, so a run too fast to measure shows a finite rate).
String render_speed_text(uint32_t elapsed_ms);

// What a control's "Visit" opens for a text (Control::url_visit).
#pragma once

#include <string>

enum class UrlTarget : int {
  Refused = 0,  // nothing is opened (empty, or a scheme that is not opened)
  Web = 1,      // an http or https address (https put in front of a bare one)
  Mail = 2,     // a mailto address
  File = 3,     // a file address: the address is its drive path
};

// Trims blanks at both ends and sorts the text; the address to open goes
// into `address` (empty when refused).
UrlTarget url_visit_target(const std::u16string& text, std::u16string* address);

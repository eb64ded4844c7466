// Small services windows offer from their menus: the render-speed report,
// the feedback e-mail, the dictionary lookup of a word and opening the
// program's folder (each opened by the desktop's opener with the link or
// the folder as its one argument, never through a shell).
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

class WindowBase;

// The online dictionary's address (scheme and host; the product may set
// another) and the page of a word there: the address, "/browse/" and the
// word (UTF-16) percent-encoded as UTF-8.
void dictionary_host_set(const String& address);
const String& dictionary_host_get();
String dictionary_lookup_address(const String& wide_word);
// Opens the word's page in the browser; false (after a message box titled
// "Dictionary Lookup" over the window, when one is given) when it cannot.
bool dictionary_lookup(const String& wide_word, WindowBase* window);
// Opens the program's folder in the file manager; the error sound when
// that fails.
bool program_folder_open();

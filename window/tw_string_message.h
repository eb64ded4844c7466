// String messages: a text handed to a framework window of this process as a
// registered message whose lParam is an atom. (Other processes of the user
// reach a program's window over the per-user socket instead, with the text
// inline: system/tw_single_instance.h.) Texts of up to 253 characters
// travel in the atom's name ("!" + text); longer ones in a temporary file
// whose path the atom names (":" + path). The receiver deletes the atom and
// the file, and gives the text to the window's string_message (8-bit,
// "Tarnwick String Message") or string_message_wide (UTF-16, "Tarnwick
// String Message W") with the command id in wParam.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "platform/user.h"

// The receiving side's reading of an atom's name (n units, no terminator):
// "!" + the text, which becomes 8-bit (wide false) or stays UTF-16 in text;
// or ":" + the path of the file that holds the text, given back in
// file_path (UTF-16) for the caller to read and then delete. The file must
// be one a sender makes (storage/tw_temp_name.h: a "TWT" name with 16 hex
// digits and ".tmp", directly in this user's temporary folder), so that no
// message can make the receiver read or delete any other file. False for
// any other name, with text and file_path empty.
bool string_message_atom_name_parse(const char16_t* name, int n, bool wide, String* text, String* file_path);

// Registers both messages and enters their handlers into the message table
// when they are not there yet.
void string_messages_register();
uint32_t string_message_number(bool wide);

// Posts the 8-bit text (or the UTF-16 text) to a window of this process;
// false for a null or stale window, and then the atom and the file are
// gone again.
bool window_string_post(HWND window, WPARAM id, const String& text);
bool window_string_post_wide(HWND window, WPARAM id, const String& text);

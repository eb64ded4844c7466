// Plain building blocks of the platform's own small windows (the message box
// and the crash report dialog), drawn with the system colours.
#pragma once

#include <string>
#include <vector>

#include "platform/user.h"

// The class name of a plain push button: its window text centred on the
// button face inside a one-pixel frame, grey while the button is disabled, in
// the font given by WM_SETFONT (else the default GUI font); a release of the
// left button over an enabled button posts WM_COMMAND with its id to the
// parent. Registered on first use.
const char16_t* user_plain_button_class();

// A one-pixel frame in the shadow colour along the edges of the rectangle
// (0, 0)-(r.right, r.bottom).
void user_plain_frame_draw(HDC dc, const RECT& r);

// The lines of a text split at line feeds; carriage returns are dropped.
std::vector<std::u16string> user_text_lines(const std::u16string& text);

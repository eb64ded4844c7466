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

// Starts painting a plain control: BeginPaint, the client rectangle filled
// with the background system colour and framed, the font selected (its
// predecessor handed back in old_font for EndPaint's caller to put back)
// and text set to draw transparently in the text system colour.
HDC user_plain_paint_begin(HWND window, PAINTSTRUCT* ps, RECT* client, int background, int text, HGDIOBJ font,
                           HGDIOBJ* old_font);

// The lines of a text split at line feeds; carriage returns are dropped.
std::vector<std::u16string> user_text_lines(const std::u16string& text);

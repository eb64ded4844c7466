// What the path boxes share about their text: trimming, the two widths of
// a path (8-bit in a code page, or "|" and UTF-8; UTF-16), %NAME%
// expansion, and the switch of a box to UTF-16.
#pragma once

#include <cstdint>

#include "core/tw_string.h"

class ButtonControl;
class Control;
class Editbox;

// A blank of a path box's text: space, CR, LF or tab.
bool path_box_blank(char16_t c);
// The text trimmed of blanks at both ends (UTF-16 / 8-bit).
String path_box_trim_wide(const String& wide);
String path_box_trim_narrow(const String& narrow);
// An 8-bit path (code page, or "|" and UTF-8) as UTF-16, and back.
String path_box_widened(const char* path, int code_page);
String path_box_narrowed(const String& wide, int code_page);
// A box's text as UTF-16, trimmed and with %NAME% references expanded from
// the environment (an 8-bit text is expanded before it is widened).
String path_box_text_expanded(const Editbox& box);
// The box's text trimmed, in UTF-16, %NAME% left as typed.
String path_box_text_trimmed(const Editbox& box);
// Switches the box to UTF-16, converting its text in place (a "|" path is
// read as UTF-8); a UTF-16 box stays as it is.
void path_box_widen(Editbox& box);
// The file dialog's filter list (pairs of a display text and its patterns,
// each ended by a NUL, the list by a second NUL) from a box's settings: the
// UTF-16 list when given, else the 8-bit one converted in the code page,
// else a "|"-separated list (as layout texts set it), else "All Files".
String path_box_filter_list(const char16_t* wide_list, const char* narrow_list, const String& bar_list,
                            int code_page);
// Makes the button the box's Browse feature button (its only one): the
// caption "Browse", the command, the balloon text, the browse picture,
// drawn as part of the box.
void path_box_browse_button_setup(Editbox& box, ButtonControl& button, int32_t command, const char* balloon);
// Before a chooser covers the box's window: a balloon shown there (the
// Browse button's) goes, since the window may not lose the focus to the
// chooser to take it away itself.
void path_box_balloon_hide(Control& box);

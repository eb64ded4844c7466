// The fatal-error box: the last word of a program that is about to end.
#pragma once

// Shows a top-most, task-modal error box without owner, with the caption and
// the text, and returns when it is closed. 8-bit texts are in the ANSI code
// page (1252).
//
// There is no window system to show it on yet, and headless nobody could
// answer it: the caption and the text go to standard error instead, each
// followed by "\n", so a batch run never waits on it. The text is converted to
// UTF-8 and otherwise written as it stands (its "\r\n" line breaks included).
void fatal_box_show(const char* caption, const char* text);
void fatal_box_show_wide(const char16_t* caption, const char16_t* text);

// Keystroke macros: the recorder (one for the whole program) and the
// numbered macros kept as keystroke text in "globals.ini", section
// "Macros": "M<n>" holds macro n's keystrokes, "M<n>n" its name (UTF-8),
// "NumMacros" the number of slots (never fewer than 11). Macro 0 is the
// quick macro (Ctrl+Shift+R records, Ctrl+Shift+P plays); macros 1 to 10
// have Shift+Alt+digit and Alt+digit (0 for 10). The editbox records and
// plays them (controls/editbox/editbox_macros.cpp).
#pragma once

#include <vector>

#include "controls/input/tw_keystroke.h"
#include "core/tw_string.h"

using KeystrokeList = std::vector<Keystroke>;

int macro_count();
void macro_count_set(int count);
bool macro_index_valid(int n);
// "M" and n; false for an invalid index.
bool macro_key(int n, String& key);
// The stored text (and, when asked, the name as UTF-16); false for an
// invalid index.
bool macro_text_get(int n, String& text, String* name);
// Stores the text (and the name, UTF-16, when given); false for an invalid
// index.
bool macro_text_set(int n, const String& text, const char16_t* name);
// Reads and parses macro n (appending to the list); false for an invalid
// index.
bool macro_load(int n, KeystrokeList& keystrokes, String* name);
bool macro_save(int n, const KeystrokeList& keystrokes, const char16_t* name);
// Macro 0 has keystrokes.
bool macro_quick_exists();
// "Ctrl+Shift+P" for 0, "Alt+" and the last digit for 1 .. 10, else empty;
// the record shortcuts "Ctrl+Shift+R" and "Shift+Alt+" and the digit.
String macro_play_shortcut(int n);
String macro_record_shortcut(int n);

// ---- The recorder ----
bool macro_recording();
// The macro being recorded; -1 when none is.
int macro_recording_index();
// Stops a running recording (saving it), or starts recording macro n.
void macro_record_toggle(int n);
// Stops a running recording and saves it as macro n, or as the macro
// being recorded when n <= 0.
void macro_record_stop(int n);
// A keystroke typed while recording.
void macro_keystroke_add(int key, int modifiers);

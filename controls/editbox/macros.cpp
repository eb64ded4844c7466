// Keystroke macros: their storage in "globals.ini" and the recorder.
// Tests: controls/tests/macros_test.cpp
#include "controls/editbox/macros.h"

#include <algorithm>

#include "storage/tw_config.h"

namespace {

// Keeps numbered keystroke macros in the global settings and records new ones. Loading and saving
// turn keystroke lists into text and back through the text functions, whose key names come from
// one helper that refuses slot numbers out of range. The recording functions share a single
// recorder, created on first use: toggling empties and starts it, added keystrokes collect in it,
// and stopping writes them to a slot. Keystrokes that arrive while nothing is being recorded are
// dropped.
constexpr const char* kMacroSection = "Macros";
constexpr int kMacroSlotsLeast = 11;

struct Recorder {
  bool recording = false;
  int index = -1;
  KeystrokeList keystrokes;
};

Recorder& recorder() {
  static Recorder r;
  return r;
}

// The last digit of n as text.
String last_digit(int n) {
  String out;
  // The remainder makes slot 10 end in "0", while 3 gives "3". A negative n would fall below '0'.
  out.append_char(static_cast<char>('0' + n % 10));
  return out;
}

}  // namespace

// A stored count can only raise the number of slots: 5 still gives 11, 20 gives 20.
int macro_count() { return std::max(kMacroSlotsLeast, global_int_get(kMacroSection, "NumMacros", 0)); }

void macro_count_set(int count) { global_int_set(kMacroSection, "NumMacros", count); }

bool macro_index_valid(int n) { return n >= 0 && n < macro_count(); }

bool macro_key(int n, String& key) {
  key.free();
  if (!macro_index_valid(n)) return false;
  key.append("M");
  key.append_int(n);
  return true;
}

bool macro_text_get(int n, String& text, String* name) {
  String key;
  text.free();
  if (name) name->free();
  if (!macro_key(n, key)) return false;
  global_string_get(kMacroSection, key.c_str(), &text);
  if (name) {
    // The same key grows from "M3" to "M3n", so the text must be read before this.
    key.append("n");
    global_utf8_string_get(kMacroSection, key.c_str(), name);
  }
  return true;
}

bool macro_text_set(int n, const String& text, const char16_t* name) {
  String key;
  if (!macro_key(n, key)) return false;
  bool ok = global_string_set(kMacroSection, key.c_str(), text.c_str());
  if (name) {
    String wide;
    wide.append_wide(name);
    key.append("n");
    // The write stands before "&& ok" so that the name is stored even when storing the text
    // failed; either failure makes the result false.
    ok = global_utf8_string_set(kMacroSection, key.c_str(), wide) && ok;
  }
  return ok;
}

bool macro_load(int n, KeystrokeList& keystrokes, String* name) {
  String text;
  if (!macro_text_get(n, text, name)) return false;
  Keystroke::list_parse(keystrokes, text);
  return true;
}

bool macro_save(int n, const KeystrokeList& keystrokes, const char16_t* name) {
  if (!macro_index_valid(n)) return false;
  String text;
  Keystroke::list_text(keystrokes, text);
  return macro_text_set(n, text, name);
}

bool macro_quick_exists() {
  String text;
  return macro_text_get(0, text, nullptr) && text.length > 0;
}

namespace {

// The quick macro's shortcut for 0, the prefix and the last digit for 1 to
// 10, else empty.
String macro_shortcut(int n, const char* quick, const char* prefix) {
  if (n == 0) return String(quick);
  String out;
  if (n >= 1 && n <= 10) {
    out.append(prefix);
    out.append_string(last_digit(n));
  }
  return out;
}

}  // namespace

String macro_play_shortcut(int n) { return macro_shortcut(n, "Ctrl+Shift+P", "Alt+"); }

String macro_record_shortcut(int n) { return macro_shortcut(n, "Ctrl+Shift+R", "Shift+Alt+"); }

bool macro_recording() { return recorder().recording; }

int macro_recording_index() { return recorder().recording ? recorder().index : -1; }

void macro_record_stop(int n) {
  Recorder& r = recorder();
  if (!r.recording) return;
  r.recording = false;
  // The toggle passes 0, which selects the slot chosen when recording began.
  macro_save(n <= 0 ? r.index : n, r.keystrokes, nullptr);
}

void macro_record_toggle(int n) {
  Recorder& r = recorder();
  if (r.recording) {
    macro_record_stop(0);
    return;
  }
  r.keystrokes.clear();
  r.index = n;
  r.recording = true;
}

void macro_keystroke_add(int key, int modifiers) {
  Recorder& r = recorder();
  if (r.recording) r.keystrokes.push_back(Keystroke{key, modifiers});
}

/*
 * Carries a text to a window of this process inside a global atom and turns the atom back into the
 * text on arrival. Both posting functions take one path: register the messages, build an atom name
 * from the text, and post the atom in lParam. Both handlers take the reverse path: read and delete
 * the atom, parse its name, load the file if it names one, then call the window's hook. Atom and
 * file belong to the sender until the post succeeds, and to the receiver afterwards.
 */
#include "window/tw_string_message.h"

#include <string>

#include "core/tw_codepage_convert.h"
#include "platform/ipc.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_temp_file.h"
#include "storage/tw_temp_name.h"
#include "window/tw_window.h"
#include "window/tw_window_private.h"

namespace {

// A global atom's name holds at most 255 characters, so 253 plus the one-character prefix fits.
constexpr int kAtomTextMax = 253;

// Returns a reference so that registration can store into it; the number is 0 until then.
uint32_t& number_of(bool wide) {
  static uint32_t narrow_number = 0;
  static uint32_t wide_number = 0;
  return wide ? wide_number : narrow_number;
}

// The atom's name for a text: "!" + text, or ":" + the path of a new
// temporary file holding it. Empty when the file could not be written.
std::u16string atom_name_make(const String& text, bool wide) {
  // The length counts bytes, so a wide text of 506 bytes is 253 units and still travels inline.
  int chars = wide ? text.length / 2 : text.length;
  std::u16string name;
  if (chars <= kAtomTextMax) {
    name = u"!";
    if (wide) {
      name.append(text.w_str(), static_cast<size_t>(chars));
    } else {
      String converted;
      // An empty text skips the conversion and yields the bare name "!", which callers can tell
      // from the empty name that means failure.
      if (chars && !multibyte_to_wide(text.c_str(), chars, &converted, -1)) return {};
      if (chars) name.append(converted.w_str(), static_cast<size_t>(converted.length / 2));
    }
    return name;
  }
  String path;
  // The bytes are written as they are, 8-bit or UTF-16, so the receiver loads them without
  // converting.
  if (!temp_file_create_w(text.c_str(), text.length, &path)) return {};
  name = u":";
  name.append(path.w_str(), static_cast<size_t>(path.length / 2));
  if (name.size() > 255) {
    file_delete_w(path.w_str(), kFileDeleteMissingOk);
    return {};
  }
  return name;
}

// Takes back what a post that failed left behind.
void atom_name_drop(const std::u16string& name) {
  if (!name.empty() && name[0] == u':') file_delete_w(name.c_str() + 1, kFileDeleteMissingOk);
}

bool post_here(HWND window, WPARAM id, const String& text, bool wide) {
  if (!window) return false;
  string_messages_register();
  std::u16string name = atom_name_make(text, wide);
  if (name.empty()) return false;
  ATOM atom = GlobalAddAtomW(name.c_str());
  if (!atom) {
    atom_name_drop(name);
    return false;
  }
  uint32_t message = string_message_number(wide);
  // A failed post reaches no receiver, so the atom and any file must be taken back here.
  if (!(wide ? PostMessageW : PostMessageA)(window, message, id, atom)) {
    GlobalDeleteAtom(atom);
    atom_name_drop(name);
    return false;
  }
  return true;
}

// The receiving side: the text of the atom (deleted here, with its file),
// false when it cannot be read or is not a string message's.
bool atom_text_take(LPARAM lparam, bool wide, String* text) {
  text->free();
  // No atom stands for an empty text, and the window's hook still runs.
  if (!lparam) return true;
  // String atoms lie in 0xC000 to 0xFFFF; smaller values are integer atoms, which carry no text.
  if (lparam < 0xC000 || lparam > 0xFFFF) return false;
  auto atom = static_cast<ATOM>(lparam);
  char16_t name[256];
  UINT n = GlobalGetAtomNameW(atom, name, 256);
  if (!n) return false;
  // The name is already copied, so the atom can go before parsing, and a rejected name leaves no
  // reference behind.
  GlobalDeleteAtom(atom);
  String path;
  if (!string_message_atom_name_parse(name, static_cast<int>(n), wide, text, &path)) return false;
  // Without a path the text came inline and the parser has already filled it in.
  if (path.is_empty()) return true;
  bool read = file_load_w(path.w_str(), text) == kFileSuccess;
  file_delete_w(path.w_str(), kFileDeleteMissingOk);
  if (!read) text->free();
  return read;
}

}  // namespace

LRESULT WindowRoutes::on_string_message(WindowBase* window, WPARAM wparam, LPARAM lparam) {
  String text;
  if (!atom_text_take(lparam, false, &text)) return 0;
  return window->string_message(wparam, text);
}

LRESULT WindowRoutes::on_string_message_wide(WindowBase* window, WPARAM wparam, LPARAM lparam) {
  String text;
  if (!atom_text_take(lparam, true, &text)) return 0;
  return window->string_message_wide(wparam, text);
}

bool string_message_atom_name_parse(const char16_t* name, int n, bool wide, String* text, String* file_path) {
  text->free();
  file_path->free();
  if (!name || n <= 0) return false;
  if (name[0] == u'!') {
    // For an 8-bit text, n == 1 is the bare "!": it succeeds with an empty text and needs no
    // conversion.
    bool ok =
        wide ? text->assign_wide(name + 1, n - 1) : n == 1 || wide_to_multibyte(name + 1, n - 1, text, -1, nullptr, 0);
    if (!ok) text->free();
    return ok;
  }
  if (name[0] != u':' || !temp_file_path_is_generated_w(name + 1, n - 1, nullptr)) return false;
  file_path->assign_wide(name + 1, n - 1);
  return true;
}

void string_messages_register() {
  uint32_t& narrow_number = number_of(false);
  uint32_t& wide_number = number_of(true);
  if (!narrow_number) narrow_number = RegisterWindowMessageA("Tarnwick String Message");
  if (!wide_number) wide_number = RegisterWindowMessageA("Tarnwick String Message W");
  // Each post runs this again, so a number already obtained and a handler already entered are left
  // alone.
  if (narrow_number && !message_handler_get(narrow_number)) {
    message_handler_set(narrow_number, WindowRoutes::on_string_message);
  }
  if (wide_number && !message_handler_get(wide_number)) {
    message_handler_set(wide_number, WindowRoutes::on_string_message_wide);
  }
}

uint32_t string_message_number(bool wide) { return number_of(wide); }

bool window_string_post(HWND window, WPARAM id, const String& text) { return post_here(window, id, text, false); }

bool window_string_post_wide(HWND window, WPARAM id, const String& text) { return post_here(window, id, text, true); }

/*
 * Encodes, sends and answers two kinds of request between processes: an activation, which goes one
 * way, and a string command, which waits for an 8-byte answer. The sending side turns the window
 * class into an instance name and hands the bytes to the ipc layer. The receiving side registers
 * one handler per kind, parses the bytes, drops a request whose class is not in the list that
 * single_instance_claim fills, and then looks for the window. That list sits behind a mutex; the
 * string-command callback is an atomic pointer.
 */
#include "system/tw_single_instance.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/ipc.h"
#include "platform/user.h"

namespace {

// The tag of an activation request on the instance socket.
constexpr uint32_t kSingleInstanceActivate = 0x41435456;  // "ACTV"
// The tag of a string command (a question: it is answered).
constexpr uint32_t kSingleInstanceString = 0x53545243;  // "STRC"

// The classes this process holds.
struct SingleInstanceHeld {
  std::mutex lock;
  std::vector<std::u16string> classes;
};

// Created on first use and never deleted, so the list stays usable for a handler that runs while
// static objects are being destroyed.
SingleInstanceHeld& single_instance_held() {
  static SingleInstanceHeld* held = new SingleInstanceHeld;
  return *held;
}

// The request: a flags byte, a byte that says whether a title follows,
// the class's length in UTF-16 units (u16, little-endian), the class and
// then the title, both UTF-16LE.
std::string single_instance_request(const char16_t* window_class, const char16_t* title, uint32_t flags) {
  // window_class must not be null; find_window_and_activate checks that before it calls. Class
  // "Ab" with title "T" and flags 1 gives ten bytes: 01 01 02 00, then 41 00 62 00, then 54 00.
  std::u16string c(window_class);
  std::string text;
  text += static_cast<char>(flags & kActivateNoFront);
  // Keeps a null title apart from an empty one: for the first the handler passes null to
  // FindWindowW, for the second an empty string.
  text += static_cast<char>(title ? 1 : 0);
  text += static_cast<char>(c.size() & 0xFF);
  text += static_cast<char>((c.size() >> 8) & 0xFF);
  auto put = [&text](const std::u16string& s) {
    for (char16_t u : s) {
      text += static_cast<char>(u & 0xFF);
      text += static_cast<char>(u >> 8);
    }
  };
  put(c);
  if (title) put(title);
  return text;
}

// The caller must have checked that from + 2 * count lies within the text. Going through uint8_t
// keeps a byte such as 0xE9 from being sign-extended where char is signed.
std::u16string single_instance_units(const std::string& text, size_t from, size_t count) {
  std::u16string out;
  for (size_t i = 0; i < count; ++i) {
    size_t at = from + 2 * i;
    out += static_cast<char16_t>(static_cast<uint8_t>(text[at]) | static_cast<uint8_t>(text[at + 1]) << 8);
  }
  return out;
}

void single_instance_request_handle(uint32_t tag, const std::string& text) {
  uint32_t flags = 0;
  bool has_title = false;
  std::u16string window_class, title;
  if (tag != kSingleInstanceActivate || !single_instance_request_read(text, &flags, &window_class, &title, &has_title))
    return;
  {
    // Only the classes this process holds are looked for.
    SingleInstanceHeld& held = single_instance_held();
    // The lock ends with this block, before any message is sent: a window procedure that came back
    // to single_instance_claim on this thread would otherwise lock the same mutex twice.
    std::lock_guard<std::mutex> hold(held.lock);
    bool ours = false;
    for (const std::u16string& c : held.classes) ours = ours || c == window_class;
    if (!ours) return;
  }
  HWND window = FindWindowW(window_class.c_str(), has_title ? title.c_str() : nullptr);
  if (!window) return;
  // Restored as the desktop restores it: a window that restores itself
  // (the framework's) brings its modal chain back with it, the owner a box
  // disables disabled again.
  if (IsIconic(window)) SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  if (flags & kActivateNoFront) return;
  // A window a modal box disables brings that box to the front, with the
  // keyboard (SetForegroundWindow).
  SetForegroundWindow(window);
  SendMessageW(window, WM_SHOWWINDOW, 1, 0);
}

}  // namespace

// Different classes can share a name: "My App" and "My_App" both give "My_App". The requests
// therefore carry the full class, and the handlers compare that. A null or empty class gives "_";
// "." and ".." become "_." and "_..", so the name is never one of the special directory entries.
std::string single_instance_name(const char16_t* window_class) {
  std::string name;
  for (const char16_t* p = window_class; p && *p && name.size() < 64; ++p) {
    char16_t c = *p;
    bool kept = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
                c == u'_' || c == u'.';
    name += kept ? static_cast<char>(c) : '_';
  }
  if (name.empty() || name == "." || name == "..") name = "_" + name;
  return name;
}

namespace {
// Declared ahead because single_instance_claim registers it; the definition follows with the
// string commands.
std::string single_instance_question_handle(uint32_t tag, const std::string& bytes);
}  // namespace

bool single_instance_claim(const char16_t* window_class) {
  if (!window_class || !*window_class) return false;
  // Both handlers are in place before the claim, so a request that comes straight after it finds
  // them. They stay registered when the claim fails; the class list then decides what is refused.
  ipc_string_handler_set(single_instance_request_handle);
  ipc_question_handler_set(single_instance_question_handle);
  if (!ipc_single_instance_claim(single_instance_name(window_class).c_str())) return false;
  SingleInstanceHeld& held = single_instance_held();
  std::lock_guard<std::mutex> hold(held.lock);
  for (const std::u16string& c : held.classes)
    if (c == window_class) return true;
  held.classes.push_back(window_class);
  return true;
}

// ---- String commands ----

namespace {

std::atomic<SingleInstanceStringHandler> g_single_instance_string_handler{nullptr};

void single_instance_u32_put(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Lowest byte first; the caller guarantees that four bytes exist from at. The bytes 02 01 00 00
// give 0x102, which is 258.
uint32_t single_instance_u32_at(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
  return v;
}

// The holder's side, on its GUI thread: the answer is the handler's result
// as 8 bytes, little-endian; empty when no window of a held class took the
// request.
std::string single_instance_question_handle(uint32_t tag, const std::string& bytes) {
  std::u16string window_class, text;
  uint32_t id = 0;
  if (tag != kSingleInstanceString || !single_instance_string_request_read(bytes, &window_class, &id, &text))
    return {};
  bool ours = false;
  {
    SingleInstanceHeld& held = single_instance_held();
    std::lock_guard<std::mutex> hold(held.lock);
    for (const std::u16string& c : held.classes) ours = ours || c == window_class;
  }
  // Loaded once, so the pointer tested is the pointer called even if another thread replaces it
  // meanwhile.
  SingleInstanceStringHandler handler = g_single_instance_string_handler.load();
  HWND window = ours && handler ? FindWindowW(window_class.c_str(), nullptr) : nullptr;
  if (!window) return {};
  int64_t result = handler(window, id, text);
  std::string answer;
  // Low half first. A result of -2 travels as FE followed by seven FF bytes.
  single_instance_u32_put(&answer, static_cast<uint32_t>(static_cast<uint64_t>(result) & 0xFFFFFFFFu));
  single_instance_u32_put(&answer, static_cast<uint32_t>(static_cast<uint64_t>(result) >> 32));
  return answer;
}

}  // namespace

void single_instance_string_handler_set(SingleInstanceStringHandler handler) {
  g_single_instance_string_handler.store(handler);
  // Registered here as well as in single_instance_claim, so the two may be called in either order.
  ipc_question_handler_set(single_instance_question_handle);
}

// The request: the id (u32), the class's length in UTF-16 units (u32), then
// the class and the text, both UTF-16LE.
std::string single_instance_string_request_make(const char16_t* window_class, uint32_t id, const std::u16string& text) {
  // A null class becomes one of length 0, which the reader refuses.
  std::u16string c(window_class ? window_class : u"");
  std::string out;
  out.reserve(8 + 2 * (c.size() + text.size()));
  single_instance_u32_put(&out, id);
  single_instance_u32_put(&out, static_cast<uint32_t>(c.size()));
  for (const std::u16string* s : {static_cast<const std::u16string*>(&c), &text}) {
    for (char16_t u : *s) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    }
  }
  return out;
}

bool single_instance_string_request_read(const std::string& bytes, std::u16string* window_class, uint32_t* id,
                                         std::u16string* text) {
  if (bytes.size() < 8 || (bytes.size() - 8) % 2 != 0) return false;
  // For id 7, class "Ab" and text "x" the request has 14 bytes: units is 3, the class takes 2 of
  // them from byte 8, and the text gets the remaining 1 at byte 12.
  size_t units = (bytes.size() - 8) / 2;
  size_t class_length = single_instance_u32_at(bytes, 4);
  // An empty class is refused, an empty text is not. The outputs are written only after this last
  // check.
  if (class_length == 0 || class_length > units) return false;
  *id = single_instance_u32_at(bytes, 0);
  *window_class = single_instance_units(bytes, 8, class_length);
  *text = single_instance_units(bytes, 8 + 2 * class_length, units - class_length);
  return true;
}

// *result is 0 on failure. The test for 8 bytes tells a handler that returned 0 from a holder
// where nothing took the request, whose answer is empty.
bool single_instance_string_send(const char16_t* window_class, uint32_t id, const std::u16string& text,
                                 int64_t* result, int timeout_ms) {
  *result = 0;
  if (!window_class || !*window_class) return false;
  std::string answer;
  if (!ipc_instance_ask(single_instance_name(window_class).c_str(), kSingleInstanceString,
                        single_instance_string_request_make(window_class, id, text), &answer, timeout_ms) ||
      answer.size() != 8)
    return false;
  // The upper half is widened first, because shifting a 32-bit value by 32 is undefined.
  uint64_t bits = single_instance_u32_at(answer, 0) | static_cast<uint64_t>(single_instance_u32_at(answer, 4)) << 32;
  *result = static_cast<int64_t>(bits);
  return true;
}

void single_instance_test_peer_uid_set(uint32_t (*fake)(uint32_t)) { ipc_test_peer_uid_set(fake); }

// The activation handler returns nothing, so true does not tell whether a matching window was
// found.
bool find_window_and_activate(const char16_t* window_class, const char16_t* title, uint32_t flags) {
  if (!window_class || !*window_class) return false;
  return ipc_instance_send(single_instance_name(window_class).c_str(), kSingleInstanceActivate,
                           single_instance_request(window_class, title, flags));
}

// *title receives whatever follows the class even when *has_title is false, so a caller must go by
// *has_title.
bool single_instance_request_read(const std::string& text, uint32_t* flags, std::u16string* window_class,
                                  std::u16string* title, bool* has_title) {
  if (text.size() < 4 || (text.size() - 4) % 2 != 0) return false;
  size_t class_length = static_cast<uint8_t>(text[2]) | static_cast<size_t>(static_cast<uint8_t>(text[3])) << 8;
  if (class_length == 0 || text.size() < 4 + 2 * class_length) return false;
  *flags = static_cast<uint8_t>(text[0]) & kActivateNoFront;
  *has_title = text[1] != 0;
  *window_class = single_instance_units(text, 4, class_length);
  *title = single_instance_units(text, 4 + 2 * class_length, (text.size() - 4) / 2 - class_length);
  return true;
}

std::string single_instance_request_make(const char16_t* window_class, const char16_t* title, uint32_t flags) {
  return single_instance_request(window_class, title, flags);
}

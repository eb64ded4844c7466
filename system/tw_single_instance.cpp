#include "system/tw_single_instance.h"

#include <mutex>
#include <vector>

#include "platform/ipc.h"
#include "platform/user.h"

namespace {

// The tag of an activation request on the instance socket.
constexpr uint32_t kSingleInstanceActivate = 0x41435456;  // "ACTV"

// The classes this process holds.
struct SingleInstanceHeld {
  std::mutex lock;
  std::vector<std::u16string> classes;
};

SingleInstanceHeld& single_instance_held() {
  static SingleInstanceHeld* held = new SingleInstanceHeld;
  return *held;
}

// The request: a flags byte, a byte that says whether a title follows,
// the class's length in UTF-16 units (u16, little-endian), the class and
// then the title, both UTF-16LE.
std::string single_instance_request(const char16_t* window_class, const char16_t* title, uint32_t flags) {
  std::u16string c(window_class);
  std::string text;
  text += static_cast<char>(flags & kActivateNoFront);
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
    std::lock_guard<std::mutex> hold(held.lock);
    bool ours = false;
    for (const std::u16string& c : held.classes) ours = ours || c == window_class;
    if (!ours) return;
  }
  HWND window = FindWindowW(window_class.c_str(), has_title ? title.c_str() : nullptr);
  if (!window) return;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  if (flags & kActivateNoFront) return;
  SetForegroundWindow(window);
  SendMessageW(window, WM_SHOWWINDOW, 1, 0);
}

}  // namespace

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

bool single_instance_claim(const char16_t* window_class) {
  if (!window_class || !*window_class) return false;
  ipc_string_handler_set(single_instance_request_handle);
  if (!ipc_single_instance_claim(single_instance_name(window_class).c_str())) return false;
  SingleInstanceHeld& held = single_instance_held();
  std::lock_guard<std::mutex> hold(held.lock);
  for (const std::u16string& c : held.classes)
    if (c == window_class) return true;
  held.classes.push_back(window_class);
  return true;
}

bool find_window_and_activate(const char16_t* window_class, const char16_t* title, uint32_t flags) {
  if (!window_class || !*window_class) return false;
  return ipc_instance_send(single_instance_name(window_class).c_str(), kSingleInstanceActivate,
                           single_instance_request(window_class, title, flags));
}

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

// Small window services: the render-speed test, the feedback e-mail, the
// dictionary lookup and opening the program's folder.
// Tests: window/tests/window_services_test.cpp
#include "window/tw_window_services.h"

#include <algorithm>

#include "core/tw_codec.h"
#include "system/tw_os_version.h"
#include "storage/tw_path.h"
#include "system/tw_shell.h"
#include "system/tw_sound.h"
#include "system/tw_ticks.h"
#include "window/tw_window.h"

namespace {

// Function-local static: the host is built on first use, so the setter, the getter and the lookup
// share one object whatever calls first.
String& dictionary_host() {
  static String host("https://www.dictionary.com");
  return host;
}

String& support_address() {
  static String address;
  return address;
}

// An empty string counts as blank too, since the loop never runs; only spaces and tabs are
// skipped.
bool blank(const String& s) {
  for (int i = 0; i < s.length; ++i)
    if (s.c_str()[i] != ' ' && s.c_str()[i] != '\t') return false;
  return true;
}

}  // namespace

void feedback_support_address_set(const String& address) { support_address() = address; }
const String& feedback_support_address_get() { return support_address(); }

String feedback_mail_link(const String& address, const String& system_description) {
  const String& to = blank(address) ? support_address() : address;
  String link;
  // The support address can be blank as well; the empty link then makes feedback_mail return false
  // without calling the opener.
  if (blank(to)) return link;
  for (int i = 0; i < to.length; ++i) {
    // Without the cast, a byte from 0x80 up could be negative where char is signed, fall below
    // 0x20 and get the address refused.
    const unsigned char c = static_cast<unsigned char>(to.c_str()[i]);
    if (c == '?' || c == '&' || c < 0x20 || c == 0x7F) return link;
  }
  String encoded_to, subject("Feedback - "), encoded_subject;
  url_encode_component_string(&encoded_to, &to, 0);
  subject.append_string(system_description);
  url_encode_component_string(&encoded_subject, &subject, 0);
  link.append("mailto:");
  link.append_string(encoded_to);
  link.append("?subject=");
  link.append_string(encoded_subject);
  return link;
}

String render_speed_text(uint32_t elapsed_ms) {
  String out;
  String duration = duration_text(elapsed_ms);
  // 100 repaints times 1000 ms gives the 100000: 250 ms reads as 400.0 frames per second, and 0 ms
  // is raised to 1 and reads as 100000.0.
  out.format("Time to render window %d times: %s\r\n\r\nFrame rate: %.1f", 100, duration.c_str(),
             100000.0 / std::max<uint32_t>(elapsed_ms, 1));
  return out;
}

bool WindowBase::feedback_mail(const String& address) {
  String link = feedback_mail_link(address, system_description_text());
  if (link.length == 0) return false;
  // The desktop's opener gets the link as its one argument.
  return shell_open(link.c_str(), nullptr, 1);
}

void WindowBase::render_speed_test() {
  if (!hwnd()) return;
  invalidate();
  caret_destroy();
  PumpThrottle pump;
  // Pumps messages for 50 ms so that pending work is not counted in the measurement. A handler may
  // destroy the window meanwhile, so is_alive(this) is tested before any member is touched.
  const uint32_t settle = tick_count_deadline(50);
  while (!tick_count_deadline_passed(settle) && is_alive(this)) pump_throttled_without_input(&pump);
  if (!is_alive(this) || !hwnd()) return;
  // A deadline 0 ms ahead is the present tick, which tick_count_elapsed then measures from.
  const uint32_t start = tick_count_deadline(0);
  for (int i = 0; i < 100 && is_alive(this) && hwnd(); ++i) {
    invalidate();
    update();
  }
  if (!is_alive(this)) return;
  const String text = render_speed_text(tick_count_elapsed(start));
  message_box(text.c_str(), "Render Speed", MessageFlag::IconInformation);
}

void dictionary_host_set(const String& address) { dictionary_host() = address; }
const String& dictionary_host_get() { return dictionary_host(); }

String dictionary_lookup_address(const String& wide_word) {
  // Works on a copy, so trimming leaves the stored host as it was. A host ending in "/" or "//"
  // still gives a single slash before "browse".
  String address = dictionary_host();
  while (address.length > 0 && address.c_str()[address.length - 1] == '/') address.set_length(address.length - 1);
  address.append("/browse/");
  // The encoder rewrites its argument in place, hence the copy of the const word.
  String encoded = wide_word;
  url_encode_component_wide(&encoded, 0);
  address.append_string(encoded);
  return address;
}

bool dictionary_lookup(const String& wide_word, WindowBase* window) {
  String address = dictionary_lookup_address(wide_word);
  // The browser gets the address as its one argument.
  if (shell_open(address.c_str(), nullptr, 1)) return true;
  // A null or already destroyed window only loses the message box; the result is false either way.
  if (window && WindowBase::is_alive(window)) {
    String text("The browser could not be started for:\r\n\r\n");
    text.append_string(address);
    window->message_box(text.c_str(), "Dictionary Lookup");
  }
  return false;
}

bool program_folder_open() {
  String folder;
  program_folder_get_w(&folder);
  // The file manager gets the folder as its one argument.
  if (shell_open_w(folder.w_str(), nullptr, 1)) return true;
  system_sound_hand_play();
  return false;
}

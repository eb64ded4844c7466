// The root's part in the window's broadcasts and texts: the text a control
// writes for its window, its help document, and captions with a hotkey.
#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_stream.h"

#include <string>
#include <vector>

namespace {

bool wiring_hotkey_char(uint32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

uint32_t wiring_upper(uint32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

// The caption with its hotkey marked, on code units of either width.
template <class Unit>
std::basic_string<Unit> wiring_hotkey_mark(const std::basic_string<Unit>& text, uint32_t* hotkey) {
  *hotkey = 0;
  size_t at = text.find(static_cast<Unit>('`'));
  if (at == std::basic_string<Unit>::npos || at + 1 >= text.size()) return text;
  uint32_t c = static_cast<std::make_unsigned_t<Unit>>(text[at + 1]);
  if (!wiring_hotkey_char(c)) return text;
  *hotkey = wiring_upper(c);
  std::basic_string<Unit> out = text.substr(0, at);
  out.push_back(static_cast<Unit>('\\'));
  out.push_back(static_cast<Unit>('U'));
  out.push_back(text[at + 1]);
  out.push_back(static_cast<Unit>('\\'));
  out.push_back(static_cast<Unit>('u'));
  out.append(text, at + 2, std::basic_string<Unit>::npos);
  return out;
}

}  // namespace

int Control::window_attach_after(ControlHost* host) {
  // Subcontrols built before the control met its window follow it there.
  ControlRef self(this);
  std::vector<ControlRef> subs(subcontrols().begin(), subcontrols().end());
  for (const ControlRef& ref : subs) {
    Control* sub = ref.get();
    if (sub && sub->window() != host) sub->window_set(host);
    if (!self.alive() || window() != host) return 0;
  }
  return 1;
}

void Control::do_text_write(OutputStream& stream) {
  // A password's text never leaves its field.
  if (value_encrypted()) return;
  String wide;
  value_text_get(wide);
  String narrow;
  if (wide.length > 0 && !wide_string_to_multibyte(wide, &narrow, code_page_get(), "?", 0)) return;
  if (narrow.length == 0) return;
  stream.write(narrow.c_str(), narrow.length);
  stream.write("\r\n", 2);
}

void Control::help_file_get(String& out) const {
  if (!help().file.is_empty()) {
    out = help().file;
  } else if (window()) {
    out = window()->host_help_file_get();
  } else {
    out.free();
  }
}

String Control::caption_hotkey_parse(const char* text) {
  std::string in = text ? text : "";
  uint32_t hotkey = 0;
  std::string marked = wiring_hotkey_mark(in, &hotkey);
  hotkey_set(static_cast<int32_t>(hotkey));
  return String(marked.data(), static_cast<int>(marked.size()));
}

String Control::caption_hotkey_parse_wide(const char16_t* text) {
  std::u16string in = text ? text : u"";
  uint32_t hotkey = 0;
  std::u16string marked = wiring_hotkey_mark(in, &hotkey);
  hotkey_set(static_cast<int32_t>(hotkey));
  String out;
  if (!marked.empty()) out.assign_wide(marked.data(), static_cast<int>(marked.size()));
  return out;
}

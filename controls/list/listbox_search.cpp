// Listbox: searching its entries for a text, asked for in a prompt and
// kept for the program, the focused entry's followers first (the list's
// Search and Continue commands and Ctrl+F and F3 run it).
#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "controls/services/tw_control_services.h"
#include "core/tw_pattern.h"
#include "draw/tw_picture_globals.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

namespace {

// The longest search text the prompt takes.
constexpr int kListSearchLimit = 1024;

// The last search text of the lists (UTF-16).
String& list_search_text() {
  static String* text = new String();
  return *text;
}

}  // namespace

bool Listbox::search(bool again) {
  ControlRef self(this);
  WindowBase* owner = window() ? window()->dialog_owner() : nullptr;
  String& kept = list_search_text();
  if (!again || kept.length == 0) {
    String value = kept;
    bool accepted = false;
    if (control_services().text_prompt(owner, u"Search List", u"Enter the text to search for:", value,
                                       kListSearchLimit, accepted) != ServiceResult::Done ||
        !self.alive() || !accepted || value.length == 0) {
      return false;
    }
    kept = value;
  }
  const int32_t count = static_cast<int32_t>(entries.size());
  int32_t first = index_invalid(focus_index + 1) ? 0 : focus_index + 1;
  for (int32_t step = 0; step < count; ++step) {
    int32_t index = (first + step) % count;
    String shown = display_text_get(index);
    if (shown.length == 0) continue;
    if (text_find_wide(shown.wdata(), shown.length_wide(), kept.wdata(), kept.length_wide(), 0, kFindNoCase) < 0) {
      continue;
    }
    focus_set(index, kReasonKey, ListFocusFlag::None);
    return true;
  }
  String message;
  message.assign_wide(u"No occurrences of \"");
  message.append_string(kept);
  message.append_wide(u"\" found.");
  error_box_show_wide(owner, &g_picture_search, message.w_str(), nullptr);
  return false;
}

bool Listbox::search_text_exists() { return list_search_text().length > 0; }

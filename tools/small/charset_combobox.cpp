// The character-set list: its entries, its value and its command.
#include <new>

#include "controls/host/tw_control_host.h"
#include "controls/services/tw_control_services.h"
#include "system/tw_codepage.h"
#include "tools/charmap/tw_character_map.h"
#include "tools/small/tw_small_controls.h"
#include "window/tw_window.h"

namespace {

// Offers character sets from the system's table in a pick-only list and opens the character map on
// the chosen one. Filling stores each set's GDI number as the entry's data; value reads that
// number back from the focused entry, and the show command passes it to the map.
constexpr int32_t kCharsetDefault = 1;  // DEFAULT_CHARSET
constexpr int kCharsetOfferedKind = 1;  // the font character sets of the table

}  // namespace

CharsetCombobox::CharsetCombobox() {
  pick_only_set();
  kind = ComboKind::Data;
  Var initial;
  initial.set_int(kCharsetDefault);
  default_value_set(initial);
}

Combobox* CharsetCombobox::clone() const { return new (std::nothrow) CharsetCombobox(*this); }

void CharsetCombobox::fill() {
  // Clearing first lets the list be filled again without duplicate entries.
  list.entries.clear();
  int cursor = 0;
  for (const CharsetRecord* r = charset_table_first(&cursor); r; r = charset_table_next(&cursor)) {
    if (r->kind != kCharsetOfferedKind) continue;
    ListboxEntry entry;
    // A null or empty display name falls back to the record's plain name.
    entry.text = r->display_name && *r->display_name ? r->display_name : r->name;
    entry.data = r->gdi_charset;
    list.entries.push_back(std::move(entry));
  }
  // The default is found by its number, not its position, since the order comes from the table.
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (list.entries[i].data == kCharsetDefault) {
      entry_choose(static_cast<int32_t>(i));
      break;
    }
  }
}

int32_t CharsetCombobox::value() const {
  int32_t focused = entry_focused();
  if (focused < 0 || focused >= static_cast<int32_t>(list.entries.size())) return kCharsetDefault;
  return list.entries[focused].data;
}

bool CharsetCombobox::command_dispatch(int32_t id) {
  if (id == kCommandCharsetShow) {
    // The character map in the code page of the chosen set, with its
    // character-set row.
    WindowBase* w = window() ? window()->dialog_owner() : nullptr;
    const int32_t charset = value();
    CharacterMap map;
    // The set is selected after the window opens and before its loop runs. The command counts as
    // handled even when opening fails.
    if (map.open(w, CharacterMapOption::CharsetRow, 0, String())) {
      map.charset_select(charset);
      map.run();
    }
    return true;
  }
  return Combobox::command_dispatch(id);
}

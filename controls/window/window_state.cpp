// Window: its saved state in sections (its own settings and position, its
// controls' options, its controls' values), its layout back at its defaults,
// and the clipboard: its text for pasting into controls, and the bytes of
// formats registered by name.
#include "controls/window/tw_window.h"

#include <vector>

#include "controls/control/tw_control_live.h"
#include "controls/plain/tw_plain.h"
#include "controls/table/tw_table.h"
#include "core/tw_varstore.h"
#include "core/tw_vector.h"
#include "system/tw_clipboard.h"

// Passes a window's state through a VarStore, puts the layout back at its defaults, and gives
// controls the clipboard's text, files and named formats. One exchange routine serves both
// directions, with the store's writing mode telling them apart. Settings, position and control
// options go through unless a flag skips them, while control values go only when asked for. A
// named format is registered on each call, and a result of 0 ends the call before any clipboard
// data is touched.
void Window::state_exchange(VarStore& store, FlagWord<StateExchangeFlag> flags) {
  bool flat = flags.has(StateExchangeFlag::Flat);
  // Settings and position share one section, so it is left out only when both are skipped; with
  // SkipOwn alone it is still entered for the position.
  if (!flags.has_all(StateExchangeFlag::SkipOwn | StateExchangeFlag::SkipPosition)) {
    if (flat || store.enter("Window")) {
      if (!flags.has(StateExchangeFlag::SkipOwn)) options_exchange(store);
      if (!flags.has(StateExchangeFlag::SkipPosition)) position_exchange(store, nullptr);
      if (!flat) store.close();
    }
  }
  if (!flags.has(StateExchangeFlag::SkipOptions)) {
    if (flat || store.enter("Controls")) {
      controls_exchange(store);
      if (!flat) store.close();
    }
  }
  if (!flags.has(StateExchangeFlag::Values)) return;
  if (flat) {
    controls_restore(store, kUnsetInt);
  } else if (store.enter("States")) {
    controls_restore(store, kUnsetInt);
    store.close();
  } else if (!store.writing) {
    // No section to read: the controls go back to their defaults.
    NameValueList empty;
    controls_restore(empty, kUnsetInt);
  }
}

void Window::defaults_load() {
  if (hwnd()) default_position();
  if (!WindowBase::is_alive(this)) return;
  // The walk is finished before any control is reset, and it gathers references instead of
  // pointers. One that gives null fails both casts and is passed over.
  std::vector<ControlRef> controls;
  for (Control* c = control_first(); c; c = control_next()) controls.emplace_back(c);
  for (const ControlRef& ref : controls) {
    Control* c = ref.get();
    if (auto* splitter = dynamic_cast<SplitterBar*>(c)) {
      splitter->value_reset();
    } else if (auto* table = dynamic_cast<TableControl*>(c)) {
      table->column_widths_default(ColumnWidthFlag::None);
    }
    // The list is local, so leaving here touches no member of a window that is gone.
    if (!WindowBase::is_alive(this)) return;
  }
}

bool Window::host_clipboard_text_get(String& wide_text) {
  if (!clipboard_data_get(&wide_text, CF_UNICODETEXT)) return false;
  return true;
}

bool Window::host_clipboard_has_files() { return clipboard_has_files(); }

bool Window::host_clipboard_files_get(std::vector<String>& wide_paths) {
  PointerVector<String> names;
  if (!clipboard_files_get(&names, kDropFilesWide)) return false;
  // Sized first, because copy_to gets only a bare pointer to fill; a failed read has already
  // returned and left the caller's list alone.
  wide_paths.resize(static_cast<size_t>(names.count));
  if (names.count > 0) names.copy_to(wide_paths.data());
  return true;
}

bool Window::host_clipboard_has_text() { return clipboard_has_text(); }

bool Window::host_clipboard_data_set(const char* format_name, const String& bytes) {
  uint32_t format = clipboard_format_register(format_name);
  return format != 0 && clipboard_data_set(bytes, format, 0);
}

bool Window::host_clipboard_data_get(const char* format_name, String& bytes) {
  uint32_t format = clipboard_format_register(format_name);
  return format != 0 && clipboard_data_get(&bytes, format);
}

bool Window::host_clipboard_has_format(const char* format_name) {
  uint32_t format = clipboard_format_register(format_name);
  return format != 0 && clipboard_format_available(format);
}

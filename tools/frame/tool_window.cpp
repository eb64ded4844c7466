// The tool windows' settings exchange through "globals.ini".
#include "tools/frame/tw_tool_window.h"

#include "storage/tw_ini.h"

// Moves a tool window's settings between its controls and one section of the globals file, with a
// single routine for both directions. ToolDialog passes its section and parts, and a captureless
// lambda leads back to the virtual own_settings_exchange. The direction is set on the store before
// anything is exchanged, because the callbacks learn it only from there. The window's own keys go
// first, then the parts asked for.
bool tool_settings_exchange(WindowBase& window, const char* section, bool load, FlagWord<ToolSettingsPart> parts,
                            void (*own)(WindowBase& window, VarStore& store)) {
  if (!section || !*section) return false;
  if (!load && !window.hwnd()) return false;
  IniStore store;
  store.init_globals();
  if (!store.section_set(section)) return false;
  store.writing = !load;
  if (own) own(window, store);
  if (parts.has(ToolSettingsPart::Position)) window.position_exchange(store, "WindowPosition");
  if (parts.has(ToolSettingsPart::Options)) window.options_exchange_relay(store);
  if (parts.has(ToolSettingsPart::ControlStates)) window.controls_exchange_relay(store);
  return true;
}

bool ToolDialog::settings_load_save(bool load, int reason) {
  // Having nothing to exchange counts as success.
  if (no_state_exchange) return true;
  return tool_settings_exchange(*this, settings_section.c_str(), load, settings_parts,
                                [](WindowBase& window, VarStore& store) {
                                  static_cast<ToolDialog&>(window).own_settings_exchange(store);
                                });
}

// Saves before the base class closes, while the native window that a save requires still exists.
void ToolDialog::closing() {
  if (hwnd() && !window_switches().settings_save_suppressed) settings_load_save(false, 0);
  Dialog::closing();
}

// The common frame of the framework's tool windows: every tool window keeps
// its settings in "globals.ini", one section per window, exchanged by one
// routine whose direction says whether values are read or written. They are
// read when the window's controls exist and written when it closes (while
// its native window still exists); a window that never had a native window
// writes nothing.
#pragma once

#include "controls/forms/tw_dialog.h"
#include "core/tw_flag_word.h"

class VarStore;
class WindowBase;

// What the exchange takes besides the window's own keys.
enum class ToolSettingsPart : uint32_t {
  None = 0,
  Position = 0x1,       // "WindowPosition"
  Options = 0x2,        // the window options ("AboveAll", "Transparency", ...)
  ControlStates = 0x4,  // every control's saved state
};
template <>
struct FlagEnumTraits<ToolSettingsPart> {
  static constexpr bool enabled = true;
};

// Builds a store on "globals.ini" at the section, reads (load) or writes
// the window's own keys through `own` (may be null), then the parts asked
// for. False for an empty section, and for a write without a native window.
bool tool_settings_exchange(WindowBase& window, const char* section, bool load, FlagWord<ToolSettingsPart> parts,
                            void (*own)(WindowBase& window, VarStore& store));

// A tool window built by the form builder (in the framework's default window
// class, "Tarnwick Window/W"): its section and parts are set by
// the concrete window, which exchanges its own keys in own_settings_exchange.
// Exit codes are the dialog's (OK -2, Cancel -3, another button its place + 1).
class ToolDialog : public Dialog {
 public:
  String settings_section;  // the section in "globals.ini" (empty: none)
  FlagWord<ToolSettingsPart> settings_parts = ToolSettingsPart::Position | ToolSettingsPart::Options;

 protected:
  // The window's own keys, in both directions (store.writing says which).
  virtual void own_settings_exchange(VarStore& store) {}
  // The exchange of the section and parts when the window loads or saves
  // its settings; the save once more while it closes.
  bool settings_load_save(bool load, int reason) override;
  void closing() override;
};

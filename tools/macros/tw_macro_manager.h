// The "Macro Manager" window: the editboxes' keystroke macros in a table,
// one row per slot with its keystrokes, its fixed hotkeys and free notes.
// OK saves the table; Play and Record save it and leave, and the editbox
// that opened the window plays or records the slot. Settings: section
// "Macros" of "globals.ini" ("WindowPosition", the window options, the
// table's layout under "MacroTable"); the macros themselves are that
// section's "NumMacros", "M<i>" and "M<i>n".
#pragma once

#include <cstdint>

#include "tools/frame/tw_tool_window.h"

class TableControl;

constexpr int32_t kCommandMacroAdd = 11004;
constexpr int32_t kCommandMacroDelete = 11005;
constexpr int32_t kCommandMacroPlay = 11286;
constexpr int32_t kCommandMacroRecord = 11284;
constexpr int32_t kCommandMacroHelp = 11377;
// The slots with hotkeys (0 to 10) cannot be deleted.
constexpr int32_t kMacroSlotsWithHotkeys = 11;

class MacroManager : public ToolDialog {
 public:
  MacroManager();
  ~MacroManager() override;

  TableControl* table = nullptr;

  // Fills the table from the stored macros (at least 11 slots).
  void table_fill();
  // Slot numbers and hotkeys of every row.
  void rows_number();
  // Commits an open cell edit and stores every row as its slot.
  void table_save();
  // 0 after OK or Cancel, slot + 1 after Play, -(slot + 1) after Record.
  int32_t result() const { return result_; }

 protected:
  void command(int id) override;
  bool control_command(Control* source, int32_t id) override;
  void table_cell_changed(TableControl* source, int32_t row, int32_t column, const String& old_text,
                          uint32_t flags) override;
  void table_rows_count_changed(TableControl* source, int32_t old_count, int32_t reason) override;
  void before_loop() override;

 private:
  void end(int32_t code);
  int32_t result_ = 0;
  bool numbering_ = false;
};

// Opens the window over the owner and runs it; its result as above.
int32_t macro_manager_run(WindowBase* owner);

// Test hook: runs with the window open, before it waits (a window it leaves
// open is closed when headless). Returns the previous hook.
using MacroManagerHook = void (*)(MacroManager& window);
MacroManagerHook macro_manager_hook_set(MacroManagerHook hook);

// The System Tools window: the desktop's own tools that this system has
// (the file manager on the home folder, a terminal, a system monitor, the
// printer settings), each found on PATH; started with an argument vector,
// never through a shell and never with raised privileges. It stays open so
// that several tools can be started in turn. Kept in section "SystemTools"
// of "globals.ini": "WindowPosition" and "LastTool" (the entry started
// last).
#pragma once

#include <vector>

#include "core/tw_string.h"
#include "tools/frame/tw_tool_window.h"

class Listbox;
class TextControl;
class WindowBase;

struct SystemTool {
  String entry;                   // the list's text
  std::vector<String> arguments;  // the program (a bare name found on PATH) and its arguments
};

// The tools of the table that are installed, in table order: for each, the
// first of its programs found on PATH (a regular file this user may run).
std::vector<SystemTool> system_tools_list();

class SystemToolsWindow : public ToolDialog {
 public:
  SystemToolsWindow();
  ~SystemToolsWindow() override;

  // Starts the selected tool and remembers it as LastTool; false when none
  // is selected or it could not be started.
  bool tool_launch();
  const std::vector<SystemTool>& tools() const { return tools_; }

  // The line over the list: how to start a tool, or, when this system has
  // none of them, which tools were looked for.
  TextControl* intro = nullptr;
  Listbox* list = nullptr;

 protected:
  bool ok_veto() override;
  bool left_double_click_hook(Control* control, const MouseEvent& event) override;
  void own_settings_exchange(VarStore& store) override;
  void before_loop() override;

 private:
  std::vector<SystemTool> tools_;
};

// Builds the window over the owner, runs it and destroys it (command 11460).
void system_tools_open(WindowBase* owner);
bool system_tools_tool_open(WindowBase* owner, int command);

// Test hook: runs with the window open before it waits (a window left open
// is cancelled when headless). Returns the previous.
using SystemToolsHook = void (*)(SystemToolsWindow& window);
SystemToolsHook system_tools_hook_set(SystemToolsHook hook);

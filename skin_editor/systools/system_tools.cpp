// The System Tools window: the table of desktop tools, finding them on PATH
// and starting them.
#include "skin_editor/systools/tw_system_tools.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "core/tw_varstore.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_program_spawn.h"
#include "window/tw_framework.h"
#include "window/tw_window_commands.h"

namespace {

SystemToolsHook g_system_tools_hook = nullptr;

// The argument that stands for the user's home folder.
constexpr char kHome[] = "$HOME";

struct ToolRow {
  const char* entry;
  const char* programs[8];  // candidates in order of preference, null-terminated
  const char* argument;     // null: none
};

constexpr ToolRow kTools[] = {
    {"File Manager", {"xdg-open"}, kHome},
    {"Terminal",
     {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "mate-terminal", "lxterminal", "xterm"},
     nullptr},
    {"System Monitor",
     {"gnome-system-monitor", "plasma-systemmonitor", "ksysguard", "mate-system-monitor", "xfce4-taskmanager",
      "lxtask"},
     nullptr},
    {"Printer Settings", {"system-config-printer"}, nullptr},
};

bool on_path(const char* name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view folders = path;
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string_view::npos) end = folders.size();
    std::string_view folder = folders.substr(start, end - start);
    // An empty entry is the current folder.
    std::string file(folder.empty() ? std::string_view(".") : folder);
    file += '/';
    file += name;
    struct stat st {};
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::vector<SystemTool> system_tools_list() {
  std::vector<SystemTool> tools;
  for (const ToolRow& row : kTools) {
    for (const char* program : row.programs) {
      if (!program || !on_path(program)) continue;
      SystemTool tool;
      tool.entry = String(row.entry);
      tool.arguments.push_back(String());
      tool.arguments.back().assign_widened_cstr(program);
      if (row.argument) {
        const char* home = std::getenv("HOME");
        String argument;
        argument.assign_widened_cstr(row.argument == kHome ? (home && *home ? home : "/") : row.argument);
        tool.arguments.push_back(argument);
      }
      tools.push_back(tool);
      break;
    }
  }
  return tools;
}

SystemToolsWindow::SystemToolsWindow() {
  title_set("System Tools");
  settings_section = "SystemTools";
  settings_parts = ToolSettingsPart::Position;
  icon_set(&g_picture_monitor);
  size_set(85, 38);
  tools_ = system_tools_list();
  // With no tool installed the list stays empty: the line says what was
  // looked for rather than asking for a double click on nothing.
  intro = form.text_add(LayoutFlag::NewRow,
                        tools_.empty() ? "No system tools were found on PATH (a file manager, a terminal, a system "
                                         "monitor, the printer settings)."
                                       : "Double click on a system tool to launch it.");
  intro->font_choice_edit().scale = 1.12;
  list = form.listbox_add(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  list->rows_visible = 12;
  list->compact_spacing_set();
  for (const SystemTool& tool : tools_) list->entry_add(tool.entry.c_str(), 0, nullptr, ListAddFlag::None);
  if (!tools_.empty()) list->focus_set(0, 0, ListFocusFlag::None);
  // OK starts a tool and leaves the window open; Cancel, Escape, Ctrl+F4,
  // Alt+F4 and the close box close it.
  button_row_add(ButtonRowFlag::OkDefault | ButtonRowFlag::Closable);
  state_words().flags2 |= kState2EscCloses;
  form.focus_control = list;
}

SystemToolsWindow::~SystemToolsWindow() { dialog_clear(); }

bool SystemToolsWindow::tool_launch() {
  int index = list->focus_get();
  if (index < 0 || index >= static_cast<int>(tools_.size()) || !list->entry_is_selected(index)) return false;
  ini_string_set(settings_section.c_str(), "LastTool", tools_[index].entry.c_str(), globals_ini_path_get());
  return program_spawn_searched(tools_[index].arguments, nullptr);
}

// OK starts the tool; the window stays open.
bool SystemToolsWindow::ok_veto() {
  tool_launch();
  return true;
}

bool SystemToolsWindow::left_double_click_hook(Control* control, const MouseEvent& event) {
  if (control != list) return ToolDialog::left_double_click_hook(control, event);
  tool_launch();
  return true;
}

// LastTool selects its entry when the window opens; a name no entry has
// leaves the list without a selection.
void SystemToolsWindow::own_settings_exchange(VarStore& store) {
  if (store.writing) return;
  String last;
  if (!store.value_exchange("LastTool", &last) || last.is_empty()) return;
  int index = -1;
  for (int i = 0; i < static_cast<int>(tools_.size()); ++i) {
    if (tools_[i].entry.equals(last)) index = i;
  }
  if (index >= 0) {
    list->focus_set(index, 0, ListFocusFlag::None);
  } else {
    list->selection_set_all(false, ListSelectAllFlag::None);
  }
}

void SystemToolsWindow::before_loop() {
  if (g_system_tools_hook) g_system_tools_hook(*this);
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

void system_tools_open(WindowBase* owner) {
  SystemToolsWindow window;
  window.run(owner, "System Tools");
}

bool system_tools_tool_open(WindowBase* owner, int) {
  system_tools_open(owner);
  return true;
}

SystemToolsHook system_tools_hook_set(SystemToolsHook hook) {
  SystemToolsHook previous = g_system_tools_hook;
  g_system_tools_hook = hook;
  return previous;
}

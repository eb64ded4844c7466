// The installed tool windows of the framework's tool-window commands.
#include "window/tw_tool_window_door.h"

#include "core/tw_product.h"
#include "core/tw_string.h"
#include "window/tw_framework_commands.h"
#include "window/tw_message_box_hook.h"
#include "window/tw_window_commands.h"
#include "window/tw_window.h"

namespace {

struct ToolWindowEntry {
  int command;
  const char* what;  // the subject of "... is not available in this build"
  ToolWindowOpen open;
};

// The set of commands is fixed here: installing only fills the opener of an existing row, so a new
// tool-window command needs a row of its own. While an opener is null, its command shows the
// notice built from the row's subject.
ToolWindowEntry g_tool_windows[] = {
    {kCommandColourPicker, "The colour picker", nullptr},
    {kCommandCalculator, "The calculator", nullptr},
    {kCommandCalendar, "The calendar", nullptr},
    {kCommandCharacterMap, "The character map", nullptr},
    {kCommandUnicodeCharacterMap, "The Unicode character map", nullptr},
    {kCommandClipboardInspector, "The clipboard inspector", nullptr},
    {kCommandRegexTester, "The regex tester", nullptr},
    {kCommandFeedback, "The support feedback", nullptr},
    {kCommandInterfaceEditor, "The interface editor", nullptr},
    {kCommandSkinBrowser, "The skin browser", nullptr},
    {kCommandSystemTools, "The System Tools window", nullptr},
    {kCommandInterfaceHelp, "The interface help", nullptr},
    {kCommandCaptureDialog, "The window image capture", nullptr},
    {kCommandPrint, "Window printing", nullptr},
    {kCommandCapture, "The window image copy", nullptr},
};

// Gives a pointer into the static table, which lets tool_window_install change the row in place.
ToolWindowEntry* tool_window_entry(int command) {
  for (ToolWindowEntry& entry : g_tool_windows) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

}  // namespace

bool tool_window_install(int command, ToolWindowOpen open) {
  ToolWindowEntry* entry = tool_window_entry(command);
  if (!entry) return false;
  entry->open = open;
  return true;
}

bool tool_window_command_is(int command) { return tool_window_entry(command) != nullptr; }

bool tool_window_installed(int command) {
  ToolWindowEntry* entry = tool_window_entry(command);
  return entry && entry->open;
}

bool tool_window_command_run(WindowBase* window, int command) {
  ToolWindowEntry* entry = tool_window_entry(command);
  if (!entry) return false;
  // The window may have been deleted since the command was sent; a dead pointer becomes a null
  // owner for both the opener and the notice.
  WindowBase* owner = WindowBase::is_alive(window) ? window : nullptr;
  if (entry->open) {
    // The opener's answer is dropped: the command counts as handled even when the opener reports
    // false.
    entry->open(owner, command);
    return true;
  }
  // For the calculator's row this reads "The calculator is not available in this build of ", then
  // the product's name and a full stop.
  String text = String::init_concat(entry->what, " is not available in this build of ", kProductName, ".");
  MessageBoxRequest request;
  request.owner = owner;
  request.flags = MessageFlag::Notice;
  request.title.assign_widened_cstr(kProductName);
  request.text.assign_widened_cstr(text.c_str());
  message_box_request_run(request);
  return true;
}

namespace {
// One filler serves every window of the program; null means none is installed.
InterfaceMenuFill g_interface_menu_fill = nullptr;
}  // namespace

void interface_menu_install(InterfaceMenuFill fill) { g_interface_menu_fill = fill; }

bool interface_menu_door_fill(WindowBase* window, Menu* menu) {
  // A null menu is refused too, so the filler can rely on having one.
  if (!g_interface_menu_fill || !menu) return false;
  g_interface_menu_fill(window, menu);
  return true;
}

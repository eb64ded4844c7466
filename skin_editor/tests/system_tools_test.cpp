// The System Tools window with a PATH of its own holding two fake tools (a
// terminal and the desktop opener): only those two are listed, in table
// order; OK starts the selected one with its arguments and the window stays
// open; the tool started last is selected when the window opens again; a
// remembered tool that is gone leaves no selection. Without any tool the
// window says what it looked for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "skin_editor/systools/tw_system_tools.h"
#include "skin_editor/tw_skin_editor.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "window/tests/window_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_window_commands.h"

namespace {

std::function<void(SystemToolsWindow&)>& tools_act() {
  static std::function<void(SystemToolsWindow&)> act;
  return act;
}

class SystemToolsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    bin_ = root_ + "/bin";
    std::filesystem::create_directories(bin_);
    // Each fake tool writes its name and arguments to a file of its own.
    for (const char* name : {"xterm", "xdg-open"}) {
      std::string script = bin_ + "/" + name;
      std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"" << root_ << "/" << name
                            << ".tmp\"\n/bin/mv \"" << root_ << "/" << name << ".tmp\" \"" << root_ << "/" << name
                            << ".txt\"\n";
      chmod(script.c_str(), 0700);
    }
    // Not executable: not a tool.
    std::ofstream(bin_ + "/gnome-system-monitor") << "#!/bin/sh\n";
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    setenv("PATH", bin_.c_str(), 1);
    tools_act() = nullptr;
    system_tools_hook_set([](SystemToolsWindow& w) {
      if (tools_act()) tools_act()(w);
    });
    skin_editor_install();
  }
  void TearDown() override {
    skin_editor_uninstall();
    system_tools_hook_set(nullptr);
    tools_act() = nullptr;
    setenv("PATH", saved_path_.c_str(), 1);
    WindowTest::TearDown();
  }
  std::string ran(const std::string& name) {
    std::string path = root_ + "/" + name + ".txt";
    for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return file_text(path);
  }

  std::string bin_;
  std::string saved_path_;
};

TEST_F(SystemToolsTest, ListsTheInstalledToolsAndStartsTheChosenOne) {
  std::vector<SystemTool> tools = system_tools_list();
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_STREQ(tools[0].entry.c_str(), "File Manager");
  EXPECT_STREQ(tools[1].entry.c_str(), "Terminal");

  WindowBase owner;
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  int entries = 0, first_selected = -1;
  bool open_after = false;
  tools_act() = [&](SystemToolsWindow& w) {
    entries = static_cast<int>(w.list->entries.size());
    first_selected = w.list->focus_get();
    w.list->focus_set(1, 0, ListFocusFlag::None);
    w.command_send(kCommandOk, 0);
    open_after = WindowBase::is_alive(&w) && !w.is_closing();
    w.list->focus_set(0, 0, ListFocusFlag::None);
    w.command_send(kCommandOk, 0);
    w.command_send(kCommandCancel, 0);
  };
  owner.command_send(kCommandSystemTools, 0);
  EXPECT_EQ(entries, 2);
  EXPECT_EQ(first_selected, 0);
  EXPECT_TRUE(open_after);
  EXPECT_EQ(ran("xterm"), bin_ + "/xterm\n");
  EXPECT_EQ(ran("xdg-open"), bin_ + "/xdg-open\n" + home_ + "\n");

  // The last one started is selected next time; one that is gone, nothing.
  String last;
  ASSERT_TRUE(ini_string_get(&last, "SystemTools", "LastTool", globals_ini_path_get()));
  EXPECT_STREQ(last.c_str(), "File Manager");
  ini_string_set("SystemTools", "LastTool", "Terminal", globals_ini_path_get());
  tools_act() = [&](SystemToolsWindow& w) {
    first_selected = w.list->focus_get();
    w.command_send(kCommandCancel, 0);
  };
  system_tools_open(&owner);
  EXPECT_EQ(first_selected, 1);
  ini_string_set("SystemTools", "LastTool", "Registry Editor", globals_ini_path_get());
  int selected = -1;
  tools_act() = [&](SystemToolsWindow& w) {
    selected = w.list->selected_count();
    w.command_send(kCommandCancel, 0);
  };
  system_tools_open(&owner);
  EXPECT_EQ(selected, 0);
  owner.close(CloseFlag::Forced);
}

// A PATH without any of the tools: the list is empty and the line over it
// says what was looked for, not to double click.
TEST_F(SystemToolsTest, WithoutAnyToolTheWindowSaysWhatWasLookedFor) {
  const std::string empty = root_ + "/empty";
  std::filesystem::create_directories(empty);
  setenv("PATH", empty.c_str(), 1);
  EXPECT_TRUE(system_tools_list().empty());
  WindowBase owner;
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  int entries = -1;
  std::string line;
  tools_act() = [&](SystemToolsWindow& w) {
    entries = static_cast<int>(w.list->entries.size());
    String text;
    w.intro->text_get(text);
    line = text.c_str();
    EXPECT_FALSE(w.tool_launch());
    w.command_send(kCommandCancel, 0);
  };
  system_tools_open(&owner);
  EXPECT_EQ(entries, 0);
  EXPECT_EQ(line, "No system tools were found on PATH (a file manager, a terminal, a system monitor, the printer "
                  "settings).");
  owner.close(CloseFlag::Forced);
}

}  // namespace

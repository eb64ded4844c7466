// The main window headless, in this process: the option word from the
// check boxes, the commands that do nothing or say that their window is
// not in this build, Replicate only while no other operation runs, the
// replication state of a closed project, the system kept awake while
// Replicate runs, the password field, the help
// document a control asks for, the folder fields' Ctrl+B and Ctrl+E typed
// through the window's key route, the groups' members clear of the groups'
// frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window/main_window.h"
#include "controls/layout/tw_interface_units.h"
#include "controls/services/tw_control_services.h"
#include "draw/tw_picture_globals.h"
#include "dulm/tw_page_dulmer.h"
#include "platform/tests/private_bus.h"
#include "platform/tests/stand_in_logind.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tests/window_test_access.h"
#include "window/tests/window_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"

namespace {

class MainWindowTest : public WindowTest {
 protected:
  std::vector<std::string> boxes() const {
    std::vector<std::string> out;
    for (const BoxSeen& b : boxes_seen())
      out.push_back(std::string(b.caption.begin(), b.caption.end()) + "|" + std::string(b.text.begin(), b.text.end()));
    return out;
  }
};

// Each clear box sets its own bit and no other; the other bits of the word
// stay as the caller gave them; Redulm is no feature bit.
TEST_F(MainWindowTest, TheOptionWordFollowsTheCheckBoxes) {
  MainWindow w;
  ASSERT_TRUE(w.project_new());
  EXPECT_EQ(w.options_word(0), 0);
  EXPECT_EQ(w.options_word(kDulmQuiet | kDulmNoHtml), kDulmQuiet);
  struct Case {
    CheckboxControl* box;
    int32_t bit;
  } cases[] = {{&w.minify_html, kDulmNoHtml},
               {&w.minify_css, kDulmNoCss},
               {&w.dulm_images, kDulmNoImages},
               {&w.dulm_css, kDulmNoStylesheets},
               {&w.dulm_scripts, kDulmNoScripts},
               {&w.redulm, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box->name().c_str());
    c.box->checked_set(!c.box->checked_get());
    EXPECT_EQ(w.options_word(kDulmQuiet), kDulmQuiet | c.bit);
    c.box->checked_set(!c.box->checked_get());
  }
  for (const Case& c : cases) c.box->checked_set(false);
  EXPECT_EQ(w.options_word(0), kDulmAllFeaturesOff);
  w.project_close(ProjectCloseFlag::NoHistory);
}

// Shift+F7 (111) does nothing; the windows of later builds say they are
// missing; Browse of the Remote path first checks the account at its field; Replicate runs only while the window runs no other operation
// (here it stops at the first fault of the empty account).
TEST_F(MainWindowTest, CommandsOfTheWindow) {
  MainWindow w;
  ASSERT_TRUE(w.window_show(true));
  ASSERT_TRUE(w.project_new());
  w.command_send(kCommandReplicateShift, 0);
  EXPECT_TRUE(boxes().empty());
  w.command_send(kCommandRemoteFolderBrowse, 0);
  // The Interface menu's one entry says what is missing.
  Menu* interface_menu = WindowTestAccess::menu_bar_menu_get(&w, 3);
  ASSERT_NE(interface_menu, nullptr);
  ASSERT_EQ(interface_menu->count(), 1);
  EXPECT_FALSE(interface_menu->is_unselectable(0));
  w.command_send(kCommandInterfaceEditor, 0);
  EXPECT_EQ(boxes(), (std::vector<std::string>{
                         "Browse For Remote Folder|The FTP server must be specified.",
                         "Pravix|The interface editor is not available in this build of Pravix."}));

  // While an operation runs, neither Replicate nor Dulm starts (Dulm would
  // first check the blank folders).
  boxes_seen().clear();
  ASSERT_TRUE(w.operation_begin(kCommandDulm, 0));
  w.command_send(kCommandReplicate, 0);
  w.command_send(kCommandDulm, 0);
  EXPECT_TRUE(boxes().empty());
  w.operation_end(kCommandDulm);
  w.command_send(kCommandReplicate, 0);
  w.command_send(kCommandDulm, 0);
  EXPECT_EQ(boxes(), (std::vector<std::string>{"Replicate|The FTP server must be specified.",
                                               "Error|The path cannot be left blank."}));
  EXPECT_EQ(w.current_operation(), kCommandNone);
  w.project_close(ProjectCloseFlag::NoHistory);
}

// The Help menu's standard entries and File's Exit are the framework's
// entries, each with its picture; the product's own Tutorial has none.
TEST_F(MainWindowTest, TheStandardMenuEntriesCarryTheirPictures) {
  MainWindow w;
  ASSERT_TRUE(w.window_show(true));
  const auto seen = WindowTestAccess::menu_bar_pictures(&w, "&Help", {kCommandExit});
  const std::vector<std::pair<std::string, Picture*>> expected = {
      {"E&xit\tCtrl+F4", &g_picture_exit},
      {"&Help\tF1", &g_picture_help},
      {"Tutorial", nullptr},
      {"&About", &g_picture_about},
      {"View revision history", &g_picture_revision_history},
      {"Contact us", &g_picture_contact},
      {"&Check for update", &g_picture_update},
      {"Vostrelin website", &g_picture_website},
  };
  EXPECT_EQ(seen, expected);
  for (const auto& [text, picture] : seen) {
    if (picture) {
      EXPECT_FALSE(picture->is_empty()) << text;
    }
  }
  w.close(CloseFlag::Forced);
}

// Replicate keeps the system awake while it runs (logind's inhibitor, a
// stand-in on a system bus of the test's own) and lets it sleep again when
// the run stops at a fault.
TEST_F(MainWindowTest, ReplicateKeepsTheSystemAwakeUntilItStops) {
  TestBus bus("DBUS_SYSTEM_BUS_ADDRESS");
  if (bus.unavailable()) GTEST_SKIP() << "dbus-daemon is not installed";
  StandInLogind logind;
  ASSERT_TRUE(logind.start(bus.address()));
  MainWindow w;
  ASSERT_TRUE(w.window_show(true));
  ASSERT_TRUE(w.project_new());
  w.command_send(kCommandReplicate, 0);
  EXPECT_EQ(boxes(), std::vector<std::string>{"Replicate|The FTP server must be specified."});
  ASSERT_EQ(logind.calls().size(), 1u);
  EXPECT_EQ(logind.calls()[0].what, "sleep:idle");
  EXPECT_TRUE(logind.released(0)) << "the system stays awake after Replicate stopped";
  w.project_close(ProjectCloseFlag::NoHistory);
}

// A closed or new project leaves no replication state behind; the password
// field never gives its text away.
TEST_F(MainWindowTest, StateAndPasswordField) {
  MainWindow w;
  ASSERT_TRUE(w.project_new());
  String path;
  path.assign_wide(u"C:\\site\\a.html");
  w.replication.table.get_or_add(path)->path = path;
  w.replication.date = DateTime();
  w.project_close(ProjectCloseFlag::NoHistory);
  EXPECT_EQ(w.replication.table.oldest, nullptr);
  EXPECT_FALSE(w.replication.replicated());

  EXPECT_TRUE(w.password.is_password());
  EXPECT_TRUE(w.password.balloon().text.is_empty());
  EXPECT_FALSE(w.user.balloon().text.is_empty());
}

// Ctrl+B and Ctrl+E typed into the focused Input or Output Folder field
// reach the field: Ctrl+B runs its Browse button's command, Ctrl+E explores
// the folder (one that does not exist is reported about the field).
TEST_F(MainWindowTest, CtrlBAndCtrlEInAFocusedFolderFieldBrowseAndExplore) {
  struct ObservedMainWindow : MainWindow {
    std::vector<std::pair<Control*, int32_t>> commands;
    std::vector<std::pair<Control*, std::string>> errors;
    bool control_command(Control* source, int32_t id) override {
      commands.emplace_back(source, id);
      return MainWindow::control_command(source, id);
    }
    void control_error_show(const char*, Control* control, const char* message) override {
      errors.emplace_back(control, message ? message : "");
    }
  };
  ObservedMainWindow w;
  ASSERT_TRUE(w.window_show(true));
  ASSERT_TRUE(w.project_new());
  const std::string missing = "C:" + (std::filesystem::temp_directory_path() / "pravix-no-such-folder").string();
  for (FolderBrowseEditbox* field : {&w.input_folder, &w.output_folder}) {
    SCOPED_TRACE(field->name().c_str());
    field->path_set(missing.c_str());
    ASSERT_TRUE(field->focus_request());
    w.commands.clear();
    w.errors.clear();
    w.key_route('B', kKeyFlagCtrl);
    EXPECT_NE(std::find(w.commands.begin(), w.commands.end(), std::make_pair(static_cast<Control*>(&field->browse_button),
                                                                              kCommandFolderBrowse)),
              w.commands.end());
    EXPECT_TRUE(w.errors.empty());
    w.key_route('E', kKeyFlagCtrl);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0].first, field);
    EXPECT_EQ(w.errors[0].second, kFolderErrorMissing);
  }
  w.project_close(ProjectCloseFlag::NoHistory);
}

// A control's help opens the window's help document at the control's topic:
// the services installed at start-up get the document as the 8-bit text
// every window keeps.
TEST_F(MainWindowTest, AControlsHelpAsksForTheWindowsDocument) {
  struct HelpSeen : ControlServices {
    std::string file;
    int asked = 0;
    ServiceResult help_show(WindowBase* window, const String& document, const String& topic) override {
      file = document.c_str();
      ++asked;
      return ServiceResult::Done;
    }
  } seen;
  control_services_set(&seen);
  MainWindow w;
  EXPECT_TRUE(w.input_folder.help_show(String()));
  control_services_set(nullptr);
  EXPECT_EQ(seen.asked, 1);
  EXPECT_EQ(seen.file, "help52904.kpxc");
}

// F1 opens the focused control's topic; "View revision history" asks no
// help document (the history is the maker's, behind the address of the
// product's information file, which this build does not name) and says so.
TEST_F(MainWindowTest, HelpTheRevisionHistoryAndF1OpenTheirTopics) {
  struct HelpSeen : ControlServices {
    std::vector<std::string> asked;
    ServiceResult help_show(WindowBase* window, const String& document, const String& topic) override {
      asked.push_back(std::string(document.c_str()) + "|" + topic.c_str());
      return ServiceResult::Done;
    }
  } seen;
  control_services_set(&seen);
  MainWindow w;
  ASSERT_TRUE(w.window_show(true));
  w.command_send(kCommandRevisionHistory, 0);
  ASSERT_TRUE(w.input_folder.focus_request());
  w.command_send(kCommandHelp, 0);
  control_services_set(nullptr);
  EXPECT_EQ(boxes(), std::vector<std::string>{
                         "Revision History|The revision history is not available in this build of Pravix."});
  EXPECT_EQ(seen.asked, std::vector<std::string>{"help52904.kpxc|input folder"});
  w.close(CloseFlag::Forced);
}

// Every member of the Dulm and FTP groups (labels, fields, check boxes, the
// Dulm and Replicate buttons) stands at least one gap unit inside its
// group's frame, at the control font of a small screen at 96 dpi and at
// twice its pixels.
TEST_F(MainWindowTest, TheGroupsMembersStandAGapInsideTheFrames) {
  for (double points : {11.5, 23.0}) {
    SCOPED_TRACE(points);
    Var size;
    size.set_double(points);
    setting_store(kSettingControlFontSize, size, 0);
    MainWindow w;
    ASSERT_TRUE(w.window_show(true));
    ASSERT_TRUE(w.project_new());
    w.relayout_now();
    const int gap = gap_units_to_pixels(1.0, nullptr);
    ASSERT_GT(gap, 0);
    for (Groupbox* group : {&w.dulm_group, &w.ftp_group}) {
      const Rect frame = group->rect_get();
      const int border = group->border_px();
      for (const GroupboxItem& item : group->items) {
        if (!item.control || item.control->is_hidden() || item.control->rect_get().is_empty()) continue;
        const Rect r = item.control->rect_get();
        SCOPED_TRACE(item.control->name().c_str());
        EXPECT_GE(r.left - (frame.left + border), gap);
        EXPECT_GE((frame.right - border) - r.right, gap);
        EXPECT_GE((frame.bottom - border) - r.bottom, gap);
      }
    }
    w.project_close(ProjectCloseFlag::NoHistory);
  }
}

}  // namespace

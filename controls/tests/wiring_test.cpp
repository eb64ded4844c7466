// What a window passes to all its controls (setting changes, its texts for
// the help), subcontrols following their owner to a window, help documents
// and captions with hotkeys.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/controls_test_support.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_stream.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "window/tests/window_test_access.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// A control that notes the setting changes and the hotkey it is given.
class WiringControl : public Control {
 public:
  // Kept in arrival order with code and index, so a test can check the number of calls as well as
  // their values. The two lists stay apart because the same broadcast may carry a different code
  // in each call.
  std::vector<std::pair<uint32_t, int32_t>> changing;
  std::vector<std::pair<uint32_t, int32_t>> changed;
  // Starts at -1, which no case expects, so a 0 found after a parse shows that the parse itself
  // reported "no hotkey".
  int32_t hotkey = -1;
 protected:
  void setting_changing(uint32_t code, int32_t index) override { changing.emplace_back(code, index); }
  void setting_changed(uint32_t code, int32_t index) override { changed.emplace_back(code, index); }
  void hotkey_set(int32_t character) override { hotkey = character; }
};

std::string wiring_narrow(const String& s) { return std::string(s.c_str(), s.length); }

TEST(CaptionHotkey, TheFirstBacktickBeforeALetterOrDigitMarksTheHotkey) {
  struct Case {
    const char* text;
    const char* marked;
    int32_t hotkey;
  } cases[] = {
      {"`OK", "\\UO\\uK", 'O'},
      {"Save `as", "Save \\Ua\\us", 'A'},
      {"Page `2", "Page \\U2\\u", '2'},
      {"` OK", "` OK", 0},
      {"No hotkey", "No hotkey", 0},
      {"end`", "end`", 0},
      {"a``b", "a``b", 0},
      {"`x and `y", "\\Ux\\u and `y", 'X'},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WiringControl control;
    EXPECT_EQ(wiring_narrow(control.caption_hotkey_parse(c.text)), c.marked);
    EXPECT_EQ(control.hotkey, c.hotkey);
    String wide;
    multibyte_to_wide(c.text, INT_MAX, &wide, 1252);
    // Without this reset the value from the narrow parse would still be there, and the wide parse
    // could pass without setting anything.
    control.hotkey = -1;
    // The empty case may leave w_str() null, so an empty literal takes its place.
    String marked = control.caption_hotkey_parse_wide(wide.w_str() ? wide.w_str() : u"");
    String narrow;
    wide_string_to_multibyte(marked, &narrow, 1252, "?", 0);
    EXPECT_EQ(wiring_narrow(narrow), c.marked);
    EXPECT_EQ(control.hotkey, c.hotkey);
  }
  WiringControl control;
  // An accented letter does not count as a letter here: the backtick stays in the text and the
  // hotkey is reported as 0.
  EXPECT_EQ(std::u16string(control.caption_hotkey_parse_wide(u"`\u00E9t\u00E9").w_str()), u"`\u00E9t\u00E9");
  EXPECT_EQ(control.hotkey, 0);
}

TEST(ControlHelp, TheControlsOwnDocumentComesBeforeItsWindows) {
  class HelpHost : public RecordingHost {
   public:
    String host_help_file_get() const override { return String("window.kpx"); }
  } host;
  WiringControl control;
  String file;
  // With neither a document of its own nor a window to ask, the control gives an empty name.
  control.help_file_get(file);
  EXPECT_TRUE(file.is_empty());
  control.window_set(&host);
  control.help_file_get(file);
  EXPECT_STREQ(file.c_str(), "window.kpx");
  control.help_edit().file = "own.kpx";
  control.help_file_get(file);
  EXPECT_STREQ(file.c_str(), "own.kpx");
  control.window_set(nullptr);
}

TEST(Subcontrols, AControlAttachedLaterTakesItsSubcontrolsAlong) {
  RecordingHost host;
  Combobox combo;
  CheckboxControl box;
  Editbox dependant;
  // The dependant is added while the box has no window yet, so it can only get one through the
  // box's later window_set.
  box.dependents_add({ControlPosition(&dependant, LayoutFlag::None), ControlPosition()});
  combo.window_set(&host);
  box.window_set(&host);
  EXPECT_EQ(combo.list.window(), &host);
  EXPECT_EQ(combo.vertical_bar.window(), &host);
  EXPECT_EQ(combo.horizontal_bar.window(), &host);
  EXPECT_EQ(dependant.window(), &host);
  combo.window_set(nullptr);
  box.window_set(nullptr);
  dependant.window_set(nullptr);
}

class WiringWindowTest : public WindowTest {};

TEST_F(WiringWindowTest, ASettingChangeReachesTheControlsOfEveryWindowOnce) {
  Window first;
  Window second;
  WiringControl a;
  WiringControl b;
  ASSERT_TRUE(first.create(kControlsTestStyle));
  ASSERT_TRUE(second.create(kControlsTestStyle));
  a.window_set(&first);
  b.window_set(&second);
  // The code sent, and the code that setting_changed should hear. setting_changing gets the sent
  // code as it is, while setting_changed gets kBroadcastSettingChanged in both cases.
  struct Case {
    uint32_t code;
    uint32_t heard;
  } cases[] = {{kBroadcastSettingChanged, kBroadcastSettingChanged},
               {0x46053175u, kBroadcastSettingChanged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    a.changing.clear();
    a.changed.clear();
    b.changing.clear();
    b.changed.clear();
    settings_broadcast(c.code, kSettingBlackControlEdge);
    // The messages are pumped before the checks, so deliveries that wait in the queue are counted
    // too.
    controls_pump();
    for (WiringControl* control : {&a, &b}) {
      // Exactly one call for each control: a second would mean that a window's broadcast was
      // passed on twice. The assertion also guards the [0] below.
      ASSERT_EQ(control->changing.size(), 1u);
      EXPECT_EQ(control->changing[0], std::make_pair(c.code, static_cast<int32_t>(kSettingBlackControlEdge)));
      ASSERT_EQ(control->changed.size(), 1u);
      EXPECT_EQ(control->changed[0], std::make_pair(c.heard, static_cast<int32_t>(kSettingBlackControlEdge)));
    }
  }
  a.window_set(nullptr);
  b.window_set(nullptr);
}

// The services of a test: the help with the window's texts.
class WiringServices : public ControlServices {
 public:
  String file;
  std::string texts;
  mode_t mode = 0;
  ServiceResult help_with_texts_show(WindowBase* window, const String& help, const String& texts_path) override {
    file = help;
    // The program's drive path as the Linux path it stands for.
    std::string linux_path = texts_path.c_str();
    // Only a leading "C:" is cut, so "C:\tmp\a.txt" ends as "/tmp/a.txt" once the backslashes are
    // turned.
    if (linux_path.rfind("C:", 0) == 0) linux_path.erase(0, 2);
    for (char& ch : linux_path) {
      if (ch == '\\') ch = '/';
    }
    std::ifstream in(linux_path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    // The contents are kept rather than the path, so the test's later checks do not need the file
    // to exist still.
    texts = all.str();
    struct stat st {};
    // Only the permission bits are kept. If stat fails, mode stays 0 and the test's 0600 check
    // fails.
    if (stat(linux_path.c_str(), &st) == 0) mode = st.st_mode & 0777;
    return ServiceResult::Done;
  }
};

TEST_F(WiringWindowTest, TheWindowsTextsLeaveOutPasswordsAndHiddenControls) {
  Window w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  Editbox name;
  Editbox secret;
  Editbox hidden;
  CheckboxControl box;
  name.text_set("Ann");
  secret.text_set("hunter2");
  secret.password_set();
  hidden.text_set("hidden");
  box.text_set("Keep");
  for (Control* c : std::initializer_list<Control*>{&name, &secret, &hidden, &box}) {
    c->window_set(&w);
    c->display_set(true);
  }
  hidden.hidden_set(true);
  Streng stream;
  w.text_write(stream);
  // The texts come in the order the controls were attached, each closed by CR LF. The password and
  // the hidden text leave no empty line behind.
  EXPECT_EQ(wiring_narrow(stream.buffer), "Ann\r\nKeep\r\n");

  WiringServices services;
  control_services_set(&services);
  EXPECT_FALSE(w.help_with_texts());  // no help document
  w.help_set("/opt/pravix/help.kpx", "Start");
  EXPECT_STREQ(w.help_topic().c_str(), "Start");
  // Once a help document is set, F1 without modifiers finds the help command.
  EXPECT_EQ(WindowTestAccess::hotkey_lookup(&w, kKeyF1, 0), kCommandHelp);
  EXPECT_TRUE(w.help_with_texts());
  EXPECT_STREQ(services.file.c_str(), "/opt/pravix/help.kpx");
  EXPECT_EQ(services.texts, "Ann\r\nKeep\r\n");
  // Owner read and write only, since the file holds what the user typed into the window.
  EXPECT_EQ(services.mode, 0600u);
  // The services object is local to this test, so the global pointer to it is cleared before it
  // goes.
  control_services_set(nullptr);
  for (Control* c : std::initializer_list<Control*>{&name, &secret, &hidden, &box}) c->window_set(nullptr);
}

}  // namespace

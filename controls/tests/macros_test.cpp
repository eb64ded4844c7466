// Keystroke macros: the keystroke text read and written back, the store in
// "globals.ini" (a damaged section read without harm), a recording made
// and played in an editbox of a real (headless) window through its key
// routing, with its status texts and its single undo step, and the macro
// items of the editbox's menu following the recorder.
#include <string>
#include <vector>

#include "controls/editbox/macros.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/input_test_support.h"
#include "storage/tw_config.h"
#include "window/tw_keys.h"
#include "window/tw_menu_window.h"

namespace {

std::string macro_text_of(const KeystrokeList& keystrokes) {
  String out;
  Keystroke::list_text(keystrokes, out);
  return std::string(out.c_str(), out.length);
}

constexpr int32_t kF10 = 0x10000014;
constexpr int32_t kF1 = 0x1000000B;
constexpr int32_t kUp = 0x10000007;

TEST(KeystrokeTextTest, TextReadsAsTheKeysItNamesAndWritesBackTheSame) {
  struct Case {
    const char* text;
    std::vector<std::pair<int32_t, int32_t>> keys;  // code, modifiers
    const char* written;
  };
  const Case cases[] = {
      {"ctrl+shift+f10", {{kF10, 3}}, "Shift+Ctrl+F10"},
      {"A,b", {{'A', 0}, {'b', 0}}, "A,b"},
      {"F1,F10", {{kF1, 0}, {kF10, 0}}, "F1,F10"},
      {"shift+up", {{kUp, 1}}, "Shift+Up"},
      {"  Alt+x , y", {{'x', 4}, {',', 0}, {'y', 0}}, "Alt+x,Comma,y"},
      {"Alt+SHIFT+ctrl+Del", {{0x10000002, 7}}, "Shift+Ctrl+Alt+Del"},
      {"Comma,,", {{',', 0}, {',', 0}}, "Comma,Comma"},
      {"Shift+", {}, ""},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KeystrokeList keys;
    Keystroke::list_parse(keys, String(c.text));
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const Keystroke& k : keys) got.emplace_back(k.key, k.flags);
    EXPECT_EQ(got, c.keys);
    EXPECT_EQ(macro_text_of(keys), c.written);
  }
}

class MacroTest : public InputTest {
 protected:
  void TearDown() override {
    if (macro_recording()) macro_record_stop(0);
    InputTest::TearDown();
  }
};

TEST_F(MacroTest, MacrosAreKeptInTheGlobalsFileAndADamagedSectionReadsWithoutHarm) {
  KeystrokeList keys = {{'a', 0}, {kUp, 1}, {0x1234, 0}};  // the last has no name: dropped
  ASSERT_TRUE(macro_save(1, keys, u"Caf\u00e9"));
  EXPECT_EQ(std::string(global_string_read("Macros", "M1").c_str()), "a,Shift+Up");
  EXPECT_EQ(std::string(global_string_read("Macros", "M1n").c_str()), "Caf\xC3\xA9");
  KeystrokeList loaded;
  String name;
  ASSERT_TRUE(macro_load(1, loaded, &name));
  EXPECT_EQ(macro_text_of(loaded), "a,Shift+Up");
  EXPECT_EQ(name.length_wide(), 4);
  EXPECT_EQ(name.w_str()[3], u'\u00e9');

  // Slots: never fewer than 11, more when asked.
  macro_count_set(3);
  EXPECT_EQ(macro_count(), 11);
  EXPECT_TRUE(macro_index_valid(10));
  EXPECT_FALSE(macro_index_valid(11));
  EXPECT_FALSE(macro_index_valid(-1));
  EXPECT_FALSE(macro_save(11, keys, nullptr));
  EXPECT_FALSE(macro_load(11, loaded, nullptr));
  macro_count_set(20);
  EXPECT_TRUE(macro_save(15, keys, nullptr));

  // Whatever the file holds reads as some keystrokes, never worse.
  for (const char* damaged : {",,,,", "Shift+Ctrl+", "\x01\xff\x7f", "Alt+Alt+Alt+", "F99,,Ctrl+"}) {
    SCOPED_TRACE(damaged);
    ASSERT_TRUE(global_string_set("Macros", "M2", damaged));
    KeystrokeList any;
    EXPECT_TRUE(macro_load(2, any, nullptr));
  }
  EXPECT_EQ(macro_play_shortcut(0).c_str(), std::string("Ctrl+Shift+P"));
  EXPECT_EQ(macro_play_shortcut(10).c_str(), std::string("Alt+0"));
  EXPECT_EQ(macro_record_shortcut(3).c_str(), std::string("Shift+Alt+3"));
  EXPECT_EQ(macro_play_shortcut(11).length, 0);
}

TEST_F(MacroTest, ARecordingMadeInOneEditboxPlaysInAnotherAsOneUndoStep) {
  Editbox first, second, secret;
  place(&first, 24);
  place(&second, 24);
  place(&secret, 24);
  secret.password_set();
  w.status_text_set(String("ready"));
  auto status = [&] {
    String text;
    w.status_text_control()->text_get(text);
    return std::string(text.c_str(), text.length);
  };
  constexpr int32_t kCtrlShift = kKeyFlagCtrl | kKeyFlagShift;
  first.focus_request();
  keys({{'R', kCtrlShift}});
  EXPECT_TRUE(macro_recording());
  EXPECT_EQ(status(), "Macro recording started.  Press Ctrl+Shift+R to stop recording.");
  type("ab");
  keys({{kKeyLeft, kKeyFlagShift}, {'R', kCtrlShift}});
  EXPECT_FALSE(macro_recording());
  EXPECT_EQ(status(), "Macro recorded.  Press Ctrl+Shift+P to play the macro.");
  EXPECT_EQ(text_of(first), "ab");
  EXPECT_TRUE(macro_quick_exists());

  second.focus_request();
  type("x");
  keys({{'P', kCtrlShift}});
  EXPECT_EQ(text_of(second), "xab");
  EXPECT_EQ(status(), "Macro played.");
  // Shift+Left was played too; one undo takes the whole playback back.
  EXPECT_EQ(second.selection_length(), 1);
  second.undo();
  EXPECT_EQ(text_of(second), "x");

  // Shift+Alt+0 records macro 10, which Alt+0 plays.
  keys({{'0', kKeyFlagShift | kKeyFlagAlt}});
  EXPECT_EQ(macro_recording_index(), 10);
  type("q");
  keys({{'0', kKeyFlagShift | kKeyFlagAlt}});
  EXPECT_EQ(status(), "Macro recorded.  Press Alt+0 to play the macro.");
  keys({{'0', kKeyFlagAlt}});
  EXPECT_EQ(status(), "Macro 10 played.");

  // Playing while recording the quick macro ends the recording, saves it
  // and plays it without the closing message.
  first.focus_request();
  keys({{kKeyEnd, 0}, {'R', kCtrlShift}});
  type("k");
  keys({{'P', kCtrlShift}});
  EXPECT_FALSE(macro_recording());
  EXPECT_EQ(text_of(first), "abkk");
  EXPECT_EQ(status(), "Macro recorded.  Press Ctrl+Shift+P to play the macro.");

  // A password field neither records nor plays.
  secret.focus_request();
  keys({{'P', kCtrlShift}, {'R', kCtrlShift}});
  EXPECT_FALSE(macro_recording());
  String hidden;
  secret.text_get(hidden);
  EXPECT_EQ(hidden.length, 0);
}

// The editbox's menu, answered by the popup hook: its macro items (the
// tools submenu included) are noted and the one named is chosen.
std::vector<std::string>& macro_menu_items() {
  static std::vector<std::string> items;
  return items;
}
std::string& macro_menu_choice() {
  static std::string choice;
  return choice;
}
void macro_menu_answer(MenuWindow* window) {
  MenuOption* chosen = nullptr;
  std::vector<Menu*> menus = {window->menu};
  for (size_t m = 0; m < menus.size(); ++m) {
    for (int i = 0; i < menus[m]->count(); ++i) {
      MenuOption* o = menus[m]->at(i);
      if (o->submenu) menus.push_back(o->submenu);
      if (o->is_separator() || !o->text_get()) continue;
      const std::string text = o->text_get();
      if (text.find("Macro") != std::string::npos) macro_menu_items().push_back(text);
      if (text == macro_menu_choice()) chosen = o;
    }
  }
  if (chosen) {
    window->choose(chosen);
  } else {
    menu_popup_close_current();
  }
}

TEST_F(MacroTest, TheMenusMacroItemsFollowTheRecorderAndRunTheirCommands) {
  Editbox field;
  place(&field, 24);
  field.text_set("text");
  ASSERT_TRUE(field.focus_request());
  w.status_text_set(String("ready"));
  menu_popup_test_hook_set(macro_menu_answer);
  struct Step {
    const char* choose;
    std::vector<std::string> offered;
    bool recording_after;
  };
  const Step steps[] = {
      // Nothing recorded yet: no play item.
      {"&Macro-record\tCtrl+Shift+R", {"Macro manager\tCtrl+Shift+M", "&Macro-record\tCtrl+Shift+R"}, true},
      {"&Macro-stop recording\tCtrl+Shift+R",
       {"Macro manager\tCtrl+Shift+M", "&Macro-stop recording\tCtrl+Shift+R"},
       false},
      // The recording saved empty: still nothing to play.
      {"", {"Macro manager\tCtrl+Shift+M", "&Macro-record\tCtrl+Shift+R"}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.choose);
    macro_menu_items().clear();
    macro_menu_choice() = s.choose;
    keys({{kKeyApps, 0}});
    EXPECT_EQ(macro_menu_items(), s.offered);
    EXPECT_EQ(macro_recording(), s.recording_after);
  }

  // With the quick macro recorded, the play item is offered and plays it.
  macro_menu_choice() = "&Macro-record\tCtrl+Shift+R";
  keys({{kKeyApps, 0}});
  keys({{kKeyEnd, 0}});
  type("!");
  keys({{'R', kKeyFlagCtrl | kKeyFlagShift}});
  ASSERT_TRUE(macro_quick_exists());
  macro_menu_items().clear();
  macro_menu_choice() = "Macro-play\tCtrl+Shift+P";
  keys({{kKeyApps, 0}});
  EXPECT_EQ(macro_menu_items(), (std::vector<std::string>{"Macro manager\tCtrl+Shift+M", "Macro-play\tCtrl+Shift+P",
                                                          "&Macro-record\tCtrl+Shift+R"}));
  EXPECT_EQ(text_of(field), "text!!");

  // A read-only field offers none.
  field.edit_options.add(EditOption::ReadOnly);
  macro_menu_items().clear();
  macro_menu_choice().clear();
  keys({{kKeyApps, 0}});
  EXPECT_TRUE(macro_menu_items().empty());
  menu_popup_test_hook_set(nullptr);
}

}  // namespace

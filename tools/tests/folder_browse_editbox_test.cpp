// The folder path box: validation of its text as a folder path, the path in
// and out (trimmed, expanded, either width), the switch to UTF-16, drops and
// pastes, its shortcuts and commands, a dialog described in layout text
// that holds one, and what tools_install gives the layers below.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/forms/tw_dialog.h"
#include "controls/services/tw_control_services.h"
#include "controls/window/tw_window.h"
#include "core/tw_codepage_convert.h"
#include "tools/paths/tw_folder_browse_editbox.h"
#include "tools/small/tw_small_controls.h"
#include "tools/tw_tools.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tests/window_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"

namespace {

String folder_test_wide(const std::u16string& s) {
  String out;
  out.assign_wide(s.data(), static_cast<int>(s.size()));
  return out;
}

std::u16string folder_test_units(const String& wide) {
  return std::u16string(wide.w_str() ? wide.w_str() : u"", wide.length_wide());
}

// The drive form of a Linux path, as the program sees it.
std::string folder_test_drive(const std::filesystem::path& p) {
  std::string s = "C:" + p.string();
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

// A window that keeps the errors it is asked to report about its controls
// and the commands they run.
class FolderErrorWindow : public Window {
 public:
  std::vector<std::string> errors;
  std::vector<std::string> boxes;
  std::vector<int32_t> commands;
  void control_error_show(const char* setting, Control* control, const char* message) override {
    errors.push_back(message ? message : "");
  }
  bool control_command(Control* source, int32_t id) override {
    commands.push_back(id);
    return false;
  }
};

class FolderBoxTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("pravix-folderbox-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_ / "inner");
    std::ofstream(folder_ / "inner" / "file.txt") << "x";
    box_.window_set(&window_);
  }
  void TearDown() override {
    box_.window_set(nullptr);
    std::filesystem::remove_all(folder_);
    WindowTest::TearDown();
  }
  // The box shown in a window of its own and holding the focus.
  void show_focused_in(FolderErrorWindow& shown) {
    ASSERT_TRUE(shown.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
    box_.window_set(&shown);
    box_.rect_set(Rect(10, 10, 309, 39));
    box_.display_set(true);
    ASSERT_TRUE(box_.focus_request());
  }
  std::filesystem::path folder_;
  FolderErrorWindow window_;
  FolderBrowseEditbox box_;
};

TEST_F(FolderBoxTest, ValidationReportsTheFirstRuleThatFails) {
  struct Case {
    std::string text;
    FolderCheck flags;
    const char* error;  // null: passes
  } cases[] = {
      {"c:\\data\\", FolderCheck::None, nullptr},
      {"c:\\data.", FolderCheck::None, kFolderErrorSyntax},
      {"c:\\da*a", FolderCheck::None, kFolderErrorSyntax},
      {"c:\\da?a", FolderCheck::None, kFolderErrorSyntax},
      {"c:\\data ", FolderCheck::None, nullptr},  // blanks around the text are trimmed
      {"c:\\a\\\\b", FolderCheck::None, kFolderErrorSyntax},
      {"c:\\a:b", FolderCheck::None, kFolderErrorSyntax},
      {"data", FolderCheck::None, nullptr},
      {"data", FolderCheck::Complete, kFolderErrorIncomplete},
      {"\\data", FolderCheck::Complete, kFolderErrorIncomplete},
      {"c:\\data", FolderCheck::Complete, nullptr},
      {"/srv/data", FolderCheck::Complete, nullptr},  // an absolute Linux path is complete
      // A Linux name may hold what Windows forbids, and end in a dot.
      {"/srv/a:b/data.", FolderCheck::Complete, nullptr},
      {"", FolderCheck::None, kFolderErrorBlank},
      {" \t ", FolderCheck::None, kFolderErrorBlank},
      {"", FolderCheck::BlankAllowed, nullptr},
      {"", FolderCheck::BlankAllowed | FolderCheck::MustExist, nullptr},
      {folder_test_drive(folder_), FolderCheck::MustExist | FolderCheck::Complete, nullptr},
      {folder_.string(), FolderCheck::MustExist | FolderCheck::Complete, nullptr},
      {folder_test_drive(folder_ / "missing"), FolderCheck::MustExist, kFolderErrorMissing},
      {"c:\\da*a", FolderCheck::MustExist | FolderCheck::Complete, kFolderErrorSyntax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // Typed as it stands: the box takes either form.
    box_.text_set(c.text.c_str());
    window_.errors.clear();
    EXPECT_EQ(box_.path_validate(c.flags, nullptr), c.error == nullptr);
    if (c.error) {
      ASSERT_EQ(window_.errors.size(), 1u);
      EXPECT_EQ(window_.errors[0], c.error);
    } else {
      EXPECT_TRUE(window_.errors.empty());
    }
    String before;
    box_.text_get(before);
    EXPECT_STREQ(before.c_str(), c.text.c_str());  // validation never changes the text
  }
  // A box that is no window's fails without a word.
  FolderBrowseEditbox loose;
  loose.path_set("c:\\data");
  EXPECT_FALSE(loose.path_validate(FolderCheck::None, nullptr));
}

TEST_F(FolderBoxTest, PathsAreTrimmedExpandedAndConvertedBetweenWidths) {
  setenv("PRAVIX_FOLDERBOX_TEST", "site", 1);
  box_.path_set("  C:\\%PRAVIX_FOLDERBOX_TEST%\\out \r\n");
  String narrow, wide;
  EXPECT_STREQ(box_.path_get(&narrow)->c_str(), "C:\\site\\out");
  EXPECT_EQ(folder_test_units(*box_.path_get_wide(&wide)), u"C:\\site\\out");
  EXPECT_FALSE(box_.is_wide());

  // A path the ANSI code page cannot hold keeps its characters: a UTF-16
  // box holds it as it is, an 8-bit box in the "|" form.
  const std::u16string greek = u"C:\\\u03B1\u03B2\\\u00E9";
  box_.path_set_from_wide(greek.c_str());
  EXPECT_FALSE(box_.is_wide());
  EXPECT_EQ(box_.text.c_str()[0], '|');
  EXPECT_EQ(folder_test_units(*box_.path_get_wide(&wide)), greek);
  box_.path_set_wide(greek.c_str());
  EXPECT_TRUE(box_.is_wide());
  EXPECT_EQ(folder_test_units(*box_.path_get_wide(&wide)), greek);
  box_.path_set_from_wide(u"C:\\x");
  EXPECT_TRUE(box_.is_wide());
  unsetenv("PRAVIX_FOLDERBOX_TEST");
}

TEST_F(FolderBoxTest, SwitchingToUtf16KeepsABarPathsCharacters) {
  // The box shows the path as a person reads it.
  box_.path_set_from_wide(u"C:\\\u03A9");
  ASSERT_FALSE(box_.is_wide());
  String before = box_.text;
  box_.text_width_set(TextWidth::Narrow);  // nothing to do
  EXPECT_TRUE(box_.text.equals(before));
  EXPECT_FALSE(box_.is_wide());
  box_.text_width_set(TextWidth::Wide);
  EXPECT_TRUE(box_.is_wide());
  EXPECT_EQ(folder_test_units(box_.text), u"/\u03A9");
  box_.text_width_set(TextWidth::Wide);  // already
  EXPECT_EQ(folder_test_units(box_.text), u"/\u03A9");
  String wide;
  EXPECT_EQ(folder_test_units(*box_.path_get_wide(&wide)), u"C:\\\u03A9");
}

TEST_F(FolderBoxTest, DropsTakeOneFolderCutBackToWhatExists) {
  std::string inner = folder_test_drive(folder_ / "inner");
  String inner_wide;
  multibyte_to_wide(inner.c_str(), INT_MAX, &inner_wide, 1252);
  struct Case {
    std::vector<std::u16string> paths;
    DropFlag flags;
    std::u16string expected;  // the box's path afterwards
    const char* message;      // the error box, null for none
  } cases[] = {
      {{folder_test_units(inner_wide) + u"\\file.txt"}, DropFlag::None, folder_test_units(inner_wide), nullptr},
      {{folder_test_units(inner_wide) + u"\\gone\\deeper"}, DropFlag::None, folder_test_units(inner_wide), nullptr},
      {{folder_test_units(inner_wide)}, DropFlag::None, folder_test_units(inner_wide), nullptr},
      {{u"C:\\pravix-no-such-root\\x"}, DropFlag::None, u"C:\\", nullptr},
      {{u"Q"}, DropFlag::None, u"before", nullptr},
      {{u"C:\\a", u"C:\\b"}, DropFlag::None, u"before", "Only a single folder can be dropped."},
      {{u"C:\\a", u"C:\\b"}, DropFlag::Pasted, u"before", "Only a single folder can be pasted."},
      {{}, DropFlag::Pasted, u"before", "Only a single folder can be pasted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.paths.size()) + " " + std::to_string(flag_bits(c.flags)));
    box_.path_set("before");
    boxes_seen().clear();
    std::vector<String> paths;
    for (const std::u16string& p : c.paths) paths.push_back(folder_test_wide(p));
    EXPECT_TRUE(box_.files_dropped(paths, c.flags));
    String now;
    box_.path_get_wide(&now);
    EXPECT_EQ(folder_test_units(now), c.expected);
    if (c.message) {
      ASSERT_EQ(boxes_seen().size(), 1u);
      std::u16string expected;
      for (const char* p = c.message; *p; ++p) expected.push_back(static_cast<char16_t>(*p));
      EXPECT_NE(boxes_seen()[0].text.find(expected), std::u16string::npos);
    } else {
      EXPECT_TRUE(boxes_seen().empty());
    }
  }
}

TEST_F(FolderBoxTest, CtrlBAndCtrlEInTheFocusedBoxBrowseAndExploreOtherKeysAreTyped) {
  // Browsing asks the system's folder dialog, which nobody answers here
  // (no window system): the box keeps its text either way. Exploring a
  // folder that does not exist offers to create it (declined here). The box
  // shows the path as a person reads it.
  static std::vector<std::u16string> asked;
  asked.clear();
  button_message_hook_set([](const ButtonMessage& m) {
    asked.push_back(folder_test_units(m.text));
    return 0;  // OK: nothing is created
  });
  FolderErrorWindow shown;
  ASSERT_NO_FATAL_FAILURE(show_focused_in(shown));
  const std::string missing = folder_test_drive(folder_ / "missing");
  const std::string shown_path = (folder_ / "missing").string();
  // Ctrl+B and Ctrl+E are the box's own; other keys go on to the editbox's
  // key map (a plain letter is typed, not taken as a shortcut).
  struct Case {
    int32_t key;
    int32_t flags;
    bool browses;
    bool explores;
    std::string text;
  } cases[] = {
      {'B', kKeyFlagCtrl, true, false, shown_path},
      {'E', kKeyFlagCtrl, false, true, shown_path},
      {'B', kKeyFlagCtrl | kKeyFlagShift, false, false, shown_path},
      {'B', kKeyFlagAlt, false, false, shown_path},
      {'E', 0, false, false, shown_path + "E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.flags));
    box_.path_set(missing.c_str());
    box_.caret_to_end();
    shown.commands.clear();
    shown.errors.clear();
    asked.clear();
    shown.key_route(c.key, c.flags);
    bool browsed = std::find(shown.commands.begin(), shown.commands.end(), kCommandFolderBrowse) !=
                   shown.commands.end();
    EXPECT_EQ(browsed, c.browses);
    EXPECT_TRUE(shown.errors.empty());
    EXPECT_EQ(asked.size(), c.explores ? 1u : 0u);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "missing"));
    String now;
    box_.text_get(now);
    EXPECT_STREQ(now.c_str(), c.text.c_str());
  }
  EXPECT_TRUE(box_.command_run(kCommandFolderBrowse, CommandRunFlag::None, 0));
  EXPECT_EQ(browse_button_get(box_), &box_.browse_button);
  EXPECT_EQ(box_.browse_button.commands.main, kCommandFolderBrowse);
  EXPECT_EQ(box_.editbox_kind(), 8);
  EXPECT_EQ(box_.length_limit, 32767);
  EXPECT_EQ(box_.entry_limit, 25);
  button_message_hook_set(nullptr);
  box_.window_set(&window_);
}

TEST_F(FolderBoxTest, ExploreOffersToCreateAMissingFolderThenOpensIt) {
  // The desktop's opener is a stand-in that records what it was given.
  const std::filesystem::path bin = folder_ / "bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path record = folder_ / "opened.log";
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '"
                                  << record.string() << "'; done\n";
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const char* old_path = std::getenv("PATH");
  const std::string kept_path = old_path ? old_path : "";
  setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  static std::vector<ButtonMessage> asked;
  static int answer = 0;
  asked.clear();
  button_message_hook_set([](const ButtonMessage& m) {
    asked.push_back(m);
    return answer;
  });
  FolderErrorWindow shown;
  ASSERT_NO_FATAL_FAILURE(show_focused_in(shown));
  const std::filesystem::path missing = folder_ / "new" / "site";
  box_.path_set(folder_test_drive(missing).c_str());

  // OK: nothing is created and nothing opened.
  answer = 0;
  shown.key_route('E', kKeyFlagCtrl);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(folder_test_units(asked[0].title), u"Error");
  const std::u16string text = folder_test_units(asked[0].text);
  EXPECT_EQ(text.rfind(u"The folder does not exist:\r\n", 0), 0u);
  EXPECT_NE(text.find(u"/new/site"), std::u16string::npos);
  ASSERT_EQ(asked[0].buttons.size(), 2u);
  EXPECT_EQ(folder_test_units(asked[0].buttons[1]), u"`Create~!~Create the folder.");
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_TRUE(shown.errors.empty());

  // Create: the folder is made and opened in the file manager.
  answer = 1;
  EXPECT_TRUE(box_.command_run(kCommandFolderExplore, CommandRunFlag::None, 0));
  EXPECT_TRUE(std::filesystem::is_directory(missing));
  std::string opened;
  for (int i = 0; i < 1500 && opened.empty(); ++i) {
    std::ifstream in(record);
    std::getline(in, opened);
    if (opened.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(opened, missing.string());
  EXPECT_EQ(asked.size(), 2u);

  // An existing folder opens without a question.
  asked.clear();
  EXPECT_TRUE(box_.explore());
  EXPECT_TRUE(asked.empty());

  setenv("PATH", kept_path.c_str(), 1);
  button_message_hook_set(nullptr);
  box_.window_set(&window_);
}

TEST_F(FolderBoxTest, ItsMenuOffersBrowseAndExploreOnlyWithText) {
  struct Case {
    const char* text;
    bool enabled;
    bool browse;
    bool explore;
  } cases[] = {
      {"c:\\x", true, true, true},
      {"  ", true, true, false},
      {"c:\\x", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    box_.path_set(c.text);
    box_.enable(c.enabled);
    Menu menu;
    box_.context_menu().build_all(menu, 0, Point());
    bool browse = false, explore = false;
    for (int i = 0; i < menu.count(); ++i) {
      browse = browse || menu.at(i)->command == kCommandFolderBrowse;
      explore = explore || menu.at(i)->command == kCommandFolderExplore;
    }
    EXPECT_EQ(browse, c.browse);
    EXPECT_EQ(explore, c.explore);
    box_.enable(true);
  }
}

TEST_F(FolderBoxTest, CopiesKeepTheirMembersAndAButtonOfTheirOwn) {
  box_.title_set("Pick the site");
  box_.browse_flags = 0x40000;
  box_.path_set("c:\\site");
  std::unique_ptr<Combobox> copy(box_.clone());
  auto* folder = dynamic_cast<FolderBrowseEditbox*>(copy.get());
  ASSERT_NE(folder, nullptr);
  EXPECT_STREQ(folder->title.c_str(), "Pick the site");
  EXPECT_EQ(folder_test_units(folder->title_wide), u"Pick the site");
  EXPECT_EQ(folder->browse_flags, 0x40000u);
  EXPECT_EQ(browse_button_get(*folder), &folder->browse_button);
}

// A dialog described in layout text with a folder box, a check box and OK
// and Cancel runs, answers the chosen button and reads its values back.
class FolderDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tools_install();
  }
  void TearDown() override {
    tools_uninstall();
    WindowTest::TearDown();
  }
};

class FolderScriptDialog : public Dialog {
 public:
  std::function<void(FolderScriptDialog&)> script;
  void before_loop() override { script(*this); }
};

TEST_F(FolderDialogTest, ALayoutDialogWithAFolderBoxRunsAndReadsBack) {
  struct Case {
    int32_t command;
    int32_t exit_code;
  } cases[] = {{kCommandOk, Dialog::kExitOk}, {kCommandCancel, Dialog::kExitCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    FolderScriptDialog d;
    d.no_state_exchange = true;
    ASSERT_TRUE(d.layout_parse(
        "text { text='Output Folder:' };edit { dirspec; name='out'; text='C:\\tmp\\site'; focus };"
        "checkbox { text='Minify'; name='minify'; checked };",
        nullptr, nullptr));
    d.button_row_add(ButtonRowFlag::OkDefault);
    auto* box = dynamic_cast<FolderBrowseEditbox*>(d.form.control_find("out"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(browse_button_get(*box), &box->browse_button);
    d.script = [&](FolderScriptDialog& dialog) {
      EXPECT_TRUE(box->is_shown());
      box->path_set("C:\\srv\\www");
      static_cast<CheckboxControl*>(dialog.form.control_find("minify"))->checked_set(false);
      dialog.values_collect();
      PostMessageW(dialog.hwnd(), WM_COMMAND, c.command, 0);
    };
    EXPECT_EQ(d.run(nullptr, "Folders"), c.exit_code);
    String path;
    EXPECT_STREQ(box->path_get(&path)->c_str(), "C:\\srv\\www");
    // The form's text is what the box shows; its path is the program's.
    EXPECT_STREQ(d.form.results[1].c_str(), "/srv/www");
    EXPECT_STREQ(d.form.results[2].c_str(), "");
    EXPECT_FALSE(static_cast<CheckboxControl*>(d.form.control_find("minify"))->checked_get());
  }
}

TEST_F(FolderDialogTest, LayoutTextsBuildTheToolControlsWhenInstalled) {
  FormBuilder form;
  ASSERT_TRUE(form.layout_parse(
      "text { fancy; center; text='Big' };text { fancy; right };combo { charsetspec };"
      "edit { dirspec; wide; text='C:\\x' }",
      nullptr, nullptr));
  auto* centred = dynamic_cast<FancyTextLabel*>(form.controls[0]);
  ASSERT_NE(centred, nullptr);
  EXPECT_EQ(centred->alignment, 97);
  EXPECT_EQ(std::u16string(centred->caption.w_str(), centred->caption.length_wide()), u"Big");
  auto* right = dynamic_cast<FancyTextLabel*>(form.controls[1]);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->alignment, 98);
  auto* sets = dynamic_cast<CharsetCombobox*>(form.controls[2]);
  ASSERT_NE(sets, nullptr);
  EXPECT_TRUE(sets->is_pick_only());
  EXPECT_EQ(sets->kind, ComboKind::Data);
  EXPECT_EQ(sets->value(), 1);
  auto* folder = dynamic_cast<FolderBrowseEditbox*>(form.controls[3]);
  ASSERT_NE(folder, nullptr);
  String path;
  EXPECT_STREQ(folder->path_get(&path)->c_str(), "C:\\x");
  // The services came with them: help goes to the viewer's launcher (which
  // refuses a request without a document, so nothing starts here); the
  // control capture opens its dialog, which answers Cancel headless.
  EXPECT_EQ(control_services().help_show(nullptr, String(), String()), ServiceResult::Refused);
  EXPECT_EQ(control_services().control_image_capture(folder), ServiceResult::Done);
  // Without the tools the form builds plain stand-ins and no service is
  // available.
  tools_uninstall();
  FormBuilder plain;
  ASSERT_TRUE(plain.layout_parse("text { fancy; text='Big' };edit { dirspec }", nullptr, nullptr));
  EXPECT_EQ(plain.controls[0]->type(), ControlType::Text);
  EXPECT_EQ(dynamic_cast<FolderBrowseEditbox*>(plain.controls[1]), nullptr);
  EXPECT_EQ(plain.controls[1]->type(), ControlType::Combobox);
  EXPECT_EQ(control_services().help_show(nullptr, String(), String()), ServiceResult::NotAvailable);
  tools_install();
}

}  // namespace

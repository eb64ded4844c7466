// The project window's user side headless: the File and Options menus and
// their hot keys, the commands, the Project Properties dialog, a recent
// project that is gone, the previous and next project of a folder, files
// dropped on the caption, and project paths handed over by a second process
// through the per-user socket.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/tests/controls_test_support.h"
#include "platform/tests/peer_process.h"
#include "system/tw_clipboard.h"
#include "system/tw_drag.h"
#include "system/tw_person_paths.h"
#include "system/tw_single_instance.h"
#include "tools/project/project_caption_drop.h"
#include "tools/project/tw_project_messages.h"
#include "tools/project/tw_project_properties.h"
#include "tools/project/tw_stored_project_window.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tests/window_test_access.h"
#include "window/tw_caption.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"

namespace {

// Drives project windows inside the test process: commands, key presses and drops are handed
// straight to a window, and what it would ask a user is answered by hooks or by a preset path. A
// window subclass with one bound text field gives each project file a recognisable content, so
// reading that field back tells which project is open. The hooks are shared by the whole process,
// so the fixture takes its own out after each test. For the messages between instances, a second
// process finds the window by this class name, which sender and receiver must both use.
constexpr const char16_t* kMenusTestClass = u"Pravix Window Class";

// The path is put in its Windows form first, since the windows under test take and store that
// form. The length is passed explicitly, so nothing depends on a closing zero.
String menus_wide(const std::string& linux_path) {
  std::u16string w = linux_path_to_windows(linux_path);
  String out;
  out.assign_wide(w.data(), static_cast<int>(w.size()));
  return out;
}

// Copies by the stored length and not up to the first zero, so the comparison covers the whole
// text. Tests with characters outside ASCII compare through this one.
std::u16string menus_units(const String& wide) {
  return std::u16string(wide.w_str(), static_cast<size_t>(wide.length_wide()));
}

// Each 16-bit unit is cut down to one char, which keeps ASCII only. A text such as "Café site" has
// to be compared through menus_units instead.
std::string menus_narrow(const String& wide) {
  std::u16string w = menus_units(wide);
  return std::string(w.begin(), w.end());
}

// A project window with one bound control; its file prompt answers with
// the path the test gives.
class MenusProjectWindow : public StoredProjectWindow {
 public:
  // The text that stands for a project's content: it is saved under the bound key and read back
  // after opening.
  Editbox host;
  String prompt_answer;

  MenusProjectWindow() { key_bind(&host, "FTP_Host"); }
  // Members are destroyed after this body and before the base class, so the control is detached
  // here while control and window both still exist.
  ~MenusProjectWindow() override { host.window_detach(); }

  // Stands in for the file prompt. An empty prompt_answer returns false, as a prompt left without
  // a choice would; save and title have no influence on the answer.
  bool project_path_prompt(bool save, const char16_t* title, String* path) override {
    *path = prompt_answer;
    return !path->is_empty();
  }
};

// ---- The peer: a second process that hands a project path over ----

std::string g_menus_peer_out;

// Opens in append mode and closes again for each line, so every line is in the file before the
// peer makes its next call, even if that call then hangs or fails.
void menus_peer_write(const std::string& text) {
  std::ofstream out(g_menus_peer_out, std::ios::app);
  out << text << "\n";
}

// Runs in the second process and sends three requests in a row: open the project, ask whether it
// is open, ask again with the file name in capitals. Both environment variables must be set, as a
// null from getenv cannot become a std::string. Each outcome is a line in the output file, which
// the parent searches; the exit code is 0 even when the first send fails.
int menus_peer_run() {
  g_menus_peer_out = std::getenv("PRAVIX_MENUS_OUT");
  const char* path = std::getenv("PRAVIX_MENUS_PATH");
  menus_peer_write("ready");
  String wide = menus_wide(path);
  // Set to -1 before each send, so a request that got no reply shows up as -1 and not as the
  // answer of the request before it.
  int64_t answer = -1;
  bool sent = project_string_send(kMenusTestClass, kStringProjectOpen, wide, &answer, 10000);
  menus_peer_write("open sent=" + std::to_string(sent) + " answer=" + std::to_string(answer));
  // Once the first send is refused the other two are skipped, so a refused peer writes only
  // "ready" and the "open" line.
  if (!sent) return 0;
  answer = -1;
  sent = project_string_send(kMenusTestClass, kStringProjectIsOpen, wide, &answer, 10000);
  menus_peer_write("isopen sent=" + std::to_string(sent) + " answer=" + std::to_string(answer));
  // The same name in other case is another file on this system.
  std::string upper = path;
  // Only the part after the last slash is changed: ".../projects/site.dulm" becomes
  // ".../projects/SITE.DULM". The folder keeps its case, so the file name is the sole difference.
  size_t slash = upper.rfind('/');
  for (size_t i = slash + 1; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
  answer = -1;
  sent = project_string_send(kMenusTestClass, kStringProjectIsOpen, menus_wide(upper), &answer, 10000);
  menus_peer_write("isopen-case sent=" + std::to_string(sent) + " answer=" + std::to_string(answer));
  return 0;
}

// Runs while the program's globals are set up, before main. The peer code uses g_menus_peer_out,
// which must therefore stay defined above this line: globals of one source file are constructed
// from top to bottom.
[[maybe_unused]] const bool g_menus_peer =
    peer_play_if_asked("PRAVIX_MENUS_PEER", [](const std::string&) { return menus_peer_run(); });

// ---- The fixture ----

class ProjectMenusTest : public WindowTest {
 protected:
  std::string folder_;

  // The base goes first because folder_ is built from its root_.
  void SetUp() override {
    WindowTest::SetUp();
    folder_ = root_ + "/projects";
    std::filesystem::create_directories(folder_);
  }
  // The hooks would otherwise stay set for the next test and could call a script whose captured
  // locals are gone.
  void TearDown() override {
    project_properties_hook_set(nullptr);
    button_message_hook_set(nullptr);
    single_instance_test_peer_uid_set(nullptr);
    WindowTest::TearDown();
  }

  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  // A project saved under the name (the extension is added), then closed.
  void project_file_make(const std::string& name, const char16_t* host) {
    // The window lives only in this helper, so a test that opens the file later gets its content
    // from disk. A failed ASSERT leaves just this helper and not the calling test, which then
    // fails at its own open.
    MenusProjectWindow w;
    ASSERT_TRUE(w.project_new());
    w.host.text_set_wide(host);
    w.prompt_answer = menus_wide(path(name));
    ASSERT_TRUE(w.project_save_as());
    w.project_close(ProjectCloseFlag::None);
  }

  static std::string host_of(MenusProjectWindow& w) {
    String wide;
    w.host.text_get_wide(wide);
    return menus_narrow(wide);
  }
};

// One string for each item, text and command number together, so a single comparison checks
// wording, order and commands. A tab in the text parts the label from its hot key; a separator
// becomes "-".
std::vector<std::string> menus_texts(Menu* menu) {
  std::vector<std::string> out;
  for (int i = 0; i < menu->count(); ++i) {
    MenuOption* o = menu->at(i);
    out.push_back(o->is_separator() ? "-" : std::string(o->text_get()) + " " + std::to_string(o->command));
  }
  return out;
}

TEST_F(ProjectMenusTest, TheFileMenuFollowsItsFlagsAndTheSaveModifiers) {
  struct Case {
    const char* name;
    ProjectFileMenuFlag flags;
    // A sum of key bits, as the expected texts show: 1 is Shift, 2 is Ctrl and 4 is Alt. So 3
    // reads Ctrl+Shift, 6 reads Ctrl+Alt, and 9 lies outside 1 to 7.
    int save_modifiers;
    // Whether the window has a backups folder. The restore item needs one, and it also stays away
    // when NoBackupRestore is given.
    bool backups;
    std::vector<std::string> texts;
  } cases[] = {
      {"defaults",
       ProjectFileMenuFlag::None,
       3,
       true,
       {"&New project 11373", "&Open project\tCtrl+Shift+O 11374", "&Save project\tCtrl+Shift+S 11375",
        "Save project &as 11158", "&Close project 11376", "Project properties 11323", "Restore project backup 11464"}},
      {"short texts, closing separator",
       ProjectFileMenuFlag::ShortTexts | ProjectFileMenuFlag::ClosingSeparator,
       3,
       true,
       {"&New project 11373", "&Open project 11374", "&Save project 11375", "Save project &as 11158",
        "&Close project 11376", "-", "Project properties 11323", "Restore project backup 11464"}},
      {"no properties, no restore",
       ProjectFileMenuFlag::NoProperties | ProjectFileMenuFlag::NoBackupRestore,
       6,
       true,
       {"&New project 11373", "&Open project\tCtrl+Shift+O 11374", "&Save project\tCtrl+Alt+S 11375",
        "Save project &as 11158", "&Close project 11376"}},
      {"no backups folder",
       ProjectFileMenuFlag::None,
       1,
       false,
       {"&New project 11373", "&Open project\tCtrl+Shift+O 11374", "&Save project\tShift+S 11375",
        "Save project &as 11158", "&Close project 11376", "Project properties 11323"}},
      {"a modifier word out of range reads as Ctrl+Shift",
       ProjectFileMenuFlag::None,
       9,
       false,
       {"&New project 11373", "&Open project\tCtrl+Shift+O 11374", "&Save project\tCtrl+Shift+S 11375",
        "Save project &as 11158", "&Close project 11376", "Project properties 11323"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, so hot keys added by an earlier case cannot satisfy the lookups
    // of a later one.
    MenusProjectWindow w;
    w.save_key_modifiers = c.save_modifiers;
    if (c.backups) w.backups_folder = menus_wide(root_ + "/backups");
    MenuBar bar;
    Menu* menu = w.file_menu_add(&bar, c.flags);
    EXPECT_EQ(menu->id, kMenuIdProjectFile);
    EXPECT_STREQ(menu->title.c_str(), "&File");
    EXPECT_EQ(menus_texts(menu), c.texts);
    // The hot keys come with the long texts only.
    const bool keys = !FlagWord<ProjectFileMenuFlag>(c.flags).has(ProjectFileMenuFlag::ShortTexts);
    // The same fallback the menu text shows: 6 is kept and looked up as Ctrl+Alt, while 9 falls
    // back to 3, Ctrl+Shift. A lookup that finds no key gives 0, which is what the short texts
    // expect.
    int32_t save_flags = c.save_modifiers >= 1 && c.save_modifiers <= 7 ? c.save_modifiers : 3;
    EXPECT_EQ(WindowTestAccess::hotkey_lookup(&w, 'O', kKeyFlagCtrl | kKeyFlagShift), keys ? kCommandProjectOpen : 0);
    EXPECT_EQ(WindowTestAccess::hotkey_lookup(&w, 'S', static_cast<uint32_t>(save_flags)),
              keys ? kCommandProjectSave : 0);
  }
}

TEST_F(ProjectMenusTest, TheFileMenuEnablesTheProjectItemsOnlyWithAProject) {
  MenusProjectWindow w;
  MenuBar bar;
  Menu* menu = w.file_menu_add(&bar, ProjectFileMenuFlag::None);
  // find must return an item here, so this helper suits only commands that the menu was built
  // with.
  auto enabled = [menu](int command) { return !menu->find(command)->flags.has(MenuOptionFlag::Disabled); };
  // The enabled state is worked out by this call and not when the project changes, so it is called
  // again after project_new. No menu is opened here that would do it.
  w.file_menu_prepare(menu);
  for (int command : {kCommandProjectSave, kCommandProjectSaveAs, kCommandProjectClose, kCommandProjectProperties})
    EXPECT_FALSE(enabled(command)) << command;
  EXPECT_TRUE(enabled(kCommandProjectNew));
  EXPECT_TRUE(enabled(kCommandProjectOpen));
  ASSERT_TRUE(w.project_new());
  w.file_menu_prepare(menu);
  for (int command : {kCommandProjectSave, kCommandProjectSaveAs, kCommandProjectClose, kCommandProjectProperties})
    EXPECT_TRUE(enabled(command)) << command;
}

TEST_F(ProjectMenusTest, TheOptionsAreCheckItemsOverTheGlobalsAndTheirCommandsAct) {
  MenusProjectWindow w;
  w.backups_folder = menus_wide(root_ + "/backups");
  MenuBar bar;
  Menu* menu = w.options_menu_add(&bar);
  EXPECT_STREQ(menu->title.c_str(), "&Options");
  EXPECT_EQ(menus_texts(menu),
            (std::vector<std::string>{"Always save project 11125", "Auto-backup project 11131",
                                      "Auto-open last project 11124", "Full path on caption 11169",
                                      "Lock project 11141", "Record project history 11168"}));
  // Each item shows and toggles its value.
  MenuOption* record = menu->find(kCommandRecordFileHistory);
  ASSERT_TRUE(record->is_check_item());
  EXPECT_TRUE(record->checked_get());
  // An entry to lose: without it the history would be empty from the start and the check after the
  // command would prove nothing.
  w.command_state().recent_entries.push_back(menus_wide(path("old.dulm")));
  // Unchecking writes straight through to the window's value, but clears nothing yet. The effect
  // on the history comes with the command sent below, so both steps are needed to play a user's
  // choice.
  record->checked_set(false);
  EXPECT_FALSE(w.record_file_history);
  // Recording turned off clears the history.
  w.command_message(kCommandRecordFileHistory, 0);
  EXPECT_TRUE(w.command_state().recent_entries.empty());

  // The caption follows "Full path on caption" at once.
  project_file_make("site", u"a");
  ASSERT_EQ(w.project_open_path(menus_wide(path("site.dulm")), ProjectFlag::None), kProjectOpened);
  // The project was opened with the full path on the caption, so the short title checked below can
  // only come from this change and its command.
  menu->find(kCommandFullPathOnCaption)->checked_set(false);
  w.command_message(kCommandFullPathOnCaption, 0);
  EXPECT_EQ(menus_units(w.window_identity().title_wide), u"Pravix - site.dulm");
}

TEST_F(ProjectMenusTest, TheDocumentStateQueryAndSaveWithoutAProject) {
  MenusProjectWindow w;
  w.command_message(kCommandDocumentState, 0);
  EXPECT_EQ(w.command_state().result, 4);  // no project, no native window
  ASSERT_TRUE(w.project_new());
  w.command_message(kCommandDocumentState, 0);
  // 15 - 8 - 6 is 1. After a text is typed into the bound field the result is 15 - 8, which is 7,
  // so the change in the project accounts for the 6.
  EXPECT_EQ(w.command_state().result, 15 - 8 - 6);  // an empty project without a native window
  w.host.text_set_wide(u"ftp.example.com");
  w.command_message(kCommandDocumentState, 0);
  EXPECT_EQ(w.command_state().result, 15 - 8);
  // Close without Shift starts a new, empty project in its place (the
  // changes are not saved).
  user_test_message_box_answer_set([](const std::u16string&, const std::u16string&, UINT) { return IDNO; });
  w.command_message(kCommandProjectClose, 0);
  // Still loaded after a close command: an empty project has taken the place of the old one, and
  // the blank host field shows it is not the old one.
  EXPECT_TRUE(w.loaded);
  EXPECT_EQ(host_of(w), "");
}

// ---- Project Properties ----

std::function<void(ProjectPropertiesDialog&)> g_menus_properties_script;

// A plain function to hand to the hook setter; it passes the dialog on to the current script and
// does nothing when none is set.
void menus_properties_hook(ProjectPropertiesDialog& dialog) {
  if (g_menus_properties_script) g_menus_properties_script(dialog);
}

TEST_F(ProjectMenusTest, ThePropertiesRoundTripThroughTheDialogAndTheProjectFile) {
  project_file_make("site", u"ftp.example.com");
  auto w = std::make_unique<MenusProjectWindow>();
  ASSERT_EQ(w->project_open_path(menus_wide(path("site.dulm")), ProjectFlag::None), kProjectOpened);
  w->project_title.assign_wide(u"Old title");
  ASSERT_TRUE(w->project_save(ProjectFlag::None));

  project_properties_hook_set(menus_properties_hook);
  std::u16string seen_path, seen_title, seen_details;
  // Plays the user while the dialog is open: first reads what the fields show, then overwrites
  // them and presses OK. The values read are checked after the command returns, by which time the
  // script has run.
  g_menus_properties_script = [&](ProjectPropertiesDialog& d) {
    String text;
    d.path_field->text_get_wide(text);
    seen_path = menus_units(text);
    d.title->text_get_wide(text);
    seen_title = menus_units(text);
    d.details->text_get_wide(text);
    seen_details = menus_units(text);
    EXPECT_TRUE(d.title->has_focus());
    // An accented letter here and a line break in the notes test that text outside ASCII and text
    // of several lines both survive the project file.
    d.title->text_set_wide(u"Caf\u00e9 site");
    d.description->text_set_wide(u"The shop");
    d.author->text_set_wide(u"Ann");
    d.manager->text_set_wide(u"Bo");
    d.notes->text_set_wide(u"line one\r\nline two");
    d.command_message(kCommandOk, 0);
  };
  w->command_message(kCommandProjectProperties, 0);
  // The dialog shows the project path as a person reads it.
  EXPECT_EQ(seen_path, path_for_person(linux_path_to_windows(path("site.dulm"))));
  EXPECT_EQ(seen_title, u"Old title");
  // rfind with start 0 can match only at the very beginning, so this checks that the details start
  // with the file size.
  EXPECT_EQ(seen_details.rfind(u"File size:\t", 0), 0u) << std::string(seen_details.begin(), seen_details.end());
  EXPECT_NE(seen_details.find(u" bytes\r\nCreation date:\t"), std::u16string::npos)
      << std::string(seen_details.begin(), seen_details.end());
  EXPECT_NE(seen_details.find(u"\r\nLast change date:\t"), std::u16string::npos)
      << std::string(seen_details.begin(), seen_details.end());
  EXPECT_NE(seen_details.find(u"Product version:\t2.0"), std::u16string::npos);
  EXPECT_NE(seen_details.back(), u'\n');  // trimmed
  EXPECT_EQ(menus_units(w->project_title), u"Caf\u00e9 site");
  ASSERT_TRUE(w->project_save(ProjectFlag::None));
  // The first window is destroyed before the second one opens the file, so the values compared
  // below can have come only from disk.
  w.reset();

  auto again = std::make_unique<MenusProjectWindow>();
  ASSERT_EQ(again->project_open_path(menus_wide(path("site.dulm")), ProjectFlag::None), kProjectOpened);
  EXPECT_EQ(menus_units(again->project_title), u"Caf\u00e9 site");
  EXPECT_EQ(menus_units(again->project_description), u"The shop");
  EXPECT_EQ(menus_units(again->project_author), u"Ann");
  EXPECT_EQ(menus_units(again->project_manager), u"Bo");
  EXPECT_EQ(menus_units(again->project_notes), u"line one\r\nline two");
  EXPECT_EQ(host_of(*again), "ftp.example.com");
}

TEST_F(ProjectMenusTest, EscapeClosesAtOnceWithoutChangesAndAsksWithThem) {
  struct Case {
    const char* name;
    bool edit;
    int answer;  // the question's answer (IDYES, IDNO, IDCANCEL); 0: no question expected
    bool stored;
  } cases[] = {
      {"no change", false, 0, false},
      {"changed, Yes", true, IDYES, true},
      {"changed, No", true, IDNO, false},
      {"changed, Cancel stays", true, IDCANCEL, false},
  };
  // Static because the answer lambda captures nothing; a static local can be used without a
  // capture. It is set anew for each case.
  static int g_answer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_seen().clear();
    MenusProjectWindow w;
    ASSERT_TRUE(w.project_new());
    w.project_title.assign_wide(u"Before");
    g_answer = c.answer;
    user_test_message_box_answer_set([](const std::u16string& caption, const std::u16string& text, UINT type) {
      boxes_seen().push_back({caption, text, type});
      return g_answer;
    });
    project_properties_hook_set(menus_properties_hook);
    bool still_open_after_escape = false;
    g_menus_properties_script = [&](ProjectPropertiesDialog& d) {
      if (c.edit) d.title->text_set_wide(u"After");
      // Escape is the dialog's hot key for its close command.
      WindowTestAccess::key_down_message(&d, VK_ESCAPE);
      // Escape may already have closed the dialog, so is_alive is asked before anything else of it
      // is touched. The order of the conditions matters.
      still_open_after_escape = WindowBase::is_alive(&d) && d.hwnd() && !d.is_closing();
      // Only the Cancel answer gets here. This command ends the dialog without a second question,
      // which is why exactly one box is expected in that case too.
      if (still_open_after_escape) d.command_message(kCommandCancel, 0);
    };
    w.properties_show();
    EXPECT_EQ(boxes_seen().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(boxes_seen()[0].caption, u"Save changes?");
      EXPECT_EQ(boxes_seen()[0].text, u"Do you want to save the changes?");
    }
    EXPECT_EQ(still_open_after_escape, c.answer == IDCANCEL);
    EXPECT_EQ(menus_units(w.project_title), c.stored ? u"After" : u"Before");
  }
}

// The dialog's place is kept in "globals.ini" under "ProjectProps": moved
// and closed, it comes back where it was left.
TEST_F(ProjectMenusTest, ThePropertiesDialogComesBackWhereItWasLeft) {
  project_file_make("site", u"ftp.example.com");
  auto w = std::make_unique<MenusProjectWindow>();
  ASSERT_EQ(w->project_open_path(menus_wide(path("site.dulm")), ProjectFlag::None), kProjectOpened);
  project_properties_hook_set(menus_properties_hook);
  g_menus_properties_script = [&](ProjectPropertiesDialog& d) {
    // Moves only: with SWP_NOSIZE the two zeros for width and height are ignored. 123 and 77 are
    // the left and top expected at the next opening.
    SetWindowPos(d.hwnd(), nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    d.command_message(kCommandCancel, 0);
  };
  w->command_message(kCommandProjectProperties, 0);
  // Starts as zeros, so if the second script did not run the checks would fail instead of finding
  // the place by chance.
  RECT seen{0, 0, 0, 0};
  g_menus_properties_script = [&](ProjectPropertiesDialog& d) {
    GetWindowRect(d.hwnd(), &seen);
    d.command_message(kCommandCancel, 0);
  };
  w->command_message(kCommandProjectProperties, 0);
  // The script refers to seen, a local of this test, so it is dropped before that variable goes.
  g_menus_properties_script = nullptr;
  project_properties_hook_set(nullptr);
  EXPECT_EQ(seen.left, 123);
  EXPECT_EQ(seen.top, 77);
}

TEST_F(ProjectMenusTest, EscapeIsTheDialogsHotKeyAndPropertiesNeedAProject) {
  MenusProjectWindow w;
  // Built but not created as a native window: the hot key is already in place after construction.
  ProjectPropertiesDialog dialog(&w);
  EXPECT_EQ(WindowTestAccess::hotkey_lookup(&dialog, kKeyEsc, 0), kCommandExit);
  EXPECT_FALSE(dialog.no_upgrade);  // no developer flag
  // Without a project nothing opens.
  static int opened;
  // A static keeps its value when the tests are repeated in one process, so it is set back here.
  opened = 0;
  project_properties_hook_set([](ProjectPropertiesDialog&) { ++opened; });
  w.properties_show();
  EXPECT_EQ(opened, 0);
}

// Needs no window, so it runs without the fixture. Groups of three are counted from the right and
// the sign stays outside them: 999 has no comma, 1000 becomes 1,000 and -4321 becomes -4,321.
TEST(ProjectPropertiesText, SizesTakeThousandsSeparators) {
  struct Case {
    int64_t value;
    std::u16string text;
  } cases[] = {{0, u"0"}, {999, u"999"}, {1000, u"1,000"}, {1234567, u"1,234,567"},
               {-4321, u"-4,321"}, {INT64_MAX, u"9,223,372,036,854,775,807"}};
  for (const Case& c : cases) EXPECT_EQ(menus_units(project_properties_thousands(c.value)), c.text) << c.value;
}

// ---- Recent projects, previous and next, drops ----

TEST_F(ProjectMenusTest, AChosenRecentProjectOpensAndAMissingOneCanBeRemoved) {
  project_file_make("site", u"ftp.example.com");
  MenusProjectWindow w;
  const String missing = menus_wide(path("gone.dulm"));
  const String other_case = menus_wide(path("GONE.dulm"));
  // Two entries that differ only in case, so that removing one shows whether names are compared
  // exactly.
  w.command_state().recent_entries = {missing, other_case};
  static std::vector<std::u16string> messages;
  static int choice;
  messages.clear();
  button_message_hook_set([](const ButtonMessage& m) {
    messages.push_back(menus_units(m.text));
    EXPECT_EQ(m.buttons.size(), 3u);
    // The value returned is the place of the pressed button: 0 for OK, 1 for Remove.
    return choice;
  });
  // A recent entry is opened through its menu command.
  choice = 0;  // OK: nothing changes
  w.command_message(kCommandRecentFirst, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], u"The file \"" + menus_units(path_for_person(missing)) + u"\" does not exist.");
  EXPECT_EQ(w.command_state().recent_entries.size(), 2u);
  choice = 1;  // Remove: only the exact name goes
  w.command_message(kCommandRecentFirst, 0);
  ASSERT_EQ(w.command_state().recent_entries.size(), 1u);
  EXPECT_EQ(menus_units(w.command_state().recent_entries[0]), menus_units(other_case));
  // A project that exists opens.
  auto& recent = w.command_state().recent_entries;
  // Put in front because the command used here acts on the first entry; the entry left over moves
  // to second place.
  recent.insert(recent.begin(), menus_wide(path("site.dulm")));
  w.command_message(kCommandRecentFirst, 0);
  EXPECT_TRUE(w.loaded);
  EXPECT_EQ(host_of(w), "ftp.example.com");
  // Still the two messages of the missing file: an existing project opens without one.
  EXPECT_EQ(messages.size(), 2u);
}

TEST_F(ProjectMenusTest, PreviousAndNextProjectWrapAroundTheFolder) {
  // The host text of each project is its own name, so the field tells which file a step has
  // opened.
  for (const char* name : {"alpha", "beta", "Gamma"}) project_file_make(name, std::u16string(name, name + std::strlen(name)).c_str());
  // Not a project: another extension, and a folder with the extension.
  file_write(path("notes.txt"), "x");
  // If this folder counted as a project, the step after Gamma would land on it instead of going
  // round to alpha.
  std::filesystem::create_directories(path("zeta.dulm"));
  MenusProjectWindow w;
  struct Step {
    int delta;
    const char* host;
  } steps[] = {{1, "Gamma"}, {1, "alpha"}, {-1, "Gamma"}, {-1, "beta"}, {-1, "alpha"}};
  // From beta the steps give Gamma, then round the end to alpha, back round the start to Gamma,
  // then beta and alpha. The key checks below go on from alpha.
  ASSERT_EQ(w.project_open_path(menus_wide(path("beta.dulm")), ProjectFlag::None), kProjectOpened);
  for (const Step& s : steps) {
    EXPECT_TRUE(w.project_step(s.delta));
    EXPECT_EQ(host_of(w), s.host);
  }
  // Ctrl+Alt+F12 is the next project.
  EXPECT_TRUE(w.key_route(kKeyF12, kKeyFlagCtrl | kKeyFlagAlt));
  EXPECT_EQ(host_of(w), "beta");
  // kKeyF1 + 10 is F11, which steps back: from beta to alpha.
  EXPECT_TRUE(w.key_route(kKeyF1 + 10, kKeyFlagCtrl | kKeyFlagAlt));
  EXPECT_EQ(host_of(w), "alpha");
  // A current file that is not in its folder's list: nothing happens.
  w.project_close(ProjectCloseFlag::None);
  // With the project closed, the step has to start from this name. No such file was made, so it
  // has no neighbours and the step returns false with nothing loaded.
  w.last_open_project = menus_wide(path("deleted.dulm"));
  EXPECT_FALSE(w.project_step(1));
  EXPECT_FALSE(w.loaded);
}

TEST_F(ProjectMenusTest, WhatIsDroppedOnTheCaptionOpensOrIsExplained) {
  project_file_make("site", u"dropped");
  std::filesystem::create_directories(path("folder.dulm"));
  file_write(path("page.html"), "<p>");
  const std::u16string extension_text = u"Only .dulm project files can be dropped on the window caption.";
  struct Case {
    const char* name;
    std::vector<std::string> files;
    // For two files the count decides before anything is opened: the first is a good project file
    // and still does not open.
    std::u16string message;  // empty: the project opens
  } cases[] = {
      {"a folder", {path("folder.dulm")}, extension_text},
      {"another extension", {path("page.html")}, extension_text},
      {"two files", {path("site.dulm"), path("page.html")},
       u"Only one project file can be dropped on the window caption at a time."},
      {"nothing", {}, extension_text},
      {"one project file", {path("site.dulm")}, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_seen().clear();
    MenusProjectWindow w;
    std::vector<String> files;
    for (const std::string& f : c.files) files.push_back(menus_wide(f));
    w.caption_files_dropped(files);
    if (c.message.empty()) {
      EXPECT_TRUE(boxes_seen().empty());
      EXPECT_EQ(host_of(w), "dropped");
    } else {
      ASSERT_EQ(boxes_seen().size(), 1u);
      EXPECT_EQ(boxes_seen()[0].caption, u"Drag And Drop");
      EXPECT_EQ(boxes_seen()[0].text, c.message);
      EXPECT_FALSE(w.loaded);
    }
  }
}

TEST_F(ProjectMenusTest, TheDropTargetTakesFilesOnTheCaptionOnly) {
  project_file_make("site", u"dropped");
  MenusProjectWindow w;
  // Hit tests and the frame's rectangle need a native window, unlike the drop test that calls the
  // handler directly.
  ASSERT_TRUE(w.create(kControlsTestStyle));
  controls_pump();
  RECT frame{};
  ASSERT_TRUE(GetWindowRect(w.hwnd(), &frame));
  // A point of the caption, and one well inside the client area.
  const int x = (frame.left + frame.right) / 2;
  // INT_MIN marks that no caption point has been found. The loop goes down the middle of the frame
  // from the top and stops at the first point that hits the caption.
  POINTL caption{x, INT_MIN};
  for (int y = frame.top; y < frame.bottom && caption.y == INT_MIN; ++y)
    if (w.hit_test_screen(x, y) == kHitCaption) caption.y = y;
  ASSERT_NE(caption.y, INT_MIN);
  POINTL client{x, frame.bottom - 5};
  ASSERT_EQ(w.hit_test_screen(client.x, client.y), kHitClient);

  // The dropped names: each ended by a zero, then a final zero.
  std::u16string names = linux_path_to_windows(path("site.dulm"));
  names += u'\0';
  names += u'\0';
  String block;
  // The size is given explicitly so that both zeros at the end are kept; they end the name and the
  // list.
  block.assign_wide(names.data(), static_cast<int>(names.size()));
  DataObject data;
  data.part_add(CF_HDROP, block, true);
  ProjectWindow::CaptionDropTarget target(&w);
  // The effect goes both ways: in, what the source allows; out, what the target accepts. It is
  // therefore filled again before each call. On the caption, copy is picked although move is
  // offered too.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  // Must come before DragOver, which gets no data object: what is being dragged is known only from
  // here.
  ASSERT_EQ(target.DragEnter(&data, 0, client, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target.DragOver(0, caption, &effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  target.DragOver(0, client, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  // Dropped on the client area: refused, nothing opens.
  effect = DROPEFFECT_COPY;
  target.Drop(&data, 0, client, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_NE(host_of(w), "dropped");
  // On the caption: the project opens.
  effect = DROPEFFECT_COPY;
  // A drop ends the drag, so the second attempt enters again before it drops.
  target.DragEnter(&data, 0, caption, &effect);
  target.Drop(&data, 0, caption, &effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(host_of(w), "dropped");
  w.close(CloseFlag::Forced);
}

// ---- Paths from another instance ----

class ProjectMessagesTest : public ProjectMenusTest {
 protected:
  PeerProcess peer_;

  void TearDown() override {
    // The peer writes its output under root_, so it is stopped before the base cleans up.
    peer_.stop();
    ProjectMenusTest::TearDown();
  }

  // The receiving window: a native window of the instance's class, held by
  // this process.
  std::unique_ptr<MenusProjectWindow> receiver() {
    // The order matters: the class is registered before a window of it is created, and the
    // instance is claimed last, when there is a window to take the messages. The name must match
    // kMenusTestClass. Checks are EXPECT because a function that returns a value cannot use
    // ASSERT.
    framework_window_class_register_wide("Pravix Window Class", nullptr, -1);
    auto w = std::make_unique<MenusProjectWindow>();
    w->window_identity().class_name = "Pravix Window Class";
    w->create(kControlsTestStyle);
    EXPECT_NE(w->hwnd(), nullptr);
    EXPECT_TRUE(single_instance_claim(kMenusTestClass));
    return w;
  }

  // Starts the peer and takes messages until it has ended.
  std::string peer_exchange(const std::string& project) {
    std::string out = root_ + "/peer.out";
    EXPECT_TRUE(peer_.start(out, {"PRAVIX_MENUS_PEER=1", "PRAVIX_MENUS_OUT=" + out, "PRAVIX_MENUS_PATH=" + project}));
    // Up to 2000 rounds with 10 ms of sleep, so at least 20 seconds before it gives up. Each round
    // pumps messages, since the peer waits for answers that this same thread must give; a blocking
    // wait for its end would leave both waiting.
    for (int i = 0; i < 2000; ++i) {
      controls_pump();
      int status = 0;
      if (peer_.pid > 0 && waitpid(peer_.pid, &status, WNOHANG) == peer_.pid) {
        // The process has been reaped and the system may give its number to another one, so it is
        // forgotten here.
        peer_.pid = 0;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return peer_.output();
  }
};

TEST_F(ProjectMessagesTest, APathSentByASecondProcessOpensHereAndIsAnsweredExactly) {
  project_file_make("site", u"from the peer");
  auto w = receiver();
  std::string out = peer_exchange(path("site.dulm"));
  // This text is also the tail of an "isopen" line with answer 0. The next check demands answer 1
  // there, so together they show that the open request itself was answered 0.
  EXPECT_NE(out.find("open sent=1 answer=0"), std::string::npos) << out;
  EXPECT_NE(out.find("isopen sent=1 answer=1"), std::string::npos) << out;
  EXPECT_NE(out.find("isopen-case sent=1 answer=0"), std::string::npos) << out;
  EXPECT_TRUE(w->loaded);
  EXPECT_EQ(host_of(*w), "from the peer");
  EXPECT_EQ(menus_units(w->project_path), linux_path_to_windows(path("site.dulm")));
  w->close(CloseFlag::Forced);
}

TEST_F(ProjectMessagesTest, APeerOfAnotherUserIsRefused) {
  project_file_make("site", u"from the peer");
  auto w = receiver();
  // The peer check sees another user id on every connection.
  single_instance_test_peer_uid_set([](uint32_t real) { return real + 1; });
  std::string out = peer_exchange(path("site.dulm"));
  // The peer stops after a failed first send, so this can only be the open request. The window
  // must be left untouched: no path and an empty field.
  EXPECT_NE(out.find("open sent=0"), std::string::npos) << out;
  EXPECT_TRUE(w->project_path.is_empty());
  EXPECT_EQ(host_of(*w), "");
  w->close(CloseFlag::Forced);
}

}  // namespace

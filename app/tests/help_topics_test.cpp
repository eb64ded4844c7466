// Every help topic the program can ask for leads to a topic of the help
// documents the build puts beside the program.
//
// The pairs (document, topic) are not listed here: they are collected from
// the windows themselves. Each window is opened through its route (a
// framework command on the main window, an editbox's command, a run
// function) with its test hook in place, and asked for help the ways a
// person asks: the window's Help command (F1), a click on each of its Help
// buttons, the help of each control that names a topic of its own, and in
// the interface editor the Help of every branch of its tree. The requests
// reach the help launcher, whose stand-in records them. The product's
// direct openings (the Tutorial, the About box) are taken through their
// routes too. A window built only for its caller (the spell check window,
// the surface editor, the Replicate list) is made by its own maker, as its
// caller makes it.
//
// Then each pair is opened as the viewer opens it: the compiled document
// read by the viewer's navigator, the topic looked up as the viewer's /k
// keyword (a request without a topic shows the first topic) and rendered.
// A topic the documents lack, a topic asked of no document, or a document
// that is not there fails the test, naming the window that asked.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/identity/identity.h"
#include "app/main_window/main_window.h"
#include "app/replicate/replicate_windows.h"
#include "controls/button/tw_button.h"
#include "controls/control/tw_command_ids.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/tree/tw_tree_branches.h"
#include "controls/tree/tw_tree_flags.h"
#include "draw/tw_skin_surface.h"
#include "core/tw_product.h"
#include "draw/tw_canvas.h"
#include "help/render/tw_kpx_render.h"
#include "help/viewer/tw_help_navigator.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/skins/tw_skin_browser.h"
#include "skin_editor/surface/tw_surface_editor.h"
#include "skin_editor/tw_skin_editor.h"
#include "tools/treepage/tw_tree_page.h"
#include "tools/calculator/tw_calculator.h"
#include "tools/calendar/tw_calendar.h"
#include "tools/charmap/tw_character_map.h"
#include "tools/charmap/tw_unicode_character_map.h"
#include "tools/help/tw_help_viewer.h"
#include "tools/macros/tw_macro_manager.h"
#include "tools/pickers/tw_color_picker.h"
#include "tools/pickers/tw_file_picker.h"
#include "tools/pickers/tw_font_picker.h"
#include "tools/quicktext/tw_date_time_format.h"
#include "tools/search/tw_search_window.h"
#include "tools/servers/tw_server_waiting_windows.h"
#include "tools/tw_tools.h"
#include "tools/waiting/tw_choice_dialog.h"
#include "tools/waiting/tw_choice_window.h"
#include "window/tests/window_test_support.h"
#include "window/tw_framework_commands.h"
#include "window/tw_window_commands.h"

namespace {

// One request for help: the document and topic as the window keeps them,
// and the window that asked.
struct HelpAsked {
  std::string file;
  std::string topic;
  std::string window;
};

std::vector<HelpAsked>& help_topics_asked() {
  static std::vector<HelpAsked> asked;
  return asked;
}

// The window being asked now, named in the failures.
std::string& help_topics_window() {
  static std::string name;
  return name;
}

bool help_topics_record(WindowBase*, const char* file, const char* topic) {
  help_topics_asked().push_back({file, topic, help_topics_window()});
  return true;
}

// Asks a window for help as a person does: F1 (the window's Help command),
// each Help button, and each control with a topic of its own (its help,
// which F1 opens while it has the focus).
void help_topics_ask(Window& window) {
  std::vector<ControlRef> controls;
  for (Control* c = window.control_first(); c; c = window.control_next()) controls.emplace_back(c);
  window.command_send(kCommandHelp, 0);
  for (const ControlRef& ref : controls) {
    Control* c = ref.get();
    if (!c || !WindowBase::is_alive(&window)) continue;
    auto* button = dynamic_cast<ButtonControl*>(c);
    if (button && (button->button_flags.has(ButtonFlag::HelpButton) || button->commands.main == kCommandHelp)) {
      button->fire(0);
    } else if (!c->help_topic_get().is_empty()) {
      c->help_show_own();
    }
  }
}

// The same, then the window closes as Cancel closes it (a window left open
// without a display would wait for nobody).
void help_topics_ask_close(Window& window) {
  help_topics_ask(window);
  if (WindowBase::is_alive(&window) && window.hwnd()) window.command_send(kCommandCancel, 0);
}

// A choice window (its model, which a run without a display answers by
// itself) shown as its dialog, asked for help and cancelled.
bool help_topics_choice(ChoiceWindow& model) {
  choice_dialog_hook_set([](Dialog& dialog) {
    if (auto* window = dynamic_cast<Window*>(&dialog)) help_topics_ask_close(*window);
  });
  waiting_form_run<ChoiceDialog>(model);
  choice_dialog_hook_set(nullptr);
  return false;
}

// The interface editor: the window, then each branch of its tree through
// the tree's branch help and the window's Help command, then its settings
// export, whose choice window asks for its own topic.
void help_topics_editor(InterfaceEditorWindow& editor) {
  help_topics_window() = "interface editor";
  help_topics_ask(editor);
  ASSERT_NE(editor.tree_pages(), nullptr);
  TreeControl& tree = editor.tree_pages()->tree;
  std::vector<TreeControlBranch*> branches;
  for (TreeControlBranch* b = tree.branch_next_any(nullptr); b; b = tree.branch_next_any(b)) branches.push_back(b);
  EXPECT_GT(branches.size(), 10u);
  for (TreeControlBranch* b : branches) {
    if (!tree.focus_branch_set(b, TreeFocusFlags{}, 0)) continue;
    tree.command_run(command_value(CommandId::BranchHelp), CommandRunFlag::None, 0);
    editor.command_send(kCommandHelp, 0);
  }
  // Help, "View revision history".
  help_topics_window() = "interface editor, View revision history";
  editor.command_send(kCommandRevisionHistory, 0);
  help_topics_window() = "export settings";
  choice_answer_hook_set(help_topics_choice);
  editor.command_send(kEditorCommandSettingsExport, 0);
  choice_answer_hook_set(nullptr);
  editor.command_send(kCommandCancel, 0);
}

// The navigator of the viewer over a compiled document, laying topics out
// on a memory canvas as the view does.
class HelpTopicsViewer : public HelpNavigator {
 public:
  std::vector<std::string> messages;

  explicit HelpTopicsViewer(const std::filesystem::path& file) {
    EXPECT_TRUE(canvas_.memory_dc_create_screen());
    document.canvas = &canvas_;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    String path;
    path.assign_wide(u"document.kpxc");
    opened_ = !bytes.empty() && document_take(path, String(bytes.data(), static_cast<int>(bytes.size())));
  }
  bool opened() const { return opened_; }

 protected:
  bool topic_render(int topic) override {
    document.page_width = 900;
    return render_topic(&document, topic, false) && document.topic_is_rendered(topic);
  }
  void message(const String& text, const char* title) override { messages.push_back(title ? title : ""); }

 private:
  Canvas canvas_;
  bool opened_ = false;
};

class HelpTopics : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    product_identity_install();
    server_waiting_windows_install();
    tools_install();
    skin_editor_install();
    help_topics_asked().clear();
    previous_hook_ = help_open_hook_set(help_topics_record);
  }
  void TearDown() override {
    help_open_hook_set(previous_hook_);
    skin_editor_uninstall();
    tools_uninstall();
    WindowTest::TearDown();
  }

  // Where the build puts the documents: beside the program.
  static std::filesystem::path document_path(const std::string& file) {
    return std::filesystem::path(PRAVIX_PROGRAM).parent_path() / file;
  }

 private:
  HelpOpenHook previous_hook_ = nullptr;
};

TEST_F(HelpTopics, EveryTopicTheWindowsAskForIsInTheDocuments) {
  // ---- The product's windows ----
  MainWindow main;
  ASSERT_TRUE(main.window_show(true));
  ASSERT_TRUE(main.project_new());
  help_topics_window() = "main window";
  help_topics_ask(main);
  // Help with no field focused: the window's own.
  main.focus_clear(true);
  main.command_send(kCommandHelp, 0);
  help_topics_window() = "Help > Tutorial";
  main.command_send(kCommandTutorial, 0);
  identity_dialog_hook_set([](Dialog& dialog) {
    if (help_topics_window() == "About") {
      help_topics_ask_close(dialog);
      return;
    }
    // The welcome window's Tutorial button.
    for (Control* c : dialog.form.controls) {
      auto* b = dynamic_cast<ButtonControl*>(c);
      if (b && b->commands.main == kCommandOk) dialog.button_press(b);
    }
  });
  help_topics_window() = "welcome";
  welcome_show(main);
  help_topics_window() = "About";
  main.command_send(kCommandAbout, 0);
  identity_dialog_hook_set(nullptr);
  {
    help_topics_window() = "Replicate list";
    choice_answer_hook_set(help_topics_choice);
    std::vector<ReplicateChange> files(1);
    files[0].path.assign_wide(u"C:\\site\\index.html");
    String prompt;
    prompt.assign_wide(u"These files changed.");
    ReplicateListWindow(&main).files_choose(prompt, files);
    choice_answer_hook_set(nullptr);
  }

  // ---- The framework's windows, opened from the main window ----
  calculator_window_hook_set([](Calculator& w) { help_topics_ask_close(w); });
  calendar_window_hook_set([](Calendar& w) { help_topics_ask_close(w); });
  character_map_hook_set([](CharacterMap& w) { help_topics_ask_close(w); });
  unicode_character_map_hook_set([](UnicodeCharacterMap& w) { help_topics_ask_close(w); });
  color_picker_window_hook_set([](ColorPicker& w) { help_topics_ask_close(w); });
  skin_browser_hook_set([](SkinBrowserWindow& w) { help_topics_ask_close(w); });
  interface_editor_hook_set(help_topics_editor);
  const struct {
    const char* window;
    int command;
  } framework_commands[] = {
      {"calculator", kCommandCalculator},
      {"calendar", kCommandCalendar},
      {"character map", kCommandCharacterMap},
      {"unicode character map", kCommandUnicodeCharacterMap},
      {"color picker", kCommandColourPicker},
      {"skin browser", kCommandSkinBrowser},
      {"Interface > Help - Interface menu", kCommandInterfaceHelp},
      {"interface editor", kCommandInterfaceEditor},
  };
  for (const auto& c : framework_commands) {
    help_topics_window() = c.window;
    main.command_send(c.command, 0);
  }
  calculator_window_hook_set(nullptr);
  calendar_window_hook_set(nullptr);
  character_map_hook_set(nullptr);
  unicode_character_map_hook_set(nullptr);
  color_picker_window_hook_set(nullptr);
  skin_browser_hook_set(nullptr);
  interface_editor_hook_set(nullptr);

  // ---- The windows of an editbox (the Input Folder's) ----
  search_window_hook_set([](SearchReplaceWindow& w) { help_topics_ask_close(w); });
  macro_manager_hook_set([](MacroManager& w) { help_topics_ask_close(w); });
  date_time_format_dialog_hook_set([](DateTimeFormatDialog& w) { help_topics_ask_close(w); });
  help_topics_window() = "search and replace";
  main.input_folder.command_run(command_value(CommandId::Search), CommandRunFlag::None, 0);
  help_topics_window() = "macro manager";
  main.input_folder.command_run(command_value(CommandId::MacroManager), CommandRunFlag::None, 0);
  help_topics_window() = "insert date/time";
  String format;
  date_time_format_choose(&main, format, DateTime(), nullptr, nullptr, DateTimeChooseOption::None);
  search_window_hook_set(nullptr);
  macro_manager_hook_set(nullptr);
  date_time_format_dialog_hook_set(nullptr);

  // ---- The pickers, as their callers run them ----
  font_picker_window_hook_set([](FontPicker& w) { help_topics_ask_close(w); });
  file_picker_window_hook_set([](FilePicker& w) { help_topics_ask_close(w); });
  help_topics_window() = "font picker";
  FontSpec font;
  font_picker_run(&main, font, FontPickerFlag::None);
  help_topics_window() = "file picker";
  String picked;
  file_picker_run(&main, &picked, "Open", FilePickerFlag::None);
  font_picker_window_hook_set(nullptr);
  file_picker_window_hook_set(nullptr);

  // ---- Windows made for their callers ----
  tool_dialog_test_hook_set([](Dialog& dialog) {
    if (auto* window = dynamic_cast<Window*>(&dialog)) help_topics_ask_close(*window);
  });
  help_topics_window() = "spell check";
  {
    SpellCheckWindow spell;
    String word;
    word.assign_wide(u"teh");
    spell.word_set(word, {});
    spell.ask(&main);
  }
  tool_dialog_test_hook_set(nullptr);
  surface_editor_hook_set([](SurfaceEditorWindow& w) { help_topics_ask_close(w); });
  help_topics_window() = "surface editor";
  {
    SurfaceEditorWindow editor("Button Face");
    Surface surface;
    surface_editor_run(editor, &main, &surface);
  }
  surface_editor_hook_set(nullptr);
  main.close(CloseFlag::Forced);

  // ---- What was asked, opened in the documents ----
  std::map<std::string, std::set<std::string>> wanted;  // "document|topic" -> the windows that asked
  for (const HelpAsked& a : help_topics_asked()) {
    if (a.file.empty() && a.topic.empty()) continue;  // a window without help
    wanted[a.file + "|" + a.topic].insert(a.window);
  }
  // The windows the program has: each must have asked for something.
  std::set<std::string> askers;
  for (const auto& [pair, windows] : wanted) askers.insert(windows.begin(), windows.end());
  for (const char* window : {"main window", "Help > Tutorial", "welcome", "About", "Replicate list", "calculator",
                             "calendar", "character map", "unicode character map", "color picker", "skin browser",
                             "Interface > Help - Interface menu", "interface editor", "export settings",
                             "search and replace", "macro manager", "insert date/time", "font picker", "file picker",
                             "spell check", "surface editor"}) {
    EXPECT_TRUE(askers.count(window)) << "the " << window << " asked for no help";
  }
  EXPECT_TRUE(wanted.count("help52904.kpxc|"));
  EXPECT_TRUE(wanted.count("help52904.kpxc|tutorial"));
  EXPECT_TRUE(wanted.count("tarnwick.kpxc|search and replace"));
  // The interface editor's View revision history opens the framework's
  // topic (and nothing else does).
  const auto history = wanted.find("tarnwick.kpxc|revision history");
  EXPECT_TRUE(history != wanted.end() &&
              history->second == std::set<std::string>{"interface editor, View revision history"})
      << "View revision history does not open the framework's topic";

  std::map<std::string, std::unique_ptr<HelpTopicsViewer>> documents;
  for (const auto& [pair, windows] : wanted) {
    std::string asked_by;
    for (const std::string& w : windows) asked_by += (asked_by.empty() ? "" : ", ") + w;
    const std::string file = pair.substr(0, pair.find('|'));
    const std::string topic = pair.substr(pair.find('|') + 1);
    SCOPED_TRACE(pair + " (asked by " + asked_by + ")");
    ASSERT_FALSE(file.empty()) << "a topic asked of no document";
    auto& viewer = documents[file];
    if (!viewer) viewer = std::make_unique<HelpTopicsViewer>(document_path(file));
    ASSERT_TRUE(viewer->opened()) << document_path(file) << " is missing or corrupt";
    if (topic.empty()) {
      EXPECT_TRUE(viewer->topic_show(1, HelpGo::NoHistory)) << "no first topic to show";
      continue;
    }
    String keyword(topic.c_str());
    EXPECT_TRUE(viewer->keyword_show(keyword, HelpGo::None)) << "no such index keyword in " << file;
    EXPECT_TRUE(viewer->messages.empty());
  }
}

}  // namespace

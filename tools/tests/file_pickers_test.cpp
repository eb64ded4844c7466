// The framework's file and directory pickers headless, over a temporary
// folder tree: the folder tree lists names as they are (blanks, a newline,
// bytes that are no UTF-8), opens paths and gives them back; folders are
// created and deleted (to the trash or permanently) after asking; the file
// picker lists the focused folder filtered by patterns and answers a file,
// several files, the folder or the files under it through its routes; the
// pickers answer through their hooks and never wait; and the system's
// folder and file dialogs reach them once the tools are installed.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/controls_test_support.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_file_query.h"
#include "system/tw_shell.h"
#include "tools/pickers/tw_directory_picker.h"
#include "tools/pickers/tw_file_picker.h"
#include "tools/tests/path_box_test_support.h"
#include "tools/tw_tools.h"
#include "tools/waiting/tw_button_message.h"
#include "tools/waiting/tw_choice_window.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

namespace fs = std::filesystem;

std::function<void(DirectoryPicker&)>& directory_act() {
  static std::function<void(DirectoryPicker&)> act;
  return act;
}
std::function<void(FilePicker&)>& file_act() {
  static std::function<void(FilePicker&)> act;
  return act;
}

std::u16string field_text(Editbox* box) {
  String text;
  box->text_get_wide(text);
  return pb_units(text);
}

class FilePickersTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    tree_ = root_ + "/tree";
    fs::create_directories(tree_ + "/with blank/inner");
    fs::create_directories(tree_ + "/new\nline");
    fs::create_directories(tree_ + "/bad\xff" "byte");
    fs::create_directories(tree_ + "/Case");
    fs::create_directories(tree_ + "/case");
    fs::create_directories(tree_ + "/files/sub");
    for (const char* name : {"a.txt", "b.dulm", "c.DULM", "d e.dulm"}) std::ofstream(tree_ + "/files/" + name) << name;
    std::ofstream(tree_ + "/files/sub/deep.txt") << "deep";
    directory_act() = nullptr;
    file_act() = nullptr;
    directory_picker_window_hook_set([](DirectoryPicker& p) {
      if (directory_act()) directory_act()(p);
    });
    file_picker_window_hook_set([](FilePicker& p) {
      if (file_act()) file_act()(p);
    });
  }
  void TearDown() override {
    directory_picker_window_hook_set(nullptr);
    file_picker_window_hook_set(nullptr);
    directory_pick_answer_hook_set(nullptr);
    file_pick_answer_hook_set(nullptr);
    button_message_hook_set(nullptr);
    prompt_answer_hook_set(nullptr);
    tools_uninstall();
    WindowTest::TearDown();
  }
  // The tree's own root: the test folder shown as its Linux path.
  void root_give(FolderTree& tree) {
    FolderRoot root;
    root.display = pb_wide(pb_u16(tree_));
    root.path = pb_wide(pb_drive(tree_));
    tree.roots_set({root});
  }
  std::u16string drive(const std::string& linux_path) { return pb_drive(linux_path); }
  std::string tree_;
};

std::vector<std::u16string> child_names(FolderTree& tree, TreeControlBranch* branch) {
  std::vector<std::u16string> names;
  TreeBranchTable* children = branch ? branch->children_if_any() : nullptr;
  for (TreeBranchTable::Entry* e = children ? children->oldest : nullptr; e; e = e->next) {
    names.push_back(pb_units(e->value.name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FilePickersTest, TreeListsEveryNameAsItselfAndOpensPaths) {
  FolderTree tree;
  root_give(tree);
  TreeControlBranch* root = tree.main_branches().oldest ? &tree.main_branches().oldest->value : nullptr;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(pb_units(tree.path_of(root)), drive(tree_));
  // Names that differ only in case are two folders; every listed folder
  // exists under the path the tree gives it
  std::vector<std::u16string> names = child_names(tree, root);
  ASSERT_EQ(names.size(), 6u);
  TreeBranchTable* children = root->children_if_any();
  // (the newline and the byte that is no UTF-8 included), and its path
  // opens that very branch again.
  for (TreeBranchTable::Entry* e = children->oldest; e; e = e->next) {
    String path = tree.path_of(&e->value);
    EXPECT_TRUE(folder_exists_w(path.w_str())) << pb_units(e->value.name).size();
    ASSERT_TRUE(tree.path_open(path));
    EXPECT_EQ(tree.focus_get(), &e->value);
  }
  // A path opens down to its folder (either separator); a missing part
  // stops at the deepest folder that exists; a path under no root is
  // refused and leaves the focus.
  struct Case {
    std::u16string path;
    std::u16string focused;
    bool opened;
  } cases[] = {
      {drive(tree_ + "/with blank/inner"), drive(tree_ + "/with blank/inner"), true},
      {drive(tree_) + u"/with blank/inner", drive(tree_ + "/with blank/inner"), true},
      {drive(tree_ + "/case"), drive(tree_ + "/case"), true},
      {drive(tree_ + "/with blank/missing/more"), drive(tree_ + "/with blank"), true},
      {drive(tree_ + "-other"), drive(tree_ + "/with blank"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tree.path_open(pb_wide(c.path)), c.opened) << pb_units(pb_wide(c.path)).size();
    EXPECT_EQ(pb_units(tree.path_get()), c.focused);
  }
}

TEST_F(FilePickersTest, CreateAndDeleteFoldersAskFirstAndDeleteToTheTrash) {
  FolderTree tree;
  root_give(tree);
  Window window;
  tree.window_set(&window);
  ASSERT_TRUE(tree.path_open(pb_wide(drive(tree_ + "/files"))));
  // Create: the name the prompt answers, made in the focused folder.
  prompt_answer_hook_set([](PromptDialog& d) {
    d.value.assign_wide(u"made here");
    return true;
  });
  EXPECT_TRUE(tree.folder_create_ask(&window));
  EXPECT_TRUE(fs::is_directory(tree_ + "/files/made here"));
  ASSERT_TRUE(tree.path_open(pb_wide(drive(tree_ + "/files/made here"))));
  // An empty folder goes without a question.
  int asked = 0;
  static int* asked_count = nullptr;
  asked_count = &asked;
  button_message_hook_set([](const ButtonMessage&) {
    ++*asked_count;
    return 2;
  });
  EXPECT_TRUE(tree.folder_delete_ask(&window));
  EXPECT_FALSE(fs::exists(tree_ + "/files/made here"));
  EXPECT_EQ(asked, 0);
  // A folder with contents asks, Yes or No, with the check box "Delete
  // permanently" (clear at first): No keeps it, Yes sends it to the trash,
  // Yes with the box checked removes it for good.
  struct Case {
    int answer;
    bool permanently;
    bool kept;
    bool in_trash;
  } cases[] = {{1, true, true, false}, {0, false, false, true}, {0, true, false, false}};
  const std::string trash = root_ + "/home/.local/share/Trash/files";
  for (const Case& c : cases) {
    fs::create_directories(tree_ + "/files/full");
    std::ofstream(tree_ + "/files/full/x.txt") << "x";
    fs::remove_all(trash);
    ASSERT_TRUE(tree.path_open(pb_wide(drive(tree_ + "/files")))) << c.answer;
    TreeControlBranch* focused = tree.focus_get();
    if (!tree.child_find(pb_wide(u"full"), focused)) tree.child_add(focused, pb_wide(u"full"));
    ASSERT_TRUE(tree.path_open(pb_wide(drive(tree_ + "/files/full")))) << c.answer;
    static int answer = 0;
    static bool permanently = false;
    static std::string asked_with;
    answer = c.answer;
    permanently = c.permanently;
    asked = 0;
    button_message_hook_set([](const ButtonMessage& m) {
      ++*asked_count;
      asked_with = std::to_string(m.buttons.size()) + " buttons, box: " +
                   (m.checkbox_caption ? m.checkbox_caption : "none") +
                   (m.checkbox_state && !*m.checkbox_state ? ", clear" : ", checked");
      if (m.checkbox_state) *m.checkbox_state = permanently;
      return answer;
    });
    EXPECT_EQ(tree.folder_delete_ask(&window), !c.kept) << c.answer;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(asked_with, "2 buttons, box: Delete permanently, clear");
    EXPECT_EQ(fs::exists(tree_ + "/files/full/x.txt"), c.kept) << c.answer;
    EXPECT_EQ(fs::exists(trash + "/full/x.txt"), c.in_trash) << c.answer;
    EXPECT_EQ(tree.child_find(pb_wide(u"full"), tree.focus_get() ? tree.focus_get()->parent : nullptr) != nullptr ||
                  (tree.focus_get() && pb_units(tree.focus_get()->name) == u"full"),
              c.kept)
        << c.answer;
  }
  tree.window_set(nullptr);
}

TEST_F(FilePickersTest, DirectoryPickerAnswersTheFocusedFolderAndOkNeedsOne) {
  const std::u16string inner = drive(tree_ + "/with blank/inner");
  directory_act() = [&](DirectoryPicker& p) {
    // The caller's start folder is focused and OK is enabled.
    EXPECT_EQ(pb_units(p.tree->path_get()), drive(tree_ + "/with blank"));
    EXPECT_TRUE(p.ok->is_enabled());
    ASSERT_TRUE(p.tree->path_open(pb_wide(inner)));
    // After one network search the button stays hidden.
    p.command_message(kCommandNetworkSearch, 0);
    EXPECT_TRUE(p.network_searched());
    p.command_message(kCommandOk, 0);
  };
  String path = pb_wide(drive(tree_ + "/with blank"));
  EXPECT_TRUE(directory_pick(nullptr, &path, u"Where?"));
  EXPECT_EQ(pb_units(path), inner);
  // Nothing focused: OK is disabled and pressing it does nothing.
  directory_act() = [&](DirectoryPicker& p) {
    p.tree->focus_clear();
    p.states_refresh();
    EXPECT_FALSE(p.ok->is_enabled());
    p.command_message(kCommandOk, 0);
    EXPECT_FALSE(p.is_closing());
  };
  path = pb_wide(drive(tree_));
  EXPECT_FALSE(directory_pick(nullptr, &path, nullptr));
  EXPECT_EQ(pb_units(path), drive(tree_));
  // Headless without hooks nobody can answer: cancelled at once.
  directory_picker_window_hook_set(nullptr);
  EXPECT_FALSE(directory_pick(nullptr, &path, nullptr));
}

TEST_F(FilePickersTest, FilePickerListsFilteredFilesAndAnswersAsItsFlagsSay) {
  const std::u16string files = drive(tree_ + "/files");
  struct Case {
    FlagWord<FilePickerFlag> flags;
    std::vector<std::u16string> patterns;
    std::vector<std::u16string> chosen;  // rows selected
    std::u16string field;                // the path field shown then
    std::u16string answer;               // empty: cancelled
  } cases[] = {
      // Single: the start file is selected after the fill.
      {FilePickerFlag::Wide, {u"*.dulm"}, {}, pb_u16(tree_ + "/files/b.dulm"), files + u"\\b.dulm"},
      // Patterns compare exactly: c.DULM is not a "*.dulm".
      {FilePickerFlag::Wide, {u"*.dulm"}, {u"d e.dulm"}, pb_u16(tree_ + "/files/d e.dulm"), files + u"\\d e.dulm"},
      {FilePickerFlag::Wide | FilePickerFlag::Multiple, {}, {u"a.txt", u"c.DULM"},
       pb_u16(tree_ + "/files/a.txt;c.DULM"), files + u"\\a.txt\r\n" + files + u"\\c.DULM"},
      {FilePickerFlag::Wide | FilePickerFlag::FolderAllowed | FilePickerFlag::FolderItself, {}, {},
       pb_u16(tree_ + "/files/"), files + u"\\"},
      {FilePickerFlag::Wide | FilePickerFlag::FolderAllowed | FilePickerFlag::OwnFilesOnly, {u"*.txt"}, {},
       pb_u16(tree_ + "/files/"), u"own"},
  };
  for (const Case& c : cases) {
    std::vector<std::u16string> listed;
    file_act() = [&](FilePicker& p) {
      controls_pump();
      for (const FileInfo& f : p.files_get()) listed.push_back(pb_units(f.name));
      for (const std::u16string& name : c.chosen) {
        int32_t row = p.table->row_find(kFileColumnName, pb_wide(name), true);
        ASSERT_GE(row, 0) << name.size();
        p.table->row_select(row, true, TableSelectFlag::None);
      }
      if (!c.chosen.empty() || c.flags.has(FilePickerFlag::FolderAllowed)) {
        if (c.flags.has(FilePickerFlag::FolderAllowed)) p.table->focus_row_clear();
        p.path_field_update();
      }
      EXPECT_EQ(field_text(p.path_field), c.field);
      EXPECT_TRUE(p.ok->is_enabled());
      p.command_message(kCommandOk, 0);
    };
    String path = pb_wide(c.flags.has(FilePickerFlag::FolderAllowed) || c.flags.has(FilePickerFlag::Multiple)
                              ? files
                              : files + u"\\b.dulm");
    ASSERT_TRUE(file_picker_run_wide(nullptr, &path, nullptr, c.flags, c.patterns));
    std::sort(listed.begin(), listed.end());
    if (c.patterns.empty()) {
      EXPECT_EQ(listed, (std::vector<std::u16string>{u"a.txt", u"b.dulm", u"c.DULM", u"d e.dulm"}));
    } else if (c.patterns[0] == u"*.dulm") {
      EXPECT_EQ(listed, (std::vector<std::u16string>{u"b.dulm", u"d e.dulm"}));
    }
    if (c.answer == u"own") {
      // The folder's own files, one per line, no line break at the end.
      std::u16string answer = pb_units(path);
      EXPECT_EQ(answer.find(u"sub"), std::u16string::npos);
      EXPECT_EQ(std::count(answer.begin(), answer.end(), u'\n'), 3);
      EXPECT_NE(answer.back(), u'\n');
    } else {
      EXPECT_EQ(pb_units(path), c.answer);
    }
  }
}

TEST_F(FilePickersTest, TypedFolderOpensInTheTreeAndATypedNameIsTheAnswer) {
  file_act() = [&](FilePicker& p) {
    controls_pump();
    // The field starts as the folder, ready for a name.
    EXPECT_EQ(field_text(p.path_field), pb_u16(tree_ + "/files/"));
    p.path_field->text_set_wide(pb_u16(tree_ + "/files/sub").c_str());
    p.command_message(kCommandOk, 0);
    EXPECT_FALSE(p.is_closing());
    EXPECT_EQ(pb_units(p.tree->path_get()), drive(tree_ + "/files/sub"));
    controls_pump();
    EXPECT_EQ(p.files_get().size(), 1u);
    // A file that must exist and does not is refused.
    p.path_field->text_set_wide(u"missing.txt");
    p.command_message(kCommandOk, 0);
    EXPECT_FALSE(p.is_closing());
    p.path_field->text_set_wide(u"deep.txt");
    p.command_message(kCommandOk, 0);
  };
  String path = pb_wide(drive(tree_ + "/files") + u"\\");
  ASSERT_TRUE(file_picker_run_wide(nullptr, &path, nullptr, FilePickerFlag::Wide | FilePickerFlag::MustExist));
  EXPECT_EQ(pb_units(path), drive(tree_ + "/files/sub/deep.txt"));
}

TEST_F(FilePickersTest, SizesAndFilterPatternsAsTexts) {
  struct SizeCase {
    int64_t size;
    std::u16string text;
  } sizes[] = {{0, u"0"}, {999, u"999"}, {1234, u"1234"}, {12345, u"12,345"}, {1234567, u"1,234,567"}};
  for (const SizeCase& c : sizes) EXPECT_EQ(file_table_size_text(c.size), c.text) << c.size;
  const char16_t filter[] = u"Pravix Project (*.dulm)\0*.dulm; *.dulm2\0All\0*.*\0";
  EXPECT_EQ(file_filter_patterns(filter), (std::vector<std::u16string>{u"*.dulm", u"*.dulm2"}));
  const char16_t all[] = u"All files\0*.*\0";
  EXPECT_TRUE(file_filter_patterns(all).empty());
  EXPECT_TRUE(file_filter_patterns(nullptr).empty());
  EXPECT_TRUE(file_patterns_match({u"a*b?.t*"}, u"a-xyb1.txt"));
  EXPECT_FALSE(file_patterns_match({u"*.dulm"}, u"x.DULM"));
}

TEST_F(FilePickersTest, SystemDialogsReachThePickersOnceTheToolsAreInstalled) {
  // Without the tools nobody can answer headless.
  String folder = pb_wide(drive(tree_ + "/with blank"));
  EXPECT_FALSE(folder_browse_simple(nullptr, &folder, u"Pick", 0));
  tools_install();
  const std::u16string inner = drive(tree_ + "/with blank/inner");
  directory_act() = [&](DirectoryPicker& p) {
    ASSERT_TRUE(p.tree->path_open(pb_wide(inner)));
    p.command_message(kCommandOk, 0);
  };
  ASSERT_TRUE(folder_browse_simple(nullptr, &folder, u"Pick", 0));
  EXPECT_EQ(pb_units(folder), inner);
  // The open dialog: the filter's patterns choose the files listed.
  std::vector<std::u16string> listed;
  file_act() = [&](FilePicker& p) {
    controls_pump();
    for (const FileInfo& f : p.files_get()) listed.push_back(pb_units(f.name));
    int32_t row = p.table->row_find(kFileColumnName, pb_wide(u"d e.dulm"), true);
    ASSERT_GE(row, 0);
    p.table->row_select(row, true, TableSelectFlag::None);
    p.command_message(kCommandOk, 0);
  };
  String path = pb_wide(drive(tree_ + "/files") + u"\\");
  const char16_t filter[] = u"Pravix Project (*.dulm)\0*.dulm\0";
  ASSERT_TRUE(file_dialog(nullptr, FileDialogFlag::MustExist, &path, filter, u"dulm", u"Open Project"));
  EXPECT_EQ(pb_units(path), drive(tree_ + "/files/d e.dulm"));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"b.dulm", u"d e.dulm"}));
  // A save takes the name typed into the path field (a person's path);
  // the default extension is added.
  file_act() = [&](FilePicker& p) {
    controls_pump();
    EXPECT_TRUE(p.ok->is_enabled());
    p.path_field->text_set_wide(pb_u16(tree_ + "/files/new name").c_str());
    p.command_message(kCommandOk, 0);
  };
  path = pb_wide(drive(tree_ + "/files") + u"\\");
  ASSERT_TRUE(file_dialog(nullptr, FileDialogFlag::Save, &path, filter, u"dulm", u"Save Project"));
  EXPECT_EQ(pb_units(path), drive(tree_ + "/files/new name.dulm"));
  // The controls' open service goes through the same dialog.
  listed.clear();
  file_act() = [&](FilePicker& p) {
    controls_pump();
    for (const FileInfo& f : p.files_get()) listed.push_back(pb_units(f.name));
    p.path_field->text_set_wide(u"b.dulm");
    p.command_message(kCommandOk, 0);
  };
  String service_path = pb_wide(drive(tree_ + "/files") + u"\\");
  String service_filters = pb_wide(std::u16string(filter, sizeof filter / sizeof filter[0] - 1));
  EXPECT_EQ(control_services().file_open_pick(nullptr, pb_wide(u"Import"), service_filters, service_path),
            ServiceResult::Done);
  EXPECT_EQ(pb_units(service_path), drive(tree_ + "/files/b.dulm"));
  EXPECT_EQ(listed.size(), 2u);
  // Cancelled pickers cancel the dialogs; the service answers an empty path.
  file_act() = [](FilePicker& p) { p.command_message(kCommandCancel, 0); };
  EXPECT_FALSE(file_dialog(nullptr, FileDialogFlag::MustExist, &path, filter, u"dulm", u"Open Project"));
  EXPECT_EQ(control_services().file_save_pick(nullptr, pb_wide(u"Export"), service_filters, service_path),
            ServiceResult::Done);
  EXPECT_TRUE(service_path.is_empty());
}

}  // namespace

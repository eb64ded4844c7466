// The recent-items list on real files in a temporary folder: filling, the
// commands on the focused entry, deletion to the desktop's trash and
// renaming in place.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/tests/controls_test_support.h"
#include "system/tw_clipboard.h"
#include "system/tw_person_paths.h"
#include "tools/recent/tw_recent_list.h"
#include "tools/waiting/tw_button_message.h"
#include "window/tw_keys.h"

namespace {

// These tests drive a RecentList that works on a real listbox and on a history vector owned by the
// fixture. Commands go in through command(), and the results are checked in four places: the rows,
// the history, the files on disk and the boxes that were asked for. Two hooks stand in for the
// person: each records the question and returns an answer the test has chosen beforehand. A rename
// takes a longer way, from the editor in the row through the window's listbox_rename_ended back to
// the RecentList. The answers and records are global, so SetUp resets them for each test.
String recent_test_wide(const std::u16string& s) {
  String out;
  out.assign_wide(s.data(), static_cast<int>(s.size()));
  return out;
}

std::u16string recent_test_u16(const String& s) { return std::u16string(s.w_str(), static_cast<size_t>(s.length_wide())); }

struct RecentMessages {
  std::vector<ButtonMessage> seen;
  // The answer is the index of the button: 0 carries out the deletion and 1 cancels it. Cancel is
  // the default, so a test has to ask for a deletion explicitly.
  int answer = 1;
};
RecentMessages& recent_messages() {
  static RecentMessages m;
  return m;
}

int g_recent_box_answer = IDOK;
std::vector<std::u16string> g_recent_boxes;

// The owner window links the listbox and the RecentList: the end of a rename arrives here as a
// listbox notice and is handed on. Without that step the editor would close and the file would
// keep its name.
class RecentWindow : public PaintLogWindow {
 public:
  RecentList* recent = nullptr;
  std::vector<std::u16string> renamed;
  void listbox_rename_ended(Control* list, int32_t index, bool cancel) override {
    if (recent) recent->rename_ended(list, index, cancel);
  }
  // Logs each rename as "old -> new", so a test can count the renames that went through as well as
  // read them.
  void recent_item_renamed(const String& old_path, const String& new_path, int index) override {
    renamed.push_back(recent_test_u16(old_path) + u" -> " + recent_test_u16(new_path));
  }
};

class RecentListTest : public WindowTest {
 protected:
  RecentWindow w;
  Listbox list;
  RecentList recent;
  std::vector<String> history;

  void SetUp() override {
    WindowTest::SetUp();
    recent_messages() = RecentMessages();
    // The hook captures nothing and therefore keeps its messages in the static record. It reads
    // the answer at the time of the question, so a test may change it between two commands.
    button_message_hook_set([](const ButtonMessage& m) {
      recent_messages().seen.push_back(m);
      return recent_messages().answer;
    });
    g_recent_box_answer = IDOK;
    g_recent_boxes.clear();
    user_test_message_box_answer_set([](const std::u16string& caption, const std::u16string& text, UINT) {
      g_recent_boxes.push_back(caption + u"|" + text);
      return g_recent_box_answer;
    });
    ASSERT_TRUE(w.create(kControlsTestStyle));
    list.window_set(&w);
    list.rect_set(Rect(10, 10, 300, 200));
    list.display_set(true);
    w.recent = &recent;
    recent.active = true;
    recent.noun = recent_test_wide(u"project");
    recent.title_noun = recent_test_wide(u"Project");
    recent.kind = recent_test_wide(u"project file");
    recent.listbox = &list;
    recent.owner_window = &w;
    // The RecentList gets the address of the fixture's vector. Tests can assign a new history at
    // any time, but have to call fill afterwards to bring the rows into line.
    recent.history = &history;
  }
  void TearDown() override {
    list.window_detach();
    w.close(CloseFlag::Forced);
    button_message_hook_set(nullptr);
    WindowTest::TearDown();
  }

  std::string file(const std::string& relative, const char* content = "x") {
    std::string p = root_ + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p) << content;
    return p;
  }
  // Turns a path under the test's root into the Windows form in which the history holds its
  // entries. The file need not exist.
  String at(const std::string& relative) { return recent_test_wide(linux_path_to_windows(root_ + "/" + relative)); }
  std::u16string shown(int i) { return recent_test_u16(list.display_text_get(i)); }
  void focus(int i) { list.focus_set(i, Listbox::kReasonKey, ListFocusFlag::None); }
  bool exists(const std::string& relative) { return std::filesystem::exists(root_ + "/" + relative); }
};

TEST_F(RecentListTest, FillShowsNamesAndFullPathsWhereNamesAreShared) {
  // Six history entries give five rows, because the one made of blanks is skipped. From there on
  // row numbers and history indexes differ: row 2 shows history entry 3.
  history = {at("a/notes.txt"), at("b/notes.txt"), recent_test_wide(u"  "), at("c/todo.dulm"), at("d/notes.md"),
             at("e/.profile")};
  recent.fill(true, false);
  ASSERT_EQ(list.entries.size(), 5u);
  // Three entries share "notes": all three show their paths, as a person
  // reads them.
  EXPECT_EQ(shown(0), recent_test_u16(path_for_person(history[0])));
  EXPECT_EQ(shown(1), recent_test_u16(path_for_person(history[1])));
  EXPECT_EQ(shown(2), u"todo");
  EXPECT_EQ(list.value_at(2), 3) << "the value is the history index";
  // "notes.md" counts as sharing its name with the two "notes.txt" files, since names are compared
  // as shown, without the extension.
  EXPECT_EQ(shown(3), recent_test_u16(path_for_person(history[4])));
  EXPECT_EQ(shown(4), u".profile") << "nothing before the dot: the whole name";
  focus(2);
  String path;
  recent.focused_path(&path);
  String wide;
  path_to_wide(path, &wide);
  EXPECT_EQ(recent_test_u16(wide), recent_test_u16(history[3]));

  history = {at("a/notes.txt")};
  // With extensions shown and only one entry left, the row is the bare file name with its
  // extension and no folder.
  recent.show_extensions = true;
  recent.fill(true, false);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(shown(0), u"notes.txt");
  recent.fill(false, false);
  EXPECT_EQ(list.entries.size(), 1u) << "fill false changes nothing";
}

TEST_F(RecentListTest, RemoveDeleteToTheTrashAndRemoveAll) {
  file("one.dulm");
  file("two.dulm");
  // No file is made for "gone.dulm", so the third row stands for a file that has disappeared.
  history = {at("one.dulm"), at("two.dulm"), at("gone.dulm")};
  recent.fill(true, false);

  recent.active = false;
  EXPECT_FALSE(recent.command(kCommandRecentRemove)) << "an inactive list takes no command";
  recent.active = true;

  // Nothing focused: the please-select message.
  list.focus_index = -1;
  // The command counts as taken even though nothing is focused; the person gets a message and the
  // lists stay as they are.
  EXPECT_TRUE(recent.command(kCommandRecentDelete));
  ASSERT_EQ(g_recent_boxes.size(), 1u);
  EXPECT_EQ(g_recent_boxes[0], u"Error|Please select a project first.");

  // A missing file leaves the list without a question.
  focus(2);
  recent.command(kCommandRecentDelete);
  EXPECT_TRUE(recent_messages().seen.empty());
  EXPECT_EQ(history.size(), 2u);
  EXPECT_EQ(list.entries.size(), 2u);

  // Cancel deletes nothing.
  focus(0);
  recent_messages().answer = 1;
  recent.command(kCommandRecentDelete);
  ASSERT_EQ(recent_messages().seen.size(), 1u);
  EXPECT_EQ(recent_test_u16(recent_messages().seen[0].title), u"Delete Project?");
  EXPECT_EQ(recent_test_u16(recent_messages().seen[0].text),
            u"Are you sure you want to delete the project file \"" + recent_test_u16(path_for_person(at("one.dulm"))) +
                u"\"?");
  EXPECT_TRUE(exists("one.dulm"));
  EXPECT_EQ(history.size(), 2u);

  // Delete: the file goes to the trash and leaves the list and the history.
  recent_messages().answer = 0;
  // The focus is still on row 0 after the cancelled question, so the same command now deletes
  // "one.dulm".
  recent.command(kCommandRecentDelete);
  EXPECT_FALSE(exists("one.dulm"));
  EXPECT_TRUE(std::filesystem::exists(home_ + "/.local/share/Trash/files/one.dulm"));
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(recent_test_u16(history[0]), recent_test_u16(at("two.dulm")));
  ASSERT_EQ(list.entries.size(), 1u);

  // Remove from the list only: the file stays.
  focus(0);
  EXPECT_TRUE(recent.command(kCommandRecentRemove));
  EXPECT_TRUE(history.empty());
  EXPECT_TRUE(list.entries.empty());
  EXPECT_TRUE(exists("two.dulm"));

  // Remove all: Cancel changes nothing, OK empties both.
  history = {at("two.dulm"), at("x.dulm")};
  recent.fill(true, false);
  g_recent_box_answer = IDCANCEL;
  recent.command(kCommandRecentRemoveAll);
  EXPECT_EQ(history.size(), 2u);
  EXPECT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(g_recent_boxes.back(), u"Remove All|Do you want to remove all projects from the Recent Projects list?");
  g_recent_box_answer = IDOK;
  recent.command(kCommandRecentRemoveAll);
  EXPECT_TRUE(history.empty());
  EXPECT_TRUE(list.entries.empty());
}

TEST_F(RecentListTest, RenameInPlaceMovesTheFileOrRestoresTheOldName) {
  file("site/old.dulm", "content");
  file("site/taken.dulm");
  std::filesystem::create_directories(root_ + "/elsewhere");
  // Only the first entry has a file. The second is kept untouched for the missing-file check near
  // the end.
  history = {at("site/old.dulm"), at("site/missing.dulm")};
  recent.fill(true, false);
  // Runs one whole rename: focus, command, typing into the row's editor, Enter through the
  // window's key route. An ASSERT that fails in here leaves only this lambda, and the test body
  // goes on.
  auto rename_to = [&](int index, const std::u16string& text) {
    focus(index);
    ASSERT_TRUE(recent.command(kCommandRecentRename));
    ASSERT_TRUE(list.is_renaming());
    static_cast<Editbox*>(list.rename_editor.get())->text_set_wide(text.c_str());
    w.key_route(kKeyEnter, 0);
    EXPECT_FALSE(list.is_renaming());
  };

  // The cases build on one another and must stay in this order. The first turns "old" into "new",
  // so the two refused ones expect "site/new.dulm" to be still in place, and the last moves that
  // file on to "elsewhere".
  struct Case {
    const char* what;
    std::u16string typed;
    std::string expect_file;  // where the content is afterwards
    std::u16string expect_shown;
  } cases[] = {
      {"a bare name keeps the folder and the extension", u"new", "site/new.dulm", u"new"},
      {"a name with a separator is refused", u"sub/new2", "site/new.dulm", u"new"},
      {"an existing target is refused", u"taken", "site/new.dulm", u"new"},
      {"a complete path moves the file there", recent_test_u16(at("elsewhere/moved.dulm")), "elsewhere/moved.dulm",
       recent_test_u16(at("elsewhere/moved.dulm"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rename_to(0, c.typed);
    EXPECT_TRUE(exists(c.expect_file));
    EXPECT_EQ(shown(0), c.expect_shown);
    EXPECT_EQ(recent_test_u16(history[0]), recent_test_u16(at(c.expect_file)));
    // The row keeps a path of its own besides the text it shows. It has to follow the rename too,
    // or later commands on the row would look for the old file.
    String data = list.data_text_get(0);
    String wide;
    path_to_wide(data, &wide);
    EXPECT_EQ(recent_test_u16(wide), recent_test_u16(at(c.expect_file)));
  }
  // The refused rename must not have overwritten or moved the file that already had the name.
  EXPECT_TRUE(exists("site/taken.dulm"));
  // Four attempts give two notices, one for the bare name and one for the complete path; a refused
  // rename does not reach the owner window.
  ASSERT_EQ(w.renamed.size(), 2u);
  EXPECT_EQ(w.renamed[0], recent_test_u16(at("site/old.dulm")) + u" -> " + recent_test_u16(at("site/new.dulm")));
  EXPECT_FALSE(g_recent_boxes.empty());
  // The successful last case adds no box, so the newest one still comes from the refusal before
  // it.
  EXPECT_NE(g_recent_boxes.back().find(u"Rename failed."), std::u16string::npos);

  // Escape leaves file and list alone.
  focus(0);
  recent.command(kCommandRecentRename);
  w.key_route(kKeyEsc, 0);
  EXPECT_TRUE(exists("elsewhere/moved.dulm"));
  EXPECT_EQ(w.renamed.size(), 2u);

  // A file that no longer exists is taken out of the list.
  focus(1);
  // Either the command is declined or it is taken without opening an editor; both are accepted, as
  // long as no rename begins.
  EXPECT_FALSE(recent.command(kCommandRecentRename) && list.is_renaming());
  EXPECT_EQ(g_recent_boxes.back(), u"Project|The project file does not exist.  It will be removed from the list.");
  EXPECT_EQ(history.size(), 1u);
  EXPECT_EQ(list.entries.size(), 1u);

  // Copy path puts the path, as a person reads it, on the clipboard.
  focus(0);
  EXPECT_TRUE(recent.command(kCommandRecentCopyPath));
  String copied;
  clipboard_unicode_text_get(&copied);
  EXPECT_EQ(recent_test_u16(copied), recent_test_u16(path_for_person(at("elsewhere/moved.dulm"))));
}

TEST(RecentHistory, ReplaceAndRemoveCompareExactly) {
  // Two entries differ only in case and one occurs twice, so the checks show which entry is hit.
  std::vector<String> list = {recent_test_wide(u"C:\\a"), recent_test_wide(u"C:\\A"), recent_test_wide(u"C:\\a")};
  // The result is the index of the replaced entry: "C:\A" is at 1, and the "C:\a" before it is not
  // mistaken for it. A path that is not in the list gives -1.
  EXPECT_EQ(history_replace(list, recent_test_wide(u"C:\\A"), recent_test_wide(u"C:\\b")), 1);
  EXPECT_EQ(recent_test_u16(list[0]), u"C:\\a");
  EXPECT_EQ(recent_test_u16(list[1]), u"C:\\b");
  EXPECT_EQ(history_replace(list, recent_test_wide(u"C:\\z"), recent_test_wide(u"C:\\b")), -1);
  // Only the first of the two equal entries goes: a, b, a becomes b, a.
  EXPECT_TRUE(history_remove(list, recent_test_wide(u"C:\\a")));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(recent_test_u16(list[0]), u"C:\\b");
  // "c:\B" differs from "C:\b" in case alone and is therefore not found.
  EXPECT_FALSE(history_remove(list, recent_test_wide(u"c:\\B")));
}

}  // namespace

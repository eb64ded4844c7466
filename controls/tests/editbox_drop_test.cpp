// Files dropped on an editbox through its window's drop target (the road
// drops from other programs and from inside the program take) and pasted
// with Ctrl+V, over real files in a temporary folder: every drop mode, the
// names Linux allows coming back exactly, folders listed and never read,
// pipes and oversized files never read, byte-order marks, the drop question
// answered through its window, and text_put.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_drop_files_dialog.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/tests/input_test_support.h"
#include "core/tw_chars.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_vector.h"
#include "platform/tests/temp_tree.h"
#include "storage/tw_config.h"
#include "storage/tw_file.h"
#include "system/tw_clipboard.h"
#include "system/tw_drag.h"
#include "system/tw_person_paths.h"

namespace {

std::u16string units_of(const String& wide) {
  return std::u16string(wide.w_str(), static_cast<size_t>(wide.length_wide()));
}

String wide_of(const std::u16string& s) {
  String out;
  out.append_wide(s.data(), static_cast<int>(s.size()));
  return out;
}

std::u16string ascii16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The editbox's text as UTF-16.
std::u16string text16(Editbox& e) {
  String wide;
  e.text_get_wide(wide);
  return units_of(wide);
}

void file_write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The answers the drop question's test hook gives.
struct DropAnswer {
  bool cancel = false;
  int what = 0;   // 0 contents, 1 names, 2 paths, 3 links
  int where = 0;  // 0 caret, 1 end, 2 replace
};
DropAnswer& drop_answer() {
  static DropAnswer answer;
  return answer;
}
struct DropSeen {
  bool asked = false;
  std::u16string intro;
  std::string caret_caption;
  bool places_enabled = false;
};
DropSeen& drop_seen() {
  static DropSeen seen;
  return seen;
}

void drop_click(Dialog& d, Control* c, uint32_t time) {
  Rect r = c->rect_get();
  LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                      static_cast<uint32_t>((r.left + r.right) / 2));
  d.button_message(0, true, MK_LBUTTON, lparam, time);
  d.button_message(0, false, 0, lparam, time + 5);
}

void drop_hook(Dialog& dialog) {
  auto* d = dynamic_cast<DropFilesDialog*>(&dialog);
  ASSERT_NE(d, nullptr);
  DropSeen& seen = drop_seen();
  seen.asked = true;
  if (d->intro) {
    String wide;
    d->intro->text_get_wide(wide);
    seen.intro = units_of(wide);
  }
  String caption;
  d->at_caret->text_get(caption);
  seen.caret_caption = caption.c_str();
  seen.places_enabled = d->at_end->is_enabled();
  const DropAnswer& a = drop_answer();
  if (a.cancel) {
    d->key_route(kKeyEsc, 0);
    return;
  }
  RadioControl* whats[] = {d->contents, d->names, d->paths, d->links};
  RadioControl* wheres[] = {d->at_caret, d->at_end, d->replace};
  drop_click(*d, whats[a.what], 1000);
  if (wheres[a.where]->is_enabled()) drop_click(*d, wheres[a.where], 1100);
  ButtonControl* ok = nullptr;
  for (Control* c : d->form.controls) {
    if (c->type() == ControlType::Button && static_cast<ButtonControl*>(c)->commands.main == kCommandOk) {
      ok = static_cast<ButtonControl*>(c);
    }
  }
  ASSERT_NE(ok, nullptr);
  drop_click(*d, ok, 1200);
}

class EditboxDropTest : public InputTest {
 protected:
  std::string root_;
  std::u16string wroot_;  // the program's form

  void SetUp() override {
    InputTest::SetUp();
    char templ[] = "/tmp/pravix-drop-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root_ = templ;
    wroot_ = linux_path_to_windows(root_);
    drop_seen() = DropSeen();
    drop_answer() = DropAnswer();
  }
  void TearDown() override {
    tool_dialog_test_hook_set(nullptr);
    tree_open_to_owner(root_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    InputTest::TearDown();
  }
  std::string path(const std::string& name) const { return root_ + "/" + name; }
  // The program's form of a Linux path.
  String wpath(const std::string& linux_path) const { return wide_of(linux_path_to_windows(linux_path)); }

  // A field of the test window that takes files.
  void field(Editbox& e, bool wide, bool multi_line) {
    e.name_set("field");
    if (wide) e.wide_mode_set();
    if (multi_line) {
      e.edit_options.add(EditOption::MultiLine);
      e.height_lines = 3;
    }
    top = 2;
    place(&e, multi_line ? 60 : 24);
    e.files_accept_set(true);
  }
  // The canvas point of a text position on the first line.
  static Point point_of(Editbox& e, int32_t position) {
    Point origin = e.text_origin();
    int32_t x = e.text_box.index_x_get(position, 0);
    int32_t h = e.text_box.line_height_get();
    return Point(origin.x + x + 1, origin.y + h / 2);
  }
  // Files dropped at a canvas point through the window's drop target, as
  // a drag from another program or from inside the program ends; the
  // effect the target answered.
  DWORD drop(const std::vector<String>& paths, Point at) {
    IDropTarget* target = drop_target_of(w.hwnd());
    EXPECT_NE(target, nullptr);
    if (!target) return DROPEFFECT_NONE;
    // The names, each ended by a zero character, and a final one.
    String block;
    for (const String& p : paths) {
      block.append_string(p);
      block.append_wchar(0);
    }
    block.append_wchar(0);
    DataObject data;
    data.part_add(CF_HDROP, block, true);
    Point s = screen_of(at);
    POINTL point{s.x, s.y};
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(&data, MK_LBUTTON, point, &effect);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->Drop(&data, MK_LBUTTON, point, &effect);
    controls_pump();
    return effect;
  }
};

TEST_F(EditboxDropTest, EveryDropModePutsItsTextWhereItSays) {
  file_write(path("a.txt"), "alpha");
  file_write(path("b.txt"), "beta");
  // Dropped in this order: contents keep it, lists of names are sorted.
  const std::vector<String> files = {wpath(path("b.txt")), wpath(path("a.txt"))};
  const std::u16string person = ascii16(root_);
  const std::u16string paths = person + u"/a.txt;" + person + u"/b.txt";
  const std::u16string links = u"file://" + person + u"/a.txt;file://" + person + u"/b.txt";
  struct Case {
    DropMode mode;
    bool select_two;  // "two" selected and the drop made inside it
    std::u16string expected;
    bool caret_at_end;
  };
  const Case cases[] = {
      {DropMode::ContentsAtCaret, false, u"onebeta alpha two", false},
      {DropMode::ContentsAtEnd, false, u"one twobeta alpha", true},
      {DropMode::ContentsReplace, false, u"beta alpha", true},
      {DropMode::PathsAtCaret, false, u"one" + paths + u" two", false},
      {DropMode::PathsAtEnd, false, u"one two" + paths, true},
      {DropMode::PathsAtEnd, true, u"one " + paths, true},  // over the selection instead
      {DropMode::PathsReplace, false, paths, true},
      {DropMode::NamesAtCaret, false, u"onea.txt;b.txt two", false},
      {DropMode::NamesAtEnd, false, u"one twoa.txt;b.txt", true},
      {DropMode::NamesReplace, false, u"a.txt;b.txt", true},
      {DropMode::LinksAtCaret, false, u"one" + links + u" two", false},
      {DropMode::LinksAtEnd, false, u"one two" + links, true},
      {DropMode::LinksReplace, false, links, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Editbox e;
    field(e, true, false);
    e.drop_mode = c.mode;
    e.text_set_wide(u"one two");
    Point at = point_of(e, 3);
    if (c.select_two) {
      e.selection_set(4, 7);
      at = point_of(e, 5);
    }
    EXPECT_EQ(drop(files, at), static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(text16(e), c.expected);
    if (c.caret_at_end) {
      EXPECT_EQ(e.caret, e.text_units());
    } else {
      EXPECT_EQ(e.caret, static_cast<int32_t>(c.expected.size()) - 4);  // before " two"
    }
    EXPECT_TRUE(e.has_focus());
    // One undo step brings the text back.
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(text16(e), u"one two");
    e.window_set(nullptr);
  }
  // A window none of whose editboxes takes files is no drop target.
  Editbox plain;
  plain.window_set(&w);
  EXPECT_NE(drop_target_of(w.hwnd()), nullptr);  // the field's, still registered
  EXPECT_FALSE(plain.files_accepted());
  EXPECT_FALSE(plain.files_drop(files, u"Drop Files", nullptr, nullptr, DropFlag::None));
  plain.window_set(nullptr);
}

TEST_F(EditboxDropTest, NamesLinuxAllowsArriveAsThemselvesAndFoldersAreListedNeverRead) {
  std::filesystem::create_directories(path("d/sub"));
  const std::vector<std::string> names = {"line\nbreak.txt", "back\\slash.txt", std::string("bytes\xFF\xFE.txt"),
                                          "co:lon.txt", "sub/inner.txt"};
  for (const std::string& n : names) file_write(path("d/" + n), "secret contents");
  std::set<std::string> expected;
  for (const std::string& n : names) expected.insert(path("d/" + n));
  const std::vector<String> dropped = {wpath(path("d"))};

  // Paths one a line: each, read back as a person's path, names the file.
  Editbox e;
  field(e, true, true);
  e.edit_options3.add(EditOption3::DropLinesKept);
  e.drop_mode = DropMode::PathsReplace;
  drop(dropped, point_of(e, 0));
  std::u16string text = text16(e);
  std::vector<std::u16string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), names.size()) << utf8(text);
  std::set<std::string> listed;
  for (const std::u16string& line : lines) {
    std::u16string program = path_from_person(line);
    std::string linux_path;
    ASSERT_TRUE(windows_path_to_linux(program.c_str(), &linux_path)) << utf8(line);
    listed.insert(linux_path);
  }
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](const std::u16string& a, const std::u16string& b) {
    std::u16string x = a, y = b;
    for (auto& ch : x) ch = static_cast<char16_t>(wchar_to_upper(ch));
    for (auto& ch : y) ch = static_cast<char16_t>(wchar_to_upper(ch));
    return x < y;
  }));
  EXPECT_EQ(text.find(u"secret"), std::u16string::npos);

  // Links on one line: each is the file's own URI.
  e.edit_options3.remove(EditOption3::DropLinesKept);
  e.drop_mode = DropMode::LinksReplace;
  drop(dropped, point_of(e, 0));
  text = text16(e);
  std::set<std::string> linked;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(u';', start);
    if (end == std::u16string::npos) end = text.size();
    std::string uri(text.begin() + static_cast<long>(start), text.begin() + static_cast<long>(end));
    std::string linux_path;
    EXPECT_TRUE(file_uri_to_linux_path(uri, &linux_path)) << uri;
    linked.insert(linux_path);
    start = end + 1;
  }
  EXPECT_EQ(linked, expected);

  // File names: the last part only, a backslash or colon in it kept.
  e.drop_mode = DropMode::NamesReplace;
  drop(dropped, point_of(e, 0));
  text = text16(e);
  EXPECT_NE(text.find(u";co:lon.txt;"), std::u16string::npos) << utf8(text);
  EXPECT_NE(text.find(u";inner.txt"), std::u16string::npos) << utf8(text);
  EXPECT_EQ(text.find(u'/'), std::u16string::npos) << utf8(text);

  // Contents: the folder itself is not read; its place holds the report.
  e.drop_mode = DropMode::ContentsReplace;
  drop(dropped, point_of(e, 0));
  text = text16(e);
  EXPECT_NE(text.find(u"Failed to open file \"" + ascii16(path("d")) + u"\""), std::u16string::npos) << utf8(text);
  EXPECT_EQ(text.find(u"secret"), std::u16string::npos);

  // Without folder expansion a folder is one name.
  e.edit_options2.remove(EditOption2::Standard);
  e.drop_mode = DropMode::NamesReplace;
  drop(dropped, point_of(e, 0));
  EXPECT_EQ(text16(e), u"d");
  e.window_set(nullptr);
}

TEST_F(EditboxDropTest, ContentsAreReadByTheirMarksWithinALimitAndPipesAreNeverRead) {
  file_write(path("utf8.txt"), "\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD");
  file_write(path("utf16be.txt"), std::string("\xFE\xFF\x00h\x00i\x4E\x2D", 8));
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  {
    // A sparse file past the limit: nothing of it is read.
    int fd = open(path("huge.bin").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 65LL * 1024 * 1024), 0);
    close(fd);
  }

  // An 8-bit editbox: the UTF-8 file in its code page, what it cannot hold as "?".
  Editbox narrow;
  field(narrow, false, true);
  narrow.drop_mode = DropMode::ContentsReplace;
  drop({wpath(path("utf8.txt"))}, point_of(narrow, 0));
  EXPECT_EQ(std::string(narrow.text.c_str(), narrow.text.length), "caf\xE9 \x80 ?");
  narrow.window_set(nullptr);

  // A UTF-16 editbox: big-endian UTF-16, then the files that are not read
  // (each failure in its own place, the text of the others kept).
  Editbox e;
  field(e, true, true);
  e.drop_mode = DropMode::ContentsReplace;
  drop({wpath(path("utf16be.txt")), wpath(path("pipe")), wpath(path("huge.bin")), wpath(path("gone.txt"))},
       point_of(e, 0));
  String reason_large, reason_missing;
  file_result_text_w(&reason_large, kFileTooLarge);
  file_result_text_w(&reason_missing, kFileNotFound);
  std::u16string text = text16(e);
  EXPECT_EQ(text.substr(0, 3), u"hi\u4E2D");
  EXPECT_NE(text.find(u"Failed to open file \"" + ascii16(path("pipe")) + u"\""), std::u16string::npos);
  // (A multi-line editbox keeps its line breaks as LF.)
  EXPECT_NE(text.find(u"Failed to open file \"" + ascii16(path("huge.bin")) + u"\"\nError code " +
                      ascii16(std::to_string(kFileTooLarge)) + u": " + units_of(reason_large)),
            std::u16string::npos)
      << utf8(text);
  EXPECT_NE(text.find(u"\n\nFailed to open file \"" + ascii16(path("gone.txt")) + u"\"\nError code " +
                      ascii16(std::to_string(kFileNotFound)) + u": " + units_of(reason_missing) + u"\n\n"),
            std::u16string::npos)
      << utf8(text);
  e.window_set(nullptr);
}

TEST_F(EditboxDropTest, TheQuestionIsAnsweredThroughItsWindowAndRemembered) {
  file_write(path("a.txt"), "alpha");
  file_write(path("b.txt"), "beta");
  const std::vector<String> files = {wpath(path("a.txt")), wpath(path("b.txt"))};
  tool_dialog_test_hook_set(drop_hook);
  global_int_set("Editbox", "DropMode", 0);

  Editbox e;
  field(e, true, false);
  ASSERT_EQ(e.drop_mode, DropMode::Ask);
  e.text_set_wide(u"one two");
  drop_answer() = DropAnswer{false, 1, 1};  // file names at the end
  drop(files, point_of(e, 3));
  EXPECT_TRUE(drop_seen().asked);
  EXPECT_EQ(drop_seen().intro, u"You have dropped 2 files into an editbox.");
  EXPECT_EQ(drop_seen().caret_caption, "Insert at caret");
  EXPECT_TRUE(drop_seen().places_enabled);
  EXPECT_EQ(text16(e), u"one twoa.txt;b.txt");
  EXPECT_EQ(global_int_get("Editbox", "DropMode", -1), static_cast<int>(DropMode::NamesAtEnd));

  // Cancelled: nothing changes, the remembered answer stays.
  drop_seen() = DropSeen();
  drop_answer() = DropAnswer{true, 0, 0};
  e.selection_set(0, 3);
  drop({files[0]}, point_of(e, 1));
  EXPECT_TRUE(drop_seen().asked);
  EXPECT_EQ(drop_seen().intro, u"You have dropped 1 file into an editbox.");
  EXPECT_EQ(drop_seen().caret_caption, "Overwrite selection");
  EXPECT_EQ(text16(e), u"one twoa.txt;b.txt");
  EXPECT_EQ(global_int_get("Editbox", "DropMode", -1), static_cast<int>(DropMode::NamesAtEnd));

  // An empty editbox: the places are disabled, the contents go in.
  drop_seen() = DropSeen();
  drop_answer() = DropAnswer{false, 0, 2};
  e.text_set_wide(u"");
  drop(files, point_of(e, 0));
  EXPECT_FALSE(drop_seen().places_enabled);
  EXPECT_EQ(text16(e), u"alpha beta");

  // Headless with nobody to answer: cancelled, nothing changes.
  tool_dialog_test_hook_set(nullptr);
  drop(files, point_of(e, 0));
  EXPECT_EQ(text16(e), u"alpha beta");
  e.window_set(nullptr);
}

TEST_F(EditboxDropTest, FilesOnTheClipboardArePastedWithCtrlV) {
  file_write(path("a.txt"), "alpha");
  file_write(path("b.txt"), "beta");
  PointerVector<String> names;
  names.add(wpath(path("b.txt")));
  names.add(wpath(path("a.txt")));
  ASSERT_TRUE(clipboard_files_set(names));

  Editbox e;
  field(e, true, false);
  e.text_set_wide(u"one");
  e.caret_set(3);
  e.focus_request();
  tool_dialog_test_hook_set(drop_hook);
  drop_answer() = DropAnswer{false, 1, 0};
  keys({{'V', kKeyFlagCtrl}});
  EXPECT_TRUE(drop_seen().asked);
  EXPECT_EQ(drop_seen().intro, u"You have pasted 2 files into an editbox.");
  EXPECT_EQ(text16(e), u"onea.txt;b.txt");

  // A remembered mode asks nothing; an editbox that takes no files takes
  // no pasted files either.
  drop_seen() = DropSeen();
  e.drop_mode = DropMode::ContentsAtEnd;
  keys({{'V', kKeyFlagCtrl}});
  EXPECT_FALSE(drop_seen().asked);
  EXPECT_EQ(text16(e), u"onea.txt;b.txtbeta alpha");
  e.files_accept_set(false);
  keys({{'V', kKeyFlagCtrl}});
  EXPECT_EQ(text16(e), u"onea.txt;b.txtbeta alpha");
  e.window_set(nullptr);
}

TEST_F(EditboxDropTest, TextPutJoinsLinesInOneLineAndBreaksBeforeAnAppendedText) {
  struct Case {
    bool multi_line;
    const char16_t* before;
    const char16_t* put;
    PutMode mode;
    const char16_t* after;
  };
  const Case cases[] = {
      {false, u"", u"a\r\nb\r\n", PutMode::ReplaceAll, u"a b"},
      {false, u"x", u"a\nb\r\n", PutMode::AtEnd, u"xa b"},
      {false, u"xy", u"a\r\n", PutMode::AtCaret, u"xa y"},
      {true, u"old", u"new", PutMode::AtEnd, u"old\nnew"},
      {true, u"old\n", u"new", PutMode::AtEnd, u"old\nnew"},
      {true, u"old", u"new\r\nlines", PutMode::ReplaceAll, u"new\nlines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.put));
    Editbox e;
    field(e, true, c.multi_line);
    e.text_set_wide(c.before);
    e.caret_set(1);
    EXPECT_TRUE(e.text_put(wide_of(c.put), c.mode));
    EXPECT_EQ(text16(e), c.after);
    if (c.mode != PutMode::AtCaret) {
      EXPECT_EQ(e.caret, e.text_units());
    }
    EXPECT_FALSE(e.text_put(String(), c.mode));
    e.window_set(nullptr);
  }
}

}  // namespace

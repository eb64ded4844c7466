#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/ipc.h"
#include "storage/tw_temp_file.h"
#include "window/tests/window_test_support.h"
#include "window/tw_string_message.h"

namespace {

class TextWindow : public ProbeWindow {
 public:
  std::vector<std::pair<WPARAM, std::string>> narrow;
  std::vector<std::pair<WPARAM, std::u16string>> wide;
  LRESULT string_message(WPARAM id, const String& text) override {
    narrow.emplace_back(id, std::string(text.c_str(), static_cast<size_t>(text.length)));
    return 77;
  }
  LRESULT string_message_wide(WPARAM id, const String& text) override {
    wide.emplace_back(id, std::u16string(text.length ? text.w_str() : u"", static_cast<size_t>(text.length / 2)));
    return 78;
  }
};

class StringMessageTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The process keeps the temporary folder it chose first, which may lie
    // in the folder of a test that ran before: make sure it is there.
    char16_t temp[1024];
    ASSERT_GT(GetTempPathW(1024, temp), 0u);
    std::string folder;
    ASSERT_TRUE(windows_path_to_linux(temp, &folder, false));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    chmod(folder.c_str(), 0700);
  }
  void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
};

TEST_F(StringMessageTest, ShortTextsTravelInTheAtomLongOnesInAFileTheReceiverDeletes) {
  TextWindow w;
  ASSERT_TRUE(w.create(WindowStyle::Caption));
  struct Case {
    int chars;
  };
  for (Case c : {Case{0}, Case{1}, Case{253}, Case{254}, Case{5000}}) {
    std::string text;
    for (int i = 0; i < c.chars; ++i) text.push_back(static_cast<char>(i % 2 ? '\xe9' : 'a' + i % 26));
    ASSERT_TRUE(window_string_post(w.hwnd(), 11592, String(text.data(), static_cast<int>(text.size()))));
    std::u16string wide_text;
    for (int i = 0; i < c.chars; ++i) wide_text.push_back(i % 3 ? u'\u20ac' : u'x');
    String wide;
    wide.assign_wide(wide_text.c_str(), static_cast<int>(wide_text.size()));
    ASSERT_TRUE(window_string_post_wide(w.hwnd(), 11063, wide));
    pump();
    ASSERT_EQ(w.narrow.size(), 1u) << c.chars;
    EXPECT_EQ(w.narrow[0].first, 11592u);
    EXPECT_EQ(w.narrow[0].second, text) << c.chars;
    ASSERT_EQ(w.wide.size(), 1u) << c.chars;
    EXPECT_EQ(w.wide[0].first, 11063u);
    EXPECT_EQ(w.wide[0].second, wide_text) << c.chars;
    w.narrow.clear();
    w.wide.clear();
  }
  // Every atom was deleted by the receiver: a new one takes the first slot
  // again.
  ATOM probe = GlobalAddAtomW(u"probe");
  EXPECT_EQ(probe, 0xC000);
  GlobalDeleteAtom(probe);
}

TEST_F(StringMessageTest, TheLongTextsFileIsGoneOnceHandled) {
  TextWindow w;
  ASSERT_TRUE(w.create(WindowStyle::Caption));
  string_messages_register();
  // The receiver is given an atom naming a file, as a sender of another
  // process leaves it: a new file of the temporary folder.
  String wide_path;
  ASSERT_TRUE(temp_file_create_w("the text", 8, &wide_path));
  std::u16string name = u":" + std::u16string(wide_path.w_str(), static_cast<size_t>(wide_path.length / 2));
  std::string path;
  ASSERT_TRUE(windows_path_to_linux(wide_path.w_str(), &path, false));
  ATOM atom = GlobalAddAtomW(name.c_str());
  EXPECT_EQ(SendMessageW(w.hwnd(), string_message_number(false), 3, atom), 77);
  ASSERT_EQ(w.narrow.size(), 1u);
  EXPECT_EQ(w.narrow[0].second, "the text");
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  // A file that cannot be read ends the message with 0, atom deleted.
  atom = GlobalAddAtomW(name.c_str());
  EXPECT_EQ(SendMessageW(w.hwnd(), string_message_number(false), 3, atom), 0);
  EXPECT_EQ(GlobalFindAtomW(name.c_str()), 0);
  EXPECT_EQ(w.narrow.size(), 1u);
}

// A message may only name a file that a sender makes: any other file is
// neither read nor deleted, and the window hears nothing.
TEST_F(StringMessageTest, AMessageCannotNameAnotherFile) {
  TextWindow w;
  ASSERT_TRUE(w.create(WindowStyle::Caption));
  string_messages_register();
  char16_t temp[1024];
  ASSERT_GT(GetTempPathW(1024, temp), 0u);
  std::string temp_folder;
  ASSERT_TRUE(windows_path_to_linux(temp, &temp_folder, false));
  while (temp_folder.size() > 1 && temp_folder.back() == '/') temp_folder.pop_back();
  std::string home = std::getenv("HOME");
  std::filesystem::create_directories(temp_folder + "/sub");
  const std::string victims[] = {
      home + "/notes.txt",                           // outside the temporary folder
      home + "/TWT0123456789ABCDEF.tmp",             // the name form, elsewhere
      temp_folder + "/notes.txt",                    // in the folder, another name
      temp_folder + "/TWT0123456789abcdef.tmp",      // lower-case digits
      temp_folder + "/TWT0123456789ABCDEF.tmp.txt",  // more after the name
      temp_folder + "/TWT0123456789ABCDE.tmp",       // a digit short
      temp_folder + "/sub/TWT0123456789ABCDEF.tmp",  // in a folder below
  };
  for (const std::string& victim : victims) {
    SCOPED_TRACE(victim);
    FILE* f = fopen(victim.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("keep me", f);
    fclose(f);
    std::u16string name = u":" + linux_path_to_windows(victim);
    for (bool wide : {false, true}) {
      ATOM atom = GlobalAddAtomW(name.c_str());
      ASSERT_NE(atom, 0);
      EXPECT_EQ(SendMessageW(w.hwnd(), string_message_number(wide), 3, atom), 0);
      EXPECT_EQ(GlobalFindAtomW(name.c_str()), 0);
    }
    EXPECT_EQ(access(victim.c_str(), F_OK), 0);
    std::filesystem::remove(victim);
  }
  std::filesystem::remove(temp_folder + "/sub");
  EXPECT_TRUE(w.narrow.empty());
  EXPECT_TRUE(w.wide.empty());
}

// The receiver's reading of an atom's name, apart from the atom.
TEST_F(StringMessageTest, AtomNames) {
  String text, path;
  ASSERT_TRUE(string_message_atom_name_parse(u"!d\u00e9j\u00e0", 5, false, &text, &path));
  EXPECT_EQ(std::string(text.c_str(), static_cast<size_t>(text.length)), "d\xe9j\xe0");
  EXPECT_TRUE(path.is_empty());
  ASSERT_TRUE(string_message_atom_name_parse(u"!\u20ac", 2, true, &text, &path));
  EXPECT_EQ(text.length, 2);
  ASSERT_TRUE(string_message_atom_name_parse(u"!", 1, false, &text, &path));
  EXPECT_TRUE(text.is_empty());
  String made;
  ASSERT_TRUE(temp_file_create_w("x", 1, &made));
  std::u16string name = u":" + std::u16string(made.w_str(), static_cast<size_t>(made.length / 2));
  ASSERT_TRUE(string_message_atom_name_parse(name.c_str(), static_cast<int>(name.size()), false, &text, &path));
  EXPECT_TRUE(text.is_empty());
  EXPECT_EQ(std::u16string(path.w_str(), static_cast<size_t>(path.length / 2)), name.substr(1));
  DeleteFileW(made.w_str());
  EXPECT_FALSE(string_message_atom_name_parse(u":C:\\home\\ann\\notes.txt", 22, false, &text, &path));
  EXPECT_FALSE(string_message_atom_name_parse(u"?marker", 7, false, &text, &path));
  EXPECT_FALSE(string_message_atom_name_parse(u"!x", 0, false, &text, &path));
  EXPECT_TRUE(text.is_empty());
  EXPECT_TRUE(path.is_empty());
}

TEST_F(StringMessageTest, AtomsThatAreNotStringMessagesAreDroppedAndTheWindowNotCalled) {
  TextWindow w;
  ASSERT_TRUE(w.create(WindowStyle::Caption));
  string_messages_register();
  uint32_t narrow = string_message_number(false);
  uint32_t wide = string_message_number(true);
  ASSERT_NE(narrow, 0u);
  ASSERT_NE(wide, narrow);
  ATOM other = GlobalAddAtomW(u"?marker");
  EXPECT_EQ(SendMessageW(w.hwnd(), narrow, 1, other), 0);
  EXPECT_EQ(GlobalFindAtomW(u"?marker"), 0);                // deleted all the same
  EXPECT_EQ(SendMessageW(w.hwnd(), wide, 1, 0xC123), 0);    // no such atom
  EXPECT_EQ(SendMessageW(w.hwnd(), wide, 1, 0x12345678), 0);  // not an atom at all
  EXPECT_TRUE(w.narrow.empty());
  EXPECT_TRUE(w.wide.empty());
  // lParam 0: an empty text.
  EXPECT_EQ(SendMessageW(w.hwnd(), wide, 9, 0), 78);
  ASSERT_EQ(w.wide.size(), 1u);
  EXPECT_TRUE(w.wide[0].second.empty());
  // A post to a window that is gone fails and leaves no atom behind.
  HWND gone = w.hwnd();
  w.close(CloseFlag::None);
  EXPECT_FALSE(window_string_post(gone, 1, String("x")));
  ATOM probe = GlobalAddAtomW(u"probe");
  EXPECT_EQ(probe, 0xC000);
  GlobalDeleteAtom(probe);
  EXPECT_FALSE(window_string_post(nullptr, 1, String("x")));
}

}  // namespace

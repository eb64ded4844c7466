/*
 * Runs the clipboard functions against the platform's clipboard, a state shared by the whole
 * process, so most tests first put known content there. Content goes in through the String setters
 * and is checked both through the getters and by the raw size of the stored block. Further tests
 * take file lists through drop blocks, let a second thread hold the clipboard, and put bridge
 * objects in the place of another program. A bridge is called back when the process takes the
 * clipboard and when foreign formats or data are wanted, and it must be unset before it is
 * destroyed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "core/tests/test_support.h"
#include "core/tw_vector.h"
#include "platform/clipboard.h"
#include "platform/file_names.h"
#include "platform/global_memory.h"
#include "platform/kernel.h"
#include "platform/user.h"
#include "system/tw_clipboard.h"

namespace {

// The size of the block the clipboard holds for the format.
size_t block_size(UINT format) {
  // The clipboard must be open while the handle is used. The block stays the clipboard's own, so
  // it is measured and not freed; a missing format counts as size 0.
  EXPECT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(format);
  size_t size = h ? GlobalSize(h) : 0;
  CloseClipboard();
  return size;
}

// The order of the enumeration is kept, since tests check formats by position.
std::vector<uint32_t> formats_now() {
  ValueVector<uint32_t> list;
  clipboard_formats_enumerate(&list);
  std::vector<uint32_t> out;
  for (int i = 0; i < list.count; ++i) out.push_back(*list.at(i));
  return out;
}

TEST(Clipboard, TextFormatsCarryTheirTerminatorOnTheClipboardOnly) {
  String out;
  ASSERT_TRUE(clipboard_text_set(String("abc"), 0, 0));
  // Three letters and the zero byte that the setter adds.
  EXPECT_EQ(block_size(CF_TEXT), 4u);
  EXPECT_EQ(bytes_of(clipboard_text_get(&out)), "abc");
  EXPECT_TRUE(clipboard_has_text());

  ASSERT_TRUE(clipboard_unicode_text_set(wide_string(u"h\u00e9"), 0));
  // Two UTF-16 units and a zero unit are 6 bytes, while the String read back has no terminator.
  EXPECT_EQ(block_size(CF_UNICODETEXT), 6u);
  EXPECT_EQ(wide_of(clipboard_unicode_text_get(&out)), u"h\u00e9");
  // The 8-bit text is made from the UTF-16 one in the ANSI code page.
  EXPECT_EQ(bytes_of(clipboard_text_get(&out)), "h\xe9");

  String dib = string_of(std::string("BM\0\0\x01\x02", 6));
  ASSERT_TRUE(clipboard_dib_set(dib));
  // A DIB is binary data: its zero bytes do not end it and no terminator is added to the 6 bytes.
  EXPECT_EQ(block_size(CF_DIB), 6u);
  EXPECT_EQ(bytes_of(clipboard_dib_get(&out)), bytes_of(dib));
  EXPECT_FALSE(clipboard_dib_set(String()));

  // A text block holding bytes after its terminator is read up to it.
  ASSERT_TRUE(clipboard_data_set(string_of(std::string("abc\0xyz", 7)), CF_TEXT, 0));
  EXPECT_EQ(bytes_of(clipboard_text_get(&out)), "abc");
  ASSERT_TRUE(clipboard_data_set(wide_string(std::u16string(u"ab\0cd", 5)), CF_UNICODETEXT, 0));
  // The explicit 5 units put a zero unit in the middle, and reading stops there.
  EXPECT_EQ(wide_of(clipboard_unicode_text_get(&out)), u"ab");

  // UTF-8 in and out, through the UTF-16 format.
  ASSERT_TRUE(clipboard_utf8_text_set(String("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xe4\xb8\xad"), 0));
  // The literal is split before the "e" because a hex escape takes in each hex digit that follows
  // it.
  EXPECT_EQ(bytes_of(clipboard_utf8_text_get(&out)), "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac \xe4\xb8\xad");
  // In code page 1252 the euro sign is the byte 0x80. The Chinese character has no place there and
  // becomes a question mark.
  EXPECT_EQ(bytes_of(clipboard_text_get(&out)), "Gr\xfc\xdf" "e \x80 ?");
}

TEST(Clipboard, LocaleGoesWithTheTextInOneOpening) {
  // Put there first so that the test can see whether setting the text empties the clipboard.
  ASSERT_TRUE(clipboard_dib_set(String("x")));
  ASSERT_TRUE(clipboard_text_set(String("abc"), 0, 0x0409));
  std::vector<uint32_t> formats = formats_now();
  // The DIB went with the emptying; what follows CF_TEXT and CF_LOCALE are
  // the text formats made from CF_TEXT on request.
  ASSERT_GE(formats.size(), 2u);
  EXPECT_EQ(formats[0], CF_TEXT);
  EXPECT_EQ(formats[1], CF_LOCALE);
  for (uint32_t f : formats) EXPECT_NE(f, CF_DIB);
  EXPECT_EQ(clipboard_locale_get(), 0x0409u);
  String out;
  EXPECT_EQ(bytes_of(clipboard_text_get(&out)), "abc");

  // With the keep flag a format joins what is there.
  ASSERT_TRUE(clipboard_dib_set(String("x")));
  // Unlike the setters without the flag, this one must not empty the clipboard, so the DIB stays
  // in first place.
  ASSERT_TRUE(clipboard_data_set(String("1,2"), clipboard_format_csv_get(), kClipboardKeep));
  formats = formats_now();
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0], CF_DIB);
  EXPECT_EQ(formats[1], clipboard_format_csv_get());
}

TEST(Clipboard, RefusedFormatsAndNames) {
  // Filled beforehand, as a failed read must leave the String empty and not with its old content.
  String out("left over");
  ASSERT_TRUE(clipboard_text_set(String("abc"), 0, 0));
  EXPECT_FALSE(clipboard_data_get(&out, 0));
  EXPECT_TRUE(out.is_empty());
  EXPECT_FALSE(clipboard_data_set(String("x"), 0, 0));
  EXPECT_FALSE(clipboard_format_available(0));
  out = "left over";
  // The clipboard holds only text here, from which neither this format nor the DIB below can be
  // made.
  EXPECT_FALSE(clipboard_data_get(&out, CF_ENHMETAFILE));
  EXPECT_TRUE(out.is_empty());
  EXPECT_FALSE(clipboard_data_get(&out, CF_DIBV5));

  struct {
    uint32_t format;
    const char* name;
  } names[] = {{1, "CF_TEXT"}, {2, "CF_BITMAP"}, {13, "CF_UNICODETEXT"}, {15, "CF_HDROP"}, {17, "CF_DIBV5"},
               {0, ""},        {18, ""},          {0x7777, ""}};
  // Numbers with no predefined or registered name give an empty text.
  for (const auto& c : names) EXPECT_EQ(bytes_of(clipboard_format_name_get(&out, c.format)), c.name) << c.format;

  uint32_t html = clipboard_format_html_get();
  // Registered formats are numbered from 0xC000 up, apart from the predefined ones.
  EXPECT_GE(html, 0xC000u);
  // Names are matched without regard to case: the same number comes back, and the name keeps its
  // first spelling.
  EXPECT_EQ(clipboard_format_register("html format"), html);
  EXPECT_EQ(bytes_of(clipboard_format_name_get(&out, html)), "HTML Format");
  EXPECT_EQ(bytes_of(clipboard_format_name_get(&out, clipboard_format_rtf_plain_get())),
            "Rich Text Format Without Objects");
  EXPECT_NE(clipboard_format_rtf_get(), clipboard_format_rtf_plain_get());
  EXPECT_NE(clipboard_format_xml_spreadsheet_get(), 0u);
  EXPECT_EQ(clipboard_format_register(""), 0u);
  EXPECT_EQ(clipboard_format_register(nullptr), 0u);

  EXPECT_FALSE(clipboard_listener_add(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(Clipboard, OversizedBlocksGiveTextUpToItsTerminatorOnly) {
  const size_t huge = 100000000;
  for (UINT format : {CF_TEXT, CF_DIB}) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, huge);
    ASSERT_NE(block, nullptr);
    // The block is not cleared when allocated, so the terminator has to be copied in with the
    // letters.
    std::memcpy(GlobalLock(block), "abc\0", 4);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Once this succeeds the clipboard owns the block, and the test must not free it.
    ASSERT_EQ(SetClipboardData(format, block), block);
    CloseClipboard();
    String out;
    EXPECT_TRUE(clipboard_data_get(&out, format));
    // The text ends after three letters however large its block is. The DIB has no such end: its
    // read reports success but yields nothing.
    EXPECT_EQ(bytes_of(out), format == CF_TEXT ? "abc" : "") << format;
  }
  // Lets go of the huge block before the next test.
  clipboard_empty();
}

TEST(Clipboard, ARefusedBlockIsFreedAndReportedAsAFailure) {
  // The caller claims to hold the clipboard open but does not: the
  // clipboard refuses the block, which is freed (the leak checker sees it).
  EXPECT_FALSE(clipboard_data_set(String("abc"), CF_TEXT, kClipboardAlreadyOpen));
  // The error code must survive the freeing of the block, which comes after the refusal.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_FALSE(clipboard_text_set(String("abc"), kClipboardAlreadyOpen, 0x0409));
}

// A second thread opens the clipboard and keeps it until told to let go. Two flags under one mutex
// order the steps: opened lets the test begin its attempts, done lets the holder close.
TEST(Clipboard, AnotherHolderMakesEveryOperationGiveUpAfterAShortWhile) {
  ASSERT_TRUE(clipboard_text_set(String("before"), 0, 0));
  std::mutex m;
  std::condition_variable cv;
  bool opened = false, done = false;
  std::thread holder([&] {
    std::unique_lock<std::mutex> lock(m);
    opened = OpenClipboard(nullptr);
    cv.notify_all();
    // Waiting releases the mutex but not the clipboard, which is what the test needs.
    cv.wait(lock, [&] { return done; });
    CloseClipboard();
  });
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return opened; });
  }
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(clipboard_text_set(String("after"), 0, 0));
  auto waited = std::chrono::steady_clock::now() - start;
  // The lower bound shows that the call keeps trying for a while, the upper one that it does give
  // up.
  EXPECT_GE(waited, std::chrono::milliseconds(140));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
  String out("x");
  // A read that cannot open the clipboard empties the String it was given.
  EXPECT_TRUE(clipboard_text_get(&out).is_empty());
  EXPECT_FALSE(clipboard_empty());
  {
    std::lock_guard<std::mutex> lock(m);
    done = true;
  }
  cv.notify_all();
  holder.join();
  // The failed set and the failed emptying must both have left the first text alone.
  EXPECT_EQ(bytes_of(clipboard_text_get(&out)), "before");
}

// Gives each test a fresh folder of its own on disk and removes it with its content afterwards.
class ClipboardFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the six X in place. The blanks put spaces into
    // the paths the tests use.
    char tmpl[] = "/tmp/tw clip XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Converts the spelling only; the file need not exist.
  String windows(const std::string& name) { return wide_string(linux_path_to_windows(folder_ + "/" + name)); }
  // The folder above the file must exist already, or the stream opens nothing.
  void file(const std::string& name) { std::ofstream(folder_ + "/" + name) << name; }
  // The folder's Linux path, without a slash at its end.
  std::string folder_;
};

TEST_F(ClipboardFiles, ListsTravelAsDropBlocks) {
  ASSERT_TRUE(clipboard_text_set(String("kept"), 0, 0));
  PointerVector<String> none;
  // Empty lists and empty names must be refused before the clipboard is emptied, as the text read
  // below shows.
  EXPECT_FALSE(clipboard_files_set(none));
  EXPECT_FALSE(clipboard_file_set(String()));
  String out;
  EXPECT_EQ(bytes_of(clipboard_text_get(&out)), "kept");

  PointerVector<String> paths;
  paths.add(windows("plain.txt"));
  paths.add(windows("caf\xc3\xa9.txt"));
  paths.add(windows("\xe4\xb8\xad \xce\xb1.txt"));
  ASSERT_TRUE(clipboard_files_set(paths));
  EXPECT_TRUE(clipboard_has_files());
  // Header of 20 bytes, the names each with a zero character, a final zero.
  size_t names = 0;
  // The length counts bytes even for UTF-16 text, so the two bytes of a zero unit are added to it
  // directly.
  for (int i = 0; i < paths.count; ++i) names += paths.at(i)->length + 2;
  EXPECT_EQ(block_size(CF_HDROP), 20 + names + 2);

  PointerVector<String> wide;
  ASSERT_TRUE(clipboard_files_get(&wide, kDropFilesWide));
  ASSERT_EQ(wide.count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(wide_of(*wide.at(i)), wide_of(*paths.at(i)));

  // Reading appends: the entry already in the list stays first, and the three names follow it.
  PointerVector<String> narrow;
  narrow.add(String("earlier"));
  ASSERT_TRUE(clipboard_files_get(&narrow, 0));
  ASSERT_EQ(narrow.count, 4);
  EXPECT_EQ(bytes_of(*narrow.at(0)), "earlier");
  // Cuts the 9 characters of "plain.txt" to get the folder part shared by the names.
  std::string base = bytes_of(*narrow.at(1)).substr(0, bytes_of(*narrow.at(1)).size() - 9);
  EXPECT_EQ(bytes_of(*narrow.at(1)), base + "plain.txt");
  EXPECT_EQ(bytes_of(*narrow.at(2)), base + "caf\xe9.txt");
  // A name that the ANSI code page cannot hold is given as UTF-8 with a bar in front, a character
  // that Windows names cannot contain.
  EXPECT_EQ(bytes_of(*narrow.at(3)), "|" + base + "\xe4\xb8\xad \xce\xb1.txt");
}

// A folder in the list is replaced by the files at every depth below it, and neither it nor its
// subfolder appears itself. A plain file passes through as it is.
TEST_F(ClipboardFiles, FoldersExpandToTheFilesUnderThem) {
  std::filesystem::create_directories(folder_ + "/drop/sub");
  file("drop/a.txt");
  file("drop/b.txt");
  file("drop/sub/c.txt");
  file("single.txt");
  PointerVector<String> paths;
  paths.add(windows("drop"));
  paths.add(windows("single.txt"));
  String block;
  drop_files_block_build(paths, 0, &block);

  PointerVector<String> out;
  ASSERT_TRUE(drop_files_to_list(block, &out, kDropFilesExpandFolders | kDropFilesWide));
  std::vector<std::u16string> got;
  for (int i = 0; i < out.count; ++i) got.push_back(wide_of(*out.at(i)));
  // Both lists are sorted because the order in which a folder is walked is not fixed.
  std::sort(got.begin(), got.end());
  std::vector<std::u16string> want = {wide_of(windows("drop")) + u"\\a.txt", wide_of(windows("drop")) + u"\\b.txt",
                                      wide_of(windows("drop")) + u"\\sub\\c.txt", wide_of(windows("single.txt"))};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

TEST(ClipboardDropBlocks, DamagedOrNarrowBlocks) {
  PointerVector<String> out;
  EXPECT_FALSE(drop_files_to_list(String(), &out, 0));
  // Five bytes cannot hold the header of 20.
  EXPECT_FALSE(drop_files_to_list(String("short"), &out, 0));
  // An offset past the end.
  uint32_t bad[5] = {4000, 0, 0, 0, 1};
  EXPECT_FALSE(drop_files_to_list(String(reinterpret_cast<const char*>(bad), 20), &out, 0));
  // 8-bit names without the final terminators still end at the data's end.
  uint32_t head[5] = {20, 0, 0, 0, 0};
  String block(reinterpret_cast<const char*>(head), 20);
  // The count of 12 covers 4 letters, a zero and 7 letters, and leaves out the literal's own
  // terminator, so the second name ends with the block.
  block.append("C:\\a\0C:\\caf\xe9", 12);
  ASSERT_TRUE(drop_files_to_list(block, &out, 0));
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(bytes_of(*out.at(0)), "C:\\a");
  EXPECT_EQ(bytes_of(*out.at(1)), "C:\\caf\xe9");
  PointerVector<String> wide;
  // The flag chooses the form of the result, not of the block: the same 8-bit names come out as
  // UTF-16.
  ASSERT_TRUE(drop_files_to_list(block, &wide, kDropFilesWide));
  ASSERT_EQ(wide.count, 2);
  EXPECT_EQ(wide_of(*wide.at(1)), u"C:\\caf\u00e9");
  // Wide blocks: one of an odd length does not read past its end; names at
  // an odd offset are read as they stand.
  struct WideCase {
    // Where the names begin, counted from the start of the block. With 21 the first byte of the
    // names is skipped as filler, and "x" starts right after it.
    uint32_t offset;
    std::string names;
    // In the first case the lone third byte is half a unit and is dropped, which leaves "a".
    std::u16string want;
  } wide_cases[] = {
      {20, std::string("a\0b", 3), u"a"},
      {21, std::string("\0x\0y\0\0\0", 7), u"xy"},
  };
  for (const WideCase& c : wide_cases) {
    // The last header word marks the names as UTF-16.
    uint32_t wide_head[5] = {c.offset, 0, 0, 0, 1};
    String wide_block(reinterpret_cast<const char*>(wide_head), 20);
    wide_block.append(c.names.data(), static_cast<int>(c.names.size()));
    PointerVector<String> names;
    ASSERT_TRUE(drop_files_to_list(wide_block, &names, kDropFilesWide)) << c.offset;
    ASSERT_EQ(names.count, 1) << c.offset;
    EXPECT_EQ(wide_of(*names.at(0)), c.want);
  }
}

// Another program's clipboard, as a window system's bridge offers it.
class OtherProgram : public ClipboardBridge {
 public:
  void clipboard_taken(std::vector<ClipboardItem> content) override {
    ++taken;
    last = std::move(content);
  }
  void formats_offered(std::vector<UINT>* out) override { out->push_back(CF_UNICODETEXT); }
  bool data_fetch(UINT format, std::string* out) override {
    if (format != CF_UNICODETEXT) return false;
    // Nine units and a terminator, 2 bytes each, are 20 bytes.
    out->assign(reinterpret_cast<const char*>(u"from afar"), 20);
    return true;
  }
  // Counts how often the process has put its own content on the clipboard.
  int taken = 0;
  std::vector<ClipboardItem> last;
};

TEST(ClipboardBridgeTest, ForeignContentIsReadUntilTheProcessSetsItsOwn) {
  OtherProgram other;
  clipboard_bridge_set(&other);
  // From here on the content counts as another program's, so questions about it go to the bridge.
  clipboard_ownership_lost();
  String out;
  EXPECT_TRUE(clipboard_has_text());
  EXPECT_EQ(wide_of(clipboard_unicode_text_get(&out)), u"from afar");
  // The bridge offers UTF-16 only; the 8-bit text is made from it.
  EXPECT_EQ(bytes_of(clipboard_text_get(&out)), "from afar");
  // Reading foreign content must not count as taking the clipboard.
  EXPECT_EQ(other.taken, 0);
  ASSERT_TRUE(clipboard_text_set(String("mine"), 0, 0));
  EXPECT_EQ(other.taken, 1);
  EXPECT_EQ(bytes_of(clipboard_text_get(&out)), "mine");
  // The bridge lives on this test's stack, so the clipboard must forget it before it goes away.
  clipboard_bridge_set(nullptr);
}

// A bridge that, like the X11 one, waits for its own thread, which uses the
// clipboard meanwhile: the store must not hold its lock while it calls.
class ThreadedProgram : public ClipboardBridge {
 public:
  void clipboard_taken(std::vector<ClipboardItem> content) override {
    on_thread([] { IsClipboardFormatAvailable(CF_TEXT); });
    last = std::move(content);
  }
  void formats_offered(std::vector<UINT>* out) override {
    on_thread([] { GetClipboardSequenceNumber(); });
    out->push_back(CF_UNICODETEXT);
  }
  bool data_fetch(UINT format, std::string* out) override {
    // The clipboard is open on the caller's thread: another thread cannot
    // open it, but it can ask what is there.
    on_thread([] { CountClipboardFormats(); });
    if (format != CF_UNICODETEXT) return false;
    out->assign(reinterpret_cast<const char*>(u"far"), 8);
    return true;
  }
  // Joining at once makes the calling thread wait, so a lock held during the callback would show
  // as a hang.
  void on_thread(std::function<void()> work) { std::thread(std::move(work)).join(); }
  std::vector<ClipboardItem> last;
};

TEST(ClipboardBridgeTest, TheBridgeMayUseTheClipboardFromItsOwnThread) {
  ThreadedProgram other;
  clipboard_bridge_set(&other);
  clipboard_ownership_lost();
  String out;
  EXPECT_TRUE(clipboard_has_text());
  EXPECT_EQ(wide_of(clipboard_unicode_text_get(&out)), u"far");
  // The copy handed over holds the text as set and as UTF-16 with its
  // terminator.
  ASSERT_TRUE(clipboard_text_set(String("h\xe9"), 0, 0));
  std::map<UINT, std::string> got;
  // Sorted by format, so the checks do not depend on the order of the items.
  for (const ClipboardItem& item : other.last) got[item.format] = item.bytes;
  EXPECT_EQ(got[CF_TEXT], std::string("h\xe9\0", 3));
  EXPECT_EQ(got[CF_UNICODETEXT], std::string(reinterpret_cast<const char*>(u"h\u00e9"), 6));
  clipboard_bridge_set(nullptr);
}

TEST(ClipboardBridgeTest, ALossWhileOpenWaitsForTheClose) {
  ASSERT_TRUE(clipboard_text_set(String("kept"), 0, 0));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE block = GetClipboardData(CF_TEXT);
  ASSERT_NE(block, nullptr);
  // Joined before going on, so the loss is certain to have been reported while this thread still
  // has the clipboard open.
  std::thread([] { clipboard_ownership_lost(); }).join();
  // The block read before the loss stays valid while the clipboard is open.
  const char* text = static_cast<const char*>(GlobalLock(block));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "kept");
  GlobalUnlock(block);
  EXPECT_TRUE(CloseClipboard());
  // The loss held back until now takes effect with the close.
  EXPECT_FALSE(clipboard_has_text());
}

LRESULT listening_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

TEST(ClipboardListenerTest, ListenersHearEveryChangeAndNothingElse) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = listening_procedure;
  wc.lpszClassName = u"Clipboard Listener Test";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, u"Clipboard Listener Test", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // Empties the thread's message queue and counts only the updates for this window, so each call
  // tells what came since the last one.
  auto updates = [window] {
    int n = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == WM_CLIPBOARDUPDATE && msg.hwnd == window) ++n;
    return n;
  };
  // Clears out what creating the window may have queued.
  updates();
  ASSERT_TRUE(clipboard_listener_add(window));
  EXPECT_FALSE(clipboard_listener_add(window));  // already listening

  struct Case {
    const char* what;
    std::function<void()> change;
    int heard;
  };
  String out;
  // Setting a text and its locale happens in one opening and is heard once. Reading and refused
  // calls change nothing and stay silent.
  const Case cases[] = {
      {"own text", [] { clipboard_text_set(String("one"), 0, 0); }, 1},
      {"text with a locale: one change", [] { clipboard_text_set(String("two"), 0, 0x409); }, 1},
      {"another program's content", [] { clipboard_ownership_lost(); }, 1},
      {"reading", [&out] { clipboard_text_get(&out); }, 0},
      {"an empty list is refused", [] { clipboard_files_set(PointerVector<String>()); }, 0},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(updates(), c.heard) << c.what;
  }
  EXPECT_TRUE(RemoveClipboardFormatListener(window));
  clipboard_text_set(String("three"), 0, 0);
  EXPECT_EQ(updates(), 0);
  // A destroyed window stops listening.
  ASSERT_TRUE(clipboard_listener_add(window));
  DestroyWindow(window);
  clipboard_text_set(String("four"), 0, 0);
  // The destruction has already removed the window from the listeners, so there is nothing left to
  // remove.
  EXPECT_FALSE(RemoveClipboardFormatListener(window));
  UnregisterClassW(u"Clipboard Listener Test", nullptr);
}

}  // namespace

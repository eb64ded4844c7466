// Messages between processes: a second process of this test program (the
// peer, chosen by PRAVIX_IPC_PEER before the tests start) holds an
// instance name or listens for posted messages.
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/ipc.h"
#include "platform/kernel.h"
#include "platform/tests/peer_process.h"
#include "platform/tests/runtime_folder.h"
#include "platform/tests/user_test_support.h"
#include "platform/user_private.h"

extern char** environ;

namespace {

std::string g_peer_out;

// Opens and closes the file for every line, so each line has left the stream's buffer when this
// returns and the test process can read it while the peer still runs.
void peer_write(const std::string& text) {
  std::ofstream out(g_peer_out, std::ios::app);
  out << text << "\n";
}

// The string handler of the "instance" mode. It posts WM_QUIT after recording, so one string is
// enough to finish the peer's part.
void peer_string(uint32_t tag, const std::string& text) {
  peer_write("string " + std::to_string(tag) + " " + text);
  PostQuitMessage(0);
}

// peer_run registers the one message its mode needs and the other number stays 0. That is why
// peer_proc also tests for non-zero: WM_NULL is 0 and would otherwise match.
UINT g_broadcast = 0;

UINT g_string_message = 0;

LRESULT peer_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == g_string_message && m) {
    // The atom is this process's own now: read its name, then delete it.
    char16_t name[256] = {};
    // The name has to be read before the delete, because dropping the last count frees it.
    UINT n = GlobalGetAtomNameW(static_cast<ATOM>(lp), name, 256);
    // GlobalDeleteAtom returns 0 when it succeeds, and the atom itself when it fails.
    bool deleted = GlobalDeleteAtom(static_cast<ATOM>(lp)) == 0;
    peer_write("atom " + std::to_string(wp) + " " + std::to_string(n) + (deleted ? " deleted " : " kept ") +
               user_internal::to_utf8(name));
    PostQuitMessage(0);
    return 0;
  }
  if (m == g_broadcast && m) {
    peer_write("posted " + std::to_string(wp) + " " + std::to_string(lp));
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

// The peer's part: runs before the tests and ends the process.
int peer_run(const std::string& mode) {
  // The peer gets its settings through the environment that peer_start fills in.
  g_peer_out = std::getenv("PRAVIX_IPC_OUT");
  user_presenter_set(presenter_headless_create());
  if (mode == "instance") {
    // Set before the name is claimed, so that a string arriving right after the claim already
    // finds its handler.
    ipc_string_handler_set(peer_string);
    if (!ipc_single_instance_claim(std::getenv("PRAVIX_IPC_NAME"))) return 3;
  } else if (mode == "window") {
    if (!ipc_listen_start()) return 3;
    g_string_message = RegisterWindowMessageA("Tarnwick String Message W");
    WNDCLASSW wc{};
    wc.lpfnWndProc = peer_proc;
    wc.lpszClassName = u"Peer Viewer";
    RegisterClassW(&wc);
    CreateWindowExW(0, u"Peer Viewer", u"Help: guide", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  } else {
    if (!ipc_listen_start()) return 3;
    g_broadcast = RegisterWindowMessageA("Pravix Test Broadcast");
    WNDCLASSW wc{};
    wc.lpfnWndProc = peer_proc;
    wc.lpszClassName = u"Peer";
    RegisterClassW(&wc);
    CreateWindowExW(0, u"Peer", u"peer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  // Written last, once the name is held or the window exists; a test that sent anything earlier
  // could find nobody there.
  peer_write("ready");
  int served = peer_messages_serve();
  if (served != 0) return served;
  ipc_listen_stop();
  return 0;
}

// Initialised with the program's globals, ahead of main, which is how the peer's part comes before
// the tests. Only the call matters, not the value. It must stay below g_peer_out and the message
// numbers, since globals of one source file are initialised in the order they are defined.
[[maybe_unused]] const bool g_peer = peer_play_if_asked("PRAVIX_IPC_PEER", peer_run);

// Gives each test its own runtime folder, so socket names from one test or from a running program
// do not meet those of another, and owns the peer process that a test may start.
class IpcTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    ASSERT_TRUE(runtime_.enter("", "/tmp/pravix-ipc-XXXXXX"));
    root_ = runtime_.path();
    out_ = root_ + "/peer.out";
  }
  void TearDown() override {
    // The listener and the peer go first, while the folder that holds their sockets is still in
    // place.
    ipc_listen_stop();
    peer_.stop();
    runtime_.leave();
    UserTest::TearDown();
  }
  // Starts the peer and waits until it is ready.
  void peer_start(const std::string& mode, const std::string& name = "") {
    ASSERT_TRUE(peer_.start(out_, {"PRAVIX_IPC_PEER=" + mode, "PRAVIX_IPC_OUT=" + out_, "PRAVIX_IPC_NAME=" + name}))
        << "the peer did not start";
  }
  int peer_wait() { return peer_.wait(); }
  std::string out_text() const { return peer_.output(); }
  RuntimeFolder runtime_;
  std::string root_, out_;
  PeerProcess peer_;
};

TEST_F(IpcTest, TheFolderIsPrivateAndRefusedWhenNotOurs) {
  std::string folder = ipc_folder();
  ASSERT_EQ(folder, root_ + "/pravix");
  struct stat st;
  // lstat looks at the entry itself, where stat would follow a link.
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder opened to others is closed again.
  chmod(folder.c_str(), 0755);
  // The call does the repair itself: it returns the same path and has set the mode back to 0700.
  EXPECT_EQ(ipc_folder(), folder);
  lstat(folder.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A symbolic link in its place is refused.
  rmdir(folder.c_str());
  ASSERT_EQ(symlink(root_.c_str(), folder.c_str()), 0);
  // The link leads to a folder of this same user and is refused all the same; the empty string is
  // the refusal.
  EXPECT_EQ(ipc_folder(), "");
  unlink(folder.c_str());
}

TEST_F(IpcTest, ASecondInstanceIsRefusedAndHandsItsTextToTheFirst) {
  peer_start("instance", "ipc-test");
  EXPECT_FALSE(ipc_single_instance_claim("ipc-test"));
  EXPECT_TRUE(ipc_instance_send("ipc-test", 7, "open C:\\file.txt"));
  // Waiting for the peer to end makes sure its report is complete before it is searched.
  EXPECT_EQ(peer_wait(), 0);
  EXPECT_NE(out_text().find("string 7 open C:\\file.txt"), std::string::npos) << out_text();
  // The holder ended: its socket is left behind but nobody answers, so the
  // name can be claimed again.
  EXPECT_TRUE(ipc_single_instance_claim("ipc-test"));
  // The name becomes part of the socket's path, so one with a slash could lead out of the folder.
  EXPECT_FALSE(ipc_single_instance_claim("../escape"));
}

TEST_F(IpcTest, PostedMessagesReachTheWindowsOfOtherProcessesByName) {
  // This process registers other names first, so its number for the
  // message differs from the peer's.
  RegisterWindowMessageA("Something Else");
  RegisterWindowMessageA("And Another");
  UINT message = RegisterWindowMessageA("Pravix Test Broadcast");
  peer_start("broadcast");
  ASSERT_TRUE(ipc_listen_start());  // this process is not its own peer
  // The result of 1 counts the peer alone. The -3 checks that a negative lParam keeps its sign on
  // the way.
  EXPECT_EQ(ipc_post_to_other_instances(message, 12, -3), 1);
  EXPECT_EQ(peer_wait(), 0);
  EXPECT_NE(out_text().find("posted 12 -3"), std::string::npos) << out_text();
}

TEST_F(IpcTest, AnAtomMessageReachesTheWindowOfAnotherProcessFoundByClassAndTitle) {
  RegisterWindowMessageA("Something Else");  // this process's number differs from the peer's
  UINT message = RegisterWindowMessageA("Tarnwick String Message W");
  peer_start("window");
  ASSERT_TRUE(ipc_listen_start());
  // No window of that title, or of that class: nobody takes it.
  SetLastError(0);
  // The class is right and only the title differs, so a match on class alone would wrongly succeed
  // here.
  EXPECT_FALSE(ipc_window_atom_post(u"Peer Viewer", u"Help: other", message, 5, u"!nothing"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(ipc_window_atom_post(u"No Such Class", nullptr, message, 5, u"!nothing"));
  // Only registered messages travel; atom names are 1 to 255 characters.
  EXPECT_FALSE(ipc_window_atom_post(u"Peer Viewer", nullptr, WM_USER, 5, u"!x"));
  EXPECT_FALSE(ipc_window_atom_post(u"Peer Viewer", nullptr, message, 5, std::u16string(256, u'x')));
  EXPECT_FALSE(ipc_window_atom_post(u"Peer Viewer", nullptr, message, 5, u""));
  ASSERT_TRUE(ipc_window_atom_post(u"Peer Viewer", u"Help: guide", message, 11592, u"!caf\u00e9 \u20ac topic"));
  EXPECT_EQ(peer_wait(), 0);
  EXPECT_NE(out_text().find("atom 11592 13 deleted !caf\xc3\xa9 \xe2\x82\xac topic"), std::string::npos) << out_text();
}

TEST(IpcAtoms, NamesAreCountedComparedWithoutCaseAndFreedByTheLastDelete) {
  ATOM a = GlobalAddAtomW(u"!Topic One");
  // Atoms made from strings start at 0xC000; the numbers below are integer atoms.
  ASSERT_GE(a, 0xC000);
  EXPECT_EQ(GlobalAddAtomA("!TOPIC one"), a);  // the same name: counted again
  EXPECT_EQ(GlobalFindAtomW(u"!topic one"), a);
  char16_t name[256];
  EXPECT_EQ(GlobalGetAtomNameW(a, name, 256), 10u);
  EXPECT_EQ(std::u16string(name), u"!Topic One");  // as first added
  char narrow[5];
  // Four characters and the terminator fill the 5 bytes, and the terminator is not counted.
  EXPECT_EQ(GlobalGetAtomNameA(a, narrow, 5), 4u);  // cut to the buffer
  EXPECT_STREQ(narrow, "!Top");
  // The name was added twice, so the first delete takes the count from 2 to 1 and the second frees
  // it.
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomW(u"!Topic One"), a);  // one count left
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomW(u"!Topic One"), 0);
  SetLastError(0);
  EXPECT_EQ(GlobalGetAtomNameW(a, name, 256), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalDeleteAtom(a), a);  // not an atom any more
  struct Case {
    const char* what;
    std::u16string name;
  } refused[] = {{"empty", u""}, {"too long", std::u16string(256, u'a')}};
  for (const Case& c : refused) EXPECT_EQ(GlobalAddAtomW(c.name.c_str()), 0) << c.what;
  EXPECT_NE(GlobalAddAtomW(std::u16string(255, u'a').c_str()), 0);
}

TEST(IpcFrames, AtomPostPayloadsAreReadWholeOrRefused) {
  // Builds one payload field: the byte count as four bytes, lowest first, then the bytes. "!x"
  // becomes 2, 0, 0, 0, '!', 'x'.
  auto field = [](const std::string& bytes) {
    std::string out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bytes.size() >> (8 * i)) & 0xFF));
    return out + bytes;
  };
  // The second field is the class name and the fourth the atom name. The third may be empty, as
  // here, while the cases below show that those two may not.
  std::string good = field("Tarnwick String Message") + field("Pravix Window Class") + field("") + field("!x");
  IpcAtomPost post;
  ASSERT_TRUE(ipc_atom_post_read(good, false, &post));
  EXPECT_EQ(post.class_name, u"Pravix Window Class");
  EXPECT_EQ(post.atom_name, u"!x");
  struct Case {
    const char* what;
    std::string payload;
  } bad[] = {
      {"cut short", good.substr(0, good.size() - 1)},
      {"bytes after it", good + "z"},
      {"a length past the end", std::string("\xff\xff\xff\x7f", 4) + good},
      {"no class", field("M") + field("") + field("") + field("!x")},
      {"no atom name", field("M") + field("C") + field("") + field("")},
      {"not UTF-8", field("M") + field("\xff\xfe") + field("") + field("!x")},
  };
  for (const Case& c : bad) EXPECT_FALSE(ipc_atom_post_read(c.payload, false, &post)) << c.what;
}

TEST_F(IpcTest, OtherUsersAreNotHeard) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ipc_string_handler_set(peer_string);
  ASSERT_TRUE(ipc_single_instance_claim("ipc-root"));
  // The folder is closed to others, so open the way for the test alone.
  chmod(root_.c_str(), 0755);
  chmod(ipc_folder().c_str(), 0755);
  std::string path = ipc_folder() + "/ipc-root.instance";
  chmod(path.c_str(), 0777);
  // Built before the fork, leaving the child little more to do than connect and write.
  std::string frame = ipc_frame_make(1, 9, 0, "intruder");
  pid_t child = fork();
  if (child == 0) {
    // Every path of the child ends in _exit, so it does not return into the test framework or run
    // the parent's exit handlers a second time.
    if (setuid(65534) != 0) _exit(2);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The struct was zeroed and the copy stops one byte short, so the path stays terminated.
    std::strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) _exit(0);
    (void)!write(fd, frame.data(), frame.size());
    close(fd);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // In this test peer_string is the handler of the test process itself, so it needs an output file
  // before any message is dispatched.
  g_peer_out = out_;
  // There is no event to wait for when nothing should arrive, so messages are pumped for 20 rounds
  // of 5 ms, at least 100 ms in all.
  for (int i = 0; i < 20; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(out_text().find("intruder"), std::string::npos);
  // The handler is global to the process and would otherwise stay set for later tests.
  ipc_string_handler_set(nullptr);
}

// Receives each whole frame and appends a copy to the vector passed as data.
void count_frame(const IpcFrame& f, void* data) { static_cast<std::vector<IpcFrame>*>(data)->push_back(f); }

TEST(IpcFrames, WholeFramesAreTakenAndBrokenOnesRefused) {
  // The second frame has no payload, so it must count as whole without any bytes after its header.
  std::string two = ipc_frame_make(1, 2, 3, "abc") + ipc_frame_make(3, 4, 5, "");
  std::vector<IpcFrame> got;
  // Byte by byte, as a slow peer sends them.
  std::string buffer;
  for (char c : two) {
    buffer.push_back(c);
    // An unfinished frame is no error: the call returns true and leaves the bytes in the buffer
    // for the next round. False is kept for data that can't become a valid frame.
    ASSERT_TRUE(ipc_frames_take(&buffer, count_frame, &got));
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].payload, "abc");
  EXPECT_EQ(got[1].kind, 3u);
  EXPECT_TRUE(buffer.empty());
  struct Case {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"unknown kind", ipc_frame_make(9, 0, 0, "x")},
      {"kind zero", ipc_frame_make(0, 0, 0, "")},
      {"too long", std::string("\x01\0\0\0\0\0\0\0\0\0\0\0\x01\0\x10\0", 16)},
  };
  for (const Case& c : bad) {
    // The call works on the buffer it is given, so it gets a copy of the constant case.
    std::string b = c.bytes;
    EXPECT_FALSE(ipc_frames_take(&b, count_frame, &got)) << c.what;
  }
}

}  // namespace

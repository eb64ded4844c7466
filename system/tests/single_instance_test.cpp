// One instance per user: a second process of this test program (the peer,
// chosen by PRAVIX_INSTANCE_PEER before the tests start) holds the
// instance with a minimised window of the class and writes what became of
// it.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/peer_process.h"
#include "platform/tests/runtime_folder.h"
#include "platform/tests/user_test_support.h"
#include "system/tw_single_instance.h"

extern char** environ;

namespace {

constexpr const char16_t* kInstanceClass = u"Pravix Window Class";

std::string g_instance_out;
// Set once the peer holds the instance: what its own set-up showed before
// does not count.
bool g_instance_armed = false;

void instance_peer_write(const std::string& text) {
  std::ofstream out(g_instance_out, std::ios::app);
  out << text << "\n";
}

LRESULT instance_peer_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // What became of the window is noted once the request was handled.
  if (m == WM_SHOWWINDOW && wp == 1 && g_instance_armed) {
    PostMessageW(w, WM_APP, 0, 0);
    return 0;
  }
  if (m == WM_APP) {
    instance_peer_write(std::string("activated iconic=") + (IsIconic(w) ? "1" : "0") +
                        " foreground=" + (GetForegroundWindow() == w ? "1" : "0"));
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

// The peer's part: runs before the tests and ends the process.
int instance_peer_run(const std::string& mode) {
  g_instance_out = std::getenv("PRAVIX_INSTANCE_OUT");
  user_presenter_set(presenter_headless_create());
  WNDCLASSW wc{};
  wc.lpfnWndProc = instance_peer_proc;
  wc.lpszClassName = kInstanceClass;
  RegisterClassW(&wc);
  // Another window first, which stays in front until the request comes.
  HWND other = CreateWindowExW(0, kInstanceClass, u"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 10, 10,
                               nullptr, nullptr, nullptr, nullptr);
  wc.lpszClassName = u"Other Class";
  RegisterClassW(&wc);
  HWND main = CreateWindowExW(0, u"Other Class", u"Pravix", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                              nullptr, nullptr, nullptr);
  if (mode == "minimised") {
    DestroyWindow(other);
    // The class is the instance's: its window, minimised behind another.
    main = CreateWindowExW(0, kInstanceClass, u"Pravix", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                           nullptr, nullptr, nullptr);
    ShowWindow(main, SW_MINIMIZE);
    HWND front = CreateWindowExW(0, u"Other Class", u"front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 10, 10,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(front);
  }
  if (!single_instance_claim(kInstanceClass)) return 3;
  g_instance_armed = true;
  instance_peer_write("ready");
  return peer_messages_serve();
}

[[maybe_unused]] const bool g_instance_peer = peer_play_if_asked("PRAVIX_INSTANCE_PEER", instance_peer_run);

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.enter("", "/tmp/pravix-instance-XXXXXX"));
    root_ = runtime_.path();
    out_ = root_ + "/peer.out";
  }
  void TearDown() override {
    peer_.stop();
    runtime_.leave();
  }
  void peer_start(const std::string& mode) {
    ASSERT_TRUE(peer_.start(out_, {"PRAVIX_INSTANCE_PEER=" + mode, "PRAVIX_INSTANCE_OUT=" + out_}))
        << "the peer did not start";
  }
  int peer_wait() { return peer_.wait(); }
  std::string out_text() const { return peer_.output(); }
  RuntimeFolder runtime_;
  std::string root_, out_;
  PeerProcess peer_;
};

TEST_F(SingleInstanceTest, ALaterStartBringsTheHoldersWindowToTheFront) {
  // Nobody holds the instance yet.
  EXPECT_FALSE(find_window_and_activate(kInstanceClass, nullptr, 0));
  peer_start("minimised");
  // The peer holds it: this process cannot.
  EXPECT_FALSE(single_instance_claim(kInstanceClass));
  EXPECT_TRUE(find_window_and_activate(kInstanceClass, nullptr, 0));
  EXPECT_EQ(peer_wait(), 0);
  EXPECT_NE(out_text().find("activated iconic=0 foreground=1"), std::string::npos) << out_text();
}

TEST_F(SingleInstanceTest, OnlyTheHeldClassIsLookedFor) {
  peer_start("other");
  // The holder has a window of the class, but holds the instance of no
  // other class; a request naming another class finds no holder.
  EXPECT_FALSE(find_window_and_activate(u"Other Class", nullptr, 0));
  EXPECT_TRUE(find_window_and_activate(kInstanceClass, nullptr, 0));
  EXPECT_EQ(peer_wait(), 0);
  EXPECT_NE(out_text().find("activated iconic=0"), std::string::npos) << out_text();
}

TEST(SingleInstanceName, CharactersTheSocketNameKeeps) {
  EXPECT_EQ(single_instance_name(u"Pravix Window Class"), "Pravix_Window_Class");
  EXPECT_EQ(single_instance_name(u"../x/caf\u00e9"), ".._x_caf_");
  EXPECT_EQ(single_instance_name(u".."), "_..");
  EXPECT_EQ(single_instance_name(std::u16string(80, u'a').c_str()), std::string(64, 'a'));
}

TEST(SingleInstanceRequest, ReadsOnlyWhatASenderWrites) {
  std::string request = single_instance_request_make(u"Pravix Window Class", u"Pravix: caf\u00e9", kActivateNoFront);
  uint32_t flags = 0;
  bool has_title = false;
  std::u16string window_class, title;
  ASSERT_TRUE(single_instance_request_read(request, &flags, &window_class, &title, &has_title));
  EXPECT_EQ(flags, kActivateNoFront);
  EXPECT_TRUE(has_title);
  EXPECT_EQ(window_class, u"Pravix Window Class");
  EXPECT_EQ(title, u"Pravix: caf\u00e9");
  // Short, odd-sized, a class longer than the bytes, an empty class.
  for (const std::string& bad : {std::string(), std::string("\0\0\x01", 3), request.substr(0, request.size() - 1),
                                 std::string("\0\0\xFF\xFF\x41\0", 6), std::string("\0\0\0\0", 4)})
    EXPECT_FALSE(single_instance_request_read(bad, &flags, &window_class, &title, &has_title)) << bad.size();
}

TEST(SingleInstanceStringRequest, ReadsOnlyWhatASenderWrites) {
  std::string request = single_instance_string_request_make(u"Pravix Window Class", 11592, u"C:\\caf\u00e9.dulm");
  std::u16string window_class, text;
  uint32_t id = 0;
  ASSERT_TRUE(single_instance_string_request_read(request, &window_class, &id, &text));
  EXPECT_EQ(window_class, u"Pravix Window Class");
  EXPECT_EQ(id, 11592u);
  EXPECT_EQ(text, u"C:\\caf\u00e9.dulm");
  // Short, odd-sized, a class longer than the bytes, no class.
  for (const std::string& bad : {std::string(), std::string(7, '\0'), request.substr(0, request.size() - 1),
                                 std::string("\x4c\x2d\0\0\xff\xff\0\0A\0", 10), std::string(8, '\0')})
    EXPECT_FALSE(single_instance_string_request_read(bad, &window_class, &id, &text)) << bad.size();
}

}  // namespace

// A polite end from outside, headless, in a peer process of the test
// program (signal handlers belong to the whole process): SIGTERM and
// SIGHUP reach every top-level window as the end of the session that asks
// nobody (WM_ENDSESSION TRUE, no WM_QUERYENDSESSION, SM_SHUTTINGDOWN 1),
// and the program ends through its own exit; a SIGHUP the program was
// started with ignored (nohup) stays ignored; without a window to tell,
// the signal ends the program as it would without the watch.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/polite_end.h"
#include "platform/tests/peer_process.h"
#include "platform/tests/user_test_support.h"

namespace {

constexpr char kPoliteEndPeer[] = "TW_POLITE_END_PEER";

// The peer: "<output file>|<mode>", the mode "windows" (two windows),
// "none" (no window) or "nohup" (no window, started with SIGHUP ignored).
// With windows it serves its queue until both windows heard the end (exit
// 0) or 20 s passed (exit 4), and writes what each heard.
int polite_end_peer(const std::string& text) {
  const size_t bar = text.find('|');
  const std::string out = text.substr(0, bar);
  const std::string mode = text.substr(bar + 1);
  const bool windows = mode == "windows";
  user_presenter_set(presenter_headless_create());
  recording_class_register();
  // Under nohup the terminal's end is not the program's.
  if (mode == "nohup") signal(SIGHUP, SIG_IGN);
  std::FILE* said = std::fopen(out.c_str(), "w");
  if (!said) return 3;
  HWND first = nullptr;
  HWND second = nullptr;
  int ended = 0;
  if (windows) {
    first = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    second = make_window(WS_POPUP | WS_VISIBLE, 60, 0, 50, 50);
    MessageLog::get().answer = [&](HWND window, UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
      if (message == WM_QUERYENDSESSION) {
        std::fprintf(said, "asked\n");
        *result = TRUE;
        return true;
      }
      if (message != WM_ENDSESSION) return false;
      const char* which = window == first ? "first" : window == second ? "second" : "another";
      std::fprintf(said, "%s end %d shutting %d\n", which, wparam ? 1 : 0, GetSystemMetrics(SM_SHUTTINGDOWN));
      std::fflush(said);
      if (wparam) ++ended;
      *result = 0;
      return true;
    };
  }
  polite_end_watch();
  std::fprintf(said, "ready\n");
  std::fflush(said);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    pump();
    if (windows && ended == 2) {
      std::fprintf(said, "closed\n");
      std::fclose(said);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::fclose(said);
  return 4;
}

[[maybe_unused]] const bool g_polite_end_peer = peer_play_if_asked(kPoliteEndPeer, polite_end_peer);

// The peer's end: its exit code, or 128 + the signal that ended it.
int polite_end_wait(PeerProcess& peer) {
  int status = 0;
  waitpid(peer.pid, &status, 0);
  peer.pid = 0;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(PoliteEnd, SigtermAndSighupEndTheWindowsUnaskedUnlessIgnored) {
  char folder[] = "/tmp/tw-polite-end-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const struct {
    int signal;
    const char* mode;
    int code;  // the peer's end
  } cases[] = {
      {SIGTERM, "windows", 0},
      {SIGHUP, "windows", 0},
      {SIGHUP, "nohup", 128 + SIGTERM},  // ignored: the SIGTERM sent after it ends the program
      {SIGTERM, "none", 128 + SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + " with " + c.mode);
    const std::string out = std::string(folder) + "/peer-" + c.mode + "-" + std::to_string(c.signal) + ".out";
    PeerProcess peer;
    ASSERT_TRUE(peer.start(out, {std::string(kPoliteEndPeer) + "=" + out + "|" + c.mode})) << peer.output();
    ASSERT_EQ(kill(peer.pid, c.signal), 0);
    // Under nohup a SIGHUP that was not ignored would end the program by
    // itself (129) before the SIGTERM that follows (signals come lowest
    // first).
    if (std::string(c.mode) == "nohup") {
      ASSERT_EQ(kill(peer.pid, SIGTERM), 0);
    }
    EXPECT_EQ(polite_end_wait(peer), c.code) << peer.output();
    if (std::string(c.mode) == "windows") {
      // Every window heard the end, unasked, while the session counted as
      // ending; the program then ended by itself.
      const std::string said = peer.output();
      EXPECT_EQ(said.find("asked"), std::string::npos) << said;
      EXPECT_NE(said.find("first end 1 shutting 1\n"), std::string::npos) << said;
      EXPECT_NE(said.find("second end 1 shutting 1\n"), std::string::npos) << said;
      EXPECT_NE(said.find("closed"), std::string::npos) << said;
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

// The end of the desktop session, against a session manager of the test's
// own (libSM's manager side in a second process): a logout that a window
// refuses is cancelled, the windows that had agreed hear WM_ENDSESSION
// FALSE, and SM_SHUTTINGDOWN says so while the question is out; the next
// logout that every window agrees to ends with WM_ENDSESSION TRUE to each
// window and the connection closed. The program asks the session manager
// never to start it again with the session.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/session_end.h"
#include "platform/tests/peer_process.h"
#include "platform/tests/private_bus.h"
#include "platform/tests/test_session_manager.h"
#include "platform/tests/user_test_support.h"

namespace {

[[maybe_unused]] const bool g_session_manager =
    peer_play_if_asked(kTestSessionManagerVariable, test_session_manager_run);

std::vector<std::string> session_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

class SessionEnd : public UserTest {};

TEST_F(SessionEnd, ALogoutARefusingWindowCancelsIsAskedAgainAndEndsTheWindowsWhenAllAgree) {
  char folder[] = "/tmp/tw session XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string out = std::string(folder) + "/manager.out";
  PeerProcess manager;
  ASSERT_TRUE(manager.start(out, {std::string(kTestSessionManagerVariable) + "=" + out})) << manager.output();
  std::string address;
  for (const std::string& line : session_lines(manager.output()))
    if (line.rfind("address=", 0) == 0) address = line.substr(8);
  ASSERT_FALSE(address.empty()) << manager.output();
  EnvironmentOverride environment;
  environment.set("SESSION_MANAGER", address);

  HWND agreeing = make_window(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  HWND refusing = make_window(WS_POPUP | WS_VISIBLE, 60, 0, 50, 50);
  ASSERT_TRUE(agreeing && refusing);
  // What each window heard, in order: "query" (with SM_SHUTTINGDOWN at
  // that moment), "end 0" or "end 1".
  std::map<HWND, std::vector<std::string>> heard;
  int refusing_queries = 0;
  MessageLog::get().answer = [&](HWND window, UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
    if (message == WM_QUERYENDSESSION) {
      heard[window].push_back("query " + std::to_string(GetSystemMetrics(SM_SHUTTINGDOWN)));
      // The refusing window says no to the first logout only.
      *result = window == refusing && ++refusing_queries == 1 ? FALSE : TRUE;
      return true;
    }
    if (message == WM_ENDSESSION) {
      heard[window].push_back(std::string("end ") + (wparam ? "1" : "0"));
      *result = 0;
      return true;
    }
    return false;
  };

  session_manager_connect();
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto ended = [&] {
    for (HWND w : {agreeing, refusing})
      if (heard[w].empty() || heard[w].back() != "end 1") return false;
    return true;
  };
  // A logout once the program is registered, and another once the first
  // was cancelled.
  int logouts = 0;
  while (!ended() && std::chrono::steady_clock::now() < until) {
    pump();
    const std::string said = manager.output();
    if ((logouts == 0 && said.find("registered") != std::string::npos) ||
        (logouts == 1 && said.find("shutdown-cancelled") != std::string::npos)) {
      test_session_manager_logout(out);
      ++logouts;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(manager.wait(), 0) << manager.output();
  MessageLog::get().answer = nullptr;
  EXPECT_FALSE(session_manager_connected());
  EXPECT_EQ(GetSystemMetrics(SM_SHUTTINGDOWN), 0);

  // The refusing window was asked twice; the agreeing one, when it was
  // asked before the refusal, heard that the session goes on.
  EXPECT_EQ(heard[refusing], (std::vector<std::string>{"query 1", "query 1", "end 1"}));
  const std::vector<std::string>& agreed = heard[agreeing];
  const std::vector<std::string> asked_first = {"query 1", "end 0", "query 1", "end 1"};
  const std::vector<std::string> asked_after = {"query 1", "end 1"};
  EXPECT_TRUE(agreed == asked_first || agreed == asked_after) << ::testing::PrintToString(agreed);

  std::vector<std::string> steps;
  bool never_restart = false;
  for (const std::string& line : session_lines(manager.output())) {
    if (line.rfind("property ", 0) == 0) {
      if (line == std::string("property ") + SmRestartStyleHint + "=" + std::to_string(SmRestartNever))
        never_restart = true;
      continue;
    }
    if (line.rfind("address=", 0) != 0 && line != "ready") steps.push_back(line);
  }
  EXPECT_TRUE(never_restart) << manager.output();
  EXPECT_EQ(steps, (std::vector<std::string>{"registered", "save-yourself 1", "interact-request",
                                             "interact-done cancel=1", "save-yourself-done success=1",
                                             "shutdown-cancelled", "save-yourself 2", "interact-request",
                                             "interact-done cancel=0", "save-yourself-done success=1", "die",
                                             "closed"}));
  DestroyWindow(agreeing);
  DestroyWindow(refusing);
  std::filesystem::remove_all(folder);
}

// Without a session manager (none named, or one that does not answer)
// nothing connects and the session is not ending.
TEST_F(SessionEnd, WithoutASessionManagerNothingConnects) {
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  for (const std::string& address : {std::string(), "local/" + std::string(host) + ":/nonexistent/.ICE-unix/1"}) {
    EnvironmentOverride environment;
    environment.set("SESSION_MANAGER", address);
    session_manager_connect();
    for (int i = 0; i < 100 && session_manager_connected(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    session_manager_disconnect();
    EXPECT_FALSE(session_manager_connected()) << address;
    EXPECT_EQ(GetSystemMetrics(SM_SHUTTINGDOWN), 0) << address;
  }
}

}  // namespace

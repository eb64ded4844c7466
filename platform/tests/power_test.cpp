// Keeping the system awake through logind's inhibitor, against a stand-in
// logind on a system bus of the test's own: a continuous state takes one
// "sleep:idle" inhibitor that blocks and holds it, the normal state lets it
// go; without logind or without a bus nothing is held, the call fails and
// says why once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel.h"
#include "platform/power.h"
#include "platform/tests/private_bus.h"
#include "platform/tests/stand_in_logind.h"
#include "platform/win_errors.h"

namespace {

// What the code under test writes to standard error meanwhile.
class StandardErrorCapture {
 public:
  StandardErrorCapture() {
    std::fflush(stderr);
    saved_ = dup(2);
    char name[] = "/tmp/tw-stderr-XXXXXX";
    int fd = mkstemp(name);
    file_ = name;
    dup2(fd, 2);
    close(fd);
  }
  ~StandardErrorCapture() { restore(); std::remove(file_.c_str()); }
  std::string text() {
    restore();
    std::ifstream in(file_);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
  std::string file_;
};

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ExecutionState, AContinuousStateHoldsOneInhibitorUntilTheNormalStateLetsItGo) {
  TestBus bus("DBUS_SYSTEM_BUS_ADDRESS");
  if (bus.unavailable()) GTEST_SKIP() << "dbus-daemon is not installed";
  execution_state_test_reset();
  StandInLogind logind;
  ASSERT_TRUE(logind.start(bus.address()));

  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), ES_CONTINUOUS);
  EXPECT_TRUE(execution_state_inhibiting());
  ASSERT_EQ(logind.calls().size(), 1u);
  StandInLogind::Inhibit asked = logind.calls()[0];
  EXPECT_EQ(asked.what, "sleep:idle");
  EXPECT_EQ(asked.mode, "block");
  EXPECT_FALSE(asked.who.empty());
  EXPECT_FALSE(asked.why.empty());
  EXPECT_FALSE(logind.released(0, 200)) << "the inhibitor went at once";

  // The display as well, and Windows' one-time reset: the same inhibitor
  // holds, and each call answers the state before it.
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED),
            ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
  EXPECT_EQ(SetThreadExecutionState(ES_SYSTEM_REQUIRED), ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
  EXPECT_EQ(logind.calls().size(), 1u);

  // The normal state lets it go; asked again, a new one is taken.
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
  EXPECT_FALSE(execution_state_inhibiting());
  EXPECT_TRUE(logind.released(0)) << "the inhibitor was not let go";
  EXPECT_NE(SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED), 0u);
  EXPECT_EQ(logind.calls().size(), 2u);
  execution_state_test_reset();
  EXPECT_TRUE(logind.released(1));
}

// A bus without logind, and no bus at all: nothing is held, the call fails
// (ERROR_NOT_SUPPORTED), and the reason is written once per process.
TEST(ExecutionState, WithoutLogindNothingIsHeldAndTheReasonIsWrittenOnce) {
  PrivateBus bus;
  if (private_bus_unavailable(bus)) GTEST_SKIP() << "dbus-daemon is not installed";
  const std::string addresses[] = {bus.address(), "unix:path=/nonexistent/bus"};
  for (const std::string& address : addresses) {
    EnvironmentOverride environment;
    environment.set("DBUS_SYSTEM_BUS_ADDRESS", address);
    execution_state_test_reset();
    StandardErrorCapture err;
    SetLastError(0);
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), 0u) << address;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), 0u);
    EXPECT_FALSE(execution_state_inhibiting());
    // Going back to the normal state needs nothing and succeeds.
    EXPECT_NE(SetThreadExecutionState(ES_CONTINUOUS), 0u);
    EXPECT_EQ(occurrences(err.text(), "cannot be kept awake"), 1u) << address;
  }
  execution_state_test_reset();
}

}  // namespace

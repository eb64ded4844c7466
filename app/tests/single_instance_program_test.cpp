// One interactive instance per user, run as a user runs the program: a
// plain start while an instance holds the main window's class brings that
// instance's window to the front and ends with exit code 0. The running
// instance is a second process of this test program (chosen by
// PRAVIX_APP_INSTANCE_PEER before the tests start) with the framework
// started and a minimised window of the class.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/pravix_main.h"
#include "app/tests/program_test_support.h"
#include "platform/tests/peer_process.h"
#include "system/tw_message_pump.h"
#include "system/tw_single_instance.h"
#include "window/tests/window_test_access.h"
#include "window/tw_framework.h"
#include "window/tw_window.h"

namespace {

void program_instance_write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::app);
  out << text << "\n";
}

// The running instance: holds the class with a minimised window of it and
// notes when the window is restored.
int program_instance_peer_run(const std::string& out) {
  if (!framework_startup(0)) return 3;
  framework_window_class_register_wide(kMainWindowClass, nullptr, -1);
  WindowBase window;
  window.window_identity().class_name = kMainWindowClass;
  if (!window.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show)) return 3;
  window.minimize(true, 0);
  if (!window.is_iconic() || !single_instance_claim(kMainWindowClassW)) return 3;
  program_instance_write(out, "ready");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (window.is_iconic() && std::chrono::steady_clock::now() < deadline) message_queue_pump_for(20);
  message_queue_pump_for(20);
  program_instance_write(out, std::string("restored=") + (window.is_iconic() ? "0" : "1") +
                                  " front=" + (WindowTestAccess::is_foreground_chain(&window) ? "1" : "0"));
  framework_shutdown();
  return 0;
}

// The running instance's part runs once the program has started (every
// global of the framework is made by then) and ends the process.
class ProgramInstancePeer : public ::testing::Environment {
 public:
  void SetUp() override {
    peer_play_if_asked("PRAVIX_APP_INSTANCE_PEER", program_instance_peer_run);
  }
};

[[maybe_unused]] ::testing::Environment* const g_program_instance_peer =
    ::testing::AddGlobalTestEnvironment(new ProgramInstancePeer);

class SingleInstanceProgram : public ProgramTest {
 protected:
  void TearDown() override {
    peer_.stop();
    ProgramTest::TearDown();
  }
  // Starts the running instance with the home and runtime folders that the
  // program's runs get, and waits until it holds the class. Its test
  // runner's own lines stay out of this test's output.
  void instance_start() {
    out_ = path("instance.out");
    bool ready = peer_.start_alone(
        out_,
        {"PRAVIX_APP_INSTANCE_PEER=" + out_, "HOME=" + path("home"), "XDG_STATE_HOME=" + path("home") + "/state",
         "XDG_RUNTIME_DIR=" + path("run"), "PATH=/usr/bin:/bin", "LANG=C.UTF-8"},
        "CommandLine.Help");
    ASSERT_TRUE(ready) << "the running instance did not start: " << peer_.code;
  }
  bool peer_alive() { return peer_.alive(); }
  int peer_wait() { return peer_.wait(); }
  std::string out_;
  PeerProcess peer_;
};

TEST_F(SingleInstanceProgram, ASecondPlainStartActivatesTheFirst) {
  instance_start();
  Outcome o = run({});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(peer_wait(), 0);
  EXPECT_NE(get("instance.out").find("restored=1 front=1"), std::string::npos) << get("instance.out");
}

TEST_F(SingleInstanceProgram, AStartWithAParameterOrAModeIsItsOwn) {
  instance_start();
  // Not handed over: these go their own way (here, without a display, to
  // the main window's report or to a command-line error).
  Outcome o = run({"x.dulm"});
  EXPECT_EQ(o.code, 255);
  EXPECT_NE(o.err.find("The main window needs a display"), std::string::npos) << o.err;
  o = run({"/ms", "site"});
  EXPECT_EQ(o.code, 255);
  EXPECT_NE(o.err.find("The /ms switch expects two parameters"), std::string::npos) << o.err;
  // The running instance was left alone.
  EXPECT_TRUE(peer_alive());
  EXPECT_EQ(get("instance.out").find("restored="), std::string::npos);
}

}  // namespace

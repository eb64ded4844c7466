// The help viewer run as the program: "pravix /help doc /k"x"" while a
// viewer of the user runs hands the keyword to that viewer over the user's
// socket and ends; the running viewer shows the keyword's topic. The
// running viewer is a second process of this test program (chosen by
// PRAVIX_APP_HELP_PEER before the tests start).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/program_test_support.h"
#include "core/tests/test_support.h"
#include "help/viewer/tw_help_window.h"
#include "platform/tests/peer_process.h"
#include "system/tw_message_pump.h"
#include "system/tw_single_instance.h"
#include "tools/project/tw_project_messages.h"
#include "window/tw_framework.h"

namespace {

const char kHelpProgramDocument[] =
    "\\topic\"\" \\toc\"First\"\\index\"one\" One.\r\n"
    "\\topic\"\" \\toc\"Second\"\\index\"two words\" Two.\r\n";

void help_program_note(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::app) << text << "\n";
}

// The running viewer: the document open at its first topic, holding the
// viewer's class; it notes the topic a keyword brought it to.
int help_program_peer_run(const std::string& folder) {
  if (!framework_startup(0)) return 3;
  HelpWindow window;
  HelpNavigator& navigator = window.viewer().navigator();
  navigator.document.canvas = &window;
  if (!window.window_open(String("TWHelp"))) return 3;
  if (!navigator.open_document(wide_string(linux_path_to_windows(folder + "/doc.kpx")))) return 4;
  if (!single_instance_claim(kHelpWindowClassW)) return 5;
  project_string_messages_install();
  help_program_note(folder + "/viewer.out", "ready");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (navigator.current_topic() == 1 && std::chrono::steady_clock::now() < deadline) message_queue_pump_for(20);
  help_program_note(folder + "/viewer.out", "shown=" + std::string(navigator.current_title().c_str()));
  framework_shutdown();
  return 0;
}

class HelpProgramPeer : public ::testing::Environment {
 public:
  void SetUp() override { peer_play_if_asked("PRAVIX_APP_HELP_PEER", help_program_peer_run); }
};

[[maybe_unused]] ::testing::Environment* const g_help_program_peer =
    ::testing::AddGlobalTestEnvironment(new HelpProgramPeer);

class HelpProgram : public ProgramTest {
 protected:
  void TearDown() override {
    peer_.stop();
    ProgramTest::TearDown();
  }
  std::string note() { return peer_.output(); }
  void viewer_start() {
    std::ofstream(path("doc.kpx"), std::ios::binary) << kHelpProgramDocument;
    bool ready = peer_.start_alone(
        path("viewer.out"),
        {"PRAVIX_APP_HELP_PEER=" + root_, "HOME=" + path("home"), "XDG_STATE_HOME=" + path("home") + "/state",
         "XDG_RUNTIME_DIR=" + path("run"), "PATH=/usr/bin:/bin", "LANG=C.UTF-8"},
        "CommandLine.Help");
    ASSERT_TRUE(ready) << "the running viewer did not start: " << peer_.code;
  }
  bool peer_alive() { return peer_.alive(); }
  int peer_wait() { return peer_.wait(); }
  PeerProcess peer_;
};

TEST_F(HelpProgram, ASecondViewerHandsItsKeywordToTheRunningOne) {
  viewer_start();
  // No display is needed to hand a keyword over.
  Outcome o = run({"/help", path("doc.kpx"), "/k\"Two words\""});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(peer_wait(), 0);
  EXPECT_NE(note().find("shown=Second"), std::string::npos) << note();
}

TEST_F(HelpProgram, WithoutARunningViewerOrADisplay) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"/help", "/x"}, "Invalid command line switch:\r\nx"},
      {{"/help", "a.kpxc", "b.kpxc"}, "Invalid command line parameter:\r\nb.kpxc"},
      {{"/help", "doc.kpxc", "/k\"x\""}, "The help viewer needs a display (DISPLAY is not set)."},
  };
  for (const Case& c : cases) {
    Outcome o = run(c.arguments);
    EXPECT_EQ(o.code, 255) << c.message;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
  }
}

}  // namespace

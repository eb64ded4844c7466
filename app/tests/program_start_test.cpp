// The product's start (pravix_start, which the program's main function runs
// before it reads its command line or builds a window): the tool controls'
// makers and the tool-window services are installed. It runs in a second
// process of this test program, with a home of its own, so that what it
// installs stays out of the other tests.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/pravix_main.h"
#include "app/tests/program_test_support.h"
#include "controls/forms/tw_form_builder.h"
#include "controls/services/tw_control_services.h"
#include "platform/tests/peer_process.h"
#include "tools/paths/tw_folder_browse_editbox.h"
#include "window/tw_framework.h"

namespace {

constexpr char kProgramStartPeer[] = "PRAVIX_APP_START_PEER";

const char* program_start_result(ServiceResult result) {
  switch (result) {
    case ServiceResult::Done: return "done";
    case ServiceResult::Refused: return "refused";
    case ServiceResult::NotAvailable: return "not available";
  }
  return "?";
}

// What a layout text's folder box and a request for help (without a
// document, so that no viewer starts) meet, before and after the start.
std::string program_start_seen() {
  std::unique_ptr<Combobox> folder(form_tools().folder_field_create(false));
  std::string seen = std::string("folder box ") + (dynamic_cast<FolderBrowseEditbox*>(folder.get()) ? "tool" : "none");
  seen += ", help ";
  seen += program_start_result(control_services().help_show(nullptr, String(), String()));
  return seen;
}

int program_start_peer_run(const std::string& out_path) {
  std::ofstream out(out_path);
  out << "before: " << program_start_seen() << "\n";
  pravix_start();
  out << "after: " << program_start_seen() << "\n";
  framework_shutdown();
  out << "ready\n";
  return 0;
}

class ProgramStartPeer : public ::testing::Environment {
 public:
  void SetUp() override { peer_play_if_asked(kProgramStartPeer, program_start_peer_run); }
};

[[maybe_unused]] ::testing::Environment* const g_program_start_peer =
    ::testing::AddGlobalTestEnvironment(new ProgramStartPeer);

TEST_F(ProgramTest, TheStartInstallsTheToolControlsAndTheToolWindowServices) {
  std::string out = path("start.out");
  PeerProcess peer;
  std::string home = path("home");
  std::vector<std::string> env = {
      std::string(kProgramStartPeer) + "=" + out, "HOME=" + home,
      "XDG_CONFIG_HOME=" + home + "/config",      "XDG_DATA_HOME=" + home + "/data",
      "XDG_STATE_HOME=" + home + "/state",        "XDG_RUNTIME_DIR=" + path("run"),
  };
  ASSERT_TRUE(peer.start(out, env)) << peer.output();
  EXPECT_EQ(peer.wait(), 0);
  // Before the start a form builds a plain stand-in and help is not
  // available; after it the folder box is the tool control, and help goes
  // to the viewer's launcher, which refuses a request without a document.
  EXPECT_EQ(peer.output(),
            "before: folder box none, help not available\n"
            "after: folder box tool, help refused\n"
            "ready\n");
}

}  // namespace

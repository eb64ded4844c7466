// A project file and a globals file from outside, opened by a project
// window with bound controls (a text and a password), tested for changes
// and closed: any bytes give an open project or a refusal, never worse.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "tools/project/tw_stored_project_window.h"
#include "window/tw_framework.h"

namespace {

class FuzzProjectWindow : public StoredProjectWindow {
 public:
  Editbox host;
  Editbox password;
  FuzzProjectWindow() {
    key_bind(&host, "FTP_Host");
    password.value_encrypted_set(true);
    key_bind(&password, "FTP_Password");
  }
  ~FuzzProjectWindow() override {
    host.window_detach();
    password.window_detach();
  }
};

std::string g_project_fuzz_folder;

String project_fuzz_wide(const std::string& linux_path) {
  // The program sees the Linux root as drive C:.
  String out;
  out.assign_wide(u"C:");
  for (char c : linux_path) out.append_wchar(c == '/' ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

// The framework, started once, headless, in a private folder of its own
// (the harness owns LLVMFuzzerInitialize).
void project_fuzz_start() {
  if (!g_project_fuzz_folder.empty()) return;
  char folder[] = "/tmp/pravix-project-fuzz-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  g_project_fuzz_folder = folder;
  setenv("HOME", folder, 1);
  setenv("XDG_CONFIG_HOME", (g_project_fuzz_folder + "/config").c_str(), 1);
  unsetenv("DISPLAY");
  if (!framework_startup(0)) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(g_project_fuzz_folder, ignored);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  project_fuzz_start();
  const std::string path = g_project_fuzz_folder + "/input.dulm";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  FuzzProjectWindow window;
  window.auto_backup = false;
  window.record_file_history = true;
  const String wide = project_fuzz_wide(path);
  if (window.project_open_path(wide, ProjectFlag::Quiet) == kProjectOpened) {
    window.project_changed();
    window.project_close(ProjectCloseFlag::None);
  }
  // The same bytes as the window's globals file.
  window.globals_path = wide;
  window.globals_transfer(true, 0);
  if (window.command_state().recent_entries.size() > kProjectHistoryMax) std::abort();
  return 0;
}

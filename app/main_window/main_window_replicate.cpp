// MainWindow's FTP commands (Replicate, the FTP server test), the self
// diagnostics and the product's data folder.

#include "app/main_window/main_window.h"
#include "app/replicate/ftp_test_thread.h"
#include "app/replicate/replicate_project.h"
#include "app/replicate/replicate_windows.h"
#include "draw/tw_picture_globals.h"
#include "dulm/tw_self_diag.h"
#include "system/tw_known_folders.h"
#include "system/tw_message_pump.h"
#include "system/tw_process.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/waiting/tw_busy_window.h"
#include "window/tw_window_procedure.h"

namespace {

// The self diagnostics over the window: a busy window with the program's
// icon, "Testing..." while the test files are written and then the number
// of the cycle, whose Abort (or Escape) ends the cycles at once; messages in
// boxes with the program's icon. The end of the session, or the program
// told to end from outside, closes the windows: the cycles end there, and
// nothing more is shown.
class MainWindowDiagnosticsDisplay : public SelfDiagnosticsDisplay {
 public:
  explicit MainWindowDiagnosticsDisplay(MainWindow* owner) : owner_(owner) { busy_.icon_set(&g_picture_dulm); }

  void start_show() override {
    if (ending()) return;
    busy_.show(owner_, "Self-Diagnostics", "Testing...", BusyFlag::AbortButton | BusyFlag::AbortAtOnce);
    message_queue_pump();
  }
  bool cycle_show(int cycle) override {
    if (ending()) return false;
    busy_.show(owner_, "Self-Diagnostics", String::init_int_grouped(cycle).c_str(),
               BusyFlag::AbortButton | BusyFlag::AbortAtOnce);
    message_queue_pump();
    const bool go_on = !busy_.aborted() && !ending();
    // Ended: the busy window goes before the closing message shows.
    if (!go_on && busy_.hwnd()) busy_.close(CloseFlag::None);
    return go_on;
  }
  void message_show(const String& text) override {
    if (ending()) return;
    owner_->message_box(text.c_str(), "Self-Diagnostics", MessageFlag::None, &g_picture_dulm);
  }

 private:
  // The main window is gone or going, or the program is ending.
  bool ending() const { return !WindowBase::is_alive(owner_) || !owner_->hwnd() || framework_is_stopping(); }

  MainWindow* owner_;
  BusyWindow busy_;
};

}  // namespace

bool MainWindow::replicate_command() {
  if (current_operation() != kCommandNone) return false;
  return replicate_guarded();
}

bool MainWindow::replicate_guarded() {
  if (!operation_begin(kCommandReplicate, 1)) return false;
  // The system stays awake while files go out, and sleeps again when the
  // run ends, however it ends.
  struct AwakeWhileReplicating {
    AwakeWhileReplicating() { keep_awake(kKeepAwakeSystem); }
    ~AwakeWhileReplicating() { keep_awake(0); }
  } awake;
  bool done = project_replicate_command(*this, replication, ftp);
  if (WindowBase::is_alive(this)) operation_end(kCommandReplicate);
  return done;
}

bool MainWindow::ftp_test_command() {
  ReplicateSettings settings;
  replicate_settings_read(*this, &settings);
  return ftp_server_test_command(this, settings.account, &g_picture_ftp);
}

bool MainWindow::self_diagnostics_command() {
  MainWindowDiagnosticsDisplay display(this);
  return ::self_diagnostics_command(display);
}

void MainWindow::data_folder_explore() {
  String folder;
  product_appdata_folder_get_w(&folder);
  folder_explore(this, folder, OpenFlag::None);
}

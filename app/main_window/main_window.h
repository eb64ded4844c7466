// MainWindow: the product's one window and its project document. It is a
// stored project window (new, open, save, backups, recent projects) whose
// controls hold a project's settings, each bound by name to its project
// key: the two folders and six switches of the dulm run, the FTP account
// and remote path of Replicate. It adds the replication state (RU_Date and
// RU_Table) to the document, the menus and hot keys (F5 Dulm, F7
// Replicate) and the command dispatcher.
#pragma once

#include <cstdint>

#include "app/replicate/replicate_project.h"
#include "app/replicate/replication_state.h"
#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/plain/tw_plain.h"
#include "dulm/tw_dulm_run.h"
#include "net/tw_ftp.h"
#include "tools/paths/tw_folder_browse_editbox.h"
#include "tools/project/tw_stored_project_window.h"
#include "tools/servers/tw_port_editbox.h"
#include "tools/servers/tw_server_test.h"
#include "window/tw_framework_commands.h"
#include "window/tw_window_commands.h"

// The product's own commands.
constexpr int kCommandDulm = 100;
constexpr int kCommandReplicate = 108;
constexpr int kCommandReplicateShift = 111;
constexpr int kCommandDataFolderExplore = 112;
constexpr int kCommandFtpTest = 115;
constexpr int kCommandDulmLogView = 116;
constexpr int kCommandSelfDiagnostics = 117;
constexpr int kCommandRemoteFolderBrowse = 118;
constexpr int kCommandTutorial = 119;
constexpr int kCommandWelcome = 120;

// The window's help document (8-bit, as every window keeps it) and globals
// file.
constexpr char kMainWindowHelpFile[] = "help52904.kpxc";
constexpr char16_t kMainWindowGlobalsFile[] = u"globals52904.dat";

// The Encryption picker: a pick-only list of the FTP client's TLS modes.
class EncryptionCombobox : public Combobox {
 public:
  EncryptionCombobox();
};

// What one dulm run of the window did.
struct MainWindowDulmOutcome {
  bool ran = false;    // the run started (the folder checks passed)
  int result = 0;      // kDulmRun...
  int failed = 0;      // files logged "FAILED!"
  bool log_saved = false;
};

class MainWindow : public StoredProjectWindow, public StoredPasswordCheck {
 public:
  FTP_Client ftp;
  ReplicationState replication;
  SpacerControl groups_spacer;
  SpacerControl dulm_spacer;
  SpacerControl ftp_spacer;
  Groupbox dulm_group;
  TextControl input_label;
  FolderBrowseEditbox input_folder;
  TextControl output_label;
  FolderBrowseEditbox output_folder;
  CheckboxControl minify_html, minify_css, dulm_scripts, dulm_images, dulm_css, redulm;
  ButtonControl dulm_button;
  Groupbox ftp_group;
  TextControl server_label;
  PickerCombobox server;
  TextControl port_label;
  PortEditbox port;
  TextControl user_label;
  Editbox user;
  TextControl password_label;
  Editbox password;
  TextControl encryption_label;
  EncryptionCombobox encryption;
  TextControl remote_label;
  Editbox remote_path;
  ButtonControl replicate_button;

  MainWindow();
  ~MainWindow() override;

  // Creates the native window (shown to the front unless minimised) with
  // the product's name as its caption.
  bool window_show(bool minimised);

  // ---- The dulm run (main_window_dulm.cpp) ----
  // Command 100 and /mp: the folder checks, the listing, the run with the
  // option word from the check boxes, "dulm.log" written, the log shown
  // (unless the word is quiet).
  MainWindowDulmOutcome project_dulm(int32_t word);
  // The five feature bits of the word from the check boxes, then the run
  // over the two folder boxes' paths.
  int options_dulm(int32_t word, DulmFileList& files, Streng& log, int* failed);
  // The run over a checked folder pair (the force bit added when Redulm is
  // checked), under the progress window unless the word says not.
  int folders_dulm(int32_t word, const String& input, const String& output, DulmFileList& files, Streng& log,
                   int* failed);
  // Mode 1: a missing Output Folder may be created; mode 2: it must exist.
  bool folders_check(const char* name, Picture* icon, int mode);
  // Every file under the folder (the Input Folder's box when null).
  void folder_files_list(DulmFileList& files, const String* folder);
  // A log text (UTF-16, with or without its FF FE mark) in the modal
  // "Dulm Log" text window.
  void dulm_log_show(const String& text);
  // Command 116: the last "dulm.log".
  void dulm_log_view();

  // ---- Replicate and the FTP account (main_window_replicate.cpp) ----
  // Command 108: Replicate over the window when it runs no other
  // operation.
  bool replicate_command();
  // Runs Replicate as the window's operation 108, the system kept awake
  // meanwhile; false without running when another operation is active.
  bool replicate_guarded();
  // Command 115.
  bool ftp_test_command();
  // Command 117.
  bool self_diagnostics_command();
  // Command 112: the product's data folder in the file manager.
  void data_folder_explore();

  // ---- Help menu, greetings and what later windows bring (main_window_help.cpp) ----
  void remote_folder_browse();
  void tutorial_show();
  void welcome_show();
  // The welcome window of a first start (no globals written yet).
  void welcome_first_start();
  void about_show();
  void update_check();
  void revision_history_show();
  void contact_show();
  void website_show();
  void help_open();
  // The "&Interface" menu's items.
  void interface_menu_fill(Menu* menu);

  // Set while a quiet run (/mp with /q) checks its folders: the reports
  // of the checks are not shown.
  bool reports_quiet = false;
  // A batch run's display on the terminal (null: none). Without a display
  // the run reports to it straight, in place of a progress window nobody
  // could see.
  void batch_console_set(DulmProgress* console) { batch_console_ = console; }

  // The word with its five feature bits taken from the check boxes (a bit
  // set for a box that is clear); the other bits stay.
  int32_t options_word(int32_t word) const;

 protected:
  // ---- Window and project window operations ----
  void create_controls() override;
  void command(int id) override;
  void project_closed(FlagWord<ProjectCloseFlag> flags) override;
  bool document_exchange(VarStore& store) override;
  void project_reset_derived() override;
  String globals_file_path() override;
  // A fault of a control's value: the control takes the focus while the
  // error report shows the message.
  void control_error_show(const char* setting, Control* control, const char* message) override;
  void control_message_show(Control* control, const char* message) override;

 private:
  void controls_build();
  void menus_build();
  void hotkeys_build();

  DulmProgress* batch_console_ = nullptr;
};

// The one main window of the process (null when none).
MainWindow* main_window_instance();

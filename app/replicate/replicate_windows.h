// The faces of Replicate in the main window: the busy window while files
// are listed, the progress window of the upload (Abort stops it), the
// Replicate list window (a check list of the changed files, where the user
// clears the files to leave out), and messages and reports in message
// boxes and report windows owned by the window. Headless they follow their
// windows' policies: nothing is shown of a busy window, the progress goes to
// the console display, the list is answered OK with every file checked and
// messages go to the console.
//
// project_replicate_command is the whole Replicate command of the project
// window: its settings, its replication state and its FTP client.
#pragma once

#include "app/replicate/replicate.h"

class BusyWindow;
class ProgressWindow;
class ProjectWindow;
class WindowBase;

class ReplicateWindowProgress : public ReplicateProgress {
 public:
  explicit ReplicateWindowProgress(WindowBase* owner) : owner_(owner) {}
  ~ReplicateWindowProgress() override;
  ReplicateWindowProgress(const ReplicateWindowProgress&) = delete;
  ReplicateWindowProgress& operator=(const ReplicateWindowProgress&) = delete;

  void busy_begin(const char16_t* caption, const char16_t* text) override;
  void busy_end() override;
  void progress_begin(const char16_t* title, const char16_t* text) override;
  void progress_heading_set(const char16_t* heading) override;
  void progress_text_set(const String& text) override;
  bool progress_fraction_set(double fraction) override;
  void progress_end() override;
  bool cancelled() override;
  void pump() override;

  ProgressWindow* progress_window() const { return progress_; }

 private:
  WindowBase* owner_;
  BusyWindow* busy_ = nullptr;
  ProgressWindow* progress_ = nullptr;
  bool cancelled_ = false;
};

// The Replicate list window: the changed files as a check list, all
// checked, titled "Replicate" under the prompt of the run.
class ReplicateListWindow : public ReplicateChooser {
 public:
  explicit ReplicateListWindow(WindowBase* owner) : owner_(owner) {}
  bool files_choose(const String& prompt, std::vector<ReplicateChange>& files) override;

 private:
  WindowBase* owner_;
};

// Messages in message boxes, reports in report windows; a fault of the
// settings also puts the focus on the setting's control of the document.
class ReplicateWindowReport : public ReplicateReport {
 public:
  ReplicateWindowReport(WindowBase* owner, ProjectWindow* document) : owner_(owner), document_(document) {}
  void message(const char* title, const String& text) override;
  void report(const char* title, const String& text, const String& detail) override;
  void setting_error(FtpAccountField field, const char* title, const String& text) override;

 private:
  WindowBase* owner_;
  ProjectWindow* document_;
};

// The Replicate command of the project window: replicates with the
// project's settings, showing the list to confirm and the count of the
// files uploaded, over the window. The state and the client are the ones
// the window keeps for the open project; the renewed state is saved with
// the project by the user. A command given while a replication runs does
// nothing and answers false.
bool project_replicate_command(ProjectWindow& document, ReplicationState& state, FTP_Client& ftp);
// Whether a replication from the window is running now.
bool project_replicate_running();

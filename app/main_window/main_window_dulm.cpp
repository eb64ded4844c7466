// MainWindow's dulm run: the Dulm command (and /mp) over the two folder
// boxes and the check boxes, the folder checks, "dulm.log", and the log in
// its text window.
#include "app/main_window/main_window.h"

#include <climits>
#include <cstdio>

#include "controls/messages/tw_text_window.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "dulm/tw_page_dulmer.h"
#include "storage/tw_file_query.h"
#include "tools/prompts/tw_file_prompts.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tw_framework.h"

namespace {

// The run's face on the global progress window: the file at hand, the
// share done, and its Abort as the run's Cancel.
class MainWindowDulmProgress : public DulmProgress {
 public:
  explicit MainWindowDulmProgress(ProgressWindow* window) : window_(window) {}
  void text_set(const String& text) override {
    if (window_) window_->text_set_wide(text);
  }
  bool fraction_set(double fraction) override {
    if (window_ && window_->fraction_set(fraction)) cancelled_ = true;
    return cancelled();
  }
  bool cancelled() const override {
    if (window_ && window_->cancelled()) cancelled_ = true;
    return cancelled_;
  }

 private:
  ProgressWindow* window_;
  mutable bool cancelled_ = false;
};

// The run's face on a batch run's terminal display when there is no
// display to show the progress window on: the line the progress window
// gives it headless (its heading, then the file at hand), the share done,
// and the terminal's cancel (Ctrl+C) as the run's Cancel.
class MainWindowConsoleProgress : public DulmProgress {
 public:
  explicit MainWindowConsoleProgress(DulmProgress* console) : console_(console) { text_set(String()); }
  ~MainWindowConsoleProgress() override { console_->text_set(String()); }
  MainWindowConsoleProgress(const MainWindowConsoleProgress&) = delete;
  MainWindowConsoleProgress& operator=(const MainWindowConsoleProgress&) = delete;
  void text_set(const String& text) override {
    String line;
    line.assign_wide(u"Dulming...");
    if (!text.is_empty()) {
      line.append_wide(u": ");
      line.append_string(text);
    }
    console_->text_set(line);
  }
  bool fraction_set(double fraction) override { return console_->fraction_set(fraction); }
  bool cancelled() const override { return console_->cancelled(); }

 private:
  DulmProgress* console_;
};

String main_window_dulm_path(const FolderBrowseEditbox& box) {
  String path;
  box.path_get_wide(&path);
  return path;
}

}  // namespace

void MainWindow::folder_files_list(DulmFileList& files, const String* folder) {
  // The Output Folder is never listed as part of the Input Folder (a link
  // into it is not followed).
  String output = main_window_dulm_path(output_folder);
  dulm_files_list(files, folder ? *folder : main_window_dulm_path(input_folder), output);
}

bool MainWindow::folders_check(const char* name, Picture* icon, int mode) {
  if (!input_folder.path_validate(FolderCheck::Complete | FolderCheck::MustExist, icon)) return false;
  if (!output_folder.path_validate(mode == 2 ? FolderCheck::Complete | FolderCheck::MustExist : FolderCheck::Complete,
                                   icon))
    return false;
  String input = main_window_dulm_path(input_folder);
  String output = main_window_dulm_path(output_folder);
  // A quiet run has nobody to ask: a missing Output Folder ends it.
  if (mode == 1 && !folder_exists_w(output.w_str()) &&
      (reports_quiet || !folder_create_prompt(this, output, icon, PathCheck::Absolute, u"The Output Folder")))
    return false;
  // Two names of one folder, or one folder inside the other, would dulm
  // the site into itself.
  if (const char* problem = dulm_folder_pair_problem(input, output)) {
    if (!reports_quiet) message_box(problem, "Error", MessageFlag::None, icon);
    return false;
  }
  return true;
}

int MainWindow::folders_dulm(int32_t word, const String& input, const String& output, DulmFileList& files,
                             Streng& log, int* failed) {
  if (redulm.checked_get()) word |= kDulmForce;
  ProgressWindow* window = nullptr;
  // A run with every feature off writes its two lines and touches nothing:
  // no progress window for it.
  const bool shown = !(word & kDulmNoProgress) && (word & kDulmAllFeaturesOff) != kDulmAllFeaturesOff;
  if (shown && batch_console_ && window_system_is_headless()) {
    MainWindowConsoleProgress console(batch_console_);
    return dulm_folders(word, input, output, files, log, &console, failed);
  }
  if (shown)
    window = progress_open(this, "Dulm", "Dulming...", &g_picture_dulm,
                           ProgressFlag::ConfirmAbort | ProgressFlag::LargeHeading);
  MainWindowDulmProgress progress(window);
  int result = dulm_folders(word, input, output, files, log, window ? &progress : nullptr, failed);
  if (window) progress_close();
  return result;
}

int MainWindow::options_dulm(int32_t word, DulmFileList& files, Streng& log, int* failed) {
  return folders_dulm(options_word(word), main_window_dulm_path(input_folder), main_window_dulm_path(output_folder),
                      files, log, failed);
}

MainWindowDulmOutcome MainWindow::project_dulm(int32_t word) {
  MainWindowDulmOutcome outcome;
  // The quiet bit: no message boxes, no log window.
  reports_quiet = (word & kDulmQuiet) != 0;
  bool checked = folders_check("Dulm", &g_picture_dulm, 1);
  reports_quiet = false;
  if (!checked) return outcome;
  DulmFileList files;
  folder_files_list(files, nullptr);
  if (files.items.empty()) {
    if (!(word & kDulmQuiet)) {
      control_error_report_narrow(&input_folder, "The Input Folder does not contain any files.", nullptr,
                                  &g_picture_dulm);
    }
    return outcome;
  }
  outcome.ran = true;
  Streng log;
  outcome.result = options_dulm(word, files, log, &outcome.failed);
  FileResult saved = dulm_log_save(log.buffer);
  outcome.log_saved = saved == kFileSuccess;
  if (word & kDulmQuiet) return outcome;
  if (!outcome.log_saved) {
    String path;
    dulm_log_path_get(&path);
    file_open_failure_show(this, path, saved, &g_picture_dulm, OpenFailureFlag::WasCreate);
    return outcome;
  }
  dulm_log_show(log.buffer);
  return outcome;
}

void MainWindow::dulm_log_show(const String& text) {
  const char16_t* wide = text.w_str();
  int count = text.length_wide();
  // The byte-order mark of a log read from its file is not shown.
  if (count > 0 && wide[0] == u'\xFEFF') {
    ++wide;
    --count;
  }
  if (count <= 0) return;
  String body;
  body.assign_wide(wide, count);
  if (batch_console_ && window_system_is_headless()) {
    // The log window's headless form, without making the window: the log
    // on standard output.
    String utf8;
    wide_to_multibyte(body.w_str(), INT_MAX, &utf8, CP_UTF8, nullptr, 0);
    std::fprintf(stdout, "%s\n", utf8.c_str());
    std::fflush(stdout);
    return;
  }
  text_window_show(this, "Dulm", body.w_str(), &g_picture_dulm, TextWindowFlag::Wide);
}

void MainWindow::dulm_log_view() {
  String path;
  if (!dulm_log_path_get(&path)) return;
  String bytes;
  if (!file_load_checked(this, path, &bytes, PathCheck::Absolute, nullptr, &g_picture_log)) return;
  dulm_log_show(bytes);
}

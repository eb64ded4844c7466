/*
 * Gives a replication run its windows: a busy window, a progress window that can cancel, a check
 * list of the changed files, and boxes for messages and reports. project_replicate_command builds
 * these faces on its stack, passes them to project_replicate, and lets them go when the run
 * returns. A cancel seen in the progress window is copied into the progress object, so the answer
 * outlives the window. One flag for the whole process keeps a second run from starting inside the
 * first.
 */
#include "app/replicate/replicate_windows.h"

#include <cstring>

#include "app/identity/identity.h"
#include "app/replicate/replicate_project.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_message_pump.h"
#include "system/tw_person_paths.h"
#include "tools/project/tw_project_window.h"
#include "tools/waiting/tw_busy_window.h"
#include "tools/waiting/tw_choice_window.h"
#include "tools/waiting/tw_progress_window.h"
#include "window/tw_error_box.h"

namespace {

// The Replicate list's "View Dulm Log" button.
constexpr int32_t kReplicateViewLogCommand = 116;

// Neither atomic nor locked: it stops a nested call on the same thread, not two threads at once.
bool g_replicate_window_running = false;

// Null and empty text both give an empty String. The bytes are read as code page 1252 whatever the
// system's own page is.
String replicate_windows_wide(const char* text) {
  String out;
  if (text && *text) multibyte_to_wide(text, static_cast<int>(std::strlen(text)), &out, 1252);
  return out;
}

// The project key of the setting a fault of the account is shown at.
const char* replicate_windows_field_key(FtpAccountField field) {
  switch (field) {
    case FtpAccountField::kServer: return kProjectKeyServer;
    case FtpAccountField::kPort: return kProjectKeyPort;
    case FtpAccountField::kUser: return kProjectKeyUser;
    case FtpAccountField::kPassword: return kProjectKeyPassword;
    // No field means a null key, which setting_error takes as no control to focus.
    case FtpAccountField::kNone: break;
  }
  return nullptr;
}

}  // namespace

// ---- Progress ----

ReplicateWindowProgress::~ReplicateWindowProgress() {
  // Both calls accept that nothing is open, so a run that returned early still has its windows
  // closed here.
  busy_end();
  progress_end();
}

void ReplicateWindowProgress::busy_begin(const char16_t* caption, const char16_t* text) {
  // A second call without busy_end shows the new caption and text in the window already there.
  if (!busy_) busy_ = new BusyWindow();
  busy_->show_wide(owner_, caption, text, BusyFlag::None);
}

void ReplicateWindowProgress::busy_end() {
  delete busy_;
  busy_ = nullptr;
}

void ReplicateWindowProgress::progress_begin(const char16_t* title, const char16_t* text) {
  // Closes a window still open before its pointer is overwritten. cancelled_ is not reset, so a
  // cancel in an earlier window also counts for the next one.
  progress_end();
  progress_ = progress_window_create_wide(owner_, title, nullptr, nullptr, ProgressFlag::LargeHeading);
  if (progress_ && text) {
    String line;
    line.assign_wide(text);
    progress_->text_set_wide(line);
  }
}

void ReplicateWindowProgress::progress_heading_set(const char16_t* heading) {
  if (!progress_ || !heading) return;
  String text;
  text.assign_wide(heading);
  progress_->heading_set_wide(text);
}

void ReplicateWindowProgress::progress_text_set(const String& text) {
  if (progress_) progress_->text_set_wide(text);
}

bool ReplicateWindowProgress::progress_fraction_set(double fraction) {
  // A true answer from the window means cancel. Once set, cancelled_ stays true for the life of
  // this object, even with no window open.
  if (progress_ && progress_->fraction_set(fraction)) cancelled_ = true;
  return cancelled();
}

void ReplicateWindowProgress::progress_end() {
  if (!progress_) return;
  // Must be asked before the window is deleted, or a cancel since the last fraction would be lost.
  if (progress_->cancelled()) cancelled_ = true;
  progress_window_delete(progress_);
  progress_ = nullptr;
}

bool ReplicateWindowProgress::cancelled() {
  if (progress_ && progress_->cancelled()) cancelled_ = true;
  return cancelled_;
}

void ReplicateWindowProgress::pump() { message_queue_pump_without_input(); }

// ---- The Replicate list window ----

bool ReplicateListWindow::files_choose(const String& prompt, std::vector<ReplicateChange>& files) {
  // Built in the order of files, because the check marks are matched back by index after the list
  // closes. Only the shown text is converted; the entries keep their own paths.
  std::vector<String> texts;
  texts.reserve(files.size());
  for (const ReplicateChange& f : files) texts.push_back(path_for_person(f.path));
  ChoiceWindow list(true);
  // "View Dulm Log" shows the dulm log attached to the window; Replicate
  // attaches none, so the button does nothing here.
  ChoiceWindow::Button log_button;
  log_button.caption.assign_wide(u"View Dulm Log");
  log_button.balloon.assign_wide(u"Display the log of the dulming process.");
  log_button.command = kReplicateViewLogCommand;
  list.buttons.push_back(log_button);
  list.help_file = String(kProductHelpFile);
  list.help_topic = String("replicate");
  list.open(owner_, u"Replicate", prompt.w_str(), texts,
            ChoiceFlag::KeepClose | ChoiceFlag::Wide | ChoiceFlag::AllChecked);
  // When the list is not confirmed, the chosen marks stay as they came in.
  if (!list.run()) return false;
  for (size_t i = 0; i < files.size(); ++i) files[i].chosen = list.is_checked(static_cast<int>(i));
  return true;
}

// ---- Messages and reports ----

void ReplicateWindowReport::message(const char* title, const String& text) {
  String caption = replicate_windows_wide(title);
  // Without an owner the text goes to a report box with empty details.
  if (owner_) {
    owner_->message_box_wide(text.w_str(), caption.w_str(), MessageFlag::None);
  } else {
    report_box_show_wide(nullptr, &g_picture_replicate, caption, text, String());
  }
}

void ReplicateWindowReport::report(const char* title, const String& text, const String& detail) {
  // The text above, the details in the report window's box that scrolls.
  report_box_show_wide(owner_, &g_picture_replicate, replicate_windows_wide(title), text, detail);
}

void ReplicateWindowReport::setting_error(FtpAccountField field, const char* title, const String& text) {
  const char* key = replicate_windows_field_key(field);
  if (document_ && key) {
    // The first control whose name equals the key gets the focus: a kPort fault looks for "Port".
    // The message follows even when none matches.
    for (Control* c = document_->first_control(); c; c = c->next()) {
      if (c->name().equals(key)) {
        c->focus_request();
        break;
      }
    }
  }
  message(title, text);
}

// ---- The command ----

bool project_replicate_command(ProjectWindow& document, ReplicationState& state, FTP_Client& ftp) {
  if (g_replicate_window_running) return false;
  g_replicate_window_running = true;
  ReplicateWindowProgress progress(&document);
  ReplicateListWindow list(&document);
  ReplicateWindowReport report(&document, &document);
  // The outcome argument is left out, so the caller learns only success or failure.
  bool done = project_replicate(document, state, ftp, ReplicateFlag::ReportCount, &progress, &list, &report);
  g_replicate_window_running = false;
  return done;
}

bool project_replicate_running() { return g_replicate_window_running; }

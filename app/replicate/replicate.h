// Replicate: publishes a local site to an FTP server. It lists the local
// folder, connects, lists the remote folder, decides which files changed
// since the last successful replication, lets the user confirm the list,
// uploads the chosen files (each up to 5 times, reconnecting between
// attempts; a file the server refuses with a 5xx reply is not asked for
// again) and, when every upload succeeded, replaces the replication state.
//
// The engine has no windows. What a run shows and asks goes through three
// faces that its callers supply: ReplicateProgress (busy and progress
// windows, or a line on a terminal, or nothing), ReplicateChooser (the list
// of changed files to confirm; by default every file is taken) and
// ReplicateReport (message boxes and error reports, or standard error). The
// main window's Replicate command, the project batch and the folder batch
// (/rs) all run Replicator::folder_replicate.
#pragma once

#include <cstdint>
#include <vector>

#include "app/replicate/replication_state.h"
#include "core/tw_flag_word.h"
#include "core/tw_string.h"
#include "net/tw_ftp.h"

// Replicate flags.
enum class ReplicateFlag : uint32_t {
  None = 0,
  Quiet = 0x1,           // no list of changed files to confirm
  ReportCount = 0x2,     // report "%d files were successfully uploaded."
  NoUnchangedBox = 0x4,  // no "No files have changed since the last replication." report
};
template <>
struct FlagEnumTraits<ReplicateFlag> {
  static constexpr bool enabled = true;
};

// An FTP account as a project or the command line holds it.
struct FtpAccount {
  String host;  // 8-bit texts in the ANSI code page
  int port = 21;
  String user;
  String password;
  String password_wide;  // the password as typed (UTF-16), which decides how it is sent
  // The password is empty because the project stores one that this user's
  // key cannot read.
  bool password_unreadable = false;
  int encryption = kTlsDisabled;  // 0 Disabled, 1 Optional, 2 Required, 3 Certified
};

// The setting a fault of the account is shown at.
enum class FtpAccountField { kNone, kServer, kPort, kUser, kPassword };

// Whether a host text is a domain name or an IP address.
bool ftp_host_syntax_valid(const String& host);
// The first fault of an account, or null when it can be used: the server
// blank or not a domain name or IP address, the port outside 1..65535, the
// user or the password empty. *field tells which setting.
const char* ftp_account_problem(const FtpAccount& account, FtpAccountField* field);
// Puts the account into a client: login, port, and the encryption mode of
// both connections.
void ftp_account_apply(const FtpAccount& account, FTP_Client* client);

// ---- The faces of a run ----

// What a run shows while it works. The defaults show nothing and are never
// cancelled.
class ReplicateProgress {
 public:
  virtual ~ReplicateProgress() = default;
  // A busy window (caption, text) over the work that follows, until
  // busy_end.
  virtual void busy_begin(const char16_t* caption, const char16_t* text) {}
  virtual void busy_end() {}
  // The progress window of the upload: opened with its title and text, a
  // heading, the file at hand, the share done (0..1; true when the user
  // asked to stop), closed at the end.
  virtual void progress_begin(const char16_t* title, const char16_t* text) {}
  virtual void progress_heading_set(const char16_t* heading) {}
  virtual void progress_text_set(const String& text) {}
  virtual bool progress_fraction_set(double fraction) { return cancelled(); }
  virtual void progress_end() {}
  // Whether the user asked to stop; stays set once set.
  virtual bool cancelled() { return false; }
  // Lets a window repaint without taking user input.
  virtual void pump() {}
};

// One changed file offered to the user.
struct ReplicateChange {
  String path;       // full local path (UTF-16)
  int64_t size = 0;  // -1 when the file could not be read
  bool chosen = true;
};

// The list of changed files to confirm. The default takes every file.
class ReplicateChooser {
 public:
  virtual ~ReplicateChooser() = default;
  // prompt: the text above the list. The chooser clears `chosen` for the
  // files the user unchecked; false when the user cancelled.
  virtual bool files_choose(const String& prompt, std::vector<ReplicateChange>& files) { return true; }
};

// Where a run's messages and reports go. The defaults drop them.
class ReplicateReport {
 public:
  virtual ~ReplicateReport() = default;
  // A message box: its title and text.
  virtual void message(const char* title, const String& text) {}
  // A report window: title, text and the details under it (a session log,
  // the list of failed files).
  virtual void report(const char* title, const String& text, const String& detail) {}
  // A fault of the account's settings, shown at the setting; by default a
  // message.
  virtual void setting_error(FtpAccountField field, const char* title, const String& text) { message(title, text); }
  // The client has just connected and logged in (what its TLS session
  // verified can be asked of it).
  virtual void connected(const FTP_Client& ftp) {}
};

// ---- The run ----

struct ReplicateJob {
  FlagWord<ReplicateFlag> flags;
  String local_root;   // UTF-16; the caller chooses it (the Output Folder, else the Input Folder)
  String remote_root;  // UTF-16
  FtpAccount account;
};

// What the last run did, for callers that tell more than true or false.
struct ReplicateOutcome {
  int local_files = 0;
  int changed = 0;   // found changed by the change test
  int chosen = 0;    // left chosen in the list
  int uploaded = 0;  // uploaded successfully
  int refused = 0;   // refused by the server (a 5xx reply): tried once
  bool cancelled = false;
  bool state_replaced = false;
};

class Replicator {
 public:
  // The client and the state belong to the caller (the main window keeps
  // both for the open project); null faces take the defaults.
  Replicator(FTP_Client& ftp, ReplicationState& state, ReplicateProgress* progress = nullptr,
             ReplicateChooser* chooser = nullptr, ReplicateReport* report = nullptr);
  Replicator(const Replicator&) = delete;
  Replicator& operator=(const Replicator&) = delete;

  // The run. True when the upload took place and succeeded, or nothing had
  // changed; every failure was reported through the report face.
  bool folder_replicate(const ReplicateJob& job);
  const ReplicateOutcome& outcome() const { return outcome_; }

  // ---- The connection steps, also used by the remote folder tools ----
  // The account is checked (faults reported with the title), put into the
  // client and connected with progress.
  bool connect(const FtpAccount& account, const char* title = "Connect");
  // Connects the client as it is set, the host's cached address dropped
  // first; a failure is reported ("An error occurred while connecting to FTP
  // server ...") and the client disconnected.
  bool connect_with_progress();
  // Connects when the client is not connected, else keeps the connection
  // when it answers or connects again ("Failed to connect." on failure).
  bool connection_ensure();
  // Uploads the chosen files under the remote root, each up to 5 times with
  // the connection ensured between attempts (a refusal, a 5xx reply, ends
  // a file's attempts at once); *counter counts the uploads. False, after
  // the report "Errors occurred while uploading files." and a line of what
  // happened (how many files went up, how many the server refused and its
  // reason), when a folder or a file failed or the user stopped.
  bool files_upload(const std::vector<ReplicateChange>& files, const String& local_root, const String& remote_root,
                    int* counter);

  // The client's progress callback during uploads.
  static bool upload_progress_callback(int64_t done, int64_t total, const char16_t* text, void* data);

 private:
  struct LocalFile {
    String path;
    int64_t size = 0;
    CompactFileDate date;
  };

  bool remote_list(const String& remote_root);
  bool file_changed(const LocalFile& file, const String& local_root, const String& remote_root) const;
  void prompt_build(String* out) const;
  // Creates a remote folder and the missing folders above it, once each.
  int32_t remote_folder_ensure(const String& folder, String* report);
  void error_show(const char* title, const String& text, const String& detail, int32_t code);

  FTP_Client& ftp_;
  ReplicationState& state_;
  ReplicateProgress* progress_;
  ReplicateChooser* chooser_;
  ReplicateReport* report_;
  ReplicateProgress default_progress_;
  ReplicateChooser default_chooser_;
  ReplicateReport default_report_;

  FtpAccount account_;
  ReplicateOutcome outcome_;
  std::vector<LocalFile> local_;
  FTP_ListingTable remote_;
  HashTable<bool, String> folders_;  // remote folders known to exist
  double progress_offset_ = 0;
  double progress_scale_ = 0;
};

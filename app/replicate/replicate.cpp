/*
 * Replicates a local folder to an FTP server by uploading the files that differ from the last
 * replication. folder_replicate lists the local files, connects, lists the remote side, lets the
 * user choose among the changed files and passes the chosen ones to files_upload. The steps share
 * one client, the kept account for reconnecting, the remote listing and the table of remote
 * folders known to exist. The stored state is replaced only after an upload without a reported
 * error, so a failed run is compared with the old dates next time. The account checks at the top
 * also serve callers outside the class.
 */
#include "app/replicate/replicate.h"

#include <vector>

#include "app/replicate/remote_path.h"
#include "core/tw_codepage_convert.h"
#include "dulm/tw_dulm_run.h"
#include "dulm/tw_url.h"
#include "net/tw_dns_cache.h"
#include "net/tw_socket.h"
#include "storage/tw_file_date.h"
#include "system/tw_datetime_locale.h"
#include "system/tw_locale.h"
#include "system/tw_person_paths.h"

namespace {

// How often files_upload tries one file before it counts as failed.
constexpr int kReplicateAttempts = 5;
// The least number of hash chains for the table of known remote folders.
constexpr int kReplicateFolderChains = 63;

String replicate_wide(const char* text) {
  String out;
  multibyte_to_wide(text, INT32_MAX, &out, 1252);
  return out;
}

String replicate_wide_string(const String& text, int code_page) {
  String out;
  // Text that does not convert in the given code page is read as 1252 instead, so a server's odd
  // bytes still give a readable message.
  if (!text.is_empty() && !string_to_wide(text, &out, code_page)) multibyte_to_wide(text.data, text.length, &out, 1252);
  return out;
}

// True for an empty text too, so a host of nothing but blanks is treated as missing.
bool replicate_blank(const String& text) {
  for (int i = 0; i < text.length; ++i)
    if (text.data[i] != ' ' && text.data[i] != '\r' && text.data[i] != '\n' && text.data[i] != '\t') return false;
  return true;
}

// The report of an upload gets each new part after a blank line.
void replicate_report_append(String* report, const char16_t* text) {
  report->ensure_blank_line_wide();
  report->append_wide(text);
}

// The server's words of a refusal for the line of a report: a line that
// runs on is cut.
String replicate_reason(const String& line, int code_page) {
  constexpr int kReasonLength = 200;
  String reason = replicate_wide_string(line, code_page);
  // Trimmed before it is measured, so the line end of a reply neither counts towards the 200
  // characters nor ends up inside the summary.
  reason.trim_right_whitespace_wide();
  if (reason.length_wide() > kReasonLength) {
    String cut;
    cut.assign_wide(reason.w_str(), kReasonLength);
    cut.append_wide(u"...");
    return cut;
  }
  return reason;
}

// A permanent negative reply: the server will answer the same request the
// same way, so it is not asked again.
bool replicate_reply_is_refusal(int32_t reply) { return reply >= 500 && reply <= 599; }

// What an upload did, in a line: "3 of 4 files were uploaded.", then how
// many the server refused and its reason, how many failed otherwise, that
// the user stopped it (the file it was sending then is no failure), and
// how many were not tried after the upload stopped.
void replicate_upload_summary(String* out, int files, int uploaded, int refused, const String& reason,
                              int untried, bool stopped_in_file, bool stopped) {
  out->append_int_wide(uploaded);
  out->append_wide(u" of ");
  out->append_int_wide(files);
  // The noun follows the number of files asked for, not the number sent: 0 of 1 gives "0 of 1 file
  // was uploaded."
  out->append_wide(files == 1 ? u" file was uploaded." : u" files were uploaded.");
  if (refused > 0) {
    out->append_wide(u"  The server refused ");
    out->append_int_wide(refused);
    if (!reason.is_empty()) {
      out->append_wide(u": ");
      out->append_string(reason);
    } else {
      out->append_wide(u".");
    }
  }
  // What is left after the other groups are taken out. With 10 files, 3 uploaded, 1 refused, 5
  // untried and the stop in the middle of one, 10 - 3 - 1 - 5 - 1 is 0 and no failure is
  // mentioned. Each file must therefore be counted in one group only.
  int failed = files - uploaded - refused - untried - (stopped_in_file ? 1 : 0);
  if (failed > 0) {
    out->append_wide(u"  ");
    out->append_int_wide(failed);
    out->append_wide(u" failed.");
  }
  if (stopped) out->append_wide(u"  The upload was stopped.");
  if (untried > 0) {
    out->append_wide(u"  ");
    out->append_int_wide(untried);
    out->append_wide(untried == 1 ? u" was not tried." : u" were not tried.");
  }
}

}  // namespace

bool ftp_host_syntax_valid(const String& host) {
  return ip_text_is_address(host.c_str(), true) || host_name_is_valid(host, 0);
}

// Returns the first problem found, or null when the account can be used. The blank test comes
// before the syntax test so that a missing server gets its own message.
const char* ftp_account_problem(const FtpAccount& account, FtpAccountField* field) {
  FtpAccountField where = FtpAccountField::kNone;
  const char* problem = nullptr;
  if (replicate_blank(account.host)) {
    where = FtpAccountField::kServer;
    problem = "The FTP server must be specified.";
  } else if (!ftp_host_syntax_valid(account.host)) {
    where = FtpAccountField::kServer;
    problem = "The FTP server is not legal syntax.  It must be a domain name or IP address.";
  } else if (account.port < 1 || account.port > 65535) {
    where = FtpAccountField::kPort;
    problem = "The port is not valid.";
  } else if (account.user.is_empty()) {
    where = FtpAccountField::kUser;
    problem = "The FTP user must be specified.";
  } else if (account.password.is_empty() && account.password_unreadable) {
    where = FtpAccountField::kPassword;
    // Tested before the plain empty password, since both conditions hold here and the person
    // should learn why a stored password is gone.
    problem =
        "The FTP password stored in the project cannot be read with your key: the project was saved by another "
        "user, or your key (settings.key) has changed since.  Enter the password again.";
  } else if (account.password.is_empty()) {
    where = FtpAccountField::kPassword;
    problem = "The FTP password must be specified.";
  }
  // Written on success as well, as kNone, so a caller need not set it beforehand; a null field is
  // allowed.
  if (field) *field = where;
  return problem;
}

// Copies the settings into the client without connecting; the one encryption setting covers both
// the control and the data connection.
void ftp_account_apply(const FtpAccount& account, FTP_Client* client) {
  client->login_set(account.host.c_str(), account.user.c_str(), account.password.c_str());
  client->password_wide = account.password_wide;
  client->control_tls_mode = account.encryption;
  client->data_tls_mode = account.encryption;
  client->control.remote_port = account.port;
}

// A null progress, chooser or report is replaced by the object's own default, so the methods call
// them without a check. The client and the state are held by reference and must outlive the
// Replicator.
Replicator::Replicator(FTP_Client& ftp, ReplicationState& state, ReplicateProgress* progress, ReplicateChooser* chooser,
                       ReplicateReport* report)
    : ftp_(ftp),
      state_(state),
      progress_(progress ? progress : &default_progress_),
      chooser_(chooser ? chooser : &default_chooser_),
      report_(report ? report : &default_report_) {}

void Replicator::error_show(const char* title, const String& text, const String& detail, int32_t code) {
  String full = text;
  full.append_wide(u"\r\nError code ");
  full.append_int_wide(code);
  full.append_wide(u": ");
  // A code without a text still gives a usable message that ends after the number.
  if (const char* what = ftp_error_text(code)) full.append_string(replicate_wide(what));
  report_->report(title, full, detail);
}

bool Replicator::connect_with_progress() {
  progress_->busy_begin(u"Connect", u"Connecting...");
  progress_->pump();
  // A host that moved is looked up again, and one whose lookup failed a
  // moment ago is asked for again rather than failed from memory.
  dns_address_cache_remove(ftp_.host);
  host_failure_forget(ftp_.host.c_str());
  String log;
  int32_t code = ftp_.session_open(&log);
  // Ended before either outcome is reported, so that no busy display is open while a message is
  // shown.
  progress_->busy_end();
  if (code == kFtpSuccess) {
    report_->connected(ftp_);
    return true;
  }
  ftp_.disconnect();
  String text;
  text.assign_wide(u"An error occurred while connecting to FTP server ");
  text.append_string(replicate_wide_string(ftp_.host, 1252));
  error_show("Connect", text, replicate_wide_string(log, ftp_.wire_code_page()), code);
  return false;
}

bool Replicator::connect(const FtpAccount& account, const char* title) {
  // Kept even when the check below fails, because connection_ensure and remote_list connect again
  // from account_ without being given an account.
  account_ = account;
  FtpAccountField field;
  if (const char* problem = ftp_account_problem(account, &field)) {
    report_->setting_error(field, title, replicate_wide(problem));
    // A connection made with earlier settings is not left open when the new ones are refused.
    ftp_.disconnect();
    return false;
  }
  ftp_account_apply(account, &ftp_);
  return connect_with_progress();
}

// Called before work that needs the server after a pause or a fault. Without a connection it goes
// through the full connect, which reports its own errors; otherwise the client's reconnect
// decides, and a failure is reported here.
bool Replicator::connection_ensure() {
  if (!ftp_.is_connected()) return connect(account_);
  String log;
  bool again = false;
  int32_t code = ftp_.reconnect(&log, &again);
  if (code == kFtpSuccess) return true;
  error_show("Error", replicate_wide("Failed to connect."), replicate_wide_string(log, ftp_.wire_code_page()), code);
  return false;
}

// Fills remote_ with the listing below the remote root. A first failure may come from a connection
// that has gone bad, so the session is opened anew and the listing is tried once more; the second
// failure is reported.
bool Replicator::remote_list(const String& remote_root) {
  String log;
  int32_t code = kFtpSuccess;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Log and table start empty on each try, so the message shows the last try and no entries of a
    // broken listing remain.
    log.free();
    remote_.reset_for(static_cast<int>(local_.size()));
    // An existing folder is what was asked for.
    ftp_.folder_create(remote_root, &log);
    code = ftp_.folder_list(remote_root, &remote_, nullptr, &log);
    if (code == kFtpSuccess) return true;
    if (attempt == 0) {
      progress_->busy_end();
      bool connected = connect(account_);
      progress_->busy_begin(u"Replicate", u"Examining remote files...");
      if (!connected) return false;
    }
  }
  progress_->busy_end();
  String text;
  text.assign_wide(u"An error occurred while listing the contents of the \"");
  text.append_string(remote_root);
  text.append_wide(u"\" directory.");
  error_show("Replicate", text, log, code);
  return false;
}

// A file is unchanged only if its stored date equals the local one and the server holds a file of
// the same size. With equal dates, 120 bytes here and 100 there still means an upload. remote_
// must hold the current listing, so this cannot be asked after folder_replicate clears it.
bool Replicator::file_changed(const LocalFile& file, const String& local_root, const String& remote_root) const {
  const ReplicationEntry* stored = state_.table.get(file.path);
  if (!stored || CompactFileDate::compare(stored->date, file.date) != 0) return true;
  String remote = file.path;
  // A path outside the root counts as changed, so it reaches files_upload and is reported there
  // instead of being passed over silently.
  if (!remote_path_join(&remote, local_root, remote_root)) return true;
  const FTP_DirectoryEntry* there = remote_.get(remote);
  // A folder where the file should be is no copy of it.
  return !there || there->kind == kFtpKindFolder || there->size != file.size;
}

void Replicator::prompt_build(String* out) const {
  out->assign_wide(u"The following files have changed since the last replication");
  // The first replication has no earlier date to name, so the sentence then goes without one.
  if (state_.replicated()) {
    String when;
    format_locale(state_.date, when, nullptr, nullptr, kLocaleWide);
    out->append_wide(u" on ");
    out->append_string(when);
  }
  out->append_wide(
      u".  Uncheck the box next to any file if you do not want it to be uploaded.  Clicking the OK button will "
      u"start the upload.");
}

// Returns true when there was nothing to upload as well as after a full upload. A false result
// with outcome_.cancelled set means that the user stopped it, not that it failed.
bool Replicator::folder_replicate(const ReplicateJob& job) {
  outcome_ = ReplicateOutcome();
  account_ = job.account;
  String local_root = job.local_root;
  local_root.trim_left_whitespace_wide();
  local_root.trim_right_whitespace_wide();
  // Where the files go and what is listed name the same folder.
  String remote_root = remote_root_normalize(job.remote_root);

  // The local files: full paths, sizes and dates, in the lister's order.
  progress_->busy_begin(u"Replicate", u"Examining local files...");
  progress_->pump();
  local_.clear();
  {
    DulmFileList files;
    dulm_files_list(files, local_root);
    local_.reserve(files.items.size());
    for (FileInfo& info : files.items) {
      LocalFile file;
      // Takes the name out of the list's entry, which is discarded at the end of this block,
      // instead of copying a path for each file.
      String::swap(file.path, info.name);
      file.size = info.size;
      file_date_pack(info.modified, &file.date);
      local_.push_back(std::move(file));
    }
  }
  outcome_.local_files = static_cast<int>(local_.size());
  // Checked before connecting, so an empty or missing folder costs no session with the server.
  if (local_.empty()) {
    progress_->busy_end();
    String text;
    text.assign_wide(u"The local folder \"");
    text.append_string(path_for_person(local_root));
    text.append_wide(u"\" does not contain any files.");
    report_->message("Replicate", text);
    return false;
  }
  // Holds the dates read before the upload. A file saved again while the upload runs then differs
  // from its entry and is found changed next time.
  ReplicationTable fresh;
  fresh.reset_for(static_cast<int>(local_.size()));
  for (const LocalFile& file : local_) {
    ReplicationEntry* entry = fresh.get_or_add(file.path);
    entry->path = file.path;
    entry->date = file.date;
  }
  progress_->busy_end();

  ftp_account_apply(account_, &ftp_);
  if (!connect_with_progress()) return false;

  progress_->busy_begin(u"Replicate", u"Examining remote files...");
  progress_->pump();
  if (!remote_list(remote_root)) return false;
  progress_->busy_end();
  // The folders the upload need not create: the remote root and every
  // folder the listing found (the chains sized for them all).
  int remote_folders = 0;
  for (FTP_ListingTable::Entry* e = remote_.oldest; e; e = e->next) remote_folders += e->value.kind == kFtpKindFolder;
  // With 10 folders the table gets 63 chains, with 200 it is sized for 201: the one more is the
  // remote root.
  if (remote_folders < kReplicateFolderChains)
    folders_.reset_buckets(kReplicateFolderChains);
  else
    folders_.reset_for(remote_folders + 1);
  folders_.set(remote_root, true);
  for (FTP_ListingTable::Entry* e = remote_.oldest; e; e = e->next)
    if (e->value.kind == kFtpKindFolder) folders_.set(e->key, true);

  std::vector<ReplicateChange> changes;
  for (const LocalFile& file : local_) {
    if (!file_changed(file, local_root, remote_root)) continue;
    ReplicateChange change;
    change.path = file.path;
    change.size = file.size;
    changes.push_back(std::move(change));
  }
  // The folder names are in folders_ by now and all comparisons are done, so the listing can go
  // before the user is asked.
  remote_.clear();
  outcome_.changed = static_cast<int>(changes.size());
  if (changes.empty()) {
    // The stored table and date stay as they are on this path; the flag drops only the message.
    if (!job.flags.has(ReplicateFlag::NoUnchangedBox))
      report_->message("Replicate", replicate_wide("No files have changed since the last replication."));
    return true;
  }

  if (!job.flags.has(ReplicateFlag::Quiet)) {
    String prompt;
    prompt_build(&prompt);
    // The chooser marks its answer in the entries themselves, through their chosen field, which
    // the loop below reads.
    if (!chooser_->files_choose(prompt, changes)) {
      outcome_.cancelled = true;
      return false;
    }
    // The choice can take any length of time, and a server may close an idle connection meanwhile.
    if (!connection_ensure()) return false;
  }
  std::vector<ReplicateChange> chosen;
  for (ReplicateChange& change : changes) {
    if (change.chosen) {
      chosen.push_back(change);
    } else {
      // A file the user left out keeps counting as changed: it gets no
      // new date in the table.
      fresh.remove_entry(fresh.find_entry(change.path));
    }
  }
  outcome_.chosen = static_cast<int>(chosen.size());

  int counter = 0;
  // With every file unchecked this succeeds at once, and the state is still replaced, by a table
  // without those files.
  bool uploaded = files_upload(chosen, local_root, remote_root, &counter);
  outcome_.uploaded = counter;
  // One failed file keeps the whole old table. Files that did go up with a new date therefore
  // count as changed again in the next run.
  if (!uploaded) return false;
  state_.table.clear();
  state_.table.take_from(fresh);
  state_.date = DateTime();
  outcome_.state_replaced = true;
  if (job.flags.has(ReplicateFlag::ReportCount)) {
    String text;
    text.append_int_wide(counter);
    text.append_wide(u" files were successfully uploaded.");
    report_->message("Replicate", text);
  }
  return true;
}

// For "/www/img/new" with only "/www" known, the walk up collects "/www/img/new" and "/www/img",
// and the loop backwards creates "/www/img" first. The folder must begin with "/", as
// remote_path_join makes it, since the walk ends at "/" or at a known folder.
int32_t Replicator::remote_folder_ensure(const String& folder, String* report) {
  // The folder and the missing folders above it, outermost first: a server
  // makes one level at a time.
  std::vector<String> missing;
  String at = folder;
  while (!(at.length_wide() == 1 && at.w_str()[0] == u'/') && !folders_.get(at)) {
    missing.push_back(at);
    ftp_path_split_last(&at, nullptr);
  }
  int32_t result = kFtpSuccess;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // Marked as known before the outcome is seen, so a folder that cannot be created is tried and
    // reported once and not again for every file in it.
    folders_.set(*it, true);
    int32_t code = ftp_.folder_create(*it, nullptr);
    if (code == kFtpSuccess) continue;
    // The last failure wins; the deeper folders are tried even when one above them failed.
    result = code;
    replicate_report_append(report, u"Failed to create folder ");
    report->append_string(*it);
    report->append_wide(u"\r\n");
    if (const char* what = ftp_error_text(code)) report->append_string(replicate_wide(what));
  }
  return result;
}

// The client calls this during a transfer with the Replicator as data. Sizes are mapped to the
// current file's share of the whole: for files of 100 and 300 bytes, the second one half done
// gives 0.5 * 0.75 + 0.25 = 0.625. Without a total, the text is shown and the user's wish to stop
// is returned.
bool Replicator::upload_progress_callback(int64_t done, int64_t total, const char16_t* text, void* data) {
  Replicator* self = static_cast<Replicator*>(data);
  if (total > 0)
    return self->progress_->progress_fraction_set(
        static_cast<double>(done) / static_cast<double>(total) * self->progress_scale_ + self->progress_offset_);
  if (text) {
    String line;
    line.assign_wide(text);
    self->progress_->progress_text_set(line);
  }
  self->progress_->pump();
  return self->progress_->cancelled();
}

bool Replicator::files_upload(const std::vector<ReplicateChange>& files, const String& local_root,
                              const String& remote_root, int* counter) {
  // Before connection_ensure, so that an empty choice opens no connection.
  if (files.empty()) return true;
  if (!connection_ensure()) return false;
  // Gives the table its chains when no listing has set it up yet, since the folder lookups below
  // need them.
  if (folders_.chain_count() == 0) folders_.reset_buckets(kReplicateFolderChains);
  progress_->progress_begin(u"Upload", u"Calculating file sizes...");
  // The client belongs to the caller and would keep a pointer to this object, so the hook is
  // removed after the loop. From here to there, leave the loop with break and not with return.
  ftp_.progress = upload_progress_callback;
  ftp_.progress_data = this;
  int64_t total = 0;
  for (const ReplicateChange& file : files)
    if (file.size > 0) total += file.size;
  progress_->progress_heading_set(u"Uploading files...");
  progress_->pump();

  String report;
  String reason;  // the server's words of its first refusal
  int tried = 0, sent = 0, refused = 0;
  bool stopped = false, stopped_in_file = false;  // the user stopped (the file being sent)
  int64_t before = 0;
  for (const ReplicateChange& file : files) {
    int64_t size = file.size > 0 ? file.size : 0;
    progress_->progress_text_set(path_for_person(file.path));
    // Files that are all empty give a total of 0; the shares then stay 0 instead of dividing by
    // it.
    progress_offset_ = total > 0 ? static_cast<double>(before) / static_cast<double>(total) : 0;
    progress_scale_ = total > 0 ? static_cast<double>(size) / static_cast<double>(total) : 0;
    before += size;

    String remote = file.path;
    String log;
    bool joined = remote_path_join(&remote, local_root, remote_root);
    bool uploaded = false, lost = false, refusal = false;
    // Counted before the attempts, so that the files never reached are the list's size less tried:
    // a stop in the fourth of 10 leaves 6 untried.
    ++tried;
    if (joined) {
      String folder = remote;
      ftp_path_split_last(&folder, nullptr);
      remote_folder_ensure(folder, &report);
      // Uploaded all the same: the folder may be there after all.
      for (int attempt = 1; attempt <= kReplicateAttempts; ++attempt) {
        int32_t code = ftp_.file_upload(file.path, remote, &log);
        if (code == kFtpSuccess) {
          uploaded = true;
          break;
        }
        // A stop asked for is no failure to try again.
        if (code == kFtpAborted || progress_->cancelled()) break;
        // The server refused the file for good (a 5xx reply): asked again
        // it answers the same. The tries are for faults that pass.
        if (replicate_reply_is_refusal(ftp_.change_reply)) {
          // Only the first refusal's words are kept for the summary; later ones just raise the
          // count.
          if (refused++ == 0) reason = replicate_reason(ftp_.change_reply_line, ftp_.wire_code_page());
          refusal = true;
          break;
        }
        // No reconnect follows the last try, as this file has none left to use it.
        if (attempt < kReplicateAttempts && !connection_ensure()) {
          lost = true;
          break;
        }
      }
    } else {
      // Not below the local root: there is no remote path to upload it to.
      log.assign_wide(u">The file is not inside the local folder\r\n");
    }
    if (uploaded) {
      ++*counter;
      ++sent;
    } else {
      replicate_report_append(&report, u"Failed to upload ");
      report.append_string(path_for_person(file.path));
      report.append_wide(u"\r\n");
      report.append_string(log);
      // Without a connection the remaining files would fail in the same way, so the whole upload
      // ends and they count as untried.
      if (lost) {
        replicate_report_append(&report, u"Unable to reconnect.");
        break;
      }
    }
    if (progress_->cancelled()) {
      outcome_.cancelled = true;
      stopped = true;
      // A file that was uploaded or refused as the stop came is already in its own count; marking
      // it here too would take it off twice in the summary.
      stopped_in_file = !uploaded && !lost && !refusal;
      // The log of the broken transfer may already say so, and the report should not say it twice.
      if (!report.contains_wide_nocase(u"aborted")) replicate_report_append(&report, u"\r\nAborted by the user.");
      break;
    }
  }
  ftp_.progress = nullptr;
  ftp_.progress_data = nullptr;
  progress_->progress_end();
  outcome_.refused += refused;
  report.trim_left_whitespace_wide();
  report.trim_right_whitespace_wide();
  // The report decides the result. A failed file, a stop or a folder that could not be created
  // leaves text in it, so a run can return false although each file went up.
  if (report.is_empty()) return true;
  String text = replicate_wide("Errors occurred while uploading files.");
  text.append_wide(u"\r\n");
  replicate_upload_summary(&text, static_cast<int>(files.size()), sent, refused, reason,
                           static_cast<int>(files.size()) - tried, stopped_in_file, stopped);
  report_->report("Upload", text, report);
  return false;
}

// The FTP client's commands on the server's files and folders (see
// tw_ftp.h): creating, removing and deleting folders and files, whole trees
// included, and storing uploads from local files.
#include "net/tw_ftp.h"

#include <cstring>

#include "core/tw_codepage_convert.h"
#include "net/tw_dns.h"
#include "net/tw_ftp_internal.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "storage/tw_file.h"
#include "system/tw_person_paths.h"
#include "system/tw_ticks.h"

namespace {

// Uploads go in pieces this large: few enough calls that a big file moves
// at the speed of the link, while the progress still moves often.
constexpr int32_t kUploadPiece = 256 * 1024;
// How long an upload its user stopped waits for the server's final reply.
constexpr int32_t kStoppedUploadReplyMs = 2000;

}  // namespace

using ftp_detail::kKeepAliveIdleMs;
using ftp_detail::kKeepAliveIntervalMs;
using ftp_detail::log_widen_append;
using ftp_detail::narrow;
using ftp_detail::unsafe_in_command;
using ftp_detail::unsafe_in_command_wide;

int32_t FTP_ClientBase::path_command(const char* verb, const String& path, String* log, int32_t* reply,
                                     String* replies) {
  *reply = -1;
  change_reply = -1;
  change_reply_line.free();
  if (path.is_empty() || unsafe_in_command_wide(path)) return kFtpBadTargetPath;
  String wire, line, log8;
  if (!path_narrow(path, &wire)) return kFtpNoUtf8;
  line.format("%s %s\r\n", verb, wire.c_str());
  if (command_send(line, log ? &log8 : nullptr)) {
    *reply = reply_read(replies);
    log8.append_string(*replies);
    change_reply_note(*reply, *replies);
  }
  log_widen_append(log, log8, wire_code_page());
  return kFtpSuccess;
}

void FTP_ClientBase::change_reply_note(int32_t reply, const String& replies) {
  change_reply = reply;
  ftp_detail::reply_last_line(replies, &change_reply_line);
}

int32_t FTP_ClientBase::folder_create(const String& path, String* log) {
  int32_t reply;
  String replies;
  if (int32_t refused = path_command("MKD", path, log, &reply, &replies)) return refused;
  if (ftp_reply_is_positive(reply)) return kFtpSuccess;
  if (reply < 0) return kFtpNoFolder;
  // A folder that is there already is what was asked for. Servers word
  // that refusal each in their own way, so the server is asked: a folder
  // that can be entered exists.
  String wire, line, log8, target;
  path_narrow(path, &wire);
  path_resolve(wire, &target);
  bool exists = false;
  if (!working_folder.is_empty()) {
    line.format("CWD %s\r\n", target.c_str());
    exists = ftp_reply_is_positive(command(line, log ? &log8 : nullptr));
    if (exists && working_folder_return(log ? &log8 : nullptr) != kFtpSuccess) exists = false;
  } else if (target.data[0] != '/') {
    // Without a known folder to return to, the way back from a relative
    // folder is one CDUP for each of its names.
    line.format("CWD %s\r\n", target.c_str());
    exists = ftp_reply_is_positive(command(line, log ? &log8 : nullptr));
    int names = 0;
    for (int i = 0; i < target.length; ++i)
      if (target.data[i] != '/' && (i == 0 || target.data[i - 1] == '/')) ++names;
    for (int i = 0; exists && i < names; ++i)
      if (!ftp_reply_is_positive(command(String("CDUP\r\n"), log ? &log8 : nullptr))) exists = false;
  }
  log_widen_append(log, log8, wire_code_page());
  return exists ? kFtpSuccess : kFtpNoFolder;
}

int32_t FTP_ClientBase::folder_remove(const String& path, String* log) {
  int32_t reply;
  String replies;
  if (int32_t refused = path_command("RMD", path, log, &reply, &replies)) return refused;
  if (reply == 550) return kFtpPermissionDenied;
  return ftp_reply_is_positive(reply) ? kFtpSuccess : kFtpNoFolder;
}

int32_t FTP_ClientBase::file_delete(const String& path, String* log) {
  int32_t reply;
  String replies;
  if (int32_t refused = path_command("DELE", path, log, &reply, &replies)) return refused;
  if (reply == 550) return kFtpFileNotFound;
  return ftp_reply_is_positive(reply) ? kFtpSuccess : kFtpBadTargetPath;
}

int32_t FTP_ClientBase::folder_tree_delete(const String& path, String* log, FTP_ProgressCallback callback,
                                           void* callback_data) {
  if (callback && callback(0, 1, u"Examining folder...", callback_data)) return kFtpAborted;
  FTP_ListingTable table;
  table.reset_buckets(63);
  FTP_DirectoryEntry root;
  root.kind = kFtpKindFolder;
  table.set(path, root);
  if (int32_t result = folder_list(path, &table, nullptr, log)) return result;
  int64_t done = 0;
  for (FTP_ListingTable::Entry* e = table.oldest; e; e = e->next) {
    if (e->value.kind == kFtpKindFolder) continue;
    if (callback && callback(done, table.count, e->key.w_str(), callback_data)) return kFtpAborted;
    if (int32_t result = file_delete(e->key, log)) return result;
    ++done;
  }
  for (FTP_ListingTable::Entry* e = table.newest; e; e = e->previous) {
    if (e->value.kind != kFtpKindFolder) continue;
    if (callback && callback(done, table.count, e->key.w_str(), callback_data)) return kFtpAborted;
    if (int32_t result = folder_remove(e->key, log)) return result;
    ++done;
  }
  return kFtpSuccess;
}

bool FTP_ClientBase::upload_stop_asked(void* client) {
  FTP_ClientBase* self = static_cast<FTP_ClientBase*>(client);
  if (!self->progress || !self->progress(self->upload_done_, self->upload_size_, nullptr, self->progress_data))
    return false;
  self->upload_stopped_waiting_ = true;
  return true;
}

int32_t FTP_ClientBase::data_write(File* file, int64_t size) {
  if (int32_t result = after_data_connect(nullptr)) return result;
  String piece;
  upload_size_ = size;
  upload_stopped_waiting_ = false;
  // The stop asked while a send waits lives for this upload only.
  struct StopWhileWaiting {
    FTP_ClientBase* client;
    ~StopWhileWaiting() { client->data_send_stop = SendWaitStop(); }
  } scope{this};
  if (progress) data_send_stop = SendWaitStop{&FTP_ClientBase::upload_stop_asked, this};
  while (data.state & kSocketSendable) {
    int64_t position = file->position64();
    int64_t left = size - position;
    if (left <= 0) return kFtpSuccess;
    int n = left < kUploadPiece ? static_cast<int>(left) : kUploadPiece;
    char* buffer = piece.set_length(n);
    if (!file->read(buffer, n)) return kFtpReadFailed;
    upload_done_ = position;
    // A send gives up when no byte went out for the connection's time-out
    // (a server that stopped reading): the data socket then holds
    // WSAETIMEDOUT. A stop asked for while it waited ends it at once.
    if (!data_send(piece)) {
      if (upload_stopped_waiting_) return kFtpAborted;
      return data.last_error == WSAETIMEDOUT ? kFtpTransferTimedOut : kFtpSendFailed;
    }
    if (progress && progress(position + n, size, nullptr, progress_data)) {
      data_close();
      return kFtpAborted;
    }
  }
  return kFtpConnectionLost;
}

int32_t FTP_ClientBase::store(File* file, int64_t size, const String& remote, String* log) {
  // Files travel as they are: in ASCII mode servers rewrite line ends.
  if (!transfer_type_set('I', log)) {
    if (log) log->append(">The server refused binary mode (TYPE I)\r\n");
    return is_connected() ? kFtpCommandRejected : kFtpSendCommandFailed;
  }
  if (int32_t result = data_channel_open(log)) return result;
  control.keepalive_values_set(true, kKeepAliveIdleMs, kKeepAliveIntervalMs);
  String line, replies;
  line.format("STOR %s\r\n", remote.c_str());
  int32_t reply = -1;
  if (command_send(line, log)) {
    reply = reply_read(&replies);
    if (log) ftp_log_append(log, replies.data, replies.length);
    change_reply_note(reply, replies);
  }
  if (reply == 125 || reply == 150 || reply == 226 || reply == 250) {
    int32_t sent = data_write(file, size);
    // The end of the data must reach the server as an orderly close, or
    // the file's tail may be lost.
    if (sent == kFtpSuccess && !data_send_end()) {
      if (log) log->append(">The data connection did not close cleanly\r\n");
      sent = kFtpSendFailed;
    }
    control.keepalive_set(false);
    if (sent == kFtpTransferTimedOut && log) {
      int seconds = (data.timeout_ms + 999) / 1000;
      log->append_format(">The upload timed out: the server took no data for %d second%s\r\n", seconds,
                         seconds == 1 ? "" : "s");
    }
    if (sent == kFtpAborted && upload_stopped_waiting_ && log)
      log->append(">The upload was stopped while it waited for the server to take data\r\n");
    if (sent != kFtpSuccess && log)
      log->append_format(">Failed to upload file, code %d: %s\r\n", sent, ftp_error_text(sent));
    data_close();
    if (sent == kFtpTransferTimedOut) {
      // The server stopped taking the file; what it would still say on the
      // control connection is not waited for (it would cost another
      // time-out), and the session ends so that a next attempt starts
      // afresh.
      disconnect();
      return sent;
    }
    if (sent == kFtpAborted) {
      // Stopped by its user: the server's word on the file is waited for a
      // moment only (one that took no data may never give it), and without
      // it the session ends rather than keep the user waiting.
      int32_t timeout = control.timeout_ms;
      if (control.timeout_ms > kStoppedUploadReplyMs) control.timeout_ms = kStoppedUploadReplyMs;
      int32_t final_reply = reply == 226 || reply == 250 ? reply : reply_read(log);
      control.timeout_ms = timeout;
      if (final_reply < 0) disconnect();
      return sent;
    }
    // Only the server's final reply says that the whole file arrived.
    int32_t final_reply = reply;
    if (reply != 226 && reply != 250) {
      replies.free();
      final_reply = reply_read(&replies);
      if (log) ftp_log_append(log, replies.data, replies.length);
      change_reply_note(final_reply, replies);
    }
    if (sent != kFtpSuccess) return sent;
    if (final_reply < 0) return kFtpNoResponse;
    return final_reply >= 200 && final_reply < 300 ? kFtpSuccess : kFtpUploadFailed;
  }
  control.keepalive_set(false);
  data_close();
  if (reply == 553) return kFtpBadTargetPath;
  if (reply < 0) return kFtpSendCommandFailed;
  return kFtpCommandRejected;
}

int32_t FTP_ClientBase::file_upload(const String& local_path, const String& remote_path, String* log) {
  change_reply = -1;
  change_reply_line.free();
  String log8;
  int32_t result = kFtpSuccess;
  String remote;
  int code_page = wire_code_page();
  if (local_path.is_empty()) {
    log8.append(">Invalid source filename to store\r\n");
    result = kFtpBadSourcePath;
  } else if (unsafe_in_command_wide(remote_path)) {
    result = kFtpBadTargetPath;
  } else {
    File file;
    FileResult opened = file.open_w(local_path, kFileModeRead);
    if (opened != kFileSuccess) {
      // The path as its user knows it (the Linux path).
      String local8;
      narrow(path_for_person(local_path), &local8, code_page);
      log8.append_format(">Failed to open source file: %s\r\n%s\r\n", local8.c_str(), file_result_text(opened));
      result = kFtpNoTargetFile;
    } else {
      bool fits;
      if (remote_path.is_empty()) {
        // The local file's own name.
        String name = local_path;
        int cut = name.find_last_of_wide(u"\\/");
        if (cut >= 0) name.remove_left_wide(cut + 1);
        fits = path_narrow(name, &remote);
      } else {
        fits = path_narrow(remote_path, &remote);
      }
      if (!fits)
        result = kFtpNoUtf8;
      else if (remote.is_empty() || unsafe_in_command(remote))
        result = kFtpBadTargetPath;
      else
        result = store(&file, file.size64(), remote, log ? &log8 : nullptr);
    }
  }
  log_widen_append(log, log8, code_page);
  return result;
}

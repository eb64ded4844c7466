// The FTP client's data connection and listings (see tw_ftp.h): opening the
// passive data channel, reading what arrives on it within its bounds, and
// listing, walking and counting the server's folders.
#include "net/tw_ftp.h"

#include <cstring>

#include "core/tw_codepage_convert.h"
#include "net/tw_dns.h"
#include "net/tw_ftp_internal.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "storage/tw_file.h"
#include "system/tw_ticks.h"

namespace {

constexpr int32_t kListingPiece = 4906;

// Sends on a data connection give up when no byte went out for the
// socket's time-out (a server that stops reading must not hang an upload):
// the plain ones by their own waits (Socket::send_while_moving), the TLS
// ones by the session's socket writes, which take the time-out from here.
void send_timeout_set(Socket& socket) {
  DWORD ms = static_cast<DWORD>(socket.timeout_ms > 0 ? socket.timeout_ms : 0);
  winsock::setsockopt(socket.handle, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}

}  // namespace

using ftp_detail::kKeepAliveIdleMs;
using ftp_detail::kKeepAliveIntervalMs;
using ftp_detail::kUtf8;
using ftp_detail::log_widen_append;
using ftp_detail::unsafe_in_command;
using ftp_detail::unsafe_in_command_wide;
using ftp_detail::widen;

int32_t FTP_ClientBase::data_channel_open(String* log) {
  String replies;
  int32_t reply = command(String("PASV\r\n"), &replies);
  if (log) log->append_string(replies);
  if (reply != 227) return kFtpPasvFailed;
  int32_t port = 0;
  if (!ftp_pasv_port(replies, &port)) return kFtpPasvSyntax;
  // Only the port is taken: the data connection goes to the control
  // connection's peer, whatever address the reply names.
  IP_Address address = control.remote_address;
  if (!data.create()) return kFtpNoSocket;
  if (!data.connect(address, port)) {
    last_socket_error = data.last_error;
    if (log) {
      String where, text;
      address.to_text(&where);
      socket_error_text(&text, data.last_error);
      log->append_format(">Failed to connect to data channel %s port %d\r\n>%d: %s", where.c_str(), port,
                         data.last_error, text.c_str());
    }
    return kFtpDataConnectFailed;
  }
  send_timeout_set(data);
  return kFtpSuccess;
}

int32_t FTP_ClientBase::data_receive_all(bool (*consume)(void* context, const char* bytes, int n), void* context,
                                         int64_t expected, String* log) {
  if (log && expected > 0) log->append_format(">Fetching file %lld bytes\r\n", static_cast<long long>(expected));
  if (int32_t result = after_data_connect(log)) {
    data_close();
    return result;
  }
  control.keepalive_values_set(true, kKeepAliveIdleMs, kKeepAliveIntervalMs);
  int64_t total = 0;
  int32_t result = kFtpSuccess;
  bool sized = true;
  bool ended = false;  // the server ended the stream (not a time-out or an error)
  String piece;
  while (data.state & kSocketReceivable) {
    piece.clear_keep_buffer();
    int32_t got = data_receive(&piece, kListingPiece);
    if (got > 0 && piece.length > 0) {
      total += piece.length;
      if (!consume(context, piece.data, piece.length)) {
        result = kFtpReceiveFailed;
        sized = false;
        break;
      }
      if (expected > 0 && progress && progress(total, expected, nullptr, progress_data)) {
        result = kFtpAborted;
        sized = false;
        break;
      }
      continue;
    }
    // The end of the stream, or the server's reset after it: the final
    // reply says whether everything came.
    int32_t b = data.last_error;
    if (b == 0 || socket_error_is_reset(b)) {
      ended = true;
      break;
    }
    if (log) {
      String text;
      socket_error_text(&text, b);
      log->append_format(">Streaming data failed, winsock code %d: %s\r\n", b, text.c_str());
    }
    break;
  }
  if (sized && expected > 0 && total < expected) {
    if (log)
      log->append_format(">Connection dropped with only %lld of %lld bytes transferred\r\n",
                         static_cast<long long>(total), static_cast<long long>(expected));
    result = kFtpReceiveFailed;
  } else if (sized && expected <= 0 && !ended) {
    // A listing that stalled or broke off may be cut short.
    result = kFtpReceiveFailed;
  }
  control.keepalive_set(false);
  data_close();
  return result;
}

namespace {

bool ftp_sink_append(void* context, const char* bytes, int n) {
  static_cast<String*>(context)->append(bytes, n);
  return true;
}

bool ftp_sink_lines(void* context, const char* bytes, int n) {
  return static_cast<FTP_ListingSplitter*>(context)->add(bytes, n);
}

}  // namespace

int32_t FTP_ClientBase::data_read(String* sink, int64_t expected, String* log) {
  return data_receive_all(ftp_sink_append, sink, expected, log);
}

int32_t FTP_ClientBase::data_read_lines(PointerVector<String>* lines, String* log) {
  FTP_ListingSplitter splitter(lines);
  int32_t result = data_receive_all(ftp_sink_lines, &splitter, 0, log);
  if (result == kFtpSuccess) splitter.finish();
  if (log) {
    switch (splitter.bound_passed()) {
      case FTP_ListingSplitter::kTooManyBytes:
        log->append_format(">The listing is longer than %d bytes\r\n", kFtpListingByteLimit);
        break;
      case FTP_ListingSplitter::kTooManyLines:
        log->append_format(">The listing has more than %d entries\r\n", kFtpListingEntryLimit);
        break;
      case FTP_ListingSplitter::kLineTooLong:
        log->append_format(">A listing line is longer than %d bytes\r\n", kFtpListingLineLimit);
        break;
      default: break;
    }
  }
  if (splitter.bound_passed() != FTP_ListingSplitter::kWithinBounds) result = kFtpReceiveFailed;
  return result;
}

int32_t FTP_ClientBase::list_lines(const String& path, PointerVector<String>* lines, bool* facts, String* log) {
  lines->clear();
  *facts = false;
  if (unsafe_in_command(path)) return kFtpBadTargetPath;
  // Into the folder, then a listing without an argument: servers parse a
  // LIST argument in their own ways (blanks, options).
  bool changed = false;
  if (!path.is_empty() && !working_folder.is_empty()) {
    String line, target;
    path_resolve(path, &target);
    line.format("CWD %s\r\n", target.c_str());
    int32_t reply = command(line, log);
    if (reply < 0) return kFtpNoResponse;
    if (!ftp_reply_is_positive(reply)) return kFtpNoFolder;
    changed = true;
  }
  if (!transfer_type_set('A', log) && !is_connected()) return kFtpNoResponse;
  if (int32_t result = data_channel_open(log)) return result;
  *facts = has_mlsd;
  String line(has_mlsd ? "MLSD" : "LIST");
  if (!changed && !path.is_empty()) line.append_concat_list(" ", path.c_str());
  line.append("\r\n");
  if (!command_send(line, log)) {
    data_close();
    return kFtpSendCommandFailed;
  }
  String replies;
  int32_t reply = reply_read(&replies);
  if (log) log->append_string(replies);
  if (reply < 0) {
    data_close();
    return kFtpNoResponse;
  }
  if (reply >= 300) {
    data_close();
    return kFtpNoFolder;
  }
  int32_t result = data_read_lines(lines, log);
  // The transfer counts only when the server's final reply says it went
  // through.
  int32_t final_reply = reply_read(log);
  if (result != kFtpSuccess) {
    lines->clear();
    return result;
  }
  if (final_reply < 0) return kFtpNoResponse;
  if (final_reply < 200 || final_reply >= 300) {
    lines->clear();
    return kFtpCommandRejected;
  }
  return kFtpSuccess;
}

int32_t FTP_ClientBase::folder_entries(const String& path, FTP_EntryList* entries, String* log) {
  entries->clear();
  if (unsafe_in_command_wide(path)) return kFtpBadTargetPath;
  int code_page = wire_code_page();
  String wire, log8;
  if (!path_narrow(path, &wire)) return kFtpNoUtf8;
  PointerVector<String> lines;
  bool facts = false;
  int32_t result = list_lines(wire, &lines, &facts, log ? &log8 : nullptr);
  if (!wire.is_empty()) {
    int32_t back = working_folder_return(log ? &log8 : nullptr);
    if (result == kFtpSuccess) result = back;
  }
  if (result == kFtpSuccess) {
    ftp_listing_parse(lines, entries, facts);
    for (int i = 0; i < entries->count; ++i) {
      FTP_DirectoryEntry* e = entries->at(i);
      String wide;
      widen(e->name, &wide, code_page);
      String::swap(e->name, wide);
      widen(e->link_target, &wide, code_page);
      String::swap(e->link_target, wide);
    }
  } else {
    entries->clear();
  }
  log_widen_append(log, log8, code_page);
  return result;
}

int32_t FTP_ClientBase::list_walk(const String& path, int code_page, FTP_ListingTable* table, int64_t* total,
                                  int32_t* entry_count, String* log) {
  PointerVector<String> lines;
  bool facts = false;
  if (int32_t result = list_lines(path, &lines, &facts, log)) return result;
  FTP_EntryList entries;
  ftp_listing_parse(lines, &entries, facts);
  lines.clear();
  *entry_count += entries.count;
  if (*entry_count > kFtpListingEntryLimit) {
    if (log) log->append_format(">The listing has more than %d entries\r\n", kFtpListingEntryLimit);
    return kFtpReceiveFailed;
  }
  // The chains grow with the entries about to come, so that one large
  // folder does not fill a few long chains.
  table->reserve(50);
  if (table->count + entries.count > 3 * table->chain_count()) table->rehash(table->count + entries.count);
  String child, key;
  for (int i = 0; i < entries.count; ++i) {
    FTP_DirectoryEntry* e = entries.at(i);
    ftp_path_join(&child, path, e->name);
    widen(child, &key, code_page);
    if (progress && progress(0, 0, key.w_str(), progress_data)) {
      if (log) log->append("\r\nAborted by user.");
      return kFtpAborted;
    }
    FTP_DirectoryEntry stored;
    stored.size = e->size;
    stored.date = e->date;
    stored.kind = e->kind;
    widen(e->name, &stored.name, code_page);
    stored.link_target = e->link_target;
    if (code_page == kUtf8) widen(e->link_target, &stored.link_target, kUtf8);
    table->set(key, stored);
    if (e->kind == kFtpKindFolder) {
      String inner;
      int32_t result = list_walk(child, code_page, table, total, entry_count, log ? &inner : nullptr);
      if (result != kFtpSuccess) {
        if (log) log->append_string(inner);
        return result;
      }
    } else if (total) {
      *total += e->size;
    }
  }
  table->rehash_if_loaded(3, 1.2);
  return kFtpSuccess;
}

int32_t FTP_ClientBase::folder_list(const String& path, FTP_ListingTable* table, int64_t* total_bytes, String* log) {
  if (unsafe_in_command_wide(path)) return kFtpBadTargetPath;
  // Without UTF-8 the listing speaks the ANSI code page; a path it cannot
  // carry cannot be listed.
  int code_page = wire_code_page();
  String wire;
  if (!path_narrow(path, &wire)) return kFtpNoUtf8;
  String log8;
  int32_t entry_count = 0;
  int32_t result = list_walk(wire, code_page, table, total_bytes, &entry_count, log ? &log8 : nullptr);
  int32_t back = working_folder_return(log ? &log8 : nullptr);
  if (result == kFtpSuccess) result = back;
  log_widen_append(log, log8, code_page);
  return result;
}

int32_t FTP_ClientBase::folder_count(const String& path, int32_t* files, int32_t* folders, int64_t* total_bytes) {
  *files = 0;
  *folders = 0;
  if (total_bytes) *total_bytes = 0;
  FTP_ListingTable table;
  int32_t result = folder_list(path, &table, total_bytes, nullptr);
  CollectionPosition p;
  for (FTP_ListingTable::Entry* e = table.first_entry(p); e; e = table.next_entry(p))
    ++*(e->value.kind == kFtpKindFolder ? folders : files);
  return result;
}

// The FTP client (see tw_ftp.h).
#include "net/tw_ftp.h"

#include <cstring>

#include "core/tw_codepage_convert.h"
#include "net/tw_dns.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "storage/tw_file.h"
#include "system/tw_ticks.h"

template class HashTable<FTP_DirectoryEntry, String>;
template class PointerVector<FTP_DirectoryEntry>;

namespace {

constexpr int32_t kControlPort = 21;
constexpr int32_t kDataPort = 20;
constexpr int32_t kReplyPiece = 4096;
constexpr int32_t kListingPiece = 4906;
// Uploads go in pieces this large: few enough calls that a big file moves
// at the speed of the link, while the progress still moves often.
constexpr int32_t kUploadPiece = 256 * 1024;
// Keep-alive probes on the control connection while a transfer runs.
constexpr uint32_t kKeepAliveIdleMs = 10000;
constexpr uint32_t kKeepAliveIntervalMs = 1000;
constexpr int kUtf8 = 65001;
constexpr int kAnsi = 1252;
// SSL_get_error's value for a peer's close_notify.
constexpr int32_t kTlsErrorZeroReturn = 6;

// A name that would end a command line early, or be cut at a zero byte,
// can carry a second command: such names are refused before sending.
bool unsafe_in_command(const String& text) {
  return text.length > 0 && (memchr(text.data, '\r', text.length) || memchr(text.data, '\n', text.length) ||
                             memchr(text.data, 0, text.length));
}

bool unsafe_in_command_wide(const String& wide) {
  const char16_t* w = wide.w_str();
  for (int i = 0; i < wide.length_wide(); ++i)
    if (w[i] == u'\r' || w[i] == u'\n' || w[i] == 0) return true;
  return false;
}

// Waits until the socket has bytes to read or its peer closed, at most its
// time-out; false when the time ran out (WSAETIMEDOUT kept). The receive
// that follows then finds its bytes at once instead of polling in sleeps,
// which matters with a round trip per uploaded file.
bool wait_readable(Socket& socket) {
  if (socket.handle == INVALID_SOCKET) return true;
  WSAPOLLFD p{socket.handle, POLLIN, 0};
  if (WSAPoll(&p, 1, socket.timeout_ms < 0 ? 0 : socket.timeout_ms) != 0) return true;
  socket.last_error = WSAETIMEDOUT;
  return false;
}

// UTF-16 to the wire's code page ("?" for what it cannot carry).
void narrow(const String& wide, String* out, int code_page) {
  if (code_page == kUtf8) {
    ftp_utf8_from_wide(wide, out);
    return;
  }
  if (wide.is_empty() || !wide_string_to_multibyte(wide, out, code_page, "?", 0)) out->free();
}

// The wire's code page to UTF-16.
bool widen(const String& text, String* out, int code_page) {
  if (code_page == kUtf8) {
    ftp_utf8_to_wide(text, out);
    return true;
  }
  return string_to_wide(text, out, code_page);
}

// An 8-bit log in a code page appended to a UTF-16 log (which grows to
// twice the 8-bit bound).
void log_widen_append(String* log, const String& text, int code_page) {
  if (!log || text.is_empty() || log->length >= 2 * kFtpSessionLogLimit) return;
  String wide;
  if (widen(text, &wide, code_page)) log->append_string(wide);
}

// Blocking sends on a data connection give up after the socket's time-out
// (a server that stops reading must not hang an upload).
void send_timeout_set(Socket& socket) {
  DWORD ms = static_cast<DWORD>(socket.timeout_ms > 0 ? socket.timeout_ms : 0);
  winsock::setsockopt(socket.handle, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
}

}  // namespace

// ---- Texts and paths ----

void ftp_utf8_from_wide(const String& wide, String* out) {
  out->free();
  const char16_t* w = wide.w_str();
  int n = wide.length_wide();
  out->reserve(n + n / 2);
  for (int i = 0; i < n; ++i) {
    uint32_t c = w[i];
    if (c >= 0xF080 && c <= 0xF0FF) {
      out->append_char(static_cast<char>(c - 0xF000));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    char b[4];
    int k;
    if (c < 0x80) {
      b[0] = static_cast<char>(c);
      k = 1;
    } else if (c < 0x800) {
      b[0] = static_cast<char>(0xC0 | (c >> 6));
      b[1] = static_cast<char>(0x80 | (c & 0x3F));
      k = 2;
    } else if (c < 0x10000) {
      b[0] = static_cast<char>(0xE0 | (c >> 12));
      b[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      b[2] = static_cast<char>(0x80 | (c & 0x3F));
      k = 3;
    } else {
      b[0] = static_cast<char>(0xF0 | (c >> 18));
      b[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      b[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      b[3] = static_cast<char>(0x80 | (c & 0x3F));
      k = 4;
    }
    out->append(b, k);
  }
}

void ftp_utf8_to_wide(const String& bytes, String* out) {
  out->free();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data);
  int n = bytes.length;
  out->reserve_wide(n);
  for (int i = 0; i < n;) {
    uint32_t c = p[i];
    int k = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    bool valid = k > 0 && i + k <= n;
    uint32_t code = k == 1 ? c : k == 2 ? c & 0x1F : k == 3 ? c & 0x0F : c & 0x07;
    for (int j = 1; valid && j < k; ++j) {
      valid = (p[i + j] & 0xC0) == 0x80;
      code = code << 6 | (p[i + j] & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond U+10FFFF are no
    // UTF-8 either.
    if (valid && ((k == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
                  (k == 4 && (code < 0x10000 || code > 0x10FFFF))))
      valid = false;
    if (!valid) {
      out->append_wchar(static_cast<char16_t>(0xF000 + c));
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out->append_wchar(static_cast<char16_t>(0xD800 + (code >> 10)));
      out->append_wchar(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out->append_wchar(static_cast<char16_t>(code));
    }
    i += k;
  }
}

const char* ftp_error_text(int32_t code) {
  static const char* const kTexts[] = {"Success",
                                       "Illegal server name",
                                       "Illegal user name",
                                       "Illegal password",
                                       "Illegal source filepath",
                                       "Illegal target filepath",
                                       "Unable to resolve server IP address",
                                       "Failed to create socket",
                                       "Connection failed",
                                       "Server failed to greet properly",
                                       "Login failed",
                                       "File transfer rejected",
                                       "Failed to create target file",
                                       "Failed to send command",
                                       "PASV command failed",
                                       "PASV response syntax error",
                                       "Failed to connect to data transfer port",
                                       "Folder doesn't exist",
                                       "Failed to receive data from server",
                                       "Failed to send data to server",
                                       "The connection was lost while sending file",
                                       "Failed to read data from the source file",
                                       "An unknown error occurred",
                                       "File download failed",
                                       "File upload failed",
                                       "Aborted by the user",
                                       "No response from server",
                                       "Unable to create SSL session",
                                       "Unable to establish SSL connection",
                                       "Server refuses SSL",
                                       "Server does not support UTF-8 characters",
                                       "Permission denied",
                                       "The command was rejected with an error",
                                       "File not found or no access"};
  if (code < 0 || code >= static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0])) return nullptr;
  return kTexts[code];
}

void ftp_error_string_get(String* out, int32_t code) {
  out->free();
  if (const char* text = ftp_error_text(code)) multibyte_to_wide(text, INT_MAX, out, kAnsi);
}

void ftp_path_join(String* out, const String& folder, const String& name) {
  out->assign_string(folder);
  if (name.is_empty()) return;
  if (!folder.ends_with("/")) out->append_char('/');
  out->append_string(name);
}

void ftp_path_join_wide(String* out, const String& folder, const String& name) {
  out->assign_string(folder);
  if (name.is_empty()) return;
  if (!folder.ends_with_wide(u"/")) out->append_wchar(u'/');
  out->append_string(name);
}

void ftp_path_split_last(String* path, String* name) {
  int slash = path->find_wchar_reverse(u'/');
  if (name) {
    if (slash < 0)
      name->free();
    else
      name->assign_wide(path->w_str() + slash + 1, path->length_wide() - slash - 1);
  }
  if (slash >= 0) path->truncate_wide(slash);
  if (path->is_empty()) path->assign_wide(u"/");
}

// ---- The plain client ----

FTP_ClientBase::FTP_ClientBase() {
  control.remote_port = kControlPort;
  data.remote_port = kDataPort;
  timeout_set(kSocketDefaultTimeoutMs);
}

FTP_ClientBase::~FTP_ClientBase() = default;

int32_t FTP_ClientBase::control_receive(String* pending_bytes, int32_t max) {
  if (!wait_readable(control)) return 0;
  return control.receive_string(pending_bytes, max, kReceiveAppend);
}

int32_t FTP_ClientBase::data_receive(String* out, int32_t max) {
  if (!wait_readable(data)) return 0;
  return data.receive_string(out, max, kReceiveAppend);
}

bool FTP_ClientBase::control_send(const String& bytes) { return control.send(bytes.data, bytes.length); }

bool FTP_ClientBase::data_send(const String& bytes) { return data.send(bytes.data, bytes.length); }

void FTP_ClientBase::timeout_set(int32_t ms) {
  control.timeout_ms = ms;
  data.timeout_ms = ms;
}

void FTP_ClientBase::login_set(const char* host_name, const char* user_name, const char* user_password) {
  host = host_name;
  user = user_name;
  password = user_password;
}

int32_t FTP_ClientBase::connect(const char* host_name, const char* user_name, const char* user_password,
                                String* log) {
  login_set(host_name, user_name, user_password);
  return session_open(log);
}

void FTP_ClientBase::data_close() {
  before_data_close();
  data.close();
  after_data_close();
}

void FTP_ClientBase::disconnect() {
  before_control_close();
  control.close();
  after_control_close();
  data_close();
  pending.free();
  transfer_type = 0;
}

bool FTP_ClientBase::command_send(const String& line, String* log) {
  if (line.is_empty()) return false;
  if (log) {
    log->append_char('>');
    if (line.starts_with("PASS "))
      log->append("PASS *\r\n");
    else
      log->append_string(line);
  }
  if (control_send(line)) return true;
  if (log) log->append(">Failed to send command\r\n");
  return false;
}

int32_t FTP_ClientBase::command(const String& line, String* log) {
  if (!command_send(line, log)) return -1;
  return reply_read(log);
}

int32_t FTP_ClientBase::reply_read(String* log) {
  FTP_ReplyState state;
  int32_t& result = state.code;
  uint32_t start = GetTickCount();
  uint32_t limit = static_cast<uint32_t>(control.timeout_ms < 0 ? 0 : control.timeout_ms);
  for (;;) {
    int taken = ftp_reply_take(&pending, log, &state);
    if (taken == kFtpReplyComplete) return result;
    if (taken == kFtpReplyTooLong) {
      // What follows cannot be told apart from the next reply: the session
      // ends here.
      if (log)
        log->append_format(">The server's reply is longer than %d bytes (or one of its lines longer than %d)\r\n",
                           kFtpReplyLimit, kFtpReplyLineLimit);
      disconnect();
      return -1;
    }
    if (tick_count_elapsed(start) > limit) {
      if (log) log->append(">Timeout waiting for response\r\n");
      return -1;
    }
    if (control_receive(&pending, kReplyPiece) > 0) continue;
    int32_t b = control.last_error;
    if (log && b != 0 && b != WSAETIMEDOUT) {
      String text;
      socket_error_text(&text, b);
      log->append_format(">Socket error code %d: %s\r\n", b, text.c_str());
    }
    if (socket_error_is_reset(b) || control.is_closed()) {
      if (log) log->append(">The FTP control connection was dropped by the server\r\n");
      return result;
    }
  }
}

int32_t FTP_ClientBase::session_open(String* log) {
  disconnect();
  flags |= kFtpNotUtf8;
  last_socket_error = 0;
  working_folder.free();
  has_mlsd = false;
  if (host.is_empty()) {
    if (log) log->append(">No server name was specified.\r\n");
    return kFtpBadServerName;
  }
  if (user.is_empty()) {
    if (log) log->append(">No user name was specified.\r\n");
    return kFtpBadUserName;
  }
  // A line break in a login text would start a second command.
  if (unsafe_in_command(user)) return kFtpBadUserName;
  if (unsafe_in_command(password)) return kFtpBadPassword;
  if (dns_address_resolve(host, &server_address, 0, nullptr) != kDnsSuccess) return kFtpNoAddress;
  if (!control.create()) return kFtpNoSocket;
  if (!control.connect(server_address)) {
    last_socket_error = control.last_error;
    return kFtpConnectFailed;
  }
  if (reply_read(log) != 220) {
    disconnect();
    return kFtpNoGreeting;
  }
  connected_host = host;
  if (int32_t result = after_greeting(log)) {
    disconnect();
    return result;
  }
  String line;
  line.format("USER %s\r\n", user.c_str());
  int32_t reply = command(line, log);
  // 230 and 232: logged in without a password.
  if (reply == 331) {
    line.format("PASS %s\r\n", password.c_str());
    reply = command(line, log);
    line.free();
    if (log && !control_protected()) log->append(">The password was sent unencrypted: this connection has no TLS\r\n");
  }
  if (reply != 230 && reply != 232) {
    disconnect();
    return kFtpLoginFailed;
  }
  // What the server offers: MLSD gives exact names, sizes and times; UTF8
  // says that paths are UTF-8 even where "OPTS UTF8 ON" is refused.
  String features;
  bool utf8 = false;
  if (command(String("FEAT\r\n"), &features) == 211) ftp_features_parse(features, &has_mlsd, &utf8);
  if (log) log->append_string(features);
  if (!(flags & kFtpNeverUtf8)) {
    if (command(String("OPTS UTF8 ON\r\n"), log) == 200 || utf8)
      flags &= ~kFtpNotUtf8;
    else
      flags |= kFtpNotUtf8;
  }
  working_folder_learn(log);
  return kFtpSuccess;
}

void FTP_ClientBase::working_folder_learn(String* log) {
  String reply;
  int32_t code = command(String("PWD\r\n"), &reply);
  if (log) log->append_string(reply);
  if (code != 257 || !ftp_pwd_folder(reply, &working_folder) || working_folder.data[0] != '/' ||
      unsafe_in_command(working_folder))
    working_folder.free();
}

int32_t FTP_ClientBase::noop(String* log) {
  return ftp_reply_is_positive(command(String("NOOP\r\n"), log)) ? kFtpSuccess : kFtpUnknown;
}

int32_t FTP_ClientBase::folder_change(const String& path, String* log) {
  if (path.is_empty()) return kFtpSuccess;
  if (unsafe_in_command(path)) return kFtpBadTargetPath;
  String line;
  line.format("CWD %s\r\n", path.c_str());
  if (!ftp_reply_is_positive(command(line, log))) return kFtpNoFolder;
  current_folder = path;
  working_folder_learn(log);
  return kFtpSuccess;
}

int FTP_ClientBase::wire_code_page() const { return (flags & (kFtpNeverUtf8 | kFtpNotUtf8)) ? kAnsi : kUtf8; }

bool FTP_ClientBase::path_narrow(const String& path, String* out) const {
  int code_page = wire_code_page();
  narrow(path, out, code_page);
  if (code_page == kUtf8) return !out->is_empty() || path.is_empty();
  // A name the code page cannot carry would reach the server as another
  // name ("?" in its place).
  int marks = 0;
  for (int i = 0; i < out->length; ++i) marks += out->data[i] == '?';
  const char16_t* w = path.w_str();
  for (int i = 0; i < path.length_wide(); ++i) marks -= w[i] == u'?';
  return marks == 0;
}

void FTP_ClientBase::path_resolve(const String& path, String* out) const {
  if (working_folder.is_empty() || (path.length > 0 && path.data[0] == '/'))
    out->assign_string(path);
  else
    ftp_path_join(out, working_folder, path);
}

int32_t FTP_ClientBase::working_folder_return(String* log) {
  if (working_folder.is_empty()) return kFtpSuccess;
  String line;
  line.format("CWD %s\r\n", working_folder.c_str());
  return ftp_reply_is_positive(command(line, log)) ? kFtpSuccess : kFtpNoFolder;
}

bool FTP_ClientBase::transfer_type_set(char type, String* log) {
  if (transfer_type == type) return true;
  transfer_type = 0;
  String line;
  line.format("TYPE %c\r\n", type);
  if (!ftp_reply_is_positive(command(line, log))) return false;
  transfer_type = type;
  return true;
}

int32_t FTP_ClientBase::reconnect(String* log, bool* reconnected) {
  if (is_connected() && noop(log) == kFtpSuccess) {
    if (reconnected) *reconnected = false;
    return kFtpSuccess;
  }
  if (reconnected) *reconnected = true;
  disconnect();
  int32_t result = session_open(log);
  if (result == kFtpSuccess && !current_folder.is_empty()) {
    String folder = current_folder;
    folder_change(folder, log);
  }
  return result;
}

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

int32_t FTP_ClientBase::folder_list(const String& path, FTP_ListingTable* table, int64_t* total_bytes,
                                    String* log) {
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

int32_t FTP_ClientBase::path_command(const char* verb, const String& path, String* log, int32_t* reply,
                                     String* replies) {
  *reply = -1;
  if (path.is_empty() || unsafe_in_command_wide(path)) return kFtpBadTargetPath;
  String wire, line, log8;
  if (!path_narrow(path, &wire)) return kFtpNoUtf8;
  line.format("%s %s\r\n", verb, wire.c_str());
  if (command_send(line, log ? &log8 : nullptr)) {
    *reply = reply_read(replies);
    log8.append_string(*replies);
  }
  log_widen_append(log, log8, wire_code_page());
  return kFtpSuccess;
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

int32_t FTP_ClientBase::data_write(File* file, int64_t size) {
  if (int32_t result = after_data_connect(nullptr)) return result;
  String piece;
  while (data.state & kSocketSendable) {
    int64_t position = file->position64();
    int64_t left = size - position;
    if (left <= 0) return kFtpSuccess;
    int n = left < kUploadPiece ? static_cast<int>(left) : kUploadPiece;
    char* buffer = piece.set_length(n);
    if (!file->read(buffer, n)) return kFtpReadFailed;
    if (!data_send(piece)) return kFtpSendFailed;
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
  String line;
  line.format("STOR %s\r\n", remote.c_str());
  int32_t reply = command(line, log);
  if (reply == 125 || reply == 150 || reply == 226 || reply == 250) {
    int32_t sent = data_write(file, size);
    // The end of the data must reach the server as an orderly close, or
    // the file's tail may be lost.
    if (sent == kFtpSuccess && !data_send_end()) {
      if (log) log->append(">The data connection did not close cleanly\r\n");
      sent = kFtpSendFailed;
    }
    control.keepalive_set(false);
    if (sent != kFtpSuccess && log)
      log->append_format(">Failed to upload file, code %d: %s\r\n", sent, ftp_error_text(sent));
    data_close();
    // Only the server's final reply says that the whole file arrived.
    int32_t final_reply = reply == 226 || reply == 250 ? reply : reply_read(log);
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
      String local8;
      narrow(local_path, &local8, code_page);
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

// ---- TLS ----

FTP_Client::~FTP_Client() { disconnect(); }

int32_t FTP_Client::control_receive(String* pending_bytes, int32_t max) {
  if (!control_tls.connection) return FTP_ClientBase::control_receive(pending_bytes, max);
  String piece;
  int32_t got = control_tls.read(&piece, control.handle, control.timeout_ms);
  if (got > 0) pending_bytes->append_string(piece);
  control.last_error = got > 0 ? 0 : socket_last_error_get();
  if (control_tls.broken) control.close();
  return got;
}

int32_t FTP_Client::data_receive(String* out, int32_t max) {
  if (!data_tls.connection) return FTP_ClientBase::data_receive(out, max);
  String piece;
  int32_t got = data_tls.read(&piece, data.handle, data.timeout_ms);
  if (got > 0) out->append_string(piece);
  data.last_error = got > 0 ? 0 : socket_last_error_get();
  if (data_tls.broken) data.close();
  return got;
}

bool FTP_Client::control_send(const String& bytes) {
  if (!control_tls.connection) return FTP_ClientBase::control_send(bytes);
  if (control_tls.write(bytes) > 0) return true;
  if (control_tls.broken) control.close();
  return false;
}

bool FTP_Client::data_send(const String& bytes) {
  if (!data_tls.connection) return FTP_ClientBase::data_send(bytes);
  if (data_tls.write(bytes) > 0) return true;
  if (data_tls.broken) data.close();
  return false;
}

void FTP_Client::before_control_close() {
  if (!control_tls.broken) control_tls.shutdown();
}

void FTP_Client::after_control_close() {
  control_tls.close();
  protected_data = false;
}

void FTP_Client::before_data_close() {
  // After the server's close_notify ours still goes out: a connection
  // closed without it makes its TLS session unfit for resuming.
  if (!data_tls.broken || data_tls.last_error == kTlsErrorZeroReturn) data_tls.shutdown();
}

void FTP_Client::after_data_close() { data_tls.close(); }

bool FTP_Client::data_send_end() {
  if (!data_tls.connection) return true;
  if (data_tls.broken) return false;
  return data_tls.shutdown_and_drain(data.handle, data.timeout_ms);
}

int32_t FTP_Client::tls_start(String* log) {
  protected_data = false;
  if (control_tls_mode == kTlsDisabled) return kFtpSuccess;
  int32_t reply = command(String("AUTH TLS\r\n"), log);
  // Only a server that refuses TLS with a reply gets plain text, and only
  // when TLS is optional.
  if (reply != 234) return control_tls_mode == kTlsOptional && reply > 0 ? kFtpSuccess : kFtpTlsRefused;
  // A handshake that stalls ends with the reply time-out.
  socket_receive_timeout_set(control.handle, control.timeout_ms);
  bool certified = control_tls_mode == kTlsCertified;
  if (!control_tls.start(control.handle, log, connected_host.c_str(), certified)) return kFtpTlsFailed;
  if (certified && !control_tls.verify(log)) return kFtpTlsFailed;
  // Encrypted without a checked certificate: the log says what it was.
  if (!certified) control_tls.verify(log);
  int32_t pbsz = command(String("PBSZ 0\r\n"), log);
  int32_t prot = pbsz == 200 ? command(String("PROT P\r\n"), log) : pbsz;
  if (prot == 200) {
    protected_data = true;
    return kFtpSuccess;
  }
  return prot < 0 ? kFtpSendFailed : kFtpTlsRefused;
}

int32_t FTP_Client::tls_data_start(String* log) {
  if (!protected_data || data_tls_mode == kTlsDisabled) return kFtpSuccess;
  socket_receive_timeout_set(data.handle, data.timeout_ms);
  bool certified = data_tls_mode == kTlsCertified;
  // The data connection resumes the control connection's TLS session:
  // many servers refuse data connections that do not (a stranger could
  // otherwise take over the transfer).
  if (!data_tls.start_resuming(data.handle, log, connected_host.c_str(), certified, control_tls)) return kFtpTlsFailed;
  if (certified && !data_tls.verify(nullptr)) return kFtpTlsFailed;
  return kFtpSuccess;
}

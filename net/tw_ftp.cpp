// The FTP client (see tw_ftp.h): texts and paths, the control session on the
// plain connection, and the TLS layer. Listings are in tw_ftp_listing.cpp,
// file and folder commands and uploads in tw_ftp_files.cpp.
#include "net/tw_ftp.h"

#include <cstring>

#include "core/tw_codepage_convert.h"
#include "net/tw_dns.h"
#include "net/tw_ftp_internal.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "storage/tw_file.h"
#include "system/tw_ticks.h"

// Runs an FTP session over a control and a data socket and converts texts and paths between UTF-16
// and the bytes on the wire. session_open drops any earlier session, connects, reads the greeting,
// logs in and then learns the server's features and working folder. Commands leave through
// control_send, and reply_read gathers bytes from control_receive in pending until a whole reply
// is there. FTP_Client replaces the send, receive and close steps: they go through TLS once a TLS
// connection exists and fall back to the plain ones otherwise. Results are kFtp codes, while raw
// replies are server numbers or -1.
template class HashTable<FTP_DirectoryEntry, String>;
template class PointerVector<FTP_DirectoryEntry>;

namespace {

constexpr int32_t kControlPort = 21;
constexpr int32_t kDataPort = 20;
constexpr int32_t kReplyPiece = 4096;
constexpr int kAnsi = 1252;
// SSL_get_error's value for a peer's close_notify.
constexpr int32_t kTlsErrorZeroReturn = 6;

// Waits until the socket has bytes to read or its peer closed, at most its
// time-out; false when the time ran out (WSAETIMEDOUT kept). The receive
// that follows then finds its bytes at once instead of polling in sleeps,
// which matters with a round trip per uploaded file.
bool wait_readable(Socket& socket) {
  // Reports readable, so that the receive call itself runs into the invalid handle and sets the
  // error.
  if (socket.handle == INVALID_SOCKET) return true;
  WSAPOLLFD p{socket.handle, POLLIN, 0};
  // WSAPoll returns 0 only when the time ran out; a ready socket and a failed poll both go on to
  // the receive, which tells them apart. A negative time-out would make WSAPoll wait forever,
  // hence the clamp to 0.
  if (WSAPoll(&p, 1, socket.timeout_ms < 0 ? 0 : socket.timeout_ms) != 0) return true;
  socket.last_error = WSAETIMEDOUT;
  return false;
}

}  // namespace

using ftp_detail::kUtf8;
using ftp_detail::narrow;
using ftp_detail::unsafe_in_command;

// ---- Texts and paths ----

void ftp_utf8_from_wide(const String& wide, String* out) {
  out->free();
  const char16_t* w = wide.w_str();
  int n = wide.length_wide();
  out->reserve(n + n / 2);
  for (int i = 0; i < n; ++i) {
    uint32_t c = w[i];
    // Undoes the mapping of ftp_utf8_to_wide: U+F0E9 stands for the raw byte E9 that was no valid
    // UTF-8 in a server's name, and goes back as that one byte. Without this such a file could be
    // listed but not addressed.
    if (c >= 0xF080 && c <= 0xF0FF) {
      out->append_char(static_cast<char>(c - 0xF000));
      continue;
    }
    // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The extra ++i steps over the second half.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner has no UTF-8 form and becomes the replacement character.
      c = 0xFFFD;
    }
    char b[4];
    out->append(b, utf8_encode(c, b));
  }
}

void ftp_utf8_to_wide(const String& bytes, String* out) {
  out->free();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data);
  int n = bytes.length;
  out->reserve_wide(n);
  for (int i = 0; i < n;) {
    uint32_t c = p[i];
    // Sequence length from the lead byte. 0 marks bytes that cannot start a character:
    // continuation bytes 80 to BF, C0 and C1 (only overlong forms) and F5 upwards.
    int k = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // A sequence cut off by the end of the text is invalid, which also keeps the loop below inside
    // the buffer.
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
      // Only the lead byte is consumed, so decoding picks up again at the very next byte: E9 41
      // becomes U+F0E9 and then "A". Bytes below 80 are always valid, so the result stays within
      // U+F080 to U+F0FF, the range ftp_utf8_from_wide turns back.
      out->append_wchar(static_cast<char16_t>(0xF000 + c));
      ++i;
      continue;
    }
    // Splits into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits give D83D
    // and lower ten DE00.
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
  // The result code is the index into this table, so the order is fixed and a new text must stand
  // at its code's number.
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
                                       "File not found or no access",
                                       "The password holds characters this server cannot take",
                                       "The transfer timed out"};
  if (code < 0 || code >= static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0])) return nullptr;
  return kTexts[code];
}

void ftp_error_string_get(String* out, int32_t code) {
  out->free();
  // A code without a text leaves the output empty.
  if (const char* text = ftp_error_text(code)) multibyte_to_wide(text, INT_MAX, out, kAnsi);
}

void ftp_path_join(String* out, const String& folder, const String& name) {
  out->assign_string(folder);
  // An empty name yields the folder as it is, without a slash added; path_resolve gets the working
  // folder itself this way.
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

// Splits at the last slash: "/a/b" becomes "/a" and "b", and "/a" becomes "/" and "a". A path
// without a slash stays whole and gives an empty name. The name, which may be null, is taken
// before the path is cut.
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
  // A time-out returns 0 with WSAETIMEDOUT in last_error, which reply_read takes as a reason to go
  // on until its own limit.
  if (!wait_readable(control)) return 0;
  return control.receive_string(pending_bytes, max, kReceiveAppend);
}

int32_t FTP_ClientBase::data_receive(String* out, int32_t max) {
  if (!wait_readable(data)) return 0;
  return data.receive_string(out, max, kReceiveAppend);
}

bool FTP_ClientBase::control_send(const String& bytes) { return control.send(bytes.data, bytes.length); }

bool FTP_ClientBase::data_send(const String& bytes) {
  // An upload ends when the server has taken nothing for the time-out, or
  // at once when its user stops it meanwhile.
  return data.send_while_moving(bytes.data, bytes.length, data.timeout_ms, data_send_stop);
}

void FTP_ClientBase::timeout_set(int32_t ms) {
  control.timeout_ms = ms;
  data.timeout_ms = ms;
}

void FTP_ClientBase::login_set(const char* host_name, const char* user_name, const char* user_password) {
  host = host_name;
  user = user_name;
  password = user_password;
  // password_encode prefers a wide password beyond ASCII, so one left from an earlier login would
  // be sent in place of the new one. A caller that needs a wide password has to set it after this
  // call.
  password_wide.free();
}

int32_t FTP_ClientBase::connect(const char* host_name, const char* user_name, const char* user_password, String* log) {
  login_set(host_name, user_name, user_password);
  return session_open(log);
}

void FTP_ClientBase::data_close() {
  // The hooks enclose the socket's close: a TLS shutdown still needs the open socket, and the TLS
  // state is released only afterwards.
  before_data_close();
  data.close();
  after_data_close();
}

void FTP_ClientBase::disconnect() {
  before_control_close();
  control.close();
  after_control_close();
  data_close();
  // Bytes left from the old session would otherwise be read as the next server's greeting.
  pending.free();
  // A new session starts with the server's own default type, so transfer_type_set has to send TYPE
  // again. Host, login and current_folder survive, since reconnect needs them.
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
  // -1 cannot be mistaken for a server's reply number, so callers comparing codes treat a failed
  // send as a refusal.
  if (!command_send(line, log)) return -1;
  return reply_read(log);
}

// Returns the server's reply code, or -1 on a time-out or an oversized reply. When the connection
// drops, it returns whatever code the state holds by then.
int32_t FTP_ClientBase::reply_read(String* log) {
  FTP_ReplyState state;
  int32_t& result = state.code;
  uint32_t start = GetTickCount();
  uint32_t limit = static_cast<uint32_t>(control.timeout_ms < 0 ? 0 : control.timeout_ms);
  for (;;) {
    // Tried before any receive, because the last one may have brought more than one reply; the
    // rest waits in pending.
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
    // The clock covers the whole reply and does not restart with each piece, so a server sending
    // in drips cannot hold the caller for ever. It is checked between receives only: with 30000
    // ms, a plain receive begun at 29000 may itself wait 30000 more.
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
    // Other errors, a time-out among them, lead back into the loop until the limit above is
    // passed.
    if (socket_error_is_reset(b) || control.is_closed()) {
      if (log) log->append(">The FTP control connection was dropped by the server\r\n");
      return result;
    }
  }
}

int32_t FTP_ClientBase::session_open(String* log) {
  // Ends an earlier session first, so its pending bytes and transfer type do not leak into this
  // one.
  disconnect();
  // Paths count as code page 1252 until the server has shown after the login that it takes UTF-8.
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
  // Must be set before the hook below: the TLS start passes this name on for the certificate
  // check.
  connected_host = host;
  // Runs before USER and PASS, so that a derived client can encrypt the connection before the
  // login goes out. A result other than 0 ends the session.
  if (int32_t result = after_greeting(log)) {
    disconnect();
    return result;
  }
  String password_bytes;
  // Done before USER: a password that cannot be sent ends the session without a login attempt.
  if (int32_t result = password_encode(&password_bytes, log)) {
    disconnect();
    return result;
  }
  String line;
  line.format("USER %s\r\n", user.c_str());
  int32_t reply = command(line, log);
  // 230 and 232: logged in without a password.
  if (reply == 331) {
    line.format("PASS %s\r\n", password_bytes.c_str());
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
  // With kFtpNeverUtf8 the command is not sent and kFtpNotUtf8 stays set from above.
  if (!(flags & kFtpNeverUtf8)) {
    // The command stands first in the condition, so it is sent even when FEAT already announced
    // UTF8.
    if (command(String("OPTS UTF8 ON\r\n"), log) == 200 || utf8)
      flags &= ~kFtpNotUtf8;
    else
      flags |= kFtpNotUtf8;
  }
  working_folder_learn(log);
  return kFtpSuccess;
}

// Chooses the password's bytes: the narrow password when there is no wide one or it is pure ASCII,
// else UTF-8 if the server announces it, else code page 1252 if that loses nothing. U+00E9 goes
// out as C3 A9 or as E9; a Chinese character without UTF8 ends in kFtpPasswordUnsendable. Each
// converted form is checked again for bytes that are unsafe in a command.
int32_t FTP_ClientBase::password_encode(String* out, String* log) {
  out->assign_string(password);
  bool ascii = true;
  const char16_t* w = password_wide.w_str();
  for (int i = 0; i < password_wide.length_wide(); ++i) ascii = ascii && w[i] < 0x80;
  if (password_wide.is_empty() || ascii) return kFtpSuccess;
  // What the server takes is asked before the login (servers answer FEAT
  // then too); a server that does not answer is taken to lack UTF8.
  String features;
  // Kept local: session_open asks FEAT again after the login and takes the session's settings from
  // that answer.
  bool mlsd = false, utf8 = false;
  if (command(String("FEAT\r\n"), &features) == 211) ftp_features_parse(features, &mlsd, &utf8);
  if (log) log->append_string(features);
  if (utf8 && wide_string_to_multibyte(password_wide, out, kUtf8, nullptr, 0) && !out->is_empty() &&
      !unsafe_in_command(*out)) {
    if (log)
      log->append(">The password holds characters beyond ASCII: it is sent in UTF-8, which the server announces\r\n");
    return kFtpSuccess;
  }
  // The ANSI code page, when it holds every character.
  String back;
  // Converting back and comparing exposes substituted characters: a "?" put in for an unmappable
  // one does not return as the original.
  if (wide_string_to_multibyte(password_wide, out, kAnsi, nullptr, 0) &&
      multibyte_to_wide(out->data, out->length, &back, kAnsi) && back.equals_string_wide(password_wide) &&
      !unsafe_in_command(*out)) {
    if (log)
      log->append(">The password holds characters beyond ASCII: it is sent in the Windows Latin code page (1252), "
                  "since the server does not announce UTF8\r\n");
    return kFtpSuccess;
  }
  out->free();
  if (log)
    log->append(">The password holds characters outside the Windows Latin code page (1252), and the server does not "
                "announce UTF8: it was not sent\r\n");
  return kFtpPasswordUnsendable;
}

void FTP_ClientBase::working_folder_learn(String* log) {
  String reply;
  int32_t code = command(String("PWD\r\n"), &reply);
  if (log) log->append_string(reply);
  // Only an absolute folder that can be put into a command is kept. Otherwise working_folder is
  // empty, and path_resolve then passes relative paths on unchanged.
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
  // current_folder holds the path as the caller gave it, for reconnect to enter again;
  // working_folder holds what the server then reports.
  current_folder = path;
  working_folder_learn(log);
  return kFtpSuccess;
}

// UTF-8 needs both flags clear; either of them alone selects code page 1252.
int FTP_ClientBase::wire_code_page() const { return (flags & (kFtpNeverUtf8 | kFtpNotUtf8)) ? kAnsi : kUtf8; }

bool FTP_ClientBase::path_narrow(const String& path, String* out) const {
  int code_page = wire_code_page();
  narrow(path, out, code_page);
  // With UTF-8 only a conversion that yields nothing from a non-empty path counts as a failure.
  if (code_page == kUtf8) return !out->is_empty() || path.is_empty();
  // A name the code page cannot carry would reach the server as another
  // name ("?" in its place).
  int marks = 0;
  // Compares the number of question marks before and after: "a?b" gives 1 - 1 = 0 and passes,
  // while "a" with a Chinese character becomes "a?", gives 1 - 0 and is refused.
  for (int i = 0; i < out->length; ++i) marks += out->data[i] == '?';
  const char16_t* w = path.w_str();
  for (int i = 0; i < path.length_wide(); ++i) marks -= w[i] == u'?';
  return marks == 0;
}

// With the working folder "/pub", "a/b" becomes "/pub/a/b", while "/a" stays as it is.
void FTP_ClientBase::path_resolve(const String& path, String* out) const {
  if (working_folder.is_empty() || (path.length > 0 && path.data[0] == '/'))
    out->assign_string(path);
  else
    ftp_path_join(out, working_folder, path);
}

int32_t FTP_ClientBase::working_folder_return(String* log) {
  // With no known folder there is nowhere to return to, and that counts as success.
  if (working_folder.is_empty()) return kFtpSuccess;
  String line;
  line.format("CWD %s\r\n", working_folder.c_str());
  return ftp_reply_is_positive(command(line, log)) ? kFtpSuccess : kFtpNoFolder;
}

bool FTP_ClientBase::transfer_type_set(char type, String* log) {
  if (transfer_type == type) return true;
  // Cleared before the command: after a refusal or a lost reply the server's type is unknown, and
  // the next call must send TYPE again.
  transfer_type = 0;
  String line;
  line.format("TYPE %c\r\n", type);
  if (!ftp_reply_is_positive(command(line, log))) return false;
  transfer_type = type;
  return true;
}

int32_t FTP_ClientBase::reconnect(String* log, bool* reconnected) {
  // An open socket alone proves little, so a NOOP has to be answered before the session is reused.
  if (is_connected() && noop(log) == kFtpSuccess) {
    if (reconnected) *reconnected = false;
    return kFtpSuccess;
  }
  // Set before the outcome is known, so it is true even when the new session fails.
  if (reconnected) *reconnected = true;
  disconnect();
  int32_t result = session_open(log);
  if (result == kFtpSuccess && !current_folder.is_empty()) {
    // folder_change takes its path by reference and assigns it to current_folder; the copy keeps
    // the two apart.
    String folder = current_folder;
    folder_change(folder, log);
  }
  return result;
}
// ---- TLS ----

FTP_Client::~FTP_Client() { disconnect(); }

int32_t FTP_Client::control_receive(String* pending_bytes, int32_t max) {
  if (!control_tls.connection) return FTP_ClientBase::control_receive(pending_bytes, max);
  String piece;
  int32_t got = control_tls.read(&piece, control.handle, control.timeout_ms);
  if (got > 0) pending_bytes->append_string(piece);
  // Fills the same field as a plain receive, so reply_read needs no knowledge of TLS.
  control.last_error = got > 0 ? 0 : socket_last_error_get();
  // Closing the socket makes is_closed true, which ends the wait in reply_read.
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
  // Zero counts as a failure too, but only a broken TLS connection closes the socket.
  if (control_tls.write(bytes) > 0) return true;
  if (control_tls.broken) control.close();
  return false;
}

bool FTP_Client::data_send(const String& bytes) {
  if (!data_tls.connection) return FTP_ClientBase::data_send(bytes);
  data_tls.write_stop = data_send_stop;
  int32_t written = data_tls.write(bytes);
  // The stop function is lent for this one write and withdrawn at once, so later TLS traffic does
  // not call it.
  data_tls.write_stop = SendWaitStop();
  if (written > 0) return true;
  // A send that ran out of the socket's time-out, or was stopped while it
  // waited, says so, as a plain one does.
  int32_t system = socket_last_error_get();
  // The system error is read before this close and stored after it, so that closing cannot
  // overwrite the reason.
  if (data_tls.broken) data.close();
  if (system == WSAETIMEDOUT || system == WSAEINTR) data.last_error = system;
  return false;
}

void FTP_Client::before_control_close() {
  // On a broken connection no close_notify is attempted.
  if (!control_tls.broken) control_tls.shutdown();
}

void FTP_Client::after_control_close() {
  control_tls.close();
  // Protection is agreed for each control session; the next one must have PROT P accepted again
  // before tls_data_start encrypts.
  protected_data = false;
}

void FTP_Client::before_data_close() {
  // After the server's close_notify ours still goes out: a connection
  // closed without it makes its TLS session unfit for resuming.
  if (!data_tls.broken || data_tls.last_error == kTlsErrorZeroReturn) data_tls.shutdown();
}

void FTP_Client::after_data_close() { data_tls.close(); }

// Ends the sending side of a data connection. A plain one needs nothing and reports true, a broken
// TLS one reports false, and otherwise the result is that of a shutdown and drain bounded by the
// time-out.
bool FTP_Client::data_send_end() {
  if (!data_tls.connection) return true;
  if (data_tls.broken) return false;
  return data_tls.shutdown_and_drain(data.handle, data.timeout_ms);
}

// Negotiates TLS on the control connection and then protection for data connections. Success does
// not always mean encryption: with TLS disabled, or optional and refused, the session goes on in
// plain text and protected_data stays false.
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
  // Only the certified mode makes the check decisive; the call below ignores its result.
  if (certified && !control_tls.verify(log)) return kFtpTlsFailed;
  // Encrypted without a checked certificate: the log says what it was.
  if (!certified) control_tls.verify(log);
  int32_t pbsz = command(String("PBSZ 0\r\n"), log);
  // PROT is valid only after PBSZ. If PBSZ fails, its reply stands in for PROT's, so that the
  // return below can tell a lost connection (-1) from a refusal.
  int32_t prot = pbsz == 200 ? command(String("PROT P\r\n"), log) : pbsz;
  if (prot == 200) {
    protected_data = true;
    return kFtpSuccess;
  }
  // Optional TLS does not help here: once AUTH TLS was accepted, refused data protection ends in
  // an error instead of plain transfers.
  return prot < 0 ? kFtpSendFailed : kFtpTlsRefused;
}

int32_t FTP_Client::tls_data_start(String* log) {
  // Data connections are encrypted only after PROT P was accepted; otherwise success means that
  // the transfer stays plain.
  if (!protected_data || data_tls_mode == kTlsDisabled) return kFtpSuccess;
  socket_receive_timeout_set(data.handle, data.timeout_ms);
  bool certified = data_tls_mode == kTlsCertified;
  // The data connection resumes the control connection's TLS session:
  // many servers refuse data connections that do not (a stranger could
  // otherwise take over the transfer).
  if (!data_tls.start_resuming(data.handle, log, connected_host.c_str(), certified, control_tls)) return kFtpTlsFailed;
  // No log is passed, so the certificate check adds nothing to the log for each transfer.
  if (certified && !data_tls.verify(nullptr)) return kFtpTlsFailed;
  return kFtpSuccess;
}

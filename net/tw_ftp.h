// The FTP client: passive-mode FTP over one control connection and one data
// connection at a time, optionally protected by explicit TLS ("AUTH TLS").
// Replicate lists the remote tree, creates folders and uploads through it;
// the remote folder tools list, create and delete; the server test connects.
// Everything is synchronous on the caller's thread; every operation returns
// an FTP result code (0 success; ftp_error_text) and can append to a session
// log, in which the client's own lines begin with ">" and a password is
// logged as "PASS *". With TLS, every data connection resumes the control
// connection's TLS session (servers may insist on it) and ends in order
// (close_notify both ways), so that no byte of an upload is lost to a reset.
//
// Paths handed to the public operations are UTF-16; on the wire the client
// speaks UTF-8 (after "OPTS UTF8 ON") and falls back to the ANSI code page
// for listings when the server did not accept UTF-8.
//
// In UTF-8 every byte of a name travels: a byte that is no part of UTF-8
// in a name the server sends becomes the character U+F000 + the byte (as
// the file layer shows such bytes of local names), and such a character
// goes to the server as its byte, so a file named with it goes up under its
// own name.
//
// Paths handed to the public operations are UTF-16. On the wire one code
// page serves the whole session, every command and every listing: UTF-8
// when the server accepts "OPTS UTF8 ON" or announces UTF8 in its FEAT
// reply, else the ANSI code page (a name it cannot carry is refused with
// 30). Files travel in binary mode (TYPE I); listings in ASCII mode.
//
// A folder is listed by changing into it and listing without an argument
// (MLSD where the server's FEAT reply offers it, else LIST), so that no
// server's parsing of arguments (blanks, leading "-") decides what is
// listed; the session returns to its folder afterwards.
//
// What a server sends cannot steer the client: the data connection always
// goes to the control connection's peer (a PASV reply gives only the port),
// names holding CR, LF or NUL are refused before any command goes out, and
// listing names holding "/" are dropped. Everything it sends is bounded: a
// reply line, a whole reply, a listing's bytes and entries, and the session
// log; a bound reached is an error, never a cut result reported as success.
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_element_types.h"
#include "core/tw_hashtable.h"
#include "core/tw_list.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"
#include "net/tw_socket.h"
#include "net/tw_ssl.h"

class File;

// The bounds on what a server sends.
constexpr int32_t kFtpReplyLineLimit = 16384;        // one reply line
constexpr int32_t kFtpReplyLimit = 1 << 20;          // one reply, all its lines
constexpr int32_t kFtpListingByteLimit = 64 << 20;   // one folder's listing
constexpr int32_t kFtpListingEntryLimit = 1000000;   // the entries of one listing operation
constexpr int32_t kFtpListingLineLimit = 65536;      // one listing line
constexpr int32_t kFtpSessionLogLimit = 16 << 20;    // the bytes a session log grows to
// The line the log ends with once it is full.
constexpr char kFtpLogFullLine[] = ">The session log is full; later lines are left out\r\n";

// One entry of a folder listing.
struct FTP_DirectoryEntry {
  String name;  // UTF-16 once converted; 8-bit as parsed
  int64_t size = 0;
  DateTime date = DateTime::none();
  int32_t kind = 0;  // 0 file, 1 folder, 2 symbolic link
  String link_target;

  // Parses one listing line (DOS or Unix form); true when the date and
  // time are valid and the name is not empty.
  bool parse(const char* line, int length);
  // Parses one MLSD line ("fact=value;...; name"); true for a file, a
  // folder or a link with a name (the folder itself and its parent are not
  // entries). The date is the modify fact (UTC), none without it.
  bool parse_facts(const char* line, int length);
};
TW_ELEMENT_TYPE_NAME(FTP_DirectoryEntry, "struct FTP_DirectoryEntry");

constexpr int32_t kFtpKindFile = 0;
constexpr int32_t kFtpKindFolder = 1;
constexpr int32_t kFtpKindLink = 2;

// The whole-tree listing: entries keyed by their full remote path (UTF-16,
// folders joined with "/"), parents before their children.
using FTP_ListingTable = HashTable<FTP_DirectoryEntry, String>;
using FTP_EntryList = PointerVector<FTP_DirectoryEntry>;

// ---- Result codes ----
constexpr int32_t kFtpSuccess = 0;
constexpr int32_t kFtpBadServerName = 1;
constexpr int32_t kFtpBadUserName = 2;
constexpr int32_t kFtpBadPassword = 3;
constexpr int32_t kFtpBadSourcePath = 4;
constexpr int32_t kFtpBadTargetPath = 5;
constexpr int32_t kFtpNoAddress = 6;
constexpr int32_t kFtpNoSocket = 7;
constexpr int32_t kFtpConnectFailed = 8;
constexpr int32_t kFtpNoGreeting = 9;
constexpr int32_t kFtpLoginFailed = 10;
constexpr int32_t kFtpTransferRejected = 11;
constexpr int32_t kFtpNoTargetFile = 12;
constexpr int32_t kFtpSendCommandFailed = 13;
constexpr int32_t kFtpPasvFailed = 14;
constexpr int32_t kFtpPasvSyntax = 15;
constexpr int32_t kFtpDataConnectFailed = 16;
constexpr int32_t kFtpNoFolder = 17;
constexpr int32_t kFtpReceiveFailed = 18;
constexpr int32_t kFtpSendFailed = 19;
constexpr int32_t kFtpConnectionLost = 20;
constexpr int32_t kFtpReadFailed = 21;
constexpr int32_t kFtpUnknown = 22;
constexpr int32_t kFtpDownloadFailed = 23;
constexpr int32_t kFtpUploadFailed = 24;
constexpr int32_t kFtpAborted = 25;
constexpr int32_t kFtpNoResponse = 26;
constexpr int32_t kFtpNoTlsSession = 27;
constexpr int32_t kFtpTlsFailed = 28;
constexpr int32_t kFtpTlsRefused = 29;
constexpr int32_t kFtpNoUtf8 = 30;
constexpr int32_t kFtpPermissionDenied = 31;
constexpr int32_t kFtpCommandRejected = 32;
constexpr int32_t kFtpFileNotFound = 33;
constexpr int32_t kFtpPasswordUnsendable = 34;  // the password holds what the server cannot take
constexpr int32_t kFtpTransferTimedOut = 35;    // a data transfer made no progress for the time-out

// flags bits.
constexpr uint32_t kFtpNeverUtf8 = 0x1;   // never send "OPTS UTF8 ON"
constexpr uint32_t kFtpNotUtf8 = 0x2;     // the server has not accepted UTF-8 (decided at every connect)

// (done, total, UTF-16 text or null, data) -> true to stop.
using FTP_ProgressCallback = bool (*)(int64_t done, int64_t total, const char16_t* text, void* data);

// The plain client. The virtual operations are where FTP_Client puts TLS.
class FTP_ClientBase {
 public:
  String host;
  String user;
  String password;  // 8-bit, the ANSI code page
  // The password as typed (UTF-16), when the caller knows it: a password
  // beyond ASCII is sent in UTF-8 to a server that announces UTF8 (asked
  // with FEAT before the login), else in the ANSI code page when that holds
  // it; otherwise the login is refused before the password goes out
  // (kFtpPasswordUnsendable). The session log says which, never the
  // password. Empty: `password` is sent as it is.
  String password_wide;
  uint32_t flags = 0;
  IP_Address server_address;
  Socket control;  // remote_port 21 unless the caller sets another; timeout_ms is the reply time-out
  Socket data;
  int32_t last_socket_error = 0;
  FTP_ProgressCallback progress = nullptr;
  void* progress_data = nullptr;
  String pending;  // control bytes not yet taken as reply lines
  String connected_host;
  String current_folder;  // of the last successful CWD (8-bit)
  // The session's folder as the server names it (PWD after the login and
  // after each change of folder), empty when unknown: listings change into
  // folders and come back here, and relative paths are taken from here.
  String working_folder;
  bool has_mlsd = false;     // FEAT offered MLST (and so MLSD)
  char transfer_type = 0;    // the TYPE in force: 'A', 'I', or 0 unknown
  // The server's reply to the last command that changes a file or a folder
  // (STOR and its reply after the data, MKD, RMD, DELE): its code, -1 when
  // none came, and its last line as the server sent it (the wire's code
  // page). A 5xx reply is a refusal that the same request meets again; its
  // line is the server's reason.
  int32_t change_reply = -1;
  String change_reply_line;
  // During an upload with a progress callback: what a send that waits for
  // the server to take data asks (the callback, with the bytes sent so
  // far), so that a stop asked for while the server takes nothing ends the
  // upload at once rather than after the time-out.
  SendWaitStop data_send_stop;

  FTP_ClientBase();
  virtual ~FTP_ClientBase();
  FTP_ClientBase(const FTP_ClientBase&) = delete;
  FTP_ClientBase& operator=(const FTP_ClientBase&) = delete;

  virtual int32_t control_receive(String* pending_bytes, int32_t max);
  virtual int32_t data_receive(String* out, int32_t max);
  virtual bool control_send(const String& bytes);
  virtual bool data_send(const String& bytes);
  virtual void before_control_close() {}
  virtual void after_control_close() {}
  virtual void before_data_close() {}
  virtual void after_data_close() {}
  virtual int32_t after_greeting(String* log) { return 0; }
  // Whether the control connection is encrypted (a password sent over one
  // that is not is said so in the log).
  virtual bool control_protected() const { return false; }
  virtual int32_t after_data_connect(String* log) { return 0; }

  // ---- Session ----
  void login_set(const char* host_name, const char* user_name, const char* user_password);
  int32_t connect(const char* host_name, const char* user_name, const char* user_password, String* log);
  // Connects, greets, logs in (8-bit log).
  int32_t session_open(String* log);
  // The bytes of the PASS command for this server (see password_wide);
  // kFtpSuccess or kFtpPasswordUnsendable.
  int32_t password_encode(String* out, String* log);
  void disconnect();
  bool is_connected() const { return (control.state & kSocketSendable) != 0; }
  int32_t reconnect(String* log, bool* reconnected);
  int32_t noop(String* log);
  int32_t folder_change(const String& path, String* log);
  void timeout_set(int32_t ms);

  // ---- Files and folders (UTF-16 paths, UTF-16 logs) ----
  int32_t folder_create(const String& path, String* log);
  int32_t folder_remove(const String& path, String* log);
  int32_t file_delete(const String& path, String* log);
  // The whole tree under path (recursive); total_bytes adds the sizes of
  // everything but folders.
  int32_t folder_list(const String& path, FTP_ListingTable* table, int64_t* total_bytes, String* log);
  // One folder, not recursive.
  int32_t folder_entries(const String& path, FTP_EntryList* entries, String* log);
  int32_t folder_count(const String& path, int32_t* files, int32_t* folders, int64_t* total_bytes);
  int32_t folder_tree_delete(const String& path, String* log, FTP_ProgressCallback callback, void* callback_data);
  // An empty remote path stores under the local file's own name.
  int32_t file_upload(const String& local_path, const String& remote_path, String* log);

  // ---- Steps (8-bit) ----
  // Sends a command and reads its reply: the reply code, -1 when none.
  int32_t command(const String& line, String* log);
  bool command_send(const String& line, String* log);
  int32_t reply_read(String* log);
  int32_t data_channel_open(String* log);
  // One folder's listing lines; *facts tells whether they are MLSD lines.
  int32_t list_lines(const String& path, PointerVector<String>* lines, bool* facts, String* log);
  int32_t data_read(String* sink, int64_t expected, String* log);
  // The same for a listing: its lines as they arrive, within the bounds.
  int32_t data_read_lines(PointerVector<String>* lines, String* log);
  int32_t data_write(File* file, int64_t size);
  // data_send_stop's question: the progress callback asked again while a
  // send waits.
  static bool upload_stop_asked(void* client);
  int32_t store(File* file, int64_t size, const String& remote, String* log);
  // "TYPE I" or "TYPE A" unless already in force; false when refused.
  bool transfer_type_set(char type, String* log);
  // The code page of every path and listing in this session.
  int wire_code_page() const;

 protected:
  // The orderly end of a data connection after the last byte was sent
  // (TLS: close_notify and the peer's answer); false when it failed.
  virtual bool data_send_end() { return true; }

 private:
  // The upload under way: the bytes sent before the piece that waits, the
  // file's size, and whether its user stopped it while a send waited.
  int64_t upload_done_ = 0;
  int64_t upload_size_ = 0;
  bool upload_stopped_waiting_ = false;

  void data_close();
  // Receives the data connection into consume(context, bytes, n) (false
  // from it ends the reading with 18) until the server ends the stream;
  // expected > 0: a file of that size, with progress; the data connection
  // is closed afterwards.
  int32_t data_receive_all(bool (*consume)(void* context, const char* bytes, int n), void* context,
                           int64_t expected, String* log);
  // The path as the server knows it: a relative path is taken from the
  // working folder (unchanged when that is unknown).
  void path_resolve(const String& path, String* out) const;
  // Back to the working folder after a listing changed away from it.
  int32_t working_folder_return(String* log);
  // Asks the server for its folder (PWD) into working_folder.
  void working_folder_learn(String* log);
  int32_t list_walk(const String& path, int code_page, FTP_ListingTable* table, int64_t* total, int32_t* entries,
                    String* log);
  // Sends "<verb> <path>" in the session's code page; the reply code and
  // its lines apart. 30 when the path does not fit the code page.
  int32_t path_command(const char* verb, const String& path, String* log, int32_t* reply, String* replies);
  // The UTF-16 path in the session's code page; false when it does not fit.
  bool path_narrow(const String& path, String* out) const;
  // Keeps a reply to a changing command as change_reply and its line.
  void change_reply_note(int32_t reply, const String& replies);
};

// The client with TLS on the control and the data connection.
class FTP_Client : public FTP_ClientBase {
 public:
  SSL_Session control_tls;
  SSL_Session data_tls;
  bool protected_data = false;  // "PROT P" succeeded
  int32_t control_tls_mode = kTlsDisabled;
  int32_t data_tls_mode = kTlsDisabled;

  FTP_Client() = default;
  ~FTP_Client() override;

  int32_t control_receive(String* pending_bytes, int32_t max) override;
  int32_t data_receive(String* out, int32_t max) override;
  bool control_send(const String& bytes) override;
  bool data_send(const String& bytes) override;
  void before_control_close() override;
  void after_control_close() override;
  void before_data_close() override;
  void after_data_close() override;
  bool data_send_end() override;
  int32_t after_greeting(String* log) override { return tls_start(log); }
  bool control_protected() const override { return control_tls.connection != nullptr; }
  int32_t after_data_connect(String* log) override { return tls_data_start(log); }

  int32_t tls_start(String* log);
  int32_t tls_data_start(String* log);
  void tls_describe(String* log, const char* prefix) { control_tls.describe(log, prefix); }
};

// ---- Parsers of what the server sends ----

// The state of one reply being read.
struct FTP_ReplyState {
  int32_t code = -1;       // the code of the last line with one
  int32_t open_code = -1;  // the code a multi-line reply opened with
  int64_t bytes = 0;       // the reply's bytes so far
};
constexpr int kFtpReplyPartial = 0;    // more bytes are needed
constexpr int kFtpReplyComplete = 1;   // the final line was taken
constexpr int kFtpReplyTooLong = -1;   // a line or the reply passed its bound

// Takes complete lines from the front of pending, appending each to the log
// with "\r\n" while the log is below kFtpSessionLogLimit; state->code
// follows the reply codes seen. A line longer than kFtpReplyLineLimit, or a
// reply longer than kFtpReplyLimit, ends the reading with kFtpReplyTooLong.
int ftp_reply_take(String* pending, String* log, FTP_ReplyState* state);
// Appends to a session log while it is below kFtpSessionLogLimit; the first
// text that does not fit is replaced by kFtpLogFullLine.
void ftp_log_append(String* log, const char* text, int length);
// The folder of a "257" reply to PWD ("/a ""b""" gives /a "b"); false
// without a quoted folder.
bool ftp_pwd_folder(const String& reply, String* folder);
// What a FEAT reply offers: MLST (and so MLSD) and UTF8.
void ftp_features_parse(const String& reply, bool* mlsd, bool* utf8);
// Splits a listing's bytes, piece by piece as they arrive, into lines at
// CR, LF and zero bytes (empty lines dropped), within bounds on the bytes,
// the lines and the length of one line.
class FTP_ListingSplitter {
 public:
  static constexpr int kWithinBounds = 0;
  static constexpr int kTooManyBytes = 1;
  static constexpr int kTooManyLines = 2;
  static constexpr int kLineTooLong = 3;

  explicit FTP_ListingSplitter(PointerVector<String>* lines, int32_t max_lines = kFtpListingEntryLimit,
                               int64_t max_bytes = kFtpListingByteLimit, int32_t max_line = kFtpListingLineLimit)
      : lines_(lines), max_lines_(max_lines), max_bytes_(max_bytes), max_line_(max_line) {}
  // False once a bound is passed; nothing more is taken then.
  bool add(const char* bytes, int n);
  // Takes the last line when no break ended it; false when a bound was
  // passed.
  bool finish();
  // Which bound was passed (kWithinBounds while none).
  int bound_passed() const { return bound_; }

 private:
  bool line_end();
  PointerVector<String>* lines_;
  int32_t max_lines_;
  int64_t max_bytes_;
  int32_t max_line_;
  int64_t bytes_ = 0;
  String partial_;
  int bound_ = kWithinBounds;
};
// The port of a "227 ... (h1,h2,h3,h4,p1,p2)" reply; false unless exactly
// six numbers of 0..255 stand between the last "(" and the last ")" and the
// port is not 0. The address the server names is not used.
bool ftp_pasv_port(const String& reply, int32_t* port);
// The lines of a listing (LIST lines, or MLSD lines with facts) into
// entries ("." and ".." and unparsable lines dropped).
void ftp_listing_parse(const PointerVector<String>& lines, FTP_EntryList* entries, bool facts = false);

// ---- Utilities ----
// UTF-16 to UTF-8 and back for the wire, every byte of a name kept: U+F080
// to U+F0FF stand for the bytes 0x80 to 0xFF that are no part of UTF-8.
void ftp_utf8_from_wide(const String& wide, String* out);
void ftp_utf8_to_wide(const String& bytes, String* out);
const char* ftp_error_text(int32_t code);
void ftp_error_string_get(String* out, int32_t code);
inline bool ftp_reply_is_positive(int32_t reply) { return reply >= 100 && reply <= 399; }
void ftp_path_join(String* out, const String& folder, const String& name);
void ftp_path_join_wide(String* out, const String& folder, const String& name);
// Cuts a UTF-16 path at its last "/": the part after it goes to name
// (emptied without a "/"); an empty remainder becomes "/".
void ftp_path_split_last(String* path, String* name);

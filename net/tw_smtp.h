// The SMTP client: relay-server entries, the client with its settings, one
// SMTP session (resolve, connect, greeting, EHLO or HELO, implicit TLS on
// port 465 or STARTTLS, SMTP AUTH, commands with time-outs, QUIT) and the
// delivery of an EmailMessage over it: through the relay servers in order
// and with retries, or straight to the mail exchangers of the single
// recipient's domain.
//
// Everything runs on the caller's thread over a Socket whose waits are
// bounded by its time-out. With a message, the session reports progress and
// takes a cancel through the message's callback and writes its protocol
// log into the message; the lines of the client itself begin with ">".
//
// What the session protects:
// - only the AUTH mechanisms the server announced are tried, and PLAIN and
//   LOGIN, which carry the password readably, only inside TLS;
// - the credentials of AUTH exchanges never reach the log (they are logged
//   as "*", as the FTP client logs "PASS *");
// - a command holding CR or LF is never sent, so no text from a message can
//   add a command of its own; the sender and every recipient must be legal
//   addresses;
// - with encryption required, a refused or failed STARTTLS ends the
//   session; a failed TLS handshake always closes the connection.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/tw_string.h"
#include "core/tw_vector.h"
#include "dulm/tw_url.h"
#include "net/tw_dns.h"
#include "net/tw_mime.h"
#include "net/tw_socket.h"
#include "net/tw_ssl.h"
#include "system/tw_hash.h"

// ---- Results of the connection and login (smtp_error_text) ----
constexpr int32_t kSmtpNoServers = 3000;
constexpr int32_t kSmtpBadPort = 3001;
constexpr int32_t kSmtpNoServerName = 3002;
constexpr int32_t kSmtpServerNotFound = 3003;
constexpr int32_t kSmtpPop3NotFound = 3004;
constexpr int32_t kSmtpPop3LoginFailed = 3005;
constexpr int32_t kSmtpNoSocket = 3006;
constexpr int32_t kSmtpConnectFailed = 3007;
constexpr int32_t kSmtpTimeout = 3008;
constexpr int32_t kSmtpBadGreeting = 3009;
constexpr int32_t kSmtpAuthFailed = 3010;
constexpr int32_t kSmtpAborted = 3011;
constexpr int32_t kSmtpStartTlsFailed = 3012;
constexpr int32_t kSmtpSayHelloAgain = 3013;  // internal: STARTTLS done, EHLO again
constexpr int32_t kSmtpRelayRefused = 3014;
constexpr int32_t kSmtpReceiveFailed = 3015;
constexpr int32_t kSmtpSendFailed = 3016;
constexpr int32_t kSmtpBadChallenge = 3017;

// Results of one command besides the reply code.
constexpr int32_t kSmtpReplyTimeout = -1;
constexpr int32_t kSmtpReplyNotSent = -2;
constexpr int32_t kSmtpReplyNotReceived = -3;

// Flags of a delivery.
constexpr int32_t kSmtpNoFinalDot = 0x01;
constexpr int32_t kSmtpDirectOnly = 0x02;
constexpr int32_t kSmtpSecondRecipients = 0x04;
constexpr int32_t kSmtpMxLookupFlag = 0x08;
constexpr int32_t kSmtpFatal = 0x10;
constexpr int32_t kSmtpExtraAttempt = 0x40;
constexpr int32_t kSmtpKeepLog = 0x80;

// Authentication used.
constexpr int32_t kSmtpAuthNone = 0;
constexpr int32_t kSmtpAuthPlain = 1;
constexpr int32_t kSmtpAuthLogin = 2;
constexpr int32_t kSmtpAuthCramMd5 = 3;
constexpr int32_t kSmtpAuthNtlm = 4;
constexpr int32_t kSmtpAuthDigestMd5 = 5;
constexpr int32_t kSmtpAuthCramSha1 = 6;
constexpr int32_t kSmtpAuthScramSha1 = 7;

// The name said in EHLO/HELO when the chosen one is not a legal host name.
extern const char kHeloPlaceholderDomain[];

// One relay server.
struct SMTP_Server {
  String host;
  int32_t port = 25;
  int32_t authentication = 0;  // 0 none; 1 SMTP AUTH; anything else fails the login
  String user, password;
  // Kept for the e-mail windows only.
  String third_text;
  int32_t second_port = 110;
  int32_t window_value1 = 0, window_value2 = 0;
  String window_text1, window_text2;
  int32_t window_value3 = 0;
  int32_t successes = 0, failures = 0;

  // The user name when it holds an at sign, else user + "@" + host.
  String user_address() const;
};

TW_ELEMENT_TYPE_NAME(SMTP_Server, "struct SMTP_Server");

class SMTP_Client {
 public:
  int32_t retries = 0;
  int32_t mx_limit = 3;
  bool keep_going_on_refused = false;
  String helo_name;
  String sender_domain;
  int32_t current_server = 0;
  PointerVector<SMTP_Server> servers;
  IP_Address server_address;
  std::map<std::string, std::string> extensions;  // lower-case keyword -> parameter lines
  PointerVector<String> auth_mechanisms;
  Socket socket;  // its time-out is the per-reply time-out (60000 ms unless the caller sets another)
  DNS_Resolver resolver;
  IP_Address local_adapter;
  int32_t dns_time = 0;
  IP_Address local_address;
  int32_t authentication_used = 0;
  String envelope_sender;
  PointerVector<String>* recipients = nullptr;
  bool direct_attempt = false;
  bool connected = false;
  // The port of the mail exchangers that direct delivery inserts (25).
  int32_t mx_port = 25;

  SMTP_Client();
  virtual ~SMTP_Client();
  SMTP_Client(const SMTP_Client&) = delete;
  SMTP_Client& operator=(const SMTP_Client&) = delete;

  // ---- Virtual operations ----
  // A new client of the same class with the settings copied.
  virtual SMTP_Client* clone() const;
  // The message text just before it is transmitted.
  virtual void text_prepared(EmailMessage* message, String* text);
  virtual void before_close();
  virtual void after_close();
  // Phase 1 right after the connect, phase 2 after EHLO.
  virtual int32_t secure(String* log, int phase, const String& host, EmailMessage* message);
  // Appends what arrived; 0 or less on failure.
  virtual int32_t receive(String* buffer, String* log);
  virtual bool send(const String& text);
  virtual bool send_text(const char* text);
  // True while the connection runs inside TLS.
  virtual bool tls_active() const { return false; }

  // ---- The session ----
  int32_t smtp_connect_and_login(SMTP_Server* server, String* detail, String* greeting, EmailMessage* message);
  void smtp_quit(String* log);
  int32_t smtp_command(String* log, String* reply, const char* format, ...);
  int32_t smtp_command_text(String* log, String* reply, const String& command);
  int32_t smtp_reply_read(String* reply);
  int32_t smtp_hello(String* log, const String& host);
  int32_t smtp_auth_scram(SMTP_Server* server, String* log, HashAlgorithm& h, const char* suffix);
  int32_t smtp_auth_scram_sha1(SMTP_Server* server, String* log);
  int32_t smtp_auth_digest_md5(SMTP_Server* server, String* log);
  int32_t smtp_auth_ntlm(SMTP_Server* server, String* log);
  int32_t smtp_auth_cram_sha1(SMTP_Server* server, String* log);
  int32_t smtp_auth_cram_md5(SMTP_Server* server, String* log);
  int32_t smtp_auth_login(SMTP_Server* server, String* log);
  int32_t smtp_auth_plain(SMTP_Server* server, String* log);
  bool smtp_mechanism_advertised(const char* name) const;
  bool smtp_extension_advertised(const char* keyword) const;
  SMTP_Server* smtp_current_server();

  // ---- The delivery ----
  bool smtp_direct_delivery(EmailMessage* message, int32_t flags);
  bool smtp_send_message(EmailMessage* message, int32_t* flags);
  bool smtp_open(EmailMessage* message, int32_t* flags);
  bool smtp_recipients_send(EmailMessage* message, PointerVector<String>* list, int32_t* flags);

 protected:
  // Copies the settings into a new client.
  void settings_copy_to(SMTP_Client* other) const;

 private:
  int32_t auth_cram(SMTP_Server* server, String* log, bool sha1);
  void send_failure_record(EmailMessage* message, int32_t code);
  // While set, the commands' texts stay out of the log.
  bool masking_ = false;
};

// TLS on top: implicit on port 465, else STARTTLS after EHLO.
class SMTP_ClientTLS : public SMTP_Client {
 public:
  SSL_Session ssl;
  int32_t encryption = kTlsDisabled;
  String tls_description;
  // The port on which TLS starts before the greeting (465).
  int32_t implicit_tls_port = 465;

  SMTP_Client* clone() const override;
  void before_close() override;
  void after_close() override;
  int32_t secure(String* log, int phase, const String& host, EmailMessage* message) override;
  int32_t receive(String* buffer, String* log) override;
  bool send(const String& text) override;
  bool send_text(const char* text) override;
  bool tls_active() const override { return ssl.connection != nullptr && !ssl.broken; }

  bool smtp_starttls(String* log, const String& host, bool with_command);
};

const char* smtp_error_text(int32_t code);
// The code of a complete reply in the buffer (its last line ends with a
// line break and begins with three digits not followed by "-"); 0 while
// the reply is incomplete.
int32_t smtp_reply_complete(const String& buffer);
// The EHLO reply's "250" lines into the extension table (lower-case
// keyword -> parameter lines) and the AUTH mechanisms.
void smtp_extensions_parse(const String& reply, std::map<std::string, std::string>* extensions,
                           PointerVector<String>* mechanisms);
int32_t smtp_result_from_reply(int32_t reply);
// The payload of a "334 " reply (an authentication challenge), trimmed and
// base64-decoded.
String smtp_challenge_decode(const String& reply);

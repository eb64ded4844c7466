// The TLS glue: the one place where the framework talks to OpenSSL. Every
// client (FTP's "AUTH TLS", HTTPS, SMTP's STARTTLS and implicit TLS) layers
// an SSL_Session on an already connected socket handle. The library is set
// up once per process; the trust store of every session is the system's CA
// bundle (OpenSSL's default certificate file, or the file SSL_CERT_FILE
// names), read once. Handshake outcomes and the peer certificate go into the
// caller's session log; nothing here shows a message.
//
// Every session asks for TLS 1.2 or later at OpenSSL's default security
// level and never allows unsafe legacy renegotiation. A session started with
// verify_peer checks the certificate chain and the server's name during the
// handshake, so a wrong or unknown server fails before any secret is sent.
//
// The library's clean-up at exit runs on a clean-up thread that is awaited
// for at most 4000 ms and otherwise left to the process exit.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "net/tw_socket.h"
#include "platform/sockets.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_session_st SSL_SESSION;

// The TLS modes of the Encryption picker and of each client's mode fields.
constexpr int32_t kTlsDisabled = 0;   // no TLS
constexpr int32_t kTlsOptional = 1;   // try TLS; a server that refuses it gets plain text
constexpr int32_t kTlsRequired = 2;   // TLS or failure
constexpr int32_t kTlsCertified = 3;  // TLS with a certificate that verifies for the server's name
constexpr int32_t kTlsModeCount = 4;
// The picker's texts: "Disabled", "Optional", "Required", "Certified"; null
// for any other mode.
const char* tls_mode_text(int32_t mode);

// One TLS connection over a connected socket handle.
class SSL_Session {
 public:
  SSL_CTX* context = nullptr;
  SSL* connection = nullptr;
  // The session failed fatally: every later handshake, read and write gives
  // -1 at once and the shutdown is skipped, until close.
  bool broken = false;
  // The last SSL_get_error value recorded; 0 after a clean start.
  int32_t last_error = 0;
  // The newest TLS session the server offered on this connection (a TLS 1.2
  // session at the end of the handshake, a TLS 1.3 ticket whenever one
  // arrives): what a second connection to the same server resumes. Kept
  // only by sessions started with start(), not by resuming ones (servers
  // check that data connections resume the control connection's session).
  SSL_SESSION* resumable = nullptr;
  // The connection's certificate is checked for a server name (set by
  // server_name_set), not only for its chain.
  bool name_checked = false;
  // Asked while a write on a socket with a send time-out waits for room
  // (see Socket::send_while_moving): a stop fails the write at once, the
  // socket's last error 10004 (WSAEINTR).
  SendWaitStop write_stop;

  SSL_Session() = default;
  ~SSL_Session() { close(); }
  SSL_Session(const SSL_Session&) = delete;
  SSL_Session& operator=(const SSL_Session&) = delete;

  // Create, name the server, handshake. With verify_peer the certificate
  // must verify against the trust store and match server_name (a host name
  // or a dotted address) during the handshake. The reasons of a failure go
  // into the log.
  bool start(SOCKET handle, String* log, const char* server_name, bool verify_peer);
  // The same on the context of a started session, resuming the TLS session
  // that one keeps (FTP data connections: servers may refuse a data
  // connection that does not resume the control connection's session).
  // Without a session to resume, a full handshake on the shared context.
  bool start_resuming(SOCKET handle, String* log, const char* server_name, bool verify_peer,
                      const SSL_Session& parent);
  // A new connection on the handle (a previous one is closed), on a new
  // context, or on the shared one when given.
  bool create(SOCKET handle, SSL_CTX* shared = nullptr);
  // create() and server_name_set() for start() and start_resuming(), with
  // the reasons of a failure in the log.
  bool connection_prepare(SOCKET handle, String* log, const char* server_name, bool verify_peer, SSL_CTX* shared);
  // The name trimmed of blanks, CR, LF and tab; sent as SNI unless empty or
  // a dotted address, and the name the certificate is checked for (it must
  // match when the peer is verified; otherwise verify() tells). False when
  // the peer is to be verified and there is no name to verify it for.
  bool server_name_set(const char* name, bool verify_peer);
  // SSL_connect's result; -1 for a broken session. Anything but a result
  // above 0 leaves the session broken.
  int32_t handshake(String* log);
  // True when the server sent a certificate and it verified (chain and
  // name); logs its subject, issuer and the verification result.
  bool verify(String* log);
  // Why the certificate did not verify (the library's reason, such as
  // "self-signed certificate" or "certificate has expired"), or null when
  // it verified with the server's name.
  const char* verify_problem() const;
  // "<prefix><protocol>, cipher=<name>, bits=<n>\r\n" (prefix ">SSL
  // negotiated, " when null); nothing without a log or a connection.
  void describe(String* log, const char* prefix);
  // One read of at most 16384 bytes into out (exactly the bytes read, empty
  // on failure), waiting at most timeout_ms for them. SSL_read's result; 0
  // without a connection; -1 when broken.
  int32_t read(String* out, SOCKET handle, int32_t timeout_ms);
  // SSL_write of all bytes; 0 for empty data or no connection; -1 when
  // broken.
  int32_t write(const String& data);
  int32_t write_text(const char* text);
  // SSL_shutdown (sends close_notify) when there is a connection.
  void shutdown();
  // The orderly end of a connection whose peer may still be sending (TLS
  // 1.3 tickets, its own close_notify): close_notify, the socket's sending
  // half closed, then everything the peer sends read and dropped until its
  // close_notify or the end of the stream, for at most timeout_ms. Closing
  // with unread bytes would make the system answer with a reset, which can
  // cost the peer the last bytes we sent. True when the peer ended cleanly.
  bool shutdown_and_drain(SOCKET handle, int32_t timeout_ms);
  // Frees the connection and the context; broken = false.
  void close();
  // The failure of a handshake as one line (">SSL negotiation failed: ..."
  // or the certificate's verification error), with the system error when
  // the connection broke.
  void handshake_failure_log(String* log, int32_t code);
  // SSL_get_error for an I/O result, kept in last_error; SSL_ERROR_SSL,
  // SSL_ERROR_SYSCALL and SSL_ERROR_ZERO_RETURN make the session broken.
  int32_t error_record(int32_t result);
};

// Once per process: OpenSSL's strings and the trust store's certificates;
// the clean-up is registered to run at exit.
void tls_library_init();
void tls_library_cleanup();
// OpenSSL's per-thread clean-up; worker threads that used TLS call it
// before they end.
void ssl_thread_cleanup();
// The linked library's version text ("OpenSSL 3.0.x ...").
const char* tls_version_text();
// The text of an SSL_get_error value ("Unknown" for other values).
const char* tls_error_text(int32_t code);
// Appends every queued OpenSSL error as one line ("\r\n" after each) and
// empties the queue.
void tls_error_queue_text(String* out);
// "TLSv1.2", "TLSv1.3", ... of the connection's protocol; "unknown".
const char* tls_protocol_name(const SSL* connection);
// The number of certificates in the trust store (loaded on first use).
int tls_root_count();

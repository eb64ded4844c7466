// The TLS glue (see tw_ssl.h).
#include "net/tw_ssl.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/tw_vector.h"
#include "dulm/tw_url.h"
#include "net/tw_socket.h"
#include "platform/kernel.h"
#include "platform/lazy_libraries.h"
#include "platform/threads.h"
#include "system/tw_thread.h"
#include "system/tw_ticks.h"

namespace {

constexpr int kReadPiece = 16384;
// How long a write that the library wants repeated is retried.
constexpr uint32_t kWriteRetryMs = 3000;
constexpr uint32_t kWriteRetryStepMs = 20;
// A handshake on a handle without a receive time-out waits this long for
// each answer of the server.
constexpr int32_t kHandshakeTimeoutMs = 30000;
// How long the exit waits for the library's clean-up.
constexpr uint32_t kCleanupWaitMs = 4000;

// The library state: initialised, and the trust store's certificates as DER
// bytes, read once.
struct TlsLibrary {
  CRITICAL_SECTION lock;
  bool initialised = false;
  PointerVector<String> roots;
  TlsLibrary() { critical_section_init(&lock); }
};

TlsLibrary& library() {
  // Never destroyed: the clean-up at exit may still run on its thread.
  static TlsLibrary* state = new TlsLibrary;
  return *state;
}

// The system's CA bundle: the file SSL_CERT_FILE names, else OpenSSL's
// default certificate file. Each certificate is kept as its DER bytes.
void roots_load(PointerVector<String>& roots) {
  const char* path = std::getenv(X509_get_default_cert_file_env());
  if (!path || !*path) path = X509_get_default_cert_file();
  BIO* file = BIO_new_file(path, "r");
  if (!file) {
    ERR_clear_error();
    return;
  }
  while (X509* certificate = PEM_read_bio_X509(file, nullptr, nullptr, nullptr)) {
    unsigned char* der = nullptr;
    int n = i2d_X509(certificate, &der);
    if (n > 0) roots.add_new()->assign(der, n);
    OPENSSL_free(der);
    X509_free(certificate);
  }
  // The end of the file leaves a "no start line" error behind.
  ERR_clear_error();
  BIO_free(file);
}

unsigned cleanup_thread(void*) {
  thread_quiet_set(true);
  try {
    library().roots.clear();
    CONF_modules_finish();
    CONF_modules_unload(1);
    OPENSSL_cleanup();
  } catch (...) {
  }
  thread_quiet_set(false);
  return 0;
}

// The stop of the session whose write runs on this thread (the library
// calls the socket BIO below from inside SSL_write).
thread_local const SendWaitStop* t_write_stop = nullptr;

// OpenSSL's socket BIO with one change: its writes never raise SIGPIPE when
// the peer has gone (the write fails instead, as every send of the socket
// layer does).
int quiet_socket_write(BIO* bio, const char* data, int n) {
  int fd = -1;
  BIO_get_fd(bio, &fd);
  // A socket with a send time-out (an FTP data connection) gives up when no
  // byte went out for that long: the write waits for room, sends what
  // fits, and the time-out starts again with every byte that went.
  // While it waits, the session's stop is asked (in slices).
  timeval limit{};
  socklen_t size = sizeof limit;
  int idle_ms = getsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, &size) == 0
                    ? static_cast<int>(limit.tv_sec * 1000 + limit.tv_usec / 1000)
                    : 0;
  const SendWaitStop stop = t_write_stop ? *t_write_stop : SendWaitStop();
  errno = 0;
  BIO_clear_retry_flags(bio);
  if (idle_ms > 0) {
    uint32_t start = GetTickCount();
    for (;;) {
      int sent = static_cast<int>(::send(fd, data, static_cast<size_t>(n), MSG_NOSIGNAL | MSG_DONTWAIT));
      if (sent >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return sent;
      uint32_t waited = tick_count_elapsed(start);
      if (waited >= static_cast<uint32_t>(idle_ms)) {
        socket_last_error_set(WSAETIMEDOUT);
        return -1;
      }
      int left_ms = idle_ms - static_cast<int>(waited);
      bool sliced = stop.asked && left_ms > kSendWaitSliceMs;
      pollfd room{fd, POLLOUT, 0};
      int ready = ::poll(&room, 1, sliced ? kSendWaitSliceMs : left_ms);
      if (ready <= 0 && stop.wanted()) {
        socket_last_error_set(WSAEINTR);
        return -1;
      }
      if (ready == 0 && !sliced) {
        socket_last_error_set(WSAETIMEDOUT);
        return -1;
      }
      if (ready < 0 && errno != EINTR) return -1;
    }
  }
  int result = static_cast<int>(::send(fd, data, static_cast<size_t>(n), MSG_NOSIGNAL));
  if (result <= 0 && BIO_sock_should_retry(result)) BIO_set_retry_write(bio);
  return result;
}

const BIO_METHOD* quiet_socket_method() {
  static BIO_METHOD* method = [] {
    const BIO_METHOD* base = BIO_s_socket();
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, "quiet socket");
    if (!m) return m;
    BIO_meth_set_write(m, quiet_socket_write);
    BIO_meth_set_read(m, BIO_meth_get_read(base));
    BIO_meth_set_puts(m, BIO_meth_get_puts(base));
    BIO_meth_set_ctrl(m, BIO_meth_get_ctrl(base));
    BIO_meth_set_create(m, BIO_meth_get_create(base));
    BIO_meth_set_destroy(m, BIO_meth_get_destroy(base));
    return m;
  }();
  return method;
}

// A TLS session the server offered: kept by the session object started on
// the connection (its app data), for later connections to resume. TLS 1.3
// servers send their tickets after the handshake, so this runs whenever one
// arrives.
int tls_session_offered(SSL* connection, SSL_SESSION* offered) {
  auto* owner = static_cast<SSL_Session*>(SSL_get_app_data(connection));
  if (!owner) return 0;
  if (owner->resumable) SSL_SESSION_free(owner->resumable);
  owner->resumable = offered;
  return 1;
}

void name_text(X509_NAME* name, String* out) {
  char buffer[512];
  out->assign_cstr(name ? X509_NAME_oneline(name, buffer, sizeof buffer) : "");
}

}  // namespace

const char* tls_mode_text(int32_t mode) {
  static const char* const kTexts[kTlsModeCount] = {"Disabled", "Optional", "Required", "Certified"};
  return mode >= 0 && mode < kTlsModeCount ? kTexts[mode] : nullptr;
}

// ---- The library ----

void tls_library_init() {
  TlsLibrary& l = library();
  CriticalSectionHolder hold(&l.lock);
  if (l.initialised) return;
  OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
  roots_load(l.roots);
  l.initialised = true;
  std::atexit(tls_library_cleanup);
}

void tls_library_cleanup() {
  TlsLibrary& l = library();
  CriticalSectionHolder hold(&l.lock);
  if (!l.initialised) return;
  l.initialised = false;
  HANDLE thread = thread_create(cleanup_thread, nullptr, kPriorityNormal, 0);
  if (thread) {
    // A clean-up that hangs is left to the process exit; threads are never
    // killed.
    if (handle_wait(thread, kCleanupWaitMs))
      handle_close(thread);
    else
      thread_terminate(thread);
  }
  ssl_thread_cleanup();
}

void ssl_thread_cleanup() {
  // A process that never used OpenSSL has not loaded it: nothing to free,
  // and the call would load it.
  if (!lazy_library_loaded(LazyLibrary::kCrypto)) return;
  try {
    OPENSSL_thread_stop();
  } catch (...) {
  }
}

const char* tls_version_text() { return OpenSSL_version(OPENSSL_VERSION); }

int tls_root_count() {
  tls_library_init();
  TlsLibrary& l = library();
  CriticalSectionHolder hold(&l.lock);
  return l.roots.count;
}

const char* tls_error_text(int32_t code) {
  static const char* const kTexts[] = {"Success",
                                       "SSL module internal error",
                                       "Read incomplete",
                                       "Write incomplete",
                                       "Callback incomplete",
                                       "System I/O error",
                                       "Connection closed by peer",
                                       "Connect incomplete",
                                       "Accept incomplete",
                                       "An asynchronous engine is still processing data",
                                       "There are no async jobs available in the pool",
                                       "Handshake suspended"};
  if (code < 0 || code >= static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0])) return "Unknown";
  return kTexts[code];
}

void tls_error_queue_text(String* out) {
  while (unsigned long code = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    out->append_concat_list(buffer, "\r\n");
  }
}

const char* tls_protocol_name(const SSL* connection) {
  switch (connection ? SSL_version(connection) : 0) {
    case 0x100: return "DTLSv0.9";
    case 0x300: return "SSLv3";
    case 0x301: return "TLSv1";
    case 0x302: return "TLSv1.1";
    case 0x303: return "TLSv1.2";
    case 0x304: return "TLSv1.3";
    case 0xFEFD: return "DTLSv1.2";
    case 0xFEFF: return "DTLSv1";
    default: return "unknown";
  }
}

// ---- Sessions ----

bool SSL_Session::create(SOCKET handle, SSL_CTX* shared) {
  tls_library_init();
  close();
  if (handle == INVALID_SOCKET) return false;
  bool fresh = shared == nullptr;
  if (shared) {
    if (!SSL_CTX_up_ref(shared)) return false;
    context = shared;
  } else {
    context = SSL_CTX_new(TLS_client_method());
    if (!context) return false;
    // The usual bug work-arounds and no compression; unsafe legacy
    // renegotiation stays refused.
    SSL_CTX_set_options(context, SSL_OP_ALL | SSL_OP_NO_COMPRESSION);
    // TLS 1.2 at least; OpenSSL's default security level stays.
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_mode(context, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_AUTO_RETRY);
    SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
    // Offered sessions go to the session object (tls_session_offered), not
    // to a cache of the context's own.
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_sess_set_new_cb(context, tls_session_offered);
  }
  connection = SSL_new(context);
  if (!connection) {
    close();
    return false;
  }
  SSL_set_read_ahead(connection, 1);
  BIO* bio = quiet_socket_method() ? BIO_new(quiet_socket_method()) : nullptr;
  if (!bio) {
    close();
    return false;
  }
  BIO_set_fd(bio, handle, BIO_NOCLOSE);
  SSL_set_bio(connection, bio, bio);
  X509_STORE* store = fresh ? SSL_CTX_get_cert_store(context) : nullptr;
  if (store) {
    TlsLibrary& l = library();
    CriticalSectionHolder hold(&l.lock);
    for (int i = 0; i < l.roots.count; ++i) {
      const String* der = l.roots.at(i);
      const unsigned char* p = reinterpret_cast<const unsigned char*>(der->data);
      X509* certificate = d2i_X509(nullptr, &p, der->length);
      if (!certificate) continue;
      X509_STORE_add_cert(store, certificate);
      X509_free(certificate);
    }
    ERR_clear_error();
  }
  return true;
}

bool SSL_Session::server_name_set(const char* name, bool verify_peer) {
  if (!connection) return false;
  String host(name);
  host.trim_left_chars(" \r\n\t");
  host.trim_right_chars(" \r\n\t");
  IP_Address address;
  bool is_address = !host.is_empty() && address.parse(host.c_str(), true);
  // A name goes out as SNI; an address never does.
  if (!host.is_empty() && !is_address) SSL_set_tlsext_host_name(connection, host.c_str());
  name_checked = false;
  if (!host.is_empty()) {
    // The certificate is checked for the name in any case; only a verified
    // peer fails the handshake over it, the others learn the outcome from
    // verify().
    X509_VERIFY_PARAM* param = SSL_get0_param(connection);
    if (is_address) {
      name_checked = X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    } else {
      X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      name_checked = SSL_set1_host(connection, host.c_str()) == 1;
    }
  }
  if (!verify_peer) return true;
  // Without a name there is nothing the certificate could be checked for.
  if (!name_checked) return false;
  SSL_set_verify(connection, SSL_VERIFY_PEER, nullptr);
  return true;
}

// The connection made and named, ready for its handshake; the reasons of a
// failure go into the log.
bool SSL_Session::connection_prepare(SOCKET handle, String* log, const char* server_name, bool verify_peer,
                                     SSL_CTX* shared) {
  last_error = 0;
  if (handle == INVALID_SOCKET) {
    if (log) log->append(">SSL session could not be created.  Socket handle is NULL.");
    return false;
  }
  if (!create(handle, shared)) {
    if (log) {
      log->append(">SSL session could not be created.\r\n");
      tls_error_queue_text(log);
    }
    return false;
  }
  if (!server_name_set(server_name, verify_peer)) {
    if (log) log->append(">SSL certificate cannot be checked without a server name.\r\n");
    close();
    return false;
  }
  return true;
}

bool SSL_Session::start(SOCKET handle, String* log, const char* server_name, bool verify_peer) {
  if (!connection_prepare(handle, log, server_name, verify_peer, nullptr)) return false;
  // The sessions the server offers on this connection are kept.
  SSL_set_app_data(connection, this);
  return handshake(log) > 0;
}

bool SSL_Session::start_resuming(SOCKET handle, String* log, const char* server_name, bool verify_peer,
                                 const SSL_Session& parent) {
  if (!connection_prepare(handle, log, server_name, verify_peer, parent.context)) return false;
  if (parent.resumable) {
    // The connection gets a copy: the library marks a TLS 1.3 session it
    // resumed as used up, and the parent's must serve the next connection
    // too.
    SSL_SESSION* copy = SSL_SESSION_dup(parent.resumable);
    if (copy) {
      SSL_set_session(connection, copy);
      SSL_SESSION_free(copy);
    }
  }
  return handshake(log) > 0;
}

int32_t SSL_Session::handshake(String* log) {
  if (broken) return -1;
  if (!connection) return -1;
  last_error = 0;
  socket_last_error_clear();
  ERR_clear_error();
  // A server that stalls fails the handshake after the handle's receive
  // time-out (30 s when it has none).
  SOCKET handle = SSL_get_fd(connection);
  int32_t saved_timeout = socket_receive_timeout_get(handle);
  if (saved_timeout <= 0) socket_receive_timeout_set(handle, kHandshakeTimeoutMs);
  int result = SSL_connect(connection);
  if (saved_timeout <= 0) socket_receive_timeout_set(handle, 0);
  if (result > 0) return result;
  int32_t code = error_record(result);
  handshake_failure_log(log, code);
  ERR_clear_error();
  broken = true;
  return result;
}

void SSL_Session::handshake_failure_log(String* log, int32_t code) {
  if (!log) return;
  int32_t system = socket_last_error_get();
  long verified = connection ? SSL_get_verify_result(connection) : X509_V_OK;
  if (verified != X509_V_OK && connection && SSL_get_verify_mode(connection) != SSL_VERIFY_NONE) {
    // The certificate's own reason says it all.
    log->append_format(">SSL certificate verification error %ld: %s\r\n", verified,
                       X509_verify_cert_error_string(verified));
    return;
  }
  if (code == SSL_ERROR_SSL && ERR_peek_error() != 0) {
    // The library's reasons, each once ("unsupported protocol", "tlsv1
    // alert handshake failure", ...).
    String reasons;
    while (unsigned long e = ERR_get_error()) {
      const char* reason = ERR_reason_error_string(e);
      if (!reason || reasons.find(reason) >= 0) continue;
      if (!reasons.is_empty()) reasons.append("; ");
      reasons.append(reason);
    }
    log->append_format(">SSL negotiation failed: %s\r\n", reasons.is_empty() ? "unknown reason" : reasons.c_str());
    return;
  }
  if ((code == SSL_ERROR_SYSCALL || code == SSL_ERROR_SSL || code == SSL_ERROR_ZERO_RETURN) && system != 0) {
    String text;
    socket_error_text(&text, system);
    log->append_format(">SSL negotiation failed, winsock error code %d: %s\r\n", system, text.c_str());
    return;
  }
  if (code == SSL_ERROR_SYSCALL || code == SSL_ERROR_ZERO_RETURN || code == SSL_ERROR_SSL) {
    log->append(">SSL negotiation failed: the server closed the connection\r\n");
    return;
  }
  log->append_format(">SSL negotiation failed, code %d: %s.\r\n", code, tls_error_text(code));
}

bool SSL_Session::verify(String* log) {
  if (!connection) return false;
  X509* certificate = SSL_get1_peer_certificate(connection);
  if (!certificate) {
    if (log) log->append(">Failed to obtain SSL certificate.\r\n");
    return false;
  }
  long result = SSL_get_verify_result(connection);
  if (log) {
    String subject, issuer;
    name_text(X509_get_subject_name(certificate), &subject);
    name_text(X509_get_issuer_name(certificate), &issuer);
    log->append_format(">SSL subject: %s\r\n>SSL issuer: %s\r\n", subject.c_str(), issuer.c_str());
    // "Verified" only where the server's name was checked with the chain;
    // a session without a name to check says so.
    if (result != X509_V_OK)
      log->append_format(">SSL certificate verification error %ld: %s\r\n", result,
                         X509_verify_cert_error_string(result));
    else if (name_checked)
      log->append(">SSL certificate verified\r\n");
    else
      log->append(">SSL certificate chain verified; the server's name was not checked\r\n");
  }
  X509_free(certificate);
  return result == X509_V_OK;
}

const char* SSL_Session::verify_problem() const {
  if (!connection) return "no TLS connection";
  X509* certificate = SSL_get1_peer_certificate(connection);
  if (!certificate) return "the server sent no certificate";
  X509_free(certificate);
  long result = SSL_get_verify_result(connection);
  if (result != X509_V_OK) return X509_verify_cert_error_string(result);
  return name_checked ? nullptr : "the server's name was not checked";
}

void SSL_Session::describe(String* log, const char* prefix) {
  if (!log || !connection) return;
  const SSL_CIPHER* cipher = SSL_get_current_cipher(connection);
  const char* name = cipher ? SSL_CIPHER_get_name(cipher) : "(NONE)";
  if (!name || !*name) return;
  log->append_format("%s%s, cipher=%s, bits=%d\r\n", prefix ? prefix : ">SSL negotiated, ",
                     tls_protocol_name(connection), name, cipher ? SSL_CIPHER_get_bits(cipher, nullptr) : 0);
}

int32_t SSL_Session::read(String* out, SOCKET handle, int32_t timeout_ms) {
  if (broken) return -1;
  if (!connection || handle == INVALID_SOCKET) {
    out->clear_keep_buffer();
    return 0;
  }
  char* buffer = out->set_length(kReadPiece);
  int32_t saved_timeout = socket_receive_timeout_get(handle);
  int32_t limit = timeout_ms > 0 ? timeout_ms : 1;
  socket_receive_timeout_set(handle, limit);
  // A receive time-out shows as "want read": the retries stop when the
  // whole time-out has passed.
  uint32_t start = GetTickCount();
  int result = 0;
  bool timed_out = false;
  for (;;) {
    ERR_clear_error();
    result = SSL_read(connection, buffer, kReadPiece);
    if (result > 0 || SSL_get_error(connection, result) != SSL_ERROR_WANT_READ) break;
    if (tick_count_elapsed(start) >= static_cast<uint32_t>(limit)) {
      timed_out = true;
      break;
    }
  }
  int32_t system = socket_last_error_get();
  socket_receive_timeout_set(handle, saved_timeout);
  socket_last_error_set(timed_out ? WSAETIMEDOUT : system);
  if (result > 0) {
    out->set_length(result);
    return result;
  }
  out->clear_keep_buffer();
  error_record(result);
  return result;
}

int32_t SSL_Session::write(const String& data) {
  if (broken) return -1;
  if (data.is_empty() || !connection) return 0;
  ERR_clear_error();
  // The stop may run the caller's code (a window's messages), which may
  // write on another session: the outer write's stop comes back after it.
  struct StopWhileWriting {
    const SendWaitStop* outer;
    explicit StopWhileWriting(const SendWaitStop* stop) : outer(t_write_stop) { t_write_stop = stop; }
    ~StopWhileWriting() { t_write_stop = outer; }
  } stop_while_writing(write_stop.asked ? &write_stop : nullptr);
  int result = SSL_write(connection, data.data, data.length);
  uint32_t first_retry = 0;
  bool retrying = false;
  while (result <= 0 && SSL_get_error(connection, result) == SSL_ERROR_WANT_WRITE) {
    if (!retrying) {
      retrying = true;
      first_retry = GetTickCount();
    } else if (tick_count_elapsed(first_retry) >= kWriteRetryMs) {
      break;
    }
    Sleep(kWriteRetryStepMs);
    ERR_clear_error();
    result = SSL_write(connection, data.data, data.length);
  }
  if (result <= 0) error_record(result);
  return result;
}

int32_t SSL_Session::write_text(const char* text) {
  String data(text);
  return write(data);
}

void SSL_Session::shutdown() {
  if (!connection || (SSL_get_shutdown(connection) & SSL_SENT_SHUTDOWN)) return;
  ERR_clear_error();
  SSL_shutdown(connection);
  ERR_clear_error();
}

bool SSL_Session::shutdown_and_drain(SOCKET handle, int32_t timeout_ms) {
  if (!connection || broken || handle == INVALID_SOCKET) return false;
  ERR_clear_error();
  int sent = SSL_shutdown(connection);
  if (sent < 0) {
    ERR_clear_error();
    return false;
  }
  winsock::shutdown(handle, SD_SEND);
  if (sent == 1) return true;
  uint32_t limit = static_cast<uint32_t>(timeout_ms > 0 ? timeout_ms : 1);
  uint32_t start = GetTickCount();
  char buffer[kReadPiece];
  for (;;) {
    uint32_t elapsed = tick_count_elapsed(start);
    if (elapsed >= limit) return false;
    if (SSL_pending(connection) <= 0) {
      WSAPOLLFD p{handle, POLLIN, 0};
      if (WSAPoll(&p, 1, static_cast<int>(limit - elapsed)) <= 0) return false;
    }
    ERR_clear_error();
    int got = SSL_read(connection, buffer, sizeof buffer);
    if (got > 0) continue;
    int code = SSL_get_error(connection, got);
    if (code == SSL_ERROR_WANT_READ) continue;
    // Its close_notify, or the end of the stream without one.
    bool ended = code == SSL_ERROR_ZERO_RETURN || (code == SSL_ERROR_SYSCALL && got == 0) ||
                 (code == SSL_ERROR_SSL && ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING);
    ERR_clear_error();
    return ended;
  }
}

void SSL_Session::close() {
  try {
    if (connection) SSL_free(connection);
  } catch (...) {
  }
  connection = nullptr;
  try {
    if (context) SSL_CTX_free(context);
  } catch (...) {
  }
  context = nullptr;
  if (resumable) SSL_SESSION_free(resumable);
  resumable = nullptr;
  broken = false;
  name_checked = false;
}

int32_t SSL_Session::error_record(int32_t result) {
  last_error = connection ? SSL_get_error(connection, result) : SSL_ERROR_SSL;
  if (last_error == SSL_ERROR_SSL || last_error == SSL_ERROR_SYSCALL || last_error == SSL_ERROR_ZERO_RETURN)
    broken = true;
  return last_error;
}

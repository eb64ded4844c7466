// The HTTP client: a small synchronous HTTP/1.1 client making one request at
// a time over a Socket, plain or TLS as the URL's scheme says, following
// redirects, reading chunked, sized or run-to-close bodies into a String,
// keeping the response's headers in a table, and reporting progress on a
// scale of 10000 to a callback that can cancel. The update check, the
// support feedback, the exception report and the external-IP discovery use
// it; http_multipart_form builds the feedback form's bodies.
//
// A result is one integer: the server's status (100..599), or a client
// code from 1001 on (http_status_text).
//
// What a server sends cannot steer the client beyond the request it was
// asked: https checks the certificate chain and the server's name, a
// redirect from https to http is not followed, a response whose status line,
// header block or chunk sizes do not parse fails with 1002, and the header
// block and the body have size limits. What the caller sends is checked
// too: a line break inside a header line or the Host is refused (1013), so
// that no text can smuggle a header or a second request.
#pragma once

#include <cstdint>

#include "core/tw_hashtable.h"
#include "core/tw_string.h"
#include "dulm/tw_url.h"
#include "net/tw_socket.h"
#include "net/tw_ssl.h"

// ---- Client result codes ----
constexpr int32_t kHttpReceiveFailed = 1001;      // "Failed to retrieve data from socket"
constexpr int32_t kHttpBadResponse = 1002;        // "Unexpected response from server"
constexpr int32_t kHttpUnknownLength = 1003;      // "Unknown length of request entity"
constexpr int32_t kHttpEmptyRequest = 1004;       // "Empty request"
constexpr int32_t kHttpConnectFailed = 1005;      // "Failed to connect"
constexpr int32_t kHttpAborted = 1006;            // "Aborted by the user"
constexpr int32_t kHttpTimeout = 1007;            // "Timeout error"
constexpr int32_t kHttpDnsFailed = 1008;          // "DNS resolution failed"
constexpr int32_t kHttpNoSocket = 1009;           // "Failed to create socket"
constexpr int32_t kHttpNoTlsSession = 1010;       // "Failed to create SSL session"
constexpr int32_t kHttpTlsFailed = 1011;          // "SSL negotiation failed"
constexpr int32_t kHttpSendFailed = 1012;         // "Failed to send request"
constexpr int32_t kHttpInvalidParameter = 1013;   // "Invalid parameter"
constexpr int32_t kHttpConnectionDropped = 1014;  // "Connection dropped"
constexpr int32_t kHttpNoFile = 1015;             // "The file does not exist"
constexpr int32_t kHttpBadUrl = 1017;             // "The URL is not valid syntax"
constexpr int32_t kHttpRelativeUrl = 1018;        // "The URL cannot be verified because it is relative ..."
constexpr int32_t kHttpSaveFailed = 1019;         // "Failed to save the file"

// ---- Request flags ----
constexpr uint32_t kHttpPost = 0x1;                 // POST (else GET)
constexpr uint32_t kHttpNoTemporaryRedirect = 0x2;  // 302, 303 and 307 are returned, not followed
constexpr uint32_t kHttpNoPermanentRedirect = 0x4;  // 301 and 308 are returned, not followed
constexpr uint32_t kHttpTls = 0x8;                  // set by the client from the scheme
constexpr uint32_t kHttpHead = 0x20;                // HEAD: no body; a failure in the headers keeps the status
constexpr uint32_t kHttpWideUrl = 0x80;             // the URL String holds UTF-16
constexpr uint32_t kHttpRequestLineGiven = 0x200;   // the extra text's first line is the request line
constexpr uint32_t kHttpBodyToWide = 0x400;         // after a 200 the body becomes UTF-16 by its charset

constexpr int32_t kHttpProgressScale = 10000;
constexpr int32_t kHttpDefaultIdleTimeoutMs = 60000;
// The largest header block accepted, and the largest body any caller may
// allow (the rest of a bigger response is not read: 1002).
constexpr int32_t kHttpHeadLimit = 1 << 20;
constexpr int32_t kHttpBodyLimit = 0x30000000;
// The largest body a client accepts unless its caller says otherwise
// (HTTP_Client::body_limit): a body that reaches it is an error (1002),
// never a body cut short.
constexpr int32_t kHttpDefaultBodyLimit = 64 << 20;

// (position, scale, text or null, data) -> true to cancel (1006). The scale
// is always 10000; texts are 8-bit.
using HTTP_ProgressCallback = bool (*)(int64_t position, int64_t scale, const char* text, void* data);

class HTTP_Client {
 public:
  // remote_port 80 by default, 443 for https; timeout_ms bounds the connect
  // and the TLS handshake.
  Socket socket;
  String host;  // of the request being made, without a port suffix
  HTTP_ProgressCallback progress_callback = nullptr;
  void* progress_data = nullptr;
  int32_t last_position = 0;
  int32_t last_scale = 0;
  int32_t idle_timeout_ms = kHttpDefaultIdleTimeoutMs;  // longest wait without incoming data
  int32_t body_limit = kHttpDefaultBodyLimit;           // the largest body accepted (at most kHttpBodyLimit)
  uint32_t start_tick = 0;                              // the start of the current response
  uint32_t activity_tick = 0;                           // the last data received
  int32_t socket_error = 0;                   // of a failed connect (10057: a request sent without a connection)
  IP_Address local_adapter;                   // bound before connecting; zero = any
  String base_url;                            // the last request's URL up to and including its last "/"
  String raw_headers;                         // every header line received, each followed by "\r\n"
  HashTable<String, String> headers;          // by lower-case name; a repeated name keeps the last value
  String media_type, media_subtype, charset;  // of the Content-Type, lower case

  HTTP_Client();
  virtual ~HTTP_Client();
  HTTP_Client(const HTTP_Client&) = delete;
  HTTP_Client& operator=(const HTTP_Client&) = delete;

  // ---- Transport (the TLS client replaces these) ----
  // Appends what arrives (at most max bytes; waits a short slice, not the
  // whole idle time-out); the bytes appended, 0 with socket.last_error set
  // (10060 nothing yet, 10054 the peer closed).
  virtual int32_t receive(String* buffer, int32_t max);
  virtual bool send(const String& data);
  virtual void before_close() {}
  virtual void after_close() {}
  // 200, or a client code. The plain client refuses a TLS request (1010).
  virtual int32_t after_connect(uint32_t flags);

  // ---- Settings ----
  void timeout_set(int32_t ms) { socket.timeout_ms = ms; }
  void proxy_set(const ProxyRecord* record) { socket.proxy_set(record); }
  const char* message_get() const { return socket.message_get(); }

  // ---- The response ----
  // The value of a header (the name lower-cased for the lookup); null when
  // the response had none.
  String* header_get(const char* name) const;
  // The first number of a value that begins with a digit; INT_MIN otherwise.
  int32_t header_int_get(const char* name) const;

  // ---- Steps ----
  int32_t request_redirecting(String url, String* sink, uint32_t flags, const String& extra, const IP_Address* server);
  int32_t connect(const String& host_text, const IP_Address* server, uint32_t flags);
  void disconnect();
  // Receives until the unread part of the received bytes holds minimum
  // bytes (and, with kWaitLine, a "\r\n"); see the .cpp.
  int32_t wait_for(int32_t base, int32_t span, int32_t minimum, int32_t maximum, uint32_t wait_flags);
  // The callback with the position clamped to 0..10000; false without one.
  bool progress(int32_t position, const char* text);
  // Takes one "\r\n"-ended line (without its break) from the unread bytes;
  // false when no complete line is there.
  bool header_line_take(String* line);

  // The bytes received and not yet taken: received[received_start ..].
  String received;
  int32_t received_start = 0;
  int32_t received_length() const { return received.length - received_start; }
  const char* received_data() const { return received.data + received_start; }
  void received_consume(int32_t n);

  static constexpr uint32_t kWaitLine = 0x1;        // a "\r\n" must be there
  static constexpr uint32_t kWaitCloseIsEnd = 0x2;  // a closed connection ends the wait successfully

 private:
  uint32_t progress_tick_ = 0;  // of the last progress report while waiting
  int32_t line_scanned_ = 0;    // unread bytes already searched for "\r\n"
};

// The client with TLS: https connections check the server's certificate
// chain against the trust store and its name against the host.
class HTTP_ClientTLS : public HTTP_Client {
 public:
  SSL_Session tls;
  String tls_log;          // what the TLS start wrote
  String tls_description;  // the protocol and cipher of the connection

  HTTP_ClientTLS() = default;
  ~HTTP_ClientTLS() override;

  int32_t receive(String* buffer, int32_t max) override;
  bool send(const String& data) override;
  void before_close() override;
  void after_close() override;
  int32_t after_connect(uint32_t flags) override;
};

// One request with its redirects. body (may be null) receives the body of
// the last response. extra is appended to the request head as it is: header
// lines ending in "\r\n", and for a POST the body after an empty line. A
// given server address skips the name lookup of the first connect.
int32_t http_request(HTTP_Client* client, const String& url, String* body, uint32_t flags, const String& extra,
                     const IP_Address* server);
// A TLS-capable client made for one request and destroyed after it.
int32_t http_fetch(const String& url, String* body, uint32_t flags, HTTP_ProgressCallback callback, void* callback_data,
                   const String& extra, const IP_Address* server, const IP_Address* local_adapter);

// Where a redirect leads: the Location value taken against the host
// connected to and the current address without its scheme (host first). A
// value that begins with "/" stays on the host, one holding a "/" further
// on is taken as it is, a bare name replaces the last part of the current
// address's path. Blanks and bytes outside 33..126 are percent-encoded (in
// a value that already holds a "%", only blanks). False, next empty, when
// a secure request would continue over plain http.
bool http_redirect_target(const String& location, const String& host, const String& current, bool tls, String* next);

// The request head and the response reading of one connection.
int32_t http_request_send(HTTP_Client* client, const String& path, String* sink, uint32_t flags, const String& extra);
int32_t http_response_receive(HTTP_Client* client, String* sink, uint32_t flags);

// The text of a server status or a client code; "" for codes outside the
// table.
const char* http_status_text(int32_t code);
inline bool http_status_is_success(int32_t code) { return code >= 200 && code <= 299; }

// Appends "name: value\r\n" to an extra text; false, nothing appended,
// when the name is not a token or the value holds CR, LF or a zero byte.
bool http_header_line_append(String* extra, const char* name, const String& value);

// A multipart/form-data extra text from name, value pairs ending with a
// null name: the Content-Type and Content-Length lines, the empty line and
// the body. The boundary is random and appears in no name or value; a
// double quote, CR or LF in a name is sent percent-encoded. Returns out.
String* http_multipart_form(String* out, ...);

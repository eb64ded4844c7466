// The HTTP client (see tw_http.h).
#include "net/tw_http.h"

#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <cstdarg>
#include <cstring>

#include "core/tw_codepage_convert.h"
#include "core/tw_find_flags.h"
#include "net/tw_dns.h"
#include "platform/threads.h"
#include "system/tw_ticks.h"

namespace {

// The two scheme ports serve twice: request_redirecting takes them as the port to connect to, and
// http_request_send leaves the port out of the Host line when it equals the one of the scheme in
// use.
constexpr int32_t kPortHttp = 80;
constexpr int32_t kPortHttps = 443;
// Caps one receive call in wait_for, so the progress and idle checks get their turn between pieces
// even while a large body streams in.
constexpr int32_t kReceivePiece = 16384;
// A receive waits at most this long, so that progress, cancelling and the
// idle time-out are looked at while a server is silent.
constexpr int32_t kReceiveSliceMs = 200;
// Gates both the progress callback and the idle check inside wait_for, so a fast transfer doesn't
// call the callback for each piece.
constexpr uint32_t kProgressIntervalMs = 200;
constexpr uint32_t kIdleSleepMs = 20;
// The counter is raised before it is compared, so nine redirects are followed and the tenth
// redirect response is handed back to the caller with its 3xx status.
constexpr int32_t kMaxRedirectResponses = 10;
// wait_for: the minimum is the exact size of what is awaited (progress by
// the bytes that arrived, not by the time).
constexpr uint32_t kWaitKnownSize = 0x4;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The -1 for a non-digit is what ends the size field in chunked_body_read.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Changes A..Z only and ignores the locale. Header names pass through here both when stored and
// when looked up, which makes the lookup independent of case.
void ascii_lower(String* s) {
  for (int i = 0; i < s->length; ++i)
    if (s->data[i] >= 'A' && s->data[i] <= 'Z') s->data[i] = static_cast<char>(s->data[i] + 32);
}

void trim_blanks(String* s, const char* set) {
  s->trim_right_chars(set);
  s->trim_left_chars(set);
}

// Every byte outside 33..126 becomes %XX.
void percent_encode_unprintable(String* s) {
  // A first pass looks for a byte that needs escaping, so a text without one is left untouched and
  // nothing is allocated.
  bool plain = true;
  for (int i = 0; i < s->length && plain; ++i) {
    unsigned char c = static_cast<unsigned char>(s->data[i]);
    plain = c >= 33 && c <= 126;
  }
  if (plain) return;
  String out;
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < s->length; ++i) {
    unsigned char c = static_cast<unsigned char>(s->data[i]);
    // '%' lies within 33..126 and is copied as it is, so existing escapes aren't escaped twice. "a
    // b" becomes "a%20b".
    if (c >= 33 && c <= 126) {
      out.append_char(static_cast<char>(c));
    } else {
      char escape[3] = {'%', kHex[c >> 4], kHex[c & 15]};
      out.append(escape, 3);
    }
  }
  *s = std::move(out);
}

// Decimal digits only, 1..65535.
bool port_text_parse(const char* text, int length, int32_t* port) {
  // Five digits at most keep the value below 100000, so the sum can't overflow before the range
  // check. On failure *port keeps its old value.
  if (length < 1 || length > 5) return false;
  int32_t value = 0;
  for (int i = 0; i < length; ++i) {
    if (!is_ascii_digit(text[i])) return false;
    value = value * 10 + (text[i] - '0');
  }
  if (value < 1 || value > 65535) return false;
  *port = value;
  return true;
}

// The position of the first "\r\n" in bytes[from, length); -1 when none.
int find_crlf(const char* bytes, int length, int from) {
  // The bound i + 1 < length keeps bytes[i + 1] readable. A CR that is the very last byte is
  // therefore not reported; callers search again once more bytes are there.
  for (int i = from < 0 ? 0 : from; i + 1 < length;) {
    const void* cr = memchr(bytes + i, '\r', length - 1 - i);
    if (!cr) return -1;
    i = static_cast<int>(static_cast<const char*>(cr) - bytes);
    if (bytes[i + 1] == '\n') return i;
    // A CR without LF is not a line end; the search goes on behind it.
    ++i;
  }
  return -1;
}

// True when every CR of the text is followed by LF, every LF preceded by
// CR, and no zero byte is there: the text is whole header lines.
bool header_text_is_clean(const char* text, int length) {
  // An LF is judged by the byte before it and a CR by the byte after it, so a CR at the very end
  // fails too. An empty text passes.
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    if (c == 0) return false;
    if (c == '\r' && (i + 1 >= length || text[i + 1] != '\n')) return false;
    if (c == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

// Drops the body of a POST's extra text and the header lines that describe
// it, for the GET that follows a 303.
void extra_strip_body(String* extra) {
  // The header lines end at the empty line; an extra text that starts with
  // one has none.
  int end = extra->starts_with("\r\n") ? 0 : extra->find("\r\n\r\n");
  String head;
  // With no empty line the whole text is header lines. Otherwise end + 2 keeps the CRLF of the
  // last one: for "A: 1\r\n\r\nhi" end is 4 and the head is the 6 bytes "A: 1\r\n".
  if (end != 0) head.assign(extra->data, end < 0 ? extra->length : end + 2);
  String kept;
  for (int p = 0; p < head.length;) {
    int e = find_crlf(head.data, head.length, p);
    int next = e < 0 ? head.length : e + 2;
    // Each line is taken with its CRLF, so the kept ones can be joined without adding anything.
    // The empty line is not put back; http_request_send adds it.
    String line(head.data + p, next - p);
    if (!line.starts_with_nocase("Content-Length:") && !line.starts_with_nocase("Content-Type:"))
      kept.append_string(line);
    p = next;
  }
  *extra = std::move(kept);
}

}  // namespace

// ---- Texts ----

const char* http_status_text(int32_t code) {
  // Codes above 1000 lie outside the 100..599 that http_response_receive accepts as a status, so
  // the client's own results can't be mistaken for a server's answer. An unlisted code yields an
  // empty text, not null.
  switch (code) {
    case 1001: return "Failed to retrieve data from socket";
    case 1002: return "Unexpected response from server";
    case 1003: return "Unknown length of request entity";
    case 1004: return "Empty request";
    case 1005: return "Failed to connect";
    case 1006: return "Aborted by the user";
    case 1007: return "Timeout error";
    case 1008: return "DNS resolution failed";
    case 1009: return "Failed to create socket";
    case 1010: return "Failed to create SSL session";
    case 1011: return "SSL negotiation failed";
    case 1012: return "Failed to send request";
    case 1013: return "Invalid parameter";
    case 1014: return "Connection dropped";
    case 1015: return "The file does not exist";
    case 1017: return "The URL is not valid syntax";
    case 1018: return "The URL cannot be verified because it is relative and cannot be completed";
    case 1019: return "Failed to save the file";
    case 100: return "HTTP 'continue' not supported";
    case 200: return "OK";
    case 201: return "Creation successful";
    case 202: return "Accepted";
    case 203: return "Non-authoritative information";
    case 204: return "No content";
    case 205: return "Reset content";
    case 206: return "Partial content";
    case 207: return "Multi-status";
    case 300: return "Multiple choices";
    case 301:
    case 308: return "Moved permanently";
    case 302:
    case 303:
    case 307: return "Moved temporarily";
    case 304: return "Not modified";
    case 305: return "Use proxy";
    case 400: return "Bad request";
    case 401: return "Unauthorized";
    case 402: return "Payment required";
    case 403: return "Forbidden";
    case 404: return "Not found";
    case 405: return "Method not allowed";
    case 406: return "Not acceptable";
    case 407: return "Proxy authentication required";
    case 408: return "Request timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length required";
    case 412: return "Precondition failed";
    case 413: return "Request entity too large";
    case 414: return "URI too large";
    case 415: return "Unsupported media type";
    case 416: return "Requested range not satisfiable";
    case 417: return "Expectation failed";
    case 419: return "Authentication timeout";
    case 421: return "Misdirected request";
    case 422: return "Unprocessable";
    case 423: return "Resource locked";
    case 424: return "Failed dependency";
    case 426: return "Upgrade required";
    case 429: return "Too many requests";
    case 431: return "Headers too large";
    case 440: return "Session expired";
    case 444: return "No response";
    case 450: return "Blocked by Parental Controls";
    case 451: return "Censored";
    case 500:
    case 520: return "Internal server error";
    case 501: return "Not implemented";
    case 502: return "Bad gateway";
    case 503: return "Service unavailable";
    case 504: return "Gateway timeout";
    case 505: return "HTTP version not supported";
    case 507: return "Insufficient storage";
    case 508: return "Loop detected";
    case 511: return "Authentication required";
    default: return "";
  }
}

// Both name and value are checked before anything is appended, so a false return leaves extra
// unchanged. The name must be printable ASCII without blank or colon; the value may be empty.
bool http_header_line_append(String* extra, const char* name, const String& value) {
  int n = text_length(name);
  if (n == 0) return false;
  for (int i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c <= 32 || c >= 127 || c == ':') return false;
  }
  // A CR, LF or zero byte in the value would end the line early, and the remainder would be read
  // as another header line.
  for (int i = 0; i < value.length; ++i)
    if (value.data[i] == '\r' || value.data[i] == '\n' || value.data[i] == 0) return false;
  extra->append_concat_list(name, ": ");
  extra->append_string(value);
  extra->append("\r\n", 2);
  return true;
}

// ---- The plain client ----

HTTP_Client::HTTP_Client() { socket.remote_port = kPortHttp; }

// Only the socket is closed here. The hooks of a derived class can no longer be reached from a
// base destructor, so HTTP_ClientTLS calls disconnect() in its own.
HTTP_Client::~HTTP_Client() { socket.close(); }

// Appends up to max bytes to buffer and returns their number. On 0 the reason is in
// socket.last_error, and wait_for decides by that value whether to go on waiting.
int32_t HTTP_Client::receive(String* buffer, int32_t max) {
  if (socket.handle == INVALID_SOCKET) {
    socket.last_error = 0;
    return 0;
  }
  int32_t slice = socket.timeout_ms < kReceiveSliceMs ? socket.timeout_ms : kReceiveSliceMs;
  WSAPOLLFD p{socket.handle, POLLIN, 0};
  // A negative time-out would make WSAPoll wait without end, hence the clamp to 0. Only a result
  // of 0 means that time ran out; a poll error goes on to the receive call, which reports it.
  if (WSAPoll(&p, 1, slice < 0 ? 0 : slice) == 0) {
    socket.last_error = WSAETIMEDOUT;
    return 0;
  }
  return socket.receive_string(buffer, max, kReceiveAppend);
}

bool HTTP_Client::send(const String& data) { return socket.send(data.data, data.length); }

int32_t HTTP_Client::after_connect(uint32_t flags) {
  // An https address never goes out in plain text.
  return (flags & kHttpTls) ? kHttpNoTlsSession : 200;
}

// The table holds lower-case names, so the key is lowered first. Callers must be ready for null
// when the header is absent.
String* HTTP_Client::header_get(const char* name) const {
  String key(name);
  ascii_lower(&key);
  return headers.get(key);
}

// INT_MIN stands for "no number": header absent, empty, or not starting with a digit, so "-5"
// gives INT_MIN as well. Text behind the digits is ignored: "12abc" gives 12.
int32_t HTTP_Client::header_int_get(const char* name) const {
  String* value = header_get(name);
  if (!value || value->is_empty() || !is_ascii_digit(value->data[0])) return INT_MIN;
  int64_t n = 0;
  for (int i = 0; i < value->length && is_ascii_digit(value->data[i]); ++i) {
    n = n * 10 + (value->data[i] - '0');
    // Checking after each digit keeps n far inside 64 bits however long the text is; a number too
    // large is reported as INT_MAX, which the length check then compares with the body limit.
    if (n > INT_MAX) return INT_MAX;
  }
  return static_cast<int32_t>(n);
}

// A true result means the user wants to stop, and callers turn it into kHttpAborted. Without a
// callback nothing is recorded and the request runs on.
bool HTTP_Client::progress(int32_t position, const char* text) {
  if (!progress_callback) return false;
  if (position < 0) position = 0;
  if (position > kHttpProgressScale) position = kHttpProgressScale;
  last_position = position;
  last_scale = kHttpProgressScale;
  return progress_callback(position, kHttpProgressScale, text, progress_data);
}

// received_start is the offset of the first unread byte, so consuming normally just moves it. n
// must not exceed received_length().
void HTTP_Client::received_consume(int32_t n) {
  received_start += n;
  // line_scanned_ counts from the unread front, so it has to move back by the same amount.
  line_scanned_ = line_scanned_ > n ? line_scanned_ - n : 0;
  // The consumed front is dropped once it is the larger part, so that
  // taking many small pieces stays linear.
  if (received_start == received.length) {
    received.clear_keep_buffer();
    received_start = 0;
  } else if (received_start > 4096 && received_start * 2 > received.length) {
    // With 5000 bytes consumed out of 9000 the front is dropped, since 10000 > 9000; out of 16000
    // it would stay. Each move thus copies fewer bytes than were consumed.
    received.remove_left(received_start);
    received_start = 0;
  }
}

// Takes one line, without its CRLF, off the front of the received data. On false nothing is
// consumed, and the scanned length is remembered so that the next call doesn't search the same
// bytes again.
bool HTTP_Client::header_line_take(String* line) {
  // The search restarts one byte early because the last byte seen may have been a CR whose LF has
  // only arrived since.
  int at = find_crlf(received_data(), received_length(), line_scanned_ > 0 ? line_scanned_ - 1 : 0);
  if (at < 0) {
    line_scanned_ = received_length();
    return false;
  }
  line->assign(received_data(), at);
  line_scanned_ = 0;
  received_consume(at + 2);
  return true;
}

// The two hooks frame the close: the first still has a live socket to say goodbye on, the second
// frees what belonged to the connection.
void HTTP_Client::disconnect() {
  before_close();
  socket.close();
  after_close();
}

// Fills received until at least minimum unread bytes are there and, with kWaitLine, a whole line
// too. It returns 200 when that holds, but also when maximum bytes are buffered without it, so
// callers waiting for a line must still check header_line_take. Progress moves from base to base +
// span.
int32_t HTTP_Client::wait_for(int32_t base, int32_t span, int32_t minimum, int32_t maximum, uint32_t wait_flags) {
  bool first = true;
  for (;;) {
    int32_t have = received_length();
    bool waiting = have < minimum;
    if (!waiting && (wait_flags & kWaitLine)) {
      int at = find_crlf(received_data(), have, line_scanned_ > 0 ? line_scanned_ - 1 : 0);
      // Remembering the scanned length keeps a long line that arrives in small pieces from being
      // searched from its start each time.
      if (at < 0) line_scanned_ = have;
      waiting = at < 0;
    }
    if (!waiting) break;
    uint32_t now = GetTickCount();
    // The first round always gets through, so even a short wait reports progress and can be
    // cancelled.
    if (first || tick_count_difference(now, progress_tick_) >= kProgressIntervalMs) {
      first = false;
      progress_tick_ = now;
      if (tick_count_difference(now, activity_tick) >= static_cast<uint32_t>(idle_timeout_ms < 0 ? 0 : idle_timeout_ms))
        return kHttpTimeout;
      double fraction;
      // With a known size, 4096 of 8192 bytes at base 1250 and span 8750 report 1250 + 4375 =
      // 5625. Otherwise the time since the start, measured against the idle time-out, moves the
      // bar. The divisors are kept at 1 or more.
      if (wait_flags & kWaitKnownSize)
        fraction = static_cast<double>(have) / (minimum > 1 ? minimum : 1);
      else
        fraction =
            static_cast<double>(tick_count_difference(now, start_tick)) / (idle_timeout_ms > 1 ? idle_timeout_ms : 1);
      if (fraction > 1) fraction = 1;
      if (progress(base + static_cast<int32_t>(span * fraction), nullptr)) return kHttpAborted;
    }
    int32_t want = maximum - have;
    if (want > kReceivePiece) want = kReceivePiece;
    // The buffer is full though the condition isn't met, for instance a line without an end. The
    // loop leaves with 200 and the caller rejects the data.
    if (want <= 0) break;
    if (receive(&received, want) > 0) {
      // Any byte restarts the idle clock, so the time-out limits silence and not the length of the
      // whole transfer.
      activity_tick = GetTickCount();
      continue;
    }
    int32_t error = socket.last_error;
    // These two codes mean that nothing has come yet, not that the connection failed. They are
    // waited out until the idle time-out, unless the socket is already closed.
    if (error == 0 || error == WSAETIMEDOUT) {
      if (socket.handle == INVALID_SOCKET) return kHttpReceiveFailed;
      if (tick_count_elapsed(activity_tick) >= static_cast<uint32_t>(idle_timeout_ms < 0 ? 0 : idle_timeout_ms))
        return kHttpTimeout;
      Sleep(kIdleSleepMs);
      continue;
    }
    // A closed connection is a good end only for a body whose length the server didn't give;
    // anywhere else data is still owed.
    if (error == WSAECONNRESET) return (wait_flags & kWaitCloseIsEnd) ? 200 : kHttpConnectionDropped;
    return kHttpReceiveFailed;
  }
  return 200;
}

// Drops the former connection, then resolves, connects and lets after_connect add TLS. host_text
// may end in ":port". Returns 200 or one of the kHttp failure codes; socket_error keeps the
// system's code when the TCP connect fails.
int32_t HTTP_Client::connect(const String& host_text, const IP_Address* server, uint32_t flags) {
  socket_error = 0;
  if (progress(0, "Resolving...")) return kHttpAborted;
  disconnect();
  String name = host_text;
  int colon = name.find_char_reverse(':');
  int32_t port = 0;
  // "example.org:8080" gives port 8080 and the name "example.org". If the text after the colon is
  // no valid port, the name stays whole and the port stays as the caller set it.
  if (colon >= 0 && port_text_parse(name.data + colon + 1, name.length - colon - 1, &port)) {
    socket.remote_port = port;
    name.assign(host_text.data, colon);
  }
  IP_Address address;
  // A given address replaces only the lookup; the name still goes into the Host line and the
  // certificate check.
  if (server && !server->is_zero())
    address = *server;
  else if (name.is_empty() || dns_address_resolve(name, &address, 0, nullptr) != kDnsSuccess)
    return kHttpDnsFailed;
  if (progress(200, "Connecting...")) return kHttpAborted;
  if (!socket.create()) return kHttpNoSocket;
  if (!local_adapter.is_zero()) socket.bind_local(local_adapter);
  if (!socket.connect(address)) {
    socket_error = socket.last_error;
    return kHttpConnectFailed;
  }
  // Must be set before after_connect, which hands host to the TLS handshake as the name to verify.
  host = name;
  return after_connect(flags);
}

// Builds the address of the next hop from a Location value. Where host or current is used, the
// result has no scheme, and request_redirecting then keeps port and TLS as they are. On false next
// is empty.
bool http_redirect_target(const String& location, const String& host, const String& current, bool tls, String* next) {
  next->free();
  if (location.find_char('/') == 0) {
    next->assign_concat_strings(host, location);
  } else if (location.find_char('/') > 0) {
    *next = location;
  } else {
    // A bare name is relative to the folder of the current address.
    *next = current;
    // With current "example.org/a/b?q=1" and location "c": the query is cut, then everything
    // behind the last slash, giving "example.org/a/" and finally "example.org/a/c". The query goes
    // first because it may contain slashes itself.
    next->cut_at_first_of("?#");
    if (next->find_char('/') < 0) next->append_char('/');
    next->cut_after_last_char('/');
    next->append_string(location);
  }
  // A secure request is never continued in plain text.
  if (tls && next->starts_with_nocase("http:")) {
    next->free();
    return false;
  }
  // A '%' is taken as a sign that the address is escaped already, so only blanks are replaced;
  // otherwise all unprintable bytes are encoded.
  if (next->find_char('%') >= 0)
    next->replace_all(" ", "%20");
  else
    percent_encode_unprintable(next);
  return true;
}

// Runs the request and its redirects, one connection per hop, and returns the last status or a
// failure code. All results of an earlier request are cleared first, so a failure can't leave old
// headers behind.
int32_t HTTP_Client::request_redirecting(String url, String* sink, uint32_t flags, const String& extra,
                                         const IP_Address* server) {
  if (sink) sink->clear_keep_buffer();
  raw_headers.free();
  headers.clear();
  media_type.free();
  media_subtype.free();
  charset.free();
  socket.last_error = 0;
  // The wide address is turned into UTF-8 (code page 65001) and then escaped, so "é" goes out as
  // %C3%A9. The flag is cleared because url is narrow from here on.
  if (flags & kHttpWideUrl) {
    String narrow;
    if (!url.is_empty()) wide_string_to_multibyte(url, &narrow, 65001, nullptr, 0);
    trim_blanks(&narrow, " \r\n\t");
    percent_encode_unprintable(&narrow);
    url = std::move(narrow);
    flags &= ~kHttpWideUrl;
  }
  String request_extra = extra;
  int32_t result = kHttpEmptyRequest;
  int redirects = 0;
  for (;;) {
    url.trim_left_whitespace();
    base_url = url;
    base_url.cut_after_last_char('/');
    // The scheme sets the port and TLS; an address without one keeps those
    // of the previous hop.
    String rest = url;
    if (rest.remove_prefix_nocase("http:")) {
      socket.remote_port = kPortHttp;
      flags &= ~kHttpTls;
    } else if (rest.remove_prefix_nocase("https:")) {
      socket.remote_port = kPortHttps;
      flags |= kHttpTls;
    }
    // Removes the "//" left behind the scheme; the cut at the first blank then keeps trailing text
    // out of host and path.
    rest.trim_left_char('/');
    rest.cut_at_first_of(" \r\n\t");
    if (rest.is_empty()) {
      result = kHttpEmptyRequest;
      break;
    }
    // "example.org/a" splits into "example.org" and "/a"; without a slash the path is "/".
    int slash = rest.find_char('/');
    String host_text = slash < 0 ? rest : String(rest.data, slash);
    String path = slash < 0 ? String("/") : String(rest.data + slash, rest.length - slash);

    // A status of 500 is tried once more on a new connection, with the same method and body. The
    // sink is emptied before each try so that the first answer's body doesn't stay in front of the
    // second's.
    for (int attempt = 0; attempt < 2; ++attempt) {
      result = connect(host_text, server, flags);
      if (result != 200) break;
      if (sink) sink->clear_keep_buffer();
      result = http_request_send(this, path, sink, flags, request_extra);
      if (result != 500) break;
    }
    if (result == kHttpReceiveFailed && socket.last_error == WSAETIMEDOUT) result = kHttpTimeout;
    // Only these five codes are followed, and the caller can switch off the permanent and the
    // temporary ones separately. When a redirect isn't followed, its own status is the result.
    bool follow = false;
    if (result == 301 || result == 308)
      follow = !(flags & kHttpNoPermanentRedirect);
    else if (result == 302 || result == 303 || result == 307)
      follow = !(flags & kHttpNoTemporaryRedirect);
    if (!follow) break;
    String* location = header_get("location");
    if (!location) break;
    if (++redirects >= kMaxRedirectResponses) break;

    String next;
    if (!http_redirect_target(*location, host, rest, (flags & kHttpTls) != 0, &next)) break;
    // A 303 after a POST is fetched with GET, so the body and the lines describing it must go. The
    // other redirects repeat the POST with its body.
    if (result == 303 && (flags & kHttpPost)) {
      flags &= ~kHttpPost;
      extra_strip_body(&request_extra);
    }
    url = std::move(next);
    // The caller's address belongs to the first host; the next hop may be a different one and has
    // to be resolved.
    server = nullptr;
  }
  // Closes the connection on every way out of the loop. The headers and the body stay available;
  // http_request still reads Content-Type afterwards.
  disconnect();
  return result;
}

// ---- Request and response ----

int32_t http_request_send(HTTP_Client* client, const String& path, String* sink, uint32_t flags, const String& extra) {
  // extra holds the caller's header lines, each ended by CRLF, and optionally an empty line and a
  // body. The head is assembled around it and sent in one call, then the response is read.
  Socket& socket = client->socket;
  if (!(socket.state & kSocketReceivable) || !(socket.state & kSocketSendable)) {
    client->socket_error = WSAENOTCONN;
    return kHttpConnectFailed;
  }
  String trimmed = path;
  trim_blanks(&trimmed, " \r\n\t");
  if (trimmed.is_empty()) return kHttpEmptyRequest;
  if (client->progress(500, "Querying...")) return kHttpAborted;

  String rest = extra;
  String request;
  // Here the first line of extra is the request line itself, and path only has to be non-empty.
  if (flags & kHttpRequestLineGiven) {
    int end = find_crlf(rest.data, rest.length, 0);
    int taken = end < 0 ? rest.length : end + 2;
    request.assign(rest.data, taken);
    rest.remove_left(taken);
    if (end < 0) request.append("\r\n", 2);
  } else {
    // If both flags are set, POST wins over HEAD.
    request.assign_concat_list((flags & kHttpPost) ? "POST" : (flags & kHttpHead) ? "HEAD" : "GET", " ");
    request.append_string(trimmed);
    request.append(" HTTP/1.1\r\n");
  }
  // Neither the request line, the host nor the caller's header lines may
  // hold a stray line break: it would start a header or a request of its own.
  int head_end = rest.find("\r\n\r\n");
  // The + 2 takes in the CRLF of the last header line. Only this part is checked below, so a body
  // may hold any bytes, zeros and single line breaks included.
  int head_length = head_end < 0 ? rest.length : head_end + 2;
  if (rest.starts_with("\r\n")) head_length = 0;  // no header lines: the body follows at once
  if (!header_text_is_clean(request.data, request.length) || !header_text_is_clean(rest.data, head_length))
    return kHttpInvalidParameter;
  for (int i = 0; i < client->host.length; ++i) {
    unsigned char c = static_cast<unsigned char>(client->host.data[i]);
    // Blanks and control characters are refused, since host is copied into the Host line as it
    // stands. Bytes from 128 up pass.
    if (c <= 32 || c == 127) return kHttpInvalidParameter;
  }
  request.append_concat_list("Host: ", client->host.c_str());
  // The port is part of the Host unless it is the scheme's own.
  int32_t default_port = (flags & kHttpTls) ? kPortHttps : kPortHttp;
  // Port 8080 gives "Host: example.org:8080", while 443 is left out with TLS but written without
  // it.
  if (socket.remote_port != default_port) request.append_format(":%d", socket.remote_port);
  request.append("\r\n", 2);
  // The two default lines go together: a caller that brings its own User-Agent also decides about
  // Accept-Encoding. "identity" asks for an uncompressed body, as the receiving code does no
  // decompression.
  if (rest.find("User-Agent:", 0, kFindNoCase) < 0)
    request.append("User-Agent: Tarnwick 18.1\r\nAccept-Encoding: identity\r\n");
  request.append_string(rest);
  // When extra is empty or holds header lines only, this is the empty line that ends the head;
  // without it the server would go on waiting.
  request.append("\r\n", 2);
  if (!client->send(request)) return kHttpSendFailed;
  return http_response_receive(client, sink, flags);
}

namespace {

// The media type, subtype and charset of a Content-Type value.
void media_type_parse(HTTP_Client* client) {
  // Cleared first, so a response without Content-Type doesn't keep the former values.
  client->media_type.free();
  client->media_subtype.free();
  client->charset.free();
  String* value = client->header_get("content-type");
  if (!value) return;
  const char* s = value->data;
  int n = value->length;
  // Splits at ';': part 0 is the type, later parts are name=value. Text/HTML; charset="UTF-8"
  // gives "text", "html" and "utf-8".
  for (int p = 0, part = 0; p <= n; ++part) {
    int end = p;
    while (end < n && s[end] != ';') ++end;
    String item(s + p, end - p);
    trim_blanks(&item, " ");
    p = end + 1;
    if (part == 0) {
      int slash = item.find_char('/');
      if (slash < 0) {
        client->media_type = item;
      } else {
        client->media_type.assign(item.data, slash);
        client->media_subtype.assign(item.data + slash + 1, item.length - slash - 1);
      }
      client->media_type.trim_right_whitespace();
      client->media_subtype.trim_left_whitespace();
      ascii_lower(&client->media_type);
      ascii_lower(&client->media_subtype);
      continue;
    }
    int equals = item.find_char('=');
    if (equals < 0) continue;
    String name(item.data, equals);
    String parameter(item.data + equals + 1, item.length - equals - 1);
    trim_blanks(&name, " \t");
    trim_blanks(&parameter, " \t");
    // The length check keeps a single quote character from counting as both the opening and the
    // closing one.
    if (parameter.length >= 2 && parameter.data[0] == '"' && parameter.data[parameter.length - 1] == '"') {
      parameter.remove_left(1);
      parameter.remove_right(1);
    }
    if (name.equals_cstr_nocase("charset")) {
      client->charset = parameter;
      ascii_lower(&client->charset);
    }
  }
}

// The body limit in force: the caller's, within 1..kHttpBodyLimit.
int32_t http_body_limit(const HTTP_Client* client) {
  // A limit of zero or less does not mean unlimited; it becomes one byte.
  if (client->body_limit < 1) return 1;
  return client->body_limit < kHttpBodyLimit ? client->body_limit : kHttpBodyLimit;
}

// A chunked body into the sink.
int32_t chunked_body_read(HTTP_Client* client, String* sink) {
  const int32_t limit = http_body_limit(client);
  int64_t total = 0;
  String line;
  for (;;) {
    // The line must be complete before its size is read, as a size cut off between two pieces
    // would look like a smaller one.
    int32_t result = client->wait_for(1250, 8750, 2, kHttpHeadLimit, HTTP_Client::kWaitLine);
    if (result != 200) return result;
    // A size line that never ends, or one without a hexadecimal size, is
    // not a chunked body: the request fails rather than keep a cut body.
    if (!client->header_line_take(&line)) return kHttpBadResponse;
    int64_t size = 0;
    int digits = 0;
    for (; digits < line.length; ++digits) {
      int v = hex_value(line.data[digits]);
      // The first character that is no hex digit ends the size, so an extension is ignored:
      // "1A;x=y" gives 1 * 16 + 10 = 26.
      if (v < 0) break;
      size = size * 16 + v;
      // Tested after each digit, so a long run of digits is refused before size can overflow.
      if (size > limit) return kHttpBadResponse;
    }
    if (digits == 0) return kHttpBadResponse;
    // The chunk of size zero ends the body. Trailer lines behind it are not read.
    if (size == 0) return 200;
    // Each chunk alone may fit the limit while their sum does not, so the sum is checked before
    // any byte of the chunk is taken.
    if (total + size > limit) return kHttpBadResponse;
    total += size;
    while (size > 0) {
      if (client->received_length() == 0) {
        result = client->wait_for(1250, 8750, 1, kReceivePiece, 0);
        if (result != 200) return result;
      }
      int32_t take = client->received_length();
      // The buffer may already hold the next size line; only the bytes of this chunk may be taken.
      if (take > size) take = static_cast<int32_t>(size);
      if (sink) sink->append(client->received_data(), take);
      client->received_consume(take);
      size -= take;
    }
    // The CRLF behind the chunk data isn't counted in the size. If it isn't exactly there, the
    // position in the stream is lost and the body is rejected. The larger maximum lets the next
    // size line arrive in the same receive.
    result = client->wait_for(1250, 8750, 2, 2 + kReceivePiece, 0);
    if (result != 200) return result;
    if (client->received_data()[0] != '\r' || client->received_data()[1] != '\n') return kHttpBadResponse;
    client->received_consume(2);
  }
}

}  // namespace

// Reads status line, header lines and body in that order and returns the server's status or a
// kHttp failure code. Leftovers of an earlier response are thrown away first, so nothing may be
// received between sending and this call.
int32_t http_response_receive(HTTP_Client* client, String* sink, uint32_t flags) {
  client->received.clear_keep_buffer();
  client->received_start = 0;
  // The idle clock starts anew here, so time spent on connecting and sending doesn't count against
  // the server's answer.
  client->start_tick = client->activity_tick = GetTickCount();
  if (client->progress(750, "Receiving status...")) return kHttpAborted;
  int32_t result = client->wait_for(750, 250, 2, kHttpHeadLimit, HTTP_Client::kWaitLine);
  if (result != 200) return result;
  String line;
  if (!client->header_line_take(&line)) return kHttpBadResponse;
  // "HTTP/1.1 200 OK": the status is the three digits after the first blank.
  int blank = line.find_char(' ');
  if (blank < 0) return kHttpBadResponse;
  int32_t status = 0;
  int digits = 0;
  // Up to four digits are read so that "2000" is seen as four and refused, not taken as 200.
  for (int i = blank + 1; i < line.length && is_ascii_digit(line.data[i]) && digits < 4; ++i, ++digits)
    status = status * 10 + (line.data[i] - '0');
  if (digits != 3 || status < 100 || status > 599) return kHttpBadResponse;

  if (client->progress(1000, "Receiving headers...")) return kHttpAborted;
  client->headers.reset_buckets(20);
  client->raw_headers.free();
  // wait_for limits only what is buffered at one time; this sum limits the whole head, however
  // many short lines it consists of.
  int32_t head_bytes = line.length + 2;
  for (;;) {
    result = client->wait_for(1000, 250, 2, kHttpHeadLimit, HTTP_Client::kWaitLine);
    if (result == 200 && !client->header_line_take(&line)) result = kHttpBadResponse;
    // For HEAD the status is the answer asked for and is already known, so a head that breaks off
    // still returns it.
    if (result != 200) return (flags & kHttpHead) ? status : result;
    if (line.is_empty()) break;
    head_bytes += line.length + 2;
    if (head_bytes > kHttpHeadLimit) return (flags & kHttpHead) ? status : kHttpBadResponse;
    client->raw_headers.append_string(line);
    client->raw_headers.append("\r\n", 2);
    int colon = line.find_char(':');
    // A line without a colon stays in raw_headers but gets no entry in the table.
    if (colon < 0) continue;
    String name(line.data, colon);
    ascii_lower(&name);
    String value(line.data + colon + 1, line.length - colon - 1);
    trim_blanks(&value, " \r\n\t");
    client->headers.set(name, value);
    client->headers.rehash_if_loaded(4, 2.5);
  }
  // HEAD, 1xx, 204 and 304 answers carry no body.
  if ((flags & kHttpHead) || status == 204 || status == 304 || status < 200) return status;

  if (client->progress(1250, "Downloading...")) return kHttpAborted;
  String* encoding = client->header_get("transfer-encoding");
  // Checked before Content-Length, so a chunked body is read by its chunks even if a length is
  // given too.
  if (encoding && encoding->starts_with_nocase("chunked")) {
    result = chunked_body_read(client, sink);
    if (result != 200) {
      // A failed body is no body: never a part of it.
      if (sink) sink->free();
      return result;
    }
  } else {
    String* length_text = client->header_get("content-length");
    int32_t length = client->header_int_get("content-length");
    const int32_t limit = http_body_limit(client);
    if (!length_text) {
      // The body runs to the end of the connection.
      result = client->wait_for(1250, 8750, limit, limit, HTTP_Client::kWaitCloseIsEnd);
      // Here the limit is also the minimum waited for, so reaching it means the body did not end
      // in time: with a limit of 1000, 999 bytes and a close are accepted, 1000 are refused.
      if (result == 200 && client->received_length() >= limit) result = kHttpBadResponse;
      // With an error status a broken body doesn't hide the status: what has arrived goes to the
      // sink and the status is returned.
      if (result != 200 && http_status_is_success(status)) return result;
    } else if (length == INT_MIN || length > limit) {
      return kHttpBadResponse;
    } else if (length > 0) {
      // Progress follows the bytes here, as the exact size is known.
      result = client->wait_for(1250, 8750, length, length, kWaitKnownSize);
      if (result != 200) return result;
    }
    int32_t take = client->received_length();
    // More bytes than announced may have come in along with the head; they are not part of the
    // body.
    if (length_text && take > length) take = length;
    // Swapping avoids copying a large body. It works only if the sink is empty and the head has
    // already been dropped from the buffer's front; otherwise the bytes are appended below.
    if (sink && sink->is_empty() && client->received_start == 0) {
      // The usual case: the body is the receive buffer itself.
      String::swap(*sink, client->received);
      sink->set_length(take);
      client->received_start = 0;
      client->received.clear_keep_buffer();
    } else {
      if (sink && take > 0) sink->append(client->received_data(), take);
      client->received_consume(take);
    }
  }
  media_type_parse(client);
  return status;
}

// Widening applies to a final 200 only; the body of any other status stays in the server's bytes.
int32_t http_request(HTTP_Client* client, const String& url, String* body, uint32_t flags, const String& extra,
                     const IP_Address* server) {
  int32_t result = client->request_redirecting(url, body, flags, extra, server);
  if (body && (flags & kHttpBodyToWide) && result == 200) {
    // Code page 28591 is ISO 8859-1, the starting value for when Content-Type names no other.
    int32_t code_page = 28591;
    if (String* type = client->header_get("content-type")) content_type_code_page(*type, &code_page);
    string_widen(*body, code_page);
  }
  return result;
}

// A request with a client of its own, which is closed on return, so headers and TLS details are
// gone afterwards; use http_request with a client to read them. The TLS client serves plain http
// addresses too.
int32_t http_fetch(const String& url, String* body, uint32_t flags, HTTP_ProgressCallback callback, void* callback_data,
                   const String& extra, const IP_Address* server, const IP_Address* local_adapter) {
  HTTP_ClientTLS client;
  client.progress_callback = callback;
  client.progress_data = callback_data;
  if (local_adapter) client.local_adapter = *local_adapter;
  return http_request(&client, url, body, flags, extra, server);
}

// ---- TLS ----

HTTP_ClientTLS::~HTTP_ClientTLS() { disconnect(); }

// Without a TLS connection the plain receive is used, so one client object can go through http and
// https hops. Like the base version it returns 0 with the reason in socket.last_error.
int32_t HTTP_ClientTLS::receive(String* buffer, int32_t max) {
  if (!tls.connection) return HTTP_Client::receive(buffer, max);
  int32_t slice = socket.timeout_ms < kReceiveSliceMs ? socket.timeout_ms : kReceiveSliceMs;
  String piece;
  int32_t got = tls.read(&piece, socket.handle, slice);
  if (got > 0) {
    buffer->append_string(piece);
    socket.last_error = 0;
    return got;
  }
  // Fetched before the socket is closed, since the test below needs the error that belongs to the
  // read.
  socket.last_error = socket_last_error_get();
  if (tls.broken) {
    // The server's close_notify, or its plain close, ends the connection;
    // a failing record is a failed receive.
    bool closed =
        tls.last_error == SSL_ERROR_ZERO_RETURN || (tls.last_error == SSL_ERROR_SYSCALL && socket.last_error == 0);
    // WSAECONNRESET is the code wait_for accepts as the end of a body without a length;
    // WSAECONNABORTED makes it return kHttpReceiveFailed.
    socket.last_error = closed ? WSAECONNRESET : WSAECONNABORTED;
    socket.close();
  }
  return 0;
}

bool HTTP_ClientTLS::send(const String& data) {
  if (!tls.connection) return HTTP_Client::send(data);
  if (tls.write(data) > 0) return true;
  // After a broken write the session can't be used again; with the socket closed, a later receive
  // can't wait on it.
  if (tls.broken) socket.close();
  return false;
}

// The closing message needs a working session and an open socket, so it is sent before the close
// and left out after a fatal TLS error.
void HTTP_ClientTLS::before_close() {
  if (tls.connection && !tls.broken) tls.shutdown();
}

// tls_description is kept, so it can still be read after the request has closed its connection.
void HTTP_ClientTLS::after_close() {
  tls.close();
  tls_log.free();
}

int32_t HTTP_ClientTLS::after_connect(uint32_t flags) {
  // Texts of an earlier hop are dropped first; after a plain http hop both are empty.
  tls_log.free();
  tls_description.free();
  if (!(flags & kHttpTls)) return 200;
  // The chain and the server's name are checked during the handshake.
  if (!tls.start(socket.handle, &tls_log, host.c_str(), true)) return kHttpTlsFailed;
  tls.describe(&tls_description, nullptr);
  return 200;
}

// ---- Multipart form ----

namespace {

// Twelve random bytes add 24 hex digits to the fixed prefix. On false the boundary is left as it
// was and the caller forms one differently.
bool boundary_make(String* boundary) {
  unsigned char random[12];
  if (RAND_bytes(random, sizeof random) != 1) return false;
  *boundary = "TarnwickFormBoundary";
  for (unsigned char b : random) boundary->append_format("%02x", b);
  return true;
}

}  // namespace

// Takes name and value pairs of const char*, ended by a null name. A null value gives an empty
// part. The result has the shape http_request_send expects in extra: header lines, empty line,
// body; the caller still has to set kHttpPost.
String* http_multipart_form(String* out, ...) {
  // The pairs, read once to choose a boundary that none of them contains.
  String boundary;
  for (int tries = 0;; ++tries) {
    // Without random bytes the tick count and the try number form the boundary, so a further try
    // after a clash uses a different text.
    if (!boundary_make(&boundary)) boundary.format("TarnwickFormBoundary%u%d", GetTickCount(), tries);
    bool clash = false;
    va_list args;
    va_start(args, out);
    for (const char* name; !clash && (name = va_arg(args, const char*));) {
      // The value is fetched in every round, even if the name already clashes, because the
      // arguments must be read in pairs.
      const char* value = va_arg(args, const char*);
      clash = strstr(name, boundary.c_str()) || (value && strstr(value, boundary.c_str()));
    }
    va_end(args);
    if (!clash) break;
  }
  String body;
  va_list args;
  va_start(args, out);
  for (const char* name; (name = va_arg(args, const char*));) {
    const char* value = va_arg(args, const char*);
    body.append_concat_list("--", boundary.c_str(), "\r\nContent-Disposition: form-data; name=\"");
    // The name stands between quotes in a header line, so a quote or line break in it would end
    // the field early. a"b is written as a%22b.
    for (const char* c = name; *c; ++c) {
      if (*c == '"')
        body.append("%22", 3);
      else if (*c == '\r')
        body.append("%0D", 3);
      else if (*c == '\n')
        body.append("%0A", 3);
      else
        body.append_char(*c);
    }
    body.append("\"\r\n\r\n");
    // Values are zero-terminated text and are copied unescaped; the boundary chosen above is what
    // keeps them apart.
    if (value) body.append(value);
    body.append("\r\n", 2);
  }
  va_end(args);
  body.append_concat_list("--", boundary.c_str(), "--\r\n");
  // Written last, because Content-Length needs the finished body, closing boundary line included.
  out->format("Content-Type: multipart/form-data; boundary=%s\r\nContent-Length: %d\r\n\r\n", boundary.c_str(),
              body.length);
  out->append_string(body);
  return out;
}

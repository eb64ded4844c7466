// Sockets and proxies: the framework's one transport for every internet
// client. A Socket wraps a WinSock socket (TCP or UDP, IPv4) and turns the
// system's primitives into blocking calls with the framework's own
// time-out: a receive polls the amount of waiting data and sleeps in growing
// steps until data, a closed connection or the time-out; a send loops until
// every byte went out. A socket can reach its peer through a SOCKS 5 proxy
// with an optional user name and password.
//
// Here too: the once-only network start-up (WinSock, the local host name and
// address), host-name resolution through the system with a cache of recent
// failures, and the texts of the socket error codes that clients put into
// their logs. Nothing here starts a thread; a Socket belongs to one thread
// at a time.
#pragma once

#include <cstdint>

#include "core/tw_stream.h"
#include "core/tw_string.h"
#include "dulm/tw_url.h"
#include "platform/sockets.h"

// The framework's own error codes, beside the WinSock numbers.
constexpr int32_t kSocketErrorUnknown = -1;
constexpr int32_t kSocketErrorProxy = -2;  // the reason is in the message
constexpr int32_t kSocketErrorNotBound = -3;
constexpr int32_t kSocketErrorNotCreated = -4;
constexpr int32_t kSocketErrorNoMemory = 8;

// Socket::mode bits.
constexpr uint32_t kSocketModeNoWaitSend = 0x1;  // a send that would block stops instead of retrying
constexpr uint32_t kSocketModeDatagram = 0x2;
// Socket::state bits.
constexpr uint32_t kSocketReceivable = 0x1;  // connected, or a datagram socket
constexpr uint32_t kSocketSendable = 0x2;
constexpr uint32_t kSocketBound = 0x4;

// Flags of Socket::receive.
constexpr uint32_t kReceiveNoWait = 0x1;  // return at once when nothing is waiting
constexpr uint32_t kReceiveFill = 0x2;    // keep receiving until max_bytes arrived
constexpr uint32_t kReceiveString = 0x4;  // the destination is a String
constexpr uint32_t kReceiveAppend = 0x8;  // append to the String (else it is emptied first)
constexpr uint32_t kReceivePeek = 0x10;
constexpr uint32_t kReceiveOutOfBand = 0x20;

constexpr int32_t kSocketDefaultTimeoutMs = 30000;
constexpr int32_t kSocketMaxReceive = 1048576;

// States of network_startup.
constexpr int32_t kNetworkReady = 0;
constexpr int32_t kNetworkStartupFailed = 1;
constexpr int32_t kNetworkHostNotResolved = 3;
constexpr int32_t kNetworkHostNotInet = 4;
constexpr int32_t kNetworkHostBadLength = 5;
constexpr int32_t kNetworkNotStarted = 6;

// The proxy a caller hands to a socket.
struct ProxyRecord {
  int32_t version = 0;  // 0 no proxy; else the SOCKS version (its low byte is sent)
  String proxy_host;
  String destination;  // set by the socket before each handshake
  int32_t proxy_port = 0;
  int32_t destination_port = 0;  // set by the socket before each handshake
  String user;                   // empty: no authentication offered
  String password;
};

// Selects the datagram constructor.
struct DatagramSocket {};
inline constexpr DatagramSocket kDatagramSocket{};

// What a send that waits for room on its connection asks while nothing
// moves (at least every kSendWaitSliceMs): asked(data) true stops the send
// at once, a transfer its user stops while the peer takes nothing. Without
// asked nothing is asked.
struct SendWaitStop {
  bool (*asked)(void* data) = nullptr;
  void* data = nullptr;
  bool wanted() const { return asked && asked(data); }
};
constexpr int32_t kSendWaitSliceMs = 100;

class Socket : public InputStream, public OutputStream {
 public:
  SOCKET handle = INVALID_SOCKET;
  uint32_t mode = 0;
  uint32_t state = 0;
  int32_t last_error = 0;
  IP_Address remote_address;  // starts as the local host's address
  IP_Address local_address;   // the adapter to bind to; zero = any
  int32_t remote_port = -1;   // -1 = not set
  int32_t local_port = 0;     // 0 = any
  uint16_t protocol = IPPROTO_TCP;
  uint16_t family = AF_INET;
  int32_t timeout_ms = kSocketDefaultTimeoutMs;  // receive time-out
  int32_t receive_buffer_cached = 0;
  int32_t send_buffer_cached = 0;
  ProxyRecord* proxy = nullptr;  // owned; null = direct
  String message;                // the last descriptive failure (proxy failures)
  // Who sent the last datagram a datagram socket received, so that a client
  // can refuse answers from anyone but the peer it asked.
  IP_Address sender_address;
  int32_t sender_port = 0;

  // A stream (TCP) socket.
  Socket();
  // A datagram (UDP) socket.
  explicit Socket(DatagramSocket);
  ~Socket() override;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // ---- Life ----
  // Closes an open handle first; false with the WinSock error on failure.
  bool create();
  // shutdown and closesocket when open, then the reset (handle, state, the
  // send-without-waiting mode bit and the cached buffer sizes; addresses,
  // ports, time-out and proxy stay). closesocket's result, -1 when closed.
  int32_t close();
  bool bind_local(IP_Address local);
  // Connects directly or through the proxy; the port (when given) becomes
  // remote_port. The connect itself waits at most the platform's connect
  // time-out.
  bool connect(IP_Address remote, int32_t port = -1);
  // Copies the record (a null record or version 0: no proxy).
  void proxy_set(const ProxyRecord* record);
  ProxyRecord* proxy_get() const { return proxy; }
  // The SOCKS 5 exchange on the connected proxy connection, with the
  // destination and port of the record. connect runs it with the dotted
  // remote address; a caller may run it with a host name as destination.
  bool proxy_handshake();

  // ---- Data ----
  // Receives into a byte buffer, or into a String with kReceiveString; the
  // bytes received (see the flags).
  int32_t receive(void* destination, int32_t max_bytes, uint32_t flags);
  int32_t receive_string(String* out, int32_t max_bytes, uint32_t flags) {
    return receive(out, max_bytes, flags | kReceiveString);
  }
  // length INT_MAX: a zero-terminated text. Null data or length <= 0 is
  // refused with 10022.
  bool send(const void* data, int32_t length);
  // The same for a transfer that must keep moving: it gives up when no
  // byte went out for idle_ms (a peer that stopped reading), with 10060
  // (WSAETIMEDOUT) and the socket closed, however long the whole send
  // takes while bytes keep going out. While it waits for room it asks stop;
  // a stop ends it at once with 10004 (WSAEINTR) and the socket closed.
  bool send_while_moving(const void* data, int32_t length, int32_t idle_ms, const SendWaitStop& stop = {});
  // FIONREAD; -1 on failure (10057 for a stream socket that is not
  // receivable).
  int32_t bytes_available();
  bool is_closed();

  // InputStream: exactly n bytes (a filling receive).
  bool read(void* buffer, int n) override;
  // OutputStream: send; an empty write succeeds without sending.
  bool write(const void* bytes, int n) override;

  // ---- Options (SOL_SOCKET) ----
  bool option_get(int option, int32_t* value);
  bool option_set(int option, const void* value, int length);
  bool option_set_bool(int option, bool on) { return option_set_int(option, on ? 1 : 0); }
  bool option_set_int(int option, int32_t value) { return option_set(option, &value, sizeof value); }
  bool keepalive_set(bool on) { return option_set_bool(SO_KEEPALIVE, on); }
  bool keepalive_values_set(bool on, uint32_t time_ms, uint32_t interval_ms);
  // The cached size when known; else SO_RCVBUF / SO_SNDBUF when positive;
  // else 4096 (cached).
  int32_t receive_buffer_size();
  int32_t send_buffer_size();
  bool send_buffer_size_set(int32_t bytes);
  // getsockname; both outputs zeroed first, either may be null.
  bool local_address_get(IP_Address* address, int32_t* port);

  // ---- Errors ----
  void error_set(int32_t code) { last_error = code; }
  // WSAGetLastError into last_error.
  void error_from_system();
  void error_text(String* out) const;
  // "code %d" when last_error is not 0, then ": " and its text when there
  // is one.
  void error_describe(String* out) const;
  const char* message_get() const { return message.c_str(); }

 private:
  bool proxy_fail(const char* what);
};

// The SOCKS 5 exchange of a client with its proxy (RFC 1928, and RFC 1929
// when the record has a user name): the requests are written to out and the
// proxy's replies read from in, ending after the bound address of its
// reply. False when the proxy refuses or answers out of form (message says
// why) or when a write or a read fails (failed_step names that step and
// message is left alone).
bool socks5_exchange(const ProxyRecord& r, InputStream& in, OutputStream& out, String* message,
                     const char** failed_step);

// ---- Network start-up and names ----

// Once per process: WinSock 2.2, the local host name and its address. The
// stored state (kNetwork...); any value but kNetworkNotStarted means it ran.
int32_t network_startup();
// The local host name and address found by the start-up (empty / zero
// before it).
const String& network_host_name();
IP_Address network_host_address();

// A dotted address or a host name to an IPv4 address through the system's
// resolver; the WinSock last error tells why it failed. Names that failed
// with WSANO_DATA fail again at once for 60 seconds.
bool host_resolve(const char* name, IP_Address* out);
// Removes a name from the failure cache.
void host_failure_forget(const char* name);
// Notes a failed name at a local time (host_resolve notes the current
// time); a repeated name keeps its place and gets the new time.
void host_failure_note(const char* name, const DateTime& when);

// ---- Bare handles and the thread's WinSock error ----

// True for handle -1 and for a stream whose peer closed or reset.
bool socket_peer_closed(SOCKET handle);
// SO_RCVTIMEO in milliseconds; 0 for handle -1 or when the query fails.
int32_t socket_receive_timeout_get(SOCKET handle);
bool socket_receive_timeout_set(SOCKET handle, int32_t ms);
void socket_last_error_clear();
void socket_last_error_set(int32_t code);
int32_t socket_last_error_get();
// The text of a socket error code; codes the table lacks take the system's
// text for them.
void socket_error_text(String* out, int32_t code);
// 10052, 10053 and 10054.
bool socket_error_is_reset(int32_t code);

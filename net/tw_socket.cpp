// Sockets and proxies (see tw_socket.h).
#include "net/tw_socket.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/tw_datetime.h"
#include "core/tw_hashtable.h"
#include "net/tw_dns.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "system/tw_error_text.h"
#include "system/tw_thread.h"
#include "system/tw_ticks.h"

namespace {

// The smallest piece a send falls back to when the system runs out of
// buffer space, and the size assumed when the system does not tell.
constexpr int32_t kSmallBuffer = 4096;
// Polling steps of a receive: from 10 ms, 5 ms more each idle round, at
// most 60 ms.
constexpr uint32_t kFirstStepMs = 10;
constexpr uint32_t kStepGrowthMs = 5;
constexpr uint32_t kLongestStepMs = 60;
// A name whose lookup found no data is not asked again for this long.
constexpr int64_t kHostFailureSeconds = 60;
// How long a SOCKS handshake may wait for each answer.
constexpr int32_t kProxyTimeoutMs = 30000;

// Expects address.value in network byte order already, so only the port is swapped. The cast keeps
// the low 16 bits of the port.
sockaddr_in address_of(IP_Address address, int32_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = address.value;
  return a;
}

// ---- Network start-up state ----

struct NetworkState {
  // Holds the result of the first network_startup() call, which later calls return unchanged.
  int32_t state = kNetworkNotStarted;
  String host_name;
  // Filled only when start-up gets as far as kNetworkReady; every new Socket takes it as its first
  // remote address.
  IP_Address host_address;
};

// Built on first use. network_startup() calls this before it registers network_cleanup(), and exit
// handlers run in reverse order, so the object still exists when the cleanup frees its name.
NetworkState& network() {
  static NetworkState n;
  return n;
}

// Registered only after WSAStartup has succeeded, so WSACleanup balances exactly that one call.
void network_cleanup() {
  network().host_name.free();
  WSACleanup();
}

// ---- The host failure cache: lower-cased names and the local time of the
// failure, in insertion order ----

struct HostFailures {
  CRITICAL_SECTION lock;
  // The value type comes first: the key is the lower-cased name, the value the time of its
  // failure.
  HashTable<DateTime, String> table;
  HostFailures() { critical_section_init(&lock); }
  ~HostFailures() { critical_section_delete(&lock); }
};

HostFailures& host_failures() {
  static HostFailures failures;
  return failures;
}

// Host names ignore case, so "Example.COM" and "example.com" must land on the same entry.
String host_key(const char* name) {
  String key(name);
  key.to_lower();
  return key;
}

// Entries at least 60 seconds old go, oldest first, up to the first younger
// one. Called under the lock.
void host_failures_purge(HostFailures& f, const DateTime& now) {
  // An entry 59 seconds old stays and ends the loop, one 60 seconds old goes. Stale entries behind
  // a younger one may remain, which does no harm because host_resolve() checks the age of the
  // entry it finds.
  while (f.table.oldest && now.seconds_between(f.table.oldest->value) >= kHostFailureSeconds)
    f.table.remove_entry(f.table.oldest);
}

}  // namespace

// ---- Network start-up and names ----

int32_t network_startup() {
  NetworkState& n = network();
  // A failed start is remembered as well, so it is not tried again by later calls.
  if (n.state != kNetworkNotStarted) return n.state;
  WSADATA data;
  // 0x0202 asks for Winsock 2.2.
  if (WSAStartup(0x0202, &data) != 0) return n.state = kNetworkStartupFailed;
  std::atexit(network_cleanup);
  char name[100] = {};
  // The call may fill 99 bytes; the last of the 100 is then set to zero, so strlen() below finds
  // an end in every case.
  winsock::gethostname(name, 99);
  name[99] = 0;
  n.host_name.assign(name, static_cast<int>(strlen(name)));
  hostent* host = winsock::gethostbyname(name);
  // From here on a failure concerns only the machine's own address: Winsock stays started and the
  // host name stays set.
  if (!host) return n.state = kNetworkHostNotResolved;
  if (host->h_addrtype != AF_INET) return n.state = kNetworkHostNotInet;
  if (host->h_length != 4) return n.state = kNetworkHostBadLength;
  // The resolver delivers the bytes in network order, the same order address_of() expects in
  // value.
  memcpy(&n.host_address.value, host->h_addr_list[0], 4);
  return n.state = kNetworkReady;
}

const String& network_host_name() { return network().host_name; }
IP_Address network_host_address() { return network().host_address; }

// Text that parses as an address needs no lookup. Otherwise the failure cache is asked first, then
// the system. Failures are reported through the calling thread's Winsock error, not through a
// Socket, and out is zero unless an address was found.
bool host_resolve(const char* name, IP_Address* out) {
  if (name && out->parse(name, true)) return true;
  out->value = 0;
  if (!name || !*name) {
    socket_last_error_set(WSAEINVAL);
    return false;
  }
  String key = host_key(name);
  {
    HostFailures& f = host_failures();
    // The lock ends with this block, before gethostbyname(), which can take seconds and would
    // otherwise hold up other threads that resolve names.
    CriticalSectionHolder hold(&f.lock);
    if (f.table.chain_count() > 0) {
      HashTable<DateTime, String>::Entry* entry = f.table.find_entry(key);
      if (entry) {
        int64_t elapsed = DateTime().seconds_between(entry->value);
        // With a failure 20 seconds old the name is refused at once. At 60 seconds or more, or
        // when the clock was set back and elapsed is negative, the entry is dropped and the name
        // is looked up again.
        if (elapsed >= 0 && elapsed < kHostFailureSeconds) {
          socket_last_error_set(WSANO_DATA);
          return false;
        }
        f.table.remove_entry(entry);
      }
    }
  }
  // Cleared so that a code found after the lookup comes from the lookup and not from an earlier
  // call.
  socket_last_error_clear();
  hostent* host = winsock::gethostbyname(name);
  if (host) {
    if (host->h_addrtype == AF_INET && host->h_length == 4) {
      memcpy(&out->value, host->h_addr_list[0], 4);
      // An all-zero address counts as not resolved, even though the lookup itself succeeded.
      return !out->is_zero();
    }
    if (socket_last_error_get() == 0) socket_last_error_set(WSAEPFNOSUPPORT);
    return false;
  }
  // Only the "no data" answer is cached. Other failures, such as a name server that did not
  // respond, may pass soon, so the next call asks again.
  if (socket_last_error_get() == WSANO_DATA) {
    host_failure_note(name, DateTime());
    // Set again so that the caller sees this code whatever the cache work did to the thread's last
    // error.
    socket_last_error_set(WSANO_DATA);
  }
  return false;
}

void host_failure_note(const char* name, const DateTime& when) {
  if (!name || !*name) return;
  String key = host_key(name);
  HostFailures& f = host_failures();
  CriticalSectionHolder hold(&f.lock);
  // Purges by the present time, not by the time passed in, so old entries leave the table whenever
  // a new failure is noted.
  host_failures_purge(f, DateTime());
  f.table.reserve(25);
  f.table.set(key, when);
  f.table.rehash_if_loaded(4, 2.5);
}

// Lets the next host_resolve() ask the system at once instead of waiting out the 60 seconds.
void host_failure_forget(const char* name) {
  if (!name || !*name) return;
  String key = host_key(name);
  HostFailures& f = host_failures();
  CriticalSectionHolder hold(&f.lock);
  if (f.table.chain_count() > 0) f.table.remove_entry(f.table.find_entry(key));
}

// ---- Socket life ----

Socket::Socket() { remote_address = network_host_address(); }

// Sets only the fields; create() reads them later to open a UDP handle.
Socket::Socket(DatagramSocket) : Socket() {
  mode = kSocketModeDatagram;
  protocol = IPPROTO_UDP;
}

// The socket owns its copy of the proxy record, made in proxy_set().
Socket::~Socket() {
  close();
  delete proxy;
}

// An open handle is closed first, and close() also clears kSocketModeNoWaitSend, so that flag has
// to be set after create(). The datagram flag survives.
bool Socket::create() {
  close();
  int type = (mode & kSocketModeDatagram) ? SOCK_DGRAM : SOCK_STREAM;
  handle = winsock::socket(family, type, protocol);
  if (handle == INVALID_SOCKET) {
    error_from_system();
    return false;
  }
  return true;
}

// Returns -1 when there was no handle, otherwise the result of closesocket(). last_error and the
// remote address are left alone, and the object can be used again through create().
int32_t Socket::close() {
  int32_t result = -1;
  if (handle != INVALID_SOCKET) {
    // The result is ignored: shutdown fails on a socket that was never connected, and the handle
    // must be closed all the same.
    winsock::shutdown(handle, SD_BOTH);
    result = closesocket(handle);
  }
  mode &= ~kSocketModeNoWaitSend;
  handle = INVALID_SOCKET;
  state = 0;
  // The cached sizes belong to the old handle; zero makes the next transfer ask the new one.
  receive_buffer_cached = 0;
  send_buffer_cached = 0;
  return result;
}

// Binds to local_port, which must be set beforehand. The address is stored even if the bind fails,
// and connect() later hands it to the resolver when it looks up a proxy.
bool Socket::bind_local(IP_Address local) {
  local_address = local;
  if (handle == INVALID_SOCKET) {
    last_error = WSAENOTSOCK;
    return false;
  }
  sockaddr_in a = address_of(local, local_port);
  if (winsock::bind(handle, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    error_from_system();
    state &= ~kSocketBound;
    return false;
  }
  state |= kSocketBound;
  return true;
}

void Socket::proxy_set(const ProxyRecord* record) {
  delete proxy;
  proxy = nullptr;
  // Stores a copy, so the caller keeps its own record. A null record or version 0 leaves the
  // socket without a proxy.
  if (record && record->version != 0) proxy = new ProxyRecord(*record);
}

// Needs a handle from create(). A port of -1 keeps the remote_port set earlier, and fails with
// WSAEINVAL if that is -1 too. With a proxy the TCP connection goes to the proxy, which is then
// asked to reach the real destination.
bool Socket::connect(IP_Address remote, int32_t port) {
  remote_address = remote;
  if (port != -1) remote_port = port;
  if (handle == INVALID_SOCKET) {
    last_error = WSAENOTSOCK;
    return false;
  }
  if (remote_port == -1) {
    last_error = WSAEINVAL;
    return false;
  }
  ProxyRecord* through = (proxy && proxy->version != 0) ? proxy : nullptr;
  // Only this copy is redirected to the proxy; remote_address keeps the real destination, which
  // the handshake needs below.
  IP_Address target = remote_address;
  int32_t target_port = remote_port;
  if (through) {
    int32_t code = dns_address_resolve(through->proxy_host, &target, 0, &local_address);
    if (code != kDnsSuccess) {
      message.format("Failed to resolve the proxy server, code %d: %s", code, dns_result_text(code));
      last_error = kSocketErrorProxy;
      return false;
    }
    target_port = through->proxy_port;
  }
  sockaddr_in a = address_of(target, target_port);
  if (winsock::connect(handle, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    error_from_system();
    state &= ~(kSocketReceivable | kSocketSendable);
    if (through) {
      message = "Failed to connect to the proxy server.";
      last_error = kSocketErrorProxy;
    }
    return false;
  }
  // Must come before the handshake, because send() and receive() refuse a stream socket without
  // these flags.
  state |= kSocketReceivable | kSocketSendable;
  if (!through) return true;
  // The handshake reads the destination from the proxy record, so both fields are rewritten on
  // each connect.
  through->destination_port = remote_port;
  remote_address.to_text(&through->destination);
  int32_t saved_timeout = timeout_ms;
  // receive() takes its limit from timeout_ms, so the handshake borrows the field; the caller's
  // value is put back whether it succeeds or not.
  timeout_ms = kProxyTimeoutMs;
  bool ok = proxy_handshake();
  timeout_ms = saved_timeout;
  if (!ok) {
    // Replaces the detailed code, which proxy_fail() has already written into message. The handle
    // stays open but can neither send nor receive as a stream until it is connected again.
    last_error = kSocketErrorProxy;
    state &= ~(kSocketReceivable | kSocketSendable);
    return false;
  }
  return true;
}

// ---- SOCKS 5 ----

bool Socket::proxy_fail(const char* what) {
  // Builds, for example, "Failed to send greeting to proxy server, code 10054: connection closed
  // by remote host". The false result lets the caller return it directly.
  String text;
  error_text(&text);
  message.format("%s, code %d: %s", what, last_error, text.c_str());
  return false;
}

bool Socket::proxy_handshake() {
  message.free();
  if (!proxy || proxy->version == 0) return true;
  const char* failed_step = nullptr;
  // The socket serves as both streams, through read() and write().
  if (socks5_exchange(*proxy, *this, *this, &message, &failed_step)) return true;
  // A failed step still needs the socket's error added to the message. Without one, the exchange
  // has written the whole message itself.
  return failed_step ? proxy_fail(failed_step) : false;
}

// Works on any pair of streams. A failed transfer sets failed_step and leaves message alone; a
// refusal or a bad field sets message and leaves failed_step null, so the caller can tell the two
// apart.
bool socks5_exchange(const ProxyRecord& r, InputStream& in, OutputStream& out, String* message,
                     const char** failed_step) {
  *failed_step = nullptr;
  // A read or a write that fails names its step and ends the exchange.
  auto send_step = [&](const void* data, int n, const char* what) {
    if (out.write(data, n)) return true;
    *failed_step = what;
    return false;
  };
  auto read_step = [&](void* buffer, int n, const char* what) {
    if (in.read(buffer, n)) return true;
    *failed_step = what;
    return false;
  };
  const uint8_t v = static_cast<uint8_t>(r.version);
  // User name, password and destination each travel behind a single length byte, hence the limit
  // of 255. All are checked before anything is sent.
  if (r.user.length > 255) {
    *message = "The user name for the proxy server must not exceed 255 characters.";
    return false;
  }
  if (r.password.length > 255) {
    *message = "The password for the proxy server must not exceed 255 characters.";
    return false;
  }
  if (r.destination.is_empty()) {
    *message = "The proxy server's destination is not specified.";
    return false;
  }
  if (r.destination.length > 255) {
    *message = "The proxy server's destination must not exceed 255 characters.";
    return false;
  }

  // Greeting: no authentication, or also user name and password.
  const uint8_t greeting_plain[] = {v, 1, 0x00};
  // After the version comes the number of methods offered, then the methods: 0x00 for none, 0x02
  // for user name and password.
  const uint8_t greeting_user[] = {v, 2, 0x00, 0x02};
  // A password without a user name is not offered. The flag also picks the wording for reply code
  // 2 further down.
  bool with_user = !r.user.is_empty();
  if (!send_step(with_user ? greeting_user : greeting_plain, with_user ? 4 : 3,
                 "Failed to send greeting to proxy server"))
    return false;
  uint8_t reply[2];
  if (!read_step(reply, 2, "Failed to receive acknowledgement from proxy server")) return false;
  if (reply[0] != v) {
    *message = "Proxy server returned incorrect version.";
    return false;
  }
  if (reply[1] == 0xFF) {
    *message = "Proxy server rejected our authentication methods.";
    return false;
  }
  if (reply[1] == 0x02) {
    String auth;
    // The login message has a version of its own, 1, whatever v is. User "bob" with password "pw"
    // gives 01 03 62 6F 62 02 70 77.
    auth.append_char(0x01);
    auth.append_char(static_cast<char>(r.user.length));
    auth.append_string(r.user);
    auth.append_char(static_cast<char>(r.password.length));
    auth.append_string(r.password);
    if (!send_step(auth.data, auth.length, "Failed to send authentication to proxy server")) return false;
    uint8_t answer[2];
    if (!read_step(answer, 2, "Failed to receive authentication from proxy server")) return false;
    // The second byte is the status, and zero means accepted.
    if (answer[1] != 0) {
      *message = "The proxy server rejected the user name/password.";
      return false;
    }
  }

  // The connection request: a dotted address as type 1, a name as type 3.
  String request;
  // Version, command 1 for connect, and a reserved zero. With version 5, the name "host" and port
  // 443, the whole request is 05 01 00 03 04 68 6F 73 74 01 BB.
  request.append_char(static_cast<char>(v));
  request.append_char(0x01);
  request.append_char(0x00);
  IP_Address destination;
  if (destination.parse(r.destination.c_str(), false)) {
    request.append_char(0x01);
    uint8_t bytes[4];
    destination.copy_bytes(bytes);
    request.append(bytes, 4);
  } else {
    // The proxy resolves the name itself in this form.
    request.append_char(0x03);
    request.append_char(static_cast<char>(r.destination.length));
    request.append_string(r.destination);
  }
  // The port goes high byte first: 443 is 0x01BB, sent as 01 BB.
  request.append_char(static_cast<char>((r.destination_port >> 8) & 0xFF));
  request.append_char(static_cast<char>(r.destination_port & 0xFF));
  if (!send_step(request.data, request.length, "Failed to send connection instructions to proxy server")) return false;

  // The answer is read in small pieces because its length depends on the address type. Reading
  // more than belongs to it would swallow the first data of the destination.
  if (!read_step(reply, 2, "Failed to receive status from proxy server")) return false;
  if (reply[0] != v) {
    *message = "Proxy server returned incorrect version.";
    return false;
  }
  if (reply[1] != 0) {
    // Indexed by the reply code. Entries 0 and 2 are null because those codes never reach the
    // lookup: 0 is success and 2 has its own branch.
    static const char* const kReasons[] = {nullptr,
                                           "general failure.",
                                           nullptr,
                                           "network unreachable.",
                                           "host unreachable.",
                                           "connection refused.",
                                           "TTL expired.",
                                           "command not supported.",
                                           "address type not supported."};
    int code = reply[1];
    if (code == 2) {
      message->assign_concat_cstr("Proxy server error: ",
                                  with_user ? "connection not allowed by ruleset." : "user name/password required.");
    } else if (code < 9) {
      message->assign_concat_cstr("Proxy server error: ", kReasons[code]);
    } else {
      message->format("Proxy server error: code %d", code);
    }
    return false;
  }
  // A reserved byte, then the type of the address that follows.
  uint8_t evaluation[2];
  if (!read_step(evaluation, 2, "Failed to receive evaluation from proxy server")) return false;
  // Large enough for the longest name: 255 bytes plus 2 for the port. The content is read only to
  // clear it from the stream.
  uint8_t bound[260];
  switch (evaluation[1]) {
    // Four address bytes and two port bytes; type 4 has sixteen and two.
    case 1: return read_step(bound, 6, "Failed to receive IP4 from proxy server");
    case 3: {
      uint8_t n = 0;
      if (!read_step(&n, 1, "Failed to receive domain from proxy server")) return false;
      // One length byte came first; the name and the two port bytes follow.
      return read_step(bound, n + 2, "Failed to receive domain from proxy server");
    }
    case 4: return read_step(bound, 18, "Failed to receive IP6 from proxy server");
    default: return true;
  }
}

// ---- Data ----

int32_t Socket::bytes_available() {
  // Datagram sockets need no connection, so only streams are checked for the flag.
  if (!(mode & kSocketModeDatagram) && !(state & kSocketReceivable)) {
    last_error = WSAENOTCONN;
    return -1;
  }
  u_long waiting = 0;
  // A failure here also ends receiving on a stream: with the flag gone, later calls report
  // WSAENOTCONN.
  if (ioctlsocket(handle, FIONREAD, &waiting) != 0) {
    error_from_system();
    state &= ~kSocketReceivable;
    return -1;
  }
  // The system counts in an unsigned long, so a larger count is capped to fit the signed result.
  return waiting > INT_MAX ? INT_MAX : static_cast<int32_t>(waiting);
}

bool Socket::is_closed() {
  // A datagram socket has no peer that could hang up, so only a missing handle counts as closed.
  if (mode & kSocketModeDatagram) return handle == INVALID_SOCKET;
  return socket_peer_closed(handle);
}

// Returns the number of bytes received and leaves the reason for a short result in last_error.
// Without kReceiveFill it returns once what was waiting has been taken; with it, it keeps going
// until max_bytes, an error or the timeout. With kReceiveString the destination is a String,
// otherwise a plain buffer of at least max_bytes.
int32_t Socket::receive(void* destination, int32_t max_bytes, uint32_t flags) {
  if (!destination) {
    last_error = WSAEINVAL;
    return 0;
  }
  String* text = (flags & kReceiveString) ? static_cast<String*>(destination) : nullptr;
  if (text && !(flags & kReceiveAppend)) text->clear_keep_buffer();
  bool datagram = (mode & kSocketModeDatagram) != 0;
  if (max_bytes < 1 || max_bytes > kSocketMaxReceive) {
    last_error = WSAEINVAL;
    return 0;
  }
  if (!datagram && !(state & kSocketReceivable)) {
    last_error = WSAENOTCONN;
    return 0;
  }
  last_error = 0;
  // Taken once, so timeout_ms covers the whole call and arriving data does not extend it.
  uint32_t start = GetTickCount();
  int32_t limit = receive_buffer_size();
  uint32_t step = kFirstStepMs;
  int32_t total = 0;
  int32_t wanted = max_bytes;
  char* into_buffer = text ? nullptr : static_cast<char*>(destination);
  int system_flags = ((flags & kReceivePeek) ? MSG_PEEK : 0) | ((flags & kReceiveOutOfBand) ? MSG_OOB : 0);
  for (;;) {
    // Asking first means recvfrom() is called only when something is waiting, which keeps the
    // timeout in this loop's hands.
    int32_t n = bytes_available();
    if (n > 0) {
      int32_t size = n < wanted ? n : wanted;
      if (size > limit) size = limit;
      char* into = into_buffer;
      if (text) {
        into = text->extend_nothrow(size);
        if (!into) {
          last_error = kSocketErrorNoMemory;
          return total;
        }
      }
      sockaddr_in from{};
      int from_length = sizeof from;
      int got =
          winsock::recvfrom(handle, into, size, system_flags, datagram ? reinterpret_cast<sockaddr*>(&from) : nullptr,
                            datagram ? &from_length : nullptr);
      if (got < 0) error_from_system();
      // The text was extended by size before the read, so the unused part is cut off again. With
      // size 1000 and 400 bytes received the length drops by 600; after an error it drops by the
      // full 1000.
      if (text) text->set_length(text->length - (size - (got > 0 ? got : 0)));
      if (got <= 0) return total;
      if (datagram) {
        sender_address.value = from.sin_addr.s_addr;
        sender_port = ntohs(from.sin_port);
      }
      total += got;
      // Stops once the read took everything that was counted. With 10000 bytes waiting, a limit of
      // 4096 and room for more, the reads are 4096, 4096 and 1808, and the third one returns if
      // nothing new has arrived.
      if (!(flags & kReceiveFill) && got >= n) return total;
      wanted -= got;
      if (wanted <= 0) return total;
      if (into_buffer) into_buffer += got;
      // Data has moved, so the next idle wait starts short again.
      step = kFirstStepMs;
      continue;
    }
    if (n < 0 || (flags & kReceiveNoWait)) return total;
    // A negative timeout counts as zero and gives up at the first idle round. Time is checked
    // between sleeps, so the call can overrun by about one step.
    if (tick_count_elapsed(start) >= static_cast<uint32_t>(timeout_ms < 0 ? 0 : timeout_ms)) {
      last_error = WSAETIMEDOUT;
      return total;
    }
    if (datagram || (state & kSocketReceivable)) {
      // Without this check a peer that hung up would look like an idle one until the timeout. An
      // orderly close is reported as WSAECONNRESET too.
      if (is_closed()) {
        last_error = WSAECONNRESET;
        return total;
      }
      Sleep(step);
      // The waits run 10, 15, 20 and so on up to 60 ms: quick answers are noticed soon, and long
      // waits cost little processor time.
      step = step + kStepGrowthMs > kLongestStepMs ? kLongestStepMs : step + kStepGrowthMs;
      continue;
    }
    if (last_error == 0) last_error = WSAENOTCONN;
    return total;
  }
}

bool Socket::send(const void* data, int32_t length) {
  // INT_MAX stands for zero-terminated text whose length is measured here.
  if (length == INT_MAX) length = data ? static_cast<int32_t>(strlen(static_cast<const char*>(data))) : 0;
  if (!data || length <= 0) {
    last_error = WSAEINVAL;
    return false;
  }
  bool datagram = (mode & kSocketModeDatagram) != 0;
  if (!datagram && !(state & kSocketSendable)) {
    last_error = WSAENOTCONN;
    return false;
  }
  int32_t limit = send_buffer_size();
  const char* p = static_cast<const char*>(data);
  int32_t left = length;
  bool shrunk = false;
  // Used only by sendto(); a stream already has its peer.
  sockaddr_in to = address_of(remote_address, remote_port);
  for (;;) {
    int32_t piece = left < limit ? left : limit;
    int sent = datagram ? winsock::sendto(handle, p, piece, 0, reinterpret_cast<sockaddr*>(&to), sizeof to)
                        : winsock::send(handle, p, piece, 0);
    if (sent > 0) {
      p += sent;
      left -= sent;
      if (left == 0) return true;
      continue;
    }
    error_from_system();
    if (last_error == WSAEWOULDBLOCK) {
      if (mode & kSocketModeNoWaitSend) break;
      // These retries have no time limit, since timeout_ms governs receiving only.
      // send_while_moving() is the variant that gives up.
      Sleep(10);
      continue;
    }
    // Tried once per call: both the pieces and the system's buffer shrink to 4096 bytes. A second
    // shortage, or a limit already that small, ends the send.
    if (last_error == WSAENOBUFS && !shrunk && limit > kSmallBuffer) {
      shrunk = true;
      limit = kSmallBuffer;
      if (!send_buffer_size_set(kSmallBuffer)) break;
      last_error = WSAENOBUFS;
      continue;
    }
    break;
  }
  switch (last_error) {
    case WSAEWOULDBLOCK: return true;
    case WSAENETDOWN:
    case WSAENETRESET:
    case WSAECONNABORTED:
    case WSAECONNRESET:
    case WSAETIMEDOUT:
    case WSAEHOSTUNREACH: {
      // These codes mean the connection is gone, so the handle is closed, and the code is kept for
      // the caller.
      int32_t code = last_error;
      close();
      last_error = code;
      return false;
    }
    // Other errors keep the handle open and stop only the sending; a stream can still receive what
    // is waiting.
    default: state &= ~kSocketSendable; return false;
  }
}

// Sends on a connected stream with a limit on standstill rather than on total time: with idle_ms
// at 30000 a transfer may last an hour if some bytes go out at least every 30 seconds. Once
// sending has begun in this mode, any failure closes the socket.
bool Socket::send_while_moving(const void* data, int32_t length, int32_t idle_ms, const SendWaitStop& stop) {
  if (!data || length <= 0) {
    last_error = WSAEINVAL;
    return false;
  }
  if (!(state & kSocketSendable)) {
    last_error = WSAENOTCONN;
    return false;
  }
  // Without waiting in the send itself, each wait is for room alone, and
  // it ends idle_ms after the last byte went out. With a stop to ask, the
  // wait is taken in slices, and the stop asked after each.
  u_long on = 1, off = 0;
  // If the handle cannot be made non-blocking, the ordinary send takes over, without the idle
  // limit and without asking stop.
  if (ioctlsocket(handle, FIONBIO, &on) != 0) return send(data, length);
  const char* p = static_cast<const char*>(data);
  int32_t left = length;
  uint32_t moved = GetTickCount();
  last_error = 0;
  while (left > 0) {
    int sent = winsock::send(handle, p, left, 0);
    if (sent > 0) {
      p += sent;
      left -= sent;
      moved = GetTickCount();
      continue;
    }
    error_from_system();
    if (last_error != WSAEWOULDBLOCK) break;
    uint32_t waited = tick_count_elapsed(moved);
    // Leaving here also guarantees that waited is below idle_ms, so the unsigned subtraction that
    // follows cannot wrap.
    if (waited >= static_cast<uint32_t>(idle_ms < 0 ? 0 : idle_ms)) {
      last_error = WSAETIMEDOUT;
      break;
    }
    uint32_t left_ms = static_cast<uint32_t>(idle_ms) - waited;
    // Slices are used only if there is a stop to ask and more than one slice of time is left.
    bool sliced = stop.asked && left_ms > static_cast<uint32_t>(kSendWaitSliceMs);
    WSAPOLLFD room{handle, POLLOUT, 0};
    int ready = WSAPoll(&room, 1, static_cast<int>(sliced ? static_cast<uint32_t>(kSendWaitSliceMs) : left_ms));
    // Zero means the wait ran out with no room. Any other result goes back to send(), which either
    // moves bytes or reports the error itself.
    if (ready == 0 && stop.wanted()) {
      // Lets the caller tell a requested stop from a timeout.
      last_error = WSAEINTR;
      break;
    }
    // An unsliced wait has used up all the time that was left. After a slice the loop goes round
    // and measures the idle time anew.
    if (ready == 0 && !sliced) {
      last_error = WSAETIMEDOUT;
      break;
    }
  }
  // Blocking mode is restored before the handle may be closed, as the other methods go on using it
  // after a success.
  ioctlsocket(handle, FIONBIO, &off);
  if (left == 0) return true;
  int32_t code = last_error;
  // Part of the data may have gone out already, so the stream cannot be continued at a known
  // point.
  close();
  last_error = code;
  return false;
}

bool Socket::read(void* buffer, int n) {
  // receive() rejects a length below 1, so an empty read is answered here as a success.
  if (n <= 0) return n == 0;
  // All or nothing for the caller: a short read returns false, yet the bytes that did arrive are
  // gone from the stream. A length above kSocketMaxReceive fails as well.
  return receive(buffer, n, kReceiveFill) == n;
}

bool Socket::write(const void* bytes, int n) {
  // send() treats zero bytes as an error, while an empty write to a stream is a success.
  if (n == 0) return true;
  if (n < 0) return false;
  return send(bytes, n);
}

// ---- Options ----

bool Socket::option_get(int option, int32_t* value) {
  if (handle == INVALID_SOCKET) {
    last_error = WSAENOTSOCK;
    return false;
  }
  int size = sizeof *value;
  if (winsock::getsockopt(handle, SOL_SOCKET, option, reinterpret_cast<char*>(value), &size) != 0) {
    error_from_system();
    return false;
  }
  return true;
}

bool Socket::option_set(int option, const void* value, int length) {
  if (handle == INVALID_SOCKET) {
    last_error = WSAENOTSOCK;
    return false;
  }
  if (winsock::setsockopt(handle, SOL_SOCKET, option, static_cast<const char*>(value), length) != 0) {
    error_from_system();
    return false;
  }
  return true;
}

// Both times are in milliseconds: time_ms is the idle time before the first probe, interval_ms the
// gap between unanswered probes. They apply to this handle only, so a new create() needs them set
// again.
bool Socket::keepalive_values_set(bool on, uint32_t time_ms, uint32_t interval_ms) {
  tcp_keepalive values{on ? 1u : 0u, time_ms, interval_ms};
  DWORD returned = 0;
  if (WSAIoctl(handle, SIO_KEEPALIVE_VALS, &values, sizeof values, nullptr, 0, &returned, nullptr, nullptr) != 0) {
    error_from_system();
    return false;
  }
  return true;
}

int32_t Socket::receive_buffer_size() {
  if (receive_buffer_cached > 0) return receive_buffer_cached;
  int32_t size = 0;
  // The fallback is cached as well, so a failed query is not repeated until close() resets the
  // value.
  receive_buffer_cached = (option_get(SO_RCVBUF, &size) && size > 0) ? size : kSmallBuffer;
  return receive_buffer_cached;
}

int32_t Socket::send_buffer_size() {
  if (send_buffer_cached > 0) return send_buffer_cached;
  int32_t size = 0;
  send_buffer_cached = (option_get(SO_SNDBUF, &size) && size > 0) ? size : kSmallBuffer;
  return send_buffer_cached;
}

bool Socket::send_buffer_size_set(int32_t bytes) {
  // The system may choose another size than the one requested, so the next send_buffer_size() has
  // to ask it.
  send_buffer_cached = 0;
  return option_set_int(SO_SNDBUF, bytes);
}

// Either pointer may be null. Both results are zeroed first, so a failure never leaves old values
// behind. After a bind to port 0 this gives the port the system chose.
bool Socket::local_address_get(IP_Address* address, int32_t* port) {
  if (address) address->value = 0;
  if (port) *port = 0;
  sockaddr_in a{};
  int size = sizeof a;
  if (winsock::getsockname(handle, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    error_from_system();
    return false;
  }
  if (address) address->value = a.sin_addr.s_addr;
  if (port) *port = ntohs(a.sin_port);
  return true;
}

// ---- Errors ----

void Socket::error_from_system() { last_error = WSAGetLastError(); }

void Socket::error_text(String* out) const { socket_error_text(out, last_error); }

void Socket::error_describe(String* out) const {
  out->free();
  // With no error recorded the number is left out.
  if (last_error != 0) out->format("code %d", last_error);
  String text;
  error_text(&text);
  if (!text.is_empty()) out->append_concat_list(": ", text.c_str());
}

// Tests without waiting or consuming data. Nothing to read means still open; readable with a
// result of zero bytes means the peer closed in an orderly way.
bool socket_peer_closed(SOCKET handle) {
  if (handle == INVALID_SOCKET) return true;
  WSAPOLLFD p{handle, POLLIN, 0};
  if (WSAPoll(&p, 1, 0) <= 0) return false;
  char byte;
  // MSG_PEEK leaves the byte in place for the next real read.
  int n = winsock::recv(handle, &byte, 1, MSG_PEEK);
  if (n > 0) return false;
  if (n == 0) return true;
  int code = WSAGetLastError();
  // The range covers 10052 to 10054: network reset, connection aborted and connection reset. Other
  // errors do not count as closed.
  return (code >= WSAENETRESET && code <= WSAECONNRESET) || code == WSAEINVAL;
}

// Zero is returned for a missing handle or a failed query, and is also Winsock's value for no
// timeout, so the caller cannot tell these apart.
int32_t socket_receive_timeout_get(SOCKET handle) {
  if (handle == INVALID_SOCKET) return 0;
  DWORD ms = 0;
  int size = sizeof ms;
  if (winsock::getsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&ms), &size) != 0) return 0;
  return static_cast<int32_t>(ms);
}

bool socket_receive_timeout_set(SOCKET handle, int32_t ms) {
  // Winsock reads zero as waiting without limit, so a negative value removes the timeout.
  DWORD value = static_cast<DWORD>(ms < 0 ? 0 : ms);
  return winsock::setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

// These three work on Winsock's error for the calling thread, which is separate from the
// last_error field of a Socket.
void socket_last_error_clear() { WSASetLastError(0); }
void socket_last_error_set(int32_t code) { WSASetLastError(code); }
int32_t socket_last_error_get() { return WSAGetLastError(); }

// The same three codes that socket_peer_closed() tests as a range.
bool socket_error_is_reset(int32_t code) { return code == 10052 || code == 10053 || code == 10054; }

void socket_error_text(String* out, int32_t code) {
  // Mixes general Windows codes such as 8 and 997, Winsock codes from 10004 up, and negative codes
  // that do not come from the system.
  static const struct {
    int32_t code;
    const char* text;
  } kTexts[] = {
      {8, "out of memory"},
      {997, "operation will finish later"},
      {10004, "operation was canceled"},
      {10013, "socket does not have correct permissions"},
      {10014, "invalid address passed to function"},
      {10022, "invalid function parameter"},
      {10024, "too many sockets are in use"},
      {10035, "operation would block thread"},
      {10036, "an operation is already in progress"},
      {10037, "an operation is already in progress"},
      {10038, "handle is not a socket"},
      {10039, "no destination address was specified"},
      {10040, "the datagram is too large"},
      {10041, "invalid protocol"},
      {10042, "invalid protocol option"},
      {10043, "protocol not supported"},
      {10044, "invalid socket type"},
      {10045, "operation not supported"},
      {10046, "protocol family not supported"},
      {WSAEAFNOSUPPORT, "address family not supported"},
      {10048, "address is already bound"},
      {10049, "bind address is invalid"},
      {10050, "the network is down"},
      {10051, "no route to remote host"},
      {10065, "no route to remote host"},
      {10052, "the remote host was reset"},
      {10053, "the connection was aborted by software (usually a firewall)"},
      {10054, "connection closed by remote host"},
      {10055, "out of buffer space"},
      {10056, "socket is already connected"},
      {10057, "socket is not connected"},
      {10058, "the socket was shut down"},
      {10059, "too many references to kernal object: cannot splice"},
      {10060, "timeout error waiting for response"},
      {10061, "connection actively refused"},
      {10064, "the remote host is down"},
      {10067, "too many processes are using wsock32.dll"},
      {10091, "network system unavailable, possible missing DLL"},
      {10092, "winsock.dll or wsock32.dll is wrong version"},
      {10093, "wsock32.dll was not initialized"},
      {10094, "the remote host is disconnecting"},
      {11001, "no such host is known"},
      {11002, "the authoritative name server did not respond"},
      {11003, "an unspecified severe DNS error has occurred"},
      {11004, "host found, but no DNS record of the specified type exists"},
      {-1, "unknown"},
      {-2, "the proxy server failed"},
      {-3, "cannot listen on unbound socket"},
      {-4, "socket not created"},
  };
  // The first match wins; a code that is not in the table gets its text from error_code_text().
  for (const auto& t : kTexts) {
    if (t.code == code) {
      out->assign_cstr(t.text);
      return;
    }
  }
  *out = error_code_text(static_cast<uint32_t>(code));
}

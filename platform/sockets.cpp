// WinSock 2 on Linux (see sockets.h).
//
// The system's ioctl header comes first: its FIONREAD and FIONBIO are then
// the ones this file sees, and sockets.h keeps them.
#include <sys/ioctl.h>
// (keep this order)
#include "platform/sockets.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include "platform/kernel.h"

namespace {

// WinSock's own numbers for the two ioctl commands.
constexpr unsigned long kWinsockFionread = 0x4004667FUL;
constexpr unsigned long kWinsockFionbio = 0x8004667EUL;

// In milliseconds, so 21 seconds; setting a time-out of 0 brings this value back.
constexpr uint32_t kDefaultConnectTimeoutMs = 21000;
std::atomic<uint32_t> g_connect_timeout_ms{kDefaultConnectTimeoutMs};
// Successful WSAStartup calls not yet matched by a WSACleanup. The socket calls here do not look
// at it.
std::atomic<int> g_startups{0};

// Sets the last error from errno and gives SOCKET_ERROR.
int fail_errno() {
  // errno must still be the one of the failed call, so callers come here before they make another
  // system call.
  SetLastError(static_cast<DWORD>(wsa_error_from_errno(errno)));
  return SOCKET_ERROR;
}

// For failures known by their WinSock code, with no errno behind them.
int fail(int code) {
  SetLastError(static_cast<DWORD>(code));
  return SOCKET_ERROR;
}

// A blocking send or receive that ran out of its SO_SNDTIMEO / SO_RCVTIMEO
// time fails with WSAETIMEDOUT, as on Windows (Linux says EAGAIN).
int fail_transfer(SOCKET s) {
  if (errno == EAGAIN) {
    // EAGAIN has two meanings, and the socket's mode tells them apart: on a blocking socket the
    // time ran out, on a non-blocking one it goes on to fail_errno and becomes WSAEWOULDBLOCK.
    int flags = ::fcntl(s, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK)) return fail(WSAETIMEDOUT);
  }
  return fail_errno();
}

// Uses the monotonic clock so that a change of the system time neither shortens nor stretches a
// wait. 5 s and 250000000 ns give 5250.
int64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// These two options need converting in both directions: WinSock gives them as a DWORD of
// milliseconds, Linux as a timeval.
bool is_timeout_option(int level, int option) {
  return level == SOL_SOCKET && (option == SO_RCVTIMEO || option == SO_SNDTIMEO);
}

}  // namespace

// Also translates error numbers that did not come through errno, such as SO_ERROR's value after a
// connect. Several Linux errors may share one WinSock code: EPIPE, which a send to a closed
// connection gives, reads as a reset. EWOULDBLOCK needs no case, being the same number as EAGAIN
// on Linux. Unlisted errors become WSAEINVAL.
int wsa_error_from_errno(int error) {
  switch (error) {
    case 0: return 0;
    case ENOMEM: return WSA_NOT_ENOUGH_MEMORY;
    case EINTR: return WSAEINTR;
    case EBADF:
    case ENOTSOCK: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETOOMANYREFS: return WSAETOOMANYREFS;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ELOOP: return WSAELOOP;
    case ENAMETOOLONG: return WSAENAMETOOLONG;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    case ENOTEMPTY: return WSAENOTEMPTY;
    case EUSERS: return WSAEUSERS;
    case EDQUOT: return WSAEDQUOT;
    case ESTALE: return WSAESTALE;
    case EREMOTE: return WSAEREMOTE;
    default: return WSAEINVAL;
  }
}

// Gives its error as the return value and leaves the last error alone, unlike the other calls.
int WSAStartup(WORD version, WSADATA* data) {
  // The major version is in the low byte and the minor one in the high byte: 0x0101 is 1.1, and
  // 0x0002 is 2.0. Versions below 1.1 are refused.
  int major = version & 0xFF, minor = version >> 8;
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  if (!data) return WSAEFAULT;
  // A request for 2.2 or higher is granted as 2.2; a lower one is given back unchanged, so 1.1
  // yields 0x0101.
  WORD given = (major > 2 || (major == 2 && minor >= 2)) ? 0x0202 : version;
  memset(data, 0, sizeof(*data));
  data->wVersion = given;
  data->wHighVersion = 0x0202;
  strcpy(data->szDescription, "WinSock 2.0");
  strcpy(data->szSystemStatus, "Running");
  ++g_startups;
  return 0;
}

int WSACleanup() {
  int count = g_startups.load();
  // A failed exchange reloads count, so the loop tries again with the current value and the
  // counter never falls below zero. With a count of 1 and two threads, one takes it to 0 and the
  // other then sees 0 and gets WSANOTINITIALISED.
  while (count > 0 && !g_startups.compare_exchange_weak(count, count - 1)) {
  }
  if (count <= 0) return fail(WSANOTINITIALISED);
  return 0;
}

// WinSock's error and the last error are one value, so any later call that sets the last error
// replaces it.
int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int code) { SetLastError(static_cast<DWORD>(code)); }

void winsock_connect_timeout_set(uint32_t ms) { g_connect_timeout_ms = ms ? ms : kDefaultConnectTimeoutMs; }
uint32_t winsock_connect_timeout_get() { return g_connect_timeout_ms; }

int closesocket(SOCKET s) {
  if (s < 0) return fail(WSAENOTSOCK);
  if (::close(s) != 0) return fail_errno();
  return 0;
}

int ioctlsocket(SOCKET s, unsigned long command, u_long* argument) {
  if (!argument) return fail(WSAEFAULT);
  // Callers may have compiled with WinSock's number or with the system's, so both are accepted,
  // here and for FIONBIO below.
  if (command == kWinsockFionread || command == static_cast<unsigned long>(FIONREAD)) {
    // The kernel writes an int, so an int receives the count before it is converted to the
    // caller's u_long.
    int waiting = 0;
    if (::ioctl(s, FIONREAD, &waiting) != 0) return fail_errno();
    *argument = static_cast<u_long>(waiting < 0 ? 0 : waiting);
    return 0;
  }
  if (command == kWinsockFionbio || command == static_cast<unsigned long>(FIONBIO)) {
    int flags = ::fcntl(s, F_GETFL);
    if (flags < 0) return fail_errno();
    // Changes only the O_NONBLOCK bit and keeps the other status flags; any argument but 0 turns
    // non-blocking on.
    flags = *argument ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (::fcntl(s, F_SETFL, flags) != 0) return fail_errno();
    return 0;
  }
  return fail(WSAEINVAL);
}

// Serves just SIO_KEEPALIVE_VALS, which has no output, so the returned size is 0 on every path.
int WSAIoctl(SOCKET s, DWORD code, void* in, DWORD in_size, void*, DWORD, DWORD* returned, void*, void*) {
  if (returned) *returned = 0;
  if (code != SIO_KEEPALIVE_VALS) return fail(WSAEINVAL);
  if (!in || in_size < sizeof(tcp_keepalive)) return fail(WSAEFAULT);
  const auto* values = static_cast<const tcp_keepalive*>(in);
  int on = values->onoff ? 1 : 0;
  if (::setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) return fail_errno();
  // When keep-alive is switched off, the two times are not used.
  if (!on) return 0;
  // Linux takes whole seconds and refuses 0, so milliseconds are rounded up: 1500 gives 2, 1 gives
  // 1, and 0 becomes 1.
  auto seconds = [](u_long ms) { return static_cast<int>(ms == 0 ? 1 : (ms + 999) / 1000); };
  int idle = seconds(values->keepalivetime), interval = seconds(values->keepaliveinterval);
  if (::setsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0) return fail_errno();
  if (::setsockopt(s, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) != 0) return fail_errno();
  return 0;
}

// The array goes straight to poll, so WSAPOLLFD must have the layout of pollfd. A signal does not
// end the wait: the poll is repeated until the deadline set at the start.
int WSAPoll(WSAPOLLFD* fds, ULONG count, int timeout_ms) {
  if (!fds && count) return fail(WSAEFAULT);
  // A negative time-out waits without end and is marked by the deadline -1.
  int64_t deadline = timeout_ms < 0 ? -1 : monotonic_ms() + timeout_ms;
  for (;;) {
    int wait = timeout_ms;
    if (deadline >= 0) {
      int64_t left = deadline - monotonic_ms();
      // A repeat waits just for what is left: of 1000 ms, interrupted after 300, 700 remain. Once
      // the deadline has passed, 0 still gives the descriptors one last look.
      wait = left < 0 ? 0 : static_cast<int>(left);
    }
    int n = ::poll(fds, count, wait);
    if (n >= 0) return n;
    if (errno != EINTR) return fail_errno();
  }
}

namespace winsock {

SOCKET socket(int family, int type, int protocol) {
  // SOCK_CLOEXEC closes the socket in programs that this process starts, which would otherwise
  // keep the connection open. accept does the same for its clients.
  int s = ::socket(family, type | SOCK_CLOEXEC, protocol);
  if (s < 0) return fail_errno();
  return s;
}

int bind(SOCKET s, const sockaddr* address, int length) {
  if (!address || length <= 0) return fail(WSAEFAULT);
  if (::bind(s, address, static_cast<socklen_t>(length)) != 0) return fail_errno();
  return 0;
}

// A blocking socket connects without blocking and waits for the outcome
// under the connect time-out.
int connect(SOCKET s, const sockaddr* address, int length) {
  if (!address || length <= 0) return fail(WSAEFAULT);
  int flags = ::fcntl(s, F_GETFL);
  if (flags < 0) return fail_errno();
  if (flags & O_NONBLOCK) {
    if (::connect(s, address, static_cast<socklen_t>(length)) == 0) return 0;
    // WinSock reports a connect under way as WSAEWOULDBLOCK, where Linux says EINPROGRESS; a
    // program that waits for the outcome itself tests for the former.
    return errno == EINPROGRESS ? fail(WSAEWOULDBLOCK) : fail_errno();
  }
  // From here on the socket is non-blocking for a time, so every outcome is kept in result and
  // runs down to the line that puts the old flags back. A return in between would leave the
  // caller's socket non-blocking.
  if (::fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0) return fail_errno();
  int result = 0;
  if (::connect(s, address, static_cast<socklen_t>(length)) != 0) {
    if (errno != EINPROGRESS) {
      result = fail_errno();
    } else {
      pollfd p{s, POLLOUT, 0};
      int n = WSAPoll(&p, 1, static_cast<int>(winsock_connect_timeout_get()));
      if (n == 0) {
        result = fail(WSAETIMEDOUT);
      } else if (n < 0) {
        // WSAPoll has already set the last error.
        result = SOCKET_ERROR;
      } else {
        int error = 0;
        socklen_t size = sizeof error;
        // A writable socket says only that the attempt is over. SO_ERROR tells how it went: 0 for
        // connected, else the errno of the failure, such as ECONNREFUSED.
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) != 0) {
          result = fail_errno();
        } else if (error != 0) {
          result = fail(wsa_error_from_errno(error));
        }
      }
    }
  }
  // Holds the outcome's error code while the flags are put back, so that the caller reads the
  // reason for the connect's failure.
  DWORD kept = GetLastError();
  ::fcntl(s, F_SETFL, flags);
  SetLastError(kept);
  return result;
}

int listen(SOCKET s, int backlog) {
  if (::listen(s, backlog) != 0) return fail_errno();
  return 0;
}

SOCKET accept(SOCKET s, sockaddr* address, int* length) {
  // length goes in as the room at address and comes back as the size of the client's address; it
  // is written only on success.
  socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
  int client;
  do {
    client = ::accept4(s, address, length ? &size : nullptr, SOCK_CLOEXEC);
  } while (client < 0 && errno == EINTR);
  if (client < 0) return fail_errno();
  if (length) *length = static_cast<int>(size);
  return client;
}

int shutdown(SOCKET s, int how) {
  int linux_how = how == SD_RECEIVE ? SHUT_RD : how == SD_SEND ? SHUT_WR : SHUT_RDWR;
  // An unknown value was mapped to SHUT_RDWR above, but it is refused here before it reaches the
  // socket.
  if (how < SD_RECEIVE || how > SD_BOTH) return fail(WSAEINVAL);
  if (::shutdown(s, linux_how) != 0) return fail_errno();
  return 0;
}

int send(SOCKET s, const char* data, int length, int flags) {
  if (length < 0) return fail(WSAEINVAL);
  ssize_t n;
  do {
    // Without MSG_NOSIGNAL a send to a closed connection would raise SIGPIPE, which ends the
    // process by default. With it the call fails with EPIPE, and the caller sees WSAECONNRESET.
    n = ::send(s, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return fail_transfer(s);
  // May be less than length; sending the rest is up to the caller.
  return static_cast<int>(n);
}

int recv(SOCKET s, char* buffer, int length, int flags) {
  if (length < 0) return fail(WSAEINVAL);
  ssize_t n;
  do {
    // Repeated when a signal interrupts it before any data came. On a stream socket a result of 0
    // means that the other side has closed its sending end, and it is no error.
    n = ::recv(s, buffer, static_cast<size_t>(length), flags);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return fail_transfer(s);
  return static_cast<int>(n);
}

int sendto(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int to_length) {
  if (length < 0) return fail(WSAEINVAL);
  ssize_t n;
  do {
    n = ::sendto(s, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL, to, static_cast<socklen_t>(to_length));
  } while (n < 0 && errno == EINTR);
  if (n < 0) return fail_transfer(s);
  return static_cast<int>(n);
}

int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* from_length) {
  if (length < 0) return fail(WSAEINVAL);
  socklen_t size = from_length ? static_cast<socklen_t>(*from_length) : 0;
  ssize_t n;
  do {
    // Without a place for the sender's address no size is passed either, and from_length then gets
    // its own value back.
    n = ::recvfrom(s, buffer, static_cast<size_t>(length), flags, from, from ? &size : nullptr);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return fail_transfer(s);
  if (from_length) *from_length = static_cast<int>(size);
  return static_cast<int>(n);
}

int getsockopt(SOCKET s, int level, int option, char* value, int* length) {
  if (!value || !length || *length < 0) return fail(WSAEFAULT);
  if (is_timeout_option(level, option)) {
    if (*length < static_cast<int>(sizeof(DWORD))) return fail(WSAEFAULT);
    timeval tv{};
    socklen_t size = sizeof tv;
    if (::getsockopt(s, level, option, &tv, &size) != 0) return fail_errno();
    // Turns the timeval back into milliseconds: 2 s and 500000 µs give 2500.
    DWORD ms = static_cast<DWORD>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
    // value is a plain char pointer that need not be aligned for a DWORD, hence the copy.
    memcpy(value, &ms, sizeof ms);
    *length = sizeof ms;
    return 0;
  }
  socklen_t size = static_cast<socklen_t>(*length);
  if (::getsockopt(s, level, option, value, &size) != 0) return fail_errno();
  *length = static_cast<int>(size);
  return 0;
}

int setsockopt(SOCKET s, int level, int option, const char* value, int length) {
  if (!value || length < 0) return fail(WSAEFAULT);
  if (is_timeout_option(level, option)) {
    if (length < static_cast<int>(sizeof(DWORD))) return fail(WSAEFAULT);
    DWORD ms = 0;
    memcpy(&ms, value, sizeof ms);
    // Splits the milliseconds into seconds and microseconds: 2500 gives 2 s and 500000 µs. 0 gives
    // a zero timeval, which means no time limit.
    timeval tv{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    if (::setsockopt(s, level, option, &tv, sizeof tv) != 0) return fail_errno();
    return 0;
  }
  if (::setsockopt(s, level, option, value, static_cast<socklen_t>(length)) != 0) return fail_errno();
  return 0;
}

int getsockname(SOCKET s, sockaddr* address, int* length) {
  if (!address || !length) return fail(WSAEFAULT);
  // Goes in as the room at address and comes back as the address's full size, which may be larger
  // than that room when the address was cut.
  socklen_t size = static_cast<socklen_t>(*length);
  if (::getsockname(s, address, &size) != 0) return fail_errno();
  *length = static_cast<int>(size);
  return 0;
}

int getpeername(SOCKET s, sockaddr* address, int* length) {
  if (!address || !length) return fail(WSAEFAULT);
  socklen_t size = static_cast<socklen_t>(*length);
  if (::getpeername(s, address, &size) != 0) return fail_errno();
  *length = static_cast<int>(size);
  return 0;
}

int gethostname(char* name, int length) {
  if (!name || length <= 0) return fail(WSAEFAULT);
  if (::gethostname(name, static_cast<size_t>(length)) != 0) return fail(WSAEFAULT);
  // A name that just fills the buffer may come back without a terminator; that counts as a buffer
  // too small, so a caller never gets an unterminated text.
  if (memchr(name, 0, static_cast<size_t>(length)) == nullptr) return fail(WSAEFAULT);
  return 0;
}

hostent* gethostbyname(const char* name) {
  if (!name) {
    fail(WSAEFAULT);
    return nullptr;
  }
  // The record and the buffer its pointers lead into belong to the thread, so threads do not
  // disturb each other. A result holds until the same thread's next call, which overwrites both.
  thread_local hostent record;
  thread_local std::vector<char> buffer(1024);
  for (;;) {
    hostent* result = nullptr;
    int h_error = 0;
    int rc = ::gethostbyname_r(name, &record, buffer.data(), buffer.size(), &result, &h_error);
    // ERANGE means that the buffer is too small. It doubles from 1024 up to 1048576 bytes, ten
    // times at most, and keeps its size for the thread's later calls.
    if (rc == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // A return of 0 with a null result means that there is no such entry; h_error then holds the
    // reason.
    if (rc == 0 && result) return result;
    int code = WSANO_RECOVERY;
    switch (h_error) {
      case HOST_NOT_FOUND: code = WSAHOST_NOT_FOUND; break;
      case TRY_AGAIN: code = WSATRY_AGAIN; break;
      case NO_RECOVERY: code = WSANO_RECOVERY; break;
      case NO_DATA: code = WSANO_DATA; break;
      // Reached when h_error names none of the four resolver errors; the function's own error
      // number then decides, if there is one.
      default: code = rc != 0 ? wsa_error_from_errno(rc) : WSANO_RECOVERY; break;
    }
    SetLastError(static_cast<DWORD>(code));
    return nullptr;
  }
}

}  // namespace winsock

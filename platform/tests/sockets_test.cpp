/*
 * Runs the WinSock-style layer against real loopback sockets and checks that results, time-outs
 * and error numbers come out as WinSock's. Listener takes a free port from the system, and Pair
 * builds on it to hand a test two connected ends in one thread. The tests then cover start-up and
 * host names, error translation, connect and receive time-outs, a peer that closes, and datagrams.
 * Error codes stay behind after a failing call, so each is read before another call that could
 * fail.
 */
#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>

#include "platform/kernel.h"

namespace {

// Takes the port in host byte order and stores it in network order. Port 0, given to bind, lets
// the system choose a free one.
sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

const sockaddr* as_address(const sockaddr_in& a) { return reinterpret_cast<const sockaddr*>(&a); }

// A listening stream socket on a free loopback port.
struct Listener {
  SOCKET s = INVALID_SOCKET;
  int port = 0;
  explicit Listener(int backlog = 8) {
    s = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = loopback(0);
    EXPECT_EQ(winsock::bind(s, as_address(a), sizeof a), 0);
    EXPECT_EQ(winsock::listen(s, backlog), 0);
    // The bind asked for port 0, so only getsockname can tell which port was given; clients need
    // that number to connect.
    int size = sizeof a;
    EXPECT_EQ(winsock::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size), 0);
    port = ntohs(a.sin_port);
  }
  ~Listener() { closesocket(s); }
};

// A connected pair: client and the accepted server side.
struct Pair {
  Listener listener;
  SOCKET client = INVALID_SOCKET;
  SOCKET server = INVALID_SOCKET;
  Pair() {
    client = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = loopback(listener.port);
    EXPECT_EQ(winsock::connect(client, as_address(a), sizeof a), 0) << WSAGetLastError();
    // Connect has already returned by now: the kernel finishes the handshake into the listen
    // backlog, so one thread can connect first and accept afterwards.
    server = winsock::accept(listener.s, nullptr, nullptr);
    EXPECT_NE(server, INVALID_SOCKET);
  }
  // A test that closes one end itself must set it to INVALID_SOCKET, or the same number would be
  // closed twice.
  ~Pair() {
    if (client != INVALID_SOCKET) closesocket(client);
    if (server != INVALID_SOCKET) closesocket(server);
  }
};

// True also when the peer has closed, since that too makes the poll return 1. A time-out gives 0
// and a failure SOCKET_ERROR, both false.
bool wait_readable(SOCKET s, int ms) {
  WSAPOLLFD p{s, POLLIN, 0};
  return WSAPoll(&p, 1, ms) == 1;
}

TEST(Sockets, StartupAndNames) {
  WSADATA data;
  EXPECT_EQ(WSAStartup(0x0202, &data), 0);
  EXPECT_EQ(data.wVersion, 0x0202);
  EXPECT_EQ(WSAStartup(0x0101, &data), 0);
  EXPECT_EQ(data.wVersion, 0x0101);
  // The low byte is the major version, so 0x0001 asks for 1.0, which is refused. Only the two
  // successful starts are paired with a WSACleanup below.
  EXPECT_EQ(WSAStartup(0x0001, &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);

  char name[256];
  ASSERT_EQ(winsock::gethostname(name, sizeof name), 0);
  EXPECT_GT(strlen(name), 0u);
  // One byte has room for the terminating zero alone, and the name was just shown not to be empty.
  char tiny[1];
  EXPECT_EQ(winsock::gethostname(tiny, sizeof tiny), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);

  hostent* h = winsock::gethostbyname("localhost");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->h_addrtype, AF_INET);
  EXPECT_EQ(h->h_length, 4);
  uint8_t bytes[4];
  memcpy(bytes, h->h_addr_list[0], 4);
  EXPECT_EQ(bytes[0], 127);
  h = winsock::gethostbyname("10.1.2.3");
  ASSERT_NE(h, nullptr);
  // The address bytes are in network order, so index 3 holds the last part of 10.1.2.3.
  memcpy(bytes, h->h_addr_list[0], 4);
  EXPECT_EQ(bytes[3], 3);
}

// Failures carry WinSock's numbers, in WSAGetLastError and GetLastError.
TEST(Sockets, ErrorsAreWinsockNumbers) {
  // A port that was bound a moment ago and is closed again has no listener, so the connect to it
  // is refused at once.
  Listener closed;
  int port = closed.port;
  closesocket(closed.s);
  closed.s = INVALID_SOCKET;

  SOCKET s = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a = loopback(port);
  EXPECT_EQ(winsock::connect(s, as_address(a), sizeof a), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(10061));
  closesocket(s);

  char byte = 0;
  EXPECT_EQ(winsock::send(987654, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  s = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  EXPECT_EQ(winsock::recv(s, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
  closesocket(s);

  struct Case {
    int error;
    // EPIPE and ECONNRESET share 10054, so a send to a gone peer reports one code whichever errno
    // it met. ENOMEM becomes 8, outside the 10000 range of the others.
    int code;
  } cases[] = {{ECONNRESET, 10054},   {EPIPE, 10054},       {ETIMEDOUT, 10060}, {ECONNREFUSED, 10061},
               {EHOSTUNREACH, 10065}, {ENETUNREACH, 10051}, {EAGAIN, 10035},    {EADDRINUSE, 10048},
               {ECONNABORTED, 10053}, {ENOTCONN, 10057},    {EINVAL, 10022},    {ENOMEM, 8}};
  for (const Case& c : cases) EXPECT_EQ(wsa_error_from_errno(c.error), c.code) << c.error;
}

// Linux would try a connect for about two minutes; this layer gives up
// after its connect time-out. A listener whose backlog is full drops the
// handshake, so the connect hangs until then.
TEST(Sockets, ConnectTimesOut) {
  Listener full(0);
  std::vector<SOCKET> waiting;
  sockaddr_in a = loopback(full.port);
  winsock_connect_timeout_set(300);
  auto start = std::chrono::steady_clock::now();
  int result = 0;
  // Nothing accepts, so the first connects may succeed by filling the queue. The loop stops at the
  // first one that fails, and the sockets stay open to keep the queue full.
  for (int i = 0; i < 8 && result == 0; ++i) {
    SOCKET s = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    waiting.push_back(s);
    result = winsock::connect(s, as_address(a), sizeof a);
  }
  auto elapsed = std::chrono::steady_clock::now() - start;
  // Zero brings back the default of 21000 ms, so later tests do not inherit the 300 ms. The error
  // is read after this, so neither setter nor getter may disturb it.
  winsock_connect_timeout_set(0);
  EXPECT_EQ(winsock_connect_timeout_get(), 21000u);
  EXPECT_EQ(result, SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  // Far above 300 ms but well below the 21 s default, so a pass shows that the shorter limit was
  // used.
  EXPECT_LT(elapsed, std::chrono::seconds(5));
  for (SOCKET s : waiting) closesocket(s);
}

TEST(Sockets, WaitingDataAndClosedPeer) {
  Pair pair;
  ASSERT_EQ(winsock::send(pair.server, "hello", 5, 0), 5);
  ASSERT_TRUE(wait_readable(pair.client, 2000));
  u_long waiting = 0;
  ASSERT_EQ(ioctlsocket(pair.client, FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 5u);
  char buffer[16];
  EXPECT_EQ(winsock::recv(pair.client, buffer, 2, MSG_PEEK), 2);
  // The peek of 2 bytes consumed nothing, so all 5 are still there.
  EXPECT_EQ(winsock::recv(pair.client, buffer, sizeof buffer, 0), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");

  // An orderly close: readable, and a peek reads nothing.
  closesocket(pair.server);
  pair.server = INVALID_SOCKET;
  ASSERT_TRUE(wait_readable(pair.client, 2000));
  EXPECT_EQ(winsock::recv(pair.client, buffer, 1, MSG_PEEK), 0);
  // Sending to the gone peer fails without a signal.
  int sent = 0;
  // The first send can succeed, because the peer's reset only comes back in answer to it; a later
  // one then fails.
  for (int i = 0; i < 50 && sent != SOCKET_ERROR; ++i) sent = winsock::send(pair.client, "x", 1, 0);
  EXPECT_EQ(sent, SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST(Sockets, ReceiveTimeoutInMilliseconds) {
  Pair pair;
  // The time-out is a DWORD of milliseconds here, not the timeval that Linux takes.
  DWORD ms = 150;
  ASSERT_EQ(winsock::setsockopt(pair.client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms),
            0);
  DWORD read_back = 0;
  int size = sizeof read_back;
  ASSERT_EQ(winsock::getsockopt(pair.client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&read_back), &size), 0);
  EXPECT_NEAR(read_back, 150u, 10u) << "read back as the system keeps it, in its clock ticks";
  EXPECT_EQ(size, 4);
  char byte;
  EXPECT_EQ(winsock::recv(pair.client, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);

  u_long on = 1;
  ASSERT_EQ(ioctlsocket(pair.client, FIONBIO, &on), 0);
  // Linux reports EAGAIN both for an expired time-out and for a non-blocking socket with no data.
  // The layer has to tell them apart: WSAETIMEDOUT above, WSAEWOULDBLOCK here.
  EXPECT_EQ(winsock::recv(pair.client, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

  tcp_keepalive k{1, 2500, 1000};
  // Starts at 7 so that the 0 expected below must have been written by the call.
  DWORD returned = 7;
  EXPECT_EQ(WSAIoctl(pair.client, SIO_KEEPALIVE_VALS, &k, sizeof k, nullptr, 0, &returned, nullptr, nullptr), 0);
  EXPECT_EQ(returned, 0u);
  int keepalive = 0;
  size = sizeof keepalive;
  ASSERT_EQ(winsock::getsockopt(pair.client, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<char*>(&keepalive), &size), 0);
  EXPECT_EQ(keepalive, 1);
  EXPECT_EQ(WSAIoctl(pair.client, 1234, &k, sizeof k, nullptr, 0, &returned, nullptr, nullptr), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

// A datagram socket's FIONREAD is the size of the next datagram; the sender
// is told with each datagram.
TEST(Sockets, Datagrams) {
  SOCKET a = winsock::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  SOCKET b = winsock::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  sockaddr_in any = loopback(0);
  ASSERT_EQ(winsock::bind(a, as_address(any), sizeof any), 0);
  ASSERT_EQ(winsock::bind(b, as_address(any), sizeof any), 0);
  sockaddr_in to{}, from_b{};
  int size = sizeof to;
  winsock::getsockname(a, reinterpret_cast<sockaddr*>(&to), &size);
  size = sizeof from_b;
  winsock::getsockname(b, reinterpret_cast<sockaddr*>(&from_b), &size);
  ASSERT_EQ(winsock::sendto(b, "abc", 3, 0, as_address(to), sizeof to), 3);
  ASSERT_EQ(winsock::sendto(b, "defgh", 5, 0, as_address(to), sizeof to), 5);
  ASSERT_TRUE(wait_readable(a, 2000));
  u_long waiting = 0;
  ASSERT_EQ(ioctlsocket(a, FIONREAD, &waiting), 0);
  // Two datagrams of 3 and 5 bytes are queued: the answer is 3, not the total of 8.
  EXPECT_EQ(waiting, 3u);
  char buffer[16];
  sockaddr_in from{};
  size = sizeof from;
  EXPECT_EQ(winsock::recvfrom(a, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size), 3);
  // Both ports are in network order, so they compare without conversion.
  EXPECT_EQ(from.sin_port, from_b.sin_port);
  closesocket(a);
  closesocket(b);
}

}  // namespace

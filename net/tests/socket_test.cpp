/*
 * Drives the socket wrapper and the host lookup with real loopback traffic, so results depend on
 * Winsock and on timing. A Peer either echoes what it gets or runs the function handed to it; a
 * test connects to it, makes its calls and judges the return value together with last_error and
 * the state bits. Positive codes are Winsock or system errors, negative ones the wrapper's own.
 * Noted lookup failures live outside the sockets, so a test that notes one has to forget it before
 * it ends.
 */
#include "net/tw_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>

#include "core/tests/test_support.h"
#include "net/tests/net_test_support.h"
#include "net/tests/test_servers.h"

namespace {

using test_servers::Peer;

// A stream socket connected to the peer.
bool connect_to(Socket& s, int port) { return s.create() && s.connect(loopback(), port); }

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Follows one socket through its life: without a handle calls fail with 10038 (not a socket),
// after create a missing port gives 10022 (invalid argument), and stream calls before a connection
// give 10057 (not connected).
TEST(Socket, RefusesBadCalls) {
  Socket s;
  EXPECT_EQ(s.handle, INVALID_SOCKET);
  EXPECT_EQ(s.remote_port, -1);
  EXPECT_EQ(s.timeout_ms, 30000);
  EXPECT_FALSE(s.connect(loopback(), 80));
  EXPECT_EQ(s.last_error, 10038);
  EXPECT_FALSE(s.bind_local(loopback()));
  EXPECT_EQ(s.last_error, 10038);
  ASSERT_TRUE(s.create());
  // With no port argument connect falls back on remote_port. It is set again because the earlier
  // call passed 80, so the check does not depend on whether a failed connect keeps its port.
  s.remote_port = -1;
  EXPECT_FALSE(s.connect(loopback()));
  EXPECT_EQ(s.last_error, 10022);

  // Receives and sends on a stream that is not connected.
  char buffer[4];
  EXPECT_EQ(s.receive(buffer, 4, 0), 0);
  EXPECT_EQ(s.last_error, 10057);
  EXPECT_FALSE(s.send("x", 1));
  EXPECT_EQ(s.last_error, 10057);
  // The failure value is -1 because 0 is a valid answer: connected, but nothing waiting.
  EXPECT_EQ(s.bytes_available(), -1);
  EXPECT_EQ(s.last_error, 10057);

  // Sizes and empty data are refused; a String destination is emptied first.
  String text("old");
  // 1048577 is 1024 * 1024 + 1, so a size just above 1 MiB is refused as well as zero and negative
  // ones.
  struct Case {
    int max_bytes;
  } sizes[] = {{0}, {-1}, {1048577}};
  for (const Case& c : sizes) {
    // Refilled in each round, so a length of 0 proves that this very call emptied the text even
    // though it was refused.
    text = "old";
    EXPECT_EQ(s.receive_string(&text, c.max_bytes, 0), 0);
    EXPECT_EQ(s.last_error, 10022);
    EXPECT_EQ(text.length, 0);
  }
  EXPECT_EQ(s.receive(nullptr, 4, 0), 0);
  EXPECT_EQ(s.last_error, 10022);
  // Zero bytes are an error for send, whereas write accepts an empty buffer (see
  // SendsAndReceives).
  EXPECT_FALSE(s.send("x", 0));
  EXPECT_EQ(s.last_error, 10022);
  EXPECT_FALSE(s.send(nullptr, 3));
  EXPECT_EQ(s.last_error, 10022);
  EXPECT_EQ(s.close(), 0);
  EXPECT_EQ(s.close(), -1);
}

TEST(Socket, ConnectRefused) {
  // Takes a port that nobody listens on, so loopback answers with a refusal instead of letting the
  // connect time out.
  int port = test_servers::free_port(SOCK_STREAM);
  Socket s;
  ASSERT_TRUE(s.create());
  EXPECT_FALSE(s.connect(loopback(), port));
  EXPECT_EQ(s.last_error, 10061);
  EXPECT_EQ(s.state & (kSocketReceivable | kSocketSendable), 0u);
  String text;
  s.error_describe(&text);
  EXPECT_EQ(bytes_of(text), "code 10061: connection actively refused");
}

TEST(Socket, SendsAndReceives) {
  Peer peer;
  Socket s;
  ASSERT_TRUE(connect_to(s, peer.port));
  // Masked, because state also carries other bits such as kSocketBound.
  EXPECT_EQ(s.state & (kSocketReceivable | kSocketSendable), kSocketReceivable | kSocketSendable);
  EXPECT_EQ(s.remote_port, peer.port);

  // A text up to its zero byte; the echo comes back in one filling read.
  ASSERT_TRUE(s.send("hello world", INT_MAX));
  char buffer[32] = {};
  ASSERT_TRUE(s.read(buffer, 11));
  EXPECT_EQ(std::string(buffer, 11), "hello world");

  // Into a String: a peek leaves the bytes; appending keeps what was there.
  ASSERT_TRUE(s.write("abcdef", 6));
  String text("x");
  // The fill flag makes the peek wait until all six echoed bytes are queued. That fixes the
  // results below: 3 bytes are taken, and a request for 10 without the flag returns the remaining
  // 3.
  EXPECT_EQ(s.receive_string(&text, 6, kReceiveFill | kReceivePeek), 6);
  EXPECT_EQ(bytes_of(text), "abcdef");
  text = "x";
  EXPECT_EQ(s.receive_string(&text, 3, kReceiveAppend), 3);
  EXPECT_EQ(bytes_of(text), "xabc");
  EXPECT_EQ(s.receive_string(&text, 10, 0), 3);
  EXPECT_EQ(bytes_of(text), "def");

  // Nothing waiting: a receive that must not wait returns at once.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(s.receive(buffer, 4, kReceiveNoWait), 0);
  // A result of 0 is thus not an error by itself; last_error separates "nothing there yet" (0)
  // from a time-out (10060).
  EXPECT_EQ(s.last_error, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_TRUE(s.write("", 0)) << "an empty write sends nothing and succeeds";

  // A large buffer goes out whole and comes back whole.
  std::string big(300000, 'z');
  // Breaks up the run of equal bytes so that lost or swapped pieces show: index 7 becomes 'h', and
  // index 28 becomes 'c' since 28 % 26 is 2.
  for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
  // Sends from a second thread while this one receives. The peer echoes as it reads, so sending
  // everything first could fill the buffers in both directions and leave both sides waiting.
  std::thread sender([&] { EXPECT_TRUE(s.send(big.data(), static_cast<int>(big.size()))); });
  String back;
  EXPECT_EQ(s.receive_string(&back, static_cast<int>(big.size()), kReceiveFill), static_cast<int>(big.size()));
  sender.join();
  EXPECT_TRUE(bytes_of(back) == big);
}

// The time-out bounds the whole call, not the gap between pieces.
TEST(Socket, TrickleEndsAtTheTimeout) {
  // Sends 30 bytes at least 40 ms apart, well over a second in all. Each gap is far below the 300
  // ms limit, so a timer restarted by every piece would let all 30 through. A failed send ends the
  // loop once the client is gone.
  Peer peer([](SOCKET c) {
    for (int i = 0; i < 30; ++i) {
      if (winsock::send(c, "t", 1, 0) != 1) return;
      pause_ms(40);
    }
  });
  Socket s;
  ASSERT_TRUE(connect_to(s, peer.port));
  s.timeout_ms = 300;
  char buffer[100];
  auto start = std::chrono::steady_clock::now();
  int got = s.receive(buffer, sizeof buffer, kReceiveFill);
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(s.last_error, 10060);
  // About 300 / 40, or 7 bytes, are expected; the wide bounds allow for a slow machine. Bytes that
  // came before the time-out are still counted in the result.
  EXPECT_GT(got, 2);
  EXPECT_LT(got, 30);
  EXPECT_GE(elapsed, std::chrono::milliseconds(290));
  EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
}

// An orderly close: the receive that finds the last bytes returns them with
// no error; the next one notices the closed peer in its first idle round.
TEST(Socket, ClosedPeer) {
  Peer peer([](SOCKET c) { winsock::send(c, "xy", 2, 0); });
  Socket s;
  ASSERT_TRUE(connect_to(s, peer.port));
  // Gives both the data and the close time to arrive before the first receive.
  pause_ms(100);
  char buffer[16];
  EXPECT_EQ(s.receive(buffer, sizeof buffer, 0), 2);
  EXPECT_EQ(s.last_error, 0);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(s.receive(buffer, sizeof buffer, 0), 0);
  EXPECT_EQ(s.last_error, 10054);
  // Far below the default time-out of 30000 ms, so the close was noticed and not waited out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_TRUE(s.is_closed());
  EXPECT_TRUE(socket_peer_closed(INVALID_SOCKET));
  EXPECT_FALSE(s.read(buffer, 1));
}

TEST(Socket, OptionsAndAddresses) {
  Peer peer;
  Socket s;
  ASSERT_TRUE(s.create());
  // Port 0 lets the system pick one, which local_address_get reports further down.
  s.local_port = 0;
  ASSERT_TRUE(s.bind_local(loopback()));
  EXPECT_TRUE(s.state & kSocketBound);
  ASSERT_TRUE(s.connect(loopback(), peer.port));
  IP_Address address;
  int32_t port = 0;
  ASSERT_TRUE(s.local_address_get(&address, &port));
  EXPECT_EQ(address, loopback());
  EXPECT_GT(port, 0);

  int32_t size = s.receive_buffer_size();
  EXPECT_GT(size, 0);
  // A planted value that would be lost if the system were asked again.
  s.receive_buffer_cached = 777;
  EXPECT_EQ(s.receive_buffer_size(), 777) << "the size is asked once and cached";
  ASSERT_TRUE(s.send_buffer_size_set(65536));
  // Setting a size drops the cached one, so the next query asks the system, which may have chosen
  // another size than requested.
  EXPECT_EQ(s.send_buffer_cached, 0);
  EXPECT_GT(s.send_buffer_size(), 0);
  EXPECT_TRUE(s.keepalive_set(true));
  EXPECT_TRUE(s.keepalive_values_set(true, 60000, 5000));
  int32_t on = 0;
  ASSERT_TRUE(s.option_get(SO_KEEPALIVE, &on));
  EXPECT_EQ(on, 1);

  EXPECT_TRUE(socket_receive_timeout_set(s.handle, 2000));
  EXPECT_NEAR(socket_receive_timeout_get(s.handle), 2000, 10);
  EXPECT_EQ(socket_receive_timeout_get(INVALID_SOCKET), 0);

  // Closing resets the handle, the state and the cached sizes, and keeps the
  // addresses, ports and time-out.
  s.timeout_ms = 1234;
  s.close();
  EXPECT_EQ(s.state, 0u);
  EXPECT_EQ(s.receive_buffer_cached, 0);
  EXPECT_EQ(s.remote_port, peer.port);
  EXPECT_EQ(s.timeout_ms, 1234);
  EXPECT_EQ(s.local_address, loopback());
  int32_t value = 5;
  EXPECT_FALSE(s.option_get(SO_KEEPALIVE, &value));
  EXPECT_EQ(s.last_error, 10038);
}

// A datagram socket sends to its remote address and tells who sent what it
// received.
TEST(Socket, Datagrams) {
  Socket a(kDatagramSocket), b(kDatagramSocket);
  ASSERT_TRUE(a.create());
  ASSERT_TRUE(b.create());
  ASSERT_TRUE(a.bind_local(loopback()));
  ASSERT_TRUE(b.bind_local(loopback()));
  int32_t port_a = 0, port_b = 0;
  // The address may be null when just the port is wanted.
  a.local_address_get(nullptr, &port_a);
  b.local_address_get(nullptr, &port_b);
  // Datagrams need no connect: send takes its target from these two fields.
  b.remote_address = loopback();
  b.remote_port = port_a;
  ASSERT_TRUE(b.send("ping", 4));
  a.timeout_ms = 2000;
  String text;
  EXPECT_EQ(a.receive_string(&text, 100, 0), 4);
  EXPECT_EQ(bytes_of(text), "ping");
  EXPECT_EQ(a.sender_address, loopback());
  EXPECT_EQ(a.sender_port, port_b);
  // Nothing more: the wait ends at the time-out.
  a.timeout_ms = 100;
  EXPECT_EQ(a.receive_string(&text, 100, 0), 0);
  EXPECT_EQ(a.last_error, 10060);
  // A time-out says nothing about the other side, so the socket does not count as closed.
  EXPECT_FALSE(a.is_closed());
}

TEST(Socket, ErrorTexts) {
  // Covers three sources of text: fixed wordings for socket codes (10036 and 10037 share one), the
  // wrapper's negative codes, and the system's message for the rest.
  struct Case {
    int32_t code;
    const char* text;
  } cases[] = {
      {8, "out of memory"},
      {10036, "an operation is already in progress"},
      {10037, "an operation is already in progress"},
      {10047, "address family not supported"},
      {10054, "connection closed by remote host"},
      {10060, "timeout error waiting for response"},
      {10065, "no route to remote host"},
      {11004, "host found, but no DNS record of the specified type exists"},
      {-1, "unknown"},
      {-2, "the proxy server failed"},
      {-4, "socket not created"},
      {2, "No such file or directory."},  // the system's own text
  };
  String text;
  for (const Case& c : cases) {
    socket_error_text(&text, c.code);
    EXPECT_EQ(bytes_of(text), c.text) << c.code;
  }
  Socket s;
  s.error_describe(&text);
  EXPECT_EQ(bytes_of(text), "");
  s.last_error = -2;
  s.error_describe(&text);
  EXPECT_EQ(bytes_of(text), "code -2: the proxy server failed");
  EXPECT_TRUE(socket_error_is_reset(10052));
  EXPECT_TRUE(socket_error_is_reset(10054));
  EXPECT_FALSE(socket_error_is_reset(10060));
  socket_last_error_set(10061);
  EXPECT_EQ(socket_last_error_get(), 10061);
  socket_last_error_clear();
  EXPECT_EQ(socket_last_error_get(), 0);
}

TEST(Network, StartupAndHostNames) {
  EXPECT_EQ(network_startup(), kNetworkReady);
  EXPECT_EQ(network_startup(), kNetworkReady) << "it runs once";
  EXPECT_FALSE(network_host_name().is_empty());
  EXPECT_FALSE(network_host_address().is_zero());
  Socket s;
  EXPECT_EQ(s.remote_address, network_host_address()) << "a new socket starts with the local host's address";

  IP_Address out;
  EXPECT_TRUE(host_resolve("10.1.2.3", &out));
  EXPECT_EQ(bytes_of(out.text()), "10.1.2.3");
  EXPECT_FALSE(host_resolve("", &out));
  EXPECT_EQ(socket_last_error_get(), 10022);
  EXPECT_TRUE(out.is_zero());
  EXPECT_FALSE(host_resolve(nullptr, &out));
  ASSERT_TRUE(host_resolve("LocalHost", &out));
  EXPECT_EQ(out, loopback());
}

// A name whose lookup found no data fails again at once for 60 seconds: a
// name that would resolve shows that the system is not asked.
TEST(Network, HostFailureCache) {
  IP_Address out;
  DateTime when;
  // At 59 seconds the entry has one second left to block the lookup. It is noted in capitals and
  // looked up in small letters, so names match regardless of case.
  when.add_seconds(-59);
  host_failure_note("LOCALHOST", when);
  EXPECT_FALSE(host_resolve("localhost", &out));
  EXPECT_EQ(socket_last_error_get(), 11004);

  // Noting the same name again replaces the time of its entry; otherwise the newer one would still
  // block the lookup.
  when = DateTime();
  when.add_seconds(-60);
  host_failure_note("localhost", when);
  ASSERT_TRUE(host_resolve("localhost", &out)) << "an entry 60 seconds old is looked up again";
  EXPECT_EQ(out, loopback());

  host_failure_note("localhost", DateTime());
  EXPECT_FALSE(host_resolve("localhost", &out));
  // Lifts the block before its time is up, and leaves no entry that could make later lookups of
  // this name fail.
  host_failure_forget("LocalHost");
  EXPECT_TRUE(host_resolve("localhost", &out));
}

}  // namespace

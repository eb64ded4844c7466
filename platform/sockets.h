// WinSock 2 on Linux: IPv4 sockets over POSIX sockets, with WinSock's error
// numbers and its blocking behaviour.
//
// Every failure leaves a WinSock error number (WSAECONNREFUSED = 10061, ...)
// as the thread's last error, read with WSAGetLastError (the same value as
// GetLastError, as on Windows); errno is never the framework's business.
//
// Types, address records and option numbers are the system's own (sockaddr,
// sockaddr_in, AF_INET, SOCK_STREAM, SOL_SOCKET, SO_RCVBUF, MSG_PEEK, ...):
// they only travel between the framework and this layer, and sockaddr_in has
// WinSock's layout and field names. The calls that WinSock and POSIX both
// name (socket, connect, send, recv, ...) are given here in the namespace
// winsock with WinSock's behaviour; the calls only WinSock has keep their
// plain names (closesocket, ioctlsocket, WSAPoll, ...).
//
// Where Linux differs:
// - connect waits at most the connect time-out (21 seconds, like Windows'
//   own connect attempts; winsock_connect_timeout_set changes it) and then
//   fails with WSAETIMEDOUT: Linux alone would retry for about two minutes.
// - Sends never raise SIGPIPE; a send to a peer that has gone fails with
//   WSAECONNRESET.
// - SO_RCVTIMEO and SO_SNDTIMEO take and give a DWORD of milliseconds, as on
//   Windows (read back as the system keeps them, rounded to its clock tick);
//   a blocking send or receive that runs out of that time fails with
//   WSAETIMEDOUT.
// - WSAStartup is counted but not required: sockets work without it.
// - Host names are looked up through the system's resolver
//   (gethostbyname_r, so /etc/hosts and /etc/resolv.conf); the h_errno
//   values map one to one to WSAHOST_NOT_FOUND, WSATRY_AGAIN,
//   WSANO_RECOVERY and WSANO_DATA.
#pragma once

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "platform/windows_types.h"

typedef int SOCKET;
// u_long and u_short are the system's (unsigned long and unsigned short).

#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)

// shutdown's "how".
#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2

// ioctlsocket commands (a caller that sees the system's own FIONREAD may pass
// that one too).
#ifndef FIONREAD
#define FIONREAD 0x4004667FUL
#endif
#ifndef FIONBIO
#define FIONBIO 0x8004667EUL
#endif

// WSAIoctl: keep-alive on, with the idle time and the interval in
// milliseconds (Linux counts whole seconds: values are rounded up).
#define SIO_KEEPALIVE_VALS 0x98000004UL
struct tcp_keepalive {
  u_long onoff;
  u_long keepalivetime;
  u_long keepaliveinterval;
};

typedef struct pollfd WSAPOLLFD;

// ---- Error numbers ----
#define WSABASEERR 10000
#define WSA_NOT_ENOUGH_MEMORY 8
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEPFNOSUPPORT 10046
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETOOMANYREFS 10059
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAELOOP 10062
#define WSAENAMETOOLONG 10063
#define WSAEHOSTDOWN 10064
#define WSAEHOSTUNREACH 10065
#define WSAENOTEMPTY 10066
#define WSAEPROCLIM 10067
#define WSAEUSERS 10068
#define WSAEDQUOT 10069
#define WSAESTALE 10070
#define WSAEREMOTE 10071
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAEDISCON 10101
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004

// ---- Start-up and errors ----

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
};

// Version 2.2 and below 2.2 down to 1.1 are accepted (the version given back
// is the lower of the two); anything older fails with WSAVERNOTSUPPORTED.
int WSAStartup(WORD version, WSADATA* data);
// WSANOTINITIALISED when it was not started.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int code);
// The WinSock number of a Linux errno value.
int wsa_error_from_errno(int error);

// ---- Sockets ----

int closesocket(SOCKET s);
// FIONREAD: the bytes waiting (for a datagram socket, the size of the next
// datagram); FIONBIO: non-blocking on (non-zero) or off.
int ioctlsocket(SOCKET s, unsigned long command, u_long* argument);
// SIO_KEEPALIVE_VALS only; WSAEINVAL for any other code.
int WSAIoctl(SOCKET s, DWORD code, void* in, DWORD in_size, void* out, DWORD out_size, DWORD* returned,
             void* overlapped, void* completion);
// Waits up to timeout_ms (negative: without limit) for the events; the
// number of sockets with events, 0 on time-out, SOCKET_ERROR on failure.
int WSAPoll(WSAPOLLFD* fds, ULONG count, int timeout_ms);

// The connect time-out of this layer in milliseconds; 0 restores the default
// (21000).
void winsock_connect_timeout_set(uint32_t ms);
uint32_t winsock_connect_timeout_get();

namespace winsock {

SOCKET socket(int family, int type, int protocol);
int bind(SOCKET s, const sockaddr* address, int length);
int connect(SOCKET s, const sockaddr* address, int length);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* length);
int shutdown(SOCKET s, int how);
// The number of bytes sent or received; SOCKET_ERROR on failure. recv gives
// 0 when a stream's peer closed in an orderly way.
int send(SOCKET s, const char* data, int length, int flags);
int recv(SOCKET s, char* buffer, int length, int flags);
int sendto(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int to_length);
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* from_length);
int getsockopt(SOCKET s, int level, int option, char* value, int* length);
int setsockopt(SOCKET s, int level, int option, const char* value, int length);
int getsockname(SOCKET s, sockaddr* address, int* length);
int getpeername(SOCKET s, sockaddr* address, int* length);
// WSAEFAULT when the name does not fit with its zero.
int gethostname(char* name, int length);
// The host's IPv4 addresses; null on failure (the last error tells why).
// The record belongs to the calling thread and stays valid until its next
// call.
hostent* gethostbyname(const char* name);

}  // namespace winsock

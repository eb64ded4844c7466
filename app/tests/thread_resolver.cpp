#include "app/tests/thread_resolver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <resolv.h>

ThreadResolverOnLoopback::ThreadResolverOnLoopback(int port) {
  if (port <= 0 || res_init() != 0) return;
  _res.nscount = 1;
  _res.nsaddr_list[0].sin_family = AF_INET;
  _res.nsaddr_list[0].sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  _res.nsaddr_list[0].sin_port = htons(static_cast<uint16_t>(port));
  // The name as it is, once: no search domains, one try a second.
  _res.options &= ~static_cast<unsigned long>(RES_DNSRCH | RES_DEFNAMES);
  _res.dnsrch[0] = nullptr;
  _res.retrans = 1;
  _res.retry = 1;
  ok_ = true;
}

ThreadResolverOnLoopback::~ThreadResolverOnLoopback() { res_init(); }

// The calling thread's system resolver (the one host names go through, as
// gethostbyname asks it) sent to a DNS server of the tests on 127.0.0.1,
// without search domains, until the object goes; then it reads the system's
// configuration again. Other threads keep the system's configuration.
//
// Its source includes the resolver's headers, whose macros (QUERY, STATUS,
// T_A ...) must not reach other sources: it is never merged into another
// file (app/CMakeLists.txt).
#pragma once

class ThreadResolverOnLoopback {
 public:
  explicit ThreadResolverOnLoopback(int port);
  ~ThreadResolverOnLoopback();
  ThreadResolverOnLoopback(const ThreadResolverOnLoopback&) = delete;
  ThreadResolverOnLoopback& operator=(const ThreadResolverOnLoopback&) = delete;

  // False when the resolver could not be set up.
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// Test support: a file-size limit (RLIMIT_FSIZE) for a scope, so that every
// write past it fails as it does on a full disk, for root too; SIGXFSZ is
// ignored meanwhile, so the write reports its failure instead of ending the
// process. Lifted (the limit and the signal as they were) by lift() or at
// the end of the scope.
#pragma once

#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &signal_before_);
    struct rlimit small = saved_;
    small.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (!set_) sigaction(SIGXFSZ, &signal_before_, nullptr);
  }
  ~FileSizeLimit() { lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // Whether the limit is in force.
  bool set() const { return set_; }
  void lift() {
    if (!set_) return;
    setrlimit(RLIMIT_FSIZE, &saved_);
    sigaction(SIGXFSZ, &signal_before_, nullptr);
    set_ = false;
  }

 private:
  struct rlimit saved_ = {};
  struct sigaction signal_before_ = {};
  bool set_ = false;
};

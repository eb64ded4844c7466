// The handlers only note the signal and wake the watch's thread through a
// pipe (all a signal handler may safely do); the thread tells the windows.
#include "platform/polite_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/session_end.h"

namespace {

constexpr int kPoliteSignals[] = {SIGTERM, SIGHUP};
// How long the program has to end by itself once its windows were told.
constexpr int kPoliteGraceSeconds = 60;

int g_polite_wake[2] = {-1, -1};
std::atomic<int> g_polite_signal{0};  // the first signal that came, 0 before

// Ends the program by sig as the system would have without the watch.
void polite_end_default(int sig) {
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(sig, &plain, nullptr);
  raise(sig);
}

void polite_end_handler(int sig) {
  int none = 0;
  if (!g_polite_signal.compare_exchange_strong(none, sig)) {
    polite_end_default(sig);
    return;
  }
  const int saved = errno;
  const char byte = 1;
  (void)!write(g_polite_wake[1], &byte, 1);
  errno = saved;
}

void polite_end_serve() {
  char byte = 0;
  for (;;) {
    ssize_t n = read(g_polite_wake[0], &byte, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    return;
  }
  const int sig = g_polite_signal.load();
  // Nobody to tell (the windows are not made yet, or are gone): the end
  // the signal asks for.
  if (!session_end_forced()) polite_end_default(sig);
  // The windows close and the program ends within moments; a program that
  // cannot (its window thread is stuck) still ends, as asked.
  std::this_thread::sleep_for(std::chrono::seconds(kPoliteGraceSeconds));
  polite_end_default(sig);
}

}  // namespace

void polite_end_watch() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (pipe2(g_polite_wake, O_CLOEXEC) != 0) return;
    std::thread(polite_end_serve).detach();
    for (int sig : kPoliteSignals) {
      struct sigaction before = {};
      if (sigaction(sig, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
      struct sigaction watch = {};
      watch.sa_handler = polite_end_handler;
      sigemptyset(&watch.sa_mask);
      watch.sa_flags = SA_RESTART;
      sigaction(sig, &watch, nullptr);
    }
  });
}

// A private Xvfb for the tests that need a display. Xvfb picks a free display
// number itself (-displayfd) and reports it once it is ready, so tests running
// at the same time never share a server; a server whose display cannot be
// opened (a stale socket of the same number left by another server) is
// stopped and another one started.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/tests/program_lines.h"

struct XvfbServer {
  pid_t pid = -1;
  std::string display;  // ":N" once started

  bool start(const char* screen = "640x480x24") {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!start_once(screen)) return false;
      if (listening()) return true;
      stop();
    }
    return false;
  }

  void stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
    display.clear();
  }

  ~XvfbServer() { stop(); }

 private:
  // Whether the display's socket takes a connection (a stale one refuses).
  bool listening() const {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = "/tmp/.X11-unix/X" + display.substr(1);
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
  }

  bool start_once(const char* screen) {
    // The display number, written once the server is ready. Nothing of the
    // test's own output: a test that dies must not leave the server holding
    // the pipe its runner reads to the end.
    std::string number = server_ready_line(
        pid,
        [screen](int fd) {
          return std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fd), "-screen", "0", screen,
                                          "-nolisten", "tcp", "-noreset"};
        },
        true, 30000);
    if (pid < 0) return false;
    if (number.empty()) {
      stop();
      return false;
    }
    display = ":" + number;
    return true;
  }
};

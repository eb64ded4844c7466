// A stand-in for logind on a bus of the test's own (private_bus.h): it owns
// org.freedesktop.login1 and answers Inhibit with one end of a pipe whose
// other end it keeps, so the test sees when the program lets the inhibitor
// go (the pipe's reading end hears its end once every copy is closed).
#pragma once

#include <dbus/dbus.h>
#include <poll.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/tests/private_bus.h"

class StandInLogind {
 public:
  struct Inhibit {
    std::string what, who, why, mode;
  };

  // False when the bus cannot be reached or the name is taken.
  bool start(const std::string& address) {
    return client_.start(address, "org.freedesktop.login1", nullptr, handle, this);
  }
  ~StandInLogind() {
    client_.stop();
    for (int fd : kept_) close(fd);
  }

  std::vector<Inhibit> calls() {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
  }
  // Whether the inhibitor of the call numbered index (from 0) was let go,
  // waited for up to ms.
  bool released(size_t index, int ms = 3000) {
    int fd = -1;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (index >= kept_.size()) return false;
      fd = kept_[index];
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char c;
    return read(fd, &c, 1) == 0;
  }

 private:
  static DBusHandlerResult handle(DBusConnection* bus, DBusMessage* m, void* data) {
    auto* self = static_cast<StandInLogind*>(data);
    if (!dbus_message_is_method_call(m, "org.freedesktop.login1.Manager", "Inhibit"))
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char *what = "", *who = "", *why = "", *mode = "";
    dbus_message_get_args(m, nullptr, DBUS_TYPE_STRING, &what, DBUS_TYPE_STRING, &who, DBUS_TYPE_STRING, &why,
                          DBUS_TYPE_STRING, &mode, DBUS_TYPE_INVALID);
    int fds[2];
    if (pipe(fds) != 0) return DBUS_HANDLER_RESULT_NEED_MEMORY;
    {
      std::lock_guard<std::mutex> hold(self->lock_);
      self->calls_.push_back({what, who, why, mode});
      self->kept_.push_back(fds[0]);
    }
    DBusMessage* reply = dbus_message_new_method_return(m);
    dbus_message_append_args(reply, DBUS_TYPE_UNIX_FD, &fds[1], DBUS_TYPE_INVALID);
    dbus_connection_send(bus, reply, nullptr);
    dbus_connection_flush(bus);
    dbus_message_unref(reply);
    // The message took a copy of its own: the caller's is the last one.
    close(fds[1]);
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  std::mutex lock_;
  std::vector<Inhibit> calls_;
  std::vector<int> kept_;
  BusClient client_;
};

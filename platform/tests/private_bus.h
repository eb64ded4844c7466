// A message bus of the test's own (dbus-daemon on a socket in /tmp) that
// starts no services of the machine: only the stand-ins the test puts on
// it answer there. Tests point the program at it through
// DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS (EnvironmentOverride).
#pragma once

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/program_lines.h"

extern char** environ;

class PrivateBus {
 public:
  // Starts the daemon; address() is empty when dbus-daemon is missing or
  // did not start.
  PrivateBus() {
    if (!program_on_path("dbus-daemon")) return;
    char folder[] = "/tmp/tw bus XXXXXX";
    if (!mkdtemp(folder)) return;
    folder_ = folder;
    const std::string config = folder_ + "/bus.conf";
    {
      std::ofstream out(config);
      out << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
             "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
             "</busconfig>\n";
    }
    address_ = server_ready_line(
        daemon_,
        [&config](int fd) {
          return std::vector<std::string>{"dbus-daemon", "--config-file=" + config, "--nofork",
                                          "--print-address=" + std::to_string(fd)};
        },
        false, 10000);
  }
  ~PrivateBus() {
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  const std::string& address() const { return address_; }

 private:
  pid_t daemon_ = -1;
  std::string folder_, address_;
};

// True when the bus could not start (dbus-daemon missing): the test is
// skipped, except in CI, which has every tool (scripts/install-deps) and
// where a test that cannot run fails rather than passing.
inline bool private_bus_unavailable(const PrivateBus& bus) {
  if (!bus.address().empty()) return false;
  const char* ci = std::getenv("CI");
  if (ci && *ci && std::string(ci) != "false") ADD_FAILURE() << "dbus-daemon did not start (scripts/install-deps installs it)";
  return true;
}

// Walks the dictionary of variants (a{sv}) the iterator stands on:
// on_entry(name, value) for each entry in order, value the iterator inside
// its variant (a null name is given as "").
template <class OnEntry>
void bus_dict_walk(DBusMessageIter* dict, OnEntry on_entry) {
  DBusMessageIter entries;
  dbus_message_iter_recurse(dict, &entries);
  for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; dbus_message_iter_next(&entries)) {
    DBusMessageIter entry, value;
    dbus_message_iter_recurse(&entries, &entry);
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    dbus_message_iter_next(&entry);
    dbus_message_iter_recurse(&entry, &value);
    on_entry(std::string(key ? key : ""), &value);
  }
}

// A connection of the test's own to a bus, served on a thread of its own: a
// stand-in service (it owns a name) or a watcher (it listens for what a
// match rule picks); every message goes to the handler, on that thread.
class BusClient {
 public:
  // False when the bus cannot be reached, the name is taken or the rule is
  // refused. name and match may be null.
  bool start(const std::string& address, const char* name, const char* match, DBusHandleMessageFunction handler,
             void* data) {
    DBusError error;
    dbus_error_init(&error);
    bus_ = dbus_connection_open_private(address.c_str(), &error);
    bool ok = bus_ && dbus_bus_register(bus_, &error);
    if (ok && name)
      ok = dbus_bus_request_name(bus_, name, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
           DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    if (ok && match) {
      dbus_bus_add_match(bus_, match, &error);
      ok = !dbus_error_is_set(&error);
    }
    dbus_error_free(&error);
    if (!ok) return false;
    dbus_connection_add_filter(bus_, handler, data, nullptr);
    thread_ = std::thread([this] {
      while (!stop_ && dbus_connection_read_write_dispatch(bus_, 20)) {
      }
    });
    return true;
  }
  // Ends the thread: no handler runs after it.
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  ~BusClient() {
    stop();
    if (bus_) {
      dbus_connection_close(bus_);
      dbus_connection_unref(bus_);
    }
  }

 private:
  DBusConnection* bus_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

// Sets environment variables for the life of the object and puts back what
// they were.
class EnvironmentOverride {
 public:
  void set(const std::string& name, const std::string& value) {
    remember(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void unset(const std::string& name) {
    remember(name);
    unsetenv(name.c_str());
  }
  ~EnvironmentOverride() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->set) {
        setenv(it->name.c_str(), it->value.c_str(), 1);
      } else {
        unsetenv(it->name.c_str());
      }
    }
  }

 private:
  void remember(const std::string& name) {
    const char* value = getenv(name.c_str());
    saved_.push_back({name, value ? value : "", value != nullptr});
  }
  struct Saved {
    std::string name, value;
    bool set;
  };
  std::vector<Saved> saved_;
};

// A bus of the test's own, named to the code under test for the life of the
// object as the bus the variable names (DBUS_SESSION_BUS_ADDRESS or
// DBUS_SYSTEM_BUS_ADDRESS).
class TestBus {
 public:
  explicit TestBus(const char* variable) {
    if (!bus_.address().empty()) environment_.set(variable, bus_.address());
  }
  // See private_bus_unavailable.
  bool unavailable() const { return private_bus_unavailable(bus_); }
  const std::string& address() const { return bus_.address(); }

 private:
  PrivateBus bus_;
  EnvironmentOverride environment_;
};

// Watches a bus of the test's own (private_bus.h) for the launcher's
// com.canonical.Unity.LauncherEntry "Update" signals, as a dock would.
#pragma once

#include <dbus/dbus.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/private_bus.h"

// Records launcher signals so that a test can ask what has been sent. The bus client gets handle
// as its callback with this object as the data; handle turns a signal into an Update and appends
// it to the list. The lock guards that list, and readers take copies of it, so a test can look
// while signals still come in. The two waiting methods poll those copies every 20 ms until their
// condition holds or the time runs out.
class LauncherWatch {
 public:
  struct Update {
    std::string app;
    double progress = -1;  // -1: not sent
    int progress_visible = -1, urgent = -1;  // -1: not sent, else 0 or 1
  };

  bool start(const std::string& address) {
    return client_.start(address, nullptr, "type='signal',interface='com.canonical.Unity.LauncherEntry',member='Update'",
                         handle, this);
  }
  // The client holds a pointer to this object for handle, so it is stopped before the list and the
  // lock are destroyed.
  ~LauncherWatch() { client_.stop(); }
  std::vector<Update> updates() {
    std::lock_guard<std::mutex> hold(lock_);
    return updates_;
  }
  // The updates once there are at least count of them, waited for up to ms.
  std::vector<Update> updates_counted(size_t count, int ms = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      std::vector<Update> seen = updates();
      // The copy is taken before the clock is read, so even ms = 0 looks once. On a timeout the
      // shorter list is returned, so the caller has to check its size.
      if (seen.size() >= count || std::chrono::steady_clock::now() > until) return seen;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  // The updates once one of them satisfies the test, waited for up to ms.
  std::vector<Update> updates_when(const std::function<bool(const Update&)>& test, int ms = 10000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      std::vector<Update> seen = updates();
      for (const Update& u : seen)
        if (test(u)) return seen;
      if (std::chrono::steady_clock::now() > until) return seen;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

 private:
  static DBusHandlerResult handle(DBusConnection*, DBusMessage* m, void* data) {
    auto* self = static_cast<LauncherWatch*>(data);
    if (!dbus_message_is_signal(m, "com.canonical.Unity.LauncherEntry", "Update"))
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    Update u;
    DBusMessageIter args;
    if (!dbus_message_iter_init(m, &args) || dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRING)
      return DBUS_HANDLER_RESULT_HANDLED;
    const char* app = nullptr;
    dbus_message_iter_get_basic(&args, &app);
    u.app = app ? app : "";
    // Without a dictionary, or for a key that is absent or of another type, the fields keep -1: a
    // signal with progress 0.5 and urgent true gives 0.5, 1 and progress_visible -1.
    if (dbus_message_iter_next(&args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_ARRAY) {
      bus_dict_walk(&args, [&u](const std::string& name, DBusMessageIter* value) {
        if (name == "progress" && dbus_message_iter_get_arg_type(value) == DBUS_TYPE_DOUBLE) {
          dbus_message_iter_get_basic(value, &u.progress);
        } else if ((name == "progress-visible" || name == "urgent") &&
                   dbus_message_iter_get_arg_type(value) == DBUS_TYPE_BOOLEAN) {
          dbus_bool_t on = FALSE;
          dbus_message_iter_get_basic(value, &on);
          (name == "urgent" ? u.urgent : u.progress_visible) = on ? 1 : 0;
        }
      });
    }
    std::lock_guard<std::mutex> hold(self->lock_);
    self->updates_.push_back(u);
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  std::mutex lock_;
  std::vector<Update> updates_;
  BusClient client_;
};

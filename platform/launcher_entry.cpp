// The launcher's progress over the session bus: one private connection,
// opened when the desktop made the program's button, and the Update signal.
#include "platform/launcher_entry.h"

#include <mutex>

#include "platform/dbus_bus.h"
#include "platform/presenter.h"

namespace {

constexpr const char* kLauncherInterface = "com.canonical.Unity.LauncherEntry";
constexpr const char* kLauncherPath = "/com/canonical/unity/launcherentry/pravix";

struct LauncherConnection {
  // Guards bus and is held through a whole send, so that a close on another thread cannot release
  // the connection midway.
  std::mutex lock;
  DBusConnection* bus = nullptr;
};

LauncherConnection& launcher_connection() {
  // Never deleted, so the mutex stays valid for calls made while static objects are being
  // destroyed.
  static LauncherConnection* c = new LauncherConnection;
  return *c;
}

// One a{sv} entry.
template <typename Value>
void launcher_property(DBusMessageIter* properties, const char* key, int type, const char* signature, Value value) {
  // The signature must describe the same type as the value, and the containers have to close in
  // the reverse order of opening.
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(properties, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  dbus_message_iter_append_basic(&variant, type, &value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(properties, &entry);
}

// The caller holds the connection's lock. True means libdbus accepted the signal for sending; a
// signal has no reply, so it does not show that a launcher took it.
bool launcher_send_locked(DBusConnection* bus, const LauncherEntryState& state) {
  if (!bus || !dbus_connection_get_is_connected(bus)) return false;
  DBusMessage* signal = dbus_message_new_signal(kLauncherPath, kLauncherInterface, "Update");
  if (!signal) return false;
  std::string uri = launcher_entry_app_uri();
  const char* app = uri.c_str();
  DBusMessageIter args, properties;
  dbus_message_iter_init_append(signal, &args);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &app);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &properties);
  // Clamped to the range of a progress bar: -0.5 goes out as 0 and 1.7 as 1.
  double progress = state.progress < 0 ? 0 : state.progress > 1 ? 1 : state.progress;
  launcher_property(&properties, "progress", DBUS_TYPE_DOUBLE, "d", progress);
  // libdbus reads a boolean through a pointer to the 32-bit dbus_bool_t, so a one-byte bool must
  // not be passed here.
  launcher_property(&properties, "progress-visible", DBUS_TYPE_BOOLEAN, "b",
                    static_cast<dbus_bool_t>(state.progress_visible ? TRUE : FALSE));
  launcher_property(&properties, "urgent", DBUS_TYPE_BOOLEAN, "b",
                    static_cast<dbus_bool_t>(state.urgent ? TRUE : FALSE));
  dbus_message_iter_close_container(&args, &properties);
  bool sent = dbus_connection_send(bus, signal, nullptr);
  // The send queue holds its own reference, so this one is dropped whether or not the send
  // succeeded.
  dbus_message_unref(signal);
  // Sending just queues the signal; the flush blocks until it is written out, which matters when
  // the connection is closed right afterwards.
  if (sent) dbus_connection_flush(bus);
  return sent;
}

}  // namespace

std::string launcher_entry_app_uri() {
  std::string name = user_program_class_get();
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return "application://" + name + ".desktop";
}

bool launcher_entry_open() {
  LauncherConnection& c = launcher_connection();
  std::lock_guard<std::mutex> hold(c.lock);
  // A repeated open gives up the earlier connection before its pointer is overwritten.
  dbus_private_close(c.bus);
  c.bus = dbus_private_connect(dbus_session_bus_address());
  return c.bus != nullptr;
}

void launcher_entry_close() {
  LauncherConnection& c = launcher_connection();
  std::lock_guard<std::mutex> hold(c.lock);
  if (!c.bus) return;
  // A default state clears both marks. It has to go out before the close, and its result is
  // ignored because the connection is closed either way.
  launcher_send_locked(c.bus, LauncherEntryState());
  dbus_private_close(c.bus);
  c.bus = nullptr;
}

bool launcher_entry_update(const LauncherEntryState& state) {
  LauncherConnection& c = launcher_connection();
  std::lock_guard<std::mutex> hold(c.lock);
  return launcher_send_locked(c.bus, state);
}

// Private connections to the session and system buses (libdbus).
#include "platform/dbus_bus.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

// "unix:path=<file>" when the file is a socket, else empty.
std::string dbus_socket_address(const std::string& file) {
  struct stat st;
  // Only a socket counts: a missing entry or a plain file left at that path gives an empty
  // address, which dbus_private_connect turns into "no bus address" without calling libdbus.
  if (stat(file.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return "";
  return "unix:path=" + file;
}

}  // namespace

std::string dbus_session_bus_address() {
  // A variable that is set but empty is treated as unset, so the lookup goes on to the runtime
  // folder.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return "";
  return dbus_socket_address(std::string(runtime) + "/bus");
}

std::string dbus_system_bus_address() {
  if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address && *address) return address;
  return dbus_socket_address("/run/dbus/system_bus_socket");
}

DBusConnection* dbus_private_connect(const std::string& address, std::string* why) {
  if (address.empty()) {
    if (why) *why = "no bus address";
    return nullptr;
  }
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
  if (bus && !dbus_bus_register(bus, &error)) {
    // The connection is open but could not be registered. libdbus wants a private connection
    // closed before its last reference is dropped, so the order is close, then unref.
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    bus = nullptr;
  }
  // The message belongs to the DBusError, so it is copied into *why before dbus_error_free
  // releases it.
  if (!bus && why) *why = dbus_error_is_set(&error) && error.message ? error.message : "the bus cannot be reached";
  dbus_error_free(&error);
  if (bus) dbus_connection_set_exit_on_disconnect(bus, FALSE);
  return bus;
}

void dbus_private_close(DBusConnection* bus) {
  if (!bus) return;
  dbus_connection_close(bus);
  dbus_connection_unref(bus);
}

// Connections to the message buses of the desktop (libdbus): the session
// bus (the desktop portal, the launcher's progress, the session's end) and
// the system bus (logind). Each user opens a private connection of its own,
// so no two of them share a connection's queue or its filters.
#pragma once

#include <dbus/dbus.h>

#include <string>

// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the usual
// socket in the runtime folder. Empty when there is none: libdbus would
// otherwise start ("autolaunch") a bus of its own.
std::string dbus_session_bus_address();
// The system bus's address: DBUS_SYSTEM_BUS_ADDRESS, else the usual socket
// (/run/dbus/system_bus_socket) when it exists; empty otherwise.
std::string dbus_system_bus_address();

// A private connection to the bus at the address, registered on it (it has
// a unique name) and never ending the process when the bus goes away; null
// when the bus cannot be reached (*why, when given, says why).
DBusConnection* dbus_private_connect(const std::string& address, std::string* why = nullptr);
// Closes and releases a connection of dbus_private_connect (null: nothing).
void dbus_private_close(DBusConnection* bus);

// SetThreadExecutionState over logind's Inhibit call: the inhibitor is a
// file descriptor that holds until it is closed (by us, or by the process's
// end, whatever ends it).
#include "platform/power.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/dbus_bus.h"
#include "platform/kernel.h"
#include "platform/presenter.h"
#include "platform/win_errors.h"

namespace {

// The call is made while the state's lock is held, so other threads using these functions can wait
// this long.
constexpr int kInhibitCallMs = 5000;

// One state for the whole process; the lock guards every field.
struct PowerState {
  std::mutex lock;
  EXECUTION_STATE state = ES_CONTINUOUS;
  int inhibitor = -1;  // the descriptor logind gave, -1 while none is held
  bool failure_told = false;
  bool failure_quiet = false;
};

// Never destroyed, so it stays usable while the program is exiting.
PowerState& power_state() {
  static PowerState* s = new PowerState;
  return *s;
}

// Asks logind for a "sleep:idle" inhibitor that blocks; its descriptor, or
// -1 with *why saying what failed.
int power_inhibitor_take(std::string* why) {
  DBusConnection* bus = dbus_private_connect(dbus_system_bus_address(), why);
  if (!bus) return -1;
  int fd = -1;
  DBusMessage* call = dbus_message_new_method_call("org.freedesktop.login1", "/org/freedesktop/login1",
                                                   "org.freedesktop.login1.Manager", "Inhibit");
  if (call) {
    std::string who_text = user_program_class_get();
    const char* what = "sleep:idle";
    const char* who = who_text.c_str();
    const char* reason = "Work in progress must not be interrupted";
    const char* mode = "block";
    dbus_message_append_args(call, DBUS_TYPE_STRING, &what, DBUS_TYPE_STRING, &who, DBUS_TYPE_STRING, &reason,
                             DBUS_TYPE_STRING, &mode, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, kInhibitCallMs, &error);
    // libdbus hands out a duplicate of the descriptor, which the caller owns and has to close; it
    // outlives both the reply and the connection.
    if (reply && !dbus_message_get_args(reply, &error, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID)) fd = -1;
    // The message belongs to the error, so it is copied before the error is freed.
    if (fd < 0) *why = dbus_error_is_set(&error) && error.message ? error.message : "logind gave no inhibitor";
    dbus_error_free(&error);
    if (reply) dbus_message_unref(reply);
    dbus_message_unref(call);
  }
  // The inhibitor is the descriptor's, not the connection's.
  dbus_private_close(bus);
  return fd;
}

}  // namespace

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE flags) {
  PowerState& s = power_state();
  std::lock_guard<std::mutex> hold(s.lock);
  const EXECUTION_STATE before = s.state;
  // Without ES_CONTINUOUS nothing is changed or taken; the call only reports the present state.
  if (!(flags & ES_CONTINUOUS)) return before;
  const bool wanted = flags & (ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
  // Only a change between wanted and not wanted touches logind. Going from ES_SYSTEM_REQUIRED to
  // both flags keeps the descriptor and just records the new state.
  if (wanted && s.inhibitor < 0) {
    std::string why;
    s.inhibitor = power_inhibitor_take(&why);
    // The recorded state stays as it was and 0 is returned, so the next request tries logind
    // again; the message is printed only once.
    if (s.inhibitor < 0) {
      if (!s.failure_told && !s.failure_quiet) {
        s.failure_told = true;
        std::fprintf(stderr, "The system cannot be kept awake while the program works (logind's inhibitor): %s\n",
                     why.c_str());
        std::fflush(stderr);
      }
      SetLastError(ERROR_NOT_SUPPORTED);
      return 0;
    }
  } else if (!wanted && s.inhibitor >= 0) {
    // Closing the descriptor is what ends the inhibition.
    close(s.inhibitor);
    s.inhibitor = -1;
  }
  // Other flags are dropped, so the value a later call returns holds just these three and can be
  // passed back to restore the state.
  s.state = ES_CONTINUOUS | (flags & (ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED));
  return before;
}

// A failure while quiet is not marked as told, so a later one can still be printed once quiet is
// off.
void execution_state_failure_quiet_set(bool quiet) {
  PowerState& s = power_state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.failure_quiet = quiet;
}

// Answers from the descriptor held, not from the flags requested.
bool execution_state_inhibiting() {
  PowerState& s = power_state();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.inhibitor >= 0;
}

// Also forgets that a failure was told, so the next one is printed again.
void execution_state_test_reset() {
  PowerState& s = power_state();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.inhibitor >= 0) close(s.inhibitor);
  s.inhibitor = -1;
  s.state = ES_CONTINUOUS;
  s.failure_told = false;
  s.failure_quiet = false;
}

// The session manager's client (XSMP through libSM): a thread of its own
// opens the connection and serves it; every libSM and libICE call happens
// on that thread. The windows hear the session's end through SendMessage,
// answered on their own threads while this one waits.
#include "platform/session_end.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/module.h"
#include "platform/user.h"

namespace {

struct SessionLink {
  std::mutex lock;  // starting and ending the thread
  std::thread thread;
  int wake[2] = {-1, -1};  // ends the thread's wait
  std::atomic<bool> running{false};    // the thread runs
  std::atomic<bool> connected{false};  // and serves a session manager
  std::atomic<bool> shutting_down{false};
  // The session thread's alone:
  SmcConn connection = nullptr;
  bool dying = false;
  std::vector<HWND> agreed;  // the windows that answered this shutdown's question yes
};

SessionLink& session_link() {
  static SessionLink* link = new SessionLink;
  return *link;
}

// libICE's and libSM's own handlers end the process on a lost connection;
// a lost session manager only ends our service of it.
void session_ice_io_error(IceConn) {}
void session_ice_error(IceConn, Bool, int, unsigned long, int, int, IcePointer) {}
void session_smc_error(SmcConn, Bool, int, unsigned long, int, int, SmPointer) {}

std::vector<HWND> session_top_windows() {
  std::vector<HWND> windows;
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// WM_ENDSESSION to each window still there.
void session_windows_end(const std::vector<HWND>& windows, bool ending) {
  for (HWND window : windows)
    if (IsWindow(window)) SendMessageW(window, WM_ENDSESSION, ending ? TRUE : FALSE, 0);
}

// Asks every top-level window whether the session may end; the first
// refusal ends the asking. True when every window agreed; the ones that did
// are noted.
bool session_windows_agree(SessionLink& link) {
  link.agreed.clear();
  for (HWND window : session_top_windows()) {
    if (!IsWindow(window)) continue;
    LRESULT answer = SendMessageW(window, WM_QUERYENDSESSION, 0, 0);
    if (!IsWindow(window)) continue;
    if (answer == 0) return false;
    link.agreed.push_back(window);
  }
  return true;
}

// Our turn to ask the person: the windows' answers decide whether the
// shutdown goes on.
void session_interact(SmcConn connection, SmPointer) {
  SessionLink& link = session_link();
  const bool agreed = session_windows_agree(link);
  if (!agreed) {
    // As on Windows: the windows that had agreed hear that the session goes
    // on.
    session_windows_end(link.agreed, false);
    link.agreed.clear();
    link.shutting_down = false;
  }
  SmcInteractDone(connection, agreed ? False : True);
  SmcSaveYourselfDone(connection, True);
}

void session_save_yourself(SmcConn connection, SmPointer data, int, Bool shutdown, int interact_style, Bool) {
  SessionLink& link = session_link();
  if (!shutdown) {
    SmcSaveYourselfDone(connection, True);
    return;
  }
  link.shutting_down = true;
  link.agreed.clear();
  // Asking whether to save is no error report: only a manager that lets
  // the program ask anything gets the question asked.
  if (interact_style == SmInteractStyleAny && SmcInteractRequest(connection, SmDialogNormal, session_interact, data))
    return;
  SmcSaveYourselfDone(connection, True);
}

void session_die(SmcConn connection, SmPointer) {
  SessionLink& link = session_link();
  link.shutting_down = true;
  link.dying = true;
  // The manager hears the goodbye before the windows close: once they have,
  // the program may end at any moment. libICE frees the connection when
  // this callback has returned.
  SmcCloseConnection(connection, 0, nullptr);
  link.connection = nullptr;
  link.connected = false;
  session_windows_end(session_top_windows(), true);
}

void session_save_complete(SmcConn, SmPointer) {}

void session_shutdown_cancelled(SmcConn, SmPointer) {
  SessionLink& link = session_link();
  link.shutting_down = false;
  session_windows_end(link.agreed, false);
  link.agreed.clear();
}

// What the session manager keeps of the program: its name, its user, how
// to start it again, and that it is not to be started again with the
// session (the program has no session state to restore).
void session_properties_set(SmcConn connection) {
  std::string exe;
  {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    exe = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string(program_folder_linux()) + "/pravix";
  }
  std::string user;
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_name) user = pw->pw_name;
  if (user.empty()) user = std::to_string(getuid());
  char never = SmRestartNever;
  SmPropValue exe_value{static_cast<int>(exe.size()), exe.data()};
  SmPropValue user_value{static_cast<int>(user.size()), user.data()};
  SmPropValue hint_value{1, &never};
  SmProp program_prop{const_cast<char*>(SmProgram), const_cast<char*>(SmARRAY8), 1, &exe_value};
  SmProp user_prop{const_cast<char*>(SmUserID), const_cast<char*>(SmARRAY8), 1, &user_value};
  SmProp restart_prop{const_cast<char*>(SmRestartCommand), const_cast<char*>(SmLISTofARRAY8), 1, &exe_value};
  SmProp clone_prop{const_cast<char*>(SmCloneCommand), const_cast<char*>(SmLISTofARRAY8), 1, &exe_value};
  SmProp hint_prop{const_cast<char*>(SmRestartStyleHint), const_cast<char*>(SmCARD8), 1, &hint_value};
  SmProp* props[] = {&program_prop, &user_prop, &restart_prop, &clone_prop, &hint_prop};
  SmcSetProperties(connection, 5, props);
}

void session_serve(SessionLink& link) {
  IceSetIOErrorHandler(session_ice_io_error);
  IceSetErrorHandler(session_ice_error);
  SmcSetErrorHandler(session_smc_error);
  SmcCallbacks callbacks{};
  callbacks.save_yourself.callback = session_save_yourself;
  callbacks.die.callback = session_die;
  callbacks.save_complete.callback = session_save_complete;
  callbacks.shutdown_cancelled.callback = session_shutdown_cancelled;
  char* client_id = nullptr;
  char error[256] = "";
  link.connection = SmcOpenConnection(nullptr, nullptr, SmProtoMajor, SmProtoMinor,
                                      SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
                                          SmcShutdownCancelledProcMask,
                                      &callbacks, nullptr, &client_id, sizeof error, error);
  if (client_id) std::free(client_id);
  if (!link.connection) return;
  session_properties_set(link.connection);
  link.connected = true;
  IceConn ice = SmcGetIceConnection(link.connection);
  const int fd = IceConnectionNumber(ice);
  bool lost = false;
  while (!link.dying && !lost) {
    pollfd waits[2] = {{fd, POLLIN, 0}, {link.wake[0], POLLIN, 0}};
    if (poll(waits, 2, -1) < 0) continue;
    if (waits[1].revents) break;
    if (waits[0].revents) {
      Bool reply = False;
      lost = IceProcessMessages(ice, nullptr, &reply) == IceProcessMessagesIOError;
    }
  }
  if (lost) {
    // Nobody to say goodbye to.
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
  } else if (link.connection) {
    SmcCloseConnection(link.connection, 0, nullptr);
  }
  link.connection = nullptr;
  link.connected = false;
  link.shutting_down = false;
}

}  // namespace

void session_manager_connect() {
  const char* manager = std::getenv("SESSION_MANAGER");
  if (!manager || !*manager) return;
  SessionLink& link = session_link();
  std::lock_guard<std::mutex> hold(link.lock);
  if (link.running) return;
  if (link.thread.joinable()) link.thread.join();
  if (link.wake[0] < 0 && pipe2(link.wake, O_CLOEXEC) != 0) return;
  char drained[16];
  fcntl(link.wake[0], F_SETFL, O_NONBLOCK);
  while (read(link.wake[0], drained, sizeof drained) > 0) {
  }
  link.running = true;
  link.dying = false;
  link.thread = std::thread([&link] {
    session_serve(link);
    link.running = false;
  });
}

bool session_manager_connected() { return session_link().connected; }

void session_manager_disconnect() {
  SessionLink& link = session_link();
  std::lock_guard<std::mutex> hold(link.lock);
  if (!link.thread.joinable()) return;
  if (link.wake[1] >= 0) (void)!write(link.wake[1], "x", 1);
  link.thread.join();
}

bool session_is_shutting_down() { return session_link().shutting_down; }

bool session_end_forced() {
  const std::vector<HWND> windows = session_top_windows();
  if (windows.empty()) return false;
  session_link().shutting_down = true;
  bool told = false;
  for (HWND window : windows) told = PostMessageW(window, WM_ENDSESSION, TRUE, 0) || told;
  return told;
}

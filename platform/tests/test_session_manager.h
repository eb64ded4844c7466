// A session manager of the test's own, speaking the X session management
// protocol through libSM's manager side, in a second process of the test
// program (peer_process.h): it listens on a local ICE socket, writes its
// address ("address=<network id>") and "ready" to its output file, takes
// one client, and ends the session as a desktop's logout does each time
// the test asks for it (test_session_manager_logout): "save yourself" with
// shutdown, letting the client ask the person. A client that cancels hears
// "shutdown cancelled"; one that agrees is told to die. Every step is a
// line of the output file.
//
// Test programs that use it play the peer at their start:
//   [[maybe_unused]] const bool g_session_manager =
//       peer_play_if_asked(kTestSessionManagerVariable, test_session_manager_run);
#pragma once

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

constexpr char kTestSessionManagerVariable[] = "PRAVIX_TEST_SESSION_MANAGER";

namespace test_session_manager {

struct Manager {
  FILE* out = nullptr;
  std::string logout_file;  // its appearance asks for a logout
  SmsConn client = nullptr;
  bool cancelled = false;
  bool closed = false;
  int rounds = 0;

  void note(const std::string& line) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  }
  void round_start() {
    ++rounds;
    cancelled = false;
    note("save-yourself " + std::to_string(rounds));
    SmsSaveYourself(client, SmSaveLocal, True, SmInteractStyleAny, False);
  }
};

inline Manager& manager() {
  static Manager m;
  return m;
}

inline Status register_client(SmsConn connection, SmPointer, char* previous_id) {
  if (previous_id) std::free(previous_id);
  char* id = SmsGenerateClientID(connection);
  Status ok = SmsRegisterClientReply(connection, id ? id : const_cast<char*>("test-client"));
  if (id) std::free(id);
  Manager& m = manager();
  m.client = connection;
  m.note("registered");
  return ok;
}
inline void interact_request(SmsConn connection, SmPointer, int) {
  manager().note("interact-request");
  SmsInteract(connection);
}
inline void interact_done(SmsConn, SmPointer, Bool cancel) {
  manager().cancelled = cancel;
  manager().note(std::string("interact-done cancel=") + (cancel ? "1" : "0"));
}
inline void save_yourself_request(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
inline void save_yourself_phase2_request(SmsConn connection, SmPointer) { SmsSaveYourselfPhase2(connection); }
inline void save_yourself_done(SmsConn connection, SmPointer, Bool success) {
  Manager& m = manager();
  m.note(std::string("save-yourself-done success=") + (success ? "1" : "0"));
  if (m.cancelled) {
    SmsShutdownCancelled(connection);
    m.note("shutdown-cancelled");
  } else {
    m.note("die");
    SmsDie(connection);
  }
}
inline void close_connection(SmsConn connection, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  manager().closed = true;
  manager().note("closed");
  SmsCleanUp(connection);
}
inline void set_properties(SmsConn, SmPointer, int count, SmProp** props) {
  for (int i = 0; i < count; ++i) {
    std::string line = std::string("property ") + props[i]->name;
    if (props[i]->num_vals > 0) {
      const SmPropValue& v = props[i]->vals[0];
      if (std::string(props[i]->type) == SmCARD8 && v.length == 1) {
        line += "=" + std::to_string(static_cast<int>(*static_cast<char*>(v.value)));
      } else {
        line += "=" + std::string(static_cast<char*>(v.value), static_cast<size_t>(v.length));
      }
    }
    manager().note(line);
    SmFreeProperty(props[i]);
  }
  std::free(props);
}
inline void delete_properties(SmsConn, SmPointer, int count, char** names) { SmFreeReasons(count, names); }
inline void get_properties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

inline Status new_client(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
          SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
          SmsGetPropertiesProcMask;
  callbacks->register_client.callback = register_client;
  callbacks->interact_request.callback = interact_request;
  callbacks->interact_done.callback = interact_done;
  callbacks->save_yourself_request.callback = save_yourself_request;
  callbacks->save_yourself_phase2_request.callback = save_yourself_phase2_request;
  callbacks->save_yourself_done.callback = save_yourself_done;
  callbacks->close_connection.callback = close_connection;
  callbacks->set_properties.callback = set_properties;
  callbacks->delete_properties.callback = delete_properties;
  callbacks->get_properties.callback = get_properties;
  return 1;
}

// Every local client is welcome (the test's own program).
inline Bool host_allowed(char*) { return True; }
inline void quiet_io_error(IceConn) {}

}  // namespace test_session_manager

// The peer's work; its exit code is 0 once the client closed its
// connection, 4 after two minutes without that.
// The test's side: asks the manager whose output file that is for a logout.
inline void test_session_manager_logout(const std::string& out_file) {
  FILE* f = std::fopen((out_file + ".logout").c_str(), "w");
  if (f) std::fclose(f);
}

inline int test_session_manager_run(const std::string& out_file) {
  using namespace test_session_manager;
  Manager& m = manager();
  m.out = std::fopen(out_file.c_str(), "w");
  m.logout_file = out_file + ".logout";
  if (!m.out) return 3;
  IceSetIOErrorHandler(quiet_io_error);
  char error[256] = "";
  if (!SmsInitialize(const_cast<char*>("Pravix test"), const_cast<char*>("1"), new_client, nullptr, host_allowed,
                     sizeof error, error)) {
    m.note(std::string("error ") + error);
    return 3;
  }
  int count = 0;
  IceListenObj* listens = nullptr;
  if (!IceListenForConnections(&count, &listens, sizeof error, error)) {
    m.note(std::string("error ") + error);
    return 3;
  }
  std::string address;
  for (int i = 0; i < count; ++i) {
    IceSetHostBasedAuthProc(listens[i], host_allowed);
    char* id = IceGetListenConnectionString(listens[i]);
    if (id && std::string(id).rfind("local/", 0) == 0 && address.empty()) address = id;
    if (id) std::free(id);
  }
  m.note("address=" + address);
  m.note("ready");
  std::vector<IceConn> connections;
  auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!m.closed && std::chrono::steady_clock::now() < until) {
    if (m.client && std::remove(m.logout_file.c_str()) == 0) m.round_start();
    std::vector<pollfd> waits;
    for (int i = 0; i < count; ++i) waits.push_back({IceGetListenConnectionNumber(listens[i]), POLLIN, 0});
    for (IceConn c : connections) waits.push_back({IceConnectionNumber(c), POLLIN, 0});
    if (poll(waits.data(), waits.size(), 100) <= 0) continue;
    // The connections polled (one accepted now is polled next time).
    const size_t polled = connections.size();
    for (int i = 0; i < count; ++i) {
      if (!waits[static_cast<size_t>(i)].revents) continue;
      IceAcceptStatus status;
      IceConn c = IceAcceptConnection(listens[i], &status);
      if (c) connections.push_back(c);
    }
    for (size_t i = 0; i < polled; ++i) {
      if (!waits[static_cast<size_t>(count) + i].revents) continue;
      Bool reply = False;
      if (IceProcessMessages(connections[i], nullptr, &reply) == IceProcessMessagesIOError) {
        IceSetShutdownNegotiation(connections[i], False);
        IceCloseConnection(connections[i]);
        connections.erase(connections.begin() + static_cast<long>(i));
        if (!m.closed) m.note("lost");
        break;
      }
    }
  }
  std::fclose(m.out);
  return m.closed ? 0 : 4;
}

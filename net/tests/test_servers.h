// Real servers for the network tests, started and stopped by the tests on
// loopback: the scripted DNS server of servers/dns_server.py, dnsmasq,
// dante's SOCKS server and the scripted SOCKS server of
// servers/socks_server.py. Each runs in its own process group in a private
// temporary folder and is stopped (the whole group) when its object goes.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/source_tree.h"

extern char** environ;

namespace test_servers {

// The system's Python (a version manager's shim on PATH may take seconds to
// start), else whatever python3 PATH finds.
inline std::string python() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

inline std::string source_dir() { return test_source_tree(); }

// A private temporary folder, removed with the object.
struct TempFolder {
  std::string path;
  TempFolder() {
    char pattern[] = "/tmp/pravix-net-XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made ? made : "";
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
};

// A free port on 127.0.0.1 for the given socket type (the port is released
// again; the server binds it right after).
inline int free_port(int type) {
  int s = ::socket(AF_INET, type, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t size = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(s);
  return ntohs(a.sin_port);
}

// True once a TCP connect to 127.0.0.1:port succeeds (within ms).
inline bool tcp_port_ready(int port, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A child process in its own process group, its output in a file.
class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() { stop(); }

  // Starts argv[0] (looked up on PATH) with its output to output_path and
  // the environment of this process plus the NAME=value texts given.
  bool start(const std::vector<std::string>& argv, const std::string& output_path,
             const std::vector<std::string>& environment = {}) {
    output_ = output_path;
    // The texts given come first: where a name is there twice, the first
    // one counts.
    std::vector<char*> env;
    for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(nullptr);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    int rc = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) pid_ = 0;
    return pid_ > 0;
  }

  // Stops the process and everything it started.
  void stop() {
    pid_t group = pid_;
    if (group <= 0) return;
    pid_ = 0;
    ::kill(-group, SIGTERM);
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
      ended = ::waitpid(group, nullptr, WNOHANG) == group;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Whatever of the group is still there (a server's children) goes too.
    ::kill(-group, SIGKILL);
    if (!ended) ::waitpid(group, nullptr, 0);
  }

  bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  // Sends the signal to the process and to every process it started, also
  // those that left its group (a server's sessions): SIGSTOP makes a server
  // that takes nothing, SIGCONT lets it go on.
  void signal_group(int sig) const {
    if (pid_ <= 0) return;
    ::kill(-pid_, sig);
    std::vector<pid_t> tree = {pid_};
    for (size_t i = 0; i < tree.size(); ++i) {
      std::error_code error;
      for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::directory_entry& entry = *it;
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (comm) state ppid ...": the command may hold blanks.
        size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == tree[i]) tree.push_back(static_cast<pid_t>(std::stol(name)));
      }
    }
    for (size_t i = 1; i < tree.size(); ++i) ::kill(tree[i], sig);
  }

  std::string output() const {
    std::ifstream in(output_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Waits for a line "ready <port>" in the output; the port, or 0. Callers
  // allow a minute: a Python server can take seconds to start on a loaded machine.
  int ready_port(int ms) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string text = output();
      // A line of its own: "Address already in use" holds "ready " too.
      size_t at = text.compare(0, 6, "ready ") == 0 ? 0 : text.find("\nready ");
      if (at != std::string::npos && text[at] == '\n') ++at;
      if (at != std::string::npos && text.find('\n', at) != std::string::npos) return std::atoi(text.c_str() + at + 6);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }

 private:
  pid_t pid_ = 0;
  std::string output_;
};

// The scripted DNS server on the given loopback addresses.
struct ScriptedDns {
  TempFolder folder;
  Process process;
  int port = 0;
  std::string log_path;

  explicit ScriptedDns(const std::string& addresses, bool tcp = true) {
    log_path = folder.file("queries.log");
    std::vector<std::string> argv = {
        python(), source_dir() + "/net/tests/servers/dns_server.py", "--addresses", addresses, "--log", log_path};
    if (!tcp) argv.push_back("--no-tcp");
    if (process.start(argv, folder.file("output.txt"))) port = process.ready_port(60000);
  }

  // The logged queries: transport, local address, id, name, type, ms.
  struct Query {
    std::string transport, address, name;
    int id = 0, type = 0;
    long ms = 0;
  };
  std::vector<Query> queries() const {
    std::vector<Query> out;
    std::ifstream in(log_path);
    Query q;
    while (in >> q.transport >> q.address >> q.id >> q.name >> q.type >> q.ms) out.push_back(q);
    return out;
  }
  void log_clear() const { std::ofstream(log_path, std::ios::trunc); }
};

// dnsmasq answering a small zone from its command line.
struct Dnsmasq {
  TempFolder folder;
  Process process;
  int port = 0;

  explicit Dnsmasq(const std::vector<std::string>& records) {
    port = free_port(SOCK_STREAM);
    std::vector<std::string> argv = {"dnsmasq",
                                     "--keep-in-foreground",
                                     "--port=" + std::to_string(port),
                                     "--listen-address=127.0.0.1",
                                     "--bind-interfaces",
                                     "--no-resolv",
                                     "--no-hosts",
                                     "--conf-file=/dev/null",
                                     "--pid-file=",
                                     "--local-ttl=300",
                                     "--log-facility=-"};
    if (::geteuid() == 0) argv.push_back("--user=root");
    for (const std::string& r : records) argv.push_back(r);
    if (!process.start(argv, folder.file("dnsmasq.txt")) || !tcp_port_ready(port, 10000)) port = 0;
  }
};

// dante's SOCKS server with the given methods and rules.
struct Dante {
  TempFolder folder;
  Process process;
  int port = 0;

  Dante(const std::string& socksmethod, const std::string& rules) {
    port = free_port(SOCK_STREAM);
    std::ofstream conf(folder.file("danted.conf"));
    conf << "logoutput: stderr\n"
         << "internal: 127.0.0.1 port = " << port << "\n"
         << "external: 127.0.0.1\n"
         << "socksmethod: " << socksmethod << "\n"
         << "clientmethod: none\n";
    if (::geteuid() == 0) conf << "user.privileged: root\nuser.unprivileged: nobody\n";
    conf << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n" << rules;
    conf.close();
    std::vector<std::string> argv = {"danted", "-f", folder.file("danted.conf"), "-p", folder.file("danted.pid"),
                                     "-N",     "1"};
    if (!process.start(argv, folder.file("danted.txt")) || !tcp_port_ready(port, 15000)) port = 0;
  }
};

}  // namespace test_servers

namespace test_servers {

// The scripted SOCKS 5 server with one scenario.
struct ScriptedSocks {
  TempFolder folder;
  Process process;
  int port = 0;
  std::string log_path;

  explicit ScriptedSocks(const std::string& scenario) {
    log_path = folder.file("messages.log");
    std::vector<std::string> argv = {
        python(), source_dir() + "/net/tests/servers/socks_server.py", "--scenario", scenario, "--log", log_path};
    if (process.start(argv, folder.file("output.txt"))) port = process.ready_port(60000);
  }

  // The messages received, one hex line each.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    std::ifstream in(log_path);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }
};

}  // namespace test_servers

#include <functional>

#include "platform/sockets.h"

namespace test_servers {

// A TCP peer in the test process: a listener on a free loopback port whose
// thread accepts connections and runs the script on each (an echo by
// default), until the object goes.
class Peer {
 public:
  using Script = std::function<void(SOCKET)>;

  explicit Peer(Script script = echo) : script_(std::move(script)) {
    listener_ = winsock::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    winsock::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    winsock::listen(listener_, 8);
    int size = sizeof a;
    winsock::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
    port = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  ~Peer() {
    winsock::shutdown(listener_, SD_BOTH);
    closesocket(listener_);
    thread_.join();
    for (std::thread& t : connections_) t.join();
  }

  static void echo(SOCKET s) {
    char buffer[4096];
    for (;;) {
      int n = winsock::recv(s, buffer, sizeof buffer, 0);
      if (n <= 0 || winsock::send(s, buffer, n, 0) != n) return;
    }
  }

  int port = 0;

 private:
  // Each connection runs on its own thread.
  void run() {
    for (;;) {
      SOCKET s = winsock::accept(listener_, nullptr, nullptr);
      if (s == INVALID_SOCKET) return;
      connections_.emplace_back([this, s] {
        script_(s);
        closesocket(s);
      });
    }
  }

  Script script_;
  SOCKET listener_ = INVALID_SOCKET;
  std::thread thread_;
  std::vector<std::thread> connections_;
};

}  // namespace test_servers

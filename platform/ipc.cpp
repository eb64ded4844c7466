// Messages between the program's processes of one user over Unix sockets.
#include "platform/ipc.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/codepage.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "platform/user_private.h"

namespace {

constexpr uint32_t kKindString = 1;
constexpr uint32_t kKindPost = 2;       // a = message number, b = wparam; payload: lparam (4 bytes)
constexpr uint32_t kKindPostNamed = 3;  // a = wparam, b = lparam; payload: the message's name in UTF-8
constexpr size_t kMaxFrame = 1 << 20;

uint32_t read_u32(const char* p) {
  auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

void put_u32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct Listener {
  std::mutex lock;
  bool running = false;
  int stop_pipe[2] = {-1, -1};
  std::vector<std::pair<int, std::string>> sockets;  // listening fd, path
  std::thread thread;
  DWORD owner_thread = 0;
  void (*string_handler)(uint32_t, const std::string&) = nullptr;
};

Listener& listener() {
  static Listener* l = new Listener;  // lives as long as the process
  return *l;
}

bool path_fits(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

sockaddr_un address_of(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.data(), path.size());
  return a;
}

// A name may not step out of the folder.
bool name_ok(const char* name) {
  if (!name || !*name || std::strlen(name) > 64) return false;
  for (const char* p = name; *p; ++p) {
    char c = *p;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  }
  return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// Only a peer running as this user is heard.
bool peer_is_us(int fd) {
  ucred cred{};
  socklen_t size = sizeof(cred);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
  return cred.uid == getuid();
}

int connect_to(const std::string& path) {
  if (!path_fits(path)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un a = address_of(path);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || !peer_is_us(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool write_all(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

int listen_on(const std::string& path) {
  if (!path_fits(path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un a = address_of(path);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd, 16) != 0) {
    int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

void deliver(const IpcFrame& frame, void*) {
  Listener& l = listener();
  if (frame.kind == kKindString) {
    void (*handler)(uint32_t, const std::string&);
    {
      std::lock_guard<std::mutex> hold(l.lock);
      handler = l.string_handler;
    }
    if (!handler) return;
    uint32_t tag = frame.a;
    std::string text = frame.payload;
    user_internal::run_on_thread(l.owner_thread, [handler, tag, text] { handler(tag, text); });
    return;
  }
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  if (frame.kind == kKindPost) {
    if (frame.payload.size() != 4 || frame.a >= 0xC000) return;
    message = frame.a;
    wparam = frame.b;
    lparam = static_cast<int32_t>(read_u32(frame.payload.data()));
  } else {
    std::u16string name;
    int n = MultiByteToWideChar(65001, 0, frame.payload.data(), static_cast<int>(frame.payload.size()), nullptr, 0);
    if (n <= 0 || n > 255) return;
    name.resize(static_cast<size_t>(n));
    MultiByteToWideChar(65001, 0, frame.payload.data(), static_cast<int>(frame.payload.size()), name.data(), n);
    message = RegisterWindowMessageW(name.c_str());
    if (!message) return;
    wparam = frame.a;
    lparam = static_cast<int32_t>(frame.b);
  }
  PostMessageW(HWND_BROADCAST, message, wparam, lparam);
}

void serve(int stop_fd, std::vector<int> listening) {
  struct Peer {
    int fd;
    std::string buffer;
  };
  std::vector<Peer> peers;
  for (;;) {
    std::vector<pollfd> fds;
    fds.push_back(pollfd{stop_fd, POLLIN, 0});
    for (int fd : listening) fds.push_back(pollfd{fd, POLLIN, 0});
    for (Peer& p : peers) fds.push_back(pollfd{p.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) break;
    for (size_t i = 0; i < listening.size(); ++i) {
      if (!fds[1 + i].revents) continue;
      int fd = accept4(listening[i], nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) continue;
      if (!peer_is_us(fd) || peers.size() >= 64) {
        close(fd);
        continue;
      }
      peers.push_back(Peer{fd, {}});
    }
    size_t base = 1 + listening.size();
    std::vector<Peer> kept;
    for (size_t i = 0; i < peers.size(); ++i) {
      Peer& p = peers[i];
      bool keep = true;
      if (i + base < fds.size() && fds[i + base].revents) {
        char chunk[65536];
        ssize_t n = recv(p.fd, chunk, sizeof(chunk), 0);
        if (n > 0) {
          p.buffer.append(chunk, static_cast<size_t>(n));
          keep = ipc_frames_take(&p.buffer, deliver, nullptr);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
          keep = false;
        }
      }
      if (keep)
        kept.push_back(std::move(p));
      else
        close(p.fd);
    }
    peers = std::move(kept);
  }
  for (Peer& p : peers) close(p.fd);
}

// (Re)starts the thread over the current list of listening sockets
// (lock held).
void restart_locked(Listener& l) {
  if (l.thread.joinable()) {
    (void)!write(l.stop_pipe[1], "x", 1);
    l.thread.join();
    char drain[16];
    while (read(l.stop_pipe[0], drain, sizeof(drain)) > 0) {
    }
  }
  std::vector<int> fds;
  for (auto& s : l.sockets) fds.push_back(s.first);
  l.thread = std::thread(serve, l.stop_pipe[0], fds);
}

bool send_frame(const std::string& path, const std::string& frame) {
  int fd = connect_to(path);
  if (fd < 0) return false;
  bool ok = write_all(fd, frame);
  close(fd);
  return ok;
}

}  // namespace

std::string ipc_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder;
  if (runtime && *runtime == '/') {
    folder = std::string(runtime) + "/pravix";
  } else {
    folder = "/tmp/pravix-" + std::to_string(getuid());
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  // The folder must be a real folder of ours that nobody else may enter.
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  if ((st.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  return folder;
}

bool ipc_frames_take(std::string* buffer, void (*on_frame)(const IpcFrame&, void*), void* data) {
  size_t at = 0;
  while (buffer->size() - at >= 16) {
    const char* p = buffer->data() + at;
    IpcFrame f{read_u32(p), read_u32(p + 4), read_u32(p + 8), {}};
    uint32_t length = read_u32(p + 12);
    if (f.kind < kKindString || f.kind > kKindPostNamed || length > kMaxFrame) return false;
    if (buffer->size() - at - 16 < length) break;
    f.payload.assign(p + 16, length);
    at += 16 + length;
    on_frame(f, data);
  }
  buffer->erase(0, at);
  return true;
}

std::string ipc_frame_make(uint32_t kind, uint32_t a, uint32_t b, const std::string& payload) {
  std::string out;
  out.reserve(16 + payload.size());
  put_u32(&out, kind);
  put_u32(&out, a);
  put_u32(&out, b);
  put_u32(&out, static_cast<uint32_t>(payload.size()));
  out += payload;
  return out;
}

bool ipc_listen_start() {
  Listener& l = listener();
  std::lock_guard<std::mutex> hold(l.lock);
  if (l.running) return true;
  std::string folder = ipc_folder();
  if (folder.empty()) return false;
  std::string path = folder + "/" + std::to_string(getpid()) + ".process";
  unlink(path.c_str());  // a process of the same number that ended
  int fd = listen_on(path);
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (l.stop_pipe[0] < 0 && pipe2(l.stop_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  l.owner_thread = GetCurrentThreadId();
  {
    // The owner thread needs its queue for the work handed to it.
    std::lock_guard<std::mutex> state_hold(user_internal::state().lock);
    user_internal::queue_current();
  }
  l.sockets.emplace_back(fd, path);
  l.running = true;
  restart_locked(l);
  return true;
}

void ipc_listen_stop() {
  Listener& l = listener();
  std::lock_guard<std::mutex> hold(l.lock);
  if (!l.running) return;
  (void)!write(l.stop_pipe[1], "x", 1);
  if (l.thread.joinable()) l.thread.join();
  char drain[16];
  while (read(l.stop_pipe[0], drain, sizeof(drain)) > 0) {
  }
  for (auto& s : l.sockets) {
    close(s.first);
    unlink(s.second.c_str());
  }
  l.sockets.clear();
  l.running = false;
}

bool ipc_single_instance_claim(const char* name) {
  if (!name_ok(name)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  if (!ipc_listen_start()) return false;
  std::string path = ipc_folder() + "/" + name + ".instance";
  Listener& l = listener();
  std::lock_guard<std::mutex> hold(l.lock);
  for (auto& s : l.sockets)
    if (s.second == path) return true;  // already ours
  int fd = listen_on(path);
  if (fd < 0 && errno == EADDRINUSE) {
    int other = connect_to(path);
    if (other >= 0) {
      close(other);
      SetLastError(ERROR_ALREADY_EXISTS);
      return false;
    }
    // Nobody answers: the holder ended without removing its socket.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) unlink(path.c_str());
    fd = listen_on(path);
  }
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  l.sockets.emplace_back(fd, path);
  restart_locked(l);
  return true;
}

bool ipc_instance_send(const char* name, uint32_t tag, const std::string& text) {
  if (!name_ok(name) || text.size() > kMaxFrame) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string folder = ipc_folder();
  if (folder.empty()) return false;
  return send_frame(folder + "/" + name + ".instance", ipc_frame_make(kKindString, tag, 0, text));
}

void ipc_string_handler_set(void (*handler)(uint32_t, const std::string&)) {
  Listener& l = listener();
  std::lock_guard<std::mutex> hold(l.lock);
  l.string_handler = handler;
}

int ipc_post_to_other_instances(UINT message, WPARAM wparam, LPARAM lparam) {
  std::string folder = ipc_folder();
  if (folder.empty()) return 0;
  std::string frame;
  if (message >= 0xC000) {
    std::u16string name = user_registered_message_name(message);
    if (name.empty()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    frame = ipc_frame_make(kKindPostNamed, static_cast<uint32_t>(wparam), static_cast<uint32_t>(lparam),
                           user_internal::to_utf8(name));
  } else {
    std::string l;
    put_u32(&l, static_cast<uint32_t>(lparam));
    frame = ipc_frame_make(kKindPost, message, static_cast<uint32_t>(wparam), l);
  }
  std::string mine = std::to_string(getpid()) + ".process";
  int reached = 0;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> targets;
  while (dirent* e = readdir(dir)) {
    std::string n = e->d_name;
    if (n.size() > 8 && n.compare(n.size() - 8, 8, ".process") == 0 && n != mine) targets.push_back(n);
  }
  closedir(dir);
  for (const std::string& n : targets) {
    std::string path = folder + "/" + n;
    if (send_frame(path, frame)) {
      ++reached;
    } else {
      // The socket of a process that ended.
      int fd = connect_to(path);
      if (fd < 0 && errno == ECONNREFUSED) unlink(path.c_str());
      if (fd >= 0) close(fd);
    }
  }
  return reached;
}

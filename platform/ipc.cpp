// Messages between the program's processes of one user over Unix sockets.
#include "platform/ipc.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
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
// a = wparam, b = 1 when a title is given; payload: message name, class,
// title and atom name, each a u32 length and UTF-8 bytes. The receiver
// answers with a u32: 1 when a window took it, else 0.
constexpr uint32_t kKindAtomPost = 4;
// a = tag; payload: the question. The receiver's question handler answers
// on the listening thread's owner with a u32 length and that many bytes.
constexpr uint32_t kKindAsk = 5;
constexpr int kAnswerMilliseconds = 2000;
// Limits a payload to 1048576 bytes; the 16 bytes of the frame header come on top.
constexpr size_t kMaxFrame = 1 << 20;

// Little-endian on any machine: the bytes 01 02 00 00 give 0x0201 = 513. Reading through unsigned
// char keeps bytes from 0x80 up from being sign-extended.
uint32_t read_u32(const char* p) {
  auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

void put_u32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// What the listening thread and the calling threads share. Starting, stopping and claiming hold
// the lock throughout, and the handlers are set and read under it. The stop pipe wakes the thread
// out of its poll and is kept across restarts.
struct Listener {
  std::mutex lock;
  bool running = false;
  int stop_pipe[2] = {-1, -1};
  std::vector<std::pair<int, std::string>> sockets;  // listening fd, path
  std::thread thread;
  // The thread that called ipc_listen_start; string and question handlers run there, not on the
  // listening thread.
  DWORD owner_thread = 0;
  void (*string_handler)(uint32_t, const std::string&) = nullptr;
  std::string (*question_handler)(uint32_t, const std::string&) = nullptr;
};

Listener& listener() {
  static Listener* l = new Listener;  // lives as long as the process
  return *l;
}

// Strictly less, so that the terminating zero fits as well: with the 108 bytes of Linux the
// longest path has 107.
bool path_fits(const std::string& path) { return path.size() < sizeof(sockaddr_un{}.sun_path); }

// The copy is not bounded here, so callers test path_fits first. The zeroed struct supplies the
// terminator.
sockaddr_un address_of(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, path.data(), path.size());
  return a;
}

// A name may not step out of the folder.
bool name_ok(const char* name) {
  if (!name || !*name || std::strlen(name) > 64) return false;
  // As '/' is not in the accepted set, a name stays a single path component; the comparison after
  // the loop then shuts out the two directory entries made of dots.
  for (const char* p = name; *p; ++p) {
    char c = *p;
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
          c == '.'))
      return false;
  }
  return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// Lets a test replace the uid the kernel reports. Atomic, as the listening thread may read it
// while another thread sets it.
std::atomic<uint32_t (*)(uint32_t)> g_peer_uid_fake{nullptr};

// Only a peer running as this user is heard.
bool peer_is_us(int fd) {
  ucred cred{};
  socklen_t size = sizeof(cred);
  // The kernel supplies these credentials, so they do not depend on anything the peer sends. If
  // they cannot be had, the peer counts as foreign.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
  uint32_t uid = cred.uid;
  if (auto fake = g_peer_uid_fake.load()) uid = fake(uid);
  return uid == getuid();
}

int connect_to(const std::string& path) {
  if (!path_fits(path)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un a = address_of(path);
  // The connecting side checks too: a socket held by another user is dropped before a byte is
  // written to it.
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || !peer_is_us(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

bool write_all(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // send may take only a part, so the loop goes on from there. MSG_NOSIGNAL turns a peer that
    // hung up into an error return; without it SIGPIPE could end the process.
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
    // close may change errno, and ipc_single_instance_claim needs the value from bind to recognise
    // EADDRINUSE.
    int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

// Empty for bytes that are not UTF-8.
std::u16string from_utf8(const std::string& text) {
  std::u16string out;
  if (text.empty()) return out;
  // The first call only measures and rejects invalid bytes; the second fills the string that was
  // sized from it.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// Finds the window and posts the atom message to it; the answer to the
// sender.
uint32_t atom_post_deliver(const IpcFrame& frame) {
  IpcAtomPost post;
  if (!ipc_atom_post_read(frame.payload, frame.b & 1, &post)) return 0;
  // The number of a registered message may differ between processes, so its name travels and is
  // turned into this process's number here.
  UINT message = RegisterWindowMessageW(post.message_name.c_str());
  if (!message) return 0;
  HWND window = FindWindowW(post.class_name.c_str(), post.has_title ? post.title.c_str() : nullptr);
  if (!window) return 0;
  ATOM atom = GlobalAddAtomW(post.atom_name.c_str());
  if (!atom) return 0;
  // On success the reference just added goes along with the message. On failure no window learns
  // of the atom, so the reference is taken back.
  if (!PostMessageW(window, message, frame.a, atom)) {
    GlobalDeleteAtom(atom);
    return 0;
  }
  return 1;
}

// A question: the handler runs on the owner thread, which writes the
// answer to its own copy of the connection (the listener may close its copy
// meanwhile). Without a handler, nothing is answered and the asker sees the
// connection end.
void question_deliver(const IpcFrame& frame, int fd) {
  Listener& l = listener();
  std::string (*handler)(uint32_t, const std::string&);
  DWORD owner;
  {
    std::lock_guard<std::mutex> hold(l.lock);
    handler = l.question_handler;
    owner = l.owner_thread;
  }
  if (!handler || fd < 0) return;
  // Once the listener closes its descriptor, the same number may be given to another connection; a
  // duplicate keeps the answer tied to the asker.
  int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  // The copy is closed by whoever drops the last reference: the work done,
  // or the work dropped unrun.
  auto answer_fd = std::shared_ptr<int>(new int(copy), [](int* p) {
    close(*p);
    delete p;
  });
  // Copied for the lambda, as the frame may be gone by the time the owner thread gets to the work.
  uint32_t tag = frame.a;
  std::string text = frame.payload;
  user_internal::run_on_thread(owner, [handler, tag, text, answer_fd] {
    std::string answer = handler(tag, text);
    std::string out;
    put_u32(&out, static_cast<uint32_t>(answer.size()));
    out += answer;
    // A few bytes into a fresh connection: the socket's buffer takes them.
    write_all(*answer_fd, out);
  });
}

// Receives each complete frame from serve on the listening thread; data points to the connection's
// descriptor and is used by the two kinds that answer. Atom posts are carried out right here,
// strings and questions are handed to the owner thread, and the two post kinds end in a broadcast
// to this process's windows.
void deliver(const IpcFrame& frame, void* data) {
  Listener& l = listener();
  if (frame.kind == kKindAsk) {
    question_deliver(frame, data ? *static_cast<int*>(data) : -1);
    return;
  }
  if (frame.kind == kKindAtomPost) {
    std::string answer;
    put_u32(&answer, atom_post_deliver(frame));
    if (data) write_all(*static_cast<int*>(data), answer);
    return;
  }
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
    // Numbers from 0xC000 up belong to registered messages and have to come by name, in a
    // kKindPostNamed frame.
    if (frame.payload.size() != 4 || frame.a >= 0xC000) return;
    message = frame.a;
    wparam = frame.b;
    // The step through int32_t restores the sign: an lparam of -1 travels as 0xFFFFFFFF and widens
    // to -1 again, not to 4294967295.
    lparam = static_cast<int32_t>(read_u32(frame.payload.data()));
  } else {
    std::u16string name;
    int n = MultiByteToWideChar(65001, 0, frame.payload.data(), static_cast<int>(frame.payload.size()), nullptr, 0);
    // The length is known before anything is registered, so an empty name or one of more than 255
    // UTF-16 units is dropped without a trace.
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

// Body of the listening thread. One poll waits for the stop pipe, the listening sockets and the
// peers, in that order, and the indexes into fds rely on it. The listening sockets stay open on
// return, as the Listener owns them; the peers are closed here, so a restart also drops
// connections with a half-received frame.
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
    // The byte is left in the pipe; whoever asked for the stop drains it after the join.
    if (fds[0].revents) break;
    for (size_t i = 0; i < listening.size(); ++i) {
      if (!fds[1 + i].revents) continue;
      // Non-blocking, so that one slow peer cannot hold up the thread in recv or in the write of
      // an answer.
      int fd = accept4(listening[i], nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) continue;
      // A peer over the limit of 64 is still accepted and then closed: left in the queue, it would
      // make poll return at once again and again.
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
      // Peers accepted in this round have no entry in fds yet and wait for the next poll. With one
      // listening socket and two older peers, fds has 4 entries and base is 2, so a new peer at i
      // = 2 gives index 4 and is passed over.
      if (i + base < fds.size() && fds[i + base].revents) {
        char chunk[65536];
        ssize_t n = recv(p.fd, chunk, sizeof(chunk), 0);
        if (n > 0) {
          p.buffer.append(chunk, static_cast<size_t>(n));
          // A chunk may end inside a frame or hold several; the unfinished rest waits in the
          // peer's buffer. A malformed header gives false and ends the connection.
          keep = ipc_frames_take(&p.buffer, deliver, &p.fd);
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
  // The thread works on its own copy of the socket list, so a new socket is heard only by a new
  // thread. The old thread has to be gone first, as both would wait on the same stop pipe.
  if (l.thread.joinable()) {
    (void)!write(l.stop_pipe[1], "x", 1);
    l.thread.join();
    char drain[16];
    // The pipe is non-blocking, so reading ends when it is empty. A byte left behind would stop
    // the new thread at its first poll.
    while (read(l.stop_pipe[0], drain, sizeof(drain)) > 0) {
    }
  }
  std::vector<int> fds;
  for (auto& s : l.sockets) fds.push_back(s.first);
  l.thread = std::thread(serve, l.stop_pipe[0], fds);
}

// The sockets of the other listening processes of this user.
std::vector<std::string> other_processes(const std::string& folder) {
  std::string mine = std::to_string(getpid()) + ".process";
  std::vector<std::string> targets;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return targets;
  while (dirent* e = readdir(dir)) {
    std::string n = e->d_name;
    // The suffix has 8 characters, so a longer name has something before it, as in "4711.process".
    // This process's own socket is left out.
    if (n.size() > 8 && n.compare(n.size() - 8, 8, ".process") == 0 && n != mine) targets.push_back(folder + "/" + n);
  }
  closedir(dir);
  return targets;
}

// True means that the bytes went into the socket, not that the receiver acted on them.
bool send_frame(const std::string& path, const std::string& frame) {
  int fd = connect_to(path);
  if (fd < 0) return false;
  bool ok = write_all(fd, frame);
  close(fd);
  return ok;
}

}  // namespace

// Finds the folder anew on each call, creates it when needed and returns an empty string on
// failure. Processes meet only when they arrive at the same folder, so a differing XDG_RUNTIME_DIR
// keeps them apart.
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
  // lstat does not follow symbolic links, so a link at this name is refused even if it leads to a
  // folder of this user.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  // mkdir leaves the mode of an existing folder as it is, so a wider one is narrowed here.
  if ((st.st_mode & 0777) != 0700 && chmod(folder.c_str(), 0700) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  return folder;
}

// Hands over every whole frame and keeps the rest for the next call. The header is four u32: kind,
// a, b and the payload length. With 40 bytes buffered and a first length of 4, that frame ends at
// 20; if the second announces 10, only 4 of them are there, so its 20 bytes stay in the buffer.
bool ipc_frames_take(std::string* buffer, void (*on_frame)(const IpcFrame&, void*), void* data) {
  size_t at = 0;
  while (buffer->size() - at >= 16) {
    const char* p = buffer->data() + at;
    IpcFrame f{read_u32(p), read_u32(p + 4), read_u32(p + 8), {}};
    uint32_t length = read_u32(p + 12);
    // Frames before the bad one were already handed over and are still in the buffer, so after
    // false the caller must not parse it again.
    if (f.kind < kKindString || f.kind > kKindAsk || length > kMaxFrame) return false;
    if (buffer->size() - at - 16 < length) break;
    f.payload.assign(p + 16, length);
    at += 16 + length;
    on_frame(f, data);
  }
  buffer->erase(0, at);
  return true;
}

// Builds the layout that ipc_frames_take reads: a payload of 4 bytes makes a frame of 20. The size
// is not checked here, and a receiver drops the connection over a payload above kMaxFrame.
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

// While the listener runs, another call returns true and leaves the first caller as the owner
// thread.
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
  // Made once and used again by later starts, as ipc_listen_stop drains the pipe but does not
  // close it.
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
  // The thread polls the sockets closed below, so it must have ended first. The handlers stay set
  // for a later start.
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

// The bound socket is itself the claim. bind fails with EADDRINUSE while the path exists, and
// connecting then tells a living holder from a file left by one that ended; a leftover is removed
// and the name bound anew.
bool ipc_single_instance_claim(const char* name) {
  if (!name_ok(name)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  // Called before the lock is taken below, as it locks the same non-recursive mutex.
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
    // Only a socket is removed. Another kind of file stays, and the second listen_on fails, which
    // is reported as ERROR_ACCESS_DENIED.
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

// True once the text is written to the instance's socket; its handler runs later on that process's
// owner thread.
bool ipc_instance_send(const char* name, uint32_t tag, const std::string& text) {
  if (!name_ok(name) || text.size() > kMaxFrame) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string folder = ipc_folder();
  if (folder.empty()) return false;
  return send_frame(folder + "/" + name + ".instance", ipc_frame_make(kKindString, tag, 0, text));
}

// Null takes the handler away, and strings that arrive after that are dropped.
void ipc_string_handler_set(void (*handler)(uint32_t, const std::string&)) {
  Listener& l = listener();
  std::lock_guard<std::mutex> hold(l.lock);
  l.string_handler = handler;
}

void ipc_question_handler_set(std::string (*handler)(uint32_t, const std::string&)) {
  Listener& l = listener();
  std::lock_guard<std::mutex> hold(l.lock);
  l.question_handler = handler;
}

void ipc_test_peer_uid_set(uint32_t (*fake)(uint32_t)) { g_peer_uid_fake.store(fake); }

// Blocks the caller until the whole answer is there or the time is up; on failure the answer stays
// empty. Once connected, each failure is reported as ERROR_TIMEOUT, also when the other side hangs
// up without answering.
bool ipc_instance_ask(const char* name, uint32_t tag, const std::string& text, std::string* answer, int timeout_ms) {
  answer->clear();
  if (!name_ok(name) || text.size() > kMaxFrame) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string folder = ipc_folder();
  if (folder.empty()) return false;
  int fd = connect_to(folder + "/" + name + ".instance");
  if (fd < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  bool ok = write_all(fd, ipc_frame_make(kKindAsk, tag, 0, text));
  std::string got;
  // One deadline for the whole answer: each turn waits only for the time left, so many small
  // pieces do not prolong it.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (ok) {
    // The answer is a u32 length and its bytes: "yes" comes as 3 and three bytes, complete at 7.
    // The size test comes first, as the subtraction would wrap below 4.
    if (got.size() >= 4 && got.size() - 4 >= read_u32(got.data())) break;
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) {
      ok = false;
      break;
    }
    char chunk[4096];
    ssize_t n = recv(fd, chunk, sizeof(chunk), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    got.append(chunk, static_cast<size_t>(n));
    if (got.size() >= 4 && read_u32(got.data()) > kMaxFrame) ok = false;
  }
  close(fd);
  if (!ok) {
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  answer->assign(got, 4, read_u32(got.data()));
  return true;
}

// Returns the number of processes whose socket took the frame. The frame holds 32 bits each of
// wparam and lparam, so higher bits are lost.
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
  int reached = 0;
  for (const std::string& path : other_processes(folder)) {
    if (send_frame(path, frame)) {
      ++reached;
    } else {
      // The socket of a process that ended.
      int fd = connect_to(path);
      // Connecting again shows why the send failed: ECONNREFUSED means the file exists but nobody
      // listens behind it. Other errors leave the file in place.
      if (fd < 0 && errno == ECONNREFUSED) unlink(path.c_str());
      if (fd >= 0) close(fd);
    }
  }
  return reached;
}

// Splits the payload into four length-prefixed fields. The position never passes the end, so the
// subtractions cannot wrap, and bytes left over after the fourth field make the payload invalid.
bool ipc_atom_post_read(const std::string& payload, bool has_title, IpcAtomPost* out) {
  std::u16string* fields[] = {&out->message_name, &out->class_name, &out->title, &out->atom_name};
  size_t at = 0;
  for (std::u16string* field : fields) {
    if (payload.size() - at < 4) return false;
    uint32_t n = read_u32(payload.data() + at);
    at += 4;
    if (n > payload.size() - at || n > 4 * 256) return false;
    *field = from_utf8(payload.substr(at, n));
    if (n && field->empty()) return false;  // not UTF-8
    at += n;
  }
  // A missing title and an empty one both arrive as an empty field; the flag tells them apart,
  // since FindWindowW takes a null title as any title.
  out->has_title = has_title;
  return at == payload.size() && !out->message_name.empty() && !out->class_name.empty() &&
         out->message_name.size() <= 255 && out->atom_name.size() >= 1 && out->atom_name.size() <= 255;
}

// Asks the other processes one after another and stops at the first that answers 1.
bool ipc_window_atom_post(const char16_t* class_name, const char16_t* title, UINT message, WPARAM wparam,
                          const std::u16string& atom_name) {
  // A number below 0xC000 leaves the name empty and is refused by the next test, as it has no name
  // to travel by.
  std::u16string message_name = message >= 0xC000 ? user_registered_message_name(message) : std::u16string();
  if (message_name.empty() || !class_name || !*class_name || atom_name.empty() || atom_name.size() > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string folder = ipc_folder();
  if (folder.empty()) return false;
  std::string payload;
  for (const std::u16string& field :
       {message_name, std::u16string(class_name), title ? std::u16string(title) : std::u16string(), atom_name}) {
    std::string bytes = user_internal::to_utf8(field);
    put_u32(&payload, static_cast<uint32_t>(bytes.size()));
    payload += bytes;
  }
  std::string frame = ipc_frame_make(kKindAtomPost, static_cast<uint32_t>(wparam), title ? 1 : 0, payload);
  for (const std::string& path : other_processes(folder)) {
    int fd = connect_to(path);
    if (fd < 0) continue;
    char answer[4];
    size_t got = 0;
    if (write_all(fd, frame)) {
      while (got < sizeof(answer)) {
        pollfd p{fd, POLLIN, 0};
        // The limit holds for each wait, so a silent process costs 2 seconds before the next one
        // is asked.
        if (poll(&p, 1, kAnswerMilliseconds) <= 0) break;
        ssize_t n = recv(fd, answer + got, sizeof(answer) - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
    }
    close(fd);
    if (got == sizeof(answer) && read_u32(answer) == 1) return true;
  }
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return false;
}

// ---- Atoms ----

namespace {

// One table per process: an atom has its meaning only where it was added, which is why atoms cross
// to another process by name.
struct AtomTable {
  std::mutex lock;
  struct Entry {
    std::u16string name;
    // Lookups compare this, so "Name" and "NAME" share one atom, while name keeps the spelling of
    // the first add.
    std::u16string key;  // lower case
    int count = 0;
  };
  std::vector<Entry> entries;  // index + 0xC000 is the atom; a count of 0 is a free slot
};

AtomTable& atoms() {
  static AtomTable* t = new AtomTable;  // the listener thread may add to it until the end
  return *t;
}

constexpr ATOM kFirstAtom = 0xC000;

// A freed slot counts as unknown, just like a number outside the table.
AtomTable::Entry* atom_entry(AtomTable& t, ATOM atom) {  // lock held
  if (atom < kFirstAtom || static_cast<size_t>(atom - kFirstAtom) >= t.entries.size()) return nullptr;
  AtomTable::Entry& e = t.entries[atom - kFirstAtom];
  return e.count > 0 ? &e : nullptr;
}

ATOM atom_find(AtomTable& t, const std::u16string& key) {  // lock held
  for (size_t i = 0; i < t.entries.size(); ++i)
    if (t.entries[i].count > 0 && t.entries[i].key == key) return static_cast<ATOM>(kFirstAtom + i);
  return 0;
}

bool atom_name_ok(LPCWSTR name) {
  if (!name || !*name || std::char_traits<char16_t>::length(name) > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

}  // namespace

// Adding a name that exists returns the same atom with its count raised, so each add needs a
// GlobalDeleteAtom of its own.
ATOM GlobalAddAtomW(LPCWSTR name) {
  if (!atom_name_ok(name)) return 0;
  AtomTable& t = atoms();
  std::u16string key = user_internal::to_lower(name);
  std::lock_guard<std::mutex> hold(t.lock);
  if (ATOM found = atom_find(t, key)) {
    ++t.entries[found - kFirstAtom].count;
    return found;
  }
  size_t slot = 0;
  while (slot < t.entries.size() && t.entries[slot].count > 0) ++slot;
  // Slots 0 to 0x3FFF stand for 0xC000 to 0xFFFF; slot 0x4000 would give 0x10000, which does not
  // fit in a 16-bit ATOM.
  if (slot >= 0x10000 - kFirstAtom) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (slot == t.entries.size()) t.entries.emplace_back();
  t.entries[slot] = AtomTable::Entry{name, std::move(key), 1};
  return static_cast<ATOM>(kFirstAtom + slot);
}

ATOM GlobalAddAtomA(LPCSTR name) {
  if (!name) return GlobalAddAtomW(nullptr);
  return GlobalAddAtomW(user_internal::from_ansi(name).c_str());
}

// Leaves the count alone, so finding an atom does not keep it alive.
ATOM GlobalFindAtomW(LPCWSTR name) {
  if (!atom_name_ok(name)) return 0;
  AtomTable& t = atoms();
  std::lock_guard<std::mutex> hold(t.lock);
  return atom_find(t, user_internal::to_lower(name));
}

UINT GlobalGetAtomNameW(ATOM atom, LPWSTR out, int size) {
  AtomTable& t = atoms();
  std::lock_guard<std::mutex> hold(t.lock);
  AtomTable::Entry* e = atom_entry(t, atom);
  if (!e || !out || size <= 0) {
    SetLastError(e ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_HANDLE);
    return 0;
  }
  // A longer name is cut to leave room for the zero: "Title" with size 4 gives "Tit" and the
  // result 3.
  size_t n = std::min(e->name.size(), static_cast<size_t>(size - 1));
  std::copy_n(e->name.data(), n, out);
  out[n] = 0;
  return static_cast<UINT>(n);
}

UINT GlobalGetAtomNameA(ATOM atom, LPSTR out, int size) {
  // Names have at most 255 units, so with the zero this buffer holds any of them uncut.
  char16_t wide[256];
  UINT n = GlobalGetAtomNameW(atom, wide, 256);
  if (!n) return 0;
  std::string narrow = user_internal::to_ansi(std::u16string(wide, n));
  if (!out || size <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  size_t m = std::min(narrow.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, narrow.data(), m);
  out[m] = 0;
  return static_cast<UINT>(m);
}

// Here 0 means success, and the atom itself comes back when it is unknown.
ATOM GlobalDeleteAtom(ATOM atom) {
  AtomTable& t = atoms();
  std::lock_guard<std::mutex> hold(t.lock);
  AtomTable::Entry* e = atom_entry(t, atom);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return atom;
  }
  // Clearing the entry frees the slot, and a later new name may get the same number, so an atom
  // must not be used after its last delete.
  if (--e->count == 0) *e = AtomTable::Entry{};
  return 0;
}

/*
 * Starts child programs from Windows command lines and answers questions about them and about this
 * process. CreateProcessW splits the line, turns its arguments into Linux text and hands them to
 * platform_spawn, then puts the child's pid in a ProcessRecord behind two handles.
 * GetExitCodeProcess, GetProcessTimes and TerminateProcess look that record up and call its
 * wait(), which collects the child and notes its code and times under the record's mutex. The tied
 * and detached spawns return a bare pid or none, with no record. The memory checks and the times
 * of a running process are read from /proc.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/file_names.h"
#include "platform/kernel.h"
#include "platform/kernel_object.h"
#include "platform/text_units.h"
#include "platform/threads.h"
#include "platform/time.h"

// platform_spawn passes this on, so a child gets this process's environment; execv in
// platform_spawn_tied uses the same one implicitly.
extern char** environ;

namespace {

// The state behind a process handle. Once reaped is set the pid belongs to the system again and
// may name another process, so code that signals or polls it checks reaped first, under m.
class ProcessRecord : public KernelObject {
 public:
  explicit ProcessRecord(pid_t pid) : KernelObject(Kind::process), pid(pid) {}
  ~ProcessRecord() override {
    std::lock_guard<std::mutex> lock(m);
    if (!reaped) {
      // Nobody waits any more: a helper collects the child when it ends, so
      // no zombie is left behind.
      pid_t p = pid;
      // The thread takes a copy of the pid because the record is gone by the time the child ends.
      // The child itself is not stopped.
      std::thread([p] {
        int status;
        while (waitpid(p, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
    }
  }

  // Polls with WNOHANG every 5 ms rather than blocking, so that m is free between polls and other
  // threads can read the record or kill the child. The first poll comes before the deadline check,
  // so wait(0) still collects a child that has already ended; other functions use it as a refresh.
  DWORD wait(DWORD ms) override {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      if (reaped) return WAIT_OBJECT_0;
      int status = 0;
      struct rusage usage;
      // wait4 collects the child and gives its resource usage in the same call; once it is
      // collected, /proc no longer has its times.
      pid_t r = wait4(pid, &status, WNOHANG, &usage);
      if (r == pid) {
        reaped = true;
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        exit_time = filetime_to_int64(now);
        // Seconds and microseconds become 100-ns units: 1 s and 250000 us give 10000000 + 2500000
        // = 12500000.
        user_time = usage.ru_utime.tv_sec * 10000000LL + usage.ru_utime.tv_usec * 10LL;
        kernel_time = usage.ru_stime.tv_sec * 10000000LL + usage.ru_stime.tv_usec * 10LL;
        // After TerminateProcess the code its caller chose stays, instead of the 128 + 9 = 137
        // that SIGKILL would give.
        if (!code_forced) {
          exit_code = WIFEXITED(status)     ? static_cast<DWORD>(WEXITSTATUS(status))
                      : WIFSIGNALED(status) ? 128u + static_cast<DWORD>(WTERMSIG(status))
                                            : 0u;
        }
        return WAIT_OBJECT_0;
      }
      // A result of 0 means the child still runs, and EINTR is simply tried again at the next
      // poll.
      if (r < 0 && errno != EINTR) {
        reaped = true;  // not our child any more; its code is unknown
        return WAIT_OBJECT_0;
      }
      if (ms != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      lock.lock();
    }
  }

  // Guards the fields below that change after the start. pid is fixed by the constructor, which is
  // why GetProcessId reads it without the lock.
  std::mutex m;
  pid_t pid;
  bool reaped = false;
  bool code_forced = false;
  DWORD exit_code = STILL_ACTIVE;
  int64_t start_time = 0;  // FILETIME ticks of the start
  int64_t exit_time = 0;   // FILETIME ticks of the end, 0 while running
  int64_t user_time = 0;   // 100-ns units, known once it ended
  int64_t kernel_time = 0;
};

bool is_file(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool has_folder(const std::string& path) { return path.find('/') != std::string::npos; }

// The program file for a name: as given, or without a missing ".exe".
std::string program_file(const std::string& name) {
  // Without a "/" the name is not checked here; a caller must spawn it with the PATH search on.
  if (!has_folder(name)) return name;  // searched on PATH by posix_spawnp
  if (is_file(name)) return name;
  // The name as given wins when both files exist. The ending matches in either case: /opt/tool.EXE
  // leads to /opt/tool. When neither exists the name goes back unchanged, and the spawn reports
  // the failure.
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) {
    std::string bare = name.substr(0, name.size() - 4);
    if (is_file(bare)) return bare;
  }
  return name;
}

// Takes the error number that posix_spawn returns, not errno.
void set_error_from_spawn(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR: SetLastError(ERROR_FILE_NOT_FOUND); break;
    case EACCES:
    case EPERM: SetLastError(ERROR_ACCESS_DENIED); break;
    case ENOEXEC: SetLastError(193 /* ERROR_BAD_EXE_FORMAT */); break;
    case ENOMEM:
    case EAGAIN: SetLastError(ERROR_NOT_ENOUGH_MEMORY); break;
    default: SetLastError(ERROR_GEN_FAILURE); break;
  }
}

}  // namespace

// Splits in two stages: the program token first, in which a backslash is an ordinary character,
// then the arguments with their escapes. An empty or blank line gives an empty vector, while a
// line starting with "" gives an empty first element.
std::vector<std::u16string> command_line_split(const std::u16string& line) {
  std::vector<std::u16string> args;
  size_t i = 0, n = line.size();
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  // The program token: quoted, or up to the first blank, with no escapes.
  while (i < n && blank(line[i])) ++i;
  if (i >= n) return args;
  std::u16string program;
  if (line[i] == u'"') {
    ++i;
    while (i < n && line[i] != u'"') program.push_back(line[i++]);
    if (i < n) ++i;
  } else {
    while (i < n && !blank(line[i])) program.push_back(line[i++]);
  }
  args.push_back(program);
  for (;;) {
    while (i < n && blank(line[i])) ++i;
    // Blanks at the end of the line add no empty argument; an empty one has to be written as "".
    if (i >= n) break;
    std::u16string arg;
    bool quoted = false;
    while (i < n && (quoted || !blank(line[i]))) {
      if (line[i] == u'\\') {
        size_t k = i;
        while (k < n && line[k] == u'\\') ++k;
        size_t count = k - i;
        // Backslashes count as escapes only right before a quote. Two and a quote give one
        // backslash, and the quote then opens or closes a group; three and a quote give one
        // backslash and a literal quote. In a\\b both stay.
        if (k < n && line[k] == u'"') {
          arg.append(count / 2, u'\\');
          if (count % 2) {
            arg.push_back(u'"');
            i = k + 1;
          } else {
            i = k;  // the quote is handled below
          }
        } else {
          arg.append(count, u'\\');
          i = k;
        }
        continue;
      }
      if (line[i] == u'"') {
        // Inside a group a doubled quote is a literal one and the group stays open: "a""b" reads
        // as a"b.
        if (quoted && i + 1 < n && line[i + 1] == u'"') {
          arg.push_back(u'"');
          i += 2;
          continue;
        }
        quoted = !quoted;
        ++i;
        continue;
      }
      arg.push_back(line[i++]);
    }
    args.push_back(arg);
  }
  return args;
}

std::string argument_to_linux(const std::u16string& argument) {
  // Three characters are needed, so C:notes and D:\x are passed on as plain text, as is a path
  // that the conversion refuses.
  bool drive = argument.size() >= 3 && (argument[0] == u'C' || argument[0] == u'c') && argument[1] == u':' &&
               (argument[2] == u'\\' || argument[2] == u'/');
  std::string path;
  if (drive && windows_path_to_linux_n(argument.data(), argument.size(), &path)) return path;
  return platform_text::to_utf8(argument);
}

std::u16string command_line_program(const std::u16string& line, size_t* rest) {
  std::vector<std::u16string> args = command_line_split(line);
  size_t first = line.find_first_not_of(u" \t\r\n");
  if (args.empty() || first == std::u16string::npos) {
    if (rest) *rest = line.size();
    return std::u16string();
  }
  if (line[first] == u'"') {
    // With no closing quote the program runs to the end of the line and no arguments are left.
    size_t close = line.find(u'"', first + 1);
    if (rest) *rest = close == std::u16string::npos ? line.size() : close + 1;
    return args[0];
  }
  size_t end = first + args[0].size();
  size_t pos = end;
  // Lengthens the candidate by one blank at a time and stops at the first that is a file. For
  // C:\My App\run.exe /x the first token ends at 5; if C:\My is no file, the next end is 17, which
  // gives C:\My App\run.exe with the arguments from 17 on. When nothing matches, end still marks
  // the first token.
  while (!is_file(program_file(argument_to_linux(line.substr(first, pos - first)))) && pos < line.size()) {
    size_t next = line.find_first_of(u" \t", pos + 1);
    if (next == std::u16string::npos) next = line.size();
    if (is_file(program_file(argument_to_linux(line.substr(first, next - first))))) {
      end = next;
      break;
    }
    pos = next;
  }
  if (rest) *rest = end;
  return line.substr(first, end - first);
}

int platform_spawn(int* pid, char* const* argv, const char* folder, bool search, int output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The change of folder takes place in the child before the program is executed; this process's
  // own folder, shared by its threads, is untouched.
  if (folder) posix_spawn_file_actions_addchdir_np(&actions, folder);
  if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with the default signal dispositions and mask.
  sigset_t all, none;
  // Handlers vanish at an exec, but ignored signals and the mask would be inherited, so both are
  // reset explicitly.
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  // Both calls return the error number directly and leave no promise about errno.
  int rc = search ? posix_spawnp(&child, argv[0], &actions, &attr, argv, environ)
                  : posix_spawn(&child, argv[0], &actions, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  *pid = static_cast<int>(child);
  return rc;
}

namespace {

// The file a program name leads to: itself when it holds a "/", else the
// first executable file of that name in a folder of PATH; empty when there
// is none.
std::string spawn_program_find(const char* name) {
  if (std::strchr(name, '/')) return name;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The <= lets an empty last entry count: with PATH "/bin:" the second round starts at 5, equal
  // to the size, and tries the current folder.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    std::string file = (folder.empty() ? std::string(".") : folder) + "/" + name;
    struct stat st;
    // Folders usually carry the execute bit too, so the file type is checked as well.
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0) return file;
    start = end + 1;
  }
  return "";
}

}  // namespace

int platform_spawn_tied(int* pid, char* const* argv, int output) {
  // posix_spawn cannot ask for the parent-death signal: the child is forked
  // and does only what is safe after a fork in a process with threads
  // before it executes the program (everything it needs is made here).
  std::string program = spawn_program_find(argv[0]);
  if (program.empty()) return ENOENT;
  // Taken before the fork, so the child can compare it with getppid() and notice a parent that has
  // already ended.
  const pid_t parent = getpid();
  int error_pipe[2];
  // Close-on-exec is what signals success: the exec shuts the child's end, and the parent then
  // reads end of file.
  if (pipe2(error_pipe, O_CLOEXEC) != 0) return errno;
  pid_t child = fork();
  if (child < 0) {
    int error = errno;
    close(error_pipe[0]);
    close(error_pipe[1]);
    return error;
  }
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent went before the request took hold: nobody is left to
    // answer.
    if (getppid() != parent) _exit(127);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    // The calls for SIGKILL and SIGSTOP fail, which does no harm, since those two always have
    // their default action.
    for (int s = 1; s < NSIG; ++s) sigaction(s, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (output >= 0 && output != 1) dup2(output, 1);
    execv(program.c_str(), argv);
    int error = errno;
    ssize_t ignored = write(error_pipe[1], &error, sizeof error);
    (void)ignored;
    _exit(127);
  }
  // The parent's copy of the write end has to go first; with it open, the read below would never
  // see end of file after a successful exec.
  close(error_pipe[1]);
  // The child's exec closes the pipe; a failed exec writes its errno first.
  int error = 0;
  ssize_t n;
  while ((n = read(error_pipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(error_pipe[0]);
  // A whole int means the exec failed. The child is collected here, and *pid is left as it was.
  if (n == static_cast<ssize_t>(sizeof error)) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return error;
  }
  *pid = static_cast<int>(child);
  return 0;
}

int platform_spawn_detached(const std::vector<std::string>& args, const char* folder, bool search) {
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which stay alive until the spawn has returned.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pid = 0;
  int rc = platform_spawn(&pid, argv.data(), folder, search);
  if (rc != 0) return rc;
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return 0;
}

BOOL CreateProcessW(const WCHAR* application, WCHAR* command_line, void*, void*, BOOL, DWORD creation_flags, void*,
                    const WCHAR* current_directory, const STARTUPINFOW*, PROCESS_INFORMATION* info) {
  if (application || !command_line || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string line(command_line, platform_text::length(command_line));
  std::vector<std::u16string> args = command_line_split(line);
  if (args.empty() || args[0].empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // An unquoted program path with blanks: the longest name that exists.
  size_t rest = 0;
  std::u16string program = command_line_program(line, &rest);
  // Puts the found program in quotes and splits again, so that a path with blanks becomes the
  // single first element and the words after it remain arguments.
  if (program != args[0]) args = command_line_split(u"\"" + program + u"\"" + line.substr(rest));

  std::vector<std::string> argv_text;
  for (const std::u16string& a : args) argv_text.push_back(argument_to_linux(a));
  argv_text[0] = program_file(argv_text[0]);
  std::vector<char*> argv;
  // These pointers refer into argv_text, which must not change from here until the spawn is done.
  for (std::string& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string dir;
  if (current_directory && *current_directory) {
    dir = argument_to_linux(std::u16string(current_directory, platform_text::length(current_directory)));
    struct stat st;
    // Checked ahead of the spawn, whose ENOENT for a missing folder would look the same as a
    // missing program.
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(267 /* ERROR_DIRECTORY */);
      return FALSE;
    }
  }
  int pid = 0;
  int rc = platform_spawn(&pid, argv.data(), dir.empty() ? nullptr : dir.c_str(), !has_folder(argv_text[0]));
  if (rc != 0) {
    set_error_from_spawn(rc);
    return FALSE;
  }
  // The priority is lowered once the child exists, and a failure is ignored. Idle wins when both
  // flags are set.
  if (creation_flags & IDLE_PRIORITY_CLASS) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 19);
  } else if (creation_flags & BELOW_NORMAL_PRIORITY_CLASS) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 10);
  }
  ProcessRecord* record = new ProcessRecord(pid);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // Set before the record gets a handle, so no other thread can see it without a start time.
  record->start_time = filetime_to_int64(now);
  info->hProcess = kernel_handle_register(record);
  info->hThread = handle_duplicate(info->hProcess);
  info->dwProcessId = static_cast<DWORD>(pid);
  info->dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exit_code) {
  auto* p = static_cast<ProcessRecord*>(kernel_handle_lookup(process, KernelObject::Kind::process));
  if (!p) return FALSE;
  // Collects the child if it has ended, without blocking; otherwise the code would stay
  // STILL_ACTIVE after the end.
  p->wait(0);
  {
    std::lock_guard<std::mutex> lock(p->m);
    if (exit_code) *exit_code = p->exit_code;
  }
  p->release();
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exit_code) {
  if (process == GetCurrentProcess()) ExitProcess(exit_code);
  auto* p = static_cast<ProcessRecord*>(kernel_handle_lookup(process, KernelObject::Kind::process));
  if (!p) return FALSE;
  BOOL ok = TRUE;
  {
    // The check and the kill share one hold of the lock, so a wait() on another thread cannot
    // collect the child in between and free its pid for another process.
    std::lock_guard<std::mutex> lock(p->m);
    if (!p->reaped) {
      if (kill(p->pid, SIGKILL) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        ok = FALSE;
      } else {
        p->code_forced = true;
        p->exit_code = exit_code;
      }
    } else {
      SetLastError(ERROR_ACCESS_DENIED);
      ok = FALSE;
    }
  }
  // Runs after the lock is released, because wait() takes m itself. When it returns, the child is
  // collected and its times are known.
  if (ok) p->wait(INFINITE);
  p->release();
  return ok;
}

DWORD GetProcessId(HANDLE process) {
  if (process == GetCurrentProcess()) return static_cast<DWORD>(getpid());
  auto* p = static_cast<ProcessRecord*>(kernel_handle_lookup(process, KernelObject::Kind::process));
  if (!p) return 0;
  DWORD id = static_cast<DWORD>(p->pid);
  p->release();
  return id;
}

namespace {

// Whether [begin, end) lies in mappings that allow the access ('r' or 'w').
bool range_mapped(uintptr_t begin, uintptr_t end, char access) {
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return false;
  char line[512];
  // The first address not yet shown to be accessible. The map is sorted by address, so one pass is
  // enough: for 0x1800 to 0x3800 over 1000-2000 rw and 2000-4000 r, it moves to 0x2000 and 0x4000
  // and a read passes, while a write stops at the second mapping.
  uintptr_t covered = begin;
  bool ok = false;
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long lo, hi;
    char perms[8] = {0};
    if (std::sscanf(line, "%lx-%lx %7s", &lo, &hi, perms) != 3) continue;
    if (hi <= covered) continue;
    if (lo > covered) break;  // a hole in the map
    bool allowed = access == 'r' ? perms[0] == 'r' : perms[1] == 'w';
    if (!allowed) break;
    covered = hi;
    if (covered >= end) {
      ok = true;
      break;
    }
  }
  std::fclose(maps);
  return ok;
}

}  // namespace

BOOL IsBadReadPtr(const void* pointer, UINT_PTR n) {
  if (n == 0) return FALSE;
  if (!pointer) return TRUE;
  uintptr_t begin = reinterpret_cast<uintptr_t>(pointer);
  // A range that wraps past the top of the address space is bad; its end would lie below its
  // start.
  if (begin + n < begin) return TRUE;
  return range_mapped(begin, begin + n, 'r') ? FALSE : TRUE;
}

BOOL IsBadWritePtr(void* pointer, UINT_PTR n) {
  if (n == 0) return FALSE;
  if (!pointer) return TRUE;
  uintptr_t begin = reinterpret_cast<uintptr_t>(pointer);
  if (begin + n < begin) return TRUE;
  return range_mapped(begin, begin + n, 'w') ? FALSE : TRUE;
}

namespace {

// Start time (seconds since the epoch) and user and kernel times (100-ns
// units) of a process from /proc.
bool proc_times(pid_t pid, double* start, int64_t* user, int64_t* kernel) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return false;
  char line[1024];
  bool ok = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!ok) return false;
  // The program name in parentheses may itself hold blanks or a ")", so the fields are counted
  // from the last one.
  const char* p = std::strrchr(line, ')');
  if (!p) return false;
  // Fields from the third on: state ppid pgrp session tty tpgid flags minflt
  // cminflt majflt cmajflt utime stime cutime cstime priority nice threads
  // itrealvalue starttime.
  unsigned long long utime = 0, stime = 0, starttime = 0;
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu %*d %*d %*d %*d %*d %*d %llu", &utime,
                  &stime, &starttime) != 3) {
    return false;
  }
  // Times in /proc count in clock ticks, the start from boot. At 100 ticks a second, a utime of
  // 250 gives 25000000 units, and a starttime of 12345 lies 123.45 s after the boot time read
  // below.
  long hz = sysconf(_SC_CLK_TCK);
  if (hz <= 0) hz = 100;
  FILE* st = std::fopen("/proc/stat", "r");
  if (!st) return false;
  unsigned long long boot = 0;
  while (std::fgets(line, sizeof line, st)) {
    if (std::sscanf(line, "btime %llu", &boot) == 1) break;
  }
  std::fclose(st);
  if (!boot) return false;
  *start = static_cast<double>(boot) + static_cast<double>(starttime) / static_cast<double>(hz);
  *user = static_cast<int64_t>(utime) * 10000000LL / hz;
  *kernel = static_cast<int64_t>(stime) * 10000000LL / hz;
  return true;
}

}  // namespace

BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user) {
  if (!creation || !exit || !kernel || !user) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  double start = 0;
  int64_t user_ticks = 0, kernel_ticks = 0, exit_time = 0;
  if (process == GetCurrentProcess()) {
    if (!proc_times(getpid(), &start, &user_ticks, &kernel_ticks)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  } else {
    auto* p = static_cast<ProcessRecord*>(kernel_handle_lookup(process, KernelObject::Kind::process));
    if (!p) return FALSE;
    p->wait(0);
    bool ok = true;
    {
      std::lock_guard<std::mutex> lock(p->m);
      if (p->reaped) {
        // An ended child: the times noted when it was started and collected.
        int64_t since_epoch = p->start_time - kFileTimeUnixEpoch;
        start = static_cast<double>(since_epoch) / 1e7;
        user_ticks = p->user_time;
        kernel_ticks = p->kernel_time;
        exit_time = p->exit_time;
      } else {
        // Read with the lock held: a wait() elsewhere could otherwise collect the child and its
        // /proc entry would vanish.
        ok = proc_times(p->pid, &start, &user_ticks, &kernel_ticks);
      }
    }
    p->release();
    if (!ok) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  if (process == GetCurrentProcess()) {
    // The process's own account is finer than /proc's clock ticks.
    struct rusage usage;
    // If this fails, the values from /proc stay in use.
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
      user_ticks = usage.ru_utime.tv_sec * 10000000LL + usage.ru_utime.tv_usec * 10LL;
      kernel_ticks = usage.ru_stime.tv_sec * 10000000LL + usage.ru_stime.tv_usec * 10LL;
    }
  }
  // Splits the start into whole seconds and nanoseconds: 1700000123.45 becomes 1700000123 and
  // about 450000000.
  int64_t seconds = static_cast<int64_t>(start);
  *creation = filetime_from_unix(seconds, static_cast<int64_t>((start - static_cast<double>(seconds)) * 1e9));
  *exit = filetime_from_int64(exit_time);
  *kernel = filetime_from_int64(kernel_ticks);
  *user = filetime_from_int64(user_ticks);
  return TRUE;
}

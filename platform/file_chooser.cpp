// The desktop's file chooser: the portal (file_chooser_portal.cpp), else
// zenity, else kdialog, run as programs with an argument vector while the
// caller keeps its windows painted.
#include "platform/file_chooser.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/text_units.h"

FileChooserResult file_chooser_portal_run(const FileChooserRequest& request, const std::function<void()>& waiting);

namespace {

// A chooser program's answer: its exit status (-1 when it could not be
// started) and what it wrote.
struct ChooserRun {
  int status = -1;
  std::string output;
};

// Runs the program (looked up on PATH) with its standard output read into
// the answer, calling waiting about every 25 ms until it ended. The
// chooser is ours: it ends with this process, however that ends. While it
// is on the screen it has the keyboard (where no window manager gives it,
// the owner lends it), which comes back to the owner afterwards.
ChooserRun chooser_program_run(const std::vector<std::string>& args, HWND owner,
                               const std::function<void()>& waiting) {
  ChooserRun run;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return run;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pid = 0;
  int rc = platform_spawn_tied(&pid, argv.data(), pipe_fds[1]);
  close(pipe_fds[1]);
  if (rc != 0) {
    close(pipe_fds[0]);
    return run;
  }
  fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
  bool open = true;
  int status = 0;
  bool ended = false;
  while (open || !ended) {
    if (open) {
      pollfd p{pipe_fds[0], POLLIN, 0};
      poll(&p, 1, 25);
      char buffer[4096];
      for (;;) {
        ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
        if (n > 0) {
          run.output.append(buffer, static_cast<size_t>(n));
          continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) open = false;
        break;
      }
    } else {
      usleep(25000);
    }
    if (!ended) {
      pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid || (done < 0 && errno != EINTR)) ended = true;
    }
    if (!ended && owner) user_window_focus_lend(owner, pid);
    waiting();
  }
  close(pipe_fds[0]);
  if (owner) user_window_focus_return(owner);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The lines of a chooser's answer (the last line break dropped).
std::vector<std::string> chooser_lines(const std::string& output) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    if (end > start) lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// What the program's exit status and answer mean: 0 chosen, 1 cancelled;
// anything else (it could not start, or failed) leaves the choice to the
// next chooser.
FileChooserResult chooser_result(const ChooserRun& run, const char* name) {
  FileChooserResult result;
  if (run.status == 1) {
    result.answer = FileChooserAnswer::Cancelled;
  } else if (run.status == 0) {
    for (const std::string& line : chooser_lines(run.output))
      if (!line.empty() && line[0] == '/') result.paths.push_back(line);
    result.answer = result.paths.empty() ? FileChooserAnswer::Cancelled : FileChooserAnswer::Chosen;
  }
  if (result.answer != FileChooserAnswer::Unavailable) result.chooser = name;
  return result;
}

// The folder, and the name after it, as a chooser's start path.
std::string chooser_start(const FileChooserRequest& request) {
  std::string start = request.folder;
  if (!start.empty() && start.back() != '/') start.push_back('/');
  if (request.kind == FileChooserKind::Save) start += request.name;
  return start;
}

std::string patterns_joined(const FileChooserFilter& filter) {
  std::string out;
  for (const std::string& p : filter.patterns) {
    if (!out.empty()) out.push_back(' ');
    out += p;
  }
  return out;
}

FileChooserResult zenity_run(const FileChooserRequest& request, const std::function<void()>& waiting) {
  std::vector<std::string> args = {"zenity", "--file-selection", "--title=" + request.title};
  if (request.kind == FileChooserKind::Save) args.push_back("--save");
  if (request.kind == FileChooserKind::Folder) args.push_back("--directory");
  if (request.kind == FileChooserKind::Open && request.multiple) {
    args.push_back("--multiple");
    args.push_back("--separator=\n");
  }
  std::string start = chooser_start(request);
  if (!start.empty()) args.push_back("--filename=" + start);
  if (request.kind != FileChooserKind::Folder) {
    for (const FileChooserFilter& f : request.filters) args.push_back("--file-filter=" + f.name + " | " + patterns_joined(f));
  }
  if (unsigned long id = user_window_desktop_id(request.owner)) {
    args.push_back("--attach=" + std::to_string(id));
    args.push_back("--modal");
  }
  if (request.kind == FileChooserKind::Save) {
    // Zenity asks before a file is replaced only when told to; zenity 4,
    // which always asks, no longer knows the option and fails at once.
    std::vector<std::string> asking = args;
    asking.push_back("--confirm-overwrite");
    FileChooserResult result = chooser_result(chooser_program_run(asking, request.owner, waiting), "zenity");
    if (result.answer != FileChooserAnswer::Unavailable) {
      result.overwrite_asked = true;
      return result;
    }
  }
  return chooser_result(chooser_program_run(args, request.owner, waiting), "zenity");
}

FileChooserResult kdialog_run(const FileChooserRequest& request, const std::function<void()>& waiting) {
  std::vector<std::string> args = {"kdialog", "--title", request.title};
  if (unsigned long id = user_window_desktop_id(request.owner)) {
    args.push_back("--attach");
    args.push_back(std::to_string(id));
  }
  std::string start = chooser_start(request);
  if (start.empty()) start = ".";
  switch (request.kind) {
    case FileChooserKind::Folder:
      args.push_back("--getexistingdirectory");
      args.push_back(start);
      break;
    case FileChooserKind::Save:
    case FileChooserKind::Open: {
      args.push_back(request.kind == FileChooserKind::Save ? "--getsavefilename" : "--getopenfilename");
      if (request.kind == FileChooserKind::Open && request.multiple) {
        args.push_back("--multiple");
        args.push_back("--separate-output");
      }
      args.push_back(start);
      // KDE's filter list: "patterns|name", a line each.
      std::string filter;
      for (const FileChooserFilter& f : request.filters) {
        if (!filter.empty()) filter.push_back('\n');
        filter += patterns_joined(f) + "|" + f.name;
      }
      if (!filter.empty()) args.push_back(filter);
      break;
    }
  }
  FileChooserResult result = chooser_result(chooser_program_run(args, request.owner, waiting), "kdialog");
  result.overwrite_asked = request.kind == FileChooserKind::Save;
  return result;
}

}  // namespace

FileChooserResult file_chooser_run(const FileChooserRequest& request, const std::function<void()>& waiting) {
  FileChooserResult result = file_chooser_portal_run(request, waiting);
  if (result.answer == FileChooserAnswer::Unavailable) result = zenity_run(request, waiting);
  if (result.answer == FileChooserAnswer::Unavailable) result = kdialog_run(request, waiting);
  return result;
}

std::vector<FileChooserFilter> file_chooser_filters_parse(const char16_t* list) {
  std::vector<FileChooserFilter> filters;
  if (!list) return filters;
  const char16_t* p = list;
  while (*p) {
    std::u16string name(p);
    p += name.size() + 1;
    if (!*p) break;
    std::u16string patterns(p);
    p += patterns.size() + 1;
    FileChooserFilter filter;
    filter.name = platform_text::to_utf8(name);
    size_t start = 0;
    while (start <= patterns.size()) {
      size_t end = patterns.find(u';', start);
      if (end == std::u16string::npos) end = patterns.size();
      std::u16string one = patterns.substr(start, end - start);
      while (!one.empty() && one.front() == u' ') one.erase(0, 1);
      while (!one.empty() && one.back() == u' ') one.pop_back();
      if (one == u"*.*") one = u"*";
      if (!one.empty()) filter.patterns.push_back(platform_text::to_utf8(one));
      start = end + 1;
    }
    if (!filter.patterns.empty()) filters.push_back(std::move(filter));
  }
  return filters;
}

/*
 * Puts a run's progress, messages and reports on standard error and turns the first interrupt into
 * a cancel request. The signal handler only sets a flag, which the run picks up through
 * progress_fraction_set and cancelled. Progress is one line redrawn in place, so messages, reports
 * and notices clear it before they print. The flag and the saved signal action are shared by the
 * whole process, so two consoles must not be alive at once.
 */
#include "app/replicate/replicate_console.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "app/tw_console.h"
#include "net/tw_ssl.h"

namespace {

std::atomic<bool> g_replicate_interrupted{false};
struct sigaction g_replicate_previous_interrupt;

void replicate_interrupt_handler(int) {
  g_replicate_interrupted = true;
  // The next interrupt ends the program as it would without us.
  sigaction(SIGINT, &g_replicate_previous_interrupt, nullptr);
}

long long replicate_now_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int replicate_terminal_width() {
  struct winsize size;
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
  return 80;
}

}  // namespace

std::string ftp_certificate_notice(const FTP_Client& ftp) {
  if (!ftp.control_tls.connection) return "";
  const char* problem = ftp.control_tls.verify_problem();
  if (!problem) return "";
  std::string host = ftp.host.c_str();
  return "The certificate of the FTP server " + host + " was not verified (" + problem +
         "): the connection is encrypted, but nothing proves that the server is " + host + ".\n";
}

// Progress needs a terminal, while the certificate notice depends on show_progress alone and so
// still reaches a redirected standard error.
ReplicateConsole::ReplicateConsole(bool show_progress)
    : show_(show_progress && isatty(STDERR_FILENO)), notices_(show_progress) {
  // Cleared before the handler is installed, so that an interrupt arriving right afterwards is not
  // lost.
  g_replicate_interrupted = false;
  struct sigaction action = {};
  action.sa_handler = replicate_interrupt_handler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &g_replicate_previous_interrupt);
}

ReplicateConsole::~ReplicateConsole() {
  // After an interrupt the handler has already put the previous action back.
  if (!g_replicate_interrupted) sigaction(SIGINT, &g_replicate_previous_interrupt, nullptr);
  line_clear();
}

void ReplicateConsole::busy_begin(const char16_t* caption, const char16_t* text) {
  if (!show_) return;
  String line;
  line.assign_wide(text);
  line_draw(line, -1);
}

void ReplicateConsole::busy_end() { line_clear(); }

void ReplicateConsole::progress_begin(const char16_t* title, const char16_t* text) {
  // A negative time makes the first progress_fraction_set draw at once.
  last_draw_ms_ = -1;
  text_.free();
}

void ReplicateConsole::progress_text_set(const String& text) {
  if (show_) text_ = text;
}

bool ReplicateConsole::progress_fraction_set(double fraction) {
  if (show_) {
    // A few redraws a second are enough, and cost the upload nothing.
    long long now = replicate_now_ms();
    if (last_draw_ms_ < 0 || now - last_draw_ms_ >= 100) {
      last_draw_ms_ = now;
      line_draw(text_, static_cast<int>(fraction * 100));
    }
  }
  // Returned even when nothing is drawn, so a quiet run can be stopped too.
  return g_replicate_interrupted;
}

void ReplicateConsole::progress_end() { line_clear(); }

bool ReplicateConsole::cancelled() { return g_replicate_interrupted; }

void ReplicateConsole::message(const char* title, const String& text) {
  line_clear();
  console_box_wide(title, text);
}

void ReplicateConsole::report(const char* title, const String& text, const String& detail) {
  line_clear();
  std::string lines = title;
  lines += '\n';
  lines += console_text(text);
  lines += '\n';
  if (!detail.is_empty()) {
    lines += console_text(detail);
    lines += '\n';
  }
  console_err(lines);
}

void ReplicateConsole::connected(const FTP_Client& ftp) {
  if (!notices_ || certificate_told_) return;
  std::string notice = ftp_certificate_notice(ftp);
  if (notice.empty()) return;
  // Set only once a notice is due, so later reconnects do not repeat it.
  certificate_told_ = true;
  line_clear();
  console_err(notice);
}

// A negative percent leaves out the "Uploading..." part, as busy_begin needs.
void ReplicateConsole::line_draw(const String& text, int percent) {
  std::string line = "\r";
  if (percent >= 0) line += "Uploading... " + std::to_string(percent) + "% ";
  std::string name = console_text(text);
  // The end of a long path tells more than its start.
  size_t width = static_cast<size_t>(replicate_terminal_width());
  // Sizes are in bytes. With width 80 and 42 percent the prefix takes 18, leaving room for 61; a
  // 100-byte name is cut at 42, and its last 58 bytes follow the "...".
  size_t room = width > line.size() + 1 ? width - line.size() - 1 : 0;
  if (name.size() > room) {
    size_t cut = name.size() - room + 3;
    // Not inside a UTF-8 sequence.
    while (cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) ++cut;
    name = "..." + (cut < name.size() ? name.substr(cut) : std::string());
  }
  line += name;
  // Erases what a longer earlier line left to the right.
  line += "\x1B[K";
  console_err(line);
  drawn_ = true;
}

void ReplicateConsole::line_clear() {
  // Keeps escape codes out of the output when no line was drawn, as when standard error is a file.
  if (!drawn_) return;
  drawn_ = false;
  console_err("\r\x1B[K");
}

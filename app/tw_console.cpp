#include "app/tw_console.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#include "core/tw_codepage_convert.h"

namespace {

void write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t done = ::write(fd, p, n);
    if (done <= 0) return;
    p += done;
    n -= static_cast<size_t>(done);
  }
}

// Set by the interrupt handler; read by the progress of the run.
std::atomic<bool> g_interrupted{false};
struct sigaction g_previous_interrupt;

void interrupt_handler(int) {
  g_interrupted = true;
  // The next interrupt ends the program as it would without us.
  sigaction(SIGINT, &g_previous_interrupt, nullptr);
}

long long now_ms() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

int terminal_width() {
  struct winsize size;
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
  return 80;
}

}  // namespace

namespace {

// Length of the valid UTF-8 sequence at s (n bytes left), 0 when none
// starts there (overlong forms and surrogates are not valid).
size_t console_utf8_length(const unsigned char* s, size_t n) {
  unsigned char b = s[0];
  size_t len;
  uint32_t min;
  uint32_t c;
  if (b < 0x80) return 1;
  if ((b & 0xE0) == 0xC0) {
    len = 2, min = 0x80, c = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, min = 0x800, c = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, min = 0x10000, c = b & 0x07;
  } else {
    return 0;
  }
  if (len > n) return 0;
  for (size_t i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (s[i] & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

// The bytes of a Linux name that the text carried as escapes, as valid
// UTF-8: what is valid stays, a byte that is not (and a control
// character) is written "\xHH".
void console_raw_bytes(std::string& out, const std::string& raw) {
  static const char kHex[] = "0123456789ABCDEF";
  const auto* s = reinterpret_cast<const unsigned char*>(raw.data());
  size_t n = raw.size();
  for (size_t i = 0; i < n;) {
    size_t len = console_utf8_length(s + i, n - i);
    if (len == 0 || (len == 1 && (s[i] < 0x20 || s[i] == 0x7F))) {
      out += '\\';
      out += 'x';
      out += kHex[s[i] >> 4];
      out += kHex[s[i] & 15];
      ++i;
      continue;
    }
    out.append(raw, i, len);
    i += len;
  }
}

// Whether U+F000 + b stands for a byte of a Linux name: the file layer
// shows those bytes so (characters Windows forbids, a blank or dot that
// ends a name, bytes above 0x7F); any other such character is itself.
bool console_escape_is_byte(unsigned char b) {
  return b >= 0x80 || b < 0x20 || b == ' ' || b == '.' || std::strchr("\\:*?\"<>|", b) != nullptr;
}

}  // namespace

std::string console_text(const char16_t* text, int count) {
  std::string out;
  out.reserve(static_cast<size_t>(count) + static_cast<size_t>(count) / 4);
  std::string raw;
  for (int i = 0; i < count; ++i) {
    uint32_t c = text[i];
    if (c > 0xF000 && c <= 0xF0FF && console_escape_is_byte(static_cast<unsigned char>(c - 0xF000))) {
      raw += static_cast<char>(c - 0xF000);
      continue;
    }
    if (!raw.empty()) {
      console_raw_bytes(out, raw);
      raw.clear();
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    char bytes[4];
    out.append(bytes, static_cast<size_t>(utf8_encode(c, bytes)));
  }
  if (!raw.empty()) console_raw_bytes(out, raw);
  return out;
}

void console_out(const std::string& bytes) { write_all(STDOUT_FILENO, bytes.data(), bytes.size()); }
void console_err(const std::string& bytes) { write_all(STDERR_FILENO, bytes.data(), bytes.size()); }

void console_box(const char* caption, const char* text) {
  String wide;
  multibyte_to_wide(text, INT32_MAX, &wide, 1252);
  console_box_wide(caption, wide);
}

void console_box_wide(const char* caption, const String& text) {
  std::string line = caption;
  line += '\n';
  line += console_text(text);
  line += '\n';
  console_err(line);
}

TerminalProgress::TerminalProgress(bool show) : show_(show && isatty(STDERR_FILENO)) {
  g_interrupted = false;
  struct sigaction action = {};
  action.sa_handler = interrupt_handler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &g_previous_interrupt);
}

TerminalProgress::~TerminalProgress() {
  if (!g_interrupted) sigaction(SIGINT, &g_previous_interrupt, nullptr);
  // The line goes, so that what follows starts on a clean line.
  if (drawn_) console_err("\r\x1B[K");
}

void TerminalProgress::text_set(const String& text) {
  if (show_) text_ = text;
}

bool TerminalProgress::fraction_set(double fraction) {
  if (show_) {
    // A few redraws a second are enough, and cost the run nothing.
    long long now = now_ms();
    if (last_draw_ms_ < 0 || now - last_draw_ms_ >= 100) {
      last_draw_ms_ = now;
      draw(fraction);
    }
  }
  return g_interrupted;
}

bool TerminalProgress::cancelled() const { return g_interrupted; }

void TerminalProgress::draw(double fraction) {
  int percent = static_cast<int>(fraction * 100);
  std::string line = "\rDulming... " + std::to_string(percent) + "% ";
  std::string name = console_text(text_);
  // The end of a long path tells more than its start.
  size_t room = static_cast<size_t>(terminal_width()) - line.size();
  if (name.size() >= room) {
    size_t cut = name.size() - room + 4;
    // Not inside a UTF-8 sequence.
    while (cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) ++cut;
    name = "..." + name.substr(cut);
  }
  line += name;
  line += "\x1B[K";
  console_err(line);
  drawn_ = true;
}

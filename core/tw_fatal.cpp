#include "core/tw_fatal.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "core/tw_format.h"
#include "core/tw_product.h"
#include "platform/fatal_box.h"
#include "platform/kernel.h"

namespace {

// Writes "FATAL ERROR - <product name>" into caption (at most size units).
template <class Unit>
void caption_make(Unit* caption, size_t size) {
  char narrow[128];
  std::snprintf(narrow, sizeof narrow, "FATAL ERROR - %s", kProductName);
  size_t i = 0;
  for (; i + 1 < size && narrow[i]; ++i) caption[i] = static_cast<unsigned char>(narrow[i]);
  caption[i] = 0;
}

void fatal_box_default(const char* message) {
  char caption[128];
  caption_make(caption, sizeof caption);
  fatal_box_show(caption, message);
}

void fatal_box_default_wide(const char16_t* message) {
  char16_t caption[128];
  caption_make(caption, 128);
  fatal_box_show_wide(caption, message);
}

std::atomic<bool> g_fatal_in_progress{false};
std::atomic<FatalCallback> g_callback{fatal_box_default};
std::atomic<FatalCallbackWide> g_callback_wide{fatal_box_default_wide};

std::mutex& listeners_lock() {
  static std::mutex lock;
  return lock;
}

// Never destroyed, so a fatal error during exit still finds it.
std::vector<FatalListener>& listeners() {
  static std::vector<FatalListener>* list = new std::vector<FatalListener>;
  return *list;
}

// Made before the program's main routine: the fatal path must not be the
// first to allocate it, since that path may report that the heap is gone.
std::vector<FatalListener>& g_listeners_made = listeners();

// Takes the first listener off the list; null when it is empty.
FatalListener listener_take() {
  std::lock_guard<std::mutex> hold(listeners_lock());
  std::vector<FatalListener>& list = listeners();
  if (list.empty()) return nullptr;
  FatalListener first = list.front();
  list.erase(list.begin());
  return first;
}

// A UTF-16 character in the ANSI code page (1252); '?' when it has none.
char ansi_from_unit(char16_t c) {
  static const char16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

// The message in the ANSI code page, cut to the buffer; a surrogate pair is
// one character and becomes one '?'.
void ansi_from_wide(const char16_t* text, char* out, size_t size) {
  size_t n = 0;
  for (const char16_t* p = text; p && *p && n + 1 < size; ++p) {
    if (*p >= 0xD800 && *p < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) ++p;
    out[n++] = ansi_from_unit(*p);
  }
  out[n] = 0;
}

}  // namespace

void fatal_error_raise(const char* message) {
  if (!g_fatal_in_progress.exchange(true)) {
    if (!message) message = "";
    fatal_error_listeners_notify(message);
    // Whatever the callback does, the process ends here.
    try {
      if (FatalCallback callback = g_callback.load()) callback(message);
    } catch (...) {
    }
  }
  ExitProcess(static_cast<UINT>(-1));
}

void fatal_error_raise_wide(const char16_t* message) {
  if (!g_fatal_in_progress.exchange(true)) {
    static const char16_t kEmpty[1] = {0};
    if (!message) message = kEmpty;
    try {
      if (FatalCallbackWide wide = g_callback_wide.load()) {
        wide(message);
      } else if (FatalCallback callback = g_callback.load()) {
        char ansi[4096];
        ansi_from_wide(message, ansi, sizeof ansi);
        callback(ansi);
      }
    } catch (...) {
    }
  }
  ExitProcess(static_cast<UINT>(-1));
}

void fatal_error_raise_formatted(const char* format, ...) {
  char buffer[4096];
  buffer[0] = 0;
  va_list args;
  va_start(args, format);
  if (format) std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  fatal_error_raise(buffer);
}

void fatal_error_raise_formatted_wide(const char16_t* format, ...) {
  char16_t buffer[4096];
  buffer[0] = 0;
  if (format) {
    va_list args;
    va_start(args, format);
    int n = wstr_vformat_n(buffer, 4096, format, args);
    va_end(args);
    if (n < 0) {
      int i = 0;
      for (; i < 4095 && format[i]; ++i) buffer[i] = format[i];
      buffer[i] = 0;
    }
  }
  fatal_error_raise_wide(buffer);
}

void internal_error_raise(const char* module, int line) {
  fatal_error_raise_formatted("Internal Fatal Error\r\nModule: %s\r\nLine: %d", module ? module : "", line);
}

bool fatal_error_in_progress() { return g_fatal_in_progress.load(); }

void fatal_error_callback_set(FatalCallback callback) { g_callback.store(callback); }

void fatal_error_callback_wide_set(FatalCallbackWide callback) { g_callback_wide.store(callback); }

void fatal_error_listener_add(FatalListener listener) {
  if (!listener) return;
  std::lock_guard<std::mutex> hold(listeners_lock());
  listeners().push_back(listener);
}

void fatal_error_listeners_notify(const char* message) {
  for (int round = 0; round < 100; ++round) {
    try {
      FatalListener listener = listener_take();
      if (!listener) return;
      listener(message);
    } catch (...) {
    }
  }
}

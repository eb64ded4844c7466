/*
 * Reallocates memory with retries, reports exhaustion, and provides null-tolerant routines for raw
 * buffers. Both reallocation front ends go through one replaceable allocator; after a failure one
 * consults the installed new handler, the other only asks for memory to be released. The same
 * handler is reached from operator new through a trampoline. The default handler asks for a retry
 * if something was released and otherwise builds its report in a stack buffer, since the heap
 * cannot be relied on at that point. The allocator, handler, advice and low-memory flag are
 * process-wide atomics.
 */
#include "core/tw_memory.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/tw_fatal.h"
#include "core/tw_memory_release.h"

namespace {

void* realloc_default(void* block, size_t size) { return std::realloc(block, size); }

// Each of these atomics is read on its own and none announces data held in another, so relaxed
// loads are enough.
std::atomic<ReallocFunction> g_realloc{realloc_default};
std::atomic<NewHandler> g_new_handler{nullptr};
std::atomic<const char*> g_advice{""};
std::atomic<bool> g_low_memory_pass{false};

// What operator new calls after a failed allocation: the installed handler
// decides between another try and failure.
void new_handler_trampoline() {
  // Returning normally makes operator new try again; throwing is what ends its loop. The handler
  // is loaded anew and may have been cleared in the meantime, hence the null test.
  NewHandler handler = g_new_handler.load(std::memory_order_relaxed);
  if (!handler || handler(0) == 0) throw std::bad_alloc();
}

// The out-of-memory report's stack dump: two marker words placed on this
// function's own stack (0x11223344 at the lower address), then the words
// above them, 80 in all counted from the first marker, as "%08X" each: a
// carriage return alone before every eighth one from the first, a blank
// before the others. The words lie in this frame and its callers'; they
// are read as they are, outside what the address checker watches.
constexpr int kStackWords = 80;
constexpr int kStackWordsPerLine = 8;

__attribute__((noinline, no_sanitize_address)) void stack_words_append(char* out, size_t room) {
  // volatile makes the compiler really store the markers, although nothing reads them by name.
  volatile uint32_t markers[2] = {0x11223344u, 0x55667788u};
  const auto* word = reinterpret_cast<const volatile uint32_t*>(reinterpret_cast<uintptr_t>(&markers[0]));
  static const char kHex[] = "0123456789ABCDEF";
  size_t at = 0;
  // Each word takes 9 characters, one separator and 8 digits, and the tenth keeps room for the
  // final zero. The full 80 words need 721 bytes; a smaller room ends the dump after a whole word.
  // room must be at least 1.
  for (int i = 0; i < kStackWords && at + 10 <= room; ++i) {
    const uint32_t value = word[i];
    out[at++] = i % kStackWordsPerLine == 0 ? '\r' : ' ';
    // The highest four bits come first, so the first marker reads 11223344.
    for (int shift = 28; shift >= 0; shift -= 4) out[at++] = kHex[(value >> shift) & 0xF];
  }
  out[at] = 0;
}

void* realloc_once(void* block, int size) {
  return g_realloc.load(std::memory_order_relaxed)(block, static_cast<size_t>(size));
}

}  // namespace

void* memory_realloc_or_throw(void* block, int size) {
  // Ruling out negative sizes here also keeps the later conversion to size_t from turning them
  // into huge requests.
  if (size <= 0) internal_error_raise("tw_core", __LINE__);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A failed realloc leaves the old block untouched, so the same pointer can be passed again. A
    // replacement allocator has to keep that promise.
    if (void* p = realloc_once(block, size)) return p;
    if (attempt == 99) exhaustable_registry_compact();
    // With no handler installed this is 0, so the first failure leads straight to
    // exhaustion_raise.
    if (new_handler_call(static_cast<size_t>(size)) == 0) break;
  }
  exhaustion_raise(size);
}

void* memory_realloc_or_null(void* block, int size) {
  if (size <= 0) return nullptr;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (void* p = realloc_once(block, size)) return p;
    // Another try makes sense only if something was given back, so a false answer ends the loop at
    // once.
    if (!exhaustables_warn()) return nullptr;
  }
  return nullptr;
}

ReallocFunction memory_realloc_function_set(ReallocFunction function) {
  // Null restores the default, so the stored pointer can be called without a test.
  return g_realloc.exchange(function ? function : realloc_default);
}

NewHandler new_handler_set(NewHandler handler) {
  NewHandler previous = g_new_handler.exchange(handler);
  // The handler is stored before the trampoline is installed, so the trampoline finds it from its
  // first call. When clearing, a trampoline call in between sees null and throws, just as if none
  // were installed.
  std::set_new_handler(handler ? new_handler_trampoline : nullptr);
  return previous;
}

int new_handler_call(size_t size) {
  NewHandler handler = g_new_handler.load(std::memory_order_relaxed);
  return handler ? handler(size) : 0;
}

int exhaustion_handler_default(size_t size) {
  // Returning 1 sends the caller back to its allocation; everything below ends the program.
  if (exhaustables_warn()) return 1;
  char report[2048];
  // A size of 4096 prints as "4096 (0x00001000)".
  int n = std::snprintf(report, sizeof report,
                        "%s.\r\nAdvice: %s\r\nRequested size = %zu (0x%08zX)\r\n\r\nStack contents:", "Out Of Memory",
                        out_of_memory_advice_get(), size, size);
  // snprintf returns the length it wanted, so a value of 2048 or more means that long advice was
  // cut off, and the dump is left out. Otherwise the dump starts on the terminating zero and
  // continues the text.
  if (n > 0 && static_cast<size_t>(n) < sizeof report) stack_words_append(report + n, sizeof report - static_cast<size_t>(n));
  fatal_error_raise(report);
}

NewHandler out_of_memory_handler_install() { return new_handler_set(exhaustion_handler_default); }

const char* out_of_memory_advice_get() { return g_advice.load(std::memory_order_relaxed); }

// Null is stored as an empty string, so the report's %s always has a string to print, but the
// return value is the argument itself, null included. The text must outlive its use here, as a
// literal does.
const char* out_of_memory_advice_set(const char* text) {
  g_advice.store(text ? text : "", std::memory_order_relaxed);
  return text;
}

const char* out_of_memory_advice_set_default() {
  return out_of_memory_advice_set("Make sure the hard drive is not full.");
}

bool low_memory_pass_get() { return g_low_memory_pass.load(std::memory_order_relaxed); }

void low_memory_pass_set(bool flag) { g_low_memory_pass.store(flag, std::memory_order_relaxed); }

// ---- Raw-buffer routines ----

void memory_copy(void* destination, const void* source, int n) {
  // n is tested before the cast, since -1 as a size_t would be an enormous length.
  if (n > 0 && destination && source) std::memmove(destination, source, static_cast<size_t>(n));
}

void memory_move(void* destination, const void* source, int n) {
  if (n > 0 && destination && source) std::memmove(destination, source, static_cast<size_t>(n));
}

void memory_copy16(void* destination, const void* source, int n) {
  // The cast comes before the doubling, so the byte count is not computed in int, where it would
  // overflow from n = 2^30 on.
  if (n > 0 && destination && source) std::memmove(destination, source, static_cast<size_t>(n) * 2);
}

void memory_move16(void* destination, const void* source, int n) { memory_copy16(destination, source, n); }

void memory_swap_bytes16(void* destination, const void* source, int n) {
  if (n <= 0 || !destination || !source) return;
  auto* d = static_cast<unsigned char*>(destination);
  auto* s = static_cast<const unsigned char*>(source);
  for (int i = 0; i < n; ++i) {
    // Both bytes are read before either is written, so source and destination may be the same
    // buffer: 34 12 becomes 12 34.
    unsigned char lo = s[2 * i];
    unsigned char hi = s[2 * i + 1];
    d[2 * i] = hi;
    d[2 * i + 1] = lo;
  }
}

// memset uses only the low byte of value, so 0x141 fills with 0x41.
void memory_fill(void* destination, int n, int value) {
  if (destination && n > 0) std::memset(destination, value, static_cast<size_t>(n));
}

void memory_fill16(void* destination, int n, uint16_t value) {
  if (!destination || n <= 0) return;
  auto* d = static_cast<unsigned char*>(destination);
  // memcpy lets the destination start at an odd address.
  for (int i = 0; i < n; ++i) std::memcpy(d + 2 * static_cast<size_t>(i), &value, 2);
}

// The destination needs n * count bytes and must not overlap the pattern: "ab" with n = 2 and
// count = 3 writes "ababab".
void memory_repeat(void* destination, const void* pattern, int n, int count) {
  if (!destination || !pattern || n <= 0 || count <= 0) return;
  auto* d = static_cast<unsigned char*>(destination);
  for (int i = 0; i < count; ++i)
    std::memcpy(d + static_cast<size_t>(i) * static_cast<size_t>(n), pattern, static_cast<size_t>(n));
}

void memory_reverse(void* buffer, int n) {
  if (!buffer || n <= 1) return;
  auto* b = static_cast<unsigned char*>(buffer);
  // The indices meet in the middle, so the centre byte of an odd length stays where it is.
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    unsigned char t = b[i];
    b[i] = b[j];
    b[j] = t;
  }
}

void memory_xor(void* destination, const void* source, int n) {
  if (!destination || !source || n <= 0) return;
  auto* d = static_cast<unsigned char*>(destination);
  auto* s = static_cast<const unsigned char*>(source);
  for (int i = 0; i < n; ++i) d[i] ^= s[i];
}

int memory_index_of_byte(const void* buffer, int n, int byte) {
  if (!buffer || n <= 0) return -1;
  // The mask lets a negative char value find its byte: -1 looks for 0xFF.
  const void* hit = std::memchr(buffer, byte & 0xFF, static_cast<size_t>(n));
  return hit ? static_cast<int>(static_cast<const unsigned char*>(hit) - static_cast<const unsigned char*>(buffer))
             : -1;
}

// The result counts units, not bytes, and the buffer need not be aligned.
int memory_index_of_unit16(const void* buffer, int n, uint16_t value) {
  if (!buffer || n <= 0) return -1;
  auto* b = static_cast<const unsigned char*>(buffer);
  for (int i = 0; i < n; ++i) {
    uint16_t unit;
    std::memcpy(&unit, b + 2 * static_cast<size_t>(i), 2);
    if (unit == value) return i;
  }
  return -1;
}

int memory_index_of_any_byte(const void* buffer, int n, const char* set) {
  if (!buffer || n <= 0 || !set) return -1;
  auto* b = static_cast<const unsigned char*>(buffer);
  size_t set_length = std::strlen(set);
  for (int i = 0; i < n; ++i) {
    // The set's terminating zero belongs to the set.
    if (std::memchr(set, b[i], set_length + 1)) return i;
  }
  return -1;
}

// The buffer's order decides, not the set's: the earliest unit that matches anything in the set
// wins.
int memory_index_of_any_unit16(const void* buffer, int n, const char16_t* set) {
  if (!buffer || n <= 0 || !set) return -1;
  auto* b = static_cast<const unsigned char*>(buffer);
  for (int i = 0; i < n; ++i) {
    char16_t unit;
    std::memcpy(&unit, b + 2 * static_cast<size_t>(i), 2);
    if (unit == 0) continue;
    for (const char16_t* s = set; *s; ++s)
      if (*s == unit) return i;
  }
  return -1;
}

namespace {

// "a\n" is 1 line, "a\nb" is 2, and "\n\n" is 2 because two equal characters never form a pair.
template <class Unit>
int count_lines(const Unit* buffer, int n) {
  if (!buffer || n <= 0) return 0;
  int lines = 0;
  bool ended_by_break = false;
  for (int i = 0; i < n;) {
    Unit c = buffer[i];
    if (c == '\r' || c == '\n') {
      ++lines;
      // CR LF and LF CR are one break.
      Unit pair = c == '\r' ? Unit('\n') : Unit('\r');
      // The bound is tested before the second character is read, so a CR in last place counts
      // alone. Pairs are taken from the left: "\n\r\n" is LF CR and then LF, 2 lines.
      i += (i + 1 < n && buffer[i + 1] == pair) ? 2 : 1;
      ended_by_break = true;
    } else {
      ++i;
      ended_by_break = false;
    }
  }
  // Text after the last break is a line of its own; a break at the very end opens no further one.
  return ended_by_break ? lines : lines + 1;
}

}  // namespace

int text_count_lines(const char* buffer, int n) { return count_lines(buffer, n); }

int wtext_count_lines(const char16_t* buffer, int n) { return count_lines(buffer, n); }

void bytes_to_hex(const void* source, int n, char* destination, const char* separator, int s) {
  if (!source || !destination || n <= 0) return;
  static const char kDigits[] = "0123456789ABCDEF";
  auto* b = static_cast<const unsigned char*>(source);
  // Without a separator its length must not count, or memcpy would read from null.
  if (!separator) s = 0;
  char* out = destination;
  for (int i = 0; i < n; ++i) {
    // Skipping the first pair puts separators only between pairs: bytes 0A FF with "-" give
    // "0A-FF".
    if (i > 0 && s > 0) {
      std::memcpy(out, separator, static_cast<size_t>(s));
      out += s;
    }
    *out++ = kDigits[b[i] >> 4];
    *out++ = kDigits[b[i] & 0x0F];
  }
}

void bytes_widen(const void* source, char16_t* destination, int n) {
  if (!source || !destination || n <= 0) return;
  auto* b = static_cast<const unsigned char*>(source);
  // Reading as unsigned char keeps 0xE9 at 0x00E9 instead of sign-extending it. The areas must not
  // overlap, since each 2-byte write would cover source bytes not yet read.
  for (int i = 0; i < n; ++i) destination[i] = b[i];
}

void units_narrow(const char16_t* source, void* destination, int n) {
  if (!source || !destination || n <= 0) return;
  auto* d = static_cast<unsigned char*>(destination);
  // The high byte is lost without notice: 0x1234 becomes 0x34.
  for (int i = 0; i < n; ++i) d[i] = static_cast<unsigned char>(source[i] & 0xFF);
}

void int_to_decimal_cstr(char* destination, int32_t value) {
  if (!destination) return;
  // This value cannot be negated in 32 bits, so its text is copied whole: 11 characters and the
  // zero.
  if (value == INT32_MIN) {
    std::memcpy(destination, "-2147483648", 12);
    return;
  }
  char digits[12];
  int count = 0;
  uint32_t magnitude = value < 0 ? static_cast<uint32_t>(-value) : static_cast<uint32_t>(value);
  do {
    // Digits come out lowest first and are written back in reverse: 305 is collected as 5, 0, 3.
    // The do loop runs once even for 0, which gives "0".
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  char* out = destination;
  if (value < 0) *out++ = '-';
  while (count) *out++ = digits[--count];
  *out = 0;
}

// String storage: the block, its sizing rules and checked access.
#include "core/tw_string.h"

#include <cstdlib>
#include <cstring>

#include "core/tw_fatal.h"
#include "core/tw_memory.h"
#include "core/tw_memory_release.h"

namespace {

// The largest block a String may hold.
constexpr int kMaxCapacity = 0x3FFFFFFF;

// n + extra without overflow: sizes beyond int saturate at INT_MAX, which no
// allocation can satisfy (the out-of-memory path then runs).
int size_plus(int n, int extra) {
  int64_t sum = static_cast<int64_t>(n) + extra;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

}  // namespace

const char g_empty_text[4] = {0, 0, 0, 0};
const char16_t g_empty_wtext[2] = {0, 0};

int text_length(const char* text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

// The fields start as null and zero through their default initializers, so the sizing step
// allocates a fresh block of exactly length + 2 bytes.
String::String(const String& other) { assign_bytes(other.data, other.length); }

String::String(String&& other) noexcept : data(other.data), length(other.length), capacity(other.capacity) {
  // Without this reset both destructors would free the same block.
  other.data = nullptr;
  other.length = 0;
  other.capacity = 0;
}

String::String(const char* text) { assign_bytes(text, text_length(text)); }

String::String(const char* bytes, int n) {
  if (n == INT_MAX) n = text_length(bytes);
  assign_bytes(bytes, n);
}

String& String::operator=(const String& other) {
  if (this != &other) assign_string(other);
  return *this;
}

String& String::operator=(String&& other) noexcept {
  if (this != &other) take(other);
  return *this;
}

String& String::operator=(const char* text) {
  assign(text, INT_MAX);
  return *this;
}

// Overwrites the fields without releasing anything, so a block still held here must already belong
// to someone else; free() is the call that gives it back.
void String::init() {
  data = nullptr;
  length = 0;
  capacity = 0;
}

// Clearing the fields after the release makes a repeated call harmless.
void String::free() {
  if (data) std::free(data);
  data = nullptr;
  length = 0;
  capacity = 0;
}

void String::clear_keep_buffer() {
  length = 0;
  if (capacity > 0) data[0] = 0;
  if (capacity > 1) data[1] = 0;
}

char* String::reset_with_capacity(int n) {
  set_capacity_nothrow(size_plus(n, 2));
  clear_keep_buffer();
  return data;
}

char* String::take(String& other) {
  // Taking from itself would release the content it is about to take.
  if (&other == this) return data;
  free();
  data = other.data;
  length = other.length;
  capacity = other.capacity;
  other.data = nullptr;
  other.length = 0;
  other.capacity = 0;
  return data;
}

// Hands the block to the caller, who must release it. The length is reset too, so read it
// beforehand if it is needed.
char* String::detach() {
  char* p = data;
  data = nullptr;
  length = 0;
  capacity = 0;
  return p;
}

void String::adopt(void* block, int n) {
  free();
  if (!block) return;
  if (n <= 0) {
    // Ownership passed with the call, so the block is freed here even though there is no content
    // to keep.
    std::free(block);
    return;
  }
  // Too long for any String: the out-of-memory failure, the block stays the
  // caller's.
  if (n > kMaxCapacity - 2) exhaustion_raise(size_plus(n, 2));
  // The two extra bytes hold the closing zeros. From here on use data, as the old block pointer
  // may no longer be valid.
  char* p = static_cast<char*>(memory_realloc_or_throw(block, n + 2));
  data = p;
  length = n;
  capacity = n + 2;
  p[n] = 0;
  p[n + 1] = 0;
}

void String::swap(String& a, String& b) {
  if (&a == &b) return;
  String t;
  t.take(a);
  a.take(b);
  b.take(t);
}

// Room for the two zeros is included: 10 gives 12, 100 gives 140 and 20000 gives 21024.
int String::capacity_for_length(int n) {
  if (n < 64) return n + 2;
  if (n < 16384) return n + 40;
  return size_plus(n, 1024);
}

// The slack includes the two closing zeros: an edit that must grow the block for 100 bytes of
// content asks for 114.
int String::edit_slack(int n) {
  if (n < 128) return 14;
  if (n < 4096) return 48;
  if (n < 16384) return 96;
  return 2048;
}

char* String::set_length(int n) {
  if (n <= 0) {
    free();
    return nullptr;
  }
  if (n == length) return data;
  // The block is kept while n fits and at most 1024 bytes are spare. With capacity 140, lengths up
  // to 138 need no allocation.
  if (n > capacity - 2 || n < capacity - 1024) set_capacity(capacity_for_length(n));
  length = n;
  data[n] = 0;
  data[n + 1] = 0;
  return data;
}

char* String::set_length_nothrow(int n) {
  if (n <= 0) {
    free();
    return nullptr;
  }
  if (n == length) return data;
  if (n > capacity - 2 || n < capacity - 1024) {
    // On failure the length and content stay as they were. Null also comes back for n <= 0, where
    // it means the String was emptied.
    if (!set_capacity_nothrow(capacity_for_length(n))) return nullptr;
  }
  length = n;
  data[n] = 0;
  data[n + 1] = 0;
  return data;
}

char* String::set_length_tight(int n) {
  if (n < 1) {
    free();
    return nullptr;
  }
  // There is no early return for n == length: shrink_to_fit passes the present length and relies
  // on the block being cut to n + 2.
  set_capacity(size_plus(n, 2));
  length = n;
  data[n] = 0;
  data[n + 1] = 0;
  return data;
}

char* String::set_length_tight_nothrow(int n) {
  if (n <= 0) {
    free();
    return nullptr;
  }
  if (n == length) return data;
  if (n > capacity - 2 || n < capacity - 1024) {
    if (!set_capacity_nothrow(size_plus(n, 2))) return nullptr;
  }
  length = n;
  data[n] = 0;
  data[n + 1] = 0;
  return data;
}

char* String::set_length_slack(int n, int slack) {
  if (n <= 0) {
    free();
    return nullptr;
  }
  if (n == length) return data;
  if (n > capacity - 2) {
    int64_t want = static_cast<int64_t>(n) + (slack > 2 ? slack : 2);
    // Near the capacity limit the slack is dropped, so a length that still fits does not fail
    // because of spare room.
    set_capacity(want > kMaxCapacity ? size_plus(n, 2) : static_cast<int>(want));
  }
  length = n;
  data[n] = 0;
  data[n + 1] = 0;
  return data;
}

// True means the sizing step ran and pointers into the old block may be stale; false means the
// block has not moved.
bool String::ensure_length(int n, int slack) {
  if (n > capacity - 2) {
    set_length_slack(n, slack);
    return true;
  }
  if (n > length) {
    length = n;
    data[n] = 0;
    data[n + 1] = 0;
  }
  return false;
}

char* String::set_capacity(int c) {
  if (c == capacity) return data;
  if (c <= 0) return nullptr;
  char* p = set_capacity_nothrow(c);
  if (!p) exhaustion_raise(c);
  return p;
}

// Changes just the block and its capacity. The length and closing zeros are left to the caller,
// which matters most when the new size is smaller.
char* String::set_capacity_nothrow(int c) {
  if (c == capacity) return data;
  if (c <= 0 || c > kMaxCapacity) return nullptr;
  void* p = memory_realloc_or_null(data, c);
  if (!p) return nullptr;
  data = static_cast<char*>(p);
  capacity = c;
  return data;
}

char* String::reserve(int c) {
  int needed = c > length + 2 ? c : length + 2;
  if (capacity < needed) {
    set_capacity(needed);
    // A block just allocated for an empty String holds no closing zeros yet.
    if (length == 0) {
      data[0] = 0;
      data[1] = 0;
    }
  }
  return data;
}

char* String::extend(int n) {
  if (n < 0) return nullptr;
  if (!set_length(size_plus(length, n))) return nullptr;
  // With length 5 and n 3 the new length is 8 and the result is data + 5, the first added byte.
  return data + length - n;
}

char* String::extend_nothrow(int n) {
  if (n < 0) return nullptr;
  if (static_cast<int64_t>(length) + n > INT_MAX) return nullptr;
  if (!set_length_nothrow(length + n)) return nullptr;
  return data + length - n;
}

int String::length_from_terminator() {
  if (!data) {
    length = 0;
    return 0;
  }
  // Stops two bytes short of the block's end so that both zeros can be written even when no
  // terminator is found.
  int limit = capacity - 2;
  int n = 0;
  while (n < limit && data[n]) ++n;
  length = n;
  data[n] = 0;
  data[n + 1] = 0;
  return n;
}

int String::length_from_terminator_wide() {
  if (!data) {
    length = 0;
    return 0;
  }
  int limit = (capacity - 2) / 2;
  const char16_t* w = wdata();
  int n = 0;
  while (n < limit && w[n]) ++n;
  length = n * 2;
  data[length] = 0;
  data[length + 1] = 0;
  return n;
}

int String::fit_to_terminator() {
  int n = data ? static_cast<int>(strnlen(data, static_cast<size_t>(capacity))) : 0;
  set_length_tight(n);
  return n;
}

int String::fit_to_terminator_wide() {
  int n = 0;
  if (data) {
    int limit = capacity / 2;
    const char16_t* w = wdata();
    while (n < limit && w[n]) ++n;
  }
  set_length_tight_wide(n);
  return n;
}

void String::terminate() {
  if (!data) return;
  data[length] = 0;
  data[length + 1] = 0;
}

char* String::byte_ptr_checked(int i) {
  if (i < 0 || i >= length) internal_error_raise("tw_core", __LINE__);
  return data + i;
}

char* String::byte_ptr_at(int i) const { return (i < 0 || i >= length) ? nullptr : data + i; }

char16_t* String::wchar_ptr_at(int i) const { return (i < 0 || i >= length / 2) ? nullptr : wdata() + i; }

char String::char_at(int i) const { return (i < 0 || i >= length) ? 0 : data[i]; }

// The end is exclusive, so a pointer to the closing zeros counts as outside, as does any pointer
// for an empty String.
bool String::contains_pointer(const void* pointer) const {
  if (!data || !pointer) return false;
  auto p = reinterpret_cast<uintptr_t>(pointer);
  auto b = reinterpret_cast<uintptr_t>(data);
  return p >= b && p < b + static_cast<uintptr_t>(length);
}

int String::check_integrity() const {
  if (length < 0) return 1;
  if (capacity < 0) return 2;
  if (!data) {
    if (length != 0) return 3;
    if (capacity != 0) return 4;
    return 0;
  }
  // Tested before the closing zeros are read, since data[length] lies inside the block only when
  // this holds.
  if (length > capacity - 2) return 5;
  if (capacity >= 0x40000000) return 7;
  if (data[length] != 0 || data[length + 1] != 0) return 6;
  return 0;
}

const char* String::c_str() const { return data ? data : g_empty_text; }

const char16_t* String::w_str() const { return data ? wdata() : g_empty_wtext; }

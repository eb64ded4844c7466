// String building: the range edit at the heart of every append, insert and
// assignment, and the assignments and appends built on it.
#include <cstdint>
#include <cstring>

#include "core/tw_memory.h"
#include "core/tw_string.h"

bool String::range_resize(int p, int c, int n) {
  if (p < 0 || p > length) return false;
  if (c > 0) {
    if (n < 0) return false;
    if (c > length - p) c = length - p;
  } else {
    if (n <= 0) return false;
    c = 0;
  }
  if (p + c >= length) {
    int total = p + n;
    set_length_slack(total, edit_slack(total));
    return true;
  }
  int tail = length - p - c;
  if (n < c) {
    memory_move(data + p + n, data + p + c, tail + 1);
    set_length(length - c + n);
  } else if (n > c) {
    int total = length - c + n;
    set_length_slack(total, edit_slack(total));
    memory_move(data + p + n, data + p + c, tail + 1);
  }
  return true;
}

bool String::replace_range(int p, int c, const void* source, int n) {
  if (!source) n = 0;
  // A source inside the content is remembered by offset, so a reallocation
  // of the block during the resize does not matter.
  bool own = contains_pointer(source);
  intptr_t offset = own ? static_cast<const char*>(source) - data : 0;
  if (!range_resize(p, c, n)) return false;
  if (n > 0) {
    const char* from = own ? data + offset : static_cast<const char*>(source);
    memory_move(data + p, from, n);
  }
  return true;
}

int String::replace_range_cstr(int p, int c, const char* text) {
  int n = text_length(text);
  replace_range(p, c, text, n);
  return n;
}

bool String::replace_range_string(int p, int c, const String& other) {
  return replace_range(p, c, other.c_str(), other.length);
}

bool String::replace_range_fill(int p, int c, int value, int n) {
  if (!range_resize(p, c, n)) return false;
  memory_fill(data + p, n, value);
  return true;
}

static int twice(int v) { return v == INT_MAX ? INT_MAX : v * 2; }

bool String::range_resize_wide(int p, int c, int n) {
  return range_resize(twice(p), twice(c), twice(n));
}

bool String::replace_range_wide(int p, int c, const char16_t* text, int n) {
  if (n == INT_MAX) n = wtext_length(text);
  return replace_range(p * 2, twice(c), text, n * 2);
}

bool String::replace_range_wide_string(int p, int c, const String& other) {
  return replace_range_wide(p, c, other.w_str(), other.length / 2);
}

int String::replace_range_wide_cstr(int p, int c, const char16_t* text) {
  int n = wtext_length(text);
  replace_range_wide(p, c, text, n);
  return n;
}

bool String::replace_range_wchar(int p, int c, char16_t ch) {
  return replace_range_wide(p, c, &ch, 1);
}

int String::keep_range(int p, int c) {
  int64_t end = static_cast<int64_t>(p) + c;
  // A cut point outside the content removes nothing at the back.
  if (end >= 0 && end < length) replace_range(static_cast<int>(end), INT_MAX, nullptr, 0);
  int front = p > 0 ? p : 0;
  if (front > length) front = length;
  if (front > 0) replace_range(0, front, nullptr, 0);
  return front;
}

int String::keep_range_wide(int p, int c) { return keep_range(twice(p), twice(c)); }

bool String::assign(const void* bytes, int n) {
  if (n == INT_MAX) n = text_length(static_cast<const char*>(bytes));
  if (!bytes || n <= 0) {
    free();
    return true;
  }
  if (contains_pointer(bytes)) {
    keep_range(static_cast<int>(static_cast<const char*>(bytes) - data), n);
    return true;
  }
  return replace_range(0, INT_MAX, bytes, n);
}

bool String::assign_string(const String& other) {
  if (&other == this) return true;
  return assign(other.data, other.length);
}

bool String::assign_bytes(const void* bytes, int n) {
  if (!bytes || n <= 0) {
    free();
    return true;
  }
  set_length_tight(n);
  std::memcpy(data, bytes, static_cast<size_t>(n));
  return true;
}

bool String::assign_cstr(const char* text) { return assign_bytes(text, text_length(text)); }

bool String::assign_bytes_string(const String& other) {
  return assign_bytes(other.data, other.length);
}

bool String::assign_wide(const char16_t* text, int n) {
  if (n == INT_MAX) n = wtext_length(text);
  return assign(text, n * 2);
}

bool String::assign_wchar(char16_t c) { return assign(&c, 2); }

bool String::append(const void* bytes, int n) {
  if (n == INT_MAX) n = text_length(static_cast<const char*>(bytes));
  return replace_range(length, 0, bytes, n);
}

bool String::append_string(const String& other) {
  return replace_range(length, 0, other.c_str(), other.length);
}

bool String::append_wide(const char16_t* text, int n) {
  if (n == INT_MAX) n = wtext_length(text);
  return replace_range(length, 0, text, n * 2);
}

bool String::append_char(char c) { return replace_range(length, 0, &c, 1); }

bool String::append_wchar(char16_t c) { return replace_range(length, 0, &c, 2); }

char* String::insert_space(int p, int n) {
  if (!range_resize(p, 0, n)) return nullptr;
  return data + p;
}

// A growable byte buffer for assembling a page or a style sheet in one pass:
// pieces are appended with memcpy, the block doubles when it runs full, and
// the finished bytes are handed to a String without another copy.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/tw_memory.h"
#include "core/tw_memory_release.h"
#include "core/tw_string.h"

class PageBuffer {
 public:
  PageBuffer() = default;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  ~PageBuffer() { std::free(data_); }

  void reserve(int n) {
    if (n > kLimit) n = kLimit;
    if (n > capacity_) grow_to(n);
  }
  void put(const char* bytes, int n) {
    if (n <= 0) return;
    if (capacity_ - length_ < n) grow_to(static_cast<int64_t>(length_) + n);
    std::memcpy(data_ + length_, bytes, static_cast<size_t>(n));
    length_ += n;
  }
  void put_char(char c) {
    if (length_ == capacity_) grow_to(static_cast<int64_t>(length_) + 1);
    data_[length_++] = c;
  }
  void put_string(const String& s) { put(s.data, s.length); }

  int length() const { return length_; }
  char* data() const { return data_; }
  // Drops the bytes from n on (n <= length).
  void truncate(int n) { length_ = n; }

  // Hands the bytes to out (its old content is freed); the buffer is empty
  // afterwards.
  void finish(String& out) {
    // String wants two bytes behind the content; with them at hand its
    // adoption only shrinks the block.
    if (length_ > 0 && capacity_ - length_ < 2) grow_to(static_cast<int64_t>(length_) + 2);
    out.adopt(data_, length_);
    data_ = nullptr;
    length_ = capacity_ = 0;
  }

 private:
  // String content stays below 0x3FFFFFFF bytes with its two terminators.
  static constexpr int kLimit = 0x3FFFFFF0;

  void grow_to(int64_t needed) {
    int64_t want = capacity_ < 256 ? 256 : static_cast<int64_t>(capacity_) * 2;
    if (want < needed) want = needed;
    if (needed > kLimit) exhaustion_raise(INT32_MAX);
    if (want > kLimit) want = kLimit;
    data_ = static_cast<char*>(memory_realloc_or_throw(data_, static_cast<int>(want)));
    capacity_ = static_cast<int>(want);
  }

  char* data_ = nullptr;
  int length_ = 0;
  int capacity_ = 0;
};

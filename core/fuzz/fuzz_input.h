// Splits a fuzzer's input into the arguments a target needs: choice bytes
// taken from the front and texts separated by a marker byte, so that one
// input drives several arguments and a change to one of them leaves the
// others as they were. Header-only and internal to each target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/tw_string.h"

namespace {

class FuzzInput {
 public:
  static constexpr uint8_t kMarker = 0xFF;

  FuzzInput(const uint8_t* data, size_t size) : p_(data), n_(size) {}

  bool empty() const { return n_ == 0; }

  // The next byte; 0 once the input is used up.
  uint8_t byte() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }

  // The bytes up to the next marker (taken off too) or the end.
  std::string text() {
    size_t k = 0;
    while (k < n_ && p_[k] != kMarker) ++k;
    std::string out(reinterpret_cast<const char*>(p_), k);
    size_t used = k < n_ ? k + 1 : k;
    p_ += used;
    n_ -= used;
    return out;
  }

  // Everything left.
  std::string rest() {
    std::string out(reinterpret_cast<const char*>(p_), n_);
    p_ += n_;
    n_ = 0;
    return out;
  }

 private:
  const uint8_t* p_;
  size_t n_;
};

// The bytes as a String (which always holds two zero bytes after them).
inline String fuzz_string(const std::string& bytes) { return String(bytes.data(), static_cast<int>(bytes.size())); }

// The bytes read as UTF-16 (a last odd byte dropped), as a String of
// UTF-16 text.
inline String fuzz_wide(const std::string& bytes) {
  return String(bytes.data(), static_cast<int>(bytes.size() & ~size_t{1}));
}

}  // namespace

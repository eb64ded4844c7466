// Named flag bits: an enum class whose values are single bits (or masks)
// of one 32-bit word gets the bit operators by declaring itself a flag
// enum, and a FlagWord<E> holds such a word with named tests and changes.
// A word is never tested against a bare number: every bit has its name.
#pragma once

#include <cstdint>
#include <type_traits>

// Specialise with `static constexpr bool enabled = true;` to give an enum
// class the bit operators below.
template <class E>
struct FlagEnumTraits {
  static constexpr bool enabled = false;
};

template <class E>
concept FlagEnum = std::is_enum_v<E> && FlagEnumTraits<E>::enabled;

template <FlagEnum E>
constexpr uint32_t flag_bits(E e) {
  return static_cast<uint32_t>(e);
}

template <FlagEnum E>
constexpr E operator|(E a, E b) {
  return static_cast<E>(flag_bits(a) | flag_bits(b));
}

template <FlagEnum E>
constexpr E operator&(E a, E b) {
  return static_cast<E>(flag_bits(a) & flag_bits(b));
}

template <FlagEnum E>
constexpr E operator~(E a) {
  return static_cast<E>(~flag_bits(a));
}

template <FlagEnum E>
constexpr E& operator|=(E& a, E b) {
  return a = a | b;
}

template <FlagEnum E>
constexpr E& operator&=(E& a, E b) {
  return a = a & b;
}

// One flag word of the enum's bits.
template <FlagEnum E>
class FlagWord {
 public:
  constexpr FlagWord() = default;
  constexpr FlagWord(E bits) : word_(flag_bits(bits)) {}  // NOLINT: a bit set is a word

  // Any of the bits set.
  constexpr bool has(E bits) const { return (word_ & flag_bits(bits)) != 0; }
  // Every one of the bits set.
  constexpr bool has_all(E bits) const { return (word_ & flag_bits(bits)) == flag_bits(bits); }
  constexpr void add(E bits) { word_ |= flag_bits(bits); }
  constexpr void remove(E bits) { word_ &= ~flag_bits(bits); }
  constexpr void set(E bits, bool on) { on ? add(bits) : remove(bits); }
  // A copy with the bits set / cleared.
  constexpr FlagWord with(E bits) const {
    FlagWord copy = *this;
    copy.add(bits);
    return copy;
  }
  constexpr FlagWord without(E bits) const {
    FlagWord copy = *this;
    copy.remove(bits);
    return copy;
  }
  // Sets or clears the bits and tells whether anything changed.
  constexpr bool change(E bits, bool on) {
    uint32_t before = word_;
    set(bits, on);
    return before != word_;
  }
  constexpr uint32_t word() const { return word_; }
  constexpr void word_set(uint32_t word) { word_ = word; }
  constexpr bool operator==(const FlagWord& other) const = default;

 private:
  uint32_t word_ = 0;
};

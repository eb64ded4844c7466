// The signed base class that lets code recognise a live object.
#pragma once

#include <cstdint>

// A secondary base whose signature tells a live object from freed or foreign
// memory: kAlive from construction to destruction, 0 afterwards.
class SignedObject {
 public:
  static constexpr uint32_t kAlive = 0xBE50C001u;

  uint32_t signature = kAlive;
  int32_t constructed = 1;

  SignedObject() = default;
  SignedObject(const SignedObject&) = default;
  SignedObject& operator=(const SignedObject&) = default;
  virtual ~SignedObject();

  bool is_alive() const { return signature == kAlive; }
};

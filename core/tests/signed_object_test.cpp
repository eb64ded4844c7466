#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "core/tw_signed_object.h"

namespace {

// A control-like class with the signed base as its second base.
struct Bar {
  virtual ~Bar() = default;
  int width = 7;
};
struct MenuBarLike : Bar, SignedObject {};

TEST(SignedObject, IsClearedByItsDestructor) {
  alignas(MenuBarLike) unsigned char storage[sizeof(MenuBarLike)];
  MenuBarLike* bar = new (storage) MenuBarLike;
  SignedObject* signed_part = bar;
  EXPECT_TRUE(signed_part->is_alive());
  EXPECT_EQ(signed_part->signature, 0xBE50C001u);
  EXPECT_EQ(signed_part->constructed, 1);
  size_t offset = reinterpret_cast<unsigned char*>(&signed_part->signature) - storage;
  bar->~MenuBarLike();
  uint32_t after = 1;
  std::memcpy(&after, storage + offset, sizeof after);
  EXPECT_EQ(after, 0u);

  SignedObject* owned = new MenuBarLike;  // deleted through the signed base
  EXPECT_TRUE(owned->is_alive());
  delete owned;
}

}  // namespace

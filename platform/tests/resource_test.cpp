/*
 * Registers three in-memory resources, looks them up by type and id, and then checks the error
 * code of each kind of miss.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/resource.h"

namespace {

TEST(PlatformResource, FoundByTypeAndIdInTheProgramOnly) {
  static const unsigned char one[] = {1, 2, 3};
  static const unsigned char two[] = {9};
  static const ResourceEntry table[] = {
      {"BINARY", 60001, one, sizeof(one)},
      {RT_BITMAP, 60001, two, sizeof(two)},
      {"binary", 60001, two, sizeof(two)},  // the same resource again: the first one stays
  };
  resource_table_add(table, 3);
  // The type name matches whatever its case: "Binary" finds the "BINARY" row, and size 3 rules out
  // the one-byte "binary" row.
  HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCEA(60001), "Binary");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, r), 3u);
  EXPECT_EQ(std::memcmp(LockResource(LoadResource(nullptr, r)), one, 3), 0);
  // The program's own handle reaches the same table as null. Two types share id 60001, so size 1
  // shows the type is part of the key.
  HRSRC b = FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(60001), RT_BITMAP);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, b), 1u);

  struct Case {
    HMODULE module;
    LPCSTR name;
    LPCSTR type;
    DWORD error;
  } misses[] = {
      {nullptr, MAKEINTRESOURCEA(60002), "BINARY", ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, "NAMED", "BINARY", ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, MAKEINTRESOURCEA(60001), "NO SUCH TYPE", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {GetModuleHandleA("kernel32.dll"), MAKEINTRESOURCEA(60001), "BINARY", ERROR_RESOURCE_DATA_NOT_FOUND},
  };
  for (const Case& c : misses) {
    // Cleared each round, so a code left by the previous miss cannot pass for this one.
    SetLastError(0);
    EXPECT_EQ(FindResourceA(c.module, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

}  // namespace

/*
 * Checks module lookup, library loading, entry point tables, version queries and resource data.
 * Failure is tested as closely as success: output pointers start with a value that is neither null
 * nor valid, so a test can see that a failed lookup really cleared them. The tables end with a
 * null name, and their records are resolved independently of each other. DynamicLibrary adds
 * ownership of one module at a time on top of the same calls.
 */
#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "platform/resource.h"
#include "platform/threads.h"
#include "system/tw_module.h"

namespace {

TEST(Modules, SystemLibrariesAndEntryPoints) {
  ASSERT_NE(kernel32_module_get(), nullptr);
  ASSERT_NE(user32_module_get(), nullptr);
  ASSERT_NE(gdi32_module_get(), nullptr);
  ASSERT_NE(program_module_get(), nullptr);
  // A marker that is not null, so the checks below can tell a written result from an untouched
  // one.
  void* entry = reinterpret_cast<void*>(1);
  EXPECT_TRUE(module_proc_get(kernel32_module_get(), "TryEnterCriticalSection", &entry));
  EXPECT_EQ(entry, reinterpret_cast<void*>(&TryEnterCriticalSection));
  EXPECT_FALSE(module_function_get(kernel32_module_get(), "NoSuchEntry", &entry));
  EXPECT_EQ(entry, nullptr);
  entry = reinterpret_cast<void*>(1);
  EXPECT_FALSE(module_function_get(nullptr, "TryEnterCriticalSection", &entry));
  EXPECT_EQ(entry, nullptr);
  // With nowhere to store the result, even an existing entry point answers false.
  EXPECT_FALSE(module_function_get(kernel32_module_get(), "TryEnterCriticalSection", nullptr));
  entry = reinterpret_cast<void*>(1);
  // Ordinals have 16 bits, so 0x10000 is the first value out of range.
  EXPECT_FALSE(module_ordinal_function_get(kernel32_module_get(), 0x10000, &entry));
  EXPECT_EQ(entry, nullptr);

  EXPECT_NE(library_load("kernel32.dll", kLibrarySystemFolder), nullptr);
  EXPECT_EQ(library_load("dbghelp.dll", kLibrarySystemFolder), nullptr);
  EXPECT_EQ(library_load(nullptr, 0), nullptr);
  EXPECT_TRUE(library_exists("kernel32.dll"));
  EXPECT_FALSE(library_exists("psapi.dll"));
  EXPECT_FALSE(library_free(nullptr));
  // An overlong name must fail like an unknown one instead of overrunning a path buffer.
  std::string long_name(1100, 'a');
  EXPECT_EQ(library_load(long_name.c_str(), kLibrarySystemFolder), nullptr);
}

TEST(Modules, EntryPointTablesFillEverythingTheyCan) {
  void* try_enter = nullptr;
  void* missing = reinterpret_cast<void*>(1);
  void* optional_missing = reinterpret_cast<void*>(1);
  void* tick = nullptr;
  EntryPoint required[] = {
      {"TryEnterCriticalSection", &try_enter, false},
      {"NoSuchEntry", &missing, false},
      {"GetTickCount", &tick, false},
      {nullptr, nullptr, false},
  };
  // One missing required record makes the whole call fail, yet the loop goes on to the end of the
  // table.
  EXPECT_FALSE(module_procs_resolve(kernel32_module_get(), required));
  EXPECT_NE(try_enter, nullptr);
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(tick, nullptr);  // filled although an earlier record failed

  EntryPoint optional[] = {
      {"NoSuchEntry", &optional_missing, true},
      {"GetTickCount", &tick, false},
      {nullptr, nullptr, false},
  };
  // A missing optional record is set to null but does not count as a failure.
  EXPECT_TRUE(module_functions_get(kernel32_module_get(), optional));
  EXPECT_EQ(optional_missing, nullptr);
  // Without a module every pointer is null and only required ones fail.
  EXPECT_FALSE(module_functions_get(nullptr, optional));
  // The pointer filled by the previous call is cleared, so no stale address survives.
  EXPECT_EQ(tick, nullptr);
}

TEST(Modules, DynamicLibraryHolder) {
  DynamicLibrary lib;
  EXPECT_EQ(lib.module, nullptr);
  void* entry = reinterpret_cast<void*>(1);
  // An empty holder still clears the output.
  EXPECT_FALSE(lib.function_get("GetTickCount", &entry));
  EXPECT_EQ(entry, nullptr);
  ASSERT_TRUE(lib.load("kernel32.dll", kLibrarySystemFolder));
  HMODULE first = lib.module;
  EXPECT_TRUE(lib.function_get("GetTickCount", &entry));
  EXPECT_NE(entry, nullptr);
  // With the keep flag the held library stays, even for another name.
  EXPECT_TRUE(lib.load("no-such.dll", kLibraryKeep));
  EXPECT_EQ(lib.module, first);
  // Without it the held one is freed first.
  EXPECT_FALSE(lib.load("no-such.dll", 0));
  EXPECT_EQ(lib.module, nullptr);
  ASSERT_TRUE(lib.load("user32.dll", 0));
  EXPECT_FALSE(lib.ordinal_function_get(1, &entry));
  // The record is optional, so the call succeeds although the name is not found.
  EntryPoint table[] = {{"Anything", &entry, true}, {nullptr, nullptr, false}};
  EXPECT_TRUE(lib.functions_get(table));
  lib.free();
  EXPECT_EQ(lib.module, nullptr);

  DllVersionInfo version;
  EXPECT_FALSE(module_version_get(kernel32_module_get(), &version));
  // The size field is filled in although the query failed.
  EXPECT_EQ(version.size, 20u);
  EXPECT_FALSE(library_version_get("comctl32.dll", &version, kLibrarySystemFolder));
  char16_t path[64];
  EXPECT_EQ(module_file_name_get_w(kernel32_module_get(), path, 64), 32u);
}

}  // namespace

namespace {

TEST(Modules, ResourceDataByNumericId) {
  // Static because the lookup hands back this very address, and the table stays registered after
  // the test ends.
  static const unsigned char data[] = {7, 8};
  static const ResourceEntry table[] = {{"BINARY", 61001, data, sizeof(data)}};
  resource_table_add(table, 1);
  int size = -1;
  const void* p = resource_data_get(program_module_get(), 61001, "BINARY", &size);
  EXPECT_EQ(p, data);
  EXPECT_EQ(size, 2);
  // A failed lookup sets the size to 0, replacing the 2 from before.
  EXPECT_EQ(resource_data_get(nullptr, 61002, "BINARY", &size), nullptr);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // Ids are not cut to 16 bits: the low half of this one is 61001, which exists, and it must still
  // not be found. A null size pointer is accepted.
  EXPECT_EQ(resource_data_get(nullptr, 0x10000 + 61001, "BINARY", nullptr), nullptr);
}

}  // namespace

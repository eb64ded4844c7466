// Module loading and late binding: libraries loaded and freed, entry points
// resolved singly or from a table (a missing one is never an error: its
// pointer stays null and its feature falls back), module handles and paths,
// and a library's version.
#pragma once

#include <cstdint>

#include "platform/windows_types.h"

// Flags of library_load and DynamicLibrary::load.
constexpr unsigned kLibrarySystemFolder = 0x1;  // the name is joined to the system folder
constexpr unsigned kLibraryKeep = 0x2;          // a holder that has a library keeps it
constexpr unsigned kLibraryAsData = 0x4;        // loaded as an image resource only

// One record of an entry-point table; the table ends with a record whose
// pointer address is null.
struct EntryPoint {
  const char* name;
  void** pointer;
  bool optional;
};

HMODULE library_load(const char* name, unsigned flags);
bool library_free(HMODULE module);
bool library_exists(const char* name);

// Holder of one loaded library. It does not free its library on its own:
// owners call free when done.
class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  virtual ~DynamicLibrary() = default;
  virtual void unused() {}

  bool load(const char* name, unsigned flags);
  void free();
  bool function_get(const char* name, void** out);
  bool functions_get(const EntryPoint* table);
  bool ordinal_function_get(unsigned ordinal, void** out);

  HMODULE module = nullptr;
};

// The entry point of that name into out; false (out null) when the module is
// null or lacks it. A null out gives false.
bool module_function_get(HMODULE module, const char* name, void** out);
// As module_function_get for an ordinal up to 0xFFFF.
bool module_ordinal_function_get(HMODULE module, unsigned ordinal, void** out);
// Fills every pointer of the table (null when missing); false when a record
// without the optional flag stays null.
bool module_functions_get(HMODULE module, const EntryPoint* table);

// The same services under the names the core library binds through.
inline bool module_proc_get(HMODULE module, const char* name, void** slot) {
  return module_function_get(module, name, slot);
}
inline bool module_procs_resolve(HMODULE module, const EntryPoint* table) {
  return module_functions_get(module, table);
}

HMODULE program_module_get();
HMODULE kernel32_module_get();
HMODULE user32_module_get();
HMODULE gdi32_module_get();
uint32_t module_file_name_get_w(HMODULE module, char16_t* buffer, uint32_t size);

// The data of a resource with a numeric id (up to 0xFFFF) and its size in
// bytes (size may be null); null when there is none (the lookup's error is
// the last error) and for a named resource. Type: a text such as "BINARY"
// or a number made with MAKEINTRESOURCEA.
const void* resource_data_get(HMODULE module, unsigned id, const char* type, int* size);
// The size of a found resource.
uint32_t resource_size_get(HMODULE module, void* resource);

// The version record of DllGetVersion: 20 bytes, the size field first.
struct DllVersionInfo {
  uint32_t size;
  uint32_t major;
  uint32_t minor;
  uint32_t build;
  uint32_t platform_id;
};
bool module_version_get(HMODULE module, DllVersionInfo* version);
bool library_version_get(const char* name, DllVersionInfo* version, unsigned load_flags);

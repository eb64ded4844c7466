/*
 * Wraps the Windows loader: libraries are loaded, their entry points looked up by name or ordinal,
 * and resources and version records read from them. DynamicLibrary keeps one handle and passes its
 * lookups to the free functions, which clear the caller's pointer before any test that can fail,
 * so a failed lookup leaves null rather than an old address. A handle from library_load has to go
 * back through library_free.
 */
#include "system/tw_module.h"

#include <cstring>
#include <string>

#include "platform/module.h"
#include "platform/resource.h"

HMODULE library_load(const char* name, unsigned flags) {
  if (!name) return nullptr;
  std::string path;
  if (flags & kLibrarySystemFolder) {
    char folder[1024];
    UINT n = GetSystemDirectoryA(folder, sizeof folder);
    // GetSystemDirectoryA returns the size it needs when the buffer is too small, so 1024 or more
    // means that no folder was written.
    if (n == 0 || n >= sizeof folder) return nullptr;
    path = folder;
    if (path.empty() || path.back() != '\\') path += '\\';
    path += name;
    if (path.size() >= 1024) return nullptr;
  } else {
    path = name;
  }
  return LoadLibraryExA(path.c_str(), nullptr, (flags & kLibraryAsData) ? LOAD_LIBRARY_AS_DATAFILE : 0);
}

bool library_free(HMODULE module) { return module && FreeLibrary(module); }

// The test really loads the library, so its start-up code runs before it is freed again.
bool library_exists(const char* name) {
  HMODULE module = library_load(name, 0);
  if (!module) return false;
  library_free(module);
  return true;
}

bool DynamicLibrary::load(const char* name, unsigned flags) {
  // With kLibraryKeep the held library stays even when name differs from the one it was loaded by.
  // Otherwise it is freed first, so a failed load leaves the holder empty.
  if ((flags & kLibraryKeep) && module) return true;
  free();
  module = library_load(name, flags);
  return module != nullptr;
}

void DynamicLibrary::free() {
  library_free(module);
  module = nullptr;
}

bool DynamicLibrary::function_get(const char* name, void** out) { return module_function_get(module, name, out); }

bool DynamicLibrary::functions_get(const EntryPoint* table) { return module_functions_get(module, table); }

bool DynamicLibrary::ordinal_function_get(unsigned ordinal, void** out) {
  return module_ordinal_function_get(module, ordinal, out);
}

bool module_function_get(HMODULE module, const char* name, void** out) {
  if (!out) return false;
  *out = nullptr;
  if (!module || !name) return false;
  *out = reinterpret_cast<void*>(GetProcAddress(module, name));
  return *out != nullptr;
}

bool module_ordinal_function_get(HMODULE module, unsigned ordinal, void** out) {
  if (!out) return false;
  *out = nullptr;
  // GetProcAddress takes a pointer value up to 0xFFFF as an ordinal; a larger one would be read as
  // the address of a name.
  if (!module || ordinal > 0xFFFF) return false;
  *out =
      reinterpret_cast<void*>(GetProcAddress(module, reinterpret_cast<const char*>(static_cast<uintptr_t>(ordinal))));
  return *out != nullptr;
}

bool module_functions_get(HMODULE module, const EntryPoint* table) {
  bool all = true;
  // The loop goes on after a missing entry so that every slot gets written. A null table counts as
  // complete.
  for (const EntryPoint* e = table; e && e->pointer; ++e) {
    module_function_get(module, e->name, e->pointer);
    if (!*e->pointer && !e->optional) all = false;
  }
  return all;
}

// GetModuleHandleA adds no reference, so these four handles must not be passed to library_free.
HMODULE program_module_get() { return GetModuleHandleA(nullptr); }
HMODULE kernel32_module_get() { return GetModuleHandleA("kernel32.dll"); }
HMODULE user32_module_get() { return GetModuleHandleA("user32.dll"); }
HMODULE gdi32_module_get() { return GetModuleHandleA("gdi32.dll"); }

uint32_t module_file_name_get_w(HMODULE module, char16_t* buffer, uint32_t size) {
  return GetModuleFileNameW(module, buffer, size);
}

const void* resource_data_get(HMODULE module, unsigned id, const char* type, int* size) {
  if (size) *size = 0;
  if (id > 0xFFFF) return nullptr;
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  if (!found) return nullptr;
  if (size) *size = static_cast<int>(SizeofResource(module, found));
  return LockResource(LoadResource(module, found));
}

uint32_t resource_size_get(HMODULE module, void* resource) { return SizeofResource(module, resource); }

bool module_version_get(HMODULE module, DllVersionInfo* version) {
  if (!module || !version) return false;
  std::memset(version, 0, sizeof *version);
  // DllGetVersion reads the size field to learn which record layout the caller has, so it is set
  // before the call.
  version->size = sizeof *version;
  void* entry = nullptr;
  if (!module_function_get(module, "DllGetVersion", &entry)) return false;
  auto get_version = reinterpret_cast<int32_t (*)(DllVersionInfo*)>(entry);
  return get_version(version) == 0;
}

bool library_version_get(const char* name, DllVersionInfo* version, unsigned load_flags) {
  HMODULE module = library_load(name, load_flags);
  if (!module) return false;
  bool ok = module_version_get(module, version);
  library_free(module);
  return ok;
}

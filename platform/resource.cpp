/*
 * Keeps one process-wide list of resource entries and answers lookups from it. resource_table_add
 * copies entries in, and FindResourceA returns the address of a stored copy as the HRSRC, which
 * SizeofResource and LoadResource cast back. LoadResource yields the data pointer itself, so
 * LockResource has nothing to do and nothing needs freeing. The lock covers adding and searching
 * only; entries are not changed or removed once added.
 */
#include "platform/resource.h"

#include <strings.h>

#include <mutex>
#include <deque>

#include "platform/kernel.h"
#include "platform/module.h"

namespace {

struct Resources {
  std::mutex lock;
  std::deque<ResourceEntry> entries;  // stable addresses: they are the HRSRCs
};

Resources& resources() {
  // Never deleted, so handles stay valid even while static objects are destroyed at exit.
  static Resources* r = new Resources;
  return *r;
}

// A number is compared as a pointer value, because strcasecmp would read it as an address.
bool types_equal(const char* a, const char* b) {
  bool a_number = IS_INTRESOURCE(a), b_number = IS_INTRESOURCE(b);
  if (a_number || b_number) return a == b;
  return strcasecmp(a, b) == 0;
}

}  // namespace

void resource_table_add(const ResourceEntry* entries, int count) {
  Resources& r = resources();
  std::lock_guard<std::mutex> hold(r.lock);
  for (int i = 0; i < count; ++i) {
    bool known = false;
    for (const ResourceEntry& e : r.entries) known = known || (e.id == entries[i].id && types_equal(e.type, entries[i].type));
    if (!known) r.entries.push_back(entries[i]);
  }
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  if (module && module != GetModuleHandleA(nullptr)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  if (!type) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  Resources& r = resources();
  std::lock_guard<std::mutex> hold(r.lock);
  bool type_found = false;
  for (ResourceEntry& e : r.entries) {
    if (!types_equal(e.type, type)) continue;
    type_found = true;
    // Searching goes on after a type match, as later entries may share the type.
    if (IS_INTRESOURCE(name) && e.id == static_cast<int>(reinterpret_cast<ULONG_PTR>(name))) return &e;
  }
  SetLastError(type_found ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  return resource ? static_cast<const ResourceEntry*>(resource)->size : 0;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  if (!resource) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return const_cast<unsigned char*>(static_cast<const ResourceEntry*>(resource)->data);
}

LPVOID LockResource(HGLOBAL data) { return data; }

/*
 * Gives the Windows module calls on top of dlopen, dlsym and a table of records. The table is made
 * on first use and holds one record for the program, one for each built-in system library and one
 * for each loaded file; a record's address is the HMODULE handed out. LoadLibraryExA tries the
 * built-in names first, then a file under the program's folder, which is checked before dlopen and
 * compared with the mapped object afterwards. The calls that take a handle look it up in the set
 * of live records before reading through it, and one mutex guards the whole table. FreeLibrary
 * destroys a file's record when its load count runs out.
 */
#include "platform/module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/sysmacros.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/global_memory.h"
#include "platform/kernel.h"
#include "platform/power.h"
#include "platform/process.h"
#include "platform/text_units.h"
#include "platform/threads.h"
#include "platform/user.h"
#include "platform/version.h"

namespace {

const char kSystemFolder[] = "C:\\Windows\\system32";
const char kWindowsFolder[] = "C:\\Windows";

// Folds ASCII letters and leaves other bytes alone, so UTF-8 names survive and the C locale has no
// influence. "KERNEL32.DLL" becomes "kernel32.dll", the form used as key in the built-in table.
std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The kind decides which fields count: a built-in answers from exports, a native library from dl,
// and a data file has a null dl and serves for its handle and path alone.
struct Module {
  enum class Kind { program, builtin, native, data };
  Module(Kind k, std::string n, void* handle = nullptr, int count = 0)
      : kind(k), name(std::move(n)), dl(handle), loads(count) {}
  Kind kind;
  std::string name;  // built-in: the lower-case file name; native: the real Linux path
  void* dl = nullptr;
  // Loads not yet freed. For native and data records reaching 0 destroys the record; for built-ins
  // the number has no such effect.
  int loads = 0;
  std::map<std::string, void*> exports;  // built-in modules only
};

// The mutex covers the maps and also the contents of the records they point to, such as load
// counts and exports. Each record in use has its address in live, which is what makes a handle
// valid.
struct Modules {
  std::mutex mutex;
  std::unordered_set<Module*> live;
  std::map<std::string, Module*> builtins;  // by lower-case file name
  // A file loaded as data is entered under "data:" plus its path, so the same file can be held
  // both ways with two separate records and counts.
  std::map<std::string, Module*> natives;   // by real path
  Module* program = nullptr;
};

// Finds or makes the record of a built-in library. The caller holds the mutex, or is still
// building the table, and passes a name already in lower case, since the key is compared as it
// stands.
Module* builtin_locked(Modules& m, const std::string& lname) {
  auto it = m.builtins.find(lname);
  if (it != m.builtins.end()) return it->second;
  Module* mod = new Module(Module::Kind::builtin, lname);
  m.builtins[lname] = mod;
  m.live.insert(mod);
  return mod;
}

// The initializer of the static runs once even when threads race to it, so the table can be filled
// without taking its mutex. It lives on the heap and is not destroyed at exit, which lets
// destructors of other static objects still use module calls.
Modules& modules() {
  static Modules* m = [] {
    auto* mm = new Modules;
    mm->program = new Module(Module::Kind::program, "");
    mm->live.insert(mm->program);
    Module* kernel32 = builtin_locked(*mm, "kernel32.dll");
    kernel32->exports["TryEnterCriticalSection"] = reinterpret_cast<void*>(&TryEnterCriticalSection);
    kernel32->exports["GetTickCount"] = reinterpret_cast<void*>(&GetTickCount);
    Module* user32 = builtin_locked(*mm, "user32.dll");
    user32->exports["AddClipboardFormatListener"] = reinterpret_cast<void*>(&AddClipboardFormatListener);
    user32->exports["RemoveClipboardFormatListener"] = reinterpret_cast<void*>(&RemoveClipboardFormatListener);
    user32->exports["SetLayeredWindowAttributes"] = reinterpret_cast<void*>(&SetLayeredWindowAttributes);
    // Entered without exports: loading it succeeds, but GetProcAddress finds nothing in it until
    // module_builtin_export adds an entry.
    builtin_locked(*mm, "gdi32.dll");
    kernel32->exports["GetProcessTimes"] = reinterpret_cast<void*>(&GetProcessTimes);
    kernel32->exports["MoveFileExW"] = reinterpret_cast<void*>(&MoveFileExW);
    kernel32->exports["GetCPInfoExW"] = reinterpret_cast<void*>(&GetCPInfoExW);
    kernel32->exports["HeapCompact"] = reinterpret_cast<void*>(&HeapCompact);
    kernel32->exports["GetNativeSystemInfo"] = reinterpret_cast<void*>(&GetNativeSystemInfo);
    kernel32->exports["SetThreadExecutionState"] = reinterpret_cast<void*>(&SetThreadExecutionState);
    builtin_locked(*mm, "ntdll.dll")->exports["RtlGetVersion"] = reinterpret_cast<void*>(&RtlGetVersion);
    return mm;
  }();
  return *m;
}

// Resolves symbolic links, "." and "..". The file must exist; on failure the result is empty,
// which callers have to test for.
std::string real_path(const std::string& path) {
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer)) return std::string();
  return buffer;
}

// The Linux path of a Windows path; relative names are taken from the
// program's folder.
std::string linux_path_of(const std::string& name) {
  // "plugins\a.dll" is relative, while a leading slash of either kind or a colon anywhere, as in
  // "C:\a.dll", sends the name through the drive path conversion. A ".." in a relative name is
  // kept here; LoadLibraryExA resolves it before comparing folders.
  bool relative = !name.empty() && name[0] != '\\' && name[0] != '/' && name.find(':') == std::string::npos;
  if (relative) {
    std::string p = name;
    for (char& c : p) {
      if (c == '\\') c = '/';
    }
    return std::string(program_folder_linux()) + "/" + p;
  }
  std::string path;
  std::u16string wide = platform_text::from_utf8(name);
  if (!windows_path_to_linux_n(wide.data(), wide.size(), &path)) return std::string();
  return path;
}

// stat follows symbolic links, so a link to a regular file counts as one, while a folder does not.
bool file_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "C:\a\b.dll" gives "C:\a" and "b.dll". A bare name gives an empty folder, which callers take as
// leave to search the built-in libraries.
void split_name(const std::string& name, std::string* folder, std::string* file) {
  size_t cut = name.find_last_of("\\/");
  if (cut == std::string::npos) {
    folder->clear();
    *file = name;
  } else {
    *folder = name.substr(0, cut);
    *file = name.substr(cut + 1);
  }
}

// A native library the program may run: a regular file owned by root or by
// the owner of the program's own file, which neither its group nor others
// may write. Its status goes to `st`.
bool native_file_trusted(int fd, struct stat* st) {
  // The questions are put to the descriptor, not the path, so the answers belong to the opened
  // file even if its name is given to another one later.
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) return false;
  if (st->st_mode & (S_IWGRP | S_IWOTH)) return false;
  struct stat program;
  // If the program's own file can't be examined the owner becomes 0, which leaves root as the one
  // accepted owner.
  uid_t owner = stat("/proc/self/exe", &program) == 0 ? program.st_uid : 0;
  return st->st_uid == 0 || st->st_uid == owner;
}

// Whether the loaded object was mapped from that file: the mapping that
// holds its dynamic section names the file's device and inode.
bool native_object_is_file(void* dl, const struct stat& st) {
  struct link_map* map = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return false;
  // The dynamic section lies inside the object's own mapping, so its address picks out the right
  // line of the maps file without comparing path names.
  uintptr_t dynamic = reinterpret_cast<uintptr_t>(map->l_ld);
  FILE* maps = fopen("/proc/self/maps", "re");
  if (!maps) return false;
  bool same = false;
  char line[4096];
  while (fgets(line, sizeof line, maps)) {
    unsigned long start = 0, end = 0, offset = 0, inode = 0;
    unsigned int dev_major = 0, dev_minor = 0;
    char perms[8];
    if (sscanf(line, "%lx-%lx %7s %lx %x:%x %lu", &start, &end, perms, &offset, &dev_major, &dev_minor, &inode) != 7) {
      continue;
    }
    // The end of a range is exclusive: with 1000-2000 the address 2000 belongs to the next
    // mapping.
    if (dynamic < start || dynamic >= end) continue;
    same = inode == st.st_ino && dev_major == major(st.st_dev) && dev_minor == minor(st.st_dev);
    break;
  }
  fclose(maps);
  return same;
}

// The handle is compared as a plain address and not read through, so a stale or made-up handle
// yields null. The caller holds the mutex and keeps it while using the record.
Module* lookup_locked(Modules& m, HMODULE handle) {
  Module* mod = static_cast<Module*>(handle);
  return m.live.count(mod) ? mod : nullptr;
}

}  // namespace

// Worked out once and kept for the life of the process, so the returned pointer stays valid.
// "/opt/app/prog" gives "/opt/app".
const char* program_folder_linux() {
  static std::string* folder = [] {
    std::string exe = real_path("/proc/self/exe");
    size_t cut = exe.find_last_of('/');
    return new std::string(cut == std::string::npos || cut == 0 ? std::string("") : exe.substr(0, cut));
  }();
  return folder->c_str();
}

// Creates the library's record if there is none and replaces an address already entered under that
// name. The library name is folded to lower case, but the entry point's name is case-sensitive.
void module_builtin_export(const char* module, const char* name, void* address) {
  if (!module || !name) return;
  Modules& m = modules();
  std::lock_guard<std::mutex> lock(m.mutex);
  builtin_locked(m, lower(module))->exports[name] = address;
}

// Removes the entry but not the library, which can still be loaded. The returned address can be
// handed to module_builtin_export to put the entry back.
void* module_builtin_unexport(const char* module, const char* name) {
  if (!module || !name) return nullptr;
  Modules& m = modules();
  std::lock_guard<std::mutex> lock(m.mutex);
  auto it = m.builtins.find(lower(module));
  if (it == m.builtins.end()) return nullptr;
  auto e = it->second->exports.find(name);
  if (e == it->second->exports.end()) return nullptr;
  void* address = e->second;
  it->second->exports.erase(e);
  return address;
}

HMODULE LoadLibraryExA(const char* name, HANDLE, DWORD flags) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string folder, file;
  split_name(name, &folder, &file);
  Modules& m = modules();
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    bool system_folder = strcasecmp(folder.c_str(), kSystemFolder) == 0;
    if (folder.empty() || system_folder) {
      auto it = m.builtins.find(lower(file));
      if (it != m.builtins.end()) {
        ++it->second->loads;
        return it->second;
      }
      // A name that spells out the system folder ends here, so it is not looked for on the disk; a
      // bare name goes on to the program's folder.
      if (system_folder) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
      }
    }
  }
  std::string path = linux_path_of(name);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // An existing ".dll" file wins. Otherwise the last four characters are swapped, so "filter.dll"
  // is tried as "filter.so".
  if (!file_exists(path) && path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".dll") == 0) {
    path = path.substr(0, path.size() - 4) + ".so";
  }
  if (!file_exists(path)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::string real = real_path(path);
  // The closing slash makes the comparison stop at a folder boundary: "/opt/app/" does not match
  // "/opt/app2/x.so". The resolved path is what gets compared, so a link inside the folder that
  // leads elsewhere is refused.
  std::string home = std::string(program_folder_linux()) + "/";
  if (real.empty() || real.compare(0, home.size(), home) != 0) {
    // Native code runs only from the program's own installation folder.
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  bool data = (flags & LOAD_LIBRARY_AS_DATAFILE) != 0;
  std::string key = (data ? "data:" : "") + real;
  // Held from the search to the insertion, so two threads loading the same file end up with one
  // record and a count of 2.
  std::lock_guard<std::mutex> lock(m.mutex);
  auto it = m.natives.find(key);
  if (it != m.natives.end()) {
    ++it->second->loads;
    return it->second;
  }
  void* dl = nullptr;
  if (!data) {
    // The file is opened and checked on its descriptor; once loaded, the
    // object in memory must be that very file (not one put in its place
    // meanwhile, nor an earlier file of the same name still loaded): it
    // must belong to root or to the program's owner, and nobody else may
    // write it.
    int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    struct stat checked;
    bool trusted = native_file_trusted(fd, &checked);
    close(fd);
    if (!trusted) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    // RTLD_NOW makes an unresolved symbol fail the load here rather than at a first call, and
    // RTLD_LOCAL keeps the library's symbols from being used to resolve others.
    dl = dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl && !native_object_is_file(dl, checked)) {
      dlclose(dl);
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    if (!dl) {
      SetLastError(193 /* ERROR_BAD_EXE_FORMAT */);
      return nullptr;
    }
  }
  Module* mod = new Module(data ? Module::Kind::data : Module::Kind::native, real, dl, 1);
  m.natives[key] = mod;
  m.live.insert(mod);
  return mod;
}

HMODULE LoadLibraryA(const char* name) { return LoadLibraryExA(name, nullptr, 0); }

BOOL FreeLibrary(HMODULE handle) {
  Modules& m = modules();
  std::lock_guard<std::mutex> lock(m.mutex);
  Module* mod = lookup_locked(m, handle);
  if (!mod) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (mod->kind != Module::Kind::native && mod->kind != Module::Kind::data) {
    if (mod->loads > 0) --mod->loads;
    return TRUE;  // built into the program: never unloaded
  }
  if (--mod->loads > 0) return TRUE;
  // The record does not store its key, which may carry the "data:" prefix, so the entry is found
  // by its value.
  for (auto it = m.natives.begin(); it != m.natives.end(); ++it) {
    if (it->second == mod) {
      m.natives.erase(it);
      break;
    }
  }
  // The address leaves the live set before the record is deleted, so a later call with the old
  // handle fails the lookup instead of reading freed memory.
  m.live.erase(mod);
  if (mod->dl) dlclose(mod->dl);
  delete mod;
  return TRUE;
}

// Looks a module up without raising its load count, so the result must not be paired with
// FreeLibrary. Native libraries are matched by file name alone, whatever folder was given, and
// data files are passed over.
HMODULE GetModuleHandleA(const char* name) {
  Modules& m = modules();
  std::lock_guard<std::mutex> lock(m.mutex);
  if (!name) return m.program;
  std::string folder, file;
  split_name(name, &folder, &file);
  std::string lname = lower(file);
  if (folder.empty() || strcasecmp(folder.c_str(), kSystemFolder) == 0) {
    auto it = m.builtins.find(lname);
    if (it != m.builtins.end()) return it->second;
  }
  for (auto& [key, mod] : m.natives) {
    if (mod->kind != Module::Kind::native) continue;
    size_t cut = mod->name.find_last_of('/');
    std::string base = lower(mod->name.substr(cut + 1));
    // Mirrors the swap made on loading: "filter.dll" also finds a loaded "filter.so".
    if (base == lname || (lname.size() > 4 && lname.compare(lname.size() - 4, 4, ".dll") == 0 &&
                          base == lname.substr(0, lname.size() - 4) + ".so")) {
      return mod;
    }
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE handle, const char* name) {
  if (!name) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  std::string symbol;
  // The pointer's value has to be tested before it is read as text, because a small value is a
  // number and not an address. Ordinal 7 becomes "ordinal_7".
  if (reinterpret_cast<uintptr_t>(name) <= 0xFFFF) {
    symbol = "ordinal_" + std::to_string(reinterpret_cast<uintptr_t>(name));
  } else {
    symbol = name;
  }
  Modules& m = modules();
  void* address = nullptr;
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    Module* mod = lookup_locked(m, handle);
    if (!mod) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    switch (mod->kind) {
      case Module::Kind::builtin: {
        auto it = mod->exports.find(symbol);
        if (it != mod->exports.end()) address = it->second;
        break;
      }
      case Module::Kind::native: address = dlsym(mod->dl, symbol.c_str()); break;
      case Module::Kind::program: {
        // A null name opens the program itself. Closing that handle drops one reference, and the
        // address stays valid because the program remains mapped.
        void* self = dlopen(nullptr, RTLD_NOW);
        if (self) {
          address = dlsym(self, symbol.c_str());
          dlclose(self);
        }
        break;
      }
      // A data record has a null dl, which glibc's dlsym would take as a search of the global
      // symbols, so it is kept away from dlsym and the call fails with ERROR_PROC_NOT_FOUND.
      case Module::Kind::data: break;
    }
  }
  if (!address) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(address);
}

DWORD GetModuleFileNameW(HMODULE handle, WCHAR* buffer, DWORD size) {
  std::u16string path;
  {
    Modules& m = modules();
    std::lock_guard<std::mutex> lock(m.mutex);
    Module* mod = handle ? lookup_locked(m, handle) : m.program;
    if (!mod) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    switch (mod->kind) {
      case Module::Kind::program: path = linux_path_to_windows(real_path("/proc/self/exe")); break;
      case Module::Kind::builtin: path = platform_text::from_utf8(std::string(kSystemFolder) + "\\" + mod->name); break;
      default: path = linux_path_to_windows(mod->name); break;
    }
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A path of 12 units with a size of 10 is cut to 9 units and a zero, and the result is 10. When
  // the path fits, the result leaves out the zero and so stays below size.
  if (path.size() + 1 > size) {
    std::memcpy(buffer, path.data(), (size - 1) * sizeof(WCHAR));
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(path.size());
}

namespace {

// The result has two meanings: the length without the zero after a copy, or the size needed with
// it when nothing was written. "C:\Windows" has 10 characters, so a size of 10 gives 11 and an
// untouched buffer, while 11 gives 10. The text is ASCII, so widening each character is enough for
// WCHAR.
template <class Char>
UINT copy_folder(const char* folder, Char* buffer, UINT size) {
  UINT n = static_cast<UINT>(std::strlen(folder));
  if (!buffer || size < n + 1) return n + 1;
  for (UINT i = 0; i <= n; ++i) buffer[i] = static_cast<Char>(folder[i]);
  return n;
}

}  // namespace

UINT GetSystemDirectoryA(char* buffer, UINT size) { return copy_folder(kSystemFolder, buffer, size); }
UINT GetWindowsDirectoryA(char* buffer, UINT size) { return copy_folder(kWindowsFolder, buffer, size); }
UINT GetWindowsDirectoryW(WCHAR* buffer, UINT size) { return copy_folder(kWindowsFolder, buffer, size); }

// Registry keys: RegistryKey, the program's one way into the registry, as a
// VarStore (values read and written as Vars by name, child keys entered
// along backslash-separated paths), with a stack of the keys it descended
// through; and the one-shot readers of the system reports and the resolver.
#pragma once

#include <cstdint>

#include "core/tw_collection.h"
#include "core/tw_stack.h"
#include "core/tw_var.h"
#include "core/tw_varstore.h"
#include "platform/registry.h"

// Flags of the RegistryKey operations (each reads only the bits that
// concern it).
constexpr unsigned kRegistryNoPush = 0x1;          // open: do not remember the current key
constexpr unsigned kRegistryRequired = 0x2;        // read: a missing value is fatal
constexpr unsigned kRegistryReadOnly = 0x4;        // existence test: read access only
constexpr unsigned kRegistryEmptyDeletes = 0x8;    // write: an empty Var deletes the value
constexpr unsigned kRegistryShowError = 0x10;      // open: show a failure in a "Registry Error" box
constexpr unsigned kRegistryOpenOnly = 0x40;       // open: never create
constexpr unsigned kRegistryAsBinary = 0x80;       // write: text as REG_BINARY
constexpr unsigned kRegistryAsExpandable = 0x100;  // write: text as REG_EXPAND_SZ
// create: no security descriptor of its own. Every key takes the store's
// protection (private to the user), so this changes nothing.
constexpr unsigned kRegistryDefaultSecurity = 0x800;
constexpr unsigned kRegistryWide = 0x1000;        // names and texts in UTF-16
constexpr unsigned kRegistryKeepZero = 0x2000;    // read: keep a text's terminating zero
constexpr unsigned kRegistryIfMissing = 0x8000;   // write: only when the value does not exist yet
constexpr unsigned kRegistryCreateNew = 0x10000;  // open: fail when the key exists

// Access masks the program opens keys with.
constexpr REGSAM kRegistryReadAccess = 0x20009;   // read control, query values, enumerate sub-keys
constexpr REGSAM kRegistryWriteAccess = 0x2000F;  // that plus set value and create sub-key

// Results of RegistryKey::open and its twins (0 is false).
constexpr int kRegistryOpenFailed = 0;
constexpr int kRegistryOpenedExisting = 1;
constexpr int kRegistryOpenedNew = 2;
// Results of RegistryKey::value_delete.
constexpr int kRegistryValueDeleted = 1;
constexpr int kRegistryValueMissing = 2;
constexpr int kRegistryDeleteFailed = 3;

class RegistryKey : public VarStore {
 public:
  HKEY key = nullptr;
  // The open key's full path as UTF-16: root name, backslash, sub-key path,
  // ending with a backslash ("HKEY_CURRENT_USER\Software\X\").
  String key_path;
  Stack<HKEY> parent_keys;
  Stack<String> parent_paths;

  RegistryKey() = default;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() override { close_all(); }

  // ---- VarStore ----
  // Writing: var_write (name, value, 0); reading: value_read (name, value, 0).
  bool exchange(const char* name, Var& value) override;
  // The registry has no single root: paths are relative to the open key.
  bool go_to_root() override { return false; }
  // Closes the open key; the key opened before it becomes the open key.
  void close() override;
  // open_child: creating for writing (kRegistryWriteAccess), open only for
  // reading (kRegistryReadAccess).
  bool enter(const char* part) override;

  // ---- Opening and closing: kRegistryOpenFailed (the Windows error is the
  // thread's last error), kRegistryOpenedExisting or kRegistryOpenedNew ----
  int open_w(HKEY root, const char16_t* sub_key, unsigned flags, REGSAM access);
  // The sub-key in the ANSI code page.
  int open(HKEY root, const char* sub_key, unsigned flags, REGSAM access);
  // Relative to the open key; ERROR_INVALID_HANDLE when none is open.
  int open_child(const char* sub_key, unsigned flags, REGSAM access);
  // A path that names its root: "\HKCU\Software\X", "\HKEY_CURRENT_USER\Software",
  // "\HKLM"; prefixes ignore case. ERROR_BAD_PATHNAME when no root matches.
  int open_path(const char* path, unsigned flags, REGSAM access);
  void close_all();

  // The key path in the ANSI code page, "?" for characters it lacks.
  void path_get(String* out) const;
  // With kRegistryShowError and a text for the last error: shows it in a
  // "Registry Error" box and returns true.
  bool error_show(unsigned flags) const;

  // ---- Reading (every reader needs an open key, else ERROR_INVALID_HANDLE) ----
  // Texts (REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_MULTI_SZ, and anything over
  // 32 bytes) become text Vars, REG_DWORD an integer, REG_QWORD a large
  // integer; values over 1 MiB are refused.
  bool value_read(const char* name, Var* out, unsigned flags);
  bool value_read_w(const char16_t* name, Var* out, unsigned flags);
  // The value's text (UTF-16 with kRegistryWide), or the default text.
  String* string_get(String* out, const char* name, const char* fallback, unsigned flags);
  bool text_read_w(const char16_t* name, String* out, unsigned flags);
  bool bool_read(const char* name, bool fallback, unsigned flags);
  int int_read(const char* name, int fallback, unsigned flags);
  bool value_exists(const char* name);
  bool value_exists_w(const char16_t* name);
  // Adds the name of every sub-key to names; returns how many. The last
  // error is 0 when the walk ended normally.
  int subkeys_enumerate(Collection<String>* names);

  // ---- Reading in one call (a key of their own, opened, read, closed) ----
  // False when the key cannot be opened; the key is never created.
  static bool text_read_at(HKEY root, const char* key_name, const char* value_name, String* out, unsigned flags);
  static bool bool_read_at(HKEY root, const char* key_name, const char* value_name, bool fallback, unsigned flags);
  // The key path and the value name joined by a backslash ("A\B\Value";
  // "A\B\" is B's default value); the default text when it cannot be read.
  static String* text_read_path(String* out, HKEY root, const char* key_and_value, const char* fallback,
                                unsigned flags);

  // ---- Writing ----
  bool value_write(const char* name, DWORD type, const void* data, int size, unsigned flags);
  bool value_write_w(const char16_t* name, DWORD type, const void* data, int size, unsigned flags);
  // Large integers as REG_QWORD, other integers as REG_DWORD, everything else
  // as text without its terminating zero; a null Var (or an empty one with
  // kRegistryEmptyDeletes) deletes the value.
  bool var_write(const char* name, const Var& value, unsigned flags);
  // kRegistryValueDeleted; kRegistryValueMissing when it did not exist or no
  // key is open; kRegistryDeleteFailed for another failure.
  int value_delete(const char* name);
  [[noreturn]] void required_key_fail(const char* name) const;
};

// Whether the key exists (read access with kRegistryReadOnly, else all
// access); an empty sub-key is ERROR_INVALID_PARAMETER.
bool registry_key_exists_w(HKEY root, const char16_t* sub_key, unsigned flags);

// ---- Probes ----
// The browser's version ("svcVersion", else "Version"); empty when none.
void browser_version_get(String* out);
// The word processor's version number, and its release name when known.
void word_version_get(String* out, String* release);
// The Windows release id ("ReleaseId"); empty when none.
void windows_release_id_get(String* out, unsigned flags);
// The description of a file type ("txt", ".TXT"): the registry's name for
// it, else "TXT File". Remembered for the process; the pointer stays valid.
const String* file_type_description_get(const char16_t* extension);
// Whether the program runs in a remote session; computed once.
bool is_remote_session();
// Whether Windows is in tablet mode; computed once.
bool is_tablet_mode();

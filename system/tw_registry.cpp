/*
 * Reads, writes and lists registry keys through an object that holds one open key, its readable
 * path, and stacks of the parents it was opened from, so that closing a child returns to its
 * parent. Value reads meet in value_query, which turns the stored type into a Var; the typed
 * readers convert that Var or use a fallback. Writes go the other way, with var_write choosing the
 * registry type from the Var. Failed opens, reads and writes leave their reason in the last error.
 * The free functions at the end read fixed keys for facts about the system, and some keep their
 * answer for the life of the process.
 */
#include "system/tw_registry.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/tw_fatal.h"
#include "core/tw_hashtable.h"
#include "core/tw_product.h"
#include "platform/kernel.h"
#include "system/tw_codepage.h"
#include "system/tw_error_text.h"

namespace {

// The largest value the readers take.
constexpr DWORD kValueSizeLimit = 1048576;

// The error box of a failed open. There is no window system to show it on
// yet, and headless nobody could answer it: the caption and the text go to
// standard error, as the platform's headless message boxes do.
void registry_error_box(const String& text) {
  std::fprintf(stderr, "Registry Error\n%s\n", text.c_str());
  std::fflush(stderr);
}

// This system has no Terminal Services sessions: no remote-session metric is
// ever set, and the process runs in the console session, 0.
int remote_session_metric() { return 0; }
uint32_t process_session_id() { return 0; }

// The names of the five roots that give a key path its beginning.
const char16_t* root_path_name(HKEY root) {
  if (root == HKEY_CLASSES_ROOT) return u"HKEY_CLASSES_ROOT\\";
  if (root == HKEY_CURRENT_USER) return u"HKEY_CURRENT_USER\\";
  if (root == HKEY_LOCAL_MACHINE) return u"HKEY_LOCAL_MACHINE\\";
  if (root == HKEY_USERS) return u"HKEY_USERS\\";
  if (root == HKEY_CURRENT_CONFIG) return u"HKEY_CURRENT_CONFIG\\";
  // Other handles, such as a key that is already open, have no name here; open_w then extends the
  // path it already holds.
  return nullptr;
}

// The names carry no backslashes: after_prefix checks the leading one, and open_path checks what
// follows the name.
struct RootName {
  HKEY root;
  const char* long_name;
  const char* short_name;
};

// The roots of rooted paths, in their search order.
const RootName* root_names(int* count) {
  static const RootName names[] = {
      {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "HKLM"},   {HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "HKCU"},
      {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT", "HKCR"},     {HKEY_USERS, "HKEY_USERS", "HKU"},
      {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG", "HKCC"}, {HKEY_DYN_DATA, "HKEY_DYN_DATA", "HKDD"},
  };
  *count = static_cast<int>(sizeof names / sizeof names[0]);
  return names;
}

// The rest of path after a backslash and the name, when path begins so
// (ignoring case); null otherwise.
const char* after_prefix(const char* path, const char* name) {
  if (path[0] != '\\') return nullptr;
  size_t n = std::strlen(name);
  // The match may end in the middle of a longer word: "\HKLMX" with "HKLM" gives "X". Callers must
  // therefore look at the first character of the result.
  return strncasecmp(path + 1, name, n) == 0 ? path + 1 + n : nullptr;
}

// A null or empty text and a failed conversion all leave out empty, so callers need no check of
// their own.
void widen_ansi(const char* text, String* out) {
  if (!text || !*text) {
    out->free();
    return;
  }
  if (!multibyte_to_wide(text, INT_MAX, out, -1)) out->free();
}

// Text values lose one terminating zero unless the caller keeps it.
void terminator_trim(DWORD type, String* text, bool wide, unsigned flags) {
  // Binary data and REG_MULTI_SZ keep their zeros, since there they belong to the data.
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || (flags & kRegistryKeepZero)) return;
  if (wide) {
    int n = text->length_wide();
    // Lengths count bytes. "ab" stored with its zero is 6 bytes, 3 units, and is cut to 4 bytes;
    // an odd length is no whole number of UTF-16 units and is left alone.
    if (text->length % 2 == 0 && n > 0 && text->w_str()[n - 1] == 0) text->set_length(text->length - 2);
  } else if (text->length > 0 && text->data[text->length - 1] == 0) {
    text->set_length(text->length - 1);
  }
}

// The common reader: name8 through RegQueryValueExA, or name16 through
// RegQueryValueExW (texts then arrive as UTF-16).
bool value_query(HKEY key, const char* name8, const char16_t* name16, Var* out, unsigned flags,
                 const RegistryKey* fatal) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // A non-null name16 selects the wide call, so exactly one of the two names is used for the
  // query.
  bool wide = name16 != nullptr;
  auto query = [&](BYTE* data, DWORD* size, DWORD* type) {
    return wide ? RegQueryValueExW(key, name16, nullptr, type, data, size)
                : RegQueryValueExA(key, name8, nullptr, type, data, size);
  };
  // Numbers and short texts fit here and need a single query. The alignment lets the bytes be read
  // as char16_t further down.
  alignas(8) BYTE buffer[32];
  DWORD type = REG_NONE;
  DWORD size = sizeof buffer;
  LONG r = query(buffer, &size, &type);
  // The limit is tested before anything is allocated, so a huge stored value cannot force a huge
  // buffer. Exactly 1048576 bytes still pass; one more is refused.
  if ((r == ERROR_SUCCESS || r == ERROR_MORE_DATA) && size > kValueSizeLimit) {
    SetLastError(ERROR_MORE_DATA);
    return false;
  }
  // The first query has set size to what the value needs, so the second one reads straight into
  // the text of out.
  if (r == ERROR_MORE_DATA) {
    out->reset();
    String* text = wide ? out->wide_string_begin() : out->string_begin();
    if (size == 0) return true;
    if (!text->set_length_nothrow(static_cast<int>(size))) {
      out->reset();
      SetLastError(ERROR_OUTOFMEMORY);
      return false;
    }
    DWORD got = size;
    r = query(reinterpret_cast<BYTE*>(text->data), &got, &type);
    // The value can change between the two queries, so the second result is checked again. On
    // failure out is reset and does not keep a half-filled text.
    if (r != ERROR_SUCCESS || got > size) {
      out->reset();
      SetLastError(r != ERROR_SUCCESS ? r : ERROR_MORE_DATA);
      return false;
    }
    // The value may have become shorter since the first query; the text is cut to the bytes really
    // received.
    text->set_length(static_cast<int>(got));
    terminator_trim(type, text, wide, flags);
    return true;
  }
  if (r != ERROR_SUCCESS) {
    SetLastError(r);
    // Only a missing value or a bad key is fatal; other errors, such as denied access, are just
    // reported. value_read_w passes no fatal object, so kRegistryRequired has no effect there.
    if (fatal && (flags & kRegistryRequired) && (r == ERROR_FILE_NOT_FOUND || r == ERROR_BADKEY)) {
      fatal->required_key_fail(name8);
    }
    return false;
  }
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_BINARY:
    case REG_MULTI_SZ:
      if (wide) {
        // set_wide is given units, not bytes: 12 bytes are 6 units.
        out->set_wide(reinterpret_cast<const char16_t*>(buffer), static_cast<int>(size / 2));
      } else {
        out->set_bytes(buffer, static_cast<int>(size));
      }
      terminator_trim(type, &out->text, wide, flags);
      return true;
    case REG_DWORD:
      // A number is taken only with its exact size; otherwise the read ends in ERROR_INVALID_DATA
      // below. The bytes are read as signed, so a stored 0xFFFFFFFF comes back as -1.
      if (size == 4) {
        int32_t v;
        std::memcpy(&v, buffer, 4);
        out->set_int(v);
        return true;
      }
      break;
    case REG_QWORD:
      if (size == 8) {
        int64_t v;
        std::memcpy(&v, buffer, 8);
        out->set_int64(v);
        return true;
      }
      break;
    default: break;
  }
  SetLastError(ERROR_INVALID_DATA);
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// VarStore

bool RegistryKey::exchange(const char* name, Var& value) {
  // The writing member picks the direction, so one piece of code that exchanges its values can
  // both save and load them.
  return writing ? var_write(name, value, 0) : value_read(name, &value, 0);
}

// Writing creates a missing child, while reading opens existing ones only. A successful enter
// remembers the parent, so it has to be matched by a close().
bool RegistryKey::enter(const char* part) {
  return writing ? open_child(part, 0, kRegistryWriteAccess) != kRegistryOpenFailed
                 : open_child(part, kRegistryOpenOnly, kRegistryReadAccess) != kRegistryOpenFailed;
}

// ---------------------------------------------------------------------------
// Opening and closing

int RegistryKey::open_w(HKEY root, const char16_t* sub_key, unsigned flags, REGSAM access) {
  if (!root) {
    SetLastError(ERROR_INVALID_PARAMETER);
    error_show(flags);
    return kRegistryOpenFailed;
  }
  if (!sub_key) sub_key = u"";
  // An existing key is refused without an error box, even with kRegistryShowError. An empty
  // sub_key passes this test, because registry_key_exists_w answers false for it.
  if ((flags & kRegistryCreateNew) && registry_key_exists_w(root, sub_key, kRegistryReadOnly)) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return kRegistryOpenFailed;
  }
  // The handle stays local until the open has succeeded, so a failure leaves the current key, its
  // path and the parents untouched.
  HKEY opened = nullptr;
  // RegOpenKeyExW reports no disposition; the preset makes a plain open count as an existing key.
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  LONG r;
  if (flags & kRegistryOpenOnly) {
    r = RegOpenKeyExW(root, sub_key, 0, access, &opened);
  } else {
    // New keys take the protection of the store they live in, which is the
    // user's alone; no key is opened to other users.
    char16_t no_class[1] = {0};
    r = RegCreateKeyExW(root, sub_key, 0, no_class, REG_OPTION_NON_VOLATILE, access, nullptr, &opened, &disposition);
  }
  if (r != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(r));
    error_show(flags);
    return kRegistryOpenFailed;
  }
  if (!(flags & kRegistryNoPush)) {
    // Both stacks grow together, because close() tests only the count of parent_keys and then pops
    // from both. The first open pushes a null key, which brings the object back to its closed
    // state later.
    parent_keys.push(key);
    parent_paths.push(key_path);
  }
  key = opened;
  // A predefined root starts the path afresh, while a child extends it: HKEY_CURRENT_USER with
  // "Software\App" gives "HKEY_CURRENT_USER\Software\App\", and the child "Recent" then gives
  // "HKEY_CURRENT_USER\Software\App\Recent\". The path must end in one backslash so that the next
  // part can be appended directly.
  if (const char16_t* name = root_path_name(root)) key_path.assign_wide(name);
  key_path.append_wide(sub_key);
  int n = key_path.length_wide();
  if (n == 0 || key_path.w_str()[n - 1] != u'\\') key_path.append_wchar(u'\\');
  return disposition == REG_CREATED_NEW_KEY ? kRegistryOpenedNew : kRegistryOpenedExisting;
}

int RegistryKey::open(HKEY root, const char* sub_key, unsigned flags, REGSAM access) {
  String wide;
  widen_ansi(sub_key, &wide);
  return open_w(root, wide.w_str(), flags, access);
}

// The current key serves as the root of the open. Its handle stays open on the parent stack until
// the child is closed.
int RegistryKey::open_child(const char* sub_key, unsigned flags, REGSAM access) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return kRegistryOpenFailed;
  }
  return open(key, sub_key, flags, access);
}

int RegistryKey::open_path(const char* path, unsigned flags, REGSAM access) {
  if (!path) path = "";
  int count = 0;
  const RootName* names = root_names(&count);
  HKEY root = nullptr;
  const char* rest = nullptr;
  // "\HKLM\..." first, then a bare "\HKLM", then the long names.
  for (int i = 0; i < count && !root; ++i) {
    // For "\HKLM\Software\App" after is "\Software\App" and rest becomes "Software\App". Requiring
    // the backslash keeps "\HKLMX\App" from matching HKLM.
    const char* after = after_prefix(path, names[i].short_name);
    if (after && *after == '\\') {
      root = names[i].root;
      rest = after + 1;
    }
  }
  for (int i = 0; i < count && !root; ++i) {
    const char* after = after_prefix(path, names[i].short_name);
    if (after && *after == 0) {
      root = names[i].root;
      // rest points at the ending zero, an empty sub key, so the root itself is opened.
      rest = after;
    }
  }
  for (int i = 0; i < count && !root; ++i) {
    const char* after = after_prefix(path, names[i].long_name);
    if (!after) continue;
    // No long name is the beginning of another, so once one has matched without a proper end, no
    // later entry can fit and the search may stop.
    if (*after != 0 && *after != '\\') break;  // "\HKEY_CURRENT_USERX"
    root = names[i].root;
    rest = *after ? after + 1 : after;
  }
  if (!root) {
    // A path without the leading backslash, such as "HKLM\Software", ends here too, since
    // after_prefix demands it.
    SetLastError(ERROR_BAD_PATHNAME);
    return 0;
  }
  return open(root, rest, flags, access);
}

void RegistryKey::close() {
  if (key) RegCloseKey(key);
  key = nullptr;
  // The parent's handle was never closed, so it can be used again at once, together with its path.
  if (parent_keys.count > 0) {
    key = parent_keys.pop_last_value();
    parent_paths.pop_last(key_path);
  } else {
    key_path.free();
  }
}

void RegistryKey::close_all() {
  while (parent_keys.count > 0) close();
  // A key opened without remembering its parent is closed too.
  if (key) close();
}

// This only opens and never creates. Without kRegistryReadOnly it asks for full access, so a key
// that the user may only read then gives false.
bool registry_key_exists_w(HKEY root, const char16_t* sub_key, unsigned flags) {
  if (!sub_key || !*sub_key) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  HKEY opened = nullptr;
  LONG r = RegOpenKeyExW(root, sub_key, 0, (flags & kRegistryReadOnly) ? KEY_READ : KEY_ALL_ACCESS, &opened);
  if (r != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(r));
    return false;
  }
  RegCloseKey(opened);
  return true;
}

void RegistryKey::path_get(String* out) const {
  if (!wide_string_to_multibyte(key_path, out, -1, "?", 0)) out->free();
}

bool RegistryKey::error_show(unsigned flags) const {
  if (!(flags & kRegistryShowError)) return false;
  DWORD error = GetLastError();
  String text = last_error_text();
  // Fetching the text may disturb the last error; it is put back so that the caller of the failed
  // open still finds the reason.
  SetLastError(error);
  if (text.is_empty()) return false;
  registry_error_box(text);
  return true;
}

// ---------------------------------------------------------------------------
// Reading

bool RegistryKey::value_read(const char* name, Var* out, unsigned flags) {
  if (flags & kRegistryWide) {
    String wide;
    widen_ansi(name, &wide);
    // The narrow name goes along although the query uses the wide one, because required_key_fail
    // prints it.
    return value_query(key, name, wide.w_str(), out, flags, this);
  }
  return value_query(key, name ? name : "", nullptr, out, flags, this);
}

bool RegistryKey::value_read_w(const char16_t* name, Var* out, unsigned flags) {
  return value_query(key, nullptr, name ? name : u"", out, flags, nullptr);
}

// out is filled in either case, with the value as text or with the fallback, and is returned for
// use in an expression. With kRegistryWide both are UTF-16, so the encoding does not depend on
// whether the value was found.
String* RegistryKey::string_get(String* out, const char* name, const char* fallback, unsigned flags) {
  Var v;
  bool wide = (flags & kRegistryWide) != 0;
  if (value_read(name, &v, flags)) {
    if (wide) {
      v.format_into_wide(out);
    } else {
      v.format_into(out);
    }
  } else if (wide) {
    widen_ansi(fallback, out);
  } else {
    out->assign_cstr(fallback ? fallback : "");
  }
  return out;
}

// On failure out keeps what it held before.
bool RegistryKey::text_read_w(const char16_t* name, String* out, unsigned flags) {
  Var v;
  if (!value_read_w(name, &v, flags)) return false;
  v.format_into_wide(out);
  return true;
}

bool RegistryKey::bool_read(const char* name, bool fallback, unsigned flags) {
  Var v;
  // The fallback stands in for every failed read, not just for a missing value.
  return value_read(name, &v, flags) ? v.to_bool() : fallback;
}

int RegistryKey::int_read(const char* name, int fallback, unsigned flags) {
  Var v;
  return value_read(name, &v, flags) ? v.to_int() : fallback;
}

bool RegistryKey::value_exists(const char* name) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // With no buffers given, the call only tells whether the value is there and copies nothing.
  return RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool RegistryKey::value_exists_w(const char16_t* name) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Names are added to what the collection already holds. The count alone does not tell a complete
// list from a broken-off one: the last error is 0 after the regular end and holds the reason
// otherwise.
int RegistryKey::subkeys_enumerate(Collection<String>* names) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  char buffer[200];
  int added = 0;
  for (DWORD index = 0;; ++index) {
    LONG r = RegEnumKeyA(key, index, buffer, 199);
    if (r != ERROR_SUCCESS) {
      SetLastError(r == ERROR_NO_MORE_ITEMS ? 0 : static_cast<DWORD>(r));
      break;
    }
    names->add(String(buffer));
    ++added;
  }
  return added;
}

// The one-call readers open existing keys only: a read never leaves a new,
// empty key behind.
bool RegistryKey::text_read_at(HKEY root, const char* key_name, const char* value_name, String* out, unsigned flags) {
  RegistryKey k;
  if (!k.open(root, key_name, kRegistryOpenOnly, kRegistryReadAccess)) return false;
  // A missing value gives an empty out and still counts as success; false means that the key could
  // not be opened.
  k.string_get(out, value_name, "", flags);
  k.close();
  return true;
}

bool RegistryKey::bool_read_at(HKEY root, const char* key_name, const char* value_name, bool fallback, unsigned flags) {
  RegistryKey k;
  if (!k.open(root, key_name, kRegistryOpenOnly, kRegistryReadAccess)) return false;
  bool result = k.bool_read(value_name, fallback, flags);
  k.close();
  return result;
}

String* RegistryKey::text_read_path(String* out, HKEY root, const char* key_and_value, const char* fallback,
                                    unsigned flags) {
  const char* text = key_and_value ? key_and_value : "";
  // The last backslash parts key from value: "Word.Application\CurVer\" gives the key
  // "Word.Application\CurVer" and an empty value name, which stands for the key's default value.
  const char* slash = std::strrchr(text, '\\');
  if (slash) {
    String key_name(text, static_cast<int>(slash - text));
    if (text_read_at(root, key_name.c_str(), slash + 1, out, flags)) return out;
  }
  if (flags & kRegistryWide) {
    widen_ansi(fallback, out);
  } else {
    out->assign_cstr(fallback ? fallback : "");
  }
  return out;
}

// ---------------------------------------------------------------------------
// Writing

bool RegistryKey::value_write(const char* name, DWORD type, const void* data, int size, unsigned flags) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // A value that is already there counts as success and keeps its old data.
  if ((flags & kRegistryIfMissing) && value_exists(name)) return true;
  LONG r = RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size < 0 ? 0 : size));
  SetLastError(static_cast<DWORD>(r));
  return r == ERROR_SUCCESS;
}

bool RegistryKey::value_write_w(const char16_t* name, DWORD type, const void* data, int size, unsigned flags) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if ((flags & kRegistryIfMissing) && value_exists_w(name)) return true;
  LONG r = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size < 0 ? 0 : size));
  SetLastError(static_cast<DWORD>(r));
  return r == ERROR_SUCCESS;
}

bool RegistryKey::var_write(const char* name, const Var& value, unsigned flags) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // A null Var is stored as the absence of the value. With kRegistryEmptyDeletes an empty one is
  // treated the same way.
  if (value.type == kVarNull || ((flags & kRegistryEmptyDeletes) && value.is_empty())) {
    value_delete(name);
    return true;
  }
  // This test comes before the 32-bit branch so that 64-bit values keep their width: 5000000000
  // would not fit the 4 bytes of a REG_DWORD.
  if (value.type == kVarInt64 || value.type == kVarUint64) {
    int64_t v = value.integer;
    return value_write(name, REG_QWORD, &v, 8, flags);
  }
  if (value.storage == kVarStorageInteger) {
    int32_t v = value.to_int();
    return value_write(name, REG_DWORD, &v, 4, flags);
  }
  // kRegistryAsBinary wins over kRegistryAsExpandable. Both concern texts only, as numbers have
  // returned above.
  DWORD type = (flags & kRegistryAsBinary) ? REG_BINARY : (flags & kRegistryAsExpandable) ? REG_EXPAND_SZ : REG_SZ;
  String text;
  if (flags & kRegistryWide) {
    String wide_name;
    widen_ansi(name, &wide_name);
    value.format_into_wide(&text);
    return value_write_w(wide_name.w_str(), type, text.data, text.length, flags);
  }
  value.format_into(&text);
  return value_write(name, type, text.data, text.length, flags);
}

// A missing value is told apart from a failed deletion. Without an open key the result is also
// kRegistryValueMissing, with ERROR_INVALID_HANDLE as the last error.
int RegistryKey::value_delete(const char* name) {
  if (!key) {
    SetLastError(ERROR_INVALID_HANDLE);
    return kRegistryValueMissing;
  }
  LONG r = RegDeleteValueA(key, name);
  SetLastError(static_cast<DWORD>(r));
  if (r == ERROR_SUCCESS) return kRegistryValueDeleted;
  return r == ERROR_FILE_NOT_FOUND ? kRegistryValueMissing : kRegistryDeleteFailed;
}

void RegistryKey::required_key_fail(const char* name) const {
  String path;
  path_get(&path);
  // The path ends in a backslash, so the value name can follow it without a separator.
  fatal_error_raise_formatted(
      "The following registry key is required by %s, but is invalid or does not exist:\n\n%s%s\n\nIf you have "
      "tried moving this program to a different computer by copying files, this will not work.  This program "
      "must be reinstalled.",
      kProductName, path.c_str(), name ? name : "");
}

// ---------------------------------------------------------------------------
// Probes

void browser_version_get(String* out) {
  out->free();
  RegistryKey k;
  if (k.open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", kRegistryOpenOnly, kRegistryReadAccess) !=
      kRegistryOpenedExisting) {
    return;
  }
  k.string_get(out, "svcVersion", "", 0);
  // The empty fallback makes a missing svcVersion look like an empty one, and either leads to
  // Version.
  if (out->is_empty()) k.string_get(out, "Version", "", 0);
}

void word_version_get(String* out, String* release) {
  RegistryKey::text_read_path(out, HKEY_CLASSES_ROOT, "Word.Application\\CurVer\\", "", 0);
  const char* dot = std::strrchr(out->c_str(), '.');
  // Keeps what follows the last dot: "Word.Application.16" becomes "16", which the table below
  // turns into "2016".
  if (dot) out->keep_range(static_cast<int>(dot + 1 - out->c_str()), INT_MAX);
  if (!release) return;
  static const char* const kReleases[][2] = {{"7", "97"},    {"8", "98"},    {"9", "2000"},
                                             {"10", "XP"},   {"11", "2003"}, {"12", "2007"},
                                             {"14", "2010"}, {"15", "2013"}, {"16", "2016"}};
  // A number that is not in the table leaves release as the caller passed it.
  for (const auto& r : kReleases) {
    if (std::strcmp(out->c_str(), r[0]) == 0) {
      release->assign_cstr(r[1]);
      return;
    }
  }
}

void windows_release_id_get(String* out, unsigned flags) {
  if (!RegistryKey::text_read_at(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion", "ReleaseId",
                                 out, flags | kRegistryOpenOnly)) {
    out->free();
  }
}

const String* file_type_description_get(const char16_t* extension) {
  static const String empty;
  if (!extension || !*extension) return &empty;
  String type_key;
  if (extension[0] != u'.') type_key.append_wchar(u'.');
  type_key.append_wide(extension);
  // "png", ".png" and ".PNG" all become ".PNG" and share one entry of the table.
  type_key.to_upper_wide();
  static HashTable<String, String> known;
  if (known.chain_count() == 0) known.reserve(100);
  if (const String* found = known.get(type_key)) return found;

  String description;
  RegistryKey k;
  // The lookup takes two steps: the default value of the extension's key names a type, and the
  // default value of that type's key is the description. If either is missing or empty, the text
  // is built from the extension.
  if (k.open_w(HKEY_CLASSES_ROOT, type_key.w_str(), kRegistryOpenOnly, kRegistryReadAccess)) {
    String type_name;
    if (k.text_read_w(u"", &type_name, 0) && !type_name.is_empty()) {
      k.close();
      if (k.open_w(HKEY_CLASSES_ROOT, type_name.w_str(), kRegistryOpenOnly, kRegistryReadAccess)) {
        String text;
        if (k.text_read_w(u"", &text, 0) && !text.is_empty()) description.take(text);
      }
    }
  }
  k.close_all();
  if (description.is_empty()) {
    // Skips the dot: ".DULM" gives "DULM File".
    description.assign_wide(type_key.w_str() + 1);
    description.append_wide(u" File");
  }
  // Built texts are kept as well, so a type registered later is not noticed while the process
  // runs.
  known.set(type_key, description);
  // The pointer must come from the table, since description ends with this call. The table keeps
  // ownership and the caller must not free it.
  return known.get(type_key);
}

bool is_remote_session() {
  // Worked out on the first call and then kept. With the metric and the session both 0, it ends at
  // the second test without reading the registry.
  static const bool remote = [] {
    if (remote_session_metric() != 0) return true;
    uint32_t session = process_session_id();
    if (session == 0) return false;
    RegistryKey k;
    if (!k.open(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Terminal Server\\", kRegistryOpenOnly,
                kRegistryReadAccess)) {
      return false;
    }
    int glass = k.int_read("GlassSessionId", -1, 0);
    // -1 stands for a missing value and counts as local; otherwise the session is remote when its
    // number differs from the stored one.
    return glass != -1 && static_cast<uint32_t>(glass) != session;
  }();
  return remote;
}

bool is_tablet_mode() {
  // Read once, so a later change of the mode is not seen by this process.
  static const bool tablet =
      RegistryKey::bool_read_at(HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ImmersiveShell",
                                "TabletMode", false, kRegistryOpenOnly);
  return tablet;
}

// INI files: the profile-API wrappers, IniFile and IniStore.
#include "storage/tw_ini.h"

#include <climits>
#include <cstring>

#include "core/tw_parse.h"
#include "platform/profile.h"
#include "storage/tw_file.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"
#include "system/tw_codepage.h"

namespace {

// Room for a value read: 4095 characters and the terminator.
constexpr int kValueBufferSize = 4096;

// The default that marks a missing key: eight private-use characters that
// no setting holds.
constexpr char16_t kMissingSentinel[] = u"\uE7A1\uE2F6\uE05C\uE8B3\uE611\uE4D9\uE7C2\uE3E8";
// Must equal the number of characters in kMissingSentinel without its terminator, since
// ini_string_get_w compares both the length and the bytes.
constexpr int kSentinelLength = 8;

// A null text widens to an empty one, so callers that must tell the two apart go through
// wide_or_null instead.
String widen(const char* text) {
  String wide;
  multibyte_to_wide(text ? text : "", INT_MAX, &wide, -1);
  return wide;
}

// A null text stays null (the profile API tells null from empty).
const char16_t* wide_or_null(const char* text, String* storage) {
  if (!text) return nullptr;
  *storage = widen(text);
  // The pointer refers to the text held in storage, so storage has to outlive the call the pointer
  // is passed to.
  return storage->w_str();
}

// The result is built apart and moved in last, so out is not touched until the conversion is done.
void narrow(const String& wide, String* out) {
  String result;
  wide_to_multibyte(wide.w_str(), wide.length_wide(), &result, -1, "?", 1);
  *out = std::move(result);
}

// The UTF-16 file name; an empty one is "WIN.INI".
String wide_file(const String& file) {
  String wide;
  path_to_wide(file, &wide);
  if (wide.is_empty()) wide.assign_wide(u"WIN.INI");
  return wide;
}

const char16_t* file_or_default(const char16_t* file) { return file && *file ? file : u"WIN.INI"; }

bool is_trim_char(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The bytes [begin, end) without blanks, tabs, CR and LF at either end.
void trimmed_range(const char* text, int* begin, int* end) {
  while (*begin < *end && is_trim_char(text[*begin])) ++*begin;
  while (*end > *begin && is_trim_char(text[*end - 1])) --*end;
}

// Only the 26 ASCII capitals change ('A' 65 becomes 97). Bytes from 128 up stay as they are, so
// names that differ in the case of an accented letter remain different.
void ascii_lower(String* s) {
  for (int i = 0; i < s->length; ++i) {
    char c = s->data[i];
    if (c >= 'A' && c <= 'Z') s->data[i] = static_cast<char>(c + 32);
  }
}

// A null text gives the range 0 to 0, for which trimmed_range reads no byte.
String trimmed(const char* text) {
  int begin = 0, end = text ? static_cast<int>(std::strlen(text)) : 0;
  trimmed_range(text, &begin, &end);
  return String(text + begin, end - begin);
}

// Both storing and looking up a section go through this key, so "[ Main ]" in a file is found as
// "main". Changing it for one side only would make sections unreachable.
String section_key(const char* name) {
  String key = trimmed(name);
  ascii_lower(&key);
  return key;
}

// "globals.ini" in the framework's user folder.
void globals_ini_path(String* out) { path_join(out, user_folder_get().c_str(), "globals.ini"); }

}  // namespace

// ---------------------------------------------------------------------------
// Profile-API wrappers

void ini_string_get_default_w(String* out, const char16_t* section, const char16_t* key, const char16_t* default_value,
                              const char16_t* file) {
  // Settled before the call because the profile API answers a null section name with the list of
  // all sections instead of a value.
  if (!section || !*section) {
    out->free();
    return;
  }
  // Likewise, a null key would make the API return the names of the section's keys.
  if (!key || !*key) {
    out->assign_wide(default_value ? default_value : u"");
    return;
  }
  char16_t buffer[kValueBufferSize];
  DWORD n = GetPrivateProfileStringW(section, key, default_value ? default_value : u"", buffer, kValueBufferSize,
                                     file_or_default(file));
  // The API's count leaves out the terminator, so a value too long for the buffer arrives here as
  // 4095 characters.
  out->assign_wide(buffer, static_cast<int>(n));
}

void ini_string_get_default(String* out, const char* section, const char* key, const char* default_value,
                            const String& file) {
  String wide;
  // The widened temporaries live until the end of this statement, which keeps their w_str()
  // pointers valid during the call.
  ini_string_get_default_w(&wide, widen(section).w_str(), widen(key).w_str(), widen(default_value).w_str(),
                           wide_file(file).w_str());
  narrow(wide, out);
}

// Asks for the value with the sentinel as default: getting the sentinel back means the key is
// missing. A key that is present but empty therefore gives true with empty text.
bool ini_string_get_w(String* out, const char16_t* section, const char16_t* key, const char16_t* file) {
  if (!section || !*section || !key || !*key) return false;
  String value;
  ini_string_get_default_w(&value, section, key, kMissingSentinel, file);
  // The length is tested first, so the comparison of 8 x 2 = 16 bytes runs only on a text that has
  // them.
  if (value.length_wide() == kSentinelLength &&
      std::memcmp(value.data, kMissingSentinel, kSentinelLength * sizeof(char16_t)) == 0) {
    return false;
  }
  if (out) *out = std::move(value);
  return true;
}

// The missing-key test is made on the UTF-16 text; narrowing follows only once the key is known to
// exist.
bool ini_string_get(String* out, const char* section, const char* key, const String& file) {
  String wide;
  if (!ini_string_get_w(&wide, widen(section).w_str(), widen(key).w_str(), wide_file(file).w_str())) {
    return false;
  }
  if (out) narrow(wide, out);
  return true;
}

// Unescaping is done on the narrowed bytes, as escaping is done before widening. It works on a
// local String so that out stays untouched when the key is missing.
bool ini_escaped_string_get(String* out, const char* section, const char* key, const String& file) {
  String value;
  if (!ini_string_get(&value, section, key, file)) return false;
  ini_value_unescape(&value);
  if (out) *out = std::move(value);
  return true;
}

// The default travels as the text "1" or "0", so one comparison decides both cases. Texts such as
// "true" or "01" are false, and an empty section gives false whatever the default, because its
// text comes back empty.
bool ini_bool_get_w(const char16_t* section, const char16_t* key, bool default_value, const char16_t* file) {
  String value;
  ini_string_get_default_w(&value, section, key, default_value ? u"1" : u"0", file);
  return value.length_wide() == 1 && value.w_str()[0] == u'1';
}

bool ini_bool_get(const char* section, const char* key, bool default_value, const String& file) {
  return ini_bool_get_w(widen(section).w_str(), widen(key).w_str(), default_value, wide_file(file).w_str());
}

int ini_int_get_w(const char16_t* section, const char16_t* key, int default_value, const char16_t* file) {
  if (!key || !*key) return default_value;
  // The API returns an unsigned number; the cast brings negative ones back, so a default of -1
  // returned as 4294967295 is -1 again.
  return static_cast<int>(GetPrivateProfileIntW(section ? section : u"", key, default_value, file_or_default(file)));
}

int ini_int_get(const char* section, const char* key, int default_value, const String& file) {
  return ini_int_get_w(widen(section).w_str(), widen(key).w_str(), default_value, wide_file(file).w_str());
}

// Nulls reach the API as nulls: a null value removes the key, and a null key removes the whole
// section with its entries.
bool ini_string_set(const char* section, const char* key, const char* value, const String& file) {
  String wide_section, wide_key, wide_value;
  return WritePrivateProfileStringW(wide_or_null(section, &wide_section), wide_or_null(key, &wide_key),
                                    wide_or_null(value, &wide_value), wide_file(file).w_str()) != FALSE;
}

bool ini_escaped_string_set(const char* section, const char* key, const char* value, const String& file) {
  String text(value);
  // Decided on the unescaped text, because escaping turns a tab, CR or LF at either end into
  // "%09", "%0D" or "%0A" and the test would no longer see it.
  bool quote = text.length > 0 && (is_trim_char(text.data[0]) || is_trim_char(text.data[text.length - 1]));
  ini_value_escape(&text);
  // The enclosing quotes are added after escaping, which would otherwise turn them into "%22". A
  // value of blank, a, % is written as a quote, blank, a, "%25" and a quote.
  if (quote) {
    String quoted;
    quoted.reserve(text.length + 2);
    quoted.append_char('"');
    quoted.append_string(text);
    quoted.append_char('"');
    text = std::move(quoted);
  }
  return ini_string_set(section, key, text.c_str(), file);
}

bool ini_bool_set(const char* section, const char* key, bool value, const String& file) {
  return ini_string_set(section, key, value ? "1" : "0", file);
}

bool ini_int_set(const char* section, const char* key, int value, const String& file) {
  String text;
  text.append_int(value);
  return ini_string_set(section, key, text.c_str(), file);
}

bool ini_key_delete(const char* section, const char* key, const String& file) {
  return ini_string_set(section, key, nullptr, file);
}

// With section, key and value all null, the API flushes its cache for the file instead of writing
// an entry.
void ini_flush(const char16_t* file) {
  if (file && *file) WritePrivateProfileStringW(nullptr, nullptr, nullptr, file);
}

// ---------------------------------------------------------------------------
// Escaping

void ini_value_escape(String* value) {
  static const char kHex[] = "0123456789ABCDEF";
  int extra = 0;
  // The first pass counts the growth, two bytes for each escaped one, so that the second can
  // reserve the exact size: "50%" has extra 2 and becomes the 5 bytes "50%25". A text with nothing
  // to escape is left alone.
  for (int i = 0; i < value->length; ++i) {
    auto b = static_cast<unsigned char>(value->data[i]);
    if (b < 32 || b >= 127 || b == '%' || b == '"' || b == '\'') extra += 2;
  }
  if (extra == 0) return;
  String out;
  out.reserve(value->length + extra);
  for (int i = 0; i < value->length; ++i) {
    // The byte must be unsigned: a negative char would give a wrong index into kHex. For 0xE9 the
    // indexes are 14 and 9, giving "%E9".
    auto b = static_cast<unsigned char>(value->data[i]);
    if (b < 32 || b >= 127 || b == '%' || b == '"' || b == '\'') {
      char e[3] = {'%', kHex[b >> 4], kHex[b & 15]};
      out.append(e, 3);
    } else {
      out.append_char(static_cast<char>(b));
    }
  }
  value->take(out);
}

// Works in place: three bytes become one, so the write position w never passes the read position
// i. Decoded bytes are not looked at again, so "%2541" becomes "%41" and not "A".
void ini_value_unescape(String* value) {
  char* p = value->data;
  int n = value->length, w = 0;
  for (int i = 0; i < n;) {
    // Both digits must lie inside the text; a "%4" at the very end is copied unchanged.
    int byte = p[i] == '%' && i + 2 < n ? hex_pair_to_byte(p[i + 1], p[i + 2]) : -1;
    if (byte >= 0) {
      p[w++] = static_cast<char>(byte);
      i += 3;
    } else {
      p[w++] = p[i++];
    }
  }
  if (w < n) value->set_length(w);
}

// ---------------------------------------------------------------------------
// INI_Section

void INI_Section::key_normalize(String* key) const {
  // value_set and value_get both normalize through here, so a key is found however it was spaced.
  // Changing case_sensitive once keys are stored would leave the old ones under their former
  // spelling.
  int begin = 0, end = key->length;
  trimmed_range(key->c_str(), &begin, &end);
  if (begin > 0 || end < key->length) key->keep_range(begin, end - begin);
  if (!case_sensitive) ascii_lower(key);
}

void INI_Section::value_set(const String& key, const String& value) {
  String k = key;
  key_normalize(&k);
  // A line such as "=x" has no key and stores nothing.
  if (k.is_empty()) return;
  reserve(50);
  // A section grows without a known bound: its chains grow with it, so a
  // large file still reads in linear time.
  if (set(k, value)) rehash_if_loaded(4, 2.5);
}

bool INI_Section::value_get(const char* key, String* out) const {
  String k(key);
  key_normalize(&k);
  const String* value = get(k);
  if (!value) return false;
  if (out) *out = *value;
  return true;
}

// ---------------------------------------------------------------------------
// IniFile

bool IniFile::load_w(const char16_t* path, uint32_t flags) {
  String file;
  file.assign_wide(path ? path : u"");
  path_extension_add_if_missing_w(&file, u".ini");
  // The file is read directly below, so entries written through the profile API must first leave
  // the system's cache.
  ini_flush(file.w_str());
  String text;
  bool read = file_load_w(file.w_str(), &text) == kFileSuccess;
  if (!read && path_is_relative_w(file.w_str()) && path_from_program_folder_w(&file)) {
    read = file_load_w(file.w_str(), &text) == kFileSuccess;
  }
  if (!read) {
    reset_for(50);
    return false;
  }
  // Returns before parse, so the sections of an earlier load stay in the table, unlike after a
  // failed read.
  if ((flags & kIniLoadEmptyFails) && text.is_empty()) return false;
  // The result of parse is not passed on: a file without any section still counts as loaded.
  parse(text, flags);
  return true;
}

bool IniFile::load(const String& path, uint32_t flags) {
  String wide;
  path_to_wide(path, &wide);
  return load_w(wide.w_str(), flags);
}

// Walks the text once, line by line, with each line as the range from start to end. Lines ahead of
// the first section are dropped, and a section name that occurs again adds to the section already
// there.
bool IniFile::parse(const String& text, uint32_t flags) {
  reset_for(50);
  const char* p = text.c_str();
  int n = text.length;
  int i = 0;
  if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) i = 3;
  bool any = false;
  INI_Section* section = nullptr;
  String key, value;
  while (i < n) {
    int start = i;
    while (i < n && p[i] != '\r' && p[i] != '\n') ++i;
    int end = i;
    // CR LF and LF CR end a line together.
    if (i < n) {
      // Only two different characters pair up: CR LF is one line end, LF LF is two.
      char first = p[i++];
      if (i < n && (p[i] == '\r' || p[i] == '\n') && p[i] != first) ++i;
    }
    // Tested before trimming, so a "[" after leading blanks does not open a section.
    if (end > start && p[start] == '[') {
      const void* close = std::memchr(p + start + 1, ']', static_cast<size_t>(end - start - 1));
      if (!close) break;
      int name_end = static_cast<int>(static_cast<const char*>(close) - p);
      // The first "]" ends the name and the rest of the line is ignored: "[a]b" opens "a".
      section = section_get_or_add(String(p + start + 1, name_end - start - 1).c_str());
      any = true;
      continue;
    }
    if (!section) continue;
    trimmed_range(p, &start, &end);
    // The first "=" splits the line: "a=b=c" gives key "a" and value "b=c". Comment lines get no
    // special treatment, so ";x=1" is stored under ";x".
    const void* equals = std::memchr(p + start, '=', static_cast<size_t>(end - start));
    if (!equals) continue;
    int at = static_cast<int>(static_cast<const char*>(equals) - p);
    key.assign(p + start, at - start);
    // Blanks after the "=" stay: "k = v" gives the value " v", while value_set trims the key to
    // "k".
    value.assign(p + at + 1, end - at - 1);
    // Done after the line is trimmed, so a blank written as "%20" at the end of a value survives.
    if (flags & kIniLoadUnescape) ini_value_unescape(&value);
    section->value_set(key, value);
  }
  return any;
}

INI_Section* IniFile::section_get_or_add(const char* name) {
  reserve(50);
  bool added = false;
  INI_Section* section = find_or_add_value(section_key(name), &added);
  if (added) {
    // Copied only on creation; a later change of the file's flag does not reach sections that
    // exist.
    section->case_sensitive = case_sensitive;
    // Entries keep their addresses when the table re-chains.
    rehash_if_loaded(4, 2.5);
  }
  return section;
}

bool IniFile::value_get(const char* section, const char* key, String* out) const {
  const INI_Section* found = get(section_key(section));
  return found && found->value_get(key, out);
}

// ---------------------------------------------------------------------------
// IniStore

void IniStore::file_set(const String& path_text) { file = path_text; }

void IniStore::file_set_w(const char16_t* path_text) {
  String wide;
  wide.assign_wide(path_text ? path_text : u"");
  path_from_wide(wide, &file);
}

bool IniStore::section_set(const char* name) {
  path = name ? name : "";
  return true;
}

bool IniStore::child_enter(const char* name) { return path_append(name); }

void IniStore::child_leave() {
  // The separator is searched from the end, so one level goes at a time. A separator inside a name
  // given to section_set counts as a level too.
  for (int i = path.length - 1; i >= 0; --i) {
    if (path.data[i] == separator) {
      path.set_length(i);
      return;
    }
  }
  path.free();
}

void IniStore::init_globals() {
  // The separator keeps its value, but escaped is switched off, so line_breaks_keep has effect
  // only when called after this.
  path.free();
  writing = false;
  escaped = false;
  globals_ini_path(&file);
}

// The value of escaped has to match between writing and reading: text stored as "50%25" is read
// back with escaped off as just that.
bool IniStore::exchange(const char* name, Var& value) {
  if (writing) {
    String text = value.to_string();
    return escaped ? ini_escaped_string_set(path.c_str(), name, text.c_str(), file)
                   : ini_string_set(path.c_str(), name, text.c_str(), file);
  }
  // Both readers leave the text untouched when they return false, which is what preserves the old
  // value for a missing key or an empty section name.
  String* text = value.as_string();
  return escaped ? ini_escaped_string_get(text, path.c_str(), name, file)
                 : ini_string_get(text, path.c_str(), name, file);
}

// libpravix-speller.so: the spell checker the framework binds by name (the
// sc_* entry points), over Hunspell. It is installed beside the program
// with its "speller.ini", which lists the languages:
//
//   [Languages]
//   NumLanguages=2
//   Language0=English (United States):/usr/share/hunspell/en_US
//   Language1=...
//
// Each language names, after the colon, the path of a Hunspell dictionary
// without its extension (the ".aff" and ".dic" files beside each other).
// Words the user adds are kept, one a line in UTF-8, in
// $XDG_DATA_HOME/pravix/speller/<language number>.txt (~/.local/share when
// XDG_DATA_HOME is not set), private to the user.
//
// 8-bit texts are Windows-1252, UTF-16 texts little-endian as the program
// holds them; the dictionary's own encoding is reached through iconv. One
// language is loaded at a time; the library is used from one thread.
#include <dlfcn.h>
#include <fcntl.h>
#include <hunspell/hunspell.h>
#include <iconv.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// The error codes of sc_load_language.
constexpr int kIniMissing = -1;
constexpr int kNoSuchLanguage = -2;
constexpr int kConfigEmpty = -3;
constexpr int kConfigNoColon = -4;
constexpr int kConfigNoFiles = -5;
constexpr int kLanguageFileFailed = -7;
constexpr int kDictionaryCorrupt = -8;
// The longest word looked up; longer runs of letters are passed over.
constexpr int kWordMaximum = 100;

struct Speller {
  std::string folder;  // where the library and its speller.ini are
  Hunhandle* handle = nullptr;
  int language = -1;
  std::string encoding;  // the dictionary's, for iconv
  std::set<std::string> ignored;  // in the dictionary's encoding
  std::string user_words;         // the file of the words the user added

  Speller() = default;
  Speller(const Speller&) = delete;
  Speller& operator=(const Speller&) = delete;
  // The library may be unloaded: the dictionary goes with it.
  ~Speller() {
    if (handle) Hunspell_destroy(handle);
  }
};

Speller& speller() {
  static Speller s;
  return s;
}

// The folder of this library. It may have been opened through
// /proc/self/fd/N (the program checks the file before loading it): that
// link names the real file while the library is being loaded, so the
// folder is worked out then.
__attribute__((constructor)) void speller_locate() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&speller_locate), &info) || !info.dli_fname) return;
  char target[4096];
  ssize_t n = readlink(info.dli_fname, target, sizeof target - 1);
  std::string path = n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string(info.dli_fname);
  size_t cut = path.find_last_of('/');
  speller().folder = cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

std::string trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  size_t last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// The value of a key in section [Languages] of the ini file; false when the
// file cannot be read; `found` tells whether the key is there.
bool ini_value(const std::string& file, const std::string& key, std::string& value, bool& found) {
  std::ifstream in(file);
  if (!in) return false;
  found = false;
  bool section = false;
  std::string line;
  while (std::getline(in, line)) {
    std::string t = trimmed(line);
    if (t.empty() || t[0] == ';') continue;
    if (t[0] == '[') {
      section = strcasecmp(t.c_str(), "[Languages]") == 0;
      continue;
    }
    size_t eq = t.find('=');
    if (!section || eq == std::string::npos) continue;
    if (strcasecmp(trimmed(t.substr(0, eq)).c_str(), key.c_str()) == 0) {
      value = t.substr(eq + 1);
      found = true;
      return true;
    }
  }
  return true;
}

bool readable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

// Converts between encodings; false (out empty) when iconv refuses.
bool convert(const char* to, const char* from, const char* in, size_t in_bytes, std::string& out) {
  out.clear();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string buffer(in_bytes * 4 + 16, '\0');
  char* src = const_cast<char*>(in);
  char* dst = buffer.data();
  size_t left = in_bytes, room = buffer.size();
  size_t r = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return false;
  out.assign(buffer.data(), buffer.size() - room);
  return true;
}

// Windows-1252 (or UTF-16) text to the dictionary's encoding.
bool from_1252(const char* text, size_t n, std::string& out) {
  return convert(speller().encoding.c_str(), "WINDOWS-1252", text, n, out);
}
bool from_utf16(const char16_t* text, size_t n, std::string& out) {
  return convert(speller().encoding.c_str(), "UTF-16LE", reinterpret_cast<const char*>(text), n * 2, out);
}

bool word_known(const std::string& word) {
  Speller& s = speller();
  if (!s.handle) return false;
  if (s.ignored.count(word)) return true;
  return Hunspell_spell(s.handle, word.c_str()) != 0;
}

// Characters that make up words: letters, digits, the apostrophe and the
// hyphen. Above Latin-1 every character counts but the blanks, the general
// punctuation and the CJK symbols.
bool word_unit(uint32_t c) {
  if (c == '\'' || c == '-') return true;
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F) return true;
  if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
  if (c < 0x100) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  if (c >= 0x3000 && c <= 0x303F) return false;
  if (c >= 0xFE30 && c <= 0xFE4F) return false;
  if (c == 0xFEFF || (c >= 0xFF00 && c <= 0xFF0F)) return false;
  return true;
}

// A code unit's value (8-bit text is Windows-1252, never negative).
template <class U>
uint32_t unit_value(U u) {
  if constexpr (sizeof(U) == 1) {
    return static_cast<uint8_t>(u);
  } else {
    return static_cast<uint16_t>(u);
  }
}

// The search over either width: the first unknown word at or after
// *position. A word that has no letter (a number, a dash) is not looked
// up; apostrophes and hyphens at a word's ends are not part of it.
template <class U>
int find_misspelling(const U* text, int length, int* position, int* count,
                     bool (*to_dictionary)(const U*, size_t, std::string&)) {
  int words = 0;
  int pos = position ? *position : 0;
  if (!text || length <= 0 || pos < 0 || pos > length) {
    if (count) *count = 0;
    return 0;
  }
  while (pos < length) {
    while (pos < length && !word_unit(unit_value(text[pos]))) ++pos;
    int start = pos;
    while (pos < length && word_unit(unit_value(text[pos]))) ++pos;
    int end = pos;
    while (start < end && (text[start] == U('\'') || text[start] == U('-'))) ++start;
    while (end > start && (text[end - 1] == U('\'') || text[end - 1] == U('-'))) --end;
    if (end <= start) continue;
    bool letter = false;
    for (int i = start; i < end && !letter; ++i) {
      uint32_t c = unit_value(text[i]);
      letter = !(c >= '0' && c <= '9') && c != '\'' && c != '-';
    }
    if (!letter || end - start > kWordMaximum) continue;
    ++words;
    std::string word;
    if (!to_dictionary(text + start, static_cast<size_t>(end - start), word) || word_known(word)) continue;
    if (position) *position = start;
    if (count) *count = words;
    return end - start;
  }
  if (position) *position = length;
  if (count) *count = words;
  return 0;
}

bool narrow_to_dictionary(const char* text, size_t n, std::string& out) { return from_1252(text, n, out); }
bool wide_to_dictionary(const char16_t* text, size_t n, std::string& out) { return from_utf16(text, n, out); }

std::string user_words_path(int id) {
  const char* data = getenv("XDG_DATA_HOME");
  std::string base;
  if (data && *data == '/') {
    base = data;
  } else {
    const char* home = getenv("HOME");
    if (!home || *home != '/') return std::string();
    base = std::string(home) + "/.local/share";
  }
  return base + "/pravix/speller/" + std::to_string(id) + ".txt";
}

void user_words_load(Speller& s) {
  std::ifstream in(s.user_words);
  std::string line, word;
  while (std::getline(in, line)) {
    line = trimmed(line);
    if (line.empty()) continue;
    if (convert(s.encoding.c_str(), "UTF-8", line.data(), line.size(), word)) Hunspell_add(s.handle, word.c_str());
  }
}

bool user_word_store(Speller& s, const std::string& word) {
  if (s.user_words.empty()) return false;
  std::string folder = s.user_words.substr(0, s.user_words.find_last_of('/'));
  // The folders of the path, each private to the user when made here.
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '/') mkdir(folder.substr(0, i).c_str(), 0700);
  }
  std::string utf8;
  if (!convert("UTF-8", s.encoding.c_str(), word.data(), word.size(), utf8)) return false;
  int fd = open(s.user_words.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  utf8 += "\n";
  bool done = write(fd, utf8.data(), utf8.size()) == static_cast<ssize_t>(utf8.size());
  close(fd);
  return done;
}

void language_unload(Speller& s) {
  if (s.handle) Hunspell_destroy(s.handle);
  s.handle = nullptr;
  s.language = -1;
  s.ignored.clear();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int sc_load_language(int id, int) {
  Speller& s = speller();
  std::string ini = s.folder + "/speller.ini";
  std::string value;
  bool found = false;
  if (!ini_value(ini, "NumLanguages", value, found)) return kIniMissing;
  int count = found ? std::atoi(value.c_str()) : 0;
  if (id < 0 || id >= count || !ini_value(ini, "Language" + std::to_string(id), value, found) || !found) {
    return kNoSuchLanguage;
  }
  if (trimmed(value).empty()) return kConfigEmpty;
  size_t colon = value.find(':');
  if (colon == std::string::npos) return kConfigNoColon;
  std::string base = trimmed(value.substr(colon + 1));
  if (base.empty()) return kConfigNoFiles;
  std::string aff = base + ".aff", dic = base + ".dic";
  if (!readable(aff) || !readable(dic)) return kLanguageFileFailed;
  // A dictionary begins with its word count.
  std::ifstream words(dic);
  std::string first;
  if (!std::getline(words, first) || trimmed(first).empty() ||
      trimmed(first).find_first_not_of("0123456789") != std::string::npos) {
    return kDictionaryCorrupt;
  }
  Hunhandle* handle = Hunspell_create(aff.c_str(), dic.c_str());
  if (!handle) return kLanguageFileFailed;
  language_unload(s);
  s.handle = handle;
  s.language = id;
  const char* encoding = Hunspell_get_dic_encoding(handle);
  s.encoding = encoding && *encoding ? encoding : "ISO8859-1";
  s.user_words = user_words_path(id);
  user_words_load(s);
  return 0;
}

__attribute__((visibility("default"))) int sc_get_language() { return speller().language; }

__attribute__((visibility("default"))) const char* sc_version() { return "4.0"; }

__attribute__((visibility("default"))) int sc_is_misspelled(const char* word, int length, int) {
  if (!speller().handle || !word || length <= 0) return 1;
  std::string w;
  if (!from_1252(word, static_cast<size_t>(length), w)) return 1;
  return word_known(w) ? 0 : 1;
}

__attribute__((visibility("default"))) int sc_find_misspelling(const char* text, int length, int* position,
                                                               int* count, int) {
  if (!speller().handle) return 0;
  return find_misspelling<char>(text, length, position, count, narrow_to_dictionary);
}

__attribute__((visibility("default"))) int sc_find_misspelling_w(const char16_t* text, int length, int* position,
                                                                 int* count, int) {
  if (!speller().handle) return 0;
  return find_misspelling<char16_t>(text, length, position, count, wide_to_dictionary);
}

// Suggestions as Windows-1252 texts, each ended by a zero, the block ended
// by an empty text; null when there are none. Released with sc_free.
__attribute__((visibility("default"))) char* sc_find_similar(const char* word, int length, int) {
  Speller& s = speller();
  if (!s.handle || !word || length <= 0) return nullptr;
  std::string w;
  if (!from_1252(word, static_cast<size_t>(length), w)) return nullptr;
  char** list = nullptr;
  int n = Hunspell_suggest(s.handle, &list, w.c_str());
  std::string block;
  for (int i = 0; i < n; ++i) {
    std::string out;
    // A suggestion Windows-1252 cannot hold is left out.
    if (list[i] && convert("WINDOWS-1252", s.encoding.c_str(), list[i], strlen(list[i]), out) && !out.empty()) {
      block += out;
      block += '\0';
    }
  }
  if (list) Hunspell_free_list(s.handle, &list, n);
  if (block.empty()) return nullptr;
  block += '\0';
  char* result = static_cast<char*>(malloc(block.size()));
  if (result) memcpy(result, block.data(), block.size());
  return result;
}

__attribute__((visibility("default"))) void sc_free(void* block) { free(block); }

__attribute__((visibility("default"))) int sc_add_word(const char* word, int length, int) {
  Speller& s = speller();
  if (!s.handle || !word || length <= 0) return 0;
  std::string w;
  if (!from_1252(word, static_cast<size_t>(length), w) || w.empty()) return 0;
  if (Hunspell_add(s.handle, w.c_str()) != 0) return 0;
  return user_word_store(s, w) ? 1 : 0;
}

__attribute__((visibility("default"))) int sc_add_ignore(const char* word, int length, int) {
  Speller& s = speller();
  if (!s.handle || !word || length <= 0) return 0;
  std::string w;
  if (!from_1252(word, static_cast<size_t>(length), w)) return 0;
  s.ignored.insert(w);
  return 1;
}

// Bound by the program and never called: they answer that they did nothing.
__attribute__((visibility("default"))) int sc_load(const char*, int) { return kLanguageFileFailed; }
__attribute__((visibility("default"))) int sc_save(int) { return 0; }
__attribute__((visibility("default"))) int sc_import(const char*, int) { return 0; }
__attribute__((visibility("default"))) int sc_export(const char*, int) { return 0; }
__attribute__((visibility("default"))) int sc_set_char_inclusion(int, int) { return 0; }
__attribute__((visibility("default"))) int sc_spell_check(const char*, int, int) { return 0; }
__attribute__((visibility("default"))) int sc_anagrams_build(const char*, int, int) { return 0; }
__attribute__((visibility("default"))) int sc_words_count() {
  return 0;
}

}  // extern "C"

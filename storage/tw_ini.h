// INI files, three ways:
// - the ini_* wrappers over the profile API, one read or write each, taking
//   8-bit texts (ANSI code page) and path Strings, or UTF-16 texts (_w);
// - IniFile, a whole INI file in memory: sections of key=value pairs;
// - IniStore, a VarStore over one section of an INI file, through which
//   windows save and restore their state by name ("globals.ini").
#pragma once

#include <cstdint>

#include "core/tw_hashtable.h"
#include "core/tw_varstore.h"

// ---- Profile-API wrappers ----
// An empty file name is "WIN.INI". Values read are at most 4095 characters;
// longer ones come back cut.

// The value, or the default when it is missing. An empty section gives empty
// text, an empty key the default.
void ini_string_get_default(String* out, const char* section, const char* key, const char* default_value,
                            const String& file);
void ini_string_get_default_w(String* out, const char16_t* section, const char16_t* key, const char16_t* default_value,
                              const char16_t* file);
// True when the key exists (out, which may be null, gets its value); false
// leaves out untouched. An empty section or key gives false.
bool ini_string_get(String* out, const char* section, const char* key, const String& file);
bool ini_string_get_w(String* out, const char16_t* section, const char16_t* key, const char16_t* file);
// ini_string_get, then ini_value_unescape.
bool ini_escaped_string_get(String* out, const char* section, const char* key, const String& file);
// True exactly when the text is "1".
bool ini_bool_get(const char* section, const char* key, bool default_value, const String& file);
bool ini_bool_get_w(const char16_t* section, const char16_t* key, bool default_value, const char16_t* file);
int ini_int_get(const char* section, const char* key, int default_value, const String& file);
int ini_int_get_w(const char16_t* section, const char16_t* key, int default_value, const char16_t* file);

// A null value deletes the key.
bool ini_string_set(const char* section, const char* key, const char* value, const String& file);
// The value escaped (ini_value_escape) and, when it begins or ends with a
// blank, tab, CR or LF, enclosed in double quotes (the reader strips them).
bool ini_escaped_string_set(const char* section, const char* key, const char* value, const String& file);
bool ini_bool_set(const char* section, const char* key, bool value, const String& file);
bool ini_int_set(const char* section, const char* key, int value, const String& file);
bool ini_key_delete(const char* section, const char* key, const String& file);
// Asks the system to drop its cached copy of the file (a non-empty name).
void ini_flush(const char16_t* file);

// Every byte below 32, from 127 up, "%", '"' and "'" becomes "%" and two
// upper-case hex digits.
void ini_value_escape(String* value);
// "%" and two hex digits become that byte; any other "%" stays.
void ini_value_unescape(String* value);

// ---- IniFile ----

// One section: key to value, in insertion order. Keys are trimmed and,
// unless case_sensitive, lower-cased (ASCII letters); values are kept as
// read.
class INI_Section : public HashTable<String, String> {
 public:
  bool case_sensitive = false;

  // A key stored twice keeps the later value.
  void value_set(const String& key, const String& value);
  bool value_get(const char* key, String* out) const;
  // The key as the section stores it.
  void key_normalize(String* key) const;
};

TW_ELEMENT_TYPE_NAME(INI_Section, "class INI_Section");

// Load flags.
constexpr uint32_t kIniLoadUnescape = 1;    // undo percent escaping in values
constexpr uint32_t kIniLoadEmptyFails = 2;  // an empty file counts as failure

// Section name to section, in insertion order. Section names are trimmed and
// lower-cased (ASCII letters).
class IniFile : public HashTable<INI_Section, String> {
 public:
  bool case_sensitive = false;  // copied by every section created

  // A path without an extension gets ".ini"; a relative path that cannot be
  // read is tried in the program's folder. False for a file that cannot be
  // read (the table is emptied) and, with kIniLoadEmptyFails, for an empty
  // one.
  bool load(const String& path, uint32_t flags);
  bool load_w(const char16_t* path, uint32_t flags);
  // Reads the text (8-bit; a UTF-8 byte-order mark is skipped); true when
  // at least one section was read. Parsing stops at a "[" line without "]".
  bool parse(const String& text, uint32_t flags);
  bool value_get(const char* section, const char* key, String* out) const;
  INI_Section* section_get_or_add(const char* name);
};

// ---- IniStore ----

// A VarStore whose path is the section name of an INI file.
class IniStore : public VarStore {
 public:
  String file;           // path String
  bool escaped = false;  // values written escaped and read back unescaped

  void file_set(const String& path);
  void file_set_w(const char16_t* path);
  // The whole text becomes the section name; nothing is split.
  bool section_set(const char* name);
  // False for an empty name; else the name is appended after a separator.
  bool child_enter(const char* name);
  // Cuts the path back at its last separator, or empties it.
  void child_leave();
  // Becomes a reading store on "globals.ini" in the user folder, section not
  // set.
  void init_globals();

  // Writing: the value's text form is written (escaped when escaped is
  // set). Reading: the value becomes a string (its old value as text) and
  // takes the stored text; false, the old text kept, for a missing key.
  bool exchange(const char* name, Var& value) override;
  bool line_breaks_keep(bool on) override {
    const bool before = escaped;
    escaped = on;
    return before;
  }
  bool go_to(const char* path) override { return section_set(path); }
  void close() override { child_leave(); }
  bool enter(const char* part) override { return child_enter(part); }
};

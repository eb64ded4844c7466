// VarStore: the direction-aware store of named Vars through which settings,
// window positions, control states and project values are saved and
// restored (the same code stores when the store is writing and loads when it
// is reading), with names grouped in a tree addressed by backslash-separated
// paths. NameValueList: the store that lives here, an insertion-ordered
// table of named Vars with a one-line text form such as
// left=10;caption='Main window';visible=+;when=#3/7/2024 2:05:09p#
#pragma once

#include <cstdint>

#include "core/tw_codec.h"
#include "core/tw_collection.h"
#include "core/tw_hashtable.h"
#include "core/tw_stream.h"
#include "core/tw_var.h"

TW_ELEMENT_TYPE_NAME(Var, "class Var");

class VarStore {
 public:
  String path;           // the current path, for stores that keep it as text
  bool writing = false;  // true: exchange stores; false: it loads
  char separator = '\\';

  virtual ~VarStore() = default;

  // Stores the value under the name, or loads it into value.
  virtual bool exchange(const char* name, Var& value) = 0;
  // Walks the path: a leading separator goes to the root first; every part
  // followed by a separator is entered. False for a null path; an empty path
  // is go_to_root.
  virtual bool go_to(const char* path);
  virtual bool go_to_root() { return false; }
  virtual void close() {}
  virtual bool enter(const char* part);
  // Asks a store that keeps each value on one line of text (an INI file)
  // to write the texts it exchanges from now on escaped, and to unescape
  // what it reads, so that a value with line breaks (a list, one text a
  // line) comes back whole; off returns to plain values. Stores that keep
  // any bytes ignore it. Answers the previous choice.
  virtual bool line_breaks_keep(bool on) { return false; }

  // ---- Typed exchanges: each builds a Var, exchanges it and converts back;
  // a failed load leaves the caller's variable as it was ----
  bool value_exchange(const char* name, String* value);
  bool int_exchange(const char* name, int* value);
  bool bool_exchange(const char* name, bool* value);
  // UTF-16 text, kept in the store as UTF-8.
  bool wide_string_exchange(const char* name, String* value);
  // A list of texts: its count under name + "Count" and each item under
  // name + its decimal index. Loading empties the list first and appends
  // the items 0 to count - 1 that are found. False for an empty name.
  bool list_exchange(const char* name, Collection<String>* list);
  // One-way forms that set the direction for the call and restore it after:
  // read a value as text or as a boolean, write a boolean.
  bool read_text(const char* name, String& out);
  bool read_bool(const char* name, bool& out);
  bool write_bool(const char* name, bool value);
  // Text values with every backslash doubled and every byte below 32 written
  // as a backslash and two hex digits.
  bool exchange_escaped(const char* name, Var* value);
  // An object that writes itself to and reads itself from a byte stream
  // (object->write(Streng&), object->read(Streng&)), kept as a text value.
  template <class T>
  bool exchange_object(const char* name, T* object) {
    Streng stream;
    Var v;
    if (writing) {
      if (!object->write(stream)) return false;
      v.string_take(stream.buffer);
      return exchange(name, v);
    }
    if (!exchange(name, v)) return false;
    stream.take_buffer(v.text);
    return object->read(stream);
  }

  // False for a blank part; else the path gets the separator (unless empty)
  // and the part.
  bool path_append(const char* part);
  void path_end_separator();
};

// Parse results of NameValueList::parse.
constexpr int kNameValueSuccess = 0;
constexpr int kNameValueNameExpected = 2;
constexpr int kNameValueValueExpected = 3;
constexpr int kNameValueSeparatorExpected = 4;
constexpr int kNameValueBraceExpected = 5;
constexpr int kNameValueBraceMissing = 6;

const char* name_value_result_text(int code);

// Flag of NameValueList's text form: the brace form {name=value;...}.
constexpr int kNameValueBraces = 0x1;

class NameValueList : public HashTable<Var, String>, public VarStore {
 public:
  String pair_separator{";"};
  String equals_text{"="};                     // between a name and its value, when reading
  int32_t escape_kind = kEscapeKindBackslash;  // escape kind applied to string values
  int32_t escape_flags = kEscapeLineBreaks;
  String false_text{"-"};
  String true_text{"+"};
  // When not empty, a text value set under an existing name is appended to
  // the old one with this text between.
  String join_text;
  char quote = '\'';
  char date_delimiter = '#';  // 0: dates are not recognised
  bool line_break_separates = true;
  bool bare_values = false;
  bool always_quote = true;

  NameValueList() = default;

  void init();
  // The form of comma-separated challenge texts: name="value",name=value.
  void comma_mode();

  // Flags: kNameValueBraces. Returns a kNameValue... result; the pairs read
  // before an error stay in the list.
  int parse(Streng* stream, int flags);
  int parse_string(String* text, int flags);
  bool parse_value(Streng* stream, Var* value);

  // Appends the text form (kNameValueBraces: the brace form).
  void to_text(String* out, int flags);
  bool write_to(OutputStream* out, int flags);

  // True when a pair was added.
  bool set_value(const char* name, const Var& value);
  bool set_cstr(const char* name, const char* text);
  bool set_string(const char* name, const String& text);
  // Only for a present name: the value becomes the UTF-16 text as UTF-8.
  bool replace_text_wide(const char* name, const String& wide);

  bool get_int(const char* name, int* value) const;
  bool get_unsigned(const char* name, uint32_t* value) const;
  bool get_date(const char* name, DateTime* value) const;
  bool get_string(const char* name, String* value) const;
  String* text_ref(const char* name) const;
  // The value's text read as UTF-8, into a UTF-16 String.
  bool get_text(const char* name, String* wide) const;

  bool exchange(const char* name, Var& value) override;

  // The list's escape kind and flags; decode adds the decoding flag.
  bool escape(String* text, bool decode) const;

 private:
  Var* find(const char* name) const;
};

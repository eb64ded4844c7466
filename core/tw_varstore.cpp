// VarStore's path walking and typed exchanges, and NameValueList.
#include "core/tw_varstore.h"

#include <cstring>

#include "core/tw_codec.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_parse.h"

// ---------------------------------------------------------------------------
// VarStore

bool VarStore::enter(const char*) { return false; }

// Hands the parts to enter in turn. Text behind the last separator is not entered: with the
// default separator, \A\B\name enters A and B and leaves name alone. When a part fails the walk
// ends, and nothing here steps back out of the parts already entered.
bool VarStore::go_to(const char* p) {
  if (!p) return false;
  if (!*p) return go_to_root();
  if (*p == separator) {
    if (!go_to_root()) return false;
    ++p;
  }
  String part;
  const char* start = p;
  for (; *p; ++p) {
    if (*p != separator) continue;
    part.assign(start, static_cast<int>(p - start));
    if (!enter(part.c_str())) return false;
    start = p + 1;
  }
  return true;
}

bool VarStore::value_exchange(const char* name, String* value) {
  Var v;
  if (writing) {
    v.set_string(*value);
    return exchange(name, v);
  }
  if (!exchange(name, v)) return false;
  v.take_text(value);
  return true;
}

// For the name Item and two texts the store gets ItemCount = 2, Item0 and Item1. The count is
// written first, so when an item fails, the count and the items before it have already been
// exchanged.
bool VarStore::list_exchange(const char* name, Collection<String>* list) {
  if (!name || !*name) return false;
  String count_name(name);
  count_name.append("Count");
  if (writing) {
    int count = list->count;
    if (!int_exchange(count_name.c_str(), &count)) return false;
    int index = 0;
    CollectionPosition position;
    for (String* item = list->first_position(position); item; item = list->next(position), ++index) {
      String item_name = String::init_format("%s%d", name, index);
      if (!value_exchange(item_name.c_str(), item)) return false;
    }
    return true;
  }
  // The list is emptied before the count is looked up, so a load that finds no count returns false
  // and leaves the list empty.
  list->clear();
  int count = 0;
  if (!int_exchange(count_name.c_str(), &count)) return false;
  for (int index = 0; index < count; ++index) {
    String item_name = String::init_format("%s%d", name, index);
    // Built anew for each index; a missing item is passed over and the load goes on. A count of 3
    // with index 1 absent yields two texts. A count of zero or less still returns true.
    String item;
    if (value_exchange(item_name.c_str(), &item)) list->add(item);
  }
  return true;
}

bool VarStore::int_exchange(const char* name, int* value) {
  Var v;
  if (writing) {
    v.set_int(*value);
    return exchange(name, v);
  }
  if (!exchange(name, v)) return false;
  *value = v.to_int();
  return true;
}

bool VarStore::bool_exchange(const char* name, bool* value) {
  Var v;
  if (writing) {
    v.set_bool(*value);
    return exchange(name, v);
  }
  if (!exchange(name, v)) return false;
  *value = v.to_bool();
  return true;
}

// Works whichever way the store is set: the direction is switched to loading for the one exchange
// and put back before the result is used, found or not.
bool VarStore::read_text(const char* name, String& out) {
  bool was_writing = writing;
  writing = false;
  Var v;
  bool found = exchange(name, v);
  writing = was_writing;
  if (found) out = v.to_string();
  return found;
}

bool VarStore::read_bool(const char* name, bool& out) {
  bool was_writing = writing;
  writing = false;
  Var v;
  bool found = exchange(name, v);
  writing = was_writing;
  if (found) out = v.to_bool();
  return found;
}

bool VarStore::write_bool(const char* name, bool value) {
  bool was_writing = writing;
  writing = true;
  Var v;
  v.set_bool(value);
  bool done = exchange(name, v);
  writing = was_writing;
  return done;
}

bool VarStore::wide_string_exchange(const char* name, String* value) {
  Var v;
  if (writing) {
    String utf8;
    if (!wide_to_multibyte(value->w_str(), value->length_wide(), &utf8, 65001, nullptr, 0)) return false;
    v.string_take(utf8);
    return exchange(name, v);
  }
  if (!exchange(name, v)) return false;
  String* text = v.string_ref();
  // Converted into a local first, so that a stored text that is not convertible leaves *value as
  // it was.
  String wide;
  if (!multibyte_to_wide(text->data, text->length, &wide, 65001)) return false;
  value->take(wide);
  return true;
}

namespace {

const char kHex[] = "0123456789ABCDEF";

// Line feed, byte 10, becomes the three characters \0A: 10 >> 4 is 0, and 10 & 15 is 10, the digit
// A. Other bytes from 32 up are copied unchanged, those above 127 included.
void backslash_controls_escape(String* s) {
  String out;
  out.reserve(s->length + 16);
  for (int i = 0; i < s->length; ++i) {
    // Unsigned matters: where char is signed, a byte above 127 would be negative, pass the test b
    // < 32 and index kHex out of range.
    auto b = static_cast<unsigned char>(s->data[i]);
    if (b == '\\') {
      out.append("\\\\", 2);
    } else if (b < 32) {
      char e[3] = {'\\', kHex[b >> 4], kHex[b & 15]};
      out.append(e, 3);
    } else {
      out.append_char(static_cast<char>(b));
    }
  }
  s->take(out);
}

// Works in place. Each round reads one to three bytes and writes one, so w never passes i and no
// unread byte is overwritten. A backslash that starts neither form is kept as it stands.
void backslash_controls_unescape(String* s) {
  char* p = s->data;
  int n = s->length, w = 0;
  for (int i = 0; i < n;) {
    // Both backslashes are consumed together; otherwise the second could start a hex escape. The
    // text \\0A must give a backslash followed by 0A, not a line feed.
    if (p[i] == '\\' && i + 1 < n && p[i + 1] == '\\') {
      p[w++] = '\\';
      i += 2;
    } else if (p[i] == '\\' && i + 2 < n && hex_pair_to_byte(p[i + 1], p[i + 2]) >= 0) {
      p[w++] = static_cast<char>(hex_pair_to_byte(p[i + 1], p[i + 2]));
      i += 3;
    } else {
      p[w++] = p[i++];
    }
  }
  if (w < n) {
    if (w == 0)
      s->free();
    else
      s->set_length(w);
  }
}

}  // namespace

bool VarStore::exchange_escaped(const char* name, Var* value) {
  if (writing) {
    if (value->type != kVarString) return exchange(name, *value);
    Var copy(*value);
    backslash_controls_escape(&copy.text);
    return exchange(name, copy);
  }
  if (!exchange(name, *value)) return false;
  if (value->type == kVarString) backslash_controls_unescape(&value->text);
  return true;
}

bool VarStore::path_append(const char* part) {
  bool blank = true;
  for (const char* p = part; p && *p && blank; ++p) blank = *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n';
  if (blank) return false;
  path_end_separator();
  path.append(part, INT_MAX);
  return true;
}

void VarStore::path_end_separator() {
  // An empty path gets no separator, so its first part starts the path. A path that already ends
  // in one gets no second: a, then b, gives a\b.
  if (path.length > 0 && path.data[path.length - 1] != separator) path.append_char(separator);
}

// ---------------------------------------------------------------------------
// NameValueList

const char* name_value_result_text(int code) {
  switch (code) {
    case kNameValueSuccess: return "Success";
    case kNameValueNameExpected: return "Value name expected";
    case kNameValueValueExpected: return "Value expected after equal sign";
    case kNameValueSeparatorExpected: return "Separator expected after value";
    default: return "!ERROR!";
  }
}

// Besides dropping the pairs, this puts the text-form settings back to the values of the member
// initialisers, which undoes comma_mode.
void NameValueList::init() {
  clear();
  pair_separator = ";";
  equals_text = "=";
  escape_kind = kEscapeKindBackslash;
  escape_flags = kEscapeLineBreaks;
  false_text = "-";
  true_text = "+";
  join_text.free();
  quote = '\'';
  date_delimiter = '#';
  line_break_separates = true;
  bare_values = false;
  always_quote = true;
}

// Call it after init, which would overwrite these settings. Pairs already held, equals_text, the
// boolean texts and the date delimiter keep their values. Because join_text is a blank, reading
// scope="a",scope="b" leaves one pair whose text is a b.
void NameValueList::comma_mode() {
  pair_separator = ",";
  escape_kind = kEscapeKindBackslashHex;
  escape_flags = kEscapeUnenclose;
  quote = '"';
  line_break_separates = false;
  bare_values = true;
  always_quote = true;
  join_text = " ";
}

bool NameValueList::escape(String* text, bool decode) const {
  return text_escape_by_kind(escape_kind, text, static_cast<unsigned>(escape_flags) | (decode ? kEscapeDecode : 0u));
}

// Returns the Var inside the table, not a copy: replace_text_wide changes the stored value through
// it although find is const. Null for an absent name.
Var* NameValueList::find(const char* name) const {
  String key(name);
  return get(key);
}

bool NameValueList::set_value(const char* name, const Var& value) {
  if (chain_count() == 0) reserve(32);
  String key(name);
  // Joining needs a new value that is text; the old one is turned into text whatever it was. With
  // a blank as join_text, old a and new b give a b. An empty new text replaces the old value,
  // which avoids a dangling join_text.
  if (join_text.length > 0 && value.type == kVarString) {
    if (Var* old = get(key)) {
      String added = value.to_string();
      if (added.length == 0) {
        *old = value;
      } else {
        String joined = old->to_string();
        joined.append_string(join_text);
        joined.append_string(added);
        old->string_take(joined);
      }
      return false;
    }
  }
  bool added = set(key, value);
  if (added) rehash_if_loaded(4, 2.5);
  return added;
}

bool NameValueList::set_cstr(const char* name, const char* text) {
  Var v;
  v.set_cstr(text);
  return set_value(name, v);
}

bool NameValueList::set_string(const char* name, const String& text) {
  Var v;
  v.set_string(text);
  return set_value(name, v);
}

bool NameValueList::replace_text_wide(const char* name, const String& wide) {
  Var* v = find(name);
  if (!v) return false;
  String utf8;
  if (!wide_to_multibyte(wide.w_str(), wide.length_wide(), &utf8, 65001, nullptr, 0)) return false;
  v->string_take(utf8);
  return true;
}

bool NameValueList::get_int(const char* name, int* value) const {
  Var* v = find(name);
  if (!v) return false;
  *value = v->to_int();
  return true;
}

bool NameValueList::get_unsigned(const char* name, uint32_t* value) const {
  Var* v = find(name);
  if (!v) return false;
  *value = v->to_unsigned();
  return true;
}

bool NameValueList::get_date(const char* name, DateTime* value) const {
  Var* v = find(name);
  if (!v) return false;
  *value = v->to_date();
  return true;
}

bool NameValueList::get_string(const char* name, String* value) const {
  Var* v = find(name);
  if (!v) return false;
  *value = *v->string_ref();
  return true;
}

String* NameValueList::text_ref(const char* name) const {
  Var* v = find(name);
  return v ? v->string_ref() : nullptr;
}

bool NameValueList::get_text(const char* name, String* wide) const {
  Var* v = find(name);
  if (!v) return false;
  String* text = v->string_ref();
  return multibyte_to_wide(text->data, text->length, wide, 65001);
}

// A write answers true whatever set_value returns, since false there means that an existing pair
// was changed, not that storing failed.
bool NameValueList::exchange(const char* name, Var& value) {
  if (writing) {
    set_value(name, value);
    return true;
  }
  Var* v = find(name);
  if (!v) return false;
  value = *v;
  return true;
}

// ---- Parsing ----

namespace {

// A cursor over a Streng's buffer; the stream's position follows it.
struct Cursor {
  // The position lives in the stream, not in the cursor, so parse and parse_value, each with a
  // Cursor of its own on the same stream, go on where the other stopped. p and n are taken once,
  // so the buffer must not change while a Cursor is in use.
  Streng* s;
  const char* p;
  int n;

  explicit Cursor(Streng* stream) : s(stream), p(stream->buffer.c_str()), n(stream->buffer.length) {}
  int& pos() { return s->pos; }
  bool at_end() { return pos() >= n; }
  char peek(int k = 0) { return pos() + k < n ? p[pos() + k] : 0; }
  // An empty text never matches. Otherwise parse would find an empty pair_separator again and
  // again without moving forward.
  bool follows(const String& text) {
    return text.length > 0 && n - pos() >= text.length && std::memcmp(p + pos(), text.data, text.length) == 0;
  }
  bool expect(const String& text) {
    if (!follows(text)) return false;
    pos() += text.length;
    return true;
  }
  // Skips space, TAB, CR and LF; tells whether a line break was among them.
  bool skip_whitespace() {
    bool line_break = false;
    while (pos() < n) {
      char c = p[pos()];
      if (c == '\r' || c == '\n')
        line_break = true;
      else if (c != ' ' && c != '\t')
        break;
      ++pos();
    }
    return line_break;
  }
};

bool varstore_is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// Tries the forms in a fixed order: bare text, quoted text, number, true_text, false_text, date.
// Numbers come before the boolean texts, so with the default settings +5 is an integer while a
// lone + is true. On false the position is still at the start of the value.
bool NameValueList::parse_value(Streng* stream, Var* value) {
  Cursor c(stream);
  int start = c.pos();
  if (bare_values && c.peek() != quote) {
    int end = start;
    if (line_break_separates) {
      while (end < c.n && c.p[end] != '\r' && c.p[end] != '\n') ++end;
      int next = end;
      if (next < c.n) {
        char b = c.p[next++];
        if (next < c.n && (c.p[next] == '\r' || c.p[next] == '\n') && c.p[next] != b) ++next;
      }
      String text(c.p + start, end - start);
      c.pos() = next;
      escape(&text, true);
      value->string_take(text);
      return true;
    }
    // Without a separator ahead the value runs to the end. For x y,b=1 the text is x y and the
    // position moves past the comma to b.
    int next = c.n;
    end = c.n;
    if (pair_separator.length > 0) {
      for (int i = start; i + pair_separator.length <= c.n; ++i) {
        if (std::memcmp(c.p + i, pair_separator.data, pair_separator.length) == 0) {
          end = i;
          next = i + pair_separator.length;
          break;
        }
      }
    }
    String text(c.p + start, end - start);
    c.pos() = next;
    escape(&text, true);
    value->string_take(text);
    return true;
  }
  if (c.peek() == quote && !c.at_end()) {
    // A backslash takes the next character with it, so an escaped quote does not end the text.
    // Decoding must wait until the closing quote is found.
    int i = start + 1;
    while (i < c.n && c.p[i] != quote) i += c.p[i] == '\\' && i + 1 < c.n ? 2 : 1;
    String text(c.p + start + 1, (i < c.n ? i : c.n) - start - 1);
    c.pos() = i < c.n ? i + 1 : c.n;
    escape(&text, true);
    value->string_take(text);
    return true;
  }
  // Numbers: a rational needs a point followed by a digit, else an integer.
  int i = start;
  if (i < c.n && (c.p[i] == '+' || c.p[i] == '-')) ++i;
  int digits = i;
  while (i < c.n && varstore_is_digit(c.p[i])) ++i;
  bool int_digits = i > digits;
  if (i + 1 < c.n && c.p[i] == '.' && varstore_is_digit(c.p[i + 1])) {
    ++i;
    while (i < c.n && varstore_is_digit(c.p[i])) ++i;
    String text(c.p + start, i - start);
    c.pos() = i;
    value->set_double(cstr_to_double(text.c_str(), 0));
    return true;
  }
  if (int_digits) {
    bool negative = c.p[start] == '-';
    // Unsigned arithmetic wraps instead of being undefined on overflow, and it admits the lowest
    // 64-bit value: for -9223372036854775808, v is 2^63 and 0 - v is 2^63 again, which converts to
    // that number.
    uint64_t v = 0;
    for (int k = digits; k < i; ++k) v = v * 10 + static_cast<uint64_t>(c.p[k] - '0');
    c.pos() = i;
    value->set_int64(static_cast<int64_t>(negative ? 0 - v : v));
    return true;
  }
  if (c.expect(true_text)) {
    value->set_bool(true);
    return true;
  }
  if (c.expect(false_text)) {
    value->set_bool(false);
    return true;
  }
  if (date_delimiter != 0 && c.peek() == date_delimiter && !c.at_end()) {
    int close = start + 1;
    while (close < c.n && c.p[close] != date_delimiter) ++close;
    if (close < c.n) {
      String text(c.p + start + 1, close - start - 1);
      c.pos() = close + 1;
      DateTime* t = value->datetime_begin();
      t->parse(text.c_str(), false);
      // The text may hold just a date or just a time; clearing the invalid part lets the other
      // stand alone.
      if (t->date_is_invalid()) t->date_clear();
      if (t->time_is_invalid()) t->time_clear();
      return true;
    }
  }
  return false;
}

// Passes the pairs to set_value one at a time, so a repeated name is replaced or joined. After an
// error the stream's position shows where reading stopped.
int NameValueList::parse(Streng* stream, int flags) {
  Cursor c(stream);
  bool brace = (flags & kNameValueBraces) != 0;
  if (brace) {
    if (c.peek() != '{' || c.at_end()) return kNameValueBraceExpected;
    ++c.pos();
  }
  String name;
  while (!c.at_end()) {
    c.skip_whitespace();
    if (c.expect(pair_separator)) continue;
    if (c.at_end()) break;
    if (brace && c.peek() == '}') {
      ++c.pos();
      return kNameValueSuccess;
    }
    char first = c.peek();
    if (!is_letter(first) && first != '_') return kNameValueNameExpected;
    int start = c.pos();
    while (!c.at_end() && (is_letter(c.peek()) || varstore_is_digit(c.peek()) || c.peek() == '_')) ++c.pos();
    name.assign(c.p + start, c.pos() - start);
    c.skip_whitespace();
    Var value;
    if (c.expect(equals_text)) {
      c.skip_whitespace();
      if (!parse_value(stream, &value)) return kNameValueValueExpected;
    } else {
      // A name without an equal sign stands for true: visible;left=10 sets visible to true and
      // left to 10.
      value.set_bool(true);
    }
    set_value(name.c_str(), value);
    bool line_break = c.skip_whitespace();
    if (c.at_end()) break;
    if (brace && c.peek() == '}') {
      ++c.pos();
      return kNameValueSuccess;
    }
    // With bare_values there is nothing to check: parse_value may have consumed the separator
    // already, and one still ahead is taken at the top of the loop. Otherwise a separator or,
    // where allowed, a line break must follow.
    if (!bare_values && !c.expect(pair_separator) && !(line_break_separates && line_break))
      return kNameValueSeparatorExpected;
  }
  return brace ? kNameValueBraceMissing : kNameValueSuccess;
}

int NameValueList::parse_string(String* text, int flags) {
  Streng stream;
  stream.take_buffer(*text);
  int result = parse(&stream, flags);
  text->take(stream.buffer);
  return result;
}

// ---- Writing ----

void NameValueList::to_text(String* out, int flags) {
  bool brace = (flags & kNameValueBraces) != 0;
  if (brace)
    out->append_char('{');
  else if (out->length > 0 && out->data[out->length - 1] != ';')
    out->append_char(';');
  bool first = true;
  String text;
  for (Entry* e = oldest; e; e = e->next) {
    Var& v = e->value;
    // A null value has no text form that reads back: the pair is left out,
    // and the pairs after it are still written.
    if (v.storage == kVarStorageNone) continue;
    if (!first && !out->ends_with(pair_separator.c_str(), pair_separator.length)) out->append_string(pair_separator);
    first = false;
    out->append_string(e->key);
    out->append_char('=');
    switch (v.storage) {
      case kVarStorageInteger:
        if (v.type == kVarBool)
          out->append_string(v.integer ? true_text : false_text);
        else
          out->append_int64(v.integer);
        break;
      case kVarStorageFloating: out->append_double(v.floating, -6); break;
      case kVarStorageString: {
        // The escapes go into a copy, so the stored value stays plain. Without always_quote,
        // quotes are still put around a text that contains the pair separator: a;b is enclosed, ab
        // is not.
        text = *v.string_ref();
        escape(&text, false);
        bool enclose =
            always_quote || (pair_separator.length > 0 && text.find_text_reverse(pair_separator.c_str()) >= 0);
        if (enclose) out->append_char(quote);
        out->append_string(text);
        if (enclose) out->append_char(quote);
        break;
      }
      case kVarStorageDateTime: {
        // Four-digit years; a part that is not set is not written.
        bool date_ok = !v.when.date_is_invalid() && v.type != kVarTime;
        // A kVarDate value leaves out its time even when that is valid, as kVarTime does its date.
        // With neither part to write, the two delimiters stand side by side.
        bool time_ok = !v.when.time_is_invalid() && v.type != kVarDate;
        const char* format = date_ok && time_ok ? "m/d/yy h:ii:ssap" : date_ok ? "m/d/yy" : "h:ii:ssap";
        if (date_delimiter) out->append_char(date_delimiter);
        if (date_ok || time_ok) {
          v.date_format(&text, format);
          out->append_string(text);
        }
        if (date_delimiter) out->append_char(date_delimiter);
        break;
      }
      default: break;
    }
  }
  if (brace) out->append_char('}');
}

bool NameValueList::write_to(OutputStream* out, int flags) {
  String text;
  to_text(&text, flags);
  return out->write(text.c_str(), text.length);
}

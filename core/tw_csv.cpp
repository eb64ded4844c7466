// CSV records: reading, splitting, unquoting, writing, separator guessing.
#include "core/tw_csv.h"

#include <cstring>

#include "core/tw_codepage_convert.h"

namespace {

// Reading works in two stages: a CsvReader feeds characters to a record reader, which finds the
// end of the record but keeps quotes and separators, and split_units then cuts that raw text and
// unquotes each field. Both stages apply quote rules of their own, so they need the same flags,
// encoding and separators. The raw text also lets the separator be guessed between the stages.
// Big-endian input is turned on reading, while UTF-8 stays bytes until a field has been cut and
// unquoted, and then becomes UTF-16. Writing collects the whole output in memory and hands it to
// the stream in one call.
constexpr int kEnd = -1;
constexpr int kUtf8CodePage = 65001;

// One character at a time from a stream: bytes for the 8-bit encodings,
// 16-bit units for the wide ones (big-endian units turned little-endian).
class CsvReader {
 public:
  CsvReader(ByteStream* stream, int encoding)
      : stream_(stream), wide_(csv_encoding_is_wide(encoding)), big_endian_(encoding == kCsvEncodingUtf16Be) {}

  // Gives 0 to 255, or 0 to 65535 for the wide encodings, so kEnd cannot be mistaken for a
  // character. A failed read counts as the end of the text, whatever its cause.
  int get() {
    if (wide_) {
      uint8_t b[2];
      if (!stream_->read(b, 2)) return kEnd;
      return big_endian_ ? (b[0] << 8 | b[1]) : (b[1] << 8 | b[0]);
    }
    uint8_t b;
    if (!stream_->read(&b, 1)) return kEnd;
    return b;
  }
  // Only valid right after a get() that delivered a character, and only on a stream that can step
  // backwards.
  void unget() { stream_->skip(wide_ ? -2 : -1); }
  bool wide() const { return wide_; }

  // After a CR or LF: consumes the partner of a two-character break.
  void finish_break(int c) {
    // CR LF and LF CR count as one break. In CR CR or LF LF the second character starts another
    // break, so it goes back to the stream.
    int next = get();
    if (next == kEnd) return;
    if (!((c == '\r' && next == '\n') || (c == '\n' && next == '\r'))) unget();
  }

  void put(String* out, int c) const {
    if (wide_) {
      out->append_wchar(static_cast<char16_t>(c));
    } else {
      out->append_char(static_cast<char>(c));
    }
  }

 private:
  ByteStream* stream_;
  bool wide_;
  bool big_endian_;
};

// The separator set as characters of the content: bytes, or for the wide
// encodings UTF-16 units converted from the ANSI code page.
class SeparatorSet {
 public:
  SeparatorSet(const char* separators, bool wide) : wide_(wide) {
    if (!separators || !*separators) return;
    if (wide) {
      multibyte_to_wide(separators, INT_MAX, &units_, -1);
    } else {
      units_.assign_cstr(separators);
    }
  }
  bool empty() const { return units_.length == 0; }
  bool contains(int c) const {
    // The end marker and a zero character do not count as separators, whatever the set holds.
    if (c == kEnd || c == 0) return false;
    if (wide_) {
      for (int i = 0; i < units_.length_wide(); ++i) {
        if (units_.wdata()[i] == c) return true;
      }
      return false;
    }
    for (int i = 0; i < units_.length; ++i) {
      // The cast matches what get() delivers; a plain char may be negative from 0x80 up and would
      // then compare unequal.
      if (static_cast<uint8_t>(units_.data[i]) == c) return true;
    }
    return false;
  }
  int first() const {
    if (empty()) return 0;
    return wide_ ? units_.wdata()[0] : static_cast<uint8_t>(units_.data[0]);
  }

 private:
  String units_;
  bool wide_;
};

// Appends the comment line to the collector, after a line break unless the
// collector is empty.
void collect_comment(String* comments, const String& line, bool wide_result) {
  // wide_result must describe how line is held, because the line break is added in that width. For
  // UTF-8 input it is true, since read_comment converts the line first.
  if (!comments) return;
  if (comments->length > 0) {
    if (wide_result) {
      comments->append_wide(u"\r\n", 2);
    } else {
      comments->append("\r\n", 2);
    }
  }
  comments->append_string(line);
}

// Reads the rest of a comment line (the '#' is already read).
void read_comment(CsvReader& in, int encoding, String* comments) {
  String line;
  in.put(&line, '#');
  for (;;) {
    int c = in.get();
    if (c == kEnd) break;
    if (c == '\r' || c == '\n') {
      in.finish_break(c);
      break;
    }
    in.put(&line, c);
  }
  // The line is converted as a whole, so a multi-byte sequence is not torn apart.
  if (encoding == kCsvEncodingUtf8) {
    String wide;
    multibyte_to_wide(line.data, line.length, &wide, kUtf8CodePage);
    collect_comment(comments, wide, true);
  } else {
    collect_comment(comments, line, in.wide());
  }
}

// A record without separators: up to the first break outside double quotes.
void read_plain_record(CsvReader& in, int c, String* out, uint32_t flags) {
  bool quoted = false;
  for (; c != kEnd; c = in.get()) {
    if (c == '"') {
      // A doubled quote toggles twice and leaves the state as it was, so it needs no case of its
      // own.
      quoted = !quoted;
    } else if (!quoted && (c == '\r' || c == '\n')) {
      in.finish_break(c);
      return;
    } else if ((flags & kCsvBackslash) && c == '\\') {
      // The backslash and the character after it are both copied without a look at the second one.
      // An escaped quote therefore does not toggle the state, and an escaped line break does not
      // end the record.
      in.put(out, c);
      c = in.get();
      if (c == kEnd) return;
    }
    in.put(out, c);
  }
}

// A record of separated fields; the text of every field and separator is
// kept as it stands.
void read_separated_record(CsvReader& in, int c, String* out, uint32_t flags, const SeparatorSet& separators) {
  // A zero byte ends the record in the 8-bit encodings; in the wide ones a zero unit is ordinary
  // text.
  bool narrow = !in.wide();
  for (;;) {
    // Leading blanks of a field are kept.
    while ((c == ' ' && !separators.contains(' ')) || (c == '\t' && !separators.contains('\t'))) {
      in.put(out, c);
      c = in.get();
    }
    // Only a quote at the start of a field, after its leading blanks, opens a quoted part. Up to
    // the closing quote, separators and line breaks are plain text.
    if (c == '"') {
      in.put(out, c);
      for (;;) {
        c = in.get();
        if (c == kEnd) return;
        in.put(out, c);
        if (c != '"') continue;
        // One character of lookahead tells a doubled quote from the closing one. In "a""b",c the
        // second quote is followed by a quote and the text goes on; the quote after b is followed
        // by the comma, which the loop below then handles as a separator.
        c = in.get();
        if (c == '"') {
          in.put(out, c);
          continue;
        }
        break;  // the closing quote; c is the character after it
      }
    }
    // Unquoted text (or the text after a closing quote).
    for (;;) {
      if (c == kEnd || (narrow && c == 0)) return;
      if (c == '\r' || c == '\n') {
        in.finish_break(c);
        return;
      }
      if (separators.contains(c)) {
        // The separator stays in the raw text, because the splitter has to find it there again.
        in.put(out, c);
        c = in.get();
        break;  // the next field
      }
      if ((flags & kCsvBackslash) && c == '\\') {
        // The next character is taken unseen, so a separator or line break after a backslash
        // becomes part of the field.
        in.put(out, c);
        c = in.get();
        if (c == kEnd) return;
      }
      in.put(out, c);
      c = in.get();
    }
  }
}

// Splits over characters of type Unit (char for 8-bit text, char16_t for
// UTF-16).
template <class Unit>
void split_units(const Unit* text, int n, Vector<String>* fields, const SeparatorSet& separators, int encoding,
                 uint32_t flags) {
  constexpr bool kWide = sizeof(Unit) == 2;
  auto unit = [&](int i) -> int { return kWide ? text[i] : static_cast<uint8_t>(text[i]); };
  // With a space as the first separator, skipping spaces would swallow empty fields.
  bool skip_spaces = !(flags & kCsvKeepBlanks) && separators.first() != ' ';
  int start = 0;
  for (;;) {
    if (skip_spaces) {
      while (start < n && unit(start) == ' ') ++start;
    }
    int i = start;
    // Steps over the quoted part first, so that separators inside it do not cut the field. Text
    // between the closing quote and the next separator still belongs to the field.
    if (i < n && unit(i) == '"') {
      ++i;
      while (i < n) {
        int u = unit(i);
        if (u == '"') {
          if (i + 1 < n && unit(i + 1) == '"') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        i += ((flags & kCsvBackslash) && u == '\\') ? 2 : 1;
      }
      if (i > n) i = n;
    }
    while (i < n && !separators.contains(unit(i))) {
      i += ((flags & kCsvBackslash) && unit(i) == '\\') ? 2 : 1;
    }
    // A backslash in the last place moves i to n + 1; without the clamp the slice below would
    // reach past the text.
    if (i > n) i = n;
    String* field = fields->add_new();
    if (kWide) {
      field->assign_wide(reinterpret_cast<const char16_t*>(text + start), i - start);
      csv_field_unquote_wide(field, flags);
    } else {
      field->assign(text + start, i - start);
      csv_field_unquote(field, flags);
      // Unquoting can run on the UTF-8 bytes because quotes, blanks and backslashes are ASCII and
      // do not occur inside a multi-byte sequence.
      if (encoding == kCsvEncodingUtf8) {
        String wide;
        multibyte_to_wide(field->data, field->length, &wide, kUtf8CodePage);
        String::swap(*field, wide);
      }
    }
    // For "a,b," n is 4 and i stops at 1, 3 and 4, which gives the fields a, b and an empty one.
    if (i >= n) return;
    start = i + 1;  // past the separator; a final separator adds an empty field
  }
}

// Works in place: each step writes one unit and reads one or two, so out does not overtake i. The
// order matters, as blanks have to go before the outer quotes can be seen at the ends.
template <class Unit>
void unquote_units(String* field, uint32_t flags) {
  constexpr int kSize = sizeof(Unit);
  Unit* text = reinterpret_cast<Unit*>(field->data);
  int n = field->length / kSize;
  if (n == 0) return;
  int begin = 0;
  int end = n;
  if (!(flags & kCsvKeepBlanks)) {
    auto blank = [](Unit u) { return u == ' ' || u == '\r' || u == '\n' || u == '\t'; };
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
  }
  // Two units are required, so a lone quote is not taken for both the opening and the closing one.
  if (end - begin >= 2 && text[begin] == '"' && text[end - 1] == '"') {
    ++begin;
    --end;
  }
  int out = 0;
  for (int i = begin; i < end; ++i) {
    Unit u = text[i];
    // Doubled quotes shrink to one in unquoted fields too. For "a""b" begin is 1 and end is 5, and
    // the three units a, quote, b remain.
    if (u == '"' && i + 1 < end && text[i + 1] == '"') {
      ++i;
    } else if ((flags & kCsvBackslash) && u == '\\' && i + 1 < end) {
      // n and r become line breaks and other characters stand for themselves. A backslash in the
      // last place has nothing to escape and is kept.
      ++i;
      u = text[i];
      if (u == 'n')
        u = '\n';
      else if (u == 'r')
        u = '\r';
    }
    text[out++] = u;
  }
  field->set_length(out * kSize);
}

// Writes the fields' text into a buffer in the stream's encoding.
class CsvWriter {
 public:
  CsvWriter(String* out, int encoding)
      : out_(out), wide_(csv_encoding_is_wide(encoding)), big_endian_(encoding == kCsvEncodingUtf16Be) {}

  // Takes one character of the content and emits it in the stream's byte order: 0x20AC goes out as
  // 20 AC in big-endian and as AC 20 in little-endian.
  void put(int c) {
    if (!wide_) {
      out_->append_char(static_cast<char>(c));
      return;
    }
    char b[2];
    if (big_endian_) {
      b[0] = static_cast<char>(c >> 8);
      b[1] = static_cast<char>(c);
    } else {
      b[0] = static_cast<char>(c);
      b[1] = static_cast<char>(c >> 8);
    }
    out_->append(b, 2);
  }
  void put_line_text(const void* line_text) {
    if (!line_text) return;
    if (wide_) {
      for (const char16_t* p = static_cast<const char16_t*>(line_text); *p; ++p) put(*p);
    } else {
      out_->append(static_cast<const char*>(line_text), INT_MAX);
    }
  }
  bool line_text_empty(const void* line_text) const {
    if (!line_text) return true;
    return wide_ ? *static_cast<const char16_t*>(line_text) == 0 : *static_cast<const char*>(line_text) == 0;
  }

  // The field must already be in the stream's character width; bytes are copied without
  // conversion. For kCsvEncodingUtf8 that means UTF-8 bytes, although the splitter hands out
  // UTF-16 fields for that encoding.
  void field(const String& field, uint32_t flags, const void* line_text) {
    if (wide_) {
      write_units(field.wdata(), field.length_wide(), flags, line_text);
    } else {
      write_units(field.data, field.length, flags, line_text);
    }
  }

 private:
  template <class Unit>
  void write_units(const Unit* text, int n, uint32_t flags, const void* line_text) {
    auto unit = [&](int i) -> int { return sizeof(Unit) == 2 ? text[i] : static_cast<uint8_t>(text[i]); };
    bool quoted = (flags & kCsvQuoteAll) != 0;
    for (int i = 0; i < n && !quoted; ++i) {
      int u = unit(i);
      // The list is fixed and does not depend on the separator in use; it covers the four
      // characters that csv_separator_guess chooses from.
      quoted = u == ',' || u == '"' || u == '\t' || u == '\r' || u == '\n' || u == ';' || u == '|';
    }
    if (n > 0 && !quoted) {
      int first = unit(0);
      // Unquoted outer spaces would be trimmed on reading, and a leading '#' could turn the record
      // into a comment line.
      quoted = first == ' ' || first == '\'' || first == '#' || unit(n - 1) == ' ';
    }
    bool replace_breaks = !line_text_empty(line_text);
    if (quoted) put('"');
    for (int i = 0; i < n; ++i) {
      int u = unit(i);
      if (replace_breaks && (u == '\r' || u == '\n')) {
        // A two-character break is replaced once, not twice.
        if (i + 1 < n && unit(i + 1) == (u == '\r' ? '\n' : '\r')) ++i;
        put_line_text(line_text);
        continue;
      }
      // A field holding a quote has been marked as quoted above, so a"b is written as "a""b".
      if (u == '"' || ((flags & kCsvBackslash) && u == '\\')) put(u);
      put(u);
    }
    if (quoted) put('"');
  }

  String* out_;
  bool wide_;
  bool big_endian_;
};

}  // namespace

int csv_encoding_from_bom(int bom_kind) {
  switch (bom_kind) {
    case kBomUtf16Le: return kCsvEncodingUtf16Le;
    case kBomUtf16Be: return kCsvEncodingUtf16Be;
    case kBomUtf8: return kCsvEncodingUtf8;
    default: return kCsvEncodingAnsi;
  }
}

bool csv_encoding_is_wide(int encoding) { return encoding == kCsvEncodingUtf16Le || encoding == kCsvEncodingUtf16Be; }

int csv_encoding_of_stream(ByteStream* stream) { return csv_encoding_from_bom(stream->read_bom()); }

bool csv_record_read(ByteStream* stream, String* record, int encoding, uint32_t flags, const char* separators,
                     String* comments) {
  CsvReader in(stream, encoding);
  SeparatorSet set(separators, in.wide());
  for (;;) {
    // Empty lines before a record are skipped, so they do not show up as records. A line holding
    // only spaces does.
    int c = in.get();
    while (c == '\r' || c == '\n') c = in.get();
    // Reached only when no record has begun; a last record without a line break is still returned.
    // The caller's record is left unchanged here.
    if (c == kEnd) return false;
    if ((flags & kCsvComments) && c == '#') {
      read_comment(in, encoding, comments);
      continue;
    }
    String text;
    text.reserve(1024);
    if (set.empty()) {
      read_plain_record(in, c, &text, flags);
    } else {
      read_separated_record(in, c, &text, flags, set);
    }
    String::swap(*record, text);
    return true;
  }
}

void csv_record_split(const String* record, Vector<String>* fields, const char* separators, int encoding,
                      uint32_t flags) {
  // An empty record adds no field at all, not one empty field.
  if (!record || record->length == 0) return;
  bool wide = csv_encoding_is_wide(encoding);
  SeparatorSet set(separators && *separators ? separators : ",", wide);
  if (wide) {
    split_units(record->wdata(), record->length_wide(), fields, set, encoding, flags);
  } else {
    split_units(record->data, record->length, fields, set, encoding, flags);
  }
}

bool csv_record_read_fields(ByteStream* stream, Vector<String>* fields, int encoding, uint32_t flags,
                            const char* separators, String* comments) {
  // The list is cleared before reading, so without kCsvAppend it is empty when the stream has
  // ended.
  if (!(flags & kCsvAppend)) fields->clear();
  String record;
  if (!csv_record_read(stream, &record, encoding, flags, separators, comments)) return false;
  csv_record_split(&record, fields, separators, encoding, flags);
  return true;
}

bool csv_record_read_guessing(ByteStream* stream, Vector<String>* fields, int encoding, uint32_t flags,
                              char* separator_out, String* comments) {
  // Blanks must be trimmed for the test at the end: a record of blanks and separators then has
  // only empty fields and gives false.
  flags &= ~kCsvKeepBlanks;
  String record;
  // The separator is not known yet, so the record is delimited by quotes and line breaks alone.
  if (!csv_record_read(stream, &record, encoding, flags, nullptr, comments)) return false;
  char separators[2] = {csv_separator_guess(&record, encoding), 0};
  if (separator_out) *separator_out = separators[0];
  // Clears the list even when kCsvAppend is set. On a failed read above, the list and
  // separator_out keep their values.
  fields->clear();
  csv_record_split(&record, fields, separators, encoding, flags);
  for (int i = 0; i < fields->count; ++i) {
    if (fields->at(i)->length > 0) return true;
  }
  return false;
}

bool csv_record_read_first(ByteStream* stream, Vector<String>* fields, int* encoding_out, uint32_t flags,
                           char* separator_out, String* comments) {
  // The mark comes first, as its encoding decides how the characters that follow are read.
  int encoding = csv_encoding_of_stream(stream);
  if (encoding_out) *encoding_out = encoding;
  return csv_record_read_guessing(stream, fields, encoding, flags, separator_out, comments);
}

char csv_separator_guess(const String* record, int encoding) {
  static const char kCandidates[] = {',', '\t', ';', '|'};
  bool wide = csv_encoding_is_wide(encoding);
  char best = ',';
  int best_count = 0;
  for (char candidate : kCandidates) {
    int n = wide ? record->count_char_unquoted_wide(static_cast<char16_t>(candidate))
                 : record->count_char_unquoted(candidate);
    // The strict comparison leaves ties with the earlier candidate. In x;1,5;y;z the semicolon
    // wins by 3 to 1.
    if (n > best_count) {
      best = candidate;
      best_count = n;
    }
  }
  return best;
}

void csv_field_unquote(String* field, uint32_t flags) { unquote_units<char>(field, flags); }

void csv_field_unquote_wide(String* field, uint32_t flags) { unquote_units<char16_t>(field, flags); }

// Writes neither a separator nor a record end; line_text serves only for breaks inside the field.
bool csv_field_write(OutputStream* stream, const String& field, int encoding, uint32_t flags, const void* line_text) {
  String text;
  CsvWriter(&text, encoding).field(field, flags, line_text);
  return stream->write(text.data, text.length);
}

bool csv_record_write(OutputStream* stream, int encoding, uint32_t flags, const Collection<String>& fields,
                      char separator, const void* line_text) {
  Streng memory;
  memory.buffer.reserve(4000);
  CsvWriter writer(&memory.buffer, encoding);
  CollectionPosition position;
  String* first = fields.first_position(position);
  // A single empty field would otherwise leave a blank line, which csv_record_read skips. The pair
  // of quotes keeps it a record.
  if (fields.count == 1 && first && first->length == 0) {
    writer.put('"');
    writer.put('"');
  } else {
    bool wide = csv_encoding_is_wide(encoding);
    int separator_unit = static_cast<uint8_t>(separator);
    if (wide) {
      char16_t unit = static_cast<char16_t>(separator_unit);
      char_to_wide(separator, &unit, -1);
      separator_unit = unit;
    }
    bool first_field = true;
    for (String* field = first; field; field = fields.next(position)) {
      if (!first_field) writer.put(separator_unit);
      first_field = false;
      writer.field(*field, flags, line_text);
    }
  }
  // With a null line_text the record is left open, and the next write continues on the same line.
  writer.put_line_text(line_text);
  return stream->write(memory.buffer.data, memory.buffer.length);
}

bool csv_field_widen(String* field, bool wide, int code_page) {
  if (wide) return true;
  return string_widen(*field, code_page);
}

bool csv_fields_widen(Vector<String>* fields, bool wide, int code_page) {
  bool ok = true;
  // The conversion stands before ok, so one failure does not keep the later fields from being
  // converted.
  for (int i = 0; i < fields->count; ++i) ok = csv_field_widen(fields->at(i), wide, code_page) && ok;
  return ok;
}

bool csv_fields_narrow(Vector<String>* fields, bool wide, int code_page) {
  if (!wide) return true;
  bool ok = true;
  for (int i = 0; i < fields->count; ++i) ok = string_narrow(*fields->at(i), code_page, "?", 0) && ok;
  return ok;
}

void column_name_make(int style, int index, String* out) {
  out->free();
  if (index < 0) return;
  if (style == kColumnNameNumbers) {
    // Widened before the addition, because INT_MAX + 1 does not fit an int.
    out->append_int64(static_cast<int64_t>(index) + 1);
    return;
  }
  char letters[16];
  int p = sizeof letters;
  letters[--p] = static_cast<char>('A' + index % 26);
  while (index >= 26) {
    // There is no zero digit, hence the - 1. Index 27 gives B, then 27 / 26 - 1 = 0 gives A: AB.
    // Index 702 gives A, goes to 26 for another A, then to 0 for the third. INT_MAX needs seven
    // letters, so the buffer is ample.
    index = index / 26 - 1;
    letters[--p] = static_cast<char>('A' + index % 26);
  }
  out->assign(letters + p, static_cast<int>(sizeof letters) - p);
}

// Keeps the quote state by toggling, as read_plain_record does. Text after an unclosed quote is
// not counted, and a quote passed as c counts 0.
int String::count_char_unquoted(char c) const {
  int n = 0;
  bool quoted = false;
  for (int i = 0; i < length; ++i) {
    if (data[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && data[i] == c) {
      ++n;
    }
  }
  return n;
}

int String::count_char_unquoted_wide(char16_t c) const {
  int n = 0;
  bool quoted = false;
  const char16_t* text = wdata();
  for (int i = 0; i < length_wide(); ++i) {
    if (text[i] == u'"') {
      quoted = !quoted;
    } else if (!quoted && text[i] == c) {
      ++n;
    }
  }
  return n;
}

// An empty string counts as ending in a zero byte.
bool String::ends_with_byte(char value) const { return (length > 0 ? data[length - 1] : 0) == value; }

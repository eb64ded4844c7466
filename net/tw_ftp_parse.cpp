// The parsers of what an FTP server sends: reply lines, the PASV, PWD and
// FEAT replies and listing lines (see tw_ftp.h). Each runs in time linear in
// its input and keeps to the bounds of tw_ftp.h.
#include <cstring>

#include "net/tw_ftp.h"

namespace {

// Turns the bytes a server sends into reply codes, text lines and directory entries. Control bytes
// gather in a pending string from which ftp_reply_take eats whole lines, its FTP_ReplyState
// carrying an unfinished reply from one call to the next; the PASV, PWD and FEAT parsers then work
// on collected reply text. Data bytes pass through FTP_ListingSplitter, whose finish must follow
// the last add, and ftp_listing_parse makes entries of the resulting lines. An entry line is read
// as MLSD facts, or as DOS or Unix form by its first character. Input that does not fit is
// reported through return values.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The decimal number at text[0..n) (all digits, at most 18); -1 otherwise.
int64_t number_of(const char* text, int n) {
  // Eighteen digits give at most 999999999999999999, which fits in int64_t, so the loop needs no
  // overflow check. Empty text, a sign or a separator gives -1; no accepted number is negative, so
  // callers test for a value below zero.
  if (n <= 0 || n > 18) return -1;
  int64_t value = 0;
  for (int i = 0; i < n; ++i) {
    if (!is_digit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Gives 1 to 12, or 0 when the text is not exactly three letters naming a month. Setting bit 0x20
// folds capitals to small letters, so "MAR" and "Mar" both give 3.
int month_of(const char* text, int n) {
  static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  if (n != 3) return 0;
  for (int m = 0; m < 12; ++m) {
    bool same = true;
    for (int i = 0; i < 3 && same; ++i) same = (text[i] | 0x20) == kMonths[m][i];
    if (same) return m + 1;
  }
  return 0;
}

// The month is tested before days_in_month sees it, so that call gets only 1 to 12. A value out of
// range leaves the date untouched. Seconds become zero; a caller that knows them sets them
// afterwards.
bool date_set(DateTime* date, int year, int month, int day, int hour, int minute) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DateTime::days_in_month(month, year))
    return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
  date->set_date(year, month, day);
  date->hour = hour;
  date->minute = minute;
  date->second = 0;
  return !date->date_is_invalid();
}

// Offsets into the line being parsed, with end one past the field's last character.
struct Field {
  int start, end;
};

// DOS form: "MM-DD-YY[YY]  HH:MM[AM|PM]  <DIR>|size  name".
bool parse_dos(FTP_DirectoryEntry* e, const char* s, int n) {
  int p = 0;
  int numbers[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  // Reads month, day and year in that order. Each number takes at most four digits, which keeps
  // the int from overflowing; a fifth digit in the month or day then fails the separator test.
  for (int k = 0; k < 3; ++k) {
    while (p < n && is_digit(s[p]) && digits[k] < 4) numbers[k] = numbers[k] * 10 + (s[p++] - '0'), ++digits[k];
    if (digits[k] == 0) return false;
    if (k < 2) {
      if (p >= n || (s[p] != '-' && s[p] != '/')) return false;
      ++p;
    }
  }
  int year = numbers[2];
  // A year of one or two digits gets a century: 69 becomes 2069 and 70 becomes 1970. Longer years
  // stay as sent.
  if (digits[2] <= 2) year += year < 70 ? 2000 : 1900;
  while (p < n && is_blank(s[p])) ++p;
  int hour = 0, minute = 0, hd = 0, md = 0;
  while (p < n && is_digit(s[p]) && hd < 2) hour = hour * 10 + (s[p++] - '0'), ++hd;
  if (hd == 0 || p >= n || s[p] != ':') return false;
  ++p;
  while (p < n && is_digit(s[p]) && md < 2) minute = minute * 10 + (s[p++] - '0'), ++md;
  if (md == 0) return false;
  if (p + 1 < n && (s[p + 1] | 0x20) == 'm' && ((s[p] | 0x20) == 'a' || (s[p] | 0x20) == 'p')) {
    if (hour < 1 || hour > 12) return false;
    bool pm = (s[p] | 0x20) == 'p';
    // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM gives 12
    // and 3 PM gives 15. Without a marker the hour is taken as a 24-hour one.
    hour = hour % 12 + (pm ? 12 : 0);
    p += 2;
  }
  if (!date_set(&e->date, year, numbers[0], numbers[1], hour, minute)) return false;
  while (p < n && is_blank(s[p])) ++p;
  if (n - p >= 5 && memcmp(s + p, "<DIR>", 5) == 0) {
    e->kind = kFtpKindFolder;
    e->size = 0;
    p += 5;
  } else {
    int start = p;
    while (p < n && is_digit(s[p])) ++p;
    // No digits at all, or more than 18, gives -1 here and refuses the line.
    int64_t size = number_of(s + start, p - start);
    if (size < 0) return false;
    e->kind = kFtpKindFile;
    e->size = size;
  }
  // The size or <DIR> must end at a blank, so "123abc" is refused. A line that stops here passes
  // with an empty name, which FTP_DirectoryEntry::parse then turns down.
  if (p < n && !is_blank(s[p])) return false;
  while (p < n && is_blank(s[p])) ++p;
  e->name.assign(s + p, n - p);
  return true;
}

// Unix form: "perms links owner [group] size month day time|year name",
// where the name is the rest of the line after the time field, blanks
// included; a link's name ends at " -> " and its target follows.
bool parse_unix(FTP_DirectoryEntry* e, const char* s, int n) {
  // Only the fields up to the date are needed: at most 9 before the name.
  Field fields[10];
  int count = 0;
  int p = 0;
  while (count < 10) {
    while (p < n && is_blank(s[p])) ++p;
    if (p >= n) break;
    int start = p;
    while (p < n && !is_blank(s[p])) ++p;
    fields[count++] = {start, p};
  }
  // The date: a month name, a day of 1 or 2 digits and a time or a year,
  // after the size; the first such run from the fourth field on.
  for (int k = 3; k + 2 < count; ++k) {
    const Field& size = fields[k - 1];
    const Field& month_field = fields[k];
    const Field& day_field = fields[k + 1];
    const Field& time_field = fields[k + 2];
    int month = month_of(s + month_field.start, month_field.end - month_field.start);
    if (month == 0) continue;
    int64_t day = number_of(s + day_field.start, day_field.end - day_field.start);
    if (day < 1 || day_field.end - day_field.start > 2) continue;
    int64_t bytes = number_of(s + size.start, size.end - size.start);
    if (bytes < 0) continue;
    const char* t = s + time_field.start;
    int tn = time_field.end - time_field.start;
    int year, hour = 0, minute = 0;
    const char* colon = static_cast<const char*>(memchr(t, ':', tn));
    if (colon) {
      int64_t h = number_of(t, static_cast<int>(colon - t));
      int64_t m = number_of(colon + 1, tn - static_cast<int>(colon - t) - 1);
      if (h < 0 || m < 0) continue;
      hour = static_cast<int>(h);
      minute = static_cast<int>(m);
      year = DateTime().year;
    } else {
      int64_t y = number_of(t, tn);
      if (y < 0 || tn != 4) continue;
      year = static_cast<int>(y);
    }
    // The name: after the one blank that follows the time field.
    int name_start = time_field.end + 1;
    // Nothing follows the time field, so there is no name. The date run has already matched, so
    // the line is refused here and not searched further.
    if (name_start >= n) return false;
    if (!date_set(&e->date, year, month, static_cast<int>(day), hour, minute)) return false;
    e->size = bytes;
    e->kind = s[0] == 'd' ? kFtpKindFolder : s[0] == 'l' ? kFtpKindLink : kFtpKindFile;
    int name_end = n;
    e->link_target.free();
    if (e->kind == kFtpKindLink) {
      // The first arrow splits the text: "lib -> usr/lib" gives the name "lib" and the target
      // "usr/lib". A link without an arrow keeps the whole text as its name and an empty target.
      for (int i = name_start; i + 4 <= n; ++i) {
        if (memcmp(s + i, " -> ", 4) == 0) {
          name_end = i;
          e->link_target.assign(s + i + 4, n - i - 4);
          break;
        }
      }
    }
    e->name.assign(s + name_start, name_end - name_start);
    return true;
  }
  return false;
}

// An entry as before anything is parsed into it.
void ftp_entry_clear(FTP_DirectoryEntry* e) {
  e->name.free();
  e->link_target.free();
  // An MLSD line may lack its size or modify fact, or carry one that cannot be read; the entry is
  // still accepted and keeps these values.
  e->size = 0;
  e->kind = kFtpKindFile;
  e->date = DateTime::none();
}

}  // namespace

// The first character picks the form: a digit means DOS, and '-', 'd' or 'l' means Unix. Other
// lines, such as the "total 24" heading of a Unix listing, are refused. After a false return the
// remaining fields may be partly filled, so the entry must not be used.
bool FTP_DirectoryEntry::parse(const char* line, int length) {
  ftp_entry_clear(this);
  if (!line || length <= 0) return false;
  // A trailing CR or LF is not part of the name.
  while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) --length;
  if (length <= 0) return false;
  bool ok;
  if (is_digit(line[0]))
    ok = parse_dos(this, line, length);
  else if (line[0] == '-' || line[0] == 'd' || line[0] == 'l')
    ok = parse_unix(this, line, length);
  else
    return false;
  // A name must be one name: never empty, never a path, never holding a
  // zero byte.
  if (!ok || name.is_empty() || memchr(name.data, '/', name.length) || memchr(name.data, 0, name.length)) {
    name.free();
    return false;
  }
  return !date.date_is_invalid() && !date.time_is_invalid();
}

// Reads a line such as "type=file;size=1024;modify=20240305123045; a.txt". Facts may come in any
// order and unknown ones are skipped, but a recognised type is required.
bool FTP_DirectoryEntry::parse_facts(const char* line, int length) {
  ftp_entry_clear(this);
  if (!line || length <= 0) return false;
  while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) --length;
  // The facts end at the first blank; the name is everything after it.
  int blank = 0;
  while (blank < length && line[blank] != ' ') ++blank;
  // Covers a line without a blank, one with nothing after the blank, and one that was only line
  // breaks.
  if (blank >= length - 1) return false;
  bool typed = false;
  for (int p = 0; p < blank;) {
    int end = p;
    while (end < blank && line[end] != ';') ++end;
    const char* fact = line + p;
    int n = end - p;
    int equals = 0;
    while (equals < n && fact[equals] != '=') ++equals;
    if (equals < n) {
      const char* value = fact + equals + 1;
      int vn = n - equals - 1;
      // Keys match in full and without regard to case; the word passed in must be in small
      // letters.
      auto named = [&](const char* key) {
        int k = static_cast<int>(strlen(key));
        if (equals != k) return false;
        for (int i = 0; i < k; ++i)
          if ((fact[i] | 0x20) != key[i]) return false;
        return true;
      };
      // Accepts the whole value or a part that ends at a colon, so "OS.unix=slink:/usr/lib"
      // matches "os.unix=slink". The fact was split at its first '=', which leaves the second one
      // inside the value.
      auto value_is = [&](const char* word) {
        int w = static_cast<int>(strlen(word));
        if (vn < w) return false;
        for (int i = 0; i < w; ++i)
          if ((value[i] | 0x20) != word[i]) return false;
        return vn == w || value[w] == ':';
      };
      if (named("type")) {
        typed = true;
        // These types stand for the listed folder itself and its parent. list_walk descends into
        // each folder entry, so keeping them would lead it back to where it came from.
        if (value_is("cdir") || value_is("pdir")) return false;
        if (value_is("dir")) {
          kind = kFtpKindFolder;
        } else if (value_is("file")) {
          kind = kFtpKindFile;
        } else if (value_is("os.unix=symlink") || value_is("os.unix=slink")) {
          kind = kFtpKindLink;
          const char* colon = static_cast<const char*>(memchr(value, ':', vn));
          if (colon) link_target.assign(colon + 1, static_cast<int>(value + vn - colon - 1));
        } else {
          typed = false;
        }
      } else if (named("size") || named("sizd")) {
        int64_t bytes = number_of(value, vn);
        if (bytes >= 0) size = bytes;
      } else if (named("modify") && vn >= 14) {
        int64_t stamp[6];
        const int widths[6] = {4, 2, 2, 2, 2, 2};
        int at = 0;
        bool ok = true;
        // Cuts fixed widths: "20240305123045.123" gives 2024, 3, 5, 12, 30 and 45, and the
        // fraction is ignored. A bad part stops the loop with later parts unset, so ok has to be
        // tested before stamp is read.
        for (int k = 0; k < 6 && ok; ++k) {
          stamp[k] = number_of(value + at, widths[k]);
          ok = stamp[k] >= 0;
          at += widths[k];
        }
        DateTime when;
        if (ok && date_set(&when, static_cast<int>(stamp[0]), static_cast<int>(stamp[1]), static_cast<int>(stamp[2]),
                           static_cast<int>(stamp[3]), static_cast<int>(stamp[4])) &&
            stamp[5] <= 60) {
          // A leap second, sent as 60, is stored as 59.
          when.second = static_cast<int>(stamp[5] > 59 ? 59 : stamp[5]);
          date = when;
        }
      }
    }
    p = end + 1;
  }
  if (!typed) return false;
  name.assign(line + blank + 1, length - blank - 1);
  if (name.is_empty() || memchr(name.data, '/', name.length) || memchr(name.data, 0, name.length) ||
      name.equals_cstr(".") || name.equals_cstr("..")) {
    name.free();
    return false;
  }
  // Done after the loop because the size fact may come before or after the type.
  if (kind == kFtpKindFolder) size = 0;
  return true;
}

// Appends to entries without clearing them first. Each line is parsed in place in a new entry,
// which is removed again if the line is refused, so one unreadable line does not fail the listing.
void ftp_listing_parse(const PointerVector<String>& lines, FTP_EntryList* entries, bool facts) {
  for (int i = 0; i < lines.count; ++i) {
    const String* line = lines.at(i);
    FTP_DirectoryEntry* entry = entries->add_new();
    bool ok = facts ? entry->parse_facts(line->data, line->length) : entry->parse(line->data, line->length);
    if (!ok || entry->name.equals_cstr(".") || entry->name.equals_cstr("..")) entries->remove_last();
  }
}

void ftp_log_append(String* log, const char* text, int length) {
  if (!log || length <= 0) return;
  constexpr int kFullLength = sizeof kFtpLogFullLine - 1;
  // Room for the closing note is held back, so a log that grows only through this function stays
  // within kFtpSessionLogLimit. The test on the log's end keeps the note from being added twice in
  // a row.
  if (log->length + length <= kFtpSessionLogLimit - kFullLength) {
    log->append(text, length);
    return;
  }
  if (!log->ends_with(kFtpLogFullLine)) log->append(kFtpLogFullLine, kFullLength);
}

// Takes lines until a reply completes, a bound is passed or only an unfinished line remains. That
// remainder, and whatever follows a completed reply, stays in pending for the next call. The
// caller must pass the same state until the reply is complete, with open_code negative at the
// start of a reply.
int ftp_reply_take(String* pending, String* log, FTP_ReplyState* state) {
  const char* s = pending->data;
  int n = pending->length;
  int p = 0;
  int outcome = kFtpReplyPartial;
  while (p < n && outcome == kFtpReplyPartial) {
    int end = p;
    while (end < n && s[end] != '\r' && s[end] != '\n' && s[end] != 0) ++end;
    if (end - p > kFtpReplyLineLimit) {
      outcome = kFtpReplyTooLong;
      break;
    }
    if (end == n) break;  // the line is not complete yet
    const char* line = s + p;
    int length = end - p;
    // CR LF and LF CR are one break; a zero byte is one too.
    int next = end;
    char first = s[next++];
    // If a pair is split between two reads, its second half becomes an empty line in the next
    // call, which holds no code and cannot end a reply.
    if (next < n && ((first == '\r' && s[next] == '\n') || (first == '\n' && s[next] == '\r'))) ++next;
    state->bytes += next - p;
    p = next;
    if (state->bytes > kFtpReplyLimit) {
      outcome = kFtpReplyTooLong;
      break;
    }
    if (log && log->length < kFtpSessionLogLimit) {
      ftp_log_append(log, line, length);
      ftp_log_append(log, "\r\n", 2);
    }
    if (length >= 4 && is_digit(line[0]) && is_digit(line[1]) && is_digit(line[2]) &&
        (line[3] == ' ' || line[3] == '-')) {
      int32_t value = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
      if (line[3] == '-') {
        // Only the first dashed line sets the opening code. After "211-Features", a line "226
        // done" is passed over because 226 differs from 211, and "211 End" completes the reply.
        if (state->open_code < 0) state->open_code = value;
        state->code = value;
      } else if (state->open_code < 0 || state->open_code == value) {
        // A final line; inside a multi-line reply only the opening code
        // ends it.
        state->code = value;
        state->open_code = -1;
        outcome = kFtpReplyComplete;
      }
    }
  }
  // The taken lines are removed in one step at the end, since s and line point into this buffer
  // during the loop.
  if (p > 0) pending->remove_left(p);
  return outcome;
}

// Unquotes the name that starts at the first quote found: 257 "/a ""b""" gives /a "b". An empty
// name or a missing closing quote returns false with folder empty.
bool ftp_pwd_folder(const String& reply, String* folder) {
  folder->free();
  // The reply's last line with a quote holds the folder.
  const char* s = reply.data;
  int n = reply.length;
  int open = -1;
  for (int i = 0; i < n; ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (open >= 0) break;
      continue;
    }
    if (s[i] == '"') {
      open = i;
      break;
    }
  }
  if (open < 0) return false;
  for (int i = open + 1; i < n && s[i] != '\r' && s[i] != '\n'; ++i) {
    if (s[i] != '"') {
      folder->append_char(s[i]);
      continue;
    }
    // A doubled quote is one quote inside the name.
    if (i + 1 < n && s[i + 1] == '"') {
      folder->append_char('"');
      ++i;
      continue;
    }
    return !folder->is_empty();
  }
  folder->free();
  return false;
}

void ftp_features_parse(const String& reply, bool* mlsd, bool* utf8) {
  *mlsd = false;
  *utf8 = false;
  const char* s = reply.data;
  int n = reply.length;
  for (int p = 0; p < n;) {
    int end = p;
    while (end < n && s[end] != '\r' && s[end] != '\n') ++end;
    // Feature lines begin with a blank; the reply's own lines with a code.
    if (end > p && s[p] == ' ') {
      int a = p;
      while (a < end && is_blank(s[a])) ++a;
      int b = a;
      while (b < end && !is_blank(s[b])) ++b;
      // Only the reply's letters are raised to capitals, so the word passed in must be in
      // capitals.
      auto is = [&](const char* word) {
        int w = static_cast<int>(strlen(word));
        if (b - a != w) return false;
        for (int i = 0; i < w; ++i)
          if ((s[a + i] >= 'a' && s[a + i] <= 'z' ? s[a + i] - 32 : s[a + i]) != word[i]) return false;
        return true;
      };
      // Servers announce MLSD support under the name MLST. Just the first word of the line is
      // compared, so the list of facts after it does not matter.
      if (is("MLST")) *mlsd = true;
      if (is("UTF8")) *utf8 = true;
    }
    p = end + 1;
  }
}

bool FTP_ListingSplitter::line_end() {
  // Skipping empty lines lets CR LF count as two breaks without yielding an extra line, and blank
  // lines do not use up the line limit.
  if (partial_.is_empty()) return true;
  if (lines_->count >= max_lines_) {
    bound_ = kTooManyLines;
    return false;
  }
  String::swap(*lines_->add_new(), partial_);
  partial_.free();
  return true;
}

// Pieces may be cut anywhere: "ab" followed by "c" and a line feed gives the one line "abc", held
// in partial_ between calls. Once a bound is passed, this and later calls return false, which
// makes data_receive_all stop reading.
bool FTP_ListingSplitter::add(const char* bytes, int n) {
  if (bound_ != kWithinBounds) return false;
  if (n <= 0) return true;
  bytes_ += n;
  if (bytes_ > max_bytes_) {
    bound_ = kTooManyBytes;
    return false;
  }
  for (int p = 0; p < n;) {
    int end = p;
    while (end < n && bytes[end] != '\r' && bytes[end] != '\n' && bytes[end] != 0) ++end;
    if (end > p) {
      // Tested before the append, so partial_ never grows past max_line_, even when a line arrives
      // over many pieces.
      if (partial_.length + (end - p) > max_line_) {
        bound_ = kLineTooLong;
        return false;
      }
      partial_.append(bytes + p, end - p);
    }
    if (end == n) break;
    if (!line_end()) return false;
    p = end + 1;
  }
  return true;
}

// Stores a last line that came without a line break. data_read_lines calls this only after a
// successful read, so a name cut off by a broken connection is not taken for a whole one.
bool FTP_ListingSplitter::finish() {
  if (bound_ != kWithinBounds) return false;
  return line_end();
}

// Takes the six numbers in the parentheses, whatever separates them, and builds the port from the
// last two: 195 and 80 give 195 * 256 + 80 = 50000.
bool ftp_pasv_port(const String& reply, int32_t* port) {
  *port = 0;
  int close = reply.find_char_reverse(')');
  if (close < 0) return false;
  int open = reply.find_char_reverse('(', close);
  if (open < 0) return false;
  int64_t numbers[6];
  int count = 0;
  const char* s = reply.data;
  int p = open + 1;
  while (p < close) {
    if (!is_digit(s[p])) {
      ++p;
      continue;
    }
    int start = p;
    while (p < close && is_digit(s[p])) ++p;
    // A seventh number refuses the reply and also keeps the write inside the array.
    if (count == 6) return false;
    numbers[count++] = number_of(s + start, p - start);
  }
  if (count != 6) return false;
  for (int64_t v : numbers)
    if (v < 0 || v > 255) return false;
  *port = static_cast<int32_t>(numbers[4] * 256 + numbers[5]);
  // Port 0 cannot be connected to, so it counts as a failed parse.
  return *port != 0;
}

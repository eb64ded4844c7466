// The quick-text file: records read line by line, written whole through a
// temporary file.
#include <cstring>

#include "core/tw_codepage_convert.h"
#include "core/tw_varstore.h"
#include "storage/tw_file.h"
#include "storage/tw_file_ops.h"
#include "tools/quicktext/tw_quick_text.h"

namespace {

// A value's text as UTF-16 (the file holds UTF-8); empty when absent.
String record_text(NameValueList& list, const char* name) {
  String wide;
  Var* v = list.get(name);
  if (!v) return wide;
  String utf8 = v->to_string();
  if (utf8.length > 0) multibyte_to_wide(utf8.data, utf8.length, &wide, 65001);
  return wide;
}

// An empty text skips the conversion but is still set, so a record carries the name either way.
void record_set(NameValueList& list, const char* name, const String& wide) {
  String utf8;
  if (wide.length_wide() > 0) wide_to_multibyte(wide.w_str(), wide.length_wide(), &utf8, 65001, nullptr, 0);
  list.set_string(name, utf8);
}

}  // namespace

// The loader cuts the file at line breaks before it parses, so a record must stay on one line.
String quick_text_record(const QuickTextEntry& entry) {
  NameValueList list;
  record_set(list, "name", entry.name);
  record_set(list, "text", entry.text);
  String out;
  list.to_text(&out, 0);
  return out;
}

// Leaves entry untouched when the line does not parse; a value missing from a good record becomes
// empty.
bool quick_text_record_parse(const char* line, int32_t length, QuickTextEntry& entry) {
  NameValueList list;
  String text(line, length);
  if (list.parse_string(&text, 0) != kNameValueSuccess) return false;
  entry.name = record_text(list, "name");
  entry.text = record_text(list, "text");
  return true;
}

// Returns the number of entries, -1 when the file cannot be read, or -4 when its first record is
// bad. The caller's list is replaced only on success.
int32_t quick_text_file_load(const String& path, std::vector<QuickTextEntry>& list, QuickTextLoadReport* report) {
  QuickTextLoadReport local;
  QuickTextLoadReport& r = report ? *report : local;
  r = QuickTextLoadReport();
  String content;
  const FileResult result = file_load(path, &content, kFileLoadWidePath);
  if (result != kFileSuccess) {
    r.missing = result == kFileNotFound;
    return -1;
  }
  std::vector<QuickTextEntry> read;
  const char* p = content.length > 0 ? content.data : "";
  const char* end = p + content.length;
  int32_t line_number = 0;
  bool first = true;
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    const char* line_end = eol ? eol : end;
    const char* next = eol ? eol + 1 : end;
    // With "a\r\nb" the first line ends at the break and steps back over the "\r" to give "a"; the
    // last line, without a break, runs to the end.
    if (line_end > p && line_end[-1] == '\r') --line_end;
    // Blank lines count too, so bad_line matches the line in the file.
    ++line_number;
    const int32_t n = static_cast<int32_t>(line_end - p);
    const char* line = p;
    p = next;
    if (n == 0) continue;  // a blank line holds no record
    QuickTextEntry entry;
    if (!quick_text_record_parse(line, n, entry)) {
      // A bad first record rejects the whole file; later ones are skipped and counted, and
      // bad_line keeps the first of them.
      if (first) {
        r.bad_line = line_number;
        r.bad_records = 1;
        return -4;
      }
      if (r.bad_line == 0) r.bad_line = line_number;
      ++r.bad_records;
      continue;
    }
    if (first) {
      first = false;  // the version record
      continue;
    }
    // A record without a name is dropped but not counted as bad.
    if (entry.name.length_wide() > 0) read.push_back(std::move(entry));
  }
  list = std::move(read);
  return static_cast<int32_t>(list.size());
}

int32_t quick_text_file_save(const String& path, const std::vector<QuickTextEntry>& list) {
  // The loader skips the first record whatever it holds, so without this line the first entry
  // would be lost.
  String data("version='1.0'\r\n");
  for (const QuickTextEntry& entry : list) {
    data.append_string(quick_text_record(entry));
    data.append("\r\n");
  }
  folder_create_for_file_w(path.w_str());
  String message;
  if (!file_save_safe_w(path.w_str(), data, &message, 0)) return -1;
  return static_cast<int32_t>(list.size());
}

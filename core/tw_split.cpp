// Splitting into fields: the configurable field splitter over 8-bit and
// UTF-16 content, and the plain split of a zero-terminated text.
#include "core/tw_split.h"

#include "core/tw_find_flags.h"
#include "core/tw_string_private.h"

namespace {

// The branches are chosen by a plain if, so both are compiled for each T; the cast is what lets
// the wide call compile for 8-bit units too.
template <class T>
void assign_field(String& field, const T* p, int n) {
  if (sizeof(T) == 1)
    field.assign(p, n);
  else
    field.assign_wide(reinterpret_cast<const char16_t*>(p), n);
}

// Trimming and unquoting of one field, as the flags ask.
void finish_field(String& field, uint32_t flags, bool wide) {
  auto trim = [&] {
    if (wide) {
      field.trim_left_whitespace_wide();
      field.trim_right_whitespace_wide();
    } else {
      field.trim_left_whitespace();
      field.trim_right_whitespace();
    }
  };
  // Blanks around the quotes go first, so that the quotes stand at the ends of the field when
  // unquoting is tried.
  if (flags & kSplitTrim) trim();
  if (flags & kSplitUnquote) {
    bool unquoted = wide ? field.unquote_wide(u'"') : field.unquote('"');
    if (unquoted && (flags & kSplitUndoubleQuotes)) {
      if (wide)
        field.replace_text_with_wchar_wide(u"\"\"", u'"');
      else
        field.replace_all_char("\"\"", '"');
    }
    // Trimmed again because removing the quotes can expose blanks that stood inside them.
    if (flags & kSplitTrim) trim();
  }
}

// Each pass scans one field from start, then goes on after whatever ended it. A field counts as
// empty only after trimming and unquoting; split at commas, "a,,b" gives two fields, or three with
// kSplitKeepEmpty.
template <class T>
int split_units(const T* p, int n, const T* set, uint32_t flags, Collection<String>& receiver) {
  if (n <= 0) return 0;
  const bool wide = sizeof(T) == 2;
  int count = 0;
  int start = 0;
  String field;
  for (;;) {
    int i = start;
    int ender = 0;  // units of the separator, break or zero that ended the field
    while (i < n) {
      T u = p[i];
      if (u == 0) {
        if (flags & kSplitAtZero) {
          ender = 1;
          break;
        }
        ++i;
        continue;
      }
      if (set_has(set, u, false)) {
        if ((flags & kSplitDoubledSeparatorJoins) && i + 1 < n && p[i + 1] == u) {
          // Both separators stay in the field as text; of three in a row the third one splits.
          i += 2;
          continue;
        }
        ender = 1;
        break;
      }
      if ((flags & kSplitBackslashEscapes) && u == T('\\')) {
        i += 2;
        continue;
      }
      if ((flags & kSplitQuotesProtect) && u == T('"')) {
        int j = i + 1;
        while (j < n && p[j] != T('"')) j += ((flags & kSplitBackslashEscapes) && p[j] == T('\\')) ? 2 : 1;
        // An unclosed quote protects everything up to the end of the content.
        i = j < n ? j + 1 : n;
        continue;
      }
      if ((flags & kSplitAtLineBreak) && (u == T('\r') || u == T('\n'))) {
        T other = u == T('\r') ? T('\n') : T('\r');
        ender = (i + 1 < n && p[i + 1] == other) ? 2 : 1;
        break;
      }
      ++i;
    }
    // A backslash as the last unit steps one past the end.
    if (i > n) i = n;
    int end = (flags & kSplitKeepSeparator) ? i + ender : i;
    assign_field(field, p + start, end - start);
    finish_field(field, flags, wide);
    if (field.length > 0 || (flags & kSplitKeepEmpty)) {
      receiver.add(field);
      ++count;
    }
    int next = i + ender;
    if (next >= n) {
      // A separator at the very end still has an empty field after it: "a," gives "a" and an empty
      // one.
      if ((flags & kSplitKeepEmpty) && ender > 0) {
        receiver.add_from(nullptr);
        ++count;
      }
      return count;
    }
    start = next;
  }
}

}  // namespace

int String::split(Collection<String>& receiver, const char* set, uint32_t flags) const {
  return split_units(data, length, set, flags, receiver);
}

int String::split_wide(Collection<String>& receiver, const char16_t* set, uint32_t flags) const {
  return split_units(wdata(), length_wide(), set, flags, receiver);
}

// A zero separator is not searched for: the whole text then becomes one piece.
int cstr_split(const char* text, char separator, Collection<String>& receiver) {
  if (!text || !*text) return 0;
  int count = 0;
  int offset = 0;
  for (;;) {
    int i = separator ? cstr_index_of_char(text + offset, separator) : -1;
    int n = i < 0 ? cstr_length(text + offset) : i;
    String* piece = receiver.add_from(nullptr);
    if (piece) piece->assign(text + offset, n);
    ++count;
    if (i < 0) return count;
    offset += i + 1;
  }
}

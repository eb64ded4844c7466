// The generic path rules: how paths are parsed, taken apart, edited, checked
// and made absolute, written once as templates over the unit type so that
// 8-bit (C = char) and UTF-16 (C = char16_t) paths follow the same rules.
// The path functions of tw_path.h are built on them. Internal to storage/.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/tw_char_width.h"
#include "core/tw_cstr.h"
#include "core/tw_string.h"
#include "platform/file_names.h"
#include "storage/tw_path.h"

namespace path_rules {

// Appends n ASCII characters (digits and brackets written by snprintf) as
// units of the text's width.
template <class C>
void append_ascii(String* out, const char* ascii, int n) {
  for (int k = 0; k < n; ++k) {
    C c = static_cast<C>(ascii[k]);
    units_append(*out, &c, 1);
  }
}

// n counts characters while set_length takes bytes, hence the factor: 3 UTF-16 characters are 6
// bytes.
template <class C>
void truncate_units(String* s, int n) {
  s->set_length(n * CharWidth<C>::kSize);
}

template <class C>
bool is_letter(C c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

template <class C>
bool is_blank(C c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The bar of an 8-bit path; UTF-16 paths have none.
template <class C>
int bar_of(UnitView<C> v) {
  return (sizeof(C) == 1 && v.n > 0 && v[0] == '|') ? 1 : 0;
}

// Looks only before the first ";", so a\b;c\d gives 1. A "\" wins over a colon wherever it stands;
// the colon is used only when there is no "\".
template <class C>
int separator_find(UnitView<C> v) {
  int end = v.n;
  for (int i = 0; i < v.n; ++i) {
    if (v[i] == ';') {
      end = i;
      break;
    }
  }
  for (int i = end - 1; i >= 0; --i) {
    if (v[i] == '\\') return i;
  }
  for (int i = end - 1; i >= 0; --i) {
    if (v[i] == ':') return i;
  }
  return -1;
}

// Unlike separator_find this does not stop at ";", and without a "\" it takes the first colon, not
// the last. A bar path with no separator gives 0, so its bar counts as part of the name.
template <class C>
int name_start(UnitView<C> v) {
  for (int i = v.n - 1; i >= 0; --i) {
    if (v[i] == '\\') return i + 1;
  }
  for (int i = 0; i < v.n; ++i) {
    if (v[i] == ':') return i + 1;
  }
  return 0;
}

// The search stops at the name part, so a dot in a folder is not taken: a.b\c gives -1. A name
// such as .txt is all extension.
template <class C>
int extension_find(UnitView<C> v) {
  int start = name_start(v);
  for (int i = v.n - 1; i >= start; --i) {
    if (v[i] == '.') return i;
  }
  return -1;
}

// Length of the folder part that path_folder_get keeps: up to the last
// separator, keeping a colon and the "\" of a root.
template <class C>
int folder_length(UnitView<C> v) {
  int sep = separator_find(v);
  if (sep < 0) return -1;
  if (v[sep] == ':') return sep + 1;
  // The "\" of a root stays: c:\a gives 3 (c:\), while c:\a\b gives 4 (c:\a). A "\" right after
  // the bar, or at position 0 without one, is kept too.
  if (sep == bar_of(v) || (sep > 0 && v[sep - 1] == ':')) return sep + 1;
  return sep;
}

template <class C>
void folder_get(const String& path, String* out) {
  UnitView<C> v = unit_view<C>(path);
  int n = folder_length(v);
  // Built apart from path, since v points into it; out may therefore be the same String as path.
  String result;
  if (n > 0) units_assign(result, v.p, n);
  *out = std::move(result);
}

// The name part; an 8-bit path in bar form gives its name with the bar.
template <class C>
void name_get(const String& path, String* out) {
  UnitView<C> v = unit_view<C>(path);
  int start = name_start(v);
  String result;
  // With start 0 the copied text already begins with the bar, and a second one would be added. For
  // |c:\a.txt start is 4 and the result is |a.txt.
  if (bar_of(v) && start > 0) result.append_char('|');
  units_append(result, v.p + start, v.n - start);
  *out = std::move(result);
}

template <class C>
void title_get(const String& path, String* out) {
  UnitView<C> v = unit_view<C>(path);
  int start = name_start(v);
  int dot = extension_find(v);
  // The dot is never before start, so the length below cannot be negative; .txt gives an empty
  // title.
  int end = dot < 0 ? v.n : dot;
  String result;
  if (bar_of(v) && start > 0) result.append_char('|');
  units_append(result, v.p + start, end - start);
  *out = std::move(result);
}

// No bar is put before the result, unlike name_get. For "a." the result is "." with the dot and
// empty without it.
template <class C>
void extension_get(const String& path, String* out, bool with_dot) {
  UnitView<C> v = unit_view<C>(path);
  int dot = extension_find(v);
  String result;
  if (dot >= 0) {
    int from = with_dot ? dot : dot + 1;
    units_append(result, v.p + from, v.n - from);
  }
  *out = std::move(result);
}

// 8-bit text folds only a to z, so other bytes, UTF-8 sequences among them, must match exactly in
// the comparisons built on this.
template <class C>
C upper(C c) {
  if (sizeof(C) == 1) {
    return (c >= 'a' && c <= 'z') ? static_cast<C>(c - 32) : c;
  }
  return static_cast<C>(file_name_char_upper(static_cast<char16_t>(c)));
}

template <class C>
bool equal_nocase(const C* a, int an, const C* b, int bn) {
  if (an != bn) return false;
  for (int i = 0; i < an; ++i) {
    if (a[i] != b[i] && upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// Null equals only null. One leading dot is skipped on each side, so "." equals an empty
// extension.
template <class C>
bool extensions_equal(const C* a, const C* b) {
  if (!a || !b) return a == b;
  if (*a == '.') ++a;
  if (*b == '.') ++b;
  return equal_nocase(a, units_length(a), b, units_length(b));
}

template <class C>
C drive_letter(UnitView<C> v, C fallback) {
  int b = bar_of(v);
  if (v.n - b >= 2 && is_letter(v[b]) && v[b + 1] == ':') return upper(v[b]);
  return fallback;
}

template <class C>
void split(const String& path, String* folder, String* name) {
  UnitView<C> v = unit_view<C>(path);
  int start = name_start(v);
  String f, n;
  if (start > 0) units_assign(f, v.p, start);
  if (bar_of(v) && start > 0) n.append_char('|');
  units_append(n, v.p + start, v.n - start);
  *folder = std::move(f);
  *name = std::move(n);
}

template <class C>
bool file_name_remove(String* path) {
  UnitView<C> v = unit_view<C>(*path);
  int sep = separator_find(v);
  // A path that already ends with its separator has no name to remove.
  if (sep < 0 || sep == v.n - 1) return false;
  truncate_units<C>(path, sep + 1);
  return true;
}

// Length of the root of a path: "c:\" 3, "c:" 2, "\\server" up to the
// next "\", "\" 1, otherwise 0 (after an 8-bit bar).
template <class C>
int root_length(UnitView<C> v) {
  int b = bar_of(v);
  int n = v.n - b;
  const C* p = v.p + b;
  if (n >= 2 && is_letter(p[0]) && p[1] == ':') return b + ((n >= 3 && p[2] == '\\') ? 3 : 2);
  if (n >= 2 && p[0] == '\\' && p[1] == '\\') {
    // The search begins after the two leading "\". In \\server\share the root is 8 characters, so
    // parent can still remove the share.
    int i = 2;
    while (i < n && p[i] != '\\') ++i;
    return b + i;
  }
  if (n >= 1 && p[0] == '\\') return b + 1;
  return b;
}

template <class C>
bool parent(String* path) {
  UnitView<C> v = unit_view<C>(*path);
  int root = root_length(v);
  int end = v.n;
  if (end > root && v[end - 1] == '\\') --end;
  if (end <= root) return false;
  int sep = end - 1;
  while (sep >= root && v[sep] != '\\') --sep;
  int keep = sep < root ? root : sep;
  if (keep == v.n) return false;
  truncate_units<C>(path, keep);
  return true;
}

template <class C>
bool folder_remove(String* path) {
  UnitView<C> v = unit_view<C>(*path);
  int start = name_start(v);
  if (start == 0) return false;
  String name;
  name_get<C>(*path, &name);
  *path = std::move(name);
  return true;
}

template <class C>
bool extension_remove(String* path) {
  int dot = extension_find(unit_view<C>(*path));
  if (dot < 0) return false;
  truncate_units<C>(path, dot);
  return true;
}

// An empty extension adds nothing, not even a dot, so extension_replace with an empty one just
// removes the old extension.
template <class C>
void extension_append(String* path, const C* extension) {
  int n = units_length(extension);
  if (n == 0) return;
  if (extension[0] != '.') {
    C dot = '.';
    units_append(*path, &dot, 1);
  }
  units_append(*path, extension, n);
}

template <class C>
bool is_blank_text(UnitView<C> v) {
  for (int i = 0; i < v.n; ++i) {
    if (!is_blank(v[i])) return false;
  }
  return true;
}

template <class C>
void extension_replace(String* path, const C* extension) {
  // An empty or blank path is left alone; otherwise it would turn into a bare extension.
  if (is_blank_text(unit_view<C>(*path))) return;
  extension_remove<C>(path);
  extension_append(path, extension);
}

template <class C>
void extension_add_if_missing(String* path, const C* extension) {
  UnitView<C> v = unit_view<C>(*path);
  if (is_blank_text(v)) return;
  if (v.n >= 2 && v[v.n - 2] == ':' && v[v.n - 1] == '\\') return;
  if (extension_find(v) >= 0) return;
  extension_append(path, extension);
}

// Each character is read only after the one before it matched, so short strings are not read past
// their terminator. Leading blanks are skipped, then the bar. c:a and \a are not absolute.
template <class C>
bool is_absolute(const C* p) {
  if (!p) return false;
  while (is_blank(*p)) ++p;
  if (sizeof(C) == 1 && *p == '|') ++p;
  if (p[0] == '\\' && p[1] == '\\') return true;
  return is_letter(p[0]) && p[1] == ':' && p[2] == '\\';
}

// Not the opposite of is_absolute: an empty path, c:a and \a are neither. Leading blanks are not
// skipped here.
template <class C>
bool is_relative(const C* p) {
  if (!p) return false;
  if (sizeof(C) == 1 && *p == '|') ++p;
  if (!*p) return false;
  if (is_letter(p[0]) && p[1] == ':') return false;
  return p[0] != '\\';
}

template <class C>
void trim(String* s) {
  UnitView<C> v = unit_view<C>(*s);
  int a = 0, b = v.n;
  while (a < b && is_blank(v[a])) ++a;
  while (b > a && is_blank(v[b - 1])) --b;
  if (a == 0 && b == v.n) return;
  String t;
  if (b > a) units_assign(t, v.p + a, b - a);
  *s = std::move(t);
}

template <class C>
void remove_trailing_backslash(String* s) {
  UnitView<C> v = unit_view<C>(*s);
  if (v.n > 0 && v[v.n - 1] == '\\') truncate_units<C>(s, v.n - 1);
}

template <class C>
bool unquote(String* s) {
  UnitView<C> v = unit_view<C>(*s);
  // The length test keeps a single quote character from serving as both the opening and the
  // closing one.
  if (v.n >= 2 && v[0] == '"' && v[v.n - 1] == '"') {
    String t;
    if (v.n > 2) units_assign(t, v.p + 1, v.n - 2);
    *s = std::move(t);
    return true;
  }
  return false;
}

// is_valid drops the bar and steps over the drive's colon before asking, so a "|" or ":" that gets
// here is out of place.
template <class C>
bool path_char_illegal(C c, uint32_t flags) {
  switch (c) {
    case '/':
    case '"':
    case '<':
    case '>':
    case '|':
    case ';':
    case ':': return true;
    case '*': return !(flags & kPathAllowStar);
    case '?': return !(flags & kPathAllowQMark);
    default: return false;
  }
}

template <class C>
bool is_valid(String path, uint32_t flags) {
  if (flags & kPathAllowBlanks) {
    trim<C>(&path);
  } else {
    UnitView<C> v = unit_view<C>(path);
    if (v.n > 0 && (is_blank(v[0]) || is_blank(v[v.n - 1]))) return false;
  }
  UnitView<C> v = unit_view<C>(path);
  if (v.n == 0) return false;
  if (v[v.n - 1] == '\\' && !(flags & kPathAllowTrailingBackslash)) return false;
  unquote<C>(&path);
  std::basic_string<C> text(unit_view<C>(path).p, unit_view<C>(path).n);
  if (sizeof(C) == 1) {
    // Must come before the character loop, which refuses "/"; a/b is then checked as a\b.
    if (flags & kPathSlashSeparates) {
      for (C& c : text) {
        if (c == '/') c = '\\';
      }
    }
    if (!text.empty() && text[0] == '|') {
      if (flags & kPathRefuseBarForm) return false;
      text.erase(0, 1);
    }
  }
  if (text.empty()) return false;
  if ((flags & kPathMustBeAbsolute) && !is_absolute(text.c_str())) return false;
  size_t from = 0;
  if (text.size() >= 2 && text[1] == ':') {
    if (!is_letter(text[0])) return false;
    from = 2;
  }
  for (size_t i = from; i < text.size(); ++i) {
    if (path_char_illegal(text[i], flags)) return false;
    // A doubled "\" is accepted only at the very start, as in \\server\a; a\\b and c:\\a are
    // refused.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\' && i != 0) return false;
  }
  return true;
}

template <class C>
bool is_usable(const C* p) {
  if (!p) return false;
  int n = units_length(p);
  // Looks behind one trailing "\" at the real last character, so "a.\" is refused like "a.". A
  // lone "\" leaves nothing and is refused too.
  int last = n - 1;
  if (last >= 0 && p[last] == '\\') --last;
  if (last < 0) return false;
  if (p[last] == '.' || is_blank(p[last])) return false;
  String s;
  units_assign(s, p, n);
  // 0x80 is the value of kPathAllowTrailingBackslash, so the "\" skipped above does not fail here.
  return is_valid<C>(s, 0x80);
}

template <class C>
int compare_nocase(const C* a, const C* b) {
  if (!a || !*a) return (!b || !*b) ? 0 : -1;
  if (!b || !*b) return 1;
  if constexpr (sizeof(C) == 2) {
    // The system's case-blind comparison, as the paths of the program are
    // compared everywhere else.
    int order = wstr_compare_nocase(a, b);
    // Any result but -2 is taken as the order; on -2 the loop below decides.
    if (order != -2) return order;
  }
  for (;; ++a, ++b) {
    C x = upper(*a), y = upper(*b);
    // When one text ends first its terminator differs from the other's character, so the loop
    // stops there and the shorter text sorts first.
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

// The folder given a trailing "\" and trimmed; true when path starts with
// it (ignoring case), the prefix then removed.
template <class C>
bool strip_folder_prefix(String* path, String folder) {
  trim<C>(&folder);
  UnitView<C> f = unit_view<C>(folder);
  if (f.n == 0) return false;
  if (f[f.n - 1] != '\\') {
    C sep = '\\';
    units_append(folder, &sep, 1);
    f = unit_view<C>(folder);
  }
  UnitView<C> v = unit_view<C>(*path);
  if (v.n < f.n || !equal_nocase(v.p, f.n, f.p, f.n)) return false;
  String rest;
  if (v.n > f.n) units_assign(rest, v.p + f.n, v.n - f.n);
  *path = std::move(rest);
  return true;
}

template <class C>
bool make_absolute(String* path, String base, uint32_t flags) {
  trim<C>(path);
  UnitView<C> v = unit_view<C>(*path);
  UnitView<C> b = unit_view<C>(base);
  if (v.n == 0 || b.n == 0) return false;
  if (!(flags & kPathRelativeBaseOk) && !is_absolute(b.p) && b[0] != '\\') return false;
  if (v.n >= 2 && v[0] == '\\' && v[1] == '\\') return false;
  int skip = 0;
  // parent comes last so that base is shortened only for a real "..\". Once it refuses, the
  // remaining steps stay in the text: ..\..\x with c:\a gives c:\..\x.
  while (v.n - skip >= 3 && v[skip] == '.' && v[skip + 1] == '.' && v[skip + 2] == '\\' && parent<C>(&base)) {
    skip += 3;
  }
  // parent may have changed base, so the view is taken again.
  b = unit_view<C>(base);
  String rest;
  units_assign(rest, v.p + skip, v.n - skip);
  UnitView<C> r = unit_view<C>(rest);
  // A name starting with "\" takes only the drive of the base: \x with c:\a gives c:\x. A base
  // without a drive gives false.
  if (r.n > 0 && r[0] == '\\') {
    if (b.n >= 2 && is_letter(b[0]) && b[1] == ':') {
      String result;
      units_assign(result, b.p, 2);
      units_append(result, r.p, r.n);
      *path = std::move(result);
      return true;
    }
    return false;
  }
  if (r.n >= 2 && r[1] == ':') {
    if (!is_letter(r[0]) || (r.n >= 3 && r[2] == '\\')) return false;
    // A drive-relative name: the base's folder after its drive goes in.
    String result;
    units_assign(result, r.p, 2);
    // The name's own drive wins over the base's: d:x with c:\a gives d:\a\x.
    int after_drive = (b.n >= 2 && b[1] == ':') ? 2 : 0;
    units_append(result, b.p + after_drive, b.n - after_drive);
    UnitView<C> now = unit_view<C>(result);
    // No "\" is added when the base gave nothing after the drive, which keeps d:x relative to its
    // drive, nor for a bare d:, which gives d:\a.
    if (now.n > 2 && now[now.n - 1] != '\\' && r.n > 2) {
      C sep = '\\';
      units_append(result, &sep, 1);
    }
    units_append(result, r.p + 2, r.n - 2);
    *path = std::move(result);
    return true;
  }
  // Steps up may have used up a relative base: the name is then relative
  // to where the base began.
  String result = base;
  if (b.n > 0 && b[b.n - 1] != '\\') {
    C sep = '\\';
    units_append(result, &sep, 1);
  }
  units_append(result, r.p, r.n);
  *path = std::move(result);
  return true;
}

// Increments a trailing number of text (keeping its width with leading
// zeros) or appends start; with parentheses the number is "(n)" at the end.
template <class C>
int number_next(String* text, int start, bool parentheses) {
  UnitView<C> v = unit_view<C>(*text);
  int end = v.n;
  if (parentheses) {
    if (end >= 3 && v[end - 1] == ')') {
      int i = end - 2;
      while (i >= 0 && v[i] >= '0' && v[i] <= '9') --i;
      // At least one digit must stand between the brackets; "f()" gets a new "(start)" after it.
      if (i >= 0 && i < end - 2 && v[i] == '(') {
        int digits = end - 2 - i;
        long long value = 0;
        for (int k = i + 1; k < end - 1; ++k) value = value * 10 + (v[k] - '0');
        // Keeps value + 1 within int; a larger number is left as it is and "(start)" is appended.
        if (value < 2147483647) {
          char buffer[32];
          // The old digit count is a minimum width: f(09) becomes f(10), and f(99) grows to
          // f(100).
          int n = std::snprintf(buffer, sizeof buffer, "%0*lld", digits, value + 1);
          String result;
          units_assign(result, v.p, i + 1);
          append_ascii<C>(&result, buffer, n);
          C close = ')';
          units_append(result, &close, 1);
          *text = std::move(result);
          return static_cast<int>(value + 1);
        }
      }
    }
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "(%d)", start);
    append_ascii<C>(text, buffer, n);
    return start;
  }
  int i = end - 1;
  while (i >= 0 && v[i] >= '0' && v[i] <= '9') --i;
  int digits = end - 1 - i;
  // Nine digits at most, so value + 1 fits an int. A longer run of digits is not counted up; start
  // is appended after it.
  if (digits > 0 && digits < 10) {
    long long value = 0;
    for (int k = i + 1; k < end; ++k) value = value * 10 + (v[k] - '0');
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%0*lld", digits, value + 1);
    String result;
    // Keeps the text before the digits; f009 becomes f010.
    units_assign(result, v.p, i + 1);
    append_ascii<C>(&result, buffer, n);
    *text = std::move(result);
    return static_cast<int>(value + 1);
  }
  char buffer[32];
  int n = std::snprintf(buffer, sizeof buffer, "%d", start);
  append_ascii<C>(text, buffer, n);
  return start;
}

}  // namespace path_rules

/*
 * Works on file paths as text in two widths: UTF-16, and 8-bit that is either code-page text or,
 * after a leading bar, UTF-8. Many functions only pick the character type for the shared
 * templates. Where 8-bit text of both forms can meet, the code widens it, works in UTF-16 and
 * narrows the result again. Results are mostly built in a local String and moved out at the end,
 * which lets input and output be the same object. A smaller group asks the file system for long
 * names, true case, existing folders and free names.
 */
#include "storage/tw_path.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "core/tw_cstr.h"
#include "platform/file.h"
#include "platform/file_names.h"
#include "storage/tw_folder_list.h"
#include "storage/tw_path_rules.h"
#include "storage/tw_path_text.h"

// The generic rules of storage/tw_path_rules.h serve both text widths here.
using path_rules::bar_of;
using path_rules::compare_nocase;
using path_rules::drive_letter;
using path_rules::equal_nocase;
using path_rules::extension_add_if_missing;
using path_rules::extension_append;
using path_rules::extension_find;
using path_rules::extension_get;
using path_rules::extension_remove;
using path_rules::extension_replace;
using path_rules::extensions_equal;
using path_rules::file_name_remove;
using path_rules::folder_get;
using path_rules::folder_remove;
using path_rules::is_absolute;
using path_rules::is_blank;
using path_rules::is_letter;
using path_rules::is_relative;
using path_rules::is_usable;
using path_rules::is_valid;
using path_rules::make_absolute;
using path_rules::name_get;
using path_rules::name_start;
using path_rules::number_next;
using path_rules::parent;
using path_rules::remove_trailing_backslash;
using path_rules::separator_find;
using path_rules::split;
using path_rules::strip_folder_prefix;
using path_rules::title_get;
using path_rules::trim;
using path_rules::truncate_units;
using path_rules::unquote;

namespace {

// A bar is not allowed in Windows file names, so a leading one cannot be confused with a real
// path.
bool has_bar(const String& s) { return s.length > 0 && s.data[0] == '|'; }
bool has_bar(const char* s) { return s && s[0] == '|'; }

// Runs an 8-bit operation on the UTF-16 forms when either side is in bar
// form; the result is then in bar form.
String to_wide(const String& path) {
  String wide;
  path_to_wide(path, &wide);
  return wide;
}

// Code page -1 rules out code-page output, so non-ASCII text gets the bar. Pure ASCII still comes
// back without one, and a caller that needs the bar must check for it, as path_append does.
String from_wide_bar(const String& wide) {
  String out;
  path_from_wide(wide, &out, -1);
  return out;
}

}  // namespace

// ---- Conversions ----

bool path_to_wide(const String& path, String* out, int code_page) {
  String result;
  bool ok;
  if (has_bar(path)) {
    // The bar is a marker and not part of the name, so the converter gets the bytes after it:
    // "|C:\x" has length 5 and passes 4 bytes.
    ok = path_text::utf8_to_wide(path.c_str() + 1, path.length - 1, &result);
  } else {
    ok = path_text::codepage_to_wide(path.c_str(), path.length, code_page, &result);
  }
  *out = std::move(result);
  // The output has been replaced by now even when the conversion failed, so a caller that needs
  // the old text has to keep a copy.
  return ok;
}

// Tries the cheapest form first. Pure ASCII is copied unit by unit and ignores code_page; other
// text goes to the code page, and if that is -1 or the conversion reports failure, to bar form. An
// empty path counts as ASCII and stays empty, without a bar.
void path_from_wide(const String& wide, String* out, int code_page) {
  const char16_t* w = wide.w_str();
  int n = wide.length_wide();
  bool ascii = true;
  for (int i = 0; i < n; ++i) {
    if (w[i] >= 0x80) {
      ascii = false;
      break;
    }
  }
  String result;
  if (ascii) {
    result.set_length(n);
    for (int i = 0; i < n; ++i) result.data[i] = static_cast<char>(w[i]);
  } else if (code_page == -1 || !path_text::wide_to_codepage(w, n, code_page, &result)) {
    // This assign also discards whatever a failed code-page attempt left in result.
    result.assign("|", 1);
    path_text::wide_to_utf8(w, n, &result);
  }
  *out = std::move(result);
}

// Source and target are the same String here, which works because path_to_wide finishes its result
// before it overwrites the target.
bool path_widen(String* path, int code_page) { return path_to_wide(*path, path, code_page); }

void path_narrow(String* path, int code_page) { path_from_wide(*path, path, code_page); }

// Converts each entry separately, so that each one outside the code page carries its own bar.
// Entries end at a semicolon, CR, LF or the end of the text, which is why the loop runs to i == n.
// A semicolon is converted along with its entry, while a line break is appended afterwards: for
// "a;b" the pieces are "a;" and "b".
void path_list_narrow_text(const String& wide, String* out, int code_page) {
  const char16_t* w = wide.w_str();
  int n = wide.length_wide();
  String result;
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    bool end = i == n || w[i] == u'\r' || w[i] == u'\n' || w[i] == u';';
    if (!end) continue;
    int stop = (i < n && w[i] == u';') ? i + 1 : i;
    String entry, narrow;
    entry.assign_wide(w + start, stop - start);
    path_from_wide(entry, &narrow, code_page);
    result.append_string(narrow);
    if (i < n && w[i] != u';') result.append_char(static_cast<char>(w[i]));
    start = i + 1;
  }
  *out = std::move(result);
}

// Reverses the narrowing entry by entry, since a bar counts only at the start of the string being
// converted. Searching the raw bytes for separators works in bar entries because UTF-8 uses bytes
// of 0x80 and above for non-ASCII characters, so none of those can look like a semicolon or line
// break.
void path_list_widen_text(const String& text, String* out, int code_page) {
  const char* t = text.c_str();
  int n = text.length;
  String result;
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    bool end = i == n || t[i] == '\r' || t[i] == '\n' || t[i] == ';';
    if (!end) continue;
    int stop = (i < n && t[i] == ';') ? i + 1 : i;
    String entry(t + start, stop - start), wide;
    path_to_wide(entry, &wide, code_page);
    result.append_string(wide);
    if (i < n && t[i] != ';') result.append_wchar(static_cast<char16_t>(t[i]));
    start = i + 1;
  }
  *out = std::move(result);
}

void path_list_narrow_text(String* text, int code_page) { path_list_narrow_text(*text, text, code_page); }

void path_list_widen_text(String* text, int code_page) { path_list_widen_text(*text, text, code_page); }

// Splits at line breaks only, so a line with semicolons is converted as one piece and gets at most
// one bar. Between CR and LF lies an empty entry, which converts to nothing and leaves the pair
// intact.
void path_list_narrow(String* lines, int code_page) {
  const char16_t* w = lines->w_str();
  int n = lines->length_wide();
  String result;
  int start = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && w[i] != u'\r' && w[i] != u'\n') continue;
    String entry, narrow;
    entry.assign_wide(w + start, i - start);
    path_from_wide(entry, &narrow, code_page);
    result.append_string(narrow);
    if (i < n) result.append_char(static_cast<char>(w[i]));
    start = i + 1;
  }
  *lines = std::move(result);
}

// ---- Joining ----

void path_append(String* path, const char* name) {
  // With no name the path stays exactly as it is; no trailing backslash is added.
  if (!name || !*name) return;
  bool path_bar = has_bar(*path);
  bool name_bar = has_bar(name);
  String text;  // the name in the form of the result
  if (name_bar) {
    text.assign(name + 1, text_length(name + 1));
    if (!path_bar) {
      if (path->length == 0) {
        path->assign("|", 1);
      } else {
        // The name is UTF-8, so the path has to become UTF-8 too before the bytes are joined. An
        // ASCII path returns from the round trip without a bar and gets it on the next line:
        // "C:\a" turns into "|C:\a".
        String wide = to_wide(*path);
        *path = from_wide_bar(wide);
        if (!has_bar(*path)) path->replace_range(0, 0, "|", 1);
      }
    }
  } else if (path_bar) {
    // The path is already UTF-8, so the name is re-encoded without a bar of its own; a second bar
    // in the middle would be read as part of the path.
    String ansi(name), wide;
    path_to_wide(ansi, &wide);
    path_text::wide_to_utf8(wide.w_str(), wide.length_wide(), &text);
  } else {
    text.assign(name, text_length(name));
  }
  // Index of the first real character. A path that is only a bar counts as empty, so no backslash
  // is put between the bar and the name.
  int body = has_bar(*path) ? 1 : 0;
  if (text.length > 0 && text.data[0] == '\\') {
    // The name brings its own backslash, so the path gives up its last one: "C:\a\" and "\b" make
    // "C:\a\b".
    if (path->length > body && path->data[path->length - 1] == '\\') path->set_length(path->length - 1);
  } else if (path->length > body) {
    char last = path->data[path->length - 1];
    // Nothing is inserted after a colon, so "C:" and "x" make the drive-relative "C:x" and not
    // "C:\x".
    if (last != ':' && last != '\\') path->append_char('\\');
  }
  path->append_string(text);
}

void path_append_w(String* path, const char16_t* name) {
  int n = units_length(name);
  if (n == 0) return;
  // The view points into the path's own buffer, so it is read only before the path is changed.
  UnitView<char16_t> v = unit_view<char16_t>(*path);
  if (name[0] == u'\\') {
    if (v.n > 0 && v[v.n - 1] == u'\\') truncate_units<char16_t>(path, v.n - 1);
  } else if (v.n > 0 && v[v.n - 1] != u':' && v[v.n - 1] != u'\\') {
    path->append_wchar(u'\\');
  }
  path->append_wide(name, n);
}

// An empty or null side is left out and the other is returned without an added separator. The
// result is built apart because folder or name may point into the text that out holds.
void path_join(String* out, const char* folder, const char* name) {
  String result;
  if (!folder || !*folder) {
    result.assign(name, text_length(name));
  } else if (!name || !*name) {
    result.assign(folder, text_length(folder));
  } else {
    result.assign(folder, text_length(folder));
    path_append(&result, name);
  }
  *out = std::move(result);
}

void path_join_w(String* out, const char16_t* folder, const char16_t* name) {
  String result;
  if (!folder || !*folder) {
    result.assign_wide(name);
  } else if (!name || !*name) {
    result.assign_wide(folder);
  } else {
    result.assign_wide(folder);
    path_append_w(&result, name);
  }
  *out = std::move(result);
}

// Joins the right-hand pair first, so an empty part drops out without a doubled separator: "C:\x",
// "" and "f" give "f" and then "C:\x\f".
void path_join3(String* out, const char* a, const char* b, const char* c) {
  String bc;
  path_join(&bc, b, c);
  path_join(out, a, bc.c_str());
}

void path_join3_w(String* out, const char16_t* a, const char16_t* b, const char16_t* c) {
  String bc;
  path_join_w(&bc, b, c);
  path_join_w(out, a, bc.length ? bc.w_str() : nullptr);
}

void program_folder_get_w(String* out) {
  std::u16string path = program_file_path();
  String wide;
  wide.assign_wide(path.data(), static_cast<int>(path.size()));
  String folder;
  path_folder_w(wide, &folder);
  // The length test spares a drive root: "C:\" has 3 units, and without its backslash "C:" would
  // mean the current folder on that drive.
  if (folder.length_wide() > 3) remove_trailing_backslash<char16_t>(&folder);
  *out = std::move(folder);
}

void program_folder_get(String* out) {
  String wide;
  program_folder_get_w(&wide);
  path_from_wide(wide, out);
}

void path_in_program_folder_w(String* out, const char16_t* name) {
  String folder;
  program_folder_get_w(&folder);
  path_join_w(out, folder.w_str(), name);
}

void path_in_program_folder(String* out, const char* name) {
  String folder;
  program_folder_get(&folder);
  // The folder may be in bar form while the name is code-page text; path_append, called by
  // path_join, brings them to one form.
  path_join(out, folder.c_str(), name);
}

// ---- Splitting and parts ----

int path_separator_find(const String& path) { return separator_find(unit_view<char>(path)); }
int path_separator_find_w(const String& path) { return separator_find(unit_view<char16_t>(path)); }
void path_folder_get(const String& path, String* out) { folder_get<char>(path, out); }
void path_folder_w(const String& path, String* out) { folder_get<char16_t>(path, out); }

namespace {

// Cuts the path in two at the separator: the part before it goes to folder, the part after it
// stays in path. Without a separator behind the first character or the bar, folder is emptied and
// path keeps its whole text.
template <class C>
void folder_split(String* path, String* folder) {
  UnitView<C> v = unit_view<C>(*path);
  int sep = separator_find(v);
  int b = bar_of(v);
  if (sep <= b) {
    folder->free();
    return;
  }
  // The separator is dropped unless it belongs to the drive. In "C:\a.txt" it is at index 2 after
  // a colon, so keep is 3 and the folder is "C:\"; in "C:\d\a.txt" it is at 4 and the folder is
  // "C:\d". For "C:a" the colon itself is the separator and stays.
  int keep = (v[sep] == ':' || v[sep - 1] == ':') ? sep + 1 : sep;
  String f, rest;
  units_assign(f, v.p, keep);
  // The folder copy starts at index 0 and so takes the bar with it; the remainder needs a new one
  // to be read as UTF-8 still.
  if (b) rest.append_char('|');
  units_append(rest, v.p + sep + 1, v.n - sep - 1);
  *folder = std::move(f);
  *path = std::move(rest);
}

}  // namespace

void path_folder_split(String* path, String* folder) { folder_split<char>(path, folder); }
void path_folder_split_w(String* path, String* folder) { folder_split<char16_t>(path, folder); }
int path_name_start(const String& path) { return name_start(unit_view<char>(path)); }
int path_name_start_w(const String& path) { return name_start(unit_view<char16_t>(path)); }
void path_name_get(const String& path, String* out) { name_get<char>(path, out); }
void path_name_w(const String& path, String* out) { name_get<char16_t>(path, out); }
void path_title_get(const String& path, String* out) { title_get<char>(path, out); }
void path_title_w(const String& path, String* out) { title_get<char16_t>(path, out); }
int path_extension_find(const String& path) { return extension_find(unit_view<char>(path)); }
int path_extension_find_w(const String& path) { return extension_find(unit_view<char16_t>(path)); }
// The last argument decides whether the dot is kept. The names differ between widths:
// path_extension_get keeps it, but path_extension_w drops it and pairs with
// path_extension_nodot_get.
void path_extension_get(const String& path, String* out) { extension_get<char>(path, out, true); }
void path_extension_dot_w(const String& path, String* out) { extension_get<char16_t>(path, out, true); }
void path_extension_nodot_get(const String& path, String* out) { extension_get<char>(path, out, false); }
void path_extension_w(const String& path, String* out) { extension_get<char16_t>(path, out, false); }

bool path_extension_is(const String& path, const char* extension) {
  String ext;
  path_extension_nodot_get(path, &ext);
  return extensions_equal(ext.c_str(), extension ? extension : "");
}

bool path_extension_is_w(const String& path, const char16_t* extension) {
  String ext;
  path_extension_w(path, &ext);
  return extensions_equal(ext.w_str(), extension ? extension : u"");
}

bool extension_equals(const char* a, const char* b) { return extensions_equal(a, b); }

// The arguments are read until a null pointer, so each call must end with one. A plain 0 would be
// passed as an int, which is narrower than a pointer on 64-bit Windows.
bool extension_in_list(const char* extension, ...) {
  va_list args;
  va_start(args, extension);
  bool found = false;
  while (const char* item = va_arg(args, const char*)) {
    if (extensions_equal(extension, item)) {
      found = true;
      break;
    }
  }
  va_end(args);
  return found;
}

char path_drive_letter(const String& path, char fallback) { return drive_letter(unit_view<char>(path), fallback); }

char16_t path_drive_letter_w(const String& path, char16_t fallback) {
  return drive_letter(unit_view<char16_t>(path), fallback);
}

void path_split(const String& path, String* folder, String* name) { split<char>(path, folder, name); }

void path_split_w(const String& path, String* folder, String* name) { split<char16_t>(path, folder, name); }

void path_split_name_ext_w(const String& path, String* name, String* extension) {
  // Both parts are read before either output is written, so name or extension may be the same
  // object as path.
  String n, e;
  path_title_w(path, &n);
  path_extension_w(path, &e);
  *name = std::move(n);
  *extension = std::move(e);
}

// Moves the file name out of path and leaves the folder behind. "C:\d\a.txt" is cut at 5 to
// "C:\d\" and then loses the backslash, while "C:\a.txt" leaves "C:\", whose length of 3 exempts
// it.
void path_name_cut_w(String* path, String* name) {
  UnitView<char16_t> v = unit_view<char16_t>(*path);
  int start = name_start(v);
  String n;
  units_assign(n, v.p + start, v.n - start);
  truncate_units<char16_t>(path, start);
  // Truncating changed the path, so the earlier view has the wrong length and must be taken again.
  v = unit_view<char16_t>(*path);
  if (v.n != 3 && v.n > 0 && v[v.n - 1] == u'\\') truncate_units<char16_t>(path, v.n - 1);
  *name = std::move(n);
}

void path_name_keep_w(String* path) { path_name_w(*path, path); }

// ---- Editing in place ----

bool path_file_name_remove(String* path) { return file_name_remove<char>(path); }
bool path_file_name_remove_w(String* path) { return file_name_remove<char16_t>(path); }
bool path_parent(String* path) { return parent<char>(path); }
bool path_parent_w(String* path) { return parent<char16_t>(path); }
bool path_folder_remove(String* path) { return folder_remove<char>(path); }
bool path_folder_remove_w(String* path) { return folder_remove<char16_t>(path); }
bool path_extension_remove(String* path) { return extension_remove<char>(path); }
bool path_extension_remove_w(String* path) { return extension_remove<char16_t>(path); }
void path_extension_append(String* path, const char* extension) { extension_append(path, extension); }
void path_extension_append_w(String* path, const char16_t* extension) { extension_append(path, extension); }
void path_extension_replace(String* path, const char* extension) { extension_replace(path, extension); }
void path_extension_replace_w(String* path, const char16_t* extension) { extension_replace(path, extension); }
void path_extension_add_if_missing(String* path, const char* extension) { extension_add_if_missing(path, extension); }
void path_extension_add_if_missing_w(String* path, const char16_t* extension) {
  extension_add_if_missing(path, extension);
}

// Replaces the units from the start of the name up to the extension, which stays; a negative
// result from extension_find means there is none, and the replacement then runs to the end of the
// path.
void path_name_replace_w(String* path, const char16_t* name) {
  UnitView<char16_t> v = unit_view<char16_t>(*path);
  int start = name_start(v);
  int dot = extension_find(v);
  int end = dot < 0 ? v.n : dot;
  path->replace_range_wide(start, end - start, name, units_length(name));
}

void path_name_ext_replace_w(String* path, const char16_t* name) {
  UnitView<char16_t> v = unit_view<char16_t>(*path);
  int start = name_start(v);
  path->replace_range_wide(start, v.n - start, name, units_length(name));
}

// ---- Tests ----

bool path_is_absolute(const char* path) { return is_absolute(path); }
bool path_is_absolute_w(const char16_t* path) { return is_absolute(path); }
bool path_is_relative(const char* path) { return is_relative(path); }
bool path_is_relative_w(const char16_t* path) { return is_relative(path); }

// Only the first three units are tested, so "C:\dir" passes as well as "C:\". Each test guards the
// next, so a shorter string is not read past its terminator.
bool path_is_drive_root_w(const char16_t* path) {
  return path && is_letter(path[0]) && path[1] == u':' && path[2] == u'\\';
}

bool path_is_valid(String path, uint32_t flags) { return is_valid<char>(std::move(path), flags); }
bool path_is_blank_w(const char16_t* path) {
  if (!path) return true;
  for (; *path; ++path) {
    if (!is_blank(*path)) return false;
  }
  return true;
}

bool path_is_valid_w(String path, uint32_t flags) { return is_valid<char16_t>(std::move(path), flags); }
bool path_is_usable(const char* path) { return is_usable(path); }
bool path_is_usable_w(const char16_t* path) { return is_usable(path); }

// Accepts a single name, not a path, so separators and the drive colon are refused. Wildcards pass
// only with their flags, and a blank at either end only with kPathAllowBlanks; blanks inside are
// accepted. The semicolon is legal in Windows names but refused here, and it is the separator
// path_list_split_w splits on.
bool file_name_is_valid_w(const char16_t* name, uint32_t flags) {
  int n = units_length(name);
  if (n == 0) return false;
  if (!(flags & kPathAllowBlanks) && (is_blank(name[0]) || is_blank(name[n - 1]))) return false;
  for (int i = 0; i < n; ++i) {
    switch (name[i]) {
      case u'\\':
      case u'/':
      case u'"':
      case u'<':
      case u'>':
      case u'|':
      case u':':
      case u';':
      case u'\r':
      case u'\n': return false;
      case u'*':
        if (!(flags & kPathAllowStar)) return false;
        break;
      case u'?':
        if (!(flags & kPathAllowQMark)) return false;
        break;
      default: break;
    }
  }
  return true;
}

int path_compare_w(const char16_t* a, const char16_t* b) { return compare_nocase(a, b); }
bool paths_equal_w(const char16_t* a, const char16_t* b) { return compare_nocase(a, b) == 0; }

int path_compare(const char* a, const char* b) {
  // A null side must not reach the String constructor below, so null and empty text are compared
  // directly.
  if (!a || !*a || !b || !*b) return compare_nocase(a, b);
  // Widening both sides lets the bar form and the code-page form of one name compare as equal.
  String wa = to_wide(String(a)), wb = to_wide(String(b));
  return compare_nocase(wa.w_str(), wb.w_str());
}

bool paths_equal(const char* a, const char* b) { return path_compare(a, b) == 0; }

bool path_in_list(const char* path, ...) {
  va_list args;
  va_start(args, path);
  bool found = false;
  while (const char* item = va_arg(args, const char*)) {
    if (paths_equal(path, item)) {
      found = true;
      break;
    }
  }
  va_end(args);
  return found;
}

bool path_in_list_w(const char16_t* path, ...) {
  va_list args;
  va_start(args, path);
  bool found = false;
  while (const char16_t* item = va_arg(args, const char16_t*)) {
    if (paths_equal_w(path, item)) {
      found = true;
      break;
    }
  }
  va_end(args);
  return found;
}

// The Strings are taken by value, so the trimming leaves the caller's text alone. Unlike
// paths_equal, this compares the 8-bit text without widening it.
bool paths_equal_trimmed(String a, String b) {
  remove_trailing_backslash<char>(&a);
  remove_trailing_backslash<char>(&b);
  return equal_nocase(a.c_str(), a.length, b.c_str(), b.length);
}

bool paths_equal_trimmed_w(String a, String b) {
  remove_trailing_backslash<char16_t>(&a);
  remove_trailing_backslash<char16_t>(&b);
  return compare_nocase(a.w_str(), b.w_str()) == 0;
}

// Brings both sides to one spelling before comparing: blanks trimmed, short names expanded, the
// trailing backslash removed and dot parts resolved. When the long name cannot be obtained,
// path_long_w returns its input, so folders that do not exist are still compared by their text.
bool folders_equal_w(String a, String b) {
  String* sides[2] = {&a, &b};
  for (String* s : sides) {
    trim<char16_t>(s);
    String long_form;
    path_long_w(&long_form, *s);
    *s = std::move(long_form);
    remove_trailing_backslash<char16_t>(s);
    path_canonicalize_w(s);
  }
  return compare_nocase(a.w_str(), b.w_str()) == 0;
}

// Equal text settles it without touching the disk. Otherwise both files must open, and the volume
// serial number, file index and size must agree, so two hard links to one file count as the same.
// Folders cannot be opened with these flags, so two different spellings of one folder give false.
bool file_same_w(const char16_t* a, const char16_t* b) {
  if (paths_equal_w(a, b)) return true;
  BY_HANDLE_FILE_INFORMATION info[2];
  const char16_t* paths[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    HANDLE h =
        CreateFileW(paths[i], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool ok = GetFileInformationByHandle(h, &info[i]);
    // Closed before ok is tested, so a failed query does not leak the handle.
    CloseHandle(h);
    if (!ok) return false;
  }
  // A zero index identifies no file, so two of them matching would prove nothing.
  if (info[0].nFileIndexHigh == 0 && info[0].nFileIndexLow == 0) return false;
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow &&
         info[0].nFileSizeHigh == info[1].nFileSizeHigh && info[0].nFileSizeLow == info[1].nFileSizeLow;
}

// ---- Absolute and relative ----

bool path_make_absolute_w(String* path, String base, uint32_t flags) {
  return make_absolute<char16_t>(path, std::move(base), flags);
}

bool path_make_absolute(String* path, String base, uint32_t flags) {
  if (has_bar(*path) || has_bar(base)) {
    String trimmed = *path;
    trim<char>(&trimmed);
    // The bar would hide the drive letter from the absolute test, so the test runs on the text
    // behind it. Without kPathRelativeBaseOk the base must be absolute or begin with a backslash.
    String bare_base = has_bar(base) ? String(base.c_str() + 1) : base;
    if (!(flags & kPathRelativeBaseOk) && !is_absolute(bare_base.c_str()) && bare_base.c_str()[0] != '\\') {
      return false;
    }
    // Path and base may be in different 8-bit forms, so they are combined in UTF-16. The work is
    // done on a copy, and a false return in this branch leaves path untouched.
    String wide = to_wide(*path);
    if (!make_absolute<char16_t>(&wide, to_wide(base), flags)) return false;
    *path = from_wide_bar(wide);
    return true;
  }
  return make_absolute<char>(path, std::move(base), flags);
}

bool path_from_current_folder_w(String* path) {
  char16_t buffer[4096];
  DWORD n = GetCurrentDirectoryW(4096, buffer);
  // Zero means failure. When the buffer is too small the call returns the size it needs, so a
  // value of 4096 or more means the buffer holds no usable folder.
  if (n == 0 || n >= 4096) return false;
  String base;
  base.assign_wide(buffer, static_cast<int>(n));
  return path_make_absolute_w(path, base, 0);
}

bool path_from_current_folder(String* path) {
  String wide = to_wide(*path);
  if (!path_from_current_folder_w(&wide)) return false;
  path_from_wide(wide, path);
  return true;
}

bool path_from_program_folder_w(String* path) {
  String base;
  program_folder_get_w(&base);
  return path_make_absolute_w(path, base, 0);
}

bool path_from_program_folder(String* path) {
  String base;
  program_folder_get(&base);
  return path_make_absolute(path, base, 0);
}

// When either side has a bar, both are compared in UTF-16. The remainder gets a bar only if it
// needs one, so a bar path whose non-ASCII characters all lie in the folder part comes back as
// plain text.
bool path_make_relative(String* path, String folder) {
  if (has_bar(*path) || has_bar(folder)) {
    String wide = to_wide(*path);
    if (!strip_folder_prefix<char16_t>(&wide, to_wide(folder))) return false;
    *path = from_wide_bar(wide);
    return true;
  }
  return strip_folder_prefix<char>(path, std::move(folder));
}

// Not a pure test: on success path is cut down to the part below the folder.
// text_paths_make_relative_w relies on this, and a caller that needs the full path must pass a
// copy.
bool path_is_in_folder_w(String* path, String folder) { return strip_folder_prefix<char16_t>(path, std::move(folder)); }

namespace {

// Applies relative to each line and counts the lines for which it returned true. Line breaks are
// copied one unit at a time, so CRLF, LF and mixed text keep their breaks. The view stays valid
// throughout because text is replaced only after the loop.
template <class C, class F>
int lines_make_relative(String* text, F relative) {
  UnitView<C> v = unit_view<C>(*text);
  String result;
  int changed = 0;
  int start = 0;
  for (int i = 0; i <= v.n; ++i) {
    if (i < v.n && v[i] != '\r' && v[i] != '\n') continue;
    String line;
    units_assign(line, v.p + start, i - start);
    if (relative(&line)) ++changed;
    result.append_string(line);
    if (i < v.n) units_append(result, v.p + i, 1);
    start = i + 1;
  }
  *text = std::move(result);
  return changed;
}

}  // namespace

int text_paths_make_relative(String* text, const String& folder) {
  return lines_make_relative<char>(text, [&](String* line) { return path_make_relative(line, folder); });
}

int text_paths_make_relative_w(String* text, const String& folder) {
  return lines_make_relative<char16_t>(text, [&](String* line) { return path_is_in_folder_w(line, folder); });
}

// A relative entry is completed with the folder of the last absolute entry before it, so
// "C:\a\x.txt; y.txt" yields "C:\a\x.txt" and "C:\a\y.txt". Relative entries that come before any
// absolute one are passed on as they are.
int path_list_split_w(String* list, const CollectionSink<String>& out) {
  UnitView<char16_t> v = unit_view<char16_t>(*list);
  String folder;
  int count = 0;
  int start = 0;
  for (int i = 0; i <= v.n; ++i) {
    if (i < v.n && v[i] != u';') continue;
    String entry;
    units_assign(entry, v.p + start, i - start);
    start = i + 1;
    trim<char16_t>(&entry);
    unquote<char16_t>(&entry);
    // Removing the quotes can expose blanks that stood inside them, hence the second trim.
    trim<char16_t>(&entry);
    // Empty entries are neither added nor counted, so "a;;b" gives two.
    if (entry.length == 0) continue;
    if (path_is_absolute_w(entry.w_str())) {
      path_folder_w(entry, &folder);
    } else if (folder.length > 0) {
      path_make_absolute_w(&entry, folder, 0);
    }
    out.add_taken(entry);
    ++count;
  }
  return count;
}

// Returns true only when the text changed. False covers both failure and a path that was already
// canonical, and path keeps its text in either case.
bool path_canonicalize_w(String* path) {
  int n = path->length_wide();
  std::vector<char16_t> buffer(static_cast<size_t>(n) + 3);
  String input = *path;
  if (!PathCanonicalizeW(buffer.data(), input.w_str())) return false;
  int m = units_length(buffer.data());
  if (m == n && std::memcmp(buffer.data(), input.w_str(), static_cast<size_t>(n) * 2) == 0) {
    return false;
  }
  path->assign_wide(buffer.data(), m);
  return true;
}

bool path_canonicalize(String* path) {
  String wide = to_wide(*path);
  if (!path_canonicalize_w(&wide)) return false;
  // A path that had a bar goes back without trying the code page; it still loses the bar if only
  // ASCII is left, as when a ".." removes the one non-ASCII folder.
  if (has_bar(*path)) {
    *path = from_wide_bar(wide);
  } else {
    path_from_wide(wide, path);
  }
  return true;
}

namespace {

void long_or_short(String* out, const String& input, bool want_long) {
  int n = input.length_wide();
  // Twice the input length but at least 260 units: 8 units get 260, 200 units get 400.
  DWORD size = static_cast<DWORD>(n * 2 > 260 ? n * 2 : 260);
  std::vector<char16_t> buffer(size);
  String in = input;
  DWORD got = want_long ? GetLongPathNameW(in.w_str(), buffer.data(), size)
                        : GetShortPathNameW(in.w_str(), buffer.data(), size);
  // Zero means the lookup failed, for example because the path does not exist, and a value of size
  // or more means the buffer was too small. Both fall back to the input text, so the caller gets a
  // path either way.
  if (got == 0 || got >= size) {
    *out = std::move(in);
    return;
  }
  out->assign_wide(buffer.data(), static_cast<int>(got));
}

}  // namespace

void path_long_w(String* out, const String& short_path) { long_or_short(out, short_path, true); }
void path_short_w(String* out, const String& long_path) { long_or_short(out, long_path, false); }

namespace {

void lower_wide(String* path) {
  char16_t* w = path->wdata();
  for (int i = 0; i < path->length_wide(); ++i) {
    char16_t c = w[i];
    if (c >= u'A' && c <= u'Z') {
      w[i] = static_cast<char16_t>(c + 32);
    } else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
      w[i] = static_cast<char16_t>(c + 32);
    }
  }
}

}  // namespace

// Rebuilds the path from the names stored on disk, one component at a time. Paths of up to 3 units
// and those without a drive root are not looked up; they are only lower-cased, if the flag asks
// for it.
void path_true_case_w(String* path, uint32_t flags) {
  int n = path->length_wide();
  if (n <= 3) {
    if (flags & kTrueCaseLowerUnmatched) lower_wide(path);
    return;
  }
  String work = *path;
  remove_trailing_backslash<char16_t>(&work);
  path_canonicalize_w(&work);
  UnitView<char16_t> v = unit_view<char16_t>(work);
  if (!(v.n >= 3 && is_letter(v[0]) && v[1] == u':' && v[2] == u'\\')) {
    if (flags & kTrueCaseLowerUnmatched) lower_wide(path);
    return;
  }
  String rebuilt;
  units_assign(rebuilt, v.p, 3);
  lower_wide(&rebuilt);
  // Two paths grow side by side: prefix keeps the spelling that was passed in and is used for the
  // lookup, while rebuilt collects the names found. The drive letter in rebuilt is lower-cased, so
  // "C:\" becomes "c:\".
  String prefix;
  units_assign(prefix, v.p, 3);
  int i = 3;
  FileFinder finder;
  while (i < v.n) {
    int end = i;
    while (end < v.n && v[end] != u'\\') ++end;
    if (end > i) {
      // The root already ends in a backslash, so one is added only from the second component on.
      if (prefix.length_wide() > 3) prefix.append_wchar(u'\\');
      units_append(prefix, v.p + i, end - i);
      String name;
      finder.first_name_w(&name, prefix);
      if (name.length == 0) return;  // a missing component: unchanged
      if (rebuilt.length_wide() > 3) rebuilt.append_wchar(u'\\');
      rebuilt.append_string(name);
    }
    i = end + 1;
  }
  // Accepts the result only if it differs from the canonical path in case alone. A short name that
  // the lookup returned in its long form fails this test, and the path is then not replaced.
  if (compare_nocase(rebuilt.w_str(), work.w_str()) == 0) {
    *path = std::move(rebuilt);
  } else if (flags & kTrueCaseLowerUnmatched) {
    lower_wide(path);
  }
}

// Climbs to the nearest folder that exists and returns true if path was changed. If only "C:\a"
// exists, "C:\a\b\c" goes up twice and gives true. When no folder is left, path is emptied and the
// result is true; a relative path is refused with false and stays as it was.
bool path_to_existing_folder_w(String* path) {
  if (!path_is_absolute_w(path->w_str())) return false;
  bool removed = false;
  for (;;) {
    if (!path_is_usable_w(path->w_str())) {
      path->free();
      return true;
    }
    int n = path->length_wide();
    const char16_t* w = path->w_str();
    if (n <= 3) {
      if (n >= 2 && is_letter(w[0]) && w[1] == u':') {
        // The root is rebuilt with its backslash because "C:" alone would query the current folder
        // of that drive.
        String root;
        root.assign_wide(w, 2);
        root.append_wchar(u'\\');
        if (GetFileAttributesW(root.w_str()) != INVALID_FILE_ATTRIBUTES) return removed;
      }
      path->free();
      return true;
    }
    DWORD attributes = GetFileAttributesW(path->w_str());
    // An existing file does not count, so the climb goes on to the folder that holds it.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return removed;
    }
    if (!path_parent_w(path)) {
      path->free();
      return true;
    }
    removed = true;
  }
}

void common_folder_w(const String& path, String* common) {
  String folder;
  path_folder_w(path, &folder);
  // An empty common means that no path has been taken in yet, so the first folder is used whole.
  // Empty is also the result when nothing is shared, so a caller working through several paths
  // must stop there, as common_folder_of_list_w does.
  if (common->length == 0) {
    *common = std::move(folder);
    return;
  }
  String a = *common;
  remove_trailing_backslash<char16_t>(&a);
  remove_trailing_backslash<char16_t>(&folder);
  while (compare_nocase(a.w_str(), folder.w_str()) != 0) {
    // Shortening the longer side makes the two meet at their deepest shared folder. With "C:\x\y"
    // and "C:\x\z\w", the second becomes "C:\x\z", then the first becomes "C:\x", and then the
    // second does too.
    String* longer = a.length >= folder.length ? &a : &folder;
    if (!path_parent_w(longer)) {
      common->free();
      return;
    }
    remove_trailing_backslash<char16_t>(longer);
    if (longer->length == 0) {
      common->free();
      return;
    }
  }
  *common = std::move(a);
}

void common_folder_of_list_w(const CollectionSink<String>& list, String* common) {
  common->free();
  int n = list.size();
  if (n == 0) return;
  std::vector<String> items(static_cast<size_t>(n));
  list.copy_to(list.target, items.data());
  bool first = true;
  for (const String& item : items) {
    if (first) {
      path_folder_w(item, common);
      first = false;
      continue;
    }
    // Nothing is shared any more; going on would make common_folder_w start afresh with this
    // item's folder.
    if (common->length == 0) return;
    common_folder_w(item, common);
  }
}

// Sets the extension aside while the number is changed, so that the number ends up before it. With
// kNumberWholePath the text is numbered as it stands, which suits folder names where a dot does
// not begin an extension.
int path_number_next_w(String* path, int start, uint32_t flags) {
  if (flags & kNumberWholePath) return number_next<char16_t>(path, start, flags & kNumberInParentheses);
  String extension;
  path_extension_dot_w(*path, &extension);
  path_extension_remove_w(path);
  int number = number_next<char16_t>(path, start, flags & kNumberInParentheses);
  path->append_string(extension);
  return number;
}

// Moves to the next number until no file or folder has the name, and returns whether path was
// changed. The name is only looked up and not reserved, so it stays free only until someone
// creates it.
bool path_make_unique_w(String* path, uint32_t flags, int start) {
  bool changed = false;
  // Bounded: a folder cannot hold more numbered names than this in practice.
  for (int tries = 0; tries < 1000000; ++tries) {
    if (GetFileAttributesW(path->w_str()) == INVALID_FILE_ATTRIBUTES) return changed;
    path_number_next_w(path, start, flags);
    changed = true;
  }
  return changed;
}

// Paths: their two forms, the conversions between them, and the small
// operations that join, split, test and rewrite them.
//
// A path String (8-bit) holds text in a code page (by default the ANSI code
// page) or, when its first byte is "|", UTF-8 text after that bar; the bar
// form is used as soon as a path holds a character the code page cannot
// carry. A UTF-16 path String holds the same path as UTF-16 (two bytes per
// character); every file-system call takes that form. Operations ending in
// _w work on UTF-16 Strings and count positions in characters.
//
// "\" separates folders; a drive is a letter and ":"; a path starting with
// "\\" is a network path. The name part starts after the last "\" (or,
// without one, after the drive colon); the extension is the text after the
// last "." of the name part. A ";" ends the path part for the separator
// search (in a list entry a\b;c the folder is a\).
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "storage/tw_collection_sink.h"

// ---- Conversions ----
// Code pages: 0 (and -1 when reading) the ANSI code page; any code page the
// system converts.
bool path_to_wide(const String& path, String* out, int code_page = 0);
// Pure ASCII is copied; otherwise the code page's form when the text
// survives the round trip through it, else (and always with -1) "|" + UTF-8.
void path_from_wide(const String& wide, String* out, int code_page = 0);
bool path_widen(String* path, int code_page = 0);
void path_narrow(String* path, int code_page = 0);
// Texts of paths, entry by entry: an entry ends at a line break or just
// after a ";".
void path_list_narrow_text(const String& wide, String* out, int code_page = 0);
void path_list_widen_text(const String& text, String* out, int code_page = 0);
void path_list_narrow_text(String* text, int code_page = 0);
void path_list_widen_text(String* text, int code_page = 0);
// Narrows each line of a UTF-16 text of paths.
void path_list_narrow(String* lines, int code_page = 0);

// ---- Joining ----
// An empty name does nothing; a name starting with "\" first removes one
// trailing "\" of the path; otherwise a "\" goes between unless the path is
// empty or ends with ":" or "\". In the 8-bit form the bar form wins: a
// "|" name turns an ANSI path into the bar form, and an ANSI name appended
// to a path in bar form is converted to UTF-8.
void path_append(String* path, const char* name);
void path_append_w(String* path, const char16_t* name);
// Either side empty gives the other.
void path_join(String* out, const char* folder, const char* name);
void path_join_w(String* out, const char16_t* folder, const char16_t* name);
// a joined with (b joined with c).
void path_join3(String* out, const char* a, const char* b, const char* c);
void path_join3_w(String* out, const char16_t* a, const char16_t* b, const char16_t* c);
// The folder of the program file, and a name joined to it.
void program_folder_get(String* out);
void program_folder_get_w(String* out);
void path_in_program_folder(String* out, const char* name);
void path_in_program_folder_w(String* out, const char16_t* name);

// ---- Splitting and parts ----
int path_separator_find(const String& path);
int path_separator_find_w(const String& path);
// Up to the last separator; "c:\" keeps its "\", "c:" its colon; empty when
// there is none.
void path_folder_get(const String& path, String* out);
void path_folder_w(const String& path, String* out);
// Cuts the folder part off the path into folder (without its trailing "\",
// kept after ":"); the path keeps its name part (and a bar). A separator at
// position 0, or none, gives an empty folder and leaves the path.
void path_folder_split(String* path, String* folder);
void path_folder_split_w(String* path, String* folder);
int path_name_start(const String& path);
int path_name_start_w(const String& path);
// The 8-bit forms keep a leading bar.
void path_name_get(const String& path, String* out);
void path_name_w(const String& path, String* out);
void path_title_get(const String& path, String* out);
void path_title_w(const String& path, String* out);
int path_extension_find(const String& path);
int path_extension_find_w(const String& path);
// With the dot.
void path_extension_get(const String& path, String* out);
void path_extension_dot_w(const String& path, String* out);
// Without the dot.
void path_extension_nodot_get(const String& path, String* out);
void path_extension_w(const String& path, String* out);
// Ignoring case and an optional leading dot on either side.
bool path_extension_is(const String& path, const char* extension);
bool path_extension_is_w(const String& path, const char16_t* extension);
bool extension_equals(const char* a, const char* b);
// ext equals one of a null-terminated list of extensions.
bool extension_in_list(const char* extension, ...);
// The upper-case drive letter, or fallback.
char path_drive_letter(const String& path, char fallback);
char16_t path_drive_letter_w(const String& path, char16_t fallback);
// Folder (with its "\", or drive letter and colon) and name.
void path_split(const String& path, String* folder, String* name);
void path_split_w(const String& path, String* folder, String* name);
// The name without its extension, and the extension without its dot.
void path_split_name_ext_w(const String& path, String* name, String* extension);
// Moves the name part into name, then drops the path's trailing "\" unless
// it is a root of 3 characters.
void path_name_cut_w(String* path, String* name);
void path_name_keep_w(String* path);

// ---- Editing in place ----
bool path_file_name_remove(String* path);
bool path_file_name_remove_w(String* path);
// Removes the last component with its "\", keeping a root ("\", "\\server",
// "c:\"); false when nothing is left to remove.
bool path_parent(String* path);
bool path_parent_w(String* path);
bool path_folder_remove(String* path);
bool path_folder_remove_w(String* path);
bool path_extension_remove(String* path);
bool path_extension_remove_w(String* path);
void path_extension_append(String* path, const char* extension);
void path_extension_append_w(String* path, const char16_t* extension);
void path_extension_replace(String* path, const char* extension);
void path_extension_replace_w(String* path, const char16_t* extension);
void path_extension_add_if_missing(String* path, const char* extension);
void path_extension_add_if_missing_w(String* path, const char16_t* extension);
void path_name_replace_w(String* path, const char16_t* name);
void path_name_ext_replace_w(String* path, const char16_t* name);

// ---- Tests ----
bool path_is_absolute(const char* path);
bool path_is_absolute_w(const char16_t* path);
bool path_is_relative(const char* path);
bool path_is_relative_w(const char16_t* path);
bool path_is_drive_root_w(const char16_t* path);
// True for a null path and one of only blanks, tabs, CR and LF.
bool path_is_blank_w(const char16_t* path);
// Flags of path_is_valid and file_name_is_valid_w.
constexpr uint32_t kPathAllowStar = 0x1;
constexpr uint32_t kPathAllowQMark = 0x2;
constexpr uint32_t kPathAllowBlanks = 0x4;              // whitespace around it is trimmed first / allowed
constexpr uint32_t kPathMustBeAbsolute = 0x20;          // path_is_valid only
constexpr uint32_t kPathRefuseBarForm = 0x40;           // path_is_valid, 8-bit only
constexpr uint32_t kPathAllowTrailingBackslash = 0x80;  // path_is_valid only
constexpr uint32_t kPathSlashSeparates = 0x800;         // path_is_valid, 8-bit only: "/" counts as "\"
bool path_is_valid(String path, uint32_t flags);
bool path_is_valid_w(String path, uint32_t flags);
bool path_is_usable(const char* path);
bool path_is_usable_w(const char16_t* path);
bool file_name_is_valid_w(const char16_t* name, uint32_t flags);
bool paths_equal(const char* a, const char* b);
bool paths_equal_w(const char16_t* a, const char16_t* b);
// -1, 0, 1 ignoring case; null and empty are equal, null sorts first.
int path_compare(const char* a, const char* b);
int path_compare_w(const char16_t* a, const char16_t* b);
bool path_in_list(const char* path, ...);
bool path_in_list_w(const char16_t* path, ...);
bool paths_equal_trimmed(String a, String b);
bool paths_equal_trimmed_w(String a, String b);
bool folders_equal_w(String a, String b);
// Equal ignoring case, or the same file by volume, file index and size.
bool file_same_w(const char16_t* a, const char16_t* b);

// ---- Absolute and relative ----
// Flag of path_make_absolute: a relative base is accepted.
constexpr uint32_t kPathRelativeBaseOk = 0x1;
bool path_make_absolute(String* path, String base, uint32_t flags);
bool path_make_absolute_w(String* path, String base, uint32_t flags);
bool path_from_current_folder(String* path);
bool path_from_current_folder_w(String* path);
bool path_from_program_folder(String* path);
bool path_from_program_folder_w(String* path);
bool path_make_relative(String* path, String folder);
bool path_is_in_folder_w(String* path, String folder);
int text_paths_make_relative(String* text, const String& folder);
int text_paths_make_relative_w(String* text, const String& folder);
// Splits a ";" list into trimmed, unquoted entries; an absolute entry sets
// the folder of the relative entries after it. Returns the count.
int path_list_split_w(String* list, const CollectionSink<String>& out);
template <class C>
int path_list_split_w(String* list, C* out) {
  return path_list_split_w(list, collection_sink<String>(*out));
}
// True only when the text changed.
bool path_canonicalize(String* path);
bool path_canonicalize_w(String* path);
void path_long_w(String* out, const String& short_path);
void path_short_w(String* out, const String& long_path);
// Flag of path_true_case_w: what cannot be matched on disk is lower-cased.
constexpr uint32_t kTrueCaseLowerUnmatched = 0x1;
void path_true_case_w(String* path, uint32_t flags);
bool path_to_existing_folder_w(String* path);
void common_folder_w(const String& path, String* common);
void common_folder_of_list_w(const CollectionSink<String>& list, String* common);
template <class C>
void common_folder_of_list_w(C& list, String* common) {
  common_folder_of_list_w(collection_sink<String>(list), common);
}
// Flags of the numbering.
constexpr uint32_t kNumberInParentheses = 0x1;  // "f(2).txt" instead of "f2.txt"
constexpr uint32_t kNumberWholePath = 0x2;      // the number goes at the end of the whole path
bool path_make_unique_w(String* path, uint32_t flags, int start);
int path_number_next_w(String* path, int start, uint32_t flags);

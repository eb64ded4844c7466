// String: the framework's one string and byte-buffer class.
//
// The same object holds 8-bit text, UTF-16 text or raw bytes; the caller
// decides how the bytes are read. Three fields: the heap block (null when the
// String owns none), the content length in bytes and the block's capacity in
// bytes. Lengths are signed 32-bit and the capacity is at most 0x3FFFFFFF,
// whatever the width of the pointer. Two zero bytes always follow the content
// of a String that holds a block, so the content reads as a zero-terminated
// 8-bit text and, when its length is even, as a zero-terminated UTF-16 text.
//
// Text arguments are (pointer, length) pairs: a length of INT_MAX means a
// zero-terminated text to be measured (bytes for 8-bit text, characters for
// UTF-16 text; a null pointer measures 0). Operations ending in _wide count
// positions and lengths in 16-bit characters; all others count bytes.
//
// The class's members are declared in groups, one file per family of
// operations (tw_string_*.inc), so each family can be read on its own.
#pragma once

#include <climits>
#include <cstdarg>
#include <cstdint>

class String;
template <class T>
class Collection;

class String {
 public:
  char* data = nullptr;
  int32_t length = 0;
  int32_t capacity = 0;

  // ---- Storage: construction, release, hand-over, sizing, access ----
  String() = default;
  ~String() { free(); }
  String(const String& other);
  String(String&& other) noexcept;
  // Copies a zero-terminated 8-bit text (null: empty).
  String(const char* text);
  String(const char* bytes, int n);
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  String& operator=(const char* text);

  void init();
  void free();
  void clear_keep_buffer();
  char* reset_with_capacity(int n);
  char* take(String& other);
  char* detach();
  void adopt(void* block, int n);
  void adopt_wide(void* block, int n) { adopt(block, n * 2); }
  static void swap(String& a, String& b);

  static int capacity_for_length(int n);
  static int edit_slack(int n);

  char* set_length(int n);
  char* set_length_nothrow(int n);
  char* set_length_tight(int n);
  char* set_length_tight_nothrow(int n);
  char* shrink_to_fit() { return set_length_tight(length); }
  char* set_length_slack(int n, int slack);
  bool ensure_length(int n, int slack);
  char* set_capacity(int c);
  char* set_capacity_nothrow(int c);
  char* reserve(int c);
  char* extend(int n);
  char* extend_nothrow(int n);

  char* set_length_tight_wide(int n) { return set_length_tight(n * 2); }
  char* set_length_nothrow_wide(int n) { return set_length_nothrow(n * 2); }
  char* reserve_wide(int n) { return reserve(n * 2); }
  char16_t* extend_wide(int n) { return reinterpret_cast<char16_t*>(extend(n * 2)); }

  int length_from_terminator();
  int length_from_terminator_wide();
  int fit_to_terminator();
  int fit_to_terminator_wide();
  void terminate();

  char* byte_ptr_checked(int i);
  char* byte_ptr_at(int i) const;
  char16_t* wchar_ptr_at(int i) const;
  char char_at(int i) const;
  bool contains_pointer(const void* pointer) const;
  int check_integrity() const;

  // Read access that never sees null: an empty String reads as the static
  // empty text.
  const char* c_str() const;
  const char16_t* w_str() const;
  char16_t* wdata() const { return reinterpret_cast<char16_t*>(data); }
  int length_wide() const { return length / 2; }
  bool is_empty() const { return length == 0; }

#include "core/tw_string_build_members.inc"
#include "core/tw_string_case.inc"
#include "core/tw_string_codec.inc"
#include "core/tw_string_compare.inc"
#include "core/tw_string_edit.inc"
#include "core/tw_string_encode.inc"
#include "core/tw_string_extract.inc"
#include "core/tw_string_format.inc"
#include "core/tw_string_lines.inc"
#include "core/tw_string_parse.inc"
#include "core/tw_string_pattern.inc"
#include "core/tw_string_regex.inc"
#include "core/tw_string_scan.inc"
#include "core/tw_string_search.inc"
#include "core/tw_string_split.inc"
#include "core/tw_string_words.inc"
};

// The static read-only empty texts that stand for an empty String's content.
extern const char g_empty_text[4];
extern const char16_t g_empty_wtext[2];

// Length of a zero-terminated 8-bit text (null: 0). The length of a UTF-16
// text is wstr_length of core/tw_cstr.h.
int text_length(const char* text);

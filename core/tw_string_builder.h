// Joining Strings: a list of Strings joined with separators, and
// StringBuilder, which collects pieces and joins them with one allocation.
#pragma once

#include <climits>
#include <cstdint>

#include "core/tw_collection.h"
#include "core/tw_list.h"
#include "core/tw_string.h"

// Flags of string_list_join.
constexpr int kJoinNoSeparatorAfterEmpty = 0x1;
constexpr int kJoinDropFinalSeparator = 0x2;
constexpr int kJoinReplace = 0x4;  // replace the target's content instead of appending

// Appends the Strings of the list, in order, each followed by the separator
// (zero-terminated) as the flags say. Nothing at all is appended when the
// Strings are all empty.
void string_list_join(const Collection<String>& list, String& target, const char* separator, int flags);
void string_list_join_wide(const Collection<String>& list, String& target, const char16_t* separator, int flags);
// The sum of the Strings' lengths in bytes.
int64_t string_list_total_length(const Collection<String>& list);

// Pieces of text joined into one String with one allocation; a single piece
// is moved, not copied.
class StringBuilder {
 public:
  List<String> pieces;

  void init() { pieces.clear(); }
  // A new empty piece for the caller to fill.
  String* add_piece() { return pieces.add_from(nullptr); }
  // A new piece holding a copy of n bytes (null for n <= 0); the caller may
  // still edit it.
  String* add_bytes(const void* bytes, int n);
  String* add_wide(const char16_t* text, int n);
  // A new piece that takes the String's block; the String is left empty.
  // Null (nothing added) for an empty String.
  String* add_taken(String& s);
  int64_t total_length() const { return string_list_total_length(pieces); }
  // The target receives the joined pieces; the builder is left empty.
  void build_into(String& target);
  void clear() { pieces.clear(); }
};

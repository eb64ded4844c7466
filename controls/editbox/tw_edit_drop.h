// What files dropped on (or pasted into) an editbox put in and where, and
// where a text put into an editbox goes (controls/editbox/editbox_drop.cpp).
#pragma once

#include <cstdint>

#include "core/tw_flag_word.h"

// What files dropped on (or pasted into) an editbox put in, and where (the
// value also stored as the remembered answer of the drop question).
enum class DropMode : int32_t {
  ContentsAtCaret = 0,
  ContentsAtEnd = 1,
  ContentsReplace = 2,
  PathsAtCaret = 3,
  PathsAtEnd = 4,
  PathsReplace = 5,
  NamesAtCaret = 6,
  NamesAtEnd = 7,
  NamesReplace = 8,
  Ask = 9,  // the question every time
  LinksAtCaret = 10,
  LinksAtEnd = 11,
  LinksReplace = 12,
};

// Where Editbox::text_put puts its text.
enum class PutMode : int32_t {
  AtCaret = 0,  // over the selection
  AtEnd = 1,
  ReplaceAll = 2,
};

// How files reach Editbox::files_drop.
enum class DropFlag : uint32_t {
  None = 0,
  Pasted = 0x2,  // from the clipboard, not dropped
};
template <>
struct FlagEnumTraits<DropFlag> {
  static constexpr bool enabled = true;
};

// Character-set names: the names web pages, mail headers and content types
// use for their character set, mapped to Windows code page numbers.
#pragma once

#include <cstdint>

struct CharsetData {
  const char* name;
  int32_t code_page;
};

// Row `index` of the name table (0 .. 536); null beyond the last row.
const CharsetData* charset_row_get(int index);
// The row whose name equals `name` without regard to ASCII letter case; null
// when there is none. Nothing else is forgiven: "utf8" is listed, "utf_8" is
// not.
const CharsetData* charset_find(const char* name);
// The code page of a character-set name; -1 when the name is unknown.
int32_t charset_code_page(const char* name);

#include "help/syntax/tw_kpx_source.h"

#include "core/tw_codec.h"
#include "core/tw_codepage_convert.h"

namespace {

constexpr int kSourceCodePage = 1252;

}  // namespace

void kpx_source_decode(String* text) {
  if (text->length >= 3 && text->starts_with("\xEF\xBB\xBF", 3)) text->remove_left(3);
  if (!text->has_high_bytes() || !utf8_is_valid(text)) return;
  String converted = *text;
  // A failed conversion keeps the bytes as they are rather than losing them.
  if (utf8_string_to_code_page(converted, kSourceCodePage, "?")) text->take(converted);
}

// Style sheets and style attributes as pages and linked sheets hold them:
// the three minifiers, the rule reader (which must move on at every rule),
// the value splitter and the comment remover take any text without reading
// out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/tw_element_types.h"
#include "dulm/tw_css.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text(reinterpret_cast<const char*>(data), static_cast<int>(size));

  String sheet(text);
  css_minify(sheet);
  String declarations(text);
  css_minify_inline(declarations);
  String selector(text);
  css_selector_minify(selector);

  Streng stream;
  stream.buffer = text;
  String rule_selector, body;
  for (;;) {
    int before = stream.position();
    css_space_and_comments_skip(stream);
    if (!css_rule_read(stream, &rule_selector, &body)) break;
    if (stream.position() <= before) std::abort();
    PointerVector<String> items;
    css_value_split(body, items, 0);
    css_value_split(body, items, kCssSplitRestAfterComma);
  }
  int32_t position = 0;
  css_value_end(text, &position);
  if (position < 0 || position > text.length) std::abort();
  String uncommented(text);
  css_comments_remove(uncommented);
  String quoted(text);
  css_text_quote(quoted);
  return 0;
}

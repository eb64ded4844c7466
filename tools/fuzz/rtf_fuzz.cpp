// A rich-text document from outside read into runs and their plain text:
// any bytes give runs or a refusal, in linear time, never worse.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/richtext/tw_rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RtfDocument document;
  std::string error;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (rtf_read(bytes, &document, &error)) {
    std::u16string text = document.plain_text();
    (void)text;
  }
  return 0;
}

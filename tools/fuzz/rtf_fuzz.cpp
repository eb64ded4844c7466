// A rich-text document from outside read into runs and their plain text:
// any bytes give runs or a refusal, in linear time, never worse. What was
// read, written back as RTF, reads again as the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/richtext/tw_rtf_edit.h"
#include "tools/richtext/tw_rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RtfDocument document;
  std::string error;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (rtf_read(bytes, &document, &error)) {
    std::u16string text = document.plain_text();
    RtfDocument again;
    if (!rtf_read(rtf_write(document), &again, &error) || again.plain_text() != text) __builtin_trap();
  }
  return 0;
}

// Layout texts as a file or a setting's editor description gives them: the
// whole text is read into a form (with and without the tool controls'
// makers, which are not linked here, so the stand-ins are built). Reading
// never fails worse than an error report; the report's position lies within
// the text, and a text that was read builds no more controls than the
// layout allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/forms/tw_form_builder.h"
#include "controls/forms/tw_layout_language.h"
#include "core/tw_codepage_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  String text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  FormBuilder form;
  int32_t position = -1;
  String message;
  bool read = form.layout_parse(text.c_str(), &position, &message);
  String wide;
  multibyte_to_wide(text.c_str(), INT_MAX, &wide, 1252);
  if (!read) {
    if (position < 0 || position > wide.length_wide()) std::abort();
    if (message.length == 0) std::abort();
  }
  if (form.controls.size() > static_cast<size_t>(kLayoutControlLimit)) std::abort();
  if (form.containers.size() > static_cast<size_t>(kLayoutNestingLimit)) std::abort();
  // Reading into a form that already holds controls adds to it.
  size_t before = form.controls.size();
  form.layout_parse("text;", nullptr, nullptr);
  if (before < static_cast<size_t>(kLayoutControlLimit) && form.controls.size() != before + 1) std::abort();
  form.clear();
  if (!form.controls.empty() || !form.arrange.empty()) std::abort();
  return 0;
}

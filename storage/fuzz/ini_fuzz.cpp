// INI text as skins, settings and older projects hold it: parsed with and
// without unescaping and case, then looked up by names from the input; the
// value escape round-trips. Parsing stays linear however many keys and
// sections a file has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fuzz/fuzz_input.h"
#include "storage/tw_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choice = input.byte();
  const String section = fuzz_string(input.text());
  const String key = fuzz_string(input.text());
  const String text = fuzz_string(input.rest());

  IniFile ini;
  ini.case_sensitive = choice & 1;
  ini.parse(text, choice & (kIniLoadUnescape | kIniLoadEmptyFails));
  String value;
  ini.value_get(section.c_str(), key.c_str(), &value);
  for (INI_Section* s = ini.first(); s; s = nullptr) s->value_get(key.c_str(), &value);

  String escaped = text;
  ini_value_escape(&escaped);
  String back = escaped;
  ini_value_unescape(&back);
  if (!(back == text)) std::abort();
  String unescaped = text;
  ini_value_unescape(&unescaped);
  return 0;
}

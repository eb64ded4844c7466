// Fuzzing of what an import would change: the bytes are read as a skin or
// settings file and previewed against the declared settings. A refused file
// lists no changes, every change line names what it changes, and nothing is
// applied (the settings keep their values); a crash, a hang or a broken
// rule aborts.
#include <cstdint>
#include <cstdlib>

#include "core/tw_codepage_convert.h"
#include "skin_editor/skins/tw_settings_files.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "storage/tw_settings.h"
#include "system/tw_blowfish.h"

namespace {

bool prepared() {
  settings_declare();
  settings_defaults_apply();
  config_hooks().problem_report = [](const char*) {};
  // A fixed key, so that marked passwords in the input can decrypt.
  uint8_t key[56];
  for (int i = 0; i < 56; ++i) key[i] = static_cast<uint8_t>(i * 37 + 11);
  global_cipher_key_set(key, sizeof key);
  return true;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = prepared();
  (void)ready;
  String text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  String converted;
  if (any_text_to_code_page(text, &converted, 1252, "?", 0)) text.take(converted);
  IniFile file;
  file.parse(text, 0);
  Var before = setting_value_get(0);
  ImportPreview preview = import_preview(file);
  check(preview.readable);
  check(preview.refusal.is_empty() || preview.changes.empty());
  for (const String& line : preview.changes) check(line.length > 2 && line.find_char(':') > 0);
  check(setting_value_get(0).to_string().equals(before.to_string()));
  return 0;
}

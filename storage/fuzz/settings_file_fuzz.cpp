// Fuzzing of the settings and skin file reader: the bytes are read as a
// settings file (any encoding its mark names) and applied to the declared
// settings. Every value must come out with its setting's type, and its
// stored text, read back and stored again, must stay the same; a crash, a
// hang or a broken rule aborts.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/tw_codepage_convert.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "storage/tw_settings.h"
#include "system/tw_blowfish.h"

namespace {

bool prepared() {
  settings_declare();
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
  settings_defaults_apply();
  // Without a stored password key the settings files cannot be written: no
  // flag that stores back.
  settings_load(file, kSettingsLoadDefaults | kSettingsLoadSkinDefaults);
  for (int i = 0; i < settings_count(); ++i) {
    const Tarnwick_Setting* s = setting_find(i);
    bool thousandths = s->flags & kSettingThousandths;
    check(s->value.type == s->default_value.type || (thousandths && s->value.type == kVarDouble));
    if (s->flags & kSettingPassword) continue;  // encrypting needs the user's key file
    String stored;
    check(setting_value_encode(s, s->value, &stored));
    String decoded = stored;
    check(setting_value_decode(s, &decoded));
    Var again = s->value;
    again.set_string(decoded);
    again.change_type(s->value.type);
    // Read back and stored again, a value keeps its stored text.
    String restored;
    check(setting_value_encode(s, again, &restored));
    check(restored.length == stored.length && std::memcmp(restored.c_str(), stored.c_str(), stored.length) == 0);
  }
  return 0;
}

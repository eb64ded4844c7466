// The settings registry: the table, the getters, loading and storing.
#include "storage/tw_settings.h"

#include <cstring>

#include "core/tw_compare.h"
#include "core/tw_parse.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "system/tw_blowfish.h"

namespace {

constexpr char kSection[] = "Tarnwick";
// The two bytes in front of a stored password: a byte 255, then "0".
constexpr char kPasswordMarker[] = "\xFF\x30";

// Built on the first call, so a caller that runs during static initialisation still finds a
// constructed table.
PointerVector<Tarnwick_Setting>& table() {
  static PointerVector<Tarnwick_Setting> settings;
  return settings;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text without blanks, tabs and line breaks at either end.
void settings_trimmed_range(const String& text, int* begin, int* end) {
  *begin = 0;
  *end = text.length;
  while (*begin < *end && is_blank(text.data[*begin])) ++*begin;
  while (*end > *begin && is_blank(text.data[*end - 1])) --*end;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as the value conversions read it: an optional sign and
// digits with at most one point; blanks around it are allowed.
bool text_is_number(const String& text) {
  // i moves through the text and must land exactly on end, so a leftover character makes the text
  // no number: " -12.5 " counts three digits and passes, "12px" stops at the p and fails. An empty
  // or blank text fails for want of a digit.
  int i, end;
  settings_trimmed_range(text, &i, &end);
  const char* p = text.data;
  if (i < end && (p[i] == '-' || p[i] == '+')) ++i;
  int digits = 0;
  while (i < end && is_digit(p[i])) ++i, ++digits;
  // One point is taken and no second one: "5." and ".5" pass, a lone "." has no digit, and "1.2.3"
  // stops at the second point.
  if (i < end && p[i] == '.') {
    ++i;
    while (i < end && is_digit(p[i])) ++i, ++digits;
  }
  return digits > 0 && i == end;
}

// The words a Boolean setting is written with by this program or by hand.
bool text_is_boolean(const String& text) {
  int begin, end;
  settings_trimmed_range(text, &begin, &end);
  static const char* const kWords[] = {"0", "1", "n", "no", "y", "yes", "f", "false", "t", "true", "off", "on"};
  for (const char* word : kWords) {
    int n = static_cast<int>(std::strlen(word));
    // The lengths are compared first, so "tr" is not taken for "true". The case of the letters
    // does not matter, so "ON" passes.
    if (n == end - begin && String(text.data + begin, n).equals_cstr_nocase(word)) return true;
  }
  return false;
}

// The default as the current value.
void default_apply(Tarnwick_Setting* s) {
  if (s->flags & kSettingThousandths) {
    // A default of 30 becomes 30000. The factor belongs to the default alone: a stored text is
    // already in thousandths and is taken as it stands.
    s->value.set_double(s->default_value.to_double() * 1000);
  } else {
    s->value = s->default_value;
  }
}

// A value text printed in a report: at most 40 bytes, control bytes and
// bytes from 127 up as "?".
String printable(const String& text) {
  String out;
  int n = text.length < 40 ? text.length : 40;
  for (int i = 0; i < n; ++i) {
    // Read as unsigned, since a plain char may be signed and bytes from 128 up would then compare
    // as negative. The quote is replaced too because the report puts the text between quotes.
    auto b = static_cast<unsigned char>(text.data[i]);
    out.append_char(b < 32 || b >= 127 || b == '"' ? '?' : static_cast<char>(b));
  }
  if (n < text.length) out.append("...");
  return out;
}

// A decoded text as a value of the setting's type, into out; false (out
// untouched) when the text is no value of that type.
bool value_from_text(const Tarnwick_Setting* s, const String& text, Var* out) {
  uint32_t type = s->default_value.type;
  switch (s->default_value.storage) {
    case kVarStorageInteger:
      // A Boolean has integer storage as well, so the type is asked first. An integer setting lets
      // "2.5" through here, as the number test allows a point.
      if (type == kVarBool ? !text_is_boolean(text) : !text_is_number(text)) return false;
      break;
    case kVarStorageFloating:
      if (!text_is_number(text)) return false;
      break;
    default: break;
  }
  Var value;
  value.set_string(text);
  value.change_type(type);
  *out = value;
  return true;
}

// Decodes and applies a stored text to a setting; a text that cannot be
// decoded or read is reported and the setting takes its default.
void stored_text_apply(Tarnwick_Setting* s, String text) {
  // Decoding comes before the type check, because the file may hold escaped or encrypted bytes.
  // After a failure the default is applied, so no half-decoded text reaches s->value.
  if (!setting_value_decode(s, &text)) {
    config_problem_report("the stored password %s cannot be decrypted with this user's key; it is left empty.", s->key);
    default_apply(s);
    return;
  }
  if (!value_from_text(s, text, &s->value)) {
    config_problem_report("the value \"%s\" of %s is not a %s; its default is used.", printable(text).c_str(), s->key,
                          s->default_value.type == kVarBool ? "Boolean" : "number");
    default_apply(s);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Declaration and life cycle

Tarnwick_Setting* setting_declare(int index, const char* key, const char* display_name, const Var& default_value,
                                  const char* category, const char* description, uint32_t flags) {
  auto* s = new Tarnwick_Setting;
  // The pointers are kept, not the characters, so the strings must live as long as the record, as
  // literals do. A null text becomes "" so that later tests can read *s->key; category stays null
  // because null has a meaning of its own.
  s->key = key ? key : "";
  s->display_name = display_name ? display_name : "";
  s->default_value = default_value;
  s->category = category;
  s->description = description ? description : "";
  s->flags = flags;
  // The record lands at the next free position whatever index says, so the declaring calls must
  // run in the order of the index constants. One call left out or swapped would give lookups
  // another setting's record.
  return table().add_owned(s);
}

Tarnwick_Setting* setting_declare_ranged(int index, const char* key, const char* display_name, const Var& default_value,
                                         const Var& minimum, const Var& maximum, const char* category,
                                         const char* description, uint32_t flags) {
  Tarnwick_Setting* s = setting_declare(index, key, display_name, default_value, category, description, flags);
  // The range is only kept in the record: loading and setting_store do not hold a value to it.
  s->minimum = minimum;
  s->maximum = maximum;
  return s;
}

void settings_table_clear() { table().clear(); }

Tarnwick_Setting* setting_find(int index) { return table().at_or_null(index); }

int settings_count() { return table().count; }

Tarnwick_Setting* settings_first() { return setting_find(0); }

// Without the test, -1 would lead back to the first record and a loop could start over.
Tarnwick_Setting* settings_next(int index) { return index < 0 ? nullptr : setting_find(index + 1); }

void settings_defaults_apply() {
  for (int i = 0; i < settings_count(); ++i) default_apply(setting_find(i));
}

void settings_load(const IniFile& file, uint32_t load_flags) {
  for (int i = 0; i < kSettingCount; ++i) {
    Tarnwick_Setting* s = setting_find(i);
    // A table shorter than kSettingCount ends the loop at its first missing record.
    if (!s) break;
    if (!*s->key) continue;
    if ((load_flags & kSettingsLoadKeepOnReset) && (s->flags & kSettingKeepOnReset)) continue;
    String text;
    if (file.value_get(kSection, s->key, &text)) {
      stored_text_apply(s, std::move(text));
      // stored_text_apply has already set s->value, so only the file and the broadcast are left to
      // do. A rejected text has become the default by now, and that default is what is stored
      // back.
      if (load_flags & kSettingsLoadStoreBack) setting_store(i, s->value, kSettingStoreKeepValue);
    } else if (load_flags & ((s->flags & kSettingSkin) ? kSettingsLoadSkinDefaults : kSettingsLoadDefaults)) {
      // kSettingsLoadStartup holds both default bits, so at start-up a missing key ends here. With
      // kSettingsLoadSkinDefaults alone only a missing skin setting does, and the others keep
      // their current value.
      default_apply(s);
    }
  }
}

bool setting_reload(int index) {
  Tarnwick_Setting* s = setting_find(index);
  if (!s || !*s->key) return false;
  String text;
  if (!ini_string_get(&text, kSection, s->key, settings_ini_path_get())) return false;
  // The text is applied to a copy, so the old value is still there to compare with. A text that
  // cannot be read turns the copy into the default, which counts as a change if the setting held
  // something else.
  Tarnwick_Setting read = *s;
  stored_text_apply(&read, std::move(text));
  if (read.value.compare(kCompareEqual, s->value)) return false;
  s->value = read.value;
  return true;
}

void setting_store(int index, const Var& value, uint32_t store_flags) {
  Tarnwick_Setting* s = setting_find(index);
  if (!s || !*s->key) return;
  // The value may be the setting's own.
  Var stored = value;
  // Memory is set before the file is touched, so the new value holds in this process even when the
  // write below is skipped or a password cannot be encrypted.
  if (!(store_flags & kSettingStoreKeepValue)) s->value = stored;
  if (!(store_flags & kSettingStoreNoWrite)) {
    String text;
    if (!setting_value_encode(s, stored, &text)) {
      config_problem_report("the password %s is not written to settings.ini: there is no usable key to encrypt it.",
                            s->key);
    } else {
      if (!(store_flags & kSettingStoreForce)) {
        String current;
        ini_string_get_default(&current, kSection, s->key, "", settings_ini_path_get());
        // This return also skips the broadcast. A missing key reads as "", so an empty new text
        // adds no line to the file. With kSettingStoreNoWrite this comparison is not reached, and
        // the broadcast goes out unless its own flag forbids it.
        if (current.length == text.length && std::memcmp(current.c_str(), text.c_str(), text.length) == 0) return;
      }
      ini_string_set(kSection, s->key, text.c_str(), settings_ini_path_get());
    }
  }
  if (!(store_flags & kSettingStoreNoBroadcast)) settings_broadcast(kBroadcastSettingChanged, index);
}

void setting_ini_write(const Tarnwick_Setting* setting, const String& ini_path) {
  if (!setting || !*setting->key) return;
  String text;
  // An encryption that fails leaves the other file as it was, without a report.
  if (setting_value_encode(setting, setting->value, &text))
    ini_string_set(kSection, setting->key, text.c_str(), ini_path);
}

// ---------------------------------------------------------------------------
// Getters

uint32_t setting_flags_get(int index) {
  Tarnwick_Setting* s = setting_find(index);
  return s ? s->flags : 0;
}

bool setting_bool_get(int index) {
  Tarnwick_Setting* s = setting_find(index);
  return s && s->value.to_bool();
}

int setting_int_get(int index) {
  Tarnwick_Setting* s = setting_find(index);
  return s ? s->value.to_int() : 0;
}

double setting_double_get(int index) {
  Tarnwick_Setting* s = setting_find(index);
  return s ? s->value.to_double() : 0;
}

float setting_float_get(int index) {
  Tarnwick_Setting* s = setting_find(index);
  return s ? s->value.to_float() : 0;
}

void setting_string_get(int index, String* out) {
  Tarnwick_Setting* s = setting_find(index);
  if (s) {
    s->value.format_into(out);
  } else {
    // An unknown index empties out, so the caller does not go on with text from an earlier call.
    out->free();
  }
}

Var setting_value_get(int index) {
  Tarnwick_Setting* s = setting_find(index);
  return s ? s->value : Var();
}

// ---------------------------------------------------------------------------
// Stored forms

bool password_encrypt(String* text, uint32_t flags) {
  if (!config_cipher_ready(true)) return false;
  String cipher;
  string_blowfish_encrypt(global_cipher_get(), *text, &cipher);
  // Cipher bytes can be zeros or line breaks, which one line of an INI file cannot hold; hex
  // digits can. The marker goes in after this step, so that password_decrypt finds its two raw
  // bytes in front.
  if (!(flags & kPasswordNoHex)) cipher.hex_encode(nullptr);
  if (!(flags & kPasswordNoMarker)) std::memcpy(cipher.insert_space(0, 2), kPasswordMarker, 2);
  text->take(cipher);
  return true;
}

bool password_decrypt(String* text, uint32_t flags) {
  if (!(flags & kPasswordNoMarker)) {
    if (text->length < 2 || std::memcmp(text->data, kPasswordMarker, 2) != 0) return true;
    text->replace_range(0, 2, nullptr, 0);
  }
  bool ok = (flags & kPasswordNoHex) || text->hex_decode(" \t\r\n") >= 0;
  // The chain stops at the first failure, so bad hex digits end it before the cipher is asked for.
  // The text is both source and target of the decryption.
  ok = ok && config_cipher_ready(false) && string_blowfish_decrypt(global_cipher_get(), *text, text);
  // Emptied so that leftover cipher bytes cannot pass for the password.
  if (!ok) text->free();
  return ok;
}

void setting_text_escape(String* text) {
  static const char kHex[] = "0123456789ABCDEF";
  String out;
  out.reserve(text->length + 8);
  for (int i = 0; i < text->length; ++i) {
    auto b = static_cast<unsigned char>(text->data[i]);
    if (b < 32) {
      // The high and the low four bits become one digit each: a line feed, byte 10, gives 0 and A,
      // so \0A.
      char e[3] = {'\\', kHex[b >> 4], kHex[b & 15]};
      out.append(e, 3);
    } else if (b == '\\') {
      out.append("\\\\", 2);
    } else {
      out.append_char(static_cast<char>(b));
    }
  }
  text->take(out);
}

void setting_text_unescape(String* text) {
  // Works in place: an escape of two or three bytes gives one, so w never passes i and no unread
  // byte is overwritten.
  char* p = text->data;
  int n = text->length, w = 0;
  for (int i = 0; i < n;) {
    // Tested before the hex form: in \\0A the pair is one backslash and 0A stays plain text. The
    // other way round, the second backslash would be read as the start of a line feed.
    if (p[i] == '\\' && i + 1 < n && p[i + 1] == '\\') {
      p[w++] = '\\';
      i += 2;
      continue;
    }
    // A backslash without two hex digits behind it gives -1 and is copied as it stands, so a
    // hand-written \temp survives.
    int byte = p[i] == '\\' && i + 2 < n ? hex_pair_to_byte(p[i + 1], p[i + 2]) : -1;
    if (byte >= 0) {
      p[w++] = static_cast<char>(byte);
      i += 3;
    } else {
      p[w++] = p[i++];
    }
  }
  if (w < n) text->set_length(w);
}

bool setting_value_decode(const Tarnwick_Setting* setting, String* text) {
  // Undoes setting_value_encode in reverse order: that one escapes first and encrypts last, so the
  // decryption must come first here.
  if ((setting->flags & kSettingPassword) && !password_decrypt(text, 0)) return false;
  if (setting->flags & kSettingEscaped) setting_text_unescape(text);
  return true;
}

bool setting_value_encode(const Tarnwick_Setting* setting, const Var& value, String* out) {
  String text = value.to_string();
  if (setting->flags & kSettingEscaped) {
    setting_text_escape(&text);
  } else {
    // One line is all a value of the file can hold: a line break would end
    // the value and begin another entry of the file.
    for (int i = 0; i < text.length; ++i) {
      if (text.data[i] == '\r' || text.data[i] == '\n' || text.data[i] == '\0') {
        // Of "ab", a line feed and "cd" only "ab" is kept.
        text.set_length(i);
        break;
      }
    }
  }
  if ((setting->flags & kSettingPassword) && !password_encrypt(&text, 0)) return false;
  out->take(text);
  return true;
}

void settings_broadcast(uint32_t wparam, int32_t lparam) {
  // Without a hook nothing is posted and nothing fails, so settings can be stored before there is
  // anyone to tell.
  if (config_hooks().broadcast_post) config_hooks().broadcast_post(broadcast_message_get(), wparam, lparam);
}

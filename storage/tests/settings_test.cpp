// The settings registry: the declared table, the stored forms (escaped text,
// encrypted passwords), storing, reloading and the getters.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "storage/tests/settings_test_support.h"
#include "storage/tw_ini.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"

namespace {

// Passes the length along, so that text with zero bytes or line breaks reaches the Var whole.
Var text_var(const std::string& text) {
  Var v;
  v.set_bytes(text.data(), static_cast<int>(text.size()));
  return v;
}

Var int_var(int value) {
  Var v;
  v.set_int(value);
  return v;
}

std::string setting_text(int index) {
  String out;
  setting_string_get(index, &out);
  return bytes_of(out);
}

// A settings.ini of the given [Tarnwick] lines that start-up accepts.
std::string settings_file(const std::string& tarnwick_lines) {
  // The given lines must end with a line break, or "[Colors]" would become part of the last one.
  return "[Tarnwick]\r\n" + tarnwick_lines + "[Colors]\r\nWindowBackground=240,240,240\r\n";
}

TEST(SettingsTable, DeclaresTheFrameworkSettings) {
  settings_declare();
  ASSERT_EQ(settings_count(), 130);
  // Valid indexes run from 0 to 129; the count itself and -1 find nothing.
  EXPECT_EQ(setting_find(130), nullptr);
  EXPECT_EQ(setting_find(-1), nullptr);
  int strings = 0, bools = 0, ints = 0, rationals = 0, ranged = 0, skin = 0;
  std::set<std::string> keys, names;
  for (int i = 0; i < settings_count(); ++i) {
    const Tarnwick_Setting* s = setting_find(i);
    SCOPED_TRACE(s->key);
    EXPECT_EQ(s->value.type, kVarNull) << "no value before defaults or a file";
    EXPECT_TRUE(keys.insert(s->key).second) << "keys are unique";
    // Display names may repeat in one case only, "Balloon Timeout"; any other repeated name fails
    // here.
    if (!names.insert(s->display_name).second) {
      EXPECT_STREQ(s->display_name, "Balloon Timeout");
    }
    // The type of the default is the type of the setting. The four counts checked below add up to
    // the 130 settings: 13 + 45 + 50 + 22.
    switch (s->default_value.type) {
      case kVarString: ++strings; break;
      case kVarBool: ++bools; break;
      case kVarInt: ++ints; break;
      case kVarDouble: ++rationals; break;
      default: ADD_FAILURE() << "type " << s->default_value.type;
    }
    // A null minimum means that the setting has no declared range; the seven that have one all run
    // from 0 to 1.
    if (s->minimum.type != kVarNull) {
      ++ranged;
      EXPECT_EQ(s->minimum.to_double(), 0.0);
      EXPECT_EQ(s->maximum.to_double(), 1.0);
    }
    if (s->flags & kSettingSkin) ++skin;
    // Relies on the POP3 settings having consecutive indexes, so a setting inserted between them
    // would be counted as one of them.
    bool pop3 = i >= kSettingSMTP_POP3_Server && i <= kSettingSMTP_POP3_Password;
    EXPECT_EQ(s->category == nullptr, pop3) << "only the POP3 settings are hidden from the editor";
    EXPECT_EQ(*s->description == 0, pop3);
  }
  EXPECT_EQ(strings, 13);
  EXPECT_EQ(bools, 45);
  EXPECT_EQ(ints, 50);
  EXPECT_EQ(rationals, 22);
  EXPECT_EQ(ranged, 7);
  EXPECT_EQ(skin, 39);
  EXPECT_STREQ(setting_find(kSettingDNS_Address)->key, "DNS_Address");
  EXPECT_EQ(setting_flags_get(kSettingNCAppearance), 0x2082F0u);
  EXPECT_EQ(setting_flags_get(kSettingSMTP_Password), 0x100400u);
  // Declaring again starts a fresh table.
  settings_declare();
  EXPECT_EQ(settings_count(), 130);
}

TEST(SettingsTable, DefaultsThousandthsAndNeutralGetters) {
  settings_declare();
  settings_defaults_apply();
  // The value is held as a double, as the next check shows, and the integer getter still delivers
  // it as the whole number 30000.
  EXPECT_EQ(setting_int_get(kSettingDNS_Timeout), 30000);
  EXPECT_EQ(setting_find(kSettingDNS_Timeout)->value.type, kVarDouble);
  EXPECT_EQ(setting_int_get(kSettingDNS_Port), 53);
  EXPECT_EQ(setting_text(kSettingControlFontFace), "Arial");
  EXPECT_DOUBLE_EQ(setting_double_get(kSettingCaretWidth2), 0.115);
  EXPECT_TRUE(setting_bool_get(kSettingUse_OS_DNS));
  // One below the first index, one past the last and one far beyond. Each getter answers with the
  // neutral value of its type, so callers get no error for a bad index; storing has no visible
  // result and must simply return.
  for (int bad : {-1, 130, 100000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(setting_flags_get(bad), 0u);
    EXPECT_FALSE(setting_bool_get(bad));
    EXPECT_EQ(setting_int_get(bad), 0);
    EXPECT_EQ(setting_double_get(bad), 0.0);
    EXPECT_EQ(setting_text(bad), "");
    EXPECT_EQ(setting_value_get(bad).type, kVarNull);
    setting_store(bad, int_var(5), 0);
    EXPECT_FALSE(setting_reload(bad));
  }
}

// Sizes grow in half-point steps with the diagonal: 640 x 480 has a diagonal of 800 pixels and
// gets 9.5, 1920 x 1440 has 2400 and gets 15. At 3840 x 2160 the diagonal is about 4406 and the
// size is still 15.
TEST(SettingsTable, ControlFontSizeFollowsTheScreenDiagonal) {
  struct Case {
    int width, height;
    double points;
  } cases[] = {{640, 480, 9.5},  {800, 600, 10.5}, {1024, 768, 11},  {1280, 800, 11.5}, {1280, 1024, 12},
               {1600, 1050, 13}, {1920, 1080, 14}, {1920, 1200, 14}, {1920, 1440, 15},  {3840, 2160, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(control_font_size_for_screen(c.width, c.height), c.points);
  }
}

// A control byte becomes a backslash with two upper-case hex digits, and a backslash is doubled.
// Without the doubling, a plain text that contains "\0D" would come back as a carriage return.
TEST(SettingsEscape, ControlBytesAndBackslashes) {
  struct Case {
    std::string plain, stored;
  } cases[] = {
      {"1.1.1.1\r\n8.8.8.8", "1.1.1.1\\0D\\0A8.8.8.8"},
      {"a\\b", "a\\\\b"},
      {std::string("\0\x1F", 2), "\\00\\1F"},
      {"plain text", "plain text"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The length is given because the third row begins with a zero byte, at which a C string would
    // end.
    String text(c.plain.data(), static_cast<int>(c.plain.size()));
    setting_text_escape(&text);
    EXPECT_EQ(bytes_of(text), c.stored);
    setting_text_unescape(&text);
    EXPECT_EQ(bytes_of(text), c.plain);
  }
  // A backslash without two hex digits after it stays.
  String odd("\\x\\4");
  // The "x" is no hex digit, and "4" is followed by the end of the text, so neither backslash
  // starts an escape.
  setting_text_unescape(&odd);
  EXPECT_EQ(bytes_of(odd), "\\x\\4");
}

class SettingsStore : public SettingsHome {
 protected:
  // The home folder must be ready before start() reads from it, and the record of problems and
  // broadcasts is cleared last, so that a test sees just what its own calls cause.
  void SetUp() override {
    SettingsHome::SetUp();
    start();
    heard() = Heard();
  }
  std::string settings_ini() const { return user_file("settings.ini"); }
};

TEST_F(SettingsStore, PasswordIsStoredAsMarkerAndHex) {
  setting_store(kSettingSMTP_Password, text_var("abc"), 0);
  std::string line = line_of(settings_ini(), "SMTP_Password");
  // The name and its equals sign take 14 characters, the marker 2 and the cipher text 16: the
  // three letters "abc" are stored as 8 bytes in hex. The later substr(14) calls depend on that
  // first number.
  ASSERT_EQ(line.size(), std::string("SMTP_Password=").size() + 2 + 16) << line;
  std::string stored = line.substr(14);
  EXPECT_EQ(stored.substr(0, 2), "\xFF\x30");
  for (char c : stored.substr(2)) EXPECT_TRUE(std::isdigit(c) || (c >= 'A' && c <= 'F')) << stored;
  // The key file: 56 bytes of this user only.
  EXPECT_EQ(std::filesystem::file_size(user_file("settings.key")), 56u);
  EXPECT_EQ(file_mode(user_file("settings.key")), 0600);
  // Read back from the file.
  setting_find(kSettingSMTP_Password)->value.reset();
  EXPECT_TRUE(setting_reload(kSettingSMTP_Password));
  EXPECT_EQ(setting_text(kSettingSMTP_Password), "abc");
  // Encrypted and decrypted directly.
  String text("abc");
  // The same text under the same key must give exactly the stored form again, so the direct call
  // and the store share one format, marker included.
  ASSERT_TRUE(password_encrypt(&text, 0));
  EXPECT_EQ(bytes_of(text), stored);
  ASSERT_TRUE(password_decrypt(&text, 0));
  EXPECT_EQ(bytes_of(text), "abc");
}

// Stores one distinctive text as both passwords, then searches the files below the home folder for
// it. The new start in between proves that the values were really saved, as the search would also
// succeed if nothing had been written.
TEST_F(SettingsStore, PasswordsNeverReachAFileInClear) {
  const std::string secret = "Sw0rdf1sh-Zq";
  setting_store(kSettingSMTP_Password, text_var(secret), 0);
  setting_store(kSettingSMTP_POP3_Password, text_var(secret), 0);
  // A new start reads them back.
  start();
  EXPECT_EQ(setting_text(kSettingSMTP_Password), secret);
  EXPECT_EQ(setting_text(kSettingSMTP_POP3_Password), secret);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_)) {
    // Folders are listed too and have no text to search.
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(file_text(entry.path()).find(secret), std::string::npos) << entry.path();
  }
}

// A value without the marker is taken as it stands, so a password can be typed into the file by
// hand.
TEST_F(SettingsStore, PlainPasswordReadsAndIsEncryptedWhenStored) {
  file_write(settings_ini(), settings_file("SMTP_Password=typed by hand\r\n"));
  start();
  EXPECT_EQ(setting_text(kSettingSMTP_Password), "typed by hand");
  // Stores the very value that is already in memory. For other settings an equal value causes no
  // write, but here the line has to be replaced by its encrypted form.
  setting_store(kSettingSMTP_Password, setting_value_get(kSettingSMTP_Password), 0);
  std::string line = line_of(settings_ini(), "SMTP_Password");
  EXPECT_EQ(line.substr(14, 2), "\xFF\x30");
  EXPECT_EQ(line.find("typed"), std::string::npos);
}

TEST_F(SettingsStore, BadKeyFileOrCipherTextLosesOnlyThatPassword) {
  setting_store(kSettingSMTP_Password, text_var("abc"), 0);
  std::string stored_line = line_of(settings_ini(), "SMTP_Password");
  struct Case {
    const char* what;
    bool replace_key;
    // Used only when replace_key is set; the other rows get the good key back.
    std::string key;
    // Literals with a hex digit after the marker are split in two, because "\x30" would otherwise
    // take the following digits into the same escape. A "Z" ends the escape by itself.
    std::string password_line;  // empty: keep the stored line
  } cases[] = {
      {"key file of 40 bytes", true, std::string(40, 'k'), ""},
      {"empty key file", true, "", ""},
      {"odd hex digits", false, "",
       "SMTP_Password=\xFF\x30"
       "ABC"},
      {"not hex", false, "", "SMTP_Password=\xFF\x30ZZZZZZZZZZZZZZZZ"},
      {"wrong trailer", false, "",
       "SMTP_Password=\xFF\x30"
       "0000000000000000"},
  };
  // Taken before the loop, since the first rows overwrite the key file. Writing it back for later
  // rows leaves each row with a single fault, either in the key or in the password line.
  std::string good_key = file_text(user_file("settings.key"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file_write(user_file("settings.key"), c.replace_key ? c.key : good_key);
    std::string line = c.password_line.empty() ? stored_line : c.password_line;
    // The two good settings come after the password, so reading them proves that loading went on
    // past the bad line.
    file_write(settings_ini(), settings_file(line + "\r\nSMTP_Server=mail.example.org\r\nDNS_Port=5353\r\n"));
    std::string before = file_text(settings_ini());
    std::string key_before = file_text(user_file("settings.key"));
    // Cleared right before the start, so that the problems checked below belong to this row.
    heard() = Heard();
    start();
    EXPECT_EQ(setting_text(kSettingSMTP_Password), "");
    EXPECT_EQ(setting_text(kSettingSMTP_Server), "mail.example.org");
    EXPECT_EQ(setting_int_get(kSettingDNS_Port), 5353);
    EXPECT_FALSE(heard().problems.empty());
    if (c.replace_key) {
      // Nothing is stored without a usable key, and the key file stays.
      setting_store(kSettingSMTP_Password, text_var("new"), 0);
      EXPECT_EQ(setting_text(kSettingSMTP_Password), "new");
      EXPECT_EQ(file_text(user_file("settings.key")), key_before);
    }
    // For the rows with a bad key this also covers the store just made: the new password lives in
    // memory, and the file keeps its old line.
    EXPECT_EQ(file_text(settings_ini()), before) << "the file is not rewritten";
  }
}

TEST_F(SettingsStore, MultiLineDnsAddressIsStoredOnOneLine) {
  setting_store(kSettingDNS_Address, text_var("1.1.1.1\r\n8.8.8.8"), 0);
  // The two line-break bytes are written as "\0D\0A", which keeps the value on one line; the next
  // start turns them back into a real break.
  EXPECT_EQ(line_of(settings_ini(), "DNS_Address"), "DNS_Address=1.1.1.1\\0D\\0A8.8.8.8");
  start();
  EXPECT_EQ(setting_text(kSettingDNS_Address), "1.1.1.1\r\n8.8.8.8");
}

// Unlike DNS_Address, this setting isn't escaped: its text is cut at the line break. Written as it
// is, the second half would be read as a DNS_Port entry of its own, so the port must still be 53
// after a new start.
TEST_F(SettingsStore, ALineBreakCannotAddAnEntryToTheFile) {
  setting_store(kSettingSMTP_Server, text_var("mail.example.org\r\nDNS_Port=99"), 0);
  EXPECT_EQ(line_of(settings_ini(), "SMTP_Server"), "SMTP_Server=mail.example.org");
  start();
  EXPECT_EQ(setting_int_get(kSettingDNS_Port), 53);
  EXPECT_EQ(setting_text(kSettingSMTP_Server), "mail.example.org");
}

TEST_F(SettingsStore, StoreFlagsWritesAndBroadcasts) {
  // The rows build on each other and must stay in this order. After the fourth row the file holds
  // 70 while memory keeps 60; the fifth puts 80 in memory only, and the last brings both to 90.
  struct Case {
    const char* what;
    int value;
    uint32_t flags;
    bool written;
    bool broadcast;
    int in_memory;
  } cases[] = {
      {"a new value", 60, 0, true, true, 60},
      {"the same value again", 60, 0, false, false, 60},
      // The file already holds the text: the forced write leaves it as it
      // is, and the broadcast goes out.
      {"the same value, forced", 60, kSettingStoreForce, false, true, 60},
      {"keep the in-memory value", 70, kSettingStoreKeepValue, true, true, 60},
      {"no write", 80, kSettingStoreNoWrite, false, true, 80},
      {"no broadcast", 90, kSettingStoreNoBroadcast, true, false, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(settings_ini() + ".probe");
    std::string before = line_of(settings_ini(), "BalloonTimeout");
    auto mtime_before = std::filesystem::last_write_time(settings_ini());
    // A change of the file that the store would otherwise not see: a
    // rewrite replaces the file, so its inode changes.
    struct stat st_before;
    stat(settings_ini().c_str(), &st_before);
    heard() = Heard();
    setting_store(kSettingBalloonTimeout, int_var(c.value), c.flags);
    struct stat st_after;
    stat(settings_ini().c_str(), &st_after);
    // Either sign is enough: a new inode shows a replaced file even when both writes fall within
    // the same time stamp.
    bool rewritten =
        st_after.st_ino != st_before.st_ino || std::filesystem::last_write_time(settings_ini()) != mtime_before;
    EXPECT_EQ(rewritten, c.written);
    if (c.written) {
      EXPECT_EQ(line_of(settings_ini(), "BalloonTimeout"), "BalloonTimeout=" + std::to_string(c.value));
    } else {
      EXPECT_EQ(line_of(settings_ini(), "BalloonTimeout"), before);
    }
    // Asserted, because the checks below index the first broadcast. Its lparam carries the index
    // of the changed setting.
    ASSERT_EQ(heard().broadcasts.size(), c.broadcast ? 1u : 0u);
    if (c.broadcast) {
      EXPECT_EQ(heard().broadcasts[0].message, broadcast_message_get());
      EXPECT_EQ(heard().broadcasts[0].wparam, 0x46053174u);
      EXPECT_EQ(heard().broadcasts[0].lparam, kSettingBalloonTimeout);
    }
    EXPECT_EQ(setting_int_get(kSettingBalloonTimeout), c.in_memory);
  }
}

TEST_F(SettingsStore, ReloadSeesAnotherProcessesChange) {
  EXPECT_FALSE(setting_reload(kSettingDNS_Port)) << "unchanged";
  // Writes to the file directly and not through setting_store, so the value in memory stays old
  // until the reload. Reloading returns true only if the value differs, hence false on the second
  // call.
  ini_string_set("Tarnwick", "DNS_Port", "1053", settings_ini_path_get());
  EXPECT_TRUE(setting_reload(kSettingDNS_Port));
  EXPECT_EQ(setting_int_get(kSettingDNS_Port), 1053);
  EXPECT_FALSE(setting_reload(kSettingDNS_Port));
  // Without its key the setting keeps 1053 and does not return to the default 53.
  ini_key_delete("Tarnwick", "DNS_Port", settings_ini_path_get());
  EXPECT_FALSE(setting_reload(kSettingDNS_Port)) << "a missing key changes nothing";
  EXPECT_EQ(setting_int_get(kSettingDNS_Port), 1053);
  // Thousandths: the stored 30000 equals the defaults' 30000.0.
  EXPECT_FALSE(setting_reload(kSettingDNS_Timeout));
}

// The stored value may be out of range; it is the accessor that corrects it on reading. Ports
// outside 1 to 65535 give the default 53 and not the nearest bound, so 70000 is not read as 65535.
TEST_F(SettingsStore, AccessorsClampAndFallBack) {
  struct Case {
    int port;
    int read;
  } ports[] = {{0, 53}, {70000, 53}, {-1, 53}, {1, 1}, {65535, 65535}, {5353, 5353}};
  for (const Case& c : ports) {
    setting_store(kSettingDNS_Port, int_var(c.port), 0);
    EXPECT_EQ(dns_port_get(), c.read) << c.port;
  }
  setting_store(kSettingControlFontCharset, int_var(-1), 0);
  EXPECT_EQ(control_font_charset_get(), 1);
  EXPECT_EQ(control_font_code_page_get(), 1252);
  setting_store(kSettingControlFontCharset, int_var(204), 0);
  EXPECT_EQ(control_font_code_page_get(), 1251);
  // Sizes are held between 2 and 50.
  control_font_size_set(1);
  EXPECT_EQ(control_font_size_get(), 2);
  control_font_size_set(70);
  EXPECT_EQ(control_font_size_get(), 50);
  // Adds to the current size: 50 - 8 = 42. Had 70 been kept behind the limited reading, the result
  // would be 50.
  control_font_size_adjust(-8);
  EXPECT_EQ(control_font_size_get(), 42);
  Var v;
  v.set_double(5);
  // The brightness is limited to the range from 0.2 to 2, so 5 reads as 2 and 0.1 as 0.2.
  setting_store(kSettingFocusBrightness, v, 0);
  EXPECT_EQ(focus_brightness_get(), 2);
  v.set_double(0.1);
  setting_store(kSettingFocusBrightness, v, 0);
  EXPECT_EQ(focus_brightness_get(), 0.2);
  setting_store(kSettingControlFontBold, text_var("1"), 0);
  EXPECT_EQ(control_font_style_get(), 1);
  EXPECT_EQ(fixed_control_font_style_get(), 8);
  // Only the value 1 turns the framework's appearance off; 0 and 2 both leave it on.
  for (int nc : {0, 2}) {
    setting_store(kSettingNCAppearance, int_var(nc), 0);
    EXPECT_TRUE(nc_appearance_framework_get()) << nc;
  }
  setting_store(kSettingNCAppearance, int_var(1), 0);
  EXPECT_FALSE(nc_appearance_framework_get());
}

// The DPI hook is a plain function pointer, which can't carry state, so the value that a row wants
// goes through this variable.
int settings_test_dpi = 96;
int settings_test_dpi_get() { return settings_test_dpi; }

TEST_F(SettingsStore, FrameBorderThicknessesScaleAndStayInTheirBounds) {
  // The hooks outlive the test, so the old one is put back at the end. The loop uses expectations
  // instead of assertions so that a failed row still gets there.
  int (*old_dpi)() = config_hooks().screen_dpi_y;
  config_hooks().screen_dpi_y = settings_test_dpi_get;
  // 12 points at 96 DPI: one interface unit is 16 pixels.
  control_font_size_set(12);
  struct Case {
    const char* name;
    double setting;  // both thickness settings
    int dpi;
    // Fractions are dropped, not rounded: 0.25 x 16 x 1.1 = 4.4 gives 4, and the fixed border's
    // 0.25 x 16 x 0.9 = 3.6 gives 3. At 192 DPI the unit is 32 pixels, so 8.8 and 7.2 give 8 and
    // 7.
    int sizable;  // x 1.1, [1, 100]
    int fixed;    // x 0.9, [1, 80]
  } cases[] = {
      {"the default", 0.25, 96, 4, 3},
      {"the default at twice the DPI", 0.25, 192, 8, 7},
      {"large", 2, 96, 35, 28},
      {"below one pixel", 0.01, 96, 1, 1},
      {"zero", 0, 96, 1, 1},
      {"negative", -3, 96, 1, 1},
      {"just under the bounds", 5.5, 96, 96, 79},
      {"huge", 10, 96, 100, 80},
      {"far beyond an int", 1e300, 96, 100, 80},
  };
  // In the row with 5.5 the products are 96.8 and 79.2, just inside the upper bounds. The one with
  // 1e300 needs the limit applied before the conversion to int, because converting a double that
  // int can't hold is undefined.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_test_dpi = c.dpi;
    Var v;
    v.set_double(c.setting);
    setting_store(kSettingSizableBorderThickness, v, 0);
    setting_store(kSettingStaticBorderThickness, v, 0);
    EXPECT_EQ(tws_window_border_thickness_sizable_get(), c.sizable);
    EXPECT_EQ(tws_window_border_thickness_static_get(), c.fixed);
  }
  settings_test_dpi = 96;
  config_hooks().screen_dpi_y = old_dpi;
}

TEST_F(SettingsStore, HandEditedValuesFallBackOneByOne) {
  // The zero byte is added on its own, since a literal converted to a string would end there. The
  // font face comes after this line, so reading it shows that the junk doesn't stop the load.
  std::string junk = std::string("\x01\x02\xFF binary junk ") + std::string(1, '\0') + " line\r\n";
  file_write(settings_ini(), settings_file("ControlFontSize=abc\r\n"
                                           "DNS_Port=12x\r\n"
                                           "Use_OS_DNS=maybe\r\n"
                                           "BalloonTimeout= 25 \r\n"
                                           "CaretWidth2=.25\r\n"
                                           "TabDistanceVariable=1e3\r\n"
                                           "SoundEnabled=false\r\n" +
                                           junk + "ControlFontFace=Liberation Sans\r\n"));
  std::string before = file_text(settings_ini());
  // Blanks around a number and a missing leading zero are accepted, as in " 25 " and ".25". A
  // number with a letter behind it is refused as a whole: "12x" gives the default port 53 and not
  // 12.
  start();
  EXPECT_EQ(setting_double_get(kSettingControlFontSize), 14) << "1920 x 1080 without a window system";
  EXPECT_EQ(setting_int_get(kSettingDNS_Port), 53);
  EXPECT_TRUE(setting_bool_get(kSettingUse_OS_DNS));
  EXPECT_EQ(setting_int_get(kSettingBalloonTimeout), 25);
  EXPECT_DOUBLE_EQ(setting_double_get(kSettingCaretWidth2), 0.25);
  EXPECT_FALSE(setting_bool_get(kSettingSoundEnabled));
  EXPECT_EQ(setting_text(kSettingControlFontFace), "Liberation Sans");
  EXPECT_EQ(setting_double_get(kSettingTabDistanceVariable), 1);
  // Asserted before the first entry is read. Problems come in the order of the file, so the bad
  // font size, its first line, is number 0.
  ASSERT_EQ(heard().problems.size(), 4u);
  EXPECT_NE(heard().problems[0].find("ControlFontSize"), std::string::npos) << heard().problems[0];
  EXPECT_EQ(file_text(settings_ini()), before) << "start-up never rewrites settings.ini";
}

// The three loads go from no defaults to all defaults and use the values that the load before
// left. Both settings first get values other than their defaults, or a default taken by mistake
// would not show.
TEST_F(SettingsStore, LoadFlagsChooseWhichMissingKeysTakeDefaults) {
  setting_store(kSettingDNS_Timeout, int_var(45000), 0);
  setting_store(kSettingMenuBorderType, int_var(6), 0);  // a skin setting
  IniFile empty;
  empty.parse(String("[Tarnwick]\r\n"), 0);
  settings_load(empty, 0);
  EXPECT_EQ(setting_int_get(kSettingDNS_Timeout), 45000);
  EXPECT_EQ(setting_int_get(kSettingMenuBorderType), 6);
  settings_load(empty, kSettingsLoadSkinDefaults);
  EXPECT_EQ(setting_int_get(kSettingDNS_Timeout), 45000);
  EXPECT_EQ(setting_int_get(kSettingMenuBorderType), 1);
  settings_load(empty, kSettingsLoadDefaults);
  EXPECT_EQ(setting_int_get(kSettingDNS_Timeout), 30000);
  // With store-back each value read is written and broadcast.
  IniFile one;
  one.parse(String("[Tarnwick]\r\nBalloonDelay=350\r\n"), 0);
  heard() = Heard();
  settings_load(one, kSettingsLoadStoreBack);
  EXPECT_EQ(line_of(settings_ini(), "BalloonDelay"), "BalloonDelay=350");
  // One broadcast for the single key that the file contains; the settings missing from it are
  // neither written nor announced.
  ASSERT_EQ(heard().broadcasts.size(), 1u);
  EXPECT_EQ(heard().broadcasts[0].lparam, kSettingBalloonDelay);
}

}  // namespace

// Start-up of the settings: the framework folders, the folder-access check,
// the default files of a first start, the version migration and the skin
// files as far as settings go.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "storage/tests/settings_test_support.h"
#include "storage/tw_ini.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_resources.h"

namespace {

std::string resource(const char* name) { return bytes_of(settings_resource_text(name)); }

// Fetches the setting through an output String and copies it to a std::string, so that the test
// macros can compare it with literals.
std::string bootstrap_setting_text(int index) {
  String out;
  setting_string_get(index, &out);
  return bytes_of(out);
}

// The key=value lines of one section of an INI text.
std::map<std::string, std::string> section_of(const std::string& text, const std::string& section) {
  // Case sensitivity is chosen before the parse, because callers look keys up by exact spelling,
  // such as "Version", and compare them with the declared keys.
  IniFile file;
  file.case_sensitive = true;
  // The text passes through c_str(), so it ends at the first zero byte. That suits 8-bit INI text,
  // but a UTF-16 file would be cut after its first characters.
  file.parse(String(text.c_str()), 0);
  std::map<std::string, std::string> out;
  // Section names are kept lower-cased.
  std::string wanted = section;
  // The cast to unsigned char matters for bytes above 0x7F: where char is signed they would reach
  // tolower as negative values, for which its result is undefined.
  for (char& ch : wanted) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const INI_Section* found = nullptr;
  for (auto* e = file.oldest; e; e = e->next) {
    // The search goes on after a match, so if the list held two sections of one name the later
    // would count. The pointer refers into the local IniFile, which is why the pairs are copied
    // out before returning.
    if (bytes_of(e->key) == wanted) found = &e->value;
  }
  // A section that is not there gives an empty map, the same as a section without keys. Callers
  // that use at() on it then fail by exception.
  if (!found) return out;
  for (auto* e = found->oldest; e; e = e->next) out[bytes_of(e->key)] = bytes_of(e->value);
  return out;
}

class Startup : public SettingsHome {};

TEST_F(Startup, FirstStartInAnEmptyHome) {
  start();
  EXPECT_TRUE(first_run_get());
  EXPECT_EQ(file_text(user_file("settings.ini")), resource("tarnwick.ini"));
  EXPECT_EQ(line_of(user_file("globals.ini"), "Version"), "Version=18.1");
  // The line check before this one does not look at sections; this one proves that the version
  // stands under [Tarnwick].
  EXPECT_EQ(section_of(file_text(user_file("globals.ini")), "Tarnwick").at("Version"), "18.1");
  EXPECT_EQ(file_mode(user_folder()), 0700);
  EXPECT_EQ(file_mode(user_file("settings.ini")), 0600);
  EXPECT_EQ(file_mode(user_file("globals.ini")), 0600);
  EXPECT_FALSE(std::filesystem::exists(user_file("settings.key"))) << "made when a password is first stored";
  EXPECT_TRUE(heard().problems.empty());
  EXPECT_TRUE(heard().boxes.empty());

  // The number of declared settings. Declaring another one changes it here, in the folder check
  // test and in the resource test, where 130 - 2 - 2 leaves 126 keys in the default file.
  EXPECT_EQ(settings_count(), 130);
  EXPECT_EQ(setting_int_get(kSettingDNS_Timeout), 30000);
  EXPECT_EQ(dns_port_get(), 53);
  EXPECT_EQ(bootstrap_setting_text(kSettingDNS_Address), "");
  EXPECT_TRUE(setting_bool_get(kSettingAutoDetectDNS));
  // This default depends on the primary screen: the test that reports 1280 by 1024 through the
  // hook expects 12 instead.
  EXPECT_EQ(setting_double_get(kSettingControlFontSize), 14);
  EXPECT_EQ(setting_int_get(kSettingControlIconQuality), 2);
  EXPECT_EQ(setting_int_get(kSettingMenuBorderType), 3) << "the built-in skin's value";
  EXPECT_DOUBLE_EQ(setting_double_get(kSettingTableFocusColumnBright), 1.1);
  EXPECT_EQ(global_string_read("Tarnwick", "Version").c_str(), std::string("18.1"));

  // A second start of the same version migrates nothing.
  std::string settings = file_text(user_file("settings.ini"));
  start();
  EXPECT_FALSE(first_run_get());
  EXPECT_EQ(file_text(user_file("settings.ini")), settings);
}

TEST_F(Startup, ConfigStartupNamesTheUserFolderInTheConfigurationHome) {
  config_startup();
  EXPECT_EQ(bytes_of(settings_ini_path_get()), bytes_of(path_string(user_file("settings.ini"))));
  EXPECT_EQ(bytes_of(user_folder_get()), bytes_of(path_string(user_folder())));
  EXPECT_TRUE(std::filesystem::exists(user_file("settings.ini")));
  // The three message numbers are consecutive: if the broadcast message is n, the tray message is
  // n - 1 and the end-idle message n - 2.
  EXPECT_EQ(end_idle_message_get() + 2, broadcast_message_get());
  EXPECT_EQ(tray_message_get() + 1, broadcast_message_get());
}

TEST_F(Startup, ScreenSizeComesFromTheWindowSystemWhenThereIsOne) {
  // The hook has to be in place before start(), since the font size that follows from the screen
  // is worked out during start-up.
  config_hooks().primary_screen_size = [](int* w, int* h) {
    *w = 1280;
    *h = 1024;
    return true;
  };
  start();
  EXPECT_EQ(setting_double_get(kSettingControlFontSize), 12);
}

TEST_F(Startup, DefaultFilesOfTheInstallationWinOverTheBuiltInOnes) {
  // The user has no settings.ini yet, so it comes from this file and the port becomes 5300 rather
  // than the built-in 53. The globals.ini of the installation is not used, because the user
  // already has one with content.
  file_write(global_file("tarnwick.ini"), "[Tarnwick]\r\nDNS_Port=5300\r\n[Colors]\r\nWindowBackground=1,2,3\r\n");
  file_write(global_file("globals.ini"), "[Table]\r\nExportFP=c:\\exports\r\n");
  // A globals.ini with content is never overwritten.
  std::filesystem::create_directories(user_folder());
  file_write(user_file("globals.ini"), "[Mine]\r\nKept=1\r\n");
  start();
  EXPECT_EQ(dns_port_get(), 5300);
  EXPECT_EQ(line_of(user_file("globals.ini"), "Kept"), "Kept=1");
  // Empty, because the ExportFP of the installation's globals.ini is neither copied over the
  // user's file nor merged into it.
  EXPECT_EQ(bytes_of(table_export_path_get()), "");
}

TEST_F(Startup, SettingsFileWithoutASkinFallsBackToDefaults) {
  std::filesystem::create_directories(user_folder());
  // The text breaks off inside a key and never reaches a [Colors] section. The complete DNS_Port
  // line before the break must not count either: the port stays at 53, not 5300.
  std::string truncated = "[Tarnwick]\r\nDNS_Port=5300\r\nControlFontFa";
  file_write(user_file("settings.ini"), truncated);
  // Storing the current version makes this neither a first start nor an upgrade, so the refusal of
  // settings.ini is tested by itself.
  file_write(user_file("globals.ini"), "[Tarnwick]\r\nVersion=18.1\r\n");
  start();
  EXPECT_EQ(dns_port_get(), 53);
  EXPECT_EQ(setting_int_get(kSettingDNS_Timeout), 30000);
  ASSERT_EQ(heard().problems.size(), 1u);
  EXPECT_NE(heard().problems[0].find("[Colors]"), std::string::npos);
  EXPECT_EQ(file_text(user_file("settings.ini")), truncated) << "never rewritten from a half-read state";
}

TEST_F(Startup, FolderCheckReportsAFolderItCannotMake) {
  // The configuration home lies under a file: no folder can be made there.
  file_write(home_ + "/blocker", "x");
  setenv("XDG_CONFIG_HOME", (home_ + "/blocker/config").c_str(), 1);
  start();
  ASSERT_EQ(heard().boxes.size(), 1u);
  const std::string& box = heard().boxes[0];
  // The folder as a person reads it.
  EXPECT_EQ(box.rfind("Error|Failed to access folder:  " + home_ + "/blocker/config/Tarnwick\r\n", 0), 0u) << box;
  EXPECT_NE(box.find("Error code 4: "), std::string::npos) << box;
  // Start-up went on with the declared defaults.
  EXPECT_EQ(settings_count(), 130);
  EXPECT_EQ(setting_int_get(kSettingDNS_Timeout), 30000);
}

TEST_F(Startup, HeadlessErrorBoxGoesToStandardError) {
  // Without the hook the message is written to standard error, with a line break between title and
  // text where the recorded box has a bar. The capture has to begin before start(), which reports
  // the problem.
  config_hooks().error_box = nullptr;
  file_write(home_ + "/blocker", "x");
  setenv("XDG_CONFIG_HOME", (home_ + "/blocker/config").c_str(), 1);
  testing::internal::CaptureStderr();
  start();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Error\nFailed to access folder:  ", 0), 0u) << err;
}

TEST_F(Startup, Utf8MarkOfGlobalsIsRemovedBeforeAnyValueIsRead) {
  std::filesystem::create_directories(user_folder());
  file_write(user_file("globals.ini"),
             "\xEF\xBB\xBF[Tarnwick]\r\nVersion=18.1\r\n[Table]\r\nExportFP=c:\\Caf\xC3\xA9\r\n");
  start();
  std::string text = file_text(user_file("globals.ini"));
  EXPECT_EQ(text.rfind("[Tarnwick]", 0), 0u);
  // The two UTF-8 bytes C3 A9 have become the single byte E9, so the file was converted as a whole
  // and did not merely lose its first three bytes.
  EXPECT_NE(text.find("ExportFP=c:\\Caf\xE9\r\n"), std::string::npos) << "the text in the ANSI code page";
  EXPECT_EQ(bytes_of(table_export_path_get()), "c:\\Caf\xE9");
  // The stored version was found although its section header came directly after the mark.
  EXPECT_FALSE(first_run_get());
}

// A settings.ini and globals.ini of an older framework version.
class Migration : public SettingsHome {
 protected:
  // Writes both files anew, so that each round of a loop starts from the given state and not from
  // what the previous start() stored. The [Colors] section is needed: without it the settings file
  // is refused and its lines would not count. An empty version leaves globals.ini empty.
  void older(const std::string& version, const std::string& tarnwick_lines) {
    std::filesystem::create_directories(user_folder());
    file_write(user_file("settings.ini"),
               "[Tarnwick]\r\n" + tarnwick_lines + "[Colors]\r\nWindowBackground=240,240,240\r\n");
    file_write(user_file("globals.ini"), version.empty() ? "" : "[Tarnwick]\r\nVersion=" + version + "\r\n");
  }
};

TEST_F(Migration, UpgradeStepsByStoredVersion) {
  // The rows sit on both sides of each version limit. Use_OS_DNS=0 is dropped at 3.3 and kept at
  // 3.4; BA_Dropdown_S=7 goes back to 25 at 9.0 and stays 7 at 9.1. A timeout of 30 ends as 30000
  // at 6.0, while 45000 there and 500 at 9.0 stay. As 30000 is also the default, these rows do not
  // tell a conversion from a reset.
  struct Case {
    std::string version;
    std::string lines;
    bool os_dns;
    int timeout;
    int dropdown;
  } cases[] = {
      {"3.3", "Use_OS_DNS=0\r\nDNS_Timeout=30\r\n", true, 30000, 25},
      {"3.4", "Use_OS_DNS=0\r\nDNS_Timeout=30\r\n", false, 30000, 25},
      {"6.0", "DNS_Timeout=30\r\nBA_Dropdown_S=7\r\n", true, 30000, 25},
      {"6.0", "DNS_Timeout=45000\r\n", true, 45000, 25},
      {"9.0", "BA_Dropdown_S=7\r\nDNS_Timeout=500\r\n", true, 500, 25},
      {"9.1", "BA_Dropdown_S=7\r\n", true, 30000, 7},
      {"18.1", "Use_OS_DNS=0\r\nBA_Dropdown_S=7\r\n", false, 30000, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version + " " + c.lines);
    older(c.version, c.lines);
    start();
    EXPECT_FALSE(first_run_get());
    EXPECT_EQ(use_os_dns_get(), c.os_dns);
    EXPECT_EQ(dns_timeout_get(), c.timeout);
    EXPECT_EQ(setting_int_get(kSettingBA_Dropdown_S), c.dropdown);
    EXPECT_EQ(global_string_read("Tarnwick", "Version").c_str(), std::string("18.1"));
  }
}

TEST_F(Migration, OldVersionBelowTwoIsAFirstStart) {
  older("1.5", "DNS_Port=5353\r\n");
  start();
  EXPECT_TRUE(first_run_get());
  // Counting as a first start does not replace an existing settings.ini: the user's port is still
  // read from it.
  EXPECT_EQ(dns_port_get(), 5353);
}

TEST_F(Migration, SkinNameAndUnicodeFavorites) {
  older("14.0", "");
  global_string_set("ConfigEditor", "SkinName", "Default.SKIN");
  init();
  global_string_set("ConfigEditor", "SkinName", "Default.SKIN");
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  // The four bytes are two little-endian 16-bit characters, 0x0041 and 0x20AC.
  file_write(user_file("unicode_favorites.dat"), std::string("A\0\xAC\x20", 4));
  start();
  EXPECT_EQ(bytes_of(skin_name_get()), "Coherence.skin");
  // Each 16-bit character is widened to 32 bits by two zero bytes, so four bytes become eight,
  // under a new file name.
  EXPECT_EQ(file_text(user_file("unicode_favorites2.dat")), std::string("A\0\0\0\xAC\x20\0\0", 8));
  EXPECT_EQ(file_mode(user_file("unicode_favorites2.dat")), 0600);
}

TEST_F(Migration, OldStockSkinsAreRemovedUnlessDeveloper) {
  // The StockSkin mark alone does not get a file removed: mine.skin carries it and stays. The
  // mixed case of "Enhanced Default.SKIN" must not save that file.
  struct Skin {
    const char* name;
    const char* content;
    bool removed;
  } skins[] = {
      {"reds.skin", "[Meta]\r\nStockSkin=1\r\n", true},
      {"Enhanced Default.SKIN", "[Meta]\r\nStockSkin=1\r\n", true},
      {"aqua.skin", "[Meta]\r\nVersion=3\r\n", false},
      {"mine.skin", "[Meta]\r\nStockSkin=1\r\n", false},
  };
  for (bool developer : {true, false}) {
    SCOPED_TRACE(developer);
    for (const Skin& s : skins) file_write(global_file(s.name), s.content);
    older("10.0", "");
    // Has to follow older(), which writes a globals.ini without the Developer line; this replaces
    // that file and keeps the same old version.
    if (developer) file_write(user_file("globals.ini"), "[Tarnwick]\r\nVersion=10.0\r\nDeveloper=1\r\n");
    start();
    for (const Skin& s : skins)
      EXPECT_EQ(std::filesystem::exists(global_file(s.name)), developer || !s.removed) << s.name;
  }
}

TEST_F(Startup, UpdatedStockSkinIsAppliedOnce) {
  start();
  file_write(global_file("Ocean.skin"),
             "[Colors]\r\nWindowBackground=1,2,3\r\n[Tarnwick]\r\nMenuBorderType=5\r\n[Meta]\r\nVersion="
             "33\r\nStockSkin=1\r\n");
  // The skin is named without its extension; the stored name has it. Applying also writes the
  // skin's values to settings.ini, as the MenuBorderType line shows.
  ASSERT_TRUE(skin_file_apply("Ocean"));
  EXPECT_EQ(bytes_of(skin_name_get()), "Ocean.skin");
  EXPECT_EQ(skin_version_get(), 33);
  EXPECT_EQ(line_of(user_file("settings.ini"), "MenuBorderType"), "MenuBorderType=5");
  // The user changes the value; an unchanged skin leaves it.
  setting_store(kSettingMenuBorderType, setting_value_get(kSettingOddRowBrightness), 0);
  Var two;
  two.set_int(2);
  setting_store(kSettingMenuBorderType, two, 0);
  // The file still has version 33, the one already applied, so this start must leave the user's 2
  // alone.
  start();
  EXPECT_EQ(setting_int_get(kSettingMenuBorderType), 2);
  // A newer version of the skin is applied at the next start, once.
  ini_int_set("Meta", "Version", 34, path_string(global_file("Ocean.skin")));
  // Forgets what was recorded so far, so that a broadcast found below can only come from the next
  // start.
  heard() = Heard();
  start();
  EXPECT_EQ(setting_int_get(kSettingMenuBorderType), 5);
  EXPECT_EQ(skin_version_get(), 34);
  bool skin_broadcast = false;
  for (const Broadcast& b : heard().broadcasts) skin_broadcast |= b.wparam == 0x46053172u;
  EXPECT_TRUE(skin_broadcast);
  // Sets the user's value again after the update. Version 34 now counts as applied, so one more
  // start must not bring the skin's 5 back.
  setting_store(kSettingMenuBorderType, two, 0);
  start();
  EXPECT_EQ(setting_int_get(kSettingMenuBorderType), 2);
}

// Going back to the default interface resets the interface settings and
// the skin; the network, sound and balloon-timing settings keep their
// values, in memory and in settings.ini, whichever way the default skin
// comes: the built-in one, or a default skin file of the installation that
// names some of them.
TEST_F(Startup, InterfaceResetKeepsTheNetworkSettings) {
  for (bool skin_file : {false, true}) {
    SCOPED_TRACE(skin_file ? "default skin file" : "built-in skin");
    start();
    // Removes any default skin file, so that the round without one really gets the built-in skin.
    std::filesystem::remove(global_file(kDefaultSkinName));
    if (skin_file)
      file_write(global_file(kDefaultSkinName),
                 "[Colors]\r\nWindowBackground=1,2,3\r\n[Tarnwick]\r\nDNS_Address=9.9.9.9\r\nSMTP_Port=2525\r\n"
                 "MenuBorderType=4\r\n");
    Var text, no, number;
    text.set_string(String("10.0.0.1"));
    setting_store(kSettingDNS_Address, text, 0);
    text.set_string(String("mail.example.test"));
    setting_store(kSettingSMTP_Server, text, 0);
    no.set_bool(false);
    setting_store(kSettingUse_OS_DNS, no, 0);
    setting_store(kSettingPromptDateFormat, no, 0);
    number.set_int(587);
    setting_store(kSettingSMTP_Port, number, 0);
    number.set_int(40);
    setting_store(kSettingBalloonTimeout, number, 0);
    // 5 is neither the built-in skin's 3 nor the skin file's 4, so both rounds can show that the
    // reset took place.
    number.set_int(5);
    setting_store(kSettingMenuBorderType, number, 0);

    interface_defaults_apply(false);

    EXPECT_EQ(bootstrap_setting_text(kSettingDNS_Address), "10.0.0.1");
    EXPECT_EQ(bootstrap_setting_text(kSettingSMTP_Server), "mail.example.test");
    EXPECT_FALSE(setting_bool_get(kSettingUse_OS_DNS));
    EXPECT_EQ(setting_int_get(kSettingSMTP_Port), 587);
    EXPECT_EQ(setting_int_get(kSettingBalloonTimeout), 40);
    EXPECT_EQ(line_of(user_file("settings.ini"), "DNS_Address"), "DNS_Address=10.0.0.1");
    EXPECT_EQ(line_of(user_file("settings.ini"), "SMTP_Port"), "SMTP_Port=587");
    EXPECT_EQ(line_of(user_file("settings.ini"), "Use_OS_DNS"), "Use_OS_DNS=0");
    // The interface itself is back to its defaults and the default skin.
    EXPECT_TRUE(setting_bool_get(kSettingPromptDateFormat));
    EXPECT_EQ(setting_int_get(kSettingMenuBorderType), skin_file ? 4 : 3);
  }
}

TEST_F(Startup, SkinFileLoadRefusesUnusableFiles) {
  start();
  struct Case {
    const char* what;
    const char* content;  // null: no file
    bool usable;
  } cases[] = {
      {"missing", nullptr, false},
      {"empty", "", false},
      {"no colours", "[Tarnwick]\r\nDNS_Port=1\r\n", false},
      {"empty colour", "[Colors]\r\nWindowBackground=\r\n", false},
      {"UTF-16 with mark", nullptr, true},
      {"plain", "[colors]\r\nwindowbackground=1,1,1\r\n[tarnwick]\r\nBalloonDelay=123\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = global_file("test.skin");
    // The rows share one path; without this the file of an earlier row would still be there for a
    // row that writes none.
    std::filesystem::remove(path);
    if (c.content) file_write(path, c.content);
    // This row has null content like the missing file, because a C string cannot carry the zero
    // bytes of UTF-16. Its file is built here, low byte first to match the FF FE mark.
    if (std::string(c.what) == "UTF-16 with mark") {
      std::string ascii = "[Colors]\r\nWindowBackground=9,9,9\r\n[Tarnwick]\r\nBalloonDelay=123\r\n";
      std::string utf16 = "\xFF\xFE";
      for (char ch : ascii) utf16 += std::string(1, ch) + std::string(1, '\0');
      file_write(path, utf16);
    }
    EXPECT_EQ(skin_file_load(path_string(path), kSkinLoadNeedsColors), c.usable);
    if (c.usable) {
      EXPECT_EQ(setting_int_get(kSettingBalloonDelay), 123);
    }
  }
}

TEST(SettingsResources, DefaultFilesAgreeWithTheDeclarations) {
  // No fixture and no start() here, so the table that settings_count() and setting_find() read has
  // to be declared first.
  settings_declare();
  std::string defaults = resource("tarnwick.ini");
  std::string skin = resource("default.skin");
  ASSERT_FALSE(defaults.empty());
  ASSERT_FALSE(skin.empty());
  ASSERT_FALSE(resource("globals.ini").empty());
  std::map<std::string, std::string> values = section_of(defaults, "Tarnwick");
  std::map<std::string, std::string> skin_values = section_of(skin, "Tarnwick");
  std::map<std::string, int> index_of;
  for (int i = 0; i < settings_count(); ++i) index_of[setting_find(i)->key] = i;
  for (const auto& [key, value] : values) {
    // Must stop the test before the lookup below: operator[] would add an unknown key with index
    // 0, and the wrong setting would be compared.
    ASSERT_TRUE(index_of.count(key)) << key << " is not a declared setting";
    const Tarnwick_Setting* s = setting_find(index_of[key]);
    EXPECT_FALSE(s->flags & kSettingPassword) << key;
    if (s->flags & kSettingSkin) {
      // A key absent from the skin reads as empty and is added to skin_values, so it would also
      // raise the count of 39 below.
      EXPECT_EQ(value, skin_values[key]) << key << " as the built-in skin has it";
    } else {
      Var expected = s->default_value;
      // The file holds such settings in thousandths while the declaration holds whole units: a
      // default of 30 is expected as 30000.
      if (s->flags & kSettingThousandths) expected.set_int(s->default_value.to_int() * 1000);
      EXPECT_EQ(value, bytes_of(expected.to_string())) << key;
    }
  }
  // Every keyed setting is there but the passwords and the two defaults that
  // follow the machine.
  EXPECT_EQ(values.size(), 130u - 2 - 2);
  int skin_settings = 0;
  for (const auto& [key, value] : skin_values) {
    ASSERT_TRUE(index_of.count(key)) << key;
    // The opposite direction: the built-in skin may name only settings flagged as belonging to a
    // skin, so applying it cannot touch others.
    EXPECT_TRUE(setting_find(index_of[key])->flags & kSettingSkin) << key;
    ++skin_settings;
  }
  EXPECT_EQ(skin_settings, 39);
  EXPECT_EQ(section_of(defaults, "Colors"), section_of(skin, "Colors"));
  // Comparing the two sections would also succeed if both were empty; the count rules that out.
  EXPECT_EQ(section_of(skin, "Colors").size(), 89u);
  EXPECT_EQ(section_of(skin, "Meta").at("Version"), "32");
  EXPECT_EQ(section_of(skin, "Meta").at("StockSkin"), "1");
}

}  // namespace

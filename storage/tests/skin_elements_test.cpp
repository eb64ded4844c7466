// The skin element table and the reading and writing of [Colors], against a
// store that keeps each element's surface as its text form.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/user.h"
#include "storage/tests/settings_test_support.h"
#include "storage/tw_ini.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_settings_resources.h"
#include "storage/tw_skin_elements.h"

namespace {

// Checks the skin colours at two levels: the table tests look up elements by index and key, and
// the SkinColors tests pass INI text to skin_colors_read and look at what arrives in a text store.
// That store is one static TextStore, reached through the callbacks of text_store_door, which the
// fixture installs before a test and removes after it. Because the store outlives a test, SetUp
// resets it each time. Colour words hold red in the low byte, so 0xDCA078 becomes "120,160,220".
// Tests that write settings or skin files call start() first, so that the global folder lies in
// the temporary tree.
std::string skin_test_rgb_text(uint32_t word) {
  return std::to_string(word & 0xFF) + "," + std::to_string((word >> 8) & 0xFF) + "," + std::to_string(word >> 16);
}

// The surfaces as text forms, the defaults' "r,g,b" to begin with.
struct TextStore {
  std::string texts[kSkinElementCount];
  int applied = 0;  // text_apply calls that changed something

  void reset() {
    for (int i = 0; i < kSkinElementCount; ++i) texts[i] = skin_test_rgb_text(skin_role_default_color_get(i));
    applied = 0;
  }
};

TextStore& text_store() {
  static TextStore store;
  return store;
}

// Built on first use and kept for the whole run, so the pointer given to skin_surface_store_set
// stays valid. The lambdas capture nothing and go through text_store(), so a reset or a direct
// write to texts is seen by the next callback.
const SkinSurfaceStore& text_store_door() {
  static const SkinSurfaceStore door = [] {
    SkinSurfaceStore d;
    d.text_apply = [](int i, const String& text) {
      std::string t = bytes_of(text);
      // Equal text reports no change, which is what lets a second read of the same file return
      // false. The match is by characters: "1, 2, 3" would count as a change from "1,2,3".
      if (text_store().texts[i] == t) return false;
      text_store().texts[i] = t;
      ++text_store().applied;
      return true;
    };
    // Going back to a default does not raise applied, so that count covers only values that came
    // in as text.
    d.default_apply = [](int i) {
      std::string t = skin_test_rgb_text(skin_role_default_color_get(i));
      if (text_store().texts[i] == t) return false;
      text_store().texts[i] = t;
      return true;
    };
    d.color_apply = [](int i, uint32_t color) { text_store().texts[i] = skin_test_rgb_text(color); };
    // An exact match: "1,1,1" is not black, nor is "0,0,0" with surface attributes after it.
    d.is_plain_black = [](int i) { return text_store().texts[i] == "0,0,0"; };
    d.text_get = [](int i, String* out) { out->append(text_store().texts[i].c_str()); };
    return d;
  }();
  return door;
}

IniFile ini_of(const std::string& text) {
  IniFile file;
  file.parse(String(text.c_str()), 0);
  return file;
}

TEST(SkinElementTable, RecordsInIndexOrder) {
  struct Case {
    int index;
    const char* key;
    const char* name;
    uint32_t color;
    // -1 when the element follows no system colour; 0 could not say so, being a valid GetSysColor
    // index itself.
    int system_color;
    int gate;
    uint32_t flags;
  } cases[] = {
      {0, "WindowBackground", "window background", 0xF0F0F0, COLOR_WINDOW, -1, 0x1},
      {5, "WindowCaptionBackgroundInactive", "window caption background-inactive", 0xDBCDBF, COLOR_INACTIVECAPTION, -1,
       0x41},
      {21, "ControlBackgroundHot", "hot background", 0xF7F7F7, -1, kSettingSeparateHot, 0x1},
      {44, "ScrollArrowX", "scrollbar arrow-horizontal", 0xE9E9E9, -1, -1, 0x21},
      {58, "", "", 0x000000, -1, -1, 0x100},
      {59, "", "", 0xFFFFFF, -1, -1, 0x100},
      {64, "MenuGutter", "menu gutter", 0xE6E6E6, -1, kSettingMenuGutter, 0x1},
      {78, "DefaultButtonBorder", "button/default border", 0xDCA078, -1, -1, 0},
      {90, "ControlBoxText", "groupbox text", 0x000000, -1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const SkinColorRole* role = skin_color_role_get(c.index);
    ASSERT_NE(role, nullptr);
    EXPECT_STREQ(role->key, c.key);
    EXPECT_STREQ(role->display_name, c.name);
    EXPECT_EQ(role->default_color, c.color);
    EXPECT_EQ(role->system_color, c.system_color);
    EXPECT_EQ(role->gating_setting, c.gate);
    EXPECT_EQ(role->flags, c.flags);
    EXPECT_EQ(skin_role_is_plain_color(c.index), !(c.flags & kSkinRoleSurface));
  }
  // Outside the table: no record and no colour, never a neighbour's.
  for (int index : {-1, 91, 1000, INT32_MIN}) {
    EXPECT_EQ(skin_color_role_get(index), nullptr);
    EXPECT_EQ(skin_role_default_color_get(index), kSkinNoColor);
    EXPECT_EQ(skin_role_system_color_get(index), kSkinNoColor);
    EXPECT_STREQ(skin_role_name_get(index), "");
    EXPECT_FALSE(skin_role_is_plain_color(index));
  }
  EXPECT_EQ(bytes_of(skin_role_name_capitalized_get(kSkinDivider)), "Divider");
  // Only the first letter is raised; the word after the slash stays in lower case.
  EXPECT_EQ(bytes_of(skin_role_name_capitalized_get(kSkinHighlightBackground)), "Highlight/simple background");
  EXPECT_EQ(skin_role_system_color_get(kSkinHighlightBackground), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(skin_role_system_color_get(kSkinDivider), kSkinNoColor);
  EXPECT_EQ(skin_role_find_key("scrollarrowy"), kSkinScrollArrowY);
  // The blank slots have an empty key too, yet looking up "" must find neither of them.
  EXPECT_EQ(skin_role_find_key(""), -1);
  EXPECT_EQ(skin_role_find_key("Nothing"), -1);
}

// The built-in skin names every element but the two blank slots, and every
// key belongs to one element only.
TEST(SkinElementTable, TheBuiltInSkinNamesEveryKeyedElement) {
  IniFile file = ini_of(bytes_of(settings_resource_text("default.skin")));
  std::set<std::string> keys;
  int keyed = 0;
  for (int i = 0; i < kSkinElementCount; ++i) {
    const SkinColorRole* role = skin_color_role_get(i);
    if (role->flags & kSkinRoleBlank) {
      EXPECT_STREQ(role->key, "") << i;
      continue;
    }
    ++keyed;
    // Two elements with the same key would share one entry and leave the set smaller than keyed,
    // so the two equal counts below prove the keys distinct.
    keys.insert(role->key);
    String value;
    EXPECT_TRUE(file.value_get("Colors", role->key, &value) && !value.is_empty()) << role->key;
  }
  EXPECT_EQ(keyed, 89);
  EXPECT_EQ(keys.size(), 89u);
}

class SkinColors : public SettingsHome {
 protected:
  void SetUp() override {
    SettingsHome::SetUp();
    text_store().reset();
    skin_surface_store_set(&text_store_door());
  }
  void TearDown() override {
    // Detached before the base tear-down, so that nothing it does can reach the test's store.
    skin_surface_store_set(nullptr);
    SettingsHome::TearDown();
  }
};

TEST_F(SkinColors, ReadingTakesChangedValuesOnly) {
  // The section and the divider key are in lower case on purpose: both must still match [Colors]
  // and Divider.
  IniFile file = ini_of(
      "[colors]\r\n"
      "WindowBackground=10,20,30\r\n"
      "ButtonBackground=218,226,236;ctype=9;color2='209,218,231';color3='201,212,227';color4='168,185,208'\r\n"
      "divider=1,2,3\r\n"
      "WindowText=0,0,0\r\n"  // what it holds already
      "ScrollFG=\r\n");       // empty: as if missing
  text_store().texts[kSkinScrollFG] = "9,9,9";
  EXPECT_TRUE(skin_colors_read(file, 0));
  // WindowBackground, ButtonBackground and divider make the three; the other two lines never
  // change a text.
  EXPECT_EQ(text_store().applied, 3);
  EXPECT_EQ(text_store().texts[kSkinWindowBackground], "10,20,30");
  EXPECT_EQ(text_store().texts[kSkinDivider], "1,2,3");
  // Twelve characters are the base colour and its semicolon, which shows that the attributes after
  // it were not cut off.
  EXPECT_EQ(text_store().texts[kSkinButtonBackground].substr(0, 12), "218,226,236;");
  EXPECT_EQ(text_store().texts[kSkinScrollFG], "9,9,9") << "no reset flag: a missing value keeps the element";

  // The same file again changes nothing.
  EXPECT_FALSE(skin_colors_read(file, 0));
  // With a reset flag the missing and empty values go back to the defaults.
  EXPECT_TRUE(skin_colors_read(file, kSettingsLoadSkinDefaults));
  EXPECT_EQ(text_store().texts[kSkinScrollFG], "53,53,53");
  EXPECT_EQ(text_store().texts[kSkinWindowBackground], "10,20,30");
}

TEST_F(SkinColors, BlankSlotsAreNeverReadOrWritten) {
  text_store().texts[kSkinBlankBlack] = "1,1,1";
  // The line without a key would match the empty key of a blank slot if those slots were looked up
  // like the other elements.
  IniFile file = ini_of("[Colors]\r\n=5,5,5\r\nWindowBackground=1,1,1\r\n");
  skin_colors_read(file, 0);
  // Flag 0 keeps an ordinary element whose value is missing, but a blank slot is put back even
  // then: the 1,1,1 set above is gone.
  EXPECT_EQ(text_store().texts[kSkinBlankBlack], "0,0,0") << "a blank slot is always its default";
  EXPECT_EQ(text_store().texts[kSkinBlankWhite], "255,255,255");

  start();
  skin_colors_write();
  std::string written = file_text(user_file("settings.ini"));
  IniFile back = ini_of(written);
  int found = 0;
  for (int i = 0; i < kSkinElementCount; ++i) {
    const SkinColorRole* role = skin_color_role_get(i);
    if (role->flags & kSkinRoleBlank) continue;
    String value;
    ASSERT_TRUE(back.value_get("Colors", role->key, &value)) << role->key;
    EXPECT_EQ(bytes_of(value), text_store().texts[i]) << role->key;
    ++found;
  }
  EXPECT_EQ(found, 89);
  EXPECT_EQ(written.find("\r\n=", written.find("[Colors]")), std::string::npos) << "no key-less line";
  // What was written reads back as itself.
  EXPECT_FALSE(skin_colors_reload());
}

TEST_F(SkinColors, AnAllBlackSkinIsReplacedByTheDefaultSkin) {
  start();
  std::string text = "[Colors]\r\n";
  for (int i = 0; i < kSkinElementCount; ++i) {
    const SkinColorRole* role = skin_color_role_get(i);
    if (*role->key) text += std::string(role->key) + "=0,0,0\r\n";
  }
  // The read reports a change even though the elements checked below end at their default colours,
  // such as 0xF0F0F0 for 240,240,240.
  EXPECT_TRUE(skin_colors_read(ini_of(text), 0));
  EXPECT_EQ(text_store().texts[kSkinWindowBackground], "240,240,240");
  EXPECT_EQ(text_store().texts[kSkinScrollFG], "53,53,53");
  EXPECT_EQ(text_store().texts[kSkinWindowText], "0,0,0") << "black by default stays black";
  EXPECT_FALSE(heard().problems.empty());

  // 67 black elements are a skin, not a broken one.
  text_store().reset();
  int black = 0;
  text = "[Colors]\r\n";
  // Counts keyed elements only: the blank slots 58 and 59 are passed over, so the 67 black ones
  // are indexes 0 to 68.
  for (int i = 0; i < kSkinElementCount && black < 67; ++i) {
    const SkinColorRole* role = skin_color_role_get(i);
    if (!*role->key) continue;
    text += std::string(role->key) + "=0,0,0\r\n";
    ++black;
  }
  // The keys not yet in the text get 1,1,1, which is_plain_black does not take for black, so they
  // cannot push the number of black elements above 67.
  for (int i = 0; i < kSkinElementCount; ++i) {
    const SkinColorRole* role = skin_color_role_get(i);
    if (*role->key && text.find(std::string(role->key) + "=") == std::string::npos)
      text += std::string(role->key) + "=1,1,1\r\n";
  }
  skin_colors_read(ini_of(text), 0);
  EXPECT_EQ(text_store().texts[kSkinWindowBackground], "0,0,0");
}

TEST_F(SkinColors, SkinFilesCarryColoursAndSkinSettings) {
  start();
  // Set in the store alone, so the skin file can get this colour only through text_get.
  text_store().texts[kSkinDivider] = "7,8,9";
  String path = path_string(global_file("written.skin"));
  skin_file_write(path, true);
  std::string written = file_text(global_file("written.skin"));
  EXPECT_NE(written.find("Divider=7,8,9"), std::string::npos);
  EXPECT_NE(written.find("MenuBorderType="), std::string::npos) << "a skin setting";
  EXPECT_EQ(written.find("DNS_Port="), std::string::npos) << "not a skin setting";

  // Applying it elsewhere brings the colour back.
  text_store().reset();
  // The skin is given by its bare name and found in the global folder, which start() has moved
  // into the temporary tree.
  ASSERT_TRUE(skin_file_apply("written"));
  EXPECT_EQ(text_store().texts[kSkinDivider], "7,8,9");
  // Applying a skin also saves it: settings.ini holds the colour without a call of
  // skin_colors_write here.
  EXPECT_EQ(line_of(user_file("settings.ini"), "Divider"), "Divider=7,8,9");

  // The system colours replace the elements that follow one.
  skin_system_colors_apply();
  EXPECT_EQ(text_store().texts[kSkinHighlightBackground], skin_test_rgb_text(GetSysColor(COLOR_HIGHLIGHT)));
  // Divider has no system colour, so it keeps the value the skin gave it.
  EXPECT_EQ(text_store().texts[kSkinDivider], "7,8,9");
}

}  // namespace

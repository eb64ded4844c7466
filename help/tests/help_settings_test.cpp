// The viewer's companion settings (.kpxd) in the user's data: defaults,
// a round trip, favourites kept per document, and the parts left out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "draw/tw_canvas.h"
#include "help/viewer/tw_help_navigator.h"
#include "platform/tests/temp_tree.h"

namespace {

// Exercises saving and loading of viewer settings on real files, in a temporary tree that stands
// in for the user's configuration and data folders. SetUp points both environment variables at the
// tree before a test asks for a companion path, and TearDown puts the old values back. The tests
// save through one object and load through a fresh one, so a value that matches must have come
// from disk.
class HelpSettings : public FileTempTree {
 protected:
  void SetUp() override {
    FileTempTree::SetUp();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* old = std::getenv(name);
      // An unset variable is stored as an empty string, which TearDown takes as the sign to unset
      // it again.
      saved_.push_back({name, old ? old : ""});
      setenv(name, root_.c_str(), 1);
    }
    ASSERT_TRUE(canvas.memory_dc_create_screen());
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    FileTempTree::TearDown();
  }
  // Widens byte by byte, so names given here must be plain ASCII.
  String wide(const std::string& name) const { return wide_string(wpath(std::u16string(name.begin(), name.end()))); }
  std::vector<std::pair<std::string, std::string>> saved_;
  Canvas canvas;
};

TEST_F(HelpSettings, FavouritesAndSettingsAreKeptPerDocument) {
  std::ofstream(path("guide.kpx"), std::ios::binary)
      << "\\topic\"\" \\toc\"Alpha\" A.\r\n\\topic\"\" \\toc\"Beta\" B.\r\n";
  HelpNavigator n;
  n.document.canvas = &canvas;
  ASSERT_TRUE(n.open_document(wide("guide.kpx")));
  std::string companion = utf8(std::u16string(n.companion_path().w_str(), n.companion_path().length_wide()));
  // The last 11 characters are the backslash, "guide" and ".kpxd" (1 + 5 + 5), so only the
  // extension differs from the document's name.
  EXPECT_EQ(companion.substr(companion.size() - 11), "\\guide.kpxd");
  EXPECT_EQ(companion.rfind(utf8(wroot_), 0), 0u) << "in the user's data: " << companion;
  n.settings_load();
  EXPECT_EQ(n.settings.printer.numbering_position, 5);
  EXPECT_EQ(std::string(n.settings.printer.hardlink_format.c_str()), "(page ?)");
  EXPECT_TRUE(n.settings.search_hilited);

  // Beta is added before Alpha, yet the list below reads Alpha, Beta: favourites don't come back
  // in the order they were added.
  ASSERT_TRUE(n.topic_show(2, HelpGo::None));
  ASSERT_TRUE(n.favourite_add(nullptr));
  ASSERT_TRUE(n.topic_show(1, HelpGo::None));
  ASSERT_TRUE(n.favourite_add(nullptr));
  n.settings.selection_mode = 2;
  n.settings.printer.margin_left = 0.75;
  // The leading space is deliberate: it must survive the round trip.
  n.settings.printer.numbering_format = String(" Page ? of the guide");
  ASSERT_TRUE(n.settings_save());

  HelpNavigator again;
  again.document.canvas = &canvas;
  ASSERT_TRUE(again.open_document(wide("guide.kpx")));
  again.settings_load();
  ASSERT_EQ(again.favourites().size(), 2u);
  EXPECT_EQ(std::string(again.favourites()[0].c_str()), "Alpha");
  EXPECT_EQ(std::string(again.favourites()[1].c_str()), "Beta");
  EXPECT_EQ(again.settings.selection_mode, 2);
  EXPECT_DOUBLE_EQ(again.settings.printer.margin_left, 0.75);
  EXPECT_EQ(std::string(again.settings.printer.numbering_format.c_str()), " Page ? of the guide");

  // Without printing the "Printer" section is neither read nor written.
  again.settings_parts = HelpSettingsParts::PrintingDisabled;
  again.settings_load();
  // The file holds 0.75 and so did the settings before this load, so 0.25 shows that a skipped
  // section falls back to its default rather than keeping the earlier value.
  EXPECT_DOUBLE_EQ(again.settings.printer.margin_left, 0.25);
}

// The view's font-size step under General/Doc_FS comes back within the
// steps' range (Tiny -2 .. Huge 3).
TEST_F(HelpSettings, TheFontSizeStepComesBackWithinItsRange) {
  const String companion = help_companion_path(wide("sized.kpx"));
  ASSERT_GT(companion.length_wide(), 0);
  const struct {
    int stored;
    // Values beyond either end are pulled to the nearest step, 7 to 3 and -5 to -2, while saving
    // them still succeeds.
    int read;
  } cases[] = {{2, 2}, {-1, -1}, {7, 3}, {-5, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    HelpViewerSettings s;
    s.font_size_step = c.stored;
    ASSERT_TRUE(help_settings_save(companion, s, HelpSettingsParts::All));
    HelpViewerSettings back;
    help_settings_load(companion, &back, HelpSettingsParts::All);
    EXPECT_EQ(back.font_size_step, c.read);
  }
}

TEST_F(HelpSettings, NoCompanionFileForANameThatCannotBeOne) {
  // Nothing stands before the extension, so the path comes back empty.
  EXPECT_EQ(help_companion_path(wide_string(u"C:\\docs\\.kpxc")).length, 0);
  HelpViewerSettings s;
  s.selection_mode = 1;
  EXPECT_FALSE(help_settings_save(String(), s, HelpSettingsParts::All));
  help_settings_load(String(), &s, HelpSettingsParts::All);
  // Loading from an empty path leaves the caller's settings as they were.
  EXPECT_EQ(s.selection_mode, 1);
}

}  // namespace

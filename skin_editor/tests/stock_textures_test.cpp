// The stock textures: the program's own, decoded through the image door;
// the library's limits on another source; a skin surface naming a texture
// getting its picture; the usage report naming the elements that use one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "draw/tw_skin_surface.h"
#include "draw/tw_skin_table.h"
#include "skin_editor/textures/tw_stock_textures.h"
#include "skin_editor/textures/tw_texture_browser.h"
#include "skin_editor/tw_skin_editor.h"
#include "storage/tw_ini.h"
#include "storage/tw_config.h"
#include "storage/tw_skin_elements.h"
#include "window/tests/window_test_support.h"

namespace {

// Backing data for the fake texture source. Its callbacks capture nothing, so they read the one
// static instance through fake(), and a test changes what they answer by assigning to it. The
// values outlive a test, so each test sets what it relies on.
struct FakeSource {
  int32_t count = 0;
  std::vector<std::string> names;
  std::string bytes;
};
FakeSource& fake() {
  static FakeSource f;
  return f;
}
// Builds a source with all three entry points. An index without an entry in names reads "unnamed",
// so a count of 10000 needs no list of names. The data callback ignores the index: all textures
// share the same bytes, lent by pointer and valid only until fake().bytes changes.
StockTextureSource fake_source() {
  StockTextureSource s;
  s.count = [] { return fake().count; };
  s.name = [](int32_t i) {
    return i >= 0 && i < static_cast<int32_t>(fake().names.size()) ? fake().names[static_cast<size_t>(i)].c_str()
                                                                    : "unnamed";
  };
  s.data = [](int32_t, const uint8_t** bytes) {
    *bytes = reinterpret_cast<const uint8_t*>(fake().bytes.data());
    return static_cast<int32_t>(fake().bytes.size());
  };
  return s;
}

class StockTexturesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    skin_table_install();
    skin_colors_defaults_apply();
    skin_editor_install();
  }
  // Undoes the setup in reverse: the editor goes first, then the colours return to their defaults,
  // so that no surface a test has read stays in the skin table for the next one.
  void TearDown() override {
    skin_editor_uninstall();
    skin_colors_defaults_apply();
    WindowTest::TearDown();
  }
};

TEST_F(StockTexturesTest, TheProgramsOwnTexturesAreNamedAndDecode) {
  StockTextureLibrary& library = stock_texture_library();
  ASSERT_EQ(library.count(), 10);
  EXPECT_STREQ(library.name(0), "Brushed Metal");
  EXPECT_STREQ(library.name(9), "Slate");
  EXPECT_EQ(library.name(10), nullptr);
  EXPECT_EQ(library.name(-1), nullptr);
  for (int32_t i = 0; i < library.count(); ++i) {
    SCOPED_TRACE(library.name(i));
    // The surface names its picture only by image type and texture index; the load has to fill in
    // s.image from these.
    Surface s;
    s.itype = kSurfaceImageTile;
    s.stock = i;
    ASSERT_TRUE(skin_stock_picture_load(&s));
    EXPECT_EQ(s.image->pixels.width, 64);
    EXPECT_EQ(std::abs(s.image->pixels.height), 64);  // top-down rows: a negative height
  }
  // Starts with text in it, so the check below shows that a failed read empties the string and
  // doesn't just leave it alone.
  String out("left over");
  EXPECT_FALSE(library.data(10, &out));
  EXPECT_TRUE(out.is_empty());
}

// A count outside the range is not clamped: 10001 gives 0 textures, not 10000. The load still
// returns true then; only a missing entry point makes it fail.
TEST_F(StockTexturesTest, ASourceCountsOnlyWithAllEntryPointsAndACountUpToTenThousand) {
  StockTextureLibrary library;
  struct Case {
    int32_t reported;
    int32_t used;
  };
  for (const Case& k : {Case{10000, 10000}, Case{10001, 0}, Case{0, 0}, Case{-3, 0}, Case{1, 1}}) {
    fake().count = k.reported;
    ASSERT_TRUE(library.load_source(fake_source()));
    EXPECT_EQ(library.count(), k.used) << k.reported;
  }
  // The library enters this loop holding a source with one texture, from the last case above. A
  // refused source must therefore also drop the one loaded before it, not keep it in use.
  for (int missing = 0; missing < 3; ++missing) {
    StockTextureSource s = fake_source();
    if (missing == 0) s.count = nullptr;
    if (missing == 1) s.name = nullptr;
    if (missing == 2) s.data = nullptr;
    fake().count = 5;
    EXPECT_FALSE(library.load_source(s));
    EXPECT_FALSE(library.is_loaded());
    EXPECT_EQ(library.count(), 0);
  }
  // A texture without bytes gives none, and a surface using it no picture.
  fake().count = 2;
  fake().bytes.clear();
  ASSERT_TRUE(library.load_source(fake_source()));
  String out("x");
  EXPECT_FALSE(library.data(1, &out));
  EXPECT_TRUE(out.is_empty());
  fake().bytes = "not an image";
  // skin_stock_picture_load takes no library, so the fake goes into the shared one. Index 1 is
  // within its count of 2 and has bytes, which leaves the decoding as the step that fails. Nothing
  // here puts the program's own textures back; later tests depend on the fixture's uninstall and
  // install for that.
  stock_texture_library().load_source(fake_source());
  Surface s;
  s.itype = kSurfaceImageTile;
  s.stock = 1;
  EXPECT_FALSE(skin_stock_picture_load(&s));
  EXPECT_EQ(s.image.get(), nullptr);
}

TEST_F(StockTexturesTest, SkinSurfacesNamingATextureGetItsPictureAndTheUsageReportNamesThem) {
  IniFile skin;
  // Texture 4 is used by two elements with different image types and texture 7 by one, while
  // texture 0 stays unused for the reports below.
  skin.parse(String("[Colors]\r\n"
                    "WindowBackground=200,210,220;itype=3;stock=4\r\n"
                    "TreeBackground=4,5,6;itype=2;stock=4\r\n"
                    "TableBackground=1,2,3;itype=1;stock=7\r\n"),
             0);
  skin_colors_read(skin, 0);
  const Surface* background = skin_element_get(kSkinWindowBackground);
  ASSERT_NE(background->image.get(), nullptr);
  EXPECT_EQ(background->itype, kSurfaceImageTile);
  EXPECT_EQ(background->image->pixels.width, 64);
  const std::string two = std::string(skin_role_name_get(kSkinWindowBackground)) + "\r\n" +
                          skin_role_name_get(kSkinTreeBackground) + "\r\n";
  // The element list runs in element order, whichever comes first there.
  const std::string listed = texture_usage_list(4).c_str();
  // Equal length plus both names found means that the list holds these two lines and nothing else,
  // in either order.
  EXPECT_EQ(listed.size(), two.size());
  EXPECT_NE(listed.find(std::string(skin_role_name_get(kSkinWindowBackground)) + "\r\n"), std::string::npos);
  EXPECT_NE(listed.find(std::string(skin_role_name_get(kSkinTreeBackground)) + "\r\n"), std::string::npos);
  EXPECT_EQ(std::string(texture_usage_list(7).c_str()), std::string(skin_role_name_get(kSkinTableBackground)) + "\r\n");
  EXPECT_TRUE(texture_usage_list(0).is_empty());

  // A texture nobody uses: a message; one in use: the report window, whose
  // message and list (the one above) the box hook sees headless.
  boxes_seen().clear();
  // Texture 0 gives the first box and texture 4 the second; the checks below rely on this order.
  texture_usage_report(nullptr, 0);
  texture_usage_report(nullptr, 4);
  ASSERT_EQ(boxes_seen().size(), 2u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Texture Usage");
  EXPECT_EQ(boxes_seen()[0].text, u"No skin elements are using the texture \"Brushed Metal\".");
  EXPECT_EQ(boxes_seen()[1].caption, u"Texture Usage");
  EXPECT_EQ(boxes_seen()[1].text,
            u"The following skin elements use the texture \"Brick\".\r\n\r\n" +
                std::u16string(listed.begin(), listed.end()));
  // An index the library does not have reports nothing.
  texture_usage_report(nullptr, 99);
  EXPECT_EQ(boxes_seen().size(), 2u);
}

TEST_F(StockTexturesTest, ASkinReadBeforeTheEditorIsInstalledGetsItsTexturesAtInstallation) {
  // The fixture has already installed the editor, so it is taken out again to read the skin
  // without any textures.
  skin_editor_uninstall();
  // The settings file's window background names texture 2.
  ASSERT_TRUE(ini_string_set("Colors", "WindowBackground", "200,210,220;itype=3;stock=2", settings_ini_path_get()));
  ASSERT_TRUE(skin_colors_reload());
  // No textures yet: the colours only.
  EXPECT_EQ(skin_element_get(kSkinWindowBackground)->itype, kSurfaceImageNone);
  // Nothing reloads the skin between the check above and the ones below, so the installation
  // itself must turn the surface from no image into a tiled one with its picture.
  skin_editor_install();
  const Surface* background = skin_element_get(kSkinWindowBackground);
  EXPECT_EQ(background->itype, kSurfaceImageTile);
  EXPECT_EQ(background->stock, 2);
  ASSERT_NE(background->image.get(), nullptr);
  EXPECT_EQ(background->image->pixels.width, 64);
}

}  // namespace

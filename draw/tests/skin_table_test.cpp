// The live skin: the surfaces the skin files are read into, with their
// images.
#include <gtest/gtest.h>

#include <string>

#include "draw/tests/draw_test_support.h"
#include "draw/tw_image.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_skin_table.h"
#include "platform/tests/temp_tree.h"
#include "storage/tw_ini.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_path.h"

namespace {

IniFile skin_table_ini(const std::string& text) {
  IniFile file;
  file.parse(String(text.c_str()), 0);
  return file;
}

// The index must lie inside the table: `skin_element_get` gives null for one outside it, and the
// result is dereferenced here unchecked.
std::string skin_table_text(int element) {
  String text;
  skin_element_get(element)->format(&text);
  return std::string(text.c_str());
}

// The skin table and the global folder are reached through free functions, not through a fixture
// member, so what one test writes stays there for the next. That is why both ends of a test put
// the colours back. The global folder points at the test's own temporary tree, so an image named
// by file name alone in a skin text is looked for there.
class SkinTable : public FileTempTree {
 protected:
  // The base class runs first because `wroot_` belongs to the tree it sets up; the wide path is
  // then turned into the form `global_folder_set` takes.
  void SetUp() override {
    FileTempTree::SetUp();
    skin_table_install();
    skin_colors_defaults_apply();
    String wide;
    wide.assign_wide(wroot_.c_str());
    String folder;
    path_from_wide(wide, &folder);
    global_folder_set(folder);
  }
  // The table and the folder are reset while the tree still stands, and the base class goes last.
  void TearDown() override {
    skin_colors_defaults_apply();
    global_folder_set(String());
    FileTempTree::TearDown();
  }
};

TEST_F(SkinTable, ElementsStartAsTheirDefaultColours) {
  EXPECT_TRUE(skin_element_get(kSkinScrollFG)->is_solid_color(Color::from_rgb(53, 53, 53)));
  EXPECT_EQ(skin_element_color_get(kSkinDefaultButtonBorder), Color::from_rgb(120, 160, 220));
  // One below the first index and one past the last: valid elements run from 0 to
  // `kSkinElementCount` - 1.
  EXPECT_EQ(skin_element_get(-1), nullptr);
  EXPECT_EQ(skin_element_get(kSkinElementCount), nullptr);
  // `out` starts with a recognisable value, so a write made by the failing lookup would show.
  Color out = Color::from_rgb(1, 2, 3);
  EXPECT_FALSE(skin_color_get(&out, 91));
  EXPECT_EQ(out, Color::from_rgb(1, 2, 3)) << "untouched";
  EXPECT_TRUE(skin_element_color_get(200).is_none());
  skin_color_set(200, Color::from_rgb(1, 1, 1));  // nothing happens
  skin_color_set(kSkinDivider, Color::from_rgb(9, 8, 7));
  EXPECT_EQ(skin_element_color_get(kSkinDivider), Color::from_rgb(9, 8, 7));
}

TEST_F(SkinTable, SurfacesReadBackAsTheTextTheyCameFrom) {
  const std::string gradient = "218,226,236;ctype=9;color2='209,218,231';color3='201,212,227';color4='168,185,208'";
  IniFile file = skin_table_ini("[Colors]\r\nButtonBackground=" + gradient + "\r\nDivider=10,20,30\r\n");
  // True means that some element changed. Line for line the same text read again at the end gives
  // false, so a caller can tell whether anything needs repainting.
  EXPECT_TRUE(skin_colors_read(file, 0));
  EXPECT_EQ(skin_element_get(kSkinButtonBackground)->ctype, kSurfaceSplitHorizontal);
  // The gradient string is spelled exactly as `format` writes it, in field order and quoting,
  // since it is both the input and the expected output.
  EXPECT_EQ(skin_table_text(kSkinButtonBackground), gradient);
  EXPECT_EQ(skin_table_text(kSkinDivider), "10,20,30");
  // The colour of a gradient is the average of its colours.
  EXPECT_EQ(skin_element_color_get(kSkinButtonBackground), skin_element_get(kSkinButtonBackground)->average_color());
  EXPECT_FALSE(skin_colors_read(file, 0)) << "the same text is no change";
}

TEST_F(SkinTable, ImagesComeFromTheGlobalFolderOrAreDropped) {
  Bitmap tile = bitmap_made(4, 4, 24, [](int x, int y) { return Color::from_rgb(x * 60, y * 60, 90).word(); });
  std::u16string file = wpath(u"tile.png");
  ASSERT_TRUE(picture_save_file(file.c_str(), tile, 0, 0));
  // Three outcomes in one text: an image that exists, a file that does not, and a stock number.
  // The first uses itype 3, which is read back below as `kSurfaceImageTile`.
  IniFile skin = skin_table_ini(
      "[Colors]\r\n"
      "WindowBackground=200,210,220;itype=3;imagefile='tile.png'\r\n"
      "TableBackground=1,2,3;itype=1;imagefile='missing.png'\r\n"
      "TreeBackground=4,5,6;itype=2;stock=3\r\n");
  skin_colors_read(skin, 0);
  const Surface* background = skin_element_get(kSkinWindowBackground);
  ASSERT_NE(background->image.get(), nullptr);
  EXPECT_EQ(background->image->pixels.width, 4);
  EXPECT_EQ(background->itype, kSurfaceImageTile);
  // A missing file or a stock texture (whose library is not loaded) leaves
  // the colours only.
  for (int element : {int{kSkinTableBackground}, int{kSkinTreeBackground}}) {
    const Surface* s = skin_element_get(element);
    EXPECT_EQ(s->image.get(), nullptr) << element;
    EXPECT_EQ(s->itype, kSurfaceImageNone) << element;
  }
  // The dropped image leaves neither an itype nor an imagefile field behind, so the text shrinks
  // to the plain colour.
  EXPECT_EQ(skin_table_text(kSkinTableBackground), "1,2,3");
  // Back to the defaults, the image goes too.
  skin_colors_defaults_apply();
  EXPECT_EQ(skin_element_get(kSkinWindowBackground)->image.get(), nullptr);
  EXPECT_TRUE(skin_element_get(kSkinWindowBackground)->is_solid_color(Color::from_rgb(240, 240, 240)));
}

}  // namespace

// The path bar headless: a path split into arrows and layers and joined
// back (names with blanks, a newline and bytes that are no UTF-8, in the
// program's escaped form), the paths of pressed layers and chosen
// alternatives, the lists of the arrows, the linked editbox; and the file
// picker's bar opening the folder chosen on it.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "controls/tests/controls_test_support.h"
#include "core/tw_codepage_convert.h"
#include "tools/pickers/tw_file_picker.h"
#include "tools/pickers/tw_path_bar.h"
#include "tools/tests/path_box_test_support.h"

namespace {

std::vector<String> texts(std::initializer_list<std::u16string> list) {
  std::vector<String> out;
  for (const std::u16string& s : list) out.push_back(pb_wide(s));
  return out;
}

TEST(PathBarTest, SplitsAndJoinsPathsWithAnyName) {
  // U+F00A is a newline in a name, U+F0FF a byte that is no UTF-8, as the
  // program's paths carry them.
  const std::u16string odd = u"new\uF00Aline";
  const std::u16string bad = u"bad\uF0FFbyte";
  struct Case {
    std::u16string path;
    std::vector<std::u16string> layers;
    std::u16string joined;  // the path of the last layer
  } cases[] = {
      {u"\\home\\ann\\My Site", {u"home", u"ann", u"My Site"}, u"\\home\\ann\\My Site"},
      {u"\\" + odd + u"\\" + bad, {odd, bad}, u"\\" + odd + u"\\" + bad},
      {u"\\\\double\\\\separators\\", {u"double", u"separators"}, u"\\double\\separators"},
      {u"\\", {}, u""},
      {u"", {}, u""},
  };
  for (const Case& c : cases) {
    PathBarControl bar;
    bar.path_show(pb_wide(c.path));
    ASSERT_EQ(bar.layer_count(), static_cast<int>(c.layers.size())) << c.path.size();
    EXPECT_EQ(bar.item_count(), 2 * bar.layer_count());
    for (int i = 0; i < bar.layer_count(); ++i) {
      EXPECT_EQ(pb_units(bar.layer_text(i)), c.layers[static_cast<size_t>(i)]);
      EXPECT_EQ(bar.item_get(2 * i)->icon, kPathBarArrowClosed);
    }
    EXPECT_EQ(pb_units(bar.path_to(bar.layer_count() - 1)), c.joined);
    std::string diagnostics = bar.diagnostics_text().c_str();
    EXPECT_EQ(diagnostics, "Layers=" + std::to_string(c.layers.size()) + "\r\nButtons=" +
                               std::to_string(2 * c.layers.size()) + "\r\n");
  }
}

TEST(PathBarTest, ArrowsOfferTheirChoicesAndAChoiceBuildsThePath) {
  PathBarControl bar;
  Editbox linked;
  bar.linked_editbox = &linked;
  bar.arrow_add();
  bar.layer_add(pb_wide(u"home"));
  bar.arrow_add();
  bar.layer_add(pb_wide(u"ann"));
  bar.arrow_add();
  bar.choices = {texts({u"etc", u"home", u"usr"}), texts({u"ann", u"bob", u"new\uF00Aline"}), {}};
  // The first arrow opens its list with the next layer's text marked.
  bar.dropdown_open(0);
  EXPECT_EQ(bar.open_arrow(), 0);
  EXPECT_EQ(bar.open_layer(), 0);
  EXPECT_EQ(bar.open_selected(), 1);
  EXPECT_EQ(bar.item_get(0)->icon, kPathBarArrowOpen);
  // A second arrow closes the first before it opens.
  bar.dropdown_open(2);
  EXPECT_EQ(bar.item_get(0)->icon, kPathBarArrowClosed);
  EXPECT_EQ(bar.open_arrow(), 2);
  EXPECT_EQ(bar.open_selected(), 0);
  // A choice follows the layers up to and including the open one: the
  // third alternative under the second arrow comes after both layers,
  // under the first arrow after the first layer.
  bar.choice_take(2);
  EXPECT_EQ(bar.open_arrow(), -1);
  String text;
  linked.text_get_wide(text);
  EXPECT_EQ(pb_units(text), u"\\home\\ann\\new\uF00Aline");
  bar.dropdown_open(0);
  bar.choice_take(2);
  linked.text_get_wide(text);
  EXPECT_EQ(pb_units(text), u"\\home\\usr");
  // An arrow whose list is empty opens nothing; a layer is no arrow.
  bar.dropdown_open(4);
  EXPECT_EQ(bar.open_arrow(), -1);
  bar.dropdown_open(1);
  EXPECT_EQ(bar.open_arrow(), -1);
  // Pressing a layer chooses the path up to it.
  bar.owner_notices().notice_button_clicked(bar.item_get(3));
  linked.text_get_wide(text);
  EXPECT_EQ(pb_units(text), u"\\home\\ann");
  // Reset empties everything.
  bar.clear();
  EXPECT_EQ(bar.item_count(), 0);
  EXPECT_TRUE(bar.choices.empty());
}

class PickerPathBarTest : public WindowTest {};

TEST_F(PickerPathBarTest, TheFilePickersBarShowsTheFolderAndOpensAChoice) {
  const std::string tree = root_ + "/bar";
  std::filesystem::create_directories(tree + "/one/deeper");
  std::filesystem::create_directories(tree + "/two words");
  static std::u16string shown_layer, opened;
  static std::vector<std::u16string> offered;
  static std::u16string start;
  start = pb_drive(tree + "/one");
  file_picker_window_hook_set([](FilePicker& p) {
    controls_pump();
    FolderPathBar* bar = p.path_bar;
    shown_layer = pb_units(bar->layer_text(bar->layer_count() - 1));
    // The arrow before the last layer offers its siblings.
    const int arrow = 2 * (bar->layer_count() - 1);
    offered.clear();
    for (const String& s : bar->choices[static_cast<size_t>(arrow / 2)]) offered.push_back(pb_units(s));
    bar->dropdown_open(arrow);
    bar->choice_take(1);
    controls_pump();
    opened = pb_units(p.tree->path_get());
    p.command_message(11022, 0);
  });
  String path = pb_wide(start + u"\\");
  EXPECT_FALSE(file_picker_run_wide(nullptr, &path, nullptr, FilePickerFlag::Wide));
  file_picker_window_hook_set(nullptr);
  EXPECT_EQ(shown_layer, u"one");
  EXPECT_EQ(offered, (std::vector<std::u16string>{u"one", u"two words"}));
  EXPECT_EQ(opened, pb_drive(tree + "/two words"));
}

}  // namespace

// The texture browser headless, answered by its test hook through its own
// routes (keys, clicks at points, commands): the items sorted by name, the
// texture given on opening checked and at the top of the group, letter keys
// scrolling, a double click choosing, Cancel and an unchecked OK choosing
// nothing.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/plain/tw_plain.h"
#include "controls/tests/input_test_support.h"
#include "skin_editor/textures/tw_stock_textures.h"
#include "skin_editor/textures/tw_texture_browser.h"
#include "skin_editor/tw_skin_editor.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"

namespace {

// 40 textures: "brick", "Alpha", "beta", then "Item 03" to "Item 39"; all
// show the program's brick picture.
struct Names {
  std::vector<std::string> names;
  String bytes;
};
Names& names() {
  static Names n;
  return n;
}

StockTextureSource named_source() {
  StockTextureSource s;
  s.count = [] { return static_cast<int32_t>(names().names.size()); };
  s.name = [](int32_t i) { return names().names[static_cast<size_t>(i)].c_str(); };
  s.data = [](int32_t, const uint8_t** bytes) {
    *bytes = reinterpret_cast<const uint8_t*>(names().bytes.c_str());
    return static_cast<int32_t>(names().bytes.length);
  };
  return s;
}

struct Seen {
  std::string title;
  int32_t checked = 0;
  std::vector<int32_t> positions;  // of textures 0, 1, 2, 39
  int top_gap = -1;                // the selected radio's distance below the group's top
  int32_t offset_before = -1, offset_after_b = -1, offset_after_z = -1;
  int beta_gap = -1;
  int32_t checked_after_keys = 0;
  std::vector<std::string> usage_labels;
  std::vector<std::u16string> usage_boxes;
};
Seen& seen() {
  static Seen s;
  return s;
}

int gap_below_top(StockTexturePicker& b, int32_t index) {
  const Rect& inner = b.group()->inner_rect_get();
  return b.options()[static_cast<size_t>(index)].radio->rect_get().top - inner.top;
}

class TextureBrowserTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    skin_editor_install();
    names() = Names();
    ASSERT_TRUE(stock_texture_library().data(4, &names().bytes));
    names().names = {"brick", "Alpha", "beta"};
    for (int i = 3; i < 40; ++i) {
      char text[16];
      std::snprintf(text, sizeof text, "Item %02d", i);
      names().names.push_back(text);
    }
    ASSERT_TRUE(stock_texture_library().load_source(named_source()));
    seen() = Seen();
  }
  void TearDown() override {
    texture_browser_test_hook_set(nullptr);
    skin_editor_uninstall();
    InputTest::TearDown();
  }
};

TEST_F(TextureBrowserTest, ItemsSortByNameAndTheOpeningTextureIsCheckedAtTheTop) {
  texture_browser_test_hook_set([](StockTexturePicker& b) {
    seen().title = b.window_identity().title.c_str();
    seen().checked = b.checked_index();
    for (int32_t i : {0, 1, 2, 39}) seen().positions.push_back(b.options()[static_cast<size_t>(i)].position);
    seen().top_gap = gap_below_top(b, 25);
    seen().offset_before = b.group()->members_offset_get();
    // B scrolls to "beta", which is near the end; Z does nothing.
    b.key_route('B', 0);
    seen().offset_after_b = b.group()->members_offset_get();
    seen().beta_gap = gap_below_top(b, 2);
    b.key_route('Z', 0);
    seen().offset_after_z = b.group()->members_offset_get();
    seen().checked_after_keys = b.checked_index();
    // Both parts of an item offer "Usage", which reports on the texture.
    for (Control* part : {static_cast<Control*>(b.options()[1].radio), static_cast<Control*>(b.options()[1].sample)}) {
      Menu menu;
      part->context_menu().build_all(menu, 1, Point(5, 5));
      for (int i = 0; i < menu.count(); ++i) {
        if (menu.at(i)->text.length) seen().usage_labels.push_back(menu.at(i)->text.c_str());
      }
    }
    boxes_seen().clear();
    b.options()[1].radio->command_run(kCommandTextureUsage, CommandRunFlag::None, 0);
    for (const BoxSeen& box : boxes_seen()) seen().usage_boxes.push_back(box.text);
    // A double click on the sample of texture 7 chooses it.
    b.option_reveal(7);
    const Rect& r = b.options()[7].sample->rect_get();
    const LPARAM at = static_cast<LPARAM>((((r.top + r.bottom) / 2) << 16) | ((r.left + r.right) / 2));
    const uint32_t t = input_test_now();
    b.button_message(0, true, MK_LBUTTON, at, t);
    b.button_message(0, false, 0, at, t + 40);
    b.button_message(0, true, MK_LBUTTON, at, t + 80);
    b.button_message(0, false, 0, at, t + 120);
  });
  EXPECT_EQ(texture_browser_run(&w, 25, "Window Background"), 7);
  EXPECT_EQ(seen().title, "Texture Browser - Window Background");
  EXPECT_EQ(seen().checked, 25);
  // "Alpha" first, the "Item" names, then "beta" and "brick".
  EXPECT_EQ(seen().positions, (std::vector<int32_t>{39, 0, 38, 37}));
  EXPECT_GT(seen().offset_before, 0);
  EXPECT_GE(seen().top_gap, 0);
  EXPECT_LT(seen().top_gap, 12);
  EXPECT_GT(seen().offset_after_b, seen().offset_before);
  EXPECT_GE(seen().beta_gap, 0);
  EXPECT_EQ(seen().offset_after_z, seen().offset_after_b);
  EXPECT_EQ(seen().checked_after_keys, 25);
  EXPECT_EQ(std::count(seen().usage_labels.begin(), seen().usage_labels.end(), "Usage"), 2);
  EXPECT_EQ(seen().usage_boxes, std::vector<std::u16string>{u"No skin elements are using the texture \"Alpha\"."});
}

TEST_F(TextureBrowserTest, CancelAndAnUncheckedOkChooseNothing) {
  struct Case {
    int32_t selected;
    int32_t command;
    const char* subtitle;
    int32_t expected;
    const char* title;
  };
  for (const Case& k : {Case{3, kCommandCancel, nullptr, -1, "Texture Browser"},
                        Case{-1, kCommandOk, "", INT_MIN, "Texture Browser"},
                        Case{12, kCommandOk, nullptr, 12, "Texture Browser"}}) {
    static int32_t command;
    command = k.command;
    texture_browser_test_hook_set([](StockTexturePicker& b) {
      seen().title = b.window_identity().title.c_str();
      b.command_send(command, 0);
    });
    EXPECT_EQ(texture_browser_run(&w, k.selected, k.subtitle), k.expected);
    EXPECT_EQ(seen().title, k.title);
  }
  // Closing stored the window's position under the browser's name.
  String position;
  EXPECT_TRUE(ini_string_get(&position, "StockTexturePicker", "WindowPosition", globals_ini_path_get()));
  // Without a hook, headless, the browser ends cancelled.
  texture_browser_test_hook_set(nullptr);
  EXPECT_EQ(texture_browser_run(&w, 3, nullptr), -1);
}

TEST_F(TextureBrowserTest, ALibraryWithoutTexturesShowsNoItems) {
  stock_texture_library().unload();
  texture_browser_test_hook_set([](StockTexturePicker& b) {
    seen().positions.push_back(static_cast<int32_t>(b.options().size()));
    b.command_send(kCommandOk, 0);
  });
  EXPECT_LT(texture_browser_run(&w, 0, nullptr), 0);
  EXPECT_EQ(seen().positions, std::vector<int32_t>{0});
}

}  // namespace

// The texture control on a real window, driven through the window's
// routes: the picture and its focus-mark colour, Browse from the keys, a
// press and the menu, a choice sending the control's command, Cancel and a
// disabled control changing nothing, and the layout text that builds one.
#include <algorithm>
#include <string>
#include <vector>

#include "controls/forms/tw_form_builder.h"
#include "controls/tests/input_test_support.h"
#include "skin_editor/textures/tw_stock_textures.h"
#include "skin_editor/textures/tw_texture_browser.h"
#include "skin_editor/textures/tw_texture_control.h"
#include "skin_editor/tw_skin_editor.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"

namespace {

// Stands in for the control's host: it keeps the id of each command sent to it, in order, and
// reports it as handled. The argument is not kept.
class CommandWindow : public InputWindow {
 public:
  std::vector<int32_t> commands;
  bool host_command_send(int32_t id, int32_t argument) override {
    commands.push_back(id);
    return true;
  }
};

// Shared between the tests and the browser hook, which is a plain function and cannot capture: a
// test sets the answer before browsing and reads the record afterwards.
struct Browsing {
  int runs = 0;
  std::vector<int32_t> opened_with;  // the checked texture on opening
  int32_t choose = -1;               // -1: Cancel
};
Browsing& browsing() {
  static Browsing b;
  return b;
}

// Answers each browser as it opens. The checked texture is noted before the answer can change it;
// a pick needs no OK after it.
void browser_answer(StockTexturePicker& b) {
  ++browsing().runs;
  browsing().opened_with.push_back(b.checked_index());
  if (browsing().choose < 0) {
    b.command_send(kCommandCancel, 0);
  } else {
    b.option_pick(browsing().choose, true);
  }
}

class TextureControlTest : public WindowTest {
 protected:
  // Held by pointer so that TearDown can destroy the window before the base fixture ends. It must
  // be declared before the reference, which is bound to it, and the reference is not usable after
  // the reset.
  std::unique_ptr<CommandWindow> window_ = std::make_unique<CommandWindow>();
  CommandWindow& w = *window_;
  TextureControl texture;

  void SetUp() override {
    WindowTest::SetUp();
    skin_editor_install();
    browsing() = Browsing();
    texture_browser_test_hook_set(browser_answer);
    ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
    w.frame_rect_set(Rect(100, 100, 499, 399), 1);
    texture.window_set(&w);
    texture.rect_set(Rect(10, 10, 10 + static_cast<Control&>(texture).natural_width_get(), 60));
    texture.display_set(true);
    texture.layout_apply();
  }
  void TearDown() override {
    texture_browser_test_hook_set(nullptr);
    // The control is a member and outlives the window, so it is detached before the window is
    // destroyed.
    texture.window_set(nullptr);
    window_.reset();
    skin_editor_uninstall();
    WindowTest::TearDown();
  }
  // Builds the context menu without showing it and collects the labels; entries without text are
  // skipped.
  std::vector<std::string> menu_labels() {
    Menu menu;
    texture.context_menu().build_all(menu, 1, Point(20, 20));
    std::vector<std::string> out;
    for (int i = 0; i < menu.count(); ++i) {
      if (menu.at(i)->text.length) out.push_back(menu.at(i)->text.c_str());
    }
    return out;
  }
};

TEST_F(TextureControlTest, TheFocusMarkIsLightOverADarkTextureAndDarkOverALightOne) {
  struct Case {
    int32_t index;  // 5 Carbon (dark), 7 Paper (light)
    int lightness;
  };
  for (const Case& k : {Case{5, 245}, Case{7, 50}}) {
    texture.texture_set(k.index);
    // Stops the test when no image was loaded, since the average colour compared below comes from
    // that image.
    ASSERT_NE(texture.surface_get().image.get(), nullptr) << k.index;
    EXPECT_EQ(texture.surface_get().stock, k.index);
    EXPECT_EQ(texture.picture_color_get(), texture.surface_get().image_average_color());
    EXPECT_EQ(texture.contrast_color_get().lightness(), k.lightness) << k.index;
  }
  // The picture area leaves the right end to the Browse button.
  EXPECT_TRUE(texture.browse_button.is_displayed());
  EXPECT_LT(texture.inner_rect_get().right, texture.browse_button.rect_get().left);
  EXPECT_EQ(texture.browse_button.rect_get().right, texture.rect_get().right);
}

TEST_F(TextureControlTest, KeysAPressTheMenuAndTheButtonBrowseAndAChoiceSendsTheCommand) {
  texture.command = 4321;
  texture.texture_set(2);
  // Cleared so that the counts below cover only commands sent by choices in the browser.
  w.commands.clear();
  // Keys are routed through the window, so the control needs the focus to receive them.
  ASSERT_TRUE(texture.focus_request());
  // Space chooses texture 6; Down then cancels.
  browsing().choose = 6;
  w.key_route(' ', 0);
  EXPECT_EQ(texture.texture_get(), 6);
  EXPECT_EQ(w.commands, std::vector<int32_t>{4321});
  browsing().choose = -1;
  w.key_route(kKeyDown, 0);
  // The cancelled browser leaves texture 6 in place and adds no second command.
  EXPECT_EQ(texture.texture_get(), 6);
  EXPECT_EQ(w.commands, std::vector<int32_t>{4321});
  // A press on the picture, then the menu's command.
  browsing().choose = 1;
  const Rect r = texture.inner_rect_get();
  // The point is packed with y in the high 16 bits and x in the low 16, here the middle of the
  // picture area.
  const LPARAM at = static_cast<LPARAM>((((r.top + r.bottom) / 2) << 16) | ((r.left + r.right) / 2));
  w.button_message(0, true, MK_LBUTTON, at, 5000);
  w.button_message(0, false, 0, at, 5050);
  EXPECT_EQ(texture.texture_get(), 1);
  browsing().choose = 9;
  const std::vector<std::string> labels = menu_labels();
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Browse\tSpacebar"), labels.end());
  texture.command_run(kCommandTextureBrowse, CommandRunFlag::None, 0);
  EXPECT_EQ(texture.texture_get(), 9);
  // A click on the Browse button.
  browsing().choose = 0;
  const Rect& b = texture.browse_button.rect_get();
  const LPARAM on_button = static_cast<LPARAM>((((b.top + b.bottom) / 2) << 16) | ((b.left + b.right) / 2));
  // The times are given by the test, not a clock: 8000 is 2950 after the last release, which keeps
  // this click apart from the one on the picture.
  w.button_message(0, true, MK_LBUTTON, on_button, 8000);
  w.button_message(0, false, 0, on_button, 8050);
  EXPECT_EQ(texture.texture_get(), 0);
  EXPECT_EQ(browsing().runs, 5);
  // Each browser opened on the value of the moment.
  EXPECT_EQ(browsing().opened_with, (std::vector<int32_t>{2, 6, 6, 1, 9}));
  EXPECT_EQ(w.commands, (std::vector<int32_t>{4321, 4321, 4321, 4321}));
  EXPECT_TRUE(texture.has_focus());
}

TEST_F(TextureControlTest, ADisabledControlOffersNoBrowseAndDoesNotBrowse) {
  // The answer would be texture 3, so a browser that opened after all would change the value from
  // 0 as well as the run count.
  browsing().choose = 3;
  texture.enable(false);
  const std::vector<std::string> labels = menu_labels();
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "Browse\tSpacebar"), labels.end());
  // The direct call and the key are both tried, as the control must refuse even when the call does
  // not come through the menu.
  texture.browse();
  w.key_route(' ', 0);
  EXPECT_EQ(browsing().runs, 0);
  EXPECT_EQ(texture.texture_get(), 0);
}

TEST_F(TextureControlTest, TheLayoutTextBuildsATextureControlOnceTheEditorIsInstalled) {
  FormBuilder form;
  ASSERT_TRUE(form.layout_parse("texture", nullptr, nullptr));
  auto* built = dynamic_cast<TextureControl*>(form.controls[0]);
  // The cast gives null for a control of another kind, so this must hold before the control is
  // used.
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->type(), ControlType::Texture);
  Var v;
  v.set_int(3);
  built->value_set(v);
  Var out;
  built->value_get(out);
  EXPECT_EQ(out.to_int64(), 3);
  skin_editor_uninstall();
  FormBuilder plain;
  ASSERT_TRUE(plain.layout_parse("texture", nullptr, nullptr));
  // With the editor uninstalled the same text still parses, but its first control is no longer a
  // texture control.
  EXPECT_EQ(dynamic_cast<TextureControl*>(plain.controls[0]), nullptr);
  // Installed again because TearDown uninstalls the editor once more.
  skin_editor_install();
}

}  // namespace

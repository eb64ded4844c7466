// The surface editor's own controls through the window's routes: the size
// box's "%" button and its increment button (the sample follows), the
// colour controls' context menus with their colour's commands, the label
// styles, a click on the sample redrawing its middle, and the position kept
// in "globals.ini"; the colour picker of a colour-only element named after
// the element.
#include <algorithm>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "draw/tw_skin_table.h"
#include "skin_editor/elements/tw_skin_element_controls.h"
#include "skin_editor/surface/tw_surface_editor.h"
#include "skin_editor/surface/tw_surface_parts.h"
#include "skin_editor/tests/editor_test_support.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "tools/color/tw_color_control.h"
#include "tools/pickers/tw_color_picker.h"
#include "window/tw_menu.h"
#include "window/tw_window_commands.h"

namespace {

std::string text_of(Editbox* box) {
  String wide;
  box->value_text_get(wide);
  return editor_narrow(wide);
}

// A press and release of the left button at the point, through the route.
void click_at(Window& w, int x, int y) {
  static uint32_t tick = 500000;
  tick += 1000;
  const LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x));
  w.button_message(0, true, MK_LBUTTON, at, tick);
  w.button_message(0, false, 0, at, tick + 10);
}

void press_on(Window& w, Control* c) {
  const Rect r = c->rect_get();
  click_at(w, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

ButtonControl* feature_button(Editbox* box, const char* caption) {
  for (ButtonControl* b : box->feature_buttons) {
    String text;
    b->text_get(text);
    if (std::string(text.c_str()) == caption) return b;
  }
  return nullptr;
}

class SurfaceEditorControlsTest : public EditorTest {
 protected:
  // Runs the editor on the surface text with the step while it is open.
  static void run_with(const char* text, void (*step)(SurfaceEditorWindow&)) {
    surface_editor_hook_set(step);
    Surface s;
    s.parse_text(String(text));
    SurfaceEditorWindow editor("Window Background");
    surface_editor_run(editor, nullptr, &s);
    surface_editor_hook_set(nullptr);
  }
};

struct PercentCase {
  const char* before;
  const char* after;
  int32_t width;
};
PercentCase g_percent;
bool g_percent_ran = false;

TEST_F(SurfaceEditorControlsTest, ThePercentButtonTogglesPixelsAndPercentageAndTheSampleFollows) {
  const PercentCase cases[] = {
      {"50", "50%", -50},
      {"50%", "50", 50},
      {"5%0%", "50", 50},
      {"150", "150%", -100},
  };
  for (const PercentCase& k : cases) {
    g_percent = k;
    g_percent_ran = false;
    run_with("1,2,3;itype=3;stock=0", [](SurfaceEditorWindow& e) {
      g_percent_ran = true;
      e.alter_width()->checked_set(true);
      e.controls_enable();
      e.width_box()->text_set(g_percent.before);
      ButtonControl* percent = feature_button(e.width_box(), "%");
      ASSERT_NE(percent, nullptr);
      ASSERT_FALSE(percent->rect_get().is_empty()) << "the % button has no place";
      press_on(e, percent);
      EXPECT_EQ(text_of(e.width_box()), g_percent.after) << g_percent.before;
      // The window heard of the edit: the sample has the new width.
      EXPECT_EQ(e.sample().width, g_percent.width) << g_percent.before;
      e.command_send(kCommandCancel, 0);
    });
    EXPECT_TRUE(g_percent_ran);
  }
}

TEST_F(SurfaceEditorControlsTest, TheIncrementButtonStepsTheSizeAndKeepsItsPercent) {
  static bool ran = false;
  run_with("1,2,3;itype=3;width=-50;stock=0", [](SurfaceEditorWindow& e) {
    ran = true;
    EXPECT_EQ(text_of(e.width_box()), "50%");
    EXPECT_EQ(e.width_box()->length_limit, 4);
    // The increment button is the first of the box's buttons, the "%"
    // button the last.
    ASSERT_GE(e.width_box()->feature_buttons.size(), 2u);
    ButtonControl* up = nullptr;
    for (ButtonControl* b : e.width_box()->feature_buttons) {
      if (b->commands.main == 11364) up = b;
    }
    ASSERT_NE(up, nullptr);
    press_on(e, up);
    EXPECT_EQ(text_of(e.width_box()), "51%");
    EXPECT_EQ(e.sample().width, -51);
    e.command_send(kCommandCancel, 0);
  });
  EXPECT_TRUE(ran);
}

TEST_F(SurfaceEditorControlsTest, EachColourControlsMenuHoldsItsColoursCommands) {
  // The context menu's texts against the submenu's: only the first entry
  // and colour 4's swap with colour 1 read differently.
  struct Case {
    int n;
    std::vector<std::string> context;
  };
  const Case cases[] = {
      {1,
       {"Set to image average", "Copy from color 2", "Copy from color 3", "Copy from color 4", "Swap with color 2",
        "Swap with color 3", "Swap with color 4"}},
      {4,
       {"Set to image average", "Copy from color 1", "Copy from color 2", "Copy from color 3", "Swap with color 1",
        "Swap with color 2", "Swap with color 3"}},
  };
  for (const Case& k : cases) {
    std::vector<std::string> got;
    for (const SurfaceColorMenuItem& item : surface_color_menu_items(k.n, true)) got.push_back(item.text);
    EXPECT_EQ(got, k.context) << k.n;
  }
  EXPECT_EQ(surface_color_menu_items(1, false).front().text, "Set to average image color");
  EXPECT_EQ(surface_color_menu_items(4, false)[4].text, "Swap from color 1");
  EXPECT_EQ(surface_color_menu_items(4, false)[4].command, 11355);

  // Colour 2's menu, opened on the control, runs "Swap with color 1" in
  // the editor.
  static bool ran = false;
  run_with("1,2,3;ctype=2;color2='4,5,6'", [](SurfaceEditorWindow& e) {
    ran = true;
    ColorControl* two = e.color(2);
    Menu menu;
    ASSERT_TRUE(two->context_menu().build_all(menu, 1, Point(5, 5)));
    std::vector<std::string> texts;
    for (int i = 0; i < menu.count(); ++i) {
      if (menu.at(i)->text.length) texts.push_back(menu.at(i)->text.c_str());
    }
    const auto start = std::find(texts.begin(), texts.end(), "Set to image average");
    ASSERT_LE(start + 7, texts.end());
    const std::vector<std::string> first(start, start + 7);
    EXPECT_EQ(first, (std::vector<std::string>{"Set to image average", "Copy from color 1", "Copy from color 3",
                                               "Copy from color 4", "Swap with color 1", "Swap with color 3",
                                               "Swap with color 4"}));
    // The colour control's own items follow.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Choose color\tSpacebar"), texts.end());
    // The chosen item runs as the control's command.
    two->command_run(11353, CommandRunFlag::None, 0);
    EXPECT_EQ(e.color(1)->color(), Color::from_rgb(4, 5, 6).word());
    EXPECT_EQ(e.color(2)->color(), Color::from_rgb(1, 2, 3).word());
    EXPECT_EQ(e.sample().color1.word(), Color::from_rgb(4, 5, 6).word());
    e.command_send(kCommandCancel, 0);
  });
  EXPECT_TRUE(ran);
}

TEST_F(SurfaceEditorControlsTest, LabelsTakeTheAlternativeStyleButYAndTheHeadingIsLarge) {
  SurfaceEditorWindow editor("Menu");
  std::vector<std::string> plain;
  bool heading = false;
  for (Control* c : editor.form.controls) {
    auto* t = dynamic_cast<TextControl*>(c);
    if (!t) continue;
    String wide;
    t->value_text_get(wide);
    const std::string text = editor_narrow(wide);
    if (text == "Surface Preview") {
      heading = true;
      EXPECT_EQ(t->text_style, 'a');
      EXPECT_DOUBLE_EQ(t->font_scale, 1.4);
    } else if (t->text_style != 'b') {
      plain.push_back(text);
    }
  }
  EXPECT_TRUE(heading);
  EXPECT_EQ(plain, std::vector<std::string>{"Y:"});
}

TEST_F(SurfaceEditorControlsTest, AClickOnTheSampleRedrawsItWithoutItsEdges) {
  static bool ran = false;
  run_with("10,20,30;ctype=2;color2='40,50,60'", [](SurfaceEditorWindow& e) {
    ran = true;
    SurfacePreview* sample = e.preview();
    const Rect r = sample->rect_get();
    ASSERT_GT(r.width(), 2 * SurfacePreview::kClickInset);
    ASSERT_GT(r.height(), 2 * SurfacePreview::kClickInset);
    UpdateWindow(e.hwnd());
    ValidateRect(e.hwnd(), nullptr);
    press_on(e, sample);
    RECT dirty{};
    ASSERT_TRUE(GetUpdateRect(e.hwnd(), &dirty, FALSE));
    const Rect inner = sample->click_redraw_rect();
    EXPECT_EQ(inner.left, r.left + SurfacePreview::kClickInset);
    EXPECT_EQ(inner.bottom, r.bottom - SurfacePreview::kClickInset);
    // Nothing outside the sample's middle waits to be painted.
    EXPECT_GE(dirty.left, inner.left);
    EXPECT_GE(dirty.top, inner.top);
    EXPECT_LE(dirty.right, inner.right + 1);
    EXPECT_LE(dirty.bottom, inner.bottom + 1);
    e.command_send(kCommandCancel, 0);
  });
  EXPECT_TRUE(ran);
}

TEST_F(SurfaceEditorControlsTest, ThePositionIsKeptUnderWindowPos) {
  run_with("1,2,3", [](SurfaceEditorWindow& e) { e.command_send(kCommandCancel, 0); });
  // At its default place the position is written empty; the key is there.
  String position;
  EXPECT_TRUE(ini_string_get(&position, "SurfaceEditorWindow", "WindowPos", globals_ini_path_get()));
  EXPECT_FALSE(ini_string_get(&position, "SurfaceEditorWindow", "WindowPosition", globals_ini_path_get()));
}

TEST_F(SurfaceEditorControlsTest, TheColourPickerOfAColourOnlyElementIsNamedAfterIt) {
  static std::string title;
  color_picker_window_hook_set([](ColorPicker& picker) {
    title = picker.window_identity().title.c_str();
    picker.command_message(kCommandCancel, 0);
  });
  open_with([&](InterfaceEditorWindow& w) {
    SkinElementList* list = w.element_list();
    list->focus_set(list->index_of_data(kSkinWindowText), Listbox::kReasonKey, ListFocusFlag::None);
    ASSERT_EQ(w.element_selected(), kSkinWindowText);
    w.command_send(kElementCommandEdit, 0);
  });
  color_picker_window_hook_set(nullptr);
  EXPECT_EQ(title, "Color Picker - Window Text");
}

}  // namespace

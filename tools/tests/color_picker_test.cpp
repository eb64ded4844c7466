// The colour picker headless: the RGB, HSL and HTML conversions as one
// table and over a seeded sample of colours, the undo history, the screen
// sampling states, the fields and commands driven through the window's
// routes, the settings kept in "globals.ini" across a close and a reopen,
// and the picker answering through its hooks (never waiting headless),
// opened by command 11302 and by the controls' colour service.
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/controls_test_support.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "system/tw_clipboard.h"
#include "tools/pickers/tw_color_picker.h"
#include "tools/tw_tools.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

Color rgb(int r, int g, int b) { return Color::from_rgb(r, g, b); }

std::string text_of(Editbox* box) {
  String text;
  box->text_get(text);
  return text.c_str();
}

// What the window hook does with the open picker; reset by each test.
std::function<void(ColorPicker&)>& picker_act() {
  static std::function<void(ColorPicker&)> act;
  return act;
}

class ColorPickerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    picker_act() = nullptr;
    color_picker_window_hook_set([](ColorPicker& picker) {
      if (picker_act()) picker_act()(picker);
    });
  }
  void TearDown() override {
    color_picker_window_hook_set(nullptr);
    color_pick_answer_hook_set(nullptr);
    picker_act() = nullptr;
    tools_uninstall();
    WindowTest::TearDown();
  }
  // Types the text into the control through the window's key route.
  static void type_into(ColorPicker& picker, Control* control, const std::string& text) {
    control->focus_request();
    picker.key_route('A', kKeyFlagCtrl);
    picker.key_route(kKeyDelete, 0);
    for (char c : text) picker.key_route(c, 0);
  }
  // A key of the picker's section in "globals.ini"; "-" when missing.
  static std::string picker_key(const char* key) {
    String value;
    if (!ini_string_get(&value, "ColorPicker", key, globals_ini_path_get())) return "-";
    return value.c_str();
  }
};

TEST(ColorConversions, RgbHslAndHtmlFormsOfColours) {
  struct Case {
    Color color;
    ColorHsl hsl;
    const char* html;
  };
  const Case cases[] = {
      {rgb(0, 0, 0), {0, 0, 0}, "000000"},
      {rgb(255, 255, 255), {0, 0, 255}, "FFFFFF"},
      {rgb(128, 128, 128), {0, 0, 128}, "808080"},
      {rgb(255, 0, 0), {0, 255, 128}, "FF0000"},
      {rgb(0, 255, 0), {85, 255, 128}, "00FF00"},
      {rgb(0, 0, 255), {170, 255, 128}, "0000FF"},
      {rgb(255, 255, 0), {43, 255, 128}, "FFFF00"},
      {rgb(255, 0, 255), {213, 255, 128}, "FF00FF"},
      {rgb(255, 128, 0), {21, 255, 128}, "FF8000"},
      {rgb(1, 2, 3), {149, 128, 2}, "010203"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(color_hsl_of(c.color), c.hsl);
    EXPECT_EQ(color_html_text(c.color), String(c.html));
    EXPECT_EQ(color_html_parse(String(c.html)), c.color);
    EXPECT_EQ(color_html_parse(String((std::string("#") + c.html).c_str())), c.color);
    EXPECT_EQ(color_of_hsl_keeping(c.hsl, c.color), c.color);
  }
  // Black and white come back exactly from their bytes.
  for (const Case& c : {cases[0], cases[1]}) EXPECT_EQ(color_of_hsl(c.hsl), c.color);
  // Lower case, blanks, the short form; texts that are no colour.
  EXPECT_EQ(color_html_parse(String(" #ff8000 ")), rgb(255, 128, 0));
  EXPECT_EQ(color_html_parse(String("#fa0")), rgb(255, 170, 0));
  EXPECT_TRUE(color_html_parse(String("")).is_none());
  EXPECT_TRUE(color_html_parse(String("#")).is_none());
  EXPECT_TRUE(color_html_parse(String("zz")).is_none());
  EXPECT_EQ(color_build_text(rgb(1, 2, 3)), String("RGB32_BUILD(1,2,3)"));
}

// Three bytes cannot name every colour: rebuilt from its bytes a colour
// stays within the bytes' steps, its luminosity within 1, and the picker
// keeps the colour itself when the fields are read back unchanged.
TEST(ColorConversions, SeededSampleRoundTripsThroughHsl) {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> byte(0, 255);
  int worst = 0;
  for (int i = 0; i < 200000; ++i) {
    Color c = rgb(byte(random), byte(random), byte(random));
    ColorHsl hsl = color_hsl_of(c);
    ASSERT_GE(hsl.hue, 0);
    ASSERT_LE(hsl.hue, 254);
    Color back = color_of_hsl(hsl);
    int d = std::max({std::abs(back.red - c.red), std::abs(back.green - c.green), std::abs(back.blue - c.blue)});
    worst = std::max(worst, d);
    ASSERT_LE(std::abs(color_hsl_of(back).luminosity - hsl.luminosity), 1) << c.word();
    ASSERT_EQ(color_of_hsl_keeping(hsl, c), c) << c.word();
  }
  EXPECT_LE(worst, 5);
  // The other way: bytes made into a colour read back within 1 (hue only
  // where the colour has one to speak of).
  for (int i = 0; i < 200000; ++i) {
    ColorHsl hsl{byte(random) % 255, byte(random), byte(random)};
    ColorHsl back = color_hsl_of(color_of_hsl(hsl));
    ASSERT_LE(std::abs(back.luminosity - hsl.luminosity), 1);
  }
}

TEST(ColorHistoryTest, KeepsTheLastHundredAndUndoCyclesBackwards) {
  ColorHistory history;
  history.push(Color::none());
  EXPECT_TRUE(history.empty());
  for (int i = 0; i <= ColorHistory::kLimit; ++i) history.push(rgb(i, 0, 0));
  ASSERT_EQ(history.entries().size(), 100u);
  EXPECT_EQ(history.entries().front(), rgb(1, 0, 0));
  EXPECT_EQ(history.entries().back(), rgb(100, 0, 0));
  history.push(rgb(100, 0, 0));  // the colour at the position: nothing
  EXPECT_EQ(history.entries().size(), 100u);

  // One colour: undo keeps it.
  ColorHistory one;
  one.push(rgb(9, 9, 9));
  EXPECT_EQ(one.undo(rgb(9, 9, 9)), rgb(9, 9, 9));

  // A, B, C with C current: B, A, then round to C and B again.
  ColorHistory abc;
  for (Color c : {rgb(1, 0, 0), rgb(2, 0, 0), rgb(3, 0, 0)}) abc.push(c);
  Color current = rgb(3, 0, 0);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    current = abc.undo(current);
    seen.push_back(current.red);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 3, 2, 1}));
  // A new colour after undoing to B drops what followed B (as a colour is
  // applied: the old one pushed, then the new one).
  ColorHistory branch;
  for (Color c : {rgb(1, 0, 0), rgb(2, 0, 0), rgb(3, 0, 0)}) branch.push(c);
  Color at = branch.undo(rgb(3, 0, 0));
  ASSERT_EQ(at, rgb(2, 0, 0));
  branch.push(at);
  branch.push(rgb(7, 0, 0));
  EXPECT_EQ(branch.entries(), (std::vector<Color>{rgb(1, 0, 0), rgb(2, 0, 0), rgb(7, 0, 0)}));
  EXPECT_TRUE(ColorHistory().undo(rgb(1, 1, 1)).is_none());
}

TEST(ColorSampling, OutsideOnlyWithTheOptionAndAPressPicks) {
  const Color start = rgb(10, 20, 30);
  const Color pixel = rgb(200, 100, 50);
  auto tick = [&](bool inside, bool down, bool option) {
    SampleTick t;
    t.inside = inside;
    t.button_down = down;
    t.foreground = true;
    t.sample_outside = option;
    t.pixel = inside ? Color::none() : pixel;
    return t;
  };
  // Without the option, moving out and pressing never changes the colour.
  ColorSampler off;
  for (const SampleTick& t : {tick(true, false, false), tick(false, false, false), tick(false, true, false),
                              tick(true, false, false)}) {
    EXPECT_FALSE(off.tick(t, start).apply());
  }
  // With it: outside shows the pixel without history, coming back restores.
  ColorSampler on;
  EXPECT_FALSE(on.tick(tick(true, false, true), start).apply());
  SampleAction shown = on.tick(tick(false, false, true), start);
  EXPECT_EQ(shown.color, pixel);
  EXPECT_FALSE(shown.with_history);
  SampleAction back = on.tick(tick(true, false, true), pixel);
  EXPECT_EQ(back.color, start);
  EXPECT_FALSE(back.with_history);
  // A press outside picks with history; back inside the picked colour stays.
  on.tick(tick(false, false, true), start);
  SampleAction picked = on.tick(tick(false, true, true), pixel);
  EXPECT_EQ(picked.color, pixel);
  EXPECT_TRUE(picked.with_history);
  EXPECT_EQ(on.mode, SampleMode::OutsidePressed);
  EXPECT_FALSE(on.tick(tick(false, false, true), pixel).apply());
  EXPECT_EQ(on.tick(tick(true, false, true), pixel).color, pixel);
  EXPECT_EQ(on.mode, SampleMode::Inside);
}

TEST_F(ColorPickerTest, ColourSetRefusesNoColourAndTheSameColourAndFillsTheFields) {
  ColorPicker picker;
  picker.color_set(rgb(255, 128, 0), false);
  EXPECT_EQ(text_of(picker.red), "255");
  EXPECT_EQ(text_of(picker.green), "128");
  EXPECT_EQ(text_of(picker.blue), "0");
  EXPECT_EQ(text_of(picker.hue), "21");
  EXPECT_EQ(text_of(picker.saturation), "255");
  EXPECT_EQ(text_of(picker.luminosity), "128");
  EXPECT_EQ(text_of(picker.html), "FF8000");
  EXPECT_EQ(picker.preview->color, rgb(255, 128, 0));
  const size_t entries = picker.history_get().entries().size();
  picker.color_set(Color::from_word(0x1000000), false);
  picker.color_set(rgb(255, 128, 0), false);
  EXPECT_EQ(picker.color_get(), rgb(255, 128, 0));
  EXPECT_EQ(picker.history_get().entries().size(), entries);
  // A named colour selects its entry in the common colours.
  picker.color_set(rgb(255, 0, 0), false);
  ASSERT_GE(picker.common->entry_focused(), 0);
  EXPECT_EQ(picker.common->list.entries[static_cast<size_t>(picker.common->entry_focused())].data, 0x0000FF);
  picker.color_set(rgb(1, 2, 3), false);
  EXPECT_EQ(picker.common->entry_focused(), -1);
}

TEST_F(ColorPickerTest, FieldsTypedThroughTheWindowChangeTheColour) {
  Color start = rgb(0, 0, 0);
  Color seen_html, seen_red, seen_lum, after_undo, pasted;
  std::string copied;
  bool accept_enabled = false;
  picker_act() = [&](ColorPicker& p) {
    accept_enabled = p.accept->is_enabled();
    type_into(p, p.html, "#ff8000");
    seen_html = p.color_get();
    type_into(p, p.red, "16");
    seen_red = p.color_get();
    type_into(p, p.luminosity, "64");
    seen_lum = p.color_get();
    // Undo goes back through what the history holds.
    p.command_message(11222, 0);
    after_undo = p.color_get();
    // The HTML field's Paste button takes a colour from the clipboard.
    clipboard_text_set(String("#102030"), 0, 0);
    for (ButtonControl* b : p.html->feature_buttons) {
      if (b->commands.main == kCommandColorPaste) b->command_run(b->commands.main, FlagWord<CommandRunFlag>(), 0);
    }
    pasted = p.color_get();
    // F6 copies the colour's build text.
    p.color_set(rgb(1, 2, 3), false);
    p.key_route(kKeyF6, 0);
    String text;
    clipboard_utf8_text_get(&text);
    copied = text.c_str();
    p.command_message(kCommandOk, 0);
  };
  EXPECT_TRUE(color_pick(nullptr, start, ColorPickerFlag::None));
  EXPECT_TRUE(accept_enabled);
  EXPECT_EQ(seen_html, rgb(255, 128, 0));
  EXPECT_EQ(seen_red, rgb(16, 128, 0));
  EXPECT_EQ(color_hsl_of(seen_lum).luminosity, 64);
  EXPECT_EQ(color_hsl_of(seen_lum).hue, color_hsl_of(seen_red).hue);
  EXPECT_EQ(after_undo, rgb(0, 0, 0));  // the start colour: the fields' edits made no history
  EXPECT_EQ(pasted, rgb(0x10, 0x20, 0x30));
  EXPECT_EQ(copied, "RGB32_BUILD(1,2,3)");
  EXPECT_EQ(start, rgb(1, 2, 3));
}

TEST_F(ColorPickerTest, MapPicksOnlyAfterTheQuietTimeAndDragsWithoutHistory) {
  picker_act() = [&](ColorPicker& p) {
    const int side = 100;
    const uint32_t now = p.opened_tick_get() + 100;
    EXPECT_FALSE(p.map_press(Point(0, 99), side, now));
    EXPECT_EQ(p.color_get(), rgb(9, 9, 9));
    ASSERT_TRUE(p.map_press(Point(0, 0), side, p.opened_tick_get() + kColorMapQuietMs));
    EXPECT_EQ(p.color_get(), rgb(255, 0, 0));
    EXPECT_FALSE(p.map_press(Point(100, 0), side, p.opened_tick_get() + kColorMapQuietMs));
    const size_t before = p.history_get().entries().size();
    p.map_drag(Point(99, 99), side);
    EXPECT_EQ(p.color_get(), rgb(128, 128, 128));
    EXPECT_EQ(p.history_get().entries().size(), before);
    p.map_release();
    EXPECT_EQ(p.history_get().entries().back(), rgb(128, 128, 128));
    p.command_message(kCommandCancel, 0);
  };
  Color colour = rgb(9, 9, 9);
  EXPECT_FALSE(color_pick(nullptr, colour, ColorPickerFlag::None));
  EXPECT_EQ(colour, rgb(9, 9, 9));
}

TEST_F(ColorPickerTest, SettingsSurviveCloseAndReopenAndAnUnopenedPickerSavesNothing) {
  { ColorPicker never_opened; never_opened.sample_outside_set(true); }
  EXPECT_EQ(picker_key("SampleOutside"), "-");
  EXPECT_EQ(picker_key("ClientX"), "-");

  bool loaded_default = true;
  picker_act() = [&](ColorPicker& p) {
    loaded_default = p.sample_outside_get();
    p.command_message(kCommandColorSampleOutside, 0);
    p.command_message(kCommandCancel, 0);
  };
  Color colour = rgb(1, 1, 1);
  color_pick(nullptr, colour, ColorPickerFlag::None);
  EXPECT_FALSE(loaded_default);
  EXPECT_EQ(picker_key("SampleOutside"), "1");
  EXPECT_GE(std::atoi(picker_key("ClientX").c_str()), 250);
  bool reloaded = false;
  picker_act() = [&](ColorPicker& p) {
    reloaded = p.sample_outside_get();
    p.command_message(kCommandCancel, 0);
  };
  color_pick(nullptr, colour, ColorPickerFlag::None);
  EXPECT_TRUE(reloaded);
}

TEST_F(ColorPickerTest, HeadlessItAnswersThroughItsHooksAndNeverWaits) {
  color_picker_window_hook_set(nullptr);
  Color colour = rgb(5, 6, 7);
  EXPECT_FALSE(color_pick(nullptr, colour, ColorPickerFlag::None));
  EXPECT_EQ(colour, rgb(5, 6, 7));
  color_pick_answer_hook_set([](WindowBase*, Color& c) {
    c = rgb(7, 8, 9);
    return true;
  });
  EXPECT_TRUE(color_pick(nullptr, colour, ColorPickerFlag::None));
  EXPECT_EQ(colour, rgb(7, 8, 9));
  color_pick_answer_hook_set(nullptr);

  // The controls' colour service, once the tools are installed.
  uint32_t word = rgb(1, 2, 3).word();
  bool accepted = true;
  EXPECT_EQ(control_services().color_pick(nullptr, word, accepted), ServiceResult::NotAvailable);
  tools_install();
  color_picker_window_hook_set([](ColorPicker& p) {
    EXPECT_EQ(p.color_get(), rgb(1, 2, 3));
    p.color_set(rgb(40, 50, 60), false);
    p.command_message(kCommandOk, 0);
  });
  EXPECT_EQ(control_services().color_pick(nullptr, word, accepted), ServiceResult::Done);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(word, rgb(40, 50, 60).word());
}

// Command 11302 opens the free-standing picker at black: Accept is off and
// refused, and it ends as cancelled.
TEST_F(ColorPickerTest, TheFrameworkCommandOpensTheToolPicker) {
  tools_install();
  WindowBase owner;
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  bool opened = false, accept_enabled = true, still_open_after_ok = false;
  Color start;
  picker_act() = [&](ColorPicker& p) {
    opened = true;
    start = p.color_get();
    accept_enabled = p.accept->is_enabled();
    p.command_message(kCommandOk, 0);
    still_open_after_ok = p.hwnd() != nullptr && !p.is_closing();
    p.command_message(kCommandCancel, 0);
  };
  owner.command_send(kCommandColourPicker, 0);
  EXPECT_TRUE(opened);
  EXPECT_EQ(start, rgb(0, 0, 0));
  EXPECT_FALSE(accept_enabled);
  EXPECT_TRUE(still_open_after_ok);
  EXPECT_TRUE(boxes_seen().empty());
  owner.close(CloseFlag::Forced);
}

}  // namespace

// The effect dialogs headless, answered by the test hook through the
// dialog's own controls and commands: the colour taken from the
// clipboard, the number boxes with their ranges and steps, OK applying and
// Cancel leaving the surface alone, "Adjust Colors" and "Average Color".
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/input_test_support.h"
#include "skin_editor/effects/tw_effect_dialogs.h"
#include "tools/color/tw_color_control.h"
#include "window/tests/window_test_access.h"
#include "window/tw_window_commands.h"

namespace {

// What the hook saw and what it does.
struct Script {
  // One entry is added for each dialog answered, so comparing with a list of one also proves that
  // the dialog opened exactly once.
  std::vector<std::string> titles;
  std::vector<uint32_t> start_colors;
  // One inner list for each dialog, with a text for each number box as it stood before the script
  // typed into it.
  std::vector<std::vector<std::string>> box_texts;
  // The "Average Color" test keeps the read-only state of its two text boxes here instead.
  std::vector<bool> close_disabled;
  std::vector<std::string> typed;  // typed into the boxes before OK
  uint32_t color = 0;              // chosen before OK (0: keep)
  bool ok = true;
  std::string html, rgb;
  // Starts as true, so the final check for a missing Cancel button can pass only if the hook ran
  // and looked for one.
  bool average_has_cancel = true;
};
// The hooks capture nothing, so they and the tests share their data through this one static
// object.
Script& script() {
  static Script s;
  return s;
}

std::string box_text(Control* c) {
  String out;
  c->text_get(out);
  return std::string(out.c_str(), out.length);
}

// Answers a lighting effect dialog. The title, colour, close state and box texts are recorded
// first, so that they show the dialog's starting state; only then are the script's texts and
// colour put in and OK or Cancel sent. The reference cast throws for any other kind of dialog, so
// the hook suits lighting effects only.
void answer_effect(Dialog& d) {
  auto& e = dynamic_cast<LightingEffectDialog&>(d);
  script().titles.push_back(std::string(d.window_identity().title.c_str()));
  script().start_colors.push_back(e.color_control()->color());
  script().close_disabled.push_back(WindowTestAccess::close_disabled_get(&d));
  std::vector<std::string> texts;
  for (int32_t i = 0; i < e.amount_box_count(); ++i) texts.push_back(box_text(e.amount_box(i)));
  script().box_texts.push_back(texts);
  // Ends at the shorter of the two lists: a script with one text fills the first box and leaves
  // the others at their starting numbers.
  for (size_t i = 0; i < script().typed.size() && static_cast<int32_t>(i) < e.amount_box_count(); ++i) {
    e.amount_box(static_cast<int32_t>(i))->text_set(script().typed[i].c_str());
  }
  if (script().color) e.color_control()->color_set(script().color, ColorSetFlag::None);
  // Sent last, since it ends the dialog and decides what lighting_effect_run returns.
  d.command_send(script().ok ? kCommandOk : kCommandCancel, 0);
}

class EffectDialogsTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    // The script is static and would otherwise carry one test's records and answers into the next.
    script() = Script();
  }
  void TearDown() override {
    // Removed so that a later dialog is not answered by this test's hook.
    effect_dialog_test_hook_set(nullptr);
    InputTest::TearDown();
  }
  void clipboard(const char16_t* text) {
    String wide;
    wide.assign_wide(text);
    ASSERT_TRUE(static_cast<ControlHost&>(w).host_clipboard_text_set(wide));
  }
};

TEST_F(EffectDialogsTest, EffectDialogsStartFromTheClipboardColourAndApplyOnOk) {
  effect_dialog_test_hook_set(answer_effect);
  struct Case {
    LightingEffect effect;
    const char* title;
    std::vector<std::string> initial;
  };
  const Case cases[] = {{LightingEffect::Cylinder, "Cylinder Effect", {"20"}},
                        {LightingEffect::Dome, "Dome Effect", {"25"}},
                        {LightingEffect::Pyramid, "Pyramid Effect", {"20"}},
                        {LightingEffect::Split, "Split Effect", {"20", "10", "30"}}};
  clipboard(u"10,20,30");
  const Color c = Color::from_rgb(10, 20, 30);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.title);
    // Cleared for each effect, because the comparisons below expect the records of a single
    // dialog.
    script() = Script();
    Surface s;
    s.set_solid_color(Color::from_rgb(1, 1, 1));
    ASSERT_TRUE(lighting_effect_run(&w, k.effect, &s));
    EXPECT_EQ(script().titles, std::vector<std::string>{k.title});
    EXPECT_EQ(script().start_colors, std::vector<uint32_t>{c.word()});
    EXPECT_EQ(script().box_texts, std::vector<std::vector<std::string>>{k.initial});
    EXPECT_EQ(script().close_disabled, std::vector<bool>{true});
    // The effect of the colour and the dialog's initial numbers.
    Surface expected;
    expected.set_solid_color(Color::from_rgb(1, 1, 1));
    lighting_effect_apply(&expected, k.effect, c, LightingAmounts{});
    // The dome's box starts at 25, not at the default amount, so the effect is applied again with
    // that number over the first result.
    if (k.effect == LightingEffect::Dome) lighting_effect_apply(&expected, k.effect, c, LightingAmounts{25, 0, 0});
    String a, b;
    // The surfaces are compared as text, which covers everything format writes and shows both
    // sides on a failure.
    s.format(&a);
    expected.format(&b);
    EXPECT_EQ(std::string(a.c_str()), std::string(b.c_str()));
  }
}

TEST_F(EffectDialogsTest, NumbersAreKeptInTheirRangesAndStepByFive) {
  effect_dialog_test_hook_set([](Dialog& d) {
    auto& e = dynamic_cast<LightingEffectDialog&>(d);
    Editbox* box = e.amount_box(0);
    // Stepped before answer_effect records the boxes, so the text kept here is the starting number
    // plus one step.
    ASSERT_TRUE(box->value_step_apply(box->value_step));
    script().box_texts.push_back({box_text(box)});
    // std::to_string writes a double with six decimals, hence the form "1.000000..255.000000" in
    // the expectation.
    script().box_texts.back().push_back(std::to_string(box->value_minimum) + ".." + std::to_string(box->value_maximum));
    answer_effect(d);
  });
  // The clipboard may also hold the "#" form: hexadecimal 64 is 100, so this is the same grey as
  // the colour below.
  clipboard(u"#646464");
  const Color grey = Color::from_rgb(100, 100, 100);
  {
    // 20 + 5; then 300 typed reads as 255, beyond the label's 99: white.
    script().typed = {"300"};
    Surface s;
    ASSERT_TRUE(lighting_effect_run(&w, LightingEffect::Cylinder, &s));
    EXPECT_EQ(script().box_texts[0], (std::vector<std::string>{"25", "1.000000..255.000000"}));
    EXPECT_EQ(s.color2, Color::from_rgb(255, 255, 255));
  }
  {
    // The dome's box takes negative numbers: a bowl.
    script() = Script();
    script().typed = {"-150"};
    Surface s;
    ASSERT_TRUE(lighting_effect_run(&w, LightingEffect::Dome, &s));
    EXPECT_EQ(script().box_texts[0], (std::vector<std::string>{"30", "-99.000000..99.000000"}));
    // The box starts at 25 and steps to 30; the typed -150 is then held at -99, which gives a
    // brightness factor of -99 * 0.0256 = -2.5344.
    EXPECT_EQ(s.color2, grey.brightness_adjusted(-99 * 0.0256));
  }
}

TEST_F(EffectDialogsTest, CancelAndAClipboardWithoutAColourChangeNothing) {
  effect_dialog_test_hook_set(answer_effect);
  clipboard(u"xyz");
  script().ok = false;
  // A colour is chosen before Cancel, so a dialog that wrote its controls back regardless would
  // change the surface and fail the comparison.
  script().color = Color::from_rgb(9, 9, 9).word();
  Surface s;
  s.set_solid_color(Color::from_rgb(1, 2, 3));
  String before;
  s.format(&before);
  EXPECT_FALSE(lighting_effect_run(&w, LightingEffect::Pyramid, &s));
  // "xyz" cannot be read as a colour, so the dialog starts from the colour word 0.
  EXPECT_EQ(script().start_colors, std::vector<uint32_t>{0u});
  String after;
  s.format(&after);
  EXPECT_EQ(std::string(after.c_str()), std::string(before.c_str()));
  // Without a hook, headless, the dialog ends cancelled.
  effect_dialog_test_hook_set(nullptr);
  EXPECT_FALSE(lighting_effect_run(&w, LightingEffect::Split, &s));
  EXPECT_FALSE(colors_adjust_run(&w, &s));
}

TEST_F(EffectDialogsTest, AdjustColorsScalesWhatIsChecked) {
  effect_dialog_test_hook_set([](Dialog& d) {
    auto& a = dynamic_cast<ColorsAdjustDialog&>(d);
    script().titles.push_back(std::string(d.window_identity().title.c_str()));
    script().box_texts.push_back({box_text(a.luminosity_box()), box_text(a.saturation_box())});
    // The step buttons move by 0.05, two decimals, and stop at 9.9.
    a.saturation_box()->value_step_apply(a.saturation_box()->value_step);
    // One step from 9.88 would be 9.93; the box holds it at its maximum and shows "9.90".
    a.luminosity_box()->text_set("9.88");
    a.luminosity_box()->value_step_apply(a.luminosity_box()->value_step);
    script().box_texts.push_back({box_text(a.luminosity_box()), box_text(a.saturation_box())});
    // Only luminosity is checked, so the colours must come out at half lightness with their
    // saturation untouched; the 0.1 below would show in the comparison if it were applied.
    a.luminosity_check()->checked_set(true);
    a.luminosity_box()->text_set("0.5");
    a.saturation_box()->text_set("0.1");  // not checked: not applied
    d.command_send(kCommandOk, 0);
  });
  Surface s;
  s.ctype = kSurfaceVerticalGradient;
  s.color1 = Color::from_rgb(200, 100, 50);
  s.color2 = Color::from_rgb(20, 60, 90);
  // A copy, because the run changes the surface in place and the expected colours are worked out
  // from the old ones.
  const Surface before = s;
  ASSERT_TRUE(colors_adjust_run(&w, &s));
  EXPECT_EQ(script().titles, std::vector<std::string>{"Adjust Colors"});
  // Luminosity comes first in each pair. The starting texts have one decimal; a step rewrites them
  // with two, as "1.05".
  EXPECT_EQ(script().box_texts[0], (std::vector<std::string>{"1.0", "1.0"}));
  EXPECT_EQ(script().box_texts[1], (std::vector<std::string>{"9.90", "1.05"}));
  EXPECT_EQ(s.color1, before.color1.lightness_scaled(0.5));
  EXPECT_EQ(s.color2, before.color2.lightness_scaled(0.5));
}

TEST_F(EffectDialogsTest, AverageColorShowsTheSurfacesAverageInBothTextForms) {
  effect_dialog_test_hook_set([](Dialog& d) {
    auto& a = dynamic_cast<AverageColorDialog&>(d);
    script().titles.push_back(std::string(d.window_identity().title.c_str()));
    script().start_colors.push_back(a.color_control()->color());
    script().html = box_text(a.html_box());
    script().rgb = box_text(a.rgb_box());
    script().close_disabled.push_back(a.html_box()->is_read_only() && a.rgb_box()->is_read_only());
    bool cancel = false;
    // control_at gives null past the last control, which ends the loop.
    for (int32_t i = 0; Control* c = d.form.control_at(i); ++i) {
      if (box_text(c) == "Cancel") cancel = true;
    }
    script().average_has_cancel = cancel;
    d.command_send(kCommandOk, 0);
  });
  // A triple gradient: colours 2 and 3 weigh twice; the image is left out.
  Surface s;
  s.ctype = kSurfaceTripleHorizontal;
  // With weights 1, 2, 2, 1 the sum is divided by 6: red 2 * 60 / 6 = 20, green 2 * 120 / 6 = 40,
  // blue 240 / 6 = 40.
  s.color1 = Color::from_rgb(0, 0, 0);
  s.color2 = Color::from_rgb(60, 0, 0);
  s.color3 = Color::from_rgb(0, 120, 0);
  s.color4 = Color::from_rgb(0, 0, 240);
  s.itype = kSurfaceImageStretch;
  s.image_create()->pixels.create(2, 2, 24);
  // The report returns nothing, so what it showed is known only from what the hook recorded.
  average_color_report(&w, s);
  EXPECT_EQ(script().titles, std::vector<std::string>{"Average Color"});
  EXPECT_EQ(script().start_colors, std::vector<uint32_t>{Color::from_rgb(20, 40, 40).word()});
  // The same average in hexadecimal: 20 is 14 and 40 is 28.
  EXPECT_EQ(script().html, "#142828");
  EXPECT_EQ(script().rgb, "20,40,40");
  // In this test the entry means that both text boxes are read-only.
  EXPECT_EQ(script().close_disabled, std::vector<bool>{true});
  EXPECT_FALSE(script().average_has_cancel);
}

}  // namespace

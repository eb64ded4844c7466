// The surface editor headless: every colour type and image type loaded into
// the controls and built back to the same text form, the size texts both
// ways, the colour labels and enabling, the copy and swap commands, and
// "Edit" on a surface element of the editor's Skin branch confirmed through
// the editor's OK.
#include <string>

#include "draw/tw_skin_table.h"
#include "skin_editor/elements/tw_skin_element_controls.h"
#include "skin_editor/surface/tw_surface_editor.h"
#include "skin_editor/tests/editor_test_support.h"
#include "tools/color/tw_color_control.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "window/tw_window_commands.h"

namespace {

// Surfaces are compared as text, so a mismatch prints in readable form. The result is copied into
// a std::string because the local String is gone once this returns.
std::string surface_text_of(const Surface& s) {
  String text;
  s.format(&text);
  return text.c_str();
}

std::string label_of(TextControl* t) {
  String wide;
  t->value_text_get(wide);
  return editor_narrow(wide);
}

class SurfaceEditorTest : public EditorTest {};

TEST_F(SurfaceEditorTest, EverySurfaceTextLoadsAndBuildsBackUnchanged) {
  const char* texts[] = {
      "10,20,30",
      "10,20,30;ctype=2;color2='40,50,60'",
      "1,2,3;ctype=1;color2='4,5,6'",
      "1,2,3;ctype=3;color2='4,5,6';color3='7,8,9';color4='10,11,12'",
      "1,2,3;ctype=5;color2='4,5,6';color3='7,8,9'",
      "1,2,3;ctype=7;color2='4,5,6';color3='7,8,9';color4='10,11,12'",
      "1,2,3;ctype=9;color2='4,5,6';color3='7,8,9';color4='10,11,12'",
      "1,2,3;ctype=10;color2='4,5,6'",
      "1,2,3;ctype=11;color2='4,5,6';color3='7,8,9';color4='10,11,12'",
      "1,2,3;ctype=13;color2='4,5,6';color3='7,8,9'",
      "1,2,3;itype=3;width=-50;height=40;offsetx=3;offsety=4;offsetd=5;stock=2",
      "1,2,3;itype=2;widthf=1.5;stock=0;bright=0.5",
      "1,2,3;itype=1;imagefile='/tmp/no such image.png'",
  };
  for (const char* text : texts) {
    // A new window for each text, so a control the load forgets to set cannot pass on a value left
    // from the text before.
    Surface in;
    in.parse_text(String(text));
    SurfaceEditorWindow editor("Window Background");
    editor.surface_load(in);
    Surface out;
    editor.surface_build(&out);
    // The input is formatted too instead of being compared with the literal, so this checks the
    // round trip and not the spelling of the list above. The editor's sample must agree with the
    // built surface.
    EXPECT_EQ(surface_text_of(out), surface_text_of(in)) << text;
    EXPECT_EQ(surface_text_of(editor.sample()), surface_text_of(in)) << text;
  }
}

TEST_F(SurfaceEditorTest, SizeTextsReadAndWriteBothWays) {
  struct Case {
    const char* text;
    int32_t size;
    bool factor_set;
    float factor;
  };
  // Percentages become negative sizes and stop at -100, so "150%" gives the same size as "100%"
  // would. "0" and the empty text both mean unset. "2*" leaves the size unset and puts 2.0 in the
  // factor.
  const Case cases[] = {{"50%", -50, false, 1.0f}, {"150%", -100, false, 1.0f}, {"0", Surface::kUnset, false, 1.0f},
                        {"", Surface::kUnset, false, 1.0f}, {"2*", Surface::kUnset, true, 2.0f},
                        {"40", 40, false, 1.0f}};
  for (const Case& k : cases) {
    int32_t size = 0;
    bool set = false;
    float factor = 0;
    surface_size_parse(String(k.text), &size, &set, &factor);
    EXPECT_EQ(size, k.size) << k.text;
    EXPECT_EQ(set, k.factor_set) << k.text;
    // The factor counts only when the parse reports one; the 1.0f in the other rows is not
    // compared.
    if (set) {
      EXPECT_FLOAT_EQ(factor, k.factor) << k.text;
    }
  }
  // The way back: -25 is written as "25%", a set factor is written with a star, and an unset size
  // without a factor gives an empty text.
  EXPECT_STREQ(surface_size_text(-25, false, 1.0f).c_str(), "25%");
  EXPECT_STREQ(surface_size_text(Surface::kUnset, true, 1.5f).c_str(), "1.5*");
  EXPECT_STREQ(surface_size_text(40, false, 1.0f).c_str(), "40");
  EXPECT_STREQ(surface_size_text(Surface::kUnset, false, 1.0f).c_str(), "");
}

TEST_F(SurfaceEditorTest, LabelsEnablingAndTheCopyAndSwapCommandsFollowTheControls) {
  Surface in;
  in.parse_text(String("1,2,3;ctype=0"));
  SurfaceEditorWindow editor("Menu");
  editor.surface_load(in);
  EXPECT_EQ(label_of(editor.color_label(1)), "Color 1 (everywhere):");
  EXPECT_EQ(label_of(editor.color_label(2)), "Color 2 (unused):");
  EXPECT_FALSE(editor.color(2)->is_enabled());
  EXPECT_FALSE(editor.use_stock()->is_enabled());  // no image

  in.parse_text(String("1,2,3;ctype=7;color2='4,5,6';color3='7,8,9';color4='10,11,12';itype=3;stock=1"));
  // Loading into the same open editor must refresh labels and enabling as well as values: this
  // type uses all four colours, and the stock image enables the stock list but not the file path.
  editor.surface_load(in);
  EXPECT_EQ(label_of(editor.color_label(4)), "Color 4 (bottom):");
  EXPECT_TRUE(editor.color(4)->is_enabled());
  EXPECT_TRUE(editor.offset_box(0)->is_enabled());
  EXPECT_TRUE(editor.stock_list()->is_enabled());
  EXPECT_FALSE(editor.image_path()->is_enabled());

  // The copy and swap commands reach the open editor through its window.
  static int runs = 0;
  // The count is static because the hook captures nothing, and it is set back here because a
  // static keeps its value if the test runs again in the same process.
  runs = 0;
  surface_editor_hook_set([](SurfaceEditorWindow& e) {
    ++runs;
    Surface four;
    four.parse_text(String("1,2,3;ctype=7;color2='4,5,6';color3='7,8,9';color4='10,11,12';itype=3;stock=1"));
    // Known colours are loaded first, so the results below do not depend on the skin's own menu
    // background.
    e.surface_load(four);
    e.command_send(11242, 0);  // colour 1 from colour 2
    EXPECT_EQ(e.color(1)->color(), Color::from_rgb(4, 5, 6).word());
    e.command_send(11358, 0);  // swap 3 and 4
    EXPECT_EQ(e.color(3)->color(), Color::from_rgb(10, 11, 12).word());
    EXPECT_EQ(e.color(4)->color(), Color::from_rgb(7, 8, 9).word());
    // The sample is checked besides the controls: a command that moved only the control colours
    // would leave the preview behind.
    EXPECT_EQ(e.sample().color3.word(), Color::from_rgb(10, 11, 12).word());
    // Cancel ends the edit without putting these colours into the skin element.
    e.command_send(kCommandCancel, 0);
  });
  open_with([&](InterfaceEditorWindow& w) {
    SkinElementList* list = w.element_list();
    // Edit works on the focused row, so the element's row is looked up by its id and focused
    // before the command is sent.
    list->focus_set(list->index_of_data(kSkinMenuBackground), Listbox::kReasonKey, ListFocusFlag::None);
    w.command_send(kElementCommandEdit, 0);
  });
  surface_editor_hook_set(nullptr);
  // The expectations inside the hook prove nothing if it never runs, so the count must show
  // exactly one open editor.
  EXPECT_EQ(runs, 1);
}

TEST_F(SurfaceEditorTest, EditOnASurfaceElementAppliesTheConfirmedSurfaceWithUndo) {
  static bool cancel = false;
  // Both edits make the same changes in the controls; only the static flag, set before each Edit,
  // decides whether they end with Cancel or OK.
  surface_editor_hook_set([](SurfaceEditorWindow& editor) {
    Var v;
    v.set_int(2);
    editor.color_type()->value_set(v);
    editor.color(1)->color_set(Color::from_rgb(10, 20, 30).word(), ColorSetFlag::None);
    editor.color(2)->color_set(Color::from_rgb(40, 50, 60).word(), ColorSetFlag::None);
    editor.command_send(cancel ? kCommandCancel : kCommandOk, 0);
  });
  open_with([&](InterfaceEditorWindow& w) {
    SkinElementList* list = w.element_list();
    list->focus_set(list->index_of_data(kSkinMenuBackground), Listbox::kReasonKey, ListFocusFlag::None);
    const std::string before = surface_text_of(*skin_element_get(kSkinMenuBackground));
    // Cancel goes first, while the element still has its starting surface, so any change it let
    // through would show against the recorded text.
    cancel = true;
    w.command_send(kElementCommandEdit, 0);
    EXPECT_EQ(surface_text_of(*skin_element_get(kSkinMenuBackground)), before);
    cancel = false;
    w.command_send(kElementCommandEdit, 0);
    // Type 2 is written with two colours, so colours 3 and 4 do not appear in the text.
    EXPECT_EQ(surface_text_of(*skin_element_get(kSkinMenuBackground)), "10,20,30;ctype=2;color2='40,50,60'");
    EXPECT_EQ(w.last_changed_element(), kSkinMenuBackground);
    // One Undo must bring back the text recorded before both edits.
    w.command_send(kElementCommandUndo, 0);
    EXPECT_EQ(surface_text_of(*skin_element_get(kSkinMenuBackground)), before);
  });
  surface_editor_hook_set(nullptr);
}

}  // namespace

// The font picker and the font face field headless: the desktop's font
// families listed, the preview's characters, the font in and out of the
// window (sizes limited, hidden parts taken from the caller or the control
// font settings), the picker answering through its hooks and never waiting,
// the field's first face and the chosen face put into a list, browsing from
// the field, and the form builder's font field once the tools are installed.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_form_builder.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/input_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "system/tw_gdi_font.h"
#include "tools/pickers/tw_font_picker.h"
#include "tools/small/tw_small_controls.h"
#include "tools/tw_tools.h"
#include "window/tw_window_commands.h"

namespace {

// Tests that play the user of a modal picker from inside it. The fixture installs a window hook
// that hands the open picker to the callable kept here. That callable reads and changes the
// picker's controls and sends OK, after which font_picker_run returns and the test checks the font
// it got back. The callable sits in a function-local static, so the hook's lambda reaches it
// without capturing anything, while the callable itself may capture a test's locals. Tests of
// plain text functions need no fixture, and a second fixture checks fields parsed from layout text
// with the tools installed.
std::function<void(FontPicker&)>& font_act() {
  static std::function<void(FontPicker&)> act;
  return act;
}

class FontPickerTest : public WindowTest {
 protected:
  // Each test starts with an empty callable, and the hook then leaves the picker untouched. A test
  // has to set font_act before it runs the picker.
  void SetUp() override {
    WindowTest::SetUp();
    font_act() = nullptr;
    font_picker_window_hook_set([](FontPicker& picker) {
      if (font_act()) font_act()(picker);
    });
  }
  // The hooks and the callable outlive a test, and the callable may hold references to locals that
  // are gone by now, so all are cleared here. The tools are uninstalled here too, which is why a
  // test that installs them does not undo it itself.
  void TearDown() override {
    font_picker_window_hook_set(nullptr);
    font_pick_answer_hook_set(nullptr);
    font_act() = nullptr;
    tools_uninstall();
    WindowTest::TearDown();
  }
};

TEST(FontFaces, TheDesktopsFamiliesAreListedSortedOnceEach) {
  std::vector<String> faces = font_faces_installed();
  ASSERT_FALSE(faces.empty());
  // Strictly less, so two equal neighbours fail as well: one pass proves both the order and that
  // no family is repeated.
  for (size_t i = 1; i < faces.size(); ++i) EXPECT_LT(faces[i - 1].compare(faces[i]), 0) << faces[i].c_str();
  bool dejavu = false;
  for (const String& f : faces) dejavu = dejavu || f == String("DejaVu Sans");
  EXPECT_TRUE(dejavu) << "fontconfig lists DejaVu Sans on this machine";

  String preview = font_preview_text();
  // Codes 32 to 255 are 224 characters. At 32 to a line they fill seven lines, with six line
  // breaks between them, the first at index 32.
  EXPECT_EQ(preview.length, 224 + 6);
  EXPECT_EQ(preview.c_str()[0], ' ');
  EXPECT_EQ(preview.c_str()[32], '\n');
  // Plain char may be signed, and code 255 would then compare as -1.
  EXPECT_EQ(static_cast<unsigned char>(preview.c_str()[preview.length - 1]), 255);
}

TEST(FontBrowseField, FirstFaceAndTheChosenFacePutIntoTheText) {
  struct FirstCase {
    const char* text;
    const char* face;
  };
  // Only the part before the first comma counts, with blanks and quotes taken off its ends. A
  // leading comma therefore gives an empty face, not the next one in the list.
  for (const FirstCase& c : std::initializer_list<FirstCase>{{"'Courier New', monospace", "Courier New"},
                                                             {" \"Liberation Serif\" ", "Liberation Serif"},
                                                             {"\t Arial\r\n", "Arial"},
                                                             {"", ""},
                                                             {",Tahoma", ""}}) {
    EXPECT_EQ(FontBrowseEditbox::first_face(String(c.text)), String(c.face)) << c.text;
  }
  struct PutCase {
    const char* text;
    const char* face;
    bool list_mode;
    const char* result;
    int start, end;
  };
  // In list mode a face already present is found whatever its case, and the text keeps its own
  // spelling. A new one goes after ", ": "Arial, Tahoma" has 13 characters, so Verdana spans 15 to
  // 22, the end being one past its last character. Empty entries at the end are dropped first.
  // Outside list mode the face replaces the whole text.
  for (const PutCase& c : std::initializer_list<PutCase>{
           {"Arial, Tahoma", "Tahoma", true, "Arial, Tahoma", 7, 13},
           {"Arial, Tahoma", "tahoma", true, "Arial, Tahoma", 7, 13},
           {"Arial, Tahoma", "Verdana", true, "Arial, Tahoma, Verdana", 15, 22},
           {"Arial, , ", "Verdana", true, "Arial, Verdana", 7, 14},
           {"", "Verdana", true, "Verdana", 0, 7},
           {"Arial, Tahoma", "Verdana", false, "Verdana", 0, 7},
       }) {
    // Neither value is a valid position, so a call that leaves them unset fails the checks below.
    int32_t start = -1, end = -1;
    EXPECT_EQ(FontBrowseEditbox::text_with_face(String(c.text), String(c.face), c.list_mode, &start, &end),
              String(c.result))
        << c.text << " + " << c.face;
    EXPECT_EQ(start, c.start) << c.text << " + " << c.face;
    EXPECT_EQ(end, c.end) << c.text << " + " << c.face;
  }
}

TEST_F(FontPickerTest, TheFontGoesInAndComesBackWithinItsLimits) {
  FontSpec seen_in;
  FontSpec limited;
  FontSpec small;
  font_act() = [&](FontPicker& p) {
    String text;
    p.face->text_get(text);
    seen_in.face = text;
    seen_in.style = (p.bold->checked_get() ? kFontStyleBold : 0) | (p.italics->checked_get() ? kFontStyleItalic : 0) |
                    (p.underline->checked_get() ? kFontStyleUnderline : 0);
    // Read before the size field is touched, so this is the caller's 250 brought down to 200. The
    // 1 typed next comes back as 2.
    p.font_get(limited);
    p.size->text_set("1");
    p.font_get(small);
    // These last edits are what OK returns: 12.5 lies within the limits and stays as typed, and
    // clearing bold leaves italic alone.
    p.size->text_set("12.5");
    p.bold->checked_set(false);
    p.command_message(kCommandOk, 0);
  };
  FontSpec font;
  font.face = String("DejaVu Sans");
  font.size = 250;
  font.style = kFontStyleBold | kFontStyleItalic;
  EXPECT_TRUE(font_picker_run(nullptr, font, FontPickerFlag::None));
  EXPECT_EQ(seen_in.face, String("DejaVu Sans"));
  EXPECT_EQ(seen_in.style, kFontStyleBold | kFontStyleItalic);
  EXPECT_EQ(limited.size, 200.0);
  EXPECT_EQ(small.size, 2.0);
  EXPECT_EQ(font.face, String("DejaVu Sans"));
  EXPECT_EQ(font.size, 12.5);
  EXPECT_EQ(font.style, kFontStyleItalic);
}

TEST_F(FontPickerTest, FaceOnlyKeepsTheCallersStylesAndTakesTheControlFont) {
  // All start as true, so the three checks for hidden parts fail if the callable never runs.
  bool parts_shown[4] = {true, true, true, true};
  font_act() = [&](FontPicker& p) {
    parts_shown[0] = p.size->is_displayed();
    parts_shown[1] = p.bold->is_displayed();
    parts_shown[2] = p.charset->is_displayed();
    parts_shown[3] = p.face->is_displayed();
    p.command_message(kCommandOk, 0);
  };
  FontSpec font;
  font.face = String("DejaVu Sans Mono");
  font.size = 30;
  font.style = kFontStyleUnderline;
  font.charset = 204;
  EXPECT_TRUE(font_picker_run(nullptr, font, FontPickerFlag::FaceOnly));
  EXPECT_FALSE(parts_shown[0]);
  EXPECT_FALSE(parts_shown[1]);
  EXPECT_FALSE(parts_shown[2]);
  EXPECT_TRUE(parts_shown[3]);
  EXPECT_EQ(font.face, String("DejaVu Sans Mono"));
  // The underline comes back from the caller's font, but the caller's size 30 and charset 204 do
  // not: both are replaced by the control font settings.
  EXPECT_EQ(font.style, kFontStyleUnderline);
  EXPECT_EQ(font.size, setting_double_get(kSettingControlFontSize));
  EXPECT_EQ(font.charset, setting_int_get(kSettingControlFontCharset));
}

TEST_F(FontPickerTest, HeadlessItAnswersThroughItsHooksAndBrowsingFillsTheField) {
  // Takes away the fixture's hook, so neither a window hook nor an answer hook is set for the
  // first run.
  font_picker_window_hook_set(nullptr);
  FontSpec font;
  font.face = String("Arial");
  EXPECT_FALSE(font_picker_run(nullptr, font, FontPickerFlag::None));  // nobody to answer: cancelled at once
  EXPECT_EQ(font.face, String("Arial"));

  // Static so that the lambda below can write to it without a capture.
  static String opened_on;
  font_pick_answer_hook_set([](FontSpec& f, FlagWord<FontPickerFlag> flags) {
    EXPECT_EQ(flags, FlagWord<FontPickerFlag>(FontPickerFlag::FaceOnly));
    opened_on = f.face;
    f.face = String("Verdana");
    return true;
  });
  FontBrowseEditbox field;
  // With list mode on, the answer is added to the list instead of replacing it. The picker is
  // opened on the first face without its quotes, while the quotes in the field's text stay.
  field.list_mode = true;
  field.edit_text_set("'Arial', Tahoma");
  EXPECT_TRUE(field.browse());
  EXPECT_EQ(opened_on, String("Arial"));
  String text;
  field.text_get(text);
  EXPECT_EQ(text, String("'Arial', Tahoma, Verdana"));
  String selected;
  field.selected_text_get(selected);
  EXPECT_EQ(selected, String("Verdana"));

  // Cancelled: the field keeps its text.
  font_pick_answer_hook_set([](FontSpec&, FlagWord<FontPickerFlag>) { return false; });
  EXPECT_FALSE(field.browse());
  field.text_get(text);
  EXPECT_EQ(text, String("'Arial', Tahoma, Verdana"));
}

TEST_F(FontPickerTest, TheFormBuildersFontFieldIsTheBrowseFieldOnceInstalled) {
  {
    // Built before the tools are installed, when the builder still makes an ordinary combo box.
    FormBuilder form;
    Combobox* plain = form.font_field_add(LayoutFlag::None);
    EXPECT_EQ(dynamic_cast<FontBrowseEditbox*>(plain), nullptr);
  }
  tools_install();
  FormBuilder form;
  auto* field = dynamic_cast<FontBrowseEditbox*>(form.font_field_add(LayoutFlag::None));
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->browse_button(), nullptr);
  std::unique_ptr<Combobox> copy(field->clone());
  auto* copied = dynamic_cast<FontBrowseEditbox*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied->browse_button(), nullptr);
  // Equal counts show that cloning neither loses a button nor adds Browse a second time.
  EXPECT_EQ(copied->feature_buttons.size(), field->feature_buttons.size());
}

// A font field described by the layout language ("fontspec", as the
// setting editors of the interface use it): the kinds of faces it offers
// and the Append button, second after Browse.
class FontFieldFromLayoutTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    tools_install();
  }
  void TearDown() override {
    tools_uninstall();
    InputTest::TearDown();
  }
};

TEST_F(FontFieldFromLayoutTest, AFontSpecChoosesTheFacesItOffersAndItsAppendButton) {
  // Words are matched without regard to case and may be parted by blanks, commas or semicolons.
  // Several font technologies add up, but fixed and variable together give 0, the same as a
  // fontspec without a value.
  struct Case {
    const char* layout;
    int32_t families;
    bool append;
  } cases[] = {
      {"combo { fontspec='fixed' }", kFontFamiliesFixed, false},
      {"combo { fontspec='Variable; append' }", kFontFamiliesVariable, true},
      {"combo { fontspec='truetype raster device' }",
       kFontFamiliesTrueType | kFontFamiliesRaster | kFontFamiliesDevice, false},
      {"combo { fontspec='fixed, variable' }", 0, false},
      {"combo { fontspec }", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    FormBuilder form;
    ASSERT_TRUE(form.layout_parse(c.layout, nullptr, nullptr));
    auto* field = dynamic_cast<FontBrowseEditbox*>(form.control_last());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->families, c.families);
    std::vector<int32_t> commands;
    // Collected in the order of the buttons, so the comparison below checks their sequence as well
    // as their number.
    for (ButtonControl* b : field->feature_buttons) commands.push_back(b->commands.main);
    // The drop-down button, Append when asked for, Browse.
    const int32_t open = command_value(CommandId::ListOpen), append = command_value(CommandId::ListAppend);
    EXPECT_EQ(commands, c.append ? (std::vector<int32_t>{open, append, kCommandFontBrowse})
                                 : (std::vector<int32_t>{open, kCommandFontBrowse}));
  }

  // "Fixed Control Font Face" lists fixed-pitch faces only once it is used.
  FormBuilder form;
  ASSERT_TRUE(form.layout_parse("combo { fontspec='fixed' }", nullptr, nullptr));
  auto* field = dynamic_cast<FontBrowseEditbox*>(form.control_last());
  ASSERT_NE(field, nullptr);
  place(field);
  // The entries are read only after the field has taken the focus and the messages have been
  // pumped.
  ASSERT_TRUE(field->focus_request());
  controls_pump();
  std::vector<std::string> faces;
  for (const ListboxEntry& e : field->list.entries) faces.emplace_back(e.text.c_str());
  auto listed = [&](const char* face) { return std::find(faces.begin(), faces.end(), face) != faces.end(); };
  // DejaVu Sans Mono is fixed-pitch, while the Sans and Serif faces are proportional and must be
  // filtered out.
  EXPECT_TRUE(listed("DejaVu Sans Mono"));
  EXPECT_FALSE(listed("DejaVu Sans"));
  EXPECT_FALSE(listed("DejaVu Serif"));
  // The field came from the local form, which goes away when this test body ends, before the
  // fixture is torn down, so it is detached from the window first.
  field->window_set(nullptr);
}

}  // namespace

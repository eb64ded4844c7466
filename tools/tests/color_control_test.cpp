// The colour control: its values in the three forms, the ten-deep undo,
// copy and paste of a colour between two controls through a window's keys,
// the saved state, the menu, and the layout text that builds one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/forms/tw_form_builder.h"
#include "controls/window/tw_window.h"
#include "core/tw_var.h"
#include "core/tw_varstore.h"
#include "tools/color/tw_color_control.h"
#include "tools/tw_tools.h"
#include "window/tests/window_test_support.h"
#include "window/tw_keys.h"
#include "window/tw_menu.h"

namespace {

// Red goes in the low byte and blue in the third, so (255, 128, 0) is 255 + 128 * 256 = 33023, the
// number the layout test below uses. Nothing is masked: a part outside 0 to 255 would spill into
// its neighbours.
uint32_t swatch_rgb(int r, int g, int b) { return static_cast<uint32_t>(r | (g << 8) | (b << 16)); }

Var color_text_var(const char16_t* text) {
  Var v;
  v.set_wide_cstr(text);
  return v;
}

// A value can be taken and still not give the colour it names: "256,0,0" returns true and leaves
// black, while "1,2" returns false and leaves the colour alone. Four hex digits count from the
// right, so "8000" reads as 008000, a green of 128.
TEST(ColorControl, ValuesAreReadAndWrittenInTheControlsFormat) {
  struct Case {
    ColorValueFormat format;
    const char16_t* text;
    bool taken;
    // Compared just for rows that are taken; for a refused text the 0 here is a filler.
    uint32_t color;
  } cases[] = {
      {ColorValueFormat::Hex, u"FF8000", true, swatch_rgb(255, 128, 0)},
      {ColorValueFormat::Hex, u"ff8000", true, swatch_rgb(255, 128, 0)},
      {ColorValueFormat::Hex, u"f80", true, swatch_rgb(255, 136, 0)},  // the short form: each digit times 17
      {ColorValueFormat::Hex, u"8000", true, swatch_rgb(0, 128, 0)},
      {ColorValueFormat::Hex, u"#0000FF", true, swatch_rgb(0, 0, 255)},
      {ColorValueFormat::Hex, u"1234567", false, 0},
      {ColorValueFormat::Hex, u"xyz", false, 0},
      {ColorValueFormat::Hex, u"", false, 0},
      {ColorValueFormat::Decimal, u"1,2,3", true, swatch_rgb(1, 2, 3)},
      {ColorValueFormat::Decimal, u" 255, 0 ,128", true, swatch_rgb(255, 0, 128)},
      {ColorValueFormat::Decimal, u"256,0,0", true, 0},  // a number past 255 gives black
      {ColorValueFormat::Decimal, u"99999999999999,0,0", true, 0},
      {ColorValueFormat::Decimal, u"1,2", false, 0},
      {ColorValueFormat::Decimal, u"1,2,3,4", false, 0},
      {ColorValueFormat::Decimal, u"-1,2,3", false, 0},
  };
  for (const Case& c : cases) {
    // The trace shows the text's length, not the text, so rows of equal length share a trace.
    SCOPED_TRACE(std::u16string(c.text).size());
    ColorControl swatch;
    swatch.value_format = c.format;
    // Black is a valid result in this table, so the start is a colour no row expects; a refused
    // text that still changed the colour would then show. NoUndo keeps the history empty for the
    // check at the end of the loop.
    swatch.color_set(swatch_rgb(9, 9, 9), ColorSetFlag::NoUndo);
    EXPECT_EQ(swatch.value_set(color_text_var(c.text)), c.taken);
    EXPECT_EQ(swatch.color(), c.taken ? c.color : swatch_rgb(9, 9, 9));
    // A value set from outside is no step to undo.
    EXPECT_TRUE(swatch.undo_history().empty());
  }
  // Each form gives the colour back as it takes it.
  ColorControl swatch;
  // Three different bytes expose a swapped order: the integer form is 18 + 171 * 256 + 5 * 65536 =
  // 371474, with red lowest, while the hex form puts red first.
  swatch.color_set(swatch_rgb(0x12, 0xAB, 0x05), ColorSetFlag::None);
  const struct {
    ColorValueFormat format;
    std::string text;
  } forms[] = {{ColorValueFormat::Integer, "371474"}, {ColorValueFormat::Hex, "12AB05"}, {ColorValueFormat::Decimal, "18,171,5"}};
  for (const auto& f : forms) {
    swatch.value_format = f.format;
    Var out;
    swatch.value_get(out);
    EXPECT_EQ(std::string(out.to_string().c_str()), f.text);
    // Blacking the colour out first makes the check below depend on value_set reading back what
    // value_get wrote.
    swatch.color_set(0, ColorSetFlag::NoUndo);
    ASSERT_TRUE(swatch.value_set(out));
    EXPECT_EQ(swatch.color(), swatch_rgb(0x12, 0xAB, 0x05));
  }
  // A no-colour value becomes black.
  swatch.color_set(0x1000000, ColorSetFlag::None);
  // 0x1000000 has a bit set above the three colour bytes; it must not survive in the stored
  // colour.
  EXPECT_EQ(swatch.color(), 0u);
}

TEST(ColorControl, UndoGoesBackTenChangesAndNoFurther) {
  ColorControl swatch;
  // A change made with None stores the colour it replaces, newest at the front. Black, the first
  // one replaced, is the entry missing from the ten.
  for (int i = 1; i <= 11; ++i) swatch.color_set(swatch_rgb(i, 0, 0), ColorSetFlag::None);
  // Eleven changes from black: the ten colours before the last are kept.
  ASSERT_EQ(swatch.undo_history().size(), 10u);
  EXPECT_EQ(swatch.undo_history().front(), swatch_rgb(10, 0, 0));
  EXPECT_EQ(swatch.undo_history().back(), swatch_rgb(1, 0, 0));
  // Undo uses up the entry it restores and stores nothing in its place, so ten steps empty the
  // history and the eleventh returns false.
  for (int i = 10; i >= 1; --i) {
    ASSERT_TRUE(swatch.undo());
    EXPECT_EQ(swatch.color(), swatch_rgb(i, 0, 0));
  }
  EXPECT_FALSE(swatch.undo());
  EXPECT_EQ(swatch.color(), swatch_rgb(1, 0, 0));
  // The same colour set again keeps one entry for it.
  swatch.color_set(swatch_rgb(5, 5, 5), ColorSetFlag::None);
  // This second set does store 5,5,5, since the front entry is still 1,0,0. The third finds 5,5,5
  // already at the front and adds nothing, which leaves two entries.
  swatch.color_set(swatch_rgb(5, 5, 5), ColorSetFlag::None);
  swatch.color_set(swatch_rgb(5, 5, 5), ColorSetFlag::None);
  EXPECT_EQ(swatch.undo_history(), (std::vector<uint32_t>{swatch_rgb(5, 5, 5), swatch_rgb(1, 0, 0)}));
  // Swapping gives each control an undo step of its own.
  ColorControl other;
  // With NoUndo the other control has no history yet, so its successful undo below can come just
  // from the swap.
  other.color_set(swatch_rgb(0, 0, 7), ColorSetFlag::NoUndo);
  swatch.swap(other);
  EXPECT_EQ(swatch.color(), swatch_rgb(0, 0, 7));
  EXPECT_EQ(other.color(), swatch_rgb(5, 5, 5));
  EXPECT_TRUE(swatch.undo());
  EXPECT_TRUE(other.undo());
  EXPECT_EQ(swatch.color(), swatch_rgb(5, 5, 5));
  EXPECT_EQ(other.color(), swatch_rgb(0, 0, 7));
}

// A window that counts the changes its colour controls report.
class ColorWindow : public Window {
 public:
  std::vector<int32_t> commands;
  // Counts reports from both controls together, so a test sets it back to 0 before the step it
  // measures.
  int changes = 0;
  void control_selection_changed(Control* control) override { ++changes; }
  bool host_command_send(int32_t id, int32_t argument) override {
    commands.push_back(id);
    return true;
  }
};

class ColorWindowTest : public WindowTest {
 protected:
  // The window has to exist before the controls are attached, and each control gets its window and
  // place before its layout is applied.
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(w.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
    const Rect places[] = {Rect(10, 10, 129, 35), Rect(10, 50, 129, 75)};
    for (int i = 0; i < 2; ++i) {
      swatches[i].window_set(&w);
      swatches[i].rect_set(places[i]);
      swatches[i].display_set(true);
      swatches[i].layout_apply();
    }
  }
  // The controls are members of the fixture and outlive the window reset here, so they are
  // detached first; otherwise they would keep a pointer to a destroyed window.
  void TearDown() override {
    for (ColorControl& s : swatches) s.window_set(nullptr);
    window_.reset();
    WindowTest::TearDown();
  }
  // Must stay declared above w, which is bound to the object it holds.
  std::unique_ptr<ColorWindow> window_ = std::make_unique<ColorWindow>();
  ColorWindow& w = *window_;
  ColorControl swatches[2];
};

TEST_F(ColorWindowTest, CtrlCCopiesAColourThatCtrlVPastesIntoAnotherAndCtrlZTakesBack) {
  ColorControl& from = swatches[0];
  ColorControl& to = swatches[1];
  from.color_set(swatch_rgb(0x11, 0x22, 0x33), ColorSetFlag::NoUndo);
  to.color_set(swatch_rgb(1, 1, 1), ColorSetFlag::NoUndo);
  to.command = 12345;
  // Keys routed to the window act on the control with the focus, so the focus decides which one
  // copies and which one pastes.
  ASSERT_TRUE(from.focus_request());
  w.key_route('C', kKeyFlagCtrl);
  String bytes;
  ASSERT_TRUE(static_cast<ControlHost&>(w).host_clipboard_data_get(kColorClipboardFormat, bytes));
  // Building the string from the stored length makes a stray byte after the seven characters fail
  // the comparison.
  EXPECT_EQ(std::string(bytes.c_str(), bytes.length), "#112233");
  ASSERT_TRUE(to.focus_request());
  // Drops reports made before the paste. The commands list is not cleared, so the check on it also
  // shows that nothing earlier sent one.
  w.changes = 0;
  w.key_route('V', kKeyFlagCtrl);
  EXPECT_EQ(to.color(), swatch_rgb(0x11, 0x22, 0x33));
  EXPECT_EQ(w.changes, 1);
  EXPECT_EQ(w.commands, std::vector<int32_t>{12345});
  // Ctrl+Z with Shift is no undo; Ctrl+Z is.
  w.key_route('Z', kKeyFlagCtrl | kKeyFlagShift);
  EXPECT_EQ(to.color(), swatch_rgb(0x11, 0x22, 0x33));
  w.key_route('Z', kKeyFlagCtrl);
  // The starting colour was set with NoUndo, so the step taken back here is the one the paste
  // stored.
  EXPECT_EQ(to.color(), swatch_rgb(1, 1, 1));
  // Something else on the clipboard under the colour's type is not pasted.
  ASSERT_TRUE(static_cast<ControlHost&>(w).host_clipboard_data_set(kColorClipboardFormat, String("#12345")));
  w.key_route('V', kKeyFlagCtrl);
  // "#12345" is one digit short of the form that copying writes, and the colour stays as it was.
  EXPECT_EQ(to.color(), swatch_rgb(1, 1, 1));
  // Space asks for the picker, which this build does not have yet.
  boxes_seen().clear();
  w.key_route(' ', 0);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"This function is not available in this build.");
}

TEST_F(ColorWindowTest, TheMenuOffersUndoOnlyWithHistoryAndNothingWhenDisabled) {
  ColorControl& swatch = swatches[0];
  // Builds the menu afresh on each call, so the labels follow the control's state at that moment.
  // Items without text are left out.
  auto labels = [&]() {
    Menu menu;
    swatch.context_menu().build_all(menu, 1, Point(20, 20));
    std::vector<std::string> out;
    for (int i = 0; i < menu.count(); ++i) {
      if (menu.at(i)->text.length) out.push_back(menu.at(i)->text.c_str());
    }
    return out;
  };
  auto has = [](const std::vector<std::string>& items, const std::string& label) {
    return std::find(items.begin(), items.end(), label) != items.end();
  };
  std::vector<std::string> items = labels();
  EXPECT_TRUE(has(items, "Choose color\tSpacebar"));
  EXPECT_TRUE(has(items, "Copy color\tCtrl+C"));
  EXPECT_TRUE(has(items, "Paste color\tCtrl+V"));
  EXPECT_FALSE(has(items, "Undo\tCtrl+Z"));
  swatch.color_set(swatch_rgb(3, 3, 3), ColorSetFlag::None);
  EXPECT_TRUE(has(labels(), "Undo\tCtrl+Z"));
  // The history still holds the change made above, so Undo is now missing because the control is
  // disabled.
  swatch.enable(false);
  items = labels();
  EXPECT_FALSE(has(items, "Choose color\tSpacebar"));
  EXPECT_FALSE(has(items, "Undo\tCtrl+Z"));
}

TEST(ColorControl, LoadingTheSavedStateClearsTheHistory) {
  ColorControl swatch;
  swatch.name_set("Back");
  swatch.color_set(swatch_rgb(200, 100, 50), ColorSetFlag::None);
  NameValueList store;
  store.writing = true;
  // The same call saves or loads depending on the list's writing flag, and the control's name is
  // the key.
  ASSERT_TRUE(swatch.value_exchange(store));
  int saved = 0;
  ASSERT_TRUE(store.get_int("Back", &saved));
  EXPECT_EQ(saved, static_cast<int>(swatch_rgb(200, 100, 50)));
  ColorControl loaded;
  // The name has to match the saved control's, or the lookup would not find its value.
  loaded.name_set("Back");
  // Set with None so that there is a history entry for the load to clear.
  loaded.color_set(swatch_rgb(1, 2, 3), ColorSetFlag::None);
  store.writing = false;
  ASSERT_TRUE(loaded.value_exchange(store));
  EXPECT_EQ(loaded.color(), swatch_rgb(200, 100, 50));
  EXPECT_TRUE(loaded.undo_history().empty());
}

class ColorLayoutTest : public WindowTest {};

TEST_F(ColorLayoutTest, ALayoutTextBuildsTheColourControlOnceTheToolsAreInstalled) {
  tools_install();
  FormBuilder form;
  ASSERT_TRUE(form.layout_parse("color { color='ff8000' }", nullptr, nullptr));
  auto* swatch = dynamic_cast<ColorControl*>(form.controls[0]);
  ASSERT_NE(swatch, nullptr);
  EXPECT_EQ(swatch->type(), ControlType::Color);
  EXPECT_EQ(swatch->color(), swatch_rgb(255, 128, 0));
  // The statement's format says how its value is read and given back:
  // the colour word, hexadecimal "RRGGBB" (also when none is given or one
  // unknown), decimal "r,g,b".
  struct Case {
    const char* layout;
    uint32_t color;
    // A refused value shows here as well: 'ff8000' is no decimal triple, so the new control stays
    // black and gives "0,0,0". In the short form 'fa0', a becomes 10 * 17 = 170, or AA.
    const char* value;  // as the control gives it back
  } cases[] = {
      {"color { format=0; color='33023' }", swatch_rgb(255, 128, 0), "33023"},
      {"color { format=1; color='ff8000' }", swatch_rgb(255, 128, 0), "FF8000"},
      {"color { format=2; color='255,128,0' }", swatch_rgb(255, 128, 0), "255,128,0"},
      {"color { format=2; color='ff8000' }", 0, "0,0,0"},
      {"color { color='fa0' }", swatch_rgb(255, 170, 0), "FFAA00"},
      {"color { format=9; color='ff8000' }", swatch_rgb(255, 128, 0), "FF8000"},
  };
  for (const Case& c : cases) {
    FormBuilder built;
    ASSERT_TRUE(built.layout_parse(c.layout, nullptr, nullptr)) << c.layout;
    auto* control = dynamic_cast<ColorControl*>(built.controls[0]);
    ASSERT_NE(control, nullptr) << c.layout;
    EXPECT_EQ(control->color(), c.color) << c.layout;
    Var value;
    control->value_get(value);
    EXPECT_STREQ(value.to_string().c_str(), c.value) << c.layout;
  }
  // Without the tools the same text still parses, but the control it builds is no ColorControl;
  // the first cast in this test therefore depends on tools_install.
  tools_uninstall();
  FormBuilder plain;
  ASSERT_TRUE(plain.layout_parse("color { color='ff8000' }", nullptr, nullptr));
  EXPECT_EQ(dynamic_cast<ColorControl*>(plain.controls[0]), nullptr);
}

}  // namespace

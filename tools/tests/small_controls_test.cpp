// The small tool controls: the meter's fraction, style and markers, the
// result box's texts and colours and its click, the outlined label's
// geometry, the caption strip and its click, and the character-set list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "controls/window/tw_window.h"
#include "core/tw_codepage_convert.h"
#include "tools/small/tw_small_controls.h"
#include "window/tests/window_test_support.h"

namespace {

// Reads the control's text as wide characters and narrows it to code page 1252, so the tests can
// compare plain bytes: an accented e comes back as the single byte E9. A character outside that
// page becomes "?".
std::string small_test_text(const Control& c) {
  String wide;
  c.value_text_get(wide);
  String narrow;
  wide_string_to_multibyte(wide, &narrow, 1252, "?", 0);
  return narrow.c_str();
}

TEST(MeterControl, TheFractionStaysWithinZeroAndOne) {
  struct Case {
    double value;
    double stored;
  } cases[] = {{0.5, 0.5}, {1.5, 1.0}, {-1.0, 0.0}, {1.0, 1.0}, {0.0, 0.0}, {NAN, 0.0}, {INFINITY, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    MeterControl meter;
    // Start from a value that no case expects. If a set were ignored, as might happen with NAN,
    // 0.25 would remain and the check would fail instead of passing on a fresh meter's value.
    meter.fraction_set(0.25);
    meter.fraction_set(c.value);
    EXPECT_DOUBLE_EQ(meter.fraction, c.stored);
  }
}

TEST(MeterControl, MarkersStandAtTheirFractionOfTheLength) {
  const Rect inner(10, 20, 109, 69);  // 100 wide, 50 high
  struct Case {
    bool vertical;
    double marker;
    int position;
  } cases[] = {
      {false, 0.25, 34}, {false, 0.75, 84}, {false, 0.0, 10}, {false, 1.0, 109},
      {true, 0.25, 57},  {true, 0.75, 32},  {true, 0.0, 69},  {true, 1.0, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.vertical) + " " + std::to_string(c.marker));
    // Vertical markers count up from the bottom edge by the whole part of marker times height: 69
    // - 12 = 57 for 0.25 and 69 - 37 = 32 for 0.75. Horizontal ones end on the last pixel of their
    // share, 10 + 25 - 1 = 34, while 0.0 stays on the left edge at 10.
    EXPECT_EQ(MeterControl::marker_position(inner, c.vertical, c.marker), c.position);
  }
  MeterControl meter;
  // Masking out bit 2 keeps the check independent of that one style bit; all the others must match
  // exactly.
  EXPECT_EQ(meter.paint_style() & ~2, 1);
  meter.vertical = true;
  meter.enable(false);
  EXPECT_EQ(meter.paint_style() & ~2, 5 | 0x1000);
}

struct ResultCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table can't capture anything; they work only
  // on the box passed in.
  void (*apply)(ResultBox&);
  const char* text;
  // Also the index into the colour table below, so it must stay within 0 to 2.
  int32_t state;
};

TEST(ResultBox, OutcomesShowTheirTextInTheirColours) {
  const ResultCase cases[] = {
      {"narrow success", [](ResultBox& r) { r.result_set(3, 0); }, "Success", ResultBox::kSuccess},
      {"narrow failure", [](ResultBox& r) { r.result_set(0, 2); }, "Failed", ResultBox::kFailure},
      {"narrow mixed", [](ResultBox& r) { r.result_set(2, 1); }, "2 Succeeded, 1 Failed", ResultBox::kNeutral},
      {"narrow nothing", [](ResultBox& r) { r.result_set(0, 0); }, "0 Succeeded, 0 Failed", ResultBox::kNeutral},
      {"wide all", [](ResultBox& r) { r.result_set_wide(3, 0, u"x"); }, "All 3 Succeeded", ResultBox::kSuccess},
      {"wide one", [](ResultBox& r) { r.result_set_wide(1, 0, u"x"); }, "Success", ResultBox::kSuccess},
      {"wide mixed", [](ResultBox& r) { r.result_set_wide(2, 1, u"x"); }, "2 Succeeded, 1 Failed", ResultBox::kFailure},
      {"wide one failed", [](ResultBox& r) { r.result_set_wide(0, 1, u"x"); }, "Failed", ResultBox::kFailure},
      {"wide all failed", [](ResultBox& r) { r.result_set_wide(0, 4, u"x"); }, "All 4 Failed", ResultBox::kFailure},
      {"wide nothing", [](ResultBox& r) { r.result_set_wide(0, 0, u"Nothing to do"); }, "Nothing to do",
       ResultBox::kNeutral},
  };
  // The rows stand in the numeric order of the ResultBox states, because they are looked up by
  // state. Renumbering the states means reordering these rows.
  struct Colours {
    Color first;
    Color text;
  } colours[3] = {
      {Color::from_rgb(200, 40, 40), Color::from_rgb(255, 255, 0)},
      {Color::from_rgb(214, 211, 0), Color::from_rgb(0, 0, 0)},
      {Color::from_rgb(34, 134, 34), Color::from_rgb(255, 255, 255)},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResultBox box;
    // Put the box in a different state first, so that the expected colours can only come from the
    // call under test. Success cases start from failure, all others from success.
    box.state_set(c.state == ResultBox::kSuccess ? ResultBox::kFailure : ResultBox::kSuccess);
    c.apply(box);
    EXPECT_EQ(small_test_text(box), c.text);
    EXPECT_EQ(box.background.color1, colours[c.state].first);
    EXPECT_EQ(box.text_color_get(), colours[c.state].text);
    EXPECT_EQ(box.background.ctype, static_cast<uint32_t>(kSurfaceTripleHorizontal));
  }
  ResultBox box;
  EXPECT_TRUE(box.is_read_only());
  EXPECT_FALSE(box.can_take_focus());
  EXPECT_EQ(box.editbox_kind(), 14);
  EXPECT_EQ(box.text_color_get(), colours[ResultBox::kNeutral].text);
  EXPECT_EQ(box.background.color4, Color::from_rgb(154, 152, 0));
}

TEST(FancyTextLabel, TheTextStandsByItsAlignment) {
  const Rect rect(10, 0, 109, 29);  // 100 x 30
  struct Case {
    Size extent;
    int32_t alignment;
    Point origin;
  } cases[] = {
      {Size(40, 10), 97, Point(40, 10)},   // centred
      {Size(40, 10), 98, Point(70, 10)},   // right: its outline ends at the right edge
      {Size(40, 10), 0, Point(10, 10)},    // left
      {Size(120, 40), 98, Point(10, 0)},   // wider and higher than the rectangle
      {Size(40, 11), 97, Point(40, 9)},    // integer division
  };
  for (const Case& c : cases) {
    // Right-aligned, a 40 wide text starts at 70 and covers 70 to 109. Centred, it starts at 10 +
    // (100 - 40) / 2 = 40. A text larger than the rectangle is held at the left and top edges
    // instead of starting at a negative offset.
    Point p = FancyTextLabel::text_origin(rect, c.extent, c.alignment);
    EXPECT_EQ(p.x, c.origin.x) << c.alignment;
    EXPECT_EQ(p.y, c.origin.y) << c.alignment;
  }
  EXPECT_EQ(FancyTextLabel::outline_width_for(1.0), 1);
  EXPECT_EQ(FancyTextLabel::outline_width_for(2.5), 2);
  EXPECT_EQ(FancyTextLabel::outline_width_for(0.0), 1);
  EXPECT_EQ(FancyTextLabel::outline_width_for(1e9), 2000);
  FancyTextLabel label;
  EXPECT_TRUE(label.is_transparent());
  EXPECT_STREQ(label.font_choice().face.c_str(), "Arial Black");
  EXPECT_TRUE(label.text_set("Caf\xE9"));
  EXPECT_EQ(small_test_text(label), "Caf\xE9");
  String narrow;
  // Omega is kept as wide text but has no counterpart in the narrow code page, so the narrow
  // getter yields "?".
  label.text_set_wide(u"\u03A9");
  label.text_get(narrow);
  EXPECT_STREQ(narrow.c_str(), "?");
}

TEST(CaptionStrip, TextsAndSurfacesAreKept) {
  CaptionStrip strip;
  strip.text_set("Caf\xE9");
  EXPECT_EQ(std::u16string(strip.caption.w_str(), strip.caption.length_wide()), u"Caf\u00E9");
  strip.surface_color_set(Color::from_rgb(1, 2, 3));
  EXPECT_TRUE(strip.surface.is_solid_color(Color::from_rgb(1, 2, 3)));
  strip.fixed_height = 20;
  strip.height_scale = 1.26;
  // 20 times 1.26 is 25.2, and the height is rounded up to 26.
  EXPECT_EQ(strip.natural_height_get(100), 26);
}

// A window that notes the commands it gets and those its controls run.
class ClickWindow : public Window {
 public:
  std::vector<int> commands;
  std::vector<int32_t> control_commands;
  void command(int id) override {
    commands.push_back(id);
    Window::command(id);
  }
  // Returning true without calling the base class ends the handling here, so a control's command
  // is only noted.
  bool control_command(Control* source, int32_t id) override {
    control_commands.push_back(id);
    return true;
  }
};

class SmallControlClickTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(window_.create(WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::Show));
  }
  // The window must go before the base fixture is torn down. After the reset window_ dangles, so
  // nothing may use it from here on.
  void TearDown() override {
    holder_.reset();
    WindowTest::TearDown();
  }
  void place(Control& c) {
    // The controls are locals of each test and die before the window does, which is why the tests
    // detach them with window_set(nullptr) at their end.
    c.window_set(&window_);
    c.rect_set(Rect(10, 10, 109, 39));
    c.display_set(true);
  }
  // A press and release of the primary button at the middle of the
  // control, through the window's button messages; what they posted is
  // handled too.
  void click(Control& c) {
    const Rect& r = c.rect_get();
    // Packed as mouse messages carry it, y in the high word and x in the low. For the rectangle
    // set by place that is x 59 and y 24.
    LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                    static_cast<uint32_t>((r.left + r.right) / 2));
    window_.button_message(0, true, MK_LBUTTON, at, time_);
    window_.button_message(0, false, 0, at, time_ + 50);
    // Moves the clock well past the usual double-click time, so a second click counts as a new
    // single click.
    time_ += 2000;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  std::unique_ptr<ClickWindow> holder_ = std::make_unique<ClickWindow>();
  // Bound to what holder_ owns, so it must be declared after holder_: members are initialised in
  // declaration order.
  ClickWindow& window_ = *holder_;
  uint32_t time_ = 1000;
};

TEST_F(SmallControlClickTest, AClickOnTheCaptionStripSendsItsWindowTheCaptionCommand) {
  CaptionStrip strip;
  place(strip);
  click(strip);
  EXPECT_EQ(std::count(window_.commands.begin(), window_.commands.end(), kCommandCaptionStripClick), 1);
  strip.window_set(nullptr);
}

TEST_F(SmallControlClickTest, AClickOnTheResultBoxRunsItsCommandWhenItHasOne) {
  ResultBox box;
  place(box);
  click(box);  // 11000: none
  EXPECT_TRUE(window_.control_commands.empty());
  box.command = 1234;
  click(box);
  // Comparing the whole list shows that the second click ran the command exactly once and the
  // first added nothing.
  EXPECT_EQ(window_.control_commands, std::vector<int32_t>{1234});
  box.window_set(nullptr);
}

TEST(CharsetCombobox, TheListOffersTheFontSetsAndStartsAtTheDefault) {
  CharsetCombobox box;
  EXPECT_EQ(box.value(), 1);
  box.fill();
  ASSERT_FALSE(box.list.entries.empty());
  EXPECT_TRUE(box.is_pick_only());
  // Filling the list must not disturb the value held before it.
  EXPECT_EQ(box.value(), 1);
  bool has_ansi = false;
  for (const ListboxEntry& e : box.list.entries) has_ansi = has_ansi || e.data == 0;
  EXPECT_TRUE(has_ansi);
  // Choosing an entry gives its set.
  for (size_t i = 0; i < box.list.entries.size(); ++i) {
    // entry_choose takes the position in the list, not the character set number, hence the search
    // by data.
    if (box.list.entries[i].data == 0) box.entry_choose(static_cast<int32_t>(i));
  }
  EXPECT_EQ(box.value(), 0);
}

}  // namespace

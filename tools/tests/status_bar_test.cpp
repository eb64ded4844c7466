// The status bar's panes: a changed text repaints its pane once, locked and
// missing panes are left alone, command hints go to the first pane.
#include <gtest/gtest.h>

#include <vector>

#include "tools/small/tw_status_bar.h"

namespace {

// Collects the rectangles handed to repaint() instead of passing them on, so a test can count a
// pane's repaints and look at their place without a window.
class CountingStatusBar : public StatusBar {
 public:
  std::vector<Rect> repainted;

 protected:
  void repaint(const Rect& rect) override { repainted.push_back(rect); }
};

// w_str() is replaced by an empty literal when it is null, because a std::u16string must not be
// built from a null pointer.
std::u16string status_test_text(const StatusBar& bar, int pane) {
  const String& t = bar.panes[pane].text;
  return std::u16string(t.w_str() ? t.w_str() : u"", t.length_wide());
}

TEST(StatusBar, AChangedTextRepaintsItsPaneOnce) {
  CountingStatusBar bar;
  bar.panes.resize(3);
  bar.panes[1].left = 100;
  bar.panes[1].right = 199;
  bar.panes[2].flags = StatusPaneFlag::Locked;
  // The order of the cases matters, since each starts from the text the one before left: the
  // second "Ready" is no change because the first set it, and "" is a change because "Caf\xE9" is
  // still there.
  struct Case {
    const char* text;
    int pane;
    bool changed;
  } cases[] = {
      {"Ready", 1, true}, {"Ready", 1, false}, {"Caf\xE9", 1, true}, {"x", 2, false},
      {"x", 3, false},    {"x", -1, false},    {"", 1, true},        {"", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.pane));
    // Emptied for each case, so the size checked below is 0 or 1 for that call alone.
    bar.repainted.clear();
    EXPECT_EQ(bar.pane_text_set(c.text, c.pane), c.changed);
    EXPECT_EQ(bar.repainted.size(), c.changed ? 1u : 0u);
    if (c.changed) {
      EXPECT_EQ(bar.repainted[0].left, 100);
      EXPECT_EQ(bar.repainted[0].right, 199);
    }
  }
  // The last case left pane 1 empty, so the text is set again to check that the byte E9 is stored
  // as U+00E9.
  bar.pane_text_set("Caf\xE9", 1);
  EXPECT_EQ(status_test_text(bar, 1), u"Caf\u00E9");
  EXPECT_EQ(status_test_text(bar, 2), u"");
}

TEST(StatusBar, CommandHintsGoToTheFirstPane) {
  CountingStatusBar bar;
  bar.panes.resize(2);
  bar.hints[100] = "Dulm the site";
  const String* hint = bar.command_hint(100);
  ASSERT_NE(hint, nullptr);
  EXPECT_STREQ(hint->c_str(), "Dulm the site");
  EXPECT_EQ(status_test_text(bar, 0), u"Dulm the site");
  // An id without a hint returns null and also blanks the first pane, so the hint of command 100
  // does not stay behind.
  EXPECT_EQ(bar.command_hint(101), nullptr);
  EXPECT_EQ(status_test_text(bar, 0), u"");
}

}  // namespace

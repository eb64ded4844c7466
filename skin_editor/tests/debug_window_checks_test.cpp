// The debug window's checks: the focused control's and the window's own
// lines in the report (a group box's padding and margin among them), the
// saved positions and column widths removed by "Reset dialogs" (which puts
// the window's splitters and column widths back at their defaults), and "Take
// screenshots" posing the window at the screen's corner around its hooks
// and putting it back.
#include <gtest/gtest.h>

#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_dialog.h"
#include "controls/plain/tw_plain.h"
#include "controls/table/tw_table.h"
#include "skin_editor/debug/tw_debug_window.h"
#include "storage/tw_config.h"
#include "storage/tw_ini.h"
#include "window/tests/window_test_support.h"

namespace {

// Checks the debug window's work on real dialogs: the text report, the choice of saved layout
// keys, the reset and the screenshot run. The two classes write recognisable lines into the
// report, and the dialog also counts its screenshot hooks and records where it stood, so a test
// can tell from outside what was called and when. Each test creates its window, works on it and
// closes it by force at the end.
class NotedBox : public Editbox {
 protected:
  void debug_lines_append(String& out) override { out.append("Box line\r\n"); }
};

class PosedDialog : public Dialog {
 public:
  // Counts rather than flags, so that a hook called twice fails a test just as one that was not
  // called.
  int prepared = 0;
  int taken = 0;
  // Taken inside the prepare hook, because the window is back at its old place once the screenshot
  // run returns.
  Rect at_prepare;
  void debug_lines_append(String& out) override { out.append("Window line\r\n"); }
  void screenshots_prepare() override {
    ++prepared;
    screen_rect_get(&at_prepare);
  }
  void screenshots_take() override { ++taken; }
};

class DebugWindowChecksTest : public WindowTest {};

TEST_F(DebugWindowChecksTest, TheFocusedControlsAndTheWindowsOwnLinesAreInTheReport) {
  PosedDialog dialog;
  auto* box = new NotedBox();
  dialog.form.add(box, LayoutFlag::NewRow);
  box->name_set("Noted");
  ASSERT_TRUE(dialog.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  dialog.show(true);
  box->focus_request();
  const std::string report = debug_report_build(dialog).c_str();
  // The control's name must end its line and the box's own line must follow at once, so one search
  // checks both the content and the order.
  const size_t focus = report.find(" Noted\r\nBox line\r\n");
  EXPECT_NE(focus, std::string::npos) << report;
  EXPECT_GE(report.size(), 13u);
  // "Window line" is 11 characters, 13 with CR and LF; comparing the last 13 shows that nothing
  // follows the window's line.
  EXPECT_EQ(report.substr(report.size() - 13), "Window line\r\n") << report;
  dialog.close(CloseFlag::Forced);
}

TEST_F(DebugWindowChecksTest, AGroupBoxWritesItsPaddingAndMargin) {
  Dialog dialog;
  Groupbox* group = dialog.form.groupbox_add(LayoutFlag::NewRow, "Group", nullptr, nullptr);
  dialog.form.container_close();
  group->inner_margins = Margins{0.5, 0.25, 0.5, 0.0};
  group->frame_margins = Margins{1.0, 0.0, 1.0, 2.0};
  ASSERT_TRUE(dialog.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  String lines;
  group->debug_report_append(lines);
  const std::string text = lines.c_str();
  // rfind with position 0 can match only at the very start, so this is a "starts with" test.
  EXPECT_EQ(text.rfind("Padding: ", 0), 0u) << text;
  EXPECT_NE(text.find(" (0.50,0.25,0.50,0.00)\nMargin: "), std::string::npos) << text;
  EXPECT_NE(text.find(" (1.00,0.00,1.00,2.00)\n"), std::string::npos) << text;
  // Four zeros in front of the factors would mean that the padding was not worked out in pixels.
  EXPECT_EQ(text.find("Padding: 0,0,0,0"), std::string::npos) << "the padding in pixels is missing: " << text;
  dialog.close(CloseFlag::Forced);
}

TEST_F(DebugWindowChecksTest, ResetDialogsRemovesPositionsAndColumnWidthsOnly) {
  struct Case {
    const char* key;
    bool layout;
  };
  // "AutoPos" must stay although it ends in "Pos" as "WindowPos" does, so a match on that ending
  // alone would be too wide.
  const Case keys[] = {{"WindowPosition", true}, {"WindowPos", true},   {"TWidths", true},
                       {"FileListWidths", true}, {"LastTool", false},   {"SkinName", false},
                       {"AutoPos", false},       {"Transparency", false}};
  for (const Case& k : keys) EXPECT_EQ(saved_layout_key_is(k.key), k.layout) << k.key;

  const String& globals = globals_ini_path_get();
  // "WindowPosition" and "LastTool" share a section, which shows that the reset removes single
  // keys and not whole sections.
  ASSERT_TRUE(ini_string_set("SystemTools", "WindowPosition", "10,10,300,200", globals));
  ASSERT_TRUE(ini_string_set("SystemTools", "LastTool", "Terminal", globals));
  ASSERT_TRUE(ini_string_set("SurfaceEditorWindow", "WindowPos", "1,2,3,4", globals));
  ASSERT_TRUE(ini_string_set("Finder", "TWidths", "80,120", globals));
  PosedDialog dialog;
  dialog.form.editbox_add(LayoutFlag::NewRow);
  ASSERT_TRUE(dialog.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  // Counts the removed entries over the three sections: WindowPosition, WindowPos and TWidths.
  EXPECT_EQ(dialogs_reset(dialog), 3);
  String value;
  EXPECT_FALSE(ini_string_get(&value, "SystemTools", "WindowPosition", globals));
  EXPECT_FALSE(ini_string_get(&value, "SurfaceEditorWindow", "WindowPos", globals));
  EXPECT_FALSE(ini_string_get(&value, "Finder", "TWidths", globals));
  ASSERT_TRUE(ini_string_get(&value, "SystemTools", "LastTool", globals));
  EXPECT_STREQ(value.c_str(), "Terminal");
  dialog.close(CloseFlag::Forced);
}

TEST_F(DebugWindowChecksTest, ResetDialogsPutsTheSplittersAndColumnWidthsBack) {
  PosedDialog dialog;
  dialog.form.editbox_add(LayoutFlag::NewRow);
  ASSERT_TRUE(dialog.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  SplitterBar splitter;
  splitter.window_set(&dialog);
  TableControl table;
  table.column_add("Name", ColumnFlag::None, ColumnLayoutFlag::None, 2.0);
  table.column_add("Size", ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  table.window_set(&dialog);
  table.rect_set(Rect(2, 2, 301, 101));
  table.display_set(true);
  table.column_widths_default(ColumnWidthFlag::None);
  // The default is read from the table instead of being written here as a number, and is what the
  // reset must bring back.
  const int32_t name_default = table.column_width_get(0);
  ASSERT_GT(name_default, 0);
  // The user moved the splitter and widened a column.
  splitter.fraction_set(0.8);
  // Asserted, because a refused width would leave the default in place and the check after the
  // reset would prove nothing.
  ASSERT_TRUE(table.column_width_set(0, name_default + 40));
  dialogs_reset(dialog);
  EXPECT_DOUBLE_EQ(splitter.fraction, 0.5);
  EXPECT_EQ(table.column_width_get(0), name_default);
  // Both controls are locals declared after the dialog and so are destroyed before it; they are
  // taken out of the window while it still exists.
  table.window_set(nullptr);
  splitter.window_set(nullptr);
  dialog.close(CloseFlag::Forced);
}

TEST_F(DebugWindowChecksTest, TakeScreenshotsPosesTheWindowAtTheCornerAndPutsItBack) {
  PosedDialog dialog;
  dialog.form.editbox_add(LayoutFlag::NewRow);
  ASSERT_TRUE(dialog.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  dialog.show(true);
  // Away from the corner, so that a window put back differs from one left at 0,0.
  MoveWindow(dialog.hwnd(), 120, 90, 400, 300, TRUE);
  Rect before;
  ASSERT_TRUE(dialog.screen_rect_get(&before));
  ASSERT_TRUE(screenshots_take(dialog));
  EXPECT_EQ(dialog.prepared, 1);
  EXPECT_EQ(dialog.taken, 1);
  // The rectangle comes from the prepare hook, so this shows that the window was at the corner
  // before the hook ran, not just at some time.
  EXPECT_EQ(dialog.at_prepare.left, 0);
  EXPECT_EQ(dialog.at_prepare.top, 0);
  Rect after;
  ASSERT_TRUE(dialog.screen_rect_get(&after));
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.width(), before.width());
  dialog.close(CloseFlag::Forced);
}

}  // namespace

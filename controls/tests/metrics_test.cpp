// The size metrics of the control classes and their inner layout: the
// root's height, scrollbars, group boxes, check boxes heading a group,
// dividers, buttons with icons and the editbox's division among feature
// buttons, scrollbars and a leading picture or glyph.
#include <climits>
#include <memory>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/layout/tw_interface_units.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

class SizedMember : public Control {
 public:
  int height;
  explicit SizedMember(int h) : height(h) {}
 protected:
  int do_natural_width_get() override { return 10; }
  int do_natural_height_get(int) override { return height; }
};

class MetricsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    store(kSettingControlFontSize, 10.0);
  }
  static void store(int index, double value) {
    Var v;
    v.set_double(value);
    setting_store(index, v, 0);
  }
};

TEST_F(MetricsTest, RootScrollbarAndGroupBoxHeights) {
  RecordingHost host;
  RecordingControl root(nullptr, "root");
  root.window_set(&host);
  root.line_height_set(16);
  // 0.09 units are 1 pixel at 10 points; the host's border is 1.
  EXPECT_EQ(root.natural_height_get(100), 16 + 2 * 1 + 2 * 1);
  EXPECT_EQ(root.width_max_get(), INT32_MAX);
  root.state_set(ControlState::NaturalWidthIsMaximum, true);
  EXPECT_EQ(root.width_max_get(), root.natural_width_get());

  Scrollbar across;
  across.vertical_set(false);
  Scrollbar down;
  across.window_set(&host);
  down.window_set(&host);
  int standard = across.scrollbar_thickness_get();
  EXPECT_EQ(across.natural_width_get(), 3 * standard);
  EXPECT_EQ(across.width_max_get(), INT32_MAX);
  EXPECT_EQ(down.natural_width_get(), standard);
  EXPECT_EQ(down.width_max_get(), standard);
  // The form builder's bars are 1.136 units thick whatever ScrollbarSize says.
  down.thickness_units = 1.136f;
  store(kSettingScrollbarSize, 3.0);
  EXPECT_EQ(down.natural_width_get(), font_units_to_pixels(1.136, nullptr));
  EXPECT_NE(down.scrollbar_thickness_get(), standard);

  // Without a window a group box cannot be measured; one whose members
  // measure beyond reason takes one control's height; without a caption
  // its band is its border.
  Groupbox group;
  EXPECT_EQ(group.natural_height_get(100), INT32_MAX);
  EXPECT_EQ(group.natural_width_get(), 0);
  group.window_set(&host);
  SizedMember huge(100000);
  group.control_add(&huge, LayoutFlag::None);
  EXPECT_EQ(group.caption_band(), group.border_px());
  EXPECT_EQ(group.natural_height_get(100),
            control_height_for_font(nullptr, group.font_get(), group.border_px()) + group.insets_vertical());
  group.maximum_height = 10;
  EXPECT_EQ(group.natural_height_get(100), 10);

  Editbox edit;
  TableControl table;
  EXPECT_EQ(edit.natural_width_get(), 30);
  EXPECT_EQ(table.natural_height_get(100), 80);
}

TEST_F(MetricsTest, AGroupBoxShowsItsScrollbarOnlyWhileItsMembersDoNotFit) {
  RecordingHost host;
  Groupbox group;
  group.window_set(&host);
  group.scroll_mode = Groupbox::ScrollMode::WhenNeeded;
  SizedMember member(40);
  group.control_add(&member, LayoutFlag::None);
  group.rect_set(Rect(0, 0, 199, 99));
  group.display_set(true);
  EXPECT_FALSE(group.inner_bar.is_shown());
  EXPECT_EQ(group.inner_rect_get().right, 199 - group.border_px());
  // A member that grows beyond the group brings the scrollbar, at the
  // right inside the border, with the members' height as its range.
  member.height = 300;
  group.relayout();
  ASSERT_TRUE(group.inner_bar.is_shown());
  const Rect& bar = group.inner_bar.rect_get();
  EXPECT_EQ(bar.right, 199 - group.border_px());
  EXPECT_EQ(group.inner_rect_get().right, bar.left - 1);
  EXPECT_EQ(group.inner_bar.maximum, 300 + host.host_gap_get() - 1);
  EXPECT_EQ(group.inner_bar.page, group.inner_rect_get().bottom - group.inner_rect_get().top + 1);
  EXPECT_EQ(member.rect_get().right, bar.left - 1);
  // Once the members fit again, the scrollbar goes, emptied.
  member.height = 40;
  group.relayout();
  EXPECT_FALSE(group.inner_bar.is_shown());
  EXPECT_EQ(group.inner_bar.maximum, 0);
  EXPECT_EQ(member.rect_get().right, 199 - group.border_px());
}

TEST_F(MetricsTest, ACheckBoxHeadingAGroupMeasuresAndPlacesItsDependants) {
  store(kSettingControlBoxThickness, 0.25);
  RecordingHost host;
  CheckboxControl box;
  box.caption.assign_wide(u"Use a proxy");
  box.window_set(&host);
  box.line_height_set(16);
  SizedMember first(20);
  SizedMember second(30);
  box.dependents_add({{&first, LayoutFlag::None}, {&second, LayoutFlag::NewRow}, {nullptr, LayoutFlag::None}});
  EXPECT_EQ(first.owner_get(), &box);
  EXPECT_TRUE(first.options_has(ControlOption::IndependentlyFocusable));
  // The box line: floor(13.33 x 0.25 x 0.62) = 2 at 10 points; the gap is
  // the host's (1).
  int t = box.box_line();
  int g = box.gap();
  ASSERT_EQ(t, 2);
  ASSERT_EQ(g, 1);
  int own = 16 + 2 * box.border_px();
  // The dependants stand below the caption line, one gap apart.
  EXPECT_EQ(box.natural_height_get(200), own + g + (20 + g + 30 + g) + t);
  box.rect_set(Rect(0, 0, 199, box.natural_height_get(200) - 1));
  box.display_set(true);
  Rect inner;
  box.group_inner_rect(inner);
  EXPECT_EQ(inner.top, box.border_px() + 16 + g);
  EXPECT_EQ(inner.left, box.border_px() + t + g);
  EXPECT_EQ(first.rect_get().top, inner.top);
  EXPECT_EQ(second.rect_get().top, inner.top + 20 + g);
  EXPECT_TRUE(first.is_shown());
  // A group open only while checked hides its dependants otherwise, and the
  // box measures only its own line then.
  box.check_flags.add(CheckFlag::DependentsOpenWhenChecked);
  EXPECT_FALSE(box.group_open());
  box.relayout();
  EXPECT_TRUE(first.is_hidden());
  EXPECT_EQ(box.natural_height_get(200), own);
  box.checked_set(true);
  box.relayout();
  EXPECT_FALSE(first.is_hidden());

  // Without a box the group inner rectangle is the group area less the gap
  // on every side but the bottom; without dependants there is no area.
  box.box_style = 2;
  EXPECT_EQ(box.box_line(), 0);
  Rect area;
  box.group_area(area);
  box.group_inner_rect(inner);
  EXPECT_EQ(inner, Rect(area.left + g, area.top + g, area.right - g, area.bottom));
  CheckboxControl plain;
  plain.window_set(&host);
  plain.rect_set(Rect(0, 0, 99, 19));
  plain.group_area(area);
  EXPECT_TRUE(area.is_empty());
}

TEST_F(MetricsTest, DividerLinesButtonIconsAndScrollbarParts) {
  RecordingHost host;
  DividerControl divider;
  divider.window_set(&host);
  divider.thickness = 2;
  divider.margins.clear();
  divider.rect_set(Rect(0, 10, 99, 19));
  Rect line;
  EXPECT_EQ(divider.line_rect(line), Rect(0, 14, 99, 15));
  divider.margins_default();
  EXPECT_EQ(divider.natural_height_get(0), margins_gap_vertical(divider.margins, nullptr) + 2);
  EXPECT_EQ(divider.width_max_get(), INT32_MAX);
  SplitterBar bar;
  bar.vertical_set(true);
  EXPECT_EQ(bar.margins.top, 0.0);
  EXPECT_EQ(bar.width_max_get(), bar.natural_width_get());

  ButtonControl button;
  button.window_set(&host);
  button.line_height_set(16);
  EXPECT_EQ(button.icon_set(7), 0);
  EXPECT_FLOAT_EQ(button.icon_gap, 0.2f);
  button.rect_set(Rect(0, 0, 99, 29));
  button.display_set(true);
  host.invalidated.clear();
  // The same icon again: answered, and nothing redrawn.
  EXPECT_EQ(button.icon_set(7), 7);
  EXPECT_TRUE(host.invalidated.empty());
  button.icon_width_factor = 1.5f;
  EXPECT_EQ(button.icon_width(), 24);
  EXPECT_EQ(button.icon_height(), 16);
  // An icon beside an empty caption: no gap, and a square icon no higher
  // than the text area.
  button.icon_placement = ButtonControl::IconPlacement::Right;
  button.relayout();
  EXPECT_EQ(button.icon_rect.right, button.inner_rect_get().right);
  EXPECT_EQ(button.icon_rect.right - button.icon_rect.left, button.icon_rect.bottom - button.icon_rect.top);
  EXPECT_EQ(button.caption_rect.right, button.inner_rect_get().right - 24);

  Scrollbar scroll;
  scroll.vertical_set(false);
  scroll.window_set(&host);
  EXPECT_EQ(scroll.arrow_element(), 44);
  EXPECT_EQ(scroll.interior_element(), 12);
  EXPECT_EQ(scroll.thumb_element(), 45);
  scroll.enable(false);
  EXPECT_EQ(scroll.arrow_element(), scroll.skin().disabled_background);
  EXPECT_EQ(scroll.thumb_element(), scroll.skin().disabled_background);
  EXPECT_EQ(scroll.interior_element(), 12);
  // The arrows take the bar's thickness at both ends, the track between.
  scroll.rect_set(Rect(0, 0, 99, 9));
  scroll.display_set(true);
  EXPECT_EQ(scroll.low_arrow_rect, Rect(0, 0, 9, 9));
  EXPECT_EQ(scroll.high_arrow_rect, Rect(90, 0, 99, 9));
  EXPECT_EQ(scroll.track_rect, Rect(10, 0, 89, 9));
}

// An editbox on a real window (its text is measured on the window's
// canvas).
class EditboxLayoutTest : public MetricsTest {
 protected:
  std::unique_ptr<PaintLogWindow> window = std::make_unique<PaintLogWindow>();

  void SetUp() override {
    MetricsTest::SetUp();
    ASSERT_TRUE(window->create(kControlsTestStyle));
  }
  void TearDown() override {
    window.reset();
    MetricsTest::TearDown();
  }
  void show(Editbox& edit, const Rect& rect) {
    edit.window_set(window.get());
    edit.rect_set(rect);
    edit.display_set(true);
  }
};

TEST_F(EditboxLayoutTest, ButtonsBesideTheTextAndInTheCornerAndALeadingPictureOrGlyph) {
  // A single-line editbox never gets a horizontal scrollbar.
  Editbox single;
  show(single, Rect(0, 0, 199, 29));
  EXPECT_FALSE(single.horizontal_bar_used);
  EXPECT_FALSE(single.horizontal_bar.is_displayed());

  // Three buttons in a row at the right: the text ends left of them all,
  // the last added leftmost.
  Editbox row;
  ButtonControl a;
  ButtonControl b;
  ButtonControl c;
  for (ButtonControl* button : {&a, &b, &c}) {
    button->caption.assign_wide(u"x");
    button->window_set(window.get());
    row.subcontrol_add(button);
    row.feature_buttons.push_back(button);
  }
  show(row, Rect(0, 0, 299, 29));
  EXPECT_LT(c.rect_get().left, b.rect_get().left);
  EXPECT_LT(b.rect_get().left, a.rect_get().left);
  EXPECT_EQ(a.rect_get().right, 299 - row.border_px());
  EXPECT_LT(row.text_rect.right, c.rect_get().left);
  EXPECT_EQ(row.natural_width_get(), font_units_to_pixels(4.0, window.get()) + a.natural_width_get() +
                                         b.natural_width_get() + c.natural_width_get());

  // A leading glyph moves the text one line height right, a leading
  // picture 1.2 line heights.
  Editbox glyph;
  show(glyph, Rect(0, 40, 199, 69));
  int h = glyph.line_height_get();
  int plain_left = glyph.text_rect.left;
  glyph.leading_glyph = 5;
  glyph.relayout();
  EXPECT_EQ(glyph.text_rect.left, plain_left + h);
  EXPECT_EQ(glyph.leading_rect.left, plain_left + h / 10);
  glyph.leading_glyph = 0;
  Picture picture;
  glyph.leading_picture = &picture;
  glyph.relayout();
  EXPECT_EQ(glyph.text_rect.left, plain_left + static_cast<int>(1.2 * h));

  // Both scrollbars and a corner button: the button in the square where
  // they meet, the vertical bar ending above it.
  Editbox multi;
  multi.edit_options.add(EditOption::MultiLine);
  multi.text_box.text_set_narrow("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
  ButtonControl corner;
  corner.caption.assign_wide(u"v");
  corner.window_set(window.get());
  multi.subcontrol_add(&corner);
  multi.feature_buttons.push_back(&corner);
  multi.corner_button = true;
  show(multi, Rect(0, 80, 199, 149));
  ASSERT_TRUE(multi.vertical_bar_used);
  ASSERT_TRUE(multi.horizontal_bar_used);
  EXPECT_TRUE(multi.vertical_bar.is_shown());
  const Rect& bar = multi.vertical_bar.rect_get();
  EXPECT_EQ(corner.rect_get().right, bar.right);
  EXPECT_EQ(corner.rect_get().bottom, multi.horizontal_bar.rect_get().bottom);
  EXPECT_EQ(bar.bottom, corner.rect_get().top - 1);
  EXPECT_EQ(multi.natural_height_get(200) - multi.natural_height_get(100), 0);
  multi.height_lines = 3;
  EXPECT_EQ(multi.natural_height_get(200),
            3 * multi.text_box.line_height_get() + multi.horizontal_bar.thickness_get() +
                multi.inner_margins.vertical_get(window.get()) + 2 * multi.border_px());
}

TEST_F(EditboxLayoutTest, LabelsTakeTheirRoomBesideOrAboveAndBlankOnesNone) {
  Editbox edit;
  edit.label.assign_wide(u"   ");
  show(edit, Rect(0, 0, 199, 29));
  EXPECT_EQ(edit.label_width(), 0);
  EXPECT_EQ(edit.label_height(), 0);
  Editbox labelled;
  labelled.label.assign_wide(u"Name:");
  show(labelled, Rect(0, 40, 199, 69));
  int width = labelled.label_width();
  EXPECT_GT(width, 0);
  Rect r;
  EXPECT_EQ(labelled.rect_without_label(r).left, width);
  int beside = labelled.natural_height_get(200);
  labelled.edit_options.add(EditOption::LabelOnTop);
  EXPECT_EQ(labelled.label_height(), static_cast<int>(labelled.line_height_get() * 1.2));
  EXPECT_EQ(labelled.natural_height_get(200), beside + labelled.label_height());
  EXPECT_EQ(labelled.rect_without_label(r).top, 40 + labelled.label_height());

  TextControl text;
  text.text_box.text_set_narrow("A label that may wrap onto more lines");
  text.window_set(window.get());
  int one_line = text.natural_height_get(1000);
  EXPECT_GT(text.natural_width_get(), 100);
  EXPECT_GT(text.natural_height_get(60), one_line);
  // Both ways count the margins: a single-line text is as high as the
  // wrapping text that fits on one line.
  EXPECT_GT(text.inner_margins.vertical_get(window.get()), 0);
  text.text_options = TextControl::kTextSingleLine;
  EXPECT_EQ(text.natural_height_get(60), one_line);
  // A label wraps between its words, never inside one.
  text.text_box.wrap_width_set(text.natural_width_get() / 3);
  ASSERT_GT(text.text_box.line_count_get(), 2);
  for (int i = 1; i < text.text_box.line_count_get(); ++i)
    EXPECT_EQ(text.text_box.char_at(text.text_box.line_start_get(i) - 1), ' ') << "line " << i;
}

// The caret and the mouse meet the text where the layout put it: past the
// text margins and a leading glyph, not at the inner rectangle's corner.
TEST_F(EditboxLayoutTest, TextCoordinatesStartWhereTheLayoutPutsTheText) {
  Editbox edit;
  edit.leading_glyph = 5;
  show(edit, Rect(0, 0, 199, 29));
  ASSERT_TRUE(edit.text_set("abc"));
  ASSERT_GT(edit.text_rect.left, edit.inner_rect_get().left);
  Point origin(0, 0);
  edit.text_to_client(origin);
  EXPECT_EQ(origin, Point(edit.text_rect.left, edit.text_rect.top));
  edit.client_to_text(origin);
  EXPECT_EQ(origin, Point(0, 0));
  int after_a = edit.text_box.index_x_get(1, 0);
  ASSERT_GT(after_a, 0);
  EXPECT_EQ(edit.position_at_point(Point(edit.text_rect.left + 1, edit.text_rect.top + 1), nullptr, true), 0);
  EXPECT_EQ(edit.position_at_point(Point(edit.text_rect.left + after_a + 1, edit.text_rect.top + 1), nullptr, true),
            1);
}

}  // namespace

// What owners and windows hear of their controls, driven through the
// window's routes and its arrangement: a subcontrol button's clicks reach
// the owners before the command runs, an editbox's Enter commands carry its
// ordinal, the keyboard's context menu opens at the control's corner on a
// scaled window, a label's height counts its margins, a new label lays its
// editbox out again and the status text gets its room under the content.
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/layout/tw_text_measure.h"
#include "controls/tests/input_test_support.h"
#include "window/tw_keys.h"

namespace {

class OwnerNoticesTest : public InputTest {};

// An owner that notes the button clicks it hears, with the point.
class ClickOwner : public RecordingControl {
 public:
  using RecordingControl::RecordingControl;
  void button_left_click(ButtonControl* button, const MouseEvent& event) override {
    note("left click on " + log_name(button) + " at " + std::to_string(event.point.x) + "," +
         std::to_string(event.point.y));
  }
  void button_right_click(ButtonControl* button, const MouseEvent& event) override {
    note("right click on " + log_name(button));
  }
};

size_t index_of(const Log& log, const std::string& entry) {
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i] == entry) return i;
  }
  return log.size();
}

TEST_F(OwnerNoticesTest, AFeatureButtonsClicksReachTheEditboxsOwnerBeforeItsCommand) {
  ClickOwner owner(&w.log, "owner");
  Editbox box;
  box.name_set("box");
  owner.subcontrol_add(&box);
  ButtonControl* go = box.feature_button_add("Go", 17105, "Go", FeatureOption::None, nullptr, nullptr);
  go->name_set("go");
  place(&owner, 30);
  box.window_set(&w);
  box.rect_set(owner.rect_get());
  box.display_set(true);
  ASSERT_TRUE(go->is_displayed());
  const Rect r = go->rect_get();
  ASSERT_FALSE(r.is_empty());
  const Point p = centre_of(*go);

  click(p, 5000);
  const std::string heard = "owner left click on go at " + std::to_string(p.x) + "," + std::to_string(p.y);
  ASSERT_EQ(count_of(heard), 1u);
  const size_t command = index_of(w.log, "command 17105 from go");
  ASSERT_LT(command, w.log.size());
  EXPECT_LT(index_of(w.log, heard), command);

  // A right click is heard too, and runs nothing.
  w.log.clear();
  LPARAM lparam = static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | static_cast<uint32_t>(p.x));
  w.button_message(1, true, MK_RBUTTON, lparam, 8000);
  w.button_message(1, false, 0, lparam, 8050);
  EXPECT_EQ(count_of("owner right click on go"), 1u);
  EXPECT_EQ(count_of("command 17105 from go"), 0u);

  // A disabled button tells nobody.
  go->enable(false);
  w.log.clear();
  click(p, 12000);
  EXPECT_EQ(count_of(heard), 0u);
  box.window_set(nullptr);
  go->window_set(nullptr);
}

// A window that notes the commands that reach it with their argument.
class CommandNotingWindow : public InputWindow {
 public:
  std::vector<std::pair<int, int32_t>> commands;
  void command(int id) override {
    commands.emplace_back(id, command_state().argument);
    InputWindow::command(id);
  }
};

TEST_F(OwnerNoticesTest, EnterAndShiftEnterRunTheEditboxsCommandsWithItsOrdinal) {
  CommandNotingWindow cw;
  ASSERT_TRUE(cw.create(kControlsTestStyle));
  Editbox box;
  box.enter_command = 17110;
  box.shift_enter_command = 17111;
  box.order_set(4);
  box.window_set(&cw);
  box.rect_set(Rect(2, 2, 200, 20));
  box.display_set(true);
  ASSERT_TRUE(box.focus_request());
  struct Case {
    int32_t flags;
    int id;
  } cases[] = {{0, 17110}, {kKeyFlagShift, 17111}};
  for (const Case& c : cases) {
    cw.commands.clear();
    cw.key_route(kKeyEnter, c.flags);
    controls_pump();
    ASSERT_EQ(cw.commands.size(), 1u) << c.id;
    EXPECT_EQ(cw.commands[0].first, c.id);
    EXPECT_EQ(cw.commands[0].second, 4);
  }
  // Without a Shift+Enter command, Shift+Enter runs the Enter command.
  box.shift_enter_command = 0;
  cw.commands.clear();
  cw.key_route(kKeyEnter, kKeyFlagShift);
  controls_pump();
  ASSERT_EQ(cw.commands.size(), 1u);
  EXPECT_EQ(cw.commands[0].first, 17110);
  box.window_set(nullptr);
}

// A window that notes where the menus of its controls open.
class MenuNotingWindow : public InputWindow {
 public:
  std::vector<Point> opened_at;
  MenuOption* host_menu_popup(Menu* menu, Point screen_point, FlagWord<PopupFlag> flags, Control* control) override {
    opened_at.push_back(screen_point);
    return nullptr;
  }
};

class MenuProbe : public RecordingControl {
 public:
  using RecordingControl::RecordingControl;
  bool context_menu_build(Control* origin, int x, int y) override {
    context_menu().item_add("Probe", 17100, nullptr, MenuOptionFlag::None);
    return false;
  }
};

TEST_F(OwnerNoticesTest, TheKeyboardsMenuOpensAtTheControlsCornerOnAScaledWindow) {
  MenuNotingWindow mw;
  ASSERT_TRUE(mw.create(kControlsTestStyle));
  // Canvas units are half pixels: the control's corner (201, 41) is the
  // window's pixel (101, 21).
  mw.mapping_anisotropic_set();
  mw.extents_set(Size(1, 1), Size(2, 2));
  ASSERT_TRUE(static_cast<ControlHost&>(mw).host_is_scaled());
  MenuProbe probe(nullptr, "probe");
  probe.no_capture_item_set(true);
  probe.window_set(&mw);
  probe.rect_set(Rect(10, 10, 201, 41));
  probe.display_set(true);
  ASSERT_TRUE(probe.focus_request());
  const Rect unscaled = probe.rect_unscaled_get();
  ASSERT_EQ(unscaled.right, 101);
  ASSERT_EQ(unscaled.bottom, 21);
  const Rect screen = probe.rect_screen_get();
  const Point corner(screen.right, screen.bottom);

  const int32_t shift_f10 = kKeyF1 + 9;
  for (int32_t key : {kKeyApps, shift_f10}) {
    mw.opened_at.clear();
    mw.key_route(key, key == shift_f10 ? kKeyFlagShift : 0);
    ASSERT_EQ(mw.opened_at.size(), 1u) << key;
    EXPECT_EQ(mw.opened_at[0], corner) << key;
  }
  probe.window_set(nullptr);
}

TEST_F(OwnerNoticesTest, AWrappingLabelIsArrangedWithItsMargins) {
  TextControl label;
  label.text_set("A label long enough to wrap over a few lines of a narrow window, and then some more words.");
  label.inner_margins = Margins{0.5, 0.6, 0.5, 0.8};
  label.window_set(&w);
  w.layout_edit().entries_add({{&label, LayoutFlag::None}, {nullptr, LayoutFlag::None}});
  w.layout_flags_set(ArrangeFlag::WindowFits | ArrangeFlag::NoRowGrows);
  w.relayout_now();
  controls_pump();
  const Rect r = label.rect_get();
  ASSERT_FALSE(r.is_empty());
  const int text_width = r.width() - label.inner_margins.horizontal_get(&w) - 2 * label.border_px();
  const int lines = text_box_lines_height(label.text_box, text_width);
  ASSERT_GT(lines, label.line_height_get());  // it wraps
  EXPECT_EQ(r.height(), lines + label.inner_margins.vertical_get(&w) + 2 * label.border_px());
  label.window_set(nullptr);
}

TEST_F(OwnerNoticesTest, ANewLabelLaysItsEditboxOutAgain) {
  Editbox box;
  box.window_set(&w);
  w.layout_edit().entries_add({{&box, LayoutFlag::None}, {nullptr, LayoutFlag::None}});
  w.relayout_now();
  controls_pump();
  const int text_left = box.text_rect.left;
  const int base = text_left - box.rect_get().left;
  box.label_set(u"A long label for the field:");
  controls_pump();
  ASSERT_GT(box.label_width(), 0);
  EXPECT_EQ(box.text_rect.left - box.rect_get().left, base + box.label_width());
  // Taken away again, the label leaves its room to the text.
  box.label_set(u"");
  controls_pump();
  EXPECT_EQ(box.text_rect.left - box.rect_get().left, base);
  box.window_set(nullptr);
}

TEST_F(OwnerNoticesTest, TheStatusTextHasItsRoomUnderTheContent) {
  Editbox box;
  box.window_set(&w);
  w.layout_edit().entries_add({{&box, LayoutFlag::None}, {nullptr, LayoutFlag::None}});
  w.layout_flags_set(ArrangeFlag::WindowFits | ArrangeFlag::NoRowGrows);
  w.relayout_now();
  controls_pump();
  const int without = w.client_area_inner_get().height();
  w.status_text_set(String("Ready"));
  w.relayout_now();
  controls_pump();
  Control* status = w.status_text_control();
  ASSERT_NE(status, nullptr);
  const int room = w.status_text_height();
  ASSERT_GT(room, status->line_height_get());
  EXPECT_TRUE(status->is_displayed());
  // Under the editbox, at the bottom of a window grown by its height.
  const Rect r = status->rect_get();
  const Rect client = w.client_area_inner_get();
  EXPECT_GT(r.top, box.rect_get().bottom);
  EXPECT_EQ(r.bottom, client.bottom);
  EXPECT_EQ(r.height(), room);
  EXPECT_EQ(client.height(), without + room);
  // Gone again, the window gives the room back.
  w.status_text_set(String());
  w.relayout_now();
  controls_pump();
  EXPECT_EQ(w.client_area_inner_get().height(), without);
  box.window_set(nullptr);
}

}  // namespace

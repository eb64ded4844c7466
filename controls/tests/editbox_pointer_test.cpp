// The editbox's right button, cursor, mnemonic and word rule through its
// window's routes: a plain right click that moves the caret (only with its
// option, without a selection), the I-beam over the text and not over the
// label, the no-entry cursor while disabled, the mnemonic selecting the
// editable text, and the double click's word switched by command 16018.
#include <string>

#include "controls/button/tw_checkbox.h"
#include "controls/control/tw_command_ids.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/input_test_support.h"
#include "core/tw_codepage_convert.h"
#include "window/tw_framework.h"

namespace {

class EditboxPointerTest : public InputTest {
 protected:
  static Point point_of(Editbox& e, int32_t position) {
    Point origin = e.text_origin();
    int32_t x = e.text_box.index_x_get(position, 0);
    int32_t h = e.text_box.line_height_get();
    return Point(origin.x + x + 1, origin.y + h / 2);
  }
  static LPARAM lparam_of(Point p) {
    return static_cast<LPARAM>((static_cast<uint32_t>(p.y) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFF));
  }
  static std::string selected_of(Editbox& e) {
    String narrow;
    e.selected_text_get_narrow(narrow);
    return std::string(narrow.c_str(), narrow.length);
  }
  // The cursor the window shows with the pointer at a canvas point.
  HCURSOR cursor_at(Point p) {
    Point screen = p;
    w.point_client_to_screen(screen);
    SetCursorPos(screen.x, screen.y);
    SendMessageW(w.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(w.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  }
};

TEST_F(EditboxPointerTest, APlainRightClickMovesTheCaretOnlyWithItsOptionAndNoSelection) {
  struct Case {
    const char* name;
    bool option;
    bool selected;
    WPARAM mk;
    int32_t caret_after;
  };
  const Case cases[] = {
      {"with the option", true, false, 0, 6},
      {"without it", false, false, 0, 0},
      {"with a selection", true, true, 0, 2},
      {"with Shift", true, false, MK_SHIFT, 0},
  };
  uint32_t time = 10000;
  for (const Case& c : cases) {
    Editbox e;
    e.name_set("field");
    top = 2;
    place(&e, 24);
    if (c.option) e.edit_options.add(EditOption::RightClickMovesCaret);
    e.text_set("alpha beta");
    e.caret_set(0);
    if (c.selected) e.selection_set(0, 2);
    LPARAM at = lparam_of(point_of(e, 6));
    w.button_message(1, true, MK_RBUTTON | c.mk, at, time);
    w.button_message(1, false, c.mk, at, time + 50);
    time += 5000;
    EXPECT_EQ(e.caret, c.caret_after) << c.name;
    // A plain right click focuses the editbox (its menu opens, which
    // nobody answers headless).
    if (c.mk == 0) {
      EXPECT_EQ(w.focused_control(), &e) << c.name;
    }
    e.window_set(nullptr);
  }
}

TEST_F(EditboxPointerTest, TheIBeamShowsOverTheTextOnly) {
  Editbox e;
  e.name_set("field");
  e.label_set(u"Name:");
  place(&e, 24);
  e.relayout();
  e.text_set("alpha");
  const HCURSOR ibeam = standard_cursor_get(StandardCursor::kIBeam);
  EXPECT_EQ(cursor_at(point_of(e, 1)), ibeam);
  Point label(e.rect_get().left + 2, (e.rect_get().top + e.rect_get().bottom) / 2);
  ASSERT_FALSE(e.text_area_get().contains_point(label));
  EXPECT_NE(cursor_at(label), ibeam);
  e.enable(false);
  EXPECT_EQ(cursor_at(point_of(e, 1)), standard_cursor_get(StandardCursor::kNo));
}

TEST_F(EditboxPointerTest, TheMnemonicFocusesAndSelectsTheEditableText) {
  // A check box has the focus: the key reaches the window's mnemonics.
  CheckboxControl other;
  Editbox e;
  other.name_set("other");
  place(&other, 24);
  e.name_set("field");
  place(&e, 24);
  e.caption_hotkey_parse("`Name");
  e.text_set("alpha beta");
  e.caret_set(4);
  other.focus_request();
  keys({{'n', kKeyFlagCtrl}});
  EXPECT_EQ(w.focused_control(), &e);
  EXPECT_EQ(selected_of(e), "alpha beta");
  EXPECT_EQ(e.caret, 0);
  // A selection already there stays as it is.
  e.selection_set(1, 3);
  other.focus_request();
  keys({{'n', kKeyFlagCtrl}});
  EXPECT_EQ(selected_of(e), "lp");
}

TEST_F(EditboxPointerTest, CommandSwitchesTheDoubleClicksWordBetweenLettersAndBlanks) {
  Editbox e;
  e.name_set("field");
  place(&e, 24);
  e.text_set("see a.org/x-y now");
  Point p = point_of(e, 7);  // on "org"
  click(p, 10000);
  click(p, 10200);
  EXPECT_EQ(selected_of(e), "org");
  EXPECT_TRUE(e.command_run(command_value(CommandId::WordSelectOption), CommandRunFlag::None, 0));
  click(p, 20000);
  click(p, 20200);
  EXPECT_EQ(selected_of(e), "a.org/x-y");
  EXPECT_TRUE(e.command_run(command_value(CommandId::WordSelectOption), CommandRunFlag::None, 0));
  click(p, 30000);
  click(p, 30200);
  EXPECT_EQ(selected_of(e), "org");
}

}  // namespace

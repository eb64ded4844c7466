// Check boxes and radio buttons through their window's routes: a click
// toggles and a click with a modifier is refused, a box that stays checked
// stays checked, and the arrows step through a radio group.
#include "controls/button/tw_checkbox.h"
#include "controls/tests/input_test_support.h"

namespace {

class CheckboxInputTest : public InputTest {};

TEST_F(CheckboxInputTest, ClickOnCheckBoxTogglesAndModifierClickIsRefused) {
  CheckboxControl box;
  box.name_set("box");
  place(&box);
  Point p = centre_of(box);
  button(true, p, 1000);
  button(false, p, 1050);
  EXPECT_TRUE(box.checked_get());
  button(true, p, 3000, MK_CONTROL);
  button(false, p, 3050, MK_CONTROL);
  EXPECT_TRUE(box.checked_get());
  box.check_flags.add(CheckFlag::StaysChecked);
  button(true, p, 5000);
  button(false, p, 5050);
  EXPECT_TRUE(box.checked_get());
}

TEST_F(CheckboxInputTest, ArrowsStepThroughARadioGroup) {
  RadioControl a, b, c;
  a.name_set("a");
  b.name_set("b");
  c.name_set("c");
  int32_t value = 0;
  for (RadioControl* r : {&a, &b, &c}) {
    r->group = 1;
    r->radio_value = ++value;
    place(r);
  }
  a.checked_set(true);
  a.focus_request();
  keys({{kKeyDown, 0}});
  EXPECT_TRUE(b.checked_get());
  EXPECT_FALSE(a.checked_get());
  keys({{kKeyDown, 0}, {kKeyDown, 0}});
  EXPECT_TRUE(a.checked_get());
  keys({{kKeyUp, 0}});
  EXPECT_TRUE(c.checked_get());
}

}  // namespace

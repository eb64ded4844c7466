// The editbox's mouse through its window's button and move routes: drag
// selection by characters and by words (a press after a click), Shift
// extending from the old caret, surrogate pairs and CR LF kept whole, the
// double click on a word, on a line's trailing blanks and with Shift, and
// the press that focuses; a pick-only combobox opens its list on a press;
// a captioned editbox lays its field and text below the caption strip.
#include <string>
#include <vector>

#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/input_test_support.h"
#include "core/tw_codepage_convert.h"

namespace {

class EditboxMouseTest : public InputTest {
 protected:
  // The canvas point of a character position on a line (its left edge,
  // a pixel in, and the line's middle).
  static Point point_of(Editbox& e, int32_t position, int32_t line = 0) {
    Point origin = e.text_origin();
    int32_t x = e.text_box.index_x_get(position, line);
    int32_t h = e.text_box.line_height_get();
    return Point(origin.x + x + 1, origin.y + line * h + h / 2);
  }
  // The selected text as UTF-8 (empty without a selection).
  static std::string selected_of(Editbox& e) {
    String wide;
    e.selected_text_get_wide(wide);
    String utf8;
    wide_string_to_multibyte(wide, &utf8, 65001, nullptr, 0);
    return std::string(utf8.c_str(), utf8.length);
  }
  void drag(Editbox& e, Point from, Point to, int32_t mk, uint32_t time) {
    button(true, from, time, mk);
    move_message(to, MK_LBUTTON | mk);
    button(false, to, time + 100, mk);
  }
};

TEST_F(EditboxMouseTest, DragsSelectByCharactersWordsAndShiftWithoutSplittingPairs) {
  struct Case {
    const char* name;
    const char16_t* text;
    bool multi_line;
    int32_t from, to;  // positions (line 0)
    bool after_click;  // the press follows a click there: word mode
    const char* selected;
  };
  const Case cases[] = {
      {"characters forward", u"alpha beta gamma", false, 1, 8, false, "lpha be"},
      {"characters backward", u"alpha beta gamma", false, 8, 1, false, "lpha be"},
      {"words forward", u"alpha beta gamma", false, 7, 12, true, "eta gamma"},
      {"words backward", u"alpha beta gamma", false, 7, 2, true, "alpha b"},
      {"a pair is one step", u"a\U0001F600b", false, 0, 2, false, "a\xF0\x9F\x98\x80"},
      {"press and release in place selects nothing", u"alpha", false, 2, 2, false, ""},
  };
  uint32_t time = 10000;
  for (const Case& c : cases) {
    Editbox e;
    e.name_set("field");
    e.wide_mode_set();
    if (c.multi_line) e.edit_options.add(EditOption::MultiLine);
    top = 2;
    place(&e, 24);
    e.text_set_wide(c.text);
    if (c.after_click) {
      click(point_of(e, c.from), time);
      time += 150;
    }
    drag(e, point_of(e, c.from), point_of(e, c.to), 0, time);
    time += 5000;
    EXPECT_EQ(selected_of(e), c.selected) << c.name;
    EXPECT_FALSE(e.drag_selecting()) << c.name;
  }
}

TEST_F(EditboxMouseTest, ShiftPressExtendsFromTheOldCaretAndAPressFocuses) {
  Editbox first, second;
  first.name_set("first");
  second.name_set("second");
  place(&first, 24);
  place(&second, 24);
  first.text_set("one two three");
  second.text_set("four");
  ASSERT_TRUE(first.focus_request());
  first.caret_set(4);
  button(true, point_of(first, 9), 10000, MK_SHIFT);
  button(false, point_of(first, 9), 10100, MK_SHIFT);
  EXPECT_EQ(selected_of(first), "two t");
  // A press on the other editbox moves the focus and its caret there.
  click(point_of(second, 2), 20000);
  EXPECT_TRUE(second.has_focus());
  EXPECT_EQ(second.caret, 2);
}

TEST_F(EditboxMouseTest, DoubleClicksSelectAWordOrTheWholeLine) {
  struct Case {
    const char* name;
    int32_t position;
    int32_t line;
    int32_t mk;
    const char* selected;
  };
  // "alpha beta  " then "gamma": the first line has two trailing blanks (the
  // editbox keeps LF line breaks).
  const Case cases[] = {
      {"a word", 7, 0, 0, "beta"},
      {"a word's last letter", 9, 0, 0, "beta"},
      {"trailing blanks take the line", 11, 0, 0, "alpha beta  \n"},
      {"shift takes the line with its break", 2, 0, MK_SHIFT, "alpha beta  \n"},
      {"the last line has no break", 2, 1, MK_SHIFT, "gamma"},
  };
  uint32_t time = 10000;
  for (const Case& c : cases) {
    Editbox e;
    e.name_set("lines");
    e.edit_options.add(EditOption::MultiLine);
    top = 2;
    place(&e, 60);
    e.text_set("alpha beta  \r\ngamma");
    Point p = point_of(e, e.line_start(c.line) + c.position, c.line);
    click(p, time, c.mk);
    click(p, time + 200, c.mk);
    time += 5000;
    EXPECT_EQ(selected_of(e), c.selected) << c.name;
  }
}

// Each editbox is placed at its natural height beside an uncaptioned twin:
// a caption adds its strip's height on top, moves the field and the text
// down by exactly that much, and a click on the text still finds its
// characters; an empty caption changes nothing.
TEST_F(EditboxMouseTest, ACaptionedEditboxLaysItsTextBelowTheStrip) {
  struct Case {
    const char* name;
    const char* caption;
  };
  const Case cases[] = {{"captioned", "Notes"}, {"no caption", ""}, {"label on top", "Notes"}};
  uint32_t time = 10000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool label_on_top = std::string(c.name) == "label on top";
    Editbox plain, captioned;
    for (Editbox* e : {&plain, &captioned}) {
      e->name_set("field");
      e->window_set(&w);
      if (label_on_top) {
        e->label.assign_wide(u"Label");
        e->edit_options.add(EditOption::LabelOnTop);
      }
    }
    captioned.caption.set(c.caption);
    const int strip = captioned.caption.height_get(captioned);
    if (*c.caption) {
      EXPECT_GT(strip, captioned.line_height_ensure());
    } else {
      EXPECT_EQ(strip, 0);
    }
    EXPECT_EQ(captioned.natural_height_get(200), plain.natural_height_get(200) + strip);
    top = 2;
    place(&plain, plain.natural_height_get(200) - 1);
    place(&captioned, captioned.natural_height_get(200) - 1);
    const int shift = captioned.rect_get().top - plain.rect_get().top;
    captioned.text_set("alpha beta");
    plain.text_set("alpha beta");
    controls_pump();
    EXPECT_EQ(captioned.inner_rect_get().top - shift, plain.inner_rect_get().top + strip);
    EXPECT_EQ(captioned.inner_rect_get().bottom - shift, plain.inner_rect_get().bottom + strip);
    EXPECT_EQ(captioned.text_origin().y - shift, plain.text_origin().y + strip);
    EXPECT_EQ(captioned.text_origin().x, plain.text_origin().x);
    if (strip > 0) {
      EXPECT_GT(captioned.inner_rect_get().top, captioned.caption.rect_get(captioned).bottom);
    }
    click(point_of(captioned, 7), time);
    time += 5000;
    EXPECT_EQ(captioned.caret, 7);
  }
}

TEST_F(EditboxMouseTest, APickOnlyComboboxOpensItsListOnAPress) {
  Combobox box;
  box.name_set("Encryption");
  box.editable_set(false);
  for (const char* t : {"Disabled", "Optional", "Required", "Certified"}) {
    box.entry_add(t, static_cast<int32_t>(box.list.entries.size()), nullptr, ListAddFlag::None);
  }
  place(&box, 20);
  click(Point(20, box.rect_get().top + 10), 10000);
  EXPECT_TRUE(box.has_focus());
  EXPECT_TRUE(box.drop_is_open());
  // A second press closes it again.
  click(Point(20, box.rect_get().top + 10), 20000);
  EXPECT_FALSE(box.drop_is_open());
}

}  // namespace

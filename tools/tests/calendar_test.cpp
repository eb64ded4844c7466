// The calendar headless: the month grids of 2024 to 2026 against an
// independent weekday count, the day moves that wrap by whole weeks, the
// month and year steps (29 February), and the window driven through its
// commands and key route: opened by command 11156 (copy mode, the clipboard
// gets the date shown) and by an editbox's Ctrl+D (Store writes the date).
#include <functional>
#include <string>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tests/input_test_support.h"
#include "system/tw_clipboard.h"
#include "tools/calendar/tw_calendar.h"
#include "tools/tw_tools.h"
#include "window/tw_framework_commands.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// Sunday 0 .. Saturday 6 (Zeller's congruence, Gregorian).
int weekday_of(int year, int month, int day) {
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year. 1 February 2024 becomes month 14 of 2023: 1 + 39 + 23 + 5 + 5 +
  // 100 = 173, remainder 5, and so 4, a Thursday.
  if (month < 3) {
    month += 12;
    year -= 1;
  }
  const int k = year % 100, j = year / 100;
  // The century term is + 5 * j rather than the textbook - 2 * j: the same modulo 7, but the sum
  // stays positive, so % can't give a negative remainder.
  const int h = (day + 13 * (month + 1) / 5 + k + k / 4 + j / 4 + 5 * j) % 7;  // 0 Saturday
  return (h + 6) % 7;
}

std::u16string calendar_wide_of(const String& text) {
  return text.length_wide() ? std::u16string(text.w_str(), static_cast<size_t>(text.length_wide())) : std::u16string();
}

DateTime date_of(int year, int month, int day) {
  DateTime d = DateTime::none();
  d.set_date(year, month, day);
  return d;
}

TEST(CalendarModelTest, MonthGridsOf2024To2026) {
  const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int year = 2024; year <= 2026; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const int length = lengths[month - 1] + (month == 2 && year == 2024 ? 1 : 0);
      const auto grid = calendar_month_grid(year, month);
      const int first = weekday_of(year, month, 1);
      for (int cell = 0; cell < kCalendarCells; ++cell) {
        // The 1st stands in the cell whose index is its weekday. February 2024 has first = 4: cell
        // 4 is the 1st, cell 32 the 29th, and cell 33 would be the 30th, so 0 is expected there as
        // in the cells before the 1st.
        const int day = cell - first + 1;
        EXPECT_EQ(grid[static_cast<size_t>(cell)], day >= 1 && day <= length ? day : 0)
            << year << "-" << month << " cell " << cell;
      }
    }
  }
  // Known corners: 29 February 2024 is a Thursday in the fifth row; March
  // 2026 starts on a Sunday; August 2026 needs the sixth row.
  EXPECT_EQ(calendar_month_grid(2024, 2)[4 * 7 + 4], 29);
  // 1 February 2025 is a Saturday, the last column of the first row. Four rows lower, cell 34
  // would be the 29th, which a common year doesn't have.
  EXPECT_EQ(calendar_month_grid(2025, 2)[6], 1);
  EXPECT_EQ(calendar_month_grid(2025, 2)[6 + 28], 0);
  EXPECT_EQ(calendar_month_grid(2026, 3)[0], 1);
  EXPECT_EQ(calendar_month_grid(2026, 8)[5 * 7 + 1], 31);
}

TEST(CalendarModelTest, DayMovesWrapByWholeWeeks) {
  struct Case {
    int day, step, length, expected;
  };
  // A step past the end lands on the month's first day of the weekday aimed at, a step before the
  // start on its last: 30 + 7 = 37 goes back 35 to 2, and 31 + 1 = 32 goes back 28 to 4; 1 - 7 =
  // -6 goes forward 35 to 29.
  const Case cases[] = {
      {10, 7, 31, 17}, {30, 7, 31, 2},  {31, 7, 31, 3},   {29, 7, 29, 1}, {28, 1, 28, 1},
      {1, -7, 31, 29}, {3, -7, 28, 24}, {1, -1, 30, 28},  {15, -1, 30, 14}, {31, 1, 31, 4},
      {2, -7, 30, 30}, {25, 7, 31, 4},
  };
  for (const Case& c : cases) {
    const int got = calendar_day_move(c.day, c.step, c.length);
    EXPECT_EQ(got, c.expected) << c.day << " " << c.step << " " << c.length;
    // % takes the sign of its left side, hence the + 7 before the second %. From 31 to 4 is -27,
    // remainder -6, which becomes 1 like the step of 1.
    EXPECT_EQ(((got - c.day) % 7 + 7) % 7, ((c.step % 7) + 7) % 7) << "weekday kept for " << c.day;
  }
}

TEST(CalendarModelTest, MonthAndYearSteps) {
  struct Case {
    DateTime from;
    int months, years;
    int year, month, day;
  };
  // A month step cuts the day to the shorter month, but a last day stays a last day: 30 April goes
  // to 31 May. A year step only cuts: 29 February 2024 goes to 28 February 2025, while 28 February
  // 2025 goes back to the 28th, not the 29th.
  const Case cases[] = {
      {date_of(2024, 1, 31), 1, 0, 2024, 2, 29}, {date_of(2025, 1, 31), 1, 0, 2025, 2, 28},
      {date_of(2024, 4, 30), 1, 0, 2024, 5, 31}, {date_of(2024, 12, 15), 1, 0, 2025, 1, 15},
      {date_of(2025, 1, 10), -1, 0, 2024, 12, 10}, {date_of(2024, 2, 29), 0, 1, 2025, 2, 28},
      {date_of(2025, 2, 28), 0, -1, 2024, 2, 28}, {date_of(2026, 3, 31), 0, -2, 2024, 3, 31},
  };
  for (const Case& c : cases) {
    DateTime d = c.from;
    if (c.months) d.add_months(c.months);
    if (c.years) calendar_year_step(d, c.years);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    // The serial day number is held against a freshly built date, so a step that changed only
    // year, month and day would fail here.
    EXPECT_EQ(d.day_number, date_of(c.year, c.month, c.day).day_number);
  }
}

// The window hook captures nothing and looks the act up here each time it runs, so a test changes
// its steps by assigning a new function.
std::function<void(Calendar&)>& calendar_act() {
  static std::function<void(Calendar&)> act;
  return act;
}

class CalendarWindowTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    calendar_act() = nullptr;
    calendar_window_hook_set([](Calendar& c) {
      if (calendar_act()) calendar_act()(c);
    });
  }
  // An act may hold references to locals of a test body that has already returned, so the hook is
  // taken off and the act dropped before the rest is torn down.
  void TearDown() override {
    calendar_window_hook_set(nullptr);
    calendar_act() = nullptr;
    tools_uninstall();
    InputTest::TearDown();
  }
  static std::string ymd(const DateTime& d) {
    return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
  }
  static std::string cell_text(const ButtonControl* b) {
    String text;
    const_cast<ButtonControl*>(b)->text_get(text);
    return text.c_str();
  }
};

TEST_F(CalendarWindowTest, StepsKeysAndDaysThroughTheWindow) {
  std::vector<std::string> seen;
  std::string pressed_cell, first_cell, middle;
  // The act runs inside calendar_run and only records; the comparisons follow once the call has
  // returned.
  calendar_act() = [&](Calendar& c) {
    middle = cell_text(c.steps[2]);
    c.command_message(kCalendarNextMonth, 0);  // 31 January 2024 -> 29 February
    seen.push_back(ymd(c.date_get()));
    for (int i = 0; i < kCalendarCells; ++i) {
      if (c.cells[i]->is_pressed()) pressed_cell = cell_text(c.cells[i]);
    }
    first_cell = cell_text(c.cells[4]);  // 1 February 2024 is a Thursday
    c.key_route(kKeyDown, 0);            // 29 + 7 wraps to the 1st
    seen.push_back(ymd(c.date_get()));
    c.key_route(kKeyPageDown, 0);
    seen.push_back(ymd(c.date_get()));
    c.command_message(kCalendarNextYear, 0);
    seen.push_back(ymd(c.date_get()));
    // A day's command value is the day itself, so 30 picks 30 March.
    c.command_message(30, 0);
    seen.push_back(ymd(c.date_get()));
    c.key_route(kKeyDown, 0);  // the 30th of a 31-day month -> the 2nd
    seen.push_back(ymd(c.date_get()));
    c.key_route(kKeyLeft, 0);
    seen.push_back(ymd(c.date_get()));
    c.key_route(kKeyPageUp, 0);
    seen.push_back(ymd(c.date_get()));
    c.command_message(kCalendarPreviousYear, 0);
    seen.push_back(ymd(c.date_get()));
    c.command_message(kCalendarMiddle, 0);
  };
  const DateTime chosen = calendar_run(nullptr, CalendarOption::None, date_of(2024, 1, 31));
  EXPECT_EQ(middle, "Store");
  EXPECT_EQ(pressed_cell, "29");
  EXPECT_EQ(first_cell, "1");
  const std::vector<std::string> expected = {"2024-2-29", "2024-2-1",  "2024-3-1",  "2025-3-1", "2025-3-30",
                                             "2025-3-2",  "2025-3-1", "2025-2-1", "2024-2-1"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(ymd(chosen), "2024-2-1");

  // Closed from its frame, nothing is chosen.
  calendar_act() = [](Calendar& c) { c.command_message(kCommandCancel, 0); };
  EXPECT_EQ(calendar_run(nullptr, CalendarOption::None, date_of(2024, 1, 31)).day_number, 0);
}

TEST_F(CalendarWindowTest, TheFrameworkCommandOpensItInCopyModeOnToday) {
  tools_install();
  WindowBase owner;
  ASSERT_TRUE(owner.create(WindowStyle::Caption | WindowStyle::SystemMenu));
  std::string middle;
  std::u16string shown_text;
  DateTime opened_on = DateTime::none();
  calendar_act() = [&](Calendar& c) {
    middle = cell_text(c.steps[2]);
    opened_on = c.date_get();
    String text;
    c.date_text->text_get_wide(text);
    shown_text = calendar_wide_of(text);
    c.command_message(kCalendarMiddle, 0);
  };
  owner.command_send(kCommandCalendar, 0);
  DateTime today;
  today.set_today();
  EXPECT_EQ(middle, "Copy");
  EXPECT_EQ(opened_on.compare_date(today), 0);
  String clip;
  clipboard_unicode_text_get(&clip);
  // Without this check two empty texts would compare equal, and a copy that did nothing would
  // pass.
  ASSERT_FALSE(shown_text.empty());
  EXPECT_EQ(calendar_wide_of(clip), shown_text);
  owner.close(CloseFlag::Forced);
}

TEST_F(CalendarWindowTest, AnEditboxOpensItOnItsDateAndStoreInsertsTheChosenOne) {
  tools_install();
  Editbox field;
  field.name_set("field");
  field.edit_options2.add(EditOption2::Calendar);
  place(&field, 20);
  // The text is read month first, so the window has to open on 4 March.
  field.text_set("3/4/2025");
  ASSERT_TRUE(field.focus_request());
  // The caret at the end decides where the stored date goes: behind the existing text, which
  // stays.
  field.caret_to_end();
  std::string opened_on;
  String stored_text;
  calendar_act() = [&](Calendar& c) {
    opened_on = ymd(c.date_get());
    c.command_message(10, 0);
    stored_text = c.date_text_get();
    c.command_message(kCalendarMiddle, 0);
  };
  keys({{'D', kKeyFlagCtrl}});
  EXPECT_EQ(opened_on, "2025-3-4");
  String utf16;
  field.text_get_wide(utf16);
  ASSERT_GT(stored_text.length_wide(), 0);
  EXPECT_EQ(calendar_wide_of(utf16), u"3/4/2025" + calendar_wide_of(stored_text));
}

}  // namespace

// The calendar's month grid and day moves.
#include "tools/calendar/tw_calendar_model.h"

#include "core/tw_datetime.h"

// Places a month's days in a six-week grid and moves dates by day or year without leaving the
// valid range. A month starting on Saturday with 31 days fills cells 6 to 36, within the 42.
std::array<int32_t, kCalendarCells> calendar_month_grid(int32_t year, int32_t month) {
  std::array<int32_t, kCalendarCells> cells{};
  DateTime first = DateTime::none();
  first.set_date(year, month, 1);
  if (first.date_is_invalid()) return cells;
  const int32_t start = first.weekday - 1;  // weekday 1 is Sunday
  const int32_t length = DateTime::days_in_month(month, year);
  for (int32_t day = 1; day <= length && start + day - 1 < kCalendarCells; ++day) cells[start + day - 1] = day;
  return cells;
}

int32_t calendar_day_move(int32_t day, int32_t step, int32_t length) {
  const int32_t d = day + step;
  if (d >= 1 && d <= length) return d;
  // 28 + 7 gives 35 and wraps to 7; 29 + 7 gives 36 and wraps to 1.
  if (d > length) return d >= 36 ? d - 35 : d - 28;
  return d + 35 <= length ? d + 35 : d + 28;
}

void calendar_year_step(DateTime& date, int32_t years) {
  date.year += years;
  const int32_t length = DateTime::days_in_month(date.month, date.year);
  if (date.day > length) date.day = length;
  date.day_number_update();
}

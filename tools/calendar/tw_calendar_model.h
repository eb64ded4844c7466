// The calendar's month arithmetic: where the days of a month stand in a
// week-by-week grid (Sunday first) and how a day moves by the arrow keys
// inside its month.
#pragma once

#include <array>
#include <cstdint>

constexpr int kCalendarColumns = 7;
constexpr int kCalendarRows = 6;
constexpr int kCalendarCells = kCalendarColumns * kCalendarRows;

// The month's days in grid order: cell i (row i / 7, column i % 7, Sunday
// in column 0) holds its day number, 0 for a cell outside the month.
std::array<int32_t, kCalendarCells> calendar_month_grid(int32_t year, int32_t month);

// A day moved by a step (-7, +7, -1, +1) inside a month of `length` days:
// a day that leaves the month wraps by whole weeks and keeps its weekday
// column (from the 30th of a 31-day month, +7 gives the 2nd).
int32_t calendar_day_move(int32_t day, int32_t step, int32_t length);

class DateTime;
// A step by years: the day is kept, except that 29 February becomes 28
// February in a year that has none.
void calendar_year_step(DateTime& date, int32_t years);

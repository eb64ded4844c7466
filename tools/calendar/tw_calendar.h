// The "Calendar" tool window: the chosen date in words at the top, buttons
// that step by year and month and hand the date back, the weekday names and
// the days of the month in week rows (Sunday first). The framework command
// 11156 opens it free-standing in copy mode (the middle button copies the
// date to the clipboard); an editbox's Calendar command opens it on the
// editbox's date and takes the date back when the user presses Store.
// Settings: section "Calendar" of "globals.ini" (the window options).
#pragma once

#include <cstdint>

#include "core/tw_datetime.h"
#include "core/tw_flag_word.h"
#include "tools/calendar/tw_calendar_model.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class TextControl;

enum class CalendarOption : uint32_t {
  None = 0,
  CopyMode = 0x1,  // the middle button copies the date to the clipboard
  Sizable = 0x2,   // a sizable window
};
template <>
struct FlagEnumTraits<CalendarOption> {
  static constexpr bool enabled = true;
};

// The commands besides the days 1 to 31.
constexpr int32_t kCalendarPreviousYear = 40;
constexpr int32_t kCalendarPreviousMonth = 41;
constexpr int32_t kCalendarMiddle = 42;
constexpr int32_t kCalendarNextMonth = 43;
constexpr int32_t kCalendarNextYear = 44;

class Calendar : public ToolDialog {
 public:
  Calendar();
  ~Calendar() override;

  // The owner's root owns it; an empty date is today.
  bool open(WindowBase* owner, FlagWord<CalendarOption> options, const DateTime& date);
  void run();

  // Sets the date; the display refreshes when it differs.
  void date_set(const DateTime& date);
  const DateTime& date_get() const { return date_; }
  bool stored() const { return stored_; }
  // The date as the top line shows it (the system's short date form).
  String date_text_get() const;
  // The day each cell of the grid shows (0: none).
  int32_t cell_day(int32_t cell) const { return cells_[static_cast<size_t>(cell)]; }

  TextControl* date_text = nullptr;
  TextControl* weekday_labels[kCalendarColumns] = {};
  ButtonControl* steps[5] = {};  // previous year, previous month, middle, next month, next year
  ButtonControl* cells[kCalendarCells] = {};

 protected:
  void command(int id) override;
  bool control_key_route(const KeyEvent& event) override;
  bool control_command(Control* source, int32_t id) override;
  void before_loop() override;

 private:
  static bool owns_command(int32_t id) { return id >= 1 && id <= kCalendarNextYear; }
  void controls_make();
  void display_refresh();
  void day_move(int32_t step);

  DateTime date_;
  FlagWord<CalendarOption> options_;
  bool stored_ = false;
  std::array<int32_t, kCalendarCells> cells_{};
};

// Opens a calendar over the owner on a date (empty: today) and runs it:
// the chosen date when the user pressed the middle button, else an empty
// date.
DateTime calendar_run(WindowBase* owner, FlagWord<CalendarOption> options, const DateTime& start);
// The free-standing calendar of command 11156 (copy mode).
bool calendar_tool_open(WindowBase* owner, int command);

// Test hook: runs with the calendar open, before it waits (a calendar it
// leaves open is closed when headless). Returns the previous hook.
using CalendarWindowHook = void (*)(Calendar& calendar);
CalendarWindowHook calendar_window_hook_set(CalendarWindowHook hook);

// The calendar window: its controls, the month shown as week rows, the
// commands and keys, and running it.
#include "tools/calendar/tw_calendar.h"

#include <string>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "draw/tw_picture_globals.h"
#include "system/tw_clipboard.h"
#include "system/tw_datetime_locale.h"
#include "system/tw_locale.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_flags.h"

namespace {

// Shows one month as a grid of day buttons and lets the user move through dates and hand one back.
// Buttons and keys end in command or day_move, which change a copy of the date and pass it to
// date_set; that stores it and redraws the grid through display_refresh. The middle button marks
// the date as stored and closes the window. calendar_run ties this together: it opens a calendar,
// runs its modal loop and returns the date only if it was stored.
CalendarWindowHook g_calendar_hook = nullptr;

constexpr const char* kCalendarWeekdays[kCalendarColumns] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

struct CalendarStepButton {
  int32_t glyph;
  int32_t command;
  const char* tooltip;
};

// In the order of the steps array, which open relies on when it takes index 2 as the middle
// button. The middle entry has no glyph or tooltip because open sets its caption and help
// according to the mode.
constexpr CalendarStepButton kCalendarSteps[5] = {
    {33, kCalendarPreviousYear, "Display the previous year"},
    {27, kCalendarPreviousMonth, "Display the previous month"},
    {0, kCalendarMiddle, nullptr},
    {23, kCalendarNextMonth, "Display the next month"},
    {34, kCalendarNextYear, "Display the next year"},
};

}  // namespace

Calendar::Calendar() : date_(DateTime::none()) {
  title_set("Calendar");
  settings_section = "Calendar";
  settings_parts = ToolSettingsPart::Position | ToolSettingsPart::Options;
  help_file_set("tarnwick.kpxc");
  help_topic_set("calendar");
  icon_set(&g_picture_calendar);
  // Escape closes it, as Ctrl+F4 does.
  state_words().flags2 |= kState2EscCloses;
  help_hotkey_add();
  controls_make();
}

Calendar::~Calendar() { dialog_clear(); }

void Calendar::controls_make() {
  date_text = form.text_add_centred(LayoutFlag::NewRow, "");
  date_text->text_style = 'a';
  date_text->font_scale = 1.4;
  for (int i = 0; i < 5; ++i) {
    FlagWord<LayoutFlag> flags = layout_width_group(1);
    if (i == 0) flags.add(LayoutFlag::NewRow);
    ButtonControl* button = form.button_add(flags, "");
    if (kCalendarSteps[i].glyph) button->icon_set(kCalendarSteps[i].glyph);
    button->commands.main = kCalendarSteps[i].command;
    if (kCalendarSteps[i].tooltip) button->balloon_help_set(kCalendarSteps[i].tooltip, "", nullptr);
    steps[i] = button;
  }
  for (int i = 0; i < kCalendarColumns; ++i) {
    FlagWord<LayoutFlag> flags = layout_width_group(2);
    if (i == 0) flags.add(LayoutFlag::NewRow);
    TextControl* label = form.text_add_centred(flags, kCalendarWeekdays[i]);
    label->font_scale = 0.75;
    weekday_labels[i] = label;
  }
  // The day cells: one button per place of the six week rows; a cell
  // takes the command of the day it shows.
  for (int i = 0; i < kCalendarCells; ++i) {
    FlagWord<LayoutFlag> flags = layout_width_group(2);
    // Every seventh cell starts a new row, so cell i stands under weekday label i % 7.
    if (i % kCalendarColumns == 0) flags.add(LayoutFlag::NewRow);
    cells[i] = form.button_add(flags, "");
    cells[i]->focusable_set(false);
  }
}

bool Calendar::open(WindowBase* owner_window, FlagWord<CalendarOption> options, const DateTime& date) {
  options_ = options;
  owner_link_set(owner_window ? owner_window->root_owner() : nullptr);
  ButtonControl* middle = steps[2];
  if (options_.has(CalendarOption::CopyMode)) {
    middle->text_set("Copy");
    middle->balloon_help_set("Copy the date to the clipboard.", "", nullptr);
  } else {
    middle->text_set("Store");
    middle->balloon_help_set("Store this date in the editbox associated with the calendar.", "", nullptr);
  }
  // Owned by the owner's root; sizable only when asked.
  state_words().style.remove(WindowStyle::MaximizeBox);
  if (!options_.has(CalendarOption::Sizable)) {
    state_words().style.remove(WindowStyle::Sizable);
    state_words().style.add(WindowStyle::ThinBorder);
  }
  DateTime start = date;
  // An invalid or empty date falls back to today, so the grid has a real month to show.
  if (start.date_is_invalid() || start.day_number == 0) start.set_today();
  // Clearing the old date first keeps date_set from returning early when the calendar is opened on
  // the date it already holds; the controls are then filled before the window is created.
  date_ = DateTime::none();
  date_set(start);
  if (!hwnd() && !create(state_words().style.with(WindowStyle::KeepSize))) return false;
  return true;
}

void Calendar::run() { modal_loop(); }

void Calendar::before_loop() {
  if (g_calendar_hook) g_calendar_hook(*this);
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

void Calendar::date_set(const DateTime& date) {
  // The same day is ignored unless the held date is still empty, so a time-only difference causes
  // no redraw.
  if (date.compare_date(date_) == 0 && date_.day_number != 0) return;
  date_ = date;
  date_.time_clear();
  display_refresh();
}

String Calendar::date_text_get() const {
  String text;
  format_date_locale(date_, text, locale_builtin_pattern(kPatternShortDate), kLocaleShortDate | kLocaleWide);
  return text;
}

void Calendar::display_refresh() {
  if (date_text) date_text->text_set_wide(date_text_get().w_str());
  cells_ = calendar_month_grid(date_.year, date_.month);
  for (int i = 0; i < kCalendarCells; ++i) {
    ButtonControl* cell = cells[i];
    if (!cell) continue;
    const int32_t day = cells_[static_cast<size_t>(i)];
    std::string caption = day ? std::to_string(day) : std::string();
    cell->text_set(caption.c_str());
    // A cell outside the month is disabled and gets a command beyond the range owns_command
    // accepts, so it can never be taken for a day.
    cell->commands.main = day ? day : 11000;
    cell->enable(day != 0);
    const bool pressed = day != 0 && day == date_.day;
    // Exactly the chosen day's button is left pressed; a button is touched only if its state
    // differs.
    if (pressed != cell->is_pressed()) cell->pressed_set(pressed, 0);
  }
  // Before the window exists, as on the first call from open, there is nothing to repaint.
  if (hwnd()) {
    controls_mark_dirty();
    invalidate();
  }
}

void Calendar::day_move(int32_t step) {
  DateTime next = date_;
  // The move stays inside the current month: a day past either end wraps around instead of
  // changing the month.
  next.day = calendar_day_move(date_.day, step, date_.month_length());
  // Changing the day field alone would leave day_number at the old date, so it is recomputed
  // before date_set.
  next.day_number_update();
  date_set(next);
}

void Calendar::command(int id) {
  if (id >= 1 && id <= 31) {
    // A day the month lacks, such as 31 in April, is swallowed without changing the date.
    if (id <= date_.month_length()) {
      DateTime next = date_;
      next.day = id;
      next.day_number_update();
      date_set(next);
    }
    return;
  }
  DateTime next = date_;
  switch (id) {
    case kCalendarPreviousYear:
    case kCalendarNextYear:
      calendar_year_step(next, id == kCalendarNextYear ? 1 : -1);
      date_set(next);
      return;
    case kCalendarPreviousMonth:
    case kCalendarNextMonth:
      next.add_months(id == kCalendarNextMonth ? 1 : -1);
      date_set(next);
      return;
    case kCalendarMiddle:
      if (options_.has(CalendarOption::CopyMode)) {
        clipboard_unicode_text_set(date_text_get(), 0);
      }
      // Set in both modes and before closing, since calendar_run reads it after the loop to tell a
      // chosen date from a dismissed window.
      stored_ = true;
      close(CloseFlag::None);
      return;
    default:
      break;
  }
  ToolDialog::command(id);
}

// The buttons' commands come to the window first: they are the window's.
bool Calendar::control_command(Control* source, int32_t id) {
  // The range covers 1 to 44; an id in it that command has no case for, such as 35, still reaches
  // ToolDialog::command.
  if (owns_command(id)) {
    command(id);
    return true;
  }
  return ToolDialog::control_command(source, id);
}

bool Calendar::control_key_route(const KeyEvent& event) {
  // Combinations with Ctrl or Alt go to the base class; Shift is not tested, so Shift+Left moves a
  // day just as Left does.
  if (!event.modifiers.has(KeyModifier::Ctrl) && !event.modifiers.has(KeyModifier::Alt)) {
    switch (event.key) {
      case kKeyPageUp:
        command(kCalendarPreviousMonth);
        return true;
      case kKeyPageDown:
        command(kCalendarNextMonth);
        return true;
      case kKeyUp:
        day_move(-7);
        return true;
      case kKeyDown:
        day_move(7);
        return true;
      case kKeyLeft:
        day_move(-1);
        return true;
      case kKeyRight:
        day_move(1);
        return true;
      // Tab is consumed without any action, so the base class never gets it here.
      case kKeyTab:
        return true;
      default:
        break;
    }
  }
  return ToolDialog::control_key_route(event);
}

DateTime calendar_run(WindowBase* owner, FlagWord<CalendarOption> options, const DateTime& start) {
  Calendar calendar;
  if (!calendar.open(owner, options, start)) return DateTime::none();
  calendar.run();
  return calendar.stored() ? calendar.date_get() : DateTime::none();
}

bool calendar_tool_open(WindowBase* owner, int command) {
  // The returned date is dropped: in copy mode the middle button has already put it on the
  // clipboard.
  calendar_run(owner, CalendarOption::CopyMode, DateTime::none());
  return true;
}

CalendarWindowHook calendar_window_hook_set(CalendarWindowHook hook) {
  CalendarWindowHook previous = g_calendar_hook;
  g_calendar_hook = hook;
  return previous;
}

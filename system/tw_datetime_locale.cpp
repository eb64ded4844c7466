// A DateTime in the system's locale date and time pictures.
#include "system/tw_datetime_locale.h"

#include "platform/time.h"
#include "system/tw_locale.h"

// Turns a DateTime into text through the locale's formatters, with format_locale choosing by
// validity, so that when date and time are both invalid it ends in time_format_locale, which
// empties the text.
void format_date_locale(const DateTime& t, String& out, const void* format, unsigned flags) {
  if (t.date_is_invalid()) {
    out.free();
    return;
  }
  out = locale_date_format(t.year, t.month, t.day, format, flags);
}

void time_format_locale(const DateTime& t, String& out, const void* format, unsigned flags) {
  if (t.time_is_invalid()) {
    out.free();
    return;
  }
  out = locale_time_format(t.hour, t.minute, t.second, format, flags);
}

void format_locale(const DateTime& t, String& out, const void* date_format, const void* time_format, unsigned flags) {
  if (t.date_is_invalid()) {
    time_format_locale(t, out, time_format, flags);
    return;
  }
  if (t.time_is_invalid()) {
    format_date_locale(t, out, date_format, flags);
    return;
  }
  // Both parts are valid here, so one SYSTEMTIME serves as the date and the time.
  SYSTEMTIME st;
  datetime_to_system_time(&st, t);
  out = locale_date_time_format(st, st, date_format, time_format, flags);
}

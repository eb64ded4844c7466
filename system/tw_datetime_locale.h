// A DateTime in the system's locale date and time pictures.
#pragma once

#include "core/tw_datetime.h"
#include "core/tw_string.h"

// The date, the time, the date and time of a DateTime in the system's locale
// pictures (format: a picture or a built-in pattern of tw_locale.h, flags as
// the locale's date and time texts take them). An invalid date gives an
// empty date text and an invalid time an empty time text; format_locale
// gives the time alone for an invalid date and the date alone for an invalid
// time.
void format_date_locale(const DateTime& t, String& out, const void* format, unsigned flags);
void time_format_locale(const DateTime& t, String& out, const void* format, unsigned flags);
void format_locale(const DateTime& t, String& out, const void* date_format, const void* time_format, unsigned flags);

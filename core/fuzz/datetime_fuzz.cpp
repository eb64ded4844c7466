// Dates and times as texts from outside (file listings, mail and HTTP
// headers, settings): the readers of 8-bit and UTF-16 text in both day
// orders, then every formatter and the zone conversions of what they read.
#include <cstddef>
#include <cstdint>

#include "core/fuzz/fuzz_input.h"
#include "core/tw_datetime.h"
#include "platform/time.h"

namespace {

void use(const DateTime& t) {
  String out;
  t.format(out, "d dd m mm w ww y yy M MM W WW D DD Y YY h hh H HH i ii s ss ap AP b");
  t.format_wide(out, "D/M/Y h:ii:ss");
  t.to_text(out);
  DateTime utc = t;
  utc.to_utc();
  utc.to_local();
  SYSTEMTIME system;
  datetime_to_system_time(&system, t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const bool day_first = input.byte() & 1;
  const std::string bytes = input.rest();
  const String text = fuzz_string(bytes);
  const String wide = fuzz_wide(bytes);

  DateTime t = DateTime::none();
  t.parse(text.c_str(), day_first);
  use(t);
  t = DateTime::none();
  t.parse_date(text.c_str(), day_first);
  use(t);
  t = DateTime::none();
  t.parse_wide(wide.w_str(), day_first);
  use(t);
  t = DateTime::none();
  t.parse_date_wide(wide.w_str(), day_first);
  use(t);
  const char* cursor = text.c_str();
  time_parse(t, cursor);
  date_parse_fields(t, text.c_str(), day_first, "/-. ");
  month_from_name(text.c_str());
  return 0;
}

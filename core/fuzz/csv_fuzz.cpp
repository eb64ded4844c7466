// CSV files as the import reads them: the first record settles the
// encoding (from a byte-order mark) and the separator, the rest is read
// record by record; each record's fields are written back. Records must
// come to an end on any input, and nothing may be read out of bounds.
#include <cstddef>
#include <cstdint>

#include "core/tw_csv.h"
#include "core/tw_element_types.h"
#include "core/tw_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t flags = data[0] & (kCsvComments | kCsvBackslash | kCsvKeepBlanks | kCsvQuoteAll);
  Streng in;
  in.buffer.assign_bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  PointerVector<String> fields;
  int encoding = 0;
  char separator = ',';
  String comments;
  if (!csv_record_read_first(&in, &fields, &encoding, flags, &separator, &comments) && in.at_end()) return 0;
  const char separators[2] = {separator, 0};
  Streng out;
  for (int records = 0; records < 10000; ++records) {
    int before = in.position();
    csv_record_write(&out, encoding, flags, fields, separator, nullptr);
    csv_fields_narrow(&fields, csv_encoding_is_wide(encoding), 1252);
    if (!csv_record_read_fields(&in, &fields, encoding, flags, separators, &comments)) break;
    // Every record read moves on.
    if (in.position() <= before) __builtin_trap();
  }
  return 0;
}

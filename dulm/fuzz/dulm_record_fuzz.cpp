// Fuzz target: the record a dulm run keeps of its pages in the user's cache
// (see tw_dulm_record.h). The bytes are taken as a record's body and given
// the hash a record ends with, so that the parser's checks beyond the hash
// are reached; they are also parsed as they stand. A record that parses
// must come back whole from its own bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dulm/tw_dulm_record.h"

namespace {

uint64_t record_fuzz_hash(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

void record_fuzz_fail(const char* what) {
  std::fprintf(stderr, "dulm record: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  String input, output;
  input.assign_wide(u"C:\\site");
  output.assign_wide(u"C:\\out");
  std::string bytes(reinterpret_cast<const char*>(data), size);
  DulmRecord record;
  record.parse(bytes.data(), bytes.size(), input, output);
  uint64_t h = record_fuzz_hash(bytes);
  for (int b = 0; b < 64; b += 8) bytes.push_back(static_cast<char>((h >> b) & 0xFF));
  if (!record.parse(bytes.data(), bytes.size(), input, output)) return 0;
  for (const DulmRecordPage& entry : record.pages) {
    if (entry.files >= record.lists.size()) record_fuzz_fail("a page names a list the record does not hold");
    for (uint32_t id : record.lists[entry.files])
      if (id >= record.names.size()) record_fuzz_fail("a list names a file the record does not hold");
  }
  std::string again = record.serialize(input, output);
  DulmRecord copy;
  if (!copy.parse(again.data(), again.size(), input, output)) record_fuzz_fail("its own bytes do not parse");
  if (copy.word != record.word || copy.pages.size() != record.pages.size() || copy.names != record.names ||
      copy.lists != record.lists)
    record_fuzz_fail("its own bytes give another record");
  return 0;
}

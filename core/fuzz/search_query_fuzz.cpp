// Fuzz target: the search-query language a user types into a filter
// (terms, '+' and '-', brackets, quoted terms, "or " and "and "), parsed
// from the first text of the input and matched against the rest. Every
// result is one of the three values, a copy of the query matches as the
// query does, and every node is a term or a group that holds something.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fuzz/fuzz_input.h"
#include "core/tw_search_query.h"
#include "core/tw_stream.h"

namespace {

void search_query_nodes_check(const SearchQuery& query) {
  for (int i = 0; i < query.count(); ++i) {
    const SearchQuery& node = query.node(i);
    if (node.text.is_empty() == (node.count() == 0)) std::abort();
    if (node.mode < kTristateNo || node.mode > kTristateYes) std::abort();
    search_query_nodes_check(node);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  FuzzInput in(data, size);
  Streng s;
  s.buffer = fuzz_string(in.text());
  const String subject = fuzz_string(in.rest());
  SearchQuery query;
  bool any = query.parse(s);
  if (any != (query.count() > 0)) std::abort();
  if (s.pos < 0 || s.pos > s.buffer.length) std::abort();
  search_query_nodes_check(query);
  int value = query.match(subject.c_str(), subject.length);
  if (value < kTristateNo || value > kTristateYes) std::abort();
  if (subject.length == static_cast<int>(std::char_traits<char>::length(subject.c_str())) &&
      query.match(subject.c_str()) != value)
    std::abort();
  SearchQuery copy(query);
  if (copy.match(subject.c_str(), subject.length) != value) std::abort();
  return 0;
}

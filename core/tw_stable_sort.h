// A stable sort that needs no temporary buffer from the standard library:
// libstdc++'s std::stable_sort and std::stable_partition take theirs
// through std::get_temporary_buffer, which newer compilers flag as
// deprecated (an error under -Werror).
#pragma once

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

// Sorts [first, last) by less, equal elements keeping their order: a merge
// sort of runs of growing width between two buffers of the range's size.
template <class It, class Less>
void stable_sort_by(It first, It last, Less less) {
  using Value = typename std::iterator_traits<It>::value_type;
  const size_t n = static_cast<size_t>(std::distance(first, last));
  if (n < 2) return;
  std::vector<Value> from, to;
  from.reserve(n);
  to.reserve(n);
  for (It it = first; it != last; ++it) from.push_back(std::move(*it));
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t start = 0; start < n; start += 2 * width) {
      size_t middle = std::min(start + width, n), end = std::min(start + 2 * width, n);
      size_t a = start, b = middle;
      // Ties go to the left run: the earlier element stays first.
      while (a < middle && b < end) to.push_back(std::move(less(from[b], from[a]) ? from[b++] : from[a++]));
      while (a < middle) to.push_back(std::move(from[a++]));
      while (b < end) to.push_back(std::move(from[b++]));
    }
    from.swap(to);
    to.clear();
  }
  for (Value& v : from) *first++ = std::move(v);
}

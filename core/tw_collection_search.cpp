// Searches and removals over any collection kind, and the de-duplication of
// string lists.
#include "core/tw_collection_search.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

int int_container_index_of(const Collection<int>& container, int value) {
  CollectionPosition p;
  int i = 0;
  for (int* e = container.first_position(p); e; e = container.next(p), ++i)
    if (*e == value) return i;
  return -1;
}

int string_container_index_of(const Collection<String>& container, const String& value) {
  CollectionPosition p;
  int i = 0;
  for (String* e = container.first_position(p); e; e = container.next(p), ++i)
    if (*e == value) return i;
  return -1;
}

bool int_list_remove_value(Collection<int>& list, int value) {
  CollectionIterator<int> it(list);
  while (it.next()) {
    if (*it.current == value) return it.remove();
  }
  return false;
}

namespace {

// The elements of a string list in order, and for each whether it equals an
// earlier one. Equal texts are found through their hashes, so long lists
// are not compared pair by pair.
struct DuplicateMarks {
  std::vector<const String*> items;
  std::vector<char> repeated;       // 1: an earlier element is equal
  std::vector<char> repeats_later;  // 1: a later element is equal

  explicit DuplicateMarks(const Collection<String>& list) {
    CollectionPosition p;
    for (String* s = list.first_position(p); s; s = list.next(p)) items.push_back(s);
    repeated.assign(items.size(), 0);
    repeats_later.assign(items.size(), 0);
    // Hash -> index of the first element with that text (one per text).
    std::unordered_multimap<uint32_t, size_t> firsts;
    firsts.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      uint32_t h = items[i]->hash();
      auto range = firsts.equal_range(h);
      bool found = false;
      for (auto it = range.first; it != range.second; ++it) {
        if (*items[it->second] == *items[i]) {
          repeated[i] = 1;
          repeats_later[it->second] = 1;
          found = true;
          break;
        }
      }
      if (!found) firsts.emplace(h, i);
    }
  }
};

}  // namespace

int string_list_find_duplicates(const Collection<String>& list, Collection<String>& out) {
  DuplicateMarks marks(list);
  int added = 0;
  for (size_t i = 0; i < marks.items.size(); ++i) {
    if (!marks.repeats_later[i]) continue;
    if (string_container_index_of(out, *marks.items[i]) >= 0) continue;
    out.add(*marks.items[i]);
    ++added;
  }
  return added;
}

int string_list_remove_duplicates(Collection<String>& list) {
  DuplicateMarks marks(list);
  // Removed from the end, so the positions of the others stay valid.
  int removed = 0;
  size_t index = marks.items.size();
  CollectionPosition p;
  for (String* s = list.last_position(p); s && index > 0; s = list.prev(p)) {
    if (marks.repeated[--index] && list.remove_at_position(p)) ++removed;
  }
  return removed;
}

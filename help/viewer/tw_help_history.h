// The help viewer's history of visited places: a list, and a cursor that
// equals the count while the current place is not stored yet and is
// otherwise the index of the current place.
#pragma once

#include <cstddef>
#include <vector>

#include "core/tw_string.h"

// One visited place: the document y at the top of the view, the topic and
// the document's path (UTF-16).
struct KPXHistoryItem {
  int y = 0;
  int topic = -1;
  String path;

  bool same_place(const KPXHistoryItem& other) const;
};

class HelpHistory {
 public:
  // Stores the place as the one after the cursor: the entries from the
  // cursor on are dropped (a new way after going back), the place is
  // appended and the cursor moves past it; a place equal to the one before
  // it is not stored twice.
  void push(const KPXHistoryItem& place);
  // The entry to go back to, or -1 when there is none: min(cursor, count) - 1.
  int back_index() const;
  // The entry to go forward to, or -1: cursor + 1.
  int forward_index() const;
  const KPXHistoryItem& at(int i) const { return items_[static_cast<size_t>(i)]; }
  int count() const { return static_cast<int>(items_.size()); }
  int cursor() const { return cursor_; }
  void cursor_set(int cursor) { cursor_ = cursor; }
  void clear();

 private:
  std::vector<KPXHistoryItem> items_;
  int cursor_ = 0;
};

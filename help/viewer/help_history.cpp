// The help viewer's history of visited places.
#include "help/viewer/tw_help_history.h"

bool KPXHistoryItem::same_place(const KPXHistoryItem& other) const {
  return y == other.y && topic == other.topic && path.equals(other.path);
}

void HelpHistory::push(const KPXHistoryItem& place) {
  int p = cursor_;
  if (p < 0) p = 0;
  if (p > count()) p = count();
  cursor_ = p + 1;
  items_.resize(static_cast<size_t>(p));
  items_.push_back(place);
  if (items_.size() >= 2 && items_[items_.size() - 2].same_place(place)) {
    // The cursor stays past the end: the current place is the last entry.
    items_.pop_back();
  }
}

int HelpHistory::back_index() const {
  int a = (cursor_ < count() ? cursor_ : count()) - 1;
  return a >= 0 && a < count() ? a : -1;
}

int HelpHistory::forward_index() const {
  int a = cursor_ + 1;
  return a >= 0 && a < count() ? a : -1;
}

void HelpHistory::clear() {
  items_.clear();
  cursor_ = 0;
}

// Stack: a List used last-in-first-out. Elements are pushed at the tail and
// taken back from the tail (last, remove_last, pop_last). It differs from
// List only in truncate, which keeps the newest elements.
#pragma once

#include "core/tw_list.h"

template <class T>
class Stack : public List<T> {
 public:
  using List<T>::count;

  Stack() = default;
  Stack(const Stack& other) : List<T>(other) {}
  Stack& operator=(const Stack& other) {
    List<T>::assign(other);
    return *this;
  }

  T* push(const T& value) { return this->add(value); }

  // Removes count - n elements from the oldest end.
  int truncate(int n) override { return this->remove_first_n(count - n); }
};

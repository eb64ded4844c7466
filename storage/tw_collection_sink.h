// The few collection operations the listers and path-list functions need,
// taken from any collection type by a small adapter, so they fill whatever
// collection the caller hands them (a list or a vector of the element
// type). A collection type offers:
//   T* add_from(const T* value)  appends a copy (a default element for null)
//   bool remove_last()           removes the last element
//   void clear()                 removes every element
//   int count                    the number of elements
//   void copy_to(T* out) const   copies the elements, in order, to out[0..]
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

template <class T>
struct CollectionSink {
  void* target = nullptr;
  T* (*add_new)(void* target) = nullptr;
  bool (*remove_last)(void* target) = nullptr;
  void (*clear)(void* target) = nullptr;
  int (*count)(void* target) = nullptr;
  void (*copy_to)(void* target, T* out) = nullptr;

  T* add() const { return add_new(target); }
  T* add_copy(const T& value) const {
    T* element = add_new(target);
    *element = value;
    return element;
  }
  T* add_taken(T& value) const {
    T* element = add_new(target);
    *element = std::move(value);
    return element;
  }
  int size() const { return count(target); }
};

template <class T, class C>
CollectionSink<T> collection_sink(C& collection) {
  CollectionSink<T> sink;
  sink.target = &collection;
  sink.add_new = [](void* c) -> T* { return static_cast<C*>(c)->add_from(nullptr); };
  sink.remove_last = [](void* c) -> bool { return static_cast<C*>(c)->remove_last(); };
  sink.clear = [](void* c) { static_cast<C*>(c)->clear(); };
  sink.count = [](void* c) -> int { return static_cast<C*>(c)->count; };
  sink.copy_to = [](void* c, T* out) { static_cast<C*>(c)->copy_to(out); };
  return sink;
}

// A sink handed on stays the same sink.
template <class T>
CollectionSink<T> collection_sink(CollectionSink<T>& sink) {
  return sink;
}
template <class T>
CollectionSink<T> collection_sink(const CollectionSink<T>& sink) {
  return sink;
}

// A collection type over a standard sequence container of T (a std::vector
// or a std::deque), for callers that collect into one of their own. A vector
// moves its elements as it grows; the listers write only into the element
// they added last, so that is safe for them. A deque never moves them.
template <class T, class Container>
struct ContainerSink {
  Container* container;
  int count = 0;
  T* add_from(const T* value) {
    container->push_back(value ? *value : T());
    count = static_cast<int>(container->size());
    return &container->back();
  }
  bool remove_last() {
    if (container->empty()) return false;
    container->pop_back();
    count = static_cast<int>(container->size());
    return true;
  }
  void clear() {
    container->clear();
    count = 0;
  }
  void copy_to(T* out) const {
    for (std::size_t i = 0; i < container->size(); ++i) out[i] = (*container)[i];
  }
};

template <class T>
using VectorSink = ContainerSink<T, std::vector<T>>;

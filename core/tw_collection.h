// The one virtual interface of every container, the walk position and the
// iterator over it.
//
// Every container kind (List, Stack, HashTable, and the Vector kinds Array,
// ValueVector and PointerVector) derives from Collection<T>, so code can walk,
// fill and empty a container without knowing its kind. Operations that hand
// out elements return pointers into the container's own storage (null for
// none). List, HashTable and PointerVector elements never move while held;
// Array and ValueVector elements may move whenever their number or order
// changes.
//
// Elements are built with their default constructor (plain values are
// zero-filled), copied with their copy assignment and destroyed with their
// destructor. No operation takes a lock.
#pragma once

#include <cstdint>

#include "core/tw_random.h"

// The walk state of one pass over a collection: the element last returned,
// the one the next step forward returns and the one the next step backward
// returns. Lists and hash tables keep node / entry addresses here (0 for
// none), vectors keep indices (-1 for none). Plain data owned by the caller.
struct CollectionPosition {
  intptr_t current = 0;
  intptr_t next = 0;
  intptr_t previous = 0;
};

template <class T>
class Collection {
 public:
  int count = 0;

  Collection() = default;
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;
  virtual ~Collection() = default;

  // ---- The shared virtual operations, in their fixed order ----
  virtual T* add(const T& value) = 0;
  // A null value appends a default-built element.
  virtual T* add_from(const T* value) = 0;
  // Appends a copy of *object, then deletes object (null: nothing, null).
  virtual T* add_owned(T* object) = 0;
  virtual int add_all(const Collection& other) = 0;
  virtual void add_copies(const T& value, int n) = 0;
  // Assigns the elements in order to out[0 .. count - 1].
  virtual void copy_to(T* out) const = 0;
  virtual void clear() = 0;
  // Removes the element at position.current; the walk goes on with the
  // element that followed it.
  virtual bool remove_at_position(CollectionPosition& position) = 0;
  virtual int remove_first_n(int n) = 0;
  virtual bool remove_first() = 0;
  virtual int remove_last_n(int n) = 0;
  virtual bool remove_last() = 0;
  virtual T* first() const = 0;
  virtual T* last() const = 0;
  virtual T* random() const = 0;
  virtual T* at_position(const CollectionPosition& position) const = 0;
  virtual T* first_position(CollectionPosition& position) const = 0;
  virtual T* last_position(CollectionPosition& position) const = 0;
  virtual T* next(CollectionPosition& position) const = 0;
  virtual T* peek_next(const CollectionPosition& position) const = 0;
  // Places the position before the first element; true when not empty.
  virtual bool begin(CollectionPosition& position) const = 0;
  // Places the position after the last element; true when not empty.
  virtual bool end(CollectionPosition& position) const = 0;
  virtual T* prev(CollectionPosition& position) const = 0;
  virtual T* peek_prev(const CollectionPosition& position) const = 0;
  // Keeps n elements and returns how many were removed.
  virtual int truncate(int n) = 0;
  // Keeps the last n elements and returns how many were removed.
  virtual int keep_last(int n) { return remove_first_n(count - n); }
  virtual T* prepend_from(const T* value) = 0;
  virtual T* prepend(const T& value) = 0;
  virtual T* prepend_owned(T* object) = 0;
  virtual int prepend_all(const Collection& other) = 0;
  // Removes the element at position.current and returns it; a default T
  // when there is none.
  virtual T take_at_position(CollectionPosition& position) = 0;
  virtual T take_random() = 0;
  virtual bool rotate_left(int n) = 0;
  virtual bool rotate_right(int n) = 0;

  // ---- Non-virtual helpers ----
  // out = the last element, which is removed; false (out untouched) when empty.
  bool pop_last(T& out) {
    T* p = last();
    if (!p) return false;
    out = *p;
    return remove_last();
  }
  // The last element, removed; the caller checks count first.
  T pop_last_value() {
    T out{};
    pop_last(out);
    return out;
  }

 protected:
  // The generic forms of the operations, built on the walk and the single
  // removals; the kinds use them where their own storage offers nothing
  // better.

  // Appends copies of other's elements in order; only the elements present
  // at the start are walked, so a collection added to itself doubles.
  void add_all_walking(const Collection& other) {
    int n = other.count;
    CollectionPosition p;
    T* e = other.first_position(p);
    for (int i = 0; i < n && e; ++i, e = other.next(p)) add(*e);
  }

  // Prepends copies of other's elements, walking other from its end.
  void prepend_all_walking(const Collection& other) {
    int n = other.count;
    CollectionPosition p;
    T* e = other.last_position(p);
    for (int i = 0; i < n && e; ++i, e = other.prev(p)) prepend_from(e);
  }

  int remove_first_repeated(int n) {
    int removed = 0;
    while (removed < n && remove_first()) ++removed;
    return removed;
  }

  int remove_last_repeated(int n) {
    int removed = 0;
    while (removed < n && remove_last()) ++removed;
    return removed;
  }

  // A random element reached by walking from the nearer end.
  T* random_walking() const {
    if (count <= 1) return first();
    int i = random_below(count);
    CollectionPosition p;
    T* e;
    if (2 * i > count) {
      e = last_position(p);
      for (int k = 0; k < count - 1 - i; ++k) e = prev(p);
    } else {
      e = first_position(p);
      for (int k = 0; k < i; ++k) e = next(p);
    }
    return e;
  }

  // A random element removed through an iterator and returned.
  T take_random_walking();
};

// A walk over any collection: start, then next until it returns false,
// reading current. remove may be called on the current element inside the
// loop; the walk goes on with the element that followed it.
template <class T>
class CollectionIterator {
 public:
  Collection<T>* collection = nullptr;
  CollectionPosition position;
  T* current = nullptr;

  CollectionIterator() = default;
  explicit CollectionIterator(Collection<T>& c) { start(c); }

  // The empty state; the position is left as it is.
  CollectionIterator& clear() {
    collection = nullptr;
    current = nullptr;
    return *this;
  }

  void start(Collection<T>& c) {
    collection = &c;
    c.begin(position);
    current = nullptr;
  }

  bool next() {
    if (!collection) return false;
    current = collection->next(position);
    return current != nullptr;
  }

  bool prev() {
    if (!collection) return false;
    current = collection->prev(position);
    return current != nullptr;
  }

  bool remove() {
    if (!collection) return false;
    return collection->remove_at_position(position);
  }
};

template <class T>
T Collection<T>::take_random_walking() {
  if (count <= 0) return T{};
  int target = random_below(count);
  CollectionIterator<T> it(*this);
  for (int step = 0; it.next(); ++step) {
    if (step == target) {
      T v = *it.current;
      it.remove();
      return v;
    }
  }
  return T{};
}

// Line numbers of the internal errors of the containers (module "tw_core").
enum CollectionErrorLine {
  kLineHashTableAddFrom = 9355,
  kLineHashTableAdd = 9356,
  kLineHashTableAddAll = 9357,
  kLineHashTablePrependFrom = 9358,
  kLineHashTablePrepend = 9359,
  kLineHashTablePrependAll = 9360,
  kLineHashTableRotateLeft = 9361,
  kLineHashTableRotateRight = 9362,
  kLineVectorTakeFirst = 4764,
  kLineVectorTakeLast = 4765,
};

// RingVector: a circular Vector. Logical element 0 can sit anywhere in the
// ring, so dropping the oldest element and appending a new one move nothing.
//
// The elements live in an inner PointerVector (the ring), every slot of
// which holds an element object, in use or not; slots outside the logical
// sequence keep their old contents and are reused by the next append_slot.
// Only appending at the end (append_slot), dropping at the front
// (drop_first), reading by index and removing ranges are supported; the
// operations that would insert at an arbitrary place, reorder or resize end
// the program with an internal error.
#pragma once

#include "core/tw_fatal.h"
#include "core/tw_random.h"
#include "core/tw_vector.h"

// Line numbers of the internal errors of the unsupported operations.
enum RingVectorErrorLine {
  kLineRingRotateLeft = 4319,
  kLineRingRotateRight = 4320,
  kLineRingReset = 4719,
  kLineRingInsertNewAt = 4760,
  kLineRingTakeFirst = 4764,
  kLineRingTakeLast = 4765,
  kLineRingResize = 4786,
  kLineRingSort = 4792,
  kLineRingSortRange = 4793,
  kLineRingSwap = 4794,
};

template <class T>
class RingVector : public Vector<T> {
 public:
  using Collection<T>::count;
  // Ring index of logical element 0.
  int start = 0;
  PointerVector<T> ring;

  RingVector() = default;
  RingVector(const RingVector&) = delete;
  RingVector& operator=(const RingVector&) = delete;

  // Room for one more element at the logical end; returns it with whatever
  // it held before (it is not cleared).
  T* append_slot() {
    int c = ring.count;
    ++count;
    if (count <= c) return at_or_null(count - 1);
    // The ring is full: it grows by one slot placed just before the oldest
    // element, shifting the shorter side of the ring.
    if (start == 0) return ring.add_from(nullptr);
    if (start < count / 2) {
      ring.prepend_from(nullptr);
      ring.move_later(0, start);
    } else {
      ring.add_from(nullptr);
      ring.move_earlier(start, c);
    }
    ++start;
    return ring.at(start - 1);
  }

  // The oldest element leaves the sequence (its slot stays); false when empty.
  bool drop_first() {
    if (count == 0) return false;
    --count;
    if (count == 0) {
      start = 0;
    } else if (++start >= ring.count) {
      start = 0;
    }
    return true;
  }

  // ---- Vector ----
  void clear() override {
    ring.clear();
    reset_fields();
  }
  void reset_fields() override {
    count = 0;
    start = 0;
  }
  T* at(int i) const override {
    if (i < 0 || i >= count) this->bounds_failure(i);
    return ring.at(wrap(i));
  }
  T* at_or_null(int i) const override {
    if (i < 0 || i >= count) return nullptr;
    return ring.at_or_null(wrap(i));
  }
  bool remove_range(int first, int last) override {
    if (first < 0) first = 0;
    if (last > count - 1) last = count - 1;
    int n = last - first + 1;
    if (n <= 0) return false;
    if (first == 0) {
      advance_start(n);
    } else if (last >= count - 1) {
      // The range ends at the newest element: nothing moves.
    } else if (first < count - last - 1) {
      for (int i = first - 1; i >= 0; --i) *at_or_null(i + n) = *at_or_null(i);
      advance_start(n);
    } else {
      for (int i = last + 1; i <= count - 1; ++i) *at_or_null(i - n) = *at_or_null(i);
    }
    count -= n;
    if (count <= 0) {
      count = 0;
      start = 0;
    }
    return true;
  }
  T take_random() override {
    if (count <= 0) return T{};
    return this->take_at(random_below(count));
  }
  bool move_later(int, int) override { return false; }
  bool move_earlier(int, int) override { return false; }
  bool rotate_left(int) override { internal_error_raise("tw_core", kLineRingRotateLeft); }
  bool rotate_right(int) override { internal_error_raise("tw_core", kLineRingRotateRight); }
  void reset(int) override { internal_error_raise("tw_core", kLineRingReset); }
  T* insert_new_at(int) override { internal_error_raise("tw_core", kLineRingInsertNewAt); }
  T* add_new() override { return insert_new_at(count); }
  T* take_first() override { internal_error_raise("tw_core", kLineRingTakeFirst); }
  T* take_last() override { internal_error_raise("tw_core", kLineRingTakeLast); }
  void resize(int) override { internal_error_raise("tw_core", kLineRingResize); }
  void sort(CompareFunction) override { internal_error_raise("tw_core", kLineRingSort); }
  void sort_range(CompareFunction, int, int) override { internal_error_raise("tw_core", kLineRingSortRange); }
  bool swap(int, int) override { internal_error_raise("tw_core", kLineRingSwap); }

 protected:
  T* slot(int i) const override { return ring.at_or_null(wrap(i)); }

 private:
  int wrap(int i) const {
    int r = start + i;
    return r < ring.count ? r : r - ring.count;
  }
  void advance_start(int n) {
    start += n;
    if (start >= ring.count) start -= ring.count;
  }
};

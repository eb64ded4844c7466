// OwnedPtr and the small value helpers of the framework's core header.
#pragma once

#include <new>

// A pointer that either owns its object or only borrows it.
//
// The empty state is {null, owned}. An owned object is destroyed by reset()
// (and so by the destructor); a borrowed one belongs to someone else and
// outlives the OwnedPtr. Copying duplicates an owned object and shares a
// borrowed one.
template <class T>
class OwnedPtr {
 public:
  T* pointer = nullptr;
  bool owned = true;

  OwnedPtr() = default;
  explicit OwnedPtr(T* p) : pointer(p) {}
  OwnedPtr(const OwnedPtr& other) { assign(other); }
  OwnedPtr(OwnedPtr&& other) noexcept : pointer(other.pointer), owned(other.owned) {
    other.pointer = nullptr;
    other.owned = true;
  }
  OwnedPtr& operator=(const OwnedPtr& other) {
    assign(other);
    return *this;
  }
  OwnedPtr& operator=(OwnedPtr&& other) noexcept {
    if (this != &other) {
      reset();
      pointer = other.pointer;
      owned = other.owned;
      other.pointer = nullptr;
      other.owned = true;
    }
    return *this;
  }
  ~OwnedPtr() { reset(); }

  // Destroys an owned object (through its virtual destructor when T has
  // one); the OwnedPtr becomes {null, owned}.
  void reset() {
    T* p = pointer;
    bool destroy = owned;
    pointer = nullptr;
    owned = true;
    if (p && destroy) delete p;
  }

  // Holds p without owning it (an owned object held before is destroyed).
  T* set_borrowed(T* p) {
    reset();
    pointer = p;
    owned = false;
    return p;
  }

  // Owns a new copy of *source, or a new default-built T when source is null;
  // the object held before is destroyed. Null (and empty) when the
  // allocation gave none. The copy is made before the old object goes, so
  // source may be the object held.
  T* set_copy(const T* source) {
    T* copy = source ? new (std::nothrow) T(*source) : new (std::nothrow) T();
    reset();
    pointer = copy;
    return copy;
  }

  // Empty source: empty. Owning source: an independent copy owned here.
  // Borrowing source: a second borrower of the same object.
  T* assign(const OwnedPtr& other) {
    if (&other == this) return pointer;
    if (!other.pointer) {
      reset();
      return nullptr;
    }
    if (other.owned) return set_copy(other.pointer);
    return set_borrowed(other.pointer);
  }

  // Takes ownership of p (the object held before is destroyed, unless it is
  // p itself).
  T* assign(T* p) {
    if (p && p == pointer) {
      owned = true;
      return p;
    }
    reset();
    pointer = p;
    return p;
  }

  T* get() const { return pointer; }
  T* operator->() const { return pointer; }
  T& operator*() const { return *pointer; }
};

// ---- Value helpers ----

// a = b when b < a / when a < b.
template <class T>
void min_assign(T* a, const T* b) {
  if (*b < *a) *a = *b;
}
template <class T>
void max_assign(T* a, const T* b) {
  if (*a < *b) *a = *b;
}

// b when b < a, else a.
template <class T>
T min_of(const T* a, const T* b) {
  return *b < *a ? *b : *a;
}
// b when a < b, else a.
template <class T>
T max_of(const T* a, const T* b) {
  return *a < *b ? *b : *a;
}
// a when a > b, else b: a value in a that is not a number gives b.
inline double max_of(const double* a, const double* b) { return *a > *b ? *a : *b; }

// In place: below low gives low; otherwise above high gives high. Low is
// tested first, so with low > high any value not below low becomes high. A
// double that is not a number stays as it is.
template <class T>
void clamp(T* value, const T* low, const T* high) {
  if (*value < *low)
    *value = *low;
  else if (*value > *high)
    *value = *high;
}

// By value: low when value < low, else the smaller of value and high.
template <class T>
T clamped(const T* value, const T* low, const T* high) {
  if (*value < *low) return *low;
  return min_of(value, high);
}

template <class T>
void swap_values(T* a, T* b) {
  T t = *a;
  *a = *b;
  *b = t;
}

// Wraps an index into [0, count): an index already inside stays; otherwise
// the floor remainder when count > 1, and 0 when count <= 1. For count 5:
// 7 gives 2, -1 gives 4, -6 gives 4, 5 gives 0.
inline void index_wrap(int* index, const int* count) {
  int i = *index;
  int n = *count;
  if (i >= 0 && i < n) return;
  if (n <= 1) {
    *index = 0;
    return;
  }
  int r = i % n;
  *index = r < 0 ? r + n : r;
}

// ---- Trivial functions for default virtual operations and empty callbacks ----

template <class T>
T* identity_return(T* object) {
  return object;
}
inline int zero_return() { return 0; }
inline bool false_return() { return false; }
inline bool true_return() { return true; }
template <class A, class B>
bool true_return_arg2(A, B) {
  return true;
}
template <class A>
bool false_return_arg(A) {
  return false;
}
inline int two_return() { return 2; }
inline int eight_return() { return 8; }
inline void noop() {}
template <class A>
void noop_arg(A) {}

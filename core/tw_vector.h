// Vector: the index-addressed collection, and its three storage kinds.
//
// - Array: one exact block of built elements; every change of the number of
//   elements builds a new block and copies the elements over.
// - ValueVector: a reallocated block of plain values (copied bytewise, never
//   constructed or destroyed) with spare room at both ends.
// - PointerVector: each element its own heap object, addressed through a
//   block of element pointers with spare room at both ends; elements never
//   move.
//
// An out-of-range index given to at() ends the program with
// "Vector<%s>[%d]\r\nmax_index = %d" naming the element type. The name comes
// from ElementTypeName<T>: every element type of a Vector (and the key and
// value types of a HashTable, whose chains live in an Array) is named once
// with TW_ELEMENT_TYPE_NAME, spelled as the system's type information spells
// it ("class String", "int", "unsigned int", "class Control *").
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/tw_collection.h"
#include "core/tw_fatal.h"
#include "core/tw_list.h"
#include "core/tw_memory.h"
#include "core/tw_memory_release.h"

// ---- Element type names ----

template <class T>
inline constexpr bool kElementTypeNamed = false;

// The assertion depends on T, so it fires when the name of an unnamed type is asked for, not when
// this template is read.
template <class T>
struct ElementTypeName {
  static_assert(kElementTypeNamed<T>, "name this element type with TW_ELEMENT_TYPE_NAME");
  static const char* name() { return ""; }
};

// Each use defines a full specialisation, so it must stand at global scope, come before the name
// is first needed and appear once per type. A type spelled with a comma would be split into two
// macro arguments.
#define TW_ELEMENT_TYPE_NAME(type, text)       \
  template <>                                  \
  struct ElementTypeName<type> {               \
    static const char* name() { return text; } \
  }

// A pointer is named after what it points to: "class String *", and
// "char const *" (the const name already ends in a blank).
template <class T>
struct ElementTypeName<T*> {
  static const char* name() {
    // Built on the first call and kept for the rest of the program, so the returned pointer stays
    // valid; a temporary string would be gone on return.
    static const std::string text = [] {
      std::string pointee = ElementTypeName<T>::name();
      return pointee + (!pointee.empty() && pointee.back() == ' ' ? "*" : " *");
    }();
    return text.c_str();
  }
};

template <class T>
struct ElementTypeName<const T> {
  static const char* name() {
    static const std::string text = std::string(ElementTypeName<T>::name()) + " const ";
    return text.c_str();
  }
};

template <class T>
const char* element_type_name() {
  return ElementTypeName<T>::name();
}

// Template instances are spelled with their arguments, separated by a comma
// and a blank: "class List<class Bucket<class INI_Section, class String>>".
inline std::string element_type_template_name(const char* kind, const std::string& arguments) {
  return std::string("class ") + kind + "<" + arguments + ">";
}

template <class T>
struct ElementTypeName<List<T>> {
  static const char* name() {
    static const std::string text = element_type_template_name("List", element_type_name<T>());
    return text.c_str();
  }
};

class String;
TW_ELEMENT_TYPE_NAME(String, "class String");
TW_ELEMENT_TYPE_NAME(void, "void");
TW_ELEMENT_TYPE_NAME(bool, "bool");
TW_ELEMENT_TYPE_NAME(char, "char");
TW_ELEMENT_TYPE_NAME(signed char, "signed char");
TW_ELEMENT_TYPE_NAME(unsigned char, "unsigned char");
TW_ELEMENT_TYPE_NAME(char16_t, "wchar_t");
TW_ELEMENT_TYPE_NAME(short, "short");
TW_ELEMENT_TYPE_NAME(unsigned short, "unsigned short");
TW_ELEMENT_TYPE_NAME(int, "int");
TW_ELEMENT_TYPE_NAME(unsigned int, "unsigned int");
// long and long long are distinct C++ types even where both have 64 bits, so each needs an entry
// although the spelling is the same.
TW_ELEMENT_TYPE_NAME(long, "__int64");
TW_ELEMENT_TYPE_NAME(unsigned long, "unsigned __int64");
TW_ELEMENT_TYPE_NAME(long long, "__int64");
TW_ELEMENT_TYPE_NAME(unsigned long long, "unsigned __int64");
TW_ELEMENT_TYPE_NAME(float, "float");
TW_ELEMENT_TYPE_NAME(double, "double");

// Growth of a ValueVector block of elements of element_size bytes: by half
// while small, then by 8 KB worth of elements at a time.
inline int valuevector_capacity_for(int n, int element_size) {
  // Formed in 64 bits so that tripling n cannot overflow. For 4-byte elements, n = 4 gives 6, the
  // minimum; 1000 gives 1500, which is 6000 bytes; 2000 would give 3000, or 12000 bytes, so the
  // result is 2000 + 2048 = 4048.
  int64_t g = (3 * static_cast<int64_t>(n)) / 2;
  if (g <= 6) return 6;
  if (g * element_size > 8192) return n + 8192 / element_size;
  return static_cast<int>(g);
}

// The compare function of the sorts: pointers to two elements (for a
// PointerVector: to two element pointers), three-way result.
using CompareFunction = int (*)(const void*, const void*);

// ---- Vector: the index-addressed interface ----

template <class T>
class Vector : public Collection<T> {
 public:
  using Collection<T>::count;

  // ---- The operations every Vector adds ----
  // Element i; out of range ends the program.
  virtual T* at(int i) const {
    if (i < 0 || i >= count) bounds_failure(i);
    return slot(i);
  }
  // All three kinds drop the old contents and put n freshly built or zeroed elements in their
  // place; zero or less empties the vector.
  virtual void reset(int n) = 0;
  virtual bool remove_range(int first, int last) = 0;
  virtual bool remove_at(int i) { return remove_range(i, i); }
  virtual T* add_new() = 0;
  // Forgets the storage without freeing it. Call it after the block has been freed or handed to
  // another owner; otherwise the block is lost.
  virtual void reset_fields() = 0;
  virtual T* insert_from(int i, const T* value) {
    if (!value) return insert_new_at(i);
    T copy = *value;  // value may be an element that the insertion moves
    T* e = insert_new_at(i);
    *e = copy;
    return e;
  }
  virtual T* insert(int i, const T& value) { return insert_from(i, &value); }
  // The three kinds clamp the index: below 0 means the front, above count the end.
  virtual T* insert_new_at(int i) = 0;
  // Handing out the element itself takes an element that is a heap object of its own.
  // PointerVector overrides this and take_last; the base versions raise an error.
  virtual T* take_first() { internal_error_raise("tw_core", kLineVectorTakeFirst); }
  virtual T* take_last() { internal_error_raise("tw_core", kLineVectorTakeLast); }
  virtual T* at_or_null(int i) const { return (i < 0 || i >= count) ? nullptr : slot(i); }
  virtual T take_at(int i) {
    T* e = at_or_null(i);
    if (!e) return T{};
    // Copied before the removal, which destroys the element or lets others slide over its place.
    T copy = *e;
    remove_at(i);
    return copy;
  }
  virtual void reverse() {
    for (int k = 0; k < count - 1 - k; ++k) swap(k, count - 1 - k);
  }
  virtual void resize(int n) = 0;
  // resize reports failure by raising, so getting past it means success. ValueVector overrides
  // this with a version that answers false when memory runs out.
  virtual bool try_resize(int n) {
    resize(n);
    return true;
  }
  virtual bool move_later(int i, int j) = 0;
  virtual bool move_earlier(int i, int j) = 0;
  virtual void sort(CompareFunction compare) { sort_range(compare, 0, count - 1); }
  virtual void sort_range(CompareFunction compare, int first, int last) = 0;
  virtual bool swap(int i, int j) = 0;

  // Moves element from to index to, the elements between shifting by one.
  bool element_move(int from, int to) {
    // For a b c d, from 0 to 2 gives b c a d, and from 3 to 1 gives a d b c. The second case
    // passes its indices swapped, since move_later and move_earlier both expect the lower index
    // first.
    if (from < 0 || from >= count || to < 0 || to >= count) return false;
    if (from == to) return true;
    return from < to ? move_later(from, to) : move_earlier(to, from);
  }

  // ---- Collection ----
  T* add(const T& value) override { return add_from(&value); }
  T* add_from(const T* value) override {
    if (!value) return add_new();
    // value may point into this vector, and add_new may move or replace the block it lies in;
    // hence the copy first.
    T copy = *value;
    T* e = add_new();
    *e = copy;
    return e;
  }
  // Takes ownership by copying the object into the vector and deleting it, so the caller must go
  // on with the returned pointer. PointerVector keeps the object itself instead.
  T* add_owned(T* object) override {
    if (!object) return nullptr;
    T* e = add(*object);
    delete object;
    return e;
  }
  int add_all(const Collection<T>& other) override {
    this->add_all_walking(other);
    return 0;
  }
  void add_copies(const T& value, int n) override {
    if (n < 1) return;
    T copy = value;
    int old = count;
    resize(old + n);
    for (int i = 0; i < n; ++i) *slot(old + i) = copy;
  }
  void copy_to(T* out) const override {
    for (int i = 0; i < count; ++i) {
      T* e = slot(i);
      out[i] = e ? *e : T{};
    }
  }
  bool remove_at_position(CollectionPosition& p) override {
    if (p.current < 0 || p.current >= count) return false;
    remove_at(static_cast<int>(p.current));
    // The later elements have moved down by one, and the next index follows them: after removing
    // index 2, next goes from 3 to 2, where the old element 3 now is. With current at -1 a second
    // removal at this position fails.
    p.next -= 1;
    p.current = -1;
    return true;
  }
  // An n above count is lowered to count. Zero or a negative n makes an empty range, for which
  // remove_range answers false and this returns 0.
  int remove_first_n(int n) override {
    if (n > count) n = count;
    return remove_range(0, n - 1) ? n : 0;
  }
  bool remove_first() override { return count > 0 && remove_at(0); }
  int remove_last_n(int n) override {
    if (n > count) n = count;
    return remove_range(count - n, count - 1) ? n : 0;
  }
  bool remove_last() override { return count > 0 && remove_at(count - 1); }
  T* first() const override { return at_or_null(0); }
  T* last() const override { return at_or_null(count - 1); }
  T* random() const override {
    if (count <= 1) return first();
    return at_or_null(random_below(count));
  }
  T* at_position(const CollectionPosition& p) const override { return index_element(p.current); }
  T* first_position(CollectionPosition& p) const override {
    p = CollectionPosition{0, 1, -1};
    return at_or_null(0);
  }
  T* last_position(CollectionPosition& p) const override {
    // INT_MAX as the next index stays out of range even if elements are appended afterwards.
    p = CollectionPosition{count - 1, INT_MAX, count - 2};
    return at_or_null(count - 1);
  }
  T* next(CollectionPosition& p) const override { return step(p, p.next); }
  T* peek_next(const CollectionPosition& p) const override { return index_element(p.next); }
  bool begin(CollectionPosition& p) const override {
    // Stands before the first element: current is invalid, and the first call of next returns
    // element 0. end mirrors this, so that prev returns the last element.
    p = CollectionPosition{-1, 0, -1};
    return count > 0;
  }
  bool end(CollectionPosition& p) const override {
    p = CollectionPosition{-1, count, count - 1};
    return count > 0;
  }
  T* prev(CollectionPosition& p) const override { return step(p, p.previous); }
  T* peek_prev(const CollectionPosition& p) const override { return index_element(p.previous); }
  int truncate(int n) override {
    if (n < 0) n = 0;
    if (count <= n) return 0;
    int removed = count - n;
    resize(n);
    return removed;
  }
  T* prepend_from(const T* value) override { return insert_from(0, value); }
  T* prepend(const T& value) override { return insert_from(0, &value); }
  T* prepend_owned(T* object) override {
    if (!object) return nullptr;
    T* e = prepend(*object);
    delete object;
    return e;
  }
  int prepend_all(const Collection<T>& other) override {
    // Fixed first, because count grows with the prepends when other is this vector. Then a b
    // becomes b a b and, with a taken from index 1 again, a b a b.
    int n = other.count;
    if (&other == this) {
      // After i prepends, the next source element (old index n - 1 - i) sits
      // at index n - 1.
      for (int i = 0; i < n; ++i) prepend_from(slot(n - 1));
      return 0;
    }
    this->prepend_all_walking(other);
    return 0;
  }
  T take_at_position(CollectionPosition& p) override {
    if (p.current < 0 || p.current >= count) return T{};
    T v = take_at(static_cast<int>(p.current));
    p.next -= 1;
    p.current = -1;
    return v;
  }
  T take_random() override {
    if (count <= 0) return T{};
    return take_at(random_below(count));
  }

 protected:
  // Element i, which the caller knows to be in range.
  virtual T* slot(int i) const = 0;

  [[noreturn]] void bounds_failure(int i) const {
    fatal_error_raise_formatted("Vector<%s>[%d]\r\nmax_index = %d", element_type_name<T>(), i, count - 1);
  }

  // Raises first to 0 and lowers last to count - 1.
  void clamp_range(int& first, int& last) const {
    // For an empty vector last becomes -1, so callers that test for last below first stop there.
    if (first < 0) first = 0;
    if (last > count - 1) last = count - 1;
  }

  // Both indices in range and different: the condition of every swap.
  bool swappable(int i, int j) const { return i >= 0 && j >= 0 && i < count && j < count && i != j; }

  T* index_element(intptr_t i) const { return (i >= 0 && i < count) ? slot(static_cast<int>(i)) : nullptr; }

  // When i is out of range, current alone changes. next keeps its index, so a forward walk that
  // ran off the end can pick up an element appended later.
  T* step(CollectionPosition& p, intptr_t i) const {
    p.current = i;
    if (i < 0 || i >= count) return nullptr;
    p.next = i + 1;
    p.previous = i - 1;
    return slot(static_cast<int>(i));
  }

  // Sorts n elements at base through a table of their addresses, for element
  // types that cannot be moved bytewise; returns the addresses in order.
  static T** sorted_addresses(T* base, int n, CompareFunction compare) {
    T** order = static_cast<T**>(memory_realloc_or_throw(nullptr, byte_size(n, sizeof(T*))));
    for (int i = 0; i < n; ++i) order[i] = base + i;
    // qsort hands its callback no extra argument, so the compare function travels through a
    // thread-local variable that must be set before the sort starts. The lambda removes one
    // pointer level, so compare gets element addresses as in a direct sort.
    sort_compare() = compare;
    std::qsort(order, static_cast<size_t>(n), sizeof(T*), [](const void* a, const void* b) {
      return sort_compare()(*static_cast<T* const*>(a), *static_cast<T* const*>(b));
    });
    return order;
  }

  static CompareFunction& sort_compare() {
    static thread_local CompareFunction compare = nullptr;
    return compare;
  }

  // Byte size of n items, raising the out-of-memory failure when it does
  // not fit the allocator's 32-bit sizes.
  static int byte_size(int64_t n, size_t item) {
    // Multiplied in 64 bits and then checked, so an oversized request raises instead of wrapping.
    // Zero bytes become 1, since reallocating to size zero need not return a block.
    int64_t bytes = n * static_cast<int64_t>(item);
    if (n < 0 || bytes > INT_MAX) exhaustion_raise(INT_MAX);
    return bytes == 0 ? 1 : static_cast<int>(bytes);
  }
};

// ---- Array: one exact block ----

template <class T>
class Array : public Vector<T> {
 public:
  using Collection<T>::count;
  // Owned block of exactly count elements, null when count is 0. With no spare room, adding or
  // removing elements replaces the block, and pointers to elements become invalid.
  T* data = nullptr;

  Array() = default;
  ~Array() override { Array::clear(); }

  // Takes over other's block; other is left empty without freeing.
  void take_from(Array& other) {
    if (&other == this) return;
    // The old block must be freed before its pointer is overwritten. Resetting other's fields
    // afterwards leaves the block with a single owner.
    clear();
    count = other.count;
    data = other.data;
    other.reset_fields();
  }

  void clear() override {
    delete[] data;  // destroys the elements last to first
    reset_fields();
  }

  void reset_fields() override {
    count = 0;
    data = nullptr;
  }

  void reset(int n) override {
    clear();
    if (n <= 0) return;
    data = new T[n]();
    count = n;
  }

  void resize(int n) override {
    if (n == count) return;
    if (n <= 0) {
      clear();
      return;
    }
    T* block = new T[n]();
    int keep = count < n ? count : n;
    for (int i = 0; i < keep; ++i) block[i] = data[i];
    replace_block(block, n);
  }

  bool remove_range(int first, int last) override {
    this->clamp_range(first, last);
    if (last < first) return false;
    // What remains after the removal. Taking 1 to 2 out of five elements builds a block of three
    // from the old elements 0, 3 and 4.
    int m = count - (last - first + 1);
    if (m <= 0) {
      clear();
      return true;
    }
    T* block = new T[m]();
    int k = 0;
    for (int i = 0; i < first; ++i) block[k++] = data[i];
    for (int i = last + 1; i < count; ++i) block[k++] = data[i];
    replace_block(block, m);
    return true;
  }

  T* add_new() override {
    resize(count + 1);
    return data + count - 1;
  }

  T* insert_new_at(int i) override {
    if (i < 0) i = 0;
    if (i > count) i = count;
    add_new();
    // Saved before the shift writes over its place. The loop runs from the back, so each element
    // is read before it is overwritten.
    T fresh = data[count - 1];
    for (int k = count - 2; k >= i; --k) data[k + 1] = data[k];
    data[i] = fresh;
    return data + i;
  }

  bool move_later(int i, int j) override {
    this->clamp_range(i, j);
    if (i >= j) return false;
    T moved = data[i];
    for (int k = i; k < j; ++k) data[k] = data[k + 1];
    data[j] = moved;
    return true;
  }

  bool move_earlier(int i, int j) override {
    this->clamp_range(i, j);
    if (i >= j) return false;
    T moved = data[j];
    for (int k = j; k > i; --k) data[k] = data[k - 1];
    data[i] = moved;
    return true;
  }

  bool swap(int i, int j) override {
    if (!this->swappable(i, j)) return false;
    T temp = data[i];
    data[i] = data[j];
    data[j] = temp;
    return true;
  }

  void sort_range(CompareFunction compare, int first, int last) override {
    this->clamp_range(first, last);
    if (first >= last) return;
    int n = last - first + 1;
    // qsort moves elements as raw bytes, which suits trivially copyable types. Others are ordered
    // by address and then copied with their own assignment.
    if constexpr (std::is_trivially_copyable_v<T>) {
      std::qsort(data + first, static_cast<size_t>(n), sizeof(T), compare);
    } else {
      T** order = Vector<T>::sorted_addresses(data + first, n, compare);
      // order still points into data, so writing straight back would overwrite elements that have
      // yet to be read.
      T* sorted = new T[n]();
      for (int i = 0; i < n; ++i) sorted[i] = *order[i];
      for (int i = 0; i < n; ++i) data[first + i] = sorted[i];
      delete[] sorted;
      std::free(order);
    }
  }

  int add_all(const Collection<T>& other) override {
    int n = other.count;
    if (n <= 0) return 0;
    // The old count is kept, and the walk starts after resize has replaced the block. This also
    // lets other be this vector: its first n elements are still the old ones.
    int old = count;
    resize(old + n);
    CollectionPosition p;
    T* e = other.first_position(p);
    for (int i = 0; i < n && e; ++i, e = other.next(p)) data[old + i] = *e;
    return 0;
  }

  int prepend_all(const Collection<T>& other) override {
    int n = other.count;
    if (n <= 0) return 0;
    T* block = new T[count + n]();
    CollectionPosition p;
    T* e = other.first_position(p);
    for (int i = 0; i < n && e; ++i, e = other.next(p)) block[i] = *e;
    for (int i = 0; i < count; ++i) block[n + i] = data[i];
    replace_block(block, count + n);
    return 0;
  }

  bool rotate_left(int n) override { return rotated(n, true); }
  bool rotate_right(int n) override { return rotated(n, false); }

 protected:
  T* slot(int i) const override { return data + i; }

  // Takes ownership of block, which must come from new[] and hold n built elements. The old block
  // is destroyed here, so copy whatever is needed from it before the call.
  void replace_block(T* block, int n) {
    delete[] data;
    data = block;
    count = n;
  }

  bool rotated(int n, bool left) {
    if (count <= 1 || n <= 0 || n % count == 0) return false;
    int k = n % count;
    T* block = new T[count]();
    for (int i = 0; i < count; ++i) {
      // For a b c d and k = 1, left starts with data[1] and gives b c d a; right starts with
      // data[3] and gives d a b c. Adding count keeps the index from going negative.
      block[i] = left ? data[(i + k) % count] : data[(i - k + count) % count];
    }
    replace_block(block, count);
    return true;
  }
};

// ---- ValueVector: plain values with room at both ends ----

template <class T>
class ValueVector : public Vector<T> {
  static_assert(std::is_trivially_copyable_v<T>, "ValueVector holds plain values");

 public:
  using Collection<T>::count;
  T* data = nullptr;
  // The elements occupy data[start] to data[start + count - 1], and start + count must not exceed
  // capacity; all three are counted in elements. The room before start lets the front grow without
  // moving the rest.
  int start = 0;
  int capacity = 0;

  ValueVector() = default;
  ~ValueVector() override { ValueVector::clear(); }

  static int capacity_for(int n) { return valuevector_capacity_for(n, sizeof(T)); }

  // Becomes a copy of other (an empty other changes nothing). Elements are
  // copied one by one, so other may be of any kind, a PointerVector with its
  // scattered elements included.
  void copy_from(const Vector<T>& other) {
    if (other.count <= 0 || &other == this) return;
    std::free(data);
    count = other.count;
    capacity = capacity_for(count);
    data = static_cast<T*>(memory_realloc_or_throw(nullptr, Vector<T>::byte_size(capacity, sizeof(T))));
    start = (capacity - count) / 4;
    for (int i = 0; i < count; ++i) {
      const T* e = other.at_or_null(i);
      data[start + i] = e ? *e : T{};
    }
  }

  void clear() override {
    std::free(data);
    reset_fields();
  }

  void reset_fields() override {
    count = 0;
    data = nullptr;
    start = 0;
    capacity = 0;
  }

  void reset(int n) override {
    if (n <= 0) {
      clear();
      return;
    }
    if (capacity < n) {
      // Growth here is to twice n: n = 10 gives a capacity of 20 and a start of 5. A block that is
      // already large enough is kept, with the elements centred in it.
      int c = n > 3 ? 2 * n : 6;
      if (static_cast<int64_t>(n) * 2 > INT_MAX) c = n;
      data = static_cast<T*>(memory_realloc_or_throw(data, Vector<T>::byte_size(c, sizeof(T))));
      capacity = c;
      start = capacity / 4;
      if (start + n > capacity) start = 0;
    } else {
      start = (capacity - n) / 2;
    }
    count = n;
    std::memset(static_cast<void*>(data + start), 0, static_cast<size_t>(n) * sizeof(T));
  }

  T* insert_new_at(int i) override {
    // In a full block start is 0, so after growth the new room lies behind the elements. The first
    // allocation picks its own start: a capacity of 6 gives (6 - 0 - 1) / 4 = 1.
    if (count == capacity) {
      int c = capacity_for(count + 1);
      if (!data) start = (c - count - 1) / 4;
      data = static_cast<T*>(memory_realloc_or_throw(data, Vector<T>::byte_size(c, sizeof(T))));
      capacity = c;
    }
    if (i >= count) {
      i = count;
      // The block has room, but none behind the last element, so the elements slide towards the
      // front. With capacity 12, count 4 and start 8 the new start is (8 / 4) / 2 = 1.
      if (start + count == capacity) move_to(clamp_start(((capacity - count) / 4) / 2));
    } else if (i <= 0) {
      i = 0;
      if (start > 0) {
        start -= 1;
      } else {
        // No room in front, so the old elements move back to s + 1 and the new one goes to s. With
        // capacity 12 and count 7, s is 1 and the old elements begin at 2.
        int s = clamp_start((capacity - count - 1) / 4);
        memory_move(data + s + 1, data + start, bytes(count));
        start = s;
      }
    } else if (start > 0 && (i < count / 2 || start + count == capacity)) {
      memory_move(data + start - 1, data + start, bytes(i));
      start -= 1;
    } else {
      // There is room behind the last element here. Without it, either start would be above 0,
      // which the branch above handles, or the block would be full, and then it has just been
      // grown.
      memory_move(data + start + i + 1, data + start + i, bytes(count - i));
    }
    count += 1;
    T* e = data + start + i;
    std::memset(static_cast<void*>(e), 0, sizeof(T));
    return e;
  }

  T* add_new() override { return insert_new_at(count); }

  bool remove_range(int first, int last) override {
    this->clamp_range(first, last);
    int c = last - first + 1;
    if (c <= 0) return false;
    if (c >= count) {
      clear();
      return true;
    }
    if (first == 0) {
      start += c;
    } else if (last == count - 1) {
      // nothing moves
    } else if (first > count - last) {
      // The shorter side moves. Of ten elements, removing 6 to 7 shifts the two behind them down;
      // removing 1 to 2 shifts the one before them up by two and advances start.
      memory_move(data + start + first, data + start + last + 1, bytes(count - last - 1));
    } else {
      memory_move(data + start + c, data + start, bytes(first));
      start += c;
    }
    count -= c;
    return true;
  }

  bool try_resize(int n) override {
    if (n <= 0) {
      clear();
      return true;
    }
    int c = capacity_for(n);
    int old = count;
    if (capacity < n) {
      // data is replaced after success alone. The second try, for exactly n elements, and the
      // return of false both rely on a failed reallocation leaving the old block valid.
      T* block = static_cast<T*>(memory_realloc_or_null(data, size_or_zero(c)));
      if (!block) {
        c = n;
        block = static_cast<T*>(memory_realloc_or_null(data, size_or_zero(n)));
      }
      if (!block) return false;
      data = block;
      capacity = c;
    } else if (c > capacity || static_cast<int64_t>(capacity - c) * static_cast<int64_t>(sizeof(T)) >= 8192) {
      // Reached when at least 8192 bytes would lie idle or the block is tighter than capacity_for
      // asks. The step is optional: if no new block can be had, the code below goes on in the old
      // one, which already has room for n.
      T* fresh = static_cast<T*>(memory_realloc_or_null(nullptr, size_or_zero(c)));
      if (fresh) {
        int keep = n < count ? n : count;
        int s = (c - n) / 4;
        memory_copy(fresh + s, data + start, bytes(keep));
        std::free(data);
        data = fresh;
        start = s;
        capacity = c;
        count = n;
        zero_from(old);
        return true;
      }
    }
    // The block is large enough but start lies too far back: with capacity 20, start 12 and n = 10
    // the end would be 22, so the elements move to (20 - 10) / 4 = 2.
    if (start + n > capacity) {
      int keep = n < count ? n : count;
      int s = (capacity - n) / 4;
      memory_move(data + s, data + start, bytes(keep));
      start = s;
    }
    count = n;
    zero_from(old);
    return true;
  }

  void resize(int n) override {
    if (!try_resize(n)) exhaustion_raise(size_or_zero(n) > 0 ? size_or_zero(n) : INT_MAX);
  }

  bool move_later(int i, int j) override {
    if (i >= j || count <= 1 || i < 0 || j >= count) return false;
    T moved = data[start + i];
    memory_move(data + start + i, data + start + i + 1, bytes(j - i));
    data[start + j] = moved;
    return true;
  }

  bool move_earlier(int i, int j) override {
    if (i >= j || count <= 1 || i < 0 || j >= count) return false;
    T moved = data[start + j];
    memory_move(data + start + i + 1, data + start + i, bytes(j - i));
    data[start + i] = moved;
    return true;
  }

  bool swap(int i, int j) override {
    if (!this->swappable(i, j)) return false;
    T temp = data[start + i];
    data[start + i] = data[start + j];
    data[start + j] = temp;
    return true;
  }

  void sort_range(CompareFunction compare, int first, int last) override {
    this->clamp_range(first, last);
    if (first >= last) return;
    std::qsort(data + start + first, static_cast<size_t>(last - first + 1), sizeof(T), compare);
  }

  bool rotate_left(int n) override {
    if (count < 1) return false;
    if (count == 1) return true;
    // A negative n turns the other way. INT_MIN has no positive counterpart in an int, so the
    // remainder first brings it into the range 1 to count.
    if (n < 0) return n == INT_MIN ? rotate_left(n % count + count) : rotate_right(-n);
    n %= count;
    if (n == 0) return false;
    if (capacity - start - count < n) {
      int c = capacity_for(count);
      T* block = static_cast<T*>(memory_realloc_or_throw(nullptr, Vector<T>::byte_size(c, sizeof(T))));
      int s = (c - count) / 4;
      memory_copy(block + s, data + start + n, bytes(count - n));
      memory_copy(block + s + count - n, data + start, bytes(n));
      std::free(data);
      data = block;
      start = s;
      capacity = c;
    } else {
      // With n free places behind, the first n elements are copied there and start advances: a b c
      // d turned by one becomes b c d a with a single copy. The ranges cannot overlap, as n is
      // below count.
      memory_copy(data + start + count, data + start, bytes(n));
      start += n;
    }
    return true;
  }

  bool rotate_right(int n) override {
    if (count < 1) return false;
    if (count == 1) return true;
    if (n < 0) return n == INT_MIN ? rotate_right(n % count + count) : rotate_left(-n);
    n %= count;
    if (n == 0) return false;
    // The mirror image of rotate_left: it needs n free places in front, and otherwise copies both
    // parts in exchanged order into a new block.
    if (start < n) {
      int c = 2 * count;
      T* block = static_cast<T*>(memory_realloc_or_throw(nullptr, Vector<T>::byte_size(c, sizeof(T))));
      int s = count / 4;
      memory_copy(block + s, data + start + count - n, bytes(n));
      memory_copy(block + s + n, data + start, bytes(count - n));
      std::free(data);
      data = block;
      start = s;
      capacity = c;
    } else {
      memory_copy(data + start - n, data + start + count - n, bytes(n));
      start -= n;
    }
    return true;
  }

 protected:
  T* slot(int i) const override { return data + start + i; }

  static int bytes(int n) { return n * static_cast<int>(sizeof(T)); }

  // The byte size of n elements, 0 when it does not fit (the allocation then
  // fails as the no-throw path reports it).
  static int size_or_zero(int64_t n) {
    int64_t b = n * static_cast<int64_t>(sizeof(T));
    return (n <= 0 || b > INT_MAX) ? 0 : static_cast<int>(b);
  }

  int clamp_start(int s) const {
    // Keeps one place free for the element being inserted, since insert_new_at calls this before
    // it raises count.
    int most = capacity - count - 1;
    if (s > most) s = most;
    return s < 0 ? 0 : s;
  }

  void move_to(int s) {
    memory_move(data + s, data + start, bytes(count));
    start = s;
  }

  void zero_from(int old) {
    if (count > old) {
      std::memset(static_cast<void*>(data + start + old), 0, static_cast<size_t>(count - old) * sizeof(T));
    }
  }
};

// ---- PointerVector: one heap object per element ----

template <class T>
class PointerVector : public Vector<T> {
 public:
  using Collection<T>::count;
  int start = 0;
  int capacity = 0;
  // The vector owns this block and the objects its pointers lead to, and frees the objects with
  // delete; a pointer may be null. Insertions and growth shift pointers alone, so addresses of
  // elements stay valid.
  T** slots = nullptr;

  PointerVector() = default;
  PointerVector(const PointerVector& other) : Vector<T>() { copy_from(other); }
  PointerVector& operator=(const PointerVector& other) {
    if (this != &other) {
      clear();
      copy_from(other);
    }
    return *this;
  }
  ~PointerVector() override { PointerVector::clear(); }

  // Becomes a copy of other: each element copy-built (a null element stays
  // null).
  virtual void copy_from(const Vector<T>& other) {
    if (&other == this) return;
    clear();
    int n = other.count;
    if (n <= 0) return;
    capacity = n + n / 2;
    slots = static_cast<T**>(memory_realloc_or_throw(nullptr, Vector<T>::byte_size(capacity, sizeof(T*))));
    start = n / 4;
    for (int i = 0; i < n; ++i) {
      const T* e = other.at_or_null(i);
      slots[start + i] = e ? new T(*e) : nullptr;
      // Raised element by element, so that if a copy constructor throws, count covers just the
      // pointers already set.
      count = i + 1;
    }
  }

  // Makes room for n element pointers.
  void reserve(int n) {
    // Besides growing, this shrinks a block when n is over 500 and below a quarter of the
    // capacity. A fresh block lets the elements be placed anew at n / 4: n = 8 gives capacity 12
    // and start 2.
    if (capacity < n || (n > 500 && n < capacity / 4)) {
      int c = n + n / 2;
      T** block = static_cast<T**>(memory_realloc_or_throw(nullptr, Vector<T>::byte_size(c, sizeof(T*))));
      int keep = n < count ? n : count;
      memory_copy(block + n / 4, slots + start, pointer_bytes(keep));
      std::free(slots);
      slots = block;
      start = n / 4;
      capacity = c;
    } else if (start + n > capacity) {
      int s = (capacity - n) / 2;
      memory_move(slots + s, slots + start, pointer_bytes(count));
      start = s;
    }
  }

  // Places an already built object at index i (clamped) and returns it.
  T* insert_pointer(int i, T* object) {
    if (i < 0) i = 0;
    if (i > count) i = count;
    if (count < capacity) {
      // When at most half of the spare room lies in front, there is room behind and the tail moves
      // back. Otherwise start is above 0 and the head moves forward.
      if (start <= (capacity - count) / 2) {
        memory_move(slots + start + i + 1, slots + start + i, pointer_bytes(count - i));
      } else {
        memory_move(slots + start - 1, slots + start, pointer_bytes(i));
        start -= 1;
      }
    } else {
      reserve(count + 1);
      memory_move(slots + start + i + 1, slots + start + i, pointer_bytes(count - i));
    }
    count += 1;
    slots[start + i] = object;
    return object;
  }

  void clear() override {
    for (int i = 0; i < count; ++i) delete slots[start + i];
    std::free(slots);
    reset_fields();
  }

  void reset_fields() override {
    count = 0;
    start = 0;
    capacity = 0;
    slots = nullptr;
  }

  void reset(int n) override {
    clear();
    resize(n);
  }

  void resize(int n) override {
    if (n <= 0) {
      clear();
      return;
    }
    if (n > count) {
      reserve(n);
      for (int i = count; i < n; ++i) {
        slots[start + i] = new T();
        count = i + 1;
      }
    } else {
      for (int i = n; i < count; ++i) delete slots[start + i];
      count = n;
    }
  }

  T* add_new() override {
    resize(count + 1);
    return slots[start + count - 1];
  }

  T* insert_new_at(int i) override { return insert_pointer(i, new T()); }

  bool remove_range(int first, int last) override {
    this->clamp_range(first, last);
    if (last < first) return false;
    int c = last - first + 1;
    if (c == count) {
      clear();
      return true;
    }
    for (int i = first; i <= last; ++i) delete slots[start + i];
    // The side with fewer pointers moves: when 1 to 2 of ten are removed, one lies before and
    // seven behind, so a single pointer moves up by two.
    if (first < count - c - first) {
      memory_move(slots + start + c, slots + start, pointer_bytes(first));
      start += c;
    } else {
      memory_move(slots + start + first, slots + start + last + 1, pointer_bytes(count - last - 1));
    }
    count -= c;
    return true;
  }

  T* take_first() override {
    if (count == 0) return nullptr;
    // Ownership passes to the caller, who must delete the object. The slot keeps its old pointer
    // but now lies before start, so clear does not delete it.
    T* object = slots[start];
    start += 1;
    count -= 1;
    return object;
  }

  T* take_last() override {
    if (count == 0) return nullptr;
    count -= 1;
    return slots[start + count];
  }

  bool move_later(int i, int j) override {
    this->clamp_range(i, j);
    if (i >= j) return false;
    T* moved = slots[start + i];
    memory_move(slots + start + i, slots + start + i + 1, pointer_bytes(j - i));
    slots[start + j] = moved;
    return true;
  }

  bool move_earlier(int i, int j) override {
    this->clamp_range(i, j);
    if (i >= j) return false;
    T* moved = slots[start + j];
    memory_move(slots + start + i + 1, slots + start + i, pointer_bytes(j - i));
    slots[start + i] = moved;
    return true;
  }

  bool swap(int i, int j) override {
    if (!this->swappable(i, j)) return false;
    T* temp = slots[start + i];
    slots[start + i] = slots[start + j];
    slots[start + j] = temp;
    return true;
  }

  // The compare function receives pointers to element pointers.
  void sort_range(CompareFunction compare, int first, int last) override {
    this->clamp_range(first, last);
    if (first >= last) return;
    std::qsort(slots + start + first, static_cast<size_t>(last - first + 1), sizeof(T*), compare);
  }

  // Rotates elements first..last by n places towards the end (negative n:
  // towards the start).
  bool rotate_range(int first, int last, int n) {
    this->clamp_range(first, last);
    if (first >= last) return false;
    int d = last - first + 1;
    // Reduced to 0 to d - 1. For a b c d, n = 1 gives d a b c, while -1 becomes 3 and gives b c d
    // a. A full turn changes nothing and still returns true.
    int k = n % d;
    if (k == 0) return true;
    if (k < 0) k += d;
    T** temp = static_cast<T**>(memory_realloc_or_throw(nullptr, pointer_bytes(d)));
    for (int i = 0; i < d; ++i) temp[(i + k) % d] = slots[start + first + i];
    memory_copy(slots + start + first, temp, pointer_bytes(d));
    std::free(temp);
    return true;
  }

  // Keeps the very object without copying it, so the caller must no longer delete it. A null
  // object is stored as a null element, where the base version adds nothing.
  T* add_owned(T* object) override { return insert_pointer(count, object); }
  T* prepend_owned(T* object) override { return insert_pointer(0, object); }

  int add_all(const Collection<T>& other) override {
    int n = other.count;
    if (n <= 0) return 0;
    int old = count;
    resize(old + n);
    CollectionPosition p;
    T* e = other.first_position(p);
    for (int i = 0; i < n && e; ++i, e = other.next(p)) *slots[start + old + i] = *e;
    return 0;
  }

  int prepend_all(const Collection<T>& other) override {
    int n = other.count;
    // Appends, then turns the new elements to the front: c d with a b becomes c d a b, then a b c
    // d. n is read beforehand because add_all changes it when other is this vector.
    add_all(other);
    rotate_right(n);
    return 0;
  }

  bool rotate_left(int n) override { return rebuilt(n, true); }
  bool rotate_right(int n) override { return rebuilt(n, false); }

 protected:
  T* slot(int i) const override { return slots[start + i]; }

  static int pointer_bytes(int n) { return n * static_cast<int>(sizeof(T*)); }

  bool rebuilt(int n, bool left) {
    if (count < 2 || n < 1) return false;
    int k = n % count;
    // For four elements turned right by one, first is 3, which gives d a b c. Turning right with k
    // = 0 makes first equal to count, and the remainder in the loop brings it back to 0.
    int first = left ? k : count - k;  // the element that becomes element 0
    int c = count + count / 2;
    T** block = static_cast<T**>(memory_realloc_or_throw(nullptr, Vector<T>::byte_size(c, sizeof(T*))));
    int s = count / 4;
    for (int i = 0; i < count; ++i) block[s + i] = slots[start + (first + i) % count];
    std::free(slots);
    slots = block;
    start = s;
    capacity = c;
    return true;
  }
};

// Small helpers that several subsystems share: comparison of integers by
// operator code and the sort callbacks over int pointers, float and double
// clamps, index cycling, searches and removals over any collection, the
// de-duplication of string lists, the size of double-zero-terminated string
// lists, and the signed base class that lets code recognise a live object.
#pragma once

#include <cstdint>

#include "core/tw_collection.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

// ---- Signed objects ----

// A secondary base whose signature tells a live object from freed or foreign
// memory: kAlive from construction to destruction, 0 afterwards.
class SignedObject {
 public:
  static constexpr uint32_t kAlive = 0xBE50C001u;

  uint32_t signature = kAlive;
  int32_t constructed = 1;

  SignedObject() = default;
  SignedObject(const SignedObject&) = default;
  SignedObject& operator=(const SignedObject&) = default;
  virtual ~SignedObject();

  bool is_alive() const { return signature == kAlive; }
};

// ---- Comparison and sorting ----

// The operator codes of every comparison by code: 1 equal, 2 not equal,
// 3 less or equal, 4 greater or equal, 5 less, 6 greater; any other code is
// false.
bool int_compare_by_op(int code, int a, int b);

// Sort callbacks over vectors of int pointers (each argument points to an
// element pointer).
int int_ptr_compare_ascending(const void* a, const void* b);
int int_ptr_compare_descending(const void* a, const void* b);
void int_list_sort(PointerVector<int>& list, bool descending);

// a / b; 0 when b is 0.
double int_ratio(int a, int b);

// ---- Value helpers ----

// Below low: value = low, returns low. Above high: value = high, returns
// high. Inside: value unchanged, returns high.
float float_clamp_assign(float& value, const float& low, const float& high);
// value = limit when limit < value.
void double_min_assign(double& value, const double& limit);
// value = limit when limit > value; returns the value.
double double_max_assign(double& value, const double& limit);

// Wraps an index that stepped one past either end of holder's count: below 0
// it becomes count - 1, at count or beyond it becomes 0. True when it
// wrapped.
template <class Holder>
bool index_cycle(int& index, const Holder& holder) {
  if (index < 0) {
    index = holder.count - 1;
    return true;
  }
  if (index >= holder.count) {
    index = 0;
    return true;
  }
  return false;
}

// ---- Container searches (any collection kind) ----

// Index of the first element equal to value; -1 when absent.
int int_container_index_of(const Collection<int>& container, int value);
int string_container_index_of(const Collection<String>& container, const String& value);

// Removes the first element equal to pointer; false when absent.
template <class T>
bool pointer_list_remove(Collection<T*>& list, const T* pointer) {
  CollectionIterator<T*> it(list);
  while (it.next()) {
    if (*it.current == pointer) return it.remove();
  }
  return false;
}

// Removes the first element equal to value; true when one was removed.
bool int_list_remove_value(Collection<int>& list, int value);

// For each String that equals a later String of list, adds it to out unless
// out already holds an equal String. Returns the number added.
int string_list_find_duplicates(const Collection<String>& list, Collection<String>& out);

// Removes every String equal to an earlier one: the first occurrence of each
// text stays, the order is kept. Returns the number removed.
int string_list_remove_duplicates(Collection<String>& list);

// ---- Text measures ----

// The size of a list of zero-terminated strings ended by an empty string (a
// double zero), both final zeros included: in bytes, or for UTF-16 in 16-bit
// units. 0 for null; 1 for a list that is only its closing empty string.
int multi_sz_size(const char* list);
int multi_wsz_size(const char16_t* list);

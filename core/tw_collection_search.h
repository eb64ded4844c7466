// Searches and removals over any collection kind, and the de-duplication of
// string lists.
#pragma once

#include "core/tw_collection.h"
#include "core/tw_string.h"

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

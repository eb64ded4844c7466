/*
 * Checks the free functions that look up, gather and remove elements through a collection. The
 * string half is a typed suite, so one set of expectations runs on List, PointerVector and Array:
 * fill loads a container in order and texts turns it back into one comparable line. The int and
 * pointer half drives a List and a ValueVector through their common base.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tw_collection.h"
#include "core/tw_collection_search.h"
#include "core/tw_list.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

namespace {

template <class C>
std::string texts(const C& list) {
  std::string t;
  CollectionPosition p;
  // The comma depends on the text gathered so far, so a final empty string shows as a trailing
  // comma: a, b and "" give "a,b,".
  for (String* s = list.first_position(p); s; s = list.next(p)) t += (t.empty() ? "" : ",") + std::string(s->c_str());
  return t;
}

template <class C>
void fill(C& list, std::initializer_list<const char*> items) {
  for (const char* s : items) list.add(String(s));
}

template <class C>
class StringListHelpers : public ::testing::Test {};
using StringListKinds = ::testing::Types<List<String>, PointerVector<String>, Array<String>>;
TYPED_TEST_SUITE(StringListHelpers, StringListKinds);

TYPED_TEST(StringListHelpers, DuplicatesFoundAndRemovedInOrder) {
  TypeParam list;
  fill(list, {"a", "b", "a", "c", "b", "", "a", ""});
  EXPECT_EQ(string_container_index_of(list, String("c")), 3);
  EXPECT_EQ(string_container_index_of(list, String("")), 5);
  EXPECT_EQ(string_container_index_of(list, String("z")), -1);

  List<String> found;
  EXPECT_EQ(string_list_find_duplicates(list, found), 3);
  EXPECT_EQ(texts(found), "a,b,");
  List<String> holding_b;
  fill(holding_b, {"b"});
  // A value the output already holds is not added again: with b there beforehand, just a and ""
  // are appended and counted.
  EXPECT_EQ(string_list_find_duplicates(list, holding_b), 2);
  EXPECT_EQ(texts(holding_b), "b,a,");

  // Eight elements hold four distinct texts, so four later repeats go and the first occurrences
  // keep their order.
  EXPECT_EQ(string_list_remove_duplicates(list), 4);
  EXPECT_EQ(texts(list), "a,b,c,");
  EXPECT_EQ(string_list_remove_duplicates(list), 0);

  TypeParam distinct;
  fill(distinct, {"A", "a"});  // case counts
  EXPECT_EQ(string_list_find_duplicates(distinct, found), 0);
  EXPECT_EQ(string_list_remove_duplicates(distinct), 0);
}

TEST(CollectionSearch, IntAndPointerRemovals) {
  List<int> list;
  ValueVector<int> vector;
  for (int x : {4, 8, 15, 8}) {
    list.add(x);
    vector.add(x);
  }
  for (Collection<int>* c : std::initializer_list<Collection<int>*>{&list, &vector}) {
    EXPECT_EQ(int_container_index_of(*c, 8), 1);
    EXPECT_EQ(int_container_index_of(*c, 16), -1);
    EXPECT_TRUE(int_list_remove_value(*c, 8));
    EXPECT_EQ(int_container_index_of(*c, 8), 2);  // only the first went
    EXPECT_FALSE(int_list_remove_value(*c, 16));
    EXPECT_EQ(c->count, 3);
  }

  int a = 1, b = 2, c = 3;
  ValueVector<int*> pointers;
  for (int* p : {&a, &b, &c, &b}) pointers.add(p);
  // Matching is by address: the first &b goes, which leaves &a, &c, &b.
  EXPECT_TRUE(pointer_list_remove(pointers, &b));
  EXPECT_EQ(pointers.count, 3);
  EXPECT_EQ(*pointers.at(1), &c);
  EXPECT_EQ(*pointers.at(2), &b);
  int d = 4;
  EXPECT_FALSE(pointer_list_remove(pointers, &d));
}

}  // namespace

/*
 * Exercises the small helpers shared by other code: comparison by operator code, sorting,
 * clamping, index wrapping, search and removal in lists, sizes of multi-strings, and the signature
 * of a signed object. The string list tests run the same body on three container kinds, filling a
 * list, changing it and spelling it out as one text to compare. The integer removals reach two
 * containers through their common base.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/tw_core.h"

namespace {

TEST(SharedHelpers, IntCompareByOperatorCode) {
  struct Case {
    int code;
    bool less, equal, greater;  // results for (1, 2), (2, 2), (3, 2)
  } cases[] = {
      {kCompareEqual, false, true, false},          {kCompareNotEqual, true, false, true},
      {kCompareLessOrEqual, true, true, false},     {kCompareGreaterOrEqual, false, true, true},
      {kCompareLess, true, false, false},           {kCompareGreater, false, false, true},
      {0, false, false, false},                     {7, false, false, false},
  };
  // The right operand stays 2 while the left goes from 1 to 3, which covers less, equal and
  // greater. The unknown codes 0 and 7 answer false for the three pairs.
  for (const Case& c : cases) {
    EXPECT_EQ(int_compare_by_op(c.code, 1, 2), c.less) << c.code;
    EXPECT_EQ(int_compare_by_op(c.code, 2, 2), c.equal) << c.code;
    EXPECT_EQ(int_compare_by_op(c.code, 3, 2), c.greater) << c.code;
  }
}

// One joined text lets a single comparison check values, order and count together.
std::string ints(const PointerVector<int>& v) {
  std::string t;
  for (int i = 0; i < v.count; ++i) t += (i ? "," : "") + std::to_string(*v.at(i));
  return t;
}

TEST(SharedHelpers, IntListSortsBothWays) {
  PointerVector<int> v;
  for (int x : {3, -7, 12, 0, 3}) v.add(x);
  // The flag selects descending order; both copies of 3 survive either way.
  int_list_sort(v, false);
  EXPECT_EQ(ints(v), "-7,0,3,3,12");
  int_list_sort(v, true);
  EXPECT_EQ(ints(v), "12,3,3,0,-7");
}

TEST(SharedHelpers, RatioClampsAndIndexCycle) {
  EXPECT_DOUBLE_EQ(int_ratio(1, 4), 0.25);
  EXPECT_DOUBLE_EQ(int_ratio(-3, 2), -1.5);
  // A zero divisor gives 0 instead of an infinity.
  EXPECT_DOUBLE_EQ(int_ratio(5, 0), 0.0);

  const float low = 1.0f, high = 2.0f;
  float below = 0.5f, above = 3.0f, inside = 1.5f;
  // The variable is changed in place, so the clamped value has to be read from it and not from the
  // result, which differs for a value inside the limits.
  EXPECT_EQ(float_clamp_assign(below, low, high), 1.0f);
  EXPECT_EQ(below, 1.0f);
  EXPECT_EQ(float_clamp_assign(above, low, high), 2.0f);
  EXPECT_EQ(above, 2.0f);
  EXPECT_EQ(float_clamp_assign(inside, low, high), 2.0f);  // inside: unchanged, the high limit returned
  EXPECT_EQ(inside, 1.5f);

  double d = 5.0;
  // The variable keeps the smaller value: 7 leaves 5 alone, 2 replaces it. The max form below does
  // the reverse and returns the value it ends with.
  double_min_assign(d, 7.0);
  EXPECT_EQ(d, 5.0);
  double_min_assign(d, 2.0);
  EXPECT_EQ(d, 2.0);
  EXPECT_EQ(double_max_assign(d, 1.0), 2.0);
  EXPECT_EQ(double_max_assign(d, 9.0), 9.0);
  EXPECT_EQ(d, 9.0);

  ValueVector<int> five;
  five.add_copies(0, 5);
  struct Case {
    int index, after;
    bool wrapped;
  } cases[] = {{-1, 4, true}, {5, 0, true}, {3, 3, false}, {0, 0, false}, {4, 4, false}};
  // Five elements allow the indexes 0 to 4, so -1 wraps to 4 and 5 wraps to 0. The result tells
  // whether the index had to be moved.
  for (const Case& c : cases) {
    int i = c.index;
    EXPECT_EQ(index_cycle(i, five), c.wrapped) << c.index;
    EXPECT_EQ(i, c.after) << c.index;
  }
}

// Walks the list by position until a null pointer ends it. An empty last item shows as a trailing
// comma, as in "a,b,", but an empty first item leaves no trace, because the comma is skipped while
// the text is still empty.
template <class C>
std::string texts(const C& list) {
  std::string t;
  CollectionPosition p;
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
  // A value is reported once however often it recurs: "a" stands three times in the list but once
  // in the result.
  EXPECT_EQ(string_list_find_duplicates(list, found), 3);
  EXPECT_EQ(texts(found), "a,b,");
  List<String> holding_b;
  fill(holding_b, {"b"});
  // "b" is already in the target, so just "a" and the empty string are added and counted.
  EXPECT_EQ(string_list_find_duplicates(list, holding_b), 2);
  EXPECT_EQ(texts(holding_b), "b,a,");

  // Eight items with four distinct values lose four; the first of each value stays in place.
  EXPECT_EQ(string_list_remove_duplicates(list), 4);
  EXPECT_EQ(texts(list), "a,b,c,");
  EXPECT_EQ(string_list_remove_duplicates(list), 0);

  TypeParam distinct;
  fill(distinct, {"A", "a"});  // case counts
  EXPECT_EQ(string_list_find_duplicates(distinct, found), 0);
  EXPECT_EQ(string_list_remove_duplicates(distinct), 0);
}

TEST(SharedHelpers, IntAndPointerRemovals) {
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
  // Comparison is by address, and one call removes one entry: a, b, c, b becomes a, c, b.
  EXPECT_TRUE(pointer_list_remove(pointers, &b));
  EXPECT_EQ(pointers.count, 3);
  EXPECT_EQ(*pointers.at(1), &c);
  EXPECT_EQ(*pointers.at(2), &b);
  int d = 4;
  EXPECT_FALSE(pointer_list_remove(pointers, &d));
}

TEST(SharedHelpers, MultiStringSizes) {
  // The size includes the closing empty string: a, zero, b, c, zero, zero makes 6. An empty list
  // still counts 1, a null pointer 0. The wide form counts characters, not bytes.
  EXPECT_EQ(multi_sz_size("a\0bc\0\0"), 6);
  EXPECT_EQ(multi_sz_size("abc\0\0"), 5);
  EXPECT_EQ(multi_sz_size("\0"), 1);
  EXPECT_EQ(multi_sz_size("a\0\0tail"), 3);  // nothing after the closing empty string is read
  EXPECT_EQ(multi_sz_size(nullptr), 0);
  EXPECT_EQ(multi_wsz_size(u"ab\0c\0\0"), 6);
  EXPECT_EQ(multi_wsz_size(u"\0"), 1);
  EXPECT_EQ(multi_wsz_size(nullptr), 0);
}

// A control-like class with the signed base as its second base.
struct Bar {
  virtual ~Bar() = default;
  int width = 7;
};
struct MenuBarLike : Bar, SignedObject {};

TEST(SharedHelpers, SignedObjectIsClearedByItsDestructor) {
  alignas(MenuBarLike) unsigned char storage[sizeof(MenuBarLike)];
  MenuBarLike* bar = new (storage) MenuBarLike;
  SignedObject* signed_part = bar;
  EXPECT_TRUE(signed_part->is_alive());
  EXPECT_EQ(signed_part->signature, 0xBE50C001u);
  EXPECT_EQ(signed_part->constructed, 1);
  // The signed part does not have to start at the front of the object, so its offset is taken
  // while the object still lives.
  size_t offset = reinterpret_cast<unsigned char*>(&signed_part->signature) - storage;
  bar->~MenuBarLike();
  // Starting from 1 means that a 0 can come from the storage alone, which outlives the object
  // placed in it.
  uint32_t after = 1;
  std::memcpy(&after, storage + offset, sizeof after);
  EXPECT_EQ(after, 0u);

  SignedObject* owned = new MenuBarLike;  // deleted through the signed base
  EXPECT_TRUE(owned->is_alive());
  delete owned;
}

}  // namespace

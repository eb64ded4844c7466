/*
 * Tests the three vector kinds: ValueVector, Array and PointerVector. Small helpers fill a vector
 * with one-letter strings or ints and flatten it back to a string, so a whole sequence is checked
 * in one comparison. Operations that Array and PointerVector share run as typed tests over both,
 * while sorting, capacity and ownership have tests of their own because the kinds differ there.
 * Exact capacities and start offsets are checked too, so a change to the growth rule shows up here
 * even when the contents stay right.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/tw_compare.h"
#include "core/tw_hashtable.h"
#include "core/tw_list.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

namespace {

using ChainArray = Array<List<Bucket<int, String>>>;

// Calls c_str() through each element pointer, so it can't be used on a PointerVector that holds a
// null element.
template <class V>
std::string text(const V& v) {
  std::string t;
  for (int i = 0; i < v.count; ++i) t += v.at(i)->c_str();
  return t;
}

std::string numbers(const ValueVector<int>& v) {
  std::string t;
  for (int i = 0; i < v.count; ++i) t += (i ? "," : "") + std::to_string(*v.at(i));
  return t;
}

template <class V>
void fill(V& v, const char* letters) {
  for (const char* p = letters; *p; ++p) v.add(String(p, 1));
}

// EXPECT_EXIT runs each block in a child process and matches its error output as a regular
// expression, hence the escaped brackets. max_index is count - 1, so an empty vector reports -1.
TEST(VectorBounds, OutOfRangeEndsTheProgramNamingTheType) {
  EXPECT_EXIT(
      {
        PointerVector<String> v;
        fill(v, "abc");
        v.at(3);
      },
      ::testing::ExitedWithCode(255), "Vector<class String>\\[3\\]\r\nmax_index = 2");
  EXPECT_EXIT(
      {
        ValueVector<int> v;
        v.add(1);
        v.at(-1);
      },
      ::testing::ExitedWithCode(255), "Vector<int>\\[-1\\]\r\nmax_index = 0");
  EXPECT_EXIT(
      {
        ValueVector<String*> v;
        v.at(0);
      },
      ::testing::ExitedWithCode(255), "Vector<class String \\*>\\[0\\]\r\nmax_index = -1");
  EXPECT_EXIT(
      {
        ChainArray chains;
        chains.at(1);
      },
      ::testing::ExitedWithCode(255), "Vector<class List<class Bucket<int, class String>>>\\[1\\]\r\nmax_index = -1");
  // Taking from an empty Array or ValueVector ends the program, whereas an empty PointerVector
  // returns null.
  EXPECT_EXIT(
      {
        Array<unsigned> v;
        v.take_first();
      },
      ::testing::ExitedWithCode(255), "Internal Fatal Error\r\nModule: tw_core\r\nLine: 4764");
  EXPECT_EXIT(
      {
        ValueVector<short> v;
        v.take_last();
      },
      ::testing::ExitedWithCode(255), "Line: 4765");
  ValueVector<int> v;
  // These are the forgiving accessors: an index out of range gives null or a zero value and the
  // program goes on.
  EXPECT_EQ(v.at_or_null(0), nullptr);
  EXPECT_EQ(v.take_at(5), 0);
}

// The index operations behave alike in the three storage kinds.
template <class V>
class VectorKinds : public ::testing::Test {};
using StringVectors = ::testing::Types<Array<String>, PointerVector<String>>;
TYPED_TEST_SUITE(VectorKinds, StringVectors);

TYPED_TEST(VectorKinds, RangesAreClampedNeverRejected) {
  // Both ends are inclusive and are clamped first: -5 to 2 removes indexes 0 to 2, and 8 to 99
  // removes 8 and 9. Only a range that is empty after that, such as 3 to 2, returns false.
  struct Case {
    int first, last;
    bool ok;
    const char* left;
  } cases[] = {
      {-5, 2, true, "defghij"}, {3, 2, false, "abcdefghij"}, {8, 99, true, "abcdefgh"}, {4, 5, true, "abcdghij"},
      {0, 9, true, ""},         {1, 1, true, "acdefghij"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.left);
    TypeParam v;
    fill(v, "abcdefghij");
    EXPECT_EQ(v.remove_range(k.first, k.last), k.ok);
    EXPECT_EQ(text(v), k.left);
  }
  TypeParam v;
  fill(v, "abc");
  // Index 99 is clamped to the end and -3 to the front, so the text grows from abcZ to AabcZ to
  // AambcZ.
  v.insert_new_at(99)->assign_cstr("Z");
  v.insert(-3, String("A"));
  v.insert(2, String("m"));
  EXPECT_EQ(text(v), "AambcZ");
  EXPECT_EQ(v.remove_first_n(0), 0);
  // The result is the number actually removed: 6 of the 10 asked for.
  EXPECT_EQ(v.remove_first_n(10), 6);
  EXPECT_EQ(v.remove_last_n(1), 0);
}

TYPED_TEST(VectorKinds, MovesSwapsAndReverse) {
  // move_later takes the element at i to j, and move_earlier takes the one at j to i. On abcd with
  // 0 and 2 the first gives bcad and the second cabd. Indexes are clamped, and equal ones return
  // false.
  struct Case {
    bool later;
    int i, j;
    bool ok;
    const char* result;
  } cases[] = {
      {true, 0, 2, true, "bcad"},  {false, 0, 2, true, "cabd"},  {true, 2, 2, false, "abcd"},
      {true, -4, 9, true, "bcda"}, {false, -1, 3, true, "dabc"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.result);
    TypeParam v;
    fill(v, "abcd");
    EXPECT_EQ(k.later ? v.move_later(k.i, k.j) : v.move_earlier(k.i, k.j), k.ok);
    EXPECT_EQ(text(v), k.result);
  }
  TypeParam v;
  fill(v, "abcde");
  EXPECT_TRUE(v.element_move(4, 0));
  EXPECT_EQ(text(v), "eabcd");
  // Moving an element onto itself counts as success, but swapping one with itself returns false.
  EXPECT_TRUE(v.element_move(1, 1));
  EXPECT_FALSE(v.element_move(0, 5));
  EXPECT_FALSE(v.swap(1, 1));
  EXPECT_FALSE(v.swap(0, 5));
  EXPECT_TRUE(v.swap(0, 4));
  EXPECT_EQ(text(v), "dabce");
  v.reverse();
  EXPECT_EQ(text(v), "ecbad");
  TypeParam one;
  fill(one, "x");
  one.reverse();
  EXPECT_EQ(text(one), "x");
  EXPECT_EQ(v.take_at(1).c_str()[0], 'c');
  EXPECT_EQ(text(v), "ebad");
  // truncate returns how many elements it removed, not the new count.
  EXPECT_TRUE(v.truncate(2) == 2 && text(v) == "eb");
  EXPECT_EQ(v.truncate(5), 0);
  EXPECT_EQ(v.truncate(-1), 2);  // cut to nothing: two removed
}

int compare_ints(const void* a, const void* b) {
  int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  // Compares instead of subtracting, because x - y can overflow for values far apart.
  return x < y ? -1 : (x > y ? 1 : 0);
}

int compare_strings(const void* a, const void* b) {
  return static_cast<const String*>(a)->compare(*static_cast<const String*>(b));
}

TEST(VectorSort, ByKind) {
  ValueVector<int> v;
  for (int x : {5, 3, 9, 1, 7}) v.add(x);
  // Both bounds are inclusive: indexes 1 to 3 hold 3, 9, 1 and become 1, 3, 9, while the 5 and the
  // 7 stay where they are.
  v.sort_range(compare_ints, 1, 3);
  EXPECT_EQ(numbers(v), "5,1,3,9,7");
  v.sort_range(compare_ints, 3, 3);  // empty after clamping: nothing
  v.sort(compare_ints);
  EXPECT_EQ(numbers(v), "1,3,5,7,9");

  Array<String> a;
  fill(a, "dbeac");
  a.sort_range(compare_strings, -10, 2);
  EXPECT_EQ(text(a), "bdeac");
  a.sort(compare_strings);
  EXPECT_EQ(text(a), "abcde");

  // The PointerVector sort moves pointers only; its comparators take pointers
  // to element pointers.
  PointerVector<String> list;
  for (const char* s : {"b", "A", "a", "B"}) list.add(String(s));
  String* lower_b = list.at(0);
  // Letters are compared without case first, and the exact order only breaks ties, so A comes
  // before a and both before B. Passing true reverses the whole order, ties included.
  string_list_sort(list, false);
  EXPECT_EQ(text(list), "AaBb");
  // The same String object is now at another index, so pointers to elements remain valid across
  // the sort.
  EXPECT_EQ(list.at(3), lower_b);
  string_list_sort(list, true);
  EXPECT_EQ(text(list), "bBaA");
  PointerVector<String> fruit;
  for (const char* s : {"banana", "apple", "Banana"}) fruit.add(String(s));
  string_list_sort(fruit, false);
  EXPECT_STREQ(fruit.at(0)->c_str(), "apple");
  EXPECT_STREQ(fruit.at(1)->c_str(), "Banana");
  EXPECT_STREQ(fruit.at(2)->c_str(), "banana");

  PointerVector<String> wide;
  // The expected order puts é beside e. By plain code value both accented words would come after
  // Zoo.
  for (const char16_t* s : {u"\u00e9t\u00e9", u"Zoo", u"ete", u"\u00c9t\u00e9"}) {
    String w;
    w.assign_wide(s);
    wide.add(w);
  }
  string_list_sort_wide(wide, false);
  EXPECT_TRUE(wide.at(0)->equals_wide(u"ete"));
  EXPECT_TRUE(wide.at(1)->equals_wide(u"\u00c9t\u00e9"));  // case-blind tie: exact order
  EXPECT_TRUE(wide.at(2)->equals_wide(u"\u00e9t\u00e9"));
  EXPECT_TRUE(wide.at(3)->equals_wide(u"Zoo"));
  // Elements equal in both respects keep no particular order: the sort is the
  // C library's qsort, and only the slot addresses break the tie.
  PointerVector<String> same;
  for (int i = 0; i < 3; ++i) same.add(String("x"));
  string_list_sort(same, false);
  EXPECT_EQ(text(same), "xxx");
}

TEST(ValueVectorGrowth, CapacityRule) {
  struct Case {
    int n, expected;
  } cases[] = {{1, 6}, {4, 6}, {5, 7}, {10, 15}, {1365, 2047}, {1366, 3414}};
  // Capacity is one and a half times n, rounded down, with 6 for the smallest sizes: 5 gives 7 and
  // 1365 gives 2047. For larger blocks the extra room is a fixed 8192 bytes: 1366 + 2048 elements
  // of four bytes, or 3000 + 4096 of two.
  for (const Case& k : cases) EXPECT_EQ(valuevector_capacity_for(k.n, 4), k.expected) << k.n;
  EXPECT_EQ(valuevector_capacity_for(100, 2), 150);
  EXPECT_EQ(valuevector_capacity_for(3000, 2), 3000 + 4096);
}

TEST(ValueVectorGrowth, RoomAtBothEndsKeepsTheEndsCheap) {
  ValueVector<int> v;
  v.add(1);
  EXPECT_EQ(v.capacity, 6);
  EXPECT_EQ(v.start, 1);  // room kept in front of the first element
  v.prepend(0);
  EXPECT_EQ(v.start, 0);
  for (int x = 2; x < 6; ++x) v.add(x);
  EXPECT_EQ(numbers(v), "0,1,2,3,4,5");
  v.prepend(-1);              // full: grows by half and moves the run up
  EXPECT_EQ(v.capacity, 10);  // (3 x 7) / 2
  EXPECT_EQ(numbers(v), "-1,0,1,2,3,4,5");
  EXPECT_TRUE(v.remove_range(0, 1));  // from the front: nothing moves
  EXPECT_EQ(v.start, 2);
  v.insert(2, 42);
  EXPECT_EQ(numbers(v), "1,2,42,3,4,5");

  // move_later / move_earlier give the same result whatever the start.
  ValueVector<int> m;
  for (int x : {1, 2, 3, 4}) m.add(x);
  // prepend uses up the free slot in front, and remove_first gives it back by advancing start, so
  // the moves below run with a start above zero.
  m.prepend(0);
  m.remove_first();
  ASSERT_GT(m.start, 0);
  EXPECT_TRUE(m.move_later(0, 2));
  EXPECT_EQ(numbers(m), "2,3,1,4");
  EXPECT_TRUE(m.move_earlier(0, 2));
  EXPECT_EQ(numbers(m), "1,2,3,4");
  // Index 4 is one past the last element and is refused, where the other two kinds would clamp it
  // to 3.
  EXPECT_FALSE(m.move_later(0, 4));  // no clamping in a ValueVector
  EXPECT_TRUE(m.rotate_right(1));
  EXPECT_EQ(numbers(m), "4,1,2,3");

  // A block far larger than needed is given back.
  ValueVector<int> big;
  big.reset(10000);
  EXPECT_EQ(big.capacity, 20000);
  // Ten elements in a block for 20000 lead to a new block sized by the normal rule, 10 x 3 / 2 =
  // 15. Resizing to 0 frees the block altogether.
  EXPECT_TRUE(big.try_resize(10));
  EXPECT_EQ(big.capacity, 15);
  EXPECT_EQ(big.count, 10);
  big.resize(0);
  EXPECT_EQ(big.data, nullptr);

  ValueVector<int> copy;
  Array<int> source;
  for (int x : {7, 8, 9}) source.add(x);
  copy.copy_from(source);
  EXPECT_EQ(numbers(copy), "7,8,9");
  EXPECT_EQ(copy.capacity, 6);
  // A PointerVector keeps each int behind its own pointer, so this copy has to gather them one by
  // one into a single block.
  PointerVector<int> scattered;
  for (int x : {4, 5}) scattered.add(x);
  ValueVector<int> from_pointers;
  from_pointers.copy_from(scattered);
  EXPECT_EQ(numbers(from_pointers), "4,5");
}

TEST(PointerVectorSlots, ReserveAndHandOver) {
  PointerVector<int> v;
  v.resize(1000);
  v.reserve(5000);
  EXPECT_EQ(v.capacity, 7500);
  // Only the block of slots is replaced when capacity changes. The elements stay where they are,
  // so this pointer must still match afterwards.
  int* kept = v.at(999);
  v.add(1);  // 1001 > 500 and 1001 < 7500 / 4: a right-sized slot block
  EXPECT_EQ(v.capacity, 1501);
  EXPECT_EQ(v.at(999), kept);
  v.remove_last();
  int capacity = v.capacity;
  v.insert(500, 7);  // a free slot: no new block
  EXPECT_EQ(v.capacity, capacity);
  EXPECT_EQ(*v.at(500), 7);

  PointerVector<String> s;
  EXPECT_EQ(s.take_first(), nullptr);
  EXPECT_EQ(s.take_last(), nullptr);
  fill(s, "abcdef");
  // take_first hands the object over to the caller, who must delete it.
  String* a = s.take_first();
  EXPECT_STREQ(a->c_str(), "a");
  delete a;
  // Rotates only the inclusive range 0 to 3, one place to the right: bcde becomes ebcd and f
  // stays. A negative count turns it back.
  EXPECT_TRUE(s.rotate_range(0, 3, 1));
  EXPECT_EQ(text(s), "ebcdf");
  EXPECT_TRUE(s.rotate_range(0, 3, -1));
  EXPECT_EQ(text(s), "bcdef");
  // The range has two elements, so four places bring it back to where it was and the call still
  // succeeds. A range of one element, as in the next call, returns false.
  EXPECT_TRUE(s.rotate_range(1, 2, 4));  // a multiple: nothing moves
  EXPECT_FALSE(s.rotate_range(3, 3, 1));
  // A null object handed over becomes a null element.
  s.add_owned(nullptr);
  EXPECT_EQ(s.count, 6);
  EXPECT_EQ(s.last(), nullptr);
  // The copy makes new String objects with the same text, so both vectors can free their own, and
  // a null element stays null.
  PointerVector<String> copy(s);
  EXPECT_EQ(copy.count, 6);
  EXPECT_EQ(copy.at(5), nullptr);
  EXPECT_NE(copy.at(0), s.at(0));
  EXPECT_STREQ(copy.at(0)->c_str(), "b");
}

}  // namespace

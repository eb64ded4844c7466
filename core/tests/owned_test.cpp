/*
 * Checks a pointer holder that either owns its object or borrows it, and a set of small value
 * helpers. The holder tests follow a global count of living objects through assignment, copying,
 * moving and scope exit, while the " copy" suffix added by the copy constructor tells a duplicate
 * from its source. The count is set to zero at the start of a test, before its first object is
 * made. The helper tests run tables of literal cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/tw_owned.h"

namespace {

// Counts the objects alive, so a leak or a double destruction shows.
struct Tracked {
  static int alive;
  std::string name;
  explicit Tracked(std::string n = "default") : name(std::move(n)) { ++alive; }
  Tracked(const Tracked& other) : name(other.name + " copy") { ++alive; }
  // Has to be virtual: the holder in the test below deletes a DerivedTracked through a Tracked
  // pointer.
  virtual ~Tracked() { --alive; }
};
int Tracked::alive = 0;

struct DerivedTracked : Tracked {
  static int destroyed;
  using Tracked::Tracked;
  ~DerivedTracked() override { ++destroyed; }
};
int DerivedTracked::destroyed = 0;

TEST(OwnedPtr, OwningAndBorrowing) {
  Tracked::alive = 0;
  Tracked outside("outside");
  {
    OwnedPtr<Tracked> p;
    EXPECT_EQ(p.pointer, nullptr);
    EXPECT_TRUE(p.owned);
    p.assign(new Tracked("mine"));
    EXPECT_EQ(Tracked::alive, 2);
    // Borrowing destroys the owned object first.
    EXPECT_EQ(p.set_borrowed(&outside), &outside);
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_FALSE(p.owned);
    p.reset();  // frees nothing
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_TRUE(p.owned);
    EXPECT_EQ(p.pointer, nullptr);
    p.set_copy(&outside);
    EXPECT_EQ(p->name, "outside copy");
    // Copying from null does not empty the holder; it makes a default-constructed object.
    p.set_copy(nullptr);
    EXPECT_EQ(p->name, "default");
    EXPECT_EQ(Tracked::alive, 2);
    // Taking over the pointer already held, or copying the object held,
    // keeps a sound object.
    p.assign(p.pointer);
    // The source is the object about to be replaced, so the copy must be made before the old one
    // is destroyed. The name "default copy" shows that it was read while still alive.
    p.set_copy(p.pointer);
    EXPECT_EQ(p->name, "default copy");
    OwnedPtr<Tracked>& same = p;
    p = same;  // self-assignment
    EXPECT_EQ(Tracked::alive, 2);
  }
  // Only the outside object is left, so the holder destroyed its own last object on leaving the
  // scope.
  EXPECT_EQ(Tracked::alive, 1);
  DerivedTracked::destroyed = 0;
  { OwnedPtr<Tracked> base(new DerivedTracked("derived")); }
  EXPECT_EQ(DerivedTracked::destroyed, 1);  // through the virtual destructor
  EXPECT_EQ(Tracked::alive, 1);
}

// Copying a holder follows its ownership: a borrowed pointer is shared and stays borrowed, an
// owned object is duplicated so that each holder frees its own.
TEST(OwnedPtr, CopiesDuplicateOwnedObjectsAndShareBorrowedOnes) {
  Tracked::alive = 0;
  Tracked shared("shared");
  {
    OwnedPtr<Tracked> borrower;
    borrower.set_borrowed(&shared);
    OwnedPtr<Tracked> second(borrower);
    EXPECT_EQ(second.pointer, &shared);
    EXPECT_FALSE(second.owned);

    OwnedPtr<Tracked> owner(new Tracked("own"));
    OwnedPtr<Tracked> copy;
    copy = owner;
    EXPECT_NE(copy.pointer, owner.pointer);
    EXPECT_TRUE(copy.owned);
    EXPECT_EQ(copy->name, "own copy");
    owner.reset();
    EXPECT_EQ(copy->name, "own copy");  // independent of the source

    OwnedPtr<Tracked> empty;
    // Assigning from an empty holder destroys the held copy and leaves the state of a new holder:
    // null and owning.
    EXPECT_EQ(copy.assign(empty), nullptr);
    EXPECT_EQ(copy.pointer, nullptr);
    EXPECT_TRUE(copy.owned);

    OwnedPtr<Tracked> moved(std::move(second));
    EXPECT_EQ(moved.pointer, &shared);
    // The source gives up its pointer when moved from, so two holders never end up freeing one
    // object.
    EXPECT_EQ(second.pointer, nullptr);
  }
  EXPECT_EQ(Tracked::alive, 1);  // both borrowers freed nothing
}

// Wraps like a modulo whose result is never negative: -6 % 5 is -1 in C++, and adding 5 gives 4,
// while -5 must give 0 and not 5. A count of zero or less gives 0. INT_MIN has no positive
// counterpart in int; its remainder by 7 is -2, hence 5.
TEST(ValueHelpers, IndexWrap) {
  struct Case {
    int index, count, wrapped;
  } cases[] = {
      {7, 5, 2}, {-1, 5, 4}, {-5, 5, 0}, {-6, 5, 4}, {5, 5, 0},  {-10, 5, 0}, {4, 5, 4},
      {0, 5, 0}, {3, 1, 0},  {-3, 1, 0}, {9, 0, 0},  {-9, 0, 0}, {-4, -2, 0}, {INT_MIN, 7, 5},
  };
  for (const Case& k : cases) {
    int index = k.index;
    index_wrap(&index, &k.count);
    EXPECT_EQ(index, k.wrapped) << k.index << " in " << k.count;
  }
}

TEST(ValueHelpers, ClampMinMaxAndSwap) {
  struct Case {
    int value, low, high, clamped;
  } cases[] = {
      {15, 0, 10, 10},
      {-3, 0, 10, 0},
      {5, 0, 10, 5},
      {0, 0, 10, 0},
      {10, 0, 10, 10},
      // low > high: a value below low becomes low, any other value high
      {3, 10, 0, 10},
      {12, 10, 0, 0},
      {10, 10, 0, 0},
  };
  for (const Case& k : cases) {
    int v = k.value;
    clamp(&v, &k.low, &k.high);
    EXPECT_EQ(v, k.clamped) << k.value;
    // The expected value spells out the order of the tests, low first and high second. That order
    // decides the rows with crossed limits: 3 with limits 10 and 0 gives 10, but 12 gives 0.
    EXPECT_EQ(clamped(&k.value, &k.low, &k.high), k.value < k.low ? k.low : std::min(k.value, k.high));
  }
  double nan = std::nan("");
  double low = 0, high = 1;
  double v = nan;
  // Comparisons with NaN are false, so neither limit applies and the value stays.
  clamp(&v, &low, &high);
  EXPECT_TRUE(std::isnan(v));
  EXPECT_EQ(max_of(&nan, &high), 1.0);  // a value that is not a number in a gives b
  int a = 3, b = 8;
  EXPECT_EQ(min_of(&a, &b), 3);
  EXPECT_EQ(max_of(&a, &b), 8);
  min_assign(&b, &a);
  EXPECT_EQ(b, 3);
  b = 8;
  max_assign(&a, &b);
  EXPECT_EQ(a, 8);
  short s1 = 1, s2 = 2;
  swap_values(&s1, &s2);
  EXPECT_EQ(s1, 2);
  EXPECT_EQ(s2, 1);
}

// These functions ignore their arguments or hand them back, so the checks pin down only the
// constant results and that they can be called, noop also through a plain function pointer.
TEST(ValueHelpers, TrivialFunctions) {
  int object = 0;
  EXPECT_EQ(identity_return(&object), &object);
  EXPECT_EQ(zero_return(), 0);
  EXPECT_FALSE(false_return());
  EXPECT_TRUE(true_return());
  EXPECT_TRUE(true_return_arg2(1, "x"));
  EXPECT_FALSE(false_return_arg(&object));
  EXPECT_EQ(two_return(), 2);
  EXPECT_EQ(eight_return(), 8);
  void (*callback)() = noop;
  callback();
  noop_arg(5);
}

}  // namespace

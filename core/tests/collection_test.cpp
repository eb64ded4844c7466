// The contract that every container kind shares, run over each kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/tests/test_support.h"
#include "core/tw_collection.h"
#include "core/tw_list.h"
#include "core/tw_stack.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

namespace {

// Element handling per kind: String elements are owned copies; the
// ValueVector holds borrowed C-string pointers as plain values.
std::string text_of(const String& s) { return s.c_str(); }
std::string text_of(const char* p) { return p ? p : "(null)"; }
// Declared without a body: a new kind whose element type has no specialization below fails to link
// instead of running with a wrong conversion.
template <class T>
T make(const char* text);
template <>
String make<String>(const char* text) {
  return String(text);
}
// Passes the pointer through without a copy, so the text must outlive the collection. The tests
// hand in string literals, which do.
template <>
const char* make<const char*>(const char* text) {
  return text;
}

// Runs each typed test on the five kinds listed below. The element type T is read from what
// first() returns with one pointer level removed: String* gives String, and const char** gives
// const char*. declval is only named inside decltype, so no container is built for this.
template <class C>
class CollectionKinds : public ::testing::Test {
 protected:
  using T = typename std::remove_pointer_t<decltype(std::declval<C>().first())>;

  // Fills the collection through the shared interface only.
  static void fill(Collection<T>& c, std::initializer_list<const char*> items) {
    for (const char* i : items) c.add(make<T>(i));
  }

  // The content, walked forwards with an iterator and checked backwards with
  // positions, as one text: "a,b,c".
  static std::string content(Collection<T>& c) {
    // Both directions are walked because a broken back link or a stale count can leave the forward
    // walk looking right. The backward text grows at its front: for a, b, c it is "c", then "b,c",
    // then "a,b,c". A mismatch is recorded without stopping, and the forward text is still
    // returned for the caller's own check.
    std::string forward;
    CollectionIterator<T> it(c);
    int n = 0;
    while (it.next()) {
      forward += (n++ ? "," : "") + text_of(*it.current);
    }
    EXPECT_EQ(n, c.count);
    std::string backward;
    CollectionPosition p;
    // end() places the position behind the last element, so the first prev() yields the last
    // element itself.
    c.end(p);
    n = 0;
    for (T* e = c.prev(p); e; e = c.prev(p)) backward = text_of(*e) + (n++ ? "," : "") + backward;
    EXPECT_EQ(forward, backward);
    return forward;
  }
};

using Kinds =
    ::testing::Types<List<String>, Stack<String>, Array<String>, ValueVector<const char*>, PointerVector<String>>;
TYPED_TEST_SUITE(CollectionKinds, Kinds);

TYPED_TEST(CollectionKinds, EmptyWalksAndEnds) {
  TypeParam c;
  CollectionPosition p;
  EXPECT_FALSE(c.begin(p));
  EXPECT_EQ(c.next(p), nullptr);
  EXPECT_FALSE(c.end(p));
  EXPECT_EQ(c.prev(p), nullptr);
  EXPECT_EQ(c.first(), nullptr);
  EXPECT_EQ(c.last(), nullptr);
  EXPECT_EQ(c.first_position(p), nullptr);
  EXPECT_EQ(c.random(), nullptr);
  EXPECT_FALSE(c.remove_first());
  EXPECT_FALSE(c.remove_last());
  // Taking from an empty collection yields a default element. It is compared as text, since
  // comparing const char* elements directly would compare addresses.
  EXPECT_EQ(text_of(c.take_random()), text_of(typename TestFixture::T{}));
  CollectionIterator<typename TestFixture::T> it(c);
  EXPECT_FALSE(it.next());
  EXPECT_FALSE(it.prev());
  // An iterator that was never given a collection must refuse to move or remove, not follow a null
  // pointer.
  CollectionIterator<typename TestFixture::T> none;
  EXPECT_FALSE(none.next());
  EXPECT_FALSE(none.remove());
}

TYPED_TEST(CollectionKinds, AddPrependAndWalkBothWays) {
  TypeParam c;
  this->fill(c, {"b", "c"});
  c.prepend(make<typename TestFixture::T>("a"));
  c.add_from(nullptr);  // a default element
  // The default element reads as "" for String and as "(null)" for const char*, so the expected
  // text is built from T{} instead of being written out.
  EXPECT_EQ(this->content(c), std::string("a,b,c,") + text_of(typename TestFixture::T{}));
  EXPECT_TRUE(c.remove_last());
  CollectionPosition p;
  EXPECT_EQ(text_of(*c.first_position(p)), "a");
  EXPECT_EQ(text_of(*c.peek_next(p)), "b");
  // Null here also shows that peek_next above left the position on "a"; had it advanced to "b",
  // this would return "a".
  EXPECT_EQ(c.peek_prev(p), nullptr);
  EXPECT_EQ(text_of(*c.last_position(p)), "c");
  EXPECT_EQ(text_of(*c.at_position(p)), "c");
  EXPECT_EQ(text_of(*c.peek_prev(p)), "b");
  EXPECT_EQ(c.next(p), nullptr);
  c.add_copies(make<typename TestFixture::T>("z"), 2);
  c.add_copies(make<typename TestFixture::T>("y"), 0);
  EXPECT_EQ(this->content(c), "a,b,c,z,z");
  // copy_to takes no size, so the array must have room for count elements, here a, b, c, z, z.
  typename TestFixture::T out[5];
  c.copy_to(out);
  EXPECT_EQ(text_of(out[0]) + text_of(out[4]), "az");
  typename TestFixture::T popped{};
  EXPECT_TRUE(c.pop_last(popped));
  EXPECT_EQ(text_of(popped), "z");
  EXPECT_EQ(text_of(c.pop_last_value()), "z");
  EXPECT_EQ(c.count, 3);
}

// Removing the current element must leave the iterator able to go on to the element that followed
// it. The adjacent b and c would expose a skipped neighbour, and e covers removal at the very end,
// where nothing follows.
TYPED_TEST(CollectionKinds, RemovingDuringAWalkVisitsEveryOtherElementOnce) {
  TypeParam c;
  this->fill(c, {"a", "b", "c", "d", "e"});
  std::string seen;
  CollectionIterator<typename TestFixture::T> it(c);
  while (it.next()) {
    std::string t = text_of(*it.current);
    seen += t;
    if (t == "b" || t == "c" || t == "e") {
      EXPECT_TRUE(it.remove());
    }
  }
  EXPECT_EQ(seen, "abcde");
  EXPECT_EQ(this->content(c), "a,d");
  EXPECT_FALSE(it.remove());  // nothing current any more

  // take_at_position on the same walk.
  TypeParam d;
  this->fill(d, {"a", "b", "c"});
  CollectionPosition p;
  // begin() places the position before the first element, so the loop's first next() yields "a".
  // Each take then empties the position's element, and the next step still has to find the
  // following one.
  d.begin(p);
  std::string taken;
  while (d.next(p)) taken += text_of(d.take_at_position(p));
  EXPECT_EQ(taken, "abc");
  EXPECT_EQ(d.count, 0);
  // The walk has run out, so the position has no element to take and a default one comes back.
  EXPECT_EQ(text_of(d.take_at_position(p)), text_of(typename TestFixture::T{}));
}

// The counts returned are what was really removed, not what was asked for. With 2 from the front
// and 10 from the back of five elements, the front call takes a and b, and the back call finds
// just c, d and e, so it returns 3.
TYPED_TEST(CollectionKinds, RemoveFromTheEnds) {
  struct Case {
    int front, back;
    int removed_front, removed_back;
    const char* left;
  } cases[] = {
      {1, 1, 1, 1, "b,c,d"},
      {10, 0, 5, 0, ""},
      {0, 2, 0, 2, "a,b,c"},
      {2, 10, 2, 3, ""},
  };
  for (const Case& k : cases) {
    TypeParam c;
    this->fill(c, {"a", "b", "c", "d", "e"});
    EXPECT_EQ(c.remove_first_n(k.front), k.removed_front);
    EXPECT_EQ(c.remove_last_n(k.back), k.removed_back);
    EXPECT_EQ(this->content(c), k.left);
  }
  TypeParam c;
  this->fill(c, {"a", "b", "c", "d", "e"});
  // The result is the number removed, not the number kept: 5 - 2 = 3. Asking to keep more than
  // there is removes nothing.
  EXPECT_EQ(c.keep_last(2), 3);
  EXPECT_EQ(this->content(c), "d,e");
  EXPECT_EQ(c.keep_last(5), 0);
}

TYPED_TEST(CollectionKinds, AddAllAndPrependAllKeepTheOtherOrder) {
  TypeParam c;
  this->fill(c, {"x", "y"});
  List<typename TestFixture::T> other;
  other.add(make<typename TestFixture::T>("1"));
  other.add(make<typename TestFixture::T>("2"));
  c.add_all(other);
  // The block goes in front as a whole. Prepending its elements one by one from the first would
  // give 2,1 instead of 1,2.
  c.prepend_all(other);
  EXPECT_EQ(this->content(c), "1,2,x,y,1,2");
  // A collection added to itself doubles.
  TypeParam d;
  this->fill(d, {"a", "b"});
  // Source and target are the same object, so the copying has to end with the elements present at
  // the start; a walk that followed its own additions would not stop.
  d.add_all(d);
  EXPECT_EQ(this->content(d), "a,b,a,b");
  // Brings the content back to a,b so that prepend_all starts from the same two elements.
  d.remove_last_n(2);
  d.prepend_all(d);
  EXPECT_EQ(this->content(d), "a,b,a,b");
}

TYPED_TEST(CollectionKinds, RandomPicksComeFromTheCollection) {
  TypeParam c;
  this->fill(c, {"a", "b", "c", "d"});
  // The draws are checked for membership alone, so the test does not depend on the random
  // sequence.
  for (int i = 0; i < 20; ++i) {
    std::string r = text_of(*c.random());
    EXPECT_TRUE(r == "a" || r == "b" || r == "c" || r == "d") << r;
  }
  std::string taken;
  while (c.count) taken += text_of(c.take_random());
  // The order of the takes is random, so the letters are sorted first; "abcd" then shows that each
  // element came out exactly once.
  std::sort(taken.begin(), taken.end());
  EXPECT_EQ(taken, "abcd");
}

// Rotation edge rules differ by kind.
TEST(CollectionRotate, ByKind) {
  List<String> list;
  for (const char* s : {"a", "b", "c"}) list.add(String(s));
  auto text = [](Collection<String>& c) {
    std::string t;
    CollectionPosition p;
    for (String* e = c.first_position(p); e; e = c.next(p)) t += e->c_str();
    return t;
  };
  EXPECT_TRUE(list.rotate_right(1));
  EXPECT_EQ(text(list), "cab");
  EXPECT_TRUE(list.rotate_left(1));
  EXPECT_EQ(text(list), "abc");
  // Keeps the address of the value "a", the first element at this point. The rotations below end
  // at "abc" again, and the head must then be this same object.
  String* b = list.first() + 0;
  // The count is reduced by the length: 4 mod 3 = 1, so "abc" becomes "bca".
  EXPECT_TRUE(list.rotate_left(4));  // one node moves
  EXPECT_EQ(text(list), "bca");
  EXPECT_TRUE(list.rotate_left(3));  // a multiple: nothing moves
  EXPECT_EQ(text(list), "bca");
  EXPECT_FALSE(list.rotate_left(0));
  EXPECT_TRUE(list.rotate_left(-1));  // the same as rotate_right(1)
  EXPECT_EQ(text(list), "abc");
  EXPECT_EQ(&list.head->value, b);  // nodes are relinked, never copied

  Array<String> array;
  for (const char* s : {"a", "b", "c"}) array.add(String(s));
  // An Array refuses negative counts and multiples of its length, where the List above accepts
  // both. The "bca" after rotate_left(4) also shows that the refused calls left "abc" untouched.
  EXPECT_FALSE(array.rotate_left(-1));
  EXPECT_FALSE(array.rotate_left(3));
  EXPECT_FALSE(array.rotate_left(0));
  EXPECT_TRUE(array.rotate_left(4));
  EXPECT_EQ(text(array), "bca");
  EXPECT_TRUE(array.rotate_right(1));
  EXPECT_EQ(text(array), "abc");

  ValueVector<int> values;
  EXPECT_FALSE(values.rotate_left(1));
  values.add(7);
  EXPECT_TRUE(values.rotate_left(1));  // one element: true
  for (int v : {8, 9, 10}) values.add(v);
  EXPECT_FALSE(values.rotate_left(4));  // a multiple of count
  // From 7,8,9,10 a left turn by -1 gives 10,7,8,9. The turn by 5 that follows counts as 5 mod 4 =
  // 1 and restores 7,8,9,10.
  EXPECT_TRUE(values.rotate_left(-1));
  EXPECT_EQ(*values.at(0), 10);
  EXPECT_TRUE(values.rotate_left(5));
  EXPECT_EQ(*values.at(0), 7);
  EXPECT_EQ(*values.at(3), 10);

  PointerVector<String> pointers;
  for (const char* s : {"a", "b", "c"}) pointers.add(String(s));
  String* first = pointers.at(0);
  EXPECT_FALSE(pointers.rotate_left(-1));
  EXPECT_TRUE(pointers.rotate_left(3));  // rebuilt unchanged
  EXPECT_EQ(text(pointers), "abc");
  EXPECT_TRUE(pointers.rotate_right(1));
  EXPECT_EQ(text(pointers), "cab");
  // Just the order of the pointers changed: "a" now stands at index 1 but is the same object that
  // was at index 0.
  EXPECT_EQ(pointers.at(1), first);  // elements never move
}

// Owned, borrowed and value storage.
struct CollectionTracked {
  static int alive;
  int id = 0;
  CollectionTracked() { ++alive; }
  CollectionTracked(const CollectionTracked& o) : id(o.id) { ++alive; }
  // Leaves alive as it is, because both objects exist before and after an assignment.
  CollectionTracked& operator=(const CollectionTracked& o) {
    id = o.id;
    return *this;
  }
  ~CollectionTracked() { --alive; }
};
int CollectionTracked::alive = 0;

}  // namespace

// Used at global scope, so the unnamed namespace is closed above and reopened below. The type
// stays visible here, as names in an unnamed namespace can be used by the rest of the translation
// unit.
TW_ELEMENT_TYPE_NAME(CollectionTracked, "class CollectionTracked");

namespace {

TEST(CollectionStorage, OwnedBorrowedAndValueElements) {
  CollectionTracked::alive = 0;
  {
    // Owned: the containers build, copy and destroy their elements.
    List<CollectionTracked> list;
    Array<CollectionTracked> array;
    PointerVector<CollectionTracked> pointers;
    CollectionTracked t;
    t.id = 5;
    list.add(t);
    array.add(t);
    pointers.add(t);
    // The local t plus one copy in each of the three containers.
    EXPECT_EQ(CollectionTracked::alive, 4);
    EXPECT_EQ(pointers.at(0)->id, 5);
    // A PointerVector adopts an object handed to it; the others copy it and
    // delete it.
    CollectionTracked* adopted = new CollectionTracked;
    EXPECT_EQ(pointers.add_owned(adopted), adopted);
    EXPECT_EQ(list.add_owned(new CollectionTracked)->id, 0);
    // Four from before, the adopted object, and the list's copy of the second new object, whose
    // original is already deleted.
    EXPECT_EQ(CollectionTracked::alive, 6);
    EXPECT_EQ(list.add_owned(nullptr), nullptr);
    // take_last gives ownership back, so the caller has to delete the object; the vector no longer
    // will.
    CollectionTracked* handed = pointers.take_last();
    EXPECT_EQ(handed, adopted);
    delete handed;
    array.clear();
    list.clear();
    // Six less the handed object, one in the array and two in the list leaves t and the first
    // element of pointers.
    EXPECT_EQ(CollectionTracked::alive, 2);
  }
  EXPECT_EQ(CollectionTracked::alive, 0);

  // Borrowed: pointer elements are values; the objects are not the
  // containers' to delete.
  CollectionTracked a, b;
  {
    List<CollectionTracked*> list;
    ValueVector<CollectionTracked*> values;
    list.add(&a);
    values.add(&b);
    values.add(&a);
    EXPECT_EQ(*values.at(1), &a);
    EXPECT_EQ(list.pop_last_or_null(), &a);
    EXPECT_EQ(list.pop_last_or_null(), nullptr);
  }
  // Both containers are gone, one still holding pointers, yet a and b are alive.
  EXPECT_EQ(CollectionTracked::alive, 2);

  // Value: plain numbers, zero when added without a value.
  ValueVector<int> numbers;
  numbers.add_new();
  numbers.resize(4);
  EXPECT_EQ(*numbers.at(0) + *numbers.at(3), 0);
  List<int> ints;
  EXPECT_EQ(*ints.add_new(), 0);
}

TEST(CollectionStorage, ElementsOfListsAndPointerVectorsNeverMove) {
  List<String> list;
  PointerVector<String> pointers;
  String* l = list.add(String("first"));
  String* p = pointers.add(String("first"));
  for (int i = 0; i < 200; ++i) {
    list.prepend(String("x"));
    pointers.prepend(String("x"));
    pointers.add(String("y"));
  }
  pointers.remove_range(10, 50);
  EXPECT_STREQ(l->c_str(), "first");
  EXPECT_STREQ(p->c_str(), "first");
  // The 200 prepends put the element at index 200. The range 10 to 50 includes both ends, so 41
  // elements go before it and 200 - 41 = 159.
  EXPECT_EQ(pointers.at(159), p);
}

// With a, b, c, d and n = 2, the stack keeps "cd" and the list "ab". A negative n acts like 0 and
// removes everything.
TEST(StackTruncate, KeepsTheNewestWhereAListKeepsTheFirst) {
  struct Case {
    int n, removed;
    const char* stack_left;
    const char* list_left;
  } cases[] = {
      {2, 2, "cd", "ab"}, {4, 0, "abcd", "abcd"}, {5, 0, "abcd", "abcd"}, {0, 4, "", ""}, {-1, 4, "", ""},
  };
  auto text = [](Collection<String>& c) {
    std::string t;
    CollectionPosition p;
    for (String* e = c.first_position(p); e; e = c.next(p)) t += e->c_str();
    return t;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.n);
    Stack<String> stack;
    List<String> list;
    for (const char* s : {"a", "b", "c", "d"}) {
      stack.push(String(s));
      list.add(String(s));
    }
    // Called through the base reference to show that the Stack's own rule applies even when the
    // caller knows just a Collection.
    Collection<String>& as_collection = stack;
    EXPECT_EQ(as_collection.truncate(k.n), k.removed);
    EXPECT_EQ(list.truncate(k.n), k.removed);
    EXPECT_EQ(text(stack), k.stack_left);
    EXPECT_EQ(text(list), k.list_left);
  }
  Stack<int> stack;
  stack.push(1);
  stack.push(2);
  int out = 0;
  EXPECT_TRUE(stack.pop_last(out));
  EXPECT_EQ(out, 2);
  EXPECT_TRUE(stack.pop_last(out));
  EXPECT_EQ(out, 1);
  // A value no element had, so that a failed pop that writes to its output would show.
  out = 99;
  EXPECT_FALSE(stack.pop_last(out));
  EXPECT_EQ(out, 99);

  // A copy keeps the source's order, and a copied Stack stays a Stack.
  Stack<String> source;
  for (const char* s : {"a", "b", "c"}) source.push(String(s));
  Stack<String> copy(source);
  // Assigning copies the elements but not the Stack's truncate rule: cut to one element, the copy
  // keeps "c" and this list keeps "a".
  List<String> as_list;
  as_list.assign(source);
  EXPECT_EQ(text(copy), "abc");
  copy.truncate(1);
  as_list.truncate(1);
  EXPECT_EQ(text(copy), "c");
  EXPECT_EQ(text(as_list), "a");
}

TEST(ListNodes, UnlinkRelinkAndAssign) {
  List<String> list;
  ListNode<String>* node = nullptr;
  // add_new returns the new element and hands out its node through the argument, which is what
  // unlink needs.
  list.add_new(&node)->assign_cstr("only");
  // The sole node is both head and tail, so both must become null. The node is not freed and
  // belongs to the test until link_last gives it to another list.
  list.unlink(node);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(list.tail, nullptr);
  EXPECT_EQ(list.count, 0);
  List<String> other;
  other.add(String("a"));
  other.link_last(node);  // relinked without a copy
  EXPECT_STREQ(other.last()->c_str(), "only");
  // Finds the node from the address of its value; an equal text stored elsewhere would not do.
  ListNode<String>* a = other.node_unlink_by_item(other.first());
  EXPECT_STREQ(a->value.c_str(), "a");
  delete a;
  EXPECT_EQ(other.count, 1);
  EXPECT_FALSE(other.free_node(nullptr));
  // The unlinked node is the caller's.
  List<String>::Node* loose = other.node_unlink_by_item(&other.head->value);
  delete loose;
  EXPECT_EQ(other.node_unlink_by_item(nullptr), nullptr);

  List<String> target;
  target.add(String("old"));
  List<String> empty;
  target.assign(empty);
  EXPECT_EQ(target.count, 0);
  EXPECT_EQ(target.head, nullptr);
}

}  // namespace

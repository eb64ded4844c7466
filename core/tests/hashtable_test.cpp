/*
 * Checks a hash table whose entries are linked twice: into a chain for lookup by key, and into one
 * list in insertion order for walks, removal from the ends and sorting. The number of chains is
 * set by reserve, reset_for, reset_buckets or rehash, or by the first insertion into a table that
 * has none; later insertions leave it alone. The tests therefore look at two things after an
 * operation: the order, through the helper keys, and the chain count.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "core/tw_collection.h"
#include "core/tw_compare.h"
#include "core/tw_hashtable.h"
#include "core/tw_string.h"

namespace {

using Table = HashTable<int, String>;

// The keys in insertion order, walked through the collection interface, and
// checked against a backward walk over the entries.
std::string keys(const Table& t) {
  std::string forward;
  CollectionPosition p;
  for (Table::Entry* e = t.first_entry(p); e; e = t.next_entry(p)) {
    forward += (forward.empty() ? "" : ",") + std::string(e->key.c_str());
  }
  // Each key is put in front, so the backward walk yields the same text as the forward one when
  // the links in both directions agree.
  std::string backward;
  t.end(p);
  for (Table::Entry* e = t.prev_entry(p); e; e = t.prev_entry(p)) {
    backward = std::string(e->key.c_str()) + (backward.empty() ? "" : ",") + backward;
  }
  EXPECT_EQ(forward, backward);
  return forward;
}

TEST(HashTable, ChainsAreSetUpExplicitly) {
  Table t;
  EXPECT_EQ(t.chain_count(), 0);
  EXPECT_EQ(t.get(String("a")), nullptr);
  // Without chains there is no valid index; INT_MIN stands for that, so the result must be checked
  // before it is used.
  EXPECT_EQ(t.bucket_index(String("a")), INT_MIN);
  EXPECT_EQ(t.chain_for(String("a")), nullptr);
  EXPECT_TRUE(t.reserve(12));
  EXPECT_EQ(t.chain_count(), 16);  // (12 + 1) x 1.25
  EXPECT_TRUE(t.set(String("a"), 1));
  EXPECT_FALSE(t.reserve(100));  // chains exist: nothing changes
  EXPECT_EQ(t.chain_count(), 16);
  EXPECT_EQ(*t.get(String("a")), 1);
  // Inserting never adds chains.
  for (int i = 0; i < 200; ++i) t.set(String(std::to_string(i).c_str()), i);
  EXPECT_EQ(t.chain_count(), 16);
  EXPECT_EQ(t.count, 201);
  // Empties the table and sizes it as reserve does: (3 + 1) x 1.25 = 5.
  t.reset_for(3);
  EXPECT_EQ(t.chain_count(), 5);
  EXPECT_EQ(t.count, 0);
  // A negative number of chains is taken as none.
  t.reset_buckets(-4);
  EXPECT_EQ(t.chain_count(), 0);
}

TEST(HashTable, FirstInsertionSetsUpATableWithoutChains) {
  // New, cleared and assigned-from-empty tables have no chains; each
  // adding operation sets them up (seven, as reserve (5) gives) and keeps
  // the entry.
  struct Case {
    // The lambdas capture nothing, so they convert to plain function pointers.
    const char* name;
    void (*prepare)(Table&);
    bool (*insert)(Table&, const String&);
  } cases[] = {
      {"new, set", [](Table&) {}, [](Table& t, const String& k) { return t.set(k, 1); }},
      {"new, get_or_add", [](Table&) {},
       [](Table& t, const String& k) {
         *t.get_or_add(k) = 1;
         // get_or_add does not tell whether the key was new, so this row has nothing else to
         // return.
         return true;
       }},
      {"cleared and filled again",
       [](Table& t) {
         t.reset_buckets(3);
         for (const char* k : {"x", "y", "z"}) t.set(String(k), 9);
         t.clear();
       },
       [](Table& t, const String& k) { return t.set(k, 1); }},
      {"assigned from an empty table",
       [](Table& t) {
         t.reset_buckets(3);
         t.set(String("x"), 9);
         // Assigning an empty table takes over its lack of chains, not just its lack of entries.
         t = Table();
       },
       [](Table& t, const String& k) {
         bool added = false;
         t.find_or_add_value(k, &added);
         *t.get(k) = 1;
         return added;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table t;
    c.prepare(t);
    // Guards the test itself: with chains left over, the insertion would not go through the
    // set-up.
    ASSERT_EQ(t.chain_count(), 0);
    EXPECT_TRUE(c.insert(t, String("a")));
    EXPECT_EQ(t.chain_count(), 7);
    // Further keys must join the first one without a second set-up that would lose it.
    for (const char* k : {"b", "c", "d"}) EXPECT_TRUE(t.set(String(k), 2));
    EXPECT_EQ(keys(t), "a,b,c,d");
    EXPECT_EQ(*t.get(String("a")), 1);
    EXPECT_EQ(t.count, 4);
  }
}

// The general collection interface can add a value without a key, which a hash table cannot place.
// Such calls end the process with 255 and a line number in the message; add_copies and add_owned
// report the same one as add.
TEST(HashTable, KeylessOperationsAreInternalErrors) {
  struct Case {
    void (*op)(Table&);
    const char* line;
  } cases[] = {
      {[](Table& t) { t.add(1); }, "Line: 9356"},
      {[](Table& t) { t.add_from(nullptr); }, "Line: 9355"},
      {[](Table& t) { t.add_all(t); }, "Line: 9357"},
      {[](Table& t) { t.add_copies(1, 1); }, "Line: 9356"},
      {[](Table& t) { t.add_owned(new int(1)); }, "Line: 9356"},
      {[](Table& t) { t.prepend_from(nullptr); }, "Line: 9358"},
      {[](Table& t) { t.prepend(1); }, "Line: 9359"},
      {[](Table& t) { t.prepend_all(t); }, "Line: 9360"},
      {[](Table& t) { t.rotate_left(1); }, "Line: 9361"},
      {[](Table& t) { t.rotate_right(1); }, "Line: 9362"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    EXPECT_EXIT(
        {
          Table t;
          t.reset_buckets(7);
          k.op(t);
        },
        ::testing::ExitedWithCode(255), k.line);
  }
  Table t;
  t.add_copies(1, 0);  // nothing to add: no error
  // A null pointer means nothing to add and returns null, without the error.
  EXPECT_EQ(t.add_owned(nullptr), nullptr);
  EXPECT_EQ(t.prepend_owned(nullptr), nullptr);
}

TEST(HashTable, InsertionOrderWhateverTheChains) {
  Table t;
  // Seven keys in three chains must share some, so an order taken from the chains would show up
  // here.
  t.reset_buckets(3);
  const char* names[] = {"pear", "apple", "fig", "kiwi", "date", "lime", "plum"};
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(t.set(String(names[i]), i));
  EXPECT_EQ(keys(t), "pear,apple,fig,kiwi,date,lime,plum");
  // Replacing a value keeps the entry's place.
  EXPECT_FALSE(t.set(String("apple"), 100));
  EXPECT_EQ(keys(t), "pear,apple,fig,kiwi,date,lime,plum");
  EXPECT_EQ(*t.get(String("apple")), 100);
  // Values through the collection interface come in the same order.
  std::string values;
  CollectionIterator<int> it(t);
  while (it.next()) values += std::to_string(*it.current) + " ";
  EXPECT_EQ(values, "0 100 2 3 4 5 6 ");
  EXPECT_EQ(*t.first(), 0);
  EXPECT_EQ(*t.last(), 6);

  // The result tells whether the entry moved: it is false for one that is already last and for
  // null.
  EXPECT_TRUE(t.move_to_last(t.find_entry(String("pear"))));
  EXPECT_FALSE(t.move_to_last(t.find_entry(String("pear"))));
  EXPECT_FALSE(t.move_to_last(nullptr));
  EXPECT_EQ(keys(t), "apple,fig,kiwi,date,lime,plum,pear");

  EXPECT_TRUE(t.remove_entry(t.find_entry(String("kiwi"))));
  EXPECT_FALSE(t.remove_entry(nullptr));
  EXPECT_EQ(t.get(String("kiwi")), nullptr);
  EXPECT_EQ(keys(t), "apple,fig,date,lime,plum,pear");

  // Removing during a walk goes on with the following entry.
  CollectionIterator<int> walk(t);
  std::string seen;
  while (walk.next()) {
    seen += std::to_string(*walk.current) + " ";
    // Removes an entry in the middle and the last one. After the first the walk goes on with the
    // value 4, after the second it ends.
    if (*walk.current == 2 || *walk.current == 0) walk.remove();
  }
  EXPECT_EQ(seen, "100 2 4 5 6 0 ");
  EXPECT_EQ(keys(t), "apple,date,lime,plum");

  // Preset to the opposite of the expected result, so the call has to write it.
  bool added = true;
  Table::Entry* e = t.find_or_add(String("date"), &added);
  EXPECT_FALSE(added);
  EXPECT_EQ(e->value, 4);
  // A value created for a new key starts at zero.
  EXPECT_EQ(*t.find_or_add_value(String("new"), &added), 0);
  EXPECT_TRUE(added);
  *t.get_or_add(String("new")) = 9;
  EXPECT_EQ(*t.get(String("new")), 9);
  EXPECT_EQ(t.count, 5);
}

// truncate and keep_last drop the oldest entries and return how many went. Unlike clear, they keep
// the chains even when the table ends up empty.
TEST(HashTable, TruncateKeepsTheNewestAndTheChains) {
  Table t;
  t.reset_buckets(7);
  for (const char* k : {"a", "b", "c", "d", "e"}) t.set(String(k), 0);
  EXPECT_EQ(t.truncate(2), 3);
  EXPECT_EQ(keys(t), "d,e");
  EXPECT_EQ(t.keep_last(1), 1);
  EXPECT_EQ(keys(t), "e");
  EXPECT_EQ(t.truncate(0), 1);
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.chain_count(), 7);
  EXPECT_TRUE(t.set(String("x"), 1));  // still accepts keys
  // Asking for more entries than there are removes what is there and returns that number.
  EXPECT_EQ(t.remove_last_n(5), 1);
  EXPECT_FALSE(t.remove_first());
}

// Asking for 0 lets the table work out a size from its entries; another number is treated as in
// reserve, (100 + 1) x 1.25 = 126.
TEST(HashTable, RehashKeepsOrderAndEntryAddresses) {
  struct Case {
    int entries;
    int asked;
    int chains_after;
  } cases[] = {
      {10, 0, 7},                  // 10 < 4 x 7: the table keeps its chains
      {30, 0, 61},                 // 30 x 1.6 = 48 -> (48 + 1) x 1.25
      {3, 0, 7},      {30, 7, 7},  // the current chain count: nothing happens
      {30, 100, 126},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.entries * 1000 + k.asked);
    Table t;
    t.reset_buckets(7);
    std::string order;
    for (int i = 0; i < k.entries; ++i) {
      // 7919 and 1000 have no common factor, so the keys differ while their numbers jump about
      // instead of rising.
      String key(("k" + std::to_string((i * 7919) % 1000)).c_str());
      t.set(key, i);
      order += (order.empty() ? "" : ",") + std::string(key.c_str());
    }
    // Rehashing relinks the existing entries and does not copy them, so pointers to entries stay
    // valid.
    Table::Entry* first = t.oldest;
    t.rehash(k.asked);
    EXPECT_EQ(t.chain_count(), k.chains_after);
    EXPECT_EQ(keys(t), order);
    EXPECT_EQ(t.oldest, first);
    EXPECT_EQ(t.count, k.entries);
    // An entry stores the chain it is in. After the rehash that pointer must match the chain
    // computed from the key, or a later removal would work on the wrong chain.
    for (Table::Entry* e = t.oldest; e; e = e->next) {
      EXPECT_EQ(t.find_entry(e->key), e);
      EXPECT_EQ(e->chain, t.chain_for(e->key));
    }
  }
  Table t;
  t.reserve(4);  // 6 chains
  for (int i = 0; i < 24; ++i) t.set(String(std::to_string(i).c_str()), i);
  // The load has to exceed the limit. 24 entries are exactly 4 per chain and change nothing; the
  // 25th tips it.
  EXPECT_FALSE(t.rehash_if_loaded(4, 2.5));  // 24 entries in 6 chains: 4 each
  t.set(String("one more"), 0);
  EXPECT_TRUE(t.rehash_if_loaded(4, 2.5));
  EXPECT_EQ(t.chain_count(), 80);  // ceil(25 x 2.5) = 63 -> (63 + 1) x 1.25
}

TEST(HashTable, KeyTypesHashAsTheirValue) {
  HashTable<int, unsigned> u;
  u.reset_buckets(7);
  // As a signed number this key would be -1 and could give a negative remainder; 4294967295 modulo
  // 7 is 3.
  EXPECT_EQ(u.bucket_index(4294967295u), 3);  // unsigned division
  HashTable<int, int> s;
  s.reset_buckets(7);
  EXPECT_EQ(s.bucket_index(-1), 3);
  HashTable<int, long long> wide;
  wide.reset_buckets(7);
  // The two 32-bit halves are added before the division: 8 modulo 7 is 1.
  EXPECT_EQ(wide.bucket_index(0x0000000500000003ll), 1);  // 5 + 3 = 8
  HashTable<int, String> text;
  text.reset_buckets(7);
  // The text is hashed over its two characters, without the terminator.
  EXPECT_EQ(text.bucket_index(String("ab")), static_cast<int>(bytes_mixed_hash("ab", 2) % 7));
  HashTable<String, const void*> pointers;
  pointers.reset_buckets(5);
  int a = 0, b = 0;
  // The key is the address itself, so two variables with the same value are separate keys.
  pointers.set(&a, String("a"));
  pointers.set(&b, String("b"));
  EXPECT_STREQ(pointers.get(&b)->c_str(), "b");
}

TEST(HashTable, AssignTakeFromAndSort) {
  Table source;
  source.reset_buckets(11);
  for (const char* k : {"beta", "Alpha", "gamma", "alpha2"}) source.set(String(k), 1);
  Table copy(source);
  EXPECT_EQ(copy.chain_count(), 11);
  EXPECT_EQ(keys(copy), "beta,Alpha,gamma,alpha2");
  // The copy has the same order and chain count but its own entries.
  EXPECT_NE(copy.oldest, source.oldest);

  Table empty;
  copy = empty;
  EXPECT_EQ(copy.chain_count(), 0);  // assigned from an empty table: no chains
  EXPECT_EQ(copy.count, 0);

  Table taken;
  taken.reset_buckets(3);
  taken.set(String("old"), 1);
  Table::Entry* first = source.oldest;
  // The entries move over without being copied, so their addresses stay the same. The old content
  // of the target is gone, and the source is left empty and without chains.
  taken.take_from(source);
  EXPECT_EQ(taken.oldest, first);
  EXPECT_EQ(taken.chain_count(), 11);
  EXPECT_EQ(source.count, 0);
  EXPECT_EQ(source.chain_count(), 0);
  EXPECT_EQ(source.first(), nullptr);

  // Case is ignored, and the shorter "Alpha" comes before "alpha2". Sorting changes just the order
  // of the list, so lookup by key works as before.
  taken.sort_keys_nocase(false);
  EXPECT_EQ(keys(taken), "Alpha,alpha2,beta,gamma");
  taken.sort_keys_nocase(true);
  EXPECT_EQ(keys(taken), "gamma,beta,alpha2,Alpha");
  EXPECT_EQ(*taken.get(String("beta")), 1);  // chains untouched

  int values[4];
  taken.copy_to(values);
  EXPECT_EQ(values[3], 1);
  CollectionPosition p;
  taken.first_position(p);
  // Returns the value and removes its entry, which leaves the position with no current entry. A
  // second call therefore gives a zero value and removes nothing.
  EXPECT_EQ(taken.take_at_position(p), 1);
  EXPECT_EQ(keys(taken), "beta,alpha2,Alpha");
  EXPECT_EQ(taken.take_at_position(p), 0);  // nothing current
}

}  // namespace

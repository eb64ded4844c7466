// HashTable: values of type V under keys of type K, with separate chaining
// and the order of insertion remembered.
//
// It is a Collection of its values, walked in insertion order. Its chains are
// Lists of Bucket entries held in an Array; an entry never moves while in the
// table. The number of chains is chosen by the owner (reset_buckets, reserve,
// reset_for) and never changes on insertion; only rehash re-chains. A table
// without chains (new, cleared or assigned from an empty one) sets itself up
// on its first insertion with the chains reserve gives a small table, so no
// entry is ever dropped.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "core/tw_collection.h"
#include "core/tw_compare.h"
#include "core/tw_fatal.h"
#include "core/tw_list.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"

// One entry: its key, the chain that holds it, its neighbours in insertion
// order and its value.
template <class V, class K>
struct Bucket {
  K key{};
  List<Bucket>* chain = nullptr;
  Bucket* next = nullptr;
  Bucket* previous = nullptr;
  V value{};
};

template <class V, class K>
struct ElementTypeName<Bucket<V, K>> {
  static const char* name() {
    static const std::string text =
        element_type_template_name("Bucket", std::string(element_type_name<V>()) + ", " + element_type_name<K>());
    return text.c_str();
  }
};

// How a key type is hashed and compared. Equal keys hash equally.
template <class K, class Enable = void>
struct HashKey;

template <>
struct HashKey<String> {
  static uint32_t hash(const String& k) { return k.hash(); }
  static bool equal(const String& a, const String& b) { return a == b; }
};

// 32-bit integers and enumerations: their own value.
template <class K>
struct HashKey<K, std::enable_if_t<(std::is_integral_v<K> || std::is_enum_v<K>)&&sizeof(K) <= 4>> {
  static uint32_t hash(K k) { return static_cast<uint32_t>(k); }
  static bool equal(K a, K b) { return a == b; }
};

// 64-bit integers: the sum of their two words.
template <class K>
struct HashKey<K, std::enable_if_t<(std::is_integral_v<K> || std::is_enum_v<K>)&&sizeof(K) == 8>> {
  static uint32_t hash(K k) { return int_pair_hash(static_cast<uint64_t>(k)); }
  static bool equal(K a, K b) { return a == b; }
};

// Pointers (function pointers too): their address, two words summed where
// addresses are 64-bit.
template <class K>
struct HashKey<K, std::enable_if_t<std::is_pointer_v<K>>> {
  static uint32_t hash(K k) { return int_pair_hash(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(k))); }
  static bool equal(K a, K b) { return a == b; }
};

template <class V, class K>
class HashTable : public Collection<V> {
 public:
  using Entry = Bucket<V, K>;
  using Chain = List<Entry>;
  using Collection<V>::count;

  // The chains; the chain count is chains.count.
  Array<Chain> chains;
  // The oldest and the newest entry in insertion order.
  Entry* oldest = nullptr;
  Entry* newest = nullptr;

  HashTable() = default;
  HashTable(const HashTable& other) : Collection<V>() { assign(other); }
  HashTable& operator=(const HashTable& other) {
    if (this != &other) assign(other);
    return *this;
  }
  ~HashTable() override = default;

  int chain_count() const { return chains.count; }

  // Drops every entry and makes n empty chains (n < 0 counts as 0).
  void reset_buckets(int n) {
    chains.reset(n < 0 ? 0 : n);
    count = 0;
    oldest = newest = nullptr;
  }

  // Sets up (expected + 1) x 1.25 chains, only when the table has none.
  bool reserve(int expected) {
    if (chains.count > 0) return false;
    reset_for(expected);
    return true;
  }

  void reset_for(int expected) { reset_buckets(chains_for_expected(expected)); }

  int bucket_index(const K& key) const {
    if (chains.count <= 0) return INT_MIN;
    return static_cast<int>(HashKey<K>::hash(key) % static_cast<uint32_t>(chains.count));
  }

  Chain* chain_for(const K& key) const {
    int i = bucket_index(key);
    if (i < 0 || i >= chains.count) return nullptr;
    return chains.data + i;
  }

  Entry* find_entry(const K& key) const {
    Chain* chain = chain_for(key);
    if (!chain) return nullptr;
    for (typename Chain::Node* n = chain->head; n; n = n->next) {
      if (HashKey<K>::equal(n->value.key, key)) return &n->value;
    }
    return nullptr;
  }

  V* get(const K& key) const {
    Entry* e = find_entry(key);
    return e ? &e->value : nullptr;
  }

  // The entry of key, added with a default value when absent (*added tells
  // which).
  Entry* find_or_add(const K& key, bool* added) {
    if (added) *added = false;
    Chain* chain = require_chain(key);
    for (typename Chain::Node* n = chain->head; n; n = n->next) {
      if (HashKey<K>::equal(n->value.key, key)) return &n->value;
    }
    if (added) *added = true;
    return add_entry(chain, key);
  }

  V* find_or_add_value(const K& key, bool* added) { return &find_or_add(key, added)->value; }
  V* get_or_add(const K& key) { return find_or_add_value(key, nullptr); }

  // Stores value under key: true when a new entry was made, false when an
  // existing entry's value was replaced (it keeps its place in the order).
  bool set(const K& key, const V& value) {
    bool added = false;
    Entry* e = find_or_add(key, &added);
    e->value = value;
    return added;
  }

  Entry* add_entry(Chain* chain, const K& key) {
    Entry* e = chain->add_new();
    e->key = key;
    link_entry(chain, e);
    return e;
  }

  // Appends entry to the insertion order and counts it.
  void link_entry(Chain* chain, Entry* entry) {
    entry->chain = chain;
    entry->previous = newest;
    entry->next = nullptr;
    if (newest) newest->next = entry;
    newest = entry;
    if (!oldest) oldest = entry;
    ++count;
  }

  bool remove_entry(Entry* entry) {
    if (!entry) return false;
    unlink_order(entry);
    Chain* chain = entry->chain;
    delete chain->node_unlink_by_item(entry);
    --count;
    return true;
  }

  Entry* first_entry(CollectionPosition& p) const {
    begin(p);
    return next_entry(p);
  }

  Entry* next_entry(CollectionPosition& p) const {
    Entry* e = entry_of(p.next);
    if (!e) return nullptr;
    set_position(p, e);
    return e;
  }

  Entry* prev_entry(CollectionPosition& p) const {
    Entry* e = entry_of(p.previous);
    if (!e) return nullptr;
    set_position(p, e);
    return e;
  }

  // Makes entry the newest; chains do not change.
  bool move_to_last(Entry* entry) {
    if (!entry || entry == newest) return false;
    unlink_order(entry);
    entry->previous = newest;
    entry->next = nullptr;
    newest->next = entry;
    newest = entry;
    if (!oldest) oldest = entry;
    return true;
  }

  // ---- The insertion order as an ordered list (chains do not change) ----
  // Puts entry directly in front of other; false for null entries or the
  // same entry, true at once when other already follows it.
  bool insert_before(Entry* entry, Entry* other) {
    if (!entry || !other || entry == other) return false;
    if (entry->next == other) return true;
    unlink_order(entry);
    entry->next = other;
    entry->previous = other->previous;
    if (other->previous)
      other->previous->next = entry;
    else
      oldest = entry;
    other->previous = entry;
    return true;
  }
  bool insert_before_key(Entry* entry, const K& key) { return insert_before(entry, find_entry(key)); }
  // Swaps the entry with its neighbour before (after) it; false for the
  // first (last) entry or null.
  bool move_earlier(Entry* entry) {
    if (!entry || !entry->previous) return false;
    return insert_before(entry, entry->previous);
  }
  bool move_later(Entry* entry) {
    if (!entry || !entry->next) return false;
    return insert_before(entry->next, entry);
  }
  void move_to_end(Entry* entry) { move_to_last(entry); }
  // Moves the entry to the chain of a new key and gives it that key; it
  // keeps its address and its place in the order. False (nothing changed)
  // when the entry is null or another entry has the key already.
  bool rekey(Entry* entry, const K& key) {
    if (!entry) return false;
    Entry* holder = find_entry(key);
    if (holder && holder != entry) return false;
    Chain* target = chain_for(key);
    if (target && target != entry->chain) {
      typename Chain::Node* node = entry->chain->node_unlink_by_item(entry);
      target->link_last(node);
      entry->chain = target;
    }
    entry->key = key;
    return true;
  }

  // Becomes a copy of other: same chain count, same insertion order.
  void assign(const HashTable& other) {
    if (this == &other) return;
    if (other.count == 0) {
      clear();
      return;
    }
    reset_buckets(other.chains.count);
    for (Entry* e = other.oldest; e; e = e->next) set(e->key, e->value);
  }

  // Takes over other's chains and entries; other is left without chains.
  void take_from(HashTable& other) {
    if (this == &other) return;
    chains.take_from(other.chains);
    count = other.count;
    oldest = other.oldest;
    newest = other.newest;
    other.count = 0;
    other.oldest = other.newest = nullptr;
  }

  // Re-chains the table to (n + 1) x 1.25 chains; n <= 0 lets the table
  // choose. Entries keep their addresses and their order.
  void rehash(int n) {
    if (n <= 0) {
      int c = count;
      int b = chains.count;
      if (c < 4 * b && (b < 400 || 16 * c > b)) return;
      n = static_cast<int>(c * 1.6);
      if (n < 16) n = 16;
    }
    if (n == chains.count) return;
    HashTable fresh;
    fresh.reset_buckets(chains_for_expected(n));
    Entry* e = oldest;
    while (e) {
      Entry* following = e->next;
      typename Chain::Node* node = e->chain->node_unlink_by_item(e);
      Chain* chain = fresh.chain_for(e->key);
      chain->link_last(node);
      fresh.link_entry(chain, e);
      e = following;
    }
    count = 0;
    oldest = newest = nullptr;
    take_from(fresh);
  }

  // Re-chains to count x factor chains when there are more than load
  // entries per chain.
  bool rehash_if_loaded(double load, double factor) {
    if (chains.count * load >= count) return false;
    rehash(static_cast<int>(std::ceil(count * factor)));
    return true;
  }

  // Reorders the insertion order (not the chains). The compare function
  // receives pointers to two entry pointers.
  void sort_entries(CompareFunction compare) {
    if (count < 2) return;
    ValueVector<Entry*> order;
    order.reset(count);
    int i = 0;
    for (Entry* e = oldest; e; e = e->next) *order.at(i++) = e;
    order.sort(compare);
    Entry* previous = nullptr;
    for (i = 0; i < count; ++i) {
      Entry* e = *order.at(i);
      e->previous = previous;
      if (previous)
        previous->next = e;
      else
        oldest = e;
      previous = e;
    }
    previous->next = nullptr;
    newest = previous;
  }

  // Sorts String-keyed entries by their keys, ignoring ASCII case. A member
  // template, so that explicit instantiations of tables with other keys
  // leave it out (with every compiler).
  template <class Key = K>
    requires std::is_same_v<Key, String>
  void sort_keys_nocase(bool descending) {
    CompareFunction ascending = [](const void* a, const void* b) {
      const Entry* x = *static_cast<Entry* const*>(a);
      const Entry* y = *static_cast<Entry* const*>(b);
      return x->key.compare_nocase(y->key);
    };
    CompareFunction backward = [](const void* a, const void* b) {
      const Entry* x = *static_cast<Entry* const*>(a);
      const Entry* y = *static_cast<Entry* const*>(b);
      return y->key.compare_nocase(x->key);
    };
    sort_entries(descending ? backward : ascending);
  }

  // ---- Collection ----

  V* add(const V&) override { internal_error_raise("tw_core", kLineHashTableAdd); }
  V* add_from(const V*) override { internal_error_raise("tw_core", kLineHashTableAddFrom); }
  V* add_owned(V* object) override { return object ? add(*object) : nullptr; }
  int add_all(const Collection<V>&) override { internal_error_raise("tw_core", kLineHashTableAddAll); }
  void add_copies(const V& value, int n) override {
    for (int i = 0; i < n; ++i) add(value);
  }
  void copy_to(V* out) const override {
    for (Entry* e = oldest; e; e = e->next) *out++ = e->value;
  }
  // Drops the chains too; the next insertion sets the table up again.
  void clear() override {
    chains.clear();
    count = 0;
    oldest = newest = nullptr;
  }
  bool remove_at_position(CollectionPosition& p) override {
    Entry* e = entry_of(p.current);
    if (!e) return false;
    remove_entry(e);
    p.current = 0;
    return true;
  }
  int remove_first_n(int n) override { return this->remove_first_repeated(n); }
  bool remove_first() override { return remove_entry(oldest); }
  int remove_last_n(int n) override { return this->remove_last_repeated(n); }
  bool remove_last() override { return remove_entry(newest); }
  V* first() const override { return oldest ? &oldest->value : nullptr; }
  V* last() const override { return newest ? &newest->value : nullptr; }
  V* random() const override { return this->random_walking(); }
  V* at_position(const CollectionPosition& p) const override {
    Entry* e = entry_of(p.current);
    return e ? &e->value : nullptr;
  }
  V* first_position(CollectionPosition& p) const override {
    begin(p);
    return next(p);
  }
  V* last_position(CollectionPosition& p) const override {
    end(p);
    return prev(p);
  }
  V* next(CollectionPosition& p) const override {
    Entry* e = next_entry(p);
    return e ? &e->value : nullptr;
  }
  V* peek_next(const CollectionPosition& p) const override {
    Entry* e = entry_of(p.next);
    return e ? &e->value : nullptr;
  }
  bool begin(CollectionPosition& p) const override {
    p = CollectionPosition{0, address(oldest), 0};
    return oldest != nullptr;
  }
  bool end(CollectionPosition& p) const override {
    p = CollectionPosition{0, 0, address(newest)};
    return newest != nullptr;
  }
  V* prev(CollectionPosition& p) const override {
    Entry* e = prev_entry(p);
    return e ? &e->value : nullptr;
  }
  V* peek_prev(const CollectionPosition& p) const override {
    Entry* e = entry_of(p.previous);
    return e ? &e->value : nullptr;
  }
  // n <= 0 drops every entry and keeps the chain count; otherwise the
  // oldest entries go.
  int truncate(int n) override {
    if (n <= 0) {
      int old = count;
      reset_buckets(chains.count);
      return old;
    }
    return remove_first_n(count - n);
  }
  V* prepend_from(const V*) override { internal_error_raise("tw_core", kLineHashTablePrependFrom); }
  V* prepend(const V&) override { internal_error_raise("tw_core", kLineHashTablePrepend); }
  V* prepend_owned(V* object) override { return object ? prepend(*object) : nullptr; }
  int prepend_all(const Collection<V>&) override { internal_error_raise("tw_core", kLineHashTablePrependAll); }
  V take_at_position(CollectionPosition& p) override {
    Entry* e = entry_of(p.current);
    if (!e) return V{};
    V v = e->value;
    remove_entry(e);
    p.current = 0;
    return v;
  }
  V take_random() override { return this->take_random_walking(); }
  bool rotate_left(int) override { internal_error_raise("tw_core", kLineHashTableRotateLeft); }
  bool rotate_right(int) override { internal_error_raise("tw_core", kLineHashTableRotateRight); }

 private:
  static int chains_for_expected(int expected) { return static_cast<int>((static_cast<double>(expected) + 1) * 1.25); }

  // The expected size of a table that is set up by its first insertion:
  // seven chains, the count owners choose most often.
  static constexpr int kFirstInsertExpected = 5;

  Chain* require_chain(const K& key) {
    if (chains.count <= 0) reserve(kFirstInsertExpected);
    return chain_for(key);
  }

  void unlink_order(Entry* entry) {
    if (entry->previous)
      entry->previous->next = entry->next;
    else
      oldest = entry->next;
    if (entry->next)
      entry->next->previous = entry->previous;
    else
      newest = entry->previous;
  }

  static intptr_t address(const Entry* e) { return reinterpret_cast<intptr_t>(e); }
  static Entry* entry_of(intptr_t v) { return reinterpret_cast<Entry*>(v); }
  static void set_position(CollectionPosition& p, const Entry* e) {
    p.current = address(e);
    p.next = address(e->next);
    p.previous = address(e->previous);
  }
};

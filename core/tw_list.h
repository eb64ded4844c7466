// List: the doubly linked list. Elements live in nodes allocated one by one;
// they never move while in the list, and nodes can be unlinked and relinked
// into another list without copying their value.
#pragma once

#include <utility>

#include "core/tw_collection.h"

// The links start null and value{} value-initializes the element, so a new node of integers or
// pointers holds zero.
template <class T>
struct ListNode {
  ListNode* previous = nullptr;
  ListNode* next = nullptr;
  T value{};
};

// head and tail are null together exactly when the list is empty, and count must match the number
// of linked nodes, so linking and unlinking change all of them in one step. The list owns its
// linked nodes and deletes them in clear(). A CollectionPosition stores the addresses of the
// current, next and previous node as integers, 0 meaning none.
template <class T>
class List : public Collection<T> {
 public:
  using Node = ListNode<T>;
  using Collection<T>::count;

  Node* head = nullptr;
  Node* tail = nullptr;

  List() = default;
  // head and tail already hold their null initializers here, so the clear() inside assign finds an
  // empty list.
  List(const List& other) : Collection<T>() { assign(other); }
  List& operator=(const List& other) {
    if (this != &other) assign(other);
    return *this;
  }
  ~List() override { List::clear(); }

  // ---- Node operations ----

  // Replaces the content with copies of other's elements, in order.
  void assign(const List& other) {
    // Without this test clear() would free the very nodes that are about to be copied.
    if (this == &other) return;
    clear();
    for (Node* n = other.head; n; n = n->next) {
      Node* copy = new Node;
      copy->value = n->value;
      link_last(copy);
    }
  }

  // Appends a node holding a default-built value; returns the value.
  T* add_new(Node** node_out = nullptr) {
    Node* n = new Node;
    if (node_out) *node_out = n;
    link_last(n);
    return &n->value;
  }

  // The new node's previous stays null from its initializer, as a head requires. In an empty list
  // the node becomes the tail as well.
  T* prepend_new() {
    Node* n = new Node;
    n->next = head;
    if (head) head->previous = n;
    head = n;
    if (!tail) tail = n;
    ++count;
    return &n->value;
  }

  // Appends an already allocated node.
  void link_last(Node* node) {
    // Both links are overwritten because a node that came from unlink() still carries its old
    // ones. The node must be in no list at this point and must come from new, since the list will
    // later delete it.
    node->next = nullptr;
    node->previous = tail;
    if (tail) tail->next = node;
    tail = node;
    if (!head) head = node;
    ++count;
  }

  // Takes the node out of the list without freeing it; its own links are
  // left as they were.
  void unlink(Node* node) {
    // The node must be linked in this very list: a null neighbour link moves this list's head or
    // tail, and count drops without a membership check.
    if (!node) return;
    if (node->previous)
      node->previous->next = node->next;
    else
      head = node->next;
    if (node->next)
      node->next->previous = node->previous;
    else
      tail = node->previous;
    --count;
  }

  bool free_node(Node* node) {
    if (!node) return false;
    unlink(node);
    delete node;
    return true;
  }

  // On an empty list p is left as it was, whereas first_position resets it to zeros.
  Node* first_node(CollectionPosition& p) const {
    if (!head) return nullptr;
    set_position(p, head);
    return head;
  }

  // Follows the address saved in p, not the link of the current node, so a walk can go on after
  // remove_at_position has freed that node. The saved neighbour itself must still exist. At the
  // end p is unchanged, so a repeated call returns null again.
  Node* next_node(CollectionPosition& p) const {
    Node* n = node_of(p.next);
    if (!n) return nullptr;
    set_position(p, n);
    return n;
  }

  Node* prev_node(CollectionPosition& p) const {
    Node* n = node_of(p.previous);
    if (!n) return nullptr;
    set_position(p, n);
    return n;
  }

  // Finds the node whose value is at item, unlinks it and returns it
  // without freeing it; null when no node holds it.
  Node* node_unlink_by_item(const T* item) {
    // Addresses are compared, not values, so an equal element elsewhere is not taken. The caller
    // then owns the node and has to relink or delete it.
    for (Node* n = head; n; n = n->next) {
      if (&n->value == item) {
        unlink(n);
        return n;
      }
    }
    return nullptr;
  }

  // For lists of pointers and integers: the last element removed, or a
  // zero value when empty.
  T pop_last_or_null() {
    if (!tail) return T{};
    // The value is copied out first because free_node destroys it with its node.
    T v = tail->value;
    free_node(tail);
    return v;
  }

  // ---- Collection ----

  T* add(const T& value) override {
    // value may refer to an element of this same list, since adding a node moves none of the
    // others.
    T* v = add_new();
    *v = value;
    return v;
  }

  T* add_from(const T* value) override {
    T* v = add_new();
    if (value) *v = *value;
    return v;
  }

  // The list stores a copy and deletes the original, so object must come from new and is gone
  // afterwards; the returned pointer is the one to use.
  T* add_owned(T* object) override {
    if (!object) return nullptr;
    T* v = add(*object);
    delete object;
    return v;
  }

  int add_all(const Collection<T>& other) override {
    this->add_all_walking(other);
    return 0;
  }

  void add_copies(const T& value, int n) override {
    for (int i = 0; i < n; ++i) add(value);
  }

  // out must have room for count elements; there is no bound to check against.
  void copy_to(T* out) const override {
    for (Node* n = head; n; n = n->next) *out++ = n->value;
  }

  void clear() override {
    Node* n = head;
    while (n) {
      // The link has to be read before the delete, which destroys it.
      Node* following = n->next;
      delete n;
      n = following;
    }
    head = tail = nullptr;
    count = 0;
  }

  bool remove_at_position(CollectionPosition& p) override {
    Node* n = node_of(p.current);
    if (!n) return false;
    free_node(n);
    // Only current is cleared: a second removal returns false, while next and previous still lead
    // to the neighbours.
    p.current = 0;
    return true;
  }

  int remove_first_n(int n) override { return this->remove_first_repeated(n); }

  bool remove_first() override { return free_node(head); }

  int remove_last_n(int n) override { return this->remove_last_repeated(n); }

  bool remove_last() override { return free_node(tail); }

  T* first() const override { return head ? &head->value : nullptr; }
  T* last() const override { return tail ? &tail->value : nullptr; }

  T* random() const override { return this->random_walking(); }

  T* at_position(const CollectionPosition& p) const override {
    Node* n = node_of(p.current);
    return n ? &n->value : nullptr;
  }

  T* first_position(CollectionPosition& p) const override {
    if (!head) {
      p = CollectionPosition{};
      return nullptr;
    }
    set_position(p, head);
    return &head->value;
  }

  T* last_position(CollectionPosition& p) const override {
    if (!tail) {
      p = CollectionPosition{};
      return nullptr;
    }
    set_position(p, tail);
    return &tail->value;
  }

  T* next(CollectionPosition& p) const override {
    Node* n = next_node(p);
    return n ? &n->value : nullptr;
  }

  T* peek_next(const CollectionPosition& p) const override {
    Node* n = node_of(p.next);
    return n ? &n->value : nullptr;
  }

  // Places p before the first element: there is no current one, and the following next() returns
  // the head.
  bool begin(CollectionPosition& p) const override {
    p.current = 0;
    p.next = address(head);
    p.previous = 0;
    return head != nullptr;
  }

  bool end(CollectionPosition& p) const override {
    p.current = 0;
    p.next = 0;
    p.previous = address(tail);
    return tail != nullptr;
  }

  T* prev(CollectionPosition& p) const override {
    Node* n = prev_node(p);
    return n ? &n->value : nullptr;
  }

  T* peek_prev(const CollectionPosition& p) const override {
    Node* n = node_of(p.previous);
    return n ? &n->value : nullptr;
  }

  // With 10 elements and n = 4, the last 6 are removed.
  int truncate(int n) override { return remove_last_n(count - n); }

  T* prepend_from(const T* value) override {
    T* v = prepend_new();
    if (value) *v = *value;
    return v;
  }

  T* prepend(const T& value) override {
    T* v = prepend_new();
    *v = value;
    return v;
  }

  T* prepend_owned(T* object) override {
    if (!object) return nullptr;
    T* v = prepend(*object);
    delete object;
    return v;
  }

  int prepend_all(const Collection<T>& other) override {
    this->prepend_all_walking(other);
    return 0;
  }

  T take_at_position(CollectionPosition& p) override {
    Node* n = node_of(p.current);
    if (!n) return T{};
    T v = n->value;
    free_node(n);
    p.current = 0;
    return v;
  }

  T take_random() override { return this->take_random_walking(); }

  bool rotate_left(int n) override {
    // Besides skipping useless work, this keeps n % count from dividing by zero and guarantees
    // that the head has a successor.
    if (count <= 1 || n == 0) return false;
    // INT32_MIN has no positive counterpart, so it is first reduced by the remainder; with 3
    // elements that gives -2, which becomes rotate_right(2).
    if (n < 0) return n == INT32_MIN ? rotate_left(n % count) : rotate_right(-n);
    // Whole turns are dropped: 5 elements and n = 7 take 2 steps. Each step relinks the head
    // behind the tail, so A B C becomes B C A; no value is copied and pointers to elements stay
    // valid.
    for (int k = n % count; k > 0; --k) {
      Node* old_head = head;
      head = old_head->next;
      head->previous = nullptr;
      old_head->previous = tail;
      old_head->next = nullptr;
      tail->next = old_head;
      tail = old_head;
    }
    return true;
  }

  bool rotate_right(int n) override {
    if (count <= 1 || n == 0) return false;
    if (n < 0) return n == INT32_MIN ? rotate_right(n % count) : rotate_left(-n);
    // The mirror image: A B C becomes C A B in one step.
    for (int k = n % count; k > 0; --k) {
      Node* old_tail = tail;
      tail = old_tail->previous;
      tail->next = nullptr;
      old_tail->next = head;
      old_tail->previous = nullptr;
      head->previous = old_tail;
      head = old_tail;
    }
    return true;
  }

 protected:
  static intptr_t address(const Node* n) { return reinterpret_cast<intptr_t>(n); }
  static Node* node_of(intptr_t v) { return reinterpret_cast<Node*>(v); }
  // The neighbours are recorded as they are now; a node linked beside n later is not seen through
  // this position.
  static void set_position(CollectionPosition& p, const Node* n) {
    p.current = address(n);
    p.next = address(n->next);
    p.previous = address(n->previous);
  }
};

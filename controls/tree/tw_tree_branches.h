// The branches of a tree control: TreeControlBranch, the value of an entry
// in its parent's table of children (keyed by its name), and the flags that
// go with it. A branch owns its children's table and so, recursively, its
// whole subtree; removing an entry destroys the branch with everything
// below it.
//
// The link fields and line values are written by the tree's layout pass
// (tree/tree_layout.cpp) and are stale between a change and the next
// layout; the parent link is kept true at all times (a copied table points
// its children at their new parent).
#pragma once

#include <cstdint>
#include <memory>

#include "core/tw_flag_word.h"
#include "core/tw_geometry.h"
#include "core/tw_hashtable.h"
#include "core/tw_string.h"
#include "core/tw_vector.h"
#include "draw/tw_color.h"

class Picture;
struct TreeControlBranch;

// A table of branches keyed by their name key (the name as UTF-16, lower
// case unless the tree's names are case-sensitive); its insertion order is
// the branches' order.
using TreeBranchTable = HashTable<TreeControlBranch, String>;

enum class BranchFlag : uint32_t {
  None = 0,
  Locked = 0x80,            // cannot be furled or unfurled
  NeverShown = 0x800,       // the branch and its descendants are never displayed
  NotPrinted = 0x1000,      // not displayed on a print canvas
  Enciphered = 0x2000,      // branch records: the text is enciphered
  ChildrenUnknown = 0x10000,  // its children are not read yet (drawn as foldable)
  Unfurled = 0x20000,       // the children are displayed (when the branch is)
  Displayed = 0x40000,      // set by the layout pass on every branch with a line
  Alphabetize = 0x80000,    // the children are displayed in name order
  WideText = 0x40000000,    // branch records: the text is UTF-16
};
template <>
struct FlagEnumTraits<BranchFlag> {
  static constexpr bool enabled = true;
};

struct TreeControlBranch {
  String name;  // UTF-16, as shown
  FlagWord<BranchFlag> flags;
  double text_size = 1.0;  // line height and font size relative to the tree's font
  String suffix;           // 8-bit (code page 1252), shown after the name
  String help_text;        // 8-bit; the branch's help topic
  String data;             // the branch's data text (bytes), kept in the branch records
  Picture* icon = nullptr;  // borrowed
  float icon_scale = 1.0f;
  uint32_t font_style = 0;       // ORed into the tree's font style
  Color text_color = Color::none();  // none: the tree's text colour
  double extra_space = 0.0;      // interface units above the line

  // ---- Written by the layout pass (and the label rectangle by painting) ----
  int32_t line_height = 0;
  int32_t text_height = 0;
  int32_t depth = 0;  // 0 for a main branch, the parent's depth + 1 otherwise
  int32_t subtree_height = 0;  // the y advance of the branch and its displayed descendants
  int32_t extra_pixels = 0;
  int32_t icon_size = 0;
  int32_t label_width = 0;
  Rect line_rect{-1, -1, -1, -1};  // content coordinates
  Rect label_rect{0, 0, -1, -1};   // where painting put the text (window coordinates)
  TreeControlBranch* parent = nullptr;
  TreeControlBranch* next_line = nullptr;
  TreeControlBranch* previous_line = nullptr;
  TreeControlBranch* next_in_all = nullptr;
  TreeControlBranch* previous_in_all = nullptr;
  TreeControlBranch* next_sibling = nullptr;  // display order
  TreeControlBranch* previous_sibling = nullptr;

  TreeControlBranch();
  // Every field is carried over; the children are copied with every
  // descendant and pointed at their new parent. The move form takes the
  // texts and children over and leaves the source's empty.
  TreeControlBranch(const TreeControlBranch& other);
  TreeControlBranch(TreeControlBranch&& other) noexcept;
  TreeControlBranch& operator=(const TreeControlBranch& other);
  TreeControlBranch& operator=(TreeControlBranch&& other) noexcept;
  ~TreeControlBranch();

  // The children's table, made empty when missing.
  TreeBranchTable& children_get();
  // The table when it exists (nothing is made).
  TreeBranchTable* children_if_any() const { return children_.get(); }
  int child_count() const;
  bool has_children() const { return child_count() > 0; }
  // Sets the parent, the name and the depth; clears the line links.
  void init(TreeControlBranch* parent_branch, const String& name_wide);
  // True when other is a child of this branch, or a child of one of them.
  bool has_descendant(const TreeControlBranch* other) const;
  // No parent, or an unfurled one.
  bool parent_open() const;
  bool is_unfurled() const { return flags.has(BranchFlag::Unfurled); }
  bool is_displayed() const { return flags.has(BranchFlag::Displayed); }
  bool is_locked() const { return flags.has(BranchFlag::Locked); }

 private:
  std::unique_ptr<TreeBranchTable> children_;

  void children_copy_from(const TreeControlBranch& other);
  // Every field but the texts and the children.
  void plain_fields_from(const TreeControlBranch& other);
};

TW_ELEMENT_TYPE_NAME(TreeControlBranch, "struct TreeControlBranch");

// Points every branch of the table (and below) at its parent.
void tree_parents_relink(TreeBranchTable& table, TreeControlBranch* parent);
// The leaves of the table and of the tables below it (a branch with
// children is descended into instead of being counted).
int tree_leaves_count(const TreeBranchTable& table);

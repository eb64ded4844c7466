// The branch record: its copies (the children copied with every
// descendant and pointed at their new parent), its table of children made
// on first use, and the small queries on its place in the hierarchy.
#include "controls/tree/tw_tree_branches.h"

#include <utility>

TreeControlBranch::TreeControlBranch() = default;

TreeControlBranch::~TreeControlBranch() = default;

TreeControlBranch::TreeControlBranch(const TreeControlBranch& other) { *this = other; }

TreeControlBranch::TreeControlBranch(TreeControlBranch&& other) noexcept { *this = std::move(other); }

TreeControlBranch& TreeControlBranch::operator=(const TreeControlBranch& other) {
  if (this == &other) return *this;
  name = other.name;
  suffix = other.suffix;
  help_text = other.help_text;
  data = other.data;
  plain_fields_from(other);
  children_copy_from(other);
  return *this;
}

TreeControlBranch& TreeControlBranch::operator=(TreeControlBranch&& other) noexcept {
  if (this == &other) return *this;
  // The plain fields as a copy does; the texts and the children are taken.
  name = std::move(other.name);
  suffix = std::move(other.suffix);
  help_text = std::move(other.help_text);
  data = std::move(other.data);
  plain_fields_from(other);
  children_ = std::move(other.children_);
  if (children_) {
    for (TreeBranchTable::Entry* e = children_->oldest; e; e = e->next) e->value.parent = this;
  }
  return *this;
}

void TreeControlBranch::plain_fields_from(const TreeControlBranch& other) {
  flags = other.flags;
  text_size = other.text_size;
  icon = other.icon;
  icon_scale = other.icon_scale;
  font_style = other.font_style;
  text_color = other.text_color;
  extra_space = other.extra_space;
  line_height = other.line_height;
  text_height = other.text_height;
  depth = other.depth;
  subtree_height = other.subtree_height;
  extra_pixels = other.extra_pixels;
  icon_size = other.icon_size;
  label_width = other.label_width;
  line_rect = other.line_rect;
  label_rect = other.label_rect;
  parent = other.parent;
  next_line = other.next_line;
  previous_line = other.previous_line;
  next_in_all = other.next_in_all;
  previous_in_all = other.previous_in_all;
  next_sibling = other.next_sibling;
  previous_sibling = other.previous_sibling;
}

void TreeControlBranch::children_copy_from(const TreeControlBranch& other) {
  if (!other.children_) {
    children_.reset();
    return;
  }
  if (!children_) children_ = std::make_unique<TreeBranchTable>();
  // Each child's copy points its own children at itself; this level's
  // children are pointed here.
  children_->assign(*other.children_);
  for (TreeBranchTable::Entry* e = children_->oldest; e; e = e->next) e->value.parent = this;
}

TreeBranchTable& TreeControlBranch::children_get() {
  if (!children_) children_ = std::make_unique<TreeBranchTable>();
  return *children_;
}

int TreeControlBranch::child_count() const { return children_ ? children_->count : 0; }

void TreeControlBranch::init(TreeControlBranch* parent_branch, const String& name_wide) {
  parent = parent_branch;
  name = name_wide;
  depth = parent_branch ? parent_branch->depth + 1 : 0;
  next_line = previous_line = nullptr;
}

bool TreeControlBranch::has_descendant(const TreeControlBranch* other) const {
  // Up from the other branch: a walk as long as its depth, never a search
  // of the subtree.
  if (!other) return false;
  for (const TreeControlBranch* p = other->parent; p; p = p->parent) {
    if (p == this) return true;
  }
  return false;
}

bool TreeControlBranch::parent_open() const { return !parent || parent->is_unfurled(); }

void tree_parents_relink(TreeBranchTable& table, TreeControlBranch* parent) {
  for (TreeBranchTable::Entry* e = table.oldest; e; e = e->next) {
    e->value.parent = parent;
    if (TreeBranchTable* below = e->value.children_if_any()) tree_parents_relink(*below, &e->value);
  }
}

int tree_leaves_count(const TreeBranchTable& table) {
  int leaves = 0;
  for (TreeBranchTable::Entry* e = table.oldest; e; e = e->next) {
    const TreeBranchTable* below = e->value.children_if_any();
    leaves += below && below->count > 0 ? tree_leaves_count(*below) : 1;
  }
  return leaves;
}

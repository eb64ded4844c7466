// The tree's value and saved state. The tree keeps the root's value rules
// and is at its default while it has no branches; its saved record of
// branches (and its options) come with the tree model, so until then a
// tree stores and reads nothing.
#include "controls/tree/tw_tree.h"

bool TreeControl::value_is_default() const { return true; }

bool TreeControl::value_exchange(VarStore& store) { return !name().is_empty(); }

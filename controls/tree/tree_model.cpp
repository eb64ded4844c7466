// The tree's branch model: branches filed by their name key, new names
// made unique, paths written and read, the commands that insert a branch
// to be named in place, the permissions, furling and alphabetizing.
#include <algorithm>
#include <vector>

#include "controls/host/tw_control_host.h"
#include "controls/tree/tw_tree.h"
#include "controls/tree/tree_texts.h"
#include "draw/tw_canvas.h"

namespace {

// Keeps the tree's branches in nested tables, one per parent and main_ for the main branches, each
// entry filed under a key made from the branch's name. Creation cleans the name, resolves a clash
// of keys, places the entry among its siblings and marks the layout invalid; lookups build the
// same key again. Table order is insertion order, while the walks that use the layout follow
// display order. Handlers called on the way may destroy the control, so methods hold a ControlRef
// and test alive() before they touch a member again.
constexpr int kSiblingReserve = 50;

// The name with its trailing number counted up, its digits kept as the
// least width (Item09 -> Item10, New -> New1, Item-1 -> Item0).
String tree_name_count_up(const String& name) {
  // The digits are counted as text, never turned into an integer, so a number of any length can't
  // overflow.
  const int n = name.length_wide();
  const char16_t* t = name.w_str();
  int digits_start = n;
  while (digits_start > 0 && t[digits_start - 1] >= u'0' && t[digits_start - 1] <= u'9') --digits_start;
  if (digits_start == n) {
    String out = name;
    out.append_wchar(u'1');
    return out;
  }
  // Only a minus directly before the digits counts as a sign; in "A-b7" the 7 is positive.
  const bool negative = digits_start > 0 && t[digits_start - 1] == u'-';
  std::u16string digits(t + digits_start, t + n);
  if (!negative) {
    // Adds one with a carry from the right: in "09" the 9 becomes 0 and the 0 becomes 1, giving
    // "10". In "99" the carry runs off the left end, i is -1, and a 1 is put in front: "100".
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == u'9') digits[i--] = u'0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), u'1');
    }
  } else {
    // -d + 1 = -(d - 1); zero loses its sign.
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == u'0') digits[i--] = u'9';
    // Takes one from the first digit that isn't 0, after the zeros to its right became 9:
    // "Item-10" turns into "Item-09", with the width kept.
    if (i >= 0) --digits[i];
  }
  const bool zero = std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c == u'0'; });
  String out;
  // Copies the text before the digits, without the minus when the count has reached zero: "Item-1"
  // has digits_start 5, so 4 characters are copied and "0" follows.
  out.assign_wide(t, negative && zero ? digits_start - 1 : digits_start);
  out.append_wide(digits.data(), static_cast<int>(digits.size()));
  return out;
}

}  // namespace

// Each filing and lookup must go through this key. Without CaseSensitive, "Item" and "ITEM" share
// one key and can't both be children of the same parent. Changing that option doesn't refile
// existing entries, which is why entry_of has a second way to search.
String TreeControl::name_key(const String& name_wide) const {
  String key = name_wide;
  if (!tree_options.has(TreeOption::CaseSensitive)) key.to_lower_wide();
  return key;
}

// Cuts the text at its first null character, then turns control characters and the forbidden ones
// into spaces, one for one, so that a tab in "a\tb" gives "a b". The result may still clash with a
// sibling; branch_create sorts that out.
String TreeControl::name_sanitize(const String& text_wide) const {
  String name = text_wide;
  int n = name.length_wide();
  char16_t* t = name.wdata();
  for (int i = 0; i < n; ++i) {
    if (t[i] == 0) {
      name.truncate_wide(i);
      n = i;
      break;
    }
  }
  // The buffer is fetched again because the cut above may have changed it.
  t = name.wdata();
  for (int i = 0; i < n; ++i) {
    bool forbidden = t[i] < 32;
    // The forbidden characters are single bytes, so only characters below 256 are compared. The
    // cast to unsigned keeps bytes from 128 up from turning negative where char is signed, which
    // would never match.
    for (int k = 0; !forbidden && t[i] < 256 && k < forbidden_chars.length; ++k) {
      forbidden = static_cast<unsigned char>(forbidden_chars.data[k]) == t[i];
    }
    if (forbidden) t[i] = u' ';
  }
  return name;
}

// Finds the table entry that holds a branch, first by key and then by address. The address is
// checked even after a hit by key, since the key made today may belong to a sibling. Null comes
// back for a null branch or one its sibling table doesn't hold.
TreeBranchTable::Entry* TreeControl::entry_of(const TreeControlBranch* branch) {
  if (!branch) return nullptr;
  TreeBranchTable* table = sibling_table_get(branch);
  TreeBranchTable::Entry* e = table->find_entry(name_key(branch->name));
  if (e && &e->value == branch) return e;
  // Filed under another key (the case rule changed since): the slow way.
  for (e = table->oldest; e; e = e->next) {
    if (&e->value == branch) return e;
  }
  return nullptr;
}

// Creates the branches of a path piece by piece, each under the one before, and returns the last.
// Without Unique or NullIfTaken a piece that exists is stepped into: with '/' as separator and "a"
// present, "a/b" adds only "b". When a piece fails the result is null, but the branches made
// before it stay.
TreeControlBranch* TreeControl::branch_create_path(const String& path, TreeControlBranch* parent,
                                                   FlagWord<BranchAddFlag> flags) {
  const int n = path.length_wide();
  const char16_t* t = path.w_str();
  int i = 0;
  // A leading separator (or two) starts at the main branches.
  if (i < n && t[i] == separator) {
    parent = nullptr;
    ++i;
    if (i < n && t[i] == separator) ++i;
  }
  // Path has to go, or branch_create would hand each piece straight back to this method without
  // end.
  const FlagWord<BranchAddFlag> piece_flags = flags.without(BranchAddFlag::Path);
  ControlRef self(this);
  TreeControlBranch* branch = parent;
  for (;;) {
    int end = i;
    while (end < n && t[end] != separator) ++end;
    String piece;
    piece.assign_wide(t + i, end - i);
    branch = branch_create(piece, branch, piece_flags, nullptr);
    if (!branch || !self.alive()) return nullptr;
    if (end >= n) return branch;
    i = end + 1;
  }
}

// Creates one branch, or returns the sibling already filed under the key unless Unique or
// NullIfTaken is given. Null means a full depth, a taken name with NullIfTaken, a failed path or a
// tree destroyed by a handler. With Path set, parent and after are ignored: the path starts at the
// focus, or at the main branches with FromRoot.
TreeControlBranch* TreeControl::branch_create(const String& text_wide, TreeControlBranch* parent,
                                              FlagWord<BranchAddFlag> flags, TreeControlBranch* after) {
  if (flags.has(BranchAddFlag::Path)) {
    return branch_create_path(text_wide, flags.has(BranchAddFlag::FromRoot) ? nullptr : focus_, flags);
  }
  // Branches nest only so deep: whatever the input, the hierarchy stays
  // one that every walk of it can take.
  if (parent && parent->depth + 1 > kTreeDepthMax) return nullptr;
  TreeBranchTable& table = parent ? parent->children_get() : main_;
  table.reserve(kSiblingReserve);
  String name = name_sanitize(text_wide);
  String key = name_key(name);
  // Counts the name up until its key is free: with "New" and "New1" present, "New" ends as "New2".
  // The key is made anew each round, as the table knows only keys.
  while (TreeBranchTable::Entry* taken = table.find_entry(key)) {
    if (!flags.has(BranchAddFlag::Unique)) return flags.has(BranchAddFlag::NullIfTaken) ? nullptr : &taken->value;
    name = tree_name_count_up(name);
    key = name_key(name);
  }
  bool added = false;
  TreeBranchTable::Entry* entry = table.find_or_add(key, &added);
  TreeControlBranch* branch = &entry->value;
  ControlRef self(this);
  if (flags.has(BranchAddFlag::Notify)) {
    branch_inserting(branch);
    if (!self.alive()) return nullptr;
  }
  if (after) {
    // Looks for after by address in this table alone. If it belongs to another parent, behind
    // stays null and the new entry keeps the place find_or_add gave it.
    TreeBranchTable::Entry* behind = nullptr;
    for (TreeBranchTable::Entry* e = table.oldest; e; e = e->next) {
      if (&e->value == after) behind = e;
    }
    if (behind && behind != entry) {
      if (behind->next) {
        table.insert_before(entry, behind->next);
      } else {
        table.move_to_end(entry);
      }
    }
  } else if (flags.has(BranchAddFlag::First)) {
    table.insert_before(entry, table.oldest);
  }
  branch->init(parent, name);
  // A new branch takes over the main branches' sorting setting for its own children; later changes
  // to alphabetize_main_ don't reach it.
  branch->flags.set(BranchFlag::Alphabetize, alphabetize_main_);
  branch->icon_scale = icon_scale;
  if (!collapsable_ || flags.has(BranchAddFlag::Unfurled)) branch->flags.add(BranchFlag::Unfurled);
  layout_invalidate();
  if (flags.has(BranchAddFlag::Notify)) {
    branch_added_notice(branch);
    if (!self.alive()) return nullptr;
  }
  return branch;
}

// Takes narrow text and widens it first; everything else is left to branch_create.
TreeControlBranch* TreeControl::branch_add(const char* text8, TreeControlBranch* parent,
                                           FlagWord<BranchAddFlag> flags, TreeControlBranch* after) {
  return branch_create(tree_widen(text8), parent, flags, after);
}

TreeControlBranch* TreeControl::branch_find_or_add(TreeControlBranch* parent, const char* text8) {
  return branch_add(text8, parent, BranchAddFlag::None, nullptr);
}

// Looks among the direct children of parent only, or the main branches when it is null. A parent
// without a child table simply gives null.
TreeControlBranch* TreeControl::child_find(const String& name_wide, TreeControlBranch* parent) const {
  const TreeBranchTable* table = parent ? parent->children_if_any() : &main_;
  return table ? table->get(name_key(name_wide)) : nullptr;
}

TreeControlBranch* TreeControl::child_find_narrow(const char* name8, TreeControlBranch* parent) const {
  return child_find(tree_widen(name8), parent);
}

TreeBranchTable* TreeControl::sibling_table_get(const TreeControlBranch* branch) {
  return branch && branch->parent ? &branch->parent->children_get() : &main_;
}

// The path must name an existing branch, otherwise nothing changes and the result is false. Null
// text clears the help.
bool TreeControl::branch_help_set(const char* path8, const char* text8) {
  TreeControlBranch* branch = path_find_narrow(path8, TreePathFlag::None);
  if (!branch) return false;
  branch->help_text = text8 ? text8 : "";
  return true;
}

// First in table order, which can differ from the first one shown when the siblings are
// alphabetized.
bool TreeControl::is_first_child(const TreeControlBranch* branch) const {
  if (!branch) return false;
  const TreeBranchTable* table = branch->parent ? branch->parent->children_if_any() : &main_;
  return table && table->oldest && &table->oldest->value == branch;
}

bool TreeControl::is_last_child(const TreeControlBranch* branch) const {
  if (!branch) return false;
  const TreeBranchTable* table = branch->parent ? branch->parent->children_if_any() : &main_;
  return table && table->newest && &table->newest->value == branch;
}

// Uses its own stack of tables instead of recursion. The pointer is only compared, so a stale one
// can be passed; the cost is a walk over the whole tree in the worst case.
bool TreeControl::branch_is_in_tree(const TreeControlBranch* branch) const {
  if (!branch) return false;
  // Down from the main branches, never through the pointer itself: it may
  // point at a branch that is gone.
  std::vector<const TreeBranchTable*> tables{&main_};
  while (!tables.empty()) {
    const TreeBranchTable* table = tables.back();
    tables.pop_back();
    for (TreeBranchTable::Entry* e = table->oldest; e; e = e->next) {
      if (&e->value == branch) return true;
      if (const TreeBranchTable* below = e->value.children_if_any()) tables.push_back(below);
    }
  }
  return false;
}

TreeControlBranch* TreeControl::top_ancestor_get(TreeControlBranch* branch) const {
  while (branch && branch->parent) branch = branch->parent;
  return branch;
}

// Steps through all branches, parents before their children, furled ones included; null starts the
// walk and null ends it.
TreeControlBranch* TreeControl::branch_next_any(TreeControlBranch* branch) {
  if (layout_ensure()) return branch ? branch->next_in_all : first_all_;
  // Without a canvas to lay out on: the same walk in insertion order.
  if (!branch) return main_.oldest ? &main_.oldest->value : nullptr;
  if (TreeBranchTable* children = branch->children_if_any(); children && children->oldest) {
    return &children->oldest->value;
  }
  // With no children to enter, climbs until some ancestor has a next sibling. For A with children
  // A1 and A2, followed by B, the step from A2 finds nothing beside it, climbs to A and returns B.
  for (TreeControlBranch* b = branch; b; b = b->parent) {
    TreeBranchTable::Entry* e = entry_of(b);
    if (e && e->next) return &e->next->value;
  }
  return nullptr;
}

String TreeControl::branch_display_text_get(const TreeControlBranch* branch) const {
  if (!branch) return String();
  String text = branch->name;
  if (branch->suffix.length > 0) text.append_string(tree_widen(branch->suffix.c_str()));
  return text;
}

// False means the branch uses the tree's font unchanged and out is left alone. Otherwise the
// branch's style bits are added to the tree's font, and a text size other than 1.0 takes its
// points from the laid-out pixel height, held between 2 and 200.
bool TreeControl::branch_font_spec_get(Canvas& canvas, const TreeControlBranch* branch, FontDescriptor& out) const {
  if (!branch || (branch->font_style == 0 && branch->text_size == 1.0)) return false;
  out = font_get();
  out.style |= branch->font_style;
  if (branch->text_size != 1.0 && branch->text_height > 0) {
    out.size = std::clamp(canvas.points_from_pixels(branch->text_height), 2.0, 200.0);
  }
  return true;
}

// Pushes the branch's own font on the canvas. Null means it has none, so the caller must pop only
// after a result that isn't null.
FontData* TreeControl::branch_font_get(Canvas& canvas, const TreeControlBranch* branch) const {
  FontDescriptor spec;
  if (!branch_font_spec_get(canvas, branch, spec)) return nullptr;
  return canvas.font_push(spec, true);
}

// Collects the names from the branch upward and writes them in reverse. For b under a, with '/' as
// separator and leading 1, the result is "/a/b", which branch_create_path reads from the main
// branches down. Any leading count but 1 or 2 adds nothing.
String TreeControl::branch_path_build(const TreeControlBranch* branch, int leading) const {
  std::vector<const TreeControlBranch*> chain;
  for (const TreeControlBranch* b = branch; b; b = b->parent) chain.push_back(b);
  String path;
  if (leading == 1 || leading == 2) {
    for (int i = 0; i < leading; ++i) path.append_wchar(separator);
  }
  for (size_t i = chain.size(); i-- > 0;) {
    path.append_string(chain[i]->name);
    if (i > 0) path.append_wchar(separator);
  }
  return path;
}

String TreeControl::branch_path_get_narrow(const TreeControlBranch* branch, int leading) const {
  return tree_narrow(branch_path_build(branch, leading));
}

// Compares display order: -1 when a comes before b, 1 otherwise. Zero covers the same branch, a
// null one and a tree that can't be laid out. It walks on from a, so the time grows with the
// number of branches.
int TreeControl::branch_order_compare(TreeControlBranch* a, TreeControlBranch* b) {
  if (!a || !b || a == b || !layout_ensure()) return 0;
  for (TreeControlBranch* c = a->next_in_all; c; c = c->next_in_all) {
    if (c == b) return -1;
  }
  return 1;
}

// ---- New branches named in place ----

bool TreeControl::child_insert_new() {
  if (!focus_ || !may_insert(focus_)) return false;
  return branch_new_and_rename(focus_, nullptr, new_child_position == 1 ? BranchAddFlag::First : BranchAddFlag::None);
}

// The new main branch goes behind the one that holds the focus, however deep the focus lies;
// without a focus no neighbour is given.
bool TreeControl::main_insert_new() {
  if (!may_insert(nullptr)) return false;
  return branch_new_and_rename(nullptr, top_ancestor_get(focus_), BranchAddFlag::None);
}

bool TreeControl::sibling_insert_new() {
  if (!focus_) return false;
  if (!focus_->parent) return main_insert_new();
  TreeControlBranch* parent = focus_->parent;
  if (!may_insert(parent)) return false;
  // 1 puts it first, 2 behind the focus, 3 before the focus, anything else last. Case 3 inserts
  // behind the previous displayed sibling, or first when there is none.
  switch (new_sibling_position) {
    case 1: return branch_new_and_rename(parent, nullptr, BranchAddFlag::First);
    case 2: return branch_new_and_rename(parent, focus_, BranchAddFlag::None);
    case 3: {
      TreeControlBranch* before = sibling_previous(focus_, true);
      return before ? branch_new_and_rename(parent, before, BranchAddFlag::None)
                    : branch_new_and_rename(parent, nullptr, BranchAddFlag::First);
    }
    default: return branch_new_and_rename(parent, nullptr, BranchAddFlag::None);
  }
}

// Creates the branch without Notify and calls branch_inserting itself, so the handler runs once
// and sees a finished branch. Focus comes before the rename, because the rename works on the
// focused branch.
bool TreeControl::branch_new_and_rename(TreeControlBranch* parent, TreeControlBranch* after,
                                        FlagWord<BranchAddFlag> flags) {
  if (is_renaming()) return false;
  ControlRef self(this);
  TreeControlBranch* branch = branch_create(String(), parent, flags, after);
  if (!branch || !self.alive()) return false;
  branch_inserting(branch);
  if (!self.alive()) return false;
  focus_branch_set(branch, TreeFocusFlag::NewBranch, kTreeReasonKey);
  if (!self.alive()) return false;
  // The focus change may have been refused or redirected by then; renaming begins only if the new
  // branch really got the focus.
  if (focus_ == branch) {
    rename_begin(focus_, TreeRenameOption::RemoveOnCancel | TreeRenameOption::NotifyInserted);
  }
  return self.alive();
}

// ---- Permissions ----

bool TreeControl::may_delete(const TreeControlBranch* branch) const {
  if (!branch) return false;
  return tree_options.has(branch->parent ? TreeOption::DeleteOther : TreeOption::DeleteMain);
}

// The argument is the future parent, not the new branch; null asks about inserting a main branch.
bool TreeControl::may_insert(const TreeControlBranch* branch) const {
  return tree_options.has(branch ? TreeOption::InsertChildren : TreeOption::InsertMain);
}

bool TreeControl::may_rename(const TreeControlBranch* branch) const {
  if (!branch) return false;
  return tree_options.has(branch->parent ? TreeOption::RenameOther : TreeOption::RenameMain);
}

bool TreeControl::may_move(const TreeControlBranch* branch) const {
  if (!branch) return false;
  // The Alphabetize flag of a parent rules its children. Sorted siblings can't be moved by hand,
  // whatever the options allow.
  const bool sorted = branch->parent ? branch->parent->flags.has(BranchFlag::Alphabetize) : alphabetize_main_;
  return !sorted && tree_options.has(branch->parent ? TreeOption::MoveOther : TreeOption::MoveMain);
}

bool TreeControl::may_move_up(const TreeControlBranch* branch) const {
  return may_move(branch) && !is_first_child(branch);
}

bool TreeControl::may_move_down(const TreeControlBranch* branch) const {
  return may_move(branch) && !is_last_child(branch);
}

// ---- Furling and alphabetizing ----

bool TreeControl::furl_toggle(TreeControlBranch* branch) {
  if (!branch || branch->children_get().count == 0 || branch->is_locked()) return false;
  ControlRef self(this);
  branch_toggling(branch);
  if (!self.alive()) return false;
  branch->flags.set(BranchFlag::Unfurled, !branch->is_unfurled());
  layout_invalidate();
  branch_and_children_reveal(branch);
  if (!self.alive()) return false;
  if (state_has(ControlState::BalloonShown) && window()) window()->host_balloon_hide();
  return true;
}

void TreeControl::furl(TreeControlBranch* branch) {
  if (branch && branch->is_unfurled()) furl_toggle(branch);
}

// Goes depth first, so the deepest branches are furled before those above them; the given branch
// itself stays as it is. Each goes through furl_toggle, so handlers are told and locked branches
// stay open, unlike with branch_furl_all.
void TreeControl::furl_all_below(TreeControlBranch* branch) {
  TreeBranchTable* children = branch ? branch->children_if_any() : nullptr;
  if (!children) return;
  ControlRef self(this);
  for (TreeBranchTable::Entry* e = children->oldest; e && self.alive(); e = e->next) {
    furl_all_below(&e->value);
    if (self.alive()) furl(&e->value);
  }
}

// Opens the ancestors first, climbing until it meets a branch that is already open. A locked one
// on the way gives false, and ancestors opened before it stay open. A branch without children
// still gives true, since only its ancestors had to open.
bool TreeControl::unfurl_path(TreeControlBranch* branch) {
  if (!branch || branch->is_unfurled()) return true;
  ControlRef self(this);
  if (branch->parent && !unfurl_path(branch->parent)) return false;
  if (!self.alive() || branch->is_locked()) return false;
  furl_toggle(branch);
  return self.alive();
}

void TreeControl::furl_command(TreeControlBranch* branch, FurlCommand code) {
  if (!branch) return;
  ControlRef self(this);
  switch (code) {
    case FurlCommand::Furl: furl(branch); break;
    // The subtree commands set the flags in bulk through branch_furl_all, without a
    // branch_toggling call for each branch.
    case FurlCommand::FurlSubtree: branch_furl_all(true, branch); break;
    case FurlCommand::UnfurlPath: unfurl_path(branch); break;
    case FurlCommand::UnfurlSubtree: branch_furl_all(false, branch); break;
    case FurlCommand::FurlBelowUnfurlPath:
      furl_all_below(branch);
      if (self.alive()) unfurl_path(branch);
      break;
    case FurlCommand::Toggle: furl_toggle(branch); break;
  }
}

// Null stands for the main branches. The flag sorts only the branch's direct children, not those
// further down.
void TreeControl::alphabetize_toggle(TreeControlBranch* branch) {
  if (branch) {
    branch->flags.set(BranchFlag::Alphabetize, !branch->flags.has(BranchFlag::Alphabetize));
  } else {
    alphabetize_main_ = !alphabetize_main_;
  }
  layout_invalidate();
}

void TreeControl::alphabetize_main_set(bool on) {
  if (alphabetize_main_ == on) return;
  alphabetize_main_ = on;
  layout_invalidate();
}

void TreeControl::collapsable_set(bool on) {
  if (collapsable_ == on) return;
  collapsable_ = on;
  layout_invalidate();
}

void TreeControl::icons_shown_set(bool on) {
  if (show_icons_ == on) return;
  show_icons_ = on;
  layout_invalidate();
}

void TreeControl::line_gap_set(double units) {
  line_gap_ = units;
  layout_invalidate();
}

void TreeControl::main_gap_set(float units) {
  main_gap_ = units;
  layout_invalidate();
}

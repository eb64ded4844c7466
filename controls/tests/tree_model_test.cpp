// The tree's branch model: names made unique, keys with and without case,
// paths made and found, removal with the focus moving off, furling,
// renaming in place with its refusals, copies and the insert commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/rename/tw_rename.h"
#include "controls/tests/tree_test_support.h"
#include "window/tw_keys.h"

namespace {

// Drives a tree through its own calls and checks the outcome by reading it back as names, paths
// and branch pointers. The TEST cases use a local TreeControl without a window; the TEST_F cases
// share the fixture's tree and its window w, whose heard list and refuse_ fields show and steer
// what the tree reports and asks. Branches are built from backslash paths, looked up with tree_at,
// and compared in sibling order as one comma-joined string. The rename cases need a fixed order:
// rename_begin or an insert command opens the editor, type_name fills it, and a key or a move of
// the focus then tries to end it.
TEST(TreeModel, NewNamesAreMadeUniqueByCountingUp) {
  struct Case {
    const char* name;
    std::vector<const char*> added;
    bool case_sensitive;
    std::string stored;
  };
  const std::vector<Case> cases = {
      {"a number is appended", {"Item", "Item", "Item"}, false, "Item,Item1,Item2"},
      {"the digits keep their width", {"Item09", "Item09"}, false, "Item09,Item10"},
      {"the number grows a digit", {"x99", "x99"}, false, "x99,x100"},
      {"a minus counts toward zero", {"t-1", "t-1", "t-1"}, false, "t-1,t0,t1"},
      {"case is ignored", {"a", "A"}, false, "a,A1"},
      {"case counts when asked", {"a", "A"}, true, "a,A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tree for each row, since names left over from one row would count as taken in the
    // next.
    TreeControl tree;
    // Set before the first add, because it decides whether a name is taken: with it "A" can stand
    // beside "a", without it "A" becomes "A1".
    if (c.case_sensitive) tree.tree_options.add(TreeOption::CaseSensitive);
    // Each add asks for the name as listed, so the third "Item" has to pass both Item and Item1
    // before it ends at Item2. With Unique a taken name still gives a branch, not null.
    for (const char* name : c.added) ASSERT_NE(tree.branch_add(name, nullptr, BranchAddFlag::Unique, nullptr), nullptr);
    EXPECT_EQ(tree_order(tree.main_branches()), c.stored);
  }
}

TEST(TreeModel, ATakenNameGivesTheBranchThatHasItOrNothing) {
  TreeControl tree;
  TreeControlBranch* a = tree.branch_add("Docs", nullptr, BranchAddFlag::None, nullptr);
  // A taken name is no error without a flag: the caller gets the existing branch and cannot tell
  // from the result that nothing was added. NullIfTaken is the way to notice.
  EXPECT_EQ(tree.branch_add("DOCS", nullptr, BranchAddFlag::None, nullptr), a);
  EXPECT_EQ(tree.branch_add("docs", nullptr, BranchAddFlag::NullIfTaken, nullptr), nullptr);
  EXPECT_EQ(tree.branch_find_or_add(nullptr, "Docs"), a);
  EXPECT_EQ(tree.main_branches().count, 1);
  // The same name under another parent is another branch.
  TreeControlBranch* inner = tree.branch_add("Docs", a, BranchAddFlag::None, nullptr);
  EXPECT_NE(inner, a);
  EXPECT_EQ(inner->parent, a);
  EXPECT_EQ(inner->depth, 1);
  // The outer and the inner branch share a name, so getting inner shows that the search covers the
  // children of a and not a's own level.
  EXPECT_EQ(tree.child_find_narrow("dOCS", a), inner);
}

TEST(TreeModel, NamesLoseControlAndForbiddenCharacters) {
  TreeControl tree;
  tree.forbidden_chars = "*?";
  // Each unwanted character turns into one space instead of vanishing, so "a\tb*c?d" keeps its
  // length. The tab goes too, although forbidden_chars lists only '*' and '?'.
  TreeControlBranch* b = tree.branch_create(wide_of(u"a\tb*c?d"), nullptr, BranchAddFlag::None, nullptr);
  EXPECT_EQ(tree_name(b), "a b c d");
  // A name ends at a zero character.
  String cut;
  // The length of 10 is passed so that the zero and "right" get into the string (4 + 1 + 5);
  // measured up to the first zero, the string would hold only "left" and the check would prove
  // nothing.
  cut.assign_wide(u"left\0right", 10);
  EXPECT_EQ(tree_name(tree.branch_create(cut, nullptr, BranchAddFlag::None, nullptr)), "left");
}

TEST(TreeModel, PathsMakeTheMissingBranchesFromTheRootOrTheFocus) {
  TreeControl tree;  // no window: the focus is stored as it is set
  tree_build(tree, {"Other"});
  // The focus is put on Other so that a path made from the root and one made under the focus end
  // in different places.
  ASSERT_TRUE(tree.focus_branch_set(tree_at(tree, "Other"), TreeFocusFlag::None, 0));
  TreeControlBranch* c = tree.branch_create(tree_wide("\\A\\B\\C"), nullptr, BranchAddFlag::Path, nullptr);
  EXPECT_EQ(tree.branch_path_build(c, 0), tree_wide("A\\B\\C"));
  // Without a leading separator and without FromRoot: under the focus.
  TreeControlBranch* d = tree.branch_create(tree_wide("X\\Y"), nullptr, BranchAddFlag::Path, nullptr);
  EXPECT_EQ(tree_ascii(tree.branch_path_build(d, 0)), "Other\\X\\Y");
  // Two leading separators are the root too; the existing branches are
  // walked, not made again.
  EXPECT_EQ(tree.branch_create(tree_wide("\\\\A\\B\\C"), nullptr, BranchAddFlag::Path, nullptr), c);
  EXPECT_EQ(tree_order(tree.main_branches()), "Other,A");
  // A trailing separator makes a branch without a name.
  TreeControlBranch* empty = tree.branch_create(tree_wide("\\A\\"), nullptr, BranchAddFlag::Path, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->name.is_empty());
  EXPECT_EQ(empty->parent, tree_at(tree, "A"));
}

TEST(TreeModel, PathsAreWrittenAndFound) {
  TreeControl tree;
  tree_build(tree, {"A\\B\\C", "A\\D", "E"});
  TreeControlBranch* c = tree_at(tree, "A\\B\\C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(tree_ascii(tree.branch_path_build(c, 1)), "\\A\\B\\C");
  EXPECT_EQ(tree_ascii(tree.branch_path_build(c, 2)), "\\\\A\\B\\C");
  EXPECT_EQ(tree.branch_path_get_narrow(c, 0).c_str(), std::string("A\\B\\C"));
  struct Case {
    const char* path;
    const char* found;  // its name, or null
  };
  // A trailing separator is dropped here: "\E\" finds E, while branch_create with Path makes a
  // nameless child for it. A path with a missing step, such as "A\X", gives null and not the last
  // branch reached.
  const Case cases[] = {
      {"\\A\\D", "D"}, {"\\\\A\\D", "D"}, {"A\\b\\c", "C"}, {"E", "E"}, {"\\E\\", "E"},
      {"A\\X", nullptr}, {"", nullptr}, {"  ", nullptr}, {"\\", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    TreeControlBranch* b = tree.path_find(tree_wide(k.path).w_str(), TreePathFlag::None);
    // Null becomes the word "null" on both sides, because a std::string must not be built from a
    // null pointer and a failed row should print readably.
    EXPECT_EQ(b ? tree_name(b) : std::string("null"), k.found ? k.found : "null");
  }
  // Relative to the focus when asked.
  tree.focus_branch_set(tree_at(tree, "A"), TreeFocusFlag::None, 0);
  // No top-level branch is called B, so C can only be found by starting at the focused A.
  EXPECT_EQ(tree_name(tree.path_find(tree_wide("B\\C").w_str(), TreePathFlag::FromFocus)), "C");
  // Top-level paths.
  EXPECT_TRUE(tree.path_is_top_level(tree_wide("").w_str()));
  EXPECT_TRUE(tree.path_is_top_level(tree_wide("\\A").w_str()));
  EXPECT_TRUE(tree.path_is_top_level(tree_wide("\\\\A").w_str()));
  EXPECT_FALSE(tree.path_is_top_level(tree_wide("\\A\\B").w_str()));
}

TEST(TreeModel, TheOrderOfSiblingsAndWhereNewOnesGo) {
  TreeControl tree;
  tree_build(tree, {"A", "B", "C"});
  TreeControlBranch* b = tree_at(tree, "B");
  tree.branch_add("after B", nullptr, BranchAddFlag::None, b);
  tree.branch_add("first", nullptr, BranchAddFlag::First, nullptr);
  EXPECT_EQ(tree_order(tree.main_branches()), "first,A,B,after B,C");
  EXPECT_TRUE(tree.is_first_child(tree_at(tree, "first")));
  EXPECT_TRUE(tree.is_last_child(tree_at(tree, "C")));
  // Moving: the ends refuse.
  EXPECT_FALSE(tree.branch_move_up(tree_at(tree, "first")));
  EXPECT_FALSE(tree.branch_move_down(tree_at(tree, "C")));
  // From "first,A,B,after B,C", moving A down swaps it with B, and moving C up swaps it with
  // "after B", which gives the order checked below.
  EXPECT_TRUE(tree.branch_move_down(tree_at(tree, "A")));
  EXPECT_TRUE(tree.branch_move_up(tree_at(tree, "C")));
  EXPECT_EQ(tree_order(tree.main_branches()), "first,B,A,C,after B");
  EXPECT_FALSE(tree.branch_move_up(nullptr));
}

TEST(TreeModel, PermissionsFollowTheOptionsAndTheLevel) {
  TreeControl tree;
  tree_build(tree, {"M\\N"});
  TreeControlBranch* m = tree_at(tree, "M");
  TreeControlBranch* n = tree_at(tree, "M\\N");
  EXPECT_FALSE(tree.may_delete(m));
  // The Main options cover the top level and the Other ones the levels below it. Each kind is set
  // for only one level here, so M and N must give opposite answers.
  tree.tree_options.add(TreeOption::DeleteMain | TreeOption::RenameOther | TreeOption::InsertMain |
                        TreeOption::MoveOther);
  EXPECT_TRUE(tree.may_delete(m));
  EXPECT_FALSE(tree.may_delete(n));
  EXPECT_FALSE(tree.may_rename(m));
  EXPECT_TRUE(tree.may_rename(n));
  // The argument is the parent of the branch to come: null stands for the top level, which
  // InsertMain covers, while a child of M is not covered by it.
  EXPECT_TRUE(tree.may_insert(nullptr));
  EXPECT_FALSE(tree.may_insert(m));
  EXPECT_TRUE(tree.may_move(n));
  // may_move says whether moving is permitted at all; may_move_up also needs a sibling to pass.
  EXPECT_FALSE(tree.may_move_up(n));  // the only child
  tree.alphabetize_toggle(m);         // sorted children never move
  EXPECT_FALSE(tree.may_move(n));
  EXPECT_FALSE(tree.may_delete(nullptr));
}

TEST(TreeModel, FurlingNeedsChildrenAndNoLock) {
  TreeControl tree;
  tree_build(tree, {"A\\B", "L\\M", "Leaf"});
  // Not collapsable: every branch starts unfurled.
  EXPECT_TRUE(tree_at(tree, "A")->is_unfurled());
  EXPECT_TRUE(tree.furl_toggle(tree_at(tree, "A")));
  EXPECT_FALSE(tree_at(tree, "A")->is_unfurled());
  EXPECT_FALSE(tree.furl_toggle(tree_at(tree, "Leaf")));
  TreeControlBranch* locked = tree_at(tree, "L");
  locked->flags.add(BranchFlag::Locked);
  // The lock keeps a branch from being closed by the toggle. The lock is a plain flag on the
  // branch, so setting it does not itself change the furled state.
  EXPECT_FALSE(tree.furl_toggle(locked));
  EXPECT_TRUE(locked->is_unfurled());
  // A collapsable tree makes new branches furled; unfurling a path opens
  // every furled ancestor, the outermost first.
  TreeControl folding;
  folding.collapsable_set(true);
  tree_build(folding, {"P\\Q\\R\\S"});
  TreeControlBranch* r = tree_at(folding, "P\\Q\\R");
  EXPECT_FALSE(tree_at(folding, "P")->is_unfurled());
  EXPECT_TRUE(folding.unfurl_path(r));
  EXPECT_TRUE(tree_at(folding, "P")->is_unfurled());
  EXPECT_TRUE(tree_at(folding, "P\\Q")->is_unfurled());
  EXPECT_TRUE(r->is_unfurled());
  // Furling every branch, and unfurling them all again but the locked one.
  tree_at(folding, "P\\Q")->flags.add(BranchFlag::Locked);
  // The lock works differently here than with furl_toggle: furling everything closes a locked
  // branch too, but unfurling everything then leaves it closed.
  EXPECT_TRUE(folding.all_furl_set(true));
  EXPECT_FALSE(tree_at(folding, "P\\Q")->is_unfurled());
  EXPECT_TRUE(folding.all_furl_set(false));
  EXPECT_TRUE(tree_at(folding, "P")->is_unfurled());
  EXPECT_FALSE(tree_at(folding, "P\\Q")->is_unfurled());
}

TEST(TreeModel, ACopyOwnsItsBranchesAndPointsThemAtTheirParents) {
  TreeControl tree;
  tree_build(tree, {"A\\B\\C", "D"});
  tree_at(tree, "A\\B")->data = "payload";
  TreeControl copy(tree);
  // The source is emptied before the copy is looked at, so a parent pointer or child table still
  // leading into the original could not pass the checks that follow.
  tree.clear();
  EXPECT_FALSE(tree.has_branches());
  TreeControlBranch* c = tree_at(copy, "A\\B\\C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->parent, tree_at(copy, "A\\B"));
  EXPECT_EQ(c->parent->parent, tree_at(copy, "A"));
  EXPECT_EQ(tree_at(copy, "A\\B")->data, String("payload"));
  EXPECT_TRUE(tree_at(copy, "A")->has_descendant(c));
  EXPECT_FALSE(c->has_descendant(tree_at(copy, "A")));
  // The leaves are C and D; A and B have children and are not counted.
  EXPECT_EQ(tree_leaves_count(copy.main_branches()), 2);
}

TEST_F(TreeTest, RemovingTheFocusedBranchMovesTheFocusToANeighbour) {
  tree_build(tree, {"P\\A", "P\\B", "P\\C", "Q"});
  struct Step {
    const char* remove;
    const char* focus_after;
  };
  // The next sibling, else the previous one, else the parent.
  tree.focus_branch_set(tree_at(tree, "P\\B"), TreeFocusFlag::None, 0);
  // The rows depend on their order, as each starts from the focus the last one left: removing B
  // goes to the next sibling C, C has none after it and goes back to A, and A was the only one
  // left, so the focus rises to P.
  const Step steps[] = {{"P\\B", "C"}, {"P\\C", "A"}, {"P\\A", "P"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.remove);
    ASSERT_TRUE(tree.branch_remove(tree_at(tree, s.remove)));
    EXPECT_EQ(tree_name(tree.focus_get()), s.focus_after);
  }
  // The parent left without children is furled.
  EXPECT_FALSE(tree_at(tree, "P")->is_unfurled());
  // A focus inside a removed branch goes to the branch's neighbour.
  tree_build(tree, {"P\\X\\Y"});
  tree.focus_branch_set(tree_at(tree, "P\\X\\Y"), TreeFocusFlag::None, 0);
  // The focus sits two levels down at Y, yet it is P's neighbour that counts, since the whole
  // subtree goes. Q is still there from the first build.
  ASSERT_TRUE(tree.branch_remove(tree_at(tree, "P")));
  EXPECT_EQ(tree_name(tree.focus_get()), "Q");
  EXPECT_TRUE(std::find(w.heard.begin(), w.heard.end(), "removed \\P") != w.heard.end());
  // The window may refuse.
  w.refuse_removal_of = "Q";
  EXPECT_FALSE(tree.branch_remove(tree_at(tree, "Q")));
  EXPECT_NE(tree_at(tree, "Q"), nullptr);
}

TEST_F(TreeTest, DeletingTheFocusedBranchAsksAboutItsChildren) {
  tree.tree_options.add(TreeOption::DeleteMain);
  tree_build(tree, {"Docs\\a", "Docs\\b", "Docs\\c", "One\\x", "Leaf"});
  struct Case {
    const char* branch;
    const char* question;  // null: none asked
  };
  const Case cases[] = {
      {"Docs", "Do you want to delete the branch \"Docs\" and its 3 child branches?"},
      {"One", "Do you want to delete the branch \"One\" and its 1 child branch?"},
      {"Leaf", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branch);
    // Cleared for each row so that the count and the first box belong to this row alone.
    boxes_seen().clear();
    tree.focus_branch_set(tree_at(tree, c.branch), TreeFocusFlag::None, 0);
    // The loop relies on the answer already in force for message boxes letting the deletion
    // through; the cancelling answer is set only after it.
    EXPECT_TRUE(tree.focus_branch_delete_ask());
    if (c.question) {
      ASSERT_EQ(boxes_seen().size(), 1u);
      EXPECT_EQ(boxes_seen()[0].caption, u"Delete Branch?");
      EXPECT_EQ(tree_ascii(wide_of(boxes_seen()[0].text)), c.question);
    } else {
      EXPECT_TRUE(boxes_seen().empty());
    }
    EXPECT_EQ(tree_at(tree, c.branch), nullptr);
  }
  // Cancel keeps the branch and still counts as handled.
  tree_build(tree, {"Kept\\child"});
  tree.focus_branch_set(tree_at(tree, "Kept"), TreeFocusFlag::None, 0);
  user_test_message_box_answer_set([](const std::u16string&, const std::u16string&, UINT) { return IDCANCEL; });
  EXPECT_TRUE(tree.focus_branch_delete_ask());
  EXPECT_NE(tree_at(tree, "Kept"), nullptr);
  // Without the permission nothing is asked.
  tree.tree_options.remove(TreeOption::DeleteMain);
  // False means the command was not the tree's to handle, unlike the cancelled deletion above,
  // which returned true.
  EXPECT_FALSE(tree.focus_branch_delete_ask());
}

// Adds shortcuts for the editor that is open during a rename. The tree is asked for it on each
// call and no pointer is kept, so the helpers follow it from one rename to the next.
class TreeRenameTest : public TreeTest {
 protected:
  Editbox* editor() { return static_cast<Editbox*>(tree.rename_editor_get()); }
  // A rename must be open, as the editor is used without a check for null.
  void type_name(const char16_t* text) { editor()->text_set_wide(text); }
  // The key goes through the window's routing, as a typed one would. The result tells how the
  // routing went and not whether the name was taken; the tests look at is_renaming for that.
  bool enter() { return w.key_route(kKeyEnter, 0); }
};

TEST_F(TreeRenameTest, EnterCommitsAndTheBranchIsFiledUnderItsNewName) {
  tree_build(tree, {"Docs\\a", "Other"});
  TreeControlBranch* docs = tree_at(tree, "Docs");
  ASSERT_TRUE(tree.rename_begin(docs, TreeRenameOption::None));
  ASSERT_NE(editor(), nullptr);
  String shown;
  editor()->value_text_get(shown);
  EXPECT_EQ(tree_ascii(shown), "Docs");
  // The blanks around the name are trimmed on commit, so the branch is found as "Papers" below.
  type_name(u"  Papers ");
  enter();
  EXPECT_FALSE(tree.is_renaming());
  EXPECT_EQ(tree_at(tree, "Papers"), docs);  // the same branch, filed anew
  EXPECT_EQ(tree_at(tree, "Docs"), nullptr);
  // The child still points at the same parent object, so refiling the branch under a new key must
  // not move it in memory.
  EXPECT_EQ(tree_at(tree, "Papers\\a")->parent, docs);
  EXPECT_EQ(tree.focus_get(), docs);
  EXPECT_TRUE(std::find(w.heard.begin(), w.heard.end(), "renamed Docs -> Papers") != w.heard.end());
}

TEST_F(TreeRenameTest, RefusedNamesKeepTheEditorOpen) {
  tree.forbidden_chars = "*";
  tree_build(tree, {"Docs", "Other"});
  struct Case {
    const char16_t* typed;
    const char16_t* title;
    const char16_t* text;
  };
  // The number in brackets is the character's code, 42 for '*' and 9 for the tab. A typed name
  // with such a character is refused, where branch_create quietly puts a space. "OTHER" clashes
  // with "Other" because case is ignored.
  const Case cases[] = {
      {u"a*b", u"Illegal Character", u"A branch name cannot contain the character '*' (42)."},
      {u"a\tb", u"Illegal Character", u"A branch name cannot contain the character '\t' (9)."},
      {u"OTHER", u"Already Exists", u"There is already a branch named 'OTHER'."},
  };
  // One rename serves all the rows, which works only because each refusal leaves the editor open
  // for the next name.
  ASSERT_TRUE(tree.rename_begin(tree_at(tree, "Docs"), TreeRenameOption::None));
  for (const Case& c : cases) {
    SCOPED_TRACE(tree_ascii(wide_of(c.typed)));
    boxes_seen().clear();
    type_name(c.typed);
    enter();
    ASSERT_EQ(boxes_seen().size(), 1u);
    EXPECT_EQ(boxes_seen()[0].caption, c.title);
    EXPECT_EQ(boxes_seen()[0].text, c.text);
    EXPECT_TRUE(tree.is_renaming());
    EXPECT_NE(tree_at(tree, "Docs"), nullptr);
  }
  // The window's veto too.
  w.refuse_rename_to = "Vetoed";
  type_name(u"Vetoed");
  enter();
  EXPECT_TRUE(tree.is_renaming());
  // Only the case of its own name changes: allowed.
  type_name(u"DOCS");
  enter();
  EXPECT_FALSE(tree.is_renaming());
  // The lookup ignores case and would succeed with the old name too, so the stored name is read
  // back to see that it changed.
  EXPECT_EQ(tree_name(tree_at(tree, "docs")), "DOCS");
}

TEST_F(TreeRenameTest, UnchangedEmptyAndCancelledNames) {
  tree_build(tree, {"Keep", "Gone"});
  // Unchanged: nothing removed, nothing renamed.
  ASSERT_TRUE(tree.rename_begin(tree_at(tree, "Keep"), TreeRenameOption::None));
  enter();
  EXPECT_FALSE(tree.is_renaming());
  EXPECT_NE(tree_at(tree, "Keep"), nullptr);
  // Empty: the branch goes.
  ASSERT_TRUE(tree.rename_begin(tree_at(tree, "Gone"), TreeRenameOption::None));
  // Blanks alone are trimmed to nothing and so count as an empty name.
  type_name(u"  ");
  enter();
  EXPECT_EQ(tree_at(tree, "Gone"), nullptr);
  // A new branch whose naming is cancelled goes; Escape cancels.
  tree.tree_options.add(TreeOption::InsertMain);
  ASSERT_TRUE(tree.main_insert_new());
  ASSERT_TRUE(tree.is_renaming());
  // The new branch is already in the tree while its name is being typed: Keep and the unnamed one
  // make 2. That is why cancelling has to remove it.
  EXPECT_EQ(tree.main_branches().count, 2);
  w.key_route(kKeyEsc, 0);
  EXPECT_FALSE(tree.is_renaming());
  EXPECT_EQ(tree_order(tree.main_branches()), "Keep");
  // Named, it stays where it was put (after the focused main branch) and
  // the window hears of the insertion.
  ASSERT_TRUE(tree.main_insert_new());
  type_name(u"Fresh");
  enter();
  EXPECT_EQ(tree_order(tree.main_branches()), "Keep,Fresh");
  EXPECT_TRUE(std::find(w.heard.begin(), w.heard.end(), "added Fresh") != w.heard.end());
}

TEST_F(TreeRenameTest, LosingTheFocusEndsTheRename) {
  tree.forbidden_chars = "*";
  tree_build(tree, {"Docs", "Other"});
  Editbox other;
  other.window_set(&w);
  other.rect_set(Rect(4, 130, 200, 150));
  other.display_set(true);
  // A name the tree takes is kept; the focus stays where it went.
  ASSERT_TRUE(tree.rename_begin(tree_at(tree, "Docs"), TreeRenameOption::None));
  type_name(u"Papers");
  ASSERT_TRUE(other.focus_request());
  EXPECT_FALSE(tree.is_renaming());
  EXPECT_NE(tree_at(tree, "Papers"), nullptr);
  // Committing this way must not pull the focus back to the tree, or the user could not leave the
  // editor for another control.
  EXPECT_EQ(w.focused_control(), &other);
  // A refused one is told and dropped.
  ASSERT_TRUE(tree.rename_begin(tree_at(tree, "Papers"), TreeRenameOption::None));
  boxes_seen().clear();
  type_name(u"a*b");
  ASSERT_TRUE(other.focus_request());
  EXPECT_FALSE(tree.is_renaming());
  // One box is shown as with Enter, but the editor closes and the old name stays, since the focus
  // has already gone elsewhere.
  EXPECT_EQ(boxes_seen().size(), 1u);
  EXPECT_NE(tree_at(tree, "Papers"), nullptr);
  EXPECT_EQ(w.focused_control(), &other);
  // The user goes to another window: nothing is said there, and coming
  // back the tree has the focus.
  ASSERT_TRUE(tree.rename_begin(tree_at(tree, "Papers"), TreeRenameOption::None));
  boxes_seen().clear();
  type_name(u"OTHER");
  // "OTHER" is taken and would bring up a box after Enter; when the window is deactivated the name
  // is dropped silently instead.
  w.activation_focus(false);
  EXPECT_FALSE(tree.is_renaming());
  EXPECT_TRUE(boxes_seen().empty());
  EXPECT_NE(tree_at(tree, "Papers"), nullptr);
  w.activation_focus(true);
  EXPECT_EQ(w.focused_control(), &tree);
  // This control is a local and is destroyed before the fixture's window, so it is taken out of
  // the window while both still exist.
  other.window_set(nullptr);
}

TEST_F(TreeRenameTest, InsertCommandsPlaceTheNewBranch) {
  tree.tree_options.add(TreeOption::InsertChildren | TreeOption::InsertMain);
  tree_build(tree, {"P\\a", "P\\b", "P\\c"});
  struct Case {
    int32_t sibling_position;
    const char* order;
  };
  // With b focused, 1 puts the new branch first, 2 right after b, 3 right before b and 0 last.
  const Case cases[] = {{1, "n,a,b,c"}, {2, "a,b,n,c"}, {3, "a,n,b,c"}, {0, "a,b,c,n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sibling_position);
    tree.new_sibling_position = c.sibling_position;
    // Set again in each round, because the place is counted from the focused branch and removing n
    // may have left the focus elsewhere.
    tree.focus_branch_set(tree_at(tree, "P\\b"), TreeFocusFlag::None, 0);
    ASSERT_TRUE(tree.sibling_insert_new());
    type_name(u"n");
    enter();
    EXPECT_EQ(tree_order(tree_at(tree, "P")->children_get()), c.order);
    // Brings the siblings back to a, b, c and frees the name; otherwise the next round's "n" would
    // be refused as taken.
    tree.branch_remove(tree_at(tree, "P\\n"));
  }
  tree.new_child_position = 1;
  tree.focus_branch_set(tree_at(tree, "P"), TreeFocusFlag::None, 0);
  ASSERT_TRUE(tree.child_insert_new());
  type_name(u"first");
  enter();
  EXPECT_EQ(tree_order(tree_at(tree, "P")->children_get()), "first,a,b,c");
  // Without the permission nothing is inserted.
  tree.tree_options.remove(TreeOption::InsertChildren);
  // InsertMain is still set here, so the refusal also shows that it does not cover children.
  EXPECT_FALSE(tree.child_insert_new());
}

}  // namespace

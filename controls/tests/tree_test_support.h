// Test support of the tree control: a window that notes what its tree
// tells it (and may refuse), a fixture with a tree shown in a headless
// window, and helpers that build branches from paths and read the lines
// back as text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "controls/tests/controls_test_support.h"
#include "controls/tree/tw_tree.h"

// UTF-16 text of a String as UTF-8 for messages and comparisons (the
// tests' names are ASCII).
inline std::string tree_ascii(const String& wide) {
  std::string out;
  for (int i = 0; i < wide.length_wide(); ++i) out += static_cast<char>(wide.w_str()[i]);
  return out;
}

inline String tree_wide(const char* ascii) {
  String out;
  for (const char* p = ascii; *p; ++p) out.append_wchar(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  return out;
}

inline std::string tree_name(const TreeControlBranch* b) { return b ? tree_ascii(b->name) : std::string("(none)"); }

// The branches named by the paths ("A", "A\\B", ...), made in order from
// the main branches.
inline void tree_build(TreeControl& tree, std::initializer_list<const char*> paths) {
  for (const char* p : paths) {
    tree.branch_create(tree_wide(p), nullptr, BranchAddFlag::Path | BranchAddFlag::FromRoot, nullptr);
  }
}

inline TreeControlBranch* tree_at(TreeControl& tree, const char* path) {
  return tree.path_find(tree_wide(path).w_str(), TreePathFlag::None);
}

// The letters of a flat tree of one-letter main branches, "A" to "N": too
// many lines for a short tree.
inline const std::string kTreeLetters = "ABCDEFGHIJKLMN";
inline void tree_letters_build(TreeControl& tree) {
  for (char letter : kTreeLetters) {
    tree.branch_create(tree_wide(std::string(1, letter).c_str()), nullptr, BranchAddFlag::Path | BranchAddFlag::FromRoot,
                       nullptr);
  }
}
// Where among the letters the last line the tree shows whole stands; npos
// when the tree shows every line (or cannot lay them out).
inline size_t tree_letters_last_whole(TreeControl& tree) {
  if (!tree.layout_ensure() || !tree.vertical_needed()) return std::string::npos;
  TreeControlBranch* last = tree.last_visible_line();
  return last ? kTreeLetters.find(tree_name(last)) : std::string::npos;
}

// The displayed lines, each indented by two blanks a level.
inline std::string tree_lines(TreeControl& tree) {
  std::string out;
  for (TreeControlBranch* b = tree.first_line(); b; b = b->next_line) {
    if (!out.empty()) out += ",";
    out += std::string(static_cast<size_t>(2 * b->depth), ' ') + tree_ascii(b->name);
  }
  return out;
}

// The names of a table in its stored order.
inline std::string tree_order(const TreeBranchTable& table) {
  std::string out;
  for (TreeBranchTable::Entry* e = table.oldest; e; e = e->next) out += (out.empty() ? "" : ",") + tree_ascii(e->value.name);
  return out;
}

// A window that notes the tree's notices and refuses what it is told to.
class TreeWindow : public PaintLogWindow {
 public:
  Log heard;
  std::string refuse_focus_to;   // a branch name the focus may not move to
  std::string refuse_removal_of;
  std::string refuse_rename_to;
  bool refuse_paste = false;
  std::function<void()> on_removed;

  bool tree_focus_veto(TreeControl*, TreeControlBranch* branch, int32_t reason) override {
    heard.push_back("focus veto? " + tree_name(branch));
    return branch && !refuse_focus_to.empty() && tree_name(branch) == refuse_focus_to;
  }
  void tree_focus_changed(TreeControl* tree, TreeControlBranch* old_branch, int32_t reason) override {
    heard.push_back("focus " + tree_name(old_branch) + " -> " + tree_name(tree->focus_get()));
  }
  bool tree_branch_removing(TreeControl*, TreeControlBranch* branch) override {
    heard.push_back("removing " + tree_name(branch));
    return !refuse_removal_of.empty() && tree_name(branch) == refuse_removal_of;
  }
  void tree_branch_removed(TreeControl*, const String& path) override {
    heard.push_back("removed " + tree_ascii(path));
    if (on_removed) on_removed();
  }
  void tree_rename_started(TreeControl*, TreeControlBranch* branch) override {
    heard.push_back("rename started " + tree_name(branch));
  }
  bool tree_rename_veto(TreeControl*, TreeControlBranch*, const String& name) override {
    heard.push_back("rename to " + tree_ascii(name));
    return !refuse_rename_to.empty() && tree_ascii(name) == refuse_rename_to;
  }
  void tree_branch_renamed(TreeControl*, TreeControlBranch* branch, const String& old_name) override {
    heard.push_back("renamed " + tree_ascii(old_name) + " -> " + tree_name(branch));
  }
  bool tree_branch_added(TreeControl*, TreeControlBranch* branch) override {
    heard.push_back("added " + tree_name(branch));
    return false;
  }
  bool tree_paste_veto(TreeControl*, TreeControlBranch*) override { return refuse_paste; }
  void tree_pasted(TreeControl*, TreeControlBranch*, const String& path, FlagWord<TreePasteFlag>) override {
    heard.push_back("pasted " + tree_ascii(path));
  }
};

// A tree shown in a headless window, 200 x 120 pixels.
class TreeTest : public WindowTest {
 protected:
  std::unique_ptr<TreeWindow> window = std::make_unique<TreeWindow>();
  TreeWindow& w = *window;
  std::unique_ptr<TreeControl> owned = std::make_unique<TreeControl>();
  TreeControl& tree = *owned;

  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(w.create(kControlsTestStyle));
    tree.name_set("Tree");
    tree.window_set(&w);
    tree.rect_set(Rect(4, 4, 203, 123));
    tree.display_set(true);
    controls_pump();
  }
  void TearDown() override {
    owned.reset();
    window.reset();
    WindowTest::TearDown();
  }
};

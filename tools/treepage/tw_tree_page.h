// TreePageControl: a split pane with a tree on the left (and optional
// controls around it) and a page area on the right. Every branch of the
// tree carries a page (a list of controls, its margins and a title);
// selecting a branch shows that branch's controls in the page area, which
// may slide in on the window's timer. A splitter bar between the two sides
// sets the split; "Minimize splitter" gives the left side what it needs.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/plain/tw_plain.h"
#include "controls/tree/tw_tree.h"
#include "draw/tw_margins.h"
#include "tools/tw_slide_mode.h"

// One control of a branch's page with its layout flags.
struct TreePageEntry {
  Control* control = nullptr;
  FlagWord<LayoutFlag> flags;
};

// The page of a branch.
struct TreePage {
  std::vector<TreePageEntry> controls;
  Margins margins{1.0, 1.0, 1.0, 1.0};
  String title;  // UTF-16; the page area's caption
  // Takes the focus the first time the page is shown (then forgotten).
  Control* focus_control = nullptr;
};

// When the page area slides to a newly selected page.
using TreePageSlideMode = SlideMode;

// The ways a page slides in: moving up (from below) or down (from above).
enum class TreePageSlideDirection : int32_t { None = 0, Up = 1, Down = 3 };

class TreePageControl : public Control {
 public:
  // The slide takes this long.
  static constexpr uint32_t kSlideMilliseconds = 100;
  // The tick reason of the slide.
  static constexpr uint32_t kTickSlide = 0x1;

  // Above 0: the control's minimum width (pixels); else 6 interface units.
  int32_t fixed_side_width = 0;
  // How the window's row layout places the three parts.
  FlagWord<LayoutFlag> left_flags = LayoutFlag::FillsRowHeight;
  FlagWord<LayoutFlag> splitter_flags = LayoutFlag::FillsRowHeight;
  FlagWord<LayoutFlag> page_flags = LayoutFlag::FillsRowHeight;
  bool vertical = false;      // the parts are stacked
  bool no_splitter = false;   // no splitter bar; "Minimize splitter" does nothing
  bool page_margins_from_branch = false;  // the page area takes the branch's margins
  double branch_margin = -1.7e308;        // when set, a new branch's four page margins
  TreePageSlideMode slide_mode = TreePageSlideMode::BySetting;

  TreeControl tree;
  Groupbox left;        // the tree and the controls around it
  SplitterBar splitter;
  Groupbox page_area;   // the selected branch's controls

  TreePageControl();
  ~TreePageControl() override;

  // ---- Branches and pages ----
  // Adds a branch under the parent (null: the top level) with its page
  // title (8-bit code page 1252 or UTF-16) and the control that takes the
  // focus when its page is first shown.
  TreeControlBranch* branch_add(TreeControlBranch* parent, const char* name, const char* title,
                                FlagWord<BranchAddFlag> flags, Control* focus_control);
  TreeControlBranch* branch_add_wide(TreeControlBranch* parent, const char16_t* name, const char16_t* title,
                                     FlagWord<BranchAddFlag> flags, Control* focus_control);
  // Walks the path ("\\" between the names) from the top level, adding
  // missing branches (without a title); every branch on it forgets its
  // focus control. The last one; null for an empty path.
  TreeControlBranch* branch_path_get(const char16_t* path);
  // Selects the branch the path names, found whole and focused in one
  // step; false when the path names none.
  bool path_select(const char16_t* path, FlagWord<TreePathFlag> flags, int32_t reason);
  // Appends the control to the branch's page: attached to this control's
  // window and hidden until its page shows. False for a null branch or
  // control.
  bool page_control_add(TreeControlBranch* branch, Control* control, FlagWord<LayoutFlag> flags);
  // The page of a branch (null for a branch that has none yet).
  const TreePage* page_get(const TreeControlBranch* branch) const;
  // The control is one of the branch's page controls or inside one.
  bool branch_holds_control(const TreeControlBranch* branch, const Control* control) const;
  // Shows the branch's page in the page area (refill) or hides its
  // controls.
  void page_show(TreeControlBranch* branch, bool refill);
  // The page of the selected branch.
  void current_page_show(bool refill);
  // The branch whose page the area shows (null: none).
  TreeControlBranch* shown_branch() const { return shown_; }
  // Selects the branch whose page holds the control (without sliding) and
  // focuses the control; false when no page holds it or the tree is not
  // usable.
  bool focus_control(Control* control);
  // The page area's inner margins 1.0, 0.5, 1.0, 0.75; the left side and
  // the splitter no longer fill the row's height.
  void page_style_set();
  // Gives the left side the width it needs (at most half).
  void splitter_minimize();

  // ---- Optional controls on the left side ----
  // A control above the tree and more controls below it (not owned).
  void left_top_set(Control* control);
  void left_control_add(Control* control);
  // A second tree under the first; its branches carry pages too, and a
  // branch selected in one tree leaves the other without a selection.
  // Owned: it goes with this control.
  void second_tree_set(TreeControl* second, bool owned);
  TreeControl* second_tree() const { return second_tree_; }
  // The branch whose page is current: the second tree's selection when it
  // has one, else the tree's.
  TreeControlBranch* current_branch() const;

  // ---- The slide ----
  bool slide_running() const { return slide_direction_ != TreePageSlideDirection::None; }
  // Whether a change of page slides now (the mode and the setting).
  bool slide_allowed() const;

 protected:
  // Naming the control names its tree; focusing it focuses the tree.
  void do_name_set(const char* name) override;
  bool do_focus_request(bool with_notify) override;
  bool focus_routes() const override { return true; }
  bool focus_pass(Control* control) override { return focus_control(control); }

 protected:
  int window_attach_after(ControlHost* host) override;
  void do_relayout() override;
  int do_natural_width_get() override;
  void displayed_after(bool on) override;
  void hidden_after(bool hidden) override;
  void tick(uint32_t now) override;
  bool command_dispatch(int32_t id) override;
  // A setting that changes fonts or sizes fits the left side again.
  void setting_changed(uint32_t code, int32_t index) override;
  void notice_tree_focus(TreeControl* source, TreeControlBranch* old_branch, int32_t reason) override;
  void notice_branch_removed(TreeControl* source, const String& path) override;
  // A derived class may show a page its own way (true: done).
  virtual bool page_show_hook(TreeControlBranch* branch, bool refill) { return false; }
  // The left side is arranged in four steps (the control above the tree,
  // the tree, the second tree, the further controls); a derived class may
  // add to the left group before each.
  virtual void left_top_before() {}
  virtual void left_tree_before() {}
  virtual void left_second_tree_before() {}
  virtual void left_more_before() {}

 private:
  std::unordered_map<const TreeControlBranch*, TreePage> pages_;
  TreeControlBranch* shown_ = nullptr;
  Control* left_top_ = nullptr;
  TreeControl* second_tree_ = nullptr;
  std::unique_ptr<TreeControl> second_tree_owned_;
  bool trees_syncing_ = false;  // one tree's selection clears the other's
  std::vector<Control*> left_more_;
  bool left_built_ = false;
  bool slide_suppressed_ = false;  // the next change of page does not slide
  TreePageSlideDirection slide_direction_ = TreePageSlideDirection::None;
  uint32_t slide_start_ = 0;
  int32_t slide_at_ = 0;  // how far the page's controls are moved now (pixels)

  TreePage& page_for(const TreeControlBranch* branch);
  // The tree (of the two) that holds the branch; null for none.
  TreeControl* tree_holding(const TreeControlBranch* branch);
  void parts_register();
  void left_arrange();
  void page_controls_release();
  void slide_begin(TreePageSlideDirection direction);
  void slide_move_to(int offset);
  void slide_end();
};

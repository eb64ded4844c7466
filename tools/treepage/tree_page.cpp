// TreePageControl: the branches and their pages, the page shown for the
// selected branch, the focus of a control on another page, the layout of
// the three parts, the second tree and "Minimize splitter". The slide is in
// tree_page_slide.cpp.
#include <algorithm>
#include <unordered_set>

#include "controls/host/tw_control_host.h"
#include "controls/layout/tw_arrange.h"
#include "draw/tw_canvas_units.h"
#include "storage/tw_settings.h"
#include "tools/named/tw_named_text_list.h"
#include "tools/treepage/tw_tree_page.h"

namespace {

// The refresh classes of the settings that change fonts and sizes: after
// one the left side may need another width.
constexpr uint32_t kSettingRefreshSizes = 0x4000 | 0x8000;

// A null text widens to an empty String, so callers can pass optional names and titles straight
// through.
String tree_page_widen(const char* text) {
  String out;
  out.assign_widened_cstr(text ? text : "");
  return out;
}

}  // namespace

// The control takes no focus of its own; do_focus_request passes a request on to the tree. The
// starting fraction 0.3 gives the left side about three tenths of the width until the bar is moved
// or splitter_minimize sets another.
TreePageControl::TreePageControl() {
  type_set(ControlType::SplitPane);
  transparent_set(true);
  focusable_set(false);
  left.margins_clear();
  splitter.orientation_set(true);
  splitter.fraction = 0.3;
  parts_register();
}

// The slide ends first, while the page controls are still linked to this control.
TreePageControl::~TreePageControl() {
  slide_end();
  page_controls_release();
}

void TreePageControl::parts_register() {
  // The casts give the braced list one element type; the three parts are of different classes.
  for (Control* part : {static_cast<Control*>(&left), static_cast<Control*>(&splitter),
                        static_cast<Control*>(&page_area)}) {
    part->options2_set(ControlOption2::PartOfOwner, true);
    subcontrol_add(part);
  }
  left.control_add(&tree, LayoutFlag::FillsRowHeight);
  splitter.context_menu().items_edit().option_add("Minimize splitter\tDbl Clk", kCommandSplitterMinimize, nullptr);
  // A double click on the bar runs its command, which comes to this control.
  splitter.drag_command = kCommandSplitterMinimize;
}

// The page controls are no part of this control once it goes.
void TreePageControl::page_controls_release() {
  for (auto& [branch, page] : pages_) {
    for (TreePageEntry& e : page.controls) {
      // A control that has since moved to another owner is left alone: only one still below this
      // control is unlinked. Nothing is deleted here.
      if (Control::is_alive(e.control) && subtree_contains(e.control)) e.control->owner_unlink();
    }
  }
}

// Pages that are not showing get the window too, so controls added before there was a window catch
// up here. Page controls may have died since they were added, hence the check on each.
int TreePageControl::window_attach_after(ControlHost* host) {
  left.window_set(host);
  tree.window_set(host);
  splitter.window_set(host);
  page_area.window_set(host);
  if (left_top_) left_top_->window_set(host);
  if (second_tree_) second_tree_->window_set(host);
  for (Control* c : left_more_) c->window_set(host);
  for (auto& [branch, page] : pages_) {
    for (TreePageEntry& e : page.controls) {
      if (Control::is_alive(e.control)) e.control->window_set(host);
    }
  }
  return 1;
}

void TreePageControl::do_name_set(const char* name) {
  Control::do_name_set(name);
  tree.name_set(name);
}

bool TreePageControl::do_focus_request(bool with_notify) { return tree.focus_request(with_notify); }

// ---- Branches and pages ----

TreePage& TreePageControl::page_for(const TreeControlBranch* branch) { return pages_[branch]; }

// Looks up without creating, unlike page_for, whose index operator adds an empty page for a branch
// it does not know.
const TreePage* TreePageControl::page_get(const TreeControlBranch* branch) const {
  auto it = pages_.find(branch);
  return it == pages_.end() ? nullptr : &it->second;
}

TreeControlBranch* TreePageControl::branch_add(TreeControlBranch* parent, const char* name, const char* title,
                                               FlagWord<BranchAddFlag> flags, Control* focus_control) {
  // The widened temporaries live until the end of this statement, so both pointers hold for the
  // whole call.
  return branch_add_wide(parent, tree_page_widen(name).w_str(), tree_page_widen(title).w_str(), flags,
                         focus_control);
}

TreeControlBranch* TreePageControl::branch_add_wide(TreeControlBranch* parent, const char16_t* name,
                                                    const char16_t* title, FlagWord<BranchAddFlag> flags,
                                                    Control* focus_control) {
  String wide_name;
  wide_name.assign_wide(name ? name : u"");
  TreeControlBranch* branch = tree.branch_create(wide_name, parent, flags, nullptr);
  if (!branch) return nullptr;
  TreePage& page = page_for(branch);
  page.title.assign_wide(title ? title : u"");
  page.focus_control = focus_control;
  // A branch_margin at or below -1e308 counts as not set, and the page then keeps its default
  // margins. Zero is a real margin.
  if (page_margins_from_branch && branch_margin > -1e308) {
    page.margins = Margins{branch_margin, branch_margin, branch_margin, branch_margin};
  }
  return branch;
}

// Walks the path one name at a time and creates what is missing. For "a\b" the first round finds
// or creates "a" at the top level, the second finds or creates "b" below it, and "b" is returned.
// A null or empty path gives null.
TreeControlBranch* TreePageControl::branch_path_get(const char16_t* path) {
  if (!path || !*path) return nullptr;
  TreeControlBranch* branch = nullptr;
  const char16_t* p = path;
  for (;;) {
    const char16_t* end = p;
    while (*end && *end != u'\\') ++end;
    String name;
    name.assign_wide(std::u16string(p, static_cast<size_t>(end - p)).c_str());
    TreeControlBranch* next = tree.child_find(name, branch);
    if (!next) next = tree.branch_create(name, branch, BranchAddFlag::None, nullptr);
    if (!next) return nullptr;
    // Every branch along the path, found or new, gets a page entry and loses a focus control still
    // waiting there.
    page_for(next).focus_control = nullptr;
    branch = next;
    if (!*end) break;
    p = end + 1;
  }
  return branch;
}

bool TreePageControl::path_select(const char16_t* path, FlagWord<TreePathFlag> flags, int32_t reason) {
  return path && tree.path_select(path, flags.with(TreePathFlag::OneStep), reason);
}

// The control is only recorded and hidden here, even when its branch is the selected one; it
// appears the next time page_show fills the area for that branch. Without a window yet,
// window_attach_after hands it one later.
bool TreePageControl::page_control_add(TreeControlBranch* branch, Control* control, FlagWord<LayoutFlag> flags) {
  if (!branch || !Control::is_alive(control)) return false;
  page_for(branch).controls.push_back(TreePageEntry{control, flags});
  subcontrol_add(control);
  if (window()) control->window_set(window());
  control->hidden_set(true);
  return true;
}

bool TreePageControl::branch_holds_control(const TreeControlBranch* branch, const Control* control) const {
  const TreePage* page = page_get(branch);
  if (!page || !control) return false;
  for (const TreePageEntry& e : page->controls) {
    // Controls nested inside a page control count as well, so focus_control can find a field
    // within a group.
    if (Control::is_alive(e.control) && e.control->subtree_contains(control)) return true;
  }
  return false;
}

// With refill false the branch's controls are hidden and the area's caption stays; with refill
// true they are shown and, while this control is displayed, placed in the area. A null branch with
// refill empties the area and its caption.
void TreePageControl::page_show(TreeControlBranch* branch, bool refill) {
  ControlRef self(this);
  if (refill && is_displayed()) {
    // The controls the area held go back to this control, hidden.
    std::vector<Control*> held;
    // The pointers are gathered before the clear, which empties the list they come from.
    for (const GroupboxItem& item : page_area.items) held.push_back(item.control);
    page_area.clear();
    for (Control* c : held) {
      if (Control::is_alive(c)) subcontrol_add(c);
    }
  }
  // A true result means the hook has dealt with the page itself. The hook may also destroy this
  // control, so no member is touched before the check.
  if (page_show_hook(branch, refill) || !self.alive()) return;
  TreePage* page = branch ? &page_for(branch) : nullptr;
  if (refill && page && page_margins_from_branch) page_area.inner_margins = page->margins;
  if (page) {
    for (const TreePageEntry& e : page->controls) {
      if (!Control::is_alive(e.control)) break;
      if (!refill) {
        e.control->hidden_set(true);
        continue;
      }
      e.control->hidden_set(false);
      // Not displayed, the control is only unhidden; displayed_after calls page_show again and
      // places it then.
      if (is_displayed()) page_area.control_add(e.control, e.flags);
      // The members of a group on the page show with it.
      if (auto* group = dynamic_cast<Groupbox*>(e.control)) {
        for (GroupboxItem& item : group->items) {
          if (Control::is_alive(item.control)) item.control->hidden_set(false);
        }
      }
    }
  }
  if (!refill) return;
  page_area.text_set_wide(page ? page->title.w_str() : u"");
  if (is_displayed()) {
    // The caption band may have come or gone: the whole group lays out.
    page_area.layout_apply();
    page_area.invalidate();
  }
}

// A selection in the second tree wins; the first tree's counts only when the second has none.
TreeControlBranch* TreePageControl::current_branch() const {
  if (second_tree_ && second_tree_->focus_get()) return second_tree_->focus_get();
  return tree.focus_get();
}

void TreePageControl::current_page_show(bool refill) { page_show(current_branch(), refill); }

// The branch is only compared by address, never read. A null branch matches nothing and gives
// null.
TreeControl* TreePageControl::tree_holding(const TreeControlBranch* branch) {
  for (TreeControl* t : {&tree, second_tree_}) {
    if (!t) continue;
    for (TreeControlBranch* b = t->branch_next_any(nullptr); b; b = t->branch_next_any(b)) {
      if (b == branch) return t;
    }
  }
  return nullptr;
}

// Brings the page holding the control to the front by selecting its branch, then asks for the
// focus. False when no page holds the control, the selection did not take, or the control died on
// the way.
bool TreePageControl::focus_control(Control* control) {
  if (!Control::is_alive(control) || !tree.is_usable()) return false;
  TreeControlBranch* holder = nullptr;
  for (auto& [branch, page] : pages_) {
    if (branch_holds_control(branch, control)) {
      holder = const_cast<TreeControlBranch*>(branch);
      break;
    }
  }
  if (!holder) return false;
  ControlRef self(this);
  ControlRef target(control);
  TreeControl* owner = tree_holding(holder);
  if (!owner) return false;
  if (current_branch() != holder) {
    // Without this flag the page change would start a slide in notice_tree_focus just as the
    // control is to take the focus.
    slide_suppressed_ = true;
    owner->focus_branch_set(holder, TreeFocusFlag::None, kTreeReasonClick);
    // Checked before the flag is reset, since writing a member of a destroyed control would touch
    // freed memory.
    if (!self.alive()) return false;
    slide_suppressed_ = false;
    if (owner->focus_get() != holder) return false;
  }
  return target.alive() && control->focus_request();
}

// ---- The selection ----

void TreePageControl::notice_tree_focus(TreeControl* source, TreeControlBranch* old_branch, int32_t reason) {
  // The syncing flag drops the notice that clearing the other tree's selection below would send
  // back here.
  if ((source != &tree && source != second_tree_) || !source || trees_syncing_) return;
  ControlRef self(this);
  TreeControlBranch* now = source->focus_get();
  // A branch selected in one tree leaves the other without a selection.
  TreeControl* other = source == &tree ? second_tree_ : &tree;
  if (now && other && other->focus_get()) {
    trees_syncing_ = true;
    other->focus_clear();
    if (!self.alive()) return;
    trees_syncing_ = false;
  }
  // A tree that lost its selection may leave one standing in the other tree; that branch's page
  // then counts.
  if (!now) now = current_branch();
  if (now == shown_) return;
  if (window()) window()->host_balloon_hide();
  // The old page's controls hide, the new page fills the area.
  slide_end();
  TreeControlBranch* before = shown_;
  // The order matters: the old page hides while shown_ still names it, then shown_ moves on and
  // the new page fills the area. Either call may destroy this control.
  page_show(shown_, false);
  if (!self.alive()) return;
  shown_ = now;
  page_show(now, true);
  if (!self.alive()) return;
  if (before && now && !slide_suppressed_ && is_displayed() && slide_allowed()) {
    // Towards the top of the tree the page comes down, else up.
    // The second tree's branches come after the first tree's.
    TreeControl* now_tree = tree_holding(now);
    TreeControl* before_tree = tree_holding(before);
    // Within one tree the branch order decides: from the fifth branch to the second the compare is
    // negative and the page slides down. Between trees, going from the second to the first counts
    // as earlier, so that slides down too.
    const bool earlier = now_tree == before_tree ? now_tree && now_tree->branch_order_compare(now, before) < 0
                                                 : now_tree == &tree;
    slide_begin(earlier ? TreePageSlideDirection::Down : TreePageSlideDirection::Up);
  }
  // The control named when the branch was added takes the focus the first
  // time its page shows.
  if (TreePage* page = now ? &page_for(now) : nullptr; page && Control::is_alive(page->focus_control)) {
    Control* first = page->focus_control;
    // Cleared before the request, so a notice arriving during it cannot ask for the same focus
    // again.
    page->focus_control = nullptr;
    first->focus_request();
  }
}

void TreePageControl::notice_branch_removed(TreeControl* source, const String& path) {
  if (source != &tree && source != second_tree_) return;
  // The pages of branches that are gone go with them (their controls hide).
  std::unordered_set<const TreeControlBranch*> alive;
  // Collects the branches still in either tree; a page whose branch is not among them goes, which
  // covers the descendants of a removed branch as well.
  for (TreeControl* t : {&tree, second_tree_}) {
    if (!t) continue;
    for (TreeControlBranch* b = t->branch_next_any(nullptr); b; b = t->branch_next_any(b)) alive.insert(b);
  }
  for (auto it = pages_.begin(); it != pages_.end();) {
    if (alive.count(it->first)) {
      ++it;
      continue;
    }
    // Left in place, the old address would reach page_for on the next page change and create a
    // page for a branch that is gone.
    if (it->first == shown_) shown_ = nullptr;
    for (TreePageEntry& e : it->second.controls) {
      if (Control::is_alive(e.control)) e.control->hidden_set(true);
    }
    it = pages_.erase(it);
  }
}

// ---- Showing and hiding ----

void TreePageControl::displayed_after(bool on) {
  Control::displayed_after(on);
  if (!on) return;
  left_arrange();
  for (auto& [branch, page] : pages_) {
    if (branch == shown_) continue;
    for (TreePageEntry& e : page.controls) {
      if (Control::is_alive(e.control)) e.control->hidden_set(true);
    }
  }
  // Filled again because controls are placed in the area only while this control is displayed.
  if (shown_) page_show(shown_, true);
}

void TreePageControl::hidden_after(bool hidden) {
  if (hidden) {
    slide_end();
    // shown_ keeps its branch, so the page can be filled again when this control comes back.
    page_show(shown_, false);
    return;
  }
  if (current_branch()) {
    current_page_show(true);
  } else if (tree.has_branches()) {
    // With no branch selected there is no page to show, so the first branch is selected.
    tree.focus_move(TreeStep::First, TreeFocusFlag::None, kTreeReasonClick);
  }
}

// ---- Layout ----

void TreePageControl::left_top_set(Control* control) {
  left_top_ = control;
  // Marks the left side stale; the next do_relayout while displayed rebuilds it through
  // left_arrange.
  left_built_ = false;
  if (control && window()) control->window_set(window());
}

void TreePageControl::left_control_add(Control* control) {
  if (!control) return;
  left_more_.push_back(control);
  left_built_ = false;
  if (window()) control->window_set(window());
}

void TreePageControl::second_tree_set(TreeControl* second, bool owned) {
  // Setting the same tree again must stop here: the reset below would delete an owned tree and
  // keep its dead pointer.
  if (second == second_tree_ || second == &tree) return;
  if (second_tree_) {
    second_tree_->owner_unlink();
    second_tree_->hidden_set(true);
  }
  // Deletes the former second tree if it was owned, which is why it is unlinked and hidden first.
  // A tree passed as not owned stays the caller's and must outlive its use here.
  second_tree_owned_.reset(owned ? second : nullptr);
  second_tree_ = second;
  left_built_ = false;
  if (second && window()) second->window_set(window());
  if (is_displayed()) relayout();
}

// Rebuilds the left side from scratch in a fixed order. Each of the "before" calls runs just ahead
// of its part, so a control it adds to left lands at that place; each may also destroy this
// control, hence the checks.
void TreePageControl::left_arrange() {
  if (!window()) return;
  ControlRef self(this);
  left.clear();
  left.window_set(window());
  // The control above sits above the tree; the second tree and the further
  // controls follow below it.
  left_top_before();
  if (!self.alive()) return;
  if (left_top_) left.control_add(left_top_, LayoutFlag::NewRow);
  left_tree_before();
  if (!self.alive()) return;
  left.control_add(&tree, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  left_second_tree_before();
  if (!self.alive()) return;
  if (second_tree_) {
    second_tree_->hidden_set(false);
    left.control_add(second_tree_, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  }
  left_more_before();
  if (!self.alive()) return;
  for (Control* c : left_more_) left.control_add(c, LayoutFlag::NewRow);
  left_built_ = true;
  left.items_relayout();
}

void TreePageControl::do_relayout() {
  const Rect r = rect_get();
  inner_rect_set(r);
  if (!is_displayed() || !window()) return;
  if (!left_built_) left_arrange();
  // The bar runs across the direction of the parts: upright when they stand side by side, lying
  // when they are stacked.
  splitter.orientation_set(!vertical);
  ArrangeList parts;
  parts.entry_add(&left, left_flags);
  // Stacked, every part starts a row of its own.
  const LayoutFlag row_break = vertical ? LayoutFlag::NewRow : LayoutFlag::None;
  if (!no_splitter) {
    parts.entry_add(&splitter, splitter_flags.with(row_break));
  } else {
    splitter.hidden_set(true);
  }
  parts.entry_add(&page_area, page_flags.with(row_break));
  arrange_controls(window(), ArrangeFlag::NoHorizontalGaps | ArrangeFlag::NoVerticalGaps | ArrangeFlag::NoLastGap,
                   parts.block_get(), r);
}

int TreePageControl::do_natural_width_get() {
  // Zero or less means no fixed width, and the width falls back to 6 font units.
  if (fixed_side_width > 0) return fixed_side_width;
  return font_units_to_pixels(6.0, window() ? window()->host_canvas() : nullptr);
}

void TreePageControl::page_style_set() {
  page_area.margins_clear();
  page_area.inner_margins = Margins{1.0, 0.5, 1.0, 0.75};
  left_flags = LayoutFlag::None;
  splitter_flags = LayoutFlag::None;
}

// Narrows the left side to its natural width plus one hundredth, at most half. With 600 pixels
// available and 150 needed the fraction is 0.25 + 0.01 = 0.26; with 400 needed it would be about
// 0.68 and is held at 0.5.
void TreePageControl::splitter_minimize() {
  if (no_splitter || !window() || !is_shown() || !window()->host_focus_possible()) return;
  const int available = rect_get().width() - splitter.rect_get().width();
  if (available <= 0) return;
  const int needed = left.natural_width_get();
  if (needed <= 0) return;
  splitter.fraction_set(std::min(static_cast<double>(needed) / available + 0.01, 0.5));
  relayout();
}

bool TreePageControl::command_dispatch(int32_t id) {
  // Both the bar's context menu item and its double click arrive here with this command.
  if (id == kCommandSplitterMinimize) {
    splitter_minimize();
    return true;
  }
  return Control::command_dispatch(id);
}

void TreePageControl::setting_changed(uint32_t code, int32_t index) {
  Control::setting_changed(code, index);
  // Only settings whose refresh flags include a font or size class refit the left side; this
  // replaces a bar position the user chose.
  if (code == kBroadcastSettingChanged && (setting_flags_get(index) & kSettingRefreshSizes)) splitter_minimize();
}

// TreeControl: named branches in a hierarchy (type code 15). The branches
// (tree/tw_tree_branches.h) live in tables keyed by their name; the tree
// lays the displayed ones out as lines, one per branch, indented by depth,
// with optional furl boxes, icons, a caption, two scrollbars and a row of
// feature buttons. The members are grouped below by the file that holds
// them (controls/README.md maps the files).
//
// Every notice, veto, command and menu may run user code that destroys the
// tree or its window: the code going on after one holds a ControlRef.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_control.h"
#include "controls/paint/tw_control_caption.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/tree/tw_tree_branches.h"
#include "controls/tree/tw_tree_flags.h"
#include "draw/tw_margins.h"

class Streng;
class Canvas;
class FontData;
class OutputStream;
struct FontDescriptor;

// The reasons handed to the focus notices by the tree itself.
constexpr int32_t kTreeReasonTypeAhead = 1;
constexpr int32_t kTreeReasonKey = 2;
constexpr int32_t kTreeReasonClick = 3;
constexpr int32_t kTreeReasonCleared = 4;
// The tree event of a double click offered to the owners and the window
// (Control::list_event_query).
constexpr int32_t kTreeEventDoubleClick = 3;
// The tree's tick reasons: a slow second click's rename, a drag over the
// tree (its lines scroll under the pointer), the linkage fade, the pointer
// watched while the linkage shows.
constexpr uint32_t kTreeTickRename = 0x1;
constexpr uint32_t kTreeTickDrag = 0x4;
constexpr uint32_t kTreeTickFade = 0x8;
constexpr uint32_t kTreeTickHover = 0x10;
// The first bytes of a branch stream and of a tree's saved record.
constexpr uint32_t kTreeStreamMagic = 0x4F9BC281;
// A level of a branch record holds at most this many branches.
constexpr uint32_t kTreeLevelMax = 100000;
// Branches nest at most this deep (main branches have depth 0).
constexpr int32_t kTreeDepthMax = 200;
// The default name of the tree's clipboard format, which the framework's
// other programs and other copies of this one use too (and the target other
// programs see on the X clipboard).
inline constexpr char kTreeClipboardFormat[] = "Tree Clipboard Format";
// The name earlier versions put branches under: a clipboard they filled (a
// clipboard manager keeps it after they end) still pastes into a tree that
// uses the default name.
inline constexpr char kTreeClipboardFormatEarlier[] = "application/x-pravix-tree-branches";

// What the layout pass measured (pixels).
struct TreeMetrics {
  Rect margins;        // inner margins
  Rect label_padding;
  int line_gap = 0;
  int main_gap = 0;
  int font_height = 0;
  int icon_gap = 0;
  int indent = 0;
  int thin_line = 1;
  int furl_box = 0;
  int box_inset = 0;
  int content_width = 0;
  int content_height = 0;
  int branch_count = 0;
  int deepest = 0;
  int displayed_count = 0;
};

class TreeControl : public Control {
 public:
  Scrollbar horizontal_bar;
  Scrollbar vertical_bar;
  ControlCaption caption;

  // ---- Settings read where they are used ----
  FlagWord<TreeOption> tree_options;
  Margins label_padding{0.2, 0.05, 0.25, 0.05};
  Margins inner_margins{0.1, 0.1, 0.1, 0.1};
  String forbidden_chars;   // 8-bit: characters a name may not hold
  char16_t separator = u'\\';  // joins the names of a path
  bool auto_furl = false;   // the branches the focus leaves are furled
  bool auto_unfurl = false; // a branch taking the focus is unfurled
  bool auto_switch = false;
  bool auto_switch_hidden = false;  // the auto-switch option is neither offered nor saved
  bool ignore_stored_unfurl = false;  // branch records do not furl and unfurl
  bool drag_path_check = true;  // drop targets are checked against the dragged path
  bool lazy_children = false;   // branches whose children are unknown show as foldable
  bool marching_hot = false;    // the hot branch's outline marches
  int32_t drag_mode = 1;        // 0 disabled, 1 move, 2 copy
  int32_t new_child_position = 0;    // 1: a new child comes first, else last
  int32_t new_sibling_position = 2;  // 1 first, 2 after the focused branch, 3 before it, else last
  FurlCommand paste_furl = FurlCommand::Furl;  // applied to a pasted branch (0: nothing)
  bool paste_furl_on = false;
  float icon_scale = 1.0f;
  double icon_gap_factor = 0.125;
  double wheel_factor = 1.0;
  bool hot_tracking = true;  // the branch under the pointer looks hot
  // Clicks held with any of these keys are not the tree's.
  FlagWord<KeyModifier> ignored_click_modifiers;
  String clipboard_format = kTreeClipboardFormat;

  TreeControl();
  TreeControl(const TreeControl& other);
  ~TreeControl() override;

 protected:
  void subcontrols_register() override;

 public:
  // A branch was added with the notify flag, or a branch was read from a
  // record: offered to the owners, then the window.
  bool branch_added_notice(TreeControlBranch* branch);
  bool branch_data_notice(TreeControlBranch* branch);

  // ======== The branch model (tree/tree_branches.cpp, tree/tree_model.cpp) ========
  TreeBranchTable& main_branches() { return main_; }
  const TreeBranchTable& main_branches() const { return main_; }
  bool has_branches() const { return main_.count > 0; }
  // The key a name is filed under: lower case unless names are
  // case-sensitive.
  String name_key(const String& name_wide) const;
  // Adds a branch (text UTF-16; parent null: a main branch; after: the
  // sibling to insert behind). The new branch, the one that has the name,
  // or null (see BranchAddFlag).
  TreeControlBranch* branch_create(const String& text_wide, TreeControlBranch* parent,
                                   FlagWord<BranchAddFlag> flags, TreeControlBranch* after);
  // The same with 8-bit text (code page 1252).
  TreeControlBranch* branch_add(const char* text8, TreeControlBranch* parent, FlagWord<BranchAddFlag> flags,
                                TreeControlBranch* after);
  TreeControlBranch* branch_find_or_add(TreeControlBranch* parent, const char* text8);
  // The child of parent (a main branch for null) with the name, or null.
  TreeControlBranch* child_find(const String& name_wide, TreeControlBranch* parent) const;
  TreeControlBranch* child_find_narrow(const char* name8, TreeControlBranch* parent) const;
  // The table that holds the branch (the main table for a main branch or
  // null).
  TreeBranchTable* sibling_table_get(const TreeControlBranch* branch);
  bool branch_help_set(const char* path8, const char* text8);
  // By the insertion order of the branch's table.
  bool is_first_child(const TreeControlBranch* branch) const;
  bool is_last_child(const TreeControlBranch* branch) const;
  TreeControlBranch* top_ancestor_get(TreeControlBranch* branch) const;
  // The next branch of the all-branches list (null: the first).
  TreeControlBranch* branch_next_any(TreeControlBranch* branch);
  // The name followed by the suffix.
  String branch_display_text_get(const TreeControlBranch* branch) const;
  // The tree's font with the branch's style and size; false when the
  // tree's own font applies.
  bool branch_font_spec_get(Canvas& canvas, const TreeControlBranch* branch, FontDescriptor& out) const;
  // The branch's font pushed on the canvas, or null (nothing pushed).
  FontData* branch_font_get(Canvas& canvas, const TreeControlBranch* branch) const;
  // The names from the main branch down, joined by the separator; leading
  // 1 puts one separator in front, 2 two.
  String branch_path_build(const TreeControlBranch* branch, int leading) const;
  // The same in code page 1252 ("?" for what it lacks).
  String branch_path_get_narrow(const TreeControlBranch* branch, int leading) const;
  // 0 for the same branch or null; -1 when b follows a in the all-branches
  // list, else 1.
  int branch_order_compare(TreeControlBranch* a, TreeControlBranch* b);
  // New branches named in place.
  bool child_insert_new();
  bool main_insert_new();
  bool sibling_insert_new();
  bool branch_new_and_rename(TreeControlBranch* parent, TreeControlBranch* after, FlagWord<BranchAddFlag> flags);
  // Permissions.
  bool may_delete(const TreeControlBranch* branch) const;
  bool may_insert(const TreeControlBranch* branch) const;
  bool may_rename(const TreeControlBranch* branch) const;
  bool may_move(const TreeControlBranch* branch) const;
  bool may_move_up(const TreeControlBranch* branch) const;
  bool may_move_down(const TreeControlBranch* branch) const;
  // Furling (a locked branch is never furled or unfurled by these).
  bool furl_toggle(TreeControlBranch* branch);
  bool focus_furl_toggle() { return furl_toggle(focus_); }
  void furl(TreeControlBranch* branch);
  void furl_all_below(TreeControlBranch* branch);
  bool unfurl_path(TreeControlBranch* branch);
  void furl_command(TreeControlBranch* branch, FurlCommand code);
  // Flips the alphabetize flag of the branch (the main branches for null).
  void alphabetize_toggle(TreeControlBranch* branch);
  bool alphabetize_main_get() const { return alphabetize_main_; }
  void alphabetize_main_set(bool on);
  bool collapsable_get() const { return collapsable_; }
  void collapsable_set(bool on);
  bool icons_shown_get() const { return show_icons_; }
  void icons_shown_set(bool on);
  double line_gap_get() const { return line_gap_; }
  void line_gap_set(double units);
  void main_gap_set(float units);

  // ======== Removal (tree/tree_remove.cpp) ========
  // Removes the branch with its subtree after the window's, the tree's and
  // the owners' vetoes; the focus moves off it first (next sibling, else
  // previous, else the parent). False for null or a veto.
  bool branch_remove(TreeControlBranch* branch);
 protected:
  // Every branch goes: the rename closed, focus and hover cleared, scrolled
  // to the top.
  void do_clear() override;
 public:

  // ======== Rename in place (controls/rename/tree_rename.cpp) ========
  bool rename_begin(TreeControlBranch* branch, FlagWord<TreeRenameOption> options);
  // Finishes a rename (true without one); false while the name is refused
  // (the editor stays open) or when the call re-entered.
  bool rename_commit(bool cancel);
  // The editor goes without committing.
  void rename_editor_close();
  bool is_renaming() const { return rename_editor_ != nullptr; }
  Control* rename_editor_get() const { return rename_editor_.get(); }

  // ======== Layout and navigation (tree/tree_layout.cpp, tree/tree_navigation.cpp) ========
  // Makes the layout valid on the canvas; false without a canvas, while
  // not displayed or when the font cannot be had. TreeLayoutFlag::NoReveal
  // skips scrolling the focused branch into view.
  bool layout(Canvas* canvas, FlagWord<TreeLayoutFlag> flags);
  // layout on the window's canvas.
  bool layout_ensure();
  void layout_invalidate();
  bool layout_is_valid() const { return tree_state_.has(TreeState::LayoutValid); }
  const TreeMetrics& metrics() const { return metrics_; }
  // The line in window coordinates (moved by the scroll origin); empty when
  // the layout is not valid.
  Rect branch_line_rect_get(TreeControlBranch* branch);
  Rect branch_label_rect_get(TreeControlBranch* branch);
  TreeControlBranch* first_line() { return layout_ensure() ? first_line_ : nullptr; }
  TreeControlBranch* last_line() { return layout_ensure() ? last_line_ : nullptr; }
  TreeControlBranch* first_in_all() { return layout_ensure() ? first_all_ : nullptr; }
  // From the branch (the focused one for null) count lines down (up for a
  // negative count), stopping at the ends; null when it has no line.
  TreeControlBranch* line_step(int count, TreeControlBranch* branch);
  // The last line reachable within the distance of line heights.
  TreeControlBranch* line_step_pixels(int distance, TreeControlBranch* branch);
  TreeControlBranch* page_up_from(TreeControlBranch* branch);
  TreeControlBranch* page_down_from(TreeControlBranch* branch);
  int view_height();
  TreeControlBranch* first_visible_line();
  TreeControlBranch* last_visible_line();
  bool branch_fully_visible(TreeControlBranch* branch);
  TreeControlBranch* last_line_main_get();
  // Display order (needs the layout) or insertion order.
  TreeControlBranch* sibling_next(TreeControlBranch* branch, bool displayed);
  TreeControlBranch* sibling_previous(TreeControlBranch* branch, bool displayed);
  TreeControlBranch* navigate(TreeStep step, FlagWord<TreeStepFlag> flags);
  // The scroll origin: where content point (0, 0) is in window coordinates.
  Point scroll_origin_get() const;
  int vertical_offset_get() const { return v_scroll_; }
  int horizontal_offset_get() const { return h_scroll_; }
  bool vertical_needed() const { return v_needed_; }
  bool horizontal_needed() const { return h_needed_; }
 protected:
  void do_relayout() override;
 public:

  // ======== Focus, deletion and type-ahead (tree/tree_focus.cpp) ========
  TreeControlBranch* focus_get() const { return focus_; }
  TreeControlBranch* hot_get_branch() const { return hot_; }
  void hot_branch_set(TreeControlBranch* branch);
  // The guarded focus change; false while another one runs or when refused.
  bool focus_branch_set(TreeControlBranch* branch, TreeFocusFlags flags, int32_t reason);
  bool focus_move(TreeStep step, TreeFocusFlags flags, int32_t reason);
  // The first branch in list order whose name is the text exactly.
  bool focus_branch_by_text(const char16_t* text, TreeFocusFlags flags, int32_t reason);
  bool focus_branch_by_text_narrow(const char* text8, TreeFocusFlags flags, int32_t reason);
  bool focus_clear();
  bool focus_branch_delete();
  // Asks first for a branch with children ("Delete Branch?"); Cancel is
  // handled (true) with nothing deleted.
  bool focus_branch_delete_ask();
  bool focus_branch_rename(FlagWord<TreeRenameOption> options);
  bool focus_branch_help();
  bool type_ahead(char typed);
  bool focus_text_copy();
  // While a branch of this tree is dragged (its path), whether the target
  // may receive it (null: the main level).
  bool drop_target_allowed(TreeControlBranch* target) const;
  String drag_path;  // UTF-16; the dragged branch's path (leading 1)

  // ======== Drag and drop of branches (tree/tree_drag.cpp) ========
  // With a drag mode, a branch pressed on is dragged out in the tree's
  // clipboard form (moved unless the mode copies); the tree takes such a
  // branch under the branch under the pointer where that one may take it.
  // While a drag is over the tree (or from it) its lines scroll one at a
  // time when the pointer rests on the first or the last visible one.
  uint32_t drag_format() const;
 protected:
  bool accepts_drop() const override;
  bool drag_over(DropEvent& event) override;
  void drag_left() override;
  bool drag_start(Point press, int32_t button) override;
  bool drop(DropEvent& event) override;

 public:
  // ======== Branch streams and the clipboard (tree/tree_stream.cpp) ========
  // One branch record (flags, text, data, children) and a list of them.
  // False when texts are to be enciphered and the user's key cannot be had
  // (nothing is written in the clear then).
  bool branch_record_write(OutputStream& stream, const TreeControlBranch& branch) const;
  bool branches_write(OutputStream& stream, const TreeBranchTable& table) const;
  // The magic, a count of 1 and the branch's record.
  bool branch_write(OutputStream& stream, const TreeControlBranch& branch) const;
  // Reads one level (and everything below) under parent; false at the
  // first damaged field, keeping what was read. first_text receives the
  // name of a level's only branch.
  bool branches_read(Streng& stream, TreeControlBranch* parent, bool skip_data, String* first_text);
  bool focus_copy_to_clipboard(bool cut) { return branch_copy_to_clipboard(focus_, cut); }
  bool branch_copy_to_clipboard(TreeControlBranch* branch, bool cut);
  bool branch_paste(TreeControlBranch* target, FlagWord<TreePasteFlag> flags);
  bool focus_paste(FlagWord<TreePasteFlag> flags) { return branch_paste(focus_, flags); }
  bool clipboard_has_branches();
  bool branch_read(TreeControlBranch* parent, Streng& stream, FlagWord<TreePasteFlag> flags, TreeControlBranch** out);

  // ======== Sibling order and expansion (tree/tree_order.cpp) ========
  bool branch_move_up(TreeControlBranch* branch);
  bool branch_move_down(TreeControlBranch* branch);
  // Furls (unfurls) every branch; unfurling leaves locked branches alone.
  bool all_furl_set(bool furl);
  // The same for a branch and its descendants (the branch itself always).
  void branch_furl_all(bool furl, TreeControlBranch* branch);

  // ======== Paths, hit tests (tree/tree_paths.cpp) ========
  String focus_branch_name_get() const;
  // The focused branch's path (leading 1 with flag 1, 2 with flag 2).
  String branch_path_get(int leading) const;
  TreeControlBranch* path_find(const char16_t* path, FlagWord<TreePathFlag> flags) const;
  TreeControlBranch* path_find_narrow(const char* path8, FlagWord<TreePathFlag> flags) const;
  bool path_select(const char16_t* path, FlagWord<TreePathFlag> flags, int32_t reason);
  bool path_select_narrow(const char* path8, FlagWord<TreePathFlag> flags, int32_t reason);
  bool path_delete(const char16_t* path);
  bool path_is_top_level(const char16_t* path) const;
  // The branch whose line holds the point (canvas coordinates); on_text
  // tells whether the point is at or right of its label.
  TreeControlBranch* branch_at_point(Point point, bool* on_text);
  // Left of a branch's own indentation: the ancestor whose connector line
  // lies under the point.
  TreeControlBranch* connector_at_point(Point point);
  // The furl box of a displayed branch (window coordinates; empty when it
  // has none).
  Rect furl_box_rect_get(TreeControlBranch* branch);
  // ======== The balloon of a clipped branch (tree/tree_balloon.cpp) ========
  // Whether the tree's visible area cuts off a displayed branch's label
  // (scrolled sideways, or too wide); its line then (canvas coordinates).
  bool branch_label_clipped(const TreeControlBranch* branch, Rect* line);

  // ======== Scrolling into view (tree/tree_reveal.cpp) ========
  // Mode 0 the least scroll that shows the line, 1 centred (with as much
  // of its children as fits when it is not the last line).
  bool branch_reveal(TreeControlBranch* branch, int32_t mode, FlagWord<RevealFlag> flags);
  bool focus_reveal(int32_t mode, FlagWord<RevealFlag> flags) { return branch_reveal(focus_, mode, flags); }
  bool focus_reveal_by_flags(FlagWord<TreePathFlag> flags);
  bool branch_and_children_reveal(TreeControlBranch* branch);
  bool horizontal_span_reveal(int x, int width);
  bool row_down();
  bool row_up();
  bool vertical_offset_set(int offset);
  bool horizontal_offset_set(int offset);
  void scroll_right_end();
  void scrollbars_sync();
  bool offsets_reset();

  // ======== Linkage lines and their fade (tree/tree_linkage.cpp) ========
  bool linkage_drawn() const;
  bool linkage_can_fade() const;
  void linkage_mode_set(int32_t hide_mode);
  void linkage_fade_in();
  void linkage_fade_out();
  int32_t linkage_draw_mode = 1;  // 0 never, 1 by the setting TreeDrawLinkage, 2 always
  int32_t linkage_fade_state() const { return fade_state_; }
  uint32_t linkage_fade_start() const { return fade_start_; }
  // The fraction of the linkage colour now (0 background .. 1 text).
  float linkage_fraction_at(uint32_t now);

  // ======== Painting (tree/tree_paint.cpp) ========
  Color furler_fill = Color::none();  // what the furl boxes are blended toward
  float furler_fraction = 0.0f;
  Color furler_frame = Color::none();  // none: the tree's text colour
 protected:
  void paint(Canvas& canvas, const LookState& look) override;
  // The band of the feature buttons is not the tree's to paint: the
  // window's background shows right of the buttons.
  void covered_region_add(Region& region) override;
 public:
  void branches_paint(Canvas& canvas, const LookState& look, const Rect& visible);
  int branch_paint(Canvas& canvas, TreeControlBranch* branch, int parent_line_x, const Rect& visible);

  // ======== Printing (tree/tree_print.cpp; the pages are tools/print/'s) ========
  // Lays the tree out on a print canvas in the font (null: its own): the
  // focus and hover branches, the line gap, the margins and the scrolling
  // are set aside until print_end. The rows are spaced by the factor of a
  // line's height (1: no gap between them). The displayed rows come back in
  // display order, each the top and bottom of its line in content pixels.
  bool print_layout(Canvas& canvas, const FontDescriptor* font, std::vector<std::pair<int, int>>* rows,
                    double line_spacing = 1.0);
  // Paints the content between content_top and content_bottom with the
  // content's row content_top at the point (print canvas pixels).
  void print_rows_paint(Canvas& canvas, int content_top, int content_bottom, Point at);
  // Everything set aside comes back; laid out again for the window.
  void print_end();

  // ======== Feature buttons (tree/tree_feature_buttons.cpp) ========
  ButtonControl* feature_button_add(const char* caption, int32_t command, const char* balloon_text,
                                    FlagWord<FeatureOption> options, Picture* picture);
  bool feature_button_remove(int index);
  void feature_buttons_enable();
  int feature_band_height();
  // A captionless button opening the context menu; the first button of a
  // tree is placed in the corner between the scrollbars.
  ButtonControl* menu_button_add();
  const std::vector<ButtonControl*>& feature_buttons() const { return feature_buttons_; }

 protected:
  bool cursor_for_point(Point point) override;
 public:
  // The branch whose line holds the point right of its indentation, and
  // whether the point is on its furl box.
  TreeControlBranch* branch_hit(Point point, bool* on_furl_box);

  // ======== The statistics report (tree/tree_statistics.cpp) ========
  // The counts of the report; the fill and the show are hooks a class may
  // take over.
  struct TreeStats {
    int64_t branches = 0;
    int64_t roots = 0;
    int64_t visible = -1;  // -1: the tree keeps no visible count
    int32_t depth = 0;     // the deepest level + 1; 0 for an empty tree
    int64_t childless = 0;
    int64_t focus_children = 0;
    int64_t focus_descendants = 0;
  };
  virtual void statistics_fill(TreeStats& stats);
  void statistics_text(const TreeStats& stats, String& out8) const;
  virtual void statistics_show(const String& text8);
  virtual void statistics();

 protected:
  // ======== Metrics (tree/tree_metrics.cpp) ========
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override;
 public:

  // ======== Value and saved state (tree/tree_values.cpp) ========
  // The saved record: magic, flags (0x80000 alphabetized), header length
  // 12, the branch list.
  String state_record_get() const;
  // Reads a record; false when it is damaged (what was read stays). A
  // record too short, of another magic or header is an empty tree.
  bool state_record_set(const String& record, bool warn);
 protected:
  void do_value_get(Var& out) const override;
  bool do_value_is_default() const override;
  bool do_value_reset() override;
  bool do_value_set(const Var& value) override;
  bool do_options_exchange(VarStore& store) override;
  bool do_value_exchange(VarStore& store) override;
 public:
  using Control::value_exchange;

 protected:
  // ---- Hooks of the tree (each does nothing or allows in the base) ----
  // A new branch is about to be set up (BranchAddFlag::Notify).
  virtual void branch_inserting(TreeControlBranch* branch) {}
  // The focus is about to move to the branch; false refuses.
  virtual bool focus_may_change(int32_t reason, TreeControlBranch* branch, TreeFocusFlags flags) { return true; }
  virtual void focus_changed_hook(int32_t reason, TreeControlBranch* old_branch, TreeFocusFlags flags) {}
  // The branch is about to be furled or unfurled.
  virtual void branch_toggling(TreeControlBranch* branch) {}
  // A branch about to be removed; true refuses.
  virtual bool branch_remove_veto(TreeControlBranch* branch) { return false; }
  virtual void branch_removed_hook(const String& path) {}
  // The rename editor closed: scrollbars and look follow.
  virtual void rename_closed();
  // The bytes of a paste read under the target (the base reads them).
  virtual bool paste(TreeControlBranch* target, Streng& stream, FlagWord<TreePasteFlag> flags);

 private:
  friend class TreeRenameEditbox;

  TreeBranchTable main_;
  FlagWord<TreeState> tree_state_;
  FlagWord<TreeRenameOption> rename_options_;
  TreeControlBranch* focus_ = nullptr;
  TreeControlBranch* hot_ = nullptr;
  // The mouse's branches: under the last press, of the last click, and the
  // one a second slow click would rename (tree/tree_input.cpp).
  TreeControlBranch* pressed_ = nullptr;
  bool dragging_ = false;  // a branch of this tree is being dragged
  uint32_t drag_step_time_ = 0;  // when a drag over the tree last scrolled it
  TreeControlBranch* clicked_ = nullptr;
  TreeControlBranch* rename_candidate_ = nullptr;
  // The branch last under the pointer, and the branch whose cut-off label
  // the balloon was last asked with (tree/tree_balloon.cpp).
  TreeControlBranch* balloon_hover_ = nullptr;
  TreeControlBranch* balloon_branch_ = nullptr;
  // A move onto another branch asks for the balloon again when that
  // branch's label is cut off or the balloon shows the label of the branch
  // left.
  void balloon_branch_track(Point point);
  Point rename_point_;
  uint32_t rename_time_ = 0;
  TreeControlBranch* first_line_ = nullptr;
  TreeControlBranch* last_line_ = nullptr;
  TreeControlBranch* first_all_ = nullptr;
  TreeControlBranch* last_all_ = nullptr;
  int h_scroll_ = 0;
  int v_scroll_ = 0;
  double line_gap_ = 0.0;
  float main_gap_ = 0.0f;
  bool alphabetize_main_ = false;
  bool collapsable_ = false;
  bool show_icons_ = true;
  bool renaming_guard_ = false;
  bool rename_focus_gone_ = false;  // the rename ends because the focus left
  bool focus_guard_ = false;
  bool h_needed_ = false;
  bool v_needed_ = false;
  bool corner_button_ = false;  // the first feature button sits between the scrollbars
  int rename_saved_h_scroll_ = 0;
  String rename_original_;  // the name the editor started with
  std::unique_ptr<Control> rename_editor_;
  std::vector<ButtonControl*> feature_buttons_;
  std::vector<std::unique_ptr<ButtonControl>> feature_buttons_owned_;
  TreeMetrics metrics_;
  Canvas* layout_canvas_ = nullptr;  // the canvas of the last layout pass
  // Linkage fade.
  int32_t hide_mode_ = 0;
  int32_t fade_state_ = 1;
  uint32_t fade_start_ = 0;
  float fade_fraction_ = 1.0f;
  bool linkage_was_drawn_ = false;

  // tree/tree_model.cpp
  TreeBranchTable::Entry* entry_of(const TreeControlBranch* branch);
  // Whether the pointer is one of the tree's branches (a walk of them all;
  // asked after notices that may have removed branches).
  bool branch_is_in_tree(const TreeControlBranch* branch) const;
  uint64_t removals_ = 0;  // counts removals, so callers see that branches went
  TreeControlBranch* branch_create_path(const String& path, TreeControlBranch* parent, FlagWord<BranchAddFlag> flags);
  String name_sanitize(const String& text_wide) const;
  // tree/tree_remove.cpp: the pointers into a subtree about to go.
  void branch_pointers_forget(const TreeControlBranch* branch);
  // controls/rename/tree_rename.cpp
  void rename_after_close();
  // The editor lost the focus: the rename ends, committed when the name is
  // taken and cancelled otherwise; the focus stays where it went.
  void rename_focus_lost();
  // tree/tree_linkage.cpp
  void linkage_tick(uint32_t now);
  // tree/tree_input.cpp
  void rename_tick(uint32_t now);
  // tree/tree_drag.cpp
  void drag_tick_start();
  void drag_tick(uint32_t now);
  void click_focus_take();
  bool click_ignored(const MouseEvent& event) const;
  // tree/tree_stream.cpp: one level; top is the level the caller asked for.
  bool branches_read_level(Streng& stream, TreeControlBranch* parent, bool skip_data, String* first_text,
                           bool top);
  // tree/tree_layout.cpp
  void siblings_lay_out(Canvas& canvas, TreeBranchTable& table, int depth, TreeControlBranch* parent,
                        bool visible, int& y);
  void branch_lay_out(Canvas& canvas, TreeControlBranch& branch, int depth, bool visible, int& y);
  void scrollbars_place(Canvas& canvas);
  void feature_buttons_place(const Rect& row, const Rect& corner);
  // tree/tree_focus.cpp
  void focus_changed_notices(int32_t reason, TreeControlBranch* old_branch, TreeFocusFlags flags);
  void branch_invalidate(TreeControlBranch* branch);
  // tree/tree_paint.cpp
  void branch_furler_paint(Canvas& canvas, TreeControlBranch* branch, const Rect& box);
  Color linkage_color_;
  Color tree_text_color_;
  bool paint_linkage_ = false;
  bool paint_printing_ = false;
  // What print_layout set aside.
  struct PrintSaved {
    bool active = false;
    TreeControlBranch* focus = nullptr;
    TreeControlBranch* hot = nullptr;
    double line_gap = 0.0;
    Margins inner_margins;
    FontDescriptor font;
    int h_scroll = 0;
    int v_scroll = 0;
    Rect inner;
  };
  PrintSaved print_saved_;
  bool paint_focus_look_ = false;
  bool paint_pressed_ = false;

 protected:
  // Control's hooks this class answers.
  int window_attach_after(ControlHost* host) override;
  void notice_scrollbar_changed(Scrollbar* bar) override;
  void tick(uint32_t now) override;
  // ======== Mouse and keys (tree/tree_input.cpp) ========
  bool left_press(const MouseEvent& event) override;
  bool left_click(const MouseEvent& event) override;
  bool left_double_click(const MouseEvent& event) override;
  bool middle_click(const MouseEvent& event) override;
  bool right_press(const MouseEvent& event) override;
  bool right_click(const MouseEvent& event) override;
  bool mouse_moved(const MouseEvent& event) override;
  void mouse_leave() override;
  bool vwheel(const MouseEvent& event, double amount) override;
  bool key_down(const KeyEvent& event) override;
  // The balloon over a branch whose label is cut off shows the label.
  bool balloon_request_fill(BalloonRequest& request, Point point) override;
  // ======== Commands (tree/tree_commands.cpp) ========
  bool command_dispatch(int32_t id) override;
  void displayed_after(bool on) override;
  void focus_changed(bool gained) override;
  void enabled_changed(bool enabled) override;
};

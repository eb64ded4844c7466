// DrawerControl: folders shown as tabs above the current folder's page, in
// as many rows as the tabs need, the current folder's row next to the page.
// Each folder's page is a group box of its controls; exactly one folder is
// current. The layout language's drawer statements build one (the form
// builder's door, filled by tools_install).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_control.h"
#include "controls/plain/tw_plain.h"
#include "draw/tw_surface_objects.h"
#include "tools/tw_slide_mode.h"

// The state of a drawer's folder.
enum class DrawerFolderFlag : uint32_t {
  None = 0,
  Dimmed = 0x1,  // the tab's name is drawn dimmed
};
template <>
struct FlagEnumTraits<DrawerFolderFlag> {
  static constexpr bool enabled = true;
};

struct DrawerFolder {
  String name;  // UTF-16: the text on the tab
  String tip;   // UTF-16
  int32_t row = 0;
  int32_t position = 0;  // in its row
  int32_t tab_width = 0;
  Rect tab_rect;
  // The tab's outline (bottom left, top left, top right, bottom right):
  // painted as a path and hit-tested as the same path.
  std::array<Point, 4> shape{};
  Control* remembered_focus = nullptr;
  FlagWord<DrawerFolderFlag> flags;
  Groupbox page;
  int32_t sequence = 0;
};

enum class DrawerSelectFlag : uint32_t {
  None = 0,
  KeepFocus = 0x1,  // the focus does not move into the page
  NoSlide = 0x2,    // the new page shows at once
  Quiet = 0x4,      // no veto and no notices
};
template <>
struct FlagEnumTraits<DrawerSelectFlag> {
  static constexpr bool enabled = true;
};

// The drawer's item events (Control::item_event_query / item_event_notice,
// the folder as the item): a change of folder about to happen (a veto
// refuses it; detail: the new index), done (detail: the old index), and a
// folder moved (detail: its old index).
constexpr int32_t kDrawerEventFolderChanging = 1;
constexpr int32_t kDrawerEventFolderChanged = 2;
constexpr int32_t kDrawerEventFolderMoved = 3;

enum class DrawerFlag : uint32_t {
  None = 0,
  ErrorSound = 0x1,
  SingleRow = 0x2,
  HotTracking = 0x4,
  NoInnerMargin = 0x8,
  NeverShrink = 0x10,
  Draggable = 0x20,
};
template <>
struct FlagEnumTraits<DrawerFlag> {
  static constexpr bool enabled = true;
};

// The ways a new page slides in: from the left (the old page leaves to
// the right) or from the right.
enum class DrawerSlideDirection : int32_t { None = 0, FromLeft = 2, FromRight = 4 };

class DrawerControl : public Control {
 public:
  // The slide takes this long.
  static constexpr uint32_t kSlideMilliseconds = 100;
  // The tick reason of the slide.
  static constexpr uint32_t kTickSlide = 0x2;

  DrawerControl();
  ~DrawerControl() override;

  FlagWord<DrawerFlag> drawer_flags;
  double tab_height_factor = 1.12;
  // Whether a change of folder slides the pages.
  SlideMode slide_mode = SlideMode::BySetting;

  // Appends a folder (the control, when given, takes the focus the first
  // time the folder is made current); answers its index.
  int folder_add_wide(const char16_t* name, const char16_t* tip, Control* control);
  int folder_add(const char* name, const char* tip, Control* control);
  int folder_count() const { return static_cast<int>(folders_.size()); }
  DrawerFolder* folder_at(int index) const;
  // The folder's page arranges its controls with the options; null, with
  // nothing changed, for a folder that does not exist.
  DrawerFolder* page_options_set(int index, FlagWord<ArrangeFlag> options);
  // The page margins become 1.0 on all four sides: folders added after
  // take them, folders added before keep theirs.
  void page_margins_default();
  const Margins& page_margins_get() const { return page_margins_; }
  int current() const { return current_; }
  int rows_get() const { return rows_; }
  int tab_row_height() const { return tab_row_height_; }
  // Adds the control to the folder's page; false for a null control or a
  // folder that does not exist.
  bool page_control_add(int folder, Control* control, FlagWord<LayoutFlag> flags);
  // Makes the folder current; true at once for the current one, false for
  // an index outside the folders or without a window.
  bool select(int index, FlagWord<DrawerSelectFlag> flags);
  bool select_first() { return select(0, DrawerSelectFlag::None); }
  bool select_last() { return select(folder_count() - 1, DrawerSelectFlag::None); }
  bool select_step(int delta);
  bool select_at(Point point);
  // The folder whose tab outline holds the point; -1 none.
  int tab_at(Point point) const;
  // Whether the outline holds the point (the path the tab is painted as).
  static bool shape_contains(const std::array<Point, 4>& shape, Point point);
  // The folder under the pointer with hot tracking; -1 none.
  int hot_folder() const { return hot_; }
  int slant_width() const { return slant_; }
  // Moves a folder to another index and makes it current.
  bool folder_move(int from, int to);
  // The tab layout; false without folders, a window, a rectangle or a font.
  virtual bool calcs();
  // ---- The slide ----
  DrawerSlideDirection slide_direction() const { return slide_direction_; }
  bool slide_running() const { return slide_direction_ != DrawerSlideDirection::None; }

 protected:
  void do_relayout() override;
  void paint(Canvas& canvas, const LookState& look) override;
  // Ctrl+Tab and Ctrl+Shift+Tab in the window step the folders.
  bool page_select_step(int step) override { return select_step(step); }
  // A control on a folder's page is focused after its folder is selected.
  bool focus_routes() const override { return true; }
  bool focus_pass(Control* control) override;
  // The tip texts, one a line.
  void do_text_write(OutputStream& stream) override;
  // The tabs' outline (kept until the tabs are laid out again), the page,
  // and what the current page's shown controls cover.
  void covered_region_add(Region& region) override;

  bool mouse_moved(const MouseEvent& event) override;
  void mouse_leave() override;
  // Something dragged over a tab opens its folder; the drag itself is not
  // taken here.
  bool accepts_drop() const override { return true; }
  bool drag_over(DropEvent& event) override;
  // Sets the hot folder (-1 none), repainting both tabs and showing the
  // folder's tip.
  void hot_set_folder(int index);
  // The painting of the tabs for a derived class that paints its own.
  void tabs_paint(Canvas& canvas);
  int32_t current_row() const { return current_row_; }
  // Adds what the current page's shown controls cover.
  void page_covered_add(Region& region);
  // The margin around the tab area's contents: the window's control
  // margin, none with DrawerFlag::NoInnerMargin.
  int inner_margin_px() const;
  // The height of a row of tabs and the slant of a tab's sides, with the
  // control font (its size in points) pushed on the canvas.
  virtual int tab_row_height_measure(Canvas& canvas, double font_points, int border) const;
  virtual int slant_measure(Canvas& canvas, int border) const;

 private:
  std::vector<std::unique_ptr<DrawerFolder>> folders_;
  int32_t current_ = 0;
  int32_t rows_ = 1;
  int32_t current_row_ = 0;
  int32_t tab_row_height_ = 0;
  int32_t slant_ = 0;
  int32_t next_id_ = 0;
  int32_t hot_ = -1;
  int32_t tip_folder_ = -1;  // the folder whose tip shows
  Margins page_margins_;      // a new folder's page copies them
  Region tab_region_;         // the tabs' outline in window coordinates; none: not built
  DrawerSlideDirection slide_direction_ = DrawerSlideDirection::None;
  uint32_t slide_start_ = 0;
  int32_t slide_from_ = -1;  // the folder whose page slides out
  int32_t slide_at_ = 0;     // how far the new page's controls are moved now (pixels)
  void pages_show();
  void slide_begin(int from, DrawerSlideDirection direction);
  void slide_move_to(int offset);
  int slide_start_offset() const;
  void tab_tip_show(int index);

 protected:
  // Control's hooks this class answers.
  bool left_press(const MouseEvent& event) override;
  bool key_down(const KeyEvent& event) override;
  void tick(uint32_t now) override;
  // Ends a running slide: both pages at rest, the old one hidden.
  void slide_end();
};

// BarDrawer: the folders as one row of bars that scrolls by whole steps
// between a left and a right scroll area when the bars do not fit, keeping
// the current bar in view; a dragged bar lands between two bars.
// A header icon button of a bar drawer and the command it runs.
struct BarDrawerIcon {
  int32_t command = 0;
  std::unique_ptr<ButtonControl> button;
};

// The scroll areas' state.
enum class BarScrollState : int32_t {
  None = 0,
  BackPressed = 2,
  ForwardPressed = 3,
  BackHovered = 10,
  ForwardHovered = 11,
};

class BarDrawer : public DrawerControl {
 public:
  // A held scroll area repeats every 70 ms after a first pause of 260 ms.
  static constexpr uint32_t kRepeatMilliseconds = 70;
  static constexpr uint32_t kFirstRepeatExtra = 190;
  static constexpr uint32_t kTickRepeat = 0x1;

  BarDrawer();
  ~BarDrawer() override;

  // Adds a header icon button at the right end (a stock glyph, its tip)
  // that runs the command; the button.
  ButtonControl* icon_add(int32_t command, int32_t glyph, const char* tip);
  const std::vector<BarDrawerIcon>& icons() const { return icons_; }
  BarScrollState scroll_state() const { return scroll_state_; }
  // Where the drop mark shows (an insertion index; -1 none).
  void drop_mark_set(int index);
  int drop_mark() const { return drop_mark_; }
  int drop_mark_width() const { return drop_mark_width_; }
  int bars_right_limit() const { return right_limit_; }
  // Where the bars, the scroll areas and the icons lie: the tab area less
  // the inner margin.
  const Rect& bar_area() const { return bar_area_; }

  bool is_scrollable() const { return scrollable_; }
  int scroll_offset() const { return scroll_offset_; }
  int scroll_maximum() const { return scroll_maximum_; }
  const Rect& left_area() const { return left_area_; }
  const Rect& right_area() const { return right_area_; }
  // Scrolls one step back (-1) or forward (+1); false when it cannot move.
  bool scroll_step(int direction);
  // Keeps the current bar between the scroll areas.
  void ensure_visible();
  // Where a bar dragged to the point would land: the index after a bar
  // when the point is right of its middle, before it otherwise; left of
  // the first bar 0, right of the last the folder count.
  int drop_index_at(Point point) const;
  // Drops the bar of folder `source` at the insertion index.
  bool bar_drop(int source, int drop_index);
  // While a drag rests on a scroll area, the bars scroll this far
  // (in font units) at most this often.
  static constexpr double kDragScrollUnits = 1.1;
  static constexpr uint32_t kDragScrollMilliseconds = 111;
  static constexpr uint32_t kTickDragScroll = 0x4;

  bool calcs() override;
 protected:
  void paint(Canvas& canvas, const LookState& look) override;
  // The strip of bars is painted across the whole width: the drawer covers
  // its rectangle (and its page's controls theirs).
  void covered_region_add(Region& region) override;

 protected:
  // Twice the inner margin and the font's height at the screen's
  // resolution, times the height factor; the slant a quarter unit.
  int tab_row_height_measure(Canvas& canvas, double font_points, int border) const override;
  int slant_measure(Canvas& canvas, int border) const override;
  bool left_release(const MouseEvent& event) override;
  bool mouse_moved(const MouseEvent& event) override;
  void mouse_leave() override;
  bool vwheel(const MouseEvent& event, double amount) override;
  void tick(uint32_t now) override;
  int window_attach_after(ControlHost* host) override;
  // Reordering by drag (bar_drawer_drag.cpp): the drag of the pressed bar,
  // the drop mark while it is over the bars, the move; any drag scrolls
  // the bars from a scroll area.
  bool drag_start(Point press, int32_t button) override;
  bool drag_over(DropEvent& event) override;
  void drag_left() override;
  bool drop(DropEvent& event) override;
  void displayed_after(bool on) override;

 private:
  std::vector<BarDrawerIcon> icons_;
  BarScrollState scroll_state_ = BarScrollState::None;
  uint32_t next_repeat_ = 0;
  int32_t drop_mark_ = -1;
  int32_t drop_mark_width_ = 2;
  Point last_point_;
  bool scrollable_ = false;
  int32_t scroll_offset_ = 0;
  int32_t scroll_maximum_ = 0;
  int32_t area_width_ = 0;
  Rect left_area_;
  Rect right_area_;
  int32_t right_limit_ = 0;
  int32_t drag_source_ = -1;
  uint32_t next_drag_scroll_ = 0;
  // Scrolls by the font units (at least a pixel) back (-1) or forward.
  bool scroll_units(int direction, double units);
  // Arms a drag of the pressed bar; a drag scroll step on the timer.
  void drag_arm_at(Point point);
  void drag_scroll_tick(uint32_t now);
  // This drawer's own bar drag is running over it.
  bool own_drag(const DropEvent& event) const;
  Rect bar_area_;  // the tab area less the inner margin
  // Places the bars by the scroll offset.
  void bars_place();
  // Places the icon buttons from the right end; answers the bars' right
  // limit.
  int icons_place();
  // The scroll area under the point: -1 back, 1 forward, 0 none.
  int scroll_area_at(Point point) const;
  void scroll_state_set(BarScrollState state);

 protected:
  // Control's hooks this class answers.
  bool left_press(const MouseEvent& event) override;
};

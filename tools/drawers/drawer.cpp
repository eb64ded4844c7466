// DrawerControl: folders, selection (with the window's and the owners'
// vetoes and notices), moving, and the tab layout into rows with each
// tab's outline, the pages' options and margins, and what the tabs and the
// page cover. Painting is in drawer_paint.cpp, input in drawer_input.cpp.
#include <algorithm>
#include <cmath>

#include "controls/host/tw_control_host.h"
#include "controls/layout/tw_interface_units.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_fonts.h"
#include "draw/tw_canvas_units.h"
#include "tools/drawers/tw_drawer.h"

// Keeps a list of folders, each with a tab and a page, and shows the page of the one at current_.
// Selecting or moving a folder changes current_ and then runs calcs, which needs a window, a font
// and a non-empty rectangle to turn text widths into rows, tab rectangles, outlines and the page
// area. The outlines serve both the hit test and the covered region. That region is cached in
// tab_region_, dropped by each completed layout and rebuilt when next asked for.
DrawerControl::DrawerControl() {
  type_set(ControlType::Drawer);
  // The window's background shows around the slanted tabs.
  transparent_set(true);
  page_margins_default();
}

DrawerControl::~DrawerControl() {
  slide_end();
  // The pages live inside the folders, so their link to this owner is cut before folders_ is
  // destroyed.
  for (auto& folder : folders_) folder->page.owner_unlink();
}

int DrawerControl::folder_add_wide(const char16_t* name, const char16_t* tip, Control* control) {
  auto folder = std::make_unique<DrawerFolder>();
  folder->name.assign_wide(name ? name : u"");
  folder->tip.assign_wide(tip ? tip : u"");
  // This control gets the focus when the folder is first selected; later select replaces it with
  // whatever had the focus on the page.
  folder->remembered_focus = control;
  folder->page.inner_margins = page_margins_;
  if (window()) folder->page.window_set(window());
  // Only the current folder's page shows: the first folder added is the
  // current one, so that choosing another later hides it with its controls.
  const int index = folder_count();
  if (index == 0) current_ = 0;
  folder->page.hidden_set(index != current_);
  // The page's address stays good when folders_ grows or is reordered, because each folder is its
  // own heap object.
  subcontrol_add(&folder->page);
  folders_.push_back(std::move(folder));
  arrangement_flag_set(true);
  return folder_count() - 1;
}

int DrawerControl::folder_add(const char* name, const char* tip, Control* control) {
  String wide_name, wide_tip;
  wide_name.assign_widened_cstr(name ? name : "");
  wide_tip.assign_widened_cstr(tip ? tip : "");
  return folder_add_wide(wide_name.w_str(), wide_tip.w_str(), control);
}

// Gives null for an index out of range, so callers use it as their range check too.
DrawerFolder* DrawerControl::folder_at(int index) const {
  return index >= 0 && index < folder_count() ? folders_[static_cast<size_t>(index)].get() : nullptr;
}

DrawerFolder* DrawerControl::page_options_set(int index, FlagWord<ArrangeFlag> options) {
  DrawerFolder* f = folder_at(index);
  if (f) f->page.arrangement = options;
  return f;
}

void DrawerControl::page_margins_default() { page_margins_ = Margins{1.0, 1.0, 1.0, 1.0}; }

bool DrawerControl::page_control_add(int folder, Control* control, FlagWord<LayoutFlag> flags) {
  DrawerFolder* f = folder_at(folder);
  if (!f || !control) return false;
  // The first control has no row before it to break from.
  if (f->page.items.empty()) flags.remove(LayoutFlag::NewRow);
  if (window()) control->window_set(window());
  f->page.control_add(control, flags);
  // The control starts with the same hidden state as its page.
  control->hidden_set(folder != current_);
  return true;
}

void DrawerControl::pages_show() {
  for (int i = 0; i < folder_count(); ++i) folders_[static_cast<size_t>(i)]->page.hidden_set(i != current_);
}

bool DrawerControl::select(int index, FlagWord<DrawerSelectFlag> flags) {
  // Choosing the current folder again succeeds without events, a slide or a focus change.
  if (index == current_ && folder_at(index)) return true;
  DrawerFolder* next = folder_at(index);
  if (!next || !window() || window()->host_is_closing()) return false;
  ControlRef self(this);
  const bool quiet = flags.has(DrawerSelectFlag::Quiet);
  // The window, this control and its owner may refuse the change.
  if (!quiet && (!item_event_query(kDrawerEventFolderChanging, next, index) || !self.alive())) return false;
  // The handlers just asked may have destroyed the drawer or changed its folders, so both are
  // checked again and the folder is fetched anew.
  if (!self.alive() || !folder_at(index)) return false;
  next = folder_at(index);
  window()->host_balloon_hide();
  slide_end();
  const int old_index = current_;
  DrawerFolder* old = folder_at(current_);
  const bool slides = old && !flags.has(DrawerSelectFlag::NoSlide) && is_displayed() && slide_mode_allows(slide_mode);
  if (old) {
    Control* focused = window()->focused_control();
    // The focus is saved before the pages switch, so that coming back to the old folder restores
    // it.
    if (focused && old->page.subtree_contains(focused)) old->remembered_focus = focused;
  }
  current_ = index;
  // With several rows the current row moves next to the page, so the cached outlines are stale
  // even if calcs returns early and does not drop them.
  if (rows_ > 1) tab_region_.release();
  pages_show();
  // A growing number, so a higher sequence means a more recently selected folder.
  next->sequence = ++next_id_;
  calcs();
  if (slides) slide_begin(old_index, index > old_index ? DrawerSlideDirection::FromRight : DrawerSlideDirection::FromLeft);
  // The remembered control is a plain pointer that may have outlived its control, hence the check
  // before use.
  if (!flags.has(DrawerSelectFlag::KeepFocus) && next->remembered_focus && Control::is_alive(next->remembered_focus)) {
    next->remembered_focus->focus_request();
    // True although the drawer is gone, since the selection had already taken place.
    if (!self.alive()) return true;
  }
  invalidate();
  if (!quiet) item_event_notice(kDrawerEventFolderChanged, next, old_index);
  return true;
}

bool DrawerControl::select_step(int delta) {
  const int n = folder_count();
  if (n == 0) return false;
  // The second modulo wraps negative steps: with 4 folders, -1 from folder 0 gives (-1 + 4) % 4 =
  // 3.
  return select(((current_ + delta) % n + n) % n, DrawerSelectFlag::None);
}

int DrawerControl::tab_at(Point point) const {
  for (int i = 0; i < folder_count(); ++i) {
    if (shape_contains(folders_[static_cast<size_t>(i)]->shape, point)) return i;
  }
  return -1;
}

bool DrawerControl::shape_contains(const std::array<Point, 4>& shape, Point point) {
  // Even-odd crossings of a ray to the right, on pixel centres, as a path
  // fill covers them.
  const double px = point.x + 0.5, py = point.y + 0.5;
  bool inside = false;
  for (size_t i = 0, j = shape.size() - 1; i < shape.size(); j = i++) {
    const double xi = shape[i].x, yi = shape[i].y, xj = shape[j].x, yj = shape[j].y;
    // Only edges with ends on different sides of the ray count, which also skips level edges and
    // so keeps the division from being by zero.
    if ((yi > py) != (yj > py) && px < xj + (py - yj) * (xi - xj) / (yi - yj)) inside = !inside;
  }
  return inside;
}

bool DrawerControl::select_at(Point point) {
  const int index = tab_at(point);
  return index >= 0 && select(index, DrawerSelectFlag::None);
}

// The target is the index after removal: moving 1 to 3 in A B C D gives A C D B.
bool DrawerControl::folder_move(int from, int to) {
  if (from == to) return true;
  if (!folder_at(from) || !folder_at(to)) return false;
  // The moved folder must be current first, which makes setting current_ to its new place correct;
  // a refused selection also stops the move.
  if (!select(from, DrawerSelectFlag::None)) return false;
  // The selection may have begun a slide from a folder index that the reordering would make wrong.
  slide_end();
  std::unique_ptr<DrawerFolder> moving = std::move(folders_[static_cast<size_t>(from)]);
  folders_.erase(folders_.begin() + from);
  folders_.insert(folders_.begin() + to, std::move(moving));
  current_ = to;
  calcs();
  invalidate();
  item_event_notice(kDrawerEventFolderMoved, folders_[static_cast<size_t>(to)].get(), from);
  return true;
}

// ---- The tab layout ----

bool DrawerControl::calcs() {
  const Rect& r = rect_get();
  // False means nothing was laid out and the old rectangles stand; BarDrawer::calcs stops on it
  // too.
  if (folders_.empty() || !window() || r.is_empty()) return false;
  Canvas* canvas = window()->host_canvas();
  FontData* font = canvas ? canvas->control_font_push() : nullptr;
  if (!font) return false;
  const int width = r.right - r.left + 1;
  const int border = std::max(1, border_px());
  slant_ = slant_measure(*canvas, border);
  const int padding = font_units_to_pixels(0.6, canvas);
  tab_row_height_ = std::max(1, tab_row_height_measure(*canvas, font->descriptor.size, border));
  int total = 0;
  for (auto& f : folders_) {
    const int text = canvas->text_width_wide(f->name.w_str(), f->name.length_wide());
    // No tab is wider than the drawer, so any tab fits in a row by itself.
    f->tab_width = std::clamp(text + padding + 4 * slant_, 1, width);
    total += f->tab_width;
  }
  canvas->font_pop();

  // Rows: filled in order, each up to its share of the width.
  int rows = drawer_flags.has(DrawerFlag::SingleRow) ? 1 : std::max(1, (total + width - 1) / width);
  const int n = folder_count();
  if (rows == 1 && total > width && !drawer_flags.has(DrawerFlag::NeverShrink)) {
    // One row too narrow: every tab gives up its share of the overflow.
    int overflow = total - width;
    for (int i = 0; i < n; ++i) {
      DrawerFolder& f = *folders_[static_cast<size_t>(i)];
      // Dividing what is left by the tabs left loses no pixel to rounding: an overflow of 10 over
      // 3 tabs takes 3, 3 and 4.
      const int share = overflow / (n - i);
      f.tab_width = std::max(1, f.tab_width - share);
      overflow -= share;
    }
  }
  int row = 0, used = 0, left_total = total;
  // The spare width is shared among the rows: tabs of 900 in a width of 400 need 3 rows, and 400 -
  // 300 / 3 gives a target of 300.
  int target = width - (rows * width - total) / rows;
  for (int i = 0; i < n; ++i) {
    DrawerFolder& f = *folders_[static_cast<size_t>(i)];
    // The test for used keeps a row from ending before it has a tab.
    if (used > 0 && !drawer_flags.has(DrawerFlag::SingleRow) && (used >= target || used + f.tab_width > width)) {
      ++row;
      used = 0;
      const int rows_left = std::max(1, rows - row);
      // The target follows what earlier rows really took: after a first row of 350, the remaining
      // 550 in 2 rows give 400 - 250 / 2 = 275.
      target = width - std::max(0, rows_left * width - left_total) / rows_left;
    }
    f.row = row;
    f.position = used;
    used += f.tab_width;
    left_total -= f.tab_width;
  }
  // Whole tabs may need more rows than first estimated, so the rows actually filled count from
  // here on.
  rows_ = row + 1;
  current_row_ = folder_at(current_) ? folder_at(current_)->row : 0;

  // The current row is drawn last, next to the page; every row spreads its
  // leftover width over its tabs.
  for (int rr = 0; rr < rows_; ++rr) {
    // The rows rotate rather than swap: of 3 rows with row 1 current, row 2 goes to place 1, row 0
    // to the top and row 1 to the bottom.
    const int place = (current_row_ + rows_ - rr - 1) % rows_;
    const int top = r.top + place * tab_row_height_;
    const int inset = place == rows_ - 1 ? 0 : border;
    int row_width = 0, count = 0;
    for (auto& f : folders_) {
      if (f->row == rr) {
        row_width += f->tab_width;
        ++count;
      }
    }
    int leftover = rows_ > 1 ? std::max(0, width - 2 * inset - row_width) : 0;
    int x = r.left + inset;
    for (auto& f : folders_) {
      if (f->row != rr) continue;
      const int share = count > 0 ? leftover / count : 0;
      leftover -= share;
      --count;
      const int w = f->tab_width + share;
      f->tab_rect = Rect(x, top, x + w - 1, top + tab_row_height_ - 1);
      // The sides rise over the slant width; the outline takes in the
      // bottom row of pixels and the right column.
      const int slant = std::min(slant_, std::max(0, (w - 1) / 2));
      // The slant is at most half the tab, so the top corners do not cross: a tab of 5 with a
      // slant of 4 uses 2.
      f->shape = {Point(x, top + tab_row_height_), Point(x + slant, top), Point(x + w - slant, top),
                  Point(x + w, top + tab_row_height_)};
      x += w;
    }
  }
  tab_region_.release();
  const Rect page(r.left, r.top + tab_row_height_ * rows_, r.right, r.bottom);
  // Hidden pages get the rectangle too, so they are in place when selected.
  for (auto& f : folders_) f->page.rect_set(page);
  inner_rect_set(page);
  return true;
}

int DrawerControl::inner_margin_px() const {
  if (drawer_flags.has(DrawerFlag::NoInnerMargin) || !window()) return 0;
  return std::max(0, window()->host_control_margin());
}

int DrawerControl::tab_row_height_measure(Canvas& canvas, double font_points, int border) const {
  return font_units_to_pixels(tab_height_factor, &canvas) + 2 * border;
}

int DrawerControl::slant_measure(Canvas& canvas, int border) const {
  // A font height of 16 and a border of 1 give 1 + 4 = 5 pixels.
  return border + static_cast<int>(std::lround(canvas.control_font_height_get() * 0.25));
}

void DrawerControl::do_relayout() {
  // A running slide is ended before the rectangles change under it.
  slide_end();
  Control::do_relayout();
  calcs();
  pages_show();
}

// ---- What the drawer covers ----

void DrawerControl::covered_region_add(Region& region) {
  if (!is_shown() || folders_.empty()) return;
  if (!tab_region_.get()) {
    // The outlines in window coordinates, built once after each layout.
    Rect origin(0, 0, 0, 0);
    rect_to_window(origin);
    tab_region_.ensure();
    for (auto& f : folders_) {
      if (f->tab_rect.is_empty()) continue;
      POINT outline[4];
      // The outlines are in the drawer's coordinates, so each point is shifted by where its origin
      // lies in the window.
      for (size_t k = 0; k < 4; ++k) outline[k] = POINT{f->shape[k].x + origin.left, f->shape[k].y + origin.top};
      tab_region_.add_polygon(outline, 4, false);
    }
  }
  region.add_region(tab_region_.get());
  region_rect_add(region, inner_rect_get());
  page_covered_add(region);
}

void DrawerControl::page_covered_add(Region& region) {
  if (DrawerFolder* f = folder_at(current_)) {
    for (GroupboxItem& item : f->page.items) {
      // An item may still name a control that has been destroyed, so it is checked before use.
      if (Control::is_alive(item.control) && item.control->is_shown()) covered_region_add_of(*item.control, region);
    }
  }
}

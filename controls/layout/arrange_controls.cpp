// The dialog layout engine: rows, widths, heights and placement.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "controls/control/tw_control.h"
#include "controls/host/tw_control_host.h"
#include "controls/layout/tw_arrange.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// Breaks a list of controls into rows, gives each row its widths and then its height, shares the
// leftover height, and finally assigns the boxes. The passes work on the shared rows_ in a fixed
// order: heights are asked at the final widths, and used_height_ must be complete before the
// leftover is known. A measuring run goes through the same passes but skips the steps that give
// controls a box or change what is shown. The result is the height the rows take with their gaps,
// or -1 when the input cannot be laid out or the window goes away during placement.
constexpr int32_t kArrangeWidthUnset = INT32_MIN;
constexpr int kArrangeGroups = 7;

// One control of a row as the engine works on it.
struct ArrangeEntity {
  Control* control = nullptr;
  FlagWord<LayoutFlag> flags;  // the entry's layout flags as the engine changed them
  int gap_after = 0;   // the horizontal gap that follows it
  int indent = 0;
  int min_width = 0;   // natural width
  int max_width = INT32_MAX;
  // INT32_MIN marks a width that is not decided yet. row_widths tests for it and clamps its
  // computed widths to INT32_MIN + 1 or more, so a result cannot read as undecided.
  int width = kArrangeWidthUnset;
  int height = 0;
  int group = -1;      // width group 0 to 6
  bool keeps_height = true;  // false: it fills its row's height
  bool counted = false;      // took a share of the row's free width
};

// The entities form columns: an unstacked entity heads a column, and the stacked ones directly
// after it hang below it. Every later step finds columns by this order alone.
struct ArrangeRow {
  std::vector<ArrangeEntity> entities;
  SplitterBar* splitter = nullptr;  // a vertical splitter of the row
  int height = 0;
  int gap_below = 0;
  // Gap between the members of a column. It is copied from gap_below when the row closes and stays
  // as it was when NoLastGap or SpreadRows change gap_below afterwards.
  int stack_gap = 0;
  // Set by a single entry with RowAlwaysGrows; it overrides the entries that would block growth.
  bool always_grows = false;
  bool grows = false;
};

bool arrange_is_vertical_scrollbar(Control* c) {
  auto* bar = c->type() == ControlType::Scrollbar ? dynamic_cast<Scrollbar*>(c) : nullptr;
  return bar && bar->is_vertical();
}

SplitterBar* arrange_splitter_of(Control* c) {
  return c->type() == ControlType::Splitter ? dynamic_cast<SplitterBar*>(c) : nullptr;
}

// The running state of step 1 that a break point takes back.
struct ArrangeSwitches {
  // Both switches carry over from entry to entry, and across rows, until an opposite flag turns
  // them back.
  bool no_horizontal_gap = false;
  bool no_vertical_gap = false;
};

// Serves one call of run(): rows_, group_widest_ and used_height_ only accumulate and are not
// reset.
class ArrangeRun {
 public:
  ArrangeRun(ControlHost* window, FlagWord<ArrangeFlag> flags, std::span<const ControlPosition> entries,
             const Rect& rect)
      : window_(window), flags_(flags), entries_(entries), rect_(rect) {
    // Rect edges are inclusive: left 10 and right 109 make a width of 100.
    width_ = rect.right - rect.left + 1;
    gap_ = std::max(0, window->host_gap_get());
    measure_ = flags.has(ArrangeFlag::MeasureOnly);
  }

  int run() {
    rows_build();
    widths_and_heights();
    heights_share();
    return place();
  }

 private:
  ControlHost* window_;
  FlagWord<ArrangeFlag> flags_;
  std::span<const ControlPosition> entries_;
  Rect rect_;
  int width_ = 0;
  int gap_ = 0;
  bool measure_ = false;
  std::vector<std::unique_ptr<ArrangeRow>> rows_;
  // Widest natural width per group over all rows. It is complete after step 1, so a row can match
  // a wider member that stands in a later row.
  int group_widest_[kArrangeGroups] = {0, 0, 0, 0, 0, 0, 0};
  int used_height_ = 0;
  // Space above the first row, set only by SpreadRows; it counts in the returned height.
  int top_offset_ = 0;

  ArrangeRow& row() { return *rows_.back(); }

  // ---- Step 1: rows ----

  void row_close(ArrangeRow& r, bool no_vertical_gap) {
    r.gap_below = no_vertical_gap ? 0 : gap_;
    r.stack_gap = r.gap_below;
  }

  // Walks the entries with a running estimate of the row's width: x sums indents, fixed widths and
  // gaps, and the stretchable controls count as if each were as wide as the widest of them. Width
  // 300, gap 10: a fixed 100 makes x 110, a stretchable 80 gives 80 + 110 = 190 and fits, leaving
  // x at 120. A stretchable 100 then gives 2 * 100 + 120 = 320 and starts a new row.
  void rows_build() {
    rows_.push_back(std::make_unique<ArrangeRow>());
    ArrangeSwitches sw;
    sw.no_horizontal_gap = flags_.has(ArrangeFlag::NoHorizontalGaps);
    sw.no_vertical_gap = flags_.has(ArrangeFlag::NoVerticalGaps);
    const bool never_break = flags_.has(ArrangeFlag::NeverBreak);
    int x = 0;
    int stretch_count = 0;
    int stretch_widest = 0;
    int break_entry = -1;  // the entry index of the row's break point
    size_t break_entities = 0;
    ArrangeSwitches break_switches;
    bool break_mode = false;
    bool first_taken = false;  // a control of this row (or after a splitter) was taken

    const int count = static_cast<int>(entries_.size());
    for (int i = 0; i < count; ++i) {
      Control* c = entries_[i].control;
      // The list ends at the first null control; entries behind it are ignored.
      if (!c) break;
      FlagWord<LayoutFlag> f = entries_[i].flags;
      if (arrange_is_vertical_scrollbar(c)) f.add(LayoutFlag::FixedWidth);
      // Stays on until a row really breaks. If the break point entry itself is skipped as
      // NotAdded, the next entry taken starts the row. The else also keeps the break point from
      // being recorded again on the replay.
      if (break_mode) {
        f.add(LayoutFlag::NewRow);
      } else if (f.has(LayoutFlag::BreakPoint) && !row().entities.empty()) {
        // A break point at the start of a row would break nothing.
        break_entry = i;
        break_entities = row().entities.size();
        // Saved before this entry's own flags touch sw, so the replay applies them to the same
        // state as the first time.
        break_switches = sw;
      }
      // A result of 0 becomes -1, no group. Members count as FixedWidth so that they start from
      // their natural width; row_widths widens them later.
      int group = layout_width_group_of(f) - 1;
      if (group >= 0) f.add(LayoutFlag::FixedWidth);
      if (f.has(LayoutFlag::NoHorizontalGap)) sw.no_horizontal_gap = true;
      // Tested last, so it wins when an entry carries both horizontal flags.
      if (f.has(LayoutFlag::HorizontalGapAgain)) sw.no_horizontal_gap = false;
      // A measuring run leaves the control's hidden state alone but still drops the entry, so that
      // both kinds of run build the same rows.
      if (c->options2_has(ControlOption2::HiddenWhenDisabled) && c->is_disabled()) {
        if (!measure_) c->hidden_set(true);
        f.add(LayoutFlag::NotAdded);
      }
      if (f.has(LayoutFlag::NotAdded) || c->options_has(ControlOption::AlwaysHidden)) {
        // A skipped entry still switches the gaps for what follows, so hiding a control does not
        // change the spacing its flags ask for.
        vertical_switches(f, sw);
        continue;
      }
      c->window_set(window_);
      // The control is checked again after window_set, before its widths are asked.
      if (!Control::is_alive(c)) continue;
      int min = c->natural_width_get();
      int max = c->width_max_get();
      // The first control, and the first after a vertical splitter, has no column to join, so it
      // becomes a head.
      if (!first_taken) {
        f.remove(LayoutFlag::Stacked);
        first_taken = true;
      }
      int indent = 0;
      if (f.has(LayoutFlag::Indent)) {
        // Four percent of the width, cut to whole pixels: 310 gives 12.
        indent = static_cast<int>(width_ * 0.04);
        x += indent;
      }
      // Sits below its neighbour and so adds no width of its own here. NoBreak keeps it with its
      // column; only NewRow can still part them, and Stacked is then removed.
      if (f.has(LayoutFlag::Stacked)) {
        f.add(LayoutFlag::NoBreak);
      } else if (f.has(LayoutFlag::FixedWidth)) {
        x += min;
      } else {
        ++stretch_count;
        stretch_widest = std::max(stretch_widest, min);
      }
      bool row_break = false;
      if (!row().entities.empty() && (f.has(LayoutFlag::NewRow) || (!f.has(LayoutFlag::NoBreak) && !never_break))) {
        // The product is taken in 64 bits, because a large natural width times the count could
        // overflow an int.
        if (!f.has(LayoutFlag::NewRow) && static_cast<int64_t>(stretch_widest) * stretch_count + x > width_) {
          if (break_entry >= 0) {
            // Back to the break point: the row loses what followed it and
            // the break point starts the next row.
            break_mode = true;
            std::vector<ArrangeEntity>& kept = row().entities;
            kept.resize(break_entities);
            for (ArrangeEntity& e : kept) {
              // Without NaturalWidth the entry follows its other flags in row_widths, so it can
              // take up width that the break set free.
              if (e.flags.has(LayoutFlag::BreakDropsNatural)) e.flags.remove(LayoutFlag::NaturalWidth);
            }
            sw = break_switches;
            // The loop's ++i lands on the break point again. x and the stretch counters need no
            // restoring, since the row break that follows resets them.
            i = break_entry - 1;
            break_entry = -1;
            continue;
          }
          // With no break point to return to, the row ends before this entry.
          f.add(LayoutFlag::NewRow);
        }
        if (f.has(LayoutFlag::NewRow)) row_break = true;
      }
      if (row_break) {
        // The entry's own vertical flags are applied only at the end of the loop, so this gap
        // follows the entries of the row being closed. NoVerticalGap on a control thus acts below
        // its own row, not above it.
        row_close(row(), sw.no_vertical_gap);
        rows_.push_back(std::make_unique<ArrangeRow>());
        f.remove(LayoutFlag::Stacked);
        stretch_count = 0;
        stretch_widest = 0;
        break_entry = -1;
        break_mode = false;
        // The estimate restarts with this entry alone, its indent included.
        x = indent;
        if (f.has(LayoutFlag::FixedWidth)) {
          x += min;
        } else {
          stretch_count = 1;
          stretch_widest = min;
        }
      } else {
        f.remove(LayoutFlag::NewRow);
      }
      int gap_after = sw.no_horizontal_gap ? 0 : gap_;
      if (!f.has(LayoutFlag::Stacked)) x += gap_after;
      // As FixedWidth it would get width 0; without the flag, and unless NaturalWidth is set, it
      // shares the free width instead.
      if (min <= 0) {
        min = 0;
        f.remove(LayoutFlag::FixedWidth);
      }
      SplitterBar* splitter = arrange_splitter_of(c);
      // The splitter keeps a fixed width, so it is not among the controls sharing the free width
      // on either side. Resetting first_taken stops the next control from being stacked below it.
      if (splitter && splitter->vertical) {
        if (!measure_) splitter->length = width_;
        f.remove(LayoutFlag::Stacked);
        f.add(LayoutFlag::FixedWidth);
        row().splitter = splitter;
        first_taken = false;
      }
      // RowKeepsHeight on an unstacked entry is tested first in row_height, so it also outweighs a
      // control whose own state asks to fill the row. RowAlwaysGrows still wins over it.
      if (flags_.has(ArrangeFlag::NoRowGrows)) {
        f.remove(LayoutFlag::FillsRowHeight);
        f.add(LayoutFlag::RowKeepsHeight);
      }
      ArrangeEntity e;
      e.control = c;
      e.flags = f;
      e.gap_after = gap_after;
      e.indent = indent;
      e.min_width = min;
      e.max_width = max;
      e.group = group;
      std::vector<ArrangeEntity>& entities = row().entities;
      if (group >= 0) group_widest_[group] = std::max(group_widest_[group], min);
      // The column's head takes the widest natural width in the column, because stacked entries
      // copy the width above them. A fixed head of 60 with a 90 stacked below it makes both 90.
      if (f.has(LayoutFlag::Stacked)) {
        for (auto it = entities.rbegin(); it != entities.rend(); ++it) {
          if (!it->flags.has(LayoutFlag::Stacked)) {
            it->min_width = std::max(it->min_width, min);
            break;
          }
        }
      }
      entities.push_back(e);
      vertical_switches(f, sw);
    }
    row_close(row(), sw.no_vertical_gap);
    // Clears only gap_below; stacked controls in the last row keep their gap.
    if (flags_.has(ArrangeFlag::NoLastGap)) row().gap_below = 0;
  }

  static void vertical_switches(FlagWord<LayoutFlag> f, ArrangeSwitches& sw) {
    if (f.has(LayoutFlag::NoVerticalGap)) sw.no_vertical_gap = true;
    if (f.has(LayoutFlag::VerticalGapAgain)) sw.no_vertical_gap = false;
  }

  // ---- Step 2: widths, then the heights at those widths ----

  static bool stacked(const ArrangeEntity& e) { return e.flags.has(LayoutFlag::Stacked); }

  void widths_and_heights() {
    for (auto& row_ptr : rows_) {
      ArrangeRow& r = *row_ptr;
      // Only the first row can be empty, when no entry was taken, since a new row gets its first
      // entity at once. The later steps skip it too.
      if (r.entities.empty()) continue;
      row_widths(r);
      row_height(r);
      used_height_ += r.gap_below + r.height;
    }
  }

  // Subtracts gaps, indents and decided widths from the row's width and divides the rest among the
  // undecided columns. Width 300, gap 10, a fixed 100 and two unlimited stretchables: 300 - 110 -
  // 10 leaves 180, so each gets 90, and 100 + 10 + 90 + 10 + 90 fills the row.
  void row_widths(ArrangeRow& r) {
    std::vector<ArrangeEntity>& es = r.entities;
    const size_t n = es.size();
    int64_t free = width_;
    int stretchables = static_cast<int>(n);
    int unlimited = 0;
    for (size_t k = 0; k < n; ++k) {
      ArrangeEntity& e = es[k];
      if (e.flags.has(LayoutFlag::RowAlwaysGrows)) r.always_grows = true;
      bool only_stacked_follow = true;
      for (size_t j = k + 1; j < n; ++j) {
        if (!stacked(es[j])) {
          only_stacked_follow = false;
          break;
        }
      }
      // The last column has no neighbour to its right, so its gap would only waste width. Its
      // stacked members do not count as neighbours.
      if (only_stacked_follow) e.gap_after = 0;
      if (stacked(e)) {
        --stretchables;
        continue;
      }
      free -= e.indent + e.gap_after;
      // Unlike FixedWidth, this also keeps the entry out of the unlimited count, so the sharing of
      // leftover width further down passes it by.
      if (e.flags.has(LayoutFlag::NaturalWidth)) {
        e.width = e.min_width;
        free -= e.min_width;
        --stretchables;
        continue;
      }
      if (e.max_width == INT32_MAX) ++unlimited;
      if (e.flags.has(LayoutFlag::FixedWidth)) {
        e.width = e.min_width;
        free -= e.min_width;
        --stretchables;
      }
    }
    // Width groups: members grow toward the widest natural width of their
    // group while the row has room beyond the natural widths still to give.
    if (free > 0) {
      // Sets aside the natural widths of the undecided columns first, so that they are not counted
      // as room for the groups.
      int64_t spare = free;
      for (const ArrangeEntity& e : es) {
        if (!stacked(e) && e.width == kArrangeWidthUnset) spare -= e.min_width;
      }
      if (spare > 0) {
        for (ArrangeEntity& e : es) {
          // A group member without a natural width lost FixedWidth in step 1, so it is still
          // undecided and is left to the stretchable sharing.
          if (e.width == kArrangeWidthUnset || e.group < 0) continue;
          int64_t grow = std::min<int64_t>({int64_t{group_widest_[e.group]} - e.width, spare,
                                            int64_t{e.max_width} - e.width});
          if (grow <= 0) continue;
          e.width += static_cast<int>(grow);
          free -= grow;
        }
      }
    }
    // Every control already has its width: the unlimited ones share what is
    // left (or give back what is missing).
    if (stretchables == 0 && free != 0) {
      for (ArrangeEntity& e : es) {
        if (unlimited <= 0) break;
        if (stacked(e) || e.max_width != INT32_MAX || e.flags.has(LayoutFlag::NaturalWidth)) continue;
        // Dividing by the number still to serve uses up free exactly, also when it is negative:
        // -31 over two controls gives -15 and then -16.
        int64_t share = free / unlimited;
        e.width = static_cast<int>(e.width + share);
        free -= share;
        --unlimited;
      }
    }
    // The stretchables share the free width, before and after a splitter
    // by the splitter's position.
    int64_t space = free;
    int count = stretchables;
    int64_t second_space = 0;
    int second_count = 0;
    size_t splitter_index = n;
    if (r.splitter) {
      for (size_t k = 0; k < n; ++k) {
        if (es[k].control == r.splitter) splitter_index = k;
      }
      int before = 0;
      for (size_t k = 0; k < n; ++k) {
        const ArrangeEntity& e = es[k];
        if (stacked(e) || e.width != kArrangeWidthUnset) continue;
        if (k < splitter_index) ++before;
      }
      // The free width is split, not the whole row: free 200 at fraction 0.25 gives 50 to the
      // columns before the splitter and 150 to those after it.
      space = static_cast<int64_t>(std::floor(static_cast<double>(free) * r.splitter->fraction));
      second_space = free - space;
      second_count = stretchables - before;
      count = before;
    }
    for (size_t k = 0; k < n; ++k) {
      ArrangeEntity& e = es[k];
      // From the splitter on, the second part is handed out; the splitter's own width is already
      // decided.
      if (k == splitter_index) {
        space = second_space;
        count = second_count;
      }
      if (e.width == kArrangeWidthUnset) {
        if (stacked(e)) {
          // The entry above was handled in the previous turn, so its width is final.
          e.width = k > 0 ? es[k - 1].width : 0;
        } else {
          // The division is redone for each column, so remainders and limits pass on to the later
          // ones: 100 over three gives 33, 33 and 34; with a maximum of 20 on the first it gives
          // 20, 40 and 40.
          int64_t w = count <= 0 ? space : std::clamp<int64_t>(space / count, 0, std::max(0, e.max_width));
          e.width = static_cast<int>(std::clamp<int64_t>(w, INT32_MIN + 1, INT32_MAX));
          e.counted = true;
        }
      }
      e.height = e.control->natural_height_get(e.width);
      // Only shares of the free width are deducted; the other widths were taken off free before.
      if (e.counted) {
        --count;
        space -= e.width;
      }
    }
  }

  // Decides whether the row may grow and sets its height to the tallest column. A head of 20 with
  // a stacked 30 and a stack gap of 5 makes 55, which beats a single control of 40 beside it.
  void row_height(ArrangeRow& r) {
    bool blocks = false;
    bool candidate = false;
    for (ArrangeEntity& e : r.entities) {
      FlagWord<LayoutFlag> f = e.flags;
      if (f.has(LayoutFlag::RowKeepsHeight) && !f.has(LayoutFlag::Stacked)) {
        blocks = true;
      } else if (f.has(LayoutFlag::FillsRowHeight) || e.control->state_has(ControlState::FillsRowHeight)) {
        // Kept even when another entry blocks growth: column_fill then still stretches the control
        // to the row's height.
        e.keeps_height = false;
        candidate = true;
      } else if (e.control->type() != ControlType::Text) {
        // A control that neither fills nor is Text holds the row at its height. A text beside a
        // filler lets the row grow; a button without a fill flag or state does not.
        blocks = true;
      }
    }
    r.grows = (candidate && !blocks) || r.always_grows;
    int tallest = 0;
    const size_t n = r.entities.size();
    for (size_t k = 0; k < n; ++k) {
      if (stacked(r.entities[k])) continue;
      int column = r.entities[k].height;
      for (size_t j = k + 1; j < n && stacked(r.entities[j]); ++j) column += r.entities[j].height + r.stack_gap;
      tallest = std::max(tallest, column);
    }
    r.height = tallest;
  }

  // ---- Step 3: the leftover height ----

  void heights_share() {
    int rect_height = rect_.bottom - rect_.top + 1;
    // Negative when the rows need more than the rectangle has. Nothing is shrunk then, and the
    // rows run past the bottom.
    int free = rect_height - used_height_;
    std::vector<ArrangeRow*> growing;
    for (auto& r : rows_) {
      if (!r->entities.empty() && r->grows) growing.push_back(r.get());
    }
    if (free > 0 && !growing.empty()) {
      DivisionStepper stepper;
      stepper.start(free, static_cast<int>(growing.size()));
      for (ArrangeRow* r : growing) {
        if (free <= 0) break;
        int share = std::min(free, stepper.next());
        r->height += share;
        free -= share;
      }
    }
    // Must come before column_fill, which stretches the fillers to the final row heights.
    if (!measure_) splitter_rows_shift(rect_height);
    for (auto& r : rows_) column_fill(*r);
    // Uses only what the growing rows left over. Each row counts for two parts, one on each side:
    // three rows give six parts, placed as one above, two and two between, and one below.
    if (flags_.has(ArrangeFlag::SpreadRows) && free > 0) {
      int count = 0;
      for (auto& r : rows_) {
        if (!r->entities.empty()) ++count;
      }
      if (count > 0) {
        DivisionStepper stepper;
        stepper.start(free, 2 * count);
        top_offset_ = stepper.next();
        ArrangeRow* previous = nullptr;
        for (auto& r : rows_) {
          if (r->entities.empty()) continue;
          if (previous) previous->gap_below += stepper.next();
          r->gap_below += stepper.next();
          previous = r.get();
        }
      }
    }
  }

  // A row made of one horizontal splitter moves the height between the
  // growing rows above and below it by its position.
  void splitter_rows_shift(int rect_height) {
    for (size_t k = 0; k < rows_.size(); ++k) {
      ArrangeRow& r = *rows_[k];
      if (r.entities.size() != 1) continue;
      SplitterBar* bar = arrange_splitter_of(r.entities[0].control);
      if (!bar || bar->vertical) continue;
      bar->length = rect_height;
      std::vector<ArrangeRow*> above;
      std::vector<ArrangeRow*> below;
      for (size_t j = 0; j < rows_.size(); ++j) {
        if (j == k || rows_[j]->entities.empty() || !rows_[j]->grows) continue;
        (j < k ? above : below).push_back(rows_[j].get());
      }
      // Without growing rows on both sides the shift would change the total height instead of
      // moving it.
      if (above.empty() || below.empty()) continue;
      // Fraction 0.5 is neutral. At height 400 and 0.75, d is 100: the rows above gain 100 and
      // those below give up 100.
      int d = static_cast<int>(std::floor(rect_height * (bar->fraction - 0.5)));
      if (d == 0) continue;
      rows_height_spread(above, d);
      rows_height_spread(below, -d);
    }
  }

  // Divides by the rows still to come, so the shares add up to the amount: -10 over three rows
  // gives -3, -3 and -4.
  static void rows_height_spread(const std::vector<ArrangeRow*>& rows, int amount) {
    int left = amount;
    int remaining = static_cast<int>(rows.size());
    for (ArrangeRow* r : rows) {
      int share = left / remaining;
      r->height = std::max(0, r->height + share);
      left -= share;
      --remaining;
    }
  }

  // The fillers of each column take the height their row has beyond the
  // column.
  static void column_fill(ArrangeRow& r) {
    const size_t n = r.entities.size();
    for (size_t k = 0; k < n; ++k) {
      if (stacked(r.entities[k])) continue;
      size_t end = k + 1;
      while (end < n && stacked(r.entities[end])) ++end;
      int column = 0;
      int fillers = 0;
      for (size_t j = k; j < end; ++j) {
        column += r.entities[j].height + (j > k ? r.stack_gap : 0);
        if (!r.entities[j].keeps_height) ++fillers;
      }
      // Row 100, column 30 + 5 + 25 = 60: the 40 left go to the fillers. The column that set the
      // row's height has nothing left unless the row grew.
      int free = r.height - column;
      if (fillers == 0 || free <= 0) continue;
      DivisionStepper stepper;
      stepper.start(free, fillers);
      for (size_t j = k; j < end; ++j) {
        if (!r.entities[j].keeps_height) r.entities[j].height += stepper.next();
      }
    }
  }

  // ---- Step 4: placement ----

  bool button_row_overlaps(const ArrangeRow& r) const {
    // True only for a row made up of buttons without gaps, so that neighbouring borders can share
    // one pixel column.
    if (measure_ || !flags_.has(ArrangeFlag::NoHorizontalGaps) || !setting_bool_get(kSettingBlackControlEdge)) {
      return false;
    }
    for (const ArrangeEntity& e : r.entities) {
      if (e.control->type() != ControlType::Button || e.flags.has(LayoutFlag::HorizontalGapAgain)) {
        return false;
      }
    }
    return true;
  }

  // Works top down with y relative to the rectangle's top. y is advanced in a measuring run too,
  // which is how the height is returned without touching a control.
  int place() {
    int y = top_offset_;
    bool collecting = false;
    std::vector<Control*> buttons;
    std::vector<ControlRef> placed;
    for (auto& row_ptr : rows_) {
      ArrangeRow& r = *row_ptr;
      if (r.entities.empty()) continue;
      bool overlap = button_row_overlaps(r);
      int row_span = 0;
      for (const ArrangeEntity& e : r.entities) {
        if (!stacked(e)) row_span += e.width + e.gap_after;
      }
      int x = rect_.left;
      Rect previous(0, 0, -1, -1);
      bool first_in_row = true;
      for (ArrangeEntity& e : r.entities) {
        Control* c = e.control;
        Rect box;
        if (stacked(e)) {
          // Starts below the box above it, left aligned with it: a bottom of 49 and a stack gap of
          // 5 give a top of 55.
          int top = previous.bottom + 1 + r.stack_gap;
          box = Rect(previous.left, top, previous.left + e.width - 1, top + e.height - 1);
        } else {
          int top = rect_.top + y;
          if (e.flags.has(LayoutFlag::CentreVertically) || c->options_has(ControlOption::LabelText)) {
            // Centres the whole column, not just its head: a column of 20 in a row of 50 starts 15
            // lower, and the stacked members follow.
            top += (r.height - column_height(r, e)) / 2;
          }
          x += e.indent;
          // x stays moved, so the entries after the flagged one shift as well. Width 300 and a row
          // span of 200 move them by 50.
          if (e.flags.has(LayoutFlag::CentreRow)) x += std::max(0, width_ - row_span) / 2;
          box = Rect(x, top, x + e.width - 1, top + e.height - 1);
          // Only the left edge moves: x 50 and width 40 give 49 to 89, and the next x is
          // unaffected.
          if (overlap && !first_in_row) box.left -= 1;
          x += e.width + e.gap_after;
          first_in_row = false;
        }
        previous = box;
        // Stays on for the rest of the list, across rows; only controls of type Button are
        // collected.
        if (e.flags.has(LayoutFlag::ButtonRow)) collecting = true;
        if (measure_) continue;
        placed.emplace_back(c);
        // The calls below may end the control or the window. After each one the window is checked
        // first, because without it the run has to stop, and then the control, which is merely
        // skipped.
        ControlRef ref(c);
        c->rect_set(box);
        if (!ControlHost::host_is_alive(window_)) return -1;
        if (!ref.alive()) continue;
        if (!flags_.has(ArrangeFlag::HiddenStateKept) && !e.flags.has(LayoutFlag::HiddenStateKept)) {
          // A control left without any width is hidden rather than shown as an empty box.
          c->hidden_set(flags_.has(ArrangeFlag::HideAll) || e.width <= 0 || e.flags.has(LayoutFlag::Hide));
          if (!ControlHost::host_is_alive(window_)) return -1;
          if (!ref.alive()) continue;
        }
        if (!flags_.has(ArrangeFlag::NoDisplay)) {
          c->display_set(true);
          if (!ControlHost::host_is_alive(window_)) return -1;
          if (!ref.alive()) continue;
        }
        if (collecting && c->type() == ControlType::Button) buttons.push_back(c);
      }
      y += r.gap_below + r.height;
    }
    if (!measure_ && !buttons.empty()) {
      std::vector<Control*> alive;
      // A button collected earlier may have gone while later controls were placed, and
      // button_row_arrange reads every pointer it is given.
      for (Control* b : buttons) {
        if (Control::is_alive(b)) alive.push_back(b);
      }
      // Runs after placement because it keeps the top and bottom each button already has and
      // changes only the horizontal position and width.
      button_row_arrange('b', rect_, window_, alive);
    }
    return y;
  }

  // Adds up the column as row_height does, but after column_fill, so grown fillers count. The head
  // is found by address and must therefore be an element of r.entities, not a copy.
  static int column_height(const ArrangeRow& r, const ArrangeEntity& head) {
    int column = head.height;
    bool in_column = false;
    for (const ArrangeEntity& e : r.entities) {
      if (&e == &head) {
        in_column = true;
        continue;
      }
      if (!in_column) continue;
      if (!stacked(e)) break;
      column += e.height + r.stack_gap;
    }
    return column;
  }
};

}  // namespace

void ArrangeList::entry_add(Control* control, FlagWord<LayoutFlag> flags) {
  if (control) entries_.emplace_back(control, flags);
}

void ArrangeList::entries_add(std::initializer_list<ControlPosition> entries) {
  for (const ControlPosition& p : entries) {
    if (!p.control) break;
    entries_.push_back(p);
  }
}

int arrange_controls(ControlHost* window, FlagWord<ArrangeFlag> flags, std::span<const ControlPosition> entries,
                     const Rect& rect) {
  if (!window || !window->host_layout_ready() || entries.empty() || !entries.front().control) return -1;
  // Only the width is tested. A rectangle that is too low still works, and the result then tells
  // the height needed.
  if (rect.right - rect.left + 1 < 1) return -1;
  ArrangeRun run(window, flags, entries, rect);
  return run.run();
}

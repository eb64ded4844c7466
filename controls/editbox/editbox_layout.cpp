// The editbox's layout and metrics: its label, its natural sizes, and the
// division of its rectangle among the feature buttons, the two inner
// scrollbars, a leading picture or glyph and the text, whose width becomes
// the text box's wrap width. The label control (TextControl) measures its
// text.
//
// The text area stands inside the frame (the border) and the editbox's
// inner margins; until the caret is built, the caret is not scrolled into
// view here.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/layout/tw_arrange.h"
#include "controls/layout/tw_text_measure.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"

namespace {

// Null while the control has no window, so callers hand a possibly null canvas on to the margin
// and unit conversions.
Canvas* editbox_canvas(const Control* c) { return c->window() ? c->window()->host_canvas() : nullptr; }

// An empty string counts as blank, since the loop never runs. Only these four characters are
// blank: a label holding a no-break space still takes up room.
bool editbox_text_blank(const String& wide) {
  const char16_t* p = wide.w_str();
  for (int i = 0; i < wide.length_wide(); ++i) {
    if (p[i] != u' ' && p[i] != u'\t' && p[i] != u'\r' && p[i] != u'\n') return false;
  }
  return true;
}

// The liveness test must come first, because the options are read through the pointer.
bool editbox_button_usable(const ButtonControl* b) {
  return Control::is_alive(b) && !b->feature_options.has(FeatureOption::Hidden);
}

}  // namespace

// The leading :: picks the free function. A false result means the text box cannot be measured
// now; lines_height_get then falls back on line_height_ensure, and the TextControl sizes on a zero
// text size.
bool Editbox::text_measure_prepare() { return ::text_box_prepare(text_box, *this); }

// ---- Label ----

int Editbox::label_height() {
  if (editbox_text_blank(label)) return 0;
  // The label row is a fifth taller than a text line, rounded down: a line of 16 pixels gives 19.
  return static_cast<int>(line_height_ensure() * 1.2);
}

// Measured once and kept; a negative cache means not yet measured. label_set and font_apply reset
// it, and whatever else changes the label's text or font must do so too. The early zeros are not
// stored, so a later call with a working canvas still measures.
int Editbox::label_width() {
  if (editbox_text_blank(label) || !window()) return 0;
  if (label_width_cache_ >= 0) return label_width_cache_;
  Canvas* canvas = window()->host_canvas();
  if (!canvas || !canvas->hdc) return 0;
  if (!canvas->font_push(font_get(), true)) return 0;
  label_width_cache_ = canvas->text_width_wide(label.w_str(), label.length_wide());
  canvas->font_pop();
  return label_width_cache_;
}

// Fills the caller's rectangle and returns the same reference. The caption comes off the top
// first, then the label takes either the top or the left side. The result may end up empty, which
// layout() tests after taking off the border.
Rect& Editbox::rect_without_label(Rect& r) {
  r = rect_get();
  if (r.is_empty()) return r;
  r.top += caption.height_get(*this);
  if (editbox_text_blank(label)) return r;
  if (edit_options.has(EditOption::LabelOnTop)) {
    r.top += label_height();
  } else {
    r.left += label_width();
  }
  return r;
}

// ---- Feature-button bands ----

bool Editbox::band_used() const {
  if (button_placement != ButtonPlacement::BandBelow && button_placement != ButtonPlacement::BandAbove) return false;
  int count = 0;
  for (ButtonControl* b : feature_buttons) {
    if (editbox_button_usable(b)) ++count;
  }
  // A corner button stands outside the band, so with one the band needs at least two usable
  // buttons.
  return count > (corner_button ? 1 : 0);
}

// The first usable button in the band sets the height for every row; the heights of the others are
// not looked at. With a corner button, the first usable one is passed over, matching the one
// layout() takes out of the band.
int Editbox::band_row_height() {
  int seen = 0;
  for (ButtonControl* b : feature_buttons) {
    if (!editbox_button_usable(b)) continue;
    if (corner_button && seen++ == 0) continue;
    return b->natural_height_get(b->natural_width_get());
  }
  return 0;
}

// ---- Natural sizes ----

int Editbox::lines_height_get(int lines) {
  Canvas* canvas = editbox_canvas(this);
  int line = text_measure_prepare() ? text_box.line_height_get() : line_height_ensure();
  int height = std::max(1, lines) * std::max(0, line);
  // Same condition as for h_size in layout(), so the height asked for includes the bar that
  // layout() will cut off.
  if (is_multi_line() && !edit_options.has(EditOption::LabelLayout) && !text_box.word_wrap) {
    height += horizontal_bar.thickness_get();
  }
  // Only a label on top costs height; one at the side is counted in the natural width. The caption
  // is not included here: do_natural_height_get adds it.
  if (edit_options.has(EditOption::LabelOnTop)) height += label_height();
  height += inner_margins.vertical_get(canvas) + 2 * border_px();
  if (band_used()) height += band_row_height() * std::max(1, band_rows);
  return height;
}

int Editbox::do_natural_width_get() {
  if (!window()) return 30;
  int width = font_units_to_pixels(4.0, editbox_canvas(this));
  if (!edit_options.has(EditOption::LabelOnTop)) width += label_width();
  if (button_placement == ButtonPlacement::RowRight || button_placement == ButtonPlacement::RowLeft) {
    for (ButtonControl* b : feature_buttons) {
      if (editbox_button_usable(b)) width += b->natural_width_get();
    }
  }
  return width;
}

// The width plays no part: the height follows from the line count alone, not from how the text
// wraps.
int Editbox::do_natural_height_get(int width) {
  return lines_height_get(is_multi_line() ? height_lines : 1) + caption.height_get(*this);
}

int TextControl::do_natural_width_get() {
  Canvas* canvas = editbox_canvas(this);
  int width = text_measure_prepare() ? text_box_unwrapped_width(text_box) : 0;
  return width + inner_margins.horizontal_get(canvas) + 2 * border_px();
}

// From two height_lines on, the editbox's line count decides. Below that the text itself is
// measured, on one line or wrapped at the given width.
int TextControl::do_natural_height_get(int width) {
  if (height_lines >= 2) return Editbox::do_natural_height_get(width);
  Canvas* canvas = editbox_canvas(this);
  if (!text_measure_prepare()) return 0;
  if (text_options & kTextSingleLine) {
    return text_box_lines_height(text_box, 0) + inner_margins.vertical_get(canvas) + 2 * border_px();
  }
  if (!state_has(ControlState::FillsRowHeight) && width > 0) {
    // The text stands inside the margins, so they add to its height (else
    // the last line's descenders fall outside the text rectangle).
    int text_width = width - inner_margins.horizontal_get(canvas) - 2 * border_px();
    // With a width of 200, side margins of 4 together and a border of 1, the text wraps at 194.
    // The floor of 1 keeps a control narrower than its margins from passing zero or a negative
    // width.
    return text_box_lines_height(text_box, std::max(1, text_width)) + inner_margins.vertical_get(canvas) +
           2 * border_px();
  }
  // No height of its own: the width is not known yet, or the control has the FillsRowHeight state.
  return 0;
}

// ---- Layout ----

bool Editbox::layout() {
  // Returns false without a window, with no room inside the border, or when the editbox is
  // destroyed on the way. Space is cut from the outside in: buttons, then scrollbars, then
  // margins, then the leading picture or glyph, and the text gets what is left.
  if (!window()) return false;
  Canvas* canvas = editbox_canvas(this);
  Rect content;
  rect_without_label(content);
  content.deflate(border_px());
  if (content.is_empty()) return false;
  // Placing or showing a part can end this editbox's life. After such a call alive() is asked, and
  // on false the method must return without touching a member.
  ControlRef self(this);
  text_measure_prepare();
  const Rect margin_px = inner_margins.pixels_get(canvas);

  // The buttons in a row beside the text take their natural widths; a band
  // takes the height of its rows.
  std::vector<ButtonControl*> buttons;
  for (ButtonControl* b : feature_buttons) {
    if (editbox_button_usable(b)) buttons.push_back(b);
  }
  const bool in_row = button_placement == ButtonPlacement::RowRight || button_placement == ButtonPlacement::RowLeft;
  const bool in_band = button_placement == ButtonPlacement::BandBelow || button_placement == ButtonPlacement::BandAbove;
  int row_width = 0;
  // A corner button arrangement takes no width from the text.
  if (in_row && !corner_button) {
    for (ButtonControl* b : buttons) row_width += b->natural_width_get();
  }
  int band_height = in_band && band_used() ? band_row_height() * std::max(1, band_rows) : 0;

  // The scrollbars.
  int h_size = is_multi_line() && !edit_options.has(EditOption::LabelLayout) && !text_box.word_wrap
                   ? horizontal_bar.thickness_get()
                   : 0;
  int v_size = 0;
  if (is_multi_line() && type() != ControlType::Text && text_box.canvas) {
    int line = std::max(1, text_box.line_height_get());
    // Rectangles include their right and bottom edges, hence the + 1: left 10 and right 109 are
    // 100 pixels.
    int area_width = content.right - content.left + 1 - row_width - margin_px.left - margin_px.right;
    int area_height = content.bottom - content.top + 1 - band_height - h_size - margin_px.top - margin_px.bottom;
    int fit = std::max(1, area_height / line);
    // With 50 pixels of height and lines of 16, three lines fit; a text 64 pixels high has four,
    // so the bar appears. The text is measured at the width without the bar, so showing the bar
    // cannot change the decision.
    if (text_box_lines_height(text_box, std::max(1, area_width)) / line > fit) v_size = vertical_bar.thickness_get();
  }
  // The square where the two bars meet; it has no width or no height when either bar is missing.
  corner_rect = Rect(content.right - v_size + 1, content.bottom - h_size + 1, content.right, content.bottom);

  Rect area = content;
  int inside_width = 0;  // icon buttons drawn inside the frame
  // Right before left marks an empty rectangle: no corner button has been placed so far.
  Rect corner_button_rect(0, 0, -1, -1);
  if (in_row) {
    if (corner_button) {
      if (!buttons.empty()) {
        Rect box = corner_rect;
        // The box grows left along the horizontal bar, or else up along the vertical one. With
        // h_size 17, v_size 0 and a right edge of 109, the corner starts at 110 and the box covers
        // 93 to 109.
        if (h_size > 0) {
          box.left -= vertical_bar.thickness_get();
        } else {
          box.top -= horizontal_bar.thickness_get();
        }
        corner_button_rect = box;
      }
    } else {
      bool first_inside = true;
      for (ButtonControl* b : buttons) {
        int w = b->natural_width_get();
        Rect box;
        if (button_placement == ButtonPlacement::RowRight) {
          // Buttons are dealt from the outer edge inwards, so the first in the list stands
          // outermost. With the area ending at 199, a button of 20 takes 180 to 199 and the area
          // then ends at 179.
          box = Rect(area.right - w + 1, content.top, area.right, content.bottom);
          area.right -= w;
        } else {
          box = Rect(area.left, content.top, area.left + w - 1, content.bottom);
          area.left += w;
        }
        if (b->feature_options.has(FeatureOption::InsideFrame)) {
          int g = margin_px.top;
          box.top += g;
          box.bottom -= g;
          inside_width += w;
          if (first_inside) {
            int shift = button_placement == ButtonPlacement::RowRight ? -margin_px.right : margin_px.left;
            box.offset(shift, 0);
            inside_width += std::abs(shift);
            first_inside = false;
          }
        }
        if (is_displayed() && !b->is_displayed()) b->display_set(true);
        if (!self.alive()) return false;
        b->rect_set(box);
        if (!self.alive()) return false;
      }
    }
  } else if (in_band) {
    // A copy, because the corner button is erased from it while buttons.front() must still name
    // that button below.
    std::vector<ButtonControl*> band = buttons;
    if (corner_button && !band.empty()) {
      Rect box = corner_rect;
      if (h_size == 0) {
        box.top -= horizontal_bar.thickness_get();
      } else if (v_size == 0) {
        box.left -= vertical_bar.thickness_get();
      }
      if (band.size() > 1) box.offset(0, -band_height);
      corner_button_rect = box;
      band.erase(band.begin());
    }
    if (!band.empty()) {
      Rect band_rect = area;
      if (button_placement == ButtonPlacement::BandBelow) {
        // An area from 0 to 99 with a band of 20 gives the band 80 to 99 and leaves the area 0 to
        // 79.
        band_rect.top = area.bottom - band_height + 1;
        area.bottom = band_rect.top - 1;
      } else {
        band_rect.bottom = area.top + band_height - 1;
        area.top = band_rect.bottom + 1;
      }
      std::vector<ControlPosition> entries;
      for (ButtonControl* b : band) {
        // Fixed widths without gaps; a button with a row of its own starts
        // one, the others never break the row.
        FlagWord<LayoutFlag> flags = LayoutFlag::FixedWidth | LayoutFlag::NoHorizontalGap | LayoutFlag::NoVerticalGap;
        flags.add(b->feature_options.has(FeatureOption::OwnRow) ? LayoutFlag::NewRow : LayoutFlag::NoBreak);
        if (b->feature_options.has(FeatureOption::NaturalWidth)) flags.add(LayoutFlag::NaturalWidth);
        entries.emplace_back(b, flags);
      }
      arrange_controls(window(), ArrangeFlag::NoHorizontalGaps | ArrangeFlag::NoVerticalGaps |
                                     ArrangeFlag::HiddenStateKept,
                       entries, band_rect);
      if (!self.alive()) return false;
    }
  }
  if (!corner_button_rect.is_empty() && !buttons.empty()) {
    ButtonControl* b = buttons.front();
    if (is_displayed() && !b->is_displayed()) b->display_set(true);
    if (!self.alive()) return false;
    b->rect_set(corner_button_rect);
    if (!self.alive()) return false;
  }
  for (ButtonControl* b : feature_buttons) {
    if (Control::is_alive(b) && b->feature_options.has(FeatureOption::Hidden)) b->hidden_set(true);
  }

  // The scrollbars along the bottom and the right of the text.
  Rect h_rect(area.left, area.bottom - h_size + 1, area.right - v_size, area.bottom);
  // A corner button grown leftwards takes the end of the horizontal bar.
  if (!corner_button_rect.is_empty() && corner_button_rect.bottom >= h_rect.top) {
    h_rect.right = std::min(h_rect.right, corner_button_rect.left - 1);
  }
  int v_bottom = corner_button_rect.is_empty() ? area.bottom - h_size : corner_button_rect.top - 1;
  // Both bar rectangles are worked out before the area shrinks by the bars, as they are measured
  // from its outer edges.
  Rect v_rect(area.right - v_size + 1, area.top, area.right, v_bottom);
  area.right -= v_size;
  area.bottom -= h_size;
  Rect text_area(area.left + margin_px.left, area.top + margin_px.top, area.right - margin_px.right,
                 area.bottom - margin_px.bottom);

  frame_rect = text_area;
  // Widens the frame again over the buttons that stand inside it. With content ending at 199, one
  // button of 20 and a margin of 3, the text area ends at 176; adding 23 brings the frame back to
  // 199.
  if (button_placement == ButtonPlacement::RowRight) {
    frame_rect.right += inside_width;
  } else if (button_placement == ButtonPlacement::RowLeft) {
    frame_rect.left -= inside_width;
  }
  inner_rect_set(frame_rect);

  text_rect = text_area;
  Rect text_margins = text_box.margins.pixels_get(canvas);
  text_rect.left += text_margins.left;
  text_rect.top += text_margins.top;
  text_rect.right -= text_margins.right;
  text_rect.bottom -= text_margins.bottom;
  int h = line_height_ensure();
  leading_rect = Rect(0, 0, -1, -1);
  // A picture wins over a glyph. For a line height of 20 the picture gets a 20 pixel square and
  // the text starts 24 further in; the glyph's square shrinks by 2 on each side and the text moves
  // by 20.
  if (leading_picture) {
    leading_rect = Rect(text_rect.left, text_rect.top, text_rect.left + h - 1, text_rect.top + h - 1);
    text_rect.left += static_cast<int>(1.2 * h);
  } else if (leading_glyph != 0) {
    leading_rect = Rect(text_rect.left, text_rect.top, text_rect.left + h - 1, text_rect.top + h - 1);
    int inset = h / 10;
    leading_rect.deflate(inset);
    text_rect.left += h;
  }
  // Set last, when scrollbar, margins and leading square are all off the width, since this is the
  // width the text wraps at.
  text_box.wrap_width_set(std::max(0, text_rect.right - text_rect.left + 1));
  text_box.box_height = std::max(0, text_rect.bottom - text_rect.top + 1);

  // A short field gets the compact scrollbar: small arrows under four
  // lines, none under three.
  if (v_size > 0) {
    int line = std::max(1, text_box.canvas ? text_box.line_height_get() : h);
    // The inner max keeps the upper bound at 1 or more, as std::clamp requires an upper bound not
    // below the lower one.
    int fit = std::clamp((text_rect.bottom - text_rect.top + 1) / line, 1, std::max(1, text_box.line_limit));
    FlagWord<ScrollbarFlag> before = vertical_bar.flags;
    // Two lines set both flags, three set only SmallArrows, four or more set neither. The bar is
    // laid out again only if a flag changed.
    vertical_bar.flags.set(ScrollbarFlag::NoArrows, fit < 3);
    vertical_bar.flags.set(ScrollbarFlag::SmallArrows, fit < 4);
    if (!(before == vertical_bar.flags)) vertical_bar.relayout();
  }
  // Stored before the bars are placed or shown, because displayed_after reads these two to decide
  // which bars to switch off.
  vertical_bar_used = v_size > 0;
  horizontal_bar_used = h_size > 0;
  vertical_bar.rect_set(vertical_bar_used ? v_rect : Rect());
  if (!self.alive()) return false;
  horizontal_bar.rect_set(horizontal_bar_used ? h_rect : Rect());
  if (!self.alive()) return false;
  if (is_displayed()) {
    for (Scrollbar* bar : {&vertical_bar, &horizontal_bar}) {
      bool used = bar == &vertical_bar ? vertical_bar_used : horizontal_bar_used;
      bar->display_set(used);
      if (!self.alive()) return false;
    }
    if (text_box.canvas) {
      int lines = text_box.line_count_get();
      int fit = std::max(1, text_box.box_height / std::max(1, text_box.line_height_get()));
      vertical_bar.minimum = 0;
      // The vertical bar counts lines, the horizontal one pixels. Ten lines with room for four
      // give a maximum of 9 and a page of 4.
      vertical_bar.maximum = std::max(0, lines - 1);
      vertical_bar.page = fit;
      int text_width = text_rect.right - text_rect.left + 1;
      horizontal_bar.minimum = 0;
      horizontal_bar.maximum = std::max(0, text_box.width_max_get() - 1);
      horizontal_bar.page = std::max(1, text_width);
    }
  }
  return true;
}

// Takes the text's offset within the frame as layout() left it and applies it to the current inner
// rectangle. With the frame at 4, the text at 28 and the inner rectangle at 5, the text starts at
// 29.
Point Editbox::text_origin() const {
  // Before the first layout both rectangles are all zero and the text
  // starts at the inner rectangle's corner.
  const Rect& inner = inner_rect_get();
  return Point(inner.left + text_rect.left - frame_rect.left, inner.top + text_rect.top - frame_rect.top);
}

void Editbox::label_set(const char16_t* text) {
  label.assign_wide(text ? text : u"");
  // Dropped before the early return, so that a label changed while the editbox is hidden is
  // measured afresh later.
  label_width_cache_ = -1;
  if (!is_displayed() || !has_rect()) return;
  ControlRef self(this);
  relayout();
  if (!self.alive()) return;
  invalidate();
  // The label also counts in the natural sizes, so fitting the parts into the present rectangle is
  // not enough.
  layout_request();
}

void Editbox::do_relayout() {
  Control::do_relayout();
  layout();
}

void Editbox::font_apply(bool from_fit) {
  ControlRef self(this);
  Control::font_apply(from_fit);
  if (!self.alive()) return;
  // The label is measured in the control's font, so its old width no longer holds. The base class
  // runs first, and font_get is asked only afterwards.
  label_width_cache_ = -1;
  text_box.font_set(font_get());
  if (is_displayed() && has_rect()) relayout();
}

void Editbox::displayed_after(bool on) {
  ControlRef self(this);
  Control::displayed_after(on);
  if (!self.alive() || !on) return;
  // The root switched every part on; the scrollbars stay off while the
  // text does not need them.
  if (!vertical_bar_used) vertical_bar.display_set(false);
  // Switching off the first bar may already have destroyed the editbox, hence the test before each
  // further step.
  if (self.alive() && !horizontal_bar_used) horizontal_bar.display_set(false);
  if (self.alive()) feature_buttons_enable();
}

void Editbox::enabled_changed(bool enabled) {
  ControlRef self(this);
  // The root gave every part the new state; enabled again, the feature
  // buttons take theirs from their options.
  Control::enabled_changed(enabled);
  if (self.alive() && enabled) feature_buttons_enable();
}

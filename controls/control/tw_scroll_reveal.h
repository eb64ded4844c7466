// The arithmetic of scrolling something into view, shared by the controls
// that scroll (lists, editboxes, tables, trees, scrolling group boxes): the
// first visible item that shows an item, the offset that shows a span, and
// the easing of a group box's slide.
#pragma once

// How an item is brought into view.
enum class RevealMode : int {
  Least = 0,   // keep the view where it is when the item shows, else the smallest move
  Centre = 1,  // the item in the middle
  Top = 2,     // the item as high as possible
  Bottom = 3,  // the item as low as possible
};

// The first visible item of a list of `count` items showing `visible` at
// once, so that `index` shows (clamped to 0 .. count - visible, and so that
// the item stays in view).
int reveal_first_item(int index, int first, int visible, int count, RevealMode mode);

// The offset of a view `view` wide (or high) that shows the span [x, x +
// width): unchanged when the span shows; the span's start when it lies
// before the view; otherwise its end at the view's end, as far as the
// view's width lets the start stay in view.
int reveal_span_offset(int x, int width, int offset, int view);

// A table column at l (in the total width of the columns) with width c and
// gap g: its left edge always shows, and as much of its width (and gap) as
// the view holds.
int reveal_column_offset(int l, int c, int g, int offset, int view);

// The horizontal offset of a single-line text that shows position x in a
// view w wide: within x - w .. x, at most widest - w, at least 0.
int reveal_text_offset(int x, int offset, int view, int widest);

// A group box's slide: progress t (0 .. 1) eased (slow at both ends).
double slide_eased(double t);

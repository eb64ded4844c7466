// DocumentViewControl: shows a laid-out document (a Rendition, the drawing
// list of draw/tw_drawing_list.h) in a view with a vertical scrollbar,
// draws coloured highlight rectangles under the text (search hits, one of
// them the current one), lets the user select text in three modes and copy
// it, and hit-tests the document's links: a click on one is reported to
// the control's owner (the link_clicked hook, whose default offers it to the
// control, its owners and its window as kDocumentViewLinkClicked).
//
// Use: document_set(&rendition), links_set(areas) with the rectangles of
// each link in document units (the owner's link index with each), then
// highlights_set for search hits; rect_reveal scrolls a rectangle into
// view.
//
// Document units are twips (1440 to the inch): the view shows them at the
// window's resolution times its zoom, so a document laid out in twips for
// the view's width in units (view width x scale_x) fills it at any zoom.
// The zoom follows the control's font-size step (its "Font size" classes).
// Scroll positions and offsets are pixels; everything given in or taken
// from the document (links, highlights, revealed rectangles, the selection)
// is in document units.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "controls/control/tw_control.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "core/tw_geometry.h"
#include "core/tw_string.h"
#include "draw/tw_bitmap.h"
#include "draw/tw_drawing_list.h"

// The item event a link click reports; the item is the link's index (int).
constexpr int32_t kDocumentViewLinkClicked = 0x44560001;
// Document units per inch (twips) and per point.
constexpr int32_t kDocumentUnitsPerInch = 1440;
constexpr double kDocumentUnitsPerPoint = kDocumentUnitsPerInch / 72.0;

// How a drag selects: runs of characters, whole lines, or a rectangle.
enum class DocumentSelectionMode : int32_t {
  Character = 0,
  Block = 1,
  Rectangle = 2,
};

// Where a selection stands: none, being dragged, or finished.
enum class DocumentSelecting : int32_t {
  None = 0,
  Dragging = 1,
  Finished = 256,
};

class DocumentViewControl : public Control {
 public:
  // A highlight: a rectangle in document units and its colour kind (0..7).
  struct Highlight {
    Rect rect;
    int32_t kind = 0;
  };
  // A link's area: a rectangle in document units and the owner's index of
  // the link.
  struct LinkArea {
    Rect rect;
    int32_t link = 0;
  };

  Scrollbar scrollbar;

  DocumentViewControl();
  DocumentViewControl(const DocumentViewControl& other);

  // ---- The document ----
  // Shows a document (not owned; null shows nothing) on a background
  // colour (0x00BBGGRR; white unless given); the view goes to the top,
  // the document is drawn from the top, and links, highlights and the
  // selection are dropped.
  void document_set(const Rendition* document, uint32_t background = 0xFFFFFF);
  const Rendition* document() const { return document_; }
  // The document's height in pixels at the present scale (0 without one).
  int32_t document_height() const;
  void links_set(std::vector<LinkArea> links);
  // The owner's index of the link under a point of the window; -1 none.
  int32_t link_at(Point window_point) const;
  // A point of the window in document units.
  Point document_point(Point window_point) const;
  // A rectangle of the document in the canvas coordinates of the view's
  // rectangle, as the view shows it now.
  Rect document_rect_to_canvas(const Rect& document_rect) const;
  // Lowers the document in the view by so many pixels (a short document
  // centred or put at the bottom); 0 draws it from the top.
  void document_offset_set(int32_t y);
  int32_t document_offset() const { return offset_y_; }

  // ---- Scrolling ----
  int32_t scroll_position() const { return scroll_; }
  // Scrolls so that document row y is at the top (clamped to the range).
  void scroll_to(int32_t y);
  void scroll_to_end();
  // Scrolls the least so that the rectangle (document units) comes into
  // view; nothing without a document.
  void rect_reveal(const Rect& rect);
  // The height of the view in pixels.
  int32_t visible_height() const;

  // ---- Zoom and scale ----
  // The zoom (1: the document at its own size); the scales follow it and
  // the document row at the top stays there. Kept within 0.1 .. 10.
  void zoom_set(double zoom);
  double zoom() const { return zoom_; }
  // Document units per pixel across and down (the window's resolution at
  // the zoom; 1 before the view has a window).
  double scale_x() const { return scale_x_; }
  double scale_y() const { return scale_y_; }

  // ---- Highlights ----
  void highlights_set(std::vector<Highlight> highlights, int32_t current);
  const std::vector<Highlight>& highlights() const { return highlights_; }
  void current_highlight_set(int32_t current);
  int32_t current_highlight() const { return current_highlight_; }
  // The colour of a kind; the current highlight and the selection are red.
  static Color highlight_color(int32_t kind);

  // ---- Selection ----
  DocumentSelectionMode selection_mode() const { return static_cast<DocumentSelectionMode>(mode_); }
  // Changing the mode clears the selection.
  void selection_mode_set(DocumentSelectionMode mode);
  // The mode's value for a menu's radio items to bind (the mode's numbers);
  // the menu then sends CommandId::SelectionMode, which clears the
  // selection.
  int32_t* selection_mode_binding() { return &mode_; }
  DocumentSelecting selecting() const { return selecting_; }
  void select_all();
  void selection_clear();
  // The selected text (lines separated by CR LF); empty without one.
  String selection_text() const;
  // Puts the selected text on the clipboard; false without a finished
  // selection.
  bool copy();

 protected:
  // A click on a link; the default offers the link's index to the control,
  // its owners and its window as an item event.
  virtual void link_clicked(int32_t link);

  void subcontrols_register() override;
  int window_attach_after(ControlHost* host) override;
  void do_relayout() override;
  void paint(Canvas& canvas, const LookState& look) override;
  bool left_press(const MouseEvent& event) override;
  bool left_release(const MouseEvent& event) override;
  bool left_click(const MouseEvent& event) override;
  bool left_double_click(const MouseEvent& event) override;
  bool mouse_moved(const MouseEvent& event) override;
  bool key_down(const KeyEvent& event) override;
  bool cursor_for_point(Point point) override;
  bool vwheel(const MouseEvent& event, double amount) override;
  void tick(uint32_t now) override;
  // The zoom follows the font-size step.
  void size_class_changed() override;
  void notice_scrollbar_changed(Scrollbar* bar) override;
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;

 private:
  Rect view_rect() const;
  // The scales from the window's resolution and the zoom.
  void scales_update();
  // A rectangle of the document in pixels of the view, its origin at the
  // document's top left.
  Rect document_to_pixels(const Rect& document_rect) const;
  // Every change to what the view shows: the cached picture is stale.
  void redraw();
  // Where the document's origin lies in the window.
  Point document_origin(const Rect& view) const { return Point(view.left, view.top - scroll_ + offset_y_); }
  // The document position (run and character) at a document point: the
  // run on the point's line nearest it; false when the document has no run.
  bool position_at(Point document_point, bool after, DrawingPosition* out) const;
  // The x of a position's character edge in document units.
  int32_t position_x(DrawingPosition position) const;
  void drag_finish();
  void drag_to(Point window_point);
  void selection_paint(Canvas& canvas, const Rect& view);
  // Selection bounds ordered (anchor first in the document).
  void ordered(DrawingPosition* first, DrawingPosition* last) const;

  const Rendition* document_ = nullptr;
  uint32_t background_ = 0xFFFFFF;
  std::vector<LinkArea> links_;
  std::vector<Highlight> highlights_;
  int32_t current_highlight_ = -1;
  int32_t scroll_ = 0;
  int32_t offset_y_ = 0;
  int32_t mode_ = 0;  // a DocumentSelectionMode; the menu's radio items set it
  DocumentSelecting selecting_ = DocumentSelecting::None;
  Point anchor_{INT_MAX, INT_MAX};  // Block and Rectangle: column and line
  Point end_{INT_MAX, INT_MAX};
  DrawingPosition char_anchor_;
  DrawingPosition char_end_;
  uint32_t press_tick_ = 0;
  Point press_point_;
  Point last_mouse_;
  double zoom_ = 1.0;
  double scale_x_ = 1.0;
  double scale_y_ = 1.0;
  // The view as last painted, drawn again while nothing it shows changed.
  Bitmap cached_;
  Rect cached_rect_;
  bool cached_valid_ = false;
};

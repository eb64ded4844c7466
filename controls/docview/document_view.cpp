// The document view: its document, links, highlights, scrolling, layout,
// the menu and its commands.
#include <algorithm>
#include <cmath>

#include "controls/control/tw_command_ids.h"
#include "controls/docview/tw_document_view.h"
#include "controls/host/tw_control_host.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"

DocumentViewControl::DocumentViewControl() {
  type_set(ControlType::DocumentView);
  transparent_set(false);
  subcontrols_register();
}

// The copy shares the rendition with its source and takes over links, highlights, mode, zoom and
// scales. The selection, the scroll position and offset_y_ are not in the list, so the copy starts
// with their defaults.
DocumentViewControl::DocumentViewControl(const DocumentViewControl& other)
    : Control(other),
      scrollbar(other.scrollbar),
      document_(other.document_),
      background_(other.background_),
      links_(other.links_),
      highlights_(other.highlights_),
      current_highlight_(other.current_highlight_),
      mode_(other.mode_),
      zoom_(other.zoom_),
      scale_x_(other.scale_x_),
      scale_y_(other.scale_y_) {
  // Registration goes by address, so the copy must enter its own scrollbar; the base copy cannot
  // do it.
  subcontrols_register();
}

void DocumentViewControl::subcontrols_register() { subcontrol_add(&scrollbar); }

int DocumentViewControl::window_attach_after(ControlHost* host) {
  scrollbar.window_set(host);
  // The scales depend on the window's resolution, so they are worked out again on each attach.
  scales_update();
  return 1;
}

// ---- Zoom and scale ----

void DocumentViewControl::scales_update() {
  // Without a window the view reckons with 96 dpi, so the scales are usable before it is attached.
  Size dpi(96, 96);
  if (ControlHost* host = window()) {
    Canvas* canvas = host->host_canvas();
    dpi = canvas ? canvas->dpi_get() : Size(host->host_dpi_x(), host->host_dpi_x());
  }
  // Document units per pixel: at 96 dpi and zoom 2 a pixel covers kDocumentUnitsPerInch / 192
  // units. The floor of 1 on the dpi and zoom_set's lower bound of 0.1 keep the divisor above
  // zero.
  scale_x_ = kDocumentUnitsPerInch / (std::max(1, dpi.width) * zoom_);
  scale_y_ = kDocumentUnitsPerInch / (std::max(1, dpi.height) * zoom_);
}

void DocumentViewControl::zoom_set(double zoom) {
  zoom = std::clamp(zoom, 0.1, 10.0);
  if (zoom == zoom_) return;
  // The document row at the top of the view stays there.
  const double top = scroll_ * scale_y_;
  // The top row was taken in document units with the old scale; only then may the zoom and the
  // scales change. If scale_y_ goes from 2 to 1, a scroll_ of 300 becomes 600.
  zoom_ = zoom;
  scales_update();
  scroll_ = static_cast<int32_t>(top / scale_y_);
  relayout();
  redraw();
}

void DocumentViewControl::size_class_changed() { zoom_set(font_size_factor()); }

Rect DocumentViewControl::document_to_pixels(const Rect& document_rect) const {
  return drawing_rect_scaled(document_rect, 1.0 / scale_x_, 1.0 / scale_y_);
}

// Anything that changes what is painted goes through here: invalidate() alone would leave
// cached_valid_ set.
void DocumentViewControl::redraw() {
  cached_valid_ = false;
  invalidate();
}

// ---- The document ----

void DocumentViewControl::document_set(const Rendition* document, uint32_t background) {
  document_ = document;
  background_ = background;
  // Links and highlights hold positions in the old document, so callers set them again after this
  // call, not before it.
  links_.clear();
  highlights_.clear();
  current_highlight_ = -1;
  selecting_ = DocumentSelecting::None;
  anchor_ = end_ = Point(INT_MAX, INT_MAX);
  scroll_ = 0;
  offset_y_ = 0;
  relayout();
  redraw();
}

int32_t DocumentViewControl::document_height() const {
  return document_ ? static_cast<int32_t>(std::ceil((document_->extent + 1.0) / scale_y_)) : 0;
}

void DocumentViewControl::links_set(std::vector<LinkArea> links) { links_ = std::move(links); }

Rect DocumentViewControl::view_rect() const {
  Rect r = rect_get();
  r.deflate(border_px());
  // Right edges are inclusive: a scrollbar starting at 283 leaves the view ending at 282.
  if (scrollbar.is_displayed()) r.right = scrollbar.rect_get().left - 1;
  return r;
}

Point DocumentViewControl::document_point(Point p) const {
  Point origin = document_origin(view_rect());
  // floor, not a plain cast, so that points left of or above the origin round away from it: -0.5
  // becomes -1, not 0.
  return Point(static_cast<int32_t>(std::floor((p.x - origin.x) * scale_x_)),
               static_cast<int32_t>(std::floor((p.y - origin.y) * scale_y_)));
}

Rect DocumentViewControl::document_rect_to_canvas(const Rect& document_rect) const {
  Point origin = document_origin(view_rect());
  Rect r = document_to_pixels(document_rect);
  r.offset(origin.x, origin.y);
  return r;
}

void DocumentViewControl::document_offset_set(int32_t y) {
  y = std::max(0, y);
  if (y == offset_y_) return;
  offset_y_ = y;
  redraw();
}

int32_t DocumentViewControl::link_at(Point window_point) const {
  // Keeps the border and the scrollbar from answering for a link whose area runs beneath them.
  if (!document_ || !view_rect().contains_point(window_point)) return -1;
  Point at = document_point(window_point);
  // Where areas overlap, the first in the list wins.
  for (const LinkArea& area : links_)
    if (area.rect.contains_point(at)) return area.link;
  return -1;
}

void DocumentViewControl::link_clicked(int32_t link) {
  int32_t index = link;
  // The receivers get the address of a local, valid only during the notice; they must copy the
  // number.
  item_event_notice(kDocumentViewLinkClicked, &index, 0);
}

// ---- Scrolling ----

int32_t DocumentViewControl::visible_height() const { return std::max(1, view_rect().height()); }

void DocumentViewControl::scroll_to(int32_t y) {
  // The order of the two clamps matters: a document of 500 in a view of 800 gives -300, which the
  // second raises to 0.
  y = std::min(y, document_height() - visible_height());
  y = std::max(y, 0);
  if (y == scroll_) return;
  // Stored before the scrollbar is told, so a change notice coming back through
  // notice_scrollbar_changed finds the same position and ends there.
  scroll_ = y;
  scrollbar.position_set(y, false);
  redraw();
}

// scroll_to cuts this down to the last full page.
void DocumentViewControl::scroll_to_end() { scroll_to(document_height()); }

void DocumentViewControl::rect_reveal(const Rect& rect) {
  if (!document_) return;
  const auto top = static_cast<int32_t>(rect.top / scale_y_);
  const auto bottom = static_cast<int32_t>(rect.bottom / scale_y_);
  int32_t p = scroll_;
  // First up far enough for the top, then down far enough for the bottom, so the bottom wins when
  // the rectangle is taller than the view. With 100 rows visible from 0, a rectangle at 150 to 170
  // scrolls to 71.
  p = std::min(p, std::min(top, document_height()));
  p = std::max(p, std::max(0, bottom - visible_height() + 1));
  scroll_to(p);
}

void DocumentViewControl::notice_scrollbar_changed(Scrollbar* bar) {
  if (bar == &scrollbar) scroll_to(scrollbar.position);
}

bool DocumentViewControl::vwheel(const MouseEvent& event, double amount) {
  // The wheel is the scrollbar's, wherever the pointer is over the view;
  // its change scrolls the view.
  return scrollbar.vwheel_offer(event, amount);
}

void DocumentViewControl::do_relayout() {
  if (!is_displayed()) return;
  Rect r = rect_get();
  r.deflate(border_px());
  int bar_width = scrollbar.natural_width_get();
  scrollbar.rect_set(Rect(r.right - bar_width + 1, r.top, r.right, r.bottom));
  scrollbar.display_set(true);
  scrollbar.state_set(0, std::max(0, document_height() - 1), visible_height(), scroll_);
  // Its keys step by a tenth of the page and by the page.
  scrollbar.steps_recompute();
  // The height or the view may have changed, leaving scroll_ past the end; this clamps it again
  // and does nothing when it still fits.
  scroll_to(scroll_);
}

// ---- Highlights ----

void DocumentViewControl::highlights_set(std::vector<Highlight> highlights, int32_t current) {
  highlights_ = std::move(highlights);
  current_highlight_ = current;
  redraw();
}

void DocumentViewControl::current_highlight_set(int32_t current) {
  current_highlight_ = current;
  redraw();
}

Color DocumentViewControl::highlight_color(int32_t kind) {
  static const uint8_t kColors[8][3] = {{0xFF, 0xFF, 0x6E}, {0xC8, 0xFA, 0xFF}, {0x99, 0xD3, 0xFB},
                                        {0xD6, 0xAA, 0xFC}, {0xFC, 0xBE, 0xEA}, {0xFB, 0xC0, 0xA3},
                                        {0xD7, 0xF7, 0x67}, {0xAD, 0xFB, 0xBE}};
  // The mask keeps any kind inside the table of eight: 8 gives the first colour again, -1 the
  // last.
  const uint8_t* c = kColors[kind & 7];
  return Color::from_rgb(c[0], c[1], c[2]);
}

// ---- The menu and commands ----

bool DocumentViewControl::context_menu_build(Control* origin, int x, int y) {
  // Any selection state but None offers these, though copy() acts only on a finished selection.
  if (selecting_ != DocumentSelecting::None) {
    context_menu().item_add("Copy\tCtrl+C", command_value(CommandId::CopyText), nullptr, MenuOptionFlag::None);
    context_menu().item_add("Deselect\tEsc", command_value(CommandId::SelectionClear), nullptr, MenuOptionFlag::None);
  }
  context_menu().item_add("Select &all\tCtrl+A", command_value(CommandId::SelectAll), nullptr, MenuOptionFlag::None);
  // Choosing a mode sets it, then its command clears the selection.
  if (document_)
    context_menu().items_edit().radio_submenu_add(
        "Selection mode", &mode_, command_value(CommandId::SelectionMode), nullptr,
        {{"Block", static_cast<int32_t>(DocumentSelectionMode::Block)},
         {"Character", static_cast<int32_t>(DocumentSelectionMode::Character)},
         {"Rectangle", static_cast<int32_t>(DocumentSelectionMode::Rectangle)}});
  return Control::context_menu_build(origin, x, y);
}

bool DocumentViewControl::command_dispatch(int32_t id) {
  switch (static_cast<CommandId>(id)) {
    case CommandId::SelectAll: select_all(); return true;
    case CommandId::SelectionClear:
    case CommandId::SelectionMode: selection_clear(); return true;
    case CommandId::CopyText: copy(); return true;
    default: break;
  }
  return Control::command_dispatch(id);
}

bool DocumentViewControl::copy() {
  // A selection still being made is not copied, and the clipboard is reached through the window.
  if (selecting_ != DocumentSelecting::Finished || !window()) return false;
  String text = selection_text();
  String wide;
  // The selection text is in code page 1252 and the clipboard call gets the wide form; an empty
  // text skips the conversion and passes on an empty string.
  if (text.length) multibyte_to_wide(text.c_str(), text.length, &wide, 1252);
  return window()->host_clipboard_text_set(wide);
}

// ToolbarCore: painting the background, the buttons (picture or glyph,
// checked and pressed fills, progress, drop arrow, hot outline, labels),
// the static texts and the separators. The first paint of a new toolbar
// only asks the owner to re-arrange: nothing is drawn and no command runs
// before the toolbar has its place.
#include <algorithm>
#include <cmath>

#include "controls/layout/tw_interface_units.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "controls/window/tw_window.h"
#include "draw/tw_canvas.h"
#include "draw/tw_glyph.h"
#include "draw/tw_picture.h"
#include "draw/tw_skin_table.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "tools/toolbar/tw_toolbar_core.h"

// Paints a toolbar in one pass over its display order. ToolbarCore::paint settles a pending
// layout, fills the background, sets the text colour and pushes the fonts, then hands the canvas
// to a painter that lives only for that call. The painter reads places, sizes and states from the
// core and changes none of them. Within a button the fill comes first, then picture or glyph, drop
// arrow, hot outline and label, so later parts lie over earlier ones. Rectangles include their
// right and bottom edges, hence the many -1 terms.
class ToolbarPainter {
 public:
  ToolbarPainter(ToolbarCore& core, Canvas& canvas) : core_(core), canvas_(canvas) {}

  void items_paint(int quality) {
    separator_drawn_ = true;  // no separator before the first visible item
    const std::vector<int32_t> order = core_.display_order();
    for (size_t i = 0; i < order.size(); ++i) {
      ToolItem* item = core_.item_at(order[i]);
      // The index passed on is the display position, hidden items included, since hot_item_get()
      // counts the same way.
      if (item) item_paint(*item, static_cast<int>(i), quality);
    }
  }

 private:
  ToolbarCore& core_;
  Canvas& canvas_;
  bool separator_drawn_ = false;

  void item_paint(ToolItem& item, int display_index, int quality) {
    if (item.is_hidden()) return;
    separator_drawn_ = false;
    // Combobox, control and slider items draw nothing here, yet their separators are still handled
    // below.
    if (item.kind == ToolItemKind::Button && item.has_place() && (item.picture || item.glyph)) {
      button_paint(item, display_index, quality);
    } else if (item.kind == ToolItemKind::Text && item.has_place()) {
      canvas_.text_out(item.rect.left, item.rect.top, item.static_text.c_str(), item.static_text.length);
    }
    if (core_.appearance != 1) return;
    const bool last_row = item.row >= core_.rows - 1;
    // A row break shows as a separator only in the last row: with rows = 2, a Row item in row 0
    // draws none, while one in row 1 can.
    const bool separates = item.separator == ToolItemSeparator::Group ||
                           (item.separator == ToolItemSeparator::Row && last_row);
    if (!separates || item.separator_x < 1 || separator_drawn_) return;
    separator_drawn_ = true;
    Rect row;
    if (!core_.row_rect(item.row, &row)) return;
    // Two strips of equal width form the separator: a separator width of 6 gives w = 3, so they
    // cover x to x + 2 and x + 3 to x + 5. The minimum of 1 keeps both strips when the width is 0
    // or 1.
    const int w = std::max(1, core_.separator_width() / 2);
    const int h = static_cast<int>(core_.item_height() * 0.8);
    const int top = row.top + (row.height() - h) / 2;
    const Color background = skin_color_get(kSkinToolbarBackground);
    canvas_.rect_fill(Rect(item.separator_x, top, item.separator_x + w - 1, top + h - 1),
                      background.brightness_adjusted(-0.15));
    canvas_.rect_fill(Rect(item.separator_x + w, top, item.separator_x + 2 * w - 1, top + h - 1),
                      background.brightness_adjusted(0.15));
  }

  void button_paint(ToolItem& item, int display_index, int quality) {
    Rect clip;
    if (canvas_.clip_box_get(clip) && !clip.overlaps(item.rect)) return;
    const bool labels = core_.appearance == 1;
    Color label_color = skin_color_get(kSkinToolbarText);
    const Rect& r = item.rect;
    if (item.is_checked() || &item == core_.pressed_item_get()) {
      canvas_.rect_fill(r, skin_color_get(kSkinHighlightBackground));
      if (labels) label_color = skin_color_get(kSkinHighlightText);
    } else if (item.progress > 0) {
      // Progress fills from the bottom up: a height of 40 at 0.25 gives h = 10, from bottom - 9 to
      // bottom. Values above 1 fill the whole button, and a share that rounds to 0 is skipped
      // because its rectangle would be inverted.
      const int h = static_cast<int>(std::lround(r.height() * std::min(1.0, item.progress)));
      if (h > 0) canvas_.rect_fill(Rect(r.left, r.bottom - h + 1, r.right, r.bottom), skin_color_get(kSkinHighlightBackground));
    }
    Rect icon = r;
    const bool narrow = item.flags.has(ToolItemFlag::Narrow);
    // The picture takes the upper half: an item height of 48 leaves it rows 0 to 23, and the label
    // starts at row 24. A narrow button has no label, so it keeps the full height.
    if (labels && !narrow) icon.bottom = icon.top + core_.item_height() / 2 - 1;
    const bool drop = item.flags.has(ToolItemFlag::DropArrow);
    if (drop) {
      if (labels) {
        icon.offset(-(core_.drop_arrow_width() + 1) / 2, 0);
      } else {
        icon.right = icon.left + core_.item_height() - 1;
      }
    }
    if (item.glyph) {
      Rect g = icon;
      const int dx = static_cast<int>(g.width() * 0.125), dy = static_cast<int>(g.height() * 0.125);
      g.deflate_xy(dx, dy);
      glyph_draw(canvas_, static_cast<unsigned>(item.glyph), g, skin_color_get(kSkinToolbarText));
    } else if (item.picture) {
      Rect p = icon;
      const int side = std::min(p.width(), p.height());
      // The picture keeps its natural width for that height unless the box is narrower. In a 40 by
      // 24 box, a picture 30 wide at height 24 moves 5 to the right.
      const int pw = std::min(p.width(), item.width_for_height(side));
      p.left += (p.width() - pw) / 2;
      p.right = p.left + pw - 1;
      p.top += (p.height() - side) / 2;
      p.bottom = p.top + side - 1;
      canvas_.picture_draw(*item.picture, p, Canvas::kDrawTransparent | (item.is_disabled() ? 4 : 0), quality, 1.0);
    }
    if (drop) {
      const int aw = core_.drop_arrow_width();
      Rect arrow(icon.right + 2, icon.top, icon.right + 1 + aw, icon.bottom);
      const int mid = (arrow.top + arrow.bottom) / 2;
      arrow.top = mid - aw / 2;
      arrow.bottom = arrow.top + aw - 1;
      glyph_draw(canvas_, 25, arrow, label_color);
    }
    if (display_index == core_.hot_item_get() && !item.is_disabled()) {
      Pen pen;
      const Color outline = skin_color_get(kSkinToolbarText);
      if (core_.animated_hot_outline ? pen.create_marching(outline, thin_line_width_get(&canvas_)) != nullptr
                                     : pen.create_dotted(outline, &canvas_) != nullptr) {
        canvas_.rect_outline_pen(r, pen);
      }
    }
    if (labels && !narrow) {
      const String& text = item.label_get();
      Rect lr(r.left, r.top + core_.item_height() / 2, r.right, r.bottom);
      canvas_.text_color_set(label_color.word() & 0xFFFFFF);
      canvas_.text_draw(lr, text.c_str(), Canvas::kTextCenterH | Canvas::kTextCenterV, text.length, nullptr);
      // Puts back the colour paint() set, because a static text drawn after this button uses the
      // canvas's current one.
      canvas_.text_color_set(skin_color_get(kSkinToolbarText).word() & 0xFFFFFF);
    }
  }
};

void ToolbarCore::paint(Canvas& canvas) {
  if (!window_) return;
  // These tests hold only when painting into the window itself; another canvas gets the toolbar
  // even while it is hidden or minimised.
  if (&canvas == window_ && (!window_->hwnd() || !shown || window_->is_minimized_or_owner_minimized())) return;
  layout_if_pending();
  if (!no_background) {
    // This runs ahead of the state test, so the first paint does fill the background although it
    // draws no items.
    if (const Surface* surface = skin_element_get(kSkinToolbarBackground)) {
      const PaintFlag edge = setting_bool_get(kSettingBlackToolbarEdge) ? PaintFlag::BlackEdge : PaintFlag::None;
      canvas.surface_paint(rect_, *surface, border_width(), static_cast<int>(flag_bits(edge)), 1.0);
    }
  }
  if (paint_state_ == 0) {
    // The first paint only places the toolbar in its owner.
    paint_state_ = 2;
    // The state is already 2 here, so a paint set off by this request goes on to the items instead
    // of asking again.
    owner_rearrange_request();
    return;
  }
  canvas.text_color_set(skin_color_get(kSkinToolbarText).word() & 0xFFFFFF);
  bool font = false;
  if (has_text_items_ && canvas.control_font_push()) font = true;
  int quality = setting_int_get(kSettingControlIconQuality);
  if (paint_state_ == 1) {
    paint_state_ = 2;
    owner_rearrange_request();
    quality = 0;
  }
  FontData* label_font = nullptr;
  if (appearance == 1) {
    FontDescriptor descriptor;
    control_font_descriptor_fill(descriptor);
    descriptor.size = std::clamp(canvas.points_from_pixels(item_height_ / 4.0), 2.0, 200.0);
    label_font = canvas.font_push(descriptor, true);
  }
  ToolbarPainter(*this, canvas).items_paint(quality);
  // Only fonts that were really pushed are popped, the label font first because it was pushed
  // last.
  if (label_font) canvas.font_pop();
  if (font) canvas.font_pop();
}

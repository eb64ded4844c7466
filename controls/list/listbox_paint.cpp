// The listbox's look: its skin background scrolled with the rows, then one
// row per visible entry (check box, colour swatch, icon, text in one or two
// columns) with the selection's highlight, the focus outline, the drop
// target's outline and the focused entry's marker; the hint of an empty
// list.
#include <algorithm>

#include "controls/list/tw_listbox.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"
#include "draw/tw_canvas.h"
#include "draw/tw_glyph.h"
#include "draw/tw_picture.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// Painting runs from paint, which selects the font and draws background and caption, through
// entries_paint to entry_paint for each visible row. entries_paint sets the clip and fills
// row_look once for the pass; entry_paint reads it, so it depends on that call coming first.
// Squares as wide as the row is high are taken from a row's left end for check box, swatch and
// icon, and the text starts after the last one used. Where an entry has a UTF-16 text, that one is
// drawn instead of its 8-bit text.
const String& listbox_paint_entry_text(const ListboxEntry& e, bool* wide) {
  *wide = e.text_wide.length_wide() > 0;
  return *wide ? e.text_wide : e.text;
}

// The values from and count are in units of the width that wide names, UTF-16 units or bytes, so
// wide must agree with how the text is stored.
void listbox_paint_text_draw(Canvas& canvas, int x, int y, const Rect& clip, const String& text, bool wide, int from,
                    int count) {
  if (count <= 0) return;
  if (wide) {
    canvas.text_out_clipped_wide(x, y, text.w_str() + from, clip, Canvas::kTextKerning, count, nullptr);
  } else {
    canvas.text_out_clipped(x, y, text.c_str() + from, clip, Canvas::kTextKerning, count, nullptr);
  }
}

}  // namespace

int Listbox::row_height_get(Canvas& canvas) {
  FontData* font = canvas.font_data_current();
  // The font now selected on the canvas wins over the stored line height, so select the list's
  // font before calling this. The result is at least 1, which lets rows_shown_get and
  // rows_fitting_get divide by it.
  int line = font && font->height > 0 ? font->height : line_height_get();
  return std::max(1, line + entry_margins.vertical_get(&canvas));
}

Rect Listbox::entries_rect_get(Canvas& canvas) {
  Rect content = inner_rect_get();
  content.deflate_by_rect(list_margins.pixels_get(&canvas));
  return content;
}

int Listbox::rows_shown_get(Canvas& canvas) {
  Rect content = entries_rect_get(canvas);
  if (content.is_empty()) return 0;
  int height = row_height_get(canvas);
  // Rounds up, so the cut-off last row is drawn too: a content height of 50 with rows of 20 gives
  // 69 / 20 = 3, while rows_fitting_get counts 2 whole rows.
  return (content.height() + height - 1) / height;
}

void Listbox::paint(Canvas& canvas, const LookState& look) {
  // Leaves before anything is drawn if no font can be selected; otherwise the font_pop at the end
  // balances this call.
  if (!font_select(canvas)) return;
  // The frame goes around the rows and the scrollbar, below the caption
  // and above the feature buttons.
  Rect area = rect_get();
  const int caption_height = caption.height_get(*this);
  area.top += caption_height;
  area.bottom -= feature_band_height();
  const int row = row_height_get(canvas);
  if (!look.transparent) {
    // The last argument is the height of the rows above the first visible one: top_index 3 with
    // rows of 20 gives 60.
    paint_element(canvas, area, look_elements_get(skin(), look).background, border_px(), PaintFlag::Sunken, look.brightness,
                  Point(0, top_index * row));
  }
  if (caption_height > 0) caption.paint(*this, canvas, caption.rect_get(*this), look.brightness);
  Rect content = entries_rect_get(canvas);
  if (!content.is_empty()) entries_paint(canvas, look, content);
  canvas.font_pop();
}

void Listbox::covered_region_add(Region& region) {
  if (!is_shown() || state_has(ControlState::Transparent) || options_has(ControlOption::WindowCoordinates)) return;
  Rect covered = rect_get();
  // The band of feature buttons is left out because paint draws no background there.
  covered.bottom -= feature_band_height();
  region_rect_add(region, covered);
}

void Listbox::entries_paint(Canvas& canvas, const LookState& look, const Rect& content) {
  canvas.clip_push_rect(content);
  canvas.transparent_set(true);
  const int count = static_cast<int>(entries.size());
  if (count > 0) {
    row_look.height = row_height_get(canvas);
    row_look.text = skin_color_get(look_elements_get(skin(), look).text);
    if (!row_look.text.is_none() && look.brightness != 1.0) row_look.text = row_look.text.lightness_scaled(look.brightness);
    row_look.highlight_text = skin_color_get(skin().highlight_text);
    if (!look.enabled && !row_look.highlight_text.is_none()) {
      row_look.highlight_text = row_look.highlight_text.brightness_adjusted(-0.15);
    }
    row_look.margin_left = entry_margins.left_pixels_get(&canvas);
    row_look.margin_top = entry_margins.top_pixels_get(&canvas);
    if (list_flags.has(ListFlag::CheckBoxes)) {
      row_look.box_style = setting_bool_get(kSettingBlackControlEdge) ? 3 : 1;
      row_look.box_fill = skin_color_get(look.enabled ? kSkinCheckmarkBG : kSkinControlBackgroundDisabled);
      row_look.box_mark = skin_color_get(look.enabled ? kSkinCheckmarkFG : kSkinControlTextDisabled);
      row_look.box_inset = std::max(1, row_look.height / 10);
    }
    // The clamp holds a top_index beyond the end within the list. It may equal count, and then
    // rows is 0 and nothing is drawn.
    const int first = std::clamp(top_index, 0, count);
    const int rows = std::min(count - first, rows_shown_get(canvas));
    for (int i = 0; i < rows; ++i) {
      int index = first + i;
      // The dragged entry leaves a gap: each row's top is computed from i, so the rows after it
      // keep their places.
      if (index == dragged_index) continue;
      int top = content.top + i * row_look.height;
      entry_paint(canvas, look, index, Rect(content.left, top, content.right, top + row_look.height - 1),
                  row_look.text);
    }
  } else if (look.enabled && hint.length_wide() > 0) {
    int background = look_elements_get(skin(), look).background;
    // The hint's colour is derived from both text and background colours, so without a background
    // element no hint is drawn.
    if (skin_element_get(background)) {
      Color text = skin_color_get(look_elements_get(skin(), look).text);
      paint_hint(canvas, content, hint, font_get(), hint_color_get(text, skin_color_get(background)));
    }
  }
  canvas.clip_pop();
}

void Listbox::entry_paint(Canvas& canvas, const LookState& look, int32_t index, const Rect& row, Color text) {
  if (index < 0 || index >= static_cast<int32_t>(entries.size())) return;
  ListboxEntry& entry = entries[index];
  const int h = row.height();
  int cells = 0;
  // Cell n is a square with the row's height as its side: with h 20 and row.left 5, cell 2 spans
  // 45 to 64.
  auto cell = [&](int n) { return Rect(row.left + n * h, row.top, row.left + (n + 1) * h - 1, row.bottom); };

  // 1. The check box, or the selection's highlight.
  const bool multiple = list_flags.has(ListFlag::MultipleSelection);
  // In a single-selection list the focused entry is the selected one; the Selected bit decides
  // only with multiple selection. The check box below reads the bit in both kinds.
  const bool selected = multiple ? entry.flags.has(ListEntryFlag::Selected) : index == focus_index;
  if (list_flags.has(ListFlag::CheckBoxes)) {
    Rect box = cell(cells++);
    box.deflate(row_look.box_inset);
    box.make_square();
    canvas.check_box_draw(box, row_look.box_fill, row_look.box_mark,
                          row_look.box_style | (entry.flags.has(ListEntryFlag::Selected) ? Canvas::kDrawChecked : 0));
  } else if (selected) {
    paint_element_render(canvas, row, skin().highlight_background, 1.0);
    // From here on the glyph, focus outline, marker, decoration and text all use the highlight's
    // text colour.
    text = row_look.highlight_text;
  }

  // 2. The colour swatch.
  if (!entry.swatch.is_none()) {
    Rect swatch = cell(cells++);
    swatch.deflate(1);
    canvas.rect_fill(swatch, entry.swatch);
  }

  // 3. The icon: a stock glyph or a picture.
  if (entry.glyph > 0) {
    Rect icon = cell(cells++);
    icon.deflate_by_fraction(0.1);
    glyph_draw(canvas, static_cast<unsigned>(entry.glyph), icon, text);
  } else if (entry.picture.get() && !entry.picture->is_empty()) {
    Rect icon = cell(cells++);
    icon.deflate_by_fraction(icon_fraction);
    canvas.picture_draw(*entry.picture.get(), icon, Canvas::kDrawTransparent,
                        setting_int_get(kSettingControlIconQuality), 1.0);
  } else if (icon_column && cells == 0) {
    // Keeps an empty cell for an entry that has drawn none, so its text lines up with that of
    // entries showing only an icon. A check box or swatch already drawn turns this off.
    ++cells;
  }

  bool wide = false;
  const String& label = listbox_paint_entry_text(entry, &wide);
  const int length = wide ? label.length_wide() : label.length;

  // 4. The focus outline, unless a drag is under way.
  const bool dragging = drop_target >= 0 && drop_target < static_cast<int32_t>(entries.size());
  if (index == focus_index && look.keyboard_focus && length > 0 && !dragging) paint_focus_rect(canvas, row, text);

  // 5. The marker at the focused entry's right end.
  Rect text_row = row;
  if (marker_glyph != 0 && index == focus_index) {
    Rect marker(row.right - h + 1, row.top, row.right, row.bottom);
    marker.deflate_y_by_fraction(0.17);
    glyph_draw(canvas, static_cast<unsigned>(marker_glyph), marker, text);
    // Text is clipped to text_row, so shortening it by the marker's cell keeps a long text from
    // running under the marker.
    text_row.right -= h;
  }

  // 6. Decoration.
  entry_decorate(canvas, index, row, text);

  // 7. The text, in one or two columns.
  const int x = row.left + cells * h + row_look.margin_left;
  const int y = row.top + row_look.margin_top;
  // Stored before the return below, so an entry without text still records where its text would
  // start.
  entry.text_x = x;
  if (length <= 0 || text.is_none()) return;
  canvas.text_color_set(text.word());
  int tab = -1;
  // Only the first tab splits the text; later ones stay in the right-hand part. With fewer than
  // two columns no tab is looked for and the text is drawn in one piece.
  if (columns >= 2) {
    for (int i = 0; i < length; ++i) {
      int c = wide ? label.w_str()[i] : static_cast<unsigned char>(label.data[i]);
      if (c == '\t') {
        tab = i;
        break;
      }
    }
  }
  if (tab < 0) {
    listbox_paint_text_draw(canvas, x, y, text_row, label, wide, 0, length);
    return;
  }
  // The part after the tab right-aligned, the same margin kept free on the
  // right; the part before it from x, clipped to the row.
  Rect right(x, row.top, text_row.right - row_look.margin_left, row.bottom);
  if (wide) {
    // The tab itself is not drawn: in "ab\tcde" the length is 6 and tab is 2, so 6 - 2 - 1 = 3
    // units are drawn from index 3.
    canvas.text_draw_wide(right, label.w_str() + tab + 1, Canvas::kTextRight | Canvas::kTextKerning, length - tab - 1,
                          nullptr);
  } else {
    canvas.text_draw(right, label.c_str() + tab + 1, Canvas::kTextRight | Canvas::kTextKerning, length - tab - 1,
                     nullptr);
  }
  listbox_paint_text_draw(canvas, x, y, text_row, label, wide, 0, tab);
}

void Listbox::entry_decorate(Canvas& canvas, int32_t index, const Rect& row, Color text) {
  if (index != drop_target || text.is_none()) return;
  if (marching_drop) {
    Pen pen;
    // If the pen cannot be created no outline is drawn; the focus outline is not used in its
    // place.
    if (pen.create_marching(text, 1)) canvas.rect_outline_pen(row, pen);
    return;
  }
  paint_focus_rect(canvas, row, text);
}

// The popup menu window's painting: the background and its border, the
// gutter, the scroll arrows of a menu taller than the screen, and each row:
// separators, the highlighted option, swatches, check boxes and radio
// marks, icons, the label with its underlined hotkey letter, the shortcut
// text and the submenu arrow. The colours come from the menu's look
// (controls/menus/tw_menu_look.h).
#include <algorithm>
#include <cmath>

#include "controls/menus/tw_menu_look.h"
#include "controls/menus/tw_menu_rename.h"
#include "controls/menus/tw_popup_menu_window.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_glyph.h"
#include "draw/tw_picture.h"
#include "draw/tw_skin_surface.h"
#include "draw/tw_surface_objects.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"

namespace {

// Paints a popup menu window from back to front: background and border, gutter, upper scroll
// arrow, the rows, lower scroll arrow, then any rename box. Row positions come from item_rect_get,
// while text offsets and widths are read from each option, so both must be up to date before a
// paint. During a slide, the drawing origin and the update rectangle move by the same
// slide_offset, so the code works in the coordinates of the full-sized menu. Fonts, the clip and
// the origin are pushed or set on the shared canvas and must be undone in matching order.
constexpr unsigned kMenuPaintGlyphUp = 21;
constexpr unsigned kMenuPaintGlyphDown = 25;

Surface menu_paint_surface(MenuLookElement element) {
  Surface s;
  s.set_solid_color(menu_look_color(element));
  return s;
}

// Draws part of a UTF-16 text at a point in the current font.
void menu_paint_text(Canvas& c, int x, int y, const char16_t* text, int from, int to) {
  // The range is half-open, and an empty or reversed one draws nothing; the callers rely on this
  // for labels and label pieces that turn out empty.
  if (to > from) c.text_out_wide(x, y, text + from, to - from);
}

}  // namespace

void PopupMenuWindow::paint(Canvas* canvas, const Rect& rect) {
  if (!canvas || !Menu::is_alive(menu) || !canvas->hdc) return;
  Canvas& c = *canvas;
  // While the window slides in, its frame is cut short: below its anchor
  // the rows show from their bottom up.
  bool shifted = slide_on && slide_offset > 0 && slide_direction != 1;
  if (shifted) c.origin_set(Point(0, slide_offset));
  Rect update = rect;
  if (shifted) update.offset(0, slide_offset);

  c.transparent_set(true);
  FontData* font = c.menu_font_push(font_scale);
  if (!font) {
    if (shifted) c.origin_restore();
    return;
  }
  // A copy of the pushed font's descriptor, so that the underlined hotkey letter matches the rest
  // of the label in face and size.
  FontDescriptor underlined = font->descriptor;
  underlined.style |= kFontUnderline;

  // The background, the border and the margins.
  Size client = client_size_get();
  Rect whole(0, 0, client.width - 1, client.height - 1);
  // The client area is cut short during a slide, so the full size is taken from the frame;
  // otherwise the bottom border would be drawn across the rows.
  if (slide_on) whole = Rect(0, 0, frame.width() - 1, frame.height() - 1);
  int border = menu_border_get();
  c.rect_fill(whole, menu_look_color(MenuLookElement::Background));
  int border_flags = setting_bool_get(kSettingBlackMenuEdge) ? Canvas::kBorderOutline : 0;
  if (border > 0) {
    c.border_draw(whole, setting_int_get(kSettingMenuBorderType), menu_look_color(MenuLookElement::Border), border,
                  border_flags);
  }
  Rect rows = rows_area_get();
  Rect inside_border = whole;
  inside_border.deflate(border);
  int cell = item_height;

  // The gutter beside the rows.
  bool gutter = gutter_shown();
  if (gutter) {
    // Runs the full height inside the border, so it also lies behind the scroll arrow bands. Edges
    // are inclusive: with rows.left 2 and a cell of 20 it covers 2 to 21.
    Rect strip(rows.left, inside_border.top, rows.left + cell - 1, inside_border.bottom);
    c.rect_fill(strip, menu_look_color(MenuLookElement::Gutter));
  }

  Color text_colour = menu_look_color(MenuLookElement::Text);
  Color disabled_colour = menu_look_color(MenuLookElement::TextDisabled);
  int spacing_left = font_units_to_pixels(menu->item_spacing.left, this);
  int spacing_right = font_units_to_pixels(menu->item_spacing.right, this);
  int spacing_top = font_units_to_pixels(menu->item_spacing.top, this);

  // The scroll arrows of a menu taller than the screen.
  auto band_draw = [&](bool top) {
    int h = scroll_arrow_height();
    // The bands lie just outside the rows area. With an arrow height of 12, rows from 30 to 200
    // give bands at 18 to 29 and 201 to 212.
    Rect band = top ? Rect(rows.left, rows.top - h, rows.right, rows.top - 1)
                    : Rect(rows.left, rows.bottom + 1, rows.right, rows.bottom + h);
    bool pressed = menu_flags.has(top ? MenuWindowFlag::ScrollingUp : MenuWindowFlag::ScrollingDown);
    c.surface_glyph_draw(band, top ? kMenuPaintGlyphUp : kMenuPaintGlyphDown,
                         menu_look_color(MenuLookElement::ButtonText),
                         menu_paint_surface(MenuLookElement::ButtonBackground), 1, pressed ? 0x10B : 0x0A, 0.275f,
                         1.0);
  };
  if (menu_flags.has(MenuWindowFlag::Scrolls)) band_draw(true);

  int radio_style = setting_int_get(kSettingControlIconQuality) == 2 ? 2 : 0x402;
  bool icons = menu_flags.has(MenuWindowFlag::HasIcons);
  bool two_columns = menu_flags.has(MenuWindowFlag::TwoIconColumns);
  bool keyboard_here = keyboard_used && menu_popup_keyboard_window() == this;
  // Rows that are only partly scrolled into view are still painted, and this clip keeps them off
  // the scroll bands and the border. The bands are therefore drawn before the push and after the
  // pop.
  c.clip_push_rect(rows);
  for (int i = 0; i < menu->count(); ++i) {
    Rect r;
    if (!item_rect_get(i, &r)) continue;
    if (r.bottom < update.top || r.top > update.bottom || r.bottom < rows.top || r.top > rows.bottom) continue;
    MenuOption* o = menu->at(i);
    if (o->is_separator()) {
      Rect line(inside_border.left, r.top + separator_pad, inside_border.right, r.bottom - separator_pad);
      double span = rows.bottom - rows.top + 1;
      // The separator's middle as a fraction of the rows area: for rows 10 to 109 and a separator
      // from 58 to 61, (59.5 - 10) / 100 gives 0.495. An area without height takes 0.5 instead of
      // dividing by zero.
      double position = span > 0 ? ((r.top + r.bottom) / 2.0 - rows.top) / span : 0.5;
      c.surface_divider_draw(line, menu_paint_surface(MenuLookElement::Background), position);
      continue;
    }
    bool disabled = o->flags.has(MenuOptionFlag::Disabled);
    Color colour = disabled ? disabled_colour : text_colour;
    if (i == highlighted) {
      c.rect_fill(r, menu_look_color(MenuLookElement::Highlight));
      // Replaces the disabled colour too, so a highlighted disabled option has the highlight's
      // text colour for its label, shortcut, glyph and arrow; only its picture is still drawn as
      // disabled.
      colour = menu_look_color(MenuLookElement::HighlightText);
      if (keyboard_here) {
        Pen dotted;
        if (dotted.create(PS_DOT, colour, 1)) c.rect_outline_pen(r, dotted);
      }
    }
    // The cells left of the label.
    if (icon_column > 0) {
      Rect first(r.left, r.top, r.left + cell - 1, r.bottom);
      // A value of 0x1000000 or above means the option has no swatch. A check mark or icon in the
      // same cell is painted over the swatch.
      if (o->swatch < 0x1000000) {
        Rect swatch = first;
        swatch.deflate_by_fraction(0.2);
        c.rect_fill(swatch, Color::from_word(o->swatch));
      }
      bool check_column = menu_flags.has(MenuWindowFlag::HasChecks);
      if (check_column && (o->is_check_item() || o->is_radio())) {
        Rect mark = first;
        mark.deflate_by_fraction(0.12);
        // An option that is both a check item and a radio item is drawn as a check box.
        if (!o->is_check_item() && o->is_radio()) {
          // A bound variable overrides the option's own checked state: when it holds 3, the
          // options whose radio_value is 3 show as on.
          bool on = menu->bound_variable ? *menu->bound_variable == o->radio_value : o->checked_get();
          c.radio_draw(mark, menu_look_color(MenuLookElement::RadioInterior),
                       menu_look_color(MenuLookElement::RadioMark), radio_style | (on ? Canvas::kDrawChecked : 0));
        } else {
          // EmptyBox counts only on a disabled option, where it hides the mark even if the option
          // is checked.
          bool empty_box = o->flags.has(MenuOptionFlag::Disabled) && o->flags.has(MenuOptionFlag::EmptyBox);
          bool checked = o->checked_get() && !empty_box;
          c.check_box_draw(mark, menu_look_color(MenuLookElement::CheckBox),
                           menu_look_color(MenuLookElement::CheckMark), checked ? Canvas::kDrawChecked : 0);
        }
      }
      if (icons && (o->picture || o->glyph)) {
        Rect icon = first;
        // Only options with a mark move their icon to the second cell, for example from 0 to 19 to
        // 20 to 39; the others keep it in the first.
        if (two_columns && (o->is_check_item() || o->is_radio())) icon.offset(cell, 0);
        // An empty picture falls through to the glyph, if the option has one.
        if (o->picture && !o->picture->is_empty()) {
          icon.deflate_by_fraction(0.1);
          int mode = setting_int_get(kSettingControlIconQuality) == 0 ? 0 : 2;
          c.picture_draw(*o->picture, icon, Canvas::kDrawTransparent | (disabled ? Canvas::kDrawDisabled : 0), mode,
                         1.0);
        } else if (o->glyph) {
          icon.deflate_by_fraction(0.2);
          glyph_draw(c, static_cast<unsigned>(o->glyph), icon, colour);
        }
      }
    }
    // The label, its hotkey letter underlined, and the shortcut.
    int x = r.left + spacing_left;
    // TextAtEdge ignores the icon column and steps over the gutter alone; without a gutter the
    // label starts at the left spacing.
    if (o->flags.has(MenuOptionFlag::TextAtEdge) && gutter) {
      x += cell;
    } else if (!o->flags.has(MenuOptionFlag::TextAtEdge)) {
      x += icon_column;
    }
    int y = r.top + spacing_top;
    c.text_color_set(colour.word());
    const char16_t* shown = o->display_text_wide.w_str();
    int length = o->display_text_wide.length_wide();
    // Leaves out the one character between label and shortcut: for "Copy", a separator and
    // "Ctrl+C", key_text_start is 5 and the label ends at 4.
    int label_end = o->key_text_start >= 0 ? o->key_text_start - 1 : length;
    // Keeps the last cell free for the submenu arrow, so the right-aligned shortcut ends before
    // it.
    int right_end = r.right - spacing_right - (o->submenu ? cell : 0);
    if (o->key_text_start >= 0 && !menu_flags.has(MenuWindowFlag::NoKeyColumn) && c.menu_font_push_italic(font_scale)) {
      menu_paint_text(c, right_end - o->key_text_width, y, shown, o->key_text_start, length);
      c.font_pop();
    }
    if (o->hotkey_index < 0) {
      // True only when a font was really pushed, which keeps the later pop balanced; if the push
      // fails, the label is drawn in the normal font.
      bool italic = o->flags.has(MenuOptionFlag::Italic) && c.menu_font_push_italic(font_scale);
      menu_paint_text(c, x, y, shown, 0, label_end);
      if (italic) c.font_pop();
    } else {
      // The label is drawn in three pieces placed by the stored widths: "Paste" with hotkey_index
      // 2 becomes "Pa", an underlined "s" at head_width, and "te" after hotkey_width.
      menu_paint_text(c, x, y, shown, 0, o->hotkey_index);
      if (c.font_push(underlined, true)) {
        menu_paint_text(c, x + o->head_width, y, shown, o->hotkey_index, o->hotkey_index + 1);
        c.font_pop();
      }
      menu_paint_text(c, x + o->head_width + o->hotkey_width, y, shown, o->hotkey_index + 1, label_end);
    }
    if (o->submenu) {
      Rect arrow(r.right - cell + 1, r.top, r.right, r.bottom);
      arrow.deflate_by_fraction(0.25);
      glyph_draw(c, static_cast<unsigned>(setting_int_get(kSettingBA_Submenu)), arrow, colour);
    }
  }
  c.clip_pop();
  if (menu_flags.has(MenuWindowFlag::Scrolls)) band_draw(false);
  c.font_pop();
  // The rename box lies over its option.
  if (rename_editor) rename_editor->window_paint(c);
  if (shifted) c.origin_restore();
}

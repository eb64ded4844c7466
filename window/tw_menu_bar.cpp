// The menu bar of a window: the titles in the menu bar strip, the selected
// title, the keyboard mode entered with Alt, scrolling a row of titles that
// does not fit, and opening a title's menu below it.
#include <algorithm>

#include "draw/tw_canvas_fonts.h"
#include "draw/tw_glyph.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "system/tw_gdi_font.h"
#include "system/tw_message_pump.h"
#include "window/tw_caption.h"
#include "window/tw_keys.h"
#include "window/tw_menu_window.h"
#include "window/tw_window_commands.h"
#include "window/tw_window_private.h"

namespace {

// The skin elements of the strip's text and of the selected title's
// surface and text.
constexpr int kMenuBarElementText = 29;
constexpr int kMenuBarElementSelected = 69;
constexpr int kMenuBarElementSelectedText = 70;

// The menu bar font of the settings, pushed on the canvas (null when none
// can be made): its size is a share of the menu bar's height.
FontData* menu_bar_font_push(Canvas& canvas) {
  // Callers test the returned font: null means nothing was pushed, so font_pop is called only
  // after a non-null answer.
  String face;
  menubar_font_face_get(&face);
  uint32_t style = 0;
  if (setting_bool_get(kSettingMenubarFontBold)) style |= kFontBold;
  if (setting_bool_get(kSettingMenubarFontItalics)) style |= kFontItalic;
  // The size follows the menu bar's height.
  double pixels = menubar_height_get() * (setting_double_get(kSettingMenubarFontSize) + 0.5) * 0.75;
  // The size is worked out in pixels and converted for the canvas. With a bar height of 20 and a
  // size setting of 0.5 it is 20 * (0.5 + 0.5) * 0.75 = 15 pixels.
  return canvas.font_push_spec(face.c_str(), canvas.points_from_pixels(pixels), style, true);
}

// The gap around each title: the interface gap, at least 3 pixels.
int menu_bar_gap(Canvas& canvas) { return std::max(3, canvas.gap_get()); }

// A title as shown: its ampersand marks taken out ("&&" shows one "&").
String menu_bar_title_shown(const String& title) {
  // "&File" gives "File" and "R&&D" gives "R&D". The result is what gets measured for a title's
  // width; the drawing call gets the title with its marks.
  String shown;
  const char* t = title.c_str();
  for (int i = 0; i < title.length; ++i) {
    if (t[i] == '&') {
      // A single mark is dropped, also at the very end of the title, where the length test keeps
      // the look-ahead inside the text. Of a double mark the first is skipped and the second is
      // copied below.
      if (i + 1 >= title.length || t[i + 1] != '&') continue;
      ++i;
    }
    shown.append_char(t[i]);
  }
  return shown;
}

// The upper case of a key's character as title hotkeys hold it (ASCII and
// the Latin-1 letters).
int32_t menu_bar_key_upper(int32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xF7 is the division sign, which has no upper case; subtracting 32 would turn it into the
  // multiplication sign. 0xFF stays as it is because its capital lies outside Latin-1.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

}  // namespace

// ---- The bar ----

void WindowBase::menu_bar_set(MenuBar* bar) {
  // The strip's smart pointer takes the bar over. Handing it the bar it already holds must stop
  // here, or reset() would free that very bar.
  if (bar == menu_strip().bar.get()) return;
  // An open popup may be showing a menu owned by the old bar, so it is closed before reset() gives
  // that bar up.
  if (menu_bar_owns_popup()) menu_popup_close_current();
  bool had = menu_strip().bar != nullptr;
  menu_strip().bar.reset(bar);
  menu_strip().selected = -1;
  menu_strip().scroll_offset = 0;
  menu_strip().layout_stale = true;
  menu_strip().shown = bar != nullptr;
  if (!hwnd()) return;
  // Only gaining or losing a bar changes menu_bar_height between 0 and the bar's height, so only
  // then is the frame recalculated; exchanging one bar for another needs just a refresh.
  if (had != (bar != nullptr)) {
    frame_changed(true);
  } else {
    caption_refresh();
  }
}

Menu* WindowBase::menu_bar_menu_get(int index) { return menu_strip().bar ? menu_strip().bar->at(index) : nullptr; }

Menu* WindowBase::menu_bar_menu_find(int id) {
  if (!menu_strip().bar) return nullptr;
  // Top-level menus are tried first across the whole bar, so one of them wins over a submenu with
  // the same id, even a submenu of an earlier menu.
  for (int i = 0; i < menu_strip().bar->count(); ++i) {
    if (menu_strip().bar->at(i)->id == id) return menu_strip().bar->at(i);
  }
  for (int i = 0; i < menu_strip().bar->count(); ++i) {
    if (MenuOption* option = menu_strip().bar->at(i)->submenu_find(id)) return option->submenu;
  }
  return nullptr;
}

int WindowBase::menu_bar_height() { return menu_strip().bar ? menubar_height_get() : 0; }

// ---- Selection ----

void WindowBase::menu_bar_select(int index) {
  // An index outside the bar means no selection (-1). Apart from the scrolling below, nothing here
  // repaints, so callers refresh the caption themselves.
  int count = menu_strip().bar ? menu_strip().bar->count() : 0;
  if (index < 0 || index >= count) index = -1;
  if (index == menu_strip().selected) return;
  menu_strip().selected = index;
  if (index < 0 || !(state_words().flags2 & kState2MenuBarOverflow)) return;
  // The selected title comes into view.
  const Rect& r = menu_strip().bar->at(index)->rectangle;
  // The rectangles date from the last paint. With visible_left at 30 and a title starting at 10
  // the delta is -20: the scroll offset falls by 20 and the row moves right until the title
  // touches the left bound.
  if (r.left < menu_strip().visible_left) {
    menu_bar_scroll(r.left - menu_strip().visible_left);
  } else if (r.right > menu_strip().visible_right) {
    menu_bar_scroll(r.right - menu_strip().visible_right);
  }
}

void WindowBase::menu_bar_select_relative(int delta) {
  int count = menu_strip().bar ? menu_strip().bar->count() : 0;
  if (count == 0) return;
  int index = 0;
  // The remainder of a negative number is negative in C++, hence the added count: with 5 titles,
  // stepping -1 from title 0 gives (-1 + 5) % 5 = 4. Without a selection the first title is taken,
  // whatever the direction.
  if (menu_strip().selected >= 0) index = ((menu_strip().selected + delta) % count + count) % count;
  menu_bar_select(index);
  caption_refresh();
}

void WindowBase::menu_bar_deselect() {
  if (menu_strip().selected < 0) return;
  menu_strip().selected = -1;
  caption_refresh();
}

// ---- Opening ----

namespace {

// Whether the menu can open: a menu of disabled items does not; an empty
// one may be built as it opens (the Window menu).
bool menu_bar_menu_opens(const Menu* menu) {
  if (!menu) return false;
  // An empty menu counts as one that opens, so the separators and disabled items are only examined
  // when there are options.
  if (menu->count() == 0) return true;
  for (int i = 0; i < menu->count(); ++i)
    if (!menu->is_unselectable(i)) return true;
  return false;
}

}  // namespace

// Answers true when the index named a menu that was handled, which includes a menu already showing
// and one that is merely selected. Closing a popup or cancelling modes can end the window's life,
// so is_alive is asked again before members are touched.
bool WindowBase::menu_bar_open(int index) {
  Menu* menu = menu_bar_menu_get(index);
  if (!menu) return false;
  if (menu_popup_shows(menu)) return true;
  if (!menu_bar_menu_opens(menu)) {
    // Nothing to open: the title stays selected in the bar's keyboard
    // mode, where the arrows go on to the other menus.
    menu_popup_close_current();
    if (!is_alive(this)) return false;
    // Entering keyboard mode selects the first title, so the wanted one is selected only
    // afterwards.
    if (!menu_bar_keyboard_mode_get()) menu_bar_keyboard_mode_set(true);
    if (!is_alive(this)) return false;
    menu_bar_select(index);
    caption_refresh();
    return true;
  }
  menu_popup_close_current();
  if (!is_alive(this)) return false;
  modes_cancel();
  if (!is_alive(this) || !hwnd()) return false;
  menu_bar_select(index);
  caption_state().look = 0;
  // Selecting may have scrolled the row, and the title rectangles are written while the titles are
  // painted. The paint therefore comes before the rectangle is read to place the popup.
  nc_paint();
  if (!is_alive(this) || !Menu::is_alive(menu)) return false;
  // A copy is converted to screen coordinates; the menu's own rectangle stays in window
  // coordinates for hit testing.
  Rect r = menu->rectangle;
  rect_window_to_screen(r);
  menu_popup_beside(r, menu, PopupFlag::RunChoice | PopupFlag::FromMenuBar, nullptr);
  return true;
}

bool WindowBase::menu_bar_open_hotkey(int character) {
  if (!menu_strip().bar) return false;
  int32_t key = menu_bar_key_upper(character);
  for (int i = 0; i < menu_strip().bar->count(); ++i) {
    Menu* menu = menu_strip().bar->at(i);
    // A hotkey of 0 means the title has none and must not match. When titles share a letter, the
    // first in bar order gets it.
    if (menu->hotkey == 0 || menu->hotkey != key) continue;
    // The hotkey of a menu that is already open closes it again.
    if (menu_popup_shows(menu)) {
      menu_popup_close_current();
      return true;
    }
    return menu_bar_open(i);
  }
  return false;
}

bool WindowBase::menu_bar_open_relative(int delta) {
  int count = menu_strip().bar ? menu_strip().bar->count() : 0;
  if (count == 0) return false;
  // Stepping from menu to menu passes the ones that would not open.
  int index = menu_strip().selected;
  // Each step wraps at the ends: with 4 titles, +1 from title 3 reaches 4 and becomes 0. The loop
  // makes at most one round; if no menu would open, menu_bar_open just selects the title it
  // stopped on.
  for (int step = 0; step < count; ++step) {
    index += delta;
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    if (menu_bar_menu_opens(menu_strip().bar->at(index))) break;
  }
  return menu_bar_open(index);
}

// Tells a popup opened from this bar from another one, such as a context menu, which the bar
// leaves alone when the pointer moves over its titles.
bool WindowBase::menu_bar_owns_popup() {
  if (!menu_strip().bar) return false;
  for (int i = 0; i < menu_strip().bar->count(); ++i) {
    if (menu_popup_shows(menu_strip().bar->at(i))) return true;
  }
  return false;
}

String WindowBase::menu_command_text(int command) {
  MenuOption* option = menu_strip().bar ? menu_strip().bar->find(command) : nullptr;
  return option ? String(option->text_get()) : String();
}

// ---- Keyboard mode ----

void WindowBase::menu_bar_keyboard_mode_set(bool on) {
  // Setting the current state again does nothing, so callers may switch the mode off without
  // asking first and the client hears of real changes only.
  if (on == menu_bar_keyboard_mode_get()) return;
  if (on) {
    state_words().flags2 |= kState2MenuBarKeyboard;
    menu_bar_select(0);
  } else {
    state_words().flags2 &= ~kState2MenuBarKeyboard;
    menu_strip().selected = -1;
  }
  caption_refresh();
  // The flag and the selection are settled before the popup closes, because closing may destroy
  // the window. The client is told last, and only if the window survived.
  menu_popup_close_current();
  if (!is_alive(this)) return;
  if (on) {
    menu_client()->menu_bar_keyboard_mode_entered();
  } else {
    menu_client()->menu_bar_keyboard_mode_left();
  }
}

void WindowBase::menu_bar_keyboard_mode_toggle() {
  // Without a bar the argument is false, so the toggle can only leave the mode.
  menu_bar_keyboard_mode_set(menu_strip().bar != nullptr && !menu_bar_keyboard_mode_get());
}

// Answers true when the key was used up here; false leaves it to the caller, even if it ended the
// mode on the way.
bool WindowBase::menu_bar_mode_key(int32_t key, int32_t flags, bool* answer) {
  *answer = false;
  switch (key) {
    case kKeyDown:
    case kKeyEnter:
    case ' ': menu_bar_open(menu_strip().selected); return true;
    case kKeyLeft:
    case kKeyRight:
      menu_bar_select_relative(key == kKeyLeft ? -1 : 1);
      return true;
    case kKeyEsc:
      menu_bar_keyboard_mode_set(false);
      return true;
  }
  bool letter = (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9');
  // These keys end the mode. Among them a letter or digit still goes on to the hotkey search
  // below, while the rest are passed back to the caller.
  if (key == kKeyTab || (key >= kKeyF1 && key <= kKeyF12) || key > kKeyRight) {
    menu_bar_keyboard_mode_set(false);
    if (!is_alive(this) || !letter) return false;
  }
  if (!letter) return false;
  // A letter that opens no menu ends the mode but still counts as used.
  if (!menu_bar_open_hotkey(key) && is_alive(this)) menu_bar_keyboard_mode_set(false);
  return true;
}

// ---- Hit testing and the mouse ----

int WindowBase::menu_bar_hit_test(Point window_point) {
  if (!menu_strip().bar || !menu_strip().shown || !menu_strip().rect.contains_point(window_point)) return -1;
  // In an overflowing row, titles scrolled out of view keep rectangles that reach under the arrows
  // or beyond. This test stops them from answering there.
  if (window_point.x < menu_strip().visible_left || window_point.x > menu_strip().visible_right) return -1;
  for (int i = 0; i < menu_strip().bar->count(); ++i) {
    if (menu_strip().bar->at(i)->rectangle.contains_point(window_point)) return i;
  }
  return -1;
}

void WindowBase::menu_bar_click(int x, int y) {
  Point p(x, y);
  point_screen_to_window(p);
  int index = menu_bar_hit_test(p);
  Menu* menu = menu_bar_menu_get(index);
  // Clicking the title of an open menu closes it, so a second click undoes the first.
  if (!menu || menu_popup_shows(menu)) {
    menu_popup_close_current();
    return;
  }
  menu_bar_open(index);
}

void WindowBase::menu_bar_hover(int x, int y, int code) {
  if (!menu_strip().bar) return;
  bool keyboard = menu_bar_keyboard_mode_get();
  if (code != kHitMenuBar) {
    // Leaving the bar drops the highlight, except in keyboard mode, where the selection belongs to
    // the keys, or while a popup is running.
    if (menu_strip().selected >= 0 && !keyboard && !popup_running()) menu_bar_deselect();
    return;
  }
  Point p(x, y);
  point_screen_to_window(p);
  int index = menu_bar_hit_test(p);
  if (index >= 0 && index != menu_strip().selected) {
    // The mouse takes over from the keyboard. Ending the mode clears the selection, so the title
    // under the pointer is selected after it.
    if (keyboard) menu_bar_keyboard_mode_set(false);
    if (!is_alive(this)) return;
    bool popup_open = menu_popup_is_open();
    menu_bar_select(index);
    caption_refresh();
    // A popup that is not from this bar stays open; the title is only highlighted.
    if (popup_open && menu_bar_owns_popup()) {
      // The bar switches to the title's menu.
      menu_popup_close_current();
      if (!is_alive(this)) return;
      modes_cancel();
      if (is_alive(this) && hwnd()) command_send(kCommandMenuBarTitle, index);
    }
  } else if (index < 0 && !menu_bar_owns_popup() && !keyboard) {
    menu_bar_deselect();
  }
}

// ---- Scrolling ----

void WindowBase::menu_bar_scroll(int delta) {
  if (!menu_strip().bar || !(state_words().flags2 & kState2MenuBarOverflow) || delta == 0) return;
  // The offset stays within 0 and the limit: at offset 100 with a limit of 120, a delta of 50 ends
  // at 120. The max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  int offset = std::clamp(menu_strip().scroll_offset + delta, 0, std::max(0, menu_strip().scroll_limit));
  if (offset == menu_strip().scroll_offset) return;
  menu_strip().scroll_offset = offset;
  // The tick is taken only when the row really moved; menu_bar_scroll_timer measures its pause
  // from it.
  menu_strip().last_scroll_tick = menu_clock_now();
  caption_refresh();
}

void WindowBase::menu_bar_scroll_page_left() {
  // Both visible bounds are inclusive, hence the 1: bounds 30 and 129 make a page of 100 pixels.
  // The timer then carries on scrolling while the button is held.
  menu_bar_scroll(-(menu_strip().visible_right - menu_strip().visible_left + 1));
  timer_set(66, kTimerMenuBarScroll);
}

void WindowBase::menu_bar_scroll_page_right() {
  menu_bar_scroll(menu_strip().visible_right - menu_strip().visible_left + 1);
  timer_set(66, kTimerMenuBarScroll);
}

void menu_bar_scroll_timer(WindowBase* w) {
  // The high bit of GetKeyState means the button is down. Once it is released, or the row fits
  // again, the timer removes itself.
  bool held = (GetKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
  if (!w->menu_strip().bar || !(w->state_words().flags2 & kState2MenuBarOverflow) || !held) {
    w->timer_kill(kTimerMenuBarScroll);
    return;
  }
  // The repeat waits until 200 has passed on the menu clock since the last movement, so a page
  // scroll is followed by a pause.
  if (menu_clock_now() - w->menu_strip().last_scroll_tick < 200) return;
  // Off the arrows the scrolling only rests. The timer keeps running, so returning to an arrow
  // with the button still down resumes it.
  if (w->caption_state().hover_kind != kHitMenuBarLeft && w->caption_state().hover_kind != kHitMenuBarRight) return;
  int strip = w->menu_strip().rect.height();
  WindowRoutes::menu_bar_scroll(w, w->caption_state().hover_kind == kHitMenuBarLeft ? -strip : strip);
  cursor_set(LoadCursorW(nullptr, IDC_HAND));
}

// ---- Painting ----

int menu_bar_width(MenuBar* bar) {
  // Adds up the same widths as menu_bar_titles_paint: titles 30 and 40 wide with a gap of 5 need
  // 40 + 50 = 90 pixels. Without a bar, canvas or font the answer is 0.
  if (!bar) return 0;
  Canvas* canvas = screen_canvas_get();
  if (!canvas || !menu_bar_font_push(*canvas)) return 0;
  int gap = menu_bar_gap(*canvas);
  int total = 0;
  for (int i = 0; i < bar->count(); ++i) {
    String shown = menu_bar_title_shown(bar->at(i)->title);
    total += canvas->text_width(shown.c_str(), shown.length) + 2 * gap;
  }
  canvas->font_pop();
  return total;
}

// Lays the row out as well as painting it. The visible bounds, arrow rectangles, scroll limit,
// overflow flag and title rectangles set here are what selecting, scrolling, hit testing and
// opening rely on until the next paint.
void WindowBase::menu_bar_titles_paint(Canvas& canvas) {
  if (!menu_strip().bar) return;
  Rect strip = menu_strip().rect;
  if (large_icon_shown()) strip.left += caption_height_get() + menubar_height_get();
  Rect inner = strip;
  int gap = menu_bar_gap(canvas);
  FontData* font = menu_bar_font_push(canvas);
  int count = menu_strip().bar->count();
  std::vector<int> widths(static_cast<size_t>(count), 0);
  int total = 0;
  for (int i = 0; i < count; ++i) {
    String shown = menu_bar_title_shown(menu_strip().bar->at(i)->title);
    widths[static_cast<size_t>(i)] = font ? canvas.text_width(shown.c_str(), shown.length) : 0;
    total += widths[static_cast<size_t>(i)] + 2 * gap;
  }
  Color text = frame_element_surface(kMenuBarElementText).color1;
  int start = inner.left;
  if (total > inner.width()) {
    state_words().flags2 |= kState2MenuBarOverflow;
    // The arrows are square unless the strip is too narrow, when each takes half its width.
    int arrow = std::min(strip.height(), inner.width() / 2);
    inner.left += arrow;
    inner.right -= arrow;
    // The limit is the offset at which the last title ends exactly at the right bound. With inner
    // from 20 to 179 and a total of 300 it is 20 + 300 - 179 - 1 = 140, and the last title then
    // ends at 20 - 140 + 300 - 1 = 179.
    menu_strip().scroll_limit = inner.left + total - inner.right - 1;
    menu_strip().right_arrow = Rect(strip.right - arrow + 1, strip.top, strip.right, strip.bottom);
    menu_strip().left_arrow = Rect(strip.left, strip.top, strip.left + arrow - 1, strip.bottom);
    const Surface& selected = frame_element_surface(kMenuBarElementSelected);
    for (int side = 0; side < 2; ++side) {
      const Rect& r = side == 0 ? menu_strip().left_arrow : menu_strip().right_arrow;
      int code = side == 0 ? kHitMenuBarLeft : kHitMenuBarRight;
      Color colour = text;
      if (caption_state().hover_kind == code) {
        canvas.rect_fill(r, selected.color1);
        colour = frame_element_surface(kMenuBarElementSelectedText).color1;
      }
      Rect glyph = r;
      glyph.deflate_by_fraction(0.25);
      glyph_draw(canvas, side == 0 ? 73u : 69u, glyph, colour);
    }
    // The limit may have shrunk since the offset was set, for example in a widened window, so the
    // offset is clamped again.
    menu_strip().scroll_offset = std::clamp(menu_strip().scroll_offset, 0, std::max(0, menu_strip().scroll_limit));
    start = inner.left;
  } else {
    state_words().flags2 &= ~kState2MenuBarOverflow;
    menu_strip().scroll_offset = 0;
    menu_strip().scroll_limit = 0;
    menu_strip().left_arrow = menu_strip().right_arrow = kRectNever;
    int justify = setting_int_get(kSettingMenubarJustify);
    // 97 centres the row, 98 puts it at the right, and other values leave it at the left. An
    // overflowing row ignores the setting.
    if (justify == 97) {
      Rect around = inner;
      // When a custom frame centres its caption title too, the row is centred within the title's
      // rectangle, so that both share one middle.
      if (frame_layout().custom && has_caption() && setting_int_get(kSettingCaptionJustify) == 97) {
        around.left = caption_state().title_rect.left;
        around.right = caption_state().title_rect.right;
      }
      // Centring a row of 100 in a width of 200 from 0 starts it at 50. The max keeps it from
      // starting left of the strip when the caption title lies further left.
      start = std::max(inner.left, around.left + (around.width() - total) / 2);
    } else if (justify == 98) {
      start = inner.right - total;
    }
  }
  menu_strip().visible_left = inner.left;
  menu_strip().visible_right = inner.right;
  menu_strip().layout_stale = false;
  // Without a font no title is drawn and the title rectangles keep their former values. Nothing
  // has been pushed yet, so nothing needs popping.
  if (!font) return;
  // The clip keeps partly scrolled titles from painting over the arrows.
  canvas.clip_push_rect(inner);
  int x = start - menu_strip().scroll_offset;
  // With an inner height of 24, a font height of 16 and an internal leading of 3 this gives (24 -
  // 16 + 1) / 2 - 1 = 3. The max stops a font taller than the strip from starting above it.
  int baseline = std::max(0, (inner.height() - font->height + 1) / 2 - font->internal_leading / 3);
  canvas.transparent_set(true);
  for (int i = 0; i < count; ++i) {
    Menu* menu = menu_strip().bar->at(i);
    int w = widths[static_cast<size_t>(i)] + 2 * gap;
    Rect r(x, strip.top, x + w - 1, strip.bottom);
    // Stored in window coordinates and not cut to the visible part, so menu_bar_select can tell
    // how far a hidden title must scroll.
    menu->rectangle = r;
    Color colour = text;
    if (i == menu_strip().selected) {
      Rect hot = r;
      hot.deflate_y(1);
      canvas.surface_paint_rounded(hot, frame_element_surface(kMenuBarElementSelected), 0, 0.17);
      colour = frame_element_surface(kMenuBarElementSelectedText).color1;
    }
    canvas.text_color_set(colour.word());
    canvas.text_hotkey_draw(x + gap, strip.top + baseline, menu->title);
    x += w;
  }
  canvas.clip_pop();
  canvas.font_pop();
}

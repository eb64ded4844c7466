// The popup menu window: set-up, measuring, placing, showing, choosing and
// closing (see window/tw_menu_window.h).
#include "window/tw_menu_window.h"

#include <algorithm>
#include <cmath>

#include "draw/tw_canvas_fonts.h"
#include "draw/tw_canvas_units.h"
#include "platform/presenter.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "system/tw_registry.h"
#include "system/tw_sound.h"
#include "system/tw_user.h"
#include "window/tw_menu_private.h"
#include "window/tw_window_maximize.h"

namespace {

// An option the highlight may stand on.
bool menu_window_option_selectable(const Menu* menu, int index) { return menu && !menu->is_unselectable(index); }

// Pixels of a margin given in gap units.
int menu_window_gap_pixels(double units, int gap) { return static_cast<int>(std::lround(units * gap)); }

}  // namespace

// Both parts are cut to whole pixels. A 22-pixel row gives a pad of 3 and a line part of 4, so the
// separator is 2 * 3 + 4 = 10 high. A 4-pixel row would give a pad of 0, which is raised to 1.
MenuSeparatorMetrics menu_separator_metrics(int item_height) {
  MenuSeparatorMetrics m;
  m.pad = std::max(1, static_cast<int>(item_height * 0.15));
  m.height = 2 * m.pad + static_cast<int>(item_height * 0.2);
  return m;
}

void menu_separators_tidy(Menu* menu) {
  if (!menu) return;
  int i = 0;
  while (i < menu->count()) {
    bool separator = menu->is_separator(i);
    // Drops a separator at either end and all but the last of a run: A, S, S, B, S becomes A, S,
    // B. The test for the last index comes before the look at the next option, so the lookup does
    // not run past the end.
    bool drop = separator && (i == 0 || i == menu->count() - 1 || menu->is_separator(i + 1));
    if (drop) {
      menu->remove_at(i);  // the same index is looked at again
    } else {
      ++i;
    }
  }
}

bool animations_possible() { return !is_remote_session(); }

// ---- Life ----

MenuWindow::MenuWindow() {
  // popup_run recognises a menu window by this kind before it casts a WindowBase to MenuWindow.
  window_identity().kind = 1;
  window_identity().class_name = "Tarnwick Menu";
  erase_skip_set(true);
  frame_mode_set(1);
  frame_layout().frameless = true;
  window_links().notify_owner_on_close = false;
}

MenuWindow::~MenuWindow() {
  // A submenu still linked is this window's to give back.
  if (is_alive(submenu_window)) {
    // Both links are cut before the release, so a child deleted by it finds no parent to write
    // back to. A child that someone else still references lives on without a parent.
    MenuWindow* child = submenu_window;
    submenu_window = nullptr;
    if (child->parent_menu == this) child->parent_menu = nullptr;
    menu_window_release(child);
  }
  if (is_alive(parent_menu) && parent_menu->submenu_window == this) parent_menu->submenu_window = nullptr;
}

void menu_window_release(MenuWindow* window) {
  if (!WindowBase::is_alive(window)) return;
  // The window may be deleted here, so a caller must not use the pointer afterwards without
  // is_alive. A window already gone is ignored by the test above, which lets callers release twice
  // in a row.
  if (--window->references <= 0) delete window;
}

bool MenuWindow::operation_begin(int32_t operation, int32_t flags) {
  // A window carries out one operation at a time, and a refused begin leaves the running one
  // untouched. This is how menu_close notices that the window is still opening or already closing.
  if (current_operation != kCommandNone) return false;
  current_operation = operation;
  operation_flags = flags;
  return true;
}

int32_t MenuWindow::operation_end(int32_t operation) {
  if (operation != current_operation) return 0;
  int32_t flags = operation_flags;
  current_operation = kCommandNone;
  operation_flags = 0;
  return flags;
}

// ---- Opening ----

bool MenuWindow::prepare(WindowBase* owner_window, Menu* shown_menu, FlagWord<MenuWindowFlag> flags) {
  chosen = nullptr;
  highlighted = -1;
  menu = shown_menu;
  // The whole word is replaced and Closing is taken out, so a Closing bit found later was set
  // during this opening.
  menu_flags = flags.without(MenuWindowFlag::Closing);
  if (!is_alive(owner_window) || !Menu::is_alive(shown_menu)) return false;
  if (owner_window->menu_client()->menu_popup_veto(this, shown_menu)) return false;
  if (!is_alive(this) || !is_alive(owner_window) || !Menu::is_alive(shown_menu)) return false;
  // This hook may fill the menu, so it has to run before the options are counted and the bound
  // variable is read. Any hook may destroy a window or the menu, hence the same three tests after
  // each of the two calls.
  if (owner_window->menu_client()->menu_popup_shown(this, shown_menu)) return false;
  if (!is_alive(this) || !is_alive(owner_window) || !Menu::is_alive(shown_menu)) return false;
  if (menu_flags.has(MenuWindowFlag::Closing) || is_closing()) return false;
  bool selectable = false;
  for (int i = 0; i < shown_menu->count() && !selectable; ++i) selectable = menu_window_option_selectable(shown_menu, i);
  // An empty menu, or one whose options are all unselectable, is not opened.
  if (!selectable) return false;
  if (shown_menu->bound_variable) shown_menu->radio_select(*shown_menu->bound_variable, 0, false);
  parent_set(owner_window);
  window_switches().above_all = true;
  // The window starts disabled and hidden from use while it is measured and placed; menu_show
  // enables it just before showing it.
  if (!create(WindowStyle::Popup | WindowStyle::Disabled | WindowStyle::NoDropTarget | WindowStyle::KeepSize)) {
    return false;
  }
  if (!is_alive(this) || !hwnd()) return false;
  // Shown above everything without the desktop's frame, holding the
  // pointer and the keyboard while it is shown.
  user_window_popup_set(hwnd(), true);
  // Comes after parent_set and create because the measuring reads the owner and the window's
  // device context.
  layout();
  return true;
}

bool MenuWindow::open(WindowBase* owner_window, Menu* shown_menu, FlagWord<MenuWindowFlag> flags) {
  // While the open operation runs, menu_close cannot begin its own; it sets Closing and posts a
  // later close instead.
  if ((hwnd() && (is_closing() || menu_flags.has(MenuWindowFlag::Closing))) || !operation_begin(kCommandMenuOpen, 2))
    return false;
  bool ok = prepare(owner_window, shown_menu, flags);
  if (!is_alive(this)) return false;
  // Has to end before the Closing test below, because the menu_close called there begins an
  // operation of its own.
  operation_end(kCommandMenuOpen);
  if (!ok) return false;
  if (!menu_flags.has(MenuWindowFlag::NoShownHook) && is_alive(owner())) {
    owner()->menu_client()->menu_popup_opened(this, menu);
    if (!is_alive(this) || !hwnd()) return false;
  }
  capture_set();
  // A close asked for while the window opened is carried out now.
  if (menu_flags.has(MenuWindowFlag::Closing)) {
    menu_close();
    return false;
  }
  return true;
}

bool MenuWindow::open_beside(WindowBase* owner_window, Menu* shown_menu, FlagWord<MenuWindowFlag> flags,
                             const Rect& rect) {
  if (!open(owner_window, shown_menu, flags)) return false;
  // place() reads the anchor, so it is set first. Showing runs further code that may close or
  // delete the window, so the result is what is left afterwards, not just that open() succeeded.
  anchor = rect;
  place();
  menu_show();
  return is_alive(this) && hwnd();
}

bool MenuWindow::open_at(WindowBase* owner_window, Menu* shown_menu, FlagWord<MenuWindowFlag> flags, int x, int y) {
  return open_beside(owner_window, shown_menu, flags, Rect(x, y, x, y));
}

// ---- Measuring ----

int MenuWindow::menu_border_get() {
  return tws_window_border_thickness_static_get();
}

bool MenuWindow::gutter_shown() const { return setting_bool_get(kSettingMenuGutter) && icon_column > 0; }

void MenuWindow::layout() {
  if (!is_alive(owner()) || !Menu::is_alive(menu)) return;
  int gap = gap_get();
  int border = menu_border_get();
  bool icons_disabled = setting_bool_get(kSettingDisableMenuIcons);
  bool gutter = gutter_shown();
  int spacing = font_units_to_pixels(menu->item_spacing.left + menu->item_spacing.right, this);
  int key_gap = font_units_to_pixels(1.2, this);
  int vertical_spacing = font_units_to_pixels(menu->item_spacing.top + menu->item_spacing.bottom, this);
  int vertical_margins = menu_window_gap_pixels(menu->margins.top, gap) + menu_window_gap_pixels(menu->margins.bottom, gap);
  Rect monitor;
  owner()->monitor_rect_get(&monitor);
  int fit_limit = monitor.height() - font_units_to_pixels(3.0, this);
  bool shrink = (menu->presentation & 1) != 0;
  font_scale = menu->scale;
  // Done before the passes because row_heights is indexed like the menu; an option removed later
  // would shift the rows against their heights.
  menu_separators_tidy(menu);
  for (int pass = 1; pass <= 3; ++pass) {
    layout_passes = pass;
    // The regular font is pushed last and so is the current one while measuring. Two pushes need
    // the two pops at the end of the pass, and a failure of the second push still needs one.
    FontData* italic = menu_font_push_italic(font_scale);
    if (!italic) return;
    FontData* font = menu_font_push(font_scale);
    if (!font) {
      font_pop();
      return;
    }
    CanvasMenuFont plain_measure(font, hdc);
    CanvasMenuFont italic_measure(italic, hdc);
    item_height = font->height + vertical_spacing;
    MenuSeparatorMetrics separators = menu_separator_metrics(item_height);
    separator_pad = separators.pad;
    separator_height = separators.height;
    rows_height = 0;
    // These bits are collected anew in every pass, so nothing remains from an earlier layout or
    // from options that are gone.
    menu_flags.remove(MenuWindowFlag::HasChecks | MenuWindowFlag::HasSubmenus | MenuWindowFlag::HasKeyTexts |
                      MenuWindowFlag::HasIcons | MenuWindowFlag::TwoIconColumns | MenuWindowFlag::HasSwatches);
    menu_flags.add(MenuWindowFlag::KeyColumnUnneeded);
    row_heights.assign(static_cast<size_t>(menu->count()), 0);
    for (int i = 0; i < menu->count(); ++i) {
      MenuOption* option = menu->at(i);
      int height = option->is_separator() ? separator_height : item_height;
      row_heights[static_cast<size_t>(i)] = height;
      rows_height += height;
      if (option->is_separator()) continue;
      // Values from 0x1000000 up count as no swatch.
      if (option->swatch < 0x1000000) menu_flags.add(MenuWindowFlag::HasSwatches);
      if ((option->picture || option->glyph) && !icons_disabled) menu_flags.add(MenuWindowFlag::HasIcons);
      if (option->is_check_item() || option->is_radio()) {
        menu_flags.add(MenuWindowFlag::HasChecks);
        // A check or radio option that also has a picture needs room for both. One such option
        // widens the column for the entire menu: with rows 20 pixels high it becomes 40 instead of
        // 20.
        if (option->picture && !icons_disabled) menu_flags.add(MenuWindowFlag::TwoIconColumns);
      }
      if (option->submenu) menu_flags.add(MenuWindowFlag::HasSubmenus);
    }
    icon_column = 0;
    if (menu_flags.has(MenuWindowFlag::HasSwatches | MenuWindowFlag::HasIcons | MenuWindowFlag::HasChecks)) {
      icon_column = item_height * (menu_flags.has(MenuWindowFlag::TwoIconColumns) ? 2 : 1);
    }
    if (setting_bool_get(kSettingMenuGutter)) icon_column = std::max(icon_column, item_height);
    label_width = 0;
    for (int i = 0; i < menu->count(); ++i) {
      MenuOption* option = menu->at(i);
      if (option->is_separator()) continue;
      int width = option->label_measure(plain_measure, italic_measure) + spacing;
      if (!option->flags.has(MenuOptionFlag::TextAtEdge) || gutter) width += icon_column;
      int key_part = 0;
      if (option->key_text_start >= 0 && !menu_flags.has(MenuWindowFlag::NoKeyColumn)) {
        key_part = option->key_text_width;
        menu_flags.add(MenuWindowFlag::HasKeyTexts);
        if (option->submenu) {
          menu_flags.remove(MenuWindowFlag::KeyColumnUnneeded);
          key_part += item_height;
        }
      } else if (option->submenu) {
        key_part = item_height;
      }
      // The widest row sets the width. A label of 90 with its spacing, an icon column of 20, a key
      // text of 40 and a submenu arrow of 20 give 110 + 60, plus the gap, say 12: 182 pixels.
      if (key_part) width += key_part + key_gap;
      label_width = std::max(label_width, width);
    }
    font_pop();
    font_pop();
    if (!menu_flags.has(MenuWindowFlag::HasKeyTexts)) menu_flags.remove(MenuWindowFlag::KeyColumnUnneeded);
    content_height = std::max(10, rows_height + 2 * border + vertical_margins);
    // A menu that asks to shrink is measured again at 95 % while it does
    // not fit its monitor, at most three times. The scale of the last pass
    // stays the one the menu is drawn with.
    if (!shrink || content_height < fit_limit || pass == 3) break;
    // A menu scale of 1.0 goes to 0.95 and then to 0.9025. The break comes before this line, so
    // the scale does not change without another measuring pass.
    font_scale *= 0.95;
  }
  content_width = label_width + 2 * border + menu_window_gap_pixels(menu->margins.left, gap) +
                  menu_window_gap_pixels(menu->margins.right, gap);
}

// ---- Placing and showing ----

void MenuWindow::place() {
  Size size(content_width, std::min(content_height, height_limit));
  int flags = 0;
  if (menu_flags.has(MenuWindowFlag::ClipVertically)) flags |= kPlaceClipY;
  if (menu_flags.has(MenuWindowFlag::PreferAbove)) flags |= kPlaceAboveFirst;
  // BelowRight is tested first and wins when BelowLeft is set as well, as it can be for a popup
  // opened beside a rectangle.
  if (menu_flags.has(MenuWindowFlag::BelowRight)) {
    flags |= kPlaceRightAligned;
  } else if (!menu_flags.has(MenuWindowFlag::BelowLeft | MenuWindowFlag::PreferAbove)) {
    flags |= kPlaceBeside;
  }
  Rect bounds;
  if (menu_flags.has(MenuWindowFlag::WholeMonitor)) {
    display_monitor_rect_for_rect(&bounds, anchor);
  } else {
    bounds = anchor_work_area_get(anchor);
  }
  // A menu taller than its bounds is cut to them and scrolls.
  if (size.height > bounds.height()) flags |= kPlaceClipY;
  Rect placed;
  popup_rect_place(&placed, bounds, anchor, size, flags);
  // Kept as the resting place of the window, to which slide_end returns it.
  frame = placed;
  frame_rect_set(placed, 1);
  // The sums are twice the centres, and clearing the lowest bit makes them even, so an odd pixel
  // does not count as lower. A menu at 121 to 320 under an anchor at 100 to 120 compares 440 with
  // 220 and gets direction 3.
  int placed_centre = (placed.top + placed.bottom) & ~1;
  int anchor_centre = (anchor.top + anchor.bottom) & ~1;
  slide_direction = placed_centre > anchor_centre ? 3 : 1;
  // The bottom edge is inclusive, hence the -1. Content of 500 placed at 100 to 499 leaves 100 +
  // 500 - 499 - 1 = 100 hidden pixels; content of 400 would leave 0 and not scroll.
  scroll_range = placed.top + content_height - placed.bottom - 1;
  if (scroll_range > 0) {
    menu_flags.add(MenuWindowFlag::Scrolls);
    // The two arrows take their height from the rows, so that much more has to be scrolled. With
    // arrows of 22 the 100 hidden pixels become a range of 144.
    scroll_range += 2 * scroll_arrow_height();
  } else {
    menu_flags.remove(MenuWindowFlag::Scrolls);
    scroll_range = 0;
    scroll_offset = 0;
  }
}

void MenuWindow::menu_show() {
  if (!is_alive(this) || !hwnd()) return;
  if (!menu_flags.has(MenuWindowFlag::KeepHighlight)) {
    // From -1 the step lands on the first selectable row. With KeepHighlight the row set before
    // the call stays.
    highlighted = -1;
    highlight_step(1);
    if (!is_alive(this) || !hwnd()) return;
  }
  disable(false);
  frame_rect_get(&frame);
  if (setting_bool_get(kSettingMenuSlide) && animations_possible()) {
    // The slide is prepared before the window is shown, so that it first appears at the start of
    // the slide and not at its final place.
    slide_on = true;
    slide_start = menu_clock_now() - 10;
    slide_step(0.0);
    timer_set(10, kTimerMenuSlide);
  }
  show(true);
  if (!is_alive(this) || !hwnd()) return;
  if (menu_flags.has(MenuWindowFlag::Foreground)) foreground_take();
  focus_take();
  system_sound_play("MenuPopup");
}

void MenuWindow::slide_end(bool refresh) {
  // Callers need not know whether a slide is running; without one nothing happens. A closing
  // window passes false, since repainting it would be wasted.
  if (!slide_on) return;
  slide_on = false;
  timer_kill(kTimerMenuSlide);
  if (hwnd()) frame_rect_set(frame, 1);
  invalidate();
  if (refresh) {
    update();
    if (is_alive(parent_menu)) parent_menu->update();
  }
}

// ---- Rows ----

int MenuWindow::scroll_arrow_height() { return item_height + 2 * frame_layout().control_border_thickness; }

int MenuWindow::visible_rows_height() {
  int gap = gap_get();
  int margins = Menu::is_alive(menu) ? menu_window_gap_pixels(menu->margins.top, gap) +
                                           menu_window_gap_pixels(menu->margins.bottom, gap)
                                     : 0;
  return client_height_get() - 2 * menu_border_get() - scroll_arrows_height() - margins + 1;
}

Rect MenuWindow::rows_area_get() {
  int gap = gap_get();
  int border = menu_border_get();
  Size client = client_size_get();
  // Right and bottom are inclusive. A client height of 100 with a border of 1 gives rows from 1 to
  // 98 without margins, and from 23 to 76 when two arrows of 22 are shown.
  Rect r(border, border, client.width - 1 - border, client.height - 1 - border);
  if (Menu::is_alive(menu)) {
    r.left += menu_window_gap_pixels(menu->margins.left, gap);
    r.top += menu_window_gap_pixels(menu->margins.top, gap);
    r.right -= menu_window_gap_pixels(menu->margins.right, gap);
    r.bottom -= menu_window_gap_pixels(menu->margins.bottom, gap);
  }
  if (menu_flags.has(MenuWindowFlag::Scrolls)) {
    r.top += scroll_arrow_height();
    r.bottom -= scroll_arrow_height();
  }
  return r;
}

bool MenuWindow::item_rect_get(int index, Rect* out) {
  if (!Menu::is_alive(menu) || index < 0 || index >= menu->count() ||
      index >= static_cast<int>(row_heights.size())) {
    return false;
  }
  // The rectangle is not cut to the visible area, so a scrolled row may lie above or below it.
  // With the rows starting at 5, an offset of 30 and heights 20, 10, 20, row 2 runs from 5 - 30 +
  // 30 = 5 to 24.
  Rect rows = rows_area_get();
  int top = rows.top - scroll_offset;
  for (int i = 0; i < index; ++i) top += row_heights[static_cast<size_t>(i)];
  *out = Rect(rows.left, top, rows.right, top + row_heights[static_cast<size_t>(index)] - 1);
  return true;
}

bool MenuWindow::command_enable(int command, bool state) { return Menu::is_alive(menu) && menu->enable(command, state); }

MenuWindow* MenuWindow::chain_first() {
  MenuWindow* w = this;
  for (int steps = 0; steps < 1000 && is_alive(w->parent_menu); ++steps) w = w->parent_menu;
  return w;
}

bool MenuWindow::is_deepest() const { return menu_popup_deepest() == this; }

// ---- Highlight ----

void MenuWindow::highlight_set(int index) {
  if (index == highlighted) return;
  highlighted = index;
  invalidate();
}

void MenuWindow::highlight_step(int direction) {
  option_edit_end(false);
  if (!is_alive(this) || !Menu::is_alive(menu)) return;
  int n = menu->count();
  // The direction is 1 for down or -1 for up and must not be zero. Unselectable rows are skipped,
  // and at either end the highlight stays where it is instead of wrapping round.
  for (int i = highlighted + direction; i >= 0 && i < n; i += direction) {
    if (menu_window_option_selectable(menu, i)) {
      highlight_set(i);
      return;
    }
  }
}

// ---- Choosing ----

bool MenuWindow::choose(MenuOption* option) {
  if (!is_alive(this)) return false;
  if (option) {
    // The owner and then each owner above it may take the option. The first to do so ends the
    // choice here, and neither the closing nor the running below happens.
    for (WindowBase* w = owner(); is_alive(w); w = w->owner()) {
      if (w->menu_client()->menu_option_take(this, option)) return true;
      if (!is_alive(this)) return true;
    }
  }
  // Fetched now because closing may delete this menu window, and the option is run for its owner
  // after that.
  WindowBase* owner_window = owner();
  if (!menu_flags.has(MenuWindowFlag::RunsChoice) || (option && option->flags.has(MenuOptionFlag::ChoiceToTop))) {
    // The choice is stored on the first window of the chain, where popup_run reads it once the
    // loop has ended. A null option takes the same way and closes the menu without a choice.
    MenuWindow* first = chain_first();
    first->chosen = option;
    if (first->hwnd()) {
      first->command_send(kCommandMenuCloseWithChoice, 0);
    } else {
      first->command(kCommandMenuCloseWithChoice);
    }
  } else {
    if (is_alive(parent_menu) && parent_menu->hwnd()) {
      parent_menu->command_send(kCommandMenuCloseChain, 0);
    } else {
      close_request();
    }
    menu_option_run(owner_window, option);
  }
  if (option) system_sound_play("MenuCommand");
  return true;
}

// ---- Closing ----

namespace {

// Closes the window itself (its submenus first), the owner shown active
// meanwhile. The caller holds a reference.
void menu_window_close_native(MenuWindow* w) {
  w->option_edit_end(true);
  if (!WindowBase::is_alive(w)) return;
  w->submenu_close();
  // Ending the edit and closing the submenus can run other code, so the window is tested after
  // each. Once it has been closed below, only the owner is touched.
  if (!WindowBase::is_alive(w) || !w->hwnd()) return;
  WindowBase* owner = WindowBase::is_alive(w->owner()) ? w->owner() : nullptr;
  int32_t active_mode = owner ? owner->caption_state().active_mode : 0;
  if (owner) owner->caption_state().active_mode = 2;
  w->slide_end(false);
  w->timer_kill(kTimerMenuSelection);
  w->timer_kill(kTimerMenuScroll);
  w->close(CloseFlag::Forced);
  if (owner && WindowBase::is_alive(owner)) owner->caption_state().active_mode = active_mode;
}

}  // namespace

bool MenuWindow::menu_close() {
  if (!is_alive(this) || !hwnd()) return false;
  // A submenu does not close alone through this call. The request climbs to the first window,
  // whose closing takes the submenus down before itself.
  if (is_alive(parent_menu) && parent_menu->hwnd()) {
    parent_menu->command_send(kCommandMenuCloseChain, 0);
    return true;
  }
  if (!operation_begin(kCommandMenuCloseWithChoice, 2)) {
    // Another operation, such as opening, is still running, so the close is noted and posted to be
    // tried again. A second request during a close is simply dropped.
    if (current_operation != kCommandMenuCloseWithChoice) {
      menu_flags.add(MenuWindowFlag::Closing);
      PostMessageW(hwnd(), WM_COMMAND, kCommandMenuCloseLater, 0);
    }
    return false;
  }
  // Keeps the object alive through the callbacks of the close. The release at the end may delete
  // it, so no member is used after that.
  ++references;
  if (menu_popup_current() == this) {
    WindowBase* popup_owner = owner();
    // The record is cleared before the window is destroyed, so code called meanwhile does not find
    // a closing menu as the current one.
    menu_popup_detail::current_clear();
    if (is_alive(popup_owner)) {
      // In keyboard mode the bar keeps its selected item, so that the keyboard can go on from
      // there.
      if (!popup_owner->menu_bar_keyboard_mode_get()) popup_owner->menu_bar_deselect();
      popup_owner->state_words().flags &= ~kStatePopupRunning;
    }
  }
  if (is_alive(this)) menu_window_close_native(this);
  if (is_alive(this)) operation_end(kCommandMenuCloseWithChoice);
  menu_window_release(this);
  return true;
}

bool MenuWindow::close_request() {
  if (!is_alive(this)) return false;
  if (is_alive(parent_menu) && parent_menu->hwnd()) {
    parent_menu->command_send(kCommandMenuCloseChain, 0);
    return true;
  }
  return menu_close();
}

void MenuWindow::submenu_close() {
  MenuWindow* child = submenu_window;
  if (!is_alive(child)) {
    submenu_window = nullptr;
    return;
  }
  // The child has to outlive its own close, because its parent link is still read afterwards. This
  // extra reference and the link's own are both given back at the end.
  ++child->references;
  if (child->hwnd()) {
    // This command closes the child directly. menu_close would pass the request back to the
    // parent, which may itself be closing.
    child->command_send(kCommandMenuClose, 0);
  }
  if (is_alive(child) && child->parent_menu == this) child->parent_menu = nullptr;
  // This window may have gone while the child closed, so its members are written only if it is
  // still alive.
  if (is_alive(this)) {
    submenu_window = nullptr;
    submenu_entered = false;
  }
  menu_window_release(child);  // the reference of the close
  menu_window_release(child);  // the link's
}

// ---- WindowBase ----

void MenuWindow::command(int id) {
  switch (id) {
    case kCommandMenuCloseWithChoice:
    case kCommandMenuCloseLater:
      menu_close();
      return;
    case kCommandMenuCloseChain:
      close_request();
      return;
    case kCommandMenuClose: {
      // menu_window_close_native expects its caller to hold a reference, and this case does not go
      // through menu_close, which would have taken one.
      ++references;
      menu_window_close_native(this);
      menu_window_release(this);
      return;
    }
  }
  WindowBase::command(id);
}

void MenuWindow::timer(uint32_t id) {
  if (id == kTimerMenuSlide) {
    // Ending the slide kills its timer and puts the window at its final frame.
    slide_end(true);
    return;
  }
  WindowBase::timer(id);
}

void MenuWindow::closing() {
  // Submenus pass through here too, so menu_last_close_tick gives the time of the latest menu
  // window to close, not only of a whole popup.
  menu_popup_detail::last_close_note(menu_clock_now());
  WindowBase::closing();
}

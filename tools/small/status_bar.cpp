// The status bar's panes and command hints.
#include "tools/small/tw_status_bar.h"

#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"
#include "window/tw_window.h"

// Keeps the texts of a status bar's panes and repaints a pane only when its text changes. Byte
// text, including the stored command hints, is converted to UTF-16 and handed to the wide setter,
// which checks the index, the lock and equality. The bar's height is measured once from the font
// and then reused, also for the repaint rectangle.
bool StatusBar::pane_text_set(const char* text, int32_t pane) {
  String wide;
  if (!multibyte_to_wide(text ? text : "", INT_MAX, &wide, 1252)) return false;
  return pane_text_set_wide(wide.length ? wide.w_str() : u"", pane);
}

bool StatusBar::pane_text_set_wide(const char16_t* text, int32_t pane) {
  if (pane < 0 || pane >= static_cast<int32_t>(panes.size())) return false;
  Pane& p = panes[pane];
  if (p.flags.has(StatusPaneFlag::Locked)) return false;
  String wide;
  if (text && *text) wide.assign_wide(text);
  if (wide.equals(p.text)) return false;
  p.text = wide;
  // Until the height is measured it holds INT_MIN, which would overflow in bottom - 1.
  int32_t bottom = height_ == INT_MIN ? 0 : height_;
  repaint(Rect(p.left, 0, p.right, bottom - 1));
  return true;
}

const String* StatusBar::command_hint(int32_t command) {
  auto it = hints.find(command);
  if (it == hints.end()) {
    // Clears the hint of the previous command instead of leaving it on show.
    pane_text_set("", 0);
    return nullptr;
  }
  pane_text_set(it->second.c_str(), 0);
  // Points into the map, so it is valid only while that entry remains.
  return &it->second;
}

int32_t StatusBar::height(Canvas& canvas) {
  if (height_ != INT_MIN) return height_;
  int32_t text_height = 0;
  if (canvas.font_push(font, true)) {
    text_height = canvas.text_extent_wide(u"Ay", 2).height;
    canvas.font_pop();
  }
  height_ = text_height + 2 * margin;
  return height_;
}

void StatusBar::repaint(const Rect& rect) {
  if (WindowBase::is_alive(window)) window->invalidate_rect(rect);
}

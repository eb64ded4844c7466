// Window: the status text, one text control under the window's content.
#include "controls/editbox/tw_editbox.h"
#include "controls/window/tw_window.h"
#include "draw/tw_canvas.h"

// Keeps a label for the status only while there is text: the first non-empty text creates it, an
// empty one deletes it, and both ask for a new layout.
void Window::status_text_set(const String& bytes) {
  if (bytes.length == 0) {
    if (!status_text_) return;
    Control* gone = status_text_;
    // The member and the adopted_ entry go before the delete, so neither is left pointing at a
    // freed control.
    status_text_ = nullptr;
    for (auto it = adopted_.begin(); it != adopted_.end(); ++it) {
      if (*it == gone) {
        adopted_.erase(it);
        break;
      }
    }
    gone->window_detach();
    delete gone;
    relayout_request();
    return;
  }
  if (!status_text_) {
    auto* label = new TextControl();
    label->heavy_font_set();
    status_text_ = control_adopt(label);
    relayout_request();
  }
  static_cast<TextControl*>(status_text_)->text_set_with_bom(bytes);
}

int Window::status_text_height() {
  if (!status_text_) return 0;
  return status_text_->line_height_ensure() + gap_get() / 2;
}

// An empty text removes the label and still returns true.
bool Window::host_status_text_show(const String& bytes) {
  if (!status_text_) return false;
  status_text_set(bytes);
  return true;
}

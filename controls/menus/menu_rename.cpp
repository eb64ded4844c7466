// In-place rename of a menu option: an editbox laid over a renamable
// option holds its text until Enter commits it or Escape cancels it. The
// menu's owner window may refuse the start, refuse or adjust the new text,
// and hears when an option was renamed.
#include <memory>
#include <string>

#include "controls/menus/tw_menu_rename.h"
#include "controls/rename/tw_rename.h"
#include "storage/tw_settings_access.h"
#include "system/tw_sound.h"
#include "window/tw_keys.h"

namespace {

// The longest name the rename box takes.
constexpr int32_t kMenuRenameLengthLimit = 260;

// The option's text with every '&' doubled, so that it shows literally.
String menu_rename_ampersands_doubled(const String& text_wide) {
  std::u16string out;
  const char16_t* t = text_wide.w_str();
  for (int i = 0, n = text_wide.length_wide(); i < n; ++i) {
    out.push_back(t[i]);
    if (t[i] == u'&') out.push_back(u'&');
  }
  String result;
  result.assign_wide(out.c_str(), static_cast<int>(out.size()));
  return result;
}

}  // namespace

bool MenuRenameEditbox::key_down(const KeyEvent& event) {
  if (event.modifiers == KeyModifier::None) {
    int command = 0;
    switch (event.key) {
      case kKeyEnter: command = kCommandMenuRenameAccept; break;
      case kKeyEsc: command = kCommandMenuRenameCancel; break;
      case kKeyUp: command = kCommandMenuRenameAcceptUp; break;
      case kKeyDown: command = kCommandMenuRenameAcceptDown; break;
    }
    if (command) {
      // The rename ends and this editor with it: nothing of it is touched
      // afterwards.
      menu_window_->command_send(command, 0);
      return true;
    }
  }
  return Editbox::key_down(event);
}

bool MenuRenameEditbox::pointer_button(const MouseEvent& event) {
  if (!event.flags.has(MouseFlag::Release)) return left_press(event);
  ControlRef self(this);
  bool taken = left_release(event);
  if (!self.alive() || !event.flags.has(MouseFlag::Click)) return taken;
  if (event.flags.has(MouseFlag::DoubleClick)) return left_double_click(event) || taken;
  return left_click(event) || taken;
}

bool MenuRenameEditbox::pointer_move(const MouseEvent& event) {
  bool taken = mouse_moved(event);
  cursor_for_point(event.point);
  return taken;
}

void MenuRenameHost::host_invalidate(const Rect& rect, bool) {
  if (menu_window_->hwnd() && !rect.is_empty()) menu_window_->invalidate_client_rect(rect);
}

PopupMenuWindow::~PopupMenuWindow() {
  if (rename_editor) {
    rename_editor->window_detach();
    delete rename_editor;
    rename_editor = nullptr;
  }
  delete rename_host;
}

bool PopupMenuWindow::option_rename_begin(int index) {
  if (!is_alive(owner()) || !Menu::is_alive(menu) || is_closing() || menu_flags.has(MenuWindowFlag::Closing) ||
      rename_editor) {
    return false;
  }
  MenuOption* option = menu->at(index);
  Rect r;
  if (!option || !option->flags.has(MenuOptionFlag::Renamable) || !item_rect_get(index, &r)) return false;
  Rect rows = rows_area_get();
  if (r.bottom < rows.top || r.top > rows.bottom || r.is_empty()) return false;
  if (owner()->menu_client()->menu_option_rename_starting(this, option)) return false;
  if (!is_alive(this) || !Menu::is_alive(menu) || menu->at(index) != option || rename_editor) return false;

  if (!rename_host) rename_host = new MenuRenameHost(this);
  auto* editor = new MenuRenameEditbox(this);
  rename_editor = editor;
  rename_index = index;
  editor->length_limit = kMenuRenameLengthLimit;
  editor->window_set(rename_host);
  // The box writes in the menu's own font.
  FontDescriptor font;
  menu_font_face_get(&font.face);
  font.size = menu_font_points_get() * font_scale;
  editor->font_spec_apply(font);
  editor->text_set_wide(option->text_wide_get());
  // Shown first, so that placing it lays its text out: a click in it finds
  // its characters.
  editor->display_set(true);
  editor->rect_set(r);
  editor->focus_request();
  invalidate();
  return true;
}

bool PopupMenuWindow::current_option_rename() { return option_rename_begin(highlighted); }

void PopupMenuWindow::option_rename_finish(bool cancel) {
  if (!rename_editor) return;
  String text;
  rename_editor->value_text_get(text);
  MenuOption* option = Menu::is_alive(menu) ? menu->at(rename_index) : nullptr;
  if (!cancel && option && !text.equals_wide(option->text_wide_get())) {
    if (!rename_text_acceptable(text)) {
      system_sound_hand_play();
    } else {
      String doubled = menu_rename_ampersands_doubled(text);
      bool refused = is_alive(owner()) && owner()->menu_client()->menu_option_renaming(this, option, doubled);
      if (!is_alive(this)) return;
      if (!refused && Menu::is_alive(menu) && menu->at(rename_index) == option) {
        option->text_set_wide(doubled.w_str());
        if (is_alive(owner())) owner()->menu_client()->menu_option_renamed(this, option);
        if (!is_alive(this)) return;
        if (hwnd()) {
          layout();
          place();
        }
      }
    }
  }
  // The editor goes; the menu shows the option again.
  std::unique_ptr<MenuRenameEditbox> gone(rename_editor);
  rename_editor = nullptr;
  rename_index = -1;
  gone->focus_release(false);
  gone->display_set(false);
  gone->window_detach();
  gone.reset();
  if (hwnd()) invalidate();
  if (is_alive(owner())) owner()->update();
}

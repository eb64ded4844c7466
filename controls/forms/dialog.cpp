// Dialog and InfoDialog: the defaults, running modally, the ways a dialog
// ends, reading the values back and clearing.
#include "controls/forms/tw_dialog.h"

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/control/tw_input_events.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/messages/tw_message_window.h"
#include "controls/table/tw_table.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// The dialog's own style: caption, system menu, both boxes, sizable frame,
// modal to its owner; not shown at creation.
constexpr WindowStyle kDialogStyle = WindowStyle::Caption | WindowStyle::SystemMenu | WindowStyle::MaximizeBox |
                                     WindowStyle::MinimizeBox | WindowStyle::Sizable | WindowStyle::Modal;
constexpr double kDialogWidthUnits = 104.0;
constexpr double kDialogHeightUnits = 24.0;

}  // namespace

Dialog::Dialog() {
  form.host_set(this);
  reset();
}

Dialog::~Dialog() {
  dialog_clear();
  form.clear();
}

// Puts the dialog's settings back to their defaults; the form's controls and results are left as
// they are.
void Dialog::reset() {
  form.focus_control = nullptr;
  arrange_flags = ArrangeFlag::WindowFits;
  show_mode = 1;
  quit_on_end = false;
  buttons_return_command = false;
  first_arrange = true;
  no_state_exchange = false;
  no_size_apply = false;
  state_words().style = kDialogStyle;
  size_set(kDialogWidthUnits, kDialogHeightUnits);
  window_identity().end_session_exit_code = 0;
}

// The window is closed first, then the controls are hidden, and the default focus is dropped
// before the form is cleared, so the dialog does not go on pointing at a control that the form has
// let go.
void Dialog::dialog_clear() {
  close(CloseFlag::Forced);
  for (Control* c : form.controls) {
    if (Control::is_alive(c)) c->display_set(false);
  }
  focus_default_set(nullptr);
  form.clear();
  layout_edit().clear();
  ending_ = false;
}

bool Dialog::layout_parse(const char* text, int32_t* error_position, String* error_message) {
  return form.layout_parse(text, error_position, error_message);
}

// Without Closable the dialog refuses to close and its close command is disabled, which leaves the
// buttons as the way out. The OK button is returned so that the caller can adjust it.
ButtonControl* Dialog::button_row_add(FlagWord<ButtonRowFlag> flags) {
  if (!flags.has(ButtonRowFlag::Closable)) {
    state_words().flags |= kStateCloseRefused;
    close_disabled_set(true);
  }
  ButtonControl* ok = form.button_row_add(flags);
  if (flags.has(ButtonRowFlag::OkFocused)) focus_default_set(ok);
  return ok;
}

int32_t Dialog::run(WindowBase* owner_window, const char* title) {
  // An existing window is reused: the owner and the title given here then have no effect, and the
  // call goes straight to the loop.
  if (!hwnd()) {
    owner_link_set(owner_window ? owner_window->root_owner() : nullptr);
    if (title) title_set(title);
    if (!create(state_words().style.with(WindowStyle::KeepSize))) return window_identity().exit_code;
  }
  return modal_loop();
}

// Prepares the window before it is seen: fonts, size, stored values, then the dependencies, which
// must follow the values because they depend on what is checked or selected. Each of these steps
// can run handlers that destroy the dialog, hence the repeated checks that it is alive before a
// member is touched.
void Dialog::display() {
  if (!hwnd()) return;
  for (Control* c : form.controls) {
    if (Control::is_alive(c)) c->font_refresh();
  }
  if (!WindowBase::is_alive(this) || !hwnd()) return;
  // The requested size is applied once per window, so showing it again keeps the size the user
  // gave it.
  if (!no_size_apply && !window_placement().size_applied) {
    size_request_apply();
    window_placement().size_applied = true;
  }
  if (!no_state_exchange) settings_load_save(true, 0);
  control_dependencies_apply();
  if (!WindowBase::is_alive(this) || !hwnd()) return;
  show(show_mode != 0);
  // A dialog that comes up takes the activation (and so the keyboard) from
  // its owner, as the desktop's window manager would give it; on an X
  // server without one nobody else does.
  if (show_mode != 0 && WindowBase::is_alive(this) && hwnd() && is_top_level()) activate_native();
  if (!WindowBase::is_alive(this) || !hwnd()) return;
  if (Control* focus = form.focus_control) {
    if (Control::is_alive(focus)) focus->focus_request();
  }
}

// Runs in two stages: the messages already waiting are handled first, then before_loop gets its
// chance, and only then does the blocking loop start. The answer is 0 when the dialog object
// itself was destroyed, since its exit code can no longer be read; when only the window is gone,
// the exit code is still returned.
int32_t Dialog::modal_loop() {
  ending_ = false;
  window_identity().exit_code = 0;
  if (hwnd() && (!IsWindowVisible(hwnd()) || IsIconic(hwnd()))) display();
  MSG msg;
  while (WindowBase::is_alive(this) && hwnd() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PM_REMOVE has taken the quit message off the queue, so it is posted again for the loop
      // that follows or for an outer one.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (!WindowBase::is_alive(this)) return 0;
  if (!hwnd()) return window_identity().exit_code;
  control_dependencies_apply();
  if (!WindowBase::is_alive(this)) return 0;
  // before_loop may close the dialog; the test of hwnd() and ending_ below then skips the wait and
  // the exit code it set is returned.
  if (!is_closing()) before_loop();
  if (!WindowBase::is_alive(this)) return 0;
  if (hwnd() && !ending_) message_loop();
  if (!WindowBase::is_alive(this)) return 0;
  return window_identity().exit_code;
}

void Dialog::button_pressed(int32_t index) {
  if (index >= 0 && index < static_cast<int32_t>(form.results.size())) form.results[index] = "X";
  // The exit code counts from 1: the control at index 2 gets "X" in results[2] and ends the dialog
  // with 3. A control outside the form has index -1, which marks nothing and gives 0.
  window_identity().exit_code = index + 1;
  ending_ = true;
  if (quit_on_end) {
    PostQuitMessage(index);
    return;
  }
  close(CloseFlag::None);
}

bool Dialog::button_pressed(ButtonControl* button) {
  if (form.control_index(button) < 0) return false;
  button_press(button);
  return true;
}

void Dialog::button_press(Control* button) {
  if (!Control::is_alive(button)) return;
  int32_t id = kCommandNone;
  if (button->type() == ControlType::Button) id = static_cast<ButtonControl*>(button)->commands.main;
  // OK and Cancel go through command(), so that ok_veto and cancel_veto can still keep the dialog
  // open.
  if (id == kCommandOk || id == kCommandCancel) {
    command(id);
    return;
  }
  // Other buttons answer with their position in the form, unless buttons_return_command is set and
  // the button has a command, whose id then becomes the exit code.
  if (!buttons_return_command || id == kCommandNone) {
    button_pressed(form.control_index(button));
    return;
  }
  window_identity().exit_code = id;
  ending_ = true;
  close(CloseFlag::None);
}

// A double click in a list with DoubleClickEnds counts as pressing a button at the list's own
// index: a list at index 4 ends the dialog with 5.
bool Dialog::list_event_query(Control* control, int32_t event) {
  if (event != Listbox::kEventDoubleClick || !Control::is_alive(control)) return false;
  if (control->type() != ControlType::Listbox) return false;
  if (!static_cast<Listbox*>(control)->list_flags.has(ListFlag::DoubleClickEnds)) return false;
  const int32_t index = form.control_index(control);
  if (index < 0) return false;
  button_pressed(index);
  return true;
}

void Dialog::values_collect() {
  // results[i] belongs to controls[i]. The vector only grows here, and a control that is no longer
  // alive leaves its earlier result untouched.
  if (form.results.size() < form.controls.size()) form.results.resize(form.controls.size());
  for (size_t i = 0; i < form.controls.size(); ++i) {
    Control* c = form.controls[i];
    if (!Control::is_alive(c)) continue;
    String& result = form.results[i];
    if (c->type() == ControlType::Checkbox || c->type() == ControlType::Radio) {
      result = static_cast<CheckboxControl*>(c)->checked_get() ? "X" : "";
    } else if (c->type() == ControlType::Button) {
      // A button's result is "X" only when it ended the dialog.
    } else if (c->type() == ControlType::Editbox && static_cast<Editbox*>(c)->is_password()) {
      // A password's text stays in its field.
    } else {
      c->text_get(result);
    }
  }
  if (!no_state_exchange) settings_load_save(false, 0);
}

// The veto is asked before anything is changed, so a refused OK or Cancel leaves the exit code and
// the dialog as they were. It may also destroy the dialog, so that is checked before the members
// are written.
void Dialog::command(int id) {
  if (id == kCommandOk) {
    if (ok_veto() || !WindowBase::is_alive(this)) return;
    window_identity().exit_code = kExitOk;
    ending_ = true;
    close(CloseFlag::None);
    return;
  }
  if (id == kCommandCancel) {
    if (cancel_veto() || !WindowBase::is_alive(this)) return;
    window_identity().exit_code = kExitCancel;
    ending_ = true;
    close(CloseFlag::None);
    return;
  }
  Window::command(id);
}

bool Dialog::key_down_hook(int32_t key, int32_t flags) {
  if (Window::key_down_hook(key, flags)) return true;
  // True also when the base's handling destroyed the dialog, so that nobody goes on to use it for
  // this key.
  if (!WindowBase::is_alive(this)) return true;
  if (key == kKeyEsc && (flags & kKeyFlagModifiers) == 0 && escape_closes_get()) {
    // A control in the middle of something (a cell or a name being edited)
    // takes Escape first; otherwise it closes the dialog.
    if (control_key_route(KeyEvent::from_word(key, flags, key_repeat_now())) || !WindowBase::is_alive(this))
      return true;
    // Escape has an exit code of its own and does not pass through command(), so cancel_veto is
    // not asked.
    window_identity().exit_code = kExitEscape;
    ending_ = true;
    close(CloseFlag::None);
    return true;
  }
  return false;
}

void Dialog::arrange_before_sizing() {
  if (form.arrange.empty()) {
    Window::arrange_before_sizing();
    return;
  }
  window_controls_arrange_list(this, arrange_flags, form.arrange);
  if (!WindowBase::is_alive(this) || !first_arrange) return;
  // Cleared before the loop, so tables are attached to this window only on the first arrangement
  // after a reset.
  first_arrange = false;
  for (Control* c : form.controls) {
    if (Control::is_alive(c) && c->type() == ControlType::Table && c->window() != this) c->window_set(this);
  }
}

// ---- InfoDialog ----

InfoDialog::InfoDialog() {
  state_words().flags2 |= kState2EscCloses;
  hotkey_modifiers_set(KeyModifier::None);
  size_set(93.6, 19.0);
}

void InfoDialog::message_set(const char* text) {
  TextControl* t = form.text_add_centred(LayoutFlag::NewRow, text);
  t->skin_edit().normal_text = 58;
  // The text must be selectable for the copy in key_down_hook to have something to work on.
  t->edit_options.remove(EditOption::SelectionBlocked);
  message = t;
}

bool InfoDialog::key_down_hook(int32_t key, int32_t flags) {
  // The modifiers must be exactly Ctrl: Ctrl+Shift+C goes on to the dialog. The key counts as used
  // even when the message is not a text control.
  if (key == 'C' && (flags & kKeyFlagModifiers) == kKeyFlagCtrl && Control::is_alive(message)) {
    if (message->type() == ControlType::Text) static_cast<Editbox*>(message)->copy_to_clipboard();
    return true;
  }
  return Dialog::key_down_hook(key, flags);
}

// ---- The controls' changes ----

void Dialog::checkbox_changed(Control* control, bool checked) { control_dependencies_apply(); }

// Like the other change handlers here, this works out all dependencies again, since the change may
// enable or disable other controls.
void Dialog::radio_changed(Control* control, bool checked) { control_dependencies_apply(); }

void Dialog::selection_change_ends(Control* control, int32_t reason) { control_dependencies_apply(); }

void Dialog::control_edit_ends(Control* control) { control_dependencies_apply(); }

// Dialog: a framework window with one form in it. It adds the dialog
// defaults (a modal, sizable window 104 x 24 text units whose height fits
// its content), the standard button row, running the dialog modally and
// clearing it to build another form. InfoDialog is the dialog of the about
// box and of information boxes: a selectable message, Escape closes it.
//
// How a dialog ends (its exit code, which run answers):
//   -2   OK (command 11021), unless ok_veto refuses;
//   -3   Cancel (command 11022), unless cancel_veto refuses;
//   -4   Escape, in a dialog whose Escape closes it;
//   i+1  any other button of the form at index i (or, with
//        buttons_return_command, that button's own command when it has
//        one), and a list at index i that ends the dialog on a double click.
// The controls are then read back by index, by name or through the result
// texts (values_collect).
#pragma once

#include <cstdint>

#include "controls/forms/tw_form_builder.h"
#include "controls/window/tw_window.h"

class Dialog : public Window {
 public:
  // The exit codes of OK, Cancel and Escape.
  static constexpr int32_t kExitOk = -2;
  static constexpr int32_t kExitCancel = -3;
  static constexpr int32_t kExitEscape = -4;

  FormBuilder form;
  // The engine flags the dialog arranges its form with (default: the
  // client height becomes the content's).
  FlagWord<ArrangeFlag> arrange_flags = ArrangeFlag::WindowFits;
  int32_t show_mode = 1;
  bool quit_on_end = false;             // a button posts WM_QUIT with its index instead of closing
  bool buttons_return_command = false;  // a button with a command ends with that command
  bool first_arrange = true;            // the first arrangement also lays out the tables
  bool no_state_exchange = false;       // no saved settings loaded or saved
  bool no_size_apply = false;           // display does not apply the size request

  Dialog();
  ~Dialog() override;

  // The dialog defaults (the constructor runs them).
  void reset();
  // Closes the window without asking, detaches every control, forgets the
  // default control and clears the form, so that another form can be built.
  void dialog_clear();
  // Builds the controls of a layout text into the form
  // (FormBuilder::layout_parse).
  bool layout_parse(const char* text, int32_t* error_position, String* error_message);
  // The window's close command is disabled unless Closable; then the form's
  // button row; with OkFocused OK becomes the window's default control.
  ButtonControl* button_row_add(FlagWord<ButtonRowFlag> flags);

  // Opens the dialog owned by the root of the owner's chain (once: a
  // dialog that has its native window keeps it) and runs it modally.
  // Answers the exit code.
  int32_t run(WindowBase* owner, const char* title);

  // ---- The dialog's operations ----
  // Shows the window: fonts refreshed, the size request applied (unless
  // no_size_apply), the saved settings loaded (unless no_state_exchange),
  // the dependencies applied, then shown.
  virtual void display();
  // Displays the window when needed, runs the message loop until the
  // dialog ends and answers the exit code.
  virtual int32_t modal_loop();

  // A button of the form was pressed (its press reached the window and no
  // one took its command): OK, Cancel or the button's own ending.
  void button_press(Control* button);
  // Fills the result texts from the controls ("X" for a checked box or
  // radio, the text of the others), then saves the settings unless
  // no_state_exchange.
  void values_collect();

 protected:
  // ======== Hooks: the dialog's own, for the dialogs built on it, and the
  // Window hooks it takes part in (reached through the window's routes:
  // the command, key and mouse messages and the controls' notices) ========
  // True refuses OK / Cancel.
  virtual bool ok_veto() { return false; }
  virtual bool cancel_veto() { return false; }
  // The control at the index ended the dialog: its result text becomes
  // "X" and the exit code index + 1.
  virtual void button_pressed(int32_t index);
  // Runs just before the message loop (a hook; nothing by default).
  virtual void before_loop() {}

  // The window's last stop of a button's click: a button of the form.
  bool button_pressed(ButtonControl* button) override;
  // A list of the form that ends the dialog on a double click
  // (ListFlag::DoubleClickEnds) was double clicked on an entry: the dialog
  // ends as a button at the list's place would end it. True when it did.
  bool list_event_query(Control* control, int32_t event) override;

  // ---- Window operations ----
  // The dialog's commands: OK (11021) and Cancel (11022) end it unless
  // vetoed; the rest are the window's.
  void command(int id) override;
  bool key_down_hook(int32_t key, int32_t flags) override;
  void arrange_before_sizing() override;

  // ---- The controls' changes ----
  // A check box, a radio, a combobox's choice or an editbox's text
  // changed: the controls that follow them are enabled or disabled anew.
  void checkbox_changed(Control* control, bool checked) override;
  void radio_changed(Control* control, bool checked) override;
  void selection_change_ends(Control* control, int32_t reason) override;
  void control_edit_ends(Control* control) override;

 private:
  bool ending_ = false;  // an exit code was chosen: the loop ends
};

class InfoDialog : public Dialog {
 public:
  Control* message = nullptr;  // the text label of the message

  InfoDialog();
  // A centred, selectable text label (new row) holding the message.
  void message_set(const char* text);

 protected:
  // Ctrl+C copies the message's selection; Escape ends the dialog.
  bool key_down_hook(int32_t key, int32_t flags) override;
};

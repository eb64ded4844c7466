// MessageWindow: the framework's message box, a window of controls (an
// optional icon, a heading, the message text, optional check boxes and
// extra controls, and a row of buttons) that is prepared, displayed and run
// modally for one box and then deleted. ReportWindow adds a read-only,
// word-wrapping editbox for a long report under the message.
//
// A box lives for one call: construct, add buttons (button_add and the
// standard buttons), prepare (owner, flags, icon), display (title, text:
// lays out, sizes, places, shows and sounds) and run_modal (the index of the
// pressed button, or a negative value when the box ended otherwise). show
// and show_wide do the last three.
//
// Nobody can answer a box without a display: run_modal then writes the
// caption and the text to standard error and answers the default button at
// once (the first with MessageFlag::DefaultFirst, else -1, as if closed); a
// report writes its text to standard output. A test that set
// user_test_message_box_answer_set answers every box: it is asked with the
// caption, the text Ctrl+C copies (a report's report included) and the
// window manager's box type that matches the buttons, and its answer (IDOK,
// IDYES, ..., or kMessageAnswerButton + index) presses that button.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/window/tw_window.h"
#include "window/tw_message_box_hook.h"

class Picture;

// The display flags of a message window are MessageFlag
// (window/tw_message_box_hook.h).

// The layout options of a message window (a word of their own).
enum class MessageLayoutOption : uint32_t {
  None = 0,
  TitleLine = 0x20,         // the text's first line is a heading
  CustomControl = 0x40000,  // one custom control replaces the buttons
  TabsNarrow = 0x20000000,  // tab distance x 2/3
  TabsWide = 0x40000000,    // tab distance x 3/2
};
template <>
struct FlagEnumTraits<MessageLayoutOption> {
  static constexpr bool enabled = true;
};

// A test's answer that presses the button of that index.
constexpr int kMessageAnswerButton = 0x10000;

// The message window's timers.
constexpr uint32_t kTimerMessagePending = 11117;
// Commands of message windows.
constexpr int kCommandMessageExitFirst = 11287;  // 11287 to 11296 close with exit codes 0 to 9
constexpr int kCommandMessageExitLast = 11296;
constexpr int kCommandMuteMessageSounds = 14104;

// The stock pictures of the standard buttons.
enum class StandardButton : int32_t { Ok, Cancel, Yes, No, Abort, Retry, Continue, Help };

// The picture that shows a message window's icon kind (message_icon_kind of
// its flags), or null for none.
class MessageIconControl : public Control {
 public:
  Picture* picture = nullptr;  // borrowed
  MessageIconControl();
 protected:
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override;
  void paint(Canvas& canvas, const LookState& look) override;
};

class MessageWindow : public Window {
 public:
  // ---- What the display uses ----
  FlagWord<MessageFlag> flags;     // the display flags
  FlagWord<MessageLayoutOption> layout_options;
  int32_t report_width = 1024;     // the report's width choice
  Rect position{kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt};  // a stored position; unset: placed by the display
  double gap_units = 3.5;
  int32_t button_alignment = 2;    // 2, or 3 to 5 by MessageFlag::AlignMask
  double factor = 1.4;
  MessageIconControl* icon_control = nullptr;  // owned by the window; null until an icon kind asks for it
  TextControl heading;
  TextControl message;
  Control* after_text = nullptr;       // optional, under the text
  std::vector<CheckboxControl*> checkboxes;
  int32_t checkboxes_per_row = 1;
  Control* below = nullptr;            // optional, under the check boxes
  Groupbox* button_group = nullptr;    // with MessageFlag::ButtonGroup
  Control* before_buttons = nullptr;   // optional, just before the buttons
  Control* custom_control = nullptr;   // with CustomControl, instead of the buttons
  std::vector<ButtonControl*> buttons;  // in the order added; the index is the result
  DividerControl* divider = nullptr;
  SpacerControl* spacer = nullptr;
  // The tab distance: a fixed number of units (above 0), else the text
  // width divided by tab_divisor.
  int32_t tab_fixed = 0;
  int32_t tab_divisor = 1;
  int32_t text_width = 0;              // pixels, set by the display
  uint32_t shown_tick = 0;             // when the window was shown
  int32_t default_exit_code = -1;      // the answer when the system shuts down
  bool* checkbox_variable = nullptr;   // receives the first check box's state when the window closes

  MessageWindow();
  ~MessageWindow() override;

  // ======== Buttons (messages/message_buttons.cpp) ========
  // A button from its text: the caption (a backtick before its hotkey),
  // optionally "~!~" and a tooltip text. The description is the tooltip
  // when the text has none; the picture is borrowed.
  ButtonControl* button_add(const char* spec, const char* description = nullptr, Picture* picture = nullptr,
                            const char* hotkey = nullptr);
  ButtonControl* button_add_wide(const char16_t* spec, const char16_t* description = nullptr,
                                 Picture* picture = nullptr, const char16_t* hotkey = nullptr);
  // One button per text, in order: texts in the ANSI code page, or in
  // UTF-16 for buttons_add_wide.
  void buttons_add(const std::vector<String>& specs);
  void buttons_add_wide(const std::vector<String>& specs);
  // Style 0: plain; 1: the stock picture; 2: a stock glyph.
  ButtonControl* ok_button_add(int style);
  ButtonControl* cancel_button_add(int style);
  ButtonControl* yes_button_add(int style);
  ButtonControl* no_button_add(int style);
  ButtonControl* abort_button_add(int style);
  ButtonControl* retry_button_add(int style);
  ButtonControl* continue_button_add(int style);
  // Opens help when pressed instead of ending the box.
  ButtonControl* help_button_add(int style, const char* topic = nullptr);
  void yes_no_buttons_add();
  // A check box under the text; a kept variable gives its start state and
  // receives its state when the window closes.
  CheckboxControl* checkbox_add(const char* caption, bool* variable, const char* description);
  void buttons_enable(bool enabled);
  // The spacer above the buttons (made on first use), in interface units.
  void spacer_set(double height);
  // The canvas gap plus, per button, a gap and its natural width.
  int button_row_width();
  // The standard button a button is (its answer id for tests), or -1.
  int standard_of(const ButtonControl* button) const;

  // ======== Texts and arrangement (messages/message_layout.cpp) ========
  // The message into the heading and text controls.
  void text_set(const String& narrow);
  void text_set_wide(const String& wide);
  // The arrangement list handed to the layout engine; 0 without a native
  // window or buttons.
  int controls_arrange();
  // The value of the extra control with the title-line option, else 0.
  int32_t extra_control_value();

  // ======== Display and run (messages/message_display.cpp) ========
  void prepare(WindowBase* owner, FlagWord<MessageFlag> display_flags, Picture* icon);
  void display(const char* title, const char* text);
  void display_wide(const char16_t* title, const char16_t* text);
  virtual int32_t run_modal();
  // prepare, display and run.
  int32_t show(WindowBase* owner, const char* text, const char* title, FlagWord<MessageFlag> display_flags, Picture* picture);
  int32_t show_wide(WindowBase* owner, const char16_t* text, const char16_t* title, FlagWord<MessageFlag> display_flags,
                    Picture* picture);
  // The width the display gives the window (pixels), from the text, the
  // width class and the bounds.
  int width_compute();
  // The sound alias of the flags' icon kind, or null (no kind, or muted by
  // MessageFlag::NoSound).
  static const char* sound_alias(FlagWord<MessageFlag> display_flags);
  // The window manager's box type that matches the buttons and the icon.
  uint32_t box_type_get() const;
  // The button the box answers without a user (the default), or -1.
  int32_t default_answer() const;
  // The caption and the message text as UTF-16.
  String caption_wide() const;
  String message_text_wide() const;

  // ======== Behaviour (messages/message_input.cpp) ========
  // Ends the box with the button's result (a help button opens help).
  bool button_press(ButtonControl* button);
  // Closes with the exit code.
  void end(int32_t code);
  // The pending options at the time given (ms): buttons enabled after 3 s,
  // auto-close after 30 s. False when nothing is pending any more.
  bool pending_step(uint32_t now);
  // Copies the message (heading and text; a report window's report too)
  // to the clipboard.
  bool message_copy();
  bool closable() const { return flags.has(MessageFlag::Closable | MessageFlag::ClosableToo); }

 protected:
  // ======== Hooks: the message window's own, for the windows built on it,
  // and the Window hooks it takes part in (reached through the window's
  // routes: its messages, key_route, button_message, timer_dispatch) ========
  // ---- Arrangement (messages/message_layout.cpp) ----
  void arrange_before_sizing() override;
  // Hooks between the parts of the arrangement (empty here).
  virtual void arrange_hook_picture(ArrangeList& list) {}
  virtual void arrange_hook_title(ArrangeList& list) {}
  virtual void arrange_hook_text(ArrangeList& list) {}
  virtual void arrange_hook_checkboxes(ArrangeList& list) {}
  virtual void arrange_hook_below(ArrangeList& list) {}
  virtual void arrange_hook_end(ArrangeList& list) {}
  // Where a subclass adds its own entries after the text (the report).
  virtual void arrange_after_text(ArrangeList& list) {}
  // ---- Display (messages/message_display.cpp) ----
  // Writes the box for nobody: the caption and text to standard error.
  virtual void headless_write();
  // ---- Behaviour (messages/message_input.cpp) ----
  // What Ctrl+C and "Copy message text" put on the clipboard: the message.
  virtual String copy_text() const;
  // The window's last stop of a button's click: the box ends with it.
  bool button_pressed(ButtonControl* button) override;
  bool key_down_hook(int32_t key, int32_t key_flags) override;
  bool mouse_button_hook(int x, int y, int32_t mouse_flags) override;
  void command(int id) override;
  void timer(uint32_t id) override;
  void create_controls() override;
  void close_hook() override;
  void end_session() override;
  void control_menu_extend(Control* control, Menu& menu) override;

  // ---- Helpers of the window and the windows built on it ----
  // Lays out, sizes, places, shows and sounds the window.
  void display_run();
  // The button that Enter presses: the focused button, else the default.
  ButtonControl* enter_button();
  ButtonControl* button_add_parts(const String& caption, const String& tooltip, const String& description,
                                  Picture* picture, const String& hotkey, bool has_separator);
  ButtonControl* standard_button_add(StandardButton kind, int style);
  std::vector<int> standard_ids_;  // per button: its standard kind, -1 for others
  String help_topic_;
  bool prepared_ = false;
};

// A message window with a scrolling report under the message.
class ReportWindow : public MessageWindow {
 public:
  Editbox report;

  ReportWindow();
  // The report into its editbox: width 1024 or 512 by its length; the
  // layout fits a blank report (WindowFits) and lets a real one grow.
  void report_set(const char* text);
  void report_set_wide(const char16_t* text);
  int32_t report_show(WindowBase* owner, const char* title, const char* text, const char* report_text,
                      FlagWord<MessageFlag> display_flags);
  int32_t report_show_wide(WindowBase* owner, const char16_t* title, const char16_t* text,
                           const char16_t* report_text, FlagWord<MessageFlag> display_flags,
                           Picture* picture = nullptr);

 protected:
  // The report's editbox under the text; a blank report is left out
  // (hidden), so that a box without one shows no empty frame.
  void arrange_after_text(ArrangeList& list) override;
  // The message and the report under it.
  String copy_text() const override;
  // Headless the report is written to standard output.
  void headless_write() override;
};

// ---- The message boxes (messages/message_boxes.cpp) ----
// 8-bit texts are in code page 1252, whatever the system's. A null title or
// text is empty. The owner may be null; the picture becomes the icon.
void message_box_show(const char* title, const char* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                      Picture* picture);
void message_box_show_wide(const char16_t* title, const char16_t* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                           Picture* picture);
// OK and Cancel: true for OK.
bool message_box_confirm_narrow(const char* title, const char* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                                Picture* picture);
bool message_box_confirm(const char16_t* title, const char16_t* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                         Picture* picture);
// Retry and Abort, no default button: true for Retry.
bool message_box_retry(const char16_t* title, const char16_t* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                       Picture* picture);
// Yes and No: true for Yes.
bool message_box_yes_no(const char* title, const char* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                        Picture* picture);
// Yes, No and Cancel: 1 Yes, 0 No, -2 as the run answered, -1 otherwise.
int message_box_yes_no_cancel(const char* title, const char* text, FlagWord<MessageFlag> display_flags, WindowBase* owner,
                              Picture* picture);
int message_box_yes_no_cancel_wide(const char16_t* title, const char16_t* text, FlagWord<MessageFlag> display_flags,
                                   WindowBase* owner, Picture* picture);
// A box with one button per text: the index pressed, or negative.
int message_box_buttons_show(const char* text, const char* title, const std::vector<String>& buttons,
                             FlagWord<MessageFlag> display_flags, WindowBase* owner, Picture* icon);
// Makes these boxes the window system's (window/tw_message_box_hook.h):
// its error boxes and window shortcuts then show message windows.
void message_boxes_install();

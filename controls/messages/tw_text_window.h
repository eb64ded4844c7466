// TextWindow: a window that shows a read-only text in an editbox with
// buttons below, run modally (text_window_show) or left open. Headless,
// nobody can read it: its text goes to standard output and the run ends
// at once.
#pragma once

#include <cstdint>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/window/tw_window.h"

class Picture;

// The text-window flags (they act on the text editbox).
enum class TextWindowFlag : uint32_t {
  None = 0,
  ReturnOpen = 0x2,  // text_window_show returns the window open
  Backslash = 0x4,
  Centred = 0x8,
  NoWrapOption = 0x10,  // editbox option WordWrapOff
  NoWrap = 0x20,        // word wrapping off
  NoCaret = 0x40,       // no caret (else a caret, and a fixed-pitch choice)
  // The standard buttons the flags add under the text (copy_button_add and
  // the others below).
  CopyButton = 0x80,
  ExitButton = 0x100,
  PrintButton = 0x400,
  SaveAsButton = 0x800,
  Wide = 0x2000,        // the text is UTF-16
  OwnerFront = 0x4000,  // shown by bringing the owner chain to the front
  Editable = 0x8000,    // neither read-only nor without caret
};
template <>
struct FlagEnumTraits<TextWindowFlag> {
  static constexpr bool enabled = true;
};

// The text window's editbox: measured by the window for its first size.
// Its context menu starts with "Open in external editor", which the window
// carries out.
class TextWindowText : public Editbox {
 public:
  using Editbox::lines_height_get;
  using Editbox::text_measure_prepare;

 protected:
  bool context_menu_build(Control* origin, int x, int y) override;
};

class TextWindow : public Window {
 public:
  TextWindowText text_control;
  FlagWord<TextWindowFlag> text_flags;
  std::vector<ButtonControl*> buttons;  // owned by the window
  int32_t buttons_per_row = -1;         // -1: one row
  bool grouped_buttons = false;         // the buttons stand in a group box
  Groupbox* button_group = nullptr;
  int32_t max_width = INT32_MAX;

  TextWindow();

  // A button under the text that closes the window with its command as the
  // exit code.
  ButtonControl* button_add(const char* caption, int32_t command);
  // A button with its balloon text, picture (borrowed) and hotkey text.
  // The window's own actions (copy, save, print) run without closing it.
  ButtonControl* button_add(const char* caption, int32_t command, const char* balloon_text, Picture* picture,
                            const char* hotkey_text);
  // The standard buttons: "Copy" (the text to the clipboard), "Exit",
  // "Print" (the text through the print options) and "Save As" (the text
  // to a file).
  ButtonControl* copy_button_add();
  ButtonControl* exit_button_add();
  ButtonControl* print_button_add();
  ButtonControl* save_as_button_add();
  // The menu button: a small button without caption (glyph 77) that opens
  // the text's context menu (command 11214), kept apart at the left end of
  // the button row. prepare adds it with any of the buttons above.
  ButtonControl* menu_button_add();
  // The text (UTF-16) into the window and its editbox.
  void text_set_wide(const char16_t* text, int length);
  // Flags, owner, text and title, then the window is created and shown.
  void prepare(WindowBase* owner, const char* title, const char* text, FlagWord<TextWindowFlag> flags);
  // prepare, then the loop: the exit code.
  int32_t show(WindowBase* owner, const char* title, const char* text, FlagWord<TextWindowFlag> flags);
  int32_t run_loop();
  // Four line heights of the text.
  int min_height_get();
  // The height the buttons take under the text: their rows (one, or as
  // many as buttons_per_row makes of them; the menu button stands beside
  // the first) with a gap above each and one below the last; 0 without
  // buttons.
  int button_rows_height();
  // Grows or shrinks the window by what the text needs beyond its area.
  void height_fit();
  // The first size: as wide as the text needs within 90 % of the work area,
  // as high as the text and the buttons within it; centred.
  void size_initial();
  // The text in the desktop's own editor: written to a new temporary text
  // file (UTF-16 after its byte-order mark, or 8-bit as the editbox holds
  // it) that is deleted when the program ends, which the desktop then
  // opens. A failure is reported in an error box; false then.
  bool external_editor_open();

 protected:
  void arrange_before_sizing() override;
  void command(int id) override;
  void sizing_rect_adjust(Rect* rect) override;
  bool key_down_hook(int32_t key, int32_t key_flags) override;
  // A key that no control nor the window took goes to the text, focused or
  // not: Ctrl+C copies it, the arrows and page keys scroll it.
  bool key(int32_t key, int32_t flags) override;
  bool button_pressed(ButtonControl* button) override;
  bool mouse_button_hook(int x, int y, int32_t mouse_flags) override;
  // The menu button's command opens the text's menu, not the button's own.
  bool control_command(Control* source, int32_t id) override;
  // Entries put before the text by subclasses (the text then starts a row
  // under them).
  virtual void arrange_leading(ArrangeList& list) {}
};

// Shows the text in a text window: nothing (null) for an empty text. The
// text is 8-bit, UTF-16 with Wide, and UTF-16 when it begins with
// the bytes FF FE. With ReturnOpen the open window is returned
// (the caller deletes it); otherwise it runs modally, is deleted, and null is
// returned.
TextWindow* text_window_show(WindowBase* owner, const char* title, const void* text, Picture* picture,
                             FlagWord<TextWindowFlag> flags);

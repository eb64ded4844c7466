// The controls of the editor's "Skin" branch: the list of the skin
// elements and the sample of the selected one. Both hand their element
// commands (Edit, Copy, Paste, the match items) to the editor.
#pragma once

#include <cstdint>

#include "controls/control/tw_control.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_skin_surface.h"

class InterfaceEditorWindow;

// The element commands of the page.
enum SkinElementCommand : int32_t {
  kElementCommandReload = 1010,
  kElementCommandEdit = 1051,
  kElementCommandMatchOs = 1601,
  kElementCommandMatchDefault = 1801,
  kElementCommandCopy = 1907,
  kElementCommandPaste = 1908,
  kElementCommandMatchButtonText = 1909,
  kElementCommandMatchButtonBackground = 1910,
  kElementCommandMatchWindowBackground = 1913,
  kElementCommandMatchDisabledBackground = 1916,
  kElementCommandMatchDisabledText = 1917,
  kElementCommandMatchWindowText = 1918,
  kElementCommandSampleDoubleClick = 11240,
  kElementCommandUndo = 11222,
};

// True for the commands above that act on the selected element.
bool skin_element_command_is(int32_t id);

// "Skin Elements": one entry per listed element, its data the element's
// index. Enter runs Edit (a double click does through the list command);
// Ctrl+C and Ctrl+V copy and paste the element.
class SkinElementList : public Listbox {
 public:
  explicit SkinElementList(InterfaceEditorWindow* editor);

 protected:
  bool key_down(const KeyEvent& event) override;
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;

 private:
  InterfaceEditorWindow* editor_;
};

// "Preview": the selected element's surface, its caption in black or white
// by the surface's lightness. A double click runs Edit.
class SkinElementSample : public Control {
 public:
  explicit SkinElementSample(InterfaceEditorWindow* editor);

  // Shows the element (-1: a plain black fill).
  void element_show(int element);
  const Surface& surface() const { return surface_; }
  // The caption's colour (black on a light surface, else white).
  Color caption_color() const { return caption_color_; }

 protected:
  int do_natural_height_get(int width) override;
  void paint(Canvas& canvas, const LookState& look) override;
  bool left_double_click(const MouseEvent& event) override;
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;

 private:
  InterfaceEditorWindow* editor_;
  Surface surface_;
  Color caption_color_;
};

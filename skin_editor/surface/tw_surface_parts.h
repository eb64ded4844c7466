// The surface editor's own controls: the size boxes with their "%" button,
// the colour controls whose context menu holds their colour's commands,
// and the sample, which redraws its middle when clicked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/editbox/tw_editbox.h"
#include "skin_editor/textures/tw_texture_option.h"
#include "tools/color/tw_color_control.h"

class SurfaceEditorWindow;

// The "%" button's command.
constexpr int32_t kSurfaceCommandPercentToggle = 11344;

// A width or height: at most four characters, 0 to 9999 with increment
// buttons, and a "%" button that switches between pixels and a percentage.
class SizeEditbox : public Editbox {
 public:
  SizeEditbox();
  // Removes every '%' from the text, or appends one when there was none;
  // the new text is stored as an edit, so the window hears of it.
  void percent_toggle();

 protected:
  bool command_dispatch(int32_t id) override;
};

// The image-average command of colour n (1-4), and the colour of such a
// command (0 for another command).
int32_t surface_average_command(int n);
int surface_average_color_of(int32_t id);
// The copy or swap command's target and source colours (1-4); false for
// another command.
bool surface_color_pair_get(int32_t id, int* target, int* source, bool* swap);

// One entry of a colour's menu: its text and command.
struct SurfaceColorMenuItem {
  std::string text;
  int32_t command;
};
// The commands of colour n (1-4): the image average, the copies from the
// other colours and the swaps with them. `context` gives the texts of the
// colour control's own menu, otherwise those of the "Color n" submenu.
std::vector<SurfaceColorMenuItem> surface_color_menu_items(int n, bool context);

// Colour n of the editor: its context menu offers its colour's commands,
// which the editor runs, before the colour control's own items.
class SurfaceColorControl : public ColorControl {
 public:
  SurfaceColorControl(SurfaceEditorWindow* editor, int n) : editor_(editor), n_(n) {}

 protected:
  bool context_menu_build(Control* origin, int x, int y) override;
  bool command_dispatch(int32_t id) override;

 private:
  SurfaceEditorWindow* editor_;
  int n_;
};

// The sample: a click redraws it without the 20 pixels along its edges.
class SurfacePreview : public TextureSample {
 public:
  static constexpr int kClickInset = 20;
  // The part a click redraws.
  Rect click_redraw_rect();

 protected:
  bool left_press(const MouseEvent& event) override;
};

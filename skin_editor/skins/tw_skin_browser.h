// The Skin Browser: a list of the skins (the user's, the global folder's
// and the built-in one) and the interface font, applied at once as the user picks them; Cancel goes back
// to the skin, faces and size of the moment it opened. The first-run prompt
// is the same window titled "First-Run" with an introduction, shown once
// to a new user in an interactive start.
#pragma once

#include <vector>

#include "core/tw_string.h"
#include "tools/frame/tw_tool_window.h"

class ButtonControl;
class Combobox;
class Listbox;
class WindowBase;

class SkinBrowserWindow : public ToolDialog {
 public:
  // Empty: the plain Skin Browser (no introduction shown).
  explicit SkinBrowserWindow(const char* introduction = "");
  ~SkinBrowserWindow() override;

  // The skins by file title, the built-in skin among them.
  const std::vector<String>& skins() const { return skin_names_; }
  // Applies the skin at the list's index, then the font field's face to
  // the four proportional faces (so the chosen font survives the skin).
  void skin_choose(int index);
  // Applies the font field's face to the four proportional faces.
  void face_apply();
  // Puts back what was current when the window opened.
  void restore();

  Control* introduction = nullptr;
  Listbox* skin_list = nullptr;
  Combobox* font_face = nullptr;
  ButtonControl* enlarge = nullptr;
  ButtonControl* shrink = nullptr;

 protected:
  void command(int id) override;
  void selection_change_ends(Control* control, int32_t reason) override;
  bool list_event_query(Control* control, int32_t event) override;
  void control_edit_ends(Control* control) override;
  void before_loop() override;

 private:
  void controls_make(const char* introduction);

  std::vector<String> skin_names_;
  // The values at opening, for Cancel.
  double font_size_ = 0;
  String faces_[4];
  String skin_name_;
  bool loading_ = true;
};

// The Interface menu's "Skin browser" (command 11390), the built-in skin
// listed also where no skin file exists.
void skin_browser_open(WindowBase* owner);
bool skin_browser_tool_open(WindowBase* owner, int command);
// The first-run window: the owner is dropped when it is hidden or
// minimised; nothing shows when the built-in skin is the only one.
void first_run_window_open(WindowBase* owner);
// At start-up: shown only when the first-run flag is set, "settings.ini"
// and "globals.ini" can be read, and a window system shows windows (never
// headless; the program calls it only in an interactive start). True when
// it was shown.
bool first_run_prompt(WindowBase* owner);

// Test hook: runs with the window open before it waits (a window left open
// is cancelled when headless). Returns the previous.
using SkinBrowserHook = void (*)(SkinBrowserWindow& window);
SkinBrowserHook skin_browser_hook_set(SkinBrowserHook hook);

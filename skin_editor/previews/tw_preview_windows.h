// The interface editor's two preview windows: live samples of every kind
// of control and of every part of a window frame, drawn by the ordinary
// drawing code with the live skin and settings. A click on a part of a
// sample selects, in the editor's element list, the skin element that
// paints it (the editor's element_select and its pair and cycle forms);
// the samples' own commands do nothing.
//
// The first preview is a sizable window drawn active, its samples in a bar
// drawer of six folders; the second an unsizable window drawn inactive,
// with a toolbar, a group box of samples and a balloon-help sample.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "skin_editor/previews/tw_windowed_control.h"

class BalloonWindow;
class ButtonControl;
class CheckboxControl;
class Combobox;
class DividerControl;
class DrawerControl;
class Editbox;
class Groupbox;
class Listbox;
class MeterControl;
class PathBarControl;
class RadioControl;
class Scrollbar;
class TableControl;
class TextControl;
class Toolbar;
class TreeControl;
class InterfacePreviewWindow;

// The command that places the balloon-help sample of the second preview.
constexpr int kPreviewCommandBalloonPlace = 1936;
// The command that refreshes a preview's hosted window.
constexpr int kPreviewCommandRefresh = 11137;
// The toolbar of the second preview.
constexpr int kPreviewToolbarId = 11578;
// The framework's new, open and save project commands, on that toolbar.
constexpr int kPreviewCommandProjectNew = 11373;
constexpr int kPreviewCommandProjectOpen = 11374;
constexpr int kPreviewCommandProjectSave = 11375;

// The window a preview hosts: builds its samples through the preview,
// hands clicks on its controls and on its frame to the preview, draws its
// caption always active or always inactive and keeps the arrow cursor. It
// cannot be closed from its system menu.
class PreviewHostWindow : public Window {
 public:
  PreviewHostWindow(InterfacePreviewWindow& preview, const char* window_class, const char* title, bool active);

  InterfacePreviewWindow& preview() const { return preview_; }

  // What a click on the control at the point (canvas coordinates) selects:
  // the deepest sample under the point, then its owners, until one is
  // taken. True when a selection was made (or absorbed).
  bool control_click(Control* control, Point point);

 protected:
  // The system menu's Close is always refused: the window lives as long
  // as its preview control shows it.
  bool may_close_from_system_menu() override { return true; }
  void command(int id) override;
  bool nc_left_down(int x, int y) override;
  void left_click(int x, int y, int32_t flags) override;
  int set_cursor(int x, int y) override;
  int caption_element(bool active) override;
  void caption_text_color(Color* out, bool active) override;
  void arrange_before_sizing() override;
  void size_changed(int width, int height) override;
  void create_controls() override;
  bool left_press_hook(Control* control, const MouseEvent& event) override;
  bool left_click_hook(Control* control, const MouseEvent& event) override;
  bool left_double_click_hook(Control* control, const MouseEvent& event) override;
  bool right_click_hook(Control* control, const MouseEvent& event) override;
  bool right_double_click_hook(Control* control, const MouseEvent& event) override;

 private:
  InterfacePreviewWindow& preview_;
  bool active_;
  bool built_ = false;
};

// The control a preview window is: a WindowedControl whose hosted window
// is a PreviewHostWindow.
class InterfacePreviewWindow : public WindowedControl {
 public:
  InterfacePreviewWindow(const char* window_class, const char* title, bool active, FlagWord<WindowStyle> style);
  ~InterfacePreviewWindow() override;

  PreviewHostWindow* host_window() const { return static_cast<PreviewHostWindow*>(hosted()); }

  // Builds the samples in the hosted window.
  virtual void build() = 0;
  // A click on a sample control; true when it selected an element.
  virtual bool element_for_control(Control* control, Point point) = 0;
  // A click in the client area that no control took (canvas point).
  virtual void client_click(Point point) = 0;
  // The elements of the border and of the caption.
  virtual int border_element() const = 0;
  virtual void caption_select() = 0;
  // A command of the hosted window; true when taken.
  virtual bool hosted_command(int id) { return false; }
  // After the hosted window arranged itself.
  virtual void arranged() {}
  // The hosted window repaints from the live skin and settings.
  void refresh();

 protected:
  // The open editor's selection: one element, a pair, a cycle of three
  // (false without an editor).
  static bool select_one(int element);
  static bool select_pair(int a, int b);
  static bool select_cycle(int a, int b, int c);
  // The point lies in the control's frame band (its rectangle but not its
  // inner area).
  static bool frame_band_contains(Control* control, Point point);
  // Unless a height is set: what the hosted window's samples need at its
  // width, with its frame, menu bar and toolbar (measured, so that it does
  // not follow the height it was given).
  int do_natural_height_get(int width) override;
};

// The first preview: "Active Window, Sizable".
class InterfacePreviewWindow1 : public InterfacePreviewWindow {
 public:
  InterfacePreviewWindow1();
  ~InterfacePreviewWindow1() override;

  void build() override;
  bool element_for_control(Control* control, Point point) override;
  void client_click(Point point) override;
  int border_element() const override { return 2; }
  void caption_select() override;
  void arranged() override;
  // The focus sample's elements: 13 and 14 with SeparateFocus, else 54
  // and 55.
  void focus_elements_update();
  // The table sample lays itself out again.
  void table_refresh();

  // The samples (for the editor and tests).
  DrawerControl* drawer() const { return drawer_; }
  Combobox* focus_combobox() const { return focus_combo_; }
  Combobox* static_combobox() const { return static_combo_; }
  RadioControl* highlight_simple() const { return highlight_simple_; }
  RadioControl* highlight_complex() const { return highlight_complex_; }
  Scrollbar* scrollbar() const { return scrollbar_; }
  TextControl* hint() const { return hint_; }
  const std::vector<CheckboxControl*>& checkboxes() const { return checkboxes_; }
  Listbox* listbox() const { return listbox_; }
  const std::vector<RadioControl*>& radios() const { return radios_; }
  TreeControl* tree() const { return tree_; }
  TableControl* table() const { return table_; }
  MeterControl* meter() const { return meter_; }
  Groupbox* groupbox() const { return groupbox_; }
  const std::vector<Control*>& disabled() const { return disabled_; }
  const std::vector<TextControl*>& drawer_texts() const { return drawer_texts_; }
  DrawerControl* tabs() const { return tabs_; }
  PathBarControl* path_bar() const { return path_bar_; }
  Editbox* editbox() const { return editbox_; }

 private:
  std::vector<std::unique_ptr<Control>> owned_;
  DrawerControl* drawer_ = nullptr;
  Combobox* focus_combo_ = nullptr;
  Combobox* static_combo_ = nullptr;
  RadioControl* highlight_simple_ = nullptr;
  RadioControl* highlight_complex_ = nullptr;
  Scrollbar* scrollbar_ = nullptr;
  TextControl* hint_ = nullptr;
  std::vector<CheckboxControl*> checkboxes_;
  Listbox* listbox_ = nullptr;
  std::vector<RadioControl*> radios_;
  TreeControl* tree_ = nullptr;
  TableControl* table_ = nullptr;
  MeterControl* meter_ = nullptr;
  Groupbox* groupbox_ = nullptr;
  std::vector<Control*> disabled_;
  std::vector<TextControl*> drawer_texts_;
  DrawerControl* tabs_ = nullptr;
  PathBarControl* path_bar_ = nullptr;
  Editbox* editbox_ = nullptr;
  template <class T>
  T* own(T* control) {
    owned_.emplace_back(control);
    return control;
  }
  void folder_fill(int folder);
};

// The second preview: "Inactive Window, Unsizable".
class InterfacePreviewWindow2 : public InterfacePreviewWindow {
 public:
  InterfacePreviewWindow2();
  ~InterfacePreviewWindow2() override;

  void build() override;
  bool element_for_control(Control* control, Point point) override;
  void client_click(Point point) override;
  int border_element() const override { return 3; }
  void caption_select() override;
  bool hosted_command(int id) override;
  void arranged() override;
  // Asks for the balloon sample's placement (force: open it anew); at most
  // one placement command waits.
  void balloon_place_schedule(bool force);
  // Places the balloon sample beside the "Radio" sample.
  void balloon_place();
  bool balloon_pending() const { return balloon_pending_; }
  // How many times the balloon sample was opened.
  int balloon_openings() const { return balloon_openings_; }

  // The samples (for the editor and tests).
  TextControl* window_text() const { return window_text_; }
  TextControl* window_text_highlight() const { return window_text_hl_; }
  Groupbox* groupbox() const { return groupbox_; }
  Editbox* fixed_editbox() const { return fixed_editbox_; }
  CheckboxControl* checkbox() const { return checkbox_; }
  RadioControl* radio() const { return radio_; }
  const std::vector<Control*>& disabled() const { return disabled_; }
  DividerControl* divider() const { return divider_; }
  ButtonControl* regular_button() const { return regular_; }
  ButtonControl* default_button() const { return default_; }
  Toolbar* toolbar() const { return toolbar_.get(); }
  BalloonWindow* balloon() const { return balloon_.get(); }

 private:
  std::vector<std::unique_ptr<Control>> owned_;
  std::unique_ptr<Toolbar> toolbar_;
  std::unique_ptr<BalloonWindow> balloon_;
  TextControl* window_text_ = nullptr;
  TextControl* window_text_hl_ = nullptr;
  Groupbox* groupbox_ = nullptr;
  Editbox* fixed_editbox_ = nullptr;
  CheckboxControl* checkbox_ = nullptr;
  RadioControl* radio_ = nullptr;
  std::vector<Control*> disabled_;
  DividerControl* divider_ = nullptr;
  ButtonControl* regular_ = nullptr;
  ButtonControl* default_ = nullptr;
  bool balloon_pending_ = false;
  bool balloon_forced_ = false;
  int balloon_openings_ = 0;
  template <class T>
  T* own(T* control) {
    owned_.emplace_back(control);
    return control;
  }
};

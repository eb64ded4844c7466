// The surface editor ("Surface Editor - <element>"): one skin element's
// surface edited in its controls (colour type and four colours; image
// type, stock texture or image file, size, tile offsets and brightness)
// with a live sample, the lighting effects and colour adjustment in its
// menus. OK writes the controls back into the surface; Cancel leaves it.
#pragma once

#include <cstdint>

#include "tools/frame/tw_tool_window.h"
#include "draw/tw_skin_surface.h"

class CheckboxControl;
class ColorControl;
class Combobox;
class Editbox;
class TextControl;
class SizeEditbox;
class SurfacePreview;

// The editor's own commands.
enum SurfaceEditorCommand : int32_t {
  kSurfaceCommandColorChanged = 11472,
  kSurfaceCommandBrowseStock = 11274,
  kSurfaceCommandBrowseImage = 1931,
  kSurfaceCommandCylinder = 1928,
  kSurfaceCommandSplit = 1932,
  kSurfaceCommandPyramid = 1933,
  kSurfaceCommandDome = 1934,
  kSurfaceCommandAdjust = 1935,
  kSurfaceCommandAverageReport = 11538,
};

// Its position is kept in "globals.ini" [SurfaceEditorWindow] under
// "WindowPos", with the image path box's remembered state.
class SurfaceEditorWindow : public ToolDialog {
 public:
  explicit SurfaceEditorWindow(const char* subtitle);

  // Puts the surface into the controls (without refreshing on each one).
  void surface_load(const Surface& surface);
  // The controls' surface, its picture loaded.
  void surface_build(Surface* out);
  // The four colour labels from the colour type.
  void color_labels_update();
  // The sample built from the controls, redrawn, and the controls enabled.
  void preview_refresh();
  void controls_enable();
  const Surface& sample() const { return sample_; }
  const String& subtitle() const { return subtitle_; }

  Combobox* color_type() const { return color_type_; }
  ColorControl* color(int n) const { return n >= 1 && n <= 4 ? colors_[n - 1] : nullptr; }
  TextControl* color_label(int n) const { return n >= 1 && n <= 4 ? labels_[n - 1] : nullptr; }
  Combobox* image_type() const { return image_type_; }
  CheckboxControl* use_stock() const { return use_stock_; }
  Combobox* stock_list() const { return stock_list_; }
  CheckboxControl* use_file() const { return use_file_; }
  Editbox* image_path() const { return image_path_; }
  CheckboxControl* alter_width() const { return alter_width_; }
  SizeEditbox* width_box() const { return width_; }
  CheckboxControl* alter_height() const { return alter_height_; }
  SizeEditbox* height_box() const { return height_; }
  Editbox* offset_box(int n) const { return n >= 0 && n < 3 ? offsets_[n] : nullptr; }
  Editbox* brightness_box() const { return brightness_; }
  SurfacePreview* preview() const { return preview_; }

 protected:
  void command(int id) override;
  void checkbox_changed(Control* control, bool checked) override;
  void selection_change_ends(Control* control, int32_t reason) override;
  void control_edit_ends(Control* control) override;
  void own_settings_exchange(VarStore& store) override;
  void before_loop() override;

 private:
  String subtitle_;
  Surface sample_;
  bool loading_ = false;
  bool stock_filled_ = false;
  Combobox* color_type_ = nullptr;
  ColorControl* colors_[4] = {};
  TextControl* labels_[4] = {};
  Control* average_buttons_[4] = {};
  Combobox* image_type_ = nullptr;
  CheckboxControl* use_stock_ = nullptr;
  Combobox* stock_list_ = nullptr;
  Control* stock_button_ = nullptr;
  CheckboxControl* use_file_ = nullptr;
  Editbox* image_path_ = nullptr;
  CheckboxControl* alter_width_ = nullptr;
  SizeEditbox* width_ = nullptr;
  CheckboxControl* alter_height_ = nullptr;
  SizeEditbox* height_ = nullptr;
  Editbox* offsets_[3] = {};
  Editbox* brightness_ = nullptr;
  SurfacePreview* preview_ = nullptr;

  void stock_list_fill();
  void menus_build();
  bool color_command(int id);
  // Runs an effect or the adjustment on the controls' surface and loads
  // the result back.
  void surface_tool(int id);
};

// Runs the editor over the owner on the surface: true, and the surface
// written from the controls, when the user confirmed; false (untouched)
// when cancelled.
bool surface_editor_run(SurfaceEditorWindow& editor, WindowBase* owner, Surface* surface);

// Test hook: runs with the editor open before it waits (an editor left
// open is cancelled when headless). Returns the previous hook.
using SurfaceEditorHook = void (*)(SurfaceEditorWindow& editor);
SurfaceEditorHook surface_editor_hook_set(SurfaceEditorHook hook);

// The width or height text of a surface's size ("25%", "1.5*", "40", or
// empty when unset), and the reverse: the size a text builds (a factor
// when it holds '*', a percentage 1 to 100 stored negated with '%', 0 or
// nothing: unset).
String surface_size_text(int32_t size, bool factor_set, float factor);
void surface_size_parse(const String& text, int32_t* size, bool* factor_set, float* factor);

// PathBarControl: a path shown as a row of its components ("layers"), each
// after an arrow button. Pressing a layer chooses the path up to it;
// pressing an arrow drops down the alternatives for the next component
// (the choices of that layer position), and choosing one builds the new
// path. A linked editbox receives every path chosen. The file picker shows
// its focused folder in one.
#pragma once

#include <memory>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_control.h"

class Editbox;

// The arrow's stock glyphs, closed and open.
constexpr int kPathBarArrowClosed = 23;
constexpr int kPathBarArrowOpen = 25;
// The skin elements of the buttons: background and text.
constexpr int kSkinBreadcrumbBackground = 81;
constexpr int kSkinBreadcrumbText = 82;

class PathBarControl : public Control {
 public:
  // The alternatives offered after each layer (index: the layer).
  std::vector<std::vector<String>> choices;  // UTF-16 texts
  Editbox* linked_editbox = nullptr;          // borrowed; receives the chosen paths

  PathBarControl();
  ~PathBarControl() override;

  // Append one item: an arrow (glyph 23) or a layer (its text, UTF-16).
  // Callers add them alternately, an arrow first, so that arrows stand at
  // the even positions and layers at the odd ones.
  ButtonControl* arrow_add();
  ButtonControl* layer_add(const String& wide_text);
  int item_count() const { return static_cast<int>(items_.size()); }
  int layer_count() const { return item_count() / 2; }
  ButtonControl* item_get(int position) const;
  String layer_text(int layer) const;

  // The path of the layers up to and including the layer: "\" before each.
  String path_to(int layer) const;
  // Shows a path (UTF-16, "\" between names): one arrow and one layer per
  // name; the choices are emptied. A root ("\" alone) gives no layer.
  void path_show(const String& wide_path);
  // The path chosen: the linked editbox's text becomes it.
  virtual void path_set(const String& wide_path);

  // The list under an arrow (its item position): an open list closes
  // first; the entries are the choices after the layer before the arrow,
  // the one that equals the next layer's text marked. Nothing opens for an
  // empty list. Where the window can show it, the list drops down at once
  // and the entry chosen is taken.
  virtual void dropdown_open(int arrow_position);
  void dropdown_close();
  // Takes an entry of the open list: the path of the layers up to and
  // including the open layer, then the entry; path_set with it, and the
  // list closes.
  virtual void choice_take(int entry);
  int open_arrow() const { return open_arrow_; }
  int open_layer() const { return open_layer_; }
  // The entry of the open list marked when it opened (-1: none).
  int open_selected() const { return open_selected_; }

  // "Layers=%d\r\nButtons=%d\r\n".
  String diagnostics_text() const;

 protected:
  // Takes an entry of the open list after the path of the layers up to
  // and including the given one (-1: none).
  void choice_take_after(int entry, int layer);

  // Control hooks.
  void do_clear() override;
  int do_natural_height_get(int width) override;
  int do_natural_width_get() override;
  void do_relayout() override;

 private:
  ButtonControl* item_add();
  std::vector<std::unique_ptr<ButtonControl>> items_;
  int open_arrow_ = -1;
  int open_layer_ = -1;
  int open_selected_ = -1;
  bool in_transition_ = false;

 protected:
  // Control's hooks this class answers.
  int window_attach_after(ControlHost* host) override;
  bool notice_button_clicked(Control* button) override;
  void enabled_changed(bool enabled) override;
  void focus_changed(bool gained) override;
};

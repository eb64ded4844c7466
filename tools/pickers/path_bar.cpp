// The path bar: its items, the path of a layer, the drop-down list of an
// arrow, the layout.
#include "tools/pickers/tw_path_bar.h"

#include <algorithm>
#include <string>

#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "window/tw_framework.h"
#include "window/tw_menu.h"

namespace {

// The commands of the drop-down list's entries.
constexpr int32_t kPathBarEntryFirst = 1;

// An empty String gives an empty text without asking it for its wide characters.
std::u16string path_bar_wide(const String& s) { return s.length ? std::u16string(s.w_str()) : std::u16string(); }

}  // namespace

PathBarControl::PathBarControl() {
  focusable_set(false);
}

PathBarControl::~PathBarControl() {
  // The items leave the window while they still exist, since items_ destroys the buttons right
  // after this body.
  for (auto& item : items_) item->window_set(nullptr);
}

// The bar owns the button through items_, and the returned pointer stays valid until do_clear or
// the destructor. The button must be in items_ before relayout, which places only what it finds
// there.
ButtonControl* PathBarControl::item_add() {
  auto button = std::make_unique<ButtonControl>();
  button->transparent_set(true);
  button->button_flags.add(ButtonFlag::Embedded);
  button->button_flags.add(ButtonFlag::FeatureButton);
  button->skin_edit().normal_background = kSkinBreadcrumbBackground;
  button->skin_edit().normal_text = kSkinBreadcrumbText;
  button->options2_set(ControlOption2::PartOfOwner, true);
  ButtonControl* raw = button.get();
  subcontrol_add(raw);
  if (window()) raw->window_set(window());
  items_.push_back(std::move(button));
  relayout();
  return raw;
}

// Even positions are read as arrows and odd ones as layers, purely by position, so callers must
// add an arrow and a layer in turn, as path_show does.
ButtonControl* PathBarControl::arrow_add() {
  ButtonControl* arrow = item_add();
  arrow->icon_set(kPathBarArrowClosed);
  return arrow;
}

ButtonControl* PathBarControl::layer_add(const String& wide_text) {
  ButtonControl* layer = item_add();
  layer->text_set_wide(wide_text.length ? wide_text.w_str() : u"");
  return layer;
}

ButtonControl* PathBarControl::item_get(int position) const {
  return position >= 0 && position < item_count() ? items_[static_cast<size_t>(position)].get() : nullptr;
}

// Layer n sits at position 2n + 1, behind its arrow: layer 1 is item 3. A layer that does not
// exist gives an empty text, because item_get answers null out of range.
String PathBarControl::layer_text(int layer) const {
  String text;
  if (ButtonControl* item = item_get(layer * 2 + 1)) item->text_get_wide(text);
  return text;
}

// With layers "One" and "Two", layer 1 gives "\One\Two". Layer -1 gives an empty path, and a layer
// past the end stops at the last one.
String PathBarControl::path_to(int layer) const {
  String path;
  for (int i = 0; i <= layer && i < layer_count(); ++i) {
    path.append_wchar(u'\\');
    path.append_string(layer_text(i));
  }
  return path;
}

void PathBarControl::path_show(const String& wide_path) {
  clear();
  std::u16string path = path_bar_wide(wide_path);
  size_t at = 0;
  while (at < path.size()) {
    size_t end = path.find(u'\\', at);
    if (end == std::u16string::npos) end = path.size();
    // Leading, doubled and trailing separators make empty names, which are skipped: "\One\\Two\"
    // gives just the two layers "One" and "Two".
    if (end > at) {
      String name;
      name.assign_wide(path.substr(at, end - at).c_str());
      arrow_add();
      layer_add(name);
    }
    at = end + 1;
  }
}

void PathBarControl::path_set(const String& wide_path) {
  if (linked_editbox) linked_editbox->text_set_wide(wide_path.length ? wide_path.w_str() : u"");
}

// Marks the arrow open and records its state first, then shows the menu and waits for the answer.
// A call made while the menu is up does nothing.
void PathBarControl::dropdown_open(int arrow_position) {
  if (in_transition_) return;
  dropdown_close();
  if (arrow_position < 0 || arrow_position >= item_count() || arrow_position % 2 != 0) return;
  const int layer = arrow_position / 2;
  // The arrow before the first layer offers the choices of position 0;
  // the one before layer n those after layer n - 1.
  const size_t index = static_cast<size_t>(layer);
  if (index >= choices.size() || choices[index].empty()) return;
  open_arrow_ = arrow_position;
  open_layer_ = layer;
  open_selected_ = -1;
  // The layer right after the arrow is the current choice. Behind the last layer, or when the name
  // is not among the choices, the selection can stay -1.
  const String next = layer_text(layer);
  for (size_t i = 0; i < choices[index].size(); ++i) {
    if (choices[index][i] == next) {
      open_selected_ = static_cast<int>(i);
      break;
    }
  }
  if (ButtonControl* arrow = item_get(arrow_position)) arrow->icon_set(kPathBarArrowOpen);
  ControlHost* host = window();
  // Without a window or a screen the list still counts as open, so choice_take can be called on it
  // directly.
  if (!host || window_system_is_headless()) return;
  // The list drops down under the arrow and takes the choice at once.
  in_transition_ = true;
  Menu menu;
  for (size_t i = 0; i < choices[index].size(); ++i) {
    // Commands start at 1, so entry 0 has command 1; the first command is subtracted again when
    // the choice is taken.
    MenuOption* option = menu.option_add_wide(choices[index][i].w_str(), kPathBarEntryFirst + static_cast<int32_t>(i));
    (void)option;
  }
  ButtonControl* arrow = item_get(arrow_position);
  Rect screen = arrow ? arrow->screen_rect_get() : screen_rect_get();
  ControlRef self(this);
  MenuOption* chosen = host->host_menu_popup(&menu, Point(screen.left, screen.bottom + 1), {}, this);
  // The bar may be gone once the menu returns, so no member may be touched before this check.
  if (!self.alive()) return;
  in_transition_ = false;
  if (chosen && chosen->command >= kPathBarEntryFirst) {
    choice_take(chosen->command - kPathBarEntryFirst);
  } else {
    dropdown_close();
  }
}

void PathBarControl::dropdown_close() {
  // A negative open_arrow_ means no list is open, which makes repeated calls harmless.
  if (open_arrow_ < 0) return;
  if (ButtonControl* arrow = item_get(open_arrow_)) arrow->icon_set(kPathBarArrowClosed);
  open_arrow_ = -1;
  open_layer_ = -1;
  open_selected_ = -1;
  invalidate();
}

void PathBarControl::choice_take(int entry) {
  // The layers up to and including the open one, then the choice: under
  // the first arrow of "arrow, One, arrow, Two" the third choice c gives
  // "\\One\\c".
  choice_take_after(entry, open_layer_);
}

// The open layer selects the list of choices, while the layer argument says how much of the path
// is kept. With -1 the choice c alone gives "\c".
void PathBarControl::choice_take_after(int entry, int layer) {
  if (open_layer_ < 0) return;
  const size_t index = static_cast<size_t>(open_layer_);
  if (index >= choices.size() || entry < 0 || entry >= static_cast<int>(choices[index].size())) {
    dropdown_close();
    return;
  }
  String path = path_to(layer);
  path.append_wchar(u'\\');
  path.append_string(choices[index][static_cast<size_t>(entry)]);
  // The path is complete before path_set runs, and the bar is touched again only if it survived
  // that call.
  ControlRef self(this);
  path_set(path);
  if (self.alive()) dropdown_close();
}

String PathBarControl::diagnostics_text() const {
  String text;
  text.append_format("Layers=%d\r\nButtons=%d\r\n", layer_count(), item_count());
  return text;
}

// The list closes first, while its arrow can still be found. Each button is then detached from
// window and owner before items_.clear destroys it. The choices go too, so they must be filled
// after a clear.
void PathBarControl::do_clear() {
  dropdown_close();
  for (auto& item : items_) {
    item->window_set(nullptr);
    item->owner_unlink();
  }
  items_.clear();
  choices.clear();
  invalidate();
}

int PathBarControl::do_natural_height_get(int width) {
  int height = 0;
  for (auto& item : items_) height = std::max(height, item->natural_height_get(width));
  if (height == 0) {
    // An empty bar keeps the height of a button.
    ButtonControl probe;
    probe.text_set("X");
    if (window()) probe.window_set(window());
    height = probe.natural_height_get(width);
    // The probe is detached before it goes out of scope, as the real items are.
    probe.window_set(nullptr);
  }
  return height;
}

int PathBarControl::do_natural_width_get() {
  int width = 0;
  for (auto& item : items_) width += item->natural_width_get();
  return width;
}

void PathBarControl::do_relayout() {
  Rect r = rect_get();
  inner_rect_set(r);
  if (!is_displayed() || !window()) return;
  // From left to right at their own widths; a bar wider than its items
  // leaves the spare width before the first one.
  int total = natural_width_get();
  // A bar 300 wide with items of 200 starts them 100 in from the left. Items wider than the bar
  // start at its left edge and run past the right.
  int x = r.left + std::max(0, r.width() - total);
  for (auto& item : items_) {
    int w = item->natural_width_get();
    // The right edge is inclusive: an item 50 wide at 110 ends at 159 and the next starts at 160.
    item->rect_set(Rect(x, r.top, x + w - 1, r.bottom));
    item->display_set(true);
    item->enable(is_enabled());
    item->relayout();
    x += w;
  }
}

// Reaches the items added before the bar had a window; item_add attaches later ones itself.
int PathBarControl::window_attach_after(ControlHost* host) {
  for (auto& item : items_) item->window_set(host);
  return 1;
}

// An arrow opens its list; a layer cuts the path after itself, so position 3 asks for the path to
// layer 1. Buttons that are not the bar's own go to the base class.
bool PathBarControl::notice_button_clicked(Control* button) {
  for (int position = 0; position < item_count(); ++position) {
    if (items_[static_cast<size_t>(position)].get() != button) continue;
    if (position % 2 == 0) {
      dropdown_open(position);
    } else {
      ControlRef self(this);
      dropdown_close();
      if (self.alive()) path_set(path_to(position / 2));
    }
    return true;
  }
  return Control::notice_button_clicked(button);
}

void PathBarControl::enabled_changed(bool enabled) {
  Control::enabled_changed(enabled);
  if (!enabled) dropdown_close();
  for (auto& item : items_) item->enable(enabled);
}

void PathBarControl::focus_changed(bool gained) {
  if (!gained) dropdown_close();
}

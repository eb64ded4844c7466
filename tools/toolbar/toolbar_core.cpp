// ToolbarCore: building the items, the size table, the metrics and the
// layout of the items into rows.
#include <algorithm>
#include <cmath>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/layout/tw_interface_units.h"
#include "controls/window/tw_window.h"
#include "draw/tw_canvas.h"
#include "draw/tw_canvas_units.h"
#include "draw/tw_picture.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "tools/toolbar/tw_toolbar_core.h"
#include "window/tw_menu.h"

namespace {

// An index into this table is the toolbar's size number. The factors fall as the index rises, so a
// step up makes the toolbar smaller; index 4 leaves the height unscaled. metrics_update multiplies
// the item height by the factor and size_menu_fill shows the names in this order.
const ToolbarSize kSizes[kToolbarSizeCount] = {
    {0, 2.0, "Gigantic"}, {1, 1.65, "Huge"},    {2, 1.3, "Larger"}, {3, 1.15, "Large"},    {4, 1.0, "Normal"},
    {5, 0.9, "Small"},    {6, 0.8, "Smaller"}, {7, 0.65, "Tiny"},  {8, 0.5, "Miniscule"},
};

const char* or_empty(const char* text) { return text ? text : ""; }

}  // namespace

// Null for an index outside the table. metrics_update then falls back to a factor of 1.0, while
// size_menu_fill uses the result untested because its loop stays within the table.
const ToolbarSize* toolbar_size_get(int index) {
  return index >= 0 && index < kToolbarSizeCount ? &kSizes[index] : nullptr;
}

// ---- ToolItem ----

ToolItem::~ToolItem() {
  // The three owned flags decide what goes with the item. combobox_add sets control_owned for the
  // box it creates; picture_button_add and control_add leave the flags as they are.
  if (picture_owned) delete picture;
  if (control_owned) delete control;
  if (menu_owned) delete menu;
}

// A command name wins over everything else. Without one the kind decides: a text item gives its
// static text, a hosted control without a label is asked for its own text, and an unlabelled
// combobox or slider gets a fixed placeholder.
String ToolItem::display_name() const {
  if (!command_name.is_empty()) return command_name;
  String text;
  switch (kind) {
    case ToolItemKind::Button: return label;
    case ToolItemKind::Combobox: return label.is_empty() ? String("(combobox)") : label;
    case ToolItemKind::Text: return static_text;
    case ToolItemKind::Control:
      if (!label.is_empty() || !control) return label;
      control->text_get(text);
      return text;
    case ToolItemKind::Slider: return label.is_empty() ? String("(slider)") : label;
    default: return label;
  }
}

// radio_select repaints an item only when this returns true.
bool ToolItem::checked_set(bool on) { return flags.change(ToolItemFlag::Checked, on); }

// The result speaks of the flag alone. A living control is given the state even when the flag did
// not change, which brings it back in step if it was enabled or disabled elsewhere.
bool ToolItem::disabled_set(bool on) {
  bool changed = flags.change(ToolItemFlag::Disabled, on);
  if (control && Control::is_alive(control)) control->enable(!on);
  return changed;
}

// Scales the width by the picture's aspect ratio: a 32 by 16 picture at height 24 gives 48.
// Without a usable picture the answer is 1 rather than 0, because layout gives no place to an item
// narrower than 1.
int ToolItem::width_for_height(int height) const {
  // A picture whose rows run top-down has a negative height.
  if (!picture || picture->is_empty() || picture->pixels.pixel_height() <= 0) return 1;
  // The product is taken in double so the ratio is not cut to an integer: 30 by 16 at height 20 is
  // 37.5, rounded to 38.
  return std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * picture->pixels.width /
                                                  picture->pixels.pixel_height())));
}

// ---- Building ----

ToolbarCore::ToolbarCore() = default;

ToolbarCore::~ToolbarCore() { timer_stop(); }

// The common path of all the add methods. Null strings are stored as empty ones. The toolbar owns
// the item, and since the vector holds unique pointers, the returned pointer stays good when later
// additions make the vector grow.
ToolItem* ToolbarCore::item_new(ToolItemKind kind, int32_t command, const char* description, const char* label,
                                FlagWord<ToolItemFlag> flags, const char* alternative_label, const char* hotkey) {
  auto item = std::make_unique<ToolItem>();
  item->kind = kind;
  item->command = command;
  item->description = or_empty(description);
  item->label = or_empty(label);
  item->alternative_label = or_empty(alternative_label);
  item->hotkey = or_empty(hotkey);
  // The initial Hidden state is recorded as the default, overwriting any HiddenByDefault the
  // caller passed. config_reset restores from it and items_config_is_default compares with it.
  flags.set(ToolItemFlag::HiddenByDefault, flags.has(ToolItemFlag::Hidden));
  item->flags = flags;
  if (kind == ToolItemKind::Text) has_text_items_ = true;
  // layout pushes the control font only when this is set, so a new kind that is measured in that
  // font has to set it too.
  if (kind == ToolItemKind::Text || kind == ToolItemKind::Combobox) has_text_or_combobox_ = true;
  items_.push_back(std::move(item));
  // Adding only marks the layout as due, so a whole series of additions costs one layout.
  layout_pending_ = true;
  return items_.back().get();
}

// The group is stored as given; the button variants below turn negative groups into toggles first.
ToolItem* ToolbarCore::item_add(ToolItemKind kind, int32_t command, int32_t group, const char* description,
                                const char* label, FlagWord<ToolItemFlag> flags, const char* alternative_label,
                                const char* hotkey) {
  ToolItem* item = item_new(kind, command, description, label, flags, alternative_label, hotkey);
  item->group = group;
  return item;
}

// A missing or empty picture adds no item at all and returns null, so callers must test the result
// before using it.
ToolItem* ToolbarCore::picture_button_add(Picture* picture, int32_t command, int32_t group, const char* description,
                                          const char* label, FlagWord<ToolItemFlag> flags,
                                          const char* alternative_label, const char* hotkey) {
  if (!picture || picture->is_empty()) return nullptr;
  ToolItem* item = item_new(ToolItemKind::Button, command, description, label, flags, alternative_label, hotkey);
  // The group that means a toggle starting checked exists only at this point: it becomes the
  // Checked flag plus, if negative, the ordinary toggle group, which is the one item_click tests
  // for.
  if (group == kToolGroupToggleChecked) item->flags.add(ToolItemFlag::Checked);
  item->group = group < 0 ? kToolGroupToggle : group;
  item->picture = picture;
  return item;
}

// The glyph is not checked. With glyph 0 layout takes the item for a picture button, and without a
// picture its width comes out as 1 before any label or arrow is added.
ToolItem* ToolbarCore::glyph_button_add(int32_t glyph, int32_t command, int32_t group, const char* description,
                                        const char* label, FlagWord<ToolItemFlag> flags,
                                        const char* alternative_label, const char* hotkey) {
  ToolItem* item = item_new(ToolItemKind::Button, command, description, label, flags, alternative_label, hotkey);
  if (group == kToolGroupToggleChecked) item->flags.add(ToolItemFlag::Checked);
  item->group = group < 0 ? kToolGroupToggle : group;
  item->glyph = glyph;
  return item;
}

// The text goes into static_text, not the label, because that is what layout measures for this
// kind. press ignores such items even when they have a command.
ToolItem* ToolbarCore::text_add(const char* text, int32_t command, FlagWord<ToolItemFlag> flags) {
  ToolItem* item = item_new(ToolItemKind::Text, command, nullptr, nullptr, flags, nullptr, nullptr);
  item->static_text = or_empty(text);
  return item;
}

// The control starts hidden and stays so until layout has given it a rectangle. Of the hosted
// controls only a ButtonControl receives the item's command.
void ToolbarCore::item_control_attach(ToolItem* item, int32_t command) {
  Control* control = item->control;
  if (window_) control->window_set(window_);
  control->hidden_set(true);
  if (command == kToolbarCommandNone) return;
  if (auto* button = dynamic_cast<ButtonControl*>(control)) button->commands.main = command;
}

// The item owns the new box, so the returned pointer must not be deleted by the caller and dies
// with the item. width_chars is a count of characters, which layout turns into pixels from the
// box's height.
Combobox* ToolbarCore::combobox_add(int32_t width_chars, int32_t command, const char* description, const char* label,
                                    FlagWord<ToolItemFlag> flags) {
  auto* box = new Combobox();
  ToolItem* item = item_new(ToolItemKind::Combobox, command, description, label, flags, nullptr, nullptr);
  item->control = box;
  item->control_owned = true;
  item->width_chars = width_chars;
  box->list.list_flags.set(ListFlag::Sorted, flags.has(ToolItemFlag::SortedList));
  if (flags.has(ToolItemFlag::EnterSends)) box->enter_command = command;
  // No command is passed for the box; its Enter command was set above when the flag asked for it.
  item_control_attach(item, kToolbarCommandNone);
  return box;
}

// The control is not marked as owned here, unlike the box made by combobox_add. A null control
// adds nothing.
ToolItem* ToolbarCore::control_add(ToolItemKind kind, Control* control, int32_t command, const char* description,
                                   const char* label, FlagWord<ToolItemFlag> flags) {
  if (!control) return nullptr;
  ToolItem* item = item_new(kind, command, description, label, flags, nullptr, nullptr);
  item->control = control;
  item_control_attach(item, command);
  return item;
}

// The default is set along with the current separator, so items_config_is_default does not take it
// for a change made by the user.
void ToolbarCore::separator_after_last() {
  if (items_.empty()) return;
  items_.back()->separator = ToolItemSeparator::Group;
  items_.back()->default_separator = ToolItemSeparator::Group;
}

// The index is a position in items_, the order of adding. A position on the screen has to go
// through display_order first.
ToolItem* ToolbarCore::item_at(int index) const {
  return index >= 0 && index < item_count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

uint32_t ToolbarCore::item_flags_get(int index) const {
  ToolItem* item = item_at(index);
  return item ? item->flags.word() : 0;
}

// Replaces the whole word, HiddenByDefault included, and neither marks the layout as due nor
// repaints.
void ToolbarCore::item_flags_set(int index, FlagWord<ToolItemFlag> flags) {
  if (ToolItem* item = item_at(index)) item->flags = flags;
}

ToolItemSeparator ToolbarCore::item_separator_get(int index) const {
  ToolItem* item = item_at(index);
  return item ? item->separator : ToolItemSeparator::None;
}

// The default separator stays as it was, so a different value makes config_text_get write the
// configuration out.
void ToolbarCore::item_separator_set(int index, ToolItemSeparator separator) {
  if (ToolItem* item = item_at(index)) item->separator = separator;
}

// When several items share a command the first one is found, whereas config_text_load settles on
// the last.
ToolItem* ToolbarCore::item_by_command(int32_t command) const {
  for (const auto& item : items_) {
    if (item->command == command) return item.get();
  }
  return nullptr;
}

// An empty order_ stands for the order of adding, so three items then give 0, 1, 2. The caller
// gets a copy and may go on using it if order_ changes.
std::vector<int32_t> ToolbarCore::display_order() const {
  if (!order_.empty()) return order_;
  std::vector<int32_t> natural(items_.size());
  for (size_t i = 0; i < natural.size(); ++i) natural[i] = static_cast<int32_t>(i);
  return natural;
}

// ---- Metrics ----

int ToolbarCore::border_width() const {
  // Adding 0.4 before the cut rounds up only from about six tenths: a setting of 0.27 gives 3.1
  // and so 3, one of 0.25 gives 2.9 and so 2.
  return std::max(0, static_cast<int>(setting_double_get(kSettingToolbarBorder) * 10 + 0.4));
}

int ToolbarCore::padding() const {
  double f = appearance == 1 ? 0.6 : 1.0;
  return std::max(0, font_units_to_pixels(setting_double_get(kSettingToolbarGap) * f, window_));
}

// Sets the heights that layout and row_rect rely on. A vertical toolbar derives them from the
// width of rect_, so rect_ must be set first; a horizontal one works the other way round, from the
// settings and the size factor to its total height.
void ToolbarCore::metrics_update() {
  if (!window_) return;
  window_->border_thickness_update();
  const int b = border_width();
  const int p = padding();
  if (vertical) {
    // Here the height holds the width of the rectangle, whose right edge is inclusive. A width of
    // 40 with padding 2 and border 1 leaves items of 34.
    toolbar_height_ = rect_.right - rect_.left + 1;
    item_height_ = toolbar_height_ - 2 * p - 2 * b;
    row_height_ = item_height_;
  } else {
    const double h = setting_double_get(kSettingToolbarHeight);
    double unit = 0, f = 0;
    if (appearance == 1) {
      unit = font_units_to_pixels(2.1, window_);
      f = h * 1.5 + 0.9;
    } else {
      unit = font_units_to_pixels(1.5, window_);
      f = h * 1.4 + 0.6;
    }
    const ToolbarSize* size = toolbar_size_get(size_);
    const double factor = size ? size->factor : 1.0;
    // Cut to an integer, then 2 is added: with a unit of 11 and f of 3.4, Normal gives 37.4 and so
    // 39, Gigantic 74.8 and so 76.
    item_height_ = static_cast<int>(factor * unit * f) + 2;
    row_height_ = item_height_ + p;
    // The inner max keeps the upper bound at 1 or more, since std::clamp requires that the bounds
    // are in order.
    rows = std::clamp(rows, 1, std::max(1, maximum_rows));
    // Each row carries the padding below it and one more lies above the first: two rows of 39 with
    // padding 2 and border 1 make 2 + 2 * 41 + 2 = 86.
    toolbar_height_ = std::max(10, p + rows * row_height_ + 2 * b);
  }
  drop_arrow_width_ = appearance == 1 ? item_height_ / 5 : item_height_ / 3;
}

// Reads the heights from the last metrics_update. An unknown row returns false and leaves *out
// untouched. With top 0, padding 2, border 1 and a row height of 41, row 1 starts at 44.
bool ToolbarCore::row_rect(int row, Rect* out) const {
  if (row < 0 || row >= rows) return false;
  const int b = border_width();
  const int p = padding();
  const int top = rect_.top + p + b + row * row_height_;
  *out = Rect(rect_.left + b, top, rect_.right - b, top + item_height_ - 1);
  return true;
}

// An invalid or unchanged index does nothing. With relayout the new layout is only marked as due
// and the change announced; without it just the number is stored.
void ToolbarCore::size_set(int index, bool relayout) {
  if (index < 0 || index >= kToolbarSizeCount || index == size_) return;
  size_ = index;
  if (!relayout) return;
  layout_pending_ = true;
  toolbar_changed();
}

// Past either end the size stays as it is and the result is false, rather than wrapping round.
bool ToolbarCore::size_step(int delta) {
  const int next = size_ + delta;
  if (next < 0 || next >= kToolbarSizeCount) return false;
  size_set(next, true);
  return true;
}

// ---- Layout ----

namespace {

// The label font: the control font at the points of a quarter of the item
// height on the canvas.
FontDescriptor label_font_describe(Canvas& canvas, int item_height) {
  // An item height of 40 gives a label 10 pixels high, converted to the points of the canvas it is
  // measured on.
  FontDescriptor font;
  control_font_descriptor_fill(font);
  font.size = std::clamp(canvas.points_from_pixels(item_height / 4.0), 2.0, 200.0);
  return font;
}

}  // namespace

// Walks the items in display order with a running position, x along a row or y down a vertical
// toolbar, and gives each its rectangle, row and separator position. Hosted controls are moved and
// shown or hidden on the way. Without a window it returns early and the layout stays due.
void ToolbarCore::layout() {
  if (!window_) return;
  Canvas& canvas = *window_;
  // Pictures are loaded before anything is measured, because width_for_height needs their pixel
  // dimensions.
  for (auto& item : items_) {
    if (item->picture) item->picture->load();
  }
  metrics_update();
  const int b = border_width();
  const int p = padding();
  int x = rect_.left + p + b;
  int row_top = rect_.top + p + b;
  int y = row_top;
  const int right_limit = rect_.right - p - b;
  separator_width_ = appearance == 1 ? std::max(1, static_cast<int>(item_height_ * 0.02)) * 2
                                     : std::max(2, static_cast<int>(std::lround(canvas.gap_get() * 2.2)));
  int g = 0;
  if (vertical) {
    g = static_cast<int>(item_height_ * 0.2);
  } else {
    // With a separator of 4 and padding 2, appearance 1 gives 12 * 0.28 = 3.36 and so a gap of 3;
    // the other gives 1.44 and so 1.
    g = static_cast<int>((separator_width_ + 4 * p) * (appearance == 1 ? 0.28 : 0.12));
  }
  const int e1 = static_cast<int>(item_height_ * 0.035);
  const int e2 = static_cast<int>(item_height_ * 0.105);

  // Text is measured on the window's device context when it holds one; a
  // layout asked for outside painting has none, and measures on the screen's.
  Canvas& measure = window_->hdc ? canvas : *screen_canvas_get();
  // Counts the fonts really pushed, so that the loop at the end pops exactly those and leaves the
  // canvas with the font it had.
  int pushed = 0;
  FontData* control_font = nullptr;
  if (has_text_or_combobox_) {
    control_font = measure.control_font_push();
    if (control_font) ++pushed;
  }
  int control_font_height = control_font ? measure.control_font_height_get() : 10;
  bool label_font = false;
  // The label font must go on top of the control font: text_width below pops it to reach the
  // control font.
  if (appearance == 1 && measure.font_push(label_font_describe(measure, item_height_), true)) {
    label_font = true;
    ++pushed;
  }
  auto label_width = [&](const ToolItem& item) {
    const String& text = item.label_get();
    if (text.is_empty()) return 0;
    return label_font ? measure.text_width(text.c_str(), text.length) : 0;
  };
  // Static text is drawn from the control font, so the label font is taken off for the measurement
  // and put back, which keeps the pushed count right.
  auto text_width = [&](const String& text) {
    if (!control_font) return 10;
    if (label_font) measure.font_pop();
    int w = measure.text_width(text.c_str(), text.length);
    if (label_font) measure.font_push(label_font_describe(measure, item_height_), true);
    return w;
  };

  // s: an item has been shown since the last separator. a: a separator comes directly before this
  // item. pb: the item shown before was a button with no separator since. n: a Row separator asks
  // for a new row.
  bool s = false, a = false, pb = false, n = false;
  int r = 0;
  for (int32_t index : display_order()) {
    ToolItem* item = item_at(index);
    if (!item) continue;
    item->separator_x = -1;
    // A hidden item takes no room, yet its separator is still handled below. A group whose last
    // item is hidden thus keeps its separator, while a group hidden as a whole adds no second one.
    if (item->is_hidden()) {
      if (item->control) item->control->hidden_set(true);
      item->rect = Rect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
      item->row = r;
    } else {
      s = true;
      const bool is_button = item->kind == ToolItemKind::Button;
      // In appearance 1 neighbouring buttons touch, so the gap added after the previous one is
      // taken back.
      if (pb && appearance == 1 && is_button) x -= g;
      pb = is_button;
      int item_h = item_height_;
      int extra = 0;
      int w = 0;
      bool placeable = true;
      switch (item->kind) {
        case ToolItemKind::Button:
          if (item->flags.has(ToolItemFlag::Narrow)) {
            w = item_height_ / 2;
            if (appearance == 1) {
              extra = p;
              if (a) x += g;
            }
          } else {
            w = item->glyph ? item_height_ : item->width_for_height(item_height_);
            if (appearance == 1) w = std::max(w, label_width(*item) + e2);
            if (appearance != 1 && item->flags.has(ToolItemFlag::DropArrow)) w += drop_arrow_width_;
          }
          break;
        case ToolItemKind::Text:
          w = text_width(item->static_text) + text_padding;
          item_h = control_font ? control_font_height : 10;
          if (appearance == 1 && a) x += font_units_to_pixels(0.25, &canvas);
          break;
        case ToolItemKind::Control:
          item_h = std::min(item_height_, std::max(font_units_to_pixels(1.0, &canvas),
                                                   static_cast<int>(item_height_ * (appearance == 1 ? 0.4 : 0.6))));
          if (item->control) {
            // A provisional rectangle, set before the natural width is asked for; the final one
            // follows once the position is known.
            item->control->rect_set(Rect(x, row_top, x + 100, row_top + item_h - 1));
            w = item->control->natural_width_get();
          }
          break;
        case ToolItemKind::Combobox:
        case ToolItemKind::Slider: {
          const int edit_h =
              control_height_for_font(&canvas, FontDescriptor(), window_->frame_layout().control_border_thickness);
          item_h = std::min(item_height_,
                            std::max(edit_h, static_cast<int>(item_height_ * (appearance == 1 ? 0.6 : 0.7))));
          // Each character counts for 0.4 of the inner height: 10 characters in a box of 24 with
          // border 1 and an inset of 3 give 10 * 19 * 0.4 = 76.
          w = static_cast<int>(
              item->width_chars *
              (item_h - 2 * window_->frame_layout().control_border_thickness - font_units_to_pixels(0.18, &canvas)) *
              0.4);
          if (appearance == 1) extra = p + 1;
          break;
        }
        default: placeable = false; break;
      }
      // The inverted rectangle marks an item without a place. A box too low for its borders can
      // reach this with a negative width.
      if (!placeable || w < 1) {
        item->rect = Rect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
      } else if (vertical) {
        const int left = (rect_.right - rect_.left + 1 - w) / 2 + rect_.left;
        item->rect = Rect(left, y, left + w - 1, y + item_h - 1);
        y += item_h;
      } else {
        int top = row_top + (item_height_ - item_h) / 2;
        item->rect = Rect(x, top, x + w - 1, top + item_h - 1);
        // An item that crosses the right limit is placed again at the start of the next row. On
        // the last row there is nowhere to go, so it keeps its place beyond the limit.
        if (r + 1 < rows && (n || item->rect.right > right_limit)) {
          row_top += row_height_;
          r += 1;
          n = false;
          x = rect_.left + p + b;
          top = row_top + (item_height_ - item_h) / 2;
          item->rect = Rect(x, top, x + w - 1, top + item_h - 1);
        }
        x += w;
      }
      item->row = r;
      if (item->control) {
        // A hosted control shows once it has its place on the toolbar.
        if (item->has_place()) item->control->rect_set(item->rect);
        item->control->hidden_set(!item->has_place());
      }
      a = false;
      if (vertical) {
        y += g + extra;
      } else {
        x += g + extra;
      }
    }
    // What follows the item.
    if (item->separator == ToolItemSeparator::Row && r + 1 < rows) {
      // The break waits for the next item that gets a place, so hidden items after it leave no
      // empty row. On the last row a Row separator is treated as an ordinary one below.
      n = true;
      s = false;
    } else if (item->separator != ToolItemSeparator::None && s) {
      s = false;
      a = true;
      // The gap after the button is replaced by the smaller e1, which is added again behind the
      // separator.
      if (pb && appearance == 1) x += e1 - g;
      item->separator_x = x;
      pb = false;
      x += separator_width_ + (appearance == 1 ? e1 : 0);
    }
  }
  while (pushed-- > 0) measure.font_pop();
  layout_pending_ = false;
}

void ToolbarCore::layout_if_pending() {
  if (layout_pending_) layout();
}

// The character map's button grid: the buttons and their cells.
#include "tools/charmap/tw_character_button_grid.h"

#include <algorithm>

#include "tools/charmap/tw_charmap_model.h"

// Lays out one button for each character of the map in a grid of equal cells. The constructor
// creates the buttons once, and from then on the grid passes its window, its enabled state and its
// rectangle on to them. The vector owns the buttons, while the control tree holds only plain
// pointers.
CharacterButtonGrid::CharacterButtonGrid() {
  focusable_set(false);
  transparent_set(true);
  buttons_.reserve(kCharmapButtons);
  for (int32_t i = 0; i < kCharmapButtons; ++i) {
    auto button = std::make_unique<ButtonControl>();
    // One character, shown as it is.
    button->caption_box.escape = 0;
    // The command number is the character code itself, so whoever receives the command can tell
    // the character from it.
    button->commands.main = kCharmapFirstCode + i;
    // Each button takes the window's focus itself (the arrows move it).
    button->options_set(ControlOption::IndependentlyFocusable, true);
    subcontrol_add(button.get());
    buttons_.push_back(std::move(button));
  }
}

CharacterButtonGrid::~CharacterButtonGrid() {
  // Takes the buttons off the window before the vector destroys them.
  for (auto& button : buttons_) button->window_set(nullptr);
}

ButtonControl* CharacterButtonGrid::button(int32_t index) const {
  return index >= 0 && index < button_count() ? buttons_[static_cast<size_t>(index)].get() : nullptr;
}

int CharacterButtonGrid::window_attach_after(ControlHost* host) {
  for (auto& button : buttons_) button->window_set(host);
  return 1;
}

void CharacterButtonGrid::do_relayout() {
  const Rect r = rect_get();
  if (!is_displayed() || !window()) return;
  // Cell edges at even fractions of the rectangle: the rows and the
  // columns differ by a pixel at most.
  const int width = std::max(0, r.width());
  const int height = std::max(0, r.height());
  for (int32_t i = 0; i < button_count(); ++i) {
    const int32_t column = i % kCharmapColumns, row = i / kCharmapColumns;
    // Multiplying before dividing spreads the remainder: three columns over a width of 100 would
    // start at 0, 33 and 66 and be 33, 33 and 34 wide.
    const int left = r.left + width * column / kCharmapColumns;
    const int right = r.left + width * (column + 1) / kCharmapColumns - 1;
    const int top = r.top + height * row / kCharmapRows;
    const int bottom = r.top + height * (row + 1) / kCharmapRows - 1;
    ButtonControl& button = *buttons_[static_cast<size_t>(i)];
    // With fewer pixels than columns or rows, an edge could fall before its start; the maximum
    // keeps it at one pixel.
    button.rect_set(Rect(left, top, std::max(left, right), std::max(top, bottom)));
    button.display_set(true);
    button.enable(is_enabled());
    button.relayout();
  }
}

int CharacterButtonGrid::do_natural_width_get() {
  int widest = 0;
  // Cells are equally wide, so the widest button sets the width of them all.
  for (auto& button : buttons_) widest = std::max(widest, button->natural_width_get());
  return widest * kCharmapColumns;
}

int CharacterButtonGrid::do_natural_height_get(int width) {
  int highest = 0;
  const int cell = std::max(1, width / kCharmapColumns);
  for (auto& button : buttons_) highest = std::max(highest, button->natural_height_get(cell));
  return highest * kCharmapRows;
}

void CharacterButtonGrid::enabled_changed(bool enabled) {
  Control::enabled_changed(enabled);
  for (auto& button : buttons_) button->enable(enabled);
}

// The 8-bit character map's buttons as one control: the 224 character
// buttons in 7 rows of 32 equal cells that share the control's rectangle
// whatever the characters' widths, so that no row wraps and every row is
// as wide as the others. Each button shows its character as it is (a
// backslash is no format code there).
#pragma once

#include <memory>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/control/tw_control.h"

class CharacterButtonGrid : public Control {
 public:
  CharacterButtonGrid();
  ~CharacterButtonGrid() override;
  CharacterButtonGrid(const CharacterButtonGrid&) = delete;
  CharacterButtonGrid& operator=(const CharacterButtonGrid&) = delete;

  // Button i (the character 32 + i); null out of range.
  ButtonControl* button(int32_t index) const;
  int32_t button_count() const { return static_cast<int32_t>(buttons_.size()); }

 protected:
  int window_attach_after(ControlHost* host) override;
  void do_relayout() override;
  int do_natural_width_get() override;
  int do_natural_height_get(int width) override;
  void enabled_changed(bool enabled) override;

 private:
  std::vector<std::unique_ptr<ButtonControl>> buttons_;
};

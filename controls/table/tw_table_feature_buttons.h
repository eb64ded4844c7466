// TableFeatureButtons: the table's services over its feature buttons and
// its row button: a feature button added, the buttons enabled by the
// table's state, Move Up and Move Down, the row button made and taken
// away, and the band and corner they take (table_feature_buttons.cpp).
// TableControl inherits them public, as Control inherits
// ControlAttributes; they work on the table they belong to. The buttons
// themselves are kept by the table.
#pragma once

#include <cstdint>

#include "controls/button/tw_button.h"
#include "core/tw_flag_word.h"

class Picture;
class TableControl;

class TableFeatureButtons {
 public:
  ButtonControl* feature_button_add(const char* caption, int32_t command, const char* balloon_text,
                                    const char* help_topic, FlagWord<FeatureOption> options, Picture* picture,
                                    const char* hotkey_text);
  void feature_buttons_enable();
  void move_buttons_add(int32_t type, FlagWord<FeatureOption> options);
  ButtonControl* row_button_add();
  ButtonControl* row_button_create(FlagWord<FeatureOption> options);
  void row_button_remove();
  // The height of the band of feature buttons along the table's bottom (0
  // without any), and the width of the row button's corner left of the
  // headings (0 without a row button); table/table_feature_buttons.cpp.
  int32_t feature_band_height() const;
  int32_t row_button_width() const;

 private:
  // The table these services belong to.
  TableControl& table();
  const TableControl& table() const;
};

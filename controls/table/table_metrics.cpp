// The table's natural height.
#include "controls/table/tw_table.h"

int TableControl::natural_height_get(int width) {
  if (!window()) return 80;
  return Control::natural_height_get(width);
}

// The divider's line thickness (a divider's and a splitter bar's border is
// a third of it).
#include <algorithm>

#include "controls/plain/tw_plain.h"

void DividerControl::thickness_set(int32_t value) {
  thickness = std::max<int32_t>(0, value);
  if (is_shown()) {
    layout_request();
    invalidate();
  }
}

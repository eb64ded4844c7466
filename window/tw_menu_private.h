// What the menu window and the popup machinery share between their sources.
#pragma once

#include <cstdint>

namespace menu_popup_detail {

// The current popup is over (its window is closing).
void current_clear();
// A menu window closed at the tick.
void last_close_note(uint32_t tick);

}  // namespace menu_popup_detail

// The colours of the skin elements that controls paint with: the live
// skin's (draw/tw_skin_table.h), which a skin change updates.
#pragma once

#include "draw/tw_color.h"
#include "draw/tw_skin_table.h"

// The colour of a skin element; Color::none() for an index outside the
// table (a control part without an element).
Color skin_color_get(int element);

// The colours of the skin elements that controls paint with. The skin's
// element table installs itself as the provider; until it does, a table of
// plain colours answers for the elements the controls use, so that every
// control paints something sensible.
#pragma once

#include "draw/tw_color.h"

// The colour of a skin element; Color::none() for an element without one.
Color skin_color_get(int element);
// Installs the skin's answer (null: the plain table again).
void skin_color_provider_set(Color (*provider)(int element));

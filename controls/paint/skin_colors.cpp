// Skin element colours for the controls.
#include "controls/paint/tw_skin_colors.h"

Color skin_color_get(int element) { return skin_element_color_get(element); }

// The skin background every control paints with.
#include "controls/control/tw_control.h"
#include "controls/paint/tw_control_paint.h"
#include "controls/paint/tw_skin_colors.h"

// Paints a control's background with the skin element its look chooses. A transparent look draws
// nothing yet answers true, a missing element answers false, and a negative border selects the
// control's own.
bool Control::background_paint(Canvas& canvas, const LookState& look, const Rect& rect, FlagWord<PaintFlag> flags,
                               Point scroll, int border) {
  if (look.transparent) return true;
  int element = look_elements_get(skin(), look).background;
  if (!skin_element_get(element)) return false;
  paint_element(canvas, rect, element, border < 0 ? border_px() : border, flags, look.brightness, scroll);
  return true;
}

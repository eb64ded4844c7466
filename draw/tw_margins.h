// Four distances around something drawn (a text, a menu's entries), in
// interface units: multiples of the control font size, converted to pixels
// where they are used.
#pragma once

struct Margins {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

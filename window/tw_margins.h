// Margins of the interface: four lengths in interface units (multiples of
// the control font size), converted to pixels where they are used.
#pragma once

struct Margins {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  Margins() = default;
  Margins(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
};

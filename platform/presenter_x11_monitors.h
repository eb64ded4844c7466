// The X11 presenter's monitors: how the screen's monitors (RandR's monitor
// list, else Xinerama's screens, else the whole screen) get their work
// areas from what the desktop publishes. Pure functions without an X
// server, which the tests feed; the reading is in
// presenter_x11_monitors.cpp.
#pragma once

#include <vector>

#include "platform/presenter.h"

// What one window (a panel, a dock) keeps for itself at the screen's
// edges: _NET_WM_STRUT_PARTIAL's twelve values in root coordinates (the
// widths of the left, right, top and bottom bands, then for each band the
// first and last row or column it spans). The older _NET_WM_STRUT gives
// the four widths, each band spanning its whole edge.
struct X11Strut {
  long left = 0, right = 0, top = 0, bottom = 0;
  long left_start_y = 0, left_end_y = 0, right_start_y = 0, right_end_y = 0;
  long top_start_x = 0, top_end_x = 0, bottom_start_x = 0, bottom_end_x = 0;
};

// The strut of _NET_WM_STRUT_PARTIAL's twelve values, or of _NET_WM_STRUT's
// four (count 4) on a screen of that size.
X11Strut x11_strut_from(const long* values, int count, int screen_width, int screen_height);

// Sets each monitor's work area: its rectangle less the bands of the struts
// that lie on it. Without strut information (struts_known false: no window
// manager lists its clients), or for a single monitor, the desktop's work
// area (_NET_WORKAREA, null when none is published) cut to the monitor
// instead; a cut that leaves nothing leaves the monitor whole.
void x11_monitor_work_areas(std::vector<PresenterMonitor>* monitors, const RECT* desktop_work, bool struts_known,
                            const std::vector<X11Strut>& struts, int screen_width, int screen_height);

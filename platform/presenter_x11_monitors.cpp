// The X11 presenter's monitors: RandR's monitor list (RandR 1.5), else
// Xinerama's screens, else the whole X screen as one monitor; each with
// the work area the desktop leaves it (the struts of its panels and docks,
// or _NET_WORKAREA). The presenter hears of changes (RandR's screen change
// notices, the work area's property) and tells the window manager, which
// reads the list again.
#include "platform/presenter_x11_monitors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/dpmsconst.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/lazy_libraries.h"
#include "platform/presenter_x11_internal.h"

// libXext's DPMS calls (its header brings Xmd.h, whose BOOL clashes with
// the platform's).
extern "C" {
Bool DPMSQueryExtension(Display* display, int* event_base, int* error_base);
Bool DPMSCapable(Display* display);
Status DPMSEnable(Display* display);
Status DPMSForceLevel(Display* display, unsigned short level);
}

namespace {

// A window property of 32-bit items (as longs); empty when missing.
std::vector<long> monitors_property_longs(Display* display, Window window, Atom property, Atom type, long most = 64) {
  Atom got = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, property, 0, most, False, type, &got, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    const long* items = reinterpret_cast<const long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

bool monitors_overlap(long first, long last, long from, long to) { return first <= to && from <= last; }

}  // namespace

X11Strut x11_strut_from(const long* values, int count, int screen_width, int screen_height) {
  X11Strut s;
  if (count >= 4) {
    s.left = values[0];
    s.right = values[1];
    s.top = values[2];
    s.bottom = values[3];
  }
  if (count >= 12) {
    s.left_start_y = values[4];
    s.left_end_y = values[5];
    s.right_start_y = values[6];
    s.right_end_y = values[7];
    s.top_start_x = values[8];
    s.top_end_x = values[9];
    s.bottom_start_x = values[10];
    s.bottom_end_x = values[11];
  } else {
    // The old form: each band along its whole edge.
    s.left_end_y = s.right_end_y = screen_height - 1;
    s.top_end_x = s.bottom_end_x = screen_width - 1;
  }
  return s;
}

void x11_monitor_work_areas(std::vector<PresenterMonitor>* monitors, const RECT* desktop_work, bool struts_known,
                            const std::vector<X11Strut>& struts, int screen_width, int screen_height) {
  for (PresenterMonitor& m : *monitors) {
    RECT work = m.rect;
    if (monitors->size() > 1 && struts_known) {
      // Right and bottom are exclusive; the struts' ranges inclusive.
      const long top = m.rect.top, bottom = m.rect.bottom - 1, left = m.rect.left, right = m.rect.right - 1;
      for (const X11Strut& s : struts) {
        if (s.left > 0 && m.rect.left < s.left && monitors_overlap(top, bottom, s.left_start_y, s.left_end_y))
          work.left = std::max<LONG>(work.left, static_cast<LONG>(s.left));
        if (s.right > 0 && m.rect.right > screen_width - s.right &&
            monitors_overlap(top, bottom, s.right_start_y, s.right_end_y))
          work.right = std::min<LONG>(work.right, static_cast<LONG>(screen_width - s.right));
        if (s.top > 0 && m.rect.top < s.top && monitors_overlap(left, right, s.top_start_x, s.top_end_x))
          work.top = std::max<LONG>(work.top, static_cast<LONG>(s.top));
        if (s.bottom > 0 && m.rect.bottom > screen_height - s.bottom &&
            monitors_overlap(left, right, s.bottom_start_x, s.bottom_end_x))
          work.bottom = std::min<LONG>(work.bottom, static_cast<LONG>(screen_height - s.bottom));
      }
    } else if (desktop_work) {
      work.left = std::max(work.left, desktop_work->left);
      work.top = std::max(work.top, desktop_work->top);
      work.right = std::min(work.right, desktop_work->right);
      work.bottom = std::min(work.bottom, desktop_work->bottom);
    }
    m.work = work.right > work.left && work.bottom > work.top ? work : m.rect;
  }
}

std::vector<PresenterMonitor> X11Presenter::monitors() {
  std::vector<PresenterMonitor> list;
  XLockDisplay(display_);
  const int width = DisplayWidth(display_, screen_), height = DisplayHeight(display_, screen_);
  auto add = [&list](int x, int y, int w, int h, bool primary) {
    if (w <= 0 || h <= 0) return;
    PresenterMonitor m{RECT{x, y, x + w, y + h}, RECT{x, y, x + w, y + h}, primary, {}};
    list.push_back(m);
  };
  // RandR 1.5's monitors: the outputs, or the monitors a user set up
  // (xrandr --setmonitor), with the primary one marked.
  if (randr_monitors_) {
    int count = 0;
    if (XRRMonitorInfo* found = XRRGetMonitors(display_, root_, True, &count)) {
      for (int i = 0; i < count; ++i)
        add(found[i].x, found[i].y, found[i].width, found[i].height, found[i].primary != 0);
      XRRFreeMonitors(found);
    }
  }
  // Xinerama's screens, the first one primary.
  if (list.empty() && xinerama_) {
    int count = 0;
    if (XineramaIsActive(display_)) {
      if (XineramaScreenInfo* screens = XineramaQueryScreens(display_, &count)) {
        for (int i = 0; i < count; ++i)
          add(screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height, i == 0);
        XFree(screens);
      }
    }
  }
  // Two entries for one place (a cloned output) are one monitor.
  std::vector<PresenterMonitor> distinct;
  for (const PresenterMonitor& m : list) {
    auto same = std::find_if(distinct.begin(), distinct.end(),
                             [&m](const PresenterMonitor& d) { return EqualRect(&d.rect, &m.rect); });
    if (same == distinct.end()) {
      distinct.push_back(m);
    } else if (m.primary) {
      same->primary = true;
    }
  }
  list.swap(distinct);
  if (list.empty()) add(0, 0, width, height, true);
  if (std::none_of(list.begin(), list.end(), [](const PresenterMonitor& m) { return m.primary; }))
    list.front().primary = true;
  for (size_t i = 0; i < list.size(); ++i) std::snprintf(list[i].name, sizeof list[i].name, "\\\\.\\DISPLAY%zu", i + 1);
  // The desktop's work area and the struts of its panels.
  RECT desktop_work{};
  bool has_work = false;
  Atom workarea = XInternAtom(display_, "_NET_WORKAREA", True);
  if (workarea != None) {
    std::vector<long> v = monitors_property_longs(display_, root_, workarea, XA_CARDINAL, 4);
    if (v.size() >= 4) {
      desktop_work = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                          static_cast<LONG>(v[1] + v[3])};
      has_work = true;
    }
  }
  std::vector<X11Strut> struts;
  bool struts_known = false;
  if (list.size() > 1) {
    Atom client_list = XInternAtom(display_, "_NET_CLIENT_LIST", True);
    Atom partial = XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False);
    Atom plain = XInternAtom(display_, "_NET_WM_STRUT", False);
    if (client_list != None && window_manager_runs()) {
      struts_known = true;
      for (long client : monitors_property_longs(display_, root_, client_list, XA_WINDOW, 4096)) {
        std::vector<long> v = monitors_property_longs(display_, static_cast<Window>(client), partial, XA_CARDINAL, 12);
        if (v.size() < 12) v = monitors_property_longs(display_, static_cast<Window>(client), plain, XA_CARDINAL, 4);
        if (v.size() >= 4) struts.push_back(x11_strut_from(v.data(), static_cast<int>(v.size()), width, height));
      }
    }
  }
  XUnlockDisplay(display_);
  x11_monitor_work_areas(&list, has_work ? &desktop_work : nullptr, struts_known, struts, width, height);
  return list;
}

void X11Presenter::monitors_watch() {
  // RandR's notices of a changed screen or monitor list; Xinerama's screens
  // are fixed while the server runs.
  if (lazy_library_available(LazyLibrary::kXrandr)) {
    int error_base = 0, major = 0, minor = 0;
    if (XRRQueryExtension(display_, &randr_event_base_, &error_base) && XRRQueryVersion(display_, &major, &minor)) {
      randr_monitors_ = major > 1 || (major == 1 && minor >= 5);
      XRRSelectInput(display_, root_, RRScreenChangeNotifyMask);
    } else {
      randr_event_base_ = -1;
    }
  }
  if (lazy_library_available(LazyLibrary::kXinerama)) {
    int event_base = 0, error_base = 0;
    xinerama_ = XineramaQueryExtension(display_, &event_base, &error_base) != 0;
  }
  // The work area changes with the desktop's panels (a property of the
  // root) and the screen's size with its configuration.
  XSelectInput(display_, root_, PropertyChangeMask | StructureNotifyMask);
  net_workarea_ = XInternAtom(display_, "_NET_WORKAREA", False);
}

bool X11Presenter::monitors_event(const XEvent& e) {
  if (randr_event_base_ >= 0 && e.type == randr_event_base_ + RRScreenChangeNotify) return true;
  if (e.type == ConfigureNotify && e.xconfigure.window == root_) return true;
  return e.type == PropertyNotify && e.xproperty.window == root_ && e.xproperty.atom == net_workarea_;
}

bool X11Presenter::monitor_power_set(int state) {
  std::lock_guard<std::mutex> hold(lock_);
  XLockDisplay(display_);
  int event_base = 0, error_base = 0;
  bool done = false;
  if (DPMSQueryExtension(display_, &event_base, &error_base) && DPMSCapable(display_)) {
    // The monitors' own power saving: on, standby (low power) or off.
    if (state != -1) DPMSEnable(display_);
    done = DPMSForceLevel(display_, state == -1 ? DPMSModeOn : state == 1 ? DPMSModeStandby : DPMSModeOff) != 0;
  } else {
    // A server without DPMS (Xvfb, some remote sessions) blanks the
    // screen as its screen saver does; the pointer or a key brings it back.
    done = XForceScreenSaver(display_, state == -1 ? ScreenSaverReset : ScreenSaverActive) != 0;
  }
  XFlush(display_);
  XUnlockDisplay(display_);
  return done;
}

// The X11 presenter (Xlib): each top-level window is an undecorated X
// window (the framework draws its own caption) painted from the window's
// back buffer through cairo-xlib. A thread of the presenter reads the X
// events and hands them to the window manager as input; it never holds the
// display lock while it does. This file holds the window side (making,
// showing, moving and painting the X windows, the caret, the cursor); the
// reader of X events is in presenter_x11_events.cpp, the class they share in
// presenter_x11_internal.h.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <cairo-xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/keysyms.h"
#include "platform/presenter.h"
#include "platform/presenter_x11_internal.h"
#include "platform/presenter_x11_services.h"
#include "platform/user_private.h"

namespace {

// The class hint of the program's windows (WM_CLASS): set by the program,
// else the executable's name with its first letter in upper case.
std::mutex x11_class_lock;
std::string x11_class_name;

// The executable's file name: the instance part of WM_CLASS.
std::string x11_instance_name() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string name = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string("pravix");
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// X errors (a window gone between two requests, a focus change refused)
// are the desktop's business, never a reason to end the program.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

X11Presenter::X11Presenter(Display* display) : display_(display) {
  screen_ = DefaultScreen(display_);
  root_ = RootWindow(display_, screen_);
  XSetErrorHandler(ignore_x_error);
  dpi_ = presenter_xft_dpi_parse(XResourceManagerString(display_));
  wm_protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
  wm_delete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  net_wm_name_ = XInternAtom(display_, "_NET_WM_NAME", False);
  utf8_ = XInternAtom(display_, "UTF8_STRING", False);
  net_wm_state_ = XInternAtom(display_, "_NET_WM_STATE", False);
  net_wm_state_above_ = XInternAtom(display_, "_NET_WM_STATE_ABOVE", False);
  net_wm_state_maximized_[0] = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  net_wm_state_maximized_[1] = XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  net_wm_state_hidden_ = XInternAtom(display_, "_NET_WM_STATE_HIDDEN", False);
  int shape_event = 0, shape_error = 0;
  shape_ = XShapeQueryExtension(display_, &shape_event, &shape_error) != 0;
  net_active_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  present_time_ = XInternAtom(display_, "_PRAVIX_PRESENT_TIME", False);
  (void)!pipe2(stop_, O_CLOEXEC | O_NONBLOCK);
  (void)!pipe2(wake_, O_CLOEXEC | O_NONBLOCK);
  // The caret is drawn by inverting the pixels under it.
  XGCValues invert{};
  invert.function = GXinvert;
  invert_gc_ = XCreateGC(display_, root_, GCFunction, &invert);
  // The monitors, and their changes.
  monitors_watch();
  reader_ = std::thread([this] { read_events(); });
  // The clipboard and drops from other programs.
  services_ = X11Services::start(DisplayString(display_));
  // Icons in the desktop's system tray.
  tray_ = X11Tray::start(DisplayString(display_));
}

X11Presenter::~X11Presenter() {
  // News still waiting on a window's thread finds the presenter gone.
  life_->end();
  (void)!write(stop_[1], "x", 1);
  reader_.join();
  delete tray_;
  delete services_;
  close(stop_[0]);
  close(stop_[1]);
  close(wake_[0]);
  close(wake_[1]);
  std::lock_guard<std::mutex> hold(lock_);
  XLockDisplay(display_);
  XFreeGC(display_, invert_gc_);
  for (auto& entry : windows_) {
    if (entry.second.surface) cairo_surface_destroy(entry.second.surface);
    XDestroyWindow(display_, entry.second.xid);
  }
  for (auto& c : cursors_) XFreeCursor(display_, c.second);
  XUnlockDisplay(display_);
  XCloseDisplay(display_);
}

// One pixel of the root window: a 1 x 1 image, read with the visual's
// masks.
bool X11Presenter::screen_pixel(int x, int y, uint32_t* color) {
  XLockDisplay(display_);
  bool ok = false;
  if (x >= 0 && y >= 0 && x < DisplayWidth(display_, screen_) && y < DisplayHeight(display_, screen_)) {
    if (XImage* image = XGetImage(display_, root_, x, y, 1, 1, AllPlanes, ZPixmap)) {
      unsigned long pixel = XGetPixel(image, 0, 0);
      auto channel = [pixel](unsigned long mask) -> uint32_t {
        if (!mask) return 0;
        unsigned long v = pixel & mask;
        while (!(mask & 1)) {
          mask >>= 1;
          v >>= 1;
        }
        return static_cast<uint32_t>(mask == 0xFF ? v : v * 255 / mask);
      };
      *color = channel(image->red_mask) | (channel(image->green_mask) << 8) | (channel(image->blue_mask) << 16);
      XDestroyImage(image);
      ok = true;
    }
  }
  XUnlockDisplay(display_);
  return ok;
}

void X11Presenter::window_created(HWND window, const RECT& rect, DWORD style, DWORD ex_style) {
  std::lock_guard<std::mutex> hold(lock_);
  XLockDisplay(display_);
  int w = std::max<int>(1, rect.right - rect.left), h = std::max<int>(1, rect.bottom - rect.top);
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;
  // LeaveWindowMask: where the pointer went when it left (a jump onto the
  // desktop, or through a corner the window's shape cuts away) brings no
  // motion of ours.
  attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask | PropertyChangeMask;
  // A window that never activates (a tooltip) is left alone by the
  // window manager: no frame, no placement, no focus.
  const bool tooltip = (ex_style & WS_EX_NOACTIVATE) != 0 && !(style & WS_CHILD);
  unsigned long mask = CWBackPixmap | CWEventMask;
  if (tooltip) {
    attributes.override_redirect = True;
    mask |= CWOverrideRedirect;
  }
  Window xid = XCreateWindow(display_, root_, rect.left, rect.top, static_cast<unsigned>(w), static_cast<unsigned>(h),
                             0, CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
  XSetWMProtocols(display_, xid, &wm_delete_, 1);
  // Taskbars and window lists name the program by the class hint.
  std::string instance = x11_instance_name(), cls = user_program_class_get();
  XClassHint class_hint{instance.data(), cls.data()};
  XSetClassHint(display_, xid, &class_hint);
  // Who made the window, so that the desktop (and `xdotool search --pid`)
  // can tell the program's windows and end the process of one that hangs.
  long pid = static_cast<long>(getpid());
  XChangeProperty(display_, xid, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
    XChangeProperty(display_, xid, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<unsigned char*>(host), static_cast<int>(std::strlen(host)));
  }
  // No decorations: the framework draws its own frame.
  struct {
    unsigned long flags, functions, decorations;
    long input_mode;
    unsigned long status;
  } motif{2, 0, 0, 0, 0};
  Atom motif_hints = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display_, xid, motif_hints, motif_hints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&motif), 5);
  const char* kind = tooltip                        ? "_NET_WM_WINDOW_TYPE_TOOLTIP"
                     : (ex_style & WS_EX_TOOLWINDOW) ? "_NET_WM_WINDOW_TYPE_UTILITY"
                     : (style & WS_POPUP)          ? "_NET_WM_WINDOW_TYPE_DIALOG"
                                                   : "_NET_WM_WINDOW_TYPE_NORMAL";
  Atom type = XInternAtom(display_, kind, False);
  XChangeProperty(display_, xid, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  if (ex_style & WS_EX_TOPMOST)
    XChangeProperty(display_, xid, net_wm_state_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&net_wm_state_above_), 1);
  // The position asked for is kept by the window manager.
  XSizeHints hints{};
  hints.flags = PPosition | USPosition;
  hints.x = rect.left;
  hints.y = rect.top;
  XSetWMNormalHints(display_, xid, &hints);
  XWindowRecord record;
  record.xid = xid;
  record.tooltip = tooltip;
  record.width = w;
  record.height = h;
  record.surface = cairo_xlib_surface_create(display_, xid, DefaultVisual(display_, screen_), w, h);
  windows_[window] = record;
  by_xid_[xid] = window;
  if (services_) services_->window_aware_set(display_, xid);
  XFlush(display_);
  XUnlockDisplay(display_);
}

void X11Presenter::window_owner_set(HWND window, HWND owner) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  auto of_owner = owner ? windows_.find(owner) : windows_.end();
  XLockDisplay(display_);
  // WM_TRANSIENT_FOR: the desktop keeps the window over its owner,
  // places it there and leaves it out of the task bar.
  if (of_owner != windows_.end() && of_owner != it) {
    XSetTransientForHint(display_, it->second.xid, of_owner->second.xid);
  } else {
    XDeleteProperty(display_, it->second.xid, XA_WM_TRANSIENT_FOR);
  }
  XFlush(display_);
  XUnlockDisplay(display_);
}

void X11Presenter::window_destroyed(HWND window) {
  std::lock_guard<std::mutex> hold(lock_);
  if (caret_.window == window) caret_.window = nullptr;
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  XLockDisplay(display_);
  if (it->second.surface) cairo_surface_destroy(it->second.surface);
  XDestroyWindow(display_, it->second.xid);
  XFlush(display_);
  XUnlockDisplay(display_);
  by_xid_.erase(it->second.xid);
  windows_.erase(it);
  if (popups_shown_remove(window)) {
    XLockDisplay(display_);
    popup_grab_apply();
    XFlush(display_);
    XUnlockDisplay(display_);
  }
}

void X11Presenter::window_shown(HWND window, bool shown, bool) {
  with_window(window, [&](XWindowRecord& r) {
    if (shown) {
      // A minimized window shown again comes back minimized.
      XWMHints hints{};
      hints.flags = StateHint;
      hints.initial_state = r.iconic ? IconicState : NormalState;
      if (r.tooltip) {
        // Never given the keyboard focus.
        hints.flags |= InputHint;
        hints.input = False;
      }
      XSetWMHints(display_, r.xid, &hints);
      if (r.popup || r.tooltip) {
        XMapRaised(display_, r.xid);
      } else if (!r.iconic || window_manager_runs()) {
        // A minimized window stays off a bare X server's screen.
        XMapWindow(display_, r.xid);
      }
    } else {
      XUnmapWindow(display_, r.xid);
    }
    r.mapped = shown;
    if (!r.popup) return;
    popups_shown_remove(window);
    if (shown) popups_shown_.push_back(window);
    popup_grab_apply();
  });
}

bool X11Presenter::window_opacity_set(HWND window, double opacity) {
  bool set = false;
  with_window(window, [&](XWindowRecord& r) {
    // Only a compositor (the owner of _NET_WM_CM_Sn) reads the opacity.
    std::string selection = "_NET_WM_CM_S" + std::to_string(screen_);
    if (XGetSelectionOwner(display_, XInternAtom(display_, selection.c_str(), False)) == None) return;
    Atom property = XInternAtom(display_, "_NET_WM_WINDOW_OPACITY", False);
    if (opacity >= 1.0) {
      // Fully opaque is the property's absence.
      XDeleteProperty(display_, r.xid, property);
    } else {
      unsigned long value = static_cast<unsigned long>(opacity * 0xFFFFFFFFu);
      XChangeProperty(display_, r.xid, property, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&value), 1);
    }
    set = true;
  });
  return set;
}

void X11Presenter::window_popup_set(HWND window, bool popup) {
  with_window(window, [&](XWindowRecord& r) {
    r.popup = popup;
    // Override-redirect: no frame, placement or focus from the desktop;
    // it takes effect at the next mapping.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = popup ? True : False;
    XChangeWindowAttributes(display_, r.xid, CWOverrideRedirect, &attributes);
    Atom type = XInternAtom(display_, popup ? "_NET_WM_WINDOW_TYPE_POPUP_MENU" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(display_, r.xid, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    if (!popup && popups_shown_remove(window)) popup_grab_apply();
    if (popup && r.mapped) {
      popups_shown_.push_back(window);
      popup_grab_apply();
    }
  });
}

void X11Presenter::window_moved(HWND window, const RECT& rect) {
  with_window(window, [&](XWindowRecord& r) {
    int w = std::max<int>(1, rect.right - rect.left), h = std::max<int>(1, rect.bottom - rect.top);
    if (!r.mapped) {
      // The window manager places a window where its hints say when it
      // maps it: they follow the moves made before.
      XSizeHints hints{};
      hints.flags = PPosition | USPosition;
      hints.x = rect.left;
      hints.y = rect.top;
      XSetWMNormalHints(display_, r.xid, &hints);
    }
    r.configure_serial = NextRequest(display_);
    r.requested = RECT{rect.left, rect.top, rect.left + w, rect.top + h};
    r.awaiting = true;
    r.requested_at = std::chrono::steady_clock::now();
    XMoveResizeWindow(display_, r.xid, rect.left, rect.top, static_cast<unsigned>(w), static_cast<unsigned>(h));
    r.width = w;
    r.height = h;
    cairo_xlib_surface_set_size(r.surface, w, h);
  });
}

void X11Presenter::window_title_set(HWND window, const std::u16string& title) {
  std::string text = user_internal::to_utf8(title);
  // WM_NAME in Latin-1 (STRING) when the title is all Latin-1, else as
  // UTF-8; _NET_WM_NAME always in UTF-8.
  std::string latin1;
  bool is_latin1 = true;
  for (char16_t c : title) {
    if (c > 0xFF) is_latin1 = false;
    latin1.push_back(static_cast<char>(c));
  }
  with_window(window, [&](XWindowRecord& r) {
    XChangeProperty(display_, r.xid, net_wm_name_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    const std::string& name = is_latin1 ? latin1 : text;
    XChangeProperty(display_, r.xid, XA_WM_NAME, is_latin1 ? XA_STRING : utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
  });
}

// Minimizing asks the window manager to iconify the window; restoring
// maps it again (which deiconifies it, ICCCM). Both, and maximizing, show
// in _NET_WM_STATE, which pagers and task bars read.
void X11Presenter::window_state_set(HWND window, bool minimized, bool maximized) {
  with_window(window, [&](XWindowRecord& r) {
    if (maximized != r.maximized) {
      r.maximized = maximized;
      net_state_change(r, maximized, net_wm_state_maximized_[0], net_wm_state_maximized_[1]);
    }
    if (minimized == r.iconic) return;
    r.iconic = minimized;
    if (!r.mapped) {
      // Not on the screen yet: its state says it is hidden, and it is
      // shown iconic.
      net_state_change(r, minimized, net_wm_state_hidden_, None);
      return;
    }
    if (!window_manager_runs()) {
      // Nobody iconifies the window on a bare X server: it leaves the
      // screen (its state says it is hidden) and comes back when restored.
      net_state_change(r, minimized, net_wm_state_hidden_, None);
      if (minimized) {
        if (focus_wanted_ == r.xid) focus_wanted_ = 0;
        XUnmapWindow(display_, r.xid);
      } else {
        // Restoring activates it: it takes the keyboard once it is back.
        focus_wanted_ = r.xid;
        XMapWindow(display_, r.xid);
      }
      return;
    }
    if (minimized)
      XIconifyWindow(display_, r.xid, screen_);
    else
      XMapWindow(display_, r.xid);
  });
}

void X11Presenter::window_shape_set(HWND window, const std::vector<RECT>& rects) {
  if (!shape_) return;
  with_window(window, [&](XWindowRecord& r) {
    if (rects.empty()) {
      XShapeCombineMask(display_, r.xid, ShapeBounding, 0, 0, None, ShapeSet);
      return;
    }
    std::vector<XRectangle> shape;
    for (const RECT& rect : rects) {
      shape.push_back(XRectangle{static_cast<short>(rect.left), static_cast<short>(rect.top),
                                 static_cast<unsigned short>(rect.right - rect.left),
                                 static_cast<unsigned short>(rect.bottom - rect.top)});
    }
    XShapeCombineRectangles(display_, r.xid, ShapeBounding, 0, 0, shape.data(), static_cast<int>(shape.size()),
                            ShapeSet, YXBanded);
  });
}

void X11Presenter::window_topmost_set(HWND window, bool topmost) {
  with_window(window, [&](XWindowRecord& r) { wm_state_send(r.xid, topmost ? 1 : 0, net_wm_state_above_); });
}

void X11Presenter::window_painted(HWND window, cairo_surface_t* surface, const RECT& area) {
  with_window(window, [&](XWindowRecord& r) {
    cairo_t* cr = cairo_create(r.surface);
    cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(r.surface);
    // The copy covered the caret where it overlaps the area: in its
    // visible phase it is inverted there again.
    if (caret_.window == window && caret_.on) caret_invert(r, area);
  });
}

void X11Presenter::window_caret_set(HWND window, const RECT& rect, bool shown, unsigned blink_ms) {
  std::lock_guard<std::mutex> hold(lock_);
  XLockDisplay(display_);
  // The screen shows the back buffer again where the caret was.
  caret_hide();
  if (shown) {
    auto it = windows_.find(window);
    if (it != windows_.end()) {
      caret_.window = window;
      caret_.rect = rect;
      caret_.blink_ms = blink_ms;
      caret_.on = true;
      caret_.next = std::chrono::steady_clock::now() + std::chrono::milliseconds(blink_ms);
      caret_invert(it->second, rect);
    }
  }
  XFlush(display_);
  XUnlockDisplay(display_);
  // The reader thread times the blinking: it learns the new time now.
  (void)!write(wake_[1], "c", 1);
}

void X11Presenter::window_activated(HWND window) {
  with_window(window, [&](XWindowRecord& r) {
    // Asking to activate an iconified window would deiconify it: a
    // minimized window stays minimized when it becomes the active one.
    if (!r.mapped || r.iconic) return;
    XRaiseWindow(display_, r.xid);
    if (!r.tooltip && !r.popup && !window_manager_runs()) {
      // Nobody gives the keyboard focus on a bare X server: the window
      // takes it, now and, when it is not on the screen yet, once it is.
      focus_wanted_ = r.xid;
      XSetInputFocus(display_, r.xid, RevertToParent, CurrentTime);
      return;
    }
    // From a pager-like source (2): honoured at once.
    root_message_send(r.xid, net_active_, {2, CurrentTime});
  });
}

void X11Presenter::window_activated_by_desktop(HWND window) {
  bool bare = false;
  with_window(window, [&](XWindowRecord&) { bare = !window_manager_runs(); });
  // On a bare X server the program hands the keyboard out: the window it
  // now takes as active is the one that must keep it.
  if (bare) window_activated(window);
}

void X11Presenter::window_icon_set(HWND window, cairo_surface_t* icon) {
  // _NET_WM_ICON: width, height, then the pixels as ARGB, not
  // premultiplied, one in each long.
  std::vector<unsigned long> data;
  if (icon) {
    cairo_surface_flush(icon);
    int w = cairo_image_surface_get_width(icon), h = cairo_image_surface_get_height(icon);
    int stride = cairo_image_surface_get_stride(icon);
    const unsigned char* bits = cairo_image_surface_get_data(icon);
    data.push_back(static_cast<unsigned long>(w));
    data.push_back(static_cast<unsigned long>(h));
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(bits + y * stride);
      for (int x = 0; x < w; ++x) {
        uint32_t p = row[x], a = p >> 24;
        auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, c * 255 / a) : 0; };
        data.push_back((a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF));
      }
    }
  }
  Atom net_wm_icon = XInternAtom(display_, "_NET_WM_ICON", False);
  with_window(window, [&](XWindowRecord& r) {
    if (data.empty())
      XDeleteProperty(display_, r.xid, net_wm_icon);
    else
      XChangeProperty(display_, r.xid, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
  });
}

unsigned long X11Presenter::window_desktop_id(HWND window) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = windows_.find(window);
  return it == windows_.end() ? 0 : it->second.xid;
}

bool X11Presenter::window_move_start(HWND window, int hit, int x, int y) {
  // _NET_WM_MOVERESIZE directions: 0 top left, clockwise to 7 left; 8 move.
  static const std::pair<int, long> kDirections[] = {{HTTOPLEFT, 0},    {HTTOP, 1},         {HTTOPRIGHT, 2},
                                                     {HTRIGHT, 3},      {HTBOTTOMRIGHT, 4}, {HTBOTTOM, 5},
                                                     {HTBOTTOMLEFT, 6}, {HTLEFT, 7},        {HTCAPTION, 8}};
  long direction = -1;
  for (auto& d : kDirections)
    if (d.first == hit) direction = d.second;
  if (direction < 0) return true;
  bool handed = false;
  with_window(window, [&](XWindowRecord& r) {
    // On a bare X server nobody would: the program moves the window itself.
    if (!window_manager_runs()) return;
    // The window manager takes the move over with a grab of the pointer and
    // ends it when the button goes up; a button already let go (a quick
    // click) would never bring it that release, and the window would
    // follow the pointer with no button held. So the move is handed over
    // only while the server still sees the button down; otherwise the
    // program's own loop, which ends at the release, takes it.
    unsigned long asked = NextRequest(display_);
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, at_x = 0, at_y = 0;
    unsigned held = 0;
    if (!XQueryPointer(display_, root_, &root, &child, &root_x, &root_y, &at_x, &at_y, &held) ||
        !(held & Button1Mask))
      return;
    XUngrabPointer(display_, CurrentTime);
    move_resize_send(r.xid, x, y, direction);
    // A release made after that look and heard here went to us, not to
    // the manager's grab: the reader then cancels the move.
    move_handed_ = r.xid;
    move_handed_serial_ = asked;
    handed = true;
  });
  return handed;
}

void X11Presenter::move_resize_send(Window xid, int x, int y, long direction) {
  // The last value: from a normal application.
  root_message_send(xid, XInternAtom(display_, "_NET_WM_MOVERESIZE", False), {x, y, direction, Button1, 1});
}

void X11Presenter::root_message_send(Window about, Atom type, std::initializer_list<long> values) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = about;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  int at = 0;
  for (long v : values)
    if (at < 5) e.xclient.data.l[at++] = v;
  XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

void X11Presenter::cursor_shape_set(int cursor) {
  static const std::pair<int, unsigned> kShapes[] = {{32512, XC_left_ptr},
                                                     {32513, XC_xterm},
                                                     {32514, XC_watch},
                                                     {32515, XC_crosshair},
                                                     {32516, XC_sb_up_arrow},
                                                     {32642, XC_bottom_right_corner},
                                                     {32643, XC_bottom_left_corner},
                                                     {32644, XC_sb_h_double_arrow},
                                                     {32645, XC_sb_v_double_arrow},
                                                     {32646, XC_fleur},
                                                     {32648, XC_X_cursor},
                                                     {32649, XC_hand2},
                                                     {32650, XC_watch},
                                                     {32651, XC_question_arrow}};
  unsigned shape = XC_left_ptr;
  for (auto& s : kShapes)
    if (s.first == cursor) shape = s.second;
  std::lock_guard<std::mutex> hold(lock_);
  XLockDisplay(display_);
  auto it = cursors_.find(shape);
  if (it == cursors_.end()) it = cursors_.emplace(shape, XCreateFontCursor(display_, shape)).first;
  for (auto& w : windows_) XDefineCursor(display_, w.second.xid, it->second);
  XFlush(display_);
  XUnlockDisplay(display_);
}

int X11Presenter::message_box(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
  return user_message_box_window(owner, text, caption, type);
}

void X11Presenter::with_window(HWND window, const std::function<void(XWindowRecord&)>& work) {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  XLockDisplay(display_);
  work(it->second);
  XFlush(display_);
  XUnlockDisplay(display_);
}

// Whether a window manager runs (it names its check window on the root).
bool X11Presenter::window_manager_runs() {
  Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False), type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool runs = XGetWindowProperty(display_, root_, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                 &data) == Success &&
              data && count == 1;
  if (data) XFree(data);
  return runs;
}

// The atoms of the window's _NET_WM_STATE (display lock held).
std::vector<Atom> X11Presenter::net_states(Window xid) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Atom> states;
  if (XGetWindowProperty(display_, xid, net_wm_state_, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    states.assign(atoms, atoms + count);
  }
  if (data) XFree(data);
  return states;
}

// Adds or removes one or two _NET_WM_STATE atoms by writing the
// property (lock and display lock held). The framework places and sizes
// a maximized window itself (its frame beyond the work area), so the
// window manager is not asked to maximize it, which would size it anew;
// the property tells pagers and task bars the state.
void X11Presenter::net_state_change(XWindowRecord& r, bool add, Atom first, Atom second) {
  std::vector<Atom> states;
  for (Atom a : net_states(r.xid))
    if (a != first && a != second) states.push_back(a);
  if (add) {
    states.push_back(first);
    if (second != None) states.push_back(second);
  }
  XChangeProperty(display_, r.xid, net_wm_state_, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(states.data()), static_cast<int>(states.size()));
}

void X11Presenter::wm_state_send(Window xid, long action, Atom state) {
  root_message_send(xid, net_wm_state_, {action, static_cast<long>(state)});
}

// Inverts the caret's pixels inside the area (window coordinates) of its
// window (lock and display lock held).
void X11Presenter::caret_invert(XWindowRecord& r, const RECT& area) {
  RECT part{std::max(area.left, caret_.rect.left), std::max(area.top, caret_.rect.top),
            std::min(area.right, caret_.rect.right), std::min(area.bottom, caret_.rect.bottom)};
  if (part.right <= part.left || part.bottom <= part.top) return;
  XFillRectangle(display_, r.xid, invert_gc_, part.left, part.top, static_cast<unsigned>(part.right - part.left),
                 static_cast<unsigned>(part.bottom - part.top));
}

// Takes the caret off the screen (lock and display lock held).
void X11Presenter::caret_hide() {
  if (!caret_.window) return;
  auto it = windows_.find(caret_.window);
  if (caret_.on && it != windows_.end()) caret_invert(it->second, caret_.rect);
  caret_.window = nullptr;
  caret_.on = false;
}

// The caret's next blink when it is due; the milliseconds until it is
// due otherwise (-1: no blinking).
int X11Presenter::caret_blink_step() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!caret_.window || caret_.blink_ms == 0 || caret_.blink_ms == 0xFFFFFFFFu) return -1;
  auto now = std::chrono::steady_clock::now();
  if (now < caret_.next) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(caret_.next - now).count()) + 1;
  }
  auto it = windows_.find(caret_.window);
  if (it == windows_.end()) return -1;
  XLockDisplay(display_);
  caret_.on = !caret_.on;
  caret_invert(it->second, caret_.rect);
  XFlush(display_);
  XUnlockDisplay(display_);
  caret_.next = now + std::chrono::milliseconds(caret_.blink_ms);
  return static_cast<int>(caret_.blink_ms);
}

// Takes a window out of the shown popups; true when it was one.
bool X11Presenter::popups_shown_remove(HWND window) {
  auto it = std::find(popups_shown_.begin(), popups_shown_.end(), window);
  if (it == popups_shown_.end()) return false;
  popups_shown_.erase(it);
  return true;
}

// The last popup shown holds the pointer and the keyboard (events on our
// other windows still reach them: owner events); with none shown both
// are let go. Lock and display lock held.
void X11Presenter::popup_grab_apply() {
  if (popups_shown_.empty()) {
    XUngrabPointer(display_, CurrentTime);
    XUngrabKeyboard(display_, CurrentTime);
    return;
  }
  auto it = windows_.find(popups_shown_.back());
  if (it == windows_.end()) return;
  Window xid = it->second.xid;
  XGrabPointer(display_, xid, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
               GrabModeAsync, None, None, CurrentTime);
  XGrabKeyboard(display_, xid, True, GrabModeAsync, GrabModeAsync, CurrentTime);
}


int presenter_xft_dpi_parse(const char* resources) {
  constexpr int kDefault = 96;
  if (!resources) return kDefault;
  // One resource a line: "name:<blanks>value".
  for (const char* line = resources; *line;) {
    const char* end = std::strchr(line, '\n');
    size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
    static const char kName[] = "Xft.dpi:";
    if (length > sizeof(kName) - 1 && std::strncmp(line, kName, sizeof(kName) - 1) == 0) {
      std::string value(line + sizeof(kName) - 1, length - (sizeof(kName) - 1));
      char* stop = nullptr;
      double dpi = std::strtod(value.c_str(), &stop);
      if (stop != value.c_str() && dpi >= 24 && dpi <= 960) return static_cast<int>(dpi + 0.5);
      return kDefault;
    }
    if (!end) break;
    line = end + 1;
  }
  return kDefault;
}

void user_program_class_set(const char* name) {
  std::lock_guard<std::mutex> hold(x11_class_lock);
  x11_class_name = name ? name : "";
}

std::string user_program_class_get() {
  {
    std::lock_guard<std::mutex> hold(x11_class_lock);
    if (!x11_class_name.empty()) return x11_class_name;
  }
  std::string cls = x11_instance_name();
  if (!cls.empty() && cls[0] >= 'a' && cls[0] <= 'z') cls[0] = static_cast<char>(cls[0] - 'a' + 'A');
  return cls;
}

Presenter* presenter_x11_create() {
  static std::once_flag threads;
  std::call_once(threads, [] { XInitThreads(); });
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  return new X11Presenter(display);
}

bool X11Presenter::tray_icon_add(HWND window, unsigned id, unsigned message, cairo_surface_t* icon,
                                 const std::u16string& tip) {
  return tray_ && tray_->add(window, id, message, icon, tip);
}

bool X11Presenter::tray_icon_change(HWND window, unsigned id, cairo_surface_t* icon, const std::u16string* tip) {
  return tray_ && tray_->change(window, id, icon, tip);
}

bool X11Presenter::tray_icon_remove(HWND window, unsigned id) { return tray_ && tray_->remove(window, id); }

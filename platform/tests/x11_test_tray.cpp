// The tests' system tray (see x11_test_tray.h).
#include "platform/tests/x11_test_tray.h"
#include "platform/tests/x11_client_loop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Icons belong to other clients and can vanish between two requests. Xlib's default handler would
// end the test program on the resulting BadWindow, so errors are swallowed.
int test_tray_error_ignore(Display*, XErrorEvent*) { return 0; }

}  // namespace

struct XTestTray::Impl {
  Display* display = nullptr;
  Window root = 0, strip = 0;
  Atom selection = None, opcode = None, net_wm_name = None, utf8 = None;
  XClientLoop loop;
  // Guards icons: the loop gets it in start(), and the queries take it on the test's thread.
  std::mutex lock;
  std::vector<Window> icons;  // docked, in order

  // Lock held.
  void layout() {
    // A slot is the index in icons, so the third icon sits at x = 48 in the strip, and removing
    // one closes the gap.
    for (size_t i = 0; i < icons.size(); ++i)
      XMoveResizeWindow(display, icons[i], static_cast<int>(i) * kSide, 0, kSide, kSide);
  }

  // Lock held.
  void handle(XEvent& e) {
    // In a tray opcode message l[1] is the request, 0 meaning dock, and l[2] is the icon's window.
    if (e.type == ClientMessage && e.xclient.window == strip && static_cast<Atom>(e.xclient.message_type) == opcode &&
        e.xclient.data.l[1] == 0) {
      Window icon = static_cast<Window>(e.xclient.data.l[2]);
      // A repeated request must not give one icon two slots.
      if (std::find(icons.begin(), icons.end(), icon) != icons.end()) return;
      XSelectInput(display, icon, StructureNotifyMask | PropertyChangeMask);
      // An icon destroyed before its request was read is no icon (its end
      // would never be heard).
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, icon, &attributes)) return;
      // Without the save set the icons, being children of the strip, would be destroyed with it.
      XAddToSaveSet(display, icon);
      XReparentWindow(display, icon, strip, 0, 0);
      icons.push_back(icon);
      layout();
      XMapWindow(display, icon);
      XFlush(display);
    } else if (e.type == DestroyNotify || (e.type == ReparentNotify && e.xreparent.parent != strip)) {
      Window gone = e.type == DestroyNotify ? e.xdestroywindow.window : e.xreparent.window;
      auto it = std::find(icons.begin(), icons.end(), gone);
      // Both the icon's own mask and the strip's SubstructureNotifyMask report a loss, so the
      // second report finds nothing here.
      if (it == icons.end()) return;
      icons.erase(it);
      layout();
      XFlush(display);
    }
  }
};

XTestTray::~XTestTray() { stop(); }

bool XTestTray::start() {
  // A second start replaces the running tray.
  stop();
  Display* display = XOpenDisplay(display_name_.c_str());
  if (!display) return false;
  // Xlib keeps one handler for the whole process, not one per display; stop() leaves this one set.
  XSetErrorHandler(test_tray_error_ignore);
  impl_ = new Impl;
  Impl& t = *impl_;
  t.display = display;
  t.root = DefaultRootWindow(display);
  t.selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
  t.opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  t.net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  t.utf8 = XInternAtom(display, "UTF8_STRING", False);
  XSetWindowAttributes attributes{};
  // No window manager may frame or move the strip, since icon_centre() computes from kStripX.
  attributes.override_redirect = True;
  attributes.background_pixel = 0x404040;
  attributes.event_mask = SubstructureNotifyMask | StructureNotifyMask;
  t.strip = XCreateWindow(display, t.root, kStripX, 0, 200, kSide, 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapRaised(display, t.strip);
  // Ownership comes before the MANAGER message, because clients that hear it look up the
  // selection's owner.
  XSetSelectionOwner(display, t.selection, t.strip, CurrentTime);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = t.root;
  e.xclient.message_type = XInternAtom(display, "MANAGER", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = static_cast<long>(t.selection);
  e.xclient.data.l[2] = static_cast<long>(t.strip);
  XSendEvent(display, t.root, False, StructureNotifyMask, &e);
  XSync(display, False);
  // The thread starts last, when the fields that handle() reads are set.
  t.loop.start(display, t.lock, [&t](XEvent& e) { t.handle(e); });
  return true;
}

void XTestTray::stop() {
  if (!impl_) return;
  // The loop uses the display and the lock, so it ends before either goes.
  impl_->loop.stop();
  // Closing the connection ends the tray: the docked icons go back to the
  // root window (the save set) and the selection has no owner.
  XCloseDisplay(impl_->display);
  delete impl_;
  impl_ = nullptr;
}

int XTestTray::docked() {
  if (!impl_) return 0;
  std::lock_guard<std::mutex> hold(impl_->lock);
  return static_cast<int>(impl_->icons.size());
}

bool XTestTray::icon_centre(int index, int* x, int* y) {
  if (!impl_) return false;
  std::lock_guard<std::mutex> hold(impl_->lock);
  // On false x and y stay untouched; index 1 gives 600 + 24 + 12 = 636 and y = 12.
  if (index < 0 || index >= static_cast<int>(impl_->icons.size())) return false;
  *x = kStripX + index * kSide + kSide / 2;
  *y = kSide / 2;
  return true;
}

std::string XTestTray::icon_name(int index) {
  if (!impl_) return "";
  std::lock_guard<std::mutex> hold(impl_->lock);
  if (index < 0 || index >= static_cast<int>(impl_->icons.size())) return "";
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  // The length counts 32-bit units, so up to 16384 bytes are read. A property of another type
  // yields an empty name.
  if (XGetWindowProperty(impl_->display, impl_->icons[static_cast<size_t>(index)], impl_->net_wm_name, 0, 4096, False,
                         impl_->utf8, &type, &format, &count, &after, &data) == Success &&
      data && format == 8)
    name.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return name;
}

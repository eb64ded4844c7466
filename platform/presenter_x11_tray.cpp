// Icons in the system tray (XEmbed's system-tray protocol): each icon is a
// small X window of ours, with _XEMBED_INFO mapped, that the tray (the owner
// of _NET_SYSTEM_TRAY_S<screen>) is asked to embed by the dock request. We
// paint the icon over the tray's own background and post the pointer's
// moves and clicks on it to the icon's window. When the tray goes away its
// icons are gone with it (the windows are destroyed, as a restarting tray
// forgets its icons); when a tray takes the selection (the MANAGER message
// on the root window), every top-level window hears "TaskbarCreated" and
// puts its icons back.
#include "platform/presenter_x11_tray.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/presenter.h"
#include "platform/text_units.h"
#include "platform/user.h"

namespace {

constexpr long kSystemTrayRequestDock = 0;
constexpr long kXembedMapped = 1;
constexpr int kIconSide = 24;  // asked for; the tray gives the size it wants

int ignore_tray_x_error(Display*, XErrorEvent*) { return 0; }

struct TrayIcon {
  Window xid = 0;
  unsigned message = 0;
  cairo_surface_t* picture = nullptr;  // an image surface of our own, or null
  std::u16string tip;
  int width = kIconSide;
  int height = kIconSide;
};

using IconKey = std::pair<HWND, unsigned>;

}  // namespace

struct X11Tray::Impl {
  Display* display = nullptr;
  Window root = 0;
  Atom selection = None, opcode = None, manager = None, xembed_info = None, net_wm_name = None, utf8 = None;
  std::thread thread;
  int stop[2] = {-1, -1};

  std::mutex lock;  // every call on the display and everything below
  Window owner = None;  // the tray our icons are docked into
  std::map<IconKey, TrayIcon> icons;
  std::map<Window, IconKey> by_xid;

  // Lock held.
  Window owner_find() {
    Window found = XGetSelectionOwner(display, selection);
    if (found != owner && found != None) {
      // Its end (DestroyNotify) takes our icons out with it.
      XSelectInput(display, found, StructureNotifyMask);
    }
    owner = found;
    return found;
  }

  // Lock held.
  void tip_apply(const TrayIcon& icon) {
    std::string utf8_tip = platform_text::to_utf8(icon.tip);
    XChangeProperty(display, icon.xid, net_wm_name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8_tip.data()), static_cast<int>(utf8_tip.size()));
    XChangeProperty(display, icon.xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8_tip.data()), static_cast<int>(utf8_tip.size()));
  }

  // Draws the icon, scaled to fit and centred, over the tray's background
  // (the window's background is its parent's). Lock held.
  void paint(const TrayIcon& icon) {
    XClearWindow(display, icon.xid);
    if (!icon.picture) return;
    int pw = cairo_image_surface_get_width(icon.picture), ph = cairo_image_surface_get_height(icon.picture);
    if (pw <= 0 || ph <= 0) return;
    cairo_surface_t* target = cairo_xlib_surface_create(display, icon.xid, DefaultVisual(display, DefaultScreen(display)),
                                                        icon.width, icon.height);
    cairo_t* cr = cairo_create(target);
    double scale = std::min(static_cast<double>(icon.width) / pw, static_cast<double>(icon.height) / ph);
    cairo_translate(cr, (icon.width - pw * scale) / 2, (icon.height - ph * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, icon.picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    XFlush(display);
  }

  static cairo_surface_t* picture_copy(cairo_surface_t* icon) {
    if (!icon) return nullptr;
    int w = cairo_image_surface_get_width(icon), h = cairo_image_surface_get_height(icon);
    if (w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, icon, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return copy;
  }

  // Lock held.
  void icon_destroy(std::map<IconKey, TrayIcon>::iterator it) {
    by_xid.erase(it->second.xid);
    XDestroyWindow(display, it->second.xid);
    if (it->second.picture) cairo_surface_destroy(it->second.picture);
    icons.erase(it);
  }

  // The tray went away: so did its icons. Lock held.
  void icons_forget() {
    while (!icons.empty()) icon_destroy(icons.begin());
    XFlush(display);
  }

  void handle(XEvent& e, std::vector<std::function<void()>>* after) {
    switch (e.type) {
      case ClientMessage:
        if (e.xclient.window == root && static_cast<Atom>(e.xclient.message_type) == manager &&
            static_cast<Atom>(e.xclient.data.l[1]) == selection) {
          // A tray (again): icons docked into another one are lost.
          Window fresh = static_cast<Window>(e.xclient.data.l[2]);
          if (fresh != owner) icons_forget();
          owner = None;
          owner_find();
          after->push_back([] {
            UINT created = RegisterWindowMessageA("TaskbarCreated");
            if (created) PostMessageW(HWND_BROADCAST, created, 0, 0);
          });
        }
        break;
      case DestroyNotify:
        if (e.xdestroywindow.window == owner && owner != None) {
          owner = None;
          icons_forget();
        }
        break;
      case ConfigureNotify: {
        auto found = by_xid.find(e.xconfigure.window);
        if (found == by_xid.end()) break;
        TrayIcon& icon = icons[found->second];
        icon.width = std::max(1, e.xconfigure.width);
        icon.height = std::max(1, e.xconfigure.height);
        break;
      }
      case Expose: {
        auto found = by_xid.find(e.xexpose.window);
        if (found == by_xid.end() || e.xexpose.count != 0) break;
        paint(icons[found->second]);
        break;
      }
      case ButtonPress:
      case ButtonRelease:
      case MotionNotify: {
        Window xid = e.type == MotionNotify ? e.xmotion.window : e.xbutton.window;
        auto found = by_xid.find(xid);
        if (found == by_xid.end()) break;
        UINT what = WM_MOUSEMOVE;
        if (e.type != MotionNotify) {
          bool down = e.type == ButtonPress;
          if (e.xbutton.button == Button1) {
            what = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
          } else if (e.xbutton.button == Button3) {
            what = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
          } else {
            break;
          }
        }
        int x = e.type == MotionNotify ? e.xmotion.x_root : e.xbutton.x_root;
        int y = e.type == MotionNotify ? e.xmotion.y_root : e.xbutton.y_root;
        unsigned state = e.type == MotionNotify ? e.xmotion.state : e.xbutton.state;
        HWND window = found->second.first;
        unsigned id = found->second.second;
        UINT message = icons[found->second].message;
        after->push_back([=] {
          // The window reads the pointer's place (a menu opens there) and
          // the modifiers held as the desktop tells them.
          user_input_pointer_at(x, y);
          user_input_modifiers_held((state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0);
          PostMessageW(window, message, static_cast<WPARAM>(id), static_cast<LPARAM>(what));
        });
        break;
      }
      default: break;
    }
  }

  // The icons of windows destroyed without taking them out go.
  void icons_of_gone_windows_drop() {
    std::vector<IconKey> keys;
    {
      std::lock_guard<std::mutex> hold(lock);
      for (const auto& entry : icons) keys.push_back(entry.first);
    }
    std::vector<IconKey> gone;
    for (const IconKey& key : keys)
      if (!IsWindow(key.first)) gone.push_back(key);
    if (gone.empty()) return;
    std::lock_guard<std::mutex> hold(lock);
    for (const IconKey& key : gone) {
      auto found = icons.find(key);
      if (found != icons.end()) icon_destroy(found);
    }
    XFlush(display);
  }

  void run() {
    int fd = ConnectionNumber(display);
    for (;;) {
      std::vector<std::function<void()>> after;
      {
        std::lock_guard<std::mutex> hold(lock);
        while (XPending(display)) {
          XEvent e;
          XNextEvent(display, &e);
          handle(e, &after);
        }
      }
      for (auto& work : after) work();
      icons_of_gone_windows_drop();
      pollfd fds[2] = {{fd, POLLIN, 0}, {stop[0], POLLIN, 0}};
      if (poll(fds, 2, 250) < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
    }
  }
};

X11Tray* X11Tray::start(const char* display_name) {
  Display* display = XOpenDisplay(display_name);
  if (!display) return nullptr;
  XSetErrorHandler(ignore_tray_x_error);
  auto* impl = new Impl;
  impl->display = display;
  impl->root = DefaultRootWindow(display);
  std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
  impl->selection = XInternAtom(display, name.c_str(), False);
  impl->opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  impl->manager = XInternAtom(display, "MANAGER", False);
  impl->xembed_info = XInternAtom(display, "_XEMBED_INFO", False);
  impl->net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  impl->utf8 = XInternAtom(display, "UTF8_STRING", False);
  // A tray that starts announces itself to the root window's clients.
  XSelectInput(display, impl->root, StructureNotifyMask);
  impl->owner_find();
  XFlush(display);
  (void)!pipe2(impl->stop, O_CLOEXEC | O_NONBLOCK);
  impl->thread = std::thread([impl] { impl->run(); });
  return new X11Tray(impl);
}

X11Tray::~X11Tray() {
  (void)!write(impl_->stop[1], "x", 1);
  impl_->thread.join();
  close(impl_->stop[0]);
  close(impl_->stop[1]);
  {
    std::lock_guard<std::mutex> hold(impl_->lock);
    impl_->icons_forget();
  }
  XCloseDisplay(impl_->display);
  delete impl_;
}

bool X11Tray::add(HWND window, unsigned id, unsigned message, cairo_surface_t* icon, const std::u16string& tip) {
  Impl& t = *impl_;
  std::lock_guard<std::mutex> hold(t.lock);
  IconKey key{window, id};
  if (t.icons.count(key)) return false;
  Window owner = t.owner_find();
  if (owner == None) return false;
  Display* d = t.display;
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = ParentRelative;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | StructureNotifyMask;
  Window xid = XCreateWindow(d, t.root, 0, 0, kIconSide, kIconSide, 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixmap | CWEventMask, &attributes);
  if (!xid) return false;
  const long info[2] = {0, kXembedMapped};
  XChangeProperty(d, xid, t.xembed_info, t.xembed_info, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(info), 2);
  TrayIcon& entry = t.icons[key];
  entry.xid = xid;
  entry.message = message;
  entry.picture = Impl::picture_copy(icon);
  entry.tip = tip;
  t.by_xid[xid] = key;
  t.tip_apply(entry);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = owner;
  e.xclient.message_type = t.opcode;
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = kSystemTrayRequestDock;
  e.xclient.data.l[2] = static_cast<long>(xid);
  XSendEvent(d, owner, False, NoEventMask, &e);
  XFlush(d);
  return true;
}

bool X11Tray::change(HWND window, unsigned id, cairo_surface_t* icon, const std::u16string* tip) {
  Impl& t = *impl_;
  std::lock_guard<std::mutex> hold(t.lock);
  auto found = t.icons.find(IconKey{window, id});
  if (found == t.icons.end()) return false;
  TrayIcon& entry = found->second;
  if (icon) {
    if (entry.picture) cairo_surface_destroy(entry.picture);
    entry.picture = Impl::picture_copy(icon);
    t.paint(entry);
  }
  if (tip) {
    entry.tip = *tip;
    t.tip_apply(entry);
  }
  XFlush(t.display);
  return true;
}

bool X11Tray::remove(HWND window, unsigned id) {
  Impl& t = *impl_;
  std::lock_guard<std::mutex> hold(t.lock);
  auto found = t.icons.find(IconKey{window, id});
  if (found == t.icons.end()) return false;
  t.icon_destroy(found);
  XFlush(t.display);
  return true;
}

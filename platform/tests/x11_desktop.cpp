// The desktop's view of our windows (see x11_desktop.h).
#include "platform/tests/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// Queries the X server about windows, selections and screen contents through a connection of its
// own, and runs a window manager as a child process. property() feeds the atom, long, name search
// and selection readers, while pixels() feeds the colour, text and PNG checks. What takes time is
// polled for in x11_wait_until, which lets the caller pump messages between tries. The observer's
// methods share the connection and root window set by its constructor. WindowManagerProcess::start
// uses a short-lived observer to see when its child manages windows; stop, also run by the
// destructor, ends the child.
Display* x11_desktop_display(void* display) { return static_cast<Display*>(display); }

// A window that goes between two requests is no reason to end the test.
int x11_desktop_error_ignore(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Runs meanwhile before the first test of done, so done is tested at least once even with ms at 0.
// The deadline is looked at between rounds, so a slow callback can push the return past it.
bool x11_wait_until(const std::function<bool()>& done, int ms, const std::function<void()>& meanwhile) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    meanwhile();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

XObserver::XObserver(const std::string& display_name) {
  Display* d = XOpenDisplay(display_name.c_str());
  display_ = d;
  // Xlib's default handler prints the error and exits. The handler is process-wide, so it also
  // covers other displays opened in this program.
  XSetErrorHandler(x11_desktop_error_ignore);
  if (d) root_ = DefaultRootWindow(d);
}

XObserver::~XObserver() {
  if (display_) XCloseDisplay(x11_desktop_display(display_));
}

std::string XObserver::property(Id window, const char* name, std::string* type) {
  Display* d = x11_desktop_display(display_);
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string out;
  // Reads up to 1 << 20 units of four bytes, thus 4 MiB, whatever the property's type. A missing
  // property still returns Success but leaves actual at None, which gives the empty type name
  // below.
  if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 1 << 20, False, AnyPropertyType, &actual, &format,
                         &count, &after, &data) == Success &&
      data) {
    // Xlib hands format-32 items over as longs, which take 8 bytes on 64-bit Linux: three atoms
    // give 24 bytes, not 12. Format 16 gives 2 bytes an item and format 8 gives 1.
    size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    out.assign(reinterpret_cast<char*>(data), count * unit);
  }
  if (data) XFree(data);
  if (type) {
    type->clear();
    if (actual != None) {
      char* type_name = XGetAtomName(d, actual);
      if (type_name) {
        *type = type_name;
        XFree(type_name);
      }
    }
  }
  return out;
}

std::vector<std::string> XObserver::property_atoms(Id window, const char* name) {
  std::vector<std::string> names;
  std::string bytes = property(window, name);
  for (size_t i = 0; i + sizeof(long) <= bytes.size(); i += sizeof(long)) {
    Atom atom = static_cast<Atom>(*reinterpret_cast<const long*>(bytes.data() + i));
    char* text = XGetAtomName(x11_desktop_display(display_), atom);
    if (text) {
      names.push_back(text);
      XFree(text);
    }
  }
  return names;
}

std::vector<std::vector<int>> XObserver::shape_rects(Id window) {
  std::vector<std::vector<int>> out;
  int count = 0, ordering = 0;
  XRectangle* rects =
      XShapeGetRectangles(x11_desktop_display(display_), window, ShapeBounding, &count, &ordering);
  for (int i = 0; i < count; ++i) out.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
  if (rects) XFree(rects);
  return out;
}

long XObserver::property_long(Id window, const char* name, long missing) {
  std::string bytes = property(window, name);
  return bytes.size() >= sizeof(long) ? *reinterpret_cast<const long*>(bytes.data()) : missing;
}

XObserver::Id XObserver::search(Id window, const std::string& name) {
  // An absent property reads as empty, so an empty name would match the first window without one.
  // The root is passed over even if its own name matches.
  if (window != root_ && property(window, "_NET_WM_NAME") == name) return window;
  Window root_return, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x11_desktop_display(display_), window, &root_return, &parent, &children, &count)) return 0;
  Id found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = search(children[i], name);
  if (children) XFree(children);
  return found;
}

XObserver::Id XObserver::find(const std::string& name, const std::function<void()>& meanwhile) {
  Id found = 0;
  // Each try walks the tree from the root again, so windows mapped or reparented since the last
  // try are seen.
  x11_wait_until([&] { return (found = search(root_, name)) != 0; }, kX11WaitMs, meanwhile);
  return found;
}

bool XObserver::viewable(Id window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(x11_desktop_display(display_), window, &a) && a.map_state == IsViewable;
}

XObserver::Id XObserver::focus() {
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(x11_desktop_display(display_), &focused, &revert);
  return focused == PointerRoot ? root_ : focused;
}

bool XObserver::geometry(Id window, int* x, int* y, int* width, int* height) {
  Display* d = x11_desktop_display(display_);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, window, &a)) return false;
  Window child;
  // The attributes' x and y are relative to the parent, which may be a frame. Translating the
  // window's own origin gives root coordinates: without borders, a client at 5,20 in a frame at
  // 40,40 comes out as 45,60.
  XTranslateCoordinates(d, window, root_, 0, 0, x, y, &child);
  *width = a.width;
  *height = a.height;
  return true;
}

long XObserver::wm_state(Id window) { return property_long(window, "WM_STATE"); }

bool XObserver::above(Id a, Id b) {
  Display* d = x11_desktop_display(display_);
  // The child of the root that holds the window.
  auto top = [&](Window w) {
    // Climbs from client to frame until the parent is the root. Reaching the bound of 16 levels
    // gives 0, which makes above() return false.
    for (int depth = 0; depth < 16; ++depth) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(d, w, &root, &parent, &children, &count)) return Window(0);
      if (children) XFree(children);
      if (parent == root_ || parent == 0) return w;
      w = parent;
    }
    return Window(0);
  };
  Window top_a = top(a), top_b = top(b), root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!top_a || !top_b || !XQueryTree(d, root_, &root, &parent, &children, &count)) return false;
  // Bottom to top.
  int at_a = -1, at_b = -1;
  // For children {frame of b, panel, frame of a}, at_b is 0 and at_a is 2, so a is above. Two
  // windows under the same top-level window get equal indexes, and neither is above the other.
  for (unsigned i = 0; i < count; ++i) {
    if (children[i] == top_a) at_a = static_cast<int>(i);
    if (children[i] == top_b) at_b = static_cast<int>(i);
  }
  if (children) XFree(children);
  return at_a >= 0 && at_b >= 0 && at_a > at_b;
}

bool XObserver::keyboard_grabbed() {
  Display* d = x11_desktop_display(display_);
  // Tries a grab to learn of a foreign one. A grab that succeeds is given back at once, and the
  // XSync makes the server handle the release before this returns.
  int answer = XGrabKeyboard(d, root_, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (answer == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  XSync(d, False);
  return answer == AlreadyGrabbed;
}

std::vector<uint32_t> XObserver::pixels(int x, int y, int width, int height) {
  std::vector<uint32_t> out;
  XImage* image = XGetImage(x11_desktop_display(display_), root_, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return out;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint32_t>(XGetPixel(image, i, j) & 0xFFFFFF));
  XDestroyImage(image);
  return out;
}

uint32_t XObserver::pixel(int x, int y) {
  std::vector<uint32_t> one = pixels(x, y, 1, 1);
  // pixels() masks to 24 bits, so this value cannot be a colour read from the screen.
  return one.empty() ? 0xFFFFFFFFu : one[0];
}

bool XObserver::text_drawn(int x, int y, int width, int height) {
  const std::vector<uint32_t> all = pixels(x, y, width, height);
  size_t dark = 0, light = 0;
  for (uint32_t p : all) {
    // Dark means a channel average below 100, light one above 200. White sums to 765 and is light;
    // 0x808080 sums to 384 and is neither. A 100 x 20 field needs 500 light pixels and at least 11
    // dark ones.
    const uint32_t sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    if (sum < 3 * 100) ++dark;
    if (sum > 3 * 200) ++light;
  }
  return !all.empty() && light >= all.size() / 4 && dark > 10;
}

bool XObserver::png_write(const std::string& file, int x, int y, int width, int height) {
  std::vector<uint32_t> shown = pixels(x, y, width, height);
  if (shown.empty()) return false;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  for (int j = 0; j < height; ++j) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(j) * stride);
    for (int i = 0; i < width; ++i) row[i] = shown[static_cast<size_t>(j) * width + i];
  }
  cairo_surface_mark_dirty(image);
  bool written = cairo_surface_write_to_png(image, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  return written;
}

void XObserver::root_fill(uint32_t rgb) {
  Display* d = x11_desktop_display(display_);
  XSetWindowBackground(d, root_, rgb);
  XClearWindow(d, root_);
  XSync(d, False);
}

bool XObserver::keysyms_bind(const std::vector<unsigned long>& keysyms) {
  Display* d = x11_desktop_display(display_);
  int min_code = 0, max_code = 0, per = 0;
  XDisplayKeycodes(d, &min_code, &max_code);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(min_code), max_code - min_code + 1, &per);
  if (!map) return false;
  size_t next = 0;
  // Goes down from the highest keycode and visits a key once, so the map read before the changes
  // stays good enough to tell free keys. Running out of them leaves the earlier bindings in place.
  for (int code = max_code; code >= min_code && next < keysyms.size(); --code) {
    KeySym* row = map + static_cast<size_t>(code - min_code) * per;
    bool free = true;
    for (int i = 0; i < per; ++i) free = free && row[i] == NoSymbol;
    if (!free) continue;
    // The same keysym without and with Shift, so that modifier does not change what the key types.
    KeySym both[2] = {keysyms[next], keysyms[next]};
    XChangeKeyboardMapping(d, code, 2, both, 1);
    ++next;
  }
  XFree(map);
  XSync(d, False);
  return next == keysyms.size();
}

XObserver::Id XObserver::window_map(int x, int y, int width, int height) {
  Display* d = x11_desktop_display(display_);
  Window w = XCreateSimpleWindow(d, root_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
  XMapWindow(d, w);
  XFlush(d);
  return w;
}

void XObserver::window_destroy(Id window) {
  Display* d = x11_desktop_display(display_);
  XDestroyWindow(d, window);
  XSync(d, False);
}

bool XObserver::selection_own(const char* name) {
  Display* d = x11_desktop_display(display_);
  if (!d) return false;
  // The owner window has to outlive this call, as destroying it would give the selection up. It
  // goes when the connection closes.
  Window owner = XCreateSimpleWindow(d, root_, 0, 0, 1, 1, 0, 0, 0);
  Atom selection = XInternAtom(d, name, False);
  XSetSelectionOwner(d, selection, owner, CurrentTime);
  XSync(d, False);
  return XGetSelectionOwner(d, selection) == owner;
}

std::string XObserver::selection_text(const char* name, const std::function<void()>& meanwhile) {
  std::string text;
  selection_convert(name, "UTF8_STRING", meanwhile,
                    [&](Id requestor) { text = property(requestor, "PRAVIX_TEST_SELECTION"); });
  return text;
}

std::vector<std::string> XObserver::selection_targets(const char* name, const std::function<void()>& meanwhile) {
  std::vector<std::string> targets;
  selection_convert(name, "TARGETS", meanwhile,
                    [&](Id requestor) { targets = property_atoms(requestor, "PRAVIX_TEST_SELECTION"); });
  return targets;
}

void XObserver::selection_convert(const char* name, const char* target_name, const std::function<void()>& meanwhile,
                                  const std::function<void(Id)>& take) {
  Display* d = x11_desktop_display(display_);
  if (!d) return;
  Window requestor = XCreateSimpleWindow(d, root_, 0, 0, 1, 1, 0, 0, 0);
  Atom selection = XInternAtom(d, name, False), target = XInternAtom(d, target_name, False);
  Atom into = XInternAtom(d, "PRAVIX_TEST_SELECTION", False);
  XConvertSelection(d, selection, target, into, requestor, CurrentTime);
  // Sends the request before the first meanwhile runs, so an owner pumped there can already
  // answer.
  XFlush(d);
  bool answered = false;
  x11_wait_until(
      [&] {
        XEvent e;
        while (XCheckTypedWindowEvent(d, requestor, SelectionNotify, &e)) {
          answered = true;
          // None means that the owner refused or that there is no owner; this ends the wait
          // without calling take. Otherwise take has to read the property now, as the requestor is
          // destroyed below.
          if (e.xselection.property != None) take(requestor);
        }
        return answered;
      },
      5000, meanwhile);
  XDestroyWindow(d, requestor);
  XSync(d, False);
}

bool WindowManagerProcess::start(const std::string& display_name) {
  std::vector<std::string> args = {"openbox", "--sm-disable"};
  std::vector<char*> argv;
  // The pointers lead into args, so args must not change before the spawn. env_text is likewise
  // filled completely before envp points into it.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = {"DISPLAY=" + display_name};
  extern char** environ;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env_text.push_back(*e);
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawnp(&pid_, "openbox", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    pid_ = -1;
    return false;
  }
  // openbox announces itself before it takes windows on: ready once a
  // window mapped here gets its WM_STATE.
  XObserver x(display_name);
  // Returning false from here on leaves pid_ set, so stop() still ends the child that was started.
  if (!x.connected()) return false;
  XObserver::Id probe = x.window_map(0, 0, 10, 10);
  bool ready = x11_wait_until([&] { return x.wm_state(probe) == kWmStateNormal; }, kX11WaitMs);
  x.window_destroy(probe);
  return ready;
}

void WindowManagerProcess::stop() {
  // A kill with -1 would signal every process this user may signal, hence the test. waitpid blocks
  // until the child has exited and reaps it; resetting pid_ lets the destructor call stop() again
  // without effect.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

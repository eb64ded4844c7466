// What the desktop sees of our windows, for the tests that run under Xvfb:
// a second X client that finds our top-level windows and reads their
// properties, state, geometry and pixels, and a real window manager
// (openbox) started on the display for the tests that need one. The
// interface holds no Xlib type, so that tests of the framework (whose class
// Window Xlib's would clash with) can use it; x11_desktop.cpp implements it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How long a test waits for the X server or a window manager to do what it
// asked: long enough for a loaded two-core machine. A wait ends as soon as
// what it waits for is there, so only a failing test waits this long.
constexpr int kX11WaitMs = 30000;

// Calls meanwhile (e.g. to pump the test thread's messages) until done says
// yes or the milliseconds pass; whether it was done.
bool x11_wait_until(
    const std::function<bool()>& done, int ms, const std::function<void()>& meanwhile = [] {});

class XObserver {
 public:
  typedef unsigned long Id;  // an X window
  explicit XObserver(const std::string& display_name);
  ~XObserver();
  XObserver(const XObserver&) = delete;
  XObserver& operator=(const XObserver&) = delete;

  bool connected() const { return display_ != nullptr; }
  Id root() const { return root_; }

  // A property's bytes (format-32 items as longs, as Xlib gives them) and
  // the name of its type; empty with type "" when the window has none.
  std::string property(Id window, const char* name, std::string* type = nullptr);
  long property_long(Id window, const char* name, long missing = -1);
  // The names of the atoms a property lists (_NET_WM_STATE).
  std::vector<std::string> property_atoms(Id window, const char* name);
  // The window's bounding shape as rectangles (x, y, width, height in the
  // window); one rectangle of its size when it is not shaped.
  std::vector<std::vector<int>> shape_rects(Id window);

  // The client window whose _NET_WM_NAME is the UTF-8 name (searched
  // through the whole tree: a window manager puts clients into frames); 0
  // when none shows up within kX11WaitMs.
  Id find(
      const std::string& name, const std::function<void()>& meanwhile = [] {});

  // Whether the window is mapped and viewable; its rectangle on the screen.
  bool viewable(Id window);
  // The window that has the X server's keyboard focus (0 for none, the
  // root when it reverted there).
  Id focus();
  bool geometry(Id window, int* x, int* y, int* width, int* height);
  // ICCCM's WM_STATE: 1 normal, 3 iconic; -1 when the window has none (as
  // without a window manager).
  long wm_state(Id window);
  // Whether window a shows in front of window b: their top-level windows
  // (a window manager's frames, or the windows themselves on a bare
  // server) in the root's stacking order.
  bool above(Id a, Id b);
  // Whether another client holds the keyboard (a window manager carrying a
  // move or a size of a window grabs it): a grab of ours is refused then.
  bool keyboard_grabbed();

  // The screen's pixels in a rectangle, 0xRRGGBB row by row (empty when it
  // cannot be read); one pixel, 0xFFFFFFFF when it cannot be read.
  std::vector<uint32_t> pixels(int x, int y, int width, int height);
  uint32_t pixel(int x, int y);
  // Whether the rectangle shows dark text drawn on a light field (at least
  // a quarter of it light, and some dark pixels): a window's text is on
  // the screen, not the black of an empty display.
  bool text_drawn(int x, int y, int width, int height);
  // The screen's pixels in a rectangle written as a PNG file; false when
  // they cannot be read or written.
  bool png_write(const std::string& file, int x, int y, int width, int height);

  // Paints the root window (the desktop behind every window) in one colour,
  // so that what no window paints shows as that colour.
  void root_fill(uint32_t rgb);

  // Gives each keysym a key of its own (keys the keyboard leaves unused), as
  // a keyboard layout that has them would; false when too few keys are
  // free. Typing tools then press those keys instead of remapping a key
  // for each character while it is typed.
  bool keysyms_bind(const std::vector<unsigned long>& keysyms);

  // A plain window of this client, mapped (for probing the window manager).
  Id window_map(int x, int y, int width, int height);
  void window_destroy(Id window);
  // Makes a window of this client the owner of the selection (as a
  // compositor owns _NET_WM_CM_S0); true when it took it.
  bool selection_own(const char* name);
  // The UTF-8 text of a selection (PRIMARY, CLIPBOARD) as its owner gives
  // it, or as another program pasting it would; empty when it has no owner
  // or gives nothing within five seconds (calling meanwhile while waiting).
  std::string selection_text(
      const char* name, const std::function<void()>& meanwhile = [] {});
  // The names of the targets (formats) the selection's owner offers, as
  // another program asks for them (TARGETS); empty as above.
  std::vector<std::string> selection_targets(
      const char* name, const std::function<void()>& meanwhile = [] {});

 private:
  Id search(Id window, const std::string& name);
  // Asks the selection's owner for the target into a property of a window
  // of this client and hands that window to take once the owner answered
  // with it (at most five seconds, calling meanwhile while waiting).
  void selection_convert(const char* name, const char* target, const std::function<void()>& meanwhile,
                         const std::function<void(Id)>& take);
  void* display_ = nullptr;
  Id root_ = 0;
};

constexpr long kWmStateNormal = 1;
constexpr long kWmStateIconic = 3;

// openbox on the display: started, ready once it manages windows, stopped
// at the end.
class WindowManagerProcess {
 public:
  bool start(const std::string& display_name);
  void stop();
  ~WindowManagerProcess() { stop(); }

 private:
  pid_t pid_ = -1;
};

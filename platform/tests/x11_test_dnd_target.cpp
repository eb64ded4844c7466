// The tests' drop target of another program (see x11_test_dnd_target.h).
#include "platform/tests/x11_test_dnd_target.h"
#include "platform/tests/x11_client_loop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>

namespace {

// Xlib's default handler ends the process on a protocol error. A drag source can destroy its
// window while we still answer it, and that must not end the test run.
int test_dnd_error_ignore(Display*, XErrorEvent*) { return 0; }

}  // namespace

// State shared by the test and the loop's thread. The loop hands events to handle with the lock
// held, and the public methods take the same lock before they touch the display or these fields.
struct XTestDropTarget::Impl {
  Display* display = nullptr;
  Window frame = 0, window = 0;  // frame: 0 when not framed
  Atom aware, enter, position, status, leave, drop, finished, type_list, selection, copy, move, link, uri_list, utf8,
      property, wm_state, action_list, action_description;
  // Kept here because the Drop is built only later, when the selection's data arrives.
  std::vector<std::string> actions, descriptions;  // read at the drop
  XClientLoop loop;
  std::mutex lock;
  // Read at each position and once more when the drop finishes, so a change between the two shows
  // in the finished message.
  Answer answer = Answer::kCopy;
  int entered = 0, left = 0, positions = 0;
  std::vector<Drop> drops;
  // The drag under way.
  Window source = 0;
  std::vector<Atom> types;
  Atom asked = None;
  // None while no data is awaited, which is how handle tells an expected SelectionNotify from a
  // stray one.
  Atom reading = None;  // the type asked of the selection at the drop

  // None is answered here, since asking the server for its name is an error. Xlib allocates the
  // name, so it is copied and freed.
  std::string name(Atom a) {
    if (a == None) return "";
    char* n = XGetAtomName(display, a);
    std::string out = n ? n : "";
    if (n) XFree(n);
    return out;
  }

  // A window's property of atoms.
  std::vector<Atom> atoms_of(Window w, Atom property) {
    // Stays empty when the property is absent or of another type. At most 64 atoms are read.
    std::vector<Atom> out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, w, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32)
      for (unsigned long i = 0; i < count; ++i) out.push_back(reinterpret_cast<Atom*>(data)[i]);
    if (data) XFree(data);
    return out;
  }

  Atom action() const {
    switch (answer) {
      case Answer::kCopy: return copy;
      case Answer::kMove: return move;
      case Answer::kLink: return link;
      case Answer::kRefuse: break;
    }
    return None;
  }

  // Sends the source a message with our window in item 0, as XDND wants of a target. Item 3 stays
  // 0. A status has its action in item 4 and a finished in item 2, which is why both are
  // parameters.
  void send(Atom type, long l1, long l2, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = source;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(window);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[4] = l4;
    // With an empty event mask the event goes to the client that created the source window.
    XSendEvent(display, source, False, NoEventMask, &e);
    // Xlib buffers requests, and the source is waiting for this answer.
    XFlush(display);
  }

  // Lock held.
  void handle(XEvent& e) {
    // The last step of a drop: the source has answered the conversion asked for at XdndDrop.
    if (e.type == SelectionNotify && e.xselection.requestor == window && reading != None) {
      Drop d;
      for (Atom t : types) d.types.push_back(name(t));
      d.asked = name(asked);
      d.actions = actions;
      d.descriptions = descriptions;
      d.type = name(reading);
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      // Property None means that the source refused the conversion. The drop is then still
      // recorded, with empty data. Reading deletes the property, which leaves it clear for the
      // next drop; the limit of 0x1000000 units of 4 bytes is 64 MiB.
      if (e.xselection.property != None &&
          XGetWindowProperty(display, window, property, 0, 0x1000000, True, AnyPropertyType, &type, &format, &count,
                             &after, &data) == Success &&
          data && format == 8)
        d.data.assign(reinterpret_cast<const char*>(data), count);
      if (data) XFree(data);
      // Worked out before the move below, which may leave d.data empty.
      const bool ok = !d.data.empty();
      drops.push_back(std::move(d));
      reading = None;
      // Must come before source is cleared, since send addresses the message to it. Without data
      // it reports failure and no action.
      send(finished, ok ? 1 : 0, ok ? static_cast<long>(action()) : 0, 0);
      source = 0;
      return;
    }
    if (e.type != ClientMessage || e.xclient.window != window) return;
    const Atom t = e.xclient.message_type;
    if (t == enter) {
      ++entered;
      source = static_cast<Window>(e.xclient.data.l[0]);
      types.clear();
      // Bit 0 says that the source offers more than three types and lists them in a property of
      // its window; otherwise they are in items 2 to 4, with 0 for an unused place.
      if (e.xclient.data.l[1] & 1) {
        types = atoms_of(source, type_list);
      } else {
        for (int i = 2; i < 5; ++i)
          if (e.xclient.data.l[i]) types.push_back(static_cast<Atom>(e.xclient.data.l[i]));
      }
    } else if (t == position) {
      ++positions;
      source = static_cast<Window>(e.xclient.data.l[0]);
      asked = static_cast<Atom>(e.xclient.data.l[4]);
      const bool take = answer != Answer::kRefuse;
      // Every position gets an answer, a refusal too, since an XDND source waits for the status
      // before it sends its next position.
      send(status, take ? 1 : 0, 0, take ? static_cast<long>(action()) : 0);
    } else if (t == leave) {
      ++left;
      source = 0;
    } else if (t == drop) {
      source = static_cast<Window>(e.xclient.data.l[0]);
      actions.clear();
      descriptions.clear();
      // Read as soon as the drop comes; the data follows in a later event.
      for (Atom a : atoms_of(source, action_list)) actions.push_back(name(a));
      Atom type = None;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, source, action_description, 0, 1024, False, XA_STRING, &type, &format, &count,
                             &after, &data) == Success &&
          data && format == 8) {
        std::string all(reinterpret_cast<const char*>(data), count);
        // The texts are separated by NULs. "Copy\0Move\0" is 10 bytes: the first text ends at 4,
        // the next runs from 5 to 9, and at becomes 10, which ends the loop with no empty text
        // added. A last text without a NUL runs to the end.
        for (size_t at = 0; at < all.size();) {
          size_t end = all.find('\0', at);
          if (end == std::string::npos) end = all.size();
          descriptions.push_back(all.substr(at, end - at));
          at = end + 1;
        }
      }
      if (data) XFree(data);
      // Set before the request goes out, so that the SelectionNotify that answers it is
      // recognised.
      reading = std::find(types.begin(), types.end(), uri_list) != types.end() ? uri_list : utf8;
      // Uses the drop's own time, which names the selection as it was at the drop. The source
      // writes the data to our property, and handle goes on at SelectionNotify.
      XConvertSelection(display, selection, reading, property, window, static_cast<Time>(e.xclient.data.l[2]));
      XFlush(display);
    }
  }
};

XTestDropTarget::~XTestDropTarget() { stop(); }

// Stops an earlier run first, so each start has fresh counts and the answer kCopy. When the
// display does not open, impl_ stays null and the getters give zeros.
bool XTestDropTarget::start() {
  stop();
  Display* display = XOpenDisplay(display_name_.c_str());
  if (!display) return false;
  // The handler holds for the whole process, so it also covers the other X connections of the
  // test, and stop does not put the old one back.
  XSetErrorHandler(test_dnd_error_ignore);
  impl_ = new Impl;
  Impl& t = *impl_;
  t.display = display;
  auto intern = [display](const char* name) { return XInternAtom(display, name, False); };
  t.aware = intern("XdndAware");
  t.enter = intern("XdndEnter");
  t.position = intern("XdndPosition");
  t.status = intern("XdndStatus");
  t.leave = intern("XdndLeave");
  t.drop = intern("XdndDrop");
  t.finished = intern("XdndFinished");
  t.type_list = intern("XdndTypeList");
  t.selection = intern("XdndSelection");
  t.copy = intern("XdndActionCopy");
  t.move = intern("XdndActionMove");
  t.link = intern("XdndActionLink");
  t.uri_list = intern("text/uri-list");
  t.utf8 = intern("UTF8_STRING");
  // The property of our own window into which the source puts the dropped data.
  t.property = intern("TEST_DROP");
  t.wm_state = intern("WM_STATE");
  t.action_list = intern("XdndActionList");
  t.action_description = intern("XdndActionDescription");
  Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  // Keeps a window manager from moving or framing the window, so it stays at the rectangle the
  // test asked for.
  attributes.override_redirect = True;
  attributes.background_pixel = 0x2050C0;
  const unsigned long mask = CWOverrideRedirect | CWBackPixel;
  if (framed_) {
    t.frame = XCreateWindow(display, root, x_, y_, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                            CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
    // Leaves 20 pixels at the top and 4 at the other sides: in a 200 by 100 frame the inner window
    // is 192 by 76.
    t.window = XCreateWindow(display, t.frame, 4, 20, static_cast<unsigned>(width_ - 8),
                             static_cast<unsigned>(height_ - 24), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel, &attributes);
    long state[2] = {1, 0};  // NormalState, as a window manager marks its clients
    XChangeProperty(display, t.window, t.wm_state, t.wm_state, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(state), 2);
    // The inner window is not viewable until its frame is mapped, so both come up together.
    XMapWindow(display, t.window);
    XMapRaised(display, t.frame);
  } else {
    t.window = XCreateWindow(display, root, x_, y_, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                             CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
    XMapRaised(display, t.window);
  }
  // A long although the property has 32-bit items, because Xlib reads format 32 data as longs.
  long version = 5;
  XChangeProperty(display, t.window, t.aware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&version),
                  1);
  // The server has handled the windows and their properties before the loop starts and the caller
  // goes on to drag.
  XSync(display, False);
  // The lambda refers to *impl_, so the loop must be stopped before the Impl is deleted.
  t.loop.start(display, t.lock, [&t](XEvent& e) { t.handle(e); });
  return true;
}

void XTestDropTarget::stop() {
  if (!impl_) return;
  // The loop goes first, since its thread uses the display and the Impl that the next lines
  // release. Clearing impl_ makes a second stop, or the destructor's, do nothing.
  impl_->loop.stop();
  XCloseDisplay(impl_->display);
  delete impl_;
  impl_ = nullptr;
}

bool XTestDropTarget::viewable() {
  if (!impl_) return false;
  std::lock_guard<std::mutex> hold(impl_->lock);
  XWindowAttributes a;
  // IsViewable needs each ancestor mapped too, so for a framed target this also covers the frame.
  return XGetWindowAttributes(impl_->display, impl_->window, &a) && a.map_state == IsViewable;
}

// Has no effect before start, and a new start goes back to kCopy, so it must be called after each
// start.
void XTestDropTarget::answer_set(Answer answer) {
  if (!impl_) return;
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->answer = answer;
}

// The counts live in the Impl: read them before stop, after which they give 0.
int XTestDropTarget::entered() {
  if (!impl_) return 0;
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->entered;
}

int XTestDropTarget::left() {
  if (!impl_) return 0;
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->left;
}

int XTestDropTarget::positions() {
  if (!impl_) return 0;
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->positions;
}

std::vector<XTestDropTarget::Drop> XTestDropTarget::drops() {
  if (!impl_) return {};
  std::lock_guard<std::mutex> hold(impl_->lock);
  // The copy is made while the lock is held, so the caller can go through it while further drops
  // arrive.
  return impl_->drops;
}

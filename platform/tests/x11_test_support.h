// A virtual X display for the tests of the X11 presenter: Xvfb started on a
// display number it finds free, the X11 presenter on it, and another X client
// (a second connection with a thread of its own) that plays the other
// program: it owns selections and serves them, converts ours, INCR both
// ways, and sends and hears client messages.
// GoogleTest first: Xlib's macros (None, Bool) would break its headers.
#pragma once

#include "platform/presenter_x11_services.h"
#include "platform/tests/user_test_support.h"
#include "platform/tests/x11_desktop.h"
#include "platform/tests/xvfb_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <thread>

class XvfbTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    if (!xvfb_.start(screen())) return;
    display_ = xvfb_.display;
    const char* old = std::getenv("DISPLAY");
    if (old) old_display_ = old;
    setenv("DISPLAY", display_.c_str(), 1);
    presenter_ = presenter_x11_create();
    if (presenter_) user_presenter_set(presenter_);
  }
  void TearDown() override {
    UserTest::TearDown();
    user_presenter_set(presenter_headless_create());
    xvfb_.stop();
    if (old_display_.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", old_display_.c_str(), 1);
  }
  // The X screen's size and depth.
  virtual const char* screen() const { return "640x480x24"; }
  std::string display_, old_display_;
  XvfbServer xvfb_;
  Presenter* presenter_ = nullptr;
};

// The other program.
class OtherClient {
 public:
  explicit OtherClient(const std::string& display_name) {
    display = XOpenDisplay(display_name.c_str());
    if (!display) return;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent,
                           CWEventMask, &attributes);
    property = atom("OTHER_SELECTION");
    XFlush(display);
    (void)!pipe2(stop_, O_CLOEXEC | O_NONBLOCK);
    thread_ = std::thread([this] { run(); });
  }
  ~OtherClient() {
    if (!display) return;
    if (saver_.joinable()) saver_.join();
    (void)!write(stop_[1], "x", 1);
    thread_.join();
    close(stop_[0]);
    close(stop_[1]);
    XCloseDisplay(display);
  }

  Atom atom(const char* name) {
    XLockDisplay(display);
    Atom a = XInternAtom(display, name, False);
    XUnlockDisplay(display);
    return a;
  }

  // Owns the selection and serves these targets (and TARGETS).
  void own(Atom selection, std::map<Atom, std::string> data) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      served_[selection] = std::move(data);
    }
    XLockDisplay(display);
    XSetSelectionOwner(display, selection, window, CurrentTime);
    XFlush(display);
    XUnlockDisplay(display);
  }

  // Plays the desktop's clipboard manager: asked to save the clipboard, it
  // reads its UTF-8 text before it answers.
  void manager_start() {
    manager_ = true;
    own(atom("CLIPBOARD_MANAGER"), {});
  }
  std::string saved() {
    std::lock_guard<std::mutex> hold(lock_);
    return saved_;
  }

  // The owner's data of the target (INCR transfers joined); false when it
  // refused or did not answer within ten seconds (a megabyte in steps takes
  // seconds under ThreadSanitizer on a busy machine).
  bool convert(Atom selection, Atom target, std::string* out) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      request_ = Request{};
      request_.active = true;
    }
    XLockDisplay(display);
    XConvertSelection(display, selection, target, property, window, CurrentTime);
    XFlush(display);
    XUnlockDisplay(display);
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait_for(hold, std::chrono::milliseconds(kX11WaitMs), [this] { return request_.done; });
    *out = request_.data;
    return request_.done && request_.ok;
  }

  void send(Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    long l[5] = {l0, l1, l2, l3, l4};
    for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = l[i];
    XLockDisplay(display);
    XSendEvent(display, to, False, NoEventMask, &e);
    XFlush(display);
    XUnlockDisplay(display);
  }

  // Waits (calling meanwhile, e.g. to pump our messages) for a client
  // message of the type.
  bool message_wait(Atom type, XClientMessageEvent* out, const std::function<void()>& meanwhile) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kX11WaitMs);
    while (std::chrono::steady_clock::now() < end) {
      {
        std::lock_guard<std::mutex> hold(lock_);
        for (auto it = messages_.begin(); it != messages_.end(); ++it)
          if (it->message_type == type) {
            *out = *it;
            messages_.erase(it);
            return true;
          }
      }
      meanwhile();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  Display* display = nullptr;
  Window window = 0;
  Atom property = 0;

 private:
  struct Request {
    bool active = false, done = false, ok = false, incr = false;
    std::string data;
  };

  bool take(std::string* out, Atom* type) { return x11_property_take(display, window, property, type, out); }

  void handle(XEvent& e) {
    if (e.type == SelectionRequest) {
      XSelectionRequestEvent& r = e.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.time = r.time;
      if (manager_ && r.target == XInternAtom(display, "SAVE_TARGETS", False)) {
        // The clipboard is read on a thread of its own: this one must go on
        // taking the answers.
        saver_ = std::thread([this, reply]() mutable {
          std::string text;
          convert(XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "UTF8_STRING", False), &text);
          {
            std::lock_guard<std::mutex> hold(lock_);
            saved_ = text;
          }
          XLockDisplay(display);
          XSendEvent(display, reply.xselection.requestor, False, 0, &reply);
          XFlush(display);
          XUnlockDisplay(display);
        });
        return;
      }
      std::lock_guard<std::mutex> hold(lock_);
      auto& data = served_[r.selection];
      if (r.target == XInternAtom(display, "TARGETS", False)) {
        std::vector<long> list;
        for (auto& d : data) list.push_back(static_cast<long>(d.first));
        XChangeProperty(display, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
        reply.xselection.property = r.property;
      } else if (data.count(r.target) || (answer_any && !data.empty())) {
        // Answering any target with one's own data and type, as some
        // copying tools do.
        Atom own_type = data.count(r.target) ? r.target : data.begin()->first;
        const std::string& bytes = data[own_type];
        if (bytes.size() > kChunk) {
          // INCR: the size, then a part each time the requestor deletes the
          // property, then an empty part.
          XSelectInput(display, r.requestor, PropertyChangeMask);
          long size = static_cast<long>(bytes.size());
          XChangeProperty(display, r.requestor, r.property, XInternAtom(display, "INCR", False), 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(&size), 1);
          sending_ = Sending{r.requestor, r.property, own_type, bytes, 0};
        } else {
          XChangeProperty(display, r.requestor, r.property, own_type, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        }
        reply.xselection.property = r.property;
      }
      XSendEvent(display, r.requestor, False, 0, &reply);
    } else if (e.type == SelectionNotify && e.xselection.requestor == window) {
      Atom type = None;
      std::string data;
      bool got = e.xselection.property != None && take(&data, &type);
      std::lock_guard<std::mutex> hold(lock_);
      if (got && type == XInternAtom(display, "INCR", False)) {
        request_.incr = true;
      } else {
        request_.data = data;
        request_.ok = got;
        request_.done = true;
        changed_.notify_all();
      }
    } else if (e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == property &&
               e.xproperty.state == PropertyNewValue) {
      {
        std::lock_guard<std::mutex> hold(lock_);
        if (!request_.incr || request_.done) return;
      }
      Atom type = None;
      std::string data;
      bool got = take(&data, &type);
      std::lock_guard<std::mutex> hold(lock_);
      if (got && !data.empty()) {
        request_.data += data;
        ++incr_steps;
      } else {
        request_.ok = got;
        request_.done = true;
        changed_.notify_all();
      }
    } else if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete &&
               e.xproperty.window == sending_.requestor && e.xproperty.atom == sending_.property) {
      size_t n = std::min(kChunk, sending_.data.size() - sending_.offset);
      XChangeProperty(display, sending_.requestor, sending_.property, sending_.type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(sending_.data.data() + sending_.offset),
                      static_cast<int>(n));
      sending_.offset += n;
      if (n == 0) sending_ = Sending{};
    } else if (e.type == ClientMessage) {
      std::lock_guard<std::mutex> hold(lock_);
      messages_.push_back(e.xclient);
    }
  }

  void run() {
    int fd = ConnectionNumber(display);
    for (;;) {
      XLockDisplay(display);
      while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
        handle(e);
      }
      XUnlockDisplay(display);
      pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
      if (poll(fds, 2, 50) < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
    }
  }

  static constexpr size_t kChunk = 64 * 1024;
  struct Sending {
    Window requestor = 0;
    Atom property = 0, type = 0;
    std::string data;
    size_t offset = 0;
  } sending_;
  bool manager_ = false;
  std::string saved_;
  std::thread saver_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::map<Atom, std::map<Atom, std::string>> served_;
  Request request_;
  std::deque<XClientMessageEvent> messages_;
  int stop_[2] = {-1, -1};
  std::thread thread_;

 public:
  int incr_steps = 0;
  // Answers every target with its first datum, in that datum's type.
  bool answer_any = false;
};

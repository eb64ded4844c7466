// Another program's drop target for the tests that run under Xvfb: a
// second X client whose window (plain blue, at a rectangle of the screen)
// takes XDND drops, version 5, as a file manager or an editor would. It
// answers each position with the action it is told to take (or refuses;
// a source asking XdndActionAsk gets the same answer, as if the user had
// chosen it from the menu of the source's choices),
// reads the drag's data from the XdndSelection at the drop (text/uri-list
// when offered, else UTF8_STRING) and says it finished. Framed, its window
// sits inside a frame window, as a window manager puts it, and only the
// inner (client) window says XdndAware. The interface holds no Xlib type
// (see x11_desktop.h).
#pragma once

#include <string>
#include <vector>

class XTestDropTarget {
 public:
  // How the target answers: refuse, or take the drop with this action.
  enum class Answer { kRefuse, kCopy, kMove, kLink };

  struct Drop {
    std::vector<std::string> types;  // the types the source offered (names)
    std::string asked;               // the action of the last position
    // The choices the source listed (XdndActionList) and their texts
    // (XdndActionDescription), read at the drop.
    std::vector<std::string> actions;
    std::vector<std::string> descriptions;
    std::string type;                // the type read
    std::string data;                // its bytes
  };

  XTestDropTarget(const std::string& display_name, int x, int y, int width, int height, bool framed = false)
      : display_name_(display_name), x_(x), y_(y), width_(width), height_(height), framed_(framed) {}
  ~XTestDropTarget();
  XTestDropTarget(const XTestDropTarget&) = delete;
  XTestDropTarget& operator=(const XTestDropTarget&) = delete;

  // Shows the window and serves drags on a thread of its own; false when
  // the display does not open.
  bool start();
  void stop();
  // Whether the window is on the screen.
  bool viewable();
  void answer_set(Answer answer);

  // What was heard so far: drags entered and left, positions, drops
  // finished (with what each carried).
  int entered();
  int left();
  int positions();
  std::vector<Drop> drops();

  struct Impl;

 private:
  std::string display_name_;
  int x_, y_, width_, height_;
  bool framed_;
  Impl* impl_ = nullptr;
};

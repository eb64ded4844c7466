// Our drags into other programs (XDND version 5, as the source). While the
// drag loop's pointer is over no window of ours, the X window under it is
// looked for (our own X windows, the drag image among them, are passed
// through); when that top-level window, or the client window inside a
// window manager's frame, says XdndAware, it hears XdndEnter with the types
// the drag offers (text/uri-list for files; UTF8_STRING,
// text/plain;charset=utf-8, text/plain and STRING for text), XdndPosition
// as the pointer moves (one at a time: a newer one waits for the
// XdndStatus of the last; a drag of the secondary button asks the target
// to offer the choices of our drop menu, XdndActionAsk), XdndLeave when the pointer goes elsewhere and
// XdndDrop when the button goes up. The XdndSelection is ours while the
// drag runs, answered on the services' thread from the data read when the
// drag first left our windows; XdndFinished tells the effect the target
// carried out, which the drag loop hands back to the drag's source.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <string>
#include <utility>
#include <map>
#include <mutex>

#include "platform/clipboard.h"
#include "platform/global_memory.h"
#include "platform/ole.h"
#include "platform/presenter_x11_internal.h"
#include "platform/presenter_x11_selection.h"
#include "platform/presenter_x11_services.h"
#include "platform/text_units.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kXdndVersion = 5;
// At the drop, an outstanding XdndStatus is waited for this long.
constexpr auto kStatusTime = std::chrono::seconds(10);
// A target that does not say it finished within this time has done
// nothing as far as the drag's source is concerned.
constexpr auto kFinishTime = std::chrono::seconds(30);
// How deep a window manager's frame is searched for its client window.
constexpr int kFrameDepth = 4;

// The bytes of one format of the drag's data; false when it has none.
bool data_bytes(IDataObject* data, UINT format, std::string* out) {
  FORMATETC f{static_cast<uint16_t>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (data->GetData(&f, &medium) != S_OK) return false;
  bool ok = false;
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    const char* p = static_cast<const char*>(GlobalLock(medium.hGlobal));
    if (p) {
      out->assign(p, GlobalSize(medium.hGlobal));
      GlobalUnlock(medium.hGlobal);
      ok = true;
    }
  }
  ReleaseStgMedium(&medium);
  return ok;
}

// The drag's text as UTF-8 (UTF-16 text preferred, else 8-bit text in
// code page 1252); false when it carries none.
bool data_text(IDataObject* data, std::string* out) {
  std::string bytes;
  if (data_bytes(data, CF_UNICODETEXT, &bytes)) {
    std::u16string text(bytes.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
    size_t end = text.find(u'\0');
    if (end != std::u16string::npos) text.resize(end);
    *out = platform_text::to_utf8(text);
    return true;
  }
  if (data_bytes(data, CF_TEXT, &bytes)) {
    size_t end = bytes.find('\0');
    if (end != std::string::npos) bytes.resize(end);
    *out = platform_text::to_utf8(platform_text::from_cp1252(bytes.data(), bytes.size()));
    return true;
  }
  return false;
}

}  // namespace

struct XdndSource {
  std::mutex lock;  // taken after the display lock, never before
  std::condition_variable answered;
  bool atoms_made = false;
  Atom aware = None, enter = None, position = None, status = None, leave = None, drop = None, finished = None;
  Atom type_list = None, action_list = None, selection = None, copy = None, move = None, link = None;
  Atom ask = None, action_description = None;
  Atom targets = None, uri_list = None, utf8 = None, text_plain_utf8 = None, text_plain = None, text = None;
  Atom wm_state = None;

  // The drag's data, read at its first call: each target we answer with
  // its type and bytes, in the order they are offered.
  IDataObject* data = nullptr;  // which drag they are of (not held)
  struct Offer {
    Atom target;
    Atom type;
    std::string bytes;
  };
  std::vector<Offer> offers;
  bool owner = false;  // the XdndSelection is ours

  // The target the pointer is over, and the protocol version it speaks.
  Window target = 0;
  long version = 0;
  POINT point{INT_MIN, INT_MIN};  // the last point asked about
  DWORD keys = ~0u;
  Atom action = None;  // the action the last position asked for
  DWORD asked = DROPEFFECT_NONE;
  DWORD allowed = DROPEFFECT_NONE;
  bool waiting = false;  // a position awaits its status
  bool pending = false;  // a newer position is sent when it comes
  bool accepted = false;
  DWORD effect = DROPEFFECT_NONE;  // what the target's last status took
  // After the drop.
  bool dropped = false;
  bool done = false;
  DWORD result = DROPEFFECT_NONE;
  Clock::time_point deadline;

  DWORD effect_of(Atom a) const {
    if (a == copy) return DROPEFFECT_COPY;
    if (a == move) return DROPEFFECT_MOVE;
    if (a == link) return DROPEFFECT_LINK;
    return DROPEFFECT_NONE;
  }
  Atom action_of(DWORD e) const { return e == DROPEFFECT_MOVE ? move : e == DROPEFFECT_LINK ? link : copy; }
  // What the target answered in its terms as one of the drag's effects: an
  // action outside them (XdndActionPrivate, one not allowed) is taken as the
  // one asked for.
  DWORD taken(Atom a) const {
    DWORD e = effect_of(a) & allowed;
    return e ? e : asked;
  }
  void reset_target() {
    target = 0;
    version = 0;
    waiting = pending = accepted = false;
    effect = DROPEFFECT_NONE;
  }
};

namespace {

// The effect a drag asks for: copy unless the keys say otherwise (Shift
// moves, Ctrl+Shift links), always one the source allows.
DWORD effect_asked(DWORD keys, DWORD allowed) {
  const bool shift = (keys & MK_SHIFT) != 0, control = (keys & MK_CONTROL) != 0;
  if (shift && control && (allowed & DROPEFFECT_LINK)) return DROPEFFECT_LINK;
  if (shift && !control && (allowed & DROPEFFECT_MOVE)) return DROPEFFECT_MOVE;
  if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
  if (allowed & DROPEFFECT_MOVE) return DROPEFFECT_MOVE;
  return allowed & DROPEFFECT_LINK;
}

// The XDND version a window says it speaks; 0 when it takes no drops.
long aware_version(Display* d, Window w, Atom aware) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long version = 0;
  if (XGetWindowProperty(d, w, aware, 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count == 1)
    version = *reinterpret_cast<long*>(data) & 0xFF;
  if (data) XFree(data);
  return version;
}

bool has_property(Display* d, Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool has = XGetWindowProperty(d, w, property, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
                 Success &&
             type != None;
  if (data) XFree(data);
  return has;
}

void message_send(Display* d, Window to, Atom type, const long (&data)[5]) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = to;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  for (int i = 0; i < 5; ++i) e.xclient.data.l[i] = data[i];
  XSendEvent(d, to, False, NoEventMask, &e);
}

// XdndPosition for the last point and action asked.
void position_send(Display* d, Window own, const XdndSource& s) {
  const long data[5] = {static_cast<long>(own), 0, (static_cast<long>(s.point.x & 0xFFFF) << 16) | (s.point.y & 0xFFFF),
                        CurrentTime, static_cast<long>(s.action)};
  message_send(d, s.target, s.position, data);
}

// The client window inside a window manager's frame (the one with
// WM_STATE), searched breadth first; 0 when there is none.
Window client_of(Display* d, Window frame, Atom wm_state, int depth) {
  if (depth <= 0) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, frame, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i)
    if (has_property(d, children[i], wm_state)) found = children[i];
  for (unsigned i = 0; i < n && !found; ++i) found = client_of(d, children[i], wm_state, depth - 1);
  if (children) XFree(children);
  return found;
}

}  // namespace

X11Services::X11Services(Impl* impl) : impl_(impl), source_(new XdndSource) {}

void X11Services::drag_out_free() {
  delete source_;
  source_ = nullptr;
}

bool X11Services::drag_out_over(IDataObject* data, POINT point, DWORD keys, DWORD allowed,
                                const std::set<Window>& ours, DWORD* effect) {
  *effect = DROPEFFECT_NONE;
  XdndSource& s = *source_;
  Display* d = display();
  Window own = own_window();
  // The data are read once per drag, before any lock: reading runs the
  // drag's own code.
  bool fresh;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    fresh = s.data != data;
  }
  std::vector<XdndSource::Offer> offers;
  if (fresh) {
    std::string files, text;
    bool has_files = data_bytes(data, CF_HDROP, &files) && !(files = uri_list_from_drop_files(files)).empty();
    bool has_text = data_text(data, &text);
    XLockDisplay(d);
    auto intern = [d](const char* name) { return XInternAtom(d, name, False); };
    {
      std::lock_guard<std::mutex> hold(s.lock);
      if (!s.atoms_made) {
        s.aware = intern("XdndAware");
        s.enter = intern("XdndEnter");
        s.position = intern("XdndPosition");
        s.status = intern("XdndStatus");
        s.leave = intern("XdndLeave");
        s.drop = intern("XdndDrop");
        s.finished = intern("XdndFinished");
        s.type_list = intern("XdndTypeList");
        s.action_list = intern("XdndActionList");
        s.ask = intern("XdndActionAsk");
        s.action_description = intern("XdndActionDescription");
        s.selection = intern("XdndSelection");
        s.copy = intern("XdndActionCopy");
        s.move = intern("XdndActionMove");
        s.link = intern("XdndActionLink");
        s.targets = intern("TARGETS");
        s.uri_list = intern("text/uri-list");
        s.utf8 = intern("UTF8_STRING");
        s.text_plain_utf8 = intern("text/plain;charset=utf-8");
        s.text_plain = intern("text/plain");
        s.text = intern("TEXT");
        s.wm_state = intern("WM_STATE");
        s.atoms_made = true;
      }
      if (has_files) offers.push_back({s.uri_list, s.uri_list, files});
      if (has_text) {
        std::string latin;
        for (char16_t c : platform_text::from_utf8(text)) latin.push_back(c < 256 ? static_cast<char>(c) : '?');
        for (Atom a : {s.utf8, s.text_plain_utf8, s.text_plain}) offers.push_back({a, a, text});
        offers.push_back({XA_STRING, XA_STRING, latin});
      }
    }
    XUnlockDisplay(d);
  }

  XLockDisplay(d);
  std::unique_lock<std::mutex> hold(s.lock);
  if (fresh) {
    s.data = data;
    s.offers = std::move(offers);
    s.reset_target();
    s.point = POINT{INT_MIN, INT_MIN};
    s.dropped = s.done = false;
  }
  auto answer = [&s, effect] {
    if (s.target && s.accepted) *effect = s.effect;
    return s.target != 0;
  };
  if (s.offers.empty() || (point.x == s.point.x && point.y == s.point.y && keys == s.keys && allowed == s.allowed)) {
    bool over = answer();
    hold.unlock();
    XUnlockDisplay(d);
    return over;
  }
  s.point = point;
  s.keys = keys;
  s.allowed = allowed;
  s.asked = effect_asked(keys, allowed);
  // A drag of the secondary button ends in a menu of the choices, which
  // the other program shows.
  const bool menu = (keys & MK_RBUTTON) && !(keys & MK_LBUTTON);
  s.action = menu ? s.ask : s.action_of(s.asked);

  // The top-level window under the point, ours passed through.
  Window root = DefaultRootWindow(d), r = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  Window top = 0;
  if (XQueryTree(d, root, &r, &parent, &children, &n)) {
    for (unsigned i = n; i-- > 0 && !top;) {
      Window c = children[i];
      if (c == own || ours.count(c)) continue;
      XWindowAttributes a;
      if (!XGetWindowAttributes(d, c, &a) || a.map_state != IsViewable || a.c_class == InputOnly) continue;
      const int right = a.x + a.width + 2 * a.border_width, bottom = a.y + a.height + 2 * a.border_width;
      if (point.x >= a.x && point.y >= a.y && point.x < right && point.y < bottom) top = c;
    }
    if (children) XFree(children);
  }
  Window now = 0;
  long version = 0;
  if (top) {
    version = aware_version(d, top, s.aware);
    now = top;
    if (!version) {
      Window client = client_of(d, top, s.wm_state, kFrameDepth);
      if (client) version = aware_version(d, client, s.aware);
      now = client;
    }
    // Version 3 is the oldest whose messages we send.
    if (version < 3) now = 0;
  }

  if (s.target && s.target != now) {
    long data[5] = {static_cast<long>(own), 0, 0, 0, 0};
    message_send(d, s.target, s.leave, data);
    s.reset_target();
  }
  if (now && now != s.target) {
    if (!s.owner) {
      XSetSelectionOwner(d, s.selection, own, CurrentTime);
      s.owner = XGetSelectionOwner(d, s.selection) == own;
    }
    std::vector<long> types;
    for (const XdndSource::Offer& o : s.offers) types.push_back(static_cast<long>(o.target));
    XChangeProperty(d, own, s.type_list, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(types.data()),
                    static_cast<int>(types.size()));
    // The choices the drag allows, with the texts of our drop menu.
    std::vector<long> actions;
    std::string descriptions;
    const std::pair<DWORD, const char*> choices[] = {
        {DROPEFFECT_COPY, "Copy here"}, {DROPEFFECT_MOVE, "Move here"}, {DROPEFFECT_LINK, "Create shortcut"}};
    for (const auto& [e, text] : choices)
      if (allowed & e) {
        actions.push_back(static_cast<long>(s.action_of(e)));
        descriptions.append(text, std::strlen(text) + 1);
      }
    XChangeProperty(d, own, s.action_list, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(actions.data()), static_cast<int>(actions.size()));
    XChangeProperty(d, own, s.action_description, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(descriptions.data()), static_cast<int>(descriptions.size()));
    s.target = now;
    s.version = std::min(version, kXdndVersion);
    long data[5] = {static_cast<long>(own), (s.version << 24) | (types.size() > 3 ? 1 : 0), 0, 0, 0};
    for (size_t i = 0; i < types.size() && i < 3; ++i) data[2 + i] = types[i];
    message_send(d, now, s.enter, data);
  }
  if (s.target) {
    if (s.waiting) {
      s.pending = true;
    } else {
      position_send(d, own, s);
      s.waiting = true;
    }
  }
  XFlush(d);
  bool over = answer();
  hold.unlock();
  XUnlockDisplay(d);
  return over;
}

bool X11Services::drag_out_drop() {
  XdndSource& s = *source_;
  Display* d = display();
  {
    // The target's say on the last position counts.
    std::unique_lock<std::mutex> hold(s.lock);
    s.answered.wait_for(hold, kStatusTime, [&s] { return !s.target || !s.waiting; });
  }
  XLockDisplay(d);
  std::lock_guard<std::mutex> hold(s.lock);
  bool ok = false;
  if (s.target) {
    long data[5] = {static_cast<long>(own_window()), 0, 0, 0, 0};
    if (s.accepted && !s.waiting) {
      data[2] = CurrentTime;
      message_send(d, s.target, s.drop, data);
      s.dropped = true;
      s.done = s.version < 2;  // no XdndFinished before version 2
      s.result = s.effect;
      s.deadline = Clock::now() + kFinishTime;
      ok = true;
    } else {
      message_send(d, s.target, s.leave, data);
      s.reset_target();
    }
    XFlush(d);
  }
  XUnlockDisplay(d);
  return ok;
}

bool X11Services::drag_out_finished(DWORD* effect) {
  XdndSource& s = *source_;
  std::lock_guard<std::mutex> hold(s.lock);
  *effect = DROPEFFECT_NONE;
  if (!s.dropped) return true;
  if (!s.done && Clock::now() < s.deadline) return false;
  if (s.done) *effect = s.result;
  return true;
}

void X11Services::drag_out_leave() {
  XdndSource& s = *source_;
  Display* d = display();
  XLockDisplay(d);
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.target && !s.dropped) {
    long data[5] = {static_cast<long>(own_window()), 0, 0, 0, 0};
    message_send(d, s.target, s.leave, data);
    XFlush(d);
  }
  s.reset_target();
  s.point = POINT{INT_MIN, INT_MIN};
  XUnlockDisplay(d);
}

void X11Services::drag_out_end() {
  if (!source_) return;
  drag_out_leave();
  XdndSource& s = *source_;
  Display* d = display();
  XLockDisplay(d);
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.owner && XGetSelectionOwner(d, s.selection) == own_window()) XSetSelectionOwner(d, s.selection, None, CurrentTime);
  XFlush(d);
  s.owner = false;
  s.data = nullptr;
  s.offers.clear();
  s.dropped = s.done = false;
  XUnlockDisplay(d);
}

bool X11Services::dnd_source_event(const XEvent& e) {
  if (!source_) return false;
  XdndSource& s = *source_;
  Display* d = display();
  Window own = own_window();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.atoms_made) return false;
  if (e.type == SelectionRequest && e.xselectionrequest.selection == s.selection) {
    const XSelectionRequestEvent& r = e.xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = None;
    Atom into = r.property == None ? r.target : r.property;
    if (r.owner == own && s.owner) {
      if (r.target == s.targets) {
        std::vector<long> list{static_cast<long>(s.targets)};
        for (const XdndSource::Offer& o : s.offers) list.push_back(static_cast<long>(o.target));
        XChangeProperty(d, r.requestor, into, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(list.data()), static_cast<int>(list.size()));
        reply.xselection.property = into;
      } else {
        // TEXT is answered as UTF-8.
        Atom wanted = r.target == s.text ? s.utf8 : r.target;
        for (const XdndSource::Offer& o : s.offers)
          if (o.target == wanted) {
            property_answer(r.requestor, into, o.type, o.bytes);
            reply.xselection.property = into;
            break;
          }
      }
    }
    XSendEvent(d, r.requestor, False, 0, &reply);
    XFlush(d);
    return true;
  }
  if (e.type != ClientMessage || e.xclient.window != own) return false;
  const Atom type = e.xclient.message_type;
  if (type != s.status && type != s.finished) return false;
  long fields[5];
  for (int i = 0; i < 5; ++i) fields[i] = e.xclient.data.l[i];
  const XdndMessage m = xdnd_message_parse(type == s.status ? XdndKind::kStatus : XdndKind::kFinished, fields);
  if (!s.target || m.source != s.target) return true;  // a target we left
  if (type == s.status) {
    if (s.dropped) return true;
    s.waiting = false;
    s.accepted = m.accepted;
    s.effect = m.accepted ? s.taken(static_cast<Atom>(m.action)) : DROPEFFECT_NONE;
    if (s.pending) {
      s.pending = false;
      position_send(d, own, s);
      XFlush(d);
      s.waiting = true;
    }
  } else if (s.dropped && !s.done) {
    // Version 5 says whether the drop was carried out and how; older
    // versions only that the target is done, with the effect it took.
    s.done = true;
    if (s.version >= 5) s.result = m.accepted ? (m.action ? s.taken(static_cast<Atom>(m.action)) : s.effect) : 0;
  }
  s.answered.notify_all();
  return true;
}

// ---- The presenter's side: our own X windows are passed through ----

bool X11Presenter::drag_out_over(IDataObject* data, POINT point, DWORD keys, DWORD allowed, DWORD* effect) {
  *effect = DROPEFFECT_NONE;
  if (!services_ || !data) return false;
  std::set<Window> ours;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& [xid, window] : by_xid_) ours.insert(xid);
  }
  return services_->drag_out_over(data, point, keys, allowed, ours, effect);
}

bool X11Presenter::drag_out_drop() { return services_ && services_->drag_out_drop(); }

bool X11Presenter::drag_out_finished(DWORD* effect) {
  *effect = DROPEFFECT_NONE;
  return !services_ || services_->drag_out_finished(effect);
}

void X11Presenter::drag_out_leave() {
  if (services_) services_->drag_out_leave();
}

void X11Presenter::drag_out_end() {
  if (services_) services_->drag_out_end();
}

// Files and text dropped from other programs (XDND, version 5): our
// top-level windows say they take drops (XdndAware); the drag's messages
// come to the presenter's event thread, which finds the window under the
// point that has a drop target (or the nearest ancestor that has one) and
// runs its DragEnter, DragOver, DragLeave and Drop on the thread that
// registered it. The answers (XdndStatus, XdndFinished) go back from there.
// The dragged data are read from the XdndSelection only when the target
// asks for them: text/uri-list becomes a CF_HDROP file list with UTF-16
// names, UTF-8, UTF-16 or Latin-1 text CF_UNICODETEXT.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/clipboard.h"
#include "platform/ole.h"
#include "platform/presenter_x11_selection.h"
#include "platform/presenter_x11_services.h"
#include "platform/text_units.h"

namespace {

constexpr long kXdndVersion = 5;

// Interned once with the first client message, then copied by value into the data object and the
// answer callbacks, so calls on other threads never reach into the drag state for them.
struct DndAtoms {
  Atom aware, enter, position, status, leave, drop, finished, type_list, selection;
  Atom copy, move, link;
  Atom uri_list, utf8, text_plain_utf8, text_plain_utf16;
};

// The dragged data of another program: formats from the types the source
// announced, data fetched from the XdndSelection on first request.
class XdndData final : public IDataObject {
 public:
  // Formats keep the order in which the source listed its types, each once. A source listing
  // UTF8_STRING, text/uri-list and STRING offers CF_UNICODETEXT, then CF_HDROP. Nothing is fetched
  // here; other types are passed over.
  XdndData(X11Services* services, const DndAtoms& atoms, const std::vector<Atom>& types)
      : services_(services), atoms_(atoms), types_(types) {
    for (Atom t : types) {
      if (t == atoms.uri_list) add(CF_HDROP);
      if (t == atoms.utf8 || t == atoms.text_plain_utf8 || t == atoms.text_plain_utf16 || t == XA_STRING)
        add(CF_UNICODETEXT);
    }
  }

  // From the presenter's thread, while the target's thread may read it.
  void time_set(Time time) { time_ = time; }

  HRESULT QueryInterface(const IID& iid, void** out) override {
    return com_query_interface(static_cast<IDataObject*>(this), IID_IDataObject, iid, out);
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    ULONG n = --references_;
    if (n == 0) delete this;
    return n;
  }

  HRESULT GetData(FORMATETC* format, STGMEDIUM* out) override {
    if (!format || !out) return E_INVALIDARG;
    // The medium is emptied before the first check that can fail on the format, so after such a
    // failure the caller finds no handle to free. On success pUnkForRelease stays null, which
    // makes the caller the owner of the block.
    out->tymed = 0;
    out->hGlobal = nullptr;
    out->pUnkForRelease = nullptr;
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    std::string bytes;
    if (!fetch(format->cfFormat, &bytes)) return DV_E_FORMATETC;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p) {
      if (block) GlobalFree(block);
      return E_OUTOFMEMORY;
    }
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
    out->tymed = TYMED_HGLOBAL;
    out->hGlobal = block;
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    return offered(format->cfFormat) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    *out = new Formats(formats_);
    // The enumerator starts with one reference, which is the caller's, and holds its own copy of
    // the list, so it may outlive this object.
    return S_OK;
  }
  HRESULT DAdvise(FORMATETC*, DWORD, void*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(void**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  class Formats final : public IEnumFORMATETC {
   public:
    explicit Formats(std::vector<UINT> formats) : formats_(std::move(formats)) {}
    HRESULT QueryInterface(const IID& iid, void** out) override {
      return com_query_interface(static_cast<IEnumFORMATETC*>(this), IID_IEnumFORMATETC, iid, out);
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
      ULONG n = --references_;
      if (n == 0) delete this;
      return n;
    }
    HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
      ULONG n = 0;
      while (out && n < count && cursor_ < formats_.size())
        out[n++] = FORMATETC{static_cast<uint16_t>(formats_[cursor_++]), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
      if (fetched) *fetched = n;
      // S_OK only when the full count was delivered: with two formats, Next(3) fills two, sets
      // fetched to 2 and returns S_FALSE. A count of zero also gives S_FALSE.
      return n == count && count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
      // The cursor may pass the end: Skip(3) over two formats leaves it at 3 and returns S_FALSE.
      // Next compares with less-than, so it then delivers nothing until Reset.
      cursor_ += count;
      return cursor_ <= formats_.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
      cursor_ = 0;
      return S_OK;
    }
    HRESULT Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

   private:
    std::vector<UINT> formats_;
    size_t cursor_ = 0;
    std::atomic<ULONG> references_{1};
  };

  // Private, so that only Release can destroy the object; it can't live on the stack or be deleted
  // by a holder.
  ~XdndData() = default;

  void add(UINT format) {
    if (!offered(format)) formats_.push_back(format);
  }
  bool offered(UINT format) const {
    for (UINT f : formats_)
      if (f == format) return true;
    return false;
  }

  // Gives the bytes of a format as GetData hands them out, from the cache after the first success.
  // A failure isn't cached, so a later request asks the source again.
  bool fetch(UINT format, std::string* out) {
    if (!offered(format)) return false;
    auto cached = cache_.find(format);
    if (cached != cache_.end()) {
      *out = cached->second;
      return true;
    }
    std::string bytes;
    bool ok = false;
    if (format == CF_HDROP) {
      // Two steps, both of which must succeed: the selection is converted to the raw URI list,
      // then that list is turned into the drop-files block.
      ok = services_->convert(atoms_.selection, atoms_.uri_list, time_, &bytes) && drop_files_from_uri_list(bytes, out);
    } else if (format == CF_UNICODETEXT) {
      std::u16string text;
      ok = services_->text(atoms_.selection, time_, types_, &text);
      // The terminating zero is counted in, as CF_UNICODETEXT readers look for it: "ab" becomes (2
      // + 1) * 2 = 6 bytes.
      if (ok) out->assign(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
    }
    if (ok) cache_[format] = *out;
    return ok;
  }

  X11Services* services_;
  DndAtoms atoms_;
  std::vector<Atom> types_;  // the types the source announced
  // Stays CurrentTime until a position or drop message brings the source's own time, which the
  // selection requests then carry.
  std::atomic<Time> time_{CurrentTime};
  std::vector<UINT> formats_;
  std::map<UINT, std::string> cache_;
  std::atomic<ULONG> references_{1};
};

}  // namespace

// The drag under way (one at a time: the pointer is one).
struct XdndState {
  // Held while a message reads or changes the fields below. Calls posted to a target's thread work
  // on captured copies and don't touch this state.
  std::mutex lock;
  DndAtoms atoms{};
  Window source = 0;
  Window ours = 0;  // our top-level window the messages come to
  long version = 0;
  // The state owns one reference, from XdndEnter until the drag leaves, drops or is replaced by
  // another; each posted call takes or inherits one of its own.
  XdndData* data = nullptr;
  // Null when there is no drop target under the point or the last call could not be posted to it.
  HWND over = nullptr;  // the window whose drop target hears the drag
  POINTL point{};
  DWORD allowed = DROPEFFECT_COPY;
};

namespace {

// An action that is neither move nor link, None included, counts as a copy.
DWORD effect_of(const DndAtoms& a, Atom action) {
  if (action == a.move) return DROPEFFECT_MOVE;
  if (action == a.link) return DROPEFFECT_LINK;
  return DROPEFFECT_COPY;
}

// Picks the single action an answer can name from a mask of effects, copy before move before link:
// a target that leaves both copy and move set (1 | 2 = 3) is answered with copy. No effect gives
// None.
Atom action_of(const DndAtoms& a, DWORD effect) {
  if (effect & DROPEFFECT_COPY) return a.copy;
  if (effect & DROPEFFECT_MOVE) return a.move;
  if (effect & DROPEFFECT_LINK) return a.link;
  return None;
}

}  // namespace

void X11Services::window_aware_set(Display* display, Window window) {
  Atom aware = XInternAtom(display, "XdndAware", False);
  // Xlib takes format 32 property data as an array of long, even where long has 64 bits, so the
  // version must be a long and not a 32-bit integer.
  long version = kXdndVersion;
  XChangeProperty(display, window, aware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&version), 1);
}

void X11Services::dnd_stop() {
  if (!dnd_) return;
  // Only the state's reference is dropped. Calls already posted hold theirs, so the data live
  // until the last of them has run. The next client message builds a fresh state.
  if (dnd_->data) dnd_->data->Release();
  delete dnd_;
  dnd_ = nullptr;
}

// Runs the drag's state machine: enter creates the data object, position moves the target and asks
// it, leave and drop end the drag. False means the message is not one of these four and is the
// caller's to handle; true means it was taken, even if ignored.
bool X11Services::dnd_message(const XClientMessageEvent& m) {
  if (!dnd_) {
    dnd_ = new XdndState;
    DndAtoms& a = dnd_->atoms;
    a.aware = atom("XdndAware");
    a.enter = atom("XdndEnter");
    a.position = atom("XdndPosition");
    a.status = atom("XdndStatus");
    a.leave = atom("XdndLeave");
    a.drop = atom("XdndDrop");
    a.finished = atom("XdndFinished");
    a.type_list = atom("XdndTypeList");
    a.selection = atom("XdndSelection");
    a.copy = atom("XdndActionCopy");
    a.move = atom("XdndActionMove");
    a.link = atom("XdndActionLink");
    a.uri_list = atom("text/uri-list");
    a.utf8 = atom("UTF8_STRING");
    a.text_plain_utf8 = atom("text/plain;charset=utf-8");
    a.text_plain_utf16 = atom("text/plain;charset=utf-16");
  }
  XdndState& s = *dnd_;
  const DndAtoms& a = s.atoms;
  Atom type = m.message_type;
  if (type != a.enter && type != a.position && type != a.leave && type != a.drop) return false;
  long fields[5];
  for (int i = 0; i < 5; ++i) fields[i] = m.data.l[i];
  const XdndMessage message = xdnd_message_parse(type == a.enter      ? XdndKind::kEnter
                                                 : type == a.position ? XdndKind::kPosition
                                                 : type == a.leave    ? XdndKind::kLeave
                                                                      : XdndKind::kDrop,
                                                 fields);
  Window source = static_cast<Window>(message.source);
  X11Services* self = this;

  // Answers to the source, from whichever thread decided them.
  auto status_send = [self, a](Window to, Window ours, DWORD effect) {
    // Bit 0 says the drop would be accepted, bit 1 asks for further position messages, and the
    // empty rectangle names no area where they could be spared. A copy effect sends 3, a refusal 2
    // with no action.
    long data[5] = {static_cast<long>(ours), (effect ? 1 : 0) | 2, 0, 0, static_cast<long>(action_of(a, effect))};
    self->client_message_send(to, a.status, data);
  };
  auto finished_send = [self, a](Window to, Window ours, DWORD effect) {
    long data[5] = {static_cast<long>(ours), effect ? 1 : 0, static_cast<long>(effect ? action_of(a, effect) : None), 0,
                    0};
    self->client_message_send(to, a.finished, data);
  };
  // Tells the drop target the drag left it (on its thread).
  auto leave_post = [](HWND over, XdndData* data) {
    // The call gets its own reference, because the caller may release the state's before DragLeave
    // runs. If posting fails the call never runs, so the reference is given back below.
    if (data) data->AddRef();
    bool posted = drop_target_post(over, [over, data] {
      if (IDropTarget* target = drop_target_of(over)) target->DragLeave();
      if (data) data->Release();
    });
    if (!posted && data) data->Release();
  };

  std::unique_lock<std::mutex> hold(s.lock);
  if (type == a.enter) {
    // A new drag can begin without a leave from the previous one; the old target still hears
    // DragLeave before its data are let go.
    if (s.over) leave_post(s.over, s.data);
    if (s.data) s.data->Release();
    s.source = source;
    s.ours = m.window;
    s.version = message.version;
    std::vector<Atom> types;
    if (message.more_types) {
      hold.unlock();
      types = atoms_property(source, a.type_list);
      hold.lock();
    } else {
      for (unsigned long t : message.types) types.push_back(static_cast<Atom>(t));
    }
    s.data = new XdndData(this, a, types);
    s.over = nullptr;
    return true;
  }
  if (source != s.source || !s.data) return true;  // a message of a drag we do not follow
  Window ours = s.ours;
  if (type == a.position) {
    POINT point{message.x, message.y};
    s.data->time_set(static_cast<Time>(message.time));
    // Copy is allowed whatever the source proposes: a proposed move gives 2 | 1 = 3, a link 4 | 1
    // = 5. Targets start from this mask, and their answer is cut down to it.
    s.allowed = effect_of(a, static_cast<Atom>(message.action)) | DROPEFFECT_COPY;
    s.point = POINTL{point.x, point.y};
    HWND now = drop_target_find(point);
    HWND before = s.over;
    XdndData* data = s.data;
    DWORD allowed = s.allowed;
    POINTL at = s.point;
    // The old window's leave is posted before the new window's enter. Moving onto a place without
    // a target posts only the leave.
    if (before && before != now) leave_post(before, data);
    s.over = now;
    bool posted = false;
    if (now) {
      data->AddRef();
      // The first position over a window becomes DragEnter, later ones over the same window
      // DragOver.
      bool entering = before != now;
      posted = drop_target_post(now, [now, data, allowed, at, entering, source, ours, status_send] {
        DWORD effect = allowed;
        // Looked up when the call runs, not when it is posted, as the window may have lost its
        // target in between; the result then stays E_FAIL and the source is told no.
        IDropTarget* target = drop_target_of(now);
        HRESULT result = E_FAIL;
        if (target)
          result =
              entering ? target->DragEnter(data, MK_LBUTTON, at, &effect) : target->DragOver(MK_LBUTTON, at, &effect);
        if (result != S_OK) effect = DROPEFFECT_NONE;
        // A target that picks an effect outside the mask is refused: link (4) against copy and
        // move (3) leaves 0.
        status_send(source, ours, effect & allowed);
        data->Release();
      });
      if (!posted) {
        data->Release();
        // Forgetting the window makes the next position over it count as entering again, so the
        // target does not get a DragOver without its DragEnter.
        s.over = nullptr;
      }
    }
    hold.unlock();
    // Each position gets one answer, as the source waits for it: from the target's thread if the
    // call was posted, else from here.
    if (!posted) status_send(source, ours, DROPEFFECT_NONE);
    return true;
  }
  XdndData* data = s.data;
  HWND over = s.over;
  // The drag is over for the state before the target hears of it, and the state's reference passes
  // to the local pointer. Stray messages from the same source are then ignored until a new enter.
  s.data = nullptr;
  s.over = nullptr;
  s.source = 0;
  if (type == a.leave) {
    if (over) leave_post(over, data);
    hold.unlock();
    // leave_post took its own reference, so the one taken over from the state is released here.
    data->Release();
    return true;
  }
  // XdndDrop.
  data->time_set(static_cast<Time>(message.time));
  DWORD allowed = s.allowed;
  // XdndDrop carries no point, so the drop lands where the last position message was.
  POINTL at = s.point;
  long version = s.version;
  hold.unlock();
  bool posted = over && drop_target_post(over, [over, data, allowed, at, source, ours, version, finished_send] {
                  DWORD effect = allowed;
                  IDropTarget* target = drop_target_of(over);
                  // The buttons are passed as 0, since the release is what caused the drop. A
                  // vanished target or any result but S_OK is reported as no effect.
                  if (!target || target->Drop(data, 0, at, &effect) != S_OK) effect = DROPEFFECT_NONE;
                  // XdndFinished exists from version 2 of the protocol on; older sources don't
                  // expect it. It goes out after Drop returns, so the source keeps its data
                  // available while the target reads them.
                  if (version >= 2) finished_send(source, ours, effect & allowed);
                  // The reference taken over from the state ends here, or below when the call
                  // could not be posted, so exactly one of the two releases it.
                  data->Release();
                });
  if (!posted) {
    if (version >= 2) finished_send(source, ours, DROPEFFECT_NONE);
    data->Release();
  }
  return true;
}

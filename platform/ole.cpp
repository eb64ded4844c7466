/*
 * Supplies the OLE services used here: an initialization count, GUIDs, a stream over a global
 * block, a registry of drop targets and the drag loop. The registry keeps a counted reference to
 * each window's target and the thread that registered it; once relays are wanted, a thread also
 * gets a hidden window through which drop_target_post runs work on it. DoDragDrop polls the
 * pointer and keys, finds the target by climbing from the window under the pointer, and turns to
 * the presenter where no window of the program is. Calls that can run other code, such as creating
 * a relay or releasing a target, are made after the registry's mutex is let go.
 */
#include "platform/ole.h"

#include <sys/random.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/kernel.h"
#include "platform/presenter.h"
#include "platform/threads.h"
#include "platform/user_private.h"

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

// One count for the whole process, not one for each thread.
std::atomic<int> g_ole_count{0};

// A message-only window per thread that has drop targets, made while
// relays are wanted: another thread runs drop-target calls on the target's
// own thread through it.
struct Relay {
  HWND window = nullptr;
  int targets = 0;
};

// The mutex guards all the fields. The maps targets and threads gain and lose a window together,
// while relays is keyed by thread and has entries only for targets registered since relays were
// wanted.
struct DropTargets {
  std::mutex mutex;
  std::map<HWND, IDropTarget*> targets;
  std::map<HWND, DWORD> threads;  // the thread that registered each target
  std::map<DWORD, Relay> relays;
  bool relays_wanted = false;
};

// The message's lparam carries a heap-allocated function, and whoever receives the message owns
// it.
constexpr UINT kRelayRun = WM_USER + 0x29;
constexpr char16_t kRelayClass[] = u"Pravix Drop Relay";

// Runs on the thread that created the relay window, since that thread dispatches its messages. The
// pointer is taken over before the call, so the function is freed even if it throws.
LRESULT relay_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kRelayRun && lparam) {
    std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lparam));
    (*work)();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Has to be called on the thread that is to run the work, because a window belongs to its creator.
// The class is registered at the first call and that outcome is kept: after a failure each later
// call returns null.
HWND relay_create() {
  static bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = relay_proc;
    wc.lpszClassName = kRelayClass;
    return RegisterClassExW(&wc) != 0;
  }();
  if (!registered) return nullptr;
  return CreateWindowExW(0, kRelayClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

DropTargets& drop_targets() {
  static DropTargets* t = new DropTargets;
  return *t;
}

// A stream over a global block: reads and writes at a position, growing the
// content (the block keeps its size; the stream keeps its own copy of the
// length) as writes pass its end.
class GlobalStream final : public IStream {
 public:
  // The length is read once, here, and the stream starts with one reference that belongs to its
  // creator.
  GlobalStream(HGLOBAL block, bool owns) : block_(block), owns_(owns), size_(GlobalSize(block)) {}

  HRESULT QueryInterface(const IID& iid, void** out) override {
    return com_query_interface(static_cast<IStream*>(this), IID_IStream, iid, out);
  }
  ULONG AddRef() override { return ++references_; }
  // The count is copied to a local because the object no longer exists after the delete. The block
  // is freed along with it only if the stream owns it.
  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) {
      if (owns_) GlobalFree(block_);
      delete this;
    }
    return left;
  }
  HRESULT Read(void* out, ULONG n, ULONG* read) override {
    if (read) *read = 0;
    if (!out) return E_POINTER;
    // A position beyond the end gives 0 instead of wrapping around in unsigned arithmetic. With 10
    // bytes, position 8 and a request for 5, two bytes are copied, the position becomes 10 and the
    // result is S_FALSE.
    uint64_t available = position_ < size_ ? size_ - position_ : 0;
    ULONG take = static_cast<ULONG>(std::min<uint64_t>(n, available));
    if (take) {
      const char* p = static_cast<const char*>(GlobalLock(block_));
      if (!p) return E_FAIL;
      std::memcpy(out, p + position_, take);
      GlobalUnlock(block_);
    }
    position_ += take;
    if (read) *read = take;
    return take == n ? S_OK : S_FALSE;
  }
  HRESULT Write(const void*, ULONG, ULONG* written) override {
    if (written) *written = 0;
    return E_NOTIMPL;
  }
  HRESULT Seek(int64_t move, DWORD origin, uint64_t* position) override {
    int64_t base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? static_cast<int64_t>(position_)
                                                                              : static_cast<int64_t>(size_);
    // An unknown origin has been given the end as its base above, but is turned down here before
    // the base is used. A position past the end is accepted, and Read then finds nothing there. On
    // failure the position stays where it was.
    if (origin > STREAM_SEEK_END || base + move < 0) return E_INVALIDARG;
    position_ = static_cast<uint64_t>(base + move);
    if (position) *position = position_;
    return S_OK;
  }
  HRESULT Stat(STATSTG* out, DWORD) override {
    if (!out) return E_POINTER;
    // The size is the one field filled in; the rest of the structure keeps what the caller had in
    // it.
    out->cbSize = size_;
    return S_OK;
  }

 private:
  ~GlobalStream() = default;
  HGLOBAL block_;
  bool owns_;
  uint64_t size_;
  uint64_t position_ = 0;
  std::atomic<ULONG> references_{1};
};

}  // namespace

// The first call gets S_OK and one made while the count is above zero gets S_FALSE, which is also
// a success code.
HRESULT OleInitialize(void*) { return g_ole_count.fetch_add(1) == 0 ? S_OK : S_FALSE; }

void OleUninitialize() {
  if (g_ole_count.load() > 0) g_ole_count.fetch_sub(1);
}

HRESULT CoCreateInstance(const CLSID&, IUnknown*, DWORD, const IID&, void** out) {
  if (out) *out = nullptr;
  return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateGuid(GUID* out) {
  if (!out) return E_POINTER;
  uint8_t bytes[16];
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked for, so the loop goes on from where it stopped.
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) return E_FAIL;
    got += static_cast<size_t>(n);
  }
  std::memcpy(&out->Data1, bytes, 4);
  std::memcpy(&out->Data2, bytes + 4, 2);
  std::memcpy(&out->Data3, bytes + 6, 2);
  std::memcpy(out->Data4, bytes + 8, 8);
  // Marks the GUID as a random one (version 4) with the standard variant: a Data3 of 0xABCD
  // becomes 0x4BCD, and a first Data4 byte of 0xFF becomes 0xBF.
  out->Data3 = static_cast<uint16_t>((out->Data3 & 0x0FFF) | 0x4000);
  out->Data4[0] = static_cast<uint8_t>((out->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}

int StringFromGUID2(const GUID& g, LPWSTR out, int size) {
  // The text takes 32 digits, 4 hyphens and 2 braces, 38 units, and the zero makes 39. That is
  // also the result on success, while 0 means nothing was written.
  if (!out || size < 39) return 0;
  static const char kDigits[] = "0123456789ABCDEF";
  int i = 0;
  auto put = [&](uint64_t value, int digits) {
    // Highest digit first, with leading zeros kept: 0x1F in 4 digits gives "001F".
    for (int k = digits - 1; k >= 0; --k) out[i++] = static_cast<char16_t>(kDigits[(value >> (4 * k)) & 15]);
  };
  out[i++] = u'{';
  put(g.Data1, 8);
  out[i++] = u'-';
  put(g.Data2, 4);
  out[i++] = u'-';
  put(g.Data3, 4);
  out[i++] = u'-';
  put(g.Data4[0], 2);
  put(g.Data4[1], 2);
  out[i++] = u'-';
  for (int k = 2; k < 8; ++k) put(g.Data4[k], 2);
  out[i++] = u'}';
  out[i++] = 0;
  return i;
}

HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL delete_on_release, IStream** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!block) {
    block = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!block) return E_OUTOFMEMORY;
    // The caller has no handle to this new block, so the stream must free it whatever was asked
    // for.
    delete_on_release = TRUE;
  } else if (!GlobalLock(block)) {
    return E_INVALIDARG;
  } else {
    // The lock served to find out whether the handle can be used, and is undone at once.
    GlobalUnlock(block);
  }
  *out = new GlobalStream(block, delete_on_release != FALSE);
  return S_OK;
}

// An object in pUnkForRelease takes precedence: it is released and the content is left to it.
// Otherwise the content is freed according to its kind. The fields are cleared at the end, so a
// second call on the same medium frees nothing.
void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  if (medium->pUnkForRelease) {
    medium->pUnkForRelease->Release();
  } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
    GlobalFree(medium->hGlobal);
  } else if (medium->tymed == TYMED_ISTREAM && medium->pstm) {
    medium->pstm->Release();
  }
  medium->tymed = 0;
  medium->hGlobal = nullptr;
  medium->pUnkForRelease = nullptr;
}

// Call it on the thread that is to receive the target's calls, as that thread is recorded and gets
// the relay. The registry takes its own reference, which RevokeDragDrop gives back.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
  if (!window || !target) return E_INVALIDARG;
  DropTargets& t = drop_targets();
  DWORD thread = GetCurrentThreadId();
  bool relay_wanted;
  {
    std::lock_guard<std::mutex> hold(t.mutex);
    if (t.targets.count(window)) return DRAGDROP_E_ALREADYREGISTERED;
    target->AddRef();
    t.targets[window] = target;
    t.threads[window] = thread;
    // The count goes up only while relays are wanted, and the registration that brings it to 1 is
    // the one that makes the thread's window.
    relay_wanted = t.relays_wanted && ++t.relays[thread].targets == 1;
  }
  // The window is made without the lock: its creation runs window
  // procedures.
  if (relay_wanted) {
    HWND relay = relay_create();
    std::lock_guard<std::mutex> hold(t.mutex);
    // Until this assignment the relay's window is null, and drop_target_post returns false for the
    // thread.
    t.relays[thread].window = relay;
  }
  return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
  IDropTarget* target = nullptr;
  HWND relay = nullptr;
  {
    DropTargets& t = drop_targets();
    std::lock_guard<std::mutex> hold(t.mutex);
    auto it = t.targets.find(window);
    if (it == t.targets.end()) return DRAGDROP_E_NOTREGISTERED;
    target = it->second;
    t.targets.erase(it);
    DWORD thread = t.threads[window];
    t.threads.erase(window);
    auto r = t.relays.find(thread);
    // The relay goes with the last counted target of its thread.
    if (r != t.relays.end() && --r->second.targets <= 0) {
      relay = r->second.window;
      t.relays.erase(r);
    }
  }
  // Both calls can run code that comes back into the registry, whose mutex can't be taken twice by
  // one thread, so they wait until it is released.
  if (relay) DestroyWindow(relay);
  target->Release();
  return S_OK;
}

// No reference is added for the caller, who must take one to keep the target past a revocation, as
// DoDragDrop does.
IDropTarget* drop_target_of(HWND window) {
  DropTargets& t = drop_targets();
  std::lock_guard<std::mutex> hold(t.mutex);
  auto it = t.targets.find(window);
  return it == t.targets.end() ? nullptr : it->second;
}

// Relays are made by registrations that follow this call, so it has to come before those that need
// one.
void drop_target_relays_want() {
  DropTargets& t = drop_targets();
  std::lock_guard<std::mutex> hold(t.mutex);
  t.relays_wanted = true;
}

// True means the work is queued on the target's thread, not that it has run. False means it won't
// run: the window has no target, its thread has no relay, or the post failed.
bool drop_target_post(HWND window, std::function<void()> work) {
  HWND relay = nullptr;
  {
    DropTargets& t = drop_targets();
    std::lock_guard<std::mutex> hold(t.mutex);
    auto it = t.threads.find(window);
    if (it == t.threads.end()) return false;
    auto r = t.relays.find(it->second);
    if (r != t.relays.end()) relay = r->second.window;
  }
  if (!relay) return false;
  // Ownership passes to the message and relay_proc frees the function; if posting fails it is
  // still ours and is deleted below.
  auto* posted = new std::function<void()>(std::move(work));
  if (PostMessageW(relay, kRelayRun, 0, reinterpret_cast<LPARAM>(posted))) return true;
  delete posted;
  return false;
}

// Starts at the innermost window and climbs through its parents, so a registered child is chosen
// before the window around it. The lock is taken anew at each step and not held while the window
// calls run.
HWND drop_target_find(POINT point) {
  HWND window = WindowFromPoint(point);
  DropTargets& t = drop_targets();
  while (window) {
    {
      std::lock_guard<std::mutex> hold(t.mutex);
      if (t.targets.count(window)) return window;
    }
    window = GetAncestor(window, GA_PARENT);
  }
  return nullptr;
}

namespace {

DWORD drag_key_state() {
  static const std::pair<int, DWORD> kKeys[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON},
                                                {VK_MBUTTON, MK_MBUTTON}, {VK_SHIFT, MK_SHIFT},
                                                {VK_CONTROL, MK_CONTROL}};
  DWORD state = 0;
  // The top bit of the key state says that the key is down at this moment.
  for (auto& k : kKeys)
    if (GetAsyncKeyState(k.first) & 0x8000) state |= k.second;
  return state;
}

}  // namespace

// Runs until the source says drop or cancel, or a quit message arrives. The result is
// DRAGDROP_S_DROP only when the receiver took the data with an allowed effect; in the other cases
// it is DRAGDROP_S_CANCEL with DROPEFFECT_NONE.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  // Messages dispatched during the loop may make other holders let go of these objects, so the
  // loop keeps its own references.
  data->AddRef();
  source->AddRef();
  HWND over = nullptr;
  IDropTarget* target = nullptr;
  // No real pointer position equals this, so the first pass counts as a move and enters the window
  // already under the pointer.
  POINT last{INT32_MIN, INT32_MIN};
  DWORD last_keys = ~0u;
  bool escape = false, quit = false;
  HRESULT result = DRAGDROP_S_CANCEL;
  // The source owns the cursor while the loop runs (see GiveFeedback).
  struct DragLoopMark {
    // The destructor takes the step back on leaving the function, and counting instead of setting
    // a flag lets loops overlap.
    DragLoopMark() { count(1); }
    ~DragLoopMark() { count(-1); }
    static void count(int step) {
      user_internal::State& s = user_internal::state();
      std::lock_guard<std::mutex> hold(s.lock);
      s.drag_loops += step;
    }
  } mark;
  // Where no window of ours is under the pointer, the desktop's other
  // programs may take the drag (the presenter speaks to them).
  Presenter* presenter = user_presenter();
  bool outside = false;
  DWORD outside_effect = DROPEFFECT_NONE;
  // Ends a DragEnter that succeeded and gives back the reference taken for it. Without an entered
  // target it merely clears the window.
  auto leave = [&] {
    if (target) {
      target->DragLeave();
      target->Release();
    }
    target = nullptr;
    over = nullptr;
  };
  auto outside_leave = [&] {
    if (outside) presenter->drag_out_leave();
    outside = false;
    outside_effect = DROPEFFECT_NONE;
  };
  for (;;) {
    // The drag owns the mouse and the keyboard: their messages are taken,
    // everything else is handled as usual.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The quit message has been taken off the queue, so it is posted again for the message
        // loop outside this one.
        PostQuitMessage(static_cast<int>(msg.wParam));
        quit = true;
        break;
      }
      if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
        // A press and release between two polls would escape the key state check below, but its
        // message is still seen here. Once set, the flag stays set.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) escape = true;
        continue;
      }
      if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (GetAsyncKeyState(VK_ESCAPE) & 0x8000) escape = true;
    DWORD keys = drag_key_state();
    // After a quit the source is not asked any more.
    HRESULT go = quit ? DRAGDROP_S_CANCEL : source->QueryContinueDrag(escape, keys);
    POINT point{};
    GetCursorPos(&point);
    POINTL at{point.x, point.y};
    if (go == DRAGDROP_S_DROP) {
      if (target) {
        // The value goes in as the allowed effects and comes back as the target's choice. If only
        // copying is allowed and the target answers with a move, the masked value is 0 and the
        // drop counts as cancelled.
        DWORD e = allowed;
        if (target->Drop(data, keys, at, &e) == S_OK && (e & allowed)) {
          *effect = e & allowed;
          result = DRAGDROP_S_DROP;
        }
        // Drop closes the target's part in the drag, so no DragLeave follows it.
        target->Release();
        target = nullptr;
      } else if (outside && presenter->drag_out_drop()) {
        // The other program reads the data and says when it is done;
        // meanwhile our windows go on painting (input stays taken).
        // A quit meanwhile stops the wait: the drop counts as none.
        DWORD e = DROPEFFECT_NONE;
        bool quitting = false;
        while (!quitting && !presenter->drag_out_finished(&e)) {
          while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
              PostQuitMessage(static_cast<int>(msg.wParam));
              quitting = true;
              e = DROPEFFECT_NONE;
              break;
            }
            if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST))
              continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
          }
          // Waits for input but at most 15 ms, because the other program's finish is polled and
          // may come without a message.
          MsgWaitForMultipleObjects(0, nullptr, FALSE, 15, QS_ALLINPUT);
        }
        if (e & allowed) {
          *effect = e & allowed;
          result = DRAGDROP_S_DROP;
        }
      }
      break;
    }
    if (go != S_OK) {
      leave();
      break;
    }
    // A change of keys counts as a move, since pressing Ctrl or Shift over the same point can
    // change the effect.
    bool moved = point.x != last.x || point.y != last.y || keys != last_keys;
    last = point;
    last_keys = keys;
    if (outside && !moved) {
      // The other program's answer may come after the move that asked.
      DWORD e = DROPEFFECT_NONE;
      presenter->drag_out_over(data, point, keys, allowed, &e);
      // Feedback is given when the answer differs from the last one. The next pass then finds them
      // equal and reaches the wait at the bottom, unless something changed again.
      if (e != outside_effect) {
        outside_effect = e;
        source->GiveFeedback(e & allowed);
        continue;
      }
    }
    if (moved) {
      HWND now = drop_target_find(point);
      // A window of ours without a drop target also gives no result from the search, so the point
      // is tested again: the drag is outside only where there is no window of ours at all.
      if (!now && presenter && !WindowFromPoint(point)) {
        // Leaving clears the remembered window as well, so a return to the same one starts with
        // DragEnter again.
        leave();
        DWORD e = DROPEFFECT_NONE;
        outside = presenter->drag_out_over(data, point, keys, allowed, &e);
        outside_effect = outside ? e : DROPEFFECT_NONE;
        source->GiveFeedback(outside_effect & allowed);
        continue;
      }
      outside_leave();
      DWORD e = allowed;
      if (now != over) {
        leave();
        IDropTarget* next = now ? drop_target_of(now) : nullptr;
        if (next) {
          // The target may be revoked while its DragEnter runs, so the reference is taken before
          // the call. After a refusal the window is not remembered, and the next move offers
          // DragEnter once more.
          next->AddRef();
          if (next->DragEnter(data, keys, at, &e) == S_OK) {
            target = next;
            over = now;
          } else {
            next->Release();
            e = DROPEFFECT_NONE;
          }
        } else {
          e = DROPEFFECT_NONE;
        }
      } else if (target) {
        if (target->DragOver(keys, at, &e) != S_OK) e = DROPEFFECT_NONE;
      } else {
        e = DROPEFFECT_NONE;
      }
      source->GiveFeedback(e & allowed);
      continue;
    }
    // Reached when neither pointer nor keys have changed. The short limit keeps the key state and
    // the source polled even when no message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 15, QS_ALLINPUT);
  }
  // Told to the presenter after a drop and a cancel alike, including drags that did not leave our
  // windows.
  if (presenter) presenter->drag_out_end();
  source->Release();
  data->Release();
  return result;
}

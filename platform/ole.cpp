#include "platform/ole.h"

#include <sys/random.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

std::atomic<int> g_ole_count{0};

struct DropTargets {
  std::mutex mutex;
  std::map<HWND, IDropTarget*> targets;
};

DropTargets& drop_targets() {
  static DropTargets* t = new DropTargets;
  return *t;
}

// A stream over a global block: reads and writes at a position, growing the
// content (the block keeps its size; the stream keeps its own copy of the
// length) as writes pass its end.
class GlobalStream final : public IStream {
 public:
  GlobalStream(HGLOBAL block, bool owns) : block_(block), owns_(owns), size_(GlobalSize(block)) {}

  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IStream) {
      *out = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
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
    if (origin > STREAM_SEEK_END || base + move < 0) return E_INVALIDARG;
    position_ = static_cast<uint64_t>(base + move);
    if (position) *position = position_;
    return S_OK;
  }
  HRESULT Stat(STATSTG* out, DWORD) override {
    if (!out) return E_POINTER;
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
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) return E_FAIL;
    got += static_cast<size_t>(n);
  }
  std::memcpy(&out->Data1, bytes, 4);
  std::memcpy(&out->Data2, bytes + 4, 2);
  std::memcpy(&out->Data3, bytes + 6, 2);
  std::memcpy(out->Data4, bytes + 8, 8);
  out->Data3 = static_cast<uint16_t>((out->Data3 & 0x0FFF) | 0x4000);
  out->Data4[0] = static_cast<uint8_t>((out->Data4[0] & 0x3F) | 0x80);
  return S_OK;
}

int StringFromGUID2(const GUID& g, LPWSTR out, int size) {
  if (!out || size < 39) return 0;
  static const char kDigits[] = "0123456789ABCDEF";
  int i = 0;
  auto put = [&](uint64_t value, int digits) {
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
    delete_on_release = TRUE;
  } else if (!GlobalLock(block)) {
    return E_INVALIDARG;
  } else {
    GlobalUnlock(block);
  }
  *out = new GlobalStream(block, delete_on_release != FALSE);
  return S_OK;
}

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

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
  if (!window || !target) return E_INVALIDARG;
  DropTargets& t = drop_targets();
  std::lock_guard<std::mutex> hold(t.mutex);
  if (t.targets.count(window)) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  t.targets[window] = target;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
  IDropTarget* target = nullptr;
  {
    DropTargets& t = drop_targets();
    std::lock_guard<std::mutex> hold(t.mutex);
    auto it = t.targets.find(window);
    if (it == t.targets.end()) return DRAGDROP_E_NOTREGISTERED;
    target = it->second;
    t.targets.erase(it);
  }
  target->Release();
  return S_OK;
}

IDropTarget* drop_target_of(HWND window) {
  DropTargets& t = drop_targets();
  std::lock_guard<std::mutex> hold(t.mutex);
  auto it = t.targets.find(window);
  return it == t.targets.end() ? nullptr : it->second;
}

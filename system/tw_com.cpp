/*
 * Wraps the OLE calls the program needs in small functions that report success as a bool.
 * ComObject::create brings OLE up through ole_initialize, whose flag is shared with
 * ole_uninitialize so that one clean-up matches one start. Storage media build on the stream
 * functions: stgmedium_set fills a global block or a stream over one, and stgmedium_read takes
 * either back into a String.
 */
#include "system/tw_com.h"

#include <cstdlib>
#include <mutex>

#include "system/tw_heap.h"

namespace {

bool g_ole_ready = false;
std::once_flag g_exit_registered;

const CLSID kClsidShell = {0x13709620, 0xC279, 0x11CE, {0xA4, 0x9E, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

bool guid_is_zero(const GUID& g) { return g == GUID{}; }

// A movable block of the data; an empty String gives an empty block.
HANDLE block_of(const String& data) {
  return data.is_empty() ? GlobalAlloc(GMEM_MOVEABLE, 0) : global_from_string(data);
}

}  // namespace

bool ole_initialize() {
  if (g_ole_ready) return true;
  if (OleInitialize(nullptr) != S_OK) return false;
  g_ole_ready = true;
  // The flag can be cleared and set again by a later start, but the exit handler must be
  // registered once, which call_once ensures.
  std::call_once(g_exit_registered, [] { std::atexit(ole_uninitialize); });
  return true;
}

void ole_uninitialize() {
  if (!g_ole_ready) return;
  g_ole_ready = false;
  OleUninitialize();
}

bool ComObject::create(const CLSID& id) { return create(id, context); }

// The class id and context are kept even when creation fails. The one-argument overload reuses the
// last context given, so after create_shell it no longer uses kDefaultContext.
bool ComObject::create(const CLSID& id, uint32_t ctx) {
  clsid = id;
  context = ctx;
  if (guid_is_zero(id)) return false;
  ole_initialize();
  // A zero id has already returned and left the old object in place; from here on a failed
  // creation leaves the holder empty.
  release();
  void* out = nullptr;
  HRESULT hr = CoCreateInstance(id, nullptr, ctx, IID_IUnknown, &out);
  object = SUCCEEDED(hr) ? static_cast<IUnknown*>(out) : nullptr;
  return SUCCEEDED(hr) && object;
}

bool ComObject::create_shell() { return create(kClsidShell, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER); }

bool ComObject::query(const IID& iid, void** out) {
  *out = nullptr;
  if (!object) return false;
  object->QueryInterface(iid, out);
  return *out != nullptr;
}

void ComObject::release() {
  if (object) object->Release();
  object = nullptr;
}

void guid_text(const GUID& guid, String* out) {
  char16_t text[39];
  int n = StringFromGUID2(guid, text, 39);
  out->free();
  // n counts the closing null, so the usual 39 gives 38 characters; 0 means failure and leaves the
  // text empty.
  if (n > 1) out->assign_wide(text, n - 1);
}

void guid_create_text(String* out) {
  GUID guid{};
  CoCreateGuid(&guid);
  guid_text(guid, out);
}

bool stream_on_data_create(IStream** out, const String& data) {
  if (!out) return false;
  *out = nullptr;
  HANDLE block = block_of(data);
  if (!block) return false;
  // TRUE hands the block to the stream; when no stream was made, the block is still owned here and
  // must be freed.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, out)) || !*out) {
    GlobalFree(block);
    *out = nullptr;
    return false;
  }
  return true;
}

bool stream_read_all(IStream* stream, String* out) {
  out->free();
  if (!stream) return false;
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize >= (1ull << 32)) return false;
  if (stat.cbSize == 0) return true;
  if (FAILED(stream->Seek(0, STREAM_SEEK_SET, nullptr))) return false;
  if (stat.cbSize > 0x3FFFFFF0) return false;
  char* p = out->set_length_nothrow(static_cast<int>(stat.cbSize));
  if (!p) return false;
  ULONG read = 0;
  HRESULT hr = stream->Read(p, static_cast<ULONG>(stat.cbSize), &read);
  if (FAILED(hr) || read != stat.cbSize) {
    out->free();
    return false;
  }
  return true;
}

bool stgmedium_set(STGMEDIUM* medium, const String& data) {
  medium->pUnkForRelease = nullptr;
  // On entry tymed is a mask of accepted kinds, on return the single kind used, which
  // stgmedium_read compares for equality.
  if (medium->tymed & TYMED_HGLOBAL) {
    medium->hGlobal = block_of(data);
    medium->tymed = medium->hGlobal ? TYMED_HGLOBAL : 0;
    return medium->hGlobal != nullptr;
  }
  if (medium->tymed & TYMED_ISTREAM) {
    IStream* stream = nullptr;
    bool ok = stream_on_data_create(&stream, data);
    medium->pstm = stream;
    medium->tymed = ok ? TYMED_ISTREAM : 0;
    return ok;
  }
  medium->tymed = 0;
  medium->hGlobal = nullptr;
  return false;
}

bool stgmedium_read(const STGMEDIUM* medium, String* out) {
  if (medium->tymed == TYMED_HGLOBAL) {
    if (global_to_string(medium->hGlobal, out)) return true;
    out->free();
    return false;
  }
  if (medium->tymed == TYMED_ISTREAM) return stream_read_all(medium->pstm, out);
  return false;
}

bool drag_drop_register(HWND window, IDropTarget* target) {
  if (!window) return false;
  HRESULT hr = RegisterDragDrop(window, target);
  return hr == S_OK || hr == DRAGDROP_E_ALREADYREGISTERED;
}

bool drag_drop_revoke(HWND window) { return window && RevokeDragDrop(window) == S_OK; }

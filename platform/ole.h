// COM and OLE as far as the framework uses them: result codes, GUIDs, the
// interfaces of drag and drop and data transfer (IDataObject,
// IEnumFORMATETC, IDropTarget, IDropSource, IStream over a global block),
// and the few calls around them.
//
// There is no COM runtime on Linux: no class can be created by its id
// (CoCreateInstance fails with REGDB_E_CLASSNOTREG), so the shell's and the
// system's COM services are absent and their callers take their "not
// available" path. Drag and drop runs in-process between the program's own
// windows (DoDragDrop): RegisterDragDrop keeps each window's drop target in a
// table that the drag loop consults; with the X11 presenter, files and text
// dropped by other programs reach the same targets.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/global_memory.h"
#include "platform/user.h"  // the MK_ button flags of drag state
#include "platform/windows_types.h"

typedef int32_t HRESULT;

#define S_OK static_cast<HRESULT>(0)
#define S_FALSE static_cast<HRESULT>(1)
#define E_NOTIMPL static_cast<HRESULT>(0x80004001)
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002)
#define E_POINTER static_cast<HRESULT>(0x80004003)
#define E_FAIL static_cast<HRESULT>(0x80004005)
#define E_UNEXPECTED static_cast<HRESULT>(0x8000FFFF)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000E)
#define E_INVALIDARG static_cast<HRESULT>(0x80070057)
#define REGDB_E_CLASSNOTREG static_cast<HRESULT>(0x80040154)
#define DV_E_FORMATETC static_cast<HRESULT>(0x80040064)
#define DV_E_TYMED static_cast<HRESULT>(0x80040069)
#define DV_E_DVASPECT static_cast<HRESULT>(0x8004006B)
#define OLE_E_ADVISENOTSUPPORTED static_cast<HRESULT>(0x80040003)
#define DRAGDROP_S_DROP static_cast<HRESULT>(0x00040100)
#define DRAGDROP_S_CANCEL static_cast<HRESULT>(0x00040101)
#define DRAGDROP_S_USEDEFAULTCURSORS static_cast<HRESULT>(0x00040102)
#define DRAGDROP_E_NOTREGISTERED static_cast<HRESULT>(0x80040100)
#define DRAGDROP_E_ALREADYREGISTERED static_cast<HRESULT>(0x80040101)
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
typedef GUID CLSID;
typedef GUID IID;
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

extern const IID IID_IUnknown;
extern const IID IID_IDataObject;
extern const IID IID_IEnumFORMATETC;
extern const IID IID_IDropTarget;
extern const IID IID_IDropSource;
extern const IID IID_IStream;

#define CLSCTX_INPROC_SERVER 0x1u
#define CLSCTX_INPROC_HANDLER 0x2u
#define CLSCTX_LOCAL_SERVER 0x4u
#define CLSCTX_REMOTE_SERVER 0x10u

#define DVASPECT_CONTENT 1u
#define DVASPECT_ICON 4u
#define TYMED_HGLOBAL 1u
#define TYMED_ISTREAM 4u
#define DATADIR_GET 1u
#define DATADIR_SET 2u

#define DROPEFFECT_NONE 0u
#define DROPEFFECT_COPY 1u
#define DROPEFFECT_MOVE 2u
#define DROPEFFECT_LINK 4u

#define STREAM_SEEK_SET 0u
#define STREAM_SEEK_CUR 1u
#define STREAM_SEEK_END 2u
#define STATFLAG_NONAME 1u

struct POINTL {
  LONG x;
  LONG y;
};

struct FORMATETC {
  uint16_t cfFormat;
  void* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const IID& iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

// QueryInterface of an object with one interface besides IUnknown: for
// either of the two the object itself, with a reference added.
template <class I>
HRESULT com_query_interface(I* object, const IID& own, const IID& iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == own) {
    *out = object;
    object->AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

struct STATSTG {
  uint64_t cbSize;
};

class IStream : public IUnknown {
 public:
  virtual HRESULT Read(void* out, ULONG n, ULONG* read) = 0;
  virtual HRESULT Write(const void* data, ULONG n, ULONG* written) = 0;
  virtual HRESULT Seek(int64_t move, DWORD origin, uint64_t* position) = 0;
  virtual HRESULT Stat(STATSTG* out, DWORD flags) = 0;

 protected:
  ~IStream() = default;
};

struct STGMEDIUM {
  DWORD tymed;
  union {
    HGLOBAL hGlobal;
    IStream* pstm;
  };
  IUnknown* pUnkForRelease;
};

class IEnumFORMATETC : public IUnknown {
 public:
  virtual HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFORMATETC** out) = 0;

 protected:
  ~IEnumFORMATETC() = default;
};

class IDataObject : public IUnknown {
 public:
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* out) = 0;
  virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
  virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) = 0;
  virtual HRESULT DAdvise(FORMATETC* format, DWORD flags, void* sink, DWORD* connection) = 0;
  virtual HRESULT DUnadvise(DWORD connection) = 0;
  virtual HRESULT EnumDAdvise(void** out) = 0;

 protected:
  ~IDataObject() = default;
};

class IDropTarget : public IUnknown {
 public:
  virtual HRESULT DragEnter(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD key_state, POINTL point, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) = 0;

 protected:
  ~IDropTarget() = default;
};

class IDropSource : public IUnknown {
 public:
  virtual HRESULT QueryContinueDrag(BOOL escape_pressed, DWORD key_state) = 0;
  virtual HRESULT GiveFeedback(DWORD effect) = 0;

 protected:
  ~IDropSource() = default;
};

// S_OK the first time in a process, S_FALSE after that (it counts).
HRESULT OleInitialize(void* reserved);
void OleUninitialize();
// No class is registered: REGDB_E_CLASSNOTREG, *out null.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid, void** out);
// A random (version 4) GUID.
HRESULT CoCreateGuid(GUID* out);
// The braced form, upper-case: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}; the
// characters written with the terminator (39), 0 when size is too small.
int StringFromGUID2(const GUID& guid, LPWSTR out, int size);
// A stream over the block (freed with the stream's last release when
// delete_on_release is set).
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL delete_on_release, IStream** out);
// Frees the medium's block or releases its stream (or pUnkForRelease).
void ReleaseStgMedium(STGMEDIUM* medium);
// E_INVALIDARG for a null window or target; DRAGDROP_E_ALREADYREGISTERED
// when the window has one. The table holds a reference to the target.
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
HRESULT RevokeDragDrop(HWND window);
// The drop target registered for the window; null when none.
IDropTarget* drop_target_of(HWND window);
// The window under the screen point, or the nearest of its ancestors, that
// has a drop target; null when none has.
HWND drop_target_find(POINT point);

// The drag loop between the program's own windows, on the calling thread:
// follows the cursor (GetCursorPos) and the buttons and keys
// (GetAsyncKeyState), tells the drop target under the cursor
// (DragEnter/DragOver/DragLeave/Drop, with the allowed effects as the
// effect offered) and asks the source whether to go on. Mouse and keyboard
// messages are taken while it runs; Escape is passed to the source as
// escape pressed. DRAGDROP_S_DROP when a target took the drop with one of
// the allowed effects (*effect tells which), else DRAGDROP_S_CANCEL with
// *effect DROPEFFECT_NONE; E_INVALIDARG for a null argument.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect);

// Drops from other programs arrive on the window system's own thread: from
// the first call on, every thread that registers drop targets gets a relay,
// and drop_target_post runs the work on the thread that registered the
// target of the window (asynchronously, in order). False when the window
// has no target or its thread no relay.
void drop_target_relays_want();
bool drop_target_post(HWND window, std::function<void()> work);

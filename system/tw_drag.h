// Drag and drop between the program's own windows: the drop target that
// every window carries, the drop source, the data object with its format
// enumerator, and DropEvent, the record through which windows and controls
// see a drag.
//
// Drops from other programs (XDND) come with the window system's X11
// presenter; everything here works without windows.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <vector>

#include "core/tw_collection.h"
#include "core/tw_string.h"
#include "platform/ole.h"

// One drag as a window sees it.
class DropEvent {
 public:
  IDataObject* data = nullptr;
  // The cursor in screen coordinates; INT_MIN before the first event.
  int32_t x = INT_MIN;
  int32_t y = INT_MIN;
  // 0 left, 1 right, 2 middle (the button held when the drag entered); -1
  // before the first event.
  int32_t button = -1;
  DWORD* effect = nullptr;
  uint32_t last_word = 1;

  // Stores the effect into the caller's word when there is one; returns it.
  DWORD effect_set(DWORD value);
  // The data of the format from the dragged object; false without data or
  // when it has none.
  bool data_get(uint32_t format, String* out) const;
  bool offers_format(uint32_t format) const;
  bool offers_any_format(const Collection<uint32_t>& formats) const;
  void formats_list(Collection<uint32_t>* out) const;
};

// The drop target of a window. The window owns it: its reference count is a
// counter only. The window's own operations are the virtual handlers below;
// the defaults accept nothing.
class DropTarget : public IDropTarget {
 public:
  virtual ~DropTarget() = default;

  HRESULT QueryInterface(const IID& iid, void** out) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }
  HRESULT DragEnter(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) override;
  HRESULT DragOver(DWORD key_state, POINTL point, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* data, DWORD key_state, POINTL point, DWORD* effect) override;

  virtual void drag_entered(DropEvent& event) {}
  virtual void drag_left() {}
  virtual bool drag_over(DropEvent& event) { return false; }
  virtual bool dropped(DropEvent& event) { return false; }
  // The dropped names as UTF-16 paths.
  virtual bool files_dropped(DropEvent& event, Collection<String>& names) { return false; }
  // The dropped text in 8 bits and in UTF-16.
  virtual bool text_dropped(DropEvent& event, const String& text, const String& wide) { return false; }
  virtual HWND window_handle() { return nullptr; }
  // The code page that converts dropped text between its two forms (the
  // control font's, for controls).
  virtual uint32_t text_code_page() { return 1252; }

  DropEvent event;

 private:
  void event_rebuild(IDataObject* data, POINTL point, DWORD* effect);
  std::atomic<ULONG> references_{0};
};

// The process's drop source.
class DropSource : public IDropSource {
 public:
  HRESULT QueryInterface(const IID& iid, void** out) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }
  HRESULT QueryContinueDrag(BOOL escape_pressed, DWORD key_state) override;
  HRESULT GiveFeedback(DWORD effect) override;

  bool cancelled = false;
  bool custom_cursor = false;
  // Cleared when the user cancels a drag: the window system's permission
  // for a drag to start (null: none).
  bool* drag_allowed = nullptr;

 private:
  std::atomic<ULONG> references_{0};
};

// One format of a data object.
struct OleDataObjectPart {
  uint32_t format = 0;
  String data;
  // CF_HDROP: the names are UTF-16.
  bool wide = false;
};

// Data being dragged: a list of parts, filled by the window system. Its
// reference count is a counter only; the owner deletes it.
class DataObject : public IDataObject {
 public:
  DataObject() : enumerator_(this) {}
  virtual ~DataObject() = default;

  HRESULT QueryInterface(const IID& iid, void** out) override;
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override { return --references_; }
  HRESULT GetData(FORMATETC* format, STGMEDIUM* out) override;
  HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override { return E_NOTIMPL; }
  HRESULT QueryGetData(FORMATETC* format) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT DAdvise(FORMATETC*, DWORD, void*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(void**) override { return OLE_E_ADVISENOTSUPPORTED; }

  // Adds a part; CF_HDROP data are the names, each ended by a zero
  // character (of their width), and a final zero character.
  void part_add(uint32_t format, const String& data, bool wide = false);
  const OleDataObjectPart* part_find(uint32_t format) const;

  std::vector<OleDataObjectPart> parts;

 private:
  class Enumerator : public IEnumFORMATETC {
   public:
    explicit Enumerator(DataObject* owner) : owner_(owner) {}
    HRESULT QueryInterface(const IID& iid, void** out) override { return owner_->QueryInterface(iid, out); }
    ULONG AddRef() override { return owner_->AddRef(); }
    ULONG Release() override { return owner_->Release(); }
    HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override {
      cursor_ = 0;
      return S_OK;
    }
    HRESULT Clone(IEnumFORMATETC**) override { return E_NOTIMPL; }

   private:
    DataObject* owner_;
    uint64_t cursor_ = 0;
  };

  Enumerator enumerator_;
  std::atomic<ULONG> references_{0};
};

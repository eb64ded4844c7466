// COM plumbing shared by the shell, system and drag-and-drop services: OLE
// initialised once per process, a holder of one COM object created by class
// id, GUID texts, streams over data, and storage-medium conversion.
//
// No COM class can be created on Linux (platform/ole.h), so ComObject::create
// fails and the services built on it take their "not available" path.
#pragma once

#include <cstdint>

#include "core/tw_string.h"
#include "platform/ole.h"

// Once per process; only the first successful initialisation counts, and the
// matching clean-up is registered to run at exit.
bool ole_initialize();
void ole_uninitialize();

class ComObject {
 public:
  static constexpr uint32_t kDefaultContext =
      CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

  ComObject() = default;
  ~ComObject() { release(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  // False for a class id of zeros (without touching OLE), else whether the
  // object was created.
  bool create(const CLSID& clsid);
  bool create(const CLSID& clsid, uint32_t context);
  // The shell's automation object.
  bool create_shell();
  // *out null, then QueryInterface; false without an object.
  bool query(const IID& iid, void** out);
  void release();

  CLSID clsid{};
  IUnknown* object = nullptr;
  uint32_t context = kDefaultContext;
};

// A new GUID / a GUID as its braced upper-case UTF-16 text (38 characters).
void guid_create_text(String* out);
void guid_text(const GUID& guid, String* out);

// A stream over a copy of the data; the copy goes with the stream's last
// release. False for a null out.
bool stream_on_data_create(IStream** out, const String& data);
// The whole stream from its start; false (out empty) when it cannot be read
// whole or is 4 GiB or larger.
bool stream_read_all(IStream* stream, String* out);
// Fills the medium with the data in a global block when its tymed accepts
// TYMED_HGLOBAL, else in a stream with TYMED_ISTREAM; otherwise tymed 0 and
// false.
bool stgmedium_set(STGMEDIUM* medium, const String& data);
bool stgmedium_read(const STGMEDIUM* medium, String* out);

// Already registered counts as success; false for a null window.
bool drag_drop_register(HWND window, IDropTarget* target);
bool drag_drop_revoke(HWND window);

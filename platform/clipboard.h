// The clipboard: formats by number (the standard CF_ numbers and numbers
// registered by name), each holding a movable global block (or, for
// CF_BITMAP and the other GDI formats, the object's handle).
//
// The store is the process's own. Opening is exclusive: while one thread has
// it open, OpenClipboard on any other thread fails with ERROR_ACCESS_DENIED.
// Text formats are converted on request as Windows does: CF_TEXT, CF_OEMTEXT
// and CF_UNICODETEXT each answer when any one of them was set.
//
// A window system that can share the clipboard with other programs (the X11
// presenter with CLIPBOARD selections) installs a ClipboardBridge: it hears
// when the process's content changes and answers for other programs' content
// while the process does not own the clipboard.
#pragma once

#include <string>
#include <vector>

#include "platform/global_memory.h"
#include "platform/windows_types.h"

#define CF_TEXT 1u
#define CF_BITMAP 2u
#define CF_METAFILEPICT 3u
#define CF_SYLK 4u
#define CF_DIF 5u
#define CF_TIFF 6u
#define CF_OEMTEXT 7u
#define CF_DIB 8u
#define CF_PALETTE 9u
#define CF_PENDATA 10u
#define CF_RIFF 11u
#define CF_WAVE 12u
#define CF_UNICODETEXT 13u
#define CF_ENHMETAFILE 14u
#define CF_HDROP 15u
#define CF_LOCALE 16u
#define CF_DIBV5 17u

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif

// Opens the clipboard for the calling thread (owner may be null). FALSE with
// ERROR_ACCESS_DENIED while another thread holds it open.
BOOL OpenClipboard(HWND owner);
// FALSE with ERROR_CLIPBOARD_NOT_OPEN when the caller has not opened it.
BOOL CloseClipboard();
// Frees every block and makes the opener the owner.
BOOL EmptyClipboard();
// Stores the block under the format (the store now owns it and frees a block
// the format held before). Null, with the block still the caller's, when the
// clipboard is not open (ERROR_CLIPBOARD_NOT_OPEN) or the format is 0
// (ERROR_INVALID_PARAMETER).
HANDLE SetClipboardData(UINT format, HANDLE block);
// The block of the format (still the clipboard's); null when the clipboard is
// not open or the format is absent. A text format that was not set is made
// from one that was.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// The formats in the order they were set, the converted text formats after
// them; 0 after the last (last error 0) or when the clipboard is not open.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
// Numbers from 0xC000 up, one per name (names compare without regard to
// ASCII case); 0 for a null or empty name.
UINT RegisterClipboardFormatA(LPCSTR name);
UINT RegisterClipboardFormatW(LPCWSTR name);
// The registered name of the format into out (at most size - 1 characters,
// terminated); 0 with ERROR_INVALID_PARAMETER for a number nobody
// registered.
int GetClipboardFormatNameA(UINT format, LPSTR out, int size);
// Counts the content changes of the process.
DWORD GetClipboardSequenceNumber();

// Windows told with WM_CLIPBOARDUPDATE (posted) after every change of the
// content: the process's own, and another program's when the bridge hears
// of it. FALSE for a window that is not alive or already listens.
BOOL AddClipboardFormatListener(HWND window);
BOOL RemoveClipboardFormatListener(HWND window);

// One format of the process's content as bytes, for a bridge.
struct ClipboardItem {
  UINT format;
  std::string bytes;
};

// The bridge to another program's clipboard (see above). The store never
// holds its lock while it calls the bridge, so the bridge may call the
// clipboard functions from any of its threads.
class ClipboardBridge {
 public:
  virtual ~ClipboardBridge() = default;
  // The process's content changed (closed after a change): the bridge takes
  // the system clipboard and serves this copy of the content from then on.
  // Every global-memory format is there as its bytes; text is there as
  // CF_UNICODETEXT too (with its terminator) when any text format was set.
  virtual void clipboard_taken(std::vector<ClipboardItem> content) = 0;
  // The formats another program offers, while the process does not own the
  // clipboard.
  virtual void formats_offered(std::vector<UINT>* out) = 0;
  // Another program's data of that format; false when it has none.
  virtual bool data_fetch(UINT format, std::string* out) = 0;
  // The primary selection (X11's PRIMARY): the bridge takes it with the
  // text; another program's text when it owns it.
  virtual void primary_taken(const std::u16string& text) {}
  virtual bool primary_fetch(std::u16string* out) { return false; }
};
// Installs the bridge (null: none); the caller keeps it alive while set.
void clipboard_bridge_set(ClipboardBridge* bridge);

// The primary selection: the text a person selected last, anywhere, which
// a middle click pastes. With a bridge it is the desktop's (X11's
// PRIMARY); without one the process's own. Selecting never touches the
// clipboard.
void primary_selection_set(const std::u16string& text);
// The primary selection's text; false when there is none.
bool primary_selection_get(std::u16string* out);
// The process gave up ownership of the system clipboard, or another
// program's content changed: the process's own content is dropped (at the
// next CloseClipboard when a thread has it open) and the listeners hear of
// it.
void clipboard_ownership_lost();

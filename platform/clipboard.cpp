/*
 * Keeps one process-wide store of formats and their handles behind a single lock. A thread opens
 * the store, empties or fills it, and closes it; a change is announced at the close, where the
 * sequence number rises, the bridge gets a copy as bytes and the listeners get their message. A
 * read looks in the store first, then asks the bridge if the content is another program's, then
 * tries a text conversion, and keeps what it obtained as an entry. Bridge calls and listener posts
 * run with the lock released, so state read before them may differ afterwards.
 */
#include "platform/clipboard.h"

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <mutex>

#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/threads.h"
#include "platform/user.h"

#ifndef ERROR_NOT_FOUND
#define ERROR_NOT_FOUND 1168L
#endif

namespace {

// The handle may be null: such an entry is still listed, but nothing is freed for it and the
// bridge's copy leaves it out.
struct Entry {
  UINT format;
  HANDLE handle;
  // Made from another text format on request (enumerated after the rest).
  bool converted;
};

struct Clipboard {
  std::recursive_mutex mutex;
  // 0 while the clipboard is closed. Openings are not counted: a thread that opens twice is closed
  // by a single CloseClipboard.
  DWORD open_thread = 0;
  // Set by EmptyClipboard and SetClipboardData and cleared by the close, so several changes within
  // one opening are announced as one.
  bool changed = false;
  // The content is the process's own (an EmptyClipboard took it); without
  // that, a bridge answers for another program's content.
  bool owned = true;
  // In the order the formats were first set; a new block for a format already here keeps the old
  // place.
  std::vector<Entry> entries;
  // A format's number is 0xC000 plus its index here, so a name must not be removed or moved once
  // it is registered.
  std::vector<std::string> names;
  DWORD sequence = 1;
  ClipboardBridge* bridge = nullptr;
  // Calls into the bridge under way (made without the lock): the bridge is
  // replaced only when none is.
  int bridge_calls = 0;
  // The _any kind is needed because std::condition_variable waits only on a plain std::mutex, not
  // on a recursive one.
  std::condition_variable_any bridge_idle;
  // Another program took the clipboard while a thread had it open: applied
  // when it is closed.
  bool lost_pending = false;
  std::vector<HWND> listeners;
  // The primary selection while no bridge serves it.
  std::u16string primary;
};

using Hold = std::unique_lock<std::recursive_mutex>;

// Allocated once and not destroyed, so a thread still running while the process exits finds the
// store and its lock intact.
Clipboard& board() {
  static Clipboard* c = new Clipboard;
  return *c;
}

bool is_gdi_format(UINT format) { return format == CF_BITMAP || format == CF_PALETTE || format == CF_ENHMETAFILE; }

bool is_text_format(UINT format) { return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT; }

// The format decides how the handle is released: bitmaps and palettes are GDI objects, other
// non-GDI formats are global blocks.
void entry_free(const Entry& e) {
  if (!e.handle) return;
  if (e.format == CF_BITMAP || e.format == CF_PALETTE)
    DeleteObject(e.handle);
  else if (!is_gdi_format(e.format))
    GlobalFree(e.handle);
}

void entries_free(Clipboard& c) {
  for (const Entry& e : c.entries) entry_free(e);
  c.entries.clear();
}

// The pointer is good only until entries changes next, as a push_back can move the vector's
// storage.
Entry* entry_find(Clipboard& c, UINT format) {
  for (Entry& e : c.entries)
    if (e.format == format) return &e;
  return nullptr;
}

// Call with the lock held. The last error is set here, so callers just return their failure value.
bool opened_by_caller(Clipboard& c) {
  if (c.open_thread == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

// The new block belongs to the caller, which either stores it as an entry or has to free it.
HANDLE block_from_bytes(const void* bytes, size_t n) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  if (n) std::memcpy(p, bytes, n);
  GlobalUnlock(block);
  return block;
}

UINT text_code_page(UINT format) { return format == CF_OEMTEXT ? 437 : 1252; }

// Makes the text format wanted from the first other text format present;
// null when there is none.
HANDLE text_convert(Clipboard& c, UINT wanted) {
  for (const Entry& e : c.entries) {
    // A converted entry is not used as a source: characters lost on the way to an 8-bit code page
    // would stay lost in the next conversion too.
    if (!is_text_format(e.format) || e.format == wanted || e.converted) continue;
    const char* p = static_cast<const char*>(GlobalLock(e.handle));
    if (!p) continue;
    size_t size = GlobalSize(e.handle);
    std::u16string wide;
    if (e.format == CF_UNICODETEXT) {
      // The text ends at the first zero unit or at the end of the block, whichever comes first, so
      // a block without a terminator is not read past its size.
      size_t units = size / 2, n = 0;
      while (n < units && (p[2 * n] || p[2 * n + 1])) ++n;
      wide.resize(n);
      std::memcpy(wide.data(), p, n * 2);
    } else {
      size_t n = strnlen(p, size);
      int units = MultiByteToWideChar(text_code_page(e.format), 0, p, static_cast<int>(n), nullptr, 0);
      wide.resize(units);
      if (units) MultiByteToWideChar(text_code_page(e.format), 0, p, static_cast<int>(n), wide.data(), units);
    }
    GlobalUnlock(e.handle);
    // The terminator is part of the block: "ab" gives 3 units, 6 bytes.
    if (wanted == CF_UNICODETEXT) return block_from_bytes(wide.c_str(), (wide.size() + 1) * 2);
    int bytes = WideCharToMultiByte(text_code_page(wanted), 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, nullptr);
    std::string narrow(bytes, '\0');
    if (bytes)
      WideCharToMultiByte(text_code_page(wanted), 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), bytes,
                          nullptr, nullptr);
    // Empty text leaves bytes at 0 and still gives a valid block holding the single terminator.
    return block_from_bytes(narrow.c_str(), narrow.size() + 1);
  }
  return nullptr;
}

bool foreign(Clipboard& c) { return c.bridge && !c.owned; }

// Runs work on the bridge with the lock let go (the bridge may wait for
// another thread that uses the clipboard).
template <class Work>
void bridge_call(Clipboard& c, Hold& hold, Work work) {
  // The bridge is read and the call counted before the lock goes. The count keeps
  // clipboard_bridge_set waiting until work returns, so the pointer stays the installed one
  // throughout. The caller must hold the recursive lock just once, because unlock gives up a
  // single level.
  ClipboardBridge* bridge = c.bridge;
  ++c.bridge_calls;
  hold.unlock();
  work(bridge);
  hold.lock();
  if (--c.bridge_calls == 0) c.bridge_idle.notify_all();
}

// The listeners to tell; windows destroyed since they were added leave the
// list.
std::vector<HWND> listeners_live(Clipboard& c) {
  // Called under the lock; the result is a copy, so the posting can follow after the lock is
  // released.
  c.listeners.erase(std::remove_if(c.listeners.begin(), c.listeners.end(), [](HWND w) { return !IsWindow(w); }),
                    c.listeners.end());
  return c.listeners;
}

void listeners_notify(std::vector<HWND> listeners) {
  for (HWND w : listeners) PostMessageW(w, WM_CLIPBOARDUPDATE, 0, 0);
}

// The content is another program's from now on.
void content_lose(Clipboard& c) {
  // Frees the blocks, so this may run only while no thread has the clipboard open and could be
  // reading one of them.
  entries_free(c);
  c.owned = false;
  c.lost_pending = false;
  ++c.sequence;
}

std::string block_bytes(HANDLE block) {
  std::string out;
  const char* p = static_cast<const char*>(GlobalLock(block));
  if (!p) return out;
  out.assign(p, GlobalSize(block));
  GlobalUnlock(block);
  return out;
}

// The process's content as the bridge serves it.
std::vector<ClipboardItem> content_copy(Clipboard& c) {
  std::vector<ClipboardItem> content;
  bool text = false, unicode = false;
  for (const Entry& e : c.entries) {
    // Conversions are left out because they can be made again from their source, and GDI handles
    // because they are not memory blocks that can be copied as bytes.
    if (e.converted || is_gdi_format(e.format) || !e.handle) continue;
    content.push_back({e.format, block_bytes(e.handle)});
    text = text || is_text_format(e.format);
    unicode = unicode || e.format == CF_UNICODETEXT;
  }
  if (text && !unicode) {
    HANDLE block = nullptr;
    // A conversion made by an earlier GetClipboardData is used again before a new one is made.
    for (const Entry& e : c.entries)
      if (e.format == CF_UNICODETEXT) block = e.handle;
    if (!block) {
      block = text_convert(c, CF_UNICODETEXT);
      // Storing the conversion gives it an owner: it is freed with the other entries. The push
      // comes after the loops over entries, which it could otherwise invalidate.
      if (block) c.entries.push_back({CF_UNICODETEXT, block, true});
    }
    if (block) content.push_back({CF_UNICODETEXT, block_bytes(block)});
  }
  return content;
}

std::vector<UINT> formats_listed(Clipboard& c, Hold& hold) {
  std::vector<UINT> list;
  if (foreign(c)) {
    // The list is a local of this call, so the bridge can fill it while the lock is released.
    bridge_call(c, hold, [&](ClipboardBridge* bridge) { bridge->formats_offered(&list); });
  } else {
    for (const Entry& e : c.entries)
      if (!e.converted) list.push_back(e.format);
  }
  bool has_text = false;
  for (UINT f : list) has_text = has_text || is_text_format(f);
  // Any one text format stands for all three. If only CF_TEXT (1) was set, the list becomes 1, 13,
  // 7, and CountClipboardFormats gives 3.
  if (has_text)
    for (UINT f : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT}) {
      bool present = false;
      for (UINT g : list) present = present || g == f;
      if (!present) list.push_back(f);
    }
  return list;
}

bool ascii_equal_ignoring_case(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  // The length is compared first, so the loop can index both strings up to n.
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

constexpr UINT kFirstRegistered = 0xC000;

}  // namespace

BOOL OpenClipboard(HWND) {
  Clipboard& c = board();
  Hold hold(c.mutex);
  DWORD me = GetCurrentThreadId();
  // The thread that already has it open passes this test and succeeds again.
  if (c.open_thread && c.open_thread != me) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.open_thread = me;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = board();
  Hold hold(c.mutex);
  if (!opened_by_caller(c)) return FALSE;
  // Given up before the bridge call below, which releases the lock: from there on another thread
  // may open the clipboard.
  c.open_thread = 0;
  if (c.changed) {
    // The process's new content wins over a loss heard while it was open.
    c.changed = false;
    c.lost_pending = false;
    ++c.sequence;
    if (c.bridge && c.owned) {
      // The copy is taken while the lock is still held, since the entries may be freed by another
      // thread once bridge_call lets it go.
      std::vector<ClipboardItem> content = content_copy(c);
      bridge_call(c, hold, [&](ClipboardBridge* bridge) { bridge->clipboard_taken(std::move(content)); });
    }
  } else if (c.lost_pending) {
    content_lose(c);
  } else {
    // Nothing was changed or lost: the sequence number stays and no listener is told.
    return TRUE;
  }
  std::vector<HWND> listeners = listeners_live(c);
  hold.unlock();
  listeners_notify(std::move(listeners));
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = board();
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  if (!opened_by_caller(c)) return FALSE;
  entries_free(c);
  // Taking ownership here makes foreign() false, so later reads in this opening no longer ask the
  // bridge.
  c.owned = true;
  c.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
  Clipboard& c = board();
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  if (!opened_by_caller(c)) return nullptr;
  if (format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (foreign(c)) {
    // Adding to another program's content makes the content the process's.
    entries_free(c);
    c.owned = true;
  }
  // A set text format replaces the conversions made from the earlier one.
  if (is_text_format(format))
    for (size_t i = c.entries.size(); i-- > 0;)
      if (c.entries[i].converted) {
        entry_free(c.entries[i]);
        c.entries.erase(c.entries.begin() + i);
      }
  if (Entry* e = entry_find(c, format)) {
    // Setting the same block again must not free it, or the entry would keep a handle to freed
    // memory.
    if (e->handle != block) entry_free(*e);
    e->handle = block;
    e->converted = false;
  } else {
    c.entries.push_back({format, block, false});
  }
  c.changed = true;
  return block;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = board();
  Hold hold(c.mutex);
  if (!opened_by_caller(c)) return nullptr;
  if (format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Blocks fetched or converted earlier are found here, so repeated requests return the same
  // handle while the content stays.
  if (Entry* e = entry_find(c, format)) return e->handle;
  if (foreign(c) && !is_gdi_format(format)) {
    // The content cannot change meanwhile: the caller has the clipboard
    // open, and a loss heard now waits for the close.
    std::string bytes;
    UINT got = 0;
    // Another program's text may come in one of the other text formats.
    std::vector<UINT> others;
    // The other text formats are collected before the bridge call, because the store may not be
    // read while the lock is released.
    if (is_text_format(format))
      for (UINT other : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
        if (other != format && !entry_find(c, other)) others.push_back(other);
    bridge_call(c, hold, [&](ClipboardBridge* bridge) {
      if (bridge->data_fetch(format, &bytes)) {
        got = format;
        return;
      }
      for (UINT other : others)
        if (bridge->data_fetch(other, &bytes)) {
          got = other;
          return;
        }
    });
    // Looked up again because the lock was released during the fetch; an entry that appeared
    // meanwhile is kept and the fetched bytes are dropped.
    if (got && !entry_find(c, got)) {
      HANDLE block = block_from_bytes(bytes.data(), bytes.size());
      if (block) c.entries.push_back({got, block, false});
      // When another text format came instead, control goes on to text_convert. Asked for CF_TEXT
      // where only CF_UNICODETEXT is offered, the store gains 13 as a real entry and then 1 as a
      // conversion of it.
      if (got == format) return block;
    } else if (got == format) {
      return entry_find(c, got)->handle;
    }
  }
  if (is_text_format(format)) {
    HANDLE block = text_convert(c, format);
    // Marked as converted so that it is not listed as a set format and goes away when a new text
    // format is set.
    if (block) c.entries.push_back({format, block, true});
    return block;
  }
  SetLastError(ERROR_NOT_FOUND);
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = board();
  Hold hold(c.mutex);
  // The clipboard need not be open for this question, so there is no check of the opener.
  if (format == 0) return FALSE;
  for (UINT f : formats_listed(c, hold))
    if (f == format) return TRUE;
  return FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = board();
  Hold hold(c.mutex);
  if (!opened_by_caller(c)) return 0;
  std::vector<UINT> list = formats_listed(c, hold);
  size_t next = 0;
  if (format != 0) {
    while (next < list.size() && list[next] != format) ++next;
    // For a format that is not in the list, next ends beyond its size, and the result is 0 as at
    // the end.
    ++next;
  }
  // The caller tells the end of the list from a failure by the last error, so an older error must
  // be cleared.
  SetLastError(0);
  return next < list.size() ? list[next] : 0;
}

int CountClipboardFormats() {
  Clipboard& c = board();
  Hold hold(c.mutex);
  return static_cast<int>(formats_listed(c, hold).size());
}

UINT RegisterClipboardFormatA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Clipboard& c = board();
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  for (size_t i = 0; i < c.names.size(); ++i)
    if (ascii_equal_ignoring_case(c.names[i], name)) return kFirstRegistered + static_cast<UINT>(i);
  // The last name accepted has index 0x3FFE and so number 0xFFFE. Names already registered are
  // found above even when the table is full.
  if (c.names.size() >= 0x3FFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  c.names.emplace_back(name);
  return kFirstRegistered + static_cast<UINT>(c.names.size() - 1);
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int bytes = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
  // After a failed conversion the buffer is a single zero byte, which RegisterClipboardFormatA
  // rejects as an empty name.
  std::string narrow(bytes > 0 ? bytes : 1, '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, name, -1, narrow.data(), bytes, nullptr, nullptr);
  return RegisterClipboardFormatA(narrow.c_str());
}

int GetClipboardFormatNameA(UINT format, LPSTR out, int size) {
  Clipboard& c = board();
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  if (format < kFirstRegistered || format - kFirstRegistered >= c.names.size() || !out || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    if (out && size > 0) out[0] = 0;
    return 0;
  }
  const std::string& name = c.names[format - kFirstRegistered];
  // One place is kept for the terminator: an 11-character name with size 5 gives 4 characters and
  // returns 4.
  size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, name.data(), n);
  out[n] = 0;
  return static_cast<int>(n);
}

DWORD GetClipboardSequenceNumber() {
  Clipboard& c = board();
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  return c.sequence;
}

void clipboard_bridge_set(ClipboardBridge* bridge) {
  Clipboard& c = board();
  Hold hold(c.mutex);
  // Waits until no call is inside the old bridge, so its owner can destroy it after this returns.
  // It must not be called from within a bridge method, as that call is itself counted and the wait
  // would not end.
  c.bridge_idle.wait(hold, [&c] { return c.bridge_calls == 0; });
  c.bridge = bridge;
}

void primary_selection_set(const std::u16string& text) {
  Clipboard& c = board();
  Hold hold(c.mutex);
  if (!c.bridge) {
    c.primary = text;
    return;
  }
  bridge_call(c, hold, [&](ClipboardBridge* bridge) { bridge->primary_taken(text); });
}

bool primary_selection_get(std::u16string* out) {
  Clipboard& c = board();
  Hold hold(c.mutex);
  out->clear();
  if (!c.bridge) {
    *out = c.primary;
    // Empty text counts as no selection, with or without a bridge.
    return !out->empty();
  }
  bool got = false;
  bridge_call(c, hold, [&](ClipboardBridge* bridge) { got = bridge->primary_fetch(out); });
  return got && !out->empty();
}

void clipboard_ownership_lost() {
  Clipboard& c = board();
  Hold hold(c.mutex);
  // This holds for any opener, including one that is filling the clipboard: if it changes the
  // content, its close drops the pending loss.
  if (c.open_thread) {
    // The opener may be reading blocks of the content: it stays until the
    // close.
    c.lost_pending = true;
    return;
  }
  content_lose(c);
  std::vector<HWND> listeners = listeners_live(c);
  hold.unlock();
  listeners_notify(std::move(listeners));
}

BOOL AddClipboardFormatListener(HWND window) {
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Clipboard& c = board();
  Hold hold(c.mutex);
  // A window is listed once, so it gets one message per change and one removal is enough.
  if (std::find(c.listeners.begin(), c.listeners.end(), window) != c.listeners.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  c.listeners.push_back(window);
  return TRUE;
}

BOOL RemoveClipboardFormatListener(HWND window) {
  Clipboard& c = board();
  Hold hold(c.mutex);
  auto it = std::find(c.listeners.begin(), c.listeners.end(), window);
  if (it == c.listeners.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  c.listeners.erase(it);
  return TRUE;
}

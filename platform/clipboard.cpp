#include "platform/clipboard.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/codepage.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/threads.h"

#ifndef ERROR_NOT_FOUND
#define ERROR_NOT_FOUND 1168L
#endif

namespace {

struct Entry {
  UINT format;
  HANDLE handle;
  // Made from another text format on request (enumerated after the rest).
  bool converted;
};

struct Clipboard {
  std::recursive_mutex mutex;
  DWORD open_thread = 0;
  bool changed = false;
  // The content is the process's own (an EmptyClipboard took it); without
  // that, a bridge answers for another program's content.
  bool owned = true;
  std::vector<Entry> entries;
  std::vector<std::string> names;
  DWORD sequence = 1;
  ClipboardBridge* bridge = nullptr;
};

Clipboard& board() {
  static Clipboard* c = new Clipboard;
  return *c;
}

bool is_gdi_format(UINT format) { return format == CF_BITMAP || format == CF_PALETTE || format == CF_ENHMETAFILE; }

bool is_text_format(UINT format) { return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT; }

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

Entry* entry_find(Clipboard& c, UINT format) {
  for (Entry& e : c.entries)
    if (e.format == format) return &e;
  return nullptr;
}

bool opened_by_caller(Clipboard& c) {
  if (c.open_thread == GetCurrentThreadId()) return true;
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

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
    if (!is_text_format(e.format) || e.format == wanted || e.converted) continue;
    const char* p = static_cast<const char*>(GlobalLock(e.handle));
    if (!p) continue;
    size_t size = GlobalSize(e.handle);
    std::u16string wide;
    if (e.format == CF_UNICODETEXT) {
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
    if (wanted == CF_UNICODETEXT) return block_from_bytes(wide.c_str(), (wide.size() + 1) * 2);
    int bytes = WideCharToMultiByte(text_code_page(wanted), 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                    nullptr, nullptr);
    std::string narrow(bytes, '\0');
    if (bytes)
      WideCharToMultiByte(text_code_page(wanted), 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), bytes,
                          nullptr, nullptr);
    return block_from_bytes(narrow.c_str(), narrow.size() + 1);
  }
  return nullptr;
}

bool foreign(Clipboard& c) { return c.bridge && !c.owned; }

std::vector<UINT> formats_listed(Clipboard& c) {
  std::vector<UINT> list;
  if (foreign(c)) {
    c.bridge->formats_offered(&list);
  } else {
    for (const Entry& e : c.entries)
      if (!e.converted) list.push_back(e.format);
  }
  bool has_text = false;
  for (UINT f : list) has_text = has_text || is_text_format(f);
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
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  DWORD me = GetCurrentThreadId();
  if (c.open_thread && c.open_thread != me) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.open_thread = me;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = board();
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  if (!opened_by_caller(c)) return FALSE;
  c.open_thread = 0;
  if (c.changed) {
    c.changed = false;
    ++c.sequence;
    if (c.bridge && c.owned) c.bridge->clipboard_taken();
  }
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = board();
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  if (!opened_by_caller(c)) return FALSE;
  entries_free(c);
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
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  if (!opened_by_caller(c)) return nullptr;
  if (format == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (Entry* e = entry_find(c, format)) return e->handle;
  if (foreign(c) && !is_gdi_format(format)) {
    std::string bytes;
    if (c.bridge->data_fetch(format, &bytes)) {
      HANDLE block = block_from_bytes(bytes.data(), bytes.size());
      if (block) c.entries.push_back({format, block, false});
      return block;
    }
    // Another program's text may come in one of the other text formats.
    if (is_text_format(format))
      for (UINT other : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
        if (other != format && !entry_find(c, other) && c.bridge->data_fetch(other, &bytes)) {
          HANDLE block = block_from_bytes(bytes.data(), bytes.size());
          if (block) c.entries.push_back({other, block, false});
          break;
        }
  }
  if (is_text_format(format)) {
    HANDLE block = text_convert(c, format);
    if (block) c.entries.push_back({format, block, true});
    return block;
  }
  SetLastError(ERROR_NOT_FOUND);
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = board();
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  if (format == 0) return FALSE;
  for (UINT f : formats_listed(c))
    if (f == format) return TRUE;
  return FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = board();
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  if (!opened_by_caller(c)) return 0;
  std::vector<UINT> list = formats_listed(c);
  size_t next = 0;
  if (format != 0) {
    while (next < list.size() && list[next] != format) ++next;
    ++next;
  }
  SetLastError(0);
  return next < list.size() ? list[next] : 0;
}

int CountClipboardFormats() {
  Clipboard& c = board();
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  return static_cast<int>(formats_listed(c).size());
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
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  c.bridge = bridge;
}

void clipboard_ownership_lost() {
  Clipboard& c = board();
  std::lock_guard<std::recursive_mutex> hold(c.mutex);
  entries_free(c);
  c.owned = false;
  ++c.sequence;
}

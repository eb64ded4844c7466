/*
 * Moves data between strings and the system clipboard, and between lists of paths and file-drop
 * blocks. Reads go through clipboard_data_get and writes through clipboard_data_set; the functions
 * for single formats convert before or after them. Each of the two opens the clipboard through a
 * guard that closes what it opened, and a caller who already holds it open says so with a flag
 * when writing. Text is stored with a terminator and cut at the terminator when read, so strings
 * here carry none in their length. Two functions at the end serve the separate primary selection.
 */
#include "system/tw_clipboard.h"

#include <cstring>
#include <vector>

#include "core/tw_vector.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/global_memory.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/threads.h"
#include "system/tw_system_private.h"
#include "system/tw_ticks.h"

namespace {

// Opens the clipboard unless the caller has it open; closes what it opened.
class ClipboardOpening {
 public:
  // When the caller already has the clipboard open, no attempt to open is made and the destructor
  // leaves it open. opened_ must stay declared before ok_, because members are initialised in
  // declaration order and ok_ reads opened_.
  explicit ClipboardOpening(bool already_open) : opened_(!already_open && clipboard_open()), ok_(already_open || opened_) {}
  ~ClipboardOpening() {
    if (opened_) CloseClipboard();
  }
  // A copy would close the clipboard a second time.
  ClipboardOpening(const ClipboardOpening&) = delete;
  ClipboardOpening& operator=(const ClipboardOpening&) = delete;
  bool ok() const { return ok_; }

 private:
  bool opened_;
  bool ok_;
};

// The terminator a text format carries on the clipboard, in bytes.
int terminator_size(uint32_t format) {
  if (format == CF_TEXT || format == CF_OEMTEXT) return 1;
  if (format == CF_UNICODETEXT) return 2;
  return 0;
}

// This limit also keeps block sizes within int, the type of the string lengths.
constexpr size_t kLargestBlock = 99999999;

// A global block can be larger than the size asked for, so bytes after the terminator are not part
// of the text. Other formats keep their full block size.
void cut_at_terminator(String* out, uint32_t format) {
  if (format == CF_TEXT || format == CF_OEMTEXT)
    out->keep_range(0, static_cast<int>(strnlen(out->data ? out->data : "", out->length)));
  else if (format == CF_UNICODETEXT) {
    // An odd last byte is dropped. With no units the loop ends before it reads through the
    // pointer.
    int units = out->length / 2, n = 0;
    const char16_t* w = out->wdata();
    while (n < units && w[n]) ++n;
    out->keep_range(0, n * 2);
  }
}

bool is_folder(const String& wide) {
  DWORD attributes = GetFileAttributesW(wide.w_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Appends every file under the folder (UTF-16, no final separator) to out,
// recursively; symbolic links to folders are not followed.
void folder_files_add(const String& folder, std::vector<String>* out, int depth) {
  // Folders nested more than 64 levels below the starting folder are passed over without an error.
  if (depth > 64) return;
  String pattern = folder;
  pattern.append_wide(u"\\*");
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.w_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  // Subfolders are collected and visited after the search is closed, so the recursion does not
  // hold one search handle per level. A folder's own files therefore come before those of its
  // subfolders.
  std::vector<String> folders;
  do {
    const char16_t* name = data.cFileName;
    // Without this test the entries "." and ".." would send the recursion back into the same
    // folder or its parent.
    if ((name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0)) continue;
    String path = folder;
    path.append_wchar(u'\\');
    path.append_wide(name);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) folders.push_back(std::move(path));
    } else {
      out->push_back(std::move(path));
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  for (const String& sub : folders) folder_files_add(sub, out, depth + 1);
}

// A cached 0 means not registered yet, so a failed registration is tried again on the next call.
uint32_t format_registered(uint32_t* cache, const char* name) {
  if (!*cache) *cache = clipboard_format_register(name);
  return *cache;
}

// Indexed by format number minus one, for formats 1 (CF_TEXT) to 17 (CF_DIBV5). The order must
// match those numbers.
const char* const kStandardNames[] = {
    "CF_TEXT",    "CF_BITMAP", "CF_METAFILEPICT", "CF_SYLK",        "CF_DIF",         "CF_TIFF",
    "CF_OEMTEXT", "CF_DIB",    "CF_PALETTE",      "CF_PENDATA",     "CF_RIFF",        "CF_WAVE",
    "CF_UNICODETEXT", "CF_ENHMETAFILE", "CF_HDROP", "CF_LOCALE", "CF_DIBV5",
};

}  // namespace

// Another program may hold the clipboard for a moment, so a failed attempt is repeated after about
// 10 ms until 150 ms have passed. The first attempt is made without waiting. A caller that gets
// true must close the clipboard.
bool clipboard_open() {
  uint32_t start = GetTickCount();
  for (;;) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(10);
    if (tick_count_elapsed(start) >= 150) return false;
  }
}

bool clipboard_format_available(uint32_t format) { return format != 0 && IsClipboardFormatAvailable(format); }
bool clipboard_has_files() { return clipboard_format_available(CF_HDROP); }
bool clipboard_has_text() { return clipboard_format_available(CF_TEXT); }

// out is emptied first, so it is empty after any false result. True means the format was there and
// its block could be locked; out can still be empty, for instance for an empty text.
bool clipboard_data_get(String* out, uint32_t format) {
  out->free();
  if (format == 0) return false;
  ClipboardOpening opening(false);
  if (!opening.ok()) return false;
  HANDLE h = GetClipboardData(format);
  if (!h) return false;
  // A bitmap comes as a graphics handle and not as a memory block, so it cannot be locked. The
  // bytes of the handle itself are returned, and clipboard_bitmap_get turns them back into a
  // handle.
  if (format == CF_BITMAP) {
    out->assign(&h, sizeof h);
    return true;
  }
  // This format also comes as a handle without a memory block to copy.
  if (format == CF_ENHMETAFILE) return false;
  const char* p = static_cast<const char*>(GlobalLock(h));
  if (!p) return false;
  size_t size = GlobalSize(h);
  if (size <= kLargestBlock) {
    if (!out->assign_nothrow(p, static_cast<int>(size))) out->free();
  } else if (format == CF_TEXT || format == CF_OEMTEXT) {
    // A text larger than any block the framework takes is read up to its
    // terminator, as far as that lies within the limit.
    out->assign_nothrow(p, static_cast<int>(strnlen(p, kLargestBlock)));
  } else if (format == CF_UNICODETEXT) {
    const char16_t* w = reinterpret_cast<const char16_t*>(p);
    // The limit is in bytes and n counts 2-byte units, hence the division by 2.
    size_t n = 0;
    while (n < kLargestBlock / 2 && w[n]) ++n;
    out->assign_nothrow(p, static_cast<int>(n * 2));
  }
  cut_at_terminator(out, format);
  GlobalUnlock(h);
  return true;
}

// The result of the read is dropped: a missing format and an empty text both give an empty string.
String clipboard_text_get(String* out) {
  clipboard_data_get(out, CF_TEXT);
  return *out;
}

String clipboard_unicode_text_get(String* out) {
  clipboard_data_get(out, CF_UNICODETEXT);
  return *out;
}

String clipboard_utf8_text_get(String* out) {
  String wide;
  clipboard_data_get(&wide, CF_UNICODETEXT);
  int units = wide.length_wide();
  // The first call measures and the second converts. The length is passed explicitly, so no
  // terminator is counted, and an empty text skips the call because a zero length is an error
  // there.
  int bytes = units ? WideCharToMultiByte(CP_UTF8, 0, wide.w_str(), units, nullptr, 0, nullptr, nullptr) : 0;
  out->free();
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide.w_str(), units, out->set_length(bytes), bytes, nullptr, nullptr);
  return *out;
}

String clipboard_dib_get(String* out) {
  clipboard_data_get(out, CF_DIB);
  return *out;
}

String clipboard_dibv5_get(String* out) {
  clipboard_data_get(out, CF_DIBV5);
  return *out;
}

void* clipboard_bitmap_get() {
  String bytes;
  void* handle = nullptr;
  if (!clipboard_data_get(&bytes, CF_BITMAP) || bytes.length != static_cast<int>(sizeof handle)) return nullptr;
  std::memcpy(&handle, bytes.data, sizeof handle);
  return handle;
}

// A block that is not exactly 4 bytes counts as no locale, and the result is 0.
uint32_t clipboard_locale_get() {
  String bytes;
  if (!clipboard_data_get(&bytes, CF_LOCALE) || bytes.length != 4) return 0;
  uint32_t id;
  std::memcpy(&id, bytes.data, 4);
  return id;
}

bool clipboard_files_get(Collection<String>* list, uint32_t flags) {
  String block;
  if (!clipboard_data_get(&block, CF_HDROP)) return false;
  return drop_files_to_list(block, list, flags);
}

void clipboard_formats_enumerate(Collection<uint32_t>* formats) {
  if (!clipboard_open()) return;
  // Each call takes the previous format and returns the next one, with 0 at both ends. The
  // clipboard has to stay open throughout. Found formats are added to what the list already holds.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats->add(f);
  CloseClipboard();
}

String clipboard_format_name_get(String* out, uint32_t format) {
  char name[512];
  out->free();
  // Standard formats have no registered name, so this call fails for them and the table supplies
  // it: format 13 reads entry 12, "CF_UNICODETEXT". Other unnamed numbers leave out empty.
  if (GetClipboardFormatNameA(format, name, sizeof name) > 0)
    out->assign_cstr(name);
  else if (format >= 1 && format <= 17)
    out->assign_cstr(kStandardNames[format - 1]);
  return *out;
}

// The block is allocated and filled before the clipboard is emptied, so a failure up to that point
// leaves the old contents in place.
bool clipboard_data_set(const String& data, uint32_t format, uint32_t flags) {
  if (format == 0) return false;
  ClipboardOpening opening(flags & kClipboardAlreadyOpen);
  if (!opening.ok()) return false;
  // Text formats get room for their terminator, which the memset below fills with zero: "abc"
  // takes 4 bytes as CF_TEXT.
  size_t size = static_cast<size_t>(data.length) + terminator_size(format);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return false;
  char* p = static_cast<char*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return false;
  }
  if (data.length) std::memcpy(p, data.data, data.length);
  std::memset(p + data.length, 0, size - data.length);
  // The block must be unlocked before it is handed over. After a successful SetClipboardData it
  // belongs to the system and must not be freed here.
  GlobalUnlock(block);
  if (!(flags & kClipboardKeep)) EmptyClipboard();
  if (!SetClipboardData(format, block)) {
    // The clipboard did not take the block: it is still ours to free.
    GlobalFree(block);
    return false;
  }
  return true;
}

bool clipboard_text_set(const String& text, uint32_t flags, uint32_t locale) {
  if (locale == 0) return clipboard_data_set(text, CF_TEXT, flags);
  // One opening covers both writes, so no other program can change the clipboard between text and
  // locale.
  ClipboardOpening opening(flags & kClipboardAlreadyOpen);
  if (!opening.ok()) return false;
  bool ok = clipboard_data_set(text, CF_TEXT, flags | kClipboardAlreadyOpen);
  // kClipboardKeep stops the locale write from emptying out the text just stored. The locale is
  // written even if the text failed, and the result is true when both succeeded.
  return clipboard_locale_set(locale, kClipboardKeep | kClipboardAlreadyOpen) && ok;
}

bool clipboard_unicode_text_set(const String& text, uint32_t flags) {
  return clipboard_data_set(text, CF_UNICODETEXT, flags);
}

bool clipboard_utf8_text_set(const String& text, uint32_t flags) {
  String wide;
  // Units are measured first, then the buffer is sized at 2 bytes each. An empty text skips both
  // calls and is still stored, as a terminator alone.
  int units = text.length ? MultiByteToWideChar(CP_UTF8, 0, text.data, text.length, nullptr, 0) : 0;
  if (units > 0) MultiByteToWideChar(CP_UTF8, 0, text.data, text.length, reinterpret_cast<char16_t*>(wide.set_length(units * 2)), units);
  return clipboard_data_set(wide, CF_UNICODETEXT, flags);
}

bool clipboard_dib_set(const String& dib) { return dib.length > 0 && clipboard_data_set(dib, CF_DIB, 0); }

bool clipboard_locale_set(uint32_t locale, uint32_t flags) {
  String bytes;
  bytes.assign(&locale, 4);
  return clipboard_data_set(bytes, CF_LOCALE, flags);
}

// The path must be UTF-16, since the block built from it is marked as wide.
bool clipboard_file_set(const String& path) {
  if (path.is_empty()) return false;
  PointerVector<String> list;
  list.add(path);
  return clipboard_files_set(list);
}

void drop_files_block_build(const Collection<String>& paths, uint32_t non_client, String* out) {
  // The header is 20 bytes: the offset of the names (its own size), a drop point of 0,0, the
  // non-client flag, and 1 for UTF-16 names. drop_files_to_list reads the first and last of these
  // back.
  uint32_t header[5] = {20, 0, 0, non_client, 1};
  out->assign(header, sizeof header);
  CollectionPosition position;
  for (String* p = paths.first_position(position); p; p = paths.next(position)) {
    // An odd last byte is cut off so that the names after it stay on 2-byte boundaries. One path
    // of 4 units makes a block of 20 + 8 + 2 + 2 = 32 bytes.
    out->append(p->data, p->length & ~1);
    out->append_wchar(0);
  }
  // An empty name ends the list.
  out->append_wchar(0);
}

bool clipboard_files_set(const Collection<String>& paths) {
  if (paths.count == 0) return false;
  String block;
  drop_files_block_build(paths, 0, &block);
  return clipboard_data_set(block, CF_HDROP, 0);
}

bool clipboard_empty() {
  if (!clipboard_open()) return false;
  BOOL ok = EmptyClipboard();
  CloseClipboard();
  return ok;
}

uint32_t clipboard_format_register(const char* name) {
  if (!name || !*name) return 0;
  return RegisterClipboardFormatA(name);
}

// Registering a name that another program has used gives the same number, so the spelling must
// match what other programs use. The number is kept after the first success, and the four getters
// below work the same way.
uint32_t clipboard_format_csv_get() {
  static uint32_t format;
  return format_registered(&format, "Csv");
}

uint32_t clipboard_format_html_get() {
  static uint32_t format;
  return format_registered(&format, "HTML Format");
}

uint32_t clipboard_format_rtf_get() {
  static uint32_t format;
  return format_registered(&format, "Rich Text Format");
}

uint32_t clipboard_format_rtf_plain_get() {
  static uint32_t format;
  return format_registered(&format, "Rich Text Format Without Objects");
}

uint32_t clipboard_format_xml_spreadsheet_get() {
  static uint32_t format;
  return format_registered(&format, "XML Spreadsheet");
}

bool clipboard_listener_add(HWND window) {
  typedef BOOL (*AddListener)(HWND);
  // The function is looked up at run time, so the program still starts where it does not exist. In
  // that case the caller gets false and ERROR_CALL_NOT_IMPLEMENTED.
  HMODULE user = GetModuleHandleA("user32.dll");
  AddListener add = user ? reinterpret_cast<AddListener>(GetProcAddress(user, "AddClipboardFormatListener")) : nullptr;
  if (!add) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  return add(window) != FALSE;
}

// Reads the names out of the block first, then adds them to the list, replacing folders with their
// files if asked. Stored names may be narrow or wide, and kDropFilesWide chooses the form of the
// result, so each name is converted when the two differ. The list is not cleared.
bool drop_files_to_list(const String& block, Collection<String>* list, uint32_t flags) {
  if (block.length < 20) return false;
  uint32_t offset, wide;
  std::memcpy(&offset, block.data, 4);
  std::memcpy(&wide, block.data + 16, 4);
  // An offset equal to the length is accepted and gives no names. A larger one would make size
  // negative.
  if (offset > static_cast<uint32_t>(block.length)) return false;
  const char* names = block.data + offset;
  int size = block.length - static_cast<int>(offset);
  // UTF-16 names at an odd offset are read from an aligned copy.
  String aligned;
  if (wide && (reinterpret_cast<uintptr_t>(names) & 1)) {
    aligned.assign_bytes(names, size);
    names = aligned.data;
  }
  std::vector<String> found;
  int i = 0;
  // i counts bytes even for wide names. With "ab" and "c" stored wide, the names start at bytes 0
  // and 6, and the empty name at byte 10 ends the loop. The end of the block also ends a name, so
  // a missing terminator does not cause a read past it.
  while (i < size) {
    String name;
    if (wide) {
      const char16_t* w = reinterpret_cast<const char16_t*>(names);
      int units = size / 2, start = i / 2, end = start;
      while (end < units && w[end]) ++end;
      if (end == start) break;
      if (flags & kDropFilesWide)
        name.assign(w + start, (end - start) * 2);
      else
        name = system_private::path_narrow_text(w + start, end - start);
      i = (end + 1) * 2;
    } else {
      int end = i;
      while (end < size && names[end]) ++end;
      if (end == i) break;
      if (flags & kDropFilesWide)
        name = system_private::path_widen_text(String(names + i, end - i).c_str());
      else
        name.assign(names + i, end - i);
      i = end + 1;
    }
    found.push_back(std::move(name));
  }
  for (String& name : found) {
    if (flags & kDropFilesExpandFolders) {
      String as_wide;
      if (flags & kDropFilesWide)
        as_wide = name;
      else
        as_wide = system_private::path_widen_text(name.c_str());
      if (is_folder(as_wide)) {
        // folder_files_add puts its own separator before each name, so final ones are removed to
        // avoid doubling them.
        while (as_wide.length >= 2 && (as_wide.wdata()[as_wide.length_wide() - 1] == u'\\' ||
                                       as_wide.wdata()[as_wide.length_wide() - 1] == u'/'))
          as_wide.set_length(as_wide.length - 2);
        std::vector<String> files;
        folder_files_add(as_wide, &files, 0);
        for (String& file : files) {
          if (flags & kDropFilesWide) {
            list->add(file);
          } else {
            list->add(system_private::path_narrow_text(file.w_str(), file.length_wide()));
          }
        }
        // The folder itself is not listed, so a folder without files adds nothing.
        continue;
      }
    }
    list->add(name);
  }
  return true;
}

// The text is UTF-16, as w_str and length_wide read it. An empty text sets an empty selection.
void primary_text_set(const String& text) {
  primary_selection_set(text.length ? std::u16string(text.w_str(), static_cast<size_t>(text.length_wide()))
                                    : std::u16string());
}

// out is emptied before the selection is read, so it does not keep old text when the result is
// false.
bool primary_text_get(String* out) {
  std::u16string text;
  out->free();
  if (!primary_selection_get(&text)) return false;
  out->assign_wide(text.c_str());
  return true;
}

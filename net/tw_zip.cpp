/*
 * Writes zip archives through minizip, and also computes CRC-32 values and inflates zlib data held
 * in a string. ZipWriter::open writes straight to its target, while open_wide builds the archive
 * in a temporary file that close() puts in the target's place; both set the archive up in open_at.
 * add_file and add_data work out an entry's name, time and, when a password is set, its CRC, then
 * pass it to entry_write. Without a password minizip deflates the data; with one it is deflated
 * and enciphered here. minizip does its own file access through the file_* callbacks, which keep
 * their state in a ZipFileHandle.
 */
#include "net/tw_zip.h"

#include <minizip/zip.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <cstring>

#include "core/tw_codepage_convert.h"
#include "platform/file.h"
#include "platform/threads.h"
#include "platform/time.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_temp_name.h"
#include "system/tw_ticks.h"

namespace {

constexpr int kZipUtf8 = 65001;
constexpr int kChunk = 8192;

// ---- minizip's file access through the platform's file functions ----

struct ZipFileHandle {
  HANDLE handle;
  // Set by a failed read or write and not reset, so file_error and file_close still report an
  // error that minizip passed over earlier.
  bool failed;
};

// The name is UTF-16: open_at hands zipOpen2_64 a char16_t path as an untyped pointer and minizip
// passes it through unread. CREATE is tested first and empties an existing file; EXISTING opens
// for reading and writing and keeps the content, which appending needs.
voidpf file_open(voidpf, const void* name, int mode) {
  DWORD access = GENERIC_READ, disposition = OPEN_EXISTING;
  if (mode & ZLIB_FILEFUNC_MODE_CREATE) {
    access = GENERIC_READ | GENERIC_WRITE;
    disposition = CREATE_ALWAYS;
  } else if (mode & ZLIB_FILEFUNC_MODE_EXISTING) {
    access = GENERIC_READ | GENERIC_WRITE;
  }
  HANDLE h = CreateFileW(static_cast<const char16_t*>(name), access, FILE_SHARE_READ, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return new ZipFileHandle{h, false};
}

// Fewer bytes than asked for is no failure, since that is how the end of the file shows; minizip
// judges by the returned count.
uLong file_read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* f = static_cast<ZipFileHandle*>(stream);
  DWORD done = 0;
  if (!ReadFile(f->handle, buffer, static_cast<DWORD>(size), &done, nullptr)) f->failed = true;
  return done;
}

uLong file_write(voidpf, voidpf stream, const void* buffer, uLong size) {
  auto* f = static_cast<ZipFileHandle*>(stream);
  DWORD done = 0;
  // Unlike a read, a short write is a failure, because the archive would lack bytes.
  if (!WriteFile(f->handle, buffer, static_cast<DWORD>(size), &done, nullptr) || done != size) f->failed = true;
  return done;
}

ZPOS64_T file_tell(voidpf, voidpf stream) {
  auto* f = static_cast<ZipFileHandle*>(stream);
  LARGE_INTEGER zero{}, position{};
  if (!SetFilePointerEx(f->handle, zero, &position, FILE_CURRENT)) return static_cast<ZPOS64_T>(-1);
  return static_cast<ZPOS64_T>(position.QuadPart);
}

long file_seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* f = static_cast<ZipFileHandle*>(stream);
  DWORD method = origin == ZLIB_FILEFUNC_SEEK_CUR   ? FILE_CURRENT
                 : origin == ZLIB_FILEFUNC_SEEK_END ? FILE_END
                                                    : FILE_BEGIN;
  LARGE_INTEGER distance{};
  // The offset arrives unsigned; the signed cast turns a wrapped negative distance back into a
  // backward move.
  distance.QuadPart = static_cast<int64_t>(offset);
  return SetFilePointerEx(f->handle, distance, nullptr, method) ? 0 : -1;
}

int file_close(voidpf, voidpf stream) {
  auto* f = static_cast<ZipFileHandle*>(stream);
  // An earlier failed transfer makes the close fail too, even when the handle itself closes well.
  // The record is freed in both cases, so the stream must not be used afterwards.
  int result = CloseHandle(f->handle) && !f->failed ? 0 : -1;
  delete f;
  return result;
}

int file_error(voidpf, voidpf stream) { return static_cast<ZipFileHandle*>(stream)->failed ? 1 : 0; }

zlib_filefunc64_def file_functions() {
  zlib_filefunc64_def d{};
  d.zopen64_file = file_open;
  d.zread_file = file_read;
  d.zwrite_file = file_write;
  d.ztell64_file = file_tell;
  d.zseek64_file = file_seek;
  d.zclose_file = file_close;
  d.zerror_file = file_error;
  return d;
}

// ---- Paths ----

// An 8-bit path ("|" and UTF-8, else code page 1252) as UTF-16.
String path_wide(const String& path) {
  String wide;
  if (path.length > 0 && path.data[0] == '|')
    multibyte_to_wide(path.c_str() + 1, path.length - 1, &wide, kZipUtf8);
  else
    multibyte_to_wide(path.c_str(), path.length, &wide, 1252);
  return wide;
}

bool is_separator(char16_t c) { return c == u'/' || c == u'\\'; }

String path_absolute(const String& wide) {
  // GetFullPathNameW returns the size it needs when the buffer is too small, so a result of 4096
  // or more means nothing usable was written and the path is kept as given.
  char16_t buffer[4096];
  DWORD n = GetFullPathNameW(wide.w_str(), 4096, buffer, nullptr);
  String out;
  if (n > 0 && n < 4096)
    out.assign_wide(buffer, static_cast<int>(n));
  else
    out = wide;
  return out;
}

// The folder part of a UTF-16 path, without the last separator.
String path_folder(const String& wide) {
  // For "C:\out\a.zip" the first loop stops after "C:\out\" and the second drops the separator.
  // The bound n > 1 keeps a lone root, so "/a.zip" gives "/". A path without a separator gives an
  // empty string.
  int n = wide.length_wide();
  const char16_t* p = wide.w_str();
  while (n > 0 && !is_separator(p[n - 1])) --n;
  while (n > 1 && is_separator(p[n - 1])) --n;
  String out;
  out.assign_wide(p, n);
  return out;
}

String path_name(const String& wide) {
  int n = wide.length_wide();
  const char16_t* p = wide.w_str();
  int start = n;
  while (start > 0 && !is_separator(p[start - 1])) --start;
  String out;
  out.assign_wide(p + start, n - start);
  return out;
}

String utf8_of(const String& wide) {
  String out;
  // A failed conversion leaves an empty string, not a partial name.
  if (!wide_to_multibyte(wide.w_str(), wide.length_wide(), &out, kZipUtf8, nullptr, 0)) out.clear_keep_buffer();
  return out;
}

void zip_time_from(const SYSTEMTIME& st, zip_fileinfo* info) {
  info->tmz_date.tm_sec = st.wSecond;
  info->tmz_date.tm_min = st.wMinute;
  info->tmz_date.tm_hour = st.wHour;
  info->tmz_date.tm_mday = st.wDay;
  // minizip counts months from 0, so March goes in as 2; the test keeps a zeroed time from giving
  // month -1. The year goes in complete, such as 2024.
  info->tmz_date.tm_mon = st.wMonth > 0 ? st.wMonth - 1 : 0;
  info->tmz_date.tm_year = st.wYear;
}

// The traditional zip cipher, done here: the minizip build of the system
// writes enciphered entries that no reader accepts. The entries are
// deflated here, enciphered and handed to minizip as raw data.
class ZipCipher {
 public:
  // The password is fed through the keys once, before the first byte is enciphered. The state then
  // moves with each byte, so an object serves one entry and must see its bytes once and in file
  // order.
  explicit ZipCipher(const String& password) : table_(get_crc_table()) {
    for (int i = 0; i < password.length; ++i) update(static_cast<uint8_t>(password.data[i]));
  }
  uint8_t encode(uint8_t c) {
    // With 16 bits kept, the product is at most 65535 * 65534, which still fits 32 bits.
    uint32_t t = (keys_[2] & 0xFFFF) | 2;
    uint8_t out = static_cast<uint8_t>(c ^ ((t * (t ^ 1)) >> 8));
    // The keys advance with the plain byte, not the enciphered one; a reader recovers the same
    // byte and so stays in step.
    update(c);
    return out;
  }
  void encode_all(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = encode(p[i]);
  }

 private:
  // One table step of CRC-32 without the inversions that zlib's crc32() does before and after, so
  // that function can't stand in for it.
  uint32_t crc_step(uint32_t crc, uint8_t c) const {
    return static_cast<uint32_t>(table_[(crc ^ c) & 0xFF]) ^ (crc >> 8);
  }
  // Each key takes in the new value of the one before it, so the order of the three lines is part
  // of the cipher, as is the 32-bit wrap-around of the multiplication.
  void update(uint8_t c) {
    keys_[0] = crc_step(keys_[0], c);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = crc_step(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
  }
  const z_crc_t* table_;
  uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

}  // namespace

bool ZipWriter::open(const String& path, const String& base, uint32_t flags) {
  // An archive still open is finished first; a caller that needs to know how that went calls
  // close() itself.
  close();
  if (path.length == 0) return false;
  return open_at(path_wide(path), base.length ? path_wide(base) : String(), flags);
}

bool ZipWriter::open_at(const String& wide_path, const String& wide_base, uint32_t flags) {
  String absolute = path_absolute(wide_path);
  // Appending needs an existing file; without one the flag is ignored and a new archive is
  // created. APPEND_STATUS_CREATEAFTER starts an archive behind the bytes already there.
  bool append = (flags & kZipAppend) && GetFileAttributesW(absolute.w_str()) != INVALID_FILE_ATTRIBUTES;
  zlib_filefunc64_def functions = file_functions();
  archive =
      zipOpen2_64(absolute.w_str(), append ? APPEND_STATUS_CREATEAFTER : APPEND_STATUS_CREATE, nullptr, &functions);
  if (!archive) return false;
  entry_count = 0;
  total_bytes = 0;
  base_folder = wide_base.length ? path_absolute(wide_base) : path_folder(absolute);
  // add_file expects a separator right after the base folder's last character, so trailing ones
  // go. The length counts bytes, two per character: "C:\data\" shrinks from 16 to 14.
  while (base_folder.length_wide() > 1 && is_separator(base_folder.w_str()[base_folder.length_wide() - 1]))
    base_folder.set_length(base_folder.length - 2);
  return true;
}

bool ZipWriter::open_wide(const char16_t* path, const char16_t* base, uint32_t flags) {
  close();
  if (!path || !*path) return false;
  String final_wide;
  final_wide.assign_wide(path);
  final_wide = path_absolute(final_wide);
  String temp;
  String folder = path_folder(final_wide);
  // The temporary file is named in the target's own folder, and an existing target stays untouched
  // until close() replaces it.
  if (!temp_file_name_w(&temp, folder.w_str(), u"zip", kTempNameNoOtherFolder)) return false;
  String base_wide;
  if (base && *base) base_wide.assign_wide(base);
  // kZipAppend is masked off: the temporary file begins as a new archive, and entries of an
  // existing target are not carried over.
  if (!open_at(temp, base_wide.length ? base_wide : folder, flags & ~kZipAppend)) {
    DeleteFileW(temp.w_str());
    return false;
  }
  // Set only after success, because close() takes a non-empty final_path as the order to replace
  // the target.
  temp_path = temp;
  final_path = final_wide;
  return true;
}

// The data comes from bytes when that is not null, otherwise from file, read from its current
// position to the end. crc matters only with a password, and must then be the CRC-32 of the plain
// data.
bool ZipWriter::entry_write(const char* utf8_name, const void* info_record, uint32_t attributes, uint32_t crc,
                            const String* bytes, void* file) {
  zip_fileinfo info = *static_cast<const zip_fileinfo*>(info_record);
  info.external_fa = attributes;
  bool cipher = password.length > 0;
  // Deflated, version made by 3.6, the name flagged as UTF-8; enciphered
  // entries are deflated here and written raw (flag 1: enciphered).
  if (zipOpenNewFileInZip4_64(archive, utf8_name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level,
                              cipher ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 36, cipher ? 0x801 : 0x800,
                              0) != ZIP_OK)
    return false;
  // Counts entries begun, so one whose data fails later is included.
  ++entry_count;
  bool ok = true;
  int64_t plain_size = 0;
  z_stream z{};
  ZipCipher keys(password);
  if (cipher) {
    // Negative window bits give raw deflate data without zlib's header and trailer, as zip entries
    // hold it.
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      zipCloseFileInZipRaw64(archive, 0, 0);
      return false;
    }
    // The header: ten random bytes and the CRC's two high bytes.
    uint8_t head[12];
    if (RAND_bytes(head, 10) != 1) ok = false;
    // For a CRC of 0x12345678 these are 0x34 and 0x12. A reader deciphers the header and compares
    // its end with the CRC to detect a wrong password, which is why the CRC must be known before
    // any data is written. The header goes through the same keys as the data, and ahead of it.
    head[10] = static_cast<uint8_t>(crc >> 16);
    head[11] = static_cast<uint8_t>(crc >> 24);
    keys.encode_all(head, sizeof head);
    if (ok) ok = zipWriteInFileInZip(archive, head, sizeof head) == ZIP_OK;
  }
  char packed[kChunk];
  // Hands on one piece of plain data. With a password, deflate may hold output back, so a piece
  // can yield nothing or several buffers, each enciphered once in the order it is written.
  auto put = [&](const char* data, unsigned n, bool last) {
    if (!cipher) return zipWriteInFileInZip(archive, data, n) == ZIP_OK;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = n;
    for (;;) {
      z.next_out = reinterpret_cast<Bytef*>(packed);
      z.avail_out = kChunk;
      int r = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      // Z_BUF_ERROR is let through: it comes when the previous round filled the buffer exactly and
      // nothing is left, and the empty buffer then ends the loop.
      if (r == Z_STREAM_ERROR) return false;
      unsigned have = kChunk - z.avail_out;
      keys.encode_all(reinterpret_cast<uint8_t*>(packed), have);
      if (have && zipWriteInFileInZip(archive, packed, have) != ZIP_OK) return false;
      // Free room in the buffer means deflate has used up this piece; the last call must go on
      // until the stream's end marker is out.
      if (last ? r == Z_STREAM_END : z.avail_out != 0) return true;
    }
  };
  if (bytes) {
    plain_size = bytes->length;
    for (int at = 0; ok && at < bytes->length; at += kChunk) {
      int n = bytes->length - at < kChunk ? bytes->length - at : kChunk;
      ok = put(bytes->c_str() + at, static_cast<unsigned>(n), false);
    }
  } else {
    HANDLE h = static_cast<HANDLE>(file);
    char buffer[kChunk];
    while (ok) {
      DWORD n = 0;
      if (!ReadFile(h, buffer, kChunk, &n, nullptr)) {
        ok = false;
        break;
      }
      if (n == 0) break;
      plain_size += n;
      ok = put(buffer, n, false);
    }
  }
  total_bytes += plain_size;
  if (cipher) {
    // The empty last piece flushes what deflate still holds; without it the entry would be cut
    // off.
    if (ok) ok = put("", 0, true);
    deflateEnd(&z);
    // minizip saw only enciphered bytes here, so it has to be told the plain size and CRC that it
    // otherwise works out itself. The entry is closed after a failure too.
    if (zipCloseFileInZipRaw64(archive, static_cast<ZPOS64_T>(plain_size), crc) != ZIP_OK) ok = false;
  } else if (zipCloseFileInZip(archive) != ZIP_OK) {
    ok = false;
  }
  return ok;
}

// With base "C:\data", the path "sub\a.txt" is stored as "sub/a.txt", or as "a.txt" with
// kZipNameOnly. A name of "docs" is taken as a folder and gives "docs/a.txt"; with kZipNameAsGiven
// it is the whole entry name.
bool ZipWriter::add_file(const String& path, uint32_t flags, const String& name) {
  if (!archive) return false;
  String wide_path = (flags & kZipWidePaths) ? path : path_wide(path);
  String wide_name = (flags & kZipWidePaths) ? name : path_wide(name);
  // A relative path is taken against the base folder.
  const char16_t* w = wide_path.w_str();
  bool absolute = is_separator(w[0]) || (wide_path.length_wide() >= 2 && w[1] == u':');
  if (wide_path.length_wide() > 0 && !absolute) {
    String joined(base_folder);
    joined.append_wide(u"\\");
    joined.append_string(wide_path);
    wide_path = joined;
  }
  // Resolves "." and ".." as was done for the base folder, so that the two can be compared as text
  // below.
  wide_path = path_absolute(wide_path);

  String entry;
  if (wide_name.length == 0) {
    // The length test comes first, so the comparison and p[base_n] stay inside the path. The
    // separator test keeps "C:\database\x" from counting as inside "C:\data". Letter case must
    // match; a path outside the base keeps its full form.
    int base_n = base_folder.length_wide();
    const char16_t* p = wide_path.w_str();
    if (flags & kZipNameOnly) {
      entry = path_name(wide_path);
    } else if (base_n > 0 && wide_path.length_wide() > base_n && std::memcmp(p, base_folder.w_str(), base_n * 2) == 0 &&
               is_separator(p[base_n])) {
      entry.assign_wide(p + base_n + 1);
    } else {
      entry = wide_path;
    }
  } else if (flags & kZipNameAsGiven) {
    entry = wide_name;
  } else {
    entry = wide_name;
    if (!is_separator(entry.w_str()[entry.length_wide() - 1])) entry.append_wide(u"/");
    entry.append_string(path_name(wide_path));
  }
  // A path on a drive names its first folder after the drive ("drive C").
  if (entry.length_wide() >= 2 && entry.w_str()[1] == u':') {
    // "D:\x\b.txt" becomes "drive D\x\b.txt" here and "drive D/x/b.txt" after the loop below.
    String named;
    named.assign_wide(u"drive ");
    named.append_wide(entry.w_str(), 1);
    named.append_wide(entry.w_str() + 2);
    entry = named;
  }
  // Entry names use "/" and never begin with one.
  for (int i = 0; i < entry.length_wide(); ++i)
    if (entry.wdata()[i] == u'\\') entry.wdata()[i] = u'/';
  while (entry.length_wide() > 0 && entry.w_str()[0] == u'/') entry.remove_left_wide(1);
  String utf8 = utf8_of(entry);

  // Sharing is for reading only: with a password the file is read twice, and both passes must see
  // the same bytes or the CRC would not fit the data.
  HANDLE h = CreateFileW(wide_path.w_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // If the file's time can't be read, the fields stay zero and the entry is still written.
  zip_fileinfo info{};
  FILETIME written{}, local{};
  SYSTEMTIME st{};
  if (GetFileTime(h, nullptr, nullptr, &written) && FileTimeToLocalFileTime(&written, &local) &&
      FileTimeToSystemTime(&local, &st))
    zip_time_from(st, &info);
  DWORD attributes = GetFileAttributesW(wide_path.w_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) attributes = 0;
  uint32_t crc = 0;
  if (password.length) {
    // The cipher needs the entry's CRC-32 before the data.
    uLong running = crc32(0, nullptr, 0);
    char buffer[kChunk];
    for (;;) {
      DWORD n = 0;
      if (!ReadFile(h, buffer, kChunk, &n, nullptr)) {
        CloseHandle(h);
        return false;
      }
      if (n == 0) break;
      running = crc32(running, reinterpret_cast<const Bytef*>(buffer), n);
    }
    crc = static_cast<uint32_t>(running);
    LARGE_INTEGER zero{};
    // entry_write reads from the handle's current position, which the CRC pass has left at the
    // end.
    if (!SetFilePointerEx(h, zero, nullptr, FILE_BEGIN)) {
      CloseHandle(h);
      return false;
    }
  }
  bool ok = entry_write(utf8.c_str(), &info, attributes, crc, nullptr, h);
  CloseHandle(h);
  return ok;
}

// The name is stored as given, without the base folder or the change of "\" to "/" that add_file
// does; null becomes an empty name. The entry carries the current local time and no attributes.
bool ZipWriter::add_data(const String& bytes, const char16_t* name) {
  if (!archive) return false;
  String wide;
  wide.assign_wide(name ? name : u"");
  String utf8 = utf8_of(wide);
  zip_fileinfo info{};
  SYSTEMTIME st{};
  GetLocalTime(&st);
  zip_time_from(st, &info);
  uint32_t crc = 0;
  if (password.length) crc32_bytes(bytes.c_str(), bytes.length, &crc);
  return entry_write(utf8.c_str(), &info, 0, crc, &bytes, nullptr);
}

// True when nothing is open, so repeated calls do no harm. Once an archive was open, the writer is
// closed afterwards even if this fails.
bool ZipWriter::close() {
  if (!archive) return true;
  bool ok = zipClose(archive, nullptr) == ZIP_OK;
  archive = nullptr;
  base_folder.free();
  // Only open_wide sets final_path. If finishing the archive fails, the target is left alone and
  // just the temporary file is deleted.
  if (final_path.length) {
    if (ok) {
      String message;
      ok = file_replace_w(final_path.w_str(), temp_path.w_str(), &message, 0);
    }
    if (!ok) {
      // Deleting the temporary file may change the last error, so the one from the failure is kept
      // for the caller.
      DWORD error = GetLastError();
      DeleteFileW(temp_path.w_str());
      SetLastError(error);
    }
    temp_path.free();
    final_path.free();
  }
  return ok;
}

// *crc is written only on success; an empty file succeeds with 0.
bool crc32_file(const String& path, uint32_t* crc) {
  String wide = path_wide(path);
  HANDLE h =
      CreateFileW(wide.w_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  uLong running = crc32(0, nullptr, 0);
  static constexpr DWORD kFileChunk = 32768;
  String buffer;
  char* data = buffer.set_length(kFileChunk);
  bool ok = true;
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h, data, kFileChunk, &n, nullptr)) {
      ok = false;
      break;
    }
    if (n == 0) break;
    running = crc32(running, reinterpret_cast<const Bytef*>(data), n);
  }
  CloseHandle(h);
  if (ok) *crc = static_cast<uint32_t>(running);
  return ok;
}

void crc32_bytes(const void* bytes, int64_t length, uint32_t* crc) {
  uLong running = crc32(0, nullptr, 0);
  const Bytef* p = static_cast<const Bytef*>(bytes);
  while (length > 0) {
    // zlib takes a 32-bit count, so longer data goes in pieces of at most 1 GiB: 2.5 GiB takes
    // three rounds of 1, 1 and 0.5. A length of 0 never touches the pointer and gives 0.
    uInt n = length > 0x40000000 ? 0x40000000u : static_cast<uInt>(length);
    running = crc32(running, p, n);
    p += n;
    length -= n;
  }
  *crc = static_cast<uint32_t>(running);
}

// Replaces the string with its inflated content, or leaves it unchanged and returns false. An
// empty string counts as done, and bytes after the end of the stream are dropped.
bool zlib_inflate_string(String* s, InflateProgress progress, void* user) {
  if (s->length == 0) return true;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  String out;
  // A first guess at the size, computed in 64 bits so that tripling can't overflow: 1000000 bytes
  // reserve 3001024. The output still grows when that is too little.
  int64_t reserve = static_cast<int64_t>(s->length) * 3 + 1024;
  out.reserve(reserve > 0x3FFF0000 ? 0x3FFF0000 : static_cast<int>(reserve));
  constexpr int kStep = 16384;
  bool ok = true, ended = false;
  uint32_t last_report = GetTickCount();
  int consumed = 0;
  while (ok && !ended && consumed < s->length) {
    int chunk = s->length - consumed < kStep ? s->length - consumed : kStep;
    z.next_in = reinterpret_cast<Bytef*>(s->data + consumed);
    z.avail_in = static_cast<uInt>(chunk);
    while (z.avail_in > 0) {
      int before = out.length;
      // Keeps the output at or below 0x3FFF0000 bytes, so a small input that inflates enormously
      // fails instead of overflowing the int length.
      if (before > 0x3FFF0000 - kStep) {
        ok = false;
        break;
      }
      char* p = out.extend_nothrow(kStep);
      if (!p) {
        ok = false;
        break;
      }
      z.next_out = reinterpret_cast<Bytef*>(p);
      z.avail_out = kStep;
      int r = inflate(&z, Z_NO_FLUSH);
      // The string was extended by a full step; this cuts it back to what inflate wrote. With
      // 16384 bytes before and 6384 left free, the length becomes 26384.
      out.set_length(before + (kStep - static_cast<int>(z.avail_out)));
      if (r == Z_STREAM_END) {
        ended = true;
        break;
      }
      // Damaged data, a missing dictionary or a lack of memory end the work.
      if (r != Z_OK && r != Z_BUF_ERROR) {
        ok = false;
        break;
      }
      // With output room left, this result means inflate can't go on with the input it has; with
      // none left, the next round offers more room.
      if (r == Z_BUF_ERROR && z.avail_out != 0) break;
    }
    consumed += chunk - static_cast<int>(z.avail_in);
    if (ok && !ended && z.avail_in > 0) ok = false;  // no progress on input
    if (ok && progress && tick_count_elapsed(last_report) >= 201) {
      last_report = GetTickCount();
      // Called between input chunks, at least 201 ms apart. The output size is passed in bits, and
      // a true result cancels the work, which then fails like damaged data.
      if (progress(consumed, s->length, static_cast<int64_t>(out.length) * 8, user)) ok = false;
    }
  }
  inflateEnd(&z);
  // A stream that stops before its end is damaged too.
  if (!ok || !ended) return false;
  *s = std::move(out);
  return true;
}

const char* zlib_version_text(int32_t* stream_size) {
  // The structure size is the one this code was compiled with, while zlibVersion() tells the
  // library in use at run time.
  if (stream_size) *stream_size = static_cast<int32_t>(sizeof(z_stream));
  return zlibVersion();
}

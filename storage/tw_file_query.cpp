/*
 * Answers questions about files, folders and drives with direct Win32 calls, without opening a
 * file. The path String forms widen their path and pass it on to the UTF-16 form, where the test
 * is made. Attribute changes and the file existence test rest on one reader that turns failure
 * into -1. The drive functions share one lookup of the drive's type. Nothing is cached, so an
 * answer can be out of date as soon as it is given.
 */
#include "storage/tw_file_query.h"

#include <climits>

#include "platform/file.h"
#include "storage/tw_path.h"

namespace {

// A path String's UTF-16 form; false for an empty path.
bool query_wide_of(const String& path, String* out) {
  if (path.is_empty()) return false;
  return path_to_wide(path, out, 0);
}

}  // namespace

int file_attributes_get_w(const char16_t* path) {
  if (!path || !*path) return -1;
  DWORD attributes = GetFileAttributesW(path);
  // INVALID_FILE_ATTRIBUTES is 0xFFFFFFFF, the same bits as -1. Callers have to rule out -1 before
  // they test a bit, since it has all bits set.
  return attributes == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<int>(attributes);
}

int file_attributes_get(const String& path) {
  String wide;
  if (!query_wide_of(path, &wide)) return -1;
  return file_attributes_get_w(wide.w_str());
}

bool file_attributes_set_w(const char16_t* path, uint32_t attributes) {
  if (path_is_blank_w(path)) {
    // No Win32 call is made on this path, so the reason for GetLastError is set here.
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return SetFileAttributesW(path, attributes) != 0;
}

bool file_attributes_change_w(const char16_t* path, uint32_t value, uint32_t mask) {
  int old = file_attributes_get_w(path);
  if (old == -1) return false;
  // Bits inside mask come from value, the others from the file: old 0x21, value 0 and mask 0x01
  // give 0x20, so read-only goes and archive stays.
  uint32_t now = (value & mask) | (static_cast<uint32_t>(old) & ~mask);
  if (now == static_cast<uint32_t>(old)) return true;
  return file_attributes_set_w(path, now);
}

bool file_attributes_change(const String& path, uint32_t value, uint32_t mask) {
  String wide;
  if (!query_wide_of(path, &wide)) return false;
  return file_attributes_change_w(wide.w_str(), value, mask);
}

bool file_attribute_flag_set_w(const char16_t* path, uint32_t mask, bool on) {
  return file_attributes_change_w(path, on ? mask : 0, mask);
}

bool file_attribute_flag_set(const String& path, uint32_t mask, bool on) {
  return file_attributes_change(path, on ? mask : 0, mask);
}

bool file_read_only_set_w(const char16_t* path, bool on) {
  return file_attribute_flag_set_w(path, FILE_ATTRIBUTE_READONLY, on);
}

bool file_read_only_set(const String& path, bool on) {
  return file_attribute_flag_set(path, FILE_ATTRIBUTE_READONLY, on);
}

bool file_is_read_only_w(const char16_t* path) {
  int attributes = file_attributes_get_w(path);
  return attributes != -1 && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool file_is_read_only(const String& path) {
  String wide;
  return query_wide_of(path, &wide) && file_is_read_only_w(wide.w_str());
}

bool file_exists_w(const char16_t* path) {
  int attributes = file_attributes_get_w(path);
  return attributes != -1 && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool file_exists(const String& path) {
  String wide;
  return query_wide_of(path, &wide) && file_exists_w(wide.w_str());
}

int64_t file_size_w(const char16_t* path) {
  if (!path || !*path) return -1;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. High 1
  // and low 5 give 4294967301.
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int64_t file_size(const String& path) {
  String wide;
  if (!query_wide_of(path, &wide)) return -1;
  return file_size_w(wide.w_str());
}

int file_size32(const String& path) {
  int64_t size = file_size(path);
  // Only the upper side is cut; the -1 for a missing file passes through.
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

// The folder's own entry answers the question; the process's current
// folder is never changed, so other threads' relative paths stay safe. A
// folder whose entry may not be read (access denied) counts as existing.
bool folder_exists_w(const char16_t* path) {
  if (path_is_blank_w(path)) return false;
  DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_ACCESS_DENIED;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool folder_exists(const String& path) {
  String wide;
  return query_wide_of(path, &wide) && folder_exists_w(wide.w_str());
}

// Looks for the first entry other than "." and "..". A search that cannot start also gives true,
// so true does not prove that the folder exists.
bool folder_is_empty_w(const char16_t* path) {
  if (!path || !*path) return true;
  String pattern;
  pattern.assign_wide(path);
  path_append_w(&pattern, u"*.*");
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(pattern.w_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return true;
  bool empty = true;
  do {
    const char16_t* name = data.cFileName;
    bool dots = name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
    if (!dots) {
      empty = false;
      break;
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return empty;
}

// Grows the buffer until the folder fits. The call returns the length without the final zero on
// success, else the size needed with it: a folder of 150 characters gives 151 for the first size
// of 99, then 150. It is a loop because another thread may switch to a longer folder in between.
// Lengths are doubled because set_length counts bytes.
void current_folder_get_w(String* out) {
  DWORD size = 99;
  for (;;) {
    char16_t* buffer = reinterpret_cast<char16_t*>(out->set_length(static_cast<int>(size) * 2));
    DWORD n = GetCurrentDirectoryW(size, buffer);
    if (n == 0) {
      out->set_length(0);
      return;
    }
    if (n < size) {
      out->set_length(static_cast<int>(n) * 2);
      return;
    }
    size = n;
  }
}

void current_folder_get(String* out) {
  String wide;
  current_folder_get_w(&wide);
  path_from_wide(wide, out, -1);
}

bool current_folder_set_w(const char16_t* path) {
  if (path_is_blank_w(path)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return SetCurrentDirectoryW(path) != 0;
}

bool current_folder_set(const String& path) {
  String wide;
  if (!query_wide_of(path, &wide)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return current_folder_set_w(wide.w_str());
}

bool drive_letter_is_valid(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

namespace {

UINT drive_type_of(int letter) {
  if (!drive_letter_is_valid(letter)) return DRIVE_NO_ROOT_DIR;
  char root[4] = {static_cast<char>(letter), ':', '\\', 0};
  return GetDriveTypeA(root);
}

}  // namespace

bool drive_exists(const char* letter) {
  return letter && drive_type_of(static_cast<unsigned char>(letter[0])) != DRIVE_NO_ROOT_DIR;
}

bool drive_exists_w(char16_t letter) { return letter < 0x80 && drive_type_of(letter) != DRIVE_NO_ROOT_DIR; }

int drive_type_bits(const char* letter) {
  if (!letter) return 0;
  switch (drive_type_of(static_cast<unsigned char>(letter[0]))) {
    case DRIVE_REMOVABLE: return kDriveExists | kDriveRemovable;
    case DRIVE_FIXED: return kDriveExists | kDriveFixed;
    case DRIVE_REMOTE: return kDriveExists | kDriveNetwork;
    case DRIVE_CDROM: return kDriveExists | kDriveCdRom;
    case DRIVE_RAMDISK: return kDriveExists | kDriveRamDisk;
    // DRIVE_UNKNOWN lands here too, so 0 can come back for a letter that drive_exists accepts.
    default: return 0;
  }
}

void drives_enumerate(void (*callback)(char letter, void* user), int mask, void* user) {
  if (!callback) return;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    char text[2] = {letter, 0};
    // A drive has one kind bit, so kDriveExists | kDriveFixed (3) picks fixed drives, fixed with
    // removable (6) picks none, and 0 calls back for all 26 letters.
    if ((drive_type_bits(text) & mask) == mask) callback(letter, user);
  }
}

/*
 * Hands out temporary file names by creating the file itself, so that finding a free name and
 * taking it are one step. temp_file_name_w repeats name_create with fresh random numbers until one
 * succeeds, and the 8-bit forms convert their arguments and result around it.
 * temp_file_path_is_generated_w checks the same pattern from the other side, so a change to the
 * prefix, the digits or the separator in name_create must be made there too.
 */
#include "storage/tw_temp_name.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/file.h"
#include "storage/tw_file_ops.h"
#include "storage/tw_path.h"
#include "system/tw_system_folders.h"

namespace {

constexpr int kAttempts = 400;
// Attempts 0 to 199 use the requested folder and 200 to 399 the temporary folder; with
// kTempNameNoOtherFolder all 400 stay in the first.
constexpr int kAttemptsBeforeTempFolder = 200;

// 64 bits from the system's secure random source.
bool secure_random64(uint64_t* out) {
  unsigned char* p = reinterpret_cast<unsigned char*>(out);
  size_t done = 0;
  while (done < sizeof *out) {
    // getrandom may deliver fewer bytes than asked for: after 5 of the 8, the next round asks for
    // the other 3. An interrupted call is simply repeated.
    ssize_t n = getrandom(p + done, sizeof *out - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Creates folder\TWT<random>.<extension> as a new file private to the
// user; false when the name is taken or the file cannot be made.
bool name_create(const String& folder, const String& extension, String* out) {
  uint64_t number;
  if (!secure_random64(&number)) return false;
  char name[32];
  // The number is padded to 16 digits, so 0x2A gives "TWT000000000000002A."; with the ending zero
  // the text takes 21 of the 32 bytes.
  std::snprintf(name, sizeof name, "TWT%016llX.", static_cast<unsigned long long>(number));
  String path = folder;
  String wide_name;
  for (const char* c = name; *c; ++c) wide_name.append_wchar(static_cast<char16_t>(*c));
  wide_name.append_string(extension);
  path_append_w(&path, wide_name.w_str());
  SECURITY_ATTRIBUTES security = {sizeof(SECURITY_ATTRIBUTES), platform_private_security_descriptor(), 0};
  // CREATE_NEW fails when the name exists, so an existing file is never opened or emptied; the
  // caller just tries another number.
  HANDLE file =
      CreateFileW(path.w_str(), GENERIC_READ | GENERIC_WRITE, 0, &security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || file == nullptr) return false;
  // The empty file stays behind after the close and keeps the name taken.
  CloseHandle(file);
  String::swap(*out, path);
  return true;
}

}  // namespace

bool temp_file_name_w(String* out, const char16_t* folder, const char16_t* extension, uint32_t flags) {
  out->set_length(0);
  String where;
  if (folder && *folder) {
    where.assign_wide(folder);
    // A folder that cannot be created ends the call at once, without moving on to the temporary
    // folder.
    if (!folder_create_w(where.w_str())) return false;
  } else {
    where = temp_folder_get_w();
  }
  String ext;
  if (extension && *extension == u'.') ++extension;
  if (extension && *extension)
    ext.assign_wide(extension);
  else
    ext.assign_wide(u"tmp");

  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt == kAttemptsBeforeTempFolder && !(flags & kTempNameNoOtherFolder)) where = temp_folder_get_w();
    if (name_create(where, ext, out)) return true;
  }
  out->set_length(0);
  return false;
}

bool temp_file_path_is_generated_w(const char16_t* path, int n, const char16_t* extension) {
  if (!path || n <= 0) return false;
  if (extension && *extension == u'.') ++extension;
  if (!extension || !*extension) extension = u"tmp";
  String folder = temp_folder_get_w();
  // length counts bytes, and a UTF-16 unit has two.
  const int folder_units = folder.length / 2;
  const char16_t* f = folder.w_str();
  // The length is tested before the comparison, which would otherwise read past the end of a short
  // path.
  if (folder_units == 0 || n <= folder_units || std::char_traits<char16_t>::compare(path, f, folder_units) != 0)
    return false;
  int at = folder_units;
  // The folder may already end in a separator; if not, the path must have a backslash at this
  // place.
  if (f[folder_units - 1] != u'\\' && f[folder_units - 1] != u':') {
    if (path[at] != u'\\') return false;
    ++at;
  }
  static constexpr char16_t kPrefix[] = u"TWT";
  for (int i = 0; i < 3; ++i, ++at)
    if (at >= n || path[at] != kPrefix[i]) return false;
  for (int i = 0; i < 16; ++i, ++at) {
    if (at >= n) return false;
    char16_t c = path[at];
    // Lower-case digits are refused because name_create writes upper-case ones.
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) return false;
  }
  if (at >= n || path[at++] != u'.') return false;
  for (const char16_t* e = extension; *e; ++e, ++at)
    if (at >= n || path[at] != *e) return false;
  // The path must end with the extension: "tmp" followed by more characters is refused.
  return at == n;
}

bool temp_file_name(String* out, const String& folder, const String& extension, uint32_t flags) {
  String wide_folder, wide_ext, wide;
  if (!folder.is_empty()) path_to_wide(folder, &wide_folder, 0);
  if (!extension.is_empty()) path_to_wide(extension, &wide_ext, 0);
  // Empty arguments are passed on as null, which selects the temporary folder and "tmp".
  bool ok = temp_file_name_w(&wide, wide_folder.is_empty() ? nullptr : wide_folder.w_str(),
                             wide_ext.is_empty() ? nullptr : wide_ext.w_str(), flags);
  if (ok)
    path_from_wide(wide, out, 0);
  else
    out->set_length(0);
  return ok;
}

bool temp_file_name_ext(String* out, const String& extension, uint32_t flags) {
  return temp_file_name(out, String(), extension, flags);
}

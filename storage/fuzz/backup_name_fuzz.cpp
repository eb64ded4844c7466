// Backup file names as a backups folder holds them: any name is either
// refused or decoded to a path, and a decoded path makes a base name that
// decodes to that same path again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/fuzz/fuzz_input.h"
#include "storage/tw_backup.h"

namespace {

bool backup_fuzz_same(const String& a, const String& b) {
  return a.length == b.length && (a.length == 0 || std::memcmp(a.data, b.data, a.length) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  // Hex digits as a listing shows them, or any UTF-16 text.
  const bool as_text = input.byte() & 1;
  const std::string bytes = input.rest();
  String name = as_text ? fuzz_wide(bytes) : String();
  if (!as_text) {
    for (char c : bytes) name.append_wchar(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }
  const String original = name;
  if (!backup_name_decode(&name)) {
    if (!backup_fuzz_same(name, original)) std::abort();
    return 0;
  }
  String again;
  if (!backup_name_make(name.w_str(), &again)) return 0;
  if (again.length_wide() > kBackupNameMax || !backup_name_decode(&again)) std::abort();
  if (!backup_fuzz_same(again, name)) std::abort();
  return 0;
}

// Profile (INI) files as another program or a damaged disk may leave them,
// read and written through the profile calls: every section and key the
// file lists can be read, and a value set reads back as set. The file lives
// in a private temporary folder, removed at exit.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file_names.h"
#include "platform/profile.h"

namespace {

const std::string& folder() {
  static const std::string path = [] {
    // In memory where the machine offers it: every run writes the file
    // and syncs it.
    std::string templ = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/pravix-profile-fuzz-XXXXXX";
    const char* made = mkdtemp(templ.data());
    return std::string(made ? made : "");
  }();
  static const bool removed_at_exit = [] {
    if (!path.empty()) {
      std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
      });
    }
    return true;
  }();
  (void)removed_at_exit;
  return path;
}

// The names of a zero-separated list.
template <class F>
void each_name(const char16_t* list, DWORD n, F f) {
  for (DWORD i = 0; i < n;) {
    std::u16string name(list + i);
    f(name);
    i += static_cast<DWORD>(name.size()) + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (folder().empty()) return 0;
  const std::string path = folder() + "/fuzz.ini";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  const std::u16string file = linux_path_to_windows(path);

  static char16_t sections[1 << 16], keys[1 << 16], value[4096];
  DWORD n = GetPrivateProfileStringW(nullptr, nullptr, u"", sections, 1 << 16, file.c_str());
  each_name(sections, n, [&](const std::u16string& section) {
    DWORD k = GetPrivateProfileStringW(section.c_str(), nullptr, u"", keys, 1 << 16, file.c_str());
    each_name(keys, k, [&](const std::u16string& key) {
      GetPrivateProfileStringW(section.c_str(), key.c_str(), u"", value, 4096, file.c_str());
      GetPrivateProfileIntW(section.c_str(), key.c_str(), 0, file.c_str());
    });
  });
  if (!WritePrivateProfileStringW(u"Fuzz Section", u"Fuzz Key", u"set value", file.c_str())) return 0;
  GetPrivateProfileStringW(u"Fuzz Section", u"Fuzz Key", u"", value, 4096, file.c_str());
  if (std::u16string(value) != u"set value") std::abort();
  WritePrivateProfileStringW(u"Fuzz Section", nullptr, nullptr, file.c_str());
  return 0;
}

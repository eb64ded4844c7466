// The mapping between Linux and Windows names and paths. Any Linux name
// (bytes without '/' or a zero) is shown without a character Windows
// forbids and without a trailing blank or dot, and maps back to exactly the
// same bytes, the escape's own private-use characters included. Windows
// paths and wildcard patterns of any text map or are refused without
// reading out of bounds, and an escape never makes a path step.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file_names.h"

namespace {

bool forbidden(char16_t c) { return c < 32 || (c < 128 && std::strchr("\\/:*?\"<>|", static_cast<char>(c))); }

void check_name(const std::string& name) {
  if (name.empty() || name.size() > 255) return;
  char16_t w[256];
  size_t n = linux_name_to_windows(name.data(), name.size(), w);
  if (n > name.size()) std::abort();
  for (size_t i = 0; i < n; ++i)
    if (forbidden(w[i])) std::abort();
  bool dots = name == "." || name == "..";
  if (!dots && (w[n - 1] == u' ' || w[n - 1] == u'.')) std::abort();
  std::string back;
  if (!windows_name_to_linux(w, n, &back)) std::abort();
  if (back != name) std::abort();
  // Never a path step that the name was not.
  if ((back == "." || back == "..") && !dots) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Each run of bytes between '/' and zero bytes is a Linux name.
  size_t start = 0;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '/' || bytes[i] == 0) {
      check_name(bytes.substr(start, i - start));
      start = i + 1;
    }
  }
  std::u16string windows = linux_path_to_windows("/" + bytes.substr(0, bytes.find('\0')));

  // The bytes as UTF-16: a Windows path, a name and a pattern.
  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * 2);
  std::string out;
  if (windows_path_to_linux_n(units.data(), units.size(), &out, false)) {
    bool up = out.find("/../") != std::string::npos || (out.size() >= 3 && out.compare(out.size() - 3, 3, "/..") == 0);
    if (out.empty() || out[0] != '/' || up) std::abort();
  }
  std::string name;
  windows_name_to_linux(units.data(), units.size(), &name, true);
  size_t half = units.size() / 2;
  file_name_matches(units.data(), half, units.data() + half, units.size() - half);
  file_names_equal_nocase(units.data(), half, units.data() + half, units.size() - half);
  return 0;
}

// Mount tables, globs2 tables and shared-mime-info type files from
// outside: mount points that are absolute and never pseudo places, types
// matched in linear time, comments read without reading out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/places.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& point : mount_points_parse(text)) {
    if (point.empty() || point[0] != '/' || point == "/") std::abort();
  }
  std::vector<MimeGlob> globs = mime_globs_parse(text);
  for (const MimeGlob& glob : globs) {
    if (glob.type.empty() || glob.pattern.empty() || glob.weight < 0 || glob.weight > 999) std::abort();
  }
  mime_type_match(globs, "index.html");
  mime_type_match(globs, std::string(200, 'a') + ".TAR.GZ");
  std::string comment = mime_comment_parse(text);
  if (comment.size() > size) std::abort();
  return 0;
}

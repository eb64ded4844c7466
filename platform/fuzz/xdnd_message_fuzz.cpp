// The client messages of a drag between programs (XDND: a source's and a
// target's answers) and a source's list of types: any words give fields
// within their bounds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/presenter_x11_selection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const XdndKind kinds[] = {XdndKind::kEnter, XdndKind::kPosition, XdndKind::kLeave,
                            XdndKind::kDrop,  XdndKind::kStatus,   XdndKind::kFinished};
  XdndKind kind = kinds[data[0] % 6];
  long words[5] = {0, 0, 0, 0, 0};
  std::memcpy(words, data + 1, std::min(sizeof words, size - 1));
  XdndMessage m = xdnd_message_parse(kind, words);
  if (m.kind != kind || m.source > 0xFFFFFFFFul) std::abort();
  if (m.version < 0 || m.version > 255 || m.types.size() > 3) std::abort();
  for (unsigned long t : m.types)
    if (t == 0 || t > 0xFFFFFFFFul) std::abort();
  if (m.x < 0 || m.x > 0xFFFF || m.y < 0 || m.y > 0xFFFF) std::abort();
  if (kind != XdndKind::kEnter && (m.more_types || !m.types.empty())) std::abort();
  if (m.action > 0xFFFFFFFFul) std::abort();
  if (m.accepted && kind != XdndKind::kStatus && kind != XdndKind::kFinished) std::abort();
  // What follows is the source's XdndTypeList.
  size_t rest = size > 1 + sizeof words ? size - 1 - sizeof words : 0;
  std::string list(reinterpret_cast<const char*>(data) + size - rest, rest);
  for (unsigned long t : selection_atoms_parse(32, list))
    if (t == 0 || t > 0xFFFFFFFFul) std::abort();
  return 0;
}

// What another program answers to our selection requests: the same bytes
// read as a TARGETS list, as an INCR transfer cut into parts, and as text of
// every type we take (UTF-8, Latin-1, UTF-16 with or without its mark) or do
// not (an image). Nothing crashes, the lists and texts keep their bounds, a
// finished transfer takes no more parts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/presenter_x11_selection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  for (int format : {8, 16, 32}) {
    std::vector<unsigned long> atoms = selection_atoms_parse(format, bytes);
    if (format != 32 && !atoms.empty()) std::abort();
    if (atoms.size() > 4096 || atoms.size() > size / sizeof(long)) std::abort();
    for (unsigned long a : atoms)
      if (a == 0 || a > 0xFFFFFFFFul) std::abort();
  }

  // An INCR transfer: parts of [type][format][length][bytes], type 0 the
  // owner giving up; the first part names INCR (type 1) or the data.
  const unsigned long kIncr = 1;
  SelectionReply reply(kIncr);
  size_t at = 0;
  auto next = [&](unsigned long* type, int* format, std::string* part) {
    if (at + 3 > size) return false;
    *type = data[at];
    *format = data[at + 1] % 3 == 0 ? 8 : data[at + 1] % 3 == 1 ? 16 : 32;
    size_t n = data[at + 2];
    at += 3;
    n = std::min(n, size - at);
    part->assign(reinterpret_cast<const char*>(data) + at, n);
    at += n;
    return true;
  };
  unsigned long type = 0;
  int format = 0;
  std::string part;
  if (next(&type, &format, &part)) {
    SelectionReply::Step step = reply.first(type, format, part);
    if (step == SelectionReply::kMore && !reply.incremental()) std::abort();
    size_t total = 0;
    while (step == SelectionReply::kMore && next(&type, &format, &part)) {
      step = reply.part(type, format, part);
      total += part.size();
      if (step == SelectionReply::kMore && reply.data().size() != total) std::abort();
    }
    if (step != SelectionReply::kMore) {
      if (reply.data().size() > kSelectionDataLimit) std::abort();
      // Over: no more parts are taken.
      if (reply.part(2, 8, "x") != SelectionReply::kFailed) std::abort();
    }
  }

  for (const char* name : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "text/plain;charset=utf-16",
                           "image/png", "text/uri-list", ""}) {
    std::u16string text;
    bool ok = selection_text_decode(name, bytes, &text);
    std::string n = name;
    bool is_text =
        n == "UTF8_STRING" || n == "text/plain;charset=utf-8" || n == "STRING" || n == "text/plain;charset=utf-16";
    if (ok != is_text || (!ok && !text.empty())) std::abort();
    if (text.find(u'\0') != std::u16string::npos) std::abort();
    if (n == "STRING" && text.size() > size) std::abort();
    if (n == "text/plain;charset=utf-16" && text.size() > size / 2) std::abort();
  }
  return 0;
}

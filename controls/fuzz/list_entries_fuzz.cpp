// Entry texts as a file or a layout gives them: one a line or one
// comma-separated line, 8-bit, UTF-8 or UTF-16, with values in brackets,
// data texts in braces, duplicates skipped and texts made unique. Adding
// never fails worse than refusing a text, and every entry can be read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/list/tw_listbox.h"
#include "core/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t choice = input.byte();
  const uint8_t more = input.byte();
  String text = fuzz_string(input.rest());
  Listbox list;
  if (choice & 0x1) list.list_flags.add(ListFlag::CompareExact);
  if (choice & 0x2) list.sorted_set(true);
  list.text_rule = (choice >> 2) % 3;
  list.entry_add("seed", 0, "seed", 0);
  int32_t flags = 0;
  if (more & 0x1) flags |= Listbox::kAddSkipSameText;
  if (more & 0x2) flags |= Listbox::kAddDataInBraces;
  if (more & 0x4) flags |= Listbox::kAddValueInBrackets;
  if (more & 0x8) flags |= Listbox::kAddFirstLine;
  if (more & 0x10) flags |= Listbox::kAddCommaLine;
  if (more & 0x20) flags |= Listbox::kAddTrimLeading | Listbox::kAddTrimTrailing;
  if (more & 0x40) flags |= Listbox::kAddUtf8;
  if ((more & 0x80) && !(flags & Listbox::kAddUtf8)) {
    // The bytes as UTF-16 units.
    if (text.length & 1) text.set_length(text.length - 1);
    flags |= Listbox::kAddWide;
  }
  list.entries_add_delimited(text, flags);
  // One more of each, made unique against what is there.
  const int32_t count = static_cast<int32_t>(list.entries.size());
  for (int32_t i = 0; i < count && i < 8; ++i) {
    String again = list.text_get(i);
    list.entry_add(again.c_str(), i, nullptr, Listbox::kAddUnique);
  }
  for (int32_t i = 0; i < static_cast<int32_t>(list.entries.size()); ++i) {
    if (list.display_text_get(i).length < 0 || list.entry_at(i) == nullptr) std::abort();
  }
  list.focus_set(static_cast<int32_t>(choice) - 100, 0, 0);
  list.letter_jump(more);
  list.entries_remove_selected();
  return 0;
}

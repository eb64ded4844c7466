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
  list.entry_add("seed", 0, "seed", ListAddFlag::None);
  FlagWord<ListAddFlag> flags;
  flags.set(ListAddFlag::SkipSameText, (more & 0x1) != 0);
  flags.set(ListAddFlag::DataInBraces, (more & 0x2) != 0);
  flags.set(ListAddFlag::ValueInBrackets, (more & 0x4) != 0);
  flags.set(ListAddFlag::FirstLine, (more & 0x8) != 0);
  flags.set(ListAddFlag::CommaLine, (more & 0x10) != 0);
  flags.set(ListAddFlag::TrimLeading | ListAddFlag::TrimTrailing, (more & 0x20) != 0);
  flags.set(ListAddFlag::Utf8, (more & 0x40) != 0);
  if ((more & 0x80) && !flags.has(ListAddFlag::Utf8)) {
    // The bytes as UTF-16 units.
    if (text.length & 1) text.set_length(text.length - 1);
    flags.add(ListAddFlag::Wide);
  }
  list.entries_add_delimited(text, flags);
  // One more of each, made unique against what is there.
  const int32_t count = static_cast<int32_t>(list.entries.size());
  for (int32_t i = 0; i < count && i < 8; ++i) {
    String again = list.text_get(i);
    list.entry_add(again.c_str(), i, nullptr, ListAddFlag::Unique);
  }
  for (int32_t i = 0; i < static_cast<int32_t>(list.entries.size()); ++i) {
    if (list.display_text_get(i).length < 0 || list.entry_at(i) == nullptr) std::abort();
  }
  list.focus_set(static_cast<int32_t>(choice) - 100, 0, ListFocusFlag::None);
  list.letter_jump(more);
  list.entries_remove_selected();
  return 0;
}

// Edit masks: the positions an editbox lets its caret and selection stand
// on, each a kind and a character. A window builds the mask here and hands
// it to its editbox, which copies the count, the marked entry and the
// entries into its own mask and interprets the kinds while editing.
#pragma once

#include <cstdint>

#include "core/tw_vector.h"

struct EditMaskEntry {
  int32_t kind = 0;
  uint8_t character = 0;
};

TW_ELEMENT_TYPE_NAME(EditMaskEntry, "struct EditMaskEntry");

// The kinds the builder forms: 2 x flag for a plain entry, 2 x flag + 1 for
// a counted entry (flag 0 or 1), and 4 for the marked entry.
constexpr int32_t kEditMaskMarked = 4;

class EditMask {
 public:
  int32_t count_value = 0;
  int32_t marked_index = 0;  // 0 until an entry is marked
  uint8_t marked_character = 0;
  ValueVector<EditMaskEntry> entries;

  // Appends the entry; a marked entry (kind 4) first records the number of
  // entries before it as the marked index and its character.
  EditMaskEntry* entry_add(int32_t kind, uint8_t character);
  EditMaskEntry* plain_add(uint8_t character, int flag) { return entry_add(2 * flag, character); }
  EditMaskEntry* counted_add(uint8_t character, int flag) { return entry_add(2 * flag + 1, character); }
  EditMaskEntry* mark_add(uint8_t character) { return entry_add(kEditMaskMarked, character); }

  int size() const { return entries.count; }
  const EditMaskEntry& entry(int i) const { return *entries.at(i); }
};

// The mask of the numeric editbox: a marked minus sign, fifteen counted
// number signs with a comma after each group of three, the count value set
// to the entries so far, a full stop and ten counted zeros (31 entries).
void edit_mask_numeric_build(EditMask* mask);

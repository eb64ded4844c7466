#include "window/tw_edit_mask.h"

template class ValueVector<EditMaskEntry>;

EditMaskEntry* EditMask::entry_add(int32_t kind, uint8_t character) {
  if (kind == kEditMaskMarked) {
    marked_index = entries.count;
    marked_character = character;
  }
  EditMaskEntry entry;
  entry.kind = kind;
  entry.character = character;
  return entries.add(entry);
}

void edit_mask_numeric_build(EditMask* mask) {
  mask->mark_add('-');
  for (int i = 1; i <= 15; ++i) {
    mask->counted_add('#', 0);
    if (i % 3 == 0 && i < 15) mask->plain_add(',', 1);
  }
  mask->count_value = mask->entries.count;
  mask->plain_add('.', 0);
  for (int i = 0; i < 10; ++i) mask->counted_add('0', 0);
}

// The editbox text model: the bounded undo history.
#include <algorithm>
#include <cstddef>

#include "controls/editbox/tw_edit_text.h"

// Keeps a linear list of text states and steps through it in both directions. A change stores a
// record of the state before it, and undo_index points at the record the next undo will apply, or
// is -1 when there is none. Undoing from the newest record first appends the present text, which
// is why redo looks two records ahead. Both directions end in undo_apply, which moves the index
// back by one.
EditboxUndo* EditText::undo_record() {
  if (undo_suppression > 0) return nullptr;
  edit_modified();
  // A new change drops what could have been redone.
  size_t keep = static_cast<size_t>(std::max(undo_index + 1, 0));
  if (keep < undo_list.size()) undo_list.erase(undo_list.begin() + static_cast<std::ptrdiff_t>(keep), undo_list.end());
  EditboxUndo record;
  record.width = text_width;
  record.caret = caret_state_get();
  undo_list.push_back(std::move(record));
  undo_index = static_cast<int32_t>(undo_list.size()) - 1;
  undo_trim();
  return &undo_list.back();
}

EditboxUndo* EditText::undo_snapshot() {
  if (!undo_record()) return nullptr;
  EditboxUndo& record = undo_list.back();
  record.kind = UndoKind::FullText;
  record.text = text;
  // Counted with its text, the history stays within its byte bound.
  undo_trim();
  return &undo_list.back();
}

// Drops the oldest records, first while the text exceeds the byte limit and more than
// kUndoRecordsKept remain, then down to kUndoRecordsMax whatever their size.
void EditText::undo_trim() {
  size_t count = undo_list.size();
  int64_t total = 0;
  for (const EditboxUndo& record : undo_list) total += record.text.length;
  size_t remove = 0;
  while (count - remove > static_cast<size_t>(kUndoRecordsKept) && total > kUndoByteLimit) {
    total -= undo_list[remove].text.length;
    ++remove;
  }
  if (count - remove > static_cast<size_t>(kUndoRecordsMax)) remove = count - kUndoRecordsMax;
  if (remove == 0) return;
  undo_list.erase(undo_list.begin(), undo_list.begin() + static_cast<std::ptrdiff_t>(remove));
  // The indices shift with the erased front: removing 3 turns index 5 into 2.
  undo_index = std::max(-1, undo_index - static_cast<int32_t>(remove));
}

void EditText::undo_withdraw() {
  if (undo_index < 0) return;
  --undo_index;
  undo_list.erase(undo_list.begin() + (undo_index + 1), undo_list.end());
}

void EditText::undo_clear() {
  undo_list.clear();
  undo_index = -1;
}

bool EditText::undo() {
  int32_t count = static_cast<int32_t>(undo_list.size());
  if (undo_index < 0 || undo_index >= count) return false;
  // A copy, since undo_snapshot can reallocate or trim the list.
  EditboxUndo record = undo_list[undo_index];
  if (undo_index == count - 1 && undo_snapshot()) {
    // The present text is kept first, so that the change can be redone.
    --undo_index;
  }
  return undo_apply(record, false);
}

bool EditText::redo() {
  int32_t count = static_cast<int32_t>(undo_list.size());
  if (undo_index < -2 || undo_index >= count - 2) return false;
  // With records 0 and 1 and index -1 after an undo, this selects 1, the kept text; undo_apply
  // then leaves the index at 0.
  undo_index += 2;
  EditboxUndo record = undo_list[undo_index];
  return undo_apply(record, true);
}

bool EditText::undo_apply(const EditboxUndo& record, bool forward) {
  change_begin(false);
  if (record.width != text_width && edit_width_veto(record.width)) {
    change_end();
    return false;
  }
  int unit = record.width == TextWidth::Wide ? 2 : 1;
  switch (record.kind) {
    case UndoKind::FullText: {
      String copy = record.text;
      text_replace_whole(std::move(copy), record.width);
      break;
    }
    case UndoKind::Piece: {
      String whole = text;
      int32_t n = whole.length / unit;
      int32_t position = std::clamp(record.position, 0, n);
      if (forward) {
        int32_t count = std::clamp(record.count, 0, n - position);
        whole.replace_range(position * unit, count * unit, record.text.data, record.text.length);
      } else {
        // Lengths are in bytes: 6 bytes of wide text are 3 units to take out.
        int32_t count = std::clamp(record.text.length / unit, 0, n - position);
        whole.replace_range(position * unit, count * unit, nullptr, 0);
      }
      text_replace_whole(std::move(whole), record.width);
      break;
    }
    case UndoKind::CaretOnly:
      break;
  }
  // After the text, because the caret belongs to the restored content.
  caret_state_set(record.caret);
  undo_index = std::max(-1, undo_index - 1);
  change_end();
  return true;
}

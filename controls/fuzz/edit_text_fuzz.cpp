// The editbox text model under a sequence of edits read from the input
// (typing, deleting, overtyping, inserting, selecting, block selections,
// line duplication, the width switch, undo and redo), in 8-bit or UTF-16
// text with rules from the input. After every step the caret and anchor
// lie in the text and the length limit holds; at the end undoing every
// step gives the first text back byte for byte, and as many redos the
// last one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/editbox/tw_edit_text.h"
#include "core/fuzz/fuzz_input.h"

namespace {

void edit_fuzz_check(const PlainEditText& m, int32_t limit) {
  int32_t n = m.text_units();
  if (m.caret < 0 || m.caret > n) std::abort();
  if (m.anchor > n) std::abort();
  if (m.is_wide() && (m.text.length & 1)) std::abort();
  if (n > limit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t rules = input.byte();
  const uint8_t more = input.byte();
  PlainEditText m;
  m.rules.multi_line = rules & 0x1;
  m.rules.tabs = rules & 0x2;
  m.rules.force_upper = rules & 0x4;
  m.rules.force_lower = rules & 0x8;
  m.rules.crlf_kept = rules & 0x10;
  m.rules.selection_blocked = rules & 0x20;
  m.rules.select_on_paste = rules & 0x40;
  m.rules.input_kind = static_cast<InputKind>(more % 9);
  bool wide = rules & 0x80;
  std::string first = input.text();
  if (first.size() > 4096) first.resize(4096);
  m.text_replace_whole(wide ? fuzz_wide(first) : fuzz_string(first), wide ? TextWidth::Wide : TextWidth::Narrow);
  // The limit never cuts the text that was there; it keeps the history of
  // forty steps well within its byte bound, so nothing is trimmed.
  int32_t limit = m.text_units() + ((more & 0x80) ? (more & 0x3F) : 4096);
  m.rules.limit = limit;
  const String original = m.text;
  const TextWidth original_width = m.text_width;

  for (int step = 0; step < 40 && !input.empty(); ++step) {
    uint8_t op = input.byte();
    int32_t a = input.byte(), b = input.byte();
    int32_t n = m.text_units() + 1;
    switch (op % 15) {
      case 0: m.char_insert(a | (wide ? (b << 8) : 0)); break;
      case 1: m.char_delete(a & 1); break;
      case 2: m.char_overtype(a); break;
      case 3: {
        std::string piece = input.text();
        if (piece.size() > 512) piece.resize(512);
        FlagWord<InsertFlag> flags = (a & 1) ? InsertFlag::Wide : InsertFlag::None;
        if (a & 2) flags.add(InsertFlag::BlankBefore);
        m.text_insert((a & 1) ? fuzz_wide(piece) : fuzz_string(piece), flags, static_cast<InsertSelect>(b % 3));
        break;
      }
      case 4: m.selection_set(a % n - (b & 1), b % n); break;
      case 5: m.select_all(a & 1); break;
      case 6: m.selection_delete(); break;
      case 7: m.range_delete(a % n, b % n, true); break;
      case 8: {
        std::string piece = input.text();
        if (piece.size() > 512) piece.resize(512);
        m.range_replace(fuzz_string(piece), a % n, b % 8, true);
        break;
      }
      case 9: m.line_duplicate(); break;
      case 10: m.width_toggle(); break;
      case 11:
        m.selection_mode = SelectionMode::Block;
        m.block_start = Point(a % 16, a >> 4);
        m.block_end = Point(b % 16, b >> 4);
        if (op & 0x80) {
          m.selection_delete();
        } else {
          m.text_insert(fuzz_string(input.text()), InsertFlag::None, InsertSelect::CaretAfter);
        }
        m.selection_cancel();
        break;
      case 12: m.caret_set(a % n); break;
      case 13: m.undo(); break;
      case 14: m.redo(); break;
    }
    wide = m.is_wide();
    edit_fuzz_check(m, limit);
  }
  const String last = m.text;
  const TextWidth last_width = m.text_width;
  int undone = 0;
  while (m.undo()) ++undone;
  if (!m.text.equals(original) || m.text_width != original_width) std::abort();
  // As many redos as undos lead back to where the steps ended.
  for (int i = 0; i < undone; ++i) {
    if (!m.redo()) std::abort();
  }
  if (!m.text.equals(last) || m.text_width != last_width) std::abort();
  return 0;
}

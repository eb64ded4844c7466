// The input filter under a layout and a sequence of edits read from the
// input: a text laid into the layout, typing (pushing along), overtyping,
// literal jumps, inserted pieces, deleting positions and ranges, the sign
// and caret steps, on the text model in 8-bit or UTF-16 text. After every step the text
// keeps the layout's length and the caret lies in it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/editbox/tw_edit_text.h"
#include "core/fuzz/fuzz_input.h"

namespace {

void filter_fuzz_check(const PlainEditText& m) {
  if (m.text_units() != m.filter.size()) std::abort();
  if (m.caret < 0 || m.caret > m.text_units()) std::abort();
  if (m.anchor > m.text_units()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput input(data, size);
  const uint8_t head = input.byte();
  PlainEditText m;
  bool wide = head & 0x1;
  m.text_width = wide ? TextWidth::Wide : TextWidth::Narrow;
  // The layout: one byte per item, up to 40 items.
  static const uint8_t kMasks[] = {'#', '0', 'a'};
  int items = input.byte() % 41;
  for (int i = 0; i < items; ++i) {
    uint8_t b = input.byte();
    switch (b % 5) {
      case 0: m.filter.literal_add(static_cast<uint8_t>(32 + (b >> 3) % 95), false); break;
      case 1: m.filter.input_add(kMasks[(b >> 3) % 3], false); break;
      case 2: m.filter.literal_add(static_cast<uint8_t>(32 + (b >> 3) % 95), true); break;
      case 3: m.filter.input_add(kMasks[(b >> 3) % 3], true); break;
      default:
        if (m.filter.sign_position < 0) {
          m.filter.sign_add('-');
        } else {
          m.filter.literal_add('.', false);
        }
        break;
    }
    if ((head & 0x2) && m.filter.split < 0 && (b & 0x80) && m.filter.items.back().kind == FilterItemKind::Literal) {
      m.filter.split = m.filter.size() - 1;
    }
  }
  if (!m.filter.active()) return 0;
  std::string first = input.text();
  if (first.size() > 256) first.resize(256);
  m.text_replace_whole(wide ? fuzz_wide(first) : fuzz_string(first), m.text_width);
  m.filter_reapply();
  filter_fuzz_check(m);

  for (int step = 0; step < 60 && !input.empty(); ++step) {
    uint8_t op = input.byte();
    int32_t a = input.byte(), b = input.byte();
    int32_t n = m.text_units() + 1;
    switch (op % 9) {
      case 0: m.char_insert(a); break;
      case 1: m.char_overtype(a); break;
      case 2: m.char_delete(a & 1); break;
      case 3: m.range_delete(a % n, b % n, true); break;
      case 4: m.filter_sign_key(a & 1 ? '+' : a); break;
      case 5: m.caret_set(a % n, true); break;
      case 6: m.selection_set(a % n, b % n); break;
      case 7: {
        std::string piece = input.text();
        if (piece.size() > 64) piece.resize(64);
        m.text_insert(fuzz_string(piece), InsertFlag::None, InsertSelect::CaretAfter);
        break;
      }
      default: {
        std::u16string t = m.filter_text_get();
        int32_t p = a % n;
        m.filter.caret_step(t, p, b & 1);
        if (p < 0 || p > m.filter.size()) std::abort();
        m.filter.literal_jump(t, p, b);
        if (p < 0 || p > m.filter.size()) std::abort();
        if (!m.filter.is_blank(m.filter.empty_layout())) std::abort();
        break;
      }
    }
    filter_fuzz_check(m);
  }
  return 0;
}

// EditboxFilter: the layout, the caret positions and the edits of a
// fixed-layout entry field.
#include <algorithm>

#include "controls/editbox/tw_edit_filter.h"
#include "core/tw_fatal.h"
#include "window/tw_edit_mask.h"
#include "window/tw_keys.h"

namespace {

// Never returns, which is why functions that end in this call need no return value after it.
[[noreturn]] void filter_bad_class(uint8_t c) {
  fatal_error_raise_formatted("Bad editbox filter character '%c' (%d)", static_cast<char>(c), static_cast<int>(c));
}

bool filter_is_digit(char16_t c) { return c >= '0' && c <= '9'; }
// Only the 26 unaccented Latin letters count; accented ones are refused in an 'a' place.
bool filter_is_letter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// ---- Items ----

char16_t EditboxFilterItem::display_char() const {
  switch (kind) {
    case FilterItemKind::Literal:
    case FilterItemKind::Sign:
      return mask;
    case FilterItemKind::Input:
      // What an empty place shows: digit places show their own mask, letter places '?'. Soft
      // inputs fall to the default and show a blank.
      if (mask == '#' || mask == '0') return mask;
      if (mask == 'a') return '?';
      filter_bad_class(mask);
    default:
      return ' ';
  }
}

// The character in the empty field. Soft literals and the sign start out blank, because they
// appear only once the entry calls for them.
char16_t EditboxFilterItem::template_char() const {
  switch (kind) {
    case FilterItemKind::Literal: return mask;
    case FilterItemKind::SoftLiteral:
    case FilterItemKind::Sign: return ' ';
    default: return display_char();
  }
}

// Tells whether a place looks empty. There is no separate record of what was typed, so a '0' typed
// into a '0' place counts as empty.
bool EditboxFilterItem::matches_display(char16_t c) const {
  if (kind == FilterItemKind::Literal || kind == FilterItemKind::Sign) return false;
  return display_char() == c;
}

bool EditboxFilterItem::accepts(char16_t c) const {
  if (is_literal()) return c == mask;
  if (mask == '#' || mask == '0') return filter_is_digit(c);
  if (mask == 'a') return filter_is_letter(c);
  filter_bad_class(mask);
}

// ---- Building ----

void EditboxFilter::literal_add(uint8_t character, bool soft) {
  items.push_back({soft ? FilterItemKind::SoftLiteral : FilterItemKind::Literal, character});
}

void EditboxFilter::input_add(uint8_t mask, bool soft) {
  // Checked while the layout is built, so that a bad class is reported at once and not at the
  // first display or keystroke.
  if (mask != '#' && mask != '0' && mask != 'a') filter_bad_class(mask);
  items.push_back({soft ? FilterItemKind::SoftInput : FilterItemKind::Input, mask});
}

void EditboxFilter::sign_add(uint8_t character) {
  // Taken before the push, so it is the index of the sign's own item. If a sign is added twice,
  // the later one is used.
  sign_position = size();
  sign_char = character;
  items.push_back({FilterItemKind::Sign, character});
}

EditboxFilter EditboxFilter::from_mask(const EditMask& mask) {
  EditboxFilter filter;
  for (int i = 0; i < mask.size(); ++i) {
    const EditMaskEntry& entry = mask.entry(i);
    // Kinds outside 0 to 4 are pulled to the nearest end. Of those that are not the sign, 1 and 3
    // are inputs and the others literals; 2 and 3 are the soft forms.
    int32_t kind = std::clamp(entry.kind, 0, 4);
    if (kind == static_cast<int32_t>(FilterItemKind::Sign)) {
      filter.sign_add(entry.character);
    } else if (kind == 1 || kind == 3) {
      filter.input_add(entry.character, kind == 3);
    } else {
      filter.literal_add(entry.character, kind == 2);
    }
  }
  // The count value is the number of entries before the split entry; a
  // mask that never set it (0) has no split.
  if (mask.count_value > 0 && mask.count_value < filter.size()) filter.split = mask.count_value;
  return filter;
}

void EditboxFilter::reset() {
  split = -1;
  sign_position = -1;
  sign_char = 0;
  items.clear();
}

// ---- Helpers ----

int32_t EditboxFilter::direction(int32_t position) const { return split >= 0 && position < split ? -1 : 1; }

bool EditboxFilter::filled(const std::u16string& text, int32_t position) const {
  // Positions outside the layout or the text answer false, so callers may probe past either end.
  if (position < 0 || position >= size() || position >= static_cast<int32_t>(text.size())) return false;
  const EditboxFilterItem& item = items[position];
  return item.is_input() && !item.matches_display(text[position]);
}

void EditboxFilter::soft_literals_update(std::u16string& text) const {
  int32_t n = std::min(size(), static_cast<int32_t>(text.size()));
  for (int32_t i = 0; i < n; ++i) {
    if (items[i].kind != FilterItemKind::SoftLiteral) continue;
    // A soft literal shows only between two filled inputs. Other soft literals on the way are
    // skipped, while a hard literal or the sign ends the search as not filled. For input, soft
    // ',', input, the comma shows in "1,2" and turns blank when either digit goes.
    auto input_filled = [&](int32_t step) {
      for (int32_t j = i + step; j >= 0 && j < n; j += step) {
        if (items[j].kind == FilterItemKind::SoftLiteral) continue;
        return items[j].is_input() && filled(text, j);
      }
      return false;
    };
    text[i] = input_filled(-1) && input_filled(1) ? items[i].mask : u' ';
  }
}

// ---- The text ----

std::u16string EditboxFilter::empty_layout() const {
  std::u16string out;
  out.reserve(items.size());
  for (const EditboxFilterItem& item : items) out.push_back(item.template_char());
  return out;
}

// Fills the items from first up to end from left to right. from moves past each character used,
// and the caller has to compare it with the text's length to find leftovers.
bool EditboxFilter::apply_forward(const std::u16string& text, size_t& from, int32_t first, int32_t end,
                                  std::u16string& out) const {
  for (int32_t i = first; i < end; ++i) {
    const EditboxFilterItem& item = items[i];
    bool exhausted = from >= text.size();
    if (item.kind == FilterItemKind::Sign) {
      out.push_back(' ');
    } else if (item.is_literal()) {
      out.push_back(item.kind == FilterItemKind::SoftLiteral && exhausted ? u' ' : char16_t(item.mask));
      // A literal in the source is used up if it is there but not required: "1234" and "12/34"
      // both fill ##/##.
      if (!exhausted && text[from] == item.mask) ++from;
    } else if (exhausted) {
      out.push_back(item.display_char());
    } else {
      char16_t c = text[from];
      // Place marks are let through too, so a text that is already laid out, with empty places,
      // can be applied again.
      if (!item.accepts(c) && c != item.mask && c != item.display_char()) return false;
      out.push_back(c);
      ++from;
    }
  }
  return true;
}

// Fills the items from the last one down, so that a short text ends up at the right: "12" in ###
// gives "#12". Characters left over at the front make it fail.
bool EditboxFilter::apply_backward(const std::u16string& text, int32_t first, int32_t end,
                                   std::u16string& out) const {
  // out is built from the end: out[i - first] for item i.
  out.assign(static_cast<size_t>(end - first), u' ');
  int32_t k = static_cast<int32_t>(text.size()) - 1;
  for (int32_t i = end - 1; i >= first; --i) {
    const EditboxFilterItem& item = items[i];
    bool exhausted = k < 0;
    char16_t& slot = out[static_cast<size_t>(i - first)];
    if (item.kind == FilterItemKind::Sign) {
      slot = ' ';
    } else if (item.is_literal()) {
      bool hidden = false;
      if (item.kind == FilterItemKind::SoftLiteral) {
        // The place to the right is already decided, so a soft literal is hidden when that place
        // is empty or when no characters remain for its left side.
        bool next_empty = i + 1 < end && items[i + 1].is_input() &&
                          items[i + 1].matches_display(out[static_cast<size_t>(i + 1 - first)]);
        hidden = exhausted || next_empty;
      }
      slot = hidden ? u' ' : char16_t(item.mask);
      if (!exhausted && text[k] == item.mask) --k;
    } else if (exhausted) {
      slot = item.display_char();
    } else {
      char16_t c = text[k];
      if (!item.accepts(c) && c != item.mask && c != item.display_char()) return false;
      slot = c;
      --k;
    }
  }
  return k < 0;
}

bool EditboxFilter::text_apply(std::u16string& text) const {
  // The work is done on a copy, and text is written only after everything fitted.
  std::u16string source = text;
  bool sign_shown = false;
  // The sign is taken out wherever it stands and put back at its own position at the end, so "5-"
  // and "-5" give the same layout.
  if (sign_position >= 0 && sign_char != 0 && source.find(char16_t(sign_char)) != std::u16string::npos) {
    source.erase(std::remove(source.begin(), source.end(), char16_t(sign_char)), source.end());
    sign_shown = true;
  }
  std::u16string out;
  if (split < 0) {
    size_t from = 0;
    if (!apply_forward(source, from, 0, size(), out) || from < source.size()) return false;
  } else {
    // The split's literal divides the text: what stands before it fills
    // the left side from its end, what follows it the right side from its
    // start, so that "12.5" keeps its places.
    std::u16string left = source, right;
    const EditboxFilterItem& point = items[split];
    if (point.is_literal()) {
      // Without the split's character the whole text belongs to the left side. For ###.## split at
      // 3, "12.5" gives "#12" on the left, "5#" on the right, and "#12.5#" together.
      size_t at = source.find(char16_t(point.mask));
      if (at != std::u16string::npos) {
        left = source.substr(0, at);
        right = source.substr(at + 1);
      }
    }
    if (!apply_backward(left, 0, split, out)) return false;
    out.push_back(point.template_char());
    if (!point.is_literal()) return false;
    size_t from = 0;
    if (!apply_forward(right, from, split + 1, size(), out) || from < right.size()) return false;
  }
  if (sign_shown) out[static_cast<size_t>(sign_position)] = sign_char;
  text = std::move(out);
  return true;
}

bool EditboxFilter::is_blank(const std::u16string& text) const {
  // A text longer than the layout is not blank; this also keeps the index below inside the items.
  // Literals are not compared.
  if (static_cast<int32_t>(text.size()) > size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (items[i].is_input() && !items[i].matches_display(text[i])) return false;
  }
  return true;
}

// ---- The caret ----

bool EditboxFilter::caret_allowed(int32_t position, const std::u16string& text) const {
  int32_t n = size();
  if (position < 0 || position > n) return false;
  // Both sides of the split always take the caret, even while the field is empty, so that entry
  // can start there.
  if (split >= 0 && (position == split || position == split + 1)) return true;
  if (position < n) {
    if (items[position].kind == FilterItemKind::Input) return true;
    if (items[position].kind == FilterItemKind::SoftInput && filled(text, position)) return true;
  }
  // The place behind an input is allowed to the right of the split only, where text grows to the
  // right.
  bool right_side = split < 0 || position > split;
  return right_side && position > 0 && items[position - 1].is_input();
}

int32_t EditboxFilter::caret_first(const std::u16string& text) const {
  for (int32_t p = 0; p <= size(); ++p) {
    if (caret_allowed(p, text)) return p;
  }
  return size();
}

int32_t EditboxFilter::caret_last(const std::u16string& text) const {
  for (int32_t p = size(); p >= 0; --p) {
    if (caret_allowed(p, text)) return p;
  }
  return size();
}

// Moves by at least one place, even from a position that is allowed. Running off an end gives the
// last or first allowed position instead.
void EditboxFilter::caret_step(const std::u16string& text, int32_t& position, bool forward) const {
  int32_t p = position;
  do {
    p += forward ? 1 : -1;
    if (p > size()) {
      position = caret_last(text);
      return;
    }
    if (p < 0) {
      position = caret_first(text);
      return;
    }
  } while (!caret_allowed(p, text));
  position = p;
}

int32_t EditboxFilter::caret_snap(const std::u16string& text, int32_t position, bool forward) const {
  if (caret_allowed(position, text)) return position;
  caret_step(text, position, forward);
  return position;
}

// ---- Editing ----

bool EditboxFilter::type_at(std::u16string& text, int32_t position, char16_t c, int32_t dir, int32_t& stored,
                            int32_t& farthest) const {
  int32_t n = std::min(size(), static_cast<int32_t>(text.size()));
  int32_t p = position;
  while (p >= 0 && p < n && items[p].is_literal()) p += dir;
  if (p < 0 || p >= n || !items[p].accepts(c)) return false;
  // Each deeper call overwrites this, so it ends as the last place reached by the pushing. Writing
  // starts only after the deepest call has found an empty place that accepts its character, so a
  // refusal leaves the text unchanged. In "12#", typing 9 at 0 moves 2, then 1, and gives "912".
  farthest = p;
  if (filled(text, p)) {
    int32_t ignored = 0;
    // What stood there moves on; a full field refuses the character.
    if (!type_at(text, p + dir, text[p], dir, ignored, farthest)) return false;
  }
  text[p] = c;
  stored = p;
  return true;
}

bool EditboxFilter::char_type(std::u16string& text, int32_t& position, int32_t character) const {
  if (character < 32 || character > 255 || !active()) return false;
  int32_t n = size();
  // The text must already be laid out to full length, one character per item.
  if (static_cast<int32_t>(text.size()) != n) return false;
  int32_t p = std::clamp(position, 0, n);
  if (p > 0 && ((split >= 0 && p <= split) || p == n)) {
    // Left of the split the character goes in before the caret, which keeps
    // its place (a calculator display filling from the right).
    if (p == n || items[p].is_literal() || !filled(text, p)) --p;
  }
  int32_t dir = direction(p);
  std::u16string out = text;
  int32_t stored = -1, farthest = -1;
  if (!type_at(out, p, static_cast<char16_t>(character), dir, stored, farthest)) return false;
  soft_literals_update(out);
  text = std::move(out);
  // In ###.## split at 3, with the caret at 3, typing 1 gives "##1.##" and typing 2 gives
  // "#12.##". The caret stays at 3 both times, and the earlier digits move left.
  if (dir < 0) {
    position = std::min(stored + 1, split);
  } else {
    position = stored + 1;
    while (position < n && !caret_allowed(position, text)) ++position;
    if (split >= 0 && stored < split) position = std::min(position, split);
  }
  return true;
}

bool EditboxFilter::char_overtype(std::u16string& text, int32_t& position, int32_t character) const {
  if (character < 32 || character > 255 || !active()) return false;
  int32_t n = size();
  if (static_cast<int32_t>(text.size()) != n) return false;
  int32_t p = std::clamp(position, 0, n);
  // With the caret on the split, the last place on its left is the one typed over.
  if (split >= 0 && p == split) --p;
  int32_t dir = direction(p);
  while (p >= 0 && p < n && items[p].is_literal()) p += dir;
  if (p < 0 || p >= n || !items[p].accepts(static_cast<char16_t>(character))) return false;
  text[p] = static_cast<char16_t>(character);
  soft_literals_update(text);
  position = p + 1;
  if (!caret_allowed(position, text)) caret_step(text, position, true);
  return true;
}

bool EditboxFilter::literal_jump(const std::u16string& text, int32_t& position, int32_t character) const {
  int32_t n = std::min(size(), static_cast<int32_t>(text.size()));
  int32_t start = std::max(position, 0);
  for (int32_t i = start; i < n; ++i) {
    const EditboxFilterItem& item = items[i];
    if (!item.is_literal() || item.mask != character) continue;
    if (item.kind == FilterItemKind::SoftLiteral && text[i] != item.mask) continue;  // hidden
    bool next_blocked = i + 1 >= n || items[i + 1].is_literal();
    // The caret goes behind the literal when an input follows: in ##.## a '.' typed at 1 leads to
    // 3. Otherwise it moves on by a single place.
    position = next_blocked ? std::min(start + 1, n) : i + 1;
    return true;
  }
  return false;
}

bool EditboxFilter::char_delete(std::u16string& text, int32_t position) const {
  int32_t n = std::min(size(), static_cast<int32_t>(text.size()));
  if (position < 0 || position >= n) return false;
  // Deleting at the split means the place just after it; the split itself stays.
  if (position == split) ++position;
  if (position >= n) return false;
  if (position == sign_position) return sign_set(text, false);
  const EditboxFilterItem& item = items[position];
  if (item.is_literal()) return false;
  // The gap is closed from the side away from the split. In "12.34" split at 2, deleting at 3
  // gives "12.4#" and deleting at 1 gives "#1.34".
  int32_t dir = direction(position);
  int32_t last = position;
  for (int32_t j = position + dir; j >= 0 && j < n; j += dir) {
    const EditboxFilterItem& next = items[j];
    if (next.kind == FilterItemKind::Literal || next.kind == FilterItemKind::Sign) break;
    if (next.kind == FilterItemKind::SoftLiteral) continue;
    // Pulling stops at an empty place or one with another mask, so that no character lands in a
    // place of another class. A hard literal stops it too: "12/34" without a split becomes "2#/34"
    // when the 1 is deleted.
    if (next.mask != item.mask || !filled(text, j)) break;
    text[last] = text[j];
    last = j;
  }
  text[last] = items[last].display_char();
  soft_literals_update(text);
  return true;
}

int32_t EditboxFilter::range_delete(std::u16string& text, int32_t first, int32_t last) const {
  int32_t n = std::min(size(), static_cast<int32_t>(text.size()));
  first = std::max(first, 0);
  last = std::min(last, n - 1);
  // Left of the split from the first position up, right of it (or
  // everywhere without a split) from the last one down, so that what is
  // pulled in is never deleted again.
  if (split >= 0) {
    for (int32_t p = first; p <= std::min(last, split - 1); ++p) char_delete(text, p);
  }
  for (int32_t p = last; p >= std::max(first, split + 1); --p) char_delete(text, p);
  // The answer is the new caret position. A range that touches the split, or ends just before it,
  // puts the caret on the split, where typing refills the left side.
  if (split >= 0 && first <= split && last + 1 >= split) return split;
  return first;
}

bool EditboxFilter::sign_key(std::u16string& text, int32_t key) const {
  if (sign_position < 0 || sign_position >= static_cast<int32_t>(text.size())) return false;
  bool is_sign = key == sign_char ||
                 (sign_char == '-' && (key == '+' || key == kKeyPadPlus || key == kKeyPadMinus));
  if (!is_sign) return false;
  // The key flips the sign and does not set a fixed state, so the same key pressed twice restores
  // the text.
  return sign_set(text, text[static_cast<size_t>(sign_position)] != sign_char);
}

bool EditboxFilter::sign_set(std::u16string& text, bool shown) const {
  if (sign_position < 0 || sign_position >= static_cast<int32_t>(text.size())) return false;
  text[static_cast<size_t>(sign_position)] = shown ? char16_t(sign_char) : u' ';
  return true;
}

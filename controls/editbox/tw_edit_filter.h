// EditboxFilter: the input filter that turns an editbox into a fixed-layout
// entry field. Every character position of the text belongs to one item:
// fixed literals cannot be typed over, input positions take only digits or
// only letters and show a placeholder while empty, soft literals (group
// separators) show only between filled positions, soft inputs show a blank
// while empty, and a sign position is switched as a whole by a key.
//
// A filter may have a split position (the decimal point of a numeric
// field): left of it typed characters push the earlier ones leftwards, the
// way a calculator display fills; right of it, and everywhere in a filter
// without a split, they push rightwards.
//
// The filter works on the text as 16-bit units, one unit per item (8-bit
// text is passed byte for byte). It holds no text of its own: the editbox
// lays its text into the filter and hands it to these operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class EditMask;

// The role of one position.
enum class FilterItemKind : int32_t {
  Literal = 0,      // fixed; shows its character
  Input = 1,        // shows its placeholder while empty
  SoftLiteral = 2,  // shows its character only between filled positions, else a blank
  SoftInput = 3,    // shows a blank while empty
  Sign = 4,         // the sign character or a blank, switched by sign_key
};

struct EditboxFilterItem {
  FilterItemKind kind = FilterItemKind::Literal;
  // For literals the character itself; for inputs the class letter: '#'
  // or '0' (a digit) or 'a' (an ASCII letter).
  uint8_t mask = 0;

  bool is_literal() const { return kind == FilterItemKind::Literal || kind == FilterItemKind::SoftLiteral ||
                                   kind == FilterItemKind::Sign; }
  bool is_input() const { return kind == FilterItemKind::Input || kind == FilterItemKind::SoftInput; }
  // What the position shows while empty: a literal its character (a soft
  // literal and a soft input a blank), an input '#' for '#', '0' for '0'
  // and '?' for 'a'.
  char16_t display_char() const;
  // The empty template shows this at the position: the literal, a blank for
  // soft literals and the sign, the input's placeholder.
  char16_t template_char() const;
  // An input showing c is empty (c is what it shows while empty).
  bool matches_display(char16_t c) const;
  // Literals accept exactly their character; inputs a digit '0'..'9' for
  // '#' and '0' and an ASCII letter for 'a'.
  bool accepts(char16_t c) const;
};

class EditboxFilter {
 public:
  int32_t split = -1;          // the split item (the decimal point); -1 none
  int32_t sign_position = -1;  // the sign item; -1 none
  uint8_t sign_char = 0;
  std::vector<EditboxFilterItem> items;

  // ---- Building, item by item ----
  // A class letter other than '#', '0' and 'a' is a programming error and
  // ends the program with "Bad editbox filter character '%c' (%d)".
  void literal_add(uint8_t character, bool soft);
  void input_add(uint8_t mask, bool soft);
  void sign_add(uint8_t character);
  // The next item added is the split position.
  void split_here() { split = static_cast<int32_t>(items.size()); }
  // The filter a window's edit mask describes (its kinds are the items'
  // kinds, its count value the split, its marked entry the sign).
  static EditboxFilter from_mask(const EditMask& mask);
  void reset();
  bool active() const { return !items.empty(); }
  int32_t size() const { return static_cast<int32_t>(items.size()); }

  // ---- The text ----
  // Lays a text into the layout (a sign character anywhere sets the sign;
  // with a split, the part before the split's literal fills the left side
  // from its end and the part after it the right side from its start).
  // False, with the text unchanged, when a character does not fit.
  bool text_apply(std::u16string& text) const;
  // The layout with every position empty.
  std::u16string empty_layout() const;
  // No longer than the layout, every input up to the text's end empty.
  bool is_blank(const std::u16string& text) const;

  // ---- The caret ----
  // The caret may stand at the split, just after it, on an input, on a
  // filled soft input, or (right of the split) just after an input.
  bool caret_allowed(int32_t position, const std::u16string& text) const;
  // The first / last allowed position (the item count when none).
  int32_t caret_first(const std::u16string& text) const;
  int32_t caret_last(const std::u16string& text) const;
  // Steps at least once, until an allowed position; past the end gives the
  // last, below 0 the first allowed position.
  void caret_step(const std::u16string& text, int32_t& position, bool forward) const;
  // The position itself when allowed, else the next allowed one that way.
  int32_t caret_snap(const std::u16string& text, int32_t position, bool forward) const;

  // ---- Editing; false leaves the text and the position unchanged ----
  // Typing at the caret: the character pushes what stood there along the
  // direction (refused when the field is full).
  bool char_type(std::u16string& text, int32_t& position, int32_t character) const;
  // Typing over the character at the caret.
  bool char_overtype(std::u16string& text, int32_t& position, int32_t character) const;
  // A typed character equal to a literal moves the caret just after it.
  bool literal_jump(const std::u16string& text, int32_t& position, int32_t character) const;
  // Deletes the character at a position, pulling the later ones back.
  bool char_delete(std::u16string& text, int32_t position) const;
  // Deletes the positions first..last (inclusive); the caret position
  // after it.
  int32_t range_delete(std::u16string& text, int32_t first, int32_t last) const;
  // The sign's key ('+' and the keypad's plus and minus too when the sign
  // is '-') toggles the sign; false for any other key.
  bool sign_key(std::u16string& text, int32_t key) const;
  bool sign_set(std::u16string& text, bool shown) const;

 private:
  // -1 left of the split, +1 anywhere else.
  int32_t direction(int32_t position) const;
  bool filled(const std::u16string& text, int32_t position) const;
  bool type_at(std::u16string& text, int32_t position, char16_t c, int32_t dir, int32_t& stored,
               int32_t& farthest) const;
  // Each soft literal shows its character only with filled inputs on both
  // sides (the nearest input each way, other soft literals passed over).
  void soft_literals_update(std::u16string& text) const;
  bool apply_forward(const std::u16string& text, size_t& from, int32_t first, int32_t end,
                     std::u16string& out) const;
  bool apply_backward(const std::u16string& text, int32_t first, int32_t end, std::u16string& out) const;
};

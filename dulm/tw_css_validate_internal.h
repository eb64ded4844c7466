// Reading helpers shared by the CSS value checkers and the property
// checkers. Not for use outside the validator.
#pragma once

#include <initializer_list>

#include "core/tw_stream.h"

namespace css_check {

// Puts the scanner back to where it stood at construction unless ok() was
// called (which returns true, so a checker can end with `return m.ok();`).
// back() puts it back at once and spends the mark: whatever is read after
// it stays read, unless a later pass(false) arms the mark again.
class Mark {
 public:
  explicit Mark(Streng& s) : s_(s), at_(s.pos) {}
  ~Mark() {
    if (!keep_) s_.pos = at_;
  }
  Mark(const Mark&) = delete;
  Mark& operator=(const Mark&) = delete;
  bool ok() {
    keep_ = true;
    return true;
  }
  // Keeps the position when r is true, goes back when false; returns r.
  bool pass(bool r) {
    keep_ = r;
    return r;
  }
  // Goes back now, and leaves the position alone when the mark goes.
  void back() {
    s_.pos = at_;
    keep_ = true;
  }

 private:
  Streng& s_;
  int at_;
  bool keep_ = false;
};

// Limits how deeply the checkers that can contain themselves may nest.
extern thread_local int nesting_depth;
constexpr int kMaxNesting = 16;
struct Guard {
  bool ok;
  Guard() : ok(++nesting_depth <= kMaxNesting) {}
  ~Guard() { --nesting_depth; }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

bool is_blank(char c);
bool is_digit(char c);
bool is_letter(char c);
// A letter, a digit or "_".
bool is_word_char(char c);

// Skips blanks; returns how many.
int blanks(Streng& s);
bool end(Streng& s);
// Only blanks remain (they are consumed on success).
bool end_after_blanks(Streng& s);
// The byte ahead of the position, 0 outside the text.
char peek(Streng& s, int ahead = 0);
// An exact prefix.
bool lit(Streng& s, const char* text);
// A prefix in any letter case (text in lower case).
bool lit_nocase(Streng& s, const char* text);
bool ch(Streng& s, char c);
// Optional blanks, then c.
bool bch(Streng& s, char c);
// The first word that is a prefix of the rest: its index from 1, or 0.
int any(Streng& s, std::initializer_list<const char*> words);
// The first word that is the whole rest.
int any_whole(Streng& s, std::initializer_list<const char*> words);
// The first word followed by a blank or the end.
int any_alone(Streng& s, std::initializer_list<const char*> words);
// The first word not followed by a letter, digit or "_".
int any_word(Streng& s, std::initializer_list<const char*> words);
// check, and then the end of the input.
bool whole(Streng& s, bool (*check)(Streng&));
// check over a separate text, which it must use up.
bool on_text(const char* p, int n, bool (*check)(Streng&));
// A length unit (with kCssAllowFr also "fr").
bool length_unit(Streng& s, unsigned flags);
// A number; *value (may be null) gets its value.
bool number_read(Streng& s, double* value, bool sign_allowed);

}  // namespace css_check

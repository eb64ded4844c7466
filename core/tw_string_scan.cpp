// Index operations of the text scanner on a String's content.
#include "core/tw_char_width.h"
#include "core/tw_string.h"

namespace {

// Counts equal units from index on and leaves index just past them. A negative index, or one at or
// past the end, gives 0 and stays as it is.
template <class Unit>
int count_run(const UnitView<Unit>& u, int& index, Unit value) {
  if (index < 0) return 0;
  int count = 0;
  while (index < u.n && u.p[index] == value) {
    ++index;
    ++count;
  }
  return count;
}

template <class Unit>
bool scan_is_break(Unit c) {
  return c == Unit('\r') || c == Unit('\n');
}

template <class Unit>
bool partners(Unit first, Unit second) {
  return (first == Unit('\r') && second == Unit('\n')) || (first == Unit('\n') && second == Unit('\r'));
}

// Moves index past one line break and returns true; on other content index stays put. CR LF and LF
// CR pass as one break, while two equal units are two: from 0, "\n\n" stops at 1.
template <class Unit>
bool skip_break_at(const UnitView<Unit>& u, int& index) {
  Unit c = u.at(index);
  if (!scan_is_break(c)) return false;
  ++index;
  if (partners(c, u.at(index))) ++index;
  return true;
}

// The mirror of skip_break_at: index ends on the first unit of the break before it, so in "a\r\n"
// 3 becomes 1.
template <class Unit>
bool skip_break_before(const UnitView<Unit>& u, int& index) {
  Unit c = u.at(index - 1);
  if (!scan_is_break(c)) return false;
  --index;
  if (partners(u.at(index - 1), c)) --index;
  return true;
}

}  // namespace

int String::count_run_at(int& index, char byte) const { return count_run(unit_view<char>(*this), index, byte); }

int String::count_run_at_wide(int& index, char16_t unit) const {
  return count_run(unit_view<char16_t>(*this), index, unit);
}

bool String::skip_line_break_at(int& index) const { return skip_break_at(unit_view<char>(*this), index); }

bool String::skip_line_break_at_wide(int& index) const { return skip_break_at(unit_view<char16_t>(*this), index); }

bool String::skip_line_break_before(int& index) const { return skip_break_before(unit_view<char>(*this), index); }

bool String::skip_line_break_before_wide(int& index) const {
  return skip_break_before(unit_view<char16_t>(*this), index);
}

// Index operations of the text scanner on a String's content.
#include "core/tw_string.h"

namespace {

// The content as units of one width, with zero outside it.
template <class Unit>
struct Units {
  const Unit* p;
  int n;
  Unit at(int i) const { return (i < 0 || i >= n) ? Unit(0) : p[i]; }
};

Units<char> bytes_of(const String& s) { return {s.c_str(), s.length}; }
Units<char16_t> units_of(const String& s) { return {s.w_str(), s.length / 2}; }

template <class Unit>
int count_run(const Units<Unit>& u, int& index, Unit value) {
  if (index < 0) return 0;
  int count = 0;
  while (index < u.n && u.p[index] == value) {
    ++index;
    ++count;
  }
  return count;
}

template <class Unit>
bool is_break(Unit c) {
  return c == Unit('\r') || c == Unit('\n');
}

template <class Unit>
bool partners(Unit first, Unit second) {
  return (first == Unit('\r') && second == Unit('\n')) || (first == Unit('\n') && second == Unit('\r'));
}

template <class Unit>
bool skip_break_at(const Units<Unit>& u, int& index) {
  Unit c = u.at(index);
  if (!is_break(c)) return false;
  ++index;
  if (partners(c, u.at(index))) ++index;
  return true;
}

template <class Unit>
bool skip_break_before(const Units<Unit>& u, int& index) {
  Unit c = u.at(index - 1);
  if (!is_break(c)) return false;
  --index;
  if (partners(u.at(index - 1), c)) --index;
  return true;
}

}  // namespace

int String::count_run_at(int& index, char byte) const { return count_run(bytes_of(*this), index, byte); }

int String::count_run_at_wide(int& index, char16_t unit) const {
  return count_run(units_of(*this), index, unit);
}

bool String::skip_line_break_at(int& index) const { return skip_break_at(bytes_of(*this), index); }

bool String::skip_line_break_at_wide(int& index) const { return skip_break_at(units_of(*this), index); }

bool String::skip_line_break_before(int& index) const { return skip_break_before(bytes_of(*this), index); }

bool String::skip_line_break_before_wide(int& index) const {
  return skip_break_before(units_of(*this), index);
}

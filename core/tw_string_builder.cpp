// Joining lists of Strings and StringBuilder.
#include "core/tw_string_builder.h"

#include <cstring>

#include "core/tw_memory_release.h"
#include "core/tw_string_private.h"

namespace {

// unit: 1 for an 8-bit separator, 2 for a UTF-16 one.
void join(const Collection<String>& list, String& target, const void* separator, int sep_bytes, int unit, int flags) {
  // A target that is also one of the list's Strings is joined into a copy.
  bool target_listed = false;
  CollectionPosition pos;
  list.begin(pos);
  for (String* s = list.next(pos); s; s = list.next(pos))
    if (s == &target) target_listed = true;
  if (target_listed) {
    String work;
    // When appending, the copy starts with the target's old content while the target itself stays
    // readable as a list entry. Target "a" in the list "a", "b" with separator "," ends as
    // "aa,b,".
    if (!(flags & kJoinReplace)) work.assign_bytes_string(target);
    join(list, work, separator, sep_bytes, unit, flags & ~kJoinReplace);
    target.take(work);
    return;
  }

  if (flags & kJoinReplace) target.free();
  // The sum is taken after a possible free, so with kJoinReplace and nothing but empty Strings the
  // target ends empty, without separators.
  int64_t total = string_list_total_length(list);
  if (total <= 0) return;
  // An upper bound: it counts a separator for each String, even those the flags will skip. It is
  // kept in 64 bits so that the limit test comes before any narrowing to int.
  int64_t room = total + static_cast<int64_t>(list.count) * sep_bytes;
  if (room + target.length > INT_MAX - 4096) exhaustion_raise(INT_MAX);
  // The old length has to be read before extend, since it marks where the joined part begins.
  int at = target.length;
  char* out = target.extend(static_cast<int>(room));
  char* d = out;
  list.begin(pos);
  for (String* s = list.next(pos); s; s = list.next(pos)) {
    if (s->length > 0) {
      std::memcpy(d, s->data, static_cast<size_t>(s->length));
      d += s->length;
    }
    if (sep_bytes > 0 && (!(flags & kJoinNoSeparatorAfterEmpty) || s->length > 0)) {
      std::memcpy(d, separator, static_cast<size_t>(sep_bytes));
      d += sep_bytes;
    }
  }
  // Gives back the room that skipped separators left unused. "ab", "", "c" with "," and
  // kJoinNoSeparatorAfterEmpty reserve 3 + 3 = 6 bytes but write "ab,c,", so the cut falls at at +
  // 5.
  target.replace_range(at + static_cast<int>(d - out), INT_MAX, nullptr, 0);
  if ((flags & kJoinDropFinalSeparator) && sep_bytes > 0 && target.length >= sep_bytes) {
    // The UTF-16 form compares whole characters.
    int end = unit == 2 ? target.length_wide() * 2 : target.length;
    if (end >= sep_bytes && std::memcmp(target.data + end - sep_bytes, separator, static_cast<size_t>(sep_bytes)) == 0)
      target.replace_range(end - sep_bytes, INT_MAX, nullptr, 0);
  }
}

}  // namespace

void string_list_join(const Collection<String>& list, String& target, const char* separator, int flags) {
  join(list, target, separator, text_length(separator), 1, flags);
}

void string_list_join_wide(const Collection<String>& list, String& target, const char16_t* separator, int flags) {
  // The shared join copies and compares bytes, so the separator's character count is converted
  // first.
  join(list, target, separator, units_to_bytes(wstr_length(separator)), 2, flags);
}

int64_t string_list_total_length(const Collection<String>& list) {
  int64_t total = 0;
  CollectionPosition pos;
  list.begin(pos);
  for (String* s = list.next(pos); s; s = list.next(pos)) total += s->length;
  return total;
}

namespace {

// Every String of the list, each followed by the separator, from the first to
// the last or the other way round; built in a second String so that a list
// holding the receiver reads it intact.
void join_into(String& target, const Collection<String>& list, const char* separator, bool reverse) {
  int sep = text_length(separator);
  // The exact size, as the loop below writes a separator even after an empty String: "a" and ""
  // with ", " need 1 + 2 * 2 = 5 bytes.
  int64_t total = string_list_total_length(list) + static_cast<int64_t>(list.count) * sep;
  if (total > INT_MAX - 4096) exhaustion_raise(INT_MAX);
  String out;
  out.set_length_tight(static_cast<int>(total));
  char* d = out.data;
  CollectionPosition pos;
  if (reverse)
    list.end(pos);
  else
    list.begin(pos);
  for (String* s = reverse ? list.prev(pos) : list.next(pos); s; s = reverse ? list.prev(pos) : list.next(pos)) {
    if (s->length > 0) std::memcpy(d, s->data, static_cast<size_t>(s->length));
    d += s->length;
    if (sep > 0) std::memcpy(d, separator, static_cast<size_t>(sep));
    d += sep;
  }
  target.take(out);
}

}  // namespace

bool String::assign_joined(const Collection<String>& list, const char* separator) {
  join_into(*this, list, separator, false);
  // The result carries no information; a total that is too large goes to exhaustion_raise instead.
  return true;
}

bool String::assign_joined_reverse(const Collection<String>& list, const char* separator) {
  join_into(*this, list, separator, true);
  return true;
}

String* StringBuilder::add_bytes(const void* bytes, int n) {
  // Tested before the list grows, so a refused call leaves no empty piece behind.
  if (n <= 0 || !bytes) return nullptr;
  String* piece = pieces.add_from(nullptr);
  piece->assign_bytes(bytes, n);
  return piece;
}

String* StringBuilder::add_wide(const char16_t* text, int n) {
  // INT_MAX stands for zero-terminated text; n counts characters up to here and bytes from here
  // on.
  if (n == INT_MAX) n = wstr_length(text);
  return add_bytes(text, units_to_bytes(n));
}

String* StringBuilder::add_taken(String& s) {
  if (s.length == 0) return nullptr;
  String* piece = pieces.add_from(nullptr);
  piece->take(s);
  return piece;
}

void StringBuilder::build_into(String& target) {
  if (pieces.count == 0) {
    target.free();
    return;
  }
  if (pieces.count == 1) {
    // The single piece hands over its block, and clear then drops the emptied piece, so the
    // builder ends empty on this path as on the others.
    target.take(*pieces.first());
    pieces.clear();
    return;
  }
  int64_t total = total_length();
  if (total > INT_MAX - 4096) exhaustion_raise(INT_MAX);
  // The length is set once for the whole text; the loop fills it exactly because total was summed
  // from the same pieces.
  target.set_length_tight(static_cast<int>(total));
  char* d = target.data;
  // Each piece is released as soon as it has been copied.
  while (String* piece = pieces.first()) {
    if (piece->length > 0) std::memcpy(d, piece->data, static_cast<size_t>(piece->length));
    d += piece->length;
    pieces.remove_first();
  }
}

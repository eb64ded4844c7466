// The listbox's entries added: one at a time and in bulk (with the text
// conventions of the bulk sources), and the text rule.
//
// Entry texts compare ignoring case unless ListFlag::CompareExact: 8-bit
// texts fold ASCII letters, UTF-16 texts go through the core's invariant
// folding (never the locale).
#include <algorithm>
#include <string>
#include <unordered_set>

#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "core/tw_chars.h"
#include "core/tw_codepage_convert.h"
#include "draw/tw_canvas.h"

namespace {

// Takes texts into the listbox, singly or in bulk, and keeps duplicates out. The bulk forms cut
// their source into pieces and meet in entries_add, which splits off values and data texts and
// hands each piece to entry_add. There the text is trimmed, its commas joined, checked against the
// text rule and the skip flags, and stored through entry_insert_at. Sorting, layout and repainting
// sit in entries_changed, which a bulk add runs once at its end. Notices and layout can destroy
// the list, so a ControlRef is asked before members are used again.
bool entries_is_blank_unit(int c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// Trailing blanks go first, so a text of blanks only is already empty when the leading scan
// starts. With both switches on, " a b\r\n" becomes "a b"; blanks inside the text stay.
template <class S>
void entries_trim(S& text, bool leading, bool trailing) {
  if (trailing) {
    size_t end = text.size();
    while (end > 0 && entries_is_blank_unit(text[end - 1])) --end;
    text.resize(end);
  }
  if (leading) {
    size_t begin = 0;
    while (begin < text.size() && entries_is_blank_unit(text[begin])) ++begin;
    text.erase(0, begin);
  }
}

// Every ",," becomes ",", pairs taken from the left.
template <class S>
void entries_commas_join(S& text) {
  S out;
  out.reserve(text.size());
  // The skip of the second comma happens once per pair, so "a,,,b" becomes "a,,b": the first two
  // commas make one, the third has no partner and is kept.
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == ',' && i + 1 < text.size() && text[i + 1] == ',') ++i;
  }
  text.swap(out);
}

String entries_narrow_string(const std::string& s) { return String(s.data(), static_cast<int>(s.size())); }

String entries_wide_string(const std::u16string& s) {
  String out;
  out.assign_wide(s.data(), static_cast<int>(s.size()));
  return out;
}

// w_str() may give null; the empty literal then takes its place, so the constructor gets a real
// pointer.
std::u16string entries_wide_of(const String& s) {
  return std::u16string(s.w_str() ? s.w_str() : u"", static_cast<size_t>(s.length_wide()));
}

std::string entries_narrow_of(const String& s) {
  return std::string(s.c_str() ? s.c_str() : "", static_cast<size_t>(s.length));
}

// A key for the duplicate set: the text folded unless texts compare exactly.
std::u16string entries_fold_key(const String& text, bool wide, bool exact) {
  std::u16string key;
  if (wide) {
    key = entries_wide_of(text);
    if (!exact) {
      for (char16_t& c : key) c = static_cast<char16_t>(wchar_to_lower(c));
    }
    // The leading letter keeps wide and narrow keys apart, so an 8-bit text never matches a UTF-16
    // one in the same set.
    key.insert(key.begin(), u'w');
  } else {
    key.push_back(u'n');
    for (int i = 0; i < text.length; ++i) {
      // Through unsigned char, a byte above 127 keeps its value of 128 to 255 in the key instead
      // of being sign-extended where char is signed.
      unsigned char c = static_cast<unsigned char>(text.data[i]);
      if (!exact && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
      key.push_back(c);
    }
  }
  return key;
}

// The text with its trailing number counted up by one (a '-' right before
// the digits makes it negative; the digit count is kept); a text without
// trailing digits gets "1".
template <class S>
S entries_number_next(const S& text) {
  size_t end = text.size(), start = end;
  while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
  // No digits at the end: "Item" becomes "Item1", and the next round counts that up to "Item2".
  if (start == end) {
    S out = text;
    out.push_back('1');
    return out;
  }
  size_t digits = end - start;
  bool negative = start > 0 && text[start - 1] == '-';
  long long number = 0;
  for (size_t i = start; i < end; ++i) {
    number = number * 10 + (text[i] - '0');
    // The cap keeps number * 10 far from overflowing, however many digits the text ends with.
    if (number > 999999999999LL) number = 999999999999LL;
  }
  if (negative) number = -number;
  ++number;
  // The copied front leaves out the '-' of a negative number; it is put back below only while the
  // result is still negative. So "x-5" becomes "x-4", and "x-1" becomes "x0".
  S out(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(negative ? start - 1 : start));
  std::string number_text = std::to_string(number < 0 ? -number : number);
  // Zeros fill up to the old digit count, so "a007" gives "a008". A longer number simply grows:
  // "a99" gives "a100".
  if (number_text.size() < digits) number_text.insert(0, digits - number_text.size(), '0');
  if (number < 0) out.push_back('-');
  for (char c : number_text) out.push_back(static_cast<typename S::value_type>(c));
  return out;
}

// Splits a trailing "{data}" (from the last '{' to a '}' that ends the
// text) off the text; trailing blanks then go.
template <class S>
bool entries_split_braces(S& text, S& data) {
  // The '}' must be the very last character; a blank after it leaves the text unsplit.
  if (text.empty() || text.back() != '}') return false;
  size_t open = text.rfind(static_cast<typename S::value_type>('{'));
  if (open == S::npos) return false;
  // The data is copied out before the text is cut, since it lies in the part that goes. "Red {a1}"
  // gives the data "a1" and the text "Red".
  data.assign(text.begin() + static_cast<std::ptrdiff_t>(open) + 1, text.end() - 1);
  text.resize(open);
  entries_trim(text, false, true);
  return true;
}

// Splits a trailing "[n]" off the text; the number, 0 without one.
template <class S>
int32_t entries_split_brackets(S& text) {
  // The search runs on a trimmed copy, so blanks after the ']' do no harm and a text without
  // brackets comes back untouched, its trailing blanks included.
  S trimmed = text;
  entries_trim(trimmed, false, true);
  if (trimmed.empty() || trimmed.back() != ']') return 0;
  size_t open = trimmed.rfind(static_cast<typename S::value_type>('['));
  if (open == S::npos) return 0;
  long long number = 0;
  bool negative = false;
  size_t i = open + 1;
  if (i < trimmed.size() - 1 && trimmed[i] == '-') {
    negative = true;
    ++i;
  }
  for (; i < trimmed.size() - 1; ++i) {
    // The first character that is no digit ends the number, but the whole bracket part is still
    // cut off: "Blue [12x]" gives 12 and "Blue".
    if (trimmed[i] < '0' || trimmed[i] > '9') break;
    // Held at INT32_MAX in each step, so neither the product nor the final cast overflows, with a
    // minus sign or without.
    number = std::min<long long>(number * 10 + (trimmed[i] - '0'), INT32_MAX);
  }
  text.assign(trimmed.begin(), trimmed.begin() + static_cast<std::ptrdiff_t>(open));
  entries_trim(text, false, true);
  return static_cast<int32_t>(negative ? -number : number);
}

// Cuts at the first CR or LF; a text that starts with a line break becomes empty.
template <class S>
void entries_first_line(S& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      text.resize(i);
      return;
    }
  }
}

}  // namespace

// ---- The text rule ----

bool Listbox::text_acceptable(String& text, bool wide) const {
  // Rule 0 asks for at least one character that is no blank, rule 1 only for a text that is not
  // empty, and other values let empty texts through as well. The text_check callback comes after
  // that and sees narrow texts only.
  const int n = wide ? text.length_wide() : text.length;
  if (text_rule == 0) {
    bool visible = false;
    for (int i = 0; i < n && !visible; ++i) {
      int c = wide ? text.w_str()[i] : static_cast<unsigned char>(text.data[i]);
      visible = !entries_is_blank_unit(c);
    }
    if (!visible) return false;
  } else if (text_rule == 1 && n == 0) {
    return false;
  }
  if (!wide && text_check && !text_check(text)) return false;
  return true;
}

// Both texts must be of the width named by wide, as the flag alone picks the comparison. The
// choice between exact and folded matches entries_fold_key, which the set lookups use.
bool Listbox::texts_equal(const String& a, const String& b, bool wide) const {
  const bool exact = list_flags.has(ListFlag::CompareExact);
  if (wide) return exact ? a.equals(b) : a.equals_string_wide_nocase(b);
  return exact ? a.equals(b) : a.equals_nocase(b);
}

// ---- Adding one entry ----

ListboxEntry* Listbox::entry_add(const void* text, int32_t value, const char* data_text, FlagWord<ListAddFlag> flags) {
  // UTF-8 input is turned into UTF-16 and treated as wide from here on. That is why Utf8 is tested
  // before wide below: the pointer then holds bytes, not 16-bit units.
  const bool wide = flags.has(ListAddFlag::Wide | ListAddFlag::Utf8);
  String stored;
  if (flags.has(ListAddFlag::Utf8)) {
    if (!multibyte_to_wide(text ? static_cast<const char*>(text) : "", INT_MAX, &stored, 65001)) return nullptr;
  } else if (wide) {
    stored.assign_wide(text ? static_cast<const char16_t*>(text) : u"");
  } else {
    stored = String(text ? static_cast<const char*>(text) : "");
  }
  const bool lead = flags.has(ListAddFlag::TrimLeading), trail = flags.has(ListAddFlag::TrimTrailing);
  const bool join = !flags.has(ListAddFlag::KeepCommas);
  if (wide) {
    std::u16string s = entries_wide_of(stored);
    entries_trim(s, lead, trail);
    if (join) entries_commas_join(s);
    stored = entries_wide_string(s);
  } else {
    std::string s = entries_narrow_of(stored);
    entries_trim(s, lead, trail);
    if (join) entries_commas_join(s);
    stored = entries_narrow_string(s);
  }
  // Checked after trimming, so under rules 0 and 1 a text trimmed down to nothing is refused. The
  // list has not been touched yet.
  if (!text_acceptable(stored, wide)) return nullptr;

  const int count = static_cast<int>(entries.size());
  // A text already in the list is not added again; with First its present entry moves to the top
  // instead. The result is null either way, because no entry was made.
  if (flags.has(ListAddFlag::SkipSameText)) {
    for (int i = 0; i < count; ++i) {
      const String& mine = wide ? entries[i].text_wide : entries[i].text;
      // An entry without a wide text is compared by its narrow text, widened with the current code
      // page. If that conversion fails, the entry counts as different.
      if (wide && mine.is_empty()) {
        String widened;
        if (string_to_wide(entries[i].text, &widened, code_page_get()) && texts_equal(widened, stored, true)) {
          if (flags.has(ListAddFlag::First)) entry_move(i, 0);
          return nullptr;
        }
        continue;
      }
      if (texts_equal(mine, stored, wide)) {
        if (flags.has(ListAddFlag::First)) entry_move(i, 0);
        return nullptr;
      }
    }
  }
  String data(data_text ? data_text : "");
  // The data text follows the same comma rule as the entry text, and does so before SkipSameData
  // compares it with the stored ones, which went through it too when they were added here.
  if (join) {
    std::string s = entries_narrow_of(data);
    entries_commas_join(s);
    data = entries_narrow_string(s);
  }
  if (flags.has(ListAddFlag::SkipSameData)) {
    // Data texts have their own exact flag; CompareExact has no say here.
    const bool exact = list_flags.has(ListFlag::DataTextExact);
    for (const ListboxEntry& e : entries) {
      if (exact ? e.text_data.equals(data) : e.text_data.equals_nocase(data)) return nullptr;
    }
  }
  if (flags.has(ListAddFlag::SkipSameValue)) {
    for (const ListboxEntry& e : entries) {
      if (e.data == value) return nullptr;
    }
  }
  if (flags.has(ListAddFlag::Unique)) {
    // The texts taken, folded as the list compares them, looked up once
    // each round; each round counts the trailing number up by one.
    const bool exact = list_flags.has(ListFlag::CompareExact);
    std::unordered_set<std::u16string> taken;
    taken.reserve(static_cast<size_t>(count) + 1);
    for (const ListboxEntry& e : entries) {
      if (wide) {
        String shown = e.text_wide;
        if (shown.is_empty() && !string_to_wide(e.text, &shown, code_page_get())) shown.free();
        taken.insert(entries_fold_key(shown, true, exact));
      } else {
        taken.insert(entries_fold_key(e.text, false, exact));
      }
    }
    // With "Item 3" and "Item 4" taken, "Item 3" becomes "Item 5" after two rounds. The limit
    // follows the number of entries, so the loop ends in any case.
    for (int round = 0; round <= count + 1 && taken.count(entries_fold_key(stored, wide, exact)); ++round) {
      stored = wide ? entries_wide_string(entries_number_next(entries_wide_of(stored)))
                    : entries_narrow_string(entries_number_next(entries_narrow_of(stored)));
    }
  }

  ListboxEntry entry;
  if (wide) {
    entry.text_wide = stored;
    // A wide entry carries a narrow copy in the current code page as well; when the conversion
    // fails the copy stays empty and the wide text alone counts.
    if (!wide_string_to_multibyte(stored, &entry.text, code_page_get(), "?", 0)) entry.text.free();
  } else {
    entry.text = stored;
  }
  entry.data = value;
  entry.text_data = data;
  if (flags.has(ListAddFlag::Selected)) entry.flags.add(ListEntryFlag::Selected);
  if (flags.has(ListAddFlag::NotJoined)) entry.flags.add(ListEntryFlag::NotJoined);
  const int index = flags.has(ListAddFlag::First) ? 0 : count;
  entry_insert_at(index, std::move(entry));
  list_flags.remove(ListFlag::FocusRecompute);
  // From here on calls may destroy the list, so each of them is followed by a check before the
  // next member is read.
  ControlRef self(this);
  int at = index;
  if (flags.has(ListAddFlag::Changed)) {
    entries_changed();
    if (!self.alive()) return nullptr;
    // Sorting may have moved it.
    at = -1;
    for (size_t i = 0; i < entries.size() && at < 0; ++i) {
      const ListboxEntry& e = entries[i];
      if ((wide ? e.text_wide : e.text).equals(stored) && e.data == value && e.text_data.equals(data)) {
        at = static_cast<int>(i);
      }
    }
    // The search goes by text, value and data text, since the index from before the sort may now
    // belong to another entry.
    if (at < 0) return nullptr;
  }
  entry_added(at);
  if (!self.alive()) return nullptr;
  feature_buttons_enable();
  // entry_added and the buttons may have changed the list, so the index is tested again. The
  // pointer returned leads into the entries vector and holds only until that vector next changes.
  if (!self.alive() || index_invalid(at)) return nullptr;
  return &entries[at];
}

// The bare insertion: no text rule, notice, sort or repaint, which are left to the caller. An
// index out of range is pulled to the nearest end. With the focus on 2, inserting at 2 moves it to
// 3, while inserting at 3 leaves it alone.
ListboxEntry* Listbox::entry_insert_at(int32_t index, ListboxEntry&& entry) {
  index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(entries.size()));
  // A focus at or after the place moves with its entry.
  if (focus_index >= index && focus_index < static_cast<int32_t>(entries.size())) ++focus_index;
  entries.insert(entries.begin() + index, std::move(entry));
  return &entries[index];
}

// Everything that follows a change of the entries, in order: sort first, so that layout, scrollbar
// and repaint work on the final order. The layout request can destroy the list, hence the check
// after it.
void Listbox::entries_changed() {
  list_flags.remove(ListFlag::FocusRecompute);
  resort();
  ControlRef self(this);
  layout_request();
  if (!self.alive()) return;
  scrollbar_sync();
  invalidate();
  feature_buttons_enable();
}

// Keeps the first entry of each text and drops later ones, whatever their values or data. For A,
// b, a, C compared without case, the second "a" goes and a focus on C moves from 3 to 2. A focus
// on a dropped entry becomes -1.
int32_t Listbox::duplicates_remove() {
  const bool exact = list_flags.has(ListFlag::CompareExact);
  const bool wide = text_mode != ListTextMode::Narrow;
  std::unordered_set<std::u16string> seen;
  seen.reserve(entries.size());
  std::vector<ListboxEntry> kept;
  kept.reserve(entries.size());
  int32_t focus_after = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    ListboxEntry& e = entries[i];
    String shown = wide ? e.text_wide : e.text;
    if (wide && shown.is_empty() && !string_to_wide(e.text, &shown, code_page_get())) shown.free();
    if (!seen.insert(entries_fold_key(shown, wide, exact)).second) continue;
    if (static_cast<int32_t>(i) == focus_index) focus_after = static_cast<int32_t>(kept.size());
    kept.push_back(std::move(e));
  }
  // Counted before the vectors change hands, as both sizes are different afterwards.
  const int32_t removed = static_cast<int32_t>(entries.size() - kept.size());
  // This must come before the early return: the loop has moved the entries out, so even a list
  // without duplicates needs them put back.
  entries = std::move(kept);
  if (removed == 0) return 0;
  focus_index = focus_after;
  hover_index = -32768;
  if (anchor_index >= static_cast<int32_t>(entries.size())) anchor_index = -1;
  ControlRef self(this);
  layout_request();
  if (!self.alive()) return removed;
  scrollbar_sync();
  invalidate();
  return removed;
}

// ---- Bulk adds ----

void Listbox::entries_add(const void* const* texts, int32_t count, FlagWord<ListAddFlag> flags) {
  if (!texts) return;
  // UTF-8 texts that must be compared are widened in one go, and the call is repeated with Wide in
  // place of Utf8, so it recurses only once. The pointers lead into widened, which has its full
  // size from the start and outlives the inner call.
  if (flags.has_all(ListAddFlag::Utf8 | ListAddFlag::SkipSameText)) {
    std::vector<String> widened(static_cast<size_t>(std::max(0, count)));
    std::vector<const void*> pointers;
    for (int i = 0; i < count; ++i) {
      if (!multibyte_to_wide(texts[i] ? static_cast<const char*>(texts[i]) : "", INT_MAX, &widened[i], 65001)) {
        widened[i].free();
      }
      pointers.push_back(widened[i].w_str() ? static_cast<const void*>(widened[i].w_str()) : u"");
    }
    entries_add(pointers.data(), count, flags.without(ListAddFlag::Utf8).with(ListAddFlag::Wide));
    return;
  }
  ControlRef self(this);
  if (flags.has(ListAddFlag::ClearFirst)) {
    // Cleared before the known texts are gathered, so the old entries do not block the new ones.
    clear();
    if (!self.alive()) return;
  }
  const bool wide = flags.has(ListAddFlag::Wide);
  const bool exact = list_flags.has(ListFlag::CompareExact);
  // The texts present are folded once into a set, which spares entry_add a walk over the whole
  // list for each new text. Added texts join the set, so repeats within the batch are caught too.
  std::unordered_set<std::u16string> known;
  if (flags.has(ListAddFlag::SkipSameText)) {
    known.reserve(static_cast<size_t>((std::max<size_t>(entries.size(), 10) + 1) * 5 / 4));
    for (const ListboxEntry& e : entries) {
      if (wide && !e.text_wide.is_empty()) {
        known.insert(entries_fold_key(e.text_wide, true, exact));
      } else if (wide) {
        String widened;
        if (string_to_wide(e.text, &widened, code_page_get())) known.insert(entries_fold_key(widened, true, exact));
      } else {
        known.insert(entries_fold_key(e.text, false, exact));
      }
    }
  }
  int32_t running = static_cast<int32_t>(entries.size());
  // The duplicate test, the clearing and the refresh are done here for the whole batch, so they
  // are taken out of the flags of the single adds. First stays in: each text goes to the top, so
  // a, b, c ends up as c, b, a in an unsorted list.
  const FlagWord<ListAddFlag> one_flags =
      flags.without(ListAddFlag::SkipSameText | ListAddFlag::Changed | ListAddFlag::ClearFirst);
  for (int i = 0; i < count; ++i) {
    String data;
    int32_t value = running;
    String piece;
    if (wide) {
      std::u16string s(texts[i] ? static_cast<const char16_t*>(texts[i]) : u"");
      // Braces come before brackets, and the first line comes last. "Red [5] {x}" loses "{x}"
      // first, which leaves "[5]" at the end where the value is looked for; data and value may
      // also stand on a later line than the text shown.
      if (flags.has(ListAddFlag::DataInBraces)) {
        std::u16string d;
        if (entries_split_braces(s, d)) {
          if (!wide_string_to_multibyte(entries_wide_string(d), &data, 1252, "?", 0)) data.free();
        }
      }
      // With this flag a text without brackets gets the value 0, not the running number.
      if (flags.has(ListAddFlag::ValueInBrackets)) value = entries_split_brackets(s);
      if (flags.has(ListAddFlag::FirstLine)) entries_first_line(s);
      piece = entries_wide_string(s);
    } else {
      std::string s(texts[i] ? static_cast<const char*>(texts[i]) : "");
      if (flags.has(ListAddFlag::DataInBraces)) {
        std::string d;
        if (entries_split_braces(s, d)) data = entries_narrow_string(d);
      }
      if (flags.has(ListAddFlag::ValueInBrackets)) value = entries_split_brackets(s);
      if (flags.has(ListAddFlag::FirstLine)) entries_first_line(s);
      piece = entries_narrow_string(s);
    }
    if (flags.has(ListAddFlag::SkipSameText)) {
      String key_text = piece;
      if (flags.has(ListAddFlag::Utf8)) {
        if (!multibyte_to_wide(piece.c_str(), piece.length, &key_text, 65001)) key_text.free();
      }
      std::u16string key = entries_fold_key(key_text, wide || flags.has(ListAddFlag::Utf8), exact);
      if (known.count(key)) continue;
      known.insert(std::move(key));
    }
    // The running number counts the entries added: a skipped text takes
    // none.
    running = value == INT32_MAX ? value : value + 1;
    const void* pointer = wide ? static_cast<const void*>(piece.w_str() ? piece.w_str() : u"")
                               : static_cast<const void*>(piece.c_str());
    entry_add(pointer, value, data.c_str(), one_flags);
    if (!self.alive()) return;
  }
  entries_changed();
}

// Only pointers are passed on, so the strings must stay alive and unchanged until the call
// returns. An empty list returns at once, without a refresh.
void Listbox::entries_add_list(const std::vector<String>& texts, FlagWord<ListAddFlag> flags) {
  if (texts.empty()) return;
  std::vector<const void*> pointers;
  pointers.reserve(texts.size());
  const bool wide = flags.has(ListAddFlag::Wide);
  for (const String& t : texts) {
    pointers.push_back(wide ? static_cast<const void*>(t.w_str() ? t.w_str() : u"") : static_cast<const void*>(t.c_str()));
  }
  entries_add(pointers.data(), static_cast<int32_t>(pointers.size()), flags);
}

// The block holds zero-terminated texts one after the other, and an empty text ends it, so none of
// the texts can be empty. Each step skips a text and its zero.
void Listbox::entries_add_multistring(const void* block, FlagWord<ListAddFlag> flags) {
  if (!block) return;
  std::vector<const void*> pointers;
  if (flags.has(ListAddFlag::Wide)) {
    for (const char16_t* p = static_cast<const char16_t*>(block); *p; p += std::char_traits<char16_t>::length(p) + 1) {
      pointers.push_back(p);
    }
  } else {
    for (const char* p = static_cast<const char*>(block); *p; p += std::char_traits<char>::length(p) + 1) {
      pointers.push_back(p);
    }
  }
  entries_add(pointers.data(), static_cast<int32_t>(pointers.size()), flags);
}

namespace {

// The fields of one comma-separated line: double quotes protect commas,
// enclosing quotes go, two quotes inside a quoted field become one.
template <class S>
std::vector<S> entries_csv_fields(const S& line) {
  std::vector<S> fields;
  S field;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    auto c = line[i];
    if (quoted) {
      if (c == '"') {
        // Two quotes inside quotes stand for one, and the second is stepped over. The line
        // a,"b,c","d""e" gives the fields a, then b,c and then d"e.
        if (i + 1 < line.size() && line[i + 1] == '"') {
          field.push_back(c);
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field.push_back(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field.push_back(c);
    }
  }
  // The last field has no comma after it, so it is added here. An empty line therefore gives one
  // empty field, and a comma at the end gives an empty last one.
  fields.push_back(field);
  return fields;
}

// The lines of a text (CR, LF, CR LF, LF CR); a final break ends the last
// line without adding an empty one.
template <class S>
std::vector<S> entries_lines(const S& text) {
  std::vector<S> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    auto c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(start), text.begin() + static_cast<std::ptrdiff_t>(i));
    // Only two different break characters make a pair. In "a\r\n\r\nb" each CR LF counts once,
    // which gives a, an empty line and b; "\n\n" is two breaks.
    bool pair = i + 1 < text.size() && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r'));
    i += pair ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(start), text.end());
  return lines;
}

}  // namespace

// Cuts one text into comma-separated fields or into lines and adds the pieces in bulk. Commas
// inside a quoted field survive the split, but entry_add still joins doubled ones unless
// KeepCommas is set.
void Listbox::entries_add_delimited(const String& text, FlagWord<ListAddFlag> flags) {
  std::vector<String> pieces;
  if (flags.has(ListAddFlag::Wide)) {
    std::u16string s = entries_wide_of(text);
    auto parts = flags.has(ListAddFlag::CommaLine) ? entries_csv_fields(s) : entries_lines(s);
    for (const auto& p : parts) pieces.push_back(entries_wide_string(p));
  } else {
    // UTF-8 text can be split here byte by byte: commas, quotes and line breaks never occur inside
    // a multi-byte character.
    std::string s = entries_narrow_of(text);
    auto parts = flags.has(ListAddFlag::CommaLine) ? entries_csv_fields(s) : entries_lines(s);
    for (const auto& p : parts) pieces.push_back(entries_narrow_string(p));
  }
  // Only an empty text split into lines gets here, because a comma line has at least one field.
  if (pieces.empty()) {
    entries_changed();
    return;
  }
  entries_add_list(pieces, flags.without(ListAddFlag::CommaLine));
}

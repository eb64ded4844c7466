// The listbox's entries: adding one or many (with the text conventions of
// the bulk sources), the text rule, finding and reading entries, removing
// them with the owners' and the window's veto, moving, hover and rows.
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

bool entries_is_blank_unit(int c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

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
    key.insert(key.begin(), u'w');
  } else {
    key.push_back(u'n');
    for (int i = 0; i < text.length; ++i) {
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
    if (number > 999999999999LL) number = 999999999999LL;
  }
  if (negative) number = -number;
  ++number;
  S out(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(negative ? start - 1 : start));
  std::string number_text = std::to_string(number < 0 ? -number : number);
  if (number_text.size() < digits) number_text.insert(0, digits - number_text.size(), '0');
  if (number < 0) out.push_back('-');
  for (char c : number_text) out.push_back(static_cast<typename S::value_type>(c));
  return out;
}

// Splits a trailing "{data}" (from the last '{' to a '}' that ends the
// text) off the text; trailing blanks then go.
template <class S>
bool entries_split_braces(S& text, S& data) {
  if (text.empty() || text.back() != '}') return false;
  size_t open = text.rfind(static_cast<typename S::value_type>('{'));
  if (open == S::npos) return false;
  data.assign(text.begin() + static_cast<std::ptrdiff_t>(open) + 1, text.end() - 1);
  text.resize(open);
  entries_trim(text, false, true);
  return true;
}

// Splits a trailing "[n]" off the text; the number, 0 without one.
template <class S>
int32_t entries_split_brackets(S& text) {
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
    if (trimmed[i] < '0' || trimmed[i] > '9') break;
    number = std::min<long long>(number * 10 + (trimmed[i] - '0'), INT32_MAX);
  }
  text.assign(trimmed.begin(), trimmed.begin() + static_cast<std::ptrdiff_t>(open));
  entries_trim(text, false, true);
  return static_cast<int32_t>(negative ? -number : number);
}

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

bool Listbox::texts_equal(const String& a, const String& b, bool wide) const {
  const bool exact = list_flags.has(ListFlag::CompareExact);
  if (wide) return exact ? a.equals(b) : a.equals_string_wide_nocase(b);
  return exact ? a.equals(b) : a.equals_nocase(b);
}

// ---- Adding one entry ----

ListboxEntry* Listbox::entry_add(const void* text, int32_t value, const char* data_text, int32_t flags) {
  const bool wide = (flags & (kAddWide | kAddUtf8)) != 0;
  String stored;
  if (flags & kAddUtf8) {
    if (!multibyte_to_wide(text ? static_cast<const char*>(text) : "", INT_MAX, &stored, 65001)) return nullptr;
  } else if (wide) {
    stored.assign_wide(text ? static_cast<const char16_t*>(text) : u"");
  } else {
    stored = String(text ? static_cast<const char*>(text) : "");
  }
  const bool lead = (flags & kAddTrimLeading) != 0, trail = (flags & kAddTrimTrailing) != 0;
  const bool join = (flags & kAddKeepCommas) == 0;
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
  if (!text_acceptable(stored, wide)) return nullptr;

  const int count = static_cast<int>(entries.size());
  if (flags & kAddSkipSameText) {
    for (int i = 0; i < count; ++i) {
      const String& mine = wide ? entries[i].text_wide : entries[i].text;
      if (wide && mine.is_empty()) {
        String widened;
        if (string_to_wide(entries[i].text, &widened, code_page_get()) && texts_equal(widened, stored, true)) {
          if (flags & kAddFirst) entry_move(i, 0);
          return nullptr;
        }
        continue;
      }
      if (texts_equal(mine, stored, wide)) {
        if (flags & kAddFirst) entry_move(i, 0);
        return nullptr;
      }
    }
  }
  String data(data_text ? data_text : "");
  if (join) {
    std::string s = entries_narrow_of(data);
    entries_commas_join(s);
    data = entries_narrow_string(s);
  }
  if (flags & kAddSkipSameData) {
    const bool exact = list_flags.has(ListFlag::DataTextExact);
    for (const ListboxEntry& e : entries) {
      if (exact ? e.text_data.equals(data) : e.text_data.equals_nocase(data)) return nullptr;
    }
  }
  if (flags & kAddSkipSameValue) {
    for (const ListboxEntry& e : entries) {
      if (e.data == value) return nullptr;
    }
  }
  if (flags & kAddUnique) {
    // Each round looks for the text; a bounded number of rounds keeps an
    // adversarial list from making it quadratic without end.
    for (int round = 0; round <= count + 1; ++round) {
      bool taken = false;
      for (int i = 0; i < count && !taken; ++i) {
        const String& mine = wide ? entries[i].text_wide : entries[i].text;
        taken = texts_equal(mine, stored, wide);
      }
      if (!taken) break;
      stored = wide ? entries_wide_string(entries_number_next(entries_wide_of(stored)))
                    : entries_narrow_string(entries_number_next(entries_narrow_of(stored)));
    }
  }

  ListboxEntry entry;
  if (wide) {
    entry.text_wide = stored;
    if (!wide_string_to_multibyte(stored, &entry.text, code_page_get(), "?", 0)) entry.text.free();
  } else {
    entry.text = stored;
  }
  entry.data = value;
  entry.text_data = data;
  if (flags & kAddSelected) entry.flags.add(ListEntryFlag::Selected);
  if (flags & kAddSecondMark) entry.flags.add(ListEntryFlag::NotJoined);
  const int index = (flags & kAddFirst) ? 0 : count;
  entry_insert_at(index, std::move(entry));
  list_flags.remove(ListFlag::FocusRecompute);
  ControlRef self(this);
  int at = index;
  if (flags & kAddChanged) {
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
    if (at < 0) return nullptr;
  }
  entry_added(at);
  if (!self.alive() || index_invalid(at)) return nullptr;
  return &entries[at];
}

ListboxEntry* Listbox::entry_insert_at(int32_t index, ListboxEntry&& entry) {
  index = std::clamp<int32_t>(index, 0, static_cast<int32_t>(entries.size()));
  // A focus at or after the place moves with its entry.
  if (focus_index >= index && focus_index < static_cast<int32_t>(entries.size())) ++focus_index;
  entries.insert(entries.begin() + index, std::move(entry));
  return &entries[index];
}

void Listbox::entries_changed() {
  list_flags.remove(ListFlag::FocusRecompute);
  resort();
  ControlRef self(this);
  layout_request();
  if (!self.alive()) return;
  scrollbar_sync();
  invalidate();
}

// ---- Bulk adds ----

void Listbox::entries_add(const void* const* texts, int32_t count, int32_t flags) {
  if (!texts) return;
  if ((flags & kAddUtf8) && (flags & kAddSkipSameText)) {
    std::vector<String> widened(static_cast<size_t>(std::max(0, count)));
    std::vector<const void*> pointers;
    for (int i = 0; i < count; ++i) {
      if (!multibyte_to_wide(texts[i] ? static_cast<const char*>(texts[i]) : "", INT_MAX, &widened[i], 65001)) {
        widened[i].free();
      }
      pointers.push_back(widened[i].w_str() ? static_cast<const void*>(widened[i].w_str()) : u"");
    }
    entries_add(pointers.data(), count, (flags & ~kAddUtf8) | kAddWide);
    return;
  }
  ControlRef self(this);
  if (flags & kAddClearFirst) {
    clear();
    if (!self.alive()) return;
  }
  const bool wide = (flags & kAddWide) != 0;
  const bool exact = list_flags.has(ListFlag::CompareExact);
  std::unordered_set<std::u16string> known;
  if (flags & kAddSkipSameText) {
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
  const int32_t one_flags = flags & ~(kAddSkipSameText | kAddChanged | kAddClearFirst);
  for (int i = 0; i < count; ++i) {
    String data;
    int32_t value = running;
    String piece;
    if (wide) {
      std::u16string s(texts[i] ? static_cast<const char16_t*>(texts[i]) : u"");
      if (flags & kAddDataInBraces) {
        std::u16string d;
        if (entries_split_braces(s, d)) {
          if (!wide_string_to_multibyte(entries_wide_string(d), &data, 1252, "?", 0)) data.free();
        }
      }
      if (flags & kAddValueInBrackets) value = entries_split_brackets(s);
      if (flags & kAddFirstLine) entries_first_line(s);
      piece = entries_wide_string(s);
    } else {
      std::string s(texts[i] ? static_cast<const char*>(texts[i]) : "");
      if (flags & kAddDataInBraces) {
        std::string d;
        if (entries_split_braces(s, d)) data = entries_narrow_string(d);
      }
      if (flags & kAddValueInBrackets) value = entries_split_brackets(s);
      if (flags & kAddFirstLine) entries_first_line(s);
      piece = entries_narrow_string(s);
    }
    running = value == INT32_MAX ? value : value + 1;
    if (flags & kAddSkipSameText) {
      String key_text = piece;
      if (flags & kAddUtf8) {
        if (!multibyte_to_wide(piece.c_str(), piece.length, &key_text, 65001)) key_text.free();
      }
      std::u16string key = entries_fold_key(key_text, wide || (flags & kAddUtf8), exact);
      if (known.count(key)) continue;
      known.insert(std::move(key));
    }
    const void* pointer = wide ? static_cast<const void*>(piece.w_str() ? piece.w_str() : u"")
                               : static_cast<const void*>(piece.c_str());
    entry_add(pointer, value, data.c_str(), one_flags);
    if (!self.alive()) return;
  }
  entries_changed();
}

void Listbox::entries_add_list(const std::vector<String>& texts, int32_t flags) {
  if (texts.empty()) return;
  std::vector<const void*> pointers;
  pointers.reserve(texts.size());
  const bool wide = (flags & kAddWide) != 0;
  for (const String& t : texts) {
    pointers.push_back(wide ? static_cast<const void*>(t.w_str() ? t.w_str() : u"") : static_cast<const void*>(t.c_str()));
  }
  entries_add(pointers.data(), static_cast<int32_t>(pointers.size()), flags);
}

void Listbox::entries_add_multistring(const void* block, int32_t flags) {
  if (!block) return;
  std::vector<const void*> pointers;
  if (flags & kAddWide) {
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
    bool pair = i + 1 < text.size() && ((c == '\r' && text[i + 1] == '\n') || (c == '\n' && text[i + 1] == '\r'));
    i += pair ? 2 : 1;
    start = i;
  }
  if (start < text.size()) lines.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(start), text.end());
  return lines;
}

}  // namespace

void Listbox::entries_add_delimited(const String& text, int32_t flags) {
  std::vector<String> pieces;
  if (flags & kAddWide) {
    std::u16string s = entries_wide_of(text);
    auto parts = (flags & kAddCommaLine) ? entries_csv_fields(s) : entries_lines(s);
    for (const auto& p : parts) pieces.push_back(entries_wide_string(p));
  } else {
    std::string s = entries_narrow_of(text);
    auto parts = (flags & kAddCommaLine) ? entries_csv_fields(s) : entries_lines(s);
    for (const auto& p : parts) pieces.push_back(entries_narrow_string(p));
  }
  if (pieces.empty()) {
    entries_changed();
    return;
  }
  entries_add_list(pieces, flags & ~kAddCommaLine);
}

// ---- Texts and lookups ----

ListboxEntry* Listbox::entry_at(int32_t index) { return index_invalid(index) ? nullptr : &entries[index]; }

const ListboxEntry* Listbox::entry_at(int32_t index) const {
  return index_invalid(index) ? nullptr : &entries[index];
}

String Listbox::text_get(int32_t index) const { return index_invalid(index) ? String() : entries[index].text; }

String Listbox::wide_text_get(int32_t index) const {
  return index_invalid(index) ? String() : entries[index].text_wide;
}

String Listbox::display_text_get(int32_t index) const {
  String out;
  if (index_invalid(index)) return out;
  const ListboxEntry& e = entries[index];
  if (!e.text_wide.is_empty()) return e.text_wide;
  if (!string_to_wide(e.text, &out, code_page_get())) out.free();
  return out;
}

String Listbox::data_text_get(int32_t index) const {
  return index_invalid(index) ? String() : entries[index].text_data;
}

bool Listbox::data_text_set(int32_t index, const String& text) {
  if (index_invalid(index)) return false;
  entries[index].text_data = text;
  return true;
}

bool Listbox::text_set(int32_t index, const char* text) {
  if (index_invalid(index)) return false;
  entries[index].text = String(text ? text : "");
  entries[index].text_wide.free();
  invalidate_item(index);
  return true;
}

bool Listbox::wide_text_set(int32_t index, const char16_t* text) {
  if (index_invalid(index)) return false;
  ListboxEntry& e = entries[index];
  e.text_wide.assign_wide(text ? text : u"");
  if (!wide_string_to_multibyte(e.text_wide, &e.text, code_page_get(), "?", 0)) e.text.free();
  invalidate_item(index);
  return true;
}

int32_t Listbox::value_at(int32_t index) const { return index_invalid(index) ? -1 : entries[index].data; }

int32_t Listbox::value_of_text(const char* text) const {
  int32_t index = index_of_text(text);
  return index < 0 ? static_cast<int32_t>(0x80000000u) : entries[index].data;
}

int32_t Listbox::index_of_text(const char* text, int32_t skip_index) const {
  String wanted(text ? text : "");
  for (size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int32_t>(i) == skip_index) continue;
    if (texts_equal(entries[i].text, wanted, false)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Listbox::index_of_text_wide(const char16_t* text, int32_t skip_index) const {
  String wanted;
  wanted.assign_wide(text ? text : u"");
  for (size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int32_t>(i) == skip_index) continue;
    if (texts_equal(display_text_get(static_cast<int32_t>(i)), wanted, true)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Listbox::index_of_data_text(const char* data_text) const {
  if (!data_text || !*data_text) return -1;
  String wanted(data_text);
  const bool exact = list_flags.has(ListFlag::DataTextExact);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (exact ? entries[i].text_data.equals(wanted) : entries[i].text_data.equals_nocase(wanted)) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

int32_t Listbox::index_of_data(int32_t value) const {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].data == value) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Listbox::index_of_number(int32_t n) const {
  for (size_t i = 0; i < entries.size(); ++i) {
    const String& t = entries[i].text;
    if (t.is_empty()) continue;
    int pos = 0;
    bool negative = false;
    if (t.data[0] == '-' || t.data[0] == '+') {
      negative = t.data[0] == '-';
      pos = 1;
    }
    if (pos >= t.length) continue;
    long long number = 0;
    bool digits = true;
    for (int k = pos; k < t.length && digits; ++k) {
      if (t.data[k] < '0' || t.data[k] > '9') digits = false;
      else number = std::min<long long>(number * 10 + (t.data[k] - '0'), 1LL << 40);
    }
    if (digits && (negative ? -number : number) == n) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Listbox::index_of_text_exact(const char* text) const {
  String wanted(text ? text : "");
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].text.equals(wanted)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Listbox::index_of_text_exact_wide(const char16_t* text) const {
  String wanted;
  wanted.assign_wide(text ? text : u"");
  String narrow;
  if (!wide_string_to_multibyte(wanted, &narrow, code_page_get(), "?", 0)) narrow.free();
  for (size_t i = 0; i < entries.size(); ++i) {
    const ListboxEntry& e = entries[i];
    if (!e.text_wide.is_empty() ? e.text_wide.equals(wanted) : e.text.equals(narrow)) return static_cast<int32_t>(i);
  }
  return -1;
}

bool Listbox::entry_is_selected(int32_t index) const {
  if (index_invalid(index)) return false;
  if (!list_flags.has(ListFlag::MultipleSelection)) return index == focus_index;
  return entries[index].flags.has(ListEntryFlag::Selected);
}

int32_t Listbox::selected_count() const {
  if (!list_flags.has(ListFlag::MultipleSelection)) return index_invalid(focus_index) ? 0 : 1;
  int32_t n = 0;
  for (const ListboxEntry& e : entries) n += e.flags.has(ListEntryFlag::Selected) ? 1 : 0;
  return n;
}

int32_t Listbox::next_selected(int32_t from) const {
  const int32_t count = static_cast<int32_t>(entries.size());
  for (int32_t i = std::max(from, -1) + 1; i < count; ++i) {
    if (entry_is_selected(i)) return i;
  }
  return -1;
}

int32_t Listbox::previous_selected(int32_t from) const {
  const int32_t count = static_cast<int32_t>(entries.size());
  for (int32_t i = std::min(from, count) - 1; i >= 0; --i) {
    if (entry_is_selected(i)) return i;
  }
  return -1;
}

void Listbox::selection_set_all(bool select, int32_t flags) {
  if (select) {
    if (list_flags.has(ListFlag::MultipleSelection)) select_all(flags);
  } else {
    select_none(flags);
  }
}

// ---- Removing ----

bool Listbox::entry_remove_one(int32_t index, bool quiet) {
  ControlRef self(this);
  if (!quiet && entry_remove_query(index)) return false;
  if (!self.alive() || index_invalid(index)) return false;
  entries.erase(entries.begin() + index);
  if (focus_index > index) --focus_index;
  if (!quiet) entry_removed_notice(index);
  return self.alive();
}

bool Listbox::entry_remove(int32_t index, int32_t flags) {
  if (index_invalid(index)) return false;
  const int32_t old_focus = focus_index;
  const int32_t old_hover = hover_index;
  focus_index = -1;
  hover_index = -32768;
  ControlRef self(this);
  const bool quiet = (flags & kRemoveQuiet) != 0;
  if (!quiet && entry_remove_query(index)) {
    if (self.alive()) {
      focus_index = old_focus;
      hover_index = old_hover;
    }
    return false;
  }
  if (!self.alive() || index_invalid(index)) return false;
  entries.erase(entries.begin() + index);
  const int32_t count = static_cast<int32_t>(entries.size());
  if (old_focus == index && !(flags & kRemoveKeepFocus)) {
    focus_index = count == 0 ? -1 : std::min(index, count - 1);
    if (focus_index >= 0 && !list_flags.has(ListFlag::MultipleSelection)) {
      for (ListboxEntry& e : entries) e.flags.remove(ListEntryFlag::Selected);
      entries[focus_index].flags.add(ListEntryFlag::Selected);
    }
  } else if (old_focus > index) {
    focus_index = old_focus - 1;
  } else if (old_focus != index) {
    focus_index = old_focus;
  }
  layout_request();
  if (!self.alive()) return true;
  scrollbar_sync();
  if (!(flags & kRemoveNoRedraw)) invalidate();
  if (!(flags & kRemoveNoChange)) invalidate_inner();
  if (!quiet) entry_removed_notice(index);
  return true;
}

int32_t Listbox::entries_remove_all() {
  const int32_t old_focus = focus_index;
  focus_index = -1;
  hover_index = -32768;
  ControlRef self(this);
  int32_t removed = 0;
  for (int32_t i = static_cast<int32_t>(entries.size()) - 1; i >= 0; --i) {
    if (entry_remove_one(i, false)) ++removed;
    if (!self.alive()) return removed;
    if (i > static_cast<int32_t>(entries.size())) i = static_cast<int32_t>(entries.size());
  }
  const int32_t last = static_cast<int32_t>(entries.size()) - 1;
  focus_index = last < 0 ? -1 : std::min(std::max(old_focus, 0), last);
  if (old_focus < 0) focus_index = -1;
  layout_request();
  if (!self.alive()) return removed;
  top_index = std::min(top_index, std::max(0, last));
  scrollbar_sync();
  invalidate();
  return removed;
}

int32_t Listbox::entries_remove_selected() {
  const int32_t old_focus = focus_index;
  const bool multiple = list_flags.has(ListFlag::MultipleSelection);
  ControlRef self(this);
  int32_t removed = 0;
  for (int32_t i = static_cast<int32_t>(entries.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<int32_t>(entries.size())) continue;
    bool selected = multiple ? entries[i].flags.has(ListEntryFlag::Selected) : i == old_focus;
    if (!selected) continue;
    focus_index = -1;
    if (entry_remove_one(i, false)) ++removed;
    if (!self.alive()) return removed;
  }
  if (removed == 0) {
    focus_index = old_focus;
    return 0;
  }
  const int32_t last = static_cast<int32_t>(entries.size()) - 1;
  focus_index = last < 0 || old_focus < 0 ? -1 : std::min(old_focus, last);
  if (focus_index >= 0 && !multiple) entries[focus_index].flags.add(ListEntryFlag::Selected);
  layout_request();
  if (!self.alive()) return removed;
  scrollbar_sync();
  invalidate();
  return removed;
}

// ---- Moving, hover and rows ----

bool Listbox::entry_move(int32_t from, int32_t to) {
  if (!entry_move_to(from, to)) return false;
  if (!list_flags.has(ListFlag::MultipleSelection) && focus_index == from) {
    focus_index = to;
  } else if (focus_index >= 0 && focus_index != from) {
    if (from < focus_index && to >= focus_index) --focus_index;
    else if (from > focus_index && to <= focus_index) ++focus_index;
  } else if (focus_index == from) {
    focus_index = to;
  }
  invalidate();
  return true;
}

bool Listbox::entry_move_to(int32_t from, int32_t to) {
  if (index_invalid(from) || index_invalid(to)) return false;
  if (from == to) return true;
  ListboxEntry moving = std::move(entries[from]);
  entries.erase(entries.begin() + from);
  entries.insert(entries.begin() + to, std::move(moving));
  return true;
}

void Listbox::hover_set(int32_t index) {
  if (index_invalid(index)) index = -1;
  const int32_t old = hover_index < 0 ? -1 : hover_index;
  if (old == index) return;
  hover_index = index < 0 ? -32768 : index;
  if (old >= 0) invalidate_item(old);
  if (index >= 0) invalidate_item(index);
  if (index < 0 && focus_index >= 0) invalidate_item(focus_index);
  if (index >= 0) {
    tick_reasons_add(2);
  } else {
    tick_reasons_remove(2);
  }
}

int Listbox::row_height() {
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  if (!canvas || !canvas->hdc || !font_select(*canvas)) return std::max(1, line_height_get());
  int height = row_height_get(*canvas);
  canvas->font_pop();
  return std::max(1, height);
}

Rect Listbox::entry_rect(int32_t index) {
  Rect area = inner_rect_get();
  Canvas* canvas = window() ? window()->host_canvas() : nullptr;
  if (canvas && canvas->hdc && font_select(*canvas)) {
    area = entries_rect_get(*canvas);
    canvas->font_pop();
  }
  const int height = row_height();
  Rect row = area;
  row.top = area.top + height * (index - top_index);
  row.bottom = row.top + height - 1;
  return row;
}

int Listbox::visible_rows_get() {
  int rows = rows_fitting_get();
  return rows > 0 ? rows : std::max(1, rows_visible);
}

bool Listbox::entry_visible(int32_t index) {
  return index >= top_index && index < top_index + visible_rows_get();
}

void Listbox::entries_visit(const std::function<void(const String&)>& visitor) const {
  for (const ListboxEntry& e : entries) visitor(e.text);
}

void Listbox::entries_copy_from(const Listbox& other) {
  if (&other == this) return;
  entries = other.entries;
  focus_index = -1;
  hover_index = -32768;
  entries_changed();
}

bool Listbox::entries_to_clipboard(const char* separator) {
  if (!window()) return false;
  String wide_separator;
  if (!string_to_wide(String(separator ? separator : ""), &wide_separator, code_page_get())) wide_separator.free();
  String all;
  for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
    all.append_string(display_text_get(i));
    all.append_string(wide_separator);
  }
  return window()->host_clipboard_text_set(all);
}

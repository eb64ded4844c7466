// The listbox's entries read and found: their texts (the display text is
// the UTF-16 text, or the 8-bit one widened with the list's code page),
// lookups by text, data text, value and number, and the selection's
// queries. Every index is accepted: a bad one gives false, null, -1 or an
// empty text.
#include <algorithm>

#include "controls/list/tw_listbox.h"
#include "core/tw_codepage_convert.h"

// ---- Texts and lookups ----

ListboxEntry* Listbox::entry_at(int32_t index) { return index_invalid(index) ? nullptr : &entries[index]; }

// The read-only twin of the lookup above. The pointer goes straight into the entries vector, so
// adding, removing or sorting entries leaves it dangling or on another entry.
const ListboxEntry* Listbox::entry_at(int32_t index) const {
  return index_invalid(index) ? nullptr : &entries[index];
}

String Listbox::text_get(int32_t index) const { return index_invalid(index) ? String() : entries[index].text; }

String Listbox::wide_text_get(int32_t index) const {
  return index_invalid(index) ? String() : entries[index].text_wide;
}

// An entry's UTF-16 text wins whenever it isn't empty. Otherwise the 8-bit text is widened on each
// call, and a failed conversion gives an empty text.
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
  // The old UTF-16 text has to go, because display_text_get prefers it and would keep showing it
  // instead of the new text.
  entries[index].text_wide.free();
  entry_invalidate(index);
  return true;
}

bool Listbox::wide_text_set(int32_t index, const char16_t* text) {
  if (index_invalid(index)) return false;
  ListboxEntry& e = entries[index];
  e.text_wide.assign_wide(text ? text : u"");
  // The 8-bit text is derived from the new UTF-16 one so that lookups reading only the 8-bit text
  // follow the change. If the conversion fails it is emptied rather than left with the old
  // wording.
  if (!wide_string_to_multibyte(e.text_wide, &e.text, code_page_get(), "?", 0)) e.text.free();
  entry_invalidate(index);
  return true;
}

int32_t Listbox::value_at(int32_t index) const { return index_invalid(index) ? -1 : entries[index].data; }

// No match gives the lowest int32 value instead of value_at's -1, so an entry whose number is -1
// can still be told from a missing one.
int32_t Listbox::value_of_text(const char* text) const {
  int32_t index = index_of_text(text);
  return index < 0 ? static_cast<int32_t>(0x80000000u) : entries[index].data;
}

// The first match wins, and the entry at skip_index is passed over. A negative skip_index skips
// nothing. Null counts as an empty text and can match an entry with an empty one.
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
    // Compares display texts, so entries that have only an 8-bit text are found too, at the cost
    // of widening each of them on every call.
    if (texts_equal(display_text_get(static_cast<int32_t>(i)), wanted, true)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Listbox::index_of_data_text(const char* data_text) const {
  // An empty search finds nothing; without this check it would match the first entry that has no
  // data text.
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

// Finds the first entry whose whole 8-bit text is a decimal number equal to n. One leading sign is
// allowed: "-12" matches -12 and "+07" matches 7, while "12a", " 7" and a lone "-" match nothing.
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
      // The running value is capped at 2 to the 40th, so a long row of digits can't overflow. The
      // cap lies outside the int32 range, so such a text never equals n.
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
    // An entry with UTF-16 text is compared in UTF-16. The others are compared by their 8-bit text
    // with the narrowed search text, which is converted once before the loop.
    if (!e.text_wide.is_empty() ? e.text_wide.equals(wanted) : e.text.equals(narrow)) return static_cast<int32_t>(i);
  }
  return -1;
}

bool Listbox::entry_is_selected(int32_t index) const {
  if (index_invalid(index)) return false;
  // In a single-selection list the focused entry is the selection, and the Selected flags are not
  // consulted.
  if (!list_flags.has(ListFlag::MultipleSelection)) return index == focus_index;
  return entries[index].flags.has(ListEntryFlag::Selected);
}

int32_t Listbox::selected_count() const {
  if (!list_flags.has(ListFlag::MultipleSelection)) return index_invalid(focus_index) ? 0 : 1;
  int32_t n = 0;
  for (const ListboxEntry& e : entries) n += e.flags.has(ListEntryFlag::Selected) ? 1 : 0;
  return n;
}

// The search starts after from, so passing -1 and then each result visits every selected entry in
// order until -1 comes back.
int32_t Listbox::next_selected(int32_t from) const {
  const int32_t count = static_cast<int32_t>(entries.size());
  for (int32_t i = std::max(from, -1) + 1; i < count; ++i) {
    if (entry_is_selected(i)) return i;
  }
  return -1;
}

int32_t Listbox::previous_selected(int32_t from) const {
  const int32_t count = static_cast<int32_t>(entries.size());
  // A from beyond the end is pulled back to the count, so the search then starts at the last
  // entry.
  for (int32_t i = std::min(from, count) - 1; i >= 0; --i) {
    if (entry_is_selected(i)) return i;
  }
  return -1;
}

// Selecting all does nothing in a single-selection list, while clearing works in both modes.
void Listbox::selection_set_all(bool select, FlagWord<ListSelectAllFlag> flags) {
  if (select) {
    if (list_flags.has(ListFlag::MultipleSelection)) select_all(flags);
  } else {
    select_none(flags);
  }
}

// Listbox: its value exchanged with a Var, by the list's value kind: the
// focused entry (its index, data word or text), all texts (one a line, or
// quoted and comma-separated), or the selection ("*" for all, "!" and the
// unselected texts when more than half are selected, else the selected
// texts; each URL-encoded, ";" between them). The entry texts of the last
// three kinds are taken by the list's text mode (8-bit, UTF-16 as UTF-8, or
// UTF-16).
//
// The selection is read and set here on the entries directly: focusing an
// entry of a single-selection list selects it alone, an entry of a
// multiple-selection list keeps its own selected bit.
#include "controls/list/tw_listbox.h"
#include "core/tw_codec.h"
#include "core/tw_codepage_convert.h"

namespace {

// do_value_get builds a text or number from the entries and the focus; do_value_set reads one back
// and either moves the focus, rebuilds the entries or applies a selection, then invalidates. The
// same String type holds 8-bit and UTF-16 text: its length counts bytes and length_wide counts
// units, so helpers that index or cut text ask for the width first. In single-selection lists
// focus_index is the selection, in multiple-selection lists each entry's Selected bit is, and the
// listv_ selection helpers hide that difference from their callers.
bool listv_wide(const Listbox& list) { return list.text_mode == ListTextMode::Wide; }

// An entry's text as the text mode takes it.
void listv_entry_text(const Listbox& list, const ListboxEntry& entry, String& out) {
  switch (list.text_mode) {
    case ListTextMode::Narrow: out = entry.text; return;
    case ListTextMode::Utf8:
      // Callers reuse one String for many entries, so a failed conversion has to empty it;
      // otherwise the previous entry's text would be taken for this one.
      if (!wide_string_to_multibyte(entry.text_wide, &out, 65001, nullptr, 0)) out.free();
      return;
    case ListTextMode::Wide: out = entry.text_wide; return;
  }
}

// An entry made from a text of the text mode: both its texts are filled.
ListboxEntry listv_entry_from(const Listbox& list, const String& piece) {
  ListboxEntry entry;
  switch (list.text_mode) {
    case ListTextMode::Narrow:
      entry.text = piece;
      if (!string_to_wide(piece, &entry.text_wide, list.code_page_get())) entry.text_wide.free();
      break;
    // UTF-8 goes through UTF-16 first, and the 8-bit text is then made from that in the list's
    // code page, with "?" for characters the code page lacks. A conversion that fails leaves its
    // target empty.
    case ListTextMode::Utf8:
      if (!multibyte_to_wide(piece.c_str(), piece.length, &entry.text_wide, 65001)) entry.text_wide.free();
      if (!wide_string_to_multibyte(entry.text_wide, &entry.text, list.code_page_get(), "?", 0)) entry.text.free();
      break;
    case ListTextMode::Wide:
      entry.text_wide = piece;
      if (!wide_string_to_multibyte(piece, &entry.text, list.code_page_get(), "?", 0)) entry.text.free();
      break;
  }
  return entry;
}

bool listv_multiple(const Listbox& list) { return list.list_flags.has(ListFlag::MultipleSelection); }

void listv_selection_clear(Listbox& list) {
  // The focus goes as well, in both kinds of list, so after this no entry is focused.
  list.focus_index = -1;
  for (ListboxEntry& e : list.entries) e.flags.remove(ListEntryFlag::Selected);
}

// Focuses the entry (and selects it); false for an index outside the list.
bool listv_focus(Listbox& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.entries.size())) return false;
  // A single-selection list takes the bit from every entry before setting the new one, so at most
  // one carries it. With multiple selection the others keep theirs.
  if (!listv_multiple(list)) {
    for (ListboxEntry& e : list.entries) e.flags.remove(ListEntryFlag::Selected);
  }
  list.focus_index = index;
  list.entries[index].flags.add(ListEntryFlag::Selected);
  return true;
}

void listv_selected_set(Listbox& list, int index, bool on) {
  // With single selection, switching on replaces the selection, and switching off matters only for
  // the focused entry. The multiple-selection path below indexes the entries directly, so index
  // must lie within the list.
  if (!listv_multiple(list)) {
    if (on) {
      listv_focus(list, index);
    } else if (list.focus_index == index) {
      listv_selection_clear(list);
    }
    return;
  }
  list.entries[index].flags.set(ListEntryFlag::Selected, on);
}

bool listv_is_selected(const Listbox& list, int index) {
  if (!listv_multiple(list)) return list.focus_index == index;
  return list.entries[index].flags.has(ListEntryFlag::Selected);
}

bool listv_texts_equal(const Listbox& list, const String& a, const String& b) {
  bool nocase = !list.list_flags.has(ListFlag::CompareExact);
  if (listv_wide(list)) return nocase ? a.equals_string_wide_nocase(b) : a.equals(b);
  return nocase ? a.equals_nocase(b) : a.equals(b);
}

// The index of the first entry whose text (by the text mode) is the text.
int listv_find(const Listbox& list, const String& text) {
  String candidate;
  for (size_t i = 0; i < list.entries.size(); ++i) {
    listv_entry_text(list, list.entries[i], candidate);
    // Stops at the first match, so of several entries with equal texts the one with the lowest
    // index is taken.
    if (listv_texts_equal(list, candidate, text)) return static_cast<int>(i);
  }
  return -1;
}

// Appends a piece of a value text: an ASCII text as the text mode's units.
void listv_append_ascii(const Listbox& list, String& out, const char* ascii) {
  if (listv_wide(list)) {
    for (const char* p = ascii; *p; ++p) out.append_wchar(static_cast<unsigned char>(*p));
  } else {
    out.append(ascii, INT_MAX);
  }
}

int listv_units(const Listbox& list, const String& s) { return listv_wide(list) ? s.length_wide() : s.length; }

// The lines of a value text in the text mode's units; a final empty line
// after the last break is not one.
void listv_lines(const Listbox& list, const String& text, std::vector<String>& out) {
  bool wide = listv_wide(list);
  // Positions in this function count units, while text.data is addressed in bytes; unit converts
  // one into the other wherever a line is cut out.
  int unit = wide ? 2 : 1;
  int n = listv_units(list, text);
  auto at = [&](int i) -> int {
    return wide ? text.w_str()[i] : static_cast<unsigned char>(text.data[i]);
  };
  int start = 0;
  for (int i = 0; i < n;) {
    int c = at(i);
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    out.emplace_back(text.data + start * unit, (i - start) * unit);
    // CR LF and LF CR are each one break, but two equal characters are two. So "a\r\n\r\nb" gives
    // "a", an empty line and "b", and "a\n\nb" gives the same.
    int pair = (i + 1 < n && ((c == '\r' && at(i + 1) == '\n') || (c == '\n' && at(i + 1) == '\r'))) ? 2 : 1;
    i += pair;
    start = i;
  }
  if (start < n) out.emplace_back(text.data + start * unit, (n - start) * unit);
}

// The texts of "{"a","b ""c"""}": the braces removed, the quoted pieces
// read with doubled quotes as one.
void listv_quoted(const Listbox& list, const String& text, std::vector<String>& out) {
  bool wide = listv_wide(list);
  int n = listv_units(list, text);
  auto at = [&](int i) -> int {
    return wide ? text.w_str()[i] : static_cast<unsigned char>(text.data[i]);
  };
  int begin = 0, end = n;
  while (begin < end && (at(begin) == ' ' || at(begin) == '\t')) ++begin;
  while (end > begin && (at(end - 1) == ' ' || at(end - 1) == '\t')) --end;
  // Each brace is optional and removed on its own, so a bare list of pieces is read too.
  if (begin < end && at(begin) == '{') ++begin;
  if (end > begin && at(end - 1) == '}') --end;
  String piece;
  auto add_unit = [&](int c) {
    if (wide) {
      piece.append_wchar(static_cast<char16_t>(c));
    } else {
      piece.append_char(static_cast<char>(c));
    }
  };
  for (int i = begin; i < end;) {
    while (i < end && (at(i) == ' ' || at(i) == ',')) ++i;
    // Spaces and commas in front of a piece have been skipped, so ",," yields no empty piece; an
    // empty text has to be written as "" in quotes.
    if (i >= end) break;
    piece.free();
    // Inside quotes commas and spaces belong to the text, and a missing closing quote lets the
    // piece run to the end. Whatever stands between a closing quote and the next comma is dropped.
    // An unquoted piece runs to the next comma, with any spaces before that comma included.
    if (at(i) == '"') {
      ++i;
      while (i < end) {
        if (at(i) == '"') {
          // A doubled quote is one quote of the text; a single one ends the piece. "b ""c""" is
          // therefore read as b "c", its last quote being the closing one.
          if (i + 1 < end && at(i + 1) == '"') {
            add_unit('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        add_unit(at(i++));
      }
      while (i < end && at(i) != ',') ++i;
    } else {
      while (i < end && at(i) != ',') add_unit(at(i++));
    }
    out.push_back(piece);
  }
}

void listv_entries_replace(Listbox& list, const std::vector<String>& pieces) {
  list.entries.clear();
  // Focus and anchor are indexes into the entries just removed, so they are reset before the new
  // ones are added. Data words, pictures and flags of the old entries are gone with them.
  list.focus_index = -1;
  list.anchor_index = -1;
  for (const String& piece : pieces) list.entries.push_back(listv_entry_from(list, piece));
  list.invalidate();
}

void listv_selection_text(const Listbox& list, String& out) {
  out.free();
  int count = static_cast<int>(list.entries.size());
  if (count == 0) return;
  int selected = 0;
  for (int i = 0; i < count; ++i) selected += listv_is_selected(list, i) ? 1 : 0;
  if (selected == count) {
    listv_append_ascii(list, out, "*");
    return;
  }
  // The shorter list is written: with 3 of 5 selected, 6 > 5, so "!" and the 2 unselected texts
  // follow. With 2 of 4, 4 > 4 is false and the selected texts are written.
  bool inverted = selected * 2 > count;
  if (inverted) listv_append_ascii(list, out, "!");
  bool first = true;
  String text, encoded;
  for (int i = 0; i < count; ++i) {
    // Skips the selected entries when the unselected ones are being written, and the unselected
    // ones otherwise.
    if (listv_is_selected(list, i) == inverted) continue;
    listv_entry_text(list, list.entries[i], text);
    // UTF-16 text is turned into UTF-8 before it is URL-encoded, and listv_selection_apply undoes
    // the two steps in reverse order. A change to one side needs the same change to the other.
    if (listv_wide(list)) {
      String utf8;
      if (!wide_string_to_multibyte(text, &utf8, 65001, nullptr, 0)) utf8.free();
      url_encode_string(&encoded, &utf8, 0);
    } else {
      url_encode_string(&encoded, &text, 0);
    }
    if (!first) listv_append_ascii(list, out, ";");
    first = false;
    listv_append_ascii(list, out, encoded.c_str());
  }
}

void listv_selection_apply(Listbox& list, const String& value) {
  // The value text's bytes as 8-bit text: its pieces are URL-encoded, so
  // plain ASCII in either width.
  String narrow;
  if (listv_wide(list)) {
    if (!wide_string_to_multibyte(value, &narrow, 1252, "?", 0)) narrow.free();
  } else {
    narrow = value;
  }
  int count = static_cast<int>(list.entries.size());
  if (narrow.is_empty()) {
    listv_selection_clear(list);
    return;
  }
  if (narrow.equals_cstr("*")) {
    // In a single-selection list each step replaces the one before, so the last entry ends up
    // selected.
    for (int i = 0; i < count; ++i) listv_selected_set(list, i, true);
    return;
  }
  bool inverted = narrow.data[0] == '!';
  if (inverted) {
    // After "!" the start is everything selected and the listed texts are taken off; without it
    // the start is nothing selected and they are added.
    for (int i = 0; i < count; ++i) listv_selected_set(list, i, true);
    narrow.remove_left(1);
  } else {
    listv_selection_clear(list);
  }
  int start = 0;
  // Runs one step past the last character, so the end closes a piece just as ";" does: "a;b" gives
  // "a" at i = 1 and "b" at i = 3.
  for (int i = 0; i <= narrow.length; ++i) {
    if (i < narrow.length && narrow.data[i] != ';') continue;
    String piece(narrow.data + start, i - start);
    start = i + 1;
    if (piece.is_empty()) continue;
    // Decoding comes after the split, so a ";" that was written encoded stays part of its text.
    url_decode(&piece);
    if (listv_wide(list)) {
      String wide;
      if (!multibyte_to_wide(piece.c_str(), piece.length, &wide, 65001)) continue;
      piece.take(wide);
    }
    int index = listv_find(list, piece);
    // A text that no entry has is passed over, and the rest of the value is still applied.
    if (index >= 0) listv_selected_set(list, index, !inverted);
  }
}

}  // namespace

void Listbox::do_value_get(Var& out) const {
  // Null stands for no focused entry, also when focus_index lies outside the list. The numeric
  // kinds then give -1 and the text kinds an empty text.
  const ListboxEntry* focused =
      focus_index >= 0 && focus_index < static_cast<int>(entries.size()) ? &entries[focus_index] : nullptr;
  String text;
  switch (value_kind) {
    case ListValueKind::FocusedIndex: out.set_int(focused ? focus_index : -1); return;
    case ListValueKind::FocusedData: out.set_int(focused ? focused->data : -1); return;
    case ListValueKind::JoinedTexts: {
      bool wide = listv_wide(*this);
      String piece;
      for (const ListboxEntry& e : entries) {
        if (e.flags.has(ListEntryFlag::NotJoined)) continue;
        listv_entry_text(*this, e, piece);
        if (!wide) {
          if (text_mode == ListTextMode::Utf8 && piece.is_empty()) continue;
          // A text that does not fit is left out whole, and shorter ones after it may still go in.
          // With a limit of 10 and 4 bytes so far, a piece of 4 gives 9 and is taken, one of 5
          // gives 10 and is not. The 64-bit sum cannot overflow.
          if (static_cast<int64_t>(text.length) + piece.length + 1 >= value_length_limit) continue;
        }
        text.append_string(piece);
        listv_append_ascii(*this, text, "\r\n");
      }
      // Removes the break after the last text: two characters, which are 4 bytes in UTF-16. The
      // lower bound of 0 covers a list from which nothing was joined.
      text.set_length(std::max(0, text.length - (wide ? 4 : 2)));
      out.string_take(text);
      return;
    }
    case ListValueKind::QuotedTexts: {
      listv_append_ascii(*this, text, "{");
      bool first = true;
      String piece, quoted;
      for (const ListboxEntry& e : entries) {
        if (e.flags.has(ListEntryFlag::NotJoined)) continue;
        listv_entry_text(*this, e, piece);
        if (piece.is_empty()) continue;
        quoted.free();
        // The comma belongs to the piece it precedes, and first changes only once a piece has been
        // accepted, so entries that are left out leave no stray comma behind.
        listv_append_ascii(*this, quoted, first ? "\"" : ",\"");
        if (listv_wide(*this)) {
          for (int i = 0; i < piece.length_wide(); ++i) {
            char16_t c = piece.w_str()[i];
            quoted.append_wchar(c);
            if (c == u'"') quoted.append_wchar(c);
          }
        } else {
          for (int i = 0; i < piece.length; ++i) {
            quoted.append_char(piece.data[i]);
            if (piece.data[i] == '"') quoted.append_char('"');
          }
        }
        listv_append_ascii(*this, quoted, "\"");
        // Measured in units, with 4 kept in reserve so that the closing brace still fits. With a
        // limit of 20 and only "{" so far, a quoted piece of 14 gives 19 and is taken, one of 15
        // gives 20 and is left out.
        if (static_cast<int64_t>(listv_units(*this, text)) + listv_units(*this, quoted) + 4 >= value_length_limit) {
          continue;
        }
        text.append_string(quoted);
        first = false;
      }
      listv_append_ascii(*this, text, "}");
      out.string_take(text);
      return;
    }
    case ListValueKind::CheckedEntries:
      listv_selection_text(*this, text);
      out.string_take(text);
      return;
    case ListValueKind::FocusedDataText:
    case ListValueKind::FocusedText:
    default:
      // The 8-bit text is returned here whatever the text mode is, and do_value_set compares
      // against the same text for these two kinds.
      if (focused) text = focused->text;
      out.string_take(text);
      return;
  }
}

bool Listbox::do_value_set(const Var& value) {
  String text;
  value.format_into(&text);
  // Only the kinds that focus an entry use found; the others return true from their own case.
  bool found = false;
  switch (value_kind) {
    case ListValueKind::FocusedIndex: found = listv_focus(*this, value.to_int()); break;
    case ListValueKind::FocusedData: {
      int data = value.to_int();
      // The loop ends as soon as found is set, so the first entry with this data word is focused.
      for (size_t i = 0; i < entries.size() && !found; ++i) {
        if (entries[i].data == data) found = listv_focus(*this, static_cast<int>(i));
      }
      break;
    }
    case ListValueKind::FocusedDataText:
    case ListValueKind::FocusedText: {
      bool nocase = !list_flags.has(ListFlag::CompareExact);
      for (size_t i = 0; i < entries.size() && !found; ++i) {
        bool same = nocase ? entries[i].text.equals_nocase(text) : entries[i].text.equals(text);
        if (same) found = listv_focus(*this, static_cast<int>(i));
      }
      break;
    }
    case ListValueKind::JoinedTexts: {
      std::vector<String> pieces;
      listv_lines(*this, text, pieces);
      // The entries are rebuilt from the texts alone, so this always succeeds; an empty value
      // leaves an empty list.
      listv_entries_replace(*this, pieces);
      return true;
    }
    case ListValueKind::QuotedTexts: {
      std::vector<String> pieces;
      listv_quoted(*this, text, pieces);
      listv_entries_replace(*this, pieces);
      return true;
    }
    case ListValueKind::CheckedEntries:
      listv_selection_apply(*this, text);
      invalidate();
      return true;
  }
  // A value that matches no entry removes the old selection instead of keeping it, and the caller
  // is told by the false result.
  if (!found) listv_selection_clear(*this);
  invalidate();
  return found;
}

bool Listbox::do_value_is_default() const {
  // The general comparison applies if a default value was set, and always for CheckedEntries.
  // Otherwise the default is the empty state: no focus for the focusing kinds, no entries for the
  // kinds that carry all texts.
  if (value_kind == ListValueKind::CheckedEntries || default_value().type != kVarNull) {
    return Control::do_value_is_default();
  }
  switch (value_kind) {
    case ListValueKind::FocusedIndex:
    case ListValueKind::FocusedData:
    case ListValueKind::FocusedDataText:
    case ListValueKind::FocusedText: return focus_index < 0;
    case ListValueKind::JoinedTexts:
    case ListValueKind::QuotedTexts: return entries.empty();
    default: return true;
  }
}

bool Listbox::do_value_reset() {
  // Splits the cases by the same test as do_value_is_default, so that a reset ends in the state
  // that method calls default. Keep the two conditions alike.
  if (value_kind == ListValueKind::CheckedEntries || default_value().type != kVarNull) {
    value_set(default_value());
    return true;
  }
  switch (value_kind) {
    case ListValueKind::JoinedTexts:
    case ListValueKind::QuotedTexts:
      entries.clear();
      // Both indexes would point into the removed entries, so they are cleared together with them.
      focus_index = -1;
      anchor_index = -1;
      break;
    // The focusing kinds lose focus and selection but keep their entries, since their value is
    // only which entry is chosen.
    default: listv_selection_clear(*this); break;
  }
  invalidate();
  return true;
}

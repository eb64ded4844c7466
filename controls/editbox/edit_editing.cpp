// The editbox text model: changes of the text, character by character and
// piece by piece.
#include <algorithm>

#include "controls/editbox/edit_units.h"
#include "controls/editbox/tw_edit_text.h"
#include "core/tw_chars.h"
#include "core/tw_codepage_convert.h"

namespace {

// The longest prefix of at most `room` units that ends on a character
// boundary (a line break pair or a surrogate pair is not split).
int32_t editing_units_fitting(const String& units, TextWidth width, int32_t room) {
  return edit_units_apply_to(units, width, [&](auto p, int32_t n) {
    // Whole text fits, no walk needed. Otherwise whole characters are taken while they fit: for
    // "ab\r\ncd" and room 3 the walk reaches 1, then 2, and stops there because the break would
    // end at 4.
    if (room >= n) return n;
    int32_t at = 0;
    while (at < n) {
      int32_t next = edit_units::next(p, n, at);
      if (next > room) break;
      at = next;
    }
    return at;
  });
}

// The casts drop high bits, so callers must already have limited the character to 65535 for wide
// text and 255 for narrow text.
void editing_units_of_char(int32_t character, bool wide, String& out) {
  if (wide) {
    out.assign_wchar(static_cast<char16_t>(character));
  } else {
    out.free();
    out.append_char(static_cast<char>(character));
  }
}

}  // namespace

// ---- The primitive ----

bool EditText::units_replace(int32_t position, int32_t count, const String& units) {
  int32_t n = text_units();
  // A position equal to the text's length is valid and appends. A count reaching past the end is
  // trimmed rather than refused.
  if (position < 0 || count < 0 || position > n) return false;
  count = std::min(count, n - position);
  int unit = is_wide() ? 2 : 1;
  int32_t inserted = units.length / unit;
  int32_t limit = edit_rules().limit;
  // A negative limit skips this check. With limit 10, 8 units of text, 2 replaced and 6 inserted,
  // the result would be 12; 6 units stay, so only 4 of the new ones go in. Where the kept text
  // already fills the limit, the room is 0 and the call only deletes.
  if (limit >= 0 && n - count + inserted > limit) {
    // The inserted text is cut at the limit; the text already there stays.
    inserted = editing_units_fitting(units, text_width, std::max(0, limit - (n - count)));
  }
  // Nothing to remove or insert counts as success, but sends no notification. Callers that place
  // the caret must therefore go by the real growth of the text, not by what they passed in.
  if (count == 0 && inserted == 0) return true;
  text.replace_range(position * unit, count * unit, units.data, inserted * unit);
  // The remembered column and caret line were computed from the old text and must not outlive it.
  preferred_x = 0;
  caret_line_cache_ = -1;
  n = text_units();
  // The text's end wins over caret_minimum when the text has become shorter than that minimum.
  caret = std::min(std::max(caret, caret_minimum), n);
  if (caret < 0) caret = 0;
  if (anchor > n) anchor = n;
  edit_text_replaced(position, count, inserted);
  edit_modified();
  return true;
}

// Swaps text and width together, so that no step in between reads the bytes in the wrong unit
// size. It applies no length limit, takes no undo snapshot and does not hold the caret to
// caret_minimum: callers see to those.
void EditText::text_replace_whole(String&& units, TextWidth width) {
  text.take(units);
  text_width = width;
  if (is_wide() && (text.length & 1)) text.set_length(text.length - 1);
  int32_t n = text_units();
  caret = std::min(caret, n);
  if (anchor > n) anchor = n;
  caret_line_cache_ = -1;
  preferred_x = 0;
  edit_text_reset();
  edit_modified();
}

// ---- Typing ----

bool EditText::char_insert(int32_t character) {
  if (filter_active()) return filter_char_type(character, false);
  EditRules r = edit_rules();
  if (character == '\t') {
    if (!r.tabs) return false;
  } else if (character == '\n') {
    if (!r.multi_line) return false;
    caret_line_cache_ = -1;
  } else if (character < 32) {
    // This also refuses '\r', so a line break has to arrive here as '\n'.
    return false;
  }
  if (character >= (is_wide() ? 65536 : 256)) return false;
  if (!input_kind_accepts(r.input_kind, character)) return false;
  // The input kind was tested with the letter itself, so this replacement only sees an 'o' that
  // the kind let through.
  if (r.input_kind == InputKind::Hex && (character == 'o' || character == 'O')) character = '0';
  if (r.force_upper) {
    character = is_wide() ? wchar_to_upper(character) : char_to_upper_latin(character);
  } else if (r.force_lower) {
    character = is_wide() ? wchar_to_lower(character) : char_to_lower_latin(character);
  }
  // The selection goes before the limit is tested, so its room counts: a field with 10 of 10 units
  // and 3 of them selected still takes a character.
  if (selection_empty()) {
    selection_cancel();
  } else if (selection_exists()) {
    selection_delete();
  }
  if (text_units() >= r.limit) return false;
  String units;
  if (character == '\n') {
    line_break_units(units);
  } else {
    editing_units_of_char(character, is_wide(), units);
  }
  change_begin(true);
  int32_t at = caret;
  int32_t before = text_units();
  units_replace(at, 0, units);
  // The caret moves by what really went in. A two-unit break at 5 puts it at 7; if only one unit
  // of room was left, the pair is not split, nothing goes in and the caret stays at 5.
  caret_set(at + (text_units() - before), true);
  change_end();
  return true;
}

bool EditText::char_delete(bool backward) {
  if (filter_active()) return filter_char_delete(backward);
  if (selection_exists()) {
    selection_delete();
    return true;
  }
  if (backward && caret <= 0) return false;
  // The snapshot is taken before it is known whether there is anything to delete. It is withdrawn
  // below only if this call recorded one; otherwise an older undo step would be lost.
  bool recorded = undo_snapshot() != nullptr;
  int32_t from, count;
  if (backward) {
    from = char_previous(caret);
    count = caret - from;
  } else {
    from = caret;
    count = char_next(caret) - caret;
  }
  // Refuses deleting forward at the text's end and deleting anything that starts before
  // caret_minimum.
  if (count <= 0 || from >= text_units() || from < caret_minimum) {
    if (recorded) undo_withdraw();
    return false;
  }
  // The snapshot already exists, so no second one is asked for.
  change_begin(false);
  units_replace(from, count, String());
  caret_set(from, true);
  change_end();
  return true;
}

bool EditText::char_overtype(int32_t character) {
  if (filter_active()) return filter_char_type(character, true);
  if (selection_marked()) return char_insert(character);
  EditRules r = edit_rules();
  // Characters above 255 are refused even for wide text, because the character is taken below as
  // one byte of the code page.
  if ((character < 32 && character != '\t' && character != '\n') || character > 255) return false;
  if (character == '\t' && !r.tabs) return false;
  if (character == '\n' && !r.multi_line) return false;
  // The input kind holds for overtyping as it does for typing.
  if (!input_kind_accepts(r.input_kind, character)) return false;
  if (r.input_kind == InputKind::Hex && (character == 'o' || character == 'O')) character = '0';
  if (r.force_upper) {
    if (character >= 'a' && character <= 'z') character -= 32;
  } else if (r.force_lower) {
    if (character >= 'A' && character <= 'Z') character += 32;
  }
  // At the text's end there is nothing to replace, so typing over is the same as inserting.
  if (caret >= text_units()) return char_insert(character);
  String units;
  if (character == '\n') {
    line_break_units(units);
  } else if (is_wide()) {
    char16_t unit = 0;
    char byte = static_cast<char>(character);
    char_to_wide_cp(byte, &unit, r.code_page);
    units.assign_wchar(unit);
  } else {
    editing_units_of_char(character, false, units);
  }
  change_begin(true);
  int32_t at = caret;
  int32_t before = text_units();
  int32_t count = char_next(at) - at;
  units_replace(at, count, units);
  // The sum comes to the end of the new character. Replacing a two-unit break at 4 by one unit
  // gives 4 + 2 - 1 = 5.
  caret_set(at + count + (text_units() - before), true);
  change_end();
  return true;
}

// ---- Pieces ----

bool EditText::text_insert(String&& insert, FlagWord<InsertFlag> flags, InsertSelect select) {
  EditRules r = edit_rules();
  TextWidth source_width;
  // OwnWidth says that the bytes are already in the text's own width, as line_duplicate passes
  // them.
  if (flags.has(InsertFlag::OwnWidth)) {
    source_width = text_width;
  } else {
    source_width = flags.has(InsertFlag::Wide) ? TextWidth::Wide : TextWidth::Narrow;
  }
  String units;
  units_from(insert, source_width, units);
  insert.free();
  if (filter_active()) return filter_units_type(units);
  // NoNotify also leaves out the undo snapshot, since change_begin takes it. NoUndo leaves out the
  // snapshot alone.
  bool notify = !flags.has(InsertFlag::NoNotify);
  if (notify) change_begin(!flags.has(InsertFlag::NoUndo));
  bool done;
  int32_t start = caret, end = caret;
  if (selection_mode == SelectionMode::Block) {
    done = block_insert(units);
  } else {
    if (selection_marked()) {
      start = selection_start();
      end = selection_end();
    }
    // Keeps an inserted word apart from the one before it: "dog" after "cat" goes in as " dog".
    // Nothing is added at the text's start, after white space or when a selection is replaced.
    if (flags.has(InsertFlag::BlankBefore) && !selection_marked() && start > 0) {
      int32_t c = unit_at(start - 1);
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        String blank;
        editing_units_of_char(' ', is_wide(), blank);
        units.insert_string(blank, 0);
      }
    }
    // Filtering follows the added blank, so the blank has to pass the filter too.
    text_filter_units(units, text_width);
    int32_t before = text_units();
    done = units_replace(start, end - start, units);
    if (done) {
      // Start plus the units that really went in, even after a cut at the limit. Replacing 4 to 7
      // in 10 units by 5 gives 12 units, and 4 + 2 + 3 = 9.
      int32_t inserted_end = start + (text_units() - before) + (end - start);
      if (select == InsertSelect::SelectIfSetting) {
        select = r.select_on_paste ? InsertSelect::Select : InsertSelect::CaretAfter;
      }
      // A blocked selection overrides the caller's wish as well as the paste setting.
      if (r.selection_blocked) select = InsertSelect::CaretAfter;
      selection_clear_quiet();
      if (select == InsertSelect::Select && inserted_end > start) {
        selection_set(start, inserted_end);
      } else {
        caret_set(inserted_end, true);
        edit_selection_changed();
      }
    }
  }
  if (notify) change_end();
  return done;
}

bool EditText::block_insert(const String& units) {
  std::vector<BlockRow> rows;
  block_rows_get(rows);
  if (rows.empty()) return false;
  // The text's lines; one line (its trailing break dropped) goes on every
  // row.
  std::vector<String> lines;
  int unit = is_wide() ? 2 : 1;
  edit_units_apply_to(units, text_width, [&](auto p, int32_t n) {
    int32_t start = 0;
    for (int32_t i = 0; i < n;) {
      int32_t b = edit_units::break_at(p, n, i);
      if (b == 0) {
        ++i;
        continue;
      }
      // Empty lines in the middle are kept, so the lines that follow still meet their own rows.
      lines.emplace_back(reinterpret_cast<const char*>(p + start), (i - start) * unit);
      i += b;
      start = i;
    }
    if (start < n) lines.emplace_back(reinterpret_cast<const char*>(p + start), (n - start) * unit);
    return 0;
  });
  // An empty insertion becomes one empty line, which simply cuts the block out of every row.
  if (lines.empty()) lines.emplace_back();
  // The work is done on a copy, so that a refusal further down leaves text, caret and selection
  // alone.
  String copy = text;
  int32_t shift = 0, caret_after = caret;
  for (size_t k = 0; k < rows.size(); ++k) {
    const String& piece = lines.size() == 1 ? lines[0] : (k < lines.size() ? lines[k] : String());
    const BlockRow& row = rows[k];
    // The rows hold positions in the old text, and shift carries them over to the changed copy,
    // which needs the rows in ascending order. With rows 2 to 5 and 12 to 15 and a piece of one
    // unit, shift becomes -2 and the second row is replaced at 10.
    int32_t at = row.first + shift;
    copy.replace_range(at * unit, (row.end - row.first) * unit, piece.data, piece.length);
    int32_t piece_units = piece.length / unit;
    shift += piece_units - (row.end - row.first);
    caret_after = at + piece_units;
  }
  if (lines.size() > rows.size()) {
    // The lines left over go on new lines after the last row's line.
    int32_t n = copy.length / unit;
    int32_t at = caret_after;
    edit_units_apply_to(copy, text_width, [&](auto p, int32_t) {
      while (at < n && !edit_units::is_break(edit_units::value(p[at]))) ++at;
      return 0;
    });
    String rest, line_break;
    line_break_units(line_break);
    for (size_t k = rows.size(); k < lines.size(); ++k) {
      rest.append_string(line_break);
      rest.append_string(lines[k]);
    }
    copy.replace_range(at * unit, 0, rest.data, rest.length);
    caret_after = at + rest.length / unit;
  }
  if (copy.equals(text)) return false;
  // A block insertion that would pass the length limit is refused whole.
  if (copy.length / unit > edit_rules().limit && copy.length > text.length) return false;
  selection_clear_quiet();
  text_replace_whole(std::move(copy), text_width);
  caret_set(caret_after, true);
  edit_selection_changed();
  return true;
}

bool EditText::selection_replace(const String& narrow) {
  if (!selection_marked()) return false;
  // text_insert consumes its argument, so the caller's string is copied first.
  String copy = narrow;
  return text_insert(std::move(copy), InsertFlag::None, InsertSelect::CaretAfter);
}

bool EditText::selection_replace_wide(const String& wide) {
  if (!selection_marked()) return false;
  String copy = wide;
  return text_insert(std::move(copy), InsertFlag::Wide, InsertSelect::CaretAfter);
}

bool EditText::range_delete(int32_t first, int32_t last, bool notify) {
  if (filter_active()) return filter_range_delete(first, last);
  int32_t n = text_units();
  // last is inclusive: 2 and 4 delete three units. In an empty text last becomes -1, which is
  // below first, and the call answers false.
  first = std::clamp(first, 0, n);
  last = std::clamp(last, -1, n - 1);
  if (last < first) return false;
  if (notify) change_begin(true);
  units_replace(first, last - first + 1, String());
  selection_clear_quiet();
  caret_set(first, true);
  edit_selection_changed();
  if (notify) change_end();
  return true;
}

bool EditText::range_replace(const String& narrow, int32_t position, int32_t count, bool notify) {
  // Tested here although units_replace tests it too, so that a bad position takes no undo
  // snapshot.
  if (position < 0 || count < 0 || position > text_units()) return false;
  String units;
  units_from(narrow, TextWidth::Narrow, units);
  if (notify) change_begin(true);
  bool done = units_replace(position, count, units);
  if (notify) change_end();
  return done;
}

bool EditText::range_replace_wide(const String& wide, int32_t position, int32_t count, bool notify) {
  if (position < 0 || count < 0 || position > text_units()) return false;
  String units;
  units_from(wide, TextWidth::Wide, units);
  if (notify) change_begin(true);
  bool done = units_replace(position, count, units);
  if (notify) change_end();
  return done;
}

bool EditText::text_append(String&& narrow, FlagWord<AppendFlag> flags) {
  String units;
  units_from(narrow, TextWidth::Narrow, units);
  narrow.free();
  return units_append(std::move(units), flags);
}

bool EditText::text_append_wide(String&& wide, FlagWord<AppendFlag> flags) {
  String units;
  units_from(wide, TextWidth::Wide, units);
  wide.free();
  return units_append(std::move(units), flags);
}

bool EditText::units_append(String&& units, FlagWord<AppendFlag> flags) {
  if (units.length == 0) return false;
  text_filter_units(units, text_width);
  // The filter may have removed everything, so emptiness is tested again before a break is added
  // for nothing.
  if (units.length == 0) return false;
  if (flags.has(AppendFlag::LineBreakFirst) && edit_rules().multi_line && text_units() > 0 &&
      !ends_with_line_break()) {
    String lf;
    editing_units_of_char('\n', is_wide(), lf);
    units.insert_string(lf, 0);
  }
  // An append takes no undo snapshot of its own; with Reset the existing undo steps are dropped as
  // well.
  change_begin(false);
  units_replace(text_units(), 0, units);
  change_end();
  if (flags.has(AppendFlag::Reset)) {
    caret_home_after_text();
    undo_clear();
  }
  return true;
}

void EditText::text_truncate(int32_t length) {
  int32_t n = text_units();
  // A length at or beyond the end changes nothing. There is no change_begin or change_end here, so
  // a caller that wants an undo step has to provide it.
  if (length < 0 || length >= n) return;
  units_replace(length, n - length, String());
  if (caret > length) caret_set(length, true);
}

void EditText::line_duplicate() {
  EditRules r = edit_rules();
  if (!r.writable) return;
  String piece;
  int32_t at;
  if (selection_marked()) {
    selected_text_get(piece);
    at = selection_end();
  } else {
    int32_t line = caret_line();
    int32_t start = std::max(0, line_start(line));
    int32_t next = line + 1 < line_count() ? line_start(line + 1) : -1;
    int unit = is_wide() ? 2 : 1;
    // A line with another after it is copied with its break and goes in at the next line's start:
    // "ab\ncd" becomes "ab\nab\ncd". The last line has no break to copy, so one is put in front:
    // "cd" goes in as a break and "cd" at the end.
    if (next >= 0) {
      piece.assign(text.data + start * unit, (next - start) * unit);
      at = next;
    } else {
      int32_t n = text_units();
      piece.assign(text.data + start * unit, (n - start) * unit);
      at = n;
      bool starts_with_break = piece.length > 0 && edit_units::is_break(is_wide() ? piece.w_str()[0] : piece.data[0]);
      if (!starts_with_break) {
        String line_break;
        line_break_units(line_break);
        piece.insert_string(line_break, 0);
      }
    }
  }
  if (piece.length == 0) return;
  // The snapshot comes first, so that undo brings back the old selection and caret; NoUndo below
  // keeps text_insert from taking a second one. The selection must be cancelled, or text_insert
  // would replace it instead of adding the copy.
  undo_snapshot();
  selection_cancel();
  caret_set(at, true);
  text_insert(std::move(piece), InsertFlag::OwnWidth | InsertFlag::NoUndo, InsertSelect::CaretAfter);
}

bool EditText::width_toggle() {
  String converted;
  EditRules r = edit_rules();
  TextWidth to = is_wide() ? TextWidth::Narrow : TextWidth::Wide;
  bool ok = is_wide() ? wide_string_to_multibyte(text, &converted, r.code_page, "?", 0)
                      : string_to_wide(text, &converted, r.code_page);
  // A failed conversion is ignored for an empty text, where nothing can be lost. Otherwise the
  // call stops before the undo snapshot and leaves text and width alone.
  if (!ok && text.length > 0) return false;
  change_begin(true);
  text_replace_whole(std::move(converted), to);
  // text_replace_whole holds the caret to the text's end only.
  caret_clamp();
  change_end();
  return true;
}

void EditText::change_begin(bool with_undo) {
  if (with_undo) undo_snapshot();
}

// Typed cell values (integers, numbers, dates, item values, pictures,
// glyphs, choices) and the exchange of a cell with a Var or a UTF-16 text
// by the column's type, which value exchange, saved state and the table's
// comma-separated value go through. Numbers are read on the C locale.
#include <clocale>
#include <cstdlib>
#include <locale.h>

#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "system/tw_datetime_locale.h"
#include "system/tw_locale.h"

namespace {

// The ANSI code page of glyph texts.
constexpr int kTableAnsiCodePage = 1252;

// A Var that says "no value": null, or an empty text.
bool var_is_void(const Var& v) {
  // The text length counts only for string storage; a number 0 is a value, not void.
  return v.type == kVarNull || (v.storage == kVarStorageString && v.text.length == 0);
}

// The C locale, for reading numbers whatever the program's locale.
locale_t table_c_locale() {
  // Made on the first call and kept for the life of the program, so callers must not free it.
  static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

String widened(const String& text8, int code_page) {
  String wide;
  string_to_wide(text8, &wide, code_page);
  return wide;
}

String narrowed(const String& wide, int code_page) {
  String text8;
  wide_string_to_multibyte(wide, &text8, code_page, "?", 0);
  return text8;
}

// A text's integer the way the number columns read it: white space
// skipped, a sign, commas among the digits ignored; 0 without a digit.
int32_t text_integer_read(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  bool negative = false;
  // The sign is stepped over in either case, but only a minus is remembered.
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t value = 0;
  for (; (*p >= '0' && *p <= '9') || *p == ','; ++p) {
    if (*p == ',') continue;
    value = value * 10 + (*p - '0');
    // The limit is one above INT32_MAX, so that the lowest negative number can still be formed.
    // Applying it after each digit keeps value from overflowing on a long run of digits.
    if (value > 0x80000000LL) value = 0x80000000LL;
  }
  if (negative) value = -value;
  // "3000000000" is held at 2147483648 above and becomes 2147483647 here. With a minus sign it
  // becomes -2147483648, which fits as it is.
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

// Whether a check cell's text means checked.
bool text_means_checked(String wide) {
  // Anything but an empty text or one of the listed words means checked, so "2" and "off" do too.
  // Blanks and case do not matter: " No " is unchecked. The parameter is a copy, so trimming
  // leaves the caller's text alone.
  wide.trim_left_whitespace_wide();
  wide.trim_right_whitespace_wide();
  if (wide.is_empty()) return false;
  for (const char16_t* no : {u"0", u"n", u"no", u"f", u"false"}) {
    if (wide.compare_wide_nocase(no) == 0) return false;
  }
  return true;
}

}  // namespace

// ---- Typed values ----

TableControl& TableCellValues::table() { return static_cast<TableControl&>(*this); }

const TableControl& TableCellValues::table() const { return static_cast<const TableControl&>(*this); }

// An integer cell without a value gives kUnsetInt, while a missing cell, or a text without a
// number, gives 0.
int32_t TableCellValues::cell_int_get(int32_t row, int32_t column) const {
  const TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return 0;
  if (col->type == TableColumnType::Integer) return cell->flags.has(CellFlag::Empty) ? kUnsetInt : cell->slot;
  return text_integer_read(table().cell_text_get(row, column).c_str());
}

bool TableCellValues::cell_int_set(int32_t row, int32_t column, int64_t value) {
  TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return false;
  // In other columns the number goes in as decimal text, through the setter that knows the cell's
  // form and any embedded control.
  if (col->type != TableColumnType::Integer) {
    String text;
    text.append_int64(value);
    return table().cell_text_set(row, column, text.c_str());
  }
  // Keeps the low 32 bits instead of holding the value at the limits as cell_from_var does:
  // 4294967295 is stored as -1.
  table_integer_set(*cell, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))));
  table().cell_redraw(row, column);
  return true;
}

// The fallback is for blank cells only; a text that does not begin with a number gives 0.
double TableCellValues::cell_double_get(int32_t row, int32_t column, double fallback) const {
  String text = table().cell_text_get(row, column);
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  if (!*p) return fallback;
  // Read on the C locale, the decimal sign is a point whatever the user's settings: "1.5" gives
  // 1.5, while "1,5" stops at the comma and gives 1.
  return strtod_l(p, nullptr, table_c_locale());
}

DateTime TableCellValues::cell_date_get(int32_t row, int32_t column) const {
  DateTime when = DateTime::none();
  String text = table().cell_text_get(row, column);
  // The locale decides whether "03/04" starts with the day or the month. A text that cannot be
  // read gives no date, the same as an empty cell.
  if (!text.is_empty() && !when.parse(text.c_str(), locale_day_first())) return DateTime::none();
  return when;
}

bool TableCellValues::cell_date_set(int32_t row, int32_t column, const DateTime& when) {
  String text;
  // With an invalid date or time the text stays empty, so setting such a value clears the cell.
  if (!when.date_is_invalid() && !when.time_is_invalid()) format_locale(when, text, nullptr, nullptr, 0);
  return table().cell_text_set(row, column, text.c_str());
}

// The item value lives in the same slot that integer and colour columns use for their number or
// colour word. A missing cell gives -1, which a stored value may equal.
int32_t TableCellValues::cell_item_get(int32_t row, int32_t column) const {
  const TableCell* cell = table().cell_get(row, column);
  return cell ? cell->slot : -1;
}

// Writes the slot alone: the Empty flag is left as it was and nothing is redrawn.
bool TableCellValues::cell_item_set(int32_t row, int32_t column, int32_t value) {
  TableCell* cell = table().cell_get(row, column);
  if (!cell) return false;
  cell->slot = value;
  return true;
}

bool TableCellValues::cell_picture_set(int32_t row, int32_t column, Picture* picture) {
  TableCell* cell = table().cell_get(row, column);
  if (!cell) return false;
  cell->picture_set(picture);
  if (table().auto_redraw) table().cell_redraw(row, column);
  return true;
}

bool TableCellValues::cell_glyph_set(int32_t row, int32_t column, int32_t glyph) {
  TableCell* cell = table().cell_get(row, column);
  if (!cell) return false;
  cell->number_set(glyph);
  if (table().auto_redraw) table().cell_redraw(row, column);
  return true;
}

int32_t TableCellValues::cell_choice_get(int32_t row, int32_t column) const {
  const TableCell* cell = table().cell_get(row, column);
  if (!cell) return -1;
  if (Control* c = cell->control_get()) {
    if (c->type() == ControlType::Combobox || c->type() == ControlType::GlyphCombobox) {
      return static_cast<Combobox*>(c)->entry_focused();
    }
  }
  const Combobox* choices = table().column_choices_get(column);
  if (!choices) return -1;
  // The cell holds the entry's text and not its number, so the entry is found by matching text.
  // Entries sharing a text cannot be told apart here.
  const int index = choices->list.entry_find_text(cell->text, cell->is_wide());
  return index < 0 ? -1 : choices->list.value_at(index);
}

bool TableCellValues::cell_choice_set(int32_t row, int32_t column, int32_t data) {
  TableCell* cell = table().cell_get(row, column);
  if (!cell) return false;
  if (Control* c = cell->control_get()) {
    if (c->type() == ControlType::Combobox || c->type() == ControlType::GlyphCombobox) {
      return static_cast<Combobox*>(c)->entry_select_by_data(data);
    }
  }
  const Combobox* choices = table().column_choices_get(column);
  if (!choices) return false;
  // Without an embedded combobox the data number serves only to find the entry; what the cell
  // stores is the entry's text. An unknown number leaves the cell unchanged.
  const ListboxEntry* entry = choices->list.entry_at(choices->list.index_of_data(data));
  if (!entry) return false;
  // The entry's UTF-16 text is preferred where it has one, so that a wide cell gets it without
  // passing through a code page.
  if (!entry->text_wide.is_empty()) return table().cell_text_set_from_wide(row, column, entry->text_wide);
  return table().cell_text_set(row, column, entry->text.c_str());
}

// ---- Var and text exchange ----

namespace {

// The choices of a column whose cells exchange an entry (by position, data
// number or value text) rather than their text; null otherwise.
const Combobox* exchanged_choices(const TableColumn& col) {
  const Combobox* choices = col.choices.get();
  // These types have a value of their own to exchange, so a list of choices does not change how
  // they are read or written.
  if (!choices || col.type == TableColumnType::Check || col.type == TableColumnType::Glyph ||
      col.type == TableColumnType::Integer || col.type == TableColumnType::Colour ||
      col.type == TableColumnType::Control) {
    return nullptr;
  }
  if (choices->kind == ComboKind::Index || choices->kind == ComboKind::Data || choices->kind == ComboKind::EntryText) {
    return choices;
  }
  return nullptr;
}

}  // namespace

// The column's type decides what is written. For a missing cell, a control cell without its
// control and an unchecked box nothing is written, so out should come in empty.
void TableCellValues::cell_to_var(int32_t row, int32_t column, Var& out) const {
  const TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return;
  if (col->type == TableColumnType::Control) {
    if (Control* c = cell->control_get()) c->value_get(out);
    return;
  }
  if (col->is_checkbox()) {
    // Checked is passed on as "X"; unchecked writes nothing.
    if (table().cell_checked(row, column)) out.set_cstr("X");
    return;
  }
  switch (col->type) {
    case TableColumnType::Glyph: out.set_int(text_integer_read(table().cell_text_get(row, column).c_str())); return;
    case TableColumnType::Integer:
      // The empty cell resets out, so the receiver can tell "no value" from 0.
      if (cell->flags.has(CellFlag::Empty)) {
        out.reset();
      } else {
        out.set_int(cell->slot);
      }
      return;
    case TableColumnType::Colour: {
      String hex;
      Color::from_word(static_cast<uint32_t>(cell->slot)).hex_format(&hex);
      out.set_string(hex);
      return;
    }
    default:
      break;
  }
  // Such a column hands out the entry's position, data number or value text, found by looking up
  // the cell's text among the choices.
  if (const Combobox* choices = exchanged_choices(*col)) {
    const int index = choices->list.entry_find_text(cell->text, cell->is_wide());
    if (choices->kind == ComboKind::Index) {
      out.set_int(index);
    } else if (choices->kind == ComboKind::Data) {
      out.set_int(index < 0 ? -1 : choices->list.value_at(index));
    } else {
      out.set_string(choices->list.data_text_get(index));
    }
    return;
  }
  if (!cell->is_wide()) {
    out.set_string(cell->text);
  } else if (col->code_page == 1200) {
    out.set_wide(cell->text.w_str(), cell->text.length_wide());
  } else {
    out.set_string(narrowed(cell->text, col->code_page));
  }
}

void TableCellValues::cell_to_text(int32_t row, int32_t column, String& wide_out) const {
  // Cleared first, so the early returns below leave an empty text, where cell_to_var leaves its
  // output as it came.
  wide_out.free();
  const TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return;
  if (col->type == TableColumnType::Control) {
    // The embedded control's value, as text.
    if (Control* c = cell->control_get()) {
      Var v;
      c->value_get(v);
      v.format_into_wide(&wide_out);
    }
    return;
  }
  if (col->is_checkbox()) {
    if (table().cell_checked(row, column)) wide_out.assign_wide(u"X");
    return;
  }
  switch (col->type) {
    case TableColumnType::Glyph: wide_out = widened(table().cell_text_get(row, column), kTableAnsiCodePage); return;
    case TableColumnType::Integer:
      wide_out = widened(table_integer_text(*cell), kTableAnsiCodePage);
      return;
    case TableColumnType::Colour: {
      String hex;
      Color::from_word(static_cast<uint32_t>(cell->slot)).hex_format(&hex);
      wide_out = widened(hex, kTableAnsiCodePage);
      return;
    }
    default:
      break;
  }
  // Taken from cell_to_var and then formatted, so both ways of reading agree on which entry the
  // cell holds.
  if (exchanged_choices(*col)) {
    Var v;
    cell_to_var(row, column, v);
    v.format_into_wide(&wide_out);
    return;
  }
  wide_out = cell->is_wide() ? cell->text : widened(cell->text, table().code_page_get());
}

// The reverse of cell_to_var. The column type decides how the value is read, and the result says
// whether the cell could take it, not whether it changed.
bool TableCellValues::cell_from_var(int32_t row, int32_t column, const Var& value) {
  TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return false;
  if (col->type == TableColumnType::Control) {
    Control* c = cell->control_get();
    return c && c->value_set(value);
  }
  if (col->is_checkbox()) {
    // The result of cell_check_set is not passed on, because it is false also when the state was
    // already as asked.
    table().cell_check_set(row, column, value.to_bool());
    return true;
  }
  String text8;
  value.format_into(&text8);
  switch (col->type) {
    case TableColumnType::Glyph: return table().cell_text_set(row, column, text8.c_str());
    case TableColumnType::Integer:
      // A null or an empty text must leave the cell without a value, so it is sorted out before
      // to_int64 could turn it into a number.
      if (var_is_void(value)) {
        cell->flags.add(CellFlag::Empty);
        cell->slot = 0;
      } else if (value.storage == kVarStorageString) {
        table_integer_store(*cell, value.type == kVarWideString ? narrowed(value.text, 1252).c_str() : text8.c_str());
      } else {
        const int64_t v = value.to_int64();
        // Held at the limits first, since a plain cast would wrap: 5000000000 becomes 2147483647.
        table_integer_set(*cell, v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
      }
      table().cell_redraw(row, column);
      return true;
    case TableColumnType::Colour: {
      // Starts from none, so the slot gets a defined colour word even if parse writes nothing.
      Color colour = Color::none();
      colour.parse(text8);
      cell->slot = static_cast<int32_t>(colour.word());
      table().cell_redraw(row, column);
      return true;
    }
    default:
      break;
  }
  if (const Combobox* choices = exchanged_choices(*col)) {
    int index = -1;
    if (choices->kind == ComboKind::Index) {
      index = value.to_int();
    } else if (choices->kind == ComboKind::Data) {
      // "X", the mark that cell_to_var writes for a checked box, picks the entry with data number
      // 1.
      index = choices->list.index_of_data(text8.equals_nocase(String("X")) ? 1 : value.to_int());
      // An unknown data number falls back on the column's default text; for the other two kinds an
      // unknown entry clears the cell below.
      if (index < 0) return table().cell_text_set(row, column, col->default_text.c_str());
    } else {
      index = choices->list.index_of_data_text(text8.c_str());
    }
    const ListboxEntry* entry = choices->list.entry_at(index);
    if (!entry) return table().cell_text_set(row, column, "");
    if (!entry->text_wide.is_empty()) return table().cell_text_set_from_wide(row, column, entry->text_wide);
    return table().cell_text_set(row, column, entry->text.c_str());
  }
  if (!cell->is_wide()) return table().cell_text_set(row, column, text8.c_str());
  String wide;
  if (col->code_page == 1200) {
    wide = value.to_wide_string();
  } else {
    // The column's code page is used when it has one, and the table's otherwise.
    wide = widened(text8, col->code_page > 0 ? col->code_page : table().code_page_get());
  }
  // cell_text_set_wide keeps line breaks, so a single-line column must have them joined here.
  if (!col->multiline_cells()) wide.join_lines_wide();
  return table().cell_text_set_wide(row, column, wide);
}

bool TableCellValues::cell_from_text(int32_t row, int32_t column, const String& wide_text) {
  TableCell* cell = table().cell_get(row, column);
  const TableColumn* col = table().column_get(column);
  if (!cell || !col) return false;
  if (col->type == TableColumnType::Control) {
    Control* c = cell->control_get();
    if (!c) return false;
    // The control takes its value as a Var, so the text is wrapped in one and the control does the
    // reading.
    Var v;
    v.set_wide(wide_text.w_str(), wide_text.length_wide());
    return c->value_set(v);
  }
  if (col->is_checkbox()) {
    // Judged by words, not by to_bool, so "no" and "false" leave the box unchecked.
    table().cell_check_set(row, column, text_means_checked(wide_text));
    return true;
  }
  switch (col->type) {
    case TableColumnType::Glyph:
      return table().cell_text_set(row, column, narrowed(wide_text, kTableAnsiCodePage).c_str());
    case TableColumnType::Integer:
      // An empty text leaves the cell without a value, through the same parser that cell_from_var
      // uses for strings.
      table_integer_store(*cell, narrowed(wide_text, kTableAnsiCodePage).c_str());
      table().cell_redraw(row, column);
      return true;
    case TableColumnType::Colour: {
      Color colour = Color::none();
      colour.parse_wide(wide_text);
      cell->slot = static_cast<int32_t>(colour.word());
      table().cell_redraw(row, column);
      return true;
    }
    default:
      break;
  }
  // The text is made into the kind of value the column expects and handed to cell_from_var, so the
  // entry lookup and its fallbacks exist once.
  if (const Combobox* choices = exchanged_choices(*col)) {
    Var v;
    if (choices->kind == ComboKind::EntryText) {
      v.set_string(narrowed(wide_text, table().code_page_get()));
    } else {
      v.set_string(narrowed(wide_text, kTableAnsiCodePage));
      // A copy, because set_int gives v a new value while the text is still being used.
      String t = v.text;
      // "X" stays a text so that cell_from_var can recognise it; anything else becomes a number,
      // "1,234" giving 1234 and a text without digits 0.
      if (!t.equals_nocase(String("X"))) v.set_int(text_integer_read(t.c_str()));
    }
    return cell_from_var(row, column, v);
  }
  if (cell->is_wide()) {
    String wide = wide_text;
    if (!col->multiline_cells()) wide.join_lines_wide();
    return table().cell_text_set_wide(row, column, wide);
  }
  // An 8-bit cell stays 8-bit: the text is narrowed to the table's code page and its lines are
  // joined on the way.
  return table().cell_text_set_from_wide(row, column, wide_text);
}

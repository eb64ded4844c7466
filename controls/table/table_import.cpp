// A CSV file read into the table: the encoding from its byte-order mark (or
// the character set the user names), the titles line (or letters for a
// file without one), the file's columns mapped onto the table's (by the
// mapping window when the program has one, else by title, or by position
// for a file without titles) or added as new columns, then record after
// record. A record whose field count differs from the titles' is skipped,
// counted and reported: nothing is dropped without a word.
#include <string>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/forms/tw_dialog.h"
#include "controls/host/tw_control_host.h"
#include "controls/messages/tw_message_window.h"
#include "controls/services/tw_control_services.h"
#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_csv.h"
#include "storage/tw_config.h"
#include "storage/tw_file.h"
#include "system/tw_codepage.h"
#include "system/tw_person_paths.h"
#include "window/tw_error_box.h"
#include "window/tw_window.h"

// Declared by hand instead of through a header, so the signature here must be kept equal to the
// definition.
void tool_dialog_before_wait(Dialog& dialog, int32_t headless_code);

namespace {

constexpr char kImportTitle[] = "Import From CSV File";
constexpr char16_t kImportTitleWide[] = u"Import From CSV File";
constexpr int32_t kImportAnsiCodePage = 1252;

// Null when the table has no window. csv_import_choose then refuses, while csv_import_bytes goes
// on but cannot show its messages.
WindowBase* import_owner(const Control* control) {
  return control->window() ? control->window()->dialog_owner() : nullptr;
}

// The character-set question of a file without a byte-order mark.
class CsvCharsetDialog : public Dialog {
 public:
  // Read by csv_import_bytes after the dialog has run, while the dialog object is still in scope.
  RadioControl* default_set = nullptr;
  RadioControl* alternate_set = nullptr;
  Combobox* sets = nullptr;

  // A code_page of 0 preselects the default set; any other value preselects the alternate set and
  // looks for its entry in the list.
  explicit CsvCharsetDialog(int32_t code_page) {
    size_set(85, 19);
    form.text_add(LayoutFlag::NewRow, "If the file is in a different character set, you may choose that here.");
    String label("The file is in the default character set:  ");
    label.append(ansi_code_page_name_get());
    default_set = form.radio_add(LayoutFlag::NewRow, label.c_str());
    alternate_set = form.radio_add(LayoutFlag::NewRow, "Alternate character set:");
    sets = form.drop_list_add(LayoutFlag::None);
    sets->encodings_fill(EncodingListFlag::Utf16);
    // Stays 0 when no entry carries the code page, so the list always starts with its first entry
    // selected in that case.
    int32_t chosen = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(sets->list.entries.size()); ++i) {
      if (sets->list.entries[i].data == code_page) chosen = i;
    }
    sets->entry_select(chosen);
    (code_page != 0 ? alternate_set : default_set)->checked_set(true);
    button_row_add(ButtonRowFlag::OkDefault | ButtonRowFlag::Closable);
  }

 protected:
  void before_loop() override { tool_dialog_before_wait(*this, kExitCancel); }
};

// A title compared with the table's columns: the column's index, -1 none.
int32_t column_by_title(const TableControl& table, const String& wide_title) {
  // An empty title is passed as a literal empty string, so the search does not depend on what
  // w_str gives for a zero length.
  return table.column_find_wide(wide_title.length ? wide_title.w_str() : u"", false);
}

// A field into its cell: a text column keeps UTF-16 that its code page
// cannot hold (nothing of the file is turned into '?'); every other column
// takes the text by its type.
void import_cell_store(TableControl& table, int32_t row, int32_t column, const String& wide) {
  // The test is a round trip: the text is narrowed to the table's code page, widened again and
  // compared. A letter the code page lacks comes back as something else, such as "?", and the
  // original UTF-16 is stored instead. A cell that is already wide skips the test.
  if (table.column_is_text_like(column) && !table.cell_is_wide(row, column)) {
    String narrow, back;
    wide_string_to_multibyte(wide, &narrow, table.code_page_get(), "?", 0);
    multibyte_to_wide(narrow.c_str(), narrow.length, &back, table.code_page_get());
    if (!(back == wide)) {
      table.cell_text_set_wide(row, column, wide);
      return;
    }
  }
  table.cell_from_text(row, column, wide);
}

// A new column of the import's column type.
void import_column_add(TableControl& table, const char* name, TableColumnType type) {
  // Check, Integer and Plain have adding methods of their own. The rest start as an ordinary
  // column, and only Glyph and Colour are retyped afterwards; any other type keeps what column_add
  // gave it.
  switch (type) {
    case TableColumnType::Check: table.column_add_check(name, ColumnFlag::None, ColumnLayoutFlag::None, 1.0); return;
    case TableColumnType::Integer:
      table.column_add_int(name, ColumnFlag::None, ColumnLayoutFlag::None, 1.0, 0);
      return;
    case TableColumnType::Plain: table.column_add_plain(name, ColumnFlag::None, ColumnLayoutFlag::None, 1.0); return;
    default: break;
  }
  TableColumn* col = table.column_add(name, ColumnFlag::None, ColumnLayoutFlag::None, 1.0);
  if (col && (type == TableColumnType::Glyph || type == TableColumnType::Colour)) col->type = type;
}

}  // namespace

// Picks the file, then leaves the reading to csv_import_path. The window is asked first and can
// take the choice over, in which case the result is false although nothing failed.
bool TableImport::csv_import_choose(FlagWord<CsvImportFlag> flags) {
  WindowBase* owner = import_owner(&table_);
  if (!owner) return false;
  ControlRef self(&table_);
  if (table_.window()->host_notices().table_import_choose(&table_) || !self.alive()) return false;
  String path;
  // Without a remembered path the picker starts from an empty one.
  if (!global_path_get("Table", "ExportFP", &path)) path.free();
  String title, filters;
  title.assign_wide(kImportTitleWide);
  filters.assign_wide(u"CSV Files (*.csv)");
  if (control_services().file_open_pick(owner, title, filters, path) != ServiceResult::Done || path.is_empty()) {
    return false;
  }
  // Stored before the file is read, so the next choice starts here even when this import fails.
  global_path_set("Table", "ExportFP", path);
  return csv_import_path(path, flags);
}

// Loads the whole file into memory, lets the window have its say, and passes the bytes to
// csv_import_bytes. A file that cannot be loaded is reported unless Quiet is set.
bool TableImport::csv_import_path(const String& wide_path, FlagWord<CsvImportFlag> flags) {
  String bytes;
  const FileResult result = file_load_w(wide_path.length ? wide_path.w_str() : u"", &bytes);
  if (result != kFileSuccess) {
    if (!flags.has(CsvImportFlag::Quiet)) {
      String path8;
      // The message is built from 8-bit text, so the path is turned into UTF-8 for it.
      wide_string_to_multibyte(path_for_person(wide_path), &path8, 65001, "?", 0);
      String message =
          String::init_format("Failed to open import file \"%s\".\r\n%s", path8.c_str(), file_result_text(result));
      error_box_show(import_owner(&table_), nullptr, message.c_str(), kImportTitle);
    }
    return false;
  }
  // The window may change how the file is read, or refuse it.
  int32_t code_page = 0;
  // Zero stands for not given: the separator is then guessed from the first record, as a zero code
  // page later becomes the table's own.
  char delimiter = 0;
  ControlRef self(&table_);
  if (ControlHost* w = table_.window();
      w && w->host_notices().table_import_file(&table_, wide_path, bytes.length, code_page, flags, delimiter)) {
    return false;
  }
  if (!self.alive()) return false;
  // source_ is how csv_import_bytes tells the window where the data came from. It is set only
  // around this call and put back after it, so a direct call of csv_import_bytes reports
  // kSourceBytes. The guard keeps the second write off a table that is gone.
  source_ = kSourceFile;
  const bool imported = csv_import_bytes(bytes, flags, code_page, delimiter, nullptr);
  if (self.alive()) source_ = kSourceBytes;
  return imported;
}

// Works in stages: encoding, column names, mapping, records, notices. False does not mean an
// untouched table, since new columns or rows may already be in it when a later stage stops. An
// import aborted from the progress window still returns true.
bool TableImport::csv_import_bytes(const String& bytes, FlagWord<CsvImportFlag> flags, int32_t code_page,
                                   char delimiter, int32_t* skipped_out) {
  // Zeroed at once and filled only near the end, so a failed import reports 0 even if records had
  // been skipped.
  if (skipped_out) *skipped_out = 0;
  if (!table_.window()) return false;
  const bool quiet = flags.has(CsvImportFlag::Quiet);
  WindowBase* owner = import_owner(&table_);
  ControlRef self(&table_);
  // Returns false in every case, so a caller can write return fail(...); the message itself needs
  // both an owner window and a run that is not quiet.
  auto fail = [&](const char* message) {
    if (!quiet && owner) error_box_show(owner, nullptr, message, kImportTitle);
    return false;
  };
  Streng stream;
  stream.buffer = bytes;
  int encoding = csv_encoding_of_stream(&stream);
  // Finding the encoding moves the stream past a byte-order mark, so a position above 0 is the
  // sign that there was one.
  const bool had_mark = stream.pos > 0;
  uint32_t reader_flags = 0;
  if (flags.has(CsvImportFlag::Backslash)) reader_flags |= kCsvBackslash;
  if (flags.has(CsvImportFlag::KeepSpaces)) reader_flags |= kCsvKeepBlanks;
  // A leading # turns comments on without the flag. The raw first byte is tested, so in a file
  // with a byte-order mark this does not apply and the flag is needed.
  if (flags.has(CsvImportFlag::Comments) || (bytes.length > 0 && bytes.data[0] == '#')) reader_flags |= kCsvComments;

  // The character set of a file without a mark.
  if (code_page == 0) code_page = table_.code_page_get();
  if (!had_mark && !quiet && !flags.has(CsvImportFlag::NoCharsetQuestion)) {
    // The table's own code page is passed as 0, which makes the dialog start on the default set.
    CsvCharsetDialog dialog(code_page == table_.code_page_get() ? 0 : code_page);
    // Any exit other than OK gives up the whole import, not just the question.
    if (dialog.run(owner, kImportTitle) != Dialog::kExitOk || !self.alive()) return false;
    if (dialog.alternate_set->checked_get()) {
      const ListboxEntry* entry = dialog.sets->list.entry_at(dialog.sets->list.focus_get());
      if (entry && entry->data > 0) code_page = entry->data;
      // The two UTF-16 choices and UTF-8 change the encoding rather than the code page in use: the
      // reader must split the bytes differently, and widen then leaves the fields alone.
      if (code_page == 1200 || code_page == 1201) {
        encoding = code_page == 1200 ? kCsvEncodingUtf16Le : kCsvEncodingUtf16Be;
      } else if (code_page == 65001) {
        encoding = kCsvEncodingUtf8;
      }
    }
  }
  // Fields come as UTF-16 from the Unicode encodings; 8-bit ones are
  // widened with the code page.
  auto widen = [&](String& field) {
    // Skipping the other encodings matters: their fields are UTF-16 already and would be spoiled
    // by a second conversion.
    if (encoding == kCsvEncodingAnsi) csv_field_widen(&field, false, code_page);
  };

  // The file's column names.
  char separator = delimiter;
  std::vector<String> names;
  PointerVector<String> fields;
  if (flags.has(CsvImportFlag::NoHeader)) {
    // The first record is read here only to count its fields and find the separator. Without the
    // return to this position it would be lost as data.
    const int32_t start = stream.pos;
    if (separator == 0) {
      csv_record_read_guessing(&stream, &fields, encoding, reader_flags, &separator, nullptr);
    } else {
      const char separators[2] = {separator, 0};
      csv_record_read_fields(&stream, &fields, encoding, reader_flags, separators, nullptr);
    }
    stream.pos = start;
    for (int i = 0; i < fields.count; ++i) {
      String name8, name;
      // The names are letters by position, plain 8-bit characters, which is why they can be
      // widened one by one below.
      column_name_make(kColumnNameLetters, i, &name8);
      name.assign_wide(u"");
      for (int k = 0; k < name8.length; ++k) name.append_wchar(static_cast<char16_t>(name8.data[k]));
      names.push_back(name);
    }
  } else {
    if (separator == 0) {
      csv_record_read_guessing(&stream, &fields, encoding, reader_flags, &separator, nullptr);
    } else {
      const char separators[2] = {separator, 0};
      csv_record_read_fields(&stream, &fields, encoding, reader_flags, separators, nullptr);
    }
    for (int i = 0; i < fields.count; ++i) {
      String name = *fields.at(i);
      // Titles are widened like values, so they compare correctly with the table's column titles.
      widen(name);
      names.push_back(name);
    }
  }
  // The guess may find nothing, as in a file with one column; the record loop still needs a real
  // separator.
  if (separator == 0) separator = ',';
  // One name usually means the wrong separator: "Name;Age" read with a comma gives a single field.
  // Such a file is refused unless SingleColumn says it is meant.
  if (names.empty() || (names.size() == 1 && !flags.has(CsvImportFlag::SingleColumn))) {
    return fail(flags.has(CsvImportFlag::NoHeader) ? "The file does not appear to contain CSV data."
                                                   : "The CSV data does not contain column names on the first line.");
  }

  // New rows or new columns.
  bool as_columns = mode_ == 2;
  // Mode 1 asks the user, 2 means new columns, and any other value means new rows. A quiet run
  // cannot ask, so it stops here.
  if (mode_ == 1) {
    if (quiet || !owner) return false;
    std::vector<String> choices = {String("Import as new rows"), String("Import as new columns")};
    const int answer = message_box_buttons_show("Would you like to import the CSV file as new rows, or as new columns?",
                                                 kImportTitle, choices, MessageFlag::IconQuestion, owner, nullptr);
    // Besides a lost table, a negative answer ends the import; answer 1 is the second choice, the
    // new columns.
    if (!self.alive() || answer < 0) return false;
    as_columns = answer == 1;
  }
  // One entry per file column, holding a table column's index; -1 means the field is read but not
  // stored.
  std::vector<int32_t> mapping(names.size(), -1);
  if (as_columns) {
    if (table_.window()->host_notices().table_import_new_columns(&table_, names) || !self.alive()) return false;
    for (size_t i = 0; i < names.size(); ++i) {
      // A negative column_type_ means none was set, and the title keeps its UTF-16. With a type
      // the title passes through an 8-bit code page, and characters outside it become "?".
      if (column_type_ < 0) {
        table_.column_add_wide_name(names[i].length ? names[i].w_str() : u"", ColumnFlag::None, ColumnLayoutFlag::None,
                                    1.0);
      } else {
        // The import's column type, its name in the ANSI code page.
        String name8;
        wide_string_to_multibyte(names[i], &name8, kImportAnsiCodePage, "?", 0);
        import_column_add(table_, name8.c_str(), static_cast<TableColumnType>(column_type_));
      }
      // Relies on a new column being added as the last one.
      mapping[i] = table_.column_count() - 1;
    }
    if (!self.alive()) return false;
    table_.layout_request();
  } else {
    // A quiet import cannot show the mapping window, so it maps as if MapByName were set.
    bool by_name = flags.has(CsvImportFlag::MapByName) || quiet;
    if (!by_name) {
      std::vector<String> table_columns;
      // A hidden column is offered as an empty name, which the mapping leaves out.
      for (int32_t c = 0; c < table_.column_count(); ++c) {
        // Hidden columns keep their place in the list, so an index chosen in the window is the
        // table's own column index.
        table_columns.push_back(table_.column_hidden(c) ? String() : table_.column_get(c)->header.caption);
      }
      // Asks again until the mapping is usable or the user gives up. The mapping is kept between
      // turns, so an error does not wipe the choices.
      for (;;) {
        bool replace = false, accepted = false;
        const ServiceResult asked = control_services().csv_import_map(
            owner, names, table_columns, table_.row_count() > 0 && !flags.has(CsvImportFlag::NoReplaceOffer), mapping,
            replace, accepted);
        if (!self.alive()) return false;
        // No mapping window in this program: the code after the loop maps by title or position.
        if (asked == ServiceResult::NotAvailable) {
          by_name = true;
          break;
        }
        if (!accepted) return false;
        // Restores one entry per file column, whatever size came back; the record loop indexes the
        // mapping by field without a check.
        mapping.resize(names.size(), -1);
        std::vector<bool> taken(table_.column_count(), false);
        bool duplicate = false, any = false;
        for (int32_t& target : mapping) {
          // An index outside the table counts as not chosen, which also protects the lookup in
          // taken below.
          if (target < 0 || target >= table_.column_count()) {
            target = -1;
            continue;
          }
          any = true;
          // With targets 0, 2, 2 the third finds column 2 taken and the mapping is refused; with
          // only -1 entries any stays false and the other message appears.
          duplicate = duplicate || taken[target];
          taken[target] = true;
        }
        const char* problem = duplicate ? "Two Import Columns cannot map to the same Table Column."
                              : !any    ? "You must choose at least one column to import."
                                        : nullptr;
        if (!problem) {
          if (replace && !flags.has(CsvImportFlag::NoReplaceOffer)) flags.add(CsvImportFlag::ReplaceRows);
          break;
        }
        if (quiet) return false;
        error_box_show(owner, nullptr, problem, kImportTitle);
        if (!self.alive()) return false;
      }
    }
    if (by_name) {
      bool any = false;
      for (size_t i = 0; i < names.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        // Without titles, four file columns on a table of three map to 0, 1, 2 and -1, so the
        // fourth is left out.
        mapping[i] = flags.has(CsvImportFlag::NoHeader) ? (index < table_.column_count() ? index : -1)
                                                        : column_by_title(table_, names[i]);
        any = any || mapping[i] >= 0;
      }
      if (!any) return fail("You must choose at least one column to import.");
    }
  }

  // New columns have had their own question above, so this one is put for rows only.
  if (!as_columns && (table_.window()->host_notices().table_import_rows(&table_, flags) || !self.alive())) return false;

  // The records.
  const int32_t rows_before = table_.row_count();
  // Taken before the running edit is finished, since finishing it may move the focus.
  int32_t remembered_row = table_.focus_row();
  const int32_t remembered_column = table_.focus_column();
  // An open edit is completed first, while its row still exists; the rows may be removed just
  // below.
  table_.cell_edit_finish();
  if (!self.alive()) return false;
  // New rows go to the end, so the present row count is the index of the first one: in a table of
  // 10 rows that is row 10.
  if (flags.has(CsvImportFlag::FocusFirstNew)) remembered_row = table_.row_count();
  if (flags.has(CsvImportFlag::ReplaceRows) && table_.row_count() > 0) {
    table_.rows_remove(0, table_.row_count() - 1, RowRemoveFlag::NoRefresh, kRowsDeletedAll);
    if (!self.alive()) return false;
  }
  // After a replacement the new rows start at 0, which overrides both the old focus and the count
  // taken above.
  if (flags.has(CsvImportFlag::ReplaceRows)) remembered_row = 0;
  // The progress window over a long import; Abort keeps the rows read.
  const bool progress = !quiet && !flags.has(CsvImportFlag::NoProgress) &&
                        control_services().progress_show(owner, kImportTitle, "Importing...") == ServiceResult::Done;
  if (table_.window()->host_notices().table_import_begin(&table_) || !self.alive()) {
    // The progress window is already up here, so this way out has to close it.
    if (progress) control_services().progress_end();
    return false;
  }
  // Drawing is held back during the loop; the former value is kept because the caller may have
  // turned it off as well.
  const bool redraw = table_.auto_redraw;
  table_.auto_redraw = false;
  const char separators[2] = {separator, 0};
  int32_t skipped = 0;
  int32_t imported = 0;
  int32_t column_row = 0;  // as columns: the next row to fill
  while (csv_record_read_fields(&stream, &fields, encoding, reader_flags, separators, nullptr)) {
    // Besides reporting bad records, this test keeps fields and mapping the same length. With
    // three titles, a record of four fields is skipped and no row is made for it.
    if (fields.count != static_cast<int>(names.size())) {
      ++skipped;
      continue;
    }
    int32_t row;
    // New columns are filled from the table's first row down, and rows are added only when the
    // file is longer: eight records on a table of five rows add three.
    if (as_columns) {
      while (table_.row_count() <= column_row) table_.row_insert_quiet(table_.row_count());
      row = column_row++;
    } else {
      row = table_.row_insert_quiet(table_.row_count());
    }
    for (int i = 0; i < fields.count; ++i) {
      if (mapping[i] < 0) continue;
      String value = *fields.at(i);
      widen(value);
      import_cell_store(table_, row, mapping[i], value);
      if (!self.alive()) return false;
    }
    ++imported;
    // The window is updated every 256 stored records with the share of bytes read. A true result
    // ends the loop, and the steps after it still run for the rows already in.
    if (progress && imported % 256 == 0 && bytes.length > 0 &&
        control_services().progress_fraction(static_cast<double>(stream.pos) / bytes.length)) {
      break;
    }
  }
  if (progress) control_services().progress_end();
  if (ControlHost* w = table_.window()) w->host_notices().table_import_read(&table_, rows_before, source_);
  if (!self.alive()) return false;
  // Locked rows keep their cells read-only.
  rows_lock_apply();
  // Put back before rows_loaded, so the table's usual handling of new rows sees the caller's
  // setting.
  table_.auto_redraw = redraw;
  table_.rows_loaded();
  if (!self.alive()) return false;
  table_.invalidate();
  if (ControlHost* w = table_.window()) w->host_notices().table_import_done(&table_);
  if (!self.alive()) return false;
  // The remembered cell may not exist any more, for instance row 0 after a replacement by a file
  // without usable records.
  if (flags.has(CsvImportFlag::EditAfter) && table_.cell_valid(remembered_row, remembered_column)) {
    table_.cell_edit(remembered_row, remembered_column, CellEditFlag::None);
  } else if (flags.has(CsvImportFlag::FocusFirstNew) && imported > 0) {
    // remembered_row is the first new row here, or row 0 after a replacement; a row without an
    // editable column gets no focus.
    const int32_t column = table_.first_editable_column(remembered_row);
    if (column >= 0) table_.cell_edit(remembered_row, column, CellEditFlag::None);
  }
  if (!self.alive()) return false;
  // Written after the edit has been started, so callers get the count only when the import came
  // this far.
  if (skipped_out) *skipped_out = skipped;
  if (skipped > 0 && !quiet && owner) {
    String message = skipped == 1 ? String("1 record was skipped.")
                                  : String::init_format("%d records were skipped.", skipped);
    error_box_show(owner, nullptr, message.c_str(), kImportTitle);
    if (!self.alive()) return false;
  }
  if (ControlHost* w = table_.window()) {
    if (as_columns) {
      w->host_notices().table_import_columns_added(&table_, names);
    } else {
      // imported leaves out the skipped records, so it can be lower than the number of records in
      // the file.
      w->host_notices().table_import_rows_added(&table_, flags, imported);
    }
  }
  return true;
}

// Goes over the whole table, not just the new rows, and must run after the cells are filled, as
// the imported values may decide which rows are locked. It only disables cells; an unlocked row is
// passed over, not enabled again.
void TableImport::rows_lock_apply() {
  if (!table_.column_get(table_.row_lock_column)) return;
  const bool redraw = table_.auto_redraw;
  table_.auto_redraw = false;
  for (int32_t r = 0; r < table_.row_count(); ++r) {
    if (!table_.row_locked(r)) continue;
    for (int32_t c = 0; c < table_.column_count(); ++c) {
      // The lock column itself is spared, so the lock can still be changed there.
      if (c != table_.row_lock_column) table_.cell_enable(r, c, false);
    }
  }
  // The saved value is restored, not true: during an import drawing is already off and must stay
  // off until csv_import_bytes turns it back.
  table_.auto_redraw = redraw;
}

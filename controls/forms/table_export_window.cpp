// The options of a table export (to a CSV or an HTML file): which columns,
// only the selected rows or all, and the encoding of the file. The caller
// names the action button and runs the window; its command ends it.
#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/control/tw_command_ids.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_picture_globals.h"
#include "window/tw_window_flags.h"

void tool_dialog_before_wait(Dialog& dialog, int32_t headless_code);

namespace {

// The encodings offered, and whether each writes a byte-order mark.
struct ExportEncodingEntry {
  const char* text;
  ExportEncoding encoding;
  bool mark;
};

constexpr ExportEncodingEntry kExportEncodings[] = {
    {"8-bit ASCII", ExportEncoding::Ansi, false},
    {"UTF-8", ExportEncoding::Utf8, true},
    {"UTF-8 (no BOM)", ExportEncoding::Utf8, false},
    {"16-bit Unicode (little endian)", ExportEncoding::Utf16LittleEndian, true},
    {"16-bit Unicode (little endian) (no BOM)", ExportEncoding::Utf16LittleEndian, false},
    {"16-bit Unicode (big endian)", ExportEncoding::Utf16BigEndian, true},
    {"16-bit Unicode (big endian) (no BOM)", ExportEncoding::Utf16BigEndian, false},
};

}  // namespace

TableExportWindow::TableExportWindow() {
  icon_set(&g_picture_export);
  size_set(76.5, 31.0);
  state_words().flags2 |= kState2EscCloses;
  columns = form.listbox_add(LayoutFlag::NewRow);
  columns->init_check_list();
  columns->rows_visible = 8;
  check_all = form.button_add(LayoutFlag::NewRow, "Check all");
  check_all->commands.main = command_value(CommandId::CheckAll);
  uncheck_all = form.button_add(LayoutFlag::None, "Uncheck all");
  uncheck_all->commands.main = command_value(CommandId::UncheckAll);
  selected_rows = form.checkbox_add(LayoutFlag::NewRow, "Export only selected rows");
  form.text_add(LayoutFlag::NewRow, "Encoding: ");
  encoding = form.drop_list_add(LayoutFlag::None);
  for (const ExportEncodingEntry& e : kExportEncodings) {
    encoding->entry_add(e.text, static_cast<int32_t>(e.encoding), nullptr, ListAddFlag::None);
  }
  // No encoding is chosen until the user (or the caller) chooses one.
  encoding->list.focus_index = -1;
  encoding->text_set("");
  action = form.button_add(LayoutFlag::NewRow, "");
  action->commands.main = kCommandExport;
  // The action button ends the window with its command.
  buttons_return_command = true;
  button_row_add(ButtonRowFlag::Closable);
}

void TableExportWindow::columns_set(const std::vector<String>& names) {
  columns->clear();
  for (const String& name : names)
    columns->entry_add_wide(name.length ? name.w_str() : u"", 0, nullptr, ListAddFlag::None);
  columns->selection_set_all(true, ListSelectAllFlag::None);
}

std::vector<int32_t> TableExportWindow::columns_checked() const {
  std::vector<int32_t> checked;
  for (int32_t i = 0; i < static_cast<int32_t>(columns->entries.size()); ++i) {
    if (columns->entry_is_selected(i)) checked.push_back(i);
  }
  return checked;
}

int32_t TableExportWindow::encoding_get() const {
  const ListboxEntry* entry = encoding->list.entry_at(encoding->list.focus_get());
  return entry ? entry->data : -1;
}

bool TableExportWindow::byte_order_mark_get() const {
  int32_t index = encoding->list.focus_get();
  if (index < 0 || index >= static_cast<int32_t>(std::size(kExportEncodings))) return false;
  return kExportEncodings[index].mark;
}

void TableExportWindow::command(int id) {
  if (id == command_value(CommandId::CheckAll) || id == command_value(CommandId::UncheckAll)) {
    columns->selection_set_all(id == command_value(CommandId::CheckAll), ListSelectAllFlag::None);
    columns->invalidate();
    return;
  }
  Dialog::command(id);
}

bool TableExportWindow::button_pressed(ButtonControl* button) {
  if (button == check_all || button == uncheck_all) {
    command(button->commands.main);
    return true;
  }
  return Dialog::button_pressed(button);
}

void TableExportWindow::before_loop() { tool_dialog_before_wait(*this, kExitCancel); }

// The drop question of the editboxes: two groups of radios, "What" and
// "Where", under the intro text, and OK and Cancel.
#include "controls/forms/tw_drop_files_dialog.h"

#include "controls/button/tw_checkbox.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/plain/tw_plain.h"
#include "core/tw_codepage_convert.h"

// The tool dialogs' wait (controls/forms/discard_paragraphs_dialog.cpp).
void tool_dialog_before_wait(Dialog& dialog, int32_t headless_code);

namespace {

// radio_add places the new radio in the container that is open at the time, so the order of the
// calls in the constructor decides both the groupbox and the row. The group number is shared by
// the radios that exclude one another, and the value is the radio's share of the DropMode number.
RadioControl* drop_radio(FormBuilder& form, FlagWord<LayoutFlag> flags, const char* caption, int32_t group,
                         int32_t value) {
  RadioControl* radio = form.radio_add(flags, caption);
  radio->group = group;
  radio->radio_value = value;
  return radio;
}

}  // namespace

DropFilesDialog::DropFilesDialog(const DropFilesQuestion& question) {
  icon_set(question.picture);
  size_set(70.0, 12.0);
  state_words().flags2 |= kState2EscCloses;
  if (!question.intro.empty()) intro = form.text_add_wide(LayoutFlag::None, question.intro.c_str());

  form.groupbox_add(LayoutFlag::NewRow, "What", nullptr, nullptr);
  contents = drop_radio(form, LayoutFlag::None, "File contents", kGroupWhat, 0);
  names = drop_radio(form, LayoutFlag::NewRow, "Filenames", kGroupWhat, 6);
  paths = drop_radio(form, LayoutFlag::NewRow, "Filepaths", kGroupWhat, 3);
  links = drop_radio(form, LayoutFlag::NewRow, "Hyperlinks", kGroupWhat, 10);
  // Without this close the "Where" groupbox would be added inside "What".
  form.container_close();

  form.groupbox_add(LayoutFlag::None, "Where", nullptr, nullptr);
  at_caret = drop_radio(form, LayoutFlag::None, question.selection ? "Overwrite selection" : "Insert at caret",
                        kGroupWhere, 0);
  at_end = drop_radio(form, LayoutFlag::NewRow, "Insert at end", kGroupWhere, 1);
  replace = drop_radio(form, LayoutFlag::NewRow, "Replace all contents", kGroupWhere, 2);
  form.container_close();

  // The remembered answer checks the radios it was made of.
  int32_t mode = static_cast<int32_t>(question.mode);
  // The mode is a sum: 0, 3, 6 or 10 for what, plus 0, 1 or 2 for where. Mode 7 is at least 6, so
  // it checks "Filenames", and 7 % 3 = 1 checks "Insert at end". Hyperlinks start at 10, which is
  // no multiple of 3, so there the base is subtracted.
  RadioControl* what = mode >= 10 ? links : mode >= 6 ? names : mode >= 3 ? paths : contents;
  int32_t where = mode >= 10 ? mode - 10 : mode % 3;
  what->checked_set(true);
  (where == 2 ? replace : where == 1 ? at_end : at_caret)->checked_set(true);
  if (question.editbox_empty) {
    for (RadioControl* place : {at_caret, at_end, replace}) place->enable(false);
  }
  button_row_add(ButtonRowFlag::Closable | ButtonRowFlag::SpacerBefore | ButtonRowFlag::OkFocused);
}

// Inverts the split made in the constructor: filenames at the end gives 6 + 1 = 7. With nothing
// checked in a group its share is 0.
DropMode DropFilesDialog::mode_get() const {
  int32_t what = links->checked_get() ? 10 : names->checked_get() ? 6 : paths->checked_get() ? 3 : 0;
  int32_t where = replace->checked_get() ? 2 : at_end->checked_get() ? 1 : 0;
  return static_cast<DropMode>(what + where);
}

void DropFilesDialog::before_loop() { tool_dialog_before_wait(*this, kExitCancel); }

// Writes the new mode back into the question only when the dialog ended with OK; after any other
// exit the remembered mode stays as it was.
bool drop_files_ask(WindowBase* owner, DropFilesQuestion& question) {
  DropFilesDialog dialog(question);
  String title_wide, title;
  title_wide.append_wide(question.title.data(), static_cast<int>(question.title.size()));
  if (!wide_string_to_multibyte(title_wide, &title, 1252, "?", 0)) title.assign_cstr("Drop Files");
  if (dialog.run(owner, title.c_str()) != Dialog::kExitOk) return false;
  question.mode = dialog.mode_get();
  return true;
}

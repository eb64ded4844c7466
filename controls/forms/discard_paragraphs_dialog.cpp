// The "Discard Paragraphs Containing" dialog of the editbox's paragraph
// tools: a test of the paragraph's text (with its method, the text, case
// and whole-word switches), or a length above or below a limit. Each radio
// enables the controls after it; the test hook and the headless answer are
// shared by the tool dialogs.
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/forms/tw_tool_dialogs.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_picture_globals.h"
#include "window/tw_framework.h"
#include "window/tw_window_flags.h"

namespace {

// Builds a form of three radios, each governing the controls beside it, and reads the chosen test
// and limits back from it. The constructor links the controls to their radios; the dialog's
// dependency pass then enables and disables them, with one extra rule for the whole-word box.
// Before the modal wait, before_loop goes through a hook shared by the tool dialogs, which may
// fill in, close or destroy the dialog. Without a display the dialog then ends by itself.
constexpr int32_t kDiscardDependRadio = 3;
constexpr int32_t kDiscardTextLimit = 4096;
constexpr int32_t kDiscardLengthDigits = 6;

ToolDialogHook g_tool_dialog_hook = nullptr;

// A control enabled only while the radio before it is checked.
template <class C>
C* discard_dependent(C* control, RadioControl* radio) {
  // The kind and the master work as a pair: the one says what sort of dependency it is, the other
  // which radio decides. The control is returned so that the call can wrap the form's add call.
  control->dependency_edit().kind = kDiscardDependRadio;
  control->dependency_master_set(radio);
  return control;
}

Editbox* discard_length_box(FormBuilder& form, RadioControl* radio) {
  Editbox* box = discard_dependent(form.editbox_add(LayoutFlag::None), radio);
  box->numeric_with_buttons_set(DiscardParagraphsDialog::kLengthMinimum, DiscardParagraphsDialog::kLengthMaximum);
  box->step_buttons_add(0);
  // Six digits cap what can be typed at 999999, besides the range set above.
  box->length_limit = kDiscardLengthDigits;
  box->input_kind_set(InputKind::Digits);
  return box;
}

}  // namespace

ToolDialogHook tool_dialog_test_hook_set(ToolDialogHook hook) {
  // The hook is one for the whole program; the previous one is returned so that a caller can put
  // it back, and null removes it.
  ToolDialogHook previous = g_tool_dialog_hook;
  g_tool_dialog_hook = hook;
  return previous;
}

// The hook runs first; a dialog nobody can answer then ends with the code.
void tool_dialog_before_wait(Dialog& dialog, int32_t headless_code) {
  if (g_tool_dialog_hook) g_tool_dialog_hook(dialog);
  // The hook may have destroyed the dialog, so that is asked before hwnd() reads from it. A dialog
  // it closed keeps the exit code it already has.
  if (!WindowBase::is_alive(&dialog) || !dialog.hwnd() || dialog.is_closing()) return;
  if (window_system_is_headless()) {
    // Set before the close, because modal_loop returns this value once the window is gone.
    dialog.window_identity().exit_code = headless_code;
    dialog.close(CloseFlag::None);
  }
}

DiscardParagraphsDialog::DiscardParagraphsDialog(bool selected_only) {
  icon_set(&g_picture_text);
  size_set(114.4, 19.0);
  state_words().flags2 |= kState2EscCloses;
  String note("This discards paragraphs that do not meet the specified requirements.");
  if (selected_only) note.append("\r\nOnly the selected paragraphs will be affected.");
  intro = form.text_add_large(note.c_str());
  // Its two sentences stand on lines of their own, one under the other.
  intro->line_spacing_factor = 1.0;
  intro->text_box.line_spacing_set(1.0);

  text_radio = form.radio_add(LayoutFlag::NewRow, "Discard if paragraph");
  method = discard_dependent(form.drop_list_add(LayoutFlag::None), text_radio);
  method->balloon_help_set(nullptr, "Determines how each paragraph is tested.", nullptr);
  method->combo_flags.add(ComboFlag::WidestEntry);
  struct Entry {
    const char* text;
    ParagraphTest test;
  };
  for (const Entry& e :
       {Entry{"Contains", ParagraphTest::Contains}, Entry{"Contains member", ParagraphTest::ContainsMember},
        Entry{"Doesn't contain", ParagraphTest::DoesNotContain}, Entry{"Has prefix", ParagraphTest::HasPrefix},
        Entry{"Has suffix", ParagraphTest::HasSuffix}}) {
    // The test's enum value travels as the entry's data, so method_get and method_set do not
    // depend on the order or the wording of the entries.
    method->entry_add(e.text, static_cast<int32_t>(e.test), nullptr, ListAddFlag::None);
  }
  search_text = discard_dependent(form.editbox_add_wide(LayoutFlag::None), text_radio);
  search_text->length_limit = kDiscardTextLimit;
  case_sensitive =
      discard_dependent(form.checkbox_add(LayoutFlag::Indent | LayoutFlag::NewRow, "Case sensitive"), text_radio);
  case_sensitive->balloon_help_set(
      "Case Sensitive",
      "If checked, the search for the text will consider upper case letters to be distinct from lower case letters.",
      nullptr);
  whole_word = discard_dependent(form.checkbox_add(LayoutFlag::None, "Whole word"), text_radio);
  whole_word->balloon_help_set(
      "Whole Word", "If checked, occurrences of the search string are ignored if they are inside a word.", nullptr);

  longer_radio = form.radio_add(LayoutFlag::NewRow, "Discard if longer than:");
  longer_limit = discard_length_box(form, longer_radio);
  discard_dependent(form.text_add(LayoutFlag::None, "characters"), longer_radio);
  shorter_radio = form.radio_add(LayoutFlag::NewRow, "Discard if shorter than:");
  shorter_limit = discard_length_box(form, shorter_radio);
  discard_dependent(form.text_add(LayoutFlag::None, "characters"), shorter_radio);

  button_row_add(ButtonRowFlag::Closable | ButtonRowFlag::SpacerBefore);
  // Only noted here; display() gives it the focus once the window is shown.
  form.focus_control = search_text;
}

int32_t DiscardParagraphsDialog::method_get() const {
  const ListboxEntry* entry = method->list.entry_at(method->list.focus_get());
  // -1 stands for no chosen entry, so a caller must check for it before treating the value as a
  // ParagraphTest.
  return entry ? entry->data : -1;
}

void DiscardParagraphsDialog::method_set(int32_t data) { method->entry_select_by_data(data); }

int32_t DiscardParagraphsDialog::limit_get(const Editbox* box) { return box->integer_get(0); }

void DiscardParagraphsDialog::control_dependencies_apply() {
  // The base pass comes first because it sets whole_word from the radio alone; run afterwards, it
  // would undo the rule below.
  Dialog::control_dependencies_apply();
  if (!WindowBase::is_alive(this) || !Control::is_alive(whole_word)) return;
  // Only with the text radio on: otherwise this would enable a box that the base pass has just
  // disabled. With "Contains member" chosen the box goes off, and changing to "Has prefix" turns
  // it on again.
  if (text_radio->checked_get() && text_radio->is_enabled()) {
    whole_word->enable(method_get() != static_cast<int32_t>(ParagraphTest::ContainsMember));
  }
}

// With nobody to answer, the dialog ends as cancelled, not as confirmed.
void DiscardParagraphsDialog::before_loop() { tool_dialog_before_wait(*this, kExitCancel); }

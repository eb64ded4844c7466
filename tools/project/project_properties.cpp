// The Project Properties dialog and ProjectWindow::properties_show.
#include "tools/project/tw_project_properties.h"

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/messages/tw_message_window.h"
#include "storage/tw_config.h"
#include "storage/tw_path.h"
#include "system/tw_datetime_locale.h"
#include "system/tw_person_paths.h"
#include "system/tw_sound.h"
#include "tools/project/tw_project_window.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

// Shows and edits the descriptive information of the open project in a modal dialog.
// properties_show builds the dialog, fills its controls from the ProjectWindow and runs it; store
// copies the editable fields back when the user accepts. Until then the project's own fields stay
// untouched, which lets texts_unchanged find edits by comparing the controls with them. The file
// path and the details are shown only and are never written back. A hook, if set, is handed the
// dialog from before_loop.
ProjectPropertiesHook g_project_properties_hook = nullptr;

constexpr double kProjectPropertiesWidth = 114.4;
constexpr double kProjectPropertiesHeight = 31.0;
constexpr int kProjectPropertiesDetailRows = 24;
constexpr MessageFlag kProjectPropertiesQuestionFlags = MessageFlag::IconQuestion | MessageFlag::WidthNarrow;

// Adds one labelled row and returns its edit box. A null balloon_title leaves the box without
// balloon help, and balloon_text is then not used.
Editbox* project_properties_field(FormBuilder& form, const char* label, const char16_t* balloon_title,
                                  const char16_t* balloon_text, const char* name) {
  form.text_add(LayoutFlag::NewRow | layout_width_group(1), label)->text_style = 'b';
  Editbox* box = form.editbox_add_wide(LayoutFlag::None);
  if (balloon_title) box->balloon_help_set_wide(balloon_title, balloon_text, nullptr);
  box->identifier_set(name);
  return box;
}

String project_properties_text(const Editbox* box) {
  String wide;
  // The cast is there because text_get_wide is not a const method, while texts_unchanged reads the
  // boxes from a const one. A null box reads as an empty text.
  if (box) const_cast<Editbox*>(box)->text_get_wide(wide);
  return wide;
}

void project_properties_line(String* out, const char16_t* name, const String& value_wide) {
  out->append_wide(name);
  out->append_wchar(u'\t');
  out->append_string(value_wide);
  out->append_wide(u"\r\n");
}

String project_properties_date(const DateTime& when) {
  String narrow;
  // The date is formatted as narrow text and then converted, because the details are put together
  // as wide text.
  format_locale(when, narrow, nullptr, nullptr, 0);
  String wide;
  path_to_wide(narrow, &wide);
  return wide;
}

}  // namespace

// Builds the number backwards, lowest digit first, and then reverses it. Every fourth place in the
// buffer is a comma: 1234567 is stored as "765,432,1" and comes out as "1,234,567".
String project_properties_thousands(int64_t value) {
  String digits;
  // Negating in unsigned arithmetic keeps the lowest int64_t value correct, whose magnitude does
  // not fit in an int64_t.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // The longest result has 19 digits, 6 commas and a sign, 26 characters in all, so the buffer
  // can't overflow.
  char buffer[32];
  int n = 0;
  // The body runs at least once, so that 0 gives "0" and not an empty text.
  do {
    if (n > 0 && n % 4 == 3) buffer[n++] = ',';
    buffer[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  if (value < 0) buffer[n++] = '-';
  String out;
  for (int i = n - 1; i >= 0; --i) out.append_wchar(static_cast<char16_t>(buffer[i]));
  return out;
}

// Puts together one "name, tab, value" line for each fact that is known. A size of 0 or less, an
// invalid date or an empty version leaves its line out, so the result may be empty.
String project_properties_details(ProjectWindow& project) {
  String text;
  int64_t size = project.project_file_size();
  if (size > 0) {
    String value = project_properties_thousands(size);
    value.append_wide(u" bytes");
    project_properties_line(&text, u"File size:", value);
  }
  if (!project.project_creation_date.is_invalid())
    project_properties_line(&text, u"Creation date:", project_properties_date(project.project_creation_date));
  DateTime changed = project.project_file_date();
  if (!changed.is_invalid()) project_properties_line(&text, u"Last change date:", project_properties_date(changed));
  if (!project.project_version.is_empty()) project_properties_line(&text, u"Product version:", project.project_version);
  if (!project.project_version_original.is_empty())
    project_properties_line(&text, u"Version when created:", project.project_version_original);
  // The last line break goes: the text is trimmed.
  while (text.length_wide() > 0 &&
         (text.w_str()[text.length_wide() - 1] == u'\n' || text.w_str()[text.length_wide() - 1] == u'\r'))
    text.set_length(text.length - 2);
  return text;
}

// Returns the hook that was set before, so a caller can put it back afterwards. Null turns the
// hook off.
ProjectPropertiesHook project_properties_hook_set(ProjectPropertiesHook hook) {
  ProjectPropertiesHook previous = g_project_properties_hook;
  g_project_properties_hook = hook;
  return previous;
}

ProjectPropertiesDialog::ProjectPropertiesDialog(ProjectWindow* owner_project) : project(owner_project) {
  settings_section = "ProjectProps";
  settings_parts = ToolSettingsPart::Position;
  size_set(kProjectPropertiesWidth, kProjectPropertiesHeight);
  // Escape asks before changes are lost.
  hotkey_add(kKeyEsc, KeyModifier::None, kCommandExit);

  form.groupbox_add(LayoutFlag::NewRow, "Project Info", nullptr, nullptr);
  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Project filepath:")->text_style = 'b';
  path_field = form.file_field_add_wide(LayoutFlag::None);
  path_field->edit_options.add(EditOption::ReadOnly);
  details = form.editbox_add_wide(LayoutFlag::NewRow);
  details->edit_options.add(EditOption::MultiLine);
  details->edit_options.add(EditOption::ReadOnly);
  details->state_set(ControlState::FillsRowHeight, false);
  details->height_lines = kProjectPropertiesDetailRows;
  form.container_close();

  TextControl* note = form.text_add_large(
      "The following project information is for the user's reference, and is not used by the program in any way.");
  (void)note;
  title = project_properties_field(form, "Title:", u"Title", u"The title of the project.", "ProjectTitle");
  form.focus_control = title;
  description = project_properties_field(form, "Description:", u"Description",
                                         u"A brief description of the project's purpose.", "ProjectDescription");
  author = project_properties_field(form, "Created by:", u"Created By",
                                    u"The name of the person who created the project.", "ProjectAuthor");
  manager = project_properties_field(form, "Manager:", u"Manager",
                                     u"The name of the person responsible for maintaining the project.",
                                     "ProjectManager");
  form.text_add(LayoutFlag::NewRow, "Notes")->text_style = 'b';
  notes = form.editbox_add_wide(LayoutFlag::NewRow);
  notes->edit_options.add(EditOption::MultiLine);
  notes->font_choice_edit().scale = kFormScaleBig;
  notes->identifier_set("ProjectNotes");
  // The checkbox is made only when the developer flag is set, so fill and store test its pointer
  // before using it.
  if (developer_flag_get()) {
    no_upgrade = form.checkbox_add(LayoutFlag::NewRow, "DEBUG: don't allow project to be upgraded");
    no_upgrade->identifier_set("ProjectNoUpgrade");
  }
  form.spacer_add(0.7, LayoutFlag::NewRow | LayoutFlag::NoVerticalGap);
  ButtonControl* ok = form.button_add(kOkButtonPlace, "OK");
  ok->commands.main = kCommandOk;
  ok->font_choice_edit().scale = kFormScaleBig;
  ok->balloon_help_set_wide(u"OK", u"Save changes and exit.", nullptr);
  ButtonControl* cancel = form.button_add(LayoutFlag::None, "Cancel");
  // Cancel closes without a question even after edits; only kCommandExit, which Escape sends, asks
  // first.
  cancel->commands.main = kCommandCancel;
  cancel->font_choice_edit().scale = kFormScaleBig;
  cancel->balloon_help_set_wide(u"Cancel", u"Exit without saving changes.", nullptr);
}

// Must run before the dialog is shown. With the boxes left empty, texts_unchanged would take a
// project's existing texts for edits, and OK would wipe them.
void ProjectPropertiesDialog::fill() {
  path_field->text_set_wide(path_for_person(project->project_path).w_str());
  details->text_set_wide(project_properties_details(*project).w_str());
  title->text_set_wide(project->project_title.w_str());
  description->text_set_wide(project->project_description.w_str());
  author->text_set_wide(project->project_author.w_str());
  manager->text_set_wide(project->project_manager.w_str());
  notes->text_set_wide(project->project_notes.w_str());
  if (no_upgrade) no_upgrade->checked_set(project->project_no_upgrade);
}

// Changes the project's fields in memory only; no file is written here.
void ProjectPropertiesDialog::store() {
  project->project_author = project_properties_text(author);
  project->project_notes = project_properties_text(notes);
  project->project_title = project_properties_text(title);
  project->project_manager = project_properties_text(manager);
  project->project_description = project_properties_text(description);
  if (no_upgrade) project->project_no_upgrade = no_upgrade->checked_get();
  stored = true;
}

// The comparison is exact, so a change of case or one added blank counts as an edit.
bool ProjectPropertiesDialog::texts_unchanged() const {
  return project_properties_text(title).equals(project->project_title) &&
         project_properties_text(description).equals(project->project_description) &&
         project_properties_text(author).equals(project->project_author) &&
         project_properties_text(manager).equals(project->project_manager) &&
         project_properties_text(notes).equals(project->project_notes);
}

void ProjectPropertiesDialog::command(int id) {
  switch (id) {
    case kCommandOk:
      // The break leads on to the base class, which gets kCommandOk once the fields are stored.
      store();
      break;
    case kCommandExit: {
      // With no visible window there is nobody to ask, so this counts as a cancel and any edits
      // are dropped.
      if (texts_unchanged() || !hwnd() || !IsWindowVisible(hwnd())) {
        Dialog::command(kCommandCancel);
        return;
      }
      int answer = yes_no_cancel_wide(u"Do you want to save the changes?", u"Save changes?",
                                      kProjectPropertiesQuestionFlags);
      // The dialog may have been destroyed while the question was open; its controls must not be
      // read then.
      if (!WindowBase::is_alive(this)) return;
      // 1 is yes and 0 is no. Any other answer, such as cancel, leaves the dialog open with the
      // edits still in it.
      if (answer == 1) {
        store();
        // Goes straight to the base class, because this class's own handling of kCommandOk would
        // store a second time.
        Dialog::command(kCommandOk);
      } else if (answer == 0) {
        Dialog::command(kCommandCancel);
      }
      return;
    }
    default:
      break;
  }
  Dialog::command(id);
}

void ProjectPropertiesDialog::before_loop() {
  // The controls already hold the project's values at this point, since properties_show calls fill
  // before run.
  if (g_project_properties_hook) g_project_properties_hook(*this);
}

void ProjectWindow::properties_show() {
  if (!loaded) {
    // Without a loaded project there is nothing to describe, so a sound is the only response.
    system_sound_hand_play();
    return;
  }
  // The dialog lives on the stack and is gone when this method returns, so a hook must not keep
  // the reference it is given.
  ProjectPropertiesDialog dialog(this);
  dialog.fill();
  dialog.run(this, "Project Properties");
}

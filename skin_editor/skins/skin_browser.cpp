// The Skin Browser and the first-run prompt.
#include "skin_editor/skins/tw_skin_browser.h"

#include <cstddef>
#include <cstdio>

#include "controls/button/tw_button.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_picture_globals.h"
#include "storage/tw_config.h"
#include "storage/tw_config_bootstrap.h"
#include "storage/tw_path.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_access.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_file.h"
#include "system/tw_message_pump.h"
#include "tools/help/tw_help_viewer.h"
#include "window/tw_framework.h"
#include "window/tw_framework_commands.h"
#include "window/tw_window_commands.h"

namespace {

// Runs the dialog in which the user tries skins and a font on the live interface. The constructor
// records the current skin name, four font faces and font size, then builds the controls; from
// then on each choice is applied at once. There is no separate apply step at OK: browser_run keeps
// what is there on OK and calls restore on any other exit. While loading_ is set, control events
// change nothing.
SkinBrowserHook g_skin_browser_hook = nullptr;

// The order pairs each setting with the same index of faces_, which the constructor fills and
// restore writes back.
constexpr int kFaceSettings[4] = {kSettingControlFontFace, kSettingCaptionFontFace, kSettingMenuFontFace,
                                  kSettingMenubarFontFace};

// No SkinName is the built-in skin, which the settings start with.
String skin_title_current() {
  String name = skin_name_get();
  if (name.is_empty()) return String(kBuiltInSkinTitle);
  String title;
  path_title_get(name, &title);
  return title;
}

// Opens the file instead of asking whether it exists, so one that is there but cannot be opened
// counts as unreadable.
bool file_readable(const String& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// The first-run window offers a choice only when there is more than the
// built-in skin; the Skin Browser opens always, the built-in skin listed.
void browser_run(WindowBase* owner, const char* title, const char* introduction, size_t fewest_skins) {
  SkinBrowserWindow window(introduction);
  // The constructor has already listed the skins, so they can be counted without showing anything.
  // With a minimum of 2 and only the built-in skin listed, the window is dropped unrun; no choice
  // was made, so there is nothing to restore.
  if (window.skins().size() < fewest_skins) return;
  // Anything but OK (Cancel, Escape, the close box) undoes the choices.
  if (window.run(owner, title) != Dialog::kExitOk) window.restore();
}

}  // namespace

SkinBrowserWindow::SkinBrowserWindow(const char* introduction) {
  title_set("Skin Browser");
  settings_section = "SkinBrowser";
  settings_parts = ToolSettingsPart::Position;
  // F1: the framework's help at its introduction, which tells of skins.
  help_set(kFrameworkHelpFile, "introduction");
  icon_set(&g_picture_skin);
  size_set(76.5, 34.1);
  // This state is taken before any control exists that could change it. Any further setting the
  // window learns to change needs recording here and writing back in restore.
  font_size_ = setting_double_get(kSettingControlFontSize);
  for (int i = 0; i < 4; ++i) setting_string_get(kFaceSettings[i], &faces_[i]);
  skin_name_ = skin_name_get();
  skin_names_ = skin_names_list();
  // A null introduction becomes an empty text, because controls_make reads its first character.
  controls_make(introduction ? introduction : "");
  // Cleared last: filling the list and selecting the font can raise the same events as a user's
  // choice, and those must not load a skin.
  loading_ = false;
}

SkinBrowserWindow::~SkinBrowserWindow() { dialog_clear(); }

void SkinBrowserWindow::controls_make(const char* text) {
  if (*text) introduction = form.text_add(LayoutFlag::NewRow, text);
  skin_list = form.listbox_add(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  skin_list->caption.set("Skins");
  // The window holds ten rows; more skins scroll.
  skin_list->rows_visible = 10;
  // Rows go in by the order of skin_names_, and skin_choose uses the row's number as an index into
  // that vector, so the two have to stay in step.
  skin_list->entries_add_list(skin_names_, ListAddFlag::None);
  String current = skin_title_current();
  for (int i = 0; i < static_cast<int>(skin_names_.size()); ++i) {
    // Matched without regard to case. When no listed skin has the current title, no row is given
    // the focus here.
    if (skin_names_[i].equals_nocase(current)) skin_list->focus_set(i, 0, ListFocusFlag::None);
  }
  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Font:");
  font_face = form.font_field_add(LayoutFlag::None);
  font_face->length_limit = 256;
  font_face->editable_set(false);
  font_face->balloon_help_set("Font Face", "The name of the font used by the interface.", nullptr);
  String face;
  setting_string_get(kSettingControlFontFace, &face);
  font_face->fonts_fill(0);
  // A stored face missing from the font list is still put in the field as text. Otherwise the
  // field would not show the font in use, and face_apply would not find it there after a skin
  // change.
  if (!font_face->entry_select_by_text(face.c_str())) font_face->text_set(face.c_str());
  enlarge = form.button_add(LayoutFlag::NewRow | LayoutFlag::CentreRow, "Enlarge Interface (F11)");
  // The two zoom buttons carry framework command ids, which arrive in this window's command
  // method.
  enlarge->commands.main = kCommandZoomIn;
  enlarge->balloon_help_set("Enlarge Interface",
                            "Increases the size of the interface elements (zooms in).  The hotkey, F11, can be used "
                            "at any time.",
                            nullptr);
  form.spacer_add(1, LayoutFlag::None);
  shrink = form.button_add(LayoutFlag::None, "Shrink Interface (F12)");
  shrink->commands.main = kCommandZoomOut;
  shrink->balloon_help_set("Shrink Interface",
                           "Decreases the size of the interface elements (zooms out).  The hotkey, F12, can be used "
                           "at any time.",
                           nullptr);
  // Cancel, Escape and the close box undo the choices.
  button_row_add(ButtonRowFlag::OkDefault | ButtonRowFlag::Closable);
  state_words().flags2 |= kState2EscCloses;
  form.focus_control = skin_list;
}

void SkinBrowserWindow::skin_choose(int index) {
  // An index outside the list, such as one for no focused row, is ignored.
  if (index < 0 || index >= static_cast<int>(skin_names_.size())) return;
  // A skin that cannot be loaded leaves the current one.
  if (!skin_file_apply(skin_names_[index].c_str())) return;
  // The field's face is applied again after the skin, so the font the user picked outlasts a skin
  // that brings its own.
  face_apply();
}

void SkinBrowserWindow::face_apply() {
  String face;
  font_face->text_get(face);
  // An empty field leaves the fonts as they are.
  if (!face.is_empty()) font_faces_set(face.c_str());
}

void SkinBrowserWindow::restore() {
  // A window opened on a named skin loads that skin again. One opened on the built-in skin goes
  // back to it only if a skin name has been set since; if none has, the skin part is skipped and
  // only fonts and size are written.
  if (!skin_name_.is_empty()) {
    skin_file_apply(skin_name_.c_str());
  } else if (!skin_name_get().is_empty()) {
    // The window opened on the built-in skin, named by no SkinName.
    skin_built_in_apply();
    skin_name_set("");
    skin_version_set(0);
  }
  // Faces and size follow the skin, so the recorded values win over any the skin load has just
  // set.
  for (int i = 0; i < 4; ++i) {
    Var v;
    v.set_string(faces_[i]);
    setting_store(kFaceSettings[i], v, 0);
  }
  Var size;
  size.set_double(font_size_);
  setting_store(kSettingControlFontSize, size, 0);
}

void SkinBrowserWindow::command(int id) {
  switch (id) {
    case kCommandZoomIn:
    case kCommandZoomOut:
      // Zooming is handled by the framework with this dialog as the window. The size it changes is
      // undone by restore through font_size_.
      framework_command_handler(this, id);
      return;
  }
  ToolDialog::command(id);
}

void SkinBrowserWindow::selection_change_ends(Control* control, int32_t reason) {
  ToolDialog::selection_change_ends(control, reason);
  // A face picked from the list arrives here and the end of an edit in control_edit_ends; both
  // lead to face_apply, after the base class has had its turn.
  if (!loading_ && control == font_face) face_apply();
}

// The list's focus moved (the selection follows it): that skin.
bool SkinBrowserWindow::list_event_query(Control* control, int32_t event) {
  // The kind of event is not looked at: the row that has the focus now decides the skin.
  if (!loading_ && control == skin_list) skin_choose(skin_list->focus_get());
  return ToolDialog::list_event_query(control, event);
}

void SkinBrowserWindow::control_edit_ends(Control* control) {
  ToolDialog::control_edit_ends(control);
  if (!loading_ && control == font_face) face_apply();
}

void SkinBrowserWindow::before_loop() {
  if (g_skin_browser_hook) g_skin_browser_hook(*this);
  // Without a real window system nobody can answer, so the dialog cancels itself. The hook runs
  // first and may already have closed the window, hence the checks before the command.
  if (window_system_is_headless() && WindowBase::is_alive(this) && hwnd() && !is_closing()) command(kCommandCancel);
}

void skin_browser_open(WindowBase* owner) { browser_run(owner, "Skin Browser", "", 1); }

// True says the command was handled, whichever way the dialog ended.
bool skin_browser_tool_open(WindowBase* owner, int) {
  skin_browser_open(owner);
  return true;
}

void first_run_window_open(WindowBase* owner) {
  // A living owner that is hidden, minimized or without a native window is dropped, so the prompt
  // does not hang on a window the user cannot see.
  if (WindowBase::is_alive(owner) && (!owner->hwnd() || !IsWindowVisible(owner->hwnd()) || owner->is_minimized()))
    owner = nullptr;
  browser_run(owner, "First-Run",
              "Please take a moment to choose a skin and font.\r\nThese can be changed later on the \"Interface\" "
              "menu.",
              2);
}

bool first_run_prompt(WindowBase* owner) {
  if (window_system_is_headless() || !first_run_get()) return false;
  // Both INI files have to open for reading before the user is asked to choose anything.
  if (!file_readable(settings_ini_path_get()) || !file_readable(globals_ini_path_get())) return false;
  message_queue_pump_without_input();
  first_run_window_open(owner);
  // True also when only the built-in skin was found and browser_run showed no window.
  return true;
}

// Gives back the hook it replaces, so a caller can put that one back afterwards.
SkinBrowserHook skin_browser_hook_set(SkinBrowserHook hook) {
  SkinBrowserHook previous = g_skin_browser_hook;
  g_skin_browser_hook = hook;
  return previous;
}

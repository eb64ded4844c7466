// The interface editor's change tracking: what changed since the window
// opened, saving, discarding and "Undo all changes", the question on
// leaving, the controls' edits and the broadcasts the window hears.
#include "controls/editbox/tw_combobox.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "storage/tw_settings.h"
#include "storage/tw_skin_elements.h"
#include "storage/tw_skin_file.h"
#include "window/tw_message_box_hook.h"

namespace {

// Values of different types are compared as text, so that a number 1 and a text "1" don't count as
// a change merely because one of them was stored in another form.
bool var_same(const Var& a, const Var& b) { return a.type == b.type ? a.equals(b) : a.text_equals(b); }

// Gives an empty text for an element without a role name and when no skin store is set up.
// snapshot_take leaves the same entries empty, so these never look changed.
String element_text(int element) {
  String text;
  const SkinSurfaceStore* store = skin_surface_store_get();
  if (store && store->text_get && *skin_role_name_get(element)) store->text_get(element, &text);
  return text;
}

}  // namespace

// The loop is bounded by the snapshot as well, so before snapshot_take has run the answer is
// false.
bool InterfaceEditorWindow::skin_changed() const {
  for (int i = 0; i < kSkinElementCount && static_cast<size_t>(i) < element_snapshot_.size(); ++i) {
    if (!*skin_role_name_get(i)) continue;
    const String now = element_text(i);
    if (!now.equals(element_snapshot_[static_cast<size_t>(i)])) return true;
  }
  return false;
}

// Looks at three things: the settings and the skin elements against the snapshots, and the window
// position box against its stored value. The index in settings_snapshot_ is the setting's own
// number.
bool InterfaceEditorWindow::changes_pending() const {
  for (size_t i = 0; i < settings_snapshot_.size(); ++i) {
    const Tarnwick_Setting* s = setting_find(static_cast<int>(i));
    if (s && !var_same(s->value, settings_snapshot_[i])) return true;
  }
  if (skin_changed()) return true;
  if (window_position_) {
    Var chosen;
    window_position_->value_get(chosen);
    // The choice in this box isn't stored until changes_save, so an unsaved one shows up as a
    // difference here.
    if ((chosen.to_int() == 1) != interface_editor_window_position_stored()) return true;
  }
  return false;
}

// Setting values are not written here: changes_pending already reads them from the live settings.
// What remains is the skin's elements and the window position choice.
void InterfaceEditorWindow::changes_save() {
  if (skin_changed()) {
    skin_colors_write();
    skin_changed_broadcast();
  }
  if (window_position_) {
    Var chosen;
    window_position_->value_get(chosen);
    interface_editor_window_position_store(chosen.to_int() == 1);
  }
}

void InterfaceEditorWindow::skin_elements_restore() {
  const SkinSurfaceStore* store = skin_surface_store_get();
  if (!store || !store->text_apply) return;
  for (int i = 0; i < kSkinElementCount && static_cast<size_t>(i) < element_snapshot_.size(); ++i) {
    if (!*skin_role_name_get(i)) continue;
    const String& text = element_snapshot_[static_cast<size_t>(i)];
    // An element whose text was empty at launch is left as it is now.
    if (!text.is_empty()) store->text_apply(i, text);
  }
}

// The order matters: settings, elements, name and version are all back before the broadcast, so
// that its listeners read a complete launch state and not a mixture.
void InterfaceEditorWindow::changes_discard() {
  for (size_t i = 0; i < settings_snapshot_.size(); ++i) {
    // Only what changed is stored: each store tells every window once.
    const Tarnwick_Setting* s = setting_find(static_cast<int>(i));
    if (s && !var_same(s->value, settings_snapshot_[i])) setting_store(static_cast<int>(i), settings_snapshot_[i], 0);
  }
  skin_elements_restore();
  skin_colors_write();
  skin_name_set(skin_name_at_launch_.c_str());
  skin_version_set(skin_version_at_launch_);
  skin_changed_broadcast();
  // The broadcast reaches other windows and this one, so the editor may no longer exist when it
  // returns.
  if (WindowBase::is_alive(this) && hwnd()) {
    setting_controls_load();
    refresh();
  }
}

void InterfaceEditorWindow::undo_all() {
  if (!changes_pending()) {
    message_box("No changes have been made.", "Undo All", MessageFlag::Notice | MessageFlag::IconInformation);
    return;
  }
  if (confirm_narrow("This will restore all settings to the time when the Interface Editor was launched.", "Undo All"))
    changes_discard();
}

// Yes (1) saves, No (0) discards and a negative answer keeps the window open. Discarding is real
// work, since edited settings are already in effect.
bool InterfaceEditorWindow::may_close(FlagWord<CloseFlag> flags) {
  if (!changes_pending()) return true;
  const int answer = yes_no_cancel("Do you want to save changes to the interface settings?", "Save changes?",
                                   MessageFlag::IconQuestion);
  if (answer < 0) return false;
  if (answer == 1) {
    changes_save();
  } else {
    changes_discard();
  }
  return true;
}

void InterfaceEditorWindow::refresh() {
  title_update();
  invalidate();
  // The frame is redrawn only while it can be seen; a hidden or minimized window skips this step.
  if (hwnd() && IsWindowVisible(hwnd()) && !IsIconic(hwnd())) frame_changed(false);
  control_dependencies_apply();
  previews_refresh();
}

// The previews hear it first, then the base class. Either may lead to this window being destroyed,
// hence a check after each of them before any member is used.
void InterfaceEditorWindow::broadcast(uint32_t code, int32_t argument) {
  previews_broadcast(code, argument);
  if (!WindowBase::is_alive(this)) return;
  ToolDialog::broadcast(code, argument);
  if (!WindowBase::is_alive(this) || !hwnd()) return;
  // A setting that gates skin elements changes what the element list holds.
  if (code == kBroadcastSettingChanged && element_list_gated_by(argument)) element_list_fill();
  if (code == kBroadcastSkinChanged) {
    // The settings were read again from "settings.ini": the controls show
    // them.
    setting_controls_load();
    refresh();
  }
}

// ---- The controls' edits ----

void InterfaceEditorWindow::checkbox_changed(Control* control, bool checked) {
  // The four handlers from here on follow one pattern: the base class deals with the event first,
  // then setting_value_changed gets the control it came from.
  ToolDialog::checkbox_changed(control, checked);
  setting_value_changed(control);
}

void InterfaceEditorWindow::selection_change_ends(Control* control, int32_t reason) {
  ToolDialog::selection_change_ends(control, reason);
  setting_value_changed(control);
}

void InterfaceEditorWindow::control_edit_ends(Control* control) {
  ToolDialog::control_edit_ends(control);
  setting_value_changed(control);
}

void InterfaceEditorWindow::scrollbar_changed(Scrollbar* scrollbar) {
  ToolDialog::scrollbar_changed(scrollbar);
  setting_value_changed(scrollbar);
}

// The interface editor's setting pages: each declared setting's editor form
// (dialog-layout language) built on the page of its category path, the
// control that edits it found among the new controls, values moved between
// the controls and the settings, and a user's edit stored at once.
#include <cmath>
#include <string>

#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/editbox/tw_speller.h"
#include "controls/forms/tw_form_builder.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/pages/tw_setting_page_tables.h"
#include "storage/tw_config.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "tools/treepage/tw_tree_page.h"

namespace {

// Where the spell checker's window keeps whether it goes beside the
// misspelled word (controls/forms/spell_check_window.cpp reads it there).
constexpr char kSpellWindowSection[] = "SpellCheckWindow";
constexpr char kSpellWindowAutoPosition[] = "AutoPos";


// Labels, dividers, spacers and groups never edit a setting.
bool control_edits_values(const Control* c) {
  switch (c->type()) {
    case ControlType::Text:
    case ControlType::Divider:
    case ControlType::Spacer:
    case ControlType::Groupbox:
    case ControlType::Plain:
      return false;
    default:
      return true;
  }
}

bool scroll_as_percentage(const Control* c, uint32_t flags) {
  return c->type() == ControlType::Scrollbar && !(flags & kSettingScrollAsIs);
}

bool var_is_text(const Var& v) { return v.type == kVarString || v.type == kVarWideString; }

// A setting's form with "~*~" (the setting's own help topic) spelled out as
// the setting's name, quoted as the form quotes: read as it stands, a
// field's "~*~" would take whatever the field holds when the form is read
// (a character set list its first entry), not the setting.
std::string setting_form_text(const Tarnwick_Setting& s) {
  std::string name;
  for (const char* p = s.display_name; *p; ++p) {
    name += *p;
    if (*p == '\'') name += '\'';
  }
  std::string form = s.description;
  for (size_t at = form.find("~*~"); at != std::string::npos; at = form.find("~*~", at + name.size())) {
    form.replace(at, 3, name);
  }
  return form;
}

// The control's value in the type of the setting's default (a text stays
// the text it is).
Var setting_value_typed(const Tarnwick_Setting* s, const Var& raw) {
  Var typed = raw;
  if (!var_is_text(s->default_value) && s->default_value.type != kVarNull && typed.type != s->default_value.type)
    typed.change_type(s->default_value.type);
  return typed;
}

}  // namespace

SettingPage& InterfaceEditorWindow::page_for(const char* path) {
  for (SettingPage& page : pages_) {
    if (page.path.equals_cstr(path)) return page;
  }
  pages_.push_back(SettingPage{String(path), std::make_unique<FormBuilder>()});
  return pages_.back();
}

const SettingPage* InterfaceEditorWindow::page_get(const char* path) const {
  for (const SettingPage& page : pages_) {
    if (page.path.equals_cstr(path)) return &page;
  }
  return nullptr;
}

void InterfaceEditorWindow::setting_page_add(int index) {
  const Tarnwick_Setting* s = setting_find(index);
  if (!s || !s->category || !*s->category || !s->description || !*s->description) return;
  SettingPage& page = page_for(s->category);
  const size_t before = page.form->controls.size();
  page.form->layout_parse(setting_form_text(*s).c_str(), nullptr, nullptr);
  for (size_t i = before; i < page.form->controls.size(); ++i) {
    Control* c = page.form->controls[i];
    if (!c || !control_edits_values(c)) continue;
    if (static_cast<size_t>(index) >= setting_controls_.size()) setting_controls_.resize(static_cast<size_t>(index) + 1);
    setting_controls_[static_cast<size_t>(index)] = c;
    c->balloon_edit().title = s->display_name;
    break;
  }
}

Control* InterfaceEditorWindow::setting_control_get(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= setting_controls_.size()) return nullptr;
  return setting_controls_[static_cast<size_t>(index)];
}

int InterfaceEditorWindow::setting_of_control(const Control* control) const {
  // The notice may come from a part of the control (a combobox's list):
  // the control or one of its owners is the setting's.
  for (const Control* c = control; c; c = c->owner_get()) {
    for (size_t i = 0; i < setting_controls_.size(); ++i) {
      if (setting_controls_[i] == c) return static_cast<int>(i);
    }
  }
  return -1;
}

void InterfaceEditorWindow::setting_controls_load() {
  for (int i = 0; setting_control_load(i); ++i) {
  }
  if (window_position_) {
    loading_ = true;
    Var position;
    position.set_int(global_bool_get(kSpellWindowSection, kSpellWindowAutoPosition, false) ? 1 : 0);
    window_position_->value_set(position);
    loading_ = false;
  }
}

bool InterfaceEditorWindow::setting_control_load(int index) {
  const Tarnwick_Setting* s = setting_find(index);
  if (!s) return false;
  Control* c = setting_control_get(index);
  if (!c) return true;
  loading_ = true;
  Var current = s->value;
  Var fallback = s->default_value;
  if (s->flags & kSettingThousandths) current.set_double(current.to_double() * 0.001);
  if (scroll_as_percentage(c, s->flags)) {
    current.set_int(static_cast<int32_t>(std::lround(current.to_double() * 100)));
    fallback.set_int(static_cast<int32_t>(std::lround(fallback.to_double() * 100)));
  }
  c->value_set(current);
  c->default_value_set(fallback);
  loading_ = false;
  return true;
}

void InterfaceEditorWindow::setting_value_changed(Control* control) {
  const int index = setting_of_control(control);
  if (index < 0) return;
  setting_value_store(setting_control_get(index), index);
  if (index == kSettingCaretWidth2) {
    if (auto* box = dynamic_cast<Editbox*>(focused_control())) box->caret_refresh();
  }
}

void InterfaceEditorWindow::setting_value_store(Control* control, int index) {
  const Tarnwick_Setting* s = setting_find(index);
  if (loading_ || !control || !s) return;
  Var value;
  control->value_get(value);
  if (scroll_as_percentage(control, s->flags)) value.set_double(value.to_double() * 0.01);
  if (s->flags & kSettingThousandths) value.set_double(value.to_double() * 1000);
  setting_store(index, setting_value_typed(s, value), 0);
}

void InterfaceEditorWindow::setting_text_set(int index, const char* text) {
  Control* c = setting_control_get(index);
  if (!c) return;
  c->text_set(text);
  setting_value_store(c, index);
}

// The font-face lists, the font size's half-point step, the languages of
// the spell checker.
void InterfaceEditorWindow::special_controls_prepare() {
  for (int index : {kSettingControlFontFace, kSettingCaptionFontFace, kSettingMenubarFontFace, kSettingMenuFontFace,
                    kSettingFixedControlFontFace}) {
    Control* c = setting_control_get(index);
    if (!c) continue;
    Var faces;
    faces.set_cstr(index == kSettingFixedControlFontFace ? kFixedFaces : kProportionalFaces);
    c->default_value_set(faces);
  }
  if (auto* size = dynamic_cast<Editbox*>(setting_control_get(kSettingControlFontSize))) size->value_step = 0.5;
  if (auto* languages = dynamic_cast<Combobox*>(setting_control_get(kSettingSC_Language))) {
    if (languages->list.entries.empty()) {
      int32_t id = 0;
      speller_languages_enumerate(
          [&](const String& name) { languages->entry_add(name.c_str(), id++, nullptr, ListAddFlag::None); });
    }
  }
}

// The window position choice of the spell checker, which is no setting:
// it is written only when the user saves on leaving.
void InterfaceEditorWindow::spell_checker_page_complete() {
  SettingPage& page = page_for("Spell Checker");
  page.form->text_add(LayoutFlag::NewRow, "Window position: ");
  window_position_ = page.form->drop_list_add(LayoutFlag::None);
  window_position_->entry_add("Remember last position", 0, nullptr, ListAddFlag::None);
  window_position_->entry_add("Adjacent to misspelled word", 1, nullptr, ListAddFlag::None);
  window_position_->balloon_help_set("Window Position", "Determines where the spell checker's window is positioned.",
                                     nullptr);
}

bool interface_editor_window_position_stored() {
  return global_bool_get(kSpellWindowSection, kSpellWindowAutoPosition, false);
}

void interface_editor_window_position_store(bool beside_word) {
  global_bool_set(kSpellWindowSection, kSpellWindowAutoPosition, beside_word);
}

void InterfaceEditorWindow::pages_build() {
  for (int index : editor_page_order()) setting_page_add(index);
  spell_checker_page_complete();
}

// The editor's "Skin" branch: the element list and its refill, the sample,
// setting an element with its one-step undo record, the match commands,
// reloading an element from the skin, and copying and pasting an element
// through the clipboard in the surface's text form.
#include <cstring>
#include <string>

#include "controls/input/tw_control_input.h"
#include "controls/editbox/tw_editbox.h"
#include "draw/tw_skin_table.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/elements/tw_skin_element_controls.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "core/tw_codepage_convert.h"
#include "core/tw_cstr.h"
#include "skin_editor/surface/tw_surface_editor.h"
#include "tools/pickers/tw_color_picker.h"
#include "tools/treepage/tw_tree_page.h"
#include "window/tw_window_procedure.h"

namespace {

// The header line of an element's clipboard text.
constexpr char kSurfaceClipboardHeader[] = "Tarnwick Surface\r\n";

// Keeps the element list, the sample and the stored skin in step while elements are edited,
// pasted, matched or reloaded. element_command picks the operation for a command number; those
// that give an element a whole surface end in element_set, which records the old surface as text,
// stores the new one and refreshes through element_changed. Matching the default or the system
// colour goes through element_color_match and leaves that record alone. The record holds a single
// step in last_element_ and last_element_text_, and an undo is itself recorded, so undoing twice
// brings the change back.
String surface_text(const Surface& surface) {
  String text;
  surface.format(&text);
  return text;
}

// The counterpart an element's flag names: the surface one for a surface
// element, the colour one for a colour-only element.
struct MatchItem {
  uint32_t flag;
  int32_t surface_command;
  const char* surface_text;
  int32_t color_command;
  const char* color_text;
};
constexpr MatchItem kMatchItems[] = {
    {kSkinRoleGroupText, kElementCommandMatchWindowBackground, "Match window background",
     kElementCommandMatchWindowText, "Match window text"},
    {kSkinRoleGroupControl, kElementCommandMatchButtonBackground, "Match button background",
     kElementCommandMatchButtonText, "Match button text"},
    {kSkinRoleGroupInactive, kElementCommandMatchDisabledBackground, "Match disabled background",
     kElementCommandMatchDisabledText, "Match disabled text"},
};

// Names the element whose surface a match command copies; -1 stands for a command that is no such
// match.
int match_source(int32_t command) {
  switch (command) {
    case kElementCommandMatchWindowBackground: return kSkinWindowBackground;
    case kElementCommandMatchWindowText: return kSkinWindowText;
    case kElementCommandMatchButtonBackground: return kSkinButtonBackground;
    case kElementCommandMatchButtonText: return kSkinButtonText;
    case kElementCommandMatchDisabledBackground: return kSkinControlBackgroundDisabled;
    case kElementCommandMatchDisabledText: return kSkinControlTextDisabled;
    default: return -1;
  }
}

}  // namespace

void InterfaceEditorWindow::element_page_build(TreeControlBranch* branch) {
  element_list_ = new SkinElementList(this);
  // The form takes the control without arranging it, because the tree page places it on the branch
  // in the next call.
  form.add(element_list_, LayoutFlag::NotArranged);
  tree_->page_control_add(branch, element_list_, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  element_sample_ = new SkinElementSample(this);
  form.add(element_sample_, LayoutFlag::NotArranged);
  tree_->page_control_add(branch, element_sample_, LayoutFlag::None);
  // Comes last because filling ends by updating the sample, which must exist by then to show the
  // first selection.
  element_list_fill();
}

int InterfaceEditorWindow::element_selected() const {
  // The result is the element's index from the entry's data, not the row. A focus outside the
  // current entries counts as no selection and gives -1.
  if (!element_list_ || element_list_->focus_index < 0 ||
      element_list_->focus_index >= static_cast<int>(element_list_->entries.size()))
    return -1;
  return element_list_->entries[static_cast<size_t>(element_list_->focus_index)].data;
}

bool InterfaceEditorWindow::element_listed(int element) {
  const SkinColorRole* role = skin_color_role_get(element);
  if (!role || (role->flags & kSkinRoleBlank)) return false;
  // A negative gating setting means that the element is always listed; otherwise it appears only
  // while that setting is on.
  return role->gating_setting < 0 || setting_bool_get(role->gating_setting);
}

bool InterfaceEditorWindow::element_list_gated_by(int setting) {
  for (int i = 0; i < kSkinElementCount; ++i) {
    const SkinColorRole* role = skin_color_role_get(i);
    // Ungated elements hold a negative number here, so the first test keeps a negative `setting`
    // from matching them.
    if (role && role->gating_setting >= 0 && role->gating_setting == setting) return true;
  }
  return false;
}

void InterfaceEditorWindow::element_list_fill() {
  if (!element_list_) return;
  // Has to be read before the list is cleared, since it comes from the focused entry's data.
  const int remembered = element_selected();
  element_list_->clear();
  for (int i = 0; i < kSkinElementCount; ++i) {
    if (!element_listed(i)) continue;
    const String name = skin_role_name_capitalized_get(i);
    element_list_->entry_add(name.c_str(), i, nullptr, ListAddFlag::None);
  }
  element_list_->entries_changed();
  // The row may have moved, so the element is looked up by its data. If it is no longer listed the
  // first entry gets the focus, and an empty list gets none.
  int index = element_list_->index_of_data(remembered);
  if (index < 0 && !element_list_->entries.empty()) index = 0;
  if (index >= 0) element_list_->focus_set(index, Listbox::kReasonKey, ListFocusFlag::None);
  element_sample_update();
}

void InterfaceEditorWindow::element_sample_update() {
  if (element_sample_) element_sample_->element_show(element_selected());
}

void InterfaceEditorWindow::list_event_notice(Control* control, int32_t event) {
  ToolDialog::list_event_notice(control, event);
  if (control == element_list_ && WindowBase::is_alive(this)) {
    control_dependencies_apply();
    element_sample_update();
  }
}

bool InterfaceEditorWindow::element_surface_apply(int element, const Surface& surface) {
  const SkinSurfaceStore* store = skin_surface_store_get();
  if (!store || !store->text_apply) return false;
  // A colour-only element keeps nothing but color1: a gradient pasted onto a text colour arrives
  // as a solid fill of its first colour.
  if (skin_role_is_plain_color(element)) {
    Surface plain;
    plain.set_solid_color(surface.color1);
    store->text_apply(element, surface_text(plain));
  } else {
    store->text_apply(element, surface_text(surface));
  }
  return true;
}

bool InterfaceEditorWindow::element_set(int element, const Surface& surface) {
  const Surface* current = skin_element_get(element);
  // Checked before the undo record is written, so a refused element does not cost the user the
  // previous undo step.
  if (!current || !element_exists(element)) return false;
  last_element_ = element;
  // The old surface must be turned into text before the apply below, because `current` points at
  // the live element.
  last_element_text_ = surface_text(*current);
  element_surface_apply(element, surface);
  element_changed(element, true);
  return true;
}

bool InterfaceEditorWindow::element_exists(int element) {
  const SkinColorRole* role = skin_color_role_get(element);
  return role && !(role->flags & kSkinRoleBlank);
}

void InterfaceEditorWindow::element_changed(int element, bool broadcast) {
  control_dependencies_apply();
  element_sample_update();
  invalidate();
  // The frame is redone only while the window is on screen and not minimized.
  if (hwnd() && IsWindowVisible(hwnd()) && !IsIconic(hwnd())) frame_changed(false);
  if (broadcast) ::settings_broadcast(kBroadcastSkinElementChanged, element);
}

void InterfaceEditorWindow::element_undo() {
  // A negative index means that nothing has been recorded yet.
  if (last_element_ < 0) {
    input_refused();
    return;
  }
  // Parsed into a local first, because element_set overwrites the record. After a change from A to
  // B the record holds A; this call sets A and records B, and the next one sets B again.
  Surface previous;
  previous.parse_text(last_element_text_);
  element_set(last_element_, previous);
}

// Offers just the matches that apply to the selected element. Without a role for it, reloading is
// the single item.
void InterfaceEditorWindow::element_match_menu_add(Control& owner) {
  const int element = element_selected();
  const SkinColorRole* role = skin_color_role_get(element);
  if (!role) {
    owner.context_menu().item_add("Reload element from skin", kElementCommandReload, nullptr, MenuOptionFlag::None);
    return;
  }
  const uint32_t color = skin_element_color_get(element).word();
  // A default above 0xFFFFFF is no RGB colour and is not offered, nor is one that the element
  // already has.
  if (role->default_color <= 0xFFFFFF && role->default_color != color)
    owner.context_menu().item_add("Match default color", kElementCommandMatchDefault, nullptr, MenuOptionFlag::None);
  const uint32_t system = skin_role_system_color_get(element);
  if (system != kSkinNoColor && system != color)
    owner.context_menu().item_add("Match O.S. color", kElementCommandMatchOs, nullptr, MenuOptionFlag::None);
  const bool surface_kind = (role->flags & kSkinRoleSurface) != 0;
  // The groups are tested independently, so an element with two group flags gets two items. The
  // surface flag decides between the background and the text variant of each.
  for (const MatchItem& item : kMatchItems) {
    if (!(role->flags & item.flag)) continue;
    owner.context_menu().item_add(surface_kind ? item.surface_text : item.color_text,
                                  surface_kind ? item.surface_command : item.color_command, nullptr,
                                  MenuOptionFlag::None);
  }
  owner.context_menu().item_add("Reload element from skin", kElementCommandReload, nullptr, MenuOptionFlag::None);
}

// A plain colour for the element without touching the undo record; nothing
// when it is no colour or the element has it already.
void InterfaceEditorWindow::element_color_match(int element, uint32_t color) {
  if (color > 0xFFFFFF || color == skin_element_color_get(element).word()) return;
  skin_color_set(element, Color::from_word(color));
  element_changed(element, true);
}

void InterfaceEditorWindow::element_copy() {
  const Surface* surface = skin_element_get(element_selected());
  if (!surface) {
    input_refused();
    return;
  }
  // The header lets element_paste tell a surface from any other text. 65001 below is the UTF-8
  // code page, used in both directions.
  String text(kSurfaceClipboardHeader);
  text.append_string(surface_text(*surface));
  String wide;
  string_to_wide(text, &wide, 65001);
  host_clipboard_text_set(wide);
}

bool InterfaceEditorWindow::element_paste() {
  const int element = element_selected();
  String wide;
  host_clipboard_text_get(wide);
  String text;
  wide_string_to_multibyte(wide, &text, 65001, nullptr, 0);
  const size_t header_length = std::strlen(kSurfaceClipboardHeader);
  Surface surface;
  Color color;
  if (element < 0) {
    input_refused();
    return false;
  }
  // The header is tried before the colour form. Its 18 characters include the carriage return and
  // line feed, so the same words followed by a bare line feed do not match.
  if (static_cast<size_t>(text.length) >= header_length &&
      std::strncmp(text.c_str(), kSurfaceClipboardHeader, header_length) == 0) {
    surface.parse_text(String(text.c_str() + header_length));
  } else if (color.parse(text) && !color.is_none()) {
    // A colour text alone: a plain surface of that colour.
    surface.set_solid_color(color);
  } else {
    input_refused();
    return false;
  }
  return element_set(element, surface);
}

void InterfaceEditorWindow::element_edit() {
  const int element = element_selected();
  if (element < 0) {
    input_refused();
    return;
  }
  // The element's name in title case names the window.
  std::string name = skin_role_name_get(element);
  // Works in place on the local copy, so the name in the role table keeps its own case.
  bytes_to_title_case(name.data(), static_cast<int>(name.size()));
  if (skin_role_is_plain_color(element)) {
    Color color = skin_element_color_get(element);
    const Color was = color;
    // Cancelling, choosing no colour or keeping the same one ends here. Going on with an unchanged
    // colour would replace the single undo step with one that does nothing.
    if (!color_pick(this, color, ColorPickerFlag::None, name.c_str()) || color.is_none() || color == was) return;
    Surface plain;
    plain.set_solid_color(color);
    element_set(element, plain);
    return;
  }
  // The dialog works on a copy, so the live element stays as it is until the result is accepted.
  Surface edited = *skin_element_get(element);
  SurfaceEditorWindow editor(name.c_str());
  // This window may be destroyed while the surface editor runs, so it is tested before its members
  // are used.
  if (surface_editor_run(editor, this, &edited) && WindowBase::is_alive(this)) element_set(element, edited);
}

// The skin's version comes from the text kept in element_snapshot_, indexed by element, and not
// from the skin file. Since it is set through element_set, a reload can be undone.
void InterfaceEditorWindow::element_reload(int element) {
  const SkinSurfaceStore* store = skin_surface_store_get();
  if (element < 0 || static_cast<size_t>(element) >= element_snapshot_.size() || !store || !store->text_apply) return;
  Surface from_skin;
  from_skin.parse_text(element_snapshot_[static_cast<size_t>(element)]);
  element_set(element, from_skin);
}

bool InterfaceEditorWindow::element_command(int id) {
  // Undo acts on the recorded element and not on the selected one. skin_element_command_is does
  // not include it, so it must be handled before that test.
  if (id == kElementCommandUndo) {
    element_undo();
    return true;
  }
  if (!skin_element_command_is(id)) return false;
  const int element = element_selected();
  switch (id) {
    case kElementCommandEdit:
    case kElementCommandSampleDoubleClick:
      element_edit();
      return true;
    case kElementCommandCopy:
      element_copy();
      return true;
    case kElementCommandPaste:
      // The result is dropped because true here means that the id was recognized, even when the
      // paste was refused.
      element_paste();
      return true;
    case kElementCommandReload:
      element_reload(element);
      return true;
    case kElementCommandMatchDefault:
      element_color_match(element, skin_role_default_color_get(element));
      return true;
    case kElementCommandMatchOs:
      element_color_match(element, skin_role_system_color_get(element));
      return true;
    default:
      break;
  }
  // Only the six match commands get this far. Match button text, for example, takes the surface of
  // kSkinButtonText; nothing happens without a source or a selection.
  if (const Surface* source = skin_element_get(match_source(id)); source && element >= 0) element_set(element, *source);
  return true;
}

// The element list and the element sample of the editor's "Skin" branch.
#include "skin_editor/elements/tw_skin_element_controls.h"

#include "controls/control/tw_input_events.h"
#include "draw/tw_canvas.h"
#include "draw/tw_picture_globals.h"
#include "draw/tw_skin_table.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "window/tw_keys.h"

// Shows the skin elements in a list and the chosen one in a sample, and forwards what the user
// asks for to the editor window as a command number. This test is the filter both controls share:
// their command_dispatch sends a matching id to the editor and leaves other ids to the base class.
// Keys, feature buttons, menu items and double clicks thus end in the same editor commands, and
// neither control changes an element itself. The sample paints from its own surface, which changes
// when element_show is called.
bool skin_element_command_is(int32_t id) {
  switch (id) {
    case kElementCommandReload:
    case kElementCommandEdit:
    case kElementCommandMatchOs:
    case kElementCommandMatchDefault:
    case kElementCommandCopy:
    case kElementCommandPaste:
    case kElementCommandMatchButtonText:
    case kElementCommandMatchButtonBackground:
    case kElementCommandMatchWindowBackground:
    case kElementCommandMatchDisabledBackground:
    case kElementCommandMatchDisabledText:
    case kElementCommandMatchWindowText:
    case kElementCommandSampleDoubleClick:
      return true;
    default:
      return false;
  }
}

// ---- The list ----

SkinElementList::SkinElementList(InterfaceEditorWindow* editor) : editor_(editor) {
  caption.set("Skin Elements");
  // Sorting separates an entry's row from its element, so the element's index has to be read from
  // the entry's data.
  list_flags.set(ListFlag::Sorted, true);
  compact_spacing_set();
  // The page's height decides: the list asks for a modest one, so that its
  // feature buttons stay in view.
  rows_visible = 8;
  value_kind = ListValueKind::FocusedData;
  // A double click on an entry runs Edit.
  list_command = kElementCommandEdit;
  help_edit().topic = String("skin settings");
  feature_button_add("Edit", kElementCommandEdit, "Edit the currently selected element's surface or color.",
                     FeatureOption::None, &g_picture_image);
  feature_button_add("Copy", kElementCommandCopy, "Copy the current element to the clipboard.", FeatureOption::None,
                     &g_picture_copy);
  feature_button_add("Paste", kElementCommandPaste, "Paste the clipboard over the current element.",
                     FeatureOption::None, &g_picture_paste);
}

bool SkinElementList::key_down(const KeyEvent& event) {
  // The modifiers must be exactly Ctrl; with Shift held as well, the key goes on to the listbox.
  // Focus is not tested here, as the editor's copy and paste check the element themselves.
  if (event.modifiers == KeyModifier::Ctrl && (event.key == 'C' || event.key == 'V')) {
    editor_->command_send(event.key == 'C' ? kElementCommandCopy : kElementCommandPaste, 0);
    return true;
  }
  if (event.modifiers == KeyModifier::None && event.key == kKeyEnter && focus_index >= 0) {
    editor_->command_send(kElementCommandEdit, 0);
    return true;
  }
  return Listbox::key_down(event);
}

bool SkinElementList::context_menu_build(Control* origin, int x, int y) {
  // Without a focused entry there is no element to act on, so the menu holds just what the listbox
  // adds.
  if (focus_index >= 0) {
    context_menu().separator_add();
    context_menu().item_add("Edit element\tDbl click", kElementCommandEdit, &g_picture_image, MenuOptionFlag::None);
    context_menu().item_add("Copy element\tCtrl+C", kElementCommandCopy, &g_picture_copy, MenuOptionFlag::None);
    context_menu().item_add("Paste element\tCtrl+V", kElementCommandPaste, &g_picture_paste, MenuOptionFlag::None);
    context_menu().separator_add();
    editor_->element_match_menu_add(*this);
  }
  return Listbox::context_menu_build(origin, x, y);
}

bool SkinElementList::command_dispatch(int32_t id) {
  if (skin_element_command_is(id)) {
    editor_->command_send(id, 0);
    return true;
  }
  return Listbox::command_dispatch(id);
}

// ---- The sample ----

SkinElementSample::SkinElementSample(InterfaceEditorWindow* editor) : editor_(editor) {
  state_set(ControlState::WantsDoubleClicks, true);
  // Black with a white caption is also what element_show gives for no element, so the sample looks
  // the same before its first call.
  surface_.set_solid_color(Color::from_word(0));
  caption_color_ = Color::from_word(0xFFFFFF);
}

void SkinElementSample::element_show(int element) {
  const Surface* live = skin_element_get(element);
  surface_.clear();
  if (!live) {
    surface_.set_solid_color(Color::from_word(0));
  } else if (skin_role_is_plain_color(element)) {
    surface_.set_solid_color(skin_element_color_get(element));
  } else {
    // This is a copy: a later change to the live element shows only after another call of
    // element_show.
    surface_ = *live;
  }
  const Color average = surface_.average_color();
  // Three channels of 255 add up to 765, and 383 is the first whole number above half of that. An
  // average grey of 128 sums to 384 and gets a black caption; 127 sums to 381 and gets a white
  // one.
  caption_color_ = Color::from_word(average.channel_sum() >= 383 ? 0 : 0xFFFFFF);
  invalidate();
}

int SkinElementSample::do_natural_height_get(int width) { return Control::do_natural_height_get(width) * 6; }

void SkinElementSample::paint(Canvas& canvas, const LookState& look) {
  const Rect r = rect_get();
  if (r.is_empty()) return;
  canvas.surface_render(r, surface_, 1.0, 0);
  // The surface is already drawn at this point, so a missing font costs only the caption. Leaving
  // here also skips font_pop, which pairs with a successful font_select.
  if (!font_select(canvas)) return;
  canvas.transparent_set(true);
  canvas.text_color_set(caption_color_.word());
  // The 7 is the length of the text and has to change with it.
  canvas.text_draw_wide(r, u"Preview", Canvas::kTextCenterV | Canvas::kTextCenterH, 7, nullptr);
  canvas.font_pop();
}

bool SkinElementSample::left_double_click(const MouseEvent& event) {
  editor_->command_send(kElementCommandSampleDoubleClick, 0);
  return true;
}

bool SkinElementSample::context_menu_build(Control* origin, int x, int y) {
  // The base class builds first, so its items stand above these. Its result is returned unchanged,
  // although items are added either way.
  const bool built = Control::context_menu_build(origin, x, y);
  context_menu().item_add("Edit", kElementCommandEdit, &g_picture_image, MenuOptionFlag::None);
  context_menu().item_add("Copy", kElementCommandCopy, &g_picture_copy, MenuOptionFlag::None);
  context_menu().item_add("Paste", kElementCommandPaste, &g_picture_paste, MenuOptionFlag::None);
  context_menu().separator_add();
  editor_->element_match_menu_add(*this);
  return built;
}

bool SkinElementSample::command_dispatch(int32_t id) {
  if (skin_element_command_is(id)) {
    editor_->command_send(id, 0);
    return true;
  }
  return Control::command_dispatch(id);
}

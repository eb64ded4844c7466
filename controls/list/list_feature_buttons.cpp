// The feature buttons of listboxes: added in display order, enabled by
// their options (the focus, the entries, the selection), their band's
// sizes, and the standard buttons (Add, Check All, Uncheck All, Delete,
// Rename, Move Up and Move Down, the menu button).
#include <algorithm>

#include "controls/button/tw_feature_button.h"
#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "draw/tw_picture_globals.h"

// Builds the row of buttons that belongs to a listbox and keeps their enabled state in step with
// the list. Each standard button is made through feature_button_add, which records it twice:
// feature_buttons gives the display order and holds plain pointers, feature_buttons_owned owns the
// objects. feature_buttons_enable then works out each state from the button's options, and has to
// run again when focus, entries or selection change. The two size methods measure the same row of
// buttons.
ButtonControl* Listbox::feature_button_add(const char* caption, int32_t command, const char* balloon_text,
                                           FlagWord<FeatureOption> options, Picture* picture) {
  auto made = feature_button_make(caption, command, balloon_text, options, picture, nullptr);
  ButtonControl* button = made.get();
  feature_buttons.push_back(button);
  feature_buttons_owned.push_back(std::move(made));
  feature_button_attach(*this, *button);
  return button;
}

void Listbox::feature_buttons_enable() {
  // While the list itself is disabled, the buttons keep the state they have.
  if (!is_enabled()) return;
  const bool focused = has_focus();
  const bool content = !entries.empty();
  // The selection is asked once per pass.
  int selection = -1;
  // Asked only when a button's options depend on the selection, and then remembered: -1 is not
  // asked yet, 0 none, 1 at least one entry selected.
  auto selected = [&] {
    if (selection < 0) selection = selected_count() > 0 ? 1 : 0;
    return selection == 1;
  };
  ControlRef self(this);
  for (size_t i = 0; i < feature_buttons.size() && self.alive(); ++i) {
    ButtonControl* b = feature_buttons[i];
    const FlagWord<FeatureOption> o = b->feature_options;
    // Tested first, so it wins over every other option the button has.
    if (o.has(FeatureOption::AlwaysDisabled)) {
      b->enable(false);
      continue;
    }
    // A button without conditions is passed over, not switched on, so a state set elsewhere stays.
    if (!o.has(FeatureOption::NeedsFocus | FeatureOption::NeedsContent | FeatureOption::NeedsSelection |
               FeatureOption::FocusOrSelection)) {
      continue;
    }
    // All conditions set must hold together. With NeedsContent and FocusOrSelection, a filled list
    // without the focus still enables the button as long as an entry is selected.
    bool on = true;
    if (o.has(FeatureOption::NeedsFocus)) on = on && focused;
    if (o.has(FeatureOption::NeedsContent)) on = on && content;
    if (o.has(FeatureOption::NeedsSelection)) on = on && selected();
    if (o.has(FeatureOption::FocusOrSelection)) on = on && (focused || selected());
    b->enable(on);
  }
}

int Listbox::feature_buttons_width() {
  int width = 0;
  for (ButtonControl* b : feature_buttons) width += b->natural_width_get();
  return width;
}

// The first button alone sets the height of the band. The band is dropped, with height 0, when it
// would take more than half of the list: for 24-pixel buttons a list of 47 pixels gets none, one
// of 48 does. The + 1 is there because bottom is counted in.
int Listbox::feature_band_height() {
  if (feature_buttons.empty()) return 0;
  const int height = feature_buttons.front()->natural_height_get(0);
  // Measured on the list's own rectangle: its layout takes the strip off
  // the inner one.
  const Rect& r = rect_get();
  if (r.bottom - r.top + 1 < 2 * height) return 0;
  return height;
}

// ---- The standard buttons ----

ButtonControl* Listbox::add_button_add(int32_t type) {
  ButtonControl* b = feature_button_add("Add", 11325, "Add a new entry to the list.", FeatureOption::None,
                                        type == 1 ? &g_picture_new_document : nullptr);
  if (type == 2) b->icon_set(2);
  return b;
}

ButtonControl* Listbox::check_all_button_add(int32_t type) {
  return feature_button_add("Check All", 11360, "Select all entries in the list.", FeatureOption::None,
                            type == 1 ? &g_picture_checked : nullptr);
}

ButtonControl* Listbox::uncheck_all_button_add(int32_t type) {
  return feature_button_add("Uncheck All", 11157, "Deselect all entries in the list.", FeatureOption::None,
                            type == 1 ? &g_picture_unchecked : nullptr);
}

// The picture is passed for every type here, unlike with Add and Rename; type 2 sets an icon in
// addition. Without a selection feature_buttons_enable turns the button off.
ButtonControl* Listbox::delete_button_add(int32_t type) {
  ButtonControl* b = feature_button_add("Delete", 11327, "Delete the current entry.", FeatureOption::NeedsSelection,
                                        &g_picture_delete);
  if (type == 2) b->icon_set(3);
  return b;
}

ButtonControl* Listbox::rename_button_add(int32_t type) {
  ButtonControl* b = feature_button_add("Rename", 11345, "Rename the current entry.  Press Enter when you are done.",
                                        FeatureOption::NeedsSelection, type == 1 ? &g_picture_edit : nullptr);
  if (type == 2) b->icon_set(44);
  return b;
}

// Types 3 and 6 show arrows without captions, at their natural width. Type 1 has caption and
// arrow, type 2 caption and icon, and the rest captions only.
void Listbox::move_buttons_add(int32_t type) {
  const bool captioned = type != 3 && type != 6;
  FlagWord<FeatureOption> options = FeatureOption::NeedsSelection;
  if (!captioned) options.add(FeatureOption::NaturalWidth);
  const bool pictures = type == 1 || type == 3 || type == 6;
  ButtonControl* up = feature_button_add(captioned ? "Move Up" : "", 11018, "Move the current entry up.", options,
                                         pictures ? &g_picture_arrow_up : nullptr);
  ButtonControl* down = feature_button_add(captioned ? "Move Down" : "", 11019, "Move the current entry down.", options,
                                           pictures ? &g_picture_arrow_down : nullptr);
  if (type == 2) {
    up->icon_set(35);
    down->icon_set(39);
  }
  // This flag also opens the Alt key moves: focused_entry_move_by_key refuses to work without it.
  list_flags.add(ListFlag::UserMoves);
}

// Made without caption, balloon text or picture; the styling call that follows gives it its look.
ButtonControl* Listbox::menu_button_add() {
  ButtonControl* b = feature_button_add("", 11214, nullptr, FeatureOption::None, nullptr);
  feature_menu_button_style(*b);
  return b;
}

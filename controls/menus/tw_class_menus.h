// The items the control classes add to their context menus: the buttons'
// copy item, the editbox family's edit group, options, tools and more tools,
// and the combobox's own item. The root's context_menu_build reaches them
// by the control's type code, so a class that overrides context_menu_build
// takes its menu over.
//
// An editbox's items depend on what the editbox is and holds now; those
// conditions are gathered into EditboxMenuFacts first, so that the items
// follow from the facts alone.
#pragma once

#include <cstdint>

#include "controls/control/tw_control_flags.h"

class Control;
class Editbox;
class Listbox;
class Menu;
class TreeControl;

// What decides the items of an editbox's menu.
struct EditboxMenuFacts {
  bool enabled = true;
  bool writable = true;
  bool multi_line = false;
  bool has_text = false;
  bool focusable = true;
  // The selection.
  bool selection = false;                // text is selected
  bool selection_started_empty = false;  // a selection was started and is still empty
  bool all_selected = false;
  bool block_selection = false;  // made with Alt and the mouse
  int32_t count = 0;             // characters selected, else of the whole text
  // Rules and switches.
  bool copy_forbidden = false;  // a password field
  bool paste_allowed = true;
  bool clipboard_has_text = false;
  bool selection_blocked = false;
  bool can_undo = false;
  bool can_redo = false;
  bool search_items = true;
  bool search_before = false;  // a previous search exists
  bool hyperlink_here = false;
  bool bookmark_set = false;
  int32_t save_mode = 0;  // 0 default, 1 always offered, 2 never, 3 "Save as" with the edit items
  bool open_with_edit_items = false;
  bool options_menu = true;
  bool fixed_pitch_choice = true;
  bool fixed_pitch_on = false;
  bool always_overtype = false;
  bool insert_mode_on = true;
  bool word_wrap_allowed = false;
  bool word_wrap_on = false;
  bool unicode_choice = false;
  bool unicode_on = false;
  bool tools_flat = false;
  bool more_tools = true;
  bool calculator = true;
  bool calendar = false;
  bool character_map = true;
  bool restricted_input = false;  // a number or another input kind that limits the characters
  bool case_conversion = true;
  bool encoding_conversion = true;
  bool dictating = false;
  bool duplicate = true;
  bool duplicate_shortcut = true;
  bool tabs_accepted = false;
  bool tab_indents = false;
  bool macros = true;
  bool macro_recorded = false;
  bool macro_recording = false;
  bool print = true;
  bool quick_text = true;
  bool speech = true;
  bool spell_check = true;
  bool statistics = true;
  bool statistics_shortcut = true;
  bool date_time = false;
  bool integer_tools = true;
  bool free_text = true;  // no value kind, no input filter
  bool jump_items = true;
  bool reverse = true;
};

// The facts of an editbox as it stands.
EditboxMenuFacts editbox_menu_facts_get(const Editbox& editbox);
// Adds the editbox family's items to the menu, in their order.
void editbox_menu_items_add(Menu& menu, const EditboxMenuFacts& facts);

// The listbox's and the tree's items (list_tree_menus.cpp); false: the
// menu goes on to the owners.
bool listbox_menu_build(Listbox& list);
bool tree_menu_build(TreeControl& tree);

// The class items of a control for its own context menu (the root's
// context_menu_build); true when the menu is complete.
bool class_menu_build(Control* control, Control* origin, int x, int y);

// Whether a context menu offers a command for a control of the type: not
// while the handler of the command is still to come in every family that
// would take it for that control (the command register says which).
bool context_menu_command_offered(int32_t command, ControlType type);

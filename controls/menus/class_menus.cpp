// The class items of the context menus, by type code: the push button's
// copy item, the editbox family's items, the combobox's own; and which
// commands a menu offers while some families' handlers are still to come.
#include "controls/button/tw_button.h"
#include "controls/control/tw_command_ids.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/menus/tw_class_menus.h"
#include "controls/tree/tw_tree.h"

namespace {

bool class_menu_button(ButtonControl* button) {
  // A button offers its caption for copying.
  if (!button->caption.is_empty()) {
    button->context_menu().item_add("Copy text to clipboard", command_value(CommandId::CopyText), nullptr,
                                    MenuOptionFlag::None);
  }
  return false;
}

bool class_menu_editbox(Editbox* editbox) {
  editbox_menu_items_add(editbox->context_menu().items_edit(), editbox_menu_facts_get(*editbox));
  return false;
}

// The remembered list's options as check items bound to them (the menu
// flips the option, then the command applies it), and "Clear list".
void class_menu_history(Combobox* combobox) {
  if (!combobox->remembers || combobox->is_multi_line()) return;
  const bool offer_forget = combobox->no_history_offered;
  const bool offer_sort = !combobox->history_sorted_fixed;
  if (offer_forget || offer_sort) combobox->context_menu().separator_add();
  if (offer_forget) {
    MenuOption* item = combobox->context_menu().item_add("Don't remember", command_value(CommandId::DontRemember),
                                                         nullptr, MenuOptionFlag::None);
    if (item) {
      item->flags.add(MenuOptionFlag::CheckItem);
      item->bound_flag = &combobox->no_history;
    }
  }
  if (offer_sort) {
    MenuOption* item = combobox->context_menu().item_add("Sort list", command_value(CommandId::SortList), nullptr,
                                                         MenuOptionFlag::None);
    if (item) {
      item->flags.add(MenuOptionFlag::CheckItem);
      item->bound_flag = &combobox->history_sorted;
    }
  }
  if (!combobox->list.entries.empty()) {
    combobox->context_menu().separator_add();
    combobox->context_menu().item_add("Clear list", command_value(CommandId::ListClear), nullptr, MenuOptionFlag::None);
  }
}

bool class_menu_combobox(Combobox* combobox) {
  // While its list is open the list's own menu applies.
  if (combobox->list.is_shown()) return false;
  if (class_menu_editbox(combobox)) return true;
  if (combobox->is_enabled() && combobox->is_pick_only() && !combobox->text_is_empty()) {
    combobox->context_menu().item_add("Clear selection\tDel", command_value(CommandId::SelectionClear), nullptr,
                                      MenuOptionFlag::None);
  }
  class_menu_history(combobox);
  return false;
}

// The families whose handlers a control of the type asks, innermost first,
// then the root and the window, which answer for every control.
struct ClassMenuFamilies {
  CommandFamily items[5];
  int count = 0;
  void add(CommandFamily family) { items[count++] = family; }
};

ClassMenuFamilies class_menu_families(ControlType type) {
  ClassMenuFamilies f;
  switch (type) {
    case ControlType::Button: f.add(CommandFamily::Button); break;
    case ControlType::Editbox:
    case ControlType::Text: f.add(CommandFamily::Editbox); break;
    case ControlType::Combobox:
    case ControlType::GlyphCombobox:
      f.add(CommandFamily::PickerCombobox);
      f.add(CommandFamily::Combobox);
      f.add(CommandFamily::Editbox);
      break;
    case ControlType::Listbox: f.add(CommandFamily::Listbox); break;
    case ControlType::Table: f.add(CommandFamily::Table); break;
    case ControlType::Tree: f.add(CommandFamily::Tree); break;
    case ControlType::DocumentView: f.add(CommandFamily::DocumentView); break;
    default: break;
  }
  f.add(CommandFamily::Root);
  f.add(CommandFamily::Window);
  return f;
}

}  // namespace

bool class_menu_build(Control* control, Control* origin, int x, int y) {
  switch (control->type()) {
    case ControlType::Button:
      if (auto* button = dynamic_cast<ButtonControl*>(control)) return class_menu_button(button);
      break;
    case ControlType::Editbox:
    case ControlType::Text:
      if (auto* editbox = dynamic_cast<Editbox*>(control)) return class_menu_editbox(editbox);
      break;
    case ControlType::Combobox:
    case ControlType::GlyphCombobox:
      if (auto* combobox = dynamic_cast<Combobox*>(control)) return class_menu_combobox(combobox);
      break;
    case ControlType::Listbox:
      if (auto* list = dynamic_cast<Listbox*>(control)) return listbox_menu_build(*list);
      break;
    case ControlType::Tree:
      if (auto* tree = dynamic_cast<TreeControl*>(control)) return tree_menu_build(*tree);
      break;
    default: break;
  }
  return false;
}

bool context_menu_command_offered(int32_t command, ControlType type) {
  bool registered = false;
  ClassMenuFamilies families = class_menu_families(type);
  for (int i = 0; i < families.count; ++i) {
    const CommandEntry* entry = command_register_find(command, families.items[i]);
    if (!entry) continue;
    if (entry->state == CommandState::Live) return true;
    registered = true;
  }
  if (registered) return false;
  // An id only other control families know is not this control's; an id
  // no family knows belongs to the window or the framework.
  for (const CommandEntry* e = command_register_begin(); e != command_register_end(); ++e) {
    if (e->id == command) return false;
  }
  return true;
}

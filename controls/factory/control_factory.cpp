// The table of control makers by type code.
#include "controls/factory/tw_control_factory.h"

#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table.h"

namespace {

// Makes and copies controls through two lookups: a fixed table searched by type code, and a list
// filled at start-up and searched by class name. Creating by type reads only the fixed table.
// Copying tries the start-up list first, because a registered class can share its base's type code
// and would otherwise be copied as that base. Class names are unique across both, while type codes
// may repeat in the list.
constexpr ControlFactory kControlFactories[] = {
    control_factory_entry<ButtonControl>(ControlType::Button, "ButtonControl"),
    control_factory_entry<CheckboxControl>(ControlType::Checkbox, "CheckboxControl"),
    control_factory_entry<RadioControl>(ControlType::Radio, "RadioControl"),
    control_factory_entry<Editbox>(ControlType::Editbox, "Editbox"),
    control_factory_entry<Listbox>(ControlType::Listbox, "Listbox"),
    control_factory_entry<Combobox>(ControlType::Combobox, "Combobox"),
    control_factory_entry<Scrollbar>(ControlType::Scrollbar, "Scrollbar"),
    control_factory_entry<TextControl>(ControlType::Text, "TextControl"),
    control_factory_entry<TableControl>(ControlType::Table, "TableControl"),
    control_factory_entry<GlyphCombobox>(ControlType::GlyphCombobox, "GlyphCombobox"),
};

// The classes of the layers above, registered at start-up.
std::vector<ControlFactory>& factory_registered() {
  // Built on the first call, so another file's static initializer can register a class whatever
  // order the files are initialized in.
  static std::vector<ControlFactory> registered;
  return registered;
}

}  // namespace

const ControlFactory* control_factory_find(int32_t type) {
  for (const ControlFactory& entry : kControlFactories) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

Control* create_control_by_type(int32_t type) {
  const ControlFactory* entry = control_factory_find(type);
  return entry ? entry->create() : nullptr;
}

Control* clone_control_by_type(const Control* source) {
  if (!source) return nullptr;
  // A registered class derives from the class of its type code: its own
  // copier comes first.
  for (const ControlFactory& registered : factory_registered()) {
    if (registered.type != source->type_code()) continue;
    // A copier answers null for a template that is not of its class, so the search goes on to the
    // next entry with the same code and ends at the fixed table.
    if (Control* copy = registered.clone(*source)) return copy;
  }
  const ControlFactory* entry = control_factory_find(source->type_code());
  return entry ? entry->clone(*source) : nullptr;
}

const ControlFactory* control_factories_begin() { return kControlFactories; }

const ControlFactory* control_factories_end() { return kControlFactories + std::size(kControlFactories); }

bool control_factory_register(const ControlFactory& entry) {
  if (!entry.class_name || !entry.create || !entry.clone || control_factory_find_name(entry.class_name)) return false;
  // control_factory_find_name sees only registered classes, so the built-in names need this check
  // of their own.
  for (const ControlFactory& built_in : kControlFactories) {
    if (std::strcmp(built_in.class_name, entry.class_name) == 0) return false;
  }
  // The entry is copied but its class_name is kept as a pointer, so the string must outlive the
  // registration. Growing the list can move its entries: a pointer from control_factory_find_name
  // must not be held across a registration or removal.
  factory_registered().push_back(entry);
  return true;
}

void control_factory_unregister(const char* class_name) {
  auto& registered = factory_registered();
  for (auto it = registered.begin(); it != registered.end(); ++it) {
    if (std::strcmp(it->class_name, class_name) == 0) {
      registered.erase(it);
      return;
    }
  }
}

const ControlFactory* control_factory_find_name(const char* class_name) {
  if (!class_name) return nullptr;
  for (const ControlFactory& entry : factory_registered()) {
    if (std::strcmp(entry.class_name, class_name) == 0) return &entry;
  }
  return nullptr;
}

Control* create_control_by_name(const char* class_name) {
  const ControlFactory* entry = control_factory_find_name(class_name);
  return entry ? entry->create() : nullptr;
}

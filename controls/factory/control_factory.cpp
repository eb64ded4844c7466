// The table of control makers by type code.
#include "controls/factory/tw_control_factory.h"

#include <iterator>
#include <new>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table.h"

namespace {

template <class T>
Control* factory_create() {
  return new (std::nothrow) T();
}

// The type code chose the class; a template of another class (a type
// code set by a class that does not derive from it) gives null.
template <class T>
Control* factory_clone(const Control& source) {
  const T* typed = dynamic_cast<const T*>(&source);
  return typed ? new (std::nothrow) T(*typed) : nullptr;
}

template <class T>
constexpr ControlFactory factory_entry(ControlType type, const char* name) {
  return ControlFactory{static_cast<int32_t>(type), name, &factory_create<T>, &factory_clone<T>};
}

constexpr ControlFactory kControlFactories[] = {
    factory_entry<ButtonControl>(ControlType::Button, "ButtonControl"),
    factory_entry<CheckboxControl>(ControlType::Checkbox, "CheckboxControl"),
    factory_entry<RadioControl>(ControlType::Radio, "RadioControl"),
    factory_entry<Editbox>(ControlType::Editbox, "Editbox"),
    factory_entry<Listbox>(ControlType::Listbox, "Listbox"),
    factory_entry<Combobox>(ControlType::Combobox, "Combobox"),
    factory_entry<Scrollbar>(ControlType::Scrollbar, "Scrollbar"),
    factory_entry<TextControl>(ControlType::Text, "TextControl"),
    factory_entry<TableControl>(ControlType::Table, "TableControl"),
    factory_entry<GlyphCombobox>(ControlType::GlyphCombobox, "GlyphCombobox"),
};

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
  const ControlFactory* entry = control_factory_find(source->type_code());
  return entry ? entry->clone(*source) : nullptr;
}

const ControlFactory* control_factories_begin() { return kControlFactories; }

const ControlFactory* control_factories_end() { return kControlFactories + std::size(kControlFactories); }

// Making controls by type code: the table of the classes that the layout
// language and the tables create by number, each with its maker and its
// copier. Plain controls, splitters, trees, group boxes, dividers and
// spacers are made by their own constructors only.
//
// Classes of the layers above (the tools' port field) register their entry
// at start-up: they are then made by their class name (the layout
// language's type name), and a template of such a class is copied as
// itself, not as the class its type code names.
#pragma once

#include <cstdint>
#include <new>

class Control;

struct ControlFactory {
  int32_t type;
  const char* class_name;
  Control* (*create)();
  Control* (*clone)(const Control& source);
};

// A new control of the type's class, or null for a type without a maker (or
// when memory runs out).
Control* create_control_by_type(int32_t type);
// A copy of the template made by the copy constructor of its class, or null
// for a null template or a type without a maker.
Control* clone_control_by_type(const Control* source);
// The entry of a type, or null.
const ControlFactory* control_factory_find(int32_t type);
// The table, for walking it.
const ControlFactory* control_factories_begin();
const ControlFactory* control_factories_end();

// The maker and the copier of a class T with the type code of its base.
// The copier answers null for a template of another class.
template <class T>
Control* control_factory_create() {
  return new (std::nothrow) T();
}
template <class T>
Control* control_factory_clone(const Control& source) {
  const T* typed = dynamic_cast<const T*>(&source);
  return typed ? new (std::nothrow) T(*typed) : nullptr;
}
template <class T, class Type>
constexpr ControlFactory control_factory_entry(Type type, const char* class_name) {
  return ControlFactory{static_cast<int32_t>(type), class_name, &control_factory_create<T>, &control_factory_clone<T>};
}

// Registers the entry of a class of a higher layer (its class name must be
// new: false for a name already known); control_factory_unregister takes
// it away again.
bool control_factory_register(const ControlFactory& entry);
void control_factory_unregister(const char* class_name);
// A registered class by its name (compared exactly), or null.
const ControlFactory* control_factory_find_name(const char* class_name);
// A new control of a registered class, or null.
Control* create_control_by_name(const char* class_name);

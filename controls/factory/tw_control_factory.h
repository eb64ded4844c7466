// Making controls by type code: the table of the classes that the layout
// language and the tables create by number, each with its maker and its
// copier. Plain controls, splitters, trees, group boxes, dividers and
// spacers are made by their own constructors only.
#pragma once

#include <cstdint>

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

// The table's value and saved state. Until the table model brings its rows,
// its single-value mode and its layout keys, a table has no value, is at
// its default, and saves nothing (not even a font-size step).
#include "controls/table/tw_table.h"

bool TableControl::value_is_default() const { return true; }

bool TableControl::options_exchange(VarStore& store) { return !name().is_empty(); }

bool TableControl::value_exchange(VarStore& store) { return !name().is_empty(); }

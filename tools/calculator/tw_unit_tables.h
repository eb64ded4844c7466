// The unit converter's tables: per measurement its units, each with the
// number of that unit that equals one of the table's first unit (kept as
// text, parsed when used).
#pragma once

#include <cstddef>
#include <cstdint>

struct UnitRow {
  const char* name;
  const char* factor;
};

struct UnitTable {
  const char* measurement;  // "Area", "Distance", ...
  int32_t data;             // the measurement's value in the list (0..4)
  const UnitRow* rows;
  size_t count;
};

// The five tables, in list order: Area, Distance, Mass, Velocity, Volume.
const UnitTable* unit_tables(size_t* count);
// The table whose data is the value, or null.
const UnitTable* unit_table_find(int32_t data);
// The ratio that turns a value in `from` into `to` (to's factor over
// from's); 0 when either factor is 0 or a name is not in the table.
double unit_ratio(const UnitTable& table, const char* from, const char* to);

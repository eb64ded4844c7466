// The unit converter's tables.
#include "tools/calculator/tw_unit_tables.h"

#include <cstdlib>
#include <cstring>

namespace {

// Holds the conversion factors of the five measurements and works out the ratio between two units
// of one table. Each factor says how many of that unit equal one of the table's first unit, so a
// row added later must be expressed against that same first unit. The dialog finds a table by its
// data value, and unit_ratio then finds both rows by name and divides their factors. The tables
// are constant, so the pointers handed out stay valid while the program runs.
constexpr UnitRow kArea[] = {
    {"Square Kilometers", "1"},
    {"Acres", "247.1053815"},
    {"Square Miles", "0.3861021585"},
    {"Square Meters", "1000000"},
    {"Square Feet", "10763910.42"},
    {"Hectares", "100"},
    {"Square Centimeters", "10000000000"},
    {"Square Millimeters", "1000000000000"},
    {"Square Yards", "1195990.05"},
    {"Square Inches", "1550003100"},
};

constexpr UnitRow kDistance[] = {
    {"Meters", "1"},
    {"Feet", "3.280839895"},
    {"Inches", "39.37007874"},
    {"Yards", "1.093613298"},
    {"Miles", "0.0006213711922"},
    {"Kilometers", "0.001"},
    {"Nautical Miles", "0.0005399568035"},
    {"Centimeters", "100"},
    {"Millimeters", "1000"},
};

constexpr UnitRow kMass[] = {
    {"Kilograms", "1"},
    {"Pounds", "2.204622622"},
    {"Grams", "1000"},
    {"Ounces (US/imperial)", "35.27396195"},
    {"Stones", "0.1574730444"},
    {"Tons/Short (2000 lbs)", "0.001102311311"},
    {"Metric Tons/Long/Tonnes", "0.001"},
    {"Ounces (Troy)", "32.15074657"},
};

// The factors count units per one meter per second: Miles per hour to Kilometers per hour is 3.6 /
// 2.23693629192, about 1.609344.
constexpr UnitRow kVelocity[] = {
    {"Meters per second", "1"},
    {"Feet per second", "3.280839895"},
    {"Inches per second", "39.37007874"},
    {"Miles per second", "0.0006213711922"},
    {"Kilometers per second", "0.001"},
    {"Miles per hour", "2.23693629192"},
    {"Kilometers per hour", "3.6"},
    {"Nautical Miles per hour", "1.9438444926"},
};

constexpr UnitRow kVolume[] = {
    {"Liters", "1"},
    {"Cubic Meters", "0.001"},
    {"Cubic Feet", "0.03531466672"},
    {"Ounces (US fluid)", "33.8140227"},
    {"Ounces (imperial fluid)", "35.19503328"},
    {"Milliliters", "1000"},
    {"Cubic Centimeters", "1000"},
    {"Gallons (US liquid)", "0.2641720524"},
    {"Quarts (US liquid)", "1.0566882096"},
    {"Pints (US liquid)", "2.113376419"},
    {"Cups (US)", "4.226752838"},
    {"Cups (metric)", "4"},
    {"Gallons (US dry)", "0.2270207446"},
    {"Quarts (US dry)", "0.9080829783"},
    {"Pints (US dry)", "1.816165957"},
    {"Tablespoons", "67.6280454"},
    {"Teaspoons", "202.8841362"},
    {"Gallons (imperial)", "0.2199692483"},
    {"Quarts (imperial)", "0.8798769932"},
    {"Pints (imperial)", "1.7597539864"},
    {"Barrels (imperial)", "0.006110256897"},
    {"Barrels (US dry)", "0.008648409374"},
    {"Barrels (US fluid)", "0.008386414361"},
    {"Cubic Inches", "61.02374409"},
    {"Cubic Yards", "0.0013079506"},
};

// N is deduced from the array, so the row count follows when units are added or removed.
template <size_t N>
constexpr UnitTable table_of(const char* name, int32_t data, const UnitRow (&rows)[N]) {
  return UnitTable{name, data, rows, N};
}

// The data values are what callers keep and search by, while the order here is the order of the
// list.
const UnitTable kTables[] = {
    table_of("Area", 0, kArea),         table_of("Distance", 1, kDistance), table_of("Mass", 2, kMass),
    table_of("Velocity", 3, kVelocity), table_of("Volume", 4, kVolume),
};

const UnitRow* row_find(const UnitTable& table, const char* name) {
  for (size_t i = 0; i < table.count; ++i) {
    // The match is exact, including case and the text in brackets; names must be unique within a
    // table, since the first match wins.
    if (std::strcmp(table.rows[i].name, name) == 0) return &table.rows[i];
  }
  return nullptr;
}

}  // namespace

const UnitTable* unit_tables(size_t* count) {
  *count = sizeof kTables / sizeof kTables[0];
  return kTables;
}

const UnitTable* unit_table_find(int32_t data) {
  for (const UnitTable& table : kTables) {
    if (table.data == data) return &table;
  }
  return nullptr;
}

double unit_ratio(const UnitTable& table, const char* from, const char* to) {
  const UnitRow* f = row_find(table, from);
  const UnitRow* t = row_find(table, to);
  if (!f || !t) return 0;
  const double fv = std::strtod(f->factor, nullptr);
  const double tv = std::strtod(t->factor, nullptr);
  // A zero From factor would divide by zero, and text that does not start with a number also
  // parses as 0; both give the "no ratio" result.
  if (fv == 0 || tv == 0) return 0;
  return tv / fv;
}

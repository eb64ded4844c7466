// The property texts of the commands topic, list and table, and the width
// specifications of tables.
//
// A property text is a name=value list (pairs separated by ";", numbers,
// "+" and "-" for true and false, texts in tick marks, dates between "#"
// signs). Each name is looked up in its command's property table and the
// value handed to the entry's setter; names that are not in the table are
// ignored.
//
// A width specification is a list of items separated by blanks or ";":
// N (exactly N pixels), -N (at most N pixels), N% (N percent), Nc (N
// character units), and ranges N-M, N-M% and N-Mc, or N-, N-% and N-c for a
// lower bound alone. Later items overwrite earlier fields.
#pragma once

#include "core/tw_string.h"
#include "core/tw_var.h"
#include "help/model/tw_kpx_records.h"
#include "help/model/tw_kpx_topic.h"

template <class R>
struct KPXProperty {
  const char* name;
  void (*set)(R* record, const Var& value);
};

using KPXTopicProperty = KPXProperty<KPXTopic>;
using KPXListProperty = KPXProperty<KPXList>;
using KPXTableProperty = KPXProperty<KPXTable>;

constexpr int kKPXTopicPropertyCount = 5;
constexpr int kKPXListPropertyCount = 2;
constexpr int kKPXTablePropertyCount = 41;

extern const KPXTopicProperty kpx_topic_properties[kKPXTopicPropertyCount];
extern const KPXListProperty kpx_list_properties[kKPXListPropertyCount];
extern const KPXTableProperty kpx_table_properties[kKPXTablePropertyCount];

// A colour value: a number is the colour, and any number above 0xFFFFFF
// (negatives included) no colour (-1); a text that is empty or blank is no
// colour, any other text is read as a colour ("r,g,b" or the other colour
// forms), no colour when it is not one; any other kind of value gives
// fallback.
int kpx_color_from_var(const Var& value, int fallback);

// Applies a topic's property text. On a syntax error the pairs read before
// it stay applied, *error (when given) receives the text marked where
// parsing stopped, and the result is false.
bool topic_properties_parse(KPXTopic* topic, const String& text, String* error);
// The same for a list and a table, except that on a syntax error no pair
// is applied at all.
bool list_properties_parse(KPXList* list, const String& text, String* error);
bool table_properties_parse(KPXTable* table, const String& text, String* error);

// Reads a width specification into spec, which starts from its defaults.
void width_spec_parse(KPXWidthSpec* spec, const char* text, int length);
// Reads comma-separated width specifications into columns 0, 1, 2 and so
// on (at most 1024), making the columns as needed.
void widths_parse(KPXTable* table, const String& text);

// A width evaluated against an available width and a character unit.
struct KPXWidthRange {
  int width = 0;
  int lower = 0;
  int upper = 0;
};
KPXWidthRange width_spec_evaluate(const KPXWidthSpec& spec, int available, double unit);

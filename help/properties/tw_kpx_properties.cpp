/*
 * Turns the property texts of topics, lists and tables into fields of their records, and table
 * width texts into pixel ranges. The three parse functions hand their record and setter array to
 * properties_apply, which parses the text into pairs, finds each name through a table of array
 * indexes and calls the setter found there. The table setters for widths pass their text on to
 * widths_parse and width_spec_parse, which fill the specs that width_spec_evaluate weighs against
 * an available width. The index tables, built at first use, are the only state kept between calls.
 */
#include "help/properties/tw_kpx_properties.h"

#include <climits>
#include <cstdint>

#include "core/tw_hashtable.h"
#include "core/tw_varstore.h"
#include "draw/tw_color.h"

namespace {

// Lies outside 0 to 0xFFFFFF, so it cannot be taken for a colour.
constexpr int kPropertyNoColor = -1;
// Bounds how many columns one widths text can ask for; pieces after the 1024th are not read.
constexpr int kPropertyMaxColumns = 1024;

// ---- Value conversions ----

int property_int(const Var& v) { return v.to_int(); }
bool property_bool(const Var& v) { return v.to_bool(); }

// ---- Topic properties ----

void property_topic_bgcolor_set(KPXTopic* t, const Var& v) { t->bgcolor = kpx_color_from_var(v, 0); }
void property_topic_jy_set(KPXTopic* t, const Var& v) { t->jy = property_int(v); }
void property_topic_noprint_set(KPXTopic* t, const Var& v) { t->noprint = property_bool(v); }
void property_topic_ofptoc_set(KPXTopic* t, const Var& v) { t->ofptoc = property_bool(v); }
void property_topic_suppress_set(KPXTopic* t, const Var& v) { t->suppress = property_bool(v); }

// ---- List properties ----

void property_list_bulletwidth_set(KPXList* l, const Var& v) { l->bullet_width = property_int(v); }
void property_list_spacing_set(KPXList* l, const Var& v) { l->spacing = property_int(v); }

// ---- Table properties ----

// Which sides of a group a name sets: the name alone all four, with x or
// y the two of that axis, with x1, x2, y1 or y2 one side.
enum PropertySidesWhich {
  kPropertySidesAll,
  kPropertySidesX,
  kPropertySidesX1,
  kPropertySidesX2,
  kPropertySidesY,
  kPropertySidesY1,
  kPropertySidesY2
};

// Fields outside the chosen sides keep their values: kPropertySidesY with 4 writes y1 and y2 and
// leaves x1 and x2 alone.
void property_sides_set(KPXSides* s, int which, int value) {
  if (which == kPropertySidesAll || which == kPropertySidesX || which == kPropertySidesX1) s->x1 = value;
  if (which == kPropertySidesAll || which == kPropertySidesX || which == kPropertySidesX2) s->x2 = value;
  if (which == kPropertySidesAll || which == kPropertySidesY || which == kPropertySidesY1) s->y1 = value;
  if (which == kPropertySidesAll || which == kPropertySidesY || which == kPropertySidesY2) s->y2 = value;
}

// The group and the side are template arguments because an entry of the property array holds a
// plain function pointer, which cannot carry data of its own.
template <KPXSides KPXTable::*group, int which>
void property_table_sides_set(KPXTable* t, const Var& v) {
  property_sides_set(&(t->*group), which, property_int(v));
}

// Goes through kpx_color_from_var instead of property_int so that a text can give the colour too.
// The fallback 0 applies to values that are neither numbers nor texts.
template <int which>
void property_table_bcolor_set(KPXTable* t, const Var& v) {
  property_sides_set(&t->border_color, which, kpx_color_from_var(v, 0));
}

void property_table_divider_set(KPXTable* t, const Var& v) { t->divider_x = t->divider_y = property_int(v); }
void property_table_dividerx_set(KPXTable* t, const Var& v) { t->divider_x = property_int(v); }
void property_table_dividery_set(KPXTable* t, const Var& v) { t->divider_y = property_int(v); }
void property_table_nc_set(KPXTable* t, const Var& v) { t->nc = property_int(v); }

void property_table_width_set(KPXTable* t, const Var& v) {
  // Held in a local so that the characters stay valid while width_spec_parse reads them through a
  // bare pointer and length.
  String text = v.to_string();
  width_spec_parse(&t->width, text.c_str(), text.length);
}

void property_table_widths_set(KPXTable* t, const Var& v) { widths_parse(t, v.to_string()); }

// The names of the properties by name, made at first use with the chain
// counts the tables were laid out for.
template <class R, int N>
const HashTable<int, String>& properties_by_name(const KPXProperty<R> (&entries)[N], int chains) {
  // There is one static table for each pair of R and N. A second array with the same record type
  // and length would get the indexes of the first, and chains counts only in the call that builds
  // the table.
  static const HashTable<int, String> table = [&] {
    HashTable<int, String> t;
    t.reset_buckets(chains);
    for (int i = 0; i < N; ++i) t.set(String(entries[i].name), i);
    return t;
  }();
  return table;
}

// Applies a property text to record: parsed whole first; on an error the
// text is marked where parsing stopped and the pairs are applied only when
// apply_on_error is set.
template <class R, int N>
bool properties_apply(R* record, const String& text, String* error, const KPXProperty<R> (&entries)[N], int chains,
                      bool apply_on_error) {
  // An empty text succeeds and leaves both the record and *error as they were.
  if (text.is_empty()) return true;
  NameValueList pairs;
  // One chain per pair or so, so a long text stays linear.
  pairs.reset_for(text.count_chars_in_set(";") + 1);
  Streng stream;
  stream.buffer = text;
  int result = pairs.parse(&stream, 0);
  bool ok = result == kNameValueSuccess;
  if (!ok && error) {
    // Keeps the insertion point inside the text: a stop position of 7 in a text of 5 characters
    // puts the mark at 5.
    int at = stream.pos < 0 ? 0 : stream.pos > text.length ? text.length : stream.pos;
    *error = text;
    String mark = String::init_concat(" <-- ", name_value_result_text(result), " --> ");
    error->insert_string(mark, at);
  }
  if (!ok && !apply_on_error) return false;
  const HashTable<int, String>& by_name = properties_by_name(entries, chains);
  // Pairs are applied from the oldest on, which matters for names that overlap:
  // "border=2;borderx1=5" ends with x1 at 5 and the other sides at 2, while the reverse order ends
  // with all four at 2.
  for (HashTable<Var, String>::Entry* e = pairs.oldest; e; e = e->next) {
    if (const int* i = by_name.get(e->key)) entries[*i].set(record, e->value);
  }
  return ok;
}

// Reads an optionally signed decimal integer at i, clamped to the int
// range; false (i unchanged) when no digit follows.
bool width_int_read(const char* p, int n, int& i, bool sign_allowed, int* out) {
  // Works on a copy of i, so a sign without a digit after it is not consumed.
  int k = i;
  bool negative = false;
  if (sign_allowed && k < n && (p[k] == '+' || p[k] == '-')) negative = p[k++] == '-';
  if (k >= n || p[k] < '0' || p[k] > '9') return false;
  int64_t v = 0;
  while (k < n && p[k] >= '0' && p[k] <= '9') {
    // Digits are no longer added once v is past INT32_MAX, so v cannot overflow 64 bits however
    // long the number is. The loop still steps over the remaining digits, so the caller goes on
    // behind the whole number; 99999999999 gives 2147483647.
    if (v <= INT32_MAX) v = v * 10 + (p[k] - '0');
    ++k;
  }
  if (negative) v = -v;
  *out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v);
  i = k;
  return true;
}

int width_percent_clamp(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

// The product is formed in 64 bits before the division, which drops the fraction: 50 percent of
// 333 is 166.
int64_t width_share(int64_t available, int percent) { return available * percent / 100; }

int width_clamp_int(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int>(v); }

}  // namespace

// The bounds of these arrays come from the header, so a new entry needs its count raised too. A
// count larger than the list would leave entries with a null name and a null setter at the end.
const KPXTopicProperty kpx_topic_properties[kKPXTopicPropertyCount] = {
    {"bgcolor", property_topic_bgcolor_set},   {"jy", property_topic_jy_set},
    {"noprint", property_topic_noprint_set},   {"ofptoc", property_topic_ofptoc_set},
    {"suppress", property_topic_suppress_set},
};

const KPXListProperty kpx_list_properties[kKPXListPropertyCount] = {
    {"bulletwidth", property_list_bulletwidth_set},
    {"spacing", property_list_spacing_set},
};

const KPXTableProperty kpx_table_properties[kKPXTablePropertyCount] = {
    {"bcolor", property_table_bcolor_set<kPropertySidesAll>},
    {"bcolorx", property_table_bcolor_set<kPropertySidesX>},
    {"bcolorx1", property_table_bcolor_set<kPropertySidesX1>},
    {"bcolorx2", property_table_bcolor_set<kPropertySidesX2>},
    {"bcolory", property_table_bcolor_set<kPropertySidesY>},
    {"bcolory1", property_table_bcolor_set<kPropertySidesY1>},
    {"bcolory2", property_table_bcolor_set<kPropertySidesY2>},
    {"border", property_table_sides_set<&KPXTable::border, kPropertySidesAll>},
    {"borderx", property_table_sides_set<&KPXTable::border, kPropertySidesX>},
    {"borderx1", property_table_sides_set<&KPXTable::border, kPropertySidesX1>},
    {"borderx2", property_table_sides_set<&KPXTable::border, kPropertySidesX2>},
    {"bordery", property_table_sides_set<&KPXTable::border, kPropertySidesY>},
    {"bordery1", property_table_sides_set<&KPXTable::border, kPropertySidesY1>},
    {"bordery2", property_table_sides_set<&KPXTable::border, kPropertySidesY2>},
    {"divider", property_table_divider_set},
    {"dividerx", property_table_dividerx_set},
    {"dividery", property_table_dividery_set},
    {"margin", property_table_sides_set<&KPXTable::margin, kPropertySidesAll>},
    {"marginx", property_table_sides_set<&KPXTable::margin, kPropertySidesX>},
    {"marginx1", property_table_sides_set<&KPXTable::margin, kPropertySidesX1>},
    {"marginx2", property_table_sides_set<&KPXTable::margin, kPropertySidesX2>},
    {"marginy", property_table_sides_set<&KPXTable::margin, kPropertySidesY>},
    {"marginy1", property_table_sides_set<&KPXTable::margin, kPropertySidesY1>},
    {"marginy2", property_table_sides_set<&KPXTable::margin, kPropertySidesY2>},
    {"nc", property_table_nc_set},
    {"padding", property_table_sides_set<&KPXTable::padding, kPropertySidesAll>},
    {"paddingx", property_table_sides_set<&KPXTable::padding, kPropertySidesX>},
    {"paddingx1", property_table_sides_set<&KPXTable::padding, kPropertySidesX1>},
    {"paddingx2", property_table_sides_set<&KPXTable::padding, kPropertySidesX2>},
    {"paddingy", property_table_sides_set<&KPXTable::padding, kPropertySidesY>},
    {"paddingy1", property_table_sides_set<&KPXTable::padding, kPropertySidesY1>},
    {"paddingy2", property_table_sides_set<&KPXTable::padding, kPropertySidesY2>},
    {"spacing", property_table_sides_set<&KPXTable::spacing, kPropertySidesAll>},
    {"spacingx", property_table_sides_set<&KPXTable::spacing, kPropertySidesX>},
    {"spacingx1", property_table_sides_set<&KPXTable::spacing, kPropertySidesX1>},
    {"spacingx2", property_table_sides_set<&KPXTable::spacing, kPropertySidesX2>},
    {"spacingy", property_table_sides_set<&KPXTable::spacing, kPropertySidesY>},
    {"spacingy1", property_table_sides_set<&KPXTable::spacing, kPropertySidesY1>},
    {"spacingy2", property_table_sides_set<&KPXTable::spacing, kPropertySidesY2>},
    {"width", property_table_width_set},
    {"widths", property_table_widths_set},
};

int kpx_color_from_var(const Var& value, int fallback) {
  switch (value.storage) {
    case kVarStorageInteger:
      // The range is tested before the cast, so a number that is too large gives -1 and is not
      // narrowed into some other colour.
      return value.integer < 0 || value.integer > 0xFFFFFF ? kPropertyNoColor : static_cast<int>(value.integer);
    case kVarStorageFloating:
      // Not-a-number fails the comparison and gives no colour; a fraction is dropped, so 255.9
      // becomes 255.
      return value.floating >= 0 && value.floating <= 0xFFFFFF ? static_cast<int>(value.floating) : kPropertyNoColor;
    case kVarStorageString: {
      if (value.is_blank()) return kPropertyNoColor;
      Color c;
      if (!c.parse(value.text)) return kPropertyNoColor;
      return static_cast<int>(c.word());
    }
    default: return fallback;
  }
}

bool topic_properties_parse(KPXTopic* topic, const String& text, String* error) {
  return properties_apply(topic, text, error, kpx_topic_properties, 7, true);
}

bool list_properties_parse(KPXList* list, const String& text, String* error) {
  return properties_apply(list, text, error, kpx_list_properties, 3, false);
}

bool table_properties_parse(KPXTable* table, const String& text, String* error) {
  return properties_apply(table, text, error, kpx_table_properties, 52, false);
}

// Reading ends without an error at the first item that does not start with a number, and the
// fields set until then stay: "100 x 50%" sets 100 pixels and never reaches the percentage.
void width_spec_parse(KPXWidthSpec* spec, const char* text, int length) {
  *spec = KPXWidthSpec();
  const char* p = text;
  int n = length;
  int i = 0;
  for (;;) {
    while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n' || p[i] == ';')) ++i;
    int first = 0;
    if (!width_int_read(p, n, i, true, &first)) return;
    char suffix = i < n ? p[i] : 0;
    if (first < 0) {
      // The negation of INT32_MIN does not fit an int, so the bound becomes INT32_MAX in that
      // case.
      spec->max_pixels = first == INT32_MIN ? INT32_MAX : -first;
    } else if (suffix == '%') {
      ++i;
      spec->min_percent = spec->max_percent = width_percent_clamp(first);
    } else if (suffix == 'c') {
      ++i;
      spec->min_chars = spec->max_chars = first;
    } else if (suffix == '-') {
      // A hyphen makes a range only when it directly follows the number. "10-20" is read here,
      // while "10 -20" is two items, exactly 10 and then at most 20; both end with min_pixels 10
      // and max_pixels 20.
      ++i;
      int second = 0;
      // Without a second number the upper field keeps what it had: "20-c" sets min_chars to 20 and
      // does not touch max_chars.
      bool has_second = width_int_read(p, n, i, false, &second);
      char unit = i < n ? p[i] : 0;
      if (unit == '%') {
        ++i;
        spec->min_percent = width_percent_clamp(first);
        if (has_second) spec->max_percent = width_percent_clamp(second);
      } else if (unit == 'c') {
        ++i;
        spec->min_chars = first;
        if (has_second) spec->max_chars = second;
      } else {
        spec->min_pixels = first;
        if (has_second) spec->max_pixels = second;
      }
    } else {
      spec->min_pixels = spec->max_pixels = first;
    }
  }
}

void widths_parse(KPXTable* table, const String& text) {
  const char* p = text.c_str();
  int n = text.length;
  int start = 0;
  for (int column = 0; column < kPropertyMaxColumns; ++column) {
    int end = start;
    while (end < n && p[end] != ',') ++end;
    // An empty piece still puts its column back to the default spec: ",50%" resets column 0 and
    // gives column 1 50 percent, and an empty text resets column 0. Columns beyond the last piece
    // are not touched.
    width_spec_parse(&table->column_get(column)->width_spec, p + start, end - start);
    if (end >= n) break;
    start = end + 1;
  }
}

KPXWidthRange width_spec_evaluate(const KPXWidthSpec& spec, int available, double unit) {
  // The nominal percentage is drawn into the allowed span, so "30-60%" turns a nominal value below
  // 30 into 30 and one above 60 into 60. The upper bound is applied last and wins if the two
  // contradict each other, as it does for the pixels below.
  int percent = spec.nominal_percent;
  if (percent < spec.min_percent) percent = spec.min_percent;
  if (percent > spec.max_percent) percent = spec.max_percent;
  int64_t w = width_share(available, percent);
  if (w < spec.min_pixels) w = spec.min_pixels;
  if (w > spec.max_pixels) w = spec.max_pixels;
  // count x unit truncated to an int (a product beyond the int range stays
  // at its edge).
  auto chars = [unit](int count) -> int64_t {
    double v = count * unit;
    // The comparisons are negated so that not-a-number ends here as well and never reaches the
    // cast. Ten characters at a unit of 7.5 give 75.
    if (!(v > INT32_MIN)) return INT32_MIN;
    if (!(v < INT32_MAX)) return INT32_MAX;
    return static_cast<int64_t>(v);
  };
  // A count of 0 means no character limit. These limits follow the pixel limits and so override
  // them.
  if (spec.min_chars != 0 && w < chars(spec.min_chars)) w = chars(spec.min_chars);
  if (spec.max_chars != 0 && w > chars(spec.max_chars)) w = chars(spec.max_chars);
  // The bounds come from the same limits but leave out the nominal percentage. For "50%" and 800
  // available, w, lower and upper all start from 400. Nothing orders lower and upper when the
  // limits of the spec conflict.
  int64_t lower = width_share(available, spec.min_percent);
  if (lower < spec.min_pixels) lower = spec.min_pixels;
  if (spec.min_chars != 0 && lower < chars(spec.min_chars)) lower = chars(spec.min_chars);
  int64_t upper = width_share(available, spec.max_percent);
  if (upper > spec.max_pixels) upper = spec.max_pixels;
  if (spec.max_chars != 0 && upper > chars(spec.max_chars)) upper = chars(spec.max_chars);
  KPXWidthRange r;
  r.width = width_clamp_int(w);
  r.lower = width_clamp_int(lower);
  r.upper = width_clamp_int(upper);
  return r;
}

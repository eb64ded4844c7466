// Property texts of topics, lists and tables, colour values, and width
// specifications with their evaluation.
#include <gtest/gtest.h>

#include <string>

#include "core/tests/test_support.h"
#include "help/properties/tw_kpx_properties.h"

namespace {

// Each block starts from a fresh topic, so a field the text doesn't name still shows its default,
// such as suppress staying false here.
TEST(KPXProperties, TopicPropertiesSetTheirFieldsAndSkipUnknownNames) {
  KPXTopic t;
  String error;
  EXPECT_TRUE(topic_properties_parse(&t, String("bgcolor='255,255,0';noprint=+"), &error));
  EXPECT_EQ(t.bgcolor, 0x00FFFF);  // yellow: red in the low byte
  EXPECT_TRUE(t.noprint);
  EXPECT_FALSE(t.suppress);

  // Neither colour nor JY matches a property, yet the parse returns true. If case were ignored,
  // JY=2 would overwrite the 1, and bgcolor keeps its white default.
  KPXTopic u;
  EXPECT_TRUE(topic_properties_parse(&u, String("jy=1;colour=5;JY=2"), &error));
  EXPECT_EQ(u.jy, 1);  // names are exact
  EXPECT_EQ(u.bgcolor, 0xFFFFFF);

  KPXTopic v;
  EXPECT_TRUE(topic_properties_parse(&v, String("suppress;ofptoc=1;bgcolor=255;jy='2'"), &error));
  EXPECT_TRUE(v.suppress);  // a name alone is true
  EXPECT_TRUE(v.ofptoc);
  EXPECT_EQ(v.bgcolor, 255);
  EXPECT_EQ(v.jy, 2);  // a text where a number is wanted is read as one

  // An empty text holds no pairs and counts as success, not as a missing name.
  KPXTopic empty;
  EXPECT_TRUE(topic_properties_parse(&empty, String(), &error));
}

// A syntax error marks the text where parsing stopped; a topic keeps the
// pairs read before it, a list or a table takes none.
TEST(KPXProperties, SyntaxErrors) {
  // The marker splits the source at the point reached: the blank after 255 is already consumed and
  // stands before the arrow, while noprint stands after it and is never applied.
  KPXTopic t;
  String error;
  EXPECT_FALSE(topic_properties_parse(&t, String("jy=1;bgcolor=255 noprint"), &error));
  EXPECT_EQ(bytes_of(error), "jy=1;bgcolor=255  <-- Separator expected after value --> noprint");
  EXPECT_EQ(t.jy, 1);
  EXPECT_EQ(t.bgcolor, 255);
  EXPECT_FALSE(t.noprint);

  // The topic and the error string are reused, so the exact match also shows that a new message
  // replaces the old one.
  EXPECT_FALSE(topic_properties_parse(&t, String("jy=2;=5"), &error));
  EXPECT_EQ(bytes_of(error), "jy=2; <-- Value name expected --> =5");

  // The text ends right after the equal sign, so nothing follows the arrow. spacing=5 was well
  // formed, but the list still keeps its default of 40.
  KPXList list;
  EXPECT_FALSE(list_properties_parse(&list, String("spacing=5;bulletwidth="), &error));
  EXPECT_EQ(bytes_of(error), "spacing=5;bulletwidth= <-- Value expected after equal sign --> ");
  EXPECT_EQ(list.spacing, 40);
  EXPECT_TRUE(list_properties_parse(&list, String("spacing=5;bulletwidth=12"), &error));
  EXPECT_EQ(list.spacing, 5);
  EXPECT_EQ(list.bullet_width, 12);

  KPXTable table;
  // Both pairs before the stray x are valid, yet nc stays at -1 and the border at 0.
  EXPECT_FALSE(table_properties_parse(&table, String("nc=3;border=2 x"), &error));
  EXPECT_EQ(table.nc, -1);
  EXPECT_EQ(table.border.x1, 0);
}

// The second argument, 77, is the fallback. It comes back only for a value that is neither number
// nor text; a number out of range or a text that names no colour gives -1 instead. Texts list red
// first, but red lands in the low byte: 255,0,128 becomes 0x8000FF.
TEST(KPXProperties, ColourValues) {
  struct Case {
    const char* name;
    Var value;
    int expected;
  };
  auto of_int = [](int64_t n) {
    Var v;
    v.set_int64(n);
    return v;
  };
  auto of_double = [](double n) {
    Var v;
    v.set_double(n);
    return v;
  };
  auto of_text = [](const char* s) {
    Var v;
    v.set_cstr(s);
    return v;
  };
  Var date;
  date.set_date_ymd(2024, 1, 2);
  Case cases[] = {
      {"number", of_int(255), 255},
      {"white", of_int(0xFFFFFF), 0xFFFFFF},
      {"beyond white", of_int(0x1000000), -1},
      {"negative", of_int(-5), -1},
      {"rational", of_double(3.7), 3},
      {"empty text", of_text(""), -1},
      {"blank text", of_text(" \t"), -1},
      {"decimal text", of_text("255,0,128"), 0x8000FF},
      {"hex text", of_text("#00FF00"), 0x00FF00},
      {"no colour", of_text("zzz"), -1},
      {"date", date, 77},
      {"null", Var(), 77},
  };
  for (const Case& c : cases) EXPECT_EQ(kpx_color_from_var(c.value, 77), c.expected) << c.name;
}

// A bare name sets all four sides of a group, a name ending in x or y sets both sides of that
// axis, and x1 to y2 set one side. The narrower name wins over the broader one before it: border=2
// then borderx1=5 leaves 5, 2, 2, 2.
TEST(KPXProperties, TablePropertiesSetTheirGroups) {
  KPXTable t;
  String error;
  ASSERT_TRUE(table_properties_parse(
      &t,
      String("border=2;borderx1=5;padding=3;paddingy=1;spacingx2=7;margin=4;marginy1=9;bcolor=255;"
             "bcolory2='0,0,255';divider=4;dividery=1;nc=3;width='50%';widths='30%,70%,200-400'"),
      &error))
      << bytes_of(error);
  EXPECT_EQ(t.border.x1, 5);
  EXPECT_EQ(t.border.y1, 2);
  EXPECT_EQ(t.border.x2, 2);
  EXPECT_EQ(t.border.y2, 2);
  EXPECT_EQ(t.padding.x1, 3);
  EXPECT_EQ(t.padding.x2, 3);
  EXPECT_EQ(t.padding.y1, 1);
  EXPECT_EQ(t.padding.y2, 1);
  // No bare spacing is given, so the side not named keeps 0.
  EXPECT_EQ(t.spacing.x1, 0);
  EXPECT_EQ(t.spacing.x2, 7);
  EXPECT_EQ(t.margin.y1, 9);
  EXPECT_EQ(t.margin.y2, 4);
  EXPECT_EQ(t.border_color.x1, 255);
  EXPECT_EQ(t.border_color.y2, 0xFF0000);
  EXPECT_EQ(t.divider_x, 4);
  EXPECT_EQ(t.divider_y, 1);
  EXPECT_EQ(t.nc, 3);
  // A single percentage is both minimum and maximum.
  EXPECT_EQ(t.width.min_percent, 50);
  EXPECT_EQ(t.width.max_percent, 50);
  // The count must hold before the lines below dereference at_or_null.
  ASSERT_EQ(t.columns.count, 3);
  EXPECT_EQ(t.columns.at_or_null(0)->width_spec.max_percent, 30);
  EXPECT_EQ(t.columns.at_or_null(1)->width_spec.min_percent, 70);
  EXPECT_EQ(t.columns.at_or_null(2)->width_spec.min_pixels, 200);
  EXPECT_EQ(t.columns.at_or_null(2)->width_spec.max_pixels, 400);
  // 41 entries, ordered by name.
  for (int i = 1; i < kKPXTablePropertyCount; ++i)
    EXPECT_LT(std::string(kpx_table_properties[i - 1].name), std::string(kpx_table_properties[i].name));
}

// Starts from a default spec, so units the text leaves out keep their unrestricted limits.
KPXWidthSpec width_of(const char* text) {
  KPXWidthSpec spec;
  width_spec_parse(&spec, text, static_cast<int>(std::string(text).size()));
  return spec;
}

// Prints all six limits, so a row also fails when a unit it doesn't mention changes.
std::string spec_text(const KPXWidthSpec& s) {
  return std::to_string(s.min_pixels) + "-" + std::to_string(s.max_pixels) + "px " + std::to_string(s.min_percent) +
         "-" + std::to_string(s.max_percent) + "% " + std::to_string(s.min_chars) + "-" + std::to_string(s.max_chars) +
         "c";
}

// An open end leaves that limit as it was: in the row with several items, -300 replaces only the
// maximum of 200-400, giving 200-300. For characters the untouched maximum is 0, hence 4-0c.
// Percentages are capped at 100 and oversized numbers at the int maximum.
TEST(KPXProperties, WidthSpecifications) {
  struct Case {
    const char* text;
    const char* spec;
  } cases[] = {
      {"", "0-2147483647px 0-100% 0-0c"},
      {"50%", "0-2147483647px 50-50% 0-0c"},
      {"150%", "0-2147483647px 100-100% 0-0c"},
      {"200-400", "200-400px 0-100% 0-0c"},
      {"-300", "0-300px 0-100% 0-0c"},
      {"10c", "0-2147483647px 0-100% 10-10c"},
      {"120", "120-120px 0-100% 0-0c"},
      {"20-60%", "0-2147483647px 20-60% 0-0c"},
      {"5-12c", "0-2147483647px 0-100% 5-12c"},
      {"100-", "100-2147483647px 0-100% 0-0c"},
      {"30-%", "0-2147483647px 30-100% 0-0c"},
      {"4-c", "0-2147483647px 0-100% 4-0c"},
      {" 50% ; 200-400\r\n-300", "200-300px 50-50% 0-0c"},  // later items overwrite
      {"40x 80%", "40-40px 0-100% 0-0c"},                   // x is no suffix; the next item cannot start there
      {"99999999999", "2147483647-2147483647px 0-100% 0-0c"},
  };
  for (const Case& c : cases) EXPECT_EQ(spec_text(width_of(c.text)), c.spec) << '"' << c.text << '"';
}

// The available width caps upper, and width takes the largest value allowed: 200-400 in 300 gives
// 300. A character minimum is not cut down, so 10c at 7.6 needs 76 even where only 50 are
// available, and lower then exceeds upper.
TEST(KPXProperties, WidthEvaluation) {
  struct Case {
    const char* text;
    int available;
    double unit;
    int width, lower, upper;
  } cases[] = {
      {"50%", 1000, 7.6, 500, 500, 500}, {"200-400", 1000, 7.6, 400, 200, 400}, {"200-400", 300, 7.6, 300, 200, 300},
      {"-300", 1000, 7.6, 300, 0, 300},  {"10c", 1000, 7.6, 76, 76, 76},        {"10c", 50, 7.6, 76, 76, 50},
      {"", 640, 7.6, 640, 0, 640},       {"30%", 1000, 7.6, 300, 300, 300},
  };
  for (const Case& c : cases) {
    KPXWidthRange r = width_spec_evaluate(width_of(c.text), c.available, c.unit);
    EXPECT_EQ(r.width, c.width) << c.text << " of " << c.available;
    EXPECT_EQ(r.lower, c.lower) << c.text << " of " << c.available;
    EXPECT_EQ(r.upper, c.upper) << c.text << " of " << c.available;
  }
  // A unit beyond all measure stays within the int range.
  KPXWidthRange huge = width_spec_evaluate(width_of("10c"), 100, 1e300);
  // Ten characters at 1e300 don't fit an int, and converting such a double is undefined in C++, so
  // the limit has to apply before the conversion.
  EXPECT_EQ(huge.width, 2147483647);
}

}  // namespace
